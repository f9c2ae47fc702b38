/*
 * Runs the dialog in which up to ten stop-band zeros are typed, as ratios or as frequencies, and
 * keeps the shared zero list in step with its text boxes. Edits, layout changes, Clear and Cancel
 * lead to StoreStopBandZeros, which rereads the boxes, rewrites the ratio list and the positions
 * and reports a design change. The list therefore follows the typing at once: OK checks it and
 * closes, while Cancel puts back the texts saved when the form was shown. zeroOrder decides how
 * many rows are shown and read.
 */
#include "mainwindow/zerosdialog.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/configfile.h"
#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "gui/formbuilder.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"

using namespace morvane::handlers;

namespace {

using K = TControlKind;
using morvane::Bounds;
using morvane::ControlRow;

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;
constexpr long double kTinyDivisor = 1e-100L;

// The group's size, the edits' widths and the rows' places.
constexpr int kGroupWidth = 340;
constexpr int kGroupHeight = 270;
constexpr int kZeroWidth = 70;
constexpr int kPositionWidth = 40;
constexpr int kButtonWidth = 70;
constexpr int kFirstRowTop = 120;
constexpr int kRowStep = 24;
constexpr int kEditHeight = 17;

TEdit* TAddZeros::*const kZeroFields[TAddZeros::kRows] = {
    &TAddZeros::Zero1, &TAddZeros::Zero2, &TAddZeros::Zero3, &TAddZeros::Zero4,
    &TAddZeros::Zero5, &TAddZeros::Zero6, &TAddZeros::Zero7, &TAddZeros::Zero8,
    &TAddZeros::Zero9, &TAddZeros::Zero10};
TEdit* TAddZeros::*const kPositionFields[TAddZeros::kRows] = {
    &TAddZeros::Seq1, &TAddZeros::Seq2, &TAddZeros::Seq3, &TAddZeros::Seq4,
    &TAddZeros::Seq5, &TAddZeros::Seq6, &TAddZeros::Seq7, &TAddZeros::Seq8,
    &TAddZeros::Seq9, &TAddZeros::Seq10};

// Many left positions are 0 here because placeButtons, FormCreate and AutoSequenceClick set them
// later from the real widths. The visibility of the edits is provisional too: FormActivate
// recomputes it from zeroOrder.
std::vector<ControlRow> dialogRows() {
  constexpr const char* group = "GroupBox1";
  auto label = [](const char* name, TLabel* TAddZeros::*field, Bounds b, const char* caption,
                  bool visible = true) {
    return ControlRow{.kind = K::Label, .name = name, .field = field, .parent = group,
                      .bounds = b, .caption = caption, .visible = visible};
  };
  auto button = [](const char* name, TButton* TAddZeros::*field, const char* caption,
                   void (TAddZeros::*onClick)(TObject*)) {
    return ControlRow{.kind = K::Button, .name = name, .field = field, .parent = group,
                      .bounds = {0, kGroupHeight - 30, kButtonWidth, 21}, .caption = caption,
                      .onClick = onClick};
  };
  std::vector<ControlRow> rows = {
      {.kind = K::GroupBox, .name = group, .field = &TAddZeros::GroupBox1,
       .bounds = {10, 10, kGroupWidth, kGroupHeight}},
      label("Label1", &TAddZeros::Label1, {0, 18, 0, 15}, "Enter Desired Stop Band Zeros"),
      {.kind = K::RadioGroup, .name = "ZeroFormat", .field = &TAddZeros::ZeroFormat,
       .parent = group, .bounds = {0, 36, 180, 38}, .caption = "Select Format",
       .items = {"Ratio", "Frequency"}, .columns = 2, .itemIndex = 0,
       .onClick = &TAddZeros::ZeroFormatClick},
      {.kind = K::CheckBox, .name = "AutoSequence", .field = &TAddZeros::AutoSequence,
       .parent = group, .bounds = {120, 80, 110, 17}, .caption = "Auto Sequence",
       .checked = true, .onClick = &TAddZeros::AutoSequenceClick},
      label("Zerotxt1", &TAddZeros::Zerotxt1, {0, kFirstRowTop - 18, 0, 15}, "Zeros"),
      label("Zerotxt2", &TAddZeros::Zerotxt2, {0, kFirstRowTop - 18, 0, 15}, "Zeros", false),
      label("Seqtxt1", &TAddZeros::Seqtxt1, {0, kFirstRowTop - 18, 0, 15}, "Position"),
      label("Seqtxt2", &TAddZeros::Seqtxt2, {0, kFirstRowTop - 18, 0, 15}, "Position", false),
  };
  static const char* const zeroNames[] = {"Zero1", "Zero2", "Zero3", "Zero4", "Zero5",
                                          "Zero6", "Zero7", "Zero8", "Zero9", "Zero10"};
  static const char* const positionNames[] = {"Seq1", "Seq2", "Seq3", "Seq4", "Seq5",
                                              "Seq6", "Seq7", "Seq8", "Seq9", "Seq10"};
  for (int i = 0; i < TAddZeros::kRows; ++i) {
    // Rows 6 to 10 share the tops of rows 1 to 5, as they form a second column: i = 7 gives 120 +
    // 2 * 24 = 168, the same as i = 2.
    const int top = kFirstRowTop + (i % 5) * kRowStep;
    rows.push_back({.kind = K::Edit, .name = zeroNames[i], .field = kZeroFields[i],
                    .parent = group, .bounds = {0, top, kZeroWidth, kEditHeight}, .text = "",
                    .visible = i >= 5, .onChange = &TAddZeros::ZeroChange});
    rows.push_back({.kind = K::Edit, .name = positionNames[i], .field = kPositionFields[i],
                    .parent = group, .bounds = {0, top, kPositionWidth, kEditHeight},
                    .text = "", .visible = false, .onChange = &TAddZeros::ZeroChange});
  }
  rows.push_back(button("Clear", &TAddZeros::Clear, "Clear", &TAddZeros::ClearClick));
  rows.push_back(button("Cancel", &TAddZeros::Cancel, "Cancel", &TAddZeros::CancelClick));
  rows.push_back(button("OK", &TAddZeros::OK, "OK", &TAddZeros::OKClick));
  return rows;
}

// A divisor keeps its sign (a real-axis zero is entered negative) and is at least 1e-100 in
// size, so that no ratio is infinite or NaN.
long double atLeastTiny(long double d) {
  return std::copysign(std::max(std::fabs(d), kTinyDivisor), d);
}

bool diplexerClass() { return diplexer1Class || diplexer2Class; }
// Classes whose zeros lie above the reference: the ratio is the value over the reference.
bool ratioIsValueOverReference() { return lowPassClass || bandPassClass; }

// The reference of the "Frequency" format, in the unit the main window shows. Storing takes
// the pass-band frequency for an asymmetric band design, the display always the width.
long double reference(bool storing) {
  // Dividing by 2 pi turns the stored angular value into hertz: 6283.19 becomes about 1000 when
  // hertzUnits is set.
  const long double unit = hertzUnits ? kTwoPi : 1.0L;
  if (lowPassClass || highPassClass) return passBandFrequency / unit;
  const bool asymmetric = storing && Main != nullptr && checkedAndShown(Main->Asymmetric);
  return (asymmetric ? passBandFrequency : passBandWidth) / unit;
}

// The frequency format applies while the class has a reference; a diplexer's list is kept
// as ratios whatever the dialog shows.
bool byFrequency(const TAddZeros& d) { return d.ZeroFormat->ItemIndex() == 1 && !diplexerClass(); }

std::string trimmedLeft(const std::string& s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

// Four digits, the prefix letter, and " RE" for a real-axis zero.
std::string shownZero(long double magnitude, bool realAxis) {
  return shownValue(magnitude) + (realAxis ? " RE" : "");
}

void setInstruction(TAddZeros& d) {
  std::string text = "Enter Stop Band Zero Ratios";
  if (d.ZeroFormat->ItemIndex() == 1) {
    if (lowPassClass || highPassClass) text = "Enter Stop Band Zero Frequencies";
    else if (!diplexerClass()) text = "Enter Stop Band Zero Bandwidths";
  }
  d.Label1->setCaption(text);
  morvane::CentreHorizontally({d.Label1});
}

void centreOver(TControl* label, const TControl* edit) {
  label->setLeft(edit->Left() + edit->Width() / 2 - label->Width() / 2);
}

}  // namespace

TAddZeros::TAddZeros(TComponent* Owner) : TForm(Owner) {
  setDesignName("AddZeros");
  setCaption("Add Stop Band Zeros");
  setBorderStyle(bsSingle);
  morvane::BuildControls(this, dialogRows());
  OnCreate = Bind(this, &TAddZeros::FormCreate);
  OnShow = Bind(this, &TAddZeros::FormShow);
  OnActivate = Bind(this, &TAddZeros::FormActivate);
  OnPaint = Bind(this, &TAddZeros::FormPaint);
  setVisible(false);
  SetStopBandZerosRestore(StoreStopBandZeros);
  AfterConstruction();
}

TAddZeros::~TAddZeros() {
  // Only the dialog that AddZeros points to clears the pointer and the restore function, so
  // destroying another instance leaves the live one connected.
  if (AddZeros == this) {
    AddZeros = nullptr;
    SetStopBandZerosRestore({});
  }
}

// Rows count from 1. The clamp keeps the index inside the table, so 0 gives row 1 and 11 gives row
// 10.
TEdit* TAddZeros::zeroEdit(int k) const { return this->*kZeroFields[std::clamp(k, 1, kRows) - 1]; }
TEdit* TAddZeros::positionEdit(int k) const {
  return this->*kPositionFields[std::clamp(k, 1, kRows) - 1];
}

void TAddZeros::placeButtons() {
  setClientWidth(GroupBox1->Width() + 20);
  setClientHeight(GroupBox1->Height() + 20);
  morvane::CentreInParent(GroupBox1);
  const int w = GroupBox1->ClientWidth();
  morvane::CentreHorizontally({Label1, Cancel});
  // With a client width of 340 and buttons 70 wide, integer division puts Clear at 48 and OK at
  // 222; Cancel, centred at 135, then has 17 pixels on either side.
  Clear->setLeft(w / 2 - 7 * Clear->Width() / 4);
  OK->setLeft(w / 2 + 3 * OK->Width() / 4);
}

void TAddZeros::applyColours() {
  setColor(TColor(colourScheme.backcolor));
  GroupBox1->setColor(TColor(colourScheme.forecolor));
}

void TAddZeros::FormCreate(TObject*) {
  placeButtons();
  morvane::CentreOnScreen(this);
  morvane::CentreHorizontally({ZeroFormat});
  const int format = configValues.ZeroFormat;
  if (format >= 0 && format < ZeroFormat->Items()->Count() && format != ZeroFormat->ItemIndex())
    ZeroFormat->setItemIndex(format);
  if (Main != nullptr && Main->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
}

void TAddZeros::FormShow(TObject*) {
  // AutoSequenceClick treats a hidden box as unchecked, so the box has to be visible for its tick
  // to count.
  AutoSequence->setVisible(true);
  for (int k = 1; k <= kRows; ++k) savedZeroTexts[k - 1] = zeroEdit(k)->Text();
  for (int k = 1; k <= kRows; ++k) {
    // An empty row is offered a default that falls by 2 per row: with zeroOrder 9, rows 1 to 4 get
    // 8, 6, 4 and 2.
    const int position = zeroEdit(k)->Text().empty() ? zeroOrder - (2 * k - 1)
                                                     : stopBandZeroPositions[k];
    positionEdit(k)->setText(std::to_string(position));  // stores the list again
  }
}

void TAddZeros::FormActivate(TObject*) {
  applyColours();
  for (int k = 1; k <= kRows; ++k) {
    // Row k needs an order of at least 2k, which matches the zeroOrder / 2 rows that
    // StoreStopBandZeros reads: order 9 shows rows 1 to 4. The last row's test, 20 or more,
    // follows the same rule.
    const bool shown = k < kRows ? zeroOrder > 2 * k - 1 : zeroOrder >= 20;
    zeroEdit(k)->setVisible(shown);
    positionEdit(k)->setVisible(shown);
    zeroEdit(k)->setHeight(controlHeight - 1);
    positionEdit(k)->setHeight(controlHeight - 1);
  }
  placeButtons();
  // This must follow the loop above, because it derives the visibility of the position edits from
  // that of the zero edits.
  AutoSequenceClick(this);
  // A diplexer has no reference for frequencies: only ratios are offered.
  TStrings* items = ZeroFormat->Items();
  // Testing the item count keeps repeated activations from deleting or adding the entry twice.
  if (diplexerClass() && items->Count() == 2) items->Delete(1);
  else if (!diplexerClass() && items->Count() == 1) items->Add("Frequency");
  setInstruction(*this);
}

void TAddZeros::FormPaint(TObject*) { applyColours(); }

void TAddZeros::ZeroFormatClick(TObject*) {
  const bool toFrequency = ZeroFormat->ItemIndex() == 1;
  setInstruction(*this);
  if (!diplexerClass()) {
    const long double ref = reference(false);
    const bool over = ratioIsValueOverReference();
    for (int k = 1; k <= kRows; ++k) {
      TEdit* e = zeroEdit(k);
      if (e->Text().empty()) continue;
      const long double v = ParseEngValue(e->Text());
      const long double a = std::fabs(v);
      long double shown = 0.0L;
      // With a reference of 1000, ratio 2 gives 2000 for low pass and 500 for high pass; going
      // back, 2000 / 1000 and 1000 / 500 both give 2.
      if (toFrequency) shown = over ? ref * a : ref / atLeastTiny(a);
      else shown = over ? a / atLeastTiny(ref) : ref / atLeastTiny(a);
      e->setText("");
      e->setText(shownZero(shown, v < 0.0L));  // stores the list in the new format
    }
  }
  morvane::CentreHorizontally({Label1});
}

void TAddZeros::AutoSequenceClick(TObject*) {
  const bool twoColumns = zeroOrder >= 12;
  const bool positions = !AutoSequence->Checked() || !AutoSequence->Visible();
  const int w = GroupBox1->ClientWidth();
  const int wz = Zero1->Width();
  const int ws = Seq1->Width();
  const int gap = ws / 5;
  for (int k = 1; k <= 5; ++k) {
    TEdit* left = zeroEdit(k);
    TEdit* right = zeroEdit(k + 5);
    // Each branch centres the whole block in the group. With a client width of 340, zero edits of
    // 70, position edits of 40 and a gap of 8, a single column starts at 135 alone and at 111 with
    // positions, where 111 + 70 + 8 + 40 = 229 leaves the same 111 on the right. Two columns start
    // at 83 and 187 alone, and at 34 and 187 with positions.
    if (!twoColumns && !positions) {
      left->setLeft((w - wz) / 2);
    } else if (twoColumns && !positions) {
      left->setLeft(w / 2 - 5 * wz / 4);
      right->setLeft(w / 2 + wz / 4);
    } else if (!twoColumns) {
      left->setLeft((w - wz - 6 * ws / 5) / 2);
    } else {
      left->setLeft((w - 5 * wz / 2 - 24 * ws / 10) / 2);
    }
    positionEdit(k)->setLeft(left->Left() + wz + gap);
    if (twoColumns && positions) right->setLeft(positionEdit(k)->Left() + ws + wz / 2);
    if (!twoColumns) right->setLeft(left->Left());
    positionEdit(k + 5)->setLeft(right->Left() + wz + gap);
  }
  centreOver(Zerotxt1, Zero1);
  centreOver(Zerotxt2, Zero6);
  centreOver(Seqtxt1, Seq1);
  centreOver(Seqtxt2, Seq6);
  Zerotxt2->setVisible(twoColumns);
  Seqtxt1->setVisible(positions);
  Seqtxt2->setVisible(twoColumns && positions);
  // Reads the visibility of Seqtxt1, so it must come after the captions are set.
  for (int k = 1; k <= kRows; ++k)
    positionEdit(k)->setVisible(zeroEdit(k)->Visible() && Seqtxt1->Visible());
  // The check box decides whether positions are stored as 0 or taken from the edits, so the list
  // is stored again.
  StoreStopBandZeros();
}

void TAddZeros::OKClick(TObject*) {
  if (filterOrderHi == 0) {
    for (int r = 1; r <= stopBandZeroCount; ++r) {
      // The list holds ratios in both formats, so one test serves all classes. With a reference of
      // 1000, a zero at 800 for low pass and one at 1250 for high pass both store 0.8 and are
      // refused; only the wording differs.
      const long double ratio = stopBandZeroRatios.c[r];
      // Negative ratios, the real-axis zeros, pass this test whatever their size.
      if (!(ratio > 0.0L && ratio <= 1.0L)) continue;
      const char* why = "has a ratio of less than or equal to 1.";
      if (byFrequency(*this)) {
        why = lowPassClass    ? "is less than or equal to the pass band frequency"
              : highPassClass ? "is greater than or equal to the pass band frequency"
              : bandPassClass ? "is less than or equal to the pass band width"
                              : "is greater than or equal to the pass band width";
      }
      ShowErrorBox("Error!", "At least one of your Stop Band Zeros", std::string(why));
      return;
    }
  }
  DesignChanged();
  Close();
}

void TAddZeros::ClearClick(TObject*) {
  for (int k = 1; k <= kRows; ++k) zeroEdit(k)->setText("");
  // Stores even if the boxes were already empty. savedZeroTexts is not touched, so Cancel can
  // still bring the earlier zeros back.
  StoreStopBandZeros();
}

void TAddZeros::CancelClick(TObject*) {
  for (int k = 1; k <= kRows; ++k) zeroEdit(k)->setText(savedZeroTexts[k - 1]);
  StoreStopBandZeros();
  Close();
}

void TAddZeros::ZeroChange(TObject*) { StoreStopBandZeros(); }

// Rebuilds the list by packing the filled rows without gaps: rows holding 2, nothing and 3 become
// c[1] = 2 and c[2] = 3 with a count of 2. Without a dialog it returns and leaves the stored
// values alone.
void StoreStopBandZeros() {
  TAddZeros* d = AddZeros;
  if (d == nullptr) return;
  // Rows past this count are ignored even if they still hold text: order 9 reads 4 rows, order 30
  // reads 10.
  const int n = std::min(d->zeroOrder / 2, TAddZeros::kRows);
  const bool autoSequence = d->AutoSequence->Checked();
  polyl& list = stopBandZeroRatios;
  int r = 0;
  for (int i = 1; i <= n; ++i) {
    // r is still below i at this point, so clearing entry i cannot wipe a position stored by an
    // earlier row.
    stopBandZeroPositions[i] = 0;
    const std::string zero = trimmedLeft(d->zeroEdit(i)->Text());
    if (zero.empty()) continue;
    const long double ratio = ParseEngValue(zero);
    // A value of 0 counts as no entry and does not use up a place in the list.
    if (ratio == 0.0L) continue;
    ++r;
    list.c[r] = ratio;
    stopBandZeroPositions[r] = autoSequence ? 0 : ReadPlainInteger(d->positionEdit(i)->Text());
  }
  list.degree = r;
  stopBandZeroCount = r;
  if (byFrequency(*d)) {
    const long double ref = reference(true);
    const bool over = ratioIsValueOverReference();
    // atLeastTiny keeps the sign, so a real-axis zero stays negative: with a reference of 1000,
    // -2000 becomes -2 for low pass.
    for (int k = 1; k <= r; ++k)
      list.c[k] = over ? list.c[k] / atLeastTiny(ref) : ref / atLeastTiny(list.c[k]);
  }
  // Copied after the conversion, so both lists hold ratios.
  stopBandZerosEntered = list;
  if (Main != nullptr)
    Main->Zeros->setCaption(r >= 1 ? "Have Stop Band Zeros" : "Add Stop Band Zeros");
  DesignChanged();
}
