#include "active/synthesize.h"


#include <cmath>
#include <memory>
#include <vector>

#include "active/build.h"
#include "active/gainbook.h"
#include "active/synthesize_internal.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "os/host.h"
#include "poly/rootl.h"
#include "synthesis/discrete.h"
#include "synthesis/pairing.h"
#include "synthesis/recompute.h"

using activesynthesis::coefficient;
using activesynthesis::lead;
using activesynthesis::referenceFrequency;
using activesynthesis::stampDate;
using activesynthesis::copySectionValues;
using activesynthesis::removeSection;
using activesynthesis::absorbSections;
using activesynthesis::zeroAtTestPoint;
using activesynthesis::zeroResponse;
using activesynthesis::switchedAlternatives;
using activesynthesis::makeSwitchedSignWhole;
using activesynthesis::parallelActive;
using activesynthesis::parallelSwitched;

namespace activesynthesis {

void stampDate(Actcir& c) { c.date = morvane::os::dateStampWithSecondsNow().substr(0, Actcir::dateLength); }

// Copies the per-section values of section `from` of one set into section `to` of another.
void copySectionValues(polyml& to, int t, const polyml& from, int f) {
  to.section[t] = from.section[f];
  to.poleQ[t] = from.poleQ[f];
  to.poleFrequency[t] = from.poleFrequency[f];
  to.zeroFrequency[t] = from.zeroFrequency[f];
  to.secondPoleQ[t] = from.secondPoleQ[f];
  to.secondPoleFrequency[t] = from.secondPoleFrequency[f];
}

// The test point of a low-pass or band-pass switched-capacitor design.
bool zeroAtTestPoint(const Actcir& c, const polyml& set, const DiscreteTransformation& transformation) {
  if (!c.design.lowPass && !c.design.bandPass) return false;
  complexl z(1.0L, 0.0L);
  if (c.design.bandPass) {
    const long double T = transformation.samplePeriodSeconds;
    long double w = referenceFrequency(c);
    if (transformation.code == 0 && !transformation.prewarp) w = (2.0L / T) * atanl(w * T / 2.0L);
    z = complexl(cosl(w * T), sinl(w * T));
  }
  return Abs(set.valueAt(z)) == 0.0L;
}

StageOutcome zeroResponse() {
  StageOutcome o = StageOutcome::Failure(0, "zero response");
  o.zeroResponse = true;
  return o;
}

// Section k (with its stage and flags) removed; later ones move down.
void removeSection(polyml& L, Actcir& c, CascadeFlags& flags, int k) {
  for (int i = k; i < L.count; ++i) {
    copySectionValues(L, i, L, i + 1);
    c.stage[i] = c.stage[i + 1];
    flags.section[i] = flags.section[i + 1];
  }
  --L.count;
}

}  // namespace activesynthesis

namespace {

// Room made at k + 1 (with its stage and flags) by moving later ones up.
bool insertSectionAfter(polyml& L, Actcir& c, CascadeFlags& flags, int k) {
  if (L.count + 1 > polyml::capacity || L.count + 2 >= Actcir::stageSlots) return false;
  for (int i = L.count; i > k; --i) {
    copySectionValues(L, i + 1, L, i);
    c.stage[i + 1] = c.stage[i];
    flags.section[i + 1] = flags.section[i];
  }
  ++L.count;
  return true;
}

// Band-pass sections with real poles split into two first-order sections.
StageOutcome splitRealPoleBandPassSections(polyml& L, Actcir& c, CascadeFlags& flags) {
  for (int k = 1; k <= L.count; ++k) {
    polys2l& s = L.section[k];
    if (!(L.poleQ[k] <= 0.5L && s.numerator.degree == 1 && s.numerator.c[0] == 0.0L && s.denominator.degree == 2))
      continue;
    const long double a1 = s.numerator.c[1] / s.denominator.c[2];
    const long double b1 = s.denominator.c[1] / s.denominator.c[2], b0 = s.denominator.c[0] / s.denominator.c[2];
    const long double r = std::sqrt(b1 * b1 - 4.0L * b0);
    const long double e = (r - b1) / 2.0L, u = (-r - b1) / 2.0L;
    if (!insertSectionAfter(L, c, flags, k)) return StageOutcome::Failure(k, "too many stages");
    const long double root = std::sqrt(AbsL(a1));
    L.section[k].numerator = polysl(a1 < 0.0L ? -root : root, 0.0L);
    L.section[k].denominator = polysl(1.0L, -e);
    L.section[k + 1].numerator = polysl();
    L.section[k + 1].numerator.c[0] = root;
    L.section[k + 1].denominator = polysl(1.0L, -u);
    L.poleQ[k] = L.poleQ[k + 1] = -1.0L;
    L.poleFrequency[k] = AbsL(e);
    L.poleFrequency[k + 1] = AbsL(u);
    ++k;
  }
  return {};
}

// Switched-capacitor scaling, on a copy of the discrete cascade: the gain spread over the
// sections, leaving `gain` its sign alone. The sections as scaled, with that sign, are
// what the circuit is held to at the end (`wanted`).
StageOutcome scaleSwitchedSections(Actcir& c, const polyml& discrete, polyml& L, long double& gain,
                                   std::unique_ptr<polyml>& wanted, const DiscreteTransformation& transformation) {
  auto D = std::make_unique<polyml>(discrete);
  if (zeroAtTestPoint(c, *D, transformation) && gain != 0.0L) {
    c.valid = false;
    return zeroResponse();
  }
  const int N = std::max(1, D->count);
  const bool negative = D->overallConstant * gain < 0.0L;
  const long double m = powl(AbsL(D->overallConstant * gain), 1.0L / N), t = powl(AbsL(gain), 1.0L / N);
  gain = negative ? -1.0L : 1.0L;
  D->overallConstant = 1.0L;
  D->section[0] = 1.0L;
  for (int k = 1; k <= D->count; ++k) {
    D->section[k].numerator *= m;
    D->section[k].reservedValue *= t;
    c.stage[k].gain = 1.0L;
    c.stage[k].wo = D->poleFrequency[k];
    c.stage[k].wn = D->zeroFrequency[k];
    c.stage[k].Q = D->poleQ[k];
  }
  L = *D;
  wanted = std::make_unique<polyml>(*D);
  return {};
}

// Placeholder sections for the simulated ladder, then the all-pass sections of the
// design, each numerator matched with the denominator it mirrors.
StageOutcome placeLadderSections(Actcir& c, const polyml& design, polyml& L, int order, long double W) {
  c.ladderExtra = 0;
  const int sections = c.ladderLowPass ? (order + 1) / 2 : order;
  if (sections + design.count + 2 >= Actcir::stageSlots) return StageOutcome::Failure(1, "too many stages");
  // The analysis holds 24 ladder coefficients.
  if (sections > 23) return StageOutcome::Failure(24, "ladder too long");
  auto all = std::make_unique<polyml>(design);
  L.count = sections;
  for (int k = 1; k <= sections; ++k) {
    const bool firstOrder = k == sections && order % 2 == 1;
    L.section[k] = 1.0L;
    L.section[k].denominator = firstOrder ? polysl(1.0L, 1.0L) : polysl(1.0L, 1.0L, 1.0L);
    L.poleQ[k] = 1.0L;
    L.poleFrequency[k] = W;
  }
  std::vector<bool> used(static_cast<size_t>(all->count) + 1, false);
  for (int k = 1; k <= all->count; ++k) {
    for (int i = 1; i <= all->count && !used[static_cast<size_t>(k)]; ++i) {
      const polysl& nk = all->section[k].numerator;
      const polysl& di = all->section[i].denominator;
      if (nk.degree != di.degree || used[static_cast<size_t>(i)]) continue;
      // Requirement: k's numerator constant is matched with i's denominator constant, and
      // k's s coefficient with the negative of i's, as in an all-pass section.
      const long double a0 = coefficient(nk, 0), d0 = coefficient(di, 0);
      if (!(AbsL(a0 - d0) < 1e-5L * AbsL(a0 + d0))) continue;
      const long double a1 = coefficient(nk, 1), d1 = coefficient(di, 1);
      if (nk.degree != 1 && !(AbsL(a1 + d1) < 1e-5L * AbsL(a1 - d1))) continue;
      used[static_cast<size_t>(k)] = true;
      ++L.count;
      L.section[L.count] = polys2l(nk, di);
      L.poleQ[L.count] = all->poleQ[i];
      L.poleFrequency[L.count] = all->poleFrequency[i];
      ++c.ladderExtra;
    }
  }
  return {};
}

// The sections of a split band: with high and low stages, the s of a band-pass section
// below the reference frequency moves to one above it; a first-order section not absorbed
// takes the next first-order section of its kind.
void regroupSplitBandSections(Actcir& c, polyml& L, CascadeFlags& flags, bool hiLo, bool absorbFirst,
                              long double W) {
  for (int k = 1; k <= L.count; ++k) {
    polys2l& s = L.section[k];
    if (hiLo && s.numerator.degree == 1 && s.denominator.degree == 2 && L.poleQ[k] > 0.50001L &&
        L.poleFrequency[k] < W) {
      for (int i = 1; i <= L.count; ++i) {
        polys2l& t = L.section[i];
        if (i != k && t.numerator.degree == 1 && t.denominator.degree == 2 && L.poleQ[i] > 0.5L &&
            L.poleFrequency[i] > L.poleFrequency[k]) {
          t.numerator >>= 1;
          s.numerator <<= 1;
          break;
        }
      }
    }
    const bool realZeroFirstOrder = s.denominator.degree == 1 && coefficient(s.numerator, 0) != 0.0L &&
                                    s.numerator.degree == 1;
    if (s.denominator.degree == 1 && !realZeroFirstOrder && !absorbFirst) {
      for (int j = k + 1; j <= L.count; ++j) {
        const polys2l& t = L.section[j];
        const bool sameKind = t.denominator.degree == 1 && t.numerator.degree == s.numerator.degree &&
                              !(t.numerator.degree == 1 && coefficient(t.numerator, 0) != 0.0L);
        if (!sameKind) continue;
        s *= t;
        const polysl& dd = s.denominator;
        L.poleFrequency[k] = std::sqrt(AbsL(coefficient(dd, 0)));
        L.zeroFrequency[k] = s.numerator.degree == 2 ? std::sqrt(AbsL(s.numerator.c[0] / s.numerator.c[2])) : 0.0L;
        L.poleQ[k] = coefficient(dd, 1) != 0.0L ? L.poleFrequency[k] / coefficient(dd, 1) : -1.0L;
        removeSection(L, c, flags, j);
        break;
      }
    }
  }
  pairSections(L, false);
}

// "Alternate Notch" is not taken: the alternate negative-SAB network feeds the input to
// the inverting input through element 13 as well, which puts an s term into the numerator
// that no element values remove, so it realises no notch. Its stages are built with the
// standard network, and the circuit records that the option was set aside.
constexpr bool kAlternateNotchTaken = false;

// The coefficients of a section that the stage types and gains are read from.
struct SectionCoefficients {
  int nd, dd;
  long double a0, a1, a2, b0, b1, b2, btop;
  explicit SectionCoefficients(const polys2l& s)
      : nd(s.numerator.degree), dd(s.denominator.degree), a0(coefficient(s.numerator, 0)),
        a1(coefficient(s.numerator, 1)), a2(coefficient(s.numerator, 2)), b0(coefficient(s.denominator, 0)),
        b1(coefficient(s.denominator, 1)), b2(coefficient(s.denominator, 2)), btop(lead(s.denominator)) {}
};

// The stage type a section gets in implementation `code`.
int cascadeStageType(const SectionCoefficients& s, int code, bool switched) {
  const int nd = s.nd, dd = s.dd;
  const long double a0 = s.a0, a1 = s.a1, b0 = s.b0;
  int t = 0;
  if (dd == 2 && code == implementationCode(ImplementationCode::Thomas1)) t = stageType(ActiveStageType::Thomas1);
  if (dd == 2 && code == implementationCode(ImplementationCode::Thomas2)) t = stageType(ActiveStageType::Thomas2);
  if (dd == 1 && (code == implementationCode(ImplementationCode::PositiveSab) ||
                  code == implementationCode(ImplementationCode::Gic)))
    t = stageType(ActiveStageType::FirstOrderNonInverting);
  if (dd == 1 && code == implementationCode(ImplementationCode::NegativeSab))
    t = stageType(ActiveStageType::FirstOrderInverting);
  if (dd == 1 && (code == implementationCode(ImplementationCode::Thomas1) ||
                  code == implementationCode(ImplementationCode::Thomas2) ||
                  code == implementationCode(ImplementationCode::AkerbergMossberg) ||
                  code == implementationCode(ImplementationCode::LeapFrog)))
    t = stageType(ActiveStageType::FirstOrderInverting);
  if (nd == 1 && dd == 1 && a0 != 0.0L && b0 != 0.0L && a1 * a0 < 0.0L)
    t = stageType(ActiveStageType::FirstOrderOppositeZero);
  if (dd == 2 && code == implementationCode(ImplementationCode::Gic)) t = stageType(ActiveStageType::Gic);
  if (dd == 2 && code == implementationCode(ImplementationCode::PositiveSab))
    t = stageType(ActiveStageType::PositiveSab);
  if (dd == 2 && code == implementationCode(ImplementationCode::NegativeSab))
    t = stageType(ActiveStageType::NegativeSab);
  if (dd == 2 && code == implementationCode(ImplementationCode::AkerbergMossberg))
    t = stageType(ActiveStageType::AkerbergMossberg);
  if (dd == 2 && code == implementationCode(ImplementationCode::LeapFrog)) t = stageType(ActiveStageType::LeapFrog);
  if (switched && dd == 1 && code >= implementationCode(ImplementationCode::SwitchedCascade) &&
      ((nd > 0 && a1 * a0 >= 0.0L) || b0 > 0.0L))
    t = stageType(ActiveStageType::SwitchedCap);
  if (dd == 2 && code >= implementationCode(ImplementationCode::SwitchedCascade))
    t = stageType(ActiveStageType::SwitchedCap);
  if (dd == 1 && nd == 0 && b0 == 0.0L) t = stageType(ActiveStageType::FirstOrderInverting);
  if (dd == 0 && nd == 1 && a0 == 0.0L) t = stageType(ActiveStageType::FirstOrderInverting);
  if (dd == 1 && code == implementationCode(ImplementationCode::SwitchedCascade) &&
      t != stageType(ActiveStageType::SwitchedCap))
    t = nd > 0 ? (a1 >= 0.0L ? stageType(ActiveStageType::FirstOrderNonInverting)
                             : stageType(ActiveStageType::FirstOrderInverting))
               : (a0 > 0.0L ? stageType(ActiveStageType::FirstOrderInverting)
                            : stageType(ActiveStageType::FirstOrderNonInverting));
  if (t == stageType(ActiveStageType::FirstOrderOppositeZero) && switched)
    t = stageType(ActiveStageType::FirstOrderInverting);
  return t;
}

// Stage types and the per-section flags.
void assignStageTypes(Actcir& c, const polyml& L, CascadeFlags& flags, int code, long double rcon, long double gain,
                      bool absorbFirst, const ActiveBuildOptions& opt) {
  for (int k = 1; k <= L.count; ++k) {
    actstage& st = c.stage[k];
    const SectionCoefficients s(L.section[k]);
    const int nd = s.nd, dd = s.dd;
    const long double a0 = s.a0, a1 = s.a1, a2 = s.a2, b0 = s.b0, b2 = s.b2, btop = s.btop;
    st.rcon = rcon;
    const int t = cascadeStageType(s, code, c.switched);
    st.type = t;
    SectionFlags& f = flags.section[k];
    if (opt.alternateNotch && t == stageType(ActiveStageType::NegativeSab) && nd == 2 && a0 != 0.0L)
      c.alternateNotchDropped = true;
    const bool altWide = kAlternateNotchTaken && AbsL(a2 / btop - a0 / b0) >= 0.01L;
    const bool afterAbsorbedFirst = absorbFirst && k == 2 && dd == 2 && L.count >= 1 &&
                                    L.section[1].denominator.degree == 1;
    f.standardNotch =
        t == stageType(ActiveStageType::NegativeSab) && nd == 2 && a0 != 0.0L && !altWide && !afterAbsorbedFirst;
    f.equalNotch = f.standardNotch && AbsL(a2 / btop - a0 / b0) <= 0.01L && !opt.equalPartsGain;
    f.gicNotch = t == stageType(ActiveStageType::Gic) && nd == 2 && a0 != 0.0L;
    st.twinT = t == stageType(ActiveStageType::PositiveSab) && nd == 2 && opt.twinTNotch;
    f.symmetricNotch = t == stageType(ActiveStageType::PositiveSab) && nd == 2 && a0 != 0.0L && b2 != 0.0L &&
                       !st.twinT && AbsL(1.0L - (a0 / b0) / (a2 / b2)) < 0.01L;
    st.canInvert = (nd < 2 && dd == 2 && t == stageType(ActiveStageType::Thomas1)) ||
                   (nd == 1 && dd == 2 && a0 == 0.0L && t == stageType(ActiveStageType::Thomas2));
    st.polarity = (t == stageType(ActiveStageType::FirstOrderNonInverting) ||
                   (t == stageType(ActiveStageType::PositiveSab) && !f.symmetricNotch) || f.standardNotch ||
                   t == stageType(ActiveStageType::Gic)) ? 1 : 0;
    st.lowpassT2 = t == stageType(ActiveStageType::Thomas2) && dd >= 2 && nd == 0 ? 1 : 0;
    f.equalPartsPositive = opt.equalPartsGain && t == stageType(ActiveStageType::PositiveSab) &&
                           (nd == 0 || (nd == 2 && a1 == 0.0L && a0 == 0.0L));
    f.equalPartsNegative = opt.equalPartsGain && t == stageType(ActiveStageType::NegativeSab) && nd == 1 && dd == 2;
    st.gain = gain;
    if (t == stageType(ActiveStageType::SwitchedCap) || t == stageType(ActiveStageType::SwitchedCapAlternative)) {
      const int items[7] = {1, 2, 3, 4, 0, 5, 6};
      const int transformation = opt.transformation.code;
      st.xform = transformation >= 0 && transformation <= 6 ? items[transformation] : 0;
    }
  }
}

// The gain of an equal-parts negative-SAB band-pass stage: the smallest positive root of
// its enhancement's quadratic, else the stage's plain value.
long double equalPartsNegativeGain(long double enhancement, const SectionCoefficients& s) {
  const long double cc = enhancement;
  if (cc != 0.0L) {
    const rootl r = FindRootsScaled(polyl(cc / (1.0L + cc), cc * s.b1, -2.0L * s.b0 * (1.0L + cc)));
    long double best = -1.0L;
    bool real = r.count == 2;
    for (int j = 1; j <= r.count; ++j) {
      if (r.root[j].im != 0.0L) real = false;
      else if (r.root[j].re > 0.0L && (best < 0.0L || r.root[j].re < best)) best = r.root[j].re;
    }
    if (real && best > 0.0L) return best / s.a1;
  }
  return 2.0L * s.b0 / (s.a1 * s.b1);
}

// The gain a stage takes from its section and its share of the filter gain, before its
// sign; a stage that realises a constant of its own takes it from `ac`.
void setSectionGain(actstage& st, const SectionFlags& f, const SectionCoefficients& s, int code, long double share,
                    long double& ac) {
  const int nd = s.nd, dd = s.dd;
  const long double a0 = s.a0, a1 = s.a1, a2 = s.a2, b0 = s.b0, b1 = s.b1, btop = s.btop;
  const bool bandPassSection = nd == 1 && dd == 2;
  if (st.type == stageType(ActiveStageType::FirstOrderOppositeZero)) {
    st.gain = -1.0L;
    ac *= AbsL(a0 / b0);
  } else if (!f.standardNotch && !st.twinT && !f.gicNotch && nd == 2 && a0 != 0.0L) {
    if (AbsL(a0 / b0) - AbsL(a2 / btop) > 0.01L) st.gain = share * b0 * a2 / a0;
  } else if (f.standardNotch || f.gicNotch) {
    st.gain = 1.0L;
  } else if (nd == 0 && b0 != 0.0L) {
    if (f.equalPartsPositive && code != implementationCode(ImplementationCode::LeapFrog))
      st.gain = b0 * (3.0L - b1 / std::sqrt(b0));
    else if (code != implementationCode(ImplementationCode::LeapFrog)) st.gain = share * b0;
  } else if (!bandPassSection) {
    if (st.twinT) st.gain = 1.0L;
    else if (nd == 2 && a1 == 0.0L && a0 == 0.0L && f.equalPartsPositive) st.gain = 3.0L - b1 / std::sqrt(b0);
  } else if (f.equalPartsNegative) {
    st.gain = equalPartsNegativeGain(st.comp, s);
  } else {
    st.gain = share * AbsL(b1);
  }
}

// Whether the stage inverts its section.
bool stageInverts(const Actcir& c, const actstage& st, const SectionFlags& f, int nd) {
  const int t = st.type;
  // A Leap Frog biquad outside a ladder is computed as an Akerberg-Mossberg stage, with
  // that stage's outputs: it inverts as one does.
  const bool ladderStage = t == stageType(ActiveStageType::LeapFrog) && (c.ladderLowPass || c.ladderBandPass);
  const bool akerbergStage =
      t == stageType(ActiveStageType::AkerbergMossberg) || (t == stageType(ActiveStageType::LeapFrog) && !ladderStage);
  return (t <= stageType(ActiveStageType::Thomas2) && !st.lowpassT2) ||
         (akerbergStage && !(nd == 0 && !st.lowpassT2)) || t == stageType(ActiveStageType::FirstOrderInverting) ||
         ladderStage || t == stageType(ActiveStageType::SwitchedCap) ||
         t == stageType(ActiveStageType::SwitchedCapAlternative) ||
         (t == stageType(ActiveStageType::NegativeSab) && !f.standardNotch) || f.symmetricNotch;
}

// The twin-T notch stage's gain, raised until its network has positive elements.
StageOutcome scaleTwinTGain(actstage& st, const SectionCoefficients& s, int i, long double& ac) {
  const long double a0 = s.a0, a2 = s.a2, b0 = s.b0, b1 = s.b1;
  long double M = AbsL(st.gain * a0), F = AbsL(st.gain * a2);
  if (F < M / b0) {
    const long double r = b0 / M;
    st.gain *= r, F *= r, M *= r;
  }
  const long double l = std::sqrt(AbsL(F / M));
  const long double o = (b0 * F / M + 1.0L - l * b1) / (2.0L * F);
  const long double tt = o / (1.0L - o);
  long double u = ((tt + 1.0L) / F - 1.0L) / 2.0L;
  long double P = ((2.0L * u + 1.0L) * b0 * F / M - 1.0L) / 2.0L;
  if (u > 0.0L && P > 0.0L) {
    ac = ac * a0 / b0;
  } else {
    P = 1.0L;
    do {
      u = ((2.0L * P + 1.0L) * M / (b0 * F) - 1.0L) / 2.0L;
      P *= 2.0L;
    } while (u < 0.1L && P < 1e15L);
    if (u < 0.1L) return StageOutcome::Failure(i, "twin-T gain");
    const long double v = (b0 * F / M + 1.0L - b1 * l) * (2.0L * u + 1.0L);
    st.gain = (v + 1.0L) / (2.0L * u + 1.0L);
    ac = ac / st.gain;
  }
  return {};
}

// The gain of stage i of an active cascade, its magnitude in the stage and its sign and
// the rest in `ac`.
StageOutcome shareActiveStageGain(Actcir& c, const polyml& L, CascadeFlags& flags, int i, int code, long double gain,
                                  long double share, bool absorbFirst, const ActiveBuildOptions& opt,
                                  long double& ac) {
  actstage& st = c.stage[i];
  SectionFlags& f = flags.section[i];
  const polys2l& sec = L.section[i];
  const SectionCoefficients s(sec);
  const int nd = s.nd;
  const long double a0 = s.a0, a2 = s.a2, b0 = s.b0, b2 = s.b2;
  st.comp = opt.enhancement();
  if (code != implementationCode(ImplementationCode::LeapFrog)) st.gain = share;
  // The stage realises the gain's magnitude; its sign stays with the rest of the cascade.
  else if (i == 1) st.gain = AbsL(gain);
  // So do the later stages of a Leap Frog cascade, which keep the build's gain: one that
  // took its sign turned the sign back (a second-order low pass with an all-pass section
  // after it came out the same at a gain of -1 as at 1).
  else if (!c.ladderLowPass && !c.ladderBandPass) st.gain = AbsL(st.gain);
  const bool typeNineNotch = st.type == stageType(ActiveStageType::NegativeSab) && nd == 2;
  if (typeNineNotch && i == 2 && absorbFirst && L.section[1].denominator.degree == 1)
    st.alt = kAlternateNotchTaken;
  else if (typeNineNotch)
    st.alt = kAlternateNotchTaken && AbsL(a0 / b0 - a2 / b2) > 0.01L;
  setSectionGain(st, f, s, code, share, ac);
  if (stageInverts(c, st, f, nd)) st.gain = -st.gain;
  ac = ac / st.gain;
  st.gain = AbsL(st.gain);
  if (st.type == stageType(ActiveStageType::NegativeSab) && nd == 2 && a0 != 0.0L && b0 != 0.0L && !st.alt) {
    bool found = true;
    const bool symmetric = f.equalNotch && AbsL(a2 / b2 - a0 / b0) < 1e-4L;
    long double x = NegativeSabNotchGain(share, st.comp, sec, f.notchGainFixed, symmetric, found);
    if (!found) return StageOutcome::Failure(i, "no notch gain");
    if (x == 0.0L) x = 1.0L;
    if (f.standardNotch) {
      if (AbsL(st.gain * a0 / b0) < 0.99L) {
        st.gain = st.gain * b0 / a0;
        ac = ac * a0 / b0;
      }
      st.gain *= x;
      ac /= x;
    }
  }
  if (st.twinT) return scaleTwinTGain(st, s, i, ac);
  return {};
}

// The stages' elements from their sections, the stage levels closed, and for a switched
// cascade its alternatives and its sign held to the scaled sections (`wanted`, `sign`).
StageOutcome computeCascadeElements(Actcir& c, polyml& L, const polyml* wanted, long double sign,
                                    const ActiveBuildOptions& opt) {
  StageOutcome r = ComputeStageComponents(c, L, -1);
  if (!r.built()) return r;
  if (!c.switched && !c.ladderLowPass && !c.ladderBandPass) {
    r = CloseStageLevels(c, L, opt);
    if (!r.built()) return r;
  }
  if (c.switched && c.count < 101) {
    r = switchedAlternatives(c, L, opt);
    if (!r.built()) return r;
  }
  if (c.switched && wanted != nullptr) {
    r = makeSwitchedSignWhole(c, L, *wanted, sign, opt);
    if (!r.built()) return r;
  }
  return r;
}

// Two stages of an active cascade that both take the positive input give it up in pairs:
// a biquad of the first types with a later one, an Akerberg stage with a later other one.
void pairPositivePolarities(Actcir& c) {
  for (int j = 1; j <= c.count; ++j) {
    for (int k = j + 1; k <= c.count; ++k) {
      actstage& a = c.stage[j];
      actstage& b = c.stage[k];
      if (a.type < stageType(ActiveStageType::FirstOrderNonInverting) && a.polarity == 1 && b.polarity == 1) {
        a.polarity = b.polarity = 0;
        break;
      }
      if (a.type == stageType(ActiveStageType::AkerbergMossberg) && a.polarity == 0 &&
          b.type != stageType(ActiveStageType::AkerbergMossberg) && b.polarity == 1) {
        a.polarity = 2;
        b.polarity = 0;
        break;
      }
    }
  }
}

StageOutcome cascade(Actcir& c, long double rcon, long double gain, int code, const ActiveBuildOptions& opt,
                     GainScalingWorkspace& work) {
  const ActiveSections& sets = *opt.sections;
  // A switched cascade's sections are replaced by its scaled discrete ones below.
  auto Lp = std::make_unique<polyml>(sets.continuousCascade != nullptr ? *sets.continuousCascade
                                                                        : *sets.discreteCascade);
  polyml& L = *Lp;
  auto flagsp = std::make_unique<CascadeFlags>();
  CascadeFlags& flags = *flagsp;
  pairSections(L, false);
  const bool hiLo = opt.highLowStagesFor(code) || opt.highLowApprox;
  const param& d = c.design;
  const bool absorbFirst = opt.absorbFirstFor(code);
  const long double W = referenceFrequency(c);
  const int order = d.filterOrder;
  if (d.bandPass && absorbFirst && order % 2 == 1 && code < implementationCode(ImplementationCode::SwitchedCascade)) {
    const StageOutcome r = splitRealPoleBandPassSections(L, c, flags);
    if (!r.built()) return r;
  }
  std::unique_ptr<polyml> wanted;
  long double wantedSign = 1.0L;
  if (c.switched) {
    const StageOutcome r = scaleSwitchedSections(c, *sets.discreteCascade, L, gain, wanted, opt.transformation);
    if (!r.built()) return r;
    wantedSign = gain;
  }
  const bool ladder = c.ladderLowPass || c.ladderBandPass;
  if (ladder) {
    const StageOutcome r = placeLadderSections(c, *sets.continuousCascade, L, order, W);
    if (!r.built()) return r;
  }
  if (!ladder && !c.switched) pairSections(L, false);
  // Band splitting.
  const bool oddBand = (order % 2 == 1 && d.filterOrderHi == 0) || ((order + d.filterOrderHi) % 2 == 1);
  const bool split = ((d.bandPass && oddBand) || hiLo) && !ladder;
  if (split && !c.switched) regroupSplitBandSections(c, L, flags, hiLo, absorbFirst, W);
  if (L.count + 1 >= Actcir::stageSlots) return StageOutcome::Failure(L.count, "too many stages");
  assignStageTypes(c, L, flags, code, rcon, gain, absorbFirst, opt);
  // Gain shares.
  long double ac = L.overallConstant * gain;
  int excluded = 0;
  for (int k = 1; k <= L.count; ++k) {
    const SectionFlags& f = flags.section[k];
    if (c.stage[k].type == stageType(ActiveStageType::FirstOrderOppositeZero) || (f.standardNotch && !f.equalNotch) ||
        c.stage[k].twinT || f.gicNotch)
      ++excluded;
  }
  const int n = std::max(1, L.count - excluded);
  const long double share = powl(AbsL(gain), 1.0L / n);
  if (!c.switched) {
    for (int i = 1; i <= L.count; ++i) {
      const StageOutcome r = shareActiveStageGain(c, L, flags, i, code, gain, share, absorbFirst, opt, ac);
      if (!r.built()) return r;
    }
  }
  c.count = L.count;
  if (ladder && !c.switched)
    for (int k = c.count - c.ladderExtra + 1; k <= c.count; ++k) c.stage[k].gain = 1.0L;
  if (c.ladderBandPass)
    for (int k = 1; k <= c.count; ++k) c.stage[k].type = 11;
  c.stage[0].rcon = rcon;
  absorbSections(c, L, flags, code, split, absorbFirst, hiLo, opt.absorbSecond, ac);
  FixStagePolarity(c, L, ac, code, flags, opt, work);
  StageOutcome r = computeCascadeElements(c, L, wanted.get(), wantedSign, opt);
  if (!r.built()) return r;
  if (!c.switched) pairPositivePolarities(c);
  stampDate(c);
  c.valid = true;
  c.outputStage = c.count;
  r.sections = std::make_shared<const polyml>(L);
  return r;
}
}  // namespace

StageOutcome SynthesizeActiveStages(Actcir& c, long double rcon, long double gain, int code,
                                    const ActiveBuildOptions& opt) {
  GainScalingWorkspace work;
  return SynthesizeActiveStages(c, rcon, gain, code, opt, work);
}

StageOutcome SynthesizeActiveStages(Actcir& c, long double rcon, long double gain, int code,
                                    const ActiveBuildOptions& opt, GainScalingWorkspace& work) {
  const std::string note1 = c.annotation1, note2 = c.annotation2;
  const bool minSpread = c.minSpread;
  c.clear();
  c.annotation1 = note1, c.annotation2 = note2;
  c.minSpread = minSpread;
  c.ladderPending = true;
  c.tCaps = opt.tCaps;
  c.ladderControls = opt.ladderControls;
  // "Ideal Op Amps": the op-amp set flags go; the values written below set them again.
  if (opt.idealOpAmps) {
    for (actstage& s : c.stage) s.ampSet = s.routSet = s.rinSet = s.cinSet = false;
    c.realOpAmps = false;
  }
  if (rcon == 0.0L) {
    morvane::ShowNotice("Error", "Default Resistive Constant", "Cannot Zero.");
    return StageOutcome::Failure(0, "resistive constant", true);
  }
  if (gain == 0.0L) {
    morvane::ShowNotice("Error", "Default Gain", "Cannot be Zero.");
    return StageOutcome::Failure(0, "gain", true);
  }
  c.topology = code;
  // A parallel form sums its stages in the final stage whatever the box says: without it the
  // sum would have no summer.
  c.finalGain = opt.finalGainFor(code) || code == implementationCode(ImplementationCode::Parallel) ||
                code == implementationCode(ImplementationCode::SwitchedParallel);
  c.switched = opt.switchedDesign && !opt.analogEquivalent;
  // The builders say why they fail; a failure they did not tell is told with the build's box.
  const size_t reports = morvane::ErrorBoxReports().size();
  // An FIR design has no continuous function: its switched-capacitor stages come from the
  // discrete sections of its taps alone.
  const bool fir = c.switched && opt.firTapDesign;
  ActiveBuildOptions given = opt;
  ActiveSections designSets;
  if (opt.sections == nullptr) {
    if (!fir) {
      RecomputeTransferFunction(opt.designControls);
      if (!workingFunction.valid)
        return StageOutcome::Failure(1, "no transfer function", morvane::ErrorBoxReports().size() > reports);
    }
    if (c.switched || code == implementationCode(ImplementationCode::SwitchedParallel)) {
      BuildDiscreteTransferFunction(opt.designControls);
      if (!discreteFunction.valid)
        return StageOutcome::Failure(1, "no discrete transfer function", morvane::ErrorBoxReports().size() > reports);
    }
    designSets.continuousCascade = &workingCascade;
    designSets.continuousParallel = &workingParallel;
    designSets.discreteCascade = &discreteCascade;
    designSets.discreteParallel = &discreteParallel;
    given.sections = &designSets;
  }
  const ActiveSections& sets = *given.sections;
  // The set the realisation reads: of the parallel forms their parallel set, of a
  // cascade the continuous one, or the discrete one when switched.
  const polyml* needed = code == implementationCode(ImplementationCode::Parallel)           ? sets.continuousParallel
                         : code == implementationCode(ImplementationCode::SwitchedParallel) ? sets.discreteParallel
                         : c.switched                                                       ? sets.discreteCascade
                                                                                            : sets.continuousCascade;
  if (needed == nullptr) return StageOutcome::Failure(1, "no section set");
  const param& wd = opt.sections != nullptr ? sets.design : fir ? discreteFunction.design : workingFunction.design;
  c.ladderLowPass = code == implementationCode(ImplementationCode::LeapFrog) && wd.filterOrder > 2 && wd.lowPass;
  c.ladderBandPass = code == implementationCode(ImplementationCode::LeapFrog) && wd.filterOrder > 1 && wd.bandPass;
  if (opt.gainBandwidth == 0.0L) {
    for (actstage& s : c.stage) {
      s.rout = s.rin = s.cin = 0.0L;
      s.routSet = s.rinSet = s.cinSet = false;
    }
  } else {
    for (actstage& s : c.stage) {
      s.rout = opt.outputResistance, s.rin = opt.inputResistance, s.cin = opt.inputCapacitance;
      s.routSet = s.rinSet = s.cinSet = s.ampSet = true;
    }
    c.realOpAmps = !opt.idealOpAmps;
  }
  c.noFinalStage = true;
  if (opt.sections != nullptr) {
    c.design = sets.design;
  } else {
    CaptureDesignParam(c.design);
    c.design.frequencyScale = wd.frequencyScale;
  }
  StageOutcome r;
  if (code == implementationCode(ImplementationCode::Parallel)) r = parallelActive(c, rcon, gain, given);
  else if (code == implementationCode(ImplementationCode::SwitchedParallel)) r = parallelSwitched(c, rcon, gain, given);
  else r = cascade(c, rcon, gain, code, given, work);
  if (r.built()) c.valid = true;
  return r;
}
