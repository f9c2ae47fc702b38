// The frequency and time windows on the headless toolkit: creation from the view-state
// records, toggles, the band layout, markers, the limits round trip through a paint, the text
// panel, printing and Freeze. Records are the closed-form fixtures.
#include "graphs/freqgraf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graph_records.h"
#include "graphs/limits.h"
#include "graphs/timegraf.h"
#include "tests/support/scratch.h"
#include "window_setup.h"

namespace {

using namespace graphtest;

// Drives the frequency and time graph windows with simulated clicks, key-free edits and mouse
// presses, then checks the graph record, the controls and the recorded drawing operations against
// each other. A test makes a window, fills its record through Refill, which keeps what the window
// owns, and paints it; the paint sets the plot geometry that mouse positions are computed from, so
// filling and painting come before the presses. Windows share the view-state records, the Limits
// dialog, the cascade index and the printer, so SetUp and TearDown reset state around each test.
// Modal dialogs are answered by handlers or answers installed before the click that opens them.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    // The window sizes set in the tests, up to 1100 x 700, fit inside this screen.
    Screen->setSize(1600, 1000);
    SetUpWindowState();
  }
  void TearDown() override {
    // An ASSERT that fails returns from the test at once, so a handler may still be installed
    // here; it is dropped before the dialog and the windows go.
    Application->OnModalLoop = nullptr;
    // A cancelled dialog stays alive for reuse, so it is deleted here; after O.K. the pointer is
    // already null and the delete does nothing. Clearing it keeps the next test from reaching a
    // destroyed dialog.
    delete Limits;
    Limits = nullptr;
    TearDownWindowState();
    Application->Reset();
  }

  TFreqGraf* newFreqWindow() {
    return NewGraphWindow<TFreqGraf>(freqGraphDefaults, "Continuous Frequency Response");
  }
  TTimeGraf* newTimeWindow() {
    return NewGraphWindow<TTimeGraf>(timeGraphDefaults, "Continuous Time Response");
  }
  // A window filled with the second-order record, shown and painted once.
  TFreqGraf* shownFreqWindow() {
    TFreqGraf* w = newFreqWindow();
    Refill(w->graph, fillFrequencyFixture);
    w->Show();
    w->Repaint();
    return w;
  }
  // Gives the pixel column of marker k, counted from 1, by scaling its stored fraction to the
  // current plot width and truncating. With the origin at 60, a width of 750 and a fraction of 0.5
  // the column is 435.
  static int lineX(const data& r, int k) {
    return int(std::trunc(r.plotSize.x * r.markerXFrac[k] + r.plotOrigin.x));
  }
};

// Horizontal dotted lines across the whole plot width: the grid of the vertical axes.
int horizontalGridLines(const TForm* w, const data& r) {
  int n = 0;
  // Both ends must match the plot edges exactly and the pen must be dotted, so solid frame lines
  // and vertical grid lines are not counted. A grid of n divisions has n + 1 lines, the two outer
  // ones included.
  for (const auto& rec : w->recording()->records())
    if (rec.op == TRecordingDevice::Op::Line && rec.pen.style == psDot &&
        rec.points[0].y == rec.points[1].y && rec.points[0].x == r.plotOrigin.x &&
        rec.points[1].x == r.plotOrigin.x + r.plotSize.x)
      ++n;
  return n;
}

TEST_F(GraphWindowTest, CreationAndTogglesFollowTheViewStateRecord) {
  // These bytes have to change before the window is made, because the boxes and the record's
  // switches take their first state from them.
  freqGraphDefaults.phase = 0;
  freqGraphDefaults.decibels = 0;
  TFreqGraf* w = newFreqWindow();
  // The same address is expected, not an equal copy: the window writes toggles straight into the
  // shared record.
  EXPECT_EQ(w->defaults, &freqGraphDefaults);
  EXPECT_TRUE(w->mag->Checked());
  EXPECT_FALSE(w->phase->Checked());
  EXPECT_FALSE(w->dB->Checked());
  EXPECT_FALSE(w->Base->Checked());
  EXPECT_EQ(w->graph.showMag, 1);
  EXPECT_EQ(w->graph.showPhase, 0);
  EXPECT_EQ(w->graph.magInDb, 0);
  EXPECT_EQ(w->graph.phaseInDeg, 1);
  EXPECT_EQ(w->graph.valid, 0);
  // The overlay pointer leads to an image owned by this window, which is why Refill puts it back
  // after replacing the record.
  EXPECT_EQ(w->graph.overlayImage, w->Monte);

  // Each toggle writes the switch and the byte; the next window of the kind starts so.
  struct Toggle {
    // The switch and the byte are held as pointers so that the checks in the loop read their
    // values after the click.
    TCheckBox* box;
    unsigned char* recordSwitch;
    unsigned char* viewByte;
  };
  for (const Toggle& t : {Toggle{w->mag, &w->graph.showMag, &freqGraphDefaults.magnitude},
                          Toggle{w->phase, &w->graph.showPhase, &freqGraphDefaults.phase},
                          Toggle{w->delay, &w->graph.showDelay, &freqGraphDefaults.groupDelay},
                          Toggle{w->dB, &w->graph.magInDb, &freqGraphDefaults.decibels},
                          Toggle{w->Deg, &w->graph.phaseInDeg, &freqGraphDefaults.degrees},
                          Toggle{w->Base, &w->graph.showBase, &freqGraphDefaults.base}}) {
    SCOPED_TRACE(t.box->Name());
    // The boxes do not start alike, so the expected value is derived from the state before the
    // click: mag goes from 1 to 0, while phase goes from 0 to 1.
    const bool before = t.box->Checked();
    t.box->userClick();
    EXPECT_EQ(*t.recordSwitch, before ? 0 : 1);
    EXPECT_EQ(*t.viewByte, before ? 0 : 1);
  }
  // This window starts from the bytes the loop left behind. Base was off and was clicked once, so
  // its switch must now start at 1.
  TFreqGraf* next = newFreqWindow();
  EXPECT_EQ(next->mag->Checked(), w->mag->Checked());
  EXPECT_EQ(next->phase->Checked(), w->phase->Checked());
  EXPECT_EQ(next->dB->Checked(), w->dB->Checked());
  EXPECT_EQ(next->graph.showBase, 1);

  // A time window writes its own record; the impulse counts only while its box is visible.
  TTimeGraf* t = newTimeWindow();
  EXPECT_EQ(t->defaults, &timeGraphDefaults);
  t->Ramp->userClick();
  EXPECT_EQ(timeGraphDefaults.ramp, 0);
  EXPECT_EQ(t->graph.showRamp, 0);
  // The fixture turns all three time curves on, but Refill puts back the window's own switches, so
  // the ramp stays off as clicked.
  Refill(t->graph, fillTimeFixture);
  t->Impulse->setVisible(false);
  t->Show();
  t->Repaint();
  EXPECT_EQ(t->graph.showImpulse, 0);
  EXPECT_EQ(timeGraphDefaults.impulse, 0);
  EXPECT_EQ(freqGraphDefaults.magnitude, w->graph.showMag) << "the frequency record untouched";

  // The response to user data relabels Step and Ramp and hides Impulse, and back.
  t->Impulse->setChecked(true);
  // The result agrees with the visibility of the Impulse box: false when it is hidden for user
  // data, true when it is shown again.
  EXPECT_FALSE(t->labelForResponse(true));
  EXPECT_EQ(t->Step->Caption(), "Output");
  EXPECT_EQ(t->Ramp->Caption(), "Input");
  EXPECT_FALSE(t->Impulse->Visible());
  EXPECT_TRUE(t->labelForResponse(false));
  EXPECT_EQ(t->Step->Caption(), "Step");
  EXPECT_EQ(t->Ramp->Caption(), "Ramp");
  EXPECT_TRUE(t->Impulse->Visible());
}

TEST_F(GraphWindowTest, BaseShowsOnlyWithABaseAndMaximisedMainMakesStayOnTop) {
  TFreqGraf* w = shownFreqWindow();
  EXPECT_FALSE(w->Base->Visible());
  // The fixture leaves this flag alone. Setting it does not touch the box by itself here; the
  // check follows a repaint, where the window reads the flag.
  w->graph.baseAvailable = 1;
  w->Repaint();
  EXPECT_TRUE(w->Base->Visible());
  EXPECT_EQ(w->FormStyle(), fsNormal);

  TForm* main = nullptr;
  Application->CreateForm(main);
  // The rest depends on this form being the application's main form, so the test stops here if
  // another one took that role.
  ASSERT_EQ(Application->MainForm(), main);
  main->setWindowState(wsMaximized);
  // The style is checked on windows made after the main form was maximised, since it is chosen for
  // a new window from the main form's state.
  EXPECT_EQ(newFreqWindow()->FormStyle(), fsStayOnTop);
  EXPECT_EQ(newTimeWindow()->FormStyle(), fsStayOnTop);
}

TEST_F(GraphWindowTest, TheButtonBandAndTheBoxesFollowTheLayoutMetrics) {
  for (bool time : {false, true}) {
    SCOPED_TRACE(time ? "time" : "frequency");
    // The cast gives both branches of the conditional a common pointer type; two different derived
    // pointers would not convert to each other.
    TGraphWindow* w = time ? static_cast<TGraphWindow*>(newTimeWindow()) : newFreqWindow();
    w->userResized(900, 660);
    // Side by side 2 pixels apart, 36 wide but Freeze, which is as wide as its caption needs.
    TControl* band[] = {w->print, w->copy, w->limits, w->Text, w->Save, w->Exit};
    // The running position starts with a margin of 2. Four buttons of 36 with gaps of 2 put Freeze
    // at 2 + 4 * 38 = 154, and Exit then shifts with Freeze's measured width.
    int left = 2;
    for (int i = 0; i < 6; ++i) {
      const int width =
          band[i] == w->Save ? morvane::TextWidth(w->Save->Font()->state(), "Freeze") + 8 : 36;
      EXPECT_EQ(band[i]->Left(), left) << i;
      EXPECT_EQ(band[i]->Width(), std::max(width, 36)) << i;
      EXPECT_EQ(band[i]->Height(), 25);
      left += band[i]->Width() + 2;
    }
    EXPECT_GT(w->Save->Width(), 36) << "\"Freeze\" is wider than the band's other captions";
    EXPECT_EQ(w->Base->Left(), w->Exit->Left() + 36 + 8);
    std::vector<TCheckBox*> boxes;
    int widths = 0;
    if (auto* f = dynamic_cast<TFreqGraf*>(w)) boxes = {f->mag, f->phase, f->delay, f->dB, f->Deg};
    if (auto* t = dynamic_cast<TTimeGraf*>(w)) boxes = {t->Step, t->Ramp, t->Impulse};
    for (TCheckBox* b : boxes) widths += b->Width();
    // The boxes are aligned to the right edge but never start closer to Base than 3 pixels, or 5
    // in the time window. With a client width of 900 and 300 pixels of boxes they start at 600 for
    // frequency and at 585 for time, unless Base reaches further right.
    const int first = time ? std::max(w->Base->Left() + w->Base->Width() + 5, w->ClientWidth() - widths - 15)
                           : std::max(w->Base->Left() + w->Base->Width() + 3, w->ClientWidth() - widths);
    EXPECT_EQ(boxes[0]->Left(), first);
    for (std::size_t i = 1; i < boxes.size(); ++i)
      EXPECT_EQ(boxes[i]->Left(), boxes[i - 1]->Left() + boxes[i - 1]->Width());
    // The text panel ends 15 pixels above the bottom of the client area, wherever its top is.
    EXPECT_EQ(w->DataBox->Height(), w->ClientHeight() - w->DataBox->Top() - 15);
    EXPECT_EQ(w->PrintDat->Top(),
              w->DataText->Top() + w->DataText->Height() + w->PrintDat->Height() / 4);
  }
}

TEST_F(GraphWindowTest, RightClicksAddAndRemoveMarkersThatKeepTheirFractionOnResize) {
  TFreqGraf* w = shownFreqWindow();
  data& g = w->graph;
  const int left = g.plotOrigin.x, top = g.plotOrigin.y;
  // Markers are stored as fractions of the plot width, so a width of 0 would make every position
  // below meaningless.
  ASSERT_GT(g.plotSize.x, 0);
  const int x1 = left + 200, x2 = left + 420;
  w->userMouseDown(mbRight, 0, x1, top + 100);
  w->userMouseUp(mbRight, 0, x1, top + 100);
  w->userMouseDown(mbRight, 0, x2, top + 300);
  w->userMouseUp(mbRight, 0, x2, top + 300);
  ASSERT_EQ(g.markerCount, 2);
  EXPECT_EQ(g.rightDown, 0);
  EXPECT_EQ(lineX(g, 1), x1);
  EXPECT_FALSE(w->Note->Visible()) << "a marker shows no read-out box";
  EXPECT_STRNE(g.markerText[0][2], "");

  // 5 px away adds; within 4 px, whatever the height, removes that marker.
  w->userMouseDown(mbRight, 0, x1 + 5, top + 400);
  EXPECT_EQ(g.markerCount, 3);
  // This press is 9 pixels from the marker just added at x1 + 5 and 4 from the first one, so only
  // the first is within reach. Its height is 350 pixels below the original press, which shows that
  // only the column counts.
  w->userMouseDown(mbRight, 0, x1 - 4, top + 450);  // hits marker 1 first
  ASSERT_EQ(g.markerCount, 2);
  EXPECT_EQ(lineX(g, 1), x2) << "the later markers move down a place";
  EXPECT_EQ(lineX(g, 2), x1 + 5);

  // The markers are drawn at their fractions; after a resize they keep them.
  const double f1 = g.markerXFrac[1], c1 = g.clickXFrac[1];
  // Two fractions were saved for this: f1 places the vertical line and c1 places the clicked
  // point, and each is checked against its own formula after the resize.
  w->userResized(1100, 700);
  w->Repaint();
  // The plot keeps a margin as wide as its origin on both sides, so a wider window gives a wider
  // plot with the same left edge.
  EXPECT_EQ(g.plotSize.x, w->ClientWidth() - 2 * left);
  EXPECT_EQ(g.markerPoint[1].x, int(std::trunc(g.plotSize.x * c1 + left)));
  const int drawnX = int(std::trunc(g.plotSize.x * f1 + left));
  int markerLines = 0;
  // A marker shows up as a line at one column running from the top to the bottom of the plot;
  // exactly one such line may stand at the expected place.
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Line && r.points[0].x == drawnX && r.points[1].x == drawnX &&
        r.points[0].y == g.plotOrigin.y && r.points[1].y == g.plotOrigin.y + g.plotSize.y)
      ++markerLines;
  EXPECT_EQ(markerLines, 1);

  // The 21st marker leaves one: itself.
  g.markerCount = 0;
  // The presses run from left + 30 to left + 505 in steps of 25, well outside the 4 pixel reach,
  // so each adds a marker instead of removing one.
  for (int i = 0; i < 20; ++i) w->userMouseDown(mbRight, 0, left + 30 + 25 * i, top + 50);
  ASSERT_EQ(g.markerCount, 20);
  // At left + 603 the press is 98 pixels from the nearest marker, so it counts as an addition to a
  // full list and not as a removal.
  w->userMouseDown(mbRight, 0, left + 600 + 3, top + 50);
  EXPECT_EQ(g.markerCount, 1);
  EXPECT_EQ(lineX(g, 1), left + 603);
}

TEST_F(GraphWindowTest, LeftPressShowsTheReadoutThatFollowsThePointerUntilRelease) {
  TFreqGraf* w = shownFreqWindow();
  const int left = w->graph.plotOrigin.x, top = w->graph.plotOrigin.y;
  w->userMouseDown(mbLeft, 0, left + 100, top + 200);
  EXPECT_TRUE(w->Note->Visible());
  EXPECT_TRUE(w->Line->Visible());
  EXPECT_EQ(w->Line->Left(), left + 100);
  // The move is sent with an empty shift state, so the read-out must rely on the earlier press,
  // remembered until the release.
  w->userMouseMove(0, left + 300, top + 210);
  EXPECT_EQ(w->Line->Left(), left + 300);
  EXPECT_EQ(w->graph.markerCount, 0);
  w->userMouseUp(mbLeft, 0, left + 300, top + 210);
  EXPECT_FALSE(w->Note->Visible());
  EXPECT_FALSE(w->Line->Visible());
  w->userMouseMove(0, left + 400, top + 210);
  EXPECT_EQ(w->Line->Left(), left + 300) << "no read-out without the button";
}

TEST_F(GraphWindowTest, TypedLimitsAreDrawnAndFreezeCarriesThemToNewFrequencyWindows) {
  TFreqGraf* w = shownFreqWindow();
  // The handler runs inside the click on limits, while the dialog is open, and so has to be
  // installed first. Freeze is ticked before Regraf because Regraf is what commits the typed
  // values together with the hold mark and closes the dialog.
  Application->OnModalLoop = [](TForm*) {
    Limits->graf1min->userTextEdited("-60");
    Limits->graf1max->userTextEdited("0");
    Limits->divs->userTextEdited("6");
    Limits->Freeze->userClick();
    Limits->Regraf->userClick();
  };
  w->limits->userClick();
  EXPECT_EQ(w->graph.limitMin[0], -60);
  EXPECT_EQ(w->graph.limitMax[0], 0);
  EXPECT_EQ(w->graph.divs[0], 6);
  // Six divisions give seven lines, both ends included. No repaint is requested here, so the
  // accepted dialog must itself lead to a redraw.
  EXPECT_EQ(horizontalGridLines(w, w->graph), 7);
  Application->OnModalLoop = nullptr;

  // A new frequency window, filled afresh, is drawn with the held limits; a time window not.
  TFreqGraf* second = shownFreqWindow();
  EXPECT_EQ(second->graph.limitMin[0], -60);
  EXPECT_EQ(second->graph.divs[0], 6);
  TTimeGraf* t = newTimeWindow();
  Refill(t->graph, fillTimeFixture);
  t->Show();
  t->Repaint();
  // The step ends at 1 - e^-10, about 0.99995, so automatic scaling gives 0 to 1; the held -60
  // would show here if the kinds shared their limits.
  EXPECT_EQ(t->graph.limitMin[0], 0);
  EXPECT_EQ(t->graph.limitMax[0], 1);
}

// The data table's rows as numbers.
std::vector<std::vector<double>> tableRows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v = 0;
    while (fields >> v) row.push_back(v);
    // A line counts only if it was read as numbers to its end. Text stops the extraction with
    // characters left, so a heading, or a line such as "15 Dec 2026 10:00" that merely begins with
    // a number, is dropped.
    if (!row.empty() && fields.eof()) rows.push_back(row);
  }
  return rows;
}

TEST_F(GraphWindowTest, TextPanelListsTheShownCurvesAndFollowsToggles) {
  TFreqGraf* w = shownFreqWindow();
  w->Text->userClick();
  ASSERT_TRUE(w->DataBox->Visible());
  EXPECT_EQ(w->DataText->Lines()->Strings(0), "Frequency Response");
  auto rows = tableRows(w->DataText->Text());
  // Points 0 to 500 make 501 rows; the title and the headings are filtered out by tableRows.
  ASSERT_EQ(rows.size(), std::size_t(kFixturePoints + 1));
  // The four columns are the frequency, then dB magnitude, phase and delay. Hiding the phase below
  // leaves three.
  EXPECT_EQ(rows[0].size(), 4u);

  // A toggle while the panel is open refills it; with it closed it stays closed.
  w->phase->userClick();
  EXPECT_TRUE(w->DataBox->Visible());
  rows = tableRows(w->DataText->Text());
  EXPECT_EQ(rows[0].size(), 3u);
  w->Text->userClick();
  EXPECT_FALSE(w->DataBox->Visible());
  // Besides checking the closed panel, this second click turns the phase back on, so the table
  // saved below has its four columns again.
  w->phase->userClick();
  EXPECT_FALSE(w->DataBox->Visible());

  // Save writes the table; read back, its columns are the curves to the 5 digits shown. The
  // file goes to the test's output folder, for tests/graphs/check_saved_table.py.
  w->Text->userClick();
  const morvane::test::OutputFolder output;
  const std::filesystem::path file = output / "graphs_saved_table.dat";
  // A file left by an earlier run would let the checks pass without a save, so it is removed
  // first.
  std::filesystem::remove(file);
  morvane::DialogAnswers::pushSave(file.string());
  w->SaveDat->userClick();
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream saved;
  saved << in.rdbuf();
  rows = tableRows(saved.str());
  ASSERT_EQ(rows.size(), std::size_t(kFixturePoints + 1));
  const int columns[3] = {0, 1, 2};  // dB, Deg, delay
  for (int j = 0; j <= kFixturePoints; ++j) {
    ASSERT_EQ(rows[j].size(), 4u);
    // Five significant digits round by at most 5e-5 of the value, reached near a leading 1.0000,
    // so a relative tolerance of 1e-4 leaves a factor of two.
    EXPECT_NEAR(rows[j][0], fixtureFrequency(j), 1e-4 * fixtureFrequency(j));
    for (int c = 0; c < 3; ++c) {
      const double v = w->graph.curve[columns[c]][j];
      // Column 0 holds the frequency, hence c + 1. The tiny constant keeps the tolerance above
      // zero should a curve value be 0.
      EXPECT_NEAR(rows[j][c + 1], v, 1e-4 * std::fabs(v) + 1e-300) << j << " " << c;
    }
  }
}

// The text panel's Print names the job after the window's data: "Frequency Data" for the
// frequency window, "Time DataText" for the time window.
TEST_F(GraphWindowTest, TheTextPanelPrintsAsAJobNamedAfterItsData) {
  TFreqGraf* f = shownFreqWindow();
  TTimeGraf* t = newTimeWindow();
  Refill(t->graph, fillTimeFixture);
  t->Show();
  const struct {
    TGraphWindow* w;
    const char* job;
  } cases[] = {{f, "Frequency Data"}, {t, "Time DataText"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    c.w->Text->userClick();
    ASSERT_TRUE(c.w->DataBox->Visible());
    // The pages of the previous case carry the other job name and would fail the loop below if
    // they were kept.
    Printer()->clearPages();
    morvane::DialogAnswers::pushPrint(true);
    c.w->PrintDat->userClick();
    // Without this check an empty page list would pass, as the loop would have nothing to compare.
    ASSERT_FALSE(Printer()->Pages().empty());
    for (const TPrinter::Page& page : Printer()->Pages()) {
      EXPECT_EQ(page.title, c.job);
      EXPECT_EQ(page.orientation, poPortrait);
    }
  }
}

TEST_F(GraphWindowTest, PrintDrawsALandscapeJobAndACancelledDialogPrintsNothing) {
  TFreqGraf* w = shownFreqWindow();
  // Jobs are counted relative to this value, so the test does not depend on what the printer
  // counted before.
  const int jobs = Printer()->JobCount();
  morvane::DialogAnswers::pushPrint(false);
  w->print->userClick();
  EXPECT_EQ(Printer()->JobCount(), jobs);
  morvane::DialogAnswers::pushPrint(true);
  w->print->userClick();
  ASSERT_EQ(Printer()->JobCount(), jobs + 1);
  const auto& page = Printer()->Pages().back();
  EXPECT_EQ(page.title, "Filter Graph");
  EXPECT_EQ(page.orientation, poLandscape);
  bool titleDrawn = false;
  for (const auto& r : page.surface->records())
    titleDrawn = titleDrawn || (r.op == TRecordingDevice::Op::Text && r.text == "Frequency Response");
  EXPECT_TRUE(titleDrawn);

  // In overlay mode the window itself is printed, as it looks on screen.
  w->graph.overlayMode = 1;
  morvane::DialogAnswers::pushPrint(true);
  w->print->userClick();
  ASSERT_EQ(Printer()->JobCount(), jobs + 2);
  const auto& records = Printer()->Pages().back().surface->records();
  ASSERT_FALSE(records.empty());
  // The last operation copies from the window's own surface, so the overlay is taken as pixels and
  // not drawn again from the record.
  EXPECT_EQ(records.back().op, TRecordingDevice::Op::CopyRect);
  EXPECT_EQ(records.back().source, w->surface());
}

TEST_F(GraphWindowTest, FreezeMakesAnIndependentCopyAtTheNextCascadePlace) {
  TFreqGraf* w = shownFreqWindow();
  w->setBounds(10, 20, 900, 660);
  const int left = w->graph.plotOrigin.x, top = w->graph.plotOrigin.y;
  w->userMouseDown(mbRight, 0, left + 250, top + 100);
  // The value and its flag go together: the flag makes the scaling keep -50 instead of replacing
  // it with the automatic minimum.
  w->graph.userMin[0] = -50;
  w->graph.minFixed[0] = 1;
  w->Save->userClick();
  TFreqGraf* copy = nullptr;
  // The copy is not returned by the click, so it is found as the one other frequency window on the
  // screen.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) != w && dynamic_cast<TFreqGraf*>(Screen->Forms(i)))
      copy = dynamic_cast<TFreqGraf*>(Screen->Forms(i));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(paintingBusy);
  EXPECT_EQ(copy->Caption(), "Continuous Frequency Response --FROZEN");
  EXPECT_FALSE(copy->Save->Visible());
  // With the Freeze button hidden, Exit closes the gap: four buttons of 36 and five gaps of 2 put
  // it at 154.
  EXPECT_EQ(copy->Exit->Left(), 4 * 36 + 5 * 2);
  EXPECT_EQ(copy->Base->Left(), copy->Exit->Left() + 36 + 8);
  EXPECT_EQ(cascadeIndex, 1);
  // The position comes from the cascade, not from the source at 10, 20, while the size is taken
  // over from the source.
  EXPECT_EQ(copy->Left(), 100 + 20);
  EXPECT_EQ(copy->Top(), 200 + 20);
  EXPECT_EQ(copy->Width(), 900);
  EXPECT_EQ(copy->Height(), 660);
  EXPECT_TRUE(copy->Visible());
  EXPECT_EQ(copy->defaults, w->defaults);
  // Copying the whole record would also copy the source's image pointer; the copy must point to
  // its own image.
  EXPECT_EQ(copy->graph.overlayImage, copy->Monte);

  // Refilling the source leaves the copy's curves, markers and limits.
  const auto before = std::make_unique<data>(copy->graph);
  // This replaces the source's curves with third-order ones but keeps its marker, which is why its
  // marker count is still 1 further down.
  Refill(w->graph, FillButterworth3);
  w->graph.userMin[0] = -90;
  w->Repaint();
  copy->Repaint();
  EXPECT_EQ(copy->graph.markerCount, 1);
  EXPECT_EQ(std::memcmp(copy->graph.curve, before->curve, sizeof before->curve), 0);
  EXPECT_EQ(std::memcmp(copy->graph.markerText, before->markerText, sizeof before->markerText), 0);
  EXPECT_EQ(copy->graph.userMin[0], -50);
  // The repaint computed this limit again, so -50 shows that the fixed minimum was copied along
  // with its flag.
  EXPECT_EQ(copy->graph.limitMin[0], -50);

  // The copy's own handlers work on its records and write the shared view-state record.
  copy->delay->userClick();
  EXPECT_EQ(copy->graph.showDelay, 0);
  EXPECT_EQ(w->graph.showDelay, 1);
  // Only the shared byte follows the click; the source's own switch keeps its value until its own
  // box is used.
  EXPECT_EQ(freqGraphDefaults.groupDelay, 0);
  copy->userMouseDown(mbRight, 0, left + 500, top + 100);
  EXPECT_EQ(copy->graph.markerCount, 2);
  EXPECT_EQ(w->graph.markerCount, 1);
  copy->userMouseDown(mbLeft, 0, left + 300, top + 100);
  EXPECT_TRUE(copy->Note->Visible());
  EXPECT_FALSE(w->Note->Visible());
  EXPECT_EQ(copy->graph.leftDown, 1);
  EXPECT_EQ(w->graph.leftDown, 0);
  copy->userMouseUp(mbLeft, 0, left + 300, top + 100);
  Application->OnModalLoop = [](TForm*) {
    Limits->graf1min->userTextEdited("-70");
    Limits->Regraf->userClick();
  };
  copy->limits->userClick();
  Application->OnModalLoop = nullptr;
  EXPECT_EQ(copy->graph.limitMin[0], -70);
  // The dialog edits the record of the window that opened it, so the source still has the -90 set
  // above.
  EXPECT_EQ(w->graph.userMin[0], -90);
  // A second freeze moves on in the cascade, modulo its count.
  cascadeIndex = 3;
  w->Save->userClick();
  // From index 3 the next place is 4 modulo the count, which is back at 0.
  EXPECT_EQ(cascadeIndex, 0);
}

}  // namespace
