#pragma once
// The user's time samples as an input at any time, in the interpolation the caller names
// (the main window's "Interpolation" item: 0 cubic spline, 1 linear): what the time
// responses drive their filters with when user data is loaded.
#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "app/designvalues.h"
#include "numeric/capacity.h"
#include "response/interpolation.h"

class UserInput {
 public:
  // The samples 0..last of `samples`, `interval` seconds apart; those beyond the samples
  // held are left out (with the capacity notice).
  UserInput(int interpolation, std::span<const long double> samples, int last, double interval)
      : samples_(samples), mode_(interpolation) {
    count_ = std::min(last + 1, static_cast<int>(samples.size()));
    if (last + 1 > count_) morvane::capacityOverflow("user time data", last + 1, count_);
    times_.resize(static_cast<std::size_t>(std::max(count_, 1)));
    for (int i = 0; i < count_; ++i) times_[i] = i * static_cast<long double>(interval);
  }
  // The design's own samples (the designed functions' responses).
  explicit UserInput(int interpolation)
      : UserInput(interpolation, std::span<const long double>(userData), userDataLast, userDataInterval) {}
  long double at(long double t) { return InterpolateTable(t, count_, times_.data(), samples_.data(), interpolation_, mode_); }

 private:
  std::vector<long double> times_;  // the samples' instants, 0..count - 1
  std::span<const long double> samples_;
  int count_ = 0;
  int mode_ = 0;
  TableInterpolation<long double> interpolation_;
};
