#include "schematic/switchedcapstage.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/stagedrawing.h"

using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;
using morvane::schematic::stagedrawing::Stage;
using morvane::schematic::stagedrawing::SwitchedSummingBranch;

namespace {

// Where the stage's parts go: its left edge x and base row y, the unit c, the first op-amp's
// column x0 (after the front section and C1 beside R1), the second op-amp's offset k from it
// and the units sc the front of R1 and C1 takes.
struct Place {
  int x, y, c, x0, k, sc;
};

// The two integrators, R7 and R8 between them, and the loop R9/C9 back to the first.
void DrawIntegrators(Stage& st, const Place& p) {
  const int y = p.y, c = p.c, x0 = p.x0, k = p.k;
  const bool v = st.R(2) && st.C(2);
  const actstage& s = st.s;
  // First integrator.
  const int loopY = y - 7 * c;
  st.line(x0 + 4 * c, y + c, x0 + 5 * c, y + c);
  st.line(x0 + 4 * c, y + c, x0 + 4 * c, loopY);
  const int r4y = st.C(4) ? y - 4 * c : y - c;
  st.capacitor(4, x0 + 5 * c, y - c, true);
  st.resistor(4, x0 + 5 * c, r4y, true);
  const int top1 = st.pairLeads(4, x0 + 4 * c, x0 + 11 * c, y - c, r4y, y + 2 * c);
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
}

// The input branches R1/C1 into the first inverting input and R2/C2 into the second, with
// their feet on the input row.
void DrawInputBranches(Stage& st, const Place& p) {
  const int y = p.y, c = p.c, x0 = p.x0, sc = p.sc;
  const Actcir& a = st.a;
  const int i = st.i;
  const actstage& s = st.s;
  const bool both1 = st.R(1) && st.C(1);
  const bool v = st.R(2) && st.C(2);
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
    if (sc > 0) st.line(x0 - sc, y + 8 * c, x0, y + 8 * c);
  }
}

// The front section: R22/C22 in the input row, R23 and C23 to ground.
void DrawFrontSection(Stage& st, const Place& p) {
  const int x = p.x, y = p.y, c = p.c, x0 = p.x0, sc = p.sc;
  const bool q = st.R(23) && st.C(23);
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

}  // namespace

int DrawSwitchedCapStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY) {
  inY = outY = 0;
  Stage st(a, i, c, draw);
  const bool both1 = st.R(1) && st.C(1);
  // C1 beside R1 takes five units in front, eight beside a switched R1, whose value stands
  // on its left between the two; a switched R1 alone takes three for its value, which would
  // otherwise lie on the texts at the end of the stage before.
  const bool switched1 = st.R(1) && st.s.swR[1] != 0;
  const int sUnits = both1 ? (switched1 ? 8 : 5) : switched1 ? 3 : 0;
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

  const Place place{x, y, c, x0, k, sc};
  DrawIntegrators(st, place);
  DrawInputBranches(st, place);
  if (p) DrawFrontSection(st, place);

  // The stage's branch to the summing stage, from the second output up to the row that joins
  // every stage's branch.
  if (st.RC(0) && st.summing() && i <= a.count) SwitchedSummingBranch(st, x0 + k + 8 * c, y + 3 * c, y - 7 * c);

  outY = y + 3 * c;
  inY = y + 8 * c;
  return width;
}
