#pragma once
// Ladders and realisations for the line tests, and the reference table of
// gen_line_reference.py. Realisations live in static storage (each is some 600 kB).

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "lines/realise.h"
#include "lines/transline.h"
#include "numeric/constants.h"
#include "records/circuit.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/support/reference_table.h"

namespace lines {


inline const morvane::test::ReferenceTable& Table() {
  return morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/lines.txt");
}

// The rows of one kind, in order.
inline std::vector<std::vector<long double>> Rows(const char* kind) {
  std::vector<std::vector<long double>> rows;
  for (int i = 0;; ++i) {
    const auto& r = Table().row(kind, std::to_string(i));
    if (r.empty()) return rows;
    rows.push_back(r);
  }
}

// A valid low-pass ladder of normalised values g scaled to r ohms and w0 rad/s.
inline circuit LowPassLadder(const std::vector<long double>& g, bool seriesFirst, long double r, long double w0) {
  circuit c = analysis::Ladder(g, seriesFirst, 0.0L, r, w0);
  c.valid = 1;
  c.design.lowPass = true;
  c.design.filterOrder = static_cast<int>(g.size());
  for (int k = 0; k <= c.elementCount + 1 && k < circuit::slotCount; ++k) c.qFrequency[k] = w0;
  return c;
}

// Options of an ideal-line realisation: alias frequency wa, Er 1, no losses.
inline LineRealisation Ideal(long double wa, long double segmentZ0 = 50.0L, long double segmentLength = 0.0L) {
  LineRealisation o;
  o.segmentZ0 = segmentZ0;
  o.aliasFrequency = wa;
  o.defaultSegmentLength = segmentLength;
  o.medium.lineKind = lineKindRglc;
  return o;
}

// A realisation on the heap.
inline std::unique_ptr<transline> Realised(const circuit& c, const LineRealisation& o) {
  auto t = std::make_unique<transline>();
  RealiseTransline(*t, c, o);
  return t;
}

inline long double Rel(complexl a, complexl b) { return Abs(a - b) / Abs(b); }

// The 0.5 dB Chebyshev n 3 band pass of 1 to 1.2 GHz between 50 ohms: a shunt tank, a
// series LC, a shunt tank, each pair as two elements marked as one group.
inline circuit ChebyshevBandPass() {
  const long double g[3] = {1.5963L, 1.0967L, 1.5963L}, r = 50;
  const long double w1 = 2 * pi * 1e9L, w2 = 2 * pi * 1.2e9L, w0 = sqrtl(w1 * w2), bw = w2 - w1;
  circuit c = LowPassLadder({1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L}, false, r, w1);
  c.design.lowPass = false;
  c.design.bandPass = true;
  c.design.lowerEdge = static_cast<double>(w1);
  c.design.upperEdge = static_cast<double>(w2);
  const auto pair = [&](int k, int position, long double cv, long double lv) {
    analysis::Put(c, k, position, 0, cv);
    analysis::Put(c, k + 1, position, 1, lv);
    c.group[k] = 1;
    c.group[k + 1] = -1;
    c.qFrequency[k] = c.qFrequency[k + 1] = w0;
  };
  pair(1, 0, g[0] / (r * bw), r * bw / (g[0] * w0 * w0));
  pair(3, 1, bw / (g[1] * r * w0 * w0), g[1] * r / bw);
  pair(5, 0, g[2] / (r * bw), r * bw / (g[2] * w0 * w0));
  return c;
}

}  // namespace lines
