#pragma once
// The initial-settings page "Initialize Morvane": the main window's design controls once more,
// with the start-up defaults the main window does not show (graph attributes of new windows,
// result-window size, point counts, significant digits, hints, user-data rate). Save writes
// them all to "morvane.ini" (the key table of app/configkeys.h) and applies the window size,
// the point counts and the hint switch at once; the rest reaches the main window at its next
// start. The page is created once (at start-up, or when the main window first asks for it)
// and afterwards only shown and hidden; every showing starts from the defaults, reads the
// file and refreshes which controls are shown.
//
// The page's controls carry the names of the key table and are found by name; they are built
// from one table per box (settings/initializepanels.cpp), and the rules that show, hide, stack
// and relabel them are settings/initializerules.cpp.

#include <functional>
#include <optional>
#include <string>

#include "app/designvalues.h"
#include "gui/gui.h"

class TInitialize : public TForm {
 public:
  explicit TInitialize(TComponent* Owner);
  std::string ClassName() const override { return "TInitialize"; }

  // Set by a change of the point-count edits; cleared when the page is shown or closed, read
  // and cleared by Save.
  designflag freqPointsChanged = 0;
  designflag timePointsChanged = 0;

  // What the main window asks of the page: its form (hints are set on its controls) and the
  // re-runs of its passive and transmission-line circuit commands (done only while real-time
  // updates are on and such a window is open). Installed by the main window.
  inline static TForm* mainForm = nullptr;
  inline static std::function<void()> redrawPassiveCircuits;
  inline static std::function<void()> redrawTxLineCircuits;
  // Sets the hint display of the live pole-zero windows' RTU boxes.
  inline static std::function<void(bool)> planeHints;

  // The client size of the page's design, in design units; on screen every place and size is
  // Scaled(), so that the toolkit's own sans-serif font at 11 pixels fits where the design's
  // narrower font did (the main window is laid out larger for the same reason).
  static constexpr int kClientWidth = 880;
  static constexpr int kClientHeight = 376;
  static constexpr int kScaleNumerator = 27;
  static constexpr int kScaleDenominator = 20;
  static constexpr int Scaled(int designUnits) {
    return designUnits * kScaleNumerator / kScaleDenominator;
  }

  // A control of the page by name and class (an EComponentError when there is none).
  template <class T = TControl>
  T& control(const std::string& name) const;

  // ---- handlers ----
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void SaveClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  void DefaultClick(TObject* Sender);
  void SigdigdefChange(TObject* Sender);
  void IfreqpChange(TObject* Sender);
  void ItimepChange(TObject* Sender);
  void RTSClick(TObject* Sender);

  // Visibility rules.
  void UpdateFilterControls();
  void UpdateImplementationControls();
  void FilTypeClick(TObject* Sender);
  void HiLoPassClick(TObject* Sender);
  void BWcornersClick(TObject* Sender);
  void StopBandClick(TObject* Sender);
  void DipTypeClick(TObject* Sender);
  void AsymmetricClick(TObject* Sender);
  void CusDefClick(TObject* Sender);
  void CustomClick(TObject* Sender);
  void FilImpClick(TObject* Sender);
  void IIRFIRClick(TObject* Sender);
  void DigitalClick(TObject* Sender);
  void FIRTypeClick(TObject* Sender);
  void ActTypeClick(TObject* Sender);
  void AcompyesClick(TObject* Sender);
  void OpAmpSetClick(TObject* Sender);
  void ActSetClick(TObject* Sender);
  void SwOpAmpSetClick(TObject* Sender);
  void SwActSetClick(TObject* Sender);
  void LossyClick(TObject* Sender);
  void LosslessClick(TObject* Sender);
  void SwFirClick(TObject* Sender);
  void TxParSelClick(TObject* Sender);
  void PhysTypeClick(TObject* Sender);
  void TSY_ThickChange(TObject* Sender);
  void TSY_HeightChange(TObject* Sender);

  // Complex terminations.
  void ComplexCirClick(TObject* Sender);
  void ComplexTrnClick(TObject* Sender);
  void CirCompSrcClick(TObject* Sender);
  void CirCompLoadClick(TObject* Sender);
  void TrnCompSrcClick(TObject* Sender);
  void TrnCompLoadClick(TObject* Sender);
  void ZcloseClick(TObject* Sender);
  void ZdefCirRSClick(TObject* Sender);
  void ZdefCirRLClick(TObject* Sender);
  void ZdefTrnRSClick(TObject* Sender);
  void ZdefTrnRLClick(TObject* Sender);
  void XdefCirRSClick(TObject* Sender);
  void XdefCirRLClick(TObject* Sender);
  void XdefTrnRSClick(TObject* Sender);
  void XdefTrnRLClick(TObject* Sender);
  void ZtuneCirClick(TObject* Sender);
  void ZtuneTrnClick(TObject* Sender);
  void ZorCirRSChange(TObject* Sender);
  void ZorCirRLChange(TObject* Sender);
  void ZorTrnRSChange(TObject* Sender);

  // The four terminations of the impedance box, in the order passive source, passive load,
  // line source, line load.
  enum Termination { CirSource, CirLoad, TrnSource, TrnLoad };

 private:
  void buildControls();
  void setUpGrids();
  void defaultGrids();
  void defineTermination(Termination t);
  void zdefHeadings(Termination t);
  void refreshAfterLoad();
  void applyPassBandCaptions();
  void applyStopBandCaptions(bool freqRowsOnly);
  void setBWdCaption();
  bool saveChecksPass();

  // Real-time updates as the run had them before the page first turned them off: Save writes
  // them, so that a saved file keeps the user's choice.
  std::optional<designflag> runRealTimeUpdates_;
  // Where the switched-capacitor gain edit stands before the FIR layout first moves it.
  std::optional<std::pair<int, int>> gainPlace_;  // top, left
};

inline TInitialize* Initialize = nullptr;

// The rows of the page's boxes, built in this order (settings/initializepanels.cpp).
#include <vector>

#include "gui/formbuilder.h"
std::vector<morvane::ControlRow> InitializePageRows();

template <class T>
T& TInitialize::control(const std::string& name) const {
  TComponent* found = FindComponent(name);
  T* typed = dynamic_cast<T*>(found);
  if (typed == nullptr) throw EComponentError("the initial-settings page has no " + name);
  return *typed;
}
