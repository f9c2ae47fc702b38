/*
 * Draws circuit symbols as pen strokes on one shared canvas, and each drawing routine returns at
 * once when there is no surface. The resistor, capacitor and inductor set the element colours for
 * their own scope, stroke leads and body, then place the value text; the last two build it as up
 * to four label lines. The resistor routine and its switched-capacitor form hand over to each
 * other according to scKind. The resonator sits on top: it reads one position of a circuit record,
 * works out the resonance text and passes each part present to those element routines.
 */
#include "schematic/symbols.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/drawprimitives.h"
#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "records/circuit.h"
#include "schematic/frame.h"

namespace morvane::schematic {

int Nearest(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

}  // namespace morvane::schematic

namespace {

using morvane::schematic::Nearest;
// Turns angular frequency into hertz for the resonance text, and spans the one period of the sine
// in the source symbols.
constexpr double kTwoPi = 6.28318530717958647692;

TCanvas* Surface() { return graphics != nullptr ? graphics->Canvas() : nullptr; }

void Segment(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// Resistor, capacitor and inductor colours: a captured element (the pen already in the
// captured colour) stays in that colour; otherwise the pen follows the font colour, which
// a highlighted element takes from the changed-element colour. Restored on scope exit.
class ElementColours {
 public:
  // Both colours are saved before anything is changed. The font must take the highlight first,
  // because the pen then copies the font colour, so strokes and value text come out alike.
  ElementColours(TCanvas* c, bool highlight) : c_(c) {
    pen_ = c->Pen()->Color();
    font_ = c->Font()->Color();
    if (pen_ == TColor(colourScheme.capturecolor)) return;
    changed_ = true;
    if (highlight) c->Font()->setColor(TColor(colourScheme.changecolor));
    c->Pen()->setColor(c->Font()->Color());
  }
  // A captured element left the constructor early with changed_ still false, so there is nothing
  // to put back.
  ~ElementColours() {
    if (!changed_) return;
    c_->Pen()->setColor(pen_);
    c_->Font()->setColor(font_);
  }
  // Copying is barred because a second object would restore the same saved colours again at a
  // different moment.
  ElementColours(const ElementColours&) = delete;
  ElementColours& operator=(const ElementColours&) = delete;

 private:
  TCanvas* c_;
  TColor pen_ = clBlack;
  TColor font_ = clBlack;
  bool changed_ = false;
};

std::string Formatted(long double v, int digits, const char* unit) {
  return FormatEngValue(v, digits, true, unit);
}

// The text lines of a capacitor or inductor label: the value, then Q (or the loss
// resistance), Rs and Rp where present. ohm marks the lines followed by the ohm glyph.
struct LabelLines {
  // Four slots are the most that can be filled: the value, one Q or loss line, Rs and Rp.
  std::string text[4];
  bool ohm[4] = {};
  // Index of the Q line; -1 when there is none, which no line index in the writing loop can match.
  int qLine = -1;
  int count = 0;
};

// Lines are packed without gaps, so an absent one leaves no blank row. A value with a Q, no Rs and
// an Rp gives count 3, qLine 1 and ohm[2] set. With qAsResistance the second line is the bare
// number with an ohm glyph instead of "Q = ".
LabelLines MakeLabel(long double value, const char* unit, long double q, bool qAsResistance,
                     long double rs, long double rp, int digits) {
  LabelLines l;
  l.text[l.count++] = Formatted(value, digits, unit);
  if (q != 0.0L) {
    l.qLine = l.count;
    if (qAsResistance) {
      l.ohm[l.count] = true;
      l.text[l.count++] = Formatted(q, digits, "");
    } else {
      l.text[l.count++] = "Q = " + Formatted(q, digits, "");
    }
  }
  if (rs != 0.0L) {
    l.ohm[l.count] = true;
    l.text[l.count++] = "Rs = " + Formatted(rs, digits, "");
  }
  if (rp != 0.0L) {
    l.ohm[l.count] = true;
    l.text[l.count++] = "Rp = " + Formatted(rp, digits, "");
  }
  return l;
}

// Writes the lines upwards from the base line yb (the last line on it), all at xt.
void WriteLabel(TCanvas* c, const LabelLines& l, int xt, int yb, int u, int valueDrop) {
  // The pitch depends on the element length, not on the font. With u = 100 it is 15 + 1 = 16, so
  // three lines ending at yb = 200 stand at 168, 184 and 200; the added 1 keeps lines apart even
  // for a very small u.
  const int pitch = u * 15 / 100 + 1;
  for (int k = 0; k < l.count; ++k) {
    int yk = yb - (l.count - 1 - k) * pitch;
    // A nudge for the Q line alone: with u = 100 the line at 184 moves to 186. The lines around it
    // stay where they are.
    if (k == l.qLine) yk += u / 50;
    // Lowers the value line by itself; the capacitor passes a third of a unit here when its y
    // arrives negative.
    if (k == 0) yk += valueDrop;
    c->TextOut(xt, yk, l.text[k]);
    if (l.ohm[k]) DrawOhmGlyph(xt + c->TextWidth(l.text[k]), yk);
  }
}

// Label placement shared by the capacitor (reals, rounded) and the inductor (integers).
void PlaceLabel(TCanvas* c, const LabelLines& l, int x, int y, int uSigned, int orientation,
                int span, bool reals, int valueDrop) {
  // The two signs are flags and must be stripped before any arithmetic: uSigned < 0 puts a
  // vertical element's text on its left, and span < 0 shifts the text or, on a horizontal element,
  // moves it below the line. The sign of uSigned has no effect on a horizontal element.
  const int u = std::abs(uSigned);
  const int n = std::abs(span);
  const bool extra = l.count > 1;
  const int valueWidth = c->TextWidth(l.text[0]);
  const int valueHeight = c->TextHeight(l.text[0]);
  int xt = 0, yb = 0;
  if (orientation == 0) {
    if (reals) {
      double xr = x + u / 10.0;
      if (span < 0) xr += 2.0 * (u / 20.0);
      // Only the value line's width is taken off, so all lines share the left edge that suits the
      // value.
      if (uSigned < 0) xr -= valueWidth + u / 5.0 + u / 20.0;
      // The real and integer versions are not interchangeable. With y = 0, n = 1 and u = 100 this
      // gives 50 + 80 - 50 - 2.5 - 1 = 76.5, rounded to 76, while the integer form below loses the
      // half in u / 40 and gives 77.
      double yr = y + n * u / 2.0 + 4.0 * u / 5.0 - u / 2.0 - u / 40.0 - 1.0;
      if (span < 0 && l.qLine >= 0) yr -= 1.5 * c->TextHeight(l.text[l.qLine]);
      if (extra) yr += u / 20.0;
      xt = Nearest(xr);
      yb = Nearest(yr);
    } else {
      xt = x + u / 10;
      if (span < 0) xt += 2 * (u / 20);
      if (uSigned < 0) xt -= valueWidth + u / 5 + u / 20;
      yb = y + n * u / 2 + 4 * u / 5 - u / 2 - u / 40 - 1;
      if (span < 0 && l.qLine >= 0) yb -= 3 * c->TextHeight(l.text[l.qLine]) / 2;
      if (extra) yb += u / 20;
    }
  } else {
    if (reals) {
      const double xr = x + u / 2.0 - valueWidth / 2.0;
      // The distance of the last line above the element. With u = 100 and a text height of 12 it
      // is 32; a negative span turns it into -8, so the text lands 8 below the line, or 18 below
      // when there is a Q line.
      double o = u / 5.0 + valueHeight;
      if (span < 0) {
        o = -o / 4.0;
        if (l.qLine >= 0) o -= u / 10.0;
      }
      double yr = y - o;
      if (extra) yr += u * 75.0 / 1000.0;
      xt = Nearest(xr);
      yb = Nearest(yr);
    } else {
      xt = x + u / 2 - valueWidth / 2;
      int o = u / 5 + valueHeight;
      if (span < 0) {
        o = -o / 4;
        if (l.qLine >= 0) o -= u / 10;
      }
      yb = y - o;
      if (extra) yb += u * 75 / 1000;
    }
  }
  WriteLabel(c, l, xt, yb, u, valueDrop);
}

// The body top of a vertical element spanning n units from y.
int BodyTop(int y, int u, int n) { return y + u * (n - 1) / 2; }

}  // namespace

// The arc runs counterclockwise from its first given point to its second. Starting at the right
// end gives the upper half, and starting at the bottom end gives the right half; swapping the two
// points would draw the opposite half.
void DrawCoilLoop(int x, int y, int d, int direction) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  if (direction == 1)
    c->Arc(x, y - d / 2, x + d, y + d / 2, x + d, y, x, y);
  else if (direction == 0)
    c->Arc(x - d / 2, y, x + d / 2, y + d, x, y + d, x, y);
}

// The peaks lie at a quarter and three quarters of the period, half a period to either side. With
// m = 20 and direction 1 the offsets are (5, -10), (15, 10) and (20, 0). The stroke ends on the
// axis, where the next period can start.
void DrawZigzagPeriod(int x, int y, int m, int direction) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  c->MoveTo(x, y);
  if (direction == 1) {
    c->LineTo(x + m / 4, y - m / 2);
    c->LineTo(x + 3 * m / 4, y + m / 2);
    c->LineTo(x + m, y);
  } else if (direction == 0) {
    c->LineTo(x - m / 2, y + m / 4);
    c->LineTo(x + m / 2, y + 3 * m / 4);
    c->LineTo(x, y + m);
  }
}

void DrawOhmGlyph(int x, int y) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  // Every measure is a fraction of the font size, rounded on its own. At size 8 the cell starts 2
  // below y and is 8 wide and high; the arc goes from x + 5 over the top to x + 3, leaving a gap
  // at the bottom with a foot on each side.
  const double s = c->Font()->Size();
  const auto r = [s](double k) { return Nearest(k * s); };
  const int top = y + r(0.25);
  const int b = top + r(1);
  c->Arc(x, top, x + r(1), b, x + r(5.0 / 8), b, x + r(3.0 / 8), b);
  Segment(c, x, b, x + r(3.0 / 8), b);
  Segment(c, x + r(5.0 / 8), b, x + r(1), b);
}

void DrawMhoGlyph(int x, int y) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  const double s = c->Font()->Size();
  const auto r = [s](double k) { return Nearest(k * s); };
  // The ohm sign turned over, with the gap at the top. At size 10 the bottom is y + 14 and the top
  // y + 4, and the arc runs from x + 4 down and round to x + 6.
  const int bottom = y + r(1.4);
  const int top = bottom - r(1);
  c->Arc(x, top, x + r(1), bottom, x + r(1) - r(5.0 / 8), top, x + r(1) - r(3.0 / 8), top);
  // Eleven tenths of the height above the bottom puts the two bars just over the opening: y + 3 at
  // size 10, against an arc top of y + 4.
  const int bar = bottom - (11 * r(1)) / 10;
  Segment(c, x, bar, x + r(3.0 / 8), bar);
  Segment(c, x + r(5.0 / 8), bar, x + r(1), bar);
}

void DrawResistor(int x, int y, int uSigned, int orientation, long double value, bool highlight,
                  int scKind, int digits, int span) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  // This handover comes before the colours are set, since the other routine manages its own. A
  // value of 0 stays here whatever scKind says and becomes plain wire.
  if (scKind != 0 && value != 0.0L) {
    DrawSwitchedCapResistor(x, y, uSigned, orientation, value, highlight, scKind, digits, span);
    return;
  }
  ElementColours colours(c, highlight);
  const int u = std::abs(uSigned);
  const int n = std::abs(span);
  const std::string text = Formatted(value, digits, "");
  if (orientation == 0) {
    const int top = BodyTop(y, u, n);
    if (value == 0.0L) {
      Segment(c, x, y, x, top + u);
      return;
    }
    // The body splits into fifths: with u = 100 the leads take 0 to 20 and 80 to 100, and the
    // three zigzag periods start at 20, 40 and 60. The outermost pieces bridge a longer span and
    // have no length when n is 1.
    Segment(c, x, y, x, top);
    Segment(c, x, top, x, top + u / 5);
    Segment(c, x, top + 4 * u / 5, x, top + u);
    Segment(c, x, top + u, x, y + n * u);
    for (int k = 1; k <= 3; ++k) DrawZigzagPeriod(x, top + u * k / 5, u / 5, 0);
    int xt = x + u / 10;
    int xo = 0;
    // On the left the text must end where the glyph begins. With u = 100 and a text width of 40
    // the text starts at x - 70 and the glyph at x - 30, so they meet just as they do on the
    // right.
    if (uSigned < 0) {
      xt = x + u / 10 - (c->TextWidth(text) + 2 * u / 5);
      xo = x + u / 10 - 2 * u / 5;
    }
    const int yt = y + n * u / 2 + 4 * u / 5 - u / 2 - u / 40 - 1;
    c->TextOut(xt, yt, text);
    DrawOhmGlyph(uSigned < 0 ? xo : xt + c->TextWidth(text), yt);
  } else {
    if (value == 0.0L) {
      Segment(c, x, y, x + u, y);
      return;
    }
    Segment(c, x, y, x + u / 5, y);
    for (int k = 1; k <= 3; ++k) DrawZigzagPeriod(x + u * k / 5, y, u / 5, 1);
    Segment(c, x + 4 * u / 5, y, x + u, y);
    const int w = c->TextWidth(text);
    const int h = c->TextHeight(text);
    const int xt = x + u / 2 - w / 2;
    // With u = 100 and a text height of 12 the text stands 32 above the line, or 16 below it for a
    // negative span, which is past the zigzag's reach of 10.
    const int yt = span < 0 ? y - (-h - u / 5) / 2 : y - (h + u / 5);
    c->TextOut(xt, yt, text);
    DrawOhmGlyph(xt + w, yt);
  }
}

namespace {

// The two plates and their leads, u long (n units of span down a vertical one).
void DrawCapacitorShape(TCanvas* c, int x, int y, int u, int orientation, int n) {
  // The plate offsets 9p and 11p (p = u/20) and the half plate u/8, formed from exact
  // quotients so that a half stays a half and rounds down.
  const double p9 = 9.0 * u / 20.0;
  // With u = 50 the plate offsets are 22.5 and 27.5, which become 22 and 27 through Nearest.
  const double p11 = 11.0 * u / 20.0;
  const double w = u / 8.0;
  if (orientation == 0) {
    const int top = BodyTop(y, u, n);
    Segment(c, x, y, x, top);
    Segment(c, x, top, x, top + Nearest(p9));
    Segment(c, x, top + Nearest(p11), x, top + u);
    Segment(c, x, top + u, x, y + n * u);
    // The plate ends are truncated after the half width is added to x, so the sides can differ: x
    // = 100 and u = 100 give 87 and 112. The horizontal form rounds the half width first and is
    // symmetric, 12 each way.
    Segment(c, int(std::trunc(x - w)), top + Nearest(p9), int(std::trunc(x + w)), top + Nearest(p9));
    Segment(c, int(std::trunc(x - w)), top + Nearest(p11), int(std::trunc(x + w)), top + Nearest(p11));
  } else {
    Segment(c, x, y, x + Nearest(p9), y);
    Segment(c, x + Nearest(p11), y, x + u, y);
    Segment(c, x + Nearest(p9), y - Nearest(w), x + Nearest(p9), y + Nearest(w));
    Segment(c, x + Nearest(p11), y - Nearest(w), x + Nearest(p11), y + Nearest(w));
  }
}

}  // namespace

void DrawSwitchedCapResistor(int x, int y, int uSigned, int orientation, long double value,
                             bool highlight, int scKind, int digits, int span) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  // The return call passes a literal 0 as scKind, so the two resistor routines cannot call each
  // other endlessly.
  if (scKind == 0) {
    DrawResistor(x, y, uSigned, orientation, value, highlight, 0, digits, span);
    return;
  }
  const int u = std::abs(uSigned);
  // The switches are laid out on a grid of tenths of the element, and R(k) rounds k grid steps
  // once as a product, so rounding errors do not add up.
  const double B = u / 10.0;
  const auto R = [B](double k) { return Nearest(k * B); };
  const int v = R(1);
  const int t = Nearest(u / 12.0);
  // The value stands clear of the switches and their grounds on either side of the
  // element: as far out again as they reach.
  {
    // This block limits the element colours to the capacitor and its value. They are restored at
    // its closing brace, before the pen is read again for the switches.
    ElementColours colours(c, highlight);
    // With u = 100 this is 20 + 8 = 28: the swing of a switch blade plus the size t of its ground
    // symbol. A horizontal element's text moves up or down by it, a vertical one's sideways.
    const int clear = R(2) + t;
    const int side = uSigned < 0 ? -clear : clear;  // a vertical one's value to its left or right
    if (value == 0.0L) {
      Segment(c, x, y, orientation == 1 ? x + u : x, orientation == 1 ? y : y + std::abs(span) * u);
    } else {
      DrawCapacitorShape(c, x, y, u, orientation, std::abs(span));
      const LabelLines l = MakeLabel(value, "F", 0.0L, false, 0.0L, 0.0L, digits);
      if (orientation == 1)
        PlaceLabel(c, l, x, span < 0 ? y + clear : y - clear, uSigned, orientation, span, true, 0);
      else
        PlaceLabel(c, l, x + side, y, uSigned, orientation, span, true, 0);
    }
  }
  const int H = u / 20;
  // Read after the colour scope has closed, so it is the caller's pen colour, and the switches do
  // not take the highlight of a changed element.
  const TColor pen = c->Pen()->Color();
  const TColor ink = pen;
  // A phase mark: a circle crossed by a stroke along the element.
  const auto phaseMark = [&](int cx, int cy) {
    const TBrushStyle keep = c->Brush()->Style();
    // A clear brush keeps the circle from painting over strokes already beneath it. The crossing
    // stroke is longer than the radius: with u = 100 it reaches 7 each way against 5.
    c->Brush()->setStyle(bsClear);
    c->Ellipse(cx - H, cy - H, cx + H, cy + H);
    c->Brush()->setStyle(keep);
    const int stroke = Nearest(0.75 * B);
    if (orientation == 1)
      Segment(c, cx - stroke, cy, cx + stroke, cy);
    else
      Segment(c, cx, cy - stroke, cx, cy + stroke);
  };
  // scKind 0 has already returned, so this means a scKind below zero.
  const bool negative = scKind < 1;
  if (orientation == 1) {
    // The capacitor was drawn with full leads, and white strokes now paint out the outer parts, 0
    // to 30 and 70 to 100 with u = 100. This must come before the blades, which start at the inner
    // ends of those gaps, and it relies on a white background.
    c->Pen()->setColor(clWhite);
    Segment(c, x, y, x + R(3), y);
    Segment(c, x + R(7), y, x + R(10), y);
    c->Pen()->setColor(ink);
    // The right-hand switch is the same for both polarities; the left one tells them apart. For a
    // negative scKind its blade swings below the line and its mark sits above with a short bar
    // over it, otherwise the blade swings up and the mark sits below.
    Segment(c, x + R(7), y, x + R(9), y - R(2));
    DrawArrowHead(x + R(9), y - R(2), v, 45, ink);
    DrawGroundRight(x + R(9), y - R(2), t);
    phaseMark(x + Nearest(8.5 * B), y + v);
    if (negative) {
      Segment(c, x + R(3), y, x + v, y + R(2));
      DrawArrowHead(x + v, y + R(2), v, 225, ink);
      DrawGroundLeft(x + v, y + R(2), t);
      phaseMark(x + Nearest(1.5 * B), y - v);
      Segment(c, x + R(2), y - R(2), x + R(1), y - R(2));
    } else {
      Segment(c, x + R(3), y, x + v, y - R(2));
      DrawArrowHead(x + v, y - R(2), v, 315, ink);
      DrawGroundLeft(x + v, y - R(2), t);
      phaseMark(x + Nearest(1.5 * B), y + v);
    }
  } else {
    // The same construction turned upright: the far switch is common to both polarities, and the
    // near blade swings right for a negative scKind and left otherwise.
    c->Pen()->setColor(clWhite);
    Segment(c, x, y, x, y + R(3));
    Segment(c, x, y + R(7), x, y + R(10));
    c->Pen()->setColor(ink);
    Segment(c, x, y + R(7), x - R(2), y + R(9));
    DrawArrowHead(x - R(2), y + R(9), v, 225, ink);
    DrawGroundLeft(x - R(2), y + R(9), t);
    phaseMark(x - Nearest(2.5 * B), y + R(7));
    if (negative) {
      Segment(c, x, y + R(3), x + R(2), y + v);
      DrawArrowHead(x + R(2), y + v, v, 45, ink);
      DrawGroundRight(x + R(2), y + v, t);
      phaseMark(x - Nearest(1.5 * B), y + v + Nearest(1.5 * B));
      Segment(c, x - R(3), y + R(6), x - R(2), y + R(6));
    } else {
      Segment(c, x, y + R(3), x - R(2), y + v);
      DrawArrowHead(x - R(2), y + v, v, 315, ink);
      DrawGroundLeft(x - R(2), y + v, t);
      phaseMark(x - Nearest(2.5 * B), y + v + Nearest(3 * B));
    }
  }
  c->Pen()->setColor(pen);
  // The end dots come last because the white strokes start and end on the terminals and would cut
  // into them.
  DrawJunctionDot(x, y, u / 30, u / 30);
  if (orientation == 1)
    DrawJunctionDot(x + u, y, u / 30, u / 30);
  else
    DrawJunctionDot(x, y + u, u / 30, u / 30);
}

void DrawCapacitor(int x, int ySigned, int uSigned, int orientation, long double value,
                   bool highlight, long double q, bool qAsResistance, long double rs,
                   long double rp, int digits, int span) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  // The sign of y is only a flag for the value text, so it is dropped before any geometry. A y of
  // 0 cannot carry the flag.
  const int y = std::abs(ySigned);
  ElementColours colours(c, highlight);
  const int u = std::abs(uSigned);
  const int n = std::abs(span);
  // Tested after the colours are set, so the plain wire is drawn in the element's colour too. It
  // covers the whole span and gets no text.
  if (value == 0.0L) {
    if (orientation == 0)
      Segment(c, x, y, x, y + n * u);
    else
      Segment(c, x, y, x + u, y);
    return;
  }
  DrawCapacitorShape(c, x, y, u, orientation, n);
  const LabelLines l = MakeLabel(value, "F", q, qAsResistance, rs, rp, digits);
  PlaceLabel(c, l, x, y, uSigned, orientation, span, true, ySigned < 0 ? u / 3 : 0);
}

void DrawInductor(int x, int y, int couplingDot, int uSigned, int orientation, long double value,
                  bool highlight, long double q, bool qAsResistance, long double rs,
                  long double rp, int digits, int span) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  ElementColours colours(c, highlight);
  const int u = std::abs(uSigned);
  const int n = std::abs(span);
  // Leads and loops share this one truncated fifth, so they join at any length. With u = 52 it is
  // 10: the loops fill 10 to 40 and the closing lead runs from 40 to 52, taking up the remainder.
  const int s = u / 5;
  if (orientation == 0) {
    const int top = BodyTop(y, u, n);
    if (value == 0.0L) {
      Segment(c, x, y, x, y + n * u);
      return;
    }
    Segment(c, x, y, x, top);
    Segment(c, x, top, x, top + s);
    Segment(c, x, top + 4 * s, x, top + u);
    Segment(c, x, top + u, x, y + n * u);
    for (int k = 1; k <= 3; ++k) DrawCoilLoop(x, top + k * s, s, 0);
    if (couplingDot != 0) {
      const TColor brush = c->Brush()->Color();
      // The brush takes the pen colour so that the dot comes out filled, and is put back
      // afterwards. With u = 100 the two bars stand 7 and 10 to the left of the winding, and the
      // dot, of radius 3, 20 to the left.
      c->Brush()->setColor(c->Pen()->Color());
      Segment(c, x - 3 * u / 40, top + u / 10, x - 3 * u / 40, top + 9 * u / 10);
      Segment(c, x - u / 10, top + u / 10, x - u / 10, top + 9 * u / 10);
      const int dy = couplingDot > 0 ? top + u / 5 : top + 4 * u / 5;
      const int r = u / 30;
      // Start and end point are the same, which makes the pie a full disc.
      c->Pie(x - u / 5 - r, dy - r, x - u / 5 + r, dy + r, x - u / 5 + r, dy, x - u / 5 + r, dy);
      c->Brush()->setColor(brush);
    }
  } else {
    if (value == 0.0L) {
      Segment(c, x, y, x + u, y);
      return;
    }
    Segment(c, x, y, x + s, y);
    Segment(c, x + 4 * s, y, x + u, y);
    for (int k = 1; k <= 3; ++k) DrawCoilLoop(x + k * s, y, s, 1);
    if (couplingDot != 0) {
      const TColor brush = c->Brush()->Color();
      c->Brush()->setColor(c->Pen()->Color());
      const int from = couplingDot > 0 ? x + u / 10 : x;
      const int to = couplingDot > 0 ? x + u : x + 9 * u / 10;
      Segment(c, from, y + 3 * u / 40, to, y + 3 * u / 40);
      Segment(c, from, y + u / 10, to, y + u / 10);
      const int r = u / 30;
      const int dx = x + u / 5, dy = y + u / 5;
      c->Pie(dx - r, dy - r, dx + r, dy + r, dx + r, dy, dx + r, dy);
      c->Brush()->setColor(brush);
    }
  }
  const LabelLines l = MakeLabel(value, "H", q, qAsResistance, rs, rp, digits);
  PlaceLabel(c, l, x, y, uSigned, orientation, span, false, 0);
}

namespace {

// The values of one resonator as the record holds them.
struct ResonatorValues {
  long double L = 0.0L, C = 0.0L, R = 0.0L, qL = 0.0L, qC = 0.0L;
};

// Index -1 and -2 pick the two branch records, whichever leg is asked for; 0 and up pick array
// slots, with the second leg's resistance coming from extraValue. For slots, lossAsResistor
// decides whether the q fields carry loss values or Q values. An index outside these ranges
// returns all zeros.
ResonatorValues ReadResonator(const circuit& c, bool secondLeg, int index) {
  ResonatorValues v;
  const bool loss = c.lossAsResistor != 0;
  if (index == -1 || index == -2) {
    const diplexerbranch& b = index == -1 ? c.branch1 : c.branch2;
    v.L = b.inductance;
    v.C = b.capacitance;
    v.R = b.resistance;
    v.qL = b.inductorQ;
    v.qC = b.capacitorQ;
    return v;
  }
  if (index < 0 || index >= circuit::slotCount) return v;
  if (secondLeg) {
    v.L = c.twin.resonatorL[index];
    v.C = c.twin.resonatorC[index];
    v.R = c.extraValue[index];
    v.qL = loss ? c.twin.resonatorLLoss[index] : c.twin.resonatorLQ[index];
    v.qC = loss ? c.twin.resonatorCLoss[index] : c.twin.resonatorCQ[index];
  } else {
    v.L = c.resonatorL[index];
    v.C = c.resonatorC[index];
    v.R = c.resonatorR[index];
    v.qL = loss ? c.resonatorLLoss[index] : c.resonatorLQ[index];
    v.qC = loss ? c.resonatorCLoss[index] : c.resonatorCQ[index];
  }
  return v;
}

}  // namespace

namespace morvane::schematic {

bool IsThreePartBranch(const circuit& c, int index) {
  // The callers probe index - 1 and index + 1, so 0 and elementCount + 1 do arrive here and must
  // answer false. The range test stands first to keep the array reads below within bounds.
  if (index < 1 || index > c.elementCount || index >= circuit::slotCount) return false;
  return c.kind[index] == 3 && c.position[index] == 0 && c.resonatorR[index] != 0.0L &&
         c.resonatorL[index] != 0.0L && c.resonatorC[index] != 0.0L;
}

}  // namespace morvane::schematic

void DrawResonator(int x, int y, int u, const circuit& rec, bool secondLeg, int index) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  const ResonatorValues v = ReadResonator(rec, secondLeg, index);
  const bool termination = index < 0;
  const bool loss = rec.lossAsResistor != 0;
  const int digits = rec.design.digits;
  const int drawUnit = rec.drawScale;
  const int h = u / 10;
  const TColor pen = c->Pen()->Color();
  const TColor font = c->Font()->Color();

  // The resonance text.
  std::string label;
  bool hasLabel = false;
  if (termination) {
    // A termination with neither coil nor capacitor draws nothing at all. With just one of them
    // the arm is drawn but gets no resonance text.
    if (v.L == 0.0L && v.C == 0.0L) return;
    if (v.L * v.C != 0.0L) {
      // Angular frequency from the LC product: L = 1 and C = 0.25 give 1 / 0.5 = 2, or about 0.318
      // after division by two pi. The absolute value keeps the root real when the product is
      // negative.
      long double f = 1.0L / std::sqrt(std::fabs(v.L * v.C));
      if (rec.design.hertzUnits) f /= kTwoPi;
      label = FormatEngValue(f, digits, true, rec.design.hertzUnits ? "Hz" : "R/S");
      hasLabel = true;
    }
  } else {
    // xv is the square of a time, so one formula serves all three pairs: LC, (L / R) squared or (R
    // C) squared. L = 2 with R = 4 gives 0.25 and hence a frequency of 2, which is R / L. If no
    // pair is complete it stays 0 and no text is written.
    long double xv = 0.0L;
    if (v.L != 0.0L && v.C != 0.0L)
      xv = v.L * v.C;
    else if (v.L != 0.0L && v.R != 0.0L)
      xv = (v.L / v.R) * (v.L / v.R);
    else
      xv = (v.R * v.C) * (v.R * v.C);
    if (xv != 0.0L) {
      long double f = 1.0L / std::sqrt(std::fabs(xv));
      if (rec.design.hertzUnits) f /= kTwoPi;
      std::string unit = rec.design.hertzUnits ? "Hz" : "R/S";
      // Only the LC product can be negative, as the other two forms are squares. The suffix marks
      // a frequency obtained from the absolute value.
      if (!(xv > 0.0L)) unit += " Re";
      label = FormatEngValue(f, digits, true, unit);
      hasLabel = true;
    }
  }
  // The tests for termination and slot range come first so that a negative index never reaches the
  // flag arrays.
  const bool changedL = !termination && index < circuit::slotCount &&
                        (secondLeg ? rec.balancedTunableL[index] : rec.tunableL[index]) != 0;
  const bool changedC = !termination && index < circuit::slotCount &&
                        (secondLeg ? rec.balancedTunableC[index] : rec.tunableC[index]) != 0;
  const bool series = !termination && rec.position[index] == 1;
  const bool allThree = v.L != 0.0L && v.C != 0.0L && v.R != 0.0L;

  if (!series) {
    // A shunt arm is two units long with one part in each half, R standing in for a missing L or
    // C. With all three it grows to three units, half a unit out at each end: for u = 100, R runs
    // from y - 50 to y + 50, L on to y + 150 and C on to y + 250.
    const int s = allThree ? 5 * h : 0;
    if (v.L != 0.0L)
      DrawInductor(x, y + s, 0, u, 0, v.L, changedL, v.qL, loss, 0, 0, digits, 1);
    else
      DrawResistor(x, y, u, 0, v.R, false, 0, digits, 1);
    if (v.C != 0.0L)
      DrawCapacitor(x, y + u + s, u, 0, v.C, changedC, v.qC, loss, 0, 0, digits, 1);
    else
      DrawResistor(x, y + u + s, u, 0, v.R, false, 0, digits, 1);
    bool neighbourThree = false;
    if (allThree) {
      DrawResistor(x, y - s, u, 0, v.R, false, 0, digits, 1);
      if (!termination) {
        const bool leftThree = morvane::schematic::IsThreePartBranch(rec, index - 1);
        const bool rightThree = morvane::schematic::IsThreePartBranch(rec, index + 1);
        neighbourThree = leftThree || rightThree;
        // The branch hangs from lines half a unit outside the rails, joined to the rails at
        // the neighbouring columns unless the neighbour hangs from the same lines.
        Segment(c, x - u, y - s, x + u, y - s);
        Segment(c, x - u, y + 2 * u + s, x + u, y + 2 * u + s);
        if (!leftThree) {
          Segment(c, x - u, y, x - u, y - s);
          Segment(c, x - u, y + 2 * u, x - u, y + 2 * u + s);
        }
        if (!rightThree) {
          Segment(c, x + u, y, x + u, y - s);
          Segment(c, x + u, y + 2 * u, x + u, y + 2 * u + s);
        }
        DrawJunctionDot(x, y - s, u / 20, u / 20);
        DrawJunctionDot(x, y + 2 * u + s, u / 20, u / 20);
      }
    }
    if (hasLabel) {
      // The text sits just below the arm: 205 under y for u = 100, plus s when all three parts are
      // present, so 255 against an arm end of 250. Beside another three-part branch the offset
      // comes from the record's draw scale instead of u.
      int shift = neighbourThree ? drawUnit / 2 : s;
      // A coupled arm, or one between coupled coils of the second leg whose bars lie just
      // under the return rail, writes its text a little lower.
      const auto coupledTwinCoil = [&](int k) {
        // Carries its own range check because it is asked about the positions on both sides, which
        // may lie outside the ladder.
        return k >= 1 && k < circuit::slotCount && k <= rec.elementCount && rec.kind[k] == 1 &&
               rec.position[k] == 1 && rec.coupling[k] != 0 && rec.balancedPresent[k] != 0;
      };
      if (!termination && (rec.coupling[index] != 0 || coupledTwinCoil(index - 1) || coupledTwinCoil(index + 1)))
        shift += drawUnit / 8;
      c->TextOut(x - c->TextWidth(label) / 2, y + 41 * h / 2 + shift, label);
    }
  } else {
    // A series arm is two units long: leads of 3h at each end and two rows 3h above and below the
    // axis, joined by upright bars. With u = 100 the bars stand at 30 and 170, and the one-unit
    // parts fill 50 to 150.
    Segment(c, x, y, x + 3 * h, y);
    Segment(c, x + 17 * h, y, x + 20 * h, y);
    Segment(c, x + 3 * h, y - 3 * h, x + 3 * h, y + 3 * h);
    Segment(c, x + 17 * h, y - 3 * h, x + 17 * h, y + 3 * h);
    for (const int yy : {y - 3 * h, y + 3 * h}) {
      Segment(c, x + 3 * h, yy, x + 5 * h, yy);
      Segment(c, x + 15 * h, yy, x + 17 * h, yy);
    }
    DrawJunctionDot(x + 3 * h, y, drawUnit / 20, drawUnit / 20);
    DrawJunctionDot(x + 17 * h, y, drawUnit / 20, drawUnit / 20);
    if (v.L != 0.0L)
      DrawInductor(x + 5 * h, y - 3 * h, 0, u, 1, v.L, changedL, v.qL, loss, 0, 0, digits, 1);
    else
      DrawResistor(x + 5 * h, y - 3 * h, u, 1, v.R, false, 0, digits, 1);
    if (v.C != 0.0L)
      DrawCapacitor(x + 5 * h, y + 3 * h, u, 1, v.C, changedC, v.qC, loss, 0, 0, digits, 1);
    else
      DrawResistor(x + 5 * h, y + 3 * h, u, 1, v.R, false, 0, digits, 1);
    if (allThree) {
      // The resistor's row lies 9h from the axis, above for the first leg and below for the
      // second. The same d serves as its span, whose sign puts the value text on the side facing
      // the other two rows in both cases.
      const int d = secondLeg ? 1 : -1;
      DrawResistor(x + 5 * h, y + 9 * h * d, u, 1, v.R, false, 0, digits, d);
      const TPoint left[3] = {{x + 5 * h, y + 9 * h * d}, {x + 3 * h, y + 9 * h * d}, {x + 3 * h, y + 3 * h * d}};
      const TPoint right[3] = {{x + 15 * h, y + 9 * h * d}, {x + 17 * h, y + 9 * h * d}, {x + 17 * h, y + 3 * h * d}};
      c->Polyline(left, 3);
      c->Polyline(right, 3);
      DrawJunctionDot(x + 3 * h, y + 3 * h * d, h / 2, h / 2);
      DrawJunctionDot(x + 17 * h, y + 3 * h * d, h / 2, h / 2);
    }
    // With u = 100 the lower plates reach 30 + 12 = 42 below the axis, so the text at 43 starts
    // just under them.
    if (hasLabel) c->TextOut(x + 10 * h - c->TextWidth(label) / 2, y + 43 * h / 10, label);
  }
  c->Pen()->setColor(pen);
  c->Font()->setColor(font);
}

namespace {

// Hands back the body top through top, so the callers can add their marks inside the same circle.
// For u = 100 the circle spans 20 to 80 below it.
void SourceBody(TCanvas* c, int x, int y, int u, int n, int& top) {
  n = std::abs(n);
  top = BodyTop(y, u, n);
  const TBrushStyle keep = c->Brush()->Style();
  c->Brush()->setStyle(bsClear);
  c->Ellipse(x - 3 * u / 10, top + u / 5, x + 3 * u / 10, top + 4 * u / 5);
  c->Brush()->setStyle(keep);
  Segment(c, x, top, x, top + u / 5);
  Segment(c, x, top + 4 * u / 5, x, top + u);
  Segment(c, x, y, x, top);
  Segment(c, x, top + u, x, y + n * u);
  std::vector<TPoint> sine;
  sine.reserve(101);
  // 101 points trace one full period, 0.4u wide and u / 10 high. The sine is subtracted because y
  // grows downwards, so the first half wave rises.
  for (int i = 0; i <= 100; ++i)
    sine.emplace_back(x - u / 5 + int(std::trunc(0.01 * i * 0.4 * u)),
                      top + u / 2 - int(std::trunc(std::sin(kTwoPi * 0.01 * i) * (u / 10))));
  c->Polyline(sine);
}

}  // namespace

void DrawVoltageSource(int x, int y, int u, int span) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  int top = 0;
  SourceBody(c, x, y, u, span, top);
  // The plus sits at three tenths of the body and the minus at seven tenths, so the upper end is
  // positive. With u = 100 the plus covers 25 to 35 and the sine 40 to 60, leaving them apart.
  const int py = top + 3 * u / 10;
  Segment(c, x - u / 20, py, x + u / 20, py);
  Segment(c, x, py - u / 20, x, py + u / 20);
  Segment(c, x - u / 20, top + 7 * u / 10, x + u / 20, top + 7 * u / 10);
}

void DrawCurrentSource(int x, int y, int u, int span) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  int top = 0;
  SourceBody(c, x, y, u, span, top);
  // The arrow points to the upper end; its shaft runs from three to seven tenths of the body,
  // through the sine.
  const int head = top + 3 * u / 10;
  Segment(c, x, head, x, top + 7 * u / 10);
  Segment(c, x, head, x - u / 20, head + u / 20);
  Segment(c, x, head, x + u / 20, head + u / 20);
}

// Here u is a quarter of the symbol's side, and (x, y) is the top-left corner of a square 4u on a
// side that holds the triangle. A variant outside the range draws nothing.
void DrawOpAmp(int x, int y, int u, int variant) {
  TCanvas* c = Surface();
  if (c == nullptr || variant < 0 || variant > 4) return;
  const auto triangle = [&](TPoint a, TPoint b, TPoint apex) {
    const TPoint p[4] = {a, b, apex, a};
    c->Polyline(p, 4);
  };
  // A minus bar and a plus sign on horizontal inputs at ym (minus) and yp (plus).
  const auto rowMarks = [&](int x1, int x2, int ym, int yp) {
    Segment(c, x1, ym, x2, ym);
    Segment(c, x1, yp, x2, yp);
    const int xc = (x1 + x2) / 2;
    Segment(c, xc, yp - u / 4, xc, yp + u / 4);
  };
  switch (variant) {
    case 0:
    case 3: {
      triangle({x, y}, {x, y + 4 * u}, {x + 4 * u, y + 2 * u});
      const int minus = variant == 0 ? y + u : y + 3 * u;
      const int plus = variant == 0 ? y + 3 * u : y + u;
      rowMarks(x + u / 2, x + u, minus, plus);
      break;
    }
    case 4:
      triangle({x + 4 * u, y}, {x + 4 * u, y + 4 * u}, {x, y + 2 * u});
      rowMarks(x + 3 * u, x + 7 * u / 2, y + u, y + 3 * u);
      break;
    case 1: {
      triangle({x, y + 4 * u}, {x + 4 * u, y + 4 * u}, {x + 2 * u, y});
      // With the output at the top the plus is on the left and the minus on the right; the variant
      // with the output at the bottom has them the other way round.
      const int yl = y + 4 * u - u / 2;
      Segment(c, x + 3 * u / 4, yl, x + 5 * u / 4, yl);
      Segment(c, x + u, y + 13 * u / 4, x + u, y + 15 * u / 4);
      Segment(c, x + 11 * u / 4, yl, x + 13 * u / 4, yl);
      break;
    }
    case 2: {
      triangle({x, y}, {x + 4 * u, y}, {x + 2 * u, y + 4 * u});
      const int yl = y + u / 2;
      Segment(c, x + 3 * u / 4, yl, x + 5 * u / 4, yl);
      Segment(c, x + 11 * u / 4, yl, x + 13 * u / 4, yl);
      Segment(c, x + 3 * u, y + u / 4, x + 3 * u, y + 3 * u / 4);
      break;
    }
    default:
      break;
  }
}

void DrawGroundSymbol(int x, int y, int size) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  // The stem is as long as the triangle is wide, and the tip lies 0.7071 of that further down:
  // size 100 puts the base at y + 100 and the tip at y + 170. The first corner is repeated to
  // close the outline.
  Segment(c, x, y, x, y + size);
  const TPoint p[4] = {{x - size / 2, y + size},
                       {x + size / 2, y + size},
                       {x, y + size + size * 7071 / 10000},
                       {x - size / 2, y + size}};
  c->Polyline(p, 4);
}

void DrawGroundLeft(int x, int y, int size) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  // A sideways lead of three quarters of the size comes first, so the ground hangs clear of the
  // point it is attached to.
  Segment(c, x, y, x - 3 * size / 4, y);
  DrawGroundSymbol(x - 3 * size / 4, y, size);
}

void DrawGroundRight(int x, int y, int size) {
  TCanvas* c = Surface();
  if (c == nullptr) return;
  Segment(c, x, y, x + 3 * size / 4, y);
  DrawGroundSymbol(x + 3 * size / 4, y, size);
}
