#include "circuitcommands/passiveverify.h"

#include <algorithm>
#include <cmath>

#include "passive/analysis.h"

namespace {

long double db(long double magnitude) { return 20.0L * std::log10(std::max(1e-300L, magnitude)); }

// The level of a plain divider a/(a + b) in dB; 0 when the sum is 0.
long double dividerDb(long double a, long double b) { return a + b == 0.0L ? 0.0L : 20.0L * std::log10(a / (a + b)); }

}  // namespace

bool PassiveCircuitPasses(circuit& reference, const circuit& plain, const CircuitCheckPoints& p) {
  reference.resistiveAnalysis = 1;
  long double measured[3];
  long double at[3] = {p.edge, p.high, p.low};
  if (p.warpAlias != 0.0L) {
    constexpr long double k = 1.57079632679489661923132169163975144L;
    for (long double& f : at) f = p.warpLowerEdge * std::tan(k * f / p.warpAlias) / std::tan(k * p.warpLowerEdge / p.warpAlias);
  }
  bool finite = true;
  for (int i = 0; i < 3; ++i) {
    const long double magnitude = Abs(CircuitResponseAt(reference, reference, reference, at[i]));
    finite = finite && std::isfinite(magnitude);
    measured[i] = db(magnitude);
  }
  if (reference.design.filterOrderHi != 0) {
    const long double p0 = db(Abs(CircuitResponseAt(reference, reference, reference,
                                                        reference.design.referenceFrequency)));
    const long double rs = plain.design.sourceResistance, rl = plain.design.loadResistance;
    const long double k = rl + rs == 0.0L ? 1.0L : rl / (rl + rs);
    for (long double& v : measured) v += 20.0L * std::log10(k) - p0;
  }
  reference.resistiveAnalysis = 0;
  long double expected[3] = {p.expectedEdge, p.expectedHigh, p.expectedLow};
  const param& d = reference.design;
  const bool even = d.filterOrder % 2 == 0;
  if (reference.sourceKind != 'V' && d.filterOrderHi == 0)
    for (long double& x : expected) x = x - p.g0 + p.g1;
  if (d.filterOrderHi == 0 && ((d.filterType == 6 && even && p.evenOrderWithoutModPass) ||
                               (d.filterType == 3 && !p.evenOrderModification))) {
    const long double rs = plain.sourceOhms, rl = plain.loadOhms;
    for (long double& x : expected) {
      if (reference.sourceKind != 'V') x = (rs == 0.0L ? 0.0L : dividerDb(rs, rl)) + x - p.g1;
      else x = dividerDb(rl, rs) + x - p.g0;
    }
  }
  const bool edgeOk = std::fabs(measured[0] - expected[0]) <= p.edgeTolerance;
  const bool outerOk = std::fabs(measured[1] - expected[1]) <= p.outerTolerance &&
                       std::fabs(measured[2] - expected[2]) <= p.outerTolerance;
  return finite && edgeOk && (p.edgeOnly || outerOk);
}

MappedBandEdges MapLineBandEdges(long double lower, long double upper, long double alias) {
  constexpr long double k = 1.57079632679489661923132169163975144L;
  MappedBandEdges e;
  e.upper = lower * std::tan(k * upper / alias) / std::tan(k * lower / alias);
  e.bandWidth = e.upper - lower;
  e.centre = std::sqrt(lower * e.upper);
  return e;
}
