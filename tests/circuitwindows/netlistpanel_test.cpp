// The netlist panel of the passive circuit window: toggled by NetList, refilled by a digits
// change and by Q/Res, its lines those of the passive deck writer for the shown record, and
// its Print, Copy and Save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "circuitresponse/timeresponse.h"
#include "circuitwindows/passivewindow.h"
#include "gui/gui.h"
#include "netlist/passive.h"
#include "tests/support/netlistinputs.h"
#include "tests/support/scratch.h"

namespace {

std::string MemoText(TMemo* m) {
  std::string text;
  for (int i = 0; i < m->Lines()->Count(); ++i) text.append(m->Lines()->Strings(i)).push_back('\n');
  return text;
}

// The deck the writer gives the record, through the plain line sink.
std::string DeckOf(circuit c, int digits, bool lossAsResistor) {
  c.design.digits = digits;
  c.lossAsResistor = lossAsResistor;
  NetlistLines lines;
  WritePassiveNetlist(c, lines, true, morvane::test::NetlistInputsOfDesignValues());
  return lines.text();
}

class NetlistPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    startupInProgress = 0;
    suppressControlEvents = 0;
    Application->CreateForm(graphics);
    for (auto& v : cirViewStates) v = cir_init{};
    cirViewStates[1].sigDigits = 4;
    // A lossy third-order ladder at 1000 rad/s: C 20 uF, L 0.1 H, C 20 uF between 50 ohms,
    // each element with a Q of 50.
    for (int v = 0; v < circuitVariants; ++v) {
      circuit& c = circuitSlots[v][1];
      c.clear();
      c.elementCount = 3;
      c.valid = 1;
      c.sourceOhms = c.loadOhms = 50.0L;
      c.sourceKind = 'V';
      c.finiteQ = 1;
      c.design.digits = 4;
      c.design.lowPass = true;
      c.design.filterType = 2;
      c.design.filterOrder = 3;
      c.design.referenceFrequency = 1000.0;
      for (int i = 1; i <= 3; ++i) {
        c.position[i] = i == 2 ? 1 : 0;
        c.kind[i] = i == 2 ? 1 : 0;
        c.value[i] = i == 2 ? 0.1L : 2.0e-5L;
        c.q[i] = 50.0L;
        c.qFrequency[i] = 1000.0L;
        c.lossResistance[i] = i == 2 ? 2.0L : 2500.0L;
      }
    }
    // The main window's graph ranges the deck sweeps over.
    minFrequency = 10.0;
    maxFrequency = 1e5;
    minTime = 0.0;
    maxTime = 0.02;
    morvane::DialogAnswers::clear();
    w = new TCirDraw(Application, 1, SlotReading::fromSlots);
    w->setCaption("Passive Filter 1");
    w->Show();
  }
  void TearDown() override {
    const DesignValues fresh;
    minFrequency = fresh.minFrequency;
    maxFrequency = fresh.maxFrequency;
    minTime = fresh.minTime;
    maxTime = fresh.maxTime;
    graphics = nullptr;
    morvane::DialogAnswers::clear();
    Application->Reset();
  }
  TCirDraw* w = nullptr;
};

TEST_F(NetlistPanel, TogglesAndIsRefilledByDigitsAndByTheLossDisplay) {
  const circuit shown = w->records[w->shownIndex()];
  ASSERT_TRUE(w->NetList->Visible());
  w->NetList->Click();
  ASSERT_TRUE(w->NetBox->Visible());
  for (const auto& r : morvane::ErrorBoxReports()) ADD_FAILURE() << r.heading << " / " << r.line1 << " / " << r.line2.value_or("");
  const std::string four = DeckOf(shown, 4, false);
  EXPECT_EQ(MemoText(w->DataNet), four);
  EXPECT_NE(four.find("C1 "), std::string::npos);
  // The panel's buttons sit under the memo, inside the box.
  EXPECT_GT(w->PrintNet->Top(), w->DataNet->Top() + w->DataNet->Height());
  EXPECT_LE(w->PrintNet->Top() + w->PrintNet->Height(), w->NetBox->Height());

  w->SigDig->setText("7");
  const std::string seven = DeckOf(shown, 7, false);
  EXPECT_NE(seven, four);
  EXPECT_EQ(MemoText(w->DataNet), seven);

  ASSERT_TRUE(w->Dispr->Visible()) << "a lossy circuit offers Q and Res";
  w->Dispr->setChecked(true);
  const std::string resistors = DeckOf(shown, 7, true);
  EXPECT_NE(resistors, seven);
  EXPECT_EQ(MemoText(w->DataNet), resistors);

  // A second click hides the panel; Close hides it too.
  w->NetList->Click();
  EXPECT_FALSE(w->NetBox->Visible());
  w->NetList->Click();
  EXPECT_TRUE(w->NetBox->Visible());
  w->CloseNet->Click();
  EXPECT_FALSE(w->NetBox->Visible());
  // A closed panel is not written: a digits change leaves it as it was.
  w->DataNet->Lines()->Clear();
  w->SigDig->setText("5");
  EXPECT_EQ(w->DataNet->Lines()->Count(), 0);
}

TEST_F(NetlistPanel, PrintCopyAndSave) {
  w->NetList->Click();
  ASSERT_TRUE(w->NetBox->Visible());
  const std::string text = MemoText(w->DataNet);

  Printer()->clearPages();
  morvane::DialogAnswers::pushPrint(true);
  w->PrintNet->Click();
  ASSERT_FALSE(Printer()->Pages().empty());
  EXPECT_EQ(Printer()->Pages()[0].title, "Nest List");
  morvane::DialogAnswers::pushPrint(false);
  Printer()->clearPages();
  w->PrintNet->Click();
  EXPECT_TRUE(Printer()->Pages().empty());

  Clipboard()->Clear();
  w->CopyNet->Click();
  EXPECT_EQ(Clipboard()->AsText(), text);

  morvane::test::TempFolder folder;
  const std::filesystem::path file = folder.path() / "ladder.ckt";
  morvane::DialogAnswers::pushSave(file.string());
  w->SaveNet->Click();
  std::ifstream in(file);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), text);
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());

  // A save that cannot create its file says so.
  morvane::DialogAnswers::pushSave((folder.path() / "missing" / "ladder.ckt").string());
  w->SaveNet->Click();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error!");
  EXPECT_TRUE(w->NetBox->Visible()) << "the panel and its lines stay";
  EXPECT_EQ(MemoText(w->DataNet), text);
}

}  // namespace
