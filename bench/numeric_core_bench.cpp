// Costs of the innermost operations of the numeric core: complex products and quotients
// (general and shortcut cases), complex elementary functions, I0 and polynomial products.

#include <benchmark/benchmark.h>

#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/polyl.h"

namespace {

// Each product feeds the next, so the loop times a dependent chain. The modulus of w is about
// 0.99995, so z shrinks only slowly as it turns.
void BM_ComplexMultiplyGeneral(benchmark::State& state) {
  complexl z(0.999L, 0.01L);
  const complexl w(0.9999L, -0.0101L);
  for (auto _ : state) {
    z *= w;
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_ComplexMultiplyGeneral);

void BM_ComplexMultiplyImaginary(benchmark::State& state) {
  complexl z(0.999L, 0.01L);
  // The zero real part selects the shortcut case. Each pass is a quarter turn that grows z by one
  // part in ten million, a factor of e after ten million passes.
  const complexl w(0.0L, 1.0000001L);
  for (auto _ : state) {
    z *= w;
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_ComplexMultiplyImaginary);

void BM_ComplexDivideGeneral(benchmark::State& state) {
  complexl z(0.999L, 0.01L);
  const complexl w(0.9999L, -0.0101L);
  for (auto _ : state) {
    z /= w;
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_ComplexDivideGeneral);

void BM_ComplexFunction(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const complexl z(0.75L, -1.25L);
  for (auto _ : state) {
    complexl r;
    // The switch sits inside the timed loop, so its small cost is part of every figure. Argument 3
    // reaches Acosh through the default.
    switch (which) {
      case 0: r = Sqrt(z); break;
      case 1: r = Exp(z); break;
      case 2: r = Log(z); break;
      default: r = Acosh(z); break;
    }
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ComplexFunction)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_BesselI0(benchmark::State& state) {
  const long double x = static_cast<long double>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(BesselI0(x));
  }
}
// I0(11000) is near 10^4775, far beyond double but within an 80-bit long double.
BENCHMARK(BM_BesselI0)->Arg(5)->Arg(50)->Arg(1000)->Arg(11000);

void BM_PolylProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const polyl p = polyl(1.0L, 0.5L) ^ n;
  // Halving the exponent of the quadratic matches the degrees: n = 20 gives two factors of degree
  // 20.
  const polyl q = polyl(1.0L, -0.25L, 2.0L) ^ (n / 2);
  for (auto _ : state) {
    polyl r = p * q;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PolylProduct)->Arg(10)->Arg(20)->Arg(100);

}  // namespace
