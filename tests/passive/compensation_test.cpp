// Termination compensation on a load of 50 ohms parallel to 1 uF, tabled at 11 rows from
// 300 Hz to 3 kHz: the uncompensated error and the fitted networks' errors against the
// least-squares optima of an independent fit (scipy's least_squares from 40 starts).
#include <gtest/gtest.h>

#include <cmath>

#include "app/notice.h"
#include "passive/compensation.h"
#include "records/circuit.h"
#include "tests/support/near_l.h"

using morvane::test::RelL;

namespace {

constexpr long double pi = 3.14159265358979323846L;

circuit filter, network;

// A two-element filter ending in a shunt (or series) element with the tabled load.
void TabledLoad(bool shuntEnd) {
  filter.clear();
  filter.elementCount = 2;
  filter.kind[1] = 1;
  filter.position[1] = shuntEnd ? 1 : 0;
  filter.kind[2] = 0;
  filter.position[2] = shuntEnd ? 0 : 1;
  filter.value[1] = 1e-3L;
  filter.value[2] = 1e-6L;
  filter.design.referenceFrequency = static_cast<double>(2 * pi * 1000);
  for (int r = 0; r < 11; ++r) {
    const long double w = 2 * pi * 300.0L * powl(10.0L, r / 10.0L);
    const complexl z = complexl(50.0L, 0.0L) / complexl(1.0L, w * 50.0L * 1e-6L);
    AddTerminationRow(filter.load, w, z);
  }
  const long double w0 = filter.design.referenceFrequency;
  filter.loadOhms = Abs(LoadImpedanceAt(filter, w0));  // the magnitude the main window takes
  filter.sourceOhms = 50.0L;
}

// The fit error of the network added after element `from`.
long double ErrorOfNetwork(int from, int order) {
  network = filter;
  const long double w0 = filter.design.referenceFrequency;
  network.elementCount = order;
  for (int j = 1; j <= order; ++j) {
    const int k = from + j;
    network.value[j] = filter.kind[k] == 1 ? filter.value[k] * w0 : -1.0L / (filter.value[k] * w0);
    network.q[j] = filter.q[k];
    network.position[j] = filter.position[k];
  }
  return TerminationFitError(network, true, filter.load.last);
}

TEST(Compensation, FitsComeCloseToTheLeastSquaresOptimum) {
  TabledLoad(true);
  EXPECT_PRED3(RelL, filter.loadOhms, 47.667848L, 1e-7L);
  network = filter;
  network.elementCount = 0;
  const long double uncompensated = TerminationFitError(network, true, filter.load.last);
  EXPECT_PRED3(RelL, uncompensated, 314.2476L, 1e-6L);
  struct Case {
    int order;
    bool shuntEnd;
    long double optimum;
    double q;  // the design's inductor and capacitor Q (0: lossless)
  };
  // Q 1e6 takes the lossy elements' path to (within 1e-5 of) the lossless optima.
  for (const Case& k : {Case{1, true, 73.1288L, 0.0}, Case{2, true, 66.6211L, 0.0}, Case{2, false, 40.4422L, 0.0},
                        Case{3, true, 25.3376L, 0.0}, Case{2, true, 66.6211L, 1e6}, Case{3, true, 25.3376L, 1e6}}) {
    TabledLoad(k.shuntEnd);
    filter.design.inductorQ = filter.design.capacitorQ = k.q;
    CompensateTermination(filter, true, k.order);
    ASSERT_EQ(filter.elementCount, 2 + k.order) << k.order;
    // The network continues the ladder's alternation.
    EXPECT_EQ(filter.position[3], k.shuntEnd ? 1 : 0) << k.order;
    const long double e = ErrorOfNetwork(2, k.order);
    EXPECT_LE(e, 1.05L * k.optimum) << "order " << k.order << (k.shuntEnd ? " shunt end" : " series end");
    EXPECT_LT(e, uncompensated);
    for (int j = 3; j <= filter.elementCount; ++j) {
      if (k.q == 0.0) EXPECT_EQ(filter.lossResistance[j], 0.0L) << "lossless";
      else EXPECT_GT(filter.lossResistance[j], 0.0L) << "lossy";
    }
  }
}

TEST(Compensation, SourceSidePlacementAndLimits) {
  TabledLoad(true);
  // The same table at the source: the network goes before element 1, its element 1 next
  // to the filter's first element (a series one here, so the network's first is shunt).
  filter.source = filter.load;
  filter.load = terminationtable{};
  filter.sourceOhms = filter.loadOhms;
  CompensateTermination(filter, false, 2);
  ASSERT_EQ(filter.elementCount, 4);
  EXPECT_EQ(filter.kind[3], 1);  // the filter's elements moved up
  EXPECT_EQ(filter.value[3], 1e-3L);
  EXPECT_EQ(filter.position[2], 0);  // network element 1, next to the filter, shunt
  // A negative order changes nothing; one past 60 elements is refused.
  const int count = filter.elementCount;
  CompensateTermination(filter, false, -1);
  EXPECT_EQ(filter.elementCount, count);
  morvane::ClearErrorBoxReports();
  CompensateTermination(filter, false, 57);
  EXPECT_EQ(filter.elementCount, count);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "Is Too Large to Synthesize");
  // A table without two rows above 0 Hz has no span: left uncompensated.
  TabledLoad(true);
  filter.load.last = 0;
  CompensateTermination(filter, true, 2);
  EXPECT_EQ(filter.elementCount, 2);
  TabledLoad(true);
  filter.load.frequency[0] = 0.0L;  // a row at 0 is left out of the span
  CompensateTermination(filter, true, 1);
  EXPECT_EQ(filter.elementCount, 3);
}

TEST(Compensation, TerminationsAreTheRecordsTables) {
  TabledLoad(true);
  const long double w = 2 * pi * 300.0L * powl(10.0L, 0.25L);
  const complexl between = LoadImpedanceAt(filter, (filter.load.frequency[2] + filter.load.frequency[3]) / 2);
  EXPECT_PRED3(RelL, between.re, (filter.load.realPart[2] + filter.load.realPart[3]) / 2, 1e-15L);
  EXPECT_EQ(LoadImpedanceAt(filter, w).re, TerminationImpedanceAt(filter.load, w).re);
  EXPECT_EQ(LoadImpedanceAt(filter, 1.0L).re, filter.load.realPart[0]);
  filter.source = filter.load;
  EXPECT_EQ(SourceImpedanceAt(filter, 1e9L).im, filter.load.imaginaryPart[10]);
}

}  // namespace
