#pragma once
// The bookkeeping of the secondary windows the main window's commands open: their holders,
// the release of windows the user closed, the cascade new result windows are placed in, and
// the window style every secondary window takes as the main window is resized.
//
// A secondary window is only hidden when the user closes it. Every command calls
// PrepareResultWindow first: it destroys the hidden windows and empties their holders,
// re-derives the cascade origin while the cascade is at its start, and says whether a
// result window is still on the screen; a new window is then placed with PlaceResultWindow.

#include "circuitwindows/partsform.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "graphs/zplane.h"
#include "gui/gui.h"
#include "settings/colorpage.h"

class TMain;
class TCirAct;

// The live pole-zero windows, each empty until the Pole Zero Plots command creates it (the
// transfer-function windows' variables, GSfunc and GZfunc, are kept with their class).
inline TGSplane* GSplane = nullptr;
inline TGZplane* GZplane = nullptr;
// The standard parts window (circuitwindows/partsform.h) and the colour settings page
// (settings/colorpage.h) are released and restyled here too.

// Visible counts a minimised window; an empty holder is not open.
bool IsOpen(const TForm* w);

bool PrepareResultWindow();
void ReleaseHiddenWindows();
void CascadeOrigin();
// A window not yet on the screen goes to the next cascade position; `anyVisible` is what
// PrepareResultWindow answered at the start of the same command. A window placed at or
// below 20 pixels above the screen's bottom restarts the cascade, unless `restartNearBottom`
// is false (the reflection command's two windows keep the index).
void PlaceResultWindow(TForm* w, bool anyVisible, bool restartNearBottom = true);
// The style rule of the main window's resize: normal while it is maximised, else on top.
void RestyleSecondaryWindows(const TMain& main);
TFormStyle SecondaryWindowStyle(const TMain& main);
// True once the main window's resize has restyled its secondary windows.
bool SecondaryWindowsRestyled(const TMain& main);

// The holder of the active or switched-capacitor window of an implementation code
// (0..7 active, 10..12 switched capacitor); nullptr for any other code.
TCirAct** ActiveWindowHolder(TMain& main, int implementationCode);

// Adds the marks of the windows held here to the design-change invalidators (once).
void InstallWindowMarks();

// Hands the repaint of every window (settings/repaint.h) the windows held here and by the
// main window, in the order they repaint after a colour change, the main window last.
void InstallRepaintList();
