// Vectors, matrices and the Gaussian elimination: mpmath references at 40 digits
// (tests/numeric/gen_linear_reference.py), pivoting and singular systems.
#include "numeric/capacity.h"
#include "numeric/vectorl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

long double num(const std::string& s) { return std::strtold(s.c_str(), nullptr); }

std::vector<long double> readLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  std::istringstream is(line);
  std::vector<long double> v;
  std::string w;
  while (is >> w) v.push_back(num(w));
  return v;
}

TEST(LinearSolveReference, WellConditionedSystemsUpToCapacity) {
  std::ifstream in(MORVANE_TEST_DATA "/linear_reference.txt");
  ASSERT_TRUE(in.good());
  std::string header;
  int systems = 0;
  while (std::getline(in, header)) {
    std::istringstream hs(header);
    std::string kind;
    int n = 0;
    hs >> kind >> n;
    ++systems;
    if (kind == "real") {
      auto a = std::make_unique<matrixl>(n);
      for (int i = 1; i <= n; ++i) {
        const auto row = readLine(in);
        for (int j = 1; j <= n; ++j) a->a[i][j] = row[j - 1];
      }
      const auto bv = readLine(in);
      const auto xv = readLine(in);
      vectorl b(n);
      for (int i = 1; i <= n; ++i) b.v[i] = bv[i - 1];
      const vectorl x = SolveLinearSystem(*a, b);
      ASSERT_EQ(x.count, n);
      EXPECT_EQ(x.flag, 1);
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(static_cast<double>(x.v[i]), static_cast<double>(xv[i - 1]),
                    1e-17 * (1 + std::fabs(static_cast<double>(xv[i - 1]))))
            << "n=" << n << " i=" << i;
      for (int i = 1; i <= n; ++i) EXPECT_EQ(b.v[i], bv[i - 1]);  // the caller's b is unchanged
    } else {
      auto a = std::make_unique<matrixcl>(n);
      for (int i = 1; i <= n; ++i) {
        const auto row = readLine(in);
        for (int j = 1; j <= n; ++j) a->a[i][j] = complexl(row[2 * j - 2], row[2 * j - 1]);
      }
      const auto bv = readLine(in);
      const auto xv = readLine(in);
      vectorcl b(n);
      for (int i = 1; i <= n; ++i) b.v[i] = complexl(bv[2 * i - 2], bv[2 * i - 1]);
      const vectorcl x = SolveLinearSystem(*a, b);
      ASSERT_EQ(x.count, n);
      for (int i = 1; i <= n; ++i) {
        const complexl ref(xv[2 * i - 2], xv[2 * i - 1]);
        EXPECT_LE(static_cast<double>(Abs(x.v[i] - ref)), 1e-17 * (1 + static_cast<double>(Abs(ref))))
            << "n=" << n << " i=" << i;
      }
    }
  }
  EXPECT_EQ(systems, 11);
}

TEST(LinearSolve, PivotingAndSmallSystems) {
  struct Case {
    long double a11, a12, a21, a22, b1, b2, x1, x2;
  } cases[] = {
      {0, 1, 1, 0, 2, 3, 3, 2},   // zero first pivot: row 2 is taken
      {1, 2, -1, 1, 3, 0, 1, 1},  // equal magnitudes: the earlier row pivots
      {4, 1, 2, 3, 9, 13, 1.4L, 3.4L},
  };
  for (const auto& c : cases) {
    matrixl a(2);
    a.a[1][1] = c.a11, a.a[1][2] = c.a12, a.a[2][1] = c.a21, a.a[2][2] = c.a22;
    vectorl b(2);
    b.v[1] = c.b1, b.v[2] = c.b2;
    const vectorl x = SolveLinearSystem(a, b);
    ASSERT_EQ(x.count, 2);
    EXPECT_NEAR(static_cast<double>(x.v[1]), static_cast<double>(c.x1), 1e-18);
    EXPECT_NEAR(static_cast<double>(x.v[2]), static_cast<double>(c.x2), 1e-18);
  }
  matrixl one(1);
  one.a[1][1] = 4;
  vectorl b1(1);
  b1.v[1] = 2;
  EXPECT_EQ(SolveLinearSystem(one, b1).v[1], 0.5L);
  // The eliminated rows no longer hold the caller's entries.
  matrixl e(2);
  e.a[1][1] = 1, e.a[1][2] = 2, e.a[2][1] = 3, e.a[2][2] = 4;
  vectorl be(2);
  be.v[1] = 1, be.v[2] = 1;
  SolveLinearSystem(e, be);
  EXPECT_EQ(e.a[1][1], 0.0L);  // row 1 was eliminated against pivot row 2

  matrixcl c(2);
  c.a[1][1] = complexJ, c.a[1][2] = complexOne, c.a[2][1] = complexOne, c.a[2][2] = complexJ;
  vectorcl bc(2);
  bc.v[1] = complexl(1, 1), bc.v[2] = complexl(1, 1);
  const vectorcl xc = SolveLinearSystem(c, bc);
  ASSERT_EQ(xc.count, 2);
  EXPECT_LT(static_cast<double>(Abs(xc.v[1] - complexOne)), 1e-18);
  EXPECT_LT(static_cast<double>(Abs(xc.v[2] - complexOne)), 1e-18);
}

TEST(LinearSolve, ExactlySingularSystemsGiveTheEmptyVector) {
  const auto expectEmpty = [](const vectorl& x) {
    EXPECT_EQ(x.count, 0);
    EXPECT_EQ(x.flag, 0);
    for (int i = 0; i <= vectorl::capacity; ++i) EXPECT_EQ(x.v[i], 0.0L);
  };
  matrixl dependent(2);  // second row twice the first: the last pivot is exactly 0
  dependent.a[1][1] = 1, dependent.a[1][2] = 2, dependent.a[2][1] = 2, dependent.a[2][2] = 4;
  vectorl b(2);
  b.v[1] = 1, b.v[2] = 2;
  expectEmpty(SolveLinearSystem(dependent, b));
  matrixl zeroColumn(2);
  zeroColumn.a[1][2] = 1, zeroColumn.a[2][2] = 2;
  expectEmpty(SolveLinearSystem(zeroColumn, b));
  matrixl zero(1);
  vectorl b1(1);
  b1.v[1] = 1;
  expectEmpty(SolveLinearSystem(zero, b1));
  // A singular system of full size: two equal rows eliminate to an exactly zero row.
  // (A row that is only the sum of others leaves rounding residue, which counts as
  // regular: only an exact zero pivot is singular.)
  auto big = std::make_unique<matrixl>(61);
  for (int i = 1; i <= 60; ++i)
    for (int j = 1; j <= 61; ++j) big->a[i][j] = (i == j ? 8.0L : 0.0L) + ((i * 7 + j * 3) % 5) / 3.0L;
  for (int j = 1; j <= 61; ++j) big->a[61][j] = big->a[17][j];
  vectorl bb(61);
  expectEmpty(SolveLinearSystem(*big, bb));
  matrixcl zc(2);
  vectorcl bz(2);
  EXPECT_EQ(SolveLinearSystem(zc, bz).count, 0);
}

// The small matrix must give what the full one gives, digit for digit: the passive
// sections' 4 x 4 systems moved to it from a shared full matrix.
TEST(LinearSolve, SmallComplexMatrixEliminatesAsTheFullOne) {
  struct Case {
    int n;
    complexl a[4][4];
    complexl b[4];
  } cases[] = {
      {4,
       {{complexl(3, 1), complexl(-1, 0.5L), complexl(0.25L, 0), complexl(0, -2)},
        {complexl(1, -1), complexl(5, 0), complexl(-2, 1), complexl(0.5L, 0.5L)},
        {complexl(0, 2), complexl(1, 1), complexl(-4, 0.1L), complexl(1, 0)},
        {complexl(0.1L, 0), complexl(0, -1), complexl(2, 2), complexl(6, -3)}},
       {complexl(1, 0), complexl(0, 1), complexl(-1, 2), complexl(3, -0.5L)}},
      // a zero first pivot and a tie of sizes: the permutation decides the digits
      {4,
       {{complexl(0, 0), complexl(1, 0), complexl(2, 0), complexl(0, 1)},
        {complexl(0, 2), complexl(1, 3), complexl(0, 0), complexl(1, 0)},
        {complexl(2, 0), complexl(0, 0), complexl(1, -1), complexl(0, 0)},
        {complexl(1, 1), complexl(0, 1), complexl(0, 0), complexl(4, 0)}},
       {complexl(1, 1), complexl(0, 0), complexl(2, 0), complexl(0, -1)}},
      {3,
       {{complexl(1e-9L, 0), complexl(1, 0), complexl(0, 1)},
        {complexl(1, 0), complexl(1e9L, 1), complexl(0, 0)},
        {complexl(0, -1), complexl(0, 0), complexl(7, 7)}},
       {complexl(1, 0), complexl(2, 0), complexl(3, 0)}},
      // two equal rows: singular, the empty vector from both
      {4,
       {{complexl(1, 0), complexl(2, 0), complexl(0, 1), complexl(1, 1)},
        {complexl(1, 0), complexl(2, 0), complexl(0, 1), complexl(1, 1)},
        {complexl(0, 0), complexl(1, 0), complexl(3, 0), complexl(0, 0)},
        {complexl(2, 0), complexl(0, 0), complexl(0, 0), complexl(1, 0)}},
       {complexl(1, 0), complexl(1, 0), complexl(0, 0), complexl(0, 0)}},
  };
  for (const Case& c : cases) {
    auto full = std::make_unique<matrixcl>(c.n);
    matrixcl4 small(c.n);
    vectorcl b(c.n);
    for (int i = 1; i <= c.n; ++i) {
      for (int j = 1; j <= c.n; ++j) full->a[i][j] = small.a[i][j] = c.a[i - 1][j - 1];
      b.v[i] = c.b[i - 1];
    }
    const vectorcl expected = SolveLinearSystem(*full, b);
    const vectorcl x = SolveLinearSystem(small, b);
    ASSERT_EQ(x.count, expected.count) << "n=" << c.n;
    EXPECT_EQ(x.flag, expected.flag);
    for (int i = 1; i <= expected.count; ++i) {
      EXPECT_EQ(x.v[i].re, expected.v[i].re) << "n=" << c.n << " i=" << i;
      EXPECT_EQ(x.v[i].im, expected.v[i].im) << "n=" << c.n << " i=" << i;
    }
  }
  morvane::CapacityTrapOff off;
  EXPECT_EQ(matrixcl4(5).n, 4);
  matrixcl4 past(4);
  past.n = 5;  // set past the capacity by hand: refused, never overrun
  EXPECT_EQ(SolveLinearSystem(past, vectorcl(5)).count, 0);
}

TEST(Vectors, Construction) {
  EXPECT_EQ(vectorl(static_cast<char>(5)).flag, 5);
  EXPECT_EQ(vectorl(4).count, 4);
  const vectorp one(preciseInt[7]);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.v[1], preciseInt[7]);
  EXPECT_TRUE(one.v[2].isZero());
}

TEST(Vectors, CapacityIsKept) {
  morvane::CapacityTrapOff off;
  const long before = morvane::capacityOverflowCount();
  EXPECT_EQ(vectorl(80).count, vectorl::capacity);
  auto m = std::make_unique<matrixl>(62);
  EXPECT_EQ(m->n, matrixl::capacity);
  m->n = 70;  // set past the capacity by hand: refused
  EXPECT_EQ(SolveLinearSystem(*m, vectorl(3)).count, 0);
  EXPECT_GE(morvane::capacityOverflowCount(), before + 3);
}

}  // namespace
