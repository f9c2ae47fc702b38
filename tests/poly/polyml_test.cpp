// Cascade factoring against scipy's zpk2sos, section sweeps against the unfactored
// function, and the set operations on small hand-checked cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "numeric/capacity.h"
#include "tests/poly/builders.h"
#include "poly/evaluate.h"
#include "poly/polyml.h"
#include "tests/poly/reference.h"

namespace {

long double RelDiff(complexl a, complexl b) { return Abs(a - b) / std::max(Abs(b), 1e-300L); }

bool SameSectionPolynomial(const polysl& p, const std::vector<long double>& ref, long double tol) {
  if (p.degree != static_cast<int>(ref.size()) - 1) return false;
  long double scale = 0.0L;
  for (long double r : ref) scale = std::max(scale, std::fabs(r));
  for (int i = 0; i <= p.degree; ++i)
    if (std::fabs(p.c[i] - ref[i]) > tol * scale) return false;
  return true;
}

// The product of the section factors and the constant, multiplied out, over the function:
// sweeps 200 points on the imaginary axis from 0.01 to 100.
long double WorstSweep(const polyml& m, const poly2l& h) {
  long double worst = 0.0L;
  for (int i = 0; i < 200; ++i) {
    const complexl s(0.0L, std::pow(10.0L, -2.0L + 4.0L * i / 199.0L));
    worst = std::max(worst, RelDiff(m.valueAt(s), h.valueAt(s)));
  }
  return worst;
}

// True when every reference polynomial is one of the set's section denominators, each
// section used once.
bool SameDenominators(const polyml& m, const std::vector<std::vector<long double>>& refs, long double tol) {
  if (m.count != static_cast<int>(refs.size())) return false;
  std::vector<bool> used(m.count + 1, false);
  for (const auto& ref : refs) {
    bool found = false;
    for (int k = 1; k <= m.count && !found; ++k)
      if (!used[k] && SameSectionPolynomial(m.section[k].denominator, ref, tol)) used[k] = found = true;
    if (!found) return false;
  }
  return true;
}

TEST(CascadeFactoring, PrototypesAndBandPassImagesMatchScipySections) {
  const auto designs = polyref::ReadDesigns();
  ASSERT_EQ(designs.size(), 200u);
  int againstScipy = 0;
  for (const auto& d : designs) {
    const poly2l h = MakePoly2l(polyref::ToPoly(d.num), polyref::ToPoly(d.den));
    const polyml m(h);
    // zpk2sos works from scipy's poles; the function handed over is rounded to extended
    // precision, which moves the roots of the ill-conditioned band-pass denominators by
    // more than the comparison allows ("shift"): those are held to the sections of the
    // exact roots of the rounded denominator instead
    if (d.shift <= 1e-14L) {
      ++againstScipy;
      EXPECT_TRUE(SameDenominators(m, d.sections, 1e-13L)) << d.label;
    }
    EXPECT_TRUE(SameDenominators(m, d.rootSections, 1e-14L)) << d.label;
    // the sections are monic, so the overall constant times their signs is the gain
    long double gain = m.overallConstant;
    for (int k = 1; k <= m.count; ++k) {
      gain *= m.section[k].numerator.c[m.section[k].numerator.degree];
      EXPECT_EQ(m.section[k].denominator.c[m.section[k].denominator.degree], 1.0L) << d.label;
    }
    EXPECT_NEAR(static_cast<double>(gain / d.gain), 1.0, 1e-13) << d.label;
    EXPECT_EQ(m.section[0].numerator.c[0], m.overallConstant) << d.label;
  }
  EXPECT_EQ(againstScipy, 112);  // the designs of the table whose rounding moves no root
}

TEST(CascadeFactoring, SectionSweepEqualsTheUnfactoredFunction) {
  const auto designs = polyref::ReadDesigns();
  ASSERT_EQ(designs.size(), 200u);
  for (const auto& d : designs) {
    const poly2l h = MakePoly2l(polyref::ToPoly(d.num), polyref::ToPoly(d.den));
    const polyml m(h);
    ASSERT_EQ(d.values.size(), 200u);
    long double worst = 0.0L;
    for (int i = 0; i < 200; ++i) {
      const complexl s(0.0L, std::pow(10.0L, -2.0L + 4.0L * i / 199.0L));
      worst = std::max(worst, RelDiff(m.valueAt(s), d.values[i]));
    }
    EXPECT_LE(worst, 1e-14L) << d.label;
  }
}

TEST(CascadeFactoring, ButterworthOrderFourHasThePublishedPoleQs) {
  // (s^2 + 0.765367 s + 1)(s^2 + 1.847759 s + 1) from its coefficients
  const polyl den = P({1, 2.6131259297527530557L, 3.4142135623730950488L, 2.6131259297527530557L, 1});
  const polyml m(poly2l(polylOne, den));
  ASSERT_EQ(m.count, 2);
  std::vector<double> q = {static_cast<double>(m.poleQ[1]), static_cast<double>(m.poleQ[2])};
  std::sort(q.begin(), q.end());
  EXPECT_NEAR(q[0], 0.541196100146, 1e-12);
  EXPECT_NEAR(q[1], 1.306562964876, 1e-12);
  EXPECT_NEAR(static_cast<double>(m.poleFrequency[1]), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(m.poleFrequency[2]), 1.0, 1e-15);
  EXPECT_EQ(m.repeatedPoles, 0);
  EXPECT_EQ(m.valid, 1);
}

struct ClosedCase {
  const char* what;
  poly2l h;
  polysl num, den;
  long double constant, q, w;
  unsigned char repeated;
};

TEST(CascadeFactoring, ClosedFormsPutTheSignInTheSectionAndTheMagnitudeInTheConstant) {
  const ClosedCase cases[] = {
      {"1/(s + 1)", poly2l(polylOne, P({1, 1})), S({1}), S({1, 1}), 1, 0, 1, 0},
      {"-3/(s + 2)", poly2l(polyl(-3.0L), P({1, 2})), S({-1}), S({1, 2}), 3, 0, 2, 0},
      {"2/(s^2 + s + 1)", poly2l(polyl(2.0L), P({1, 1, 1})), S({1}), S({1, 1, 1}), 2, 1, 1, 0},
      {"1/(s^2 + 2s + 1)", poly2l(polylOne, P({1, 2, 1})), S({1}), S({1, 2, 1}), 1, 0.5L, 1, 1},
      {"(2s - 4)/(-s^2 - 4)", poly2l(P({2, -4}), P({-1, 0, -4})), S({-1, 2}), S({1, 0, 4}), 2, 0, 2, 0},
      {"4 s^2 over 2", poly2l(P({4, 0, 0}), polyl(2.0L)), S({1, 0, 0}), S({1}), 2, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const polyml m(c.h);
    ASSERT_EQ(m.count, 1) << c.what;
    EXPECT_TRUE(m.section[1].numerator == c.num) << c.what;
    EXPECT_TRUE(m.section[1].denominator == c.den) << c.what;
    EXPECT_NEAR(static_cast<double>(m.overallConstant), static_cast<double>(c.constant), 1e-18) << c.what;
    EXPECT_EQ(m.section[0].numerator.c[0], m.overallConstant) << c.what;
    EXPECT_NEAR(static_cast<double>(m.poleQ[1]), static_cast<double>(c.q), 1e-18) << c.what;
    EXPECT_NEAR(static_cast<double>(m.poleFrequency[1]), static_cast<double>(c.w), 1e-18) << c.what;
    EXPECT_EQ(m.repeatedPoles, c.repeated) << c.what;
    EXPECT_EQ(m.valid, 0) << c.what;  // only the factoring by roots marks its result
    EXPECT_LE(WorstSweep(m, c.h), 1e-18L) << c.what;
  }
}

TEST(CascadeFactoring, NumeratorsAboveTheSectionCapacityKeepEveryTerm) {
  // numerators of degree 6 and 7 over denominators the closed forms would take: the
  // values at s = 2 are 3^7, 3^7 / 8 and 3^6 / 5
  const polyl cube7 = P({1, 1}) ^ 7;
  const struct {
    const char* what;
    poly2l h;
    long double atTwo;
  } cases[] = {
      {"(s + 1)^7", poly2l(cube7), 2187.0L},
      {"(s + 1)^7/(s^2 + s + 2)", poly2l(cube7, P({1, 1, 2})), 273.375L},
      {"(s + 1)^6/(s + 3)", poly2l(P({1, 1}) ^ 6, P({1, 3})), 145.8L},
  };
  for (const auto& c : cases) {
    const polyml m(c.h);
    EXPECT_LE(std::fabs(m.valueAt(2.0L) / c.atTwo - 1.0L), 1e-17L) << c.what;
    EXPECT_LE(WorstSweep(m, c.h), 1e-17L) << c.what;
  }
}

TEST(CascadeFactoring, ByRootsPairsZerosWithTheirPoles) {
  // two real poles: two first-order sections
  const polyml real(poly2l(polylOne, P({1, 3, 2})));
  ASSERT_EQ(real.count, 2);
  EXPECT_EQ(real.valid, 1);
  EXPECT_EQ(real.repeatedPoles, 0);
  std::vector<double> w = {static_cast<double>(real.poleFrequency[1]), static_cast<double>(real.poleFrequency[2])};
  std::sort(w.begin(), w.end());
  EXPECT_NEAR(w[0], 1.0, 1e-18);
  EXPECT_NEAR(w[1], 2.0, 1e-18);
  EXPECT_EQ(real.poleQ[1], 0.0L);
  EXPECT_NEAR(static_cast<double>(real.overallConstant), 1.0, 1e-18);

  // an all-pass pair: each zero in the section of its mirror pole
  const poly2l allPass(P({1, -3, 2}), P({1, 3, 2}));
  const polyml ap(allPass);
  ASSERT_EQ(ap.count, 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_NEAR(static_cast<double>(ap.section[k].numerator.c[0] + ap.section[k].denominator.c[0]), 0.0, 1e-17);
    EXPECT_EQ(ap.section[k].numerator.degree, 1);
  }
  EXPECT_LE(WorstSweep(ap, allPass), 1e-17L);

  // a zero and a pole at the origin disappear together
  const poly2l origin(P({1, 3, 0}), P({1, 3, 2, 0}));
  const polyml o(origin);
  EXPECT_EQ(o.count, 2);
  EXPECT_LE(WorstSweep(o, origin), 1e-17L);
  EXPECT_NEAR(static_cast<double>(o.overallConstant), 1.0, 1e-17);

  // a double real pole in a third-order function is marked
  const polyml twice(poly2l(polylOne, P({1, 4, 5, 2})));
  EXPECT_EQ(twice.repeatedPoles, 1);
  // ... also where the companion matrix starts it as a pair just off the axis
  const polyml twiceFromAPair(poly2l(polylOne, P({1, 3, 2.25L, 0.5L})));
  EXPECT_EQ(twiceFromAPair.repeatedPoles, 1);

  // a fourth-order band-pass section splits into two
  polys2l bp(S({1, 0, 0}), polysl());
  bp.denominator = polysl(P({1, 0.3L, 2.09L, 0.3L, 1}));
  const polyml split(bp);
  EXPECT_EQ(split.count, 2);
  EXPECT_LE(WorstSweep(split, poly2l(bp)), 1e-17L);
}

TEST(CascadeFactoring, ConstantIsMatchedWhereTheFunctionDoesNotVanish) {
  // a zero exactly at the usual test point 1.5, by roots and in closed form
  const poly2l byRoots(P({1, -1.5L}), P({1, 3, 2}));
  const polyml a(byRoots);
  EXPECT_NE(a.overallConstant, 0.0L);
  EXPECT_LE(WorstSweep(a, byRoots), 1e-17L);

  const poly2l closed(P({-2, 3}), P({1, 1}));  // -2 (s - 1.5)/(s + 1)
  const polyml b(closed);
  EXPECT_NEAR(static_cast<double>(b.overallConstant), 2.0, 1e-18);
  EXPECT_LE(WorstSweep(b, closed), 1e-18L);

  // a double zero at 1.5 and a pole pair
  const poly2l twice(P({1, -3, 2.25L}), P({1, 0.5L, 1, 0.2L}));
  const polyml c(twice);
  EXPECT_LE(WorstSweep(c, twice), 1e-16L);
}

TEST(CascadeFactoring, FunctionsOfZFactorIntoTheSameProduct) {
  // the placement of zeros by mirror poles is skipped for a function of z; the cascade
  // still multiplies out to the function
  poly2l h(P({1, -0.5L, 0.06L}), P({1, 0.5L, 0.06L, 0.001L}));
  h.design.discrete = true;
  const polyml z(h);
  EXPECT_EQ(z.count, 3);
  EXPECT_LE(WorstSweep(z, h), 1e-17L);
}

TEST(CascadeFactoring, FollowingAReferenceSetKeepsItsSectionOrder) {
  const poly2l h(polylOne, P({1, 2.6131259297527530557L, 3.4142135623730950488L, 2.6131259297527530557L, 1}));
  polyml reference(h);
  // swap the reference's sections so that the order differs from a fresh factoring
  std::swap(reference.section[1], reference.section[2]);
  std::swap(reference.poleQ[1], reference.poleQ[2]);
  const poly2l h2 = 3.0L * h;
  const polyml m = FactorLikeCascade(h2, reference);
  ASSERT_EQ(m.count, 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_TRUE(m.section[k].denominator == reference.section[k].denominator) << k;
    EXPECT_NEAR(static_cast<double>(m.poleQ[k]), static_cast<double>(reference.poleQ[k]), 1e-15) << k;
  }
  EXPECT_LE(WorstSweep(m, h2), 1e-17L);
}

// A set factored in place is the set polyml(h) makes, whatever it held before (a longer
// cascade, or the very function it is given, which the clearing would otherwise wipe).
TEST(CascadeFactoring, FactoringInPlaceMakesTheSameSetAsAFreshOne) {
  const poly2l eighth(polylOne, P({1, 5.1258308955L, 13.1370849898L, 21.8461510729L, 25.6883740923L,
                                   21.8461510729L, 13.1370849898L, 5.1258308955L, 1}));
  const poly2l fourth(P({2, 0, 1}), P({1, 2.6131259297527530557L, 3.4142135623730950488L, 2.6131259297527530557L, 1}));
  const poly2l quadratic(polylOne, P({1, 0.5L, 2}));  // closed form, one section
  const auto same = [](const polyml& a, const polyml& b) {
    if (a.count != b.count || a.repeatedPoles != b.repeatedPoles || a.overallConstant != b.overallConstant ||
        !(a.factored.numerator == b.factored.numerator) || !(a.factored.denominator == b.factored.denominator))
      return false;
    for (int k = 0; k <= polyml::capacity; ++k)
      if (!(a.section[k].numerator == b.section[k].numerator) || !(a.section[k].denominator == b.section[k].denominator) ||
          a.poleQ[k] != b.poleQ[k] || a.poleFrequency[k] != b.poleFrequency[k])
        return false;
    return true;
  };
  for (const poly2l* h : {&fourth, &quadratic, &eighth}) {
    auto fresh = std::make_unique<polyml>(*h);
    auto inPlace = std::make_unique<polyml>(eighth);
    inPlace->factor(*h);
    EXPECT_TRUE(same(*inPlace, *fresh)) << h->denominator.degree;
    if (h->denominator.degree <= 2) continue;  // a closed form keeps no factored function
    inPlace->factor(inPlace->factored);
    EXPECT_TRUE(same(*inPlace, *fresh)) << h->denominator.degree << ", from its own function";
  }
}

// clear() leaves a set that is already cleared as it is: a set written anywhere, with its
// count still 0 or not, must come back whole, and a fresh set is the constant 1.
TEST(SectionSet, ClearingResetsWhateverEntryWasWritten) {
  struct Case {
    const char* what;
    void (*write)(polyml&);
    bool (*isReset)(const polyml&);
  };
  const Case cases[] = {
      {"last section's denominator", [](polyml& m) { m.section[polyml::capacity].denominator.c[2] = 3.0L; },
       [](const polyml& m) { return m.section[polyml::capacity].denominator.c[2] == 0.0L; }},
      {"section degree", [](polyml& m) { m.section[7].numerator.degree = 2; },
       [](const polyml& m) { return m.section[7].numerator.degree == 0; }},
      {"section trailer", [](polyml& m) { m.section[100].digits = 9; },
       [](const polyml& m) { return m.section[100].digits == 4; }},
      {"section design", [](polyml& m) { m.section[3].design.filterOrder = 12; },
       [](const polyml& m) { return m.section[3].design.filterOrder == 0; }},
      {"section 0", [](polyml& m) { m.section[0].numerator.c[0] = 5.0L; },
       [](const polyml& m) { return m.section[0].numerator.c[0] == 1.0L && m.section[0].denominator.c[0] == 1.0L; }},
      {"last reserved entry", [](polyml& m) { m.reserved[polyml::capacity] = 1.0L; },
       [](const polyml& m) { return m.reserved[polyml::capacity] == 0.0L; }},
      {"pole Q", [](polyml& m) { m.poleQ[1] = 0.7L; }, [](const polyml& m) { return m.poleQ[1] == 0.0L; }},
      {"negative zero", [](polyml& m) { m.secondPoleQ[4] = -0.0L; },
       [](const polyml& m) { return !std::signbit(m.secondPoleQ[4]); }},
      {"factored function", [](polyml& m) { m.factored.denominator.c[polyl::capacity] = 1.0L; },
       [](const polyml& m) { return m.factored.denominator.c[polyl::capacity] == 0.0L; }},
      {"standard function", [](polyml& m) { m.standard.valid = 1; },
       [](const polyml& m) { return m.standard.valid == 0; }},
      {"marks and constant",
       [](polyml& m) {
         m.valid = m.parallel = 1;
         m.overallConstant = 2.0L;
       },
       [](const polyml& m) { return m.valid == 0 && m.parallel == 0 && m.overallConstant == 1.0L; }},
  };
  const auto fresh = std::make_unique<polyml>();
  EXPECT_EQ(fresh->count, 0);
  EXPECT_EQ(fresh->valueAt(complexl(0.3L, 2.0L)), complexl(1.0L, 0.0L));
  EXPECT_EQ(fresh->section[polyml::capacity].digits, 4);
  for (const Case& c : cases)
    for (int count : {0, 3}) {
      auto m = std::make_unique<polyml>();
      c.write(*m);
      m->count = count;
      m->clear();
      EXPECT_TRUE(c.isReset(*m)) << c.what << ", count " << count;
      EXPECT_EQ(m->count, 0) << c.what;
    }
}

TEST(SectionSet, SingleSectionSetKeepsTheWholeFunction) {
  poly2l h(P({1, 2, 3, 4, 5, 6, 7}), P({1, 1, 1, 1, 1, 1, 1, 1}));
  h.valid = 1;
  const polyml m = MakeSingleSectionSet(h);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.valid, 1);
  EXPECT_EQ(m.section[1].numerator.degree, 5);
  EXPECT_TRUE(m.standard == h);
  EXPECT_TRUE(m.factored == h);
  EXPECT_EQ(m.overallConstant, 1.0L);
}

TEST(SectionSet, EvaluationNormalisationAndScaling) {
  polyml m;
  m.count = 1;
  m.section[0] = 2.0L;
  m.overallConstant = 2.0L;
  m.section[1] = polys2l(S({1}), S({1, 1}));
  EXPECT_EQ(m.valueAt(1.0L), 1.0L);
  EXPECT_EQ(m.valueAt(complexl(1.0L, 0.0L)), complexl(1.0L, 0.0L));
  m.parallel = 1;
  EXPECT_EQ(m.valueAt(1.0L), 2.5L);

  // parallel form: a proper part moves into the constant
  polyml par;
  par.parallel = 1;
  par.count = 1;
  par.section[1] = polys2l(S({2, 3}), S({1, 1}));
  par.normalize();
  EXPECT_EQ(par.overallConstant, 3.0L);
  EXPECT_TRUE(par.section[1].numerator == S({1}));
  EXPECT_EQ(par.section[0].numerator.c[0], 3.0L);

  // cascade: leading constants gathered
  polyml cas;
  cas.count = 1;
  cas.section[1] = polys2l(S({-2, 4}), S({4, 8}));
  cas.normalize();
  EXPECT_EQ(cas.overallConstant, -0.5L);
  EXPECT_TRUE(cas.section[1].numerator == S({1, -2}));
  EXPECT_TRUE(cas.section[1].denominator == S({1, 2}));

  // scaling by a scalar: section 0 only in a cascade, every numerator in parallel form
  polyml twice = m;
  twice.parallel = 0;
  twice *= 3.0L;
  EXPECT_EQ(twice.section[0].numerator.c[0], 6.0L);
  EXPECT_EQ(twice.section[1].numerator.c[0], 1.0L);
  EXPECT_EQ(twice.overallConstant, 6.0L);
  polyml p3 = m;
  p3 *= 3.0;
  EXPECT_EQ(p3.section[1].numerator.c[0], 3.0L);
  EXPECT_EQ(p3.overallConstant, 6.0L);
  polyml zero = m;
  zero.valid = 1;
  zero /= 0.0L;
  EXPECT_EQ(zero.valid, 0);
  EXPECT_EQ(zero.overallConstant, 2.0L);

  // frequency scaling of an empty set changes nothing
  polyml empty;
  empty.factored = poly2l(polylOne, P({1, 1}));
  empty.scaleFrequency(2.0L);
  EXPECT_TRUE(empty.factored == poly2l(polylOne, P({1, 1})));
}

TEST(SectionSet, FrequencyScalingIsTheFunctionAtAScaledPointAndKeepsSigns) {
  // sections 1/(s^2 + s + 1), (-s)/(s + 2), (-s - 1)/(s + 3): the sign of -s must survive
  polyml m;
  m.count = 3;
  m.section[0] = 1.5L;
  m.overallConstant = 1.5L;
  m.section[1] = polys2l(S({1}), S({1, 1, 1}));
  m.section[2] = polys2l(S({-1, 0}), S({1, 2}));
  m.section[3] = polys2l(S({-1, -1}), S({1, 3}));
  m.poleFrequency[1] = 1.0L;
  const polyml before = m;
  m.scaleFrequency(4.0L);
  for (int i = 0; i < 50; ++i) {
    const complexl s(0.1L * i - 2.0L, 0.37L * i);
    EXPECT_LE(RelDiff(m.valueAt(s), before.valueAt(s * 4.0L)), 1e-18L) << i;
  }
  EXPECT_EQ(m.section[2].numerator.c[1], -1.0L);
  EXPECT_EQ(m.section[0].numerator.c[0], m.overallConstant);
  EXPECT_EQ(m.poleFrequency[1], 0.25L);
}

// ---- the section kernels against the general path ---------------------------------

// The general path written out: each section's rational value at the complex point,
// multiplied (or added) in section order with the complex type's operators; real points
// by the real evaluation.
complexl GeneralPath(const polyml& m, complexl s) {
  if (s.im == 0.0L) return complexl(m.valueAt(s.re), 0.0L);  // a real point
  complexl v = m.parallel ? complexZero : complexOne;
  for (int k = 0; k <= m.count; ++k) {
    if (m.parallel) {
      v += m.section[k].valueAt(s);
    } else {
      v *= m.section[k].valueAt(s);
    }
  }
  return v;
}

// The 80 bits of the two values agree (the six bytes above them are padding).
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }
bool SameBits(complexl a, complexl b) { return SameBits(a.re, b.re) && SameBits(a.im, b.im); }

polyml SetOf(long double constant, std::initializer_list<polys2l> sections, bool parallel = false) {
  polyml m;
  m.section[0] = constant;
  m.overallConstant = constant;
  for (const polys2l& s : sections) m.section[++m.count] = s;
  m.parallel = parallel ? 1 : 0;
  return m;
}

struct KernelCase {
  const char* what;
  polyml set;
  std::vector<long double> special;  // points of the axis or angles that must fall back
};

std::vector<KernelCase> KernelCases() {
  const polyl butterworth6 = P({1, 3.8637033051562732L, 7.4641016151377546L, 9.1416201726856413L,
                                7.4641016151377546L, 3.8637033051562732L, 1});
  std::vector<KernelCase> cases;
  cases.push_back({"Butterworth low-pass of order 6 (by roots)", polyml(poly2l(polylOne, butterworth6)), {}});
  // zeros on the axis at 2 and 3, poles inside; the value is exactly 0 at the zeros
  cases.push_back({"low-pass with zeros on the axis",
                   SetOf(0.5L, {polys2l(S({1, 0, 4}), S({1, 0.4L, 1})), polys2l(S({1, 0, 9}), S({1, 1.2L, 0.8L})),
                                polys2l(S({1}), S({1, 0.7L}))}),
                   {2, 3, -2}});
  // degree-4 band-pass sections with s^2 numerators, one degree-5 section
  cases.push_back({"band-pass of degree-4 sections",
                   SetOf(0.09L, {polys2l(S({1, 0, 0}), S({1, 0.3L, 2.09L, 0.3L, 1})),
                                 polys2l(S({1, 0, 0}), S({1, 0.1L, 2.3L, 0.12L, 1.1L})),
                                 polys2l(S({1, 0, 0, 0, 0, 0}), S({1, 0.2L, 3.1L, 0.4L, 1.9L, 0.3L}))}),
                   {}});
  // numerators s and -s, -s - 1, a negative constant, a pole at the origin;
  // s^2 + 0.5 s + 1 is exactly imaginary at w = 1, s^3 + s^2 + 4 s + 0.3 exactly real at 2
  cases.push_back({"s and -s numerators",
                   SetOf(-1.5L, {polys2l(S({1, 0}), S({1, 0.5L, 1})), polys2l(S({-1, 0}), S({1, 2})),
                                 polys2l(S({-1, -1}), S({1, 3})), polys2l(S({2, 1}), S({1, 0})),
                                 polys2l(S({1, 0.7L}), S({1, 1, 4, 0.3L}))}),
                   {1, 2}});
  // exactly at poles: 1/(s^2 + 1) at w = 1 and 1/(s^2 + 4) with an even denominator
  cases.push_back({"points exactly at poles",
                   SetOf(2.0L, {polys2l(S({1}), S({1, 0, 1})), polys2l(S({1, 1}), S({1, 0, 4})),
                                polys2l(S({1, 0.25L}), S({1, 0.3L, 0.6L}))}),
                   {1, -1, 2}});
  cases.push_back({"parallel form",
                   SetOf(0.25L, {polys2l(S({1, 0.5L}), S({1, 0.6L, 1.3L})), polys2l(S({-2}), S({1, 1.5L})),
                                 polys2l(S({0.3L, 0, 0.1L}), S({1, 0.2L, 2.0L}))},
                         true),
                   {}});
  return cases;
}

// A logarithmic grid of count points over six decades from 1e-3, each with its negative.
std::vector<long double> AxisGrid(int count) {
  std::vector<long double> grid;
  for (int i = 0; i < count; ++i) {
    const long double w = std::pow(10.0L, -3.0L + 6.0L * i / (count - 1));
    grid.push_back(w);
    grid.push_back(-w);
  }
  return grid;
}

TEST(SectionKernels, AxisAndCircleGiveTheGeneralPathBitForBit) {
  // a logarithmic grid over six decades on both sides of 0, the case's own points,
  // and points only the general path takes (0, tiny, huge, not finite)
  std::vector<long double> grid = AxisGrid(600);
  for (long double w : {0.5L, 1.0L, 2.0L, 0.1L}) grid.push_back(w);
  const std::vector<long double> outside = {0.0L, -0.0L, 1e-950L, 1e950L, INFINITY, NAN};
  for (const KernelCase& c : KernelCases()) {
    std::vector<long double> w = grid;
    w.insert(w.end(), c.special.begin(), c.special.end());
    w.insert(w.end(), outside.begin(), outside.end());
    std::vector<complexl> out(w.size());
    const int general = c.set.valuesOnAxis(w, out);
    for (std::size_t i = 0; i < w.size(); ++i) {
      const complexl s(0.0L, w[i]);
      const complexl expected = GeneralPath(c.set, s);
      EXPECT_TRUE(SameBits(out[i], expected)) << c.what << " at w = " << static_cast<double>(w[i]);
      EXPECT_TRUE(SameBits(c.set.valueAt(s), expected)) << c.what << " at w = " << static_cast<double>(w[i]);
    }
    // the kernel, not the general path, gave the grid
    EXPECT_LE(general, static_cast<int>(c.special.size() + outside.size()) + 2) << c.what;
    EXPECT_GE(general, static_cast<int>(outside.size())) << c.what;

    // the unit circle: angles over the whole turn, and the real points 0 and pi
    std::vector<long double> theta = {0.0L, 3.14159265358979323846L};
    for (int i = 0; i < 1000; ++i) theta.push_back(-3.1L + 6.2L * i / 999.0L);
    std::vector<complexl> zOut(theta.size());
    const int onCircle = c.set.valuesOnCircle(theta, zOut);
    for (std::size_t i = 0; i < theta.size(); ++i) {
      complexl z;
      UnitPoint(theta[i], z.re, z.im);
      EXPECT_TRUE(SameBits(zOut[i], GeneralPath(c.set, z))) << c.what << " at theta = " << static_cast<double>(theta[i]);
    }
    EXPECT_LE(onCircle, 4) << c.what;
  }
}

// A sweep's running product taken one section at a time: after every section each point
// holds the complex type's product with that section's value, bit for bit, from products
// that start at the special operands, at ordinary values, and at sizes where the product
// underflows or overflows on the way.
TEST(SectionKernels, OneSectionIntoARunningProductGivesTheComplexProductBitForBit) {
  const std::vector<long double> w = AxisGrid(300);
  const std::vector<long double> outside = {0.0L, -0.0L, 1e-950L, 1e950L, INFINITY, NAN};
  std::vector<complexl> z = {complexl(-1.0L, 0.0L), complexl(1.0L, 0.0L), complexl(0.5L, 2.0L), complexl(0.0L, 0.0L)};
  for (int i = 0; i < 400; ++i) {
    complexl u;
    UnitPoint(-3.1L + 6.2L * i / 399.0L, u.re, u.im);
    z.push_back(u);
  }
  const complexl starts[] = {complexl(1.0L, 0.0L),      complexl(-1.0L, 0.0L),     complexl(0.0L, 0.0L),
                             complexl(0.0L, 1.0L),      complexl(2.5L, 0.0L),      complexl(0.0L, -3.0L),
                             complexl(0.3L, -0.7L),     complexl(1e-4940L, 2e-4940L), complexl(1e4930L, -1e4930L),
                             complexl(INFINITY, 1.0L), complexl(NAN, 0.0L)};
  for (const KernelCase& c : KernelCases()) {
    std::vector<long double> axis = w;
    axis.insert(axis.end(), c.special.begin(), c.special.end());
    axis.insert(axis.end(), outside.begin(), outside.end());
    for (const complexl& start : starts) {
      std::vector<complexl> onAxis(axis.size(), start), axisWant(axis.size(), start);
      std::vector<complexl> atPoints(z.size(), start), pointsWant(z.size(), start);
      int general = 0;
      for (int k = 0; k <= c.set.count; ++k) {
        general += c.set.multiplySectionOnAxis(k, axis, onAxis);
        c.set.multiplySectionAt(k, z, atPoints);
        const polys2l& s = c.set.section[k];
        for (std::size_t i = 0; i < axis.size(); ++i) {
          axisWant[i] = axisWant[i] * s.valueAt(complexl(0.0L, axis[i]));
          ASSERT_TRUE(SameBits(onAxis[i], axisWant[i]))
              << c.what << ", section " << k << " at w = " << static_cast<double>(axis[i]) << " from "
              << static_cast<double>(start.re) << " + j " << static_cast<double>(start.im);
        }
        for (std::size_t i = 0; i < z.size(); ++i) {
          pointsWant[i] = pointsWant[i] * s.valueAt(z[i]);
          ASSERT_TRUE(SameBits(atPoints[i], pointsWant[i]))
              << c.what << ", section " << k << " at z = " << static_cast<double>(z[i].re) << " + j "
              << static_cast<double>(z[i].im) << " from " << static_cast<double>(start.re) << " + j "
              << static_cast<double>(start.im);
        }
      }
      // from an ordinary start the kernel, not the general path, gave the grid
      if (start == complexl(0.3L, -0.7L)) {
        EXPECT_LE(general, (c.set.count + 1) * static_cast<int>(c.special.size() + outside.size() + 2)) << c.what;
      }
    }
  }
}

// P(s) and P'(s) at a complex point by Horner's rule.
void ValueAndSlope(const polysl& p, complexl s, complexl& v, complexl& dv) {
  v = complexZero;
  dv = complexZero;
  for (int i = p.degree; i >= 0; --i) {
    dv = dv * s + v;
    v = v * s + complexl(p.c[i], 0.0L);
  }
}

// The delay as -Re(H'(s)/H(s)) at s = j w, with complex derivatives: the sections'
// logarithmic derivatives for a cascade, the quotient rule over the sum for a parallel set.
long double LogDerivativeDelay(const polyml& m, long double w) {
  const complexl s(0.0L, w);
  complexl h = m.parallel ? complexZero : complexOne, dh = complexZero, logSlope = complexZero;
  for (int k = 0; k <= m.count; ++k) {
    complexl n, dn, d, dd;
    ValueAndSlope(m.section[k].numerator, s, n, dn);
    ValueAndSlope(m.section[k].denominator, s, d, dd);
    if (m.parallel) {
      h += n / d;
      dh += (dn * d - n * dd) / (d * d);
    } else {
      if (m.section[k].numerator.degree > 0) logSlope += dn / n;
      logSlope -= dd / d;
    }
  }
  return -(m.parallel ? dh / h : logSlope).re;
}

TEST(SectionKernels, DelaysOnTheAxisAgreeWithTheLogarithmicDerivative) {
  // The kernel cases plus a cascade of second-order sections with turning numerators and
  // an odd denominator, where both slopes of a section count.
  std::vector<KernelCase> cases = KernelCases();
  cases.push_back({"second-order numerators and an odd denominator",
                   SetOf(3.0L, {polys2l(S({1, 0.2L, 5}), S({1, 0.9L, 2})), polys2l(S({1, -1}), S({1, 0.1L, 0.3L})),
                                polys2l(S({2, 3}), S({1, 0}))}),
                   {}});
  const std::vector<long double> grid = AxisGrid(300);
  const std::vector<long double> outside = {0.0L, 1e-950L, 1e950L, INFINITY, NAN};
  for (const KernelCase& c : cases) {
    std::vector<long double> w = grid;
    w.insert(w.end(), c.special.begin(), c.special.end());
    w.insert(w.end(), outside.begin(), outside.end());
    std::vector<complexl> out(w.size()), plain(w.size());
    std::vector<long double> delay(w.size());
    EXPECT_EQ(c.set.valuesOnAxis(w, out, delay), c.set.valuesOnAxis(w, plain)) << c.what;
    for (std::size_t i = 0; i < w.size(); ++i) {
      const std::string at = c.what + std::string(" at w = ") + std::to_string(static_cast<double>(w[i]));
      EXPECT_TRUE(SameBits(out[i], plain[i])) << at;
      if (i < grid.size()) {
        const long double truth = LogDerivativeDelay(c.set, w[i]);
        const long double tol = 1e-13L * std::fabs(truth) + 1e-16L;
        EXPECT_NEAR(delay[i], truth, tol) << at;
        EXPECT_NEAR(c.set.groupDelay(w[i]), truth, tol) << at;
      } else {
        // the points the general path gives take the delay point by point
        const long double single = c.set.groupDelay(w[i]);
        EXPECT_TRUE(SameBits(delay[i], single) || (std::isnan(delay[i]) && std::isnan(single))) << at;
      }
    }
  }
  // a delay output shorter than the points is reported and not passed
  const polyml m = SetOf(1.0L, {polys2l(S({1}), S({1, 1}))});
  const std::vector<long double> w3 = {0.5L, 1.0L, 2.0L};
  std::vector<complexl> out3(3);
  std::vector<long double> delay3(3, 7.0L);
  const long before = morvane::capacityOverflowCount();
  {
    morvane::CapacityTrapOff off;
    m.valuesOnAxis(w3, out3, std::span<long double>(delay3.data(), 2));
  }
  EXPECT_EQ(morvane::capacityOverflowCount(), before + 1);
  EXPECT_NEAR(delay3[1], 0.5L, 1e-18L);  // 1/(s + 1): 1/(1 + w^2)
  EXPECT_EQ(delay3[2], 7.0L);
}

TEST(SectionKernels, ShortOutputIsReportedAndNotPassed) {
  const polyml m = SetOf(1.0L, {polys2l(S({1}), S({1, 1}))});
  const std::vector<long double> w = {0.5L, 1.0L, 2.0L};
  std::vector<complexl> out(3, complexl(7.0L, 7.0L));
  const long before = morvane::capacityOverflowCount();
  {
    morvane::CapacityTrapOff off;
    m.valuesOnAxis(w, std::span<complexl>(out.data(), 2));
  }
  EXPECT_EQ(morvane::capacityOverflowCount(), before + 1);
  EXPECT_TRUE(SameBits(out[1], GeneralPath(m, complexl(0.0L, 1.0L))));
  EXPECT_EQ(out[2], complexl(7.0L, 7.0L));
}

}  // namespace
