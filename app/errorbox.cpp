/*
 * Builds a modal error box in code, fills it with a heading and one or two lines, and destroys it
 * once the user closes it. Direct reports and the notices passed on by the installed sink both end
 * in showBox, which sets the captions before ShowModal because the show handler measures the
 * visible labels to size and centre the box. The release rule at the end serves other forms too:
 * it closes a form, then deletes it unless its name is on the permanent list.
 */
#include "app/errorbox.h"

#include <algorithm>

#include "gui/formbuilder.h"

namespace {

constexpr TColor kPanelColour = RGB(255, 51, 50);

TFontState sansSerif(int pixelHeight, TColor color = clWindowText) {
  return {.name = "MS Sans Serif", .pixelHeight = pixelHeight, .color = color};
}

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

  // The lines show only when a report fills them; all are centred when the box is shown.
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::Panel, .name = "Panel", .field = &TError::Panel, .bounds = {8, 8, 300, 145},
       .color = kPanelColour, .onMouseMove = &TError::PanelMouseMove},
      {.kind = K::Label, .name = "Text1", .field = &TError::Text1, .parent = "Panel",
       .bounds = {0, 16}, .caption = "Text", .visible = false, .font = sansSerif(20)},
      {.kind = K::Label, .name = "Text2", .field = &TError::Text2, .parent = "Panel",
       .bounds = {0, 48}, .caption = "Text", .visible = false, .font = sansSerif(16)},
      {.kind = K::Label, .name = "Text3", .field = &TError::Text3, .parent = "Panel",
       .bounds = {0, 72}, .caption = "Text", .visible = false, .font = sansSerif(16)},
      {.kind = K::Button, .name = "OK", .field = &TError::OK, .parent = "Panel",
       .bounds = {0, 110, 75, 25}, .caption = "OK", .font = sansSerif(11, clBlack),
       .defaultButton = true, .onClick = &TError::OKClick},
  };
  morvane::BuildControls(this, rows);

  // The handlers are bound before AfterConstruction, so a creation event raised there already
  // finds FormCreate.
  OnCreate = Bind(this, &TError::FormCreate);
  OnShow = Bind(this, &TError::FormShow);
  OnPaint = Bind(this, &TError::FormPaint);
  OnActivate = Bind(this, &TError::FormActivate);
  OnClose = Bind(this, &TError::FormClose);
  OnMouseMove = Bind(this, &TError::FormMouseMove);
  AfterConstruction();
}

void TError::FormCreate(TObject*) {
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
}

// The box grows to 12/10 of its widest visible line and is always 188 pixels high.
void TError::fitToLabels() {
  // Hidden labels don't count, and the width never shrinks: a 200 pixel line asks for 240 and
  // leaves the initial 319, while a 400 pixel line gives 480. Repeating the call with the same
  // captions changes nothing, so FormPaint can use it too.
  for (TLabel* label : {Text1, Text2, Text3}) {
    if (label->Visible()) setWidth(std::max(Width(), label->Width() * 12 / 10));
  }
  setHeight(188);
  setWindowState(wsNormal);
}

void TError::FormShow(TObject*) {
  // The order matters: the panel takes its size from the fitted form, and the labels and button
  // are then centred on the resized panel.
  fitToLabels();
  Panel->setBounds(0, 0, ClientWidth() - 16, ClientHeight() - 16);
  morvane::CentreInParent(Panel);
  morvane::CentreHorizontally({Text1, Text2, Text3, OK});
  // The title a window list shows: the heading, never the program's file name.
  setCaption(Text1->Caption().empty() ? std::string("Morvane") : Text1->Caption());
  morvane::CentreOnScreen(this);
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

// The panel covers nearly the whole form and gets the mouse moves over it, so the form's own
// handler isn't enough.
void TError::PanelMouseMove(TObject*, TShiftState, int, int) {
  if (Screen != nullptr) Screen->setCursor(crDefault);
}

void TError::OKClick(TObject*) { Close(); }

namespace {

void showBox(const std::string& heading, const std::string& line1,
             const std::optional<std::string>& line2) {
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
  // "Error" is not a permanent name, so this deletes the box and empties the variable; the next
  // report starts with a new box whose Text3 is hidden again.
  ReleaseUnlessPermanent(Error);
}

}  // namespace

void ShowErrorBox(const std::string& heading, const std::string& line1,
                  const std::optional<std::string>& line2) {
  // Recorded before the modal call, which doesn't return until the box is closed.
  morvane::RecordErrorBoxReport({heading, line1, line2});
  showBox(heading, line1, line2);
}

namespace morvane {
void InstallErrorBoxNotices() {
  // ShowNotice has recorded the notice already.
  SetNoticeSink([](const Notice& n) { showBox(n.heading, n.line1, n.line2); });
  SetBusyIndicator([](bool busy) {
    if (Screen != nullptr) Screen->setCursor(busy ? crHourGlass : crDefault);
  });
}
}  // namespace morvane

bool IsPermanentFormName(const std::string& name) {
  return name == "Main" || name == "graphics" || name == "AddZeros" || name == "Initialize";
}

// Permanent forms are closed too, but keep their object and their pointer.
void ReleaseFormUnlessPermanent(TForm*& form) {
  if (form == nullptr) return;
  form->Close();
  if (IsPermanentFormName(form->Name())) return;
  delete form;
  form = nullptr;
}
