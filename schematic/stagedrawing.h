#pragma once
// What every stage drawer of the active schematic draws with: one stage being drawn (its
// presence reads, placement writes and drawing calls, all of which do nothing in the
// measuring pass), and the links a non-switched summing form's stage makes to the output bus.

#include <algorithm>
#include <initializer_list>
#include <string>

#include "active/actcir.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "schematic/activestages.h"
#include "schematic/frame.h"
#include "schematic/symbols.h"

namespace morvane::schematic::stagedrawing {

// One stage being drawn: presence reads, placement writes and the drawing calls, all of
// which do nothing in the measuring pass.
struct Stage {
  Actcir& a;
  int i;
  int c;
  bool draw;
  actstage& s;
  TCanvas* cv = nullptr;

  Stage(Actcir& circuit, int index, int unit, bool d)
      : a(circuit), i(index), c(unit), draw(d), s(circuit.stage[index]) {
    if (draw && graphics != nullptr) cv = graphics->Canvas();
    if (cv == nullptr) draw = false;
  }

  bool R(int k) const { return s.hasR[k] && !wired[k]; }
  bool C(int k) const { return s.hasC[k]; }
  bool RC(int k) const { return R(k) || C(k); }
  // Resistors of no resistance that the circuit (and its deck) takes as a plain wire, or that
  // are no part of it (a summing stage's R1): the drawer leaves them out and draws the wire.
  bool wired[actstage::slots] = {};
  int digits() const { return std::clamp(a.design.digits, 1, 20); }
  bool summing() const { return !a.noFinalStage; }
  int count() const { return a.count; }

  void line(int x1, int y1, int x2, int y2) const {
    if (!draw) return;
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  }
  // A polyline through the points, as separate segments.
  void path(std::initializer_list<TPoint> pts) const {
    if (!draw || pts.size() < 2) return;
    const TPoint* p = pts.begin();
    for (std::size_t k = 1; k < pts.size(); ++k) line(p[k - 1].x, p[k - 1].y, p[k].x, p[k].y);
  }
  void dot(int x, int y) const {
    if (draw) DrawJunctionDot(x, y, c / 4, c / 4);
  }
  // The leads of element k's parallel pair between columns xLeft and xRight, each part
  // (the capacitor on capRow, the resistor on resRow) drawn from xLeft + c to xRight - c,
  // every lead end dotted: the topmost row a part takes, or `top` where there is none.
  int pairLeads(int k, int xLeft, int xRight, int capRow, int resRow, int top) const {
    for (const bool capacitor : {true, false}) {
      if (!(capacitor ? C(k) : R(k))) continue;
      const int ry = capacitor ? capRow : resRow;
      line(xLeft, ry, xLeft + c, ry);
      line(xRight - c, ry, xRight, ry);
      dot(xLeft, ry);
      dot(xRight, ry);
      top = std::min(top, ry);
    }
    return top;
  }
  void ground(int x, int y) const {
    if (draw) DrawGroundSymbol(x, y, c);
  }
  void groundLeft(int x, int y) const {
    if (draw) DrawGroundLeft(x, y, c);
  }
  void groundRight(int x, int y) const {
    if (draw) DrawGroundRight(x, y, c);
  }
  void opAmp(int k, int x, int y, int variant) const {
    if (!draw) return;
    s.ampX[k] = x;
    s.ampY[k] = y;
    DrawOpAmp(x, y, c, variant);
  }
  void placeR(int k, int x, int y, bool horizontal) const {
    if (!draw) return;
    s.Rx[k] = x;
    s.Ry[k] = y;
    s.Rdir[k] = horizontal ? 1 : 0;
  }
  void placeC(int k, int x, int y, bool horizontal) const {
    if (!draw) return;
    s.Cx[k] = x;
    s.Cy[k] = y;
    s.Cdir[k] = horizontal ? 1 : 0;
  }
  // Places and draws a present resistor (length 5c, or -5c for the label on the other side).
  void resistor(int k, int x, int y, bool horizontal, bool flip = false) const {
    if (!draw || !R(k)) return;
    placeR(k, x, y, horizontal);
    DrawResistor(x, y, flip ? -5 * c : 5 * c, horizontal ? 1 : 0, s.R[k], s.hiR[k], s.swR[k],
                 digits(), 1);
  }
  void capacitor(int k, int x, int y, bool horizontal, bool flip = false) const {
    if (!draw || !C(k)) return;
    placeC(k, x, y, horizontal);
    DrawCapacitor(x, y, flip ? -5 * c : 5 * c, horizontal ? 1 : 0, s.C[k], s.hiC[k], 0.0L, false,
                  0.0L, 0.0L, digits(), 1);
  }
  // R_k and C_k sharing one place: whichever is present (both when both are).
  void either(int k, int x, int y, bool horizontal, bool flip = false) const {
    capacitor(k, x, y, horizontal, flip);
    resistor(k, x, y, horizontal, flip);
  }

  void text(int x, int y, const std::string& t, bool changed) const {
    if (!draw) return;
    const TColor saved = cv->Font()->Color();
    if (changed) cv->Font()->setColor(TColor(colourScheme.changecolor));
    cv->TextOut(x, y, t);
    cv->Font()->setColor(saved);
  }
  int textWidth(const std::string& t) const { return draw ? cv->TextWidth(t) : 0; }
  // The step between stacked text lines: a unit, or the font's height when that is taller.
  int lineStep() const { return draw ? std::max(c, cv->TextHeight("Wo") + 1) : c; }
  void unstable(int x, int y) const {
    if (!draw || !s.unstable) return;
    const TColor saved = cv->Font()->Color();
    cv->Font()->setColor(clRed);
    cv->TextOut(x, y, "Unstable");
    cv->Font()->setColor(saved);
  }
  std::string freq(long double w) const { return StageFrequencyText(a, w); }
  // The one-line annotation "Wo = ..    Wn = ..    Q = ..", centred on xc, each part in its
  // own change colour. withZeroFrequency prints the frequency part whatever its value.
  void centredLine(int xc, int y, bool withZeroFrequency) const {
    if (!draw) return;
    std::string f = (withZeroFrequency || s.wo > 0.0L) ? freq(s.wo) : "";
    std::string n = s.wn > 0.0L ? "    " + StageNotchText(a, s.wn) : "";
    std::string q = s.Q > 0.0L ? "    " + StageQText(a, s.Q) + "    " : "";
    int xt = xc - textWidth(f + n + q) / 2;
    text(xt, y, f, s.hiCaption);
    xt += textWidth(f);
    text(xt, y, n, s.hiWn);
    xt += textWidth(n);
    text(xt, y, q, s.hiQ);
  }
};

// The summing-form connections of a stage whose output row is `out` and width W
// (non-switched form).
void OutputBusLinks(const Stage& st, int x, int y, int W, int out);

// A switched summing form's branch: from the stage's output at (bx, from) up through its
// summing element R0 or C0 (standing at (bx, by)) to the bus row three units above it, and
// along that row back to the branch of the stage before.
void SwitchedSummingBranch(const Stage& st, int bx, int from, int by);

}  // namespace morvane::schematic::stagedrawing
