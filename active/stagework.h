#pragma once
// The working values of one stage while the stage-value frame computes it, and the stage
// families computed outside the frame's own file. Used only inside active/.

#include "active/actcir.h"
#include "active/stagevalues.h"
#include "poly/poly2l.h"
#include "poly/polyml.h"

namespace stagework {

// The working values of one stage, prepared from its section.
struct Work {
  int k = 0;
  long double Rc = 1.0L;
  long double G = 1.0L;
  int nd = 0, dd = 0;
  long double b[6] = {};  // numerator times G
  long double a[6] = {};  // denominator
  bool singlePower = false;
  long double Ke = 0.0L;
  // The first-order factor of a third-order denominator.
  bool thirdOrder = false;
  long double p1 = 0.0L, p0 = 0.0L, q1 = 0.0L, q0 = 0.0L;
  int np = 0;
  long double w = 1.0L;  // the section's pole frequency from its set
  polys2l section;       // the stage's section as the set holds it
  polys2l S;             // switched capacitor: the section (in z) with its numerator times G
};

// How a stage family's computation ended: on to the frame's common end, or finished (the
// stage was computed again on its own, common end included), or failed.
struct Step {
  StageOutcome outcome;
  bool finished = false;
};

// The first-order RC section in front of a stage with a third-order denominator.
void InputSection(actstage& s, const Work& w);
// Thomas 1 and Thomas 2 stages.
void Thomas1Stage(Actcir& c, Work& w);
void Thomas2Stage(Actcir& c, const polyml& sections, Work& w);
// Switched-capacitor stages: types 12 and 13, and 3 and 4 in a switched circuit.
Step SwitchedCapacitorStage(Actcir& c, polyml& sections, Work& w);
// Akerberg-Mossberg stages, the Leap Frog ladder stages among them.
StageOutcome AkerbergMossbergStage(Actcir& c, Work& w);
// GIC biquad stages; refusals come back as GicShapeRefused or GicThirdOrderRefused.
StageOutcome GicStage(Actcir& c, Work& w);
// Positive single-amplifier stages; a search that ends without values computes the stage
// again with the other network variant (finished).
Step PositiveSabStage(Actcir& c, polyml& sections, Work& w);
// The Leap Frog ladder's prototype values, from a lossless ladder between 1-ohm ends. True
// when a band pass ran as a high pass: the prototype's build exchanged its orders and left
// the design's high-pass class set, which the caller clears.
[[nodiscard]] bool ladderPrototype(Actcir& c);

}  // namespace stagework
