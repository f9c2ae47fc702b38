#include "passive/ladder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <limits>
#include <memory>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "os/host.h"
#include "passive/ladderpass.h"
#include "passive/preciseladder.h"
#include "passive/ladderfinish.h"
#include "passive/zeroextraction.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "synthesis/network.h"

namespace {

using ladderpass::kindArm;
using ladderpass::kindC;
using ladderpass::kindL;
using ladderpass::series;
using ladderpass::shunt;
using ladderpass::Window;

// A refusal: its notice; the synthesis then gives up.
bool refuse(const char* line1, const char* line2) {
  morvane::ShowNotice("Error!", line1, std::string(line2));
  return false;
}

bool refuseTooLarge() { return refuse("Filter Circuit", "Is Too Large to Synthesize"); }

bool diplexer(const param& p) { return p.diplexer1 || p.diplexer2; }

}  // namespace

bool FormCoupledCoilTees(circuit& A) {
  // The arm's own coil decides (its `value` slot is unused by a kind-3 arm).
  for (int k = 2; k <= A.elementCount - 1; ++k) {
    const long double ln = A.resonatorL[k];
    if (!(A.kind[k] == kindArm && A.position[k] == shunt && ln < 0.0L && A.kind[k - 1] == kindL &&
          A.kind[k + 1] == kindL && A.value[k - 1] > -ln && A.value[k + 1] > -ln))
      continue;
    if (A.elementCount + 2 > circuit::maxElements) return refuseTooLarge();
    const long double c = A.resonatorC[k], wq = A.qFrequency[k];
    for (int j = A.elementCount; j >= k + 1; --j) {
      A.kind[j + 2] = A.kind[j];
      A.position[j + 2] = A.position[j];
      A.value[j + 2] = A.value[j];
      A.resonatorL[j + 2] = A.resonatorL[j];
      A.resonatorC[j + 2] = A.resonatorC[j];
      A.qFrequency[j + 2] = A.qFrequency[j];
    }
    A.elementCount += 2;
    A.kind[k] = kindL;
    A.position[k] = series;
    A.value[k] = -ln;
    A.resonatorL[k] = A.resonatorC[k] = 0.0L;
    A.coupling[k] = k + 2;
    A.value[k - 1] -= 2.0L * -ln;
    A.kind[k + 1] = kindC;
    A.position[k + 1] = shunt;
    A.value[k + 1] = c;
    A.qFrequency[k + 1] = wq;
    A.kind[k + 2] = kindL;
    A.position[k + 2] = series;
    A.value[k + 2] = -ln;
    A.coupling[k + 2] = -k;
    A.qFrequency[k + 2] = wq;
    A.value[k + 3] -= 2.0L * -ln;
  }
  return true;
}


void SetLadderPanelOptions(LadderInputs& in, const DesignControlState& controls, const DesignValues& values) {
  in.zigZagShown = controls.zigZag.on();
  in.evenPassModification = controls.evenPass.on();
  in.lineSegments = controls.lineSegments.on();
  in.sPlanePrototypeShown = controls.sPlaneWindowExists && controls.sPlaneProto.checked;
  in.typedActualFunction = controls.customDefinitionItem == 1;
  in.network = NetworkControlsOf(controls);
  in.capacitorQ = values.defaultCapacitorQ;
  in.inductorQ = values.defaultInductorQ;
}

LadderDesign LadderDesignOf(const DesignValues& v, const param& snapshot, bool classChoiceShown) {
  LadderDesign d;
  d.filterType = v.filterType;
  d.filterOrder = v.filterOrder;
  d.filterOrderHi = v.filterOrderHi;
  d.lowPass = v.lowPassClass != 0;
  d.highPass = v.highPassClass != 0;
  d.bandPass = v.bandPassClass != 0;
  d.bandStop = v.bandStopClass != 0;
  d.diplexer1 = v.diplexer1Class != 0;
  d.diplexer2 = v.diplexer2Class != 0;
  d.passBandFrequency = v.passBandFrequency;
  d.passBandWidth = v.passBandWidth;
  d.stopBandZeroCount = v.stopBandZeroCount;
  for (int j = 0; j < 3; ++j) d.diplexerLegFlags[j] = v.diplexerLegFlags[j] != 0;
  d.evenOrderModification = v.evenOrderModification != 0;
  d.voltageSourceFilters = v.voltageSourceFilters != 0;
  d.currentSourceFilters = v.currentSourceFilters != 0;
  d.snapshot = snapshot;
  d.classChoiceShown = classChoiceShown;
  return d;
}

namespace {

// One run of the synthesis: its request, the two ladders and what the extraction finds.
class LadderRun {
 public:
  explicit LadderRun(const LadderSpec& request)
      : spec_(request),
        design_(request.design),
        function_(*request.function),
        A(*request.records.a),
        B(*request.records.b),
        // A band pass whose high-pass order is the larger runs as a high pass.
        highPass_(design_.highPass || design_.filterOrderHi > design_.filterOrder),
        m_(protoZeros.count) {}

  LadderResult run();

 private:
  void capture(bool sourceFixed);
  bool refused();
  void setUpRecord();
  void takeTerminationTables();
  bool searchOrders(const Window& window, const long double* exact);
  bool extract();
  void refineZeroOrder();

  const LadderSpec& spec_;
  const LadderDesign& design_;
  const poly2l& function_;
  circuit& A;
  circuit& B;
  const bool highPass_;
  const int m_;
  long double rs_ = 0.0L, rl_ = 0.0L;
  int n_ = 0;
  rootl base_;
  LadderSearchCounts searchCounts_;
  // The ladder of the smallest spread over the restarts, the run's own: taken (some 40 kB)
  // at the first restart that needs it.
  std::unique_ptr<circuit> bestA_;
};

// The design's snapshot into A, with the terminations of the synthesis in place of the
// design's: the line pair (unless the asymmetric extraction has fixed the source), or the
// stated source and the load in force.
void LadderRun::capture(bool sourceFixed) {
  const NetworkTerminations& t = spec_.terminations;
  A.design = design_.snapshot;
  if (design_.classChoiceShown) A.design.highPass = highPass_;
  for (int j = 0; j < 3; ++j) A.design.diplexerLegFlags[j] = design_.diplexerLegFlags[j];
  if (!t.line || !sourceFixed) {
    A.design.sourceResistance = static_cast<double>(t.statedSource);
    A.design.loadResistance = static_cast<double>(t.load);
  }
  if (spec_.inputs.withoutSource) A.design.sourceResistance = 0.0;
}

// The designs a ladder cannot realise, each refused with its notice.
bool LadderRun::refused() {
  const LadderInputs& inputs = spec_.inputs;
  if (workingFunction.denominator.degree >= 61) return !refuseTooLarge();
  if ((design_.bandPass || design_.bandStop) && (!inputs.zigZagShown || design_.filterOrderHi == 0) &&
      !inputs.sPlanePrototypeShown && (sPlaneGraph.snapshot.diplexer1 || sPlaneGraph.snapshot.diplexer2) &&
      sPlaneGraph.snapshot.diplexerLegFlags[0])
    return !refuse("Use Pole/Zero Prototypes to Build", "Band Pass or Band Stop Filters.");
  const polyl& wn = workingFunction.numerator;
  const polyl& wd = workingFunction.denominator;
  if (design_.filterType == filterTypeCode(FilterType::Custom) && inputs.typedActualFunction && !workingFunction.design.delayType &&
      ((wn.degree < wd.degree && wn.c[0] == 0.0L) ||
       (wn.degree == wd.degree && wd.c[0] != 0.0L && wd.c[wd.degree] != 0.0L &&
        wn.c[0] / wd.c[0] == wn.c[wn.degree] / wd.c[wd.degree])))
    return !refuse("Use Custom Prototypes to Build", "Band Pass or Band Stop Filters.");
  if (design_.filterType == filterTypeCode(FilterType::Custom) && wd.c[0] == 0.0L)
    return !refuse("Lowest Order Denominator Term", "Cannot be Zero to Build Passive Circuits.");
  for (const rootl* list : {&equalizerZeros, &ladderExtraRoots})
    for (int i = 1; i <= list->count; ++i)
      if (list->root[i].re < -1e-8L)
        return !refuse("Passive Circuits Require all All Pass Poles", "To Be Left of The Imaginary Axis.");
  if (workingFunction.design.optimizeTime)
    return !refuse("Delay Filters Optimized for Time Response",
                   spec_.terminations.line ? "May not be Synthesised With Tx Line Filters"
                                           : "May not be Synthesised With Passive Filters");
  return false;
}

// A fresh record for an extraction: the snapshot and the terminations.
void LadderRun::setUpRecord() {
  const LadderInputs& inputs = spec_.inputs;
  A.clear();
  capture(false);
  rs_ = A.design.sourceResistance;
  rl_ = A.design.loadResistance;
  morvane::os::copyBounded(A.date, circuit::dateLength, morvane::os::dateStampWithSecondsNow().c_str());
  A.zigZagResonators = inputs.zigZagResonators;
  A.sourceOhms = rs_;
  A.loadOhms = rl_;
}

// What a record that is not refused takes before its extraction: the tables of complex
// terminations and whether the elements have losses.
void LadderRun::takeTerminationTables() {
  const LadderInputs& inputs = spec_.inputs;
  if (inputs.complexTerminations) {
    A.source = inputs.sourceTable;
    A.load = inputs.loadTable;
    A.sourceZDefinition = inputs.sourceZDefinition;
    A.loadZDefinition = inputs.loadZDefinition;
    A.sourceJXDefinition = inputs.sourceJXDefinition;
    A.loadJXDefinition = inputs.loadJXDefinition;
  }
  A.finiteQ = B.finiteQ = A.finiteQCopy = (inputs.capacitorQ != 0.0 || inputs.inductorQ != 0.0);
  A.resistiveAnalysis = 0;
  A.loadOhms = rl_;
  A.sourceOhms = rs_;
}

// The search over zero orders, on the working copy of the zeros (the design's list keeps
// the prototype's order): passes in the order the enumeration gives until one keeps its
// values in the window, the zeros sorted by size once after 199 passes. False after a
// refusal.
bool LadderRun::searchOrders(const Window& window, const long double* exact) {
  const bool zigZag = spec_.inputs.zigZagShown;
  const int m = m_;
  rootl& base = base_;
  const ladderpass::PassDesign pass{highPass_, spec_.terminations.load};
  morvane::BusyCursor busy(m >= 2);
  int passes = 0, rotation = 0, a = 1, b = 1;
  bool sorted = false;
  ++searchCounts_.windows;
  for (;;) {
    ++passes;
    ++searchCounts_.passes;
    bool outOfWindow = false;
    // A pass that may be followed by another runs as a probe; the search's last pass (in
    // the window, or the last one allowed) always runs whole. The asymmetric designs run
    // whole: their passes write the source resistance and may refuse.
    const bool probe = !zigZag && rotation < m - 1 && passes < 200 && function_.design.filterOrderHi == 0;
    if (!ladderpass::ExtractPass(A, function_, n_, pass, window, outOfWindow, exact, probe)) return false;
    if (zigZag || !outOfWindow || rotation >= m - 1 || passes >= 200) return true;
    if (passes == 199 && !sorted) {
      for (int i = 1; i < base.count; ++i)
        for (int j = i + 1; j <= base.count; ++j)
          if (Abs(base.root[i]) < Abs(base.root[j])) {
            std::swap(base.root[i], base.root[j]);
            std::swap(base.tag[i], base.tag[j]);
          }
      ladderRoots = base;
      sorted = true;
      passes = 0;
      rotation = 0;
      a = b = 1;
      continue;
    }
    if (a < m) {
      ++b;
      ladderpass::PlaceOrder(base, rotation, a, b);
      if (b >= m) {
        b = a + 2;
        ++a;
      }
    } else {
      ++rotation;
      if (rotation < m - 1) {
        a = b = 1;
        ++b;
        ladderpass::PlaceOrder(base, rotation, a, b);
      } else {
        ladderRoots = base;
        for (int k = 1; k <= m; ++k) {
          ladderRoots.root[k] = base.root[m + 1 - k];
          ladderRoots.tag[k] = base.tag[m + 1 - k];
        }
        rotation = 0;
        a = b = 1;
      }
    }
  }
}

// The extraction into A: the search over zero orders in a window of values, restarted with
// a wider window while a value lies outside it. False after a refusal.
bool LadderRun::extract() {
  Window window;
  int restarts = 0;
  long double bestSpread = 0.0L;
  if (m_ < 2) {
    window.low = 0.0;
    window.high = 1e9;
    restarts = 1000;
  } else if (function_.design.filterType == filterTypeCode(FilterType::Matched)) {
    window.low = 1e-50;
    window.high = std::numeric_limits<double>::infinity();
  }
  const bool zigZag = spec_.inputs.zigZagShown;
  for (;;) {
    setUpRecord();
    if (refused()) return false;
    takeTerminationTables();
    n_ = function_.numerator.degree;
    if (n_ > circuit::maxElements) return refuseTooLarge();
    A.elementCount = B.elementCount = n_;
    A.transmissionZeroCount = m_;

    base_ = protoZeros;
    ladderRoots = base_;
    // All-pole designs of closed form take their values from the multi-precision path.
    long double exactValues[circuit::slotCount] = {};
    const bool exact = m_ == 0 && function_.design.filterOrderHi == 0 &&
                       PreciseAllPoleValues(function_, function_.design.filterType, rl_ != 0.0L ? rs_ / rl_ : 0.0L, exactValues, n_,
                                            spec_.inputs.allPoleLadders);
    if (!searchOrders(window, exact ? exactValues : nullptr)) return false;

    // The search keeps the order of its last pass; when that ladder needs a negative
    // element, every order of the zeros is taken whole and the one of the smallest spread
    // kept, a ladder of positive elements before any other.
    if (!zigZag && m_ >= 2 && m_ <= ladderpass::kWholeOrderZeros && function_.design.filterOrderHi == 0) {
      bool outside = false;
      const ladderpass::PassDesign pass{highPass_, spec_.terminations.load};
      if (ladderpass::SpreadOf(A, window, outside) >= 1e9L &&
          !ladderpass::TakeBestWholeOrder(A, function_, n_, pass, window, base_))
        return false;
    }

    // Restarts with a wider window while a value lies outside it.
    if (m_ >= 3) {
      bool outside = false;
      const long double spread = ladderpass::SpreadOf(A, window, outside);
      if (spread < bestSpread || restarts == 0) {
        bestSpread = spread;
        if (!bestA_) bestA_ = std::make_unique<circuit>();
        *bestA_ = A;
      }
      if (outside && restarts < 3) {
        ++restarts;
        if (restarts < 3) {
          window.low /= 2.0;
          window.high *= 2.0;
        } else {
          window.low = 0.0;
          window.high = 1e9;
        }
        continue;
      }
      if (restarts > 0) A = *bestA_;
    }
    return true;
  }
}

// The zero order kept, the values again in multi-precision arithmetic. Where the exact
// ladder of that order needs a negative element, the record takes its exact values: the
// extended ones, positive by their rounding alone, realise another function.
void LadderRun::refineZeroOrder() {
  if (m_ < 1 || function_.design.filterOrderHi != 0 || diplexer(A.design)) return;
  using enum ZeroLadderRebuild;
  const ZeroLadderRebuild withF = RefineZeroLadder(function_, protoZeros, &reflectionWork.numerator, A, n_);
  const ZeroLadderRebuild withoutF = withF == refined ? refined : RefineZeroLadder(function_, protoZeros, nullptr, A, n_);
  if (withF == negative && withoutF != refined)
    (void)RefineZeroLadder(function_, protoZeros, &reflectionWork.numerator, A, n_, true);
  else if (withoutF == negative && withF != refined)
    (void)RefineZeroLadder(function_, protoZeros, nullptr, A, n_, true);
}

LadderResult LadderRun::run() {
  LadderResult result;
  // The network functions' build has said why it did not make them.
  if (!reflectionFunction.valid) return result;
  const bool extracted = extract();
  result.searchCounts = searchCounts_;
  if (!extracted) return result;
  refineZeroOrder();
  const bool sourceFixed = function_.design.filterOrderHi != 0;

  // The finished extraction: the prototype values, the snapshot, then class, scale and the
  // dual.
  A.prototypeCount = n_;
  for (int k = 0; k <= n_; ++k)
    A.prototypeValue[k] = (A.kind[k] == kindC || A.kind[k] == kindL) ? static_cast<double>(A.value[k]) : -1.0;
  const long double savedSource = A.sourceOhms;
  capture(sourceFixed);
  if (sourceFixed) A.sourceOhms = savedSource;
  A.firstPosition = A.position[n_ + 1];
  if (!ladderfinish::FinishLadder(spec_, A, B, n_, rs_, rl_, highPass_, sourceFixed)) return result;
  result.ok = true;
  result.ordersExchanged = highPass_ && design_.bandPass;
  return result;
}

}  // namespace

LadderResult SynthesizeLadder(const LadderSpec& request) { return LadderRun(request).run(); }
