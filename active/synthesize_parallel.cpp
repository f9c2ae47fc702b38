// The parallel realisations: the active circuit and the switched-capacitor one, each a
// set of stages summed in a final stage.

#include <memory>
#include <vector>

#include "active/build.h"
#include "active/synthesize_internal.h"
#include "app/designobjects.h"

using activesynthesis::coefficient;
using activesynthesis::stampDate;
using activesynthesis::copySectionValues;
using activesynthesis::awkwardFirstOrder;
using activesynthesis::zeroAtTestPoint;
using activesynthesis::zeroResponse;
using activesynthesis::exchangeFirstOrderTypes;
using activesynthesis::alternativeSecondOrderForm;

namespace {

// A parallel form's stage must give its own section, sign and all, to the summer. The
// non-inverting first-order stage gives it only for a numerator whose top coefficient is
// not positive and whose constant is not negative; for any other it turns the numerator or
// falls back to the inverting stage, and the stage gives the section of the other sign.
// The biquad, which realises either sign, takes those.
void biquadsWhereNonInvertingCannot(Actcir& c, const polyml& D, int last) {
  for (int i = 1; i <= last; ++i) {
    int& type = c.stage[i].type;
    const polysl& n = D.section[i].numerator;
    if (type == stageType(ActiveStageType::FirstOrderNonInverting) &&
        ((n.degree == 1 && n.c[1] > 0.0L) || n.c[0] < 0.0L))
      type = stageType(ActiveStageType::SwitchedCap);
  }
}

}  // namespace

namespace activesynthesis {

StageOutcome parallelActive(Actcir& c, long double rcon, long double gain, const ActiveBuildOptions& opt) {
  auto P = std::make_unique<polyml>(*opt.sections->continuousParallel);
  auto L = std::make_unique<polyml>();
  c.noFinalStage = P->count == 1 && P->overallConstant == 0.0L;
  const bool positive = P->overallConstant >= 0.0L;
  // A single stage with no summer carries the panel's gain itself: a negative gain takes
  // the stage of the other polarity, at the gain's magnitude.
  const bool inverted = c.noFinalStage && opt.panelGain < 0.0L;
  const long double enh = opt.enhancement();
  c.stage[0].rcon = rcon;
  int i = 1;
  for (int k = 1; k <= P->count; ++k, ++i) {
    if (i + 2 >= Actcir::stageSlots || i + 1 > polyml::capacity) return StageOutcome::Failure(i, "too many stages");
    actstage& s = c.stage[i];
    s.rcon = rcon;
    s.gain = c.noFinalStage ? AbsL(opt.panelGain) : 1.0L;
    s.comp = enh;
    copySectionValues(*L, i, *P, k);
    polys2l& sec = L->section[i];
    long double& a = sec.numerator.c[sec.numerator.degree];
    const bool negative = (a < 0.0L) != inverted;
    int type = (negative && positive) || (!negative && a != 0.0L && !positive)
                   ? stageType(ActiveStageType::NegativeSab)
                   : stageType(ActiveStageType::PositiveSab);
    if (sec.denominator.degree == 1)
      type = type == stageType(ActiveStageType::PositiveSab) ? stageType(ActiveStageType::FirstOrderNonInverting)
                                                             : stageType(ActiveStageType::FirstOrderInverting);
    s.type = type;
    a = AbsL(a);
    if (sec.numerator.degree == 1 && sec.numerator.c[0] != 0.0L) {
      const long double cc = sec.numerator.c[0];
      sec.numerator.c[0] = 0.0L;
      copySectionValues(*L, i + 1, *L, i);
      polys2l& next = L->section[i + 1];
      next.numerator.clear();
      next.numerator.c[0] = AbsL(cc);
      actstage& t = c.stage[i + 1];
      t.type = (cc < 0.0L && positive) || (cc > 0.0L && !positive) ? 9 : 8;
      t.rcon = rcon;
      t.gain = 1.0L;
      t.comp = enh;
      ++i;
    }
  }
  c.count = i - 1;
  L->count = c.count;
  L->overallConstant = P->overallConstant;
  L->parallel = P->parallel;
  L->repeatedPoles = P->repeatedPoles;
  L->section[0] = P->overallConstant;
  actstage& f = c.stage[c.count + 1];
  f.rcon = rcon;
  f.comp = enh;
  L->section[c.count + 1] = 1.0L;
  // With no summer the single stage has taken the gain's sign itself.
  const bool summingPositive = c.noFinalStage || (gain < 0.0L ? !positive : positive);
  f.type = summingPositive ? 3 : 4;
  f.gain = AbsL((P->overallConstant != 0.0L ? c.count + 1 : c.count) * gain);
  // Requirement: the analysis takes the summing stage's output when there are two stages
  // or more, or when the overall constant is not 0 and the set is a parallel one.
  c.outputStage = c.count + (c.count >= 2 || (P->overallConstant != 0.0L && P->parallel) ? 1 : 0);
  stampDate(c);
  return ComputeStageComponents(c, *L, -1);
}

StageOutcome parallelSwitched(Actcir& c, long double rcon, long double gain, const ActiveBuildOptions& opt) {
  const polyml& discrete = *opt.sections->discreteParallel;
  auto D = std::make_unique<polyml>(discrete);
  if (c.switched && zeroAtTestPoint(c, discrete, opt.transformation)) {
    c.valid = false;
    return zeroResponse();
  }
  c.noFinalStage = D->count == 1 && D->overallConstant == 0.0L;
  if (c.noFinalStage) c.finalGain = false;
  *D *= gain;
  c.count = D->count;
  if (c.count + 1 >= Actcir::stageSlots) return StageOutcome::Failure(c.count, "too many stages");
  if (D->overallConstant >= 0.0L) {
    c.stage[c.count + 1].type = 3;
  } else {
    *D *= -1.0L;
    c.stage[c.count + 1].type = 4;
  }
  bool awkward3 = false, awkward4 = false;
  for (int i = 1; i <= c.count; ++i) {
    actstage& s = c.stage[i];
    polys2l& sec = D->section[i];
    if (sec.denominator.degree == 2) s.type = 12;
    else if (sec.numerator.degree == 0) s.type = sec.numerator.c[0] >= 0.0L ? 4 : 3;
    else s.type = coefficient(sec.numerator, 1) >= 0.0L ? 3 : 4;
    sec.reservedValue *= gain;
    s.sgain = sec.reservedValue;
    s.Q = D->poleQ[i];
    s.wo = D->poleFrequency[i];
    s.wn = -1.0L;
    s.gain = 1.0L;
    s.rcon = rcon != 0.0L ? rcon : 1e-12L;
    if (sec.denominator.degree == 1 && awkwardFirstOrder(sec)) {
      awkward3 = awkward3 || s.type == stageType(ActiveStageType::FirstOrderNonInverting);
      awkward4 = awkward4 || s.type == stageType(ActiveStageType::FirstOrderInverting);
    }
  }
  if (awkward3 && !awkward4 && D->overallConstant == 0.0L && c.finalGain) {
    *D *= -1.0L;
    for (int i = 1; i <= c.count + 1; ++i) {
      int& t = c.stage[i].type;
      if (t == stageType(ActiveStageType::FirstOrderNonInverting)) t = stageType(ActiveStageType::FirstOrderInverting);
      else if (t == stageType(ActiveStageType::FirstOrderInverting))
        t = stageType(ActiveStageType::FirstOrderNonInverting);
    }
  }
  // The summer's section is the constant 1 before the stages are sorted: the slot held what
  // the set kept past its count (an odd band pass, a biquad's), which made the summer one.
  D->section[c.count + 1] = 1.0L;
  biquadsWhereNonInvertingCannot(c, *D, c.count + 1);
  actstage& f = c.stage[c.count + 1];
  f.rcon = c.stage[c.count].rcon;
  f.sgain = f.gain = 1.0L;
  c.outputStage = c.count + (c.count >= 2 || D->overallConstant != 0.0L ? 1 : 0);
  c.stage[0].rcon = rcon;
  stampDate(c);
  StageOutcome r = ComputeStageComponents(c, *D, -1);
  if (!c.switched && r.built()) r = StageOutcome::Failure(1, "analog parallel switched form");
  if (!r.built()) return r;
  // The alternative forms, kept where their capacitor spread is smaller.
  std::vector<int> results;
  const int last = c.count + 1;
  auto A1 = std::make_unique<Actcir>(c);
  alternativeSecondOrderForm(*A1, *D, c.count);
  const bool a1 = ComputeStageComponents(*A1, *D, -1).built();
  if (a1)
    for (int k = 1; k <= c.count; ++k)
      if (CompareComponentSpread(c, *A1, k, results) == 2) c.stage[k] = A1->stage[k];
  // The set negated with the first-order types exchanged keeps the circuit's sign only
  // through the summer's: a single stage with no summer would give the negated function.
  if (D->overallConstant == 0.0L && !c.noFinalStage) {
    *D *= -1.0L;
    auto A2 = std::make_unique<Actcir>(c);
    exchangeFirstOrderTypes(*A2, *D, last, false, false);
    biquadsWhereNonInvertingCannot(*A2, *D, c.count);
    if (ComputeStageComponents(*A2, *D, -1).built() && CompareComponentSpread(c, *A2, -1, results) == 2) c = *A2;
    if (a1) {
      auto A3 = std::make_unique<Actcir>(*A1);
      exchangeFirstOrderTypes(*A3, *D, last, false, false);
      biquadsWhereNonInvertingCannot(*A3, *D, c.count);
      if (ComputeStageComponents(*A3, *D, -1).built() && CompareComponentSpread(c, *A3, -1, results) == 2) c = *A3;
    }
  }
  c.stage[c.count + 1].sgain = 1.0L;
  return r;
}

}  // namespace activesynthesis
