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
#include "app/settingsfolder.h"
#include "tests/support/scratch.h"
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
  EXPECT_TRUE(has("Q = 0.7071"));
  EXPECT_TRUE(has("Wn = 2"));
  // K = 0.5 with one numerator: "0.5" then the numerator in parentheses.
  w->cascadeSet = Cascade(0.5L, {{polysl(1.0L, 0.0L, 4.0L), bw}});
  w->cascadeSet.factored = c;
  items = Painted(w);
  EXPECT_EQ(TextsFrom(items, "0.5", 3), (std::vector<std::string>{"0.5", "(", "S"}));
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
    if (i.text == "0.5" && k == nullptr) k = &i;
    if (i.text == "S" && s == nullptr) s = &i;
  }
  ASSERT_TRUE(plus != nullptr && k != nullptr && s != nullptr);
  // Line font 12 and sign font 14 at one scale.
  EXPECT_NEAR(double(plus->height) / k->height, 14.0 / 12.0, 0.05);
  // The sign lies in the gap between the K column and the section column.
  EXPECT_GT(plus->cell.Left, k->cell.Right);
  EXPECT_LT(plus->cell.Right, s->cell.Left);
}


// The texts of the picture Copy last rendered into the clipboard image.
std::vector<Item> ClipboardTexts() {
  std::vector<Item> out;
  const TBitmap* picture = graphics->MonClip->Picture()->graphic();
  if (picture == nullptr || picture->recording() == nullptr) return out;
  for (const auto& r : picture->recording()->records())
    if (r.op == TRecordingDevice::Op::Text) out.push_back({r.text, r.rect, r.font.pixelHeight, r.font.color});
  return out;
}

bool Has(const std::vector<Item>& items, const std::string& text) {
  for (const Item& i : items)
    if (i.text == text) return true;
  return false;
}

const Item* Find(const std::vector<Item>& items, const std::string& text) {
  for (const Item& i : items)
    if (i.text == text) return &i;
  return nullptr;
}

// The horizontal bars of the last paint.
std::vector<std::pair<int, int>> Bars(TForm* w) {
  std::vector<std::pair<int, int>> out;
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Line && r.points[0].y == r.points[1].y) out.push_back({r.points[0].x, r.points[1].x});
  return out;
}

// A second-order Butterworth low pass at 1000 rad/s and its normalised prototype, each with
// its own snapshot, section sets and annotations.
struct DesignAndPrototype {
  poly2l working, prototype;
  polyml workingCascade, prototypeCascade;
};
DesignAndPrototype ButterworthPair() {
  DesignAndPrototype d;
  d.working = Function(polyl(1e6L), polyl(1.0L, 1414.0L, 1e6L));
  d.working.design.filterType = 2;
  d.working.design.filterOrder = 2;
  d.working.design.lowPass = true;
  d.working.design.referenceFrequency = 1000.0;
  d.prototype = Function(polyl(1.0L), polyl(1.0L, 1.414L, 1.0L));
  d.prototype.design = d.working.design;
  d.prototype.design.normalised = true;
  d.prototype.design.prototype = true;
  d.workingCascade = Cascade(1e6L, {{Constant(1.0L), polysl(1.0L, 1414.0L, 1e6L)}});
  d.workingCascade.poleFrequency[1] = 1000.0L;
  d.workingCascade.poleQ[1] = 0.7072L;
  d.workingCascade.factored = d.working;
  d.prototypeCascade = Cascade(1.0L, {{Constant(1.0L), polysl(1.0L, 1.414L, 1.0L)}});
  d.prototypeCascade.poleFrequency[1] = 1.0L;
  d.prototypeCascade.poleQ[1] = 0.7072L;
  d.prototypeCascade.factored = d.prototype;
  return d;
}

TEST_F(FunctionWindowTest, PrototypeBoxDrawsCopiesPrintsListsAndSendsThePrototype) {
  const DesignAndPrototype d = ButterworthPair();
  FillContinuous(d.working, d.workingCascade, MakeSingleSectionSet(d.working));
  sfuncProtoStandard = MakeSingleSectionSet(d.prototype);
  sfuncProtoStandard.factored = d.prototype;
  sfuncProtoCascade = d.prototypeCascade;
  sfuncProtoParallel = sfuncProtoStandard;
  protoFunction = d.prototype;
  TForm* host = new TForm(Application);
  TMemo* num = new TMemo(host);
  TMemo* den = new TMemo(host);
  MainWindowLinks links;
  links.customNumerator = [num] { return num; };
  links.customDenominator = [den] { return den; };
  SetMainWindowLinks(links);
  TGSfunc* w = OpenContinuous();
  w->vector->userClick();
  std::vector<Item> items = Painted(w);
  EXPECT_TRUE(Has(items, "1414"));
  EXPECT_TRUE(Has(items, "2nd Order Low Pass Butterworth"));  // the caption of the drawn set
  EXPECT_NE(w->Data->Text().find("1414"), std::string::npos);

  w->Proto->userClick();
  // The listing is refilled and the picture repainted from the prototype's sets.
  EXPECT_EQ(w->Data->Text().find("1414"), std::string::npos);
  EXPECT_NE(w->Data->Text().find("1.414"), std::string::npos);
  items = Texts(w);
  EXPECT_TRUE(Has(items, "1.414"));
  items = Painted(w);
  EXPECT_TRUE(Has(items, "1.414"));
  EXPECT_FALSE(Has(items, "1414"));
  // The window draws the prototype with the working function's snapshot: the caption
  // still names the design the prototype belongs to.
  EXPECT_TRUE(Has(items, "2nd Order Low Pass Butterworth"));
  // The cascade form takes the prototype's cascade: its pole frequency 1, not 1000.
  w->Casc->userClick();
  items = Painted(w);
  EXPECT_TRUE(Has(items, "Wo = 1"));
  EXPECT_FALSE(Has(items, "Wo = 1000"));
  // Copy and Print render the same set.
  w->Copy->userClick();
  const std::vector<Item> copied = ClipboardTexts();
  EXPECT_TRUE(Has(copied, "Wo = 1"));
  EXPECT_FALSE(Has(copied, "Wo = 1000"));
  // On the clipboard picture the caption's top is 120 above the picture's foot.
  const Item* copiedCaption = Find(copied, "2nd Order Low Pass Butterworth");
  ASSERT_NE(copiedCaption, nullptr);
  EXPECT_EQ(copiedCaption->cell.Top, graphics->MonClip->Height() - 120);
  Printer()->clearPages();
  morvane::DialogAnswers::pushPrint(true);
  w->print->Click();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  std::vector<Item> printed;
  for (const auto& r : Printer()->Pages()[0].surface->records())
    if (r.op == TRecordingDevice::Op::Text) printed.push_back({r.text, r.rect, r.font.pixelHeight, r.font.color});
  EXPECT_TRUE(Has(printed, "Wo = 1"));
  EXPECT_FALSE(Has(printed, "Wo = 1000"));
  // On paper 140 page units of 721 above the foot, without the screen's 20.
  const Item* printedCaption = Find(printed, "2nd Order Low Pass Butterworth");
  ASSERT_NE(printedCaption, nullptr);
  const int ph = Printer()->PageHeight();
  EXPECT_EQ(printedCaption->cell.Top, ph - ph * 140 / 721);
  // Send to Custom takes the prototype's standard function.
  w->Stan->userClick();
  w->Cust->Click();
  ASSERT_EQ(den->Lines()->Count(), 3);
  EXPECT_EQ(num->Lines()->Strings(0), "1");
  EXPECT_EQ(den->Lines()->Strings(1), "1.414");
  // Unchecked again: the working function.
  w->Proto->userClick();
  EXPECT_TRUE(Has(Painted(w), "1414"));
}

// Ten sections at 20 digits: a drawing several windows wide, whose numerator row (K and ten
// "(S)") is much shorter than its denominator row.
polyml WideCascade() {
  std::vector<std::pair<polysl, polysl>> sections;
  for (int i = 1; i <= 10; ++i)
    sections.push_back({polysl(1.0L, 0.0L), polysl(1.0L, 600.0L * std::sqrt(2.0L + i), 1e8L * std::sqrt(1.0L + i))});
  polyml c = Cascade(2.0L, sections);
  for (int i = 1; i <= 10; ++i) c.poleFrequency[i] = c.poleQ[i] = 0.0L;
  return c;
}

poly2l WideFunction() {
  poly2l h = Function(polyl(1.0L), polyl(1.0L, 1.0L));
  h.design.digits = 20;
  h.design.continuousForm = 2;
  h.design.filterType = 2;
  h.design.filterOrder = 20;
  h.design.bandPass = true;
  h.design.centreDefined = true;
  h.design.referenceFrequency = 1e4;
  h.design.bandWidth = 1e3;
  CopyRecordText(h.date, "Tue Dec 15 2026");
  return h;
}

// The continuous window opened on the wide cascade.
TGSfunc* OpenWide() {
  const poly2l h = WideFunction();
  polyml wide = WideCascade();
  wide.factored = h;
  FillContinuous(h, wide, MakeSingleSectionSet(h));
  return OpenContinuous();
}

// The height of Arial text of a size, as the drawing surface measures it.
int TextHeightAt(int size) {
  TCanvas* c = graphics->Canvas();
  c->Font()->setName("Arial");
  c->Font()->setSize(size);
  return c->TextHeight("H");
}

TEST_F(FunctionWindowTest, FitScalesTheDrawingIntoTheWindow) {
  TGSfunc* w = OpenWide();
  const int W = w->ClientWidth();
  Painted(w);
  std::vector<Item> items = Painted(w);
  ASSERT_TRUE(w->ScrollBar->Visible());
  const int unscaledWidth = transferContentWidth - 100;
  ASSERT_GT(unscaledWidth, W);
  // The fitted scale: the smaller of (W / 2) / (10 x the height of 14-point text) and
  // (W - 100) / the unscaled width; the line font is 12 points times it, truncated.
  const auto lineHeight = [&](int contentWidth) {
    const double scale = std::min(double(W / 2) / (10 * TextHeightAt(14)), double(W - 100) / contentWidth);
    return TextHeightAt(std::max(1, int(12 * scale)));
  };
  // A selection and a scrolled view are given up by the Fit click.
  w->ScrollBar->setPosition(120);
  w->copyRegion.selected = 1;
  w->Zoom->userClick();
  EXPECT_TRUE(w->transferFunction.design.fit);
  EXPECT_TRUE(sfuncFunction.design.fit);
  EXPECT_FALSE(w->copyRegion.selected);
  EXPECT_EQ(w->ScrollBar->Position(), 0);
  items = Painted(w);
  EXPECT_FALSE(w->ScrollBar->Visible());
  EXPECT_EQ(transferContentWidth, W);
  // Smaller fonts, the bar centred, every item inside the window.
  const Item* paren = Find(items, "(");
  ASSERT_NE(paren, nullptr);
  EXPECT_EQ(paren->cell.Height(), lineHeight(unscaledWidth));
  EXPECT_LT(paren->cell.Height(), TextHeightAt(12));
  const auto bars = Bars(w);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR((bars[0].first + bars[0].second) / 2, W / 2, 1);
  for (const Item& i : items) {
    EXPECT_GE(i.cell.Left, 0) << i.text;
    EXPECT_LE(i.cell.Right, W) << i.text;
  }

  // A small function grows instead, by the first bound.
  const poly2l small = Function(polyl(1.0L), polyl(1.0L, 1.0L));
  w->standardSet = MakeSingleSectionSet(small);
  w->standardSet.factored = small;
  w->Stan->userClick();
  w->Zoom->userClick();
  Painted(w);
  const int smallWidth = transferContentWidth - 100;
  w->Zoom->userClick();
  items = Painted(w);
  const Item* s = Find(items, "S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cell.Height(), lineHeight(smallWidth));
  EXPECT_GT(s->cell.Height(), 3 * TextHeightAt(12) / 2);
}

TEST_F(FunctionWindowTest, PanelButtonsPrintCopyAndSaveTheListing) {
  morvane::test::TempFolder settings("morvane-tf-settings");
  morvane::test::TempFolder files("morvane-tf-files");
  settingsFolder = settings.path();
  FillContinuous(h_, Cascade(1.0L, {{Constant(1.0L), polysl(1.0L, 1.414L, 1.0L)}}), MakeSingleSectionSet(h_));
  TGSfunc* w = OpenContinuous();
  w->vector->userClick();
  ASSERT_TRUE(w->Vectors->Visible());
  const int lines = w->Data->Lines()->Count();
  ASSERT_GE(lines, 3);
  std::vector<std::string> listing;
  for (int i = 0; i < lines; ++i) listing.push_back(w->Data->Lines()->Strings(i));

  // Print: the listing's lines, in order, on a portrait page.
  Printer()->clearPages();
  morvane::DialogAnswers::pushPrint(true);
  w->PrintVec->Click();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  std::vector<std::string> printed;
  for (const auto& r : Printer()->Pages()[0].surface->records())
    if (r.op == TRecordingDevice::Op::Text) printed.push_back(r.text);
  EXPECT_EQ(printed, listing);
  EXPECT_EQ(Printer()->Pages()[0].orientation, poPortrait);

  // Copy: the whole listing without a selection, else just the selection.
  Clipboard()->setAsText("");
  w->Data->setSelStart(0);
  w->Data->setSelLength(0);
  w->CopyVec->Click();
  EXPECT_EQ(Clipboard()->AsText(), w->Data->Text());
  EXPECT_EQ(w->Data->SelLength(), int(w->Data->Text().size()));
  w->Data->setSelStart(2);
  w->Data->setSelLength(5);
  w->CopyVec->Click();
  EXPECT_EQ(Clipboard()->AsText(), w->Data->Text().substr(2, 5));

  // Save: through the vectors' save dialog, into the chosen file, line by line.
  const auto target = files.path() / "listing.dat";
  morvane::DialogAnswers::pushSave(target.string());
  w->SaveVec->Click();
  std::string expected;
  for (const std::string& line : listing) expected += line + "\n";
  EXPECT_EQ(morvane::test::contents(target), expected);
  EXPECT_EQ(morvane::test::contents(settings.path() / "vecdirectory.ini"), files.path().string());
  settingsFolder.clear();
}

TEST_F(FunctionWindowTest, ScrollOffsetMovesTheDrawingAndTheCaptionArea) {
  TGSfunc* w = OpenWide();
  const int W = w->ClientWidth(), H = w->ClientHeight();
  // The first paint shows the scroll bar; the date already keeps above it.
  std::vector<Item> items = Painted(w);
  ASSERT_TRUE(w->ScrollBar->Visible());
  const int bar = w->ScrollBar->Height();
  ASSERT_GT(bar, 0);
  const Item* date = Find(items, "Tue Dec 15 2026");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->cell.Top, H - bar - 20);
  EXPECT_EQ(date->cell.Left, W - date->cell.Width() - 40);
  const std::string heading = "20th Order Band Pass Butterworth";
  const Item* caption = Find(items, heading);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->cell.Left, W / 2 - caption->cell.Width() / 2);
  EXPECT_EQ(caption->cell.Top, H - 140 + 20);
  const int left0 = Bars(w).at(0).first;
  EXPECT_EQ(left0, 50);

  // Scrolled: the drawing, the title, the caption and the date all move by W x p / page.
  w->ScrollBar->setPosition(40);
  items = Painted(w);
  const int offset = W * 40 / w->ScrollBar->PageSize();
  ASSERT_GT(offset, 0);
  EXPECT_EQ(Bars(w).at(0).first, left0 - offset);
  caption = Find(items, heading);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->cell.Left, W / 2 - offset - caption->cell.Width() / 2);
  const Item* title = Find(items, "Continuous Transfer Function");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->cell.Left, W / 2 - title->cell.Width() / 2 - offset);
  date = Find(items, "Tue Dec 15 2026");
  EXPECT_EQ(date->cell.Left, W - date->cell.Width() - 40 - offset);

  // After the long-FIR message nothing is drawn to scroll to: the caption stays centred
  // while the bar is still shown from the drawing before.
  poly2l fir = WideFunction();
  fir.design.fir = true;
  fir.design.firDegree = 300;
  fir.design.filterOrder = 300;
  fir.design.continuousForm = 2;
  w->cascadeSet.factored = fir;
  items = Painted(w);
  ASSERT_TRUE(w->ScrollBar->Visible());
  ASSERT_TRUE(Has(items, "Use VEC Button to View Transfer Function"));
  caption = Find(items, "301 Tap Band Pass Rectangular");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->cell.Left, W / 2 - caption->cell.Width() / 2);
}

// The numerator row is centred over the bar. When it is much shorter than the denominator
// row (an order-20 band pass at 20 digits: K and twenty "(S)" over twenty wide quadratics),
// the view at the scroll bar's start shows only denominators; the numerators come into view
// half way along.
TEST_F(FunctionWindowTest, ShortNumeratorRowSitsOverTheMiddleOfAWideBar) {
  TGSfunc* w = OpenWide();
  const int W = w->ClientWidth();
  Painted(w);
  std::vector<Item> items = Painted(w);
  const auto bar = Bars(w).at(0);
  int numLeft = 1 << 30, numRight = -(1 << 30), barY = 0;
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Line && r.points[0].y == r.points[1].y) barY = r.points[0].y;
  for (const Item& i : items)
    if (i.cell.Bottom <= barY && i.cell.Top > barY - 60) {
      numLeft = std::min(numLeft, int(i.cell.Left));
      numRight = std::max(numRight, int(i.cell.Right));
    }
  ASSERT_LT(numLeft, numRight);
  EXPECT_NEAR((numLeft + numRight) / 2, (bar.first + bar.second) / 2, 2);
  EXPECT_GT(numLeft, W);  // out of view at the start
  // Scrolled so that the bar's middle is in the middle of the window.
  const int middle = (bar.first + bar.second) / 2 - W / 2;
  w->ScrollBar->setPosition(middle * w->ScrollBar->PageSize() / W);
  items = Painted(w);
  int shown = 0;
  for (const Item& i : items)
    if (i.text == "S" && i.cell.Left >= 0 && i.cell.Right <= W && i.cell.Bottom <= barY) ++shown;
  EXPECT_EQ(shown, 10);
}

// The discrete picture names its transformation under the title, from the title's left edge,
// and its caption under the function, from its own snapshot.
TEST_F(FunctionWindowTest, DiscreteTitleCarriesTheTransformationBlock) {
  poly2l z = Function(polyl(1.0L, 2.0L, 1.0L), polyl(1.0L, -0.9428L, 0.3333L));
  z.design.discrete = true;
  z.design.matchedZ = true;
  z.design.samplePeriod = 1.0 / 8000.0;
  z.design.filterType = 3;
  z.design.filterOrder = 2;
  z.design.highPass = true;
  z.design.standardCutOff = true;
  z.design.passBandRipple = 0.5;
  z.design.referenceFrequency = 2 * pi * 1000.0;
  z.design.hertzUnits = true;
  CopyRecordText(z.name, "Discrete Transfer Function");
  zfuncFunction = z;
  zfuncStandard = MakeSingleSectionSet(z);
  zfuncStandard.factored = z;
  TGZfunc* d = OpenDiscrete();
  const std::vector<Item> items = Painted(d);
  const Item* title = Find(items, "Discrete Transfer Function");
  const Item* name = Find(items, "Matched Z Transformation");
  const Item* rate = Find(items, "Sample Frequency = 8.000 KHz");
  ASSERT_TRUE(title != nullptr && name != nullptr && rate != nullptr);
  EXPECT_EQ(name->cell.Left, title->cell.Left);
  EXPECT_EQ(name->cell.Top, 60);
  EXPECT_EQ(rate->cell.Left, title->cell.Left);
  EXPECT_EQ(rate->cell.Top, 75);
  EXPECT_TRUE(Has(items, "2nd Order High Pass Chebyshev I"));
  EXPECT_TRUE(Has(items, "Pass Band Frequency = 1.000 KHz"));
  EXPECT_TRUE(Has(items, "Pass Band Ripple = 500.0 mdB"));
}

}  // namespace
