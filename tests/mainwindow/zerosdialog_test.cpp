// The stop-band zeros dialog on the real main window: the rows an order offers and their
// layouts, the list stored on every keystroke in both formats, the format switch, the OK
// check and its messages, Clear and Cancel, and references of zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/errorbox.h"
#include "mainwindow/main.h"
#include "mainwindow/zerosdialog.h"
#include "tests/mainwindow/handler_table.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

class ZerosDialog : public HandlerTableCounts {
 protected:
  void SetUp() override {
    HandlerTableCounts::SetUp();
    if (HasFatalFailure()) return;
    Application->CreateForm(AddZeros);
    ASSERT_NE(AddZeros, nullptr);
    d = AddZeros;
  }
  // The dialog opened from the main window for a design of this order.
  void open(int order) {
    filterOrder = order;
    filterOrderHi = 0;
    m->ZerosClick(m);
    ASSERT_TRUE(d->Visible());
  }
  void setClass(designflag& klass) {
    for (designflag* f : {&lowPassClass, &highPassClass, &bandPassClass, &bandStopClass,
                          &diplexer1Class, &diplexer2Class})
      *f = 0;
    klass = 1;
  }
  void zero(int k, const std::string& text) { d->zeroEdit(k)->userTextEdited(text); }
  std::vector<long double> ratios() const {
    std::vector<long double> r;
    for (int k = 1; k <= stopBandZeroCount; ++k) r.push_back(stopBandZeroRatios.c[k]);
    return r;
  }
  // A pass band of 1 kHz shown in Hz, as the user types it (a design change re-reads F1).
  void passBandAt1kHz() {
    quietly([this] { m->RadHz->setItemIndex(1); });
    hertzUnits = 1;
    type(m->F1, "1K");
    ASSERT_NEAR(passBandFrequency, kTwoPi * 1000.0, 1e-9);
  }
  TAddZeros* d = nullptr;
};

TEST_F(ZerosDialog, AnOrderOffersARowPerZeroPairWithDefaultPositions) {
  open(7);
  for (int k = 1; k <= TAddZeros::kRows; ++k)
    EXPECT_EQ(d->zeroEdit(k)->Visible(), k <= 3) << "row " << k;
  EXPECT_EQ(d->Seq1->Text(), "6");
  EXPECT_EQ(d->Seq2->Text(), "4");
  EXPECT_EQ(d->Seq3->Text(), "2");
  EXPECT_FALSE(d->Zerotxt2->Visible());  // one column below order 12
  d->Close();

  // From the main window: 5 shows two rows, an asymmetric band pass of 5 counts 9.
  open(5);
  EXPECT_TRUE(d->Zero2->Visible());
  EXPECT_FALSE(d->Zero3->Visible());
  d->Close();
  setClass(bandPassClass);
  Unbound(m->Asymmetric->OnClick, [this] { m->Asymmetric->setChecked(true); });
  open(5);
  EXPECT_EQ(d->zeroOrder, 9);
  EXPECT_TRUE(d->Zero4->Visible());
  EXPECT_FALSE(d->Zero5->Visible());
}

// Order 12 and more: two columns, with and without the position column, at the places the
// layout rule gives (within a pixel).
TEST_F(ZerosDialog, TwelveAndMoreGiveTwoColumns) {
  open(12);
  const double w = d->GroupBox1->ClientWidth();
  const double wz = d->Zero1->Width();
  const double ws = d->Seq1->Width();
  EXPECT_TRUE(d->Zerotxt2->Visible());
  EXPECT_TRUE(d->Zero6->Visible());
  EXPECT_NEAR(d->Zero1->Left(), w / 2 - 1.25 * wz, 1.0);
  EXPECT_NEAR(d->Zero6->Left(), w / 2 + wz / 4, 1.0);
  EXPECT_FALSE(d->Seq1->Visible());

  d->AutoSequence->userClick();  // positions by hand
  EXPECT_TRUE(d->Seq1->Visible());
  EXPECT_TRUE(d->Seqtxt2->Visible());
  const double left = (w - 2.5 * wz - 2.4 * ws) / 2;
  EXPECT_NEAR(d->Zero1->Left(), left, 1.0);
  EXPECT_NEAR(d->Seq1->Left(), left + wz + ws / 5, 1.0);
  EXPECT_NEAR(d->Zero6->Left(), left + wz + ws / 5 + ws + wz / 2, 1.0);
  EXPECT_NEAR(d->Seq6->Left(), d->Zero6->Left() + wz + ws / 5, 1.0);
}

TEST_F(ZerosDialog, EveryKeystrokeStoresTheListAndTheCaption) {
  open(7);
  zero(1, "1.5");
  zero(3, "2");
  EXPECT_EQ(ratios(), (std::vector<long double>{1.5L, 2.0L}));
  EXPECT_EQ(stopBandZerosEntered.degree, 2);
  EXPECT_EQ(m->Zeros->Caption(), "Have Stop Band Zeros");
  zero(2, "0");  // a zero value is left out
  EXPECT_EQ(stopBandZeroCount, 2);

  d->Clear->userClick();
  EXPECT_EQ(stopBandZeroCount, 0);
  EXPECT_EQ(m->Zeros->Caption(), "Add Stop Band Zeros");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(d->zeroEdit(k)->Text(), "");

  // Cancel gives back the texts the dialog was shown with.
  zero(1, "3");
  d->Close();
  open(7);
  zero(1, "4");
  zero(2, "5");
  d->Cancel->userClick();
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(d->Zero1->Text(), "3");
  EXPECT_EQ(d->Zero2->Text(), "");
  EXPECT_EQ(ratios(), (std::vector<long double>{3.0L}));
}

// "Frequency": a low pass at 1 kHz shown in Hz takes 1.5K as the ratio 1.5; a high pass
// takes 500 as 2. Switching the format rewrites the entries, real-axis zeros with " RE".
TEST_F(ZerosDialog, FrequencyFormat) {
  passBandAt1kHz();
  open(7);
  d->ZeroFormat->userClickItem(1);
  zero(1, "1.5K");
  EXPECT_NEAR(double(ratios().at(0)), 1.5, 1e-15);
  setClass(highPassClass);
  zero(1, "500");
  EXPECT_NEAR(double(ratios().at(0)), 2.0, 1e-15);

  setClass(lowPassClass);
  d->ZeroFormat->userClickItem(0);
  zero(1, "2");
  zero(2, "r2");
  d->ZeroFormat->userClickItem(1);
  EXPECT_EQ(d->Zero1->Text(), "2 K");
  EXPECT_EQ(d->Zero2->Text(), "2 K RE");
  EXPECT_EQ(d->Label1->Caption(), "Enter Stop Band Zero Frequencies");
  d->ZeroFormat->userClickItem(0);
  EXPECT_EQ(d->Zero1->Text(), "2");
  EXPECT_EQ(d->Zero2->Text(), "2 RE");
  EXPECT_EQ(ratios(), (std::vector<long double>{2.0L, -2.0L}));
}

TEST_F(ZerosDialog, OkRefusesAZeroInsideThePassBand) {
  const struct {
    const char* what;
    designflag* klass;
    int format;
    const char* entry;
    const char* line;  // nullptr: accepted
  } cases[] = {
      {"ratio 0.8", &lowPassClass, 0, "0.8", "has a ratio of less than or equal to 1."},
      {"real-axis zero", &lowPassClass, 0, "r0.8", nullptr},
      {"ratio 2", &lowPassClass, 0, "2", nullptr},
      {"high pass above the band", &highPassClass, 1, "2K",
       "is greater than or equal to the pass band frequency"},
      {"low pass below the band", &lowPassClass, 1, "500",
       "is less than or equal to the pass band frequency"},
  };
  passBandAt1kHz();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setClass(*c.klass);
    open(7);
    d->ZeroFormat->userClickItem(c.format);
    d->Clear->userClick();
    zero(1, c.entry);
    morvane::ClearErrorBoxReports();
    d->OK->userClick();
    const auto& reports = morvane::ErrorBoxReports();
    if (c.line == nullptr) {
      EXPECT_TRUE(reports.empty());
      EXPECT_FALSE(d->Visible());
      continue;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].heading, "Error!");
    EXPECT_EQ(reports[0].line1, "At least one of your Stop Band Zeros");
    EXPECT_EQ(reports[0].line2.value_or(""), c.line);
    EXPECT_TRUE(d->Visible());
  }
  // With a high-side order OK closes without a check.
  // A high-side order in force (the layout refresh held off, which would derive it anew).
  setClass(lowPassClass);
  HeldFlag noRefresh(suppressLayoutRefresh, 1);
  filterOrder = 7;
  filterOrderHi = 3;
  m->ZerosClick(m);
  d->ZeroFormat->userClickItem(0);
  zero(1, "0.8");
  morvane::ClearErrorBoxReports();
  d->OK->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_FALSE(d->Visible());
}

// A pass band or width of 0 gives no infinite or NaN ratio, in storing and in showing.
TEST_F(ZerosDialog, ZeroReferencesGiveFiniteRatios) {
  for (designflag* klass : {&lowPassClass, &highPassClass, &bandPassClass, &bandStopClass}) {
    setClass(*klass);
    type(m->F1, "0");
    type(m->F2, "0");
    ASSERT_EQ(passBandFrequency, 0.0);
    ASSERT_EQ(passBandWidth, 0.0);
    open(7);
    d->ZeroFormat->userClickItem(1);
    zero(1, "1K");
    zero(2, "r3");
    d->ZeroFormat->userClickItem(0);
    d->ZeroFormat->userClickItem(1);
    for (long double r : ratios()) EXPECT_TRUE(std::isfinite(r)) << double(r);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(d->zeroEdit(k)->Text().find("inf"), std::string::npos);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(d->zeroEdit(k)->Text().find("nan"), std::string::npos);
    d->Clear->userClick();
    d->Close();
  }
}

// A class changed to a diplexer while the dialog shows frequencies: there is no reference,
// so the entries are stored as ratios and checked as ratios.
TEST_F(ZerosDialog, ADiplexerKeepsTheEntriesAsRatios) {
  open(7);
  d->ZeroFormat->userClickItem(1);
  setClass(diplexer1Class);
  zero(1, "2");
  zero(2, "0.8");
  EXPECT_EQ(ratios(), (std::vector<long double>{2.0L, 0.8L}));
  morvane::ClearErrorBoxReports();
  d->OK->userClick();
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""),
            "has a ratio of less than or equal to 1.");
}

}  // namespace
