// The double sweep kernel of the continuous records against the long-double path at every
// point of designs of order 2 to 60 (every class, stop bands down to -300 dB) and at points
// that close in on their transmission zeros, on every instruction set this processor runs;
// a planted fault the comparison must catch; non-finite coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <limits>
#include <string>
#include <vector>

#include "poly/polyml.h"
#include "app/designvalues.h"
#include "response/freqkernel.h"
#include "response/freqrecord.h"
#include "tests/response/reference.h"

namespace {

// The curves of n points in five arrays.
struct Curves {
  explicit Curves(std::size_t n) : c(5, std::vector<double>(n)) {}
  FrequencyCurves spans() { return {c[0].data(), c[1].data(), c[2].data(), c[3].data(), c[4].data()}; }
  std::vector<std::vector<double>> c;
};

// The worst differences of a double sweep from the long-double one: |H| and the delay
// relative to the reference's value, the angle in degrees.
struct Worst {
  double magnitude = 0.0, degrees = 0.0, radians = 0.0, db = 0.0, delay = 0.0;
  int magnitudePoint = -1, degreesPoint = -1, delayPoint = -1;
};

constexpr double magnitudeTolerance = 1e-12, degreesTolerance = 1e-9, delayTolerance = 1e-10;
// 1e-12 relative in |H| is 20 log10(1 + 1e-12) dB.
const double dbTolerance = 20.0 * std::log10(1.0 + magnitudeTolerance) * 1.0001;

double Relative(double a, double b) {
  if (a == b) return 0.0;
  return std::fabs(a - b) / std::fabs(b);
}

Worst Compare(Curves& fast, Curves& exact) {
  Worst worst;
  for (std::size_t i = 0; i < fast.c[0].size(); ++i) {
    const int point = static_cast<int>(i);
    const double m = Relative(fast.c[3][i], exact.c[3][i]);
    if (!(m <= worst.magnitude)) worst.magnitude = m, worst.magnitudePoint = point;
    const double g = std::fabs(fast.c[1][i] - exact.c[1][i]);
    if (!(g <= worst.degrees)) worst.degrees = g, worst.degreesPoint = point;
    worst.radians = std::max(worst.radians, std::fabs(fast.c[4][i] - exact.c[4][i]));
    worst.db = std::max(worst.db, std::fabs(fast.c[0][i] - exact.c[0][i]));
    const double t = Relative(fast.c[2][i], exact.c[2][i]);
    if (!(t <= worst.delay)) worst.delay = t, worst.delayPoint = point;
  }
  return worst;
}

// The record's sweep of a design, then points that close in on each transmission zero on
// the axis from both sides (relative distances 1e-2 to 1e-13) and the zero itself.
std::vector<double> Points(const respref::Design& d) {
  std::vector<double> w;
  const double a = d.logAxis ? std::log(d.start) : d.start, b = d.logAxis ? std::log(d.stop) : d.stop;
  for (int i = 0; i <= d.intervals; ++i) {
    const double x = a + i * (b - a) / d.intervals;
    w.push_back(d.logAxis ? std::exp(x) : x);
  }
  for (const complexl& z : d.zeros) {
    if (z.re != 0.0L || z.im <= 0.0L) continue;
    const double w0 = static_cast<double>(z.im);
    w.push_back(w0);
    for (int k = 2; k <= 13; ++k) {
      w.push_back(w0 * (1.0 + std::pow(10.0, -k)));
      w.push_back(w0 * (1.0 - std::pow(10.0, -k)));
    }
  }
  return w;
}

polyml Cascade(const respref::Design& d) {
  rootl z = respref::RootList(d.zeros), p = respref::RootList(d.poles);
  const poly2l h(PolylOfRoots(z) * d.gain, PolylOfRoots(p));
  return PairIntoSections(z, p, h);
}

const char* const designNames[] = {"butter2",  "butter60", "bessel10hp", "cheb1bp20",
                                   "cheb2lp30", "ellip20",  "ellipbs16",  "butterbp40"};

class FrequencyKernelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ChooseFrequencyKernelTarget(0);
    ResetDesignValues();
  }
};

TEST_F(FrequencyKernelTest, DoubleCurvesMatchTheLongDoublePathOnEveryInstructionSet) {
  const auto& designs = respref::Designs("kerneldesigns.txt");
  const std::vector<std::int64_t> targets = FrequencyKernelTargets();
  ASSERT_FALSE(targets.empty());
  bool deepStopBand = false;
  for (std::int64_t target : targets) {
    ChooseFrequencyKernelTarget(target);
    const std::string set = FrequencyKernelTarget();
    for (const char* name : designNames) {
      SCOPED_TRACE(set + " " + name);
      const respref::Design& d = designs.at(name);
      const polyml m = Cascade(d);
      ASSERT_EQ(m.valid, 1);
      const std::vector<double> w = Points(d);
      const int n = static_cast<int>(w.size());
      Curves fast(w.size()), exact(w.size());
      AxisCurvesDouble(m, w.data(), n, fast.spans());
      AxisCurvesLongDouble(m, w.data(), n, exact.spans());
      const Worst worst = Compare(fast, exact);
      EXPECT_LE(worst.magnitude, magnitudeTolerance) << "point " << worst.magnitudePoint;
      EXPECT_LE(worst.db, dbTolerance);
      EXPECT_LE(worst.degrees, degreesTolerance) << "point " << worst.degreesPoint;
      EXPECT_LE(worst.radians, degreesTolerance / 57.29577951308232);
      EXPECT_LE(worst.delay, delayTolerance) << "point " << worst.delayPoint;
      // The kernel does the sweep's work itself: the long-double path only next to zeros and poles.
      const int fallBacks = AxisCurvesDouble(m, w.data(), d.intervals + 1, fast.spans());
      EXPECT_LT(fallBacks, d.intervals / 20) << fallBacks << " of " << d.intervals + 1;
      for (double db : exact.c[0]) deepStopBand = deepStopBand || (db < -290.0 && db > -6000.0);
    }
  }
  EXPECT_TRUE(deepStopBand);
}

TEST_F(FrequencyKernelTest, TheComparisonCatchesOneSectionWithItsPoleMirrored) {
  // The pole pair of one section mirrored into the right half plane: the same |H|, another
  // phase and delay. Both must show as failures of the comparison.
  const respref::Design& d = respref::Designs("kerneldesigns.txt").at("ellip20");
  const polyml m = Cascade(d);
  polyml planted = m;
  planted.section[3].denominator.c[1] = -planted.section[3].denominator.c[1];
  const std::vector<double> w = Points(d);
  const int n = static_cast<int>(w.size());
  Curves fast(w.size()), exact(w.size());
  AxisCurvesDouble(planted, w.data(), n, fast.spans());
  AxisCurvesLongDouble(m, w.data(), n, exact.spans());
  const Worst worst = Compare(fast, exact);
  EXPECT_LE(worst.magnitude, magnitudeTolerance);
  EXPECT_GT(worst.degrees, 1.0);
  EXPECT_GT(worst.delay, 0.1);
}

TEST_F(FrequencyKernelTest, NonFiniteCoefficientsGiveTheLongDoublePathsValues) {
  const respref::Design& d = respref::Designs("kerneldesigns.txt").at("cheb1bp20");
  const std::vector<double> w = Points(d);
  const int n = static_cast<int>(w.size());
  for (long double bad : {std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::infinity()}) {
    polyml m = Cascade(d);
    m.section[2].denominator.c[0] = bad;
    Curves fast(w.size()), exact(w.size());
    EXPECT_EQ(AxisCurvesDouble(m, w.data(), n, fast.spans()), n);
    AxisCurvesLongDouble(m, w.data(), n, exact.spans());
    for (int c = 0; c < 5; ++c) {
      for (int i = 0; i < n; ++i) {
        const double a = fast.c[c][i], b = exact.c[c][i];
        ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "curve " << c << " point " << i;
      }
    }
    // every point non-finite somewhere, as the long-double path gives it
    for (int i = 0; i < n; ++i) EXPECT_FALSE(std::isfinite(fast.c[2][i]) && std::isfinite(fast.c[4][i])) << i;
  }
}

// The discrete record's sweep through the double kernel against the long-double sweep it
// replaces (SweepWithDifferenceDelay over valuesOnCircle at z = e^(j w T)), point by point.
TEST_F(FrequencyKernelTest, DiscreteSweepMatchesTheLongDoubleSweepOnEveryInstructionSet) {
  static data fast, exact;
  const long double t = 1e-5L;  // the table's sample rate
  const auto& designs = respref::Designs("kerneldiscrete.txt");
  bool deepStopBand = false;
  for (std::int64_t target : FrequencyKernelTargets()) {
    ChooseFrequencyKernelTarget(target);
    for (const char* name : {"zbutter4", "zbutterbp40", "zellip20", "zcheb2lp30", "zellipbs16"}) {
      SCOPED_TRACE(std::string(FrequencyKernelTarget()) + " " + name);
      const respref::Design& d = designs.at(name);
      logFrequencyAxis = d.logAxis;
      hertzUnits = d.hertz;
      minFrequency = d.start;
      maxFrequency = d.stop;
      frequencyPointCount = d.intervals;
      rootl z = respref::RootList(d.zeros), p = respref::RootList(d.poles);
      poly2l h(PolylOfRoots(z) * d.gain, PolylOfRoots(p));
      h.design.discrete = true;
      const polyml m = PairIntoSections(z, p, h);
      SetUpFrequencyRecord(fast, graphFrequency, "fast");
      SetUpFrequencyRecord(exact, graphFrequency, "exact");
      const int fallBacks = SweepCascadeOnCircle(fast, 1.001L, m, t);
      SweepWithDifferenceDelay(exact, 1.001L, [&](std::span<const long double> w, std::span<complexl> out) {
        std::vector<long double> theta(w.size());
        for (std::size_t i = 0; i < w.size(); ++i) theta[i] = w[i] * t;
        m.valuesOnCircle(theta, out);
      });
      Worst worst;
      for (int i = 0; i <= d.intervals; ++i) {
        const double mag = Relative(fast.curve[curveMagnitude][i], exact.curve[curveMagnitude][i]);
        if (!(mag <= worst.magnitude)) worst.magnitude = mag, worst.magnitudePoint = i;
        worst.db = std::max(worst.db, std::fabs(fast.curve[curveMagnitudeDb][i] - exact.curve[curveMagnitudeDb][i]));
        const double deg = std::fabs(fast.curve[curvePhaseDeg][i] - exact.curve[curvePhaseDeg][i]);
        if (!(deg <= worst.degrees)) worst.degrees = deg, worst.degreesPoint = i;
        const double tau = Relative(fast.curve[curveGroupDelay][i], exact.curve[curveGroupDelay][i]);
        if (!(tau <= worst.delay)) worst.delay = tau, worst.delayPoint = i;
        const double db = exact.curve[curveMagnitudeDb][i];
        deepStopBand = deepStopBand || (db < -290.0 && db > -6000.0);
      }
      EXPECT_LE(worst.magnitude, magnitudeTolerance) << "point " << worst.magnitudePoint;
      EXPECT_LE(worst.db, dbTolerance);
      EXPECT_LE(worst.degrees, degreesTolerance) << "point " << worst.degreesPoint;
      EXPECT_LE(worst.delay, delayTolerance) << "point " << worst.delayPoint;
      for (int c = 0; c < 5; ++c) {
        EXPECT_NEAR(fast.curveMin[c], exact.curveMin[c], 1e-9 * std::fabs(exact.curveMin[c]) + 1e-12) << c;
        EXPECT_NEAR(fast.curveMax[c], exact.curveMax[c], 1e-9 * std::fabs(exact.curveMax[c]) + 1e-12) << c;
      }
      EXPECT_LT(fallBacks, d.intervals / 20) << fallBacks << " of " << d.intervals + 1;
    }
  }
  EXPECT_TRUE(deepStopBand);
}

// A sweep's frequencies taken at once: a linear axis's are SweepFrequency's, a log axis's
// its exponentials at every eighth point and their products with the step's powers between,
// within a few extended roundings at any point count (one step, fewer than eight, a count
// that leaves a short last run) and range.
TEST_F(FrequencyKernelTest, SweepFrequenciesAreThePointsFrequencies) {
  struct Axis {
    bool log, hertz;
    double start, stop;
    int intervals;
  };
  const Axis axes[] = {{true, false, 0.1, 10, 2500},  {true, true, 1, 1e6, 1001}, {true, false, 1e-3, 2e-3, 1},
                       {true, false, 0.5, 7, 7},       {true, true, 20, 2e4, 9},   {false, false, 0, 5, 2500},
                       {false, true, 100, 200, 13}};
  static data record;
  static long double w[graphCurveSlots];
  for (const Axis& a : axes) {
    SCOPED_TRACE(std::to_string(a.start) + " to " + std::to_string(a.stop) + ", " + std::to_string(a.intervals));
    logFrequencyAxis = a.log;
    hertzUnits = a.hertz;
    minFrequency = a.start;
    maxFrequency = a.stop;
    frequencyPointCount = a.intervals;
    SetUpFrequencyRecord(record, graphFrequency, "sweep");
    ASSERT_EQ(record.pointCount, a.intervals);
    SweepFrequencies(record, w);
    long double worst = 0.0L;
    for (int i = 0; i <= a.intervals; ++i) {
      const long double want = SweepFrequency(record, i);
      if (!a.log || i % 8 == 0) {
        EXPECT_EQ(w[i], want) << i;
      }
      worst = fmaxl(worst, fabsl(w[i] - want) / want);
    }
    EXPECT_LE(worst, 1e-17L);
  }
}

// The cascade with its sections multiplied in pairs: sections of degree 4, as a band pass's
// reflection cascade has them.
polyml Quartics(const polyml& m) {
  polyml q = m;
  q.count = (m.count + 1) / 2;
  for (int j = 1; j <= q.count; ++j) {
    q.section[j] = m.section[2 * j - 1];
    if (2 * j <= m.count) {
      q.section[j].numerator = m.section[2 * j - 1].numerator * m.section[2 * j].numerator;
      q.section[j].denominator = m.section[2 * j - 1].denominator * m.section[2 * j].denominator;
    }
  }
  return q;
}

// The pair sweep on the axis (the reflection record's, with the difference delay) against
// the long-double sweep it replaces, point by point, on second- and fourth-order sections;
// also with a planted fault (one section's pole pair mirrored), which the delay comparison
// must catch.
TEST_F(FrequencyKernelTest, AxisPairSweepMatchesTheLongDoubleSweepOnEveryInstructionSet) {
  static data fast, exact;
  const auto& designs = respref::Designs("kerneldesigns.txt");
  for (std::int64_t target : FrequencyKernelTargets()) {
    ChooseFrequencyKernelTarget(target);
    for (const char* name : designNames) {
      for (int form = 0; form < 3; ++form) {
        const bool planted = form == 2, quartic = form == 1;
        if (planted && std::string(name) != "ellip20") continue;
        SCOPED_TRACE(std::string(FrequencyKernelTarget()) + " " + name + (planted ? " planted" : "") +
                     (quartic ? " quartic" : ""));
        const respref::Design& d = designs.at(name);
        logFrequencyAxis = d.logAxis;
        hertzUnits = d.hertz;
        minFrequency = d.start;
        maxFrequency = d.stop;
        frequencyPointCount = d.intervals;
        const polyml m = quartic ? Quartics(Cascade(d)) : Cascade(d);
        polyml swept = m;
        if (planted) swept.section[3].denominator.c[1] = -swept.section[3].denominator.c[1];
        ASSERT_TRUE(!quartic || m.section[1].denominator.degree == 4 || m.count == 1);
        SetUpFrequencyRecord(fast, graphReflection, "fast");
        SetUpFrequencyRecord(exact, graphReflection, "exact");
        const int fallBacks = SweepCascadeOnAxis(fast, 1.0001L, swept);
        SweepWithDifferenceDelay(exact, 1.0001L, [&](std::span<const long double> w, std::span<complexl> out) {
          m.valuesOnAxis(w, out);
        });
        Worst worst;
        for (int i = 0; i <= d.intervals; ++i) {
          const double mag = Relative(fast.curve[curveMagnitude][i], exact.curve[curveMagnitude][i]);
          if (!(mag <= worst.magnitude)) worst.magnitude = mag, worst.magnitudePoint = i;
          worst.db = std::max(worst.db, std::fabs(fast.curve[curveMagnitudeDb][i] - exact.curve[curveMagnitudeDb][i]));
          const double deg = std::fabs(fast.curve[curvePhaseDeg][i] - exact.curve[curvePhaseDeg][i]);
          if (!(deg <= worst.degrees)) worst.degrees = deg, worst.degreesPoint = i;
          const double tau = Relative(fast.curve[curveGroupDelay][i], exact.curve[curveGroupDelay][i]);
          if (!(tau <= worst.delay)) worst.delay = tau, worst.delayPoint = i;
        }
        if (planted) {
          EXPECT_GT(worst.delay, 0.1);
          continue;
        }
        EXPECT_LE(worst.magnitude, magnitudeTolerance) << "point " << worst.magnitudePoint;
        EXPECT_LE(worst.db, dbTolerance);
        EXPECT_LE(worst.degrees, degreesTolerance) << "point " << worst.degreesPoint;
        EXPECT_LE(worst.delay, delayTolerance) << "point " << worst.delayPoint;
        for (int c = 0; c < 5; ++c) {
          EXPECT_NEAR(fast.curveMin[c], exact.curveMin[c], 1e-9 * std::fabs(exact.curveMin[c]) + 1e-12) << c;
          EXPECT_NEAR(fast.curveMax[c], exact.curveMax[c], 1e-9 * std::fabs(exact.curveMax[c]) + 1e-12) << c;
        }
        // A product of two sections cancels its terms about both of their resonances, which
        // the kernel leaves to the long-double path.
        EXPECT_LT(fallBacks, d.intervals / (quartic ? 3 : 20)) << fallBacks << " of " << d.intervals + 1;
      }
    }
  }
}

TEST_F(FrequencyKernelTest, ANonFiniteCoefficientOnTheCircleGivesTheLongDoubleSweep) {
  static data fast, exact;
  const long double t = 1e-5L;
  const respref::Design& d = respref::Designs("kerneldiscrete.txt").at("zbutter4");
  minFrequency = d.start;
  maxFrequency = d.stop;
  frequencyPointCount = d.intervals;
  rootl z = respref::RootList(d.zeros), p = respref::RootList(d.poles);
  poly2l h(PolylOfRoots(z) * d.gain, PolylOfRoots(p));
  h.design.discrete = true;
  polyml m = PairIntoSections(z, p, h);
  m.section[1].denominator.c[1] = std::numeric_limits<long double>::infinity();
  SetUpFrequencyRecord(fast, graphFrequency, "fast");
  SetUpFrequencyRecord(exact, graphFrequency, "exact");
  EXPECT_EQ(SweepCascadeOnCircle(fast, 1.001L, m, t), d.intervals + 1);
  SweepWithDifferenceDelay(exact, 1.001L, [&](std::span<const long double> w, std::span<complexl> out) {
    std::vector<long double> theta(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) theta[i] = w[i] * t;
    m.valuesOnCircle(theta, out);
  });
  for (int c = 0; c < 5; ++c) {
    for (int i = 0; i <= d.intervals; ++i) {
      const double a = fast.curve[c][i], b = exact.curve[c][i];
      ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "curve " << c << " point " << i;
    }
  }
}

TEST_F(FrequencyKernelTest, DoubleSweepFrequenciesAreTheRecordsOwn) {
  static data record;
  record.pointCount = 2500;
  hertzUnits = 1;
  for (int log = 0; log <= 1; ++log) {
    record.logX = static_cast<unsigned char>(log);
    record.xStart = log ? 628.3185307179587 : 0.0;
    record.xStop = log ? 6.283185307179586e5 : 5e4;
    record.lnXStart = std::log(record.xStart);
    record.lnXStop = std::log(record.xStop);
    std::vector<double> w(graphCurveSlots, -1.0);
    SweepFrequenciesDouble(record, w.data());
    for (int i = 0; i <= record.pointCount; ++i) {
      const long double exact = SweepFrequency(record, i);
      EXPECT_LE(fabsl(w[i] - exact), 1e-15L * exact) << log << " point " << i;
    }
    EXPECT_EQ(w[record.pointCount + 1], -1.0);  // nothing past point N
  }
}

}  // namespace
