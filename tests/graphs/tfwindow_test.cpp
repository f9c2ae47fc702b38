// The transfer-function painter and windows on the headless toolkit: the typeset items read
// from the recording device, the digits entry, the view choices written through, Freeze,
// the FIR cascade, the region copy, the key "C", the dead buttons and Send to Custom.
#include "graphs/tfwindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/mainlinks.h"
#include "app/startup.h"
#include "graphs/tfpainter.h"
#include "records/recordtext.h"
#include "tffixture.h"
#include "window_setup.h"

namespace {

using namespace graphtest;

struct Item {
  std::string text;
  TRect cell;
  int height;
  TColor colour;
};

// The text items of the last paint, in drawing order.
std::vector<Item> Texts(TForm* w) {
  std::vector<Item> out;
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Text) out.push_back({r.text, r.rect, r.font.pixelHeight, r.font.color});
  return out;
}

std::vector<Item> Painted(TForm* w) {
  w->recording()->clearRecords();
  w->Repaint();
  return Texts(w);
}

// The texts from the first with `first` on, `count` of them.
std::vector<std::string> TextsFrom(const std::vector<Item>& items, const std::string& first, int count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].text != first) continue;
    for (std::size_t j = i; j < items.size() && int(out.size()) < count; ++j) out.push_back(items[j].text);
    break;
  }
  return out;
}

class FunctionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    SetUpWindowState();
    GSfunc = nullptr;
    GZfunc = nullptr;
    transferContentWidth = 0;
    sfuncTextRefresh = 0;
    continuousDisplayForm = discreteDisplayForm = 1;
    passiveMode = 0;
    txLineMode = 0;
    switchedCapMode = 0;
    includeSourceBias = 0;
    morvane::ClearErrorBoxReports();
    h_ = Function(polyl(1.0L), polyl(1.0L, 1.414L, 1.0L));
  }
  void TearDown() override {
    ResetMainWindowLinks();
    GSfunc = nullptr;
    GZfunc = nullptr;
    TearDownWindowState();
    Application->Reset();
  }
  poly2l h_;
};

TEST_F(FunctionWindowTest, StandardFormItemsAndSuperscript) {
  FillContinuous(h_, Cascade(1.0L, {{Constant(1.0L), polysl(1.0L, 1.414L, 1.0L)}}), MakeSingleSectionSet(h_));
  TGSfunc* w = OpenContinuous();
  const std::vector<Item> items = Painted(w);
  // Numerator "1" over "S", "2", " + ", "1.414", "*", "S", " + ", "1": no leading coefficient.
  EXPECT_EQ(TextsFrom(items, "S", 8), (std::vector<std::string>{"S", "2", " + ", "1.414", "*", "S", " + ", "1"}));
  int s = -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].text == "S") {
      s = int(i);
      break;
    }
  ASSERT_GE(s, 1);
  EXPECT_EQ(items[s - 1].text, "1");  // the numerator
  const Item& line = items[s];
  const Item& power = items[s + 1];
  EXPECT_LT(power.height, line.height);
  EXPECT_NEAR(power.cell.Top, line.cell.Top - (power.cell.Bottom - power.cell.Top) / 2, 1);
  // The bar runs at ym across the column, between numerator and denominator.
  bool bar = false;
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Line && r.points[0].y == r.points[1].y &&
        r.points[0].y > items[s - 1].cell.Bottom - 2 && r.points[0].y <= line.cell.Top + 1)
      bar = true;
  EXPECT_TRUE(bar);
}

TEST_F(FunctionWindowTest, SignsInDecimalAndSignedFixedFormats) {
  const poly2l f = Function(polyl(-2.0L, 3.0L), polyl(1.0L, 1.0L));
  FillContinuous(f, Cascade(1.0L, {}), MakeSingleSectionSet(f));
  TGSfunc* w = OpenContinuous();
  EXPECT_EQ(TextsFrom(Painted(w), "-", 6), (std::vector<std::string>{"-", "2", "*", "S", " + ", "3"}));

  // Signed texts with " + " between all terms (a discrete function in "Sign Fix Bin").
  poly2l z = f;
  z.design.discrete = true;
  z.design.digitalFormat = 3;
  z.design.digits = 8;
  z.design.numeratorScale = z.design.denominatorScale = 4;
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  zfuncStandard.factored = z;
  TGZfunc* d = OpenDiscrete();
  EXPECT_EQ(TextsFrom(Painted(d), "C0", 5), (std::vector<std::string>{"C0", "*", "Z", " + ", "60"}));
}

TEST_F(FunctionWindowTest, CascadeConstantRulesAndAnnotations) {
  const polysl bw(1.0L, 1.414213562L, 1.0L);
  polyml one = Cascade(1.0L, {{polysl(1.0L, 0.0L, 4.0L), bw}, {polysl(1.0L, 0.0L, 9.0L), bw}});
  one.poleFrequency[1] = one.poleFrequency[2] = 1.0L;
  one.poleQ[1] = one.poleQ[2] = 0.70710678L;
  poly2l c = h_;
  c.design.continuousForm = 2;
  FillContinuous(c, one, MakeSingleSectionSet(c));
  TGSfunc* w = OpenContinuous();
  std::vector<Item> items = Painted(w);
  const auto has = [&](const std::string& t) {
    for (const Item& i : items)
      if (i.text == t) return true;
    return false;
  };
  EXPECT_FALSE(has("1") && TextsFrom(items, "(", 1).empty());
  EXPECT_TRUE(has("Wo = 1"));
  EXPECT_TRUE(has("Q = .7071"));
  EXPECT_TRUE(has("Wn = 2"));
  // K = 0.5 with one numerator: "0.5" then the numerator in parentheses.
  w->cascadeSet = Cascade(0.5L, {{polysl(1.0L, 0.0L, 4.0L), bw}});
  w->cascadeSet.factored = c;
  items = Painted(w);
  EXPECT_EQ(TextsFrom(items, ".5", 3), (std::vector<std::string>{".5", "(", "S"}));
  // An all-pole cascade writes K even when it is 1.
  w->cascadeSet = Cascade(1.0L, {{Constant(1.0L), bw}});
  w->cascadeSet.factored = c;
  items = Painted(w);
  EXPECT_TRUE(has("1"));
  // A fourth-order section: two "Wo = " labels at a quarter and three quarters of its width.
  polyml bp = Cascade(1.0L, {{polysl(1.0L, 0.0L, 0.0L), ToPolysl(polyl::fromHighestFirst({1, 0.2L, 2.01L, 0.2L, 1}))}});
  bp.poleFrequency[1] = 1.1L;
  bp.secondPoleFrequency[1] = 0.9L;
  bp.factored = c;
  w->cascadeSet = bp;
  items = Painted(w);
  std::vector<Item> wo;
  for (const Item& i : items)
    if (i.text.rfind("Wo = ", 0) == 0) wo.push_back(i);
  ASSERT_EQ(wo.size(), 2u);
  EXPECT_GT(wo[0].cell.Left, wo[1].cell.Left);  // the first pair's label at three quarters
}

TEST_F(FunctionWindowTest, SaturatedCoefficientsAreMarked) {
  poly2l z = Function(polyl(0.999L, -1.0L), polyl(1.0L, 0.5L));
  z.design.discrete = true;
  z.design.digitalFormat = 3;
  z.design.digits = 8;
  z.design.numeratorScale = z.design.denominatorScale = 1;
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  zfuncStandard.factored = z;
  TGZfunc* d = OpenDiscrete();
  d->Signed->setItemIndex(3);
  const std::vector<Item> items = Painted(d);
  const TColor changed = TColor(colourScheme.changecolor);
  bool saturatedWord = false, plainMinusOne = false, mark = false;
  for (const Item& i : items) {
    if (i.text == "7F") saturatedWord = i.colour == changed;
    if (i.text == "80") plainMinusOne = i.colour != changed;
    if (i.text == "Saturated") mark = i.colour == changed && i.cell.Top == d->ClientHeight() - 140;
  }
  EXPECT_TRUE(saturatedWord);
  EXPECT_TRUE(plainMinusOne);
  EXPECT_TRUE(mark);
}

TEST_F(FunctionWindowTest, LongFirShowsTheVecHint) {
  for (int taps : {200, 201}) {
    SCOPED_TRACE(taps);
    poly2l z = Function(polyl(1.0L), polyl(1.0L));
    z.design.discrete = true;
    z.design.fir = true;
    z.design.firDegree = taps - 1;
    z.numerator.degree = std::min(taps - 1, polyl::capacity);
    for (int k = 0; k <= z.numerator.degree; ++k) z.numerator.c[k] = 1.0L / (k + 1);
    zfuncFunction = z;
    zfuncStandard = MakeSingleSectionSet(z);
    zfuncStandard.factored = z;
    TGZfunc* d = OpenDiscrete();
    bool hint = false;
    for (const Item& i : Painted(d)) hint = hint || i.text == "Use VEC Button to View Transfer Function";
    EXPECT_EQ(hint, taps >= 201);
    d->Close();
    GZfunc = nullptr;
  }
}

TEST_F(FunctionWindowTest, DigitsEntry) {
  FillContinuous(h_, Cascade(1.0L, {}), MakeSingleSectionSet(h_));
  TGSfunc* w = OpenContinuous();
  w->SigDig->userTextEdited("25");
  EXPECT_EQ(w->SigDig->Text(), "20");
  EXPECT_EQ(w->transferFunction.design.digits, 20);
  EXPECT_EQ(sfuncFunction.design.digits, 20);
  w->SigDig->userTextEdited("abc");
  EXPECT_EQ(w->transferFunction.design.digits, 1);
  w->SigDig->userTextEdited("99999999999999999999");
  EXPECT_EQ(w->SigDig->Text(), "20");
  w->SigDig->userTextEdited("0");
  EXPECT_EQ(w->transferFunction.design.digits, 1);
  w->Hide();
  w->Show();
  EXPECT_EQ(w->SigDig->Text(), "4");

  poly2l z = h_;
  z.design.discrete = true;
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  TGZfunc* d = OpenDiscrete();
  d->SigDig->userTextEdited("25");
  EXPECT_EQ(d->SigDig->Text(), "20");
  // A binary format chosen: the text stays; 25 digits count once the record's format is
  // binary (after the command has read the choice back).
  d->Signed->setItemIndex(2);
  d->SigDig->userTextEdited("25");
  EXPECT_EQ(d->SigDig->Text(), "25");
  EXPECT_EQ(d->transferFunction.design.digits, 20);
  d->transferFunction.design.digitalFormat = 2;
  d->SigDig->userTextEdited("26");
  EXPECT_EQ(d->transferFunction.design.digits, 26);
  d->SigDig->userTextEdited("70");
  EXPECT_EQ(d->SigDig->Text(), "64");
}

TEST_F(FunctionWindowTest, LiveViewChoicesWriteThroughFrozenOnesDoNot) {
  FillContinuous(h_, Cascade(1.0L, {{Constant(1.0L), polysl(1.0L, 1.414L, 1.0L)}}), MakeSingleSectionSet(h_));
  TGSfunc* w = OpenContinuous();
  w->Casc->userClick();
  EXPECT_EQ(continuousDisplayForm, 2);
  EXPECT_EQ(sfuncFunction.design.continuousForm, 2);
  w->Zoom->userClick();
  EXPECT_TRUE(sfuncFunction.design.fit);
  const int before = cascadeIndex;
  w->Save->userClick();
  TGSfunc* frozenCopy = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TGSfunc*>(Screen->Forms(i)); f != nullptr && f != w) frozenCopy = f;
  ASSERT_NE(frozenCopy, nullptr);
  EXPECT_EQ(frozenCopy->Caption(), "Continuous Transfer Function --FROZEN");
  EXPECT_FALSE(frozenCopy->Save->Visible());
  EXPECT_EQ(frozenCopy->Left(), cascadeOriginX + ((before + 1) % cascadeCount) * cascadeStep);
  EXPECT_TRUE(frozenCopy->Casc->Checked());
  frozenCopy->Para->userClick();
  frozenCopy->Zoom->userClick();
  frozenCopy->SigDig->userTextEdited("7");
  EXPECT_EQ(continuousDisplayForm, 2);
  EXPECT_EQ(sfuncFunction.design.continuousForm, 2);
  EXPECT_TRUE(sfuncFunction.design.fit);
  EXPECT_EQ(sfuncFunction.design.digits, 4);
  EXPECT_EQ(frozenCopy->transferFunction.design.continuousForm, 3);
}

TEST_F(FunctionWindowTest, KeyCCopiesFromButtonsButTypesInEdits) {
  FillContinuous(h_, Cascade(1.0L, {}), MakeSingleSectionSet(h_));
  TGSfunc* w = OpenContinuous();
  w->vector->userClick();
  Clipboard()->setAsText("kept");
  w->NumVar->SetFocus();
  w->NumVar->SelectAll();
  w->userKeyDown(67, TShiftState());
  w->userKeyPress('c');
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  EXPECT_EQ(w->NumVar->Text(), "c");
  w->SigDig->SetFocus();
  w->userKeyDown(67, TShiftState());
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  w->print->SetFocus();
  w->userKeyDown(67, TShiftState());
  EXPECT_TRUE(Clipboard()->HasPicture());
}

TEST_F(FunctionWindowTest, DeadButtonsSayTheyAreNotAvailable) {
  poly2l z = h_;
  z.design.discrete = true;
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  TGZfunc* d = OpenDiscrete();
  for (TButton* b : {d->Ccode, d->Test, d->Cust}) {
    morvane::ClearErrorBoxReports();
    b->Click();
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    const auto& box = morvane::ErrorBoxReports().back();
    EXPECT_EQ(box.heading, "Error");
    EXPECT_EQ(box.line1, "This command is not available");
    EXPECT_EQ(box.line2.value_or(""), "\"" + b->Caption() + "\"");
  }
}

TEST_F(FunctionWindowTest, SwitchedCapacitorModeHidesTheDigitalControls) {
  switchedCapMode = 1;
  poly2l z = h_;
  z.design.discrete = true;
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  TGZfunc* d = OpenDiscrete();
  d->userActivate();
  for (TControl* c : std::initializer_list<TControl*>{d->Ccode, d->Test, d->Signed, d->Range, d->RangeD, d->Cust})
    EXPECT_FALSE(c->Visible()) << c->Name();
  EXPECT_EQ(d->Save->Left(), d->vector->Left() + d->vector->Width() + buttonGap);
}

TEST_F(FunctionWindowTest, FirCascadeIsFactoredOnceAndMatchesTheTaps) {
  poly2l z;
  z.design.discrete = true;
  z.design.fir = true;
  z.design.digits = 4;
  z.design.discreteForm = 1;
  z.numerator.degree = 99;
  for (int k = 0; k <= 99; ++k) z.numerator.c[k] = std::sin(0.3L * (k - 49.5L)) / (k - 49.5L) * (0.54L - 0.46L * std::cos(k * 2 * pi / 99));
  z.denominator = polyl::monomial(1.0L, 99);
  CopyRecordText(z.name, std::string(250, 'x'));
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  zfuncStandard.factored = z;
  zfuncCascade2 = polyml();
  TGZfunc* d = OpenDiscrete();
  // A name filling its field without a terminator is copied within the field.
  std::fill(std::begin(d->standardSet.factored.name), std::end(d->standardSet.factored.name), 'y');
  d->Casc->userClick();
  ASSERT_TRUE(d->cascadeSet.valid);
  EXPECT_EQ(RecordText(d->cascadeSet.factored.name), std::string(poly2l::nameLength - 1, 'y'));
  EXPECT_EQ(d->spareCascadeSet.count, d->cascadeSet.count);
  EXPECT_FALSE(skipConditioning);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The product of the sections is the tap polynomial at 200 points of the unit circle.
  long double worst = 0.0L;
  for (int i = 0; i < 200; ++i) {
    const long double th = pi * i / 200;
    const complexl zz(std::cos(th), std::sin(th));
    const complexl a = d->cascadeSet.valueAt(zz);
    const complexl b = z.valueAt(zz);
    const long double mag = std::hypot(b.re, b.im);
    worst = std::max(worst, std::hypot(a.re - b.re, a.im - b.im) / std::max(mag, 1e-30L));
  }
  EXPECT_LT(worst, 1e-9L);
  const int sections = d->cascadeSet.count;
  d->cascadeSet.section[1].numerator.c[0] += 1.0L;  // a mark: a rebuild would lose it
  d->Stan->userClick();
  d->Casc->userClick();
  EXPECT_EQ(d->cascadeSet.count, sections);
  const long double marked = d->cascadeSet.section[1].numerator.c[0];
  d->Save->userClick();
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TGZfunc*>(Screen->Forms(i)); f != nullptr && f != d) {
      EXPECT_EQ(f->cascadeSet.section[1].numerator.c[0], marked);
    }
}

TEST_F(FunctionWindowTest, DraggedRegionAndWholeDrawingCopies) {
  FillContinuous(h_, Cascade(1.0L, {}), MakeSingleSectionSet(h_));
  TGSfunc* w = OpenContinuous();
  w->SetFocus();
  w->userMouseDown(mbLeft, TShiftState(), 100, 100);
  w->userMouseMove(TShiftState() << ssLeft, 180, 150);
  w->userMouseMove(TShiftState() << ssLeft, 250, 190);
  w->userMouseUp(mbLeft, TShiftState(), 250, 190);
  EXPECT_TRUE(w->copyRegion.selected);
  w->Copy->userClick();
  TBitmap picture;
  ASSERT_TRUE(Clipboard()->HasPicture());
  Clipboard()->GetPicture(picture);
  EXPECT_NEAR(picture.Width(), 150, 1);
  EXPECT_NEAR(picture.Height(), 90, 1);
  EXPECT_FALSE(w->copyRegion.selected);
  // A plain click: the whole drawing, as wide as the larger of content and client width.
  w->userMouseDown(mbLeft, TShiftState(), 50, 60);
  w->userMouseUp(mbLeft, TShiftState(), 50, 60);
  EXPECT_FALSE(w->copyRegion.selected);
  w->Copy->userClick();
  Clipboard()->GetPicture(picture);
  EXPECT_EQ(picture.Width(), std::max(transferContentWidth, w->ClientWidth()));
  EXPECT_EQ(picture.Height(), w->ClientHeight() - toolbarHeight);
}

TEST_F(FunctionWindowTest, SendToCustomAppendsLinesThroughTheMemos) {
  TForm* host = new TForm(Application);
  TMemo* num = new TMemo(host);
  TMemo* den = new TMemo(host);
  num->setParent(host);
  den->setParent(host);
  int numChanges = 0, denChanges = 0;
  num->OnChange = [&](TObject*) { ++numChanges; };
  den->OnChange = [&](TObject*) { ++denChanges; };
  MainWindowLinks links;
  links.customNumerator = [num] { return num; };
  links.customDenominator = [den] { return den; };
  SetMainWindowLinks(links);
  const poly2l two = Function(polyl(2.0L), polyl(1.0L, 1.414L, 1.0L));
  FillContinuous(two, Cascade(2.0L, {{Constant(1.0L), polysl(1.0L, 1.414L, 1.0L)}}), MakeSingleSectionSet(two));
  TGSfunc* w = OpenContinuous();
  w->Cust->Click();
  EXPECT_EQ(num->Lines()->Count(), 1);
  EXPECT_EQ(num->Lines()->Strings(0), "2");
  ASSERT_EQ(den->Lines()->Count(), 3);
  EXPECT_EQ(den->Lines()->Strings(1), "1.414");
  EXPECT_EQ(numChanges, 1);
  EXPECT_EQ(denChanges, 3);
  // A second press appends the same lines again; with source bias and 50/50 ohms halved.
  passiveMode = 1;
  includeSourceBias = 1;
  w->transferFunction.design.sourceResistance = 50;
  w->transferFunction.design.loadResistance = 50;
  w->Cust->Click();
  EXPECT_EQ(num->Lines()->Count(), 2);
  EXPECT_EQ(num->Lines()->Strings(1), "1");
  EXPECT_EQ(den->Lines()->Count(), 6);
}

// On paper a fitted picture draws its lines at most twice their size; the "+" signs and
// the labels keep to the same scale, so that they stay between their terms.
TEST_F(FunctionWindowTest, PrintedParallelFormKeepsOneScale) {
  polyml par = Cascade(0.5L, {{polysl(1.0L, 1.0L), polysl(1.0L, 1.0L)}});
  par.parallel = 1;
  par.poleFrequency[1] = 1;
  poly2l p = h_;
  p.design.continuousForm = 3;
  FillContinuous(p, Cascade(1.0L, {}), par);
  TGSfunc* w = OpenContinuous();
  Printer()->clearPages();
  morvane::DialogAnswers::pushPrint(true);
  w->print->Click();
  ASSERT_FALSE(Printer()->Pages().empty());
  const auto& page = Printer()->Pages().back();
  EXPECT_EQ(page.title, "Filter Function");
  EXPECT_EQ(page.orientation, poLandscape);
  std::vector<Item> items;
  for (const auto& r : page.surface->records())
    if (r.op == TRecordingDevice::Op::Text) items.push_back({r.text, r.rect, r.font.pixelHeight, r.font.color});
  const Item* plus = nullptr;
  const Item* k = nullptr;
  const Item* s = nullptr;
  for (const Item& i : items) {
    if (i.text == "+") plus = &i;
    if (i.text == ".5" && k == nullptr) k = &i;
    if (i.text == "S" && s == nullptr) s = &i;
  }
  ASSERT_TRUE(plus != nullptr && k != nullptr && s != nullptr);
  // Line font 12 and sign font 14 at one scale.
  EXPECT_NEAR(double(plus->height) / k->height, 14.0 / 12.0, 0.05);
  // The sign lies in the gap between the K column and the section column.
  EXPECT_GT(plus->cell.Left, k->cell.Right);
  EXPECT_LT(plus->cell.Right, s->cell.Left);
}

}  // namespace
