// The load equalisers of a passive ladder after its last position.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/engnumbers.h"
#include "schematic/passive.h"
#include "schematic/passivepainter.h"

namespace morvane::schematic::passivedrawing {

long double Painter::qOf(const equalizerstage& st, int slot) const {
  return qAsResistance ? st.value[4 + slot] : st.value[8 + slot];
}

void Painter::frequencyText(long double w, int xc, int y) const {
  if (shown.design.hertzUnits) w /= kTwoPi;
  const std::string t = FormatEngValue(w, digits, true, shown.design.hertzUnits ? "Hz" : "R/S");
  c->TextOut(xc - c->TextWidth(t) / 2, y, t);
}

// The shunt type: one or two branches, each an L in parallel with a C, in series with R down
// to the return rail. The series type: a C in series with an L (two such branches at most)
// bridged by R, in the top rail (and in the return rail of a balanced circuit). Both together
// form a bridged T: two arm resistors in each rail around the shunt network, the series
// network bridging them.
void Painter::DrawShuntEqualiser() {
  if (!(l.shuntEqualiser() && n >= 1)) return;
  const bool both = l.bothEqualisers();
  equalizerstage& P = shown.equalizerStages[both ? 3 : 0];
  const bool two = l.secondBranch();
  const int y1 = two ? y0 - unit / 2 : y0;
  const int yLow = two ? yB + unit / 2 : yB;
  if ((!both && l.series(n) && !l.pair(n) && two) || (both && l.series(n))) {
    if (!both) railsAcross(x0 + f * unit, false);
    f += 1;
  }
  const int xL = x0 + f * unit;
  const int xC = xL + unit;
  const int xR = xC - unit / 2;
  if (y1 != y0) Segment(c, xL - unit, y0, xL - unit, y1);
  if (both) {
    // The arm resistors: the first ends at L1's column, the second starts at C1's.
    DrawResistor(xL - unit, y1, unit, 1, shown.sourceSideResistance, false, 0, digits, 1);
    DrawResistor(xC, y1, unit, 1, shown.loadSideResistance, false, 0, digits, 1);
    dot(xL - unit, y1);
    shown.sideValues[0] = xL - unit;
    shown.sideValues[1] = y1;
    shown.sideValues[2] = xC;
    shown.sideValues[3] = y1;
    Segment(c, xL, y1, xC, y1);
    if (l.balanced()) {
      if (yLow != yB) Segment(c, xL - unit, yB, xL - unit, yLow);
      DrawResistor(xL - unit, yLow, unit, 1, shown.balancedSourceSideResistance, false, 0, digits, -1);
      DrawResistor(xC, yLow, unit, 1, shown.balancedLoadSideResistance, false, 0, digits, -1);
      dot(xL - unit, yLow);
      shown.sideValues[4] = xL - unit;
      shown.sideValues[5] = yLow;
      shown.sideValues[6] = xC;
      shown.sideValues[7] = yLow;
      Segment(c, xL, yLow, xC, yLow);
      if (yLow != yB) Segment(c, xC + unit, yLow, xC + unit, yB);
    }
    shuntLeft = xL - unit;
    shuntRight = xC + unit;
    shuntTop = y1;
    shuntBottom = yLow;
  } else {
    Segment(c, xL - unit, y1, xC, y1);
  }
  DrawInductor(xL, y1, 0, unit, 0, P.value[0], false, qOf(P, 0), qAsResistance, 0, 0, digits, 1);
  DrawCapacitor(xC, y1, unit, 0, P.value[2], false, qOf(P, 2), qAsResistance, 0, 0, digits, 1);
  dot(xL, y1);
  dot(xC, y1);
  Segment(c, xL, y1 + unit, xC, y1 + unit);
  int yJoin = y1 + unit;
  if (two) {
    const int y2 = y0 + unit / 2;
    DrawInductor(xL, y2, 0, unit, 0, P.value[1], false, qOf(P, 1), qAsResistance, 0, 0, digits, 1);
    DrawCapacitor(xC, y2, unit, 0, P.value[3], false, qOf(P, 3), qAsResistance, 0, 0, digits, 1);
    dot(xL, y2);
    dot(xC, y2);
    Segment(c, xL, y2 + unit, xC, y2 + unit);
    yJoin = y2 + unit;
  }
  // R from the join down to the return rail.
  const int yR = y0 + unit + (two ? unit / 2 : 0);
  Segment(c, xR, yJoin, xR, yR);
  DrawResistor(xR, yR, unit, 0, P.value[14], false, 0, digits, 1);
  DrawJunctionDot(xR, yJoin, dotR, dotR);
  const int yRail = both && l.balanced() ? yLow : yB;
  dot(xR, yR + unit);
  if (yR + unit != yRail) Segment(c, xR, yR + unit, xR, yRail);
  if (!(both && l.balanced())) Segment(c, xL - unit, yB, xC + unit, yB);
  for (int slot = 12; slot <= 13; ++slot) {
    if (P.value[slot] == 0.0L) continue;
    frequencyText(P.value[slot], xL + unit / 2, (slot == 12 ? y1 : y0 + unit / 2) + unit / 20);
  }
  const int xs[5] = {xL, xL, xC, xC, xR};
  const int ys[5] = {y1, y0 + unit / 2, y1, y0 + unit / 2, yR};
  for (int k = 0; k < 5; ++k) {
    P.counts[k] = xs[k];
    P.counts[5 + k] = ys[k];
  }
  // The rail on to the load, one unit right of C1.
  if (!both) Segment(c, xC, y1, xC + unit, y1);
  if (y1 != y0) Segment(c, xC + unit, y1, xC + unit, y0);
  f += 2;
  equaliserLoadX = xC + unit;
}

// One series network; mirror -1 draws it below the return rail, its texts outward. left and
// right are the two ends the network joins: the bridged T's outer nodes, else the rail under it.
void Painter::drawSeriesNetwork(equalizerstage& S, int rail, int mirror, int base, int lift, int left,
                                int right) const {
  const bool shuntToo = l.shuntEqualiser();
  const int yq = rail - mirror * lift;
  const bool second = S.value[13] != 0.0L;
  const int branchStep = 4 * unit / 5;
  const int yR = yq - mirror * (5 * unit / 8 + (second ? branchStep : 0));
  const int span = mirror;
  // Branch 1, and branch 2 beside it further out, each C then L.
  for (int b = 0; b < (second ? 2 : 1); ++b) {
    const int y = yq - mirror * b * branchStep;
    DrawCapacitor(base, y, unit, 1, S.value[2 + b], false, qOf(S, 2 + b), qAsResistance, 0, 0, digits, span);
    DrawInductor(base + unit, y, 0, unit, 1, S.value[b], false, qOf(S, b), qAsResistance, 0, 0, digits, span);
    const int textY = mirror > 0 ? y + 3 * unit / 20 : y - 3 * unit / 20 - c->TextHeight("0");
    if (S.value[12 + b] != 0.0L) frequencyText(S.value[12 + b], base + unit, textY);
    S.counts[2 + b] = base;
    S.counts[7 + b] = y;
    S.counts[b] = base + unit;
    S.counts[5 + b] = y;
  }
  const int yOuter = yq - mirror * (second ? branchStep : 0);
  if (second) {
    Segment(c, base, yq, base, yOuter);
    Segment(c, base + 2 * unit, yq, base + 2 * unit, yOuter);
  }
  // R across the pair, joined to its two ends.
  DrawResistor(base + unit / 2, yR, unit, 1, S.value[14], false, 0, digits, span);
  Segment(c, base, yOuter, base, yR);
  Segment(c, base, yR, base + unit / 2, yR);
  Segment(c, base + 3 * unit / 2, yR, base + 2 * unit, yR);
  Segment(c, base + 2 * unit, yR, base + 2 * unit, yOuter);
  S.counts[4] = base + unit / 2;
  S.counts[9] = yR;
  // The network's ends down (or up) to the nodes it bridges.
  const int node = shuntToo ? (mirror > 0 ? shuntTop : shuntBottom) : rail;
  if (left != base) Segment(c, left, yq, base, yq);
  if (right != base + 2 * unit) Segment(c, base + 2 * unit, yq, right, yq);
  if (yq != node) {
    Segment(c, left, yq, left, node);
    Segment(c, right, yq, right, node);
  }
  if (shuntToo) {
    dot(left, node);
    dot(right, node);
  }
}

void Painter::DrawSeriesEqualiser() {
  if (!(l.seriesEqualiser() && n >= 1)) return;
  const bool shuntToo = l.shuntEqualiser();
  const int fPrime = !shuntToo && l.series(n) ? f : f - 1;
  const int base = x0 + fPrime * unit - (shuntToo ? 3 * unit / 2 : 0);
  const bool lifted = shuntToo || (l.pair(n) && l.shunt(n) && l.three(n) && !l.balanced());
  const int lift = (shuntToo && l.secondBranch() ? unit / 2 : 0) + (lifted ? 26 * unit / 50 : 0);
  // The two ends the network joins: the bridged T's outer nodes, else the rail under it.
  const int left = shuntToo ? shuntLeft : base;
  const int right = shuntToo ? shuntRight : base + 2 * unit;
  const bool lowerLeg = l.balanced();
  drawSeriesNetwork(shown.equalizerStages[shuntToo ? 4 : 1], y0, 1, base, lift, left, right);
  if (lowerLeg) drawSeriesNetwork(shown.equalizerStages[shuntToo ? 5 : 2], yB, -1, base, lift, left, right);
  if (!shuntToo) {
    // The return rail under the network, unless the lower network stands in it; then the
    // rails on to the load.
    if (!lowerLeg) Segment(c, l.series(n) ? base : base + unit, yB, base + 2 * unit, yB);
    int xl = base + 2 * unit;
    if (l.pair(n) && l.shunt(n) && lowerLeg) {
      railsAcross(xl, false);
      xl += unit;
    }
    equaliserLoadX = xl;
    f = (xl - x0) / std::max(unit, 1);
  }
}

}  // namespace morvane::schematic::passivedrawing
