#pragma once
// The polynomial tools of the Chebyshev-type characteristic functions:
//
//   C_n, the Chebyshev polynomial of imaginary argument: C_n(s) = j^-n T_n(js), so
//   |C_n(jw)| = |T_n(w)|; its coefficients are the absolute values of T_n's.
//
//   MapEvenPartToNumerator: the numerator of the equiripple characteristic function whose
//   transmission zeros are given by one value each (1 for a zero at infinity,
//   sqrt(1 - 1/w^2) for each member of a pair at +-jw): x^n E(sqrt(1 + 1/x^2)) with E the
//   even part of prod (s + w_i).
//
//   mirrorProduct: p(s) p(-s), even in s (odd coefficients exactly 0); at s = jw it is
//   |p(jw)|^2. The rational forms do so for numerator and denominator.

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyp.h"

// C_n into out (n = 0 gives the constant 1; a negative n leaves out unchanged).
void MakeChebyshevPolynomial(int n, polyl& out);
// C_n in a cleared polynomial.
polyl ChebyshevPolynomial(int n);

// The values are w.c[1..w.degree]; t is work space. A list longer than 44 values is
// refused (out unchanged, reported as a capacity overflow).
void MapEvenPartToNumerator(const polyl& w, polyl& t, polyl& out);

void mirrorProduct(polyl& p);
void mirrorProduct(poly2l& h);
void mirrorProduct(polyp& p);
