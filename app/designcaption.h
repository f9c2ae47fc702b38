#pragma once
// The design caption written under a transfer-function picture and above a schematic: a
// heading (the design description) and up to two columns of requirement lines (band
// edges, ripple or attenuation, stop band, the type's own parameters), and for sampled
// designs the block that names the discrete transformation and its sample frequency or
// switch rate. Both read only the design snapshot they are given, so a frozen or older
// drawing keeps the caption of its own design. They draw through the drawing surface
// `graphics` (app/graphicsform.h), which the caller has already pointed at the target.
//
// Frequencies are held in rad/s; with the snapshot's Hertz flag they are shown divided by
// 2 pi in "Hz", else in "Rad/Sec". Numbers with a unit are written with four significant
// digits, trailing zeros kept.

#include "records/param.h"

// Heading (font 18) with its top at y: alignment 'C' centres it on x, any other character
// ends it at x. The columns start at the heading's left (never left of 0). transformLine
// asks for the transformation block right of the columns (switched-capacitor schematics).
// On paper (print) every length and font size is scaled to the page: horizontal amounts k
// become PageWidth * k / 1024, vertical ones PageHeight * k / 721.
void DrawSpecCaption(int x, int y, const param& design, bool transformLine, char alignment,
                     bool print);

// The transformation block with its top-left corner at (x, y), in the surface's current
// font: the transformation's name, the sample frequency (digital) or switch rate, and the
// sin(x)/x correction when the design has one.
void DrawTransformLine(const param& design, int x, int y, bool print);
