#pragma once
// Whether a synthesised ladder realises the design it was built from: its response, with
// the plain divider of its own terminations taken out, against the working function over
// the pass band, the edges and the stop band, and every element value positive and finite.
// The three-point level check of the Circuits command cannot see a ladder built for
// another source or a response a few per cent off; this comparison can.

#include "passive/build.h"
#include "records/circuit.h"

// The relative agreement a ladder of this type and order keeps with its working function:
// the element values of the long ladders carry the design to fewer digits, and the
// elliptic ones of orders 17 to 20 only as closely as the prototype's own functions agree.
long double RealisationTolerance(int filterType, int order);

// How the ladder of `c` (ideal elements, resistive terminations) misses the working
// function of the design in force: an element value negative, zero where its kind needs
// one, or not finite; terminations other than the design's (or than the working source of
// an even-order equal-ripple design held below its DC loss, or that source's mirror); or a
// response off by more than `tolerance` relative where the designed magnitude is above
// 1e-5, 1e-12 absolute below. `none` when it realises it. `controls`: as the command read
// them, which say whether the design's source is held below its DC loss.
// `bandEdges`: a ladder was built but missed the design's own levels at its band edges, the
// check made before the comparison with the working function.
enum class LadderMiss { none, element, source, response, bandEdges };
struct DesignControlState;
LadderMiss RealisesWorkingFunction(const circuit& c, long double tolerance, const DesignControlState& controls);

// The second line of "No Circuits Found" when the ladders were dropped by that comparison
// alone; `zigZag`: "Zig Zag" was ticked and shown.
const char* LadderMissText(LadderMiss miss, bool zigZag);

// Whether the comparison applies to the design in force: the passive (not the line) panel,
// the classical, the Gaussian, Bessel and raised-cosine types and a Custom "Act S"
// function, no diplexer class. `controls`: as the command read them, which say what a Custom function is.
bool RealisationCheckApplies(const DesignControlState& controls);

// The controls the command read with its inputs; inputs filled without them (by hand) take
// the window's as they now stand, as the command's own read would.
DesignControlState LadderControlsOf(const LadderInputs& inputs);

// The request of the design's ladders with the panel's `inputs`: the network functions built
// (and the working function, when it is not) for the design's terminations, then the
// terminations and design values read once. The command's ladder-synthesis mark is set and
// the transfer-function window's request cleared first, as every ladder build leaves them.
LadderSpec ReadLadderSpec(const LadderInputs& inputs);

// The passive build of the design with the panel's `inputs`. A band pass that ran as a
// high pass gives the design its class back (the prototype's build of such a band pass
// leaves the high-pass flag set).
LadderResult BuildDesignCircuits(const LadderInputs& inputs);

// The odd-order Hourglass zigzag retry: with "Zig Zag" shown and ticked, an odd order and
// a first ladder whose first, last or last-but-one element is negative, the prototype's
// own retry construction is built and the ladders synthesised again from it. False when
// that synthesis refused (it has shown its notice).
bool NeedsHourglassZigZagRetry(bool zigZagShown);
bool RetryHourglassZigZag(const LadderInputs& inputs);
