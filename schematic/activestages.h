#pragma once
// The stage drawers of the active schematic: one routine per stage topology, each called
// twice per painting, once to measure (draw false: nothing drawn, nothing stored) and once to
// draw at (x, y) with the unit c. Every drawer returns the stage's width in units of c, and
// the measuring pass returns the width the drawing pass uses, so that stages never overlap.
//
// In the drawing pass each element is first placed (its x, y and orientation written into the
// stage's Rx/Ry/Rdir or Cx/Cy/Cdir) and then drawn from those fields, 5c long. An element
// the drawer does not place in this painting is not drawn, and no wire runs to it.
//
// Stage codes and drawers: 0, 1, 2, 10 DrawThreeAmpStage; 3, 5 DrawFirstOrderStage;
// 4 DrawInvertingFirstOrderStage; 6 DrawPassiveRCStage; 7 DrawGicStage; 8 DrawPositiveSabStage;
// 9 DrawNegativeSabStage; 12, 13 DrawSwitchedCapStage; every other code (11 included) has no
// drawer: width 0, nothing drawn.

#include <string>

#include "active/actcir.h"

// Each drawer's own file: threeampstage (0, 1, 2, 10), switchedcapstage (12, 13),
// firstorderstages (3, 4, 5, 6), gicstage (7), possabstage (8), negsabstage (9); what they
// draw with, stagedrawing.

namespace morvane::schematic {

// The stage's drawer by its type code; inY and outY are written only by the drawers that
// have them (and set to 0 by the others). Stage indices outside 0..103 measure 0.
int DrawActiveStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY);

// Text helpers shared by the drawers and the painter: "Fo = 1.000 KHz" (hertz display) or
// "Wo = 6283", the notch text with "Fn = "/"Wn = ", "Q = 0.7071".
std::string StageFrequencyText(const Actcir& a, long double w);
std::string StageNotchText(const Actcir& a, long double w);
std::string StageQText(const Actcir& a, long double q);

}  // namespace morvane::schematic
