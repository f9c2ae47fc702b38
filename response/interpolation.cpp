#include "response/interpolation.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "numeric/capacity.h"

namespace {

// The coefficients of the natural cubic spline through (xs, ys): on interval i, with
// u = x - x_i, y = ((d_i u + c_i) u + b_i) u + y_i; the second derivative is 0 at both
// ends. mu and z are working storage of count entries.
template <typename V>
void BuildNaturalSpline(int count, const long double* xs, const V* ys, V* b, V* c, V* d, long double* mu, V* z) {
  const int n = count - 1;
  mu[0] = 0.0L;
  z[0] = V{};
  for (int i = 1; i < n; ++i) {
    const long double hl = xs[i] - xs[i - 1], hr = xs[i + 1] - xs[i], span = xs[i + 1] - xs[i - 1];
    const V alpha = (ys[i + 1] * hl - ys[i] * span + ys[i - 1] * hr) * 3.0L / (hl * hr);
    const long double l = 2.0L * span - hl * mu[i - 1];
    mu[i] = hr / l;
    z[i] = (alpha - z[i - 1] * hl) / l;
  }
  c[n] = V{};
  for (int j = n - 1; j >= 0; --j) {
    const long double h = xs[j + 1] - xs[j];
    c[j] = z[j] - c[j + 1] * mu[j];
    b[j] = (ys[j + 1] - ys[j]) / h - (c[j + 1] + c[j] * 2.0L) * h / 3.0L;
    d[j] = (c[j + 1] - c[j]) / (3.0L * h);
  }
}

// The spline of the state's table, built into the state: its coefficients sized to the
// table, the working storage of the build its own.
template <typename V>
void BuildSpline(TableInterpolation<V>& state, int count, const long double* xs, const V* ys) {
  const auto size = static_cast<std::size_t>(count);
  state.b.assign(size, V{});
  state.c.assign(size, V{});
  state.d.assign(size, V{});
  std::vector<long double> mu(size);
  std::vector<V> z(size);
  BuildNaturalSpline(count, xs, ys, state.b.data(), state.c.data(), state.d.data(), mu.data(), z.data());
}

template <typename V>
V SplineValue(const TableInterpolation<V>& state, long double x, const long double* xs, const V* ys) {
  const auto p = static_cast<std::size_t>(state.position);
  const long double u = x - xs[p];
  return ((state.d[p] * u + state.c[p]) * u + state.b[p]) * u + ys[p];
}

// Moves the cached position to the interval of x. False when x lies outside the table;
// `end` is then the index of the end value to return.
bool Locate(long double x, int count, const long double* xs, int& p, int& end) {
  const bool increasing = xs[count - 1] > xs[0];
  const auto beyond = [&](long double a, long double b) { return increasing ? a > b : a < b; };
  if (p > count - 1) p = count - 1;
  if (p < 0) p = 0;
  while (p <= count - 2 && beyond(x, xs[p + 1])) ++p;
  if (p >= count - 1) {
    p = count - 1;
    end = count - 1;
    return false;
  }
  while (p >= 0 && beyond(xs[p], x)) --p;
  if (p < 0) {
    p = 0;
    end = 0;
    return false;
  }
  return true;
}

int UsableCount(int count, int capacity, const char* what) {
  return static_cast<int>(morvane::clampToCapacity(count, capacity, what));
}

}  // namespace

long double InterpolateTable(long double x, int count, const long double* xs, const long double* ys,
                             TableInterpolation<long double>& state, int mode) {
  count = UsableCount(count, interpolationTableCapacity, "InterpolateTable points");
  if (count < 2) return count == 1 ? ys[0] : 0.0L;
  int& p = state.position;
  if (state.fresh) p = 0;
  int end = 0;
  if (!Locate(x, count, xs, p, end)) return ys[end];
  if (mode == 1) {
    state.fresh = false;
    return ys[p] + (x - xs[p]) * (ys[p + 1] - ys[p]) / (xs[p + 1] - xs[p]);
  }
  if (state.fresh) {
    BuildSpline(state, count, xs, ys);
    state.fresh = false;
  }
  return SplineValue(state, x, xs, ys);
}

complexl InterpolateComplexSpline(long double x, int count, const long double* xs, const complexl* ys,
                                  TableInterpolation<complexl>& state) {
  count = UsableCount(count, complexSplineCapacity, "InterpolateComplexSpline points");
  if (count < 2) return count == 1 ? ys[0] : complexZero;
  int& p = state.position;
  if (state.fresh) {
    BuildSpline(state, count, xs, ys);
    state.fresh = false;
    if (p > count - 2) p = count - 2;
  }
  int end = 0;
  if (!Locate(x, count, xs, p, end)) return ys[end];
  return SplineValue(state, x, xs, ys);
}

void InterpolateComplexSplineOnGrid(long double step, int first, int last, int count, const long double* xs,
                                    const complexl* ys, TableInterpolation<complexl>& state, complexl* out) {
  if (first >= last) return;
  // The first point prepares the table; a table cut to the capacity, or too short for a
  // spline, goes point by point as the single calls take it (each reports its cut).
  out[first] = InterpolateComplexSpline(first * step, count, xs, ys, state);
  if (count < 2 || count > complexSplineCapacity) {
    for (int u = first + 1; u < last; ++u) out[u] = InterpolateComplexSpline(u * step, count, xs, ys, state);
    return;
  }
  int& p = state.position;
  for (int u = first + 1; u < last; ++u) {
    const long double x = u * step;
    int end = 0;
    if (!Locate(x, count, xs, p, end)) {
      out[u] = ys[end];
      continue;
    }
    out[u] = SplineValue(state, x, xs, ys);
  }
}

bool FixedTableSpline::build(int count, const long double* xs, const long double* ys) {
  count_ = 0;
  if (count < 2) return false;
  for (int i = 1; i < count; ++i)
    if (!(xs[i] > xs[i - 1])) return false;
  const auto size = static_cast<std::size_t>(count);
  b_.assign(size, 0.0L);
  c_.assign(size, 0.0L);
  d_.assign(size, 0.0L);
  std::vector<long double> mu(size), z(size);
  BuildNaturalSpline(count, xs, ys, b_.data(), c_.data(), d_.data(), mu.data(), z.data());
  count_ = count;
  return true;
}

long double FixedTableSpline::at(long double x, const long double* xs, const long double* ys) const {
  if (count_ < 2) return count_ == 1 ? ys[0] : 0.0L;
  // The interval InterpolateTable's search finds from the start of the table: the first p
  // with x <= xs[p + 1]; outside the table the end value.
  if (x < xs[0]) return ys[0];
  if (x > xs[count_ - 1]) return ys[count_ - 1];
  const int p = static_cast<int>(std::lower_bound(xs + 1, xs + count_, x) - xs) - 1;
  const long double u = x - xs[p];
  return ((d_[p] * u + c_[p]) * u + b_[p]) * u + ys[p];
}
