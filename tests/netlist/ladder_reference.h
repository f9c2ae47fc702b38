#pragma once
// The load voltage of a passive circuit record, computed from its elements by the chain
// (ABCD) matrices of its arms, independently of the netlist writer and of the circuit
// analysis: the reference the ngspice results of a deck are held against.
//
// Element models: an inductor jwL + wL/Q in series, a capacitor 1/(jwC) across Q/(wC);
// a series tank holds L, C and R in parallel, a shunt tank in series. The second leg of a
// balanced circuit adds its series impedances to the first's (the two legs carry one
// current); coupled coils k positions apart (k = 2) are their T equivalent, +jwM in both
// series arms and -jwM in the shunt arm between them. Complex terminations come from the
// tables' own look-up; the series and shunt equalisers sit at the load. Bridges and the
// bridged T are not covered.

#include <complex>

#include "records/circuit.h"
#include "records/termination.h"

namespace netlisttest {

using cplx = std::complex<long double>;

inline cplx InductorZ(long double l, long double q, long double w) {
  const cplx z(0.0L, w * l);
  return q != 0.0L ? z + w * l / q : z;
}
inline cplx CapacitorZ(long double c, long double q, long double w) {
  const cplx z(0.0L, -1.0L / (w * c));
  if (q == 0.0L) return z;
  const cplx r = q / (w * c);
  return z * r / (z + r);
}
inline cplx Parallel(cplx a, cplx b) { return a * b / (a + b); }

// Series tank: L, C and R in parallel (each present when not 0).
inline cplx SeriesTankZ(long double l, long double lq, long double c, long double cq, long double r, long double w) {
  cplx y = 0.0L;
  if (l != 0.0L) y += 1.0L / InductorZ(l, lq, w);
  if (c != 0.0L) y += 1.0L / CapacitorZ(c, cq, w);
  if (r != 0.0L) y += 1.0L / r;
  return 1.0L / y;
}
// Shunt tank: L, C and R in series.
inline cplx ShuntTankZ(long double l, long double lq, long double c, long double cq, long double r, long double w) {
  cplx z = r;
  if (l != 0.0L) z += InductorZ(l, lq, w);
  if (c != 0.0L) z += CapacitorZ(c, cq, w);
  return z;
}

// The impedance of element i of one leg (the main leg, or the twin's arrays).
inline cplx ArmZ(const circuit& c, int i, bool twinLeg, long double w) {
  const long double* value = twinLeg ? c.twin.value : c.value;
  const long double* q = twinLeg ? c.twin.q : c.q;
  const bool series = c.position[i] == 1;
  switch (c.kind[i]) {
    case 0: return CapacitorZ(value[i], q[i], w);
    case 1: return InductorZ(value[i], q[i], w);
    case 2: return value[i];
    case 3: {
      const circuit::leg& t = c.twin;
      const long double l = twinLeg ? t.resonatorL[i] : c.resonatorL[i];
      const long double lq = twinLeg ? t.resonatorLQ[i] : c.resonatorLQ[i];
      const long double cc = twinLeg ? t.resonatorC[i] : c.resonatorC[i];
      const long double cq = twinLeg ? t.resonatorCQ[i] : c.resonatorCQ[i];
      const long double r = twinLeg ? c.extraValue[i] : c.resonatorR[i];
      return series ? SeriesTankZ(l, lq, cc, cq, r, w) : ShuntTankZ(l, lq, cc, cq, r, w);
    }
    default: return 0.0L;
  }
}

// The mutual reactance jwM of the coupled coils i and i + 2 of one leg.
inline cplx Mutual(const circuit& c, int i, bool twinLeg, long double w) {
  const long double* value = twinLeg ? c.twin.value : c.value;
  const double k = twinLeg ? c.balancedCouplingCoefficient[i + 2] : c.couplingCoefficient[i + 2];
  return cplx(0.0L, w * k * sqrtl(value[i] * value[i + 2]));
}

// Load voltage over the source's open-circuit voltage (voltage source), or load voltage
// over the source current (current source), at w rad/s.
inline cplx LoadVoltageRatio(const circuit& c, long double w) {
  const int n = c.elementCount;
  cplx zl = c.load.last >= 0 ? cplx(LoadImpedanceAt(c, w).re, LoadImpedanceAt(c, w).im) : cplx(c.loadOhms);
  // The equalisers at the load: V is taken across the load itself.
  cplx zEnd = zl, share = 1.0L;
  const auto branch = [&](const long double* s, int lSlot, int lq, int cSlot, int cq) {
    return CapacitorZ(s[cSlot], s[cq], w) + InductorZ(s[lSlot], s[lq], w);
  };
  const auto tank = [&](const long double* s, int lSlot, int lq, int cSlot, int cq) {
    return Parallel(CapacitorZ(s[cSlot], s[cq], w), InductorZ(s[lSlot], s[lq], w));
  };
  if (c.ampEquSeries != 0 && c.ampEquShunt == 0) {
    const auto arm = [&](const long double* s) {
      cplx y = 1.0L / cplx(s[14]) + 1.0L / branch(s, 0, 8, 2, 10);
      if (s[13] != 0.0L) y += 1.0L / branch(s, 1, 9, 3, 11);
      return 1.0L / y;
    };
    cplx zc = arm(c.equalizerStages[1].value);
    if (c.balanced != 0) zc += arm(c.equalizerStages[2].value);
    zEnd = zl + zc;
    share = zl / zEnd;
  } else if (c.ampEquShunt != 0 && c.ampEquSeries == 0) {
    const long double* s = c.equalizerStages[0].value;
    cplx zt = cplx(s[14]) + tank(s, 0, 8, 2, 10);
    if (s[13] != 0.0L) zt += tank(s, 1, 9, 3, 11);
    zEnd = Parallel(zl, zt);
  }
  // Chain from the load end: (V, I) at the ladder's output, V = share^-1 per unit load volt.
  cplx v = 1.0L / share, i = v / zEnd;
  const int first = c.firstElementAbsorbed != 0 && c.sourceElementIncluded == 0 ? 2 : 1;
  for (int k = n; k >= first; --k) {
    const bool series = c.position[k] == 1;
    cplx z = ArmZ(c, k, false, w);
    if (series && c.balancedPresent[k] != 0) z += ArmZ(c, k, true, w);
    if (series && c.kind[k] == 1) {
      if (c.coupling[k] > 0 && k + 2 <= n) z += Mutual(c, k, false, w);
      if (c.coupling[k] < 0 && k >= 3) z += Mutual(c, k - 2, false, w);
      if (c.balancedPresent[k] != 0) {
        if (c.coupling[k] > 0 && k + 2 <= n) z += Mutual(c, k, true, w);
        if (c.coupling[k] < 0 && k >= 3) z += Mutual(c, k - 2, true, w);
      }
    }
    if (!series && k > 1 && k < n && c.coupling[k - 1] > 0 && c.coupling[k + 1] < 0) {
      z -= Mutual(c, k - 1, false, w);
      if (c.balancedPresent[k + 1] != 0) z -= Mutual(c, k - 1, true, w);
    }
    if (series) v += i * z;
    else i += v / z;
  }
  if (c.sourceKind == 'I') {
    // The source current: the ladder's input current plus that of the resistor across it.
    const cplx current = c.sourceOhms != 0.0L ? i + v / cplx(c.sourceOhms) : i;
    return 1.0L / current;
  }
  cplx zs = c.sourceOhms + (c.balanced != 0 ? c.balancedSourceResistance : 0.0L);
  if (c.source.last >= 0 && c.sourceOhms != 0.0L) {
    const complexl t = SourceImpedanceAt(c, w);
    zs = cplx(t.re, t.im);
  }
  return 1.0L / (v + i * zs);
}

}  // namespace netlisttest
