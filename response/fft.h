#pragma once
// The in-place radix-2 transform of the circuit time responses: frequency samples to time
// samples. The transform in double precision, for results that are doubles, is FftDouble
// of synthesis/firtransform.h.

#include "numeric/complexl.h"
#include "synthesis/firtransform.h"

// data[k] becomes the sum over i of data[i] e^(+j 2 pi i k / n), with no 1/n factor; n
// must be a power of two (any other length leaves the data as it was). Returns n - 1. The
// twiddles of the length are kept in `twiddles` (Radix2Transform's); the form without them
// makes its own for the call.
int Fft(int n, complexl* data, Radix2Twiddles& twiddles);
int Fft(int n, complexl* data);
