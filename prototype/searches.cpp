/*
 * Finishes a prototype whose transfer function is already built: it places the cut-off, measures
 * the stop-band attenuation and, where the design calls for it, solves for a stop-band factor or
 * ratio by secant steps. A trial value goes into the process-wide stop-band variables and the
 * prototype is rebuilt, which enters RunPrototypeTail again with the same context. searchStage
 * tells the nested call which measurement is due, so a search advances in the deepest call while
 * the outer ones wait and then unwind.
 */
#include "prototype/searches.h"

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/driver.h"
#include "prototype/objects.h"

namespace {

// Difference behind the secant slope: in the factor F for one search, in x = log10(R - 1) for the
// other.
constexpr long double searchStep = 1e-4L;
constexpr long double warningThreshold = 0.1L;

void warnFailed() {
  morvane::ShowNotice("Warning!", "Algorithm Failed to Compute Correctly", std::string("Results May Be Inaccurate"));
}

long double magnitudeDb(const poly2l& h, long double w) {
  return 20.0L * Log10L(Abs(h.valueAt(complexl(0.0L, w))));
}

// H(0) = 1 after s -> x s.
[[gnu::noinline]] void scaleToUnitDc(poly2l& h, long double x) {
  scaleFrequency(h.numerator, x);
  scaleFrequency(h.denominator, x);
  // The denominator is brought to the numerator's constant term: constants 2 and 4 multiply it by
  // 0.5. A pole at the origin leaves nothing to match.
  if (h.denominator.c[0] != 0.0L) h.denominator *= h.numerator.c[0] / h.denominator.c[0];
}

// The stop-band ratio and the zero list stretched by f (f = 1 restores the entered ones).
void stretchStopBand(long double f) {
  // Starts from the entered values each time, so successive trial factors replace one another and
  // do not multiply up.
  stopBandRatio = stopBandRatioEntered * f;
  stopBandZeroRatios = stopBandZerosEntered;
  for (int k = 1; k <= stopBandZeroRatios.degree; ++k) stopBandZeroRatios.c[k] *= f;
  stopBandZeroCount = stopBandZerosEntered.degree;
}

void restoreStopBand() {
  stopBandRatio = stopBandRatioEntered;
  stopBandZeroRatios = stopBandZerosEntered;
  stopBandZeroCount = stopBandZerosEntered.degree;
}

// The whole search back at rest after a nested rebuild came back invalid.
void restAfterFailure(PrototypeSearchState& state) {
  // Must be read before the fields are cleared. Only the factor search changes the zero list, so
  // only then is the list restored; otherwise the ratio alone is put back.
  const bool factorSearch = state.stopBandFactorSet || state.factorSearchCount != 0 || state.cutOffLevel != 0.0;
  state.searchStage = 0;
  state.stopBandFactorSet = false;
  state.cutOffLevel = 0.0;
  state.factorSearchCount = 0;
  state.ratioExponent = state.ratioExponentStepped = state.stopLevel = 0.0L;
  state.ratioSearchCount = 0;
  stopBandSearchActive = 0;
  if (factorSearch) {
    restoreStopBand();
  } else {
    stopBandRatio = stopBandRatioEntered;
  }
  morvane::ShowBusy(false);
}

// Rebuilds the prototype for the trial values now in force; false when it came back
// invalid (the search is then at rest and the caller returns at once).
bool rebuildNested(const DesignControlState& controls, const GeneratorPair& pair, PrototypeSearchContext& search) {
  // When this gives true, the nested calls have already carried the search to its end, so the
  // callers leave and do not loop again.
  PrototypeSearchState& state = search.state;
  ++state.depth;
  state.deepest = MaxInt(state.deepest, state.depth);
  EnsurePrototypeThroughAssembly(controls, pair, &search);
  --state.depth;
  if (protoFunction.valid) return true;
  restAfterFailure(state);
  return false;
}

// Scales protoFunction (and classicalProto) in frequency until |H(j)| is the entered
// cut-off attenuation. False when it failed (box shown, protoFunction invalid).
[[gnu::noinline]] bool placeCutOff(bool limitedSteps, const SearchLimits& limits) {
  cutOffScale = 1.0L;
  // The entered attenuation is a signed level in dB: -6.0206 gives the target magnitude 0.5.
  const long double t = Pow10L(static_cast<long double>(enteredCutOffAtten) / 20.0L);
  long double v = Abs(protoFunction.valueAt(complexJ));
  int passes = 0;
  while (AbsL(v - t) > 1e-10L) {
    ++passes;
    if (passes > limits.placementPasses && AbsL(v - t) > 1e-6L) {
      warnFailed();
      protoFunction.valid = 0;
      return false;
    }
    // Within 1e-6 the result is no failure; past the bound it is kept as it is.
    if (passes > limits.placementBound) break;
    // Equals 1 + 0.005 (v/t - 1): 1 at the target, 1.003 for v/t = 1.6. A magnitude too large at j
    // thus moves the response down in frequency. Such small steps are why the pass limits run into
    // the thousands.
    long double f = (0.01L * v / t + 1.99L) / 2.0L;
    if (limitedSteps) f = MinLL(1.1L, MaxLL(0.9L, f));
    cutOffScale *= f;
    scaleToUnitDc(protoFunction, f);
    classicalProto.scaleFrequency(f);
    v = Abs(protoFunction.valueAt(complexJ));
  }
  protoFunction.normalize();
  return true;
}

bool placementApplies() {
  return (filterType == filterTypeCode(FilterType::Hourglass) || filterType == filterTypeCode(FilterType::Elliptic)) && stopBandByAtten && stopBandZeroCount == 0 && !standardCutOff;
}

bool factorSearchApplies() {
  const bool type = filterType == filterTypeCode(FilterType::Hourglass) || filterType == filterTypeCode(FilterType::Elliptic) || (filterType == filterTypeCode(FilterType::ChebyshevI) && stopBandZeroCount > 0);
  return type && !stopBandByAtten && !standardCutOff && filterOrderHi == 0;
}

// Compares type codes as a range, so their order matters: from Hourglass to Elliptic, or Hourglass
// alone when stopBandRatioSolved is set.
bool attenuationSearchApplies() {
  return filterType >= filterTypeCode(FilterType::Hourglass) && stopBandByAtten && filterType <= (stopBandRatioSolved ? filterTypeCode(FilterType::Hourglass) : filterTypeCode(FilterType::Elliptic));
}

// Out of line, like the next two helpers, to keep their temporaries out of the search's frame,
// which stays open during nested rebuilds.
[[gnu::noinline]] void copyTrial(PrototypeSearchState& state) { state.factorTrial = protoFunction; }

// Scales the stored trial in place, so its |H| at 1 is the unscaled trial's |H| at f.
// finishFactorSearch uses the trial as scaled here.
[[gnu::noinline]] long double trialLevel(PrototypeSearchState& state, long double f) {
  scaleToUnitDc(state.factorTrial, f);
  return magnitudeDb(state.factorTrial, 1.0L);
}

// The entered stop band is restored first, then the classical prototype is rebuilt for it and
// scaled by the factor found. protoFunction is not rebuilt: it takes the stored trial, which
// already carries its scaling.
[[gnu::noinline]] void finishFactorSearch(const DesignControlState& controls, const GeneratorPair& pair,
                                          PrototypeSearchState& state) {
  morvane::ShowBusy(false);
  state.stopBandFactorSet = false;
  state.cutOffLevel = 0.0;
  state.factorSearchCount = 0;
  classicalProto.valid = 1;
  protoFunction.valid = 1;
  restoreStopBand();
  cutOffScale = state.stopBandFactor;
  state.searchStage = 0;
  BuildClassicalPrototypeThroughAssembly(controls, pair);
  classicalProto.scaleFrequency(cutOffScale);
  protoFunction = Normalized(state.factorTrial);
}

void giveUpFactorSearch(PrototypeSearchState& state) {
  morvane::ShowBusy(false);
  state.stopBandFactorSet = false;
  if (AbsL(static_cast<long double>(enteredCutOffAtten) - state.cutOffLevel) > warningThreshold) warnFailed();
  state.cutOffLevel = 0.0;
  state.factorSearchCount = 0;
  restoreStopBand();
  state.searchStage = 0;
}

// measure goes on to the attenuation measurement, finalSteps skips it after a nested rebuild or a
// search given up, and returnNow follows a failed rebuild.
enum class StepEnd { measure, finalSteps, returnNow };

// One call's share of the secant iteration on F for 20 log10 |H_F(jF)| = A.
StepEnd factorSearch(long double tol, const DesignControlState& controls, const GeneratorPair& pair,
                     PrototypeSearchContext& search) {
  PrototypeSearchState& state = search.state;
  if (filterType == filterTypeCode(FilterType::Hourglass) || filterType == filterTypeCode(FilterType::Elliptic)) morvane::ShowBusy(true);
  if (!state.stopBandFactorSet) {
    // A search that finishes at its first test takes this design's own prototype.
    state.stopBandFactor = 1.0;
    state.stopBandFactorSet = true;
    copyTrial(state);
  }
  const long double a = enteredCutOffAtten;
  for (;;) {
    // Has to come before copyTrial. Stage 1 measures the level at F, so success is seen at the
    // start of the next call, when protoFunction is already the F + 1e-4 trial and factorTrial
    // still holds the one at F. At rest the level is 0, so an entered 0 dB finishes at once with F
    // = 1.
    if (AbsL(a - state.cutOffLevel) <= tol) {
      finishFactorSearch(controls, pair, state);
      return StepEnd::measure;
    }
    ++state.factorSearchCount;
    copyTrial(state);
    if (state.factorSearchCount > search.limits.searchPasses) {
      giveUpFactorSearch(state);
      return StepEnd::finalSteps;
    }
    const long double f = state.stopBandFactor;
    // A secant step takes three passes: stage 0 rebuilds at F, stage 1 measures that trial and
    // rebuilds at F + 1e-4, stage 2 measures again and sets the next F. Only the first two nest,
    // so 62 passes give about 41 levels.
    switch (state.searchStage) {
      case 0:
        stretchStopBand(f);
        state.searchStage = 1;
        protoFunction.valid = 0;
        classicalProto.valid = 0;
        return rebuildNested(controls, pair, search) ? StepEnd::finalSteps : StepEnd::returnNow;
      case 1:
        state.cutOffLevel = static_cast<double>(trialLevel(state, f));
        stretchStopBand(f + searchStep);
        state.searchStage = 2;
        classicalProto.valid = 0;
        return rebuildNested(controls, pair, search) ? StepEnd::finalSteps : StepEnd::returnNow;
      default: {
        state.cutOffLevelStepped = static_cast<double>(trialLevel(state, f + searchStep));
        // The first secant step falls in pass 3 and the second in pass 6, so the damping to a
        // fifth affects the first alone.
        const long double g =
            filterType == filterTypeCode(FilterType::Elliptic) && state.factorSearchCount < 5 && AbsL(static_cast<long double>(passBandAtten)) < 0.9L
                ? 0.2L
                : 1.0L;
        // With A = -3 and g = 1, levels of -2.9 and -2.9001 give a step of 0.1.
        long double step = g * searchStep * (a - state.cutOffLevel) / (state.cutOffLevelStepped - state.cutOffLevel);
        if (filterType == filterTypeCode(FilterType::Elliptic) && f + step < 1.0L) step /= 2.0L;
        state.stopBandFactor = static_cast<double>(f + step);
        state.searchStage = 0;
      }
    }
  }
}

[[gnu::noinline]] void measureTrialAt(long double& level, long double ratio) {
  level = magnitudeDb(protoFunction, ratio / cutOffScale);
}

// A ratioExponent of 0 also marks a search not yet begun, which makes stage 0 start from R = 1.3.
void resetRatioSearch(PrototypeSearchState& state) {
  state.ratioExponent = state.ratioExponentStepped = state.stopLevel = 0.0L;
  state.ratioSearchCount = 0;
}

// One call's share of the secant iteration on x = log10(R - 1) for attenuation(R) = A.
TailEnd attenuationSearch(long double tol, const DesignControlState& controls, const GeneratorPair& pair,
                          PrototypeSearchContext& search) {
  PrototypeSearchState& state = search.state;
  // With the mark set, placementApplies is false in the nested calls, so trials are not scaled to
  // the entered cut-off; that happens once, after convergence.
  if (filterType == filterTypeCode(FilterType::Hourglass) && !standardCutOff) standardCutOff = 1;
  stopBandSearchActive = 1;
  morvane::ShowBusy(true);
  const long double a = stopBandAtten;
  for (;;) {
    if (AbsL(static_cast<long double>(stopBandAttenReached) - a) <= tol) {
      stopBandAttenReached = stopBandAtten;
      morvane::ShowBusy(false);
      resetRatioSearch(state);
      stopBandRatio = stopBandRatioEntered;
      stopBandSearchActive = 0;
      state.searchStage = 0;
      protoFunction.normalize();
      if (filterType == filterTypeCode(FilterType::Hourglass) && standardCutOff && !controls.standardCutChecked) {
        standardCutOff = 0;
        if (!placeCutOff(true, search.limits)) return TailEnd::returnNow;
      }
      return TailEnd::finalSteps;
    }
    ++state.ratioSearchCount;
    if (state.ratioSearchCount > search.limits.searchPasses) {
      // The attenuation reached stays that of the finished prototype, as measured in
      // this call (the level of a first trial is no attenuation).
      morvane::ShowBusy(false);
      const long double reached = stopBandAttenReached;
      resetRatioSearch(state);
      if (AbsL(reached - a) > warningThreshold) warnFailed();
      state.searchStage = 0;
      stopBandSearchActive = 0;
      return TailEnd::finalSteps;
    }
    switch (state.searchStage) {
      case 0:
        // Searching in x keeps a trial R above 1; the start R = 1.3 gives x = -0.523.
        if (state.ratioExponent == 0.0L) stopBandRatioFound = 1.3L;
        state.ratioExponent = Log10L(stopBandRatioFound - 1.0L);
        state.ratioExponentStepped = state.ratioExponent + searchStep;
        state.searchStage = 1;
        stopBandRatio = stopBandRatioFound;
        protoFunction.valid = 0;
        classicalProto.valid = 0;
        if (!rebuildNested(controls, pair, search)) return TailEnd::returnNow;
        // The nested calls have finished the prototype, so this one only clears up. That includes
        // the ratio, which a nested search that gave up leaves at its trial value.
        morvane::ShowBusy(false);
        stopBandRatio = stopBandRatioEntered;
        resetRatioSearch(state);
        return TailEnd::returnNow;
      case 1:
        measureTrialAt(state.stopLevel, stopBandRatioFound);
        state.searchStage = 2;
        stopBandRatio = Pow10L(state.ratioExponentStepped) + 1.0L;
        classicalProto.valid = 0;
        protoFunction.valid = 0;
        return rebuildNested(controls, pair, search) ? TailEnd::finalSteps : TailEnd::returnNow;
      default: {
        measureTrialAt(state.stopLevelStepped, Pow10L(state.ratioExponentStepped) + 1.0L);
        // Levels here are negative dB and attenuations positive, hence the minus sign: A = 40 with
        // 38 reached and levels -37.998 and -38 gives 0.1.
        long double step = -searchStep * (a - static_cast<long double>(stopBandAttenReached)) /
                           (state.stopLevelStepped - state.stopLevel);
        step = MinLL(0.1L, MaxLL(-0.1L, step));
        state.ratioExponent += step;
        stopBandRatioFound = Pow10L(state.ratioExponent) + 1.0L;
        state.searchStage = 0;
      }
    }
  }
}

}  // namespace

void MeasureStopBandAttenuation() {
  // Scaling s -> x s moves a feature at w to w/x, so the map constant is divided by cutOffScale.
  const long double ws = stopBandZerosType(filterType) ? evenOrderMapConstant / cutOffScale : stopBandRatio;
  const long double m = Abs(protoFunction.valueAt(complexl(0.0L, ws)));
  stopBandAttenReached = static_cast<double>(AbsL(20.0L * Log10L(m)));
}

namespace {

TailEnd runTail(const DesignControlState& controls, const GeneratorPair& pair, PrototypeSearchContext& search) {
  const long double tol = StopBandSearchTolerance(protoFunction.denominator.degree);
  if (placementApplies() && !placeCutOff(false, search.limits)) return TailEnd::returnNow;
  if (factorSearchApplies()) {
    const StepEnd end = factorSearch(tol, controls, pair, search);
    if (end == StepEnd::returnNow) return TailEnd::returnNow;
    if (end == StepEnd::finalSteps) return TailEnd::finalSteps;
  }
  MeasureStopBandAttenuation();
  if (attenuationSearchApplies()) return attenuationSearch(tol, controls, pair, search);
  return TailEnd::finalSteps;
}

// The outermost tail of a build owns the context of its searches. Out of line, so that the
// context (a trial prototype among it) is in this one frame, not in every nested one.
[[gnu::noinline]] TailEnd runOutermostTail(const DesignControlState& controls, const GeneratorPair& pair) {
  PrototypeSearchContext search;
  return runTail(controls, pair, search);
}

}  // namespace

// A null search starts a fresh context at stage 0, so a nested call has to hand on the one it was
// given or the search would begin again.
TailEnd RunPrototypeTail(const DesignControlState& controls, const GeneratorPair& pair, PrototypeSearchContext* search) {
  return search != nullptr ? runTail(controls, pair, *search) : runOutermostTail(controls, pair);
}
