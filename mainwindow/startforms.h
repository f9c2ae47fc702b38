// The hidden forms the program creates at start after the main window and keeps for the whole
// run: the drawing surface of graphs and schematics (app/graphicsform.h, so that the painters
// below the main window reach it), the stop-band zeros dialog (mainwindow/zerosdialog.h) and
// the initial-settings page (settings/initialize.h).
#pragma once

#include "app/graphicsform.h"
#include "gui/gui.h"
#include "mainwindow/zerosdialog.h"
#include "settings/initialize.h"

// When the initial-settings page is made: with the other start forms, or when it is first
// asked for (InitialSettingsPage), which the program does so as to show its main window
// sooner.
enum class SettingsPageCreation { AtStart, OnFirstUse };

// Creates the start forms in their start order, hidden; the initial-settings page among them
// unless it is left to its first use.
void CreateStartForms(SettingsPageCreation page = SettingsPageCreation::AtStart);

// The initial-settings page, created when it is not yet there, with what it asks of the main
// window connected. A page made after the main window has restyled its secondary windows
// takes the style they have.
TInitialize& InitialSettingsPage();
