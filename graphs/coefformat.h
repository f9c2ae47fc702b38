#pragma once
// The one routine that writes a transfer-function coefficient as text: in decimal, or as the
// binary word a processor would hold, in hexadecimal digits, in one of four layouts.
//
//   0 "Decimal"         n significant digits (FormatSignificant, at most 20)
//   1 "Sign Flt Bin"    an n-bit two's-complement mantissa and a binary exponent; the digits
//                       read as the fraction 0.hhh... (sign bit first) times 2^E, E = e + 2
//                       for 2^e <= |v| < 2^(e+1): "e+" and E in "%.2X" when E >= 1, else "e-"
//                       and |E|
//   2 "Unsign Flt Bin"  a sign character, an n-bit magnitude mantissa and exponent E = e + 1
//   3 "Sign Fix Bin"    an n-bit two's-complement word whose sign bit weighs the scale R
//   4 "Unsign Fix Bin"  a sign character and an n-bit magnitude word whose first bit weighs R/2
//
// n is the snapshot's digits (clamped to 1..64) and R its numerator scale; a caller writing
// a coefficient of the second scale hands over a snapshot whose numerator scale holds it.
// The n bits are written most significant first in (n + 3) / 4 hexadecimal digits, the last
// digit filled with zero bits on the right. Every bit but the last is truncated, the last is
// rounded (an exact half down) and a round-up carries upwards.

#include <string>

#include "records/param.h"

std::string FormatCoefficient(long double value, const param& snapshot);

// A digit value 0..32 as one character of 0-9 and A-Z without I, L and O.
char DigitChar(int value);

// The saturation limits of the fixed formats for a scale R and n bits: format 3 holds
// -R .. R - R/2^(n-1), format 4 -(R - R/2^n) .. R - R/2^n. Other formats never saturate.
bool CoefficientSaturates(long double value, int format, int bits, double scale);
