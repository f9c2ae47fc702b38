#pragma once
// Plain numbers as the program reads them from settings and from a few edits: leading
// blanks, an optional sign, decimal digits (for reals an optional point and exponent),
// ending at the first other character. Text without digits gives 0. Never an
// engineering suffix: those are ParseEngValue's.
#include <string_view>

// Saturates at the int range instead of overflowing.
int ReadPlainInteger(std::string_view text);
// Overflows to +inf or -inf by its sign and underflows to 0 (or a subnormal value); never
// NaN, since the words "inf" and "nan" are not numbers here.
double ReadPlainReal(std::string_view text);
