// The hidden forms the program creates at start after the main window and keeps for the whole
// run: the drawing surface of graphs and schematics (app/graphicsform.h, so that the painters
// below the main window reach it), the stop-band zeros dialog and the initial-settings page.
// The contents of the settings page come with the settings work; the zeros dialog is
// mainwindow/zerosdialog.h.
#pragma once

#include <string>

#include "app/graphicsform.h"
#include "gui/gui.h"
#include "mainwindow/zerosdialog.h"

class TInitialize : public TForm {
 public:
  explicit TInitialize(TComponent* Owner);
  std::string ClassName() const override { return "TInitialize"; }
};

inline TInitialize* Initialize = nullptr;

// Creates the three forms in their start order, hidden.
void CreateStartForms();
