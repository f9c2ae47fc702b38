#pragma once
// A plotted point: its pixel position and the data values it stands for. Rational
// functions and graph records carry one; it is only reset and copied whole.

struct plot {
  int x = 0;              // pixel x
  int y = 0;              // pixel y
  double xValue = 0.0;    // x in data units
  double yValue = 0.0;    // y in data units

  constexpr plot() = default;
};
