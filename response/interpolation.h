#pragma once
// Interpolation in tables of samples: the user's sampled input at any simulation time,
// the microstrip width table, and a circuit's frequency response resampled onto a
// transform grid.
//
// A table is count abscissae, strictly increasing or strictly decreasing, with their
// ordinates. Each interpolator keeps its search position and the spline of the last table
// it prepared in process-wide storage; the caller's `first` flag asks for a fresh table
// (the position back to the start, the spline rebuilt) and is cleared once the table is
// prepared. Outside the table the end value is returned and nothing is prepared. Not
// re-entrant.

#include <vector>

#include "numeric/complexl.h"

inline constexpr int interpolationTableCapacity = 10004;
inline constexpr int complexSplineCapacity = 1001;

// Linear (mode 1) or natural cubic spline (any other mode) interpolation at x. A table
// longer than the capacity is cut to it (and reported); one of fewer than two points gives
// its only value, or 0 when empty.
long double InterpolateTable(long double x, int count, const long double* xs, const long double* ys,
                             bool& first, int mode);

// The natural cubic spline of complex ordinates at real abscissae.
complexl InterpolateComplexSpline(long double x, int count, const long double* xs, const complexl* ys,
                                  bool& first);

// The natural cubic spline of one fixed table with strictly increasing abscissae, kept by
// the table's owner and built once per table: its values are those of InterpolateTable's
// spline mode on the same table (the same coefficients, the same interval, the end values
// outside), without that interpolator's shared state, so no other table can disturb it.
// The table itself stays with its owner and is passed to `at`.
class FixedTableSpline {
 public:
  // False (and the spline empty) for fewer than two points or abscissae not increasing.
  bool build(int count, const long double* xs, const long double* ys);
  long double at(long double x, const long double* xs, const long double* ys) const;
  int count() const { return count_; }

 private:
  int count_ = 0;
  std::vector<long double> b_, c_, d_;
};
