// The scaled copy of a realisation: at w / s it responds as the source at w, for lossless
// and lossy lines, lumped stubs, a segment with a capacitor across it and a tabulated load;
// with s = 1 it is the source.
#include <gtest/gtest.h>

#include <cmath>

#include "lines/lineanalysis.h"
#include "lines/scale.h"
#include "tests/lines/line_fixture.h"

namespace {

constexpr long double wr = 2 * pi * 1e9L;

struct Case {
  const char* name;
  std::unique_ptr<transline> line;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const auto butterworth = [](bool seriesFirst) {
    return lines::LowPassLadder(analysis::Butterworth(5), seriesFirst, 50.0L, wr);
  };
  cases.push_back({"lossless", lines::Realised(butterworth(false), lines::Ideal(4 * wr, 50, 0.02L))});
  LineRealisation lossy = lines::Ideal(4 * wr, 50, 0.02L);
  lossy.rPerMetre = 2;
  lossy.gPerMetre = 1e-4L;
  cases.push_back({"lossy", lines::Realised(butterworth(true), lossy)});
  // Series capacitors under Use Segments: lumped stubs with their Q.
  circuit high = butterworth(true);
  for (int k = 1; k <= 5; k += 2) high.kind[k] = 0, high.value[k] = 1e-12L;
  high.design.lineSegments = true;
  high.design.lineCapacitorQ = 80;
  cases.push_back({"lumped", lines::Realised(high, lines::Ideal(4 * wr, 50, 0.01L))});
  // A series tank under Use Segments: its capacitor across the segment that takes the coil.
  circuit tank = butterworth(false);
  analysis::Put(tank, 2, 1, 3, 0);
  tank.resonatorL[2] = 5e-9L;
  tank.resonatorC[2] = 0.3e-12L;
  tank.design.lineSegments = true;
  tank.design.lineCapacitorQ = 120;
  cases.push_back({"bridged", lines::Realised(tank, lines::Ideal(4 * wr, 50, 0.01L))});
  // A two-row load table.
  auto table = lines::Realised(butterworth(false), lines::Ideal(4 * wr, 50, 0.02L));
  table->load.last = 1;
  table->load.frequency[0] = 0.5L * wr;
  table->load.realPart[0] = 40;
  table->load.imaginaryPart[0] = 5;
  table->load.frequency[1] = 2 * wr;
  table->load.realPart[1] = 60;
  table->load.imaginaryPart[1] = -12;
  cases.push_back({"table", std::move(table)});
  return cases;
}

}  // namespace

TEST(ScaledLine, RespondsAtTheScaledFrequencyAsTheSource) {
  auto copy = std::make_unique<transline>();
  for (const Case& c : Cases()) {
    const transline& t = *c.line;
    ASSERT_EQ(t.valid, 1) << c.name;
    const long double s = t.design.referenceFrequency;
    ASSERT_EQ(s, static_cast<double>(wr));
    ScaleTransline(*copy, t);
    EXPECT_EQ(copy->design.referenceFrequency, 1.0);
    long double worst = 0;
    for (long double w = 0.05L * wr; w < 3.9L * wr; w += 0.093L * wr) {
      const complexl a = LineCircuitResponseAt(t, t, t, w);
      const complexl b = LineCircuitResponseAt(*copy, *copy, *copy, w / s);
      worst = std::max(worst, lines::Rel(b, a));
    }
    EXPECT_LT(worst, 1e-13L) << c.name;
  }
  // The cases reach what they name.
  const auto cases = Cases();
  EXPECT_TRUE(cases[1].line->segments[1].rPerMetre != 0);
  EXPECT_TRUE(cases[2].line->stubs[1][1].lumped);
  bool bridged = false;
  for (int k = 0; k <= cases[3].line->positionCount; ++k) bridged |= cases[3].line->segments[k].value != 0;
  EXPECT_TRUE(bridged);
}

TEST(ScaledLine, UnitScaleGivesTheSourceItself) {
  auto copy = std::make_unique<transline>();
  for (const Case& c : Cases()) {
    transline& t = *c.line;
    t.design.referenceFrequency = 1.0;
    t.design.bandWidth = 0.3;
    ScaleTransline(*copy, t);
    EXPECT_EQ(copy->positionCount, t.positionCount);
    EXPECT_EQ(copy->design.bandWidth, 0.3);
    for (int k = 0; k < transline::slotCount; ++k) {
      for (int j = 0; j < transline::variantCount; ++j) {
        const tstub &a = t.stubs[j][k], &b = copy->stubs[j][k];
        ASSERT_TRUE(a.length == b.length && a.rPerMetre == b.rPerMetre && a.gPerMetre == b.gPerMetre &&
                    a.value == b.value && a.capacitanceValue == b.capacitanceValue &&
                    a.inductanceValue == b.inductanceValue && a.z0 == b.z0 && a.present == b.present)
            << c.name << " " << j << " " << k;
      }
      const tseg &a = t.segments[k], &b = copy->segments[k];
      ASSERT_TRUE(a.length == b.length && a.rPerMetre == b.rPerMetre && a.gPerMetre == b.gPerMetre &&
                  a.value == b.value && a.value2 == b.value2 && a.z0 == b.z0)
          << c.name << " " << k;
    }
    for (int r = 0; r <= t.load.last; ++r) EXPECT_EQ(copy->load.frequency[r], t.load.frequency[r]);
  }
  // In place, and a one-row table has its frequency divided.
  auto t = std::make_unique<transline>();
  t->design.referenceFrequency = 4.0;
  t->source.last = 0;
  t->source.frequency[0] = 8;
  t->stubs[3][2].length = 5;  // not in use, beyond the count: unchanged
  ScaleTransline(*t, *t);
  EXPECT_EQ(t->source.frequency[0], 2.0L);
  EXPECT_EQ(t->stubs[3][2].length, 5.0L);
  EXPECT_EQ(t->segments[0].length, 0.0L);
  EXPECT_EQ(t->design.referenceFrequency, 1.0);
}
