// Complex terminations on the real main window: the grids read into tables (order, units,
// conversions, the end of a table, the grid's last row), the magnitude the design takes, and
// the handlers of the complex boxes, the termination box and its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "app/designvalues.h"
#include "gui/printers.h"
#include "mainwindow/terminations.h"
#include "tests/mainwindow/handler_counts.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

class Terminations : public HandlerCounts {
 public:
  void fill(TStringGrid* g, std::initializer_list<std::array<const char*, 3>> rows) {
    for (int r = 1; r < 60; ++r)
      for (int c = 0; c < 3; ++c) g->setCells(c, r, "");
    int r = 1;
    for (const auto& row : rows) {
      for (int c = 0; c < 3; ++c) g->setCells(c, r, row[c]);
      ++r;
    }
  }
  terminationtable read(TStringGrid* g, int z, int jx) {
    terminationtable t;
    EXPECT_TRUE(ReadTerminationGrid(*g, z, jx, t));
    return t;
  }
};

TEST_F(Terminations, GridsReadIntoAscendingTablesInTheirUnits) {
  TStringGrid* g = m->ZgridCirRS;
  fill(g, {{{"10", "50", "-20"}}, {{"1", "75", "5"}}, {{"100m", "100", "30"}}});
  terminationtable t = read(g, zDefinitionCartesian, jxDefinitionReactance);
  ASSERT_EQ(t.last, 2);
  EXPECT_NEAR(double(t.frequency[0]), 0.1, 1e-17);
  EXPECT_EQ(t.realPart[0], 100.0L);
  EXPECT_EQ(t.imaginaryPart[2], -20.0L);
  // "Real" keeps no row, whatever the grid holds.
  EXPECT_EQ(read(g, zDefinitionReal, jxDefinitionReactance).last, -1);
  // In hertz an inductance of 1 mH at 1 Hz is 2 pi mohm at 2 pi rad/s.
  m->RadHz->userClickItem(1);
  fill(g, {{{"1", "1", "1m"}}});
  t = read(g, zDefinitionCartesian, jxDefinitionInductance);
  EXPECT_NEAR(double(t.frequency[0]), 6.283185307179586, 1e-15);
  EXPECT_NEAR(double(t.imaginaryPart[0]), kTwoPi * 1e-3, 1e-18);
  m->RadHz->userClickItem(0);
  // An empty frequency cell ends the table; a word reads 0.
  fill(g, {{{"1", "abc", "2"}}, {{"", "5", "5"}}, {{"3", "7", "7"}}});
  t = read(g, zDefinitionCartesian, jxDefinitionReactance);
  EXPECT_EQ(t.last, 0);
  EXPECT_EQ(t.realPart[0], 0.0L);
  // An empty grid gives no magnitude.
  fill(g, {});
  EXPECT_EQ(TerminationMagnitudeAt(*g, *m->ZdefCirRS, *m->XdefCirRS, 1.0), 0.0L);
}

// Every data row full and text kept below the grid: the reader stops at the last row.
TEST_F(Terminations, TheReaderStopsAtTheGridsLastRow) {
  TStringGrid* g = m->ZgridCirRL;
  ASSERT_EQ(g->RowCount(), 50);
  for (int r = 1; r <= 50; ++r) {
    g->setCells(0, r, std::to_string(r));
    g->setCells(1, r, r == 50 ? "1000" : "10");
    g->setCells(2, r, "0");
  }
  const terminationtable t = read(g, zDefinitionCartesian, jxDefinitionReactance);
  EXPECT_EQ(t.last, 48);
  EXPECT_EQ(TerminationMagnitudeAt(*g, *m->ZdefCirRL, *m->XdefCirRL, 60.0), 10.0L);
}

TEST_F(Terminations, MagnitudeIsTheInterpolatedImpedancesModulus) {
  TStringGrid* g = m->ZgridTrnRL;
  fill(g, {{{"1", "3", "4"}}, {{"3", "6", "8"}}});
  quietly([&] { m->ZdefTrnRL->setItemIndex(zDefinitionCartesian); });
  EXPECT_EQ(TerminationMagnitudeAt(*g, *m->ZdefTrnRL, *m->XdefTrnRL, 0.5), 5.0L);
  EXPECT_NEAR(double(TerminationMagnitudeAt(*g, *m->ZdefTrnRL, *m->XdefTrnRL, 2.0)), 7.5, 1e-15);
  quietly([&] { m->ZdefTrnRL->setItemIndex(zDefinitionPolar); });
  EXPECT_NEAR(double(TerminationMagnitudeAt(*g, *m->ZdefTrnRL, *m->XdefTrnRL, 9.0)), 6.0, 1e-15);
}

TEST_F(Terminations, TickingTheComplexBoxTakesBothMagnitudesAndUntickingTheEdits) {
  fill(m->ZgridCirRS, {{{"1", "30", "40"}}});
  fill(m->ZgridCirRL, {{{"1", "5", "12"}}});
  type(m->GenResistor, "2");
  type(m->LoadResistor, "3");
  passBandFrequency = userPassBandFrequency = 1.0;
  m->ComplexCir->userClick();
  EXPECT_EQ(sourceResistance, 50.0);
  EXPECT_EQ(loadResistance, 13.0);
  m->CirCompSrc->userClick();
  EXPECT_TRUE(m->Zbox->Visible());
  m->ComplexCir->userClick();
  EXPECT_EQ(sourceResistance, 2.0);
  EXPECT_EQ(loadResistance, 3.0);
  EXPECT_FALSE(m->Zbox->Visible());
}

TEST_F(Terminations, TheButtonsOpenSwitchAndCloseTheBox) {
  m->ComplexCir->userClick();
  m->CirCompSrc->userClick();
  EXPECT_TRUE(m->Zbox->Visible());
  EXPECT_EQ(m->Zbox->Caption(), "Passive Circuit Source Impedance");
  EXPECT_TRUE(m->ZgridCirRS->Visible());
  m->CirCompSrc->userClick();
  EXPECT_FALSE(m->Zbox->Visible());
  m->CirCompSrc->userClick();
  m->CirCompLoad->userClick();
  EXPECT_TRUE(m->Zbox->Visible());
  EXPECT_EQ(m->Zbox->Caption(), "Passive Circuit Load Impedance");
  EXPECT_TRUE(m->ZgridCirRL->Visible());
  EXPECT_FALSE(m->ZgridCirRS->Visible());
  m->Zclose->userClick();
  EXPECT_FALSE(m->Zbox->Visible());
}

TEST_F(Terminations, RealShowsTheBoxEditWhoseTextGoesToThePanel) {
  m->ComplexCir->userClick();
  type(m->GenResistor, "7");
  m->CirCompSrc->userClick();
  m->ZdefCirRS->userClickItem(zDefinitionReal);
  EXPECT_TRUE(m->Zbox->Visible());
  ASSERT_TRUE(m->GenResistorz->Visible());
  EXPECT_EQ(m->GenResistorz->Text(), "7");
  EXPECT_TRUE(m->Sourceztxt->Visible());
  m->GenResistorz->userTextEdited("22");
  EXPECT_EQ(m->GenResistor->Text(), "22");
  EXPECT_EQ(sourceResistance, 22.0);
}

TEST_F(Terminations, AKeyReleaseTakesTheTableAndAClickThePlainResistance) {
  m->ComplexCir->userClick();
  type(m->GenResistor, "9");
  m->CirCompSrc->userClick();
  m->ZdefCirRS->userClickItem(zDefinitionPolar);
  fill(m->ZgridCirRS, {{{"1", "25", "60"}}});
  passBandFrequency = 1.0;
  m->ZgridCirRS->userKeyUp(VK_RETURN, {});
  EXPECT_DOUBLE_EQ(sourceResistance, 25.0);
  m->ZgridCirRS->userSelectCell(1, 1);
  EXPECT_EQ(sourceResistance, 9.0);
}


// A new pass band takes each ticked complex termination's magnitude at the new frequency,
// read from its own grid with its own items; the line terminations keep the double value
// the start-up derivation stores too.
TEST_F(Terminations, ANewPassBandReadsEveryTickedGridAtTheNewFrequency) {
  struct Side {
    TStringGrid* grid;
    TRadioGroup* zdef;
    TRadioGroup* xdef;
    double rowScale;
    std::function<long double()> value;
  };
  const Side sides[] = {
      {m->ZgridCirRS, m->ZdefCirRS, m->XdefCirRS, 1.0, [] { return static_cast<long double>(sourceResistance); }},
      {m->ZgridCirRL, m->ZdefCirRL, m->XdefCirRL, 2.0, [] { return static_cast<long double>(loadResistance); }},
      {m->ZgridTrnRS, m->ZdefTrnRS, m->XdefTrnRS, 3.0, [] { return lineSourceResistance; }},
      {m->ZgridTrnRL, m->ZdefTrnRL, m->XdefTrnRL, 0.5, [] { return lineLoadResistance; }},
  };
  for (const Side& side : sides) {
    const std::string r1 = std::to_string(3.0 * side.rowScale), x1 = std::to_string(4.0 * side.rowScale);
    const std::string r2 = std::to_string(6.0 * side.rowScale), x2 = std::to_string(8.0 * side.rowScale);
    fill(side.grid, {{{"1", r1.c_str(), x1.c_str()}}, {{"3", r2.c_str(), x2.c_str()}}});
    quietly([&] {
      side.zdef->setItemIndex(zDefinitionCartesian);
      side.xdef->setItemIndex(jxDefinitionReactance);
    });
  }
  m->ComplexCir->userClick();
  m->ComplexTrn->userClick();
  type(m->F1, "2");
  ASSERT_EQ(passBandFrequency, 2.0);
  for (const Side& side : sides) {
    SCOPED_TRACE(side.grid->Name());
    // |3 + 4j| = 5 at 1 rad/s and 10 at 3 rad/s: 7.5 halfway, times the side's scale.
    const long double expected = double(TerminationMagnitudeAt(*side.grid, *side.zdef, *side.xdef, 2.0));
    EXPECT_EQ(side.value(), expected);
    EXPECT_NEAR(double(side.value()), 7.5 * side.rowScale, 1e-12);
  }
}

// The "JX Def" choice says how the second column reads; a click on it evaluates the table
// again at once, for the termination whose group was clicked. At 2 rad/s a row R 3 and 2
// in the second column is 3 + 2j as a reactance, 3 + 4j as 2 H and 3 - 0.25j as 2 F.
TEST_F(Terminations, AJxDefinitionClickEvaluatesTheTableAgain) {
  const struct {
    int item;
    double magnitude;
  } cases[] = {{jxDefinitionInductance, 5.0},
               {jxDefinitionCapacitance, std::sqrt(9.0 + 0.0625)},
               {jxDefinitionReactance, std::sqrt(13.0)}};
  struct Side {
    TCheckBox* complex;
    TButton* open;
    TRadioGroup *zdef, *xdef;
    TStringGrid* grid;
    std::function<double()> value;
  };
  const Side sides[] = {
      {m->ComplexCir, m->CirCompSrc, m->ZdefCirRS, m->XdefCirRS, m->ZgridCirRS,
       [] { return sourceResistance; }},
      {m->ComplexTrn, m->TrnCompLoad, m->ZdefTrnRL, m->XdefTrnRL, m->ZgridTrnRL,
       [] { return double(lineLoadResistance); }},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.grid->Name());
    side.complex->userClick();
    side.open->userClick();
    side.zdef->userClickItem(zDefinitionCartesian);
    ASSERT_TRUE(side.xdef->Visible());
    fill(side.grid, {{{"2", "3", "2"}}});
    passBandFrequency = 2.0;
    for (const auto& c : cases) {
      side.xdef->userClickItem(c.item);
      EXPECT_NEAR(side.value(), c.magnitude, 1e-12) << c.item;
    }
    side.complex->userClick();
  }
}
}  // namespace

namespace {

// The shown table printed: portrait, titled, the caption on each page, every cell of the rows
// up to the first that is not a number, and every text inside its page.
TEST_F(Terminations, PrintKeepsEveryRowOnAPageUpToTheFirstRowThatIsNoNumber) {
  m->ComplexTrn->userClick();
  m->TrnCompLoad->userClick();
  TStringGrid* g = m->ZgridTrnRL;
  for (int r = 1; r <= 49; ++r) {
    g->setCells(0, r, r == 3 ? "0" : std::to_string(r));
    g->setCells(1, r, "R" + std::to_string(r));
    g->setCells(2, r, "X" + std::to_string(r));
  }
  Printer()->clearPages();
  morvane::DialogAnswers::pushPrint(false);
  m->Zprint->userClick();
  EXPECT_TRUE(Printer()->Pages().empty()) << "a cancelled dialog prints nothing";

  morvane::DialogAnswers::pushPrint(true);
  m->Zprint->userClick();
  const auto& pages = Printer()->Pages();
  ASSERT_GE(pages.size(), 2u) << "49 rows do not fit one page";
  std::vector<std::string> texts;
  for (const auto& p : pages) {
    EXPECT_EQ(p.title, "Complex Grid");
    EXPECT_EQ(p.orientation, poPortrait);
    int captions = 0;
    for (const auto& rec : p.surface->records()) {
      if (rec.op != TRecordingDevice::Op::Text) continue;
      texts.push_back(rec.text);
      captions += rec.text == "Transmission Line Load Impedance";
      EXPECT_LE(rec.rect.Bottom, Printer()->PageHeight()) << rec.text;
    }
    EXPECT_EQ(captions, 1);
  }
  for (int r = 1; r <= 49; ++r)
    for (const std::string& s : {"R" + std::to_string(r), "X" + std::to_string(r)})
      EXPECT_EQ(std::count(texts.begin(), texts.end(), s), 1) << s;

  // A word in a frequency cell ends the print there.
  g->setCells(0, 10, "abc");
  Printer()->clearPages();
  morvane::DialogAnswers::pushPrint(true);
  m->Zprint->userClick();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  int cells = 0;
  for (const auto& rec : Printer()->Pages()[0].surface->records())
    cells += rec.op == TRecordingDevice::Op::Text && rec.text.starts_with("R");
  EXPECT_EQ(cells, 9);
}

}  // namespace
