#pragma once
// The passive circuit build: the ladders of the design distributed over the passive filter
// numbers of the circuit slots (app/designobjects.h).
//
// Filter numbers of array 0 (array 2 mirrors it as the build leaves it; array 1 is its
// restore copy; the resonator arrays 7, 13, 19 and 25 follow the same numbering and are
// never valid, no coupled-resonator form being built):
//   1, 2  the two ladders of the synthesis, ordered by fewer inductors and by the user's
//         source choice
//   3, 4  the same with a current source (not for diplexers)
//   5..8  the reversed ladders of 1..4, or the ladders of the second, singly terminated
//         synthesis, which runs when the source is below a twentieth of the load
// A Delay design gives 1 ('V') and 2 ('I') only; a zero source gives 1 and 2 with the
// source each first element needs.
//
// Records the build does not write keep what they held. Stops at once, changing nothing
// more, when the first synthesis refuses.

#include "passive/ladder.h"

// For the request's terminations, inputs and design (its function and records are the
// build's: ladderFunction into 1 and 2, ladderFunction2 into 5 and 6). The result is the
// first synthesis': whether it built its ladders, and whether the band pass ran as a high
// pass.
LadderResult BuildPassiveCircuits(const LadderSpec& request);

// Called for each valid record that received default Q values; does nothing.
void ElementQHook(circuit& c);
