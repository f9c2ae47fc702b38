#pragma once
// The shared error box, through which every computation reports a failure or a warning, and
// the rule for releasing a secondary form after use.
//
// The box is a borderless red form with a heading and one or two message lines above an OK
// button, centred on the screen and shown modally with a beep. It exists only while it is
// shown: each report creates it afresh into `Error` and destroys it after.

#include <optional>
#include <string>
#include <vector>

#include "app/notice.h"
#include "gui/gui.h"

class TError : public TForm {
 public:
  explicit TError(TComponent* Owner);
  std::string ClassName() const override { return "TError"; }

  TPanel* Panel;
  TLabel* Text1;  // the heading
  TLabel* Text2;  // first message line
  TLabel* Text3;  // second message line
  TButton* OK;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void OKClick(TObject* Sender);

 private:
  void fitToLabels();
};

// The box's form variable: empty while no box exists.
inline TError* Error = nullptr;

// Shows the box modally with a heading ("ERROR!", "Error!", "Error", "Warning!") and one or
// two lines; returns when the user has closed it. The box is destroyed afterwards.
void ShowErrorBox(const std::string& heading, const std::string& line1,
                  const std::optional<std::string>& line2 = std::nullopt);

namespace morvane {
// Sends the computations' notices (app/notice.h) to this box and their busy state to the
// screen's cursor. The main window installs it when it is built.
void InstallErrorBoxNotices();
}  // namespace morvane

// The four forms that live for the whole run.
bool IsPermanentFormName(const std::string& name);

// Closes the form; unless it is one of the permanent forms, also destroys it and empties the
// variable. An empty variable is left alone.
void ReleaseFormUnlessPermanent(TForm*& form);
template <class T>
void ReleaseUnlessPermanent(T*& form) {
  if (form == nullptr) return;
  TForm* base = form;
  ReleaseFormUnlessPermanent(base);
  if (base == nullptr) form = nullptr;
}
