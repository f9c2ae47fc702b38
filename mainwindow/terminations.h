#pragma once
// Complex source and load terminations on the main window: reading a termination grid into
// a table, its magnitude at a frequency (what the design uses as the termination's
// resistance), and the reader the start-up derivation reads the grids with.

#include "gui/gui.h"
#include "records/termination.h"

// Reads the grid's rows 1.. into the table with the given "Z Definition" and "JX Def" items:
// rows until the first empty frequency cell or the grid's last row, frequencies in Hz while
// the main window's "Freq Scale" says "Hertz", each row converted to an impedance; sorted by
// frequency. "Real" leaves the table empty whatever the rows hold. Always true.
bool ReadTerminationGrid(const TStringGrid& grid, int zDefinition, int jxDefinition,
                         terminationtable& table);

// The magnitude of the grid's impedance at w rad/s with the groups' current items; 0 when
// the grid yields no row. Changes no record of the design.
long double TerminationMagnitudeAt(const TStringGrid& grid, const TRadioGroup& zDefinition,
                                   const TRadioGroup& jxDefinition, double w);

// The same magnitude in double, from the grid and the two items: the reader the start-up
// derivation and the pass-band change take the complex terminations' resistances with.
double TerminationGridMagnitude(TStringGrid& grid, int zDefinition, int jxDefinition, double w);
