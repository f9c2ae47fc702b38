#pragma once
// The denominators of the two all-pole families defined by a polynomial: the reverse
// Bessel polynomial theta_n and the Gaussian polynomial (the left-half-plane factor of
// sum (-s^2)^i / i!, the power series of exp(-s^2) cut after s^2n). Both come back monic
// with constant coefficient 1 (s -> w s, divided by w^n), of degree n.

#include "poly/polyl.h"

polyl MakeBesselPolynomial(int n);
polyl MakeGaussianPolynomial(int n);
