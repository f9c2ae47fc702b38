// The graph limits dialog, answered headless through Application->OnModalLoop.
#include "graphs/limits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/startup.h"
#include "graph_records.h"

namespace {

using namespace graphtest;

// Runs the graph limits dialog on a filled record and checks which limits, fixed flags, division
// counts and per-kind hold marks it writes back. Each test passes its user actions to run(), which
// stores them and calls ShowGraphLimits; the modal loop then calls the handler from SetUp, and
// that hands the open dialog to the stored actions. The same handler is entered again when an
// error box opens over the dialog, and it collects the text in refusals. The dialog pointer and
// the hold arrays are globals, so they are reset between tests.
class LimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Limits = nullptr;
    // The marks and held limits are indexed by graph kind and outlive a dialog, so one left by
    // another test would change the starting state.
    for (auto& h : holdLimits) h = 0;
    for (auto& b : heldGraphLimits) b = heldlimits{};
    rec = std::make_unique<data>();
    FillButterworth2(*rec);
    // Automatic limits as a scaling pass leaves them, each exact in "%.4g".
    const double autoMin[3] = {-40, -180, 0}, autoMax[3] = {0, 0, 2.5e-3};
    // User values equal to the automatic ones mean that nothing has been typed; the dialog decides
    // the fixed flags by this comparison.
    for (int c = 0; c < 3; ++c) {
      rec->autoMin[c] = rec->userMin[c] = autoMin[c];
      rec->autoMax[c] = rec->userMax[c] = autoMax[c];
    }
    rec->autoDivs[0] = rec->userDivs[0] = 8;
    Application->OnModalLoop = [this](TForm* form) {
      // The error box has to be handled and left first, since the assertion below accepts only the
      // limits dialog.
      if (form == Error) {  // a refusal over the dialog: read it and close it
        refusals.push_back(Error->Text2->Caption() + "|" + Error->Text3->Caption());
        Error->OK->userClick();
        return;
      }
      ASSERT_EQ(form, Limits);
      // Calling an empty std::function would throw, so a dialog opened without stored actions is
      // left alone.
      if (answer) answer(*Limits);
    };
  }
  void TearDown() override {
    delete Limits;
    Limits = nullptr;
    for (auto& h : holdLimits) h = 0;
    Application->Reset();
  }
  // Runs the dialog on rec with `a` as the user's answer.
  void run(std::function<void(TLimits&)> a) {
    // The actions are stored because the handler needs them during the next call. That call
    // returns after the dialog is finished, so a test may capture its locals by reference.
    answer = std::move(a);
    ShowGraphLimits(*rec);
  }

  std::unique_ptr<data> rec;
  std::function<void(TLimits&)> answer;
  // One entry for each error box, its two message lines joined by a bar.
  std::vector<std::string> refusals;
};

TEST_F(LimitsTest, TypedLimitsAndDivisionsFixBothEndsAndTheCount) {
  run([](TLimits& d) {
    d.graf1min->userTextEdited("-60");
    d.graf1max->userTextEdited("0");
    d.divs->userTextEdited("6");
    d.Regraf->userClick();
  });
  EXPECT_EQ(rec->userMin[0], -60);
  EXPECT_EQ(rec->userMax[0], 0);
  // An end is fixed when it differs from the automatic value: -60 differs from -40, while the
  // maximum of 0 does not differ from 0.
  EXPECT_TRUE(rec->minFixed[0]);
  EXPECT_FALSE(rec->maxFixed[0]) << "0 is the automatic maximum";
  EXPECT_EQ(rec->userDivs[0], 6);
  EXPECT_TRUE(rec->divsFixed[0]);
  EXPECT_FALSE(rec->minFixed[1]) << "untouched groups stay automatic";
  EXPECT_EQ(Limits, nullptr) << "the dialog is destroyed after O.K.";

  // A maximum typed below the minimum is stored the other way round.
  run([](TLimits& d) {
    d.graf2min->userTextEdited("10");
    d.graf2max->userTextEdited("-90");
    d.Regraf->userClick();
  });
  EXPECT_EQ(rec->userMin[1], -90);
  EXPECT_EQ(rec->userMax[1], 10);
  // The flags are judged after the swap: -90 against the automatic -180 and 10 against 0, so both
  // ends count as typed.
  EXPECT_TRUE(rec->minFixed[1] && rec->maxFixed[1]);
}

TEST_F(LimitsTest, RestoreDefaultsReturnsToAutomaticScaling) {
  rec->userMin[0] = -60;
  rec->minFixed[0] = 1;
  rec->userDivs[0] = 6;
  rec->divsFixed[0] = 1;
  run([](TLimits& d) {
    // The edit shows the limit in use and the caption beside it the automatic one, so the two
    // differ for a fixed end.
    EXPECT_EQ(d.graf1min->Text(), "-60");
    EXPECT_EQ(d.graf1mintxt->Caption(), "Default = -40");
    EXPECT_EQ(d.divstxt->Caption(), "Default = 8");
    d.res1def->userClick();
    d.resdivdef->userClick();
    EXPECT_EQ(d.graf1min->Text(), "-40");
    d.Regraf->userClick();
  });
  // Restoring only changes the texts; O.K. then finds them equal to the automatic values and
  // clears the flags.
  EXPECT_FALSE(rec->minFixed[0]);
  EXPECT_FALSE(rec->maxFixed[0]);
  EXPECT_FALSE(rec->divsFixed[0]);
  EXPECT_EQ(rec->userMin[0], -40);

  // "Restore All Defaults" restores every shown group.
  rec->userMax[2] = 1;
  rec->maxFixed[2] = 1;
  run([](TLimits& d) {
    // The typed -99 has to be overwritten by Resall, along with the third group's maximum fixed in
    // the record above.
    d.graf1min->userTextEdited("-99");
    d.Resall->userClick();
    d.Regraf->userClick();
  });
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(rec->minFixed[c] || rec->maxFixed[c]) << c;
}

// Keys as a dialog takes them: Escape is Cancel, Return in an edit is O.K.
TEST_F(LimitsTest, EscapeCancelsAndReturnInAnEditTakesTheLimits) {
  // A copy of the whole record lets the byte comparison catch a change in any field, not only in
  // the limits.
  const auto before = std::make_unique<data>(*rec);
  run([](TLimits& d) {
    d.graf1min->userTextEdited("-60");
    // The focus is in the edit, so the key must act on the dialog from there.
    d.graf1min->SetFocus();
    d.userKeyDown(VK_ESCAPE, 0);
  });
  EXPECT_TRUE(limitsCancelled);
  EXPECT_EQ(std::memcmp(before.get(), rec.get(), sizeof(data)), 0);
  run([](TLimits& d) {
    d.graf1min->userTextEdited("-60");
    d.graf1min->SetFocus();
    d.userKeyDown(VK_RETURN, 0);
  });
  EXPECT_FALSE(limitsCancelled);
  EXPECT_EQ(rec->userMin[0], -60);
}

TEST_F(LimitsTest, CancelChangesNeitherTheRecordNorTheHoldFlag) {
  const auto before = std::make_unique<data>(*rec);
  run([](TLimits& d) {
    d.graf1min->userTextEdited("-60");
    d.divs->userTextEdited("3");
    d.Freeze->userClick();
    d.Cancel->userClick();
  });
  EXPECT_EQ(std::memcmp(before.get(), rec.get(), sizeof(data)), 0);
  EXPECT_EQ(holdLimits[graphFrequency], 0);
  EXPECT_TRUE(limitsCancelled);
  // Cancel hides the dialog where O.K. destroys it, so the next run has to cope with an existing
  // one.
  ASSERT_NE(Limits, nullptr) << "kept hidden for the next call";
  EXPECT_FALSE(Limits->Visible());
  // The next call reuses it with its controls reset from the record.
  run([](TLimits& d) {
    // The -60 typed before Cancel must not survive in the reused control; its text comes from the
    // record again.
    EXPECT_EQ(d.graf1min->Text(), "-40");
    EXPECT_FALSE(d.Freeze->Checked());
    d.Regraf->userClick();
  });
  EXPECT_FALSE(limitsCancelled);
}

TEST_F(LimitsTest, GroupsFollowTheShownCurvesAndTheirLabelStyle) {
  struct Case {
    const char* name;
    // One entry for each curve: 0 leaves it out, and a nonzero axis gives it a group in the
    // dialog.
    int axes[6];
    int groups;
  };
  for (const Case& c : {Case{"magnitude, phase and delay", {1, 2, 2, 0, 0, 0}, 3},
                        Case{"magnitude only", {1, 0, 0, 0, 0, 0}, 1},
                        Case{"phase and delay", {0, 1, 2, 0, 0, 0}, 2}}) {
    SCOPED_TRACE(c.name);
    std::copy(c.axes, c.axes + 6, rec->curveAxis);
    run([&](TLimits& d) {
      const TEdit* mins[3] = {d.graf1min, d.graf2min, d.graf3min};
      // Groups are filled from the first one without gaps: with the magnitude left out, phase and
      // delay take groups 1 and 2 and the third is hidden.
      for (int g = 0; g < 3; ++g) EXPECT_EQ(mins[g]->Visible(), g < c.groups) << g;
      EXPECT_TRUE(d.divs->Visible());
      EXPECT_FALSE(d.divsx->Visible());
      d.Regraf->userClick();
    });
  }
  // Titles in curve order; the group delay (engineering labels) through FormatEngValueDouble.
  const int axes[6] = {1, 2, 2, 0, 0, 0};
  // The last case left the magnitude off, so the three axes are put back before the titles are
  // compared.
  std::copy(axes, axes + 6, rec->curveAxis);
  run([](TLimits& d) {
    EXPECT_EQ(d.graf1label->Caption(), "Mag (dB)");
    EXPECT_EQ(d.graf2label->Caption(), "Phase (Deg)");
    EXPECT_EQ(d.graf3label->Caption(), "Grp Delay (Sec)");
    EXPECT_EQ(d.graf3max->Text(), FormatEngValueDouble(2.5e-3, 4, false, ""));
    EXPECT_EQ(d.graf3maxtxt->Caption(), "Default = " + FormatEngValueDouble(2.5e-3, 4, false, ""));
    EXPECT_EQ(d.graf2min->Text(), "-180");
    d.Regraf->userClick();
  });
  EXPECT_FALSE(rec->maxFixed[2]) << "the engineering text parses back to the automatic value";
  // A title is plain text, never a format.
  std::strcpy(rec->title[1], "%s%n");
  run([](TLimits& d) {
    EXPECT_EQ(d.graf1label->Caption(), "%s%n");
    d.Regraf->userClick();
  });
}

// Typed text is bounded: counts kept to 1..100, text that is not a number reads as 0, equal
// ends are pulled apart by the range floor the plotter divides by.
TEST_F(LimitsTest, TypedTextCannotUnboundTheGridOrCollapseTheRange) {
  struct Case {
    const char* typed;
    int divisions;
  };
  // Counts above 20 are stored as 20 and those below 1 as 1. Only the leading number is read, so "
  // 7x" gives 7, while text without one reads as 0 and ends as 1.
  for (const Case& c : {Case{"1000000", 20}, Case{"99999999999999999999", 20}, Case{"100", 20},
                        Case{"21", 20}, Case{"20", 20}, Case{"0", 1}, Case{"-5", 1},
                        Case{"abc", 1}, Case{"", 1}, Case{" 7x", 7}, Case{"%n%s", 1}}) {
    SCOPED_TRACE(c.typed);
    run([&](TLimits& d) {
      d.divs->userTextEdited(c.typed);
      d.Regraf->userClick();
    });
    EXPECT_EQ(rec->userDivs[0], c.divisions);
  }
  run([](TLimits& d) {
    // "Inf" reads as 0, which is above the -3 typed as maximum, so the ends are swapped and stored
    // as -3 and 0.
    d.graf1min->userTextEdited("Inf");
    d.graf1max->userTextEdited("-3");
    // The u suffix scales by 1e-6, so these ends are 1e-6 and about 1e-13 more: very close, but
    // different, and therefore accepted.
    d.graf3min->userTextEdited("1u");
    d.graf3max->userTextEdited("1.0000001u");
    d.Regraf->userClick();
  });
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(rec->userMin[0], -3);
  EXPECT_EQ(rec->userMax[0], 0) << "\"Inf\" reads as 0";
  EXPECT_DOUBLE_EQ(rec->userMin[2], 1e-6);
  EXPECT_GT(rec->userMax[2], rec->userMin[2]) << "a group delay span below 1e-10 is kept";
  EXPECT_LE(rec->userMax[2] - rec->userMin[2], 1e-12);
}

// Ends that are equal or not finite are refused with the dialog left open and the texts
// as typed; the record changes only when the user has typed two good ends.
TEST_F(LimitsTest, EqualOrUnboundedEndsAreRefusedAndTheDialogStaysOpen) {
  struct Case {
    const char* min;
    const char* max;
  };
  // The case table keeps only a pointer to these characters, so the string is a named local that
  // lives as long as the table.
  const std::string tooLarge = "1" + std::string(400, '0');  // beyond the double range
  // The pairs fail in two ways: an end beyond the double range is not finite, and ends such as
  // "45" and "45" are equal. An empty text reads as 0 and so equals the "0" beside it.
  const Case cases[] = {{"1e9999", "-1e9999"}, {"-1e9999", "0"}, {"45", "45"}, {"1u", "1u"},
                        {"0", tooLarge.c_str()}, {"", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " .. " + c.max);
    refusals.clear();
    // Each case begins with what the previous one stored, -180 and 0 at first and -90 and 10
    // later, so the unchanged values are read afresh.
    const double min1 = rec->userMin[1], max1 = rec->userMax[1];
    bool stillOpen = false;
    std::string typedMin, typedMax;
    run([&](TLimits& d) {
      d.graf2min->userTextEdited(c.min);
      d.graf2max->userTextEdited(c.max);
      // The refusal opens the error box inside this click; the fixture's handler closes it, and
      // control comes back here with the dialog still up.
      d.Regraf->userClick();
      stillOpen = d.Visible();
      typedMin = d.graf2min->Text();
      typedMax = d.graf2max->Text();
      EXPECT_EQ(rec->userMin[1], min1);
      EXPECT_EQ(rec->userMax[1], max1);
      d.graf2min->userTextEdited("-90");
      d.graf2max->userTextEdited("10");
      d.Regraf->userClick();
    });
    // Exactly one refusal is expected, so the second O.K. with -90 and 10 went through.
    ASSERT_EQ(refusals, std::vector<std::string>{"Maximum and Minimum Must Differ|and Be Finite Numbers"});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(typedMin, c.min);
    EXPECT_EQ(typedMax, c.max);
    EXPECT_EQ(rec->userMin[1], -90);
    EXPECT_EQ(rec->userMax[1], 10);
  }
}

TEST_F(LimitsTest, FreezeHoldsTheKindsLimitsAndOnlyThatKind) {
  // The time kind is marked beforehand to show that the box reflects only the kind of the record
  // being edited.
  holdLimits[graphTime] = 1;
  run([](TLimits& d) {
    EXPECT_FALSE(d.Freeze->Checked());
    d.graf1min->userTextEdited("-60");
    d.divs->userTextEdited("6");
    d.Freeze->userClick();
    d.Regraf->userClick();
  });
  EXPECT_EQ(holdLimits[graphFrequency], 1);
  EXPECT_EQ(holdLimits[graphTime], 1) << "other kinds keep their marks";
  EXPECT_EQ(heldGraphLimits[graphFrequency].minimum[0], -60);
  // Holding stores the limits of the untouched groups too, here 0 and the automatic -180 of the
  // second one.
  EXPECT_EQ(heldGraphLimits[graphFrequency].maximum[1], 0);
  EXPECT_EQ(heldGraphLimits[graphFrequency].minimum[1], -180);
  EXPECT_EQ(heldGraphLimits[graphFrequency].divisions[0], 6);
  EXPECT_EQ(heldGraphLimits[graphTime].divisions[0], 0);
  // Opened again the box shows the mark; unticking it releases the kind.
  run([](TLimits& d) {
    EXPECT_TRUE(d.Freeze->Checked());
    d.Freeze->userClick();
    d.Regraf->userClick();
  });
  EXPECT_EQ(holdLimits[graphFrequency], 0);
  EXPECT_EQ(holdLimits[graphTime], 1);
}

TEST_F(LimitsTest, PoleZeroPlotsEditBothAxesAndBothCounts) {
  rec->graphKind = graphSPlane;
  std::strcpy(rec->title[1], "Imaginary");
  // Index 5 holds the limits of the real axis and division index 1 its count; the imaginary axis
  // uses limits 0 and 1 and division index 0.
  rec->autoMin[5] = rec->userMin[5] = -3;
  rec->autoMax[5] = rec->userMax[5] = 1;
  rec->autoDivs[1] = rec->userDivs[1] = 4;
  run([](TLimits& d) {
    EXPECT_TRUE(d.graf1min->Visible());
    EXPECT_EQ(d.graf1label->Caption(), "Real");
    EXPECT_EQ(d.graf2label->Caption(), "Imaginary");
    EXPECT_FALSE(d.graf3min->Visible());
    EXPECT_TRUE(d.divsx->Visible());
    EXPECT_EQ(d.divslabel->Caption(), "No. of Imag Divs");
    EXPECT_EQ(d.divslabelx->Caption(), "No. of Real Divs");
    d.graf2max->userTextEdited("2");
    d.graf1min->userTextEdited("-5");
    d.divsx->userTextEdited("500");
    d.Regraf->userClick();
  });
  // The second group edits the imaginary axis, whose maximum is written to both entries 0 and 1.
  EXPECT_EQ(rec->userMax[0], 2);
  EXPECT_EQ(rec->userMax[1], 2);
  EXPECT_TRUE(rec->maxFixed[0] && rec->maxFixed[1]);
  EXPECT_EQ(rec->userMin[5], -5);
  EXPECT_TRUE(rec->minFixed[5]);
  // The count for the real axis is held to the same upper bound of 20, so 500 is cut down.
  EXPECT_EQ(rec->userDivs[1], 20);
  EXPECT_TRUE(rec->divsFixed[1]);

  // With square axes the real group and its count are hidden, leaving the imaginary group to be
  // edited.
  rec->squareAxes = 1;
  run([](TLimits& d) {
    EXPECT_FALSE(d.graf1min->Visible());
    EXPECT_TRUE(d.graf2min->Visible());
    EXPECT_FALSE(d.divsx->Visible());
    d.Regraf->userClick();
  });
  // The imaginary maximum was typed earlier and the real one left at its automatic 1, so equal
  // flags show that the hidden real axis takes over the flag of the imaginary one.
  EXPECT_EQ(rec->maxFixed[5], rec->maxFixed[0]);
}

}  // namespace
