// The handlers of the circuit commands: the active, passive and line "Circuits" commands.
// The handlers of the filter type, class, unit and band entries are in
// mainwindow/filterhandlers.cpp.
#include "mainwindow/main.h"
#include "mainwindow/activecircuits.h"
#include "mainwindow/passivecircuits.h"

void TMain::DrawActiveClick(TObject*) { RunActiveCircuits(*this); }
void TMain::DrawCircuitClick(TObject*) { RunPassiveCircuitCommand(*this); }
void TMain::DrawTransClick(TObject*) { RunLineCircuitCommand(*this); }
