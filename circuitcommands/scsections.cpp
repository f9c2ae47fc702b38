#include "circuitcommands/scsections.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "active/actcir.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "synthesis/bilinear.h"
#include "synthesis/discrete.h"
#include "synthesis/fir.h"
#include "synthesis/pairing.h"
#include "synthesis/recompute.h"

namespace {

void NoValues(polyml& set, int k) { set.poleQ[k] = set.poleFrequency[k] = set.zeroFrequency[k] = -1.0L; }

// Section j taken out; the later sections, with their values, move down one place.
void RemoveSection(polyml& set, int j) {
  for (int k = j; k < set.count; ++k) {
    set.section[k] = set.section[k + 1];
    set.poleQ[k] = set.poleQ[k + 1];
    set.poleFrequency[k] = set.poleFrequency[k + 1];
    set.zeroFrequency[k] = set.zeroFrequency[k + 1];
    set.secondPoleQ[k] = set.secondPoleQ[k + 1];
    set.secondPoleFrequency[k] = set.secondPoleFrequency[k + 1];
    set.reserved[k] = set.reserved[k + 1];
  }
  --set.count;
}

// The z-direct condition: the discrete function was given in z (an edited z-plane, or a
// Custom design defined in z), not mapped from sections.
bool GivenInZ(const SwitchedCapPanelChoices& panel) {
  if (zPlaneGraph.polesEdited || zPlaneGraph.zerosEdited) return true;
  return filterType == filterTypeCode(FilterType::Custom) && panel.customDefinedInZ;
}

// The frequency scale of the prototype at the pass-band frequency, in the discrete snapshots.
void SetFrequencyScale() {
  const double scale = protoFunction.design.frequencyScale * passBandFrequency;
  discreteParallel.factored.design.frequencyScale = scale;
  discreteCascade.factored.design.frequencyScale = scale;
  discreteFunction.design.frequencyScale = scale;
}

bool PrepareFir(long double gain, const DesignControlState& controls) {
  CaptureDesignParam(discreteFunction.design);
  DesignFirFilter(firTaps, controls);

  if (!firTaps.flag) return false;
  const int n = firTaps.degree;
  if (n > polyl::capacity) {
    // The section factoring holds no longer function.
    morvane::capacityOverflow("FIR taps factored into sections", n, polyl::capacity);
    return false;
  }
  discreteFunction.numerator.degree = n;
  for (int i = 0; i <= n; ++i) discreteFunction.numerator.c[i] = firTaps.c[i];
  while (discreteFunction.numerator.degree > 0 &&
         discreteFunction.numerator.c[discreteFunction.numerator.degree] == 0.0L)
    --discreteFunction.numerator.degree;
  discreteFunction.denominator = polyl::monomial(1.0L, n);
  discreteFunction.valid = 1;
  discreteCascade.factor(discreteFunction);
  MergeFirstOrderSections(discreteCascade);
  SetEqualSectionGains(discreteCascade, gain);
  // The equal gains stand: the continuous sections' gains are of no FIR section.
  SetFrequencyScale();
  return true;
}

}  // namespace

void MergeFirstOrderSections(polyml& set, int limit) {
  for (int i = 1; i < set.count - 1 && set.count > limit; ++i) {
    for (int j = i + 1; j <= set.count && set.count > limit;) {
      if (set.section[i].denominator.degree == 1 && set.section[j].denominator.degree == 1) {
        set.section[i] *= set.section[j];
        RemoveSection(set, j);
        break;  // section i is second order now
      }
      ++j;
    }
  }
}

void SetEqualSectionGains(polyml& set, long double gain) {
  const int n = std::clamp(set.count, 0, polyml::capacity);
  const long double g = gain == 0.0L || n == 0 ? 0.0L : SignedPowLL(gain, 1.0L / n);
  for (int k = 1; k <= n; ++k) {
    set.section[k].reservedValue = g;
    NoValues(set, k);
  }
}

void SectionValuesFromDiscrete(polyml& shown, polyml& other, bool custom, double period) {
  const int n = std::clamp(shown.count, 0, polyml::capacity);
  for (int k = 1; k <= n; ++k) {
    polys2l& section = shown.section[k];
    if (section.denominator.c[0] == 0.0L) {
      NoValues(shown, k);
      NoValues(other, k);
      continue;
    }
    if (custom || section.design.samplePeriod <= 0.0) section.design.samplePeriod = period;
    const polys2l t = AnalogSectionBilinear(section, false);
    long double w = t.denominator.c[0] != 0.0L ? std::fabs(t.denominator.c[0]) : -1.0L;
    if (t.denominator.degree == 2 && w > 0.0L) w = std::sqrt(w);
    long double zero = -1.0L;
    if (t.numerator.degree == 2 && t.numerator.c[0] != 0.0L) {
      zero = std::sqrt(std::fabs(t.numerator.c[0] / t.numerator.c[2]));
      if (zero > 10.0L * w) zero = -1.0L;
    }
    const long double q = t.denominator.degree == 2 && t.denominator.c[1] != 0.0L ? w / t.denominator.c[1] : -1.0L;
    for (polyml* set : {&shown, &other}) {
      set->poleFrequency[k] = w;
      set->zeroFrequency[k] = zero;
      set->poleQ[k] = q;
    }
  }
  pairSections(shown, true);
}

void SectionValuesFromContinuous(const polyml& continuous, polyml& cascade, polyml& parallel) {
  const int n = std::clamp(cascade.count, 0, polyml::capacity);
  for (int k = 1; k <= n; ++k) {
    const polysl& d = continuous.section[k].denominator;
    const polysl& num = continuous.section[k].numerator;
    const long double w = d.degree > 0 && d.c[0] != 0.0L ? continuous.poleFrequency[k] : -1.0L;
    const long double q = d.degree == 2 && d.c[0] != 0.0L ? continuous.poleQ[k] : -1.0L;
    const long double zero = num.degree == 2 && num.c[0] != 0.0L ? std::sqrt(std::fabs(num.c[0] / num.c[2])) : -1.0L;
    for (polyml* set : {&cascade, &parallel}) {
      set->poleFrequency[k] = w;
      set->poleQ[k] = q;
      set->zeroFrequency[k] = zero;
    }
  }
}

void SetSectionGainsFromContinuous(const polyml& continuous, polyml& discrete, int code, double reference) {
  const int n = std::clamp(continuous.count, 0, polyml::capacity);
  for (int k = 1; k <= n; ++k) {
    const polysl& num = continuous.section[k].numerator;
    const polysl& d = continuous.section[k].denominator;
    const int nd = num.degree, dd = d.degree;
    long double g;
    if (nd > dd)
      g = num.c[nd] / d.c[dd];
    else if (d.c[nd] != 0.0L)
      g = std::fabs(num.c[nd] / d.c[nd]);
    else
      g = std::fabs(num.c[nd] / d.c[dd]);
    if (code != implementationCode(ImplementationCode::SwitchedParallel)) g *= PowIntD(reference, dd - nd);
    discrete.section[k].reservedValue = g;
  }
}

bool PrepareSwitchedCapSections(const SwitchedCapPanelChoices& panel, long double gain, int code,
                                SwitchedCapSplit& split) {
  // The controls are read once, as the command begins.
  const DesignControlState controls = CurrentDesignControls();
  if (firDesign) return PrepareFir(gain, controls);
  const bool startUpRebuild = firstRecomputePending != 0;
  RecomputeTransferFunction(controls);
  const bool inZ = GivenInZ(panel);
  // A design the validation refused has had its box: the discrete build would show it again.
  if (!inZ && !workingFunction.valid) return false;
  const bool splitZeros = !inZ && panel.splitStages && workingFunction.valid;
  if (splitZeros) {
    // The split serves this build only; the continuous windows keep the design's sections.
    split.unsplitCascade = std::make_unique<polyml>(workingCascade);
    splitBandPassZeros(workingCascade);
    discreteFunction.valid = 0;  // built anew on the split sections
  }
  // The controls as the continuous build above leaves them: only its rebuild after start-up
  // changes them (its DesignChanged re-applies the window's edits), and they are read again
  // after that one alone.
  BuildDiscreteTransferFunction(startUpRebuild ? CurrentDesignControls() : controls, {.splitBandPassZeros = splitZeros});
  if (!discreteFunction.valid) return false;
  const bool cascadeForm = panel.cascadeForm;
  polyml& D = cascadeForm ? discreteCascade : discreteParallel;
  polyml& other = cascadeForm ? discreteParallel : discreteCascade;
  const polyml& W = cascadeForm ? workingCascade : workingParallel;
  if (inZ)
    SectionValuesFromDiscrete(D, other, filterType == filterTypeCode(FilterType::Custom), samplePeriod);
  else
    SectionValuesFromContinuous(W, discreteCascade, discreteParallel);
  SetSectionGainsFromContinuous(W, D, code, workingFunction.design.referenceFrequency);
  SetFrequencyScale();
  return true;
}

void FinishSwitchedCapSections(SwitchedCapSplit& split) {
  if (split.unsplitCascade) {
    workingCascade = *split.unsplitCascade;
    split.unsplitCascade.reset();
  }
  discreteCascade.valid = 0;
  discreteFunction.valid = 0;
}
