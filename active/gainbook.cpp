#include "active/gainbook.h"

#include <cmath>
#include <memory>

#include "active/realisation.h"
#include "numeric/mathl.h"

namespace {

bool constantSection(const polys2l& s) { return s.numerator.degree == 0 && s.denominator.degree == 0; }

// A cascade of two sections or more (a constant last section not counted) is scaled so that
// its output peaks at |Gain|.
bool peakScaled(const polyml& L) {
  int sections = 0;
  for (int k = 1; k <= L.count; ++k) sections += constantSection(L.section[k]) ? 0 : 1;
  return sections >= 2;
}

// The peak, over the gain scaling's own points, of what the stages realise: each section at
// its stage's gain and level.
long double realisedPeak(const Actcir& c, const polyml& L) {
  auto realised = std::make_unique<polyml>(L);
  long double level = 1.0L;
  for (int k = 1; k <= c.count; ++k) level *= AbsL(c.stage[k].gain * c.stage[k].levelFactor);
  realised->overallConstant = level;
  realised->section[0] = level;
  realised->parallel = 0;
  return DesignPeak(c, *realised);
}

}  // namespace

StageOutcome CloseStageLevels(Actcir& c, polyml& L, const ActiveBuildOptions& opt) {
  long double missed = 1.0L;
  for (int k = 1; k <= c.count; ++k) missed *= c.stage[k].levelFactor;
  // The gain scaling sets the peak through the stages whose gain is free; where no stage is
  // free (a cascade of notches of fixed gain) the peak is left where the sections put it.
  if (peakScaled(L) && opt.panelGain != 0.0L && std::isfinite(missed)) {
    const long double peak = realisedPeak(c, L) / AbsL(opt.panelGain);
    missed = missed < 0.0L ? -peak : peak;
  }
  if (AbsL(missed - 1.0L) <= 1e-12L) return {};
  if (!(missed != 0.0L) || !std::isfinite(missed))
    return StageOutcome::Failure(1, "stage level not finite");
  int k = c.count;
  const bool hasFinalStage = k >= 1 && constantSection(L.section[k]) &&
                             (c.stage[k].type == stageType(ActiveStageType::FirstOrderNonInverting) ||
                              c.stage[k].type == stageType(ActiveStageType::FirstOrderInverting));
  if (!hasFinalStage) {
    if (c.count + 2 >= Actcir::stageSlots || c.count + 1 > polyml::capacity)
      return StageOutcome::Failure(c.count, "too many stages");
    k = ++c.count;
    L.count = c.count;
    L.section[k] = 1.0L;
    L.poleFrequency[k] = L.zeroFrequency[k] = 0.0L;
    L.poleQ[k] = 0.0L;
    actstage& s = c.stage[k];
    s.type = 3;
    s.gain = 1.0L;
    s.comp = 0.0L;
    s.rcon = opt.resistiveConstant;
    s.polarity = 0;
    s.canInvert = false;
  }
  actstage& f = c.stage[k];
  const long double wanted = (f.type == stageType(ActiveStageType::FirstOrderInverting) ? -f.gain : f.gain) / missed;
  f.type = wanted >= 0.0L ? 3 : 4;
  f.gain = AbsL(wanted);
  f.levelFactor = 1.0L;
  return ComputeStageComponents(c, L, k);
}
