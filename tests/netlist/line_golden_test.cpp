// Transmission-line decks line by line, on small hand-made lines: the source forms with and
// without a generator resistor, a current source, a segment of zero length, lossy lines in
// metres, feet and inches, the pulse rise time, the twenty-digit deck, the stub forms (open
// and shorted line stubs and the nodes they take, a stub of zero length, the lumped
// capacitor with and without its Q resistor in each of its three forms, the shorted lumped
// stub with Q and series loss, the resistor of a negative length, a crossed position) and
// the dummy block. Every deck runs in ngspice; where the line response models what the deck
// holds, the same line written at 15 digits agrees with it there.
//
// The lines are the deck's own, ".PLOT" lines left out (their ranges come from the
// responses; the ranges test holds them). Sweep 0.05 to 2.9 GHz, transient 0 to 5 ns, line
// load resistance 100 ohms (so every dummy resistor is 1E+10), 4 digits unless said.
// Segments are 50 ohm and stubs 35 ohm lines a quarter wave long at 1 GHz (F=1E+09).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "circuitresponse/timeresponse.h"
#include "lines/lineanalysis.h"
#include "netlist/line.h"
#include "tests/netlist/netlist_fixture.h"
#include "tests/support/netlistinputs.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace {

constexpr long double kQuarterWaveAt1GHz = 0.0749481145L;  // c / 4e9

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// An unbalanced line driven by a voltage source through rg, into 50 ohms.
std::unique_ptr<transline> Line(int positions, double rg = 50) {
  auto t = std::make_unique<transline>();
  t->positionCount = positions;
  t->sourceKind = 'V';
  t->sourceOhms = rg;
  t->balancedSourceOhms = 0;
  t->loadOhms = 50;
  t->design.digits = 4;
  t->design.lineLoadResistance = 100;
  t->design.referenceFrequency = 1;
  t->valid = 1;
  return t;
}

void Segment(transline& t, int j, long double length = kQuarterWaveAt1GHz) {
  tseg& s = t.segments[j];
  s.length = length;
  s.z0 = 50;
  s.velocityRatio = 1;
}

tstub& LineStub(transline& t, int k, int p, bool series = false, bool shorted = false,
                long double length = kQuarterWaveAt1GHz) {
  tstub& s = t.stubs[k][p];
  s.present = 1;
  s.position = series ? 1 : 0;
  s.shorted = shorted ? 1 : 0;
  s.lumped = 0;
  s.z0 = 35;
  s.length = length;
  s.velocityRatio = 1;
  return s;
}

tstub& LumpedStub(transline& t, int k, int p, bool shorted, long double value) {
  tstub& s = LineStub(t, k, p, false, shorted, 1);
  s.lumped = 1;
  s.value = value;
  return s;
}

// 5 ohm, 250 nH and 100 pF per metre, no shunt loss: z0 50, velocity ratio c sqrt(LC).
template <typename Piece>
void MakeLossy(Piece& s) {
  s.rPerMetre = 5;
  s.lPerMetre = 250e-9L;
  s.cPerMetre = 100e-12L;
  s.gPerMetre = 0;
  s.z0 = 50;
  s.velocityRatio = speedOfLight * 5e-9L;
}

// Segment, open stub, segment: the line most cases start from.
std::unique_ptr<transline> OneStub(double rg = 50) {
  auto t = Line(1, rg);
  Segment(*t, 0);
  LineStub(*t, 1, 1);
  Segment(*t, 1);
  return t;
}

const std::vector<std::string> kHead = {"MULTIPLE ANALYSES", "*", "V1 1 0 PULSE 0 1 0 0 0 AC 1",
                                        "*V1 1 0 PULSE 0 1 0 0 0"};
const std::vector<std::string> kDummiesOpen = {"*", "* The Following Dummy Resistors Are Required For Spice.", "*"};
const std::vector<std::string> kDummiesClose = {"*", "* End Dummy Resistors", "*"};
const std::vector<std::string> kTail = {"*", ".AC DEC 200 5E+07 2.9E+09", ".TRAN  2.5E-11 5E-09 0", ".END"};
const std::string kSeg = " Z0=50 F=1E+09 NL=0.25 ABS=1E+06";
const std::string kStub = " Z0=35 F=1E+09 NL=0.25 ABS=1E+06";

// The dummies of OneStub: its two segment ends and the stub's open far end.
std::vector<std::string> OneStubDummies() {
  return Join({kDummiesOpen,
               {"Rseg2 3 0 1E+10", "Rstb4 5 0 1E+10", "Rstb5 6 0 1E+10", "Rseg6 4 0 1E+10"},
               kDummiesClose});
}

// The lossy line of a unit: a lossy 1 m segment, a lossy 0.1 m open stub, a lossless segment.
std::unique_ptr<transline> LossyLine(int unit) {
  auto t = OneStub();
  t->design.lineUnits = unit;
  t->segments[0].length = 1;
  MakeLossy(t->segments[0]);
  MakeLossy(t->stubs[1][1]);
  t->stubs[1][1].length = 0.1L;
  return t;
}

std::vector<std::string> LossyDeck(const std::string& perLength, const std::string& segmentLength,
                                   const std::string& stubLength) {
  return Join({kHead,
               {"Rg 1 2 50", "OTseg0 2 0 3 0 LTRA1", "OT1S1 3 0 5 6 LTRA2", "Tseg1 3 0 4 0" + kSeg, "Rl 4 0 50"},
               OneStubDummies(),
               {".MODEL LTRA1 LTRA " + perLength + " LEN=" + segmentLength,
                ".MODEL LTRA2 LTRA " + perLength + " LEN=" + stubLength},
               kTail});
}

struct Case {
  const char* name;
  std::function<std::unique_ptr<transline>()> make;
  std::vector<std::string> want;
  // The deck holds what the line response models: held against it at 15 digits.
  bool modelled = true;
  bool recordDigits = true;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"segment, open stub, segment from a 50 ohm source",
                   [] { return OneStub(); },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "T1S1 3 0 5 6" + kStub, "Tseg1 3 0 4 0" + kSeg,
                          "Rl 4 0 50"},
                         OneStubDummies(), kTail})});
  cases.push_back({"no generator resistor: the first segment starts at node 1",
                   [] { return OneStub(0); },
                   Join({kHead,
                         {"Tseg0 1 0 2 0" + kSeg, "T1S1 2 0 4 5" + kStub, "Tseg1 2 0 3 0" + kSeg, "Rl 3 0 50"},
                         kDummiesOpen,
                         {"Rseg2 2 0 1E+10", "Rstb4 4 0 1E+10", "Rstb5 5 0 1E+10",
                          "Rseg6 3 0 1E+10"},
                         kDummiesClose, kTail})});
  // (50 + 50) / (50 x 50) = 0.04 A, driven into node 1.
  const std::vector<std::string> currentBody = {"Rg 1 0 50", "Tseg0 1 0 2 0" + kSeg, "T1S1 2 0 4 5" + kStub,
                                                "Tseg1 2 0 3 0" + kSeg, "Rl 3 0 50"};
  const std::vector<std::string> currentDummies =
      Join({kDummiesOpen,
            {"Rseg2 2 0 1E+10", "Rstb4 4 0 1E+10", "Rstb5 5 0 1E+10", "Rseg6 3 0 1E+10"},
            kDummiesClose});
  cases.push_back({"current source with a shunt generator resistor",
                   [] {
                     auto t = OneStub();
                     t->sourceKind = 'I';
                     return t;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "I1 0 1 PULSE 0 0.04 0 0 0 AC 0.04", "*I1 1 0 PULSE 0 0.04"},
                         currentBody, currentDummies, kTail})});
  cases.push_back({"current source at 10000 rad/s: the rise time in the comment too",
                   [] {
                     auto t = OneStub();
                     t->sourceKind = 'I';
                     t->design.referenceFrequency = 10000;
                     return t;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "I1 0 1 PULSE 0 0.04 0 1E-07 0 AC 0.04",
                          "*I1 1 0 PULSE 0 0.04 0 1E-07 0"},
                         currentBody, currentDummies, kTail})});
  cases.push_back({"voltage source at exactly 10000 rad/s: rise time 1E-07",
                   [] {
                     auto t = OneStub();
                     t->design.referenceFrequency = 10000;
                     return t;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "V1 1 0 PULSE 0 1 0 1E-07 0 AC 1", "*V1 1 0 PULSE 0 1 0 1E-07 0"},
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "T1S1 3 0 5 6" + kStub, "Tseg1 3 0 4 0" + kSeg,
                          "Rl 4 0 50"},
                         OneStubDummies(), kTail}),
                   false});
  cases.push_back({"a segment of zero length writes nothing and keeps segNo",
                   [] {
                     auto t = Line(2);
                     Segment(*t, 0);
                     LineStub(*t, 1, 1);
                     LineStub(*t, 1, 2);
                     Segment(*t, 2);
                     return t;
                   },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "T1S1 3 0 5 6" + kStub, "T1S2 3 0 7 8" + kStub,
                          "Tseg1 3 0 4 0" + kSeg, "Rl 4 0 50"},
                         kDummiesOpen,
                         {"Rseg2 3 0 1E+10", "Rstb4 5 0 1E+10", "Rstb5 6 0 1E+10",
                          "Rstb6 7 0 1E+10", "Rstb7 8 0 1E+10", "Rseg8 4 0 1E+10"},
                         kDummiesClose, kTail})});
  cases.push_back({"lossy lines in metres", [] { return LossyLine(0); },
                   LossyDeck("R=5 L=2.5E-07 G=0 C=1E-10", "1", "0.1")});
  // Lengths / 0.3048 and per-metre values x 0.3048; the lossless segment is unchanged.
  cases.push_back({"lossy lines in feet", [] { return LossyLine(1); },
                   LossyDeck("R=1.524 L=7.62E-08 G=0 C=3.048E-11", "3.281", "0.3281")});
  cases.push_back({"lossy lines in inches", [] { return LossyLine(2); },
                   LossyDeck("R=0.127 L=6.35E-09 G=0 C=2.54E-12", "39.37", "3.937")});
  cases.push_back({"twenty digits without the record's digits",
                   [] {
                     auto t = Line(1);
                     Segment(*t, 0, 0.25L);
                     LineStub(*t, 1, 1, false, false, 0.25L);
                     Segment(*t, 1, 0.25L);
                     return t;
                   },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0 Z0=50 F=299792458 NL=0.25 ABS=299792",
                          "T1S1 3 0 5 6 Z0=35 F=299792458 NL=0.25 ABS=299792",
                          "Tseg1 3 0 4 0 Z0=50 F=299792458 NL=0.25 ABS=299792", "Rl 4 0 50"},
                         kDummiesOpen,
                         {"Rseg2 3 0 10000000000", "Rstb4 5 0 10000000000",
                          "Rstb5 6 0 10000000000", "Rseg6 4 0 10000000000"},
                         kDummiesClose,
                         {"*", ".AC DEC 200 49999999.999999992549 2900000000", ".TRAN  2.5E-11 5E-09 0", ".END"}}),
                   true, false});
  // Four positions at node 2, no segments: v starts at 3 and each open line stub takes two
  // nodes, the absent one at position 2 as well; position 3 is entered with v = 7.
  const auto fourStubs = [](bool shortedThird) {
    auto t = Line(4);
    LineStub(*t, 1, 1);
    LineStub(*t, 1, 3, false, shortedThird);
    LineStub(*t, 1, 4);
    return t;
  };
  cases.push_back({"open line stub entered with v = 7, the next with v = 9",
                   [fourStubs] { return fourStubs(false); },
                   Join({kHead,
                         {"Rg 1 2 50", "T1S1 2 0 3 4" + kStub, "T1S3 2 0 7 8" + kStub, "T1S4 2 0 9 10" + kStub,
                          "Rl 2 0 50"},
                         kDummiesOpen,
                         {"Rstb0 3 0 1E+10", "Rstb1 4 0 1E+10", "Rstb2 7 0 1E+10", "Rstb3 8 0 1E+10",
                          "Rstb4 9 0 1E+10", "Rstb5 10 0 1E+10"},
                         kDummiesClose, kTail})});
  cases.push_back({"shorted line stub entered with v = 7, the next with v = 8",
                   [fourStubs] { return fourStubs(true); },
                   Join({kHead,
                         {"Rg 1 2 50", "T1S1 2 0 3 4" + kStub, "T1S3 2 0 7 7" + kStub, "T1S4 2 0 8 9" + kStub,
                          "Rl 2 0 50"},
                         kDummiesOpen,
                         {"Rstb0 3 0 1E+10", "Rstb1 4 0 1E+10", "Rstb2 7 0 1E+10", "Rstb3 8 0 1E+10",
                          "Rstb4 9 0 1E+10"},
                         kDummiesClose, kTail})});
  cases.push_back({"a stub of 0.1 m: F=7.495E+08",
                   [] {
                     auto t = OneStub();
                     t->stubs[1][1].length = 0.1L;
                     return t;
                   },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "T1S1 3 0 5 6 Z0=35 F=7.495E+08 NL=0.25 ABS=749481",
                          "Tseg1 3 0 4 0" + kSeg, "Rl 4 0 50"},
                         OneStubDummies(), kTail})});
  cases.push_back({"an open stub of zero length is an open end",
                   [] {
                     auto t = OneStub();
                     t->stubs[1][1].length = 0;
                     return t;
                   },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "* T1S1 3 0 5 6 has zero length: an open end",
                          "Tseg1 3 0 4 0" + kSeg, "Rl 4 0 50"},
                         OneStubDummies(), kTail})});
  cases.push_back({"a shorted series stub of zero length shorts its port",
                   [] {
                     auto t = OneStub();
                     LineStub(*t, 1, 1, true, true, 0);
                     return t;
                   },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "* T1S1 3 4 6 6 has zero length: a short across its port",
                          "VT1S1 3 4 0", "Tseg1 4 0 5 0" + kSeg, "Rl 5 0 50"},
                         kDummiesOpen,
                         {"Rseg2 3 0 1E+10", "Rstb4 6 0 1E+10", "Rseg5 5 0 1E+10"},
                         kDummiesClose, kTail})});
  // A lumped stub takes no node of its own: the next segment ends at node 4, and its only
  // dummy runs from its second terminal (here the return, node 0).
  const auto capacitor = [](long double q, bool hertz, bool asResistance) {
    auto t = OneStub();
    tstub& s = LumpedStub(*t, 1, 1, false, 1e-12L);
    s.q = q;
    s.qFrequency = 1e9L;
    t->design.hertzUnits = hertz;
    t->qDisplayOption = asResistance ? 1 : 0;
    return t;
  };
  // A dummy that would run from ground to ground is not written; its number is taken all
  // the same (`numbers` of them for the stub).
  const auto capacitorDeck = [](const std::vector<std::string>& stub, const std::vector<std::string>& stubDummies,
                                int numbers = -1) {
    if (numbers < 0) numbers = static_cast<int>(stubDummies.size());
    return Join({kHead, {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg}, stub, {"Tseg1 3 0 4 0" + kSeg, "Rl 4 0 50"},
                 kDummiesOpen, {"Rseg2 3 0 1E+10"}, stubDummies, {FormatText("Rseg%d 4 0 1E+10", 4 + numbers)},
                 kDummiesClose, kTail});
  };
  cases.push_back({"a lumped capacitor alone", [capacitor] { return capacitor(0, false, false); },
                   capacitorDeck({"C1S1 3 0 1E-12"}, {}, 1)});
  // Q 50 across 1 pF: 50 / (2 pi 1e-12) per hertz, 50 / 1e-12 per rad/s, 5E+04 at 1e9 rad/s.
  cases.push_back({"the capacitor's Q resistor in hertz", [capacitor] { return capacitor(50, true, false); },
                   capacitorDeck({"C1S1 3 0 1E-12", "R1Sq1 3 0 R={hertz > 0 ? 7.958E+12/hertz : 5E+04}"}, {})});
  cases.push_back({"the capacitor's Q resistor in rad/s", [capacitor] { return capacitor(50, false, false); },
                   capacitorDeck({"C1S1 3 0 1E-12", "R1Sq1 3 0 R={hertz > 0 ? 5E+13/(6.283185307179586*hertz) : 5E+04}"},
                                 {})});
  // The loss shown as a resistance is that resistance, fixed: the response's Q is constant.
  cases.push_back({"the capacitor's Q as a fixed resistance", [capacitor] { return capacitor(50, false, true); },
                   capacitorDeck({"C1S1 3 0 1E-12", "R1Sq1 3 0 5E+04"}, {}), false});
  // Position 1: a series open line stub with a shorted one across it (v 7 to 10); position 2
  // entered with v = 10: 10 nH of Q 50 at 1e9 rad/s with 0.5 ohm in series, shunt.
  cases.push_back({"a shorted lumped stub with Q and series loss: L1S2 u 10, R1Sq2 10 11, R1Ss2 11 0",
                   [] {
                     auto t = Line(2);
                     Segment(*t, 0);
                     LineStub(*t, 1, 1, true);
                     LineStub(*t, 2, 1, true, true);
                     Segment(*t, 1);
                     tstub& l = LumpedStub(*t, 1, 2, true, 1e-8L);
                     l.q = 50;
                     l.qFrequency = 1e9L;
                     l.seriesLoss = 0.5L;
                     Segment(*t, 2);
                     return t;
                   },
                   Join({kHead,
                         {"Rg 1 2 50", "Tseg0 2 0 3 0" + kSeg, "T1S1 3 4 7 8" + kStub, "T2S1 3 4 9 9" + kStub,
                          "Tseg1 4 0 5 0" + kSeg, "L1S2 5 10 1E-08",
                          "R1Sq2 10 11 R={hertz > 0 ? 2E-10*6.283185307179586*hertz : 0.2}", "R1Ss2 11 0 0.5",
                          "Tseg2 5 0 6 0" + kSeg, "Rl 6 0 50"},
                         kDummiesOpen,
                         {"Rseg3 3 0 1E+10", "Rstb5 7 0 1E+10", "Rstb6 8 0 1E+10",
                          "Rstb7 3 0 1E+10", "Rstb8 9 0 1E+10", "Rseg9 5 0 1E+10",
                          "Rseg11 6 0 1E+10"},
                         kDummiesClose, kTail})});
  // The line response has no resistor form of a stub: the deck only runs.
  cases.push_back({"a lumped stub of negative length is a resistor",
                   [] {
                     auto t = OneStub();
                     LumpedStub(*t, 1, 1, false, 75).length = -1;
                     return t;
                   },
                   capacitorDeck({"R1S1 3 0 75"}, {}, 1), false});
  // Crossed: both rails split at the position; the second series stub starts at the lower
  // rail's node of the position (0), and the load hangs between nodes 6 and 1. Nothing in
  // the line response crosses rails: the deck only runs.
  cases.push_back({"a crossed position",
                   [] {
                     auto t = OneStub();
                     LineStub(*t, 1, 1, true).crossed = 1;
                     LineStub(*t, 2, 1, true);
                     return t;
                   },
                   Join({{"MULTIPLE ANALYSES", "*", "V1 2 0 PULSE 0 1 0 0 0 AC 1", "*V1 2 0 PULSE 0 1 0 0 0"},
                         {"Rg 2 3 50", "Tseg0 3 0 4 0" + kSeg, "T1S1 4 5 7 8" + kStub, "T2S1 0 5 9 10" + kStub,
                          "Tseg1 5 1 6 1" + kSeg, "Rl 6 1 50"},
                         kDummiesOpen,
                         {"Rseg2 4 0 1E+10", "Rstb4 7 0 1E+10", "Rstb5 8 0 1E+10",
                          "Rstb6 4 0 1E+10", "Rstb7 9 0 1E+10", "Rstb8 10 0 1E+10",
                          "Rseg10 6 0 1E+10", "Rseg11 1 0 1E+10"},
                         kDummiesClose, kTail}),
                   false});
  return cases;
}

std::vector<std::string> WithoutPlots(const NetlistLines& deck) {
  std::vector<std::string> kept;
  for (const std::string& line : deck.lines)
    if (!netlisttest::NamesThePlottedNode(line)) kept.push_back(line);
  return kept;
}

std::string PlotNode(const NetlistLines& deck) {
  for (const std::string& line : deck.lines)
    if (line.rfind(".PLOT AC VDB(", 0) == 0) return line.substr(13, line.find(')') - 13);
  return "";
}

// The largest difference between ngspice's load voltage and the line response's, relative
// to the response, where the response is at least a thousandth of its peak.
double WorstAgainstTheResponse(const transline& t, const NetlistLines& deck, const morvane::test::SpiceRun& run) {
  const morvane::test::SpicePlot* ac = run.plot("AC");
  if (ac == nullptr) return 1;
  const std::string node = PlotNode(deck);
  const size_t comma = node.find(',');
  const int f = ac->variable("frequency");
  const int a = ac->variable("v(" + node.substr(0, comma) + ")");
  const int b = comma == std::string::npos ? -2 : ac->variable("v(" + node.substr(comma + 1) + ")");
  if (f < 0 || a < 0 || b == -1 || ac->points.empty()) return 1;
  // A current source's response is the load current over the source current.
  double scale = 1;
  if (t.sourceKind == 'I') {
    const double rs = t.sourceOhms, rl = t.loadOhms;
    scale = (rs + rl) / (rs * rl) * rl;
  }
  std::vector<std::complex<double>> ours;
  double peak = 0;
  for (const auto& point : ac->points) {
    const complexl h = LineCircuitResponseAt(t, t, t, 2 * pi * static_cast<long double>(point[f].real()));
    ours.emplace_back(static_cast<double>(h.re) * scale, static_cast<double>(h.im) * scale);
    peak = std::max(peak, std::abs(ours.back()));
  }
  double worst = 0;
  for (size_t k = 0; k < ours.size(); ++k) {
    if (std::abs(ours[k]) < 1e-3 * peak) continue;
    const std::complex<double> v = b >= 0 ? ac->points[k][a] - ac->points[k][b] : ac->points[k][a];
    worst = std::max(worst, std::abs(v - ours[k]) / std::abs(ours[k]));
  }
  return worst;
}

class LineGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = designValues;
    minFrequency = 2 * 3.141592653589793 * 5e7;
    maxFrequency = 2 * 3.141592653589793 * 2.9e9;
    minTime = 0;
    maxTime = 5e-9;
    logFrequencyAxis = 1;
  }
  void TearDown() override { designValues = saved; }
  decltype(designValues) saved;
};

}  // namespace

TEST_F(LineGolden, LinesAsWrittenAndEveryDeckRunsInNgspice) {
  morvane::test::TempFolder scratch("line-golden");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto t = c.make();
    NetlistLines deck;
    WriteLineNetlist(*t, deck, c.recordDigits, morvane::test::NetlistInputsOfDesignValues());
    EXPECT_EQ(WithoutPlots(deck), c.want) << deck.text();
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path(), std::chrono::seconds(60));
    EXPECT_TRUE(run.clean()) << run.summary() << "\n" << deck.text();
    if (!c.modelled) continue;
    // The same line at 15 digits, where rounding no longer shows, against the response.
    t->design.digits = 15;
    NetlistLines exact;
    WriteLineNetlist(*t, exact, true, morvane::test::NetlistInputsOfDesignValues());
    const morvane::test::SpiceRun exactRun = morvane::test::RunSpice(exact.text(), scratch.path(), std::chrono::seconds(60));
    ASSERT_TRUE(exactRun.clean()) << exactRun.summary() << "\n" << exact.text();
    EXPECT_LT(WorstAgainstTheResponse(*t, exact, exactRun), 1e-6) << exact.text();
  }
}
