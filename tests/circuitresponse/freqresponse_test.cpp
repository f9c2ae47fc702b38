// Frequency records of passive circuits: the Butterworth n 5 ladder of 1 kHz and 50 ohms
// against the closed form 0.5/B5(s/w0) (magnitude, phase, the forward-difference delay from
// the closed form's own phase, the exact group delay), the source bias, diplexer titles,
// the cache, the refusals, and the common frame with a stand-in response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitresponse/freqresponse.h"
#include "passive/analysis.h"
#include "records/viewstates.h"
#include "response/freqkernel.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/support/circuitinputs.h"
#include "tests/support/near_l.h"
#include "tests/support/notices.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;
constexpr long double w0 = 2000.0L * pi;

data record;  // 150 kB: static storage
data other;

// 0.5/B5(s/w0), the ladder's response between equal terminations.
complexl ClosedForm(long double w) {
  const long double b[6] = {1, 3.2360679774997896964L, 5.2360679774997896964L, 5.2360679774997896964L,
                            3.2360679774997896964L, 1};
  const complexl s(0.0L, w / w0);
  complexl p(0.0L, 0.0L);
  for (int k = 5; k >= 0; --k) p = p * s + b[k];
  return 0.5L / p;
}

long double ButterworthDelay(long double w) {
  long double tau = 0.0L;
  for (int k = 1; k <= 5; ++k) {
    const long double a = pi * (2 * k + 4) / 10.0L;
    const long double re = cosl(a), im = sinl(a), x = w / w0;
    tau += -re / (re * re + (x - im) * (x - im));
  }
  return tau / w0;
}

class PassiveFrequency : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    morvane::ClearErrorBoxReports();
    for (designflag& h : holdLimits) h = 0;
    record = data{};
    logFrequencyAxis = 1;
    hertzUnits = 1;
    minFrequency = 2 * pi * 100;
    maxFrequency = 2 * pi * 10000;
    frequencyPointCount = 200;  // point 100 at 1 kHz
    includeSourceBias = 1;
    ladder = analysis::Ladder(analysis::Butterworth(5), true, 0, 50, w0);
  }
  void Run(bool bias) {
    record.valid = 0;
    ComputePassiveFreqResponse(ladder, ladder, ladder, record, bias, CircuitFrequencyAxisOfDesignValues());
  }
  circuit ladder;
};

TEST_F(PassiveFrequency, ButterworthLadderAgainstItsClosedForm) {
  Run(true);
  ASSERT_EQ(record.valid, 1);
  ASSERT_EQ(record.pointCount, 200);
  EXPECT_TRUE(RelL(record.xStart, 2 * pi * 100, 1e-15L));
  EXPECT_TRUE(NearL(record.curve[0][100], -9.030899870L, 1e-9L));
  EXPECT_TRUE(NearL(record.curve[1][100], 135.0L, 1e-9L));
  EXPECT_TRUE(NearL(record.curve[3][100], 0.25L * sqrtl(2.0L), 1e-12L));
  EXPECT_TRUE(NearL(record.curve[4][100], 0.75L * pi, 1e-12L));
  for (int i = 0; i <= 200; i += 5) {
    const long double w = SweepFrequency(record, i);
    const complexl h = ClosedForm(w);
    EXPECT_TRUE(NearL(record.curve[0][i], 20 * log10l(Abs(h)), 1e-9L)) << i;
    EXPECT_TRUE(NearL(record.curve[3][i], Abs(h), 1e-12L)) << i;
    // The forward difference of the closed form's phase, and the exact delay 5e-5 off.
    const long double fd = (Arg(h) - Arg(ClosedForm(1.0001L * w))) / (0.0001L * w);
    EXPECT_TRUE(RelL(record.curve[2][i], fd, 1e-9L)) << i;
    EXPECT_TRUE(RelL(record.curve[2][i], ButterworthDelay(w), 2e-4L)) << i;
  }
  EXPECT_TRUE(NearL(record.curve[2][100], 7.913004e-4L, 1e-9L));
  EXPECT_TRUE(NearL(ButterworthDelay(w0), 7.913400150e-4L, 1e-12L));
  // Titles, snapshot and closing fields.
  EXPECT_STREQ(record.title[7], "Passive Circuit Frequency Response");
  EXPECT_STREQ(record.title[1], "Magnitude (dB)");
  EXPECT_STREQ(record.title[0], "Frequency (Hz)");
  EXPECT_EQ(record.graphKind, graphFrequency);
  EXPECT_TRUE(record.snapshot.hertzUnits);
  EXPECT_TRUE(record.snapshot.logFrequencyAxis);
  EXPECT_EQ(record.channel, 0);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(PassiveFrequency, SourceBiasLeftOut) {
  Run(true);
  static data raw;
  raw = record;
  Run(false);
  for (int i = 0; i <= 200; ++i) {
    EXPECT_TRUE(NearL(record.curve[0][i], raw.curve[0][i] + 20 * log10l(2.0L), 1e-12L)) << i;
    EXPECT_TRUE(NearL(record.curve[3][i], 2 * raw.curve[3][i], 1e-15L)) << i;
    EXPECT_EQ(record.curve[1][i], raw.curve[1][i]);
    EXPECT_EQ(record.curve[2][i], raw.curve[2][i]);
  }
  EXPECT_TRUE(NearL(record.curve[0][100], -3.010299957L, 1e-9L));
  EXPECT_TRUE(NearL(record.curve[0][0], 0.0L, 1e-6L));
  // The option passed decides, not the user's box.
  includeSourceBias = 1;
  record.valid = 0;
  ComputePassiveFreqResponse(ladder, ladder, ladder, record, false, CircuitFrequencyAxisOfDesignValues());
  EXPECT_TRUE(NearL(record.curve[0][100], -3.010299957L, 1e-9L));
}

TEST_F(PassiveFrequency, SourceBiasCases) {
  struct Case {
    const char* what;
    long double rs, rb, rl;
    bool balanced;
    char source;
    long double wantDb;  // the offset added with the bias left out
  };
  const Case cases[] = {
      {"R_S 0", 0, 0, 50, false, 'V', 0},
      {"balanced adds its second source", 25, 25, 50, true, 'V', 20 * log10l(2.0L)},
      {"second source ignored unless balanced", 50, 25, 50, false, 'V', 20 * log10l(2.0L)},
      {"current source", 50, 0, 150, false, 'I', -20 * log10l(50.0L / 200.0L)},
      {"zero load: no bias", 50, 0, 0, false, 'V', 0},
  };
  for (const Case& c : cases) {
    circuit r = ladder;
    r.sourceOhms = c.rs;
    r.balancedSourceResistance = c.rb;
    r.balanced = c.balanced;
    r.loadOhms = c.rl;
    r.sourceKind = c.source;
    long double offset, scale;
    PassiveSourceBias(r, false, offset, scale);
    EXPECT_TRUE(NearL(offset, c.wantDb, 1e-15L)) << c.what;
    EXPECT_TRUE(RelL(scale, powl(10.0L, c.wantDb / 20), 1e-15L)) << c.what;
    PassiveSourceBias(r, true, offset, scale);
    EXPECT_EQ(offset, 0.0L) << c.what;
    EXPECT_EQ(scale, 1.0L) << c.what;
  }
}

TEST_F(PassiveFrequency, DiplexerTitlesAndChannel) {
  ladder.filterNumber = 2;
  Run(true);
  EXPECT_STREQ(record.title[1], "Magnitude (dB)");  // no diplexer: plain titles
  EXPECT_EQ(record.channel, 2);
  const char* const hi[5] = {"Magnitude Hi (dB)", "Phase Hi (Deg)", "Group Delay Hi (Sec)", "Magnitude Hi",
                             "Phase Hi (Rad)"};
  for (int kind : {1, 2}) {
    ladder.design.diplexer1 = kind == 1;
    ladder.design.diplexer2 = kind == 2;
    Run(true);
    for (int c = 0; c < 5; ++c) EXPECT_STREQ(record.title[1 + c], hi[c]) << kind;
    EXPECT_EQ(record.channel, 2);
  }
  ladder.filterNumber = 1;
  Run(true);
  EXPECT_STREQ(record.title[2], "Phase Lo (Deg)");
  ladder.filterNumber = 3;
  Run(true);
  EXPECT_STREQ(record.title[3], "Group Delay Mid (Sec)");
  ladder.filterNumber = 5;
  Run(true);
  EXPECT_STREQ(record.title[1], "Magnitude (dB)");
}

TEST_F(PassiveFrequency, ASecondCallChangesOnlyTheOverlayByteAndTheDate) {
  std::strcpy(ladder.annotation1, "first line");
  Run(true);
  EXPECT_STREQ(record.annotation1, "first line");
  static data before;
  before = record;
  ladder.overlayMode = 1;
  ladder.value[1] *= 2;  // a changed circuit: a valid record does not see it
  ComputePassiveFreqResponse(ladder, ladder, ladder, record, true, CircuitFrequencyAxisOfDesignValues());
  EXPECT_EQ(record.overlayMode, 1);
  before.overlayMode = 1;
  std::memcpy(before.dateText, record.dateText, sizeof before.dateText);
  EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
}

TEST_F(PassiveFrequency, HeldLimitsAndRefusals) {
  holdLimits[graphFrequency] = 1;
  Run(true);
  EXPECT_EQ(record.minFixed[0], 1);
  EXPECT_EQ(record.divsFixed[0], 1);
  holdLimits[graphFrequency] = 0;
  // A bad range: the box, and the record stays invalid; the overlay byte is written first.
  ladder.overlayMode = 1;
  record = data{};
  minFrequency = 0;
  ComputePassiveFreqResponse(ladder, ladder, ladder, record, true, CircuitFrequencyAxisOfDesignValues());
  EXPECT_EQ(record.valid, 0);
  EXPECT_EQ(record.overlayMode, 1);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Initial Frequency Is 0.");
  minFrequency = maxFrequency;
  ComputePassiveFreqResponse(ladder, ladder, ladder, record, true, CircuitFrequencyAxisOfDesignValues());
  EXPECT_EQ(record.valid, 0);
  EXPECT_EQ(morvane::ErrorBoxReports().size(), 2u);
}

// The record's range, point count, units, scale and held limits are its inputs', whatever
// the design values hold: on each axis, with the values' range turned round (a range the
// check refuses), another point count and the other units, scale and held limits, a record
// asked for with the inputs the values held before is the record those values gave, to
// the bit (the date aside).
TEST_F(PassiveFrequency, TheAxisIsTheInputs) {
  struct Axis {
    bool log, hertz;
    double from, to;  // rad/s
  };
  const Axis axes[] = {{true, true, 2 * pi * 100, 2 * pi * 10000},
                       {false, true, 2 * pi * 300, 2 * pi * 3000},
                       {false, false, -2 * pi * 500, 2 * pi * 2000}};
  static data want;
  for (const Axis& a : axes) {
    SCOPED_TRACE(testing::Message() << "log " << a.log << " hertz " << a.hertz);
    logFrequencyAxis = a.log;
    hertzUnits = a.hertz;
    minFrequency = a.from;
    maxFrequency = a.to;
    frequencyPointCount = 200;
    holdLimits[graphFrequency] = 0;
    want = data{};
    ComputePassiveFreqResponse(ladder, ladder, ladder, want, true, CircuitFrequencyAxisOfDesignValues());
    ASSERT_EQ(want.valid, 1);
    const CircuitFrequencyAxis inputs = CircuitFrequencyAxisOfDesignValues();
    logFrequencyAxis = !a.log;
    hertzUnits = !a.hertz;
    minFrequency = 2 * pi * 5000;
    maxFrequency = 2 * pi * 50;
    frequencyPointCount = 37;
    holdLimits[graphFrequency] = 1;
    morvane::ClearErrorBoxReports();
    record = data{};
    ComputePassiveFreqResponse(ladder, ladder, ladder, record, true, inputs);
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    ASSERT_EQ(record.valid, 1);
    ASSERT_EQ(record.pointCount, 200);
    std::memcpy(record.dateText, want.dateText, sizeof record.dateText);
    EXPECT_EQ(std::memcmp(&record, &want, sizeof record), 0);
    EXPECT_EQ(record.xStart, want.xStart);
    EXPECT_EQ(record.curve[0][200], want.curve[0][200]);
    EXPECT_EQ(record.curve[2][7], want.curve[2][7]);
    EXPECT_EQ(record.minFixed[0], 0);
  }
}

TEST_F(PassiveFrequency, TheCommonFrameWithAStandInSupplier) {
  // A constant 0.5 through the frame with the passive branch's view gives the passive
  // record of a circuit whose response is 0.5: a branch adds only its supplier and titles.
  circuit flat;
  analysis::Put(flat, 1, 1, 2, 0);  // a zero series resistor between 50 and 50 ohms
  flat.sourceOhms = flat.loadOhms = 50;
  flat.filterNumber = 3;
  std::strcpy(flat.annotation2, "second");
  record.valid = 0;
  ComputePassiveFreqResponse(flat, flat, flat, record, false, CircuitFrequencyAxisOfDesignValues());
  CircuitFrequencyView view;
  view.design = &flat.design;
  view.annotation2 = flat.annotation2;
  view.channel = 3;
  view.graphTitle = "Passive Circuit Frequency Response";
  view.axis = CircuitFrequencyAxisOfDesignValues();
  PassiveSourceBias(flat, false, view.dbOffset, view.magnitudeScale);
  other = data{};
  ComputeCircuitFreqResponse(other, view, [](std::span<const long double> w, std::span<complexl> out) {
    for (std::size_t i = 0; i < w.size(); ++i) out[i] = complexl(0.5L, 0.0L);
  });
  std::memcpy(other.dateText, record.dateText, sizeof other.dateText);
  EXPECT_EQ(std::memcmp(&other, &record, sizeof record), 0);
  EXPECT_EQ(record.curve[0][7], 0.0);
  EXPECT_EQ(record.curve[3][7], 1.0);
  EXPECT_EQ(record.channel, 3);
}

TEST_F(PassiveFrequency, HourglassOnlyWhenAsked) {
  morvane::test::BusyRecorder busy;
  Run(true);
  EXPECT_TRUE(busy.states.empty());
  CircuitFrequencyView view;
  view.busy = true;
  view.axis = CircuitFrequencyAxisOfDesignValues();
  other = data{};
  ComputeCircuitFreqResponse(other, view, [](std::span<const long double> w, std::span<complexl> out) {
    for (std::size_t i = 0; i < w.size(); ++i) out[i] = complexOne;
  });
  EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
}

// The record through the long-double frame from the long-double walk: the reference of
// the passive record's double curves.
void LongDoubleRecord(const circuit& c, data& into) {
  CircuitFrequencyView view;
  view.design = &c.design;
  view.graphTitle = "Passive Circuit Frequency Response";
  view.axis = CircuitFrequencyAxisOfDesignValues();
  into.valid = 0;
  ComputeCircuitFreqResponse(into, view, [&](std::span<const long double> w, std::span<complexl> out) {
    CircuitResponseSweep(c, c, c, w, out);
  });
}

// The largest distances of a record's curves from the reference's: |H| relative, the
// angle in degrees (modulo a turn), the delay over the reference's largest delay.
struct CurveDistance {
  long double magnitude = 0, db = 0, degrees = 0, delay = 0;
};

CurveDistance DistanceOf(const data& got, const data& want) {
  CurveDistance e;
  long double largestDelay = 0;
  for (int i = 0; i <= want.pointCount; ++i) {
    const long double m = want.curve[3][i];
    e.magnitude = std::max(e.magnitude, fabsl(got.curve[3][i] - m) / m);
    e.db = std::max(e.db, fabsl(got.curve[0][i] - want.curve[0][i]));
    const long double turn = fabsl(got.curve[1][i] - want.curve[1][i]);
    e.degrees = std::max(e.degrees, std::min(turn, fabsl(turn - 360)));
    e.delay = std::max(e.delay, fabsl(got.curve[2][i] - want.curve[2][i]));
    largestDelay = std::max(largestDelay, fabsl(want.curve[2][i]));
  }
  e.delay /= largestDelay;
  return e;
}

TEST_F(PassiveFrequency, DoubleCurvesKeepToTheLongDoubleFrameOnEveryTarget) {
  struct Case {
    const char* what;
    circuit c;
    long double lo, hi;  // the sweep, rad/s
    bool logAxis;
  };
  circuit elliptic;
  analysis::Put(elliptic, 1, 1, 1, 1.303862L);
  analysis::Put(elliptic, 2, 0, 3, 0);
  elliptic.resonatorL[2] = 0.452172L;
  elliptic.resonatorC[2] = 0.788146L;
  analysis::Put(elliptic, 3, 1, 1, 1.303862L);
  elliptic.sourceOhms = elliptic.loadOhms = 1;
  circuit current = analysis::Ladder(analysis::Butterworth(5), true);
  current.sourceKind = 'I';
  current.sourceOhms = 2;
  current.loadOhms = 0.5L;
  const std::vector<Case> cases = {
      {"Butterworth 5, 50 ohms, 1 kHz", ladder, w0 / 10, 10 * w0, true},
      {"Butterworth 20", analysis::Ladder(analysis::Butterworth(20), true), 1e-3L, 1e3L, true},
      {"Butterworth 40, the benchmark's", analysis::Ladder(analysis::Butterworth(40), true), 0.01L, 3, true},
      {"Butterworth 60, shunt first", analysis::Ladder(analysis::Butterworth(60), false, 0, 50, 2e4L), 2e2L, 2e6L,
       true},
      {"Q 10", analysis::Ladder(analysis::Butterworth(9), true, 10), 1e-2L, 1e2L, true},
      {"current source", current, 1e-2L, 1e2L, true},
      {"elliptic, log axis", elliptic, 1e-2L, 1e2L, true},
      // point 1250 of 2500 lands on the transmission zero at 1.675116 rad/s
      {"elliptic, linear axis", elliptic, 0.0L, 2 * 1.6751163L, false},
  };
  frequencyPointCount = 2500;
  hertzUnits = 0;
  static data want;
  for (std::int64_t target : FrequencyKernelTargets()) {
    ChooseFrequencyKernelTarget(target);
    SCOPED_TRACE(FrequencyKernelTarget());
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      logFrequencyAxis = k.logAxis;
      minFrequency = static_cast<double>(k.lo);
      maxFrequency = static_cast<double>(k.hi);
      LongDoubleRecord(k.c, want);
      record.valid = 0;
      ComputePassiveFreqResponse(k.c, k.c, k.c, record, true, CircuitFrequencyAxisOfDesignValues());
      ASSERT_EQ(record.valid, 1);
      const CurveDistance e = DistanceOf(record, want);
      EXPECT_LE(e.magnitude, 1e-12L);
      EXPECT_LE(e.db, 1e-10L);
      EXPECT_LE(e.degrees, 1e-9L);
      EXPECT_LE(e.delay, 1e-10L);
      for (int c = 0; c < 5; ++c) {
        EXPECT_NEAR(record.curveMin[c], want.curveMin[c], 1e-9 * (1 + fabs(want.curveMin[c]))) << c;
        EXPECT_NEAR(record.curveMax[c], want.curveMax[c], 1e-9 * (1 + fabs(want.curveMax[c]))) << c;
      }
    }
  }
  ChooseFrequencyKernelTarget(0);
  // The comparison sees a fault far smaller than a kernel would make: one capacitor of the
  // 20th-order ladder moved by a part in 1e10.
  logFrequencyAxis = 1;
  minFrequency = 1e-3;
  maxFrequency = 1e3;
  const circuit c = analysis::Ladder(analysis::Butterworth(20), true);
  circuit moved = c;
  moved.value[6] *= 1 + 1e-10L;
  LongDoubleRecord(c, want);
  record.valid = 0;
  ComputePassiveFreqResponse(moved, moved, moved, record, true, CircuitFrequencyAxisOfDesignValues());
  EXPECT_GT(DistanceOf(record, want).magnitude, 1e-12L);
  // A non-finite element gives what the long-double frame gives at every point: NaN for a
  // NaN value (never a value of the neighbouring points or of the kernel's padding).
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  const struct {
    const char* what;
    int element;
    long double value;
  } bad[] = {{"NaN coil", 1, std::numeric_limits<long double>::quiet_NaN()},
             {"NaN capacitor", 2, std::numeric_limits<long double>::quiet_NaN()},
             {"infinite capacitor", 2, inf},
             {"negative infinite coil", 5, -inf}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    circuit odd = ladder;
    odd.value[b.element] = b.value;
    LongDoubleRecord(odd, want);
    record.valid = 0;
    ComputePassiveFreqResponse(odd, odd, odd, record, true, CircuitFrequencyAxisOfDesignValues());
    ASSERT_EQ(record.valid, want.valid);
    for (int i = 0; i <= record.pointCount; ++i) {
      if (std::isnan(b.value)) {
        EXPECT_TRUE(std::isnan(record.curve[3][i])) << i;
      }
      for (int k = 0; k < 5; ++k) {
        const double got = record.curve[k][i], expected = want.curve[k][i];
        EXPECT_EQ(std::fpclassify(got), std::fpclassify(expected)) << k << " " << i;
        if (std::isfinite(expected)) {
          EXPECT_NEAR(got, expected, 1e-9 * (1 + std::fabs(expected))) << k << " " << i;
        }
      }
    }
  }
}

}  // namespace
