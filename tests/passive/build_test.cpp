// The circuit build: which ladder goes to which filter number, and every record, at the
// terminations it states, realising the design's transducer gain 1 - |rho(jw)|^2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "passive/build.h"
#include "prototype/objects.h"
#include "tests/passive/ladder_fixture.h"
#include "tests/support/near_l.h"

using morvane::test::RelL;

namespace {

constexpr long double pi = 3.14159265358979323846L;

class BuildFixture : public ladder::Fixture {
 protected:
  void SetUp() override {
    ladder::Fixture::SetUp();
    voltageSourceFilters = 1;
    currentSourceFilters = 1;
  }
  // The chain with a current source: I_L/I_S with the source resistance across it (an
  // ideal current source without one).
  static long double CurrentGain(const circuit& c, long double w) {
    const long double rs = c.sourceOhms, rl = c.loadOhms;
    if (rs == 0.0L) {
      // V_L = 1 needs the input current i of the chain: I_L/I_S = (1/RL)/i.
      complexl vi(1.0L, 0.0L), ii(1.0L / rl, 0.0L);
      const complexl s(0.0L, w);
      for (int k = c.elementCount; k >= 1; --k) {
        complexl z;
        const bool series = c.position[k] == 1;
        if (c.kind[k] == 0) z = series ? complexl(1.0L, 0.0L) / (s * c.value[k]) : s * c.value[k];
        else z = series ? s * c.value[k] : complexl(1.0L, 0.0L) / (s * c.value[k]);
        if (series) vi = vi + ii * z;
        else ii = ii + vi * z;
      }
      const long double h = Abs(complexl(1.0L / rl, 0.0L) / ii);
      return h * h;
    }
    return ladder::TransducerGain(c, w);  // the Norton twin of the voltage-source case
  }
  // A singly terminated record: its gain over its gain at DC is |H(jw)/H(0)|^2.
  ::testing::AssertionResult RealisesShape(const circuit& r) {
    const long double h0 = Abs(protoCompanion.valueAt(complexl(0.0L, 0.0L)));
    const auto gain = [&](long double w) { return r.sourceKind == 'I' ? CurrentGain(r, w) : ladder::TransducerGain(r, w); };
    const long double dc = gain(1e-9L);
    for (long double w : {0.2L, 0.8L, 1.0L, 1.5L, 3.0L}) {
      const long double h = Abs(protoCompanion.valueAt(complexl(0.0L, w))) / h0;
      if (!(AbsL(gain(w) / dc - h * h) <= 1e-9L))
        return ::testing::AssertionFailure() << "at w = " << double(w) << ": " << double(gain(w) / dc) << " against "
                                             << double(h * h) << " (" << r.sourceKind << ")";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Realises(const circuit& c, long double tolerance) {
    for (int i = 0; i < 50; ++i) {
      const long double w = powl(10.0L, -1.5L + 3.0L * i / 49.0L);
      const long double rho = Abs(reflectionFunction.valueAt(complexl(0.0L, w)));
      const long double got = c.sourceKind == 'I' ? CurrentGain(c, w) : ladder::TransducerGain(c, w);
      if (!(AbsL(1.0L - rho * rho - got) <= tolerance))
        return ::testing::AssertionFailure() << "at w = " << double(w) << ": " << double(got) << " against "
                                             << double(1.0L - rho * rho) << " (Rs " << double(c.sourceOhms) << ", RL "
                                             << double(c.loadOhms) << ", " << c.sourceKind << ")";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(BuildFixture, EveryRecordRealisesItsOwnTerminations) {
  struct Case {
    int type, order;
    long double ripple;
    double rs, rl;
    long double tolerance;
    bool reversed;  // reversed copies in 5 to 8
  };
  const Case cases[] = {
      {butterworth, 3, 0.0L, 25.0, 50.0, 1e-9L, false},  {butterworth, 3, 0.0L, 100.0, 50.0, 1e-9L, false},
      {butterworth, 4, 0.0L, 25.0, 50.0, 1e-9L, false},  {chebyshev1, 4, 1.0L, 10.0, 50.0, 8e-7L, true},
      {chebyshev1, 4, 1.0L, 50.0, 50.0, 8e-7L, true},    {chebyshev1, 5, 0.5L, 25.0, 50.0, 1e-9L, false},
      {1, 4, 0.0L, 50.0, 50.0, 1e-9L, true},
  };
  for (const Case& c : cases) {
    for (auto& array : circuitSlots)
      for (circuit& r : array) r.clear();
    Build(c.type, c.order, c.ripple, c.rs, c.rl);
    ASSERT_TRUE(reflectionFunction.valid);
    ladder::BuildCircuits(NetworkInputs());
    ASSERT_EQ(ladderSynthesisOk, 1) << c.type;
    for (int array : {0, 1, 2})
      for (int j = 1; j <= 8; ++j) {
        const circuit& r = circuitSlots[array][j];
        EXPECT_EQ(r.valid, j <= 4 || c.reversed) << c.type << " n " << c.order << " record " << j;
        if (r.valid) {
          EXPECT_TRUE(Realises(r, c.tolerance))
              << c.type << " n " << c.order << " " << c.rs << "/" << c.rl << " array " << array << " record " << j;
        }
      }
  }
}

// Asymmetric band passes (centre 1, relative width 0.5): the extraction takes the zeros at
// the origin as series capacitors or shunt inductors beside the elements of the poles at
// infinity, and each ladder ends at the source resistance it finds. Every record, the
// reversed copies of equal terminations too, realises the design at its own terminations.
TEST_F(BuildFixture, AsymmetricBandPassesRealiseTheirDesign) {
  struct Case {
    int type, order, orderHi;
    double rs;
  };
  const Case cases[] = {{butterworth, 4, 2, 50.0},  {butterworth, 3, 1, 25.0}, {butterworth, 2, 4, 50.0},
                        {chebyshev1, 4, 2, 25.0},   {chebyshev1, 3, 1, 50.0},  {elliptic, 4, 2, 50.0},
                        {chebyshev2, 6, 4, 50.0},   {elliptic, 4, 6, 50.0}};
  for (const Case& c : cases) {
    for (auto& array : circuitSlots)
      for (circuit& r : array) r.clear();
    filterType = c.type;
    filterOrder = c.order;
    filterOrderHi = c.orderHi;
    passBandRipple = -1.0L;
    stopBandRatio = 2.0L;
    sourceResistance = c.rs;
    loadResistance = 50.0;
    bandPassClass = 1;
    lowPassClass = highPassClass = bandStopClass = 0;
    evenOrderModification = 1;
    passBandFrequency = 1.0;
    passBandWidth = 0.5;
    lowerBandEdge = (std::sqrt(4.25) - 0.5) / 2.0;
    upperBandEdge = lowerBandEdge + 0.5;
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid);
    workingFunction.valid = 1;
    Capture(c.rs);
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
    ASSERT_TRUE(reflectionFunction.valid);
    ladder::BuildCircuits(NetworkInputs());
    ASSERT_EQ(ladderSynthesisOk, 1) << c.type << " " << c.order << "/" << c.orderHi;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
    int valid = 0;
    for (int array : {0, 1, 2})
      for (int j = 1; j <= 8; ++j) {
        const circuit& r = circuitSlots[array][j];
        if (!r.valid) continue;
        ++valid;
        EXPECT_EQ(r.elementCount, c.order + c.orderHi);
        EXPECT_TRUE(Realises(r, 1e-9L)) << c.type << " " << c.order << "/" << c.orderHi << " array " << array
                                        << " record " << j;
      }
    EXPECT_EQ(valid, c.rs == 50.0 ? 24 : 12) << c.type << " " << c.order << "/" << c.orderHi;
  }
  filterOrderHi = 0;
  evenOrderModification = 0;
}

TEST_F(BuildFixture, ButterworthAtOneKilohertzFillsTheNumbers) {
  Build(butterworth, 3, 0.0L, 50.0, 50.0);
  passBandFrequency = static_cast<double>(2 * pi * 1000);
  CaptureDesignParam(workingFunction.design);
  ladder::BuildCircuits(NetworkInputs());
  ASSERT_EQ(ladderSynthesisOk, 1);
  struct Want {
    int number;
    char source;
    std::vector<long double> values;
  };
  const Want wants[] = {
      {1, 'V', {3.183099e-6L, 15.915494e-3L, 3.183099e-6L}},  // the dual: fewer inductors
      {2, 'V', {7.957747e-3L, 6.366198e-6L, 7.957747e-3L}},
      {3, 'I', {3.183099e-6L, 15.915494e-3L, 3.183099e-6L}},
      {4, 'I', {7.957747e-3L, 6.366198e-6L, 7.957747e-3L}},
  };
  for (const Want& w : wants) {
    const circuit& r = circuitSlots[0][w.number];
    EXPECT_EQ(r.sourceKind, w.source) << w.number;
    for (int k = 1; k <= 3; ++k) EXPECT_PRED3(RelL, r.value[k], w.values[k - 1], 1e-6L) << w.number << " " << k;
  }
  for (int j = 5; j <= 8; ++j) EXPECT_EQ(circuitSlots[0][j].valid, 0) << j;
  for (int j = 0; j <= 8; ++j) {
    EXPECT_EQ(circuitSlots[0][j].filterNumber, j);
    EXPECT_EQ(circuitSlots[2][j].filterNumber, j);
    EXPECT_EQ(std::memcmp(&circuitSlots[1][j], &circuitSlots[0][j], sizeof(circuit)), 0) << j;
  }
  // Q "Inf": the equaliser band, the reference frequency of a low pass.
  for (const equalizerstage& e : circuitSlots[0][1].equalizerStages) {
    EXPECT_EQ(e.value[12], circuitSlots[0][1].design.referenceFrequency);
    EXPECT_EQ(e.value[13], 0.0L);
  }
  EXPECT_EQ(circuitSlots[0][1].date[19], ' ');
  EXPECT_EQ(std::strlen(circuitSlots[0][1].date), 24u);
}

TEST_F(BuildFixture, ZeroSourceGivesEachLadderTheSourceItsFirstElementNeeds) {
  for (bool voltage : {true, false}) {
    Build(butterworth, 3, 0.0L, 0.0, 1.0);
    voltageSourceFilters = voltage;
    ladder::BuildCircuits(NetworkInputs());
    ASSERT_EQ(ladderSynthesisOk, 1);
    for (int j = 1; j <= 2; ++j) {
      const circuit& r = circuitSlots[0][j];
      EXPECT_EQ(r.sourceKind, r.position[1] == 0 ? 'I' : 'V') << j;
      EXPECT_TRUE(RealisesShape(r)) << j;
    }
    EXPECT_EQ(circuitSlots[0][1].sourceKind, voltage ? 'V' : 'I');
  }
}

TEST_F(BuildFixture, TheSecondSynthesisRunsBelowATwentiethOfTheLoad) {
  struct Case {
    double rs;
    bool runs;
  };
  for (const Case& c : {Case{10.0, true}, Case{50.0, false}, Case{60.0, false}}) {
    for (auto& array : circuitSlots)
      for (circuit& r : array) r.clear();
    Build(butterworth, 3, 0.0L, c.rs, 1000.0);
    ladder::BuildCircuits(NetworkInputs());
    ASSERT_EQ(ladderSynthesisOk, 1);
    EXPECT_EQ(circuitSlots[0][5].valid == 1, c.runs) << c.rs;
    if (!c.runs) continue;
    // The singly terminated ladders realise the design's |H|^2 between an ideal source
    // and the load; the kept resistance is written back afterwards (the source of the
    // design here), so the check runs at source 0 on the records whose first element
    // suits their source.
    for (int j = 5; j <= 8; ++j) {
      static circuit r;
      r = circuitSlots[0][j];
      EXPECT_EQ(r.sourceOhms, c.rs) << j;
      const bool suits = (r.sourceKind == 'V') == (r.position[1] == 1);
      if (!suits) continue;
      r.sourceOhms = 0.0L;
      EXPECT_TRUE(RealisesShape(r)) << j;
    }
  }
}

// A second synthesis that refuses (here its singly terminated function is made longer
// than a ladder may be, so that it alone is refused as too large) leaves the first ladders
// standing: the build succeeds, filters 1 to 4 are those of a run whose second synthesis
// succeeds, and 5 to 8, valid from an earlier run, are not offered.
TEST_F(BuildFixture, AFailedSecondSynthesisKeepsTheFirstFilters) {
  static circuit reference[5];
  for (const bool fails : {false, true}) {
    for (auto& array : circuitSlots)
      for (circuit& r : array) r.clear();
    // Filters 5 to 8 of an earlier run.
    for (const int array : {0, 1, 2})
      for (int j = 5; j <= 8; ++j) circuitSlots[array][j].valid = 1;
    Build(butterworth, 3, 0.0L, 10.0, 1000.0, 'p', 0.3);
    if (fails) ladderFunction2.numerator.degree = circuit::maxElements + 1;
    morvane::ClearErrorBoxReports();
    ladder::BuildCircuits(NetworkInputs());
    SetDesignControlReader([this] { return controls; });
    sPlaneGraph = data{};
    EXPECT_EQ(ladderSynthesisOk, 1) << fails;
    if (!fails) {
      ASSERT_TRUE(morvane::ErrorBoxReports().empty());
      ASSERT_EQ(circuitSlots[0][5].valid, 1);  // the second synthesis ran and succeeded
      for (int j = 1; j <= 4; ++j) reference[j] = circuitSlots[0][j];
      continue;
    }
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "Is Too Large to Synthesize");
    for (int j = 1; j <= 4; ++j) {
      ASSERT_EQ(circuitSlots[0][j].valid, 1) << j;
      ASSERT_EQ(circuitSlots[0][j].elementCount, reference[j].elementCount) << j;
      for (int k = 1; k <= reference[j].elementCount; ++k) {
        EXPECT_EQ(circuitSlots[0][j].value[k], reference[j].value[k]) << j << " " << k;
        EXPECT_EQ(circuitSlots[0][j].resonatorL[k], reference[j].resonatorL[k]) << j << " " << k;
        EXPECT_EQ(circuitSlots[0][j].resonatorC[k], reference[j].resonatorC[k]) << j << " " << k;
      }
      EXPECT_EQ(circuitSlots[0][j].sourceKind, reference[j].sourceKind) << j;
      EXPECT_EQ(circuitSlots[1][j].valid, 1) << j;
      EXPECT_EQ(circuitSlots[2][j].valid, 1) << j;
    }
    for (const int array : {0, 1, 2})
      for (int j = 5; j <= 8; ++j) EXPECT_EQ(circuitSlots[array][j].valid, 0) << array << " " << j;
  }
}

// Q "Inf" (lossless elements): the equaliser band of a band pass is its two edges, in
// order whichever way the design holds them.
TEST_F(BuildFixture, TheEqualiserBandOfABandPassIsItsTwoEdges) {
  defaultInductorQ = defaultCapacitorQ = 0.0;
  Build(butterworth, 3, 0.0L, 50.0, 50.0, 'p');
  lowerBandEdge = 1.16;  // as the design holds them: the upper first
  upperBandEdge = 0.86;
  ladder::BuildCircuits(NetworkInputs());
  ASSERT_EQ(ladderSynthesisOk, 1);
  for (int j = 1; j <= 4; ++j)
    for (const equalizerstage& e : circuitSlots[0][j].equalizerStages) {
      EXPECT_EQ(e.value[12], static_cast<long double>(0.86)) << j;
      EXPECT_EQ(e.value[13], static_cast<long double>(1.16)) << j;
    }
}

// A diplexer channel is realised from an ideal source: filters 1 and 2 only, in every
// array, whatever the source kinds asked for.
TEST_F(BuildFixture, ADiplexerFillsOneAndTwo) {
  Build(butterworth, 3, 0.0L, 50.0, 50.0, 'h');
  diplexer1Class = 1;
  CaptureDesignParam(workingFunction.design);
  reflectionFunction.valid = 0;
  BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
  ladder::BuildCircuits(NetworkInputs());
  diplexer1Class = 0;
  ASSERT_EQ(ladderSynthesisOk, 1);
  for (int array : {0, 1, 2})
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(circuitSlots[array][j].valid, j <= 2) << array << " " << j;
}

TEST_F(BuildFixture, ADelayDesignFillsOneAndTwo) {
  Build(delay, 3, 0.0L, 50.0, 50.0);
  ASSERT_TRUE(reflectionFunction.valid);
  circuitSlots[0][3].elementCount = 77;  // kept from an earlier build
  ladder::BuildCircuits(NetworkInputs());
  ASSERT_EQ(ladderSynthesisOk, 1);
  EXPECT_EQ(circuitSlots[0][1].sourceKind, 'V');
  EXPECT_EQ(circuitSlots[0][2].sourceKind, 'I');
  EXPECT_EQ(circuitSlots[2][1].resistiveAnalysis, 1);
  EXPECT_EQ(circuitSlots[2][2].resistiveAnalysis, 1);
  EXPECT_EQ(circuitSlots[0][1].resistiveAnalysis, 0);
  EXPECT_EQ(circuitSlots[0][3].elementCount, 77);
}

}  // namespace

namespace {

// A band pass whose upper order is the larger runs as a high pass for the synthesis; when
// it has finished, the ladder function's snapshot holds the two orders exchanged and the
// result says so, the design's high-pass flag as the synthesis found it. The other way
// round nothing is exchanged. A second run on the same functions gives the same ladder.
TEST_F(BuildFixture, TheLargerUpperOrderIsExchangedIntoTheFunctionsSnapshot) {
  struct Case {
    int order, orderHi;
    bool exchanged;
  };
  for (const Case c : {Case{2, 4, true}, Case{4, 2, false}, Case{1, 3, true}}) {
    for (auto& array : circuitSlots)
      for (circuit& r : array) r.clear();
    filterType = butterworth;
    filterOrder = c.order;
    filterOrderHi = c.orderHi;
    stopBandRatio = 2.0L;
    sourceResistance = loadResistance = 50.0;
    bandPassClass = 1;
    lowPassClass = highPassClass = bandStopClass = 0;
    passBandFrequency = 1.0;
    passBandWidth = 0.5;
    lowerBandEdge = (std::sqrt(4.25) - 0.5) / 2.0;
    upperBandEdge = lowerBandEdge + 0.5;
    protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid);
    workingFunction.valid = 1;
    Capture(50.0);
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
    ASSERT_EQ(ladderFunction.design.filterOrder, c.order);
    ASSERT_EQ(ladderFunction.design.filterOrderHi, c.orderHi);
    const designflag classFound = highPassClass;
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1) << c.order << "/" << c.orderHi;
    EXPECT_EQ(lastResult.ordersExchanged, c.exchanged) << c.order << "/" << c.orderHi;
    EXPECT_EQ(highPassClass, classFound) << c.order << "/" << c.orderHi;
    EXPECT_EQ(ladderFunction.design.filterOrder, c.exchanged ? c.orderHi : c.order) << c.order << "/" << c.orderHi;
    EXPECT_EQ(ladderFunction.design.filterOrderHi, c.exchanged ? c.order : c.orderHi) << c.order << "/" << c.orderHi;
    static circuit first;
    first = A();
    EXPECT_TRUE(Realises(first, 1e-9L)) << c.order << "/" << c.orderHi;
    Synthesize();
    ASSERT_EQ(A().elementCount, first.elementCount);
    for (int k = 1; k <= first.elementCount; ++k) {
      EXPECT_EQ(A().kind[k], first.kind[k]) << c.order << "/" << c.orderHi << " element " << k;
      EXPECT_PRED3(RelL, A().value[k], first.value[k], 1e-15L) << c.order << "/" << c.orderHi << " element " << k;
    }
  }
  filterOrderHi = 0;
}

}  // namespace
