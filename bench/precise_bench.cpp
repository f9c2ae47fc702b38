// Multi-precision arithmetic and root finding: the division with small and large
// leading divisor digits, and the root finder on an elliptic p(s) p(-s) and on a
// polynomial with a fourfold root (which takes the square-search fallback).
#include <benchmark/benchmark.h>

#include "numeric/precise.h"
#include "poly/rootp.h"

namespace {

// Denominator of the elliptic prototype of order 20 (1 dB ripple, 60 dB stop band),
// ascending coefficients, as multiplied out from its poles in double.
constexpr double kElliptic20[] = {
    0x1.980373bd3bfd9p-5, 0x1.aa5c391c827edp-3, 0x1.02724d965b00cp+0, 0x1.2f8cfbad3e420p+1,
    0x1.d0bf641c1c104p+2, 0x1.75431af61c67ap+3, 0x1.bc13d894cedfcp+4, 0x1.0604fcdb61eb6p+5,
    0x1.052cc62eeb6f6p+6, 0x1.d11245334086ap+5, 0x1.93a55066d3367p+6, 0x1.0f76262d00336p+6,
    0x1.a3fdf355bae95p+6, 0x1.a1da40c1f0fe8p+5, 0x1.24a48a3b58fdep+6, 0x1.999ed0e908c12p+4,
    0x1.06a3d8136a849p+5, 0x1.d0bd1ea9642dap+2, 0x1.13181206ddc23p+3, 0x1.d172d711cbddcp-1,
    0x1.0000000000000p+0,
};

polyp ellipticEven() {
  polyp p;
  p.degree = 20;
  for (int i = 0; i <= 20; ++i) p.c[i] = precise(kElliptic20[i]);
  polyp mirrored = p;
  for (int i = 1; i <= 20; i += 2) mirrored.c[i] = -mirrored.c[i];
  return p * mirrored;
}

polyp elliptic() {
  polyp p;
  p.degree = 20;
  for (int i = 0; i <= 20; ++i) p.c[i] = precise(kElliptic20[i]);
  return p;
}

polyp fourfold() {  // (s + 1)^4 (s + 3)(s^2 + s + 1)
  polyp p = polyp(preciseInt[1], preciseInt[1]) ^ 4;
  p *= polyp(preciseInt[1], preciseInt[3]);
  p *= polyp(preciseInt[1], preciseInt[1], preciseInt[1]);
  return p;
}

void BM_RootpEllipticEven40(benchmark::State& state) {
  const polyp p = ellipticEven();
  for (auto _ : state) {
    rootp r(p);
    benchmark::DoNotOptimize(r.count);
  }
}
BENCHMARK(BM_RootpEllipticEven40)->Unit(benchmark::kMillisecond);

void BM_RootpElliptic20(benchmark::State& state) {
  const polyp p = elliptic();
  for (auto _ : state) {
    rootp r(p);
    benchmark::DoNotOptimize(r.count);
  }
}
BENCHMARK(BM_RootpElliptic20)->Unit(benchmark::kMillisecond);

void BM_RootpFourfoldSquareSearch(benchmark::State& state) {
  const polyp p = fourfold();
  for (auto _ : state) {
    rootp r(p);
    benchmark::DoNotOptimize(r.count);
  }
}
BENCHMARK(BM_RootpFourfoldSquareSearch)->Unit(benchmark::kMillisecond);

// 100,000 divisions per iteration; the divisor's leading digit is 1 (small) or close to
// 2^30 (large), its other digits full.
void divisions(benchmark::State& state, std::uint64_t leading) {
  precise b;
  b.exponent = 1;
  b.d[1] = leading;
  for (int k = 2; k <= 10; ++k) b.d[k] = (0x2545F491u * k) & precise::digitMask;
  precise a;
  a.exponent = 1;
  for (int k = 1; k <= 10; ++k) a.d[k] = (0x9E3779B9u * k + 7) & precise::digitMask;
  for (auto _ : state) {
    precise q;
    for (int i = 0; i < 100000; ++i) {
      q = a / b;
      benchmark::DoNotOptimize(q);
    }
  }
}
void BM_Divide100kSmallLeadingDigit(benchmark::State& state) { divisions(state, 1); }
void BM_Divide100kLargeLeadingDigit(benchmark::State& state) {
  divisions(state, precise::digitMask - 12345);
}
BENCHMARK(BM_Divide100kSmallLeadingDigit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Divide100kLargeLeadingDigit)->Unit(benchmark::kMillisecond);

void BM_Multiply100k(benchmark::State& state) {
  const precise a(3.14159265358979323846L), b(2.71828182845904523536L);
  for (auto _ : state) {
    precise q;
    for (int i = 0; i < 100000; ++i) {
      q = a * b;
      benchmark::DoNotOptimize(q);
    }
  }
}
BENCHMARK(BM_Multiply100k)->Unit(benchmark::kMillisecond);

}  // namespace
