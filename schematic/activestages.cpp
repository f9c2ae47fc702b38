/*
 * Formats the frequency, notch and Q captions of the active schematic and passes each stage to the
 * drawer for its type code. Measuring and drawing go through the same switch, so a stage gets the
 * same drawer in both passes. The captions share one digit setting and one conversion to hertz.
 */
#include "schematic/activestages.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/firstorderstages.h"
#include "schematic/gicstage.h"
#include "schematic/negsabstage.h"
#include "schematic/possabstage.h"
#include "schematic/switchedcapstage.h"
#include "schematic/threeampstage.h"

namespace morvane::schematic {

namespace {
// 1/(2π), from radians per second to hertz: 6283.185 becomes about 1000.
constexpr long double kInvTwoPi = 0.15915494309189534198L;

// Keeps the digit count within 1 to 20: 0 gives 1, 25 gives 20.
int Digits(const Actcir& a) { return std::clamp(a.design.digits, 1, 20); }
}  // namespace

std::string StageFrequencyText(const Actcir& a, long double w) {
  // A zero or negative w gets the "Wo = " form even in hertz display; the notch text has no such
  // test.
  if (a.design.hertzUnits && w > 0.0L)
    return "Fo = " + FormatEngValue(w * kInvTwoPi, Digits(a), true, "Hz").substr(0, 100);
  return "Wo = " + FormatSignificant(w, Digits(a));
}

std::string StageNotchText(const Actcir& a, long double w) {
  if (a.design.hertzUnits)
    return "Fn = " + FormatEngValue(w * kInvTwoPi, Digits(a), true, "Hz").substr(0, 100);
  return "Wn = " + FormatSignificant(w, Digits(a));
}

std::string StageQText(const Actcir& a, long double q) {
  return "Q = " + FormatSignificant(q, Digits(a));
}

}  // namespace morvane::schematic

namespace morvane::schematic {

int DrawActiveStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY) {
  // Cleared before any return, so the caller reads 0 after an index out of range or a drawer that
  // takes neither.
  inY = outY = 0;
  if (i < 0 || i >= Actcir::stageSlots) return 0;
  switch (a.stage[i].type) {
    case stageType(ActiveStageType::Unset):
    case stageType(ActiveStageType::Thomas1):
    case stageType(ActiveStageType::Thomas2):
    case stageType(ActiveStageType::AkerbergMossberg):
      return DrawThreeAmpStage(x, y, c, a, i, draw, inY, outY);
    case stageType(ActiveStageType::SwitchedCap):
    case stageType(ActiveStageType::SwitchedCapAlternative):
      return DrawSwitchedCapStage(x, y, c, a, i, draw, inY, outY);
    // The drawer reads the type again: the opposite-zero form is a unit wider.
    case stageType(ActiveStageType::FirstOrderNonInverting):
    case stageType(ActiveStageType::FirstOrderOppositeZero):
      return DrawFirstOrderStage(x, y, c, a, i, draw);
    case stageType(ActiveStageType::FirstOrderInverting):
      return DrawInvertingFirstOrderStage(x, y, c, a, i, draw);
    case stageType(ActiveStageType::FirstOrderLast):
      return DrawPassiveRCStage(x, y, c, a, i, draw);
    case stageType(ActiveStageType::Gic):
      return DrawGicStage(x, y, c, a, i, draw);
    case stageType(ActiveStageType::PositiveSab):
      return DrawPositiveSabStage(x, y, c, a, i, draw);
    case stageType(ActiveStageType::NegativeSab):
      return DrawNegativeSabStage(x, y, c, a, i, draw);
    // A new type code needs its own case, or its stage measures 0 and is not drawn.
    default:
      return 0;
  }
}

}  // namespace morvane::schematic
