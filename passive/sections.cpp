#include "passive/sections.h"

#include "numeric/vectorl.h"
#include "passive/elementmodels.h"
#include "passive/ladderslots.h"
#include "passive/position.h"

complexl GuardedInverse(const complexl& z) { return GuardedDivide(complexOne, z); }

complexl GuardedDivide(const complexl& a, const complexl& b) {
  return b == 0.0L ? a / complexl(1e-300L, 0.0L) : a / b;
}

namespace {

vectorcl Solve4(const complexl (&rows)[4][4], const complexl (&rhs)[4]) {
  matrixcl4 m(4);
  vectorcl b(4);
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) m.a[r + 1][k + 1] = rows[r][k];
    b.v[r + 1] = rhs[r];
  }
  return SolveLinearSystem(m, b);
}

// A series arm of a lattice as an admittance, built from the element's kind.
complexl CoilAdmittance(long double l, long double q, long double w, unsigned char lossless) {
  const long double x = w * l;
  if (x == 0.0L) return complexZero;
  complexl y(0.0L, -1.0L / x);
  if (q != 0.0L && !lossless) y.parallel(q / x);  // the Q loss in series with the coil
  return y;
}

complexl CapacitorAdmittance(long double c, long double q, long double w, unsigned char lossless) {
  complexl y(0.0L, w * c);
  if (q != 0.0L && !lossless && c != 0.0L) y.re += w * c / q;
  return y;
}

struct ArmValues {
  long double value, q, resonatorL, resonatorLQ, resonatorC, resonatorCQ;
};

complexl LatticeArmAdmittance(int kind, const ArmValues& v, long double w, unsigned char lossless) {
  switch (kind) {
    case 0: return CapacitorAdmittance(v.value, v.q, w, lossless);
    case 1: return CoilAdmittance(v.value, v.q, w, lossless);
    case 3:
      return CoilAdmittance(v.resonatorL, v.resonatorLQ, w, lossless) +
             CapacitorAdmittance(v.resonatorC, v.resonatorCQ, w, lossless);
    default: return complexZero;
  }
}

complexl Lattice(const LadderSlots& s, int a, long double w, const complexl& g, complexl& ratio) {
  const circuit& c = s.record();
  const unsigned char lossless = s.lossless();
  const complexl y1 = GuardedInverse(PositionImpedanceAt(c, a, w));
  const complexl y3 = GuardedInverse(PositionImpedanceAt(c, a + 2, w));
  const int m = a + 1;
  const ArmValues upper{c.value[m],      c.q[m],           c.resonatorL[m],
                        c.resonatorLQ[m], c.resonatorC[m], c.resonatorCQ[m]};
  const ArmValues lower{c.twin.value[m],      c.twin.q[m],           c.twin.resonatorL[m],
                        c.twin.resonatorLQ[m], c.twin.resonatorC[m], c.twin.resonatorCQ[m]};
  return LatticeResponse(LatticeArmAdmittance(s.kind(m), upper, w, lossless),
                         LatticeArmAdmittance(s.kind(m), lower, w, lossless), y1, y3, g, ratio);
}

// One equaliser network: [0] L1, [1] L2, [2] C1, [3] C2, [8]..[11] their Q, [13] the second
// branch present, [14] R.
const long double* Net(const circuit& c, int stage) { return c.equalizerStages[stage].value; }

complexl NetL(const long double* n, int branch, long double w, unsigned char lossless) {
  return InductorImpedance(n[branch], n[8 + branch], 0.0L, 0.0L, w, lossless);
}
complexl NetC(const long double* n, int branch, long double w, unsigned char lossless) {
  return CapacitorImpedance(n[2 + branch], n[10 + branch], 0.0L, 0.0L, w, lossless);
}

// The bridge arm of the compensation: R across the first series LC, the second across that.
complexl CompensationBridge(const long double* n, long double w, unsigned char lossless) {
  complexl z = Parallel(complexl(n[14], 0.0L), NetL(n, 0, w, lossless) + NetC(n, 0, w, lossless));
  if (n[13] != 0.0L) z.parallel(NetL(n, 1, w, lossless) + NetC(n, 1, w, lossless));
  return z;
}

complexl Compensation(const LadderSlots& s, long double w, const complexl& zl, const complexl& g,
                      complexl& ratio) {
  const circuit& c = s.record();
  const unsigned char lossless = s.lossless();
  // The shunt arm: R and up to two tanks in series; a tank at exact resonance is open.
  const long double* shunt = Net(c, 3);
  const complexl a = NetL(shunt, 0, w, lossless), b = NetC(shunt, 0, w, lossless);
  complexl z4 = a + b == 0.0L ? complexl(1e100L, 0.0L) : shunt[14] + Parallel(a, b);
  if (shunt[13] != 0.0L && z4 < 9e99) {
    const complexl a2 = NetL(shunt, 1, w, lossless), b2 = NetC(shunt, 1, w, lossless);
    z4 = a2 + b2 == 0.0L ? complexl(1e100L, 0.0L) : z4 + Parallel(a2, b2);
  }
  const complexl z5 = CompensationBridge(Net(c, 4), w, lossless);
  const long double ra = c.sourceSideResistance, rb = c.loadSideResistance;
  if (!c.balanced) {
    return BridgedTResponse(GuardedInverse(complexl(ra, 0.0L)), GuardedInverse(z4),
                            GuardedInverse(complexl(rb, 0.0L)), GuardedInverse(z5), g, ratio);
  }
  return BalancedCompensationResponse(ra, rb, c.balancedSourceSideResistance,
                                      c.balancedLoadSideResistance, z4, z5,
                                      CompensationBridge(Net(c, 5), w, lossless), zl, ratio);
}

// The bridge of a bridged T from its value and Q, by kind.
complexl BridgeImpedance(int kind, long double v, long double q, long double w,
                         unsigned char lossless) {
  const bool lossy = q != 0.0L && !lossless;
  switch (kind) {
    case 1: {
      complexl z = IdealInductorImpedance(v, w);
      if (lossy) z.re += w * v / q;
      return z;
    }
    case 0: {
      complexl z = IdealCapacitorImpedance(v, w);
      if (lossy) z.parallel(q / (w * v));
      return z;
    }
    case 2: return complexl(v, 0.0L);
    default: return complexZero;
  }
}

complexl SeriesArm(int kind, long double v, long double q, long double w, unsigned char lossless) {
  return kind == 0 ? CapacitorImpedance(v, q, 0.0L, 0.0L, w, lossless)
                   : InductorImpedance(v, q, 0.0L, 0.0L, w, lossless);
}

complexl BalancedBridgedT(const LadderSlots& s, int a, long double w, const complexl& g,
                          complexl& ratio) {
  const circuit& c = s.record();
  const unsigned char lossless = s.lossless();
  const int last = a + 2;
  complexl za = SeriesArm(s.kind(a), c.value[a], c.q[a], w, lossless);
  complexl zc = SeriesArm(s.kind(last), c.value[last], c.q[last], w, lossless);
  complexl zla = SeriesArm(s.kind(a), c.twin.value[a], c.twin.q[a], w, lossless);
  complexl zlc = SeriesArm(s.kind(last), c.twin.value[last], c.twin.q[last], w, lossless);
  if (s.coupling(a) > 0) {
    const complexl m = s.couplingK(a) * Sqrt(za * zc);
    const complexl ml = s.twinCouplingK(a) * Sqrt(zla * zlc);
    za += m;
    zc += m;
    zla += ml;
    zlc += ml;
  }
  const complexl ya = GuardedInverse(za), yc = GuardedInverse(zc);
  const complexl yla = GuardedInverse(zla), ylc = GuardedInverse(zlc);
  const complexl ys = GuardedInverse(PositionImpedanceAt(c, a + 1, w));
  const int bk = s.bridgeKind(a);
  const auto bridge = [&](long double v, long double q) {
    if (bk == 0) return CapacitorImpedance(v, q, 0.0L, 0.0L, w, lossless);
    if (bk == 2) return complexl(v, 0.0L);
    return InductorImpedance(v, q, 0.0L, 0.0L, w, lossless);
  };
  const complexl pu = GuardedInverse(bridge(c.pairValueA[a], c.pairValueC[a]));
  const complexl pl = GuardedInverse(bridge(c.twin.pairValueA[a], c.twin.pairValueC[a]));
  return BalancedBridgedTResponse(ya, yc, yla, ylc, ys, pu, pl, g, ratio);
}

}  // namespace

complexl SectionResponseAt(const circuit& c, int first, long double w, complexl load,
                           complexl& ratio) {
  const LadderSlots s(c);
  const int n = s.count();
  ratio = complexOne;
  if (first < 1 || first > n) return load;
  const complexl g = GuardedInverse(load);
  if (first == n) return Compensation(s, w, load, g, ratio);
  if (first > n - 2) return load;  // no room for three positions
  if (w == 0.0L) w = 1e-100L;
  const int a = first;
  if (s.arm(a) == 0 && s.series(a + 1) && s.twin(a + 1) && s.coupling(a) > 0)
    return Lattice(s, a, w, g, ratio);
  if (s.twinCoupled(a)) return BalancedBridgedT(s, a, w, g, ratio);
  const unsigned char lossless = s.lossless();
  const complexl za = PositionImpedanceAt(c, a, w);
  const complexl zb = PositionImpedanceAt(c, a + 1, w);
  const complexl zc = PositionImpedanceAt(c, a + 2, w);
  const complexl zp = BridgeImpedance(s.bridgeKind(a), c.pairValueA[a], c.pairValueC[a], w, lossless);
  return BridgedTResponse(GuardedInverse(za), GuardedInverse(zb), GuardedInverse(zc),
                          GuardedInverse(zp), g, ratio);
}

complexl BridgedTResponse(const complexl& ya, const complexl& yb, const complexl& yc,
                          const complexl& p, const complexl& g, complexl& ratio) {
  // The middle node and the output by their two node equations, the input at 1. The
  // middle node's sum ya + yb + yc is 0 where the shunt arm resonates against the series
  // arms (an all-pass section at its pole frequency); the determinant is not, so the
  // output and the input current are taken from it rather than from that sum.
  const complexl sum = ya + yb + yc, out = yc + p + g;
  const complexl det = sum * out - yc * yc;
  ratio = GuardedDivide(ya * yc + p * sum, det);
  const complexl middle = ya * out + yc * p;  // the middle node's voltage times det
  return GuardedDivide(det, (ya + p) * det - ya * middle - p * (ya * yc + p * sum));
}

complexl LatticeResponse(const complexl& ya, const complexl& yb, const complexl& y1,
                         const complexl& y3, const complexl& g, complexl& ratio) {
  // In the sums a = ya + y1 and b = yb + y3 at each output node, with b = a + delta:
  //   determinant    a b + g (a + b)               = a (a + delta + 2 g) + g delta
  //   output         ya yb - y1 y3 = a b - a y3 - b y1 = a (a + delta - y1 - y3) - delta y1
  //   input current  ya y1 b + y3 yb a + g (y1 + yb)(ya + y3), with ya + y3 = a + sigma
  //                  = a (ya y1 + y3 yb + g (y1 + yb)) + delta ya y1 + g sigma (y1 + yb).
  // Where a series arm and its cross arm resonate together on both legs (a = b = 0), the
  // three are 0 together; with equal sums (delta = 0, sigma = 0, as on a lattice of equal
  // legs) the common factor a is divided out, so that the response stays finite and right
  // at that frequency and beside it.
  const complexl a = ya + y1, delta = yb + y3 - a, sigma = y3 - y1;
  if (delta == 0.0L) {
    ratio = GuardedDivide(a - y1 - y3, a + 2.0L * g);
  } else {
    ratio = GuardedDivide(a * (a + delta - y1 - y3) - delta * y1, a * (a + delta + 2.0L * g) + g * delta);
  }
  const complexl current = ya * y1 + y3 * yb + g * (y1 + yb);
  if (delta == 0.0L && sigma == 0.0L) return GuardedDivide(a + 2.0L * g, current);
  return GuardedDivide(a * (a + delta + 2.0L * g) + g * delta,
                       a * current + delta * ya * y1 + g * sigma * (y1 + yb));
}

complexl BalancedBridgedTResponse(const complexl& ya, const complexl& yc, const complexl& yla,
                                  const complexl& ylc, const complexl& ys, const complexl& pu,
                                  const complexl& pl, const complexl& g, complexl& ratio) {
  // Equal legs split into a common mode, which carries no current (every node at the
  // inputs' mean), and a differential one: the bridged tee of ya, 2 ys, yc, pu into 2 g,
  // driven by the whole input voltage at half the current. The 4 x 4 system is singular
  // where the common mode resonates (series capacitors against bridge coils at an
  // all-pass section's pole frequency); the differential answer is not.
  if (ya == yla && yc == ylc && pu == pl) return 2.0L * BridgedTResponse(ya, 2.0L * ys, yc, pu, 2.0L * g, ratio);
  // Node voltages: upper and lower middle nodes, upper and lower outputs; upper input 1,
  // lower input 0.
  const complexl rows[4][4] = {{-(ya + yc + ys), ys, yc, complexZero},
                               {ys, -(yla + ylc + ys), complexZero, ylc},
                               {yc, complexZero, -(yc + pu + g), g},
                               {complexZero, ylc, g, -(ylc + pl + g)}};
  const complexl rhs[4] = {-ya, complexZero, -pu, complexZero};
  const vectorcl v = Solve4(rows, rhs);
  ratio = v.v[3] - v.v[4];
  return GuardedInverse(ya * (1.0L - v.v[1]) + pu * (1.0L - v.v[3]));
}

complexl BalancedCompensationResponse(long double ra, long double rb, long double rc,
                                      long double rd, const complexl& z4, const complexl& z5,
                                      const complexl& z6, const complexl& zl, complexl& ratio) {
  // Four meshes, a unit source in mesh 1: the input arms and the shunt arm, the upper
  // bridge, the load, the lower bridge.
  const complexl rows[4][4] = {
      {ra + rc + z4, complexl(-ra, 0.0L), -z4, complexl(-rc, 0.0L)},
      {complexl(-ra, 0.0L), ra + rb + z5, complexl(-rb, 0.0L), complexZero},
      {-z4, complexl(-rb, 0.0L), zl + rb + rd + z4, complexl(-rd, 0.0L)},
      {complexl(-rc, 0.0L), complexZero, complexl(-rd, 0.0L), rc + rd + z6}};
  const complexl rhs[4] = {complexOne, complexZero, complexZero, complexZero};
  const vectorcl i = Solve4(rows, rhs);
  ratio = zl * i.v[3];
  return GuardedInverse(i.v[1]);
}
