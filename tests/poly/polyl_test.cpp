// Real polynomials: the sum with its top-term cancellation, products and powers against
// exact expansions (integer recurrences and a sympy table, gen_polyl_reference.py),
// shifts, scaling, the tolerant equality, the small and long forms, and what happens at
// the capacities.

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/capacity.h"
#include "poly/polyl.h"
#include "tests/support/near_l.h"

namespace {

using morvane::test::NearL;
using morvane::test::RelL;

// Ascending coefficients -> polyl.
std::vector<long double> Coefficients(const polyl& p) {
  // The degree counts a zero top term as well, so the length of the returned vector shows whether
  // an operation kept or dropped its top, while slots above the degree stay out of the comparison.
  return std::vector<long double>(p.c, p.c + p.degree + 1);
}

// p(x) summed directly in extended precision, for checks of invariants.
long double ValueAt(const polyl& p, long double x) {
  // The variable power holds x^i when term i is added and is multiplied afterwards, so the
  // constant term is taken with x^0 = 1 even at x = 0.
  long double sum = 0.0L, power = 1.0L;
  for (int i = 0; i <= p.degree; ++i) {
    sum += p.c[i] * power;
    power *= x;
  }
  return sum;
}

// With equal degrees, a top term whose sum is tiny against its operands is dropped, and the next
// one is then examined, down to the constant. With unequal degrees nothing cancels at the top, so
// even -1e-20 s^2 survives.
TEST(PolylSum, TopTermCancellation) {
  struct Case {
    const char* what;
    polyl a;
    polyl b;
    std::vector<long double> expected;
  };
  polyl zeroTopA(0.0L, 1.0L, 2.0L), zeroTopB(0.0L, 3.0L, 4.0L);  // tops exactly 0
  // Constructors take the highest power first, the expected lists the lowest. In "near cancel" the
  // s^2 terms leave about 1e-12 and go, giving {0, 1}; in the last case about 1e-9 is left and
  // stays. That expected value repeats the same subtraction so that it carries the same rounding.
  const Case cases[] = {
      {"(s + 1) + (-s + 1)", polyl(1.0L, 1.0L), polyl(-1.0L, 1.0L), {2.0L}},
      {"near cancel", polyl(1.0L, 1.0L, 0.0L), polyl(-(1.0L - 1e-12L), 0.0L, 0.0L), {0.0L, 1.0L}},
      {"1 + -1", polyl(1.0L), polyl(-1.0L), {0.0L}},
      {"zero tops stay", zeroTopA, zeroTopB, {6.0L, 4.0L, 0.0L}},
      {"unequal degrees", polyl(1.0L, 0.0L, 0.0L), polyl(1.0L, 1.0L), {1.0L, 1.0L, 1.0L}},
      {"short plus long", polyl(1.0L, 1.0L), polyl(-1e-20L, 0.0L, 0.0L), {1.0L, 1.0L, -1e-20L}},
      {"two tops drop", polyl(1.0L, 2.0L, 3.0L), polyl(-1.0L, -2.0L, 5.0L), {8.0L}},
      {"kept above 1e-10", polyl(1.0L, 0.0L), polyl(-(1.0L - 1e-9L), 0.0L), {0.0L, 1.0L - (1.0L - 1e-9L)}},
  };
  for (const Case& c : cases) {
    polyl sum = c.a + c.b;
    // The size must match before the loop indexes by it. A failed ASSERT leaves the whole test, so
    // the cases after it do not run.
    ASSERT_EQ(sum.degree + 1, static_cast<int>(c.expected.size())) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_TRUE(NearL(sum.c[i], c.expected[i], 1e-25L)) << c.what << " c" << i;
    }
  }
}

// Equal coefficients subtract to exactly 0, so the tops 7, 0.5 and -2 drop in turn. The constant
// has nowhere to drop to and remains as the single term 0.
TEST(PolylSum, DifferenceOfEqualPolynomialsIsZeroConstant) {
  const polyl p = polyl::fromAscending({3.0L, -2.0L, 0.5L, 7.0L});
  const polyl d = p - p;
  EXPECT_EQ(d.degree, 0);
  EXPECT_EQ(d.c[0], 0.0L);
  polyl q = p;
  q -= polyl(1.0L, 0.0L, 0.0L);  // s^2 less: degrees differ, nothing dropped
  EXPECT_EQ(q.degree, 3);
  EXPECT_EQ(q.c[2], -0.5L);
  EXPECT_EQ(q.c[3], 7.0L);
}

TEST(PolylProduct, RisingFactorialIsExact) {
  // (s + 1)(s + 2)...(s + 20): the unsigned Stirling numbers of the first kind, all below
  // 2^64 and so exact in the extended format.
  polyl p = polylOne;
  // The integers need the unsigned type: in the last step the s^2 coefficient reaches about
  // 1.38e19, above 2^63 (about 9.22e18) but below 2^64.
  std::vector<std::uint64_t> stirling{1};
  for (int k = 1; k <= 20; ++k) {
    p *= polyl(1.0L, static_cast<long double>(k));
    std::vector<std::uint64_t> next(stirling.size() + 1, 0);
    for (size_t i = 0; i < stirling.size(); ++i) {
      // Multiplying by (s + k) sends each coefficient to its own power times k and to the next
      // power unchanged. From {1, 1} with k = 2 this gives {2, 3, 1}, that is s^2 + 3s + 2.
      next[i] += stirling[i] * static_cast<std::uint64_t>(k);
      next[i + 1] += stirling[i];
    }
    stirling = next;
  }
  ASSERT_EQ(p.degree, 20);
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(p.c[i], static_cast<long double>(stirling[i])) << i;
}

TEST(PolylProduct, BinomialPowerIsExact) {
  // (s + 1)^60 by repeated products: the binomial coefficients, all exact.
  const polyl p = polyl(1.0L, 1.0L) ^ 60;
  ASSERT_EQ(p.degree, 60);
  std::uint64_t binomial = 1;
  for (int k = 0; k <= 60; ++k) {
    EXPECT_EQ(p.c[k], static_cast<long double>(binomial)) << k;
    // C(60, k+1) = C(60, k) (60 - k) / (k + 1). Multiplying first keeps the integer division
    // exact: 1 * 60 / 1 = 60, then 60 * 59 / 2 = 1770. The largest intermediate product is about
    // 3.6e18 and fits in 64 bits.
    binomial = binomial * static_cast<std::uint64_t>(60 - k) / static_cast<std::uint64_t>(k + 1);
  }
}

struct ProductCase {
  std::string name;
  polyl product;
  std::vector<long double> expected;
};

// Each data line holds a name, the number of factors, the factors as exponent:coefficients with
// the highest power first, then the degree and the expected coefficients from the constant up. A
// factor 2:1,3 means (s + 3)^2 and contributes {9, 6, 1}.
std::vector<ProductCase> ReadProducts() {
  std::vector<ProductCase> cases;
  // A file that cannot be opened yields no lines and so an empty list; the caller's check of the
  // case count turns that into a failure.
  std::ifstream in(MORVANE_TEST_DATA "/polyl_products.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ProductCase c;
    int factors = 0;
    fields >> c.name >> factors;
    c.product = polylOne;
    for (int f = 0; f < factors; ++f) {
      std::string text;
      fields >> text;
      // atoi stops at the colon, so the whole field can be passed and only the exponent is read.
      const int exponent = std::atoi(text.c_str());
      std::vector<long double> highFirst;
      std::stringstream list(text.substr(text.find(':') + 1));
      std::string value;
      while (std::getline(list, value, ',')) highFirst.push_back(std::strtold(value.c_str(), nullptr));
      // The factor's list runs from the highest power down, so it is reversed before
      // fromAscending; the expected coefficients further down are already ascending and are stored
      // as read.
      std::vector<long double> ascending(highFirst.rbegin(), highFirst.rend());
      c.product *= polyl::fromAscending(ascending) ^ exponent;
    }
    int degree = 0;
    fields >> degree;
    for (int i = 0; i <= degree; ++i) {
      std::string value;
      fields >> value;
      c.expected.push_back(std::strtold(value.c_str(), nullptr));
    }
    cases.push_back(c);
  }
  return cases;
}

TEST(PolylProduct, MatchesExactExpansions) {
  const std::vector<ProductCase> cases = ReadProducts();
  // Without this count a missing or shortened table would let the loop below pass while checking
  // little or nothing.
  ASSERT_EQ(cases.size(), 4u);
  for (const ProductCase& c : cases) {
    ASSERT_EQ(c.product.degree + 1, static_cast<int>(c.expected.size())) << c.name;
    long double largest = 0.0L;
    // The tolerance follows the largest coefficient of the expansion, because a small coefficient
    // can be the remainder of large terms that cancel and then carries their rounding error.
    for (long double v : c.expected) largest = fmaxl(largest, fabsl(v));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_TRUE(NearL(c.product.c[i], c.expected[i], 1e-17L * largest)) << c.name << " c" << i;
    }
  }
}

TEST(PolylProduct, ValueOfProductIsProductOfValues) {
  const polyl p = polyl::fromAscending({0.3L, -1.1L, 2.7L, 0.05L});
  const polyl q = polyl::fromAscending({-4.2L, 0.9L, 1.0L / 3.0L});
  const polyl pq = p * q;
  ASSERT_EQ(pq.degree, 5);
  for (long double x : {-2.5L, -0.3L, 0.0L, 0.7L, 1.9L}) {
    // Evaluating at a point is independent of how the coefficients were multiplied, so a term put
    // at the wrong power shows up here. The added 1 in the tolerance keeps it above zero where the
    // product is near 0.
    const long double want = ValueAt(p, x) * ValueAt(q, x);
    EXPECT_TRUE(NearL(ValueAt(pq, x), want, 1e-17L * (1.0L + fabsl(want)))) << x;
  }
  // Powers: 0 and 1, and the product of powers.
  EXPECT_EQ(Coefficients(p ^ 0), std::vector<long double>{1.0L});
  // An exponent below 1 yields the constant 1; there is no reciprocal of a polynomial in this
  // type.
  EXPECT_EQ(Coefficients(p ^ -2), std::vector<long double>{1.0L});
  EXPECT_EQ(Coefficients(p ^ 1), Coefficients(p));
  // The parentheses are needed because ^ binds more loosely than both == and * in C++. The
  // tolerant equality is used since the two routes round differently.
  EXPECT_TRUE((p ^ 5) == (p ^ 2) * (p ^ 3));
  // An operand that is the left operand itself.
  polyl square = p;
  square *= square;
  // The copy polyl(p) makes the right operand a separate object, so this reference product cannot
  // be affected by aliasing. An in-place product that overwrote coefficients it still had to read
  // would differ from it.
  EXPECT_EQ(Coefficients(square), Coefficients(p * polyl(p)));
  polyl twice = p;
  twice += twice;
  EXPECT_EQ(Coefficients(twice), Coefficients(p * 2.0L));
  polyl none = p;
  const polyl& same = none;  // through a reference, so the compiler does not call it a slip
  none -= same;
  EXPECT_EQ(Coefficients(none), std::vector<long double>{0.0L});
}

TEST(PolylShift, ByPowersOfS) {
  const polyl p = polyl::fromAscending({1.0L, 2.0L, 3.0L});
  polyl right = p;
  right >>= 1;
  EXPECT_EQ(Coefficients(right), (std::vector<long double>{2.0L, 3.0L}));
  EXPECT_EQ(right.c[2], 3.0L);  // the vacated slot keeps its value
  EXPECT_EQ(Coefficients(polyl(1.0L, 1.0L) << 2), (std::vector<long double>{0, 0, 1.0L, 1.0L}));
  EXPECT_EQ(Coefficients(polyl::monomial(2.5L, 3)), (std::vector<long double>{0, 0, 0, 2.5L}));
  // Shifting only moves coefficients and does no arithmetic, so the round trip is compared
  // exactly. The intermediate has degree 6, with zeros in its four lowest places.
  polyl roundTrip = p << 4;
  roundTrip >>= 4;
  EXPECT_EQ(Coefficients(roundTrip), Coefficients(p));
  // A negative count shifts the other way; dropping every coefficient leaves 0.
  polyl negative = p;
  negative <<= -2;
  EXPECT_EQ(Coefficients(negative), std::vector<long double>{3.0L});
  polyl gone = p;
  gone >>= 5;
  EXPECT_EQ(Coefficients(gone), std::vector<long double>{0.0L});
  polyl back = p;
  back >>= -1;
  EXPECT_EQ(Coefficients(back), (std::vector<long double>{0.0L, 1.0L, 2.0L, 3.0L}));
  // The most negative count still divides: every coefficient goes, nothing overflows.
  const long before = morvane::capacityOverflowCount();
  polyl farRight = p;
  // INT_MIN has no positive counterpart in int, so a shift that simply negated the count to change
  // direction would overflow.
  farRight <<= INT_MIN;
  EXPECT_EQ(Coefficients(farRight), std::vector<long double>{0.0L});
  EXPECT_EQ(Coefficients(polyl::monomial(2.0L, INT_MIN)), std::vector<long double>{0.0L});
  EXPECT_EQ(morvane::capacityOverflowCount(), before);
}

TEST(PolylBuild, NamedOrdersAndNoIntegerTrap) {
  // 0.5 s^3 is spelled as such; an integer second coefficient does not compile at all.
  static_assert(!std::is_constructible_v<polyl, long double, int>);
  static_assert(std::is_constructible_v<polyl, long double, long double>);
  // Going to the short form can lose terms, so it must be written out as a construction or a
  // MakePolysl call.
  static_assert(!std::is_convertible_v<polyl, polysl>);
  EXPECT_EQ(Coefficients(polyl::monomial(0.5L, 3)), (std::vector<long double>{0, 0, 0, 0.5L}));
  EXPECT_EQ(Coefficients(polyl(0.5L, 3.0L)), (std::vector<long double>{3.0L, 0.5L}));
  EXPECT_EQ(Coefficients(polyl::fromAscending({1.0L, 2.0L, 3.0L})),
            (std::vector<long double>{1.0L, 2.0L, 3.0L}));
  EXPECT_EQ(Coefficients(polyl::fromHighestFirst({1.0L, 2.0L, 3.0L})),
            (std::vector<long double>{3.0L, 2.0L, 1.0L}));
  const vectorl v = ToVectorl(polyl(1.0L, 2.0L, 3.0L));
  // The vector counts from 1: entry 1 is the constant term and entry degree + 1 the top one, hence
  // 3 entries for degree 2.
  EXPECT_EQ(v.count, 3);
  EXPECT_EQ(v.flag, 1);
  EXPECT_EQ(v.v[1], 3.0L);
  EXPECT_EQ(v.v[3], 1.0L);

  // A list longer than the capacity keeps the lowest terms and reports the loss.
  morvane::CapacityTrapOff off;
  std::vector<long double> many(polyl::capacity + 3, 1.0L);
  // The capacity is the highest degree, so index capacity is the last one kept. The 9 marks it
  // among the ones: finding it at the top shows that the two entries above were cut, not the low
  // ones.
  many[polyl::capacity] = 9.0L;
  for (const bool ascending : {true, false}) {
    const long before = morvane::capacityOverflowCount();
    std::vector<long double> list = many;
    if (!ascending) std::reverse(list.begin(), list.end());
    const polyl p = ascending ? polyl::fromAscending(list) : polyl::fromHighestFirst(list);
    EXPECT_EQ(p.degree, polyl::capacity);
    EXPECT_EQ(p.c[polyl::capacity], 9.0L);
    // Two terms are lost from each list, but the loss is reported once per list.
    EXPECT_EQ(morvane::capacityOverflowCount(), before + 1);
  }
}

TEST(PolylScalar, ScalingAndConstantTerm) {
  const polyl p = polyl::fromAscending({1.0L, -2.0L, 4.0L});
  EXPECT_EQ(Coefficients(p * 2.0L), (std::vector<long double>{2.0L, -4.0L, 8.0L}));
  EXPECT_EQ(Coefficients(0.5L * p), (std::vector<long double>{0.5L, -1.0L, 2.0L}));
  EXPECT_EQ(Coefficients(p * 3), (std::vector<long double>{3.0L, -6.0L, 12.0L}));
  // The double 0.1 is widened after it was rounded to double, so it differs from 0.1L. The
  // expected values widen the same double to match exactly.
  EXPECT_EQ(Coefficients(p * 0.1), (std::vector<long double>{static_cast<long double>(0.1),
                                                             -2.0L * static_cast<long double>(0.1),
                                                             4.0L * static_cast<long double>(0.1)}));
  EXPECT_EQ(Coefficients(p / 4.0L), (std::vector<long double>{0.25L, -0.5L, 1.0L}));
  EXPECT_EQ(Coefficients(p / 2.0), (std::vector<long double>{0.5L, -1.0L, 2.0L}));
  EXPECT_EQ(Coefficients(p + 1.5L), (std::vector<long double>{2.5L, -2.0L, 4.0L}));
  EXPECT_EQ(Coefficients(p - 1.5L), (std::vector<long double>{-0.5L, -2.0L, 4.0L}));
  polyl n = p;
  n.negate();
  EXPECT_EQ(Coefficients(n), (std::vector<long double>{-1.0L, 2.0L, -4.0L}));
}

TEST(PolylEquality, ToleratesRatiosWithin1e10) {
  struct Case {
    polyl a;
    polyl b;
    bool equal;
  };
  // Each coefficient is compared by ratio, so the 1e-12 top term is judged against its own size
  // and not against the larger ones. A ratio to 0 means nothing, so there the limit is absolute,
  // between 1e-301 and 1e-299.
  const Case cases[] = {
      {polyl(1.0L), polyl(1.0L + 1e-11L), true},
      {polyl(1.0L), polyl(1.0L + 1e-9L), false},
      {polyl(1e-301L), polyl(0.0L), true},
      {polyl(0.0L), polyl(1e-301L), true},
      {polyl(1e-299L), polyl(0.0L), false},
      {polyl(0.0L, 1.0L), polyl(1.0L), false},  // degrees differ, even with a zero top
      {polyl(2.0L, -3.0L, 1e-12L), polyl(2.0L, -3.0L, 1e-12L * (1.0L + 5e-11L)), true},
      {polyl(2.0L, -3.0L, 1.0L), polyl(2.0L, 3.0L, 1.0L), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a == c.b, c.equal);
  polyl flagged(1.0L);
  // The flag takes no part in equality, so flag differences need their own check.
  flagged.flag = 1;
  EXPECT_TRUE(flagged == polyl(1.0L));
}

TEST(PolylFlag, ClearedByConstructionCarriedByOperations) {
  polyl p(1.0L, 2.0L);
  EXPECT_EQ(p.flag, 0);
  p.flag = 7;
  const polyl copy = p;
  EXPECT_EQ(copy.flag, 7);
  // The right operand's flag is 0 here, so the 7 that remains comes from the left one.
  p += polyl(1.0L);
  EXPECT_EQ(p.flag, 7);
  p *= polyl(1.0L, 1.0L);
  EXPECT_EQ(p.flag, 7);
  p <<= 1;
  EXPECT_EQ(p.flag, 7);
  p.clear();
  EXPECT_EQ(p.flag, 0);
  EXPECT_EQ(p.degree, 0);
  EXPECT_EQ(p.c[0], 0.0L);
  EXPECT_EQ(p.c[polyl::capacity], 0.0L);
}

TEST(Polysl, SectionPolynomial) {
  // The conversion keeps degree 5 and loses the terms above s^5, zero or not,
  // without reporting an overflow.
  polyl seven;
  // The degree is set by hand and c[6] and c[7] stay 0, so the first conversion loses only zeros;
  // the second, after c[7] becomes 8, loses a real term.
  seven.degree = 7;
  for (int i = 0; i <= 5; ++i) seven.c[i] = i + 1;
  seven.flag = 1;
  long count = morvane::capacityOverflowCount();
  const polysl s(seven);
  EXPECT_EQ(morvane::capacityOverflowCount(), count);
  EXPECT_EQ(s.degree, 5);
  EXPECT_EQ(s.flag, 0);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(s.c[i], i + 1.0L);
  seven.c[7] = 8.0L;
  const polysl lost(seven);
  EXPECT_EQ(lost.degree, 5);
  EXPECT_EQ(lost.c[5], 6.0L);
  EXPECT_EQ(morvane::capacityOverflowCount(), count);

  // Arithmetic follows the polyl rules; the product's flag is 0.
  polysl a(1.0L, 1.0L), b(-1.0L, 1.0L);
  a.flag = 3;
  const polysl sum = a + b;
  EXPECT_EQ(sum.degree, 0);
  EXPECT_EQ(sum.c[0], 2.0L);
  EXPECT_EQ(sum.flag, 3);
  polysl product = a;
  product *= b;  // 1 - s^2
  // This differs from polyl, whose product keeps the left operand's flag.
  EXPECT_EQ(product.flag, 0);
  EXPECT_EQ(product.degree, 2);
  EXPECT_EQ(product.c[0], 1.0L);
  EXPECT_EQ(product.c[1], 0.0L);
  EXPECT_EQ(product.c[2], -1.0L);
  const polysl cube = polysl(1.0L, 1.0L) ^ 3;
  EXPECT_EQ(cube.degree, 3);
  EXPECT_EQ(cube.c[1], 3.0L);
  EXPECT_EQ(cube.c[2], 3.0L);
  // The s^2 terms cancel exactly and the degree falls to 1, leaving s + 4.
  const polysl d = polysl(2.0L, 1.0L, 5.0L) - polysl(2.0L, 0.0L, 1.0L);
  EXPECT_EQ(d.degree, 1);
  EXPECT_EQ(d.c[0], 4.0L);
  EXPECT_EQ((polysl(1.0L, 0.0L) << 2).c[3], 1.0L);
  polysl r(1.0L, 2.0L, 3.0L);
  // Division by s^2 discards 2s + 3 and leaves the former top coefficient 1 as the constant.
  r >>= 2;
  EXPECT_EQ(r.degree, 0);
  EXPECT_EQ(r.c[0], 1.0L);
  EXPECT_EQ((2.0L * polysl(1.0L, 3.0L)).c[0], 6.0L);
  EXPECT_EQ((polysl(1.0L, 3.0L) + 1.0L).c[0], 4.0L);
  polysl scaled(1.0L, 3.0L);
  scaled *= 0.5;
  EXPECT_EQ(scaled.c[1], 0.5L);

  polyl three = polyl::fromAscending({1.0L, 2.0L, 3.0L, 4.0L});
  const polysl made = MakePolysl(three);
  EXPECT_EQ(made.degree, 3);
  EXPECT_EQ(made.c[3], 4.0L);
}

TEST(PolyCapacity, ResultsPastTheCapacityAreClampedAndReported) {
  morvane::CapacityTrapOff trapOff;
  const long before = morvane::capacityOverflowCount();
  // (s + 1)^150 squared would be of degree 300: it keeps degree 203 and its low terms.
  const polyl big = polyl(1.0L, 1.0L) ^ 150;
  const polyl product = big * big;
  EXPECT_EQ(product.degree, polyl::capacity);
  EXPECT_EQ(product.c[0], 1.0L);
  // The s coefficient of (s + 1)^300 is 300, here 1 * 150 + 150 * 1. Low terms depend only on low
  // terms, so cutting the top does not disturb them.
  EXPECT_EQ(product.c[1], 300.0L);
  EXPECT_GT(morvane::capacityOverflowCount(), before);

  long count = morvane::capacityOverflowCount();
  // Both terms would land at s^250 and s^251, beyond the capacity. What is left is all zeros, yet
  // the degree stays at the capacity instead of falling to 0.
  const polyl shifted = polyl(1.0L, 1.0L) << 250;
  EXPECT_EQ(shifted.degree, polyl::capacity);
  EXPECT_EQ(shifted.c[polyl::capacity], 0.0L);
  EXPECT_GT(morvane::capacityOverflowCount(), count);

  count = morvane::capacityOverflowCount();
  polyl seven;
  seven.degree = 7;
  // MakePolysl reports a degree above the capacity even though the terms it loses are 0, whereas
  // the direct construction tested above cuts silently.
  const polysl clamped = MakePolysl(seven);
  EXPECT_EQ(clamped.degree, polysl::capacity);
  EXPECT_GT(morvane::capacityOverflowCount(), count);

  count = morvane::capacityOverflowCount();
  // The cube of a quadratic has degree 6, one more than a section polynomial holds.
  const polysl sectionProduct = polysl(1.0L, 1.0L, 1.0L) ^ 3;
  EXPECT_EQ(sectionProduct.degree, polysl::capacity);
  EXPECT_GT(morvane::capacityOverflowCount(), count);

  // A corrupted degree is not followed outside the array.
  count = morvane::capacityOverflowCount();
  polyl corrupt;
  corrupt.degree = 100000;
  // Scaling runs over the coefficients up to the degree, so it has to bound the degree first or it
  // would write far past the array.
  corrupt *= 2.0L;
  EXPECT_GT(morvane::capacityOverflowCount(), count);

  count = morvane::capacityOverflowCount();
  const polyL taps(20000);
  EXPECT_EQ(taps.degree, polyL::capacity);
  EXPECT_GT(morvane::capacityOverflowCount(), count);
}

TEST(PolyCapacityDeathTest, TrapsOutsideReleaseBuilds) {
#if defined(MORVANE_TRAP_CAPACITY)
  // The statement runs in a child process, which must die with the word capacity in its error
  // output. No trap guard is set here, since the trap itself is under test.
  EXPECT_DEATH(
      {
        const polyl big = polyl(1.0L, 1.0L) ^ 150;
        const polyl product = big * big;
        (void)product;
      },
      "capacity");
#else
  GTEST_SKIP() << "capacity overflows do not trap in Release builds";
#endif
}

TEST(PolyTaps, LongRecord) {
  const polyL fresh;
  EXPECT_EQ(fresh.degree, 0);
  EXPECT_EQ(fresh.flag, 0);
  EXPECT_EQ(fresh.c[polyL::capacity], 0.0L);
  EXPECT_EQ(fresh.design.frequencyScale, 1.0);
  const polyL sized(64);
  // An integer argument to this type sets the degree and leaves the coefficients at 0, unlike
  // polyl, where a single argument is the constant term.
  EXPECT_EQ(sized.degree, 64);
  EXPECT_EQ(sized.c[64], 0.0L);
  // These checks run at compile time, so the constants must stay constant expressions; a change
  // that breaks this stops the build instead of failing a test.
  static_assert(polylOne.degree == 0 && polylOne.c[0] == 1.0L && polylOne.flag == 0);
  static_assert(polylZero.degree == 0 && polylZero.c[0] == 0.0L);
  static_assert(polyslOne.degree == 0 && polyslOne.c[0] == 1.0L && polyslOne.c[5] == 0.0L);
  static_assert(polyslZero.degree == 0 && polyslZero.c[0] == 0.0L);
}

}  // namespace
