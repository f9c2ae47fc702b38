#pragma once
// Active circuits for the netlist tests (built from designs, or filled by hand), their
// decks, the unique-name check every deck passes, and a deck's AC run in ngspice held
// against the program's own response of the same record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/responseat.h"
#include "active/transferpolys.h"
#include "netlist/active.h"
#include "tests/active/active_fixture.h"
#include "tests/support/opamp_model.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace actnet {

// 2 pi
inline constexpr long double turn = 6.28318530717958647692528676655900577L;

// 100 Hz to 10 kHz (the sweep of the 1 kHz designs), 0 to 10 ms.
inline GraphRanges KiloHertzRanges() { return GraphRanges{static_cast<double>(turn * 100.0L), static_cast<double>(turn * 10000.0L), 0.0, 0.01}; }

// The deck with the analysis lines and plot ranges from responses that fill nothing.
inline NetlistLines DeckOf(const Actcir& c, const GraphRanges& ranges = KiloHertzRanges(), bool withAnalyses = true) {
  NetlistLines lines;
  WriteActiveDeck(c, lines, withAnalyses, ranges, nullptr, nullptr);
  return lines;
}

// Every element, source and subcircuit-call name of the deck's circuit part (up to
// ".END" and outside the subcircuits) once, as ngspice compares them: without case.
inline ::testing::AssertionResult NamesAreUnique(const NetlistLines& deck) {
  std::set<std::string> seen;
  bool inSubcircuit = false;
  for (const std::string& line : deck.lines) {
    if (line == ".END") break;
    if (line.rfind(".SUBCKT", 0) == 0) inSubcircuit = true;
    if (line.rfind(".ENDS", 0) == 0) inSubcircuit = false;
    if (line.empty() || line[0] == '*' || line[0] == '.' || line[0] == '+' || inSubcircuit) continue;
    std::string name = line.substr(0, line.find(' '));
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (!seen.insert(name).second) return ::testing::AssertionFailure() << "name " << name << " twice\n" << deck.text();
  }
  return ::testing::AssertionSuccess();
}

// The op-amp model of the comparisons: A0 = 1e5 with a 10 Hz pole, R In 1 Mohm, C In 1 pF,
// R Out 100 ohm, in every stage (`withRout` false: no output resistance).
inline void ModelOpAmps(Actcir& c, bool withRout = true) {
  c.realOpAmps = true;
  for (int k = 0; k < Actcir::stageSlots; ++k) ModelOpAmp(c.stage[k], withRout);
}

struct Agreement {
  double worstDb = 0.0, worstDegrees = 0.0, worstBelow = 0.0;
  int points = 0;
};

// The deck's AC result at ngspice's own sweep points against ActiveResponseAt of the
// record: within `db` and `degrees` where the response is above -60 dB relative to its
// peak, within `below` x the peak magnitude under that. The double sweep of the frequency
// record the window draws keeps to that analysis within 1e-12 (of the value, or of the peak
// below -60 dB).
inline ::testing::AssertionResult AgreesWithSpice(const Actcir& c, const GraphRanges& ranges, Agreement& found,
                                                  double db = 0.001, double degrees = 0.01, double below = 1e-6) {
  morvane::test::TempFolder scratch("actnet-ac");
  const NetlistLines deck = DeckOf(c, ranges);
  if (::testing::AssertionResult unique = NamesAreUnique(deck); !unique) return unique;
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  if (!run.clean())
    return ::testing::AssertionFailure() << run.summary() << "\n" << deck.text();
  const morvane::test::SpicePlot* ac = run.plot("AC");
  if (ac == nullptr) return ::testing::AssertionFailure() << "no AC plot\n" << deck.text();
  std::string node;
  for (const std::string& line : deck.lines)
    if (line.rfind(".PLOT AC VDB(", 0) == 0) node = line.substr(13, line.find(')') - 13);
  const int v = ac->variable("v(" + node + ")"), f = ac->variable("frequency");
  if (v < 0 || f < 0) return ::testing::AssertionFailure() << "no node " << node << " in the raw file\n" << deck.text();
  std::vector<std::complex<double>> program;
  std::vector<long double> w;
  std::vector<complexl> extended;
  double peak = 0.0;
  for (const auto& point : ac->points) {
    w.push_back(turn * static_cast<long double>(point[f].real()));
    extended.push_back(ActiveResponseAt(c, w.back(), false));
    program.emplace_back(static_cast<double>(extended.back().re), static_cast<double>(extended.back().im));
    peak = std::max(peak, std::abs(program.back()));
  }
  if (!(peak > 0.0) || !std::isfinite(peak)) return ::testing::AssertionFailure() << "program response peak " << peak;
  std::vector<complexl> record(w.size());
  ActiveResponseSweepDouble(c, w, record, false);
  for (size_t k = 0; k < w.size(); ++k) {
    const long double size = Abs(extended[k]);
    const long double scale = size > 1e-3L * peak ? size : static_cast<long double>(peak);
    const long double off = Abs(record[k] - extended[k]) / scale;
    if (!(off <= 1e-12L))
      return ::testing::AssertionFailure() << "at " << static_cast<double>(w[k] / turn) << " Hz the record's sweep is "
                                           << static_cast<double>(off) << " off the analysis";
  }
  found = Agreement{};
  for (size_t k = 0; k < ac->points.size(); ++k) {
    const std::complex<double> got = ac->points[k][static_cast<size_t>(v)], want = program[k];
    ++found.points;
    bool agrees;
    if (std::abs(want) > peak * 1e-3) {
      const double e = std::fabs(20.0 * std::log10(std::abs(got) / std::abs(want)));
      const double a = std::fabs(std::arg(got / want)) * 180.0 / 3.14159265358979323846;
      found.worstDb = std::max(found.worstDb, e);
      found.worstDegrees = std::max(found.worstDegrees, a);
      agrees = e <= db && a <= degrees;
    } else {
      const double e = std::abs(got - want) / peak;
      found.worstBelow = std::max(found.worstBelow, e);
      agrees = e <= below;
    }
    if (!agrees)
      return ::testing::AssertionFailure() << "at " << ac->points[k][static_cast<size_t>(f)].real() << " Hz: ngspice "
                                           << got << ", program " << want << " (peak " << peak << ")\n"
                                           << deck.text();
  }
  if (found.points < 200) return ::testing::AssertionFailure() << "only " << found.points << " points";
  return ::testing::AssertionSuccess();
}

// The designs of the comparisons, built as the active Circuits command builds them.
class Designs : public active::Fixture {
 protected:
  // The 6th-order elliptic band pass at 1 kHz (0.5 dB ripple, 200 Hz wide).
  static void EllipticBandPass() {
    BandPass(6, 3);
    working::Type(6, 3, 0.5L, 1.5L);
  }
  std::unique_ptr<Actcir> Built(int code, bool finalGain = false, long double gain = 1.0L) {
    auto c = std::make_unique<Actcir>();
    ActiveBuildOptions o = active::PlainOptions(gain);
    o.finalGainActive = finalGain;
    const StageOutcome r = Build(*c, code, o);
    EXPECT_TRUE(r.built()) << "code " << code << " stage " << r.stage << " " << r.reason;
    c->design.digits = 15;
    return c;
  }
};

// A switched-capacitor circuit's deck in ngspice's transient, sampled at the end of each VCP
// phase, t = (n + 1) Tc - Tc/50, over `periods` clock periods, against the circuit's own
// z-domain set run sample by sample: within `tolerance` of its peak (the worst in `worst`).
// `ranges` gives the deck's sweep; its time range is the periods'.
inline ::testing::AssertionResult StepAgreesWithSpice(const Actcir& c, double& worst, double tolerance, int periods,
                                                      GraphRanges ranges) {
  bool complete = false;
  const polyml set = ActiveTransferPolys(c, &complete);
  if (!complete) return ::testing::AssertionFailure() << "no z-domain set for the circuit";
  std::vector<long double> want(periods);
  for (int n = 0; n < periods; ++n) want[static_cast<size_t>(n)] = set.processSample(1.0L, 0, n == 0);
  long double peak = 0.0L;
  for (long double y : want) peak = std::max(peak, std::fabs(y));
  if (!(peak > 0.0L)) return ::testing::AssertionFailure() << "the set's step response is 0";

  const double tc = c.design.samplePeriod;
  ranges.minTime = 0.0;
  ranges.maxTime = tc * (periods + 1);
  NetlistLines deck;
  WriteActiveDeck(c, deck, true, ranges, nullptr, nullptr);
  if (::testing::AssertionResult unique = NamesAreUnique(deck); !unique) return unique;
  morvane::test::TempFolder scratch("actnet-tran");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  if (!run.clean()) return ::testing::AssertionFailure() << run.summary() << "\n" << deck.text();
  const morvane::test::SpicePlot* tran = run.plot("Transient");
  if (tran == nullptr) return ::testing::AssertionFailure() << "no transient\n" << deck.text();
  std::string node;
  for (const std::string& line : deck.lines)
    if (line.rfind(".PLOT TRAN V(", 0) == 0) node = line.substr(13, line.find(')') - 13);
  const int v = tran->variable("v(" + node + ")"), t = tran->variable("time");
  if (v < 0 || t < 0) return ::testing::AssertionFailure() << "no node " << node;
  worst = 0.0;
  size_t at = 0;
  for (int n = 0; n < periods; ++n) {
    const double when = (n + 1) * tc - tc / 50.0;
    while (at + 1 < tran->points.size() && tran->points[at + 1][static_cast<size_t>(t)].real() < when) ++at;
    if (at + 1 >= tran->points.size()) return ::testing::AssertionFailure() << "the transient ends before " << when;
    // between the two points either side (the capacitors hold their charge there)
    const double t0 = tran->points[at][static_cast<size_t>(t)].real(),
                 t1 = tran->points[at + 1][static_cast<size_t>(t)].real();
    const double v0 = tran->points[at][static_cast<size_t>(v)].real(),
                 v1 = tran->points[at + 1][static_cast<size_t>(v)].real();
    const double got = v0 + (v1 - v0) * (when - t0) / (t1 - t0);
    const double e = std::fabs(got - static_cast<double>(want[static_cast<size_t>(n)])) / static_cast<double>(peak);
    worst = std::max(worst, e);
    if (e > tolerance)
      return ::testing::AssertionFailure() << "period " << n << ": ngspice " << got << ", z-domain set "
                                           << static_cast<double>(want[static_cast<size_t>(n)]) << " (peak "
                                           << static_cast<double>(peak) << ")\n" << deck.text();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace actnet
