#include "active/stagevalues.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "active/responseat.h"
#include "active/sections.h"
#include "active/negsab.h"
#include "active/stagework.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"

using stagework::Work;
using stagework::ladderPrototype;

namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

long double coefficient(const polysl& p, int i) { return i >= 0 && i <= p.degree ? p.c[i] : 0.0L; }

int finalEnd(const Actcir& c) { return c.count + (!c.noFinalStage && c.finalGain ? 1 : 0); }

long double referenceFrequency(const Actcir& c) {
  return c.design.referenceFrequency > 0.0 ? static_cast<long double>(c.design.referenceFrequency) : 1.0L;
}

// A constant section b/1 over a constant section: a small middle term of a second-degree
// numerator is taken as none (the rounding a notch's zeros keep off the axis). A middle term
// that is small against the root of the constant but not against the poles' own damping is
// the zeros' damping, and is kept: the all-pass sections of the raised cosine's equaliser,
// of Q above 100, became notches without it.
void dropSmallMiddleTerm(Work& w) {
  if (w.b[0] == 0.0L || w.nd != 2 || !(0.01L * std::sqrt(AbsL(w.b[0])) > AbsL(w.b[1]))) return;
  const long double zeroDamping = w.b[2] != 0.0L ? AbsL(w.b[1] / w.b[2]) : 0.0L;
  const long double poleDamping = w.a[2] != 0.0L ? AbsL(w.a[1] / w.a[2]) : 0.0L;
  if (zeroDamping > 1e-9L * poleDamping) return;
  w.b[1] = 0.0L;
}

// ---- first-order stages ----

// 1/R0 summed over stage 0 (when its R0 is present) and stages 1..count, and how many.
void branchSum(const Actcir& c, long double& X, int& n, bool nonZeroOnly) {
  X = 0.0L;
  n = c.count;
  if (c.stage[0].hasR[0] && (!nonZeroOnly || c.stage[0].R[0] != 0.0L)) {
    X += 1.0L / c.stage[0].R[0];
    ++n;
  }
  for (int i = 1; i <= c.count; ++i)
    if (!nonZeroOnly || c.stage[i].R[0] != 0.0L) X += 1.0L / c.stage[i].R[0];
}

void capacitorScaling(Actcir& c, Work& w, std::initializer_list<int> order) {
  actstage& s = c.stage[w.k];
  long double k = 1.0L;
  for (int i : order)
    if (s.hasC[i]) {
      k = w.Rc / s.C[i];
      break;
    }
  for (int i = 1; i < actstage::slots; ++i) {
    if (s.hasR[i]) s.R[i] /= k;
    if (s.hasC[i]) s.C[i] *= k;
  }
}

// The gain of a stage of a circuit with a final stage moves to its summing resistor R0.
void moveGainOut(Actcir& c, Work& w, bool magnitude) {
  actstage& s = c.stage[w.k];
  if (w.k > c.count || c.noFinalStage) return;
  s.sgain = 1.0L;
  s.kgain = magnitude ? AbsL(w.b[0] / w.a[0]) : w.b[0] / w.a[0];
  s.R[0] = s.R[0] / s.kgain;
  w.b[0] = w.a[0];
}

// A zero-pole stage K (s + z) / (s + p) with K near 1 and DC gain D > 0: the amplifier of
// A = 2 max(1, D) behind the divider (G1 + s C1) / (G1 + G2 + s (C1 + C2)), whose conductance
// ratio D / A (at most 1/2, so R1 >= R2 = Rc) sets the DC gain, capacitance ratio K / A the
// high-frequency gain and the two sums the pole p.
void zeroPoleNearUnity(actstage& s, long double K, long double D, long double p, long double Rc) {
  const long double A = 2.0L * MaxLL(1.0L, D);
  const long double r = D / A;
  s.R[4] = (A - 1.0L) * Rc;
  s.R[2] = Rc;
  s.R[1] = (1.0L - r) * Rc / r;
  const long double total = 1.0L / ((1.0L - r) * Rc * p);
  s.C[1] = K / A * total;
  s.C[2] = total - s.C[1];
  s.hasR[1] = s.hasR[2] = s.hasR[3] = s.hasC[1] = s.hasC[2] = true;
}

// The gain stage's divider in front of its amplifier: a series arm R1 in a cascade; in the
// summer, R2 below the branches' summing resistors in parallel (their conductance, returned).
long double divideGainBy(const Actcir& c, const Work& w, actstage& s, long double Rc, long double ratio) {
  if (w.k <= c.count) {
    s.R[1] = (1.0L - ratio) * Rc / ratio;
    return 0.0L;
  }
  long double X = 0.0L;
  int n = 0;
  branchSum(c, X, n, true);
  s.R[2] = ratio / ((1.0L - ratio) * X);
  s.R[1] = 0.0L;
  return X;
}

// The non-inverting stage of constant gain g; in the summer, below 1, Rc becomes the
// branches' conductance.
void nonInvertingGain(const Actcir& c, const Work& w, actstage& s, long double g, bool nearUnity, long double& Rc) {
  if (nearUnity) {
    s.R[4] = Rc;
    divideGainBy(c, w, s, Rc, g / 2.0L);
    s.hasR[1] = s.hasR[2] = true;
  } else if (g >= 1.0L) {
    s.R[4] = (g - 1.0L) * Rc;
    s.R[1] = 0.0L;
  } else {
    const long double X = divideGainBy(c, w, s, Rc, w.k <= c.count ? w.b[0] : g);
    if (w.k > c.count) Rc = X;
    s.R[4] = 0.0L;
  }
  s.hasR[1] = true;
  if (g < 1.0L) s.hasR[2] = true;
}

// The non-inverting low pass K a0 / (s + a0) for a numerator b0 = K a0.
void nonInvertingLowPass(actstage& s, long double K, bool nearUnity, long double a0, long double b0, long double Rc) {
  if (K >= 1.0L && !nearUnity) {
    s.C[2] = 1.0L / (Rc * a0);
    s.R[4] = (K - 1.0L) * Rc;
    s.R[1] = Rc;
  } else if (K > 0.75L) {
    s.R[2] = s.R[4] = Rc;
    const long double cc = b0 / (2.0L * a0);
    s.R[1] = MaxDL(1e-10, (1.0L - cc) * Rc / cc);
    s.C[2] = 2.0L / (s.R[1] * b0);
    s.hasR[2] = s.hasR[3] = true;
  } else {
    s.R[2] = Rc;
    s.R[4] = 0.0L;
    const long double cc = b0 / a0;
    s.R[1] = MaxDL(1e-10, (1.0L - cc) * Rc / cc);
    s.C[2] = 1.0L / (s.R[1] * b0);
    s.hasR[2] = true;
  }
  s.hasC[2] = s.hasR[1] = true;
}

// The non-inverting high pass K s / (s + a0), b1 = K.
void nonInvertingHighPass(actstage& s, long double K, bool nearUnity, long double a0, long double b1, long double Rc) {
  const long double t = 1.0L / (Rc * a0);
  if (!nearUnity && (K <= 0.75L || K >= 1.0L)) {
    s.C[1] = MinLL(b1, 1.0L) * t;
    s.C[2] = t - s.C[1];
    s.R[4] = MaxLL(0.0L, (b1 - 1.0L) * Rc);
    s.hasR[2] = s.hasC[1] = true;
    if (b1 < 0.999999L) s.hasC[2] = true;
  } else {
    s.R[4] = Rc;
    s.C[1] = MinLL(K / 2.0L, 1.0L) * t;
    s.C[2] = t - s.C[1];
    s.hasC[1] = s.hasC[2] = s.hasR[2] = s.hasR[3] = true;
  }
}

// The non-inverting zero-pole stage (b1 s + b0) / (a1 s + a0) of high-frequency gain K.
StageOutcome nonInvertingZeroPole(actstage& s, int k, long double K, bool nearUnity, const Work& w, long double Rc) {
  const long double b0 = w.b[0], b1 = w.b[1], a0 = w.a[0], a1 = w.a[1];
  // The divider's zero -G1 / C1 lies left of the origin with every part positive: a DC
  // gain at or below 0 (a zero at or right of the origin) took a negative R1, or halved
  // the coefficients until the pass bound gave up.
  if (!(b0 / a0 > 0.0L)) return StageOutcome::Failure(k, "zero-pole DC gain not positive");
  if (nearUnity) {
    zeroPoleNearUnity(s, K, b0 / a0, a0 / a1, Rc);
    return {};
  }
  long double nb1 = b1, nb0 = b0;
  s.R[2] = Rc;
  s.R[4] = MaxLL(0.0L, (K - 1.0L) * Rc);
  bool first = true;
  // Each pass halves the coefficients or doubles K; a bound keeps a section that never
  // settles from looping for ever.
  for (int pass = 0; pass < 4000; ++pass) {
    if (nb1 / a1 >= 1.0L) {
      const long double d = nb0 / K;
      if (d < 0.9L * a0) {
        s.C[1] = 1.0L / ((a0 - d) * Rc);
        s.R[1] = 1.0L / (s.C[1] * d);
        break;
      }
      nb1 /= 2.0L * K, nb0 /= 2.0L * K;
      K *= 2.0L;
      s.R[4] = (K - 1.0L) * Rc;
    } else {
      if (first) s.R[4] = 0.0L;
      const long double d = nb0 / a0;
      s.R[1] = (1.0L - d) * Rc / d;
      if (s.R[1] > 0.1L * Rc) {
        const long double f = 1.0L / (nb0 * s.R[1]);
        s.C[1] = f * nb1;
        s.C[2] = f - s.C[1];
        s.hasC[2] = true;
        break;
      }
      nb1 /= 2.0L, nb0 /= 2.0L;
      K *= 2.0L;
      s.R[4] = 2.0L * (s.R[4] + Rc) - Rc;
    }
    first = false;
    if (pass == 3999) return StageOutcome::Failure(k, "no zero-pole split");
  }
  s.hasR[1] = s.hasR[2] = s.hasC[1] = true;
  return {};
}

StageOutcome firstOrderNonInverting(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  moveGainOut(c, w, false);
  if (w.k == c.count + 1) {
    long double X = 0.0L;
    int n = 0;
    branchSum(c, X, n, false);
    w.b[0] = w.Rc * X / n * w.b[0];
  }
  long double Rc = w.Rc;
  s.R[2] = s.R[3] = Rc;
  const long double b0 = w.b[0], b1 = w.b[1], a0 = w.a[0], a1 = w.a[1];
  long double K = 0.0L;
  enum { GainShape, LowPass, HighPass, ZeroPole } shape;
  if (w.dd == 0) {
    K = b0 / a0, shape = GainShape;
  } else if (w.nd == 0) {
    if (a0 == 0.0L) {
      morvane::ShowNotice("Error!", "Use Positive or Negative SAB's", "To Implement Integration");
      return StageOutcome::Failure(w.k, "integrator", true);
    }
    K = b0 / a0, shape = LowPass;
  } else if (w.nd == 1 && b0 == 0.0L) {
    K = b1 / a1, shape = HighPass;
  } else {
    K = b1 / a1, shape = ZeroPole;
  }
  // The gain shape's branch follows the gain itself, not K rounded to 1 (a gain just below 1
  // would get a negative feedback resistor); within 1e-15 of 1, the rounding of the gain
  // scaling's products, it is a follower, not a part of 1e-15 Rc.
  const long double g = AbsL(K - 1.0L) <= 1e-15L ? 1.0L : K;
  K = g;
  // A gain within a thousandth of 1 (not a follower) would need a feedback resistor or an
  // input divider's series arm below a thousandth of Rc, which the negligible-element rule
  // below drops (the stage became a follower, up to 1e-3 off) or which no one would build:
  // every shape is then the amplifier of 2 (R4 = R3 = Rc) behind a divider of K / 2, every
  // part near Rc.
  const bool nearUnity = g != 1.0L && AbsL(g - 1.0L) < 1e-3L;
  switch (shape) {
    case GainShape: nonInvertingGain(c, w, s, g, nearUnity, Rc); break;
    case LowPass: nonInvertingLowPass(s, K, nearUnity, a0, b0, Rc); break;
    case HighPass: nonInvertingHighPass(s, K, nearUnity, a0, b1, Rc); break;
    case ZeroPole: {
      const StageOutcome o = nonInvertingZeroPole(s, w.k, K, nearUnity, w, Rc);
      if (!o.built()) return o;
      break;
    }
  }
  s.hasR[4] = true;
  if (s.R[4] > 1e-4L * Rc) s.hasR[3] = true;
  if (s.hasR[3] && AbsL(s.R[4]) < 0.001L * AbsL(s.R[3])) {
    s.hasR[3] = false;
    s.R[4] = 0.0L;
  }
  w.Rc = Rc;
  if (c.topology == implementationCode(ImplementationCode::SwitchedCascade)) capacitorScaling(c, w, {4, 3, 2, 1});
  return {};
}

StageOutcome firstOrderInverting(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  const bool negative = w.b[0] < 0.0L;
  w.b[0] = AbsL(w.b[0]);
  const long double Rc = w.Rc;
  const polysl& num = w.section.numerator;
  const polysl& den = w.section.denominator;
  if (coefficient(den, 0) != 0.0L) s.hasR[2] = true;
  moveGainOut(c, w, true);
  const long double a0 = w.a[0], a1 = w.a[1];
  if (w.k == c.count + 1) {
    long double X = 0.0L;
    int n = 0;
    branchSum(c, X, n, false);
    w.b[0] = Rc * X / n * w.b[0];
    s.R[2] = w.b[0] / (X * a0);
    s.R[1] = 0.0L;
    s.hasR[1] = s.hasR[2] = true;
    if (negative) s.R[1] = -s.R[1];
    return {};
  }
  const long double b0 = w.b[0], b1 = w.b[1];
  s.R[2] = s.R[7] = Rc;
  s.R[8] = Rc * s.comp;
  const int snd = num.degree, sdd = den.degree;
  if (snd == 0 && sdd == 1 && coefficient(den, 0) == 0.0L) {
    s.R[1] = Rc;
    s.C[2] = a1 / (Rc * b0);
    s.hasR[1] = s.hasC[2] = true;
  } else if (snd == 1 && sdd == 0 && coefficient(num, 0) == 0.0L) {
    s.R[2] = Rc;
    s.C[1] = b1 / (Rc * a0);
    s.hasC[1] = s.hasR[2] = true;
  } else if (w.nd != 0) {
    if (w.nd != 1 || b0 != 0.0L) {
      s.R[1] = Rc * a0 / b0;
      s.C[1] = b1 / (s.R[1] * b0);
      s.C[2] = 1.0L / (s.R[1] * b0);
      s.hasR[1] = true;
    } else {
      s.C[1] = (b1 / a0) / Rc;
      s.C[2] = (a1 / a0) / Rc;
    }
    s.hasC[1] = s.hasC[2] = true;
  } else if (w.dd != 0 || c.topology < implementationCode(ImplementationCode::SwitchedCascade)) {
    s.C[2] = 1.0L / (a0 * Rc);
    s.R[1] = a0 * Rc / b0;
    s.hasR[1] = s.hasR[2] = true;
    if (w.dd == 1) s.hasC[2] = true;
  } else {
    s.C[2] = 1.0L / Rc;
    s.C[1] = s.C[2] * b0 / a0;
    s.hasC[1] = s.hasC[2] = true;
    s.hasR[1] = s.hasR[2] = false;
  }
  if (c.ladderLowPass && w.k <= c.count - c.ladderExtra) {
    s.C[2] = 1.0L / Rc;
    const int e = c.ladderElements;
    const long double v = e >= 0 && e < Actcir::ladderValueCount ? c.ladderValues[e] : 0.0L;
    s.R[2] = v / s.C[2];
    s.R[1] = w.k > 1 ? c.stage[w.k - 1].R[2] : s.R[1];
    s.C[2] = s.C[2] / c.freqScale();
    s.hasR[1] = s.hasR[2] = s.hasC[2] = true;
  }
  if (negative) s.R[1] = -s.R[1];
  if (c.topology == implementationCode(ImplementationCode::SwitchedCascade))
    capacitorScaling(c, w, s.hasC[2] ? std::initializer_list<int>{2} : std::initializer_list<int>{1});
  return {};
}

// `keepSign`: the stage realises its section times a0 / b0 rather than its negative (the
// stage of gain 1 the absorbing leaves last); the resistive input then goes to the
// non-inverting side and the capacitor to ground.
StageOutcome firstOrderOppositeZero(Actcir& c, Work& w, bool keepSign = false) {
  actstage& s = c.stage[w.k];
  const long double Rc = w.Rc, b0 = w.b[0], b1 = w.b[1], a0 = w.a[0];
  if (c.topology >= implementationCode(ImplementationCode::SwitchedCascade)) {
    s.R[1] = Rc;
    s.C[2] = 1.0L / (Rc * a0);
    s.C[4] = 1.0L / Rc;
    s.C[3] = -b1 * a0 / (b0 * Rc);
    s.hasR[1] = s.hasC[2] = s.hasC[3] = s.hasC[4] = true;
  } else {
    s.R[4] = Rc;
    if (b0 > 0.0L && !keepSign) {
      s.R[2] = Rc;
      s.C[1] = 1.0L / (Rc * a0);
      s.R[3] = 1.0L / (s.C[1] * b0);
      s.hasR[2] = s.hasC[1] = true;
    } else {
      const long double b1p = a0 * b1 / b0;
      s.R[1] = Rc;
      s.R[3] = -Rc / b1p;
      s.C[2] = 1.0L / (Rc * a0);
      s.hasR[1] = s.hasC[2] = true;
    }
    s.hasR[3] = s.hasR[4] = true;
  }
  s.sgain = 1.0L;
  if (c.topology == implementationCode(ImplementationCode::SwitchedCascade) && !c.switched)
    capacitorScaling(c, w, {4, 3, 2, 1});
  return {};
}

StageOutcome firstOrderLast(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  const long double Rc = w.Rc;
  if (w.section.numerator.degree != 0) {
    s.R[2] = Rc;
    s.C[1] = 1.0L / (Rc * w.w);
    s.hasR[2] = s.hasC[1] = true;
  } else {
    s.R[1] = Rc;
    s.C[2] = 1.0L / (Rc * w.w);
    s.hasR[1] = s.hasC[2] = true;
  }
  s.wo = w.w;
  s.sgain = 1.0L;
  return {};
}

// ---- the frame ----

// Stage k made ready for its type: the working values and the entry state of its elements.
StageOutcome prepare(Actcir& c, polyml& sections, int k, Work& w) {
  actstage& s = c.stage[k];
  w = Work{};
  w.k = k;
  w.section = sections.section[k];
  const polys2l& sec = w.section;
  w.nd = sec.numerator.degree;
  w.dd = sec.denominator.degree;
  if (sec.numerator.c[w.nd] == 0.0L || sec.denominator.c[w.dd] == 0.0L)
    return StageOutcome::Failure(k, "leading coefficient 0");
  const long double W = referenceFrequency(c);
  w.Rc = s.rcon;
  for (int& m : s.swR) m = 0;
  w.G = k <= c.count && !c.noFinalStage ? 1.0L : s.gain;
  w.singlePower = true;
  for (int i = 0; i < w.nd; ++i)
    if (sec.numerator.c[i] != 0.0L) w.singlePower = false;
  if (k <= c.count) {
    if (sections.poleFrequency[k] == 0.0L || w.dd == 0) sections.poleFrequency[k] = W;
  } else {
    sections.poleFrequency[k] = W;
  }
  w.w = sections.poleFrequency[k];
  for (int i = 0; i <= 5; ++i) {
    w.b[i] = w.G * coefficient(sec.numerator, i);
    w.a[i] = coefficient(sec.denominator, i);
  }
  if (c.switched) {
    s.unstable = AbsL(w.a[0] / w.a[w.dd]) > 1.0L;
  } else {
    s.unstable = false;
    if (w.dd >= 1) {
      const rootl r(sec.denominator);
      for (int i = 1; i <= r.count; ++i)
        if (r.root[i].re > 0.0L) s.unstable = true;
    }
  }
  dropSmallMiddleTerm(w);
  // The gain magnitude, from the section's own coefficients.
  const long double n0 = coefficient(sec.numerator, 0), d0 = coefficient(sec.denominator, 0);
  long double g = 0.0L;
  if (c.switched) {
    g = sec.reservedValue;  // the section's gain constant
  } else if (w.nd == w.dd) {
    g = MaxLL(sec.numerator.c[w.nd] / sec.denominator.c[w.dd], d0 != 0.0L ? n0 / d0 : 0.0L);
  } else if (w.nd == 0 || n0 != 0.0L) {
    g = n0 / (d0 != 0.0L ? d0 : sec.denominator.c[w.dd]);
  } else if (w.nd == 1 && w.dd == 2 && coefficient(sec.denominator, 1) != 0.0L) {
    g = coefficient(sec.numerator, 1) / coefficient(sec.denominator, 1);
  } else if (w.dd > 0) {
    g = Abs(sec.valueAt(complexl(0.0L, SignedPowLL(d0, 1.0L / w.dd))));
  }
  s.sgain = AbsL(w.G * g);
  if (!c.switched) {
    s.wo = w.dd < 1 ? W : sections.poleFrequency[k];
    const long double n1 = coefficient(sec.numerator, 1), n2 = coefficient(sec.numerator, 2),
                      n3 = coefficient(sec.numerator, 3);
    if (w.nd == 3 && n1 != 0.0L) s.wn = std::sqrt(AbsL(n1 / n3));
    else if (w.nd == 2 && n0 != 0.0L) s.wn = std::sqrt(AbsL(n0 / n2));
    else s.wn = -1.0L;
    s.Q = w.dd < 2 ? 0.5L : sections.poleQ[k];
    s.wsec = w.dd < 1 ? W : sections.secondPoleFrequency[k];
    s.qsec = w.dd < 2 ? 0.5L : sections.secondPoleQ[k];
  }
  if (s.gbw == 0.0L) s.gbw = s.wo * 1e10L / kTwoPi;
  if (s.bw == 0.0L) s.bw = 1.0L;
  w.Ke = s.comp;
  for (int i = 0; i < actstage::slots; ++i) {
    s.R[i] = w.Rc;
    s.C[i] = 1.0L;
    s.hasR[i] = s.hasC[i] = s.hiR[i] = s.hiC[i] = s.leftOutR[i] = s.leftOutC[i] = false;
    s.swR[i] = 0;
  }
  s.R[0] = w.Rc;
  s.levelFactor = 1.0L;
  const int t = s.type;
  if (w.dd == 3 && (t == stageType(ActiveStageType::Thomas1) || t == stageType(ActiveStageType::Thomas2) ||
                    t == stageType(ActiveStageType::AkerbergMossberg) || t == stageType(ActiveStageType::SwitchedCap) ||
                    t == stageType(ActiveStageType::SwitchedCapAlternative))) {
    auto set = std::make_unique<polyml>(sec);
    if (set->count == 3) {
      set->section[1] *= set->section[3];
      set->count = 2;
      const polysl& cd = set->section[1].denominator;
      if (cd.degree == 2) {
        s.wo = std::sqrt(AbsL(cd.c[0]));
        s.Q = cd.c[1] != 0.0L ? s.wo / cd.c[1] : 0.0L;
      }
    }
    const int second = set->section[1].denominator.degree == 1 ? 2 : 1;
    const polys2l& quad = set->section[second];
    const polys2l& first = set->section[3 - second];
    if (set->count == 2 && quad.denominator.degree == 2 && first.denominator.degree == 1) {
      w.thirdOrder = true;
      if (!(t == stageType(ActiveStageType::Thomas1) && w.nd == 3)) w.G *= 2.0L;
      for (int i = 0; i <= 5; ++i) {
        w.b[i] = i <= 2 ? w.G * set->overallConstant * coefficient(quad.numerator, i) : 0.0L;
        w.a[i] = i <= 2 ? coefficient(quad.denominator, i) : 0.0L;
      }
      w.nd = quad.numerator.degree;
      w.p1 = first.numerator.degree >= 1 ? first.numerator.c[1] : 0.0L;
      w.p0 = first.numerator.c[0];
      w.q1 = first.denominator.c[1];
      w.q0 = first.denominator.c[0];
      w.np = first.numerator.degree;
      dropSmallMiddleTerm(w);
      if (w.np == 0) {
        const long double H = w.p0 / w.q0;
        for (int i = 0; i <= 2; ++i) w.b[i] *= H;
        w.p0 = w.q0;
      }
    }
  }
  if (s.type == stageType(ActiveStageType::LeapFrog)) s.type = stageType(ActiveStageType::AkerbergMossberg);
  if (c.switched) {
    w.S = sec;
    w.S.numerator *= w.G;
  }
  return {};
}

// The end of every stage: the scaling of a switched-capacitor stage, the summing element
// of an active one; a value that is not a number fails the stage.
StageOutcome commonEnd(Actcir& c, const polyml& sections, Work& w) {
  actstage& s = c.stage[w.k];
  if (c.switched && w.k <= c.count) {
    s.hasC[0] = !c.noFinalStage;
    long double m = 1e300L;
    for (int i = 1; i < actstage::slots; ++i) {
      if (s.hasR[i] && s.R[i] != 0.0L) {
        s.swR[i] = s.R[i] > 0.0L ? 1 : -1;
        s.R[i] = AbsL(s.R[i]);
        m = MinLL(m, s.R[i]);
      }
      if (s.hasC[i] && s.C[i] != 0.0L) m = MinLL(m, s.C[i]);
    }
    m = w.Rc / m;
    // Slot 0 is left out: C0 is the stage's weight in the parallel form's sum, the same for
    // every stage, and the end of the run scales all the weights together. Scaled with the
    // stage's own elements it would weigh each section by its stage's spread instead.
    for (int i = 1; i < actstage::slots; ++i) {
      if (s.hasR[i] && s.R[i] != 0.0L) s.R[i] *= m;
      if (s.hasC[i] && s.C[i] != 0.0L) s.C[i] *= m;
    }
    if (s.type == stageType(ActiveStageType::FirstOrderNonInverting) && s.hasC[3]) {
      const long double r = s.C[3] / s.C[4];
      if (r < 1.0L) s.C[3] = w.Rc, s.C[4] = w.Rc / r;
      else s.C[4] = w.Rc, s.C[3] = w.Rc * r;
    }
  }
  if (!c.switched && w.k <= c.count) s.hasR[0] = sections.parallel != 0;
  for (int i = 0; i < actstage::slots; ++i)
    if ((s.hasR[i] && !std::isfinite(s.R[i])) || (s.hasC[i] && !std::isfinite(s.C[i])))
      return StageOutcome::Failure(w.k, "value not finite");
  return {};
}

// A first-order section whose zero is real, away from the origin and in the right half plane.
bool hasOppositeZero(const polys2l& section) {
  const long double n0 = coefficient(section.numerator, 0), n1 = coefficient(section.numerator, 1);
  return section.numerator.degree == 1 && section.denominator.degree == 1 && n0 != 0.0L &&
         coefficient(section.denominator, 0) != 0.0L && n1 * n0 < 0.0L;
}

// `argument` is the stage argument of the computation: -1 for a whole run, the stage
// number when the stage is computed again on its own.
StageOutcome computeStage(Actcir& c, polyml& sections, int k, int argument) {
  Work w;
  StageOutcome o = prepare(c, sections, k, w);
  if (!o.built()) return o;
  // A first-order section left over from the absorbing goes last as a divider, which makes
  // a zero at the origin or none; a zero in the right half plane (the raised cosine's
  // all-pass factor) it cannot make, so that section takes the stage of the opposite zero.
  const bool oppositeZeroLast = c.stage[k].type == stageType(ActiveStageType::FirstOrderLast) && !c.switched &&
                                c.topology < implementationCode(ImplementationCode::SwitchedCascade) &&
                                hasOppositeZero(w.section);
  if (oppositeZeroLast) c.stage[k].type = stageType(ActiveStageType::FirstOrderOppositeZero);
  const int t = c.stage[k].type;
  switch (t) {
    case stageType(ActiveStageType::Thomas1): stagework::Thomas1Stage(c, w); break;
    case stageType(ActiveStageType::Thomas2): stagework::Thomas2Stage(c, sections, w); break;
    case stageType(ActiveStageType::FirstOrderNonInverting):
    case stageType(ActiveStageType::FirstOrderInverting):
    case stageType(ActiveStageType::SwitchedCap):
    case stageType(ActiveStageType::SwitchedCapAlternative):
      if (c.switched || t >= stageType(ActiveStageType::SwitchedCap)) {
        const stagework::Step step = stagework::SwitchedCapacitorStage(c, sections, w);
        if (step.finished || !step.outcome.built()) return step.outcome;
        break;
      }
      o = t == stageType(ActiveStageType::FirstOrderNonInverting) ? firstOrderNonInverting(c, w)
                                                                  : firstOrderInverting(c, w);
      break;
    case stageType(ActiveStageType::Gic): o = stagework::GicStage(c, w); break;
    case stageType(ActiveStageType::PositiveSab): {
      const stagework::Step step = stagework::PositiveSabStage(c, sections, w);
      if (step.finished || !step.outcome.built()) return step.outcome;
      break;
    }
    case stageType(ActiveStageType::AkerbergMossberg): o = stagework::AkerbergMossbergStage(c, w); break;
    case stageType(ActiveStageType::NegativeSab): o = stagework::NegativeSabStage(c, w, argument); break;
    case stageType(ActiveStageType::FirstOrderOppositeZero): o = firstOrderOppositeZero(c, w, oppositeZeroLast); break;
    case stageType(ActiveStageType::FirstOrderLast): o = firstOrderLast(c, w); break;
    case stageType(ActiveStageType::Unset): break;
    default:
      if (t > stageType(ActiveStageType::SwitchedCapAlternative)) break;
      // The stage types whose values come later all fail here, with the build's box.
      return StageOutcome::Failure(k, "stage type not realised");
  }
  if (!o.built()) return o;
  return commonEnd(c, sections, w);
}

StageOutcome endOfRun(Actcir& c) {
  if (c.switched && !c.noFinalStage) {
    long double m = 1e300L, T = 0.0L;
    for (int i = 0; i <= c.count; ++i)
      if (c.stage[i].hasC[0] && c.stage[i].C[0] != 0.0L) m = MinLL(m, c.stage[i].C[0]), T += c.stage[i].C[0];
    actstage& f = c.stage[c.count + 1];
    if (f.hasC[2]) m = MinLL(m, f.C[2]);
    m = c.stage[0].rcon / m;
    for (int i = 0; i < Actcir::stageSlots; ++i)
      if (c.stage[i].hasC[0] && c.stage[i].C[0] != 0.0L) c.stage[i].C[0] *= m;
    if (f.hasC[2] && f.C[2] != 0.0L) f.C[2] *= m;
    if (f.type == stageType(ActiveStageType::FirstOrderNonInverting) && c.finalGain && T > 1.0L) {
      f.C[3] = T - 1.0L, f.C[4] = 1.0L;
      f.hasC[3] = f.hasC[4] = true;
      f.hasR[3] = f.hasR[4] = false;
      const long double r = f.C[3] / f.C[4];
      if (r < 1.0L) f.C[3] = f.rcon, f.C[4] = f.rcon / r;
      else f.C[4] = f.rcon, f.C[3] = f.rcon * r;
    }
  }
  // A Leap Frog ladder's gain is set by its first input resistor, corrected from the whole
  // circuit's ideal response in the pass band: near zero for a low pass, at the centre for
  // a band pass. A response that cannot be formed fails the ladder rather than leave it
  // with a gain nobody asked for.
  auto correctLadderGain = [&c](long double factor) {
    c.outputStage = c.count;
    c.valid = true;
    const bool realOpAmps = c.realOpAmps;
    c.realOpAmps = false;
    const long double r = Abs(ActiveResponseAt(c, c.freqScale() * factor, false));
    c.realOpAmps = realOpAmps;
    actstage& first = c.stage[1];
    if (!std::isfinite(r) || r == 0.0L || first.gain == 0.0L) return false;
    first.R[1] *= r / first.gain;
    return std::isfinite(first.R[1]);
  };
  if (c.ladderLowPass && !correctLadderGain(1e-6L)) return StageOutcome::Failure(1, "ladder gain not corrected");
  if (c.ladderBandPass && !correctLadderGain(1.000001L)) return StageOutcome::Failure(1, "ladder gain not corrected");
  if (c.topology == implementationCode(ImplementationCode::SwitchedCascade) && !c.switched)
    for (int k = 1; k <= c.count; ++k)
      if (c.stage[k].type != stageType(ActiveStageType::SwitchedCap))
        for (int i = 0; i < actstage::slots; ++i)
          if (c.stage[k].hasR[i]) c.stage[k].swR[i] = 0;
  return {};
}

}  // namespace

StageOutcome RecomputeStage(Actcir& circuit, polyml& sections, int k) { return computeStage(circuit, sections, k, k); }

StageOutcome ComputeStageComponents(Actcir& c, polyml& sections, int only) {
  if (!c.switched && !c.ladderLowPass && !c.ladderBandPass && CheckImplementable(sections, c.topology))
    return StageOutcome::Failure(1, "not implementable", true);
  const long double K = sections.overallConstant;
  const bool P = sections.parallel != 0;
  actstage& s0 = c.stage[0];
  if (c.switched) {
    s0.C[0] = K;
    s0.hasC[0] = K != 0.0L && P;
    s0.hasR[0] = false;
  } else {
    s0.R[0] = (K != 0.0L ? 1.0L / AbsL(K) : 0.0L) * s0.rcon;
    s0.hasR[0] = K != 0.0L && P;
    s0.hasC[0] = false;
  }
  s0.hiR[0] = s0.hiC[0] = false;
  // The simulated ladder's stages hold integrators and their couplings only: they realise
  // an all-pole ladder, and a design with transmission zeros would come out without them.
  if ((c.ladderLowPass || c.ladderBandPass) && protoZeros.count > 0) {
    morvane::ShowNotice("Error", "A Leap Frog Ladder Has No Transmission Zeros", "Choose Another Active Implementation");
    return StageOutcome::Failure(1, "ladder design with transmission zeros", true);
  }
  // A band pass whose ladder ran as a high pass takes its class back here, as a passive
  // build's does right after its ladder: what follows sees the design's own class.
  if ((c.ladderLowPass || c.ladderBandPass) && c.ladderPending && ladderPrototype(c)) highPassClass = 0;
  c.ladderPending = false;
  for (int k = only >= 0 ? only : 1; k <= (only >= 0 ? only : finalEnd(c)); ++k) {
    if (k >= Actcir::stageSlots || k > polyml::capacity) return StageOutcome::Failure(k, "too many stages");
    StageOutcome o = computeStage(c, sections, k, only);
    if (!o.built()) return o;
  }
  return endOfRun(c);
}
