// Transmission-line decks: every deck written here runs in ngspice (its transient included,
// within a time limit), and its AC result at the load agrees with the program's line
// response of the same record; a line that does not fit the node tables is refused.
//
// The dummy resistors. Every floating line end and every segment node has a resistor of
// Rd = 1e8 x the line load resistance to ground: without them ngspice's matrix has nodes
// with no DC path, and with much larger ones (1e14) it becomes so ill-conditioned that a
// shorted series stub is off by 2.5e-3. The line response has no such resistors: they load
// the deck by about Z/Rd at every node (2e-7 to 3e-6 relative here, the most where the
// output is attenuated). To first order that loading goes as 1/Rd, so the deck is run as
// written and once more with the line load resistance doubled, and 2 V(2 Rd) - V(Rd) is
// the dummy-free voltage that the response is held against.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "circuitresponse/timeresponse.h"
#include "lines/lineanalysis.h"
#include "netlist/line.h"
#include "passive/analysis.h"
#include "passive/variants.h"
#include "tests/lines/line_fixture.h"
#include "tests/support/netlistinputs.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace {

constexpr long double wr = 2 * pi * 1e9L;

circuit Butterworth(int order, bool seriesFirst) {
  return lines::LowPassLadder(analysis::Butterworth(order), seriesFirst, 50.0L, wr);
}

class LineDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = designValues;
    // 0.05 to 2.9 GHz at 200 points a decade; a transient of 5 ns (five periods at 1 GHz).
    minFrequency = static_cast<double>(2 * pi * 0.05e9L);
    maxFrequency = static_cast<double>(2 * pi * 2.9e9L);
    minTime = 0;
    maxTime = 5e-9;
    logFrequencyAxis = 1;
  }
  void TearDown() override { designValues = saved; }
  decltype(designValues) saved;
};

std::string PlotNode(const std::string& deck) {
  const size_t at = deck.find(".PLOT AC VDB(");
  if (at == std::string::npos) return "";
  const size_t from = at + 13;
  return deck.substr(from, deck.find(')', from) - from);
}

// One run of the deck of t: the frequencies and the load voltage at each.
struct LoadVoltages {
  std::vector<long double> hertz;
  std::vector<std::complex<double>> volts;
  bool ok = false;
};

LoadVoltages RunDeck(transline& t, const char* name) {
  LoadVoltages out;
  NetlistLines lines;
  WriteLineNetlist(t, lines, true, morvane::test::NetlistInputsOfDesignValues());
  const std::string deck = lines.text();
  morvane::test::TempFolder scratch("line-deck");
  // A transient that does not end is killed at the limit and fails the run.
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck, scratch.path(), std::chrono::seconds(60));
  EXPECT_TRUE(run.clean()) << name << "\n" << run.summary() << "\n" << deck;
  const morvane::test::SpicePlot* ac = run.plot("AC");
  const morvane::test::SpicePlot* tran = run.plot("Transient");
  EXPECT_NE(tran, nullptr) << name << ": no transient\n" << run.summary();
  if (tran != nullptr) {
    const int time = tran->variable("time");
    EXPECT_TRUE(time >= 0 && !tran->points.empty() && tran->points.back()[time].real() >= maxTime * (1 - 1e-9))
        << name << ": the transient did not reach its stop time";
  }
  const std::string node = PlotNode(deck);
  const size_t comma = node.find(',');
  const int f = ac != nullptr ? ac->variable("frequency") : -1;
  const int va = ac != nullptr ? ac->variable("v(" + node.substr(0, comma) + ")") : -1;
  const int vb = comma == std::string::npos || ac == nullptr ? -1 : ac->variable("v(" + node.substr(comma + 1) + ")");
  if (f < 0 || va < 0 || (comma != std::string::npos && vb < 0) || ac->points.size() < 200) {
    ADD_FAILURE() << name << ": load node " << node << " not in the AC output\n" << deck;
    return out;
  }
  for (const auto& p : ac->points) {
    out.hertz.push_back(static_cast<long double>(p[f].real()));
    out.volts.push_back(vb >= 0 ? p[va] - p[vb] : p[va]);
  }
  out.ok = true;
  return out;
}

struct Agreement {
  long double worst = 1;      // dummy-free deck against the line response
  long double asWritten = 1;  // the deck as written, dummies included
};

// Runs the deck twice (Rd and 2 Rd) and compares with LineCircuitResponseAt at ngspice's
// points, relative to |H|, at the points up to `upTo` Hz (0: all) where |H| is at least
// `from` x its peak.
Agreement Compare(transline& t, const char* name, int digits, long double from = 0, long double upTo = 0) {
  Agreement a;
  t.design.digits = digits;
  t.design.lineLoadResistance = 50;
  const LoadVoltages first = RunDeck(t, name);
  t.design.lineLoadResistance = 100;
  const LoadVoltages second = RunDeck(t, name);
  if (!first.ok || !second.ok || first.hertz.size() != second.hertz.size()) return a;
  std::vector<complexl> ours;
  long double peak = 0;
  for (long double f : first.hertz) {
    ours.push_back(LineCircuitResponseAt(t, t, t, 2 * pi * f));
    peak = std::max(peak, Abs(ours.back()));
  }
  a.worst = a.asWritten = 0;
  for (size_t k = 0; k < ours.size(); ++k) {
    const std::complex<double> v = 2.0 * second.volts[k] - first.volts[k];
    if (Abs(ours[k]) < from * peak || (upTo > 0 && first.hertz[k] > upTo)) continue;
    const long double scale = Abs(ours[k]);
    a.worst = std::max(a.worst, Abs(ours[k] - complexl(v.real(), v.imag())) / scale);
    a.asWritten = std::max(a.asWritten, Abs(ours[k] - complexl(first.volts[k].real(), first.volts[k].imag())) / scale);
  }
  char measured[64];
  std::snprintf(measured, sizeof measured, "%.2Le (as written %.2Le)", a.worst, a.asWritten);
  ::testing::Test::RecordProperty(name, measured);
  return a;
}

// A two-row load table of the realised line: 40 - j10 ohms at 0.5 GHz rising to 70 + j25
// at 2 GHz, linear between, held beyond.
void GiveLoadTable(transline& t) {
  t.load.last = 1;
  t.load.frequency[0] = 2 * pi * 0.5e9L;
  t.load.realPart[0] = 40;
  t.load.imaginaryPart[0] = -10;
  t.load.frequency[1] = 2 * pi * 2e9L;
  t.load.realPart[1] = 70;
  t.load.imaginaryPart[1] = 25;
}

struct Case {
  const char* name;
  std::unique_ptr<transline> t;
  long double tolerance;
  long double from = 0;
  double transient = 5e-9;
  long double upTo = 0;
};

// The realisations of the tables.
struct Realisations {
  circuit segments = Butterworth(5, false);
  circuit balanced;
  LineRealisation lossyR = lines::Ideal(3 * wr, 50, 0.03L);
  LineRealisation lossyRG;
  Realisations() {
    segments.design.lineSegments = true;
    BuildBalancedCircuit(Butterworth(5, true), balanced);
    lossyR.rPerMetre = 5;
    lossyRG = lossyR;
    lossyRG.gPerMetre = 1e-3L;
  }
};

void HoldAgainstTheLineResponse(Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Case& k = cases[i];
    ASSERT_TRUE(k.t->valid) << k.name;
    maxTime = k.transient;
    const Agreement a = Compare(*k.t, k.name, 15, k.from, k.upTo);
    EXPECT_LT(a.worst, k.tolerance) << k.name << " (as written " << a.asWritten << ")";
    std::printf("%-48s %.2Le  as written %.2Le\n", k.name, a.worst, a.asWritten);
  }
}

}  // namespace

// Lossless T lines and LTRA lines: the deck's models are exact, so what is left is the
// number format and ngspice's own arithmetic.
TEST_F(LineDeckTest, ExactLineModelsAgreeWithTheLineResponseInNgspice) {
  const Realisations r;
  LineRealisation combined = lines::Ideal(4 * wr);
  combined.combineStubs = true;
  LineRealisation microstrip = lines::Ideal(3 * wr, 50, 0.01L);
  microstrip.velocity = speedOfLight / sqrtl(9.8L);
  microstrip.velocityPercent = 100 / sqrtl(9.8L);
  microstrip.medium = substrate{9.8, 0.000635, 5e-6, lineKindMicrostrip};
  circuit one = lines::LowPassLadder({1.0L}, false, 50.0L, 1e9L);
  one.value[1] = 3e-12L;
  auto tabled = lines::Realised(r.segments, lines::Ideal(3 * wr, 50, 0.01L));
  GiveLoadTable(*tabled);
  Case cases[] = {
      {"fifth-order Butterworth, stubs only", lines::Realised(Butterworth(5, false), lines::Ideal(3 * wr)), 1e-7L},
      {"the same series-first", lines::Realised(Butterworth(5, true), lines::Ideal(3 * wr)), 1e-7L},
      {"the same with Use Segments", lines::Realised(r.segments, lines::Ideal(3 * wr, 50, 0.01L)), 1e-7L},
      {"Chebyshev band pass, two stubs a resonator", lines::Realised(lines::ChebyshevBandPass(), lines::Ideal(4 * wr)), 1e-7L},
      {"Chebyshev band pass, combined resonator stubs", lines::Realised(lines::ChebyshevBandPass(), combined), 1e-7L},
      {"balanced, series arms on both rails", lines::Realised(r.balanced, lines::Ideal(3 * wr, 50, 0.01L)), 1e-7L},
      {"one stub between segments", lines::Realised(one, lines::Ideal(3e9L, 35, 0.07L)), 1e-7L},
      {"microstrip with segments", lines::Realised(r.segments, microstrip), 1e-7L},
      // Below -60 dB ngspice's solution of 60 sections has an absolute floor near 1e-6 V
      // (its double-precision elimination through the whole chain), far above |H| there.
      {"60 positions", lines::Realised(Butterworth(60, false), lines::Ideal(3 * wr)), 1e-7L, 1e-3L},
      // The load table's pwl is the look-up's own linear rule.
      {"two-row load table", std::move(tabled), 1e-7L},
      {"lossy RLC lines (LTRA)", lines::Realised(r.segments, r.lossyR), 1e-6L},
      {"balanced lossy RLC lines (LTRA)", lines::Realised(r.balanced, r.lossyR), 1e-6L},
      {"series-first lossy RLC stubs (LTRA)", lines::Realised(Butterworth(5, true), r.lossyR), 1e-6L},
  };
  HoldAgainstTheLineResponse(cases, std::size(cases));
}

// N symmetric cells of length d differ from the line by a fraction of order (beta d)^2 of
// the signal; near a transmission zero the relative difference measures only how far the
// cells move the zero, so it is taken where |H| is within 40 dB of its peak. The transients
// are short: the cells' own resonances, some 60 times the line's frequency, set ngspice's
// time step.
TEST_F(LineDeckTest, LumpedCellLinesAgreeWithTheLineResponseInNgspice) {
  const Realisations r;
  Case cases[] = {
      {"lossy RGLC lines (lumped cells)", lines::Realised(r.segments, r.lossyRG), 1e-3L, 1e-2L, 1e-9},
      // Four-terminal cells between two rails. The response climbs again toward the
      // stubs' resonance at 3 GHz, where the cells' error is magnified (9e-3 at 2.9 GHz):
      // held to 2.2 GHz, 45 dB into the stop band.
      {"balanced lossy RGLC lines (lumped cells)", lines::Realised(r.balanced, r.lossyRG), 1e-3L, 1e-2L, 1e-9,
       2.2e9L},
  };
  HoldAgainstTheLineResponse(cases, std::size(cases));
}

TEST_F(LineDeckTest, AFourDigitDeckStaysWithinATwentiethOfADecibelInThePassBand) {
  auto t = lines::Realised(Butterworth(5, false), lines::Ideal(3 * wr));
  t->design.digits = 4;
  t->design.lineLoadResistance = 50;
  const LoadVoltages v = RunDeck(*t, "four digits");
  ASSERT_TRUE(v.ok);
  long double worst = 0;
  for (size_t k = 0; k < v.hertz.size(); ++k) {
    if (v.hertz[k] > 1e9L) continue;
    const long double ours = 20 * log10l(Abs(LineCircuitResponseAt(*t, *t, *t, 2 * pi * v.hertz[k])));
    worst = std::max(worst, fabsl(ours - 20 * log10l(std::abs(v.volts[k]))));
  }
  EXPECT_LT(worst, 0.05L);
  std::printf("four digits: %.2Le dB\n", worst);
}

TEST_F(LineDeckTest, ALineOfMoreThanSixtyPositionsIsRefusedWithTwoCommentLines) {
  auto t = lines::Realised(Butterworth(60, false), lines::Ideal(3 * wr));
  ASSERT_EQ(t->positionCount, 60);
  NetlistLines lines;
  lines.lines = {"the memo's previous text"};
  WriteLineNetlist(*t, lines, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(lines.lines.back(), ".END") << "60 positions fit";
  t->positionCount = 61;
  WriteLineNetlist(*t, lines, true, morvane::test::NetlistInputsOfDesignValues());
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"* Netlist not written:", "* the line has more than 60 positions"}));
  EXPECT_EQ(lines.brackets, 2);
  EXPECT_EQ(lines.depth, 0);
}
