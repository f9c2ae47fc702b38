#pragma once
// The band values kept consistent with each other: the pass band given as centre and width
// or as its two corners, the second band of diplexer designs, and the stop band given as a
// ratio or as a frequency. Shared by the main window's band handlers and by the builders
// and checks that complete a band the same way. They work on the design values of
// app/designvalues.h and read no control.

// The two positive frequencies below and above a centre c at a distance |w| from each
// other whose product is c^2: the magnitudes of the roots of x^2 + w x - c^2. Computed in
// extended precision without cancellation.
struct BandEdges {
  long double below = 0.0L;
  long double above = 0.0L;
};
BandEdges EdgesAroundCentre(long double centre, long double width);

// The given-marks of the pass band (bandEntryMarks: centre, width, lower edge, upper edge).
bool CentreGiven();
bool WidthGiven();
bool EdgesGiven();

// Fills what was not given of the pass band from what was: the centre as the geometric mean
// of the corners, the width as their distance, and the corners from centre and width. The
// marks stay as they are. The first form does the first two only.
void CompleteBandCentreAndWidth();
void CompleteBand();

// The stop band of low pass, high pass, band pass and band stop as a ratio derived from its
// frequency (which also becomes the ratio as entered) or the frequency from the ratio; every
// divisor is taken as at least 1e-100. The diplexer classes convert neither way. Computed
// in extended precision: the ratio keeps it, the frequency is rounded to its double once.
// The one conversion of the program: the band handlers, the mode and layout refresh and
// the start-up derivation all call these.
void StopBandRatioFromFrequency();
void StopBandFrequencyFromRatio();
