#pragma once
// The main window as the benchmarks of commands build it (fresh design values, the start
// forms, result windows 870 by 640), and its removal with every form pointer cleared.

#include "app/designvalues.h"
#include "app/graphicsform.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "graphs/zplane.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"

namespace benchmain {

inline TMain* MakeMainWindow() {
  settingsFolder.clear();
  ResetDesignValues();
  auto* m = new TMain(Application);
  CreateStartForms();
  startupInProgress = 0;
  resultWindowWidth = 870;
  resultWindowHeight = 640;
  m->RefreshMainForm();
  return m;
}

// pump runs the toolkit's queued events (nothing headless).
template <class Pump>
void DropMainWindow(TMain* m, Pump pump) {
  delete m;
  Main = nullptr;
  graphics = nullptr;
  AddZeros = nullptr;
  Initialize = nullptr;
  GSfunc = nullptr;
  GZfunc = nullptr;
  GSplane = nullptr;
  GZplane = nullptr;
  pump();
  ResetDesignValues();
}

}  // namespace benchmain
