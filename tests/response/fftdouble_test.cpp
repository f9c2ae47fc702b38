// The double transform against the extended-precision one at powers of two of either
// parity and at lengths that take the chirp path, and against numpy's FFT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "response/fft.h"
#include "response/freqkernel.h"
#include "synthesis/fftstage.h"
#include "synthesis/firtransform.h"
#include "tests/support/reference_table.h"

using morvane::test::ReferenceTable;
using morvane::test::ReferenceTableAt;

namespace {

// The worst difference of the double transform of x from want, relative to want's largest bin.
double WorstRelative(const std::vector<double>& got, const std::vector<complexl>& want) {
  long double largest = 0.0L, worst = 0.0L;
  for (std::size_t k = 0; k < want.size(); ++k) {
    largest = fmaxl(largest, Abs(want[k]));
    worst = fmaxl(worst, Abs(complexl(got[2 * k], got[2 * k + 1]) - want[k]));
  }
  return static_cast<double>(worst / largest);
}

TEST(FftDouble, EqualsTheExtendedTransformAtEveryKindOfLength) {
  FftDoublePlans plans;
  // 1 and 2, even and odd powers of four, lengths of the radix 2, 3, 4 and 5 stages, small
  // and large lengths of the chirp path (its circle of 2m points a multiple of 4 or not);
  // some lengths twice, so that a kept plan is used again
  for (int n : {1, 2, 4, 8, 32, 1024, 2048, 16384, 3, 5, 6, 9, 12, 15, 25, 30, 100, 1000, 2187, 3125, 6000, 10000,
                7, 14, 77, 202, 1001, 9973, 16384, 1000, 10000}) {
    std::vector<complexl> x(static_cast<std::size_t>(n));
    std::vector<double> d(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double re = std::sin(1.7 * i * i + 0.3), im = std::cos(0.3 * i) - 0.2;
      x[static_cast<std::size_t>(i)] = complexl(re, im);
      d[2 * static_cast<std::size_t>(i)] = re;
      d[2 * static_cast<std::size_t>(i) + 1] = im;
    }
    std::vector<complexl> want(x.size());
    if (IsPowerOfTwo(n)) {
      want = x;
      Radix2Transform(n, want.data());
    } else {
      ChirpTransform(n, x.data(), want.data(), n);
    }
    FftDouble(n, d.data(), plans);
    EXPECT_LE(WorstRelative(d, want), 1e-13) << n;
  }
}

// The stages run in vectors of whatever width the processor has; every instruction set
// compiled in (down to the one of a processor without AVX2) gives the same bits, at the
// radix-4, radix-2-first, mixed and chirp lengths.
TEST(FftDouble, EveryInstructionSetGivesTheSameBits) {
  FftDoublePlans plans;
  const int lengths[] = {16384, 2048, 64, 10000, 6000, 30, 10007};
  std::vector<std::vector<double>> first;
  for (std::int64_t target : FrequencyKernelTargets()) {
    ChooseFrequencyKernelTarget(target);
    SCOPED_TRACE(FftStageTarget());
    for (std::size_t c = 0; c < std::size(lengths); ++c) {
      const int n = lengths[c];
      std::vector<double> d(2 * static_cast<std::size_t>(n));
      for (int i = 0; i < 2 * n; ++i) d[static_cast<std::size_t>(i)] = std::sin(0.37 * i * i + 0.1) - 0.25;
      FftDouble(n, d.data(), plans);
      if (first.size() <= c) {
        first.push_back(d);
      } else {
        EXPECT_EQ(std::memcmp(d.data(), first[c].data(), d.size() * sizeof(double)), 0) << n;
      }
    }
  }
  ChooseFrequencyKernelTarget(0);
  EXPECT_GT(first.size(), 0u);
}

TEST(FftDouble, EqualsNumpy) {
  FftDoublePlans plans;
  struct Case {
    const char* file;
    const char* kind;
  };
  for (const Case& c : {Case{MORVANE_TEST_DATA "/transform_reference.txt", "fft"},
                        Case{MORVANE_TEST_DATA "/fftdouble_reference.txt", "fft1000"}}) {
    const ReferenceTable& table = ReferenceTableAt(c.file);
    const std::vector<long double>& in = table.row(c.kind, "input");
    const std::vector<long double>& out = table.row(c.kind, "output");
    ASSERT_FALSE(in.empty()) << c.kind;
    ASSERT_EQ(in.size(), out.size()) << c.kind;
    std::vector<double> d(in.begin(), in.end());
    std::vector<complexl> want;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) want.push_back(complexl(out[i], out[i + 1]));
    FftDouble(static_cast<int>(want.size()), d.data(), plans);
    EXPECT_LE(WorstRelative(d, want), 1e-13) << c.kind;
  }
}

}  // namespace

// A plan found among the held ones, one rebuilt in a slot another length held, and the
// plans of a fresh object give the same bits: more lengths of each kind than are held,
// in turn, the chirp lengths' power plans among the power lengths'.
TEST(FftDouble, HeldPlansGiveTheBitsOfFreshOnes) {
  const int lengths[] = {64, 2048, 10007, 30, 6000, 16384, 77, 9973, 1024, 128, 100, 10000, 7, 64, 30, 10007, 2048, 77};
  FftDoublePlans held;
  for (int n : lengths) {
    std::vector<double> a(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < 2 * n; ++i) a[static_cast<std::size_t>(i)] = std::cos(0.21 * i * i - 0.4) + 0.1;
    std::vector<double> b = a;
    FftDoublePlans fresh;
    FftDouble(n, a.data(), held);
    FftDouble(n, b.data(), fresh);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << n;
  }
}
