#include "app/errorbox.h"

#include <algorithm>

namespace {

constexpr TColor kPanelColour = RGB(255, 51, 50);

TLabel* makeLabel(TForm* owner, TWinControl* parent, int top, int pixelHeight) {
  TLabel* label = new TLabel(owner);
  label->setParent(parent);
  label->setParentFont(false);
  label->Font()->setName("MS Sans Serif");
  label->Font()->setHeight(pixelHeight);
  label->setTop(top);
  label->setCaption("Text");
  label->setVisible(false);
  return label;
}

// Half the container less half the item, each half truncated toward zero.
int centred(int container, int item) { return container / 2 - item / 2; }

bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}

}  // namespace

TError::TError(TComponent* Owner) : TForm(Owner) {
  setDesignName("Error");
  setBorderStyle(bsNone);
  setColor(clRed);
  setBounds(0, 0, 319, 188);

  Panel = new TPanel(this);
  Panel->setParent(this);
  Panel->setName("Panel");
  Panel->setParentColor(false);
  Panel->setColor(kPanelColour);
  Panel->setBounds(8, 8, 300, 145);

  Text1 = makeLabel(this, Panel, 16, 20);
  Text1->setName("Text1");
  Text2 = makeLabel(this, Panel, 48, 16);
  Text2->setName("Text2");
  Text3 = makeLabel(this, Panel, 72, 16);
  Text3->setName("Text3");

  OK = new TButton(this);
  OK->setParent(Panel);
  OK->setName("OK");
  OK->setParentFont(false);
  OK->Font()->setName("MS Sans Serif");
  OK->Font()->setHeight(11);
  OK->Font()->setColor(clBlack);
  OK->setCaption("OK");
  OK->setBounds(0, 110, 75, 25);
  OK->setDefault(true);

  OnCreate = Bind(this, &TError::FormCreate);
  OnShow = Bind(this, &TError::FormShow);
  OnPaint = Bind(this, &TError::FormPaint);
  OnActivate = Bind(this, &TError::FormActivate);
  OnClose = Bind(this, &TError::FormClose);
  OnMouseMove = Bind(this, &TError::FormMouseMove);
  Panel->OnMouseMove = Bind(this, &TError::PanelMouseMove);
  OK->OnClick = Bind(this, &TError::OKClick);
  AfterConstruction();
}

void TError::FormCreate(TObject*) {
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
}

// The box grows to 12/10 of its widest visible line and is always 188 pixels high.
void TError::fitToLabels() {
  for (TLabel* label : {Text1, Text2, Text3}) {
    if (label->Visible()) setWidth(std::max(Width(), label->Width() * 12 / 10));
  }
  setHeight(188);
  setWindowState(wsNormal);
}

void TError::FormShow(TObject*) {
  fitToLabels();
  Panel->setBounds(0, 0, ClientWidth() - 16, ClientHeight() - 16);
  Panel->setLeft(centred(ClientWidth(), Panel->Width()));
  Panel->setTop(centred(ClientHeight(), Panel->Height()));
  for (TControl* item : {static_cast<TControl*>(Text1), static_cast<TControl*>(Text2),
                         static_cast<TControl*>(Text3), static_cast<TControl*>(OK)}) {
    item->setLeft(centred(Panel->ClientWidth(), item->Width()));
  }
  setCaption("");
  if (Screen != nullptr) {
    setLeft(centred(Screen->Width(), Width()));
    setTop(centred(Screen->Height(), Height()));
  }
  MessageBeep(0);
}

void TError::FormPaint(TObject*) { fitToLabels(); }

// A computation's hourglass must never show over the box.
void TError::FormActivate(TObject*) {
  if (Screen != nullptr) Screen->setCursor(crDefault);
}

void TError::FormClose(TObject*, TCloseAction&) {}

void TError::FormMouseMove(TObject*, TShiftState, int, int) {
  if (Screen != nullptr) Screen->setCursor(crDefault);
}

void TError::PanelMouseMove(TObject*, TShiftState, int, int) {
  if (Screen != nullptr) Screen->setCursor(crDefault);
}

void TError::OKClick(TObject*) { Close(); }

namespace morvane {
namespace {
std::vector<ErrorReport>& reports() {
  static std::vector<ErrorReport> list;
  return list;
}
}  // namespace
const std::vector<ErrorReport>& ErrorBoxReports() { return reports(); }
void ClearErrorBoxReports() { reports().clear(); }
}  // namespace morvane

void ShowErrorBox(const std::string& heading, const std::string& line1,
                  const std::optional<std::string>& line2) {
  morvane::reports().push_back({heading, line1, line2});
  if (Error == nullptr) Error = new TError(Application);
  Error->Text1->setCaption(heading);
  Error->Text1->setVisible(true);
  Error->Text2->setCaption(line1);
  Error->Text2->setVisible(true);
  if (line2) {
    Error->Text3->setCaption(*line2);
    Error->Text3->setVisible(true);
  }
  Error->ShowModal();
  ReleaseUnlessPermanent(Error);
}

bool IsPermanentFormName(const std::string& name) {
  return name == "Main" || name == "graphics" || name == "AddZeros" || name == "Initialize";
}

void ReleaseFormUnlessPermanent(TForm*& form) {
  if (form == nullptr) return;
  form->Close();
  if (IsPermanentFormName(form->Name())) return;
  delete form;
  form = nullptr;
}
