#include "active/synthesize.h"


#include <cmath>
#include <memory>
#include <vector>

#include "active/build.h"
#include "active/gainbook.h"
#include "active/synthesize_internal.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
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
bool zeroAtTestPoint(const Actcir& c, const polyml& set) {
  if (!c.design.lowPass && !c.design.bandPass) return false;
  complexl z(1.0L, 0.0L);
  if (c.design.bandPass) {
    const long double T = samplePeriod;
    long double w = referenceFrequency(c);
    if (digitalTransform == 0 && !prewarpOn) w = (2.0L / T) * atanl(w * T / 2.0L);
    z = complexl(cosl(w * T), sinl(w * T));
  }
  return Abs(set.valueAt(z)) == 0.0L;
}

StageOutcome zeroResponse() {
  StageOutcome o = StageOutcome::Failure(0, "zero response");
  o.zeroResponse = true;
  return o;
}

}  // namespace activesynthesis

namespace {

// Section k (with its stage and flags) removed; later ones move down.
void removeSection(polyml& L, Actcir& c, CascadeFlags& flags, int k) {
  for (int i = k; i < L.count; ++i) {
    copySectionValues(L, i, L, i + 1);
    c.stage[i] = c.stage[i + 1];
    flags.section[i] = flags.section[i + 1];
  }
  --L.count;
}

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

// Pole frequency, zero frequency and Q of a section as the build recomputes them; a
// third-order section takes those of its second-order factor.
void recomputeSectionValues(polyml& L, int k) {
  const polys2l& s = L.section[k];
  const polysl& d = s.denominator;
  const polysl& n = s.numerator;
  L.zeroFrequency[k] = n.degree == 2 && n.c[2] != 0.0L ? std::sqrt(AbsL(n.c[0] / n.c[2])) : 0.0L;
  if (d.degree == 3 || d.degree == 4) {
    // A merged fourth-order section keeps the frequency and Q of both its pole pairs, the
    // second in the second pair of values.
    // A third-order one keeps its first-order factor's frequency there, which its stage's
    // absorbed first-order section is labelled with.
    auto set = std::make_unique<polyml>(s);
    int pairs = 0;
    for (int i = 1; i <= set->count; ++i) {
      const polysl& q = set->section[i].denominator;
      if (d.degree == 3 && q.degree == 1 && q.c[1] != 0.0L) L.secondPoleFrequency[k] = AbsL(q.c[0] / q.c[1]);
    }
    for (int i = 1; i <= set->count && pairs < (d.degree == 4 ? 2 : 1); ++i) {
      const polysl& q = set->section[i].denominator;
      if (q.degree != 2) continue;
      const long double w = std::sqrt(AbsL(q.c[0] / q.c[2]));
      const long double Q = q.c[1] != 0.0L ? w * q.c[2] / q.c[1] : -1.0L;
      (pairs == 0 ? L.poleFrequency : L.secondPoleFrequency)[k] = w;
      (pairs == 0 ? L.poleQ : L.secondPoleQ)[k] = Q;
      ++pairs;
    }
    if (pairs > 0) return;
  }
  const long double w = std::sqrt(AbsL(coefficient(d, 0) / lead(d)));
  L.poleFrequency[k] = w;
  L.poleQ[k] = d.degree >= 2 && coefficient(d, 1) != 0.0L ? w * lead(d) / coefficient(d, 1) : -1.0L;
}

// The type a second-order section gets in each implementation.
int secondOrderType(int code) {
  switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 8;
    case 3: return 9;
    case 5: return 7;
    case 6: return 10;
    case 7: return 11;
    default: return 12;
  }
}

StageOutcome cascade(Actcir& c, long double rcon, long double gain, int code, const ActiveBuildOptions& opt) {
  auto Lp = std::make_unique<polyml>(workingCascade);
  polyml& L = *Lp;
  auto flagsp = std::make_unique<CascadeFlags>();
  CascadeFlags& flags = *flagsp;
  pairSections(L, false);
  const bool hiLo = opt.highLowStagesFor(code) || opt.highLowApprox;
  const param& d = c.design;
  const bool absorbFirst = opt.absorbFirstFor(code);
  const long double W = referenceFrequency(c);
  const int order = d.filterOrder;
  // Band-pass sections with real poles split into two first-order sections.
  if (d.bandPass && absorbFirst && order % 2 == 1 && code < 10) {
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
  }
  // Switched-capacitor scaling, on a copy of the discrete cascade; the sections as scaled,
  // with the sign the circuit is to give them, are what the circuit is held to at the end.
  std::unique_ptr<polyml> wanted;
  long double wantedSign = 1.0L;
  if (c.switched) {
    auto D = std::make_unique<polyml>(discreteCascade);
    if (zeroAtTestPoint(c, *D) && gain != 0.0L) {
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
    wantedSign = gain;
  }
  const bool ladder = c.ladderLowPass || c.ladderBandPass;
  if (ladder) {
    // Placeholder sections for the simulated ladder, then the all-pass sections of the
    // design, each numerator matched with the denominator it mirrors.
    c.ladderExtra = 0;
    const int sections = c.ladderLowPass ? (order + 1) / 2 : order;
    if (sections + workingCascade.count + 2 >= Actcir::stageSlots) return StageOutcome::Failure(1, "too many stages");
    // The analysis holds 24 ladder coefficients.
    if (sections > 23) return StageOutcome::Failure(24, "ladder too long");
    auto all = std::make_unique<polyml>(workingCascade);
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
  }
  if (!ladder && !c.switched) pairSections(L, false);
  // Band splitting.
  const bool oddBand = (order % 2 == 1 && d.filterOrderHi == 0) || ((order + d.filterOrderHi) % 2 == 1);
  const bool split = ((d.bandPass && oddBand) || hiLo) && !ladder;
  if (split && !c.switched) {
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
  if (L.count + 1 >= Actcir::stageSlots) return StageOutcome::Failure(L.count, "too many stages");
  // "Alternate Notch" is not taken: the alternate negative-SAB network feeds the input to
  // the inverting input through element 13 as well, which puts an s term into the numerator
  // that no element values remove, so it realises no notch. Its stages are built with the
  // standard network, and the circuit records that the option was set aside.
  const bool alternateNotch = false;
  // Stage types and the per-section flags.
  for (int k = 1; k <= L.count; ++k) {
    actstage& st = c.stage[k];
    const polys2l& s = L.section[k];
    const int nd = s.numerator.degree, dd = s.denominator.degree;
    const long double a0 = coefficient(s.numerator, 0), a1 = coefficient(s.numerator, 1),
                      a2 = coefficient(s.numerator, 2);
    const long double b0 = coefficient(s.denominator, 0), b1 = coefficient(s.denominator, 1),
                      b2 = coefficient(s.denominator, 2), btop = lead(s.denominator);
    st.rcon = rcon;
    int t = 0;
    if (dd == 2 && code == 0) t = 1;
    if (dd == 2 && code == 1) t = 2;
    if (dd == 1 && (code == 2 || code == 5)) t = 3;
    if (dd == 1 && code == 3) t = 4;
    if (dd == 1 && (code == 0 || code == 1 || code == 6 || code == 7)) t = 4;
    if (nd == 1 && dd == 1 && a0 != 0.0L && b0 != 0.0L && a1 * a0 < 0.0L) t = 5;
    if (dd == 2 && code == 5) t = 7;
    if (dd == 2 && code == 2) t = 8;
    if (dd == 2 && code == 3) t = 9;
    if (dd == 2 && code == 6) t = 10;
    if (dd == 2 && code == 7) t = 11;
    if (c.switched && dd == 1 && code >= 10 && ((nd > 0 && a1 * a0 >= 0.0L) || b0 > 0.0L)) t = 12;
    if (dd == 2 && code >= 10) t = 12;
    if (dd == 1 && nd == 0 && b0 == 0.0L) t = 4;
    if (dd == 0 && nd == 1 && a0 == 0.0L) t = 4;
    if (dd == 1 && code == 10 && t != 12) t = nd > 0 ? (a1 >= 0.0L ? 3 : 4) : (a0 > 0.0L ? 4 : 3);
    if (t == 5 && c.switched) t = 4;
    st.type = t;
    SectionFlags& f = flags.section[k];
    if (opt.alternateNotch && t == 9 && nd == 2 && a0 != 0.0L) c.alternateNotchDropped = true;
    const bool altWide = alternateNotch && AbsL(a2 / btop - a0 / b0) >= 0.01L;
    const bool afterAbsorbedFirst = absorbFirst && k == 2 && dd == 2 && L.count >= 1 &&
                                    L.section[1].denominator.degree == 1;
    f.standardNotch = t == 9 && nd == 2 && a0 != 0.0L && !altWide && !afterAbsorbedFirst;
    f.equalNotch = f.standardNotch && AbsL(a2 / btop - a0 / b0) <= 0.01L && !opt.equalPartsGain;
    f.gicNotch = t == 7 && nd == 2 && a0 != 0.0L;
    st.twinT = t == 8 && nd == 2 && opt.twinTNotch;
    f.symmetricNotch = t == 8 && nd == 2 && a0 != 0.0L && b2 != 0.0L && !st.twinT &&
                       AbsL(1.0L - (a0 / b0) / (a2 / b2)) < 0.01L;
    st.canInvert = (nd < 2 && dd == 2 && t == 1) || (nd == 1 && dd == 2 && a0 == 0.0L && t == 2);
    st.polarity = t == 3 || (t == 8 && !f.symmetricNotch) || f.standardNotch || t == 7 ? 1 : 0;
    st.lowpassT2 = t == 2 && dd >= 2 && nd == 0 ? 1 : 0;
    f.equalPartsPositive = opt.equalPartsGain && t == 8 && (nd == 0 || (nd == 2 && a1 == 0.0L && a0 == 0.0L));
    f.equalPartsNegative = opt.equalPartsGain && t == 9 && nd == 1 && dd == 2;
    st.gain = gain;
    if (t == 12 || t == 13) {
      const int items[7] = {1, 2, 3, 4, 0, 5, 6};
      st.xform = digitalTransform >= 0 && digitalTransform <= 6 ? items[digitalTransform] : 0;
    }
    (void)b1;
  }
  // Gain shares.
  long double ac = L.overallConstant * gain;
  int excluded = 0;
  for (int k = 1; k <= L.count; ++k) {
    const SectionFlags& f = flags.section[k];
    if (c.stage[k].type == 5 || (f.standardNotch && !f.equalNotch) || c.stage[k].twinT || f.gicNotch) ++excluded;
  }
  const int n = std::max(1, L.count - excluded);
  const long double share = powl(AbsL(gain), 1.0L / n);
  if (!c.switched) {
    for (int i = 1; i <= L.count; ++i) {
      actstage& st = c.stage[i];
      SectionFlags& f = flags.section[i];
      const polys2l& s = L.section[i];
      const int nd = s.numerator.degree, dd = s.denominator.degree;
      const long double a0 = coefficient(s.numerator, 0), a1 = coefficient(s.numerator, 1),
                        a2 = coefficient(s.numerator, 2);
      const long double b0 = coefficient(s.denominator, 0), b1 = coefficient(s.denominator, 1),
                        b2 = coefficient(s.denominator, 2), btop = lead(s.denominator);
      st.comp = opt.enhancement();
      if (code != 7) st.gain = share;
      // The stage realises the gain's magnitude; its sign stays with the rest of the cascade.
      else if (i == 1) st.gain = AbsL(gain);
      const bool typeNineNotch = st.type == 9 && nd == 2;
      if (typeNineNotch && i == 2 && absorbFirst && L.section[1].denominator.degree == 1)
        st.alt = alternateNotch;
      else if (typeNineNotch)
        st.alt = alternateNotch && AbsL(a0 / b0 - a2 / b2) > 0.01L;
      const bool bandPassSection = nd == 1 && dd == 2;
      if (st.type == 5) {
        st.gain = -1.0L;
        ac *= AbsL(a0 / b0);
      } else if (!f.standardNotch && !st.twinT && !f.gicNotch && nd == 2 && a0 != 0.0L) {
        if (AbsL(a0 / b0) - AbsL(a2 / btop) > 0.01L) st.gain = share * b0 * a2 / a0;
      } else if (f.standardNotch || f.gicNotch) {
        st.gain = 1.0L;
      } else if (nd == 0 && b0 != 0.0L) {
        if (f.equalPartsPositive && code != 7) st.gain = b0 * (3.0L - b1 / std::sqrt(b0));
        else if (code != 7) st.gain = share * b0;
      } else if (!bandPassSection) {
        if (st.twinT) st.gain = 1.0L;
        else if (nd == 2 && a1 == 0.0L && a0 == 0.0L && f.equalPartsPositive) st.gain = 3.0L - b1 / std::sqrt(b0);
      } else if (f.equalPartsNegative) {
        const long double cc = st.comp;
        bool done = false;
        if (cc != 0.0L) {
          const rootl r = FindRootsScaled(polyl(cc / (1.0L + cc), cc * b1, -2.0L * b0 * (1.0L + cc)));
          long double best = -1.0L;
          bool real = r.count == 2;
          for (int j = 1; j <= r.count; ++j) {
            if (r.root[j].im != 0.0L) real = false;
            else if (r.root[j].re > 0.0L && (best < 0.0L || r.root[j].re < best)) best = r.root[j].re;
          }
          if (real && best > 0.0L) st.gain = best / a1, done = true;
        }
        if (!done) st.gain = 2.0L * b0 / (a1 * b1);
      } else {
        st.gain = share * AbsL(b1);
      }
      const int t = st.type;
      // A Leap Frog biquad outside a ladder is computed as an Akerberg-Mossberg stage, with
      // that stage's outputs: it inverts as one does.
      const bool ladderStage = t == 11 && (c.ladderLowPass || c.ladderBandPass);
      const bool akerbergStage = t == 10 || (t == 11 && !ladderStage);
      const bool negate = (t <= 2 && !st.lowpassT2) || (akerbergStage && !(nd == 0 && !st.lowpassT2)) || t == 4 ||
                          ladderStage || t == 12 || t == 13 || (t == 9 && !f.standardNotch) || f.symmetricNotch;
      if (negate) st.gain = -st.gain;
      ac = ac / st.gain;
      st.gain = AbsL(st.gain);
      if (st.type == 9 && nd == 2 && a0 != 0.0L && b0 != 0.0L && !st.alt) {
        bool found = true;
        const bool symmetric = f.equalNotch && AbsL(a2 / b2 - a0 / b0) < 1e-4L;
        long double x = NegativeSabNotchGain(share, st.comp, s, f.notchGainFixed, symmetric, found);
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
      if (st.twinT) {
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
      }
    }
  }
  c.count = L.count;
  if (ladder && !c.switched)
    for (int k = c.count - c.ladderExtra + 1; k <= c.count; ++k) c.stage[k].gain = 1.0L;
  if (c.ladderBandPass)
    for (int k = 1; k <= c.count; ++k) c.stage[k].type = 11;
  c.stage[0].rcon = rcon;
  // Absorbing pairs of first-order sections.
  const bool absorb2 = opt.absorbSecond && c.count >= 2;
  const bool absorb1 = absorbFirst && c.count >= 2 && !absorb2;
  // Requirement: absorbing runs unless the circuit is switched and has fewer than 101 stages.
  if (!(c.switched && c.count < 101)) {
    bool changed = true;
    while (changed) {
      changed = false;
      auto pairable = [&](int k) {
        const polys2l& s = L.section[k];
        if (s.denominator.degree != 1) return false;
        if (code == 0 || code == 1 || code == 6 || code == 10) return true;
        return s.numerator.degree == 0 || (s.numerator.degree == 1 && s.numerator.c[0] == 0.0L);
      };
      for (int k = L.count; k >= 1 && !changed; --k) {
        if (!pairable(k)) continue;
        for (int j = k - 1; j >= 1 && !changed; --j) {
          if (!pairable(j) || split) continue;
          const int nk = L.section[k].numerator.degree, nj = L.section[j].numerator.degree;
          if (c.stage[j].type != c.stage[k].type) ac = -ac;
          L.section[j] *= L.section[k];
          c.stage[j].gain *= c.stage[k].gain;
          int t = c.switched ? 12 : secondOrderType(code);
          c.stage[j].type = t;
          if ((t == 2 || t == 10) && c.stage[j].gain > 0.0L && nk != nj) {
            c.stage[j].gain = -c.stage[j].gain;
            ac = -ac;
          }
          recomputeSectionValues(L, j);
          removeSection(L, c, flags, k);
          changed = true;
        }
      }
    }
    c.count = L.count;
  }
  if (absorb1) {
    // An inverting first-order stage sets the cascade's sign right as long as it stands on
    // its own; absorbed into a biquad whose sign is fixed by its section (a high pass, a
    // notch), with no other stage that can change its sign, it would leave the circuit
    // inverted. Such a section keeps its own stage.
    std::vector<char> ownStage(static_cast<size_t>(L.count) + 2, 0);
    auto canChangeSign = [&](int i, int nd, int dd) {
      const actstage& s = c.stage[i];
      const int t = s.type;
      const polys2l& sec = L.section[i];
      const long double b0 = coefficient(sec.denominator, 0);
      if ((code == 0 || code == 1 || code == 6 || code == 10) && (t == 3 || (t == 4 && b0 != 0.0L && dd != 0)))
        return true;
      if (t == 5 && AbsL(coefficient(sec.numerator, 0) + b0) < 1e-5L * AbsL(b0)) return true;
      if (s.canInvert || (t == 2 && s.polarity == 1) || (t == 2 && s.polarity == 0 && dd > 1 && nd == 1)) return true;
      return t == 10 && dd > 1 && nd == 0;
    };
    auto signStaysFixable = [&](int j, int k) {
      const int nd = L.section[j].numerator.degree + L.section[k].numerator.degree,
                dd = L.section[j].denominator.degree + L.section[k].denominator.degree;
      if (canChangeSign(j, nd, dd)) return true;
      for (int i = 1; i <= L.count; ++i)
        if (i != j && i != k && canChangeSign(i, L.section[i].numerator.degree, L.section[i].denominator.degree))
          return true;
      return false;
    };
    bool again = true;
    while (again) {
      again = false;
      for (int k = 1; k <= L.count && !again; ++k) {
        if (L.section[k].denominator.degree != 1 || ownStage[k]) continue;
        for (int j = 1; j <= L.count && !again; ++j) {
          if (j == k) continue;
          const polys2l& sj = L.section[j];
          const polys2l& sk = L.section[k];
          const int tj = c.stage[j].type;
          const bool notchCapable = tj == 7 || tj == 9 || (tj == 8 && !c.stage[j].twinT);
          const bool kConstOrS = sk.numerator.degree == 0 ||
                                 (sk.numerator.degree == 1 && sk.numerator.c[0] == 0.0L);
          const bool kS = sk.numerator.degree == 1 && sk.numerator.c[0] == 0.0L;
          const bool jDd2 = sj.denominator.degree == 2;
          const bool jHigh = sj.numerator.degree == 2 && sj.numerator.c[1] == 0.0L && sj.numerator.c[0] == 0.0L;
          const bool absorbs = (jDd2 && (tj < 3 || tj == 10)) ||
                               (notchCapable && jDd2 && sj.numerator.degree == 2 && sj.numerator.c[0] != 0.0L &&
                                kConstOrS) ||
                               (notchCapable && jDd2 && sj.numerator.degree == 0 && sk.numerator.degree == 0) ||
                               (notchCapable && jDd2 && jHigh && kS);
          if (!absorbs) continue;
          const bool jNotchNegSab = tj == 9 && !c.stage[j].alt && sj.numerator.degree == 2 &&
                                    sj.numerator.c[0] != 0.0L;
          const bool flips = c.stage[k].type == 4 && !jNotchNegSab;
          if (flips && ac > 0.0L && !c.switched && !signStaysFixable(j, k)) {
            ownStage[k] = 1;
            break;
          }
          if (flips) ac = -ac;
          if (tj == 7) {
            const long double kb0 = coefficient(sk.denominator, 0);
            c.stage[j].gain *= kb0;
            c.stage[j].sgain *= kb0;
            c.stage[j].kgain *= kb0;
            ac *= c.stage[k].gain;
            if (sj.numerator.degree < 3 && kb0 != 0.0L) ac /= kb0;
          } else {
            c.stage[j].gain *= c.stage[k].gain;
            c.stage[j].sgain *= c.stage[k].sgain;
            c.stage[j].kgain *= c.stage[k].kgain;
          }
          L.section[j] *= L.section[k];
          recomputeSectionValues(L, j);
          removeSection(L, c, flags, k);
          ownStage.erase(ownStage.begin() + k);
          again = true;
        }
      }
    }
    // A first-order section left over goes last, as a stage of its own; the gain it carried
    // is shared by the positive-SAB stages. A switched one keeps its switched stage: the
    // active RC stage would take its z coefficients for an s section.
    for (int k = 1; k <= L.count; ++k) {
      if (L.section[k].denominator.degree != 1 || ownStage[k]) continue;
      long double carried = c.stage[k].gain;
      if (d.lowPass && L.poleFrequency[k] != 0.0L) carried /= L.poleFrequency[k];
      const int last = L.count;
      if (k != last) {
        auto held = std::make_unique<polyml>();
        copySectionValues(*held, 1, L, k);
        const actstage stageHeld = c.stage[k];
        const SectionFlags flagsHeld = flags.section[k];
        removeSection(L, c, flags, k);
        ++L.count;
        copySectionValues(L, last, *held, 1);
        c.stage[last] = stageHeld;
        flags.section[last] = flagsHeld;
      }
      if (c.switched) break;
      c.stage[last].type = 6;
      c.stage[last].gain = 1.0L;
      c.stage[last].polarity = 1;
      int pos = 0;
      for (int i = 1; i <= L.count; ++i) pos += c.stage[i].type == 8 && !c.stage[i].twinT;
      for (int i = 1; i <= L.count && pos > 0; ++i)
        if (c.stage[i].type == 8 && !c.stage[i].twinT) c.stage[i].gain *= powl(AbsL(carried), 1.0L / pos);
      break;
    }
  }
  if (absorb2) {
    for (int k = 1; k < L.count; ++k) {
      const polys2l& a = L.section[k];
      const polys2l& b = L.section[k + 1];
      const int sum = a.denominator.degree + b.denominator.degree;
      auto full = [](const polysl& p) {
        for (int i = 0; i < p.degree; ++i)
          if (p.c[i] == 0.0L) return false;
        return true;
      };
      if (!(absorb1 ? sum < 5 : sum == 4) || !full(a.numerator) || !full(b.numerator)) continue;
      if (hiLo && a.numerator.degree != b.numerator.degree) continue;
      L.section[k] *= L.section[k + 1];
      c.stage[k].gain *= c.stage[k + 1].gain;
      c.stage[k].sgain *= c.stage[k + 1].sgain;
      c.stage[k].kgain *= c.stage[k + 1].kgain;
      if (c.stage[k].type == 9) ac = -ac;
      recomputeSectionValues(L, k);
      removeSection(L, c, flags, k + 1);
    }
  }
  c.count = L.count;
  FixStagePolarity(c, L, ac, code, flags, opt);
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
  if (c.switched && wanted) {
    r = makeSwitchedSignWhole(c, L, *wanted, wantedSign, opt);
    if (!r.built()) return r;
  }
  if (!c.switched) {
    for (int j = 1; j <= c.count; ++j) {
      for (int k = j + 1; k <= c.count; ++k) {
        actstage& a = c.stage[j];
        actstage& b = c.stage[k];
        if (a.type < 3 && a.polarity == 1 && b.polarity == 1) {
          a.polarity = b.polarity = 0;
          break;
        }
        if (a.type == 10 && a.polarity == 0 && b.type != 10 && b.polarity == 1) {
          a.polarity = 2;
          b.polarity = 0;
          break;
        }
      }
    }
  }
  stampDate(c);
  c.valid = true;
  c.outputStage = c.count;
  r.sections = std::make_shared<const polyml>(L);
  return r;
}

}  // namespace

StageOutcome SynthesizeActiveStages(Actcir& c, long double rcon, long double gain, int code,
                                    const ActiveBuildOptions& opt) {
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
  c.finalGain = opt.finalGainFor(code) || code == 4 || code == 11;
  c.switched = switchedCapMode && !opt.analogEquivalent;
  // The builders say why they fail; a failure they did not tell is told with the build's box.
  const size_t reports = morvane::ErrorBoxReports().size();
  // An FIR design has no continuous function: its switched-capacitor stages come from the
  // discrete sections of its taps alone.
  const bool fir = c.switched && firDesign;
  if (!fir) {
    RecomputeTransferFunction();
    if (!workingFunction.valid)
      return StageOutcome::Failure(1, "no transfer function", morvane::ErrorBoxReports().size() > reports);
  }
  if (c.switched || code == 11) {
    BuildDiscreteTransferFunction();
    if (!discreteFunction.valid)
      return StageOutcome::Failure(1, "no discrete transfer function", morvane::ErrorBoxReports().size() > reports);
  }
  const param& wd = fir ? discreteFunction.design : workingFunction.design;
  c.ladderLowPass = code == 7 && wd.filterOrder > 2 && wd.lowPass;
  c.ladderBandPass = code == 7 && wd.filterOrder > 1 && wd.bandPass;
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
  CaptureDesignParam(c.design);
  c.design.frequencyScale = wd.frequencyScale;
  StageOutcome r;
  if (code == 4) r = parallelActive(c, rcon, gain, opt);
  else if (code == 11) r = parallelSwitched(c, rcon, gain);
  else r = cascade(c, rcon, gain, code, opt);
  if (r.built()) c.valid = true;
  return r;
}
