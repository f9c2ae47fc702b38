#pragma once
// Small circuits for the analysis tests, built straight into the record's fields, and the
// reference table of the nodal analyses (gen_analysis_reference.py).

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numeric/complexl.h"
#include "passive/analysis.h"
#include "records/circuit.h"
#include "tests/support/reference_table.h"

namespace analysis {

inline const morvane::test::ReferenceTable& Table() {
  return morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/analysis.txt");
}

inline std::vector<long double> Butterworth(int n) {
  std::vector<long double> g;
  for (int k = 1; k <= n; ++k) g.push_back(2.0L * sinl((2 * k - 1) * 3.141592653589793238462643L / (2 * n)));
  return g;
}

inline void Put(circuit& c, int k, int position, int kind, long double value, long double q = 0.0L) {
  c.position[k] = static_cast<unsigned char>(position);
  c.kind[k] = static_cast<unsigned char>(kind);
  c.value[k] = value;
  c.q[k] = q;
  if (k > c.elementCount) c.elementCount = k;
}

// A plain ladder of series coils and shunt capacitors from normalised values g, scaled to r
// ohms and w0 rad/s, between r and r.
inline circuit Ladder(const std::vector<long double>& g, bool seriesFirst, long double q = 0.0L,
                      long double r = 1.0L, long double w0 = 1.0L) {
  circuit c;
  bool series = seriesFirst;
  for (std::size_t k = 0; k < g.size(); ++k) {
    if (series) Put(c, static_cast<int>(k + 1), 1, 1, g[k] * r / w0, q);
    else Put(c, static_cast<int>(k + 1), 0, 0, g[k] / (r * w0), q);
    series = !series;
  }
  c.sourceOhms = c.loadOhms = r;
  c.design.referenceFrequency = static_cast<double>(w0);
  return c;
}

// The capacitor-form all-pass section of sigma + j omega: series capacitors Q/w, a shunt
// branch L Q/(2w) with C 2Q/(w(Q^2 - 1)), an inductor bridge 2/(wQ); between 1 and 1.
inline circuit AllPassCapacitorForm(long double sigma, long double omega) {
  const long double w0 = sqrtl(sigma * sigma + omega * omega), q = w0 / (2 * sigma);
  circuit c;
  Put(c, 1, 1, 0, q / w0);
  Put(c, 2, 0, 3, 0);
  c.resonatorL[2] = q / (2 * w0);
  c.resonatorC[2] = 2 * q / (w0 * (q * q - 1));
  Put(c, 3, 1, 0, q / w0);
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = 1;
  c.pairValueA[1] = 2 / (w0 * q);
  c.sourceOhms = c.loadOhms = 1;
  c.design.referenceFrequency = 1;
  return c;
}

// The inductor form, whose negative arm coil is taken up by coupling the two halved series
// coils (k 1) and raising the arm by the half; a capacitor bridge Q/(2w).
inline circuit AllPassInductorForm(long double sigma, long double omega) {
  const long double w0 = sqrtl(sigma * sigma + omega * omega), q = w0 / (2 * sigma);
  const long double a = (1 - q * q) / (1 + q * q), b = (1 + q * q) / (2 * w0 * q);
  const long double l = b * (a + 1);
  const long double arm = (b * (1 - a) - l) / 2;
  circuit c;
  Put(c, 1, 1, 1, l / 2);
  Put(c, 2, 0, 3, 0);
  c.resonatorC[2] = 2 / (w0 * q);
  c.resonatorL[2] = arm + l / 2;
  Put(c, 3, 1, 1, l / 2);
  c.coupling[1] = 3;
  c.coupling[3] = -1;
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = 0;
  c.pairValueA[1] = q / (2 * w0);
  c.sourceOhms = c.loadOhms = 1;
  c.design.referenceFrequency = 1;
  return c;
}

// A constant-resistance lattice: series coils x on both legs, cross capacitors x.
inline circuit ConstantResistanceLattice(long double x) {
  circuit c;
  Put(c, 1, 0, 0, x);
  Put(c, 2, 1, 1, x);
  Put(c, 3, 0, 0, x);
  c.twin.value[2] = x;
  c.balancedPresent[2] = 1;
  c.coupling[1] = 3;
  c.coupling[3] = -1;
  c.sourceOhms = c.loadOhms = 1;
  c.design.referenceFrequency = 1;
  return c;
}

// How far the double sweep of a circuit lies from the long-double walk over `points`
// log-spaced frequencies lo..hi, each with the partner 1.0001 w of its difference delay.
struct SweepError {
  long double magnitude = 0.0L;  // the largest ||H| - |H_ref|| / |H_ref|
  long double degrees = 0.0L;    // the largest angle between H and H_ref
  long double delay = 0.0L;      // the largest distance of the difference delays over the largest delay
  int longDouble = 0;            // points the double sweep left to the long-double walk (the
                                 // pairs' rule aside)
  int points = 0;
};

// (With `reference` the long-double walk takes that circuit instead.)
inline SweepError DoubleSweepError(const circuit& c, long double lo, long double hi, int points,
                                   const circuit* reference = nullptr) {
  const circuit& r = reference ? *reference : c;
  std::vector<long double> w;
  for (int i = 0; i < points; ++i) {
    const long double x = lo * powl(hi / lo, i / static_cast<long double>(points - 1));
    w.push_back(x);
    w.push_back(1.0001L * x);
  }
  std::vector<complexl> fast(w.size()), exact(w.size());
  SweepError e;
  e.points = static_cast<int>(w.size());
  e.longDouble = CircuitResponseSweepDouble(c, c, c, w, fast, false);
  CircuitResponseSweepDouble(c, c, c, w, fast, true);
  CircuitResponseSweep(r, r, r, w, exact);
  const long double degree = 180.0L / 3.14159265358979323846264L;
  long double largestDelay = 0.0L;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const long double want = Abs(exact[i]);
    e.magnitude = std::max(e.magnitude, fabsl(Abs(fast[i]) - want) / want);
    e.degrees = std::max(e.degrees, fabsl(Arg(fast[i] / exact[i])) * degree);
    if (i % 2 == 1) {
      const long double step = w[i] - w[i - 1];
      const long double fastDelay = Arg(fast[i - 1] / fast[i]) / step, exactDelay = Arg(exact[i - 1] / exact[i]) / step;
      e.delay = std::max(e.delay, fabsl(fastDelay - exactDelay));
      largestDelay = std::max(largestDelay, fabsl(exactDelay));
    }
  }
  e.delay /= largestDelay;
  return e;
}

// The circuits whose responses the nodal table holds.
struct TableCase {
  const char* name;
  circuit c;
  long double absolute;  // near a transmission zero
};

inline circuit CurrentSourced(long double rs, long double rl) {
  circuit c = Ladder(Butterworth(5), true);
  c.sourceKind = 'I';
  c.sourceOhms = rs;
  c.loadOhms = rl;
  return c;
}

inline circuit Coupled() {
  circuit c;
  Put(c, 1, 1, 1, 1);
  Put(c, 2, 0, 0, 1);
  Put(c, 3, 1, 1, 1);
  c.coupling[1] = 3;
  c.coupling[3] = -1;
  c.couplingCoefficient[1] = c.couplingCoefficient[3] = 0.5;
  c.sourceOhms = c.loadOhms = 1;
  return c;
}

inline circuit Elliptic3() {
  circuit c;
  Put(c, 1, 1, 1, 1.303862L);
  Put(c, 2, 0, 3, 0);
  c.resonatorL[2] = 0.452172L;
  c.resonatorC[2] = 0.788146L;
  Put(c, 3, 1, 1, 1.303862L);
  c.sourceOhms = c.loadOhms = 1;
  return c;
}

inline std::vector<TableCase> TableCases() {
  const auto b5 = Butterworth(5);
  return {
      {"bw5series", Ladder(b5, true), 0},
      {"bw5shunt", Ladder(b5, false), 0},
      {"bw5q100", Ladder(b5, true, 100), 0},
      {"bw5q10", Ladder(b5, true, 10), 0},
      {"bw5shuntq100", Ladder(b5, false, 100), 0},
      {"bw5current", CurrentSourced(1, 1), 0},
      {"bw5current2", CurrentSourced(2, 0.5L), 0},
      {"coupled", Coupled(), 0},
      {"elliptic3", Elliptic3(), 1e-10L},
  };
}

// Plain ladders of every form the double kernel holds.
inline std::vector<std::pair<const char*, circuit>> PlainLadders() {
  std::vector<std::pair<const char*, circuit>> cases;
  for (int n : {2, 7, 20, 40, 60}) {
    cases.push_back({"series first", Ladder(Butterworth(n), true)});
    cases.push_back({"shunt first", Ladder(Butterworth(n), false, 0, 50, 2e4L)});
  }
  cases.push_back({"Q 10", Ladder(Butterworth(9), true, 10)});
  circuit lossless = Ladder(Butterworth(9), false, 10);
  lossless.resistiveAnalysis = 1;
  cases.push_back({"Q 10 analysed lossless", lossless});
  cases.push_back({"current source", CurrentSourced(2, 0.5L)});
  circuit ideal = Ladder(Butterworth(6), false);
  ideal.sourceOhms = 0;
  cases.push_back({"ideal voltage source, shunt first", ideal});
  circuit resonator = Elliptic3();
  resonator.resonatorLQ[2] = 80;
  resonator.resonatorCQ[2] = 300;
  resonator.resonatorR[2] = 0.01L;
  cases.push_back({"elliptic, lossy resonator", resonator});
  cases.push_back({"elliptic", Elliptic3()});
  // the dual: a parallel tank in the line between shunt capacitors, and a series resistor
  circuit tank;
  Put(tank, 1, 0, 0, 1.303862L);
  Put(tank, 2, 1, 3, 0);
  tank.resonatorL[2] = 0.788146L;
  tank.resonatorC[2] = 0.452172L;
  tank.resonatorCQ[2] = 200;
  tank.resonatorR[2] = 1e4L;
  Put(tank, 3, 0, 0, 1.303862L, 150);
  Put(tank, 4, 1, 2, 0.1L);
  tank.sourceOhms = tank.loadOhms = 1;
  cases.push_back({"parallel tank in the line", tank});
  return cases;
}

}  // namespace analysis
