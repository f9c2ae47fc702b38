#pragma once
// The double kernels of the frequency sweeps (response/freqkernel.h) as the sweeps call them:
// the cascades in the kernels' own forms, and one block of points through the best vector
// instruction set the processor runs (response/freqkernelblocks.cpp, compiled once per set).

#include "poly/polyml.h"

namespace freqkernel {

// The points of one call of a block kernel: a multiple of every vector length.
constexpr int blockPoints = 256;

// A second-order section polynomial c0 + c1 x + c2 x^2 in double.
struct Quadratic {
  double c0, c1, c2;
};

// The non-constant polynomials of a cascade, in section order; the constant ones (section
// 0's overall constant, constant numerators and denominators) are gathered into the gain,
// kept as a mantissa and a power of two so that no product of constants leaves the range.
struct AxisSet {
  int numerators = 0, denominators = 0;
  Quadratic numerator[polyml::capacity + 1];
  bool numeratorTurns[polyml::capacity + 1];  // clear where the phase slope is 0 at every w
  Quadratic denominator[polyml::capacity + 1];
  double gainMantissa = 1.0;
  long long gainExponent = 0;
};

// A root of a section polynomial on the circle: real, or one of a conjugate pair (both
// factors taken).
struct Root {
  double re, im;
  bool pair;
  bool onCircle;  // |r| = 1 to rounding: the factor turns by half the point's own turn
};

// A cascade's zeros and poles in section order, the leading coefficients and the constant
// sections gathered into the gain.
struct CircleSet {
  int zeros = 0, poles = 0;
  int circleTurns = 0;  // factors of zeros on the circle less those of poles on it
  Root zero[2 * polyml::capacity + 2];
  Root pole[2 * polyml::capacity + 2];
  double gainMantissa = 1.0;
  long long gainExponent = 0;
};

// A section polynomial of degree 4 at most (the band-pass images of second-order
// sections), and the cascade of them for the pair sweep on the axis.
struct Quartic {
  double c[5];
};

struct QuarticSet {
  int numerators = 0, denominators = 0;
  Quartic numerator[polyml::capacity + 1];
  Quartic denominator[polyml::capacity + 1];
  double gainMantissa = 1.0;
  long long gainExponent = 0;
};

// The five curves and the sure mark (1 sure, 0 not) of n points on the axis; every buffer
// holds blockPoints (the points past n are read and written as whole vectors).
void RunAxisBlock(const AxisSet& s, const double* w, int n, double* db, double* degrees, double* delay,
                  double* magnitude, double* radians, double* sure);
// The curves but the delay at w, and the turn of H from w to w + step[i] (radians).
void RunAxisPairBlock(const QuarticSet& s, const double* w, const double* step, int n, double* db, double* degrees,
                      double* magnitude, double* radians, double* turn, double* sure);
// The curves but the delay of n points e^(j (theta[i] + step[i])) of the unit circle.
void RunCircleBlock(const CircleSet& s, const double* theta, const double* step, int n, double* db, double* degrees,
                    double* magnitude, double* radians, double* sure);
// The same, and the turn of H over span[i] from each point.
void RunCirclePairBlock(const CircleSet& s, const double* theta, const double* step, const double* span, int n,
                        double* db, double* degrees, double* magnitude, double* radians, double* turn, double* sure);
// x[i] = e^x[i] for i < n (the buffer holds whole vectors past n).
void RunExpBlock(double* x, int n);

}  // namespace freqkernel
