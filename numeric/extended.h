#pragma once
// The arithmetic the numeric core is written for: x86-64 80-bit extended reals.
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "Morvane needs the 80-bit extended long double (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "Morvane needs the 15-bit exponent of the 80-bit extended format");
static_assert(std::numeric_limits<double>::is_iec559, "IEEE doubles are required");
