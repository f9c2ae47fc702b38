#pragma once
// The three-op-amp biquad drawer: Thomas 1 and 2, the parallel biquad of the Akerberg-Mossberg
// and Leap Frog circuits (with the Leap Frog ladders' link rows), and the unset code drawn
// like Thomas 1.

#include "active/actcir.h"

// inY and outY: the stage's input and output rows (0 in the measuring pass).
int DrawThreeAmpStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY);
