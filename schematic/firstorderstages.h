#pragma once
// The first-order stage drawers: the non-inverting stages (codes 3 and 5, also the summing
// stage of the summing forms), the inverting stage (code 4) and the passive RC section.

#include "active/actcir.h"

// Non-inverting first-order stages (codes 3 and 5), and the summing stage of the summing forms.
int DrawFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw);
int DrawInvertingFirstOrderStage(int x, int y, int c, Actcir& a, int i, bool draw);
// The passive RC section; y is the previous stage's output row.
int DrawPassiveRCStage(int x, int y, int c, Actcir& a, int i, bool draw);
