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
#include "schematic/symbols.h"

int& LabelFontSize(circuit& c) { return c.tailValue1; }
int& BottomTextY(circuit& c) { return c.tailValue2; }
int& ElementX(circuit& c, int i) {
  return i >= 0 && i < circuit::slotCount ? c.indexArrayA[i] : c.indexValueA;
}
int& ElementY(circuit& c, int i) {
  return i >= 0 && i < circuit::slotCount ? c.indexArrayB[i] : c.indexValueB;
}

namespace {

using morvane::schematic::IsThreePartBranch;
using morvane::schematic::SchematicFrame;
constexpr double kTwoPi = 6.28318530717958647692;

// Reads of the ladder positions; positions outside 1..n read as absent.
struct Ladder {
  const circuit& c;
  int n;
  bool in(int i) const { return i >= 1 && i <= n; }
  bool series(int i) const { return in(i) && c.position[i] == 1; }
  bool shunt(int i) const { return in(i) && c.position[i] == 0; }
  bool pair(int i) const { return in(i) && c.kind[i] == 3; }
  bool twin(int i) const { return in(i) && c.balancedPresent[i] != 0; }
  bool three(int i) const { return IsThreePartBranch(c, i); }
  bool voltageSource() const { return c.sourceKind != 'I'; }
  bool equalisers() const {
    return c.equalizerShown != 0 && (c.ampEquShunt != 0 || c.ampEquSeries != 0);
  }
  // The shunt-type load equaliser is drawn (the series type is not drawn by this painter).
  bool shuntEqualiser() const { return c.equalizerShown != 0 && c.ampEquShunt != 0; }
  bool secondBranch() const { return c.equalizerStages[0].value[13] != 0.0L; }
  // One extra column before a series element after a shunt LC pair.
  bool extraBeforeSeries(int i) const {
    return i > 1 && series(i) && pair(i - 1) && shunt(i - 1) && (twin(i) || three(i - 1));
  }
  // One extra column before a shunt LC pair after a series LC pair with a twin.
  bool extraBeforeShuntPair(int i) const {
    return i > 1 && pair(i) && shunt(i) && pair(i - 1) && series(i - 1) && twin(i - 1);
  }
  // One extra column before a three-part shunt branch that follows a series arm or the
  // voltage source's resistance.
  bool extraBeforeThree(int i) const {
    return pair(i) && shunt(i) && three(i) &&
           ((i == 1 && voltageSource() && c.sourceOhms != 0.0L) || (i > 1 && series(i - 1)));
  }
};

int CountColumns(const Ladder& l) {
  const circuit& c = l.c;
  int N = 0;
  for (int i = 1; i <= l.n; ++i) {
    if (l.series(i)) {
      N += 1;
      if (l.pair(i)) N += 1;
      if (i == 1 && c.sourceOhms != 0.0L) N += 1;
    } else if (l.shunt(i)) {
      if (l.shunt(i + 1) && i < l.n) N += 1;
      if (i == 1) N += 1;
      if (i == l.n) N += 1;
      if (l.extraBeforeThree(i)) N += 1;
    }
    if (l.extraBeforeSeries(i) || l.extraBeforeShuntPair(i)) N += 1;
  }
  if (l.shuntEqualiser()) {
    N += 2;
    if (l.series(l.n) && !l.pair(l.n) && l.secondBranch()) N += 1;
  }
  if (!l.voltageSource() && !l.equalisers() && l.shunt(1) && c.sourceOhms != 0.0L) N += 1;
  return N;
}

int CountRows(const Ladder& l) {
  for (int i = 1; i <= l.n; ++i) {
    if (l.twin(i) || l.c.balancedAux[i] != 0) return 2;
    if (l.pair(i) && l.shunt(i)) return 2;
  }
  if (l.c.equalizerShown != 0 && l.c.ampEquShunt != 0) return 2;
  return 1;
}

bool HasNegative(const Ladder& l) {
  const circuit& c = l.c;
  for (int i = 1; i <= l.n; ++i) {
    if (c.kind[i] <= 2 && c.value[i] < 0.0L) return true;
    if (c.kind[i] == 3 && (c.resonatorL[i] < 0.0L || c.resonatorC[i] < 0.0L)) return true;
    if (c.equalizerMember[i] != 0 && c.pairValueA[i] < 0.0L) return true;
  }
  return false;
}

void Segment(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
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

passivelayout DrawPassiveCircuit(circuit& shown, const circuit& reference, TForm* window,
                                 TScrollBar* scrollBar, bool toPrinter, bool toClipboard) {
  passivelayout out;
  SchematicFrame frame(window, scrollBar, toPrinter, toClipboard);
  if (!frame.active()) return out;
  const int n = shown.elementCount;
  if (n < 0 || n > circuit::maxElements) return out;
  const Ladder l{shown, n};
  const int digits = std::clamp(shown.design.digits, 1, 20);
  const bool qAsResistance = shown.lossAsResistor != 0;
  const int W = frame.width();
  const int H = frame.height();

  // Size the drawing before anything is drawn.
  const int N = CountColumns(l);
  const int rows = CountRows(l);
  int unit = 70;
  int drawingWidth = 0;
  if (frame.onPaper()) {
    unit = std::min(W / 6, (W / std::max(1, N + 2)) / 10 * 10);
    drawingWidth = W;
  } else if (shown.fitToWindow != 0) {
    unit = std::min(W / 6, W / std::max(1, N + 2)) / 10 * 10;
    drawingWidth = W;
  } else {
    drawingWidth = 2 * unit + N * unit;
  }
  unit = std::max(unit, 1);
  shown.drawScale = unit;
  schematicUnit = unit;
  const int x0 = frame.begin(unit, N, drawingWidth);
  TCanvas* c = frame.canvas();
  const TColor ink = frame.ink();
  const int band = frame.onClipboard() ? frame.topBand() : 0;
  const int y0 = H / 2 + frame.down(55) - rows * unit / 2 - band;
  const int yB = y0 + rows * unit;
  out = {N, unit, rows, x0, y0, yB, true};

  // Label font.
  int fontSize = frame.onPaper() ? 10 * W / 1024 : unit / 8;
  if (graphics->fontScaleCode == 6) fontSize = fontSize * 9 / 10;
  fontSize = std::min(fontSize, frame.onPaper() ? unit / 9 : unit / 7);
  LabelFontSize(shown) = fontSize;
  c->Font()->setSize(std::max(1, fontSize));
  const int dotR = unit / 20;
  const auto dot = [&](int x, int y) { DrawJunctionDot(x, y, dotR, dotR); };
  const auto complexText = [&](int xc, int y) {
    const std::string t = "Complex";
    c->TextOut(xc - c->TextWidth(t) / 2, y, t);
  };

  // Source and its resistance.
  if (l.voltageSource())
    DrawVoltageSource(x0, y0, unit, rows);
  else
    DrawCurrentSource(x0, y0, unit, rows);
  int f = 0;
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

  // Both rails across one column from x; lifted half a unit outward when a neighbouring
  // shunt LC pair hangs from the outer lines.
  const auto railsAcross = [&](int x, bool lifted) {
    const int lift = lifted ? unit / 2 : 0;
    Segment(c, x, y0 - lift, x + unit, y0 - lift);
    Segment(c, x, yB + lift, x + unit, yB + lift);
  };

  const auto tankText = [&](int i, long double a, long double b, int xFrom, int xTo, int y) {
    long double w = 0.0L;
    std::string unitName = shown.design.hertzUnits ? "Hz" : "R/S";
    if (a * b != 0.0L) {
      w = 1.0L / std::sqrt(std::fabs(a * b));
      if (shown.design.hertzUnits) w /= kTwoPi;
    } else {
      w = shown.design.referenceFrequency;
    }
    (void)i;
    const std::string t = FormatEngValue(w, digits, true, unitName);
    c->TextOut((xFrom + xTo) / 2 - c->TextWidth(t) / 2, y, t);
  };

  // The stage Q and natural frequency of the resonator section a capacitive or inductive
  // bridge at position i belongs to, from the reference ladder.
  const auto stageTexts = [&](int i, int x, int span) {
    const circuit& R = reference;
    const Ladder r{R, std::clamp(R.elementCount, 0, circuit::maxElements)};
    const bool gate = R.balancedAux[i] != 0;
    long double q = 0.0L, wo = 0.0L;
    if (shown.sectionPart[i] == 1) {
      const long double lc = R.pairValueA[i] * (gate ? 2 : 1);
      const long double lr = R.resonatorL[i + 1];
      q = 2.0L * std::sqrt(lr / lc);
      const long double xv = R.value[i] * (gate ? 1 : 2);
      wo = q / std::sqrt(std::fabs(xv * lr));
    } else {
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
    const int row = shown.kind[i] == 1 && shown.coupling[i] == 0 && shown.kind[i + 1] == 0 ? 1 : 5;
    char qText[48];
    std::snprintf(qText, sizeof qText, "%2.4f", double(q));
    const int xq = x + unit / 8;
    c->TextOut(xq, y0 + row * unit / 20, "Stage Q =");
    c->TextOut(xq, y0 + (row + 4) * unit / 20, qText);
    const std::string woText =
        FormatEngValueDouble(double(wo), 4, false, shown.design.hertzUnits ? "Hz" : "R/S");
    if (span == 1) {
      c->TextOut(xq + unit, y0 + row * unit / 20, "Stage Wo =");
      c->TextOut(xq + unit, y0 + (row + 4) * unit / 20, woText);
    } else {
      c->TextOut(xq, y0 + (row + 9) * unit / 20, "Stage Wo =");
      c->TextOut(xq, y0 + (row + 13) * unit / 20, woText);
    }
  };

  for (int i = 1; i <= n; ++i) {
    if (l.extraBeforeSeries(i) || l.extraBeforeShuntPair(i) || l.extraBeforeThree(i)) {
      const bool neighbourThree = l.three(i - 1) || l.three(i);
      if (!neighbourThree) railsAcross(x0 + f * unit, false);
      f += 1;
    }
    const int x = x0 + f * unit;
    const int y = y0;
    ElementX(shown, i) = x;
    ElementY(shown, i) = y;
    const bool series = l.series(i);
    const int orientation = series ? 1 : 0;
    int span = series ? 1 : rows;
    if (span == 2 && l.pair(i + 1) && l.series(i + 1) && l.twin(i + 1)) span = -span;
    const int kind = shown.kind[i];
    const long double qi = qAsResistance ? shown.lossResistance[i] : shown.q[i];
    const long double qt = qAsResistance ? shown.twin.lossResistance[i] : shown.twin.q[i];
    const bool parallelPartner = shown.group[i] < 0 && i > 1 && l.pair(i - 1);
    if (kind == 1) {
      DrawInductor(x, y, shown.coupling[i], unit, orientation, shown.value[i], false, qi,
                   qAsResistance, 0, 0, digits, span);
      if (shown.coupling[i] < 0 && shown.couplingCoefficient[i] != 1.0) {
        char text[32];
        std::snprintf(text, sizeof text, "K = %.2f", shown.couplingCoefficient[i]);
        const int size = c->Font()->Size();
        c->Font()->setSize(std::max(1, size * 4 / 5));
        c->Font()->setColor(ink);
        c->TextOut(x + unit / 4 + c->Pen()->Width(), y + unit / 8, text);
        c->Font()->setSize(size);
      }
      if (shown.balancedPresent[i] != 0)
        DrawInductor(x, y + 2 * unit, shown.coupling[i], unit, orientation, shown.twin.value[i],
                     false, qt, qAsResistance, 0, 0, digits, span);
    } else if (kind == 0) {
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
      continue;  // no element of a known kind: nothing drawn, no column taken
    }
    // The return rail under a series element without a twin.
    if (series && shown.balancedPresent[i] == 0)
      Segment(c, x, yB, x + (kind == 3 ? 2 * unit : unit), yB);
    // Tank frequency of an element in parallel with the one before.
    if ((kind == 0 || kind == 1) && shown.group[i] < 0 && i > 1) {
      long double other = shown.value[i - 1];
      if (l.pair(i - 1)) {
        // With the pair's capacitance, the combination's parallel resonance.
        const long double Lp = shown.resonatorL[i - 1];
        const long double Cp = shown.resonatorC[i - 1];
        if (kind == 0 && Cp != 0.0L && shown.value[i] + Cp != 0.0L)
          other = Lp * Cp / (shown.value[i] + Cp);
        else
          other = kind == 0 ? Lp : Cp;
      }
      const int xp = ElementX(shown, i - 1);
      if (series)
        tankText(i, shown.value[i], other, xp, x + unit, y + 3 * unit / 20);
      else
        tankText(i, shown.value[i], other, xp, x,
                 y + 21 * unit / 20 + (std::abs(span) - 1) * unit);
    }
    // Junction dots of shunt elements.
    if (!series) {
      const bool three = kind == 3 && l.three(i);
      if (!three) {
        dot(x, y);
        const bool noBottom = (kind == 3 && shown.group[i] != 0) || (kind == 0 && parallelPartner);
        if (!noBottom) dot(x, y + std::abs(span) * unit);
      }
    }
    // A bridging element from this position's column to two columns on.
    if (shown.equalizerMember[i] != 0 && i + 2 < circuit::slotCount) {
      const int part = shown.sectionPart[i];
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
        dot(x, l.three(i - 1) ? y0 - unit / 2 : y0);
        dot(xe, l.three(i + 2) ? y0 - unit / 2 : y0);
        if (i >= 4 && (shown.equalizerMember[i - 3] != 0 || shown.equalizerMember[i - 2] != 0))
          dot(x, y0 - unit / 2);
      }
      if (part == 0 || part == 1) stageTexts(i, x, std::abs(span));
    }
    // Column advance.
    if (series) {
      f += kind == 3 ? 2 : 1;
    } else if (l.shunt(i + 1) || i == n) {
      const bool lifted = l.three(i) || l.three(i + 1);
      railsAcross(x0 + f * unit, lifted);
      f += 1;
    }
  }

  // The shunt-type load equaliser after the last position: one or two branches, each an L
  // in parallel with a C, in series with R down to the return rail.
  int equaliserLoadX = 0;
  if (l.shuntEqualiser() && n >= 1) {
    equalizerstage& P = shown.equalizerStages[0];
    const bool two = l.secondBranch();
    const int y1 = two ? y0 - unit / 2 : y0;
    if (l.series(n) && !l.pair(n) && two) {
      railsAcross(x0 + f * unit, false);
      f += 1;
    }
    const int xL = x0 + f * unit;
    const int xC = xL + unit;
    const int xR = xC - unit / 2;
    // Rails to the network: the top rail (lifted with two branches) over both columns.
    if (y1 != y0) Segment(c, xL - unit, y0, xL - unit, y1);
    Segment(c, xL - unit, y1, xC, y1);
    const auto qOf = [&](int slot) {
      return qAsResistance ? P.value[4 + slot] : P.value[8 + slot];
    };
    DrawInductor(xL, y1, 0, unit, 0, P.value[0], false, qOf(0), qAsResistance, 0, 0, digits, 1);
    DrawCapacitor(xC, y1, unit, 0, P.value[2], false, qOf(2), qAsResistance, 0, 0, digits, 1);
    dot(xL, y1);
    dot(xC, y1);
    Segment(c, xL, y1 + unit, xC, y1 + unit);
    int yJoin = y1 + unit;
    if (two) {
      const int y2 = y0 + unit / 2;
      DrawInductor(xL, y2, 0, unit, 0, P.value[1], false, qOf(1), qAsResistance, 0, 0, digits, 1);
      DrawCapacitor(xC, y2, unit, 0, P.value[3], false, qOf(3), qAsResistance, 0, 0, digits, 1);
      dot(xL, y2);
      dot(xC, y2);
      Segment(c, xL, y2 + unit, xC, y2 + unit);
      yJoin = y2 + unit;
    }
    // R from the join down to the return rail.
    const int yR = y0 + unit + (two ? unit / 2 : 0);
    Segment(c, xR, yJoin, xR, yR);
    DrawResistor(xR, yR, unit, 0, P.value[14], false, 0, digits, 1);
    DrawJunctionDot(xR, yJoin, dotR, dotR);
    dot(xR, yR + unit);
    if (yR + unit != yB) Segment(c, xR, yR + unit, xR, yB);
    Segment(c, xL - unit, yB, xC + unit, yB);
    for (int slot = 12; slot <= 13; ++slot) {
      if (P.value[slot] == 0.0L) continue;
      long double fr = P.value[slot];
      if (shown.design.hertzUnits) fr /= kTwoPi;
      const std::string t = FormatEngValue(fr, digits, true, shown.design.hertzUnits ? "Hz" : "R/S");
      const int yl = (slot == 12 ? y1 : y0 + unit / 2) + unit / 20;
      c->TextOut(xL + unit / 2 - c->TextWidth(t) / 2, yl, t);
    }
    const int xs[5] = {xL, xL, xC, xC, xR};
    const int ys[5] = {y1, y0 + unit / 2, y1, y0 + unit / 2, yR};
    for (int k = 0; k < 5; ++k) {
      P.counts[k] = xs[k];
      P.counts[5 + k] = ys[k];
    }
    // The rail on to the load, one unit right of C1.
    Segment(c, xC, y1, xC + unit, y1);
    if (y1 != y0) Segment(c, xC + unit, y1, xC + unit, y0);
    f += 2;
    equaliserLoadX = xC + unit;
  }

  // Load.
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

  // Caption.
  const int captionY = frame.onPaper() ? frame.down(50)
                       : frame.onClipboard() ? 26 - controlHeight
                                             : 2 * toolbarHeight + 2;
  Caption(c, W / 2 - frame.shift(), captionY, shown.design, frame.onPaper());
  c->Font()->setColor(ink);
  c->Pen()->setColor(ink);

  // Error banner.
  if (shown.responseCheckFailed != 0) {
    const int size = c->Font()->Size();
    c->Font()->setSize(frame.onPaper() ? 50 * W / 1024 : 50);
    const std::string t = "ERROR";
    const int hc = frame.onClipboard() ? H - band : H;
    c->TextOut(W / 2 - c->TextWidth(t) / 2, hc / 2 - c->TextHeight(t) / 2, t);
    c->Font()->setSize(size);
  }

  // Bottom texts.
  c->Font()->setSize(frame.onPaper() ? std::max(1, 8 * W / 1024) : 8);
  const int scrollHeight = frame.scrollBarHeight();
  const int Hb = frame.onClipboard() ? H - band : H;
  int bottom = frame.onPaper() ? H - frame.down(20)
               : frame.scrollBarShown() ? H - (scrollHeight + 5)
                                        : Hb - 20;
  const std::string date(shown.date, strnlen(shown.date, circuit::dateLength));
  c->TextOut(W - c->TextWidth(date) - frame.across(50) - frame.shift(), bottom, date);
  const bool warning = HasNegative(l);
  if (warning) {
    c->TextOut(frame.across(10), bottom, "WARNING: Contains Negative Elements");
    bottom -= frame.down(15);
  }
  const std::string note1(shown.annotation1, strnlen(shown.annotation1, circuit::annotationLength));
  const std::string note2(shown.annotation2, strnlen(shown.annotation2, circuit::annotationLength));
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
  if (!note1.empty())
    bottom = ya - frame.down(15);
  else if (!note2.empty())
    bottom = yb - frame.down(15);
  BottomTextY(shown) = bottom;
  return out;
}
