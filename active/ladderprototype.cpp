#include <memory>

#include "active/stagework.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "numeric/capacity.h"
#include "passive/ladder.h"
#include "records/circuit.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"

namespace {

// The Leap Frog ladder prototype: a doubly terminated lossless ladder between 1-ohm
// terminations, whatever the generator edit holds. The stages simulate the source the
// network is built for (below 1 ohm for an even-order equal-ripple design), so the
// reflection zeros are those of that source, never the characteristic function's of equal
// ends. The network functions and the ladder take the terminations as given; the rebuild
// of the working function and the reflection zeros' test of equal ends still read the
// design values (and the even-order terminations write the source back), so those are
// held here and restored on every path. The lossless elements are the ladder's inputs.
class PassiveTerminationsHeld {
 public:
  PassiveTerminationsHeld() : rs_(sourceResistance), rl_(loadResistance), line_(lineRequest) {}
  ~PassiveTerminationsHeld() {
    sourceResistance = rs_, loadResistance = rl_;
    lineRequest = line_;
  }
  PassiveTerminationsHeld(const PassiveTerminationsHeld&) = delete;
  PassiveTerminationsHeld& operator=(const PassiveTerminationsHeld&) = delete;

 private:
  double rs_, rl_;
  designflag line_;
};

}  // namespace

namespace stagework {

void ladderPrototype(Actcir& c) {
  auto records = std::make_unique<circuit[]>(10);
  long double sourceRatio = 1.0L;
  {
    PassiveTerminationsHeld held;
    sourceResistance = loadResistance = 1.0;
    lineRequest = 0;
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    // The 1-ohm ends as the working build leaves them: the even-order rule has lowered the
    // source. They are stated so, not as the generator edit reads.
    NetworkTerminations ends = DesignTerminations(c.ladderControls.network);
    ends.statedSource = 1.0L;
    ends.statedEqual = false;
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(ends, c.ladderControls.network);
    LadderRecords r;
    r.a = &records[0];
    r.b = &records[1];
    for (int j = 0; j < 8; ++j) r.resonators[j] = &records[2 + j];
    LadderInputs inputs;  // lossless: no element Q
    inputs.zigZagShown = c.ladderControls.zigZagShown;
    inputs.evenPassModification = c.ladderControls.evenPassModification;
    inputs.sPlanePrototypeShown = c.ladderControls.sPlanePrototypeShown;
    inputs.typedActualFunction = c.ladderControls.typedActualFunction;
    inputs.network = c.ladderControls.network;
    SynthesizeLadder(ladderFunction, r, inputs, &ends);
    if (HoldsTerminationBelowDcLoss(c.ladderControls.evenPassModification)) sourceRatio = NetworkSourceRatio(1.0L, passBandRipple);
    // The sections matched after the ladder leave the prototype three elements each; the
    // final stage the polarity fix adds simulates none, and takes none away.
    records[0].elementCount -= 3 * (c.ladderExtra - c.ladderAddedStages);
  }
  // The next consumer rebuilds the functions with the real terminations.
  workingFunction.valid = 0;
  reflectionFunction.valid = 0;
  const circuit& a = records[0];
  c.ladderIndex = a.prototypeCount;
  const int last = morvane::clampToCapacity(a.prototypeCount, Actcir::ladderValueCount - 1, "ladder prototype values");
  for (int i = 0; i <= last && i < circuit::slotCount; ++i) c.ladderValues[i] = a.prototypeValue[i];
  c.ladderElements = a.elementCount;
  // Stage 1 carries the source's termination. The ladder was asked for between 1-ohm ends,
  // but an even-order equal-ripple design is realised with the lower source that its DC
  // loss allows: the stages must simulate that source, not the one asked for.
  c.ladderScale = static_cast<double>(a.loadOhms);
  if (sourceRatio != 1.0L) c.ladderScale /= static_cast<double>(sourceRatio);
}

}  // namespace stagework
