// The section routines of the stage values (the switched-capacitor splits, the degree raise,
// the design-polynomial solution substituted back into its equations) and the check that
// refuses section sets an implementation cannot realise, with its boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "active/actcir.h"
#include "active/sections.h"
#include "app/notice.h"
#include "numeric/vectorl.h"
#include "poly/evaluate.h"
#include "tests/active/active_fixture.h"

namespace {

using active::Rel;

// Builds numerator over denominator from coefficients in ascending order, constant term first:
// {-0.5, 1} is x - 0.5. The variable has no name here, so the same helper serves the tests in z
// and those in s.
polys2l Section(std::initializer_list<long double> num, std::initializer_list<long double> den) {
  polys2l s;
  s.numerator = polysl(polyl::fromAscending(num));
  s.denominator = polysl(polyl::fromAscending(den));
  return s;
}

// The list of reported boxes is shared by the whole program, so each test starts by emptying it;
// otherwise a count of boxes would include those of an earlier test.
class Sections : public ::testing::Test {
 protected:
  void SetUp() override { morvane::ClearErrorBoxReports(); }
};

// All rows share the denominator z - 0.5, whose value at z = 1 is 0.5. With n0 and n1 the
// numerator after any halving, the accepted rows have R1 = n0 + n1, R2 = 0.5 - R1 and C2 = 0.5 +
// n0, while C1 is -n0 in form B and n1 in form A. In the second row one halving turns (-0.6, 0.2)
// into (-0.3, 0.1), which gives R1 = -0.2, R2 = 0.7, C1 = 0.1 and C2 = 0.2.
TEST_F(Sections, FirstOrderSplits) {
  struct Row {
    const char* label;
    std::initializer_list<long double> num;  // ascending, in z
    bool accepted;
    long double r1, r2, c1, c2;
    long double c3;  // -1: not written
    // The power of two left on the numerator by the halvings. Where C[3] is written it equals 1 /
    // scale - 1: 1 after one halving, 1023 after ten.
    long double numeratorScale;
  };
  const Row rows[] = {
      {"form B, first pass", {-0.2L, 0.5L}, true, 0.3L, 0.2L, 0.2L, 0.3L, -1.0L, 1.0L},
      {"form A, second pass", {-0.6L, 0.2L}, true, -0.2L, 0.7L, 0.1L, 0.2L, 1.0L, 0.5L},
      {"form A, the second test", {-0.05L, 0.02L}, true, -0.03L, 0.53L, 0.02L, 0.45L, -1.0L, 1.0L},
      {"form B, ten passes", {-0.05L, 0.5L}, false, 0.0L, 0.0L, 0.0L, 0.0L, 1023.0L, 1.0L / 1024.0L},
  };
  for (const Row& row : rows) {
    auto c = std::make_unique<Actcir>();
    // The value -1 is one the split does not produce here, so finding it in C[3] afterwards shows
    // that the element was left alone.
    c->stage[1].C[3] = c->stage[1].C[4] = -1.0L;
    polys2l s = Section(row.num, {-0.5L, 1.0L});
    // The split scales the numerator of its argument in place, so the starting coefficients are
    // kept for the comparison at the end of the loop.
    const polys2l original = s;
    EXPECT_EQ(SplitSectionCoefficients(s, *c, 1), row.accepted) << row.label;
    const actstage& st = c->stage[1];
    if (row.accepted) {
      EXPECT_NEAR(static_cast<double>(st.R[1]), static_cast<double>(row.r1), 1e-15) << row.label;
      EXPECT_NEAR(static_cast<double>(st.R[2]), static_cast<double>(row.r2), 1e-15) << row.label;
      EXPECT_NEAR(static_cast<double>(st.C[1]), static_cast<double>(row.c1), 1e-15) << row.label;
      EXPECT_NEAR(static_cast<double>(st.C[2]), static_cast<double>(row.c2), 1e-15) << row.label;
    }
    EXPECT_EQ(st.C[3], row.c3) << row.label;
    // C[4] is expected to be 1 whenever C[3] is written, in the rejected row as well.
    if (row.c3 >= 0.0L) {
      EXPECT_EQ(st.C[4], 1.0L) << row.label;
    }
    // Exact equality is right here because a multiplication by a power of two does not round. The
    // rejected row is included: its section comes back still scaled by 1/1024.
    for (int i = 0; i <= 1; ++i) EXPECT_EQ(s.numerator.c[i], original.numerator.c[i] * row.numeratorScale) << row.label;
  }
}

// The split returns only whether some try held, so the four element values are what tell one try
// from another. In each row R1 is K times the numerator's value at 1: for try 13, -1 times (-2 - 2
// - 1.5) gives 5.5.
TEST_F(Sections, SecondDegreeSplitTries) {
  struct Row {
    int tryReached;  // 0: none holds
    std::initializer_list<long double> num;  // ascending
    long double K;
    long double r1, r2, c1, c2;
  };
  // Tries 11 and 14 cannot be reached: every section that meets try 11's signs meets try
  // 9's (or try 5's) first, and no section was found for try 14.
  const Row rows[] = {
      {1, {-0.5L}, 1.0L, -0.5L, 0.0L, 0.0L, 0.0L},
      {2, {0.0L, 0.5L}, 1.0L, 0.5L, 0.0L, 0.0L, 0.0L},
      {3, {0.5L, -0.5L}, -1.0L, 0.0L, 0.0L, 0.5L, 0.0L},
      {4, {-0.5L, 0.5L}, 1.0L, 0.0L, -0.5L, 0.0L, 0.0L},
      {5, {0.0L, 1.0L, -0.5L}, 1.0L, 0.5L, 0.5L, 0.0L, 0.0L},
      {6, {-0.5L, 2.0L, -0.5L}, 1.0L, 1.0L, 0.0L, 0.0L, 0.5L},
      {7, {-1.0L, 3.0L, -0.5L}, 1.0L, 1.5L, 0.0L, 0.5L, 0.5L},
      {8, {-2.0L, 0.8L, -0.3L}, 1.0L, -1.5L, 0.0L, 0.2L, 0.3L},
      {9, {-0.6L, 2.0L, -1.0L}, 1.0L, 0.4L, 1.0L, 0.6L, 0.0L},
      {10, {-2.0L, 0.3L, -0.3L}, 1.0L, -2.0L, 0.3L, 0.0L, 0.0L},
      {12, {-1.5L, 2.0L, -0.5L}, -1.0L, 0.0L, -1.0L, 0.0L, 0.5L},
      {13, {-2.0L, -2.0L, -1.5L}, -1.0L, 5.5L, -0.5L, 0.0L, 1.5L},
      {0, {-2.0L, -2.0L, -2.0L}, 1.0L, -6.0L, 6.0L, 0.0L, -4.0L},
  };
  for (const Row& row : rows) {
    auto c = std::make_unique<Actcir>();
    // K is an input, so it has to be in R[7] before the split is called.
    c->stage[2].R[7] = row.K;
    polys2l s = Section(row.num, {0.25L, -1.0L, 1.0L});
    EXPECT_EQ(SplitSectionCoefficients(s, *c, 2), row.tryReached != 0) << "try " << row.tryReached;
    const actstage& st = c->stage[2];
    // Unlike the first-order test, the values are also checked when no try holds: the refused
    // section still leaves -6, 6, 0 and -4 in the stage.
    EXPECT_NEAR(static_cast<double>(st.R[1]), static_cast<double>(row.r1), 1e-12) << "try " << row.tryReached;
    EXPECT_NEAR(static_cast<double>(st.R[2]), static_cast<double>(row.r2), 1e-12) << "try " << row.tryReached;
    EXPECT_NEAR(static_cast<double>(st.C[1]), static_cast<double>(row.c1), 1e-12) << "try " << row.tryReached;
    EXPECT_NEAR(static_cast<double>(st.C[2]), static_cast<double>(row.c2), 1e-12) << "try " << row.tryReached;
    // The four elements are marked present even where their value is zero, and also after a
    // refusal.
    EXPECT_TRUE(st.hasR[1] && st.hasR[2] && st.hasC[1] && st.hasC[2]);
  }
  auto c = std::make_unique<Actcir>();
  polys2l s = Section({1.0L, 1.0L, 1.0L, 1.0L}, {0.25L, -1.0L, 1.0L});
  EXPECT_FALSE(SplitSectionCoefficients(s, *c, 1)) << "a numerator above second degree";
}

TEST_F(Sections, VectorSubtractionOverTheShorterCount) {
  vectorl a(3), b(5);
  // Entries count from 1. The loop also fills a.v[4] and a.v[5], past the count of a, to give the
  // subtraction something it must not touch.
  for (int i = 1; i <= 5; ++i) a.v[i] = 10.0L * i, b.v[i] = i;
  a -= b;
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.v[3], 27.0L);
  EXPECT_EQ(a.v[4], 40.0L) << "beyond the shorter count nothing changes";
  a -= vectorl();
  EXPECT_EQ(a.v[1], 9.0L);
}

// Numerator and denominator both gain a factor of the variable, so the degrees go from 1 to 2 and
// the ratio stays the same. The argument is changed in place as well as returned. The sample
// points avoid 0, where the raised section would be 0/0, and the pole at 0.5.
TEST_F(Sections, PowerOfTheVariable) {
  polys2l s = Section({0.3L, 0.7L}, {-0.5L, 1.0L});
  const polys2l before = s;
  const polys2l copy = MultiplySectionByPowerOfS(s, 1);
  EXPECT_EQ(s.numerator.degree, 2);
  EXPECT_EQ(s.denominator.degree, 2);
  EXPECT_EQ(copy.numerator.degree, 2);
  for (long double x : {0.3L, -2.0L, 5.0L}) EXPECT_LT(Rel(s.valueAt(x), before.valueAt(x)), 1e-18L);
}

// x y z = a, b x + c y + d z = -1, e/x + f/y + g/z = -1, substituted back.
TEST_F(Sections, DesignPolynomialSolvesItsEquations) {
  struct Row {
    long double a, b, c, d, e, f, g;
    bool largest;
  };
  // The third-order Butterworth low pass of the negative SAB stage (Rc = 1, F = 1, Ke = 0):
  // rho = 1/2, R1 = 1/2, A = 4, p = (0, -1.5, -0.125), q = (-2, 0, -2).
  const Row butterworth{4.0L, 0.0L, -1.5L, -0.125L, -2.0L, 0.0L, -2.0L, true};
  // Equations with a known solution (x, y, z) = (1.5, 0.7, 2.2): d and g chosen to fit.
  auto fitted = [](long double b, long double c, long double e, long double f, bool largest) {
    const long double x = 1.5L, y = 0.7L, z = 2.2L;
    // The product and the two free coefficients follow from the chosen solution. For the first set
    // a = 2.31, d = (-1 - 0.3 + 0.35) / 2.2 = -0.4318 and g = (-1 + 0.2667 + 0.4286) * 2.2 =
    // -0.6705.
    return Row{x * y * z, b, c, (-1.0L - b * x - c * y) / z, e, f, (-1.0L - e / x - f / y) * z, largest};
  };
  const Row rows[] = {butterworth, fitted(0.2L, -0.5L, -0.4L, -0.3L, false), fitted(0.0L, -0.5L, -0.4L, -0.3L, true),
                      fitted(-0.1L, 0.3L, -0.2L, 0.1L, false)};
  // The equations can have more than one solution, so the result is substituted back and not
  // compared with (1.5, 0.7, 2.2).
  for (const Row& r : rows) {
    long double x = 0, y = 0, z = 0;
    ASSERT_TRUE(SolveStageDesignPolynomial(r.a, r.b, r.c, r.d, r.e, r.f, r.g, x, y, z, r.largest));
    EXPECT_LT(Rel(x * y * z, r.a), 1e-12L);
    EXPECT_LT(std::fabs(r.b * x + r.c * y + r.d * z + 1.0L), 1e-12L);
    EXPECT_LT(std::fabs(r.e / x + r.f / y + r.g / z + 1.0L), 1e-12L);
  }
  // Here the choice of root matters, so the values themselves are held to half a unit of their
  // last digit. They fit the equations: 3.27 * 0.23754 * 5.1495 is 4.000, and -1.5 * 0.23754 -
  // 0.125 * 5.1495 is -1.000.
  long double x = 0, y = 0, z = 0;
  ASSERT_TRUE(SolveStageDesignPolynomial(butterworth.a, butterworth.b, butterworth.c, butterworth.d, butterworth.e,
                                         butterworth.f, butterworth.g, x, y, z, true));
  EXPECT_NEAR(static_cast<double>(x), 3.2700, 5e-5) << "C2";
  EXPECT_NEAR(static_cast<double>(y), 0.23754, 5e-6) << "C5";
  EXPECT_NEAR(static_cast<double>(z), 5.1495, 5e-5) << "C10";

  // No real root that serves, and a zero divisor: false with zeros.
  x = y = z = 7.0L;
  // The second equation gives z = -1, and the third then needs 1/x = 0, which no finite x meets.
  // The unknowns start at 7 so that the zeros can only come from the call.
  EXPECT_FALSE(SolveStageDesignPolynomial(1.0L, 0.0L, 0.0L, 1.0L, 1.0L, 0.0L, 1.0L, x, y, z, false));
  EXPECT_EQ(x + y + z, 0.0L);
  x = y = z = 7.0L;
  // A product of zero makes at least one unknown zero, and the third equation divides by each of
  // them.
  EXPECT_FALSE(SolveStageDesignPolynomial(0.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, x, y, z, false));
  EXPECT_EQ(x + y + z, 0.0L);
}

// CheckImplementable returns true when it refuses the set, and a refusal reports exactly one box.
TEST_F(Sections, ImplementabilityRefusals) {
  struct Row {
    const char* label;
    std::initializer_list<long double> num, den;  // ascending
    int code;
    bool repeated, parallel;
    int box;  // 0 none, 1 not implementable, 2 repeated poles
  };
  // The same denominator can pass under one code and fail under another, and the numerator counts
  // too: under code 0, 1/s passes and (s + 1)/s does not. Repeated poles are taken from the flag
  // and not from the roots, since s^2 + s + 1 has two distinct ones; they refuse the set only
  // together with the parallel flag.
  const Row rows[] = {
      {"undamped pair, Thomas 1", {1.0L}, {1.0L, 0.0L, 1.0L}, 0, false, false, 0},
      {"undamped pair, Pos SAB", {1.0L}, {1.0L, 0.0L, 1.0L}, 2, false, false, 0},
      {"undamped pair, Neg SAB", {1.0L}, {1.0L, 0.0L, 1.0L}, 3, false, false, 1},
      {"pole pair at the origin, GIC", {1.0L}, {0.0L, 1.0L, 1.0L}, 5, false, false, 1},
      {"undamped pair, Parallel", {1.0L}, {1.0L, 0.0L, 1.0L}, 4, false, false, 1},
      {"undamped pair, Leap Frog", {1.0L}, {1.0L, 0.0L, 1.0L}, 7, false, false, 1},
      {"third order with a zero term", {1.0L}, {1.0L, 0.0L, 2.0L, 1.0L}, 0, false, false, 1},
      {"integrator 1/s", {1.0L}, {0.0L, 1.0L}, 0, false, false, 0},
      {"(s + a)/s", {1.0L, 1.0L}, {0.0L, 1.0L}, 0, false, false, 1},
      {"numerator above the denominator", {1.0L, 1.0L, 1.0L}, {1.0L, 1.0L}, 0, false, false, 0},
      {"repeated poles, parallel form", {1.0L}, {1.0L, 1.0L, 1.0L}, 4, true, true, 2},
      {"repeated poles, cascade", {1.0L}, {1.0L, 1.0L, 1.0L}, 0, true, false, 0},
  };
  for (const Row& row : rows) {
    morvane::ClearErrorBoxReports();
    auto m = std::make_unique<polyml>();
    m->count = 2;
    m->section[1] = Section(row.num, row.den);
    m->section[2] = Section({1.0L}, {1.0L, 0.0L, 1.0L});  // a second offender: still one box
    // The rows that expect no box, or the one for repeated poles, get the harmless 1/(s + 1), so
    // that the second section cannot cause a refusal of its own.
    if (row.box != 1) m->section[2] = Section({1.0L}, {1.0L, 1.0L});
    m->repeatedPoles = row.repeated;
    m->parallel = row.parallel;
    EXPECT_EQ(CheckImplementable(*m, row.code), row.box != 0) << row.label;
    const auto& reports = morvane::ErrorBoxReports();
    // This has to stop the test on a mismatch, because reports[0] is read below.
    ASSERT_EQ(reports.size(), row.box != 0 ? 1u : 0u) << row.label;
    if (row.box == 0) continue;
    EXPECT_EQ(reports[0].heading, "Error");
    EXPECT_EQ(reports[0].line1, row.box == 1 ? "Transfer Function" : "Transfer Function Contains Repeated Poles");
    EXPECT_EQ(*reports[0].line2, row.box == 1 ? "Is Not Implementable" : "Parallel Form is not Implementable");
  }
  // With no sections there is nothing to refuse, but the two flags alone are enough for a refusal.
  auto empty = std::make_unique<polyml>();
  EXPECT_FALSE(CheckImplementable(*empty, 3));
  empty->repeatedPoles = empty->parallel = 1;
  EXPECT_TRUE(CheckImplementable(*empty, 4));
}

}  // namespace
