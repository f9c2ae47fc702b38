#pragma once
// Comparisons of extended reals for the tests. GoogleTest's EXPECT_NEAR works in double,
// which would hide the last eleven bits of every extended result.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace morvane::test {

inline std::string ShowL(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.21Lg", v);
  return text;
}

// |got - want| <= tolerance.
inline ::testing::AssertionResult NearL(long double got, long double want, long double tolerance) {
  if (fabsl(got - want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ShowL(got) << " differs from " << ShowL(want) << " by "
                                       << ShowL(got - want) << ", more than " << ShowL(tolerance);
}

// |got / want - 1| <= tolerance, or |got| <= tolerance when want is 0.
inline ::testing::AssertionResult RelL(long double got, long double want, long double tolerance) {
  const long double error = want == 0.0L ? fabsl(got) : fabsl(got / want - 1.0L);
  if (error <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ShowL(got) << " differs from " << ShowL(want)
                                       << " by a relative " << ShowL(error) << ", more than "
                                       << ShowL(tolerance);
}

}  // namespace morvane::test
