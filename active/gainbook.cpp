#include "active/gainbook.h"

#include <cmath>

#include "numeric/mathl.h"

namespace {

bool constantSection(const polys2l& s) { return s.numerator.degree == 0 && s.denominator.degree == 0; }

}  // namespace

StageOutcome CloseStageLevels(Actcir& c, polyml& L, const ActiveBuildOptions& opt) {
  long double missed = 1.0L;
  for (int k = 1; k <= c.count; ++k) missed *= c.stage[k].levelFactor;
  if (AbsL(missed - 1.0L) <= 1e-12L) return {};
  if (!(missed != 0.0L) || !std::isfinite(missed))
    return StageOutcome::Failure(1, "stage level not finite");
  int k = c.count;
  const bool hasFinalStage =
      k >= 1 && constantSection(L.section[k]) && (c.stage[k].type == 3 || c.stage[k].type == 4);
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
  const long double wanted = (f.type == 4 ? -f.gain : f.gain) / missed;
  f.type = wanted >= 0.0L ? 3 : 4;
  f.gain = AbsL(wanted);
  f.levelFactor = 1.0L;
  return ComputeStageComponents(c, L, k);
}
