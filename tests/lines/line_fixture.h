#pragma once
// Ladders and realisations for the line tests, and the reference table of
// gen_line_reference.py. Realisations live in static storage (each is some 600 kB).

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "lines/realise.h"
#include "lines/transline.h"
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

}  // namespace lines
