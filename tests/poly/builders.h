#pragma once
// Short builders of polynomials for the tests, coefficients written highest power first.
#include <initializer_list>

#include "poly/polyl.h"

inline polyl P(std::initializer_list<long double> highFirst) {
  polyl p;
  p.degree = static_cast<int>(highFirst.size()) - 1;
  int i = p.degree;
  for (long double c : highFirst) p.c[i--] = c;
  return p;
}

inline polysl S(std::initializer_list<long double> highFirst) { return polysl(P(highFirst)); }
