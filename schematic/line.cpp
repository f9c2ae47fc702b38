/*
 * Draws a transmission-line filter as a ladder: source, line segments along two close conductors,
 * stubs at each position, load, caption and notes. DrawTransLineCircuit opens a SchematicFrame and
 * runs the LinePainter steps in a fixed order, since each relies on coordinates left by the one
 * before. Much of that state lives in the transline itself: the grid unit, rail heights, length
 * scale, column positions and stub coordinates are written there, and the stub and label drawers
 * read them back. A painting therefore modifies the design it shows. Nearly all lengths are
 * integer fractions of the unit u.
 */
#include "schematic/line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/designcaption.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/curves.h"
#include "gui/gui.h"
#include "schematic/frame.h"
#include "schematic/symbols.h"

namespace {

using morvane::schematic::SchematicFrame;
constexpr long double kLineTwoPi = 6.28318530717958647692L;

int Digits(const transline& t) { return std::clamp(t.design.digits, 1, 20); }
bool Diplexer(const transline& t) { return t.design.diplexer1 || t.design.diplexer2; }
// The bound check behind the small predicates below; thanks to it callers may ask about k - 1 or k
// + 1 at the ends of the ladder and get false or 0.
bool InSlots(int k) { return k >= 0 && k < transline::slotCount; }

TCanvas* LineCanvas() { return graphics != nullptr ? graphics->Canvas() : nullptr; }

void Wire(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// A dotted lead on screen, dashes on paper.
void DottedLead(TCanvas* c, int x1, int y1, int x2, int y2, bool toPrinter, int u) {
  // The division can reach 0 on a very small unit, so the dash argument is held at 1 or more.
  if (toPrinter) {
    DrawDashedLine(x1, y1, x2, y2, std::max(1, u / 20));
    return;
  }
  const TPenStyle style = c->Pen()->Style();
  c->Pen()->setStyle(psDot);
  Wire(c, x1, y1, x2, y2);
  c->Pen()->setStyle(style);
}

// Frequencies are held in radians per second; the Hz form divides by two pi before formatting.
std::string FrequencyText(long double w, const transline& t) {
  const bool hz = t.design.hertzUnits;
  return FormatEngValue(hz ? w / kLineTwoPi : w, Digits(t), false, hz ? "Hz" : "R/S");
}

std::string LengthText(long double metres, const transline& t) {
  return FormatEngValue(LengthInLineUnits(metres, t.design.lineUnits), Digits(t), true,
                        LineUnitName(t.design.lineUnits));
}

std::string PerLengthText(const char* head, long double perMetre, const char* unitHead, const transline& t) {
  return std::string(head) +
         FormatEngValue(PerLineUnit(perMetre, t.design.lineUnits), Digits(t), true,
                        std::string(unitHead) + "/" + LineUnitName(t.design.lineUnits));
}

// A resistance or conductance per length: the value, the sign after it and the per-length
// unit 3u/20 further right.
void SignedPerLength(TCanvas* c, int x, int y, const char* head, long double perMetre, bool ohm,
                     const transline& t, int u) {
  // The text is formatted without a unit so that its measured width gives the place of the drawn
  // ohm or mho sign.
  const std::string text =
      std::string(head) + FormatEngValue(PerLineUnit(perMetre, t.design.lineUnits), Digits(t), true, "");
  c->TextOut(x, y, text);
  const int xs = x + c->TextWidth(text);
  if (ohm)
    DrawOhmGlyph(xs, y);
  else
    DrawMhoGlyph(xs, y);
  c->TextOut(xs + 3 * u / 20, y, std::string("/").append(LineUnitName(t.design.lineUnits)));
}

void OhmText(TCanvas* c, int x, int y, const std::string& text) {
  c->TextOut(x, y, text);
  DrawOhmGlyph(x + c->TextWidth(text), y);
}

bool Used(const transline& t, int j, int k) { return InSlots(k) && t.stubs[j][k].present != 0; }
bool Twin(const transline& t, int k) { return InSlots(k) && t.balancedPresent[k] != 0; }
// Reads the row 1 stub's position, which DrawLineStub resets to 0 when that stub has no length.
// The answer is therefore settled only once the row 1 stub of column k has been drawn.
bool SeriesArm(const transline& t, int k) { return InSlots(k) && t.stubs[1][k].position == 1; }
bool BridgedSegment(const tseg& s) { return s.seriesElement != 0 && s.value != 0.0L; }
int Group(const transline& t, int k) { return InSlots(k) ? t.group[k] : 0; }

// How many of the four per-length constants of segment k differ from the input segment's.
int ConstantsDiffering(const transline& t, int k) {
  // Each comparison adds 0 or 1, so the result runs from 0 to 4, and is 0 for the input segment
  // itself. The index is not checked here; callers pass a valid slot.
  const tseg& s = t.segments[k];
  const tseg& r = t.segments[0];
  return (s.lPerMetre != r.lPerMetre) + (s.cPerMetre != r.cPerMetre) + (s.rPerMetre != r.rPerMetre) +
         (s.gPerMetre != r.gPerMetre);
}

// How many of the impedance and velocity factor of segment k differ from the input segment's.
int ImpedancesDiffering(const transline& t, int k) {
  const tseg& s = t.segments[k];
  const tseg& r = t.segments[0];
  return (s.z0 != r.z0) + (s.velocityPercent != r.velocityPercent);
}

// The test is written as "not at least zero", so a NaN impedance raises the warning too.
bool HasNegativeImpedance(const transline& t, int n) {
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= 8; ++j)
      if (t.stubs[j][k].present && !(t.stubs[j][k].z0 >= 0.0L)) return true;
  return false;
}

// Judges the font scaling by the real width of the main form's "print" control: above 40 pixels
// counts as large. Without a main form or such a control the normal layout is used.
bool LargeFontLayout() {
  TForm* main = Application->MainForm();
  if (main == nullptr) return false;
  auto* button = dynamic_cast<TControl*>(main->FindComponent("print"));
  return button != nullptr && button->Width() > 40;
}

// The pen and font of the drawers: the capture colour is kept, anything else becomes the
// target's ink; both are put back afterwards.
class StubColours {
 public:
  StubColours(TCanvas* c, bool toPrinter) : c_(c), pen_(c->Pen()->Color()), font_(c->Font()->Color()) {
    if (pen_ != TColor(colourScheme.capturecolor)) {
      const TColor ink = toPrinter ? clBlack : clWindowText;
      c->Pen()->setColor(ink);
      c->Font()->setColor(ink);
    }
  }
  ~StubColours() {
    c_->Pen()->setColor(pen_);
    c_->Font()->setColor(font_);
  }
  StubColours(const StubColours&) = delete;
  StubColours& operator=(const StubColours&) = delete;

 private:
  TCanvas* c_;
  TColor pen_;
  TColor font_;
};

// A capacitor bridging a series segment at the upper conductor y from `start` to `end`,
// and, with a lower leg, its twin under the lower conductor. `freqX` is where its frequency
// is centred and `dotAtStart` sets a dot at the left end.
void BridgeCapacitor(TCanvas* c, const transline& t, const tseg& s, int start, int end, int freqX, int y,
                     bool lowerLeg, bool dotAtStart, int u) {
  const int digits = Digits(t);
  const bool asR = t.qDisplayOption != 0;
  const long double w = s.qFrequency;
  // In resistance mode the stored figure is divided by C times w; when either is zero the figure
  // is passed through unchanged, which avoids dividing by zero.
  const auto loss = [&](long double q, long double cap) {
    if (!asR) return q;
    return cap != 0.0L && w != 0.0L ? q / (cap * w) : q;
  };
  const std::string f = FrequencyText(w, t);
  c->TextOut(freqX - c->TextWidth(f) / 2, y + 3 * u / 20, f);
  // The bridge stands a third of a unit above the conductor. With u = 70 it is 23 pixels up, and
  // the capacitor begins 28 pixels after the start and is 70 wide.
  const int yc = y - u / 3;
  const int xc = start + 2 * u / 5;
  Wire(c, start, y, start, yc);
  Wire(c, start, yc, xc, yc);
  Wire(c, xc + u, yc, end, yc);
  Wire(c, end, yc, end, y);
  DrawCapacitor(xc, yc, u, 1, s.value, false, loss(s.q, s.value), asR, s.seriesLoss, s.parallelLoss, digits, 1);
  if (dotAtStart) DrawJunctionDot(start, y, u / 20, u / 20);
  if (!lowerLeg) return;
  // The twin hangs 6u/5 below the upper conductor, 84 pixels at u = 70. Each loss row that is not
  // zero pushes it another u/5 down, here 14 pixels, to clear the per-length labels.
  int yl = y + 6 * u / 5;
  if (t.otherInfo) {
    if (s.rPerMetre != 0.0L) yl += u / 5;
    if (s.gPerMetre != 0.0L) yl += u / 5;
  }
  const int xl = start + 9 * u / 20;
  // The lower conductor runs u/10 under the upper one, so the lower legs start there; they are
  // also moved u/20 to the right.
  const int yr = y + u / 10;
  Wire(c, start + u / 20, yr, start + u / 20, yl);
  Wire(c, start + u / 20, yl, xl, yl);
  Wire(c, xl + u, yl, end + u / 20, yl);
  Wire(c, end + u / 20, yl, end + u / 20, yr);
  DrawCapacitor(xl, yl, u, 1, s.value2, false, loss(s.q2, s.value2), asR, s.seriesLoss2, s.parallelLoss2, digits,
                1);
}

}  // namespace

// Writes a segment's length above the conductor and its constants in rows below. To keep the
// picture readable a constant is mostly written only where it differs from the reference segment
// and the segment has a length; forceAll overrides this for the input segment. A diplexer takes
// its reference from the first junction segment and uses tighter rows. A junction index must be 0
// to 2, any other index a valid slot; otherwise nothing is drawn.
void DrawLineSegmentLabel(int x, int y, int index, bool junction, bool forceAll, const transline& t) {
  TCanvas* c = LineCanvas();
  if (c == nullptr) return;
  if (junction ? (index < 0 || index >= 3) : !InSlots(index)) return;
  const int u = t.gridUnit;
  const bool diplexer = Diplexer(t);
  const int h = diplexer ? u / 6 : u / 5;
  const tseg& s = junction ? t.junctionSegments[index] : t.segments[index];
  const tseg& ref = diplexer ? t.junctionSegments[0] : t.segments[0];
  const bool hasLength = s.length != 0.0L;
  if (hasLength) c->TextOut(x, y - u / 5, LengthText(s.length, t));
  if (!junction) {
    // The length is already written, so only the rows below move down. They make room for the
    // resonance text, which sits 3u/20 under the conductor for an arm starting here or for a
    // bridging capacitor.
    if (Group(t, index) > 0 || BridgedSegment(s)) y += u / 5;
    if (Group(t, index + 1) < 0 && s.seriesElement && index < t.positionCount)
      c->TextOut(x + 3 * u / 5, y - u / 2, FrequencyText(t.stubs[1][index].qFrequency, t));
  }
  int line = 0;
  // Counts before it multiplies, so the first row lies one step below y: with u = 70 and h = 14
  // the rows come at y + 14, y + 28 and so on. Rows that are skipped leave no gap.
  const auto next = [&] { return y + (++line) * h; };
  if (t.otherInfo) {
    const bool lines = ((s.z0 != ref.z0 || s.velocity != ref.velocity) && hasLength) || forceAll || s.seriesElement;
    if (lines) {
      c->TextOut(x, next(), PerLengthText("Lo = ", s.lPerMetre, "H", t));
      c->TextOut(x, next(), PerLengthText("Co = ", s.cPerMetre, "F", t));
    }
    if ((s.rPerMetre != ref.rPerMetre && hasLength) || (forceAll && s.rPerMetre != 0.0L))
      SignedPerLength(c, x, next(), "Ro = ", s.rPerMetre, true, t, u);
    if ((s.gPerMetre != ref.gPerMetre && hasLength) || (forceAll && s.gPerMetre != 0.0L))
      SignedPerLength(c, x, next(), "Go = ", s.gPerMetre, false, t, u);
    return;
  }
  if (s.width != 0.0L) {
    const long double thick = t.medium.thickness;
    // With a thickness of 0.001 a width is accepted strictly between 0.0005 and 1000. With no
    // thickness given, the limit is simply below 1.
    const bool invalid = thick != 0.0L ? (s.width <= thick / 2.0L || s.width >= 1000000.0L * thick) : s.width >= 1.0L;
    c->TextOut(x, next(), "Wid = " + (invalid || s.width < 0.0L ? std::string("Invalid") : LengthText(s.width, t)));
  }
  if ((s.z0 != ref.z0 && hasLength) || forceAll || s.seriesElement)
    OhmText(c, x, next(), "Zo = " + FormatEngValue(s.z0, Digits(t), true, ""));
  // Velocity factors are compared with a small tolerance, unlike the exact test on Zo, so that
  // rounding does not bring up an Er row.
  if ((t.medium.lineKind == lineKindRglc && std::fabs(s.velocityPercent - ref.velocityPercent) > 1e-6L && hasLength) ||
      forceAll) {
    const long double vp = s.velocityPercent;
    // The velocity factor is a percentage, so Er is (100 / vp) squared: 50 percent gives 10000 /
    // 2500 = 4. Zero is printed as 0 rather than divided by.
    c->TextOut(x, next(), "Er = " + FormatEngValue(vp != 0.0L ? 10000.0L / (vp * vp) : 0.0L, Digits(t), true, ""));
  }
}

// Draws one stub as a pair of close lines leaning at 60 degrees from its rail, with its labels or
// its lumped element at the tip. It needs drawX, drawY and positionIndex set for the stub, and
// gridUnit, the rail heights and lengthScale set in t. It is also called for absent stubs, because
// its last part closes the small gap left in the conductors at each column.
void DrawLineStub(tstub& stub, const transline& t, bool toPrinter) {
  TCanvas* c = LineCanvas();
  if (c == nullptr) return;
  const int u = t.gridUnit;
  const int digits = Digits(t);
  // The clamp keeps the segment and pair lookups inside their arrays whatever index the stub
  // carries.
  const int k = std::clamp(stub.positionIndex, 0, transline::slotCount - 1);
  const int x = stub.drawX;
  const int H = t.upperRailY, L = t.lowerRailY;
  const bool up = stub.drawMark1 != 0;
  const bool left = stub.drawMark2 != 0;
  const bool offset = stub.positionsDiffer != 0;
  const int rail = up ? H : L;
  const bool hasLength = stub.present && stub.length != 0.0L;
  // A stub without length cannot stand in series, so it is turned into the shunt form, whose
  // drawing joins both conductors across the column. The change stays in the design and is seen by
  // later SeriesArm calls.
  if (!hasLength) stub.position = 0;
  const tseg& seg = t.segments[k];
  const double rMax = Twin(t, k) ? 0.9 : Diplexer(t) ? 1.3 : 1.8;
  int p = StubDrawnLength(stub.length, t.lengthScale, stub.lumped != 0 && hasLength, hasLength, rMax, u);
  // Beside a bridged segment an upward stub is held to at least 69 pixels, a rise of 59, whatever
  // the unit.
  if (up && hasLength && !stub.lumped && BridgedSegment(seg)) p = std::max(p, 69);
  const int tx = left ? x - p / 2 : x + p / 2;
  // 0.866 is the sine of 60 degrees and the half length used for tx is its cosine: p = 100 puts
  // the tip 50 across and 86 up or down.
  const int rise = 866 * p / 1000;
  const int ty = up ? H - rise : L + rise;
  const int base = up ? ty - u / 10 : ty + u / 10;
  // A fixed sample text stands for the widest label, so that all rows of a left-leaning stub share
  // one left edge and end short of the stub.
  const std::string sample = "Xo = " + FormatEngValue(666666.6666666666L, digits, true, "H");
  const int labelX = left ? x - (c->TextWidth(sample) + u / 10) : x + u / 5;
  const StubColours colours(c, toPrinter);
  // Together with u/20 across, this is the point a tenth of a unit along a 60 degree line; the
  // offset ends of the stub start there.
  const int offsetY = 866 * u / 10000;  // 0.0866 u

  if (stub.lumped && hasLength) {
    const int w = c->TextWidth(FormatEngValue(666666.6666666666L, digits, true, "H"));
    int yc = up ? ty - u / 2 : ty + u;
    if (BridgedSegment(seg)) yc -= 2 * u / 5;
    // Makes room for the value text beside the column. With u = 70 and w = 100 a left element
    // starts at x - 93 and a right one at x + 15.
    int xc = left ? std::min(x - u, x + u / 10 - w) : std::max(x + u / 10, x + (w - u) / 2);
    int tipY = ty;
    // Lower right stubs share their space with the segment's label rows, so the leads first run
    // straight down past them. A dashCount of 3 at u = 70 drops them 3 * 70 / 6 = 35 pixels.
    if (!up && !left && stub.dashCount > 0) {
      const int drop = stub.dashCount * u / 6;
      DottedLead(c, tx, ty, tx, ty + drop, toPrinter, u);
      DottedLead(c, tx + u / 10, ty, tx + u / 10, ty + drop, toPrinter, u);
      tipY = ty + drop;
      yc += drop;
    }
    // The near lead runs straight to the element; the far one reaches the other end at half height
    // and then drops vertically, which keeps the two from crossing.
    const int mid = (tipY + yc) / 2;
    if (!left) {
      DottedLead(c, tx, tipY, xc, yc, toPrinter, u);
      DottedLead(c, tx + u / 10, tipY, xc + u, mid, toPrinter, u);
      DottedLead(c, xc + u, mid, xc + u, yc, toPrinter, u);
    } else {
      DottedLead(c, tx + u / 10, tipY, xc + u, yc, toPrinter, u);
      DottedLead(c, tx, tipY, xc, mid, toPrinter, u);
      DottedLead(c, xc, mid, xc, yc, toPrinter, u);
    }
    const long double wq = stub.qFrequency;
    // The kind of a lumped element is coded in the stub: a negative length means a resistor,
    // otherwise a shorted stub is an inductor and an open one a capacitor. The sign must be tested
    // first, since a resistor may carry either shorted value.
    if (stub.length < 0.0L) {
      DrawResistor(xc, yc, u, 1, stub.value, false, 0, digits, 1);
    } else if (!stub.shorted) {
      long double q = stub.q;
      if (t.qDisplayOption && stub.value != 0.0L && wq != 0.0L) q = stub.q / (wq * stub.value);
      DrawCapacitor(xc, yc, u, 1, stub.value, false, q, t.qDisplayOption != 0, stub.seriesLoss, stub.parallelLoss,
                    digits, 1);
    } else {
      long double q = stub.q;
      // The inductor's ratio is the other way up from the capacitor's, so here the stored q is the
      // divisor and the one that must not be zero.
      if (t.qDisplayOption && stub.q != 0.0L) q = wq * stub.value / stub.q;
      DrawInductor(xc, yc, 0, u, 1, stub.value, false, q, t.qDisplayOption != 0, stub.seriesLoss, stub.parallelLoss,
                   digits, 1);
    }
  } else if (p != 0) {
    int line = 0;
    // Rows of an upward stub stack upwards from the tip and those of a downward stub go down, so
    // more rows never run back into the symbol.
    const auto at = [&] {
      const int y = up ? base - u / 5 - line * u / 5 : base + line * u / 5;
      ++line;
      return y;
    };
    if (t.otherInfo) {
      c->TextOut(labelX, at(), PerLengthText("Co = ", stub.cPerMetre, "F", t));
      c->TextOut(labelX, at(), PerLengthText("Lo = ", stub.lPerMetre, "H", t));
      if (stub.rPerMetre != 0.0L) SignedPerLength(c, labelX, at(), "Ro = ", stub.rPerMetre, true, t, u);
      if (stub.gPerMetre != 0.0L) SignedPerLength(c, labelX, at(), "Go = ", stub.gPerMetre, false, t, u);
    } else {
      OhmText(c, labelX, at(), "Zo = " + FormatEngValue(stub.z0, digits, true, ""));
      c->TextOut(labelX, at(), "Len = " + LengthText(stub.length, t));
      if (stub.lineSection)
        c->TextOut(labelX, at(), "Tx Line");
      else
        c->TextOut(labelX, at(),
                   (t.design.hertzUnits ? "Fo = " : "Wo = ") + FrequencyText(stub.quarterWaveFrequency, t));
    }
  }

  // The symbol: the conductor from the base to the tip, the far end, the return.
  int bx = x, by = rail;
  // When the two stubs of a position differ, the right one starts a little way along its slope
  // instead of on the rail, leaving the rail point to the other.
  if (offset && !left) {
    bx = x + u / 20;
    by = up ? rail - offsetY : rail + offsetY;
  }
  if (stub.lineSection) {
    const TPoint outline[4] = {{x, stub.drawY}, {tx + u / 10, ty + u / 5}, {tx + u / 10 + u / 5, ty},
                               {x + u / 20, H - offsetY}};
    c->Polyline(outline, 4);
  }
  // An upward line section already has its sides in the outline above, so the plain conductor is
  // left out.
  if (!(up && stub.lineSection)) Wire(c, bx, by, tx, ty);
  if (stub.position == 1 && left) {
    DrawJunctionDot(x, rail, u / 30, u / 30);
    if (t.pairMerged[k]) DrawJunctionDot(x + u / 10, rail, u / 30, u / 30);
  }
  // A short line across the tip marks a shorted stub; an open one keeps its two ends apart.
  if (stub.shorted) Wire(c, tx, ty, tx + u / 10, ty);
  if (stub.lineSection) return;
  // In series, the return comes back to the same rail u/10 further on, so the conductor's path
  // runs through the stub. Otherwise the return goes to the opposite rail and both rails are
  // joined straight across the column.
  if (stub.position == 1) {
    if (offset && left)
      Wire(c, tx + u / 10, ty, x + u / 20, up ? rail - offsetY : rail + offsetY);
    else
      Wire(c, tx + u / 10, ty, x + u / 10, rail);
  } else {
    if (p != 0) Wire(c, tx + u / 10, ty, x + u / 20, up ? L : H);
    Wire(c, x, H, x + u / 10, H);
    Wire(c, x, L, x + u / 10, L);
    DrawJunctionDot(x, H, u / 30, u / 30);
    DrawJunctionDot(x + u / 20, L, u / 30, u / 30);
  }
}

namespace {

// The parts of one line drawing, in the order they are drawn, and what they pass on to each
// other: the frame's metrics, the unit and rails, and each column's x.
class LinePainter {
 public:
  LinePainter(transline& shown, SchematicFrame& target)
      : t(shown), frame(target), n(shown.positionCount), sd(Digits(shown)), fit(shown.design.zoom),
        W(target.width()), H(target.height()) {}

  // Columns, extra label rows, the unit and the left edge; opens the frame's target.
  linelayout Layout();
  void SetLabelFont();
  // The vertical placement and the scale of the stub drawings.
  void PlaceRails();
  void DrawSource();
  void DrawEndColumns();
  // Every position's column first, so that the label of a parallel arm can be centred on
  // the real x of the next column.
  void PlaceColumns();
  void DrawPosition(int k);
  void DrawLoad();
  void DrawCaptionAndBanner();
  void DrawBottomTexts();
  int TopOfSource() const { return y0; }

 private:
  void complexText(int xc, int y) const;
  void frequencyAt(long double w, int xc, int y, bool rightAligned) const;
  void drawSubstrateTexts() const;
  // The stubs of a position whose two columns are connected, and of an ordinary one with
  // its resonance labels; each returns where the position's conductors end.
  int drawConnectedStubs(int k) const;
  int drawStubs(int k) const;
  void drawConductors(int k, int conductorEnd) const;

  transline& t;
  SchematicFrame& frame;
  const int n;
  const int sd;
  const bool fit;
  const int W;
  // Not const, unlike the width: Layout may make the clipboard window taller and then reads the
  // height again.
  int H;
  // N counts columns, with extra ones for wide positions; E counts extra label rows. A is the base
  // step, S that step widened for more than four digits, V the width of the whole drawing and u
  // the unit handed to the symbol drawers.
  int N = 0, E = 0, A = 70, S = 70, V = 0, u = 70;
  bool currentSource = false;
  bool largeFont = false;
  bool lowerParts = false;
  int x0 = 0, y0 = 0;
  int Hy = 0, Ly = 0;  // the upper and lower conductors
  int x = 0;           // the source's right edge
  TCanvas* c = nullptr;
  TColor ink = clBlack;
  int X[transline::slotCount] = {};
  // Extra room for a position's labels: it moves that position's own label right and the next
  // column with it.
  int labelShift[transline::slotCount] = {};
  // The left column of a connected position; for an ordinary position it equals X.
  int secondX[transline::slotCount] = {};
};

linelayout LinePainter::Layout() {
  // Columns and extra label rows.
  N = n + 2;
  // Starts from two columns for the source and load ends. A left-leaning row 2 stub takes one more
  // and a connected position three more, so five plain positions give N = 7.
  E = 0;
  for (int k = 1; k <= n; ++k) {
    if (Used(t, 2, k) && t.stubs[2][k].drawMark2) N += 1;
    if (Used(t, 3, k)) N += 3;
    if (t.otherInfo && (Used(t, 5, k) || Used(t, 7, k))) E += std::max(0, ConstantsDiffering(t, k) - 2);
  }
  currentSource = t.sourceKind == 'I';
  // The current source has its resistor in a branch of its own, which takes one more column.
  if (currentSource && t.sourceOhms != 0.0) N += 1;

  // Base step, pitch, drawing width and unit.
  const int fitDivisor = std::max(1, E / 5 + N + 2);
  // Paper example: W = 2480, N = 7, E = 0 and four digits give 2480 / 9 = 275, rounded down to A =
  // 270, so S = 270, V = 2160 and u = 168. With seven digits S becomes 337 and u shrinks to 135,
  // leaving the longer values more room between symbols.
  if (frame.onPaper()) {
    A = std::max(1, std::min(W / 6, (W / fitDivisor) / 10 * 10));
    S = A + (sd > 4 ? (sd - 4) * A / 12 : 0);
    V = A * A / std::max(1, S) + N * A;
    u = (A * A / std::max(1, S)) * 5 / 8;
  } else if (fit) {
    A = std::max(1, std::min(W / 6, (W / fitDivisor) / 10 * 10));
    S = A + (sd > 4 ? (sd - 4) * A / 14 : 0);
    V = N * S + A / 2;
    u = (A * 5 / 7) * A / std::max(1, S);
  } else {
    // Without fitting, A stays 70 and the drawing may outgrow the window: N = 7 with four digits
    // gives V = 686 + 35 = 721, and the scroll bar covers the rest.
    S = A + (sd > 4 ? (sd - 4) * A / 12 : 0);
    V = N * S * 7 / 5 + E * S / 5 + A / 2;
    u = A;
  }
  largeFont = !frame.onPaper() && LargeFontLayout();
  if (largeFont) u = u * 9 / 8;
  u = std::max(u, 1);
  // Published before anything is drawn: the label and stub drawers take their unit from the
  // design, not from this object.
  t.gridUnit = u;
  schematicUnit = u;
  // The Other Info labels of a balanced line's lower rail reach below the picture: its
  // clipboard copy first makes the window half a unit taller, and the picture with it.
  if (frame.onClipboard() && t.balanced && t.otherInfo) {
    // Must come before begin(), which fixes the picture's size and after which the frame ignores
    // the request.
    frame.growClientHeight(u / 2);
    H = frame.height();
  }

  // Scroll bar and left edge.
  const int fullWidth = fit && !frame.onPaper() ? W : 2 * A + V;
  // Passes the width as V columns of one pixel. The returned origin is not used, since the left
  // margin here is A rather than one unit; only the frame's shift is taken over.
  frame.begin(1, V, fullWidth);
  if (frame.onPaper())
    x0 = W / 2 - V / 2;
  else
    x0 = std::max(A, W / 2 - V / 2) - frame.shift();
  c = frame.canvas();
  ink = frame.ink();
  // The vertical origin is not known yet; DrawTransLineCircuit fills in y0 after PlaceRails.
  return {N, E, A, S, V, u, x0, 0, true};
}

void LinePainter::SetLabelFont() {
  int fontSize = frame.onPaper() ? W * 10 / 1024 : u / 8;
  if (largeFont) fontSize = fontSize * 6 / 7;
  c->Font()->setSize(200);
  // The size is bounded by u / 7 so that labels keep in step with the symbols: the paper example
  // above gives 24 from both sides, while a screen unit of 70 gives 8. The size the font actually
  // took is stored for others.
  c->Font()->setSize(std::max(1, std::min(fontSize, u / 7)));
  t.labelFontSize = c->Font()->Size();
}

void LinePainter::PlaceRails() {
  lowerParts = t.balanced != 0;
  // One balanced or merged pair anywhere is enough to need space below the conductors.
  for (int k = 0; k <= n; ++k) lowerParts = lowerParts || t.balancedPresent[k] || t.pairMerged[k];
  // With lower parts the source starts at mid-height, otherwise 3/20 of the height lower: at H =
  // 600 that is 300 or 390.
  y0 = lowerParts ? H / 2 : H / 2 + 3 * H / 20;
  // The clipboard picture has no button band, so everything moves up by its height.
  if (frame.onClipboard()) y0 -= frame.topBand();

  long double total = 0.0L;
  int used = 0;
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= 8; ++j)
      if (t.stubs[j][k].present) {
        total += t.stubs[j][k].length;
        ++used;
      }
  // The average length of the present stubs, against which DrawLineStub scales each one. Lengths
  // are signed, so they can cancel to zero, as they do when no stub is present; the first junction
  // stub's length then takes over.
  t.lengthScale = used > 0 ? static_cast<double>(total / used) : 0.0;
  if (t.lengthScale == 0.0) t.lengthScale = static_cast<double>(t.junctionStubs[0][0].length);
}

void LinePainter::complexText(int xc, int y) const {
  const std::string text = "Complex";
  c->TextOut(xc - c->TextWidth(text) / 2, y, text);
}

void LinePainter::frequencyAt(long double w, int xc, int y, bool rightAligned) const {
  const std::string f = FrequencyText(w, t);
  c->TextOut(rightAligned ? xc - c->TextWidth(f) : xc - c->TextWidth(f) / 2, y, f);
}

// A stripline or microstrip filter names its substrate above the source.
void LinePainter::drawSubstrateTexts() const {
  const int kind = t.medium.lineKind;
  if (kind != lineKindStripline && kind != lineKindMicrostrip) return;
  const int digits = sd;
  const long double vp = t.segments[0].velocityPercent;
  const std::string unit = LineUnitName(t.design.lineUnits);
  const std::string lines[4] = {
      kind == lineKindStripline ? "Stripline Filter" : "Microstrip Filter",
      "Er = " + FormatEngValue(vp != 0.0L ? 10000.0L / (vp * vp) : 0.0L, digits, true, ""),
      "Dialectric Height = " +
          FormatEngValue(LengthInLineUnits(t.medium.height, t.design.lineUnits), digits, true, unit),
      "Conductor Thickness = " +
          FormatEngValue(LengthInLineUnits(t.medium.thickness, t.design.lineUnits), digits, true, unit)};
  for (int i = 0; i < 4; ++i) c->TextOut(x0, y0 - 3 * u / 2 + i * u / 5, lines[i]);
}

void LinePainter::DrawSource() {
  // The source spans one unit from y0, and the conductors leave it around mid-height, u/10 apart.
  // Both heights go into the design for DrawLineStub.
  Hy = y0 + u / 2;
  Ly = y0 + u / 2 + u / 10;
  t.upperRailY = Hy;
  t.lowerRailY = Ly;
  if (currentSource)
    DrawCurrentSource(x0, y0, u, 1);
  else
    DrawVoltageSource(x0, y0, u, 1);
  x = x0;
  const int digits = sd;
  // Without a source resistance the source is wired straight to the conductors and x stays at the
  // source itself.
  if (t.sourceOhms == 0.0) {
    Wire(c, x, y0, x + u, y0);
    Wire(c, x + u, y0, x + u, Hy);
    Wire(c, x + u, Hy, x + 6 * u / 5, Hy);
    Wire(c, x, y0 + u, x + u, y0 + u);
    Wire(c, x + u, y0 + u, x + u, Ly);
    Wire(c, x + u, Ly, x + 11 * u / 10, Ly);
    return;
  }
  // A current source has its resistor in parallel, one unit to the right. Moving x along makes the
  // end columns, and so the whole ladder, start one unit later.
  if (currentSource) {
    Wire(c, x, y0, x + 2 * u, y0);
    Wire(c, x, y0 + u, x + u, y0 + u);
    x += u;
    DrawJunctionDot(x, y0, u / 20, u / 20);
    DrawJunctionDot(x, y0 + u, u / 20, u / 20);
    DrawResistor(x, y0, u, 0, t.sourceOhms, false, 0, digits, 1);
    if (t.source.last >= 0) complexText(x, y0 + 21 * u / 20);
  } else {
    DrawResistor(x, y0, u, 1, t.sourceOhms, false, 0, digits, 1);
    if (t.source.last >= 0) complexText(x + u / 2, y0 + u / 10);
  }
  Wire(c, x + u, y0, x + u, Hy);
  Wire(c, x + u, Hy, x + 11 * u / 10, Hy);
  // With parts on the lower conductor a voltage source gets a second resistor in its lower lead.
  if (!currentSource && lowerParts) {
    const int yr = y0 + 11 * u / 10;
    DrawResistor(x, yr, u, 1, t.balancedSourceOhms, false, 0, digits, 1);
    if (t.source.last >= 0) complexText(x + u / 2, yr + u / 10);
    Wire(c, x + u, yr, x + u, Ly);
    Wire(c, x + u, Ly, x + 11 * u / 10, Ly);
    Wire(c, x, y0 + u, x, yr);
  } else {
    Wire(c, x, y0 + u, x + u, y0 + u);
    Wire(c, x + u, y0 + u, x + u, Ly);
    Wire(c, x + u, Ly, x + 11 * u / 10, Ly);
  }
  drawSubstrateTexts();
}

// The input segment and the two end columns.
void LinePainter::DrawEndColumns() {
  // The input segment shows all its constants, because the labels of later segments give only what
  // differs from it.
  DrawLineSegmentLabel(x + 13 * u / 10, Hy, 0, false, true, t);
  t.positionX[0] = x + u;
  t.stubs[1][0].drawX = x + u;
  t.stubs[1][0].position = 1;
  t.balancedPresent[0] = 0;
  // Provisional values for the column after the last position, kept inside the arrays; DrawLoad
  // replaces positionX with the load's real place.
  if (n + 1 < transline::slotCount) {
    t.positionX[n + 1] = x + (n + 1) * u;
    t.stubs[1][n + 1].drawX = x + (n + 1) * u;
    t.stubs[1][n + 1].position = 1;
    t.balancedPresent[n + 1] = 0;
  }
}

void LinePainter::PlaceColumns() {
  // Everything is measured from the input column, so DrawEndColumns must have run.
  X[0] = t.positionX[0];
  for (int k = 1; k <= n; ++k) {
    // The pitch is 1.4 units plus an eighth of a unit per digit above four: u = 70 and six digits
    // give 98 + 17 = 115.
    int P = 14 * u / 10 + (sd > 4 ? (sd - 4) * u / 8 : 0);
    if (frame.onPaper()) P = P * 6 / 5;
    // A stub leaning left needs the space before its column, so the pitch is doubled.
    if (Used(t, 2, k) || Used(t, 6, k)) P *= 2;
    int count = 0;
    if (Used(t, 5, k) || Used(t, 7, k)) count = t.otherInfo ? ConstantsDiffering(t, k) : ImpedancesDiffering(t, k);
    // The first two rows fit without moving anything. Four differing constants at u = 70 give 2 *
    // 70 / 5 = 28 pixels.
    labelShift[k] = std::max(count - 2, 0) * u / 5;
    // Cleared first because the design keeps the counts of an earlier painting; the two rows set
    // next are the ones whose leads must pass the labels.
    for (int j = 1; j <= 8; ++j) t.stubs[j][k].dashCount = 0;
    t.stubs[5][k].dashCount = t.stubs[7][k].dashCount = std::max(count - 1, 0);
    const int Lp = labelShift[k - 1];
    // A connected position spans two pitches: from 100 with P = 98 its left column stands at 198
    // and its right one at 296.
    if (Used(t, 3, k)) {
      X[k] = X[k - 1] + 2 * P + Lp;
      secondX[k] = X[k - 1] + P + Lp;
    } else {
      X[k] = secondX[k] = X[k - 1] + P + Lp;
    }
  }
}

int LinePainter::drawConnectedStubs(int k) const {
  const int Xk = X[k];
  // Odd rows stand on the right column and even rows on the left one.
  for (int j = 1; j <= 8; ++j) t.stubs[j][k].drawX = j % 2 == 1 ? Xk : secondX[k];
  for (int j = 1; j <= 8; ++j) DrawLineStub(t.stubs[j][k], t, frame.onPaper());
  const int x2 = secondX[k];
  // Dotted leads join the two columns along both conductors; the solid ones end at the left
  // column, whose x is returned.
  DottedLead(c, x2, Hy, Xk + u / 10, Hy, frame.onPaper(), u);
  DottedLead(c, x2, Ly, Xk + u / 10, Ly, frame.onPaper(), u);
  c->TextOut(t.stubs[4][k].drawX + 3 * u / 10, t.stubs[8][k].drawY + u / 20, "Connected");
  for (int j : {1, 4})
    frequencyAt(t.stubs[j][k].qFrequency, t.stubs[j][k].drawX - u / 3, t.stubs[j][k].drawY - u / 5, true);
  for (int j : {5, 8})
    frequencyAt(t.stubs[j][k].qFrequency, t.stubs[j][k].drawX - u / 3, t.stubs[j][k].drawY + u / 20, true);
  return x2;
}

int LinePainter::drawStubs(int k) const {
  const int Xp = X[k - 1];
  const int Xk = X[k];
  const bool twin = Twin(t, k);
  for (int j : {1, 2, 5, 6}) t.stubs[j][k].drawX = Xk;
  // Drawn even when no stub is present, since it closes the conductors' gap. It must also precede
  // the SeriesArm test below, as it may reset the position that test reads.
  DrawLineStub(t.stubs[1][k], t, frame.onPaper());
  if (twin && SeriesArm(t, k)) DrawLineStub(t.stubs[5][k], t, frame.onPaper());
  if (Used(t, 2, k)) {
    DrawLineStub(t.stubs[2][k], t, frame.onPaper());
    if (twin && t.stubs[6][k].position == 1) DrawLineStub(t.stubs[6][k], t, frame.onPaper());
  }
  // The resonance of the position's stubs: one label per parallel arm, centred over the
  // arm; otherwise beside the column when its two stubs resonate together.
  const long double w1 = t.stubs[1][k].qFrequency;
  // A positive group followed by a negative one marks the two ends of a parallel arm. The label is
  // written at the closing end, when both columns are known.
  const bool armEnds = k > 1 && Group(t, k) < 0 && Group(t, k - 1) > 0;
  // An arm whose next position does not close it gets its label here, centred towards the next
  // column, or 7u/20 to the right after the last position.
  const bool armStarts = Group(t, k) > 0 && !(k < n && Group(t, k + 1) < 0);
  if (armEnds) {
    const int xm = (Xp + Xk) / 2;
    if (twin) {
      frequencyAt(w1, xm, Hy - 4 * u / 20, false);
      frequencyAt(t.stubs[5][k].qFrequency, xm, Ly + u / 20, false);
    } else {
      frequencyAt(w1, xm, Hy + 3 * u / 20, false);
    }
  } else if (armStarts) {
    const int xn = k < n ? X[k + 1] : Xk + 7 * u / 10;
    frequencyAt(w1, (Xk + xn) / 2, Hy + 3 * u / 20, false);
  } else if (Used(t, 1, k) && Used(t, 2, k) && !t.pairMerged[k]) {
    if (twin) {
      frequencyAt(w1, Xk - u / 3, Hy - u / 5, true);
      frequencyAt(t.stubs[5][k].qFrequency, Xk - u / 3, Ly + u / 20, true);
    } else {
      frequencyAt(w1, Xk, Hy + 3 * u / 20, false);
    }
  }
  return Xk;
}

// The conductors of the segment before the column, its coupling mark and bridging capacitor.
void LinePainter::drawConductors(int k, int conductorEnd) const {
  const int Xp = X[k - 1];
  const int Xk = X[k];
  const int Qu = u / 10;
  // The upper conductor always restarts u/10 past a column, where a series stub's return lands or
  // DrawLineStub has closed the gap. The lower one has such a gap only where a series arm has a
  // twin.
  const int Ql = k > 1 && Twin(t, k - 1) && SeriesArm(t, k - 1) ? u / 10 : 0;
  Wire(c, Xp + Qu, Hy, conductorEnd, Hy);
  Wire(c, Xp + Ql, Ly, conductorEnd, Ly);
  // The sign of the coupling chooses the side: a positive mark reaches on past this column, a
  // negative one starts before the previous column. Each runs midway between the conductors with a
  // dot near its left end.
  const int mark = t.coupling[k - 1];
  const int yMid = (Hy + Ly) / 2;
  if (mark > 0) {
    Wire(c, Xp + Qu + 2 * u / 5, yMid, Xk + u / 5, yMid);
    DrawJunctionDot(Xp + Qu + u / 2, yMid, u / 30, u / 30);
  } else if (mark < 0) {
    Wire(c, Xp + Qu - u / 5, yMid, Xk - 2 * u / 5, yMid);
    DrawJunctionDot(Xp + Qu + u / 10, yMid, u / 30, u / 30);
  }
  const tseg& before = t.segments[k - 1];
  // A connected position has no solid span to bridge, so the capacitor is left out there. The
  // starting dot is drawn only in the first segment.
  if (!Used(t, 3, k) && BridgedSegment(before))
    BridgeCapacitor(c, t, before, Xp, Xk, (Xp + Xk) / 2, Hy, Twin(t, k) || t.balanced, k == 1, u);
}

void LinePainter::DrawPosition(int k) {
  for (int j = 1; j <= 8; ++j) {
    tstub& s = t.stubs[j][k];
    // Rows 1 to 4 belong to the upper conductor and 5 to 8 to the lower. Both fields must be set
    // before any stub is drawn, since DrawLineStub finds its segment and twin through
    // positionIndex.
    s.drawY = j <= 4 ? Hy : Ly;
    s.positionIndex = k;
  }
  const int conductorEnd = Used(t, 3, k) ? drawConnectedStubs(k) : drawStubs(k);
  drawConductors(k, conductorEnd);
  t.positionX[k] = X[k];
  DrawLineSegmentLabel(X[k] + 2 * u / 5 + labelShift[k], Hy, k, false, false, t);
}

void LinePainter::DrawLoad() {
  const int xL = t.positionX[n];
  const tseg& output = t.segments[n];
  // The last segment has no following column, so its bridge is given a fixed width of 1.5 units,
  // ending where the conductors turn towards the load.
  if (BridgedSegment(output))
    BridgeCapacitor(c, t, output, xL, xL + 15 * u / 10, xL + 15 * u / 20, Hy, Twin(t, n) || t.balanced, n == 0, u);
  if (BridgedSegment(output)) DrawJunctionDot(xL + 15 * u / 10, Hy, u / 20, u / 20);
  const int cx = xL + 2 * u;
  // Centres the one-unit load resistor on the upper conductor; the conductors part at `turn` to
  // reach its two ends.
  const int cy = Hy - u / 2;
  const int QlL = Twin(t, n) && SeriesArm(t, n) && n >= 1 ? u / 10 : 0;
  if (t.coupling[n] < 0) {
    Wire(c, xL + QlL, (Hy + Ly) / 2, xL + 6 * u / 5, (Hy + Ly) / 2);
    DrawJunctionDot(xL + QlL + u / 5, (Hy + Ly) / 2, u / 30, u / 30);
  }
  const int turn = xL + 7 * u / 5 + u / 10;
  Wire(c, xL + u / 10, Hy, turn, Hy);
  Wire(c, turn, Hy, turn, cy);
  Wire(c, turn, cy, cx, cy);
  Wire(c, xL + QlL, Ly, turn, Ly);
  Wire(c, turn, Ly, turn, cy + u);
  Wire(c, turn, cy + u, cx, cy + u);
  DrawResistor(cx, cy, u, 0, t.loadOhms, false, 0, sd, 1);
  if (t.load.last >= 0) c->TextOut(cx + u / 10, cy + 19 * u / 20, "Complex");
  // Overwrites the provisional end column with a place just left of the load.
  if (n + 1 < transline::slotCount) t.positionX[n + 1] = cx - u / 2;
}

void LinePainter::DrawCaptionAndBanner() {
  {
    // The caption drawer works on the same canvas, so the label font and the ink are put back for
    // the texts that follow.
    const std::string name = c->Font()->Name();
    const int size = c->Font()->Size();
    const int captionY = frame.onPaper() ? frame.down(50) : frame.onClipboard() ? 26 - controlHeight : 2 + frame.topBand();
    DrawSpecCaption(W / 2 - frame.shift(), captionY, t.design, false, 'C', frame.onPaper());
    c->Font()->setName(name);
    c->Font()->setSize(size);
    c->Font()->setColor(ink);
    c->Pen()->setColor(ink);
  }

  // The clipboard picture is shorter than the window by the button band, and the banner is centred
  // in what is left.
  const int Hb = frame.onClipboard() ? H - frame.topBand() : H;
  if (t.errorMark) {
    const int size = c->Font()->Size();
    c->Font()->setSize(frame.onPaper() ? std::max(1, W * 50 / 1024) : 50);
    const std::string text = "ERROR";
    c->TextOut((W - c->TextWidth(text)) / 2, (Hb - c->TextHeight(text)) / 2, text);
    c->Font()->setSize(size);
  }
}

// The date, the negative-impedance warning and the annotations.
void LinePainter::DrawBottomTexts() {
  const int Hb = frame.onClipboard() ? H - frame.topBand() : H;
  c->Font()->setSize(frame.onPaper() ? std::max(1, W * 8 / 1024) : 8);
  // Bottom texts are measured from the top of the scroll bar when it shows, so that it does not
  // cover them.
  const int bottom = frame.onScreen() && frame.scrollBarShown() ? H - frame.scrollBarHeight() : Hb;
  const int y1 = bottom - frame.down(20);
  // The length is bounded by the field size, so a date that fills its array without a terminator
  // is still read correctly; the annotations are handled the same way.
  const std::string date(t.date, strnlen(t.date, transline::dateLength));
  c->TextOut(W - frame.across(50) - frame.shift() - c->TextWidth(date), y1, date);
  const bool warning = HasNegativeImpedance(t, n);
  if (warning) c->TextOut(frame.across(10), y1, "WARNING: Contains Negative Impedances");
  const std::string note1(t.annotation1, strnlen(t.annotation1, transline::annotationLength));
  const std::string note2(t.annotation2, strnlen(t.annotation2, transline::annotationLength));
  // Stacks the notes above the warning: with all three the first note is 47 above the bottom, the
  // second 35 and the warning 20. Without the warning the notes drop to 32 and 20, and a lone
  // first note stands at 35 with it or 20 without.
  const int a = 47 - (note2.empty() ? 12 : 0) - (warning ? 0 : 15);
  const int b = warning ? 35 : 20;
  if (!note1.empty()) c->TextOut(frame.across(10), bottom - frame.down(a), note1);
  if (!note2.empty()) c->TextOut(frame.across(10), bottom - frame.down(b), note2);
  c->Font()->setColor(ink);
  c->Pen()->setColor(ink);
}

}  // namespace

// Runs the painting and returns its layout, which stays at its defaults when the frame is inactive
// or the position count is out of range. The frame's destructor ends the painting on each of these
// returns.
linelayout DrawTransLineCircuit(transline& t, TForm* window, TScrollBar* scrollBar, bool toPrinter,
                                bool toClipboard) {
  linelayout out;
  SchematicFrame frame(window, scrollBar, toPrinter, toClipboard);
  if (!frame.active()) return out;
  const int n = t.positionCount;
  // The count drives array indexes throughout the painter, so it is checked before one is built.
  if (n < 0 || n > transline::maxPositions) return out;
  LinePainter painter(t, frame);
  out = painter.Layout();
  painter.SetLabelFont();
  painter.PlaceRails();
  out.y0 = painter.TopOfSource();
  painter.DrawSource();
  painter.DrawEndColumns();
  painter.PlaceColumns();
  // Each position looks at its neighbours' columns, which is why PlaceColumns has set them all
  // beforehand, and also at the previous stub's state, so the order must be ascending.
  for (int k = 1; k <= n; ++k) painter.DrawPosition(k);
  painter.DrawLoad();
  painter.DrawCaptionAndBanner();
  painter.DrawBottomTexts();
  return out;
}
