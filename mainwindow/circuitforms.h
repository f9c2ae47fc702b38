#pragma once
// The circuit windows as the main window holds them: the passive window (built in
// circuitwindows/), the transmission-line and active or switched-capacitor forms with the
// members the commands and the re-runs touch (the valid and refresh marks of their records
// and the input-impedance window of an active window). The circuit work fills in their drawing, netlists and views under these names.

#include <string>

#include "circuitwindows/passivewindow.h"
#include "gui/gui.h"

class TFreqGraf;

// One stage of an active circuit: the op-amp model that the main window's op-amp edits write
// into every slot of the open active circuit windows (the active analysis reads it).
struct actstage {
  long double naturalFrequency = 0.0L;  // Wo, rad/s; set by the build, only read here
  unsigned char opAmpModelled = 0;      // analyse this stage's op-amp with the model
  long double gainBandwidth = 0.0L;     // Hz
  long double bandwidth = 0.0L;         // Hz
  long double slewRate = 0.0L;          // V/s; 0 unlimited
  long double clipVoltage = 0.0L;       // V; 0 unlimited
  long double outputResistance = 0.0L;  // ohms
  long double inputResistance = 0.0L;   // ohms; 0 infinite
  long double inputCapacitance = 0.0L;  // farads
  unsigned char outputResistanceSet = 0;  // use the value in the model
  unsigned char inputResistanceSet = 0;
  unsigned char inputCapacitanceSet = 0;
  unsigned char opAmpSpareFlag = 0;     // cleared with the others; nothing sets it
};

// An active or switched-capacitor circuit record: the marks the commands read.
struct Actcir {
  unsigned char valid = 0;       // set by a successful build
  unsigned char refreshing = 0;  // set while a re-run builds it
  unsigned char minSpread = 0;
  unsigned char realOpAmps = 0;
  // The stage slots, used from index 1 (at most 103 stages); the op-amp edits write all.
  static constexpr int stageSlots = 104;
  actstage stage[stageSlots];
  unsigned char nonIdealOpAmps = 0;  // the op-amps are modelled ("Ideal Op Amps" unchecked)
};

// A transmission-line realisation: its valid mark and, in realisation 1, the window's refresh
// mark.
struct transline {
  unsigned char valid = 0;
  unsigned char lineFlag = 0;
};
inline constexpr int translineCount = 22;

class TCirTline : public TForm {
 public:
  explicit TCirTline(TComponent* Owner);
  std::string ClassName() const override { return "TCirTline"; }
  transline lines[translineCount];
  void FormClose(TObject* Sender, TCloseAction& Action);
};

class TCirAct : public TForm {
 public:
  explicit TCirAct(TComponent* Owner);
  std::string ClassName() const override { return "TCirAct"; }
  Actcir shownCircuit;
  Actcir analysisCircuit;
  // The input-impedance window, absent until the user asks for it; owned by this window.
  TFreqGraf* zinWindow = nullptr;
  // Releases the input-impedance window, visible or not, as the window closes.
  void FormClose(TObject* Sender, TCloseAction& Action);
};
