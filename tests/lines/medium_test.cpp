// Lines on their medium: the effective-permittivity rule as written (mpmath), the
// microstrip and stripline impedances against published forms (Hammerstad-Jensen 1980,
// Cohn's exact zero-thickness stripline), the width look-up as the inverse of the
// impedance, the per-metre values, and the substrates that admit no table.
#include <gtest/gtest.h>

#include <cmath>

#include "app/designvalues.h"
#include "app/notice.h"
#include "lines/medium.h"
#include "response/interpolation.h"
#include "tests/lines/line_fixture.h"

namespace {

substrate Medium(int kind, double er, double h, double t) {
  substrate m;
  m.lineKind = kind;
  m.relPermittivity = er;
  m.height = h;
  m.thickness = t;
  return m;
}

// The width LineOnMedium gives for z on the medium, with its outputs.
struct Placed {
  long double width, length = -7, n = -7, l = -7, c = -7;
};
Placed Place(long double z, const substrate& m, long double idealLength = 0.1L, long double percent = 100.0L) {
  Placed p;
  p.width = LineOnMedium(z, idealLength, p.length, p.n, percent, p.l, p.c, m);
  return p;
}

}  // namespace

TEST(LineMedium, EffectivePermittivityAsWritten) {
  const auto rows = lines::Rows("eeff");
  ASSERT_EQ(rows.size(), 72u);
  for (const auto& r : rows) {
    const double got = MicrostripEffPermittivity(static_cast<double>(r[0]), static_cast<double>(r[1]),
                                                 static_cast<double>(r[2]));
    EXPECT_LT(std::fabs(got / static_cast<double>(r[3]) - 1), 1e-15) << r[0] << " " << r[1] << " " << r[2];
  }
  // w/h = 1 without thickness: F = 1/sqrt(13) exactly.
  const double e = MicrostripEffPermittivity(9.8, 1.0, 0.0);
  EXPECT_NEAR(e * e, 6.6203404316955, 1e-12);
  // Below 1e-6 no thickness correction; at it, the correction.
  EXPECT_EQ(MicrostripEffPermittivity(9.8, 2.0, 0.999e-6), MicrostripEffPermittivity(9.8, 2.0, 0.0));
  EXPECT_LT(MicrostripEffPermittivity(9.8, 2.0, 1e-6), MicrostripEffPermittivity(9.8, 2.0, 0.0));
}

TEST(LineMedium, MicrostripAgainstHammerstadJensen) {
  const auto rows = lines::Rows("hj");
  ASSERT_EQ(rows.size(), 18u);
  double worstE = 0, worstZ = 0;
  for (const auto& r : rows) {
    const double er = static_cast<double>(r[0]), u = static_cast<double>(r[1]);
    const double e = MicrostripEffPermittivity(er, u, 0.0);
    worstE = std::max(worstE, std::fabs(e * e / static_cast<double>(r[2]) - 1));
    const long double z = StripImpedance(Medium(lineKindMicrostrip, er, 1e-3, 0.0), lineKindMicrostrip, u * 1e-3);
    worstZ = std::max(worstZ, static_cast<double>(fabsl(z / r[3] - 1)));
  }
  EXPECT_LT(worstE, 0.01);
  EXPECT_LT(worstZ, 0.01);
  RecordProperty("worstEeff", std::to_string(worstE));
  RecordProperty("worstZ0", std::to_string(worstZ));
}

TEST(LineMedium, StriplineAgainstCohnsExactForm) {
  const auto rows = lines::Rows("cohn");
  ASSERT_EQ(rows.size(), 30u);
  for (const auto& r : rows) {
    const long double z =
        StripImpedance(Medium(lineKindStripline, static_cast<double>(r[0]), 2e-3, 0.0), lineKindStripline, r[1] * 2e-3L);
    EXPECT_LT(fabsl(z / r[2] - 1), 0.006L) << r[0] << " " << r[1];
  }
  // Thickness raises the capacitance: a thick strip has the lower impedance, continuously.
  const substrate thin = Medium(lineKindStripline, 2.2, 2e-3, 1e-9), thick = Medium(lineKindStripline, 2.2, 2e-3, 1e-4);
  const long double z0 = StripImpedance(Medium(lineKindStripline, 2.2, 2e-3, 0.0), lineKindStripline, 1e-3L);
  EXPECT_LT(fabsl(StripImpedance(thin, lineKindStripline, 1e-3L) / z0 - 1), 1e-4L);
  EXPECT_LT(StripImpedance(thick, lineKindStripline, 1e-3L), z0);
}

TEST(LineMedium, WidthLookUpInvertsTheImpedance) {
  for (const substrate& m : {Medium(lineKindMicrostrip, 9.8, 0.00127, 2.54e-6), Medium(lineKindMicrostrip, 2.2, 0.8e-3, 0.0),
                             Medium(lineKindStripline, 2.2, 1.6e-3, 35e-6), Medium(lineKindStripline, 4.4, 1e-3, 0.0)}) {
    InvalidateWidthTable();
    for (long double z = 20.0L; z <= 150.0L; z += 6.5L) {
      const Placed p = Place(z, m);
      ASSERT_GT(p.width, 0.0L) << z;
      // The microstrip pair of closed forms meets at an effective width of 1 with a step in
      // its slope, which the table's spline rounds off: near there 2e-5, else 1e-6.
      const long double u = p.width / m.height;
      const long double bound = m.lineKind == lineKindMicrostrip && fabsl(u - 1) < 0.15L ? 2e-5L : 1e-6L;
      EXPECT_LT(fabsl(StripImpedance(m, m.lineKind, p.width) / z - 1), bound) << m.lineKind << " " << z << " " << u;
      // L' C' = n^2 / c^2 and L' / C' = z0^2.
      EXPECT_LT(fabsl(p.l * p.c * speedOfLight * speedOfLight / (p.n * p.n) - 1), 1e-15L);
      EXPECT_LT(fabsl(p.l / p.c / (z * z) - 1), 1e-15L);
      if (m.lineKind == lineKindStripline) {
        EXPECT_EQ(p.length, 0.1L);
        EXPECT_EQ(p.n, 1.0L);
      } else {
        // Microstrip: the ideal length brought back to c and shortened by its permittivity.
        const double n = MicrostripEffPermittivity(m.relPermittivity, static_cast<double>(p.width / m.height),
                                                   m.thickness / m.height);
        EXPECT_LT(fabsl(p.length * n / 0.1L - 1), 1e-15L);
      }
    }
    EXPECT_TRUE(WidthTableValid());
  }
}

TEST(LineMedium, TheLookUpIsNotMisledByAnotherTablesSpline) {
  // A user-data spline built in between must not bend the widths of a table that is still
  // valid.
  const substrate m = Medium(lineKindMicrostrip, 9.8, 0.00127, 2.54e-6);
  InvalidateWidthTable();
  const long double before = Place(50.0L, m).width;
  static long double xs[1000], ys[1000];
  for (int i = 0; i < 1000; ++i) {
    xs[i] = i;
    ys[i] = (i % 7) - 3.0L;
  }
  TableInterpolation<long double> other;
  (void)InterpolateTable(1.5L, 1000, xs, ys, other, 0);
  ASSERT_TRUE(WidthTableValid());
  EXPECT_EQ(Place(50.0L, m).width, before);
}

TEST(LineMedium, TheTableFollowsTheSubstrateWithoutBeingForgotten) {
  // The table knows what it was made for: a look-up on another substrate or line kind makes
  // it anew, and going back gives the widths a fresh table gives, with no one forgetting it.
  const substrate a = Medium(lineKindMicrostrip, 9.8, 0.00127, 2.54e-6);
  const substrate others[] = {Medium(lineKindMicrostrip, 2.2, 0.00127, 2.54e-6),
                              Medium(lineKindMicrostrip, 9.8, 0.0008, 2.54e-6),
                              Medium(lineKindMicrostrip, 9.8, 0.00127, 0.0),
                              Medium(lineKindStripline, 9.8, 0.00127, 2.54e-6)};
  InvalidateWidthTable();
  const long double fresh = Place(50.0L, a).width;
  for (const substrate& b : others) {
    InvalidateWidthTable();
    const long double freshB = Place(50.0L, b).width;
    ASSERT_EQ(Place(50.0L, a).width, fresh);
    EXPECT_EQ(Place(50.0L, b).width, freshB) << b.lineKind << " " << b.relPermittivity << " " << b.height;
    EXPECT_NE(freshB, fresh);
    EXPECT_EQ(Place(50.0L, a).width, fresh);
    EXPECT_TRUE(WidthTableValid());
  }
  // A substrate that admits no table leaves none behind.
  EXPECT_EQ(Place(50.0L, Medium(lineKindMicrostrip, 9.8, 0.0, 0.0)).width, -1.0L);
  EXPECT_FALSE(WidthTableValid());
  EXPECT_EQ(Place(50.0L, a).width, fresh);
}

TEST(LineMedium, IdealLinesAndImpedancesOutsideTheTable) {
  // RGLC: no width, the ideal length, n = 100 / percent.
  const Placed p = Place(70.0L, Medium(lineKindRglc, 9.8, 0.00127, 2.54e-6), 0.2L, 50.0L);
  EXPECT_EQ(p.width, 0.0L);
  EXPECT_EQ(p.length, 0.2L);
  EXPECT_EQ(p.n, 2.0L);
  EXPECT_LT(fabsl(p.l * p.c * speedOfLight * speedOfLight / 4.0L - 1), 1e-15L);
  EXPECT_LT(fabsl(p.l / p.c / 4900.0L - 1), 1e-15L);
  // Outside the span, or not positive: no width, and finite line values.
  const substrate micro = Medium(lineKindMicrostrip, 9.8, 0.00127, 2.54e-6);
  for (long double z : {1e6L, 0.001L, -50.0L}) {
    const Placed q = Place(z, micro);
    EXPECT_EQ(q.width, -1.0L) << z;
    EXPECT_TRUE(std::isfinite(q.n) && q.n > 1.0L) << z;
    EXPECT_TRUE(std::isfinite(q.length)) << z;
  }
}

TEST(LineMedium, SubstratesThatAdmitNoTable) {
  struct Case {
    substrate medium;
    const char* what;
  } cases[] = {
      {Medium(lineKindMicrostrip, 0.0, 1e-3, 0.0), "Er 0"},
      {Medium(lineKindMicrostrip, -2.0, 1e-3, 0.0), "Er negative"},
      {Medium(lineKindMicrostrip, 9.8, 0.0, 0.0), "height 0"},
      {Medium(lineKindStripline, 9.8, -1e-3, 0.0), "height negative"},
      {Medium(lineKindMicrostrip, 9.8, 1e-3, -1e-6), "thickness negative"},
      {Medium(lineKindStripline, 9.8, 1e-3, 1e-3), "thickness at the spacing"},
      {Medium(lineKindStripline, NAN, 1e-3, 0.0), "Er not a number"},
  };
  for (const Case& c : cases) {
    InvalidateWidthTable();
    const Placed p = Place(50.0L, c.medium);
    EXPECT_EQ(p.width, -1.0L) << c.what;
    EXPECT_EQ(p.length, -7.0L) << c.what;  // outputs untouched
    EXPECT_EQ(p.n, -7.0L) << c.what;
    EXPECT_FALSE(WidthTableValid()) << c.what;
  }
}

TEST(LineMedium, MediumPassOfARealisation) {
  // A stub of no length leaves the pass absent; the others get their widths and kind.
  auto t = std::make_unique<transline>();
  t->positionCount = 2;
  t->medium = Medium(lineKindMicrostrip, 9.8, 0.00127, 2.54e-6);
  for (int k = 1; k <= 2; ++k) {
    t->stubs[1][k].present = 1;
    t->stubs[1][k].z0 = 40.0L * k;
    t->stubs[1][k].length = 0.01L;
  }
  t->stubs[2][1].present = 1;
  t->stubs[2][1].length = 0.0L;
  t->segments[1].z0 = 50.0L;
  t->segments[1].length = 0.02L;
  t->stubs[1][2].merged = 1;
  t->coupling[2] = 4;
  InvalidateWidthTable();
  PlaceOnMedium(*t);
  EXPECT_FALSE(t->stubs[2][1].present);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_GT(t->stubs[1][k].width, 0.0L);
    EXPECT_EQ(t->stubs[1][k].lineKind, lineKindMicrostrip);
    EXPECT_EQ(t->stubs[1][k].idealLength, 0.01L);
    EXPECT_LT(t->stubs[1][k].length, 0.01L);  // shortened by the permittivity
  }
  EXPECT_GT(t->segments[1].width, 0.0L);
  EXPECT_EQ(t->segments[0].lineKind, lineKindMicrostrip);
  EXPECT_EQ(t->segments[0].width, 0.0L);  // no length: no width
  EXPECT_EQ(t->coupling[2], 0);
}

TEST(LineMedium, TheSubstrateCheckRefusesWithItsBox) {
  struct Case {
    substrate medium;
    bool refused;
  } cases[] = {
      {Medium(lineKindMicrostrip, 9.8, 1.27e-3, 2.54e-6), false},
      {Medium(lineKindMicrostrip, 9.8, 0.0, 2.54e-6), true},
      {Medium(lineKindMicrostrip, 9.8, 1.27e-3, -1e-6), true},
      {Medium(lineKindStripline, 9.8, 1e-3, 1e-3), true},
      {Medium(lineKindStripline, 9.8, 1e-3, 0.5e-3), false},
      {Medium(lineKindMicrostrip, 9.8, 1e-3, 1e-3), false},  // a thick microstrip strip is sound
      {Medium(lineKindRglc, 9.8, 0.0, -1.0), false},         // ideal lines read neither value
  };
  for (const Case& c : cases) {
    morvane::ClearErrorBoxReports();
    EXPECT_EQ(CheckSubstrate(c.medium), c.refused) << c.medium.lineKind << " " << c.medium.height;
    ASSERT_EQ(morvane::ErrorBoxReports().size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error");
      EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Invalid Substrate");
      EXPECT_EQ(morvane::ErrorBoxReports()[0].line2, "Check Dielectric Height and Conductor Thickness");
    }
  }
}
