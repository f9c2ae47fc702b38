#pragma once
// Axis scaling of graph records. ScaleGraphAxis widens the extremes of the curve on one axis
// to round values, chooses the number of grid divisions (5..10 as a rule) and then lets the
// user's fixed ends and divisions, or the held limits of the graph's kind, replace the
// automatic ones. ScaleSecondAxis gives a second vertical axis exactly the division count of
// a reference axis, with a round step and, where it spans zero, a grid line on zero.
//
// Axis n: 0..4 the vertical axis of curve n, 5 the horizontal axis. The output arrays have
// six entries; the plotter passes the record's own limitMax, limitMin and divs.
//
// Only finite extremes are scaled: an extreme that is infinite or NaN is replaced by the
// extreme of the curve's finite values (-1..1 when it has none) before anything else.

#include "records/data.h"

void ScaleGraphAxis(data& rec, int n, double* maxOut, double* minOut, int* divsOut, bool apply);
void ScaleSecondAxis(data& rec, int p, int q, double* maxOut, double* minOut, int* divsOut);
