#pragma once
// The switched-capacitor two-integrator stage drawer (both polarities).

#include "active/actcir.h"

// inY and outY: the stage's input and output rows (0 in the measuring pass).
int DrawSwitchedCapStage(int x, int y, int c, Actcir& a, int i, bool draw, int& inY, int& outY);
