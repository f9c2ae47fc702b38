#include "schematic/firstorderstages.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/stagedrawing.h"

using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;
using morvane::schematic::stagedrawing::Stage;
using morvane::schematic::stagedrawing::OutputBusLinks;
using morvane::schematic::stagedrawing::SwitchedSummingBranch;

namespace {

// The summing stage's own row when the circuit has no final gain stage: only wires.
int OutputOnlySummingStage(const Stage& st, int x, int y) {
  if (!st.draw) return 2;
  const int c = st.c;
  const int last = st.a.stage[st.count()].type;
  const bool t38 =
      last == stageType(ActiveStageType::FirstOrderNonInverting) || last == stageType(ActiveStageType::PositiveSab);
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

// The switched summing stage takes the output bus (from the last stage's branch) and the
// direct branch at the end of the input bus down its first column into its input row.
void SwitchedSummingInput(const Stage& st, int x, int y, int inRow) {
  const Actcir& a = st.a;
  const int c = st.c;
  const actstage& last = a.stage[a.count];
  const bool branch = last.hasR[0] || last.hasC[0];
  const bool direct = a.stage[0].hasR[0] || a.stage[0].hasC[0];
  if (branch) {
    const int px = last.hasR[0] ? last.Rx[0] : last.Cx[0];
    st.path({{px, y - 10 * c}, {x, y - 10 * c}, {x, inRow}});
    if (a.count > 1) st.dot(px, y - 10 * c);
  }
  if (direct) st.line(x, y + 8 * c, x, inRow);
  if (direct && branch) st.dot(x, inRow);
}

int FirstOrderWidth(const Stage& st) {
  const bool u = st.R(2) && st.C(2);
  const bool w = st.R(1) && st.C(1);
  const bool summingStage = st.i == st.count() + 1;
  int W = (st.a.noFinalStage ? 15 : 22) + (u ? 7 : 0) + (w ? 2 : 0);
  if (st.s.type == stageType(ActiveStageType::FirstOrderOppositeZero)) W += 1;
  if (summingStage && (st.s.R[4] != 0.0L || st.s.C[4] != 0.0L) && st.RC(4)) W += 2;
  if (!st.a.noFinalStage && !st.a.switched && !summingStage && !st.RC(0)) W -= 7;
  if (st.a.switched && !st.a.noFinalStage) W -= summingStage ? 7 : 1;
  if (st.R(1) && st.s.swR[1] != 0) W += 1;
  return W;
}

// Where a first-order stage's parts go: its left edge x and base row y, the unit c, the
// first element's column x0, the op-amp's top h and column ax, the output and inverting-input
// columns, the input row, the rows of C1, R3, C3, R4 and C4, R3's column and the end of the
// output lead past the op-amp.
struct Place {
  int x, y, c, x0, h, ax, outCol, invCol, inRow, c1y, r3x, r3y, c3y, r4y, c4y, leadBase;
  bool t5;       // the non-inverting type 5, whose R3 goes to the input
  bool r3Inset;  // R3 a unit further in, clear of the join from the stage before
};

void DrawFeedback(Stage& st, const Place& p) {
  const int c = p.c, h = p.h, ax = p.ax, outCol = p.outCol, invCol = p.invCol, r4y = p.r4y, c4y = p.c4y;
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
}

void DrawInvertingInputShunt(Stage& st, const Place& p) {
  const int x0 = p.x0, c = p.c, h = p.h, invCol = p.invCol, inRow = p.inRow, c1y = p.c1y;
  const int r3x = p.r3x, r3y = p.r3y, c3y = p.c3y;
  const bool t5 = p.t5, r3Inset = p.r3Inset;
  // R3 (C3 above it) from the inverting-input column to ground (type 3) or the input (type 5).
  if (st.RC(3)) {
    const int left = r3x;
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
      if (st.R(1) && st.C(1) && left == x0 + c) st.dot(left, c1y);
      st.dot(left, inRow);
    } else if (r3Inset) {
      st.ground(left, r3y);
    } else {
      st.groundLeft(left, r3y);
    }
  }
}

// The taps of the summing forms and the summing stage's own input and output.
void DrawSummingLinks(Stage& st, const Place& p, int W, int leadEnd, bool summingStage) {
  const int x = p.x, y = p.y, c = p.c, x0 = p.x0, h = p.h, ax = p.ax, inRow = p.inRow;
  const Actcir& a = st.a;
  const int i = st.i;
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
      st.line(leadEnd, out, r0x, out);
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
  if (summingStage && a.switched) SwitchedSummingInput(st, x, y, inRow);
  // The summing stage's output runs on to the end of its width, where "Vout" stands.
  if (summingStage && !a.switched && x + W * c > p.leadBase)
    st.line(p.leadBase, out, x + W * c, out);
  // The branch leaves the output lead's end, eight units past the op-amp.
  if (a.switched && st.summing() && st.RC(0) && i <= a.count) SwitchedSummingBranch(st, ax + 8 * c, out, h - 5 * c);
}

}  // namespace

int DrawFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw) {
  Stage st(a, i, c, draw);
  const bool summingStage = i == a.count + 1;
  if (summingStage && !a.finalGain) return OutputOnlySummingStage(st, x, y);
  const int W = FirstOrderWidth(st);
  if (!st.draw) return W;
  const actstage& s = st.s;
  const bool t5 = s.type == stageType(ActiveStageType::FirstOrderOppositeZero);
  // The non-inverting stage takes a zero R4 as a follower's wire and a zero R1 (without C1)
  // as the input's wire, as its analysis and its deck do.
  if (!t5) {
    st.wired[4] = st.R(4) && s.R[4] == 0.0L;
    st.wired[1] = st.R(1) && s.R[1] == 0.0L && !st.C(1) && s.swR[1] == 0;
  }
  const bool r4Value = st.RC(4) && (s.R[4] != 0.0L || s.C[4] != 0.0L);
  int x0 = t5 ? x : x - c;
  if (st.R(1) && s.swR[1] != 0) x0 += c;
  if (summingStage && r4Value) x0 += 2 * c;
  if (st.R(1) && st.C(1)) x0 += c;
  const int h = (a.switched && st.summing() && i <= a.count) ? y - 2 * c : y - c;
  const int u = (st.R(2) && st.C(2)) ? 7 : 0;
  const int w = (st.R(1) && st.C(1)) ? 1 : 0;
  // C1 stands above R1, two units higher beside a switched R1, whose value stands
  // higher than a plain one's; R3 above them moves up with it.
  const bool switched1 = w == 1 && s.swR[1] != 0;
  const int v = (w == 1 && u == 0) ? (switched1 ? 4 : 2) : 0;
  const int kk = (st.R(4) && s.R[4] == 0.0L) ? -1 : 0;
  const int g = a.switched ? c : 0;
  const int ax = x0 + (u + w + 8) * c;  // op-amp
  st.opAmp(0, ax, h, 0);
  const int outCol = x0 + (u + w + 14) * c;
  const int invCol = x0 + (u + w + 7) * c;
  st.dot(outCol, h + 2 * c);
  // The output lead, up to a summing form's R0 where that stands closer.
  const bool r0InRow = st.summing() && i <= a.count && !a.switched && st.RC(0);
  const int leadEnd = r0InRow ? std::min(x0 + (u + w + 16) * c, x + (W - 8) * c) : x0 + (u + w + 16) * c;
  st.line(x0 + (u + w + 12) * c, h + 2 * c, leadEnd, h + 2 * c);

  // Input row through R1 (C1 above it) to the non-inverting input.
  const int inRow = h + 3 * c;
  const int c1y = st.R(1) ? (switched1 ? h - 2 * c : h) : inRow;
  st.capacitor(1, x0 + c, c1y, true);
  if (st.C(2)) st.capacitor(2, x0 + (u + w + 7) * c, inRow, false);
  const int r3y = h - (v + 2) * c;
  const int c3y = st.R(3) ? r3y - 3 * c : r3y;
  // The join from a three-amplifier stage before comes down the column x from its output row
  // above: a grounded R3 whose end stood on that column would ground the join, so it stands a
  // unit further in, its ground below it.
  const int previous = i > 1 ? a.stage[i - 1].type : -1;
  const bool joinDown = i > 1 && a.noFinalStage &&
                        (previous == 0 || previous == 1 || previous == 2 || previous == 10);
  const bool r3Inset = !t5 && joinDown && x0 + (u + 1) * c == x;
  const int r3x = x0 + (u + (r3Inset ? 2 : 1)) * c;
  st.capacitor(3, r3x, c3y, true);
  const int r4y = h - (v + kk + 2) * c;
  const int c4y = st.R(4) ? r4y - 3 * c : r4y;
  st.capacitor(4, ax, c4y, true);
  const Place place{x, y, c, x0, h, ax, outCol, invCol, inRow, c1y, r3x, r3y, c3y, r4y, c4y,
                    x0 + (u + w + 16) * c, t5, r3Inset};
  st.resistor(1, x0 + c, inRow, true);
  if (st.R(2)) st.resistor(2, x0 + (w + 7) * c, inRow, false);
  st.resistor(3, r3x, r3y, true);
  if (st.R(4)) {
    st.placeR(4, ax, r4y, true);
    DrawResistor(ax, r4y, 5 * c, 1, (a.switched && s.R[4] > 1e20L) ? 0.0L : s.R[4], s.hiR[4],
                 s.swR[4], st.digits(), 1);
  }
  if (st.R(1) && st.C(1)) {
    st.line(x0 + c, c1y, x0 + c, inRow);
    st.line(x0 + 6 * c, c1y, x0 + 6 * c, inRow);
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
  DrawFeedback(st, place);
  DrawInvertingInputShunt(st, place);
  if (x0 + c > x && !(summingStage && r4Value)) st.line(x, inRow, x0 + c, inRow);
  if (summingStage && r4Value) st.line(x0 - c, inRow, x0 + c, inRow);

  const bool pair = (st.R(1) && st.C(1)) || (st.R(2) && st.C(2)) || (st.R(3) && st.C(3)) ||
                    (st.R(4) && st.C(4)) || (st.C(1) && st.R(2)) || (st.C(2) && st.R(1));
  if (pair && s.wo > 0.0L) st.text(x0 + (u + w + 9) * c, h + 5 * c, st.freq(s.wo), s.hiCaption);
  st.unstable(x0 + (u + w + 5) * c, h + 19 * c / 2);

  DrawSummingLinks(st, place, W, leadEnd, summingStage);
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
  // The summing stage's input is the summing node itself, which every branch's R0 (or C0)
  // reaches: the R1 its values leave in the record stands for the branches' summed
  // conductance in the analysis and is no part (the deck writes none), so the bus runs on.
  if (summingStage) st.wired[1] = true;
  st.opAmp(0, x + 8 * c, y, 0);
  st.dot(x + 7 * c, y + c);
  // C1 stands above R1, C2 above R2; a switched resistor's value stands higher than a plain
  // one's, clear of its switches, so its capacitor goes two units further up.
  const int c1y = st.R(1) ? (s.swR[1] != 0 ? y - 4 * c : y - 2 * c) : y + c;
  const int c2y = st.R(2) ? (s.swR[2] != 0 ? y - 7 * c : y - 5 * c) : y - 2 * c;
  st.capacitor(1, x + c, c1y, true);
  st.capacitor(2, x + 8 * c, c2y, true);
  st.resistor(7, x + c, y + 6 * c, true);
  st.resistor(8, x + 8 * c, y + 6 * c, true);
  st.resistor(1, x + c, y + c, true);
  st.resistor(2, x + 8 * c, y - 2 * c, true);
  // Input through R1 (C1 above) to the inverting input.
  st.line(x + 6 * c, y + c, x + 8 * c, y + c);
  if (!st.RC(1)) st.line(x + c, y + c, x + 6 * c, y + c);
  if (st.R(1) && st.C(1)) {
    st.line(x + c, c1y, x + c, y + c);
    st.line(x + 6 * c, c1y, x + 6 * c, y + c);
    st.dot(x + c, y + c);
    st.dot(x + 6 * c, y + c);
  }
  // Feedback R2 (C2 above) from the inverting column x+7c to the output column x+14c.
  const int top = st.C(2) ? c2y : y - 2 * c;
  st.line(x + 7 * c, top, x + 7 * c, y + c);
  st.line(x + 14 * c, top, x + 14 * c, y + 2 * c);
  if (!st.RC(2)) st.line(x + 7 * c, y - 2 * c, x + 14 * c, y - 2 * c);
  for (int k2 : {0, 1}) {
    const bool present = k2 == 0 ? st.R(2) : st.C(2);
    if (!present) continue;
    const int ry = k2 == 0 ? y - 2 * c : c2y;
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
  // With R0 drawn, the output row stops at R0's near end rather than running over its lead.
  const bool r0Drawn = st.summing() && i <= a.count && !a.switched && st.R(0);
  st.line(x + 12 * c, y + 2 * c, r0Drawn ? x + 15 * c : x + 16 * c, y + 2 * c);
  st.line(x + c, y + c, x, y + c);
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
    if (r0Drawn) st.resistor(0, x + 15 * c, out, true);
    OutputBusLinks(st, x, y, W, out);
  }
  if (summingStage && !a.switched) {
    const int last = a.stage[a.count].type;
    const int row = (last == stageType(ActiveStageType::FirstOrderInverting) ||
                     last == stageType(ActiveStageType::NegativeSab)) ? y + 2 * c : y + c;
    if (i != 2) {
      st.path({{x - 2 * c, y - 19 * c / 2}, {x, y - 19 * c / 2}, {x, row}});
      // The input row leaves the bus where the bus passes it on its way down to the last
      // stage's row, or where that row comes in too.
      if (row != y + c || last == stageType(ActiveStageType::FirstOrderNonInverting) ||
          last == stageType(ActiveStageType::FirstOrderOppositeZero) || last == stageType(ActiveStageType::PositiveSab))
        st.dot(x, y + c);
    } else if (last == stageType(ActiveStageType::FirstOrderInverting) ||
               last == stageType(ActiveStageType::NegativeSab))
      st.line(x, y + 2 * c, x, y + c);
  }
  if (summingStage && a.switched) SwitchedSummingInput(st, x, y, y + c);
  if (a.switched && st.summing() && st.RC(0) && i <= a.count) SwitchedSummingBranch(st, x + 16 * c, out, y - 7 * c);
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
