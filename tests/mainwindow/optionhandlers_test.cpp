// The order, attenuation, ripple and option handlers and the graph limits on the real main
// window: what each user action sets off, with real-time updates on and off, and the values
// they store against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "mainwindow/main.h"
#include "tests/mainwindow/handler_table.h"

namespace {

// Kept in long double and narrowed at the comparison, so the expected limit is rounded to double
// once: 1 Hz gives 6.283185307179586 rad/s.
constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

class OptionHandlers : public HandlerTableCounts {
 protected:
  // Hands OnClick to Unbound around the assignment, which keeps preparing a box apart from the
  // click under test. A variable that the click would have set has to be set by the test itself,
  // as FrequencyLimits does with logFrequencyAxis.
  void setChecked(TCheckBox* b, bool on) {
    Unbound(b->OnClick, [&] { b->setChecked(on); });
  }
  void setText(TEdit* e, const std::string& t) {
    Unbound(e->OnChange, [&] { e->setText(t); });
  }
};

TEST_F(OptionHandlers, EachEntryChangesWhatItsRowSays) {
  // These builders return closures that run after the builder itself has returned, so the widget
  // pointer is captured by value; a reference to the parameter would dangle. The text is held as a
  // bare pointer and must outlive the table, as the string literals here do.
  auto click = [this](TCheckBox* b) { return [this, b] { toggle(b); }; };
  auto typed = [this](TEdit* e, const char* t) { return [this, e, t] { type(e, t); }; };
  auto unticked = [this](TCheckBox* b) { return [this, b] { setChecked(b, false); }; };
  auto ticked = [this](TCheckBox* b) { return [this, b] { setChecked(b, true); }; };
  // The first number of a row counts design changes, the text after it names the families marked
  // stale, and the next number counts re-runs. Typing 0 into Order, CutOffAtten, Ripple or Equdb
  // still expects one design change but no re-run. Where a row has a setup, it fixes the starting
  // state: a box is unticked before the click that ticks it, and a list stands at item 0 so that
  // the clicked item differs.
  const std::vector<HandlerCase> cases = {
      // The order runs the ripple handler first: two design changes, one re-run.
      {"Order 5", nullptr, typed(m->Order, "5"), 2, nullptr, 1, 0, [] { return filterOrder == 5; }},
      {"Order 0", nullptr, typed(m->Order, "0"), 1, nullptr, 0, 0, nullptr},
      {"OrderHi while not asymmetric", nullptr, typed(m->OrderHi, "4"), 1, nullptr, 0, 0,
       [] { return filterOrderHi == 0; }},
      {"Asymmetric ticked", unticked(m->Asymmetric), click(m->Asymmetric), 1, nullptr, 1, 0,
       nullptr},
      {"Asymmetric unticked", ticked(m->Asymmetric), click(m->Asymmetric), 2, nullptr, 1, 0,
       nullptr},
      {"StandardCut", nullptr, click(m->StandardCut), 1, nullptr, 1, 0, nullptr},
      {"CutOffAtten 3", nullptr, typed(m->CutOffAtten, "3"), 1, nullptr, 1, 0,
       [] { return passBandAtten == -3.0 && enteredCutOffAtten == -3.0; }},
      {"CutOffAtten 0", nullptr, typed(m->CutOffAtten, "0"), 1, nullptr, 0, 0, nullptr},
      {"Ripple -0.5", nullptr, typed(m->Ripple, "-0.5"), 1, nullptr, 1, 0,
       [] { return passBandRipple == -0.5L; }},
      {"Ripple 0", nullptr, typed(m->Ripple, "0"), 1, nullptr, 0, 0, nullptr},
      {"EvenOrder", nullptr, click(m->EvenOrder), 1, nullptr, 1, 0, nullptr},
      {"EvenPass", nullptr, click(m->EvenPass), 1, nullptr, 1, 0, nullptr},
      {"EvenStop", nullptr, click(m->EvenStop), 1, nullptr, 1, 0, nullptr},
      {"Equal", nullptr, click(m->Equal), 1, nullptr, 1, 0, nullptr},
      {"Nequ", nullptr, typed(m->Nequ, "3"), 1, nullptr, 1, 0, nullptr},
      {"Equw", nullptr, click(m->Equw), 1, nullptr, 1, 0, nullptr},
      {"Equdb 3", nullptr, typed(m->Equdb, "3"), 1, nullptr, 1, 0, nullptr},
      {"Equdb 0", nullptr, typed(m->Equdb, "0"), 1, nullptr, 0, 0, nullptr},
      {"BesEqui", nullptr, click(m->BesEqui), 1, nullptr, 1, 0, nullptr},
      {"Equirip", [this] { choose(m->Equirip, 0); }, [this] { m->Equirip->userClickItem(2); }, 1, nullptr, 1, 0, nullptr},
      {"Ndel re-runs nothing", nullptr, typed(m->Ndel, "1.5"), 1, nullptr, 0, 0, nullptr},
      {"DelEqui", nullptr, click(m->DelEqui), 1, nullptr, 1, 0, nullptr},
      {"Equirip2", [this] { choose(m->Equirip2, 0); }, [this] { m->Equirip2->userClickItem(3); }, 1, nullptr, 1, 0, nullptr},
      {"Ndel2 re-runs", nullptr, typed(m->Ndel2, "1.5"), 1, nullptr, 1, 0, nullptr},
      {"GausTrans", [this] { choose(m->GausTrans, 0); }, [this] { m->GausTrans->userClickItem(1); }, 1, nullptr, 1, 0, nullptr},
      {"CosAlpha", [this] { choose(m->CosAlpha, 0); }, [this] { m->CosAlpha->userClickItem(4); }, 1, nullptr, 1, 0, nullptr},
      {"RootRaise", unticked(m->RootRaise), click(m->RootRaise), 1, nullptr, 1, 0, nullptr},
      {"DataTrans", unticked(m->DataTrans), click(m->DataTrans), 1, nullptr, 0, 0, nullptr},
      {"DataTrans2", unticked(m->DataTrans2), click(m->DataTrans2), 1, nullptr, 0, 0, nullptr},
      {"DataTrans3", unticked(m->DataTrans3), click(m->DataTrans3), 1, nullptr, 1, 0, nullptr},
      {"LinStop", nullptr, click(m->LinStop), 1, nullptr, 1, 0, nullptr},
      {"SetSource", nullptr, click(m->SetSource), 1, nullptr, 1, 0, nullptr},
      {"SourceCmp", nullptr, click(m->SourceCmp), 1, nullptr, 1, 0, nullptr},
      // The graph limits mark only their own families stale.
      {"Minf 2", nullptr, typed(m->Minf, "2"), 0, "Frequency:1 PassiveFreqGraphs:2", 1, 0,
       [] { return minFrequency == 2.0; }},
      {"Maxf 20", nullptr, typed(m->Maxf, "20"), 0, "Frequency:1 PassiveFreqGraphs:1", 1, 0,
       [] { return maxFrequency == 20.0; }},
      {"Mint 1m", nullptr, typed(m->Mint, "1m"), 0, "Time:1", 1, 0,
       [] { return minTime == 0.001; }},
      {"Maxt 5", nullptr, typed(m->Maxt, "5"), 0, "Time:1", 1, 0, [] { return maxTime == 5.0; }},
      {"Logdef", nullptr, click(m->Logdef), 0, "Frequency:1 PassiveFreqGraphs:1", 1, 0,
       [this] { return logFrequencyAxis == m->Logdef->Checked(); }},
  };
  WalkHandlerCases(*this, cases);
}

// Attenuations are negative magnitudes whatever sign is typed; an asymmetric design takes the
// half-power cut-off and gives the entered one back when unticked.
TEST_F(OptionHandlers, CutOffAttenuationAndAsymmetry) {
  for (const char* text : {"3", "-3"}) {
    type(m->CutOffAtten, text);
    EXPECT_EQ(passBandAtten, -3.0) << text;
    EXPECT_EQ(enteredCutOffAtten, -3.0) << text;
  }
  // Half power is an amplitude ratio of 1/sqrt(2), about 0.7071, and 20 log10 of that is about
  // -3.0103 dB.
  const double halfPower = 20.0 * std::log10(1.0 / std::sqrt(2.0));
  EXPECT_NEAR(halfPower, -3.0102999566398120, 1e-15);  // 10 log10(1/2)

  // A Butterworth band pass, where the asymmetric option is offered.
  quietly([this] { m->HiLoPass->setItemIndex(m->HiLoPass->Items()->IndexOf("Band Pass")); });
  // Both classes are assigned directly, so RefreshMainForm has to run before the assertions ask
  // whether the two boxes show.
  lowPassClass = 0;
  bandPassClass = 1;
  // Starting unticked makes the first toggle below the ticking one and the second the unticking
  // one.
  setChecked(m->Asymmetric, false);
  if (m->StandardCut->Checked()) toggle(m->StandardCut);
  m->RefreshMainForm();
  ASSERT_TRUE(m->StandardCut->Showing());
  ASSERT_TRUE(m->Asymmetric->Showing());
  // The attenuation runs -6, about -3.0103, then -6 again. The typed 6 lies well away from half
  // power, so a value that was not given back shows up. The computed half-power value gets a
  // tolerance; the restored one must match exactly.
  type(m->CutOffAtten, "6");
  ASSERT_EQ(passBandAtten, -6.0);
  toggle(m->Asymmetric);
  EXPECT_NEAR(passBandAtten, halfPower, 1e-12);
  toggle(m->Asymmetric);
  EXPECT_EQ(passBandAtten, -6.0);
}

TEST_F(OptionHandlers, OrderOfZeroChangesTheDesignOnly) {
  // A valid order goes in first so that 0 is a real change, and forget drops the calls it causes.
  // With real-time updates on, a missing refresh is due to the 0 and not to updates being off.
  type(m->Order, "4");
  realTimeUpdates = 1;
  forget();
  type(m->Order, "0");
  EXPECT_EQ(count("DesignChanged"), 1);
  EXPECT_EQ(count("RippleChange"), 0);
  EXPECT_EQ(count("RefreshOpenWindows"), 0);
}

// A log axis cannot start at 0; in Hz a limit is stored in rad/s.
TEST_F(OptionHandlers, FrequencyLimits) {
  realTimeUpdates = 1;
  for (const bool log : {true, false}) {
    // The box and logFrequencyAxis are set separately because setChecked bypasses the click that
    // makes them agree.
    setChecked(m->Logdef, log);
    logFrequencyAxis = log;
    forget();
    type(m->Minf, "0");
    // With updates on, a refresh is the sign that the limit was taken, so the typed 0 expects none
    // on the log axis and one on the linear axis.
    EXPECT_EQ(count("RefreshOpenWindows"), log ? 0 : 1) << (log ? "log" : "linear");
  }
  realTimeUpdates = 0;
  hertzUnits = 1;
  type(m->Minf, "1");
  EXPECT_EQ(minFrequency, double(kTwoPi));
}

// One raised-cosine option at a time: the others are unchecked without a design change of
// their own.
TEST_F(OptionHandlers, DataTransmissionOptionsExcludeEachOther) {
  setChecked(m->RootRaise, true);
  forget();
  toggle(m->DataTrans2);
  EXPECT_TRUE(m->DataTrans2->Checked());
  EXPECT_FALSE(m->RootRaise->Checked());
  EXPECT_EQ(count("RootRaiseClick"), 1);  // it ran and did nothing
  // Unchecking RootRaise fires its handler as well, so a count of 2 here would mean that handler
  // had not held back. The interlock must be at 0 again once the click is over.
  EXPECT_EQ(count("DesignChanged"), 1);
  EXPECT_EQ(dataTransInterlock, 0);
}

}  // namespace
