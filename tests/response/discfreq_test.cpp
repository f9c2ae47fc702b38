// The discrete frequency record: scipy's sosfreqz, freqz_zpk, freqz and group_delay on the
// bilinear Butterworth low pass through the real build, an elliptic design with zeros on
// the unit circle and two tap sets; the period 2 pi/T; the spike filter of the delay; the
// form drawn for each snapshot; the refusals and the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "poly/rootl.h"
#include "records/viewstates.h"
#include "response/discfreq.h"
#include "response/freqrecord.h"
#include "tests/response/reference.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/discrete_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

data record;  // 150 kB: static storage

// ---- the reference table (gen_discfreq_reference.py) ----

using Case = respref::Design;

const Case& Ref(const std::string& label) {
  const auto& all = respref::Designs("discfreq.txt");
  const auto it = all.find(label);
  EXPECT_NE(it, all.end()) << label << " is missing from discfreq.txt";
  static const Case none;
  return it == all.end() ? none : it->second;
}

// k Z(z)/P(z) of a case.
poly2l FunctionOf(const Case& c) {
  const rootl z = respref::RootList(c.zeros), p = respref::RootList(c.poles);
  return poly2l(PolylOfRoots(z) * c.gain, PolylOfRoots(p));
}

polyml CascadeOf(const Case& c) {
  rootl z = respref::RootList(c.zeros), p = respref::RootList(c.poles);
  return PairIntoSections(z, p, FunctionOf(c));
}

// The taps as the program holds them: t_i weights z^(i - n).
void FillTaps(const Case& c) {
  const int n = static_cast<int>(c.taps.size()) - 1;
  firTaps = polyL(n);
  for (int i = 0; i <= n; ++i) firTaps.c[i] = c.taps[n - i];
  firTaps.flag = 1;
}

long double PhaseError(long double got, long double want) {
  long double d = fmodl(got - want, 2.0L * pi);
  if (d > pi) d -= 2.0L * pi;
  if (d < -pi) d += 2.0L * pi;
  return fabsl(d);
}

struct Worst {
  long double db = 0.0L, phase = 0.0L, delay = 0.0L;
  int dbAt = 0, phaseAt = 0, delayAt = 0;  // where
  void take(long double& worst, int& at, long double e, int i) {
    if (!(e <= worst)) worst = e, at = i;
  }
};

// Whether a zero of the case on the unit circle lies between the angles a and b (a < b):
// there the phase jumps, and the difference spans the jump.
bool SpansAZero(const Case& c, long double a, long double b) {
  for (const complexl& z : c.zeros) {
    if (fabsl(Abs(z) - 1.0L) > 1e-9L) continue;
    long double angle = atan2l(z.im, z.re);
    while (angle < a) angle += 2.0L * pi;
    if (angle <= b) return true;
  }
  return false;
}

// The record's points against the case's: sweep, dB, phase, linear magnitude, and the
// delay away from the points whose difference spans a zero. The value at a zero itself
// (below -250 dB) has no phase to compare.
Worst Compare(const Case& c, const char* label, int delayUpTo = 1 << 30) {
  Worst worst;
  EXPECT_EQ(record.pointCount, c.intervals) << label;
  EXPECT_EQ(static_cast<int>(c.points.size()), c.intervals + 1) << label;
  if (record.pointCount != c.intervals || static_cast<int>(c.points.size()) != c.intervals + 1) return worst;
  DifferenceDelay stand(1.001L, record);
  for (int i = 0; i <= c.intervals; ++i) {
    const respref::Point& p = c.points[i];
    const long double w = stand.first(SweepFrequency(record, i));
    EXPECT_TRUE(RelL(w, p.w, 4e-15L)) << label << " point " << i;
    if (p.db < -250.0L) {
      EXPECT_LT(record.curve[curveMagnitudeDb][i], -250.0) << label << " point " << i;
      continue;
    }
    worst.take(worst.db, worst.dbAt, fabsl(record.curve[curveMagnitudeDb][i] - p.db), i);
    worst.take(worst.phase, worst.phaseAt, PhaseError(record.curve[curvePhaseRad][i], p.phase), i);
    worst.take(worst.phase, worst.phaseAt, PhaseError(record.curve[curvePhaseDeg][i] / radToDeg, p.phase), i);
    worst.take(worst.db, worst.dbAt, fabsl(MagnitudeDb(record.curve[curveMagnitude][i]) - p.db), i);
    if (i <= delayUpTo && !SpansAZero(c, w * discrete::period, 1.001L * w * discrete::period))
      worst.take(worst.delay, worst.delayAt, fabsl(record.curve[curveGroupDelay][i] / p.delay - 1.0L), i);
  }
  return worst;
}

class DiscreteResponse : public discrete::Fixture {
 protected:
  void SetUp() override {
    discrete::Fixture::SetUp();
    firstRecomputePending = 0;
    firTaps.flag = 0;
    for (designflag& h : holdLimits) h = 0;
    record = data{};
  }
  static void Axis(const Case& c) {
    logFrequencyAxis = c.logAxis;
    hertzUnits = c.hertz;
    minFrequency = c.start;
    maxFrequency = c.stop;
    frequencyPointCount = c.intervals;
  }
  // A linear axis in Hz from 0 to half the sample rate in n steps.
  static void ToHalfTheSampleRate(int n) {
    logFrequencyAxis = 0;
    hertzUnits = 1;
    minFrequency = 0.0;
    maxFrequency = pi / discrete::period;
    frequencyPointCount = n;
  }
  void Run() {
    record.valid = 0;
    ComputeDiscreteFreqResponse(record, controls);
  }
  // The Butterworth low pass through the real build, on the axis of a case.
  const Case& BuiltOn(const char* label) {
    ButterworthLowPass4();
    const Case& c = Ref(label);
    Axis(c);
    Run();
    EXPECT_EQ(record.valid, 1) << label;
    return c;
  }
  // A built discrete design of the fixture's own: the function valid (so the build only
  // renews its snapshot for the code), the cascade and parallel forms of it.
  static void Fill(const poly2l& h, const polyml& cascade, int code) {
    digitalTransform = code;
    discreteFunction = h;
    discreteFunction.valid = 1;
    discreteCascade = cascade;
    discreteCascade.valid = 1;
    discreteParallel = ToParallelForm(discreteCascade);
    discreteParallel.valid = 1;
  }
};

TEST_F(DiscreteResponse, BilinearButterworthThroughTheBuildMatchesScipy) {
  // Butterworth n 4 at 1 kHz, fs 10 kHz, 0 to 5 kHz in 10 Hz steps; prewarped, scipy's
  // own digital design; not, bilinear_zpk of the analog one.
  struct Variant {
    const char* label;
    designflag prewarp;
  };
  for (const Variant& r : {Variant{"butter_lp4_prewarped", 1}, Variant{"butter_lp4", 0}}) {
    SetUp();
    ButterworthLowPass4();
    const Case& c = Ref(r.label);
    Axis(c);
    prewarpOn = r.prewarp;
    digitalTransform = 0;
    holdLimits[graphFrequency] = 1;
    zfuncRefreshRequested = 1;
    Run();
    ASSERT_EQ(record.valid, 1) << r.label;
    EXPECT_EQ(zfuncRefreshRequested, 0) << "the response's build is not the window's";
    const Worst w = Compare(c, r.label);
    EXPECT_LT(w.db, 1e-8L) << r.label << " at " << w.dbAt;
    EXPECT_LT(w.phase, 1e-8L) << r.label << " at " << w.phaseAt;
    EXPECT_LT(w.delay, 1e-5L) << r.label << " at " << w.delayAt;
    if (r.prewarp) {
      // The published delays at 200 Hz and 1 kHz, and the difference itself.
      EXPECT_TRUE(RelL(record.curve[curveGroupDelay][20], 4.102440903e-4L, 1e-5L));
      EXPECT_TRUE(RelL(record.curve[curveGroupDelay][100], 6.284465470e-4L, 1e-5L));
      // Below 4.5 kHz the difference is within 4.3e-7 of the midpoint's delay (nearer
      // the zeros at z = -1 the method itself is off by up to 2e-6).
      EXPECT_LT(Compare(c, r.label, 450).delay, 4.3e-7L);
      EXPECT_TRUE(NearL(record.curve[curveMagnitudeDb][100], -3.010300L, 5e-7L));
    }
    EXPECT_EQ(record.graphKind, graphFrequency);
    EXPECT_EQ(record.curveCount, 5);
    EXPECT_STREQ(record.title[7], "Discrete Frequency Response");
    EXPECT_STREQ(record.title[0], "Frequency (Hz)");
    EXPECT_STREQ(record.title[3], "Group Delay (Sec)");
    EXPECT_EQ(record.minFixed[0], 1);
    EXPECT_EQ(record.divsFixed[0], 1);
    EXPECT_DOUBLE_EQ(record.xStop, 5000.0);
    EXPECT_TRUE(record.snapshot.discrete);
    EXPECT_TRUE(record.snapshot.bilinear);
    EXPECT_EQ(record.isBaseCopy, 0);
    EXPECT_NE(record.dateText[0], '\0');
    // Four zeros at z = -1: the last point, at half the sample rate, is far down, and the
    // bounds of curve 0 stay above -200 dB.
    EXPECT_LT(record.curve[curveMagnitudeDb][500], -200.0);
    EXPECT_EQ(record.curveMin[0], -200.0);
  }
}

TEST_F(DiscreteResponse, TheResponseRepeatsWithThePeriodTwoPiOverT) {
  // Two periods, 0 to 2 x 2 pi fs rad/s in 1000 steps: point i + 500 lies one period on.
  const Case& c = BuiltOn("butter_lp4_periods");
  const Worst w = Compare(c, "butter_lp4_periods");
  EXPECT_LT(w.db, 1e-8L);
  EXPECT_LT(w.phase, 1e-8L);
  // Point 0 stands at 1e-4 of the x end, not at 0.
  for (int i = 1; i + 500 <= 1000; ++i) {
    EXPECT_TRUE(NearL(record.curve[curveMagnitudeDb][i + 500], record.curve[curveMagnitudeDb][i], 1e-9L)) << i;
    EXPECT_LT(PhaseError(record.curve[curvePhaseRad][i + 500], record.curve[curvePhaseRad][i]), 1e-9L) << i;
    // Beyond the Nyquist frequency the magnitude mirrors.
    if (i <= 250) {
      EXPECT_TRUE(NearL(record.curve[curveMagnitude][500 - i], record.curve[curveMagnitude][i], 1e-12L)) << i;
    }
  }
  // The delay up to the Nyquist frequency (the step of the difference grows with w, so
  // beyond it the difference is a coarser measure).
  EXPECT_LT(Compare(c, "butter_lp4_periods", 250).delay, 1e-5L);
}

TEST_F(DiscreteResponse, ZerosOnTheUnitCircleGiveNoDelaySpike) {
  // scipy's elliptic n 5 (0.5 dB, 40 dB, 1 kHz) as a bilinear design, on a log axis: the
  // phase jumps by pi at each stop-band zero, which the difference folds back.
  const Case& c = Ref("ellip_lp5");
  Axis(c);
  Fill(FunctionOf(c), CascadeOf(c), 0);
  Run();
  ASSERT_EQ(record.valid, 1);
  const Worst w = Compare(c, "ellip_lp5");
  EXPECT_LT(w.db, 1e-8L) << w.dbAt;
  EXPECT_LT(w.phase, 1e-8L) << w.phaseAt;
  // At the pass-band edge, where the delay peaks, the difference itself is 2e-5 off the
  // midpoint's delay; a spike would be orders beyond.
  EXPECT_LT(w.delay, 1e-4L) << w.delayAt;
  // The jumps are there to be folded.
  int jumps = 0;
  for (int i = 1; i <= c.intervals; ++i)
    if (PhaseError(record.curve[curvePhaseRad][i], record.curve[curvePhaseRad][i - 1]) > 2.0L) ++jumps;
  EXPECT_GE(jumps, 2);
  EXPECT_DOUBLE_EQ(record.lnXStop, std::log(c.stop));
}

TEST_F(DiscreteResponse, TapsMatchScipyWhateverTheFunctionHolds) {
  // A non-symmetric minimum-phase set (the order of the taps shows in the phase), and
  // 1001 taps while the function still holds an earlier IIR design: the taps are drawn.
  for (const char* label : {"fir_minphase31", "fir_lp1001"}) {
    SetUp();
    const Case& c = Ref(label);
    Axis(c);
    const Case& iir = Ref("ellip_lp5");
    Fill(FunctionOf(iir), CascadeOf(iir), 0);
    firDesign = 1;
    FillTaps(c);
    Run();
    ASSERT_EQ(record.valid, 1) << label;
    EXPECT_TRUE(record.snapshot.fir) << label;
    // The stop band of the long set lies near -100 dB: compare where the taps' rounding
    // does not reach.
    Worst w;
    DifferenceDelay stand(1.001L, record);
    for (int i = 0; i <= c.intervals; ++i) {
      const respref::Point& p = c.points[i];
      ASSERT_TRUE(RelL(stand.first(SweepFrequency(record, i)), p.w, 4e-15L)) << label << " " << i;
      if (p.db < -120.0L) continue;
      w.db = std::max(w.db, fabsl(record.curve[curveMagnitudeDb][i] - p.db));
      w.phase = std::max(w.phase, PhaseError(record.curve[curvePhaseRad][i], p.phase));
    }
    EXPECT_LT(w.db, 1e-8L) << label;
    EXPECT_LT(w.phase, 1e-8L) << label;
    if (std::string(label) == "fir_lp1001") {
      // A linear-phase set: (n / 2) T whatever the frequency, in the pass band.
      for (int i = 1; i <= 100; ++i) EXPECT_TRUE(RelL(record.curve[curveGroupDelay][i], 500 * discrete::period, 1e-9L)) << i;
    } else {
      // In the pass band; near the stop-band zeros the difference is a coarse measure.
      for (int i = 0; i <= c.intervals; ++i)
        if (c.points[i].db > -3.0L) {
          EXPECT_TRUE(RelL(record.curve[curveGroupDelay][i], c.points[i].delay, 1e-5L)) << label << " " << i;
        }
    }
  }
}

// The point at w = 0 is taken at 1e-4 of the sweep's end in rad/s on every linear axis:
// a record in Hz keeps its x range in Hz, and its stand-in is the same frequency.
TEST_F(DiscreteResponse, TheStandInForZeroIsATenThousandthOfTheSweepsEndInRadPerSecond) {
  const poly2l h(polyl::monomial(1.0L, 1), polyl(1.0L, -0.5L));  // z / (z - 1/2)
  for (designflag hertz : {designflag{1}, designflag{0}}) {
    SetUp();
    ToHalfTheSampleRate(50);
    hertzUnits = hertz;
    Fill(h, polyml(h), 0);
    Run();
    ASSERT_EQ(record.valid, 1) << int(hertz);
    const long double w = 1e-4L * static_cast<long double>(maxFrequency);
    const complexl at = h.valueAt(Exp(complexl(0.0L, w * discrete::period)));
    const complexl next = h.valueAt(Exp(complexl(0.0L, 1.001L * w * discrete::period)));
    EXPECT_TRUE(RelL(record.curve[curvePhaseRad][0], Arg(at), 1e-12L)) << int(hertz);
    EXPECT_TRUE(RelL(record.curve[curveGroupDelay][0], (Arg(at) - Arg(next)) / (0.001L * w), 1e-9L)) << int(hertz);
  }
}

TEST_F(DiscreteResponse, TheSpikeFilterPutsThePositiveReferenceForAFarValue) {
  // A pole pair (delay far above) or a zero pair (far below, negative) of radius 0.999 at
  // the midpoint of point 20's difference, on a linear axis 0..pi/T in 50 steps: point
  // 20's delay is replaced by the reference kept from point 19, max(|tau|, 1/w).
  struct Pair {
    const char* what;
    bool poles;
  };
  for (const Pair& pair : {Pair{"poles", true}, Pair{"zeros", false}}) {
    SetUp();
    logFrequencyAxis = hertzUnits = 0;
    minFrequency = 0.0;
    maxFrequency = pi / discrete::period;
    frequencyPointCount = 50;
    const long double w20 = 20 * maxFrequency / 50, w19 = 19 * maxFrequency / 50;
    const long double a = w20 * discrete::period * 1.0005L, r = 0.999L;
    const complexl root(r * cosl(a), r * sinl(a));
    rootl pair2;
    pair2.root[++pair2.count] = root;
    pair2.root[++pair2.count] = Conj(root);
    const polyl quadratic = PolylOfRoots(pair2), square = polyl::monomial(1.0L, 2);
    const poly2l h = pair.poles ? poly2l(square, quadratic) : poly2l(quadratic, square);
    Fill(h, polyml(h), 0);
    Run();
    ASSERT_EQ(record.valid, 1) << pair.what;
    // What the delay is there: far beyond 50 references, of the pair's sign.
    const long double reference = std::max(fabsl(static_cast<long double>(record.curve[curveGroupDelay][19])), 1.0L / w19);
    const complexl e = Exp(complexl(0.0L, a));
    const long double sum = (e / (e - root)).re + (e / (e - Conj(root))).re - 2.0L;
    const long double truth = (pair.poles ? sum : -sum) * discrete::period;
    EXPECT_GT(fabsl(truth), 51.0L * reference) << pair.what;
    EXPECT_EQ(truth > 0.0L, pair.poles) << pair.what;
    EXPECT_TRUE(RelL(record.curve[curveGroupDelay][20], reference, 1e-15L)) << pair.what;
  }
}

TEST_F(DiscreteResponse, TheSnapshotChoosesTheFormDrawn) {
  // Four different functions in the four places, so that the record shows which it drew.
  const Case& a = Ref("ellip_lp5");
  const Case& b = Ref("butter_lp4_prewarped");
  const poly2l function = FunctionOf(Ref("butter_lp4"));
  const polyml cascade = CascadeOf(a);
  const polyml parallel = ToParallelForm(CascadeOf(b));
  enum Form { taps, whole, sections, sum };
  struct Choice {
    const char* what;
    designflag fir;
    int code;
    int type;
    int customItem;
    Form drawn;
  };
  const Choice choices[] = {
      {"FIR design", 1, 0, 2, 0, taps},
      {"FIR approximation", 0, 4, 2, 0, taps},
      {"custom polynomial", 0, 0, 7, 0, whole},
      {"custom biquads", 0, 0, 7, 1, sections},
      {"custom roots under impulse invariance", 0, 2, 7, 2, sections},
      {"bilinear", 0, 0, 2, 0, sections},
      {"matched Z", 0, 1, 2, 0, sections},
      {"modified impulse invariant", 0, 5, 2, 0, sections},
      {"modified step invariant", 0, 6, 2, 0, sections},
      {"impulse invariant", 0, 2, 2, 0, sum},
      {"step invariant", 0, 3, 2, 0, sum},
  };
  for (const Choice& ch : choices) {
    SetUp();
    ToHalfTheSampleRate(40);
    Fill(function, cascade, ch.code);
    discreteParallel = parallel;
    discreteParallel.valid = 1;
    FillTaps(Ref("fir_minphase31"));
    firDesign = ch.fir;
    filterType = ch.type;
    controls.customTypeItem = ch.customItem;
    Run();
    ASSERT_EQ(record.valid, 1) << ch.what;
    DifferenceDelay stand(1.001L, record);
    for (int i = 0; i <= 40; ++i) {
      const complexl z = Exp(complexl(0.0L, stand.first(SweepFrequency(record, i)) * discrete::period));
      const complexl want = ch.drawn == taps      ? valueAt(firTaps, z)
                            : ch.drawn == whole    ? function.valueAt(z)
                            : ch.drawn == sections ? cascade.valueAt(z)
                                                   : parallel.valueAt(z);
      EXPECT_TRUE(RelL(record.curve[curveMagnitude][i], Abs(want), 1e-12L)) << ch.what << " point " << i;
    }
  }
}

TEST_F(DiscreteResponse, RefusalsLeaveTheRecordInvalid) {
  ButterworthLowPass4();
  ToHalfTheSampleRate(50);
  // The range is checked first: nothing is built.
  minFrequency = maxFrequency;
  Run();
  EXPECT_EQ(record.valid, 0);
  EXPECT_FALSE(discreteFunction.valid);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Initial Frequency Is The Same As Final Frequency");
  // A sample period of 0: the build's box, no record.
  minFrequency = 0.0;
  samplePeriod = 0.0;
  Run();
  EXPECT_EQ(record.valid, 0);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 2u);
  EXPECT_EQ(morvane::ErrorBoxReports()[1].line1, "Sample Rate Cannot be Zero");
  // An emptied parallel set is no design to draw: a constant would show instead.
  samplePeriod = discrete::period;
  const Case& b = Ref("butter_lp4");
  Fill(FunctionOf(b), CascadeOf(b), 2);
  discreteParallel.count = 0;
  discreteParallel.valid = 0;
  Run();
  EXPECT_EQ(record.valid, 0);
  // Taps that were not made, likewise.
  Fill(FunctionOf(b), CascadeOf(b), 0);
  firDesign = 1;
  firTaps.flag = 0;
  Run();
  EXPECT_EQ(record.valid, 0);
}

TEST_F(DiscreteResponse, AValidRecordOnlyTakesANewDate) {
  BuiltOn("butter_lp4");
  const double before = record.curve[curveMagnitudeDb][100];
  record.dateText[0] = '\0';
  discreteFunction.valid = 0;
  samplePeriod = 2 * discrete::period;
  ComputeDiscreteFreqResponse(record, controls);
  EXPECT_EQ(record.curve[curveMagnitudeDb][100], before);
  EXPECT_NE(record.dateText[0], '\0');
  EXPECT_FALSE(discreteFunction.valid) << "a current record builds nothing";
}

}  // namespace
