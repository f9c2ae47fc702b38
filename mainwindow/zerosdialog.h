// The stop-band zeros dialog "Add Stop Band Zeros": up to ten extra transmission zeros of a
// Butterworth or Chebyshev I design, each a ratio to the pass band or a frequency (a width
// for the band classes), with an optional ladder position. It lives for the whole run, is
// shown without being modal, and stores the list on every keystroke; OK only checks the
// list and closes.
#pragma once

#include <array>
#include <string>

#include "gui/gui.h"

class TAddZeros : public TForm {
 public:
  explicit TAddZeros(TComponent* Owner);
  ~TAddZeros() override;
  std::string ClassName() const override { return "TAddZeros"; }

  static constexpr int kRows = 10;

  TGroupBox* GroupBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Zerotxt1 = nullptr;
  TLabel* Zerotxt2 = nullptr;
  TLabel* Seqtxt1 = nullptr;
  TLabel* Seqtxt2 = nullptr;
  TEdit* Zero1 = nullptr;
  TEdit* Zero2 = nullptr;
  TEdit* Zero3 = nullptr;
  TEdit* Zero4 = nullptr;
  TEdit* Zero5 = nullptr;
  TEdit* Zero6 = nullptr;
  TEdit* Zero7 = nullptr;
  TEdit* Zero8 = nullptr;
  TEdit* Zero9 = nullptr;
  TEdit* Zero10 = nullptr;
  TEdit* Seq1 = nullptr;
  TEdit* Seq2 = nullptr;
  TEdit* Seq3 = nullptr;
  TEdit* Seq4 = nullptr;
  TEdit* Seq5 = nullptr;
  TEdit* Seq6 = nullptr;
  TEdit* Seq7 = nullptr;
  TEdit* Seq8 = nullptr;
  TEdit* Seq9 = nullptr;
  TEdit* Seq10 = nullptr;
  TRadioGroup* ZeroFormat = nullptr;
  TCheckBox* AutoSequence = nullptr;
  TButton* OK = nullptr;
  TButton* Clear = nullptr;
  TButton* Cancel = nullptr;

  // Row k (1..10): its zero edit and its position edit.
  TEdit* zeroEdit(int k) const;
  TEdit* positionEdit(int k) const;

  // The order that bounds the rows: row k is used while zeroOrder > 2k - 1.
  int zeroOrder = 0;
  // The zero texts as the dialog was last shown; Cancel puts them back.
  std::array<std::string, kRows> savedZeroTexts{};

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void ZeroFormatClick(TObject* Sender);
  void AutoSequenceClick(TObject* Sender);
  void OKClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  // Every zero and position edit: its only action is storing the list.
  void ZeroChange(TObject* Sender);

 private:
  void applyColours();
  void placeButtons();
};

inline TAddZeros* AddZeros = nullptr;

// Reads the dialog into the stop-band zero list (ratios, positions and the stored copy),
// sets the main window's Zeros caption and marks the design changed. Nothing while the
// dialog does not exist.
void StoreStopBandZeros();
