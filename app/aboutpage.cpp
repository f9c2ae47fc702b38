/*
 * Builds and runs the program's about box: a drawn logo, three lines of text, a web link and an OK
 * button inside a group box. The constructor creates the controls with provisional positions,
 * FormCreate supplies the link's text, and FormShow measures the finished lines and fits the box
 * and window around them. The colours come from outside through setSchemeColours and are applied
 * on showing.
 */
#include "app/aboutpage.h"

#include "app/webpages.h"
#include "gui/formbuilder.h"

#include <algorithm>

namespace {

// The logo: a small drawn picture of a low-pass response.
void drawLogo(TImage* logo) {
  // The bitmap gets its size before anything is drawn on it. Since y grows downwards, the line at
  // 14 is the passband and the end at 50 the stopband.
  TBitmap* bitmap = logo->Picture()->Bitmap();
  bitmap->setSize(64, 56);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->setColor(clNavy);
  canvas->FillRect(TRect(0, 0, 64, 56));
  canvas->Pen()->setColor(clYellow);
  canvas->Pen()->setWidth(2);
  canvas->MoveTo(6, 14);
  canvas->LineTo(30, 14);
  canvas->LineTo(40, 22);
  canvas->LineTo(46, 46);
  canvas->LineTo(58, 50);
  // The image takes the picture's size: a bitmap resized in place does not tell its picture.
  logo->setBounds(logo->Left(), logo->Top(), bitmap->Width(), bitmap->Height());
}

TFontState sansSerif(int pixelHeight, TFontStyles style, TColor color = clWindowText) {
  return {.name = "MS Sans Serif", .pixelHeight = pixelHeight, .color = color, .style = style};
}

}  // namespace

TAboutPage::TAboutPage(TComponent* Owner) : TForm(Owner) {
  setDesignName("AboutPage");
  setBorderStyle(bsSingle);
  setClientWidth(377);
  setClientHeight(265);

  // The labels are placed across the box when it is shown (FormShow).
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::GroupBox, .name = "GroupBox1", .field = &TAboutPage::GroupBox1,
       .bounds = {8, 8, 361, 249}},
      {.kind = K::Image, .name = "Logo", .field = &TAboutPage::Logo, .parent = "GroupBox1",
       .bounds = {24, 16, 64, 56}, .autoSize = true},
      {.kind = K::Label, .name = "Text1", .field = &TAboutPage::Text1, .parent = "GroupBox1",
       .bounds = {0, 88}, .caption = "Morvane", .font = sansSerif(24, fsBold)},
      {.kind = K::Label, .name = "Text2", .field = &TAboutPage::Text2, .parent = "GroupBox1",
       .bounds = {0, 120}, .caption = std::string("Version ") + kProgramVersion,
       .font = sansSerif(16, fsBold)},
      {.kind = K::Label, .name = "Text3", .field = &TAboutPage::Text3, .parent = "GroupBox1",
       .bounds = {0, 144}, .caption = "Filter design in extended precision",
       .font = sansSerif(13, 0)},
      {.kind = K::Label, .name = "Link", .field = &TAboutPage::Link, .parent = "GroupBox1",
       .bounds = {0, 168}, .font = sansSerif(16, fsBold | fsUnderline, clBlue),
       .cursor = crHandPoint, .onClick = &TAboutPage::LinkClick},
      {.kind = K::Button, .name = "OK", .field = &TAboutPage::OK, .parent = "GroupBox1",
       .bounds = {0, 208, 75, 25}, .caption = "OK", .defaultButton = true,
       .onClick = &TAboutPage::OKClick},
  };
  // Fills the member pointers named in the rows, so it must come before drawLogo, which uses Logo.
  morvane::BuildControls(this, rows);
  drawLogo(Logo);

  // The handlers are bound before AfterConstruction so that they are in place when it runs.
  OnCreate = Bind(this, &TAboutPage::FormCreate);
  OnShow = Bind(this, &TAboutPage::FormShow);
  AfterConstruction();
}

// Just stores the colours; they show when FormShow next runs.
void TAboutPage::setSchemeColours(TColor panel, TColor background) {
  panelColour_ = panel;
  backgroundColour_ = background;
}

void TAboutPage::FormCreate(TObject*) {
  // The link's row has no caption, and FormShow measures its width, so the text must be set before
  // the form is shown.
  Link->setCaption(productHomePage);
  Logo->BringToFront();
  setCaption("About Morvane");
  // Application and its main form may both be null, in which case the form style is left alone.
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main != nullptr && main->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
}

void TAboutPage::FormShow(TObject*) {
  setColor(backgroundColour_);
  // The box stops following its parent's colour so that panel and background can differ.
  GroupBox1->setParentColor(false);
  GroupBox1->setColor(panelColour_);
  // As wide as the widest of its lines (the web address is the longest), so none is cut.
  int widest = Logo->Width();
  for (const TControl* line : {static_cast<TControl*>(Text1), static_cast<TControl*>(Text2),
                               static_cast<TControl*>(Text3), static_cast<TControl*>(Link),
                               static_cast<TControl*>(OK)})
    widest = std::max(widest, line->Width());
  // A widest line of 300 gives a box of 320 and a client area of 340, which leaves 10 pixels on
  // each side at both levels.
  GroupBox1->setWidth(widest + 20);
  setClientWidth(GroupBox1->Width() + 20);
  setClientHeight(GroupBox1->Height() + 20);
  morvane::CentreInParent(GroupBox1);
  morvane::CentreOnScreen(this);
  // Comes last because the lines are centred in the box's final width.
  morvane::CentreHorizontally({Logo, Text1, Text2, Text3, Link, OK});
}

void TAboutPage::OKClick(TObject*) { Close(); }

void TAboutPage::LinkClick(TObject*) { OpenWebPage(productHomePage); }
