// The keeps of results found before, held by their callers: the root finder's lists and the
// recent-results list beneath every keep.
#include "poly/resultkeeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/recentresults.h"
#include "poly/rootl.h"
#include "tests/poly/builders.h"

namespace {

// A caller's keep hands out again the lists the finder found for the last polynomials;
// each must still be the list of its own coefficients and conditioning switch, however many
// came between.
TEST(RootFinder, APolynomialMetAgainGetsItsOwnRoots) {
  RootListKeep keep;
  const polyl p = P({1, 3, 2, 1e-12L});  // roots -2, -1 and about -5e-13
  const rootl conditioned(p, &keep);
  ASSERT_EQ(conditioned.count, 3);
  const rootl raw = [&] {
    const ConditioningOff off;
    return rootl(p, &keep);
  }();
  ASSERT_EQ(raw.count, 3);
  int originConditioned = 0, originRaw = 0;
  for (int k = 1; k <= 3; ++k) {
    originConditioned += conditioned.root[k] == complexZero;
    originRaw += raw.root[k] == complexZero;
  }
  EXPECT_EQ(originConditioned, 1);
  EXPECT_EQ(originRaw, 0) << "the unconditioned finder keeps the tiny root";
  // Many other polynomials in between, each with roots of its own: more than the finder keeps.
  for (int m = 1; m <= 140; ++m) {
    const rootl r(P({1, 0, 0, static_cast<long double>(m)}), &keep);  // s^3 + m
    ASSERT_EQ(r.count, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(static_cast<double>(Abs(r.root[k])), std::cbrt(double(m)), 1e-15 * m);
  }
  for (const bool off : {false, true, false}) {
    const rootl again = off ? [&] {
      const ConditioningOff guard;
      return rootl(p, &keep);
    }()
                            : rootl(p, &keep);
    const rootl& want = off ? raw : conditioned;
    ASSERT_EQ(again.count, want.count);
    for (int k = 1; k <= want.count; ++k) EXPECT_EQ(again.root[k], want.root[k]) << "slot " << k;
    EXPECT_EQ(again.residual, want.residual);
  }
  // Equal values, other bits: a zero of the other sign is another polynomial with the
  // same roots.
  polyl negativeZero = P({1, 3, 2, 0});
  negativeZero.c[0] = -0.0L;
  const rootl a(P({1, 3, 2, 0}), &keep), b(negativeZero, &keep);
  ASSERT_EQ(a.count, b.count);
  for (int k = 1; k <= a.count; ++k) EXPECT_EQ(a.root[k], b.root[k]);
}

bool SameList(const rootl& a, const rootl& b) {
  if (a.count != b.count || std::memcmp(&a.residual, &b.residual, 10) != 0) return false;
  for (int k = 1; k <= a.count; ++k)
    if (std::memcmp(&a.root[k].re, &b.root[k].re, 10) != 0 || std::memcmp(&a.root[k].im, &b.root[k].im, 10) != 0)
      return false;
  return true;
}

// A keep holding a wrong list for p shows who reads it: only the finder handed that keep,
// and only for p itself (not for a polynomial one bit away, nor for p without conditioning,
// nor with result keeping off); a finder given another keep, or none, finds p's own roots.
TEST(RootFinder, AKeptListIsReadOnlyThroughItsOwnKeepAndForItsOwnPolynomial) {
  const polyl p = P({6, 11, 6, 1});  // (s + 1)(s + 2)(s + 3)
  polyl nextBit = p;
  nextBit.c[1] = std::nextafter(nextBit.c[1], 12.0L);
  const rootl own(p), ownOfNextBit(nextBit);
  ASSERT_EQ(own.count, 3);
  ASSERT_FALSE(SameList(own, ownOfNextBit)) << "the two polynomials must have lists that tell them apart";
  rootl planted(2);
  planted.root[1] = complexl(5.0L, 0.0L);
  planted.root[2] = complexl(7.0L, 0.0L);

  RootListKeep held, other;
  held.keep(RootListKeep::KeyOf(p), planted);
  other.keep(RootListKeep::KeyOf(nextBit), planted);
  EXPECT_TRUE(SameList(rootl(p, &held), planted));
  EXPECT_TRUE(SameList(rootl(ToPolysl(p), &held), planted)) << "a section polynomial of the same coefficients";
  EXPECT_TRUE(SameList(rootl(p, &other), own));
  EXPECT_TRUE(SameList(rootl(p), own));
  EXPECT_TRUE(SameList(rootl(nextBit, &held), ownOfNextBit));
  {
    const ConditioningOff off;
    const rootl raw(p);
    EXPECT_TRUE(SameList(rootl(p, &held), raw));
  }
  SetResultKeeping(false);
  const rootl keepingOff(p, &held);
  SetResultKeeping(true);
  EXPECT_TRUE(SameList(keepingOff, own));
  // What the finder keeps is what it found: p's list through a keep that did not hold it,
  // handed out again.
  RootListKeep empty;
  EXPECT_TRUE(SameList(rootl(p, &empty), own));
  EXPECT_TRUE(SameList(rootl(p, &empty), own));
}

// The benchmarks' switch: with keeping off nothing kept is handed out, so every call
// computes; turned on again, what was kept before is found again.
TEST(RecentResultsTest, KeepingOffHandsOutNothingKept) {
  RecentResults<int, 2> kept;
  ValueKey key;
  key.add(7);
  kept.keep(key, 49);
  ASSERT_NE(kept.find(key), nullptr);
  SetResultKeeping(false);
  EXPECT_EQ(kept.find(key), nullptr);
  SetResultKeeping(true);
  ASSERT_NE(kept.find(key), nullptr);
  EXPECT_EQ(*kept.find(key), 49);
}

// A full keep replaces its oldest result first, and a result handed out stays where it is
// while later ones are kept beside it.
TEST(RecentResultsTest, AFullKeepReplacesItsOldestResultFirst) {
  RecentResults<int, 3> kept;
  ValueKey keys[7];
  for (int x = 1; x <= 6; ++x) keys[x].add(x);
  const auto keyOf = [&keys](int x) -> const ValueKey& { return keys[x]; };
  const int& first = kept.keep(keyOf(1), 10);
  kept.keep(keyOf(2), 20);
  EXPECT_EQ(kept.find(keyOf(1)), &first);
  kept.keep(keyOf(3), 30);
  EXPECT_EQ(kept.find(keyOf(1)), &first);
  // After each further result, the keys still held.
  const struct {
    int kept;
    int held[3];
  } steps[] = {{4, {2, 3, 4}}, {5, {3, 4, 5}}, {2, {4, 5, 2}}, {6, {5, 2, 6}}};
  for (const auto& step : steps) {
    kept.keep(keyOf(step.kept), 10 * step.kept);
    for (int x = 1; x <= 6; ++x) {
      const bool held = std::count(std::begin(step.held), std::end(step.held), x) == 1;
      const int* found = kept.find(keyOf(x));
      EXPECT_EQ(found != nullptr, held) << "key " << x << " after keeping " << step.kept;
      if (found != nullptr) {
        EXPECT_EQ(*found, 10 * x);
      }
    }
  }
}

}  // namespace
