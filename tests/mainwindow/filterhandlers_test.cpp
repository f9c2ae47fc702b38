// The filter entry handlers on the real main window: the band values they store
// against exact references, the edge cases of the unit, time entries, stop band and band
// definition, how many handlers and refreshes one keystroke runs, and hostile texts in
// every band edit.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"
#include "mainwindow/filterhandlers.h"
#include "tests/mainwindow/window_fixture.h"

namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

class FilterEntry : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    m = Main;
    ResetDesignValues();
    SetFilterHandlerTrace([this](std::string_view name) {
      ++calls[std::string(name)];
      trace.emplace_back(name);
    });
    SetDesignChangedObserver([this] { ++calls["DesignChanged"]; });
    SetOpenWindowsRerun([this](bool) { ++calls["RefreshOpenWindows"]; });
  }
  void TearDown() override {
    SetFilterHandlerTrace({});
    SetDesignChangedObserver({});
    SetOpenWindowsRerun({});
    MainWindowFixture::TearDown();
    ResetDesignValues();
  }

  void forget() {
    calls.clear();
    trace.clear();
  }

  // The class by its item in the six-entry list, with the flag the class handler sets.
  void setClass(int item) {
    quietly([&] { m->HiLoPass->setItemIndex(item); });
    designflag* flags[] = {&lowPassClass,  &highPassClass, &diplexer1Class,
                           &bandPassClass, &bandStopClass, &diplexer2Class};
    for (int i = 0; i < 6; ++i) *flags[i] = i == item;
  }
  // The response type, and the code the layout refresh derives from it.
  void setType(int item) {
    quietly([&] { m->FilType->setItemIndex(item); });
    filterType = item;
  }
  // The stop-band entry (0 ratio, 1 frequency, 2 attenuation), with its refresh-derived flags.
  void setStopBand(int item) {
    quietly([&] { m->StopBand->setItemIndex(item); });
    stopBandByRatio = item == 0;
    stopBandByFreq = item == 1;
    stopBandByAtten = item == 2;
  }
  void setByCentre(bool byCentre) {
    quietly([&] { m->BWcorners->setItemIndex(byCentre ? 0 : 1); });
    bandByCentre = byCentre;
  }
  void setHertz(bool hz) {
    quietly([&] { m->RadHz->setItemIndex(hz ? 1 : 0); });
    hertzUnits = hz;
  }

  TMain* m = nullptr;
  std::map<std::string, int> calls;
  std::vector<std::string> trace;

 private:
};

// ---- band values against exact references ----

std::vector<std::vector<std::string>> referenceRows(const char* name = "band_reference.txt") {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in.good());
  std::vector<std::vector<std::string>> rows;
  int stated = -1;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      std::istringstream words(line.substr(1));
      int n = 0;
      std::string unit;
      if (words >> n >> unit && unit == "lines.") stated = n;
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    rows.push_back(fields);
  }
  EXPECT_EQ(int(rows.size()), stated);
  return rows;
}

long double ref(const std::string& s) { return std::strtold(s.c_str(), nullptr); }

void expectNear(long double got, const std::string& want, const std::string& what) {
  const long double w = ref(want);
  EXPECT_LE(std::fabs(got - w), 1e-15L * std::fabs(w)) << what << ": " << double(got)
                                                       << " want " << want;
}

TEST_F(FilterEntry, BandValuesMatchExactReferences) {
  for (const auto& r : referenceRows()) {
    ResetDesignValues();
    const std::string& kind = r[0];
    std::string what;
    for (const auto& f : r) what += f + " ";
    if (kind == "ratio" || kind == "freq") {
      const std::map<std::string, int> classItem = {
          {"lowpass", 0}, {"highpass", 1}, {"bandpass", 3}, {"bandstop", 4}};
      setClass(classItem.at(r[1]));
      setByCentre(true);
      type(m->F1, r[2]);
      type(m->F2, r[3]);
      setStopBand(kind == "ratio" ? 1 : 0);
      type(m->F3, r[4]);
      if (kind == "ratio") {
        expectNear(stopBandRatio, r[5], what + "ratio");
        expectNear(stopBandRatioEntered, r[5], what + "ratio as entered");
      } else {
        expectNear(stopBandFrequency, r[5], what + "frequency");
      }
      continue;
    }
    setHertz(r[1] == "1");
    if (kind == "centre" || kind == "corners") {
      setClass(3);
      setByCentre(kind == "centre");
      quietly([&] { m->F2->setText(r[3]); });
      type(m->F1, r[2]);
      type(m->F2, r[3]);
      if (kind == "centre") {
        expectNear(lowerBandEdge, r[4], what + "lower");
        expectNear(upperBandEdge, r[5], what + "upper");
      } else {
        expectNear(passBandFrequency, r[4], what + "centre");
        expectNear(passBandWidth, r[5], what + "width");
      }
    } else if (kind == "second") {
      setClass(5);
      passBandFrequency = double(ref(r[2]) * (hertzUnits ? kTwoPi : 1.0L));
      type(m->BWd, r[3]);
      expectNear(secondLowerEdge, r[4], what + "lower");
      expectNear(secondUpperEdge, r[5], what + "upper");
    } else if (kind == "dipband") {
      setClass(5);
      quietly([&] {
        m->Dcen1->setText(r[2]);
        m->Dbw1->setText(r[3]);
        m->Dcen2->setText(r[4]);
        m->Dbw2->setText(r[5]);
      });
      m->Dcen1Change(m);
      m->Dcen2Change(m);
      expectNear(secondLowerEdge, r[6], what + "band 1 lower");
      expectNear(lowerBandEdge, r[7], what + "band 1 upper");
      expectNear(upperBandEdge, r[8], what + "band 2 lower");
      expectNear(secondUpperEdge, r[9], what + "band 2 upper");
      expectNear(passBandFrequency, r[10], what + "centre");
    } else {
      ADD_FAILURE() << "unknown row " << what;
    }
  }
}

// An option counts by its own box, not by the box it lies in: the custom type hides the
// attributes box, and "Delay Equalize" checked there still makes the prototype follow a new
// pass band, as the layout rules and the design read it.
TEST_F(FilterEntry, AnOptionInAHiddenBoxStillCountsForTheHandlers) {
  setClass(0);
  setType(7);  // Custom: the custom box lies over the attributes
  setStopBand(0);
  m->RefreshMainForm();
  ASSERT_FALSE(m->FilAttBox->Visible());
  ASSERT_TRUE(m->Equal->Visible());
  ASSERT_FALSE(m->Equal->Showing());
  for (const bool equalize : {false, true}) {
    SCOPED_TRACE(equalize);
    quietly([&] { m->Equal->setChecked(equalize); });
    forget();
    type(m->F1, equalize ? "3" : "2");
    EXPECT_EQ(calls["DesignChanged"] > 0, equalize);
  }
}

// The stop band converted between ratio and frequency by a band handler (the layout refresh
// held off, as a guarded sequence runs them) and then by the layout refresh: both give the
// value rounded once from the exact one, the ratio to its extended real and the frequency
// to its double. Rounding the ratio to a double first gives another frequency in every
// "freq" case, and a double quotient another ratio in every "ratio" case.
TEST_F(FilterEntry, HandlersAndRefreshConvertTheStopBandAlikeAndRoundOnce) {
  const std::map<std::string, int> classItem = {
      {"lowpass", 0}, {"highpass", 1}, {"bandpass", 3}, {"bandstop", 4}};
  for (const auto& r : referenceRows("stopband_reference.txt")) {
    ResetDesignValues();
    std::string what;
    for (const auto& f : r) what += f + " ";
    SCOPED_TRACE(what);
    ASSERT_EQ(r.size(), 6u);
    setClass(classItem.at(r[1]));
    setType(6);  // elliptic: the stop band follows the pass band
    setByCentre(true);
    const bool byFrequency = r[0] == "ratio";
    setStopBand(byFrequency ? 1 : 0);
    const long double want = ref(r[5]);
    {
      HeldFlag held(suppressLayoutRefresh, 1);
      type(m->F2, r[3]);
      if (byFrequency) {
        type(m->F1, r[2]);
        type(m->F3, r[4]);
      } else {
        stopBandRatio = ref(r[4]);
        type(m->F1, r[2]);
      }
    }
    if (byFrequency) {
      EXPECT_EQ(stopBandRatio, want) << "by the handler";
      EXPECT_EQ(stopBandRatioEntered, want);
    } else {
      EXPECT_EQ(stopBandFrequency, double(want)) << "by the handler";
    }
    stopBandRatio = byFrequency ? 0.0L : ref(r[4]);
    stopBandFrequency = byFrequency ? std::strtod(r[4].c_str(), nullptr) : 0.0;
    m->RefreshMainForm();
    ASSERT_EQ(bool(stopBandByFreq), byFrequency);
    if (byFrequency) {
      EXPECT_EQ(stopBandRatio, want) << "by the refresh";
      EXPECT_EQ(stopBandRatioEntered, want);
    } else {
      EXPECT_EQ(stopBandFrequency, double(want)) << "by the refresh";
    }
  }
}

// The given-marks: the value typed is kept as typed, the others follow it.
TEST_F(FilterEntry, BandEntriesKeepWhatWasTypedAndDeriveTheRest) {
  setClass(3);
  setByCentre(true);
  type(m->F1, "1");
  type(m->F2, "1");
  EXPECT_NEAR(lowerBandEdge, 0.618034, 5e-7);
  EXPECT_NEAR(upperBandEdge, 1.618034, 5e-7);
  EXPECT_EQ(passBandFrequency, 1.0);
  EXPECT_EQ(passBandWidth, 1.0);
  EXPECT_EQ((std::vector<int>(bandEntryMarks, bandEntryMarks + 4)), (std::vector<int>{1, 1, 0, 0}));

  setByCentre(false);
  type(m->F1, "1");
  type(m->F2, "4");
  EXPECT_EQ(lowerBandEdge, 1.0);
  EXPECT_EQ(upperBandEdge, 4.0);
  EXPECT_EQ(passBandFrequency, 2.0);
  EXPECT_EQ(passBandWidth, 3.0);
  EXPECT_EQ((std::vector<int>(bandEntryMarks, bandEntryMarks + 4)), (std::vector<int>{0, 0, 1, 1}));
}

// ---- edge cases of the unit, time entries and stop band ----

TEST_F(FilterEntry, TheUnitReReadsTheShownNumbersWithoutConvertingThem) {
  setClass(0);
  setHertz(true);
  type(m->F1, "1");
  EXPECT_NEAR(passBandFrequency, 6.283185307, 1e-9);
  m->RadHz->userClickItem(0);
  EXPECT_EQ(m->F1->Text(), "1");
  EXPECT_EQ(hertzUnits, 0);
  EXPECT_EQ(passBandFrequency, 1.0);
}

TEST_F(FilterEntry, MatchedAndDelayTypesTakeATimeInEitherUnit) {
  setClass(0);
  for (const bool hz : {false, true}) {
    setHertz(hz);
    setType(8);
    type(m->F1, "0.5");
    EXPECT_NEAR(passBandFrequency, 12.566370614, 1e-8) << hz;
  }
  // A time of 0 stays 0: nothing is divided by it.
  type(m->F1, "0");
  EXPECT_EQ(passBandFrequency, 0.0);
}

TEST_F(FilterEntry, MatchedFirSamplesAtTheOrderTimesThePassBand) {
  setClass(0);
  quietly([&] {
    m->FilImp->setItemIndex(4);  // Digital
    m->IIRFIR->setItemIndex(1);  // FIR
    m->FIRType->setItemIndex(13);
    m->Ntaps->setText("21");
  });
  // The layout refresh derives the FIR codes; the FIR choice counts as it was shown before.
  m->RefreshMainForm();
  m->RefreshMainForm();
  firDesign = 1;
  firType = 13;
  digitalMode = 1;
  passiveMode = 0;
  filterOrder = 20;
  type(m->F1, "1");
  EXPECT_NEAR(samplePeriod, 0.05, 1e-15);
  EXPECT_EQ(m->Frequency->Text(), "20");
}

TEST_F(FilterEntry, AZeroEntryIsStoredAndReRunsNoWindow) {
  setClass(0);
  realTimeUpdates = 1;
  type(m->F1, "0");
  EXPECT_EQ(passBandFrequency, 0.0);
  EXPECT_EQ(calls["RefreshOpenWindows"], 0);
  type(m->F1, "2");
  EXPECT_EQ(calls["RefreshOpenWindows"], 1);
  EXPECT_EQ(realTimeUpdates, 1);
}

// An unreadable text is refused once for the window that shows it: a window made anew
// refuses the text its predecessor refused, and re-runs the windows once the edit reads.
TEST_F(FilterEntry, AWindowMadeAnewRefusesTheTextItsPredecessorRefused) {
  const auto keystrokes = [this] {
    setClass(0);
    realTimeUpdates = 1;
    type(m->F1, "3,");
    type(m->F1, "3,");
  };
  keystrokes();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  // Updates off while the windows change: a re-run there reads every edit, which forgets a
  // refusal in any case.
  realTimeUpdates = 0;
  delete Main;
  Main = nullptr;
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  m = Main;
  SetOpenWindowsRerun([this](bool) { ++calls["RefreshOpenWindows"]; });
  forget();
  keystrokes();
  EXPECT_EQ(morvane::ErrorBoxReports().size(), 2u);
  EXPECT_EQ(calls["RefreshOpenWindows"], 0);
  type(m->F1, "2");
  EXPECT_EQ(calls["RefreshOpenWindows"], 1);
}

TEST_F(FilterEntry, StopBandEntries) {
  setClass(0);
  setStopBand(2);
  type(m->F3, "-40");
  EXPECT_EQ(stopBandAtten, 40.0);

  // A stop-band frequency over a pass band of 0 divides by the floor.
  type(m->F1, "0");
  setStopBand(1);
  type(m->F3, "3");
  EXPECT_NEAR(double(stopBandRatio), 3e100, 3e85);
}

// Kept as the design rules state it: switching the stop-band entry writes the value in the
// new form with four digits, and that shown value is what is stored.
TEST_F(FilterEntry, SwitchingTheStopBandEntryStoresTheShownFourDigits) {
  struct Row {
    int from, to;
    bool hz;
    const char* typed;
    const char* shown;
    std::function<long double()> stored;
    long double expected;
  };
  const Row rows[] = {
      {1, 0, false, "1.23456", "1.235", [] { return stopBandRatio; }, ParseEngValue("1.235")},
      {0, 1, true, "1234.5", "1.235 K", [] { return stopBandFrequency; },
       static_cast<double>(1235.0L * kTwoPi)},
      {1, 2, false, "2", "60", [] { return stopBandAtten; }, 60.0L},
  };
  for (const Row& r : rows) {
    ResetDesignValues();
    setClass(0);
    setHertz(r.hz);
    type(m->F1, "1");
    setStopBand(r.from);
    type(m->F3, r.typed);
    setStopBand(r.to);
    m->StopBandClick(m);
    EXPECT_EQ(m->F3->Text(), r.shown) << r.typed;
    EXPECT_NEAR(double(r.stored()), double(r.expected), 1e-12 * double(r.expected)) << r.typed;
  }
  EXPECT_EQ(stopBandRatio, 2.0L);  // the attenuation entry leaves the ratio alone
}

TEST_F(FilterEntry, DelayOrMatchedOnABandClassChoosesLowPass) {
  setClass(3);
  m->FilType->userClickItem(10);
  EXPECT_EQ(m->HiLoPass->ItemIndex(), 0);
  EXPECT_EQ(lowPassClass, 1);
  EXPECT_EQ(bandPassClass, 0);
  EXPECT_GE(calls["HiLoPassClick"], 1);
}

// A class change by the user ends with a whole design change.
TEST_F(FilterEntry, AClassChangeEndsWithADesignChange) {
  setClass(0);
  protoFunction.valid = 1;
  m->HiLoPass->userClickItem(3);
  EXPECT_EQ(bandPassClass, 1);
  EXPECT_EQ(lowPassClass, 0);
  EXPECT_EQ(protoFunction.valid, 0);
  EXPECT_GE(calls["DesignChanged"], 1);
  EXPECT_GE(calls["DipTypeClick"], 1);

  // With design changes suppressed the class and the band follow, the prototype stays.
  protoFunction.valid = 1;
  suppressDesignChanged = 1;
  type(m->F1, "4");
  m->HiLoPass->userClickItem(1);
  EXPECT_EQ(highPassClass, 1);
  EXPECT_EQ(passBandFrequency, 4.0);
  EXPECT_EQ(protoFunction.valid, 1);
}

TEST_F(FilterEntry, SwitchingTheBandDefinitionRewritesTheEditsWithoutStoring) {
  setClass(3);
  setByCentre(false);
  type(m->F1, "1");
  type(m->F2, "4");
  forget();
  m->BWcorners->userClickItem(0);
  EXPECT_EQ(m->F1->Text(), "2");
  EXPECT_EQ(m->F2->Text(), "3");
  EXPECT_EQ(m->F1txt->Caption(), "Center Freq");
  EXPECT_EQ(bandByCentre, 1);
  EXPECT_EQ(lowerBandEdge, 1.0);  // nothing re-stored from the rewritten texts
  EXPECT_EQ(upperBandEdge, 4.0);
  EXPECT_EQ(calls["F1Change"], 1);  // entered, and left by the rewriting mark
  EXPECT_EQ(transferFunctionRebuildPending, 1);

  type(m->F2, "1");
  m->BWcorners->userClickItem(1);
  EXPECT_EQ(m->F1->Text(), "1.562");
  EXPECT_EQ(m->F2->Text(), "2.562");
}

// ---- one keystroke: how many handlers and refreshes run ----

struct KeystrokeCase {
  const char* name;
  int type;        // FilType item
  int stopBand;    // StopBand item
  bool equalize;   // "Delay Equalize" checked
  int orderHi;
  std::map<std::string, int> calls;
};

// Re-entry ends by the guards: the design change that F1 runs re-applies F1 and F2 once with
// both suppressions set, whose own design changes and refreshes then return at once.
TEST_F(FilterEntry, OneKeystrokeRunsEachHandlerAsOftenAsTheGuardsAllow) {
  const std::map<std::string, int> reentered = {
      {"F1Change", 2}, {"F2Change", 1}, {"DesignChanged", 1}, {"RefreshMainForm", 4},
      {"RefreshOpenWindows", 1}};
  const KeystrokeCase cases[] = {
      {"Butterworth, ratio", 2, 0, false, 0,
       {{"F1Change", 1}, {"RefreshMainForm", 1}, {"RefreshOpenWindows", 1}}},
      {"Elliptic, stop band by frequency", 6, 1, false, 0, reentered},
      {"Butterworth, delay equalized", 2, 0, true, 0, reentered},
      {"Elliptic, asymmetric", 6, 0, false, 4, reentered},
  };
  for (const KeystrokeCase& c : cases) {
    ResetDesignValues();
    setClass(3);
    setByCentre(true);
    setType(c.type);
    setStopBand(c.stopBand);
    quietly([&] {
      m->Equal->setChecked(c.equalize);
      m->Asymmetric->setChecked(c.orderHi != 0);
      m->OrderHi->setText(std::to_string(c.orderHi));
    });
    filterOrderHi = c.orderHi;
    m->RefreshMainForm();  // the layout of the design: which edits and boxes are shown
    realTimeUpdates = 1;
    type(m->F1, "1.5");
    forget();
    m->F1->userTextEdited("1.52");
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(passBandFrequency, 1.52) << c.name;
    EXPECT_EQ(suppressDesignChanged, 0) << c.name;
    EXPECT_EQ(suppressLayoutRefresh, 0) << c.name;
    EXPECT_EQ(realTimeUpdates, 1) << c.name;
  }
}

// What a design change re-applies depends on which band edits are shown.
TEST_F(FilterEntry, ADesignChangeReappliesTheShownBandEditsOnly) {
  struct Row {
    bool f2Shown;
    bool diplexerShown;
    std::vector<std::string> trace;
  };
  const Row rows[] = {
      {true, false, {"F1Change", "RefreshMainForm", "F2Change", "RefreshMainForm", "RefreshMainForm"}},
      {false, false, {"F1Change", "RefreshMainForm", "RefreshMainForm"}},
      {true, true, {"F1Change", "F2Change", "Dcen1Change", "Dcen2Change", "RefreshMainForm"}},
  };
  setClass(3);
  for (const Row& r : rows) {
    m->F2->setVisible(r.f2Shown);
    m->Dcen1->setVisible(r.diplexerShown);
    forget();
    DesignChanged();
    EXPECT_EQ(trace, r.trace) << r.f2Shown << r.diplexerShown;
  }
}

TEST_F(FilterEntry, TwoDesignChangesLeaveTheBandAsOneDoes) {
  setClass(5);
  setByCentre(true);
  type(m->F1, "3");
  type(m->F2, "0.5");
  type(m->BWd, "4");
  passBandFrequency = 99.0;  // a value the re-application must replace
  DesignChanged();
  const DesignValues once = designValues;
  DesignChanged();
  for (auto [a, b] : {std::pair{once.passBandFrequency, passBandFrequency},
                      {once.lowerBandEdge, lowerBandEdge},
                      {once.upperBandEdge, upperBandEdge},
                      {once.secondLowerEdge, secondLowerEdge},
                      {once.secondUpperEdge, secondUpperEdge},
                      {once.passBandWidth, passBandWidth},
                      {once.stopBandFrequency, stopBandFrequency}})
    EXPECT_EQ(a, b);
  EXPECT_EQ(once.passBandFrequency, 3.0);
}

// ---- hostile texts in every band edit ----

TEST_F(FilterEntry, HostileTextsLeaveNoUndefinedBandValue) {
  const std::string huge(10000, '9');
  const std::vector<std::string> texts = {"", "-", "1e999999", "nan", "0", huge};
  struct Edit {
    const char* name;
    TEdit* TMain::*field;
    bool diplexer;
    std::function<double()> stored;
    bool zeroRerunsNothing;
  };
  const std::vector<Edit> edits = {
      {"F1", &TMain::F1, false, [] { return passBandFrequency; }, true},
      {"F2", &TMain::F2, false, [] { return passBandWidth; }, true},
      {"F3", &TMain::F3, false, [] { return double(stopBandRatio); }, true},
      {"BWd", &TMain::BWd, true, [] { return secondBandWidth; }, true},
      {"Dcen1", &TMain::Dcen1, true, [] { return std::sqrt(secondLowerEdge * lowerBandEdge); }, true},
      {"Dbw1", &TMain::Dbw1, true, [] { return lowerBandEdge - secondLowerEdge; }, false},
      {"Dcen2", &TMain::Dcen2, true, [] { return std::sqrt(upperBandEdge * secondUpperEdge); }, true},
      {"Dbw2", &TMain::Dbw2, true, [] { return secondUpperEdge - upperBandEdge; }, false},
  };
  for (const Edit& e : edits) {
    for (const std::string& text : texts) {
      const std::string what = std::string(e.name) + " \"" + text.substr(0, 12) + "\"";
      ResetDesignValues();
      setType(6);
      setStopBand(0);
      setByCentre(true);
      setClass(e.diplexer ? 5 : 3);
      for (TEdit* other : {m->F1, m->F2, m->F3, m->BWd, m->Dcen1, m->Dbw1, m->Dcen2, m->Dbw2})
        quietly([&] { other->setText("1.5"); });
      m->F1Change(m);
      m->F2Change(m);
      if (e.diplexer) {
        m->Dcen1Change(m);
        m->Dcen2Change(m);
      }
      realTimeUpdates = 1;
      forget();
      type(m->*e.field, text);
      for (const double v : {passBandFrequency, userPassBandFrequency, passBandWidth,
                             lowerBandEdge, upperBandEdge, secondBandWidth, secondLowerEdge,
                             secondUpperEdge, stopBandFrequency, double(stopBandRatio),
                             double(stopBandRatioEntered), stopBandAtten})
        EXPECT_FALSE(std::isnan(v)) << what;
      const bool infinite = text == "1e999999" || text == huge;
      if (infinite) {
        EXPECT_TRUE(std::isinf(e.stored()) && e.stored() > 0) << what << " " << e.stored();
      } else {
        EXPECT_EQ(e.stored(), 0.0) << what;
        if (e.zeroRerunsNothing) {
          EXPECT_EQ(calls["RefreshOpenWindows"], 0) << what;
        }
      }
      EXPECT_EQ(realTimeUpdates, 1) << what;
    }
  }
}

}  // namespace
