#pragma once
// Small circuits for the analysis tests, built straight into the record's fields, and the
// reference table of the nodal analyses (gen_analysis_reference.py).

#include <cmath>
#include <string>
#include <vector>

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
  return c;
}

}  // namespace analysis
