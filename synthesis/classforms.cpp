/*
 * Reshapes one transfer function, held at once as workingFunction, workingCascade and
 * workingParallel, into its filter class and then fixes its gain. These are shared globals that
 * every step changes in place, so the three representations have to be transformed together. The
 * band forms transform the polynomials, split the sections, make them monic and only then measure
 * the gain, because normalising discards the earlier gain. Each representation is measured and
 * scaled on its own, and a measured gain of 0 leaves that representation unscaled.
 * FormWorkingParallel can withdraw the parallel form, after which steps that test for it again
 * pass it by.
 */
#include "synthesis/classforms.h"

#include <utility>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/resultkeeps.h"
#include "poly/rootl.h"
#include "poly/transform.h"

namespace {

bool ParallelExists() { return workingParallel.repeatedPoles == 0; }

// A coefficient above the degree counts as 0. The array slot is not read there, since lowering a
// degree, as BandTransformation does, leaves the old value in place.
long double Coefficient(const polysl& p, int i) { return i <= p.degree ? p.c[i] : 0.0L; }

// The overall constant and section 0 (the constant section) of a set, together.
void SetConstant(polyml& m, long double g) {
  m.overallConstant = g;
  m.section[0] = g;
}

// Every numerator of sections first..count times x.
void ScaleNumerators(polyml& m, int first, long double x) {
  // With first = 0 the constant section is scaled too, but overallConstant is not. Callers that
  // scale from 0 must bring the two back into agreement themselves.
  for (int k = first; k <= m.count; ++k) m.section[k].numerator *= x;
}

// Pole data after s -> 1/s, from the monic denominator of a high-pass section.
void HighPassPoleData(const polysl& d, long double& w, long double& q) {
  const long double d1 = Coefficient(d, 1), top = d.c[d.degree];
  // A missing linear term would make the Q division impossible, so fixed values are stored.
  // Otherwise s^2 + 0.5 s + 4 gives w = 2 and q = 4, and a first-order section is marked by q =
  // -1.
  if (d1 == 0.0L) {
    w = 1.0L;
    q = 0.0L;
  } else if (d.degree >= 2) {
    w = SqrtL(AbsL(d.c[0] / top));
    q = w / d1;
  } else {
    w = AbsL(d.c[0] / top);
    q = -1.0L;
  }
}

void FillHighPassPoleData(polyml& m) {
  for (int k = 1; k <= m.count; ++k) HighPassPoleData(m.section[k].denominator, m.poleFrequency[k], m.poleQ[k]);
}

// Both polynomials of cascade section k monic, the numerator's sign making the product of
// the constant terms non-negative; parallel section k with a monic denominator.
void NormaliseSection(int k) {
  polys2l& s = workingCascade.section[k];
  normalize(s.numerator);
  normalize(s.denominator);
  if (s.numerator.c[0] * s.denominator.c[0] < 0.0L) s.numerator *= -1.0L;
  if (ParallelExists()) workingParallel.section[k].normalize();
}

// ---- band transformation of the three objects ----

// The numerator times s^k (band pass) or (s^2 + 1)^k (band stop), k half the surplus of
// the denominator's degree.
template <class P>
void Balance(P& numerator, int denominatorDegree, bool pass) {
  // For a numerator of degree 0 over degree 4, k is 2: a band pass gets s^2, a band stop (s^2 +
  // 1)^2. An odd surplus is rounded down.
  const int k = (denominatorDegree - numerator.degree) / 2;
  if (k <= 0) return;
  if (pass) {
    numerator <<= k;
  } else {
    P one;
    one.c[0] = 1.0L;
    numerator *= ((one << 2) + 1.0L) ^ k;
  }
}

template <class P>
P Transformed(const P& p, long double b, bool pass) {
  return pass ? bandPass(p, b) : bandStop(p, b);
}

void BandTransformation(bool pass) {
  // The bandwidth relative to the centre, because the working function has its centre at 1: a
  // width of 200 around 1000 gives b = 0.2.
  const long double b = static_cast<long double>(passBandWidth) / static_cast<long double>(passBandFrequency);
  workingFunction.numerator = Transformed(workingFunction.numerator, b, pass);
  workingFunction.denominator = Transformed(workingFunction.denominator, b, pass);
  Balance(workingFunction.numerator, workingFunction.denominator.degree, pass);
  for (int i = 1; i <= workingCascade.count; ++i) {
    polys2l& s = workingCascade.section[i];
    s.numerator = Transformed(s.numerator, b, pass);
    s.denominator = Transformed(s.denominator, b, pass);
    Balance(s.numerator, s.denominator.degree, pass);
    if (!ParallelExists()) continue;
    polys2l& t = workingParallel.section[i];
    // A leading coefficient below 1e-10 of the constant term is dropped first, since the constant
    // test and Balance both go by the degree. With a constant term of 0 nothing is dropped.
    polysl& n = t.numerator;
    while (n.degree > 0 && AbsL(n.c[n.degree]) < 1e-10L * AbsL(n.c[0])) --n.degree;
    // a constant over a second-order denominator
    const bool constantOverQuadratic = pass && n.degree == 0 && t.denominator.degree == 2;
    n = Transformed(n, b, pass);
    // Under s -> (s^2 + 1)/(b s) a constant over a quadratic carries b^2, one power of b more than
    // a first-degree numerator. The extra factor keeps the weights of the parallel terms in
    // proportion, so one common scaling can follow.
    if (constantOverQuadratic) n *= static_cast<double>(b);
    // Taken from the cascade section already transformed above, which relies on section i of both
    // sets having the same poles at this point.
    t.denominator = s.denominator;
    Balance(n, t.denominator.degree, pass);
  }
}

// ---- splitting of fourth-order sections ----

// A parallel term whose numerator has the degree of its denominator: its constant
// quotient is returned and the term keeps the proper remainder.
long double SplitOffConstant(polys2l& t) {
  // (2s^2 + 3s + 4)/(s^2 + s + 1) returns 2 and leaves s + 2 over the same denominator. The
  // division delivers its quotient as numerator and its remainder as denominator.
  if (t.numerator.degree != t.denominator.degree || t.denominator.degree == 0) return 0.0L;
  const polys2l q = DividePolynomials(t.numerator, t.denominator);
  t.numerator = q.denominator;
  return q.numerator.c[0];
}

// Moves the record at from (with its pole data) to position to.
void MoveTo(polyml& m, int from, int to) {
  m.section[to] = m.section[from];
  m.poleQ[to] = m.poleQ[from];
  m.poleFrequency[to] = m.poleFrequency[from];
}

void SecondOrderPoleDataAt(polyml& m, int k) {
  SecondOrderPoleData(m.section[k].denominator, m.poleFrequency[k], m.poleQ[k]);
}

void SplitFourthOrderSections() {
  polyml& c = workingCascade;
  polyml& p = workingParallel;
  const bool parallel = ParallelExists();
  const int top = static_cast<int>(morvane::clampToCapacity(2L * c.count, polyml::capacity, "band sections"));
  // When the doubled count does not fit, both sets are marked not valid and only the first top/2
  // sections are processed, which keeps the writes below within the arrays.
  if (top < 2L * c.count) {
    c.valid = 0;
    p.valid = 0;
    c.count = top / 2;
  }
  const int m = 2 * c.count;
  int i = 0;
  long double gathered = 0.0L;  // constants of equal-degree parallel terms
  // The sections are expanded in place from the top down. Section j is written no lower than 2j -
  // 1, so no unread section is overwritten; the copy of section j covers j = 1, where source and
  // target meet. Three fourth-order sections go to 6 and 5, 4 and 3, 2 and 1.
  for (int j = c.count; j >= 1; --j) {
    const polys2l section = c.section[j];
    if (section.denominator.degree == 4) {
      rootl z(section.numerator);
      // The first half of the roots forms n1, so conjugates must not be separated. Real, c, c*,
      // real becomes c*, c, real, real; c, real, real, c* becomes real, real, c, c*. Of three
      // roots c, c*, real, the real one moves to the front and is taken alone.
      if ((z.count == 4 && ((z.root[1].im == 0.0L && z.root[4].im == 0.0L) ||
                            (z.root[2].im == 0.0L && z.root[3].im == 0.0L))) ||
          (z.count == 3 && z.root[1].im != 0.0L))
        std::swap(z.root[1], z.root[3]);
      z.count /= 2;
      const polysl n1(PolylOfRoots(z));
      // Dividing by n1 instead of using the remaining roots leaves any constant factor of the
      // numerator in n2, so the product of the two sections keeps the gain.
      const polysl n2 = DividePolynomials(section.numerator, n1).numerator;
      rootl poles(section.denominator);
      poles.count /= 2;
      polysl d1;
      poles.multiplyOut(d1);
      const polysl d2 = DividePolynomials(section.denominator, d1).numerator;
      // The whole record is copied before its polynomials are replaced, so that both halves
      // inherit the other fields of the section.
      c.section[m - i] = section;
      c.section[m - i].numerator = n2;
      c.section[m - i].denominator = d2;
      c.section[m - i - 1] = section;
      c.section[m - i - 1].numerator = n1;
      c.section[m - i - 1].denominator = d1;
      if (parallel) {
        polys2l rest = p.section[j];
        // The constant comes off before the partial fraction is extracted, so the extraction
        // starts from a proper fraction. The poles come from cascade section j and must therefore
        // be poles of parallel section j too.
        gathered += SplitOffConstant(rest);
        const polys2l term = ExtractPartialFraction(rest, poles);
        gathered += SplitOffConstant(rest);
        p.section[m - i] = Normalized(term);
        p.section[m - i - 1] = Normalized(rest);
        SecondOrderPoleDataAt(p, m - i);
        SecondOrderPoleDataAt(p, m - i - 1);
      }
      SecondOrderPoleDataAt(c, m - i);
      SecondOrderPoleDataAt(c, m - i - 1);
      i += 2;
    } else {
      c.section[m - i] = Normalized(section);
      if (parallel) {
        polys2l term = p.section[j];
        gathered += SplitOffConstant(term);
        p.section[m - i] = Normalized(term);
        SecondOrderPoleDataAt(p, m - i);
      }
      SecondOrderPoleDataAt(c, m - i);
      i += 1;
    }
  }
  // Sections that were not split leave free slots at the bottom. With three sections, one of them
  // second-order, slots 2..6 move to 1..5; ascending k reads each record before it can be
  // overwritten.
  if (i < m) {
    for (int k = 1; k <= i; ++k) {
      MoveTo(c, m - i + k, k);
      if (parallel) MoveTo(p, m - i + k, k);
    }
  }
  c.count = i;
  if (parallel) {
    p.count = i;
    if (gathered != 0.0L) SetConstant(p, p.section[0].numerator.c[0] + gathered);
  }
  // Only the cascade is sorted, so afterwards equal indices in the two sets need not mean equal
  // poles.
  c.sortSections(true);
}

void NormaliseBandSections() {
  for (int j = 1; j <= workingCascade.count; ++j) NormaliseSection(j);
  MakeWorkingFunctionMonic();
}

}  // namespace

// ---- shared pieces ----

void SecondOrderPoleData(const polysl& d, long double& w, long double& q) {
  // 2s^2 + 2s + 8 gives w = 2 and Q = 2. The denominator need not be monic here, unlike in
  // HighPassPoleData.
  w = q = 0.0L;
  if (d.degree != 2) return;
  w = SqrtL(AbsL(d.c[0] / d.c[2]));
  if (w != 0.0L && d.c[1] != 0.0L && d.c[2] != 0.0L) q = w * d.c[2] / d.c[1];
}

void MakeWorkingFunctionMonic() {
  const polyl& n = workingFunction.numerator;
  const polyl& d = workingFunction.denominator;
  // The sign is read before normalising divides it away; the magnitude of the gain is lost. -3/(s
  // + 2) becomes -1/(s + 2).
  const long double sign = n.c[n.degree] * d.c[d.degree] < 0.0L ? -1.0L : 1.0L;
  workingFunction = poly2l(sign * Normalized(n), Normalized(d));
}

bool ParallelSplitLost(const polyml& p) {
  for (int k = 1; k <= p.count; ++k) {
    const polysl& n = p.section[k].numerator;
    bool zero = true;
    for (int i = 0; i <= n.degree && zero; ++i) zero = n.c[i] == 0.0L;
    if (zero) return true;
  }
  return false;
}

void FormWorkingParallel(const ResultKeeps& keeps) {
  MakeParallelFormInto(workingCascade, workingFunction, workingParallel, keeps.parallelForms);
  // Setting the byte on both sets makes ParallelExists false, so later steps do not use the
  // unusable split.
  if (ParallelSplitLost(workingParallel)) workingCascade.repeatedPoles = workingParallel.repeatedPoles = 1;
}

// ---- the class forms ----

void HighPassForm() {
  const bool parallel = ParallelExists();
  // Read before s -> 1/s rearranges the coefficients, and applied at the end as a factor -1 to
  // each existing representation.
  const bool negative = workingFunction.numerator.c[workingFunction.numerator.degree] < 0.0L;
  workingFunction = workingFunction.highPass();
  for (int i = 1; i <= workingCascade.count; ++i) {
    workingCascade.section[i] = workingCascade.section[i].highPass();
    if (parallel) workingParallel.section[i] = workingParallel.section[i].highPass();
  }
  workingCascade.sortSections(true);
  if (filterType != filterTypeCode(FilterType::CustomMagnitude)) MakeWorkingFunctionMonic();
  if (parallel) {
    // Must precede the pole data, whose Q formula w/d1 holds only for a monic denominator.
    workingParallel.normalize();
    FillHighPassPoleData(workingParallel);
  }
  workingCascade.normalize();
  FillHighPassPoleData(workingCascade);
  if (filterOrderHi == 0 && filterType != filterTypeCode(FilterType::CustomMagnitude)) {
    SetConstant(workingCascade, 1.0L);
    if (parallel) SetConstant(workingParallel, 1.0L);
  }
  if (negative) {
    workingFunction.numerator *= -1.0L;
    workingCascade *= -1.0L;
    if (parallel) workingParallel *= -1.0L;
  }
  workingCascade.sortSections(true);
  // s -> 1/s turns a frequency into its reciprocal, so a scale of 2 becomes 0.5. This changes the
  // prototype itself: a second run on the same prototype would turn it back.
  protoFunction.design.frequencyScale = 1.0 / protoFunction.design.frequencyScale;
}

void LowPassNormalisation() {
  if (filterType == filterTypeCode(FilterType::CustomMagnitude)) return;
  const bool parallel = ParallelExists();
  for (int i = 1; i <= workingCascade.count; ++i) NormaliseSection(i);
  MakeWorkingFunctionMonic();
  // Set to 1 so that gC measures the sections alone. A single section 1/(s^2 + s + 0.5) gives gC =
  // 2 and a constant of 0.5.
  SetConstant(workingCascade, 1.0L);
  const long double gF = AbsL(workingFunction.valueAt(0.0L));
  const long double gP = parallel ? AbsL(workingParallel.valueAt(0.0L)) : 1.0L;
  const long double gC = AbsL(workingCascade.valueAt(0.0L));
  if (parallel) {
    if (gP != 0.0L) ScaleNumerators(workingParallel, 0, 1.0L / gP);
    // Only a function whose numerator reaches the denominator's degree has a constant part at
    // infinite frequency; otherwise the parallel constant is cleared.
    if (workingFunction.numerator.degree >= workingFunction.denominator.degree)
      workingParallel.overallConstant = workingParallel.section[0].numerator.c[0];
    else
      SetConstant(workingParallel, 0.0L);
  }
  if (gC != 0.0L) SetConstant(workingCascade, 1.0L / gC);
  if (gF != 0.0L) workingFunction.numerator /= gF;
}

void WideBandApproximation(const ResultKeeps& keeps) {
  const long double w0 = passBandFrequency, wl = lowerBandEdge, wu = upperBandEdge;
  poly2l highPart = workingFunction.highPass();
  highPart.scaleFrequency(w0 / wl);
  polyml& hc = wideBandHighPass;
  // The high-pass half is copied before the cascade is scaled to the upper edge below. With w0 =
  // 1000 and edges 500 and 2000 the two scale factors are 2 and 0.5.
  hc = workingCascade;
  hc.highPass();
  hc.scaleFrequency(w0 / wl);
  workingFunction.scaleFrequency(w0 / wu);
  workingCascade.scaleFrequency(w0 / wu);
  workingFunction *= highPart;
  const long wanted = long(workingCascade.count) + hc.count;
  const int room = static_cast<int>(morvane::clampToCapacity(wanted, polyml::capacity, "wide-band sections"));
  // Sections beyond the capacity are not appended, and the cascade is marked not valid because the
  // product is then incomplete.
  if (room < wanted) workingCascade.valid = 0;
  for (int k = 1; workingCascade.count < room && k <= hc.count; ++k) {
    const int to = ++workingCascade.count;
    workingCascade.section[to] = hc.section[k];
    workingCascade.poleQ[to] = hc.poleQ[k];
    workingCascade.poleFrequency[to] = hc.poleFrequency[k];
  }
  SetConstant(workingCascade, hc.overallConstant * workingCascade.overallConstant);
  // The partial fractions of a product are not those of its factors, so the parallel form is split
  // afresh from the combined cascade.
  if (ParallelExists()) FormWorkingParallel(keeps);
}

void BandPassForm() {
  const bool parallel = ParallelExists();
  if (filterOrderHi == 0) BandTransformation(true);
  SplitFourthOrderSections();
  NormaliseBandSections();
  const long double fs = protoFunction.design.frequencyScale;
  // Normalising replaced workingFunction by a fresh one, so its design needs the scale again.
  workingFunction.design.frequencyScale = protoFunction.design.frequencyScale;
  SetConstant(workingCascade, 1.0L);
  const complexl centre(0.0L, fs);
  const long double gF = Abs(workingFunction.valueAt(centre));
  const long double gP = parallel ? Abs(workingParallel.valueAt(centre)) : 1.0L;
  const long double gC = Abs(workingCascade.valueAt(centre));
  const bool evenWithConstant = !allPoleType(filterType) && filterOrder % 2 == 0 && !evenOrderModification;
  if (parallel) {
    if (!evenWithConstant) SetConstant(workingParallel, 0.0L);
    if (filterOrderHi != 0 && highPassClass && workingParallel.overallConstant != 0.0L) {
      ScaleNumerators(workingParallel, 0, gP != 0.0L ? 1.0L / gP : 1.0L);
    } else {
      // The constant stays fixed and the other terms make up the rest of the unit gain. For g0 =
      // 0.1 and gP = 0.5 the factor is 0.9/0.4 = 2.25, and 0.1 + 2.25 * 0.4 = 1.
      const long double g0 = workingParallel.section[0].numerator.c[0];
      // a divisor of 0 leaves the terms unscaled
      if (gP - g0 != 0.0L) ScaleNumerators(workingParallel, 1, (1.0L - g0) / (gP - g0));
    }
    if (evenWithConstant) workingParallel.overallConstant = workingParallel.section[0].numerator.c[0];
  }
  if (gC != 0.0L) SetConstant(workingCascade, 1.0L / gC);
  if (gF != 0.0L) workingFunction.numerator /= gF;
  // Over a monic denominator of equal degree the leading numerator coefficient is the value at
  // infinite frequency, which is the parallel constant. It is read after the gain division above;
  // values below 1e-15, negative ones included, become 0.
  if (parallel && filterOrderHi != 0 && workingFunction.numerator.degree == workingFunction.denominator.degree) {
    const long double lead = workingFunction.numerator.c[workingFunction.numerator.degree];
    SetConstant(workingParallel, lead < 1e-15L ? 0.0L : lead);
  }
}

void BandStopForm() {
  const bool parallel = ParallelExists();
  if (filterOrderHi == 0) BandTransformation(false);
  SplitFourthOrderSections();
  NormaliseBandSections();
  SetConstant(workingCascade, 1.0L);
  // Set before gP is measured, so the constant counts in the gain and is then scaled together with
  // the terms.
  if (parallel) SetConstant(workingParallel, 1.0L);
  const long double gF = AbsL(workingFunction.valueAt(0.0L));
  const long double gP = parallel ? AbsL(workingParallel.valueAt(0.0L)) : 1.0L;
  const long double gC = AbsL(workingCascade.valueAt(0.0L));
  if (parallel) {
    if (gP != 0.0L) ScaleNumerators(workingParallel, 0, 1.0L / gP);
    workingParallel.overallConstant = workingParallel.section[0].numerator.c[0];
  }
  if (gC != 0.0L) SetConstant(workingCascade, 1.0L / gC);
  if (gF != 0.0L) workingFunction.numerator /= gF;
}
