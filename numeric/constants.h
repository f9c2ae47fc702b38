#pragma once
// Real constants shared by the whole numeric core, and the one process-wide switch of
// the root finders. All are constant-initialised, so no source file depends on the
// order in which others start up.

#include "numeric/extended.h"

inline constexpr long double zeroL = 0.0L;
inline constexpr long double oneL = 1.0L;
inline constexpr long double threeL = 3.0L;
inline constexpr long double fourL = 4.0L;
inline constexpr long double half = oneL / (oneL + oneL);
inline constexpr long double oneAndHalf = threeL / (oneL + oneL);

// pi rounded to the extended format; equal, bit for bit, to atan2l(0, -1).
inline constexpr long double pi = 3.14159265358979323846264338327950288L;
inline constexpr long double twoPi = pi + pi;
inline constexpr long double fourPi = twoPi + twoPi;
inline constexpr long double halfPi = pi / (oneL + oneL);
inline constexpr long double quarterPi = pi / fourL;
// Degrees to radians (pi times the rounded 1/180, which can differ in the last bit from
// pi / 180) and back.
inline constexpr long double degToRad = pi * (1.0L / 180.0L);
inline constexpr long double radToDeg = 180.0L / pi;

namespace conditioning_detail {
inline bool skip = false;
}  // namespace conditioning_detail

// While true, both polynomial root finders skip their conditioning pass. Read-only: only
// a ConditioningOff guard changes it, so that no early return or exception leaves it set.
inline const bool& skipConditioning = conditioning_detail::skip;

// Skips the conditioning pass of both root finders for the guard's scope (one root
// finding or factoring); the previous state comes back when the scope ends.
class ConditioningOff {
 public:
  ConditioningOff() : previous_(conditioning_detail::skip) { conditioning_detail::skip = true; }
  ~ConditioningOff() { conditioning_detail::skip = previous_; }
  ConditioningOff(const ConditioningOff&) = delete;
  ConditioningOff& operator=(const ConditioningOff&) = delete;

 private:
  bool previous_;
};
