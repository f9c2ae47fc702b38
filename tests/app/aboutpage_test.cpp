// The about page and opening pages in the desktop's opener.
#include "app/aboutpage.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/webpages.h"
#include "os/host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Polls up to 200 times, 10 ms apart, so it gives up after about two seconds. The opener's work
// may end after the call that started it has returned, so one look at the folder would not do.
bool waitForFile(const fs::path& file) {
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class AboutPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1280, 1024);
  }
  void TearDown() override {
    // The global outlives the test, so it is cleared here and no later test finds this one's form
    // through it.
    AboutPage = nullptr;
    Application->Reset();
  }
};

}  // namespace

TEST_F(AboutPageTest, ShowsTheLinkAndSizesItsBoxToTheContents) {
  AboutPage = new TAboutPage(Application);
  EXPECT_EQ(AboutPage->Caption(), "About Morvane");
  EXPECT_EQ(AboutPage->Link->Caption(), productHomePage);
  EXPECT_EQ(AboutPage->Link->Cursor(), crHandPoint);
  EXPECT_EQ(AboutPage->Link->Font()->Color(), clBlue);
  EXPECT_EQ(AboutPage->Link->Font()->Style(), fsBold | fsUnderline);
  EXPECT_EQ(AboutPage->BorderStyle(), bsSingle);
  AboutPage->setSchemeColours(clSilver, clTeal);
  // The caption is changed after the page was built, so the sizes checked below can only come out
  // right if the layout is done on showing.
  AboutPage->Text2->setCaption("A second line long enough to set the width of the box");

  bool shown = false;
  // The checks run inside ShowModal. A failed ASSERT leaves the lambda alone, not the test, so
  // shown tells the test afterwards whether the checks were reached.
  Application->OnModalLoop = [&](TForm* form) {
    ASSERT_EQ(form, AboutPage);
    TAboutPage* page = AboutPage;
    TGroupBox* box = page->GroupBox1;
    shown = true;
    EXPECT_EQ(page->Color(), clTeal);
    EXPECT_EQ(box->Color(), clSilver);
    // As wide as its widest line (here the long second line), so that none is cut.
    int widest = page->Logo->Width();
    for (const TControl* line : {static_cast<TControl*>(page->Text1), static_cast<TControl*>(page->Text2),
                                 static_cast<TControl*>(page->Text3), static_cast<TControl*>(page->Link),
                                 static_cast<TControl*>(page->OK)})
      widest = std::max(widest, line->Width());
    // Makes sure the long line really is the widest, or the width check below would say nothing
    // about Text2.
    EXPECT_EQ(widest, page->Text2->Width());
    EXPECT_EQ(box->Width(), widest + 20);
    EXPECT_EQ(page->ClientWidth(), box->Width() + 20);
    EXPECT_EQ(page->ClientHeight(), box->Height() + 20);
    EXPECT_EQ(box->Left(), page->ClientWidth() / 2 - box->Width() / 2);
    EXPECT_EQ(page->Left(), 1280 / 2 - page->Width() / 2);
    for (TControl* item : {static_cast<TControl*>(page->Text1), static_cast<TControl*>(page->Text2),
                           static_cast<TControl*>(page->Link), static_cast<TControl*>(page->OK),
                           static_cast<TControl*>(page->Logo)}) {
      // The two halves are truncated separately: widths 320 and 101 give 160 - 50 = 110, where
      // (320 - 101) / 2 would give 109.
      EXPECT_EQ(item->Left(), box->ClientWidth() / 2 - item->Width() / 2) << item->Name();
    }
    page->OK->userClick();
  };
  AboutPage->ShowModal();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(AboutPage->Visible());
}

TEST(WebPages, OpenThroughTheOpenerWithTheAddressAlone) {
  // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/morvane-pages-XXXXXX";
  const fs::path folder = mkdtemp(pattern);
  const std::string saved = morvane::os::pageOpener();
  // touch creates the file its argument names, so a file with exactly the right name shows that
  // the address arrived whole, as one argument.
  morvane::os::setPageOpener("touch");

  // In an unquoted shell command the blanks would split this name, the semicolon would end the
  // command and the marks would be substituted.
  const fs::path page = folder / "page with blanks; and $(marks).html";
  EXPECT_TRUE(OpenWebPage(page.string()));
  EXPECT_TRUE(waitForFile(page));

  // Help opens the help document of the program's folder; a missing document, or an
  // opener that fails on it, gets a box with its path.
  programFolder = folder;
  fs::create_directory(folder / "help");
  const fs::path document = folder / "help" / "index.html";
  EXPECT_EQ(HelpDocument(), document);
  const std::string box = "Warning!|The Help File Could Not Be Opened|" + document.string();
  // Joins the last report into one string. With no report it gives an empty string, which cannot
  // equal box.
  auto lastBox = [] {
    const auto& r = morvane::ErrorBoxReports();
    return r.empty() ? std::string() : r.back().heading + "|" + r.back().line1 + "|" + r.back().line2.value_or("");
  };
  morvane::ClearErrorBoxReports();
  EXPECT_FALSE(OpenHelpContents()) << "no document";
  EXPECT_EQ(lastBox(), box);
  std::ofstream(document) << "<html></html>\n";
  morvane::ClearErrorBoxReports();
  EXPECT_TRUE(OpenHelpContents());
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  // The command false ignores its arguments and exits with a failure status, so the document
  // exists here and the opener alone fails.
  morvane::os::setPageOpener("false");
  EXPECT_FALSE(OpenHelpContents()) << "the opener failed";
  EXPECT_EQ(lastBox(), box);
  morvane::os::setPageOpener("touch");

  // Installed, the program is in bin/ and the document in share/morvane/help/.
  fs::create_directories(folder / "bin");
  fs::create_directories(folder / "share" / "morvane" / "help");
  std::ofstream(folder / "share" / "morvane" / "help" / "index.html") << "<html></html>\n";
  programFolder = folder / "bin";
  EXPECT_EQ(HelpDocument(), folder / "share" / "morvane" / "help" / "index.html");
  programFolder = folder;
  EXPECT_EQ(HelpDocument(), document) << "the build tree's copy comes first";

  morvane::os::setPageOpener("morvane-no-such-opener");
  EXPECT_FALSE(OpenWebPage(productHomePage)) << "failure shows in the result";
  // The opener and the program folder are process-wide, so both are put back for the tests that
  // follow.
  morvane::os::setPageOpener(saved);
  programFolder.clear();
  fs::remove_all(folder);
}
