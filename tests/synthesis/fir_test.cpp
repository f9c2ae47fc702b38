// The FIR designs against scipy's firwin, chebwin and remez, the frequency-sampling design
// against numpy's inverse FFT, the pulses against their defining properties, and the
// refusals of designs the types cannot make.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "tests/support/notices.h"
#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "synthesis/fir.h"
#include "synthesis/firequiripple.h"
#include "synthesis/firsampling.h"
#include "synthesis/firtransform.h"
#include "tests/support/near_l.h"
#include "tests/support/reference_table.h"

using morvane::test::NearL;
using morvane::test::ReferenceTable;
using morvane::test::ReferenceTableAt;

namespace {

const ReferenceTable& Ref() { return ReferenceTableAt(MORVANE_TEST_DATA "/fir_reference.txt"); }

constexpr double kHz = 2000.0 * 3.14159265358979323846;  // 1 kHz in rad/s

enum Class { lowPass, highPass, bandPass, bandStop };

void SetClass(Class c) {
  lowPassClass = c == lowPass;
  highPassClass = c == highPass;
  bandPassClass = c == bandPass;
  bandStopClass = c == bandStop;
}

// |H(e^(j theta))| of a tap set.
long double Magnitude(const polyL& h, long double theta) { return Abs(valueAt(h, Exp(complexl(0.0L, theta)))); }

class FirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    ResetDesignReaders();
    morvane::ClearErrorBoxReports();
    SetTapCountWriter({});
    digitalMode = 1;
    passiveMode = 0;
    firDesign = 1;
    firOption = 1;
    samplePeriod = 1e-4;  // 10 kHz
    passBandFrequency = kHz;
    SetClass(lowPass);
    firTaps = polyL();
  }
  void TearDown() override {
    SetTapCountWriter({});
  }
  // A design of `count` taps of the type into firTaps, which must come out valid.
  static const polyL& Design(int type, int count) {
    firType = type;
    filterOrder = count - 1;
    firTaps.flag = 0;
    DesignFirFilter(firTaps, CurrentDesignControls());
    return firTaps;
  }
  static void Band(double lowHz, double highHz) {
    lowerBandEdge = lowHz * kHz / 1000.0;
    upperBandEdge = highHz * kHz / 1000.0;
    passBandWidth = upperBandEdge - lowerBandEdge;
    passBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
  }
  static void ExpectTaps(const polyL& h, const std::vector<long double>& want, long double tolerance) {
    ASSERT_EQ(h.flag, 1);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(h.degree + 1, static_cast<int>(want.size()));
    for (int i = 0; i <= h.degree; ++i) EXPECT_TRUE(NearL(h.c[i], want[static_cast<std::size_t>(i)], tolerance)) << "tap " << i;
  }
  static void ExpectRefused(const std::string& line1, const std::string& line2 = "") {
    EXPECT_EQ(firTaps.flag, 0);
    const auto& reports = morvane::ErrorBoxReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].heading, "ERROR!");
    EXPECT_EQ(reports[0].line1, line1);
    EXPECT_EQ(reports[0].line2.value_or(""), line2);
  }
};

// ---- window designs -------------------------------------------------------------------

TEST_F(FirTest, WindowDesignsEqualFirwin) {
  struct Case {
    int type;
    Class cls;
    const char* name;
  };
  const Case cases[] = {
      {0, lowPass, "rectangular"},      {1, lowPass, "bartlett"},         {2, lowPass, "hanning"},
      {3, lowPass, "hamming"},          {4, lowPass, "blackman"},         {5, lowPass, "blackmanharris"},
      {6, lowPass, "kaiser5"},          {3, highPass, "hamming_highpass"}, {3, bandPass, "hamming_bandpass"},
      {3, bandStop, "hamming_bandstop"},
  };
  kaiserParameter = 5.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    passBandFrequency = kHz;
    if (c.cls == bandPass || c.cls == bandStop) Band(1000.0, 2000.0);
    SetClass(c.cls);
    ExpectTaps(Design(c.type, 51), Ref().row("window", c.name), 1e-12L);
  }
}

// Every N with N/2 odd negated the whole high pass when it was divided by H(-1) itself.
TEST_F(FirTest, HighPassIsNormalisedByMagnitudeAndKeepsItsSign) {
  SetClass(highPass);
  for (int count : {51, 53}) {
    for (int option : {0, 1}) {
      firOption = option;
      const polyL& h = Design(3, count);
      ASSERT_EQ(h.flag, 1);
      EXPECT_GT(h.c[h.degree / 2], 0.7L) << count << " taps, option " << option;
      EXPECT_TRUE(NearL(Magnitude(h, pi), 1.0L, 1e-15L));
    }
  }
}

TEST_F(FirTest, OptionOneReferences) {
  firOption = 0;
  SetClass(highPass);
  const polyL& hp = Design(3, 51);
  EXPECT_TRUE(NearL(valueAt(hp, 1.0L), 0.0L, 1e-15L));
  EXPECT_TRUE(NearL(AbsL(valueAt(hp, -1.0L)), 1.0L, 1e-15L));
  SetClass(lowPass);
  const polyL& lp = Design(0, 51);
  EXPECT_TRUE(NearL(valueAt(lp, 1.0L), 1.0L, 1e-15L));
  // The ideal high pass of option "2" with two middle taps (an even tap count).
  filterOrder = 50 - 1;
  firOption = 1;
  SetClass(highPass);
  polyL ideal;
  IdealFilterTaps(ideal);
  const long double middle = 0.5L - static_cast<long double>(kHz) * 1e-4L / pi;
  EXPECT_TRUE(NearL(ideal.c[24], middle, 1e-16L));
  EXPECT_TRUE(NearL(ideal.c[25], middle, 1e-16L));
}

TEST_F(FirTest, RefusesEvenTapHighPassAndBandStop) {
  struct Case {
    int type;
    Class cls;
  };
  Band(1000.0, 2000.0);
  for (const Case c : {Case{3, highPass}, Case{0, bandStop}, Case{7, highPass}, Case{9, highPass}, Case{11, bandStop}}) {
    SCOPED_TRACE(c.type);
    morvane::ClearErrorBoxReports();
    SetClass(c.cls);
    Design(c.type, 50);
    ExpectRefused("High Pass and Band Stop FIR Filters", "Need an Odd Number of Taps");
  }
  // Low and band pass keep their even tap counts; the classless types ignore the class.
  morvane::ClearErrorBoxReports();
  SetClass(bandPass);
  EXPECT_EQ(Design(3, 50).flag, 1);
  SetClass(highPass);
  EXPECT_EQ(Design(13, 50).flag, 1);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(FirTest, RefusesKaiserConstantBeyondTheRange) {
  kaiserParameter = 12000.0;
  Design(6, 51);
  ExpectRefused("Kaiser Constant Is Too Large");
  morvane::ClearErrorBoxReports();
  kaiserParameter = 11000.0;  // I0 still finite: every tap finite
  const polyL& h = Design(6, 51);
  ASSERT_EQ(h.flag, 1);
  for (int i = 0; i <= h.degree; ++i) EXPECT_TRUE(std::isfinite(h.c[i]));
}

// ---- Dolph-Chebyshev -----------------------------------------------------------------

// The highest sidelobe of a window, in dB below its main lobe: the largest magnitude past
// the first null, found on a grid of 64 points per bin.
double HighestSidelobeDb(const std::vector<long double>& w) {
  const int m = static_cast<int>(w.size());
  polyL h(m - 1);
  for (int i = 0; i < m; ++i) h.c[i] = w[static_cast<std::size_t>(i)];
  const long double peak = Abs(valueAt(h, complexl(1.0L, 0.0L)));
  const int points = 64 * m;
  long double previous = peak, highest = 0.0L;
  bool pastNull = false;
  for (int k = 1; k <= points; ++k) {
    const long double v = Magnitude(h, pi * static_cast<long double>(k) / static_cast<long double>(points));
    if (!pastNull && v > previous) pastNull = true;
    if (pastNull && v > highest) highest = v;
    previous = v;
  }
  return 20.0 * std::log10(static_cast<double>(highest / peak));
}

TEST_F(FirTest, DolphChebyshevWindowIsChebwinWithItsSidelobeLevel) {
  FftDoublePlans plans;
  struct Case {
    int count;
    double attenuation;
    const char* name;
  };
  for (const Case c : {Case{21, 60.0, "21_60"}, Case{51, 60.0, "51_60"}, Case{101, 80.0, "101_80"}, Case{64, 50.0, "64_50"}}) {
    SCOPED_TRACE(c.name);
    const std::vector<long double> w = DolphChebyshevWindow(c.count, c.attenuation, plans);
    const std::vector<long double>& want = Ref().row("chebwin", c.name);
    ASSERT_EQ(w.size(), want.size());
    for (std::size_t i = 0; i < w.size(); ++i) EXPECT_TRUE(NearL(w[i], want[i], 1e-10L)) << i;
    EXPECT_NEAR(HighestSidelobeDb(w), -c.attenuation, 0.01);
  }
}

TEST_F(FirTest, DolphChebyshevDesignReportsItsAttenuation) {
  FftDoublePlans plans;
  const morvane::test::BusyRecorder busy;
  stopBandAtten = 60.0;
  stopBandAttenReached = 0.0;
  const polyL& h = Design(7, 51);
  ASSERT_EQ(h.flag, 1);
  EXPECT_EQ(stopBandAttenReached, 60.0);
  EXPECT_TRUE(NearL(valueAt(h, 1.0L), 1.0L, 1e-15L));
  // The design is the window on the ideal taps: its ratio to the rectangular design.
  std::vector<long double> dolph(h.c, h.c + 51);
  const polyL& plain = Design(0, 51);
  const std::vector<long double> w = DolphChebyshevWindow(51, 60.0, plans);
  const long double scale = dolph[25] / plain.c[25];
  for (int i = 0; i < 51; ++i) EXPECT_TRUE(NearL(dolph[static_cast<std::size_t>(i)], scale * plain.c[i] * w[static_cast<std::size_t>(i)], 1e-17L));
  EXPECT_FALSE(busy.Busy());
}

// ---- equiripple ------------------------------------------------------------------------

TEST_F(FirTest, EquirippleGridOfTheWorkedExample) {
  EquirippleLowpassDesign d;
  d.taps = 31;
  d.r = 16;
  d.density = 20;
  d.passEdge = 0.1L;
  d.stopEdge = 0.15L;
  BuildDenseGrid(d);
  EXPECT_TRUE(NearL(d.bandStep, 0.028125L, 1e-18L));
  EXPECT_EQ(d.nPass, 4);
  EXPECT_EQ(d.passEnd, 80);
  EXPECT_EQ(d.nStop, 13);
  EXPECT_EQ(d.gridMax, 321);
  EXPECT_TRUE(NearL(d.passStep, 0.00125L, 1e-18L));
  EXPECT_TRUE(NearL(d.passEdge, 0.100625L, 1e-18L));
  EXPECT_TRUE(NearL(GridPointFrequency(d, 80), 0.1L, 1e-18L));
  EXPECT_EQ(DesiredResponse(d, GridPointFrequency(d, 80)), 1.0L);
  EXPECT_TRUE(NearL(GridPointFrequency(d, 321), 0.5L, 1e-18L));
  d.ratio = 0.0L;
  EXPECT_TRUE(morvane::test::RelL(ErrorWeight(d, 0.05L), 1e100L, 1e-18L));
}

// remez of scipy, divided by its sum as the low pass keeps its taps; the 31-tap design
// once ended one extremum short and turned every tap NaN.
TEST_F(FirTest, EquirippleLowPassEqualsRemez) {
  struct Case {
    int taps;
    double pass, stop, ratio;
    const char* name;
  };
  const Case cases[] = {{31, 0.1, 0.15, 1.0, "31_0.1_0.15_1"},
                        {31, 0.1, 0.15, 15.0, "31_0.1_0.15_15"},
                        {101, 0.1, 0.13, 1.0, "101_0.1_0.13_1"},
                        {151, 0.3, 0.32, 15.0, "151_0.3_0.32_15"},
                        {301, 0.1, 0.12, 15.0, "301_0.1_0.12_15"}};
  samplePeriod = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    passBandFrequency = 2.0 * 3.14159265358979323846 * c.pass;
    stopBandRatio = c.stop / c.pass;
    discreteFunction.design.stopBandRatio = c.stop / c.pass;
    discreteFunction.design.rippleRatio = c.ratio;
    ExpectTaps(Design(8, c.taps), Ref().row("remez", c.name), 2e-5L);
  }
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

struct Ripples {
  long double pass, stop;
};

// The largest deviations of a low pass from 1 up to fp and from 0 beyond fs, on the grid
// of a 2^20-point transform (about 1e-6 cycles a step).
Ripples MeasureRipples(const std::vector<long double>& taps, long double fp, long double fs) {
  const int length = 1 << 20;
  std::vector<complexl> spectrum(static_cast<std::size_t>(length), complexZero);
  for (std::size_t i = 0; i < taps.size(); ++i) spectrum[i] = complexl(taps[i], 0.0L);
  Radix2Transform(length, spectrum.data());
  Ripples r{0.0L, 0.0L};
  for (int k = 0; k <= length / 2; ++k) {
    const long double f = static_cast<long double>(k) / static_cast<long double>(length);
    const long double a = Abs(spectrum[static_cast<std::size_t>(k)]);
    if (f <= fp) r.pass = MaxLL(r.pass, AbsL(a - 1.0L));
    if (f >= fs) r.stop = MaxLL(r.stop, a);
  }
  return r;
}

// At 1001 taps the local-maximum rules once missed a lobe and stopped at -62 dB; scipy
// stops at -79.7 dB with a ripple ratio of 10 at 4001 taps.
TEST_F(FirTest, LongEquirippleDesignsReachTheirRippleRatio) {
  for (const char* name : {"1001", "4001"}) {
    SCOPED_TRACE(name);
    const std::vector<long double>& ref = Ref().row("remezpeak", name);
    ASSERT_EQ(ref.size(), 6u);
    const int taps = static_cast<int>(ref[0]);
    EquirippleLowpassDesign d;
    std::vector<long double> extremal(static_cast<std::size_t>(taps)), out(static_cast<std::size_t>(taps));
    ASSERT_TRUE(DesignEquirippleLowpass(d, taps, 20, ref[3], ref[1], ref[2], extremal.data(), out.data()));
    EXPECT_TRUE(d.converged);
    const Ripples r = MeasureRipples(out, ref[1], ref[2]);
    EXPECT_LE(20.0 * std::log10(static_cast<double>(r.stop)), static_cast<double>(ref[4]) + 1e-3);
    EXPECT_NEAR(static_cast<double>(r.pass / r.stop), static_cast<double>(ref[3]), 0.01 * static_cast<double>(ref[3]));
  }
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

// Every low-pass design the tests run, 11 to 4001 taps, against the passes and taps it had
// with the exchange evaluated wholly in long double (a table written once from that code):
// a faster evaluation of the error must not move the exchange onto another path. The
// 1001- and 4001-tap designs also against scipy's remez.
TEST_F(FirTest, EquirippleDesignsKeepTheirPassesAndTaps) {
  const ReferenceTable& table = ReferenceTableAt(MORVANE_TEST_DATA "/equiripple_passes.txt");
  int designs = 0, peers = 0;
  for (const int taps : {11, 19, 31, 99, 101, 151, 301, 1001, 4001}) {
    for (int i = 1; i <= 40; ++i) {
      const std::string name = (i < 10 ? "d0" : "d") + std::to_string(i) + "_" + std::to_string(taps);
      const std::vector<long double>& ref = table.row("design", name);
      if (ref.empty()) continue;
      SCOPED_TRACE(name);
      ++designs;
      ASSERT_EQ(ref.size(), 7u + static_cast<std::size_t>(taps));
      ASSERT_EQ(static_cast<int>(ref[0]), taps);
      EquirippleLowpassDesign d;
      std::vector<long double> extremal(static_cast<std::size_t>(taps)), out(static_cast<std::size_t>(taps));
      ASSERT_TRUE(DesignEquirippleLowpass(d, taps, static_cast<int>(ref[1]), ref[2], ref[3], ref[4], extremal.data(), out.data()));
      EXPECT_EQ(d.passes, static_cast<int>(ref[5]));
      EXPECT_EQ(d.converged, ref[6] != 0.0L);
      long double worst = 0.0L;
      for (int k = 0; k < taps; ++k) worst = MaxLL(worst, AbsL(out[static_cast<std::size_t>(k)] - ref[7 + static_cast<std::size_t>(k)]));
      EXPECT_LE(worst, 1e-9L);
      // The long designs are remez's own (same edges, weights and grid density): the taps
      // agree to about 1e-7 of the centre tap's 0.2.
      const std::vector<long double>& peak = Ref().row("remezpeak", std::to_string(taps));
      const std::vector<long double>& remez = Ref().row("remezlong", std::to_string(taps));
      if (peak.size() == 6u && peak[1] == ref[3] && peak[2] == ref[4] && peak[3] == ref[2]) {
        ++peers;
        ASSERT_EQ(remez.size(), static_cast<std::size_t>(taps));
        long double apart = 0.0L;
        for (int k = 0; k < taps; ++k) apart = MaxLL(apart, AbsL(out[static_cast<std::size_t>(k)] - remez[static_cast<std::size_t>(k)]));
        EXPECT_LE(apart, 5e-7L);
      }
    }
  }
  EXPECT_EQ(designs, 17);
  EXPECT_EQ(peers, 2);
}

TEST_F(FirTest, EquirippleBandClassesCombineLowPasses) {
  samplePeriod = 1.0;
  discreteFunction.design.rippleRatio = 15.0;
  discreteFunction.design.stopBandRatio = 2.0;
  stopBandRatio = 2.0L;
  passBandFrequency = 2.0 * 3.14159265358979323846 * 0.2;
  SetClass(highPass);
  ExpectTaps(Design(8, 101), Ref().row("remezband", "highpass"), 5e-5L);
  for (const Class c : {bandPass, bandStop}) {
    lowerBandEdge = 2.0 * 3.14159265358979323846 * 0.1;
    upperBandEdge = 2.0 * 3.14159265358979323846 * 0.2;
    passBandWidth = upperBandEdge - lowerBandEdge;
    passBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
    SetClass(c);
    // Twice: the second design must not start from where the first one ended.
    for (int run = 0; run < 2; ++run) {
      ExpectTaps(Design(8, 101), Ref().row("remezband", c == bandPass ? "bandpass" : "bandstop"), 5e-5L);
    }
  }
}

// This design settles in its second pass, so its first exchange already reaches its final
// set: compared with the set a previous design ended with, a repeat would stop after one
// pass with the interpolation through the starting set.
TEST_F(FirTest, RepeatedEquirippleDesignRunsTheSamePasses) {
  EquirippleLowpassDesign d;
  std::vector<long double> extremal(7), first(11), second(11);
  ASSERT_TRUE(DesignEquirippleLowpass(d, 11, 20, 15.0L, 0.01L, 0.03L, extremal.data(), first.data()));
  ASSERT_EQ(d.passes, 2);
  ASSERT_TRUE(DesignEquirippleLowpass(d, 11, 20, 15.0L, 0.01L, 0.03L, extremal.data(), second.data()));
  EXPECT_EQ(d.passes, 2);
  EXPECT_EQ(first, second);
}

// A transition of a thousandth of the sample rate next to half of it keeps moving the set.
TEST_F(FirTest, EquirippleThatKeepsChangingWarnsAfterTwentyPasses) {
  EquirippleLowpassDesign d;
  std::vector<long double> extremal(7), taps(11);
  ASSERT_TRUE(DesignEquirippleLowpass(d, 11, 20, 15.0L, 0.45L, 0.451L, extremal.data(), taps.data()));
  EXPECT_FALSE(d.converged);
  EXPECT_EQ(d.passes, equirippleMaxPasses);
  const auto& reports = morvane::ErrorBoxReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].heading, "Warning!");
  EXPECT_EQ(reports[0].line1, "Equiripple Design Did Not Converge");
  EXPECT_EQ(reports[0].line2.value_or(""), "in 20 Passes");
  for (long double t : taps) EXPECT_TRUE(std::isfinite(t));
}

TEST_F(FirTest, EquirippleEvenTapCountDropsOneTap) {
  samplePeriod = 1.0;
  passBandFrequency = 2.0 * 3.14159265358979323846 * 0.1;
  stopBandRatio = 1.5L;
  discreteFunction.design.stopBandRatio = 1.5;
  discreteFunction.design.rippleRatio = 1.0;
  std::string written;
  bool switched = true;
  designflag suppressed = 0;
  SetTapCountWriter([&](bool switchedCap, const std::string& text) {
    written = text;
    switched = switchedCap;
    suppressed = suppressControlEvents;
  });
  const polyL& h = Design(8, 20);
  EXPECT_EQ(h.flag, 1);
  EXPECT_EQ(h.degree, 18);
  EXPECT_EQ(filterOrder, 18);
  EXPECT_EQ(written, "19");
  EXPECT_FALSE(switched);
  EXPECT_EQ(suppressed, 1);
  EXPECT_EQ(suppressControlEvents, 0);
}

// The count is in the edit before the equiripple passes run: a design that does not converge
// shows its warning box over an edit that already holds the count being designed (why the
// writer is called from inside the design and not handed the count when it returns).
TEST_F(FirTest, EquirippleTapCountIsWrittenBeforeTheWarningBox) {
  samplePeriod = 1.0;
  passBandFrequency = 2.0 * 3.14159265358979323846 * 0.45;
  discreteFunction.design.stopBandRatio = 0.451L / 0.45L;
  discreteFunction.design.rippleRatio = 15.0;
  std::vector<std::string> events;
  SetTapCountWriter([&](bool switchedCap, const std::string& text) {
    events.push_back(std::string(switchedCap ? "Nataps " : "Ntaps ") + text);
  });
  morvane::SetNoticeSink([&](const morvane::Notice& n) { events.push_back(n.line1); });
  const polyL& h = Design(8, 12);
  morvane::SetNoticeSink({});
  EXPECT_EQ(h.flag, 1);
  EXPECT_EQ(h.degree, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"Ntaps 11", "Equiripple Design Did Not Converge"}));
}

// The stop edge X f_p past half the sample rate once ran the grid past its arrays.
TEST_F(FirTest, RefusesEquirippleEdgesBeyondHalfTheSampleRate) {
  samplePeriod = 1.0;
  discreteFunction.design.rippleRatio = 1.0;
  struct Case {
    Class cls;
    double pass, ratio;
  };
  for (const Case c : {Case{lowPass, 0.3, 1.8}, Case{highPass, 0.6, 1.5}, Case{bandPass, 0.0, 10.0}}) {
    morvane::ClearErrorBoxReports();
    SetClass(c.cls);
    passBandFrequency = 2.0 * 3.14159265358979323846 * c.pass;
    if (c.cls == bandPass) {
      lowerBandEdge = 2.0 * 3.14159265358979323846 * 0.2;
      upperBandEdge = 2.0 * 3.14159265358979323846 * 0.3;
      passBandWidth = upperBandEdge - lowerBandEdge;
      passBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
    }
    stopBandRatio = c.ratio;
    discreteFunction.design.stopBandRatio = c.ratio;
    Design(8, 31);
    ExpectRefused("Equiripple Band Edges Must Be", "Below Half the Sample Rate");
  }
}

// ---- frequency sampling ------------------------------------------------------------------

std::vector<long double> SampledTaps(int type, int n, const std::vector<long double>& samples) {
  const FreqSampFilterSpec request(1, type, n, samples.data());
  FreqSampFilterDesign design(request);
  design.design(request);
  std::vector<long double> out(static_cast<std::size_t>(n));
  design.copyCoefficients(out.data());
  return out;
}

TEST(FrequencySampling, SmallCasesAndTheInverseTransform) {
  const long double third = 1.0L / 3.0L;
  const std::vector<long double> average = SampledTaps(1, 3, {1.0L, 0.0L});
  for (long double v : average) EXPECT_TRUE(NearL(v, third, 1e-18L));
  const std::vector<long double> impulse = SampledTaps(1, 5, {1.0L, 1.0L, 1.0L});
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(NearL(impulse[static_cast<std::size_t>(i)], i == 2 ? 1.0L : 0.0L, 1e-18L));
  const std::vector<long double> odd = SampledTaps(3, 3, {0.0L, 1.0L});
  EXPECT_TRUE(NearL(odd[0], 0.577350269189625764509L, 1e-18L));
  EXPECT_TRUE(NearL(odd[1], 0.0L, 1e-18L));
  EXPECT_TRUE(NearL(odd[2], -0.577350269189625764509L, 1e-18L));

  const std::vector<long double>& ref = Ref().row("freqsamp", "type1_11");
  ASSERT_EQ(ref.size(), 1u + 6u + 11u);
  const std::vector<long double> samples(ref.begin() + 1, ref.begin() + 7);
  const std::vector<long double> taps = SampledTaps(1, 11, samples);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(NearL(taps[static_cast<std::size_t>(i)], ref[static_cast<std::size_t>(7 + i)], 1e-15L)) << i;
  // A type that does not fit the count computes nothing.
  for (long double v : SampledTaps(2, 5, {1.0L, 1.0L, 1.0L})) EXPECT_EQ(v, 0.0L);
}

TEST(FrequencySampling, CopiedSpecificationKeepsItsSamples) {
  std::vector<long double> samples = {1.0L, 0.5L, 0.25L};
  auto* original = new FreqSampFilterSpec(1, 1, 5, samples.data());
  const FreqSampFilterSpec copy(*original);
  samples.assign(3, 9.0L);
  delete original;
  EXPECT_EQ(copy.numTaps(), 5);
  EXPECT_EQ(copy.firType(), 1);
  EXPECT_EQ(copy.sample(0), 1.0L);
  EXPECT_EQ(copy.sample(1), 0.5L);
  EXPECT_EQ(copy.sample(2), 0.25L);
}

// ---- pulses and the simple types ---------------------------------------------------------

TEST_F(FirTest, RaisedCosineVanishesAtTheSymbolInstants) {
  rolloffAlpha = 0.35;
  samplePeriod = 1.0;
  passBandFrequency = 3.14159265358979323846 / 8.0;  // 8 samples a symbol
  const polyL& h = Design(9, 81);
  ASSERT_EQ(h.flag, 1);
  const long double centre = h.c[40];
  for (int k = 8; k <= 40; k += 8) {
    EXPECT_LE(AbsL(h.c[40 + k]), 1e-15L * centre) << k;
    EXPECT_LE(AbsL(h.c[40 - k]), 1e-15L * centre) << k;
  }
  EXPECT_GT(AbsL(h.c[44]), 1e-3L * centre);
}

// The taps against the closed form. Where the formula is 0/0 the roll-off is raised by
// 1e-8 and kept raised for the later taps, which moves taps by up to a relative 2e-8. Convolved
// with themselves, the closed-form taps leave 1.28e-4 of the centre at the worst symbol
// instant.
TEST_F(FirTest, RootRaisedCosineMatchesItsClosedFormAndNearlyCancelsInterference) {
  rolloffAlpha = 0.5;
  samplePeriod = 1.0;
  passBandFrequency = 3.14159265358979323846 / 8.0;
  const polyL& h = Design(10, 161);
  ExpectTaps(h, Ref().row("pulse", "rrc_0.5_161"), 1e-9L);
  std::vector<long double> both(321, 0.0L);
  for (int i = 0; i <= 160; ++i) {
    for (int j = 0; j <= 160; ++j) both[static_cast<std::size_t>(i + j)] += h.c[i] * h.c[j];
  }
  const long double centre = both[160];
  long double worst = 0.0L;
  for (std::size_t k = 8; k <= 160; k += 8) worst = MaxLL(worst, MaxLL(AbsL(both[160 + k]), AbsL(both[160 - k])));
  EXPECT_LE(worst, 1.3e-4L * centre);
  EXPECT_GE(worst, 1.2e-4L * centre);
}

TEST_F(FirTest, RaisedCosineBandReferences) {
  rolloffAlpha = 0.35;
  Band(1000.0, 2000.0);
  SetClass(bandPass);
  const polyL& bp = Design(9, 51);
  ASSERT_EQ(bp.flag, 1);
  // Not normalised: the difference of two unit-sum pulses sums to 0, and no reference
  // gain is divided out.
  EXPECT_TRUE(NearL(valueAt(bp, 1.0L), 0.0L, 1e-15L));
  SetClass(bandStop);
  EXPECT_TRUE(NearL(valueAt(Design(9, 51), 1.0L), 1.0L, 1e-15L));
}

TEST_F(FirTest, SimpleTypesSmallTapsAndTheCache) {
  SetClass(highPass);  // both types ignore the class
  const polyL& matched = Design(13, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(matched.c[i], 1.0L / 20.0L);
  const polyL& delay = Design(14, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(delay.c[i], i == 0 ? 1.0L : 0.0L);

  // A rectangular low pass at a quarter of the sample rate has exact zeros every other tap
  // from the centre, which rounding leaves at about 1e-20: they read 0.
  SetClass(lowPass);
  passBandFrequency = 3.14159265358979323846 / 2.0 / 1e-4;
  const polyL& quarter = Design(0, 21);
  int exactZeros = 0;
  for (int i = 0; i <= 20; ++i) exactZeros += quarter.c[i] == 0.0L;
  EXPECT_EQ(exactZeros, 10);

  // A second call while the taps are valid changes nothing.
  const polyL before = firTaps;
  firType = 3;
  filterOrder = 40;
  DesignFirFilter(firTaps, CurrentDesignControls());
  EXPECT_EQ(firTaps.degree, before.degree);
  for (int i = 0; i <= before.degree; ++i) EXPECT_EQ(firTaps.c[i], before.c[i]);
}

}  // namespace

namespace {

// The transform road to a tap set's response against the sum at each point, for a set
// that fits the transform and one that folds onto it.
TEST(TapValues, HalfCircleEqualsThePointByPointSum) {
  for (int degree : {200, 700}) {
    polyL taps(degree);
    long double size = 0.0L;
    for (int i = 0; i <= degree; ++i) {
      taps.c[i] = std::sin(0.05 * i) / (1.0 + 0.01 * i);
      size += AbsL(taps.c[i]);
    }
    const int points = 256;
    std::vector<complexl> out(points);
    TapValuesOnHalfCircle(taps, points, out.data());
    for (int k = 0; k < points; ++k) {
      const complexl want = valueAt(taps, Exp(complexl(0.0L, pi * k / points)));
      EXPECT_TRUE(NearL(out[static_cast<std::size_t>(k)].re, want.re, 1e-16L * size)) << degree << " " << k;
      EXPECT_TRUE(NearL(out[static_cast<std::size_t>(k)].im, want.im, 1e-16L * size)) << degree << " " << k;
    }
  }
}

// The radix-2 transform on twiddles its caller holds: lengths from 2 to 4096 asked in turn,
// twice around on one table (remade for each new length, so a table left from another
// length must not leak into the next), against the direct sum; the form that makes its own
// table computes the same bits.
TEST(Radix2, EqualsTheDirectSumOnATableHeldAcrossLengths) {
  const auto signal = [](int n) {
    std::vector<complexl> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = complexl(std::sin(1.3 * i * i + 0.2), std::cos(0.7 * i) - 0.1);
    return x;
  };
  std::vector<std::vector<complexl>> kept;
  Radix2Twiddles twiddles;
  for (int round = 0; round < 2; ++round) {
    for (int n = 2; n <= 4096; n *= 2) {
      std::vector<complexl> x = signal(n);
      Radix2Transform(n, x.data(), twiddles);
      if (round == 0) kept.push_back(x);
      long double size = 0.0L;
      for (const complexl& v : signal(n)) size += Abs(v);
      const std::vector<complexl> in = signal(n);
      // The direct sum at a few bins: X_k = sum x_i e^(j 2 pi i k / n), the angle reduced in integers.
      for (int k : {0, 1, n / 2 - 1, n / 2, n - 1}) {
        complexl want = complexZero;
        for (int i = 0; i < n; ++i)
          want += in[static_cast<std::size_t>(i)] * UnitTurn(twoPi * static_cast<long double>(static_cast<long long>(i) * k % n) / n);
        const complexl got = x[static_cast<std::size_t>(k)];
        EXPECT_TRUE(NearL(got.re, want.re, 1e-17L * size) && NearL(got.im, want.im, 1e-17L * size)) << n << " bin " << k;
      }
    }
  }
  for (int n = 2, index = 0; n <= 4096; n *= 2, ++index) {
    std::vector<complexl> x = signal(n);
    Radix2Transform(n, x.data());
    const std::vector<complexl>& before = kept[static_cast<std::size_t>(index)];
    int differing = 0;
    for (int k = 0; k < n; ++k) {
      const complexl a = x[static_cast<std::size_t>(k)], b = before[static_cast<std::size_t>(k)];
      if (!(a.re == b.re && a.im == b.im)) ++differing;
    }
    EXPECT_EQ(differing, 0) << n;
  }
}

}  // namespace
