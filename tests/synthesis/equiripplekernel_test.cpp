// The equiripple exchange's grid error in double (the vector kernel) against the
// long-double barycentric form at the grid points of converged designs of 31 to 4001 taps,
// on every instruction set this processor runs; and the kernel's own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/mathl.h"
#include "synthesis/equiripplekernel.h"
#include "synthesis/firequiripple.h"

namespace {

struct Case {
  int taps;
  long double pass, stop, ratio;
};

// The designs of the exchange's tests: short and long, narrow transitions next to 0 and
// next to half the sample rate.
const Case cases[] = {{31, 0.1L, 0.15L, 15.0L},
                      {151, 0.3L, 0.32L, 15.0L},
                      {301, 0.1L, 0.12L, 15.0L},
                      {1001, 0.1L, 0.104L, 15.0L},
                      {4001, 0.1L, 0.101L, 15.0L}};

// The weighted error of the long-double form at grid point i.
long double LongDoubleError(const EquirippleLowpassDesign& d, int i) {
  const long double f = GridPointFrequency(d, i);
  return ErrorWeight(d, f) * (DesiredResponse(d, f) - BarycentricResponse(d, f));
}

// The grid points a comparison visits: the crowded ends of the grid and the transition
// whole, every fifth point elsewhere (a 4001-tap grid has 40,000 points of 2001 terms).
std::vector<int> ComparedPoints(const EquirippleLowpassDesign& d) {
  std::vector<int> points;
  for (int i = 0; i <= d.gridMax; ++i) {
    if (i < 400 || i > d.gridMax - 400 || (i > d.passEnd - 200 && i < d.passEnd + 200) || i % 5 == 0) points.push_back(i);
  }
  return points;
}

// The largest difference between the double error and the long-double one over the
// points, relative to the ripple of the set.
long double WorstRelativeToRipple(const EquirippleLowpassDesign& d, const std::vector<int>& points) {
  long double worst = 0.0L;
  for (int i : points) {
    const long double gap = AbsL(d.err[static_cast<std::size_t>(i)] - LongDoubleError(d, i));
    worst = MaxLL(worst, gap / AbsL(d.delta));
  }
  return worst;
}

// The double error of a design's final set, every instruction set, against the long-double
// form: within 1e-7 of the ripple, and no point left to the long-double form. (The double
// rounding of the sums, amplified where the interpolant is small against its terms,
// reaches 4e-8 of the ripple next to half the sample rate; the long-double form agrees
// with itself taken in the kernel's sin^2/cos^2 forms to 3e-11 there. The former fast
// evaluation let a pass through at 1e-6.) The planted fault, one abscissa's weight of the
// wrong sign, must stand out of the comparison.
TEST(EquirippleKernelTest, GridErrorMatchesTheLongDoubleFormOnEveryInstructionSet) {
  const std::vector<std::int64_t> targets = equiripplekernel::Targets();
  ASSERT_FALSE(targets.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.taps) + " taps");
    EquirippleLowpassDesign d;
    std::vector<long double> extremal(static_cast<std::size_t>(c.taps)), taps(static_cast<std::size_t>(c.taps));
    ASSERT_TRUE(DesignEquirippleLowpass(d, c.taps, 20, c.ratio, c.pass, c.stop, extremal.data(), taps.data()));
    ASSERT_TRUE(d.converged);
    const std::vector<int> points = ComparedPoints(d);
    for (std::int64_t target : targets) {
      equiripplekernel::ChooseTarget(target);
      SCOPED_TRACE(equiripplekernel::Target());
      d.fallbacks = 0;
      EvaluateGridError(d);
      EXPECT_EQ(d.fallbacks, 0);
      EXPECT_LE(WorstRelativeToRipple(d, points), 1e-7L);
    }
    equiripplekernel::ChooseTarget(0);

    if (c.taps == 4001) {
      // The planted fault: the weight of the second abscissa, in the crowded end next to
      // f = 0, with its sign flipped.
      std::vector<double> weight = d.nodeWeight, weighted = d.nodeWeightedValue;
      weight[1] = -weight[1];
      weighted[1] = -weighted[1];
      int split = 0;
      while (split < d.r && d.ext[static_cast<std::size_t>(split)] < d.gridSplit) ++split;
      equiripplekernel::GridValues(d.gridLow.data(), d.gridHigh.data(), static_cast<int>(d.gridLow.size()), d.node.data(),
                                   weight.data(), weighted.data(), split, d.r, d.gridValue.data());
      long double worst = 0.0L;
      for (int i : points) {
        const double value = d.gridValue[static_cast<std::size_t>(i)];
        if (!std::isfinite(value)) continue;
        const long double f = GridPointFrequency(d, i);
        const long double planted = ErrorWeight(d, f) * (DesiredResponse(d, f) - static_cast<long double>(value));
        worst = MaxLL(worst, AbsL(planted - LongDoubleError(d, i)) / AbsL(d.delta));
      }
      EXPECT_GT(worst, 1e-7L);
    }
  }
}

// One block of points: a point on an abscissa comes out non-finite (the exchange gives it
// the set's value), its neighbours finite and right; a weight that is not finite spreads to
// every point, never a crash or a value that looks sound.
TEST(EquirippleKernelTest, PointsOnAnAbscissaAndNonFiniteWeightsComeOutNonFinite) {
  const int points = equiripplekernel::blockPoints;
  std::vector<double> low(static_cast<std::size_t>(points)), high(static_cast<std::size_t>(points)), out(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double f = 0.5 * i / (points - 1);
    low[static_cast<std::size_t>(i)] = std::sin(3.141592653589793 * f) * std::sin(3.141592653589793 * f);
    high[static_cast<std::size_t>(i)] = -std::cos(3.141592653589793 * f) * std::cos(3.141592653589793 * f);
  }
  // The line through (x, v) = (1, 1) and (-1, 3) in barycentric form: x = 1 - 2 s at the
  // first abscissa (point 0, low form), x = 2 t - 1 = -1 at the second (the last point,
  // high form); weights 1/(x0 - x1) = 1/2 and 1/(x1 - x0) = -1/2. The value at x is 2 - x.
  std::vector<double> node = {low[0], high[static_cast<std::size_t>(points - 1)]};
  std::vector<double> weight = {0.5, -0.5};
  std::vector<double> weighted = {0.5 * 1.0, -0.5 * 3.0};
  equiripplekernel::GridValues(low.data(), high.data(), points, node.data(), weight.data(), weighted.data(), 1, 2, out.data());
  EXPECT_FALSE(std::isfinite(out[0]));
  EXPECT_FALSE(std::isfinite(out[static_cast<std::size_t>(points - 1)]));
  for (int i = 1; i < points - 1; ++i) {
    const double x = std::cos(2.0 * 3.141592653589793 * (0.5 * i / (points - 1)));
    EXPECT_NEAR(out[static_cast<std::size_t>(i)], 2.0 - x, 1e-14) << "point " << i;
  }
  weight[1] = std::numeric_limits<double>::quiet_NaN();
  equiripplekernel::GridValues(low.data(), high.data(), points, node.data(), weight.data(), weighted.data(), 1, 2, out.data());
  for (int i = 0; i < points; ++i) EXPECT_FALSE(std::isfinite(out[static_cast<std::size_t>(i)])) << "point " << i;
}

}  // namespace
