// The active and switched-capacitor windows draw the circuit their decks describe: a table of
// designs built by the real Circuits command, with the panel as a user sets it, covering
// every stage type the build makes and both switched forms. Each window's drawing is read
// back into its circuit (element symbols, wires joined where their ends meet, junction dots,
// op-amp pins, terminals) and compared, element by element and name by name, with the deck
// the window saves; every junction carries its dot, and no text stands on another text, a
// symbol or an op-amp. A second test runs the non-switched families over a grid of types,
// classes, orders and panel states, with an explicit list of the builds known still to differ.
// The circuit record comes before the main window's headers, as in the painter's tests.
#include "circuitresponse/timeresponse.h"
#include "tests/schematic/active_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "circuitwindows/activewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "netlist/active.h"
#include "netlist/deck.h"
#include "schematic/active.h"
#include "tests/mainwindow/command_fixture.h"
#include "tests/support/netlistinputs.h"

namespace {

using namespace activetest;

struct Row {
  const char* implementation;  // the item of "Active Implementation" or "Switched Capacitor Implementation"
  bool switched;
  const char* type;
  const char* cls;
  int order;
  bool finalGain, absorbFirst, absorbSecond;
  const char* transform = "Bilinear";  // the switched panel's "Digital Transformation"
  const char* gain = "1";              // the panel's "Gain"
};

// The factory panel has "Final Gain Stage" and both "Absorb" boxes checked on the active
// panel, "Final Gain Stage" alone on the switched one.
const Row kRows[] = {
    {"Thomas 1", false, "Butterworth", "Low Pass", 5, true, true, true},
    {"Thomas 1", false, "Elliptic", "Low Pass", 4, true, true, true},
    {"Thomas 1", false, "Butterworth", "High Pass", 3, false, false, false},
    {"Thomas 2", false, "Butterworth", "Band Pass", 3, true, true, true},
    {"Thomas 2", false, "Chebyshev I", "Low Pass", 5, false, true, true},
    {"Akerberg", false, "Elliptic", "Low Pass", 4, true, true, true},
    {"Akerberg", false, "Butterworth", "Band Stop", 4, true, true, true},
    {"Pos SAB", false, "Butterworth", "High Pass", 4, true, true, true},
    {"Pos SAB", false, "Butterworth", "Low Pass", 5, true, true, true},
    {"Pos SAB", false, "Butterworth", "Low Pass", 5, true, false, false},
    {"Pos SAB", false, "Butterworth", "Band Pass", 4, true, true, true},
    {"Neg SAB", false, "Elliptic", "Low Pass", 4, true, true, true},
    {"Neg SAB", false, "Elliptic", "Low Pass", 5, true, true, true},
    {"Neg SAB", false, "Elliptic", "High Pass", 5, true, false, true},
    {"Neg SAB", false, "Butterworth", "Band Stop", 4, true, true, true},
    {"Leap Frog", false, "Butterworth", "Low Pass", 5, true, true, true},
    {"Leap Frog", false, "Butterworth", "Band Pass", 4, true, true, true},
    {"Parallel", false, "Butterworth", "Band Pass", 4, true, true, true},
    {"Parallel", false, "Elliptic", "Low Pass", 4, false, true, true},
    {"Parallel", false, "Butterworth", "Low Pass", 5, true, true, true},
    {"Parallel", false, "Butterworth", "Band Pass", 2, true, true, true},
    {"Parallel", false, "Butterworth", "Band Pass", 3, true, true, true},
    {"Parallel", false, "Butterworth", "Band Stop", 4, true, true, true},
    {"Parallel", false, "Butterworth", "High Pass", 4, true, true, true},
    {"Parallel", false, "Chebyshev I", "High Pass", 5, true, true, true},
    {"GIC", false, "Butterworth", "Low Pass", 5, true, true, true},
    {"GIC", false, "Butterworth", "Low Pass", 4, true, true, true},
    {"GIC", false, "Butterworth", "Band Pass", 4, true, true, true},
    {"Cascade", true, "Butterworth", "Low Pass", 4, true, false, false},
    {"Cascade", true, "Butterworth", "Low Pass", 3, false, false, false},
    {"Cascade", true, "Butterworth", "Band Pass", 4, true, false, false},
    {"Parallel", true, "Butterworth", "Band Pass", 4, true, false, false},
    {"Parallel", true, "Butterworth", "Low Pass", 4, true, false, false},
};

// The switched-capacitor forms (both the switched panel offers) and the active parallel
// form: every class at one stage (order 1 of a band design is one biquad), an odd, an even
// and a higher order, each with the factory panel and with one other state. Of the other
// states the switched ones take the transformations that give first-order sections of both
// signs ("Imp Invar": a switched R1 beside C1, a negated set with an inverting summer and
// no direct branch), "Absorb 1st Orders" and no final stage; the classes take the types
// whose stages differ most (an elliptic high pass: a biquad fed through a switched R1 alone).
std::vector<Row> SwitchedAndParallelRows() {
  struct ClassType {
    const char* cls;
    const char* type;
  };
  const ClassType classes[] = {
      {"Low Pass", "Butterworth"}, {"High Pass", "Elliptic"}, {"Band Pass", "Chebyshev I"}, {"Band Stop", "Chebyshev II"}};
  struct Other {
    int order;
    bool finalGain, absorbFirst;
    const char* transform;  // switched forms
    bool activeFinalGain, activeAbsorb;  // active parallel form
  };
  const Other others[] = {{1, false, false, "Bilinear", false, true},
                          {3, true, true, "Bilinear", true, false},
                          {4, true, false, "Matched Z", false, true},
                          {6, true, false, "Imp Invar", true, false}};
  std::vector<Row> rows;
  for (const ClassType& k : classes)
    for (const Other& o : others) {
      for (const char* form : {"Cascade", "Parallel"}) {
        rows.push_back({form, true, k.type, k.cls, o.order, true, false, false});
        rows.push_back({form, true, k.type, k.cls, o.order, o.finalGain, o.absorbFirst, false, o.transform});
      }
      rows.push_back({"Parallel", false, k.type, k.cls, o.order, true, true, true});
      rows.push_back({"Parallel", false, k.type, k.cls, o.order, o.activeFinalGain, o.activeAbsorb, o.activeAbsorb});
    }
  // A negative gain: the active summer inverts (the last stage's output row meets its column
  // at or below its input, with or without the direct branch); a switched cascade ending in a
  // non-inverting first-order stage whose R1 is switched beside C1.
  const Row negative[] = {
      {"Parallel", false, "Butterworth", "Low Pass", 3, true, true, true, "Bilinear", "-1"},
      {"Parallel", false, "Butterworth", "Low Pass", 7, true, true, true, "Bilinear", "-1"},
      {"Parallel", false, "Chebyshev I", "Band Stop", 2, true, true, true, "Bilinear", "-1"},
      {"Parallel", false, "Elliptic", "High Pass", 5, true, true, true, "Bilinear", "-1"},
      {"Cascade", true, "Chebyshev II", "Band Pass", 3, false, false, false, "Imp Invar", "-2"},
      {"Cascade", true, "Chebyshev II", "Band Pass", 7, true, false, false, "Step Invar"},
  };
  rows.insert(rows.end(), std::begin(negative), std::end(negative));
  return rows;
}

class ActiveDrawing : public CommandFixture {
 protected:
  // The window the Circuits command opened for the row, or null with the reason.
  TCirAct* run(const Row& r, std::string& why) {
    clickItem(m->FilImp, r.switched ? "Sw Cap" : "Active");
    clickItem(m->FilType, r.type);
    clickItem(m->HiLoPass, r.cls);
    if (m->Order->Text() != std::to_string(r.order)) type(m->Order, std::to_string(r.order));
    TRadioGroup* group = r.switched ? m->SwitchType : m->ActType;
    if (group->Items()->IndexOf(r.implementation) < 0) {
      why = "not offered for the design";
      return nullptr;
    }
    clickItem(group, r.implementation);
    TEdit* gain = r.switched ? m->Sgain : m->Again;
    if (gain->Text() != r.gain) type(gain, r.gain);
    if (r.switched) {
      clickItem(m->SwDigital, r.transform);
      setChecked(m->Sfingain, r.finalGain);
      setChecked(m->Snofirst, r.absorbFirst);
    } else {
      setChecked(m->Afingain, r.finalGain);
      setChecked(m->Anofirst, r.absorbFirst);
      setChecked(m->Anosecond, r.absorbSecond);
    }
    morvane::ClearErrorBoxReports();
    if (r.switched) m->DrawSwitchClick->userClick();
    else m->DrawActive->userClick();
    for (const auto& report : morvane::ErrorBoxReports()) why += report.heading + " / " + report.line1 + "; ";
    const int code = (r.switched ? 10 : 0) + group->ItemIndex();
    const int implementation = r.switched ? code : std::vector<int>{0, 1, 6, 2, 3, 7, 4, 5}[group->ItemIndex()];
    TCirAct* w = *ActiveWindowHolder(*m, implementation);
    if (w == nullptr || !w->Visible()) {
      why = "no window: " + why;
      return nullptr;
    }
    return w;
  }

  // Where the window's drawing differs from the circuit its deck describes: elements on other
  // nodes, junctions without a dot, texts over texts or symbols. Empty when they agree.
  static std::vector<std::string> Findings(TCirAct* w) {
    constexpr int kUnit = 12;
    Actcir& c = w->shownCircuit;
    // A wide surface, so that the whole drawing is recorded at the window's own unit.
    const int width = w->ClientWidth(), height = w->ClientHeight();
    w->setClientWidth(6000);
    w->setClientHeight(1000);
    w->recording()->clearRecords();
    DrawActiveCircuit(c, w, w->ScrollBar, false, false);
    const TRecordingDevice& d = *w->recording();
    const Graph g = ReadDrawing(d, c, kUnit);
    std::vector<std::string> found = g.problems;
    NetlistLines deck;
    WriteActiveNetlist(c, deck, true, morvane::test::NetlistInputsOfDesignValues());
    std::string differs;
    if (!SameCircuit(g, DeckCircuit(deck.lines, DeckNumbering(c)), differs))
      found.push_back(differs + "\n" + Describe(g) + "\n" + deck.text());
    for (const std::string& p : Unreadable(d, c, kUnit)) found.push_back(p);
    // No section of a design has its pole at zero frequency: a label that reads so names
    // another frequency than the stage's.
    for (const auto& r : d.records())
      if (r.op == Op::Text && (r.text.rfind("Wo = ", 0) == 0 || r.text.rfind("Fo = ", 0) == 0) &&
          !(std::strtod(r.text.c_str() + 5, nullptr) > 0.0))
        found.push_back("a stage frequency of zero: \"" + r.text + "\"");
    w->setClientWidth(width);
    w->setClientHeight(height);
    w->Hide();
    return found;
  }
};

std::string RowName(const Row& r) {
  return std::string(r.implementation) + (r.switched ? " (switched) / " : " / ") + r.type + " / " + r.cls + " / n " +
         std::to_string(r.order) + (r.finalGain ? " / final gain" : "") + (r.absorbFirst ? " / absorb 1st" : "") +
         (r.absorbSecond ? " / absorb 2nd" : "") + (r.switched ? std::string(" / ") + r.transform : "") +
         (std::string(r.gain) != "1" ? " / gain " + std::string(r.gain) : "");
}

TEST_F(ActiveDrawing, EveryWindowDrawsTheCircuitItsDeckDescribes) {
  std::set<int> types;
  std::vector<Row> rows(std::begin(kRows), std::end(kRows));
  for (const Row& r : SwitchedAndParallelRows()) rows.push_back(r);
  for (const Row& r : rows) {
    SCOPED_TRACE(RowName(r));
    std::string why;
    TCirAct* w = run(r, why);
    ASSERT_NE(w, nullptr) << why;
    const Actcir& c = w->shownCircuit;
    for (int i = 1; i <= c.count + (c.noFinalStage ? 0 : 1); ++i) types.insert(c.stage[i].type);
    for (const std::string& f : Findings(w)) ADD_FAILURE() << f;
  }
  // Every stage type the build makes but 5 (a zero and a pole of opposite sign, which no
  // classical design gives) and 6 (a passive first-order section, which none of these builds
  // gives: an odd switched cascade with "Absorb 1st Orders" keeps its first-order section as
  // a switched stage): the painter's own tests draw those two.
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 7, 8, 9, 10, 12, 13}));
}

// The non-switched active families over a grid: every implementation × all-pole and
// zero-carrying types × the four classes × orders that give even and odd cascades,
// first-order stages (absorbed or standing alone) and a long chain, each with the factory
// panel and with each of the panel states that change the stages: "Absorb 1st Orders",
// "Absorb 2nd Orders" or "Final Gain Stage" cleared, or an inverting "Gain" of -1.
const char* const kGridImplementations[] = {"Thomas 1", "Thomas 2", "Akerberg", "Leap Frog",
                                            "Parallel", "Pos SAB",  "Neg SAB",  "GIC"};
const char* const kGridTypes[] = {"Butterworth", "Chebyshev I", "Chebyshev II", "Elliptic"};
const char* const kGridClasses[] = {"Low Pass", "High Pass", "Band Pass", "Band Stop"};
const int kGridOrders[] = {2, 3, 4, 5, 9};
struct GridPanel {
  bool finalGain, absorbFirst, absorbSecond;
  const char* gain;
};
const GridPanel kGridPanels[] = {
    {true, true, true, "1"}, {true, false, true, "1"}, {true, true, false, "1"}, {false, true, true, "1"},
    {true, true, true, "-1"}};

// Builds of the grid whose drawing is known still to differ from its deck, and why. Each
// one listed must still differ: a mended one fails the test until it is taken off the list.
// None is known today.
const char* KnownDisagreement(const Row&, const Actcir&) { return nullptr; }

// One case per implementation, so that the runs that take shares of the cases spread the
// grid over all of them (under the sanitizers the whole grid takes minutes).
class ActiveDrawingGrid : public ActiveDrawing, public ::testing::WithParamInterface<const char*> {};

TEST_P(ActiveDrawingGrid, EveryActiveFamilyOverTheGridDrawsItsDeck) {
  int drawn = 0, known = 0;
  std::vector<std::string> refused;
  const char* const implementation = GetParam();
  for (const char* type : kGridTypes)
    for (const char* cls : kGridClasses)
      for (int order : kGridOrders)
        for (const GridPanel& p : kGridPanels) {
          const Row r{implementation, false, type, cls, order, p.finalGain, p.absorbFirst, p.absorbSecond, "Bilinear", p.gain};
          SCOPED_TRACE(RowName(r));
          std::string why;
          TCirAct* w = run(r, why);
          // Leap Frog is offered for all-pole low and band passes only.
          if (w == nullptr && why == "not offered for the design") continue;
          if (w == nullptr) {
            // The command refused the design with a box (the realisation sweep holds
            // those); a build that neither draws nor says why is a fault.
            EXPECT_NE(why, "no window: ");
            refused.push_back(RowName(r) + ": " + why);
            continue;
          }
          ++drawn;
          const char* reason = KnownDisagreement(r, w->shownCircuit);
          const std::vector<std::string> found = Findings(w);
          if (reason != nullptr) {
            ++known;
            EXPECT_FALSE(found.empty()) << "drawn as its deck describes now: take it off the known list (" << reason
                                        << ")";
            continue;
          }
          for (const std::string& f : found) ADD_FAILURE() << f;
        }
  // A grid the command mostly refuses would pass without showing anything: no more than one
  // build in twenty refused, but for Neg SAB, whose builder refuses 36 of these designs with
  // its own box (the realisation sweep holds each); one more is a fault to look at.
  if (std::string(implementation) == "Neg SAB")
    EXPECT_LE(refused.size(), std::size_t(36)) << refused.back();
  else
    EXPECT_LT(refused.size() * 20, std::size_t(drawn)) << (refused.empty() ? "" : refused.front());
  std::printf("%s: %d builds drawn, %d of them known to differ from their decks; %zu refused\n", implementation,
              drawn, known, refused.size());
}

// A name of letters and digits for a case, from the implementation's item.
std::string GridCaseName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name;
  for (const char* p = info.param; *p != '\0'; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

INSTANTIATE_TEST_SUITE_P(, ActiveDrawingGrid, ::testing::ValuesIn(kGridImplementations), GridCaseName);

}  // namespace
