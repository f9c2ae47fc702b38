#pragma once
// A copy of a transmission-line realisation rescaled by its design's reference frequency s,
// so that the copy at w / s responds as the source at w: lengths times s, series
// resistance and shunt conductance per metre over s, lumped capacitances and inductances
// times s, table frequencies and the design's band over s; impedances, velocity ratios,
// Q values and loss resistances stay. The copy's reference frequency is 1.

#include "lines/transline.h"

// `destination` may be `source` itself.
void ScaleTransline(transline& destination, const transline& source);
