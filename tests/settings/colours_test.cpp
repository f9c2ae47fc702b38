// The colour file and the colour settings page, headless.
#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "os/files.h"
#include "settings/colorpage.h"
#include "settings/repaint.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using morvane::test::contents;

// The colour file as the page writes it with the built-in colours and sixteen white custom
// colours, transcribed line by line from the file's description.
const char* const kBuiltInFile =
    "backcolor=16711680\nforecolor=16776960\ncapturecolor=255\nchangecolor=16711680\n"
    "cur1grcolor=65535\ncur2grcolor=65280\ncur3grcolor=16711935\nbasegrcolor=16711680\n"
    "gridgrcolor=16711680\ntxtgrcolor=16776960\nforegrcolor=16776960\nbackgrcolor=0\n"
    "cur1prcolor=255\ncur2prcolor=65280\ncur3prcolor=16711680\nbaseprcolor=16777110\n"
    "gridprcolor=0\ntxtprcolor=0\n"
    "ColorA=FFFFFF\nColorB=FFFFFF\nColorC=FFFFFF\nColorD=FFFFFF\nColorE=FFFFFF\nColorF=FFFFFF\n"
    "ColorG=FFFFFF\nColorH=FFFFFF\nColorI=FFFFFF\nColorJ=FFFFFF\nColorK=FFFFFF\nColorL=FFFFFF\n"
    "ColorM=FFFFFF\nColorN=FFFFFF\nColorO=FFFFFF\nColorP=FFFFFF\n\n";

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class ColourPage : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1280, 1024);
    settingsFolder = temp_.path();
    SetDefaultColours();
    colourSchemeSaved = colourScheme;
    colourFileLoaded = false;
    ColorPage = nullptr;
    morvane::DialogAnswers::clear();
    // Every error box is read and closed with OK.
    Application->OnModalLoop = [this](TForm* form) {
      if (auto* box = dynamic_cast<TError*>(form)) {
        boxes.push_back({box->Text1->Caption(), box->Text2->Caption(), box->Text3->Caption()});
        box->setModalResult(mrOk);
      }
    };
    // Two plain windows stand for the open windows of a run; the second closes the pass.
    other_ = new TForm(Application);
    other_->AfterConstruction();
    other_->Show();
    main_ = new TForm(Application);
    main_->AfterConstruction();
    other_->OnPaint = [this](TObject*) { painted.push_back({"other", colourScheme}); };
    main_->OnPaint = [this](TObject*) { painted.push_back({"main", colourScheme}); };
    SetRepaintList([this] { return std::vector<RepaintVisit>{{other_}, {main_, nullptr, true}}; });
  }
  void TearDown() override {
    SetRepaintList(nullptr);
    morvane::DialogAnswers::clear();
    settingsFolder.clear();
    Application->Reset();
    ColorPage = nullptr;
  }
  TColorPage& open() {
    if (ColorPage == nullptr) Application->CreateForm(ColorPage);
    ColorPage->Show();
    return *ColorPage;
  }
  fs::path file() const { return temp_.path() / "morvanecolors.ini"; }
  // The colour of the last fill of a swatch.
  static TColor lastFill(TImage* swatch) {
    const auto& r = swatch->Picture()->Bitmap()->recording()->records();
    return r.empty() ? TColor(-1) : r.back().brush.color;
  }

  struct Paint {
    std::string window;
    colourscheme colours;
  };
  std::vector<Paint> painted;
  std::vector<std::vector<std::string>> boxes;
  morvane::test::TempFolder temp_{"morvane-colours"};
  TForm* other_ = nullptr;
  TForm* main_ = nullptr;
};

TEST(ColourFile, ReaderCases) {
  struct Case {
    const char* text;
    std::uint32_t backcolor;
  };
  const colourscheme built;
  const Case cases[] = {
      {"backcolor=abc\n", 0},
      {"backcolor= 255\n", 255},
      {"backcolor =255\n", built.backcolor},
      {"BackColor=255\n", built.backcolor},
      {"backcolor=1\nbackcolor=2\n", 2},
      {"backcolor=12 green\n", 12},
      {"backcolor=-5\n", std::uint32_t(-5)},
      {"backcolor=99999999999\n", 0x7FFFFFFFu},
      {"forecolor=1\r\nbackcolor=255", 255},  // CR LF, and a last line without its end
      {"=255\nbackcolor\n", built.backcolor},
  };
  for (const Case& c : cases) {
    colourscheme s;
    ParseColourFile(c.text, s);
    EXPECT_EQ(s.backcolor, c.backcolor) << c.text;
  }
  // Custom colours: "Color" and one more character, kept whole, and only when asked for.
  colourscheme s;
  std::vector<std::string> custom;
  ParseColourFile("ColorZ=123456\nColorAB=1\nColor=2\ntxtprcolor=255", s, &custom);
  EXPECT_EQ(custom, std::vector<std::string>{"ColorZ=123456"});
  EXPECT_EQ(s.txtprcolor, 255u);
}

TEST(ColourFile, SignedValuesRoundTrip) {
  colourscheme s;
  s.backcolor = std::uint32_t(-123456);
  s.txtprcolor = 0xFFFFFFFFu;
  TStringList custom;
  custom.Add("ColorA=00FF00\r\n");  // a line end inside an entry cannot start a line
  const std::string text = ColourFileText(s, custom);
  EXPECT_NE(text.find("backcolor=-123456\n"), std::string::npos);
  EXPECT_NE(text.find("txtprcolor=-1\nColorA=00FF00\n\n"), std::string::npos);
  colourscheme back;
  std::vector<std::string> backCustom;
  ParseColourFile(text, back, &backCustom);
  EXPECT_EQ(back, s);
  EXPECT_EQ(backCustom, std::vector<std::string>{"ColorA=00FF00"});
}

TEST_F(ColourPage, OkWithoutAFileWritesTheBuiltInFile) {
  TColorPage& page = open();
  EXPECT_EQ(page.Caption(), "Change Color Settings");
  EXPECT_EQ(page.ClientWidth(), 506);
  EXPECT_EQ(page.ClientHeight(), 315);
  EXPECT_EQ(page.ColorDialog->CustomColors()->Count(), 16);
  page.OK->userClick();
  EXPECT_EQ(contents(file()), kBuiltInFile);
  EXPECT_EQ(ColorPage, nullptr);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ColourPage, ApplyCancelAndOk) {
  writeFile(file(), "backcolor=255\n");
  ReadColourFile();  // as at start-up
  TColorPage& page = open();
  EXPECT_EQ(colourSchemeSaved.backcolor, 255u);
  // The swatches show the colours in force, the file's, not the built-in ones.
  EXPECT_EQ(colourSchemeEdit.backcolor, 255u);
  EXPECT_EQ(lastFill(page.rows[1].swatch), TColor(255));

  // A swatch edits the working copy only.
  morvane::DialogAnswers::pushColor(TColor(0x123456));
  page.rows[0].swatch->userClick();  // forecolor
  EXPECT_EQ(colourSchemeEdit.forecolor, 0x123456u);
  EXPECT_EQ(colourScheme.forecolor, colourscheme{}.forecolor);
  EXPECT_TRUE(painted.empty());

  // Apply: active and repainted, the main window last; the page stays.
  page.Apply->userClick();
  EXPECT_EQ(colourScheme.forecolor, 0x123456u);
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[0].window, "other");
  EXPECT_EQ(painted[1].window, "main");
  EXPECT_EQ(painted[1].colours.forecolor, 0x123456u);
  EXPECT_EQ(ColorPage, &page);

  // Cancel: the colours of the showing come back, everywhere.
  painted.clear();
  page.Cancel->userClick();
  EXPECT_EQ(colourScheme.forecolor, colourscheme{}.forecolor);
  EXPECT_EQ(colourScheme.backcolor, 255u);
  EXPECT_EQ(colourSchemeEdit, colourScheme);
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[1].colours, colourScheme);
  EXPECT_EQ(ColorPage, nullptr);
  EXPECT_EQ(contents(file()), "backcolor=255\n");

  // Default buttons go back to the built-in colours, not to the file's; OK saves them.
  TColorPage& again = open();
  again.rows[1].defaultButton->userClick();  // backcolor
  EXPECT_EQ(colourSchemeEdit.backcolor, colourscheme{}.backcolor);
  EXPECT_EQ(colourScheme.backcolor, 255u);
  again.OK->userClick();
  EXPECT_EQ(colourScheme, colourscheme{});
  // The file held no custom colours, so the dialog had none to write.
  const std::string builtIn = kBuiltInFile;
  EXPECT_EQ(contents(file()), builtIn.substr(0, builtIn.find("ColorA")) + "\n");
}

TEST_F(ColourPage, SwatchesAndTheDialog) {
  TColorPage& page = open();
  const TColorPage::Row& text = page.rows[15];  // the printer "Text" swatch
  ASSERT_EQ(text.swatch->Name(), "txtprim");
  colourSchemeEdit.txtprcolor = 0x00AA00;
  // The dialog opens on the swatch's own colour; a cancel changes nothing.
  page.ColorDialog->setColor(TColor(0x0000FF));
  morvane::DialogAnswers::pushColor(TColor(0x111111), false);
  text.swatch->userClick();
  EXPECT_EQ(page.ColorDialog->Color(), TColor(0x00AA00));
  EXPECT_EQ(colourSchemeEdit.txtprcolor, 0x00AA00u);

  // Hover frame 4 pixels, the group's mouse move brings back the 2-pixel one.
  page.PaintAllSwatches();
  text.swatch->Picture()->Bitmap()->recording()->clearRecords();
  page.SwatchMouseMove(text.swatch, TShiftState(), 1, 1);
  const auto& hover = text.swatch->Picture()->Bitmap()->recording()->records();
  ASSERT_EQ(hover.size(), 2u);
  EXPECT_EQ(hover[1].rect, TRect(4, 4, 93, 13));
  EXPECT_EQ(lastFill(text.swatch), TColor(0x00AA00));
  page.GroupMouseMove(page.GroupBox3, TShiftState(), 1, 1);
  EXPECT_EQ(text.swatch->Picture()->Bitmap()->recording()->records().back().rect,
            TRect(2, 2, 95, 15));

  // The page's Default puts back every built-in colour in the working copy.
  page.Default->userClick();
  EXPECT_EQ(colourSchemeEdit, colourSchemeDefaults);
  EXPECT_EQ(lastFill(text.swatch), TColor(colourSchemeDefaults.txtprcolor));
}

TEST_F(ColourPage, EveryPageReadsTheSavedCustomColours) {
  writeFile(file(), std::string("backcolor=7\nColorA=123456\n"));
  TColorPage& first = open();
  EXPECT_EQ(colourScheme.backcolor, 7u);
  first.ColorDialog->CustomColors()->setStrings(0, "ColorA=ABCDEF");
  first.OK->userClick();
  colourScheme.backcolor = 9;  // applied, not saved: a later page keeps it
  TColorPage& second = open();
  EXPECT_EQ(colourScheme.backcolor, 9u);
  ASSERT_EQ(second.ColorDialog->CustomColors()->Count(), 1);
  EXPECT_EQ(second.ColorDialog->CustomColors()->Strings(0), "ColorA=ABCDEF");
}

TEST_F(ColourPage, AFailedOkKeepsTheFileAndThePage) {
  writeFile(file(), "backcolor=255\n");
  TColorPage& page = open();
  morvane::DialogAnswers::pushColor(TColor(0x00FF00));
  page.rows[1].swatch->userClick();
  morvane::os::failSettingsRenamesForTest(1, ENOSPC);
  page.OK->userClick();
  EXPECT_EQ(contents(file()), "backcolor=255\n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][0], "Error!");
  EXPECT_EQ(boxes[0][1], "Cannot Save the Colours");
  EXPECT_EQ(boxes[0][2], file().string());
  EXPECT_EQ(ColorPage, &page);                // open, so the user can try again
  EXPECT_EQ(colourScheme.backcolor, 0x00FF00u);  // and the colours are active
}

}  // namespace
