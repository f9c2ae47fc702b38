// Termination tables: the impedance at a frequency against numpy.interp of each part
// (tests/records/gen_termination_reference.py), and the row conversions against their
// closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "records/termination.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

struct Row {
  long double f, re, im;
};
struct Case {
  std::vector<Row> rows;
  std::vector<Row> points;  // w and the impedance there
};

std::vector<Case> referenceCases() {
  const std::string path = std::string(MORVANE_TEST_DATA).append("/termination_reference.txt");
  std::ifstream in(path);
  EXPECT_TRUE(in.good());
  std::vector<Case> cases;
  int stated = -1, read = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "#") {
      words >> stated;
      continue;
    }
    std::vector<long double> v;
    std::string s;
    while (words >> s) v.push_back(std::strtold(s.c_str(), nullptr));
    ++read;
    if (kind == "table") {
      cases.emplace_back();
      for (size_t i = 0; i + 2 < v.size(); i += 3) cases.back().rows.push_back({v[i], v[i + 1], v[i + 2]});
    } else if (kind == "at" && v.size() == 3 && !cases.empty()) {
      cases.back().points.push_back({v[0], v[1], v[2]});
    } else {
      ADD_FAILURE() << "unreadable line " << line;
    }
  }
  EXPECT_EQ(read, stated);
  return cases;
}

terminationtable cartesian(const std::vector<Row>& rows) {
  terminationtable t;
  for (const Row& r : rows)
    EXPECT_TRUE(AddTerminationRow(
        t, r.f, TerminationRowImpedance(zDefinitionCartesian, jxDefinitionReactance, r.f, r.re, r.im)));
  SortTerminationTable(t);
  return t;
}

TEST(TerminationTable, ImpedanceMatchesNumpyInterpOfEachPart) {
  const std::vector<Case> cases = referenceCases();
  ASSERT_EQ(cases.size(), 4u);
  for (const Case& c : cases) {
    const terminationtable t = cartesian(c.rows);
    ASSERT_EQ(t.last, int(c.rows.size()) - 1);
    // Ascending, each row with its own parts.
    long double scale = 0.0L;
    for (int i = 0; i <= t.last; ++i) {
      if (i > 0) {
        EXPECT_LT(t.frequency[i - 1], t.frequency[i]);
      }
      bool found = false;
      for (const Row& r : c.rows)
        found = found || (r.f == t.frequency[i] && r.re == t.realPart[i] && r.im == t.imaginaryPart[i]);
      EXPECT_TRUE(found) << "row " << i;
      scale = std::max({scale, std::fabs(t.realPart[i]), std::fabs(t.imaginaryPart[i])});
    }
    for (const Row& p : c.points) {
      const complexl z = TerminationImpedanceAt(t, p.f);
      EXPECT_LE(std::fabs(z.re - p.re), 1e-15L * scale) << "re at " << double(p.f);
      EXPECT_LE(std::fabs(z.im - p.im), 1e-15L * scale) << "im at " << double(p.f);
    }
  }
}

TEST(TerminationTable, OfTwoRowsAtOneFrequencyTheFirstWins) {
  const terminationtable t = cartesian({{1, 3, 0}, {2, 7, 0}, {2, 9, 0}, {5, 1, 1}});
  EXPECT_EQ(t.realPart[1], 7.0L);
  EXPECT_EQ(t.realPart[2], 9.0L);
  EXPECT_EQ(TerminationImpedanceAt(t, 2.0L).re, 7.0L);
  // Between the second of the pair and the next row the interpolation starts from it.
  EXPECT_NEAR(double(TerminationImpedanceAt(t, 3.5L).re), 5.0, 1e-15);
  EXPECT_NEAR(double(TerminationImpedanceAt(t, 1.5L).re), 5.0, 1e-15);
  // A frequency that compares with nothing gives the last row.
  EXPECT_EQ(TerminationImpedanceAt(t, std::numeric_limits<long double>::quiet_NaN()).re, 1.0L);
}

// Sorting keeps rows of one frequency in the order they were entered, wherever the other
// rows stand: the order std::stable_sort gives. The real part numbers the rows as entered.
TEST(TerminationTable, SortKeepsTheEntryOrderOfEqualFrequencies) {
  std::vector<std::vector<long double>> orders = {
      {2, 2, 1},           // a pair that one smaller row follows
      {3, 2, 1, 2},        // a pair split by a smaller row
      {5, 5, 5, 1, 1, 0},  // a triple and a pair
  };
  // Every row of a full table on one of four frequencies, in a scrambled entry order.
  std::vector<long double> many;
  for (int i = 0; i < terminationtable::capacity; ++i) many.push_back((i * 37) % 4);
  orders.push_back(many);
  for (const std::vector<long double>& frequencies : orders) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
      rows.push_back({frequencies[i], static_cast<long double>(i), 0});
    std::vector<Row> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) { return a.f < b.f; });
    const terminationtable t = cartesian(rows);
    ASSERT_EQ(t.last + 1, int(rows.size()));
    for (int i = 0; i <= t.last; ++i) {
      EXPECT_EQ(t.frequency[i], expected[i].f) << "row " << i << " of " << rows.size();
      EXPECT_EQ(t.realPart[i], expected[i].re) << "row " << i << " of " << rows.size();
    }
  }
}

TEST(TerminationTable, AFullTableRefusesMoreRows) {
  terminationtable t;
  for (int i = 0; i < terminationtable::capacity; ++i) EXPECT_TRUE(AddTerminationRow(t, i, complexl(i, 0)));
  EXPECT_FALSE(AddTerminationRow(t, 99, complexl(99, 0)));
  EXPECT_EQ(t.last, terminationtable::capacity - 1);
  EXPECT_EQ(TerminationImpedanceAt(t, 1000.0L).re, 50.0L);
}

TEST(TerminationRow, ConversionsFollowTheirClosedForms) {
  const long double w = 2.0L * kPi;
  // Polar: magnitude and degrees, whatever the JX definition says.
  for (int jx : {jxDefinitionReactance, jxDefinitionInductance, jxDefinitionCapacitance}) {
    const complexl z = TerminationRowImpedance(zDefinitionPolar, jx, w, 10.0L, 30.0L);
    EXPECT_NEAR(double(z.re), 10.0 * std::sqrt(3.0) / 2.0, 1e-14);
    EXPECT_NEAR(double(z.im), 5.0, 1e-14);
  }
  EXPECT_EQ(TerminationRowImpedance(zDefinitionPolar, 0, w, 10.0L, 0.0L).im, 0.0L);
  // Inductance and capacitance as reactances at w.
  const complexl l = TerminationRowImpedance(zDefinitionCartesian, jxDefinitionInductance, w, 1.0L, 1e-3L);
  EXPECT_EQ(l.re, 1.0L);
  EXPECT_NEAR(double(l.im), 2.0 * std::numbers::pi * 1e-3, 1e-18);
  const complexl c = TerminationRowImpedance(zDefinitionCartesian, jxDefinitionCapacitance, w, 1.0L, 1e-6L);
  EXPECT_NEAR(double(c.im / (-1.0L / (w * 1e-6L))), 1.0, 1e-15);
  EXPECT_EQ(TerminationRowImpedance(zDefinitionCartesian, jxDefinitionCapacitance, w, 1.0L, 0.0L).im, 0.0L);
  EXPECT_EQ(TerminationRowImpedance(zDefinitionCartesian, jxDefinitionCapacitance, 0.0L, 1.0L, 1e-6L).im, 1e-6L);
  // Parallel: R || jX = jRX / (R + jX) = (R X^2 + j R^2 X) / (R^2 + X^2); X = 0 is R alone.
  const complexl p = TerminationRowImpedance(zDefinitionParallel, jxDefinitionReactance, w, 50.0L, 30.0L);
  EXPECT_NEAR(double(p.re), 50.0 * 900.0 / 3400.0, 1e-13);
  EXPECT_NEAR(double(p.im), 2500.0 * 30.0 / 3400.0, 1e-13);
  const complexl r = TerminationRowImpedance(zDefinitionParallel, jxDefinitionReactance, w, 50.0L, 0.0L);
  EXPECT_EQ(r.re, 50.0L);
  EXPECT_EQ(r.im, 0.0L);
}

}  // namespace
