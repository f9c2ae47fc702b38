#include "lines/lineanalysis.h"

#include <algorithm>
#include <cmath>

#include "numeric/mathl.h"
#include "passive/elementmodels.h"

namespace {

const complexl openEnd(lineOpenImpedance, 0.0L);

bool IsZero(const complexl& z) { return z.re == 0.0L && z.im == 0.0L; }

// Products and quotients as complexl's operators form them, with their general case (every
// part of both operands non-zero) inline: the same operations in the same order, so the
// same bits, without the operators' chain of special-operand tests and their call.
bool General(const complexl& z) { return z.re != 0.0L && z.im != 0.0L; }
complexl Mul(const complexl& x, const complexl& y) {
  if (General(x) && General(y)) return complexl(x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re);
  return x * y;
}
complexl Div(const complexl& x, const complexl& y) {
  if (General(x) && General(y) && !(x.re == y.re && x.im == y.im)) {
    const long double den = y.re * y.re + y.im * y.im;
    complexl q(x.re * y.re - x.im * -y.im, x.re * -y.im + x.im * y.re);
    if (den != 1.0L) {
      q.re /= den;
      q.im /= den;
    }
    return q;
  }
  return x / y;
}
// complexl::parallel: z w / (z + w), zero when either is zero.
complexl Par(const complexl& z, const complexl& w) {
  if (IsZero(z) || IsZero(w)) return complexZero;
  return Div(Mul(z, w), z + w);
}

// An impedance or admittance quotient: a zero divisor gives the open value.
complexl Quotient(const complexl& a, const complexl& b) {
  if (IsZero(b)) return IsZero(a) ? complexZero : openEnd;
  return Div(a, b);
}
complexl Inverse(const complexl& z) { return Quotient(complexOne, z); }
// A voltage ratio: a zero divisor gives 0.
complexl Ratio(const complexl& a, const complexl& b) { return IsZero(b) ? complexZero : Div(a, b); }

// Bounded readers of the position marks: outside the 62 slots a mark is clear.
bool InSlots(int k) { return k >= 0 && k < transline::slotCount; }
bool Bridged(const transline& t, int k) { return InSlots(k) && t.equalizerMember[k] != 0; }
int CouplingMark(const transline& t, int k) { return InSlots(k) ? t.coupling[k] : 0; }
bool StartsGroup(const transline& t, int k) { return Bridged(t, k) || CouplingMark(t, k) > 0; }
bool BridgePair(const transline& t, int k) { return InSlots(k) && t.segments[k].seriesElement != 0; }
// V beyond the walk's slots (above n + 2, or outside the array) is 0.
complexl VAt(const LineWalk& walk, int k, int n) { return InSlots(k) && k <= n + 2 ? walk.v[k] : complexZero; }

int PositionsOf(const transline& t) { return std::clamp(t.positionCount, 0, transline::slotCount - 2); }

// The elementary functions of the evaluators, at a fraction of the general routines' cost
// (a sweep calls them some hundred times a point) and to within a few units in the last
// place of them: the library reduces every extended sine or cosine beyond pi/4 by its
// general multi-word method, and the general complex root goes through a logarithm, an
// angle and an exponential.

// pi/2 as three parts: the first two of 40 significant bits, so that k times either is
// exact for |k| < 2^24, and the next 64 bits.
constexpr long double halfPiHigh = 0xc90fdaa221p-39L;
constexpr long double halfPiMiddle = 0xd18469898cp-80L;
constexpr long double halfPiLow = 0xc51701b839a25204p-144L;
constexpr long double reducedLimit = 1e6L;  // |x| / (pi/2) stays far below 2^24

// sin x and cos x; arguments up to 1e6 reduced to within pi/4 here.
void SinCos(long double x, long double& s, long double& c) {
  const long double ax = fabsl(x);
  if (!(ax > 0.78539816339744830962L) || ax > reducedLimit) {
    s = sinl(x);
    c = cosl(x);
    return;
  }
  const long long quadrant = static_cast<long long>(x * 0.63661977236758134308L + (x < 0.0L ? -0.5L : 0.5L));
  const long double k = static_cast<long double>(quadrant);
  const long double r = ((x - k * halfPiHigh) - k * halfPiMiddle) - k * halfPiLow;
  const long double sr = sinl(r), cr = cosl(r);
  switch (quadrant & 3) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

// tan x, reduced as SinCos reduces (tan has period pi: -1 / tan r in the odd quadrants).
long double Tan(long double x) {
  const long double ax = fabsl(x);
  if (!(ax > 0.78539816339744830962L) || ax > reducedLimit) return tanl(x);
  const long long quadrant = static_cast<long long>(x * 0.63661977236758134308L + (x < 0.0L ? -0.5L : 0.5L));
  const long double k = static_cast<long double>(quadrant);
  const long double r = ((x - k * halfPiHigh) - k * halfPiMiddle) - k * halfPiLow;
  const long double t = tanl(r);
  return (quadrant & 1) == 0 ? t : -1.0L / t;
}

// e^z, with Exp's exact special cases.
complexl LineExp(const complexl& z) {
  if (z.im == 0.0L) return z.re == 0.0L ? complexOne : complexl(expl(z.re), 0.0L);
  long double s, c;
  SinCos(z.im, s, c);
  if (z.re == 0.0L) return complexl(c, s);
  const long double e = expl(z.re);
  return complexl(e * c, e * s);
}

// The principal square root by the algebraic formula; Sqrt's exact special cases.
complexl LineSqrt(const complexl& z) {
  if (z.re == 0.0L || z.im == 0.0L) return Sqrt(z);
  const long double m = sqrtl(z.re * z.re + z.im * z.im);
  const long double t = sqrtl((fabsl(z.re) + m) / 2.0L);
  if (z.re > 0.0L) return complexl(t, z.im / (2.0L * t));
  return complexl(fabsl(z.im) / (2.0L * t), z.im < 0.0L ? -t : t);
}

// The characteristic impedance sqrt(a / b) of a line with a = R + jwL and b = G + jwC, its
// inverse, and its propagation sqrt(a b). With a and b in the closed right half-plane and
// one of them inside it, sqrt a / sqrt b and sqrt a sqrt b are those principal roots (the
// angles stay within (-pi, pi)): two roots and no quotient. Otherwise (lossless or
// negative values) the roots of the quotient and the product themselves.
struct LineConstants {
  complexl zc, yc, gamma;
};
LineConstants ConstantsOf(const complexl& a, const complexl& b) {
  LineConstants k;
  if (a.re >= 0.0L && b.re >= 0.0L && (a.re > 0.0L || b.re > 0.0L) && !IsZero(a) && !IsZero(b)) {
    const complexl sa = LineSqrt(a), sb = LineSqrt(b);
    k.zc = Div(sa, sb);
    k.yc = Div(sb, sa);
    k.gamma = Mul(sa, sb);
    return k;
  }
  k.zc = LineSqrt(Quotient(a, b));
  k.yc = Inverse(k.zc);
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

}  // namespace

complexl LosslessLineInputImpedance(long double z0, long double n, long double l, complexl zl, bool open,
                                    long double w) {
  if (open && (w == 0.0L || l == 0.0L)) return openEnd;
  if (l == 0.0L) return zl;
  const long double t = Tan(w * l / (speedOfLight / n));
  if (open) return Quotient(complexl(z0, 0.0L), complexl(0.0L, t));
  return Quotient(z0 * (zl + complexl(0.0L, z0 * t)), complexl(z0, 0.0L) + complexJ * zl * t);
}

complexl LossyLineInputImpedance(long double z0, long double n, long double c, long double l_, long double r,
                                 long double g, long double l, complexl zl, bool open, long double w) {
  if (open && ((w == 0.0L && g == 0.0L) || l == 0.0L)) return openEnd;
  if (l == 0.0L) return zl;
  if (r == 0.0L && g == 0.0L) return LosslessLineInputImpedance(z0, n, l, zl, open, w);
  if (w == 0.0L && g == 0.0L) return zl + r * l;
  const complexl a(r, w * l_), b(g, w * c);
  const LineConstants k = ConstantsOf(a, b);
  const complexl zc = k.zc;
  const complexl th = LineTanh(k.gamma * l);
  if (open) return Quotient(zc, th);
  return Quotient(Mul(zc, zl + Mul(zc, th)), zc + Mul(zl, th));
}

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
  const LineConstants k = ConstantsOf(a, b);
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

complexl LineSegmentImpedance(const tseg& s, complexl zl, long double w) {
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
    return LosslessLineInputImpedance(s.z0, s.velocityRatio, s.length, zl, false, w);
  return LossyLineInputImpedance(s.z0, s.velocityRatio, s.cPerMetre, s.lPerMetre, s.rPerMetre, s.gPerMetre,
                                 s.length, zl, false, w);
}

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

void LineSegmentImpedanceAndTransfer(const tseg& s, complexl zl, long double w, complexl& zin, complexl& transfer) {
  const long double r = s.rPerMetre, g = s.gPerMetre, l = s.length;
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
    zin = LineSegmentImpedance(s, zl, w);
    transfer = LineSegmentTransfer(s, zl, w);
    return;
  }
  // A lossy line: its characteristic impedance and propagation once for both.
  const complexl a(r, w * s.lPerMetre), b(g, w * s.cPerMetre);
  const LineConstants k = ConstantsOf(a, b);
  const complexl zc = k.zc;
  const complexl gl = k.gamma * l;
  const complexl e = LineExp(-gl);
  // tanh from the same exponential where it is the general case of LineTanh.
  complexl th;
  if (gl.re > 0.0L && gl.re <= 50.0L && gl.im != 0.0L) {
    const complexl e2 = Mul(e, e);
    th = Div(1.0L - e2, 1.0L + e2);
  } else {
    th = LineTanh(gl);
  }
  zin = Quotient(Mul(zc, zl + Mul(zc, th)), zc + Mul(zl, th));
  const complexl gammaL = Ratio(zl - zc, zl + zc);
  transfer = Ratio(Mul(1.0L + gammaL, e), 1.0L + Mul(gammaL, Mul(e, e)));
}

complexl LineStubImpedance(const tstub& t, long double w) {
  if (t.lumped) {
    if (t.shorted) return InductorImpedance(t.value, t.q, t.seriesLoss, t.parallelLoss, w, 0);
    return CapacitorImpedance(t.value, t.q, t.seriesLoss, t.parallelLoss, w, 0);
  }
  return LossyLineInputImpedance(t.z0, t.velocityRatio, t.cPerMetre, t.lPerMetre, t.rPerMetre, t.gPerMetre,
                                 t.length, complexZero, !t.shorted, w);
}

complexl LinePositionImpedance(const transline& t, int i, long double w) {
  if (i < 0 || i >= transline::slotCount) return complexZero;
  const tstub& s1 = t.stubs[1][i];
  const tstub& s2 = t.stubs[2][i];
  complexl z = LineStubImpedance(s1, w);
  if (s2.present) {
    if (s2.lineSection && !s2.lumped)
      z = LossyLineInputImpedance(s2.z0, s2.velocityRatio, s2.cPerMetre, s2.lPerMetre, s2.rPerMetre, s2.gPerMetre,
                                  s2.length, z, false, w);
    else if (s1.position == s2.position)
      z = Par(z, LineStubImpedance(s2, w));
    else
      z += LineStubImpedance(s2, w);
  }
  if (t.stubs[5][i].present) {
    complexl v = LineStubImpedance(t.stubs[5][i], w);
    if (t.stubs[6][i].present) v = Par(v, LineStubImpedance(t.stubs[6][i], w));
    z += v;
  }
  return z;
}

namespace {

void AddBranch(const transline& t, int i, long double w, complexl& z) {
  if (!t.stubs[1][i].present) return;
  const complexl p = LinePositionImpedance(t, i, w);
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
    AddBranch(t, i, w, z);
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
    LineSegmentImpedanceAndTransfer(t.segments[n], zl, w, walk.z[n], walk.transfer[n]);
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
      AddBranch(t, i, w, walk.z[i]);
    }
    if (i > 0) {
      if ((i >= 2 && Bridged(t, i - 2)) || Bridged(t, i - 1) || CouplingMark(t, i - 1) != 0)
        walk.z[i - 1] = walk.z[i];
      else {
        LineSegmentImpedanceAndTransfer(t.segments[i - 1], walk.z[i], w, walk.z[i - 1], walk.transfer[i - 1]);
        walk.known[i - 1] = true;
      }
    }
  }
  if (f == 2) walk.z[0] = walk.z[1];
}

namespace {

complexl LoadOf(const transline& t, long double w) {
  return t.load.last >= 0 ? LineLoadImpedanceAt(t, w) : complexl(t.loadOhms, 0.0L);
}

}  // namespace

complexl LineChannelInputImpedance(const transline& t, long double w) {
  LineWalk walk;
  LineImpedanceWalk(t, LoadOf(t, w), w, walk);
  return walk.z[0];
}

complexl LineCircuitResponseAt(const transline& t, const transline& t2, const transline&, long double w) {
  const complexl zl = LoadOf(t, w);
  const complexl zs = t.source.last >= 0
                          ? LineSourceImpedanceAt(t, w)
                          : complexl(t.sourceOhms + (t.balanced ? t.balancedSourceOhms : 0.0), 0.0L);
  LineWalk walk;
  LineImpedanceWalk(t, zl, w, walk);
  complexl h = complexOne;
  const bool diplexer = t.design.diplexer1 || t.design.diplexer2;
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
