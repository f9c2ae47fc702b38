// The switched-capacitor stages' alternative forms and the sign of the switched cascade.

#include <cmath>
#include <memory>
#include <vector>

#include "active/build.h"
#include "active/synthesize_internal.h"
#include "active/transferpolys.h"

using activesynthesis::coefficient;

namespace {

// The stages' own functions, in z, as the circuit's elements give them.
polyml stageFunctions(const Actcir& a) {
  auto copy = std::make_unique<Actcir>(a);
  copy->outputStage = copy->count;
  return ActiveTransferPolys(*copy);
}

// Whether two forms of one stage realise its section with opposite signs: their ratio, a
// real constant, read where the two are largest of three points on the unit circle. A form
// normalises its section's sign itself (a first-order stage and a biquad with a numerator of
// second degree realise one sign whichever they are given), so only the functions tell.
bool oppositeSigns(const polys2l& a, const polys2l& b) {
  complexl ratio(0.0L, 0.0L);
  long double largest = -1.0L;
  for (long double theta : {0.3L, 1.2L, 2.4L}) {
    const complexl z(cosl(theta), sinl(theta));
    const complexl x = a.valueAt(z), y = b.valueAt(z);
    const long double size = Abs(x) * Abs(y);
    if (size > largest && Abs(y) > 0.0L) largest = size, ratio = x / y;
  }
  return ratio.re < 0.0L;
}

// A switched inverting constant stage of unit gain after the last: it turns the
// cascade's sign where the final gain stage is the stage that may.
StageOutcome appendSwitchedInverter(Actcir& c, polyml& L, const ActiveBuildOptions& opt) {
  if (c.count + 2 >= Actcir::stageSlots || c.count + 1 > polyml::capacity)
    return StageOutcome::Failure(c.count + 1, "too many stages");
  ++c.count;
  L.count = c.count;
  L.section[c.count] = 1.0L;
  actstage& s = c.stage[c.count];
  s = actstage{};
  s.type = 4;
  s.sgain = s.gain = 1.0L;
  s.rcon = opt.miniCapValue;
  return ComputeStageComponents(c, L, c.count);
}

// The product of a set's sections 1..count (their functions, as built) against the one
// wanted, at the point of three on the unit circle where both are largest: whether the two
// have opposite signs.
bool oppositeProducts(const polyml& got, int gotCount, const polyml& want, long double sign) {
  complexl ratio(0.0L, 0.0L);
  long double largest = -1.0L;
  for (long double theta : {0.3L, 1.2L, 2.4L}) {
    const complexl z(cosl(theta), sinl(theta));
    complexl x(1.0L, 0.0L), y(sign, 0.0L);
    for (int k = 1; k <= gotCount; ++k) x = x * got.section[k].valueAt(z);
    for (int k = 1; k <= want.count; ++k) y = y * want.section[k].valueAt(z);
    const long double size = Abs(x) * Abs(y);
    if (size > largest && Abs(y) > 0.0L && std::isfinite(size)) largest = size, ratio = x / y;
  }
  return ratio.re < 0.0L;
}

}  // namespace

namespace activesynthesis {

bool awkwardFirstOrder(const polys2l& s) {
  const long double p1 = coefficient(s.numerator, 1), p0 = coefficient(s.numerator, 0);
  const long double q1 = coefficient(s.denominator, 1), q0 = coefficient(s.denominator, 0);
  return !(s.numerator.degree > 0 && -p0 <= p1 && -q0 <= q1 && p1 + p0 - q0 <= q1);
}

// The circuit's types 3 and 4 exchanged on stages first..last; with `keepAwkward` a type-4
// stage stays when its first-order section (numerator times the stage gain when `scaled`)
// suits the inverting form.
void exchangeFirstOrderTypes(Actcir& a, const polyml& m, int last, bool keepAwkward, bool scaled) {
  for (int k = 1; k <= last; ++k) {
    int& t = a.stage[k].type;
    if (t == stageType(ActiveStageType::FirstOrderNonInverting)) {
      t = 4;
    } else if (t == stageType(ActiveStageType::FirstOrderInverting)) {
      if (keepAwkward) {
        polys2l s = m.section[k];
        if (scaled) s.numerator *= a.stage[k].gain;
        const bool stays = s.denominator.degree == 1 && s.numerator.degree > 0 && !awkwardFirstOrder(s);
        if (stays) continue;
      }
      t = 3;
    }
  }
}

void alternativeSecondOrderForm(Actcir& a, const polyml& m, int last) {
  for (int k = 1; k <= last; ++k) {
    const polysl& d = m.section[k].denominator;
    if (a.stage[k].type == stageType(ActiveStageType::SwitchedCap) && d.degree == 2 && d.c[0] > 0.0L && d.c[0] < 1.0L)
      a.stage[k].type = stageType(ActiveStageType::SwitchedCapAlternative);
  }
}

// The switched-capacitor cascade's alternative stage forms, kept stage by stage where their
// capacitor spread is smaller, then the sign made whole: a stage kept in another form
// counts by what its function does against the form it replaces.
StageOutcome switchedAlternatives(Actcir& c, polyml& L, const ActiveBuildOptions& opt) {
  std::vector<int> results;
  const polyml before = stageFunctions(c);
  auto A1 = std::make_unique<Actcir>(c);
  alternativeSecondOrderForm(*A1, L, c.count);
  const bool a1 = ComputeStageComponents(*A1, L, -1).built();
  for (int k = 1; k <= L.count; ++k) L.section[k].numerator.negate();
  auto A2 = std::make_unique<Actcir>(c);
  exchangeFirstOrderTypes(*A2, L, c.count, true, false);
  const bool a2 = ComputeStageComponents(*A2, L, -1).built();
  bool parity = false;
  if (a1 && a2) {
    auto A3 = std::make_unique<Actcir>(*A1);
    exchangeFirstOrderTypes(*A3, L, c.count, true, true);
    if (ComputeStageComponents(*A3, L, -1).built()) {
      for (int k = 1; k <= c.count; ++k)
        if (CompareComponentSpread(c, *A2, k, results) == 2) c.stage[k] = A2->stage[k];
      for (int k = 1; k <= c.count; ++k)
        if (CompareComponentSpread(*A1, *A3, k, results) == 2) A1->stage[k] = A3->stage[k];
      for (int k = 1; k <= c.count; ++k)
        if (CompareComponentSpread(c, *A1, k, results) == 2) c.stage[k] = A1->stage[k];
      const polyml after = stageFunctions(c);
      for (int k = 1; k <= c.count; ++k) parity = parity != oppositeSigns(after.section[k], before.section[k]);
    }
  }
  if (parity) {
    for (int k = 1; k <= c.count && parity; ++k) {
      const int t = c.stage[k].type;
      if (t != stageType(ActiveStageType::FirstOrderNonInverting) &&
          t != stageType(ActiveStageType::FirstOrderInverting))
        continue;
      auto trial = std::make_unique<Actcir>(c);
      trial->stage[k].type = t == stageType(ActiveStageType::FirstOrderNonInverting)
                                 ? stageType(ActiveStageType::FirstOrderInverting)
                                 : stageType(ActiveStageType::FirstOrderNonInverting);
      if (ComputeStageComponents(*trial, L, k).built() && CompareComponentSpread(c, *trial, k, results) == 0 &&
          oppositeSigns(stageFunctions(*trial).section[k], stageFunctions(c).section[k])) {
        c.stage[k] = trial->stage[k];
        parity = false;
      }
    }
  }
  if (parity && opt.finalGainSwitched) {
    const actstage& last = c.stage[c.count];
    if (last.type == stageType(ActiveStageType::FirstOrderInverting) && !last.hasR[1] && !last.hasR[2]) {
      --c.count;
      L.count = c.count;
    } else {
      const StageOutcome r = appendSwitchedInverter(c, L, opt);
      if (!r.built()) return r;
    }
  }
  return {};
}

// The switched cascade's sign made whole against the sections it was built from, with the
// sign of the gain: the bookkeeping of the stage forms' polarities (a form may normalise
// the sign of the section it is given) once left a negative gain's circuit giving +H. With
// "Final Gain Stage" an inverting constant stage is added, or the one added taken away;
// without it either sign is the design's.
StageOutcome makeSwitchedSignWhole(Actcir& c, polyml& L, const polyml& wanted, long double sign,
                                   const ActiveBuildOptions& opt) {
  if (!opt.finalGainSwitched || !oppositeProducts(stageFunctions(c), c.count, wanted, sign)) return {};
  const actstage& last = c.stage[c.count];
  const polys2l& lastSection = L.section[c.count];
  const bool addedInverter = c.count > wanted.count && last.type == stageType(ActiveStageType::FirstOrderInverting) &&
                             lastSection.numerator.degree == 0 && lastSection.denominator.degree == 0;
  if (addedInverter) {
    --c.count;
    L.count = c.count;
  } else {
    const StageOutcome r = appendSwitchedInverter(c, L, opt);
    if (!r.built()) return r;
  }
  if (oppositeProducts(stageFunctions(c), c.count, wanted, sign))
    return StageOutcome::Failure(c.count, "the circuit's sign");
  return {};
}

}  // namespace activesynthesis
