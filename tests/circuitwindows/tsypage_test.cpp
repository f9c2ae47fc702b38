// The host-simulator page on the headless toolkit: its start state and that of the discrete
// parts' settings, the settings file read and written through the page's buttons, and the
// opening from a transmission-line window.
#include "circuitwindows/tsypage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "os/files.h"
#include "tests/support/scratch.h"

namespace {

std::string readTsyFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class TsyPage : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    controlHeight = toolbarHeight = 26;
    savedFolder_ = settingsFolder;
    settingsFolder = folder_.path();
    Application->CreateForm(mainForm_);
    lineWindow_ = new TForm(mainForm_);
    lineWindow_->setCaption("Line Filter 1");
    lineWindow_->Show();
    TSYpage = nullptr;
  }
  void TearDown() override {
    settingsFolder = savedFolder_;
    Application->Reset();
    TSYpage = nullptr;
  }
  std::filesystem::path file() const { return folder_.path() / tsyConfigFileName; }
  TTSYpage& open(transline* line, tsy_discretes* d, const std::string& annotation = "first line") {
    return *OpenTsyPageForLine(lineWindow_, lineWindow_->Caption(), line, d, annotation);
  }

  morvane::test::TempFolder folder_;
  std::filesystem::path savedFolder_;
  TForm* mainForm_ = nullptr;
  TForm* lineWindow_ = nullptr;
  transline lines_[2];
};

TEST(TsyDiscretes, NewRecordsCarryTheExportDefaults) {
  const unsigned char on[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
  auto check = [&](const tsy_discretes& d) {
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(std::memcmp(d.switches, on, sizeof on), 0);
    EXPECT_EQ(d.countA, 2);
    EXPECT_EQ(d.countB, 2);
    EXPECT_EQ(d.countC, 2);
    for (char c : d.name) EXPECT_EQ(c, 0);
  };
  check(tsy_discretes{});
  circuit c;
  c.discretes.code = 7;
  c.clear();
  check(c.discretes);
  transline t;
  t.discretes.countA = 9;
  t.clear();
  check(t.discretes);
}

// The page as it is built, before any opening.
TEST_F(TsyPage, ControlsStartInTheirDefaults) {
  TTSYpage* page = nullptr;
  Application->CreateForm(page);
  page->Show();
  struct Box { TCheckBox* box; const char* caption; bool checked; };
  const Box boxes[] = {
      {page->TSYS12, "Forward Transfer Function", true}, {page->TSYS11, "Input Reflections", true},
      {page->TSYS21, "Reverse Transfer Function", false}, {page->TSYS22, "Output Reflection", false},
      {page->TSYZin, "Input Impedance", false}, {page->TSYZout, "Output Impedance", false},
      {page->TSYYout, "Output Admittance", false}, {page->TSYYin, "Input Admittance", false},
      {page->TSYgroup, "Group Delay", false}, {page->TSYdb, "DB", true},
      {page->TSYrect, "Rectangular", true}, {page->TSYsmith, "Smith Chart", true},
      {page->TSYSMS12, "Forward Transfer Function", true}, {page->TSYSMS11, "Input Reflections", true},
      {page->TSYSMS21, "Reverse Transfer Function", false}, {page->TSYSMS22, "Output Reflection", false},
      {page->TSYlo, "Low Pass", true}, {page->TSYhi, "High Pass", true}, {page->TSYmid, "Band Pass", true},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.box->Name());
    EXPECT_EQ(b.box->Caption(), b.caption);
    EXPECT_EQ(b.box->Checked(), b.checked);
  }
  EXPECT_FALSE(page->TSYmid->Visible());
  EXPECT_TRUE(page->TSYdip->Visible());
  for (TRadioGroup* g : {page->TSYcmplx, page->TSYYZcmplx}) {
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(g->Items()->Count(), 4);
    EXPECT_EQ(g->Items()->Strings(3), "Angle");
    EXPECT_EQ(g->Columns(), 2);
  }
  EXPECT_EQ(page->TSYcmplx->Caption(), "S Parameter Complex Modifier");
  EXPECT_EQ(page->TSYYZcmplx->Caption(), "Z/Y Complex Modifier");
  EXPECT_EQ(page->Strip_Resis->Text(), "1");
  EXPECT_EQ(page->Strip_Loss->Text(), "0");
  EXPECT_EQ(page->TSYCancel->Caption(), "Close");
  EXPECT_EQ(page->TSYOK->Caption(), "Launch Tessaray");
  EXPECT_EQ(page->TSYsave->Caption(), "Save Configurations");
  EXPECT_EQ(page->TSYdef->Caption(), "Default Configurations");
  EXPECT_EQ(page->Strip_Losstxt->Caption(), "Loss Tangent of Dialetric");
  EXPECT_EQ(page->mode, 0);
  EXPECT_EQ(page->sourceLine, nullptr);

  // DB goes with every modifier but Angle; the measurement groups with their boxes.
  page->TSYcmplx->userClickItem(3);
  EXPECT_FALSE(page->TSYdb->Visible());
  page->TSYcmplx->userClickItem(0);
  EXPECT_TRUE(page->TSYdb->Visible());
  page->TSYrect->userClick();
  EXPECT_FALSE(page->TSYmeasure->Visible());
  page->TSYrect->userClick();
  EXPECT_TRUE(page->TSYmeasure->Visible());
  page->TSYsmith->userClick();
  EXPECT_FALSE(page->TSYsmithmeasure->Visible());

  // The export is not this program's: its button says so.
  morvane::ClearErrorBoxReports();
  page->TSYOK->Click();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "This command is not available");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "\"Launch Tessaray\"");
  delete page;
}

// What the reader takes from a file's lines: only the two keys, exactly spelled, after a
// non-empty key; the value up to the line end, whichever end it has or none.
TEST(TsyConfig, ReaderTakesTheTwoKeysUpToTheLineEnd) {
  struct Case { std::string text, resistivity, loss; };
  const Case cases[] = {
      {"TSYStrip_Resis=2.5\nTSYStrip_Loss=0.002\n", "2.5", "0.002"},
      {"TSYStrip_Resis 2.5\nTSYStrip_Loss\n", "1", "0"},           // no "="
      {"=TSYStrip_Resis=2.5\n==\n", "1", "0"},                      // a leading "="
      {"Other=5\nTSYStrip_Resisx=3\n", "1", "0"},                  // other keys
      {"tsystrip_resis=3\nTSYSTRIP_LOSS=4\n", "1", "0"},           // keys are case-sensitive
      {"TSYStrip_Resis=2.5\r\nTSYStrip_Loss=0.1\r\n", "2.5", "0.1"},  // CR LF
      {"TSYStrip_Loss=0.0004\nTSYStrip_Resis=10", "10", "0.0004"},  // no final line end
      {"TSYStrip_Resis=a=b\n", "a=b", "0"},                         // the first "=" splits
      {"TSYStrip_Resis=\n", "", "0"},
      {"TSYStrip_Resis=" + std::string(300, '7') + "\n", std::string(300, '7'), "0"},
      {"", "1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string r = "1", l = "0";
    ParseTsyConfig(c.text, r, l);
    EXPECT_EQ(r, c.resistivity);
    EXPECT_EQ(l, c.loss);
  }
}

// Save writes exactly the two lines; the next showing of a page reads them back; Default
// puts the factory texts into the edits without saving; a failed save says so.
TEST_F(TsyPage, SaveDefaultAndReadBack) {
  TTSYpage& page = open(&lines_[0], &lines_[0].discretes);
  EXPECT_EQ(page.Strip_Resis->Text(), "1") << "no file: the defaults";
  page.Strip_Resis->userTextEdited("0.7");
  page.Strip_Loss->userTextEdited("2e-4\r\nX=1");
  page.TSYsave->Click();
  EXPECT_EQ(readTsyFile(file()), "TSYStrip_Resis=0.7\nTSYStrip_Loss=2e-4X=1\n")
      << "a line end typed into an edit does not reach the file";
  EXPECT_TRUE(page.Visible());
  page.TSYdef->Click();
  EXPECT_EQ(page.Strip_Resis->Text(), "1");
  EXPECT_EQ(page.Strip_Loss->Text(), "0");
  EXPECT_EQ(readTsyFile(file()), "TSYStrip_Resis=0.7\nTSYStrip_Loss=2e-4X=1\n") << "Default does not save";
  page.TSYCancel->Click();
  EXPECT_FALSE(page.Visible());
  TTSYpage& again = open(&lines_[0], &lines_[0].discretes);
  EXPECT_NE(&again, &page) << "a closed page is replaced";
  EXPECT_EQ(again.Strip_Resis->Text(), "0.7");
  EXPECT_EQ(again.Strip_Loss->Text(), "2e-4X=1");

  morvane::os::failSettingsRenamesForTest(1, ENOSPC);
  again.Strip_Resis->userTextEdited("9");
  again.TSYsave->Click();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error!");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Cannot Save the Configuration");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), file().string());
  EXPECT_EQ(readTsyFile(file()), "TSYStrip_Resis=0.7\nTSYStrip_Loss=2e-4X=1\n");
  EXPECT_TRUE(again.Visible());
}

// Opening from a line window: the legs' group hidden and the page shorter by it, at the top
// of the screen and centred, captioned after the window, pointed at the shown variant; the
// measurement switches unchecked and hidden. A second opening while the page is on the
// screen keeps the page and only re-points it.
TEST_F(TsyPage, OpeningFromALineWindowPointsAtTheShownVariant) {
  auto* probe = new TTSYpage(mainForm_);
  const int fullHeight = probe->ClientHeight();
  const int fullSelect = probe->TSYselect->Height();
  const int legs = probe->TSYdip->Height();
  delete probe;

  TTSYpage& page = open(&lines_[0], &lines_[0].discretes, std::string(300, 'a'));
  EXPECT_EQ(TSYpage, &page);
  EXPECT_EQ(page.Owner(), lineWindow_);
  EXPECT_EQ(page.lineWindow, lineWindow_);
  EXPECT_EQ(page.Caption(), "Line Filter 1   Tessaray Interface");
  EXPECT_EQ(page.mode, 2);
  EXPECT_EQ(page.sourceLine, &lines_[0]);
  EXPECT_EQ(page.sourceDiscretes, &lines_[0].discretes);
  EXPECT_EQ(std::string(page.annotation), std::string(199, 'a')) << "cut to its field";
  EXPECT_TRUE(page.Visible());
  EXPECT_EQ(page.Top(), 0);
  EXPECT_NEAR(page.Left() + page.Width() / 2, Screen->Width() / 2, 1);
  EXPECT_FALSE(page.TSYdip->Visible());
  EXPECT_EQ(page.ClientHeight(), fullHeight - legs);
  EXPECT_EQ(page.TSYselect->Height(), fullSelect - legs);
  EXPECT_EQ(page.TSYsave->Top(), page.TSYselect->Top() + page.TSYselect->Height() + 8);
  for (TCheckBox* b : {page.TSYrect, page.TSYsmith}) {
    EXPECT_FALSE(b->Checked());
    EXPECT_FALSE(b->Visible());
  }
  EXPECT_FALSE(page.TSYmeasure->Visible());
  EXPECT_FALSE(page.TSYsmithmeasure->Visible());
  EXPECT_EQ(page.Strip_Resis->Height(), controlHeight - 1);
  EXPECT_EQ(page.Strip_Loss->Height(), controlHeight - 1);

  page.Strip_Resis->userTextEdited("3");
  TTSYpage& same = open(&lines_[1], &lines_[1].discretes, "second");
  EXPECT_EQ(&same, &page);
  EXPECT_EQ(same.sourceLine, &lines_[1]);
  EXPECT_EQ(same.sourceDiscretes, &lines_[1].discretes);
  EXPECT_STREQ(same.annotation, "second");
  EXPECT_EQ(same.Strip_Resis->Text(), "3") << "the page on the screen keeps its edits";
  EXPECT_EQ(same.ClientHeight(), fullHeight - legs) << "made shorter once";

  // The page goes with its line window.
  delete lineWindow_;
  EXPECT_EQ(TSYpage, nullptr);
}

}  // namespace
