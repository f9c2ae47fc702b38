/*
 * Builds and runs the dialog that edits the program's colours. A constant table ties each colour
 * entry to a label, a swatch and a default button, and shared handlers find the row from the
 * control that sent the event. Edits go into the working copy colourSchemeEdit; Apply and OK copy
 * it to the active colourScheme, and OK also writes the file. FormShow keeps the active colours in
 * colourSchemeSaved, which Cancel puts back, so an applied change can still be undone until OK
 * replaces that snapshot.
 */
#include "settings/colorpage.h"

#include <vector>

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/formbuilder.h"
#include "settings/repaint.h"

namespace {

using K = TControlKind;

// One colour row. The member pointer picks the same entry out of whichever scheme it is applied
// to: working copy or defaults. The places are relative to the group box, not to the form.
struct RowPlace {
  std::uint32_t colourscheme::*entry;
  int group;  // index into kGroups
  const char* label;
  const char* caption;
  const char* swatch;
  const char* button;
  int top;
  int swatchLeft;
  int buttonLeft;
};

// The record's order; the places of the form.
constexpr RowPlace kPlaces[TColorPage::kRows] = {
    {&colourscheme::forecolor, 0, "Forecolortxt", "Foreground", "foreim", "forebut", 42, 74, 184},
    {&colourscheme::backcolor, 0, "Backcolortxt", "Background", "backim", "backbut", 16, 74, 184},
    {&colourscheme::cur1grcolor, 1, "cur1grrtxt", "Curve 1", "cur1grim", "curgr1but", 18, 74, 184},
    {&colourscheme::cur2grcolor, 1, "cur2grtxt", "Curve 2", "cur2grim", "cur2grbut", 42, 74, 183},
    {&colourscheme::cur3grcolor, 1, "cur3grtxt", "Curve 3", "cur3grim", "cur3grbut", 66, 74, 183},
    {&colourscheme::basegrcolor, 1, "Label1", "Base Curves", "basegrim", "basegrbut", 90, 74, 183},
    {&colourscheme::gridgrcolor, 1, "gridgrtxt", "Grid", "gridgrim", "gridgrbut", 114, 74, 183},
    {&colourscheme::txtgrcolor, 1, "txtgrtxt", "Text", "txtgrim", "txtgrbut", 138, 73, 183},
    {&colourscheme::foregrcolor, 1, "foregrtxt", "Forground", "foregrim", "foregrbut", 162, 74, 183},
    {&colourscheme::backgrcolor, 1, "backgrtxt", "Background", "backgrim", "backgrbut", 186, 74, 183},
    {&colourscheme::cur1prcolor, 2, "cur1prtxt", "Curve 1", "cur1prim", "cur1prbut", 18, 74, 184},
    {&colourscheme::cur2prcolor, 2, "cur2prtxt", "Curve 2", "cur2prim", "cur2prbut", 42, 74, 183},
    {&colourscheme::cur3prcolor, 2, "cur3prtxt", "Curve 3", "cur3prim", "cur3prbut", 66, 74, 183},
    {&colourscheme::baseprcolor, 2, "baseprtxt", "Base Curves", "baseprim", "baseprbut", 90, 74, 183},
    {&colourscheme::gridprcolor, 2, "gridprtxt", "Grid", "gridprim", "gridprbut", 114, 74, 183},
    {&colourscheme::txtprcolor, 2, "txtprtxt", "Text", "txtprim", "txtprbut", 138, 74, 183},
    {&colourscheme::changecolor, 3, "changetxt", "Changed", "changeim", "Changebut", 42, 74, 184},
    {&colourscheme::capturecolor, 3, "capturetxt", "Captured", "captureim", "Capturebut", 18, 74, 184},
};

// The position here is the group number used in kPlaces, and GroupMouseMove looks the boxes up by
// these names, so they must match the names given in the constructor's table.
constexpr const char* kGroups[4] = {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4"};

constexpr int kSwatchWidth = 97;
constexpr int kSwatchHeight = 17;

TColor colourOf(std::uint32_t value) { return TColor(value); }

}  // namespace

// Controls are built first, then looked up into rows, and the events are bound last, because the
// handlers work on the group boxes, rows and ColorDialog made here.
TColorPage::TColorPage(TComponent* Owner) : TForm(Owner) {
  setDesignName("ColorPage");
  setCaption("Change Color Settings");
  setBorderStyle(bsSingle);

  std::vector<morvane::ControlRow> table = {
      {.kind = K::GroupBox, .name = "GroupBox1", .field = &TColorPage::GroupBox1,
       .bounds = {8, 8, 240, 73}, .caption = "Main Colors",
       .onMouseMove = &TColorPage::GroupMouseMove},
      {.kind = K::GroupBox, .name = "GroupBox2", .field = &TColorPage::GroupBox2,
       .bounds = {8, 88, 240, 217}, .caption = "Monitor Graph Colors",
       .onMouseMove = &TColorPage::GroupMouseMove},
      {.kind = K::GroupBox, .name = "GroupBox3", .field = &TColorPage::GroupBox3,
       .bounds = {256, 88, 240, 169}, .caption = "Printer Graph Colors",
       .onMouseMove = &TColorPage::GroupMouseMove},
      {.kind = K::GroupBox, .name = "GroupBox4", .field = &TColorPage::GroupBox4,
       .bounds = {256, 8, 240, 72}, .caption = "Circuits",
       .onMouseMove = &TColorPage::GroupMouseMove},
  };
  // Adds three controls for each colour. With top 42 the label sits at 44, to line up with the
  // text, and the swatch and button at 42; a swatch from 74 ends at 171, short of the button at
  // 183 or 184.
  for (const RowPlace& p : kPlaces) {
    const std::string parent = kGroups[p.group];
    table.push_back({.kind = K::Label, .name = p.label, .parent = parent,
                     .bounds = {8, p.top + 2, 64, 15}, .caption = p.caption, .autoSize = false});
    table.push_back({.kind = K::Image, .name = p.swatch, .parent = parent,
                     .bounds = {p.swatchLeft, p.top, kSwatchWidth, kSwatchHeight}, .autoSize = false,
                     .onClick = &TColorPage::SwatchClick,
                     .onMouseMove = &TColorPage::SwatchMouseMove});
    table.push_back({.kind = K::Button, .name = p.button, .parent = parent,
                     .bounds = {p.buttonLeft, p.top, 49, 17}, .caption = "Default",
                     .onClick = &TColorPage::RowDefaultClick});
  }
  table.push_back({.kind = K::BitBtn, .name = "Default", .field = &TColorPage::Default,
                   .bounds = {296, 264, 75, 17}, .caption = "Default",
                   .onClick = &TColorPage::DefaultClick});
  table.push_back({.kind = K::BitBtn, .name = "Cancel", .field = &TColorPage::Cancel,
                   .bounds = {384, 264, 75, 17}, .caption = "Cancel",
                   .onClick = &TColorPage::CancelClick});
  table.push_back({.kind = K::Button, .name = "Apply", .field = &TColorPage::Apply,
                   .bounds = {296, 288, 75, 17}, .caption = "Apply",
                   .onClick = &TColorPage::ApplyClick});
  table.push_back({.kind = K::Button, .name = "OK", .field = &TColorPage::OK,
                   .bounds = {384, 288, 75, 17}, .caption = "OK", .onClick = &TColorPage::OKClick});
  morvane::BuildControls(this, table);

  // rows keeps the order of kPlaces, so one index serves both. A name that finds no control of the
  // expected type gives null, and paintSwatch uses the swatch without a check.
  for (int i = 0; i < kRows; ++i) {
    const RowPlace& p = kPlaces[i];
    rows[i] = {dynamic_cast<TLabel*>(FindComponent(p.label)),
               dynamic_cast<TImage*>(FindComponent(p.swatch)),
               dynamic_cast<TButton*>(FindComponent(p.button)), p.group, p.entry};
  }
  ColorDialog = new TColorDialog(this);
  ColorDialog->setOptions(cdFullOpen);
  // Must come before FormCreate runs, which loads the saved custom colours into the same array.
  WhiteCustomColours(*ColorDialog->CustomColors());

  OnCreate = Bind(this, &TColorPage::FormCreate);
  OnShow = Bind(this, &TColorPage::FormShow);
  OnActivate = Bind(this, &TColorPage::FormActivate);
  OnPaint = Bind(this, &TColorPage::FormPaint);
  OnClose = Bind(this, &TColorPage::FormClose);
  AfterConstruction();
}

// Accepts a row's swatch or its default button; another sender gives -1, on which the callers do
// nothing.
int TColorPage::rowOf(const TObject* sender) const {
  for (int i = 0; i < kRows; ++i)
    if (sender == rows[i].swatch || sender == rows[i].defaultButton) return i;
  return -1;
}

// Paints from the working copy, so unapplied edits show. A 97 by 17 swatch has a 93 by 13 colour
// area normally, and 89 by 9 under the mouse, where the black border grows from 2 to 4 pixels.
void TColorPage::paintSwatch(const Row& row, Frame frame) {
  TCanvas* c = row.swatch->Canvas();
  const int w = row.swatch->Width();
  const int h = row.swatch->Height();
  const int inset = frame == Frame::Hover ? 4 : 2;
  // ColourOnly leaves the outer 2 pixels alone and covers the inner part of a hover border, which
  // turns a hovered swatch back to normal without redrawing the black.
  if (frame != Frame::ColourOnly) {
    c->Brush()->setColor(clBlack);
    c->FillRect(TRect(0, 0, w, h));
  }
  c->Brush()->setColor(colourOf(colourSchemeEdit.*row.entry));
  c->FillRect(TRect(inset, inset, w - inset, h - inset));
}

void TColorPage::PaintAllSwatches() {
  for (const Row& row : rows) paintSwatch(row, Frame::Normal);
}

void TColorPage::FormCreate(TObject*) {
  // Sizes the form from its outermost boxes: 256 + 240 + 10 gives a width of 506, and 88 + 217 +
  // 10 a height of 315. Centring follows because it depends on the final size.
  setClientWidth(GroupBox3->Left() + GroupBox3->Width() + 10);
  setClientHeight(GroupBox2->Top() + GroupBox2->Height() + 10);
  morvane::CentreOnScreen(this);
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main != nullptr && main->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
  // The first page of a run reads the file's colours again; every page reads the custom
  // colours the last OK saved, so that its own OK does not write sixteen white ones over them.
  if (colourFileLoaded) {
    LoadColourFile(nullptr, ColorDialog->CustomColors());
  } else {
    LoadColourFile(&colourScheme, ColorDialog->CustomColors());
    colourSchemeEdit = colourScheme;  // the swatches start from the colours in force
    colourFileLoaded = true;
  }
}

// Takes the snapshot that Cancel returns to.
void TColorPage::FormShow(TObject*) { colourSchemeSaved = colourScheme; }

void TColorPage::FormActivate(TObject*) {
  PaintAllSwatches();
  FormPaint(this);
}

// The page shows the active main colours, not the working copy.
void TColorPage::FormPaint(TObject*) {
  const TColor back = colourOf(colourScheme.backcolor);
  const TColor fore = colourOf(colourScheme.forecolor);
  // Each colour is set only when it differs, so a paint that finds them right changes nothing.
  if (Color() != back) setColor(back);
  for (TGroupBox* g : {GroupBox1, GroupBox2, GroupBox3, GroupBox4})
    if (g->Color() != fore) g->setColor(fore);
}

// Clears the shared pointer because caFree destroys the form and would leave it dangling.
void TColorPage::FormClose(TObject*, TCloseAction& Action) {
  ColorPage = nullptr;
  Action = caFree;  // nothing refers to a closed page; the next Colors command makes another
}

void TColorPage::SwatchClick(TObject* Sender) {
  const int i = rowOf(Sender);
  if (i < 0) return;
  ColorDialog->setColor(colourOf(colourSchemeEdit.*rows[i].entry));
  // A cancelled dialog leaves the entry as it was.
  if (!ColorDialog->Execute()) return;
  colourSchemeEdit.*rows[i].entry = std::uint32_t(ColorDialog->Color());
  paintSwatch(rows[i], Frame::Normal);
}

void TColorPage::SwatchMouseMove(TObject* Sender, TShiftState, int, int) {
  const int i = rowOf(Sender);
  if (i >= 0) paintSwatch(rows[i], Frame::Hover);
}

// The mouse over a group box has left its swatches, so this ends the hover look for the rows of
// that box.
void TColorPage::GroupMouseMove(TObject* Sender, TShiftState, int, int) {
  for (const Row& row : rows)
    if (Sender == FindComponent(kGroups[row.group])) paintSwatch(row, Frame::ColourOnly);
}

void TColorPage::RowDefaultClick(TObject* Sender) {
  const int i = rowOf(Sender);
  if (i < 0) return;
  colourSchemeEdit.*rows[i].entry = colourSchemeDefaults.*rows[i].entry;
  paintSwatch(rows[i], Frame::ColourOnly);
}

void TColorPage::DefaultClick(TObject*) {
  colourSchemeEdit = colourSchemeDefaults;
  PaintAllSwatches();
}

// Leaves colourSchemeSaved untouched, so Cancel can still take the applied colours back.
void TColorPage::ApplyClick(TObject*) {
  colourScheme = colourSchemeEdit;
  RepaintAllWindows();
  Repaint();
}

// The colours stay active whether or not the file could be written; a failure is reported
// and the page stays open, so that the user can try again.
void TColorPage::OKClick(TObject*) {
  // The snapshot moves forward before the save is tried; if the save fails, a later Cancel keeps
  // these colours.
  colourSchemeSaved = colourSchemeEdit;
  colourScheme = colourSchemeSaved;
  const morvane::os::FileReport saved = SaveColourFile(colourScheme, *ColorDialog->CustomColors());
  RepaintAllWindows();
  if (!saved.done()) {
    ShowErrorBox("Error!", "Cannot Save the Colours", SettingsFile(colourFileName).string());
    return;
  }
  Close();
}

void TColorPage::CancelClick(TObject*) {
  colourScheme = colourSchemeSaved;
  // The working copy is reset too, since a later page does not reload it and would otherwise start
  // with the discarded edits.
  colourSchemeEdit = colourScheme;
  RepaintAllWindows();
  Close();
}
