#pragma once
// Frequency records of synthesised active and switched-capacitor circuits, on the common
// circuit frame: the transfer response (graph kind 0) and the input impedance (graph kind 1,
// curve 0 in dB re 1 ohm, curve 3 in ohms): ActiveResponseAt's values at every point, from
// the double sweep where the circuit allows it (ActiveResponseSweepDouble).
//
// The hourglass shows for a circuit of at least 3 stages with modelled op-amps, or of more
// than 10 with ideal ones. The transfer response takes a point's delay from 1.005 w when
// its second response is near zero. The graph title follows the implementation; a code
// without a title of its own leaves the record's title as it was. The record's overlay
// byte is its own (the circuit record carries none). A caller that computes records often
// (a circuit window) keeps the analysis' workspace and passes it; the forms without it take
// one of their own for the record.

#include "active/actcir.h"
#include "active/responseat.h"
#include "circuitresponse/freqresponse.h"
#include "records/data.h"

// The graph titles by implementation code; nullptr for a code without one.
const char* ActiveFrequencyTitle(int topology);
const char* ActiveImpedanceTitle(int topology);

// Whether a sweep of this circuit shows the hourglass.
bool ActiveSweepIsSlow(const Actcir& c);

void ComputeActiveFreqResponse(const Actcir& c, data& record, const CircuitFrequencyAxis& axis);
void ComputeActiveFreqResponse(const Actcir& c, data& record, const CircuitFrequencyAxis& axis,
                               ActiveResponseWorkspace& work);
void ComputeActiveImpedance(const Actcir& c, data& record, const CircuitFrequencyAxis& axis);
void ComputeActiveImpedance(const Actcir& c, data& record, const CircuitFrequencyAxis& axis,
                            ActiveResponseWorkspace& work);
