#pragma once
// The drawer of the single-op-amp biquad with negative feedback (code 9): one section or the
// three-section input ladder.

#include "active/actcir.h"

int DrawNegativeSabStage(int x, int y, int c, Actcir& a, int i, bool draw);
