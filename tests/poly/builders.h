#pragma once
// Short builders of polynomials for the tests, coefficients written highest power first.
#include <initializer_list>

#include "poly/polyl.h"

inline polyl P(std::initializer_list<long double> highFirst) {
  return polyl::fromHighestFirst(highFirst);
}

inline polysl S(std::initializer_list<long double> highFirst) { return polysl(P(highFirst)); }
