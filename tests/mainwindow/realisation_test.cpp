// Every circuit the passive Circuits command shows realises its design at the user's own
// terminations: the closed forms of unequally terminated ladders, and a sweep over the
// design space in which each shown circuit is held against the working function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/designparam.h"
#include "circuitcommands/passiverealises.h"
#include "netlist/deck.h"
#include "netlist/passive.h"
#include "tests/support/nodal.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"
#include "tests/mainwindow/realisation_fixture.h"

namespace {

using realisation::Design;
using PassiveRealisation = realisation::Fixture;

std::vector<Design> SweepDesigns() {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/realisation_designs.txt");
  std::vector<Design> out;
  const char* classes[] = {"lp", "Low Pass", "hp", "High Pass", "bp", "Band Pass", "bs", "Band Stop"};
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t bar = line.find('|');
    std::istringstream s(line.substr(0, bar));
    Design d;
    std::string cls;
    s >> d.type >> cls >> d.order >> d.ratio >> d.sources;
    for (int i = 0; i < 8; i += 2)
      if (cls == classes[i]) d.cls = classes[i + 1];
    for (std::string flag; s >> flag;) {
      d.minInductors = d.minInductors || flag == "minL";
      d.zigZag = d.zigZag || flag == "zigzag";
      d.evenOrderMod = d.evenOrderMod || flag == "evenmod";
      d.modPass = d.modPass && flag != "nomodpass";
      for (auto [key, memo] : {std::pair{"num=", &d.numerator}, std::pair{"den=", &d.denominator}})
        if (flag.rfind(key, 0) == 0) {
          *memo = flag.substr(4);
          std::replace(memo->begin(), memo->end(), ',', '\n');
        }
    }
    d.expect = line.substr(bar + 2);
    out.push_back(d);
  }
  return out;
}

// The relative agreement a shown circuit keeps with the working function: the element
// values of the long ladders carry the design to fewer digits.
long double Agreement(const Design& d) {
  if (d.type == 6 && d.order >= 17) return d.order == 19 ? 2e-6L : 1e-6L;
  return d.order >= 15 ? 1e-6L : 1e-9L;
}

// The sources a record of the design may carry: the user's, or for the even-order
// Chebyshev I without the modification, and the even-order Elliptic without "Mod Pass",
// the working source RL r (r the ratio held inside the DC-loss bound) and its mirror RL / r.
bool SourceAllowed(const Design& d, long double source) {
  const long double rs = d.ratio * 50.0L, rl = 50.0L;
  if (std::fabs(source - rs) <= 1e-9L * rs) return true;
  const bool bounded = d.order % 2 == 0 && ((d.type == 3 && !d.evenOrderMod) || (d.type == 6 && !d.modPass));
  if (!bounded || rs == 0.0L) return false;
  const long double e2 = std::pow(10.0L, 0.05L) - 1.0L;
  const long double bound = 1.0L + 2.0L * e2 + 2.0L * std::sqrt(e2 * e2 + e2);
  const long double r = std::min(std::min(rs / rl, rl / rs), 1.0L / bound);
  for (long double allowed : {rl * r, rl / r})
    if (std::fabs(source / allowed - 1.0L) <= 2e-6L) return true;
  return false;
}

// Unequally terminated all-pole ladders in closed form, g-values from the end of
// resistance r_end with the other end at r_other: Takahasi's for Butterworth, with
// a = |rho0|^(1/n), rho0 = (r_other - r_end)/(r_other + r_end),
//   g1 = 2 sin(pi/2n) / (1 - a),
//   g_k g_k+1 = 4 sin((2k-1)pi/2n) sin((2k+1)pi/2n) / (1 - 2a cos(k pi/n) + a^2);
// Green's for Chebyshev I of ripple epsilon, with A = asinh(1/eps)/n and
// Ah = asinh(|rho0|/eps)/n,
//   g1 = 2 sin(pi/2n) / (sinh A - sinh Ah),
//   g_k g_k+1 = 4 sin((2k-1)pi/2n) sin((2k+1)pi/2n) /
//               (sinh^2 A + sinh^2 Ah + sin^2(k pi/n) - 2 sinh A sinh Ah cos(k pi/n)).
// The first element from that end is a series coil when r_other > r_end, a shunt capacitor
// when it is below.
std::vector<long double> UnequalTerminationG(int n, long double rippleDb, long double rEnd, long double rOther) {
  const long double pi = std::numbers::pi_v<long double>;
  const long double rho0 = std::fabs((rOther - rEnd) / (rOther + rEnd));
  const auto gamma = [&](int m) { return m * pi / (2.0L * n); };
  std::vector<long double> g(n + 1);
  if (rippleDb == 0.0L) {
    const long double a = std::pow(rho0, 1.0L / n);
    g[1] = 2.0L * std::sin(gamma(1)) / (1.0L - a);
    for (int k = 1; k < n; ++k)
      g[k + 1] = 4.0L * std::sin(gamma(2 * k - 1)) * std::sin(gamma(2 * k + 1)) /
                 ((1.0L - 2.0L * a * std::cos(gamma(2 * k)) + a * a) * g[k]);
  } else {
    const long double eps = std::sqrt(std::pow(10.0L, rippleDb / 10.0L) - 1.0L);
    const long double sa = std::sinh(std::asinh(1.0L / eps) / n), sh = std::sinh(std::asinh(rho0 / eps) / n);
    g[1] = 2.0L * std::sin(gamma(1)) / (sa - sh);
    for (int k = 1; k < n; ++k) {
      const long double d = sa * sa + sh * sh + std::pow(std::sin(gamma(2 * k)), 2) -
                            2.0L * sa * sh * std::cos(gamma(2 * k));
      g[k + 1] = 4.0L * std::sin(gamma(2 * k - 1)) * std::sin(gamma(2 * k + 1)) / (d * g[k]);
    }
  }
  return std::vector<long double>(g.begin() + 1, g.end());
}

// Butterworth and Chebyshev I ladders of order 3 at 1 kHz with the source above and below
// the load: every record the windows show ends at the user's source, and its elements,
// read from the end the closed form starts at, are the closed form's.
TEST_F(PassiveRealisation, UnequalTerminationsHaveTheirClosedFormValues) {
  struct Case {
    int type;
    long double ripple, rs, rl;
  };
  const Case cases[] = {{2, 0.0L, 100, 50}, {2, 0.0L, 25, 50}, {3, 0.5L, 100, 50}, {3, 0.5L, 150, 50}, {3, 0.5L, 20, 50}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " " << double(k.rs) << "/" << double(k.rl));
    for (TCirDraw* w : m->passiveWindows)
      if (w != nullptr) w->Close();
    morvane::ClearErrorBoxReports();
    m->RadHz->userClickItem(1);
    m->FilType->userClickItem(k.type);
    m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Low Pass"));
    type(m->Order, "3");
    if (k.type == 3) type(m->Ripple, "0.5");
    type(m->F1, "1000");
    type(m->GenResistor, std::to_string(int(k.rs)));
    type(m->LoadResistor, std::to_string(int(k.rl)));
    tick(m->Current, true);
    ASSERT_TRUE(m->StandardCut->Checked());
    m->DrawCircuit->userClick();
    for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << ": " << r.line1;
    const long double wc = 2.0L * std::numbers::pi_v<long double> * 1000.0L;
    int records = 0;
    for (TCirDraw* w : openWindows()) {
      const circuit& c = w->records[1];
      ASSERT_TRUE(c.valid);
      ASSERT_EQ(c.elementCount, 3);
      ++records;
      EXPECT_NEAR(double(c.sourceOhms / k.rs), 1.0, 1e-12) << "filter " << w->filterNumber;
      EXPECT_EQ(c.loadOhms, k.rl) << "filter " << w->filterNumber;
      // From the source end when its first element is the kind the closed form starts with.
      const bool coilFirst = c.kind[1] == 1;
      const bool fromSource = coilFirst == (k.rl > k.rs);
      const long double rEnd = fromSource ? k.rs : k.rl, rOther = fromSource ? k.rl : k.rs;
      const std::vector<long double> g = UnequalTerminationG(3, k.ripple, rEnd, rOther);
      for (int i = 1; i <= 3; ++i) {
        const int slot = fromSource ? i : 4 - i;
        const long double want = c.kind[slot] == 1 ? g[i - 1] * rEnd / wc : g[i - 1] / (rEnd * wc);
        EXPECT_NEAR(double(c.value[slot] / want), 1.0, 1e-12) << "filter " << w->filterNumber << " element " << slot;
      }
    }
    EXPECT_EQ(records, 4) << "both ladders, each with a voltage and a current source";
  }
}

// The command's own comparison: a ladder a millionth off in one element, carrying the
// mirrored source RL^2/Rs or another load, or with a negative element, is not taken for its
// design; nor is a Custom function's ladder held to another function than the one typed.
TEST_F(PassiveRealisation, TheCommandsComparisonTellsAnOffLadder) {
  Design typed{7, "Low Pass", 3, 2.0, 'B'};
  typed.numerator = "1e9";
  typed.denominator = "1\n2000\n2e6\n1e9";
  for (const Design& d : {Design{3, "Low Pass", 5, 2.0, 'B'}, typed}) {
    SCOPED_TRACE(realisation::Describe(d));
    run(d);
    ASSERT_TRUE(circuitSlots[2][1].valid);
    const long double tolerance = RealisationTolerance(d.type, d.order);
    auto c = std::make_unique<circuit>(circuitSlots[2][1]);
    EXPECT_EQ(RealisesWorkingFunction(*c, tolerance, CurrentDesignControls()), LadderMiss::none);
    c->value[2] *= 1.000001L;
    EXPECT_EQ(RealisesWorkingFunction(*c, tolerance, CurrentDesignControls()), LadderMiss::response);
    *c = circuitSlots[2][1];
    c->sourceOhms = c->loadOhms * c->loadOhms / c->sourceOhms;
    EXPECT_EQ(RealisesWorkingFunction(*c, tolerance, CurrentDesignControls()), LadderMiss::source);
    *c = circuitSlots[2][1];
    c->loadOhms *= 1.01L;
    EXPECT_EQ(RealisesWorkingFunction(*c, tolerance, CurrentDesignControls()), LadderMiss::source);
    *c = circuitSlots[2][1];
    c->value[3] = -c->value[3];
    EXPECT_EQ(RealisesWorkingFunction(*c, tolerance, CurrentDesignControls()), LadderMiss::element);
    c->value[3] = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(RealisesWorkingFunction(*c, tolerance, CurrentDesignControls()), LadderMiss::element);
  }
  // The typed function changed under the ladder: a Chebyshev's ladder is not the typed
  // Butterworth's (at the same terminations).
  run(Design{3, "Low Pass", 3, 2.0, 'B'});
  ASSERT_TRUE(circuitSlots[2][1].valid);
  auto chebyshev = std::make_unique<circuit>(circuitSlots[2][1]);
  run(typed);
  EXPECT_EQ(RealisesWorkingFunction(*chebyshev, RealisationTolerance(7, 3), CurrentDesignControls()), LadderMiss::response);
}

// A ladder that realises the design's shape exactly, but from another source: a
// Butterworth band pass built for 47.6 ohms, whose response with the divider of its own
// terminations taken out is the working function, and which at the user's 50 ohms misses
// it. The comparison refuses it for its source; the 50 ohm design's own ladder passes.
TEST_F(PassiveRealisation, ALadderForAnotherSourceIsRefused) {
  run(Design{2, "Band Pass", 5, 47.6 / 50.0, 'V'});
  ASSERT_TRUE(circuitSlots[2][1].valid);
  const auto other = std::make_unique<circuit>(circuitSlots[2][1]);
  ASSERT_NEAR(double(other->sourceOhms), 47.6, 1e-9);
  const Design user{2, "Band Pass", 5, 1.0, 'V'};
  run(user);
  EXPECT_EQ(realisation::Misses(*other, 1e-9L, -1.0L, 50.0L), "") << "the shape alone is the design's";
  EXPECT_NE(realisation::Misses(*other, 1e-9L, 50.0L, 50.0L), "");
  EXPECT_EQ(RealisesWorkingFunction(*other, RealisationTolerance(2, 5), CurrentDesignControls()), LadderMiss::source);
  EXPECT_EQ(RealisesWorkingFunction(circuitSlots[2][1], RealisationTolerance(2, 5), CurrentDesignControls()), LadderMiss::none);
}

// The design a record was built for, as the sweep names designs.
Design DesignOf(const circuit& c) {
  Design d;
  d.type = c.design.filterType;
  d.cls = c.design.lowPass ? "Low Pass" : c.design.highPass ? "High Pass" : c.design.bandPass ? "Band Pass" : "Band Stop";
  d.order = c.design.filterOrder;
  d.ratio = c.design.loadResistance != 0.0 ? c.design.sourceResistance / c.design.loadResistance : 0.0;
  d.sources = char(c.sourceKind);
  return d;
}

// The deck's AC result against the program's response of the record, above -100 dB, run as
// a user runs a saved deck. A balanced deck's output is the difference of its two legs'
// voltages, which loses a few of ngspice's digits.
constexpr double kDeckAgreementDb = 1e-9;
constexpr double kBalancedDeckAgreementDb = 1e-8;
double worstDeckDb = 0.0, worstNodalDb = 0.0;
int spiceOffItsOwnDeck = 0;  // resonance points where ngspice misses the nodal solve of its own deck
std::string DeckMisses(const circuit& c) {
  NetlistLines deck;
  WritePassiveDeck(c, deck, true, GraphRanges{50.0, 20000.0, 0.0, 0.02}, nullptr, nullptr);
  const std::string text = deck.text();
  morvane::test::TempFolder scratch("realisation-deck");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(text, scratch.path());
  const morvane::test::SpicePlot* ac = run.plot("AC");
  if (run.status != 0 || !run.errorLines().empty() || ac == nullptr) return run.summary() + "\n" + text;
  const size_t at = text.find("VDB(");
  const std::string node = at == std::string::npos ? "" : text.substr(at + 4, text.find(')', at) - at - 4);
  const size_t comma = node.find(',');
  const int f = ac->variable("frequency");
  const int hi = ac->variable("v(" + node.substr(0, comma) + ")");
  const int lo = comma == std::string::npos ? -1 : ac->variable("v(" + node.substr(comma + 1) + ")");
  if (f < 0 || hi < 0 || (comma != std::string::npos && lo < 0) || ac->points.size() < 50)
    return "no node " + node + " in the AC output\n" + text;
  // A current source drives its amplitude; the program's current ratio times the load is
  // the load voltage per ampere.
  double amplitude = 1.0;
  if (c.sourceKind == 'I') amplitude = std::strtod(deck.lines[2].substr(deck.lines[2].rfind(' ') + 1).c_str(), nullptr);
  // Every point is held against an extended-precision nodal solve of the same deck too (a
  // tenth of them, and every one where ngspice and the program part). At the exact centre of
  // a balanced band design, where every arm resonates at once, ngspice's double solve of its
  // own deck may fall to nothing (-277 dB where the circuit has -0.83 dB): the pivots of the
  // nodes between the resonating coils and capacitors are the rounding of their cancelling
  // admittances. There, and only at such a resonance, the program is held against the
  // nodal solve alone.
  const morvane::test::NodalDeck nodal(text);
  if (!nodal.readable) return "the nodal solve cannot read \"" + nodal.unread + "\"\n" + text;
  const long double centre = c.design.referenceFrequency;
  int index = 0;
  for (const auto& p : ac->points) {
    const long double w = 2.0L * std::numbers::pi_v<long double> * p[f].real();
    std::complex<double> got = p[hi];
    if (lo >= 0) got -= p[lo];
    got /= amplitude;
    complexl h = CircuitResponseAt(c, c, c, w);
    if (c.sourceKind == 'I') h = h * complexl(c.loadOhms, 0.0L);
    const double want = std::abs(std::complex<double>(double(h.re), double(h.im)));
    if (20.0 * std::log10(want) < -100.0) continue;
    const double off = std::fabs(20.0 * std::log10(std::abs(got) / want));
    const double tolerance = comma != std::string::npos || node == "out" ? kBalancedDeckAgreementDb : kDeckAgreementDb;
    const bool spiceAgrees = off <= tolerance;
    if (index++ % 10 == 0 || !spiceAgrees) {
      std::complex<long double> v = nodal.voltage(node.substr(0, comma), p[f].real());
      if (comma != std::string::npos) v -= nodal.voltage(node.substr(comma + 1), p[f].real());
      const long double solved = std::abs(v) / amplitude;
      const double nodalOff = std::fabs(20.0 * std::log10(double(solved) / want));
      worstNodalDb = std::max(worstNodalDb, nodalOff);
      char where[128];
      if (!(nodalOff <= kDeckAgreementDb)) {
        std::snprintf(where, sizeof where, "at %.9g Hz the program is %.3g dB off the nodal solve of its deck\n",
                      p[f].real(), nodalOff);
        return where + text;
      }
      const bool atResonance = std::fabs(w / centre - 1.0L) < 1e-9L && (c.design.bandPass || c.design.bandStop);
      if (!spiceAgrees && !atResonance) {
        std::snprintf(where, sizeof where, "at %.9g Hz the deck is %.3g dB off in ngspice\n", p[f].real(), off);
        return where + text;
      }
      if (!spiceAgrees) ++spiceOffItsOwnDeck;
    }
    if (spiceAgrees) worstDeckDb = std::max(worstDeckDb, off);
  }
  return "";
}

// At the exact centre of an all-pole band pass every series arm is a short and every shunt
// arm open: the ladder is a through connection, so the response is the divider of its own
// terminations (RL/(Rs + RL) from a voltage source, Rs/(Rs + RL) from a current source), in
// the plain ladder and in both balanced forms, whose arms resonate between the legs there.
// The nodal solve of each form's deck gives the same.
TEST_F(PassiveRealisation, AnAllPoleBandPassIsAThroughConnectionAtItsCentre) {
  for (const Design& d : {Design{2, "Band Pass", 9, 0.1, 'B'}, Design{3, "Band Pass", 5, 2.0, 'B'},
                          Design{1, "Band Pass", 7, 0.1, 'B', true}, Design{0, "Band Pass", 4, 0.5, 'B'}}) {
    SCOPED_TRACE(realisation::Describe(d));
    run(d);
    ASSERT_FALSE(openWindows().empty());
    for (TCirDraw* w : openWindows())
      for (int form = 1; form <= 3; ++form) {
        const circuit& c = w->records[form];
        if (!c.valid) continue;
        SCOPED_TRACE(testing::Message() << "filter " << w->filterNumber << " form " << form);
        const long double centre = c.design.referenceFrequency;
        const long double through = realisation::SourceBias(c);
        EXPECT_NEAR(double(Abs(CircuitResponseAt(c, c, c, centre)) / through), 1.0, 1e-12);
        auto exact = std::make_unique<circuit>(c);
        exact->design.digits = 15;  // the values written to the last digit that counts
        NetlistLines deck;
        WritePassiveDeck(*exact, deck, true, GraphRanges{50.0, 20000.0, 0.0, 0.02}, nullptr, nullptr);
        const std::string text = deck.text();
        const morvane::test::NodalDeck nodal(text);
        ASSERT_TRUE(nodal.readable) << nodal.unread;
        const size_t at = text.find("VDB(");
        const std::string node = text.substr(at + 4, text.find(')', at) - at - 4);
        std::complex<long double> v = nodal.voltage(node.substr(0, node.find(',')), centre / (2.0L * std::numbers::pi_v<long double>));
        if (node.find(',') != std::string::npos)
          v -= nodal.voltage(node.substr(node.find(',') + 1), centre / (2.0L * std::numbers::pi_v<long double>));
        const long double perUnit = c.sourceKind == 'I' ? c.loadOhms * std::strtold(deck.lines[2].substr(deck.lines[2].rfind(' ') + 1).c_str(), nullptr) : 1.0L;
        EXPECT_NEAR(double(std::abs(v) / perUnit / through), 1.0, 1e-12);
      }
  }
}

// A Custom design's working function against the function typed in its memos, evaluated
// here from the table's coefficients: the ladders are then held against what was typed.
std::string TypedFunctionMisses(const Design& d) {
  const auto valueAt = [](const std::string& memo, long double w) {
    std::istringstream lines(memo);
    std::complex<long double> sum = 0.0L;
    for (std::string line; std::getline(lines, line);) sum = sum * std::complex<long double>(0.0L, w) + std::strtold(line.c_str(), nullptr);
    return sum;
  };
  std::string why;
  for (long double w : realisation::CheckFrequencies()) {
    const long double typed = std::abs(valueAt(d.numerator, w) / valueAt(d.denominator, w));
    const long double working = Abs(realisation::Designed(w));
    if (!(std::fabs(working / typed - 1.0L) <= 1e-12L))
      why += " working function " + std::to_string(double(working)) + " for the typed " + std::to_string(double(typed));
  }
  return why;
}

TEST_F(PassiveRealisation, EveryShownCircuitRealisesItsDesign) {
  const std::vector<Design> designs = SweepDesigns();
  ASSERT_FALSE(designs.empty());
  std::vector<std::string> failed;
  std::vector<std::unique_ptr<circuit>> sample;
  int index = 0;
  for (const Design& d : designs) {
    run(d);
    std::string why;
    const std::vector<TCirDraw*> shown = openWindows();
    const auto& boxes = morvane::ErrorBoxReports();
    if (d.expect != "shown") {
      bool boxed = false;
      for (const auto& b : boxes) {
        boxed = boxed || b.line1 == d.expect;
        // The comparison's refusal says why; a zig-zag one names its zero order.
        if (b.heading == "No Circuits Found" && d.zigZag && d.order < 15 &&
            b.line2.value_or("") != "its zig-zag ladders need a negative element in their zero order")
          why = "box says \"" + b.line2.value_or("") + "\"; ";
        if (b.heading == "No Circuits Found" && d.order < 15 && b.line2.value_or("").empty()) why = "box says not why; ";
      }
      if (!shown.empty() || !boxed) why += "not refused with its box";
    } else if (shown.empty()) {
      why = "nothing shown";
      for (const auto& b : boxes) why += " [" + b.heading + ": " + b.line1 + "]";
    }
    // About thirty of the shown circuits, spread over the grid and every form, for ngspice.
    if (++index % 15 == 0 && !shown.empty()) {
      TCirDraw* w = shown[index % shown.size()];
      const int form = 1 + (index / 15) % 3;
      if (w->records[form].valid) {
        sample.push_back(std::make_unique<circuit>(w->records[form]));
        sample.back()->design.digits = 15;  // the values written to the last digit that counts
      }
    }
    if (d.type == 7 && !shown.empty()) why += TypedFunctionMisses(d);
    for (TCirDraw* w : shown)
      for (int form = 1; form <= 3; ++form) {
        const circuit& c = w->records[form];
        if (!c.valid) continue;
        const long double gain = d.type == 7 ? Abs(realisation::Designed(0.0L)) : 1.0L;
        std::string miss = realisation::Misses(c, Agreement(d), -1.0L, 50.0L, gain);
        if (!SourceAllowed(d, c.sourceOhms + c.balancedSourceResistance))
          miss += "source " + std::to_string(double(c.sourceOhms + c.balancedSourceResistance)) + "; ";
        if (!miss.empty())
          why += "\n    filter " + std::to_string(w->filterNumber) + " form " + std::to_string(form) + " " +
                 std::string(1, char(c.sourceKind)) + ": " + miss.substr(0, 240);
      }
    if (!why.empty()) failed.push_back(realisation::Describe(d) + ": " + why);
  }
  std::string all;
  for (const std::string& f : failed) all += f + "\n";
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << designs.size() << " designs:\n" << all;
  EXPECT_GE(sample.size(), 20u) << "the ngspice sample";
  for (const auto& c : sample) EXPECT_EQ(DeckMisses(*c), "") << realisation::Describe(DesignOf(*c));
  char worst[64];
  std::snprintf(worst, sizeof worst, "%.3g", worstDeckDb);
  RecordProperty("worst deck dB", worst);
  RecordProperty("decks", std::to_string(sample.size()));
  std::snprintf(worst, sizeof worst, "%.3g", worstNodalDb);
  RecordProperty("worst nodal dB", worst);
  RecordProperty("ngspice off its own deck", std::to_string(spiceOffItsOwnDeck));
}

}  // namespace
namespace {

// An even-order Chebyshev II or Hourglass from an ideal source: gen_ideal_source_shift.py
// follows, in 40 digits from the working function, every order of the zeros the ladder can
// take from the load end (the shunt capacitor and the series coil first take the same
// values); where none gives positive elements the command refuses the design and says why,
// where one does it shows it. For the order-4 Chebyshev II, whose one pair of zeros leaves
// no other order, the ladders it made hold the negative value that order needs.
TEST_F(PassiveRealisation, AnEvenOrderLadderFromAnIdealSourceNeedsANegativeElementWhereEveryOrderDoes) {
  std::string path = MORVANE_TEST_DATA;
  path += "/ideal_source_shift.txt";
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line) && line[0] == '#') {
  }
  std::istringstream row(line);
  long double zero = 0, reactance = 0, capacitor = 0, coil = 0;
  row >> zero >> reactance >> capacitor >> coil;
  ASSERT_LT(capacitor, 0.0L);
  int designs = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream r(line);
    int t = 0, order = 0, pairs = 0, ended = 0;
    std::string verdict;
    r >> t >> order >> pairs >> ended >> verdict;
    Design d{t, "Low Pass", order, 0.0, 'V'};
    d.evenOrderMod = true;
    SCOPED_TRACE(realisation::Describe(d));
    ++designs;
    run(d);
    if (verdict == "positive") {
      ASSERT_FALSE(openWindows().empty());
      for (TCirDraw* w : openWindows()) EXPECT_EQ(realisation::Misses(w->records[1], Agreement(d), 0.0L, 50.0L), "");
      continue;
    }
    EXPECT_TRUE(openWindows().empty());
    ASSERT_FALSE(morvane::ErrorBoxReports().empty());
    EXPECT_EQ(morvane::ErrorBoxReports().back().line2.value_or(""), "its ladders need a negative element at these terminations");
    if (t != 4 || order != 4) continue;
    const circuit& capacitorFirst = circuitSlots[0][1];
    const circuit& coilFirst = circuitSlots[0][2];
    ASSERT_EQ(capacitorFirst.elementCount, 4);
    ASSERT_EQ(coilFirst.elementCount, 4);
    EXPECT_EQ(capacitorFirst.kind[4], 0);
    EXPECT_EQ(coilFirst.kind[4], 1);
    EXPECT_NEAR(double(capacitorFirst.value[4] / capacitor), 1.0, 1e-9);
    EXPECT_NEAR(double(coilFirst.value[4] / coil), 1.0, 1e-9);
  }
  EXPECT_EQ(designs, 12);
}

// Long Hourglass ladders at 10:1, whose zero order the search kept needs a negative series
// element: rebuilt exactly, the order's ladder has it; the extended one was positive by its
// rounding alone and 7 to 38 per cent off the design. The command refuses them for that
// element, and the record holds it.
TEST_F(PassiveRealisation, AnExactLadderWithANegativeElementIsRefusedForIt) {
  for (const char* cls : {"Low Pass", "Band Pass"})
    for (int order : {19, 20}) {
      Design d{5, cls, order, 10.0, 'B'};
      d.evenOrderMod = order % 2 == 0;
      SCOPED_TRACE(realisation::Describe(d));
      run(d);
      EXPECT_TRUE(openWindows().empty());
      ASSERT_FALSE(morvane::ErrorBoxReports().empty());
      EXPECT_EQ(morvane::ErrorBoxReports().back().line2.value_or(""), "its ladders need a negative element at these terminations");
      const circuit& c = circuitSlots[0][1];
      bool negative = false;
      for (int i = 1; i <= c.elementCount; ++i)
        negative = negative || (c.kind[i] == 3 ? c.resonatorL[i] < 0.0L || c.resonatorC[i] < 0.0L : c.value[i] < 0.0L);
      EXPECT_TRUE(negative);
    }
}

// A source a millionth of the load, or a million times it: every type and class, odd and
// even order (the even ones with the modification their types need), a typed Custom
// function, from both sources,
// builds ladders that realise the design at those terminations, or says with a box why it
// has none; never a circuit with a negative or non-finite element.
TEST_F(PassiveRealisation, ExtremeTerminationRatiosBuildOrRefuse) {
  int shown = 0, refused = 0;
  // The typed function last, after a band stop: its design checks read the gain of the
  // class in force, not of the class its function's snapshot kept from the design before.
  for (int t = 0; t <= 7; ++t)
    for (const char* cls : {"Low Pass", "High Pass", "Band Pass", "Band Stop"})
      for (int order : {4, 5})
        for (double ratio : {1e-6, 1e6}) {
          if (t == 7 && (order == 4 || std::string(cls) != "Low Pass")) continue;
          Design d{t, cls, order, ratio, 'B'};
          d.evenOrderMod = order % 2 == 0 && t >= 3;
          if (t == 7) {  // a typed Butterworth n 3 at 1000 rad/s
            d.order = 3;
            d.numerator = "1e9";
            d.denominator = "1\n2000\n2e6\n1e9";
          }
          SCOPED_TRACE(realisation::Describe(d));
          run(d);
          const std::vector<TCirDraw*> windows = openWindows();
          if (windows.empty()) {
            ++refused;
            ASSERT_FALSE(morvane::ErrorBoxReports().empty());
            const auto& box = morvane::ErrorBoxReports().back();
            EXPECT_EQ(box.heading, "No Circuits Found");
            EXPECT_FALSE(box.line2.value_or("").empty()) << "the box says why";
          } else {
            ++shown;
          }
          for (TCirDraw* w : windows)
            for (int form = 1; form <= 3; ++form) {
              if (!w->records[form].valid) continue;
              const long double gain = t == 7 ? Abs(realisation::Designed(0.0L)) : 1.0L;
              EXPECT_EQ(realisation::Misses(w->records[form], 1e-9L, -1.0L, 50.0, gain), "")
                  << "filter " << w->filterNumber << " form " << form;
              EXPECT_TRUE(SourceAllowed(d, w->records[form].sourceOhms + w->records[form].balancedSourceResistance))
                  << "filter " << w->filterNumber << " form " << form;
            }
        }
  RecordProperty("shown", std::to_string(shown));
  RecordProperty("refused", std::to_string(refused));
}

}  // namespace
