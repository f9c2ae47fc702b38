#pragma once
// The radix-4 and mixed-radix stages of the double transform (synthesis/fftdouble.cpp) in vectors: the
// file is compiled once per instruction set and the dispatch picks the best the processor
// runs. The lanes do the same operations in the same order as the one-element loop, so
// every instruction set gives the same bits.

// One self-sorting radix-4 stage of sub-length l on `stride` interleaved transforms: y[q +
// s (4p + j)] = w^(j p) times the j-th output of the 4-point butterfly (positive exponent)
// of x[q + s (p + k l/4)], k < 4; wr, wi hold w^p, w^2p, w^3p for p < l/4 one block after
// the other. x and y are distinct arrays of l stride values each.
void Radix4StageInVectors(int l, int stride, const double* wr, const double* wi, const double* xr, const double* xi,
                          double* yr, double* yi);

// One self-sorting stage of radix 2, 3 or 5, the same form: y[q + s (r p + j)] = w^(j p)
// times the j-th output of the r-point transform of x[q + s (p + k l/r)], k < r, the
// twiddles w^(j p) for j = 1..r-1 one block of l/r after the other.
void MixedStageInVectors(int radix, int l, int stride, const double* wr, const double* wi, const double* xr,
                         const double* xi, double* yr, double* yi);

// The name of the instruction set the stage runs on.
const char* FftStageTarget();
