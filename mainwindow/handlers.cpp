// The handlers of the circuit commands. They are bound when the window is built; what they
// do comes with those parts of the program: the active and line commands return at once for
// now, and the passive one runs its synthesis into the circuit slots (its checks and its
// circuit windows come with the circuit windows). The handlers of the filter type, class,
// unit and band entries are in mainwindow/filterhandlers.cpp.
#include "mainwindow/main.h"
#include "mainwindow/activecircuits.h"
#include "mainwindow/passivecircuits.h"

void TMain::DrawActiveClick(TObject*) { RunActiveCircuits(*this); }
void TMain::DrawCircuitClick(TObject*) { RunPassiveCircuitCommand(*this); }
void TMain::DrawTransClick(TObject*) {}
