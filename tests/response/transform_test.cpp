// The radix-2 transform against numpy's FFT and its own closed forms, the table
// interpolation against scipy's natural CubicSpline and numpy.interp.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/constants.h"
#include "response/fft.h"
#include "response/interpolation.h"
#include "tests/support/near_l.h"
#include "tests/support/reference_table.h"

using morvane::test::NearL;
using morvane::test::ReferenceTable;
using morvane::test::ReferenceTableAt;

namespace {

const ReferenceTable& Ref() { return ReferenceTableAt(MORVANE_TEST_DATA "/transform_reference.txt"); }

std::vector<complexl> Pairs(const std::vector<long double>& v) {
  std::vector<complexl> out;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) out.push_back(complexl(v[i], v[i + 1]));
  return out;
}

void ExpectNear(const complexl& got, const complexl& want, long double tolerance) {
  EXPECT_TRUE(NearL(got.re, want.re, tolerance));
  EXPECT_TRUE(NearL(got.im, want.im, tolerance));
}

TEST(Fft, EqualsNumpyOnSeededNoise) {
  std::vector<complexl> x = Pairs(Ref().row("fft", "input"));
  const std::vector<complexl> want = Pairs(Ref().row("fft", "output"));
  ASSERT_EQ(x.size(), 1024u);
  ASSERT_EQ(want.size(), 1024u);
  EXPECT_EQ(Fft(1024, x.data()), 1023);
  for (std::size_t k = 0; k < x.size(); ++k) ExpectNear(x[k], want[k], 1e-15L * 1024);
}

TEST(Fft, ClosedFormsAndTheRoundTrip) {
  const int n = 256;
  std::vector<complexl> impulse(n, complexZero), ones(n, complexOne), turn(n);
  impulse[0] = complexOne;
  for (int i = 0; i < n; ++i) turn[static_cast<std::size_t>(i)] = Exp(complexl(0.0L, -twoPi * i / n));
  Fft(n, impulse.data());
  Fft(n, ones.data());
  Fft(n, turn.data());
  for (int k = 0; k < n; ++k) {
    ExpectNear(impulse[static_cast<std::size_t>(k)], complexOne, 1e-18L);
    ExpectNear(ones[static_cast<std::size_t>(k)], complexl(k == 0 ? n : 0, 0), 1e-15L * n);
    ExpectNear(turn[static_cast<std::size_t>(k)], complexl(k == 1 ? n : 0, 0), 1e-15L * n);
  }
  // The conjugate of the transform of the conjugate is the inverse, times n.
  const int big = 16384;
  std::vector<complexl> x(big), y(big);
  for (int i = 0; i < big; ++i) x[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] = complexl(std::sin(1.7 * i * i), std::cos(0.3 * i) - 0.2);
  Fft(big, y.data());
  for (complexl& v : y) v = Conj(v);
  Fft(big, y.data());
  long double worst = 0.0L;
  for (int i = 0; i < big; ++i) {
    const complexl back = Conj(y[static_cast<std::size_t>(i)]) / static_cast<long double>(big);
    worst = fmaxl(worst, Abs(back - x[static_cast<std::size_t>(i)]));
  }
  EXPECT_LE(worst, 1e-16L * big);
  // A length that is no power of two is left as it was.
  std::vector<complexl> odd(12, complexOne);
  EXPECT_EQ(Fft(12, odd.data()), 11);
  for (const complexl& v : odd) EXPECT_EQ(v.re, 1.0L);
}

struct SplineTable {
  std::vector<long double> knots = Ref().row("spline", "knots");
  std::vector<long double> sines = Ref().row("spline", "sines");
  std::vector<long double> cosines = Ref().row("spline", "cosinesat");
  std::vector<long double> points = Ref().row("spline", "points");
};

TEST(Interpolation, NaturalSplineAndLinearEqualScipy) {
  const SplineTable t;
  ASSERT_EQ(t.knots.size(), 6u);
  const std::vector<long double>& cubic = Ref().row("spline", "cubic");
  const std::vector<long double>& linear = Ref().row("spline", "linear");
  ASSERT_EQ(cubic.size(), t.points.size());
  TableInterpolation<long double> first;
  for (std::size_t i = 0; i < t.points.size(); ++i) {
    EXPECT_TRUE(NearL(InterpolateTable(t.points[i], 6, t.knots.data(), t.sines.data(), first, 0), cubic[i], 1e-14L)) << i;
    EXPECT_FALSE(first.fresh);
  }
  first.fresh = true;
  for (std::size_t i = 0; i < t.points.size(); ++i) {
    EXPECT_TRUE(NearL(InterpolateTable(t.points[i], 6, t.knots.data(), t.sines.data(), first, 1), linear[i], 1e-14L)) << i;
  }
  // At a knot the linear mode gives the ordinate itself.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(InterpolateTable(t.knots[i], 6, t.knots.data(), t.sines.data(), first, 1), t.sines[i]);
}

TEST(Interpolation, EndsTwoPointsAndDecreasingTables) {
  const SplineTable t;
  TableInterpolation<long double> first;
  EXPECT_EQ(InterpolateTable(-1.0L, 6, t.knots.data(), t.sines.data(), first, 0), t.sines[0]);
  EXPECT_EQ(InterpolateTable(9.0L, 6, t.knots.data(), t.sines.data(), first, 0), t.sines[5]);
  EXPECT_TRUE(first.fresh);  // outside the table nothing was prepared

  const long double xs[] = {1.0L, 3.0L}, ys[] = {2.0L, -4.0L};
  first.fresh = true;
  for (long double x : {1.0L, 1.5L, 2.25L, 3.0L}) {
    EXPECT_TRUE(NearL(InterpolateTable(x, 2, xs, ys, first, 0), 2.0L - 3.0L * (x - 1.0L), 1e-18L));
  }

  std::vector<long double> rx(t.knots.rbegin(), t.knots.rend()), ry(t.sines.rbegin(), t.sines.rend());
  // Two tables interpolated in turn, each with its state: the decreasing table gives the
  // increasing one's values, and each gives the bits it gives alone (a spline or position
  // shared between the states fails it).
  TableInterpolation<long double> up, down, alone;
  std::vector<long double> want;
  for (long double x : t.points) want.push_back(InterpolateTable(x, 6, t.knots.data(), t.sines.data(), alone, 0));
  for (std::size_t i = 0; i < t.points.size(); ++i) {
    EXPECT_EQ(InterpolateTable(t.points[i], 6, t.knots.data(), t.sines.data(), up, 0), want[i]) << i;
    EXPECT_TRUE(NearL(InterpolateTable(t.points[i], 6, rx.data(), ry.data(), down, 0), want[i], 1e-15L)) << i;
  }
}

TEST(Interpolation, ComplexSplineIsTheSplineOfEachPart) {
  const SplineTable t;
  std::vector<complexl> values;
  for (std::size_t i = 0; i < 6; ++i) values.push_back(complexl(t.sines[i], t.cosines[i]));
  const std::vector<long double>& cubic = Ref().row("spline", "cubic");
  const std::vector<long double>& cosine = Ref().row("spline", "cosines");
  TableInterpolation<complexl> first;
  for (std::size_t i = 0; i < t.points.size(); ++i) {
    const complexl v = InterpolateComplexSpline(t.points[i], 6, t.knots.data(), values.data(), first);
    EXPECT_TRUE(NearL(v.re, cubic[i], 1e-14L)) << i;
    EXPECT_TRUE(NearL(v.im, cosine[i], 1e-14L)) << i;
  }
  EXPECT_FALSE(first.fresh);
}

// The spline over a grid is each point's own call, bit for bit, with the state each leaves:
// a grid that starts before an increasing or a decreasing table, crosses it and runs past
// its end; one that starts inside a table already walked; tables of one point and none.
TEST(Interpolation, ComplexSplineOnAGridIsEachPointsCall) {
  const SplineTable t;
  std::vector<complexl> values;
  for (std::size_t i = 0; i < 6; ++i) values.push_back(complexl(t.sines[i], t.cosines[i]));
  const std::vector<long double> downXs(t.knots.rbegin(), t.knots.rend());
  const std::vector<complexl> downYs(values.rbegin(), values.rend());
  const struct {
    const char* what;
    int count;
    const long double* xs;
    const complexl* ys;
    long double before;  // a point interpolated first with the same state, or NaN for none
    long double step;
    int first, last;
  } cases[] = {
      {"increasing, from before to beyond", 6, t.knots.data(), values.data(), NAN, 0.0625L, -8, 120},
      {"decreasing, from before to beyond", 6, downXs.data(), downYs.data(), NAN, 0.0625L, -8, 120},
      {"inside a table already walked", 6, t.knots.data(), values.data(), t.knots[4], 0.03125L, 40, 90},
      {"one point", 1, t.knots.data(), values.data(), NAN, 0.5L, 0, 9},
      {"no point", 0, t.knots.data(), values.data(), NAN, 0.5L, 0, 9},
      {"an empty grid", 6, t.knots.data(), values.data(), NAN, 0.5L, 5, 5},
  };
  for (const auto& c : cases) {
    TableInterpolation<complexl> grid, single;
    if (!std::isnan(c.before)) {
      (void)InterpolateComplexSpline(c.before, c.count, c.xs, c.ys, grid);
      (void)InterpolateComplexSpline(c.before, c.count, c.xs, c.ys, single);
    }
    std::vector<complexl> got(static_cast<std::size_t>(c.last - c.first + 1), complexl(-7.0L, -7.0L));
    InterpolateComplexSplineOnGrid(c.step, c.first, c.last, c.count, c.xs, c.ys, grid, got.data() - c.first);
    for (int u = c.first; u < c.last; ++u) {
      const complexl want = InterpolateComplexSpline(u * c.step, c.count, c.xs, c.ys, single);
      const complexl& at = got[static_cast<std::size_t>(u - c.first)];
      EXPECT_TRUE(at.re == want.re && at.im == want.im) << c.what << ", point " << u;
    }
    EXPECT_EQ(got.back().re, -7.0L) << c.what << ": nothing written past the grid";
    EXPECT_EQ(grid.position, single.position) << c.what;
    EXPECT_EQ(grid.fresh, single.fresh) << c.what;
  }
}

// A spline kept by its table's owner: scipy's values, and InterpolateTable's to the bit at
// every point, knot, end and outside point, in any order and with another table prepared
// in between; tables it cannot hold are refused.
TEST(Interpolation, FixedTableSplineEqualsScipyAndTheSharedSpline) {
  const SplineTable t;
  FixedTableSpline spline;
  ASSERT_TRUE(spline.build(6, t.knots.data(), t.sines.data()));
  const std::vector<long double>& cubic = Ref().row("spline", "cubic");
  std::vector<long double> xs = t.points;
  xs.insert(xs.end(), t.knots.begin(), t.knots.end());
  xs.insert(xs.end(), {-1.0L, 9.0L, t.knots[0], t.knots[5]});
  for (std::size_t i = 0; i < t.points.size(); ++i)
    EXPECT_TRUE(NearL(spline.at(t.points[i], t.knots.data(), t.sines.data()), cubic[i], 1e-14L)) << i;
  const long double otherXs[] = {0.0L, 1.0L, 5.0L}, otherYs[] = {3.0L, -2.0L, 7.0L};
  for (std::size_t i = xs.size(); i-- > 0;) {
    TableInterpolation<long double> first, other;
    const long double shared = InterpolateTable(xs[i], 6, t.knots.data(), t.sines.data(), first, 0);
    (void)InterpolateTable(0.5L, 3, otherXs, otherYs, other, 0);
    EXPECT_EQ(spline.at(xs[i], t.knots.data(), t.sines.data()), shared) << xs[i];
  }
  const long double flat[] = {1.0L, 1.0L, 2.0L}, down[] = {3.0L, 2.0L, 1.0L};
  EXPECT_FALSE(spline.build(3, flat, otherYs));
  EXPECT_FALSE(spline.build(3, down, otherYs));
  EXPECT_FALSE(spline.build(1, otherXs, otherYs));
  EXPECT_EQ(spline.count(), 0);
}

// A table at the full capacity, run from end to end: the cached position walks every
// interval once.
TEST(Interpolation, FullTableAtCapacity) {
  const int n = interpolationTableCapacity;
  std::vector<long double> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[static_cast<std::size_t>(i)] = 0.001L * i;
    ys[static_cast<std::size_t>(i)] = 2.0L * xs[static_cast<std::size_t>(i)] - 1.0L;
  }
  TableInterpolation<long double> first;
  for (int i = 0; i < 2 * n; ++i) {
    const long double x = 0.0005L * i;
    EXPECT_TRUE(NearL(InterpolateTable(x, n, xs.data(), ys.data(), first, 0), i < 2 * n - 1 ? 2.0L * x - 1.0L : ys.back(), 1e-12L)) << i;
  }
}

}  // namespace
