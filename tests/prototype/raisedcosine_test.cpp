// The raised-cosine tables and their assembly: the published rows bit for bit, the rules
// every entry keeps, the figures of each entry against an independent rebuild
// (data/raisedcosine_check.py: mpmath residues, its own magnitude and delay code), and the
// prototype objects the builder writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "numeric/complexl.h"
#include "poly/poly2l.h"
#include "prototype/raisedcosine.h"
#include "tests/prototype/fixture.h"
#include "tests/support/reference_table.h"

namespace {

// Roll-off in percent by table index. This is the order of the tables, not that of the dialog's
// items, which itemOf translates.
const int percents[10] = {15, 20, 25, 30, 35, 40, 45, 50, 75, 100};

// One published row. rolloff is an index into percents, while order counts from 1 and becomes an
// index by subtracting 1. A complex pair is listed once by its upper member, a real value with im
// = 0.
struct GivenRow {
  int table;  // 0 raised cosine, 1 root
  int rolloff;
  int order;
  std::vector<RaisedCosineValue> poles;
  std::vector<RaisedCosineValue> zeros;
};

const std::vector<GivenRow>& givenRows() {
  // The entry for order 12 shows the storage: five pairs and two real poles make 12, and five zero
  // pairs make 10. The literals must keep their printed digits, since they are compared for
  // equality.
  static const std::vector<GivenRow> rows = {
      {1, 0, 1, {{-1.07618324066, 0.0}}, {}},
      {1, 0, 2, {{-0.792841235896, 0.428307184896}}, {{0.950121654501, 2.20068376068}}},
      {1, 0, 3, {{-0.560491659049, 0.673625991737}, {-1.4529370295, 0.0}},
       {{0.649710131867, 1.84457036334}, {1.72980935788, 0.0}}},
      {0, 0, 1, {{-0.50206677452, 0.0}}, {}},
      {0, 0, 2, {{-0.582726472054, 0.541779665239}}, {{0.875797262523, 2.05081354859}}},
      {0, 0, 3, {{-0.532059746405, 0.678816542069}, {-1.21671553203, 0.0}},
       {{0.62130745553, 1.75537194447}, {1.65161817236, 0.0}}},
      {0, 7, 12,
       {{-0.199564182667, 1.18390007886},
        {-0.689245182038, 0.69791709419},
        {-0.40726782161, 0.722807731499},
        {-0.921072791865, 0.874720378898},
        {-0.449200968569, 1.0040139739},
        {-0.576827823313, 0.0},
        {-0.946418666387, 0.0}},
       {{0.216419310114, 1.3265187386},
        {0.317933850865, 0.888962850194},
        {0.629408477138, 0.218111710723},
        {0.455159979901, 0.413162149834},
        {0.598528912583, 0.292008969162}}},
  };
  return rows;
}

// The published order-1 poles (the root table's 30 % one is not published).
const double order1Poles[2][10] = {
    {-0.50206677452, -0.449622688439, -0.50886333443, -0.438230166715, -0.51134879849, -0.512570964786,
     -0.514010359562, -0.513712737217, -0.526691289865, -0.553293662922},
    {-1.07618324066, -1.06697591981, -1.05891492668, 0.0, -1.04580771564, -1.04058541024, -1.0361526608,
     -1.03244790425, -1.02316356305, -1.01094890511},
};

// The figures the fits do not reach, as "<entry> <figure>" (the generator's report and the
// rebuild give the best values found). Every figure is met today, so the list is empty; a
// miss is listed here only with its best value in the generator's report, the agreement
// with the rebuild still holds for it, and a listed figure that is met must leave the list.
const std::set<std::string>& missedFigures() {
  static const std::set<std::string> missed = {};
  return missed;
}

// The degree of the equaliser numerator: none for order 1, equal to the order up to 10, and 10
// from there on. Order 9 gives 9, order 12 gives 10.
int zeroDegreeOf(int order) { return order == 1 ? 0 : order <= 10 ? order : 10; }

// The ideal magnitude for roll-off a with the band edge at 1: flat up to 1 - a, zero from 1 + a,
// and half a cosine wave between. At w = 1 it is 0.5 for any a, about -6 dB, and its root is
// 0.707, about -3 dB. The roll-off must be above zero, as the slope divides by it.
long double spectrum(long double a, long double w, bool root) {
  long double r = 1.0L;
  if (w >= 1.0L + a) {
    r = 0.0L;
  } else if (w > 1.0L - a) {
    r = 0.5L * (1.0L + cosl(3.14159265358979323846L * (w - 1.0L + a) / (2.0L * a)));
  }
  return root ? sqrtl(r) : r;
}

// The "Alpha(%)" item of a table roll-off index.
int itemOf(int rolloff) {
  // A search is used because the item order follows no formula. An index without an item gives -1,
  // which the look-up refuses.
  for (int item = 0; item < 10; ++item)
    if (RaisedCosineRolloffIndex(item) == rolloff) return item;
  return -1;
}

// Adds the raised-cosine choices to the common fixture. The design type and order are global
// values, the rest are controls, so a test has to set both before it builds.
class RaisedCosineFixture : public PrototypeFixture {
 protected:
  // Every box is written on each call, so a test that loops over designs does not inherit a box
  // from the previous one. The roll-off is given as a table index and stored as the dialog item.
  void Design(bool root, int rolloff, int order, bool box1 = false, bool box2 = false, bool box3 = false) {
    filterType = 10;
    filterOrder = order;
    controls.rootRaised.checked = root;
    controls.cosineAlphaItem = itemOf(rolloff);
    controls.dataTransmission1.checked = box1;
    controls.dataTransmission2.checked = box2;
    controls.dataTransmission3.checked = box3;
  }
};

// Equality of the doubles is wanted: published digits must not be replaced by refitted values that
// are merely close. The long rows and the order-1 poles are checked in turn.
TEST(RaisedCosineTables, PublishedValuesAreStoredBitForBit) {
  for (const GivenRow& row : givenRows()) {
    SCOPED_TRACE(std::to_string(row.table) + " " + std::to_string(percents[row.rolloff]) + "% order " +
                 std::to_string(row.order));
    const RaisedCosineEntry& e = raisedCosineTables[row.table][row.rolloff][row.order - 1];
    // The counts are asserted before the loops, which index the expected vectors by the table's
    // own counts.
    ASSERT_EQ(e.poleCount, static_cast<int>(row.poles.size()));
    ASSERT_EQ(e.zeroCount, static_cast<int>(row.zeros.size()));
    for (int i = 0; i < e.poleCount; ++i) {
      EXPECT_EQ(e.poles[i].re, row.poles[i].re);
      EXPECT_EQ(e.poles[i].im, row.poles[i].im);
    }
    for (int i = 0; i < e.zeroCount; ++i) {
      EXPECT_EQ(e.zeros[i].re, row.zeros[i].re);
      EXPECT_EQ(e.zeros[i].im, row.zeros[i].im);
    }
  }
  for (int table = 0; table < 2; ++table) {
    for (int r = 0; r < 10; ++r) {
      if (order1Poles[table][r] == 0.0) continue;
      const RaisedCosineEntry& e = raisedCosineTables[table][r][0];
      ASSERT_EQ(e.poleCount, 1);
      EXPECT_EQ(e.poles[0].re, order1Poles[table][r]) << table << " " << percents[r];
      EXPECT_EQ(e.poles[0].im, 0.0);
      EXPECT_EQ(e.zeroCount, 0);
    }
  }
}

// Every entry: poles left, zeros right, upper members only; pole degree = order with at
// most 8 real poles; zero degree 0, n or 10 stored as pairs and at most one real zero;
// counts within the arrays; each value a 12-digit decimal.
TEST(RaisedCosineTables, EveryEntryKeepsTheRules) {
  // All 400 entries are visited: two tables, ten roll-offs, twenty orders.
  for (int table = 0; table < 2; ++table) {
    for (int r = 0; r < 10; ++r) {
      for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(std::to_string(table) + " " + std::to_string(percents[r]) + "% order " + std::to_string(n));
        const RaisedCosineEntry& e = raisedCosineTables[table][r][n - 1];
        ASSERT_GE(e.poleCount, 1);
        ASSERT_LE(e.poleCount, 12);
        ASSERT_GE(e.zeroCount, 0);
        ASSERT_LE(e.zeroCount, 5);
        // The degree is rebuilt from the stored members: a complex one stands for a conjugate pair
        // and counts 2, a real one counts 1.
        int degree = 0, realPoles = 0;
        for (int i = 0; i < e.poleCount; ++i) {
          EXPECT_LT(e.poles[i].re, 0.0);
          EXPECT_GE(e.poles[i].im, 0.0);
          degree += e.poles[i].im == 0.0 ? 1 : 2;
          realPoles += e.poles[i].im == 0.0 ? 1 : 0;
        }
        EXPECT_EQ(degree, n);
        EXPECT_LE(realPoles, 8);
        int zeroDegree = 0, realZeros = 0;
        for (int i = 0; i < e.zeroCount; ++i) {
          EXPECT_GT(e.zeros[i].re, 0.0);
          EXPECT_GE(e.zeros[i].im, 0.0);
          zeroDegree += e.zeros[i].im == 0.0 ? 1 : 2;
          realZeros += e.zeros[i].im == 0.0 ? 1 : 0;
        }
        EXPECT_EQ(zeroDegree, zeroDegreeOf(n));
        // Pairs contribute an even degree, so an odd zero degree needs exactly one real zero and
        // an even one needs none. Orders 3, 5, 7 and 9 are the odd cases.
        EXPECT_EQ(realZeros, zeroDegreeOf(n) % 2);
        for (int i = 0; i < e.poleCount + e.zeroCount; ++i) {
          // One loop runs through the poles and then the zeros, so the digit rule applies to both.
          const RaisedCosineValue v = i < e.poleCount ? e.poles[i] : e.zeros[i - e.poleCount];
          for (double part : {v.re, v.im}) {
            char text[40];
            // Printing with 12 significant digits and reading back returns the same double only if
            // the value was written with at most 12 digits. A value with more digits would come
            // back changed.
            std::snprintf(text, sizeof text, "%.12g", part);
            EXPECT_EQ(std::strtod(text, nullptr), part);
          }
        }
      }
    }
  }
}

// The items do not run in ascending percent, so using an item directly as a table index would
// select another roll-off without any error. Items outside 0 to 9 give 0 percent.
TEST(RaisedCosineTables, AlphaItemsFollowTheCaptionsNotThePositions) {
  const int expected[10] = {15, 40, 20, 45, 25, 50, 30, 75, 35, 100};
  for (int item = 0; item < 10; ++item) EXPECT_EQ(RaisedCosineRolloffPercent(item), expected[item]) << item;
  EXPECT_EQ(RaisedCosineRolloffPercent(-1), 0);
  EXPECT_EQ(RaisedCosineRolloffPercent(10), 0);
  // Item 1 is 40 % (table index 5), item 2 is 20 % (index 1).
  const RaisedCosineLists forty = LookUpRaisedCosine(false, 1, 7);
  const RaisedCosineLists twenty = LookUpRaisedCosine(false, 2, 7);
  ASSERT_TRUE(forty.found && twenty.found);
  // The last index is 6 for order 7, and the list of poles counts from 1 while the table counts
  // from 0.
  EXPECT_EQ(forty.poles.root[1].re, static_cast<long double>(raisedCosineTables[0][5][6].poles[0].re));
  EXPECT_EQ(twenty.poles.root[1].re, static_cast<long double>(raisedCosineTables[0][1][6].poles[0].re));
  // No item, then orders 0 and 21, one step outside the tables at each end.
  EXPECT_FALSE(LookUpRaisedCosine(false, -1, 7).found);
  EXPECT_FALSE(LookUpRaisedCosine(true, 3, 0).found);
  EXPECT_FALSE(LookUpRaisedCosine(true, 3, 21).found);
}

// M(1) and max |M - R| of the assembled companion, on the checker's grid, against the
// checker's figures; and the limits the tables promise for orders 10 to 20.
TEST_F(RaisedCosineFixture, FiguresOfEveryEntryAgreeWithTheIndependentRebuild) {
  const auto& table = morvane::test::ReferenceTableAt(std::string(MORVANE_TEST_DATA) + "/raisedcosine_check.txt");
  ASSERT_FALSE(table.empty());
  // Counts how often a listed miss is looked up, for the check after the loops.
  size_t listedSeen = 0;
  for (int root = 0; root < 2; ++root) {
    for (int r = 0; r < 10; ++r) {
      for (int n = 1; n <= 20; ++n) {
        const std::string name =
            std::string(root ? "root_" : "rc_") + std::to_string(percents[r]) + "_" + std::to_string(n);
        SCOPED_TRACE(name);
        const std::vector<long double>& f = table.row("entry", name);
        // Seven figures per entry. Used here are 0 for M(1), 1 for the crossing, 2 for the largest
        // error, 4 for the delay variation, and 5 or 6 for the intersymbol figure of the raised or
        // the root table.
        ASSERT_EQ(f.size(), 7u);
        // The companion holds the poles alone, so its magnitude is that of the prototype without
        // the equaliser's added degree.
        const RaisedCosineAssembly a = AssembleRaisedCosine(LookUpRaisedCosine(root, itemOf(r), n), 0);
        const poly2l companion = MakePoly2l(a.companionNumerator, a.companionDenominator);
        const long double m1 = 20.0L * log10l(Abs(companion.valueAt(complexl(0.0L, 1.0L))));
        long double err = 0.0L;
        // Frequencies 0 to 2 in steps of 0.001. The maximum depends on the grid, so another step
        // would break the agreement to 1e-9 even with correct tables.
        for (int k = 0; k <= 2000; ++k) {
          const long double w = 0.001L * k;
          err = std::max(err, fabsl(Abs(companion.valueAt(complexl(0.0L, w))) - spectrum(percents[r] / 100.0L, w, root)));
        }
        EXPECT_NEAR(m1, f[0], 1e-9L);
        EXPECT_NEAR(err, f[2], 1e-9L);
        // Works in both directions: an unlisted figure has to meet its limit, and a listed one has
        // to miss it, so the list cannot go stale.
        auto limit = [&](const char* figure, bool met) {
          const bool listed = missedFigures().count(name + " " + figure) != 0;
          if (listed) {
            ++listedSeen;
            EXPECT_FALSE(met) << figure << " is met now: take it off the list of misses";
          } else {
            EXPECT_TRUE(met) << figure;
          }
        };
        if (n >= 10) {
          // The bounds in dB lie around the ideal -3 for the root table and -6 for the raised
          // cosine.
          const long double lo = root ? -3.26L : -6.64L, hi = root ? -2.87L : -5.87L;
          limit("M(1)", m1 >= lo && m1 <= hi);
          limit("crossing", f[1] >= (root ? 0.988L : 0.994L) && f[1] <= (root ? 1.005L : 1.004L));
          // The limit tightens from order 15: for the root table from 0.115 to 0.077, for the
          // other from 0.064 to 0.046.
          limit("max error", err <= (root ? (n >= 15 ? 0.077L : 0.115L) : (n >= 15 ? 0.046L : 0.064L)));
          limit("delay variation", f[4] <= (root ? 0.145L : 0.136L));
        }
        // This figure is already promised from order 8, two orders before the others. Each table
        // is held to its own: the raised cosine to figure 5, the root to figure 6.
        if (n >= 8) limit("intersymbol", root ? f[6] <= 0.009L : f[5] <= 0.0017L);
      }
    }
  }
  // A name in the list that is misspelled, or whose figure has no limit at that order, is never
  // looked up, and the counts then differ.
  EXPECT_EQ(listedSeen, missedFigures().size());
}

// Each equaliser zero z in the right half plane brings a pole at its mirror image in the left. The
// pair has unit magnitude on the axis, so the full function and its companion differ only in phase
// and delay. That is checked through degrees, magnitude and group delay.
TEST_F(RaisedCosineFixture, PrototypeIsThePolePartTimesAnAllPass) {
  struct Case {
    bool root;
    int rolloff, order;
  };
  // The cases cover both tables, a degree capped at 10 (orders 11, 12 and 20), an odd order with a
  // real zero, and the small order 2.
  for (const Case c : {Case{false, 7, 12}, Case{true, 0, 3}, Case{false, 5, 20}, Case{true, 9, 11}, Case{false, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.root) + " " + std::to_string(percents[c.rolloff]) + " " + std::to_string(c.order));
    ResetPrototypeObjects();
    Design(c.root, c.rolloff, c.order);
    ASSERT_TRUE(BuildRaisedCosinePrototype(controls));
    const RaisedCosineEntry& e = raisedCosineTables[c.root][c.rolloff][c.order - 1];
    // The equaliser zeros as stored.
    ASSERT_EQ(equalizerZeros.count, e.zeroCount);
    // The zeros are compared as written by the builder, one-based there and zero-based in the
    // table.
    for (int i = 0; i < e.zeroCount; ++i) {
      EXPECT_EQ(equalizerZeros.root[i + 1].re, static_cast<long double>(e.zeros[i].re));
      EXPECT_EQ(equalizerZeros.root[i + 1].im, static_cast<long double>(e.zeros[i].im));
    }
    const int z = zeroDegreeOf(c.order);
    EXPECT_EQ(protoFunction.numerator.degree, z);
    // The mirrored poles add the zero degree to the order: order 12 gives a numerator of degree 10
    // over a denominator of degree 22.
    EXPECT_EQ(protoFunction.denominator.degree, c.order + z);
    EXPECT_EQ(protoCompanion.numerator.degree, 0);
    EXPECT_EQ(protoCompanion.denominator.degree, c.order);
    EXPECT_EQ(protoCompanion.valid, 1);
    EXPECT_NEAR(protoFunction.valueAt(0.0L), 1.0L, 1e-15L);
    EXPECT_NEAR(protoCompanion.valueAt(0.0L), 1.0L, 1e-15L);
    // DC is checked above, so the samples start at 0.01 and run to 2 rad/s.
    for (int k = 1; k <= 200; ++k) {
      const complexl s(0.0L, 0.01L * k);
      const long double hf = Abs(protoFunction.valueAt(s)), hc = Abs(protoCompanion.valueAt(s));
      EXPECT_NEAR(hf, hc, 1e-12L * hc) << 0.01L * k;
    }
    // The all-pass factors add the delay 2 Re z / (Re z^2 + (w - Im z)^2) per zero.
    const long double w = 0.7L;
    long double added = 0.0L;
    for (int i = 0; i < e.zeroCount; ++i) {
      const long double a = e.zeros[i].re, b = e.zeros[i].im;
      added += 2.0L * a / (a * a + (w - b) * (w - b));
      // A stored complex zero stands for its conjugate too, which lies at -b and adds its own
      // delay. A real zero must be counted once only.
      if (b != 0.0L) added += 2.0L * a / (a * a + (w + b) * (w + b));
    }
    EXPECT_NEAR(protoFunction.groupDelay(w) - protoCompanion.groupDelay(w), added, 1e-9L * added);
  }
}

TEST_F(RaisedCosineFixture, DataTransmissionBoxesDropTheEqualiser) {
  struct Case {
    bool box1, box2, box3;
    int mode;
  };
  // All eight combinations of the boxes. When several are checked, the one with the highest number
  // decides: boxes 1 and 2 give mode 2, and any set with box 3 gives mode 3.
  const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                        {false, false, true, 3},  {true, true, false, 2},  {false, true, true, 3},
                        {true, false, true, 3},   {true, true, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box1) + std::to_string(c.box2) + std::to_string(c.box3));
    EXPECT_EQ(DataTransmissionMode(c.box1, c.box2, c.box3), c.mode);
    ResetPrototypeObjects();
    Design(false, 5, 9, c.box1, c.box2, c.box3);
    ASSERT_TRUE(BuildRaisedCosinePrototype(controls));
    if (c.mode == 0) {
      // Order 9 has zero degree 9, stored as four pairs and one real zero, hence 5 entries. The
      // denominator has 9 poles of its own and 9 mirrored ones.
      EXPECT_EQ(equalizerZeros.count, 5);
      EXPECT_EQ(protoFunction.denominator.degree, 18);
      continue;
    }
    EXPECT_EQ(equalizerZeros.count, 0);
    // Without the equaliser the function must equal its companion coefficient by coefficient, not
    // only in magnitude.
    EXPECT_TRUE(protoFunction.numerator == protoCompanion.numerator);
    EXPECT_TRUE(protoFunction.denominator == protoCompanion.denominator);
    EXPECT_EQ(protoFunction.denominator.degree, 9);
  }
}

// Order 1 has no zeros: the function is its companion whatever the boxes say.
TEST_F(RaisedCosineFixture, OrderOneIsOneRealPole) {
  Design(true, 4, 1);
  ASSERT_TRUE(BuildRaisedCosinePrototype(controls));
  EXPECT_EQ(equalizerZeros.count, 0);
  EXPECT_EQ(protoFunction.denominator.degree, 1);
  EXPECT_EQ(protoFunction.numerator.degree, 0);
  // The denominator is s - p for the real pole p, so its constant term is the stored value with
  // the sign turned.
  EXPECT_EQ(protoFunction.denominator.c[0], -static_cast<long double>(raisedCosineTables[1][4][0].poles[0].re));
}

// The driver goes on with the tables' prototype; the root table halves the level at 1 rad/s.
TEST_F(RaisedCosineFixture, DriverBuildsFromTheTables) {
  for (bool root : {false, true}) {
    ResetPrototypeObjects();
    Design(root, 5, 14);
    // The full driver is used in place of the builder alone, so this also shows that it accepts
    // type 10 and leaves both objects valid.
    SynthesizePrototype(controls);
    ASSERT_EQ(protoFunction.valid, 1);
    ASSERT_EQ(protoCompanion.valid, 1);
    const long double db = 20.0L * log10l(Abs(protoFunction.valueAt(complexl(0.0L, 1.0L))));
    // The band of 0.35 dB allows for the fit, which does not pass through the ideal level exactly.
    EXPECT_NEAR(db, root ? -3.0L : -6.0L, 0.35L);
  }
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(RaisedCosineFixture, NoAlphaItemIsRefused) {
  Design(false, 5, 6);
  // Set after Design, which writes the item itself and would otherwise restore a usable one.
  controls.cosineAlphaItem = -1;
  // Cleared beforehand so that the check below can tell whether the driver marked the refused
  // design as valid.
  protoFunction.valid = 0;
  SynthesizePrototype(controls);
  EXPECT_EQ(protoFunction.valid, 0);
  // Exactly one report; the assertion also protects the access to the first element.
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  const morvane::Notice& n = morvane::ErrorBoxReports()[0];
  EXPECT_EQ(n.heading, "Error");
  EXPECT_EQ(n.line1, "Select an Alpha(%) Value");
  // The second line is optional. An absent one turns into an empty text, which fails the
  // comparison with a readable message and does not throw.
  EXPECT_EQ(n.line2.value_or(""), "for the Raised Cosine Filter");
  // A refused design must not leave infinities or NaNs in the polynomial, as they would spread
  // into whatever reads the object next.
  for (int k = 0; k <= protoFunction.denominator.degree; ++k) EXPECT_TRUE(std::isfinite(protoFunction.denominator.c[k]));
}

}  // namespace
