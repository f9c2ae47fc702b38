#pragma once
// A small polynomial with exact integer coefficients, for the Bessel and Chebyshev
// recursions: slot k holds the coefficient of s^k, degree at most 43. The coefficients are
// 64-bit, so every recursion of this folder is exact well beyond the design limit of
// order 20; a shift past the capacity keeps the capacity and is reported.

#include <cstdint>

#include "poly/polyl.h"

struct polyi {
  static constexpr int capacity = 43;

  int degree = 0;
  unsigned char flag = 0;
  std::int64_t c[capacity + 1] = {};

  void clear() { *this = polyi{}; }
  // Multiply by s^k.
  polyi operator<<=(int k);
  // Every coefficient times k.
  polyi operator*=(std::int64_t k);
  // Term-by-term sum; when the degrees were equal a cancelled top term is removed (never
  // below degree 0).
  polyi operator+=(const polyi& q);
};

// The coefficients, widened exactly to extended reals.
polyl ToPolyl(const polyi& p);
