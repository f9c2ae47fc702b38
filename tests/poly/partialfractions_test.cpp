// Partial fractions (extended and complex-coefficient forms), the parallel form, root-list
// operations and common-root cancellation, against sympy references
// (tests/poly/gen_partial_fraction_reference.py) and closed forms.
#include "poly/partialfractions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "poly/polycl.h"
#include "poly/resultkeeps.h"
#include "poly/evaluate.h"
#include "poly/rootops.h"

namespace {

struct Block {
  std::string kind, name;
  std::vector<long double> num, den;
  std::vector<complexl> roots;
  int degreeN = 0, degreeD = 0;
  // Test point, then one or two reference values.
  std::vector<std::vector<complexl>> at;
  long double constant = 0.0L;
  struct Term {
    std::vector<long double> den;  // monic, ascending
    std::vector<std::vector<complexl>> at;
  };
  std::vector<Term> terms;
};

std::vector<long double> numbers(std::istringstream& is) {
  std::vector<long double> v;
  std::string w;
  while (is >> w) v.push_back(std::strtold(w.c_str(), nullptr));
  return v;
}

std::vector<Block> loadBlocks() {
  std::vector<Block> blocks;
  std::ifstream in(MORVANE_TEST_DATA "/partial_fractions.txt");
  std::string line;
  Block b;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string key;
    is >> key;
    if (key == "split" || key == "cancel" || key == "parallel") {
      b = Block();
      b.kind = key;
      is >> b.name;
    } else if (key == "num") {
      b.num = numbers(is);
    } else if (key == "den") {
      b.den = numbers(is);
    } else if (key == "roots") {
      const auto v = numbers(is);
      for (size_t i = 0; i + 1 < v.size(); i += 2) b.roots.emplace_back(v[i], v[i + 1]);
    } else if (key == "degrees") {
      is >> b.degreeN >> b.degreeD;
    } else if (key == "constant") {
      is >> b.constant;
    } else if (key == "term") {
      b.terms.push_back({numbers(is), {}});
    } else if (key == "at") {
      const auto v = numbers(is);
      std::vector<complexl> row;
      for (size_t i = 0; i + 1 < v.size(); i += 2) row.emplace_back(v[i], v[i + 1]);
      if (b.kind == "parallel") {
        b.terms.back().at.push_back(row);
      } else {
        b.at.push_back(row);
      }
    } else if (key == "end") {
      blocks.push_back(b);
    }
  }
  return blocks;
}

polyl ascending(const std::vector<long double>& c) {
  polyl p;
  p.degree = static_cast<int>(c.size()) - 1;
  for (int i = 0; i <= p.degree; ++i) p.c[i] = c[i];
  return p;
}

rootl listOf(const std::vector<complexl>& roots) {
  rootl r(0);
  r.count = static_cast<int>(roots.size());
  for (int i = 1; i <= r.count; ++i) r.root[i] = roots[i - 1];
  return r;
}

void expectClose(complexl got, complexl want, const std::string& what) {
  EXPECT_LE(static_cast<double>(Abs(got - want)), 1e-15 * (1.0 + static_cast<double>(Abs(want)))) << what;
}

complexl valueOf(const poly2cl& h, complexl s) {
  return h.numerator.valueAt(s) / h.denominator.valueAt(s);
}

// The reference table holds 9 splits (8 small enough for a section), 5 cancellations
// and 2 parallel forms, with three test points each (per term for the parallel forms);
// every loop below checks that it read all of its cases and points.
TEST(PartialFractionReference, ExtendedSplitAgreesWithResidues) {
  int cases = 0, points = 0;
  for (const auto& b : loadBlocks()) {
    if (b.kind != "split") continue;
    ++cases;
    poly2l h(ascending(b.num), ascending(b.den));
    const poly2l t = ExtractPartialFraction(h, listOf(b.roots));
    EXPECT_EQ(t.denominator.degree, static_cast<int>(b.roots.size())) << b.name;
    ASSERT_EQ(b.at.size(), 3u) << b.name;  // the generator's three test points
    for (const auto& row : b.at) {
      ++points;
      expectClose(t.valueAt(row[0]), row[1], b.name + " fraction");
      expectClose(h.valueAt(row[0]), row[2], b.name + " rest");
    }
  }
  EXPECT_EQ(cases, 9);
  EXPECT_EQ(points, 27);
}

TEST(PartialFractionReference, ComplexCoefficientSplitAgreesWithResidues) {
  int cases = 0, points = 0;
  for (const auto& b : loadBlocks()) {
    if (b.kind != "split") continue;
    ++cases;
    poly2cl h(poly2l(ascending(b.num), ascending(b.den)));
    const poly2cl t = h.extractPartialFraction(listOf(b.roots));
    EXPECT_EQ(t.denominator.degree, static_cast<int>(b.roots.size())) << b.name;
    for (const auto& row : b.at) {
      ++points;
      expectClose(valueOf(t, row[0]), row[1], b.name + " fraction");
      expectClose(valueOf(h, row[0]), row[2], b.name + " rest");
    }
  }
  EXPECT_EQ(cases, 9);
  EXPECT_EQ(points, 27);
}

TEST(PartialFractionReference, SectionSplitAgreesWithResidues) {
  int cases = 0, points = 0;
  for (const auto& b : loadBlocks()) {
    if (b.kind != "split" || b.den.size() > 6 || b.num.size() > 6) continue;
    ++cases;
    polys2l s(ToPolysl(ascending(b.num)), ToPolysl(ascending(b.den)));
    const polys2l t = ExtractPartialFraction(s, listOf(b.roots));
    for (const auto& row : b.at) {
      ++points;
      expectClose(t.valueAt(row[0]), row[1], b.name + " section fraction");
      expectClose(s.valueAt(row[0]), row[2], b.name + " section rest");
    }
  }
  EXPECT_EQ(cases, 8);
  EXPECT_EQ(points, 24);
}

TEST(PartialFraction, ClosedFormsOfTheSimplestSplits) {
  // 1/((s + 1)(s + 2)) over -1: 1/(s + 1), and -1/(s + 2) remains.
  poly2l h(polyl(1.0L), polyl(1.0L, 3.0L, 2.0L));
  const poly2l t = ExtractPartialFraction(h, listOf({complexl(-1, 0)}));
  EXPECT_NEAR(static_cast<double>(t.numerator.c[0]), 1.0, 1e-18);
  EXPECT_EQ(t.numerator.degree, 0);
  EXPECT_EQ(t.denominator.c[0], 1.0L);
  EXPECT_EQ(t.valid, 0);
  EXPECT_NEAR(static_cast<double>(h.numerator.c[0] / h.denominator.c[1]), -1.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(h.denominator.c[0] / h.denominator.c[1]), 2.0, 1e-18);
  // (s + 3)/(s + 1) over all its poles: the fraction 2/(s + 1) keeps the function's
  // trailer, and the function becomes its polynomial part 1/1.
  poly2l all(polyl(1.0L, 3.0L), polyl(1.0L, 1.0L));
  all.valid = 1;
  all.digits = 6;
  const poly2l f = ExtractPartialFraction(all, listOf({complexl(-1, 0)}));
  EXPECT_EQ(f.valid, 1);
  EXPECT_EQ(f.digits, 6);
  EXPECT_EQ(f.numerator.c[0], 2.0L);
  EXPECT_EQ(all.numerator.degree, 0);
  EXPECT_EQ(all.numerator.c[0], 1.0L);
  EXPECT_EQ(all.denominator.degree, 0);
  EXPECT_EQ(all.denominator.c[0], 1.0L);
  // 1/(s + 1) over its pole: all of it goes, 0/1 is left.
  poly2l proper(polyl(1.0L), polyl(1.0L, 1.0L));
  ExtractPartialFraction(proper, listOf({complexl(-1, 0)}));
  EXPECT_EQ(proper.numerator.c[0], 0.0L);
  EXPECT_EQ(proper.denominator.degree, 0);
}

TEST(PartialFraction, RepeatedPoleSplitAcrossTheFactorsIsLost) {
  // 1/(s + 1)^2 over one -1: the system is singular, both numerators come back as 0.
  poly2l h(polyl(1.0L), polyl(1.0L, 2.0L, 1.0L));
  const poly2l t = ExtractPartialFraction(h, listOf({complexl(-1, 0)}));
  EXPECT_EQ(t.valueAt(complexl(0.5L, 0.0L)), complexl(0.0L, 0.0L));
  EXPECT_EQ(h.valueAt(complexl(0.5L, 0.0L)), complexl(0.0L, 0.0L));
}

TEST(ParallelForm, SectionsFollowTheCascadeAndSumToTheFunction) {
  const poly2l h(polyl(1.0L), polyl(1.0L, 3.0L, 2.0L));
  auto cascade = std::make_unique<polyml>(h);
  auto parallel = std::make_unique<polyml>(ToParallelForm(*cascade));
  EXPECT_EQ(parallel->parallel, 1);
  EXPECT_EQ(parallel->valid, 1);
  EXPECT_EQ(parallel->count, cascade->count);
  EXPECT_NEAR(static_cast<double>(parallel->overallConstant), 0.0, 1e-18);
  for (int k = 1; k <= cascade->count; ++k) {
    // Section k holds the poles of cascade section k: same denominator.
    const polysl& dc = cascade->section[k].denominator;
    const polysl& dp = parallel->section[k].denominator;
    ASSERT_EQ(dp.degree, dc.degree);
    for (int i = 0; i <= dc.degree; ++i)
      EXPECT_NEAR(static_cast<double>(dp.c[i] / dp.c[dp.degree]), static_cast<double>(dc.c[i] / dc.c[dc.degree]), 1e-15);
    EXPECT_EQ(parallel->poleFrequency[k], cascade->poleFrequency[k]);
  }
  // The sum of the sections is the function again.
  const complexl points[] = {complexl(0.3L, 0.7L), complexl(2.0L, 0.0L), complexl(-0.4L, 5.0L)};
  for (const auto& p : points) expectClose(parallel->valueAt(p), h.valueAt(p), "parallel sum");

  // Equal degrees: the constant is the ratio of the leading coefficients.
  const poly2l e(polyl(6.0L, 0.0L, 5.0L), polyl(2.0L, 6.0L, 4.0L));  // (6 s^2 + 5)/(2 (s+1)(s+2))
  auto ce = std::make_unique<polyml>(e);
  auto pe = std::make_unique<polyml>(MakeParallelForm(*ce, e));
  EXPECT_NEAR(static_cast<double>(pe->overallConstant), 3.0, 1e-15);
  for (const auto& p : points) expectClose(pe->valueAt(p), e.valueAt(p), "parallel with constant");
}

// A caller's keep hands out again the parallel forms split last: one cascade under two
// numerators, and the first once more, each sums to its own function.
TEST(ParallelForm, OneCascadeUnderOtherNumeratorsSplitsEachItsOwnWay) {
  const polyl d = polyl(1.0L, 0.4L, 1.0L) * polyl(1.0L, 1.1L, 2.5L);
  const poly2l first(polyl(1.0L), d), second(polyl(1.0L, 0.0L, 0.5L), d);
  auto cascade = std::make_unique<polyml>(first);
  const complexl points[] = {complexl(0.3L, 0.7L), complexl(2.0L, 0.0L), complexl(-0.4L, 5.0L)};
  ParallelFormKeep keep;
  for (const poly2l* h : {&first, &second, &first}) {
    auto parallel = std::make_unique<polyml>(MakeParallelForm(*cascade, *h, &keep));
    for (const auto& p : points) expectClose(parallel->valueAt(p), h->valueAt(p), "parallel sum");
  }
}

// A keep holding wrong terms for a function shows who reads it: only the split handed that
// keep, for that function (not for a numerator one bit away) and with result keeping on.
TEST(ParallelForm, KeptTermsAreReadOnlyThroughTheirOwnKeepAndForTheirOwnFunction) {
  const polyl d = polyl(1.0L, 0.4L, 1.0L) * polyl(1.0L, 1.1L, 2.5L);
  const poly2l h(polyl(1.0L, 0.0L, 0.5L), d);
  poly2l nextBit = h;
  nextBit.numerator.c[0] = std::nextafter(h.numerator.c[0], 2 * h.numerator.c[0]);
  auto cascade = std::make_unique<polyml>(h);
  ASSERT_EQ(cascade->count, 2);
  ParallelTerms planted;
  planted.term.assign(2, polys2l(poly2l(polyl(9.0L), polyl(1.0L, 1.0L))));
  planted.constant = 4.0L;
  ParallelFormKeep held, other;
  held.keep(ParallelFormKeep::KeyOf(*cascade, h), planted);
  other.keep(ParallelFormKeep::KeyOf(*cascade, nextBit), planted);
  const complexl at(0.3L, 0.7L);
  const auto sumAt = [&](const poly2l& f, ParallelFormKeep* keep) {
    return std::make_unique<polyml>(MakeParallelForm(*cascade, f, keep))->valueAt(at);
  };
  expectClose(sumAt(h, &held), 4.0L + 2.0L * (9.0L / (at + 1.0L)), "the planted terms");
  expectClose(sumAt(h, &other), h.valueAt(at), "another keep");
  expectClose(sumAt(h, nullptr), h.valueAt(at), "no keep");
  expectClose(sumAt(nextBit, &held), nextBit.valueAt(at), "a numerator one bit away");
  SetResultKeeping(false);
  const complexl keepingOff = sumAt(h, &held);
  SetResultKeeping(true);
  expectClose(keepingOff, h.valueAt(at), "keeping off");
}

// Roots of a monic term denominator of degree 1 or 2.
std::vector<complexl> termRoots(const std::vector<long double>& d) {
  if (d.size() == 2) return {complexl(-d[0], 0.0L)};
  const complexl disc = Sqrt(complexl(d[1] * d[1] - 4.0L * d[0], 0.0L));
  return {(complexl(-d[1], 0.0L) + disc) / 2.0L, (complexl(-d[1], 0.0L) - disc) / 2.0L};
}

// Each parallel section is the sum of the sympy.apart terms of the poles of its cascade
// section (one term per real factor of the denominator).
TEST(ParallelFormReference, SectionsAreTheApartTerms) {
  int cases = 0, points = 0;
  for (const auto& b : loadBlocks()) {
    if (b.kind != "parallel") continue;
    ++cases;
    ASSERT_FALSE(b.terms.empty()) << b.name;
    for (const auto& term : b.terms) {
      ASSERT_EQ(term.at.size(), b.terms.front().at.size()) << b.name;
      points += static_cast<int>(term.at.size());
    }
    const poly2l h(ascending(b.num), ascending(b.den));
    auto cascade = std::make_unique<polyml>(h);
    auto parallel = std::make_unique<polyml>(ToParallelForm(*cascade));
    EXPECT_NEAR(static_cast<double>(parallel->overallConstant), static_cast<double>(b.constant), 1e-15) << b.name;
    std::vector<int> owner(b.terms.size(), 0);
    for (int k = 1; k <= parallel->count; ++k) {
      const polys2l& sec = parallel->section[k];
      std::vector<complexl> expected(b.terms.front().at.size(), complexZero);
      for (size_t t = 0; t < b.terms.size(); ++t) {
        bool inSection = true;
        for (const auto& r : termRoots(b.terms[t].den))
          inSection = inSection && Abs(valueAt(sec.denominator, r)) < 1e-9L * (1.0L + Abs(r));
        if (!inSection) continue;
        EXPECT_EQ(owner[t], 0) << b.name << ": a term in two sections";
        owner[t] = k;
        for (size_t i = 0; i < expected.size(); ++i) expected[i] += b.terms[t].at[i][1];
      }
      for (size_t i = 0; i < expected.size(); ++i)
        expectClose(sec.valueAt(b.terms.front().at[i][0]), expected[i], b.name + " section");
    }
    for (size_t t = 0; t < owner.size(); ++t) EXPECT_NE(owner[t], 0) << b.name << ": term " << t << " in no section";
  }
  EXPECT_EQ(cases, 2);
  EXPECT_EQ(points, 21);
}

// Order-20 cascades against the partial fractions of the same exact cascades in mpmath
// (gen_parallel_high_order_reference.py): a Chebyshev I high pass in rad/s, whose terms sum
// to 4e-26 a decade below its band, and a Bessel low pass in z with its poles clustered
// near z = 1, whose terms are 1e4 times its value. Split off one after another, the terms
// kept their coefficients to 1e-7 only (and a switched Chebyshev II band stop of order 12
// came out 660 times its function).
struct HighOrderCase {
  std::string name;
  std::unique_ptr<polyml> cascade = std::make_unique<polyml>();
  std::vector<std::pair<long double, long double>> terms;  // c0, c1 over the monic denominator
  std::vector<std::pair<complexl, complexl>> points;       // s or z, and the cascade's value
};

std::vector<HighOrderCase> loadHighOrderCases() {
  std::vector<HighOrderCase> cases;
  std::ifstream in(MORVANE_TEST_DATA "/parallel_high_order.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string key;
    is >> key;
    if (key == "case") {
      cases.emplace_back();
      int count = 0;
      std::string constant;
      is >> cases.back().name >> count >> constant;
      cases.back().cascade->overallConstant = std::strtold(constant.c_str(), nullptr);
      cases.back().cascade->section[0] = cases.back().cascade->overallConstant;
    } else if (key == "section") {
      polyml& c = *cases.back().cascade;
      const std::string rest = line.substr(line.find(' ') + 1);
      const size_t bar = rest.find('|');
      std::istringstream n(rest.substr(0, bar)), d(rest.substr(bar + 1));
      ++c.count;
      c.section[c.count].numerator = polysl(ascending(numbers(n)));
      c.section[c.count].denominator = polysl(ascending(numbers(d)));
      c.poleFrequency[c.count] = sqrtl(c.section[c.count].denominator.c[0]);
    } else if (key == "term") {
      const auto v = numbers(is);
      cases.back().terms.emplace_back(v[0], v[1]);
    } else if (key == "point") {
      const auto v = numbers(is);
      cases.back().points.emplace_back(complexl(v[0], v[1]), complexl(v[2], v[3]));
    }
  }
  return cases;
}

TEST(ParallelFormReference, OrderTwentyTermsAreTheResiduesOfTheirCascade) {
  const auto cases = loadHighOrderCases();
  ASSERT_EQ(cases.size(), 2u);
  for (const HighOrderCase& t : cases) {
    SCOPED_TRACE(t.name);
    const polyml& c = *t.cascade;
    ASSERT_EQ(c.count, 10);
    ASSERT_EQ(t.terms.size(), 10u);
    ASSERT_EQ(t.points.size(), 6u);
    auto parallel = std::make_unique<polyml>(ToParallelForm(c));
    ASSERT_EQ(parallel->count, 10);
    for (int k = 1; k <= c.count; ++k) {
      const polys2l& term = parallel->section[k];
      // its section's denominator, made monic
      ASSERT_EQ(term.denominator.degree, 2) << k;
      for (int i = 0; i <= 2; ++i) EXPECT_EQ(term.denominator.c[i], c.section[k].denominator.c[i]) << k;
      const long double c0 = term.numerator.c[0], c1 = term.numerator.degree >= 1 ? term.numerator.c[1] : 0.0L;
      const auto [w0, w1] = t.terms[static_cast<size_t>(k - 1)];
      const long double size = AbsL(w1) * c.poleFrequency[k] + AbsL(w0);
      EXPECT_LE(AbsL(c1 - w1) * c.poleFrequency[k] + AbsL(c0 - w0), 1e-18L * size) << "term " << k;
    }
    for (const auto& [at, want] : t.points) {
      long double terms = 0.0L;
      for (int k = 1; k <= parallel->count; ++k) terms += Abs(parallel->section[k].valueAt(at));
      // the sum's own rounding: a few units of the terms' size (5e-19 of it here)
      EXPECT_LE(Abs(parallel->valueAt(at) - want), 4e-18L * terms) << double(at.re) << " " << double(at.im);
    }
  }
}

TEST(ParallelForm, NegligibleBandPassConstantIsDropped) {
  // s/(s^2 + 0.3 s + 7.1) + 1/(s + 1.7): the quadratic's term is a s with a constant
  // that is only rounding residue (about 1e-19 when split directly), stored as an exact 0.
  const polyl q(1.0L, 0.3L, 7.1L), l(1.0L, 1.7L);
  const poly2l h(polyl(1.0L, 0.0L) * l + q, q * l);
  auto cascade = std::make_unique<polyml>(h);
  auto parallel = std::make_unique<polyml>(ToParallelForm(*cascade));
  bool sawQuadratic = false;
  for (int k = 1; k <= parallel->count; ++k) {
    const polys2l& sec = parallel->section[k];
    if (sec.denominator.degree != 2) continue;
    sawQuadratic = true;
    ASSERT_EQ(sec.numerator.degree, 1);
    EXPECT_EQ(sec.numerator.c[0], 0.0L);
    EXPECT_NEAR(static_cast<double>(sec.numerator.c[1] / sec.denominator.c[2]), 1.0, 1e-15);
  }
  EXPECT_TRUE(sawQuadratic);
}

TEST(CommonRootsReference, CancellationAgreesWithSympy) {
  int cases = 0, points = 0;
  for (const auto& b : loadBlocks()) {
    if (b.kind != "cancel") continue;
    ++cases;
    poly2l h(ascending(b.num), ascending(b.den));
    h.valid = 1;
    h.cancelCommonRoots(1e-6);
    EXPECT_EQ(h.numerator.degree, b.degreeN) << b.name;
    EXPECT_EQ(h.denominator.degree, b.degreeD) << b.name;
    EXPECT_EQ(h.valid, 1);
    ASSERT_EQ(b.at.size(), 3u) << b.name;
    for (const auto& row : b.at) {
      ++points;
      const complexl got = h.valueAt(row[0]);
      EXPECT_LE(static_cast<double>(Abs(got - row[1])), 1e-12 * (1.0 + static_cast<double>(Abs(row[1])))) << b.name;
    }
  }
  EXPECT_EQ(cases, 5);
  EXPECT_EQ(points, 15);
}

TEST(CommonRoots, ToleranceIsStrictAndConstantsAreLeftAlone) {
  poly2l h(polyl(1.0L, 3.0L, 2.0L), polyl(1.0L, 4.0L, 3.0L));
  h.cancelCommonRoots(0.0);
  EXPECT_EQ(h.numerator.degree, 2);
  poly2l constant(polyl(5.0L), polyl(1.0L, 1.0L));
  constant.cancelCommonRoots(1e-6L);
  EXPECT_EQ(constant.numerator.c[0], 5.0L);
  EXPECT_EQ(constant.denominator.c[1], 1.0L);
}

TEST(RootLists, AppendRescaleAndScale) {
  rootl a = listOf({complexl(1, 2), complexl(-3, 0)});
  a.tag[1] = 7;
  a.tag[3] = 9;  // a stale tag in a slot past the end
  rootl b = listOf({complexl(4, 0), complexl(0, 1), complexl(0, -1)});
  b.tag[1] = 0;
  b.tag[2] = 5;
  b.tag[3] = 6;
  a += b;
  ASSERT_EQ(a.count, 5);
  EXPECT_EQ(a.root[3], complexl(4, 0));
  EXPECT_EQ(a.root[5], complexl(0, -1));
  // Each appended root brings its own tag; the list's own roots keep theirs.
  const int tags[] = {7, 0, 0, 5, 6};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(a.tag[i], tags[i - 1]) << i;

  rootl r = listOf({complexl(0.1L, -0.3L)});
  const rootl before = r;
  r /= 1.0L;
  EXPECT_EQ(r.root[1], before.root[1]);
  r /= -1.0L;
  EXPECT_EQ(r.root[1], complexl(-0.1L, 0.3L));
  r /= 2.0;
  EXPECT_EQ(r.root[1], complexl(-0.05L, 0.15L));
  r *= 4.0;
  EXPECT_EQ(r.root[1], complexl(-0.2L, 0.6L));

  rootl f = listOf({complexl(2, 4)});
  f.root[0] = complexl(8, 8);
  ScaleFrequency(f, 2.0L);
  EXPECT_EQ(f.root[1], complexl(1, 2));
  EXPECT_EQ(f.root[0], complexl(4, 4));  // slot 0 too
  ScaleFrequency(f, -1.0L);
  EXPECT_EQ(f.root[1], complexl(-1, -2));
  rootl empty(0);
  empty.root[0] = complexl(3, 3);
  ScaleFrequency(empty, 2.0L);
  EXPECT_EQ(empty.root[0], complexl(3, 3));
}

TEST(RootLists, ZerosAndPolesOfACascade) {
  auto set = std::make_unique<polyml>();
  EXPECT_EQ(CascadeZeros(*set).count, 0);
  set->count = 2;
  set->section[1] = polys2l(polysl(1.0L, 0.0L, 1.0L), polysl(1.0L, 1.0L, 1.0L));
  set->section[2] = polys2l(polysl(1.0L, 2.0L), polysl(1.0L, 3.0L));
  const rootl z = CascadeZeros(*set);
  ASSERT_EQ(z.count, 3);
  EXPECT_LT(static_cast<double>(Abs(z.root[1] - complexl(0, 1))), 1e-18);
  EXPECT_LT(static_cast<double>(Abs(z.root[2] - complexl(0, -1))), 1e-18);
  EXPECT_LT(static_cast<double>(Abs(z.root[3] - complexl(-2, 0))), 1e-18);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(z.tag[i], 0);
  const rootl p = CascadePoles(*set);
  ASSERT_EQ(p.count, 3);
  EXPECT_LT(static_cast<double>(Abs(p.root[3] - complexl(-3, 0))), 1e-18);
}

}  // namespace
