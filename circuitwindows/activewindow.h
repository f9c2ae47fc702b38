#pragma once
// The active circuit window: one synthesised active (op-amp) or switched-capacitor filter of
// one implementation code, drawn by the active schematic painter. It keeps two circuits: the
// one it shows (the build writes it) and the analysis copy taken after a successful build,
// which stands for ideal op-amps and against which the shown circuit's stage values are
// marked as changed. "Z in" asks for the input impedance; "F(S)" (captioned "F(Z)" for a
// switched-capacitor circuit) has no action here.

#include <string>

#include "active/actcir.h"
#include "circuitwindows/circuitframe.h"

class TFreqGraf;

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

class TCirAct : public TActiveCircuitFrame {
 public:
  explicit TCirAct(TComponent* Owner);
  std::string ClassName() const override { return "TCirAct"; }

  int kind = 0;  // the implementation code, taken at creation
  Actcir shownCircuit;
  Actcir analysisCircuit;
  // The input-impedance window, absent until the user asks for it; owned by this window.
  TFreqGraf* zinWindow = nullptr;

  TButton* Zin = nullptr;
  TButton* GS = nullptr;

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ZinClick(TObject* Sender);
  void GSClick(TObject* Sender);
  void ActiveAnnotateClick(TObject* Sender);
  // Refills the window for `code` (what creation does; the Circuits command calls it on a
  // window it reuses).
  void fill(int code);

 protected:
  void drawCircuit(bool toPrinter, bool toClipboard) override;
  void storeAnnotation(const std::string& line1, const std::string& line2) override;
  void storeDigits(int value) override;
  void storeFit(bool fit) override;
  std::string printTitle() const override { return "Active Circuits"; }
  TCircuitWindow* frozenCopy(TComponent* owner) override;
  void layoutBand() override;
  // The shown circuit's deck at the window's digits (NetList and the panel's refresh).
  bool writeNetlist(NetlistSink& out) override;
};
