// The active schematic on the recording device: the stage widths and rows of every drawer
// (measure equals draw, the measuring pass stores nothing), the circuit each drawing shows
// against the circuit the stage is (elements as edges between nodes, compared up to a
// renaming of the nodes), the painter's layout (cascade, summing form, terminals, the
// analysis-output line, the negative warning, Fit) and the readability of the texts.
#include "circuitresponse/timeresponse.h"
#include "schematic/active.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "active/build.h"
#include "active/stagenetwork.h"
#include "active_fixture.h"
#include "netlist/active.h"
#include "netlist/deck.h"
#include "schematic/activestages.h"
#include "tests/active/active_fixture.h"
#include "tests/support/netlistinputs.h"

namespace {

using namespace activetest;
using morvane::schematic::DrawActiveStage;

// Grid unit in pixels that the painter is expected to use when Fit is off. ReadDrawing and the
// readability check get the same value, so a drawing made at another unit would not be read back
// on the right grid.
constexpr int kUnit = 12;

// Fixture of the tests that fill stages by hand. The surface is set up before each test and taken
// down after it, and one circuit record serves all cases of a test, so each loop that fills stages
// calls BaseCircuit first.
class ActivePainter : public ::testing::Test {
 protected:
  void SetUp() override { SetUpSurface(); }
  void TearDown() override { TearDownSurface(); }
  // Draws the circuit once and leaves just that drawing in the device's records. Clearing comes
  // first because several tests paint repeatedly and then search for a text or count it; leftovers
  // of an earlier pass would be found as well. A record looked up before a paint must be looked up
  // again after it.
  activelayout paint(Window& w, Actcir& ac) {
    w.device().clearRecords();
    return DrawActiveCircuit(ac, w.form, w.scrollBar, false, false);
  }
  std::unique_ptr<Actcir> a = std::make_unique<Actcir>();
};

// ---- drawer geometry ------------------------------------------------------------------

struct StageCase {
  const char* name;
  int type;
  std::vector<std::string> elements;
  // False selects the summing form, which can change the width of the same stage: the plain
  // thomas1 elements take 45 units there and 43 in a cascade.
  bool cascade;
  // Expected width in grid units, not pixels, so it holds for whatever unit the stage is measured
  // or drawn at.
  int width;
  int outRow;  // in units below y (the drawers with an output row), or 99 to skip
  // Units below y of the input row. It is compared only when outRow is not 99, so the 0 in the
  // other rows is a filler and states no expectation.
  int inRow;
};

// Each optional part has its own row because it changes the width. In a thomas1 cascade the base
// is 43 units, C1 beside R1 makes it 48, and the front section R22 with C23 makes it 51. R5 beside
// C5 leaves the width at 43 but raises the output row from -4 to -6. Code 11 is expected to take
// no width at all here.
const std::vector<StageCase> kStages = {
    {"thomas1", 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"}, false, 45, -4, 8},
    {"thomas1 cascade", 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"}, true, 43, -4, 8},
    {"thomas1 R1 and C1", 1, {"R1", "C1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"}, true, 48, -4, 8},
    {"thomas1 front section", 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5", "R22", "C23"}, true, 51, -4, 8},
    {"thomas1 R5 and C5", 1, {"R1", "R4", "R5", "R6", "R7", "R8", "R9", "C4", "C5"}, true, 43, -6, 8},
    {"thomas2", 2, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"}, true, 43, -4, 8},
    {"pos sab", 8, {"R1", "R2", "C3", "C4", "R6", "R7"}, true, 23, 99, 0},
    {"pos sab summing", 8, {"R1", "R2", "C3", "C4", "R6", "R7"}, false, 30, 99, 0},
    {"pos sab front", 8, {"R9", "C10", "R1", "R2", "C3", "C4", "R6", "R7"}, true, 30, 99, 0},
    {"pos sab R13 alone", 8, {"R13", "R1", "R2", "C3", "C4", "R6", "R7"}, true, 30, 99, 0},
    {"neg sab I", 9, {"R1", "R2", "C3", "R4", "R5", "R7"}, true, 18, 99, 0},
    {"neg sab I summing", 9, {"R1", "R2", "C3", "R4", "R5", "R7"}, false, 25, 99, 0},
    {"neg sab I front", 9, {"R9", "C10", "R1", "R2", "C3", "R4", "R5", "R7"}, true, 25, 99, 0},
    {"neg sab II", 9, {"R18", "C19", "R20", "R9", "C21", "R10", "R1", "R4", "C2", "R3", "C5", "R7"}, true, 37, 99, 0},
    {"switched cap", 12, {"R1", "R5", "R7", "R9", "C4", "C5"}, true, 28, 3, 8},
    {"switched cap summing", 12, {"R1", "R5", "R7", "R9", "C4", "C5"}, false, 30, 3, 8},
    {"switched cap R2 C2", 13, {"R1", "R2", "C2", "R5", "R7", "R9", "C4", "C5"}, true, 35, 3, 8},
    {"first order", 3, {"R1", "C2", "R3", "R4"}, true, 15, 99, 0},
    {"first order opposite zero", 5, {"R1", "C2", "R3", "R4"}, true, 16, 99, 0},
    {"inverting first order", 4, {"R1", "R2", "C2"}, true, 16, 99, 0},
    {"passive rc", 6, {"R1", "C2"}, true, 7, 99, 0},
    {"gic", 7, {"R1", "C2", "R3", "C4", "R5", "R6", "R7"}, true, 40, 99, 0},
    {"gic with front and return", 7, {"R9", "C10", "R1", "C2", "R3", "C4", "R5", "R6", "R7", "C8"}, true, 53, 99, 0},
    {"leap frog code", 11, {"R1"}, true, 0, 99, 0},
};

// Runs each drawer twice, first measuring and then drawing, and holds both to the table. The
// painter's layout rests on the measured widths, so a drawer that returned another width when
// drawing would put the following stages out of place.
TEST_F(ActivePainter, StageWidthsRowsAndTheMeasuringPass) {
  Window w(1280, 800);
  for (const StageCase& sc : kStages) {
    SCOPED_TRACE(sc.name);
    BaseCircuit(*a, 1, sc.cascade);
    FillStage(*a, 1, sc.type, sc.elements);
    // In the summing form the slot after the last counted stage is the summing stage. The count is
    // 1 here, so slot 2 is given elements too.
    if (!sc.cascade) FillStage(*a, 2, 3, {"R1", "R4"});
    // Copy of the stage taken before measuring. The byte comparison below then catches a write to
    // any field, such as a stored op-amp position, without naming the fields.
    const actstage before = a->stage[1];
    // Start values other than 0, so that the check after the measuring pass shows that the rows
    // were really set to 0 and not just left alone.
    int inY = 7, outY = 7;
    // Measures with a unit of 20 while the drawing pass below uses 12. Both must return the same
    // number, which also proves that the result is in units and does not depend on the scale.
    const int measured = DrawActiveStage(0, 20, 20, *a, 1, false, inY, outY);
    EXPECT_EQ(measured, sc.width);
    EXPECT_EQ(0, std::memcmp(&before, &a->stage[1], sizeof(actstage))) << "the measuring pass stored something";
    EXPECT_EQ(inY, 0);
    EXPECT_EQ(outY, 0);
    // The drawing pass on the window's canvas.
    graphics->Canvas()->setHandle(w.form->Canvas()->Handle());
    // Base row of the drawing pass. For thomas1 the output row is expected at 300 - 4 * 12 = 252
    // and the input row at 300 + 8 * 12 = 396.
    const int y = 300;
    const int drawn = DrawActiveStage(100, y, kUnit, *a, 1, true, inY, outY);
    EXPECT_EQ(drawn, measured);
    if (sc.outRow != 99) {
      EXPECT_EQ(outY, y + sc.outRow * kUnit);
      EXPECT_EQ(inY, y + sc.inRow * kUnit);
    }
  }
}

// ---- the circuit a drawing shows ------------------------------------------------------

struct CircuitCase {
  const char* name;
  int type;
  std::vector<std::string> elements;
  // Node 0 is ground. The other numbers are free labels, since the comparison allows a renaming of
  // the nodes; only which ends share a node matters. Two elements in parallel therefore appear as
  // two edges with the same pair, as R4.1 and C4.1 do in the Thomas loop.
  std::vector<Edge> circuit;  // node 1 is the input; pins and terminals have b = -1
};

// Elements and pins of stage 1 are named "R1.1", "U0.1-", ...
const std::vector<CircuitCase> kCircuits = {
    {"thomas 1 loop", 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"},
     {{"R1.1", 1, 2}, {"R4.1", 2, 3}, {"C4.1", 2, 3}, {"R7.1", 3, 4}, {"C5.1", 4, 5}, {"R8.1", 5, 6},
      {"R6.1", 6, 7}, {"R9.1", 7, 2}, {"U0.1-", 2, -1}, {"U0.1+", 0, -1}, {"U0.1o", 3, -1},
      {"U1.1-", 4, -1}, {"U1.1+", 0, -1}, {"U1.1o", 5, -1}, {"U2.1-", 6, -1}, {"U2.1+", 0, -1},
      {"U2.1o", 7, -1}, {"Vin", 1, -1}, {"Vout", 5, -1}}},
    {"thomas 1 with R1, C1, R2 and a front section", 1,
     {"R22", "C23", "R1", "C1", "R2", "R4", "R6", "R7", "R8", "R9", "C4", "C5"},
     {{"R22.1", 1, 8}, {"C23.1", 8, 0}, {"R1.1", 8, 2}, {"C1.1", 8, 2}, {"R2.1", 8, 4}, {"R4.1", 2, 3},
      {"C4.1", 2, 3}, {"R7.1", 3, 4}, {"C5.1", 4, 5}, {"R8.1", 5, 6}, {"R6.1", 6, 7}, {"R9.1", 7, 2},
      {"U0.1-", 2, -1}, {"U0.1+", 0, -1}, {"U0.1o", 3, -1}, {"U1.1-", 4, -1}, {"U1.1+", 0, -1},
      {"U1.1o", 5, -1}, {"U2.1-", 6, -1}, {"U2.1+", 0, -1}, {"U2.1o", 7, -1}, {"Vin", 1, -1},
      {"Vout", 5, -1}}},
    {"switched-capacitor loop", 12, {"R1", "R5", "R7", "R9", "C4", "C5"},
     {{"R1.1", 1, 2}, {"C4.1", 2, 3}, {"R7.1", 3, 4}, {"C5.1", 4, 5}, {"R5.1", 4, 5}, {"R9.1", 5, 2},
      {"U0.1-", 2, -1}, {"U0.1+", 0, -1}, {"U0.1o", 3, -1}, {"U1.1-", 4, -1}, {"U1.1+", 0, -1},
      {"U1.1o", 5, -1}, {"Vin", 1, -1}, {"Vout", 5, -1}}},
    {"switched-capacitor with R2, C2 and C9", 13, {"R1", "R2", "C2", "R5", "R7", "R9", "C9", "C4", "C5"},
     {{"R1.1", 1, 2}, {"R2.1", 1, 4}, {"C2.1", 1, 4}, {"C4.1", 2, 3}, {"R7.1", 3, 4}, {"C5.1", 4, 5},
      {"R5.1", 4, 5}, {"R9.1", 5, 2}, {"C9.1", 5, 2}, {"U0.1-", 2, -1}, {"U0.1+", 0, -1},
      {"U0.1o", 3, -1}, {"U1.1-", 4, -1}, {"U1.1+", 0, -1}, {"U1.1o", 5, -1}, {"Vin", 1, -1},
      {"Vout", 5, -1}}},
    {"positive sab", 8, {"R1", "R2", "C3", "C4", "R6", "R7"},
     {{"R1.1", 1, 2}, {"R2.1", 2, 3}, {"C3.1", 3, 0}, {"C4.1", 2, 5}, {"R6.1", 4, 0}, {"R7.1", 4, 5},
      {"U0.1+", 3, -1}, {"U0.1-", 4, -1}, {"U0.1o", 5, -1}, {"Vin", 1, -1}, {"Vout", 5, -1}}},
    {"positive sab with its first-order front", 8, {"R9", "C10", "R1", "R2", "C3", "C4", "R6", "R7"},
     {{"R9.1", 1, 6}, {"C10.1", 6, 0}, {"R1.1", 6, 2}, {"R2.1", 2, 3}, {"C3.1", 3, 0}, {"C4.1", 2, 5},
      {"R6.1", 4, 0}, {"R7.1", 4, 5}, {"U0.1+", 3, -1}, {"U0.1-", 4, -1}, {"U0.1o", 5, -1},
      {"Vin", 1, -1}, {"Vout", 5, -1}}},
    {"negative sab, one section", 9, {"R1", "R2", "C3", "R4", "R5", "R7"},
     {{"R1.1", 1, 2}, {"R2.1", 2, 0}, {"C3.1", 2, 3}, {"R4.1", 2, 4}, {"R5.1", 3, 4}, {"R7.1", 5, 0},
      {"U0.1-", 3, -1}, {"U0.1+", 5, -1}, {"U0.1o", 4, -1}, {"Vin", 1, -1}, {"Vout", 4, -1}}},
    {"negative sab with the gain divider", 9, {"R1", "R2", "C3", "C4", "R5", "R7", "R8"},
     {{"R1.1", 1, 2}, {"R2.1", 2, 0}, {"C3.1", 2, 3}, {"C4.1", 2, 4}, {"R5.1", 3, 4}, {"R7.1", 5, 0},
      {"R8.1", 5, 4}, {"U0.1-", 3, -1}, {"U0.1+", 5, -1}, {"U0.1o", 4, -1}, {"Vin", 1, -1},
      {"Vout", 4, -1}}},
    {"negative sab ladder", 9, {"R18", "C19", "R20", "R9", "C21", "R10", "R1", "R4", "C2", "R3", "C5", "R7"},
     {{"R18.1", 1, 6}, {"C19.1", 6, 4}, {"R20.1", 6, 0}, {"R9.1", 6, 7}, {"C21.1", 7, 4}, {"R10.1", 7, 0},
      {"R1.1", 7, 2}, {"R4.1", 2, 4}, {"C2.1", 2, 0}, {"R3.1", 2, 3}, {"C5.1", 4, 3}, {"R7.1", 5, 0},
      {"U0.1-", 3, -1}, {"U0.1+", 5, -1}, {"U0.1o", 4, -1}, {"Vin", 1, -1}, {"Vout", 4, -1}}},
    {"first order", 3, {"R1", "C2", "R3", "R4"},
     {{"R1.1", 1, 2}, {"C2.1", 2, 0}, {"R3.1", 3, 0}, {"R4.1", 3, 4}, {"U0.1+", 2, -1},
      {"U0.1-", 3, -1}, {"U0.1o", 4, -1}, {"Vin", 1, -1}, {"Vout", 4, -1}}},
    {"first order with its zero", 5, {"R1", "C1", "C2", "R3", "R4"},
     {{"R1.1", 1, 2}, {"C1.1", 1, 2}, {"C2.1", 2, 0}, {"R3.1", 3, 1}, {"R4.1", 3, 4},
      {"U0.1+", 2, -1}, {"U0.1-", 3, -1}, {"U0.1o", 4, -1}, {"Vin", 1, -1}, {"Vout", 4, -1}}},
    {"inverting first order", 4, {"R1", "R2", "C2"},
     {{"R1.1", 1, 2}, {"R2.1", 2, 3}, {"C2.1", 2, 3}, {"U0.1-", 2, -1}, {"U0.1+", 0, -1},
      {"U0.1o", 3, -1}, {"Vin", 1, -1}, {"Vout", 3, -1}}},
    {"passive rc", 6, {"R1", "C2"}, {{"R1.1", 1, 2}, {"C2.1", 2, 0}, {"Vin", 1, -1}, {"Vout", 2, -1}}},
    {"gic", 7, {"R1", "C2", "R3", "C4", "R5", "R6", "R7"},
     {{"R1.1", 1, 2}, {"C2.1", 2, 0}, {"R3.1", 2, 3}, {"C4.1", 3, 4}, {"R5.1", 4, 5}, {"R6.1", 5, 6},
      {"R7.1", 6, 0}, {"U0.1+", 2, -1}, {"U0.1-", 4, -1}, {"U0.1o", 5, -1}, {"U1.1-", 4, -1},
      {"U1.1+", 6, -1}, {"U1.1o", 3, -1}, {"Vin", 1, -1}, {"Vout", 5, -1}}},
};

// Declared here because the tests from this point on call it, while its definition stands with the
// readability tests at the end.
void ExpectReadable(const TRecordingDevice& d, const Actcir& a, int c);

// Paints each stage alone as a one-stage cascade, rebuilds a graph from the recorded drawing calls
// and compares it with the edges written by hand in kCircuits. A wire that misses its terminal, or
// touches one it should not, changes the graph and fails the case.
TEST_F(ActivePainter, EachDrawingShowsTheStagesCircuit) {
  Window w(1600, 800);
  for (const CircuitCase& cc : kCircuits) {
    SCOPED_TRACE(cc.name);
    BaseCircuit(*a, 1, true);
    FillStage(*a, 1, cc.type, cc.elements);
    paint(w, *a);
    const Graph g = ReadDrawing(w.device(), *a, kUnit);
    // Problems met while reading the drawing are reported as non-fatal failures, so the circuit
    // comparison below still runs and its description helps to find the spot.
    for (const std::string& p : g.problems) ADD_FAILURE() << p;
    std::string why;
    EXPECT_TRUE(SameCircuit(g, cc.circuit, why)) << why << "\n" << Describe(g);
    ExpectReadable(w.device(), *a, kUnit);
  }
}

// Stages filled by hand, the GIC's return 21 without its attenuator among them (no build
// makes one; the deck left it out, where the drawing joins the input to the output through
// it) and an inverting first-order stage with capacitors 7 and 8 but no resistor 7 (the
// deck wrote a divider the drawing and the analysis have not): the drawing is the circuit the
// deck writes from the stage's network table.
TEST_F(ActivePainter, HandFilledStagesDrawTheCircuitTheirDeckDescribes) {
  struct Row {
    const char* name;
    int type;
    std::vector<std::string> elements;
  };
  // The optional elements are the point of these rows: return 21 without its attenuator, the same
  // return with a front section and C8, and dividers made of resistors or of capacitors. No
  // expected edges are listed, because the deck written from the same record supplies them.
  const Row rows[] = {
      {"gic", 7, {"R1", "C2", "R3", "C4", "R5", "R6", "R7"}},
      {"gic with its return", 7, {"R1", "C2", "R3", "C4", "R5", "R6", "R7", "R21"}},
      {"gic with front and return", 7, {"R9", "C10", "R1", "C2", "R3", "C4", "R5", "R6", "R7", "C8", "R21"}},
      {"first order", 3, {"R1", "C2", "R3", "R4"}},
      {"first order with its zero", 5, {"R1", "C1", "C2", "R3", "R4"}},
      {"inverting first order with its divider", 4, {"R1", "R2", "C2", "R7", "R8"}},
      {"inverting first order with a divider of capacitors", 4, {"R1", "R2", "C7", "C8"}},
      {"passive rc", 6, {"R1", "C2"}},
  };
  Window w(1600, 800);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BaseCircuit(*a, 1, true);
    FillStage(*a, 1, row.type, row.elements);
    paint(w, *a);
    const Graph g = ReadDrawing(w.device(), *a, kUnit);
    for (const std::string& p : g.problems) ADD_FAILURE() << p;
    NetlistLines deck;
    WriteActiveNetlist(*a, deck, true, morvane::test::NetlistInputsOfDesignValues());
    std::string why;
    // DeckNumbering supplies the names under which the deck's elements are matched with those of
    // the drawing. On a mismatch both the graph and the deck text are printed, since either side
    // may be the one that differs.
    EXPECT_TRUE(SameCircuit(g, DeckCircuit(deck.lines, DeckNumbering(*a)), why))
        << why << "\n" << Describe(g) << "\n" << deck.text();
  }
}

TEST_F(ActivePainter, ACascadeJoinsEachOutputToTheNextInput) {
  Window w(1600, 800);
  BaseCircuit(*a, 2, true);
  FillStage(*a, 1, 8, {"R1", "R2", "C3", "C4", "R6", "R7"});
  FillStage(*a, 2, 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
  paint(w, *a);
  const Graph g = ReadDrawing(w.device(), *a, kUnit);
  for (const std::string& p : g.problems) ADD_FAILURE() << p;
  // Node 5 carries the join under test: it is the output U0.1o of stage 1 and also the first end
  // of R1.2. Nodes 12 to 17 are inside stage 2, and Vout sits on its node 15. A gap between the
  // stages would split node 5 in two and fail the comparison.
  const std::vector<Edge> expected = {
      {"R1.1", 1, 2}, {"R2.1", 2, 3}, {"C3.1", 3, 0}, {"C4.1", 2, 5}, {"R6.1", 4, 0}, {"R7.1", 4, 5},
      {"U0.1+", 3, -1}, {"U0.1-", 4, -1}, {"U0.1o", 5, -1}, {"R1.2", 5, 12}, {"R4.2", 12, 13},
      {"C4.2", 12, 13}, {"R7.2", 13, 14}, {"C5.2", 14, 15}, {"R8.2", 15, 16}, {"R6.2", 16, 17},
      {"R9.2", 17, 12}, {"U0.2-", 12, -1}, {"U0.2+", 0, -1}, {"U0.2o", 13, -1}, {"U1.2-", 14, -1},
      {"U1.2+", 0, -1}, {"U1.2o", 15, -1}, {"U2.2-", 16, -1}, {"U2.2+", 0, -1}, {"U2.2o", 17, -1},
      {"Vin", 1, -1}, {"Vout", 15, -1}};
  std::string why;
  EXPECT_TRUE(SameCircuit(g, expected, why)) << why << "\n" << Describe(g);
}

TEST_F(ActivePainter, SummingFormJoinsEveryStageToTheSummingStage) {
  Window w(1900, 800);
  BaseCircuit(*a, 2, false);
  a->finalGain = true;
  // Both sections carry an R0, the resistor that leads their output to the summing node; the
  // cascade cases have none.
  for (int i = 1; i <= 2; ++i) FillStage(*a, i, 1, {"R0", "R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
  // Slot count + 1, here 3, is the inverting summing stage. Slot 0, filled next, holds only the
  // direct branch from the input to the summing node.
  FillStage(*a, 3, 4, {"R1", "R2"});
  FillStage(*a, 0, 0, {"R0"});
  paint(w, *a);
  const Graph g = ReadDrawing(w.device(), *a, kUnit);
  for (const std::string& p : g.problems) ADD_FAILURE() << p;
  // Each section from the input to its R0, the direct branch R0 of slot 0, all summed at the
  // inverting stage's input: its R1 stands for their summed conductance in the analysis and
  // is no part (the deck writes none).
  std::vector<Edge> expected = {{"R0.0", 1, 2}, {"R2.3", 2, 16}, {"U0.3-", 2, -1},
                                {"U0.3+", 0, -1}, {"U0.3o", 16, -1}, {"Vin", 1, -1}, {"Vout", 16, -1}};
  for (int i = 1; i <= 2; ++i) {
    // A block of 20 numbers for each section keeps the nodes apart: section 1 uses 21 to 26 and
    // section 2 uses 41 to 46. Neither meets the shared nodes 1 (input), 2 (summing node) and 16
    // (output). Only R1 and R0 lead out of a section, from node 1 and to node 2.
    const int b = 20 * i;  // the section's nodes
    const std::string n = "." + std::to_string(i);
    const std::vector<Edge> section = {
        {"R1" + n, 1, b + 1}, {"R4" + n, b + 1, b + 2}, {"C4" + n, b + 1, b + 2}, {"R7" + n, b + 2, b + 3},
        {"C5" + n, b + 3, b + 4}, {"R8" + n, b + 4, b + 5}, {"R6" + n, b + 5, b + 6}, {"R9" + n, b + 6, b + 1},
        {"R0" + n, b + 4, 2}, {"U0" + n + "-", b + 1, -1}, {"U0" + n + "+", 0, -1}, {"U0" + n + "o", b + 2, -1},
        {"U1" + n + "-", b + 3, -1}, {"U1" + n + "+", 0, -1}, {"U1" + n + "o", b + 4, -1},
        {"U2" + n + "-", b + 5, -1}, {"U2" + n + "+", 0, -1}, {"U2" + n + "o", b + 6, -1}};
    expected.insert(expected.end(), section.begin(), section.end());
  }
  std::string why;
  EXPECT_TRUE(SameCircuit(g, expected, why)) << why << "\n" << Describe(g);
}

// ---- the Leap Frog ladders --------------------------------------------------------------

// Leap Frog ladders built from their designs (Butterworth, 1 kHz; the band passes 200 Hz
// wide): the drawing, stages and link rows together, is the circuit the netlist writer
// writes for the same record, whose couplings are those the ladder analysis solves (the
// netlist tests hold the deck's response to the analysis in ngspice).
class ActiveLadders : public active::Fixture {
 protected:
  // The design state comes first and the surface second, and TearDown undoes them in the opposite
  // order. The tests call the base SetUp again for each row, which leaves the surface as it is.
  void SetUp() override {
    active::Fixture::SetUp();
    SetUpSurface();
  }
  // The base's tear-down takes back the control reader that points into this fixture.
  void TearDown() override {
    TearDownSurface();
    active::Fixture::TearDown();
  }
};

// Builds each ladder with implementation code 7, draws it and compares it with the deck of the
// same record. No edges are listed by hand: drawing and deck are two separate readings of one
// circuit record, and they have to agree on the stages as well as on the links between them.
TEST_F(ActiveLadders, EachLinkJoinsTheStagesTheDeckCouples) {
  struct Row {
    bool bandPass;
    int order;
    int stages;
  };
  // A low-pass ladder needs one stage for every two orders, rounded up, so order 5 gives 3 stages
  // and order 6 also 3. A band pass has as many stages as the order passed to BandPass.
  const Row rows[] = {{false, 3, 2}, {false, 4, 2}, {false, 5, 3}, {false, 6, 3},
                      {true, 2, 2},  {true, 3, 3},  {true, 4, 4},  {true, 5, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.bandPass ? "band pass " : "low pass ") + std::to_string(row.order));
    // Called again for every row, before the row's design is made, because GoogleTest runs SetUp
    // just once for the whole test.
    active::Fixture::SetUp();
    if (row.bandPass) BandPass(2, row.order);
    else LowPass(2, row.order);
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = Build(*c, 7, active::PlainOptions());
    // A fatal check, since the flags, the stage count and the drawing below mean nothing for a
    // ladder that was not built. The outcome's stage and reason say where the build stopped.
    ASSERT_TRUE(r.built()) << r.stage << " " << r.reason;
    ASSERT_EQ(row.bandPass ? c->ladderBandPass : c->ladderLowPass, true);
    ASSERT_EQ(c->count, row.stages);
    c->design.digits = 4;
    Window w(3200, 900);
    w.device().clearRecords();
    DrawActiveCircuit(*c, w.form, w.scrollBar, false, false);
    const Graph g = ReadDrawing(w.device(), *c, kUnit);
    for (const std::string& p : g.problems) ADD_FAILURE() << p;
    // The band-pass deck writes a stage's R11 and R12 with the stage they feed back from.
    std::map<std::string, std::string> renamed;
    // Maps the deck's name to the drawing's name. For i = 2 and k = 11 the deck name is R211 (100
    // * 2 + 11) and becomes R11.1; for i = 4 and k = 12, R412 becomes R12.3. The loop starts at 2
    // because the first stage has no stage before it.
    for (int i = 2; i <= c->count; ++i)
      for (int k : {11, 12})
        renamed["R" + std::to_string(100 * i + k)] = "R" + std::to_string(k) + "." + std::to_string(i - 1);
    NetlistLines deck;
    WriteActiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
    const std::vector<Edge> expected = DeckCircuit(deck.lines, renamed);
    std::string why;
    EXPECT_TRUE(SameCircuit(g, expected, why)) << why << "\n" << Describe(g) << "\n" << deck.text();
    ExpectReadable(w.device(), *c, kUnit);
  }
}

// Implementations built from designs that give their stage forms (the high and band passes,
// the notch of an elliptic section, the first orders of an odd order in front or absorbed, a
// positive SAB pair merged into one stage, the summing form, the final gain stage): the
// drawing is the circuit its deck describes, under the deck's own numbering, and its texts
// (the merged stage's two pole pairs' included) stay clear of each other and of the symbols.
TEST_F(ActiveLadders, BuiltCircuitsDrawTheCircuitTheirDeckDescribes) {
  struct Row {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // The design is made only when the row runs, after the fixture has been set up again; calling
    // it while the table is being built would be too early.
    void (*design)();
    int code;  // 0 Thomas 1, 1 Thomas 2, 2 Pos SAB, 3 Neg SAB, 4 Parallel, 5 GIC, 6 Akerberg-Mossberg
    bool absorbFirst;
    bool absorbSecond = false;  // a positive SAB pair merged into one fourth-order stage
    bool finalGain = false;
  };
  const auto hp4 = [] { HighPass(2, 4); };
  const auto bp4 = [] { BandPass(2, 4); };
  const auto ell4 = [] { LowPass(6, 4, 0.5L, 1.5L); };
  const auto lp5 = [] { LowPass(2, 5); };
  const auto hp3 = [] { HighPass(2, 3); };
  const Row rows[] = {
      {"butterworth 4 hp, Thomas 1", hp4, 0, false},   {"butterworth 4 hp, Thomas 2", hp4, 1, false},
      {"butterworth 4 hp, Neg SAB", hp4, 3, false},    {"butterworth 4 hp, Akerberg", hp4, 6, false},
      {"butterworth 4 bp, Thomas 1", bp4, 0, false},   {"butterworth 4 bp, Thomas 2", bp4, 1, false},
      {"butterworth 4 bp, Pos SAB", bp4, 2, false},    {"butterworth 4 bp, Neg SAB", bp4, 3, false},
      {"butterworth 4 bp, Akerberg", bp4, 6, false},   {"elliptic 4 lp, Thomas 2", ell4, 1, false},
      {"elliptic 4 lp, Pos SAB", ell4, 2, false},      {"elliptic 4 lp, Akerberg", ell4, 6, false},
      {"butterworth 5 lp, Neg SAB", lp5, 3, true},     {"butterworth 3 hp, Thomas 1", hp3, 0, true},
      {"butterworth 3 hp, Akerberg", hp3, 6, false},   {"butterworth 4 bp, GIC", bp4, 5, false},
      {"butterworth 4 hp, GIC", hp4, 5, false},
      {"butterworth 5 lp, Pos SAB merged", lp5, 2, true, true, true},
      {"butterworth 5 lp, GIC absorbed", lp5, 5, true, false, true},
      {"butterworth 5 lp, Thomas 1 absorbed", lp5, 0, true, false, true},
      {"butterworth 4 bp, Parallel", bp4, 4, false, false, true},
      {"elliptic 4 lp, Neg SAB", ell4, 3, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    active::Fixture::SetUp();
    row.design();
    // Every row starts from a new copy of the plain options and sets just these three switches, so
    // no option carries over from the row before.
    ActiveBuildOptions o = active::PlainOptions();
    o.absorbFirstActive = row.absorbFirst;
    o.absorbSecond = row.absorbSecond;
    o.finalGainActive = row.finalGain;
    auto c = std::make_unique<Actcir>();
    const StageOutcome built = Build(*c, row.code, o);
    ASSERT_TRUE(built.built()) << built.stage << " " << built.reason;
    c->design.digits = 4;
    Window w(4000, 1000);
    w.device().clearRecords();
    DrawActiveCircuit(*c, w.form, w.scrollBar, false, false);
    const Graph g = ReadDrawing(w.device(), *c, kUnit);
    for (const std::string& p : g.problems) ADD_FAILURE() << p;
    NetlistLines deck;
    WriteActiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
    std::string why;
    // The deck's own numbering is used because stages may be merged or absorbed here, and a final
    // gain stage may follow, so a fixed name list like the one for the ladders would not fit.
    EXPECT_TRUE(SameCircuit(g, DeckCircuit(deck.lines, DeckNumbering(*c)), why))
        << why << "\n" << Describe(g) << "\n" << deck.text();
    ExpectReadable(w.device(), *c, kUnit);
  }
}

// The circuit of a cascade from its stages' node tables (the single-amplifier, first-order
// and GIC stages), named as the deck names its elements: stage k's input is the output of
// stage k - 1, a zero resistor's two nodes are one. Empty when a stage has no table.
std::vector<Edge> TableCircuit(const Actcir& c) {
  // Keeps track of nodes that are electrically one. Zero resistors only merge nodes here, and the
  // merged numbers are put into the edges at the very end.
  UnionFind joined;
  int allocated = 0;
  // Takes nodes 0 and 1 before any stage does, so that ground and the source have fixed numbers.
  // allocated is the next free number and is 2 after this loop.
  for (int n = 0; n < 2; ++n) allocated = joined.add() + 1;  // ground and the source
  std::vector<Edge> edges;
  int input = 1, output = 1;
  for (int k = 1; k <= c.count; ++k) {
    const actstage& st = c.stage[k];
    // Types 8 and 9 use the single-amplifier table, type 7 the GIC table and any other type the
    // first-order one. A table without an output node ends the function with an empty list, which
    // the caller treats as a failure.
    const StageNetwork net = st.type == 8 || st.type == 9 ? SingleAmplifierNetwork(st)
                             : st.type == 7             ? GicNetwork(st)
                                                        : FirstOrderNetwork(st, false);
    if (net.output <= 0) return {};
    // If the first stage has 5 nodes, they become 2 to 6 and the second stage starts at base 7.
    // Its node 3 is then 7 + 3 - 1 = 9.
    const int base = allocated;  // the stage's nodes from 1 are base, base + 1, ...
    for (int node = 1; node <= net.nodes; ++node) allocated = joined.add() + 1;
    // Turns a stage's own node number into one for the whole circuit. The input marker must be
    // tested first, as it stands for the previous stage's output and not for a node in this
    // stage's block.
    auto at = [&](int node) { return node == StageNetwork::input ? input : node == 0 ? 0 : base + node - 1; };
    const std::string n = "." + std::to_string(k);
    for (int e = 0; e < net.elements; ++e) {
      const StageNetwork::Element& el = net.element[e];
      // A resistor of exactly zero with no capacitor in the same slot is a wire: its ends are
      // joined and no edge is written. If the slot also has a capacitor, the nodes stay apart and
      // only the capacitor's edge is added.
      if (st.hasR[el.slot] && st.R[el.slot] == 0.0L && !st.hasC[el.slot]) {
        joined.join(at(el.a), at(el.b));
        continue;
      }
      if (st.hasR[el.slot] && st.R[el.slot] != 0.0L) edges.push_back({"R" + std::to_string(el.slot) + n, at(el.a), at(el.b)});
      // Not an alternative to the resistor above: a slot may hold both, and then two parallel
      // edges are written, as the comparison expects of two separate parts.
      if (st.hasC[el.slot]) edges.push_back({"C" + std::to_string(el.slot) + n, at(el.a), at(el.b)});
    }
    if (net.amplified) {
      edges.push_back({"U0" + n + "+", at(net.plus), -1});
      edges.push_back({"U0" + n + "-", at(net.minus), -1});
      edges.push_back({"U0" + n + "o", at(net.output), -1});
    }
    if (net.second.output > 0) {
      edges.push_back({"U1" + n + "+", at(net.second.plus), -1});
      edges.push_back({"U1" + n + "-", at(net.second.minus), -1});
      edges.push_back({"U1" + n + "o", at(net.second.output), -1});
    }
    // The output becomes the input of the next stage, which is the whole coupling of a cascade.
    // After the loop, output is the last stage's output and gets the Vout terminal; with no stages
    // it would still be the source.
    output = input = at(net.output);
  }
  edges.push_back({"Vin", 1, -1});
  edges.push_back({"Vout", output, -1});
  // Gives joined nodes one common number. Ground and the source keep 0 and 1 even if another
  // member represents their set, and the rest move to 100 and above so they cannot collide with
  // those two. The -1 of a pin or terminal passes through unchanged.
  auto root = [&](int node) {
    if (node < 0) return node;
    const int r = joined.find(node);
    return r == joined.find(0) ? 0 : r == joined.find(1) ? 1 : 100 + r;
  };
  // Runs after all stages are read, because a zero resistor in a later stage can still join nodes
  // that earlier edges already use. Renumbering while reading would leave those edges with
  // outdated numbers.
  for (Edge& e : edges) {
    e.a = root(e.a);
    e.b = e.b < 0 ? e.b : root(e.b);
  }
  return edges;
}

// Built single-amplifier cascades, whose analysis solves their node tables and whose decks
// are written from those tables renumbered: each deck is the circuit of its stages' tables
// (the closing first-order and gain stages' tables with them).
TEST_F(ActiveLadders, SingleAmplifierDecksAreTheirNodeTables) {
  struct Row {
    const char* name;
    void (*design)();
    bool absorbFirst;
    bool absorbSecond;
  };
  const Row rows[] = {
      {"butterworth 4 hp", [] { HighPass(2, 4); }, false, false},
      {"butterworth 4 bp", [] { BandPass(2, 4); }, false, false},
      {"elliptic 4 lp", [] { LowPass(6, 4, 0.5L, 1.5L); }, false, false},
      {"elliptic 5 lp", [] { LowPass(6, 5, 0.5L, 1.5L); }, true, false},
      {"butterworth 5 lp", [] { LowPass(2, 5); }, true, false},
      {"butterworth 5 lp merged", [] { LowPass(2, 5); }, true, true},
      {"chebyshev 6 bp", [] { BandPass(3, 6, 0.5L); }, false, false},
      {"butterworth 3 hp", [] { HighPass(2, 3); }, false, false},
  };
  // Counts the comparisons really made, since the loop below skips some combinations without
  // failing. Without the check at the end, a test that skipped everything would pass.
  int compared = 0;
  for (const Row& row : rows) {
    for (int code : {2, 3}) {
      SCOPED_TRACE(std::string(row.name) + (code == 2 ? ", Pos SAB" : ", Neg SAB"));
      active::Fixture::SetUp();
      row.design();
      ActiveBuildOptions o = active::PlainOptions();
      o.absorbFirstActive = row.absorbFirst;
      // Merging the pole pairs is asked for only with the positive SAB code, so the merged row
      // runs with code 3 as an ordinary negative SAB build.
      o.absorbSecond = row.absorbSecond && code == 2;
      auto c = std::make_unique<Actcir>();
      // A design that this form cannot realise is passed over, not failed, because the subject
      // here is the deck of a circuit that exists.
      if (!Build(*c, code, o).built()) continue;
      if (c->outputStage > c->count) continue;  // a final gain stage after the cascade
      c->design.digits = 4;
      const std::vector<Edge> table = TableCircuit(*c);
      ASSERT_FALSE(table.empty());
      NetlistLines deck;
      WriteActiveNetlist(*c, deck, true, morvane::test::NetlistInputsOfDesignValues());
      Graph written;
      // Wrapped in a Graph because SameCircuit and Describe take one on the drawing's side. No
      // drawing is involved in this test: the deck takes that place and the node tables are the
      // expected circuit.
      written.edges = DeckCircuit(deck.lines, DeckNumbering(*c));
      std::string why;
      EXPECT_TRUE(SameCircuit(written, table, why)) << why << "\n" << Describe(written) << "\n" << deck.text();
      ++compared;
    }
  }
  // Eight designs with two codes give 16 combinations, so at most 4 may be skipped. Adding or
  // removing a row calls for a new look at this limit.
  EXPECT_GE(compared, 12);
}

// Switched-capacitor circuits built from discrete designs, cascade and parallel: no value is
// written over a switch, a plate or an op-amp.
TEST_F(ActiveLadders, BuiltSwitchedCapacitorCircuitsAreReadable) {
  struct Row {
    const char* name;
    bool bandPass;
    int order;
    int code;  // 10 cascade, 11 parallel
  };
  const Row rows[] = {{"butterworth 6 lp, cascade", false, 6, 10}, {"butterworth 6 lp, parallel", false, 6, 11},
                      {"butterworth 4 bp, cascade", true, 4, 10},  {"butterworth 5 lp, cascade", false, 5, 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    active::Fixture::SetUp();
    if (row.bandPass) BandPass(2, row.order);
    else LowPass(2, row.order);
    // Follows the LowPass or BandPass call because it works on the design made there. The discrete
    // function is checked before the build, so a failed conversion is not mistaken for a build
    // error.
    SwitchedDesign(0);
    ASSERT_TRUE(discreteFunction.valid);
    auto c = std::make_unique<Actcir>();
    const StageOutcome built = BuildActiveCircuit(*c, 1e-12L, 1.0L, row.code, active::PlainOptions());
    ASSERT_TRUE(built.built()) << built.stage << " " << built.reason;
    c->design.digits = 4;
    Window w(4000, 1000);
    w.device().clearRecords();
    DrawActiveCircuit(*c, w.form, w.scrollBar, false, false);
    // Only the placing of the texts is checked for these circuits; their connections are not
    // compared with a deck here.
    ExpectReadable(w.device(), *c, kUnit);
  }
}

// ---- the painter ----------------------------------------------------------------------

TEST_F(ActivePainter, CascadeTerminalsAndTheAnalysisOutput) {
  Window w(1280, 800);
  BaseCircuit(*a, 2, true);
  for (int i = 1; i <= 2; ++i) FillStage(*a, i, 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
  activelayout l = paint(w, *a);
  // Two cascade stages of 43 units. At 12 pixels they take 1032 of the 1280, so startX is 124, and
  // yBase is 400 + 30 = 430.
  EXPECT_EQ(l.totalUnits, 86);
  EXPECT_EQ(l.unit, kUnit);
  EXPECT_EQ(l.startX, (1280 - 86 * kUnit) / 2);
  EXPECT_EQ(l.yBase, 800 / 2 + 5 * kUnit / 2);
  const Record* vin = TextRecord(w.device(), "Vin");
  ASSERT_NE(vin, nullptr);
  EXPECT_LT(vin->rect.Right, l.startX);
  // Reads the device's records anew at each call, so the same lambda counts the terminals of the
  // first drawing and, after the second paint, those of the new one.
  const auto vouts = [&] {
    int n = 0;
    for (const Record& r : w.device().records()) n += r.op == Op::Text && r.text == "Vout";
    return n;
  };
  EXPECT_EQ(vouts(), 1);
  const Record* vout = TextRecord(w.device(), "Vout");
  EXPECT_GT(vout->rect.Left, l.startX + 80 * kUnit);
  EXPECT_EQ(TextRecord(w.device(), "Analysis Output Stage: 2"), nullptr);

  // Moves the analysis output from the last stage to the first. Vout must then lie left of the end
  // of stage 1, at 124 + 43 * 12 = 640 pixels, where before it was right of 1084, and the line
  // naming the stage appears.
  a->outputStage = 1;
  paint(w, *a);
  EXPECT_EQ(vouts(), 1) << "the analysis output replaces the final terminal";
  vout = TextRecord(w.device(), "Vout");
  ASSERT_NE(vout, nullptr);
  EXPECT_LT(vout->rect.Left, l.startX + 43 * kUnit);
  EXPECT_NE(TextRecord(w.device(), "Analysis Output Stage: 1"), nullptr);
}

TEST_F(ActivePainter, SummingFormHangsEveryStageOnTheInputBus) {
  Window w(1900, 800);
  BaseCircuit(*a, 3, false);
  a->finalGain = true;
  for (int i = 1; i <= 3; ++i) FillStage(*a, i, 1, {"R0", "R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
  FillStage(*a, 4, 4, {"R1", "R2"});
  const activelayout l = paint(w, *a);
  // Adds up the widths the stage drawers measure, the summing stage in slot 4 included, as an
  // independent check of the painter's total: 3 * 45 + 16 = 151 units.
  int units = 0;
  for (int i = 1; i <= 4; ++i) {
    int inY = 0, outY = 0;
    units += DrawActiveStage(0, 20, 20, *a, i, false, inY, outY);
  }
  EXPECT_EQ(l.totalUnits, units) << "count + 1 stages are measured";
  EXPECT_EQ(l.totalUnits, 3 * 45 + 16) << "a summing stage without R0 is 16 wide";
  const int bus = l.yBase + 9 * kUnit;
  // Three sections need two bus pieces, each running from the left edge of one section to that of
  // the next, 45 units or 540 pixels further on.
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(HasLine(w.device(), {l.startX + 45 * i * kUnit, bus}, {l.startX + 45 * (i + 1) * kUnit, bus})) << i;
  EXPECT_TRUE(HasDot(w.device(), l.startX, l.yBase + 8 * kUnit, kUnit / 4)) << "stage 1 at its input row";
  EXPECT_TRUE(HasDot(w.device(), l.startX + 45 * kUnit, bus, kUnit / 4)) << "stage 2 on the bus";
  // The switched form runs its bus a unit higher.
  BaseCircuit(*a, 2, false);
  a->switched = true;
  for (int i = 1; i <= 2; ++i) FillStage(*a, i, 12, {"R0", "R1", "R5", "R7", "R9", "C4", "C5"});
  FillStage(*a, 3, 4, {"R1", "R2"});
  a->finalGain = true;
  const activelayout s = paint(w, *a);
  EXPECT_TRUE(HasLine(w.device(), {s.startX, s.yBase + 8 * kUnit}, {s.startX + 30 * kUnit, s.yBase + 8 * kUnit}));
}

TEST_F(ActivePainter, NegativeElementWarning) {
  Window w(1280, 800);
  struct Case {
    int type;
    bool warned;
  };
  // The same negative R7 is given to all three types, but a warning is expected for types 13 and 1
  // and none for type 12. The layout's flag and the drawn text are checked separately and must
  // agree.
  for (const Case k : {Case{13, true}, Case{12, false}, Case{1, true}}) {
    SCOPED_TRACE(k.type);
    BaseCircuit(*a, 1, true);
    FillStage(*a, 1, k.type, {"R1", "R4", "R5", "R7", "R9", "C4", "C5", "R6", "R8"});
    a->stage[1].R[7] = -1e4L;
    const activelayout l = paint(w, *a);
    EXPECT_EQ(l.negative, k.warned);
    EXPECT_EQ(TextRecord(w.device(), "WARNING: Contains Negative Elements") != nullptr, k.warned);
  }
}

TEST_F(ActivePainter, FitDividesTheWidthByTheUnitsPlusTen) {
  Window w(1000, 700);
  struct Case {
    int stages;
    int units;
  };
  for (const Case k : {Case{1, 43}, Case{2, 86}}) {
    BaseCircuit(*a, k.stages, true);
    a->design.fit = true;
    for (int i = 1; i <= k.stages; ++i) FillStage(*a, i, 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
    const activelayout l = paint(w, *a);
    // Integer division: one stage gives 1000 / 53 = 18 pixels and two give 1000 / 96 = 10. With
    // Fit on the circuit adapts to the window, so the scroll bar must stay hidden.
    EXPECT_EQ(l.unit, 1000 / (k.units + 10));
    EXPECT_FALSE(w.scrollBar->Visible());
  }
  // Fewer than 25 units still count as 25.
  BaseCircuit(*a, 1, true);
  a->design.fit = true;
  FillStage(*a, 1, 6, {"R1", "C2"});
  // The passive stage is only 7 units wide. Counted as 25 plus the margin of 10 it gets 1000 / 35
  // = 28 pixels a unit; without the lower limit it would be 1000 / 17 = 58.
  EXPECT_EQ(paint(w, *a).unit, 1000 / 35);
}

TEST_F(ActivePainter, WideCircuitScrollsAndBadCountsDrawNothing) {
  Window w(800, 600);
  BaseCircuit(*a, 4, true);
  for (int i = 1; i <= 4; ++i) FillStage(*a, i, 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
  // Four stages of 43 units at 12 pixels are 2064 pixels wide in a window of 800, which is why the
  // scroll bar must show.
  paint(w, *a);
  EXPECT_TRUE(w.scrollBar->Visible());
  // Counts that do not fit the stage array, one of them negative. The painter must refuse them
  // before it reads a stage and report that through drawn.
  for (int bad : {-1, 104, 1000}) {
    a->count = bad;
    EXPECT_FALSE(paint(w, *a).drawn) << bad;
  }
  a->count = 103;
  a->noFinalStage = false;  // 104 stages would read past the array
  EXPECT_FALSE(paint(w, *a).drawn);
}

TEST_F(ActivePainter, ClipboardPictureOfAHundredStagesStaysWithinThePictureLimit) {
  Window w(1280, 800);
  BaseCircuit(*a, 100, true);
  for (int i = 1; i <= 100; ++i) FillStage(*a, i, 1, {"R1", "R4", "R6", "R7", "R8", "R9", "C4", "C5"});
  // Emptied first, so that the picture fetched below can only be the one this drawing puts there.
  Clipboard()->Clear();
  const activelayout l = DrawActiveCircuit(*a, w.form, w.scrollBar, false, true);
  EXPECT_EQ(l.totalUnits, 4300);
  // At 12 pixels the 4300 units would need 51600, beyond the limit of 32767 checked below. The
  // largest whole unit that fits is 7, with 30100 pixels; 8 would already need 34400.
  EXPECT_LT(l.unit, kUnit);
  TBitmap picture;
  ASSERT_TRUE(Clipboard()->GetPicture(picture));
  EXPECT_LE(picture.Width(), 32767);
  EXPECT_GE(picture.Width(), l.unit * l.totalUnits);
  // On screen the unit stays.
  EXPECT_EQ(paint(w, *a).unit, kUnit);
}

// ---- readability ----------------------------------------------------------------------

// Text cells never overlap each other, a symbol's body or an op-amp.
void ExpectReadable(const TRecordingDevice& d, const Actcir& a, int c) {
  // Every clash becomes its own non-fatal failure, so one run lists all of them for a drawing and
  // the caller goes on with its next case.
  for (const std::string& p : Unreadable(d, a, c)) ADD_FAILURE() << p;
}

TEST_F(ActivePainter, SixthOrderPositiveSabCascadeIsReadable) {
  Window w(1280, 800);
  BaseCircuit(*a, 3, true);
  for (int i = 1; i <= 3; ++i) FillStage(*a, i, 8, {"R1", "R2", "C3", "C4", "R6", "R7"});
  paint(w, *a);
  ExpectReadable(w.device(), *a, kUnit);
}

TEST_F(ActivePainter, SwitchedCapacitorBiquadIsReadable) {
  Window w(1280, 800);
  BaseCircuit(*a, 1, true);
  a->switched = true;
  FillStage(*a, 1, 12, {"R1", "R5", "R7", "R9", "C4", "C5"});
  // Marks the four resistor slots of this stage as switched, so that the check covers the drawing
  // with switches and the values written beside them.
  for (int k : {1, 5, 7, 9}) a->stage[1].swR[k] = 1;
  a->stage[1].wn = 9000.0L;
  paint(w, *a);
  ExpectReadable(w.device(), *a, kUnit);
}

}  // namespace
