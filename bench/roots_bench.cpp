// The extended-precision root finder on fixed polynomials of degree 10, 20, 40 and 199:
// Butterworth 10 and 20, the band-pass image of Butterworth 20 (wo = 1, bw = 0.3) and
// the 200-tap Hamming-windowed low-pass FIR (cutoff 0.2 of the sampling rate) whose
// zeros a cascade form needs.
//
// `roots_bench --dump` prints each polynomial's coefficients and the roots found (hex
// floats) instead of timing; bench/roots_peer.py reads that to time numpy.roots on the
// same coefficients and to compare both against mpmath.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "numeric/mathl.h"
#include "poly/rootl.h"

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;

polyl FromRoots(const complexl* r, int n) {
  rootl list(n);
  for (int k = 1; k <= n; ++k) list.root[k] = r[k - 1];
  return PolylOfRoots(list);
}

// Butterworth poles of order n in conjugate order.
int ButterworthPoles(int n, complexl* out) {
  for (int k = 0; k < n; ++k) {
    const long double a = pi * (2.0L * k + n + 1.0L) / (2.0L * n);
    out[k] = complexl(std::cos(a), std::sin(a));
  }
  return n;
}

polyl Butterworth(int n) {
  complexl p[rootl::capacity];
  return FromRoots(p, ButterworthPoles(n, p));
}

polyl ButterworthBandPass(int n) {
  complexl p[rootl::capacity], q[rootl::capacity];
  ButterworthPoles(n, p);
  const long double bw = 0.3L;
  for (int k = 0; k < n; ++k) {  // s^2 - bw p s + 1 = 0
    const complexl b = p[k] * bw;
    const complexl d = Sqrt(b * b - complexl(4.0L, 0.0L));
    q[2 * k] = (b + d) / 2.0L;
    q[2 * k + 1] = (b - d) / 2.0L;
  }
  return FromRoots(q, 2 * n);
}

polyl HammingLowPass(int taps) {
  polyl h;
  h.degree = taps - 1;
  const long double centre = (taps - 1) / 2.0L, fc = 0.2L;
  for (int k = 0; k < taps; ++k) {
    const long double t = k - centre;
    const long double sinc = t == 0.0L ? 2.0L * fc : std::sin(2.0L * pi * fc * t) / (pi * t);
    h.c[k] = sinc * (0.54L - 0.46L * std::cos(2.0L * pi * k / (taps - 1)));
  }
  return h;
}

struct Case {
  const char* name;
  polyl p;
};

const Case* Cases() {
  static const Case cases[] = {{"butterworth10", Butterworth(10)},
                               {"butterworth20", Butterworth(20)},
                               {"butterworth20bp", ButterworthBandPass(20)},
                               {"fir200", HammingLowPass(200)}};
  return cases;
}

void BM_Roots(benchmark::State& state) {
  const Case& c = Cases()[state.range(0)];
  state.SetLabel(c.name);
  for (auto _ : state) {
    rootl r(c.p);
    benchmark::DoNotOptimize(r.root[1]);
  }
}
BENCHMARK(BM_Roots)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void Dump() {
  for (int i = 0; i < 4; ++i) {
    const Case& c = Cases()[i];
    std::printf("case %s %d", c.name, c.p.degree);
    for (int k = 0; k <= c.p.degree; ++k) std::printf(" %La", c.p.c[k]);
    const rootl r(c.p);
    std::printf("\nresidual %Lg\n", r.residual);
    for (int k = 1; k <= r.count; ++k) std::printf("root %La %La\n", r.root[k].re, r.root[k].im);
    std::printf("end\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) {
    Dump();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
