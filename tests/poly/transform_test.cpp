// Class transformations against exact sympy expansions of the substitutions, and the
// rational-function and section-set forms against the substitution evaluated directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/poly/builders.h"
#include "poly/evaluate.h"
#include "poly/polyml.h"
#include "poly/transform.h"
#include "tests/poly/reference.h"

namespace {

// The error is relative to b, the reference. The 1e-300 floor keeps the division defined when b is
// 0: a = 1e-20 then gives 1e280, so a stray value where the reference is zero fails.
long double RelDiff(complexl a, complexl b) { return Abs(a - b) / std::max(Abs(b), 1e-300L); }

struct TransformRow {
  std::string kind;
  long double parameter;
  std::vector<long double> input, output;
};

std::vector<TransformRow> ReadTransforms() {
  std::ifstream file(MORVANE_TEST_DATA "/transforms.txt");
  std::vector<TransformRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    TransformRow row;
    std::istringstream in(line);
    // A line reads kind, parameter, bar, input, bar, output. The variable bar takes the first
    // separator, the input loop stops at the second and the output loop runs to the end of the
    // line.
    std::string w, bar;
    in >> row.kind >> w >> bar;
    row.parameter = polyref::ReadLongDouble(w);
    while (in >> w && w != "|") row.input.push_back(polyref::ReadLongDouble(w));
    while (in >> w) row.output.push_back(polyref::ReadLongDouble(w));
    rows.push_back(row);
  }
  return rows;
}

TEST(ClassTransform, PolynomialsMatchExactExpansions) {
  const auto rows = ReadTransforms();
  // A data file that cannot be opened gives no rows, and the loop below would then pass without
  // testing anything; the exact count prevents that.
  ASSERT_EQ(rows.size(), 45u);
  for (const auto& r : rows) {
    const polyl p = polyref::ToPoly(r.input);
    polyl got;
    if (r.kind == "highpass") {
      got = highPass(p, r.parameter);
    } else if (r.kind == "bandpass") {
      got = bandPass(p, r.parameter);
    } else {
      got = bandStop(p, r.parameter);
    }
    ASSERT_EQ(got.degree, static_cast<int>(r.output.size()) - 1) << r.kind << " " << r.parameter;
    // Errors are measured against the largest expected coefficient, so a coefficient that should
    // be 0 still has a usable tolerance.
    long double scale = 0.0L;
    for (long double c : r.output) scale = std::max(scale, std::fabs(c));
    for (int i = 0; i <= got.degree; ++i)
      EXPECT_NEAR(static_cast<double>((got.c[i] - r.output[i]) / scale), 0.0, 1e-17)
          << r.kind << " " << r.parameter << " coefficient " << i;
    // the section polynomial forms agree where they fit
    if (r.kind != "highpass" && p.degree <= 2) {
      // The comparison below is exact: the section forms must round just as the general ones do,
      // not merely agree within a tolerance.
      const polysl s(p);
      const polysl gs = r.kind == "bandpass" ? bandPass(s, r.parameter) : bandStop(s, r.parameter);
      ASSERT_EQ(gs.degree, got.degree);
      for (int i = 0; i <= gs.degree; ++i) EXPECT_EQ(gs.c[i], got.c[i]);
    }
  }
}

TEST(ClassTransform, HighPassOfPolynomialsTrimsRootsAtTheOrigin) {
  // P lists the highest power first. The substitution is x/s for s, cleared of fractions: s + 2
  // with x = 3 becomes 3/s + 2, then 2 s + 3. For s^2 + s the factor s is dropped, and s + 1 with
  // x = 2 gives s + 2.
  struct Case {
    polyl p;
    long double x;
    polyl expected;
  } cases[] = {
      {P({1, 2}), 3, P({2, 3})},
      {P({5}), 3, P({5})},
      {P({1, 1, 0}), 2, P({1, 2})},  // s^2 + s: the origin root has no image
      {P({1, -1}), 2, P({-1, 2})},   // value 0 at s = 1: the trimming uses m = 1
  };
  for (const auto& c : cases) {
    const polyl h = highPass(c.p, c.x);
    ASSERT_EQ(h.degree, c.expected.degree);
    for (int i = 0; i <= h.degree; ++i) EXPECT_EQ(h.c[i], c.expected.c[i]);
  }
  // The flag set beforehand shows that writing into an existing polynomial leaves this field of
  // the destination alone.
  polyl into;
  into.flag = 7;
  highPassInto(P({1, 2}), 3, into);
  EXPECT_EQ(into.flag, 7);
}

// Functions and sections: the transformed function at s equals the original at the
// substituted point (times b^k for the band-pass, whose degrees are balanced with s^k).
TEST(ClassTransform, RationalFunctionsAreTheSubstitution) {
  const poly2l functions[] = {
      poly2l(polylOne, P({1, 1})),
      poly2l(P({1, 2}), P({1, 3, 2})),
      poly2l(P({0.5L, 0, 1}), P({1, 0.8L, 1.3L, 0.4L})),
      poly2l(P({2, 1, 3}), P({1, 1})),
  };
  const long double b = 0.3L;
  for (const auto& h : functions) {
    const int k = h.denominator.degree - h.numerator.degree;
    const poly2l hp = h.highPass();
    poly2l bp = h;
    bp.bandPass(b);
    poly2l bs = h;
    bs.bandStop(b);
    for (int i = 1; i < 40; ++i) {
      // s moves outward along a ray in the left half-plane. It misses 0, where 1/s and t divide by
      // zero, and the points j and -j, where u does.
      const complexl s(-0.05L * i, 0.11L * i);
      if (k >= 0) {
        EXPECT_LE(RelDiff(hp.valueAt(s), h.valueAt(complexOne / s)), 1e-17L) << i;
      }
      const complexl t = (s * s + 1.0L) / (b * s);
      // For 1/(s + 1), k is 1: clearing fractions with s alone gives s / (s^2 + b s + 1), while
      // the value at t is b s / (s^2 + b s + 1). The factor b^k makes up the difference.
      const long double bk = std::pow(b, static_cast<long double>(k));
      EXPECT_LE(RelDiff(bp.valueAt(s) * bk, h.valueAt(t)), 1e-16L) << i;
      const complexl u = (b * s) / (s * s + 1.0L);
      EXPECT_LE(RelDiff(bs.valueAt(s), h.valueAt(u)), 1e-16L) << i;
    }
  }
  // the small cases
  const poly2l a = poly2l(polylOne, P({1, 1})).highPass();
  EXPECT_TRUE(a.numerator == P({1, 0}));
  EXPECT_TRUE(a.denominator == P({1, 1}));
  const poly2l c = poly2l(P({1, 2}), P({1, 3, 2})).highPass();
  EXPECT_TRUE(c.numerator == P({2, 1, 0}));
  EXPECT_TRUE(c.denominator == P({2, 3, 1}));
  polys2l s(polysl(P({1})), polysl(P({1, 1})));
  s.bandPass(0.5L);
  EXPECT_TRUE(s.numerator == polysl(P({1, 0})));
  EXPECT_TRUE(s.denominator == polysl(P({1, 0.5L, 1})));
  polys2l constant(polysl(P({2})), polysl(P({3})));
  constant.bandPass(0.5L);
  constant.bandStop(0.5L);
  EXPECT_TRUE(constant.numerator == polysl(P({2})));
  EXPECT_TRUE(constant.denominator == polysl(P({3})));
}

TEST(ClassTransform, SectionSetsFollowTheirFunction) {
  const poly2l h(P({0.2L, 0, 1}), P({1, 2.6131259297527530557L, 3.4142135623730950488L, 2.6131259297527530557L, 1}));
  const polyml m(h);
  polyml hp = m;
  hp.highPass();
  polyml bp = m;
  bp.bandPass(0.3L);
  polyml bs = m;
  bs.bandStop(0.3L);
  long double bk = 1.0L;  // each section's band-pass is balanced by s^k, not (b s)^k
  for (int k = 1; k <= m.count; ++k)
    bk *= std::pow(0.3L, static_cast<long double>(m.section[k].denominator.degree - m.section[k].numerator.degree));
  for (int i = 1; i < 40; ++i) {
    const complexl s(-0.03L * i, 0.07L * i);
    EXPECT_LE(RelDiff(hp.valueAt(s), m.valueAt(complexOne / s)), 1e-17L) << i;
    EXPECT_LE(RelDiff(bp.valueAt(s) * bk, m.valueAt((s * s + 1.0L) / (0.3L * s))), 1e-16L) << i;
    EXPECT_LE(RelDiff(bs.valueAt(s), m.valueAt((0.3L * s) / (s * s + 1.0L))), 1e-16L) << i;
    // The unsplit function kept beside the sections has to be transformed with them, so it is
    // compared with h itself.
    EXPECT_LE(RelDiff(hp.factored.valueAt(s), h.valueAt(complexOne / s)), 1e-17L) << i;
  }
  // Replacing s by 1/s turns a pole p into 1/p, so the old and new frequencies multiply to 1. The
  // loop starts at 1 because slot 0 carries the overall constant, checked last.
  for (int k = 1; k <= m.count; ++k)
    EXPECT_NEAR(static_cast<double>(hp.poleFrequency[k] * m.poleFrequency[k]), 1.0, 1e-18);
  EXPECT_EQ(hp.section[0].numerator.c[0], hp.overallConstant);
}

}  // namespace
