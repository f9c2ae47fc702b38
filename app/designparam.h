#pragma once
// The design snapshot: CaptureDesignParam copies the current design into a `param`,
// DescribeDesign turns a record into its one-line title ("5th Order Low Pass Butterworth").
//
// The capture reads the process-wide design values (app/designvalues.h), a few states of
// the main window's controls and the shape of two results of the synthesis. The controls
// and the results are read through the two readers below, which their owners install; until
// then the readers give the controls' start states and empty results.

#include "records/param.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

class RaisedCosineOptimiserKeep;

// A check box as the capture reads it: most boxes count only while checked and shown.
struct ControlBox {
  bool checked = false;
  bool shown = false;
  bool on() const { return checked && shown; }
  bool operator==(const ControlBox&) const = default;
};

// A number of the filter's definition as its edit shows it, with the caption beside the edit:
// the validation reads these texts as they stand, so that what it refuses or accepts is
// what the user sees, not a value that an earlier text left behind.
enum class EntryKind {
  Frequency,  // a frequency or band width, in the unit the window shows (rad/s or Hz)
  Value,      // a ratio, level, time or constant: any finite number
  Order,      // an order or tap count: a whole number
};
struct NumberEntry {
  std::string label;  // the caption beside the edit, as shown
  std::string text;
  EntryKind kind = EntryKind::Value;
};

// What the capture reads of the main window's controls (item indices, texts, boxes).
struct DesignControlState {
  bool classChoiceShown = true;        // HiLoPass
  int dipTypeItem = 0;                 // DipType: 0 "LO/HI/MID", 1 "BP 1", 2 "BP 2"
  bool dipTypeShown = false;
  int customDefinitionItem = 0;        // CusDef
  int customTypeItem = 0;              // CusType
  int gaussianTransitionItem = 0;      // GausTrans
  ControlBox sincDroop;                // SyncDroop "Correct for Sinx/x"
  int sincOrderItem = 0;               // Syncor
  int switchedDigitalItem = 0;         // SwDigital
  bool analogEquivalentChecked = false;  // Lanalog
  bool switchedPrewarpChecked = false;   // SwAlias
  int iirFirItem = 0;                  // IIRFIR: 0 "IIR", 1 "FIR"
  std::string clockRateText;           // Srate (switched-capacitor clock)
  std::string sourceResistorText;      // GenResistor
  std::string lineSourceResistorText;  // ETRg
  std::string lineInductorQText, lineCapacitorQText;    // ETlq, ETcq
  std::string lineInductorRsText, lineCapacitorRsText;  // ETls, ETcs
  std::string lineInductorRpText, lineCapacitorRpText;  // ETlp, ETcp
  ControlBox linearStopBand;           // LinStop "Stop Band"
  ControlBox besselEquiripple;         // BesEqui "Equiripple Delay"
  ControlBox delayEqualize;            // Equal "Delay Equalize"
  std::string equalizerOrderText;      // Nequ
  std::string ripplePeriodText = "2";  // Ndel
  std::string ripplePeriod2Text = "2"; // Ndel2
  bool delayEquiripple2Checked = false;  // DelEqui
  int delayRippleItem = 0;             // Equirip: "Per.", ".5%", "1%", "2%", "5%", "10%"
  int delayRipple2Item = 0;            // Equirip2
  int cosineAlphaItem = 1;             // CosAlpha: "15", "40", "20", ... "100"
  ControlBox rootRaised;               // RootRaise
  ControlBox dataTransmission1, dataTransmission2, dataTransmission3;  // DataTrans..3
  ControlBox optimizeTime;             // DelTime
  bool equalizePassBandChecked = false;  // Equw "Passband"
  std::string equalizeToText = "3.01"; // Equdb
  ControlBox lineSegments;             // ETsegs

  // Read by the prototype synthesis and the design validation.
  ControlBox zigZag;                       // ZigZag "Zig Zag"
  ControlBox evenPass{true, false};        // EvenPass "Mod Pass" (checked, hidden at start)
  ControlBox evenStop{true, false};        // EvenStop "Mod Stop"
  bool standardCutChecked = true;          // StandardCut "Standard Pass Band Atten"
  int zeroSequencingItem = 0;              // Zquen "Zeros Sequencing": 0 "Left", 1 "Right"
  int lineZeroSequencingItem = 0;          // Tquen, the transmission-line panel's twin
  bool gaussianTransitionShown = false;    // GausTrans
  int zeroFormatItem = 0;                  // ZeroFormat of the stop-band zeros dialog:
                                           // 0 "Ratio", 1 "Frequency"
  bool orderHiShown = false;               // OrderHi, and its text
  std::string orderHiText = "0";
  bool rippleShown = false;                // Ripple
  bool ripplePeriodShown = false;          // Ndel
  bool ripplePeriod2Shown = false;         // Ndel2
  ControlBox transmissionZeros;            // MagTrZ "Transmission Zeros"
  std::string zeroCountText = "0";         // MagZ "Number of Zeros"
  std::string zeroMinText = "1";           // Zeromin
  std::string zeroMaxText = "10";          // Zeromax
  std::string maxQText = "2.0";            // MaxQ
  std::string minQText = "0.25";           // MinQ
  std::vector<std::array<std::string, 2>> magnitudeRows;  // MagGrid rows from 1: frequency, dB

  // Read by the working-function build: the wide-band option and the s-plane window.
  ControlBox hiLoApprox;                   // HiLoApprox "High/Low Approx"
  bool sPlaneWindowExists = false;         // GSplane exists
  bool sPlaneWindowVisible = false;        // and is shown
  ControlBox sPlaneProto;                  // its Proto box "Display Prototype Poles and Zeros"

  // Read by the design validation and the continuous build.
  bool equalizerOrderShown = false;                // Nequ
  std::string firTapsText = "300";                 // FIRtaps
  std::string secondFrequencyText;                 // F2, as typed
  std::string dielectricHeightText = "1.27 mM";    // Diel_Height
  std::string stripThicknessText = "2.54 uM";      // Strip_Thick
  std::string filterTypeText = "Butterworth";      // the selected item of FilType
  int physTypeItem = 0;                            // PhysType: 0 "RGLC", 1 "Stripline", 2 "Microstrip"
  std::string activeTypeText = "Thomas 1";         // the selected item of ActType
  bool zPlaneWindowExists = false;                 // GZplane exists

  // Read by the time responses.
  int interpolationItem = 1;                       // Interp: 0 "Cubic", 1 "Linear"

  // Read by the design validation: the shown number edits of the filter attributes and
  // the shown sample or switch rate, in the window's order.
  std::vector<NumberEntry> numberEntries;

  // Not a control: the raised-cosine optimiser's results that the window keeps across
  // keystrokes (synthesis/raisedcosineopt.h), handed to the builds with the controls they
  // read. Null: each build that needs one optimises.
  RaisedCosineOptimiserKeep* raisedCosineResults = nullptr;
};

// What the capture reads of the synthesis results: the shape of the working continuous
// transfer function and the degree of the FIR tap set.
struct DesignResultShape {
  int numeratorDegree = 0;
  int denominatorDegree = 0;
  long double numeratorConstant = 0.0L;
  int firTapDegree = 0;
};

// The capture below reads the controls and the results through these readers, which the
// main window installs: every computation folder captures its records' snapshots, and the
// switched-capacitor circuit build changes the transformation choice between its captures,
// so the capture reads them as they stand rather than from a value its caller took.
void SetDesignControlReader(std::function<DesignControlState()> reader);
void SetDesignResultReader(std::function<DesignResultShape()> reader);
// Both readers back to their start-state forms.
void ResetDesignReaders();
// The controls as the installed reader gives them (their start states without one).
DesignControlState CurrentDesignControls();

// Copies the current design into `record`. The caller sets `normalised` and `discrete`
// first; the display fields, the frequency scale, the diplexer-leg flags and the
// group-delay band are left as they are. The form with a load captures that load instead
// of the design's.
void CaptureDesignParam(param& record);
void CaptureDesignParam(param& record, double load);
// The same capture into each of `records` in turn, the controls and results read once for
// all of them: for snapshots taken together, with nothing between them that could change
// what the readers give.
void CaptureDesignParams(std::span<param* const> records);

// The design's title, from the record alone.
std::string DescribeDesign(const param& record);
