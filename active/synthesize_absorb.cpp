// The cascade's absorbing passes: pairs of first-order sections into second-order stages,
// first-order sections into biquads, and neighbouring second-order sections into
// fourth-order stages, with the stage types, gains and the sign still to be realised
// carried along.
#include <cmath>
#include <memory>
#include <vector>

#include "active/synthesize_internal.h"
#include "numeric/mathl.h"

using activesynthesis::coefficient;
using activesynthesis::copySectionValues;
using activesynthesis::lead;
using activesynthesis::removeSection;

namespace {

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
    case implementationCode(ImplementationCode::Thomas1): return stageType(ActiveStageType::Thomas1);
    case implementationCode(ImplementationCode::Thomas2): return stageType(ActiveStageType::Thomas2);
    case implementationCode(ImplementationCode::PositiveSab): return stageType(ActiveStageType::PositiveSab);
    case implementationCode(ImplementationCode::NegativeSab): return stageType(ActiveStageType::NegativeSab);
    case implementationCode(ImplementationCode::Gic): return stageType(ActiveStageType::Gic);
    case implementationCode(ImplementationCode::AkerbergMossberg): return stageType(ActiveStageType::AkerbergMossberg);
    case implementationCode(ImplementationCode::LeapFrog): return stageType(ActiveStageType::LeapFrog);
    default: return stageType(ActiveStageType::SwitchedCap);
  }
}

// Pairs of first-order sections absorbed into second-order stages, from the last.
void absorbFirstOrderPairs(Actcir& c, polyml& L, CascadeFlags& flags, int code, bool split, long double& ac) {
  auto pairable = [&](int k) {
    const polys2l& s = L.section[k];
    if (s.denominator.degree != 1) return false;
    if (code == implementationCode(ImplementationCode::Thomas1) ||
        code == implementationCode(ImplementationCode::Thomas2) ||
        code == implementationCode(ImplementationCode::AkerbergMossberg) ||
        code == implementationCode(ImplementationCode::SwitchedCascade))
      return true;
    return s.numerator.degree == 0 || (s.numerator.degree == 1 && s.numerator.c[0] == 0.0L);
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (int k = L.count; k >= 1 && !changed; --k) {
      if (!pairable(k)) continue;
      for (int j = k - 1; j >= 1 && !changed; --j) {
        if (!pairable(j) || split) continue;
        const int nk = L.section[k].numerator.degree, nj = L.section[j].numerator.degree;
        const bool allPassPair = c.stage[j].type == stageType(ActiveStageType::FirstOrderOppositeZero) ||
                                 c.stage[k].type == stageType(ActiveStageType::FirstOrderOppositeZero);
        const bool twoInverting = c.stage[j].type == stageType(ActiveStageType::FirstOrderInverting) &&
                                  c.stage[k].type == stageType(ActiveStageType::FirstOrderInverting);
        if (c.stage[j].type != c.stage[k].type) ac = -ac;
        L.section[j] *= L.section[k];
        c.stage[j].gain *= c.stage[k].gain;
        int t = c.switched ? stageType(ActiveStageType::SwitchedCap) : secondOrderType(code);
        c.stage[j].type = t;
        // An Akerberg-Mossberg stage takes a first-order all-pass pair with its gain positive:
        // the pair's inversion is already counted, the all-pass's by its -1 and the other
        // stage's by its type, and the stage inverts a first-degree numerator whatever its gain.
        const bool akerbergAllPass = t == stageType(ActiveStageType::AkerbergMossberg) && allPassPair;
        // Two inverting first-order low passes were counted as inverting twice; the Thomas 1
        // or Thomas 2 low pass they make inverts once (the two real poles of an even raised
        // cosine).
        if ((t == stageType(ActiveStageType::Thomas1) || t == stageType(ActiveStageType::Thomas2)) && nk == 0 && nj == 0 &&
            !c.switched && twoInverting)
          ac = -ac;
        if ((t == stageType(ActiveStageType::Thomas2) || t == stageType(ActiveStageType::AkerbergMossberg)) &&
            c.stage[j].gain > 0.0L && nk != nj && !akerbergAllPass) {
          c.stage[j].gain = -c.stage[j].gain;
          ac = -ac;
        }
        recomputeSectionValues(L, j);
        removeSection(L, c, flags, k);
        changed = true;
      }
    }
  }
}

// Whether stage i, holding a section of numerator degree nd over denominator degree dd,
// can change the cascade's sign.
bool stageCanChangeSign(const Actcir& c, const polyml& L, int code, int i, int nd, int dd) {
  const actstage& s = c.stage[i];
  const int t = s.type;
  const polys2l& sec = L.section[i];
  const long double b0 = coefficient(sec.denominator, 0);
  if ((code == implementationCode(ImplementationCode::Thomas1) ||
       code == implementationCode(ImplementationCode::Thomas2) ||
       code == implementationCode(ImplementationCode::AkerbergMossberg) ||
       code == implementationCode(ImplementationCode::SwitchedCascade)) &&
      (t == stageType(ActiveStageType::FirstOrderNonInverting) ||
       (t == stageType(ActiveStageType::FirstOrderInverting) && b0 != 0.0L && dd != 0)))
    return true;
  if (t == stageType(ActiveStageType::FirstOrderOppositeZero) &&
      AbsL(coefficient(sec.numerator, 0) + b0) < 1e-5L * AbsL(b0))
    return true;
  if (s.canInvert || (t == stageType(ActiveStageType::Thomas2) && s.polarity == 1) ||
      (t == stageType(ActiveStageType::Thomas2) && s.polarity == 0 && dd > 1 && nd == 1))
    return true;
  return t == stageType(ActiveStageType::AkerbergMossberg) && dd > 1 && nd == 0;
}

// Whether some stage can still change the cascade's sign once section k is absorbed into j.
bool signStaysFixable(const Actcir& c, const polyml& L, int code, int j, int k) {
  const int nd = L.section[j].numerator.degree + L.section[k].numerator.degree,
            dd = L.section[j].denominator.degree + L.section[k].denominator.degree;
  if (stageCanChangeSign(c, L, code, j, nd, dd)) return true;
  for (int i = 1; i <= L.count; ++i)
    if (i != j && i != k && stageCanChangeSign(c, L, code, i, L.section[i].numerator.degree,
                                               L.section[i].denominator.degree))
      return true;
  return false;
}

// Whether biquad section j can take first-order section k.
bool biquadAbsorbs(const Actcir& c, const polys2l& sj, const polys2l& sk, int j) {
  const int tj = c.stage[j].type;
  const bool notchCapable = tj == stageType(ActiveStageType::Gic) || tj == stageType(ActiveStageType::NegativeSab) ||
                            (tj == stageType(ActiveStageType::PositiveSab) && !c.stage[j].twinT);
  const bool kConstOrS = sk.numerator.degree == 0 || (sk.numerator.degree == 1 && sk.numerator.c[0] == 0.0L);
  const bool kS = sk.numerator.degree == 1 && sk.numerator.c[0] == 0.0L;
  const bool jDd2 = sj.denominator.degree == 2;
  const bool jHigh = sj.numerator.degree == 2 && sj.numerator.c[1] == 0.0L && sj.numerator.c[0] == 0.0L;
  return (jDd2 && (tj < stageType(ActiveStageType::FirstOrderNonInverting) ||
                   tj == stageType(ActiveStageType::AkerbergMossberg))) ||
         (notchCapable && jDd2 && sj.numerator.degree == 2 && sj.numerator.c[0] != 0.0L && kConstOrS) ||
         (notchCapable && jDd2 && sj.numerator.degree == 0 && sk.numerator.degree == 0) ||
         (notchCapable && jDd2 && jHigh && kS);
}

// First-order sections absorbed into biquads. An inverting first-order stage sets the
// cascade's sign right as long as it stands on its own; absorbed into a biquad whose sign
// is fixed by its section (a high pass, a notch), with no other stage that can change its
// sign, it would leave the circuit inverted. Such a section keeps its own stage: marked in
// the returned flags, one a section.
std::vector<char> absorbFirstOrderIntoBiquads(Actcir& c, polyml& L, CascadeFlags& flags, int code, long double& ac) {
  std::vector<char> ownStage(static_cast<size_t>(L.count) + 2, 0);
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
        if (!biquadAbsorbs(c, sj, sk, j)) continue;
        const bool jNotchNegSab = tj == stageType(ActiveStageType::NegativeSab) && !c.stage[j].alt &&
                                  sj.numerator.degree == 2 && sj.numerator.c[0] != 0.0L;
        const bool flips = c.stage[k].type == stageType(ActiveStageType::FirstOrderInverting) && !jNotchNegSab;
        if (flips && ac > 0.0L && !c.switched && !signStaysFixable(c, L, code, j, k)) {
          ownStage[k] = 1;
          break;
        }
        if (flips) ac = -ac;
        if (tj == stageType(ActiveStageType::Gic)) {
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
  return ownStage;
}

// A first-order section left over goes last, as a stage of its own; the gain it carried
// is shared by the positive-SAB stages. A switched one keeps its switched stage: the
// active RC stage would take its z coefficients for an s section.
void moveLeftoverFirstOrderLast(Actcir& c, polyml& L, CascadeFlags& flags, const std::vector<char>& ownStage) {
  for (int k = 1; k <= L.count; ++k) {
    if (L.section[k].denominator.degree != 1 || ownStage[k]) continue;
    long double carried = c.stage[k].gain;
    if (c.design.lowPass && L.poleFrequency[k] != 0.0L) carried /= L.poleFrequency[k];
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
    for (int i = 1; i <= L.count; ++i)
      pos += c.stage[i].type == stageType(ActiveStageType::PositiveSab) && !c.stage[i].twinT;
    for (int i = 1; i <= L.count && pos > 0; ++i)
      if (c.stage[i].type == stageType(ActiveStageType::PositiveSab) && !c.stage[i].twinT)
        c.stage[i].gain *= powl(AbsL(carried), 1.0L / pos);
    break;
  }
}

// Neighbouring second-order sections whose numerators have every coefficient absorbed
// into fourth-order stages (with the first-order absorbing too, a third-order one).
void absorbSecondOrderPairs(Actcir& c, polyml& L, CascadeFlags& flags, bool absorb1, bool hiLo, long double& ac) {
  auto full = [](const polysl& p) {
    for (int i = 0; i < p.degree; ++i)
      if (p.c[i] == 0.0L) return false;
    return true;
  };
  for (int k = 1; k < L.count; ++k) {
    const polys2l& a = L.section[k];
    const polys2l& b = L.section[k + 1];
    const int sum = a.denominator.degree + b.denominator.degree;
    if (!(absorb1 ? sum < 5 : sum == 4) || !full(a.numerator) || !full(b.numerator)) continue;
    if (hiLo && a.numerator.degree != b.numerator.degree) continue;
    L.section[k] *= L.section[k + 1];
    c.stage[k].gain *= c.stage[k + 1].gain;
    c.stage[k].sgain *= c.stage[k + 1].sgain;
    c.stage[k].kgain *= c.stage[k + 1].kgain;
    if (c.stage[k].type == stageType(ActiveStageType::NegativeSab)) ac = -ac;
    recomputeSectionValues(L, k);
    removeSection(L, c, flags, k + 1);
  }
}

}  // namespace

namespace activesynthesis {

void absorbSections(Actcir& c, polyml& L, CascadeFlags& flags, int code, bool split, bool absorbFirst, bool hiLo,
                    bool absorbSecond, long double& ac) {
  const bool absorb2 = absorbSecond && c.count >= 2;
  const bool absorb1 = absorbFirst && c.count >= 2 && !absorb2;
  // Requirement: absorbing runs unless the circuit is switched and has fewer than 101 stages.
  if (!(c.switched && c.count < 101)) {
    absorbFirstOrderPairs(c, L, flags, code, split, ac);
    c.count = L.count;
  }
  if (absorb1) {
    const std::vector<char> ownStage = absorbFirstOrderIntoBiquads(c, L, flags, code, ac);
    moveLeftoverFirstOrderLast(c, L, flags, ownStage);
  }
  if (absorb2) absorbSecondOrderPairs(c, L, flags, absorb1, hiLo, ac);
  c.count = L.count;
}

}  // namespace activesynthesis
