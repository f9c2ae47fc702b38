#include "mainwindow/handlerkit.h"

#include <numbers>

#include "app/engnumbers.h"

namespace morvane::handlers {

long double unitScale() { return hertzUnits ? 2.0L * std::numbers::pi_v<long double> : 1.0L; }
long double frequencyIn(const TEdit* e) { return ParseEngValue(e->Text()) * unitScale(); }

std::string shownValue(long double v) {
  std::string s = FormatEngValue(v, 4, false, "");
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string shownFrequency(long double v) { return shownValue(v / unitScale()); }

std::string selectedText(TRadioGroup* g) {
  const int i = g->ItemIndex();
  return i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : std::string();
}

bool checkedAndShown(const TCheckBox* b) { return b->Checked() && b->Showing(); }

}  // namespace morvane::handlers
