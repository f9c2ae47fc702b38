// Pairing and ordering of a 100-section set: band-pass and notch sections in scrambled
// order, with first-order sections and an all-pass pair among them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "poly/polyml.h"
#include "synthesis/classforms.h"
#include "synthesis/pairing.h"

namespace {

polyml scrambled, work;

// Rebuilds the same set on every call: the generator restarts from a fixed seed, and its unsigned
// arithmetic wraps without undefined behaviour.
void Fill() {
  scrambled.clear();
  unsigned state = 12345u;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<long double>((state >> 8) & 0xffff) / 65535.0L;
  };
  for (int k = 1; k <= 100; ++k) {
    polys2l& s = scrambled.section[k];
    // Spreads w evenly in logarithm from 0.1 to 10.
    const long double w = powl(10.0L, 2.0L * next() - 1.0L);
    const long double q = 0.5L + 30.0L * next();
    if (k % 10 == 0) {
      s.numerator = polysl(1.0L, k % 20 == 0 ? -next() : next());
      s.denominator = polysl(1.0L, 0.1L + next());
      // First-order sections bypass SecondOrderPoleData, so the pole frequency is taken from the
      // constant term.
      scrambled.poleFrequency[k] = s.denominator.c[0];
    } else {
      const long double z = powl(10.0L, 2.0L * next() - 1.0L);
      // The remainder of k by 3 picks the numerator: 0 a notch at z, 1 a plain s, 2 a constant.
      s.numerator = k % 3 == 0 ? polysl(1.0L, 0.0L, z * z) : k % 3 == 1 ? polysl(1.0L, 0.0L) : polysl(polyl(1.0L));
      s.denominator = polysl(1.0L, w / q, w * w);
      SecondOrderPoleData(s.denominator, scrambled.poleFrequency[k], scrambled.poleQ[k]);
    }
  }
  scrambled.count = 100;
}

void BM_PairSections100(benchmark::State& state) {
  Fill();
  for (auto _ : state) {
    // Pairing works on the set in place, so each pass starts from a new copy of the scrambled
    // order, and the copy is timed too.
    work = scrambled;
    pairSections(work, false);
    benchmark::DoNotOptimize(work.section[1].numerator.c[0]);
  }
}
BENCHMARK(BM_PairSections100)->Unit(benchmark::kMillisecond);

}  // namespace
