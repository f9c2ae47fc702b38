// The standard parts lists and their window on the headless toolkit: the default 1-2-5
// series, the file format read and written through the window's buttons, the limits of a
// list, the layout, print and copy, and the replacement of a list's file.
#include "circuitwindows/partsform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "gui/gui.h"
#include "os/files.h"
#include "tests/support/scratch.h"

namespace {

using namespace std::string_literals;

// The published E12 and E24 preferred numbers of one decade.
constexpr int kPartsE12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int kPartsE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

std::string readPartsFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writePartsFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> partsMemoLines(TPartsForm& f) {
  std::vector<std::string> v;
  for (int i = 0; i < f.Memo->Lines()->Count(); ++i) v.push_back(f.Memo->Lines()->Strings(i));
  return v;
}

bool partsNear(double a, double b, double rel) { return std::fabs(a - b) <= rel * std::fabs(b); }

class PartsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    morvane::DialogAnswers::clear();
    Printer()->clearPages();
    savedFolder_ = settingsFolder;
    settingsFolder = folder_.path();
    PartsForm = nullptr;
    Application->CreateForm(mainForm_);  // the parts window is never the main window
  }
  void TearDown() override {
    delete PartsForm;
    PartsForm = nullptr;
    settingsFolder = savedFolder_;
    Application->Reset();
  }
  // The window as the parts buttons create it, opened on list d.
  TPartsForm& open(int d) {
    if (PartsForm == nullptr) Application->CreateForm(PartsForm);
    PartsForm->OpenList(d);
    return *PartsForm;
  }
  std::filesystem::path file(int d) const { return folder_.path() / PartsFileName(d); }

  morvane::test::TempFolder folder_;
  std::filesystem::path savedFolder_;
  TForm* mainForm_ = nullptr;
};

// The 1-2-5 series from 0.1 ohm, 1 pF and 1 nH: every value is m x 10^e exactly as the
// decimal number reads (the nearest double), 38 of each, the last 200 G ohm, 2 F and 2 kH.
TEST(PartsLists, DefaultsAreTheOneTwoFiveSeries) {
  const PartsList p = DefaultPartsList(1);
  ASSERT_EQ(p.titleLines, std::vector<std::string>{"%Default Parts List 2"});
  struct Kind { const std::vector<double>* values; int firstExponent; double last; };
  const Kind kinds[] = {{&p.resistorValues, -1, 200e9}, {&p.capacitorValues, -12, 2.0},
                        {&p.inductorValues, -9, 2e3}};
  const int mantissa[] = {1, 2, 5};
  for (const Kind& k : kinds) {
    ASSERT_EQ(k.values->size(), 38u);
    for (int i = 0; i < 38; ++i) {
      const long double exact = mantissa[i % 3] * std::pow(10.0L, k.firstExponent + i / 3);
      EXPECT_EQ((*k.values)[i], static_cast<double>(exact)) << i;
    }
    EXPECT_EQ(k.values->back(), k.last);
  }
  EXPECT_EQ(p.capacitorValues[36], 1.0) << "the 1 F value is one, not a rounded product";
  EXPECT_EQ(p.resistorValues[0], 0.1);
  EXPECT_EQ(p.capacitorValues[0], 1e-12);
  EXPECT_EQ(p.inductorValues[0], 1e-9);
}

// What each file line becomes. A value needs a digit straight after the letter and its
// blanks; the rest of the line is read as an engineering number, however long the line.
TEST(PartsLists, FileLinesReadAsTitlesValuesOrNothing) {
  struct Case {
    std::string text;
    std::vector<std::string> titles;
    std::vector<double> r, c, l;
  };
  const std::string longTitle = "%" + std::string(299, 't');
  const Case cases[] = {
      {"%title\n", {"%title"}, {}, {}, {}},
      {"R 4.7K\n", {}, {4700}, {}, {}},
      {"r4700\n", {}, {4700}, {}, {}},
      {"R\t 4.7 K\n", {}, {4700}, {}, {}},
      {"C100p\n", {}, {}, {100e-12}, {}},
      {"l 22u\n", {}, {}, {}, {22e-6}},
      {"L .5\n", {}, {}, {}, {}},
      {"R-5\n", {}, {}, {}, {}},
      {"Resistors\nCapacitor\nhello\n\n", {}, {}, {}, {}},
      {"%a\r\nR 1K\r\nC 2n\r\n", {"%a"}, {1000}, {2e-9}, {}},
      {"R 10\nC 3.3u", {}, {10}, {3.3e-6}, {}},  // a last line without its end
      {"C" + std::string(297, ' ') + "47n\n", {}, {}, {47e-9}, {}},
      {longTitle + "\n", {longTitle}, {}, {}, {}},
      {"R\x01\xff\n\x00\xfe" "C5\nL\x80 1\nR 68\n"s, {}, {68}, {}, {}},
      {"", {}, {}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text.substr(0, 40));
    const PartsLines read = ParsePartsLines(SplitPartsText(k.text));
    EXPECT_EQ(read.list.titleLines, k.titles);
    auto same = [](const std::vector<double>& got, const std::vector<double>& want) {
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(partsNear(got[i], want[i], 1e-15)) << got[i];
    };
    same(read.list.resistorValues, k.r);
    same(read.list.capacitorValues, k.c);
    same(read.list.inductorValues, k.l);
  }
}

// Missing file: the defaults; empty file: an empty list; a list keeps 2500 values of a kind
// and ten titles.
TEST_F(PartsWindow, FilesGiveTheirListsWithinTheLimits) {
  writePartsFile(file(0), "");
  std::string big;
  for (int i = 1; i <= 2600; ++i) big += "R" + std::to_string(i) + "\n";
  for (int i = 1; i <= 12; ++i) big += "%title " + std::to_string(i) + "\n";
  writePartsFile(file(2), big);
  TPartsForm& f = open(0);
  EXPECT_TRUE(f.lists[0].empty());
  EXPECT_TRUE(f.lists[0].titleLines.empty());
  EXPECT_EQ(partsMemoLines(f), std::vector<std::string>{" "});
  EXPECT_EQ(f.lists[1].resistorValues.size(), 38u) << "no file: the default list";
  EXPECT_EQ(f.lists[1].titleLines, std::vector<std::string>{"%Default Parts List 2"});
  ASSERT_EQ(f.lists[2].resistorValues.size(), 2500u);
  EXPECT_EQ(f.lists[2].resistorValues.back(), 2500.0);
  ASSERT_EQ(f.lists[2].titleLines.size(), 10u);
  EXPECT_EQ(f.lists[2].titleLines.back(), "%title 10");
}

// The E12 and E24 decades of the three kinds: shown, written by OK, read again to the same
// values; a second open-and-OK writes the same bytes.
TEST_F(PartsWindow, CatalogueRoundTripsThroughTheWindow) {
  std::string text = "%Catalogue E24 resistors\n%E12 capacitors and inductors\n";
  std::vector<double> r, c, l;
  for (int decade = 0; decade < 6; ++decade)
    for (int n : kPartsE24) r.push_back(n * std::pow(10.0, decade));
  for (int decade = -13; decade < -7; ++decade)
    for (int n : kPartsE12) c.push_back(n * std::pow(10.0, decade));
  for (int decade = -10; decade < -5; ++decade)
    for (int n : kPartsE12) l.push_back(n * std::pow(10.0, decade));
  // Written in descending order and with mixed spellings: the list is sorted on OK.
  for (auto it = r.rbegin(); it != r.rend(); ++it) text += "r " + std::to_string(*it) + "\n";
  for (double v : c) text += "C" + std::to_string(v * 1e12) + "p\n";
  for (double v : l) text += "L " + std::to_string(v * 1e9) + " n\n";
  writePartsFile(file(1), text);

  TPartsForm& f = open(1);
  EXPECT_EQ(f.Caption(), "Standard Parts List 2");
  const std::vector<std::string> shown = partsMemoLines(f);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], "%Catalogue E24 resistors");
  EXPECT_EQ(shown[1], "%E12 capacitors and inductors");
  EXPECT_EQ(shown[2], " ");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "R 4.7 KOhm"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "C 100 pF"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "L 3.3 uH"), shown.end());
  // One blank line between two kinds.
  const auto firstC = std::find_if(shown.begin(), shown.end(), [](const std::string& s) { return s[0] == 'C'; });
  ASSERT_NE(firstC, shown.end());
  EXPECT_EQ(*(firstC - 1), " ");
  EXPECT_EQ((firstC - 2)->substr(0, 2), "R ");

  f.Save->Click();
  EXPECT_FALSE(f.Visible());
  const std::string written = readPartsFile(file(1));
  EXPECT_TRUE(written.starts_with("%Catalogue E24 resistors\n%E12 capacitors and inductors\nR10.0000 \n"))
      << written.substr(0, 80);
  EXPECT_NE(written.find("\nR4.70000 K\n"), std::string::npos);
  EXPECT_NE(written.find("\nC100.000 p\n"), std::string::npos);
  const PartsList again = ParsePartsLines(SplitPartsText(written)).list;
  std::sort(r.begin(), r.end());
  auto same = [](const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(partsNear(got[i], want[i], 1e-15)) << i;
  };
  same(again.resistorValues, r);
  same(again.capacitorValues, c);
  same(again.inductorValues, l);
  same(f.lists[1].resistorValues, r);

  // Filling the memo counts as a change: open and OK rewrites the file, byte for byte.
  open(1).Save->Click();
  EXPECT_EQ(readPartsFile(file(1)), written);
}

// OK keeps every title line in the file and ten in the list; it reads up to 2500 values of
// a kind from the memo; with nothing changed since the last showing it does nothing.
TEST_F(PartsWindow, OkWritesAllTitlesAndUpTo2500ValuesOfAKind) {
  TPartsForm& f = open(0);
  std::string memo;
  for (int i = 1; i <= 12; ++i) memo += "%line " + std::to_string(i) + "\n";
  for (int i = 2600; i >= 1; --i) memo += "R" + std::to_string(i) + "\n";
  memo += "L 1\n";
  f.Memo->userTextEdited(memo);
  f.Save->Click();
  const std::string written = readPartsFile(file(0));
  const PartsLines read = ParsePartsLines(SplitPartsText(written));
  EXPECT_EQ(read.allTitles.size(), 12u);
  EXPECT_EQ(read.allTitles.back(), "%line 12");
  EXPECT_EQ(f.lists[0].titleLines.size(), 10u);
  ASSERT_EQ(f.lists[0].resistorValues.size(), 2500u);
  EXPECT_EQ(f.lists[0].resistorValues.front(), 101.0) << "the first 2500 of the memo, sorted";
  EXPECT_EQ(f.lists[0].resistorValues.back(), 2600.0);
  EXPECT_EQ(read.list.resistorValues, f.lists[0].resistorValues);
  EXPECT_NE(written.find("\nL1.00000 \n"), std::string::npos);

  // Shown again, only ten titles come back.
  TPartsForm& g = open(0);
  EXPECT_EQ(g.Memo->Lines()->Strings(9), "%line 10");
  EXPECT_EQ(g.Memo->Lines()->Strings(10), " ");

  // Without a change since the list was shown, OK neither writes nor closes.
  std::filesystem::remove(file(0));
  g.listModified = false;
  g.Save->Click();
  EXPECT_TRUE(g.Visible());
  EXPECT_FALSE(std::filesystem::exists(file(0)));
}

// Default refills the memo with the default list; Cancel closes and keeps the list as it
// was; the memo's edits are lost.
TEST_F(PartsWindow, DefaultAndCancel) {
  writePartsFile(file(2), "%mine\nR 47\n");
  TPartsForm& f = open(2);
  EXPECT_EQ(partsMemoLines(f), (std::vector<std::string>{"%mine", " ", "R 47 Ohm"}));
  f.Memo->userTextEdited("%other\nR 1\n");
  f.Cancel->Click();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.lists[2].resistorValues, std::vector<double>{47.0});
  EXPECT_EQ(readPartsFile(file(2)), "%mine\nR 47\n");
  TPartsForm& g = open(2);
  EXPECT_EQ(partsMemoLines(g)[0], "%mine");
  g.Default->Click();
  const std::vector<std::string> lines = partsMemoLines(g);
  EXPECT_EQ(lines[0], "%Default Parts List 3");
  EXPECT_EQ(lines[2], "R 100 mOhm");
  EXPECT_EQ(lines.back(), "L 2 KH");
  EXPECT_EQ(lines.size(), 1u + 1u + 38u + 1u + 38u + 1u + 38u);
  // Whoever destroys the window, its holder is emptied.
  delete &g;
  EXPECT_EQ(PartsForm, nullptr);
}

// The layout: six buttons 2 pixels apart, the memo under them from Print's left to
// Cancel's right edge, the same margin right and below; a resize keeps the margins.
TEST_F(PartsWindow, LayoutKeepsTheMemoInsideItsMargins) {
  TPartsForm& f = open(0);
  TButton* row[] = {f.Print, f.Copy, f.Default, f.Paste, f.Save, f.Cancel};
  const std::string captions[] = {"Print", "Copy", "Default", "Paste", "OK", "Cancel"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(row[i]->Caption(), captions[i]);
    EXPECT_EQ(row[i]->Top(), f.Print->Top());
    if (i > 0) {
      EXPECT_EQ(row[i]->Left(), row[i - 1]->Left() + row[i - 1]->Width() + 2);
    }
  }
  const int margin = f.Print->Left();
  EXPECT_EQ(f.Memo->Left(), margin);
  EXPECT_EQ(f.Memo->Top(), f.Print->Top() + f.Print->Height() * 4 / 3);
  EXPECT_EQ(f.Memo->Left() + f.Memo->Width(), f.Cancel->Left() + f.Cancel->Width());
  EXPECT_EQ(f.ClientWidth(), f.Memo->Left() + f.Memo->Width() + margin);
  EXPECT_EQ(f.ClientHeight(), f.Memo->Top() + f.Memo->Height() + margin);
  // Centred on the screen at creation.
  EXPECT_NEAR(f.Left() + f.Width() / 2, Screen->Width() / 2, 1);
  EXPECT_NEAR(f.Top() + f.Height() / 2, Screen->Height() / 2, 1);
  f.setClientWidth(700);
  f.setClientHeight(500);
  EXPECT_EQ(f.Memo->Width(), 700 - 2 * margin);
  EXPECT_EQ(f.Memo->Height(), 500 - f.Memo->Top() - margin);
}

// Print prints the memo as the job "C Code"; Copy with nothing selected takes the whole
// memo; Paste puts the clipboard text at the caret.
TEST_F(PartsWindow, PrintCopyAndPaste) {
  writePartsFile(file(0), "%t\nR 1K\n");
  TPartsForm& f = open(0);
  morvane::DialogAnswers::pushPrint(true);
  f.Print->Click();
  ASSERT_FALSE(Printer()->Pages().empty());
  EXPECT_EQ(Printer()->Pages()[0].title, "C Code");
  f.Copy->Click();
  EXPECT_EQ(Clipboard()->AsText(), "%t\n \nR 1 KOhm");
  Clipboard()->setAsText("\nC 1n\n");
  f.Memo->setSelStart(static_cast<int>(f.Memo->Text().size()));
  f.Memo->setSelLength(0);
  f.Paste->Click();
  f.Save->Click();
  EXPECT_EQ(f.lists[0].capacitorValues, std::vector<double>{1e-9});
}

// The file is replaced whole: a link planted under its name is replaced, not followed; a
// write that fails before its rename leaves the old file, reports it and keeps the window.
TEST_F(PartsWindow, OkReplacesTheFileWhole) {
  const std::filesystem::path target = folder_.path() / "elsewhere.txt";
  writePartsFile(target, "keep me\n");
  std::filesystem::create_symlink(target, file(1));
  TPartsForm& f = open(1);
  EXPECT_EQ(f.lists[1].resistorValues.size(), 38u) << "a link is not read";
  f.Save->Click();
  EXPECT_EQ(readPartsFile(target), "keep me\n");
  EXPECT_FALSE(std::filesystem::is_symlink(file(1)));
  const std::string written = readPartsFile(file(1));
  EXPECT_EQ(written.substr(0, 22), "%Default Parts List 2\n");

  TPartsForm& g = open(1);
  g.Memo->userTextEdited("%new\nR 5\n");
  morvane::ClearErrorBoxReports();
  morvane::os::failSettingsRenamesForTest(1, ENOSPC);
  g.Save->Click();
  EXPECT_EQ(readPartsFile(file(1)), written) << "the old file whole";
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error!");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Cannot Save the Parts List");
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), file(1).string());
  EXPECT_TRUE(g.Visible()) << "the edits stay on the screen";
  EXPECT_EQ(partsMemoLines(g)[0], "%new");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder_.path())) left.push_back(e.path().filename());
  EXPECT_EQ(left.size(), 2u) << "no temporary file left behind";
}

}  // namespace
