// Saving and printing text panels on the headless toolkit model.
#include "tests/support/scratch.h"
#include "app/textpanels.h"

#include "app/errorbox.h"
#include "app/settingsfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using morvane::test::ScopedEnv;
using morvane::test::contents;
using morvane::test::writeFile;

// Fixes the folder name prefix so that the type can be default constructed, both as a fixture
// member and as a local inside a loop.
struct TempFolder : morvane::test::TempFolder {
  TempFolder() : morvane::test::TempFolder("morvane-panels") {}
};

// Opening the stream is what creates the file; an existing file is emptied. The parent folder must
// already exist, because a failed open is not reported here.
void touch(const fs::path& file) { std::ofstream(file) << ""; }

// A save dialog that notes the name proposed to the user and answers as told.
class ScriptedSaveDialog : public TSaveDialog {
 public:
  using TSaveDialog::TSaveDialog;
  // The proposal is noted before the answer replaces it, and the run is counted before the cancel
  // check, so a cancelled dialog still shows what was offered. On cancel the file name stays as
  // the caller set it.
  bool Execute() override {
    proposed = FileName();
    ++runs;
    if (!ok) return false;
    setFileName(answer);
    return true;
  }
  std::string proposed;
  // Used only when ok is true.
  std::string answer;
  bool ok = true;
  int runs = 0;
};

// Gives the scripted answer and changes no printer settings.
class ScriptedPrintDialog : public TPrintDialog {
 public:
  using TPrintDialog::TPrintDialog;
  bool Execute() override { return ok; }
  bool ok = true;
};

// Gives every test a fresh application, an empty printer page list and a private settings folder,
// since all three are global state that an earlier test could have changed. Error boxes are
// answered automatically and kept as text in errors, so a test can check both that one appeared
// and what it said.
class TextPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    // The folder files that a save writes, such as cirdirectory.ini, land here and not in a real
    // settings folder.
    settingsFolder = settings_.path();
    Printer()->clearPages();
    form_ = new TForm(Application);
    memo_ = new TMemo(form_);
    memo_->setParent(form_);
    // Plays the user while a modal form is open. The three captions are joined with bars before OK
    // is clicked; when the third text is hidden, the entry ends with a bar and nothing after it.
    Application->OnModalLoop = [this](TForm* form) {
      if (Error != nullptr && form == Error) {
        errors.push_back(Error->Text1->Caption() + "|" + Error->Text2->Caption() + "|" +
                         (Error->Text3->Visible() ? Error->Text3->Caption() : ""));
        Error->OK->userClick();
      }
    };
  }
  void TearDown() override { Application->Reset(); }
  // Clears first, so one test can load several texts into the same memo in turn.
  void setLines(const std::vector<std::string>& lines) {
    memo_->Lines()->Clear();
    for (const std::string& line : lines) memo_->Lines()->Add(line);
  }

  // Kept apart from files_, so a test can require that no file was saved while a folder file
  // exists here.
  TempFolder settings_;
  TempFolder files_;
  TForm* form_ = nullptr;
  TMemo* memo_ = nullptr;
  std::vector<std::string> errors;
};

// The text lines printed on each page of the jobs so far.
std::vector<std::vector<TRecordingDevice::Record>> printedPages() {
  std::vector<std::vector<TRecordingDevice::Record>> pages;
  for (const TPrinter::Page& page : Printer()->Pages()) {
    std::vector<TRecordingDevice::Record> texts;
    for (const auto& record : page.surface->records()) {
      if (record.op == TRecordingDevice::Op::Text) texts.push_back(record);
    }
    // A page without text still adds an empty entry, which keeps the indexes equal to the
    // printer's page numbers counted from zero.
    pages.push_back(texts);
  }
  return pages;
}

}  // namespace

// The number is the lowest free one, not one past the highest: with cir1 and cir3 present the
// proposal is cir2.
TEST_F(TextPanelTest, ProposesTheFirstFreeNumberedName) {
  struct Case { TextPanelKind kind; std::vector<const char*> present; const char* proposal; };
  const Case cases[] = {
      {TextPanelKind::Circuit, {"cir1.ckt", "cir2.ckt"}, "cir3"},
      {TextPanelKind::Circuit, {"cir2.ckt", "cir1.dat"}, "cir1"},   // only the dialog's extension counts
      {TextPanelKind::Circuit, {"cir1.ckt", "cir3.ckt"}, "cir2"},
      {TextPanelKind::Data, {"data1.dat"}, "data2"},
      {TextPanelKind::Vector, {}, "vec1"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    for (const char* name : c.present) touch(folder.path() / name);
    ScriptedSaveDialog dialog(form_);
    SetUpTextPanelDialog(&dialog, c.kind);
    dialog.setInitialDir(folder.path().string());
    // Cancelling is enough here, because the dialog notes the proposal before it answers.
    dialog.ok = false;
    SaveMemoToFile(memo_, &dialog);
    EXPECT_EQ(dialog.proposed, c.proposal);
    EXPECT_EQ(dialog.runs, 1);
  }
}

TEST_F(TextPanelTest, SavesBlankLinesAndRemembersTheFolder) {
  setLines({"* Filter netlist", "", "R1 1 2 1K", "", "C1 2 0 1n", ""});
  ScriptedSaveDialog dialog(form_);
  SetUpTextPanelDialog(&dialog, TextPanelKind::Circuit);
  // Deliberately different from the folder of the chosen file, so the later check on InitialDir
  // shows that the save replaced it.
  dialog.setInitialDir("/somewhere/else");
  const fs::path target = files_.path() / "lowpass.ckt";
  dialog.answer = target.string();
  SaveMemoToFile(memo_, &dialog);
  EXPECT_TRUE(errors.empty());
  // Each of the six lines ends in a newline, the blank last one too, hence the two newlines at the
  // end.
  EXPECT_EQ(contents(target), "* Filter netlist\n\nR1 1 2 1K\n\nC1 2 0 1n\n\n");
  EXPECT_EQ(contents(settings_.path() / "cirdirectory.ini"), files_.path().string()) << "no line end";
  EXPECT_EQ(dialog.InitialDir(), files_.path().string());

  // The next save of the same kind starts in that folder with the next free number.
  touch(files_.path() / "cir1.ckt");
  dialog.ok = false;
  SaveMemoToFile(memo_, &dialog);
  // The file lowpass.ckt in the same folder takes no number; only cir1.ckt does, so 2 is the first
  // one free.
  EXPECT_EQ(dialog.proposed, "cir2");
}

// Data and Vector share the dat extension, yet each remembers its folder in a file of its own.
TEST_F(TextPanelTest, EachDialogHasItsOwnFolderFile) {
  setLines({"1 2"});
  struct Case { TextPanelKind kind; const char* name; const char* folderFile; const char* extension; };
  const Case cases[] = {
      {TextPanelKind::Circuit, "SaveCir", "cirdirectory.ini", "ckt"},
      {TextPanelKind::Data, "SaveData", "datadirectory.ini", "dat"},
      {TextPanelKind::Vector, "SaveVec", "vecdirectory.ini", "dat"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ScriptedSaveDialog dialog(form_);
    SetUpTextPanelDialog(&dialog, c.kind);
    EXPECT_EQ(dialog.Name(), c.name);
    EXPECT_EQ(dialog.DefaultExt(), c.extension);
    dialog.answer = (folder.path() / "out.txt").string();
    SaveMemoToFile(memo_, &dialog);
    EXPECT_EQ(contents(settings_.path() / c.folderFile), folder.path().string()) << c.name;
  }
}

// The folder file is filled beforehand, so the test notices if a cancelled save overwrites it.
TEST_F(TextPanelTest, CancelWritesNothing) {
  setLines({"x"});
  std::ofstream(settings_.path() / "cirdirectory.ini") << "/kept";
  ScriptedSaveDialog dialog(form_);
  SetUpTextPanelDialog(&dialog, TextPanelKind::Circuit);
  dialog.setInitialDir(files_.path().string());
  dialog.ok = false;
  SaveMemoToFile(memo_, &dialog);
  EXPECT_TRUE(fs::is_empty(files_.path()));
  EXPECT_EQ(contents(settings_.path() / "cirdirectory.ini"), "/kept");
  EXPECT_TRUE(errors.empty());
}

TEST_F(TextPanelTest, AFileThatCannotBeCreatedIsReportedAndTheFolderFileKept) {
  setLines({"x"});
  std::ofstream(settings_.path() / "datadirectory.ini") << "/kept";
  ScriptedSaveDialog dialog(form_);
  SetUpTextPanelDialog(&dialog, TextPanelKind::Data);
  dialog.setInitialDir(files_.path().string());
  // The parent folder does not exist, so creating the file fails even though files_ itself is
  // writable.
  const fs::path target = files_.path() / "no-such-folder" / "table.dat";
  dialog.answer = target.string();
  SaveMemoToFile(memo_, &dialog);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Error!|The file could not be created:|" + target.string());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(contents(settings_.path() / "datadirectory.ini"), "/kept");
  EXPECT_EQ(dialog.InitialDir(), files_.path().string());
}

// Here opening succeeds and only writing fails, which leads to a different message from the one
// for a file that cannot be created. With buffered output, one short line may not fail until the
// buffer is flushed.
TEST_F(TextPanelTest, AFileThatTakesNoBytesIsReported) {
  setLines({"R1 1 2 1K"});
  ScriptedSaveDialog dialog(form_);
  SetUpTextPanelDialog(&dialog, TextPanelKind::Circuit);
  dialog.answer = "/dev/full";  // opens, then every write fails for want of room
  SaveMemoToFile(memo_, &dialog);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Error!|The file could not be written completely:|/dev/full");
}

TEST_F(TextPanelTest, PrintsFiftySevenLinesOnTheFirstPageAndFiftySixAfter) {
  struct Case { int lines; std::vector<int> perPage; };
  const Case cases[] = {
      {1, {1}}, {57, {57}}, {58, {57, 1}}, {113, {57, 56}}, {114, {57, 56, 1}}, {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (int i = 0; i < c.lines; ++i) lines.push_back(i % 5 == 3 ? "" : "line " + std::to_string(i));
    setLines(lines);
    Printer()->clearPages();
    ScriptedPrintDialog dialog(form_);
    PrintMemo(memo_, "Frequency Data", &dialog);
    const auto pages = printedPages();
    // An empty memo still prints one page, without text.
    const std::size_t expectedPages = c.perPage.empty() ? 1 : c.perPage.size();
    ASSERT_EQ(pages.size(), expectedPages) << c.lines << " lines";
    // Runs on across the pages, while k restarts on each one, so the text must continue where the
    // previous page stopped.
    int index = 0;
    const int width = Printer()->PageWidth();
    const int height = Printer()->PageHeight();
    for (std::size_t p = 0; p < c.perPage.size(); ++p) {
      ASSERT_EQ(static_cast<int>(pages[p].size()), c.perPage[p]) << c.lines << " lines, page " << p;
      for (std::size_t k = 0; k < pages[p].size(); ++k, ++index) {
        EXPECT_EQ(pages[p][k].text, lines[index]);
        EXPECT_EQ(pages[p][k].rect.Left, width * 20 / 1024);
        EXPECT_EQ(pages[p][k].rect.Top, height * 20 / 721 + static_cast<int>(k) * (height * 12 / 721));
      }
    }
    EXPECT_EQ(index, c.lines);
    for (const TPrinter::Page& page : Printer()->Pages()) {
      EXPECT_EQ(page.title, "Frequency Data") << "the job takes the title given";
      EXPECT_EQ(page.orientation, poPortrait);
    }
  }
}

TEST_F(TextPanelTest, PrintUsesThePanelFontAtElevenPoints) {
  memo_->Font()->setName("Courier");
  memo_->Font()->setSize(8);
  setLines({"abc"});
  ScriptedPrintDialog dialog(form_);
  PrintMemo(memo_, "t", &dialog);
  const auto pages = printedPages();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 1u);
  EXPECT_EQ(pages[0][0].font.name, "Courier");
  // The size is set on the printer's canvas font, so the memo can stay at 8 points while the page
  // uses its font name at 11.
  EXPECT_EQ(Printer()->Canvas()->Font()->Size(), 11);
  EXPECT_EQ(memo_->Font()->Size(), 8) << "the panel's own font is unchanged";

  // Removes the page of the first job, so that any page found below would come from the cancelled
  // one.
  Printer()->clearPages();
  dialog.ok = false;
  PrintMemo(memo_, "t", &dialog);
  EXPECT_TRUE(Printer()->Pages().empty()) << "a cancelled print dialog prints nothing";
}
