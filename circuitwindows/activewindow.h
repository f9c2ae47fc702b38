#pragma once
// The active circuit window: one synthesised active (op-amp) or switched-capacitor filter of
// one implementation code, drawn by the active schematic painter. It keeps two circuits: the
// one it shows (the build writes it) and the analysis copy taken after a successful build,
// which stands for ideal op-amps and against which the shown circuit's stage values are
// marked as changed. "Freq", "Time" and "Z in" show the shown circuit's frequency response,
// time response and input impedance in graph windows that this window owns, each with the
// analysis copy's ideal-op-amp curve as its base curve while real op-amps are modelled;
// "F(S)" (captioned "F(Z)" for a switched-capacitor circuit) shows the circuit's own transfer
// function, or the design's where the circuit's cannot be formed.

#include <memory>
#include <string>

#include "active/actcir.h"
#include "active/responseat.h"
#include "circuitwindows/circuitframe.h"

class TFreqGraf;
class TTimeGraf;
class TFunctionWindow;

// The window's caption for an implementation code ("Thomas 1 Active Filter"); empty for a
// code that names no window.
std::string ActiveWindowCaption(int code);
// The view-state entry of an implementation code: 0..7 for the active codes, 8..10 for the
// switched-capacitor codes 10..12, -1 for others.
int ActiveViewIndex(int code);
// The change marks of the shown circuit's stages: a value is marked when it differs from the
// analysis copy's by more than 1e-6 relative (a zero reference marks nothing).
void MarkActiveChanges(Actcir& shown, const Actcir& reference);

// The frame's hook for the annotation panel reads a passive record; this window has none.
class TActiveCircuitFrame : public TCircuitWindow {
 public:
  using TCircuitWindow::TCircuitWindow;

 protected:
  circuit* shownCircuit() override { return nullptr; }
};

struct ActiveFunctionSets;

class TCirAct : public TActiveCircuitFrame {
 public:
  explicit TCirAct(TComponent* Owner);
  ~TCirAct() override;
  std::string ClassName() const override { return "TCirAct"; }

  int kind = 0;  // the implementation code, taken at creation
  Actcir shownCircuit;
  Actcir analysisCircuit;
  // The analysis windows, absent until the user asks for them; owned by this window. A
  // design change clears the graph records of a live window's analyses (a frozen copy keeps
  // its own); a new analysis copy clears their base records.
  TFreqGraf* zinWindow = nullptr;
  TFreqGraf* frequencyWindow = nullptr;
  TTimeGraf* timeWindow = nullptr;
  TFunctionWindow* functionWindow = nullptr;  // continuous or discrete, as the circuit is
  // Whether functionWindow shows the circuit's own function (else the design's).
  bool functionOfCircuit = false;
  // The analysis' systems and sweep arrays of the frequency and impedance records, taken at
  // their first record and kept for their redraws, as the frame keeps the time response's.
  ActiveResponseWorkspace pointWork;
  // The sets the transfer-function window's refill writes, taken at its first refill.
  std::unique_ptr<ActiveFunctionSets> functionSets;

  TButton* Zin = nullptr;
  TButton* GS = nullptr;

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ZinClick(TObject* Sender);
  void FrequencyClick(TObject* Sender);
  void TimeClick(TObject* Sender);
  void GSClick(TObject* Sender);
  void ActiveAnnotateClick(TObject* Sender);
  // Refills the window for `code` (what creation does; the Circuits command calls it on a
  // window it reuses).
  void fill(int code);
  // The command took a new analysis copy: the ideal-op-amp base curves are computed anew.
  void analysisReplaced();
  // A re-run of the Circuits command refills the frequency, time and transfer-function
  // windows on the screen from the new circuit.
  void refreshResponseWindows();

 protected:
  void drawCircuit(bool toPrinter, bool toClipboard) override;
  void storeAnnotation(const std::string& line1, const std::string& line2) override;
  void storeDigits(int value) override;
  void storeFit(bool fit) override;
  std::string printTitle() const override { return "Active Circuits"; }
  TCircuitWindow* frozenCopy(TComponent* owner) override;
  void layoutBand() override;
  std::vector<BandRow> bandRows() override;
  // The shown circuit's deck at the window's digits (NetList and the panel's refresh).
  bool writeNetlist(NetlistSink& out) override;

 private:
  void addMarks();
  int frequencyMarks_ = -1;
  int timeMarks_ = -1;
  int functionMarks_ = -1;
};
