#pragma once
// The drawer of the single-op-amp biquad with positive feedback (code 8).

#include "active/actcir.h"

int DrawPositiveSabStage(int x, int y, int c, Actcir& a, int i, bool draw);
