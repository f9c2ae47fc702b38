#pragma once
// The negative single-amplifier biquad stage (stage type 9), computed outside the frame's
// own file. Used only inside active/.

#include "active/stagework.h"

namespace stagework {

// Stage w.k of the circuit from its working values; `argument` is the stage argument of
// the computation (-1 for a whole run, the stage number when the stage is computed again
// on its own). A shape the stage cannot realise, or a road that comes to no usable value,
// fails the stage.
StageOutcome NegativeSabStage(Actcir& c, Work& w, int argument);

// The third-order sections with zeros (numerator of degree 2 over degree 3, or of degree 3
// with no constant term when `degreeThree`), by the element search on the stage network.
StageOutcome NegativeSabThirdOrderWithZeros(Actcir& c, Work& w, int argument, bool degreeThree);

}  // namespace stagework
