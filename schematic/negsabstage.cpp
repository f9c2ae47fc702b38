#include "schematic/negsabstage.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/stagedrawing.h"

using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;
using morvane::schematic::stagedrawing::OutputBusLinks;
using morvane::schematic::stagedrawing::Stage;

namespace {

// Where the stage's parts go: its left edge x, base row y, unit c, the op-amp's column xA
// and the output column.
struct Place {
  int x, y, c, xA, outCol;
  bool ladder;  // the three-section input ladder in place of the single section
};

// The single section: the front section R9/C9 and R10/C10, elements 1 to 5 round the
// inverting input, and the optional branches R6, R/C13 and R/C23.
void DrawSingleSection(Stage& st, const Place& p) {
  const int x = p.x, y = p.y, c = p.c, xA = p.xA, outCol = p.outCol;
  const int inRow = y - c;
  // Input and front section.
  if (st.summing()) st.line(x, y + 9 * c, x, inRow);
  if (st.RC(9)) {
    st.either(9, xA - 15 * c, inRow, true);
    st.line(x, inRow, xA - 15 * c, inRow);
    st.line(xA - 10 * c, inRow, xA - 7 * c, inRow);
    if (st.RC(10)) {
      // Its value on the left when R6 or R13 runs below on the right.
      st.either(10, xA - 10 * c, inRow, false, st.R(6) || st.RC(13));
      st.ground(xA - 10 * c, inRow + 5 * c);
      st.dot(xA - 10 * c, inRow);
    }
  } else {
    st.line(x, inRow, xA - 7 * c, inRow);
  }
  // R6 and R13 leave the input row just after the node before element 1, clear of the
  // front section's shunt element, of the left column and of the lead that brings the input.
  const int xIn = st.RC(9) ? xA - 9 * c : x + c / 2;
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
    // Into the non-inverting input's column, which R7 or the divider brings to this row.
    if (st.R(7) || st.R(8))
      st.line(xA - 2 * c, y + 4 * c, xA - c, y + 4 * c);
    else
      st.path({{xA - 2 * c, y + 4 * c}, {xA - c, y + 4 * c}, {xA - c, y + 3 * c}});
    if (st.R(8)) st.dot(xA - c, y + 4 * c);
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
}

void DrawInputLadder(Stage& st, const Place& p) {
  const int x = p.x, y = p.y, c = p.c, xA = p.xA, outCol = p.outCol;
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
void DrawNonInvertingInput(Stage& st, const Place& p) {
  const int y = p.y, c = p.c, xA = p.xA, outCol = p.outCol;
  const bool ladder = p.ladder;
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
}

// Output row, with R0 in it for the summing forms.
void DrawOutputRow(Stage& st, const Place& p, int W) {
  const int x = p.x, y = p.y, c = p.c, xA = p.xA, outCol = p.outCol;
  const Actcir& a = st.a;
  const int i = st.i;
  const int outRow = y + 2 * c;
  st.line(xA + 4 * c, outRow, outCol, outRow);
  st.dot(outCol, outRow);
  // In the summing forms the output goes through R0 up to the output bus (the last stage's
  // on to the summing stage), not on into the next stage, whose input hangs on the input bus.
  if (st.summing() && i <= a.count) {
    const int r0x = x + (W - 8) * c;
    if (st.RC(0)) {
      st.line(outCol, outRow, r0x, outRow);
      if (st.R(0)) st.resistor(0, r0x, outRow, true);
      else st.capacitor(0, r0x, outRow, true);
    } else {
      st.line(outCol, outRow, x + (W - 3) * c, outRow);
    }
    OutputBusLinks(st, x, y, W, outRow);
  } else {
    st.line(outCol, outRow, x + W * c, outRow);
  }
}

void DrawTexts(Stage& st, const Place& p) {
  const int y = p.y, c = p.c, xA = p.xA;
  const bool ladder = p.ladder;
  const int o = ladder ? 5 * c : 0;
  const Actcir& a = st.a;
  const actstage& s = st.s;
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
}

}  // namespace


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
  const int xA = x + 9 * c + ((st.RC(9) || ladder) ? 7 * c : 0) + (ladder ? 13 * c : 0);
  st.opAmp(0, xA, y, 0);
  const int outCol = xA + 7 * c;
  const int o = ladder ? 5 * c : 0;

  const Place place{x, y, c, xA, outCol, ladder};
  if (!ladder)
    DrawSingleSection(st, place);
  else
    DrawInputLadder(st, place);
  DrawNonInvertingInput(st, place);
  DrawOutputRow(st, place, W);
  DrawTexts(st, place);
  st.unstable(xA - 3 * c, y + 19 * c / 2 + o);
  return W;
}
