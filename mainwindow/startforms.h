// The hidden forms the program creates at start after the main window and keeps for the whole
// run: the drawing surface of graphs and schematics, the stop-band zeros dialog and the
// initial-settings page. Their contents come with the graph, zeros and settings work.
#pragma once

#include <string>

#include "gui/gui.h"

class Tgraphics : public TForm {
 public:
  explicit Tgraphics(TComponent* Owner);
  std::string ClassName() const override { return "Tgraphics"; }
};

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

inline Tgraphics* graphics = nullptr;
inline TAddZeros* AddZeros = nullptr;
inline TInitialize* Initialize = nullptr;

// Creates the three forms in their start order, hidden.
void CreateStartForms();
