// The active circuit window on the headless toolkit: the captions of the eleven codes, the
// F(S)/F(Z) button, the change marks against the analysis copy, digits, Fit, annotation,
// Freeze, print, the copy of a dragged band, closing and the gain-bandwidth check of "Z in".
#include "circuitwindows/activewindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/mainlinks.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "gui/gui.h"

namespace {

// Both stages get the same nonzero values. The change mark test multiplies them by factors, and a
// zero would stay zero and never show a change.
void FillThomas(Actcir& a) {
  a.clear();
  a.count = 2;
  a.noFinalStage = true;
  a.outputStage = 2;
  a.valid = true;
  a.design.digits = 4;
  for (int i = 1; i <= 2; ++i) {
    actstage& s = a.stage[i];
    s.reset();
    s.type = 1;
    for (int k : {1, 4, 6, 7, 8, 9}) s.hasR[k] = true, s.R[k] = 1e4L;
    for (int k : {4, 5}) s.hasC[k] = true, s.C[k] = 1e-8L;
    s.wo = 6283.0L;
    s.Q = 0.7071L;
    s.wsec = 1000.0L;
    s.qsec = 0.5L;
    s.xsec = 2.0L;
    s.wn = 9000.0L;
  }
}

class ActiveWindow : public ::testing::Test {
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
    // The view states are globals that carry digits and Fit from one window to the next, so each
    // test starts them afresh.
    for (auto& v : actViewStates) {
      v = act_init{};
      v.sigDigits = 4;
    }
    // Answers are queued for dialogs still to come. Clearing them here and in TearDown keeps an
    // unused one from reaching another test.
    morvane::DialogAnswers::clear();
  }
  void TearDown() override {
    graphics = nullptr;
    ResetMainWindowLinks();
    morvane::DialogAnswers::clear();
    Application->Reset();
  }
  // Sets the code before the window is constructed and makes the analysis copy equal to the shown
  // circuit before the first paint, so no value starts out as changed. The window is owned by
  // Application, so a test need not delete it.
  TCirAct* open(int code) {
    activeImplementation = code;
    auto* w = new TCirAct(Application);
    FillThomas(w->shownCircuit);
    w->analysisCircuit = w->shownCircuit;
    w->setCaption(ActiveWindowCaption(code));
    w->setClientWidth(1280);
    w->setClientHeight(700);
    w->Show();
    return w;
  }
  // Returns the recorded text operations in drawing order, so comparing two results checks both
  // the wording and the sequence.
  static std::vector<std::string> texts(TForm* f) {
    std::vector<std::string> out;
    for (const auto& r : f->recording()->records())
      if (r.op == TRecordingDevice::Op::Text) out.push_back(r.text);
    return out;
  }
};

TEST_F(ActiveWindow, CaptionsOfTheElevenCodes) {
  const std::pair<int, const char*> table[] = {
      {0, "Thomas 1 Active Filter"},          {1, "Thomas 2 Active Filter"},
      {2, "Positive SAB Active Filter"},      {3, "Negative SAB Active Filter"},
      {4, "Parallel Biquads Active Filter"},  {5, "GIC Biquad Active Filter"},
      {6, "Akerberg-Mossberg Active Filter"}, {7, "Leap Frog Active Filter"},
      {10, "Cascade Switched Capacitor Filter"}, {11, "Parallel Switched Capacitor Filter"},
      {12, "Ladder Switched Capacitor Filter"}};
  for (const auto& [code, caption] : table) EXPECT_EQ(ActiveWindowCaption(code), caption) << code;
  for (int code : {-1, 8, 9, 13}) {
    EXPECT_EQ(ActiveWindowCaption(code), "") << code;
    EXPECT_EQ(ActiveViewIndex(code), -1) << code;
  }
  // Codes 8 and 9 are unused, so codes from 10 up move down by two: 10 gives 8 and 12 gives 10,
  // which leaves no gap in the indexes.
  EXPECT_EQ(ActiveViewIndex(10), 8);
  EXPECT_EQ(ActiveViewIndex(12), 10);
}

TEST_F(ActiveWindow, FsButtonFollowsTheCircuit) {
  TCirAct* w = open(0);
  w->Repaint();
  EXPECT_EQ(w->GS->Caption(), "F(S)");
  EXPECT_TRUE(w->GS->Visible());
  w->shownCircuit.switched = true;
  w->Repaint();
  EXPECT_EQ(w->GS->Caption(), "F(Z)");
  TCirAct* leapFrog = open(7);
  EXPECT_FALSE(leapFrog->GS->Visible());
  EXPECT_FALSE(w->ResDef1->Visible());
}

TEST_F(ActiveWindow, ChangeMarksAgainstTheAnalysisCopy) {
  // Pairs a stage value with the mark that belongs to it. Pointers to members let one loop try
  // each pair and check that the other marks stay off.
  struct Field {
    const char* name;
    long double actstage::*value;
    bool actstage::*mark;
  };
  const Field fields[] = {{"wo", &actstage::wo, &actstage::hiCaption}, {"Q", &actstage::Q, &actstage::hiQ},
                          {"wn", &actstage::wn, &actstage::hiWn},      {"wsec", &actstage::wsec, &actstage::hiWsec},
                          {"qsec", &actstage::qsec, &actstage::hiQsec}, {"xsec", &actstage::xsec, &actstage::hiXsec}};
  auto shown = std::make_unique<Actcir>();
  auto copy = std::make_unique<Actcir>();
  FillThomas(*copy);
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // The comparison is relative: a change of 2e-6 is marked in either direction and one of 1e-7
    // is not. For wo = 6283 these are about 0.0126 and 0.0006. The factor -1 flips only the sign
    // and must stay unmarked, so magnitudes are what count.
    for (const auto& [factor, marked] : {std::pair{1.0L + 2e-6L, true}, std::pair{1.0L + 1e-7L, false},
                                         std::pair{1.0L - 2e-6L, true}, std::pair{-1.0L, false}}) {
      *shown = *copy;
      shown->stage[2].*(f.value) *= factor;
      // The marks start at the opposite of the expected result, so the call has to set or clear
      // the tested one itself; a stale mark cannot pass.
      for (const Field& g : fields) shown->stage[2].*(g.mark) = !marked;
      MarkActiveChanges(*shown, *copy);
      EXPECT_EQ(shown->stage[2].*(f.mark), marked) << double(factor);
      for (const Field& g : fields) {
        if (g.mark != f.mark) {
          EXPECT_FALSE(shown->stage[2].*(g.mark)) << g.name;
        }
      }
      EXPECT_FALSE(shown->stage[1].*(f.mark));
    }
  }
  // A zero reference marks nothing.
  *shown = *copy;
  // With a reference of zero there is nothing to measure a relative change against, so even 6283
  // against 0 leaves the mark off.
  copy->stage[1].wo = 0.0L;
  MarkActiveChanges(*shown, *copy);
  EXPECT_FALSE(shown->stage[1].hiCaption);
  // The window marks at paint time and the painter colours the marked text.
  TCirAct* w = open(0);
  // One percent is far above the marking limit, and only the shown circuit is altered, so the
  // analysis copy still holds the old value.
  w->shownCircuit.stage[1].wo *= 1.01L;
  w->Repaint();
  EXPECT_TRUE(w->shownCircuit.stage[1].hiCaption);
  bool coloured = false;
  for (const auto& r : w->recording()->records())
    coloured = coloured || (r.op == TRecordingDevice::Op::Text && r.text.rfind("Wo = ", 0) == 0 &&
                            r.font.color == TColor(colourScheme.changecolor));
  EXPECT_TRUE(coloured);
}

TEST_F(ActiveWindow, DigitsFitAndAnnotation) {
  TCirAct* w = open(2);
  // 25 is cut to the upper limit of 20, and the result must reach both circuits and the stored
  // view state. Text that is no number gives 1.
  w->SigDig->setText("25");
  EXPECT_EQ(w->digits(), 20);
  EXPECT_EQ(w->shownCircuit.design.digits, 20);
  EXPECT_EQ(w->analysisCircuit.design.digits, 20);
  EXPECT_EQ(actViewStates[2].sigDigits, 20);
  w->SigDig->setText("x");
  EXPECT_EQ(w->digits(), 1);
  w->Zoom->setChecked(true);
  EXPECT_TRUE(w->shownCircuit.design.fit);
  EXPECT_EQ(actViewStates[2].fit, 1);
  // The annotation is kept as typed, cut at the field without splitting a character, and drawn
  // as plain text.
  w->Annotate->Click();
  ASSERT_TRUE(w->AnnoteBox->Visible());
  // The 148 letters leave one byte of the 149-byte field, but the next character needs two.
  // Cutting by bytes alone would keep half of it, so the text must end at 148.
  std::string line(148, 'a');
  line += "\xC3\xA9\xC3\xA9";  // two two-byte characters across the 149-byte field
  w->Annote1->setText(line);
  // These are printf conversions. They must come through storing and drawing unchanged, which
  // fails if the text is ever used as a format string.
  w->Annote2->setText("%s%n");
  w->OKannote->Click();
  EXPECT_EQ(w->shownCircuit.annotation1, std::string(148, 'a')) << "the character that does not fit is left out whole";
  EXPECT_EQ(w->analysisCircuit.annotation2, "%s%n");
  w->Repaint();
  const std::vector<std::string> t = texts(w);
  EXPECT_NE(std::find(t.begin(), t.end(), "%s%n"), t.end());
  // Reopening the panel shows the circuit's lines.
  w->Annotate->Click();
  EXPECT_EQ(w->Annote2->Text(), "%s%n");
  // Closing keeps the digits and Fit for the next window of the kind.
  w->SigDig->setText("6");
  w->Close();
  EXPECT_EQ(actViewStates[2].sigDigits, 6);
  // open() fills in a circuit with 4 digits, so the 6 in the edit field can only come from the
  // view state kept at closing.
  TCirAct* again = open(2);
  EXPECT_EQ(again->SigDig->Text(), "6");
  EXPECT_TRUE(again->Zoom->Checked());
}

TEST_F(ActiveWindow, FreezePrintAndBandCopy) {
  TCirAct* w = open(0);
  w->Repaint();
  const std::vector<std::string> before = texts(w);
  w->Save->Click();
  TCirAct* frozen = nullptr;
  // The frozen copy is looked for under the main form if there is one, otherwise under
  // Application. The caption is not used in the search; any TCirAct other than w is taken.
  TComponent* owner = Application->MainForm() != nullptr ? static_cast<TComponent*>(Application->MainForm())
                                                         : static_cast<TComponent*>(Application);
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TCirAct*>(owner->Components(i)); f != nullptr && f != w) frozen = f;
  ASSERT_NE(frozen, nullptr);
  EXPECT_EQ(frozen->Caption(), "Thomas 1 Active Filter --FROZEN");
  // The copy gets the same client size before it is repainted, so that a different layout cannot
  // account for a difference in the texts.
  frozen->setClientWidth(w->ClientWidth());
  frozen->setClientHeight(w->ClientHeight());
  frozen->Repaint();
  EXPECT_EQ(texts(frozen), before) << "the same picture";

  Printer()->clearPages();
  // The answer has to be queued before the click, because the print dialog asks for it while the
  // click is being handled.
  morvane::DialogAnswers::pushPrint(true);
  w->print->Click();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  EXPECT_EQ(Printer()->Pages()[0].title, "Active Circuits");
  EXPECT_EQ(Printer()->Pages()[0].orientation, poLandscape);

  // A dragged band copies a picture of its size.
  Clipboard()->Clear();
  w->copyRegion.selected = 1;
  w->copyRegion.anchorX = 300;
  w->copyRegion.anchorY = 200;
  // A negative width is a drag to the left of the anchor, here from x = 300 to 150. The picture
  // takes the magnitude, 150 by 80.
  w->copyRegion.width = -150;
  w->copyRegion.height = 80;
  w->Copy->Click();
  TBitmap picture;
  ASSERT_TRUE(Clipboard()->GetPicture(picture));
  EXPECT_EQ(picture.Width(), 150);
  EXPECT_EQ(picture.Height(), 80);
  // Copying uses up the band, so the next Copy takes the whole drawing.
  EXPECT_EQ(w->copyRegion.selected, 0);
  // Without a band the whole drawing.
  Clipboard()->Clear();
  w->Copy->Click();
  EXPECT_TRUE(Clipboard()->HasPicture());
}

TEST_F(ActiveWindow, GainBandwidthCheckOfZin) {
  auto* gain = new TEdit(Application);
  MainWindowLinks links;
  // The window reaches the gain-bandwidth field through this link, so a plain edit can take the
  // place of the main window's own.
  links.opAmpGainBandwidth = [gain] { return gain; };
  SetMainWindowLinks(links);
  TCirAct* w = open(0);
  w->shownCircuit.realOpAmps = true;
  struct Case {
    const char* gbw;
    long double bw;
    bool refused;
  };
  // A bandwidth of 0 counts as infinite, so 1M with 0 is a mixed pair and is refused, as is Inf
  // with 10. An empty field with 0 passes. The refused cases must come first, since they expect
  // zinWindow to be null and an accepted case creates it.
  for (const Case k : {Case{"Inf", 10.0L, true}, Case{"1M", 0.0L, true}, Case{"1M", 10.0L, false},
                       Case{"", 0.0L, false}}) {
    SCOPED_TRACE(k.gbw);
    gain->setText(k.gbw);
    w->shownCircuit.stage[1].bw = k.bw;
    morvane::ClearErrorBoxReports();
    w->Zin->Click();
    const auto& reports = morvane::ErrorBoxReports();
    if (k.refused) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].heading, "Error");
      EXPECT_EQ(reports[0].line1, "Op Amp Gain Bandwidth Product and Bandwith");
      EXPECT_EQ(reports[0].line2.value_or(""), "Must both be infinite or finite");
      EXPECT_EQ(w->zinWindow, nullptr) << "nothing computed";
    } else {
      // An accepted analysis may still report something else, so only this one message is ruled
      // out.
      for (const auto& box : reports) EXPECT_NE(box.line1, "Op Amp Gain Bandwidth Product and Bandwith");
      EXPECT_NE(w->zinWindow, nullptr) << "the analysis ran";
    }
  }
  // The check guards Freq and Time as well: nothing is created.
  gain->setText("Inf");
  // The last case left an accepted pair, so a mixed one is set again before the other two buttons
  // are tried.
  w->shownCircuit.stage[1].bw = 10.0L;
  for (TButton* b : {w->Frequency, w->Time}) {
    morvane::ClearErrorBoxReports();
    b->Click();
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "Must both be infinite or finite");
  }
  EXPECT_EQ(w->frequencyWindow, nullptr);
  EXPECT_EQ(w->timeWindow, nullptr);
}

TEST_F(ActiveWindow, AnalysisWindowsBelongToTheirCircuitWindowAndAFrozenCopyKeepsItsOwn) {
  logFrequencyAxis = 1;
  minFrequency = 100;
  maxFrequency = 100000;
  frequencyPointCount = 100;
  freqGraphDefaults = data_init();
  freqGraphDefaults.magnitude = freqGraphDefaults.decibels = 1;
  TCirAct* w = open(0);
  morvane::ClearErrorBoxReports();
  // The response window is opened before freezing, so the null pointer expected in the copy shows
  // that it was not carried over.
  w->Frequency->Click();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  ASSERT_NE(w->frequencyWindow, nullptr);
  EXPECT_EQ(w->frequencyWindow->Owner(), w);
  ASSERT_TRUE(w->frequencyWindow->graph.valid);

  w->Save->Click();
  TCirAct* frozen = nullptr;
  TComponent* owner = Application->MainForm() != nullptr ? static_cast<TComponent*>(Application->MainForm())
                                                         : static_cast<TComponent*>(Application);
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TCirAct*>(owner->Components(i)); f != nullptr && f != w) frozen = f;
  ASSERT_NE(frozen, nullptr);
  EXPECT_EQ(frozen->frequencyWindow, nullptr) << "the copy opens its own";
  frozen->Frequency->Click();
  ASSERT_NE(frozen->frequencyWindow, nullptr);
  EXPECT_EQ(frozen->frequencyWindow->Owner(), frozen);
  EXPECT_EQ(frozen->frequencyWindow->Caption(), "Thomas 1 Active Filter --FROZEN Frequency Response");

  // A design change clears the live window's record, not the frozen copy's.
  InvalidateActiveFreqGraphs();
  EXPECT_EQ(w->frequencyWindow->graph.valid, 0);
  EXPECT_EQ(frozen->frequencyWindow->graph.valid, 1);
  // Released with the circuit window; a later change reaches nothing freed.
  delete w;
  // Both calls run again after the delete to exercise the path that could still hold the freed
  // window's graph. The frozen copy's record must stay valid through a full DesignChanged as well.
  InvalidateActiveFreqGraphs();
  DesignChanged();
  EXPECT_EQ(frozen->frequencyWindow->graph.valid, 1);
  delete frozen;
}

}  // namespace
