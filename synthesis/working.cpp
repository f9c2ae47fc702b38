#include "synthesis/working.h"

#include <utility>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "synthesis/classforms.h"

namespace {

// The source the rule leaves, kept as the design value of its pair keeps it: a double for the
// generator's, extended for the line's.
void SetSource(WorkingTerminations& t, long double r) {
  t.source = t.line ? r : static_cast<long double>(static_cast<double>(r));
}

// An even-order Chebyshev I or elliptic ladder cannot have equal terminations: the source
// is brought to the ratio 1/h of the load (or below), mirrored first when it was the larger.
void ApplyEvenOrderTermination(WorkingTerminations& t) {
  const long double ripple = AbsL(passBandRipple);
  const long double e2 = Pow10L(ripple / 10.0L) - 1.0L;
  const long double h = (1.0L + 2.0L * e2 + 2.0L * SqrtL(e2 + e2 * e2)) * 1.000001L;
  const long double rl = t.load;
  long double rs = t.source;
  long double r = rs / rl;
  if (r > 1.0L) {
    r = 1.0L / r;
    rs = rl * rl / rs;
    SetSource(t, rs);
  }
  r = MinLL(r, 1.0L / h);
  SetSource(t, r * rl);
}

bool EvenOrderTerminationApplies(const DesignControlState& controls) {
  if (filterOrder % 2 != 0 || filterOrderHi != 0 || diplexer1Class || diplexer2Class) return false;
  if (filterType == filterTypeCode(FilterType::ChebyshevI)) return !evenOrderModification;
  const bool zigZag = passiveMode && controls.zigZag.on();
  return filterType == filterTypeCode(FilterType::Elliptic) && !zigZag && !controls.evenPass.on();
}

// The companion's gain factor that the prototype copy takes.
long double CompanionGain() {
  if (filterOrderHi == 0) {
    const polyl& n = protoCompanion.numerator;
    const polyl& d = protoCompanion.denominator;
    if (n.c[0] != 0.0L) return d.c[0] / n.c[0];
    if (n.c[n.degree] != 0.0L) return d.c[d.degree] / n.c[n.degree];
    return 1.0L;
  }
  if (filterType == filterTypeCode(FilterType::ChebyshevI) && bandPassClass && filterOrder % 2 == 0 && filterOrderHi % 2 == 0)
    return Pow10L(0.05L * passBandRipple);
  return 1.0L;
}

// Exchanges the two orders for the duration of the build when the high side is the
// larger, so that the high-pass form builds it; Restore undoes it on every way out.
struct OrderExchange {
  bool made = false;
  void Make() {
    if (filterOrder >= filterOrderHi) return;
    std::swap(filterOrder, filterOrderHi);
    highPassClass = 1;
    made = true;
  }
  void Restore() {
    if (!made) return;
    std::swap(filterOrder, filterOrderHi);
    highPassClass = 0;
    made = false;
  }
};

void RunClassForm(bool wideBand, const ResultKeeps& keeps) {
  if (highPassClass) HighPassForm();
  if (bandPassClass && !wideBand) {
    BandPassForm();
  } else if (bandStopClass) {
    BandStopForm();
  } else if (!highPassClass) {
    LowPassNormalisation();
    if (wideBand) WideBandApproximation(keeps);
  }
}

// A parallel term a s + b whose b is negligible at its pole is a s; first-order sections
// carry the magnitude of their pole as pole frequency.
void CleanFirstOrderSections() {
  const bool parallel = workingParallel.repeatedPoles == 0;
  if (parallel) {
    for (int k = 1; k <= workingParallel.count; ++k) {
      polysl& n = workingParallel.section[k].numerator;
      if (n.degree == 1 && AbsL(n.c[0]) < 1e-12L * AbsL(n.c[1])) n.c[0] = 0.0L;
    }
  }
  for (polyml* m : {&workingCascade, &workingParallel}) {
    if (m == &workingParallel && !parallel) continue;
    for (int k = 1; k <= m->count; ++k)
      if (m->section[k].denominator.degree == 1) m->poleFrequency[k] = AbsL(m->section[k].denominator.c[0]);
  }
}

// Brings the largest |H| over the pass band (1001 points) to 1; a Chebyshev I with both
// orders even to its ripple troughs. A peak of 0 leaves the function unscaled.
void NormalisePassBandPeak() {
  const long double wl = lowerBandEdge, wu = upperBandEdge;
  long double peak = 0.0L;
  for (int k = 0; k <= 1000; ++k) {
    const long double w = wl + k * (wu - wl) * 0.001L;
    peak = MaxLL(peak, Abs(workingCascade.valueAt(complexl(0.0L, w))));
  }
  if (filterType == filterTypeCode(FilterType::ChebyshevI) && filterOrder % 2 == 0 && filterOrderHi % 2 == 0) peak *= Pow10L(passBandRipple / 20.0L);
  if (peak == 0.0L) return;
  workingFunction.numerator /= peak;
  workingCascade /= peak;
  if (workingParallel.repeatedPoles == 0) workingParallel /= peak;
}

}  // namespace

WorkingTerminations DesignWorkingTerminations() {
  WorkingTerminations t;
  t.line = lineRequest != 0;
  t.source = t.line ? lineSourceResistance : static_cast<long double>(sourceResistance);
  t.load = t.line ? lineLoadResistance : static_cast<long double>(loadResistance);
  return t;
}

void KeepWorkingSource(const WorkingTerminations& t) {
  if (t.line)
    lineSourceResistance = t.source;
  else
    sourceResistance = static_cast<double>(t.source);
}

void BuildWorkingFunction(const DesignControlState& controls, const ResultKeeps& keeps) {
  WorkingTerminations terminations = DesignWorkingTerminations();
  BuildWorkingFunction(controls, terminations, keeps);
  KeepWorkingSource(terminations);
}

void BuildWorkingFunction(const DesignControlState& controls, WorkingTerminations& terminations, const ResultKeeps& keeps) {
  if (firDesign) return;
  OrderExchange exchange;
  exchange.Make();
  // A zero load is refused below; the termination rule needs a load to divide by.
  if (EvenOrderTerminationApplies(controls) && terminations.load != 0.0L) ApplyEvenOrderTermination(terminations);
  if (terminations.load == 0.0L) {
    morvane::ShowNotice("ERROR!", "Load Resistance Is zero", "Load Resistance Must be non-zero");
    workingFunction.valid = 0;
    exchange.Restore();
    return;
  }
  const param saved = workingFunction.design;
  const long double gain = CompanionGain();
  const bool actS = filterType == filterTypeCode(FilterType::Custom) && controls.customDefinitionItem == 1;
  const bool protoShown = controls.sPlaneWindowExists && controls.sPlaneProto.checked;
  const bool planeEdited = sPlaneGraph.polesEdited || sPlaneGraph.zerosEdited;
  if (filterType == filterTypeCode(FilterType::CustomMagnitude)) {
    workingFunction = protoFunction;
  } else if (!actS && (protoShown || !planeEdited)) {
    workingFunction = protoFunction;
    workingFunction.numerator *= gain;
  }
  workingFunction.design = saved;
  if (actS || (!protoShown && planeEdited)) {
    // defined by the custom definition or by the s-plane edits
    exchange.Restore();
    return;
  }
  if (terminationSearchActive) {
    CaptureDesignParam(workingFunction.design);
    workingFunction.design.frequencyScale = protoFunction.design.frequencyScale;
    workingFunction = Normalized(workingFunction.scaledFrequency(1.0L / passBandFrequency));
    exchange.Restore();
    return;
  }

  normalize(workingFunction.denominator);
  {
    polyl& n = workingFunction.numerator;
    const long double c0 = n.c[0], d0 = workingFunction.denominator.c[0];
    if (c0 != 0.0L && d0 != 0.0L && filterType != filterTypeCode(FilterType::CustomMagnitude)) n *= d0 / c0;
  }
  if (filterType == filterTypeCode(FilterType::Custom) && controls.customTypeItem != 0) {
    workingCascade = customCascade;
  } else {
    workingCascade.factor(workingFunction, keeps.rootLists);
    workingCascade.repeatedPoles = 0;
  }
  const bool wideBand = controls.hiLoApprox.on() && activeMode;
  workingFunction.design.frequencyScale = protoFunction.design.frequencyScale;
  workingParallel.repeatedPoles = workingCascade.repeatedPoles;
  if (workingParallel.repeatedPoles == 0) FormWorkingParallel(keeps);

  RunClassForm(wideBand, keeps);
  CleanFirstOrderSections();

  const long double x = 1.0L / passBandFrequency;
  workingFunction.scaleFrequency(x);
  workingCascade.scaleFrequency(x);
  if (workingParallel.repeatedPoles == 0) workingParallel.scaleFrequency(x);

  workingFunction.valid = 1;
  workingCascade.valid = 1;
  if (workingParallel.repeatedPoles == 0) workingParallel.valid = 1;
  workingFunction.design = saved;
  exchange.Restore();
  if (filterOrderHi != 0) NormalisePassBandPeak();
}
