// Transmission-line decks: every deck written here runs in ngspice, and its AC result at
// the load agrees with the program's line response of the same record; the line and stub
// forms as text; the decks a line that cannot be written gets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/designvalues.h"
#include "lines/lineanalysis.h"
#include "netlist/line.h"
#include "passive/analysis.h"
#include "tests/lines/line_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace {

constexpr long double wr = 2 * pi * 1e9L;

circuit Butterworth(bool seriesFirst) { return lines::LowPassLadder(analysis::Butterworth(5), seriesFirst, 50.0L, wr); }

// The 0.5 dB Chebyshev n 3 band pass of 1 to 1.2 GHz between 50 ohms: shunt tank, series
// LC, shunt tank, each pair two elements marked as one group.
circuit ChebyshevBandPass() {
  const long double g[3] = {1.5963L, 1.0967L, 1.5963L}, r = 50;
  const long double w1 = 2 * pi * 1e9L, w2 = 2 * pi * 1.2e9L, w0 = sqrtl(w1 * w2), bw = w2 - w1;
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L}, false, r, w1);
  c.design.lowPass = false;
  c.design.bandPass = true;
  c.design.lowerEdge = static_cast<double>(w1);
  c.design.upperEdge = static_cast<double>(w2);
  const auto pair = [&](int k, int position, long double cv, long double lv) {
    analysis::Put(c, k, position, 0, cv);
    analysis::Put(c, k + 1, position, 1, lv);
    c.group[k] = 1;
    c.group[k + 1] = -1;
    c.qFrequency[k] = c.qFrequency[k + 1] = w0;
  };
  pair(1, 0, g[0] / (r * bw), r * bw / (g[0] * w0 * w0));
  pair(3, 1, bw / (g[1] * r * w0 * w0), g[1] * r / bw);
  pair(5, 0, g[2] / (r * bw), r * bw / (g[2] * w0 * w0));
  return c;
}

// A sweep of 0.05..2.9 GHz at 200 points a decade, a transient of 2 ns.
const GraphRanges sweep{2 * pi * 0.05e9, 2 * pi * 2.9e9, 0.0, 2e-9};

std::string PlotNode(const std::string& deck) {
  const size_t at = deck.find(".PLOT AC VDB(");
  if (at == std::string::npos) return "";
  const size_t from = at + 13;
  return deck.substr(from, deck.find(')', from) - from);
}

// Writes the deck of t, runs it and returns the worst relative difference of the load
// voltage from the line response at every point of ngspice's sweep.
long double WorstAgainstNgspice(transline& t, const char* name, int digits) {
  t.design.digits = digits;
  t.design.lineLoadResistance = 50;
  NetlistLines lines;
  WriteLineNetlistOver(t, lines, true, sweep);
  const std::string deck = lines.text();
  morvane::test::TempFolder scratch("line-deck");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck, scratch.path());
  EXPECT_TRUE(run.clean()) << name << "\n" << run.summary() << "\n" << deck;
  const morvane::test::SpicePlot* ac = run.plot("AC");
  if (ac == nullptr) {
    ADD_FAILURE() << name << ": no AC plot\n" << deck;
    return 1;
  }
  const std::string node = PlotNode(deck);
  const size_t comma = node.find(',');
  const int f = ac->variable("frequency");
  const int va = ac->variable("v(" + node.substr(0, comma) + ")");
  const int vb = comma == std::string::npos ? -1 : ac->variable("v(" + node.substr(comma + 1) + ")");
  if (f < 0 || va < 0 || (comma != std::string::npos && vb < 0) || ac->points.size() < 200) {
    ADD_FAILURE() << name << ": load node " << node << " not in the output\n" << deck;
    return 1;
  }
  long double worst = 0;
  for (const auto& p : ac->points) {
    const long double w = 2 * pi * static_cast<long double>(p[f].real());
    const complexl ours = LineCircuitResponseAt(t, t, t, w);
    std::complex<double> v = p[va];
    if (vb >= 0) v -= p[vb];
    worst = std::max(worst, Abs(ours - complexl(v.real(), v.imag())) / Abs(ours));
  }
  return worst;
}

}  // namespace

// Disabled: ngspice's transient of some of these decks runs for minutes.
TEST(LineNetlist, DISABLED_RealisedFiltersRunInNgspiceAndAgreeWithTheLineResponse) {
  struct Case {
    const char* name;
    circuit c;
    LineRealisation options;
    long double tolerance;
  };
  circuit segments = Butterworth(false);
  segments.design.lineSegments = true;
  LineRealisation lossyR = lines::Ideal(3 * wr, 50, 0.03L);
  lossyR.rPerMetre = 5;
  LineRealisation lossyRG = lossyR;
  lossyRG.gPerMetre = 1e-3L;
  circuit one = lines::LowPassLadder({1.0L}, false, 50.0L, 1e9L);
  one.value[1] = 3e-12L;
  const Case cases[] = {
      {"shunt-first stubs", Butterworth(false), lines::Ideal(3 * wr), 1e-7L},
      {"series-first stubs", Butterworth(true), lines::Ideal(3 * wr), 1e-7L},
      {"series inductors in segments", segments, lines::Ideal(3 * wr, 50, 0.01L), 1e-7L},
      {"band-pass resonator stubs", ChebyshevBandPass(), lines::Ideal(4 * wr), 1e-7L},
      {"one stub between segments", one, lines::Ideal(3e9L, 35, 0.07L), 1e-7L},
      {"lossy lines without shunt conductance", segments, lossyR, 1e-6L},
      {"lossy lines with shunt conductance", segments, lossyRG, 1e-3L},
  };
  for (const Case& k : cases) {
    auto t = lines::Realised(k.c, k.options);
    EXPECT_LT(WorstAgainstNgspice(*t, k.name, 15), k.tolerance) << k.name << [&] { NetlistLines l; WriteLineNetlistOver(*t, l, true, sweep); return l.text(); }();
  }
}
