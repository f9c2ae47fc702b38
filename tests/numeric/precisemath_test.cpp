// The elementary functions of the multi-precision real against mpmath at 120 digits
// (gen_precisemath_reference.py): the arguments and values are carried as four extended
// reals each, about 256 bits, so the comparison sees far past the extended real.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/mathl.h"
#include "numeric/precisemath.h"
#include "tests/support/reference_table.h"

namespace {

precise Sum(const std::vector<long double>& v, size_t from) {
  precise s;
  for (size_t k = from; k < from + 4; ++k) s += precise(v[k]);
  return s;
}

long double Relative(const precise& got, const precise& want) {
  if (want.isZero()) return AbsL(ToLongDouble(got));
  return AbsL(ToLongDouble(got - want) / ToLongDouble(want));
}

TEST(PreciseMath, AgreesWithMpmathToAboutSeventyDigits) {
  const morvane::test::ReferenceTable table(MORVANE_TEST_DATA "/precisemath_reference.txt");
  ASSERT_FALSE(table.empty());
  using Function = precise (*)(const precise&);
  const struct {
    const char* name;
    Function f;
  } functions[] = {{"sqrt", SqrtP}, {"exp", ExpP},   {"log", LogP},   {"sin", SinP},    {"cos", CosP},
                   {"atan", AtanP}, {"sinh", SinhP}, {"cosh", CoshP}, {"asinh", AsinhP}};
  const char* cases[] = {"third",      "tenth",        "minus_seven_fifths", "sqrt2", "pi_over_40",
                         "thirty_one_pi_over_40", "twelve_and_a_bit", "minus_hundred", "tiny"};
  int compared = 0;
  for (const auto& fn : functions)
    for (const char* c : cases) {
      const std::vector<long double>& row = table.row(fn.name, c);
      if (row.empty()) continue;  // outside the function's domain
      ASSERT_EQ(row.size(), 8u) << fn.name << " " << c;
      ++compared;
      const precise got = fn.f(Sum(row, 0));
      EXPECT_LT(Relative(got, Sum(row, 4)), 1e-70L) << fn.name << "(" << c << ")";
    }
  EXPECT_GT(compared, 60);
  EXPECT_LT(Relative(PiP(), Sum(table.row("constant", "pi"), 4)), 1e-72L);
  EXPECT_LT(Relative(Ln2P(), Sum(table.row("constant", "ln2"), 4)), 1e-72L);
}

// The edges of the domains: zero arguments, negative roots and logarithms, saturation.
TEST(PreciseMath, DomainEdges) {
  EXPECT_TRUE(SqrtP(precise()).isZero());
  EXPECT_TRUE(SqrtP(precise(-4)).isInfinite());
  EXPECT_TRUE(LogP(precise()).isInfinite());
  EXPECT_TRUE(LogP(precise(-1)).isInfinite());
  EXPECT_TRUE(LogP(precise(1)).isZero() || AbsL(ToLongDouble(LogP(precise(1)))) < 1e-80L);
  EXPECT_TRUE(ExpP(precise(1e9L)).isInfinite());
  EXPECT_TRUE(ExpP(precise(-1e9L)).isZero());
  EXPECT_EQ(ToLongDouble(ExpP(precise())), 1.0L);
  EXPECT_TRUE(SinP(precise()).isZero());
  EXPECT_EQ(ToLongDouble(CosP(precise())), 1.0L);
  EXPECT_TRUE(AtanP(precise()).isZero());
  EXPECT_TRUE(AsinhP(precise()).isZero());
  // Square roots of exact squares are exact to the last digits.
  EXPECT_LT(Relative(SqrtP(precise(1e30L) * precise(1e30L)), precise(1e30L)), 1e-78L);
  // sin^2 + cos^2 = 1 and exp(log x) = x far beyond the extended real.
  for (long double x : {0.3L, 2.0L, -5.5L, 40.0L, 1e6L}) {
    const precise p(x);
    const precise s = SinP(p), c = CosP(p);
    EXPECT_LT(Relative(s * s + c * c, precise(1)), 1e-75L) << double(x);
    if (x > 0) {
      EXPECT_LT(Relative(ExpP(LogP(p)), p), 1e-72L) << double(x);
    }
  }
}

}  // namespace
