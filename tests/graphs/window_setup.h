// The process-wide state the graph windows read, set as the main window's start-up leaves it
// (layout metrics for a 25-pixel button of width 36, the factory colours, the drawing surface,
// all curves on in the view-state records), and window creation as the commands do it.
#pragma once

#include "app/designobjects.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "gui/gui.h"

namespace graphtest {

inline void SetUpWindowState() {
  // As the main window does in the program: the computations' notices and hourglass reach
  // the error box and the screen.
  morvane::InstallErrorBoxNotices();
  controlHeight = toolbarHeight = 26;
  buttonWidth = 36;
  buttonGap = 2;
  cascadeOriginX = 100;
  cascadeOriginY = 200;
  cascadeStep = 20;
  cascadeIndex = 0;
  cascadeCount = 4;
  paintingBusy = false;
  dataTextRefresh = 0;
  for (auto& h : holdLimits) h = 0;
  for (auto& b : heldGraphLimits) b = heldlimits{};
  colourScheme = colourscheme();
  graphics = new Tgraphics(Application);
  freqGraphDefaults = data_init();
  freqGraphDefaults.magnitude = freqGraphDefaults.phase = freqGraphDefaults.groupDelay = 1;
  freqGraphDefaults.decibels = freqGraphDefaults.degrees = 1;
  timeGraphDefaults = data_init();
  timeGraphDefaults.step = timeGraphDefaults.ramp = timeGraphDefaults.impulse = 1;
  morvane::DialogAnswers::clear();
}

inline void TearDownWindowState() {
  for (auto& h : holdLimits) h = 0;
  graphics = nullptr;  // the application owns it
  nextGraphDefaults = nullptr;
  morvane::DialogAnswers::clear();
}

// A window of class W bound to the view-state record `defaults`, as a command creates it.
template <class W>
W* NewGraphWindow(data_init& defaults, const char* caption) {
  nextGraphDefaults = &defaults;
  auto* w = new W(Application);
  w->setCaption(caption);
  return w;
}

}  // namespace graphtest
