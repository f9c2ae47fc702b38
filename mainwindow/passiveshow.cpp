// The passive and line circuit windows of one filter number: filled from the circuit
// slots, placed in the cascade, captioned and shown.
#include <algorithm>
#include <cstdio>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitwindows/circuitframe.h"
#include "circuitwindows/passivewindow.h"
#include "lines/medium.h"
#include "mainwindow/commandsteps.h"
#include "mainwindow/passivecircuits.h"
#include "mainwindow/windows.h"

void ShowPassiveCircuitWindow(TCirDraw* w, bool previousValid, int position, int n) {
  const bool savedBusy = paintingBusy;
  paintingBusy = true;
  circuitWindowFilterNumber = n;
  w->FormCreate(w);
  if (!w->records[8].valid && w->Reso->Checked()) w->Reso->setChecked(false);
  if (!w->Visible()) {
    w->setBounds(cascadeOriginX + cascadeIndex * cascadeStep, cascadeOriginY + cascadeIndex * cascadeStep,
                 resultWindowWidth > 0 ? resultWindowWidth : w->Width(),
                 resultWindowHeight > 0 ? resultWindowHeight : w->Height());
    w->setWindowState(wsNormal);
    cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  }
  w->Reso->setVisible(w->records[7].valid != 0);
  char caption[32];
  std::snprintf(caption, sizeof caption, "Passive Filter %d", position);
  w->setCaption(caption);
  paintingBusy = false;
  const designflag savedFocus = focusResultWindows;
  focusResultWindows = circuitSlots[0][1].lineFlag ? 0 : 1;
  // Brought forward without a paint of its own: the window is painted once, below, with
  // its new circuit.
  (void)previousValid;
  commandsteps::BringForward(w, false);
  focusResultWindows = savedFocus;
  w->refreshNetlist();
  w->refreshResponseWindows();
  w->Repaint();
  paintingBusy = savedBusy;
}

void ShowTxLineCircuitWindow(TCirTline* w, bool previousValid, int position, int n) {
  circuitWindowFilterNumber = n;
  const unsigned char refresh = w->lineVariants[1].lineFlag;
  w->FormCreate(w);
  w->lineVariants[1].lineFlag = refresh;
  if (!w->Visible()) {
    w->setBounds(cascadeOriginX + cascadeIndex * cascadeStep, cascadeOriginY + cascadeIndex * cascadeStep,
                 resultWindowWidth > 0 ? resultWindowWidth : w->Width(),
                 resultWindowHeight > 0 ? resultWindowHeight : w->Height());
    w->setWindowState(wsNormal);
    cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
  }
  // A balanced line needs two conductors over the ground: not on stripline or microstrip.
  const bool oneConductor = CurrentSubstrate().lineKind != lineKindRglc;
  if (oneConductor) w->Balance->setChecked(false);
  w->Balance->setVisible(!oneConductor);
  char caption[40];
  std::snprintf(caption, sizeof caption, "Transmission Line Filter %d", position);
  w->setCaption(caption);
  const bool savedBusy = paintingBusy;
  paintingBusy = false;
  const designflag savedFocus = focusResultWindows;
  focusResultWindows = refresh ? 0 : 1;
  // Brought forward without a paint of its own: the window is painted once, below.
  (void)previousValid;
  commandsteps::BringForward(w, false);
  focusResultWindows = savedFocus;
  w->refreshNetlist();
  w->refreshResponseWindows();
  w->Repaint();
  paintingBusy = savedBusy;
}
