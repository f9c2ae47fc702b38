// The double-precision line response against the extended one (LineCircuitResponseAt):
// realised filters with lossless and lossy stubs and segments, shorted and open, series
// and shunt, a line section, both sources; segments bridged by capacitors (lossless, lossy,
// with the balanced leg's second capacitor), lumped stubs with their losses, stubs 5 and 6;
// the points it hands back to the extended path; and the records whose walk is not plain,
// which it refuses without writing.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lines/lineanalysis.h"
#include "lines/linedouble.h"
#include "tests/lines/line_fixture.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kW0 = 2 * kPi * 1e9L;

std::vector<long double> Butterworth(int n) {
  std::vector<long double> g;
  for (int k = 1; k <= n; ++k) g.push_back(2.0L * sinl((2 * k - 1) * kPi / (2 * n)));
  return g;
}

// 600 points from 0.01 w0 to 3.9 w0 (the alias is at 4 w0), each with its delay partner.
std::vector<long double> Sweep() {
  std::vector<long double> w;
  for (int i = 0; i < 300; ++i) {
    const long double x = 0.01L * kW0 * powl(390.0L, i / 299.0L);
    w.push_back(x);
    w.push_back(1.0001L * x);
  }
  return w;
}

struct Case {
  const char* what;
  int order;
  bool seriesFirst;
  long double segmentLength, r, g;
  char source;
  long double balancedOhms;
};

TEST(LineDouble, AgreesWithTheExtendedResponse) {
  const Case cases[] = {
      {"lossless stubs", 9, false, 0, 0, 0, 'V', 0},
      {"lossless stubs and segments, series first", 8, true, 0.01L, 0, 0, 'V', 0},
      {"lossy stubs and segments", 20, false, 0.01L, 3, 1e-4L, 'V', 0},
      {"lossy without shunt conductance, balanced source", 21, true, 0.02L, 5, 0, 'V', 25},
      {"current source, lossy", 7, false, 0.005L, 2, 1e-3L, 'I', 0},
  };
  const std::vector<long double> w = Sweep();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineRealisation o = lines::Ideal(4 * kW0, 50, c.segmentLength);
    o.rPerMetre = c.r;
    o.gPerMetre = c.g;
    circuit ladder = lines::LowPassLadder(Butterworth(c.order), c.seriesFirst, 50, kW0);
    ladder.sourceKind = c.source;
    auto t = lines::Realised(ladder, o);
    t->balanced = c.balancedOhms != 0;
    t->balancedSourceOhms = static_cast<double>(c.balancedOhms);
    ASSERT_TRUE(LineWalkIsPlain(*t));
    std::vector<complexl> out(w.size());
    int redone = -1;
    ASSERT_TRUE(LineCircuitResponsesDouble(*t, w, out, &redone));
    EXPECT_LT(redone, static_cast<int>(w.size()) / 20);
    long double worst = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      const complexl want = LineCircuitResponseAt(*t, *t, *t, w[i]);
      worst = std::max(worst, lines::Rel(out[i], want));
    }
    // Next to the sharp resonances below the alias frequency the response moves a
    // thousandfold between neighbouring points: the frequency's own rounding to double
    // then shows at some 1e-13 (measured at most 3.6e-13); elsewhere the two agree to
    // about 1e-14.
    EXPECT_LT(worst, 2e-12L);
  }
}

// A Butterworth ladder of n elements between 50 ohms at kW0 with "Use Segments": shunt
// capacitors, and series arms that are parallel tanks (their segments bridged by the tank's
// capacitor; with `balanced` both legs, the second capacitor in series across the segment)
// or, with `seriesCapacitors`, capacitors (lumped stubs).
circuit SegmentLadder(int n, bool balanced, bool seriesCapacitors, long double capacitorQ) {
  const std::vector<long double> g = Butterworth(n);
  circuit c = lines::LowPassLadder(g, false, 50, kW0);
  for (int k = 2; k <= n; k += 2) {
    if (seriesCapacitors) {
      analysis::Put(c, k, 1, 0, 1.0L / (g[k - 1] * 50 * kW0));
    } else {
      analysis::Put(c, k, 1, 3, 0);
      c.resonatorL[k] = c.twin.resonatorL[k] = g[k - 1] * 25 / kW0;
      c.resonatorC[k] = c.twin.resonatorC[k] = 1.0L / (9 * kW0 * kW0 * c.resonatorL[k]);
      c.balancedPresent[k] = balanced;
    }
    c.balancedQFrequency[k] = kW0;
  }
  c.balanced = balanced;
  c.balancedSourceResistance = balanced ? 25 : 0;
  c.design.referenceFrequency = static_cast<double>(kW0);
  c.design.lineSegments = true;
  c.design.lineCapacitorQ = static_cast<double>(capacitorQ);
  return c;
}

// The records the first table cannot make: realisations whose segments carry the series
// tanks' capacitors or whose series capacitors stay lumped, and hand-made positions with
// lossy lumped stubs and with stubs 5 and 6 (the second leg of a balanced branch).
TEST(LineDouble, BridgedSegmentsLumpedStubsAndSecondLegs) {
  struct Record {
    const char* what;
    std::unique_ptr<transline> (*make)();
  } records[] = {
      {"lossless bridged segments",
       [] { return lines::Realised(SegmentLadder(9, false, false, 0), lines::Ideal(4 * kW0, 50, 0.01L)); }},
      {"lossy bridged segments, balanced, capacitor Q 200",
       [] {
         LineRealisation o = lines::Ideal(4 * kW0, 50, 0.01L);
         o.rPerMetre = 3;
         o.gPerMetre = 1e-4L;
         auto t = lines::Realised(SegmentLadder(20, true, false, 200), o);
         t->balanced = 1;
         t->balancedSourceOhms = 25;
         return t;
       }},
      {"lossy bridged segments with series and parallel loss, current source",
       [] {
         LineRealisation o = lines::Ideal(4 * kW0, 50, 0.02L);
         o.rPerMetre = 2;
         circuit c = SegmentLadder(11, false, false, 50);
         c.sourceKind = 'I';
         auto t = lines::Realised(c, o);
         for (int k = 0; k <= t->positionCount; ++k) {
           t->segments[k].seriesLoss = 0.5L;
           t->segments[k].parallelLoss = 2e4L;
         }
         return t;
       }},
      {"lumped series capacitors",
       [] { return lines::Realised(SegmentLadder(10, false, true, 0), lines::Ideal(4 * kW0, 50, 0.01L)); }},
      {"lumped stubs with Q, series and parallel loss, stubs 5 and 6, a zero-length open stub",
       [] {
         LineRealisation o = lines::Ideal(4 * kW0, 50, 0.01L);
         o.rPerMetre = 1;
         auto t = lines::Realised(lines::LowPassLadder(Butterworth(9), false, 50, kW0), o);
         for (int i = 1; i <= t->positionCount; ++i) {
           tstub& s = t->stubs[1][i];
           if (i % 3 == 1) {
             // the branch as a lumped element of its value with its losses
             s.lumped = 1;
             s.q = 80;
             s.seriesLoss = 0.2L;
             s.parallelLoss = 5e4L;
           } else if (i % 3 == 2) {
             t->stubs[5][i] = s;
             t->stubs[6][i] = s;
             t->stubs[6][i].shorted = !s.shorted;
             t->stubs[6][i].length *= 0.5L;
           } else {
             t->stubs[5][i] = s;
             t->stubs[5][i].lumped = 1;
             t->stubs[5][i].q = 40;
           }
         }
         // an open stub of zero length beside the last position's own (its open end)
         const int n = t->positionCount;
         t->stubs[2][n] = t->stubs[1][n];
         t->stubs[2][n].shorted = 0;
         t->stubs[2][n].length = 0;
         return t;
       }},
  };
  const std::vector<long double> w = Sweep();
  for (const Record& r : records) {
    SCOPED_TRACE(r.what);
    const auto t = r.make();
    ASSERT_TRUE(LineWalkIsPlain(*t));
    std::vector<complexl> want(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) want[i] = LineCircuitResponseAt(*t, *t, *t, w[i]);
    // Every instruction set the kernel is compiled for that this processor runs (their
    // vector lengths cut the sweep's blocks differently).
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
      SCOPED_TRACE(hwy::TargetName(target));
      hwy::SetSupportedTargetsForTest(target);
      std::vector<complexl> out(w.size());
      int redone = -1;
      ASSERT_TRUE(LineCircuitResponsesDouble(*t, w, out, &redone));
      EXPECT_LT(redone, static_cast<int>(w.size()) / 20);
      long double worst = 0;
      for (std::size_t i = 0; i < w.size(); ++i) worst = std::max(worst, lines::Rel(out[i], want[i]));
      EXPECT_LT(worst, 2e-12L);
    }
    hwy::SetSupportedTargetsForTest(0);
  }
}

// A stub of stub 2 as a line section loaded by stub 1, and a pair on different arms.
TEST(LineDouble, LineSectionsAndMixedArms) {
  auto t = lines::Realised(lines::LowPassLadder(Butterworth(5), false, 50, kW0), lines::Ideal(4 * kW0, 50, 0.01L));
  for (int i : {1, 3}) {
    tstub& s = t->stubs[2][i];
    s = t->stubs[1][i];
    s.present = 1;
    s.lineSection = 1;
    s.rPerMetre = 1;  // a lossy section
  }
  t->stubs[2][2] = t->stubs[1][2];
  t->stubs[2][2].position = 0;  // on the other arm: added in series
  ASSERT_TRUE(LineWalkIsPlain(*t));
  const std::vector<long double> w = Sweep();
  std::vector<complexl> out(w.size());
  ASSERT_TRUE(LineCircuitResponsesDouble(*t, w, out));
  for (std::size_t i = 0; i < w.size(); ++i)
    EXPECT_LT(lines::Rel(out[i], LineCircuitResponseAt(*t, *t, *t, w[i])), 1e-12L) << i;
}

// Lines of equal constants share their terms at each frequency, in the double walk and in
// the extended one: a line that differs from the others of the walk in one constant alone
// (its length, one of R, L, G and C per metre, or its velocity) has terms of its own. Every
// other stub and every third segment of a filter whose lines are otherwise alike is
// changed so.
TEST(LineDouble, LinesThatDifferInOneConstantKeepTermsOfTheirOwn) {
  struct Change {
    const char* what;
    long double r, g;
    void (*apply)(long double& length, long double& rPerMetre, long double& lPerMetre, long double& gPerMetre,
                  long double& cPerMetre, long double& velocityRatio);
  } changes[] = {
      {"length", 3, 1e-4L, [](long double& l, long double&, long double&, long double&, long double&, long double&) { l *= 0.9L; }},
      {"R", 3, 1e-4L, [](long double&, long double& r, long double&, long double&, long double&, long double&) { r *= 2; }},
      {"L", 3, 1e-4L, [](long double&, long double&, long double& l, long double&, long double&, long double&) { l *= 1.1L; }},
      {"G", 3, 1e-4L, [](long double&, long double&, long double&, long double& g, long double&, long double&) { g *= 3; }},
      {"C", 3, 1e-4L, [](long double&, long double&, long double&, long double&, long double& c, long double&) { c *= 1.1L; }},
      {"velocity of a lossless line", 0, 0,
       [](long double&, long double&, long double&, long double&, long double&, long double& n) { n *= 1.2L; }},
  };
  const std::vector<long double> w = Sweep();
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    LineRealisation o = lines::Ideal(4 * kW0, 50, 0.01L);
    o.rPerMetre = c.r;
    o.gPerMetre = c.g;
    auto t = lines::Realised(lines::LowPassLadder(std::vector<long double>(12, 1.0L), false, 50, kW0), o);
    // every stub and segment alike, then every other one changed
    for (int i = 0; i <= t->positionCount; ++i) {
      tseg& seg = t->segments[i];
      tstub& stub = t->stubs[1][i];
      if (i >= 1) {
        stub.z0 = seg.z0, stub.length = seg.length, stub.velocityRatio = seg.velocityRatio;
        stub.rPerMetre = seg.rPerMetre, stub.lPerMetre = seg.lPerMetre;
        stub.gPerMetre = seg.gPerMetre, stub.cPerMetre = seg.cPerMetre;
        if (i % 2 == 0)
          c.apply(stub.length, stub.rPerMetre, stub.lPerMetre, stub.gPerMetre, stub.cPerMetre, stub.velocityRatio);
      }
      if (i % 3 == 1) c.apply(seg.length, seg.rPerMetre, seg.lPerMetre, seg.gPerMetre, seg.cPerMetre, seg.velocityRatio);
    }
    ASSERT_TRUE(LineWalkIsPlain(*t));
    std::vector<complexl> out(w.size());
    ASSERT_TRUE(LineCircuitResponsesDouble(*t, w, out));
    long double worst = 0;
    for (std::size_t i = 0; i < w.size(); ++i)
      worst = std::max(worst, lines::Rel(out[i], LineCircuitResponseAt(*t, *t, *t, w[i])));
    EXPECT_LT(worst, 2e-12L);
  }
}

// Zero frequency, and every point of a current source into a zero load (a zero divisor), go
// back to the extended path and give its values exactly.
TEST(LineDouble, PointsItCannotVouchForAreTheExtendedOnes) {
  auto t = lines::Realised(lines::LowPassLadder(Butterworth(5), false, 50, kW0), lines::Ideal(4 * kW0));
  const std::vector<long double> w = {0.0L, kW0, 2 * kW0};
  std::vector<complexl> out(w.size());
  int redone = 0;
  ASSERT_TRUE(LineCircuitResponsesDouble(*t, w, out, &redone));
  EXPECT_GE(redone, 1);
  EXPECT_EQ(out[0], LineCircuitResponseAt(*t, *t, *t, 0.0L));
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_LT(lines::Rel(out[i], LineCircuitResponseAt(*t, *t, *t, w[i])), 1e-12L);
  t->sourceKind = 'I';
  t->loadOhms = 0;
  ASSERT_TRUE(LineCircuitResponsesDouble(*t, w, out, &redone));
  EXPECT_EQ(redone, 3);
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(out[i], LineCircuitResponseAt(*t, *t, *t, w[i]));
}

TEST(LineDouble, RefusesWalksThatAreNotPlain) {
  const auto base = lines::Realised(lines::LowPassLadder(Butterworth(5), false, 50, kW0), lines::Ideal(4 * kW0, 50, 0.01L));
  ASSERT_TRUE(LineWalkIsPlain(*base));
  struct Change {
    const char* what;
    void (*apply)(transline&);
  } changes[] = {
      {"diplexer", [](transline& t) { t.design.diplexer2 = true; }},
      {"load table", [](transline& t) { t.load.last = 0; }},
      {"source table", [](transline& t) { t.source.last = 1; }},
      {"merged pair", [](transline& t) { t.pairMerged[2] = 1; }},
      {"equaliser mark", [](transline& t) { t.equalizerMember[0] = 1; }},
      {"coupling mark", [](transline& t) { t.coupling[61] = -1; }},
      {"lumped stub of value 0", [](transline& t) { t.stubs[1][2].lumped = 1, t.stubs[1][2].value = 0; }},
      {"shorted stub of zero length", [](transline& t) { t.stubs[1][2].shorted = 1, t.stubs[1][2].length = 0; }},
      {"negative resistance per metre", [](transline& t) { t.segments[1].rPerMetre = -1; }},
      {"lossless bridged segment without C per metre",
       [](transline& t) { t.segments[2].value = 1e-12L, t.segments[2].cPerMetre = 0; }},
      {"stub 5 of value 0", [](transline& t) { t.stubs[5][1] = t.stubs[1][1], t.stubs[5][1].lumped = 1,
                                                t.stubs[5][1].value = 0; }},
  };
  const std::vector<long double> w = {kW0};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    auto t = std::make_unique<transline>(*base);
    c.apply(*t);
    EXPECT_FALSE(LineWalkIsPlain(*t));
    std::vector<complexl> out = {complexl(7, 7)};
    EXPECT_FALSE(LineCircuitResponsesDouble(*t, w, out));
    EXPECT_EQ(out[0], complexl(7, 7));
  }
}

}  // namespace
