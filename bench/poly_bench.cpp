// Root finding, cascade factoring and section-set evaluation at degree 40 (the
// band-pass image of a 20th-order Butterworth low-pass).
#include <benchmark/benchmark.h>

#include <cmath>

#include "poly/evaluate.h"
#include "poly/polyml.h"
#include "poly/rootl.h"

namespace {

// Denominator of the band-pass image (centre 1, relative bandwidth 0.3) of the
// Butterworth low-pass of order n: degree 2n.
polyl ButterworthBandPass(int n) {
  rootl r(0);
  for (int k = 0; k < n; ++k) {
    const long double a = 3.14159265358979323846L * (2 * k + n + 1) / (2.0L * n);
    const complexl p = complexl(std::cos(a), std::sin(a)) * 0.3L;
    const complexl q = Sqrt(p * p - 4.0L);
    r.root[++r.count] = (p + q) / 2.0L;
    r.root[++r.count] = (p - q) / 2.0L;
  }
  // make the list closed under conjugation in adjacent slots
  rootl paired(0);
  for (int k = 1; k <= r.count; ++k) {
    if (r.root[k].im > 0.0L) {
      paired.root[++paired.count] = r.root[k];
      paired.root[++paired.count] = Conj(r.root[k]);
    } else if (r.root[k].im == 0.0L) {
      paired.root[++paired.count] = r.root[k];
    }
  }
  return PolylOfRoots(paired);
}

const polyl& Denominator() {
  static const polyl d = ButterworthBandPass(20);
  return d;
}

void BM_RootsDegree40(benchmark::State& state) {
  for (auto _ : state) {
    rootl r(Denominator());
    benchmark::DoNotOptimize(r.root[1]);
  }
}
BENCHMARK(BM_RootsDegree40)->Unit(benchmark::kMicrosecond);

// The same without the final refinement (and without conditioning or even reduction).
void BM_RootsScaledDegree40(benchmark::State& state) {
  for (auto _ : state) {
    rootl r = FindRootsScaled(Denominator());
    benchmark::DoNotOptimize(r.root[1]);
  }
}
BENCHMARK(BM_RootsScaledDegree40)->Unit(benchmark::kMicrosecond);

void BM_FactorDegree40(benchmark::State& state) {
  const poly2l h(polyl::monomial(1.0L, 20) * 1e-10L, Denominator());
  for (auto _ : state) {
    polyml m(h);
    benchmark::DoNotOptimize(m.overallConstant);
  }
}
BENCHMARK(BM_FactorDegree40)->Unit(benchmark::kMicrosecond);

void BM_Evaluate10000PointsDegree40(benchmark::State& state) {
  static const polyml m(poly2l(polyl::monomial(1.0L, 20) * 1e-10L, Denominator()));
  for (auto _ : state) {
    complexl sum = complexZero;
    for (int i = 0; i < 10000; ++i) sum += m.valueAt(complexl(0.0L, 0.5L + 1e-4L * i));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Evaluate10000PointsDegree40)->Unit(benchmark::kMillisecond);

}  // namespace
