/*
 * Draws an active filter circuit as a schematic: its stages from left to right, the leads and
 * summing parts between them, and then the caption, annotations, date and warning.
 * DrawActiveCircuit opens a frame, rejects a stage count that does not fit, and hands both to an
 * ActivePainter. Layout has to come first, because it measures the circuit and fixes the unit,
 * start column, base row and canvas that the other painter methods use. DrawStage then runs for
 * the stages in ascending order, since each one starts from the right edge, output row and pen
 * position left by the one before. The circuit is not read-only here: the place of the first
 * summing element is written back into it.
 */
#include "schematic/active.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/designcaption.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/curves.h"
#include "gui/gui.h"
#include "schematic/activestages.h"
#include "schematic/frame.h"
#include "schematic/symbols.h"

using morvane::schematic::DrawActiveStage;
using morvane::schematic::SchematicFrame;

namespace {

constexpr int kMaxPictureWidth = 32767;

// Stages are numbered from 1. Slot 0 holds the first summing element, and slot count + 1 holds the
// final stage unless noFinalStage is set. With count = 3 the total is 4, or 3 without a final
// stage.
int StageTotal(const Actcir& a) {
  return a.noFinalStage ? a.count : a.count + 1;
}

// The comparison is strict because the total is itself used as an index into stage, with slot 0
// taken as well.
bool CountInRange(const Actcir& a) {
  return a.count >= 0 && StageTotal(a) < Actcir::stageSlots;
}

}  // namespace

// Looks at stages 1 to count, not at slot 0 or the final stage. A value matters only where hasR or
// hasC marks the element as present, so a number left in an unused slot raises no warning. A count
// out of range gives false before any stage is read.
bool HasNegativeElements(const Actcir& a) {
  if (!CountInRange(a)) return false;
  for (int i = 1; i <= a.count; ++i) {
    const actstage& s = a.stage[i];
    if (s.type == stageType(ActiveStageType::SwitchedCap)) continue;
    for (int k = 0; k < actstage::slots; ++k)
      if ((s.hasR[k] && s.R[k] < 0.0L) || (s.hasC[k] && s.C[k] < 0.0L)) return true;
  }
  return false;
}

// Sums the stage widths by calling DrawActiveStage with its drawing flag false, so the position
// and unit passed here are only placeholders. The result is in units, not pixels, and callers
// multiply it by their own unit. A count out of range measures 0.
int MeasureActiveCircuit(Actcir& a) {
  if (!CountInRange(a)) return 0;
  int units = 0;
  for (int i = 1; i <= StageTotal(a); ++i) {
    int inY = 0, outY = 0;
    units += DrawActiveStage(0, 20, 20, a, i, false, inY, outY);
  }
  return units;
}

namespace {

// The parts of one active circuit drawing and what they pass on to each other: the unit,
// the start and base rows, and, stage by stage, the running x, the previous stage's left
// edge and output row.
class ActivePainter {
 public:
  // The sizes and target flags are read once and stay constant for the whole drawing. The canvas
  // is not available yet: cv stays null until Layout has run.
  ActivePainter(Actcir& circuit, SchematicFrame& target)
      : a(circuit), frame(target), W(target.width()), H(target.height()), paper(target.onPaper()),
        clip(target.onClipboard()), fit(circuit.design.fit) {}

  // The unit and the start; opens the frame's target.
  activelayout Layout(TScrollBar* scrollBar);
  void DrawStage(int i);
  void DrawCaption();
  // The annotations, the date, the output stage's line and the warning; says whether the
  // circuit holds a negative element.
  bool DrawBottomTexts();

 private:
  struct StageRows {
    int inRow = 0;  // where the stage's input comes in
    int inY = 0;    // the stage's own input and output rows
    int outY = 0;
  };
  void terminal(int xc, int yc) const { DrawEllipse(xc, yc, c / 4, c / 4); }
  // Leaves the pen at (x2, y2). The pen is shared state, because drawInputLead continues some
  // leads with a bare LineTo from wherever it stands.
  void segment(int x1, int y1, int x2, int y2) const {
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  }
  void vinLabel(int xc, int yc) const;
  // How far above the base the stage's input row stands (kept from the stage before by a
  // gain stage).
  void updateLift(int i);
  void drawInputLead(int i, int inRow) const;
  void setOutputRow(int i, int outY);
  void drawThreeAmpOrSwitchedInput(int i, int inY) const;
  void drawIntermediateOutput(int i) const;
  void drawJoin(int i, int inRow) const;
  // The first summing element from the stages' common input to the summing stage.
  void drawSummingElement(int i);
  void drawLastOutput(int i, int inRow);

  // nGic is count less ladderExtra, so the extra stages at the end of a ladder do not count as
  // ladder stages here.
  bool ladderLowPassStage(int i) const { return a.ladderLowPass && i <= nGic; }
  bool ladderBandPassStage(int i) const { return a.ladderBandPass && i <= nGic; }
  // An untapped stage gets no lead from the previous output in drawInputLead or
  // drawThreeAmpOrSwitchedInput. In a band-pass ladder this depends on the stage's R[1] being
  // present; in a low-pass ladder it holds for each stage up to nGic.
  bool untapped(int i) const {
    return ladderLowPassStage(i) || (ladderBandPassStage(i) && a.stage[i].hasR[1]);
  }
  // Unset belongs to this group, so a stage without a type takes its rows from DrawActiveStage
  // like the three-amplifier types.
  static bool threeAmp(int t) {
    return t == stageType(ActiveStageType::Unset) || t == stageType(ActiveStageType::Thomas1) ||
           t == stageType(ActiveStageType::Thomas2) || t == stageType(ActiveStageType::AkerbergMossberg);
  }
  static bool switchedCap(int t) {
    return t == stageType(ActiveStageType::SwitchedCap) || t == stageType(ActiveStageType::SwitchedCapAlternative);
  }

  Actcir& a;
  SchematicFrame& frame;
  const int W;
  const int H;
  const bool paper;
  const bool clip;
  const bool fit;
  // Offsets are integer fractions of this, so they round down: at 12, 3 * c / 4 is 9, while at 1
  // it is 0.
  int c = 12;  // the unit
  int totalUnits = 0;
  int top = 0;
  int labelSize = 8;
  int startX = 0;
  int totalWidth = 0;
  // Pixels the drawing is scrolled to the left; stays 0 when no scroll bar is in use.
  int shift = 0;
  TCanvas* cv = nullptr;
  TColor ink = clBlack;
  int yBase = 0;
  int nGic = 0;
  int x = 0;
  // While a stage is being drawn, s is its left edge. x equals s until DrawActiveStage returns,
  // and is the right edge after that.
  int outRow = 0, prevOut = 0, s = 0, lift = 0;
};

activelayout ActivePainter::Layout(TScrollBar* scrollBar) {
  c = paper ? W * 12 / 1024 : 12;
  totalUnits = MeasureActiveCircuit(a);
  top = frame.topBand();
  // This variable is not a painter member, yet DrawCaption and DrawBottomTexts use it for the side
  // margins in their scroll limit, so it must be set before they run.
  schematicUnit = paper ? W * 70 / 1024 : 70;
  if (fit || paper) {
    // Leaves 10 units of margin and treats a circuit under 25 units as 25, so that a short one is
    // not blown up. With W = 1024 and 60 units, c is 1024 / 70 = 14, labelSize is 9 and startX is
    // (1024 - 840) / 2 = 92. A width below 35 pixels gives 0, which is why the font size is held
    // at 1 or more further down.
    c = std::max(0, W / std::max(1, std::max(totalUnits, 25) + 10));
    labelSize = 2 * c / 3;
    startX = (W - c * totalUnits) / 2;
  } else {
    // A clipboard picture is at most 32767 pixels wide: a longer circuit is copied with a
    // smaller unit.
    if (clip)
      while (c > 1 && std::max(W, c * totalUnits + 2 * std::max((W - c * totalUnits) / 2, 3 * c)) > kMaxPictureWidth)
        --c;
    // Centres the circuit, or leaves three units at each side once it no longer fits. With W =
    // 1024 and c = 12, 60 units start at 152, while 100 units start at 36 and make the drawing
    // 1272 wide. The clipboard loop above tests this same width, so the two formulas must change
    // together.
    startX = std::max((W - c * totalUnits) / 2, 3 * c);
  }
  totalWidth = c * totalUnits;
  // Taken before the scroll shift is subtracted from startX, so the width does not vary with the
  // scroll position.
  const int drawingWidth = fit || paper ? W : totalWidth + 2 * startX;

  // Hand the frame the width the scroll bar compares with; its origin is not used, the
  // active layout has its own start rule.
  frame.begin(c, totalUnits, drawingWidth);
  int pageSize = 1;
  if (frame.scrollBarShown() && scrollBar != nullptr) {
    // The shift works out at about Position * drawingWidth / 500. With W = 1000 and a drawing 2000
    // wide, pageSize is 250, so position 250 shifts the drawing by 1000 pixels, one full window.
    pageSize = std::max(1, std::min(W * 500 / std::max(1, drawingWidth), 499));
    shift = W * scrollBar->Position() / std::max(1, pageSize);
    startX -= shift;
  }
  // Fetched after frame.begin, which opens the target.
  cv = frame.canvas();
  ink = frame.ink();
  cv->Font()->setSize(std::max(1, labelSize));
  // Rows grow downwards, so the base lies two and a half units below the middle: H = 600 and c =
  // 12 give 330. A clipboard picture is raised by the top band.
  yBase = H / 2 + 5 * c / 2 - (clip ? top : 0);
  nGic = a.count - a.ladderExtra;
  x = startX;
  s = startX;
  return {totalUnits, c, startX, yBase, drawingWidth, false, true};
}

void ActivePainter::vinLabel(int xc, int yc) const {
  cv->TextOut(xc - cv->TextWidth("Vin") / 2, yc - cv->TextHeight("Vin") / 2, "Vin");
}

void ActivePainter::updateLift(int i) {
  const actstage& st = a.stage[i];
  const int t = st.type;
  // Returns before lift is reset, so this stage keeps the lift of the stage before it.
  if (t == stageType(ActiveStageType::FirstOrderLast)) return;
  // The input row is yBase + 8 * c - lift, so a type not listed below takes its input at yBase + 8
  // * c, and a Gic stage, lifted by 8 * c, takes it exactly on the base row.
  lift = 0;
  if (t == stageType(ActiveStageType::FirstOrderNonInverting) ||
      t == stageType(ActiveStageType::FirstOrderOppositeZero) || t == stageType(ActiveStageType::PositiveSab))
    lift = 6 * c;
  if (t == stageType(ActiveStageType::FirstOrderInverting)) lift = 7 * c;
  if (t == stageType(ActiveStageType::Gic)) lift = 8 * c;
  if (t == stageType(ActiveStageType::NegativeSab)) lift = 9 * c;
  if (t == stageType(ActiveStageType::AkerbergMossberg) && untapped(i)) lift = 5 * c;
  if (t == stageType(ActiveStageType::NegativeSab) && (st.hasR[18] || st.hasC[18])) lift -= 2 * c;
  if (i == 1 && t == stageType(ActiveStageType::FirstOrderNonInverting) && a.switched && !a.noFinalStage) lift += c;
}

// Runs before DrawActiveStage, so x is still the stage's left edge. Three-amplifier and
// switched-capacitor first stages are left out because their input row is known only once the
// stage has been drawn; drawThreeAmpOrSwitchedInput gives them their terminal.
void ActivePainter::drawInputLead(int i, int inRow) const {
  const int t = a.stage[i].type;
  const bool sc = switchedCap(t);
  if (i == 1 && !threeAmp(t) && !sc) {
    const int row = t == stageType(ActiveStageType::FirstOrderLast) ? yBase : inRow;
    terminal(x - 3 * c / 4, row);
    vinLabel(x - c, row - 3 * c / 2);
    segment(x - c / 2, row, x, row);
  } else if (i > 1 && a.noFinalStage && t != stageType(ActiveStageType::FirstOrderLast) && !untapped(i) &&
             !threeAmp(t) && !sc) {
    // Starts at the pen position drawJoin set for the previous stage, (x, outRow), and so draws
    // the vertical link from that output to this input.
    cv->LineTo(x, inRow);
  } else if (i > 1 && a.noFinalStage && t != stageType(ActiveStageType::FirstOrderLast) && !untapped(i)) {
    // Three-amplifier and switched-capacitor stages join at their own input row, below.
    cv->LineTo(x, cv->PenPos().y);
    cv->LineTo(x, inRow);
  }
  // The non-inverting summing stage's bus comes down to its input row past the last
  // stage's output row, which joins it there.
  if (i == a.count + 1 && a.count > 1 && !a.switched && a.finalGain &&
      (t == stageType(ActiveStageType::FirstOrderNonInverting) ||
       t == stageType(ActiveStageType::FirstOrderOppositeZero)) &&
      prevOut > yBase - 19 * c / 2 && prevOut < yBase + 2 * c)
    DrawJunctionDot(x, prevOut, c / 4, c / 4);
}

// Three-amplifier and switched-capacitor stages report their own output row; the other listed
// types have a fixed offset from the base. A type matching no branch leaves outRow as the previous
// stage set it.
void ActivePainter::setOutputRow(int i, int outY) {
  const int t = a.stage[i].type;
  if (threeAmp(t) || switchedCap(t)) {
    outRow = outY;
  } else if (t == stageType(ActiveStageType::FirstOrderNonInverting) ||
             t == stageType(ActiveStageType::FirstOrderOppositeZero) || t == stageType(ActiveStageType::PositiveSab)) {
    outRow = yBase + c;
  } else if (t == stageType(ActiveStageType::FirstOrderInverting) || t == stageType(ActiveStageType::NegativeSab)) {
    outRow = yBase + 2 * c;
  } else if (t == stageType(ActiveStageType::Gic)) {
    outRow = yBase;
  } else if (t == stageType(ActiveStageType::FirstOrderLast)) {
    outRow = i == 1 ? yBase : prevOut;
  }
  // Without final gain, a first-order final stage adds no row of its own, and the output stays on
  // the last filter stage's row.
  if ((t == stageType(ActiveStageType::FirstOrderNonInverting) ||
       t == stageType(ActiveStageType::FirstOrderOppositeZero) ||
       t == stageType(ActiveStageType::FirstOrderInverting)) &&
      i == a.count + 1 && !a.finalGain)
    outRow = prevOut;
}

void ActivePainter::drawThreeAmpOrSwitchedInput(int i, int inY) const {
  const int t = a.stage[i].type;
  const bool A = ladderLowPassStage(i);
  const bool B = ladderBandPassStage(i);
  if (threeAmp(t)) {
    if (i == 1 && !A && !B) {
      terminal(s - 3 * c / 4, inY);
      vinLabel(s - c, inY - 3 * c / 2);
      segment(s - c / 2, inY, s, inY);
    } else if (i == 1 && A) {
      terminal(s - 5 * c / 4, yBase + c);
      vinLabel(s - 7 * c / 4, yBase - c / 2);
    } else if (i == 1 && B) {
      terminal(s - 5 * c / 4, yBase + 2 * c);
      vinLabel(s - 7 * c / 4, yBase + c / 2);
    } else if (!untapped(i) && a.noFinalStage) {
      // Continues the lead from the row where drawInputLead stopped, which is the same expression,
      // to the row the stage reported.
      segment(s, yBase + 8 * c - lift, s, inY);
    }
  } else if (switchedCap(t)) {
    if (i == 1) {
      terminal(s - 3 * c / 4, inY);
      vinLabel(s - c, inY - 3 * c / 2);
      segment(s - c / 2, inY, s, inY);
    }
  }
}

// Draws a Vout tap when the analysed output is a stage before the end. A single stage with a
// summer is excluded here and handled by drawLastOutput.
void ActivePainter::drawIntermediateOutput(int i) const {
  if (!(i == a.outputStage &&
        ((a.noFinalStage && i < a.count) || (!a.noFinalStage && i <= a.count && a.count > 1))))
    return;
  const actstage& st = a.stage[i];
  const int t = st.type;
  int xV = x - 3 * c - (a.noFinalStage ? 0 : 7 * c);
  int yV = outRow + c;
  // In a band-pass ladder the tap moves clear of the neighbouring parts' usual spot: 20 units left
  // for odd stages, 6 units up for even ones.
  if (ladderBandPassStage(i) && i < nGic) {
    if (i % 2 == 1) xV -= 20 * c;
    else yV -= 6 * c;
  }
  if (t == stageType(ActiveStageType::AkerbergMossberg) && st.polarity == 0) yV += 2 * c;
  if (t == stageType(ActiveStageType::NegativeSab) && st.hasR[8]) xV += c / 2;
  if (a.switched && !a.noFinalStage) {
    if (switchedCap(t)) xV += 5 * c;
    if (t == stageType(ActiveStageType::FirstOrderInverting)) xV += c;
    if (t == stageType(ActiveStageType::FirstOrderNonInverting)) {
      xV += c;
      yV -= c;
    }
  }
  // The stub and terminal move the pen, so it is saved here and put back at the end. With c = 12,
  // outRow = 300 and no adjustment, yV is 312: the stub ends at 306, the terminal is centred at
  // 309 and the text starts at 312.
  const TPoint pen = cv->PenPos();
  segment(xV, outRow, xV, yV - c / 2);
  terminal(xV, yV - c / 4);
  cv->TextOut(xV - cv->TextWidth("Vout") / 2, yV, "Vout");
  cv->MoveTo(pen.x, pen.y);
}

// Without a final stage the stages are chained, and this only places the pen for the next
// drawInputLead. Otherwise it extends the common input bus under the stage, from s to x.
void ActivePainter::drawJoin(int i, int inRow) const {
  if (i >= a.count) return;
  if (a.noFinalStage) {
    cv->MoveTo(x, outRow);
  } else if (a.switched) {
    segment(s, yBase + 8 * c, x, yBase + 8 * c);
  } else {
    segment(s, yBase + 9 * c, x, yBase + 9 * c);
    DrawJunctionDot(s, i == 1 ? inRow : yBase + 9 * c, c / 4, c / 4);
  }
}

// Called for the last filter stage only, when slot 0 holds a resistor or a capacitor; the resistor
// wins if both are marked. The element's position and direction are stored in slot 0 as it is
// drawn.
void ActivePainter::drawSummingElement(int i) {
  const int t = a.stage[i].type;
  const bool sc = switchedCap(t);
  actstage& s0 = a.stage[0];
  const bool r0 = s0.hasR[0];
  const int digits = std::clamp(a.design.digits, 1, 20);
  const int summingType = a.stage[a.count + 1].type;
  if (a.switched) {
    const int xL = (x + s) / 2 + (sc ? 9 * c : 6 * c);
    const int yL = yBase + 8 * c;
    if (r0) {
      s0.Rx[0] = xL, s0.Ry[0] = yL, s0.Rdir[0] = 1;
      DrawResistor(xL, yL, 5 * c, 1, s0.R[0], s0.hiR[0], s0.swR[0], digits, 1);
    } else {
      s0.Cx[0] = xL, s0.Cy[0] = yL, s0.Cdir[0] = 1;
      DrawCapacitor(xL, yL, 5 * c, 1, s0.C[0], s0.hiC[0], 0, false, 0, 0, digits, 1);
    }
    segment(s, yL, xL, yL);
    segment(xL + 5 * c, yL, x, yL);
    return;
  }
  // The element is 5 units long and sits near the middle of the stage. With s = 100, x = 340 and c
  // = 12 it runs from 196 to 256, and the two bus segments below fill the gaps on either side.
  int xL = (x + s) / 2 - 2 * c;
  if (t == stageType(ActiveStageType::NegativeSab) && a.stage[i].hasR[8]) xL += 5 * c;
  const int yL = yBase + 9 * c;
  if (r0) {
    s0.Rx[0] = xL, s0.Ry[0] = yL, s0.Rdir[0] = 1;
    DrawResistor(xL, yL, 5 * c, 1, s0.R[0], s0.hiR[0], 0, digits, 1);
  } else {
    s0.Cx[0] = xL, s0.Cy[0] = yL, s0.Cdir[0] = 1;
    DrawCapacitor(xL, yL, 5 * c, 1, s0.C[0], s0.hiC[0], 0, false, 0, 0, digits, 1);
  }
  segment(s, yL, xL, yL);
  // The row where the column from the bus ends at the summing stage. The junction dots below
  // depend on whether this is yBase + 2 * c or one unit higher, because only the higher column
  // passes the lower row.
  const int upTo =
      (t == stageType(ActiveStageType::FirstOrderNonInverting) || !a.finalGain) ? yBase + 2 * c : yBase + c;
  segment(xL + 5 * c, yL, x, yL);
  segment(x, yL, x, upTo);
  DrawJunctionDot(x, upTo, c / 4, c / 4);  // where it meets the summing stage's input
  if (i > 1) DrawJunctionDot(s, yL, c / 4, c / 4);
  // The non-inverting summing stage's input row leaves the column part way up.
  if (summingType == stageType(ActiveStageType::FirstOrderNonInverting) && upTo != yBase + 2 * c)
    DrawJunctionDot(x, yBase + 2 * c, c / 4, c / 4);
  // So does the last stage's output row, where it comes in below the input row.
  else if ((t == stageType(ActiveStageType::FirstOrderInverting) || t == stageType(ActiveStageType::NegativeSab)) &&
           upTo != yBase + 2 * c)
    DrawJunctionDot(x, yBase + 2 * c, c / 4, c / 4);
  if ((t == stageType(ActiveStageType::FirstOrderNonInverting) || t == stageType(ActiveStageType::PositiveSab)) &&
      summingType == stageType(ActiveStageType::FirstOrderInverting))
    DrawJunctionDot(x, yBase + c, c / 4, c / 4);
}

// Runs after x has moved to the right edge, while s still marks the left one.
void ActivePainter::drawLastOutput(int i, int inRow) {
  const actstage& st = a.stage[i];
  const int t = st.type;
  if (i >= a.count) {
    // A single stage and its summer: the summer's own terminal below, where it is the
    // output, stands for both.
    if ((a.noFinalStage && a.count == a.outputStage) ||
        (!a.noFinalStage && a.count == 1 && i == 2 && a.outputStage != 2)) {
      terminal(x + c / 4, outRow);
      cv->TextOut(x - c / 2 - cv->TextWidth("Vout") / 2, outRow + c / 2, "Vout");
    } else if (!a.noFinalStage && i == a.count && (a.stage[0].hasR[0] || a.stage[0].hasC[0])) {
      drawSummingElement(i);
    } else if (!a.noFinalStage && i == a.count && t == stageType(ActiveStageType::NegativeSab) &&
               (a.stage[a.count + 1].type == stageType(ActiveStageType::FirstOrderNonInverting) || !a.finalGain)) {
      DrawJunctionDot(x, outRow, c / 4, c / 4);
    }
  }
  if (i == 1 && a.count == 1 && !a.noFinalStage && st.hasR[0])
    DrawJunctionDot(s, inRow, c / 4, c / 4);
  if (i == a.count + 1 && i == a.outputStage) {
    // With no final gain the terminal belongs on the last filter stage's row, one unit higher if
    // that stage is a switched-capacitor type.
    int yv = a.finalGain ? outRow : prevOut;
    const int lastType = a.stage[a.count].type;
    if ((lastType == stageType(ActiveStageType::SwitchedCap) ||
         lastType == stageType(ActiveStageType::SwitchedCapAlternative)) &&
        !a.finalGain)
      yv -= c;
    terminal(x + c / 4, yv);
    cv->TextOut(x - c / 2 - cv->TextWidth("Vout") / 2, yv + c / 2, "Vout");
  }
}

// The order of the steps matters: the lift gives the input row, the lead needs x at the left edge,
// and drawing the stage supplies the width and rows used by everything after it. s and prevOut are
// updated last because the helpers still need the old values.
void ActivePainter::DrawStage(int i) {
  const int t = a.stage[i].type;
  updateLift(i);
  const int inRow = yBase + 8 * c - lift;
  drawInputLead(i, inRow);
  int inY = 0, outY = 0;
  // A FirstOrderLast stage is placed on the previous output row instead of the base, so that it
  // continues that line.
  const int y = t == stageType(ActiveStageType::FirstOrderLast) ? (i == 1 ? yBase : prevOut) : yBase;
  const int w = DrawActiveStage(x, y, c, a, i, true, inY, outY);
  x += c * w;
  setOutputRow(i, outY);
  drawThreeAmpOrSwitchedInput(i, inY);
  drawIntermediateOutput(i);
  drawJoin(i, inRow);
  drawLastOutput(i, inRow);
  s = x;
  prevOut = outRow;
}

void ActivePainter::DrawCaption() {
  const int captionSize = paper ? H * 8 / 721 : 8;
  int scrollOffset = 0;
  // The furthest the caption may follow the scrolling. With W = 1000, totalWidth = 1200 and
  // schematicUnit = 70 it is 340, so a shift of 500 moves the caption by only 340.
  const int L = std::max(0, 2 * schematicUnit + totalWidth - W);
  const int rawOffset = std::min(std::max(0, std::min(shift, L)), L);
  if (!clip && !paper && !fit) scrollOffset = rawOffset;
  // The font name is put back and the colour set to ink after DrawSpecCaption, so the texts that
  // follow do not depend on the font it leaves. The size is not restored; DrawBottomTexts sets its
  // own.
  const std::string name = cv->Font()->Name();
  cv->Font()->setSize(captionSize);
  const int yc = paper ? H * 50 / 721 : clip ? 20 - controlHeight : top + 2;
  DrawSpecCaption(W / 2 - scrollOffset, std::max(0, yc), a.design, a.switched, 'C', paper);
  cv->Font()->setName(name);
  cv->Font()->setColor(ink);
}

bool ActivePainter::DrawBottomTexts() {
  const int L = std::max(0, 2 * schematicUnit + totalWidth - W);
  const int rawOffset = std::min(std::max(0, std::min(shift, L)), L);
  const bool negative = HasNegativeElements(a);
  cv->Font()->setSize(paper ? W * 8 / 1024 : 8);
  const int raise = clip ? top : frame.scrollBarHeight();
  const int textX = frame.across(10);
  {
    // The texts stack upwards from the bottom edge. With both annotations and the warning present,
    // they stand at 47, 35 and 20; with the first annotation alone, it stands at 20.
    const int J = (a.annotation2.empty() ? 20 : 32) + (negative ? 15 : 0);
    const int J2 = negative ? 35 : 20;
    if (!a.annotation1.empty()) cv->TextOut(textX, H - frame.down(J) - raise, a.annotation1);
    if (!a.annotation2.empty()) cv->TextOut(textX, H - frame.down(J2) - raise, a.annotation2);
  }
  // Must precede the date's TextWidth call, since the date is placed by its measured width in this
  // size.
  cv->Font()->setSize(std::max(1, labelSize));
  const int dateOffset = (clip || paper) ? 0 : rawOffset;
  const int dateX = W - cv->TextWidth(a.date) - frame.across(50) - dateOffset;
  const int dateY = H - frame.down(20) - raise;
  cv->TextOut(dateX, dateY, a.date);
  // The limit is the number of the last stage drawn, so the line appears only when the output is
  // taken before the end of the circuit.
  if (a.outputStage < (a.noFinalStage ? a.count : a.count + 1)) {
    char line[48];
    std::snprintf(line, sizeof line, "Analysis Output Stage: %d", a.outputStage);
    cv->TextOut(dateX, dateY - frame.down(15), line);
  }
  if (negative) cv->TextOut(textX, dateY, "WARNING: Contains Negative Elements");
  cv->Font()->setColor(ink);
  return negative;
}

}  // namespace

// Returns a default activelayout, with nothing painted, if the frame is not active or the stage
// count does not fit. The negative flag is filled in at the end, from DrawBottomTexts.
activelayout DrawActiveCircuit(Actcir& a, TForm* window, TScrollBar* scrollBar, bool toPrinter,
                               bool toClipboard) {
  activelayout out;
  SchematicFrame frame(window, scrollBar, toPrinter, toClipboard);
  if (!frame.active() || !CountInRange(a)) return out;
  ActivePainter painter(a, frame);
  out = painter.Layout(scrollBar);
  const int N = StageTotal(a);
  for (int i = 1; i <= N; ++i) painter.DrawStage(i);
  painter.DrawCaption();
  out.negative = painter.DrawBottomTexts();
  return out;
}
