#pragma once
// The drawer of the two-op-amp generalised-impedance-converter biquad (code 7).

#include "active/actcir.h"

int DrawGicStage(int x, int y, int c, Actcir& a, int i, bool draw);
