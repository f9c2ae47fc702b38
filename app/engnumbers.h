#pragma once
// Engineering-notation numbers: the one parser of every number the user types and the
// one formatter of every value shown with a unit.
//
// ParseEngValue accepts the suffix letters f p n u m k K M G T P (case-sensitive; "Mr" is
// metres, not mega; k and K are both kilo), reads a leading r/R or a trailing "RE" as a minus sign and gives 0
// for text that does not begin with a number ("", "Inf"). FormatEngValue picks the
// prefix so that the mantissa lies in 1..999 and appends the unit name. Pure functions:
// no state, no failure reports.
//
// Out of range: a number whose digits or exponent carry it past the largest extended
// real reads as +inf or -inf by its sign (never NaN, never the largest value); one below
// the smallest reads as 0. Leading zeros, however many, change nothing. The formatters
// show infinities and NaN as "inf", "-inf" and "nan" (FormatEngValue adds a blank and the
// unit), and so a finite value whose rounding to its digits leaves the extended range.
// Digit counts are clamped: below 1 they act as 1, above the formatter's limit as the
// limit (64 for FormatEngValue, 20 for FormatSignificant).

#include <string>
#include <string_view>

long double ParseEngValue(std::string_view text);
// How a typed text reads as one engineering number: a whole number with at most one prefix
// letter after it ("10k", "2.2 u", "-1e3", "5RE"); unfinished, as it stands while being typed
// ("", "-", ".", "1e", "2e-"); or not a number, with characters left over that no further
// typing can make into one ("1,5", "10kk", "2.7.1", "nan").
enum class EngTextReading { Number, Unfinished, NotANumber };
EngTextReading ReadingOfEngText(std::string_view text);

// A decimal number with an optional exponent (the last e or E starts it).
long double ParseDecimal(std::string_view text);
// A signed decimal number with an optional point and no exponent; every character of
// the number takes a digit position, a non-digit counting as 0 ("1a5" is 105).
long double ParseDecimalMantissa(std::string_view text);

// value, significant digits (1..64), keep trailing zeros, unit name: "4.7 KHz", "1 K",
// "0.000".
std::string FormatEngValue(long double value, int digits, bool keepTrailingZeros,
                           const std::string& unit);
std::string FormatEngValueDouble(double value, int digits, bool keepTrailingZeros,
                                 const std::string& unit);

// The value with `digits` significant digits (1..20), in fixed form ("1300", "0.15")
// or exponent form ("1.235e+05", "1.2e-04"). A point that would end the text is dropped.
std::string FormatSignificant(long double value, int digits);
