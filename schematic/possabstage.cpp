#include "schematic/possabstage.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/stagedrawing.h"

using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;
using morvane::schematic::stagedrawing::Stage;
using morvane::schematic::stagedrawing::OutputBusLinks;

namespace {

// Where the stage's parts go: the left edge x and base row y, the op-amp's top o, the main
// row and the foot of a shunt element hanging from it, the first element's column x0 (after
// the absorbed input section), the op-amp's column and the output column.
struct Place {
  int x, y, c, x0, o, row, gnd, ax, outCol;
  bool front;  // the absorbed input section R9/C9, R10/C10 (or R13/C13 alone)
};

// The main row: R1, node A, R2, node B into the non-inverting input, and the feedback R4/C4
// from the output to node A; the output column's top back.
int DrawMainRow(Stage& st, const Place& p) {
  const int x = p.x, c = p.c, x0 = p.x0, o = p.o, row = p.row, gnd = p.gnd, ax = p.ax, outCol = p.outCol;
  const bool front = p.front;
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
  int outTop = o + 2 * c;
  if (st.RC(4)) {
    st.either(4, x0 + 8 * c, o - c, true);
    st.path({{x0 + 8 * c, o - c}, {x0 + 7 * c, o - c}, {x0 + 7 * c, row}});
    st.line(x0 + 13 * c, o - c, outCol, o - c);
    st.dot(outCol, o - c);
    outTop = o - c;
  }
  return outTop;
}

// R8/C8 from node A to ground, or across the front when the twin-T branch is present.
void DrawNodeAShunt(Stage& st, const Place& p) {
  const int c = p.c, x0 = p.x0, o = p.o, row = p.row, gnd = p.gnd;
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
}

// The gain network R6/C6, R7/C7 and R5/C5 and its column down into the inverting input;
// the output column's top back.
int DrawInvertingInput(Stage& st, const Place& p, int outTop) {
  const int c = p.c, x0 = p.x0, o = p.o, row = p.row, ax = p.ax, outCol = p.outCol;
  const int pitch = st.RC(5) ? 7 * c : 5 * c;
  const int invCol = x0 + 14 * c;
  int invTop = o + c;
  const bool r7 = st.R(7) && st.s.R[7] != 0.0L;
  const int r6y = o - pitch - ((r7 && st.RC(19)) ? 3 * c : 0);
  int r7y = o - pitch;
  if (st.RC(19)) r7y -= 3 * c;
  if (!st.R(6)) r7y += 3 * c;
  if (st.RC(6)) {
    st.capacitor(6, x0 + 8 * c, o - pitch, true);
    st.resistor(6, x0 + 8 * c, r6y, true);
    const int gy = st.R(6) ? r6y : o - pitch;
    st.groundLeft(x0 + 8 * c, gy);
    st.line(x0 + 13 * c, gy, invCol, gy);
    invTop = std::min(invTop, gy);
    if (st.R(6) && st.C(6) && r6y != o - pitch) {
      st.line(x0 + 13 * c, o - pitch, invCol, o - pitch);
      st.dot(invCol, o - pitch);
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
    const int gy = st.R(6) ? r6y : o - pitch;
    st.line(invCol, gy - c, outCol, gy - c);
    st.dot(invCol, gy);
    outTop = std::min(outTop, gy - c);
    invTop = std::min(invTop, gy - c);
  }
  if (st.C(7)) {
    st.capacitor(7, x0 + 15 * c, o - pitch, true);
    st.line(invCol, o - pitch, x0 + 15 * c, o - pitch);
    st.line(x0 + 20 * c, o - pitch, outCol, o - pitch);
    st.dot(invCol, o - pitch);
    invTop = std::min(invTop, o - pitch);
    outTop = std::min(outTop, o - pitch);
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
    st.line(invCol, o - 2 * c, outCol, o - 2 * c);
    outTop = std::min(outTop, o - 2 * c);
    invTop = std::min(invTop, o - 2 * c);
  }
  st.line(invCol, invTop, invCol, o + c);
  st.line(invCol, o + c, ax, o + c);
  st.line(outCol, outTop, outCol, o + 2 * c);
  return outTop;
}

// R14 bridging node A and the input column, R13 bridging the front section, the twin-T's
// left half and its feedback branch, R22/C22 and R23/C23.
void DrawBridges(Stage& st, const Place& p, int outTop) {
  const int c = p.c, x0 = p.x0, o = p.o, row = p.row, gnd = p.gnd, ax = p.ax;
  const bool front = p.front;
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
  }
  if (st.RC(18)) {
    st.either(18, x0 - 13 * c, row, true);
    st.line(x0 - 8 * c, row, x0 - 6 * c, row);
    if (st.RC(19)) {
      st.either(19, x0 - 7 * c, o - 5 * c, false);
      st.line(x0 - 7 * c, o, x0 - 7 * c, row);
      st.path({{x0 - 7 * c, o - 5 * c}, {ax + 6 * c, o - 5 * c}, {ax + 6 * c, o + 2 * c}});
      st.dot(ax + 6 * c, st.RC(4) ? o - c : o + 2 * c);
      // The gain network's column continues above the row.
      if (outTop < o - 5 * c) st.dot(ax + 6 * c, o - 5 * c);
      st.dot(x0 - 7 * c, row);
    }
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
}

// Texts below the op-amp (clear of the triangle and the shunt elements' labels).
void DrawTexts(Stage& st, const Place& p) {
  const int c = p.c, x0 = p.x0, o = p.o;
  const Actcir& a = st.a;
  const actstage& s = st.s;
  const int step = st.lineStep();
  int rows = 0;
  const auto below = [&](const std::string& t, bool changed) {
    st.text(x0 + 19 * c, o + 5 * c + rows * step, t, changed);
    ++rows;
  };
  below(StageQText(a, s.Q), s.hiQ);
  below(st.freq(s.wo), s.hiCaption);
  if (s.wn > 0.0L) below(StageNotchText(a, s.wn), s.hiWn);
  if (st.RC(18) && st.RC(9)) {
    // A merged fourth-order stage: the second pole pair's figures under the first's, beside
    // the stage (the ladder's nodes below leave no room for them).
    below(StageQText(a, s.qsec), s.hiQ);
    below(st.freq(s.wsec), s.hiCaption);
  } else if (st.R(9) || (st.C(9) && !st.RC(14))) {
    // With its shunt element the section's label ends under the series element's right end,
    // clear of the previous stage's labels beside its op-amp.
    const std::string t = st.freq(s.wsec);
    const int ta = st.RC(10) ? (st.C(9) ? s.Cx[9] : s.Rx[9]) + 5 * c - st.textWidth(t)
                             : (st.C(1) ? s.Cx[1] : s.Rx[1]) - 3 * c / 2;
    st.text(ta, o + 5 * c, t, s.hiCaption);
  }
  st.unstable(x0 + 10 * c, o + 19 * c / 2);
}

// Summing forms: the tap from the input bus, R0 into the output row.
void DrawSummingLinks(Stage& st, const Place& p, int W, int leadEnd) {
  const int x = p.x, y = p.y, c = p.c, x0 = p.x0, o = p.o, row = p.row;
  const bool front = p.front;
// Summing forms: the tap from the input bus, R0 into the output row.
  st.line(x0 + c - (front ? 7 * c : 0), o + 10 * c, x0 + c - (front ? 7 * c : 0), row);
  const int out = o + 2 * c;
  if (st.RC(0)) {
    const int r0x = x + (W - 8) * c;
    st.line(leadEnd, out, r0x, out);
    if (st.R(0)) st.resistor(0, r0x, out, true);
    else st.capacitor(0, r0x, out, true);
  } else {
    st.line(x0 + 24 * c, out, x + (W - 3) * c, out);
  }
  OutputBusLinks(st, x, y, W, out);
}

}  // namespace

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
  int x0 = (st.RC(5) && !st.RC(9)) ? x + c : x - c;
  if (st.RC(18)) x0 += 7 * c;
  if (st.R(14)) x0 += 2 * c;
  const int o = y - c;
  const int row = o + 3 * c;
  const int gnd = o + 8 * c;  // the foot of a vertical element hanging from the main row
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
  const int outCol = x0 + 21 * c;
  const Place place{x, y, c, x0, o, row, gnd, ax, outCol, front};
  int outTop = DrawMainRow(st, place);
  // The output lead, up to a summing form's R0 where that stands closer.
  const bool r0InRow = st.summing() && i <= a.count && st.RC(0);
  const int leadEnd = r0InRow ? std::min(x0 + 24 * c, x + (W - 8) * c) : x0 + 24 * c;
  st.line(x0 + 19 * c, o + 2 * c, leadEnd, o + 2 * c);
  st.dot(outCol, o + 2 * c);
  DrawNodeAShunt(st, place);
  outTop = DrawInvertingInput(st, place, outTop);
  DrawBridges(st, place, outTop);
  DrawTexts(st, place);
  if (st.summing() && i <= a.count) DrawSummingLinks(st, place, W, leadEnd);
  return W;
}
