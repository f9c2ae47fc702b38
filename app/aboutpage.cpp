#include "app/aboutpage.h"

#include "app/webpages.h"

#include <algorithm>

namespace {

TLabel* makeLabel(TForm* owner, TWinControl* parent, const char* name, int top, int pixelHeight,
                  TFontStyles style) {
  TLabel* label = new TLabel(owner);
  label->setParent(parent);
  label->setName(name);
  label->setParentFont(false);
  label->Font()->setName("MS Sans Serif");
  label->Font()->setHeight(pixelHeight);
  label->Font()->setStyle(style);
  label->setTop(top);
  return label;
}

int centred(int container, int item) { return container / 2 - item / 2; }

// The logo: a small drawn picture of a low-pass response.
void drawLogo(TImage* logo) {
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
}

}  // namespace

TAboutPage::TAboutPage(TComponent* Owner) : TForm(Owner) {
  setDesignName("AboutPage");
  setBorderStyle(bsSingle);
  setClientWidth(377);
  setClientHeight(265);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->setParent(this);
  GroupBox1->setName("GroupBox1");
  GroupBox1->setBounds(8, 8, 361, 249);

  Logo = new TImage(this);
  Logo->setParent(GroupBox1);
  Logo->setName("Logo");
  Logo->setAutoSize(true);
  Logo->setBounds(24, 16, 64, 56);
  drawLogo(Logo);

  Text1 = makeLabel(this, GroupBox1, "Text1", 88, 24, fsBold);
  Text1->setCaption("Morvane");
  Text2 = makeLabel(this, GroupBox1, "Text2", 120, 16, fsBold);
  Text2->setCaption(std::string("Version ") + kProgramVersion);
  Text3 = makeLabel(this, GroupBox1, "Text3", 144, 13, 0);
  Text3->setCaption("Filter design in extended precision");
  Link = makeLabel(this, GroupBox1, "Link", 168, 16, fsBold | fsUnderline);
  Link->Font()->setColor(clBlue);
  Link->setCursor(crHandPoint);

  OK = new TButton(this);
  OK->setParent(GroupBox1);
  OK->setName("OK");
  OK->setCaption("OK");
  OK->setBounds(0, 208, 75, 25);
  OK->setDefault(true);

  OnCreate = Bind(this, &TAboutPage::FormCreate);
  OnShow = Bind(this, &TAboutPage::FormShow);
  OK->OnClick = Bind(this, &TAboutPage::OKClick);
  Link->OnClick = Bind(this, &TAboutPage::LinkClick);
  AfterConstruction();
}

void TAboutPage::setSchemeColours(TColor panel, TColor background) {
  panelColour_ = panel;
  backgroundColour_ = background;
}

void TAboutPage::FormCreate(TObject*) {
  Link->setCaption(productHomePage);
  Logo->BringToFront();
  setCaption("About Morvane");
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main != nullptr && main->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
}

void TAboutPage::FormShow(TObject*) {
  setColor(backgroundColour_);
  GroupBox1->setParentColor(false);
  GroupBox1->setColor(panelColour_);
  GroupBox1->setWidth(std::max(Logo->Width(), Text2->Width()) + 20);
  Logo->setLeft(centred(GroupBox1->ClientWidth(), Logo->Width()));
  setClientWidth(GroupBox1->Width() + 20);
  setClientHeight(GroupBox1->Height() + 20);
  GroupBox1->setLeft(centred(ClientWidth(), GroupBox1->Width()));
  GroupBox1->setTop(centred(ClientHeight(), GroupBox1->Height()));
  if (Screen != nullptr) {
    setLeft(centred(Screen->Width(), Width()));
    setTop(centred(Screen->Height(), Height()));
  }
  for (TControl* item : {static_cast<TControl*>(Text1), static_cast<TControl*>(Text2),
                         static_cast<TControl*>(Text3), static_cast<TControl*>(Link),
                         static_cast<TControl*>(OK)}) {
    item->setLeft(centred(GroupBox1->ClientWidth(), item->Width()));
  }
}

void TAboutPage::OKClick(TObject*) { Close(); }

void TAboutPage::LinkClick(TObject*) { OpenWebPage(productHomePage); }
