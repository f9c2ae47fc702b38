// Root finding and cascade factoring at degree 40 (the band-pass image of a 20th-order
// Butterworth low-pass), and section-set evaluation of such cascades.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "poly/evaluate.h"
#include "poly/polyml.h"
#include "poly/rootl.h"
#include "response/freqkernel.h"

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

// ---- section-set evaluation ----------------------------------------------------------
//
// The cascade of the band-pass image of Butterworth order n/2 over s^(n/2) (n sections
// s/(s^2 + a s + b) and the constant), at 10,000 points w = 0.5 + 1e-4 i on the axis
// and at as many angles of the unit circle; bench/sections_peer.py runs scipy's
// freqs_zpk and freqz_zpk on the same zeros, poles and points beside this.

const polyml& BandPassSet(int sections) {
  static const polyml twenty(poly2l(polyl::monomial(1.0L, 20) * 1e-10L, ButterworthBandPass(20)));
  static const polyml ten(poly2l(polyl::monomial(1.0L, 10) * 1e-5L, ButterworthBandPass(10)));
  return sections == 20 ? twenty : ten;
}

std::vector<long double> AxisPoints() {
  std::vector<long double> w(10000);
  for (int i = 0; i < 10000; ++i) w[i] = 0.5L + 1e-4L * i;
  return w;
}

std::vector<long double> CircleAngles() {
  std::vector<long double> theta(10000);
  for (int i = 0; i < 10000; ++i) theta[i] = 3.14159265358979323846L * (i + 0.5L) / 10000.0L;
  return theta;
}

void BM_SectionsOnAxis(benchmark::State& state) {
  const polyml& m = BandPassSet(static_cast<int>(state.range(0)));
  const std::vector<long double> w = AxisPoints();
  std::vector<complexl> out(w.size());
  int general = 0;
  for (auto _ : state) {
    general = m.valuesOnAxis(w, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["sections"] = m.count;
  state.counters["general_path_points"] = general;
}
BENCHMARK(BM_SectionsOnAxis)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The same points with the cascade's group delay taken from the same sections.
void BM_SectionsOnAxisWithDelay(benchmark::State& state) {
  const polyml& m = BandPassSet(static_cast<int>(state.range(0)));
  const std::vector<long double> w = AxisPoints();
  std::vector<complexl> out(w.size());
  std::vector<long double> delay(w.size());
  for (auto _ : state) {
    m.valuesOnAxis(w, out, delay);
    benchmark::DoNotOptimize(delay.data());
  }
  state.counters["sections"] = m.count;
}
BENCHMARK(BM_SectionsOnAxisWithDelay)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_SectionsOnCircle(benchmark::State& state) {
  const polyml& m = BandPassSet(static_cast<int>(state.range(0)));
  const std::vector<long double> theta = CircleAngles();
  std::vector<complexl> out(theta.size());
  int general = 0;
  for (auto _ : state) {
    general = m.valuesOnCircle(theta, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["sections"] = m.count;
  state.counters["general_path_points"] = general;
}
BENCHMARK(BM_SectionsOnCircle)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The same angles through the double kernel of the discrete record (the five curves but
// the delay); the counter is the points it left to the long-double path.
void BM_CircleCurvesDouble(benchmark::State& state) {
  const polyml& m = BandPassSet(static_cast<int>(state.range(0)));
  const std::vector<long double> angles = CircleAngles();
  std::vector<double> theta(angles.begin(), angles.end());
  std::vector<double> db(theta.size()), degrees(theta.size()), magnitude(theta.size()), radians(theta.size());
  const FrequencyCurves out{db.data(), degrees.data(), nullptr, magnitude.data(), radians.data()};
  int longDouble = 0;
  for (auto _ : state) {
    longDouble = CircleCurvesDouble(m, theta.data(), static_cast<int>(theta.size()), out);
    benchmark::DoNotOptimize(db.data());
  }
  state.counters["sections"] = m.count;
  state.counters["long_double_points"] = longDouble;
}
BENCHMARK(BM_CircleCurvesDouble)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// One point at a time through valueAt (the axis kernel for one point).
void BM_SectionsOnAxisOnePointAtATime(benchmark::State& state) {
  const polyml& m = BandPassSet(static_cast<int>(state.range(0)));
  const std::vector<long double> w = AxisPoints();
  for (auto _ : state) {
    complexl sum = complexZero;
    for (long double x : w) sum += m.valueAt(complexl(0.0L, x));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SectionsOnAxisOnePointAtATime)->Arg(20)->Unit(benchmark::kMillisecond);

// The general path (each section's rational value through the complex type), as the
// evaluation ran before the kernels.
void BM_SectionsGeneralPath(benchmark::State& state) {
  const polyml& m = BandPassSet(static_cast<int>(state.range(0)));
  const std::vector<long double> w = AxisPoints();
  for (auto _ : state) {
    complexl sum = complexZero;
    for (long double x : w) {
      complexl v = complexOne;
      for (int k = 0; k <= m.count; ++k) v *= m.section[k].valueAt(complexl(0.0L, x));
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SectionsGeneralPath)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The floor: long-double multiply-adds in six independent chains (all six and the two
// constants stay in the eight x87 registers), 1.2e6 operations, a multiply and an add
// counting one each. ns_per_op times an operation count is the least time that count
// can take.
void BM_X87Floor(benchmark::State& state) {
  constexpr int rounds = 100000;
  long double a0 = 1, a1 = 2, a2 = 3, a3 = 4, a4 = 5, a5 = 6;
  const long double m = 0.9999999L, c = 1e-7L;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      a0 = a0 * m + c;
      a1 = a1 * m + c;
      a2 = a2 * m + c;
      a3 = a3 * m + c;
      a4 = a4 * m + c;
      a5 = a5 * m + c;
    }
    benchmark::DoNotOptimize(a0 + a1 + a2 + a3 + a4 + a5);
  }
  state.counters["ns_per_op"] = benchmark::Counter(12.0 * rounds, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_X87Floor)->Unit(benchmark::kMillisecond);

}  // namespace
