#pragma once
// Lines on their medium: the strip width that gives a line's impedance, the ratio of the
// speed of light to the wave's speed, the physical length and the per-metre inductance and
// capacitance. "RGLC" lines are ideal (no geometry, width 0); "Stripline" keeps the ideal
// length; "Microstrip" shortens it by its effective permittivity.
//
// The strip-width table is process-wide: 600 impedances in ascending order with the natural
// logarithm of the strip width (metres) that gives each, for widths log-spaced in w/h from
// 1e-3 to 1e3. Microstrip impedances come from the quasi-static closed forms with the
// effective permittivity below and the conductor thickness as an effective width; stripline
// (the strip centred between ground planes `height` apart) from the thick-strip closed form
// that is continuous in the thickness. The table keeps the substrate and line kind it was
// made for and is made anew on the first look-up after it was forgotten
// (InvalidateWidthTable), or for another substrate than its own.

#include "lines/transline.h"

inline constexpr int widthTableSize = 600;

// The square root of the absolute effective permittivity of a microstrip line: er the
// relative permittivity, u = w/h, tr = t/h (no thickness correction below 1e-6).
double MicrostripEffPermittivity(double er, double u, double tr);

// The characteristic impedance of a strip of width w on the medium (1 stripline, 2
// microstrip); NaN for a geometry the forms do not cover.
long double StripImpedance(const substrate& medium, int lineKind, long double w);

// Fills the two columns for the substrate and line kind; false (columns undefined) when the
// medium admits no table: er <= 0, height <= 0, thickness < 0, thickness not below the
// ground-plane spacing of a stripline, or a value that is not finite.
bool PrepareWidthTable(long double* logWidths, long double* impedances, int size, const substrate& medium,
                       int lineKind);

// Places one line of impedance z0 and ideal length on the medium; returns the strip width
// (0 for RGLC), or -1 when the table cannot be made (the outputs untouched). An impedance
// outside the table's span, or not positive, has no width (-1); its microstrip velocity
// ratio is taken at the nearest end of the table.
long double LineOnMedium(long double z0, long double idealLength, long double& length, long double& velocityRatio,
                         long double velocityPercent, long double& lPerMetre, long double& cPerMetre,
                         const substrate& medium);

// The medium pass of a realisation: every present stub and every segment on t.medium.
void PlaceOnMedium(transline& t);

// The substrate check of a stripline or microstrip realisation: true (the check failed),
// after the error box "Invalid Substrate", when the dielectric height is not positive or the
// conductor thickness is negative or, for stripline, not below the ground-plane spacing.
// Ideal (RGLC) lines read neither value and always pass.
bool CheckSubstrate(const substrate& medium);

// Forgets the width table (the medium inputs changed).
void InvalidateWidthTable();

// Whether the width table holds a table made for some substrate and not forgotten since.
bool WidthTableValid();
