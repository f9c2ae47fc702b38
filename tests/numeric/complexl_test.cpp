// complexl and polarl: the ordered special cases of the arithmetic (exact results, and
// no zero part ever multiplied into an infinite one), the elementary functions against
// an mpmath table (gen_complex_reference.py), comparisons and parallel combination.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "tests/support/near_l.h"

namespace {

using morvane::test::NearL;
using morvane::test::ShowL;

constexpr long double inf = HUGE_VALL;

std::string Show(const complexl& z) { return "(" + ShowL(z.re) + ", " + ShowL(z.im) + ")"; }

// Exact equality of both parts, the sign of a zero included.
::testing::AssertionResult Same(const complexl& got, const complexl& want) {
  // The == operator takes 0.0 and -0.0 as equal, so the sign bits are compared too. A NaN part
  // fails here whatever is expected, since NaN equals nothing.
  const bool reOk = got.re == want.re && std::signbit(got.re) == std::signbit(want.re);
  const bool imOk = got.im == want.im && std::signbit(got.im) == std::signbit(want.im);
  if (reOk && imOk) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(got) << " is not " << Show(want);
}

// |got - want| <= tolerance |want|.
::testing::AssertionResult Close(const complexl& got, const complexl& want, long double tolerance) {
  // A zero target gives no relative scale, so the error is then measured as an absolute one.
  const long double scale = Abs(want) == 0.0L ? 1.0L : Abs(want);
  const long double error = Abs(got - want) / scale;
  // A NaN error makes this comparison false and so ends in the failure below.
  if (error <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(got) << " is not " << Show(want)
                                       << ": relative error " << ShowL(error);
}

// An operand pair with its exact result, read as z * w by the product test and as z / w by the
// quotient test.
struct BinaryCase {
  complexl z;
  complexl w;
  complexl expected;
};

// The full formula is exact for small integers: (1 + 2j)(3 + 4j) has the parts 1*3 - 2*4 = -5 and
// 1*4 + 2*3 = 10. With an infinite part it would fail: for inf times 2j the real part would be
// inf*0 - 0*2, a NaN, where the table wants 0.
TEST(ComplexMultiply, OrderedCasesGiveExactResults) {
  const BinaryCase cases[] = {
      {{2, 3}, {1, 0}, {2, 3}},
      {{2, 3}, {-1, 0}, {-2, -3}},
      {{0, 0}, {inf, 3}, {0, 0}},     // a zero factor wins over an infinite part
      {{inf, 3}, {0, 0}, {0, 0}},
      {{1, 0}, {2, 3}, {2, 3}},
      {{0, 1}, {2, 3}, {-3, 2}},
      {{2, 3}, {0, 1}, {-3, 2}},
      {{2, 3}, {0, -1}, {3, -2}},     // no shortcut for -j, still exact
      {{3, 0}, {4, 0}, {12, 0}},
      {{0, 2}, {0, 3}, {-6, 0}},
      {{0, 2}, {3, 0}, {0, 6}},
      {{2, 0}, {0, 3}, {0, 6}},
      {{1, 2}, {3, 0}, {3, 6}},
      {{1, 2}, {0, 3}, {-6, 3}},
      {{3, 0}, {1, 2}, {3, 6}},
      {{0, 3}, {1, 2}, {-6, 3}},
      {{1, 2}, {3, 4}, {-5, 10}},
      // A purely real or imaginary operand never multiplies a zero part into an infinite
      // one, so no NaN appears.
      {{inf, 0}, {2, 0}, {inf, 0}},
      {{inf, 0}, {0, 2}, {0, inf}},
      {{0, inf}, {0, 2}, {-inf, 0}},
      {{inf, 1}, {2, 0}, {inf, 2}},
  };
  for (const BinaryCase& c : cases) {
    // The compound operator changes its left operand, so it works on a copy and c.z stays intact
    // for the message and for the binary operator below.
    complexl z = c.z;
    // The value that the operator returns is checked as well as the changed operand, since
    // expressions may use either.
    const complexl returned = (z *= c.w);
    EXPECT_TRUE(Same(z, c.expected)) << Show(c.z) << " * " << Show(c.w);
    EXPECT_TRUE(Same(returned, c.expected));
    EXPECT_TRUE(Same(c.z * c.w, c.expected));
  }
}

// The general row traced: (-5 + 10j) / (3 + 4j) has the parts (-5*3 + 10*4) / 25 = 1 and (10*3 +
// 5*4) / 25 = 2. Rows with a zero part also fix the sign of that zero, because Same compares sign
// bits.
TEST(ComplexDivide, OrderedCasesGiveExactResults) {
  const BinaryCase cases[] = {
      {{2, 3}, {1, 0}, {2, 3}},
      {{2, 3}, {-1, 0}, {-2, -3}},
      {{0, 0}, {0, 0}, {0, 0}},  // 0 / 0 is 0
      {{0, 0}, {3, 4}, {0, 0}},
      {{3, 4}, {3, 4}, {1, 0}},
      {{2, 3}, {0, 1}, {3, -2}},
      {{6, 0}, {2, 0}, {3, 0}},
      {{0, 6}, {0, 2}, {3, 0}},
      {{0, 6}, {2, 0}, {0, 3}},
      {{6, 0}, {0, 2}, {0, -3}},
      {{4, 6}, {2, 0}, {2, 3}},
      {{4, 6}, {0, 2}, {3, -2}},
      {{-5, 10}, {3, 4}, {1, 2}},  // d = 25, every step exact
      {{inf, 0}, {0, 2}, {0, -inf}},
  };
  for (const BinaryCase& c : cases) {
    complexl z = c.z;
    const complexl returned = (z /= c.w);
    EXPECT_TRUE(Same(z, c.expected)) << Show(c.z) << " / " << Show(c.w);
    EXPECT_TRUE(Same(returned, c.expected));
    EXPECT_TRUE(Same(c.z / c.w, c.expected));
  }
  // The parts are (3 + 8) / 25 = 0.44 and (6 - 4) / 25 = 0.08. Neither has a finite binary form,
  // so the check allows about two units of long double rounding instead of asking for equality.
  EXPECT_TRUE(Close(complexl(1, 2) / complexl(3, 4), complexl(0.44L, 0.08L), 2e-19L));
}

// None of the values is zero: a zero divisor would turn (z * w) / w into 0 / 0, which is defined
// as 0 and does not give z back. The tolerance covers two rounded operations in a row.
TEST(ComplexDivide, QuotientUndoesProduct) {
  const complexl values[] = {{0.75L, -1.5L}, {-3.25L, 0.125L}, {1e10L, 3e-8L},
                             {-0.001L, 7.0L}, {2.5L, 2.5L}, {-1.0L, -1e-3L}};
  // Each value is paired with each one, itself included, so the quotient z / z and factors of very
  // different size are both met.
  for (const complexl& z : values) {
    for (const complexl& w : values) {
      EXPECT_TRUE(Close((z * w) / w, z, 5e-19L)) << Show(z) << " " << Show(w);
      EXPECT_TRUE(Close(w * (z / w), z, 5e-19L)) << Show(z) << " " << Show(w);
    }
  }
}

TEST(ComplexRealOperands, ShortcutsAndPlainForms) {
  // The zero operand wins over the infinite part; a plain product of the parts would give inf * 0,
  // a NaN.
  EXPECT_TRUE(Same(complexl(inf, 3) * 0.0L, complexl(0, 0)));
  EXPECT_TRUE(Same(0.0L * complexl(2, -7), complexl(0, 0)));
  EXPECT_TRUE(Same(complexl(0, 1) * 5.0L, complexl(0, 5)));
  EXPECT_TRUE(Same(complexl(0, -1) * 5.0L, complexl(0, -5)));
  EXPECT_TRUE(Same(complexl(-1, 0) * 5.0L, complexl(-5, 0)));
  EXPECT_TRUE(Same(complexl(2, 3) * -1.0L, complexl(-2, -3)));
  // Operands of type int and double must give the same result as long double ones.
  EXPECT_TRUE(Same(complexl(2, 3) * 2, complexl(4, 6)));
  EXPECT_TRUE(Same(complexl(2, 3) * 0.5, complexl(1, 1.5L)));
  EXPECT_TRUE(Same(complexl(4, 6) / 2.0L, complexl(2, 3)));
  EXPECT_TRUE(Same(complexl(4, 6) / 2.0, complexl(2, 3)));
  EXPECT_TRUE(Same(complexl(4, 6) / -1.0L, complexl(-4, -6)));
  EXPECT_TRUE(Same(2.0L / complexl(0, 1), complexl(0, -2)));
  // The quotient is 25 (3 - 4j) / (9 + 16), so the 25 cancels exactly.
  EXPECT_TRUE(Same(25.0 / complexl(3, 4), complexl(3, -4)));
  EXPECT_TRUE(Same(complexl(2, 3) + 1.0L, complexl(3, 3)));
  EXPECT_TRUE(Same(1.0L + complexl(2, 3), complexl(3, 3)));
  EXPECT_TRUE(Same(complexl(2, 3) - 1.0, complexl(1, 3)));
  EXPECT_TRUE(Same(1.0L - complexl(2, 3), complexl(-1, -3)));
  EXPECT_TRUE(Same(-complexl(2, -3), complexl(-2, 3)));
  EXPECT_TRUE(Same(Conj(complexl(2, -3)), complexl(2, 3)));
  complexl z(2, 3);
  // These two lines depend on their order: z goes from 2 + 3j to 3 + 2j, and the subtraction
  // starts from that value to reach 2j.
  EXPECT_TRUE(Same(z += complexl(1, -1), complexl(3, 2)));
  EXPECT_TRUE(Same(z -= complexl(3, 0), complexl(0, 2)));
  EXPECT_TRUE(Same(Polar(2.0L, 0.0L), complexl(2, 0)));
}

TEST(ComplexMagnitude, AbsArgAndComparisons) {
  EXPECT_EQ(Abs(complexl(3, 4)), 5.0L);
  EXPECT_EQ(Abs(complexl(-3, 0)), 3.0L);
  EXPECT_EQ(Abs(complexl(0, -2)), 2.0L);
  // The magnitude of a negative zero has to be a positive zero, which == alone could not tell
  // apart.
  EXPECT_FALSE(std::signbit(Abs(complexl(-0.0L, 0.0L))));
  // Purely real and imaginary values keep their full range.
  EXPECT_EQ(Abs(complexl(1e3000L, 0)), 1e3000L);
  EXPECT_EQ(Arg(complexl(0, 0)), 0.0L);
  // The negative real axis takes the angle +pi, not -pi, and the result must equal the shared
  // constant to the last bit.
  EXPECT_EQ(Arg(complexl(-1, 0)), pi);
  EXPECT_EQ(Arg(complexl(0, -1)), -halfPi);

  // Order comparisons compare magnitudes, the real operand by its absolute value.
  EXPECT_TRUE(complexl(3, 4) < -6.0);
  // Both magnitudes are 5 here, so the strict comparison is false and the two that allow equality
  // are true, even against -5.
  EXPECT_FALSE(complexl(3, 4) > 5.0);
  EXPECT_TRUE(complexl(3, 4) <= 5.0);
  EXPECT_TRUE(complexl(3, 4) <= -5.0);
  EXPECT_TRUE(-6.0L > complexl(3, 4));
  EXPECT_TRUE(4.0L < complexl(3, 4));
  EXPECT_FALSE(complexl(1, 0) < -1.0);
  // Equality compares the parts, not the magnitudes. An imaginary part of 1e-30 is enough to
  // differ from 3, although the magnitude still rounds to 3, and two conjugates are unequal
  // although their magnitudes agree.
  EXPECT_TRUE(complexl(3, 0) == 3.0L);
  EXPECT_TRUE(complexl(3, 0) == 3.0);
  EXPECT_TRUE(complexl(3, 0) == 3);
  EXPECT_FALSE(complexl(3, 1e-30L) == 3.0L);
  EXPECT_TRUE(complexl(3, 1e-30L) != 3.0L);
  EXPECT_TRUE(complexl(1, 2) == complexl(1, 2));
  EXPECT_FALSE(complexl(1, 2) == complexl(1, -2));
}

TEST(ComplexParallel, CombinationOfImpedances) {
  EXPECT_TRUE(Same(Parallel(complexl(2, 0), complexl(2, 0)), complexl(1, 0)));
  // A zero impedance shorts the other one, so the result is an exact zero from either side.
  EXPECT_TRUE(Same(Parallel(complexl(0, 0), complexl(5, 7)), complexl(0, 0)));
  EXPECT_TRUE(Same(Parallel(complexl(5, 7), complexl(0, 0)), complexl(0, 0)));
  EXPECT_TRUE(Same(Parallel(0.0L, complexl(5, 7)), complexl(0, 0)));
  // The product over the sum: 3*6 / (3 + 6) = 2.
  EXPECT_TRUE(Same(Parallel(3.0L, complexl(6, 0)), complexl(2, 0)));
  // The member form stores the combination in z as well as returning it, so both are checked.
  complexl z(5, 7);
  EXPECT_TRUE(Same(z.parallel(0.0L), complexl(0, 0)));
  EXPECT_TRUE(Same(z, complexl(0, 0)));
  // R parallel to jX: R X^2 / (R^2 + X^2) + j R^2 X / (R^2 + X^2).
  EXPECT_TRUE(Close(Parallel(complexl(1, 0), complexl(0, 2)), complexl(0.8L, 0.4L), 2e-19L));
  // The combination through admittances: 1 / (1/z + 1/w).
  const complexl a(3.5L, -1.25L), b(-0.5L, 2.75L);
  // Three divisions and a sum each add rounding on the right side, hence a wider tolerance than
  // for a single operation.
  EXPECT_TRUE(Close(Parallel(a, b), 1.0L / (1.0L / a + 1.0L / b), 1e-18L));
}

TEST(ComplexPolar, RoundTrip) {
  const complexl values[] = {{3, 4}, {-1, 0}, {0, -2}, {-0.5L, -7.25L}, {1e-5L, 1e5L}};
  for (const complexl& z : values) {
    // The conversion must agree bit for bit with Abs and Arg. The way back is only close: the
    // angle of -1 is a rounded pi, whose sine need not come out as 0.
    const polarl p(z);
    EXPECT_EQ(p.magnitude, Abs(z));
    EXPECT_EQ(p.angle, Arg(z));
    EXPECT_TRUE(Close(Polar(p.magnitude, p.angle), z, 3e-19L)) << Show(z);
  }
  // The angle 7 is more than a full turn of about 6.283, so any reduction would show.
  const polarl stored(2.0L, 7.0L);  // kept as given, not reduced
  EXPECT_EQ(stored.angle, 7.0L);
}

TEST(ComplexFunctions, ShortcutPointsAreExact) {
  EXPECT_TRUE(Same(Sqrt(complexl(-4, 0)), complexl(0, 2)));
  // For a purely imaginary argument both parts have the size sqrt(|y| / 2), here 1, and the sign
  // of y goes to the imaginary part.
  EXPECT_TRUE(Same(Sqrt(complexl(0, 2)), complexl(1, 1)));
  EXPECT_TRUE(Same(Sqrt(complexl(0, -2)), complexl(1, -1)));
  EXPECT_TRUE(Same(Sqrt(complexl(1, 0)), complexl(1, 0)));
  EXPECT_TRUE(Same(Sqrt(complexl(0, 0)), complexl(0, 0)));
  EXPECT_TRUE(Same(Sqrt(complexl(9, 0)), complexl(3, 0)));
  EXPECT_TRUE(Close(Sqrt(complexl(3, 4)), complexl(2, 1), 2e-19L));
  // The logarithm of zero is defined as 0 here, not as minus infinity.
  EXPECT_TRUE(Same(Log(complexl(0, 0)), complexl(0, 0)));
  EXPECT_TRUE(Same(Log(complexl(-1, 0)), complexl(0, pi)));
  EXPECT_TRUE(Same(Log(complexl(0, -1)), complexl(0, -halfPi)));
  EXPECT_TRUE(Same(Log(complexl(0, 1)), complexl(0, halfPi)));
  EXPECT_TRUE(Same(Exp(complexl(0, 0)), complexl(1, 0)));
  EXPECT_TRUE(Same(Cos(complexl(0, 0)), complexl(1, 0)));
  EXPECT_TRUE(Same(Cosh(complexl(0, 0)), complexl(1, 0)));
  EXPECT_TRUE(Same(Tanh(complexl(0, 0)), complexl(0, 0)));
  // Saturation looks at the real part alone, strictly beyond +-50.
  EXPECT_TRUE(Same(Tanh(complexl(60, 5)), complexl(1, 0)));
  EXPECT_TRUE(Same(Tanh(complexl(-50.5L, 1)), complexl(-1, 0)));
  EXPECT_TRUE(Same(Coth(complexl(51, -2)), complexl(1, 0)));
  EXPECT_TRUE(Same(Coth(complexl(-51, 2)), complexl(-1, 0)));
  // A real part of exactly 50 is not beyond the limit. The true value differs from 1 by about 2
  // e^-100, far below the tolerance.
  EXPECT_TRUE(Close(Tanh(complexl(50, 1)), complexl(1, 0), 1e-18L));  // general formula
  // Far out the saturation keeps the value finite where e and 1/e would not be.
  EXPECT_TRUE(Same(Tanh(complexl(20000, 1)), complexl(1, 0)));
  EXPECT_TRUE(Same(Acos(complexl(1, 0)), complexl(0, 0)));
  EXPECT_TRUE(Close(Acos(complexl(0.5L, 0)), complexl(pi / 3.0L, 0), 2e-19L));
  EXPECT_TRUE(Same(Acosh(complexl(1, 0)), complexl(0, 0)));
  // Beyond 1 the arc cosine is purely imaginary with the size ln(2 + sqrt(3)), the same number
  // that Acosh gives as its real part below. This also fixes the sign of the branch.
  EXPECT_TRUE(NearL(Acos(complexl(2, 0)).im, 1.31695789692481670862504634731L, 3e-19L));
  EXPECT_TRUE(NearL(Acosh(complexl(2, 0)).re, 1.31695789692481670862504634731L, 3e-19L));
  EXPECT_TRUE(Close(Acosh(complexl(0.5L, 0)), complexl(0, pi / 3.0L), 3e-19L));
}

// ---- reference table -------------------------------------------------------------------

struct ReferenceCase {
  // Key into the function map of MatchReferenceTable; a name that is not in the map stops that
  // test.
  std::string function;
  complexl z;
  complexl expected;
};

// Reads one case from each line that is neither empty nor a # comment. A file that cannot be
// opened gives an empty list, which the caller's count check reports.
std::vector<ReferenceCase> ReadReference() {
  std::vector<ReferenceCase> cases;
  std::ifstream in(MORVANE_TEST_DATA "/complex_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    // The numbers are read as text and converted by strtold, which keeps long double precision.
    std::string name, re, im, ere, eim;
    fields >> name >> re >> im >> ere >> eim;
    cases.push_back({name,
                     complexl(std::strtold(re.c_str(), nullptr), std::strtold(im.c_str(), nullptr)),
                     complexl(std::strtold(ere.c_str(), nullptr),
                              std::strtold(eim.c_str(), nullptr))});
  }
  return cases;
}

TEST(ComplexFunctions, MatchReferenceTable) {
  // Abs and Arg return real numbers, so they are wrapped to give a complexl with a zero imaginary
  // part and fit the common signature.
  const std::map<std::string, std::function<complexl(complexl)>> functions = {
      {"Sqrt", Sqrt},
      {"Exp", Exp},
      {"Log", Log},
      {"Cos", Cos},
      {"Cosh", Cosh},
      {"Tanh", Tanh},
      {"Csch", Csch},
      {"Coth", Coth},
      {"Acos", Acos},
      {"Acosh", Acosh},
      {"Abs", [](complexl z) { return complexl(Abs(z), 0.0L); }},
      {"Arg", [](complexl z) { return complexl(Arg(z), 0.0L); }},
  };
  const std::vector<ReferenceCase> cases = ReadReference();
  // A table that is missing or cut short must fail here, since the loop would otherwise just
  // compare fewer cases.
  ASSERT_EQ(cases.size(), 372u);  // as gen_complex_reference.py writes them
  std::map<std::string, int> seen;
  for (const ReferenceCase& c : cases) {
    const auto f = functions.find(c.function);
    // This has to stop the test, because the iterator is dereferenced below.
    ASSERT_NE(f, functions.end()) << c.function;
    ++seen[c.function];
    const complexl got = f->second(c.z);
    // On the left half plane Acosh is log(z + sqrt(z^2 - 1)) with a sum that cancels to
    // about 1/(2z): the loss grows with |z|^2.
    const bool cancels = c.function == "Acosh" && c.z.re < 0.0L;
    // At |z| = 10 the second term adds 2e-17 to the base of 1e-17; at |z| = 100 it adds 2e-15 and
    // dominates.
    const long double tolerance = cancels ? 1e-17L + 2e-19L * Abs(c.z) * Abs(c.z) : 1e-17L;
    EXPECT_TRUE(Close(got, c.expected, tolerance)) << c.function << Show(c.z);
    // On an axis the shortcut cases form a vanishing part exactly (Acos and Acosh take
    // their shortcut on part of the real axis only).
    const bool shortcut = c.function != "Acos" && c.function != "Acosh";
    // Close measures the error against the whole magnitude, so a residue of 1e-18 beside a part of
    // 3 would pass it. A part that the table gives as zero is therefore compared on its own, with
    // either sign of zero accepted.
    if (shortcut && (c.z.re == 0.0L || c.z.im == 0.0L)) {
      if (c.expected.re == 0.0L) {
        EXPECT_EQ(got.re, 0.0L) << c.function << Show(c.z);
      }
      if (c.expected.im == 0.0L) {
        EXPECT_EQ(got.im, 0.0L) << c.function << Show(c.z);
      }
    }
  }
  // Names outside the map have already stopped the test, so equal sizes mean that each function
  // had at least one case.
  EXPECT_EQ(seen.size(), functions.size());
}

TEST(ComplexConstants, SharedValues) {
  // The static_asserts need the constants to be usable at compile time, so a wrong value breaks
  // the build and not just the run.
  static_assert(complexZero.re == 0.0L && complexZero.im == 0.0L);
  static_assert(complexOne.re == 1.0L && complexOne.im == 0.0L);
  static_assert(complexJ.re == 0.0L && complexJ.im == 1.0L);
  static_assert(complexMinusOne.re == -1.0L && complexMinusOne.im == 0.0L);
  EXPECT_TRUE(Same(complexJ * complexJ, complexl(-1, 0)));
  EXPECT_TRUE(Same(complexl(), complexZero));
  EXPECT_TRUE(Same(complexl(2.5), complexl(2.5L, 0.0L)));
}

}  // namespace
