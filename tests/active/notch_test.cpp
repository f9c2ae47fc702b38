// The negative-SAB notch gain against its sympy derivation (notch_gain.py), and the limits of
// the proposed gain.
#include <gtest/gtest.h>

#include <cmath>

#include "active/synthesize.h"
#include "poly/poly2l.h"

namespace {

struct NotchRow {
  long double a2, a1, a0, b2, b1, b0, c, gain;
};

const NotchRow notchRows[] = {
#include "tests/active/data/notch_gain.inc"
};

polys2l NotchSection(const NotchRow& r) {
  polys2l s;
  s.numerator = polysl(r.a2, r.a1, r.a0);
  s.denominator = polysl(r.b2, r.b1, r.b0);
  return s;
}

TEST(NotchGain, MatchesItsDerivation) {
  for (const NotchRow& r : notchRows) {
    int fixed = 0;
    bool found = false;
    const long double g = NegativeSabNotchGain(0.5L, r.c, NotchSection(r), fixed, false, found);
    EXPECT_TRUE(found);
    EXPECT_LT(std::fabs(g - r.gain) / r.gain, 1e-12L)
        << "c " << static_cast<double>(r.c) << " a0 " << static_cast<double>(r.a0) << ": " << static_cast<double>(g);
    EXPECT_EQ(fixed, 0);
  }
}

TEST(NotchGain, ProposedGainLimits) {
  // f = h (the numerator's s term over b2 equals b1/b2) and not symmetric: min(0.9, g), and
  // a proposal of 0.9 or more fixes the notch gain.
  polys2l s;
  s.numerator = polysl(1.0L, 0.4L, 2.0L);
  s.denominator = polysl(1.0L, 0.4L, 1.0L);
  int fixed = 0;
  bool found = false;
  EXPECT_EQ(NegativeSabNotchGain(0.95L, 0.0L, s, fixed, false, found), 0.9L);
  EXPECT_EQ(fixed, 1);
  fixed = 0;
  EXPECT_EQ(NegativeSabNotchGain(0.5L, 0.0L, s, fixed, false, found), 0.5L);
  EXPECT_EQ(fixed, 0);
}

}  // namespace
