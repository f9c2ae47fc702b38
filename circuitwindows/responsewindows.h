#pragma once
// The response windows a circuit window owns: one response of the shown circuit into a
// graph window created on the first click, its record refilled, its caption taken from the
// circuit window, the window placed in the cascade when it is not on screen, then shown or
// brought forward. A refused range leaves the window unshown (the range check has shown its
// box).

#include <algorithm>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitwindows/circuitframe.h"
#include "gui/gui.h"
#include "records/data.h"
#include "records/recordtext.h"
#include "records/viewstates.h"

// A response window not on the screen takes the next place of the result-window cascade.
inline void PlaceResponseWindow(TForm* window) {
  paintingBusy = true;
  if (!window->Visible()) {
    cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
    const int top = cascadeIndex * cascadeStep + cascadeOriginY;
    window->setBounds(cascadeIndex * cascadeStep + cascadeOriginX, top,
                      resultWindowWidth > 0 ? resultWindowWidth : window->Width(),
                      resultWindowHeight > 0 ? resultWindowHeight : window->Height());
    window->setWindowState(wsNormal);
    if (top >= Screen->Height() - 20) cascadeIndex = 0;
  }
  paintingBusy = false;
}

// A response window shown, or brought forward (and repainted unless its record was already
// on the screen, `held`).
inline void ShowResponseWindow(TForm* window, bool held) {
  if (window->Visible()) {
    if (focusResultWindows && window->CanFocus()) window->SetFocus();
    if (!held) window->Repaint();
    if (window->WindowState() == wsMinimized && focusResultWindows) window->setWindowState(wsNormal);
  } else {
    window->Show();
  }
  Screen->setCursor(crDefault);
}

template <class W, class Fill>
void ShowCircuitResponse(TCircuitWindow* owner, W*& window, data_init& defaults, const char* suffix, Fill fill) {
  if (window == nullptr) {
    nextGraphDefaults = &defaults;
    window = new W(owner);
  }
  data& record = window->graph;
  CopyRecordText(record.annotation1, owner->Annote1->Text());
  CopyRecordText(record.annotation2, owner->Annote2->Text());
  const bool held = record.valid != 0 && record.pointCount > 0;
  window->setCaption(owner->Caption() + suffix);
  fill(record);
  if (!record.valid) return;
  PlaceResponseWindow(window);
  ShowResponseWindow(window, held);
}
