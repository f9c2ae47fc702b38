// The passive and transmission-line panels on the real main window: each handler's
// invalidators, re-runs and stored value (real-time updates on and off), the source
// resistance's entries that store nothing, the line medium and length units against exact
// values, the zero sequencing, and the bias box mirror.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "lines/medium.h"
#include "tests/mainwindow/handler_counts.h"

namespace {

using Steps = std::vector<std::string>;

// One control of a panel under test. `act` is run twice by `walk`, so it must be repeatable: a
// click ticks and then unticks, and a radio group moves away and back.
struct HandlerRow {
  const char* name;
  std::function<void()> act;
  // A name listed twice means two calls are expected, as with the three "TxLine" entries of
  // `ETunits`.
  Steps stale;   // DesignChanged and the families, one entry per call
  Steps reruns;  // with real-time updates on
  // Left null where the row has no value to check; otherwise it must hold after both runs, so the
  // check boxes compare with `Checked()` rather than with a fixed state.
  std::function<bool()> stored;
};

class PassivePanel : public HandlerCounts {
 public:
  // Runs each row with real-time updates on and then off, and compares the recorded effects with
  // those the row predicts. The rows share one window, so each starts from the state the previous
  // rows left.
  void walk(const std::vector<HandlerRow>& rows) {
    openCircuitWindows();
    for (const HandlerRow& r : rows) {
      for (bool live : {true, false}) {
        // The effects of a single `DesignChanged` are measured afresh for each run and handed to
        // `expected`, so a row can name "DesignChanged" without spelling out what that call sets
        // off.
        calls.clear();
        DesignChanged();
        const std::map<std::string, int> change = effects();
        calls.clear();
        // Set only after the baseline is taken and reset right after the action, so the baseline
        // `DesignChanged` of each later run happens with real-time updates off.
        realTimeUpdates = live;
        r.act();
        realTimeUpdates = 0;
        std::map<std::string, int> want = expected(r.stale, change);
        // Re-runs are added only for the live pass; with updates off the same action must still
        // mark its families stale but redraw nothing.
        if (live)
          for (const std::string& s : r.reruns) ++want[s];
        // The whole maps are compared, so an effect the row does not list fails just as a missing
        // one does, and so does a wrong number of calls.
        EXPECT_EQ(effects(), want) << r.name << (live ? " live" : " not live");
        if (r.stored) {
          EXPECT_TRUE(r.stored()) << r.name << " stores";
        }
      }
    }
  }
  std::function<void()> typing(TEdit* e, const char* text) {
    return [this, e, text] { type(e, text); };
  }
  // For an edit without a guard: only the user's text runs its handler, once per run.
  std::function<void()> editing(TEdit* e, const char* text) {
    // The second run would enter the text already shown, which is no edit. A trailing space makes
    // it differ: "3 uM" in the first run becomes "3 uM " in the second if the box still shows the
    // first.
    return [e, text] { e->userTextEdited(e->Text() == text ? std::string(text) + " " : text); };
  }
  std::function<void()> clicking(TControl* c) {
    return [c] { c->userClick(); };
  }
  std::function<void()> choosing(TRadioGroup* g) {
    // Any item other than 0 leads back to 0, so each run is a real change of selection.
    return [g] { g->userClickItem(g->ItemIndex() == 0 ? 1 : 0); };
  }
};

TEST_F(PassivePanel, EveryPassiveHandlerMarksStaleAndReRunsWhatItsRowSays) {
  const Steps redraw = {"RedrawPassiveCircuits"};
  // The number rows also cover the prefixes, "2K" being stored as 2000. Rows with an empty stale
  // list, such as `Fshunt`, only choose among ladders and expect a redraw alone, while `GenBias`
  // refreshes the open windows instead of redrawing the circuits.
  walk({
      {"GenResistor", typing(m->GenResistor, "50"), {"DesignChanged"}, redraw,
       [] { return sourceResistance == 50.0; }},
      {"LoadResistor", typing(m->LoadResistor, "2K"), {"DesignChanged"}, redraw,
       [] { return loadResistance == 2000.0; }},
      {"Lqdef", typing(m->Lqdef, "100"), {"Passive"}, redraw, [] { return defaultInductorQ == 100.0; }},
      {"Cqdef", typing(m->Cqdef, "1K"), {"Passive"}, redraw, [] { return defaultCapacitorQ == 1000.0; }},
      {"Qcomp", clicking(m->Qcomp), {"DesignChanged"}, redraw,
       [this] { return qCompensation == m->Qcomp->Checked(); }},
      {"Voltage", clicking(m->Voltage), {"Passive"}, redraw,
       [this] { return voltageSourceFilters == m->Voltage->Checked(); }},
      {"Current", clicking(m->Current), {"Passive"}, redraw,
       [this] { return currentSourceFilters == m->Current->Checked(); }},
      {"Fshunt", clicking(m->Fshunt), {}, redraw, nullptr},
      {"Fseries", clicking(m->Fseries), {}, redraw, nullptr},
      {"MinInd", clicking(m->MinInd), {}, redraw, nullptr},
      {"ZigZag", clicking(m->ZigZag), {"DesignChanged"}, redraw, nullptr},
      {"ZigRes", clicking(m->ZigRes), {"Passive"}, redraw, nullptr},
      {"Zquen", choosing(m->Zquen), {"Passive", "TxLine"}, redraw, nullptr},
      {"GenBias", clicking(m->GenBias), {"Time", "Frequency"}, {"RefreshOpenWindows"},
       [this] { return includeSourceBias == m->GenBias->Checked(); }},
  });
}

TEST_F(PassivePanel, EveryLineHandlerMarksStaleAndReRunsWhatItsRowSays) {
  // Item 1 is the transmission-line implementation, chosen before the walk so that the line
  // controls are worked with their own panel selected.
  m->FilImp->userClickItem(1);
  const Steps redraw = {"RedrawTxLineCircuits"};
  const Steps line = {"TxLine"};
  // Expected numbers are worked out from the entry: a permittivity of 4 in `ETVo` gives the speed
  // of light over the root of 4, 149896229 m/s. "Inf" in `ETcp` is held as 0, so a zero parallel
  // resistance stands for none connected.
  walk({
      // The source edit runs the line Circuits command itself, open line window or not.
      {"ETRg", typing(m->ETRg, "50"), {"TxLine", "Digital", "Time", "Frequency"},
       {"LineCircuitsCommand"}, [] { return lineSourceResistance == 50.0L; }},
      {"ETRl", typing(m->ETRl, "75"), {"TxLine", "Digital", "Time", "Frequency"}, redraw,
       [] { return lineLoadResistance == 75.0L && lineLoadResistanceCopy == 75.0L; }},
      {"ETVo", typing(m->ETVo, "4"), line, redraw, [] { return lineVelocity == 149896229.0L; }},
      {"ETnull", typing(m->ETnull, "7"), line, redraw, [] { return lineAliasFrequency == 7.0L; }},
      {"ETRo", typing(m->ETRo, "2"), line, redraw, [] { return lineResistancePerLength == 2.0L; }},
      {"ETGo", typing(m->ETGo, "3"), line, redraw, [] { return lineConductancePerLength == 3.0L; }},
      {"ETSo", typing(m->ETSo, "5"), line, redraw, [] { return segmentLength == 5.0L; }},
      {"ETlq", typing(m->ETlq, "40"), line, redraw, [] { return lineInductorQ == 40.0; }},
      {"ETcq", typing(m->ETcq, "50"), line, redraw, [] { return lineCapacitorQ == 50.0; }},
      {"ETls", typing(m->ETls, "1"), line, redraw, [] { return lineInductorSeriesR == 1.0; }},
      {"ETcs", typing(m->ETcs, "2"), line, redraw, [] { return lineCapacitorSeriesR == 2.0; }},
      {"ETlp", typing(m->ETlp, "1M"), line, redraw, [] { return lineInductorParallelR == 1e6; }},
      {"ETcp", typing(m->ETcp, "Inf"), line, redraw, [] { return lineCapacitorParallelR == 0.0; }},
      {"ETvolt", clicking(m->ETvolt), line, redraw,
       [this] { return voltageSourceFilters == m->ETvolt->Checked(); }},
      {"ETcur", clicking(m->ETcur), line, redraw,
       [this] { return currentSourceFilters == m->ETcur->Checked(); }},
      {"ETcomb", clicking(m->ETcomb), line, redraw, [this] { return combineStubs == m->ETcomb->Checked(); }},
      {"ETsegs", clicking(m->ETsegs), line, redraw, nullptr},
      {"Tshunt", clicking(m->Tshunt), {}, redraw, nullptr},
      {"Tseries", clicking(m->Tseries), {}, redraw, nullptr},
      {"ETtheta", clicking(m->ETtheta), {}, {}, [this] { return ratioGeometry == m->ETtheta->Checked(); }},
      // Rewriting the two dimensions' unit names runs their handlers too.
      {"ETunits", choosing(m->ETunits), {"TxLine", "TxLine", "TxLine"}, redraw, [this] { return lineUnits == m->ETunits->ItemIndex(); }},
      {"Tquen", choosing(m->Tquen), {"Passive", "TxLine"}, {"RedrawPassiveCircuits"}, nullptr},
      {"PhysType", choosing(m->PhysType), line, redraw, [] { return !WidthTableValid(); }},
      {"Strip_Thick", editing(m->Strip_Thick, "3 uM"), line, redraw, [] { return !WidthTableValid(); }},
      {"Diel_Height", editing(m->Diel_Height, "2 mM"), line, redraw, nullptr},
  });
}

}  // namespace

namespace {

TEST_F(PassivePanel, SourceResistanceStoresOnlyNumbersAndAnExplicitZero) {
  openCircuitWindows();
  realTimeUpdates = 1;
  // A known non-zero value first, so that an unfinished entry read as 0 would show as a change.
  type(m->GenResistor, "50");
  ASSERT_EQ(sourceResistance, 50.0);
  // Empty, a word, a sign, a prefix alone: the design stays as it was, nothing is marked
  // stale or refreshed.
  for (const char* unfinished : {"", "abc", "-", "K", "Inf"}) {
    // Cleared before each entry so the counts belong to it alone; looking up a name that was never
    // recorded gives 0.
    calls.clear();
    type(m->GenResistor, unfinished);
    EXPECT_EQ(sourceResistance, 50.0) << '"' << unfinished << '"';
    EXPECT_EQ(calls["DesignChanged"], 0) << '"' << unfinished << '"';
    EXPECT_EQ(calls["RefreshMainForm"], 0) << '"' << unfinished << '"';
    EXPECT_EQ(calls["RedrawPassiveCircuits"], 0) << '"' << unfinished << '"';
  }
  for (const char* zero : {"0", ".0", "0.00"}) {
    // Going back to 50 makes each spelling of zero a change from a non-zero value; the counts of
    // that step are then cleared, leaving only those of the zero.
    type(m->GenResistor, "50");
    calls.clear();
    type(m->GenResistor, zero);
    EXPECT_EQ(sourceResistance, 0.0) << zero;
    EXPECT_GE(calls["RefreshMainForm"], 1) << zero;
    EXPECT_EQ(calls["RedrawPassiveCircuits"], 1) << zero;
  }
}

TEST_F(PassivePanel, AZeroLoadIsStoredAndRefreshedButReRunsNothing) {
  openCircuitWindows();
  realTimeUpdates = 1;
  // A marker value: `enteredCutOffAtten` takes over `passBandAtten` when a non-zero load is
  // entered, so finding -1 there tells whether that step ran.
  passBandAtten = -1.0;
  type(m->LoadResistor, "0");
  EXPECT_EQ(loadResistance, 0.0);
  EXPECT_NE(enteredCutOffAtten, -1.0) << "the cut-off attenuation is not refreshed by a zero";
  EXPECT_GE(calls["RefreshMainForm"], 1);
  EXPECT_EQ(calls["RedrawPassiveCircuits"], 0);
  type(m->LoadResistor, "3");
  EXPECT_EQ(enteredCutOffAtten, -1.0);
  // The counts are not cleared between the two entries, so this 1 covers both and belongs to the 3
  // ohm load alone.
  EXPECT_EQ(calls["RedrawPassiveCircuits"], 1);
}

TEST_F(PassivePanel, PermittivityGivesTheVelocityAndAZeroChangesNothing) {
  type(m->ETVo, "4");
  // The velocity falls with the root of the permittivity: 4 gives half the speed of light, hence
  // 50 percent on the next line.
  EXPECT_EQ(lineVelocity, 299792458.0L / 2.0L);
  EXPECT_EQ(lineVelocityPercent, 50.0L);
  {
    // A table made for the substrate, so that a forgetting would show.
    long double length = 0.0L, ratio = 0.0L, l = 0.0L, c = 0.0L;
    substrate medium;
    medium.lineKind = lineKindMicrostrip;
    // Called for its side effect of building the width table; the length, ratio and element values
    // it returns are not used, only that the result is positive.
    ASSERT_GT(LineOnMedium(50.0L, 0.1L, length, ratio, 100.0L, l, c, medium), 0.0L);
  }
  ASSERT_TRUE(WidthTableValid());
  calls.clear();
  // The velocity divides by the root of the permittivity, so a zero has no usable result: the
  // former velocity and the width table must both survive, with no effect recorded.
  type(m->ETVo, "0");
  EXPECT_EQ(lineVelocity, 149896229.0L);
  EXPECT_TRUE(WidthTableValid());
  EXPECT_TRUE(effects().empty());
}

// `want` must not be zero, which is why the zero entry further down is compared directly. The
// bound of 1e-16 used with it is below double's rounding error of about 1.1e-16, so a value passed
// through a double could fail.
long double relative(long double got, long double want) { return std::fabs(got - want) / std::fabs(want); }

TEST_F(PassivePanel, LengthsAreHeldInMetresWhateverTheUnitShows) {
  m->FilImp->userClickItem(1);
  quietly([&] {
    m->ETSo->setText("1");
    m->ETRo->setText("1");
    m->ETGo->setText("2");
  });
  struct Case {
    int unit;
    // A length is multiplied by the unit while a per-length value is divided by it: 1 per foot is
    // 1 / 0.3048, about 3.28 per metre, and 2 per foot is twice that.
    long double metres, perMetre;
    const char* name;
  };
  // Metres come last, so the check after the loop can ask for exactly 1, with nothing left over
  // from the feet and inches before it.
  for (const Case& c : {Case{1, 0.3048L, 1.0L / 0.3048L, "Ft"}, Case{2, 0.0254L, 39.37007874015748L, "In"},
                        Case{0, 1.0L, 1.0L, "Mr"}}) {
    m->ETunits->userClickItem(c.unit);
    EXPECT_EQ(lineUnits, c.unit);
    EXPECT_LE(relative(segmentLength, c.metres), 1e-16L) << c.name;
    EXPECT_LE(relative(lineResistancePerLength, c.perMetre), 1e-16L) << c.name;
    EXPECT_LE(relative(lineConductancePerLength, 2.0L * c.perMetre), 1e-16L) << c.name;
    // The numbers on screen stay; the dimensions keep theirs under the new unit name.
    EXPECT_EQ(m->ETSo->Text(), "1");
    EXPECT_EQ(m->ETRo->Text(), "1");
    EXPECT_EQ(m->Strip_Thick->Text(), std::string("2.54 u") + c.name) << c.name;
    EXPECT_EQ(m->Diel_Height->Text(), std::string("1.27 m") + c.name) << c.name;
  }
  EXPECT_EQ(lineResistancePerLength, 1.0L);
  // Typed in feet: the exact factor.
  m->ETunits->userClickItem(1);
  type(m->ETRo, "1");
  EXPECT_EQ(lineResistancePerLength, 3.2808398950131231941L);
  // Unlike the permittivity, a zero here is a valid entry and is stored.
  type(m->ETRo, "0");
  EXPECT_EQ(lineResistancePerLength, 0.0L);
}

// Zeros at magnitudes 3, 1, 2, 1 (two equal), each with its own per-root integer.
void fillZeros() {
  // `root` and `tag` are filled from index 1, so the tags 10 to 13 stand at positions 1 to 4.
  protoZeros = rootl{};
  protoZeros.count = 4;
  const complexl z[] = {{0, 3}, {0, 1}, {0, 2}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    protoZeros.root[i + 1] = z[i];
    protoZeros.tag[i + 1] = 10 + i;
  }
}

TEST_F(PassivePanel, ZeroSequencingOrdersTheValuesByMagnitudeAndLeavesTheIntegers) {
  struct Case {
    int item;
    designflag* klass;
    bool ascending;
  };
  // Low pass and high pass run in opposite directions and swap with the item; the band pass and
  // band stop cases expect ascending order and the diplexer cases descending.
  for (const Case& c : {Case{0, &lowPassClass, true}, Case{0, &highPassClass, false},
                        Case{1, &lowPassClass, false}, Case{1, &highPassClass, true},
                        Case{0, &bandPassClass, true}, Case{1, &bandStopClass, true},
                        Case{0, &diplexer1Class, false}, Case{1, &diplexer2Class, false}}) {
    // Exactly one class flag is set per case, so the direction found can only come from that
    // class.
    for (designflag* f : {&lowPassClass, &highPassClass, &bandPassClass, &bandStopClass,
                          &diplexer1Class, &diplexer2Class})
      *f = f == c.klass;
    // Refilled each time because the previous case left the zeros sorted.
    fillZeros();
    // The other item is preselected so that the click below is a change of selection even when the
    // group already stood on the wanted item.
    quietly([&] { m->Zquen->setItemIndex(1 - c.item); });
    m->Zquen->userClickItem(c.item);
    const long double order[] = {Abs(protoZeros.root[1]), Abs(protoZeros.root[2]),
                                 Abs(protoZeros.root[3]), Abs(protoZeros.root[4])};
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(c.ascending ? order[i] <= order[i + 1] : order[i] >= order[i + 1]) << c.item << " " << i;
    // The integers stay with their positions and do not travel with the roots: after an ascending
    // sort j comes first, moved from position 2, yet position 1 still holds 10.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(protoZeros.tag[i], 9 + i);
    // The two of magnitude 1 keep their order: j before 1.
    int first = 0, second = 0;
    for (int i = 1; i <= 4; ++i) {
      if (protoZeros.root[i].im == 1.0L) first = i;
      if (protoZeros.root[i].re == 1.0L) second = i;
    }
    // The sort must be stable in both directions, since equal magnitudes give no other rule for
    // which of the two comes first.
    EXPECT_LT(first, second);
  }
}

TEST_F(PassivePanel, TheTwoBiasBoxesAlwaysAgree) {
  realTimeUpdates = 1;
  m->GenBias->userClick();
  EXPECT_TRUE(m->Trn_Gen_Bias->Checked());
  // One click changes two boxes but must refresh the windows once, not once per box.
  EXPECT_EQ(calls["RefreshOpenWindows"], 1) << "the mirror's handler did not run its re-run";
  calls.clear();
  m->Trn_Gen_Bias->userClick();
  EXPECT_FALSE(m->GenBias->Checked());
  EXPECT_EQ(includeSourceBias, 0);
  // Clicking the mirror has to pass through the handler of `GenBias` exactly once; a second call
  // would mean the two boxes trigger each other.
  EXPECT_EQ(calls["GenBiasClick"], 1);
}

// While the line command's error box waits for the user, a change that still reaches the line
// source edit (the box keeps the user's keys away, code writing the edit does not) stacks no
// second box.
TEST_F(PassivePanel, AnIntermediateLineSourceValueStacksNoSecondErrorBox) {
  realTimeUpdates = 1;
  // Replaces the line command with one that counts its runs and shows a box below 10 ohms, so
  // typing 5 opens the box from within the edit's own handler.
  SetLineCircuitsCommand([this] {
    ++calls["LineCircuitsCommand"];
    if (lineSourceResistance < 10.0L) ShowErrorBox("Error!", "Source Resistance Too Small");
  });
  int nested = 0;
  // Runs in place of the wait for the user. Only the first box writes the edit, so a second box
  // would be counted instead of nesting further, and the modal result lets each box close.
  Application->OnModalLoop = [&](TForm* box) {
    if (nested++ == 0) m->ETRg->setText("50");
    box->setModalResult(mrOk);
  };
  type(m->ETRg, "5");
  // The hook captures the local `nested` by reference, so it must be removed before the test
  // returns.
  Application->OnModalLoop = nullptr;
  EXPECT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(calls["LineCircuitsCommand"], 1);
  // The 50 written while the box was up is stored although the command was not run again for it.
  EXPECT_EQ(lineSourceResistance, 50.0L);
}

}  // namespace
