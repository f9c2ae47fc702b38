#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "active/stagework.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "passive/ladder.h"
#include "records/circuit.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"
#include "synthesis/working.h"

namespace {

// The Leap Frog ladder prototype: a doubly terminated lossless ladder between 1-ohm
// terminations, whatever the generator edit holds. The stages simulate the source the
// network is built for (below 1 ohm for an even-order equal-ripple design), so the
// reflection zeros are those of that source, never the characteristic function's of equal
// ends.
//
// Every build on the way is given the ends it works between and reads no termination of
// the design, which stays as the user left it throughout (the source, the load and the
// line request alike). The prototype road of the working build is given the 1-ohm pair,
// and takes the lowered source back in it; the network build and the ladder are made for
// the ends they are given, which state the 1-ohm ones. The continuous build is given a
// 1-ohm pair to stand for the design's in what it reads beyond those ends: the
// prototype's validation and the elliptic prototype's snapshot load (in every rebuild its
// searches nest too), its own snapshots' load, a passive design's validation, the edited
// plot's ends and working build, and the custom roads' reports of a refusal (a custom
// "Act Z" design's among them). The network build is given that pair as the continuous
// build left it (its snapshots' load and the zig-zag rule).

// How far the function's pass band rises above its value at DC: the largest |T(jw)| over
// |T(0)| on the grid the passive gain check takes (1e-4 to 1e4 rad/s of the prototype); 1
// for a function that peaks at DC, as the classical all-pole ones do.
long double PeakOverDc(const poly2l& t) {
  const long double dc = Abs(t.valueAt(complexl(0.0L, 0.0L)));
  if (!(dc > 0.0L) || !std::isfinite(dc)) return 1.0L;
  long double peak = dc;
  for (int i = 0; i <= 4000; ++i)
    peak = std::max(peak, Abs(t.valueAt(complexl(0.0L, powl(10.0L, -4.0L + i * 0.002L)))));
  return peak / dc;
}

// The working and network functions between 1-ohm ends, and those ends as the working build
// leaves them: the even-order rule has lowered the source. They are stated so, not as the
// generator edit reads. The working build is asked for the 1-ohm pair itself; the source it
// gives back is taken as the design's source field would hold it (a double), as the
// network build has always been given it.
// Both builds take the command's controls the network controls carry; without them
// nothing is built (the working function stays invalid).
//
// A low pass whose pass band rises above its DC value (the raised cosine's all-pole part
// peaks 0.2 % above it) asks more of equal ends than they pass at DC: no lossless ladder
// between them realises it, and the ladder the reflection zeros gave missed the function by
// up to 6 %, or had negative elements. With `lowPass` its network is built for the source
// that the DC loss allows, as an even-order equal-ripple network is (whose build lowers the
// source itself), and 0.1 % lower still: at the ratio that the peak just allows, the
// reflection's zeros meet in pairs on the axis there, and the ladder of a sixth order lost
// digits (2.7e-6 off). `peakSource` is that source (1 otherwise), which the stages are to
// simulate.
NetworkTerminations BuildOneOhmFunctions(const NetworkControls& controls, bool lowPass, long double& peakSource) {
  peakSource = 1.0L;
  WorkingTerminations oneOhm{.source = 1.0L, .load = 1.0L, .line = false};
  workingFunction.valid = 0;
  NetworkTerminations ends;
  if (controls.designControls == nullptr) return ends;
  const DesignControlState& design = *controls.designControls;
  // Stands for the design's pair, which the edited plot's road lowers as it would lower the
  // design's; the network build reads it as it leaves the continuous build.
  WorkingTerminations heldPair{.source = 1.0L, .load = 1.0L, .line = false};
  RecomputeTransferFunction(design, {.terminations = &oneOhm, .designPair = &heldPair});
  ends.source = static_cast<double>(oneOhm.source);
  ends.load = 1.0L;
  ends.line = false;
  ends.statedSource = 1.0L;
  ends.statedEqual = false;
  reflectionFunction.valid = 0;
  // A function that failed is built once more, as the network build would build it again for
  // the design's pair: for the pair standing for it, which its even-order rule lowers.
  if (!workingFunction.valid) {
    RecomputeTransferFunction(design, {.terminations = &heldPair, .designPair = &heldPair});
    if (!workingFunction.valid) return ends;
  }
  ends.generatorPair = GeneratorPair{static_cast<double>(heldPair.source), static_cast<double>(heldPair.load)};
  if (lowPass && !HoldsTerminationBelowDcLoss(controls.evenPassModification)) {
    const long double peak = PeakOverDc(protoCompanion);
    if (peak > 1.0L + 1e-9L) ends.source = peakSource = NetworkSourceRatio(1.0L, 20.0L * log10l(peak * 1.001L));
  }
  BuildNetworkFunctions(ends, controls);
  return ends;
}

}  // namespace

namespace stagework {

bool ladderPrototype(Actcir& c) {
  bool ordersExchanged = false;
  auto records = std::make_unique<circuit[]>(10);
  long double sourceRatio = 1.0L;
  long double peakSource = 1.0L;
  {
    LadderSpec request;
    request.terminations = BuildOneOhmFunctions(c.ladderControls.network, c.ladderLowPass, peakSource);
    request.function = &ladderFunction;
    request.records.a = &records[0];
    request.records.b = &records[1];
    for (int j = 0; j < 8; ++j) request.records.resonators[j] = &records[2 + j];
    // Lossless: no element Q.
    request.inputs.zigZagShown = c.ladderControls.zigZagShown;
    request.inputs.evenPassModification = c.ladderControls.evenPassModification;
    request.inputs.sPlanePrototypeShown = c.ladderControls.sPlanePrototypeShown;
    request.inputs.typedActualFunction = c.ladderControls.typedActualFunction;
    request.inputs.network = c.ladderControls.network;
    request.inputs.allPoleLadders = c.ladderControls.allPoleLadders;
    param snapshot;
    CaptureDesignParam(snapshot);
    request.design = LadderDesignOf(designValues, snapshot, c.ladderControls.classChoiceShown);
    request.design.sourceBelowDcLoss = HoldsTerminationBelowDcLoss(c.ladderControls.evenPassModification);
    // As every ladder build leaves them.
    ladderSynthesisMark = 1;
    sfuncRefreshRequested = 0;
    const LadderResult result = SynthesizeLadder(request);
    // A band pass that ran as a high pass: the function's snapshot takes the orders
    // exchanged (the design takes its class back from the caller).
    ordersExchanged = result.ok && result.ordersExchanged;
    if (ordersExchanged) std::swap(ladderFunction.design.filterOrder, ladderFunction.design.filterOrderHi);
    if (request.design.sourceBelowDcLoss) sourceRatio = NetworkSourceRatio(1.0L, c.ladderControls.passBandRippleDb);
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
  // The stages read the ladder from a series first element. An odd ladder built for a
  // source below its load begins with a shunt capacitor: they read its dual, whose source is
  // the inverse of the one it was built for (an even one begins with a series inductor).
  if (peakSource != 1.0L)
    c.ladderScale = filterOrder % 2 == 1 ? c.ladderScale * static_cast<double>(peakSource)
                                         : c.ladderScale / static_cast<double>(peakSource);
  return ordersExchanged;
}

}  // namespace stagework
