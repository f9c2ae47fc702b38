// The driver's tail through EnsurePrototype: the cut-off placement, the stop-band factor
// search and the stop-band attenuation search, against references computed directly
// (scipy's ellipap with brentq, the generalised Chebyshev closed form and mpmath's nome,
// tests/prototype/data/stopband.txt), their failure paths and the state they leave.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "numeric/mathl.h"
#include "poly/rootl.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/stopband_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;
using stopband::Db;
using stopband::Ref;

namespace {

using SearchTest = stopband::Fixture;

long double Value(const std::string& name) { return protoref::One(Ref(), name)[0]; }

const long double minus3 = Pow10L(-3.0L / 20.0L);

// The assembly's classical builder, for an assembly whose rebuild a test wraps.
void BuildClassicalForPair(const DesignControlState& shown, const GeneratorPair& pair) { BuildClassicalPrototype(shown, pair); }

void ExpectAtRest(const PrototypeSearchState& s, const std::string& what) {
  EXPECT_EQ(s.searchStage, 0) << what;
  EXPECT_FALSE(s.stopBandFactorSet) << what;
  EXPECT_EQ(s.cutOffLevel, 0.0) << what;
  EXPECT_EQ(s.factorSearchCount, 0) << what;
  EXPECT_EQ(s.ratioExponent, 0.0L) << what;
  EXPECT_EQ(s.ratioExponentStepped, 0.0L) << what;
  EXPECT_EQ(s.stopLevel, 0.0L) << what;
  EXPECT_EQ(s.ratioSearchCount, 0) << what;
  EXPECT_FALSE(stopBandSearchActive) << what;
  EXPECT_EQ(stopBandRatio, stopBandRatioEntered) << what;
  EXPECT_EQ(stopBandZeroCount, stopBandZerosEntered.degree) << what;
  for (int k = 1; k <= stopBandZerosEntered.degree; ++k) {
    EXPECT_EQ(stopBandZeroRatios.c[k], stopBandZerosEntered.c[k]) << what << " zero " << k;
  }
  EXPECT_FALSE(morvane::IsBusy()) << what;
}

// Elliptic designs by attenuation with the closed-form ratio, cut-off -3 dB: scaled until
// |H(j)| is the cut-off level; the ratio was solved, so no attenuation search runs.
TEST_F(SearchTest, CutOffPlacementScalesTheSolvedEllipticToTheCutOff) {
  int read = 0;
  for (const auto& [name, values] : Ref()) {
    if (name.rfind("place ", 0) != 0) continue;
    const std::string label = name.substr(6);
    int n = 0;
    double rp = 0.0, a = 0.0;
    ASSERT_EQ(std::sscanf(label.c_str(), "%d_%lf_%lf", &n, &rp, &a), 3);
    SetUp();
    Design(6, n, 1.5L, rp);
    ByAttenuation(a);
    CutOff(-3.0);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << label;
    EXPECT_TRUE(RelL(stopBandRatio, values[0], 1e-12L)) << label;
    EXPECT_TRUE(RelL(cutOffScale, values[1], 1e-9L)) << label;
    EXPECT_TRUE(RelL(evenOrderMapConstant / cutOffScale, values[2], 1e-9L)) << label;
    EXPECT_TRUE(NearL(Abs(protoFunction.valueAt(complexJ)), minus3, 1e-10L)) << label;
    EXPECT_TRUE(RelL(Abs(protoFunction.valueAt(complexZero)), 1.0L, 1e-15L)) << label;
    EXPECT_TRUE(NearL(stopBandAttenReached, values[3], 1e-6L)) << label;
    EXPECT_EQ(search.state.deepest, 0) << label;
    ExpectAtRest(search.state, label);
    ++read;
  }
  EXPECT_EQ(read, 4);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

struct FactorCase {
  const char* label;
  int type, n;
  long double rp, ratio;
  std::vector<long double> zeros;
  double cut;
};

// The prototype whose stop band starts at the entered ratio (or zeros) and whose cut-off
// attenuation falls at 1 rad/s, against the same computed directly.
TEST_F(SearchTest, FactorSearchFindsTheDirectlyComputedFactor) {
  const FactorCase cases[] = {
      {"ellip_5_1_1.5_-3", 6, 5, 1.0L, 1.5L, {}, -3.0},
      {"ellip_4_0.5_2_-3", 6, 4, 0.5L, 2.0L, {}, -3.0},
      {"ellip_7_0.1_1.2_-1", 6, 7, 0.1L, 1.2L, {}, -1.0},
      {"cheb1_5_1_2,3_-3", 3, 5, 1.0L, 1.5L, {2.0L, 3.0L}, -3.0},
      {"cheb1_6_0.5_1.5,2.5,4_-3", 3, 6, 0.5L, 1.5L, {1.5L, 2.5L, 4.0L}, -3.0},
  };
  for (const FactorCase& c : cases) {
    SetUp();
    Design(c.type, c.n, c.ratio, c.rp);
    if (!c.zeros.empty()) {
      stopBandZeroCount = static_cast<int>(c.zeros.size());
      stopBandZeroRatios = polyl{};
      stopBandZeroRatios.degree = stopBandZeroCount;
      for (size_t k = 0; k < c.zeros.size(); ++k) stopBandZeroRatios.c[k + 1] = c.zeros[k];
      stopBandZerosEntered = stopBandZeroRatios;
    }
    CutOff(c.cut);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << c.label;
    EXPECT_TRUE(RelL(cutOffScale, Value(std::string("factor ") + c.label), 1e-5L)) << c.label;
    EXPECT_LE(AbsL(Db(1.0L) - c.cut), 1e-4L) << c.label;
    EXPECT_TRUE(RelL(Abs(protoFunction.valueAt(complexZero)), 1.0L, 1e-12L)) << c.label;
    EXPECT_GT(search.state.deepest, 2) << c.label;
    ExpectAtRest(search.state, c.label);
    if (!c.zeros.empty()) {
      // The nulls of H lie at the entered ratios.
      const rootl nulls = FindRootsScaled(protoFunction.numerator);
      std::vector<long double> up;
      for (int i = 1; i <= nulls.count; ++i) {
        if (nulls.root[i].im > 0.0L) up.push_back(nulls.root[i].im);
      }
      std::sort(up.begin(), up.end());
      ASSERT_EQ(up.size(), c.zeros.size()) << c.label;
      for (size_t k = 0; k < up.size(); ++k) EXPECT_TRUE(RelL(up[k], c.zeros[k], 1e-12L)) << c.label;
    }
  }
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

// The Hourglass ratio whose attenuation at it is the asked one, found by the secant
// search from 1.3, against the ratio solved directly from the nome.
TEST_F(SearchTest, AttenuationSearchFindsTheHourglassRatio) {
  int read = 0;
  for (const auto& [name, values] : Ref()) {
    if (name.rfind("hatten ", 0) != 0) continue;
    const std::string label = name.substr(7);
    int n = 0;
    double a = 0.0;
    ASSERT_EQ(std::sscanf(label.c_str(), "%d_%lf", &n, &a), 2);
    SetUp();
    Design(5, n, 1.5L);
    ByAttenuation(a);
    long double firstTrial = 0.0L;
    SetPrototypeAssembly({[&firstTrial](const DesignControlState& shown, const GeneratorPair& pair,
                              PrototypeSearchContext* nested) {
                            if (firstTrial == 0.0L) firstTrial = stopBandRatio;
                            EnsurePrototype(shown, pair, nested);
                          },
                          BuildClassicalForPair});
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << label;
    EXPECT_EQ(firstTrial, 1.3L) << label;
    EXPECT_EQ(stopBandAttenReached, stopBandAtten) << label;
    // The search stops when the prototype just built is within its tolerance in dB; the
    // edge of that prototype follows the reference within the tolerance over the slope of
    // the attenuation. When the stepped trial is the one that met the target,
    // stopBandRatioFound is the ratio of the step before (10^-4 lower in log10(R - 1)).
    const long double tol = StopBandSearchTolerance(n);
    EXPECT_LE(AbsL(-Db(evenOrderMapConstant) - a), tol) << label;
    EXPECT_TRUE(RelL(evenOrderMapConstant, values[0], tol / a)) << label;
    EXPECT_TRUE(RelL(stopBandRatioFound, values[0], 3e-4L)) << label;
    ExpectAtRest(search.state, label);
    EXPECT_EQ(stopBandRatio, 1.5L) << label;
    ++read;
  }
  EXPECT_EQ(read, 5);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

TEST_F(SearchTest, HourglassAttenuationSearchWithACutOffPlacesItAfterwards) {
  Design(5, 5, 1.5L);
  ByAttenuation(60.0);
  CutOff(-1.0);
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  EXPECT_TRUE(NearL(Abs(protoFunction.valueAt(complexJ)), Pow10L(-1.0L / 20.0L), 1e-10L));
  EXPECT_FALSE(standardCutOff);
  EXPECT_EQ(stopBandAttenReached, 60.0);
  // The search ran on the standard-cut-off designs: its edge is that of the table.
  EXPECT_TRUE(RelL(evenOrderMapConstant, Value("hatten 5_60"), 1e-4L / 60.0L));
  EXPECT_TRUE(NearL(-Db(evenOrderMapConstant / cutOffScale), 60.0L, 1e-4L));
  ExpectAtRest(search.state, "cut-off -1 dB");
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

const char* const failedLines[3] = {"Warning!", "Algorithm Failed to Compute Correctly", "Results May Be Inaccurate"};

::testing::AssertionResult OneFailureBox() {
  const auto& reports = morvane::ErrorBoxReports();
  if (reports.size() != 1) return ::testing::AssertionFailure() << reports.size() << " boxes";
  const auto& r = reports[0];
  if (r.heading != failedLines[0] || r.line1 != failedLines[1] || r.line2 != std::optional<std::string>(failedLines[2])) {
    return ::testing::AssertionFailure() << "box " << r.heading << " / " << r.line1;
  }
  return ::testing::AssertionSuccess();
}

// An attenuation the order cannot reach: the search gives up after its passes, warns, and
// finishes the latest trial with the attenuation that trial reaches at its edge.
TEST_F(SearchTest, UnreachableAttenuationEndsWithTheWarningAndThePrototypeReached) {
  Design(5, 3, 1.5L);
  ByAttenuation(500.0);
  Rebuild();
  EXPECT_TRUE(OneFailureBox());
  ASSERT_TRUE(protoFunction.valid);
  EXPECT_GT(stopBandAttenReached, 0.0);
  EXPECT_TRUE(NearL(stopBandAttenReached, -Db(evenOrderMapConstant / cutOffScale), 1e-9L));
  ExpectAtRest(search.state, "500 dB");
}

TEST_F(SearchTest, FactorSearchPastItsPassesWarnsOnlyWhenItMissesByMoreThanATenth) {
  struct Case {
    int passes;
    bool warned;
  } cases[] = {{3, true}, {9, false}};
  for (const Case& c : cases) {
    SetUp();
    search.limits.searchPasses = c.passes;
    Design(6, 5, 1.5L, 1.0L);
    CutOff(-3.0);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << c.passes;
    if (c.warned) {
      EXPECT_TRUE(OneFailureBox()) << c.passes;
      EXPECT_GT(AbsL(Db(1.0L) + 3.0L), 0.1L);
    } else {
      EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << c.passes;
    }
    EXPECT_GT(AbsL(cutOffScale - Value("factor ellip_5_1_1.5_-3")), 1e-5L) << "the search did not finish";
    ExpectAtRest(search.state, "factor search of " + std::to_string(c.passes) + " passes");
  }
}

TEST_F(SearchTest, CutOffPlacementPastItsPassesWarnsAndLeavesThePrototypeInvalid) {
  search.limits.placementPasses = 5;
  Design(6, 5, 1.5L, 0.5L);
  ByAttenuation(60.0);
  CutOff(-3.0);
  Rebuild();
  EXPECT_TRUE(OneFailureBox());
  EXPECT_FALSE(protoFunction.valid);
  ExpectAtRest(search.state, "placement");
}

// Passes that stay within 1e-6 of the target without reaching 1e-10 end at the bound,
// silently, with the result kept.
TEST_F(SearchTest, CutOffPlacementWithinAMillionthStopsAtItsBound) {
  search.limits.placementPasses = 0;
  search.limits.placementBound = 20;
  Design(6, 5, 1.5L, 0.5L);
  ByAttenuation(60.0);
  CutOff(-0.5 + 1e-6);
  Rebuild();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  ASSERT_TRUE(protoFunction.valid);
  const long double miss = AbsL(Abs(protoFunction.valueAt(complexJ)) - Pow10L((-0.5L + 1e-6L) / 20.0L));
  EXPECT_GT(miss, 1e-10L);
  EXPECT_LE(miss, 1e-6L);
}

// A nested rebuild that fails (here a cut-off placement that warned and left the
// prototype invalid, on the third trial) ends the whole search invalid, with one box and
// the search at rest.
TEST_F(SearchTest, FailedNestedRebuildLeavesTheResultInvalid) {
  Design(6, 5, 1.5L, 1.0L);
  CutOff(-3.0);
  int calls = 0;
  SetPrototypeAssembly({[&calls](const DesignControlState& shown, const GeneratorPair& pair,
                              PrototypeSearchContext* nested) {
                          const int call = ++calls;
                          EnsurePrototype(shown, pair, nested);
                          if (call == 3) {
                            morvane::ShowNotice(failedLines[0], failedLines[1], std::string(failedLines[2]));
                            protoFunction.valid = 0;
                          }
                        },
                        BuildClassicalForPair});
  Rebuild();
  EXPECT_GT(calls, 3);
  EXPECT_FALSE(protoFunction.valid);
  EXPECT_TRUE(OneFailureBox());
  ExpectAtRest(search.state, "nested failure");
}

// With the cut-off within the tolerance of 0 dB the factor search finishes at once; the
// result is this design's own prototype, not the trial an earlier design left behind.
TEST_F(SearchTest, FactorSearchAtOnceTakesThisDesignsPrototype) {
  Design(6, 5, 1.5L, 1.0L);
  Rebuild();
  const poly2l reference = protoFunction;
  SetUp();
  Design(6, 7, 1.2L, 0.1L);
  CutOff(-1.0);
  Rebuild();
  ASSERT_EQ(search.state.factorTrial.denominator.degree, 7);
  SetUp();
  ResetDesignValues();
  Design(6, 5, 1.5L, 1.0L);
  CutOff(-0.00005);
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  EXPECT_EQ(cutOffScale, 1.0L);
  EXPECT_TRUE(protoref::CoefficientsNear(Normalized(protoFunction).denominator, Normalized(reference).denominator, 1e-15L));
  EXPECT_TRUE(protoref::CoefficientsNear(Normalized(protoFunction).numerator, Normalized(reference).numerator, 1e-15L));
}

// A build given no search context runs its searches in one of its own: the same prototype,
// to the bit, as a build whose context its caller holds, and that caller's context is left
// as the last build left it.
TEST_F(SearchTest, ABuildWithoutAContextSearchesInItsOwn) {
  Design(6, 5, 1.5L, 1.0L);
  CutOff(-3.0);
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  ASSERT_GT(search.state.deepest, 2);
  const poly2l held = protoFunction;
  const long double heldScale = cutOffScale;
  const int deepest = search.state.deepest;
  protoFunction.valid = protoCompanion.valid = classicalProto.valid = 0;
  EnsurePrototype(CurrentDesignControls());
  ASSERT_TRUE(protoFunction.valid);
  const auto same = [](const polyl& a, const polyl& b) {
    if (a.degree != b.degree) return false;
    for (int i = 0; i <= a.degree; ++i)
      if (a.c[i] != b.c[i]) return false;
    return true;
  };
  EXPECT_TRUE(same(protoFunction.numerator, held.numerator));
  EXPECT_TRUE(same(protoFunction.denominator, held.denominator));
  EXPECT_EQ(cutOffScale, heldScale);
  EXPECT_EQ(search.state.deepest, deepest);
  ExpectAtRest(search.state, "a build in a context of its own");
}

// The deepest searches of the program nest about forty calls of the driver; the frames
// that stay open across a nested rebuild are small, so the stack they need stays far
// below the 8 MB of a main thread, under AddressSanitizer too.
TEST_F(SearchTest, DeepestSearchesNeedLittleStack) {
  struct Case {
    const char* what;
    void (*arrange)();
  } cases[] = {
      {"Hourglass 20, 80 dB, 1 dB cut-off",
       [] {
         Design(5, 20, 1.5L);
         ByAttenuation(80.0);
       }},
      {"Chebyshev I 20 with 10 zeros, 1 dB cut-off",
       [] {
         Design(3, 20, 1.5L, 0.5L);
         polyl zeros;
         zeros.degree = 10;
         for (int k = 1; k <= 10; ++k) zeros.c[k] = 1.2L + 0.3L * k;
         stopBandZeroRatios = stopBandZerosEntered = zeros;
         stopBandZeroCount = 10;
       }},
      {"elliptic 20, ratio 1.2, 1 dB cut-off", [] { Design(6, 20, 1.2L, 0.1L); }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange();
    CutOff(-1.0);
    volatile char top = 0;
    std::uintptr_t lowest = reinterpret_cast<std::uintptr_t>(&top);
    SetPrototypeAssembly({[&lowest](const DesignControlState& shown, const GeneratorPair& pair,
                              PrototypeSearchContext* nested) {
                            volatile char here = 0;
                            lowest = std::min(lowest, reinterpret_cast<std::uintptr_t>(&here));
                            EnsurePrototype(shown, pair, nested);
                          },
                          BuildClassicalForPair});
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << c.what;
    const std::uintptr_t used = reinterpret_cast<std::uintptr_t>(&top) - lowest;
    std::printf("%s: nesting %d, stack %zu bytes down to the innermost rebuild\n", c.what, search.state.deepest,
                static_cast<size_t>(used));
    EXPECT_GT(search.state.deepest, 4) << c.what;
    EXPECT_LT(used, 1u << 20) << c.what;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << c.what;
    ExpectAtRest(search.state, c.what);
  }
}

}  // namespace
