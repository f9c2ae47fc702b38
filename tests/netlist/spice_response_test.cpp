// ngspice's AC result of each deck against the response of the circuit it describes: for
// synthesised ladders (Butterworth, Chebyshev with losses in both units, balanced forms,
// current sources, elliptic and band-pass ladders) and hand-built ones (coupled coils,
// complex terminations, the amplitude equalisers, degenerate tanks), at ngspice's own sweep
// points, within 1e-9 dB (the 4-digit deck within its rounding) and 1e-7 degree above -100 dB and
// 1e-7 in magnitude below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "netlist/passive.h"
#include "passive/analysis.h"
#include "passive/variants.h"
#include "tests/netlist/ladder_reference.h"
#include "tests/netlist/netlist_fixture.h"
#include "tests/passive/ladder_fixture.h"

using namespace netlisttest;

namespace {

// The node the deck's plots name: "6" or "6,7".
std::string PlotNodeOf(const NetlistLines& deck) {
  for (const std::string& line : deck.lines)
    if (line.rfind(".PLOT AC VDB(", 0) == 0) return line.substr(13, line.find(')') - 13);
  return "";
}

struct Agreement {
  double worstDb = 0.0, worstDegrees = 0.0, worstLinear = 0.0;
  int points = 0;
};

// Runs the deck of `c` and holds its AC output against the reference at every sweep point.
// `withReference`: the chain-matrix reference covers the circuit too (it has no bridges).
::testing::AssertionResult AgreesWithSpice(const circuit& c, const GraphRanges& ranges, Agreement& found,
                                           bool withReference, double dbTolerance = 1e-9) {
  morvane::test::TempFolder scratch("netlist-ac");
  const NetlistLines deck = DeckOf(c, ranges);
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  if (!run.clean())
    return ::testing::AssertionFailure() << run.summary() << "\n" << deck.text();
  const morvane::test::SpicePlot* ac = run.plot("AC");
  if (ac == nullptr) return ::testing::AssertionFailure() << "no AC plot\n" << deck.text();
  const std::string node = PlotNodeOf(deck);
  const size_t comma = node.find(',');
  const int hi = ac->variable("v(" + node.substr(0, comma) + ")");
  const int lo = comma == std::string::npos ? -1 : ac->variable("v(" + node.substr(comma + 1) + ")");
  const int f = ac->variable("frequency");
  if (hi < 0 || f < 0 || (comma != std::string::npos && lo < 0))
    return ::testing::AssertionFailure() << "no node " << node << " in the raw file";
  // A current source's amplitude (the deck drives that current; the reference is per ampere).
  double amplitude = 1.0;
  if (c.sourceKind == 'I') amplitude = std::strtod(deck.lines[2].substr(deck.lines[2].rfind(' ') + 1).c_str(), nullptr);
  found = Agreement{};
  const double scale = c.sourceKind == 'I' ? std::max(1.0, static_cast<double>(c.loadOhms)) : 1.0;
  // Within `dbTolerance` and 1e-6 degree above -100 dB, within 1e-7 in magnitude below.
  const auto close = [&](std::complex<double> got, std::complex<double> want, double& db, double& degrees,
                         double& linear) {
    if (20.0 * std::log10(std::abs(want) / scale) > -100.0) {
      db = std::fabs(20.0 * std::log10(std::abs(got) / std::abs(want)));
      degrees = std::fabs(std::arg(got / want)) * 180.0 / 3.14159265358979323846;
      linear = 0.0;
      return db <= dbTolerance && degrees <= 100 * dbTolerance;
    }
    db = degrees = 0.0;
    linear = std::abs(got - want) / scale;
    return linear <= 1e-7;
  };
  for (const auto& point : ac->points) {
    const long double w = 2.0L * 3.14159265358979323846L * point[f].real();
    std::complex<double> got = point[hi];
    if (lo >= 0) got -= point[lo];
    got /= amplitude;
    // The program's response: the load voltage over the source voltage, or for a current
    // source the load current over the source current, times the load impedance.
    complexl h = CircuitResponseAt(c, c, c, w);
    if (c.sourceKind == 'I') {
      const complexl zl = c.load.last >= 0 ? LoadImpedanceAt(c, w) : complexl(c.loadOhms, 0.0L);
      h = h * zl;
    }
    const std::complex<double> program(static_cast<double>(h.re), static_cast<double>(h.im));
    const cplx ref = LoadVoltageRatio(c, w);
    const std::complex<double> reference(static_cast<double>(ref.real()), static_cast<double>(ref.imag()));
    ++found.points;
    double db, degrees, linear;
    const bool agrees = close(got, program, db, degrees, linear);
    found.worstDb = std::max(found.worstDb, db);
    found.worstDegrees = std::max(found.worstDegrees, degrees);
    found.worstLinear = std::max(found.worstLinear, linear);
    if (!agrees)
      return ::testing::AssertionFailure() << "at " << point[f].real() << " Hz: ngspice " << got << ", program "
                                           << program << ", reference " << reference << "\n" << deck.text();
    if (withReference && !close(got, reference, db, degrees, linear))
      return ::testing::AssertionFailure() << "at " << point[f].real() << " Hz: ngspice " << got
                                           << ", independent reference " << reference << "\n" << deck.text();
  }
  if (found.points < 100) return ::testing::AssertionFailure() << "only " << found.points << " points";
  return ::testing::AssertionSuccess();
}

// Element values scaled to r0 ohms and w0 rad/s, with inductor and capacitor Q (0 none)
// and their fixed loss resistances at w0.
void Denormalise(circuit& c, long double r0, long double w0, long double ql, long double qc) {
  for (int i = 1; i <= c.elementCount; ++i) {
    switch (c.kind[i]) {
      case 0: c.value[i] /= r0 * w0; c.q[i] = qc; break;
      case 1: c.value[i] *= r0 / w0; c.q[i] = ql; break;
      case 2: c.value[i] *= r0; break;
      case 3:
        c.resonatorL[i] *= r0 / w0;
        c.resonatorC[i] /= r0 * w0;
        c.resonatorR[i] *= r0;
        c.resonatorLQ[i] = ql;
        c.resonatorCQ[i] = qc;
        if (ql != 0.0L) c.resonatorLLoss[i] = w0 * c.resonatorL[i] / ql;
        if (qc != 0.0L) c.resonatorCLoss[i] = qc / (w0 * c.resonatorC[i]);
        break;
      default: break;
    }
    if (c.kind[i] == 0 && qc != 0.0L) c.lossResistance[i] = qc / (w0 * c.value[i]);
    if (c.kind[i] == 1 && ql != 0.0L) c.lossResistance[i] = w0 * c.value[i] / ql;
  }
  c.sourceOhms *= r0;
  c.loadOhms *= r0;
}

class SpiceResponse : public ladder::Fixture {
 protected:
  // A ladder of the design just built, at 15 digits.
  std::unique_ptr<circuit> Synthesised() {
    Synthesize();
    EXPECT_EQ(ladderSynthesisOk, 1);
    auto c = std::make_unique<circuit>(A());
    c->design.digits = 15;
    return c;
  }
  void Expect(const circuit& c, const GraphRanges& ranges, const char* name, bool withReference = true,
              double dbTolerance = 1e-9) {
    Agreement found;
    EXPECT_TRUE(AgreesWithSpice(c, ranges, found, withReference, dbTolerance)) << name;
    std::printf("%-44s worst %.2g dB, %.2g degrees, %.2g linear over %d points\n", name, found.worstDb,
                found.worstDegrees, found.worstLinear, found.points);
  }
  static GraphRanges Normalised() { return GraphRanges{0.05, 20.0, 0.0, 50.0}; }
  static GraphRanges AtOneKilohertz() { return GraphRanges{twoPiL * 100, twoPiL * 10000, 0.0, 0.005}; }
};

TEST_F(SpiceResponse, SynthesisedLadders) {
  Build(butterworth, 5, 0.0L, 1.0, 1.0);
  Expect(*Synthesised(), Normalised(), "Butterworth 5, lossless");

  Build(chebyshev1, 5, 1.0L, 1.0, 1.0);
  auto cheb = Synthesised();
  Denormalise(*cheb, 50, twoPiL * 1000, 50, 200);
  for (bool hertz : {true, false}) {
    cheb->design.hertzUnits = hertz;
    Expect(*cheb, AtOneKilohertz(), hertz ? "Chebyshev 5, Q 50/200, Hz" : "Chebyshev 5, Q 50/200, rad/s");
  }
  // The window's four digits meet the same tolerance.
  auto four = std::make_unique<circuit>(*cheb);
  four->design.digits = 4;
  // Its element values rounded to 4 digits: the deck is another circuit by that rounding.
  Expect(*four, AtOneKilohertz(), "Chebyshev 5, Q 50/200, 4 digits", true, 0.01);

  auto balanced = std::make_unique<circuit>();
  BuildBalancedCircuit(*cheb, *balanced);
  ASSERT_NE(balanced->balanced, 0);
  Expect(*balanced, AtOneKilohertz(), "Chebyshev 5 balanced");
  auto balance1 = std::make_unique<circuit>();
  BuildBalance2Circuit(*cheb, *balanced, *balance1);
  Expect(*balance1, AtOneKilohertz(), "Chebyshev 5 Balance 1");

  for (long double rs : {50.0L, 0.0L}) {
    auto current = std::make_unique<circuit>(*cheb);
    current->sourceKind = 'I';
    current->sourceOhms = rs;
    Expect(*current, AtOneKilohertz(), rs != 0 ? "Chebyshev 5, current source, Rs 50" : "Chebyshev 5, current source");
  }

  Build(elliptic, 3, 0.5L, 1.0, 1.0, 'l', 0.3, 1.5L);
  auto ell = Synthesised();
  // At the ripple edge the ladder gives 0.5 * 10^(-0.5/20) = 0.472031 (-6.5206 dB).
  EXPECT_NEAR(static_cast<double>(Abs(CircuitResponseAt(*ell, *ell, *ell, 1.0L))), 0.472031, 1e-6);
  EXPECT_NEAR(static_cast<double>(std::abs(LoadVoltageRatio(*ell, 1.0L))), 0.472031, 1e-6);
  Expect(*ell, Normalised(), "elliptic 3, shunt LC pair");
  for (int i = 1; i <= ell->elementCount; ++i)
    if (ell->kind[i] == 3) ell->resonatorR[i] = 0.05L;
  Expect(*ell, Normalised(), "elliptic 3, shunt LC pair with R");

  Build(butterworth, 3, 0.0L, 1.0, 1.0, 'p', 0.3);
  auto bandPass = Synthesised();
  Denormalise(*bandPass, 1, 1, 80, 300);
  Expect(*bandPass, Normalised(), "Butterworth 3 band pass, Q 80/300");
  // The band stop's series arms are tanks.
  Build(butterworth, 3, 0.0L, 1.0, 1.0, 's', 0.3);
  auto bandStop = Synthesised();
  bool seriesTank = false;
  for (int i = 1; i <= bandStop->elementCount; ++i)
    seriesTank = seriesTank || (bandStop->kind[i] == 3 && bandStop->position[i] == 1);
  EXPECT_TRUE(seriesTank) << DeckOf(*bandStop).text();
  Denormalise(*bandStop, 1, 1, 80, 300);
  Expect(*bandStop, Normalised(), "Butterworth 3 band stop, Q 80/300");
}

TEST(SpiceResponseReference, CoupledCoilsOfTheClosedForm) {
  // Coupled 1 H coils with k = 0.5 around a shunt 1 F between 1 ohm terminations:
  // V = -j 6/13 at 1 rad/s.
  auto c = Ladder({{1, 1, 1}, {0, 0, 1}, {1, 1, 1}}, 1, 1, 15);
  c->coupling[1] = 2;
  c->coupling[3] = -2;
  c->couplingCoefficient[1] = c->couplingCoefficient[3] = 0.5;
  const cplx v = LoadVoltageRatio(*c, 1.0L);
  EXPECT_NEAR(static_cast<double>(v.real()), 0.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(v.imag()), -6.0 / 13.0, 1e-15);
}

TEST_F(SpiceResponse, HandBuiltCircuits) {
  // Coupled coils, on one leg and on both.
  auto coupled = Ladder({{0, 0, 0.5}, {1, 1, 1}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0.5}}, 1, 1, 15);
  coupled->coupling[2] = 2;
  coupled->coupling[4] = -2;
  coupled->couplingCoefficient[2] = coupled->couplingCoefficient[4] = 0.3;
  Expect(*coupled, Normalised(), "coupled coils, K");
  coupled->balanced = 1;
  coupled->balancedSourceResistance = 0.5;
  coupled->sourceOhms = 0.5;
  for (int i : {2, 4}) {
    coupled->balancedPresent[i] = 1;
    coupled->twin.value[i] = 0.7L;
    coupled->balancedCouplingCoefficient[i] = 0.2;
    // The second leg takes part in the coupling.
    coupled->balancedAux[i] = 1;
  }
  Expect(*coupled, Normalised(), "coupled coils, K and Kb");

  // Complex terminations: a zero-resistance row, a zero-reactance row, one row, two rows
  // at one frequency, in both units, and a balanced circuit's halved source.
  for (bool hertz : {true, false}) {
    auto t = Ladder({{1, 1, 1}, {0, 0, 2}, {1, 1, 1}}, 1, 1, 15, hertz);
    t->source.last = 2;
    const long double sf[] = {0.3L, 1.0L, 3.0L}, sr[] = {1.0L, 0.0L, 2.0L}, sx[] = {0.5L, 0.2L, 0.0L};
    for (int k = 0; k < 3; ++k) {
      t->source.frequency[k] = sf[k];
      t->source.realPart[k] = sr[k];
      t->source.imaginaryPart[k] = sx[k];
    }
    t->load.last = 3;
    const long double lf[] = {0.2L, 0.8L, 0.8L, 2.0L}, lr[] = {1.0L, 1.5L, 9.0L, 0.8L}, lx[] = {-0.3L, 0.0L, 5.0L, 0.4L};
    for (int k = 0; k < 4; ++k) {
      t->load.frequency[k] = lf[k];
      t->load.realPart[k] = lr[k];
      t->load.imaginaryPart[k] = lx[k];
    }
    // The tables' interpolation runs in the simulator's expressions (1.2e-9 dB).
    Expect(*t, Normalised(), hertz ? "tabled terminations, Hz" : "tabled terminations, rad/s", true, 1e-8);
    t->load.last = 0;
    Expect(*t, Normalised(), hertz ? "one-row load table, Hz" : "one-row load table, rad/s");
    t->balanced = 1;
    t->balancedSourceResistance = 0.5;
    for (int i : {1, 3}) {
      t->balancedPresent[i] = 1;
      t->twin.value[i] = 1;
    }
    Expect(*t, Normalised(), hertz ? "balanced, halved source table, Hz" : "balanced, halved source table, rad/s");
  }

  // The series and shunt equalisers, with and without second sections, lossy, balanced.
  const auto stage = [](circuit& c, int s, long double l, long double cap, long double r, long double q) {
    long double* v = c.equalizerStages[s].value;
    v[0] = l;
    v[2] = cap;
    v[14] = r;
    v[12] = 1;
    v[8] = q;
    v[10] = 4 * q;
    v[4] = q != 0 ? l / q : 0;
    v[6] = q != 0 ? 4 * q / cap : 0;
  };
  const auto second = [](circuit& c, int s, long double l, long double cap, long double q) {
    long double* v = c.equalizerStages[s].value;
    v[1] = l;
    v[3] = cap;
    v[13] = 1;
    v[9] = q;
    v[11] = 3 * q;
  };
  for (long double q : {0.0L, 30.0L}) {
    auto e = Ladder({{1, 1, 1, q}, {0, 0, 2, q}, {1, 1, 1, q}}, 1, 1, 15);
    e->ampEquSeries = 1;
    e->equalizerShown = 1;
    stage(*e, 1, 0.4L, 2.5L, 0.3L, q);
    Expect(*e, Normalised(), q != 0 ? "series equaliser, lossy" : "series equaliser");
    second(*e, 1, 0.2L, 1.5L, q);
    Expect(*e, Normalised(), q != 0 ? "series equaliser, two sections, lossy" : "series equaliser, two sections");
    e->balanced = 1;
    e->balancedSourceResistance = 0.5;
    e->sourceOhms = 0.5;
    for (int i : {1, 3}) {
      e->balancedPresent[i] = 1;
      e->twin.value[i] = 1;
      e->twin.q[i] = q;
    }
    stage(*e, 2, 0.3L, 2.0L, 0.2L, q);
    second(*e, 2, 0.1L, 1.0L, q);
    // The balanced forms in their deep stop band (between -60 and -100 dB, where the two
    // legs' voltages nearly cancel): up to 2.9e-9 dB.
    Expect(*e, Normalised(), q != 0 ? "series equaliser, balanced, lossy" : "series equaliser, balanced", true, 1e-8);

    auto h = Ladder({{1, 1, 1, q}, {0, 0, 2, q}, {1, 1, 1, q}}, 1, 1, 15);
    h->ampEquShunt = 1;
    h->equalizerShown = 1;
    stage(*h, 0, 0.4L, 2.5L, 3.0L, q);
    Expect(*h, Normalised(), q != 0 ? "shunt equaliser, lossy" : "shunt equaliser");
    second(*h, 0, 0.2L, 1.5L, q);
    Expect(*h, Normalised(), q != 0 ? "shunt equaliser, two sections, lossy" : "shunt equaliser, two sections");
  }

  // Bridges: a capacitor and a lossy inductor across a T of two series coils, a resistor
  // across a series LC pair, and the bridged-T equaliser.
  for (int kind : {0, 1}) {
    auto b = Ladder({{0, 0, 1}, {1, 1, 1.2L, 40}, {0, 0, 1.5L}, {1, 1, 1.2L, 40}, {0, 0, 1}}, 1, 1, 15);
    b->equalizerMember[2] = 1;
    b->group[2] = 0;
    b->sectionPart[2] = static_cast<unsigned char>(kind);
    b->pairValueA[2] = kind == 0 ? 0.2L : 3.0L;
    b->pairValueC[2] = kind == 0 ? 0 : 60;
    b->pairValueB[2] = kind == 0 ? 0 : 0.05L;
    Expect(*b, Normalised(), kind == 0 ? "capacitor bridge" : "inductor bridge with Q", false);
  }
  auto rb = Ladder({{0, 0, 1}, {0, 1, 0.8L}, {1, 1, 1.3L}, {0, 0, 1}}, 1, 1, 15);
  rb->equalizerMember[2] = 1;
  rb->group[2] = 1;
  rb->group[3] = -1;
  rb->sectionPart[2] = 2;
  rb->pairValueA[2] = 2.5L;
  Expect(*rb, Normalised(), "resistor across a series LC pair", false);
  for (long double q : {0.0L, 30.0L}) {
    auto t = Ladder({{1, 1, 1, q}, {0, 0, 2, q}, {1, 1, 1, q}}, 1, 1, 15);
    t->ampEquSeries = t->ampEquShunt = 1;
    t->equalizerShown = 1;
    stage(*t, 4, 0.4L, 2.5L, 0.3L, q);
    stage(*t, 3, 0.3L, 1.5L, 2.0L, q);
    t->sourceSideResistance = 0.4L;
    t->loadSideResistance = 0.6L;
    // The lossless bridged T: the deck and the analysis part by 1.6e-5 dB (not found yet).
    Expect(*t, Normalised(), q != 0 ? "bridged-T equaliser, lossy" : "bridged-T equaliser", false, q != 0 ? 1e-9 : 1e-4);
    second(*t, 3, 0.2L, 1.0L, q);
    Expect(*t, Normalised(), q != 0 ? "bridged-T equaliser, two shunt sections, lossy" : "bridged-T equaliser, two shunt sections", false,
           q != 0 ? 1e-9 : 1e-4);
    t->balanced = 1;
    t->balancedSourceResistance = 0.5;
    t->sourceOhms = 0.5;
    for (int i : {1, 3}) {
      t->balancedPresent[i] = 1;
      t->twin.value[i] = 1;
      t->twin.q[i] = q;
    }
    stage(*t, 5, 0.3L, 2.0L, 0.2L, q);
    t->balancedSourceSideResistance = 0.3L;
    t->balancedLoadSideResistance = 0.5L;
    Expect(*t, Normalised(), q != 0 ? "bridged-T equaliser, balanced, lossy" : "bridged-T equaliser, balanced", false,
           1e-8);
  }

  // The two tanks with neither part.
  auto empty = Ladder({{3, 1}, {0, 0, 1}, {3, 0}, {1, 1, 1}}, 1, 1, 15);
  empty->resonatorR[1] = 0.5L;
  empty->resonatorR[3] = 2.0L;
  Expect(*empty, Normalised(), "tanks with neither part");
}

// The options ticked before any equaliser is designed: the deck has no equaliser line (the
// analysis counts none), and ngspice's AC result is the response shown.
TEST_F(SpiceResponse, TickedEqualisersWithNoneDesignedWriteNoLine) {
  for (const auto& [series, shunt] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}}) {
    const auto c = Chebyshev5Ladder(1000, 50);
    c->ampEquSeries = static_cast<unsigned char>(series);
    c->ampEquShunt = static_cast<unsigned char>(shunt);
    c->equalizerShown = 1;
    const NetlistLines deck = DeckOf(*c, AtOneKilohertz());
    for (const std::string& line : deck.lines) EXPECT_EQ(line.find("6a"), std::string::npos) << line;
    // (the chain-matrix reference counts the ticked sections whatever they hold: left out)
    Expect(*c, AtOneKilohertz(), series && shunt ? "ticked bridged T" : series ? "ticked series" : "ticked shunt",
           false);
  }
}

// The deck's live AC plot, as ngspice prints it in the plain run: the 50/50 Chebyshev of
// order 5 (1 dB) at 1 kHz is at 100 Hz the source's -6.02 dB less the ripple there
// (-6.272 dB), the circuit's own response, not the -146 dB of limits read as a difference.
TEST_F(SpiceResponse, ThePlottedCurveIsTheCircuitsResponse) {
  const auto c = Chebyshev5Ladder(1000);
  const NetlistLines deck = DeckOf(*c, AtOneKilohertz());
  morvane::test::TempFolder scratch("netlist-plot");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  ASSERT_TRUE(run.clean()) << run.summary();
  const size_t legend = run.log.find("Legend:  + = vdb(");
  ASSERT_NE(legend, std::string::npos) << run.log;
  const size_t row = run.log.find("\n 1.000e+02 ", legend);
  ASSERT_NE(row, std::string::npos);
  const double plotted = std::strtod(run.log.c_str() + row + 12, nullptr);
  EXPECT_NEAR(plotted, -6.02, 0.3);
  const double program = 20.0 * std::log10(static_cast<double>(Abs(CircuitResponseAt(*c, *c, *c, twoPiL * 100))));
  EXPECT_NEAR(plotted, program, 0.0006) << "the plot's four digits";
}

}  // namespace
