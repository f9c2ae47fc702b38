#include "active/build.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "active/synthesize.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"

namespace {

// The one box of a failed build whose stage computation told the user nothing.
void tellFailure(const StageOutcome& o, int code) {
  if (o.built() || o.told) return;
  if (o.zeroResponse) {
    morvane::ShowNotice("Error", "Zero Response At The Test Frequency", "No Circuit Built");
    return;
  }
  char line[64];
  std::snprintf(line, sizeof line, "Stage %d Cannot Be Realised", o.stage);
  morvane::ShowNotice("Error", line, ImplementationName(code));
}

// The pole frequency, pole Q and zero frequency of the continuous sections carried over to
// the discrete ones, for the sections both sets hold.
void carryAnnotations(const polyml& continuous, polyml& discrete) {
  const int n = discrete.count < continuous.count ? discrete.count : continuous.count;
  for (int k = 1; k <= n; ++k) {
    const polysl& dd = discrete.section[k].denominator;
    const polysl& cn = continuous.section[k].numerator;
    discrete.poleFrequency[k] = dd.degree > 0 && dd.c[0] != 0.0L ? continuous.poleFrequency[k] : -1.0L;
    discrete.poleQ[k] = dd.degree == 2 && dd.c[0] != 0.0L ? continuous.poleQ[k] : -1.0L;
    discrete.zeroFrequency[k] = cn.degree == 2 && cn.c[0] != 0.0L ? std::sqrt(std::fabs(cn.c[0] / cn.c[2])) : -1.0L;
  }
}

// Largest and smallest capacitor or switched-capacitor magnitude of one stage.
void stageRange(const Actcir& c, int k, long double& hi, long double& lo) {
  hi = -1e300L;
  lo = 1e300L;
  if (k < 0 || k >= Actcir::stageSlots) return;
  const actstage& s = c.stage[k];
  for (int i = c.noFinalStage ? 1 : 0; i < actstage::slots; ++i) {
    if (s.hasR[i] && s.swR[i] != 0 && s.R[i] != 0.0L) {
      const long double v = std::fabs(s.R[i]);
      hi = v > hi ? v : hi;
      lo = v < lo ? v : lo;
    }
    if (s.hasC[i] && s.C[i] != 0.0L) {
      const long double v = std::fabs(s.C[i]);
      hi = v > hi ? v : hi;
      lo = v < lo ? v : lo;
    }
  }
}

int compareRatios(long double a, long double b) { return b > a ? 1 : (b < a ? 2 : 0); }

int lastCompared(const Actcir& c) { return c.count + (c.finalGain ? 1 : 0); }

}  // namespace

int CompareComponentSpread(const Actcir& a, const Actcir& b, int stage, std::vector<int>& results) {
  // Requirement: each circuit's own stage count and final-stage setting give its range of
  // stages, so circuits of different stage counts compare each over its own stages.
  const int lastA = stage > 0 ? stage : lastCompared(a);
  const int lastB = stage > 0 ? stage : lastCompared(b);
  const int last = lastA > lastB ? lastA : lastB;
  results.assign(static_cast<size_t>((last > a.count ? last : a.count) + 2), 0);
  long double hiA = -1e300L, loA = 1e300L, hiB = -1e300L, loB = 1e300L;
  for (int k = stage > 0 ? stage : 1; k <= last; ++k) {
    long double ha = -1e300L, la = 1e300L, hb = -1e300L, lb = 1e300L;
    if (k <= lastA) stageRange(a, k, ha, la);
    if (k <= lastB) stageRange(b, k, hb, lb);
    const int r = compareRatios(ha / la, hb / lb);
    results[static_cast<size_t>(k)] = r;
    if (stage > 0) return r;
    hiA = ha > hiA ? ha : hiA;
    loA = la < loA ? la : loA;
    hiB = hb > hiB ? hb : hiB;
    loB = lb < loB ? lb : loB;
  }
  const int r = compareRatios(hiA / loA, hiB / loB);
  results[0] = r;
  return r;
}

StageOutcome BuildActiveCircuit(Actcir& circuit, long double resistiveConstant, long double gain, int code,
                                const ActiveBuildOptions& options) {
  auto work = std::make_unique<Actcir>(circuit);
  if (!circuit.minSpread || !options.selectTransformation) {
    StageOutcome o = SynthesizeActiveStages(*work, resistiveConstant, gain, code, options);
    if (o.built()) circuit = *work;
    tellFailure(o, code);
    return o;
  }
  // The search over the discrete transformations. Requirement: only successful builds are
  // compared (the first success is the first best); with none the search fails, telling the
  // user once, of the last failure.
  int best = options.transformationSelected;
  work->minSpread = false;
  auto bestCircuit = std::make_unique<Actcir>();
  bool any = false;
  StageOutcome last = StageOutcome::Failure(0, "no transformation");
  std::vector<int> results;
  // Each build is for the transformation its selection put in force.
  ActiveBuildOptions selected = options;
  GainScalingWorkspace gainScaling;  // made by the first build, taken again by the others
  for (int i = 0; i < options.transformationItems; ++i) {
    SelectedTransformation selection = options.selectTransformation(i);
    selected.transformation = selection.transformation;
    selected.designControls = std::move(selection.controls);
    if (i == 1) workingFunction.valid = 0;
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(selected.designControls, {.splitBandPassZeros = options.highLowStagesSwitched});
    const bool cascadeForm = !options.switchedParallelForm;
    carryAnnotations(cascadeForm ? workingCascade : workingParallel, cascadeForm ? discreteCascade : discreteParallel);
    // Requirement: the continuous function counts as valid again only when the discrete
    // rebuild succeeded.
    if (discreteFunction.valid) workingFunction.valid = 1;
    StageOutcome o = SynthesizeActiveStages(*work, resistiveConstant, gain, code, selected, gainScaling);
    if (!o.built()) {
      last = o;
      continue;
    }
    if (!any || CompareComponentSpread(*bestCircuit, *work, -1, results) == 2) {
      *bestCircuit = *work;
      best = i;
    }
    any = true;
  }
  options.selectTransformation(best);
  if (!any) {
    tellFailure(last, code);
    return last;
  }
  bestCircuit->minSpread = false;
  circuit = *bestCircuit;
  return {};
}
