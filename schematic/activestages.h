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

#include "active/actcir.h"

// The three-op-amp biquads (Thomas 1 and 2, the parallel biquad, and the unset code drawn
// like Thomas 1). inY and outY: the stage's input and output rows (0 in the measuring pass).
int DrawThreeAmpStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY);
// The switched-capacitor two-integrator stage (both polarities).
int DrawSwitchedCapStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY);
// Non-inverting first-order stages (codes 3 and 5), and the summing stage of the summing forms.
int DrawFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw);
int DrawInvertingFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw);
// The passive RC section; y is the previous stage's output row.
int DrawPassiveRCStage(int x, int y, int c, Actcir& a, int i, bool draw);
// The two-op-amp generalised-impedance-converter biquad.
int DrawGicStage(int x, int y, int c, Actcir& a, int i, bool draw);
// The single-op-amp biquad with positive feedback.
int DrawPositiveSabStage(int x, int y, int c, Actcir& a, int i, bool draw);
// The single-op-amp biquad with negative feedback (one section or the three-section ladder).
int DrawNegativeSabStage(int x, int y, int c, Actcir& a, int i, bool draw);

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
