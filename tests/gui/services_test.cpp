// Dialogs answered headless, the printer's pages, the clipboard, help and beeps.
#include "tests/gui/fixture.h"

using Kind = morvane::DialogAnswers::Kind;

// Execute takes the next queued answer without showing anything. A name without an extension gets
// DefaultExt, and a relative one is put under InitialDir: "sub/x" becomes
// "/home/user/circuits/sub/x.ckt". A name that has an extension keeps it, and an absolute path
// stays where it is.
TEST_F(Toolkit, FileDialogsTakeQueuedAnswers) {
  auto* f = new TForm(Application);
  auto* save = new TSaveDialog(f);
  save->setInitialDir("/home/user/circuits");
  save->setDefaultExt("ckt");
  save->setFilter("Circuit Files (*.ckt)|*.ckt|All Files (*.*)|*.*");
  struct Case {
    const char* typed;
    bool ok;
    bool result;
    const char* fileName;
  };
  // All cases share one dialog, so the cancelled one expects the name left by the case before it.
  const Case cases[] = {
      {"cir3", true, true, "/home/user/circuits/cir3.ckt"},
      {"cir3.txt", true, true, "/home/user/circuits/cir3.txt"},
      {"/tmp/Filter1", true, true, "/tmp/Filter1.ckt"},
      {"sub/x", true, true, "/home/user/circuits/sub/x.ckt"},
      {"ignored", false, false, "/home/user/circuits/sub/x.ckt"},  // Cancel keeps FileName
  };
  for (const Case& c : cases) {
    morvane::DialogAnswers::pushSave(c.typed, c.ok);
    EXPECT_EQ(save->Execute(), c.result) << c.typed;
    EXPECT_EQ(save->FileName(), c.fileName) << c.typed;
  }
  EXPECT_EQ(save->InitialDir(), "/home/user/circuits") << "the dialog never moves InitialDir";

  // An empty queue, or an answer meant for another dialog, is a Cancel; the answer stays.
  EXPECT_FALSE(save->Execute());
  // Queued for an open dialog, so the save dialog's next run must leave it in place for the open
  // dialog below.
  morvane::DialogAnswers::pushOpen("data");
  EXPECT_FALSE(save->Execute());
  auto* open = new TOpenDialog(f);
  open->setDefaultExt("dat");
  EXPECT_TRUE(open->Execute());
  // No InitialDir is set on this dialog, so the name stays relative.
  EXPECT_EQ(open->FileName(), "data.dat");
  EXPECT_TRUE(morvane::DialogAnswers::empty());
  // Runs are logged even when no answer was found: five cases and two unanswered runs make seven
  // saves before the one open.
  EXPECT_EQ(morvane::DialogAnswers::runs(),
            (std::vector<Kind>{Kind::Save, Kind::Save, Kind::Save, Kind::Save, Kind::Save, Kind::Save, Kind::Save, Kind::Open}));

  auto entries = save->FilterEntries();
  // Stops the test here if the split went wrong, as the entries are indexed next.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, "Circuit Files (*.ckt)");
  EXPECT_EQ(entries[0].second, std::vector<std::string>{"*.ckt"});
  // Patterns are separated by semicolons, and the blank after one is not part of the next pattern.
  open->setFilter("Data|*.dat; *.txt|All Files|*.*");
  EXPECT_EQ(open->FilterEntries()[0].second, (std::vector<std::string>{"*.dat", "*.txt"}));
}

TEST_F(Toolkit, ColourAndPrintDialogs) {
  auto* f = new TForm(Application);
  auto* colour = new TColorDialog(f);
  EXPECT_EQ(colour->Color(), clBlack) << "black at first";
  morvane::DialogAnswers::pushColor(RGB(255, 51, 50));
  EXPECT_TRUE(colour->Execute());
  EXPECT_EQ(colour->Color(), RGB(255, 51, 50));
  morvane::DialogAnswers::pushColor(clLime, false);
  EXPECT_FALSE(colour->Execute());
  EXPECT_EQ(colour->Color(), RGB(255, 51, 50)) << "kept between runs";

  auto* print = new TPrintDialog(f);
  // Both answers are queued ahead and come out in the order they went in.
  morvane::DialogAnswers::pushPrint(true);
  morvane::DialogAnswers::pushPrint(false);
  EXPECT_TRUE(print->Execute());
  EXPECT_FALSE(print->Execute());
}

// Pages pile up on the printer across jobs: three from the first and one from the second, so index
// 2 is the first job's last page and index 3 the landscape one.
TEST_F(Toolkit, PrinterRecordsPagesOfEachJob) {
  TPrinter* p = Printer();
  struct Job {
    TPrinterOrientation orientation;
    const char* title;
    int pages;
  };
  const Job jobs[] = {{poPortrait, "Filter Netlist", 3}, {poLandscape, "Filter Graph", 1}};
  for (const Job& j : jobs) {
    p->setOrientation(j.orientation);
    p->setTitle(j.title);
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    for (int i = 0; i < j.pages; ++i) {
      // BeginDoc has already opened the first page; calling this for it too would give each job
      // one page too many.
      if (i) p->NewPage();
      p->Canvas()->TextOut(100, 100, "page " + std::to_string(i + 1));
    }
    // The number starts again with each job: 3 for the first, 1 for the second.
    EXPECT_EQ(p->PageNumber(), j.pages);
    p->EndDoc();
  }
  ASSERT_EQ(p->Pages().size(), 4u);
  EXPECT_EQ(p->Pages()[2].title, "Filter Netlist");
  EXPECT_EQ(p->Pages()[2].surface->records().back().text, "page 3");
  EXPECT_EQ(p->Pages()[3].orientation, poLandscape);
  const TRecordingDevice& land = *p->Pages()[3].surface;
  const TRecordingDevice& port = *p->Pages()[0].surface;
  // Landscape swaps the sides of the same sheet.
  EXPECT_EQ(land.width(), port.height());
  EXPECT_EQ(land.height(), port.width());
  EXPECT_GT(land.width(), land.height());
  EXPECT_FALSE(p->Printing());
  EXPECT_THROW(p->NewPage(), EInvalidOperation);
  p->BeginDoc();
  // The refused second call leaves the running job open, so the EndDoc below still has one to
  // close.
  EXPECT_THROW(p->BeginDoc(), EInvalidOperation);
  // Ignored without an exception, unlike the calls above; the orientation is still that of the
  // last job.
  p->setOrientation(poPortrait);
  EXPECT_EQ(p->Orientation(), poLandscape) << "no change while printing";
  p->EndDoc();
}

TEST_F(Toolkit, FormPrintIsAOnePageJobScaledToThePrinter) {
  auto* f = new TForm(Application);
  f->setClientWidth(320);
  f->setClientHeight(200);
  // The printer is shared, so the orientation is set rather than assumed.
  Printer()->setOrientation(poPortrait);
  f->Print();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  const auto& rec = Printer()->Pages()[0].surface->records().back();
  EXPECT_EQ(rec.op, TRecordingDevice::Op::CopyRect);
  EXPECT_EQ(rec.srcRect, TRect(0, 0, 320, 200));
  // Scaling from 96 pixels per inch keeps the printed size true: at 300 per inch, 320 pixels would
  // become 1000.
  EXPECT_EQ(rec.rect.Width(), 320 * Printer()->PixelsPerInch() / 96);
  EXPECT_EQ(rec.source, f->surface());
}

TEST_F(Toolkit, ClipboardKeepsTextAndPictures) {
  TClipboard* cb = Clipboard();
  cb->setAsText("b0 = 1\r\nb1 = 2\r\n");
  EXPECT_EQ(cb->AsText(), "b0 = 1\r\nb1 = 2\r\n") << "explicit CR LF line ends survive";
  EXPECT_FALSE(cb->HasPicture());

  auto* f = new TForm(Application);
  auto* img = new TImage(f);
  // The picture takes its size from these bounds, and the copy read back below must have it in
  // full.
  img->setBounds(0, 0, 3000, 50);  // wider than any window
  img->Canvas()->LineTo(10, 10);
  cb->Assign(img->Picture());
  delete img;  // the clipboard holds its own copy
  EXPECT_TRUE(cb->HasPicture());
  EXPECT_FALSE(cb->HasText()) << "a picture replaces the text";
  TBitmap back;
  ASSERT_TRUE(cb->GetPicture(back));
  EXPECT_EQ(back.Width(), 3000);
  EXPECT_EQ(back.Height(), 50);
  // Text and picture displace each other, so the picture is gone and GetPicture reports failure
  // from here on.
  cb->setAsText("x");
  EXPECT_FALSE(cb->HasPicture());
  TBitmap none;
  EXPECT_FALSE(cb->GetPicture(none));
}

TEST_F(Toolkit, HelpCommandsAndBeeps) {
  Application->setHelpFile("Morvane.hlp");
  Application->HelpCommand(HELP_FINDER, 0);
  Application->HelpCommand(HELP_QUIT, 0);
  // Each entry pairs the command's number with the help file set at the time: HELP_FINDER is 11
  // and HELP_QUIT is 2.
  EXPECT_EQ(Application->HelpLog(), (std::vector<std::pair<unsigned, std::string>>{{11, "Morvane.hlp"}, {2, "Morvane.hlp"}}));
  MessageBeep(0);
  EXPECT_EQ(Application->BeepCount(), 1);
  // The Mouse object and the GetCursorPos call must share one position.
  Mouse->setCursorPos(TPoint(120, 80));
  TPoint p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p, TPoint(120, 80));
}
