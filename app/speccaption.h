#pragma once
// The design caption written above a schematic or a transfer-function picture: a heading (the
// design description) and up to two columns of specification lines, and for sampled designs
// the block that names the discrete transformation and its sample frequency or switch rate.
// Both read only the design snapshot they are given, so an older drawing keeps its own
// caption. They draw through the drawing surface `graphics`, already pointed at the target.

#include "records/param.h"

class TForm;

// Heading top at y; alignment 'C' centres the heading on x, any other character right-aligns
// it at x. transformLine asks for the transformation block right of the columns. On paper
// (print) every length is scaled to the page.
void DrawSpecCaption(int x, int y, TForm* form, const param& design, bool transformLine,
                     char alignment, bool print);
// The transformation block with its top-left corner at (x, y), in the surface's current font.
void DrawTransformLine(const param& design, int x, int y, bool print);
