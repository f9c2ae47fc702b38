/*
 * Joins the stages' outputs along a shared row, each stage after the first drawing the stretch
 * back to its predecessor.
 */
#include "schematic/stagedrawing.h"

namespace morvane::schematic::stagedrawing {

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
    // Stage 2 only meets stage 1's corner here; from stage 3 on, three lines join.
    if (i > 2) st.dot(x - 2 * c, bus);
  }
}

void SwitchedSummingBranch(const Stage& st, int bx, int from, int by) {
  const int c = st.c;
  if (st.R(0))
    st.resistor(0, bx, by, false);
  else
    st.capacitor(0, bx, by, false);
  st.line(bx, by + 5 * c, bx, from);
  const int bus = by - 3 * c;
  st.line(bx, by, bx, bus);
  if (st.i <= 1) return;
  // The column read below was stored when the previous stage was drawn, so that stage must come
  // first.
  const actstage& before = st.a.stage[st.i - 1];
  if (!before.hasR[0] && !before.hasC[0]) return;
  st.line(before.hasR[0] ? before.Rx[0] : before.Cx[0], bus, bx, bus);
  // The last branch ends in a plain corner, as no later stage joins it.
  if (st.i < st.count()) st.dot(bx, bus);
}

}  // namespace morvane::schematic::stagedrawing
