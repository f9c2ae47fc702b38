#pragma once
// The switched-capacitor preparation of the Circuits command (circuitcommands/scsections.h)
// with the choices of the panel as the main window holds them.

#include "circuitcommands/scsections.h"

class TMain;

// The panel's choices for implementation code `code` (10 and up: the switched-capacitor
// panel's own "High/Low Stages" box).
SwitchedCapPanelChoices ReadSwitchedCapPanelChoices(TMain& m, int code);

// PrepareSwitchedCapSections with the choices read from the main window.
bool PrepareSwitchedCapSections(TMain& m, long double gain, int code, SwitchedCapSplit& split);
