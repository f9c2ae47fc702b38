// The ladder synthesis: element values of all-pole ladders against their closed forms
// (2 sin((2k - 1) pi / 2n); the Chebyshev recursion), elliptic ladders against an
// independent 50-digit synthesis, and every ladder's transducer gain, computed back from
// its elements, against 1 - |rho(jw)|^2 of the design.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "passive/ladder.h"
#include "synthesis/network.h"
#include "tests/passive/ladder_fixture.h"
#include "tests/support/near_l.h"
#include "tests/support/notices.h"
#include "tests/support/reference_table.h"

using morvane::test::RelL;

namespace {

using Fixture = ladder::Fixture;

std::vector<long double> Butterworth(int n) {
  std::vector<long double> g;
  for (int k = 1; k <= n; ++k) g.push_back(2.0L * sinl((2 * k - 1) * 3.14159265358979323846L / (2 * n)));
  return g;
}

// The equal-termination Chebyshev I values of odd order for a ripple in dB.
std::vector<long double> Chebyshev(int n, long double rippleDb) {
  const long double pi = 3.14159265358979323846L;
  // coth(A / 17.37) with the constant 40 / ln 10 (17.37 rounded).
  const long double beta = logl(1.0L / tanhl(rippleDb * logl(10.0L) / 40.0L));
  const long double gamma = sinhl(beta / (2 * n));
  std::vector<long double> a(n + 1), b(n + 1), g(n + 1);
  for (int k = 1; k <= n; ++k) {
    a[k] = sinl((2 * k - 1) * pi / (2 * n));
    b[k] = gamma * gamma + sinl(k * pi / n) * sinl(k * pi / n);
  }
  g[1] = 2.0L * a[1] / gamma;
  for (int k = 2; k <= n; ++k) g[k] = 4.0L * a[k - 1] * a[k] / (b[k - 1] * g[k - 1]);
  return std::vector<long double>(g.begin() + 1, g.end());
}

// 1 - |rho(jw)|^2 against the record's transducer gain at 50 frequencies.
::testing::AssertionResult RealisesTheDesign(const circuit& c, long double tolerance) {
  for (int i = 0; i < 50; ++i) {
    const long double w = powl(10.0L, -1.5L + 3.0L * i / 49.0L);
    const long double rho = Abs(reflectionFunction.valueAt(complexl(0.0L, w)));
    const long double want = 1.0L - rho * rho, got = ladder::TransducerGain(c, w);
    if (!(AbsL(want - got) <= tolerance))
      return ::testing::AssertionFailure() << "at w = " << double(w) << ": gain " << double(got) << ", design "
                                           << double(want);
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Fixture, AllPoleLaddersHaveTheirClosedFormValues) {
  struct Case {
    int type, order;
    long double ripple;
    std::vector<long double> g;
  };
  const Case cases[] = {
      {butterworth, 3, 0.0L, Butterworth(3)},  {butterworth, 5, 0.0L, Butterworth(5)},
      {butterworth, 10, 0.0L, Butterworth(10)}, {chebyshev1, 3, 1.0L, Chebyshev(3, 1.0L)},
      {chebyshev1, 5, 0.5L, Chebyshev(5, 0.5L)}, {chebyshev1, 5, 1.0L, Chebyshev(5, 1.0L)},
  };
  for (const Case& c : cases) {
    Build(c.type, c.order, c.ripple, 1.0, 1.0);
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1);
    ASSERT_EQ(A().elementCount, c.order);
    for (int k = 1; k <= c.order; ++k)
      EXPECT_PRED3(RelL, A().prototypeValue[k], c.g[k - 1], 1e-9L) << c.type << " n " << c.order << " g" << k;
    // Element n, next to the load, is a series inductor; the kinds then alternate.
    EXPECT_EQ(A().kind[c.order], 1);
    EXPECT_EQ(A().position[c.order], 1);
    EXPECT_EQ(A().kind[c.order - 1], 0);
    EXPECT_EQ(A().position[c.order - 1], 0);
    EXPECT_TRUE(RealisesTheDesign(A(), 1e-9L)) << c.type << " n " << c.order;
    EXPECT_TRUE(RealisesTheDesign(B(), 1e-9L)) << c.type << " n " << c.order;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  }
}

TEST_F(Fixture, PublishedUnequalTerminationValues) {
  struct Case {
    int type, order;
    long double ripple;
    double rs, rl;
    std::vector<long double> g;  // elements 1..n from the source
  };
  const Case cases[] = {
      {butterworth, 3, 0.0L, 0.5, 1.0, {1.181083L, 0.778875L, 3.261167L}},
      {butterworth, 3, 0.0L, 2.0, 1.0, {1.181083L, 0.778875L, 3.261167L}},
      {butterworth, 4, 0.0L, 0.5, 1.0, {0.217454L, 2.452376L, 0.882624L, 3.186847L}},
      {chebyshev1, 4, 1.0L, 10.0, 50.0, {0.254894L, 6.847515L, 0.419488L, 5.946285L}},
      {chebyshev1, 5, 0.5L, 25.0, 50.0, {2.319655L, 0.711576L, 4.122844L, 0.764514L, 3.222752L}},
      // Even order entered with equal terminations: the source moves to RL / coth^2(beta/4).
      {chebyshev1, 4, 1.0L, 50.0, 50.0, {0.789200L, 2.831117L, 1.064441L, 2.099051L}},
      // An ideal source: element 1 in series for 'V' at odd order, in shunt for 'I' at even.
      {butterworth, 3, 0.0L, 0.0, 1.0, {1.5L, 1.333333L, 0.5L}},
      {butterworth, 4, 0.0L, 0.0, 1.0, {1.530734L, 1.577161L, 1.082392L, 0.382683L}},
  };
  for (const Case& c : cases) {
    Build(c.type, c.order, c.ripple, c.rs, c.rl);
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1);
    for (int k = 1; k <= c.order; ++k)
      EXPECT_PRED3(RelL, A().prototypeValue[k], c.g[k - 1], 2e-6L) << c.type << " n " << c.order << " g" << k;
    if (c.rs == 0.0) {
      EXPECT_EQ(A().sourceOhms, 0.0L);
      EXPECT_EQ(A().position[1], c.order % 2 == 1 ? 1 : 0) << c.order;
      continue;
    }
    if (c.rs == c.rl) {
      // RL / coth^2(beta/4), 18.798953 ohms: the source at which the ladder has the
      // design's gain to the last digit (at 18.798934 ohms, the ratio held a millionth
      // inside that bound, it misses by 3.6e-7).
      const long double beta = logl(1.0L / tanhl(c.ripple * logl(10.0L) / 40.0L));
      const long double coth = 1.0L / tanhl(beta / 4.0L);
      EXPECT_PRED3(RelL, A().sourceOhms, c.rl / (coth * coth), 1e-12L);
    }
    EXPECT_TRUE(RealisesTheDesign(A(), 1e-9L)) << c.type << " n " << c.order << " Rs " << c.rs;
    EXPECT_TRUE(RealisesTheDesign(B(), 1e-9L)) << c.type << " n " << c.order << " Rs " << c.rs;
  }
}

}  // namespace

namespace {

const morvane::test::ReferenceTable& Ladders() {
  return morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/ladders.txt");
}

// The extracted values from the load end: element n first, an arm as its L and C.
std::vector<long double> FromTheLoadEnd(const circuit& c) {
  std::vector<long double> v;
  for (int k = c.prototypeCount; k >= 1; --k) {
    if (c.kind[k] == 3) {
      v.push_back(c.resonatorL[k]);
      v.push_back(c.resonatorC[k]);
    } else {
      v.push_back(c.prototypeValue[k]);
    }
  }
  return v;
}

// Terminations given to the synthesis are the ones its network and records are made for:
// the design's (and the generator edit's) are neither read nor changed. The design itself
// (type, order, class, band, prototype and working function) is still the process-wide one.
TEST_F(Fixture, GivenTerminationsTakeThePlaceOfTheDesigns) {
  struct Case {
    int type, order;
    long double ripple;
    long double rs, rl;
    std::vector<long double> g;  // elements 1..n from the source
  };
  const Case cases[] = {
      {butterworth, 3, 0.0L, 25.0L, 50.0L, {1.181083L, 0.778875L, 3.261167L}},
      {chebyshev1, 5, 0.5L, 25.0L, 50.0L, {2.319655L, 0.711576L, 4.122844L, 0.764514L, 3.222752L}},
  };
  for (const Case& c : cases) {
    Build(c.type, c.order, c.ripple, 1.0, 1.0);
    sourceResistance = 7.0;
    loadResistance = 3.0;
    controls.sourceResistorText = "99";
    reflectionFunction.valid = 0;
    NetworkTerminations given;
    given.source = given.statedSource = c.rs;
    given.load = c.rl;
    // Stated unequal: left unset, the working function's snapshot of the 1-ohm design
    // would say equal.
    given.statedEqual = false;
    Synthesize(CommandInputs(), &given);
    ASSERT_EQ(ladderSynthesisOk, 1);
    for (int k = 1; k <= c.order; ++k)
      EXPECT_PRED3(RelL, A().prototypeValue[k], c.g[k - 1], 2e-6L) << c.type << " g" << k;
    for (const circuit* r : {&A(), &B()}) {
      EXPECT_PRED3(RelL, r->sourceOhms, c.rs, 1e-12L);
      EXPECT_EQ(r->loadOhms, c.rl);
      EXPECT_TRUE(RealisesTheDesign(*r, 1e-9L)) << c.type;
    }
    EXPECT_EQ(A().design.sourceResistance, double(c.rs));
    EXPECT_EQ(A().design.loadResistance, double(c.rl));
    EXPECT_EQ(sourceResistance, 7.0);
    EXPECT_EQ(loadResistance, 3.0);
  }
}

// A ladder is made from its request alone. The request of a Butterworth low pass between 25 and
// 50 ohms is read once; the design values then move (another type, order, class, band,
// terminations and element Q, and the marks of the command) and the same request gives the
// same ladder again, to the last bit, with the closed-form values; the synthesis leaves
// every design value as it found it.
TEST_F(Fixture, TheSpecAloneDecidesTheLadder) {
  Build(butterworth, 3, 0.0L, 25.0, 50.0);
  LadderSpec request = ladder::CommandSpec(CommandInputs());
  request.function = &ladderFunction;
  request.records = SlotRecords();
  ASSERT_TRUE(SynthesizeLadder(request).ok);
  static circuit reference;
  reference = A();
  const long double g[] = {1.181083L, 0.778875L, 3.261167L};  // Rs/RL = 1/2, from the source
  for (int k = 1; k <= 3; ++k) EXPECT_PRED3(RelL, reference.prototypeValue[k], g[k - 1], 2e-6L) << "g" << k;
  EXPECT_TRUE(RealisesTheDesign(reference, 1e-9L));

  filterType = chebyshev1;
  filterOrder = 5;
  filterOrderHi = 4;
  lowPassClass = 0;
  highPassClass = 1;
  bandStopClass = 1;
  diplexer2Class = 1;
  diplexerLegFlags[0] = 1;
  passBandFrequency = 7.0;
  passBandWidth = 3.0;
  stopBandZeroCount = 2;
  evenOrderModification = 1;
  sourceResistance = 7.0;
  loadResistance = 3.0;
  lineRequest = 1;
  defaultInductorQ = defaultCapacitorQ = 40.0;
  ladderSynthesisOk = 0;
  ladderSynthesisMark = 0;
  sfuncRefreshRequested = 1;
  static DesignValues moved;
  moved = designValues;
  for (circuit* r : {&A(), &B()}) r->clear();

  const LadderResult again = SynthesizeLadder(request);
  ASSERT_TRUE(again.ok);
  EXPECT_FALSE(again.ordersExchanged);
  const circuit& a = A();
  ASSERT_EQ(a.elementCount, reference.elementCount);
  for (int k = 1; k <= reference.elementCount; ++k) {
    EXPECT_EQ(a.kind[k], reference.kind[k]) << k;
    EXPECT_EQ(a.position[k], reference.position[k]) << k;
    EXPECT_EQ(a.value[k], reference.value[k]) << k;
    EXPECT_EQ(a.lossResistance[k], 0.0L) << k;
  }
  EXPECT_EQ(a.sourceOhms, reference.sourceOhms);
  EXPECT_PRED3(RelL, a.sourceOhms, 25.0L, 1e-12L);
  EXPECT_EQ(a.loadOhms, 50.0L);
  EXPECT_EQ(a.finiteQ, 0);
  EXPECT_EQ(a.design.filterType, butterworth);
  EXPECT_EQ(a.design.filterOrder, 3);
  EXPECT_TRUE(a.design.lowPass && !a.design.highPass && !a.design.bandStop && !a.design.diplexer2);
  EXPECT_FALSE(a.design.diplexerLegFlags[0]);
  EXPECT_EQ(a.design.sourceResistance, 25.0);
  EXPECT_EQ(a.design.loadResistance, 50.0);

  // Every value the synthesis read or set before it took a request.
  struct Held {
    const char* name;
    bool same;
  };
  const Held held[] = {
      {"filterType", filterType == moved.filterType},
      {"filterOrder", filterOrder == moved.filterOrder},
      {"filterOrderHi", filterOrderHi == moved.filterOrderHi},
      {"lowPassClass", lowPassClass == moved.lowPassClass},
      {"highPassClass", highPassClass == moved.highPassClass},
      {"bandPassClass", bandPassClass == moved.bandPassClass},
      {"bandStopClass", bandStopClass == moved.bandStopClass},
      {"diplexer1Class", diplexer1Class == moved.diplexer1Class},
      {"diplexer2Class", diplexer2Class == moved.diplexer2Class},
      {"diplexerLegFlags", diplexerLegFlags[0] == moved.diplexerLegFlags[0]},
      {"passBandFrequency", passBandFrequency == moved.passBandFrequency},
      {"passBandWidth", passBandWidth == moved.passBandWidth},
      {"stopBandZeroCount", stopBandZeroCount == moved.stopBandZeroCount},
      {"evenOrderModification", evenOrderModification == moved.evenOrderModification},
      {"sourceResistance", sourceResistance == moved.sourceResistance},
      {"loadResistance", loadResistance == moved.loadResistance},
      {"lineRequest", lineRequest == moved.lineRequest},
      {"defaultInductorQ", defaultInductorQ == moved.defaultInductorQ},
      {"defaultCapacitorQ", defaultCapacitorQ == moved.defaultCapacitorQ},
      {"ladderSynthesisOk", ladderSynthesisOk == moved.ladderSynthesisOk},
      {"ladderSynthesisMark", ladderSynthesisMark == moved.ladderSynthesisMark},
      {"sfuncRefreshRequested", sfuncRefreshRequested == moved.sfuncRefreshRequested},
  };
  for (const Held& h : held) EXPECT_TRUE(h.same) << h.name;
}

TEST_F(Fixture, EllipticLaddersMatchTheIndependentSynthesis) {
  struct Case {
    const char* name;
    int order;
    long double ripple;
  };
  for (const Case& c : {Case{"n3", 3, 0.5L}, Case{"n5", 5, 1.0L}}) {
    Build(elliptic, c.order, c.ripple, 1.0, 1.0, 'l', 0.3, 1.5L);
    ASSERT_EQ(protoZeros.count, c.order / 2);
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1) << c.name;
    // Any order of the zeros the search settles on is one of the reference's orders.
    const std::vector<long double> got = FromTheLoadEnd(A());
    bool matched = false;
    for (const char* order : {"_0", "_1"}) {
      char key[16];
      std::snprintf(key, sizeof key, "%s%s", c.name, order);
      const std::vector<long double>& want = Ladders().row("elliptic", key);
      if (want.size() != got.size()) continue;
      bool all = true;
      for (size_t i = 0; i < want.size(); ++i) all = all && RelL(got[i], want[i], 1e-9L);
      matched = matched || all;
    }
    EXPECT_TRUE(matched) << c.name << ": g_n = " << double(got[0]) << ", arm " << double(got[1]) << "/" << double(got[2]);
    EXPECT_EQ(A().transmissionZeroCount, c.order / 2);
    EXPECT_TRUE(RealisesTheDesign(A(), 1e-9L)) << c.name;
    EXPECT_TRUE(RealisesTheDesign(B(), 1e-9L)) << c.name;
    // The zero is realised: the arm's resonance is the stop-band zero.
    const long double zero = Ladders().row("zeros", c.name)[0];
    bool resonant = false;
    for (int k = 1; k <= A().elementCount; ++k)
      if (A().kind[k] == 3) resonant = resonant || RelL(1.0L / sqrtl(A().resonatorL[k] * A().resonatorC[k]), zero, 1e-9L);
    EXPECT_TRUE(resonant) << c.name;
    EXPECT_LT(ladder::TransducerGain(A(), zero), 1e-18L) << c.name;
  }
}

TEST_F(Fixture, ProtoZerosKeepThePrototypesOrderAndRepeatedRunsGiveOneLadder) {
  Build(elliptic, 5, 1.0L, 1.0, 1.0, 'l', 0.3, 1.5L);
  const rootl before = protoZeros;
  Synthesize();
  static circuit first;
  first = A();
  for (int i = 1; i <= before.count; ++i) EXPECT_EQ(protoZeros.root[i].im, before.root[i].im) << i;
  Synthesize();
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(A().prototypeValue[k], first.prototypeValue[k]) << k;
}

}  // namespace

namespace {

// Ladders of many transmission zeros: whatever order of the zeros the search keeps, the
// ladder computed back from its elements has the design's transducer gain (the 50-digit
// table: the gain from the definition of the design) and an arm resonant at every zero.
TEST_F(Fixture, LaddersOfManyTransmissionZerosRealiseTheirDesign) {
  // The inverse Chebyshev ladders are carried in multi-precision arithmetic once their
  // zero order is found (in extended reals alone n 17 missed by 7e-9, n 19 by 1.4e-7). The
  // elliptic design's own functions agree with each other only to about 6e-10 at n 15.
  struct Case {
    const char* name;
    int type, order;
    long double ripple;
    double tolerance;
  };
  for (const Case& c : {Case{"cheby2_n15", chebyshev2, 15, 0.5L, 1e-13}, Case{"cheby2_n17", chebyshev2, 17, 0.5L, 1e-13},
                        Case{"cheby2_n19", chebyshev2, 19, 0.5L, 1e-13}, Case{"elliptic_n15", elliptic, 15, 0.5L, 1e-9}}) {
    Build(c.type, c.order, c.ripple, 1.0, 1.0, 'l', 0.3, 1.5L);
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1) << c.name;
    const std::vector<long double>& gain = Ladders().row("gain", c.name);
    ASSERT_EQ(gain.size(), 50u);
    for (int i = 0; i < 50; ++i) {
      const long double w = powl(10.0L, -1.5L + 3.0L * i / 49.0L);
      for (const circuit* r : {&A(), &B()})
        EXPECT_NEAR(double(ladder::TransducerGain(*r, w)), double(gain[i]), c.tolerance) << c.name << " at w = " << double(w);
    }
    for (long double zero : Ladders().row("zeros", c.name)) {
      bool resonant = false;
      for (int k = 1; k <= A().elementCount; ++k)
        if (A().kind[k] == 3) resonant = resonant || RelL(1.0L / sqrtl(A().resonatorL[k] * A().resonatorC[k]), zero, 1e-9L);
      EXPECT_TRUE(resonant) << c.name << " zero " << double(zero);
    }
  }
}

// Even orders with a zero at infinity (the even-order modification; for the elliptic
// design in the pass band and the stop band) realise their design as the odd ones do.
TEST_F(Fixture, EvenOrdersWithAZeroAtInfinityRealiseTheirDesign) {
  evenOrderModification = 1;
  controls.evenPass.shown = controls.evenStop.shown = true;
  for (int type : {chebyshev2, elliptic})
    for (int order : {10, 14}) {
      Build(type, order, 0.5L, 1.0, 1.0, 'l', 0.3, 1.5L);
      ASSERT_EQ(protoZeros.count, order / 2 - 1) << type << " n " << order;
      Synthesize();
      ASSERT_EQ(ladderSynthesisOk, 1);
      EXPECT_TRUE(RealisesTheDesign(A(), 1e-9L)) << type << " n " << order;
      EXPECT_TRUE(RealisesTheDesign(B(), 1e-9L)) << type << " n " << order;
    }
}

}  // namespace

namespace {

// A diplexer channel is realised singly terminated, from an ideal voltage source. The
// high-pass channel of even order starts with the dual kind, so that element 1, next to the
// source, is a series inductor again: |V_L/E|^2 = 1 / (1 + w^2n) for Butterworth.
TEST_F(Fixture, TheDiplexersEvenHighPassChannelStartsWithTheDualKind) {
  for (int n : {3, 4}) {
    Build(butterworth, n, 0.0L, 1.0, 1.0, 'h');
    diplexer1Class = 1;
    CaptureDesignParam(workingFunction.design);
    reflectionFunction.valid = 0;
    BuildNetworkFunctions(NetworkControlsOf(CurrentDesignControls()));
    Synthesize();
    diplexer1Class = 0;
    ASSERT_EQ(ladderSynthesisOk, 1) << n;
    ASSERT_EQ(A().elementCount, n);
    EXPECT_EQ(A().kind[1], 1) << n;
    EXPECT_EQ(A().position[1], 1) << n;
    EXPECT_EQ(A().position[n], n % 2 == 0 ? 0 : 1) << n;
    for (long double w : {0.2L, 0.7L, 1.0L, 1.4L, 3.0L}) {
      const long double h = Abs(ladder::VoltageRatio(A(), w, 0.0L, 1.0L));
      EXPECT_PRED3(RelL, h * h, 1.0L / (1.0L + powl(w, 2.0L * n)), 1e-12L) << n << " at " << double(w);
    }
  }
}

}  // namespace

namespace {

// Unequal-termination Butterworth values (Takahasi): alpha = |(1 - r)/(1 + r)|^(1/n),
// g_1 = 2 a_1 / (1 - alpha), g_k g_(k+1) = 4 a_k a_(k+1) / (1 - 2 alpha cos(k pi/n) + alpha^2),
// read from the end the extraction starts at.
std::vector<long double> ButterworthUnequal(int n, long double r) {
  const long double pi = 3.14159265358979323846264338327950288L;
  const long double alpha = powl(AbsL((1.0L - r) / (1.0L + r)), 1.0L / n);
  std::vector<long double> a(n + 2), g(n + 2);
  for (int k = 1; k <= n; ++k) a[k] = sinl((2 * k - 1) * pi / (2 * n));
  g[1] = 2.0L * a[1] / (1.0L - alpha);
  for (int k = 1; k < n; ++k)
    g[k + 1] = 4.0L * a[k] * a[k + 1] / ((1.0L - 2.0L * alpha * cosl(k * pi / n) + alpha * alpha) * g[k]);
  return std::vector<long double>(g.begin() + 1, g.begin() + n + 1);
}

// High-order all-pole ladders: the expansion in extended reals loses about two digits per
// order beyond 10 (Butterworth n 20 at Rs/RL 0.5 missed its gain by 3.5e-3); the values
// of the multi-precision path keep the closed forms and the design's transducer gain.
TEST_F(Fixture, HighOrderAllPoleLaddersKeepTheirClosedForms) {
  struct Case {
    int type, order;
    long double ripple;
    double rs;
    std::vector<long double> fromTheLoad;  // element n first; empty: no closed form here
    long double valueTolerance;
  };
  const Case cases[] = {
      {butterworth, 15, 0.0L, 1.0, {}, 0.0L},
      {butterworth, 20, 0.0L, 1.0, {}, 0.0L},
      {butterworth, 17, 0.0L, 0.5, ButterworthUnequal(17, 0.5L), 1e-12L},
      {butterworth, 20, 0.0L, 0.5, ButterworthUnequal(20, 0.5L), 1e-12L},
      {butterworth, 20, 0.0L, 0.5, {2.935839225L, 0.9537872572L, 3.922620928L, 0.9746803563L}, 1e-9L},
      {chebyshev1, 15, 0.1L, 1.0, {}, 0.0L},
      {chebyshev1, 19, 0.01L, 1.0, {}, 0.0L},
      {chebyshev1, 13, 0.5L, 0.5, {}, 0.0L},
      {chebyshev1, 15, 0.5L, 0.5, {}, 0.0L},
      {chebyshev1, 17, 0.5L, 0.5, {}, 0.0L},
      {chebyshev1, 19, 0.5L, 0.5, {}, 0.0L},
      {chebyshev1, 20, 0.5L, 1.0, {1.766636391404L, 1.28149087486L, 2.697294928701L}, 1e-11L},
  };
  for (const Case& c : cases) {
    Build(c.type, c.order, c.ripple, c.rs, 1.0);
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1);
    const int n = c.order;
    ASSERT_EQ(A().prototypeCount, n);
    if (c.rs == 1.0 && (c.type == butterworth || n % 2 == 1)) {
      const std::vector<long double> g = c.type == butterworth ? Butterworth(n) : Chebyshev(n, c.ripple);
      for (int k = 1; k <= n; ++k)
        EXPECT_PRED3(RelL, A().prototypeValue[k], g[k - 1], 1e-12L) << c.type << " n " << n << " g" << k;
    }
    for (size_t j = 0; j < c.fromTheLoad.size(); ++j)
      EXPECT_PRED3(RelL, A().prototypeValue[n - j], c.fromTheLoad[j], c.valueTolerance)
          << c.type << " n " << n << " Rs " << c.rs << " element " << n - j;
    if (c.type == chebyshev1 && n == 20) {
      // The last element and the source the even order moves to: RL / coth^2(beta/4).
      EXPECT_PRED3(RelL, A().prototypeValue[1], 0.8904167258836L, 1e-11L);
      EXPECT_PRED3(RelL, A().loadOhms / A().sourceOhms, 1.984055712398L, 1e-11L);
    }
    const long double againstRho = 1e-12L;
    EXPECT_TRUE(RealisesTheDesign(A(), againstRho)) << c.type << " n " << n << " Rs " << c.rs;
    EXPECT_TRUE(RealisesTheDesign(B(), againstRho)) << c.type << " n " << n << " Rs " << c.rs;
    // The definition of the odd-order design: 4 r/(1 + r)^2 / (1 + eps^2 T_n(w)^2), with
    // the Chebyshev polynomial by its recursion (Butterworth: w^2n).
    if (n % 2 == 1) {
      const long double r = c.rs, k = 4.0L * r / ((1.0L + r) * (1.0L + r));
      const long double eps2 = c.type == butterworth ? 1.0L : powl(10.0L, c.ripple / 10.0L) - 1.0L;
      long double worst = 0.0L;
      for (int i = 0; i < 50; ++i) {
        const long double w = powl(10.0L, -1.5L + 3.0L * i / 49.0L);
        long double t0 = 1.0L, t1 = w;
        for (int j = 2; j <= n; ++j) {
          const long double t2 = 2.0L * w * t1 - t0;
          t0 = t1;
          t1 = t2;
        }
        const long double shape = c.type == butterworth ? powl(w, 2.0L * n) : t1 * t1;
        for (const circuit* rec : {&A(), &B()})
          worst = std::max(worst, AbsL(ladder::TransducerGain(*rec, w) - k / (1.0L + eps2 * shape)));
      }
      EXPECT_LT(worst, 1e-12L) << c.type << " n " << n << " Rs " << c.rs;
    }
  }
}

}  // namespace

namespace {

// Bessel ladders from the polynomial's exact integer coefficients (the 50-digit table from
// the factorial closed form): in extended reals alone the expansion lost its digits with
// the order (the transducer gain off by 7.5e-12 at n 10, 1.4e-7 at n 15 and 0.13 at n 20;
// element 1 of n 15 off by 1.3e-6).
TEST_F(Fixture, BesselLaddersKeepTheirValuesAtEveryOrder) {
  struct Case {
    const char* name;
    int order;
    double rs;
  };
  for (const Case& c : {Case{"n3", 3, 1.0}, Case{"n5", 5, 1.0}, Case{"n10", 10, 1.0}, Case{"n15", 15, 1.0},
                        Case{"n20", 20, 1.0}, Case{"n15_half", 15, 0.5}, Case{"n20_half", 20, 0.5}}) {
    Build(1, c.order, 0.0L, c.rs, 1.0);
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1) << c.name;
    const std::vector<long double> got = FromTheLoadEnd(A());
    const std::vector<long double>& want = Ladders().row("bessel", c.name);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_PRED3(RelL, got[i], want[i], 1e-12L) << c.name << " element " << c.order - i;
    EXPECT_TRUE(RealisesTheDesign(A(), 1e-12L)) << c.name;
    EXPECT_TRUE(RealisesTheDesign(B(), 1e-12L)) << c.name;
    if (c.order < 15) continue;
    const std::vector<long double>& gain = Ladders().row("gain", std::string("bessel_") + c.name);
    ASSERT_EQ(gain.size(), 50u);
    for (int i = 0; i < 50; ++i) {
      const long double w = powl(10.0L, -1.5L + 3.0L * i / 49.0L);
      for (const circuit* r : {&A(), &B()})
        EXPECT_NEAR(double(ladder::TransducerGain(*r, w)), double(gain[i]), 1e-12) << c.name << " at w = " << double(w);
    }
  }
  // The prototype scaled to its 3 dB cut-off keeps the path (the polynomial at its scale).
  standardCutOff = 0;
  Build(1, 20, 0.0L, 0.5, 1.0);
  standardCutOff = 1;
  Synthesize();
  ASSERT_EQ(ladderSynthesisOk, 1);
  EXPECT_TRUE(RealisesTheDesign(A(), 1e-12L));
  EXPECT_TRUE(RealisesTheDesign(B(), 1e-12L));
}

}  // namespace
