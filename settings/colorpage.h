#pragma once
// The colour settings page "Change Color Settings": the 18 colours of the colour scheme as
// swatches in four groups, each with a Default button. Swatches and Default buttons change
// the working copy colourSchemeEdit only; Apply makes it active and repaints every window,
// OK does the same, saves the colour file and closes, Cancel puts back the colours that were
// active when the page was shown. The main window's Colors button opens the page.

#include <cstdint>
#include <string>

#include "gui/gui.h"
#include "records/colourscheme.h"

class TColorPage : public TForm {
 public:
  explicit TColorPage(TComponent* Owner);
  std::string ClassName() const override { return "TColorPage"; }

  // One row per colour of the scheme, in the record's order.
  static constexpr int kRows = 18;
  struct Row {
    TLabel* label = nullptr;
    TImage* swatch = nullptr;
    TButton* defaultButton = nullptr;
    int group = 0;  // 0 "Main Colors", 1 "Monitor Graph Colors", 2 "Printer Graph Colors", 3 "Circuits"
    std::uint32_t colourscheme::*entry = nullptr;
  };
  Row rows[kRows];

  TGroupBox* GroupBox1;  // "Main Colors"
  TGroupBox* GroupBox2;  // "Monitor Graph Colors"
  TGroupBox* GroupBox3;  // "Printer Graph Colors"
  TGroupBox* GroupBox4;  // "Circuits"
  TBitBtn* Default;
  TBitBtn* Cancel;
  TButton* Apply;
  TButton* OK;
  TColorDialog* ColorDialog;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ApplyClick(TObject* Sender);
  void DefaultClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  void OKClick(TObject* Sender);
  // The handlers of every row: each finds its row by the control that sent it.
  void SwatchClick(TObject* Sender);
  void SwatchMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void RowDefaultClick(TObject* Sender);
  void GroupMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  // All 18 swatches with the normal frame, in their colours of colourSchemeEdit.
  void PaintAllSwatches();

  enum class Frame { Normal, Hover, ColourOnly };
  void paintSwatch(const Row& row, Frame frame);

 private:
  int rowOf(const TObject* sender) const;
};

// The open page; empty while none is open (its closing empties it).
inline TColorPage* ColorPage = nullptr;
