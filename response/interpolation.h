#pragma once
// Interpolation in tables of samples: the user's sampled input at any simulation time,
// the microstrip width table, and a circuit's frequency response resampled onto a
// transform grid.
//
// A table is count abscissae, strictly increasing or strictly decreasing, with their
// ordinates. What an interpolation keeps between its calls on one table (its search
// position and the spline it prepared) is the caller's TableInterpolation; its `fresh`
// flag asks for a fresh table (the position back to the start, the spline rebuilt) and is
// cleared once the table is prepared. Outside the table the end value is returned and
// nothing is prepared. Callers with states of their own never disturb each other.

#include <vector>

#include "numeric/complexl.h"

inline constexpr int interpolationTableCapacity = 10004;
inline constexpr int complexSplineCapacity = 1001;

// The state of an interpolation on one table: on interval i of the spline, with
// u = x - x_i, y = ((d_i u + c_i) u + b_i) u + y_i (the linear mode keeps no spline).
template <typename V>
struct TableInterpolation {
  bool fresh = true;  // the next call prepares its table afresh
  int position = 0;   // the interval the last call found
  std::vector<V> b, c, d;
};

// Linear (mode 1) or natural cubic spline (any other mode) interpolation at x. A table
// longer than the capacity is cut to it (and reported); one of fewer than two points gives
// its only value, or 0 when empty.
long double InterpolateTable(long double x, int count, const long double* xs, const long double* ys,
                             TableInterpolation<long double>& state, int mode);

// The natural cubic spline of complex ordinates at real abscissae. A fresh table keeps the
// state's position (within the table) as the search's start.
complexl InterpolateComplexSpline(long double x, int count, const long double* xs, const complexl* ys,
                                  TableInterpolation<complexl>& state);

// The spline's values at x = u * step for first <= u < last into out[u], each as
// InterpolateComplexSpline gives it at that x with the same state (the same interval, the
// same operations): a transform grid of thousands of points takes them without a call and
// a capacity check each.
void InterpolateComplexSplineOnGrid(long double step, int first, int last, int count, const long double* xs,
                                    const complexl* ys, TableInterpolation<complexl>& state, complexl* out);

// The natural cubic spline of one fixed table with strictly increasing abscissae, kept by
// the table's owner and built once per table: its values are those of InterpolateTable's
// spline mode on the same table (the same coefficients, the same interval, the end values
// outside) at any point in any order, without a search position.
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
