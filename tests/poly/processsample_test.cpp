// The one-sample filters against exact rational runs of scipy's lfilter and sosfilt
// cases, and the behaviour of their shared delay lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyml.h"
#include "tests/support/near_l.h"
#include "tests/support/reference_table.h"

using morvane::test::NearL;
using morvane::test::ReferenceTable;
using morvane::test::ReferenceTableAt;

namespace {

const ReferenceTable& Ref() { return ReferenceTableAt(MORVANE_TEST_DATA "/processsample_reference.txt"); }

polysl Ascending(std::initializer_list<double> c) {
  polysl p;
  p.degree = static_cast<int>(c.size()) - 1;
  int i = 0;
  for (double v : c) p.c[i++] = v;
  return p;
}

polys2l Section(std::initializer_list<double> b, std::initializer_list<double> a) {
  polys2l s;
  s.numerator = Ascending(b);
  s.denominator = Ascending(a);
  return s;
}

polyml Set(bool parallel, double constant, std::initializer_list<polys2l> sections) {
  polyml m;
  m.parallel = parallel;
  m.overallConstant = constant;
  for (const polys2l& s : sections) m.section[++m.count] = s;
  return m;
}

// The cases of the reference script, with the same double coefficients.
polys2l NoiseSection() { return Section({0.2, 0.5, 0.3}, {0.5, -1.2, 1.0}); }
polyml NoiseCascade() {
  return Set(false, 0.5, {Section({0.1, -0.3, 1.0}, {0.64, -1.2, 1.0}), Section({0.5, 1.0}, {-0.5, 1.0})});
}
polyml NoiseParallel() {
  return Set(true, 0.25, {Section({0.3}, {-0.7, 1.0}), Section({-0.2, 0.4}, {0.81, -1.1, 1.0})});
}

void ExpectRun(const std::vector<long double>& got, const std::vector<long double>& want) {
  ASSERT_EQ(got.size(), want.size());
  long double scale = 0.0L;
  for (long double v : want) scale = fmaxl(scale, fabsl(v));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(NearL(got[i], want[i], 1e-15L * scale)) << "sample " << i;
}

template <typename Run>
std::vector<long double> Outputs(const std::vector<long double>& x, Run run) {
  std::vector<long double> y;
  for (std::size_t i = 0; i < x.size(); ++i) y.push_back(run(x[i], i == 0));
  return y;
}

TEST(ProcessSample, SectionFunctionAndSetsEqualTheReferenceRuns) {
  const std::vector<long double>& x = Ref().row("input", "noise");
  ASSERT_EQ(x.size(), 50u);
  const polys2l s = NoiseSection();
  ExpectRun(Outputs(x, [&](long double v, bool reset) { return s.processSample(v, 3, 4, reset); }),
            Ref().row("output", "section"));
  // The whole function in direct form runs the same recursion on its own state.
  const poly2l h(s);
  ExpectRun(Outputs(x, [&](long double v, bool reset) { return h.processSample(v, 5, 4, reset); }),
            Ref().row("output", "section"));
  const polyml cascade = NoiseCascade();
  ExpectRun(Outputs(x, [&](long double v, bool reset) { return cascade.processSample(v, 0, reset); }),
            Ref().row("output", "cascade"));
  const polyml parallel = NoiseParallel();
  ExpectRun(Outputs(x, [&](long double v, bool reset) { return parallel.processSample(v, 14, reset); }),
            Ref().row("output", "parallel"));
}

TEST(ProcessSample, FirstSamplesAndDegenerateFilters) {
  // A reset call sees only the newest input: b_N x / a_N.
  const polys2l s = Section({1.0, 3.0}, {0.5, 2.0});
  EXPECT_EQ(s.processSample(2.0L, 1, 0, true), 3.0L);
  // Taps: t_N weights the newest input, so a unit step gives the running sums from the top.
  polyL taps(2);
  taps.c[0] = 0.1L;
  taps.c[1] = 0.2L;
  taps.c[2] = 0.7L;
  const long double want[] = {0.7L, 0.9L, 1.0L, 1.0L};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(NearL(taps.processSample(1.0L, 0, i == 0), want[i], 1e-18L)) << i;
  polyL single(0);
  single.c[0] = 2.5L;
  EXPECT_EQ(single.processSample(3.0L, 5, true), 7.5L);
  // No sections: the overall constant alone, in both forms.
  EXPECT_EQ(Set(false, 1.5, {}).processSample(2.0L, 0, true), 3.0L);
  EXPECT_EQ(Set(true, 1.5, {}).processSample(2.0L, 0, true), 3.0L);
  // A zero numerator gives 0 while its state runs on.
  const polys2l silent = Section({0.0}, {-0.5, 1.0});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(silent.processSample(1.0L, 2, 0, i == 0), 0.0L);
}

TEST(ProcessSample, UnstableSectionSaturatesItsState) {
  // 1/(z - 2): the state doubles every sample and would overflow within 17000 samples.
  const polys2l s = Section({1.0}, {-2.0, 1.0});
  long double y = 0.0L;
  for (int i = 0; i < 20000; ++i) y = s.processSample(1.0L, 7, 1, i == 0);
  EXPECT_TRUE(std::isfinite(y));
  EXPECT_EQ(y, 1e300L);
}

TEST(ProcessSample, InterleavedChannelsKeepSeparateRuns) {
  const std::vector<long double>& x = Ref().row("input", "noise");
  const polyml cascade = NoiseCascade();
  polyL taps(30);
  for (int i = 0; i <= 30; ++i) taps.c[i] = std::sin(0.37 * i) / (1.0 + i);
  std::vector<long double> separate[3], fir[3];
  for (int c = 0; c < 3; ++c) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      separate[c].push_back(cascade.processSample(x[i] * (c + 1), c, i == 0));
      fir[c].push_back(taps.processSample(x[i] * (c + 1), c, i == 0));
    }
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(cascade.processSample(x[i] * (c + 1), c, i == 0), separate[c][i]);
      EXPECT_EQ(taps.processSample(x[i] * (c + 1), c, i == 0), fir[c][i]);
    }
  }
}

// The delay line of the largest tap set against the convolution sum, past a full turn of
// the ring.
TEST(ProcessSample, FullLengthTapsEqualTheConvolution) {
  polyL taps(polyL::capacity);
  for (int i = 0; i <= polyL::capacity; ++i) taps.c[i] = std::cos(0.001 * i * i);
  const int n = polyL::capacity, samples = n + 40;
  std::vector<long double> x(static_cast<std::size_t>(samples));
  for (int k = 0; k < samples; ++k) x[static_cast<std::size_t>(k)] = std::sin(0.3 * k) + 0.01 * k;
  for (int k = 0; k < samples; ++k) {
    const long double y = taps.processSample(x[static_cast<std::size_t>(k)], 4, k == 0);
    if (k < n - 3 && k % 997 != 0) continue;
    long double want = 0.0L;
    for (int r = 0; r <= n; ++r) {
      const int j = k - n + r;
      if (j >= 0) want += taps.c[r] * x[static_cast<std::size_t>(j)];
    }
    EXPECT_TRUE(NearL(y, want, 1e-14L)) << k;
  }
}

}  // namespace

// A block through a set gives what as many single samples give, bit for bit, in both
// forms, for every kind of section (degree 1 and 2 with every numerator degree, monic or
// not, a third-degree section, a numerator above its denominator, a saturating one), after
// a reset or going on from earlier samples, past the block's internal chunks and with the
// outputs written over the inputs; and the channel is left as the single samples leave it.
TEST(ProcessSample, BlocksEqualSampleBySampleRuns) {
  const std::vector<polyml> sets = {
      Set(false, 0.5,
          {Section({0.1, -0.3, 1.0}, {0.64, -1.2, 1.0}), Section({0.5, 1.0}, {-0.5, 1.0}),
           Section({0.7}, {0.81, -1.1, 1.0}), Section({0.2, 0.4}, {0.9, -1.7, 1.5}), Section({0.3}, {-0.4, 1.5}),
           Section({0.25, 0.5, 0.125}, {0.36, -1.0, 1.25}), Section({0.1, 0.2, 0.3, 0.4}, {-0.1, 0.2, -0.3, 1.0}),
           Section({0.5, 0.75}, {-0.3, 1.25})}),
      Set(false, 1.0, {Section({1.0}, {-4.0, 1.0}), Section({0.5, 1.0}, {0.25, -0.5, 1.0})}),  // saturates
      // A numerator above its denominator gives 0: in a cascade it would silence the rest.
      Set(true, 0.25,
          {Section({0.3}, {-0.7, 1.0}), Section({-0.2, 0.4}, {0.81, -1.1, 1.0}), Section({0.1, 0.2, 0.3}, {0.5, -1.0, 1.5}),
           Section({0.2, 0.1, 0.05, 0.3}, {0.1, 0.2, -0.3, 1.0}), Section({1.0, 2.0, 3.0}, {0.5, 1.0}),
           Section({0.6}, {-0.2, 1.25})}),
      Set(true, 0.0, {}),
  };
  std::vector<long double> x(700);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.37 * i) * std::cos(0.11 * i) + (i == 0 ? 100.0 : 0.0);
  for (std::size_t k = 0; k < sets.size(); ++k) {
    for (bool reset : {true, false}) {
      SCOPED_TRACE(std::to_string(k) + (reset ? " reset" : " going on"));
      const polyml& set = sets[k];
      const int single = 2, block = 9;
      for (int i = 0; i < 10; ++i) {
        set.processSample(0.1L * i, single, i == 0);
        set.processSample(0.1L * i, block, i == 0);
      }
      std::vector<long double> want;
      for (std::size_t i = 0; i < x.size(); ++i) want.push_back(set.processSample(x[i], single, reset && i == 0));
      std::vector<long double> y = x;
      set.processSamples(y, y, block, reset);
      for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], want[i]) << "sample " << i;
      EXPECT_EQ(set.processSample(0.3L, block, false), set.processSample(0.3L, single, false));
    }
  }
}
