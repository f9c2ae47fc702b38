#pragma once
// Fast discrete Fourier transforms in extended precision, shared by the FIR designs (the
// Dolph-Chebyshev window, the equiripple grid) and the responses (response/fft.h).
//
// Every transform here uses the positive exponent, X_k = sum of x_i e^(+j 2 pi i k / N),
// without a 1/N factor.

#include "numeric/complexl.h"

// True for 1, 2, 4, 8, ...
bool IsPowerOfTwo(int n);
// The smallest power of two not below n (1 for n <= 1).
int PowerOfTwoAtLeast(int n);

// In place, n a power of two (any other n leaves the data alone): decimation in
// frequency with the result in natural order.
void Radix2Transform(int n, complexl* data);

// out_i = sum over k = 0..m-1 of in_k e^(+j 2 pi i k / m) for i = 0..outputs-1, for any
// length m >= 1 (outputs <= m), by a chirp convolution on a radix-2 transform of the
// smallest power of two that holds m + outputs - 1 points.
void ChirpTransform(int m, const complexl* in, complexl* out, int outputs);
