// The handlers of the design controls. They are bound when the window is built; what they
// do (the mode and layout refresh, the design-change propagation, the commands) comes with
// those parts of the program, so each returns at once for now. The handlers of the filter
// type, class, unit and band entries are in mainwindow/filterhandlers.cpp.
#include "mainwindow/main.h"

void TMain::DrawActiveClick(TObject*) {}
void TMain::DrawCircuitClick(TObject*) {}
void TMain::DrawTransClick(TObject*) {}
