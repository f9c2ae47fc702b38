#pragma once
// The block loop of the double sweep kernels: a kernel works on a fixed block of frequency
// points (a multiple of every vector length), so a sweep is cut into blocks, the last one
// padded past its last point with 1.0 (a harmless frequency), and each block's complex
// values and sure marks are gathered back into the sweep's arrays.

#include <algorithm>

// kernel(w, points, re, im, sure) fills blockPoints values of each array for the block's
// frequencies w; a sure value of 0 marks a point the caller recomputes. Returns the count of
// such points among the n.
template <int blockPoints, class Kernel>
int SweepInBlocks(const double* w, int n, double* re, double* im, unsigned char* sure, const Kernel& kernel) {
  alignas(64) double x[blockPoints], r[blockPoints], j[blockPoints], s[blockPoints];
  int unsure = 0;
  for (int start = 0; start < n; start += blockPoints) {
    const int points = std::min(blockPoints, n - start);
    for (int i = 0; i < blockPoints; ++i) x[i] = i < points ? w[start + i] : 1.0;
    kernel(x, points, r, j, s);
    for (int i = 0; i < points; ++i) {
      re[start + i] = r[i];
      im[start + i] = j[i];
      sure[start + i] = s[i] != 0.0 ? 1 : 0;
      unsure += s[i] != 0.0 ? 0 : 1;
    }
  }
  return unsure;
}
