// Negative single-amplifier biquad stage values: one inverting op-amp with a
// multiple-feedback network at its inverting input (input branch 1, shunt 2, inner branch
// 3, feedback 4 and 5, the input-to-inverting-input branch 13), the divider R7/R8 from the
// output to the non-inverting input for positive-feedback enhancement, and the RC section
// 9/10 in front for third-order sections. With an ideal op-amp every road gives the stage
// the section's function times -1.
//
// The roads: second- and third-order low and high pass and the second-order band pass in
// closed form (the third-order ones through the coupled design equations, retried over one
// free ratio), the second-order sections with zeros in closed form, the third-order
// sections with zeros by the element search of negsab_search.cpp. A shape this stage cannot
// realise, and every closed form that comes to no usable value (no real root of its
// quadratic, a ratio search that runs out of its range), fails the stage.
#include <cmath>

#include "active/negsab.h"
#include "active/sections.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"

namespace stagework {
namespace {

// The bounds of the free ratios of the third-order roads.
constexpr long double kSmallestRatio = 1e-15L;
constexpr long double kLargestRatio = 1e15L;
// The band pass's doubling of its shunt capacitor gives up after this many doublings.
constexpr int kShuntDoublings = 200;

// The largest real root of c2 x^2 + c1 x + c0; false when it has none.
bool largestRealRoot(long double c2, long double c1, long double c0, long double& x) {
  const rootl r = FindRootsScaled(polyl::fromAscending({c0, c1, c2}));
  bool found = false;
  x = -1e100L;
  for (int i = 1; i <= r.count; ++i)
    if (r.root[i].im == 0.0L && (!found || r.root[i].re > x)) x = r.root[i].re, found = true;
  return found;
}

void present(actstage& s, std::initializer_list<int> resistors, std::initializer_list<int> capacitors) {
  for (int k : resistors) s.hasR[k] = true;
  for (int k : capacitors) s.hasC[k] = true;
}

// The divider of the enhancement: present exactly when it divides (R8 not 0).
void enhancementDivider(actstage& s) { s.hasR[7] = s.hasR[8] = s.R[8] != 0.0L; }

StageOutcome lowPass2(actstage& s, Work& w) {
  const long double Rc = w.Rc, Ke = w.Ke, b0 = w.b[0], a0 = w.a[0], a1 = w.a[1];
  s.R[3] = s.R[4] = Rc;
  if (Ke == 0.0L) {
    s.R[1] = s.R[4] * a0 / AbsL(b0);
    s.C[2] = (1.0L / s.R[1] + 1.0L / s.R[4] + 1.0L / s.R[3]) / a1;
    s.C[5] = 1.0L / (s.C[2] * s.R[4] * s.R[3] * a0);
  } else {
    const long double h = (1.0L / Ke + 1.0L) / (b0 * Rc);
    s.R[1] = (a0 * Rc * h + 1.0L / Ke) * Rc;
    long double x = 0.0L;
    if (!largestRealRoot(-(s.R[1] / (Rc * h * Ke)), -a1, 2.0L / Rc + 1.0L / s.R[1], x))
      return StageOutcome::Failure(w.k, "low pass: no real root for C2");
    s.C[2] = x;
    s.C[5] = h / (s.R[1] * s.C[2]);
  }
  present(s, {1, 3, 4}, {2, 5});
  enhancementDivider(s);
  return {};
}

StageOutcome highPass2(actstage& s, Work& w) {
  const long double Rc = w.Rc, Ke = w.Ke;
  long double& b2 = w.b[2];
  long double& a2 = w.a[2];
  long double& a1 = w.a[1];
  const long double a0 = w.a[0];
  if (Ke == 0.0L) {
    const long double R5 = s.R[5];
    s.C[3] = s.C[4] = (2.0L + b2) / (a1 * R5);
    s.C[1] = b2 * s.C[4];
    s.R[2] = 1.0L / (a0 * R5 * s.C[3] * s.C[4]);
  } else {
    b2 /= a0, a2 /= a0, a1 /= a0;
    const long double alpha = b2 / ((1.0L / Ke + 1.0L) * Rc);
    const long double beta = a2 / Rc + alpha / Ke;
    long double x = 0.0L;
    if (!largestRealRoot(-(Rc / Ke), -a1, 2.0L * beta + alpha, x))
      return StageOutcome::Failure(w.k, "high pass: no real root for C3");
    s.C[3] = s.C[4] = x;
    s.C[1] = alpha * s.C[3] / beta;
    s.R[2] = alpha / (s.C[1] * s.C[3]);
  }
  present(s, {2, 5}, {1, 3, 4});
  enhancementDivider(s);
  return {};
}

StageOutcome lowPass3(const Actcir& c, actstage& s, Work& w) {
  const long double Rc = w.Rc, b0 = w.b[0], a0 = w.a[0], a1 = w.a[1], a2 = w.a[2];
  const long double inv = w.Ke != 0.0L ? 1.0L / w.Ke : 0.0L, k1 = 1.0L + inv;
  const long double F = c.freqScale();
  s.R[3] = s.R[4] = Rc;
  long double rho = a0 / (2.0L * b0);
  bool solved = false;
  long double x = 0.0L, y = 0.0L, z = 0.0L;
  for (;;) {
    s.R[9] = rho * Rc;
    s.R[1] = (a0 * k1 - (rho - inv) * b0) * Rc / AbsL(b0);
    if (AbsL(s.R[1]) < 1e-5L) {
      if (!(AbsL(rho) > kSmallestRatio)) return StageOutcome::Failure(w.k, "third-order low pass: no usable R1");
      rho /= 2.0L;
      continue;
    }
    const long double R1 = s.R[1];
    const long double A = k1 / (rho * b0 * Rc * Rc * R1);
    const long double p1 = (inv / (Rc * R1 * A) + inv / (rho * Rc * Rc * A)) / a1;
    const long double p2 = -((2.0L * rho + 1.0L) / (rho * Rc * R1 * A) + 2.0L / (rho * Rc * Rc * A)) / a1;
    const long double p3 = -(1.0L / (Rc * Rc * A) - inv / (Rc * R1 * A)) / a1;
    const long double q1 = -(2.0L / Rc + 1.0L / R1) / a2;
    const long double q2 = (inv / Rc) / a2;
    const long double q3 = -(1.0L / (rho * Rc) + 1.0L / R1) / a2;
    solved = SolveStageDesignPolynomial(A, p1, p2, p3, q1, q2, q3, x, y, z, true);
    if (solved && z >= 0.01L / (Rc * F)) break;
    if (!(rho > kSmallestRatio)) break;
    rho /= 2.0L;
  }
  if (!solved) return StageOutcome::Failure(w.k, "third-order low pass: the design equations have no solution");
  s.C[2] = x, s.C[5] = y, s.C[10] = z;
  present(s, {9, 1, 3, 4}, {10, 2, 5});
  enhancementDivider(s);
  return {};
}

StageOutcome highPass3(actstage& s, Work& w) {
  const long double Rc = w.Rc;
  const long double inv = w.Ke != 0.0L ? 1.0L / w.Ke : 0.0L, k1 = 1.0L + inv;
  const long double a0 = w.a[0];
  const long double b3 = w.b[3] / a0, a3 = w.a[3] / a0, a2 = w.a[2] / a0, a1 = w.a[1] / a0;
  w.b[3] = b3, w.a[3] = a3, w.a[2] = a2, w.a[1] = a1;
  const long double cc = 1.0L / (w.w * Rc);
  s.C[3] = s.C[4] = cc;
  long double beta = 2.0L * b3 / a3;
  bool solved = false;
  long double x = 0.0L, y = 0.0L, z = 0.0L;
  for (;;) {
    const long double v = a3 * k1 - (1.0L / beta - inv) * b3;
    if (AbsL(v) < 1e-5L * a3) {
      if (!(AbsL(beta) < kLargestRatio)) return StageOutcome::Failure(w.k, "third-order high pass: no usable C1");
      beta *= 2.0L;
      continue;
    }
    s.C[1] = cc * b3 / v;
    s.C[9] = beta * cc;
    const long double C1 = s.C[1];
    const long double A = b3 / (beta * C1 * cc * cc * k1);
    const long double p1 = -(2.0L * cc + C1) / a1;
    const long double p2 = (inv * cc) / a1;
    const long double p3 = -(beta * cc + C1) / a1;
    const long double D = -a2 / A;
    const long double q1 = -(beta * cc + C1) * inv * cc / D;
    const long double q2 = (2.0L * beta * cc + (beta + 2.0L) * C1) * cc / D;
    const long double q3 = (cc - inv * C1) * cc / D;
    solved = SolveStageDesignPolynomial(A, p1, p2, p3, q1, q2, q3, x, y, z, false);
    if (solved && z >= 0.01L * Rc) break;
    if (!(AbsL(beta) < kLargestRatio)) break;
    beta *= 2.0L;
  }
  if (!solved || y == 0.0L) return StageOutcome::Failure(w.k, "third-order high pass: the design equations have no solution");
  s.R[2] = x, s.R[5] = y, s.R[10] = z;
  const long double t = Rc / s.R[5];
  s.R[5] = Rc;
  s.R[2] *= t, s.R[10] *= t;
  for (int k : {1, 3, 4, 9}) s.C[k] /= t;
  present(s, {10, 2, 5}, {9, 1, 3, 4});
  enhancementDivider(s);
  return {};
}

// The second-order band pass: C1 in, C5 back to the inverting input (C2 to ground when the
// plain form has no positive value), or with T Caps the capacitor pair C3, C4 with R1 in
// and R2 to ground.
StageOutcome bandPass(Actcir& c, actstage& s, Work& w) {
  const long double Rc = w.Rc, Ke = w.Ke, k = Ke != 0.0L ? 1.0L / Ke : 0.0L;
  long double& b1 = w.b[1];
  long double& a1 = w.a[1];
  long double& a2 = w.a[2];
  const long double a0 = w.a[0];
  if (!c.tCaps) {
    s.R[3] = Rc;
    s.C[5] = (1.0L + k) / (Rc * b1);
    long double v = (k / (Rc * s.C[5]) + a1 - a0 * Rc * s.C[5]) * Rc;
    if (v > 0.0L) {
      s.C[1] = 1.0L / v;
      s.R[4] = 1.0L / (a0 * s.C[1] * s.C[5] * Rc);
    } else {
      s.hasC[2] = true;
      s.C[5] /= 2.0L;
      v = (a1 - a0 * s.C[5] * Rc + k / (s.C[5] * Rc)) * 2.0L * Rc;
      if (v > 0.0L) {
        s.C[1] = s.C[2] = 1.0L / v;
        s.R[4] = 1.0L / (2.0L * a0 * s.C[1] * s.C[5] * Rc);
      } else {
        b1 /= a0, a1 /= a0, a2 /= a0;
        s.C[2] = 2.0L * std::sqrt(AbsL(a2)) / Rc;
        bool found = false;
        for (int d = 0; d <= kShuntDoublings && !found; ++d) {
          if (d > 0) s.C[2] *= 2.0L;
          if (Ke == 0.0L) {
            if (b1 == s.C[2] * Rc) continue;
            s.C[5] = (a2 / Rc - s.C[2] * a1) / (b1 - s.C[2] * Rc);
            if (s.C[5] <= 0.0L) continue;
            s.R[4] = (a1 - s.C[5] * Rc) / s.C[5];
            s.C[1] = b1 / s.R[4];
          } else {
            const long double u = b1 / (1.0L + k);
            const rootl r = FindRootsScaled(
                polyl::fromAscending({a2 * s.C[2] * k / Rc, s.C[2] * a1 - a2 / Rc, u - s.C[2] * Rc}));
            if (r.count < 1 || r.root[1].im != 0.0L || r.root[1].re < 0.0L) continue;
            s.C[5] = r.root[1].re;
            for (int i = 2; i <= r.count; ++i) s.C[5] = MaxLL(s.C[5], r.root[i].re);
            s.R[4] = (u * k + a1 - s.C[5] * Rc) / (s.C[5] - s.C[2] * k);
            s.C[1] = u / s.R[4];
          }
          found = true;
        }
        if (!found) return StageOutcome::Failure(w.k, "band pass: no positive C5");
      }
    }
    present(s, {3, 4}, {1, 5});
  } else {
    long double h = 2.0L * a0 / (b1 * a1);
    if (Ke != 0.0L) {
      const rootl r = FindRootsScaled(polyl::fromAscending({-2.0L * a0 * (1.0L + Ke), Ke * a1, Ke / (1.0L + Ke)}));
      bool positive = false;
      long double x = 0.0L;
      for (int i = 1; i <= r.count; ++i)
        if (r.root[i].re > 0.0L && (!positive || r.root[i].re < x)) x = r.root[i].re, positive = true;
      if (r.count >= 1 && r.root[1].im == 0.0L && positive) h = x / b1;
    }
    if (!c.noFinalStage && w.k <= c.count) {
      s.kgain = AbsL(b1 / a1);
      s.sgain = AbsL(h) * s.kgain;
      s.R[0] *= AbsL(h);
      b1 = h * b1;
      h = 1.0L;
    }
    s.R[7] = s.R[5] = Rc;
    bool plain = h > 0.99999999L;
    if (plain) {
      if (Ke == 0.0L) {
        s.C[3] = 2.0L / (a1 * Rc);
        s.R[1] = 1.0L / (b1 * s.C[3]);
      } else {
        const long double p = (1.0L / Ke + 1.0L) / b1;
        long double x = 0.0L;
        if (!largestRealRoot(a0 * Rc, b1 * Ke / (Ke + 1.0L) + a1 * Ke - 1.0L / p, -2.0L * Ke / Rc, x))
          return StageOutcome::Failure(w.k, "band pass: no real root for C3");
        s.C[3] = x;
        s.R[1] = p / s.C[3];
      }
      s.C[4] = s.C[3];
      s.hasC[4] = true;
      const long double v = a0 * s.C[3] * s.C[4] * Rc - 1.0L / s.R[1];
      if (v < 0.0L) {
        plain = false;
      } else if (AbsL(v) <= 1e-8L / Rc) {
        s.R[2] = 0.0L;
      } else {
        s.R[2] = 1.0L / v;
        s.hasR[2] = AbsL(s.R[2]) < 1e4L * Rc;
      }
    }
    if (!plain) {
      s.C[3] = b1 / ((1.0L + k) * a0 * Rc);
      long double m = b1 * Rc * s.C[3] * k / (k + 1.0L) + a1 * Rc * s.C[3] - 1.0L;
      if (m != 0.0L) {
        m = 1.0L / m;
        s.R[1] = (1.0L + k) / (b1 * m * s.C[3]);
        s.C[4] = m * s.C[3];
        s.hasC[4] = true;
      } else {
        s.R[1] = s.R[4] = 0.0L;
        s.hasR[4] = true;
      }
      s.R[2] = 0.0L;
      s.hasR[2] = false;
    }
    present(s, {1, 5}, {3});
  }
  if (Ke != 0.0L) s.R[8] = Ke * Rc;
  s.hasR[7] = s.hasR[8] = Ke != 0.0L;
  return {};
}

// The alternate notch feeds the input to the inverting input through element 13 as well as
// through the network at the inner node. That feed adds Y13 (Y1 + Y2 + Y3 + Y4) to the
// numerator, an s term of b2 a1 that no choice of the elements removes: the circuit would
// realise b2 s^2 + b2 a1 s + b0, not the notch. The values are computed (the stage record
// shows them), and the stage is refused rather than handed out as the notch.
StageOutcome alternateNotchRefused(const Work& w) {
  return StageOutcome::Failure(w.k, "alternate notch does not realise a notch");
}

// The second-order sections with zeros: the symmetric notch (equal gains at both ends),
// the low-pass notch (more gain below) and the high-pass notch (more gain above).
StageOutcome symmetricNotch(Actcir& c, actstage& s, Work& w) {
  const long double Rc = w.Rc, Ke = w.Ke;
  s.alt = false;
  const long double q = w.b[2] / w.a[2];
  const long double b2 = w.b[2];
  const long double b1 = w.b[1] / b2, b0 = w.b[0] / b2, a1 = w.a[1] / b2;
  w.b[1] = b1, w.b[0] = b0, w.a[1] = a1;
  s.R[7] = Rc;
  long double g7 = 1.0L, g8 = 0.0L;
  if (q != 0.0L) {
    s.R[6] = (1.0L - q) * Rc / q;
    s.hasR[6] = s.hasR[7] = true;
    g7 = s.R[6] / s.R[7];
  }
  if (Ke != 0.0L) {
    s.R[8] = Ke * Rc;
    s.hasR[8] = true;
    g8 = s.R[6] / s.R[8];
  }
  const long double N = g8 - (1.0L + g7) * (g7 + g8);
  const long double M = ((1.0L + g7) * b1 - a1) * Rc;
  if (c.tCaps) {
    s.R[1] = Rc;
    s.C[4] = N / M;
    s.R[5] = 1.0L / ((b1 - b0 * Rc * s.C[4] + (g7 + g8) / (Rc * s.C[4])) * s.C[4]);
    s.C[3] = 1.0L / (b0 * Rc * s.R[5] * s.C[4]);
    present(s, {1, 5}, {3, 4});
  } else {
    const long double t = 1.0L / (b0 * Rc * Rc);
    s.C[5] = N / M;
    s.C[1] = 1.0L / (b1 * Rc - s.C[5] / t + (g7 + g8) / s.C[5]);
    s.R[3] = Rc;
    s.R[4] = Rc * t / (s.C[1] * s.C[5]);
    present(s, {3, 4}, {1, 5});
  }
  return {};
}

StageOutcome lowPassNotch(actstage& s, Work& w) {
  const long double Rc = w.Rc, Ke = w.Ke;
  if (s.alt) {
    const long double a0 = w.a[0], a1 = w.a[1], b0 = w.b[0], b2 = w.b[2];
    const long double t = 1.0L / (Rc * Rc * a0), u = a0 / b0;
    s.C[5] = a1 * Rc * t / (2.0L + 1.0L / u);
    s.C[13] = b2 * s.C[5];
    s.C[2] = t / s.C[5];
    s.R[1] = u * Rc;
    s.R[3] = s.R[4] = Rc;
    present(s, {1, 3, 4}, {2, 5, 13});
    return alternateNotchRefused(w);
  }
  s.R[7] = s.R[3] = Rc;
  const long double p = 1.0L / w.b[2] - 1.0L;
  const long double k = Ke != 0.0L ? p / Ke : 0.0L;
  s.R[6] = p * Rc;
  s.R[8] = Ke * Rc;
  const long double b2 = w.b[2];
  const long double b1 = w.b[1] / b2, b0 = w.b[0] / b2, a1 = w.a[1] / b2, a0 = w.a[0] / b2;
  w.b[1] = b1, w.b[0] = b0, w.a[1] = a1, w.a[0] = a0;
  const long double e = (1.0L + p + k) / (((1.0L + p) * b0 - a0) * Rc);
  const long double f = (1.0L + p) / (a0 * Rc + k / e);
  s.C[5] = ((p + 1.0L) * (p + k) - k) / ((a1 - (p + 1.0L) * b1) * Rc);
  const long double h1 = e / s.C[5], h2 = f / s.C[5];
  s.C[1] = 1.0L / (((p + k) / (Rc * s.C[5]) + b1 - 1.0L / h1 - 1.0L / h2) * Rc);
  s.R[2] = h1 / s.C[1];
  s.R[4] = s.R[2] * f / e;
  present(s, {2, 3, 4, 6, 7}, {1, 5});
  s.hasR[8] = Ke != 0.0L;
  return {};
}

StageOutcome highPassNotch(actstage& s, Work& w) {
  const long double Rc = w.Rc, Ke = w.Ke;
  if (s.alt) {
    const long double a0 = w.a[0], a1 = w.a[1], b0 = w.b[0], b2 = w.b[2];
    const long double cc = (2.0L + b2) / (Rc * a1);
    s.C[3] = s.C[4] = cc;
    s.C[1] = b2 * cc;
    s.R[2] = 1.0L / (Rc * a0 * cc * cc);
    s.R[13] = Rc * a0 / b0;
    s.R[5] = Rc;
    present(s, {2, 5, 13}, {1, 3, 4});
    return alternateNotchRefused(w);
  }
  s.R[7] = s.R[5] = Rc;
  s.R[8] = Ke * Rc;
  const long double p = w.a[0] / w.b[0] - 1.0L;
  s.R[6] = p * Rc;
  const long double k = Ke != 0.0L ? s.R[6] / s.R[8] : 0.0L;
  const long double b0 = w.b[0];
  const long double b2 = w.b[2] / b0, b1 = w.b[1] / b0, a2 = w.a[2] / b0, a1 = w.a[1] / b0;
  w.b[2] = b2, w.b[1] = b1, w.a[2] = a2, w.a[1] = a1;
  s.C[3] = (a1 - (p + 1.0L) * b1) / (((p + 1.0L) * (p + k) - k) * Rc);
  const long double v = (p + k) * Rc * s.C[3] + b1;
  const long double alpha = b2 / (Rc * v), beta = a2 / (Rc * v);
  const long double wv = (alpha - s.C[3]) / (alpha * s.C[3]);
  const long double gamma = k * s.C[3] + beta;
  const long double l = ((p + 1.0L) * s.C[3] - beta) / gamma;
  const long double m = -beta * s.C[3] / gamma;
  s.C[4] = -(wv * m + 1.0L) / (wv * l + wv);
  s.C[2] = l * s.C[4] + m;
  s.R[1] = v / (s.C[2] + s.C[3] + s.C[4]);
  present(s, {1, 5}, {});
  s.hasR[6] = s.R[6] != 0.0L;
  s.hasC[2] = s.C[2] != 0.0L;
  s.hasC[3] = s.C[3] != 0.0L;
  s.hasC[4] = s.C[4] != 0.0L;
  s.hasR[8] = s.R[8] != 0.0L;
  s.hasR[7] = s.hasR[8] || s.hasR[6];
  return {};
}

StageOutcome sectionWithZeros(Actcir& c, actstage& s, Work& w, int argument) {
  const long double b0s = w.section.numerator.c[0];
  const long double a0 = w.a[0];
  if (w.nd == 2 && w.dd == 2 && AbsL(w.b[0] / a0 - w.b[2] / w.a[2]) < 0.01L) return symmetricNotch(c, s, w);
  if (w.nd == 2 && w.dd == 2 && AbsL(b0s / a0) > 1.0L) return lowPassNotch(s, w);
  if (w.dd == 3 && w.nd == 2) return NegativeSabThirdOrderWithZeros(c, w, argument, false);
  if (w.nd == 2 && w.dd == 2 && AbsL(b0s / a0) < 1.0L) return highPassNotch(s, w);
  if (w.dd == 3 && w.nd == 3 && w.b[0] == 0.0L) return NegativeSabThirdOrderWithZeros(c, w, argument, true);
  return {};
}

}  // namespace

StageOutcome NegativeSabStage(Actcir& c, Work& w, int argument) {
  actstage& s = c.stage[w.k];
  s.levelFactor = 1.0L;
  const long double Rc = w.Rc;
  if (w.dd < 4 && !(w.dd == 3 && !w.singlePower)) {
    s.R[7] = Rc;
    s.R[8] = w.Ke * Rc;
  }
  if (w.nd == 0 && w.b[0] != 0.0L) {
    if (!c.noFinalStage && w.k <= c.count) {
      s.sgain = 1.0L;
      s.kgain = AbsL(w.b[0] / w.a[0]);
      s.R[0] /= s.kgain;
      w.b[0] = w.a[0];
    }
    switch (w.dd) {
      case 2: return lowPass2(s, w);
      case 3: return lowPass3(c, s, w);
      case 4: return StageOutcome::Failure(w.k, "fourth-order low pass");
      default: return {};
    }
  }
  if (w.nd == w.dd && w.singlePower) {
    if (w.dd < 4) s.R[5] = Rc;
    if (w.dd == 4) return StageOutcome::Failure(w.k, "fourth-order high pass");
    if (w.nd == 3) return highPass3(s, w);
    return highPass2(s, w);
  }
  if (w.nd > 0 && w.nd < w.dd && w.singlePower) {
    if (w.dd == 3 || w.dd == 4) return StageOutcome::Failure(w.k, "band pass of third or fourth order");
    return bandPass(c, s, w);
  }
  return sectionWithZeros(c, s, w, argument);
}

}  // namespace stagework
