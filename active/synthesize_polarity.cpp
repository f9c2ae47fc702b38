#include "active/synthesize.h"


#include <cmath>
#include <memory>
#include <span>

#include "active/synthesize_internal.h"
#include "app/filtertype.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"

using activesynthesis::coefficient;
using activesynthesis::lead;
using activesynthesis::referenceFrequency;
using activesynthesis::awkwardFirstOrder;

namespace {

bool isFree(const Actcir& c, int k, const CascadeFlags& flags) {
  const actstage& s = c.stage[k];
  const SectionFlags& f = flags.section[k];
  if (s.type == stageType(ActiveStageType::FirstOrderOppositeZero) ||
      s.type == stageType(ActiveStageType::FirstOrderLast) || s.type == stageType(ActiveStageType::LeapFrog))
    return false;
  if (s.type == stageType(ActiveStageType::PositiveSab) && (s.twinT || f.equalPartsPositive)) return false;
  if (s.type == stageType(ActiveStageType::Gic) && f.gicNotch) return false;
  if (s.type == stageType(ActiveStageType::NegativeSab) &&
      ((f.standardNotch && !(f.equalNotch && !f.notchGainFixed)) || f.equalPartsNegative))
    return false;
  return true;
}

// The cumulative outputs of the free stages made to peak at one level over the band.
// Only the form of the points the circuit needs is made, each entry written once (the axis
// is not cleared first).
void scaleGains(Actcir& c, polyml& L, const CascadeFlags& flags, const ActiveBuildOptions& opt,
                GainScalingWorkspace& sweep) {
  int sections = L.count;
  if (sections >= 1 && L.section[sections].denominator.degree == 0 && L.section[sections].numerator.degree == 0)
    --sections;
  if (sections < 2) return;
  const param& d = c.design;
  const long double W = referenceFrequency(c);
  long double lo = 0.05L * W, hi = 20.0L * W;
  if (d.lowPass) lo = 0.025L * W, hi = 2.0L * W;
  else if (d.bandPass) lo = 0.5L * d.lowerEdge, hi = 2.0L * d.upperEdge;
  constexpr int points = GainScalingWorkspace::points, size = GainScalingWorkspace::size;
  const long double logLo = logl(lo);
  const long double step = (logl(hi) - logLo) / points;
  if (c.switched) {
    const long double T = opt.transformation.samplePeriodSeconds;
    sweep.circle.resize(size);
    sweep.circle[0] = complexl(-1.0L, 0.0L);
    sweep.circle[1] = complexl(1.0L, 0.0L);
    for (int k = 0; k < points; ++k) {
      const long double x = expl(logLo + k * step);
      sweep.circle[k + 2] = complexl(cosl(x * T), sinl(x * T));
    }
  } else {
    if (!sweep.axis) sweep.axis = std::make_unique_for_overwrite<long double[]>(size);
    sweep.axis[0] = 0.0L;
    sweep.axis[1] = 1e20L * W;
    for (int k = 0; k < points; ++k) sweep.axis[k + 2] = expl(logLo + k * step);
  }
  sweep.product.assign(size, complexl(1.0L, 0.0L));
  const std::span<complexl> product(sweep.product);
  // Each section's values multiply into the product exactly as product * valueAt would.
  auto multiply = [&](int j) {
    if (c.switched) L.multiplySectionAt(j, sweep.circle, product);
    else L.multiplySectionOnAxis(j, std::span<const long double>(sweep.axis.get(), size), product);
  };
  // The largest magnitude, taken as MaxLL takes it (a NaN replaces the running largest and
  // gives way to the next point).
  auto peak = [&]() {
    long double m = 0.0L;
    for (const complexl& v : product) {
      const long double a = Abs(v);
      m = m > a ? m : a;
    }
    return m;
  };
  long double nonFree = 1.0L;
  for (int j = 1; j <= c.count; ++j)
    if (!isFree(c, j, flags)) nonFree *= c.stage[j].gain;
  long double F = AbsL(opt.panelGain) / nonFree, G = 1.0L;
  int first = 0;
  // the last stage's peak, where it is free, is that of the whole product
  bool wholePeakKept = false;
  long double wholePeak = 0.0L;
  for (int j = 1; j <= c.count; ++j) {
    multiply(j);
    if (!isFree(c, j, flags)) {
      F *= c.stage[j].gain;
      continue;
    }
    G *= c.stage[j].gain;
    const long double P = peak();
    if (j == c.count) wholePeakKept = true, wholePeak = P;
    const long double M = G * P;
    if (M == 0.0L || !std::isfinite(M)) continue;
    c.stage[j].gain *= F / M;
    G *= F / M;
    if (c.switched) L.section[j].reservedValue = j == 1 ? F / M : 1.0L;
    if (first == 0) first = j;
  }
  if (first == 0) return;
  long double all = 1.0L;
  for (int j = 1; j <= c.count; ++j) all *= c.stage[j].gain;
  const long double M = (wholePeakKept ? wholePeak : peak()) * all;
  if (M != 0.0L && std::isfinite(M)) c.stage[first].gain *= AbsL(opt.panelGain) / M;
}

int numeratorDegree(const polyml& L, int k) { return L.section[k].numerator.degree; }
int denominatorDegree(const polyml& L, int k) { return L.section[k].denominator.degree; }
long double numeratorCoefficient(const polyml& L, int k, int i) { return coefficient(L.section[k].numerator, i); }
long double denominatorCoefficient(const polyml& L, int k, int i) { return coefficient(L.section[k].denominator, i); }

// A stage of constant section appended to the cascade; false when there is no room.
bool appendConstantStage(Actcir& c, polyml& L) {
  if (c.count + 2 >= Actcir::stageSlots || c.count + 1 > polyml::capacity) return false;
  ++c.count;
  L.count = c.count;
  L.section[c.count] = 1.0L;
  return true;
}

// A switched cascade's sign: the stages that invert counted with the sign of ac, and an odd
// count turned by a first-order stage's form, a section's numerator or a final stage.
void fixSwitchedPolarity(Actcir& c, polyml& L, long double ac, const ActiveBuildOptions& opt) {
  for (int k = 1; k <= c.count; ++k) c.stage[k].gain = 1.0L;
  bool odd = ac < 0.0L;
  for (int k = 1; k <= c.count; ++k) {
    const int t = c.stage[k].type;
    const int nd = numeratorDegree(L, k), dd = denominatorDegree(L, k);
    const long double ld = lead(L.section[k].numerator);
    const long double a0 = numeratorCoefficient(L, k, 0), a1 = numeratorCoefficient(L, k, 1);
    if (((t == stageType(ActiveStageType::SwitchedCap) || t == stageType(ActiveStageType::SwitchedCapAlternative)) &&
         nd == dd && ld > 0.0L) ||
        (t == stageType(ActiveStageType::FirstOrderInverting) && nd == 1 && a1 > 0.0L) ||
        (t == stageType(ActiveStageType::FirstOrderNonInverting) && nd == 1 && a1 < 0.0L) ||
        (t == stageType(ActiveStageType::FirstOrderInverting) && nd == 0 && a0 < 0.0L))
      odd = !odd;
  }
  for (int k = 1; k <= c.count; ++k) {
    if (c.stage[k].type == stageType(ActiveStageType::FirstOrderNonInverting) &&
        (numeratorDegree(L, k) == 0 || awkwardFirstOrder(L.section[k]))) {
      c.stage[k].type = 4;
      L.section[k].numerator.negate();
      odd = !odd;
      break;
    }
  }
  for (int k = 1; k <= c.count && odd; ++k) {
    int& t = c.stage[k].type;
    if (t == stageType(ActiveStageType::FirstOrderNonInverting)) {
      t = 4;
      L.section[k].numerator.negate();
      odd = false;
    } else if ((t == stageType(ActiveStageType::SwitchedCap) ||
                t == stageType(ActiveStageType::SwitchedCapAlternative)) &&
               numeratorDegree(L, k) < denominatorDegree(L, k)) {
      L.section[k].numerator.negate();
      odd = false;
    } else if (t == stageType(ActiveStageType::FirstOrderInverting) && numeratorDegree(L, k) == 1 &&
               numeratorCoefficient(L, k, 1) > 0.0L) {
      polys2l negated = L.section[k];
      negated.numerator.negate();
      if (!awkwardFirstOrder(negated)) {
        t = 3;
        L.section[k] = negated;
        odd = false;
      }
    }
  }
  if (odd && opt.finalGainSwitched && appendConstantStage(c, L)) {
    actstage& s = c.stage[c.count];
    s.type = 4;
    s.gain = 1.0L;
    s.comp = 0.0L;
    s.rcon = opt.miniCapValue;
  }
}

// A second-order section over a first-degree numerator a0 + a1 s with a1 < 0 < a0, as a
// first-order all-pass (a - s)/(s + a) taken with a first-order low pass gives.
bool oppositeMiddleTerm(const polyml& L, int k) {
  return denominatorDegree(L, k) > 1 && numeratorDegree(L, k) == 1 && numeratorCoefficient(L, k, 1) < 0.0L &&
         numeratorCoefficient(L, k, 0) > 0.0L;
}

// An active cascade's negative ac turned by the first stage that can turn it, in the order
// the implementations prefer: a first-order stage's form, a constant numerator (switched
// forms), a first-order all-pass stage, a biquad's polarity, an Akerberg low pass's output.
void turnActiveSign(Actcir& c, polyml& L, long double& ac, int code) {
  // A Thomas 2 stage over a first-degree numerator takes a negative s term only at the input
  // of polarity 1 (at polarity 0 the term enters with its magnitude, and the stage's phase is
  // that of a0 + |a1| s: the product then misses by 2). Such a stage takes polarity 1 whatever
  // the cascade's sign, which that turns; it is then no longer one that can turn the sign, and
  // a sign left over goes to the final stage.
  for (int k = 1; k <= c.count; ++k) {
    actstage& s = c.stage[k];
    if (s.type == stageType(ActiveStageType::Thomas2) && s.polarity == 0 && oppositeMiddleTerm(L, k)) {
      s.polarity = 1;
      ac = -ac;
    }
  }
  const bool thomasLike = code == implementationCode(ImplementationCode::Thomas1) ||
                          code == implementationCode(ImplementationCode::Thomas2) ||
                          code == implementationCode(ImplementationCode::AkerbergMossberg) ||
                          code == implementationCode(ImplementationCode::SwitchedCascade);
  if (ac < 0.0L && thomasLike) {
    for (int k = 1; k <= c.count; ++k) {
      int& t = c.stage[k].type;
      if (t == stageType(ActiveStageType::FirstOrderNonInverting)) {
        t = 4;
        ac = -ac;
        break;
      }
      if (t == stageType(ActiveStageType::FirstOrderInverting) && denominatorCoefficient(L, k, 0) != 0.0L &&
          denominatorDegree(L, k) != 0) {
        t = 3;
        ac = -ac;
        break;
      }
    }
  }
  if (ac < 0.0L && code >= implementationCode(ImplementationCode::SwitchedCascade)) {
    for (int k = 1; k <= c.count; ++k)
      if (c.stage[k].type == stageType(ActiveStageType::FirstOrderInverting) && numeratorDegree(L, k) == 0) {
        L.section[k].numerator.c[0] = -L.section[k].numerator.c[0];
        ac = -ac;
        break;
      }
  }
  if (ac < 0.0L) {
    for (int k = 1; k <= c.count; ++k) {
      const long double b0 = denominatorCoefficient(L, k, 0);
      if (c.stage[k].type == stageType(ActiveStageType::FirstOrderOppositeZero) &&
          AbsL(numeratorCoefficient(L, k, 0) + b0) < 1e-5L * AbsL(b0)) {
        c.stage[k].gain = -ac;
        ac = -ac;
        break;
      }
    }
  }
  if (ac < 0.0L) {
    for (int k = 1; k <= c.count; ++k) {
      actstage& s = c.stage[k];
      if (s.type == stageType(ActiveStageType::Thomas2) && oppositeMiddleTerm(L, k)) continue;
      if (s.canInvert) {
        s.polarity = s.polarity == 0 ? 1 : 0;
      } else if (s.type == stageType(ActiveStageType::Thomas2) && s.polarity == 1) {
        s.polarity = 0;
      } else if (s.type == stageType(ActiveStageType::Thomas2) && s.polarity == 0 && denominatorDegree(L, k) > 1 &&
                 numeratorDegree(L, k) == 1) {
        s.polarity = 1;
      } else {
        continue;
      }
      ac = -ac;
      break;
    }
  }
  if (ac < 0.0L) {
    for (int k = 1; k <= c.count; ++k)
      if (c.stage[k].type == stageType(ActiveStageType::AkerbergMossberg) && denominatorDegree(L, k) > 1 &&
          numeratorDegree(L, k) == 0) {
        c.stage[k].polarity = c.stage[k].polarity == 0 ? 2 : 0;
        ac = -ac;
        break;
      }
  }
}

// The gain still to be realised spread over the free stages and the equal negative-SAB
// notches of free gain, leaving ac its sign; returns the number of free stages.
int spreadRemainingGain(Actcir& c, const polyml& L, long double& ac, CascadeFlags& flags) {
  int n = 0;
  for (int k = 1; k <= c.count; ++k) n += isFree(c, k, flags);
  const long double base = powl(AbsL(ac), 1.0L / std::max(1, n));
  if (ac < 0.0L && AbsL(ac + 1.0L) > 1e-15L && n > 0) {
    for (int k = 1; k <= c.count; ++k)
      if (isFree(c, k, flags)) c.stage[k].gain *= base;
    ac = -1.0L;
  }
  if (AbsL(ac - 1.0L) > 1e-4L) {
    for (int k = 1; k <= c.count; ++k) {
      SectionFlags& f = flags.section[k];
      if (f.standardNotch && f.equalNotch && !f.notchGainFixed) {
        actstage& s = c.stage[k];
        s.gain *= base;
        bool found = true;
        const polys2l& sec = L.section[k];
        const bool symmetric = AbsL(coefficient(sec.numerator, 2) / coefficient(sec.denominator, 2) -
                                    coefficient(sec.numerator, 0) / coefficient(sec.denominator, 0)) < 1e-4L;
        const long double g = NegativeSabNotchGain(s.gain, s.comp, sec, f.notchGainFixed, symmetric, found);
        if (found) s.gain = g;
        ac /= base;
      }
    }
  }
  if (AbsL(ac - 1.0L) > 1e-4L && n > 0) {
    const long double r = powl(AbsL(ac), 1.0L / n);
    for (int k = 1; k <= c.count; ++k)
      if (isFree(c, k, flags)) c.stage[k].gain *= r;
    ac = ac < 0.0L ? -1.0L : 1.0L;
  }
  return n;
}

// A Leap Frog ladder whose stages leave its output of the wrong polarity takes an
// inverting stage at its end, where the box asks for a final stage.
void appendLadderInverter(Actcir& c, polyml& L, CascadeFlags& flags, const ActiveBuildOptions& opt,
                          bool finalGainBox) {
  bool parity = false;
  if (c.ladderLowPass) {
    // Every stage inverts: the ladder's own, and each section matched after it, which takes
    // gain 1 there. A first-order all-pass stage among them (the odd raised cosine's) does
    // too: the -1 by which a cascade's turns its section back is not its gain in a ladder.
    parity = c.count % 2 == 1;
  } else {
    const int h = (c.count - c.ladderExtra + 1) / 2;
    parity = h % 2 == 1;
    if (c.ladderExtra % 2 == 1) parity = !parity;
  }
  // A negative gain asks for the other polarity at the output.
  if (opt.panelGain < 0.0L) parity = !parity;
  const bool allowed = c.ladderLowPass ? c.count > 1 : true;
  if (parity && allowed && finalGainBox && appendConstantStage(c, L)) {
    ++c.ladderExtra;
    ++c.ladderAddedStages;
    c.flipAlt3 = true;
    actstage& s = c.stage[c.count];
    const long double previous = c.stage[c.count - 1].rcon;
    s.type = 4;
    s.gain = 1.0L;
    s.comp = 0.0L;
    s.rcon = s.R[1] = s.R[4] = previous;
    s.hasR[1] = s.hasR[4] = true;
    flags.section[c.count] = SectionFlags{};
  }
}

}  // namespace

void FixStagePolarity(Actcir& c, polyml& L, long double& ac, int code, CascadeFlags& flags,
                      const ActiveBuildOptions& opt, GainScalingWorkspace& work) {
  if (c.switched) {
    fixSwitchedPolarity(c, L, ac, opt);
    // The gain scaling evaluates a switched-capacitor cascade on the unit circle.
    scaleGains(c, L, flags, opt, work);
    return;
  }
  turnActiveSign(c, L, ac, code);
  const int n = spreadRemainingGain(c, L, ac, flags);
  const int N = c.design.filterOrder;
  if (c.design.filterType == filterTypeCode(FilterType::Delay) && N > 1 && N % 2 == 1 && ((N - 1) / 2) % 2 == 1 &&
      (code == implementationCode(ImplementationCode::Thomas1) ||
       code == implementationCode(ImplementationCode::Thomas2) ||
       code == implementationCode(ImplementationCode::PositiveSab) ||
       code == implementationCode(ImplementationCode::AkerbergMossberg))) {
    int sn = 0, sd = 0;
    for (int k = 1; k <= c.count; ++k) sn += numeratorDegree(L, k), sd += denominatorDegree(L, k);
    if (sn == sd) ac = -ac;
  }
  c.flipAlt3 = false;
  const bool ladder = c.ladderLowPass || c.ladderBandPass;
  const bool finalGainBox = opt.finalGainFor(code);
  if (ladder) appendLadderInverter(c, L, flags, opt, finalGainBox);
  // With no stage whose gain is free (every stage a notch of fixed gain, say), the gain
  // left over has no other place than a final gain stage, box or not.
  const bool gainHasNoPlace = n == 0 && AbsL(AbsL(ac) - 1.0L) > 1e-4L;
  if (!ladder && AbsL(ac - 1.0L) > 1e-4L && (finalGainBox || gainHasNoPlace) &&
      c.stage[c.count].type != stageType(ActiveStageType::FirstOrderLast) && appendConstantStage(c, L)) {
    actstage& s = c.stage[c.count];
    s.type = ac >= 0.0L ? 3 : 4;
    s.gain = AbsL(ac);
    s.comp = 0.0L;
    s.rcon = code >= implementationCode(ImplementationCode::SwitchedCascade) ? opt.miniCapValue : opt.resistiveConstant;
    s.polarity = 0;
    s.canInvert = false;
    flags.section[c.count] = SectionFlags{};
  }
  if (!ladder) scaleGains(c, L, flags, opt, work);
}

long double NegativeSabNotchGain(long double g, long double c, const polys2l& section, int& fixed, bool symmetric,
                                 bool& found) {
  found = true;
  const long double b2 = coefficient(section.denominator, 2);
  const long double f = coefficient(section.numerator, 1) / b2, q = coefficient(section.numerator, 0) / b2,
                    h = coefficient(section.denominator, 1) / b2;
  if (g >= 0.9L) fixed = 1;
  const long double m = MinLL(0.9L, g);
  if (h == f && !symmetric) return m;
  if (symmetric) {
    const long double o = (1.0L - m) / m, t = o + 1.0L;
    const long double u = (c - t * (o + c)) / (t * (f - h));
    const long double v = o + u * (f - u * q) + c;
    if (v > 0.0L) return m;
  }
  polys2l n = section;
  if (AbsL(coefficient(n.numerator, 0) / coefficient(n.denominator, 0)) < 1.0L) n = n.highPass();
  n.normalize();
  normalize(n.numerator);
  long double w = 1.0L;
  normalizeFrequency(n.denominator, w);
  scaleFrequency(n.numerator, w);
  normalize(n.numerator);
  const long double a0 = coefficient(n.numerator, 0), a1 = coefficient(n.numerator, 1);
  const long double b0 = coefficient(n.denominator, 0), b1 = coefficient(n.denominator, 1);
  if (c == 0.0L) return (b0 + a0) / ((b1 - a1) * b1 + (b0 + a0));
  const long double k = 1.0L / c;
  const polyl P1(1.0L, 1.0L), P2(1.0L + k, 0.0L), P3(k, 0.0L);
  const poly2l R1(P3 - P1 * P2, (a1 - b1) * P1);
  const poly2l R2(b0 * P1 + a0 * P3, (a0 - b0) * P1);
  const poly2l Qf = (1.0L / R2 + 1.0L) / (a0 * R1);
  const poly2l D = (2.0L + 1.0L / R2) / Qf - P2 / R1;
  const polyl F = D.numerator - a1 * D.denominator;
  const rootl roots = FindRootsScaled(F);
  long double r = -1e100L;
  bool any = false;
  for (int i = 1; i <= roots.count; ++i)
    if (roots.root[i].im == 0.0L) r = MaxLL(r, roots.root[i].re), any = true;
  // Requirement: with no real root the stage cannot be realised (no gain near 0 is made up).
  if (!any) {
    found = false;
    return 0.0L;
  }
  return 1.0L / (1.0L + r);
}
