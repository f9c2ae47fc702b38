// The transmission-line circuit window on the headless toolkit: its 22 variants realised
// from their circuit slots and the variant rule, the spare variant without losses, the
// Resonator box of low and band passes, Balance, Restore on the window and on a frozen copy,
// the view state that reaches the next window, Freq and Time with their windows, and the
// boxes of the dead buttons and of a refused resonator inductance.
#include "circuitresponse/timeresponse.h"
#include "circuitwindows/linewindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "circuitresponse/lineresponse.h"
#include "circuitwindows/linecontrols.h"
#include "circuitwindows/tsypage.h"
#include "graphs/freqgraf.h"
#include "graphs/timegraf.h"
#include "lines/realise.h"
#include "gui/gui.h"
#include "records/recordtext.h"
#include "tests/lines/line_fixture.h"
#include "tests/support/circuitinputs.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kWr = 2.0L * kPi * 1e8L;

data expectedRecord;  // large: static storage

// The slot arrays each variant comes from.
constexpr int kSource[21] = {2, 0, 3, 1, 4, 7, 9, 8, 10, 13, 15, 14, 16, 19, 21, 20, 22, 25, 27, 26, 28};

// Every slot of filter number 1: a third-order Butterworth ladder between 50 ohms whose load
// resistance tells the slot (100 + its array), with capacitor Q 100, designed as a band pass.
void FillSlots(bool bandPass) {
  for (int v = 0; v < circuitVariants; ++v) {
    circuit& c = circuitSlots[v][1];
    c = lines::LowPassLadder(analysis::Butterworth(3), false, 50.0L, kWr);
    c.sourceKind = 'V';
    c.loadOhms = 100.0L + v;
    c.design.digits = 4;
    c.design.filterType = 2;
    c.design.lowPass = !bandPass;
    c.design.bandPass = bandPass;
    c.design.lowerEdge = static_cast<double>(kWr);
    c.design.lineCapacitorQ = 100.0;
    c.design.lineSourceResistance = 50.0;
    CopyRecordText(c.date, "Wed Dec 16 01:00:00 2026");
  }
}

class LineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    ResetDesignValues();
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    startupInProgress = 0;
    suppressControlEvents = 0;
    for (designflag& h : holdLimits) h = 0;
    Application->CreateForm(graphics);
    for (auto& v : trnViewStates) v = trn_init{};
    trnViewStates[1].sigDigits = 4;
    lineLoadResistance = 50.0L;
    lineVelocity = speedOfLight;
    lineVelocityPercent = 100.0L;
    lineAliasFrequency = 4.0L * kWr;
    segmentLength = 0.0L;
    combineStubs = 0;
    freqGraphDefaults = data_init();
    freqGraphDefaults.magnitude = freqGraphDefaults.decibels = 1;
    timeGraphDefaults = data_init();
    timeGraphDefaults.step = 1;
    minFrequency = static_cast<double>(kWr / 10);
    maxFrequency = static_cast<double>(kWr * 3);
    frequencyPointCount = 200;
    minTime = 0;
    maxTime = 2e-8;
    timePointCount = 200;
    includeSourceBias = 1;
    FillSlots(true);
  }
  void TearDown() override {
    graphics = nullptr;
    Application->Reset();
  }
  TCirTline* open() {
    auto* w = new TCirTline(Application, 1, SlotReading::fromSlots);
    w->setCaption("Transmission Line Filter 1");
    w->Show();
    w->Repaint();
    return w;
  }
  static int slotOf(const transline& t) { return static_cast<int>(std::lround(t.loadOhms - 100.0)); }
};

TEST_F(LineWindow, VariantsComeFromTheirSlotsAndTheRulePicksThem) {
  TCirTline* w = open();
  for (int v = 0; v < 21; ++v) EXPECT_EQ(slotOf(w->lineVariants[v]), kSource[v]) << v;
  EXPECT_EQ(slotOf(w->lineVariants[21]), 2);
  ASSERT_TRUE(w->Reso->Visible());
  struct Case {
    bool reso;
    int coupling;
    bool balance, endCoupled;
    int shown, reference;
  } cases[] = {
      {false, 0, false, false, 1, 3}, {false, 1, true, true, 2, 4},  {true, 0, false, false, 5, 7},
      {true, 0, true, false, 6, 8},   {true, 1, false, false, 9, 11}, {true, 1, true, false, 10, 12},
      {true, 0, false, true, 13, 15}, {true, 0, true, true, 14, 16},  {true, 1, false, true, 17, 19},
      {true, 1, true, true, 18, 20},
  };
  for (const Case& c : cases) {
    w->Reso->setChecked(c.reso);
    w->ResCup->setItemIndex(c.coupling);
    w->Balance->setChecked(c.balance);
    w->EndCup->setChecked(c.endCoupled);
    EXPECT_EQ(w->shownIndex(), c.shown) << c.reso << c.coupling << c.balance << c.endCoupled;
    EXPECT_EQ(w->referenceIndex(), c.reference);
  }
  // The spare variant has no loss, its copy neither; the shown ones keep theirs.
  EXPECT_EQ(w->lineVariants[1].stubs[1][1].q, 100.0L);
  for (int v : {0, 21}) {
    EXPECT_EQ(w->lineVariants[v].stubs[1][1].q, 0.0L);
    EXPECT_EQ(w->lineVariants[v].stubs[1][3].q, 0.0L);
  }
  EXPECT_TRUE(w->Dispr->Visible());
  EXPECT_EQ(w->Acomp->Caption(), "Other Info");
  EXPECT_EQ(w->Acomp->Hint(), "Automatically Compensate for Finite Q");
}

// Every slot's first element an equaliser member, its value scaled by the slot: each
// variant that takes its twin's equaliser positions holds the twin's stub there, and the
// line is two positions shorter; every other variant keeps its own three positions. The
// pairs are the window's order of creation, each into the first from the second; no target
// is ever a source, so a target never passes on what it took.
TEST_F(LineWindow, EachCombinedVariantTakesItsTwinsEqualiserPosition) {
  for (int v = 0; v < circuitVariants; ++v) {
    circuit& c = circuitSlots[v][1];
    c.equalizerMember[1] = 1;
    c.value[1] *= 1.0L + v / 64.0L;
  }
  const int pairs[11][2] = {{1, 2}, {5, 6}, {13, 14}, {9, 10}, {17, 18}, {7, 8},
                            {15, 16}, {11, 12}, {19, 20}, {3, 4}, {0, 4}};
  int twin[21];
  for (int v = 0; v < 21; ++v) twin[v] = -1;
  for (const auto& p : pairs) {
    twin[p[0]] = p[1];
    EXPECT_EQ(std::count_if(std::begin(pairs), std::end(pairs), [&](const auto& q) { return q[1] == p[0]; }), 0)
        << p[0] << " is taken from after it took its twin's";
  }
  TCirTline* w = open();
  auto alone = std::make_unique<transline>();
  for (int v = 0; v < 21; ++v) {
    const int from = twin[v] >= 0 ? twin[v] : v;
    BuildTransline(*alone, circuitSlots[kSource[from]][1], lineLoadResistance, lineVelocity, lineVelocityPercent,
                   lineResistancePerLength, lineConductancePerLength, lineAliasFrequency, segmentLength, false);
    ASSERT_EQ(alone->positionCount, 3) << v;
    const transline& t = w->lineVariants[v];
    EXPECT_EQ(t.positionCount, twin[v] >= 0 ? 1 : 3) << v;
    EXPECT_EQ(t.stubs[1][1].z0, alone->stubs[1][1].z0) << v << " takes position 1 of " << from;
    EXPECT_EQ(t.stubs[1][1].length, alone->stubs[1][1].length) << v;
  }
  EXPECT_EQ(w->lineVariants[21].positionCount, 1);
  EXPECT_EQ(w->lineVariants[21].stubs[1][1].z0, w->lineVariants[0].stubs[1][1].z0);
  // The slots' first stubs do differ, so each comparison names one slot.
  EXPECT_NE(w->lineVariants[2].stubs[1][1].z0, w->lineVariants[4].stubs[1][1].z0);
}

TEST_F(LineWindow, ALowPassHidesResonatorAndBalanceTouchesTheFirstTwelveOnly) {
  FillSlots(false);
  TCirTline* w = open();
  EXPECT_FALSE(w->Reso->Visible());
  w->Reso->setChecked(true);
  w->Repaint();
  EXPECT_FALSE(w->Reso->Checked());
  std::vector<unsigned char> before;
  for (int v = 0; v < translineCount; ++v) before.push_back(w->lineVariants[v].balanced);
  w->Balance->setChecked(true);
  EXPECT_EQ(w->shownIndex(), 2);
  for (int v = 0; v < translineCount; ++v)
    EXPECT_EQ(w->lineVariants[v].balanced, v >= 1 && v <= 12 ? 1 : before[v]) << v;
  EXPECT_EQ(trnViewStates[1].balance, 1);
}

TEST_F(LineWindow, RestoreBringsBackTheReferenceAlsoOnAFrozenCopy) {
  TCirTline* w = open();
  EXPECT_FALSE(w->ResDef1->Visible());
  // Nothing edits a variant in place: the test marks the shown one as modified.
  LineModifiedMark(w->shown()) = 1;
  w->Repaint();
  ASSERT_TRUE(w->ResDef1->Visible());
  w->ResDef1->Click();
  EXPECT_FALSE(w->ResDef1->Visible());
  EXPECT_EQ(slotOf(w->shown()), kSource[3]);

  w->Save->Click();
  TCirTline* frozen = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TCirTline*>(Screen->Forms(i)); f != nullptr && f != w) frozen = f;
  ASSERT_NE(frozen, nullptr);
  EXPECT_EQ(frozen->Caption(), "Transmission Line Filter 1 --FROZEN");
  // The design changes: the slots' reference form now says 200 ohms; the frozen copy keeps
  // its own reference.
  circuitSlots[1][1].loadOhms = 300.0L;
  w->refill(1, SlotReading::fromSlots);
  EXPECT_EQ(slotOf(w->lineVariants[3]), 200);
  LineModifiedMark(frozen->shown()) = 1;
  frozen->lineVariants[1].loadOhms = 999.0;
  frozen->Repaint();
  frozen->ResDef1->Click();
  EXPECT_EQ(slotOf(frozen->shown()), kSource[3]);
}

TEST_F(LineWindow, TheViewStateReachesTheNextWindowOfTheSameNumber) {
  TCirTline* w = open();
  w->SigDig->setText("6");
  w->Zoom->setChecked(true);
  w->Balance->setChecked(true);
  w->Acomp->setChecked(true);
  w->Dispr->setChecked(true);
  w->Dispr->Click();
  EXPECT_EQ(w->lineVariants[5].otherInfo, 1);
  EXPECT_EQ(w->lineVariants[20].qDisplayOption, 1);
  EXPECT_EQ(w->lineVariants[20].design.digits, 6);
  delete w;
  TCirTline* next = open();
  EXPECT_EQ(next->SigDig->Text(), "6");
  EXPECT_TRUE(next->Zoom->Checked());
  EXPECT_TRUE(next->Balance->Checked());
  EXPECT_TRUE(next->Acomp->Checked());
  EXPECT_TRUE(next->Dispr->Checked());
  EXPECT_EQ(next->shown().design.digits, 6);
  EXPECT_TRUE(next->shown().design.zoom);
  EXPECT_EQ(next->shown().otherInfo, 1);
}

TEST_F(LineWindow, FreqAndTimeShowTheShownVariantsResponses) {
  TCirTline* w = open();
  w->Frequency->Click();
  TFreqGraf* f = w->frequencyWindow;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Owner(), w);
  EXPECT_EQ(f->Caption(), "Transmission Line Filter 1 Frequency Response");
  ASSERT_EQ(f->graph.valid, 1);
  expectedRecord = data{};
  ComputeLineFreqResponse(w->shown(), w->shown(), w->shown(), expectedRecord, true, CircuitFrequencyAxisOfDesignValues());
  ASSERT_EQ(expectedRecord.pointCount, f->graph.pointCount);
  for (int i = 0; i <= expectedRecord.pointCount; ++i) EXPECT_EQ(f->graph.curve[0][i], expectedRecord.curve[0][i]) << i;
  w->Frequency->Click();
  EXPECT_EQ(w->frequencyWindow, f);

  w->Time->Click();
  TTimeGraf* t = w->timeWindow;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Caption(), "Transmission Line Filter 1 Time Response");
  ASSERT_EQ(t->graph.valid, 1);
  expectedRecord = data{};
  ComputeLineTimeResponse(w->shown(), w->shown(), w->shown(), expectedRecord, true, morvane::test::TimeInputsOfDesignValues());
  ASSERT_EQ(expectedRecord.pointCount, t->graph.pointCount);
  for (int i = 0; i <= expectedRecord.pointCount; ++i) EXPECT_EQ(t->graph.curve[0][i], expectedRecord.curve[0][i]) << i;

  // A design change clears both records; the re-run of the command refills the visible ones.
  InvalidateTxLineResults();
  EXPECT_EQ(f->graph.valid, 0);
  EXPECT_EQ(t->graph.valid, 0);
  w->refreshResponseWindows();
  EXPECT_EQ(f->graph.valid, 1);
  EXPECT_EQ(t->graph.valid, 1);
  // Releasing the line window releases both, and the invalidators no longer reach them.
  delete w;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    EXPECT_EQ(dynamic_cast<TFreqGraf*>(Screen->Forms(i)), nullptr);
    EXPECT_EQ(dynamic_cast<TTimeGraf*>(Screen->Forms(i)), nullptr);
  }
  InvalidateTxLineResults();
}

TEST_F(LineWindow, TheNetlistPanelHoldsTheShownVariantsDeck) {
  TCirTline* w = open();
  w->NetList->Click();
  ASSERT_TRUE(w->NetBox->Visible());
  const auto has = [&](const std::string& head) {
    for (int i = 0; i < w->DataNet->Lines()->Count(); ++i)
      if (w->DataNet->Lines()->Strings(i).rfind(head, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("V1 "));
  // The shown variant's load (slot 0: 100 ohms); Balance shows slot 3's.
  EXPECT_TRUE(has("Rl "));
  bool load100 = false;
  for (int i = 0; i < w->DataNet->Lines()->Count(); ++i)
    load100 = load100 || (w->DataNet->Lines()->Strings(i).rfind("Rl ", 0) == 0 &&
                          w->DataNet->Lines()->Strings(i).find(" 100") != std::string::npos);
  EXPECT_TRUE(load100);
  w->Balance->setChecked(true);
  bool load103 = false;
  for (int i = 0; i < w->DataNet->Lines()->Count(); ++i)
    load103 = load103 || (w->DataNet->Lines()->Strings(i).rfind("Rl ", 0) == 0 &&
                          w->DataNet->Lines()->Strings(i).find(" 103") != std::string::npos);
  EXPECT_TRUE(load103);
}

// "TSY" opens the host-simulator page on the shown variant; with Balance the shown variant
// changes, and a second click re-points the page.
TEST_F(LineWindow, TsyOpensTheHostSimulatorPageOnTheShownVariant) {
  TCirTline* w = open();
  morvane::ClearErrorBoxReports();
  w->TSY->Click();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  ASSERT_NE(TSYpage, nullptr);
  EXPECT_EQ(TSYpage->lineWindow, w);
  EXPECT_EQ(TSYpage->sourceLine, &w->shown());
  EXPECT_EQ(TSYpage->sourceDiscretes, &w->shown().discretes);
  EXPECT_EQ(TSYpage->Caption(), w->Caption() + "   Tessaray Interface");
  transline* plain = &w->shown();
  w->Balance->setChecked(true);
  ASSERT_NE(&w->shown(), plain);
  w->TSY->Click();
  EXPECT_EQ(TSYpage->sourceLine, &w->shown());
}

TEST_F(LineWindow, DeadButtonsAndARefusedInductanceShowTheirBoxes) {
  TCirTline* w = open();
  for (TButton* b : {w->Reflect, w->Impedance, w->Zout, w->Roout}) {
    morvane::ClearErrorBoxReports();
    b->Click();
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u) << b->Caption();
    const morvane::Notice& n = morvane::ErrorBoxReports()[0];
    EXPECT_EQ(n.heading, "Error");
    EXPECT_EQ(n.line1, "This command is not available");
    EXPECT_EQ(n.line2, "\"" + b->Caption() + "\"");
  }
  const auto before = std::make_unique<transline>(w->shown());
  morvane::ClearErrorBoxReports();
  w->ResCon->setText("0");
  w->ReRes->Click();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Resonator Inductance Must be Positive");
  EXPECT_EQ(std::memcmp(&before->stubs, &w->shown().stubs, sizeof before->stubs), 0);
  // Annotations are cut to their field and keep no line end.
  w->Annotate->Click();
  std::string longLine(200, 'a');
  longLine.push_back('\n');
  w->Annote1->setText(longLine);
  w->Annote2->setText("two\nlines");
  w->OKannote->Click();
  EXPECT_EQ(std::string(w->shown().annotation1).size(), 149u);
  EXPECT_EQ(std::string(w->shown().annotation2), "two lines");
}

}  // namespace
