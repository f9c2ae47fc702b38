#pragma once
// Data through a long FIR filter in double precision, where the filtered curve is a double:
// a block (overlap-save) convolution on the double transform, which costs a few transforms
// of about four times the tap count per block instead of a multiplication by every tap at
// every sample. The extended-precision direct form of the time response stays the reference
// and serves the shortest filters.

#include <vector>

#include "synthesis/firtransform.h"

// The tap count from which the block convolution is taken: at 10,000 samples it takes
// about 0.1 ms from 2 taps up to a few hundred, where the direct form takes 0.2 ms at 2
// taps and 0.02 ms more for every tap; below 8 taps the direct form's extended precision is
// kept for the little it costs.
constexpr int blockConvolutionTaps = 8;

// y[k] = sum over j = 0..degree of taps[degree - j] x[k - j] for k = 0..count-1, the inputs
// before x[0] zero (taps[degree] is the undelayed tap, as in a tap polynomial). False,
// writing nothing useful, where the double run cannot be sure of 1e-12 of the output's
// largest value: a tap or an input that is not finite or beyond 1e150, or an output so far
// below the taps and inputs that the transforms' rounding (a bound of 16 eps log2 L times
// the largest input times the taps' root-sum-square) could reach that share of it. The
// caller then takes the direct form.
//
// work holds the transform of the taps last filtered with it, with those taps and the
// block length it was made for (a redrawn time window runs the same taps again, and the
// transform is then not made anew), the blocks' own transform buffer and the transform's
// plans of the block length. The form without it takes a workspace of its own for the call,
// whose plans are then built for it.
struct TapFilterWorkspace {
  std::vector<long double> taps;
  int length = 0;
  std::vector<double> spectrum;  // divided by the length
  std::vector<double> blocks;
  FftDoublePlans plans;
};
bool BlockTapFilterDouble(const long double* taps, int degree, const double* x, long long count, double* y,
                          TapFilterWorkspace& work);
bool BlockTapFilterDouble(const long double* taps, int degree, const double* x, long long count, double* y);
