#pragma once
// The in-place radix-2 transform of the circuit time responses: frequency samples to time
// samples.

#include "numeric/complexl.h"

// data[k] becomes the sum over i of data[i] e^(+j 2 pi i k / n), with no 1/n factor; n
// must be a power of two (any other length leaves the data as it was). Returns n - 1.
int Fft(int n, complexl* data);

// ---- the transform in double precision, for results that are doubles ----
// The same sum for any n >= 1, on n complex values stored as re, im pairs (data[2i],
// data[2i + 1]): a power of two by a self-sorting (Stockham) radix-4 transform with a
// radix-2 stage where the power is odd; a length with no prime factor above 5 by
// self-sorting stages of radix 4, 2, 3 and 5; any other length by the chirp convolution on
// the next power of two that holds 2n - 1 points. The twiddles and chirps of a length are kept
// between calls (one plan per length, the last few lengths held). Not re-entrant.
void FftDouble(int n, double* data);
