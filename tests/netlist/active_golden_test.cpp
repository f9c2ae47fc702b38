// The text of active and switched-capacitor decks: the two worked decks line for line (the
// switched one also accepted by ngspice), and the edge cases of sources, stages, models and
// the digits flag as one table of hand-filled records and the lines each must (or must
// not) hold; every deck has unique element names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "numeric/capacity.h"
#include "tests/netlist/active_netlist_fixture.h"

using namespace actnet;

namespace {

// Starts a record whose stage loop and output both stand at `count`; the parallel cases move
// `outputStage` on afterwards. The 6283 rad/s reference lies under the 10000 at which the source
// pulse gets a rise time, so decks made from it have "PULSE 0 1 0 0 0" unless a case raises it.
// The stages are left for the caller to fill.
std::unique_ptr<Actcir> Empty(int count, bool switched = false) {
  auto c = std::make_unique<Actcir>();
  c->clear();
  c->count = c->outputStage = count;
  c->switched = switched;
  c->topology = static_cast<int>(switched ? ImplementationCode::SwitchedCascade : ImplementationCode::Thomas1);
  c->design.digits = 4;
  c->design.referenceFrequency = 6283.0;
  c->design.samplePeriod = 1e-5;
  return c;
}

// Resets the slot before setting it, so call it ahead of `R` and `C`: a second call on the same
// slot drops what they stored. The 1e4 in `rcon` is what gives the simple op-amp model its "Rout 5
// 3 1e-06", being 1e4 / 1e10; switched records overwrite it with a capacitance.
actstage& Stage(Actcir& c, int k, int type) {
  actstage& s = c.stage[k];
  s.reset();
  s.type = type;
  s.rcon = 1e4L;
  return s;
}

// Marks the slot as present even when `v` is 0, which is how the zero-R2 and switched follower
// cases are made. In a switched record `sign` picks the form of the line: 1 a POSSWITCHCAP call,
// -1 a NEGSWITCHCAP call, 0 a plain resistor, and 2 no line at all.
void R(actstage& s, int slot, long double v, int sign = 0) {
  s.hasR[slot] = true;
  s.R[slot] = v;
  s.swR[slot] = sign;
}
// Capacitors carry no sign: in switched decks too they are written as plain C lines, such as "C104
// 9 4 1E-11".
void C(actstage& s, int slot, long double v) {
  s.hasC[slot] = true;
  s.C[slot] = v;
}

// The lines between the sources and the sweep (or the transient of a switched deck).
std::vector<std::string> ElementLines(const NetlistLines& deck, size_t from) {
  // `from` has to point past the source header, 4 lines in a continuous deck and 8 in a switched
  // one. The header of a switched deck holds empty lines, and an empty line ends the collection,
  // so a smaller index would return too little.
  std::vector<std::string> lines;
  for (size_t k = from; k < deck.lines.size(); ++k) {
    const std::string& l = deck.lines[k];
    if (l.rfind(".AC", 0) == 0 || l.rfind(".TRAN", 0) == 0 || l == ".END" || l.empty() ||
        l.rfind("* The reference of the plots", 0) == 0)
      break;
    lines.push_back(l);
  }
  return lines;
}

// Compares the whole line, so node order, number format and spacing all count.
bool Has(const NetlistLines& deck, const std::string& line) {
  return std::find(deck.lines.begin(), deck.lines.end(), line) != deck.lines.end();
}
// Matches the start of a line anywhere in the deck, the subcircuit bodies included. That lets
// "Rin" be ruled out inside a model, but a short prefix also catches longer names: "R11" would
// match R110 to R119.
bool HasPrefix(const NetlistLines& deck, const std::string& prefix) {
  return std::any_of(deck.lines.begin(), deck.lines.end(),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The 13 is the length of ".PLOT TRAN V(". For ".PLOT TRAN V(6)" the bracket closes at index 14,
// so one character, "6", is returned. A deck without a transient plot gives an empty string.
std::string PlotNode(const NetlistLines& deck) {
  for (const std::string& line : deck.lines)
    if (line.rfind(".PLOT TRAN V(", 0) == 0) return line.substr(13, line.find(')') - 13);
  return "";
}

// Traces the node numbering by hand. Stage 1 takes nodes 1 to 3 and leaves its output at 3; stage
// 2 starts from there and adds 4 to 9. An element's name is its letter, the stage number and the
// slot in two digits, so slot 3 of stage 2 is R203.
TEST(ActiveDeckText, WorkedContinuousCascade) {
  auto c = Empty(2);
  actstage& a = Stage(*c, 1, 4);
  R(a, 1, 1e4L);
  R(a, 2, 1e4L);
  C(a, 2, 1.59e-8L);
  actstage& b = Stage(*c, 2, 1);
  for (int k : {1, 2, 5, 6, 7}) R(b, k, 1e4L);
  R(b, 3, 2.2e4L);
  C(b, 8, 1e-8L);
  C(b, 9, 1e-8L);
  const NetlistLines deck = DeckOf(*c);
  ASSERT_GE(deck.lines.size(), 4u);
  EXPECT_EQ(deck.lines[0], "MULTIPLE ANALYSES");
  EXPECT_EQ(deck.lines[1], "*");
  EXPECT_EQ(deck.lines[2], "V1 1 0 PULSE 0 1 0 0 0 AC 1");
  EXPECT_EQ(deck.lines[3], "*V1 1 0 PULSE 0 1 0 0 0");
  // Compared as a whole vector, so an extra element, a missing one or a changed order fails as
  // well as a wrong value.
  const std::vector<std::string> want = {
      "R101 1 2 1E+04",  "R102 2 3 1E+04",  "C102 2 3 1.59E-08", "X101 0 2 3 OPAMP", "R201 3 9 1E+04",
      "R202 3 5 1E+04",  "R203 3 7 2.2E+04", "R205 5 6 1E+04",   "R206 7 8 1E+04",   "R207 4 5 1E+04",
      "C208 6 7 1E-08",  "C209 8 9 1E-08",  "X201 0 9 4 OPAMP",  "X202 0 5 6 OPAMP", "X203 0 7 8 OPAMP"};
  EXPECT_EQ(ElementLines(deck, 4), want);
  // the sweep follows the last element directly
  const auto ac = std::find_if(deck.lines.begin(), deck.lines.end(), [](const std::string& l) { return l.rfind(".AC", 0) == 0; });
  ASSERT_NE(ac, deck.lines.end());
  EXPECT_EQ(*(ac - 1), "X203 0 7 8 OPAMP");
  // The ranges are given in rad/s and the sweep in Hz: 2 pi x 100 and 2 pi x 10000 come out as 100
  // and 1E+04.
  EXPECT_EQ(*ac, ".AC DEC 200 100 1E+04");
  // The output is node 6, driven by the second of stage 2's three amplifiers, and not 9, the
  // highest node number in use.
  EXPECT_EQ(PlotNode(deck), "6");
  EXPECT_TRUE(HasPrefix(deck, ".PLOT AC VDB(6) "));
  EXPECT_TRUE(NamesAreUnique(deck));
  // after ".END" two empty lines, the simple model and the pivoting that keeps ngspice's digits
  const auto end = std::find(deck.lines.begin(), deck.lines.end(), ".END");
  ASSERT_NE(end, deck.lines.end());
  const std::vector<std::string> models(end + 1, deck.lines.end());
  const std::vector<std::string> simple = {"", "", "*OpAmp Simple Model   1=+in   2=-in   3=Vo", ".SUBCKT OPAMP 1 2 3",
                                           "E1 4 0 1 2 1", "E0 5 0 4 0 1.E+10", "Rout 5 3 1e-06", ".ENDS OPAMP",
                                           "", "*Pivots by size, for all the digits of the solution",
                                           ".OPTIONS PIVREL=1"};
  EXPECT_EQ(models, simple);
}

// The resistor slots hold farads here: 1e-12 is a 1 pF switched capacitor, in line with the 1e-12
// in `rcon`. Slot 4 has sign 0 on purpose, so that the deck must also show a plain resistor, "R104
// 9 4 1E-12", among the switched elements.
std::unique_ptr<Actcir> WorkedSwitchedStage() {
  auto c = Empty(1, true);
  actstage& s = Stage(*c, 1, 12);
  s.rcon = 1e-12L;
  R(s, 1, 1e-12L, 1);
  R(s, 2, 2e-12L, -1);
  R(s, 4, 1e-12L, 0);
  R(s, 5, 1e-12L, 1);
  C(s, 4, 1e-11L);
  C(s, 9, 1e-11L);
  return c;
}

TEST(ActiveDeckText, WorkedSwitchedStageRunsInNgspice) {
  auto c = WorkedSwitchedStage();
  GraphRanges ranges = KiloHertzRanges();
  // Twenty clock periods of 1e-5 s, which keeps the ngspice run short; the value returns as the
  // end time in the .TRAN line.
  ranges.maxTime = 2e-4;
  NetlistLines deck;
  WriteActiveDeck(*c, deck, true, ranges, nullptr, nullptr);
  // Nodes 1 and 2 belong to the clocks, so the input source moves to node 3. The clocks do not
  // overlap: VCN is back at 0 at 0.1 + 0.01 + 4.79 + 0.01 = 4.91 us and VCP starts to rise at 5.1
  // us. The input steps at 4.95 us, inside that gap, while both clocks are low.
  const std::vector<std::string> sources = {
      "MULTIPLE ANALYSES", "*", "V1 3 0 PULSE 0 1 4.95E-06 1E-08 0", "", "*Positive Clock and Negative Clocks",
      "VCP 1 0 PULSE 0 1 5.1E-06 1E-08 1E-08 4.79E-06 1E-05", "VCN 2 0 PULSE 0 1 1E-07 1E-08 1E-08 4.79E-06 1E-05",
      ""};
  // Guards the iterator range of the next check, which reads eight lines without looking at the
  // deck's length.
  ASSERT_GT(deck.lines.size(), sources.size());
  EXPECT_EQ(std::vector<std::string>(deck.lines.begin(), deck.lines.begin() + 8), sources);
  // Each switched call lists its two circuit nodes, then the clock nodes 1 and 2, and passes its
  // capacitance as A. The same A appears as "C1 5 6 {A}" in the subcircuit bodies.
  const std::vector<std::string> want = {"XR101 3 9 1 2 POSSWITCHCAP PARAMS: A=1E-12",
                                         "XR102 3 5 1 2 NEGSWITCHCAP PARAMS: A=2E-12",
                                         "R104 9 4 1E-12",
                                         "C104 9 4 1E-11",
                                         "XR105 5 6 1 2 POSSWITCHCAP PARAMS: A=1E-12",
                                         "C109 6 9 1E-11",
                                         "X101 0 9 4 OPAMP",
                                         "X102 0 5 6 OPAMP"};
  EXPECT_EQ(ElementLines(deck, 8), want);
  EXPECT_FALSE(HasPrefix(deck, ".AC"));
  EXPECT_FALSE(HasPrefix(deck, ".PLOT AC"));
  EXPECT_TRUE(Has(deck, ".TRAN  1E-06 0.0002 0 2.5E-06"));
  EXPECT_EQ(PlotNode(deck), "6");
  for (const char* line : {".SUBCKT POSSWITCHCAP 1 2 3 4", ".SUBCKT NEGSWITCHCAP 1 2 3 4", "C1 5 6 {A}",
                           ".MODEL SGEN SW (VT=0.5 VH=0.4 RON=1.0000E-03 ROFF=1.0000E+12)"})
    EXPECT_TRUE(Has(deck, line)) << line;
  EXPECT_TRUE(NamesAreUnique(deck));
  // a plain resistor is no charge element: the deck is run for its start only
  morvane::test::TempFolder scratch("actnet-worked");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
  EXPECT_TRUE(run.clean()) << run.summary();
  const morvane::test::SpicePlot* tran = run.plot("Transient");
  // Fatal, because the lines after it dereference the plot.
  ASSERT_NE(tran, nullptr);
  EXPECT_GE(tran->variable("v(6)"), 0);
  // The 2.5E-06 step limit alone asks for only 80 steps in 2e-4 s; the clock edges, 1E-08 long,
  // force further points, so a run that follows the clocks passes 100.
  EXPECT_GT(tran->points.size(), 100u);
}

// One row of the edge-case table. The default initializers let a row stop after the fields it
// needs; a row that sets `withAnalyses` has to spell out `plotNode` before it.
struct Case {
  const char* label;
  // A function and not a finished circuit, so each row builds its own record when its turn comes
  // and cannot disturb another row.
  std::function<std::unique_ptr<Actcir>()> record;
  std::vector<std::string> present = {};  // lines the deck holds
  std::vector<std::string> absent = {};   // prefixes of lines it must not hold
  // Null skips the check of the output node.
  const char* plotNode = nullptr;
  bool withAnalyses = true;
};

// The second stage is a probe. Its R201 line shows two things at once: the node where stage 1 is
// tapped and the first number the node counter has free. "R201 4 8 1000" means a tap at 4 with
// nodes up to 7 used; three dividers take 8, 9 and 10 as well, and the line becomes "R201 4 11
// 1000".
std::unique_ptr<Actcir> ThomasThen6(bool dividers, int type = 1, int tap = 0) {
  auto c = Empty(2);
  actstage& s = Stage(*c, 1, type);
  // Tells only in the type 2 cases: clear taps node 2, set taps node 4.
  s.lowpassT2 = tap;
  for (int k : {1, 4, 6, 7, 8, 9, 11, 13, 15}) R(s, k, 1e4L);
  C(s, 4, 1e-8L);
  C(s, 5, 1e-8L);
  if (dividers)
    for (int k : {10, 12, 14}) R(s, k, 2e4L);
  actstage& d = Stage(*c, 2, 6);
  R(d, 1, 1e3L);
  C(d, 2, 1e-9L);
  return c;
}

// Three type-10 stages of a ladder (low pass: the third of code 4).
std::unique_ptr<Actcir> Ladder(bool lowPass) {
  // Each type-10 stage adds six nodes, so the stages start from nodes 1, 7 and 13. In the low-pass
  // form R2 closes the loop backwards: R102 comes from node 8, the first new node of stage 2, and
  // R202 from 7 + 8 = 15, the output of the code 4 stage.
  auto c = Empty(3);
  c->topology = static_cast<int>(ImplementationCode::LeapFrog);
  c->ladderLowPass = lowPass;
  c->ladderBandPass = !lowPass;
  for (int k = 1; k <= 3; ++k) {
    actstage& s = Stage(*c, k, lowPass && k == 3 ? 4 : 10);
    if (s.type == 4) {
      R(s, 1, 1e4L);
      R(s, 2, 1e4L);
      C(s, 2, 1e-8L);
      continue;
    }
    for (int slot : {1, 2, 4, 6, 7, 8, 9}) R(s, slot, 1e4L);
    C(s, 4, 1e-8L);
    C(s, 5, 1e-8L);
    if (!lowPass) {
      // The coupling resistors appear under the number of the stage they feed, hence R211 and R311
      // but no R111. For stage 3 the previous stage starts from node 7, so they leave from 7 + 6 =
      // 13 and 7 + 2 = 9.
      R(s, 11, 3e4L);
      R(s, 12, 4e4L);
      s.polarity = k == 2 ? 1 : 0;
    }
  }
  return c;
}

// The resistors all have different values, so a slot written under a wrong number shows in the
// line. With `zeroR2` the slot stays present at 0 ohm: R102 is left out, its two nodes become one
// and the output drops from node 5 to 4.
std::unique_ptr<Actcir> PositiveSab(bool zeroR2) {
  auto c = Empty(1);
  actstage& s = Stage(*c, 1, 8);
  R(s, 1, 1e4L);
  R(s, 2, zeroR2 ? 0.0L : 2e4L);
  R(s, 3, 3e4L);
  C(s, 4, 1e-8L);
  C(s, 5, 1e-8L);
  R(s, 6, 5e4L);
  R(s, 7, 6e4L);
  R(s, 8, 7e4L);
  return c;
}

// Slot 0 of each stage is its path into the summing node, and slot 0 of `stage[0]` the direct path
// from the input, written as R0 or C0. The amplifier's feedback sits in slot 2 of stage 2, past
// `count`; it is written as R202 only with `finalGain`, and the output then moves from node 4 to
// 5.
std::unique_ptr<Actcir> ParallelSum(bool finalGain, bool resistors) {
  auto c = Empty(1);
  c->topology = static_cast<int>(ImplementationCode::Parallel);
  c->finalGain = finalGain;
  c->outputStage = 2;
  actstage& a = Stage(*c, 1, 4);
  R(a, 1, 1e4L);
  R(a, 2, 1e4L);
  C(a, 2, 1e-8L);
  if (resistors) {
    R(c->stage[0], 0, 2e4L);
    R(a, 0, 3e4L);
  } else {
    // With capacitors alone the summing node has no DC path to ground, so the deck must add Rdum0.
    C(c->stage[0], 0, 1e-9L);
    C(a, 0, 2e-9L);
  }
  actstage& sum = Stage(*c, 2, 4);
  R(sum, 2, 5e4L);
  return c;
}

// Sets the presence flags even for a zero `rin` or `rout`, so those cases test the value and not
// the flag: zero `rin` gives no Rin line, zero `rout` gives 1e4 / 1e10 = 1e-06. In the model the
// gain is A/B = 1e6 / 10 = 1e5, and Rp of 1 ohm with Cp puts the pole at B Hz.
std::unique_ptr<Actcir> Modelled(long double rin, long double rout) {
  auto c = Empty(1);
  actstage& s = Stage(*c, 1, 4);
  R(s, 1, 1e4L);
  R(s, 2, 1e4L);
  c->realOpAmps = true;
  s.ampSet = true;
  s.gbw = 1e6L;
  s.bw = 10.0L;
  s.rin = rin;
  s.cin = 2e-12L;
  s.rout = rout;
  s.rinSet = s.cinSet = s.routSet = true;
  return c;
}

TEST(ActiveDeckText, EdgeCasesOfSourcesStagesAndModels) {
  const std::vector<Case> cases = {
      {"design frequency below 10000 rad/s",
       [] { return ThomasThen6(false); },
       {"V1 1 0 PULSE 0 1 0 0 0 AC 1", "*V1 1 0 PULSE 0 1 0 0 0"}},
      {"design frequency of 10000 rad/s",
       [] {
         auto c = ThomasThen6(false);
         // The limit itself already counts as high: at exactly 10000 the pulse has the 1E-07 rise
         // time.
         c->design.referenceFrequency = 10000.0;
         return c;
       },
       {"V1 1 0 PULSE 0 1 0 1E-07 0 AC 1", "*V1 1 0 PULSE 0 1 0 1E-07 0"}},
      {"thomas without dividers: R11, R13, R15 at ground, counter + 6",
       [] { return ThomasThen6(false); },
       {"R111 2 0 1E+04", "X101 0 7 2 OPAMP", "R113 4 0 1E+04", "X102 0 3 4 OPAMP", "R115 6 0 1E+04",
        "X103 0 5 6 OPAMP", "R201 4 8 1000"},
       {"R110", "R112", "R114"},
       "8"},
      {"thomas with three dividers: nodes B+7 to B+9, counter + 9",
       [] { return ThomasThen6(true); },
       {"R110 0 8 2E+04", "R111 2 8 1E+04", "X101 8 7 2 OPAMP", "R112 0 9 2E+04", "R113 4 9 1E+04",
        "X102 9 3 4 OPAMP", "R114 0 10 2E+04", "R115 6 10 1E+04", "X103 10 5 6 OPAMP", "R201 4 11 1000"},
       {},
       "11"},
      {"thomas 2, all-pole tap clear: amplifier 1's output", [] { return ThomasThen6(false, 2, 0); }, {"R201 2 8 1000"}},
      {"thomas 2, all-pole tap set: amplifier 2's output", [] { return ThomasThen6(false, 2, 1); }, {"R201 4 8 1000"}},
      {"thomas input block and R23",
       [] {
         auto c = ThomasThen6(false);
         // Slots 22 and 23 are written as numbers 16 and 17. The block puts one node ahead of the
         // stage, so the whole stage moves up by one: the tap goes from 4 to 5 and the next free
         // node from 8 to 9.
         R(c->stage[1], 22, 4.7e3L);
         C(c->stage[1], 22, 1e-10L);
         R(c->stage[1], 23, 1e4L);
         return c;
       },
       {"R116 1 2 4700", "C116 1 2 1E-10", "R117 2 0 1E+04", "R101 2 8 1E+04", "R201 5 9 1000"}},
      {"low-pass ladder: R2 from the next stage's first output, B+8 before code 4",
       [] { return Ladder(true); },
       {"R102 8 3 1E+04", "R202 15 9 1E+04", "R301 10 14 1E+04", "X301 0 14 15 OPAMP"},
       {"R211", "R212", "R311"},
       "15"},
      {"band-pass ladder: the previous stage's R11 and R12 from P+6 and P+2",
       [] { return Ladder(false); },
       {"R102 1 3 1E+04", "R211 7 8 3E+04", "R212 3 8 4E+04", "R311 13 16 3E+04", "R312 9 16 4E+04"},
       {"R111", "R112"},
       "16"},
      {"akerberg, amplifier 3 output",
       [] {
         auto c = Ladder(false);
         // With both ladder flags clear and a single stage left, the record is an ordinary
         // one-stage circuit; polarity 2 selects the third amplifier's output, node 6.
         c->ladderBandPass = false;
         c->count = c->outputStage = 1;
         c->stage[1].polarity = 2;
         return c;
       },
       {"X103 0 5 6 OPAMP"},
       {},
       "6"},
      {"positive SAB", [] { return PositiveSab(false); },
       {"R102 2 3 2E+04", "R103 3 0 3E+04", "C104 2 5 1E-08", "C105 1 4 1E-08", "R107 4 5 6E+04", "R108 2 0 7E+04",
        "X101 3 4 5 OPAMP"},
       {},
       "5"},
      {"positive SAB with a zero R2: the nodes above it one lower", [] { return PositiveSab(true); },
       {"R103 2 0 3E+04", "C104 2 4 1E-08", "C105 1 3 1E-08", "R107 3 4 6E+04", "R108 2 0 7E+04", "X101 2 3 4 OPAMP"},
       {"R102"},
       "4"},
      // 13, 14 (the T network's) and the feed 5 are no part of the attenuator's variant: the
      // analysis leaves them out, and so does the deck.
      {"positive SAB with both input blocks: block 1 keeps its slot numbers",
       [] {
         auto c = PositiveSab(false);
         actstage& s = c->stage[1];
         // Two input blocks add two nodes, which moves the output from 5 to 7. Slots 18 and 19
         // stay R118 and R119 here; they turn into R111 and R112 only when block 1 stands alone.
         R(s, 18, 1e3L);
         R(s, 19, 2e3L);
         R(s, 22, 3e3L);
         R(s, 9, 4e3L);
         R(s, 10, 5e3L);
         R(s, 13, 6e3L);
         R(s, 14, 7e3L);
         return c;
       },
       {"R118 1 2 1000", "R119 2 7 2000", "R122 2 0 3000", "R109 2 3 4000", "R110 3 0 5000", "R101 3 4 1E+04"},
       {"R111", "R112", "C105"},
       "7"},
      {"positive SAB with block 1 alone: R19 to the output",
       [] {
         auto c = PositiveSab(false);
         R(c->stage[1], 18, 1e3L);
         R(c->stage[1], 19, 2e3L);
         return c;
       },
       {"R111 1 2 1000", "R112 2 6 2000", "R101 2 3 1E+04", "X101 4 5 6 OPAMP"},
       {"C105"},
       "6"},
      {"negative SAB without R7 and C7: counter + 3, the non-inverting side at ground",
       [] {
         auto c = Empty(2);
         actstage& s = Stage(*c, 1, 9);
         // R6 and R8 are filled although their lines must not appear: without slot 7 the
         // amplifier's positive input goes straight to node 0.
         for (int k : {1, 3, 6, 8}) R(s, k, 1e4L);
         C(s, 4, 1e-8L);
         C(s, 5, 1e-8L);
         actstage& d = Stage(*c, 2, 6);
         R(d, 1, 1e3L);
         return c;
       },
       {"X101 0 3 4 OPAMP", "R201 4 5 1000"},
       {"R106", "R108"}},
      {"negative SAB with slots 13 and 7: both written, 13 under its own number",
       [] {
         auto c = Empty(1);
         actstage& s = Stage(*c, 1, 9);
         for (int k : {1, 3, 6, 7, 8, 13}) R(s, k, 1e4L);
         C(s, 4, 1e-8L);
         C(s, 5, 1e-8L);
         return c;
       },
       {"R113 1 3 1E+04", "R107 5 0 1E+04", "R108 4 5 1E+04", "X101 5 3 4 OPAMP"},
       {"R106"},
       "4"},
      {"gic with attenuator: R8 ends at the attenuator node",
       [] {
         auto c = Empty(2);
         actstage& t = Stage(*c, 1, 1);
         for (int k : {1, 4, 6, 7, 8, 9}) R(t, k, 1e4L);
         C(t, 4, 1e-8L);
         C(t, 5, 1e-8L);
         actstage& s = Stage(*c, 2, 7);
         // Slots 7 and 11 are left empty, so the expected R207 and R211 can only come from slots
         // written under another number.
         for (int k : {1, 2, 3, 5, 6, 8, 9, 10, 21}) R(s, k, 1e4L);
         C(s, 4, 1e-8L);
         return c;
       },
       {"R209 4 8 1E+04", "R210 8 0 1E+04", "R211 8 12 1E+04", "R201 8 9 1E+04", "R207 13 8 1E+04",
        "X201 9 11 12 OPAMP", "X202 13 11 10 OPAMP"},
       {"R208"},
       "12"},
      // The closing follower's DC path weighs nothing beside its output, whatever the
      // resistive constant: Rc squared was 1e8 ohm at 10k (a load the analysis leaves out)
      // and 1e-24 ohm at a switched stage's picofarad, a short across the output.
      {"first-order follower at the end: a 1e15 ohm DC path",
       [] {
         auto c = Empty(1);
         actstage& s = Stage(*c, 1, 3);
         R(s, 1, 1e4L);
         C(s, 2, 1e-8L);
         return c;
       },
       {"R101 1 2 1E+04", "C102 2 0 1E-08", "Rdum101 3 0 1E+15", "X101 2 3 3 OPAMP"},
       {},
       "3"},
      {"switched follower at the end: the same DC path",
       [] {
         auto c = Empty(1, true);
         actstage& s = Stage(*c, 1, 3);
         // A capacitance in `rcon` must not reach the dummy resistor, which stays at 1E+15 as in
         // the continuous case.
         s.rcon = 1e-12L;
         R(s, 1, 0.0L);
         return c;
       },
       {"Rdum101 5 0 1E+15", "X101 3 5 5 OPAMP"},
       {},
       "5"},
      {"parallel sum with final gain", [] { return ParallelSum(true, true); },
       {"R0 1 4 2E+04", "R100 3 4 3E+04", "R202 4 5 5E+04", "X201 0 4 5 OPAMP"},
       {"Rdum0"},
       "5"},
      {"parallel sum without final gain: the summing node, no amplifier", [] { return ParallelSum(false, true); },
       {"R0 1 4 2E+04", "R100 3 4 3E+04"},
       {"R202", "X201"},
       "4"},
      {"parallel sum of capacitors: the ground dummy", [] { return ParallelSum(false, false); },
       {"C0 1 4 1E-09", "C100 3 4 2E-09", "Rdum0 0 4 1E+15"},
       {},
       "4"},
      {"parallel form: a stage of code 11 sums from the input node",
       [] {
         auto c = ParallelSum(true, true);
         c->count = 2;
         c->outputStage = 3;
         // Copy the sum to slot 3 first: the `Stage` call below resets slot 2, where it was built.
         c->stage[3] = c->stage[2];
         actstage& empty = Stage(*c, 2, 11);
         R(empty, 0, 7e4L);
         return c;
       },
       {"R0 1 4 2E+04", "R100 3 4 3E+04", "R200 1 4 7E+04", "R302 4 5 5E+04", "X301 0 4 5 OPAMP"},
       {},
       "5"},
      {"stage codes 0, 11 and 99 write nothing and leave the counters",
       [] {
         auto c = ThomasThen6(false);
         c->count = c->outputStage = 5;
         // The probe has to be saved to slot 5 before the loop overwrites slot 2. Stages 2 to 4
         // then hold a full set of Thomas parts, so only their type codes can keep R201, R301 and
         // R401 out. R501 gets the nodes 4 and 8 that R201 has in the two-stage circuit.
         c->stage[5] = c->stage[2];
         for (int k = 2; k <= 4; ++k) c->stage[k] = c->stage[1];
         c->stage[2].type = 11;
         c->stage[3].type = 99;
         c->stage[4].type = 0;
         return c;
       },
       {"R501 4 8 1000"},
       {"R201", "R301", "R401"},
       "8"},
      {"switched signs: -1 negative, 0 a resistor, 2 no line",
       [] {
         auto c = WorkedSwitchedStage();
         c->stage[1].swR[5] = -1;
         c->stage[1].swR[1] = 2;
         return c;
       },
       {"XR105 5 6 1 2 NEGSWITCHCAP PARAMS: A=1E-12", "R104 9 4 1E-12"},
       {"XR101", "R101"}},
      {"switched biquad slot 8 beside slot 7",
       [] {
         auto c = WorkedSwitchedStage();
         // Both slots join nodes 4 and 5, so the two calls stand in parallel and neither replaces
         // the other.
         R(c->stage[1], 7, 3e-12L, 1);
         R(c->stage[1], 8, 4e-12L, -1);
         return c;
       },
       {"XR107 4 5 1 2 POSSWITCHCAP PARAMS: A=3E-12", "XR108 4 5 1 2 NEGSWITCHCAP PARAMS: A=4E-12"}},
      {"simple model whatever stage 1 holds",
       [] {
         auto c = Modelled(1e6L, 100.0L);
         // The amplifier values stay in the record; clearing this flag alone must bring back the
         // simple model.
         c->realOpAmps = false;
         return c;
       },
       {"X101 0 2 3 OPAMP", ".SUBCKT OPAMP 1 2 3", "E1 4 0 1 2 1", "E0 5 0 4 0 1.E+10", "Rout 5 3 1e-06"},
       {"Rin", "Cin", "Rout 5 3 100", ".SUBCKT OPAMP2"}},
      {"complex model with R Out",
       [] { return Modelled(1e6L, 100.0L); },
       {"X101 0 2 3 OPAMP PARAMS: A=1E+06 B=10",
        "*OpAmp Complex Model   1=+in   2=-in   10=Vo   A=G*Bw Product(Hz)   B=Bw(Hz)", ".SUBCKT OPAMP 1 2 10",
        "+PARAMS: A=1.E+12 B=1.E+06", "Rin 1 2 1e+06", "Cin 1 2 2e-12", "E1 3 0 1 2 1.0", "Rp 3 4 1.0",
        "Cp 4 0 {1/(6.283185307179586*B)}", "E2 5 0 4 0 {A/B}", "Rout 5 10 100", ".ENDS OPAMP"},
       {"E2 10", "*Switched", ".MODEL SGEN"}},
      // Without an R Out of its own the model has the analysis's, Rc / 1e10.
      {"complex model without R Out, no Rin for R In 0",
       [] { return Modelled(0.0L, 0.0L); },
       {"E2 5 0 4 0 {A/B}", "Rout 5 10 1e-06", "Cin 1 2 2e-12"},
       {"Rin", "E2 10"}},
      {"a second model for a stage with other values",
       [] {
         auto c = Modelled(1e6L, 100.0L);
         c->count = c->outputStage = 2;
         c->stage[2] = c->stage[1];
         // R Out is a fixed number in the subcircuit body, so a different one needs a second
         // subcircuit. A and B travel with each call.
         c->stage[2].rout = 50.0L;
         c->stage[2].bw = 0.0L;  // read as 1 Hz
         return c;
       },
       {"X101 0 2 3 OPAMP PARAMS: A=1E+06 B=10", "X201 0 4 5 OPAMP2 PARAMS: A=1E+06 B=1", ".SUBCKT OPAMP2 1 2 10",
        "Rout 5 10 50", ".ENDS OPAMP2"}},
      {"switch resistances for rcon 10 kohm at 100 rad/s",
       [] {
         auto c = WorkedSwitchedStage();
         // RON and ROFF keep the ratio 1e-15 of the worked stage (1E-03 to 1E+12) while both move
         // down, here to 1E-15 and 1.
         c->stage[1].rcon = 1e4L;
         c->design.referenceFrequency = 100.0;
         return c;
       },
       {".MODEL SGEN SW (VT=0.5 VH=0.4 RON=1.0000E-15 ROFF=1.0000E+00)"}},
      {"a non-finite value is commented out",
       [] {
         auto c = ThomasThen6(false);
         c->stage[2].R[1] = std::numeric_limits<long double>::quiet_NaN();
         // Large but finite, so it is written as an ordinary line; only the NaN above turns into a
         // comment.
         c->stage[2].C[2] = 1e300L;
         return c;
       },
       {"*R201 4 8 NAN non-finite value", "C202 8 0 1E+300"}},
      {"digits flag clear: 20 digits, the sweep and the models, no plots, transient or end",
       [] {
         auto c = ThomasThen6(false);
         // The expected digits are those of the double nearest to 1/3, so the value is narrowed
         // from long double before it is printed.
         c->stage[2].R[1] = 1.0L / 3.0L;
         return c;
       },
       {"R201 4 8 0.33333333333333331483", ".AC DEC 200 100 10000", ".SUBCKT OPAMP 1 2 3", ".ENDS OPAMP"},
       {".PLOT", ".TRAN"},
       nullptr,
       false},
  };
  for (const Case& k : cases) {
    const std::unique_ptr<Actcir> c = k.record();
    const NetlistLines deck = DeckOf(*c, KiloHertzRanges(), k.withAnalyses);
    for (const std::string& line : k.present) EXPECT_TRUE(Has(deck, line)) << k.label << ": " << line << "\n" << deck.text();
    for (const std::string& prefix : k.absent)
      EXPECT_FALSE(HasPrefix(deck, prefix)) << k.label << ": " << prefix << "\n" << deck.text();
    if (k.plotNode != nullptr) {
      EXPECT_EQ(PlotNode(deck), k.plotNode) << k.label;
    }
    EXPECT_TRUE(NamesAreUnique(deck)) << k.label;
    EXPECT_EQ(deck.brackets, 1) << k.label;
    // The analysis flag decides the ".END" line in both directions: present with it, absent
    // without.
    EXPECT_EQ(Has(deck, ".END"), k.withAnalyses) << k.label;
    // the deck ends with ".END" and its models, or with the models alone
    EXPECT_EQ(deck.lines.back().rfind(".", 0), 0u) << k.label;
  }
}

}  // namespace

namespace {

// A stage count past the record's slots writes the slots there are and reports the
// overflow; a negative count writes no stage.
TEST(ActiveDeckText, StageCountOutsideTheRecord) {
  // Held to the end of the test, so it covers both decks written below.
  morvane::CapacityTrapOff trapOff;
  auto c = Empty(200);
  // Every slot from 1 up is filled, so the deck shows where the writer stopped. A type 6 stage
  // adds one node, stage k running from node k to k + 1; the last one written is 103, from node
  // 103 to 104, and its name R10301 has a three-digit stage number.
  for (int k = 1; k < Actcir::stageSlots; ++k) {
    actstage& s = Stage(*c, k, 6);
    R(s, 1, 1e3L);
    C(s, 2, 1e-9L);
  }
  // Read just before the deck is written, so the check compares against this value and not against
  // zero.
  const long before = morvane::capacityOverflowCount();
  const NetlistLines deck = DeckOf(*c);
  EXPECT_GT(morvane::capacityOverflowCount(), before);
  EXPECT_TRUE(Has(deck, "R10301 103 104 1000"));
  EXPECT_EQ(PlotNode(deck), "104");
  EXPECT_TRUE(NamesAreUnique(deck));

  // The stages stay filled and `outputStage` stays at 200, so it is the count alone that
  // suppresses them. The plots then fall back to the input, node 1.
  c->count = -3;
  const NetlistLines none = DeckOf(*c);
  EXPECT_FALSE(HasPrefix(none, "R101"));
  EXPECT_EQ(PlotNode(none), "1");
  EXPECT_TRUE(Has(none, ".END"));
}

}  // namespace
