#include "circuitcommands/passiverealises.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "circuitresponse/freqresponse.h"
#include "passive/analysis.h"
#include "passive/build.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"

namespace {

// Element values as the analysis takes them: a plain element needs a positive value, an
// LC arm non-negative parts (one of them may be absent).
bool ElementsRealisable(const circuit& c) {
  const int n = std::min(c.elementCount, circuit::maxElements);
  for (int i = 1; i <= n; ++i) {
    if (c.kind[i] == 3) {
      const long double l = c.resonatorL[i], cap = c.resonatorC[i];
      if (!std::isfinite(l) || !std::isfinite(cap) || l < 0.0L || cap < 0.0L || (l == 0.0L && cap == 0.0L))
        return false;
    } else if (c.kind[i] <= 2) {
      if (!std::isfinite(c.value[i]) || !(c.value[i] > 0.0L)) return false;
    }
  }
  return true;
}

bool SameOhms(long double got, long double want, long double relative) {
  return want == 0.0L ? got == 0.0L : std::fabs(got / want - 1.0L) <= relative;
}

// The response comparison takes out the divider of the record's own terminations, so a
// ladder built for another source passes it while it misses the design at the user's
// source: the terminations are held to the design's apart. An even-order Chebyshev I
// without the modification, or Elliptic without "Mod Pass", holds its source inside the DC
// loss the ripple allows: its records end at RL r, r the ratio so bounded (the bound's
// small margin inside the tolerance), or, turned end for end, at RL / r.
bool EndsAtDesignTerminations(const circuit& c, const DesignControlState& controls) {
  const long double rs = sourceResistance, rl = loadResistance;
  const long double source = c.sourceOhms + c.balancedSourceResistance;
  if (!SameOhms(c.loadOhms, rl, 1e-9L)) return false;
  if (SameOhms(source, rs, 1e-9L)) return true;
  if (rs == 0.0L || rl == 0.0L || !HoldsTerminationBelowDcLoss(controls)) return false;
  const long double r = NetworkSourceRatio(rs / rl, passBandRipple);
  return SameOhms(source, rl * r, 2e-6L) || SameOhms(source, rl / r, 2e-6L);
}

}  // namespace

long double RealisationTolerance(int type, int order) {
  if (type == filterTypeCode(FilterType::Elliptic) && order >= 17) return order >= 19 ? 2e-6L : 1e-6L;
  return order >= 15 ? 1e-6L : 1e-9L;
}

bool RealisationCheckApplies(const DesignControlState& controls) {
  // A Custom "Act S" function is its own working function, which its ladder must realise.
  const bool typedFunction = filterType == filterTypeCode(FilterType::Custom) && controls.customDefinitionItem == 1;
  // The raised cosine's all-pole part peaks above its DC value, which no lossless ladder
  // between equal ends reaches: its ladder is held to the design as the classical ones are.
  const bool raisedCosine = filterType == filterTypeCode(FilterType::RaisedCosine);
  return !lineRequest && ((filterType >= filterTypeCode(FilterType::Gaussian) && filterType <= filterTypeCode(FilterType::Elliptic)) || typedFunction || raisedCosine) && !diplexer1Class &&
         !diplexer2Class && filterOrderHi == 0;
}

LadderMiss RealisesWorkingFunction(const circuit& c, long double tolerance, const DesignControlState& controls) {
  if (!ElementsRealisable(c)) return LadderMiss::element;
  if (!EndsAtDesignTerminations(c, controls)) return LadderMiss::source;
  // The designed magnitude is the working function times the divider of the ladder's own
  // terminations, which the frequency record's source-bias correction takes out.
  long double dbOffset = 0.0L, biasScale = 1.0L;
  PassiveSourceBias(c, false, dbOffset, biasScale);
  if (!(biasScale > 0.0L) || !std::isfinite(biasScale)) return LadderMiss::response;
  // From a decade below the pass band to the stop band: the edges, the band and beyond.
  const long double centre = passBandFrequency;
  long double at[9];
  int count = 0;
  if (bandPassClass || bandStopClass) {
    const long double halfWidth = passBandWidth / 2.0L;
    const long double lower = std::sqrt(halfWidth * halfWidth + centre * centre) - halfWidth, upper = lower + passBandWidth;
    for (long double f : {lower * 0.1L, lower * 0.7L, lower, std::sqrt(lower * std::sqrt(lower * upper)),
                          std::sqrt(upper * std::sqrt(lower * upper)), upper, upper * 1.4L, upper * 10.0L})
      at[count++] = f;
  } else {
    for (long double x : {0.1L, 0.5L, 0.9L, 1.0L, 1.1L, 1.5L, 3.0L, 10.0L}) at[count++] = highPassClass ? centre / x : centre * x;
  }
  // A Custom "Act S" ladder realises the typed function's shape at unit gain, as the
  // command's design checks read it: the typed function over its gain at DC.
  long double typedGain = 1.0L;
  if (filterType == filterTypeCode(FilterType::Custom)) {
    typedGain = Abs(workingCascade.valueAt(complexl(0.0L, 0.0L)));
    if (!(typedGain > 0.0L) || !std::isfinite(typedGain)) return LadderMiss::response;
  }
  const auto ideal = std::make_unique<circuit>(c);
  ideal->resistiveAnalysis = 1;  // lossless, between the resistive terminations it was built for
  for (int i = 0; i < count; ++i) {
    const long double got = Abs(CircuitResponseAt(*ideal, *ideal, *ideal, at[i])) * biasScale;
    const long double want = Abs(workingCascade.valueAt(complexl(0.0L, at[i]))) / typedGain;
    const bool ok = want > 1e-5L ? std::fabs(got - want) <= tolerance * want : std::fabs(got - want) <= 1e-12L;
    if (!ok || !std::isfinite(got) || !std::isfinite(want)) return LadderMiss::response;
  }
  return LadderMiss::none;
}

const char* LadderMissText(LadderMiss miss, bool zigZag) {
  switch (miss) {
    case LadderMiss::element:
      // A zig-zag ladder keeps its first zero order, whatever the terminations.
      return zigZag ? "its zig-zag ladders need a negative element in their zero order"
                    : "its ladders need a negative element at these terminations";
    case LadderMiss::source: return "its ladders end at another source than the design's";
    case LadderMiss::response: return "its ladders miss the design beyond their numeric precision";
    case LadderMiss::bandEdges: return "its ladders miss the design's levels at the band edges";
    case LadderMiss::none: break;
  }
  return "";
}

bool NeedsHourglassZigZagRetry(bool zigZagShown) {
  const circuit& first = circuitSlots[0][1];
  const int last = std::min(first.elementCount, circuit::maxElements);
  const bool negativeEnd = last >= 1 && (first.value[1] < 0.0L || first.value[last] < 0.0L ||
                                         (last >= 2 && first.value[last - 1] < 0.0L));
  return zigZagShown && filterOrder % 2 == 1 && filterType == filterTypeCode(FilterType::Hourglass) && negativeEnd;
}

DesignControlState LadderControlsOf(const LadderInputs& inputs) {
  return inputs.network.designControls != nullptr ? *inputs.network.designControls : CurrentDesignControls();
}

LadderSpec ReadLadderSpec(const LadderInputs& inputs) {
  ladderSynthesisMark = 1;
  sfuncRefreshRequested = 0;
  // The terminations are read once the working function is built: its even-order rule may
  // lower the source.
  BuildNetworkFunctions(inputs.network);
  LadderSpec request;
  request.inputs = inputs;
  request.terminations = DesignTerminations(inputs.network);
  param snapshot;
  CaptureDesignParam(snapshot);
  request.design = LadderDesignOf(designValues, snapshot, LadderControlsOf(inputs).classChoiceShown);
  request.design.sourceBelowDcLoss = HoldsTerminationBelowDcLoss(inputs.evenPassModification);
  return request;
}

LadderResult BuildDesignCircuits(const LadderInputs& inputs) {
  const LadderResult result = BuildPassiveCircuits(ReadLadderSpec(inputs));
  if (result.ok && result.ordersExchanged) highPassClass = 0;
  return result;
}

bool RetryHourglassZigZag(const LadderInputs& inputs) {
  zigZagRetry = 1;
  protoFunction.valid = classicalProto.valid = workingFunction.valid = reflectionFunction.valid = 0;
  circuitSlots[0][1].valid = circuitSlots[0][2].valid = 0;
  RecomputeTransferFunction(LadderControlsOf(inputs));
  const bool built = workingFunction.valid && BuildDesignCircuits(inputs).ok;
  zigZagRetry = 0;
  return workingFunction.valid && built;
}
