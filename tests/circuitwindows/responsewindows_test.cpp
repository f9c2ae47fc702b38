// Freq and Time of the passive circuit window: a response window owned by the circuit
// window, captioned after it, whose record is the circuit response of the shown record;
// the Butterworth n 5 ladder of 1 kHz between 50 ohms against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "circuitwindows/passivewindow.h"
#include "graphs/freqgraf.h"
#include "graphs/timegraf.h"
#include "gui/gui.h"
#include "tests/support/circuitinputs.h"

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;
constexpr long double w0 = 2000.0L * pi;

data expected;  // large: static storage

class ResponseWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    ResetDesignValues();
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    controlHeight = toolbarHeight = 26;
    paintingBusy = false;
    for (designflag& h : holdLimits) h = 0;
    Application->CreateForm(graphics);
    for (auto& v : cirViewStates) v = cir_init{};
    freqGraphDefaults = data_init();
    freqGraphDefaults.magnitude = freqGraphDefaults.decibels = 1;
    timeGraphDefaults = data_init();
    timeGraphDefaults.step = 1;
    logFrequencyAxis = 1;
    hertzUnits = 1;
    minFrequency = 2 * pi * 100;
    maxFrequency = 2 * pi * 10000;
    frequencyPointCount = 200;  // point 100 at 1 kHz
    minTime = 0;
    maxTime = 0.002;
    timePointCount = 200;  // point 100 at 1 ms
    includeSourceBias = 1;
    // The window keeps the records the test gives it.
    window = new TCirDraw(Application, 1, SlotReading::keepRecords);
    window->setCaption("Passive Filter 1");
    circuit& c = window->records[1];
    c.clear();
    // The series-first Butterworth ladder: g_k = 2 sin((2k - 1) pi / 10).
    for (int k = 1; k <= 5; ++k) {
      const long double g = 2.0L * std::sin((2 * k - 1) * pi / 10);
      const bool series = k % 2 == 1;
      c.position[k] = series ? 1 : 0;
      c.kind[k] = series ? 1 : 0;
      c.value[k] = series ? g * 50 / w0 : g / (50 * w0);
    }
    c.elementCount = 5;
    c.valid = 1;
    c.sourceOhms = c.loadOhms = 50;
    c.sourceKind = 'V';
    c.design.referenceFrequency = double(w0);
    c.design.lowPass = true;
    c.design.filterOrder = 5;
    c.design.digits = 4;
    window->Show();
    ASSERT_EQ(window->shownIndex(), 1);
  }
  void TearDown() override {
    graphics = nullptr;
    Application->Reset();
  }
  TCirDraw* window = nullptr;
};

TEST_F(ResponseWindows, FreqShowsTheShownCircuitsResponseInItsOwnWindow) {
  window->Frequency->Click();
  TFreqGraf* f = window->frequencyWindow;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Owner(), window);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Caption(), "Passive Filter 1 Frequency Response");
  ASSERT_EQ(f->graph.valid, 1);
  // |H| = 0.5 / sqrt(2) at the edge with the source bias: -9.030899870 dB.
  EXPECT_NEAR(double(f->graph.curve[0][100]), -9.030899870, 1e-9);
  const circuit& shown = window->records[window->shownIndex()];
  expected = data{};
  ComputePassiveFreqResponse(shown, shown, shown, expected, includeSourceBias != 0, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(expected.pointCount, f->graph.pointCount);
  for (int i = 0; i <= expected.pointCount; ++i) EXPECT_EQ(f->graph.curve[0][i], expected.curve[0][i]) << i;

  // A second click refreshes the same window.
  f->graph.curve[0][100] = 0;
  f->graph.valid = 0;
  window->Frequency->Click();
  EXPECT_EQ(window->frequencyWindow, f);
  EXPECT_NEAR(double(f->graph.curve[0][100]), -9.030899870, 1e-9);
}

TEST_F(ResponseWindows, TimeShowsTheStepAndARefusedRangeShowsNoWindow) {
  window->Time->Click();
  TTimeGraf* t = window->timeWindow;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Caption(), "Passive Filter 1 Time Response");
  ASSERT_EQ(t->graph.valid, 1);
  EXPECT_TRUE(t->Visible());
  const circuit& shown = window->records[window->shownIndex()];
  expected = data{};
  ComputePassiveTimeResponse(shown, shown, shown, expected, includeSourceBias != 0, morvane::test::TimeInputsOfDesignValues());
  ASSERT_EQ(expected.pointCount, t->graph.pointCount);
  for (int i = 0; i <= expected.pointCount; ++i) EXPECT_EQ(t->graph.curve[0][i], expected.curve[0][i]) << i;
  EXPECT_NEAR(double(t->graph.curve[0][100]), 0.5638557800, 1e-8);

  // A time range the check refuses: its box, and the new window stays hidden.
  delete t;
  window->timeWindow = nullptr;
  maxTime = 0;
  morvane::ClearErrorBoxReports();
  window->Time->Click();
  EXPECT_FALSE(morvane::ErrorBoxReports().empty());
  ASSERT_NE(window->timeWindow, nullptr);
  EXPECT_FALSE(window->timeWindow->Visible());
}

TEST_F(ResponseWindows, ADesignChangeClearsTheRecordsAndARefillRestoresThem) {
  window->Frequency->Click();
  window->Time->Click();
  TFreqGraf* f = window->frequencyWindow;
  TTimeGraf* t = window->timeWindow;
  ASSERT_TRUE(f != nullptr && t != nullptr);
  ASSERT_TRUE(f->graph.valid && t->graph.valid);
  // A frozen copy's response windows keep their records.
  window->Save->Click();
  TCirDraw* frozen = nullptr;
  TComponent* owner = FrozenCopyOwner();
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* w = dynamic_cast<TCirDraw*>(owner->Components(i)); w != nullptr && w != window) frozen = w;
  ASSERT_NE(frozen, nullptr);
  frozen->Frequency->Click();
  ASSERT_NE(frozen->frequencyWindow, nullptr);
  ASSERT_TRUE(frozen->frequencyWindow->graph.valid);

  InvalidatePassiveFreqGraphs();
  EXPECT_EQ(f->graph.valid, 0);
  EXPECT_EQ(t->graph.valid, 1) << "the time windows are another family";
  EXPECT_EQ(frozen->frequencyWindow->graph.valid, 1);
  InvalidatePassiveTimeGraphs();
  EXPECT_EQ(t->graph.valid, 0);
  DesignChanged();
  EXPECT_EQ(frozen->frequencyWindow->graph.valid, 1);

  // The refill of a re-run: the windows on the screen take their records again.
  window->refreshResponseWindows();
  EXPECT_EQ(f->graph.valid, 1);
  EXPECT_EQ(t->graph.valid, 1);
  EXPECT_NEAR(double(f->graph.curve[0][100]), -9.030899870, 1e-9);

  // Releasing the circuit window releases both, and the next change reaches nothing freed.
  delete window;
  window = nullptr;
  InvalidatePassiveFreqGraphs();
  InvalidatePassiveTimeGraphs();
  delete frozen;
}

}  // namespace
