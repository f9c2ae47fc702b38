#include "schematic/gicstage.h"

#include <algorithm>
#include <string>

#include "app/engnumbers.h"
#include "schematic/stagedrawing.h"

using morvane::schematic::StageNotchText;
using morvane::schematic::StageQText;
using morvane::schematic::stagedrawing::Stage;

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
  // Where an op-amp's lead lands on the outer leg of a series R-C pair (the legs are the row's
  // nodes): dots.
  const auto pairAt = [&](int n) { return st.R(n) && st.C(n); };
  if ((pairAt(1) && !both2) || pairAt(3)) st.dot(p - 5 * c, y - 2 * c);
  if (pairAt(4) || pairAt(5)) st.dot(p + 9 * c, y - 2 * c);
  if (pairAt(5) || pairAt(6)) st.dot(p + 16 * c, y - 3 * c);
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
