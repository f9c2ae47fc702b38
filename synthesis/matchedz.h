#pragma once
// The matched-Z transformation: every pole and zero mapped by z = e^(s T), zeros at
// infinity to z = 0, and the gain of each section and of the whole set matched at a
// reference point chosen by the filter class (z = 1 for low passes and band stops, z = -1
// for high passes, e^(j wp T) for band passes and the custom types).

#include "poly/poly2l.h"
#include "poly/polyml.h"

polys2l DiscretizeSectionMatchedZ(const polys2l& section, double t);
void DiscretizeMatchedZ(const polyml& source, polyml& destination, double t);
