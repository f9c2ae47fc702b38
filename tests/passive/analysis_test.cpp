// The passive circuit analysis: element models, positions, sections and the response and
// input impedance of whole circuits, against closed forms, invariants and the nodal
// analyses of gen_analysis_reference.py.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/capacity.h"
#include "passive/analysis.h"
#include "passive/elementmodels.h"
#include "passive/position.h"
#include "passive/sections.h"
#include "response/freqkernel.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/support/near_l.h"

using analysis::Butterworth;
using analysis::Coupled;
using analysis::CurrentSourced;
using analysis::Elliptic3;
using analysis::Ladder;
using analysis::PlainLadders;
using analysis::Put;
using analysis::Table;
using analysis::TableCase;
using analysis::TableCases;
using morvane::test::NearL;

namespace {

::testing::AssertionResult NearC(complexl got, complexl want, long double tolerance) {
  const long double e = Abs(got - want);
  if (e <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << morvane::test::ShowL(got.re) << ", "
                                       << morvane::test::ShowL(got.im) << ") differs from ("
                                       << morvane::test::ShowL(want.re) << ", "
                                       << morvane::test::ShowL(want.im) << ") by "
                                       << morvane::test::ShowL(e);
}

// Within `relative` of |want|, or `absolute` near a zero of the response.
::testing::AssertionResult CloseC(complexl got, complexl want, long double relative,
                                  long double absolute) {
  return NearC(got, want, std::max(relative * Abs(want), absolute));
}

complexl H(const circuit& c, long double w) { return CircuitResponseAt(c, c, c, w); }
complexl Zin(const circuit& c, long double w) { return ChannelImpedanceAt(c, c, c, w, true); }

long double Db(complexl h) { return 20.0L * log10l(Abs(h)); }

// ---- element models ----

TEST(ElementModels, CasesOfTheLossModels) {
  struct Case {
    const char* what;
    complexl got, want;
  };
  const long double tenK = 10000.0L;
  const Case cases[] = {
      {"capacitor at w = 0, lossless", CapacitorImpedance(1, 100, 5, 0, 0, 1), complexl(1e300L, 0)},
      {"capacitor at w = 0, lossy, no Rp", CapacitorImpedance(1, 100, 5, 0, 0, 0), complexl(1e300L + 5, 0)},
      {"capacitor at w = 0, lossy, Rp", CapacitorImpedance(1, 100, 5, 7, 0, 0), complexl(7, 0)},
      {"capacitor C = 0, lossy, Rp", CapacitorImpedance(0, 100, 5, 7, 3, 0), complexl(7, 0)},
      // Q 100 at wC = 0.01: 10000 ohms across -j100.
      {"capacitor Q 100 at wC 0.01", CapacitorImpedance(0.01L, 100, 0, 0, 1, 0),
       complexl(tenK * 10000.0L / (tenK * tenK + 10000.0L), -100.0L * tenK * tenK / (tenK * tenK + 10000.0L))},
      {"capacitor beyond the open bound with Q", CapacitorImpedance(1e-310L, 50, 0, 0, 1, 0),
       complexl(50.0L / 1e-310L, 0)},
      {"capacitor lossless ignores Q, Rs, Rp", CapacitorImpedance(0.5L, 10, 3, 4, 2, 1), complexl(0, -1)},
      {"inductor Q 0", InductorImpedance(2, 0, 0, 0, 3, 0), complexl(0, 6)},
      {"inductor Q 3, Rs 2", InductorImpedance(2, 3, 2, 0, 3, 0), complexl(2 + 2, 6)},
      {"inductor Rp spans the coil only", InductorImpedance(1, 0, 1, 2, 2, 0), complexl(1 + 1, 1)},
      {"inductor lossless", InductorImpedance(2, 3, 2, 5, 3, 1), complexl(0, 6)},
      {"ideal capacitor, product 0", IdealCapacitorImpedance(0, 5), complexl(0, -1e300L)},
      {"ideal capacitor, product 1e-320", IdealCapacitorImpedance(1e-320L, 1), complexl(0, -1e300L)},
      {"ideal capacitor, product -1e-320", IdealCapacitorImpedance(-1e-320L, 1), complexl(0, 1e300L)},
      {"ideal capacitor", IdealCapacitorImpedance(0.5L, 4), complexl(0, -0.5L)},
      {"ideal inductor, product 0", IdealInductorImpedance(0, 3), complexl(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(NearC(c.got, c.want, 1e-15L * std::max(1.0L, Abs(c.want))));
  }
  // The published figure of the Q model.
  const complexl z = CapacitorImpedance(0.01L, 100, 0, 0, 1, 0);
  EXPECT_TRUE(NearL(z.re, 0.999900009999L, 1e-12L));
  EXPECT_TRUE(NearL(z.im, -99.9900009999L, 1e-10L));
  EXPECT_TRUE(IdealInductorImpedance(0, 3) == complexl(0.0L, 0.0L));
}

// ---- positions ----

TEST(PositionImpedance, LoadResistorTwinsTanksAndJunction) {
  circuit c = Ladder(Butterworth(3), true);
  c.loadOhms = 7;
  c.load.last = 0;
  c.load.frequency[0] = 1;
  c.load.realPart[0] = 99;
  EXPECT_TRUE(PositionImpedanceAt(c, 4, 1) == complexl(7.0L, 0.0L));  // the table is the callers'

  circuit r;
  Put(r, 1, 1, 2, 3);
  r.balancedPresent[1] = 1;
  r.twin.value[1] = 4;
  r.coupling[1] = 1;  // a resistor takes no mutual term
  EXPECT_TRUE(PositionImpedanceAt(r, 1, 1) == complexl(7.0L, 0.0L));

  circuit t;
  Put(t, 1, 1, 3, 0);
  EXPECT_TRUE(PositionImpedanceAt(t, 1, 1) == complexl(1e300L, 0.0L));  // an empty tank is open
  t.position[1] = 0;
  EXPECT_TRUE(PositionImpedanceAt(t, 1, 1) == complexl(0.0L, 0.0L));  // an empty shunt arm shorts

  circuit j;
  j.resistiveAnalysis = 1;
  j.branch1.inductance = 2;
  j.branch1.capacitance = 0.5L;
  j.branch1.resistance = 9;
  EXPECT_TRUE(NearC(PositionImpedanceAt(j, -1, 1), complexl(0, 2 - 2), 1e-18L));
  j.resistiveAnalysis = 0;
  EXPECT_TRUE(NearC(PositionImpedanceAt(j, -1, 2), complexl(9, 4 - 1), 1e-18L));
}

TEST(PositionImpedance, CoupledCoilsFormTheirTee) {
  // Coils L at 2 and 4 with k 0.5 around a shunt capacitor at 3.
  circuit c;
  c.resistiveAnalysis = 1;
  Put(c, 1, 0, 0, 1);
  Put(c, 2, 1, 1, 2);
  Put(c, 3, 0, 0, 1);
  Put(c, 4, 1, 1, 2);
  Put(c, 5, 0, 0, 1);
  c.coupling[2] = 4;
  c.coupling[4] = -2;
  c.couplingCoefficient[2] = c.couplingCoefficient[4] = 0.5;
  const long double w = 1.5L;
  EXPECT_TRUE(NearC(PositionImpedanceAt(c, 2, w), complexl(0, 1.5L * w * 2), 1e-17L));
  EXPECT_TRUE(NearC(PositionImpedanceAt(c, 4, w), complexl(0, 1.5L * w * 2), 1e-17L));
  EXPECT_TRUE(NearC(PositionImpedanceAt(c, 3, w), complexl(0, -1.0L / w - 0.5L * w * 2), 1e-17L));
}

TEST(PositionImpedance, BridgingResistorOfASeriesPairIsLeftOutWhenLossless) {
  circuit c;
  Put(c, 1, 1, 0, 1);
  Put(c, 2, 1, 1, 1);
  c.group[1] = 1;
  c.group[2] = -1;
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = 2;
  c.pairValueA[1] = 10;
  const long double w = 2;
  const complexl lc(0.0L, w - 1.0L / w);
  EXPECT_TRUE(NearC(PositionImpedanceAt(c, 1, w), Parallel(lc, complexl(10.0L, 0.0L)), 1e-17L));
  c.resistiveAnalysis = 1;
  EXPECT_TRUE(NearC(PositionImpedanceAt(c, 1, w), lc, 1e-17L));
}

// ---- whole circuits against the nodal tables ----

TEST(CircuitResponse, AgreesWithTheNodalAnalysis) {
  for (const TableCase& t : TableCases()) {
    SCOPED_TRACE(t.name);
    const auto& h = Table().row("response", t.name);
    const auto& z = Table().row("impedance", t.name);
    ASSERT_FALSE(h.empty());
    for (std::size_t i = 0; i + 2 < h.size(); i += 3) {
      SCOPED_TRACE(morvane::test::ShowL(h[i]));
      EXPECT_TRUE(CloseC(H(t.c, h[i]), complexl(h[i + 1], h[i + 2]), 1e-12L, t.absolute));
      EXPECT_TRUE(CloseC(Zin(t.c, z[i]), complexl(z[i + 1], z[i + 2]), 1e-12L, t.absolute));
    }
  }
}

TEST(CircuitResponse, PublishedFiguresOfTheButterworthLadder) {
  const auto b5 = Butterworth(5);
  for (bool seriesFirst : {true, false}) {
    const circuit c = Ladder(b5, seriesFirst);
    EXPECT_TRUE(NearL(Abs(H(c, 1e-9L)), 0.5L, 1e-12L));
    EXPECT_TRUE(NearL(Db(H(c, 0.5L)), -6.024839001L, 1e-9L));
    EXPECT_TRUE(NearL(Db(H(c, 1)), -9.030899870L, 1e-9L));
    EXPECT_TRUE(NearL(Db(H(c, 2)), -36.127838567L, 1e-9L));
    EXPECT_TRUE(NearC(H(c, 1), complexl(-0.25L, 0.25L), 1e-15L) || !seriesFirst);
  }
  const circuit q100 = Ladder(b5, true, 100), q10 = Ladder(b5, true, 10);
  EXPECT_TRUE(NearL(Db(H(q100, 0.5L)), -6.182727270L, 1e-9L));
  EXPECT_TRUE(NearL(Db(H(q100, 1)), -9.458512827L, 1e-9L));
  EXPECT_TRUE(NearL(Db(H(q100, 2)), -36.287873644L, 1e-9L));
  EXPECT_TRUE(NearC(H(q100, 1), complexl(-0.243808673739L, 0.232026185658L), 1e-12L));
  EXPECT_TRUE(NearL(Db(H(q10, 0.5L)), -7.600439992L, 1e-9L));
  EXPECT_TRUE(NearL(Db(H(q10, 1)), -12.983932856L, 1e-9L));
  EXPECT_TRUE(NearL(Db(H(q10, 2)), -37.899313638L, 1e-9L));
  // A current source with Rs across: I_L/I_S = H Rs/RL.
  const circuit v = Ladder(b5, true);
  const circuit i = CurrentSourced(2, 0.5L);
  circuit v2 = v;
  v2.sourceOhms = 2;
  v2.loadOhms = 0.5L;
  EXPECT_TRUE(NearC(H(i, 0.7L), H(v2, 0.7L) * (2.0L / 0.5L), 1e-15L));
  EXPECT_TRUE(NearC(H(Coupled(), 1), complexl(0.0L, -6.0L / 13.0L), 1e-15L));
  const circuit e = Elliptic3();
  EXPECT_TRUE(NearL(Abs(H(e, 1)), 0.472031L, 1e-6L));
  EXPECT_LT(Abs(H(e, 1.675116L)), 1e-6L);
}

TEST(CircuitResponse, SeriesResistorByVoltageAndCurrentSource) {
  circuit c;
  Put(c, 1, 1, 2, 3);
  c.sourceOhms = 2;
  c.loadOhms = 5;
  EXPECT_TRUE(NearC(H(c, 1), complexl(0.5L, 0.0L), 1e-18L));
  c.sourceKind = 'I';
  EXPECT_TRUE(NearC(H(c, 1), complexl(0.2L, 0.0L), 1e-18L));
}

TEST(CircuitResponse, TabulatedLoadAndTheResistiveMark) {
  circuit c = Ladder(Butterworth(3), true, 0, 50, 2000.0L * 3.141592653589793238462643L);
  const long double rows[3][3] = {{1000, 50, 10}, {3000, 60, -20}, {6000, 80, 0}};
  for (int r = 0; r < 3; ++r) {
    c.load.frequency[r] = rows[r][0];
    c.load.realPart[r] = rows[r][1];
    c.load.imaginaryPart[r] = rows[r][2];
  }
  c.load.last = 2;
  const auto& t = Table().row("response", "tableloadseries");
  ASSERT_EQ(t.size(), 12u);
  for (std::size_t i = 0; i < t.size(); i += 3)
    EXPECT_TRUE(CloseC(H(c, t[i]), complexl(t[i + 1], t[i + 2]), 1e-12L, 0));
  EXPECT_TRUE(NearC(H(c, 500), complexl(0.506433250175L, -0.031240954446L), 1e-12L));
  EXPECT_TRUE(NearC(H(c, 7000), complexl(-0.256715745488L, -0.201665447460L), 1e-12L));
  // The resistive mark ignores both tables.
  circuit plain = c;
  plain.load.last = -1;
  c.resistiveAnalysis = plain.resistiveAnalysis = 1;
  c.source.last = 0;
  c.source.realPart[0] = 1000;
  EXPECT_TRUE(H(c, 2000) == H(plain, 2000));
  // Repeated calls give the same result.
  EXPECT_TRUE(H(c, 2000) == H(c, 2000));
}

TEST(CircuitResponse, ShuntFirstElementWithAnIdealSource) {
  circuit c = Ladder(Butterworth(3), false);
  c.sourceOhms = 0;
  circuit without = c;
  without.value[1] = 5;  // the shunt element across an ideal source changes nothing
  EXPECT_TRUE(NearC(H(c, 0.8L), H(without, 0.8L), 1e-18L));
  // Its input impedance carries it all the same.
  EXPECT_FALSE(NearC(Zin(c, 0.8L), Zin(without, 0.8L), 1e-6L));
}

// Power balance of lossless ladders: 4 (Rs/RL) |H|^2 + |rho|^2 = 1.
TEST(CircuitResponse, LosslessLaddersConservePower) {
  const auto b5 = Butterworth(5);
  std::vector<circuit> ladders = {Ladder(b5, true), Ladder(b5, false), Coupled(), Elliptic3()};
  circuit unequal = Ladder(Butterworth(4), true);
  unequal.sourceOhms = 1;
  unequal.loadOhms = 2.5L;
  ladders.push_back(unequal);
  for (const circuit& c : ladders) {
    const long double rs = c.sourceOhms, rl = c.loadOhms;
    for (int k = 0; k < 200; ++k) {
      const long double w = 0.01L * powl(400.0L, k / 199.0L);
      const complexl z = Zin(c, w);
      const long double rho = Abs((z - rs) / (z + rs));
      const long double h = Abs(H(c, w));
      EXPECT_TRUE(NearL(4.0L * rs / rl * h * h + rho * rho, 1.0L, 1e-12L)) << w;
    }
  }
}

// ---- sections ----

complexl Pair(const std::vector<long double>& v, std::size_t k) { return complexl(v[k], v[k + 1]); }

TEST(Sections, ClosedFormsAgreeWithNodalAnalysis) {
  for (int i = 0; i < 200; ++i) {
    const std::string name = std::to_string(i);
    const auto& t = Table().row("bridgedt", name);
    ASSERT_EQ(t.size(), 14u);
    complexl ratio;
    complexl zin = BridgedTResponse(Pair(t, 0), Pair(t, 2), Pair(t, 4), Pair(t, 6), Pair(t, 8), ratio);
    EXPECT_TRUE(CloseC(ratio, Pair(t, 10), 1e-12L, 0)) << "bridged T " << i;
    EXPECT_TRUE(CloseC(zin, Pair(t, 12), 1e-12L, 0)) << "bridged T " << i;
    const auto& l = Table().row("lattice", name);
    zin = LatticeResponse(Pair(l, 0), Pair(l, 2), Pair(l, 4), Pair(l, 6), Pair(l, 8), ratio);
    EXPECT_TRUE(CloseC(ratio, Pair(l, 10), 1e-12L, 0)) << "lattice " << i;
    EXPECT_TRUE(CloseC(zin, Pair(l, 12), 1e-12L, 0)) << "lattice " << i;
    const auto& b = Table().row("balancedt", name);
    zin = BalancedBridgedTResponse(Pair(b, 0), Pair(b, 2), Pair(b, 4), Pair(b, 6), Pair(b, 8),
                                   Pair(b, 10), Pair(b, 12), Pair(b, 14), ratio);
    EXPECT_TRUE(CloseC(ratio, Pair(b, 16), 1e-12L, 0)) << "balanced T " << i;
    EXPECT_TRUE(CloseC(zin, Pair(b, 18), 1e-12L, 0)) << "balanced T " << i;
    const auto& m = Table().row("balancedcomp", name);
    zin = BalancedCompensationResponse(m[0], m[1], m[2], m[3], Pair(m, 4), Pair(m, 6), Pair(m, 8),
                                       Pair(m, 10), ratio);
    EXPECT_TRUE(CloseC(ratio, Pair(m, 12), 1e-12L, 0)) << "balanced compensation " << i;
    EXPECT_TRUE(CloseC(zin, Pair(m, 14), 1e-12L, 0)) << "balanced compensation " << i;
  }
}

TEST(Sections, ReducedForms) {
  const complexl ya(0.3L, 1.1L), y1(0.7L, -0.2L), g(1.3L, 0.4L), yb(0.2L, 0.9L), yc(1.4L, -0.6L);
  complexl ratio;
  LatticeResponse(ya, ya, y1, y1, g, ratio);
  EXPECT_TRUE(NearC(ratio, (ya - y1) / (ya + y1 + 2.0L * g), 1e-17L));
  LatticeResponse(ya, yb, complexZero, complexZero, g, ratio);
  EXPECT_TRUE(NearC(ratio, ya * yb / (ya * yb + g * (ya + yb)), 1e-17L));
  BridgedTResponse(ya, yb, yc, complexZero, g, ratio);
  EXPECT_TRUE(NearC(ratio, ya * yc / ((ya + yb) * (yc + g) + yc * g), 1e-17L));
}

// An all-pass section between 1-ohm terminations: |H| = 1/2 and Z_in = 1 at every w.
void ExpectAllPass(const circuit& c) {
  for (long double w : {0.1L, 0.5L, 0.9L, 1.0L, 1.3L, 2.0L, 7.0L}) {
    EXPECT_TRUE(NearL(Abs(H(c, w)), 0.5L, 1e-15L)) << w;
    EXPECT_TRUE(NearC(Zin(c, w), complexOne, 1e-14L)) << w;
  }
}

TEST(Sections, AllPassSectionsPassEverything) {
  ExpectAllPass(analysis::AllPassCapacitorForm(0.4L, 0.9L));
  const circuit ind = analysis::AllPassInductorForm(0.8L, 0.3L);
  ASSERT_LT(ind.resonatorL[2] - ind.value[1], 0.0L);  // the arm coil alone would be negative
  ExpectAllPass(ind);
}

TEST(Sections, AtZeroFrequencySeriesCapacitorsStayOpen) {
  // A bridged T of series capacitors (a high-pass section) blocks at w = 0; evaluating it
  // as transparent there would pass the source straight to the load.
  circuit c;
  Put(c, 1, 1, 0, 1);
  Put(c, 2, 0, 1, 1);
  Put(c, 3, 1, 0, 1);
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = 0;
  c.pairValueA[1] = 0.5L;
  c.sourceOhms = c.loadOhms = 1;
  EXPECT_LT(Abs(H(c, 0)), 1e-90L);
  EXPECT_TRUE(NearC(H(c, 0), H(c, 1e-100L), 1e-200L));
}

// ---- load compensation ----

// The Butterworth n 3 ladder with the equaliser forms of the nodal table: coils of Q 30,
// capacitors of Q 50.
circuit Equalized(const std::string& form) {
  circuit c = Ladder(Butterworth(3), true);
  c.equalizerShown = 1;
  const auto fill = [](equalizerstage& e, long double r, long double l1, long double c1, long double l2,
                       long double c2) {
    long double* v = e.value;
    v[0] = l1, v[1] = l2, v[2] = c1, v[3] = c2;
    v[8] = v[9] = 30, v[10] = v[11] = 50;
    v[12] = l1 != 0 ? 1 : 0, v[13] = l2 != 0 ? 1 : 0;
    v[14] = r;
  };
  if (form == "series") {
    c.ampEquSeries = 1;
    fill(c.equalizerStages[1], 0.5L, 0.3L, 2, 0.7L, 0.4L);
  } else if (form == "shunt") {
    c.ampEquShunt = 1;
    fill(c.equalizerStages[0], 0.2L, 0.3L, 2, 0.7L, 0.4L);
  } else {
    c.ampEquSeries = c.ampEquShunt = 1;
    fill(c.equalizerStages[3], 0.2L, 0.3L, 2, 0, 0);
    fill(c.equalizerStages[4], 1.5L, 0.6L, 0.9L, 0, 0);
    c.sourceSideResistance = 0.3L;
    c.loadSideResistance = 0.4L;
  }
  return c;
}

// The equaliser's elements carry their Q while the circuit is analysed with its losses,
// like every other element.
TEST(CircuitResponse, EqualizerFormsAgreeWithTheNodalAnalysis) {
  for (const char* form : {"series", "shunt", "bridged"}) {
    SCOPED_TRACE(form);
    const circuit c = Equalized(form);
    const auto& h = Table().row("response", std::string("equalizer") + form);
    const auto& z = Table().row("impedance", std::string("equalizer") + form);
    ASSERT_FALSE(h.empty());
    for (std::size_t i = 0; i + 2 < h.size(); i += 3) {
      SCOPED_TRACE(morvane::test::ShowL(h[i]));
      EXPECT_TRUE(CloseC(H(c, h[i]), complexl(h[i + 1], h[i + 2]), 1e-12L, 0));
      EXPECT_TRUE(CloseC(Zin(c, z[i]), complexl(z[i + 1], z[i + 2]), 1e-12L, 0));
    }
  }
}

TEST(CircuitResponse, EqualizerWithoutElementsIsNoEqualizer) {
  // The build marks the equaliser forms and writes their Q and band, never their L and C:
  // such a network stands for none (taken literally the shunt form would short the load).
  const circuit plain = Ladder(Butterworth(3), true);
  for (int marks : {1, 2, 3}) {
    circuit c = plain;
    c.equalizerShown = 1;
    c.ampEquShunt = (marks & 1) != 0;
    c.ampEquSeries = (marks & 2) != 0;
    for (equalizerstage& e : c.equalizerStages) {
      e.value[8] = e.value[9] = e.value[10] = e.value[11] = 100;
      e.value[12] = 1;
    }
    for (long double w : {0.3L, 1.0L, 2.0L}) {
      EXPECT_TRUE(H(c, w) == H(plain, w)) << marks << " " << double(w);
      EXPECT_TRUE(Zin(c, w) == Zin(plain, w)) << marks << " " << double(w);
    }
  }
}

TEST(CircuitResponse, SeriesEqualizerNeedsItsMarkAndItsResistor) {
  const circuit plain = Ladder(Butterworth(3), true);
  circuit off = Equalized("series");
  off.equalizerShown = 0;
  EXPECT_TRUE(H(off, 0.9L) == H(plain, 0.9L));
  circuit shorted = Equalized("series");
  shorted.equalizerStages[1].value[14] = 0;  // R 0: the parallel combination is 0
  EXPECT_TRUE(NearC(H(shorted, 0.9L), H(plain, 0.9L), 1e-18L));
}

// ---- balanced circuits, lattices, diplexer channels ----

TEST(CircuitResponse, BalancedLadderEqualsItsUnbalancedTwin) {
  // Each series coil split into halves on the two legs, the source resistance too.
  const circuit plain = Ladder(Butterworth(5), true, 40);
  circuit b = plain;
  b.balanced = 1;
  b.sourceOhms = 0.5L;
  b.balancedSourceResistance = 0.5L;
  for (int k = 1; k <= 5; k += 2) {
    b.value[k] = b.twin.value[k] = plain.value[k] / 2;
    b.twin.q[k] = plain.q[k];
    b.balancedPresent[k] = 1;
  }
  for (long double w : {0.2L, 0.7L, 1.0L, 1.6L, 3.0L}) {
    EXPECT_TRUE(NearC(H(b, w), H(plain, w), 1e-15L)) << double(w);
    EXPECT_TRUE(NearC(Zin(b, w), Zin(plain, w), 1e-15L)) << double(w);
  }
}

TEST(Sections, BalancedAllPassSectionPassesEverything) {
  // The capacitor form of 0.4 + j0.9 split over two legs: each leg's series capacitors
  // doubled (half the impedance) and half the bridge on each leg; the shunt arm between
  // the legs' middle nodes unchanged.
  const long double sigma = 0.4L, omega = 0.9L;
  const long double w0 = sqrtl(sigma * sigma + omega * omega), q = w0 / (2 * sigma);
  circuit c;
  Put(c, 1, 1, 0, 2 * q / w0);
  Put(c, 2, 0, 3, 0);
  c.resonatorL[2] = q / (2 * w0);
  c.resonatorC[2] = 2 * q / (w0 * (q * q - 1));
  Put(c, 3, 1, 0, 2 * q / w0);
  c.twin.value[1] = c.twin.value[3] = 2 * q / w0;
  c.balancedPresent[1] = c.balancedPresent[3] = 1;
  c.balancedAux[1] = 1;
  c.balanced = 1;
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = 1;
  c.pairValueA[1] = c.twin.pairValueA[1] = 1 / (w0 * q);
  c.sourceOhms = 0.5L;
  c.balancedSourceResistance = 0.5L;
  c.loadOhms = 1;
  ExpectAllPass(c);
  // At the pole frequency the legs' series capacitors resonate with their bridge coils in
  // the common mode, which the source does not drive: the section passes everything there.
  for (const long double w : {w0, w0 * (1.0L + 1e-12L)}) {
    EXPECT_TRUE(NearL(Abs(H(c, w)), 0.5L, 1e-15L)) << double(w);
    EXPECT_TRUE(NearC(Zin(c, w), complexOne, 1e-14L)) << double(w);
  }
}

TEST(Sections, ConstantResistanceLatticePassesEverything) {
  // Series coils 1.3 H on both legs, cross capacitors 1.3 F: Za Z1 = 1 ohm^2.
  const circuit c = analysis::ConstantResistanceLattice(1.3L);
  ExpectAllPass(c);
  // Where a series arm and its cross arm resonate on both legs, w = 1/1.3, the sums at the
  // output nodes vanish together (the plain nodal determinant is 0 there, and in rounding
  // beside it): the section still passes everything, at that frequency and beside it.
  for (const long double w : {1.0L / 1.3L, 1.0L / 1.3L * (1.0L + 1e-15L), 1.0L / 1.3L * (1.0L - 1e-9L)}) {
    EXPECT_TRUE(NearL(Abs(H(c, w)), 0.5L, 1e-15L)) << double(w);
    EXPECT_TRUE(NearC(Zin(c, w), complexOne, 1e-14L)) << double(w);
  }
  // At exact resonance, with arms -j and j on both legs and a 1-ohm load.
  complexl atResonance;
  const complexl zin = LatticeResponse(complexl(0, -1), complexl(0, -1), complexl(0, 1), complexl(0, 1), complexOne,
                                       atResonance);
  EXPECT_TRUE(NearC(atResonance, complexl(0, -1), 1e-18L));
  EXPECT_TRUE(NearC(zin, complexOne, 1e-18L));
  // The lattice's ratio is that of the closed form on the same arms.
  const long double w = 0.7L;
  complexl ratio;
  LatticeResponse(complexl(0, -1 / (1.3L * w)), complexl(0, -1 / (1.3L * w)), complexl(0, 1.3L * w),
                  complexl(0, 1.3L * w), complexOne, ratio);
  EXPECT_TRUE(NearC(H(c, w), ratio * 0.5L, 1e-15L));
}

TEST(CircuitResponse, DiplexerChannelSeesTheOtherChannelAtItsInput) {
  // Channel: series 1 ohm into a 1-ohm load behind 1 ohm; the other channel: series 2
  // ohms into 1 ohm, so 3 ohms across the junction.
  circuit other;
  Put(other, 1, 1, 2, 2);
  other.loadOhms = 1;
  circuit c;
  Put(c, 1, 1, 2, 1);
  c.sourceOhms = c.loadOhms = 1;
  EXPECT_TRUE(NearC(CircuitResponseAt(c, other, other, 1), complexl(1.0L / 3, 0), 1e-18L));
  c.design.diplexer1 = true;
  const long double node = 2.0L * 3.0L / 5.0L;  // the channel's 2 ohms across 3
  EXPECT_TRUE(NearC(CircuitResponseAt(c, other, other, 1), complexl(node / (node + 1) * 0.5L, 0), 1e-18L));
  EXPECT_TRUE(NearC(ChannelImpedanceAt(c, other, other, 1, true), complexl(node, 0), 1e-18L));
  EXPECT_TRUE(NearC(ChannelImpedanceAt(c, other, other, 1, false), complexl(2, 0), 1e-18L));
  // A junction resonator (series L 1, C 1: j(w - 1/w)) across the junction too.
  c.junctionResonators = 1;
  c.branch1.inductance = c.branch1.capacitance = 1;
  c.branch1.flags[0] = 1;
  const long double w = 2;
  const complexl zr(0, w - 1 / w);
  const complexl zj = Parallel(complexl(node, 0), zr);
  EXPECT_TRUE(NearC(CircuitResponseAt(c, other, other, w), zj / (zj + 1.0L) * 0.5L, 1e-18L));
  // The second resonator counts only for the second kind of diplexer.
  c.branch2 = c.branch1;
  EXPECT_TRUE(NearC(CircuitResponseAt(c, other, other, w), zj / (zj + 1.0L) * 0.5L, 1e-18L));
  c.design.diplexer2 = true;
  const complexl zj2 = Parallel(zj, zr);
  EXPECT_TRUE(NearC(CircuitResponseAt(c, other, other, w), zj2 / (zj2 + 1.0L) * 0.5L, 1e-18L));
  // An open other channel leaves the channel alone.
  c.design.diplexer2 = false;
  c.junctionResonators = 0;
  circuit open;
  Put(open, 1, 1, 2, 1e300L);
  EXPECT_TRUE(NearC(CircuitResponseAt(c, open, open, 1), complexl(1.0L / 3, 0), 1e-18L));
}

// ---- records the analysis must survive ----

TEST(CircuitResponse, DegenerateRecordsGiveFiniteResults) {
  morvane::CapacityTrapOff off;
  struct Case {
    const char* what;
    circuit c;
  };
  std::vector<Case> cases;
  const auto add = [&cases](const char* what, const circuit& c) { cases.push_back({what, c}); };
  {
    circuit c = Ladder(Butterworth(3), true);
    c.sourceKind = 'I';
    c.loadOhms = 0;
    add("current source into a zero load", c);
  }
  {
    circuit c = Equalized("shunt");
    c.equalizerStages[0].value[2] = 1 / (0.3L * 1.0L);  // L1 0.3 and C1 at resonance at w = 1
    c.equalizerStages[0].value[3] = 0;
    c.equalizerStages[0].value[13] = 0;
    c.resistiveAnalysis = 1;
    add("shunt equaliser tank at resonance", c);
  }
  {
    circuit c = Ladder(Butterworth(3), true);
    c.equalizerMember[1] = 1;
    c.sectionPart[1] = 2;
    c.kind[2] = 24;  // the T's shunt arm: nothing, a short
    add("bridged T with a shorted shunt arm", c);
  }
  {
    circuit c = Ladder(Butterworth(3), true);
    c.equalizerMember[1] = 1;
    c.sectionPart[1] = 7;  // no bridge kind: a zero bridge
    add("bridged T of no bridge kind", c);
  }
  {
    circuit c = Equalized("bridged");
    c.sourceSideResistance = c.loadSideResistance = 0;
    add("compensation with zero arms", c);
  }
  {
    circuit c = Equalized("bridged");
    c.balanced = 1;
    for (int s : {3, 4, 5})
      for (long double& v : c.equalizerStages[s].value) v = 0;
    c.equalizerStages[3].value[0] = 1;
    c.equalizerStages[4].value[0] = 1;
    add("balanced compensation, singular", c);
  }
  {
    circuit c = Ladder(Butterworth(5), true);
    c.elementCount = 75;
    add("count above the capacity", c);
  }
  {
    circuit c = Ladder(Butterworth(5), true);
    c.elementCount = -4;
    add("negative count", c);
  }
  {
    circuit c = Ladder(Butterworth(5), true);
    c.kind[2] = 99;
    c.position[3] = 17;
    c.group[5] = 1;  // a link past the last element
    c.coupling[4] = 1;
    c.equalizerMember[4] = 1;  // a section that would run past the end
    c.balancedPresent[5] = 1;
    c.coupling[5] = -1;
    add("unknown codes and marks near the end", c);
  }
  {
    circuit c = Ladder(Butterworth(3), true);
    c.load.last = 900;
    c.source.last = 900;
    add("tables claiming too many rows", c);
  }
  for (const Case& t : cases) {
    for (long double w : {0.0L, 1.0L, 2.5L}) {
      const complexl h = H(t.c, w), z = Zin(t.c, w);
      EXPECT_TRUE(std::isfinite(h.re) && std::isfinite(h.im)) << t.what << " at " << double(w);
      EXPECT_TRUE(std::isfinite(z.re) && std::isfinite(z.im)) << t.what << " at " << double(w);
    }
  }
  // A NaN element value comes through for the caller to see.
  circuit nan = Ladder(Butterworth(3), true);
  nan.value[2] = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(H(nan, 1).re));
}

// ---- sweeps ----

TEST(CircuitSweep, LongDoubleSweepIsTheAnalysisPointByPoint) {
  std::vector<circuit> circuits;
  for (const TableCase& t : TableCases()) circuits.push_back(t.c);
  for (const auto& [name, c] : PlainLadders()) circuits.push_back(c);
  for (const char* form : {"series", "shunt", "bridged"}) circuits.push_back(Equalized(form));
  circuits.push_back(analysis::AllPassCapacitorForm(0.4L, 0.9L));
  circuits.push_back(analysis::AllPassInductorForm(0.8L, 0.3L));
  circuits.push_back(analysis::ConstantResistanceLattice(1.3L));
  const std::vector<long double> w = {0.0L, 1e-9L, 0.3L, 1.0L, 1.675116L, 7.0L, 1e9L};
  std::vector<complexl> h(w.size()), d(w.size());
  for (std::size_t k = 0; k < circuits.size(); ++k) {
    CircuitResponseSweep(circuits[k], circuits[k], circuits[k], w, h);
    for (std::size_t i = 0; i < w.size(); ++i) EXPECT_TRUE(h[i] == H(circuits[k], w[i])) << k << " " << i;
  }
}

TEST(CircuitSweep, DoubleKernelKeepsToTheLongDoubleWalkOnEveryTarget) {
  for (std::int64_t target : FrequencyKernelTargets()) {
    ChooseFrequencyKernelTarget(target);
    SCOPED_TRACE(FrequencyKernelTarget());
    for (const auto& [name, c] : PlainLadders()) {
      SCOPED_TRACE(name);
      const long double w0 = c.design.referenceFrequency > 0 ? c.design.referenceFrequency : 1.0L;
      const analysis::SweepError e = analysis::DoubleSweepError(c, 1e-3L * w0, 1e3L * w0, 600);
      EXPECT_LE(e.magnitude, 1e-12L);
      EXPECT_LE(e.degrees, 1e-9L);
      EXPECT_LE(e.delay, 1e-10L);
      EXPECT_LT(e.longDouble, e.points / 4);
      // the kernel's values as a caller that stays in double takes them: the same walk
      const std::vector<double> w = {1e-3 * static_cast<double>(w0), 0.37 * static_cast<double>(w0),
                                     static_cast<double>(w0), 2.9 * static_cast<double>(w0)};
      std::vector<double> re(w.size()), im(w.size());
      std::vector<unsigned char> sure(w.size());
      ASSERT_TRUE(CircuitResponseDoubleKernel(c, w.data(), static_cast<int>(w.size()), re.data(), im.data(),
                                              sure.data()));
      for (std::size_t i = 0; i < w.size(); ++i) {
        if (!sure[i]) continue;
        const complexl want = H(c, w[i]), got(re[i], im[i]);
        EXPECT_LE(fabsl(Abs(got) - Abs(want)) / Abs(want), 1e-12L) << w[i];
        EXPECT_LE(fabsl(Arg(got / want)), 1e-9L) << w[i];
      }
    }
  }
  ChooseFrequencyKernelTarget(0);
  // The comparison sees a fault far smaller than any a kernel would make: one capacitor
  // of the 20th-order ladder moved by a part in 1e10.
  const circuit c = Ladder(Butterworth(20), true);
  circuit moved = c;
  moved.value[6] *= 1 + 1e-10L;
  EXPECT_GT(analysis::DoubleSweepError(moved, 1e-3L, 1e3L, 1500, &c).magnitude, 1e-12L);
}

TEST(CircuitSweep, WhatTheKernelCannotHoldComesFromTheWalk) {
  std::vector<std::pair<const char*, circuit>> cases;
  for (const char* form : {"series", "shunt", "bridged"}) cases.push_back({form, Equalized(form)});
  cases.push_back({"all-pass section", analysis::AllPassCapacitorForm(0.4L, 0.9L)});
  cases.push_back({"coupled coils", Coupled()});
  cases.push_back({"lattice", analysis::ConstantResistanceLattice(1.3L)});
  circuit table = Ladder(Butterworth(3), true);
  table.load.last = 0;
  table.load.frequency[0] = 1;
  table.load.realPart[0] = 2;
  cases.push_back({"tabulated load", table});
  circuit diplexer = Ladder(Butterworth(3), true);
  diplexer.design.diplexer1 = true;
  cases.push_back({"diplexer channel", diplexer});
  circuit nan = Ladder(Butterworth(3), true);
  nan.value[2] = std::numeric_limits<long double>::quiet_NaN();
  cases.push_back({"NaN element", nan});
  circuit negative = Ladder(Butterworth(3), true);
  negative.value[3] = -1;
  cases.push_back({"negative element", negative});
  circuit open = Ladder(Butterworth(3), true);
  open.loadOhms = 0;
  cases.push_back({"zero load", open});
  const std::vector<long double> w = {0.5L, 1.0L, 2.0L};
  std::vector<complexl> h(w.size());
  const double x[3] = {0.5, 1.0, 2.0};
  for (const auto& [name, c] : cases) {
    // nor does the kernel alone hand out a value of these as sure
    double re[3], im[3];
    unsigned char sure[3] = {1, 1, 1};
    if (CircuitResponseDoubleKernel(c, x, 3, re, im, sure)) {
      for (unsigned char s : sure) EXPECT_EQ(s, 0) << name;
    }
    EXPECT_EQ(CircuitResponseSweepDouble(c, c, c, w, h), 3) << name;
    for (std::size_t i = 0; i < w.size(); ++i) {
      const complexl want = H(c, w[i]);
      EXPECT_TRUE(h[i] == want || (std::isnan(h[i].re) && std::isnan(want.re))) << name << " " << i;
    }
  }
  // Frequencies the kernel does not take (zero, negative, infinite, NaN) come from the walk
  // too, beside points it takes.
  const circuit c = Ladder(Butterworth(5), true);
  const long double inf = std::numeric_limits<long double>::infinity();
  const std::vector<long double> odd = {0.0L, -1.0L, inf, std::numeric_limits<long double>::quiet_NaN(), 1.0L};
  std::vector<complexl> g(odd.size());
  EXPECT_EQ(CircuitResponseSweepDouble(c, c, c, odd, g), 4);
  for (std::size_t i = 0; i + 1 < odd.size(); ++i) {
    const complexl want = H(c, odd[i]);
    EXPECT_TRUE(g[i] == want || (std::isnan(g[i].re) && std::isnan(want.re))) << i;
  }
  EXPECT_TRUE(NearC(g[4], H(c, 1), 1e-15L));
  // At the transmission zero the resonator's coil and capacitor cancel: that point comes
  // from the walk, its neighbours from the kernel.
  const circuit e = Elliptic3();
  const long double zero = 1 / sqrtl(e.resonatorL[2] * e.resonatorC[2]);
  const std::vector<long double> near = {0.9L * zero, zero, 1.1L * zero};
  std::vector<complexl> f(near.size());
  EXPECT_EQ(CircuitResponseSweepDouble(e, e, e, near, f), 1);
  EXPECT_TRUE(f[1] == H(e, zero));
  EXPECT_TRUE(CloseC(f[0], H(e, near[0]), 1e-13L, 0));
  // No element cancels here, but the voltage across the coil and the load's capacitor
  // does: the load's 1 V against the coil's -w^2 L C at their resonance, with an ideal
  // source behind them (a peak of 1e6). That point comes from the walk: in double the
  // voltage's real part would keep none of its digits.
  circuit peak = Ladder({1e-6L, 1e6L}, true);
  peak.sourceOhms = 0;
  const std::vector<long double> around = {0.99L, 1.0L, 1.01L};
  std::vector<complexl> p(around.size());
  EXPECT_EQ(CircuitResponseSweepDouble(peak, peak, peak, around, p), 1);
  EXPECT_TRUE(p[1] == H(peak, 1.0L));
  EXPECT_TRUE(CloseC(p[0], H(peak, around[0]), 1e-13L, 0));
}

}  // namespace
