/*
 * Checks that clampToCapacity limits a wanted size to the range from 0 to the capacity and counts
 * each request it has to change. A withinCapacity refusal goes into the same counter, so the
 * expected totals depend on what ran before. The last test checks how long double arithmetic
 * behaves.
 */
#include "numeric/capacity.h"
#include "numeric/extended.h"

#include <cfenv>
#include <cmath>

#include <gtest/gtest.h>

using namespace morvane;

TEST(Capacity, ClampsAndCountsWhenTrapIsOff) {
  CapacityTrapOff off;
  long before = capacityOverflowCount();
  struct Case { long wanted, capacity, clamped; bool overflow; };
  for (const Case& c : {Case{5, 10, 5, false}, Case{10, 10, 10, false}, Case{11, 10, 10, true},
                        Case{-1, 10, 0, true}, Case{0, 0, 0, false}}) {
    long n = capacityOverflowCount();
    EXPECT_EQ(clampToCapacity(c.wanted, c.capacity, "case"), c.clamped) << c.wanted;
    EXPECT_EQ(capacityOverflowCount() - n, c.overflow ? 1 : 0) << c.wanted;
  }
  EXPECT_FALSE(withinCapacity(204, 203, "poly"));
  EXPECT_TRUE(withinCapacity(203, 203, "poly"));
  // The three are the clamps of 11 and -1 and the refusal of 204 against 203.
  EXPECT_EQ(capacityOverflowCount() - before, 3);
}

#if defined(MORVANE_TRAP_CAPACITY)
TEST(CapacityDeathTest, TrapsOutsideRelease) {
  EXPECT_DEATH(clampToCapacity(300, 203, "polyl degree"), "capacity of polyl degree exceeded");
}
#endif

TEST(ExtendedArithmetic, FloatingPointExceptionsAreMaskedAndIeee) {
  // Division by zero gives infinities and NaN, never a trap.
  volatile long double zero = 0.0L;
  // The volatile operand keeps the division from being folded at compile time.
  EXPECT_TRUE(std::isinf(1.0L / zero));
  EXPECT_TRUE(std::isnan(zero / zero));
  // 1 + 2^-63 is representable only with a 64-bit significand.
  volatile long double tiny = std::ldexp(1.0L, -63);
  EXPECT_NE(1.0L + tiny, 1.0L);
}
