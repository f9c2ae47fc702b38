// The initial-settings page headless: its file against an independent transcription of the
// key tables, the round trip of every key, the reader's cases, the refusals of Save, a failed
// write that keeps the old file, and the visibility rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/configkeys.h"
#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "os/files.h"
#include "settings/initialize.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using morvane::test::contents;
using morvane::test::writeFile;

// Reads in binary mode, so the comparison with the saved file is byte for byte, line ends
// included. If the data file cannot be opened the result is an empty string, and the fault shows
// up as a mismatch in the tests that compare against it.
std::string golden() {
  std::ifstream in(MORVANE_TEST_DATA "/default_morvane.ini", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InitialSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1280, 1024);
    // Set before the page is created and shown, so that reads and writes of morvane.ini go to the
    // temporary folder.
    settingsFolder = temp_.path();
    SetDefaultColours();
    // Tests change these run-wide values, some directly and some through Save. They are noted here
    // and put back in TearDown, so that the order of the tests does not matter.
    savedRealTime_ = realTimeUpdates;
    savedPoints_ = {frequencyPointCount, timePointCount};
    TInitialize::mainForm = nullptr;
    TInitialize::redrawPassiveCircuits = [this] { ++passiveRedraws; };
    TInitialize::redrawTxLineCircuits = [this] { ++lineRedraws; };
    morvane::ClearErrorBoxReports();
    // Without an answer here an error box would have nobody to close it. The three captions are
    // recorded first, with an empty third text when Text3 is hidden, and then the modal result is
    // set as if OK had been pressed. Other modal forms get no answer.
    Application->OnModalLoop = [this](TForm* form) {
      if (auto* box = dynamic_cast<TError*>(form)) {
        boxes.push_back({box->Text1->Caption(), box->Text2->Caption(),
                         box->Text3->Visible() ? box->Text3->Caption() : std::string()});
        box->setModalResult(mrOk);
      }
    };
    // A main window of its own, so that the page closes as a secondary form.
    Application->CreateForm(main_);
    Initialize = nullptr;
    Application->CreateForm(Initialize);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use page without
    // checking it for null.
    ASSERT_NE(Initialize, nullptr);
    page = Initialize;
  }
  void TearDown() override {
    Application->Reset();
    Initialize = nullptr;
    // The two hooks are static and their lambdas hold this fixture's address, so they must be
    // dropped before the fixture is destroyed.
    TInitialize::redrawPassiveCircuits = nullptr;
    TInitialize::redrawTxLineCircuits = nullptr;
    settingsFolder.clear();
    realTimeUpdates = savedRealTime_;
    frequencyPointCount = savedPoints_.first;
    timePointCount = savedPoints_.second;
  }

  fs::path file() const { return temp_.path() / "morvane.ini"; }
  // A showing from hidden, as the main window's Initialize button gives it.
  void show() {
    // Showing a page that is already visible would not count as a new showing, and the file would
    // not be read again. The assertion below leaves this helper only; the calling test goes on
    // after a failure.
    if (page->Visible()) page->Close();
    page->Show();
    ASSERT_TRUE(page->Visible());
  }
  TEdit& edit(const char* n) { return page->control<TEdit>(n); }
  TCheckBox& box(const char* n) { return page->control<TCheckBox>(n); }
  TRadioGroup& group(const char* n) { return page->control<TRadioGroup>(n); }
  bool shown(const char* n) { return page->control(n).Visible(); }
  // Takes the route of a user's typing, so the page's own reaction to an edit runs too, such as
  // the limit on the significant digits or the freqPointsChanged mark.
  void type(const char* n, const std::string& text) { edit(n).userTextEdited(text); }

  morvane::test::TempFolder temp_{"morvane-init"};
  designflag savedRealTime_ = 0;
  std::pair<int, int> savedPoints_;
  TInitialize* page = nullptr;
  TForm* main_ = nullptr;
  // One entry per error box, in the order they appeared: heading, first line, second line. It
  // grows through the whole test, so loops over several cases clear it themselves.
  std::vector<std::vector<std::string>> boxes;
  int passiveRedraws = 0;
  int lineRedraws = 0;
};

// ---- the file ----

TEST_F(InitialSettings, SaveOnAFreshPageWritesTheTranscribedDefaultFile) {
  // The temporary folder holds no file yet, so the page shows its built-in defaults, and those are
  // what Save must write.
  show();
  page->control<TButton>("Save").userClick();
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(page->Visible());
  EXPECT_EQ(contents(file()), golden());
}

// The page's state as text, control by control: what a round trip must keep.
std::map<std::string, std::string> pageState(TInitialize& p) {
  std::map<std::string, std::string> s;
  for (const ConfigKey& c : ConfigKeys()) {
    // The real-time mark is left out because a showing turns it off, so it cannot come back as it
    // was.
    if (!c.written || !c.pageReads || c.value == ConfigValue::Realtime) continue;
    TComponent* found = p.FindComponent(c.page);
    if (auto* g = dynamic_cast<TRadioGroup*>(found)) s[c.page] = std::to_string(g->ItemIndex());
    else if (auto* b = dynamic_cast<TCheckedControl*>(found)) s[c.page] = b->Checked() ? "1" : "0";
    else if (auto* e = dynamic_cast<TEdit*>(found)) s[c.page] = e->Text();
    else if (auto* grid = dynamic_cast<TStringGrid*>(found))
      for (int r = 1; r < grid->RowCount(); ++r)
        for (int col = 0; col < grid->ColCount(); ++col)
          s[std::string(c.page) + "[" + std::to_string(r) + "," + std::to_string(col) + "]"] =
              grid->Cells(col, r);
  }
  return s;
}

// Picks 0 to 6 give the fixed awkward texts, 7 gives 500 letters followed by "=5", and 8 and 9
// give 1 to 12 random characters. Codes 32 to 126 are the printable ASCII characters, so no line
// end is drawn here; those are removed on saving and have a test of their own.
std::string randomText(std::mt19937& rng) {
  static const std::vector<std::string> fixed = {"", "=", "a=b", " 1 K", "Inf", "0.000", "[3]"};
  std::uniform_int_distribution<int> pick(0, 9);
  const int k = pick(rng);
  if (k < int(fixed.size())) return fixed[k];
  if (k == 7) return std::string(500, 'x') + "=5";
  std::string t;
  std::uniform_int_distribution<int> len(1, 12), ch(32, 126);
  for (int i = len(rng); i > 0; --i) {
    char c = char(ch(rng));
    if (c == '%') c = '#';  // a per-cent sign turns a permittivity into a velocity
    t += c;
  }
  return t;
}

// Every control the page writes takes a random value through the user's own input; Save and
// a new showing must give every one back.
TEST_F(InitialSettings, EveryKeySurvivesSaveAndShowForRandomStates) {
  // A fixed seed repeats the same states on each run with the same standard library, so a state
  // number in a failure message can be reached again.
  std::mt19937 rng(20261216);
  show();
  for (int state = 0; state < 200; ++state) {
    for (const ConfigKey& c : ConfigKeys()) {
      if (!c.written || !c.pageReads) continue;
      TComponent* found = page->FindComponent(c.page);
      switch (c.value) {
        case ConfigValue::Item: {
          auto& g = *dynamic_cast<TRadioGroup*>(found);
          // The upper bound is the last item, so an index that the reader would refuse is not
          // drawn.
          g.setItemIndex(std::uniform_int_distribution<int>(0, g.Items()->Count() - 1)(rng));
          break;
        }
        case ConfigValue::Mark:
          dynamic_cast<TCheckedControl*>(found)->setChecked(rng() % 2 == 0);
          break;
        // Stays within 1 to 20, because values outside do not come back as typed: the page cuts 21
        // to 20, and Save writes 0 as 1.
        case ConfigValue::Digits:
          dynamic_cast<TEdit*>(found)->userTextEdited(
              std::to_string(std::uniform_int_distribution<int>(1, 20)(rng)));
          break;
        case ConfigValue::Text:
        case ConfigValue::Permittivity: {
          auto& e = *dynamic_cast<TEdit*>(found);
          const std::string name = c.page;
          // Save refuses point counts outside 1 to 2500 and checks the window sizes as well, so
          // these four edits get acceptable numbers. The optional " points" checks that text after
          // the number survives the round trip.
          if (name == "Ifreqp" || name == "Itimep")
            e.userTextEdited(std::to_string(std::uniform_int_distribution<int>(1, 2500)(rng)) +
                             (rng() % 2 ? " points" : ""));
          else if (name == "Iwidth" || name == "Iheight")
            e.userTextEdited(std::to_string(std::uniform_int_distribution<int>(100, 16384)(rng)));
          else
            e.userTextEdited(randomText(rng));
          break;
        }
        case ConfigValue::MagGrid:
        case ConfigValue::TermGrid: {
          auto& g = *dynamic_cast<TStringGrid*>(found);
          // Changes four cells at most, since the same cell can be drawn twice. Rows start at 1
          // because row 0 holds the headings.
          for (int n = 0; n < 4; ++n) {
            const int r = std::uniform_int_distribution<int>(1, g.RowCount() - 1)(rng);
            const int col = std::uniform_int_distribution<int>(0, g.ColCount() - 1)(rng);
            g.setCells(col, r, randomText(rng));
          }
          break;
        }
        case ConfigValue::One:
        case ConfigValue::Realtime: break;
      }
    }
    // The state is read back from the page instead of being collected while the values are drawn.
    // If setting one control changes another, as with radio buttons that exclude each other, the
    // snapshot holds the final result.
    const auto before = pageState(*page);
    page->control<TButton>("Save").userClick();
    // The message reads boxes[0] only when the assertion fails, and then there is at least one
    // entry.
    ASSERT_TRUE(boxes.empty()) << "state " << state << ": " << boxes[0][1];
    // Save has closed the page, so this is a new showing that fills the controls from the file
    // just written.
    show();
    const auto after = pageState(*page);
    for (const auto& [name, value] : before)
      ASSERT_EQ(after.at(name), value) << "state " << state << ", control " << name;
  }
}

TEST_F(InitialSettings, SaveRemovesLineEndsFromValuesAndWritesTheRule) {
  show();
  // Written as it stands, this value would put a second key on a line of its own. With the line
  // ends removed it must become the single line Order=5FilterType=9.
  type("Order", "5\nFilterType=9\r");
  // setText puts in a 0, and Save must raise it to 1 in the file.
  edit("Sigdigdef").setText("0");
  page->control<TStringGrid>("MagGrid").setCells(0, 9, "2");  // a row after a gap
  // The file must hold IndCompdef=1 even though the box is unticked here.
  box("IndCompdef").setChecked(false);
  page->control<TButton>("Save").userClick();
  const std::string text = contents(file());
  // The searches begin with a line end so that they match a key only at the start of a line. That
  // is what tells the harmless FilterType=9 inside the value of Order from a real key.
  EXPECT_NE(text.find("\nOrder=5FilterType=9\n"), std::string::npos);
  EXPECT_EQ(text.find("\nFilterType=9\n"), std::string::npos);
  EXPECT_NE(text.find("\nsigdigdef=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nIndCompdef=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nMagGrid0[9]=2\nMagGrid1[9]=\n"), std::string::npos);
}

// ---- reading ----

struct ReaderCase {
  const char* name;
  std::string file;
  // The edit whose text is checked after the showing. Where a line should have no effect this is
  // often Order, which then must show its default, 3.
  const char* control;
  std::string expected;
  // True when the showing must raise exactly one error box; otherwise there must be none.
  bool reported;
};

TEST_F(InitialSettings, ReaderCases) {
  // 40 + 7 + 53 = 100 characters with a complete Order=9 in the middle. A reader that cut long
  // lines into pieces could take that part for a key, which the Order case would show.
  const std::string longValue = std::string(40, 'v') + "Order=9" + std::string(53, 'w');
  const ReaderCase cases[] = {
      {"a later duplicate wins", "Order=5\nOrder=7\n", "Order", "7", false},
      {"a lower-case key is ignored", "order=9\n", "Order", "3", false},
      {"= inside a value is kept", "F1val=a=b\n", "F1", "a=b", false},
      {"the first line changes nothing", "Morvane=10.0\n", "Order", "3", false},
      {"a last line without a line end", "Order=12", "Order", "12", false},
      {"CR LF as LF", "Order=4\r\nRipple=0.5\r\n", "Ripple", "0.5", false},
      {"a long value sets nothing else", "F1val=" + longValue + "\n", "Order", "3", false},
      {"a long value is kept whole", "F1val=" + longValue + "\n", "F1", longValue, false},
      {"an index out of range is ignored", "ZgridCirRS[5000000]=7\n", "Order", "3", true},
      {"a radio item out of range is ignored", "FilterType=99\nOrder=6\n", "Order", "6", true},
      {"the ETnull line sets both edits", "ETnull=7\nDTnull=9\n", "DTnull", "7", false},
      {"the older segment key", "ETsego=0.25\n", "ETSo", "0.25", false},
      {"a velocity in per cent", "ETVo=50%\n", "ETVo", "4.00 ", false},
  };
  // The cases share one page, so they also show that a showing starts again from the defaults: the
  // first case leaves Order at 7 and the second expects 3. In the last case a velocity of 50%
  // becomes a permittivity of 1 / 0.5² = 4, shown as "4.00 ".
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reports are raised during the showing, so the list has to be emptied before it.
    boxes.clear();
    writeFile(file(), c.file);
    show();
    EXPECT_EQ(edit(c.control).Text(), c.expected);
    ASSERT_EQ(boxes.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(boxes[0][1], "Some Lines of morvane.ini Were Ignored");
    }
    page->Close();
  }
  writeFile(file(), "FilterType=99\n");
  show();
  EXPECT_EQ(group("FilType").ItemIndex(), 2);  // the default stays
  writeFile(file(), "MagCustom=1\n");
  show();
  EXPECT_EQ(group("Custom").ItemIndex(), 1);
  writeFile(file(), "Stand=0\nCasc=0\nParal=1\n");
  show();
  EXPECT_TRUE(page->control<TRadioButton>("Paral").Checked());
  EXPECT_FALSE(page->control<TRadioButton>("Stand").Checked());
}

TEST_F(InitialSettings, ReadingEmptiesTheTablesAndKeepsTheirHeadings) {
  // The index packs row and column as row * 100000 + column: 300002 is row 3, column 2, which
  // Cells takes as (2, 3). By the same rule the refused 5000000 in ReaderCases is row 50, column
  // 0.
  writeFile(file(), "ZgridTrnRL[300002]=0.5\n");
  show();
  const TStringGrid& load = page->control<TStringGrid>("ZgridTrnRL");
  EXPECT_EQ(load.Cells(2, 3), "0.5");
  // The default in this cell is "0.100", as the end of the test shows. Once a file exists, the
  // tables start empty, even MagGrid, which the file does not mention.
  EXPECT_EQ(load.Cells(0, 1), "");
  EXPECT_EQ(page->control<TStringGrid>("MagGrid").Cells(0, 1), "");
  EXPECT_EQ(page->control<TStringGrid>("MagGrid").Cells(0, 0), "Frequency");
  fs::remove(file());
  show();  // without a file the defaults come back
  EXPECT_EQ(page->control<TStringGrid>("ZgridCirRS").Cells(0, 3), "10.00");
  EXPECT_EQ(load.Cells(0, 1), "0.100");
}

// Showing the page turns real-time updates off for the run, as the file's last line turned
// them on; Save keeps the run's own setting in the file.
TEST_F(InitialSettings, RealTimeUpdatesOffWhileThePageIsUsedAndKeptInTheFile) {
  // The flag and the last line both start at 1. The showing must clear the flag and the RTS box,
  // while the saved file still says allrts=1, so Save cannot simply write what the box shows.
  realTimeUpdates = 1;
  writeFile(file(), "Order=4\nallrts=1\n");
  show();
  EXPECT_EQ(realTimeUpdates, 0);
  EXPECT_FALSE(box("RTS").Checked());
  page->control<TButton>("Save").userClick();
  EXPECT_NE(contents(file()).find("\nallrts=1\n"), std::string::npos);
  // This second round starts with the flag already 0. The 1 must survive it too, so it cannot come
  // from the flag's value at the moment of showing.
  show();
  page->control<TButton>("Save").userClick();
  EXPECT_NE(contents(file()).find("\nallrts=1\n"), std::string::npos);
  EXPECT_EQ(realTimeUpdates, 0);
  // Only a last line counts: an earlier one leaves the state, a last 0 turns them off.
  for (const auto& [text, after] : std::vector<std::pair<std::string, designflag>>{
           {"allrts=0\nOrder=4\n", 1}, {"Order=4\nallrts=0", 0}, {"Order=4\nallrts=1\n", 0}}) {
    // Set to 1 again for each case, because a case that ends at 0 would otherwise hide whether the
    // next one changed anything.
    realTimeUpdates = 1;
    writeFile(file(), text);
    show();
    EXPECT_EQ(realTimeUpdates, after) << text;
  }
}

// ---- Save's refusals and its immediate settings ----

TEST_F(InitialSettings, PointCountsAndWindowSizesAreCheckedBeforeAnythingIsWritten) {
  const struct {
    const char* control;
    const char* text;
    bool accepted;
    // The first line of the expected error box, found in boxes[n][1]; empty for accepted entries,
    // where no box may appear.
    const char* line1;
  } cases[] = {
      {"Ifreqp", "1", true, ""},
      {"Ifreqp", "2500", true, ""},
      {"Itimep", "300 points", true, ""},
      {"Ifreqp", "0", false, "Frequency and Time Graph Points"},
      {"Itimep", "2501", false, "Frequency and Time Graph Points"},
      {"Ifreqp", "", false, "Frequency and Time Graph Points"},
      {"Itimep", "abc", false, "Frequency and Time Graph Points"},
      {"Iwidth", "abc", false, "Graph Window Size"},
      {"Iheight", "99", false, "Graph Window Size"},
      {"Iwidth", "16384", true, ""},
      {"ETVo", "0%", false, "Default Er"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + "=" + c.text);
    // With the file gone, its existence after Save tells whether anything was written. The next
    // showing also starts from the defaults, so the previous case's entry does not linger.
    fs::remove(file());
    boxes.clear();
    show();
    type(c.control, c.text);
    page->control<TButton>("Save").userClick();
    EXPECT_EQ(fs::exists(file()), c.accepted);
    EXPECT_EQ(page->Visible(), !c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
      // An accepted Save has already closed the page, so only the refused cases go on to the
      // checks of the box and the Close at the end.
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0][0], "ERROR!");
    EXPECT_EQ(boxes[0][1], c.line1);
    EXPECT_EQ(edit(c.control).Text(), c.text);  // the entry stays for correcting
    page->Close();
  }
  // Relies on the last case of the table being the refused ETVo entry, whose box is still in the
  // list. A case added after it would break these two checks.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][2], "Relative Permittivity Must be Positive");
}

TEST_F(InitialSettings, SaveAppliesTheWindowSizeAndPointCountsAtOnce) {
  show();
  type("Ifreqp", "300 points");
  type("Iwidth", "800");
  page->control<TButton>("Save").userClick();
  EXPECT_EQ(frequencyPointCount, 300);
  EXPECT_EQ(timePointCount, 300);
  EXPECT_EQ(resultWindowWidth, 800);
  EXPECT_EQ(configuredWindowWidth, 800);
  // Only the width was typed; the height must be 462 after the same Save.
  EXPECT_EQ(resultWindowHeight, 462);
  EXPECT_FALSE(page->freqPointsChanged);
  // Cancel drops the edit; the next showing restores the saved count.
  show();
  EXPECT_FALSE(page->freqPointsChanged);
  // Typing sets the mark at once, before any Save. Both Save and Cancel must clear it again.
  type("Ifreqp", "7");
  EXPECT_TRUE(page->freqPointsChanged);
  page->control<TButton>("Cancel").userClick();
  EXPECT_FALSE(page->freqPointsChanged);
  show();
  // The edit's text comes back whole, with " points", although the count in use is the number 300.
  EXPECT_EQ(edit("Ifreqp").Text(), "300 points");
}

TEST_F(InitialSettings, AFailedSaveKeepsTheOldFileAndThePage) {
  writeFile(file(), "Order=9\n");
  show();
  type("Order", "4");
  type("Ifreqp", "42");
  // Makes one rename fail as if the disk were full. The second Save below therefore succeeds
  // without any resetting.
  morvane::os::failSettingsRenamesForTest(1, ENOSPC);
  page->control<TButton>("Save").userClick();
  EXPECT_EQ(contents(file()), "Order=9\n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][0], "Error!");
  EXPECT_EQ(boxes[0][1], "Cannot Save the Configuration");
  EXPECT_EQ(boxes[0][2], file().string());
  EXPECT_TRUE(page->Visible());
  EXPECT_EQ(edit("Order").Text(), "4");
  // The point counts take effect only after the file is written, so the 42 typed above must not
  // have reached the run.
  EXPECT_EQ(frequencyPointCount, savedPoints_.first);  // nothing applied
  page->control<TButton>("Save").userClick();            // the next try writes
  EXPECT_NE(contents(file()).find("\nOrder=4\n"), std::string::npos);
}

TEST_F(InitialSettings, ALinkAtTheFilesNameIsReplacedNotFollowed) {
  const fs::path elsewhere = temp_.path() / "elsewhere.txt";
  writeFile(elsewhere, "keep\n");
  // Putting a finished file in place by renaming replaces the link itself, whereas opening the
  // name for writing would overwrite the link's target.
  fs::create_symlink(elsewhere, file());
  show();
  page->control<TButton>("Save").userClick();
  EXPECT_EQ(contents(elsewhere), "keep\n");
  EXPECT_FALSE(fs::is_symlink(file()));
  // The page must also have shown its plain defaults, although the link leads to an existing file.
  EXPECT_EQ(contents(file()), golden());
}

TEST_F(InitialSettings, SignificantDigitsStopAtTwentyOnThePage) {
  show();
  // The upper limit is applied while typing, even with letters after the number: "99abc" becomes
  // "20". An empty or negative entry stays as typed.
  for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{
           {"21", "20"}, {"20", "20"}, {"17", "17"}, {"3", "3"}, {"-5", "-5"}, {"", ""},
           {"99abc", "20"}}) {
    type("Sigdigdef", typed);
    EXPECT_EQ(edit("Sigdigdef").Text(), kept) << typed;
  }
}

// ---- visibility ----

TEST_F(InitialSettings, ResponseTypesShowTheirOptions) {
  show();
  const char* controls[] = {"LinStop", "BesEqui", "DelEqui", "Ndel", "Ndel2", "Equirip",
                            "Equirip2", "Ndeltxt", "GausTrans", "StopBand", "Equal", "Ripple",
                            "F2", "F3", "BWcorners", "CosAlpha", "RootRaise", "DataTrans3"};
  const struct {
    int type;
    // For example, the row for type 8 has its ones at positions 15 and 16, counted from 0, which
    // are CosAlpha and RootRaise. The strings, the list above and the 18 in the loop must keep the
    // same length and order.
    const char* shown;  // one letter per control above: 1 shown, 0 hidden
  } cases[] = {
      {0, "000000001000111000"},  // Gaussian
      {1, "110101010000101000"},  // Bessel
      {10, "001010110000000000"}, // Delay
      {9, "000010010000000000"},  // Matched
      {8, "000000000000000110"},  // Raised Cos
      {6, "000000000111111000"},  // Elliptic
  };
  for (const auto& c : cases) {
    group("FilType").userClickItem(c.type);
    for (int i = 0; i < 18; ++i)
      EXPECT_EQ(shown(controls[i]), c.shown[i] == '1') << "type " << c.type << ", " << controls[i];
  }
  // Choosing Matched forces the class to item 0 and locks it. Leaving Matched unlocks it but does
  // not bring back item 3.
  group("HiLoPass").userClickItem(3);
  group("FilType").userClickItem(9);  // Matched
  EXPECT_EQ(group("HiLoPass").ItemIndex(), 0);
  EXPECT_FALSE(group("HiLoPass").Enabled());
  group("FilType").userClickItem(2);
  EXPECT_TRUE(group("HiLoPass").Enabled());
  EXPECT_EQ(group("HiLoPass").ItemIndex(), 0);
}

TEST_F(InitialSettings, DiplexerTypesShowTheirEditsInEitherOrder) {
  const struct {
    int cls;
    int dip;
    bool bwd;
    // The captions for BWd and Dbw1 are compared only when their edits are shown, so the empty
    // strings stand for "not checked".
    const char* bwdCaption;
    bool dbw;
    const char* dbw1Caption;
    bool corners;
    const char* f1;
    const char* f2;
  } cases[] = {
      {2, 0, false, "", false, "", true, "Center Freq", "Pass Band Width"},
      {2, 1, true, "Outer Band Width", false, "", false, "Center Freq", "Inner Band Width"},
      {2, 2, false, "", true, "Band Width 1", false, "Center Freq 1", "Center Freq 2"},
      {5, 0, true, "Band Stop Width", false, "", false, "Center Freq", "Band Pass Width"},
      {5, 1, true, "Outer Band Width", false, "", false, "Center Freq", "Band Pass Width"},
      {5, 2, false, "", true, "Stop Width 1", false, "Center Freq 1", "Center Freq 2"},
  };
  show();
  for (bool classFirst : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.cls) + "/" + std::to_string(c.dip) + (classFirst ? " class first" : " type first"));
      // 2 + 5 - cls is the other of the two classes. In the type-first round the type is chosen
      // under that class, and the click on the real class below must then rearrange the edits for
      // a type already selected.
      group("HiLoPass").userClickItem(classFirst ? c.cls : 2 + 5 - c.cls);
      if (!classFirst) group("DipType").userClickItem(c.dip);
      group("HiLoPass").userClickItem(c.cls);
      group("DipType").userClickItem(c.dip);
      EXPECT_EQ(shown("BWd"), c.bwd);
      if (c.bwd) {
        EXPECT_EQ(page->control<TLabel>("BWdtxt").Caption(), c.bwdCaption);
      }
      for (const char* n : {"Dbw1", "Dbw2", "Dcen1", "Dcen2"}) EXPECT_EQ(shown(n), c.dbw) << n;
      if (c.dbw) {
        EXPECT_EQ(page->control<TLabel>("Dbw1txt").Caption(), c.dbw1Caption);
      }
      EXPECT_EQ(shown("BWcorners"), c.corners);
      EXPECT_EQ(page->control<TLabel>("F1txt").Caption(), c.f1);
      EXPECT_EQ(page->control<TLabel>("F2txt").Caption(), c.f2);
    }
  }
  // The loops end on class 5, type 2. Changing the class replaces the item texts but must leave
  // the selected position alone.
  EXPECT_EQ(group("DipType").Items()->Strings(1), "Triplexer 1");
  group("HiLoPass").userClickItem(2);
  EXPECT_EQ(group("DipType").Items()->Strings(1), "BP 1");
  EXPECT_EQ(group("DipType").ItemIndex(), 2);  // the position is kept
}

TEST_F(InitialSettings, TheGainEditReturnsToItsPlaceAfterFirToggles) {
  show();
  group("FilImp").userClickItem(3);  // Sw Cap
  TControl& gain = page->control("Sgain");
  TControl& label = page->control("Sgaintxt");
  // Noted before the first toggle and compared after each return, so a shift that added up over
  // the five rounds would be caught.
  const int top = gain.Top(), left = gain.Left(), labelTop = label.Top(), labelLeft = label.Left();
  for (int i = 0; i < 5; ++i) {
    box("SwFir").userClick();
    EXPECT_TRUE(shown("Nataps"));
    EXPECT_FALSE(shown("Order"));
    EXPECT_FALSE(shown("SHiLoStages"));
    EXPECT_NE(gain.Top(), top);
    box("SwFir").userClick();
    EXPECT_EQ(gain.Top(), top);
    EXPECT_EQ(gain.Left(), left);
    EXPECT_EQ(label.Top(), labelTop);
    EXPECT_EQ(label.Left(), labelLeft);
  }
  // The same swap of the order edit for a taps edit under another implementation, here with Ntaps.
  // Going back to item 0 must undo it.
  group("FilImp").userClickItem(4);  // Digital
  group("IIRFIR").userClickItem(1);
  EXPECT_TRUE(shown("Ntaps"));
  EXPECT_FALSE(shown("Order"));
  group("FilImp").userClickItem(0);
  EXPECT_FALSE(shown("Ntaps"));
  EXPECT_TRUE(shown("Order"));
}

TEST_F(InitialSettings, DefineButtonsToggleTheImpedanceBoxWithItsHeadings) {
  show();
  // The showing may already have called the hooks, so counting starts here.
  passiveRedraws = lineRedraws = 0;
  box("ComplexCir").userClick();
  EXPECT_TRUE(shown("CirCompSrc"));
  EXPECT_FALSE(shown("GenResistor"));
  TGroupBox& zbox = page->control<TGroupBox>("Zbox");
  // Pressing the button whose table is open closes the box, and pressing it again reopens it.
  // Pressing another button while the box is open switches table and caption without closing, as
  // the last step shows.
  const struct {
    const char* button;
    bool boxShown;
    const char* grid;
    const char* caption;
  } steps[] = {
      {"CirCompSrc", true, "ZgridCirRS", "Passive Circuit Source Impedance"},
      {"CirCompSrc", false, "", ""},
      {"CirCompSrc", true, "ZgridCirRS", "Passive Circuit Source Impedance"},
      {"CirCompLoad", true, "ZgridCirRL", "Passive Circuit Load Impedance"},
  };
  for (const auto& s : steps) {
    page->control<TButton>(s.button).userClick();
    EXPECT_EQ(zbox.Visible(), s.boxShown) << s.button;
    if (!s.boxShown) continue;
    EXPECT_EQ(zbox.Caption(), s.caption);
    for (const char* g : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"})
      EXPECT_EQ(shown(g), std::string(g) == s.grid) << g;
  }
  // Headings of the load table by the Z and JX definitions.
  const TStringGrid& load = page->control<TStringGrid>("ZgridCirRL");
  const struct {
    int zdef;
    int xdef;
    const char* c1;
    const char* c2;
  } headings[] = {{0, 1, "Zload (Mag)", "Zload (Deg)"}, {1, 0, "Zload (Re)", "Zload (im)"},
                  {1, 1, "Zload (R)", "Zload (H)"},     {2, 2, "Zload (R)", "Zload (F)"}};
  for (const auto& h : headings) {
    group("ZdefCirRL").userClickItem(h.zdef);
    group("XdefCirRL").userClickItem(h.xdef);
    EXPECT_EQ(load.Cells(0, 0), "Frq (R/S)");
    EXPECT_EQ(load.Cells(1, 0), h.c1);
    EXPECT_EQ(load.Cells(2, 0), h.c2);
  }
  // Only controls of the passive circuit were used, so the line circuits must not have been
  // redrawn.
  EXPECT_GT(passiveRedraws, 0);
  EXPECT_EQ(lineRedraws, 0);
  // "Real" shows the resistance edit at the next showing of the box, filled from the panel.
  group("ZdefCirRL").userClickItem(3);
  EXPECT_FALSE(shown("LoadResistorz"));
  // The load table is open at this point, so the first press closes the box and the second shows
  // it again, this time with the resistance edit.
  page->control<TButton>("CirCompLoad").userClick();
  page->control<TButton>("CirCompLoad").userClick();
  EXPECT_TRUE(shown("LoadResistorz"));
  EXPECT_EQ(edit("LoadResistorz").Text(), "1");
  box("ComplexCir").userClick();
  EXPECT_FALSE(zbox.Visible());
  EXPECT_TRUE(shown("GenResistor"));
}

}  // namespace
