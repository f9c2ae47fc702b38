#pragma once
// The transmission-line circuit window: one passive filter number realised as a line filter
// (ideal lines, stripline or microstrip) in 22 line variants: plain and balanced, and for
// all-pole band passes open- or short-coupled resonators, optionally end coupled, each shown
// form with the reference form it was realised against. The check boxes choose the variant
// shown; "Other Info" shows per-length constants instead of widths and impedances; "Q" and
// "Res" choose how losses are shown. The shown variant is drawn by the line schematic
// painter; "Freq" and "Time" show its responses in windows the line window owns.
//
// Nothing in the program edits a line variant in place, so the modified and element marks
// stay clear and "Restore" stays hidden unless a mark is set.

#include <memory>
#include <string>

#include "circuitwindows/circuitframe.h"
#include "lines/transline.h"

class TFreqGraf;
class TTimeGraf;

inline constexpr int translineCount = 22;

// The window's marks kept in the line record: the modified mark that shows "Restore", and
// the element marks (two selection indices and four mark flags) that activation clears.
int& LineModifiedMark(transline& t);
int& LineSelectionIndex(transline& t, int which);
int& LineElementMark(transline& t, int which);

// How many element places a line has: one for the two end segments, one for every position
// that carries a stub or a segment.
int CountLineSections(const transline& t);

// The frame's hook for the annotation panel reads a passive record; this window has none.
class TLineCircuitFrame : public TCircuitWindow {
 public:
  using TCircuitWindow::TCircuitWindow;

 protected:
  circuit* shownCircuit() override { return nullptr; }
};

class TCirTline : public TLineCircuitFrame {
 public:
  // Filled at once as refill(filterNumber, reading) says.
  TCirTline(TComponent* Owner, int filterNumber, SlotReading reading);
  ~TCirTline() override;
  std::string ClassName() const override { return "TCirTline"; }

  int filterNumber = 1;
  // 0 spare (losses cleared), 1..4 plain and balanced shown and reference, 5..12 the
  // resonator forms, 13..20 the end-coupled forms, 21 a copy of 0.
  transline lineVariants[translineCount];
  bool creating = false;

  TCheckBox* Balance = nullptr;
  TCheckBox* Acomp = nullptr;
  TCheckBox* Reso = nullptr;
  TGroupBox* ResBox = nullptr;
  TLabel* ResEquiv = nullptr;
  TLabel* ResInductor = nullptr;
  TLabel* ResImpedance = nullptr;
  TEdit* ResCon = nullptr;
  TButton* ReRes = nullptr;
  TRadioGroup* ResCup = nullptr;
  TCheckBox* EndCup = nullptr;
  TRadioButton* Dispq = nullptr;
  TRadioButton* Dispr = nullptr;
  TButton* Reflect = nullptr;
  TButton* Impedance = nullptr;
  TButton* Zout = nullptr;
  TButton* Roout = nullptr;
  TButton* TSY = nullptr;

  // The response windows of the shown variant, created on the first Freq or Time click and
  // owned by this window (released with it).
  TFreqGraf* frequencyWindow = nullptr;
  TTimeGraf* timeWindow = nullptr;
  // A re-run of the Circuits command refills the ones on the screen after this window.
  void refreshResponseWindows();

  // The window as filter `number` shows it: its 22 variants realised from the slots with the
  // main window's line options (or kept), the check boxes, digits and fit from the number's
  // view state. The Circuits command refills with it.
  void refill(int number, SlotReading reading);
  void LineActivate(TObject* Sender);
  void LineResize(TObject* Sender);
  void LineMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LineAnnotateClick(TObject* Sender);
  void BalanceClick(TObject* Sender);
  void AcompClick(TObject* Sender);
  void ResoClick(TObject* Sender);
  void ResCupClick(TObject* Sender);
  void ReResClick(TObject* Sender);
  void EndCupClick(TObject* Sender);
  void DispClick(TObject* Sender);
  void ResDef1Click(TObject* Sender);
  void LineZoomClick(TObject* Sender);
  void FrequencyClick(TObject* Sender);
  void TimeClick(TObject* Sender);
  void TSYClick(TObject* Sender);

  // The variant rule.
  int shownIndex() const;
  int referenceIndex() const;
  transline& shown() { return lineVariants[shownIndex()]; }

  // Clears the response records (their windows recompute on the next click), repaints, and
  // writes the netlist again when its panel is open.
  void refreshLineViews(bool clearGraphs);

 protected:
  void drawCircuit(bool toPrinter, bool toClipboard) override;
  void storeAnnotation(const std::string& line1, const std::string& line2) override;
  void storeDigits(int value) override;
  void storeFit(bool fit) override;
  std::string printTitle() const override { return "Filter Transmission Line"; }
  TCircuitWindow* frozenCopy(TComponent* owner) override;
  void layoutBand() override;
  std::vector<BandRow> bandRows() override;
  void placeBelowBand() override;
  bool writeNetlist(NetlistSink& out) override;

 private:
  int frequencyMarks = -1;
  int timeMarks = -1;
};
