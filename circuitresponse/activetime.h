#pragma once
// Time records of synthesised active circuits: the step, ramp and impulse responses (or
// the response to the user's data).
//
// A ladder, or a circuit with modelled op-amps none of which has an output or input value
// of its own, goes through the frequency domain on a copy normalised to its pass-band
// frequency (ScaleActiveCircuit); any other active circuit simulates its own section set
// (ActiveTransferPolys), and falls back to the frequency domain when that set cannot be
// formed. A switched-capacitor circuit runs its set in z sample by sample at its own
// sample period (a discrete record); when its set cannot be formed the record is left
// invalid. The tables of the frequency domain and of the section-set route are the
// caller's workspace where it passes one (circuitresponse/timeresponse.h).

#include <memory>

#include "active/actcir.h"
#include "circuitresponse/timeresponse.h"
#include "records/data.h"

// The copy at the normalised frequency: capacitors times w0a (not in a switched-capacitor
// circuit), op-amp frequencies over w0a, the band values over w0a, the sample period
// times w0a, and a pass-band frequency of 1. Slots without a capacitor keep their values.
std::unique_ptr<Actcir> ScaleActiveCircuit(const Actcir& c);

const char* ActiveTimeTitle(int topology);

void ComputeActiveTimeResponse(const Actcir& c, data& record, const CircuitTimeInputs& inputs);
void ComputeActiveTimeResponse(const Actcir& c, data& record, const CircuitTimeInputs& inputs,
                               CircuitTimeWorkspace& work);
