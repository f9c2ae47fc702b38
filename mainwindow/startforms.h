// The hidden forms the program creates at start after the main window and keeps for the whole
// run: the drawing surface of graphs and schematics (app/graphicsform.h, so that the painters
// below the main window reach it), the stop-band zeros dialog and the initial-settings page.
// The contents of the last two come with the zeros and settings work.
#pragma once

#include <string>

#include "app/graphicsform.h"
#include "gui/gui.h"

class TAddZeros : public TForm {
 public:
  explicit TAddZeros(TComponent* Owner);
  std::string ClassName() const override { return "TAddZeros"; }
};

class TInitialize : public TForm {
 public:
  explicit TInitialize(TComponent* Owner);
  std::string ClassName() const override { return "TInitialize"; }
};

inline TAddZeros* AddZeros = nullptr;
inline TInitialize* Initialize = nullptr;

// Creates the three forms in their start order, hidden.
void CreateStartForms();
