#include "schematic/activestages.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "schematic/frame.h"
#include "schematic/symbols.h"

namespace morvane::schematic {

namespace {
constexpr long double kInvTwoPi = 0.15915494309189534198L;

int Digits(const Actcir& a) { return std::clamp(a.design.digits, 1, 20); }
}  // namespace

std::string StageFrequencyText(const Actcir& a, long double w) {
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

namespace {

using morvane::schematic::StageFrequencyText;
using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;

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

  bool R(int k) const { return s.hasR[k]; }
  bool C(int k) const { return s.hasC[k]; }
  bool RC(int k) const { return s.hasR[k] || s.hasC[k]; }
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

// ---- three op-amps --------------------------------------------------------------------

int ThreeAmpWidth(const Stage& st, bool A, bool B) {
  const bool p = st.RC(22) || st.RC(23);
  const bool s = st.R(1) && st.C(1);
  int w = st.a.noFinalStage ? 43 : 45;
  if (s) w += 5;
  if (st.RC(22)) w += 10;
  if (p) w -= 2;
  if (A || B) w += 1;
  return w;
}

constexpr int t10Code = stageType(ActiveStageType::AkerbergMossberg);

// The x0 of ladder stage k (a three-amplifier stage in a ladder form) drawn from xk.
int NextLadderX0(const Actcir& a, int k, int xk, int c) {
  const actstage& n = a.stage[k];
  const bool p = n.hasR[22] || n.hasC[22] || n.hasR[23] || n.hasC[23];
  return xk + 8 * c * (p ? 1 : 0) + c + 5 * c * (n.hasR[1] && n.hasC[1] ? 1 : 0);
}

// The first op-amp's x0 of a stage this painting has drawn (its recorded corner less 5c).
bool DrawnX0(const actstage& s, int c, int& x0) {
  if (s.ampX[0] < -100000) return false;
  x0 = s.ampX[0] - 5 * c;
  return true;
}

bool Placed(const actstage& s, int k) { return s.hasR[k] && s.Rx[k] > -100000; }

// The band-pass ladder's links of a parallel-biquad stage i (1..nGic) drawn at x0, with its
// upper link row y0 - 10c and lower link row y0 + 7c. Each stage draws the links that end
// in it, reading the placements its neighbours before it wrote in this painting:
// odd stages take the previous stage's output (its second op-amp) through R1 on the upper
// row and send their first op-amp's output down to the lower row; even stages take that
// output through R2 (or the last one through R3) on the lower row. R11 of an odd stage runs
// from its first inverting input along the upper row to the output of the stage after it,
// R12 of an even stage from its second op-amp's input along the lower row to the output of
// the stage after it. yo: the stage's own output row (the last stage's).
void LadderBandPassLinks(const Stage& st, int x0, int xa, int y0, int nGic, int yo) {
  const int c = st.c, i = st.i;
  const Actcir& a = st.a;
  const actstage& s = st.s;
  const int upper = y0 - 10 * c, lower = y0 + 7 * c, loopY = y0 - 7 * c;
  const actstage* prev = i > 1 ? &a.stage[i - 1] : nullptr;
  const actstage* next = i < nGic && i + 1 < Actcir::stageSlots ? &a.stage[i + 1] : nullptr;
  int px0 = 0;
  const bool prevDrawn = prev != nullptr && DrawnX0(*prev, c, px0);
  const bool last = i == nGic;
  // The first op-amp's output down to the lower row: the stage's output there.
  const bool foot = s.polarity == 1 && !(last && st.R(3));
  // The previous stage's output on the lower row (its first op-amp's, taken down).
  const bool prevFoot = prevDrawn && prev->polarity == 1 && !(i - 1 == nGic && prev->hasR[3]);

  // Upper row.
  if (st.R(1) && i > 1) {
    // R1 (placed at x0 - 2c by the stage) from the previous stage's second op-amp output,
    // at the top of its output column, to this stage's first inverting input.
    const int left = prevDrawn ? px0 + 41 * c : x0 - 3 * c;
    st.path({{left, loopY}, {left, upper}, {x0 - 2 * c, upper}});
    st.dot(left, loopY);
    st.path({{x0 + 3 * c, upper}, {x0 + 4 * c, upper}, {x0 + 4 * c, loopY}});
    st.dot(x0 + 4 * c, loopY);
    // R11 of the stage two before ends at the previous stage's output too.
    if (i > 2 && Placed(a.stage[i - 2], 11)) {
      st.line(a.stage[i - 2].Rx[11] + 5 * c, upper, left, upper);
      st.dot(left, upper);
    }
  }
  if (st.R(11)) {
    st.resistor(11, xa + 42 * c, upper, true);
    if (st.R(1) && i > 1) {
      st.line(x0 + 4 * c, upper, xa + 42 * c, upper);
      st.dot(x0 + 4 * c, upper);
    } else {
      st.path({{x0 + 4 * c, loopY}, {x0 + 4 * c, upper}, {xa + 42 * c, upper}});
      st.dot(x0 + 4 * c, loopY);
    }
  }
  // The last stage's output takes the previous stage's R11.
  if (last && prev != nullptr && Placed(*prev, 11)) {
    const int tap = s.polarity == 1 ? x0 + 11 * c : s.polarity == 2 ? x0 + 26 * c : x0 + 41 * c;
    const int to = st.R(3) ? yo : lower;
    st.path({{prev->Rx[11] + 5 * c, upper}, {tap, upper}, {tap, to}});
    st.dot(tap, to);
  }

  // Lower row.
  const bool prevR12 = prev != nullptr && Placed(*prev, 12);
  int branches = 0;
  if (foot) {
    st.line(x0 + 11 * c, y0 + 2 * c, x0 + 11 * c, lower);
    branches = 1;
    if (prevR12) {
      st.line(prev->Rx[12] + 5 * c, lower, x0 + 11 * c, lower);
      ++branches;
    }
    if (last) {
      st.line(x0 + 11 * c, lower, x0 + 43 * c, lower);
      ++branches;
    }
    if (next != nullptr && (next->hasR[2] || next->hasR[3])) ++branches;  // the next stage's wire
    if (branches >= 3) st.dot(x0 + 11 * c, lower);
  }
  // R2 (and R12) at the second op-amp's upper input, which the row joins at x0 + 18c.
  int r2In = 0;
  bool r2 = false;
  if (st.R(12)) {
    int from = x0 + 18 * c;
    if (st.R(2)) {
      st.resistor(2, x0 - 10 * c, lower, true);
      r2In = x0 - 10 * c;
      r2 = true;
      from = x0 - 5 * c;
      st.dot(x0 + 18 * c, lower);
    }
    st.line(from, lower, x0 + 33 * c, lower);
    st.line(x0 + 18 * c, lower, x0 + 18 * c, y0 + 2 * c);
    st.dot(x0 + 18 * c, y0 + 2 * c);
    st.resistor(12, xa + 33 * c, lower, true);
  } else if (st.R(2)) {
    st.resistor(2, x0 + 18 * c, y0 + 2 * c, false);
    st.dot(x0 + 18 * c, y0 + 2 * c);
    r2In = x0 + 18 * c;
    r2 = true;
  }
  // R2 and R3 take the previous stage's output on the lower row.
  if (prevFoot && (r2 || st.R(3))) {
    const int to = r2 ? r2In : x0 - 2 * c;
    st.line(px0 + 11 * c, lower, to, lower);
    if (r2 && st.R(3)) st.dot(x0 - 2 * c, lower);
  }
}

}  // namespace

int DrawThreeAmpStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY) {
  inY = outY = 0;
  Stage st(a, i, c, draw);
  const int nGic = a.count - a.ladderExtra;
  const bool A = a.ladderLowPass && i <= nGic;
  const bool B = a.ladderBandPass && i <= nGic;
  const int width = ThreeAmpWidth(st, A, B);
  if (!st.draw) return width;
  const actstage& s = st.s;
  const bool p = st.RC(22) || st.RC(23);
  const bool sb = st.R(1) && st.C(1);
  const bool t10 = s.type == stageType(ActiveStageType::AkerbergMossberg);
  const int g = (A || B) ? 1 : 0;
  const int xa = x + 8 * c * (p ? 1 : 0) + c * g;
  const int x0 = xa + 5 * c * (sb ? 1 : 0);
  const int y0 = B ? y + c : y;
  // The Leap Frog ladders' link rows between neighbouring parallel-biquad stages: in the
  // low pass R2 runs from this stage to the next stage's first output; in the band pass R1,
  // R11 join the stages along the upper row, R2, R3, R12 along the lower row.
  const bool linkA = A && t10 && !st.summing() && st.R(2) && i < nGic && i + 1 < Actcir::stageSlots;
  const bool ladderB = B && t10 && !st.summing();
  const bool ownOutputRow = !(A && t10) && !(ladderB && !(i == nGic && st.R(3)));

  // Op-amps, their grounded inputs.
  st.opAmp(0, x0 + 5 * c, y0, 0);
  st.groundLeft(x0 + 5 * c, y0 + 3 * c);
  if (!t10) {
    st.opAmp(1, x0 + 20 * c, y0 + c, 0);
    st.groundLeft(x0 + 20 * c, y0 + 4 * c);
    st.opAmp(2, x0 + 35 * c, y0 + 2 * c, 0);
    st.groundLeft(x0 + 35 * c, y0 + 5 * c);
  } else {
    st.opAmp(1, x0 + 20 * c, y0 + c, 3);
    st.groundLeft(x0 + 20 * c, y0 + 4 * c);
    st.opAmp(2, x0 + 27 * c, y0 - 2 * c, 4);
    st.groundRight(x0 + 31 * c, y0 + c);
  }

  // Stage texts, only outside the ladder forms.
  if (!A && !B) {
    st.centredLine(x0 + 20 * c, y0 + 9 * c, true);
    if (st.RC(22)) {
      const int xs = (st.C(22) ? x0 : x0) + 0;  // placement written below; same x for both
      (void)xs;
      st.text(xa - 8 * c + 6 * c, y0 + 9 * c, st.freq(s.wsec), s.hiCaption);
    }
    st.unstable(x0 + 19 * c, y0 + 10 * c);
  }

  // First integrator: column x0+4c from the inverting input up to the loop row, the feedback
  // pair between it and the output column x0+11c.
  const int loopY = y0 - 7 * c;
  st.line(x0 + 4 * c, y0 + c, x0 + 5 * c, y0 + c);
  st.line(x0 + 4 * c, y0 + c, x0 + 4 * c, loopY);
  const int r4y = st.C(4) ? y0 - 4 * c : y0 - c;
  if (st.draw) st.placeR(4, x0 + 5 * c, r4y, true);
  st.resistor(4, x0 + 5 * c, r4y, true);
  st.capacitor(4, x0 + 5 * c, y0 - c, true);
  int top1 = y0 + 2 * c;
  for (int k : {0, 1}) {
    const bool present = k == 0 ? st.C(4) : st.R(4);
    if (!present) continue;
    const int ry = k == 0 ? y0 - c : r4y;
    st.line(x0 + 4 * c, ry, x0 + 5 * c, ry);
    st.line(x0 + 10 * c, ry, x0 + 11 * c, ry);
    st.dot(x0 + 4 * c, ry);
    st.dot(x0 + 11 * c, ry);
    top1 = std::min(top1, ry);
  }
  st.line(x0 + 11 * c, top1, x0 + 11 * c, y0 + 2 * c);
  st.line(x0 + 9 * c, y0 + 2 * c, x0 + 12 * c, y0 + 2 * c);
  st.dot(x0 + 11 * c, y0 + 2 * c);

  // R7 to the second op-amp.
  st.placeR(7, x0 + 12 * c, y0 + 2 * c, true);
  st.resistor(7, x0 + 12 * c, y0 + 2 * c, true);
  st.line(x0 + 17 * c, y0 + 2 * c, x0 + 20 * c, y0 + 2 * c);

  // The loop resistor R9 along the top row.
  const int loopRight = t10 ? x0 + 41 * c : x0 + 41 * c;
  st.placeR(9, x0 + 20 * c, loopY, true);
  st.resistor(9, x0 + 20 * c, loopY, true);
  st.line(x0 + 4 * c, loopY, x0 + 20 * c, loopY);
  st.line(x0 + 25 * c, loopY, loopRight, loopY);

  int out2Top = y0 + 3 * c;  // the highest point of the second op-amp's output column
  if (!t10) {
    // Second integrator.
    const int r5y = st.C(5) ? y0 - 3 * c : y0;
    int top2 = y0 + 2 * c;
    st.capacitor(5, x0 + 20 * c, y0, true);
    st.resistor(5, x0 + 20 * c, r5y, true);
    for (int k : {0, 1}) {
      const bool present = k == 0 ? st.C(5) : st.R(5);
      if (!present) continue;
      const int ry = k == 0 ? y0 : r5y;
      st.line(x0 + 19 * c, ry, x0 + 20 * c, ry);
      st.line(x0 + 25 * c, ry, x0 + 26 * c, ry);
      st.dot(x0 + 19 * c, ry);
      st.dot(x0 + 26 * c, ry);
      top2 = std::min(top2, ry);
    }
    if (top2 < y0 + 2 * c) {
      st.line(x0 + 19 * c, top2, x0 + 19 * c, y0 + 2 * c);
      st.dot(x0 + 19 * c, y0 + 2 * c);
      st.line(x0 + 26 * c, top2, x0 + 26 * c, y0 + 3 * c);
    }
    out2Top = std::min(top2, y0 + 3 * c);
    st.line(x0 + 24 * c, y0 + 3 * c, x0 + 27 * c, y0 + 3 * c);
    st.dot(x0 + 26 * c, y0 + 3 * c);
    // Inverter.
    st.placeR(8, x0 + 27 * c, y0 + 3 * c, true);
    st.resistor(8, x0 + 27 * c, y0 + 3 * c, true);
    st.line(x0 + 32 * c, y0 + 3 * c, x0 + 35 * c, y0 + 3 * c);
    const int r6y = st.C(6) ? y0 - 2 * c : y0 + c;
    int top3 = y0 + 3 * c;
    st.capacitor(6, x0 + 35 * c, y0 + c, true);
    st.resistor(6, x0 + 35 * c, r6y, true);
    for (int k : {0, 1}) {
      const bool present = k == 0 ? st.C(6) : st.R(6);
      if (!present) continue;
      const int ry = k == 0 ? y0 + c : r6y;
      st.line(x0 + 34 * c, ry, x0 + 35 * c, ry);
      st.line(x0 + 40 * c, ry, x0 + 41 * c, ry);
      st.dot(x0 + 34 * c, ry);
      st.dot(x0 + 41 * c, ry);
      top3 = std::min(top3, ry);
    }
    if (top3 < y0 + 3 * c) {
      st.line(x0 + 34 * c, top3, x0 + 34 * c, y0 + 3 * c);
      st.dot(x0 + 34 * c, y0 + 3 * c);
    }
    st.line(x0 + 39 * c, y0 + 4 * c, x0 + 41 * c, y0 + 4 * c);
    st.line(x0 + 41 * c, loopY, x0 + 41 * c, y0 + 4 * c);
  } else {
    // Parallel biquad: R5/C5 from the second op-amp's upper input to the third op-amp's
    // output, R6/C6 around the left-pointing third op-amp, R8 from the second op-amp's
    // output to the third op-amp's inverting input; R9 from the second output to the loop.
    const int r5y = y0 - 3 * c;
    const int out3x = x0 + 26 * c;
    int top2 = y0 + 2 * c;
    st.capacitor(5, x0 + 20 * c, y0, true);
    st.resistor(5, x0 + 20 * c, r5y, true);
    for (int k : {0, 1}) {
      const bool present = k == 0 ? st.C(5) : st.R(5);
      if (!present) continue;
      const int ry = k == 0 ? y0 : r5y;
      st.line(x0 + 19 * c, ry, x0 + 20 * c, ry);
      st.line(x0 + 25 * c, ry, out3x, ry);
      st.dot(x0 + 19 * c, ry);
      top2 = std::min(top2, ry);
    }
    if (top2 < y0 + 2 * c) {
      st.line(x0 + 19 * c, top2, x0 + 19 * c, y0 + 2 * c);
      st.dot(x0 + 19 * c, y0 + 2 * c);
    }
    const int r6y = st.C(6) ? y0 - 6 * c : y0 - 3 * c;
    const int c6y = y0 - 3 * c;
    // The third output: from its pin (x0+27c, y0) to the column out3x.
    st.line(x0 + 27 * c, y0, out3x, y0);
    int colTop = y0;
    if (st.RC(5)) colTop = std::min(colTop, st.R(5) ? r5y : y0);
    st.capacitor(6, out3x, c6y, true);
    st.resistor(6, out3x, r6y, true);
    for (int k : {0, 1}) {
      const bool present = k == 0 ? st.C(6) : st.R(6);
      if (!present) continue;
      const int ry = k == 0 ? c6y : r6y;
      colTop = std::min(colTop, ry);
      st.line(out3x + 5 * c, ry, x0 + 32 * c, ry);
      st.dot(out3x, ry);
    }
    st.line(out3x, colTop, out3x, y0);
    st.dot(out3x, y0);
    if (st.RC(6)) {
      const int top6 = st.R(6) ? r6y : c6y;
      st.line(x0 + 32 * c, top6, x0 + 32 * c, y0 - c);
      if (st.R(6) && st.C(6)) st.dot(x0 + 32 * c, c6y);
    }
    st.line(x0 + 31 * c, y0 - c, x0 + 34 * c, y0 - c);
    st.dot(x0 + 32 * c, y0 - c);
    st.placeR(8, x0 + 34 * c, y0 - c, true);
    st.resistor(8, x0 + 34 * c, y0 - c, true);
    st.line(x0 + 39 * c, y0 - c, x0 + 41 * c, y0 - c);
    st.dot(x0 + 41 * c, y0 - c);
    st.line(x0 + 24 * c, y0 + 3 * c, x0 + 41 * c, y0 + 3 * c);
    st.line(x0 + 41 * c, loopY, x0 + 41 * c, y0 + 3 * c);
    out2Top = loopY;
  }

  // Front section.
  const int inRow = B ? y0 + 7 * c : y0 + 8 * c;
  int rowStart = x;
  if (p) {
    st.either(22, xa - 8 * c, y0 + 8 * c, true);
    if (!st.RC(22)) st.line(x, y0 + 8 * c, xa - 2 * c, y0 + 8 * c);
    st.either(23, xa - 2 * c, y0 + 3 * c, false);
    if (st.RC(23)) {
      st.groundLeft(xa - 2 * c, y0 + 3 * c);
      if (st.RC(22)) st.dot(xa - 2 * c, y0 + 8 * c);
    }
    st.line(xa - 3 * c, y0 + 8 * c, xa, y0 + 8 * c);
    rowStart = xa;
  }

  // Input branches to the input row; with a summing stage they end on the painter's input
  // bus one unit below (yBase + 9c), each with its dot.
  const int footY = st.summing() ? y0 + 9 * c : inRow;
  int rowEnd = rowStart;
  const auto branchFoot = [&](int bx, int bottom) {
    st.line(bx, bottom, bx, footY);
    st.dot(bx, footY);
    rowEnd = std::max(rowEnd, bx);
  };
  bool r1Vertical = false;
  if (st.C(1)) {
    st.capacitor(1, xa + 3 * c, y0 + c, false);
    st.line(xa + 3 * c, y0 + c, x0 + 4 * c, y0 + c);
    branchFoot(xa + 3 * c, y0 + 6 * c);
  }
  if (st.R(1)) {
    if (!A && !(B && st.R(1))) {
      r1Vertical = true;
      st.resistor(1, x0 + 3 * c, y0 + c, false);
      st.line(x0 + 3 * c, y0 + c, x0 + 4 * c, y0 + c);
      branchFoot(x0 + 3 * c, y0 + 6 * c);
    } else {
      // Ladder forms: R1 in front of the first op-amp; its left end is the stage input.
      const int ry = (B && i > 1) ? y0 - 10 * c : y0 + c;
      st.resistor(1, x0 - 2 * c, ry, true);
      if (ry == y0 + c) st.line(x0 + 3 * c, y0 + c, x0 + 4 * c, y0 + c);
    }
  }
  if (st.draw) {
    st.s.Ry[1] = r1Vertical ? y0 + c : st.s.Ry[1];
  }
  if (st.C(1) || (st.R(1) && st.s.Ry[1] == y0 + c)) st.dot(x0 + 4 * c, y0 + c);
  if (r1Vertical && st.C(1)) st.dot(x0 + 3 * c, y0 + c);
  const bool r2Vertical = !st.R(12);
  const bool r2Branch = st.R(2) && r2Vertical && !linkA && !ladderB;
  if (r2Branch) {
    st.resistor(2, x0 + 18 * c, y0 + 2 * c, false);
    branchFoot(x0 + 18 * c, y0 + 7 * c);
  }
  if (st.C(2)) {
    st.capacitor(2, x0 + 18 * c, y0 + 2 * c, false);
    branchFoot(x0 + 18 * c, y0 + 7 * c);
  }
  if (r2Branch || st.C(2)) st.dot(x0 + 18 * c, y0 + 2 * c);
  if (st.R(3) && !B && !t10) {
    st.resistor(3, x0 + 33 * c, y0 + 3 * c, false);
    st.line(x0 + 33 * c, y0 + 3 * c, x0 + 34 * c, y0 + 3 * c);
    st.dot(x0 + 34 * c, y0 + 3 * c);
    branchFoot(x0 + 33 * c, y0 + 8 * c);
  }
  if (B && st.R(3)) {
    st.resistor(3, x0 - 2 * c, y0 + 7 * c, true);
    st.path({{x0 + 3 * c, y0 + 7 * c}, {x0 + 33 * c, y0 + 7 * c}, {x0 + 33 * c, y0 - c}});
    st.dot(x0 + 33 * c, y0 - c);
  }
  // The first stage's input terminal stands on the input row, the bus one unit below it.
  if (st.summing() && i == 1 && footY != inRow) {
    st.line(x, inRow, x, footY);
    st.dot(x, footY);
  }
  if (rowEnd > rowStart) {
    st.line(rowStart, footY, rowEnd, footY);
  } else if (!st.summing() && !A && !(B && st.R(1))) {
    st.line(rowStart, footY, rowStart, footY);
  }

  // Output row (to the branch R0 in the summing forms).
  const bool branch0 = st.summing() && i <= a.count && st.RC(0);
  const int rowEndX = branch0 ? std::min(x0 + 43 * c, x + (width - 8) * c) : x0 + 43 * c;
  int yo = y0 - 4 * c;
  if (t10 && ownOutputRow) {
    yo = r4y - 3 * c / 2;
    int tapX = x0 + 41 * c;
    int tapFrom = out2Top;
    if (s.polarity == 1) {
      tapX = x0 + 11 * c;
      tapFrom = top1;
    } else if (s.polarity == 2) {
      tapX = x0 + 26 * c;
      tapFrom = y0 - 3 * c;
    }
    st.line(tapX, tapFrom, tapX, yo);
    st.line(tapX, yo, rowEndX, yo);
    st.dot(tapX, yo);
  } else if (!t10) {
    if (st.R(5) && st.C(5))
      yo = y0 - 6 * c;
    else if (st.R(6) && st.C(6))
      yo = y0 - 5 * c;
    const bool first = s.polarity == 1 || (s.type == 2 && s.lowpassT2 == 0);
    if (first) {
      st.line(x0 + 11 * c, top1, x0 + 11 * c, yo);
      st.dot(x0 + 11 * c, yo);
    } else {
      st.line(x0 + 26 * c, out2Top, x0 + 26 * c, yo);
    }
    st.line(first ? x0 + 11 * c : x0 + 26 * c, yo, rowEndX, yo);
  }
  if (A && t10) {
    // The stage output runs on R1's row to the next stage's input: R1's left end when the
    // next stage is a ladder biquad too (it starts a unit inside this stage), else its edge.
    yo = y0 + c;
    int end = x0 + 43 * c;
    if (i < nGic && i + 1 < Actcir::stageSlots) {
      const actstage& n = a.stage[i + 1];
      if (n.type == t10Code && n.hasR[1]) end = std::min(end, NextLadderX0(a, i + 1, x + width * c, c) - 2 * c);
    }
    // Drawn towards the column so that the end meeting the next stage is inked.
    st.line(end, y0 + c, x0 + 41 * c, y0 + c);
    st.dot(x0 + 41 * c, y0 + c);
  }
  if (linkA) {
    // R2 on the lower link row, from the second op-amp's upper input to the next stage's
    // first op-amp output (the output of a closing first-order stage).
    const int lower = y0 + 7 * c;
    const actstage& n = a.stage[i + 1];
    const int xn = x + width * c;
    const int target = n.type == 4 ? xn + 14 * c : NextLadderX0(a, i + 1, xn, c) + 11 * c;
    st.path({{x0 + 18 * c, y0 + 2 * c}, {x0 + 18 * c, lower}, {x0 + 34 * c, lower}});
    st.dot(x0 + 18 * c, y0 + 2 * c);
    st.resistor(2, x0 + 34 * c, lower, true);
    st.path({{x0 + 39 * c, lower}, {target, lower}, {target, y0 + 2 * c}});
  }
  if (ladderB) {
    LadderBandPassLinks(st, x0, xa, y0, nGic, yo);
    if (!ownOutputRow) yo = y0 + 7 * c;
  }
  // Summing forms: the stage's branch R0 (or C0) at the end of its output row, up to the
  // output bus that the summing stage picks up.
  if (branch0) {
    const int bus = y - 19 * c / 2;
    const int r0x = x + (width - 8) * c;
    if (r0x > rowEndX) st.line(rowEndX, yo, r0x, yo);
    if (st.R(0))
      st.resistor(0, r0x, yo, true);
    else
      st.capacitor(0, r0x, yo, true);
    st.path({{r0x + 5 * c, yo}, {x + (width - 2) * c, yo}, {x + (width - 2) * c, bus}});
    if (i > 1) {
      st.line(x - 2 * c, bus, x + (width - 2) * c, bus);
      if (i > 2) st.dot(x - 2 * c, bus);
      // The summing stage takes the bus on from here.
      if (i == a.count) st.dot(x + (width - 2) * c, bus);
    }
  }
  outY = yo;
  inY = inRow;
  return width;
}

// ---- switched capacitor ---------------------------------------------------------------

int DrawSwitchedCapStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY) {
  inY = outY = 0;
  Stage st(a, i, c, draw);
  const bool both1 = st.R(1) && st.C(1);
  // C1 beside R1 takes five units in front, eight beside a switched R1, whose value stands
  // on its left between the two.
  const int sUnits = both1 ? (st.s.swR[1] != 0 ? 8 : 5) : 0;
  const bool p = st.RC(22) || st.RC(23);
  const bool q = st.R(23) && st.C(23);
  const bool v = st.R(2) && st.C(2);
  int width = 39 + sUnits;
  if (st.RC(22)) width += 10;
  if (!p) width += 2;
  if (st.summing()) width += 2;
  if (!v) width -= 7;
  if (!q) width -= 6;
  if (a.switched && i == a.count && st.summing()) width += 4;
  if (!st.draw) return width;

  const actstage& s = st.s;
  const int sc = sUnits * c;
  const int x0 = x + sc + 8 * c * (p ? 1 : 0) + 6 * c * (q ? 1 : 0);
  const int k = v ? 27 * c : 20 * c;

  // Texts.
  const bool skipTexts = (s.hiCaption || s.hiQ) && a.switched && a.design.bilinear &&
                         a.design.prewarped && (a.design.bandPass || a.design.bandStop);
  if (!skipTexts) {
    st.centredLine(x0 + (v ? 18 : 14) * c, y + 9 * c, false);
    st.unstable(x0 + 19 * c, y + 10 * c);
  }

  st.opAmp(0, x0 + 5 * c, y, 0);
  st.opAmp(1, x0 + k, y + c, 0);
  st.groundLeft(x0 + 5 * c, y + 3 * c);
  st.groundLeft(x0 + k, y + 4 * c);

  // First integrator.
  const int loopY = y - 7 * c;
  st.line(x0 + 4 * c, y + c, x0 + 5 * c, y + c);
  st.line(x0 + 4 * c, y + c, x0 + 4 * c, loopY);
  const int r4y = st.C(4) ? y - 4 * c : y - c;
  st.capacitor(4, x0 + 5 * c, y - c, true);
  st.resistor(4, x0 + 5 * c, r4y, true);
  int top1 = y + 2 * c;
  for (int kk : {0, 1}) {
    const bool present = kk == 0 ? st.C(4) : st.R(4);
    if (!present) continue;
    const int ry = kk == 0 ? y - c : r4y;
    st.line(x0 + 4 * c, ry, x0 + 5 * c, ry);
    st.line(x0 + 10 * c, ry, x0 + 11 * c, ry);
    st.dot(x0 + 4 * c, ry);
    st.dot(x0 + 11 * c, ry);
    top1 = std::min(top1, ry);
  }
  st.line(x0 + 11 * c, top1, x0 + 11 * c, y + 2 * c);
  st.line(x0 + 9 * c, y + 2 * c, x0 + 12 * c, y + 2 * c);
  st.dot(x0 + 11 * c, y + 2 * c);

  // R7 (and R8 on the row above it, from the first output to the second inverting input).
  st.resistor(7, x0 + 12 * c, y + 2 * c, true);
  st.line(x0 + 17 * c, y + 2 * c, x0 + k, y + 2 * c);
  const int in2 = x0 + k - c;
  if (st.R(8)) {
    st.resistor(8, x0 + 12 * c, y - c, true);
    st.line(x0 + 11 * c, y - c, x0 + 12 * c, y - c);
    st.line(x0 + 17 * c, y - c, in2, y - c);
    st.dot(x0 + 11 * c, y - c);
    st.dot(in2, y - c);
  }

  // Second integrator.
  // A switched R5 stands a unit higher, where C9's row leaves room: its switches hang down
  // towards C5's value.
  const int r5y = st.C(5) ? (s.swR[5] != 0 && !st.C(9) ? y - 4 * c : y - 3 * c) : y;
  st.capacitor(5, x0 + k, y, true);
  st.resistor(5, x0 + k, r5y, true);
  int top2 = y + 2 * c;
  for (int kk : {0, 1}) {
    const bool present = kk == 0 ? st.C(5) : st.R(5);
    if (!present) continue;
    const int ry = kk == 0 ? y : r5y;
    st.line(in2, ry, x0 + k, ry);
    st.line(x0 + k + 5 * c, ry, x0 + k + 6 * c, ry);
    st.dot(in2, ry);
    st.dot(x0 + k + 6 * c, ry);
    top2 = std::min(top2, ry);
  }
  if (st.R(8)) top2 = std::min(top2, y - c);
  st.line(in2, top2, in2, y + 2 * c);
  st.dot(in2, y + 2 * c);
  st.line(x0 + k + 4 * c, y + 3 * c, x0 + k + 8 * c, y + 3 * c);
  st.line(x0 + k + 6 * c, loopY, x0 + k + 6 * c, y + 3 * c);
  st.dot(x0 + k + 6 * c, y + 3 * c);

  // Loop: R9 (C9 3c below it) back to the first inverting input.
  const int r9x = x0 + (v ? 16 : 12) * c;
  st.placeR(9, r9x, loopY, true);
  st.resistor(9, r9x, loopY, true);
  st.line(x0 + 4 * c, loopY, r9x, loopY);
  st.line(r9x + 5 * c, loopY, x0 + k + 6 * c, loopY);
  if (st.C(9)) {
    if (s.swR[9] != 0 && !st.R(8) && st.draw) {
      // The switches of R9 hang down towards C9: its value goes below it.
      st.placeC(9, r9x, loopY + 3 * c, true);
      DrawCapacitor(r9x, loopY + 3 * c, 5 * c, 1, s.C[9], s.hiC[9], 0.0L, false, 0.0L, 0.0L, st.digits(), -1);
    } else {
      st.capacitor(9, r9x, loopY + 3 * c, true);
    }
    st.path({{x0 + 4 * c, loopY + 3 * c}, {r9x, loopY + 3 * c}});
    st.path({{r9x + 5 * c, loopY + 3 * c}, {x0 + k + 6 * c, loopY + 3 * c}});
    st.dot(x0 + 4 * c, loopY + 3 * c);
    st.dot(x0 + k + 6 * c, loopY + 3 * c);
  }

  // Input branches.
  const bool onBus = st.summing() &&
                     !(i == a.count && !a.stage[0].hasR[0] && !a.stage[0].hasC[0]);
  const int branches = (st.RC(1) ? 1 : 0) + (st.C(1) && st.R(1) ? 1 : 0) + (st.RC(2) ? 1 : 0);
  const auto foot = [&](int bx, int bottom, bool dotIt) {
    st.line(bx, bottom, bx, y + 8 * c);
    if (dotIt) st.dot(bx, y + 8 * c);
  };
  if (st.C(1)) {
    st.capacitor(1, x0 + 3 * c - sc, y + c, false, both1 && s.swR[1] != 0);
    st.line(x0 + 3 * c - sc, y + c, x0 + 4 * c, y + c);
    foot(x0 + 3 * c - sc, y + 6 * c, onBus || branches > 1);
  }
  if (st.R(1)) {
    // A switched R1 stands a unit further left, its label on the left, clear of the grounded
    // input of the first op-amp.
    const bool sw = s.swR[1] != 0;
    const int rx = sw ? x0 + 2 * c : x0 + 3 * c;
    st.resistor(1, rx, y + c, false, sw);
    st.line(rx, y + c, x0 + 4 * c, y + c);
    foot(rx, y + 6 * c, onBus || branches > 1);
  }
  if (st.RC(1)) st.dot(x0 + 4 * c, y + c);
  if (st.R(2)) {
    st.resistor(2, x0 + 18 * c, y + 2 * c, false);
    foot(x0 + 18 * c, y + 7 * c, onBus);
  }
  if (st.C(2)) {
    const int cx = v ? x0 + 25 * c : x0 + 18 * c;
    st.capacitor(2, cx, y + 2 * c, false);
    foot(cx, y + 7 * c, onBus);
    if (v) {
      st.line(x0 + 18 * c, y + 8 * c, cx, y + 8 * c);
      st.dot(cx, y + 2 * c);
      st.dot(x0 + 18 * c, y + 8 * c);
    }
  }
  // Their tops lie on R7's row into the second inverting input.
  if (st.RC(2)) st.dot(x0 + 18 * c, y + 2 * c);
  if (v) st.dot(x0 + 18 * c, y + 8 * c);
  if (!st.summing() || (i == a.count && !a.stage[0].hasR[0] && !a.stage[0].hasC[0])) {
    if (st.RC(2))
      st.line(x0, y + 8 * c, x0 + 18 * c, y + 8 * c);
    else if (st.RC(1))
      st.line(x0, y + 8 * c, (st.R(1) && s.swR[1] != 0 && !st.C(1)) ? x0 + 2 * c : x0 + 3 * c, y + 8 * c);
    if (both1) st.line(x0 - sc, y + 8 * c, x0, y + 8 * c);
  }

  // Front section.
  if (p) {
    const int sx = x0 - 8 * c - sc - (q ? 6 * c : 0);
    st.either(22, sx, y + 8 * c, true);
    st.line(sx + 5 * c, y + 8 * c, x0 - sc, y + 8 * c);
    if (!st.RC(22)) st.line(x, y + 8 * c, x0 - sc, y + 8 * c);
    st.resistor(23, x0 - 2 * c - sc, y + 3 * c, false);
    const int c23x = x0 - 2 * c - sc - (q ? 6 * c : 0);
    st.capacitor(23, c23x, y + 3 * c, false);
    if (st.R(23)) st.groundLeft(x0 - 2 * c - sc, y + 3 * c);
    if (st.C(23)) st.groundLeft(c23x, y + 3 * c);
    if (st.RC(22) && st.R(23)) st.dot(x0 - 2 * c - sc, y + 8 * c);
    if (st.RC(22) && st.C(23)) st.dot(c23x, y + 8 * c);
  }

  // The stage's branch to the summing stage, from the second output up to the row that joins
  // every stage's branch.
  if (st.RC(0) && st.summing() && i <= a.count) {
    const int bx = (st.C(5) ? x0 + k : x0 + k) + 8 * c;
    const int by = y - 7 * c;
    if (st.R(0))
      st.resistor(0, bx, by, false);
    else
      st.capacitor(0, bx, by, false);
    st.line(bx, by + 5 * c, bx, y + 3 * c);
    st.line(x0 + k + 8 * c, y + 3 * c, bx, y + 3 * c);
    st.line(bx, by, bx, y - 10 * c);
    if (i > 1 && a.stage[i - 1].hasR[0]) {
      st.line(a.stage[i - 1].Rx[0], y - 10 * c, bx, y - 10 * c);
      if (i < a.count) st.dot(bx, y - 10 * c);
    } else if (i > 1 && a.stage[i - 1].hasC[0]) {
      st.line(a.stage[i - 1].Cx[0], y - 10 * c, bx, y - 10 * c);
      if (i < a.count) st.dot(bx, y - 10 * c);
    }
  }

  outY = y + 3 * c;
  inY = y + 8 * c;
  return width;
}

// ---- first order ----------------------------------------------------------------------

namespace {

// The summing-form connections of a stage whose output row is `out`, width W and R0
// placement r0x (non-switched form).
void OutputBusLinks(const Stage& st, int x, int y, int W, int out) {
  const int c = st.c;
  const int bus = y - 19 * c / 2;
  const int i = st.i;
  if (i < st.count()) {
    st.path({{x + (W - 3) * c, out}, {x + (W - 2) * c, out}, {x + (W - 2) * c, bus}});
  } else if (i == st.count()) {
    st.line(x + (W - 3) * c, out, x + W * c, out);
  }
  if (i > 1 && i <= st.count()) {
    st.line(x - 2 * c, bus, x + (W - 2) * c, bus);
    if (i > 2) st.dot(x - 2 * c, bus);
  }
}

// The summing stage's own row when the circuit has no final gain stage: only wires.
int OutputOnlySummingStage(const Stage& st, int x, int y) {
  if (!st.draw) return 2;
  const int c = st.c;
  const int last = st.a.stage[st.count()].type;
  const bool t38 = last == 3 || last == 8;
  const int row = t38 ? y + c : y + 2 * c;
  st.line(x, row, x + 2 * c, row);
  const bool r0 = st.a.stage[0].hasR[0];
  if (st.a.switched) {
    const int px = st.a.stage[st.count()].Rx[0];
    st.path({{px, y - 10 * c}, {x, y - 10 * c}, {x, row}});
    if (st.count() > 1) st.dot(px, y - 10 * c);
  } else {
    if (st.count() > 1) st.path({{x - 2 * c, y - 19 * c / 2}, {x, y - 19 * c / 2}, {x, row}});
    if (r0) st.line(x, row, x, row + c);
  }
  if (t38 && r0) st.dot(x, y + c);
  return 2;
}

int FirstOrderWidth(const Stage& st) {
  const bool u = st.R(2) && st.C(2);
  const bool w = st.R(1) && st.C(1);
  const bool summingStage = st.i == st.count() + 1;
  int W = (st.a.noFinalStage ? 15 : 22) + (u ? 7 : 0) + (w ? 2 : 0);
  if (st.s.type == 5) W += 1;
  if (summingStage && (st.s.R[4] != 0.0L || st.s.C[4] != 0.0L) && st.RC(4)) W += 2;
  if (!st.a.noFinalStage && !st.a.switched && !summingStage && !st.RC(0)) W -= 7;
  if (st.a.switched && !st.a.noFinalStage) W -= summingStage ? 7 : 1;
  if (st.R(1) && st.s.swR[1] != 0) W += 1;
  return W;
}

}  // namespace

int DrawFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  const bool summingStage = i == a.count + 1;
  if (summingStage && !a.finalGain) return OutputOnlySummingStage(st, x, y);
  const int W = FirstOrderWidth(st);
  if (!st.draw) return W;
  const actstage& s = st.s;
  const bool t5 = s.type == 5;
  const bool r4Value = st.RC(4) && (s.R[4] != 0.0L || s.C[4] != 0.0L);
  int x0 = t5 ? x : x - c;
  if (st.R(1) && s.swR[1] != 0) x0 += c;
  if (summingStage && r4Value) x0 += 2 * c;
  if (st.R(1) && st.C(1)) x0 += c;
  const int h = (a.switched && st.summing() && i <= a.count) ? y - 2 * c : y - c;
  const int u = (st.R(2) && st.C(2)) ? 7 : 0;
  const int w = (st.R(1) && st.C(1)) ? 1 : 0;
  const int v = (w == 1 && u == 0) ? 2 : 0;
  const int kk = (st.R(4) && s.R[4] == 0.0L) ? -1 : 0;
  const int g = a.switched ? c : 0;
  const int ax = x0 + (u + w + 8) * c;  // op-amp
  st.opAmp(0, ax, h, 0);
  const int outCol = x0 + (u + w + 14) * c;
  const int invCol = x0 + (u + w + 7) * c;
  st.dot(outCol, h + 2 * c);
  st.line(x0 + (u + w + 12) * c, h + 2 * c, x0 + (u + w + 16) * c, h + 2 * c);

  // Input row through R1 (C1 above it) to the non-inverting input.
  const int inRow = h + 3 * c;
  st.capacitor(1, x0 + c, st.R(1) ? h : inRow, true);
  if (st.C(2)) st.capacitor(2, x0 + (u + w + 7) * c, inRow, false);
  const int r3y = h - (v + 2) * c;
  const int c3y = st.R(3) ? r3y - 3 * c : r3y;
  st.capacitor(3, x0 + (u + 1) * c, c3y, true);
  const int r4y = h - (v + kk + 2) * c;
  const int c4y = st.R(4) ? r4y - 3 * c : r4y;
  st.capacitor(4, ax, c4y, true);
  st.resistor(1, x0 + c, inRow, true);
  if (st.R(2)) st.resistor(2, x0 + (w + 7) * c, inRow, false);
  st.resistor(3, x0 + (u + 1) * c, r3y, true);
  if (st.R(4)) {
    st.placeR(4, ax, r4y, true);
    DrawResistor(ax, r4y, 5 * c, 1, (a.switched && s.R[4] > 1e20L) ? 0.0L : s.R[4], s.hiR[4],
                 s.swR[4], st.digits(), 1);
  }
  if (st.R(1) && st.C(1)) {
    st.line(x0 + c, h, x0 + c, inRow);
    st.line(x0 + 6 * c, h, x0 + 6 * c, inRow);
    st.dot(x0 + c, inRow);
    st.dot(x0 + 6 * c, inRow);
  }
  const int r1End = st.RC(1) ? x0 + 6 * c : x0 + c;
  st.line(r1End, inRow, ax, inRow);
  if (!st.RC(1)) st.line(x0 + c, inRow, r1End, inRow);
  // Shunt elements to ground.
  for (int k2 = 0; k2 < 2; ++k2) {
    const bool present = k2 == 0 ? st.R(2) : st.C(2);
    if (!present) continue;
    const int gx = k2 == 0 ? x0 + (w + 7) * c : x0 + (u + w + 7) * c;
    st.dot(gx, inRow);
    if (g > 0) st.line(gx, inRow + 5 * c, gx, inRow + 5 * c + g);
    st.ground(gx, inRow + 5 * c + g);
  }
  // Feedback: R4 (C4 above it) from the output column to the inverting-input column.
  if (st.RC(4)) {
    const int top = st.C(4) ? c4y : r4y;
    st.line(invCol, top, invCol, h + c);
    st.line(invCol, h + c, ax, h + c);
    st.line(outCol, top, outCol, h + 2 * c);
    for (int k2 : {0, 1}) {
      const bool present = k2 == 0 ? st.R(4) : st.C(4);
      if (!present) continue;
      const int ry = k2 == 0 ? r4y : c4y;
      st.line(invCol, ry, ax, ry);
      st.line(ax + 5 * c, ry, outCol, ry);
      if (st.R(4) && st.C(4)) {
        st.dot(invCol, ry == top ? ry + 3 * c : ry);
        st.dot(outCol, ry == top ? ry + 3 * c : ry);
      }
    }
  } else {
    // A follower: the output straight back to the inverting input.
    st.path({{ax, h + c}, {invCol, h + c}, {invCol, h - c}, {outCol, h - c}, {outCol, h + 2 * c}});
  }
  // R3 (C3 above it) from the inverting-input column to ground (type 3) or the input (type 5).
  if (st.RC(3)) {
    const int left = x0 + (u + 1) * c;
    const int top = st.C(3) ? c3y : r3y;
    for (int k2 : {0, 1}) {
      const bool present = k2 == 0 ? st.R(3) : st.C(3);
      if (!present) continue;
      const int ry = k2 == 0 ? r3y : c3y;
      st.line(left + 5 * c, ry, invCol, ry);
      st.dot(invCol, ry);
    }
    if (st.R(3) && st.C(3)) {
      st.line(left, top, left, r3y);
      st.dot(left, r3y);
    }
    if (!st.RC(4)) st.line(invCol, top, invCol, h + c);
    if (t5) {
      st.line(left, r3y, left, inRow);
      if (st.R(1) && st.C(1) && left == x0 + c) st.dot(left, h);
      st.dot(left, inRow);
    } else {
      st.groundLeft(left, r3y);
    }
  }
  if (x0 + c > x && !(summingStage && r4Value)) st.line(x, inRow, x0 + c, inRow);
  if (st.R(1) && s.swR[1] != 0) st.line(x, inRow, x + c, inRow);
  if (summingStage && r4Value) st.line(x0 - c, inRow, x0 + c, inRow);

  const bool pair = (st.R(1) && st.C(1)) || (st.R(2) && st.C(2)) || (st.R(3) && st.C(3)) ||
                    (st.R(4) && st.C(4)) || (st.C(1) && st.R(2)) || (st.C(2) && st.R(1));
  if (pair && s.wo > 0.0L) st.text(x0 + (u + w + 9) * c, h + 5 * c, st.freq(s.wo), s.hiCaption);
  st.unstable(x0 + (u + w + 5) * c, h + 19 * c / 2);

  // Taps of the summing forms.
  if (st.summing() && i <= a.count) {
    st.line(x0 + c, h + 10 * c, x0 + c, inRow);
    if (a.switched && i > 1 &&
        (i < a.count || a.stage[0].hasR[0] || a.stage[0].hasC[0]))
      st.dot(x0 + c, h + 10 * c);
  }
  const int out = h + 2 * c;
  if (st.summing() && i <= a.count && !a.switched) {
    if (st.RC(0)) {
      const int r0x = x + (W - 8) * c;
      st.line(x0 + (u + w + 16) * c, out, r0x, out);
      if (st.R(0))
        st.resistor(0, r0x, out, true);
      else
        st.capacitor(0, r0x, out, true);
    }
    OutputBusLinks(st, x, y, W, out);
  }
  if (summingStage && !a.switched && i != 2) {
    st.path({{x - 2 * c, y - 19 * c / 2}, {x, y - 19 * c / 2}, {x, inRow}});
  }
  if (a.switched && st.summing() && st.RC(0) && i <= a.count) {
    const int bx = ax + 8 * c;
    const int by = h - 5 * c;
    if (st.R(0)) st.resistor(0, bx, by, false);
    else st.capacitor(0, bx, by, false);
    st.path({{x0 + (u + w + 16) * c, out}, {bx, out}, {bx, by + 5 * c}});
    st.line(bx, by, bx, by - 3 * c);
    if (i > 1) {
      const int px = a.stage[i - 1].hasR[0] ? a.stage[i - 1].Rx[0] : a.stage[i - 1].Cx[0];
      st.line(px, by - 3 * c, bx, by - 3 * c);
      if (i < a.count) st.dot(bx, by - 3 * c);
    }
  }
  return W;
}

int DrawInvertingFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  const bool summingStage = i == a.count + 1;
  if (summingStage && !a.finalGain) return OutputOnlySummingStage(st, x, y);
  int W = a.noFinalStage ? 16 : 23;
  if (!a.noFinalStage && !a.switched && !st.R(0)) W = 16;
  if (a.switched && !a.noFinalStage) W = summingStage ? 16 : 22;
  if (!st.draw) return W;
  const actstage& s = st.s;
  st.opAmp(0, x + 8 * c, y, 0);
  st.dot(x + 7 * c, y + c);
  st.capacitor(1, x + c, st.R(1) ? y - 2 * c : y + c, true);
  st.capacitor(2, x + 8 * c, st.R(2) ? y - 5 * c : y - 2 * c, true);
  st.resistor(7, x + c, y + 6 * c, true);
  st.resistor(8, x + 8 * c, y + 6 * c, true);
  st.resistor(1, x + c, y + c, true);
  st.resistor(2, x + 8 * c, y - 2 * c, true);
  // Input through R1 (C1 above) to the inverting input.
  st.line(x + 6 * c, y + c, x + 8 * c, y + c);
  if (!st.RC(1)) st.line(x + c, y + c, x + 6 * c, y + c);
  if (st.R(1) && st.C(1)) {
    st.line(x + c, y - 2 * c, x + c, y + c);
    st.line(x + 6 * c, y - 2 * c, x + 6 * c, y + c);
    st.line(x + 6 * c, y - 2 * c, x + 7 * c, y - 2 * c);
    st.dot(x + c, y + c);
    st.dot(x + 6 * c, y + c);
  }
  // Feedback R2 (C2 above) from the inverting column x+7c to the output column x+14c.
  const int top = st.R(2) ? (st.C(2) ? y - 5 * c : y - 2 * c) : y - 2 * c;
  st.line(x + 7 * c, top, x + 7 * c, y + c);
  st.line(x + 14 * c, top, x + 14 * c, y + 2 * c);
  if (!st.RC(2)) st.line(x + 7 * c, y - 2 * c, x + 14 * c, y - 2 * c);
  for (int k2 : {0, 1}) {
    const bool present = k2 == 0 ? st.R(2) : st.C(2);
    if (!present) continue;
    const int ry = k2 == 0 ? y - 2 * c : (st.R(2) ? y - 5 * c : y - 2 * c);
    st.line(x + 7 * c, ry, x + 8 * c, ry);
    st.line(x + 13 * c, ry, x + 14 * c, ry);
  }
  if (st.R(2) && st.C(2)) {
    st.dot(x + 7 * c, y - 2 * c);
    st.dot(x + 14 * c, y - 2 * c);
  }
  st.dot(x + 14 * c, y + 2 * c);
  // Non-inverting input.
  if (!st.R(7)) {
    st.groundLeft(x + 8 * c, y + 3 * c);
  } else {
    st.groundLeft(st.summing() ? x + 3 * c / 2 : x + c, y + 6 * c);
    if (st.summing()) st.line(x + 3 * c / 2, y + 6 * c, x + c, y + 6 * c);
    st.path({{x + 6 * c, y + 6 * c}, {x + 7 * c, y + 6 * c}, {x + 7 * c, y + 3 * c}, {x + 8 * c, y + 3 * c}});
    if (st.R(8)) {
      st.dot(x + 7 * c, y + 6 * c);
      st.path({{x + 7 * c, y + 6 * c}, {x + 8 * c, y + 6 * c}});
      st.path({{x + 13 * c, y + 6 * c}, {x + 14 * c, y + 6 * c}, {x + 14 * c, y + 2 * c}});
    }
  }
  st.line(x + 12 * c, y + 2 * c, x + 16 * c, y + 2 * c);
  if (!(a.switched && summingStage)) st.line(x + c, y + c, x, y + c);
  const int nGic = a.count - a.ladderExtra;
  const bool A = a.ladderLowPass && i <= nGic;
  if (!A) {
    if (((st.R(1) && st.C(1)) || (st.R(2) && st.C(2))) && s.wo > 0.0L)
      st.text(x + 9 * c, y + 5 * c, st.freq(s.wo), s.hiCaption);
    st.unstable(x + 6 * c, y + 19 * c / 2);
  }
  if (st.summing() && i <= a.count) {
    st.line(x, a.switched ? y + 8 * c : y + 9 * c, x, y + c);
    if (a.switched && (i < a.count || a.stage[0].hasR[0] || a.stage[0].hasC[0]))
      st.dot(x, i == 1 ? y + c : y + 8 * c);
  }
  const int out = y + 2 * c;
  if (st.summing() && i <= a.count && !a.switched) {
    if (st.R(0)) {
      st.line(x + 16 * c, out, x + 15 * c, out);
      st.resistor(0, x + 15 * c, out, true);
    }
    OutputBusLinks(st, x, y, W, out);
  }
  if (summingStage && !a.switched) {
    const int last = a.stage[a.count].type;
    const int row = (last == 4 || last == 9) ? y + 2 * c : y + c;
    if (i != 2)
      st.path({{x - 2 * c, y - 19 * c / 2}, {x, y - 19 * c / 2}, {x, row}});
    else if (last == 4 || last == 9)
      st.line(x, y + 2 * c, x, y + c);
  }
  if (a.switched && st.summing() && st.RC(0) && i <= a.count) {
    const int bx = x + 16 * c;
    const int by = y - 7 * c;
    if (st.R(0)) st.resistor(0, bx, by, false);
    else st.capacitor(0, bx, by, false);
    st.path({{x + 16 * c, out}, {bx, by + 5 * c}});
    st.line(bx, by, bx, by - 3 * c);
    if (i > 1) {
      const int px = a.stage[i - 1].hasR[0] ? a.stage[i - 1].Rx[0] : a.stage[i - 1].Cx[0];
      st.line(px, by - 3 * c, bx, by - 3 * c);
      if (i < a.count) st.dot(bx, by - 3 * c);
    }
  }
  return W;
}

int DrawPassiveRCStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  if (!st.draw) return 7;
  // Starts at x (not a unit before it) so that it never reaches into the stage before.
  const int x0 = x;
  st.capacitor(1, x0, y, true);
  st.capacitor(2, x0 + 5 * c, y, false);
  st.resistor(1, x0, y, true);
  st.resistor(2, x0 + 5 * c, y, false);
  if (!st.RC(1)) st.line(x0, y, x0 + 5 * c, y);
  st.dot(x0 + 5 * c, y);
  if (st.RC(2)) st.ground(x0 + 5 * c, y + 5 * c);
  st.line(x0 + 5 * c, y, x0 + 7 * c, y);
  st.text(x0 + 2 * c, y + 7 * c, st.freq(st.s.wo), st.s.hiCaption);
  return 7;
}

// ---- positive-feedback single-amplifier biquad (code 8) --------------------------------

int DrawPositiveSabStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  const bool front = st.RC(9) || st.RC(13);
  int W = 25;
  if (st.summing()) W += 7;
  if (!(st.RC(5) && !st.RC(9))) W -= 2;
  // The absorbed input section shifts the stage by 7 units whether R9/C9 or only R13/C13
  // carry it; the width follows the shift.
  if (front) W += 7;
  if (st.RC(18)) W += 7;
  if (st.R(14)) W += 2;
  if (!st.draw) return W;
  const actstage& s = st.s;
  int x0 = (st.RC(5) && !st.RC(9)) ? x + c : x - c;
  if (st.RC(18)) x0 += 7 * c;
  if (st.R(14)) x0 += 2 * c;
  const int o = y - c;
  const int p = st.RC(5) ? 7 * c : 5 * c;
  const int row = o + 3 * c;
  const int gnd = o + 8 * c;  // the foot of a vertical element hanging from the main row
  int inputNode = x0;         // the stage's input on the main row
  if (front) {
    st.either(9, x0 + c, row, true);
    st.either(10, x0 + 7 * c, row, false);
    if (!st.RC(9)) st.line(x0 + c, row, x0 + 6 * c, row);
    x0 += 7 * c;
    st.line(x0 - c, row, x0, row);
    if (st.RC(10)) {
      st.ground(x0, gnd);
      st.dot(x0, row);
    }
  }
  const int ax = x0 + 15 * c;
  st.opAmp(0, ax, o, 0);

  // The main row: R1, node A, R2, node B, the non-inverting input.
  st.either(1, x0 + c, row, true);
  st.either(2, x0 + 8 * c, row, true);
  if (!st.RC(1)) st.line(x0 + c, row, x0 + 6 * c, row);
  if (!st.RC(2)) st.line(x0 + 8 * c, row, x0 + 13 * c, row);
  if (x0 + c > x) st.line(front ? x0 : x, row, x0 + c, row);
  st.line(x0 + 6 * c, row, x0 + 8 * c, row);
  st.line(x0 + 13 * c, row, ax, row);
  st.dot(x0 + 7 * c, row);
  st.dot(x0 + 14 * c, row);
  if (st.RC(3)) {
    st.either(3, x0 + 14 * c, row, false);
    st.ground(x0 + 14 * c, gnd);
  }
  // Feedback from the output to node A.
  const int outCol = x0 + 21 * c;
  int outTop = o + 2 * c;
  if (st.RC(4)) {
    st.either(4, x0 + 8 * c, o - c, true);
    st.path({{x0 + 8 * c, o - c}, {x0 + 7 * c, o - c}, {x0 + 7 * c, row}});
    st.line(x0 + 13 * c, o - c, outCol, o - c);
    st.dot(outCol, o - c);
    outTop = o - c;
  }
  st.line(x0 + 19 * c, o + 2 * c, x0 + 24 * c, o + 2 * c);
  st.dot(outCol, o + 2 * c);
  // R8/C8 from node A to ground, or across the front when the twin-T branch is present.
  if (st.RC(8)) {
    if (st.RC(23)) {
      st.either(8, x0 + c, o - c, true);
      st.groundLeft(x0 + c, o - c);
      st.path({{x0 + 6 * c, o - c}, {x0 + 7 * c, o - c}, {x0 + 7 * c, row}});
      st.dot(x0 + 7 * c, o - c);
    } else {
      st.either(8, x0 + 7 * c, row, false);
      st.ground(x0 + 7 * c, gnd);
    }
  }
  // The inverting input: a column from the gain network down into the pin.
  const int invCol = x0 + 14 * c;
  int invTop = o + c;
  const bool r7 = st.R(7) && s.R[7] != 0.0L;
  const int r6y = o - p - ((r7 && st.RC(19)) ? 3 * c : 0);
  int r7y = o - p;
  if (st.RC(19)) r7y -= 3 * c;
  if (!st.R(6)) r7y += 3 * c;
  if (st.RC(6)) {
    st.capacitor(6, x0 + 8 * c, o - p, true);
    st.resistor(6, x0 + 8 * c, r6y, true);
    const int gy = st.R(6) ? r6y : o - p;
    st.groundLeft(x0 + 8 * c, gy);
    st.line(x0 + 13 * c, gy, invCol, gy);
    invTop = std::min(invTop, gy);
    if (st.R(6) && st.C(6) && r6y != o - p) {
      st.line(x0 + 13 * c, o - p, invCol, o - p);
      st.dot(invCol, o - p);
    }
  }
  if (r7) {
    st.resistor(7, x0 + 15 * c, r7y, true);
    st.line(invCol, r7y, x0 + 15 * c, r7y);
    st.dot(invCol, r7y);
    st.line(x0 + 20 * c, r7y, outCol, r7y);
    if (outTop < o + 2 * c) st.dot(outCol, outTop);
    invTop = std::min(invTop, r7y);
    outTop = std::min(outTop, r7y);
  } else if (st.RC(6)) {
    // Without R7 the network's column is closed on the output (a follower with R6 as load).
    const int gy = st.R(6) ? r6y : o - p;
    st.path({{invCol, gy}, {invCol, gy - c}, {outCol, gy - c}});
    outTop = std::min(outTop, gy - c);
    invTop = std::min(invTop, gy - c);
  }
  if (st.C(7)) {
    st.capacitor(7, x0 + 15 * c, o - p, true);
    st.line(invCol, o - p, x0 + 15 * c, o - p);
    st.line(x0 + 20 * c, o - p, outCol, o - p);
    st.dot(invCol, o - p);
    invTop = std::min(invTop, o - p);
    outTop = std::min(outTop, o - p);
  }
  if (st.RC(5)) {
    st.either(5, x0 + c, o - 4 * c, true);
    st.path({{x0, row}, {x0, o - 4 * c}, {x0 + c, o - 4 * c}});
    st.line(x0 + 6 * c, o - 4 * c, invCol, o - 4 * c);
    st.dot(x0, row);
    st.dot(invCol, o - 4 * c);
    invTop = std::min(invTop, o - 4 * c);
  }
  if (!st.RC(6) && !r7 && !st.C(7) && !st.RC(5)) {
    // A bare follower: the output straight to the inverting input.
    st.path({{invCol, o + c}, {invCol, o - 2 * c}, {outCol, o - 2 * c}});
    outTop = std::min(outTop, o - 2 * c);
    invTop = std::min(invTop, o - 2 * c);
  }
  st.line(invCol, invTop, invCol, o + c);
  st.line(invCol, o + c, ax, o + c);
  st.line(outCol, outTop, outCol, o + 2 * c);

  // R14 bridging node A and the input column; R13 bridging the front section.
  if (st.R(14)) {
    st.either(14, x0 + c, o - 3 * c, true);
    st.path({{x0 + 6 * c, o - 3 * c}, {x0 + 7 * c, o - 3 * c}, {x0 + 7 * c, st.RC(4) ? o - c : row}});
    st.line(x0, o - 3 * c, x0 + c, o - 3 * c);
    st.line(x0, o - 3 * c, x0, row);
    st.dot(x0, o - 3 * c);
  }
  if (st.RC(13) && front) {
    st.either(13, x0 - 6 * c, o - 3 * c, true);
    st.path({{x0 - 6 * c, o - 3 * c}, {x0 - 7 * c, o - 3 * c}, {x0 - 7 * c, row}});
    st.path({{x0 - c, o - 3 * c}, {x0, o - 3 * c}, {x0, row}});
    st.dot(x0 - 7 * c, row);
    st.dot(x0, o - 3 * c);
    inputNode = x0 - 7 * c;
  }
  // The twin-T's left half and its feedback branch.
  if (st.RC(18)) {
    st.either(18, x0 - 13 * c, row, true);
    st.line(x0 - 8 * c, row, x0 - 6 * c, row);
    if (st.RC(19)) {
      st.either(19, x0 - 7 * c, o - 5 * c, false);
      st.line(x0 - 7 * c, o, x0 - 7 * c, row);
      st.path({{x0 - 7 * c, o - 5 * c}, {ax + 6 * c, o - 5 * c}, {ax + 6 * c, o + 2 * c}});
      st.dot(ax + 6 * c, st.RC(4) ? o - c : o + 2 * c);
      st.dot(x0 - 7 * c, row);
    }
    inputNode = x0 - 13 * c;
  }
  if (st.RC(22)) {
    st.either(22, x0 - 7 * c, row, false);
    st.ground(x0 - 7 * c, gnd);
  }
  if (st.RC(23)) {
    const int tx = x0 + 9 * c / 2;
    st.either(23, tx, o + 6 * c, true);
    st.line(tx, o + 6 * c, tx - 9 * c / 2, row);
    st.line(tx + 5 * c, o + 6 * c, tx + 19 * c / 2, row);
  }
  (void)inputNode;

  // Texts below the op-amp (clear of the triangle and the shunt elements' labels).
  const int step = st.lineStep();
  st.text(x0 + 19 * c, o + 5 * c, StageQText(a, s.Q), s.hiQ);
  st.text(x0 + 19 * c, o + 5 * c + step, st.freq(s.wo), s.hiCaption);
  if (s.wn > 0.0L) st.text(x0 + 19 * c, o + 5 * c + 2 * step, StageNotchText(a, s.wn), s.hiWn);
  if (st.R(9) || (st.C(9) && !st.RC(14))) {
    int ta = (st.RC(10) ? (st.C(9) ? s.Cx[9] : s.Rx[9]) : (st.C(1) ? s.Cx[1] : s.Rx[1])) - 3 * c / 2;
    if (st.RC(18)) {
      ta -= c;
      st.text(ta, o + 4 * c, StageQText(a, s.qsec), s.hiQ);
    }
    st.text(ta, o + 5 * c, st.freq(s.wsec), s.hiCaption);
  }
  st.unstable(x0 + 10 * c, o + 19 * c / 2);

  // Summing forms: the tap from the input bus, R0 into the output row.
  if (st.summing() && i <= a.count) {
    st.line(x0 + c - (front ? 7 * c : 0), o + 10 * c, x0 + c - (front ? 7 * c : 0), row);
    const int out = o + 2 * c;
    if (st.RC(0)) {
      const int r0x = x + (W - 8) * c;
      st.line(x0 + 24 * c, out, r0x, out);
      if (st.R(0)) st.resistor(0, r0x, out, true);
      else st.capacitor(0, r0x, out, true);
    } else {
      st.line(x0 + 24 * c, out, x + (W - 3) * c, out);
    }
    OutputBusLinks(st, x, y, W, out);
  }
  return W;
}

// ---- generalised impedance converter (code 7) ------------------------------------------

int DrawGicStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  const bool both2 = st.R(2) && st.C(2);
  const int k = (st.RC(7) && st.RC(8)) ? 6 * c : 0;
  int W = 40;
  if (both2) W += 6;
  if (k != 0) W += 6;
  if (st.RC(9)) W += 7;
  if (!st.draw) return W;
  const actstage& s = st.s;
  const bool flip10 = st.RC(8);
  int r = x + c + (st.RC(9) ? 7 * c : 0);
  const int rowStart = r;

  // The absorbed first-order section in front.
  if (st.RC(9)) {
    st.either(9, r - 7 * c, y, true);
    st.line(r - 2 * c, y, r, y);
    if (st.C(10)) {
      st.capacitor(10, r - c, y, false, flip10);
      st.ground(r - c, y + 5 * c);
      st.dot(r - c, y);
      if (st.R(10)) {
        st.resistor(10, r - 7 * c, y - 4 * c, true, flip10);
        st.groundLeft(r - 7 * c, y - 4 * c);
        st.path({{r - 2 * c, y - 4 * c}, {r - c, y - 4 * c}, {r - c, y}});
      }
    } else if (st.R(10)) {
      st.resistor(10, r - c, y, false, flip10);
      st.ground(r - c, y + 5 * c);
      st.dot(r - c, y);
    }
  }
  st.line(x, y, x + c, y);

  // The row of series branches.
  const auto series = [&](int n, int px) {
    if (!st.RC(n)) {
      st.line(px, y, px + 5 * c, y);
      return;
    }
    const bool pair = st.R(n) && st.C(n);
    st.resistor(n, px, y, true);
    st.capacitor(n, px, pair ? y - 3 * c : y, true);
    if (pair) {
      st.path({{px, y - 3 * c}, {px - c, y - 3 * c}, {px - c, y}});
      st.path({{px + 5 * c, y - 3 * c}, {px + 6 * c, y - 3 * c}, {px + 6 * c, y}});
      st.dot(px - c, y);
      st.dot(px + 6 * c, y);
    }
  };
  series(1, r);
  if (!both2) st.line(r + 5 * c, y, r + 7 * c, y);  // with both, the wire below runs on to R3
  // The shunt branch 2 at the node after R1.
  if (both2) {
    st.capacitor(2, r + 6 * c, y, false);
    st.ground(r + 6 * c, y + 5 * c);
    // On to R3, which stands a unit right of R2.
    st.line(r + 5 * c, y, r + 13 * c, y);
    st.dot(r + 6 * c, y);
    r += 6 * c;
    st.resistor(2, r + 6 * c, y, false);
    st.ground(r + 6 * c, y + 5 * c);
  } else if (st.RC(2)) {
    st.either(2, r + 6 * c, y, false);
    st.ground(r + 6 * c, y + 5 * c);
  }
  st.dot(r + 6 * c, y);
  series(3, r + 7 * c);
  series(4, r + 14 * c);
  series(5, r + 21 * c);
  series(6, r + 28 * c);
  for (int n = 3; n <= 5; ++n) {
    st.line(r + (7 * n - 14) * c + 5 * c, y, r + (7 * n - 14) * c + 7 * c, y);
    st.dot(r + (7 * n - 14) * c + 6 * c, y);
  }
  st.line(r + 33 * c, y, r + 35 * c, y);
  st.dot(r + 34 * c, y);
  if (st.RC(7)) {
    st.either(7, r + 35 * c, y, false);
    st.ground(r + 35 * c, y + 5 * c);
  }
  if (st.RC(8)) {
    st.either(8, r + 35 * c + k, y, false);
    if (k != 0) {
      st.line(r + 35 * c, y, r + 35 * c + k, y);
      st.dot(r + 35 * c, y);
    }
    // The return from R8's foot to the row start.
    st.path({{r + 35 * c + k, y + 5 * c}, {r + 35 * c + k, y + 10 * c}, {rowStart, y + 10 * c},
             {rowStart, y}});
    st.dot(rowStart, y);
  }

  // The op-amps.
  const int p = r + 11 * c;
  const int q = y - 8 * c;
  st.opAmp(0, p, q, 1);
  const int p2 = r + 25 * c;
  const int q2 = y + 4 * c;
  st.opAmp(1, p2, q2, 2);
  st.path({{p + c, q + 4 * c}, {p + c, y - 2 * c}, {p - 5 * c, y - 2 * c}, {p - 5 * c, y}});
  st.path({{p + 3 * c, q + 4 * c}, {p + 3 * c, y - 2 * c}, {p + 9 * c, y - 2 * c}, {p + 9 * c, y}});
  st.path({{p + 9 * c, y}, {p + 9 * c, y + 2 * c}, {p2 + c, y + 2 * c}, {p2 + c, q2}});
  st.path({{p + 23 * c, y}, {p + 23 * c, y + 2 * c}, {p2 + 3 * c, y + 2 * c}, {p2 + 3 * c, q2}});
  st.path({{p2 + 2 * c, q2 + 4 * c}, {p2 + 2 * c, q2 + 5 * c}, {p + 2 * c, q2 + 5 * c}, {p + 2 * c, y}});
  // The first output: up to the row q - c, across to the node between R5 and R6, and on to
  // the stage output.
  const int outRow = q - c;
  st.path({{p + 2 * c, q}, {p + 2 * c, outRow}, {x + (W - 2) * c, outRow}, {x + (W - 2) * c, y},
           {x + W * c, y}});
  st.line(p + 16 * c, outRow, p + 16 * c, y);
  st.dot(p + 16 * c, outRow);
  if (st.RC(21)) {
    st.either(21, rowStart - c, y - 8 * c, false);
    st.path({{rowStart - c, y - 8 * c}, {rowStart - c, outRow}, {p + 2 * c, outRow}});
    st.line(rowStart - c, y - 3 * c, rowStart - c, y);
    st.dot(p + 2 * c, outRow);
    st.dot(rowStart - c, y);
  }

  // Texts in the space between the op-amps, below the row.
  const int step = st.lineStep();
  st.text(r + 15 * c, y + 4 * c, StageQText(a, s.Q) + "    ", s.hiQ);
  st.text(r + 15 * c, y + 4 * c + step, st.freq(s.wo), s.hiCaption);
  if (s.wn > 0.0L) st.text(r + 15 * c, y + 4 * c + 2 * step, StageNotchText(a, s.wn), s.hiWn);
  if (st.RC(9)) st.text(r + 4 * c, y + 7 * c, st.freq(s.wsec), s.hiQ);
  st.unstable(r + 19 * c, st.RC(8) ? y + 11 * c : y + 10 * c);
  return W;
}

// ---- negative-feedback single-amplifier biquad (code 9) --------------------------------

int DrawNegativeSabStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  const bool ladder = st.RC(18);
  int W = 18;
  if (st.summing()) W += 7;
  // The ladder layout keeps its front unit of 7 whether or not R9/C9 occupy it, so that its
  // first element starts at the stage's own x.
  if (st.RC(9) || ladder) W += 7;
  if (ladder) W += 12;
  if (!st.draw) return W;
  const actstage& s = st.s;
  const int xA = x + 9 * c + ((st.RC(9) || ladder) ? 7 * c : 0) + (ladder ? 13 * c : 0);
  st.opAmp(0, xA, y, 0);
  const int outCol = xA + 7 * c;
  const int o = ladder ? 5 * c : 0;

  if (!ladder) {
    const int inRow = y - c;
    // Input and front section.
    if (st.summing()) st.line(x, y + 9 * c, x, inRow);
    if (st.RC(9)) {
      st.either(9, xA - 15 * c, inRow, true);
      st.line(x, inRow, xA - 15 * c, inRow);
      st.line(xA - 10 * c, inRow, xA - 7 * c, inRow);
      if (st.RC(10)) {
        st.either(10, xA - 10 * c, inRow, false);
        st.ground(xA - 10 * c, inRow + 5 * c);
        st.dot(xA - 10 * c, inRow);
      }
    } else {
      st.line(x, inRow, xA - 7 * c, inRow);
    }
    const int xIn = st.RC(9) ? xA - 10 * c : x;  // the node before element 1
    // Element 1 to node N, element 2 to ground, element 4 to the output, element 3 to the
    // left column into the inverting input, element 5 from the left column to the output.
    const int N = xA - c;
    st.either(1, xA - 7 * c, inRow, true);
    if (!st.RC(1)) st.line(xA - 7 * c, inRow, xA - 2 * c, inRow);
    st.line(xA - 2 * c, inRow, N, inRow);
    if (st.RC(2)) {
      st.either(2, xA, inRow, true);
      st.line(N, inRow, xA, inRow);
      st.groundRight(xA + 5 * c, inRow);
    }
    st.dot(N, inRow);
    st.line(N, inRow, N, y - 4 * c);
    if (st.RC(4)) {
      st.either(4, xA, y - 4 * c, true);
      st.line(N, y - 4 * c, xA, y - 4 * c);
      st.line(xA + 5 * c, y - 4 * c, outCol, y - 4 * c);
      st.dot(outCol, y - 4 * c);
    }
    const int left = xA - 8 * c;
    if (st.RC(3)) {
      st.either(3, xA - 7 * c, y - 4 * c, true);
      st.line(xA - 2 * c, y - 4 * c, N, y - 4 * c);
      st.line(left, y - 4 * c, xA - 7 * c, y - 4 * c);
      st.dot(left, y - 4 * c);
    }
    if (st.RC(3) && st.RC(4)) st.dot(N, y - 4 * c);
    const int leftTop = st.RC(5) ? y - 7 * c : y - 4 * c;
    st.line(left, leftTop, left, y + c);
    st.line(left, y + c, xA, y + c);
    if (st.RC(5)) {
      st.either(5, xA - 3 * c, y - 7 * c, true);
      st.line(left, y - 7 * c, xA - 3 * c, y - 7 * c);
      st.line(xA + 2 * c, y - 7 * c, outCol, y - 7 * c);
    }
    int outTop = st.RC(5) ? y - 7 * c : (st.RC(4) ? y - 4 * c : y + 2 * c);
    // Optional branches.
    if (st.R(6)) {
      st.resistor(6, xA - 7 * c, y + 4 * c, true);
      st.path({{xIn, inRow}, {xIn, y + 4 * c}, {xA - 7 * c, y + 4 * c}});
      st.path({{xA - 2 * c, y + 4 * c}, {xA - c, y + 4 * c}, {xA - c, y + 3 * c}});
      st.dot(xIn, inRow);
    }
    if (st.RC(13)) {
      const int ry = st.R(6) ? y + 6 * c : y + 4 * c;
      st.either(13, left, ry, true);
      st.path({{xIn, inRow}, {xIn, ry}, {left, ry}});
      st.path({{left + 5 * c, ry}, {left + 5 * c, y + c}});
      st.dot(left + 5 * c, y + c);
      st.dot(xIn, inRow);
    }
    if (st.RC(23)) {
      const int tx = xA - 9 * c;
      st.either(23, tx, y - 19 * c / 2, false, true);
      st.line(tx, y - 19 * c / 2 + 5 * c, tx, inRow);
      st.dot(tx, inRow);
      st.path({{tx, y - 19 * c / 2}, {outCol, y - 19 * c / 2}, {outCol, y - 7 * c}});
      if (st.RC(5)) st.dot(outCol, y - 7 * c);
      outTop = std::min(outTop, y - 7 * c);
    }
    st.line(outCol, outTop, outCol, y + 2 * c);
  } else {
    // The three-section input ladder.
    const int row = y + c;
    if (st.summing()) st.line(x, y + 9 * c, x, row);
    const int P1 = xA - 23 * c, P2 = xA - 16 * c, P3 = xA - 9 * c;
    const auto seriesEl = [&](int n, int px) {
      if (st.RC(n))
        st.either(n, px, row, true);
      else
        st.line(px, row, px + 5 * c, row);
    };
    seriesEl(18, xA - 29 * c);
    st.line(xA - 24 * c, row, xA - 22 * c, row);
    seriesEl(9, xA - 22 * c);
    st.line(xA - 17 * c, row, xA - 15 * c, row);
    seriesEl(1, xA - 15 * c);
    st.line(xA - 10 * c, row, xA - 8 * c, row);
    seriesEl(3, xA - 8 * c);
    st.line(xA - 3 * c, row, xA, row);
    const int ups[3][2] = {{19, P1}, {21, P2}, {4, P3}};
    const int downs[3][2] = {{20, P1}, {10, P2}, {2, P3}};
    int fbLeft = xA - 2 * c;
    for (const auto& u : ups) {
      if (!st.RC(u[0])) continue;
      st.either(u[0], u[1], y - 7 * c, false);
      st.line(u[1], y - 2 * c, u[1], row);
      st.dot(u[1], row);
      st.dot(u[1], y - 7 * c);
      fbLeft = std::min(fbLeft, u[1]);
    }
    for (const auto& d : downs) {
      if (!st.RC(d[0])) continue;
      st.either(d[0], d[1], y + 2 * c, false);
      st.line(d[1], row, d[1], y + 2 * c);
      st.dot(d[1], row);
      st.ground(d[1], y + 7 * c);
    }
    if (st.RC(5)) {
      st.either(5, xA - 2 * c, y - 7 * c, false);
      st.line(xA - 2 * c, y - 2 * c, xA - 2 * c, row);
      st.dot(xA - 2 * c, row);
    }
    if (st.RC(5) && fbLeft < xA - 2 * c) st.dot(xA - 2 * c, y - 7 * c);
    st.line(fbLeft, y - 7 * c, outCol, y - 7 * c);
    st.line(outCol, y - 7 * c, outCol, y + 2 * c);
  }

  // Non-inverting input: R7 to ground, or the divider R7, R8 from the output.
  if (st.R(8)) {
    // A unit lower than the op-amp's foot leaves room for R8's label under the triangle.
    const int r8y = (st.R(6) || st.RC(13)) && !ladder ? y + 8 * c : y + 7 * c;
    const int r7y = ladder ? r8y + 4 * c : r8y;
    st.resistor(8, xA, r8y, true);
    st.path({{xA + 5 * c, r8y}, {outCol, r8y}, {outCol, y + 2 * c}});
    if (st.R(7)) {
      st.resistor(7, xA - 7 * c, r7y, true);
      st.groundLeft(xA - 7 * c, r7y);
      st.path({{xA - 2 * c, r7y}, {xA - c, r7y}, {xA - c, r8y}});
    }
    st.path({{xA, r8y}, {xA - c, r8y}, {xA - c, y + 3 * c}, {xA, y + 3 * c}});
    st.dot(xA - c, r8y);
  } else if (st.R(7)) {
    st.resistor(7, xA - c, y + 4 * c, false);
    st.path({{xA, y + 3 * c}, {xA - c, y + 3 * c}, {xA - c, y + 4 * c}});
    st.ground(xA - c, y + 9 * c);
    if (st.R(6)) st.dot(xA - c, y + 4 * c);
  } else {
    st.groundLeft(xA, y + 3 * c);
  }

  // Output row, with R0 in it for the summing forms.
  const int outRow = y + 2 * c;
  st.line(xA + 4 * c, outRow, outCol, outRow);
  st.dot(outCol, outRow);
  if (st.summing() && st.RC(0) && i <= a.count) {
    const int r0x = xA + (ladder ? 7 : 8) * c;
    st.line(outCol, outRow, r0x, outRow);
    if (st.R(0)) st.resistor(0, r0x, outRow, true);
    else st.capacitor(0, r0x, outRow, true);
    st.line(r0x + 5 * c, outRow, x + W * c, outRow);
  } else {
    st.line(outCol, outRow, x + W * c, outRow);
  }

  // Texts.
  const bool twoOrder = st.RC(2);
  const int step = st.lineStep();
  if (!st.R(8)) {
    st.text(xA + c, y + 4 * c, StageQText(a, s.Q) + "    ", s.hiQ);
    st.text(xA + c, y + 4 * c + step, st.freq(s.wo), s.hiCaption);
    if (s.wn > 0.0L) st.text(xA + c, y + 4 * c + 2 * step, StageNotchText(a, s.wn), s.hiWn);
  } else {
    const int r8x = xA;
    const int r8y = s.Ry[8];
    if (!ladder || !twoOrder) {
      const std::string qt = StageQText(a, s.Q) + "      ";
      const std::string ft = st.freq(s.wo);
      const int xt = xA - st.textWidth(qt + ft) / 2;
      const int ty = ladder ? r8y + 5 * c : r8y + c;
      st.text(xt, ty, qt, s.hiQ);
      st.text(xt + st.textWidth(qt), ty, ft, s.hiCaption);
      if (s.wn > 0.0L) st.text(xt, ty + c, StageNotchText(a, s.wn), s.hiWn);
    } else {
      st.text(r8x, r8y + c, StageQText(a, s.Q), s.hiQ);
      st.text(r8x, r8y + 2 * c, st.freq(s.wo), s.hiCaption);
    }
  }
  if (st.RC(9)) {
    const int t = (st.RC(10) ? (st.C(9) ? s.Cx[9] : s.Rx[9]) : (st.C(1) ? s.Cx[1] : s.Rx[1])) - c;
    st.text(t, y + 4 * c + o + (ladder ? step : 0), st.freq(s.wsec), s.hiCaption);
    if (ladder) st.text(t, y + 4 * c + o, StageQText(a, s.qsec), s.hiQ);
  }
  st.unstable(xA - 3 * c, y + 19 * c / 2 + o);
  return W;
}

namespace morvane::schematic {

int DrawActiveStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY) {
  inY = outY = 0;
  if (i < 0 || i >= Actcir::stageSlots) return 0;
  switch (a.stage[i].type) {
    case 0: case 1: case 2: case 10:
      return DrawThreeAmpStage(x, y, c, a, i, draw, inY, outY);
    case 12: case 13:
      return DrawSwitchedCapStage(x, y, c, a, i, draw, inY, outY);
    case 3: case 5:
      return DrawFirstOrderStage(x, y, c, a, i, draw);
    case 4:
      return DrawInvertingFirstOrderStage(x, y, c, a, i, draw);
    case 6:
      return DrawPassiveRCStage(x, y, c, a, i, draw);
    case 7:
      return DrawGicStage(x, y, c, a, i, draw);
    case 8:
      return DrawPositiveSabStage(x, y, c, a, i, draw);
    case 9:
      return DrawNegativeSabStage(x, y, c, a, i, draw);
    default:
      return 0;
  }
}

}  // namespace morvane::schematic
