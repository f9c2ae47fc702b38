#pragma once
// The interpolant of the equiripple exchange on its dense grid, in double, several grid
// points to a vector register (the widest the processor offers, chosen at run time).
//
// The barycentric form sum t_k y_k / sum t_k, t_k = b_k / (c - x_k), needs the gaps
// c - x_k with a small relative error. As cosines, the abscissae x = cos 2 pi f of a long
// filter crowd together next to f = 0 and f = 1/2 (1 - x is of order f^2): a double
// holding x keeps only a few digits of the gaps there. The kernel takes every abscissa and
// grid point as s = sin^2 pi f (c - x_k = 2 (s_k - s), exact in relative terms near f = 0)
// or as -cos^2 pi f (c - x_k = 2 (s_k - s) too, with s = -cos^2, exact near f = 1/2): the
// abscissae below f = 1/4 in the first form, the others in the second, and each grid
// point in both, the form of the abscissa deciding. The common factor 2 cancels.

#include <cstdint>
#include <vector>

namespace equiripplekernel {

// The point count of a call is a multiple of this (the caller pads its grid).
inline constexpr int blockPoints = 64;

// out[i] = sum_k w_k v_k / (n_k - p_i) / sum_k w_k / (n_k - p_i) for i < points, with
// p_i = lowPoint[i] for the terms k < split and highPoint[i] for the others; weightedValue
// holds w_k v_k. A point on an abscissa, or one whose sums leave the double range, comes
// out non-finite (the caller evaluates it otherwise).
void GridValues(const double* lowPoint, const double* highPoint, int points, const double* node, const double* weight,
                const double* weightedValue, int split, int terms, double* out);

// The name of the instruction set the kernel runs on (as the dispatch chose it).
const char* Target();
// The instruction sets this binary holds code for and this processor runs, best first
// (Highway's target bits), and the choice of one of them for the next calls (0: the best).
// The choice is Highway's, so it holds for every kernel of the program.
std::vector<std::int64_t> Targets();
void ChooseTarget(std::int64_t target);

}  // namespace equiripplekernel
