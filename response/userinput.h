#pragma once
// The user's time samples as an input at any time, in the interpolation the caller names
// (the main window's "Interpolation" item: 0 cubic spline, 1 linear): what the time
// responses drive their filters with when user data is loaded.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "app/designvalues.h"
#include "numeric/capacity.h"
#include "response/interpolation.h"

class UserInput {
 public:
  explicit UserInput(int interpolation) : mode_(interpolation) {
    count_ = std::min(userDataLast + 1, static_cast<int>(std::extent_v<decltype(designValues.userData)>));
    if (userDataLast + 1 > count_) morvane::capacityOverflow("user time data", userDataLast + 1, count_);
    times_.resize(static_cast<std::size_t>(std::max(count_, 1)));
    for (int i = 0; i < count_; ++i) times_[i] = i * static_cast<long double>(userDataInterval);
  }
  long double at(long double t) { return InterpolateTable(t, count_, times_.data(), userData, first_, mode_); }

 private:
  std::vector<long double> times_;  // the samples' instants, 0..count - 1
  int count_ = 0;
  int mode_ = 0;
  bool first_ = true;
};
