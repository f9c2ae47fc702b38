// The double run of a cascade's step, ramp and impulse responses against the extended
// run of processSample, sample by sample, on bilinear designs of order 4 to 40 (stop bands
// to -300 dB); the sets it must decline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "poly/polyml.h"
#include "response/cascaderun.h"
#include "tests/response/reference.h"

namespace {

constexpr long long runLength = 10000;
constexpr long double samplePeriod = 1e-5L;  // the table's sample rate

polyml DiscreteCascade(const respref::Design& d) {
  rootl z = respref::RootList(d.zeros), p = respref::RootList(d.poles);
  poly2l h(PolylOfRoots(z) * d.gain, PolylOfRoots(p));
  h.design.discrete = true;
  return PairIntoSections(z, p, h);
}

// The worst difference relative to the curve's largest value.
double Worst(const std::vector<double>& got, const std::vector<long double>& want) {
  long double largest = 0.0L, worst = 0.0L;
  for (std::size_t k = 0; k < want.size(); ++k) {
    largest = fmaxl(largest, fabsl(want[k]));
    worst = fmaxl(worst, fabsl(got[k] - want[k]));
  }
  return static_cast<double>(worst / largest);
}

TEST(CascadeRun, EqualsTheExtendedRunOfEveryDesign) {
  const auto& designs = respref::Designs("kerneldiscrete.txt");
  for (const char* name : {"zbutter4", "zbutterbp40", "zellip20", "zcheb2lp30", "zellipbs16"}) {
    SCOPED_TRACE(name);
    const polyml m = DiscreteCascade(designs.at(name));
    std::vector<double> step(runLength), ramp(runLength), impulse(runLength);
    ASSERT_TRUE(CascadeTimeResponsesDouble(m, runLength, samplePeriod, step.data(), ramp.data(), impulse.data()));
    std::vector<long double> s(runLength), r(runLength), i(runLength);
    for (long long k = 0; k < runLength; ++k) {
      const bool reset = k == 0;
      s[k] = m.processSample(1.0L, 0, reset);
      r[k] = m.processSample(k * samplePeriod, 1, reset);
      i[k] = m.processSample(reset ? 1.0L / samplePeriod : 0.0L, 2, reset);
    }
    EXPECT_LE(Worst(step, s), 1e-12);
    EXPECT_LE(Worst(ramp, r), 1e-12);
    EXPECT_LE(Worst(impulse, i), 1e-12);
  }
}

// The sections run in groups, each a sample behind the one before it: the first sections of
// a design, in every count a group can be left with, over runs shorter than, as long as
// and longer than a group; with the sections' leading denominator coefficients 1 (as the
// design has them) and with the last section's polynomials scaled by 3 (the same function,
// its recursion divided by 3).
TEST(CascadeRun, EqualsTheExtendedRunForEveryGroupAndShortRuns) {
  const polyml whole = DiscreteCascade(respref::Designs("kerneldiscrete.txt").at("zcheb2lp30"));
  for (int sections : {1, 2, 3, 4, 5, 6, 7, 9}) {
    for (bool scaled : {false, true}) {
      for (long long length : {1, 2, 3, 4, 5, 8, 300}) {
        SCOPED_TRACE(std::to_string(sections) + " sections, " + std::to_string(length) + " samples" +
                     (scaled ? ", scaled" : ""));
        polyml m = whole;
        m.count = sections;
        if (scaled) {
          polys2l& last = m.section[sections];
          for (int r = 0; r <= last.denominator.degree; ++r) last.denominator.c[r] *= 3.0L;
          for (int r = 0; r <= last.numerator.degree; ++r) last.numerator.c[r] *= 3.0L;
        }
        std::vector<double> got[3] = {std::vector<double>(length), std::vector<double>(length),
                                      std::vector<double>(length)};
        ASSERT_TRUE(CascadeTimeResponsesDouble(m, length, samplePeriod, got[0].data(), got[1].data(), got[2].data()));
        for (int curve = 0; curve < 3; ++curve) {
          long double largest = 0.0L, worst = 0.0L;
          for (long long k = 0; k < length; ++k) {
            const bool reset = k == 0;
            const long double input[3] = {1.0L, k * samplePeriod, reset ? 1.0L / samplePeriod : 0.0L};
            const long double want = m.processSample(input[curve], curve, reset);
            largest = fmaxl(largest, fabsl(want));
            worst = fmaxl(worst, fabsl(got[curve][k] - want));
          }
          EXPECT_LE(worst, 1e-12L * largest) << "curve " << curve;
        }
      }
    }
  }
}

// A run taken a block at a time hands out the whole run's bits, for blocks shorter than a
// group of sections, of a group's length, between, and longer than the run; and it stops
// on the block where a diverging section's state passes the bound, not before.
TEST(CascadeRun, BlocksOfARunAreTheWholeRun) {
  const polyml m = DiscreteCascade(respref::Designs("kerneldiscrete.txt").at("zellip20"));
  constexpr long long length = 3000;
  std::vector<double> whole[3] = {std::vector<double>(length), std::vector<double>(length),
                                  std::vector<double>(length)};
  ASSERT_TRUE(CascadeTimeResponsesDouble(m, length, samplePeriod, whole[0].data(), whole[1].data(), whole[2].data()));
  for (long long block : {1, 3, 4, 5, 512, 1999, 4000}) {
    SCOPED_TRACE(block);
    CascadeTimeRun run;
    ASSERT_TRUE(run.start(m, samplePeriod));
    std::vector<double> got[3] = {std::vector<double>(length), std::vector<double>(length),
                                  std::vector<double>(length)};
    for (long long k = 0; k < length; k += block) {
      const long long n = std::min(block, length - k);
      ASSERT_TRUE(run.next(n, got[0].data() + k, got[1].data() + k, got[2].data() + k));
    }
    for (int curve = 0; curve < 3; ++curve) EXPECT_TRUE(got[curve] == whole[curve]) << "curve " << curve;
  }
  // a pole at 1.05: the state grows by 1.05 a sample and passes 1e300 near sample 14,000
  polyml growing = DiscreteCascade(respref::Designs("kerneldiscrete.txt").at("zbutter4"));
  growing.section[1].denominator.c[0] = 0.0L;
  growing.section[1].denominator.c[1] = -1.05L;
  growing.section[1].denominator.c[2] = 1.0L;
  CascadeTimeRun run;
  ASSERT_TRUE(run.start(growing, samplePeriod));
  std::vector<double> a(5000), b(5000), c(5000);
  int blocks = 0;
  while (blocks < 10 && run.next(5000, a.data(), b.data(), c.data())) ++blocks;
  EXPECT_EQ(blocks, 2);
}

TEST(CascadeRun, DeclinesWhatItCannotRunAsTheExtendedRunDoes) {
  const polyml good = DiscreteCascade(respref::Designs("kerneldiscrete.txt").at("zbutter4"));
  std::vector<double> a(1000), b(1000), c(1000);
  // a parallel set, a section above second order, a diverging section (its state reaches
  // the extended run's bound), poles next to z = 1, a coefficient that is not finite
  polyml parallel = good;
  parallel.parallel = 1;
  polyml cubic = good;
  cubic.section[1].denominator.degree = 3;
  cubic.section[1].denominator.c[3] = 1.0L;
  polyml diverging = good;
  diverging.section[1].denominator.c[0] = 1e6L;  // a pole far outside the unit circle
  polyml nearOne = good;  // poles 0.995 +- 0.01j: the direct form's rounding grows too much
  nearOne.section[1].denominator.c[0] = 0.9901L;
  nearOne.section[1].denominator.c[1] = -1.99L;
  nearOne.section[1].denominator.c[2] = 1.0L;
  polyml nan = good;
  nan.section[2].numerator.c[0] = std::numeric_limits<long double>::quiet_NaN();
  const polyml* sets[] = {&parallel, &cubic, &diverging, &nearOne, &nan};
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(CascadeTimeResponsesDouble(*sets[i], 1000, samplePeriod, a.data(), b.data(), c.data())) << i;
}

}  // namespace
