#pragma once
// Fast discrete Fourier transforms in extended precision, shared by the FIR designs (the
// Dolph-Chebyshev window, the equiripple grid) and the responses (response/fft.h).
//
// Every transform here uses the positive exponent, X_k = sum of x_i e^(+j 2 pi i k / N),
// without a 1/N factor.

#include <array>
#include <vector>

#include "numeric/complexl.h"

// e^(j angle). Below 2^24 radians the quarter turns are taken off here in extended
// precision (pi/2 split into a head whose products with the turn counts are exact and a
// tail), so that the library sees an angle within pi/4 and skips its slow reduction.
complexl UnitTurn(long double angle);
// cos(angle), reduced the same way.
long double CosOfAngle(long double angle);

// True for 1, 2, 4, 8, ...
bool IsPowerOfTwo(int n);
// The smallest power of two not below n (1 for n <= 1).
int PowerOfTwoAtLeast(int n);

// The twiddles of Radix2Transform, e^(j 2 pi q / n) for q = 0..n - 1, owned by its caller:
// made when a transform of a length first needs them and kept for the transforms of that
// length that follow (a time response's runs, the chirp transform's three). Each entry is
// taken from the library's sine and cosine of its own angle, so no error accumulates along
// the table.
struct Radix2Twiddles {
  std::vector<complexl> table;  // for the length its size gives
};

// In place, n a power of two (any other n leaves the data alone): decimation in
// frequency with the result in natural order. The form without twiddles makes its own for
// the call.
void Radix2Transform(int n, complexl* data, Radix2Twiddles& twiddles);
void Radix2Transform(int n, complexl* data);

// out_i = sum over k = 0..m-1 of in_k e^(+j 2 pi i k / m) for i = 0..outputs-1, for any
// length m >= 1 (outputs <= m), by a chirp convolution on a radix-2 transform of the
// smallest power of two that holds m + outputs - 1 points.
void ChirpTransform(int m, const complexl* in, complexl* out, int outputs);

// ---- the transform in double precision, for results that are doubles ----
// The same sum for any n >= 1, on n complex values stored as re, im pairs (data[2i],
// data[2i + 1]): a power of two by a self-sorting (Stockham) radix-4 transform with a
// radix-2 stage where the power is odd; a length with no prime factor above 5 by
// self-sorting stages of radix 4, 2, 3 and 5; any other length by the chirp convolution on
// the next power of two that holds 2n - 1 points. The twiddles and chirps of a length are kept
// in `plans` between calls (one plan per length, the last four lengths of each kind held);
// one plans object serves one call at a time.
struct FftDoublePlans;
void FftDouble(int n, double* data, FftDoublePlans& plans);

// The plans of FftDouble, owned by its caller: the twiddles of a length (extended sines
// and cosines over an eighth of the circle where the length allows it) and the plan's
// buffers cost about as much as a transform of it, so a caller that transforms the same
// lengths again keeps one and passes it. A window and a response at two lengths alternate
// without rebuilding.
struct FftDoublePowerPlan {
  int n = 0;  // 0 for a slot not yet built
  bool radix2First = false;
  // per radix-4 stage of sub-length l, w^p, w^2p, w^3p (w = e^(j 2 pi / l)) for p < l/4,
  // the stages one after the other, in split parts
  std::vector<double> wr, wi;
  std::vector<double> hr, hi;  // the radix-2 stage's, w^p for w = e^(j 2 pi / n)
  std::vector<double> ar, ai, br, bi;  // the two buffers, split
};
struct FftDoubleMixedPlan {
  int n = 0;
  std::vector<int> radices;
  std::vector<double> wr, wi;  // per stage, w^(j p) for j < r, p < l/r
  std::vector<double> ar, ai, br, bi;
};
struct FftDoubleChirpPlan {
  int m = 0, length = 0;
  std::vector<double> cr, ci;  // the chirp, k < m
  std::vector<double> kr, ki;  // the kernel's transform over length, divided by length
};
struct FftDoublePlans {
  static constexpr int lengthsHeld = 4;
  std::array<FftDoublePowerPlan, lengthsHeld> power;
  std::array<FftDoubleMixedPlan, lengthsHeld> mixed;
  std::array<FftDoubleChirpPlan, lengthsHeld> chirp;
  // the slot each kind rebuilds next, in turn
  int nextPower = 0, nextMixed = 0, nextChirp = 0;
};

struct polyL;

// The tap polynomial's value (sum t_i z^(i - n)) at z = e^(j pi k / points) for
// k = 0..points-1, the upper half of the unit circle, by one radix-2 transform of
// 2 points (points a power of two; any other count writes nothing). Taps beyond 2 points
// fold onto the transform, since z^(2 points) = 1 at every point. The form without
// twiddles makes its own for the call.
void TapValuesOnHalfCircle(const polyL& taps, int points, complexl* out, Radix2Twiddles& twiddles);
void TapValuesOnHalfCircle(const polyL& taps, int points, complexl* out);
