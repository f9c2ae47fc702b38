/*
 * Draws a passive ladder circuit on the surface that SchematicFrame supplies: window, printer page
 * or clipboard picture. Layout fixes the grid unit and rails from a column count made beforehand,
 * DrawSource sets the running column f, and DrawPosition advances f through the ladder in order.
 * The positions' coordinates are stored in the shown record on the way, where the lattice, the
 * tank texts and the load read them back. A change to the column advance therefore needs the same
 * change in CountColumns, or the drawing no longer fits the width reserved for it.
 */
#include "schematic/passive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/designcaption.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "schematic/frame.h"
#include "schematic/passivepainter.h"
#include "schematic/symbols.h"

// An index outside the slots yields one spare field, so callers asking for i - 1 or i - 2 stay
// inside the array. What is read there is only what was last written through such an index.
int& ElementX(circuit& c, int i) {
  return i >= 0 && i < circuit::slotCount ? c.elementX[i] : c.elementXOutside;
}
int& ElementY(circuit& c, int i) {
  return i >= 0 && i < circuit::slotCount ? c.elementY[i] : c.elementYOutside;
}

namespace {

using morvane::schematic::SchematicFrame;
using morvane::schematic::passivedrawing::kTwoPi;
using morvane::schematic::passivedrawing::Ladder;
using morvane::schematic::passivedrawing::Segment;

// Predicts the column that f reaches while painting. A source resistance on a voltage source
// followed by series coil, shunt capacitor and series coil, with no extra columns or equalisers,
// gives 2 + 0 + 1 = 3; painting goes from f = 1 to 2, stays there for the shunt, and ends at 3.
int CountColumns(const Ladder& l) {
  const circuit& c = l.c;
  int N = 0;
  for (int i = 1; i <= l.n; ++i) {
    if (l.series(i)) {
      N += 1;
      if (l.pair(i)) N += 1;
      if (i == 1 && c.sourceOhms != 0.0L) N += 1;
    } else if (l.shunt(i)) {
      // A shunt arm hangs at the current column and takes none itself; only a following shunt arm
      // forces a column of rail between the two.
      if (l.shunt(i + 1) && i < l.n) N += 1;
      if (i == 1) N += 1;
      // The last shunt arm needs a column of rail before the load. A single shunt arm meets both
      // this test and the one above it and so counts 2.
      if (i == l.n) N += 1;
      if (l.extraBeforeThree(i)) N += 1;
    }
    if (l.extraBeforeSeries(i) || l.extraBeforeShuntPair(i)) N += 1;
  }
  if (l.shuntEqualiser()) {
    N += 2;
    if ((l.series(l.n) && !l.pair(l.n) && l.secondBranch()) || (l.seriesEqualiser() && l.series(l.n))) N += 1;
  } else if (l.seriesEqualiser()) {
    N += 1;
    if (l.series(l.n)) N += 1;
  }
  if (l.seriesEqualiser() && l.pair(l.n) && l.shunt(l.n) && l.balanced()) N += 1;
  // A current source has its resistance upright in a column of its own, and DrawSource then adds a
  // column of rail before a first shunt arm, leaving f at 2.
  if (!l.voltageSource() && !l.equalisers() && l.shunt(1) && c.sourceOhms != 0.0L) N += 1;
  return N;
}

// The result is the distance between the rails in units. One position with a second leg, or one
// shunt pair, is enough to make the whole drawing two units high.
int CountRows(const Ladder& l) {
  for (int i = 1; i <= l.n; ++i) {
    if (l.twin(i) || l.c.balancedAux[i] != 0) return 2;
    if (l.pair(i) && l.shunt(i)) return 2;
  }
  if (l.c.equalizerShown != 0 && l.c.ampEquShunt != 0) return 2;
  return 1;
}

// Kinds 0 to 2 keep their figure in value, while kind 3 keeps its two in resonatorL and
// resonatorC. Bridges count as well, and zero is not negative.
bool HasNegative(const Ladder& l) {
  const circuit& c = l.c;
  for (int i = 1; i <= l.n; ++i) {
    if (c.kind[i] <= 2 && c.value[i] < 0.0L) return true;
    if (c.kind[i] == 3 && (c.resonatorL[i] < 0.0L || c.resonatorC[i] < 0.0L)) return true;
    if (c.equalizerMember[i] != 0 && c.pairValueA[i] < 0.0L) return true;
  }
  return false;
}

// The coefficient of the second coil of a coupled pair at (x, y), unless it is 1.
void CouplingText(TCanvas* c, double k, int x, int y, int unit, TColor ink) {
  // The comparison is exact, so 0.999 is still written, and appears as "K = 1.00".
  if (k == 1.0) return;
  char text[32];
  std::snprintf(text, sizeof text, "K = %.2f", k);
  const int size = c->Font()->Size();
  // Four fifths of the label size, so 10 becomes 8, and at least 1. The size is put back below
  // because the labels that follow use the same font.
  c->Font()->setSize(std::max(1, size * 4 / 5));
  c->Font()->setColor(ink);
  c->TextOut(x + unit / 4 + c->Pen()->Width(), y + unit / 8, text);
  c->Font()->setSize(size);
}

// The lattice of a balanced series arm between the shunt arms at i - 2 and i: each cross
// arm leaves its own rail at the top and hangs from the other side's. A two-terminal arm
// crosses above its body (its lead cut between a fifth and half a unit below the rail); an
// LC pair crosses between its coil and capacitor (the capacitor's lead cut from the coil's
// end to just above its plate, steep enough to read over the lattice's four columns), so
// that each coil goes on to the other arm's capacitor, as the deck joins them.
void LatticeCross(TCanvas* c, circuit& shown, int i, int unit) {
  // Both arms must already have their coordinates stored, which holds when DrawPosition calls this
  // for i, after i - 2 has been through it.
  const int x = ElementX(shown, i), y = ElementY(shown, i);
  const int xp = ElementX(shown, i - 2), yp = ElementY(shown, i - 2);
  const TColor pen = c->Pen()->Color();
  const bool pairs = shown.kind[i] == 3;
  // With a unit of 100 the gap runs from 100 to 135 below the rail for pairs and from 20 to 50 for
  // two-terminal arms.
  const int cutFrom = pairs ? unit : unit / 5, cutTo = pairs ? 27 * unit / 20 : unit / 2;
  // The gaps are made by drawing over the finished leads in the background colour. The pen's own
  // colour must return before the crossing lines, or they would be invisible too.
  c->Pen()->setColor(c->Brush()->Color());
  Segment(c, x, y + cutFrom, x, y + cutTo);
  Segment(c, xp, yp + cutFrom, xp, yp + cutTo);
  c->Pen()->setColor(pen);
  if (pairs) {
    Segment(c, xp, yp + cutTo, x, y + cutFrom);
    Segment(c, x, y + cutTo, xp, yp + cutFrom);
  } else {
    Segment(c, x, y + cutTo, xp, yp + cutFrom);
    // The short lead left between rail and gap is drawn again, so the diagonal joins an unbroken
    // line where the erasing stroke touched its end.
    Segment(c, xp, yp + cutFrom, xp, yp);
    Segment(c, xp, yp + cutTo, x, y + cutFrom);
    Segment(c, x, y + cutFrom, x, y);
  }
}

// Paints the design caption with the surface's font kept.
void Caption(TCanvas* c, int x, int y, const param& design, bool toPrinter) {
  const std::string name = c->Font()->Name();
  const int size = c->Font()->Size();
  DrawSpecCaption(x, y, design, false, 'C', toPrinter);
  c->Font()->setName(name);
  c->Font()->setSize(size);
}

}  // namespace

namespace morvane::schematic::passivedrawing {

// The element count is taken as it stands, so the caller must have checked it against the record's
// limits. The digits are clamped: 0 becomes 1 and 25 becomes 20.
Painter::Painter(circuit& shown_, const circuit& reference_, SchematicFrame& frame_)
    : shown(shown_),
      reference(reference_),
      frame(frame_),
      n(shown_.elementCount),
      l{shown_, shown_.elementCount},
      digits(std::clamp(shown_.design.digits, 1, 20)),
      qAsResistance(shown_.lossAsResistor != 0),
      W(frame_.width()),
      H(frame_.height()) {}

// Must run before any drawing, since it sets the canvas, ink, unit and rail positions that the
// other methods use. The unit is settled first because the origin and both rails derive from it.
void Painter::Layout() {
  N = CountColumns(l);
  rows = CountRows(l);
  unit = 70;
  int drawingWidth = 0;
  if (frame.onPaper()) {
    // N + 2 leaves two columns of margin, and W / 6 keeps a short ladder from growing huge. With W
    // 3000 and N 10 the bounds are 500 and 250, so the unit is 250.
    unit = std::min(W / 6, (W / std::max(1, N + 2)) / 10 * 10);
    drawingWidth = W;
  } else if (shown.fitToWindow != 0) {
    // Here the smaller bound is rounded down to tens as a whole: W 1000 and N 6 give the lesser of
    // 166 and 125, hence 120.
    unit = std::min(W / 6, W / std::max(1, N + 2)) / 10 * 10;
    drawingWidth = W;
  } else {
    // Without fitting, the unit stays at 70 and the width grows with the ladder instead: 12
    // columns need 140 + 840 = 980.
    drawingWidth = 2 * unit + N * unit;
  }
  // With both equalisers the bridged-T network stands above and below the rails: the unit
  // is limited by the height as well.
  const int unit0 = frame.across(70);
  if (l.bothEqualisers() && (frame.onPaper() || shown.fitToWindow != 0)) {
    const bool v = l.bridgedSecondBranch();
    if (frame.onPaper() && v && l.balanced()) unit = std::min(unit, H / 10);
    // The number of units the bridged network and the rails share in height. With H 700, unit0 70
    // and d 5, the limit is 560 / 5 = 112, rounded down to 110.
    const int d = l.balanced() ? (v ? 7 : 5) : (v ? 5 : 4);
    unit = std::min(unit, (H - 2 * unit0) / d) / 10 * 10;
  }
  // Rounding down to tens gives 0 once a column has fewer than ten pixels, which would collapse
  // the drawing onto one point.
  unit = std::max(unit, 1);
  shown.drawScale = unit;
  schematicUnit = unit;
  x0 = frame.begin(unit, N, drawingWidth);
  c = frame.canvas();
  ink = frame.ink();
  // Only the clipboard picture leaves out the top band, so its heights are moved up by that much;
  // elsewhere the band is 0.
  band = frame.onClipboard() ? frame.topBand() : 0;
  int top = H / 2 + frame.down(55) - rows * unit / 2;
  if (l.bothEqualisers()) {
    const bool v = l.bridgedSecondBranch();
    // First the top is raised to leave room below the rails, then it is lowered to leave room
    // above them. The second step comes last and wins when both cannot be met.
    if (frame.onPaper() || shown.fitToWindow != 0) top = std::min(top, H - (v ? 10 : 9) * unit / 2);
    const int k = 3 * W / 4 < (N - 3) * unit + x0 + frame.shift() ? 4 : 8;
    // With unit 100, unit0 70, k 8 and a bridged second branch the top is at least 160 + 120 + 105
    // = 385.
    top = std::max(top, k * unit / 5 + (v ? 6 * unit / 5 : 0) + 3 * unit0 / 2);
  }
  y0 = top - band;
  yB = y0 + rows * unit;
  shuntTop = y0;
  shuntBottom = yB;
}

// Needs the unit from Layout. On paper the size follows the page width but is capped by the unit,
// so that labels fit their columns: W 3000 gives 29, which a unit of 200 cuts to 22.
void Painter::SetLabelFont() {
  int fontSize = frame.onPaper() ? 10 * W / 1024 : unit / 8;
  if (graphics->fontScaleCode == 6) fontSize = fontSize * 9 / 10;
  fontSize = std::min(fontSize, frame.onPaper() ? unit / 9 : unit / 7);
  // The record receives the size before the lower limit of 1, so it can hold 0 for a very small
  // unit while the canvas font gets 1.
  shown.labelFontSize = fontSize;
  c->Font()->setSize(std::max(1, fontSize));
  dotR = unit / 20;
}

void Painter::complexText(int xc, int y) const {
  const std::string t = "Complex";
  c->TextOut(xc - c->TextWidth(t) / 2, y, t);
}

// Both rails across one column from x; lifted half a unit outward when a neighbouring
// shunt LC pair hangs from the outer lines.
void Painter::railsAcross(int x, bool lifted, bool upper, bool lower) const {
  const int lift = lifted ? unit / 2 : 0;
  if (upper) Segment(c, x, y0 - lift, x + unit, y0 - lift);
  if (lower) Segment(c, x, yB + lift, x + unit, yB + lift);
}

// Writes 1 / sqrt(|a * b|), centred between the two x. Values 1 and 0.25 give 2 R/S, or about
// 0.318 Hz. The absolute value lets a negative element through, and a zero product falls back to
// the reference frequency, used as it stands without the division by two pi.
void Painter::tankText(long double a, long double b, int xFrom, int xTo, int y) const {
  long double w = 0.0L;
  std::string unitName = shown.design.hertzUnits ? "Hz" : "R/S";
  if (a * b != 0.0L) {
    w = 1.0L / std::sqrt(std::fabs(a * b));
    if (shown.design.hertzUnits) w /= kTwoPi;
  } else {
    w = shown.design.referenceFrequency;
  }
  const std::string t = FormatEngValue(w, digits, true, unitName);
  c->TextOut((xFrom + xTo) / 2 - c->TextWidth(t) / 2, y, t);
}

// The stage Q and natural frequency of the resonator section a capacitive or inductive
// bridge at position i belongs to, from the reference ladder.
void Painter::stageTexts(int i, int x, int span) const {
  const circuit& R = reference;
  // DrawPassiveCircuit checks the count of the shown record only, so the reference's own count is
  // brought into range here.
  const Ladder r{R, std::clamp(R.elementCount, 0, circuit::maxElements)};
  const bool gate = R.balancedAux[i] != 0;
  long double q = 0.0L, wo = 0.0L;
  if (shown.sectionPart[i] == 1) {
    // Inductive bridge. With no second leg, a bridge of 1, a next coil of 4 and a value of 2 at i
    // give q = 2 * sqrt(4) = 4 and xv = 4, so wo = 4 / sqrt(16) = 1.
    const long double lc = R.pairValueA[i] * (gate ? 2 : 1);
    const long double lr = R.resonatorL[i + 1];
    q = 2.0L * std::sqrt(lr / lc);
    const long double xv = R.value[i] * (gate ? 1 : 2);
    wo = q / std::sqrt(std::fabs(xv * lr));
  } else {
    // Capacitive bridge. With no second leg, a bridge of 1, a next capacitor of 4 and an uncoupled
    // coil of 2 at i give q = 2 * sqrt(1/4) = 1, lr = 1 and wo = 1 / sqrt(4) = 0.5.
    const long double cc = R.pairValueA[i] * (gate ? 0.5L : 1.0L);
    long double lr = 0.0L, cr = R.value[i + 1];
    if (r.pair(i + 1)) {
      lr = R.resonatorL[i + 1];
      cr = R.resonatorC[i + 1];
    }
    if (R.coupling[i] == 0) lr += R.value[i] * (gate ? 1.0L : 0.5L);
    q = 2.0L * std::sqrt(cc / cr);
    wo = 1.0L / std::sqrt(std::fabs(lr * cr));
  }
  if (R.design.hertzUnits) wo /= kTwoPi;
  // The first text line in twentieths of a unit below the upper rail; it starts higher for an
  // uncoupled coil followed by a capacitor.
  const int row = shown.kind[i] == 1 && shown.coupling[i] == 0 && shown.kind[i + 1] == 0 ? 1 : 5;
  char qText[48];
  std::snprintf(qText, sizeof qText, "%2.4f", double(q));
  const int xq = x + unit / 8;
  c->TextOut(xq, y0 + row * unit / 20, "Stage Q =");
  c->TextOut(xq, y0 + (row + 4) * unit / 20, qText);
  const std::string woText =
      FormatEngValueDouble(double(wo), 4, false, shown.design.hertzUnits ? "Hz" : "R/S");
  // A span of one row has no height for four lines, so the frequency goes one unit to the right;
  // with two rows it goes underneath.
  if (span == 1) {
    c->TextOut(xq + unit, y0 + row * unit / 20, "Stage Wo =");
    c->TextOut(xq + unit, y0 + (row + 4) * unit / 20, woText);
  } else {
    c->TextOut(xq, y0 + (row + 9) * unit / 20, "Stage Wo =");
    c->TextOut(xq, y0 + (row + 13) * unit / 20, woText);
  }
}

// The stage texts of a section of coupled coils (position i + 2 the second coil of a pair
// whose first is at i), from the reference ladder.
void Painter::coupledStageTexts(int i, int x) const {
  // Three section shapes are recognised, tested on the reference ladder: series coil then shunt
  // capacitor, shunt pair then series pair, and shunt capacitor then series coil. A section of
  // another shape gets no text.
  const circuit& R = reference;
  const Ladder r{R, std::clamp(R.elementCount, 0, circuit::maxElements)};
  const auto woOf = [&](long double a, long double b) {
    long double w = 1.0L / std::sqrt(std::fabs(a * b));
    if (R.design.hertzUnits) w /= kTwoPi;
    return FormatEngValueDouble(double(w), 4, false, shown.design.hertzUnits ? "Hz" : "R/S");
  };
  // A position with a second leg counts its value twice, as the frequency is that of both legs
  // together.
  const long double xv = R.value[i] * (R.balancedPresent[i] != 0 ? 2 : 1);
  const int xt = x + unit / 8;
  if (R.kind[i] == 1 && r.series(i) && R.kind[i + 1] == 0 && r.shunt(i + 1)) {
    c->TextOut(xt, y0 + 5 * unit / 20, "Stage Wo =");
    c->TextOut(xt, y0 + 9 * unit / 20, woOf(xv, R.value[i + 1]));
  } else if (r.pair(i) && r.shunt(i) && r.pair(i + 1) && r.series(i + 1)) {
    // The Q comes from the ratio of the two coils alone: 4 and 1 give 2.
    const long double q = std::sqrt(std::fabs(R.resonatorL[i] / R.resonatorL[i + 1]));
    char qText[48];
    std::snprintf(qText, sizeof qText, "%2.4f", double(q));
    const int xq = x + 2 * unit + 8 * unit / 10;
    c->TextOut(xq, y0 + unit / 20, "Stage Q =");
    c->TextOut(xq, y0 + 5 * unit / 20, qText);
    c->TextOut(xq, y0 + 10 * unit / 20, "Stage Wo =");
    c->TextOut(xq, y0 + 14 * unit / 20, woOf(R.resonatorL[i], R.resonatorC[i]));
  } else if (R.kind[i] == 0 && r.shunt(i) && R.kind[i + 1] == 1 && r.series(i + 1)) {
    c->TextOut(xt, y0 + unit / 2, "Stage Wo =");
    c->TextOut(xt, y0 + 14 * unit / 20, woOf(xv, R.value[i + 1]));
  }
}

// Leaves f at the column of the first position: 0 with no source resistance and a series element
// first, 1 with a resistance or a shunt arm first, and 2 for a current source with both.
void Painter::DrawSource() {
  if (l.voltageSource())
    DrawVoltageSource(x0, y0, unit, rows);
  else
    DrawCurrentSource(x0, y0, unit, rows);
  f = 0;
  if (shown.sourceOhms != 0.0L) {
    f = 1;
    if (!l.voltageSource()) {
      Segment(c, x0, y0, x0 + unit, y0);
      Segment(c, x0, yB, x0 + unit, yB);
      DrawResistor(x0 + unit, y0, unit, 0, shown.sourceOhms, false, 0, digits, rows);
      if (shown.source.last >= 0) complexText(x0 + unit, y0 + (rows == 1 ? 21 : 41) * unit / 20);
      dot(x0 + unit, y0);
      dot(x0 + unit, yB);
      if (l.shunt(1)) {
        Segment(c, x0 + unit, y0, x0 + 2 * unit, y0);
        Segment(c, x0 + unit, yB, x0 + 2 * unit, yB);
        f = 2;
      }
    } else {
      DrawResistor(x0, y0, unit, 1, shown.sourceOhms, false, 0, digits, 1);
      if (shown.source.last >= 0) complexText(x0 + unit / 2, y0 + unit / 10);
      // In a balanced circuit the return rail carries its own share of the source resistance where
      // the plain wire would run.
      if (shown.balanced != 0) {
        DrawResistor(x0, yB, unit, 1, shown.balancedSourceResistance, false, 0, digits, -1);
        if (shown.source.last >= 0) complexText(x0 + unit / 2, yB + unit / 10);
      } else {
        Segment(c, x0, yB, x0 + unit, yB);
      }
    }
  } else if (l.shunt(1)) {
    f = 1;
    Segment(c, x0, y0, x0 + unit, y0);
    Segment(c, x0, yB, x0 + unit, yB);
  }
}

// Returns false for a kind other than 0 to 3, on which DrawPosition stops without taking a column.
bool Painter::drawElement(int i, int x, int y, int orientation, int span, bool parallelPartner) const {
  const bool series = orientation == 1;
  const long double qi = qAsResistance ? shown.lossResistance[i] : shown.q[i];
  const long double qt = qAsResistance ? shown.twin.lossResistance[i] : shown.twin.q[i];
  const int kind = shown.kind[i];
  if (kind == 1) {
    DrawInductor(x, y, shown.coupling[i], unit, orientation, shown.value[i], false, qi,
                 qAsResistance, 0, 0, digits, span);
    if (shown.coupling[i] < 0) CouplingText(c, shown.couplingCoefficient[i], x, y, unit, ink);
    // The twin sits two units down, which is on the return rail only while the rails are two rows
    // apart; CountRows has to see to that.
    if (shown.balancedPresent[i] != 0) {
      DrawInductor(x, y + 2 * unit, shown.coupling[i], unit, orientation, shown.twin.value[i],
                   false, qt, qAsResistance, 0, 0, digits, span);
      if (shown.coupling[i] < 0) CouplingText(c, shown.balancedCouplingCoefficient[i], x, y + 2 * unit, unit, ink);
    }
    // The coupled coils of a bridged tee whose second leg shares the coupling: two bars
    // from the shunt arm's column to the second coil's winding.
    if (i >= 3 && series && shown.coupling[i] < 0 && shown.balancedAux[i] != 0 &&
        shown.equalizerMember[i - 2] != 0) {
      Segment(c, x + unit / 10, y + 3 * unit / 40, x - unit, y + 3 * unit / 40);
      Segment(c, x + unit / 10, y + unit / 10, x - unit, y + unit / 10);
    }
  } else if (kind == 0) {
    // A capacitor in parallel with the pair before it spans a single row instead of reaching from
    // rail to rail, which is why DrawPosition leaves out its lower dot.
    DrawCapacitor(x, y, unit, orientation, shown.value[i], false, qi, qAsResistance, 0, 0,
                  digits, parallelPartner ? 1 : span);
    if (shown.balancedPresent[i] != 0)
      DrawCapacitor(x, y + 2 * unit, unit, orientation, shown.twin.value[i], false, qt,
                    qAsResistance, 0, 0, digits, parallelPartner ? 1 : span);
  } else if (kind == 2) {
    DrawResistor(x, y, unit, orientation, shown.value[i], false, 0, digits, span);
    if (shown.balancedPresent[i] != 0)
      DrawResistor(x, y + 2 * unit, unit, orientation, shown.twin.value[i], false, 0, digits, span);
  } else if (kind == 3) {
    DrawResonator(x, y, unit, shown, false, i);
    if (shown.balancedPresent[i] != 0) DrawResonator(x, y + 2 * unit, unit, shown, true, i);
  } else {
    return false;
  }
  return true;
}

// Tank frequency of an element in parallel with the one before.
void Painter::drawTankTexts(int i, int x, int y, bool series, int span) const {
  const int kind = shown.kind[i];
  // The partner's value in the product, from either leg's arrays.
  const auto partner = [&](const long double* value, const long double* pairL, const long double* pairC) {
    if (!l.pair(i - 1)) return value[i - 1];
    // With the pair's capacitance, the combination's parallel resonance.
    const long double Lp = pairL[i - 1], Cp = pairC[i - 1];
    // The caller multiplies this by value[i], giving the coil times the two capacitances in
    // series: coil 2 with capacitors 1 and 1 gives a partner of 1 and a frequency of 1. If the
    // capacitances cancel to zero, the coil alone is returned.
    if (kind == 0 && Cp != 0.0L && value[i] + Cp != 0.0L) return Lp * Cp / (value[i] + Cp);
    return kind == 0 ? Lp : Cp;
  };
  const long double other = partner(shown.value, shown.resonatorL, shown.resonatorC);
  const int xp = ElementX(shown, i - 1);
  if (series)
    tankText(shown.value[i], other, xp, x + unit, y + 3 * unit / 20);
  else
    tankText(shown.value[i], other, xp, x, y + 21 * unit / 20 + (std::abs(span) - 1) * unit);
  // The second leg's pair, when both members have their twins.
  if (shown.balancedPresent[i] != 0 && shown.balancedPresent[i - 1] != 0) {
    const long double otherTwin = partner(shown.twin.value, shown.twin.resonatorL, shown.twin.resonatorC);
    tankText(shown.twin.value[i], otherTwin, xp, series ? x + unit : x, y + 43 * unit / 20);
  }
}

// A bridging element from this position's column to two columns on.
void Painter::drawBridge(int i, int x, int span) const {
  // Values 0, 1 and 2 select a capacitor, coil or resistor; a higher one draws nothing. Stage
  // texts follow only for the first two.
  const int part = shown.sectionPart[i];
  // The bridge is widened by twice this amount with its body kept central: for a unit of 100 the
  // body lies at 50 to 150 of 200, or at 100 to 200 of 300.
  const int s = shown.balancedAux[i] != 0 && l.pair(i + 1) ? unit / 2 : 0;
  const int yc = y0 - 26 * unit / 50;
  const int xs = x + s + unit / 2;
  const int xe = x + 2 * s + 2 * unit;
  if (part <= 2) {
    Segment(c, x, y0, x, yc);
    Segment(c, x, yc, xs, yc);
    Segment(c, xs + unit, yc, xe, yc);
    Segment(c, xe, yc, xe, y0);
    const long double q = qAsResistance ? shown.pairValueB[i] : shown.pairValueC[i];
    if (part == 0)
      DrawCapacitor(xs, yc, unit, 1, shown.pairValueA[i], false, q, qAsResistance, 0, 0, digits, span);
    else if (part == 1)
      DrawInductor(xs, yc, 0, unit, 1, shown.pairValueA[i], false, q, qAsResistance, 0, 0, digits, span);
    else
      DrawResistor(xs, y0 - unit / 2 - frame.down(1), unit, 1, shown.pairValueA[i], false, 0, digits, span);
    // Beside a position for which three holds, the rail is lifted half a unit, so the dot moves up
    // with it.
    dot(x, l.three(i - 1) ? y0 - unit / 2 : y0);
    dot(xe, l.three(i + 2) ? y0 - unit / 2 : y0);
    // Marks the joint at bridge height when a bridge from two or three positions back is present.
    // The test i >= 4 keeps i - 3 at a real position.
    if (i >= 4 && (shown.equalizerMember[i - 3] != 0 || shown.equalizerMember[i - 2] != 0))
      dot(x, y0 - unit / 2);
    // The second leg's bridge, mirrored below the return rail with its texts outward.
    if (shown.balancedPresent[i] != 0) {
      const int ycB = yB + unit / 2;
      Segment(c, x, yB, x, ycB);
      Segment(c, x, ycB, xs, ycB);
      Segment(c, xs + unit, ycB, xe, ycB);
      Segment(c, xe, ycB, xe, yB);
      const long double qB = qAsResistance ? shown.twin.pairValueB[i] : shown.twin.pairValueC[i];
      // DrawPosition may already have negated the span, so the absolute value is taken first to
      // make sure the result is negative.
      const int spanB = -std::abs(span);
      if (part == 0)
        DrawCapacitor(xs, ycB, unit, 1, shown.twin.pairValueA[i], false, qB, qAsResistance, 0, 0, digits, spanB);
      else if (part == 1)
        DrawInductor(xs, ycB, 0, unit, 1, shown.twin.pairValueA[i], false, qB, qAsResistance, 0, 0, digits, spanB);
      else
        DrawResistor(xs, ycB, unit, 1, shown.twin.pairValueA[i], false, 0, digits, spanB);
      dot(x, l.three(i - 1) ? yB + unit / 2 : yB);
      dot(xe, l.three(i + 2) ? yB + unit / 2 : yB);
      if (i >= 4 && (shown.equalizerMember[i - 3] != 0 || shown.equalizerMember[i - 2] != 0))
        dot(x, yB + unit / 2);
    }
  }
  if (part == 0 || part == 1) stageTexts(i, x, std::abs(span));
}

// Positions must be painted in rising order, because f accumulates and earlier coordinates are
// read back.
void Painter::DrawPosition(int i) {
  if (l.extraBeforeSeries(i) || l.extraBeforeShuntPair(i) || l.extraBeforeThree(i)) {
    const bool neighbourThree = l.three(i - 1) || l.three(i);
    // Beside a position for which three holds, the plain rails are left out, but the column is
    // still taken.
    if (!neighbourThree) railsAcross(x0 + f * unit, false);
    f += 1;
  }
  const int x = x0 + f * unit;
  const int y = y0;
  // Stored before the early return below, so DrawLoad finds a place for the last position even
  // when its kind is unknown.
  ElementX(shown, i) = x;
  ElementY(shown, i) = y;
  const bool series = l.series(i);
  int span = series ? 1 : rows;
  // The sign is a message to the drawing routines; wherever this class computes a height from the
  // span it takes the absolute value.
  if (span == 2 && l.pair(i + 1) && l.series(i + 1) && l.twin(i + 1)) span = -span;
  const int kind = shown.kind[i];
  const bool parallelPartner = shown.group[i] < 0 && i > 1 && l.pair(i - 1);
  // No element of a known kind: nothing drawn, no column taken.
  if (!drawElement(i, x, y, series ? 1 : 0, span, parallelPartner)) return;
  // The return rail under a series element without a twin.
  if (series && shown.balancedPresent[i] == 0)
    Segment(c, x, yB, x + (kind == 3 ? 2 * unit : unit), yB);
  // Must follow drawElement, since the lattice erases parts of leads already on the canvas.
  if (l.latticeEnd(i)) LatticeCross(c, shown, i, unit);
  if ((kind == 0 || kind == 1) && shown.group[i] < 0 && i > 1) drawTankTexts(i, x, y, series, span);
  // Junction dots of shunt elements.
  if (!series) {
    const bool three = kind == 3 && l.three(i);
    if (!three) {
      dot(x, y);
      const bool noBottom = (kind == 3 && shown.group[i] != 0) || (kind == 0 && parallelPartner);
      if (!noBottom) dot(x, y + std::abs(span) * unit);
    }
  }
  // The bridge looks at positions i + 1 and i + 2, so the index is checked against the slots
  // first.
  if (shown.equalizerMember[i] != 0 && i + 2 < circuit::slotCount)
    drawBridge(i, x, span);
  else if (i + 2 <= n && shown.coupling[i] > 0 && shown.coupling[i + 2] < 0)
    coupledStageTexts(i, x);
  // Column advance.
  if (series) {
    // A series pair places coil and capacitor side by side and needs two columns. A shunt arm
    // followed by a series element advances nothing, as that element starts at the arm's own
    // column.
    f += kind == 3 ? 2 : 1;
  } else if (l.shunt(i + 1) || i == n) {
    const bool lifted = l.three(i) || l.three(i + 1);
    // The series equaliser (or the first arm resistors of the bridged-T form) takes the
    // rails' place across the last column.
    const bool replaced = i == n && l.seriesEqualiser();
    railsAcross(x0 + f * unit, lifted, !replaced, !(replaced && l.balanced()));
    f += 1;
  }
}

void Painter::DrawLoad() {
  // An x set for the equalisers takes precedence. Otherwise the load stands one column after the
  // last position, or two after a series pair.
  const int xl = equaliserLoadX != 0 ? equaliserLoadX
                 : n >= 1        ? ElementX(shown, n) + (l.series(n) && l.pair(n) ? 2 * unit : unit)
                                 : x0 + f * unit;
  ElementX(shown, loadSlot) = xl;
  ElementY(shown, loadSlot) = y0;
  if (n < 1) {
    Segment(c, x0, y0, xl, y0);
    Segment(c, x0, yB, xl, yB);
  }
  DrawResistor(xl, y0, unit, 0, shown.loadOhms, false, 0, digits, rows);
  if (shown.load.last >= 0)
    c->TextOut(xl + unit / 10, y0 + (rows == 1 ? 19 : 29) * unit / 20, "Complex");
}

void Painter::DrawCaptionAndBanner() {
  const int captionY = frame.onPaper() ? frame.down(50)
                       : frame.onClipboard() ? 26 - controlHeight
                                             : frame.topBand() + 2;
  Caption(c, W / 2 - frame.shift(), captionY, shown.design, frame.onPaper());
  // Caption puts back only the font's name and size, so the ink is set again on font and pen for
  // the texts that follow.
  c->Font()->setColor(ink);
  c->Pen()->setColor(ink);

  if (shown.responseCheckFailed != 0) {
    const int size = c->Font()->Size();
    c->Font()->setSize(frame.onPaper() ? 50 * W / 1024 : 50);
    const std::string t = "ERROR";
    // The clipboard picture is shorter by the top band, so the word is centred in the reduced
    // height.
    const int hc = frame.onClipboard() ? H - band : H;
    c->TextOut(W / 2 - c->TextWidth(t) / 2, hc / 2 - c->TextHeight(t) / 2, t);
    c->Font()->setSize(size);
  }
}

// The date, the negative-element warning and the two annotations; the line above them is
// written back for the window's own texts.
void Painter::DrawBottomTexts() {
  // The font is set first because the date is aligned to the right edge by its measured width.
  c->Font()->setSize(frame.onPaper() ? std::max(1, 8 * W / 1024) : 8);
  const int scrollHeight = frame.scrollBarHeight();
  const int Hb = frame.onClipboard() ? H - band : H;
  // Above the scroll bar as far as it stands above the bottom edge without one.
  int bottom = frame.onPaper() ? H - frame.down(20)
               : frame.scrollBarShown() ? H - scrollHeight - 20
                                        : Hb - 20;
  // The length is bounded by the field, so a text that fills it without a terminating zero is not
  // read past its end.
  const std::string date(shown.date, strnlen(shown.date, circuit::dateLength));
  c->TextOut(W - c->TextWidth(date) - frame.across(50) - frame.shift(), bottom, date);
  const bool warning = HasNegative(l);
  if (warning) {
    c->TextOut(frame.across(10), bottom, "WARNING: Contains Negative Elements");
    bottom -= frame.down(15);
  }
  const std::string note1(shown.annotation1, strnlen(shown.annotation1, circuit::annotationLength));
  const std::string note2(shown.annotation2, strnlen(shown.annotation2, circuit::annotationLength));
  // With a warning the two notes stand 47 and 35 above the edge, without one 32 and 20. If the
  // second is empty, the first drops by 12 into its place.
  int a = 47 - (note2.empty() ? 12 : 0) - (warning ? 0 : 15);
  int b = warning ? 35 : 20;
  if (frame.scrollBarShown()) {
    a += scrollHeight;
    b += scrollHeight;
  }
  const int ya = Hb - frame.down(a);
  const int yb = Hb - frame.down(b);
  if (!note1.empty()) c->TextOut(frame.across(10), ya, note1);
  if (!note2.empty()) c->TextOut(frame.across(10), yb, note2);
  // The first note is the higher of the two, so it decides the free line when present. With
  // neither, the line stays at the date's height, or 15 higher after a warning.
  if (!note1.empty())
    bottom = ya - frame.down(15);
  else if (!note2.empty())
    bottom = yb - frame.down(15);
  shown.bottomTextY = bottom;
}

}  // namespace morvane::schematic::passivedrawing

passivelayout DrawPassiveCircuit(circuit& shown, const circuit& reference, TForm* window,
                                 TScrollBar* scrollBar, bool toPrinter, bool toClipboard) {
  // An inactive frame or an element count out of range returns this default layout, with nothing
  // painted.
  passivelayout out;
  SchematicFrame frame(window, scrollBar, toPrinter, toClipboard);
  if (!frame.active()) return out;
  const int n = shown.elementCount;
  // Checked before the painter is built, because the count then bounds the loops over the record's
  // arrays.
  if (n < 0 || n > circuit::maxElements) return out;
  morvane::schematic::passivedrawing::Painter painter(shown, reference, frame);
  painter.Layout();
  out = {painter.columns(), painter.gridUnit(), painter.rowCount(), painter.originX(),
         painter.topRail(),  painter.returnRail(), true};
  painter.SetLabelFont();
  painter.DrawSource();
  for (int i = 1; i <= n; ++i) painter.DrawPosition(i);
  // The load equalisers after the last position.
  painter.DrawShuntEqualiser();
  // Both equalisers come before the load, because DrawLoad reads equaliserLoadX to find its
  // column.
  painter.DrawSeriesEqualiser();
  painter.DrawLoad();
  painter.DrawCaptionAndBanner();
  painter.DrawBottomTexts();
  return out;
}
