// Real-time updates end to end: a keystroke in the pass-band edit re-runs the open
// continuous windows through the program's own routines, or, with the setting off, only
// marks them stale until their command is pressed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "graphs/freqgraf.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "gui/edits.h"
#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "response/discfreq.h"
#include "response/timeresp.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

class RealTime : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    SetResponseRoutines(
        {ComputeDiscreteFreqResponseOfMainWindow, ComputeContinuousTimeResponseOfMainWindow,
         ComputeDiscreteTimeResponseOfMainWindow});
    ASSERT_EQ(filterType, 2);  // the factory Butterworth
    ASSERT_EQ(filterOrder, 3);
    ASSERT_TRUE(passiveMode);
    m->FreqIClick(m);
    m->TimeIClick(m);
    m->idomainClick(m);
    ASSERT_TRUE(m->continuousFreqWindow != nullptr && m->continuousTimeWindow != nullptr &&
                GSfunc != nullptr);
    expectButterworth(m->continuousFreqWindow->graph, 1.0);
    m->continuousFreqWindow->SaveClick(m->continuousFreqWindow);
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Caption().ends_with("--FROZEN"))
        frozen = dynamic_cast<TFreqGraf*>(Screen->Forms(i));
    ASSERT_NE(frozen, nullptr);
    frozenCaption = frozen->Caption();
    frozenRecord = std::make_unique<data>(frozen->graph);
    m->SetFocus();
    m->F1->SetFocus();
    ClearCommandLog();
  }
  void TearDown() override {
    SetResponseRoutines({});
    realTimeUpdates = 0;
    CommandFixture::TearDown();
  }

  static std::vector<std::string> runs() {
    std::vector<std::string> v;
    for (const CommandRun& r : CommandLog()) v.push_back(r.command + " " + r.window);
    return v;
  }
  void expectFrozenUnchanged() const {
    EXPECT_EQ(frozen->Caption(), frozenCaption);
    const data& now = frozen->graph;
    EXPECT_EQ(now.valid, frozenRecord->valid);
    ASSERT_EQ(now.pointCount, frozenRecord->pointCount);
    EXPECT_EQ(now.xStart, frozenRecord->xStart);
    EXPECT_EQ(now.xStop, frozenRecord->xStop);
    for (int i = 0; i <= now.pointCount; ++i) EXPECT_EQ(now.curve[0][i], frozenRecord->curve[0][i]) << i;
  }
  void expectFocusInF1() const {
    EXPECT_EQ(Screen->ActiveForm(), m);
    EXPECT_EQ(m->ActiveControl(), m->F1);
  }

  TFreqGraf* frozen = nullptr;
  std::string frozenCaption;
  std::unique_ptr<data> frozenRecord;
};

TEST_F(RealTime, AKeystrokeReRunsTheOpenWindowsOnTheNewDesign) {
  realTimeUpdates = 1;  // what "allrts=1" in the configuration sets
  m->F1->userTextEdited("2");
  const std::vector<std::string> expected = {"FreqIClick continuous frequency",
                                             "TimeIClick continuous time",
                                             "idomainClick continuous transfer function"};
  EXPECT_EQ(runs(), expected);
  expectButterworth(m->continuousFreqWindow->graph, 2.0);
  EXPECT_TRUE(m->continuousTimeWindow->graph.valid);
  // butter(3, 2) analog: s^3 + 4 s^2 + 8 s + 8.
  const polyl& d = GSfunc->transferFunction.denominator;
  ASSERT_EQ(d.degree, 3);
  const long double want[] = {8.0L, 8.0L, 4.0L, 1.0L};
  for (int k = 0; k <= 3; ++k)
    EXPECT_NEAR(static_cast<double>(d.c[k] / d.c[3] / want[k]), 1.0, 1e-12) << k;
  expectFrozenUnchanged();
  expectFocusInF1();
  EXPECT_EQ(realTimeUpdates, 1);
}

TEST_F(RealTime, WithUpdatesOffAKeystrokeOnlyMarksTheWindowsStale) {
  realTimeUpdates = 0;
  m->F1->userTextEdited("2");
  EXPECT_TRUE(CommandLog().empty());
  EXPECT_FALSE(m->continuousFreqWindow->graph.valid);
  EXPECT_FALSE(m->continuousTimeWindow->graph.valid);
  // The transfer-function window keeps showing its copy; the function it copies is stale.
  EXPECT_FALSE(sfuncFunction.valid);
  expectFrozenUnchanged();
  expectFocusInF1();
  // The window's own command refills it alone.
  m->FreqIClick(m);
  ASSERT_EQ(CommandLog().size(), 1u);
  EXPECT_EQ(CommandLog()[0].command, "FreqIClick");
  expectButterworth(m->continuousFreqWindow->graph, 2.0);
  EXPECT_FALSE(m->continuousTimeWindow->graph.valid);
  EXPECT_FALSE(sfuncFunction.valid);
  expectFrozenUnchanged();
}

// Typing "3,5" key by key with three windows open: "3" re-runs them; "3," cannot become a
// number and is refused once, not once per window; a key that leaves a text no typing can
// mend says nothing more for that text; a text still being typed ("2e") says nothing; the
// windows run again once the edit reads.
TEST_F(RealTime, AnUnreadableTextIsRefusedOncePerTextNotPerWindowOrKey) {
  realTimeUpdates = 1;
  morvane::ClearErrorBoxReports();
  struct Key {
    const char* text;
    int boxes;  // boxes so far
    bool reruns;
  };
  const Key keys[] = {{"3", 0, true}, {"3,", 1, false}, {"3,5", 2, false}, {"3,5", 2, false},
                      {"2", 2, true}, {"2e", 2, true}, {"2e1", 2, true}, {"2e1,", 3, false}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.text);
    ClearCommandLog();
    m->F1->userTextEdited(k.text);
    const auto& reports = morvane::ErrorBoxReports();
    ASSERT_EQ(int(reports.size()), k.boxes);
    if (k.boxes > 0) {
      EXPECT_EQ(reports.back().line1, "Not a Number:");
    }
    EXPECT_EQ(CommandLog().size(), k.reruns ? 3u : 0u);
  }
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "Pass Band Freq \"3,\"");
}

}  // namespace
