#pragma once
// The frequency and time records of a transmission-line realisation, in the frames the
// passive records use: LineCircuitResponseAt at every sweep point (in double precision
// where the walk is plain, lines/linedouble.h: the curves are doubles), and the
// frequency-domain time response on copies scaled to the design's reference frequency. The
// caller passes the source-bias option (the window the user's "Incl Source Bias", the line
// netlist writer its own choice) with the axis or time inputs; a time record's tables are
// the caller's workspace where it passes one (circuitresponse/timeresponse.h).

#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "lines/transline.h"
#include "records/data.h"

// The source-bias correction of a line record: offset (dB) and scale of curves 0 and 3.
void LineSourceBias(const transline& t, bool includeBias, long double& dbOffset, long double& magnitudeScale);

void ComputeLineFreqResponse(const transline& t, const transline& companion1, const transline& companion2,
                             data& record, bool includeBias, const CircuitFrequencyAxis& axis);

void ComputeLineTimeResponse(const transline& t1, const transline& t2, const transline& t3, data& record,
                             bool includeBias, const CircuitTimeInputs& inputs);
// `forPlotRanges`: the record feeds a deck's plot ranges alone, and its grid is transformed
// in double precision (CircuitTimeSetup::transformInDouble).
void ComputeLineTimeResponse(const transline& t1, const transline& t2, const transline& t3, data& record,
                             bool includeBias, const CircuitTimeInputs& inputs, CircuitTimeWorkspace& work,
                             bool forPlotRanges = false);
