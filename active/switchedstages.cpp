// Switched-capacitor stage values: the biquad (type 12), its alternative form (type 13) and
// the first-order stages (types 3 and 4) of a switched circuit, computed on the section's
// discrete form. The values are capacitance ratios; the frame's common end scales each
// stage to the minimum capacitance and records the sign of every switched capacitor.
#include <cmath>

#include "active/sections.h"
#include "active/stagework.h"
#include "numeric/mathl.h"

namespace stagework {
namespace {

long double coef(const polysl& p, int i) { return i >= 0 && i <= p.degree ? p.c[i] : 0.0L; }

StageOutcome fail(const Work& w, const char* why) { return StageOutcome::Failure(w.k, why); }

// An input element within rounding of the stage's largest input is taken as none. An
// input of a small value is kept: the input that carries a numerator's value at z = 1 is
// 5e-8 of the others for a zero pair within 5e-4 of z = 1 (a step-invariant band pass), and
// taking it as none (below 1e-6, as once) moved the stage's response there by 5e-4, and a
// parallel band stop's term at a pole near z = 1 (an element of 1.4e-7) put its stop band
// 0.29 off its design.
void dropSmallInputs(actstage& s) {
  long double largest = 0.0L;
  for (int i : {1, 2}) largest = std::fmax(largest, std::fmax(AbsL(s.R[i]), AbsL(s.C[i])));
  for (int i : {1, 2}) {
    if (AbsL(s.R[i]) <= 1e-12L * largest) s.hasR[i] = false;
    if (AbsL(s.C[i]) <= 1e-12L * largest) s.hasC[i] = false;
  }
}

// A type 12 or 13 stage of an active circuit: the same loop with continuous values, scaled
// so that C5 becomes Rc.
void continuousInputs(actstage& s, const Work& w) {
  const long double b0 = w.b[0], b1 = w.b[1], b2 = w.b[2];
  if (b0 != 0.0L) s.R[1] = s.wo / b0, s.hasR[1] = true;
  if (b1 > 0.0L) s.C[1] = b1 / s.wo, s.hasC[1] = true;
  if (b1 < 0.0L) s.R[2] = b1, s.hasR[2] = true;
  if (b2 != 0.0L) s.C[2] = b2, s.hasC[2] = true;
  const long double k = w.Rc / s.C[5];
  for (int i = 1; i < actstage::slots; ++i) {
    if (s.hasR[i]) s.R[i] /= k;
    if (s.hasC[i]) s.C[i] *= k;
  }
}

// Steps shared by the two biquads of a switched circuit: unit integrators, the summing
// capacitor of a circuit with a final stage, S raised to second degree with a numerator of
// second degree made non-positive at its top.
void switchedBiquadEntry(Actcir& c, actstage& s, Work& w) {
  s.C[4] = s.C[5] = 1.0L;
  s.R[1] = s.R[2] = s.C[1] = s.C[2] = 0.0L;
  s.hasR[1] = s.hasR[2] = s.hasC[1] = s.hasC[2] = true;
  if (!c.noFinalStage) s.C[0] = 1.0L, s.hasC[0] = true;
  while (w.S.denominator.degree < 2) MultiplySectionByPowerOfS(w.S, 1);
  if (w.S.numerator.degree == 2 && w.S.numerator.c[2] > 0.0L) w.S.numerator *= -1.0L;
}

StageOutcome biquad(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  s.hasR[9] = s.hasR[7] = s.hasC[9] = s.hasC[4] = s.hasC[5] = true;
  s.polarity = 1;
  if (!c.switched) {
    s.R[9] = 1.0L / s.wo;
    s.R[7] = -s.R[9];
    s.C[9] = 1.0L / s.Q;
    continuousInputs(s, w);
    return {};
  }
  switchedBiquadEntry(c, s, w);
  const polysl& d = w.S.denominator;
  const long double sum = coef(d, 0) + coef(d, 1) + 1.0L;
  if (sum < 0.0L) return fail(w, "loop capacitor from a negative sum");
  s.R[9] = std::sqrt(sum);
  s.R[7] = -s.R[9];
  s.C[9] = (1.0L - coef(d, 0)) / s.R[9];
  if (!SplitSectionCoefficients(w.S, c, w.k)) return fail(w, "no split of the numerator");
  dropSmallInputs(s);
  return {};
}

StageOutcome alternativeBiquad(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  s.hasR[9] = s.hasR[7] = s.hasR[5] = s.hasC[4] = s.hasC[5] = true;
  s.polarity = 1;
  if (!c.switched) {
    s.R[5] = s.Q * s.R[5];
    s.R[7] = -s.R[9];
    continuousInputs(s, w);
    return {};
  }
  switchedBiquadEntry(c, s, w);
  const long double c0 = coef(w.S.denominator, 0);
  const long double by = c0 != 0.0L ? c0 : 1.0L;
  w.S.numerator *= 1.0L / by;
  w.S.denominator *= 1.0L / by;
  const polysl& d = w.S.denominator;
  s.R[5] = coef(d, 2) - 1.0L;
  if (s.R[5] < 0.0L) return fail(w, "negative damping capacitor");
  const long double g = coef(d, 1) + s.R[5] + 2.0L;
  if (g < 0.0L) return fail(w, "loop capacitor from a negative sum");
  s.R[9] = std::sqrt(AbsL(g));
  s.R[7] = -s.R[9];
  if (!SplitSectionCoefficients(w.S, c, w.k)) return fail(w, "no split of the numerator");
  dropSmallInputs(s);
  return {};
}

// The stage computed again on its own as another type; the caller carries on after it.
Step recomputeAs(Actcir& c, polyml& sections, int k, ActiveStageType type) {
  c.stage[k].type = stageType(type);
  Step step;
  step.outcome = RecomputeStage(c, sections, k);
  step.finished = true;
  return step;
}

Step firstOrderNonInverting(Actcir& c, polyml& sections, Work& w) {
  actstage& s = c.stage[w.k];
  const bool finalStage = w.k > c.count && !c.noFinalStage;
  for (int i = 1; i <= 5; ++i) {
    s.R[i] = s.C[i] = 0.0L;
    s.hasR[i] = s.hasC[i] = false;
  }
  if (!finalStage) {
    if (!c.noFinalStage) s.C[0] = 1.0L, s.hasC[0] = true;
    polysl& n = w.S.numerator;
    const long double top = n.c[n.degree];
    if ((n.degree != 1 && top > 0.0L) || (n.degree == 1 && top < 0.0L)) n *= -1.0L;
    for (int i = 1; i <= 5; ++i) {
      s.R[i] = s.C[i] = 0.0L;
      s.hasR[i] = s.hasC[i] = false;
    }
    if (coef(w.S.denominator, 0) > 0.0L || coef(n, 0) > 0.0L || (n.degree == 1 && n.c[1] < 0.0L))
      return {fail(w, "first-order switched section of the wrong signs"), false};
    // No node of this stage is held at ground by its amplifier: a negative switched
    // capacitor, which charges from its first node in one phase and gives the charge to
    // its second in the other, shares charge with the node it leaves and is no admittance
    // there. A split that needs one is taken as none.
    const bool split = SplitSectionCoefficients(w.S, c, w.k);
    bool negativeSwitched = false;
    for (int i = 1; i <= 4; ++i) negativeSwitched |= s.R[i] < -1e-6L;
    if (!split || negativeSwitched) {
      // The inverting form, and then the biquad, take the section the split refused.
      Step step = recomputeAs(c, sections, w.k, ActiveStageType::FirstOrderInverting);
      if (!step.outcome.built()) step = recomputeAs(c, sections, w.k, ActiveStageType::SwitchedCap);
      return step;
    }
  }
  for (int i = 1; i <= 5; ++i) {
    s.hasC[i] = AbsL(s.C[i]) > 1e-6L;
    s.hasR[i] = AbsL(s.R[i]) > 1e-6L;
  }
  if (finalStage) s.hasR[1] = true;
  // The stage is two dividers: 1 over 2 at the non-inverting input, 4 over 3 in the
  // feedback. Each is normalised as a whole, on C2, else (with no C2) on C4: a divider
  // scaled in part would change its ratio, and with it the stage's gain.
  if (s.hasC[2]) {
    const long double by = s.C[2];
    for (int i = 1; i <= 2; ++i) s.C[i] /= by, s.R[i] /= by;
  } else if (s.hasC[4] && s.C[4] != 0.0L) {
    const long double by = s.C[4];
    for (int i = 1; i <= 4; ++i) s.C[i] /= by, s.R[i] /= by;
  }
  if (!s.hasC[4] && s.R[4] == 0.0L) s.hasR[4] = true;
  if (!s.hasC[1] && s.R[1] == 0.0L) s.hasR[1] = true;
  return {};
}

StageOutcome firstOrderInverting(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  if (w.k > c.count && !c.noFinalStage) {
    s.C[2] = 1.0L, s.hasC[2] = true;
    return {};
  }
  if (!c.noFinalStage) s.C[0] = 1.0L, s.hasC[0] = true;
  polysl& n = w.S.numerator;
  if (n.c[n.degree] > 0.0L) n *= -1.0L;
  const polysl& d = w.S.denominator;
  const long double u0 = coef(n, 0), u1 = coef(n, 1), w0 = coef(d, 0);
  s.R[1] = s.R[2] = s.C[1] = s.C[2] = 0.0L;
  if (n.degree > 0 || d.degree > 0) {
    if (n.degree == 1) {
      if (u0 != 0.0L) {
        s.C[1] = AbsL(u1) <= AbsL(u0) ? -u1 : u0;
        s.R[1] = -u1 - u0;
      } else {
        s.R[1] = -u1;
      }
    } else {
      s.R[1] = u0;
    }
    if (d.degree == 1) {
      if (w0 != 0.0L) {
        s.C[2] = AbsL(w0) >= 1.0L ? 1.0L : -w0;
        s.R[2] = 1.0L + w0;
      } else {
        s.R[2] = 1.0L;
      }
    } else {
      s.R[2] = w0;
    }
    // Computing the stage again would give the same negative capacitor for ever.
    if (s.C[1] < 0.0L || s.C[2] < 0.0L) return fail(w, "negative capacitor in a first-order switched stage");
  } else {
    s.C[2] = 1.0L;
    s.C[1] = -u0 / w0;
    s.R[1] = s.R[2] = 0.0L;
  }
  s.hasC[1] = AbsL(s.C[1]) > 1e-6L;
  s.hasC[2] = AbsL(s.C[2]) > 1e-6L;
  s.hasR[1] = AbsL(s.R[1]) > 1e-6L;
  s.hasR[2] = AbsL(s.R[2]) > 1e-6L;
  if (s.hasC[2]) {
    const long double by = s.C[2];
    for (int i = 1; i <= 3; ++i) s.C[i] /= by, s.R[i] /= by;
  }
  return {};
}

}  // namespace

Step SwitchedCapacitorStage(Actcir& c, polyml& sections, Work& w) {
  switch (c.stage[w.k].type) {
    case stageType(ActiveStageType::SwitchedCap): return {biquad(c, w), false};
    case stageType(ActiveStageType::SwitchedCapAlternative): return {alternativeBiquad(c, w), false};
    case stageType(ActiveStageType::FirstOrderNonInverting): return firstOrderNonInverting(c, sections, w);
    case stageType(ActiveStageType::FirstOrderInverting): return {firstOrderInverting(c, w), false};
    default: return {StageOutcome::Failure(w.k, "not a switched-capacitor stage"), false};
  }
}

}  // namespace stagework
