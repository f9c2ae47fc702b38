#include "lines/lineanalysis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lines/lineoperations.h"
#include "lines/lineresponseparts.h"
#include "numeric/mathl.h"
#include "passive/elementmodels.h"

using namespace lineoperations;
using namespace lineresponseparts;

namespace {

// Bounded readers of the position marks: outside the 62 slots a mark is clear.
bool InSlots(int k) { return k >= 0 && k < transline::slotCount; }
bool Bridged(const transline& t, int k) { return InSlots(k) && t.equalizerMember[k] != 0; }
int CouplingMark(const transline& t, int k) { return InSlots(k) ? t.coupling[k] : 0; }
bool StartsGroup(const transline& t, int k) { return Bridged(t, k) || CouplingMark(t, k) > 0; }
bool BridgePair(const transline& t, int k) { return InSlots(k) && t.segments[k].seriesElement != 0; }
// V beyond the walk's slots (above n + 2, or outside the array) is 0.
complexl VAt(const LineWalk& walk, int k, int n) { return InSlots(k) && k <= n + 2 ? walk.v[k] : complexZero; }

// The characteristic impedance sqrt(a / b) of a line with a = R + jwL and b = G + jwC, its
// inverse (`withInverse`: the two-port of a bridged segment alone reads it; the input
// impedances and transfers take zc and the propagation only), and its propagation
// sqrt(a b). With a and b in the closed right half-plane and one of them inside it,
// sqrt a / sqrt b and sqrt a sqrt b are those principal roots (the angles stay within
// (-pi, pi)): two roots and no quotient. Otherwise (lossless or negative values) the roots
// of the quotient and the product themselves.
struct LineConstants {
  complexl zc, yc, gamma;  // yc zero unless asked for
};
LineConstants ConstantsOf(const complexl& a, const complexl& b, bool withInverse = false) {
  LineConstants k;
  if (a.re >= 0.0L && b.re >= 0.0L && (a.re > 0.0L || b.re > 0.0L) && !IsZero(a) && !IsZero(b)) {
    const complexl sa = LineSqrt(a), sb = LineSqrt(b);
    k.zc = Div(sa, sb);
    if (withInverse) k.yc = Div(sb, sa);
    k.gamma = Mul(sa, sb);
    return k;
  }
  k.zc = LineSqrt(Quotient(a, b));
  if (withInverse) k.yc = Inverse(k.zc);
  k.gamma = LineSqrt(Mul(a, b));
  return k;
}

// tanh z = (1 - q) / (1 + q), q = e^(-2z) for Re z > 0 (tanh is odd); Tanh's special cases
// and its limits beyond |Re z| = 50.
complexl LineTanh(const complexl& z) {
  if (z.re == 0.0L || z.im == 0.0L || z.re < -50.0L || z.re > 50.0L) return Tanh(z);
  const bool negative = z.re < 0.0L;
  const long double x = negative ? -z.re : z.re, y = negative ? -z.im : z.im;
  long double s, c;
  SinCos(2.0L * y, s, c);
  const long double e = expl(-2.0L * x);
  const complexl q(e * c, -e * s);
  const complexl t = Div(1.0L - q, 1.0L + q);
  return negative ? -t : t;
}

// coth z = (1 + q^2) / (1 - q^2) and csch z = 2 q / (1 - q^2), q = e^(-z) for Re z > 0
// (both are odd), from one exponential; Coth's and Csch's special cases and Coth's limits.
void LineCothCsch(const complexl& z, complexl& coth, complexl& csch) {
  if (z.re == 0.0L || z.im == 0.0L) {
    coth = Coth(z);
    csch = Csch(z);
    return;
  }
  const bool negative = z.re < 0.0L;
  const long double x = negative ? -z.re : z.re, y = negative ? -z.im : z.im;
  long double s, c;
  SinCos(y, s, c);
  const long double e = expl(-x);
  const complexl q(e * c, -e * s);
  const complexl q2 = Mul(q, q);
  const complexl d = Div(complexOne, 1.0L - q2);
  coth = x > 50.0L ? complexOne : Mul(1.0L + q2, d);
  csch = Mul(2.0L * q, d);
  if (negative) {
    coth = -coth;
    csch = -csch;
  }
}

// The tangent of the last lossless line's phase w l / (c / n) in one walk: the stubs of a
// commensurate filter share it. Equal length and velocity ratio (to the bit) give the equal
// phase without its two divisions (a walk has one frequency). With it, the tests of t the
// stubs' quotients make: t is not zero, and t is neither zero nor infinite.
struct TanMemo {
  long double l = 0.0L, n = 0.0L, t = 0.0L;
  bool held = false;
  bool nonZero = false, finiteNonZero = false;
  bool zeroFrequency = false;  // the walk's frequency is 0
};

// The terms of the last lossy segment in one walk, for the next of the same constants and
// length (a main line of equal segments): its characteristic impedance, e^(-gl), its square
// and tanh gl.
struct SegmentTermsMemo {
  long double r = 0.0L, g = 0.0L, lPerMetre = 0.0L, cPerMetre = 0.0L, length = 0.0L;
  complexl zc, e, e2, th;
  bool held = false;
};

// What one walk keeps for its next lines: a walk evaluates one frequency, so the memos
// compare the lines' constants only.
struct WalkMemo {
  explicit WalkMemo(long double w) { tan.zeroFrequency = w == 0.0L; }
  TanMemo tan;
  SegmentTermsMemo segment;
};
// The length and velocity ratio by reference: Same reads their bytes where the record holds
// them, not from a copy the x87 has just stored (an integer load of a fresh 80-bit store
// waits for the store).
[[gnu::always_inline]] inline const TanMemo& TanOf(long double w, const long double& l, const long double& n,
                                                   TanMemo& memo) {
  if (!(memo.held && Same(l, memo.l) && Same(n, memo.n))) {
    const long double t = Tan(w * l / (speedOfLight / n));
    memo.l = l;
    memo.n = n;
    memo.t = t;
    memo.held = true;
    memo.nonZero = t != 0.0L;
    memo.finiteNonZero = t != 0.0L && fabsl(t) <= LDBL_MAX;
  }
  return memo;
}
[[gnu::always_inline]] inline long double TanOf(long double w, const long double& l, const long double& n,
                                                TanMemo* memo) {
  if (memo == nullptr) return Tan(w * l / (speedOfLight / n));
  return TanOf(w, l, n, *memo).t;
}

[[gnu::always_inline]] inline complexl LosslessInput(long double z0, const long double& n, const long double& l,
                                                     complexl zl, bool open, long double w, TanMemo* memo) {
  if (open && (w == 0.0L || l == 0.0L)) return openEnd;
  if (l == 0.0L) return zl;
  return LosslessQuotient(z0, zl, open, TanOf(w, l, n, memo));
}

// LosslessInput of a stub (zl = 0), the general case of its quotients written out: the
// operators' tests pass through to one division, the same bits. Open, z0 / jt is
// (0, -z0 / t) for z0 and t not zero. Shorted, z0 (0 + j z0 t) / (z0 + j 0 t) is
// (0, (z0 t) z0 / z0) for a finite z0 > 0 other than 1 and a finite t whose product z0 t is
// none of 0 and +-1 and whose (z0 t) z0 is not zero (the operators' exact cases); the rest
// take the general form.
[[gnu::always_inline]] inline complexl LosslessStubInput(const long double& z0, const long double& n, const long double& l,
                                                         bool open, long double w, TanMemo* memo) {
  if (IsZeroBits(l)) return open ? openEnd : complexZero;
  if (open && (memo != nullptr ? memo->zeroFrequency : w == 0.0L)) return openEnd;
  TanMemo local;
  const TanMemo& k = TanOf(w, l, n, memo != nullptr ? *memo : local);
  const long double t = k.t;
  if (open) {
    if (k.nonZero && !IsZeroBits(z0)) return complexl(0.0L, -z0 / t);
  } else if (z0 > 0.0L && z0 <= LDBL_MAX && z0 != 1.0L && k.finiteNonZero) {
    const long double p = z0 * t;
    if (p != 0.0L && p != 1.0L && p != -1.0L) {
      const long double b = p * z0;
      if (b != 0.0L) return complexl(0.0L, b / z0);
    }
  }
  return LosslessQuotient(z0, complexZero, open, t);
}

complexl LossyInput(long double z0, long double n, long double c, long double l_, long double r, long double g,
                    long double l, complexl zl, bool open, long double w, TanMemo* memo);

}  // namespace

complexl LosslessLineInputImpedance(long double z0, long double n, long double l, complexl zl, bool open,
                                    long double w) {
  return LosslessInput(z0, n, l, zl, open, w, nullptr);
}

complexl LossyLineInputImpedance(long double z0, long double n, long double c, long double l_, long double r,
                                 long double g, long double l, complexl zl, bool open, long double w) {
  return LossyInput(z0, n, c, l_, r, g, l, zl, open, w, nullptr);
}

namespace {

complexl LossyInput(long double z0, long double n, long double c, long double l_, long double r, long double g,
                    long double l, complexl zl, bool open, long double w, TanMemo* memo) {
  if (open && ((w == 0.0L && g == 0.0L) || l == 0.0L)) return openEnd;
  if (l == 0.0L) return zl;
  if (r == 0.0L && g == 0.0L) return LosslessInput(z0, n, l, zl, open, w, memo);
  if (w == 0.0L && g == 0.0L) return zl + r * l;
  const complexl a(r, w * l_), b(g, w * c);
  const LineConstants k = ConstantsOf(a, b);
  const complexl zc = k.zc;
  const complexl th = LineTanh(k.gamma * l);
  if (open) return Quotient(zc, th);
  return Quotient(Mul(zc, zl + Mul(zc, th)), zc + Mul(zl, th));
}

}  // namespace

complexl LineReflection(long double z0, complexl z) { return Ratio(z - z0, z + z0); }

complexl LossyLineReflection(long double z0, long double c, long double l_, long double r, long double g,
                             complexl zl, long double w) {
  if (r == 0.0L && g == 0.0L) return LineReflection(z0, zl);
  if (w == 0.0L && g == 0.0L) return openEnd;
  const complexl zc = LineSqrt(Quotient(complexl(r, w * l_), complexl(g, w * c)));
  return Ratio(zl - zc, zl + zc);
}

complexl LosslessLineVoltageTransfer(long double z0, long double n, long double l, complexl zl, long double w) {
  if (l == 0.0L) return complexOne;
  const complexl gammaL = LineReflection(z0, zl);
  const long double u = w / (speedOfLight / n);
  const complexl g = gammaL * LineExp(complexl(-2.0L * l, 0.0L) * complexl(0.0L, u));
  if (g == complexMinusOne) return complexZero;
  return Ratio((1.0L + gammaL) * LineExp(complexl(0.0L, -l * u)), 1.0L + g);
}

complexl LossyLineVoltageTransfer(long double z0, long double n, long double c, long double l_, long double r,
                                  long double g, long double l, complexl zl, long double w) {
  if (l == 0.0L) return complexOne;
  if (r == 0.0L && g == 0.0L) return LosslessLineVoltageTransfer(z0, n, l, zl, w);
  // At zero frequency without shunt conductance the line is the series resistance R l.
  if (w == 0.0L && g == 0.0L) return Ratio(zl, zl + r * l);
  const complexl gammaL = LossyLineReflection(z0, c, l_, r, g, zl, w);
  const complexl gamma = LineSqrt(complexl(r, w * l_) * complexl(g, w * c));
  return Ratio((1.0L + gammaL) * LineExp(-(gamma * l)), 1.0L + gammaL * LineExp(-(gamma * (2.0L * l))));
}

namespace {

// The segment with capacitors across it as a two-port: y11 = y22 and y21 = y12.
void SegmentTwoPort(const tseg& s, long double w, complexl& y11, complexl& y21) {
  const complexl a(s.rPerMetre, w * s.lPerMetre), b(s.gPerMetre, w * s.cPerMetre);
  const LineConstants k = ConstantsOf(a, b, true);
  const complexl gl = k.gamma * s.length;
  complexl zb = CapacitorImpedance(s.value, s.q, s.seriesLoss, s.parallelLoss, w, s.bridgeLossless);
  if (s.value2 != 0.0L) zb += CapacitorImpedance(s.value2, s.q2, s.seriesLoss2, s.parallelLoss2, w, s.bridgeLossless);
  const complexl yb = Inverse(zb);
  complexl coth, csch;
  LineCothCsch(gl, coth, csch);
  // A zero characteristic impedance keeps the open value of the quotients.
  const bool zeroZc = IsZero(k.zc);
  y11 = (zeroZc ? Quotient(coth, k.zc) : Mul(coth, k.yc)) + yb;
  y21 = -(zeroZc ? Quotient(csch, k.zc) : Mul(csch, k.yc)) - yb;
}

bool Bridging(const tseg& s, long double w) { return s.value != 0.0L && w != 0.0L; }

}  // namespace

namespace {

complexl SegmentImpedance(const tseg& s, complexl zl, long double w, TanMemo* memo) {
  if (s.length == 0.0L) return zl;
  if (Bridging(s, w)) {
    complexl y11, y21;
    SegmentTwoPort(s, w, y11, y21);
    if (IsZero(zl)) return Inverse(y11);
    const complexl yl = Inverse(zl);
    const complexl q = Quotient(-yl - y11, y21);
    return Quotient(q, q * y11 + y21);
  }
  if (s.rPerMetre == 0.0L && s.gPerMetre == 0.0L)
    return LosslessInput(s.z0, s.velocityRatio, s.length, zl, false, w, memo);
  return LossyInput(s.z0, s.velocityRatio, s.cPerMetre, s.lPerMetre, s.rPerMetre, s.gPerMetre, s.length, zl, false,
                    w, memo);
}

}  // namespace

complexl LineSegmentImpedance(const tseg& s, complexl zl, long double w) { return SegmentImpedance(s, zl, w, nullptr); }

complexl LineSegmentTransfer(const tseg& s, complexl zl, long double w) {
  if (s.length == 0.0L) return complexOne;
  if (Bridging(s, w)) {
    if (IsZero(zl)) return complexZero;  // no voltage across a short
    complexl y11, y21;
    SegmentTwoPort(s, w, y11, y21);
    return Ratio(y21, -Inverse(zl) - y11);
  }
  if (s.rPerMetre == 0.0L && s.gPerMetre == 0.0L)
    return LosslessLineVoltageTransfer(s.z0, s.velocityRatio, s.length, zl, w);
  return LossyLineVoltageTransfer(s.z0, s.velocityRatio, s.cPerMetre, s.lPerMetre, s.rPerMetre, s.gPerMetre,
                                  s.length, zl, w);
}

namespace {

void SegmentImpedanceAndTransfer(const tseg& s, complexl zl, long double w, complexl& zin, complexl& transfer,
                                 WalkMemo* memo) {
  const long double r = s.rPerMetre, g = s.gPerMetre, l = s.length;
  if (l == 0.0L) {
    // what SegmentImpedance and LineSegmentTransfer give for no length
    zin = zl;
    transfer = complexOne;
    return;
  }
  if (l != 0.0L && Bridging(s, w)) {
    // The two-port once for both.
    complexl y11, y21;
    SegmentTwoPort(s, w, y11, y21);
    if (IsZero(zl)) {
      zin = Inverse(y11);
      transfer = complexZero;  // no voltage across a short
      return;
    }
    const complexl u = -Inverse(zl) - y11;
    const complexl q = Quotient(u, y21);
    zin = Quotient(q, Mul(q, y11) + y21);
    transfer = Ratio(y21, u);
    return;
  }
  if (l == 0.0L || (r == 0.0L && g == 0.0L) || (w == 0.0L && g == 0.0L)) {
    zin = SegmentImpedance(s, zl, w, memo != nullptr ? &memo->tan : nullptr);
    transfer = LineSegmentTransfer(s, zl, w);
    return;
  }
  // A lossy line: its characteristic impedance and propagation once for both, or those the
  // walk's last segment of equal frequency, constants and length found (the same bits).
  SegmentTermsMemo local;
  SegmentTermsMemo& k = memo != nullptr ? memo->segment : local;
  if (!(k.held && Same(s.rPerMetre, k.r) && Same(s.gPerMetre, k.g) && Same(s.lPerMetre, k.lPerMetre) &&
        Same(s.cPerMetre, k.cPerMetre) && Same(s.length, k.length))) {
    const complexl a(r, w * s.lPerMetre), b(g, w * s.cPerMetre);
    const LineConstants constants = ConstantsOf(a, b);
    const complexl gl = constants.gamma * l;
    k.zc = constants.zc;
    k.e = LineExp(-gl);
    k.e2 = Mul(k.e, k.e);
    // tanh from the same exponential where it is the general case of LineTanh.
    if (gl.re > 0.0L && gl.re <= 50.0L && gl.im != 0.0L) k.th = Div(1.0L - k.e2, 1.0L + k.e2);
    else k.th = LineTanh(gl);
    k.r = r, k.g = g, k.lPerMetre = s.lPerMetre, k.cPerMetre = s.cPerMetre, k.length = l;
    k.held = true;
  }
  const complexl& zc = k.zc;
  const complexl& th = k.th;
  zin = Quotient(Mul(zc, zl + Mul(zc, th)), zc + Mul(zl, th));
  const complexl gammaL = Ratio(zl - zc, zl + zc);
  transfer = Ratio(Mul(1.0L + gammaL, k.e), 1.0L + Mul(gammaL, k.e2));
}

[[gnu::always_inline]] inline complexl StubImpedance(const tstub& t, long double w, TanMemo* memo) {
  if (t.lumped) {
    if (t.shorted) return InductorImpedance(t.value, t.q, t.seriesLoss, t.parallelLoss, w, 0);
    return CapacitorImpedance(t.value, t.q, t.seriesLoss, t.parallelLoss, w, 0);
  }
  // a lossless stub straight to the lossless form, which LossyInput would hand it to after
  // the same two tests of an open end and no length
  if (BothZero(t.rPerMetre, t.gPerMetre))
    return LosslessStubInput(t.z0, t.velocityRatio, t.length, !t.shorted, w, memo);
  return LossyInput(t.z0, t.velocityRatio, t.cPerMetre, t.lPerMetre, t.rPerMetre, t.gPerMetre, t.length, complexZero,
                    !t.shorted, w, memo);
}

[[gnu::always_inline]] inline complexl PositionImpedance(const transline& t, int i, long double w, TanMemo* memo) {
  if (i < 0 || i >= transline::slotCount) return complexZero;
  const tstub& s1 = t.stubs[1][i];
  const tstub& s2 = t.stubs[2][i];
  complexl z = StubImpedance(s1, w, memo);
  if (s2.present) {
    if (s2.lineSection && !s2.lumped)
      z = LossyInput(s2.z0, s2.velocityRatio, s2.cPerMetre, s2.lPerMetre, s2.rPerMetre, s2.gPerMetre, s2.length, z,
                     false, w, memo);
    else if (s1.position == s2.position)
      z = Par(z, StubImpedance(s2, w, memo));
    else
      z += StubImpedance(s2, w, memo);
  }
  if (t.stubs[5][i].present) {
    complexl v = StubImpedance(t.stubs[5][i], w, memo);
    if (t.stubs[6][i].present) v = Par(v, StubImpedance(t.stubs[6][i], w, memo));
    z += v;
  }
  return z;
}

}  // namespace

void LineSegmentImpedanceAndTransfer(const tseg& s, complexl zl, long double w, complexl& zin, complexl& transfer) {
  SegmentImpedanceAndTransfer(s, zl, w, zin, transfer, nullptr);
}

complexl LineStubImpedance(const tstub& t, long double w) { return StubImpedance(t, w, nullptr); }

complexl LinePositionImpedance(const transline& t, int i, long double w) { return PositionImpedance(t, i, w, nullptr); }

namespace {

[[gnu::always_inline]] inline void AddBranch(const transline& t, int i, long double w, complexl& z,
                                             TanMemo* memo) {
  if (!t.stubs[1][i].present) return;
  const complexl p = PositionImpedance(t, i, w, memo);
  if (t.stubs[1][i].position == 1) z += p;
  else z = Par(z, p);
}

// A present arm's admittance; an arm without its stub is open.
complexl ArmAdmittance(const tstub& s, long double w) { return s.present ? Inverse(LineStubImpedance(s, w)) : complexZero; }

}  // namespace

complexl LineBridgeSection(const transline& t, int i, long double w, complexl zl, complexl& v) {
  v = complexZero;
  if (i < 1 || i >= transline::slotCount) return zl;
  if (!t.pairMerged[i]) {
    complexl z = zl;
    AddBranch(t, i, w, z, nullptr);
    return z;
  }
  if (w == 0.0L) w = 1e-100L;
  const auto& st = t.stubs;
  const complexl yl = Inverse(zl);
  complexl y1 = ArmAdmittance(st[1][i], w), y2 = ArmAdmittance(st[2][i], w);
  complexl y6 = ArmAdmittance(st[6][i], w), y5 = ArmAdmittance(st[5][i], w);
  if (st[3][i].present) {
    y1 += Inverse(LineStubImpedance(st[3][i], w));
    y2 = y2.parallel(Inverse(LineStubImpedance(st[4][i], w)));
    y6 = y6.parallel(Inverse(LineStubImpedance(st[8][i], w)));
    y5 += Inverse(LineStubImpedance(st[7][i], w));
  }
  const complexl d = y1 * y6 + y1 * y5 + y2 * y6 + y2 * y5 + yl * (y1 + y2 + y6 + y5);
  v = Ratio(y1 * y5 - y2 * y6, d);
  return Quotient(d, y1 * (y2 * (y6 + y5) + yl * (y2 + y5)) + y6 * (y5 * (y1 + y2) + yl * (y2 + y5)));
}

void LineImpedanceWalk(const transline& t, complexl zl, long double w, LineWalk& walk) {
  WalkMemo memo(w);
  const int n = PositionsOf(t);
  // Only the slots a walk of n positions and its readers reach (up to n + 2).
  const int used = std::min(n + 3, transline::slotCount);
  for (int k = 0; k < used; ++k) {
    walk.z[k] = walk.zb[k] = walk.v[k] = complexZero;
    walk.known[k] = false;
  }
  if (n >= 1 && StartsGroup(t, n - 1)) {
    walk.z[n] = zl;
  } else {
    SegmentImpedanceAndTransfer(t.segments[n], zl, w, walk.z[n], walk.transfer[n], &memo);
    walk.known[n] = true;
  }
  const int f = t.design.diplexer1 && t.stubs[1][1].position == 0 && !BridgePair(t, 0) ? 2 : 1;
  const int g = StartsGroup(t, 0) && BridgePair(t, 0) ? 1 : 2;
  for (int i = n; i >= f; --i) {
    walk.v[i] = complexZero;
    walk.zb[i] = walk.z[i];
    const bool spansThree = i >= 2 && Bridged(t, i - 2) && !BridgePair(t, i - 1);
    const bool bridge = (t.pairMerged[i] != 0) || (i >= 3 && Bridged(t, i - 2) && !BridgePair(t, i - 1)) ||
                        (i >= g && StartsGroup(t, i - 1) && BridgePair(t, i));
    if (bridge) {
      walk.z[i] = LineBridgeSection(t, i, w, walk.z[i], walk.v[i]);
      if (spansThree) {
        walk.z[i - 2] = walk.z[i];
        i -= 2;
      }
    } else {
      AddBranch(t, i, w, walk.z[i], &memo.tan);
    }
    if (i > 0) {
      if ((i >= 2 && Bridged(t, i - 2)) || Bridged(t, i - 1) || CouplingMark(t, i - 1) != 0)
        walk.z[i - 1] = walk.z[i];
      else {
        SegmentImpedanceAndTransfer(t.segments[i - 1], walk.z[i], w, walk.z[i - 1], walk.transfer[i - 1], &memo);
        walk.known[i - 1] = true;
      }
    }
  }
  if (f == 2) walk.z[0] = walk.z[1];
}

complexl LineChannelInputImpedance(const transline& t, long double w) {
  LineWalk walk;
  LineImpedanceWalk(t, LoadOf(t, w), w, walk);
  return walk.z[0];
}

namespace {

// The response of an unmarked line that is no diplexer channel: LineImpedanceWalk and the
// product of LineCircuitResponseAt for it, which every mark test passes by (each segment's
// transfer into what follows it, each series branch's ratio), in one pass from the load.
// The walk finds the factors in the reverse of the order the product takes them (from the
// source end): they are stacked as found and multiplied as they come off, a transfer of 1
// (a segment of no length) left out, as the product leaves it unchanged. The stack is left
// unset beyond what the walk pushes (every call would otherwise clear some 4 kB).
complexl UnmarkedResponse(const transline& t, complexl zl, complexl zs, long double w) {
  const int n = PositionsOf(t);
  WalkMemo memo(w);
  WalkFactor factors[2 * transline::slotCount];  // a transfer and a series ratio a position at most
  int pushed = 0;
  const auto push = [&factors, &pushed](const complexl& x) { factors[pushed++] = {x.re, x.im}; };
  const auto pushTransfer = [&push](const complexl& x) {
    if (!(x.re == 1.0L && x.im == 0.0L)) push(x);
  };
  complexl z = zl, transfer;
  if (!IsZeroBits(t.segments[n].length)) {  // (a segment of no length passes zl through)
    SegmentImpedanceAndTransfer(t.segments[n], zl, w, z, transfer, &memo);
    pushTransfer(transfer);
  }
  for (int i = n; i >= 1; --i) {
    const tstub& s1 = t.stubs[1][i];
    if (s1.present) {
      const complexl without = z;
      AddBranch(t, i, w, z, &memo.tan);
      if (s1.position == 1) push(Ratio(without, z));
    }
    if (IsZeroBits(t.segments[i - 1].length)) continue;  // z passes through, a transfer of 1
    SegmentImpedanceAndTransfer(t.segments[i - 1], z, w, z, transfer, &memo);
    pushTransfer(transfer);
  }
  return ResponseFromInput(t, z, zl, zs, factors, pushed);
}

}  // namespace

complexl LineCircuitResponseAt(const transline& t, const transline& t2, const transline&, long double w) {
  const complexl zl = LoadOf(t, w);
  const complexl zs = SourceOf(t, w);
  const bool diplexer = t.design.diplexer1 || t.design.diplexer2;
  if (!diplexer && Unmarked(t)) return UnmarkedResponse(t, zl, zs, w);
  LineWalk walk;
  LineImpedanceWalk(t, zl, w, walk);
  complexl h = complexOne;
  if (diplexer) {
    const complexl j0 = walk.z[0].parallel(LineChannelInputImpedance(t2, w));
    walk.z[0] = j0;
    const tseg& s0 = t.junctionSegments[0];
    const complexl j = LineSegmentImpedance(s0, j0, w);
    h = Ratio(j, j + zs) * LineSegmentTransfer(s0, j0, w);
  }
  if (t.sourceKind == 'I') {
    if (!IsZero(zs)) walk.z[0] = walk.z[0].parallel(zs);
    h = Ratio(walk.z[0], zl);
  } else if (!diplexer && !IsZero(zs)) {
    h = Ratio(walk.z[0], walk.z[0] + zs);
  }
  if (StartsGroup(t, 0) && BridgePair(t, 0)) h *= VAt(walk, 1, PositionsOf(t));
  const int n = PositionsOf(t);
  for (int i = 1; i <= n; ++i) {
    if (!(StartsGroup(t, i - 1) || (i >= 2 && StartsGroup(t, i - 2))))
      h = Mul(h, walk.known[i - 1] ? walk.transfer[i - 1] : LineSegmentTransfer(t.segments[i - 1], walk.z[i], w));
    const bool seriesBranch = t.stubs[1][i].present && t.stubs[1][i].position == 1;
    if (t.pairMerged[i]) {
      h = Mul(h, walk.v[i]);
    } else if (Bridged(t, i) && !BridgePair(t, i)) {
      h *= VAt(walk, i + 2, n);
      ++i;
    } else if (StartsGroup(t, i) && BridgePair(t, i)) {
      if (seriesBranch) h = Mul(h, Ratio(walk.zb[i], walk.z[i]));
      h *= VAt(walk, i + 1, n);
      ++i;
    } else if (seriesBranch && !(i >= 2 && Bridged(t, i - 2) && !BridgePair(t, i - 2))) {
      h = Mul(h, Ratio(walk.zb[i], walk.z[i]));
    }
  }
  if (!((Bridged(t, n - 1) && !BridgePair(t, n - 2)) || (StartsGroup(t, n - 1) && BridgePair(t, n - 1))))
    h = Mul(h, walk.known[n] ? walk.transfer[n] : LineSegmentTransfer(t.segments[n], zl, w));
  return h;
}
