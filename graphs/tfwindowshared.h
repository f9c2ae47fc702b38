#pragma once
// What the transfer-function windows' three files share (graphs/tfwindow.cpp the common
// frame, tfwindowcontinuous.cpp the s-domain window, tfwindowdiscrete.cpp the z-domain one).

#include <string>
#include <vector>

#include "gui/forms.h"
#include "gui/strings.h"
#include "poly/polyml.h"

namespace tfwindow {

inline bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}

inline const polyml& SetOfForm(int form, const polyml& standard, const polyml& cascade, const polyml& parallel) {
  return form == 1 ? standard : form == 2 ? cascade : parallel;
}

inline void Fill(TStrings* lines, const std::vector<std::string>& text) {
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& s : text) lines->Add(s);
  lines->EndUpdate();
}

}  // namespace tfwindow
