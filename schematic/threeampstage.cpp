#include "schematic/threeampstage.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/stagedrawing.h"

using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;
using morvane::schematic::stagedrawing::Stage;

namespace {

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

// Where one three-amplifier stage stands: its corners, the form it takes and the rows its
// parts share, found once and read by each part of the drawing.
struct ThreeAmpPlace {
  int x = 0, y = 0, width = 0, nGic = 0;
  bool A = false, B = false;  // a low-pass or band-pass ladder stage
  bool p = false;             // a front section (R22/C22, R23/C23)
  bool t10 = false;           // the parallel biquad
  int xa = 0, x0 = 0, y0 = 0, loopY = 0;
  bool linkA = false, ladderB = false, ownOutputRow = false;
  // Written by the parts as they are drawn.
  int r4y = 0, top1 = 0, out2Top = 0;
};

ThreeAmpPlace PlaceThreeAmpStage(const Stage& st, int x, int y, int width) {
  const Actcir& a = st.a;
  const int c = st.c, i = st.i;
  ThreeAmpPlace P;
  P.x = x;
  P.y = y;
  P.width = width;
  P.nGic = a.count - a.ladderExtra;
  P.A = a.ladderLowPass && i <= P.nGic;
  P.B = a.ladderBandPass && i <= P.nGic;
  P.p = st.RC(22) || st.RC(23);
  P.t10 = st.s.type == stageType(ActiveStageType::AkerbergMossberg);
  const bool sb = st.R(1) && st.C(1);
  const int g = (P.A || P.B) ? 1 : 0;
  P.xa = x + 8 * c * (P.p ? 1 : 0) + c * g;
  P.x0 = P.xa + 5 * c * (sb ? 1 : 0);
  P.y0 = P.B ? y + c : y;
  P.loopY = P.y0 - 7 * c;
  // The Leap Frog ladders' link rows between neighbouring parallel-biquad stages: in the
  // low pass R2 runs from this stage to the next stage's first output; in the band pass R1,
  // R11 join the stages along the upper row, R2, R3, R12 along the lower row.
  P.linkA = P.A && P.t10 && !st.summing() && st.R(2) && i < P.nGic && i + 1 < Actcir::stageSlots;
  P.ladderB = P.B && P.t10 && !st.summing();
  P.ownOutputRow = !(P.A && P.t10) && !(P.ladderB && !(i == P.nGic && st.R(3)));
  return P;
}

// The op-amps with their grounded inputs, the stage's texts outside the ladder forms, the
// first integrator (its feedback pair between the inverting-input column x0+4c and the
// output column x0+11c), R7 to the second op-amp and the loop resistor R9 on the top row.
void DrawThreeAmpCore(const Stage& st, ThreeAmpPlace& P) {
  const int c = st.c, x0 = P.x0, y0 = P.y0;
  const actstage& s = st.s;
  st.opAmp(0, x0 + 5 * c, y0, 0);
  st.groundLeft(x0 + 5 * c, y0 + 3 * c);
  if (!P.t10) {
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
  if (!P.A && !P.B) {
    st.centredLine(x0 + 20 * c, y0 + 9 * c, true);
    if (st.RC(22)) st.text(P.xa - 2 * c, y0 + 9 * c, st.freq(s.wsec), s.hiCaption);
    st.unstable(x0 + 19 * c, y0 + 10 * c);
  }

  const int loopY = P.loopY;
  st.line(x0 + 4 * c, y0 + c, x0 + 5 * c, y0 + c);
  st.line(x0 + 4 * c, y0 + c, x0 + 4 * c, loopY);
  P.r4y = st.C(4) ? y0 - 4 * c : y0 - c;
  st.placeR(4, x0 + 5 * c, P.r4y, true);
  st.resistor(4, x0 + 5 * c, P.r4y, true);
  st.capacitor(4, x0 + 5 * c, y0 - c, true);
  P.top1 = st.pairLeads(4, x0 + 4 * c, x0 + 11 * c, y0 - c, P.r4y, y0 + 2 * c);
  st.line(x0 + 11 * c, P.top1, x0 + 11 * c, y0 + 2 * c);
  st.line(x0 + 9 * c, y0 + 2 * c, x0 + 12 * c, y0 + 2 * c);
  st.dot(x0 + 11 * c, y0 + 2 * c);

  // R7 to the second op-amp.
  st.placeR(7, x0 + 12 * c, y0 + 2 * c, true);
  st.resistor(7, x0 + 12 * c, y0 + 2 * c, true);
  st.line(x0 + 17 * c, y0 + 2 * c, x0 + 20 * c, y0 + 2 * c);

  // The loop resistor R9 along the top row.
  st.placeR(9, x0 + 20 * c, loopY, true);
  st.resistor(9, x0 + 20 * c, loopY, true);
  st.line(x0 + 4 * c, loopY, x0 + 20 * c, loopY);
  st.line(x0 + 25 * c, loopY, x0 + 41 * c, loopY);
}

// Thomas: the second integrator R5/C5, the inverter R8 into the third op-amp with R6/C6
// around it, and the loop column x0+41c from the third output up to the top row.
void DrawThomasSecondHalf(const Stage& st, ThreeAmpPlace& P) {
  const int c = st.c, x0 = P.x0, y0 = P.y0;
  const int r5y = st.C(5) ? y0 - 3 * c : y0;
  st.capacitor(5, x0 + 20 * c, y0, true);
  st.resistor(5, x0 + 20 * c, r5y, true);
  const int top2 = st.pairLeads(5, x0 + 19 * c, x0 + 26 * c, y0, r5y, y0 + 2 * c);
  if (top2 < y0 + 2 * c) {
    st.line(x0 + 19 * c, top2, x0 + 19 * c, y0 + 2 * c);
    st.dot(x0 + 19 * c, y0 + 2 * c);
    st.line(x0 + 26 * c, top2, x0 + 26 * c, y0 + 3 * c);
  }
  P.out2Top = std::min(top2, y0 + 3 * c);
  st.line(x0 + 24 * c, y0 + 3 * c, x0 + 27 * c, y0 + 3 * c);
  st.dot(x0 + 26 * c, y0 + 3 * c);
  // Inverter.
  st.placeR(8, x0 + 27 * c, y0 + 3 * c, true);
  st.resistor(8, x0 + 27 * c, y0 + 3 * c, true);
  st.line(x0 + 32 * c, y0 + 3 * c, x0 + 35 * c, y0 + 3 * c);
  const int r6y = st.C(6) ? y0 - 2 * c : y0 + c;
  st.capacitor(6, x0 + 35 * c, y0 + c, true);
  st.resistor(6, x0 + 35 * c, r6y, true);
  const int top3 = st.pairLeads(6, x0 + 34 * c, x0 + 41 * c, y0 + c, r6y, y0 + 3 * c);
  if (top3 < y0 + 3 * c) {
    st.line(x0 + 34 * c, top3, x0 + 34 * c, y0 + 3 * c);
    st.dot(x0 + 34 * c, y0 + 3 * c);
  }
  st.line(x0 + 39 * c, y0 + 4 * c, x0 + 41 * c, y0 + 4 * c);
  st.line(x0 + 41 * c, P.loopY, x0 + 41 * c, y0 + 4 * c);
}

// Parallel biquad: R5/C5 from the second op-amp's upper input to the third op-amp's output,
// R6/C6 around the left-pointing third op-amp, R8 from the second op-amp's output to the
// third op-amp's inverting input; R9 from the second output to the loop.
void DrawParallelBiquadSecondHalf(const Stage& st, ThreeAmpPlace& P) {
  const int c = st.c, x0 = P.x0, y0 = P.y0;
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
  st.line(x0 + 41 * c, P.loopY, x0 + 41 * c, y0 + 3 * c);
  P.out2Top = P.loopY;
}

// The front section (R22/C22 in series, R23/C23 to ground) and the input branches R1/C1,
// R2/C2, R3 from the input row; with a summing stage they end on the painter's input bus
// one unit below (yBase + 9c), each with its dot. Returns the input row.
int DrawThreeAmpInputs(const Stage& st, const ThreeAmpPlace& P) {
  const int c = st.c, i = st.i, x = P.x, xa = P.xa, x0 = P.x0, y0 = P.y0;
  const bool A = P.A, B = P.B;
  const int inRow = B ? y0 + 7 * c : y0 + 8 * c;
  int rowStart = x;
  if (P.p) {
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
  if (st.draw && r1Vertical) st.s.Ry[1] = y0 + c;
  if (st.C(1) || (st.R(1) && st.s.Ry[1] == y0 + c)) st.dot(x0 + 4 * c, y0 + c);
  if (r1Vertical && st.C(1)) st.dot(x0 + 3 * c, y0 + c);
  const bool r2Branch = st.R(2) && !st.R(12) && !P.linkA && !P.ladderB;
  if (r2Branch) {
    st.resistor(2, x0 + 18 * c, y0 + 2 * c, false);
    branchFoot(x0 + 18 * c, y0 + 7 * c);
  }
  if (st.C(2)) {
    st.capacitor(2, x0 + 18 * c, y0 + 2 * c, false);
    branchFoot(x0 + 18 * c, y0 + 7 * c);
  }
  if (r2Branch || st.C(2)) st.dot(x0 + 18 * c, y0 + 2 * c);
  if (st.R(3) && !B && !P.t10) {
    // R3's top lands on the row from R8 into the third op-amp.
    st.resistor(3, x0 + 33 * c, y0 + 3 * c, false);
    st.line(x0 + 33 * c, y0 + 3 * c, x0 + 34 * c, y0 + 3 * c);
    st.dot(x0 + 33 * c, y0 + 3 * c);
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
  return inRow;
}

// The output row: from the output the stage gives (the first, second or third op-amp's) to
// the stage's end, or to its branch R0 in the summing forms. Returns the row it runs on.
int DrawThreeAmpOutputRow(const Stage& st, const ThreeAmpPlace& P, int rowEndX) {
  const int c = st.c, x0 = P.x0, y0 = P.y0;
  const actstage& s = st.s;
  int yo = y0 - 4 * c;
  if (P.t10 && P.ownOutputRow) {
    yo = P.r4y - 3 * c / 2;
    int tapX = x0 + 41 * c;
    int tapFrom = P.out2Top;
    if (s.polarity == 1) {
      tapX = x0 + 11 * c;
      tapFrom = P.top1;
    } else if (s.polarity == 2) {
      tapX = x0 + 26 * c;
      tapFrom = y0 - 3 * c;
    }
    // The third op-amp's output is on the loop column, which passes the row already: a tap
    // drawn down it from the loop row would make that corner a junction.
    if (s.polarity == 1 || s.polarity == 2) st.line(tapX, tapFrom, tapX, yo);
    st.line(tapX, yo, rowEndX, yo);
    st.dot(tapX, yo);
  } else if (!P.t10) {
    if (st.R(5) && st.C(5))
      yo = y0 - 6 * c;
    else if (st.R(6) && st.C(6))
      yo = y0 - 5 * c;
    const bool first = s.polarity == 1 || (s.type == stageType(ActiveStageType::Thomas2) && s.lowpassT2 == 0);
    if (first) {
      st.line(x0 + 11 * c, P.top1, x0 + 11 * c, yo);
      st.dot(x0 + 11 * c, yo);
    } else {
      st.line(x0 + 26 * c, P.out2Top, x0 + 26 * c, yo);
    }
    st.line(first ? x0 + 11 * c : x0 + 26 * c, yo, rowEndX, yo);
  }
  return yo;
}

// The low-pass ladder's links: the stage output on R1's row to the next stage's input, and
// R2 on the lower link row to the next stage's first op-amp output. Returns the output row.
int DrawLowPassLadderLinks(const Stage& st, const ThreeAmpPlace& P, int yo) {
  const int c = st.c, i = st.i, x = P.x, x0 = P.x0, y0 = P.y0;
  const Actcir& a = st.a;
  if (P.A && P.t10) {
    // The stage output runs on R1's row to the next stage's input: R1's left end when the
    // next stage is a ladder biquad too (it starts a unit inside this stage), else its edge.
    yo = y0 + c;
    int end = x0 + 43 * c;
    if (i < P.nGic && i + 1 < Actcir::stageSlots) {
      const actstage& n = a.stage[i + 1];
      if (n.type == t10Code && n.hasR[1]) end = std::min(end, NextLadderX0(a, i + 1, x + P.width * c, c) - 2 * c);
    }
    // Drawn towards the column so that the end meeting the next stage is inked.
    st.line(end, y0 + c, x0 + 41 * c, y0 + c);
    st.dot(x0 + 41 * c, y0 + c);
  }
  if (P.linkA) {
    // R2 on the lower link row, from the second op-amp's upper input to the next stage's
    // first op-amp output (the output of a closing first-order stage).
    const int lower = y0 + 7 * c;
    const actstage& n = a.stage[i + 1];
    const int xn = x + P.width * c;
    const int target = n.type == stageType(ActiveStageType::FirstOrderInverting)
                           ? xn + 14 * c
                           : NextLadderX0(a, i + 1, xn, c) + 11 * c;
    st.path({{x0 + 18 * c, y0 + 2 * c}, {x0 + 18 * c, lower}, {x0 + 34 * c, lower}});
    st.dot(x0 + 18 * c, y0 + 2 * c);
    st.resistor(2, x0 + 34 * c, lower, true);
    st.path({{x0 + 39 * c, lower}, {target, lower}, {target, y0 + 2 * c}});
  }
  return yo;
}

// Summing forms: the stage's branch R0 (or C0) at the end of its output row, up to the
// output bus that the summing stage picks up.
void DrawThreeAmpBranch(const Stage& st, const ThreeAmpPlace& P, int rowEndX, int yo) {
  const int c = st.c, i = st.i, x = P.x, y = P.y, width = P.width;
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
    if (i == st.a.count) st.dot(x + (width - 2) * c, bus);
  }
}

}  // namespace

int DrawThreeAmpStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY) {
  inY = outY = 0;
  Stage st(a, i, c, draw);
  const int nGic = a.count - a.ladderExtra;
  const int width = ThreeAmpWidth(st, a.ladderLowPass && i <= nGic, a.ladderBandPass && i <= nGic);
  if (!st.draw) return width;
  ThreeAmpPlace P = PlaceThreeAmpStage(st, x, y, width);
  DrawThreeAmpCore(st, P);
  if (!P.t10)
    DrawThomasSecondHalf(st, P);
  else
    DrawParallelBiquadSecondHalf(st, P);
  const int inRow = DrawThreeAmpInputs(st, P);
  const bool branch0 = st.summing() && i <= a.count && st.RC(0);
  const int rowEndX = branch0 ? std::min(P.x0 + 43 * c, x + (width - 8) * c) : P.x0 + 43 * c;
  int yo = DrawThreeAmpOutputRow(st, P, rowEndX);
  yo = DrawLowPassLadderLinks(st, P, yo);
  if (P.ladderB) {
    LadderBandPassLinks(st, P.x0, P.xa, P.y0, nGic, yo);
    if (!P.ownOutputRow) yo = P.y0 + 7 * c;
  }
  if (branch0) DrawThreeAmpBranch(st, P, rowEndX, yo);
  outY = yo;
  inY = inRow;
  return width;
}
