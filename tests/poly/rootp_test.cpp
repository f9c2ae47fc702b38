// Multi-precision root finder against mpmath.polyroots at 100 digits
// (tests/poly/gen_rootp_reference.py), and its exact small cases.
#include "poly/rootp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct RootCase {
  std::string name;
  bool even = false;  // the polynomial is p(s) p(-s) of the listed p
  std::vector<long double> coefficients;
  std::vector<complexp> roots;
};

precise readPart(std::istream& is) {
  precise p;
  int sign = 0, e = 0;
  is >> sign >> e;
  for (int k = 1; k <= 10; ++k) is >> p.d[k];
  p.d[0] = static_cast<std::uint64_t>(sign);
  p.exponent = e;
  return p;
}

std::vector<RootCase> loadCases() {
  std::vector<RootCase> cases;
  std::ifstream in(MORVANE_TEST_DATA "/rootp_reference.txt");
  std::string line;
  RootCase current;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string kind;
    is >> kind;
    if (kind == "poly" || kind == "polyeven") {
      current = RootCase();
      current.even = kind == "polyeven";
      int degree = 0;
      is >> current.name >> degree;
      for (int i = 0; i <= degree; ++i) {
        std::string hex;
        is >> hex;
        current.coefficients.push_back(std::strtold(hex.c_str(), nullptr));
      }
    } else if (kind == "root") {
      const precise re = readPart(is);
      const precise im = readPart(is);
      current.roots.push_back(complexp(re, im));
    } else if (kind == "end") {
      cases.push_back(current);
    }
  }
  return cases;
}

polyp polynomialOf(const RootCase& c) {
  polyp p;
  p.degree = static_cast<int>(c.coefficients.size()) - 1;
  for (int i = 0; i <= p.degree; ++i) p.c[i] = precise(c.coefficients[i]);
  if (!c.even) return p;
  polyp mirrored = p;
  for (int i = 1; i <= mirrored.degree; i += 2) mirrored.c[i] = -mirrored.c[i];
  return p * mirrored;
}

long double distance(const complexp& a, const complexp& b) {
  const precise dr = a.re - b.re;
  const precise di = a.im - b.im;
  return std::hypot(ToLongDouble(dr), ToLongDouble(di));
}

// Equal values; a zero of either sign counts as zero.
bool sameValue(const precise& a, const precise& b) { return (a - b).isZero(); }
bool conjugates(const complexp& a, const complexp& b) {
  return sameValue(a.re, b.re) && sameValue(a.im, -b.im);
}

// Real roots have an imaginary part that is exactly zero; the members of a complex pair
// are exact conjugates in neighbouring slots.
void expectRealOrPaired(const rootp& r, const std::string& name) {
  for (int i = 1; i <= r.count; ++i) {
    const complexp& z = r.root[i];
    if (z.im.isZero()) continue;
    const bool withNext = i < r.count && conjugates(r.root[i + 1], z);
    const bool withPrevious = i > 1 && conjugates(r.root[i - 1], z);
    EXPECT_TRUE(withNext || withPrevious) << name << " slot " << i << " is neither real nor paired";
  }
}

TEST(RootpReference, RootsAgreeWithHighPrecisionReference) {
  const auto cases = loadCases();
  ASSERT_EQ(cases.size(), 10u);  // the polynomials of gen_rootp_reference.py
  for (const auto& c : cases) {
    const polyp p = polynomialOf(c);
    const rootp r(p);
    ASSERT_EQ(r.count, static_cast<int>(c.roots.size())) << c.name;
    expectRealOrPaired(r, c.name);
    std::vector<bool> used(r.count + 1, false);
    long double worst = 0.0L;
    for (const auto& ref : c.roots) {
      int best = 0;
      long double bestDistance = 0.0L;
      for (int i = 1; i <= r.count; ++i) {
        if (used[i]) continue;
        const long double d = distance(r.root[i], ref);
        if (best == 0 || d < bestDistance) {
          best = i;
          bestDistance = d;
        }
      }
      ASSERT_NE(best, 0);
      used[best] = true;
      const long double scale = std::hypot(ToLongDouble(ref.re), ToLongDouble(ref.im));
      const long double relative = bestDistance / scale;
      worst = std::max(worst, relative);
    }
    // Every root to the working precision, those of the closing quadratic and of the
    // undone halvings too. The even products pair each root r with -r, and with
    // -conj(r) for the poles near the axis: 1e-50 is what their conditioning leaves.
    EXPECT_LT(worst, c.even ? 1e-50L : 1e-60L) << c.name;
    EXPECT_LT(r.residual, 1e-17L) << c.name;
  }
}

complexp cp(long double re, long double im = 0.0L) { return complexp(precise(re), precise(im)); }

polyp fromAscending(std::initializer_list<long double> c) {
  polyp p;
  p.degree = static_cast<int>(c.size()) - 1;
  int i = 0;
  for (long double v : c) p.c[i++] = precise(v);
  return p;
}

TEST(RootpSmallCases, EmptyConstantAndOrigin) {
  EXPECT_EQ(rootp(polyp()).count, 0);
  EXPECT_EQ(rootp(polyp(precise(5.0L))).count, 0);
  polyp allZero = fromAscending({0, 0, 0, 0});
  EXPECT_EQ(rootp(allZero).count, 0);
  // 3 s^4: four exact zeros.
  const rootp z(fromAscending({0, 0, 0, 0, 3}));
  ASSERT_EQ(z.count, 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(z.root[i], complexpZero) << i;
  // (2 s + 5) s^2: -5/2 first, then the two origin roots.
  const rootp lin(fromAscending({0, 0, 5, 2}));
  ASSERT_EQ(lin.count, 3);
  EXPECT_EQ(lin.root[1], cp(-2.5L));
  EXPECT_EQ(lin.root[2], complexpZero);
  EXPECT_EQ(lin.root[3], complexpZero);
  // Zero top coefficients lower the degree: degree 6 stored, degree 4 meant.
  polyp padded = fromAscending({-1, 0, 0, 0, 1, 0, 0});
  EXPECT_EQ(rootp(padded).count, 4);
}

TEST(RootpSmallCases, InfiniteCoefficientsAndImpossibleDegreesAreRefused) {
  const precise inf = precise::infinity(false);
  polyp topInfinite = fromAscending({1, 2, 3, 4});
  topInfinite.c[3] = inf;
  polyp middleInfinite = fromAscending({1, 2, 3, 4, 5});
  middleInfinite.c[2] = precise(std::numeric_limits<long double>::quiet_NaN());
  polyp quadratic = fromAscending({1, 2, 1});
  quadratic.c[0] = precise::infinity(true);
  polyp tooHigh = fromAscending({1, 2, 3});
  tooHigh.degree = polyp::capacity + 1;
  polyp negative = fromAscending({1, 2, 3});
  negative.degree = -1;
  const struct {
    const char* what;
    polyp p;
  } cases[] = {{"infinite top", topInfinite},      {"NaN inside", middleInfinite},
               {"infinite quadratic", quadratic},  {"degree past the capacity", tooHigh},
               {"negative degree", negative}};
  for (const auto& c : cases) {
    const rootp r(c.p);
    EXPECT_EQ(r.count, 0) << c.what;
    EXPECT_EQ(r.residual, std::numeric_limits<long double>::infinity()) << c.what;
  }
}

TEST(RootpSmallCases, ClosedFormQuadratics) {
  const rootp unit(fromAscending({1, 0, 1}));
  ASSERT_EQ(unit.count, 2);
  EXPECT_TRUE(unit.root[1].re.isZero());  // exactly zero, not tiny
  EXPECT_TRUE(unit.root[2].re.isZero());
  EXPECT_EQ(unit.root[1].im, preciseInt[1]);
  EXPECT_EQ(unit.root[2].im, preciseMinusOne);
  const rootp two(fromAscending({2, -3, 1}));
  EXPECT_EQ(two.root[1], cp(2));
  EXPECT_EQ(two.root[2], cp(1));
  // A negative discriminant far below c1^2: the last quadratic of the iteration drops an
  // imaginary part below 1e-37 of the real part, so both roots come out real and equal.
  polyp nearDouble(preciseInt[1], precise(2.0L), preciseInt[1] + precise(std::ldexp(1.0L, -260)));
  rootp nd;
  IterateRoots(nearDouble, nd);
  ASSERT_EQ(nd.count, 2);
  EXPECT_TRUE(nd.root[1].im.isZero());
  EXPECT_TRUE(nd.root[2].im.isZero());
  EXPECT_EQ(nd.root[1], nd.root[2]);
  // The driver's own closed form keeps an imaginary part above 1e-48 of the real part.
  const rootp kept(polyp(preciseInt[1], precise(2.0L), preciseInt[1] + precise(std::ldexp(1.0L, -200))));
  EXPECT_FALSE(kept.root[1].im.isZero());
  EXPECT_TRUE(conjugates(kept.root[1], kept.root[2]));
}

TEST(RootpSmallCases, EvenPolynomialHalvesAndComesBack) {
  const rootp r(fromAscending({-1, 0, 0, 0, 1}));  // s^4 - 1
  ASSERT_EQ(r.count, 4);
  const complexp expected[] = {cp(1), cp(-1), cp(0, 1), cp(0, -1)};
  for (const auto& e : expected) {
    int hits = 0;
    for (int i = 1; i <= 4; ++i)
      if (distance(r.root[i], e) < 1e-18L) ++hits;
    EXPECT_EQ(hits, 1);
  }
  expectRealOrPaired(r, "s^4 - 1");
}

TEST(RootpSmallCases, CubicRealRootAndExactPair) {
  const rootp r(fromAscending({15, 11, 5, 1}));  // (s + 3)(s^2 + 2 s + 5)
  ASSERT_EQ(r.count, 3);
  expectRealOrPaired(r, "cubic");
  int real = 0;
  for (int i = 1; i <= 3; ++i)
    if (r.root[i].im.isZero()) {
      ++real;
      EXPECT_LT(distance(r.root[i], cp(-3)), 1e-60L);
    }
  EXPECT_EQ(real, 1);
}

// Next to a near-double real root, Newton from the complex start point ends on a real
// root with an imaginary part between the two thresholds (too large to be cleaned, too
// small to make it a pair member); it is deflated as real and must be stored as real.
TEST(RootpSmallCases, RealRootNearADoubleRootIsStoredAsReal) {
  polyp p = polyp(preciseInt[1], precise(0.2L), preciseInt[4]);
  p *= polyp(preciseInt[1], preciseInt[1]);
  p *= polyp(preciseInt[1], preciseInt[1] + precise(1e-20L));
  p *= polyp(preciseInt[1], preciseInt[3]);
  p *= polyp(preciseInt[1], precise(0.5L), preciseInt[1]);
  const rootp r(p);
  ASSERT_EQ(r.count, 7);
  expectRealOrPaired(r, "near-double");
  int real = 0;
  for (int i = 1; i <= r.count; ++i)
    if (r.root[i].im.isZero()) ++real;
  EXPECT_EQ(real, 3);
  EXPECT_LT(r.residual, 1e-17L);
}

// A fourfold root stalls Newton (the derivative vanishes with the value) and sends the
// finder to the square search; the roots stay usable and the residual says how good.
TEST(RootpSmallCases, FourfoldRootUsesTheSquareSearch) {
  // (s + 1)^4 (s + 3)(s^2 + s + 1)
  polyp p = polyp(preciseInt[1], preciseInt[1]) ^ 4;
  p *= polyp(preciseInt[1], preciseInt[3]);
  p *= polyp(preciseInt[1], preciseInt[1], preciseInt[1]);
  const rootp r(p);
  ASSERT_EQ(r.count, 7);
  expectRealOrPaired(r, "fourfold");
  int nearMinusOne = 0;
  for (int i = 1; i <= r.count; ++i)
    if (distance(r.root[i], cp(-1)) < 1e-8L) ++nearMinusOne;
  EXPECT_EQ(nearMinusOne, 4);
  // The multiple root is found only to about the fourth root of the working precision
  // and its deflation spoils the others a little; the residual shows it.
  EXPECT_LT(r.residual, 1e-12L);
  EXPECT_GT(r.residual, 1e-20L);
}

// The residual is what a caller can test: a top coefficient the conditioning pass drops
// as negligible shows up in it.
TEST(RootpSmallCases, ResidualReportsWhatConditioningDropped) {
  polyp p = fromAscending({6, 11, 6, 1});  // (s + 1)(s + 2)(s + 3), then a 1e-12 s^4 term
  p.degree = 4;
  p.c[4] = precise(1e-12L);
  const rootp conditioned(p);
  EXPECT_EQ(conditioned.count, 3);
  EXPECT_GT(conditioned.residual, 1e-14L);
  {
    const ConditioningOff off;
    const rootp raw(p);  // the root near -1e12 is kept
    EXPECT_EQ(raw.count, 4);
  }
  EXPECT_EQ(rootp(p).count, 3) << "the guard restores the conditioning";
  const rootp clean(fromAscending({6, 11, 6, 1}));
  EXPECT_LT(clean.residual, 1e-17L);
}

TEST(RootpSmallCases, ConditioningGuardsNestAndSurviveExceptions) {
  static_assert(!std::is_assignable_v<decltype((skipConditioning)), bool>,
                "only the guard switches the conditioning");
  ASSERT_FALSE(skipConditioning);
  {
    const ConditioningOff outer;
    { const ConditioningOff inner; }
    EXPECT_TRUE(skipConditioning) << "an inner guard gives back the outer state";
  }
  EXPECT_FALSE(skipConditioning);
  try {
    const ConditioningOff off;
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(skipConditioning);
}

TEST(RootpMultiplyOut, ProductsOfRootFactors) {
  rootp three;
  three.count = 3;
  three.root[1] = cp(1);
  three.root[2] = cp(2);
  three.root[3] = cp(3);
  const polyp p(three);
  ASSERT_EQ(p.degree, 3);
  const long double expected[] = {-6, 11, -6, 1};
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(ToLongDouble(p.c[i]), expected[i]) << i;

  const rootp pair(cp(0.5L, 2), cp(0.5L, -2));
  EXPECT_EQ(pair.count, 2);
  EXPECT_EQ(pair.tag[5], 0);
  const polyp q(pair);
  EXPECT_EQ(ToLongDouble(q.c[2]), 1.0L);
  EXPECT_EQ(ToLongDouble(q.c[1]), -1.0L);
  EXPECT_EQ(ToLongDouble(q.c[0]), 4.25L);

  // Three or more roots: a coefficient whose real part is below 1e-37 becomes 0.
  rootp sym;
  sym.count = 3;
  sym.root[1] = cp(0, 1);
  sym.root[2] = cp(0, -1);
  sym.root[3] = cp(1e-40L);
  const polyp s(sym);
  EXPECT_TRUE(s.c[0].isZero());
  EXPECT_EQ(ToLongDouble(s.c[1]), 1.0L);
  EXPECT_TRUE(s.c[2].isZero());

  // A found root list multiplies back to the monic polynomial.
  const polyp original = fromAscending({15, 11, 5, 1});
  const polyp back(rootp{original});
  for (int i = 0; i <= 3; ++i)
    EXPECT_NEAR(static_cast<double>(ToLongDouble(back.c[i])), static_cast<double>(ToLongDouble(original.c[i])), 1e-15);
}

TEST(RootpSquareStep, MovesBeyondTheBestCornerAndShrinks) {
  complexp z[5] = {complexp(), cp(-0.3L, -0.3L), cp(0.3L, -0.3L), cp(0.3L, 0.3L), cp(-0.3L, 0.3L)};
  StepSearchSquare(3, z, precise(2.0L));  // best corner (0.3, 0.3): new far corner (0.6, 0.6)
  EXPECT_EQ(z[1], cp(0.3L, 0.3L));
  EXPECT_NEAR(static_cast<double>(ToLongDouble(z[3].re)), 0.6, 1e-15);
  EXPECT_NEAR(static_cast<double>(ToLongDouble(z[3].im)), 0.6, 1e-15);
  EXPECT_EQ(z[4].re, z[1].re);
  EXPECT_EQ(z[4].im, z[3].im);
  EXPECT_EQ(z[2].re, z[3].re);
  EXPECT_EQ(z[2].im, z[1].im);
  const complexp before[5] = {z[0], z[1], z[2], z[3], z[4]};
  StepSearchSquare(7, z, precise(2.0L));  // outside 1..4: nothing moves
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(z[i], before[i]);
}

}  // namespace
