// The block convolution of data through long taps against the direct sum in extended
// precision, at tap counts and data lengths of every kind, and the runs it declines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "numeric/constants.h"
#include "response/tapfilter.h"

namespace {

// y_k = sum over j of taps[degree - j] x[k - j], term by term in extended precision.
std::vector<long double> DirectSum(const std::vector<long double>& taps, const std::vector<double>& x) {
  const int degree = static_cast<int>(taps.size()) - 1;
  std::vector<long double> y(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    long double sum = 0.0L;
    for (int j = 0; j <= degree && static_cast<std::size_t>(j) <= k; ++j)
      sum += taps[static_cast<std::size_t>(degree - j)] * x[k - static_cast<std::size_t>(j)];
    y[k] = sum;
  }
  return y;
}

// The worst difference relative to the largest reference output.
long double WorstRelative(const std::vector<double>& got, const std::vector<long double>& want) {
  long double largest = 0.0L, worst = 0.0L;
  for (std::size_t k = 0; k < want.size(); ++k) {
    largest = fmaxl(largest, fabsl(want[k]));
    worst = fmaxl(worst, fabsl(got[k] - want[k]));
  }
  return worst / largest;
}

// A Hamming-windowed sinc low pass at `cutoff` cycles a sample, unit sum; not symmetric
// about its centre when `skew` is set (a slope across the taps), so that a reversed set
// gives another filter.
std::vector<long double> LowPass(int count, long double cutoff, bool skew) {
  std::vector<long double> taps(static_cast<std::size_t>(count));
  const long double centre = (count - 1) / 2.0L;
  long double sum = 0.0L;
  for (int i = 0; i < count; ++i) {
    const long double m = i - centre, x = twoPi * cutoff * m;
    const long double window = count == 1 ? 1.0L : 0.54L - 0.46L * cosl(twoPi * i / (count - 1));
    taps[static_cast<std::size_t>(i)] = (x == 0.0L ? 1.0L : sinl(x) / x) * window * (skew ? 1.0L + 0.5L * i / count : 1.0L);
    sum += taps[static_cast<std::size_t>(i)];
  }
  for (long double& t : taps) t /= sum;
  return taps;
}

// Two sines and a slow ramp: pass band, stop band and a constant part at once.
std::vector<double> Data(std::size_t count) {
  std::vector<double> x(count);
  for (std::size_t k = 0; k < count; ++k)
    x[k] = std::sin(0.003 * k) + 0.3 * std::cos(1.9 * k + 0.2) + 1e-4 * static_cast<double>(k % 97);
  return x;
}

TEST(BlockTapFilter, EqualsTheDirectSumAtEveryKindOfLength) {
  struct Case {
    int taps;
    std::size_t count;
  };
  // the first tap count taken, a data run shorter than the taps, block lengths that leave one block, a pair, an odd count and many pairs, the
  // longest tap set; some twice, so that a kept spectrum is used again
  for (const Case c : {Case{blockConvolutionTaps, 1000}, Case{49, 200}, Case{64, 63}, Case{300, 1001}, Case{300, 1001},
                       Case{1001, 20000}, Case{4096, 4096}, Case{777, 33333}, Case{10000, 10001}, Case{10004, 12000},
                       Case{1001, 20000}}) {
    SCOPED_TRACE(testing::Message() << c.taps << " taps, " << c.count << " samples");
    const std::vector<long double> taps = LowPass(c.taps, 0.02L, true);
    const std::vector<double> x = Data(c.count);
    std::vector<double> y(c.count);
    ASSERT_TRUE(BlockTapFilterDouble(taps.data(), c.taps - 1, x.data(), static_cast<long long>(c.count), y.data()));
    const std::vector<long double> want = DirectSum(taps, x);
    EXPECT_LE(WorstRelative(y, want), 1e-13L);
    // the comparison finds a fault: the taps in the wrong order, or one tap's sign flipped
    if (c.count > static_cast<std::size_t>(c.taps)) {
      std::vector<long double> reversed(taps.rbegin(), taps.rend());
      EXPECT_GT(WorstRelative(y, DirectSum(reversed, x)), 1e-6L);
      std::vector<long double> flipped = taps;
      flipped[flipped.size() / 3] = -flipped[flipped.size() / 3];
      EXPECT_GT(WorstRelative(y, DirectSum(flipped, x)), 1e-6L);
    }
  }
}

TEST(BlockTapFilter, DeclinesWhatItCannotBeSureOf) {
  const std::vector<long double> taps = LowPass(301, 0.02L, false);
  std::vector<double> y(5000);
  // a non-finite or huge input or tap: the direct form gives what such a value gives
  std::vector<double> x = Data(5000);
  x[1234] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(BlockTapFilterDouble(taps.data(), 300, x.data(), 5000, y.data()));
  x[1234] = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(BlockTapFilterDouble(taps.data(), 300, x.data(), 5000, y.data()));
  x[1234] = 1e200;
  EXPECT_FALSE(BlockTapFilterDouble(taps.data(), 300, x.data(), 5000, y.data()));
  x = Data(5000);
  std::vector<long double> bad = taps;
  bad[7] = std::numeric_limits<long double>::infinity();
  EXPECT_FALSE(BlockTapFilterDouble(bad.data(), 300, x.data(), 5000, y.data()));
  // a stop-band input switched on smoothly: the output lies so far below the taps and
  // the input that the transforms' rounding could be a sizeable share of it
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double rise = std::min(1.0, static_cast<double>(k) / 2000.0);
    x[k] = rise * rise * (3.0 - 2.0 * rise) * std::sin(2.9 * k);
  }
  EXPECT_FALSE(BlockTapFilterDouble(taps.data(), 300, x.data(), 5000, y.data()));
  // zero data gives zero
  std::fill(x.begin(), x.end(), 0.0);
  ASSERT_TRUE(BlockTapFilterDouble(taps.data(), 300, x.data(), 5000, y.data()));
  for (double v : y) EXPECT_EQ(v, 0.0);
}

}  // namespace
