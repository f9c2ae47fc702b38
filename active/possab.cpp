// Positive single-amplifier (Sallen-Key type) stage values. The single-power sections have
// closed forms or small searches: low pass and high pass of second to fourth degree, the
// second-order band pass; the notch whose zeros sit on the pole frequency and the twin-T
// notch have closed forms too. Every other section is found by a Newton search on the
// stage's symbolic network, walking the search tables. A shape that cannot be realised,
// a search that ends without values and a bounded loop that reaches its bound fail the
// stage; the build then tells the user which stage.
#include "active/possab.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "active/networks.h"
#include "active/sections.h"
#include "active/stagework.h"
#include "numeric/mathl.h"
#include "poly/polyl.h"
#include "poly/rootl.h"

namespace stagework {
namespace {

using possab::Comparison;
using possab::ElementList;

// Ratio of the second resistor to the first in the low-pass closed forms and of the second
// capacitor to the first in the high-pass ones. At 1 the two are equal. The formulas carry rho
// through every term, so it must change here and not in one place of use.
constexpr long double rho = 1.0L;

// How a section's design ends. Tail lets PositiveSabStage drop the negligible elements afterwards,
// After keeps the values exactly as written, and Fail turns into a stage failure.
enum class Next { Tail, After, Fail };

// Only sets flags and never clears one, so a slot marked earlier stays marked. A caller that wants
// an element gone has to clear its flag after this call, as is done for R6.
void present(actstage& s, std::initializer_list<int> r, std::initializer_list<int> c) {
  for (int i : r) s.hasR[i] = true;
  for (int i : c) s.hasC[i] = true;
}

// The largest real root (imaginary part exactly 0), from `start`.
long double largestRealRoot(const polyl& p, long double start = -1e100L) {
  const rootl r = FindRootsScaled(p);
  // The start value doubles as the answer for "no such root". Callers compare the result with it,
  // so it has to lie outside the range of usable values.
  long double m = start;
  for (int i = 1; i <= r.count; ++i)
    if (r.root[i].im == 0.0L) m = MaxLL(m, r.root[i].re);
  return m;
}

// The largest positive real root, from `start`.
long double largestPositiveRoot(const polyl& p, long double start) {
  const rootl r = FindRootsScaled(p);
  long double m = start;
  for (int i = 1; i <= r.count; ++i)
    if (r.root[i].im == 0.0L && r.root[i].re > 0.0L) m = MaxLL(m, r.root[i].re);
  return m;
}

// ---- low pass ----

Next lowPassThird(actstage& s, const Work& w, long double Qs) {
  // R1, R2 and R9 are fixed first, with R9 shrinking as Qs rises above 1. The three capacitors are
  // then solved from a0, a1 and a2, and the gain at s = 0 decides between a gain network R6/R7 and
  // an input divider with R8.
  const long double Rc = w.Rc, b0 = w.b[0], a0 = w.a[0], a1 = w.a[1], a2 = w.a[2];
  s.R[1] = Rc, s.R[2] = rho * Rc, s.R[7] = 0.0L;
  const long double g = AbsL(b0 / a0);
  const long double u = MinLL(1.0L / Qs, 1.0L);
  s.R[9] = u * Rc;
  if (g > 1.0L) {
    // The amplifier gain is 1 + R7/R6, so m = g - 1 is the resistor ratio: g = 1.5 gives R7 = 0.5
    // Rc against R6 = Rc.
    const long double m = g - 1.0L, t = -a1 / (a0 * Rc), W = -Rc * a2;
    const long double k0 = 1.0L / (u * rho * a0 * Rc * Rc * Rc), k1 = u / t, k2 = (u + rho + 1.0L) / t,
                      k3 = -m * (u + 1.0L) / t, k4 = (u + 1.0L) / (u * W), k5 = -m / (rho * W),
                      k6 = (rho + 1.0L) / (rho * W);
    if (!SolveStageDesignPolynomial(k0, k1, k2, k3, k4, k5, k6, s.C[10], s.C[3], s.C[4], true)) return Next::Fail;
    s.R[6] = Rc;
    s.R[7] = m * Rc;
  } else {
    // q is R8/Rc, chosen so that the divider q/(q + u + 1) equals b0/a0. With u = 1 and b0 = 0.5
    // a0, q = 2 * 0.5/0.5 = 2 and the divider is 2/4. q = 0 marks a gain of 1 without R8, and
    // every later formula has its own form for it because the general one divides by q.
    const long double q = AbsL(g - 1.0L) < 1e-6L ? 0.0L : (u + 1.0L) * b0 / (a0 - b0);
    if (q > 0.0L) s.hasR[8] = true;
    s.R[8] = q == 0.0L ? 1.0L : q * Rc;
    // p is the product C10 C3 C4 that the constant coefficient demands. With C3 written as e + f
    // C10, the remaining condition becomes a cubic in C10 alone.
    const long double p = 1.0L / (u * rho * b0 * Rc * Rc * Rc), h = a1 / (b0 * Rc);
    const long double D = q == 0.0L ? u + rho + 1.0L : q + rho + rho * q + u * q + u * rho;
    const long double e = q == 0.0L ? h / D : q * h / D;
    const long double f = q == 0.0L ? -u / D : -(q + 1.0L) * u / D;
    const long double c = q == 0.0L ? (rho + 1.0L) * u / rho : (rho + q + rho * q) * u / (q * rho);
    // (e + f s)(c s^2) - p((-1 - u) + Rc u a2 s)
    const polyl P = polyl::fromAscending({p * (1.0L + u), -p * Rc * u * a2, e * c, f * c});
    s.C[10] = largestRealRoot(P);
    // No real root leaves no capacitor to build on.
    if (s.C[10] <= -1e100L) return Next::Fail;
    // The same e + f C10 that went into the cubic; C4 then follows from the product p. Changing
    // one of the two expressions without the other breaks the match of a1 and a2.
    s.C[3] = q == 0.0L ? (h - u * s.C[10]) / D : (q * h - (q + 1.0L) * u * s.C[10]) / D;
    s.C[4] = p / (s.C[10] * s.C[3]);
  }
  present(s, {9, 2, 1}, {10, 4, 3});
  return Next::Tail;
}

Next lowPassFourth(actstage& s, Work& w, long double F) {
  long double* a = w.a;
  long double* b = w.b;
  // W[i] is F^(4-i). Dividing by it measures s in units of F, and dividing by a4 makes the
  // denominator monic: for F = 2, a1 is divided by 8 a4 and a3 by 2 a4. The local a4 is needed
  // because a[4] is overwritten with 1.
  const long double a4 = a[4];
  const long double W[5] = {F * F * F * F, F * F * F, F * F, F, 1.0L};
  b[0] /= W[0] * a4, a[0] /= W[0] * a4;
  for (int i = 1; i <= 3; ++i) a[i] /= W[i] * a4;
  a[4] = 1.0L;
  const long double T[5] = {0.0L, a[1], a[2], a[3], a[4]};
  const possab::SpreadSearchResult r = possab::SpreadSearch(false, b[0], a[0], T);
  if (!r.found) return Next::Fail;
  const possab::SpreadCandidate& v = r.best;
  // The candidate is in normalised admittances. Multiplying the resistors by g[1] makes R1 exactly
  // Rc, and the same g[1] in U divides the capacitors, so it cancels in every RC product and
  // leaves the frequencies alone.
  const long double Rc = w.Rc, U = v.g[1] * Rc * F;
  s.C[3] = v.y[1] / U, s.C[4] = v.y[2] / U, s.C[10] = v.y[3] / U, s.C[19] = v.y[4] / U;
  if (v.k != 0.0L) s.R[8] = v.g[1] * Rc / v.k, s.hasR[8] = true;
  s.R[1] = Rc;
  s.R[2] = v.g[1] * Rc / v.g[2];
  s.R[9] = v.g[1] * Rc / v.g[3];
  s.R[18] = v.g[1] * Rc / v.g[4];
  s.R[6] = Rc;
  // The candidate holds the gain ratio with its sign turned: d = -0.5 gives R7 = 0.5 Rc, a gain of
  // 1.5. At d = 0 the amplifier is a follower and R6 is not needed.
  s.R[7] = -v.d * Rc;
  s.hasR[7] = s.hasR[6] = v.d != 0.0L;
  present(s, {18, 9, 2, 1}, {19, 10, 4, 3});
  return Next::Tail;
}

Next lowPassSecond(actstage& s, const Work& w) {
  const long double Rc = w.Rc, b0 = w.b[0], a0 = w.a[0], a1 = w.a[1];
  s.R[1] = Rc, s.R[2] = rho * Rc;
  // A gain within 1e-5 of 1 is taken as a follower. This also keeps the next case away from b0 =
  // a0, where its k = b0/(a0 - b0) would divide by 0.
  if (AbsL(b0 / a0 - 1.0L) < 1e-5L) {
    s.R[7] = 0.0L;
    s.C[4] = (rho + 1.0L) / (rho * Rc * a1);
    s.C[3] = 1.0L / (b0 * rho * Rc * Rc * s.C[4]);
  } else if (AbsL(b0 / a0) - 1.0L < 1e-5L) {
    s.R[7] = 0.0L;
    // k is R8/R1, which makes the divider k/(k + 1) equal to b0/a0: for b0 = 0.5 a0, k = 1 and R8
    // = Rc. R8 loads the input node, hence the extra rho in the formula for C4.
    const long double k = b0 / (a0 - b0);
    s.R[8] = Rc * k, s.hasR[8] = true;
    s.C[4] = (rho + k + k * rho) / (k * rho * a1 * Rc);
    s.C[3] = 1.0L / (b0 * rho * Rc * Rc * s.C[4]);
  } else {
    s.R[7] = (b0 / a0 - 1.0L) * s.R[6];
    // q is the product C3 C4 fixed by a0. Putting C3 = q/C4 into the condition for a1 gives a
    // quadratic in C4, passed with the highest power first. For positive m its end coefficients
    // have opposite signs, so one root is positive and one negative.
    const long double q = 1.0L / (rho * Rc * Rc * a0), m = s.R[7] / s.R[6];
    const rootl r = FindRootsScaled(polyl(-m / q, -a1 * rho * Rc, 1.0L + rho));
    const bool first = r.count >= 1 && r.root[1].im == 0.0L;
    if (first && (r.root[1].re > 0.0L || (r.count == 2 && r.root[2].re > 0.0L))) {
      s.C[4] = r.count == 2 ? MaxLL(r.root[1].re, r.root[2].re) : r.root[1].re;
      s.C[3] = q / s.C[4];
    } else {
      // Without a positive root the equal-resistor choice is given up: R1 C4 and R2 C3 are both
      // set to 1/w, and R2 is what a1 then requires. It replaces the R2 set at the top.
      s.C[4] = 1.0L / (s.R[1] * w.w);
      s.R[2] = 1.0L / ((a1 - (1.0L - s.R[7] / s.R[6]) * w.w) * s.C[4]);
      s.C[3] = 1.0L / (s.R[2] * w.w);
    }
  }
  return Next::Tail;
}

// ---- high pass ----

Next highPassThird(actstage& s, Work& w) {
  long double* a = w.a;
  // C1 and C2 come from the caller, which sets them to 1/(Rc w) and rho times that before this
  // call. The resistors are solved for these capacitors, and R7 is left at the caller's 0 when the
  // gain is not above 1.
  const long double Rc = w.Rc, b3 = w.b[3], x = s.C[1];
  s.C[9] = rho * x;
  if (b3 > 1.0000000001L) {
    const long double m = b3 - 1.0L, t = -a[1] / (a[0] * x), W = -x * a[2];
    const long double k0 = 1.0L / (rho * rho * a[0] * x * x * x), k1 = (rho + 1.0L) / t, k2 = -m * rho / t,
                      k3 = (rho + 1.0L) / t, k4 = 1.0L / (rho * W), k5 = (rho + rho + rho * rho) / (rho * rho * W),
                      k6 = -m * (1.0L + rho) / (rho * W);
    if (!SolveStageDesignPolynomial(k0, k1, k2, k3, k4, k5, k6, s.R[10], s.R[3], s.R[4], false)) return Next::Fail;
    s.R[7] = m * Rc;
  } else {
    for (int i = 0; i <= 3; ++i) a[i] /= b3;
    // q is C8/C1. C1 and C9 in series against C8 pass 1/a3 of the input. With rho = 1, a leading
    // denominator coefficient of 1 and b3 = 0.5, a3 becomes 2 and q = 0.5: the series pair is x/2,
    // C8 is x/2, and half the signal is left.
    const long double q = AbsL(b3 - 1.0L) < 0.0001L ? 0.0L : (a[3] - 1.0L) * rho / (rho + 1.0L);
    s.C[8] = q * x;
    const long double p = 1.0L / (rho * rho * a[0] * x * x * x), h = a[1] / (a[0] * x), e = a[2] * x,
                      D = q + rho + 1.0L;
    const long double c = rho * (rho + q + rho + rho * rho + rho * q);
    // (h/D - (rho + 1)/D s)(c s^2) - p(-(q + 1) rho^2 + rho^3 e s)
    const polyl P = polyl::fromAscending({p * (q + 1.0L) * rho * rho, -p * rho * e * rho * rho, c * h / D,
                                          -c * (rho + 1.0L) / D});
    // The dual of the low-pass cubic: R4 is a linear function of R10, and the product R10 R4 R3
    // must equal p. The two lines after the root test must use the same expressions as the cubic.
    s.R[10] = largestRealRoot(P);
    if (s.R[10] <= -1e100L) return Next::Fail;
    s.R[4] = (h - (rho + 1.0L) * s.R[10]) / D;
    s.R[3] = p / (s.R[10] * s.R[4]);
    if (q > 0.0L) s.hasC[8] = true;
  }
  present(s, {10, 4, 3}, {9, 2, 1});
  // The values scaled so that R3 is the resistive constant.
  if (s.R[3] == 0.0L || !std::isfinite(s.R[3])) return Next::Fail;
  // Resistors times t and capacitors divided by t keep every RC product: for R3 = 2 Rc, t = 0.5
  // and the capacitors double. R7 is left out because only its ratio to R6 matters.
  const long double t = Rc / s.R[3];
  for (int i : {4, 10, 3}) s.R[i] *= t;
  for (int i : {1, 2, 9}) s.C[i] /= t;
  if (s.hasC[8]) s.C[8] /= t;
  return Next::Tail;
}

Next highPassFourth(actstage& s, Work& w, long double F) {
  long double* a = w.a;
  long double* b = w.b;
  const long double a4 = a[4];
  const long double W[5] = {F * F * F * F, F * F * F, F * F, F, 1.0L};
  for (int i = 0; i <= 4; ++i) a[i] /= W[i] * a4;
  b[4] /= W[4] * a4;
  a[4] = 1.0L;
  // The coefficients go in from the highest power down, the reverse of the low pass. Replacing s
  // by 1/s turns one shape into the other, so the same search serves both, with resistors and
  // capacitors changing places in the result.
  const long double T[5] = {0.0L, a[3], a[2], a[1], a[0]};
  const possab::SpreadSearchResult r = possab::SpreadSearch(true, b[4], a[4], T);
  if (!r.found) return Next::Fail;
  const possab::SpreadCandidate& v = r.best;
  // Makes R3 equal to Rc. The capacitors are divided by the same u through U, so it cancels in
  // every RC product.
  const long double u = v.y[1] == 0.0L ? w.Rc : w.Rc * v.y[1];
  s.R[3] = u / v.y[1], s.R[4] = u / v.y[2], s.R[10] = u / v.y[3], s.R[19] = u / v.y[4];
  const long double U = F * u;
  if (v.k != 0.0L) s.C[8] = v.k / U, s.hasC[8] = true;
  s.C[1] = v.g[1] / U, s.C[2] = v.g[2] / U, s.C[9] = v.g[3] / U, s.C[18] = v.g[4] / U;
  s.R[6] = w.Rc;
  s.R[7] = -v.d * w.Rc;
  s.hasR[7] = s.hasR[6] = v.d != 0.0L;
  present(s, {19, 10, 4, 3}, {18, 9, 2, 1});
  return Next::Tail;
}

Next highPassSecond(actstage& s, const Work& w) {
  const long double Rc = w.Rc, b2 = w.b[2], a0 = w.a[0], a1 = w.a[1], a2 = w.a[2];
  s.R[3] = Rc;
  s.R[7] = 0.0L;
  if (AbsL(b2 - 1.0L) < 1e-5L) {
    s.C[1] = (1.0L + rho) / (rho * s.R[3] * a1);
    s.C[2] = rho * s.C[1];
    s.R[4] = 1.0L / (a0 * s.R[3] * s.C[1] * s.C[2]);
  } else if (AbsL(b2) - 1.0L < 1e-5L) {
    // r is C8/C1 and the capacitive divider passes 1/(1 + r) = b2/a2: with a2 = 1 and b2 = 0.5, r
    // = 1 and C8 equals C1. The poles are matched with a1 and a0 taken relative to b2.
    const long double r = (a2 - b2) / b2;
    s.C[1] = (rho + r + 1.0L) / (rho * s.R[3] * (a1 / b2));
    s.C[2] = rho * s.C[1];
    s.C[8] = r * s.C[1], s.hasC[8] = true;
    s.R[4] = 1.0L / ((a0 / b2) * s.R[3] * s.C[1] * s.C[2]);
  } else {
    const long double m = b2 - 1.0L;
    s.R[7] = m * s.R[6];
    // A quadratic in C1, highest power first, from the condition on a1 with R4 already eliminated
    // through a0. For positive coefficients and m > 0 it has one positive and one negative root.
    const rootl r = FindRootsScaled(polyl(s.R[3] * m * rho * a0, a1, -(rho + 1.0L) / (s.R[3] * rho)));
    const bool first = r.count >= 1 && r.root[1].im == 0.0L;
    if (first && (r.root[1].re > 0.0L || (r.count == 2 && r.root[2].re > 0.0L))) {
      s.C[1] = r.count == 2 ? MaxLL(r.root[1].re, r.root[2].re) : r.root[1].re;
      s.C[2] = rho * s.C[1];
      s.R[4] = 1.0L / (a0 * s.R[3] * s.C[1] * s.C[2]);
    } else {
      // The counterpart of the low-pass fallback: R3 C2 and R4 C1 are both 1/w, and C1 is set by
      // a1 instead of being tied to C2.
      s.C[2] = 1.0L / (s.R[3] * w.w);
      s.C[1] = 1.0L / ((a1 - (1.0L - s.R[7] / s.R[6]) * w.w) * s.R[3]);
      s.R[4] = 1.0L / (s.C[1] * w.w);
    }
  }
  return Next::Tail;
}

// ---- band pass ----

Next bandPassSecond(actstage& s, const Work& w) {
  const long double Rc = w.Rc, b1 = w.b[1], a0 = w.a[0], a1 = w.a[1];
  s.R[6] = s.R[1] = Rc;
  const long double R1 = s.R[1];
  // With b1 well below a1 a follower is enough: C8 gives b1, R3 gives a1 and R4 gives a0.
  // PositiveSabStage aims at b1 = 0.5 a1 under gain normalisation, which lands here.
  if (b1 < 0.75L * a1) {
    const long double C8 = 1.0L / (b1 * R1);
    // n is the ratio C2/C8, and the first fit is taken, so the smallest ratio wins. t is 1 + Rc/R4
    // and grows as n + 1. Asking for t > 1.05 keeps R4 positive and below 20 Rc.
    for (int n = 1; n <= 10; ++n) {
      const long double R3 = (n + 1.0L) / ((a1 - b1) * n * C8);
      const long double t = a0 * Rc * R3 * n * C8 * C8;
      if (t > 1.05L) {
        s.C[8] = C8, s.R[3] = R3;
        s.R[4] = Rc / (t - 1.0L);
        s.C[2] = n * C8;
        s.R[7] = 0.0L;
        present(s, {3, 4, 7, 1}, {8, 2});
        return Next::After;
      }
    }
  }
  const long double S = std::sqrt(AbsL(8.0L * a0));
  // r is R4/R1, picked so that b1/r + a1 = S, which makes the discriminant of the quadratic for C8
  // exactly 0. The second formula takes the root S with the opposite sign; for positive a1 and b1
  // it is negative and leads to the equal-resistor branch.
  long double r = S - a1 != 0.0L ? b1 / (S - a1) : 0.0L;
  if (!(S - a1 != 0.0L && r > 0.0L)) r = -b1 / (S + a1);
  if (r > 0.0L) {
    s.R[4] = r * R1;
    const rootl roots = FindRootsScaled(
        polyl(2.0L * r * R1 * s.R[4] * a0, -r * (r + 1.0L) * R1 * (b1 / r + a1), (r + 1.0L) * (r + 1.0L)));
    long double C8 = -1.0L;
    for (int i = 1; i <= roots.count; ++i) {
      const complexl& z = roots.root[i];
      // The two roots coincide by the choice of r, so rounding can split them into a complex pair
      // with tiny imaginary parts. An exact test against 0, as in largestPositiveRoot, could lose
      // both.
      if (AbsL(z.im) < 1e-5L * AbsL(z.re) && z.re > 0.0L) C8 = MaxLL(C8, z.re);
    }
    // A gain b1 R1 C8 below 1 would need a negative R7. C8 is raised to 1/(b1 R1) instead, which
    // makes the gain 1, and R3 is taken from a1. C8 = -1, no root, also comes this way; b1 = a1 is
    // kept out because R3 would divide by 0.
    if (b1 * R1 * C8 < 1.0L && b1 != a1) {
      s.C[8] = s.C[2] = 1.0L / (b1 * R1);
      s.R[3] = 2.0L / ((a1 - b1) * s.C[8]);
    } else {
      s.C[8] = s.C[2] = C8;
      s.R[3] = (r + 1.0L) / (r * a0 * R1 * s.C[2] * s.C[8]);
    }
  } else {
    s.R[6] = s.R[4] = s.R[1] = Rc;
    long double C8 = largestPositiveRoot(polyl(2.0L * a0 * R1 * R1, -2.0L * R1 * (a1 + b1), 4.0L), -1.0L);
    if (C8 > 0.0L) {
      s.C[2] = C8;
    } else {
      // The retry with C2 = 0.1 C8, where the factor 1 + C2/C8 falls from 2 to 1.1. Real roots
      // then need (a1 + b1)^2 >= 4.4 a0 instead of 8 a0, so some sections that failed above still
      // get values.
      C8 = largestPositiveRoot(polyl(1.1L * a0 * R1 * R1, -2.0L * R1 * (a1 + b1), 4.0L), -1.0L);
      // Neither quadratic has a positive root: no values realise the section.
      if (!(C8 > 0.0L)) return Next::Fail;
      s.C[2] = 0.1L * C8;
    }
    s.C[8] = C8;
    s.R[3] = 2.0L / (a0 * R1 * s.C[2] * s.C[8]);
  }
  // The required gain is b1 R1 C8, so 1.5 gives R7 = 0.5 R6. The next line turns rounding residue
  // into an exact 0, on which the presence of R6 depends.
  s.R[7] = (b1 * R1 * s.C[8] - 1.0L) * s.R[6];
  if (AbsL(s.R[7]) < 1e-6L * Rc) s.R[7] = 0.0L;
  present(s, {7, 4, 3, 1}, {8, 2});
  s.hasR[6] = s.R[7] != 0.0L;
  return Next::Tail;
}

// ---- notches ----

Next notch(actstage& s, const Work& w, long double Qs) {
  const long double b1 = w.b[1], b2 = w.b[2], a0 = w.a[0], a1 = w.a[1];
  const long double R1 = s.R[1];
  long double g = 0.0L;
  // Gives the quadratic for C8 at R4/R1 = gv, and writes R4 as a side effect. The last call must
  // therefore be the one with the accepted g, or R4 would not belong to the C8 used below.
  auto quadratic = [&](long double gv) {
    s.R[4] = gv * R1;
    const long double c0 = (gv - b2) * (gv + 1.0L) * (gv + 1.0L);
    const long double c1 = -R1 * gv * (gv + 1.0L) * (gv * a1 - b1);
    const long double c2 = 2.0L * gv * gv * R1 * R1 * a0 * (gv - b2);
    return polyl::fromAscending({c0, c1, c2});
  };
  long double C8 = -1e100L;
  if (Qs <= 0.5L) {
    g = b2 * (1.0L + 1.0L / (2.0L * Qs * Qs));
    C8 = largestPositiveRoot(quadratic(g), -1.0L);
    // C8 = -1: no positive root, no capacitor.
    if (!(C8 > 0.0L)) return Next::Fail;
  } else {
    // f is multiplied by 1.01 before its first use, so for Qs >= 1 the first try has f = 1, and
    // for lower Qs 0.505. As f grows, g falls towards b2, and the first g with a positive root is
    // kept.
    long double f = Qs >= 1.0L ? 0.9900990099009901L : 0.5L;
    // f grows by 1 % a try; a section that never gets a positive root stops here.
    int tries = 0;
    do {
      if (++tries > 2000) return Next::Fail;
      f *= 1.01L;
      g = b2 * (1.0L + 1.0L / (f * Qs));
      C8 = largestPositiveRoot(quadratic(g), -1e100L);
    } while (C8 <= 0.0L);
  }
  s.C[8] = s.C[2] = C8;
  s.R[3] = (g + 1.0L) / (g * a0 * R1 * s.C[2] * C8);
  s.R[7] = (b2 / g + 2.0L * b2 * R1 / s.R[3] - b1 * R1 * s.C[2] - 1.0L) * s.R[6];
  present(s, {7, 4, 3, 1}, {8, 2});
  s.hasR[6] = s.R[7] != 0.0L;
  // Both R5 and the scale factor below depend on R7, and the factor divides by it.
  if (s.R[7] == 0.0L) return Next::Fail;
  s.R[5] = s.R[7] / b2;
  // Scales R5, R6 and R7 together so that R7 becomes Rc. Their ratios stay, and R5 ends as Rc/b2:
  // for b2 = 0.5 it is 2 Rc.
  const long double t = w.Rc / s.R[7];
  s.R[7] *= t, s.R[6] *= t, s.R[5] *= t;
  s.hasR[5] = true;
  return Next::Tail;
}

void twinT(actstage& s, const Work& w) {
  const long double Rc = w.Rc, b0 = w.b[0], b2 = w.b[2], a0 = w.a[0], a1 = w.a[1];
  // q is the inverse of the zero frequency, and R13 C1 is made equal to it. For b0 = 4 and b2 = 1,
  // q = 0.5 and the null lies at 2 rad/s. The null needs the balance R10 = R13/2 and C4 = 2 C1, so
  // these must not be changed singly.
  const long double q = std::sqrt(AbsL(b2 / b0));
  const long double u = (a0 * b2 / b0 + 1.0L - a1 * q) / (2.0L * b2);
  const long double v = u / (1.0L - u);
  const long double h = ((v + 1.0L) / b2 - 1.0L) / 2.0L;
  const long double z = ((2.0L * h + 1.0L) * a0 * b2 / b0 - 1.0L) / 2.0L;
  s.R[14] = s.R[13] = Rc * z;
  s.C[9] = s.C[1] = q / s.R[13];
  s.C[4] = 2.0L * s.C[1];
  s.R[10] = s.R[13] / 2.0L;
  s.R[6] = s.R[3] = Rc;
  s.C[8] = h * s.C[1];
  // v is R7/R6 when the amplifier needs gain. A negative v is met by a divider with R2 + R3 = Rc:
  // v = -0.25 gives R3 = 0.75 Rc, R2 = 0.25 Rc and R7 = 0.
  if (v >= 0.0L) {
    s.R[7] = v * Rc;
    s.hasR[6] = true;
    s.R[2] = 0.0L;
  } else {
    s.R[3] = (v + 1.0L) * Rc;
    s.R[2] = Rc - s.R[3];
    s.R[7] = 0.0L;
  }
  present(s, {14, 13, 10, 7, 3, 2}, {9, 8, 4, 1});
}

// ---- the element search on the symbolic network ----

class NetworkSolver final : public possab::AttemptSolver {
 public:
  // Keeps pointers, not copies: the arrays must outlive the solver and must be normalised before
  // setUp reads its targets from them.
  explicit NetworkSolver(const long double* a, const long double* b) : a_(a), b_(b) {}

  // Prepares the equations of one alternative with n unknowns; attempt and matches work on what
  // the last successful call left. It returns false when a set is too long, an expression is not
  // valid or the shape has no target list for n.
  bool setUp(const possab::ShapeTable& shape, int alt, int n) override {
    const possab::Alternative& A = shape.alternatives[alt];
    // A term holds at most seven factors; no table row names more (the tables' test checks).
    if (A.removed.count > iterm::capacity || A.capacitors.count > iterm::capacity) return false;
    iterm removed;
    removed.count = A.removed.count;  // -1: the empty removed set
    for (int i = 1; i <= std::min(A.removed.count, iterm::capacity); ++i)
      removed.factor[i] = static_cast<signed char>(A.removed.e[i - 1]);
    caps_ = iterm{};
    caps_.count = A.capacitors.count;
    for (int i = 1; i <= std::min(A.capacitors.count, iterm::capacity); ++i)
      caps_.factor[i] = static_cast<signed char>(A.capacitors.e[i - 1]);
    BuildSymbolicNetworkA(*N_, *D_, 0, removed, shape.extended);
    const possab::TargetList* list = nullptr;
    for (const possab::TargetList& t : shape.targets)
      if (t.n == n) list = &t;
    if (list == nullptr || !N_->valid || !D_->valid) return false;
    n_ = n;
    for (int i = 0; i < n; ++i) {
      const possab::Target& t = list->t[i];
      // Each equation starts as the whole numerator or denominator and keeps the terms with as
      // many capacitors as the power of s. A denominator target of power 2 keeps the terms with
      // two capacitors and is matched to a[2].
      E_[i + 1] = t.numerator ? *N_ : *D_;
      E_[i + 1].keepTermsOfOrder(caps_, t.power);
      target_[i + 1] = t.numerator ? b_[t.power] : a_[t.power];
    }
    return true;
  }

  void attempt(int, int, const ElementList& U, vectorl x, possab::Best& best) override {
    const int n = n_;
    long double err = 1.0L;
    vectorl xu(n);
    for (int j = 1; j <= n; ++j) xu.v[j] = x.v[U.e[j - 1]];
    // Newton steps on the elements listed in U, the others staying at their start values. err is
    // the sum of the absolute changes. The loop ends when it is negligible, when it reaches 1e30,
    // or after 100 steps.
    for (int steps = 0; AbsL(err) > 1e-18L && AbsL(err) < 1e30L && steps < 100; ++steps) {
      matrixl J(n);
      vectorl F(n);
      for (int i = 1; i <= n; ++i) {
        // the term values once, the value and every partial derivative from them
        const istring& e = E_[i];
        long double sum = 0.0L;
        for (int t = 1; t <= e.count; ++t) sum += (termValue_[t] = e.term[t].evaluate(x));
        F.v[i] = sum - target_[i];
        for (int j = 1; j <= n; ++j) {
          long double d = 0.0L;
          for (int t = 1; t <= e.count; ++t) d += e.term[t].derivative(x, U.e[j - 1], termValue_[t]);
          J.a[i][j] = d;
        }
      }
      const vectorl dx = SolveLinearSystem(J, F);
      xu -= dx;
      bool ok = true;
      for (int j = 1; j <= n; ++j) {
        // Values that rounding left near 0, on either side, become 0 before the sign test, so they
        // do not count as negative. A truly negative value restarts at 1, and err = 1e10 keeps the
        // loop running without offering the step as a result.
        if (AbsL(xu.v[j]) < 1e-16L) xu.v[j] = 0.0L;
        if (xu.v[j] < 0.0L) xu.v[j] = 1.0L, ok = false;
      }
      long double sum = 0.0L;
      for (int j = 1; j <= dx.count; ++j) sum += AbsL(dx.v[j]);
      err = ok ? sum : 1e10L;
      for (int j = 1; j <= n; ++j) x.v[U.e[j - 1]] = xu.v[j];
      // best is shared by the attempts, so only a smaller step sum replaces it. The lower bound
      // rejects a sum of 0, which an empty dx also produces. Element 5 is held to about 50 in
      // normalised value.
      if (err < best.sum && AbsL(err) > 1e-30L && ok && x.v[5] < 50.01L) {
        best.sum = err;
        best.x = x;
      }
    }
  }

  // A small Newton step does not prove that the equations hold, so each is evaluated again: to
  // 1e-9 relative, or absolute for a target of 0. The negated comparison makes a NaN fail.
  bool matches(const vectorl& x) override {
    for (int i = 1; i <= n_; ++i) {
      const long double v = value(E_[i], x), t = target_[i];
      const long double r = t == 0.0L ? AbsL(v) : AbsL(v - t) / AbsL(t);
      if (!(r <= 1e-9L)) return false;
    }
    return true;
  }

  const iterm& capacitors() const { return caps_; }

 private:
  static long double value(const istring& e, const vectorl& x) {
    long double v = 0.0L;
    for (int i = 1; i <= e.count; ++i) v += e.term[i].evaluate(x);
    return v;
  }

  const long double* a_;
  const long double* b_;
  std::unique_ptr<istring> N_ = std::make_unique<istring>(), D_ = std::make_unique<istring>();
  // The equations, targets and term values are used from index 1, like the solver's vectors, so
  // eight slots hold up to seven equations.
  std::unique_ptr<istring[]> E_ = std::make_unique<istring[]>(8);
  long double target_[8] = {};
  long double termValue_[istring::capacity + 1] = {};
  iterm caps_;
  int n_ = 0;
};

// ---- the band-pass search of third- and fourth-order sections ----

#include "active/generated_possab_bandpass.inc"

// One row per pair of degrees dd and nd. Each free list must name dd + 2 unknowns, one for each of
// the dd + 1 denominator coefficients and one for the numerator. A capacitor missing from it, such
// as 11 in the last row, keeps its start value.
struct BandPassCase {
  int dd, nd;
  ElementList capacitors;
  ElementList free[2];        // first and second network variant
  ElementList divided, multiplied;  // the start values rescaled by the run's scale
};

constexpr BandPassCase kBandPassCases[] = {
    {3, 1, {6, 8, 9}, {ElementList{6, 8, 9, 10, 12}, ElementList{6, 8, 9, 10, 13}}, {5}, {}},
    {3, 2, {5, 8, 9}, {ElementList{5, 8, 9, 10, 12}, ElementList{5, 8, 9, 10, 13}}, {}, {}},
    {4, 1, {4, 7, 10, 12}, {ElementList{4, 7, 10, 12, 8, 11}, ElementList{4, 7, 10, 12, 8, 13}}, {3, 9, 5}, {11}},
    {4, 2, {7, 11, 8, 9}, {ElementList{7, 11, 8, 9, 10, 12}, ElementList{7, 11, 8, 9, 10, 13}}, {3}, {4, 12}},
    {4, 3, {3, 7, 8, 9, 11}, {ElementList{3, 7, 8, 9, 10, 12}, ElementList{3, 7, 8, 9, 10, 13}}, {11}, {6}},
};

long double expressionValue(const istring& e, const vectorl& x) {
  long double v = 0.0L;
  for (int i = 1; i <= e.count; ++i) v += e.term[i].evaluate(x);
  return v;
}

long double expressionDerivative(const istring& e, const vectorl& x, int element) {
  long double v = 0.0L;
  for (int i = 1; i <= e.count; ++i) v += e.term[i].derivative(x, element, e.term[i].evaluate(x));
  return v;
}

bool occurs(const istring& e, int element) {
  for (int i = 1; i <= e.count; ++i)
    for (int k = 1; k <= e.term[i].count; ++k)
      if (e.term[i].factor[k] == element) return true;
  return false;
}

// The search on the band-pass network: the section's denominator coefficients and its one
// numerator coefficient matched by Newton iterations from starts of growing scale, the
// first network variant (a follower) before the second (the gain network solved for)
// for a third-order section, the second alone for a fourth-order one.
Next bandPassSearch(actstage& s, Work& w, long double F) {
  const int dd = w.dd, nd = w.nd;
  const BandPassCase* bc = nullptr;
  for (const BandPassCase& c : kBandPassCases)
    if (c.dd == dd && c.nd == nd) bc = &c;
  if (bc == nullptr) return Next::Fail;
  long double* a = w.a;
  long double* b = w.b;
  // Saved before the loop because a[dd] itself is divided down to 1. With F = 1000 and dd = 3,
  // a[1] is divided by 1e6 v, while a[3] is divided by v alone.
  const long double v = a[dd];
  for (int k = 0; k <= dd; ++k) {
    const long double Wk = std::pow(F, static_cast<long double>(dd - k)) * v;
    a[k] /= Wk, b[k] /= Wk;
  }
  const int n = dd + 2;
  long double target[8] = {};
  for (int k = 0; k <= dd; ++k) target[k + 1] = a[k];
  target[n] = b[nd];
  iterm caps;
  caps.count = bc->capacitors.count;
  for (int i = 0; i < caps.count; ++i) caps.factor[i + 1] = static_cast<signed char>(bc->capacitors.e[i]);

  auto N = std::make_unique<istring>();
  auto D = std::make_unique<istring>();
  auto E = std::make_unique<istring[]>(8);
  // The best candidate over all starts and both variants. The huge initial values let the first
  // valid one in and make the final test fail when there was none.
  struct Stored {
    long double error = 1e300L, spread = 1e300L;
    vectorl x;
    int variant = 1;
  } best;
  for (int variant = dd == 3 ? 0 : 1; variant <= 1; ++variant) {
    if (dd == 3) FillFromGeneratedTerms(*N, kBandPass3Numerator), FillFromGeneratedTerms(*D, kBandPass3Denominator);
    else FillFromGeneratedTerms(*N, kBandPass4Numerator), FillFromGeneratedTerms(*D, kBandPass4Denominator);
    if (variant == 0) {
      // The follower: the terms of the lower gain element leave with the division.
      N->divideByElement(14);
      D->divideByElement(14);
    }
    for (int k = 0; k <= dd; ++k) {
      E[k + 1] = *D;
      E[k + 1].keepTermsOfOrder(caps, k);
    }
    // The numerator is matched whole, without selecting a power, and its target is b[nd].
    E[n] = *N;
    const ElementList& U = bc->free[variant];
    // The scale doubles from 1, so the first variant gets 7 starts, up to 64, and the second 13,
    // up to 4096. done ends the starts of the current variant only.
    const long double limit = variant == 0 ? 100.0L : 4400.0L;
    bool done = false;
    for (long double scale = 1.0L; scale < limit && !done; scale *= 2.0L) {
      vectorl x(24);
      for (int e = 1; e <= 14; ++e) x.v[e] = 1.0L;
      // Elements the network does not hold are not in the circuit.
      for (int e = 1; e <= 16; ++e)
        if (!occurs(*N, e) && !occurs(*D, e)) x.v[e] = 0.0L;
      if (variant == 0) x.v[13] = 0.0L;
      for (int i = 0; i < bc->divided.count; ++i) x.v[bc->divided.e[i]] /= scale;
      for (int i = 0; i < bc->multiplied.count; ++i) x.v[bc->multiplied.e[i]] *= scale;
      long double err = 1.0L;
      // A step sum below 1e-30 does not count as convergence, since an empty dx gives 0 as well.
      // The loop then runs on to its limit of 50 without accepting anything.
      for (int count = 0; count < 50 && (AbsL(err) > 1e-18L || AbsL(err) < 1e-30L); ++count) {
        matrixl J(n);
        vectorl r(n);
        for (int i = 1; i <= n; ++i) {
          r.v[i] = expressionValue(E[i], x) - target[i];
          for (int j = 1; j <= n; ++j) J.a[i][j] = expressionDerivative(E[i], x, U.e[j - 1]);
        }
        const vectorl dx = SolveLinearSystem(J, r);
        bool reset = false;
        long double sum = 0.0L;
        for (int j = 1; j <= dx.count && j <= n; ++j) {
          x.v[U.e[j - 1]] -= dx.v[j];
          sum += AbsL(dx.v[j]);
        }
        for (int j = 1; j <= n && j <= 6; ++j)
          if (x.v[U.e[j - 1]] < 0.0L) x.v[U.e[j - 1]] = 1.0L, reset = true;
        err = reset ? 1e10L : sum;
        if (AbsL(err) <= 1e-30L || reset) continue;
        long double spread = 0.0L;
        // Only this case weighs the ratio of the largest to the smallest of its first four
        // unknowns, all capacitors. A smaller ratio then beats a smaller error, provided the error
        // is under 1e-6; elsewhere spread stays 0 and the error decides.
        if (nd == 3 && dd == 4) {
          long double lo = x.v[U.e[0]], hi = lo;
          for (int j = 1; j < 4; ++j) lo = MinLL(lo, x.v[U.e[j]]), hi = MaxLL(hi, x.v[U.e[j]]);
          spread = lo > 0.0L ? hi / lo : 1e300L;
        }
        const bool better = (spread != 0.0L && spread < best.spread && err < 1e-6L) ||
                            (spread == 0.0L && err < best.error);
        if (!better) continue;
        // A step is a solution only where the matched coefficients hold.
        bool holds = true;
        for (int i = 1; i <= n && holds; ++i) {
          const long double got = expressionValue(E[i], x), t = target[i];
          holds = (t == 0.0L ? AbsL(got) : AbsL(got - t) / AbsL(t)) <= 1e-9L;
        }
        if (!holds) continue;
        best.error = err, best.spread = spread, best.x = x, best.variant = variant;
        if (err <= 1e-14L && err >= 1e-30L && spread <= 50.0L) done = true;
      }
    }
  }
  if (!(AbsL(best.error) <= 1e-6L)) return Next::Fail;
  // Gives every resistor slot a value before the solved ones are written. Where element 13 is 0,
  // the R7/R6 ratio below thus has Rc as its R6.
  for (int i = 0; i <= 22; ++i) s.R[i] = w.Rc;
  for (int e = 1; e <= 16; ++e) {
    const int slot = MapElementIndexA(e);
    const long double x = best.x.v[e];
    if (x == 0.0L) continue;
    if (bc->capacitors.has(e)) {
      // Undoes the normalisation: with Rc = 10000, x = 2 is a resistor of 5000 ohms or a capacitor
      // of 2/(10000 F).
      s.C[slot] = x / (w.Rc * F);
      s.hasC[slot] = true;
    } else {
      s.R[slot] = w.Rc / x;
      s.hasR[slot] = true;
    }
  }
  if (s.hasR[6] || (s.hasR[7] && best.x.v[13] != 0.0L)) {
    // R7 has to be rescaled before R6 is overwritten, because only their ratio sets the gain. With
    // Rc = 10k, R7 = 5k and R6 = 20k become 2.5k and 10k.
    s.R[7] = w.Rc * s.R[7] / s.R[6];
    s.R[6] = w.Rc;
    s.hasR[6] = s.hasR[7] = true;
  } else {
    s.hasR[6] = s.hasR[7] = false;
  }
  return Next::Tail;
}

int shapeOf(const actstage& s, const Work& w) {
  const int nd = w.nd, dd = w.dd;
  const long double* b = w.b;
  const long double* a = w.a;
  // The alt3 shapes are tested first, since shapes 3 and 4 would take the same degrees. For second
  // order the gain at s = 0 is weighed against the gain at high frequency: 2 against 1 is shape 5,
  // 1 against 2 shape 6, and equality gives 0.
  if (s.alt3 && dd == 3 && nd == 2) return 1;
  if (s.alt3 && dd == 3 && nd == 3 && b[0] == 0.0L) return 2;
  if (dd == 3 && nd == 2) return 3;
  if (dd == 3 && nd == 3 && b[0] == 0.0L) return 4;
  if (dd == 2 && nd == 2 && b[0] / a[0] > b[2] / a[2]) return 5;
  if (dd == 2 && nd == 2 && b[0] / a[0] < b[2] / a[2]) return 6;
  return 0;
}

Comparison compare(long double p, long double q) {
  // The tolerance is absolute, which suits coefficients already normalised to about 1: 1.00005
  // against 1 is Equal, 1.001 against 1 is Above.
  if (AbsL(p - q) <= 0.0001L) return Comparison::Equal;
  return p > q ? Comparison::Above : Comparison::Below;
}

// Outcome of the search: Tail (values written), Fail, or the stage computed again with the
// other network variant (`retried` holds the result).
Next elementSearch(Actcir& c, polyml& sections, Work& w, StageOutcome& retried, bool& retry) {
  actstage& s = c.stage[w.k];
  const int shape = shapeOf(s, w);
  // A section no shape takes has no values that realise it.
  if (shape == 0) return Next::Fail;
  const possab::ShapeTable& t = possab::PositiveSabShape(shape);
  const long double F = c.freqScale();
  long double* a = w.a;
  long double* b = w.b;
  for (int k = 0; k <= w.dd; ++k) {
    const long double f = std::pow(F, static_cast<long double>(w.dd - k));
    a[k] /= f, b[k] /= f;
  }
  // Taken out first because the loop divides this coefficient too. The scaling changes w.a and w.b
  // in place, so afterwards they no longer hold the section as the caller passed it.
  const long double norm = a[t.normaliserPower];
  for (int k = 0; k <= w.dd; ++k) a[k] /= norm, b[k] /= norm;
  a[t.normaliserPower] = 1.0L;
  Comparison cmp = Comparison::Below;
  switch (shape) {
    case 1: cmp = b[0] >= a[0] ? Comparison::Flag : Comparison::Below; break;
    case 2: cmp = b[3] >= a[3] ? Comparison::Flag : Comparison::Below; break;
    case 3:
    case 5: cmp = compare(b[0], a[0]); break;
    case 4: cmp = compare(b[3], a[3]); break;
    default: cmp = compare(b[2], a[2]); break;
  }
  NetworkSolver solver(a, b);
  const possab::SearchResult r = possab::RunShapeSearch(shape, cmp, solver);
  if (r.end == possab::SearchEnd::Accepted) {
    const possab::ElementList& caps = t.alternatives[r.alternative].capacitors;
    for (int e = 1; e <= 23; ++e) {
      long double x = r.x.v[e];
      // Elements in this range take part in the symbolic network but are not built, so they are
      // treated like absent ones.
      if (e >= t.networkOnlyFrom && e <= t.networkOnlyTo) x = 0.0L;
      if (x == 0.0L) {
        // Both flags are cleared, so an element marked earlier in the stage does not stay beside
        // the solution.
        s.hasR[e] = s.hasC[e] = false;
      } else if (caps.has(e)) {
        s.C[e] = x / (w.Rc * F);
        s.hasC[e] = true, s.hasR[e] = false;
      } else {
        s.R[e] = w.Rc / x;
        s.hasR[e] = true, s.hasC[e] = false;
      }
    }
    if (shape <= 4) c.flipAlt3 = false;
    return Next::Tail;
  }
  if (shape >= 5) return Next::Fail;
  // The flag already being set means that this is the second try. Stopping here is what bounds the
  // recursion through RecomputeStage to one level.
  if (c.flipAlt3) {
    c.flipAlt3 = false;
    return Next::Fail;
  }
  // The flag makes the repeated computation invert alt3 and so reach the other shape. It is
  // cleared again so that later stages are not affected. The caller looks at retry before the
  // returned Fail, so the repeated run's outcome is the one that counts.
  c.flipAlt3 = true;
  retried = RecomputeStage(c, sections, w.k);
  c.flipAlt3 = false;
  retry = true;
  return Next::Fail;
}

}  // namespace

// The degrees choose the path: nd = 0 is a low pass, a single power at nd = dd a high pass, a
// single power between them a band pass. The rest goes to the notch, the twin-T or the element
// search. The closed forms rely on values set here first, such as R6, R1 and C1.
Step PositiveSabStage(Actcir& c, polyml& sections, Work& w) {
  actstage& s = c.stage[w.k];
  const long double F = c.freqScale();
  const long double Qs = sections.poleQ[w.k];
  const bool normalised = !c.noFinalStage && w.k <= c.count;
  long double* b = w.b;
  const long double* a = w.a;
  const int nd = w.nd, dd = w.dd;
  s.R[6] = w.Rc;
  Next next = Next::Tail;
  Step step;
  auto failed = [&]() {
    step.outcome = StageOutcome::Failure(w.k, "positive single-amplifier stage not realised");
    return step;
  };
  if (nd == 0) {
    if (normalised) {
      // Moves the gain out of the stage: b0 is set to a0, so the design sees a gain of 1, while
      // kgain keeps the real value. For b0/a0 = 4, kgain is 4 and R0 is divided by 4.
      s.sgain = 1.0L;
      s.kgain = AbsL(b[0] / a[0]);
      s.R[0] = s.R[0] / s.kgain;
      b[0] = a[0];
    }
    if (dd == 3) next = lowPassThird(s, w, Qs);
    else if (dd == 4) next = lowPassFourth(s, w, F);
    else if (dd == 5) next = Next::Fail;  // no shape takes a fifth-order low pass
    else next = lowPassSecond(s, w);
    if (next == Next::Fail) return failed();
    // R7 is marked even at 0, while R6 counts only when R7 is not 0, since the gain 1 + R7/R6 is
    // then 1 without it.
    present(s, {7, 2, 1}, {4, 3});
    s.hasR[6] = s.R[7] != 0.0L;
  } else if (nd == dd && w.singlePower) {
    const long double x = 1.0L / (w.Rc * w.w);
    s.C[1] = x;
    s.C[2] = rho * x;
    if (dd < 4) s.R[7] = 0.0L;
    if (dd == 3) next = highPassThird(s, w);
    else if (dd == 4) next = highPassFourth(s, w, F);
    else if (dd == 5) next = Next::Fail;
    else next = highPassSecond(s, w);
    if (next == Next::Fail) return failed();
    present(s, {7, 4, 3}, {2, 1});
    s.hasR[6] = s.R[7] != 0.0L;
  } else if (nd > 0 && nd < dd && w.singlePower) {
    if (normalised) {
      // The stage aims at a centre gain of 0.5, low enough for the follower form of
      // bandPassSecond. With b1/a1 = 2, kgain is 2 and R0 is multiplied by 0.25.
      s.sgain = 0.5L;
      s.kgain = AbsL(b[1] / a[1]);
      s.R[0] = (0.5L / s.kgain) * s.R[0];
      b[1] = 0.5L * a[1];
    }
    // Under the gain normalisation only the second-order band pass has values.
    if (dd != 2 && (normalised || (dd != 3 && dd != 4))) return failed();
    next = dd == 2 ? bandPassSecond(s, w) : bandPassSearch(s, w, F);
    if (next == Next::Fail) return failed();
  } else {
    const bool skipNotch = b[1] == 0.0L && s.twinT;
    // The closed form is used where the gains at s = 0 and at high frequency agree within 1 %,
    // that is, where the zeros sit close to the pole frequency. The tests for 0 come first because
    // the ratio divides by these coefficients.
    if (!skipNotch && nd == 2 && dd == 2 && a[2] != 0.0L && b[0] != 0.0L &&
        AbsL(1.0L - AbsL((b[0] / a[0]) / (b[2] / a[2]))) < 0.01L) {
      s.R[6] = s.R[1] = w.Rc;
      next = notch(s, w, Qs);
      if (next == Next::Fail) return failed();
    } else if (nd == 2 && AbsL(b[1] / w.w) < 0.01L && s.twinT) {
      twinT(s, w);
    } else {
      const long double r = AbsL(s.wn / s.wo);
      // The frequency ratio picks the network variant, in opposite senses for nd = 2 and nd = 3.
      // The flip has to follow it, or the repeated computation would choose the same variant
      // again.
      s.alt3 = dd == 3 && (nd == 2 ? r < 0.98L : r > 0.98L);
      if (c.flipAlt3) s.alt3 = !s.alt3;
      StageOutcome retried;
      bool retry = false;
      next = elementSearch(c, sections, w, retried, retry);
      // The repeated computation has already completed the stage, so its outcome is returned at
      // once. Going on would treat the Fail in next as the result.
      if (retry) {
        step.outcome = retried;
        step.finished = true;
        return step;
      }
      if (next == Next::Fail) return failed();
    }
  }
  if (next == Next::Tail) possab::RemoveNegligibleElements(s, w.Rc, w.dd);
  return step;
}

}  // namespace stagework
