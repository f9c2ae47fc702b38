/*
 * Turns edit text into stored rad/s values and stored values back into four-digit text, and reads
 * selections and visibility for the handlers.
 */
#include "mainwindow/handlerkit.h"

#include <cstdio>
#include <numbers>

#include "app/engnumbers.h"
#include "mainwindow/main.h"

namespace morvane::handlers {

// In Hz mode a typed 1000 is kept as about 6283.19 rad/s.
long double unitScale() { return hertzUnits ? 2.0L * std::numbers::pi_v<long double> : 1.0L; }
long double frequencyIn(const TEdit* e) { return ParseEngValue(e->Text()) * unitScale(); }

std::string shownValue(long double v) {
  std::string s = FormatEngValue(v, 4, false, "");
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string shownFrequency(long double v) { return shownValue(v / unitScale()); }

void RewriteStopBandEntry(TMain& m) {
  std::string shown;
  if (stopBandByAtten) {
    shown = shownValue(stopBandAtten);
  } else if (stopBandByFreq) {
    shown = shownFrequency(stopBandFrequency);
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%.4Lg", stopBandRatio);
    shown = text;
  }
  // Equal text still needs F3Change, which stores the rounded value unless suppressControlEvents
  // or bandEditsUpdating is set.
  if (m.F3->Text() != shown) m.F3->setText(shown);
  else m.F3Change(&m);
}

std::string selectedText(TRadioGroup* g) {
  const int i = g->ItemIndex();
  // An index out of range gives empty text, which leaves HiLoPassClick's class flags unchanged.
  return i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : std::string();
}

bool Shown(const TControl* c) { return c->Visible(); }
bool checkedAndShown(const TCheckBox* b) { return b->Checked() && Shown(b); }

}  // namespace morvane::handlers
