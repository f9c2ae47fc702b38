#include "synthesis/customroads.h"

#include <cstring>
#include <utility>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "prototype/driver.h"
#include "prototype/objects.h"
#include "synthesis/classforms.h"
#include "synthesis/customdefinition.h"

namespace {

struct State {
  std::function<CustomMemoTexts()> reader;
  // What the last box was told for: the design snapshot byte for byte, the memos and the
  // box's lines.
  param toldFor;
  std::string toldText;
  bool told = false;
};

// Process-wide on purpose: the reader is installed once by the main window, and the box is
// told once per design for the whole session, whichever road reads the memos.
State& state() {
  static State s;
  return s;
}

CustomMemoTexts memoTexts() { return state().reader ? state().reader() : CustomMemoTexts{}; }

CustomLayout layoutInForce(const DesignControlState& controls) {
  const int item = controls.customTypeItem;
  if (item == static_cast<int>(CustomLayout::Biquad)) return CustomLayout::Biquad;
  if (item == static_cast<int>(CustomLayout::Root)) return CustomLayout::Root;
  return CustomLayout::Poly;
}

// The memos read and checked for the domain; false after the box, told once for a design
// whose snapshot captures the load given.
bool readFor(CustomDomain domain, CustomFunction& f, const DesignControlState& controls, double snapshotLoad) {
  const CustomMemoTexts texts = memoTexts();
  const CustomReading reading = ReadCustomDefinition(texts.numerator, texts.denominator, layoutInForce(controls));
  if (!reading.read) {
    ReportCustomOnce(snapshotLoad, "ERROR!", reading.refusal);
    return false;
  }
  const CustomRefusal refusal = CustomFunctionRefusal(reading.function, domain);
  if (refusal.refused()) {
    ReportCustomOnce(snapshotLoad, refusal.heading, refusal.line1, refusal.line2);
    return false;
  }
  f = reading.function;
  // A refusal after this success is news, whatever was told before it.
  state().told = false;
  return true;
}

// The function with a monic denominator (numerator divided to match), in the trailer of
// `like` (its name, display fields and snapshot stay).
poly2l monicFunction(const CustomFunction& f, const poly2l& like) {
  poly2l h = like;
  h.numerator = f.numerator;
  h.denominator = f.denominator;
  const long double lead = h.denominator.c[h.denominator.degree];
  h.numerator /= lead;
  h.denominator /= lead;
  return h;
}

// Two poles within 1e-5 of each other in both parts (as the cascade factoring judges).
bool coincident(const rootl& p) {
  for (int i = 1; i <= p.count; ++i)
    for (int j = i + 1; j <= p.count; ++j) {
      const complexl a = p.root[i], b = p.root[j];
      if (AbsL(a.re - b.re) <= 1e-5L * AbsL(a.re + b.re) && AbsL(a.im - b.im) <= 1e-5L * AbsL(a.im + b.im))
        return true;
    }
  return false;
}

// The typed sections as a cascade of h, at s -> x s: monic sections, the overall constant
// matched to h, the pole data of each section.
void fillTypedSections(const CustomFunction& f, const poly2l& h, long double x, polyml& m) {
  m.clear();
  m.count = static_cast<int>(f.sections.size());
  for (int k = 1; k <= m.count; ++k) {
    polys2l& s = m.section[k];
    s.numerator = f.sections[static_cast<std::size_t>(k - 1)].numerator;
    s.denominator = f.sections[static_cast<std::size_t>(k - 1)].denominator;
    scaleFrequency(s.numerator, x);
    scaleFrequency(s.denominator, x);
  }
  m.normalize();
  // The constant that makes the set h itself, sign included: h may be normalised (a
  // prototype) where the typed constant is not.
  const long double x0 = GainMatchPoint(h);
  long double product = 1.0L;
  for (int k = 1; k <= m.count; ++k) product *= m.section[k].valueAt(x0);
  m.overallConstant = h.valueAt(x0) / product;
  m.section[0] = m.overallConstant;
  for (int k = 1; k <= m.count; ++k) {
    const polysl& d = m.section[k].denominator;
    if (d.degree == 2) {
      SecondOrderPoleData(d, m.poleFrequency[k], m.poleQ[k]);
    } else if (d.degree == 1) {
      m.poleQ[k] = 0.0L;
      m.poleFrequency[k] = AbsL(d.c[0]);
    }
  }
  m.repeatedPoles = coincident(CustomPoles(f)) ? 1 : 0;
  m.parallel = 0;
  m.valid = 1;
  m.factored = h;
}

// The sections of the layout as a cascade of h at s -> x s (h already scaled): factored
// ("Poly"), typed ("Biquad") or paired from the roots ("Root").
void cascadeOf(const CustomFunction& f, const poly2l& h, long double x, polyml& m) {
  switch (f.layout) {
    case CustomLayout::Poly:
      m.factor(h);
      return;
    case CustomLayout::Biquad:
      fillTypedSections(f, h, x, m);
      return;
    case CustomLayout::Root: {
      rootl zeros = f.zeros, poles = f.poles;
      for (rootl* r : {&zeros, &poles})
        for (int i = 1; i <= r->count; ++i) r->root[i] = r->root[i] / x;
      m.clear();
      PairIntoClearedSet(zeros, poles, h, m);
      return;
    }
  }
}

// The prototype as every prototype is normalised: monic denominator, unit gain at s = 0
// (or, with a zero at the origin, the numerator's leading coefficient that of the
// denominator), so that the companion gain of the working-function build is 1.
void normalisePrototype(poly2l& h) {
  polyl& n = h.numerator;
  const polyl& d = h.denominator;
  if (n.c[0] != 0.0L && d.c[0] != 0.0L) {
    n *= d.c[0] / n.c[0];
  } else if (n.c[n.degree] != 0.0L) {
    n *= d.c[d.degree] / n.c[n.degree];
  }
}

void setPrototypePair(const poly2l& h, const DesignControlState& controls) {
  protoFunction = h;
  protoFunction.design.frequencyScale = 1.0;
  protoCompanion = Normalized(protoFunction);
  protoZeros = TransmissionZerosOf(protoFunction.numerator);
  SequenceProtoZeros(controls);
  equalizerZeros = rootl{};
  protoFunction.valid = protoCompanion.valid = 1;
}

}  // namespace

void SetCustomMemoReader(std::function<CustomMemoTexts()> reader) { state().reader = std::move(reader); }

void ReportCustomOnce(double snapshotLoad, const std::string& heading, const std::string& line1,
                      const std::string& line2) {
  State& s = state();
  param fresh;
  std::memset(static_cast<void*>(&fresh), 0, sizeof fresh);
  CaptureDesignParam(fresh, snapshotLoad);
  const CustomMemoTexts texts = memoTexts();
  std::string told = heading + '\n' + line1 + '\n' + line2 + '\n' + texts.numerator + '\f' + texts.denominator;
  if (s.told && std::memcmp(&fresh, &s.toldFor, sizeof fresh) == 0 && told == s.toldText) return;
  std::memcpy(static_cast<void*>(&s.toldFor), &fresh, sizeof fresh);
  s.toldText = std::move(told);
  s.told = true;
  if (line2.empty())
    morvane::ShowNotice(heading, line1);
  else
    morvane::ShowNotice(heading, line1, line2);
}

void ResetCustomReports() {
  state().told = false;
  state().toldText.clear();
}

bool DefineCustomPrototype(const DesignControlState& controls) { return DefineCustomPrototype(controls, loadResistance); }

bool DefineCustomPrototype(const DesignControlState& controls, double snapshotLoad) {
  CustomFunction f;
  if (!readFor(CustomDomain::PrototypeS, f, controls, snapshotLoad)) {
    protoFunction.valid = 0;
    return false;
  }
  poly2l h = monicFunction(f, MakeUnityRational());
  normalisePrototype(h);
  if (f.layout != CustomLayout::Poly) {
    h.design.discrete = false;
    cascadeOf(f, h, 1.0L, customCascade);
    customCascade.factored = h;
  }
  setPrototypePair(h, controls);
  return true;
}

void BuildCustomActualS(const DesignControlState& controls) { BuildCustomActualS(controls, loadResistance); }

void BuildCustomActualS(const DesignControlState& controls, double snapshotLoad) {
  workingFunction.valid = 0;
  CustomFunction f;
  if (!readFor(CustomDomain::ActualS, f, controls, snapshotLoad)) return;
  const poly2l h = monicFunction(f, workingFunction);

  // Factored at a unit frequency scale, where the root finder and the partial fractions
  // work best, and scaled back.
  long double scale = 1.0L;
  polyl unit = h.denominator;
  normalizeFrequency(unit, scale);
  poly2l scaled = h.scaledFrequency(scale);
  scaled.design.discrete = false;
  cascadeOf(f, scaled, scale, workingCascade);
  workingParallel.repeatedPoles = workingCascade.repeatedPoles;
  if (!workingParallel.repeatedPoles) {
    MakeParallelFormInto(workingCascade, scaled, workingParallel);
    if (ParallelSplitLost(workingParallel)) workingCascade.repeatedPoles = workingParallel.repeatedPoles = 1;
  }
  workingCascade.scaleFrequency(1.0L / scale);
  if (!workingParallel.repeatedPoles) workingParallel.scaleFrequency(1.0L / scale);
  for (polyml* m : {&workingCascade, &workingParallel}) {
    if (m == &workingParallel && workingParallel.repeatedPoles) continue;
    for (int k = 1; k <= m->count; ++k)
      if (m->section[k].denominator.degree == 1) m->poleFrequency[k] = AbsL(m->section[k].denominator.c[0]);
    m->valid = 1;
  }
  if (f.layout != CustomLayout::Poly) customCascade = workingCascade;
  workingFunction = h;
  workingFunction.valid = 1;

  // The passive network functions start from the prototype side: the function moved to
  // the pass-band frequency, as a prototype sits at 1 rad/s.
  poly2l proto = MakeUnityRational();
  proto.numerator = h.numerator;
  proto.denominator = h.denominator;
  setPrototypePair(Normalized(proto.scaledFrequency(passBandFrequency)), controls);
}

bool BuildCustomActualZ(const DesignControlState& controls) {
  CustomFunction f;
  if (!readFor(CustomDomain::ActualZ, f, controls, loadResistance)) {
    discreteFunction.valid = 0;
    return false;
  }
  poly2l h = monicFunction(f, discreteFunction);
  h.design.discrete = true;
  polyml& cascade = discreteCascade;
  cascadeOf(f, h, 1.0L, cascade);
  discreteParallel.repeatedPoles = cascade.repeatedPoles;
  if (!cascade.repeatedPoles) {
    discreteParallel = ToParallelForm(cascade);
    if (ParallelSplitLost(discreteParallel)) cascade.repeatedPoles = discreteParallel.repeatedPoles = 1;
  }
  if (f.layout != CustomLayout::Poly) customCascade = cascade;
  cascade.parallel = 0;
  discreteParallel.parallel = 1;
  discreteFunction.numerator = h.numerator;
  discreteFunction.denominator = h.denominator;
  return true;
}
