// The hidden forms the program creates at start after the main window and keeps for the whole
// run: the drawing surface of graphs and schematics (app/graphicsform.h, so that the painters
// below the main window reach it), the stop-band zeros dialog (mainwindow/zerosdialog.h) and
// the initial-settings page (settings/initialize.h).
#pragma once

#include "app/graphicsform.h"
#include "gui/gui.h"
#include "mainwindow/zerosdialog.h"
#include "settings/initialize.h"

// Creates the three forms in their start order, hidden.
void CreateStartForms();

// The initial-settings page, created when it is not yet there, with what it asks of the main
// window connected.
TInitialize& InitialSettingsPage();
