#include "response/tapfilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "numeric/doubletrust.h"
#include "synthesis/firtransform.h"

namespace {

// The block length: the power of two (holding at least degree + 1 points) with the
// fewest transform points in all, counting the taps' transform once and two blocks per
// pair of transforms (a real block in each of the real and imaginary parts).
int BlockLength(int degree, long long count) {
  const long long longest = std::max<long long>(PowerOfTwoAtLeast(static_cast<int>(std::min<long long>(count + degree, 1LL << 29))), 2);
  long long bestCost = std::numeric_limits<long long>::max();
  int best = 2;
  for (long long length = PowerOfTwoAtLeast(degree + 2); length <= 2 * longest && length <= (1LL << 30); length *= 2) {
    const long long block = length - degree;
    const long long blocks = (count + block - 1) / block;
    int log2 = 0;
    while ((1LL << log2) < length) ++log2;
    const long long cost = (2 * ((blocks + 1) / 2) + 1) * length * log2;
    if (cost < bestCost) {
      bestCost = cost;
      best = static_cast<int>(length);
    }
  }
  return best;
}

// The transform of the taps (the impulse response g_j = taps[degree - j], zero-padded)
// divided by the length, made anew only for other taps or another length.
const std::vector<double>& SpectrumOf(const long double* taps, int degree, int length, TapFilterWorkspace& kept) {
  const std::size_t n = static_cast<std::size_t>(degree) + 1;
  if (kept.length == length && kept.taps.size() == n && std::equal(taps, taps + n, kept.taps.begin()))
    return kept.spectrum;
  kept.taps.assign(taps, taps + n);
  kept.length = length;
  kept.spectrum.assign(2 * static_cast<std::size_t>(length), 0.0);
  const double scale = 1.0 / length;
  for (int j = 0; j <= degree; ++j) kept.spectrum[2 * static_cast<std::size_t>(j)] = static_cast<double>(taps[degree - j]);
  FftDouble(length, kept.spectrum.data(), kept.plans);
  for (double& v : kept.spectrum) v *= scale;
  return kept.spectrum;
}

}  // namespace

bool BlockTapFilterDouble(const long double* taps, int degree, const double* x, long long count, double* y) {
  TapFilterWorkspace work;
  return BlockTapFilterDouble(taps, degree, x, count, y, work);
}

bool BlockTapFilterDouble(const long double* taps, int degree, const double* x, long long count, double* y,
                          TapFilterWorkspace& kept) {
  if (degree < 0 || count <= 0) return false;
  double tapSquares = 0.0, largestInput = 0.0;
  for (int j = 0; j <= degree; ++j) {
    if (!(fabsl(taps[j]) <= doubletrust::blockInputCeilingExtended)) return false;
    const double t = static_cast<double>(taps[j]);
    tapSquares += t * t;
  }
  for (long long k = 0; k < count; ++k) {
    if (!(std::fabs(x[k]) <= doubletrust::blockInputCeiling)) return false;
    largestInput = std::max(largestInput, std::fabs(x[k]));
  }
  const int length = BlockLength(degree, count);
  const long long block = length - degree;
  const std::vector<double>& g = SpectrumOf(taps, degree, length, kept);
  std::vector<double>& work = kept.blocks;
  work.resize(2 * static_cast<std::size_t>(length));
  // Blocks two at a time: block b's segment x[b B - degree .. b B + B - 1] in the real
  // parts, block b + 1's in the imaginary parts; the circular convolution with the taps
  // then holds each block's B outputs at degree .. length - 1.
  for (long long first = 0; first * block < count; first += 2) {
    for (int part = 0; part < 2; ++part) {
      const long long start = (first + part) * block - degree;
      for (int t = 0; t < length; ++t) {
        const long long k = start + t;
        work[2 * static_cast<std::size_t>(t) + static_cast<std::size_t>(part)] = k >= 0 && k < count ? x[k] : 0.0;
      }
    }
    FftDouble(length, work.data(), kept.plans);
    // the product with the taps' transform, conjugated: the transform of the conjugate
    // is the conjugate of the inverse transform
    for (int q = 0; q < length; ++q) {
      const std::size_t i = 2 * static_cast<std::size_t>(q);
      const double ar = work[i], ai = work[i + 1], br = g[i], bi = g[i + 1];
      work[i] = ar * br - ai * bi;
      work[i + 1] = -(ar * bi + ai * br);
    }
    FftDouble(length, work.data(), kept.plans);
    for (int part = 0; part < 2; ++part) {
      const long long start = (first + part) * block;
      const double sign = part == 0 ? 1.0 : -1.0;
      for (long long i = 0; i < block && start + i < count; ++i)
        y[start + i] = sign * work[2 * static_cast<std::size_t>(degree + i) + static_cast<std::size_t>(part)];
    }
  }
  // The transforms' rounding, well above what they lose in practice (about eps sqrt(log2 L)
  // times the inputs' root-mean-square and the taps' root-sum-square): against the output.
  int log2 = 0;
  while ((1 << log2) < length) ++log2;
  const double rounding = 16.0 * std::numeric_limits<double>::epsilon() * log2 * largestInput * std::sqrt(tapSquares);
  double largestOutput = 0.0;
  for (long long k = 0; k < count; ++k) {
    if (!std::isfinite(y[k])) return false;
    largestOutput = std::max(largestOutput, std::fabs(y[k]));
  }
  return rounding <= doubletrust::blockOutputShare * largestOutput;
}
