// The line analysis: the element models against the telegrapher closed forms (mpmath, 30
// digits), a lossless stub's own form against the general line's bits, and a numpy ABCD
// model of a line with a capacitor across it, the whole response of
// a matched line, Richards' equivalence of a stub filter with its lumped ladder at the
// mapped frequency, the degenerate values that must stay finite, and the walk of a line
// without marks against the general walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lines/lineanalysis.h"
#include "lines/lineoperations.h"
#include "passive/analysis.h"
#include "tests/lines/line_fixture.h"

namespace {

using lines::Rel;

bool Finite(complexl z) { return std::isfinite(z.re) && std::isfinite(z.im); }

}  // namespace

TEST(LineElements, LosslessLineAgainstItsClosedForm) {
  const auto rows = lines::Rows("lossless");
  ASSERT_EQ(rows.size(), 7u);  // the last two a quarter wave less 1e-9 rad
  for (const auto& r : rows) {
    const complexl zl(r[3], r[4]), zin(r[6], r[7]), vt(r[8], r[9]);
    EXPECT_LT(Rel(LosslessLineInputImpedance(r[0], r[1], r[2], zl, false, r[5]), zin), 1e-12L) << r[5];
    EXPECT_LT(Rel(LossyLineInputImpedance(r[0], r[1], 1, 1, 0, 0, r[2], zl, false, r[5]), zin), 1e-12L);
    EXPECT_LT(Rel(LosslessLineVoltageTransfer(r[0], r[1], r[2], zl, r[5]), vt), 1e-12L) << r[5];
  }
  // The quarter wave turns ZL into about Z0^2 / ZL.
  const auto& q = rows[5];
  EXPECT_LT(Rel(complexl(q[6], q[7]), complexl(q[0] * q[0] / q[3], 0)), 1e-8L);
  // A matched line: Z0 at every frequency, and a pure delay.
  for (long double w : {1e6L, 3e9L, 1.7e10L}) {
    EXPECT_LT(Rel(LosslessLineInputImpedance(50, 1.5L, 0.1L, 50, false, w), 50), 1e-15L);
    EXPECT_LT(fabsl(Abs(LosslessLineVoltageTransfer(50, 1.5L, 0.1L, 50, w)) - 1), 1e-15L);
  }
}

TEST(LineElements, LossyLineAgainstTheTelegrapherForms) {
  const auto rows = lines::Rows("lossy");
  ASSERT_EQ(rows.size(), 6u);
  for (const auto& r : rows) {
    const complexl zl(r[5], 0), zin(r[7], r[8]), vt(r[9], r[10]);
    EXPECT_LT(Rel(LossyLineInputImpedance(0, 1, r[3], r[1], r[0], r[2], r[4], zl, false, r[6]), zin), 1e-11L)
        << r[2] << " " << r[6];
    EXPECT_LT(Rel(LossyLineVoltageTransfer(0, 1, r[3], r[1], r[0], r[2], r[4], zl, r[6]), vt), 1e-11L)
        << r[2] << " " << r[6];
  }
}

TEST(LineElements, ZeroFrequencyAndZeroLength) {
  const long double r = 5, l = 250e-9L, c = 100e-12L, len = 0.3L;
  const complexl zl(75, 0);
  // A series resistance R l at zero frequency: into ZL, the divider ZL / (ZL + R l).
  EXPECT_LT(Rel(LossyLineInputImpedance(0, 1, c, l, r, 0, len, zl, false, 0), zl + r * len), 1e-18L);
  EXPECT_LT(Rel(LossyLineVoltageTransfer(0, 1, c, l, r, 0, len, zl, 0), 75.0L / 76.5L), 1e-18L);
  // Open ends: 1e100 at zero frequency or length; with G the open lossy line is Zc coth.
  EXPECT_EQ(LosslessLineInputImpedance(50, 1, 0.1L, 0, true, 0), complexl(1e100L, 0));
  EXPECT_EQ(LosslessLineInputImpedance(50, 1, 0, 0, true, 1e9L), complexl(1e100L, 0));
  EXPECT_EQ(LossyLineInputImpedance(0, 1, c, l, r, 0, len, 0, true, 0), complexl(1e100L, 0));
  const long double g = 1e-3L, zc = sqrtl(r / g), gl = sqrtl(r * g) * len;
  EXPECT_LT(Rel(LossyLineInputImpedance(0, 1, c, l, r, g, len, 0, true, 0), zc / tanhl(gl)), 1e-15L);
  EXPECT_EQ(LossyLineInputImpedance(0, 1, c, l, r, 0, 0, zl, false, 1e9L), zl);
  // The lossless transfer: a short at zero frequency gives 0; no length gives 1.
  EXPECT_EQ(LosslessLineVoltageTransfer(50, 1, 0.1L, 0, 0), complexZero);
  EXPECT_EQ(LosslessLineVoltageTransfer(50, 1, 0, 20, 1e9L), complexOne);
}

// A lossless stub's impedance is written out for its short or open end: it gives the bits
// of the line's general form with that end (the complex operators' quotient) for ordinary
// values and for those the operators take exactly (a unit or zero z0, a zero tangent at
// zero frequency), and j z0 tan or -j z0 cot of its phase.
TEST(LineElements, LosslessStubsGiveTheLinesBitsAndTheirClosedForms) {
  const auto same = [](long double x, long double y) {
    return (x == y && std::signbit(x) == std::signbit(y)) || (std::isnan(x) && std::isnan(y));
  };
  const long double length = 0.0125L, ratio = 1.25L;
  std::vector<long double> frequencies = {0.0L, -3e9L};
  for (int k = 0; k <= 120; ++k) frequencies.push_back(1e3L * powl(10.0L, k / 16.0L));  // to 3e10 rad/s
  for (const long double z0 : {50.0L, 1.0L, 0.5L, 1e-3L, 0.0L, 120.0L, 73.3L}) {
    for (const bool open : {false, true}) {
      for (const long double w : frequencies) {
        tstub s;
        s.present = 1;
        s.z0 = z0;
        s.velocityRatio = ratio;
        s.length = length;
        s.shorted = open ? 0 : 1;
        s.rPerMetre = s.gPerMetre = 0;
        const complexl z = LineStubImpedance(s, w);
        const complexl general = LosslessLineInputImpedance(z0, ratio, length, complexZero, open, w);
        EXPECT_TRUE(same(z.re, general.re) && same(z.im, general.im))
            << z0 << (open ? " open " : " shorted ") << w << ": " << z.re << " " << z.im;
        if (w == 0.0L || z0 == 0.0L) continue;
        const long double t = tanl(w * length * ratio / speedOfLight);
        EXPECT_LT(Rel(z, open ? complexl(0, -z0 / t) : complexl(0, z0 * t)), 1e-17L) << z0 << " " << w;
      }
    }
  }
}

TEST(LineElements, SegmentWithACapacitorAcrossItAgainstAnAbcdModel) {
  const auto rows = lines::Rows("bridged");
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& r : rows) {
    tseg s;
    s.rPerMetre = r[0];
    s.lPerMetre = r[1];
    s.gPerMetre = r[2];
    s.cPerMetre = r[3];
    s.length = r[4];
    s.value = r[5];
    s.seriesElement = 1;
    s.bridgeLossless = 1;
    s.z0 = 999;  // the two-port takes the per-metre values, never z0 and n
    s.velocityRatio = 7;
    const complexl zl(r[6], r[7]);
    EXPECT_LT(Rel(LineSegmentImpedance(s, zl, r[8]), complexl(r[9], r[10])), 1e-10L);
    EXPECT_LT(Rel(LineSegmentTransfer(s, zl, r[8]), complexl(r[11], r[12])), 1e-10L);
    // A short at the far end: the input impedance is 1 / y11, finite.
    EXPECT_TRUE(Finite(LineSegmentImpedance(s, 0, r[8])));
    EXPECT_EQ(LineSegmentTransfer(s, 0, r[8]), complexZero);
    // At zero frequency the capacitor is not there: a plain line (here by z0 and n).
    EXPECT_EQ(LineSegmentTransfer(s, zl, 0), LossyLineVoltageTransfer(999, 7, s.cPerMetre, s.lPerMetre,
                                                                       s.rPerMetre, s.gPerMetre, s.length, zl, 0));
  }
}

TEST(LineElements, LumpedStubs) {
  tstub s;
  s.lumped = 1;
  s.value = 2e-9L;
  const long double w = 1e9L;
  EXPECT_LT(Rel(LineStubImpedance(s, w), 1.0L / complexl(0, w * 2e-9L)), 1e-18L);
  s.shorted = 1;
  EXPECT_LT(Rel(LineStubImpedance(s, w), complexl(0, w * 2e-9L)), 1e-18L);
  s.q = 50;  // always with its losses
  EXPECT_LT(Rel(LineStubImpedance(s, w), complexl(w * 2e-9L / 50, w * 2e-9L)), 1e-15L);
}

TEST(LineResponse, MatchedLineIsHalfTheSourceAtEveryFrequency) {
  auto t = std::make_unique<transline>();
  t->positionCount = 3;
  t->sourceOhms = t->loadOhms = 50;
  long double total = 0;
  for (int k = 0; k <= 3; ++k) {
    t->segments[k].z0 = 50;
    t->segments[k].length = 0.01L * (k + 1);
    t->segments[k].velocityRatio = 1.5L;
    total += t->segments[k].length;
  }
  for (long double w : {1e6L, 1e8L, 2.2e9L, 3e10L}) {
    const complexl h = LineCircuitResponseAt(*t, *t, *t, w);
    EXPECT_LT(fabsl(Abs(h) - 0.5L), 1e-15L) << w;
    EXPECT_LT(Rel(h, 0.5L * Exp(complexl(0, -w * 1.5L * total / speedOfLight))), 1e-12L) << w;
  }
  // A current source: the load current over the source current, Z0 || ZS over ZL.
  t->sourceKind = 'I';
  EXPECT_LT(fabsl(Abs(LineCircuitResponseAt(*t, *t, *t, 1e9L)) - 0.5L), 1e-15L);
  // No source resistance: the divider is skipped.
  t->sourceKind = 'V';
  t->sourceOhms = 0;
  EXPECT_LT(fabsl(Abs(LineCircuitResponseAt(*t, *t, *t, 1e9L)) - 1), 1e-15L);
  // A balanced record adds its second-leg source.
  t->balanced = 1;
  t->balancedSourceOhms = 50;
  EXPECT_LT(fabsl(Abs(LineCircuitResponseAt(*t, *t, *t, 1e9L)) - 0.5L), 1e-15L);
}

TEST(LineResponse, StubFilterEqualsItsLadderAtTheMappedFrequency) {
  // Richards: with no segments, each stub is its element at Omega = wr tan(theta w / wr) /
  // tan(theta); the ladder's magnitude at Omega is the line's at w.
  const long double wr = 2 * pi * 1e9L, wa = 3.3L * wr, theta = pi * wr / (2 * wa);
  for (bool seriesFirst : {false, true}) {
    const circuit c = lines::LowPassLadder(analysis::Butterworth(5), seriesFirst, 50.0L, wr);
    const auto t = lines::Realised(c, lines::Ideal(wa));
    ASSERT_EQ(t->positionCount, 5);
    long double worst = 0;
    for (int i = 1; i <= 200; ++i) {
      const long double w = wa * i / 201.0L;
      const long double omega = wr * tanl(pi * w / (2 * wa)) / tanl(theta);
      const long double line = Abs(LineCircuitResponseAt(*t, *t, *t, w));
      const long double lumped = Abs(CircuitResponseAt(c, c, c, omega));
      worst = std::max(worst, fabsl(line / lumped - 1));
    }
    EXPECT_LT(worst, 1e-9L) << seriesFirst;
  }
}

TEST(LineResponse, DegenerateRecordsStayFinite) {
  // A zero inductor (a shorted stub of z0 0 across the line), a zero capacitor (an open
  // stub of infinite z0) and a bridged segment into a short.
  const long double wr = 2 * pi * 1e9L;
  circuit c = lines::LowPassLadder(analysis::Butterworth(5), false, 50.0L, wr);
  c.value[2] = 0;
  const auto t = lines::Realised(c, lines::Ideal(4 * wr));
  for (long double w : {0.0L, 1e3L, wr, 2 * wr}) EXPECT_TRUE(Finite(LineCircuitResponseAt(*t, *t, *t, w))) << w;
  // Marks at the end of the arrays and a record full of positions.
  auto full = std::make_unique<transline>();
  full->positionCount = transline::maxPositions;
  for (int k = 0; k < transline::slotCount; ++k) {
    full->coupling[k] = 1;
    full->equalizerMember[k] = 1;
    full->segments[k].seriesElement = 1;
    full->stubs[1][k].present = 1;
  }
  for (long double w : {0.0L, 1.0L, 1e9L}) EXPECT_TRUE(Finite(LineCircuitResponseAt(*full, *full, *full, w))) << w;
  full->positionCount = 0;
  EXPECT_TRUE(Finite(LineCircuitResponseAt(*full, *full, *full, 1.0L)));
}

TEST(LineResponse, BridgeSectionOfAMergedPair) {
  // A merged pair's bridge against its nodal solution: input node to B through Y1, B to
  // ground through Y2, input to C through Y6, C to ground through Y5, the load B-C.
  auto t = std::make_unique<transline>();
  t->pairMerged[1] = 1;
  const long double w = 1e9L;
  const long double values[4] = {1e-9L, 3e-9L, 2e-12L, 5e-12L};  // L1, L5, C2, C6
  const int variants[4] = {1, 5, 2, 6};
  for (int k = 0; k < 4; ++k) {
    tstub& s = t->stubs[variants[k]][1];
    s.present = 1;
    s.lumped = 1;
    s.shorted = k < 2;
    s.value = values[k];
  }
  const complexl y1 = 1.0L / complexl(0, w * 1e-9L), y5 = 1.0L / complexl(0, w * 3e-9L);
  const complexl y2(0, w * 2e-12L), y6(0, w * 5e-12L), zl(50, 10);
  complexl v;
  const complexl zin = LineBridgeSection(*t, 1, w, zl, v);
  // Nodal solution at unit input voltage: [y1+y2+yl, -yl; -yl, y6+y5+yl] [vb; vc] = [y1; y6].
  const complexl yl = 1.0L / zl;
  const complexl a = y1 + y2 + yl, b = -yl, d = y6 + y5 + yl;
  const complexl det = a * d - b * b;
  const complexl vb = (y1 * d - b * y6) / det, vc = (a * y6 - b * y1) / det;
  const complexl iin = (1.0L - vb) * y1 + (1.0L - vc) * y6;
  EXPECT_LT(Rel(v, vb - vc), 1e-15L);
  EXPECT_LT(Rel(zin, 1.0L / iin), 1e-15L);
  // Without the merged mark the position is an ordinary one: no bridge ratio.
  t->pairMerged[1] = 0;
  (void)LineBridgeSection(*t, 1, w, zl, v);
  EXPECT_EQ(v, complexZero);
}

TEST(LineResponse, DiplexerJunctionJoinsTheSecondChannel) {
  // Two matched channels of 50 ohms joined at the common point: J0 = 25 ohms, and with no
  // junction segment H = J0 / (J0 + ZS) times the channel's own delay.
  auto a = std::make_unique<transline>();
  auto b = std::make_unique<transline>();
  for (transline* t : {a.get(), b.get()}) {
    t->positionCount = 1;
    t->sourceOhms = t->loadOhms = 50;
    t->design.diplexer1 = true;
    t->stubs[1][1].position = 1;  // the first position is walked
    for (int k = 0; k <= 1; ++k) {
      t->segments[k].z0 = 50;
      t->segments[k].length = 0.02L;
    }
  }
  const long double w = 3e9L, delay = w * 0.04L / speedOfLight;
  const complexl third = LineCircuitResponseAt(*a, *b, *a, w);
  EXPECT_LT(Rel(third, (25.0L / 75.0L) * Exp(complexl(0, -delay))), 1e-15L);
  // The third channel enters nothing.
  auto other = std::make_unique<transline>();
  EXPECT_EQ(LineCircuitResponseAt(*a, *b, *other, w), third);
  // A junction segment of 50 ohms between the source and the common point: its own divider
  // and transfer into J0.
  a->junctionSegments[0].z0 = 50;
  a->junctionSegments[0].length = 0.01L;
  const tseg& s0 = a->junctionSegments[0];
  const complexl j = LineSegmentImpedance(s0, 25, w);
  EXPECT_LT(Rel(LineCircuitResponseAt(*a, *b, *a, w),
                j / (j + 50.0L) * LineSegmentTransfer(s0, 25, w) * Exp(complexl(0, -delay))),
            1e-15L);
  // A current source: the load current over the source current, the junction factors left out.
  a->sourceKind = 'I';
  const complexl zin = complexl(25, 0).parallel(complexl(50, 0));
  EXPECT_LT(Rel(LineCircuitResponseAt(*a, *b, *a, w), zin / 50.0L * Exp(complexl(0, -delay))), 1e-15L);
  // With the first stub on the shunt arm of the first channel, position 1 is not walked.
  a->sourceKind = 'V';
  a->stubs[1][1].position = 0;
  a->stubs[1][1].present = 1;
  a->stubs[1][1].z0 = 10;
  a->stubs[1][1].length = 0.01L;
  LineWalk walk;
  LineImpedanceWalk(*a, 50, w, walk);
  EXPECT_EQ(walk.z[0], walk.z[1]);
}

// A line without marks takes a walk of its own; a mark in the last slot, which no walk of a
// short line reads, sends the same line through the general walk: the two agree to the bit
// on lossless and lossy stubs and segments, bridged segments, series and shunt arms, stubs
// 5 and 6, zero-length stubs, both sources and at zero frequency and a zero load.
TEST(LineResponse, UnmarkedLinesGiveTheGeneralWalksBits) {
  const long double wr = 2 * pi * 1e9L;
  struct Record {
    const char* what;
    void (*change)(transline&);
    bool seriesFirst;
    long double segmentLength, r, g;
  } records[] = {
      {"lossless stubs", [](transline&) {}, false, 0, 0, 0},
      {"lossless stubs and segments, series first", [](transline&) {}, true, 0.01L, 0, 0},
      {"lossy, current source", [](transline& t) { t.sourceKind = 'I'; }, false, 0.01L, 3, 1e-4L},
      {"lossy, balanced source, zero load", [](transline& t) { t.balanced = 1, t.balancedSourceOhms = 25, t.loadOhms = 0; },
       true, 0.02L, 5, 0},
      {"bridged segments, stubs 5 and 6, a zero-length open stub",
       [](transline& t) {
         for (int k = 0; k <= t.positionCount; ++k) t.segments[k].value = 1e-13L * (k + 1);
         t.stubs[5][2] = t.stubs[1][2];
         t.stubs[6][2] = t.stubs[1][2];
         t.stubs[6][2].shorted = !t.stubs[1][2].shorted;
         t.stubs[1][3].length = 0;
         t.stubs[1][3].shorted = 0;
       },
       false, 0.01L, 1, 0},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(r.what);
    LineRealisation o = lines::Ideal(4 * wr, 50, r.segmentLength);
    o.rPerMetre = r.r;
    o.gPerMetre = r.g;
    const auto t = lines::Realised(lines::LowPassLadder(analysis::Butterworth(7), r.seriesFirst, 50.0L, wr), o);
    r.change(*t);
    auto marked = std::make_unique<transline>(*t);
    marked->coupling[transline::slotCount - 1] = -1;
    for (long double w : {0.0L, 0.3L * wr, wr, 1.0001L * wr, 2.5L * wr, 3.99L * wr}) {
      const complexl a = LineCircuitResponseAt(*t, *t, *t, w), b = LineCircuitResponseAt(*marked, *marked, *marked, w);
      const auto same = [](long double x, long double y) {
        return (x == y && std::signbit(x) == std::signbit(y)) || (std::isnan(x) && std::isnan(y));
      };
      EXPECT_TRUE(same(a.re, b.re) && same(a.im, b.im)) << w << ": " << a.re << " " << a.im << " / " << b.re << " " << b.im;
    }
  }
}

// A sweep over many points gives each point's own bits: the stub filters it takes in its own
// walk (shunt or series first, both sources, a zero load, stubs of no length, of other lengths
// and velocities, of z0 1) and the lines it hands to the point's evaluation (lossy stubs,
// segments of some length), at zero frequency, the stubs' quarter and half waves and a
// count of points of no round size.
TEST(LineResponse, ASweepGivesEachPointsBits) {
  const long double wr = 2 * pi * 1e9L;
  struct Record {
    const char* what;
    void (*change)(transline&);
    bool seriesFirst;
    long double segmentLength, r;
  } records[] = {
      {"shunt first", [](transline&) {}, false, 0, 0},
      {"series first, current source", [](transline& t) { t.sourceKind = 'I'; }, true, 0, 0},
      {"balanced source, zero load", [](transline& t) { t.balanced = 1, t.balancedSourceOhms = 25, t.loadOhms = 0; },
       true, 0, 0},
      {"stubs of no length, other lengths and velocities, z0 1",
       [](transline& t) {
         t.stubs[1][1].length = 0;
         t.stubs[1][2].length = 0;
         t.stubs[1][2].shorted = !t.stubs[1][2].shorted;
         t.stubs[1][3].length *= 1.5L;
         t.stubs[1][4].velocityRatio = 0.7L;
         t.stubs[1][5].z0 = 1;
         t.stubs[1][5].shorted = 1;
         t.stubs[1][6].length = t.stubs[1][3].length;
       },
       false, 0, 0},
      {"lossy stubs", [](transline&) {}, false, 0, 3},
      {"segments of some length", [](transline&) {}, true, 0.01L, 0},
  };
  const std::vector<long double> w = {0.0L,    0.3L * wr, wr,   1.0001L * wr, 4 * wr, 8 * wr,
                                      2.5L * wr, 3.99L * wr, 1e3L, 7.3L * wr,    0.0L};
  for (const Record& r : records) {
    SCOPED_TRACE(r.what);
    LineRealisation o = lines::Ideal(4 * wr, 50, r.segmentLength);
    o.rPerMetre = r.r;
    const auto t = lines::Realised(lines::LowPassLadder(analysis::Butterworth(7), r.seriesFirst, 50.0L, wr), o);
    r.change(*t);
    std::vector<complexl> swept(w.size());
    LineCircuitResponsesAt(*t, *t, *t, w, swept);
    for (std::size_t i = 0; i < w.size(); ++i) {
      const complexl a = LineCircuitResponseAt(*t, *t, *t, w[i]);
      EXPECT_EQ(std::memcmp(&a.re, &swept[i].re, 10), 0) << w[i] << ": " << a.re << " / " << swept[i].re;
      EXPECT_EQ(std::memcmp(&a.im, &swept[i].im, 10), 0) << w[i] << ": " << a.im << " / " << swept[i].im;
    }
  }
}

namespace {

// The stub's tangent at w, as the walk takes it.
long double StubTangent(const tstub& s, long double w) {
  return lineoperations::Tan(w * s.length / (speedOfLight / s.velocityRatio));
}

// z0 of a lossless stub moved by the least steps until z0 t is exactly `product`, t its
// tangent at w; false where the steps do not reach it.
bool StubZ0Making(tstub& s, long double w, long double product) {
  const long double t = StubTangent(s, w);
  s.z0 = product / t;
  for (int step = 0; step < 8 && s.z0 * t != product; ++step)
    s.z0 = nextafterl(s.z0, (s.z0 * t - product) * t > 0 ? 0.0L : HUGE_VALL);
  return s.z0 * t == product;
}

// The series stub at position i made open, of the z0 whose reactance -z0 / t cancels the
// walk's at w exactly: the walk's impedance is real past it. False where the steps of z0
// do not reach it.
bool CancellingSeriesStub(transline& line, int i, long double w) {
  LineWalk walk;
  LineImpedanceWalk(line, complexl(line.loadOhms, 0.0L), w, walk);
  const long double b = walk.zb[i].im;
  tstub& s = line.stubs[1][i];
  s.shorted = 0;
  const long double t = StubTangent(s, w);
  s.z0 = b * t;
  for (int step = 0; step < 64 && s.z0 / t != b; ++step)
    s.z0 = nextafterl(s.z0, (s.z0 / t - b) * t > 0 ? 0.0L : HUGE_VALL);
  LineImpedanceWalk(line, complexl(line.loadOhms, 0.0L), w, walk);
  return walk.z[i].im == 0.0L && walk.z[i].re != 0.0L;
}

// Points about each of `w`, w itself among them.
std::vector<long double> Around(std::initializer_list<long double> w) {
  std::vector<long double> points;
  for (long double x : w)
    for (int k = -20; k <= 20; ++k) points.push_back(x * (1.0L + k * 1e-6L));
  return points;
}

}  // namespace

// The sweep gives each point's own bits where the walk's values leave the general case of
// its operations and around those points: the walk's impedance made real in its middle
// and at the source end (a series stub that cancels its reactance), then taken by a series
// stub (the ratio of a real divisor is the operator's own case), a shorted stub's z0 t
// exactly 1 and -1, a series stub that leaves the walk's impedance unchanged while the
// impedance's |z|^2 overflows (the quotient of two equal values is 1 however large they
// are), and frequencies from 1e-40 to 1e3 times the reference, either sign, where the
// walk's values reach the edges of the range.
TEST(LineResponse, ASweepGivesEachPointsBitsWhereItsValuesLeaveTheGeneralCase) {
  const long double wr = 2 * pi * 1e9L;
  std::vector<long double> band, wide;
  for (int k = 0; k < 2500; ++k) band.push_back(0.01L * wr * powl(10.0L, k / 1000.0L));
  for (int k = -800; k <= 60; ++k) {
    wide.push_back(wr * powl(10.0L, k / 20.0L));
    wide.push_back(-wide.back());
  }
  // The stubs' quarter wave is at the realisation's 4 wr: 3 wr has a tangent above 1 (each
  // step of z0 a step of z0 / t at most), 5 wr is past the quarter wave (a tangent below 0).
  struct Record {
    const char* what;
    int order;
    bool seriesFirst;
    bool (*change)(transline&, long double);  // false where the record misses its case
    std::vector<long double> w;
  } records[] = {
      {"the walk's impedance made real", 7, true,
       [](transline& t, long double wr) {
         return CancellingSeriesStub(t, 3, 3 * wr) && CancellingSeriesStub(t, 1, 3 * wr);
       },
       Around({3 * wr})},
      {"a series stub after one that made the walk's impedance real", 7, true,
       [](transline& t, long double wr) {
         // at 2.7 wr the first stub's ratio by the general formula and by the real divisor's
         // own case round apart
         t.stubs[1][2].present = 0;  // no shunt stub between the series stubs 3 and 1
         return CancellingSeriesStub(t, 3, 2.7L * wr);
       },
       Around({2.7L * wr})},
      {"a shorted stub's z0 t 1 and -1", 7, false,
       [](transline& t, long double wr) {
         return StubZ0Making(t.stubs[1][4], 0.3L * wr, 1.0L) && StubZ0Making(t.stubs[1][6], 5 * wr, -1.0L);
       },
       Around({0.3L * wr, 5 * wr})},
      {"an unchanged impedance of overflowing |z|^2", 7, true,
       [](transline& t, long double) {
         // from the load: an open series stub of z0 1e2470, no shunt stub, a shorted series stub
         t.stubs[1][7].shorted = 0;
         t.stubs[1][7].z0 = 1e2470L;
         t.stubs[1][6].present = 0;
         return true;
       },
       band},
      {"shunt first, the edges of the range", 7, false, [](transline&, long double) { return true; }, wide},
      {"series first, current source, the edges of the range", 8, true,
       [](transline& t, long double) {
         t.sourceKind = 'I';
         return true;
       },
       wide},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(r.what);
    const auto t = lines::Realised(lines::LowPassLadder(analysis::Butterworth(r.order), r.seriesFirst, 50.0L, wr),
                                   lines::Ideal(4 * wr));
    ASSERT_TRUE(r.change(*t, wr));
    std::vector<complexl> swept(r.w.size());
    LineCircuitResponsesAt(*t, *t, *t, r.w, swept);
    for (std::size_t i = 0; i < r.w.size(); ++i) {
      const complexl a = LineCircuitResponseAt(*t, *t, *t, r.w[i]);
      ASSERT_EQ(std::memcmp(&a.re, &swept[i].re, 10), 0) << r.w[i] << ": " << a.re << " / " << swept[i].re;
      ASSERT_EQ(std::memcmp(&a.im, &swept[i].im, 10), 0) << r.w[i] << ": " << a.im << " / " << swept[i].im;
    }
  }
}
