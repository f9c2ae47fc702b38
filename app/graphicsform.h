// The hidden drawing surface: every graph, transfer function and schematic is drawn through
// this form's canvas, re-pointed (setHandle) at the target's device for the drawing and at
// nothing afterwards. The form is created once at start-up, never shown and never released
// before the program ends.
#pragma once

#include <string>

#include "gui/gui.h"

class Tgraphics : public TForm {
 public:
  explicit Tgraphics(TComponent* Owner);
  std::string ClassName() const override { return "Tgraphics"; }

  TImage* MonClip = nullptr;  // the clipboard picture; empty between uses
  TImage* Line = nullptr;     // a second scratch image
  TPrintDialog* PrintDialog1 = nullptr;  // owner of the graph windows' print dialogs
  // Font size of the pole-zero hover hint: 6 when the main window was laid out for large
  // fonts (its print button wider than 40 pixels), else 7.
  int fontScaleCode = 7;

  void FormCreate(TObject* Sender);
};

inline Tgraphics* graphics = nullptr;
