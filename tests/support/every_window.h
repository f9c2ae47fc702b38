#pragma once
// The order-20 low pass and every window a user can have open at once for it, as the
// keystroke benchmark, the keystroke measurement on a display server and the main window's
// paint tests open them.

#include <type_traits>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "graphs/freqgraf.h"
#include "graphs/tfwindow.h"
#include "graphs/timegraf.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"

namespace morvane::test {

// A low pass of order 20: Butterworth (type 2) or elliptic (type 6).
inline void LowPass20(TMain& m, int type) {
  suppressControlEvents = 1;
  m.FilType->setItemIndex(type);
  m.Order->setText("20");
  suppressControlEvents = 0;
  m.RefreshMainForm();
  DesignChanged();
}

template <class W>
W* Opened(W*& holder, TMain& m) {
  if constexpr (std::is_constructible_v<W, TComponent*, int, SlotReading>)
    holder = new W(&m, 1, SlotReading::fromSlots);
  else
    holder = new W(&m);
  holder->Show();
  return holder;
}

// Every kind of result window, each opened by its command on the order-20 design: the
// continuous frequency, time, s-plane and transfer-function windows and the reflection
// window; the discrete ones of the design's digital implementation; a passive, an active
// and a line circuit window.
inline void OpenEveryResultWindow(TMain& m) {
  m.FreqIClick(&m);
  m.TimeIClick(&m);
  m.IplaneClick(&m);
  m.idomainClick(&m);
  m.ReflSClick(&m);
  m.FilImp->userClickItem(4);  // Digital
  m.FreqIClick(&m);
  m.TimeIClick(&m);
  m.IplaneClick(&m);
  m.idomainClick(&m);
  m.FilImp->userClickItem(0);  // Passive
  m.DrawCircuitClick(&m);
  m.FilImp->userClickItem(2);  // Active
  m.DrawActiveClick(&m);
  m.FilImp->userClickItem(1);  // Tx Line
  m.DrawTransClick(&m);
  m.FilImp->userClickItem(0);
}

// Every window a user can have open at once for the order-20 design: every result window as
// above, and the circuit windows' own response windows: the Freq and Time windows of the
// passive circuits of filters 1 and 2, the Freq, F(S) and Z in windows of the active circuit
// and the Freq window of the line circuit. False when one of them did not open.
inline bool OpenEveryWindowAUserCanHave(TMain& m) {
  OpenEveryResultWindow(m);
  int passive = 0;
  for (int n : {0, 1}) {
    TCirDraw* w = m.passiveWindows[n];
    if (w == nullptr) continue;
    w->FrequencyClick(w);
    w->TimeClick(w);
    passive += w->frequencyWindow != nullptr && w->timeWindow != nullptr;
  }
  TCirAct* active = nullptr;
  for (TCirAct* w : m.activeWindows)
    if (w != nullptr && active == nullptr) active = w;
  if (active != nullptr) {
    active->FrequencyClick(active);
    active->GSClick(active);
    active->ZinClick(active);
  }
  TCirTline* line = m.txLineWindows[0];
  if (line != nullptr) line->FrequencyClick(line);
  return passive == 2 && active != nullptr && active->frequencyWindow != nullptr && active->zinWindow != nullptr &&
         line != nullptr && line->frequencyWindow != nullptr;
}

}  // namespace morvane::test
