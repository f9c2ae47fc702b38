#pragma once
// The passive circuit window: one synthesised passive LC filter of a filter number, with its
// own copy of that number's 31 circuit variants. Check boxes choose the variant shown
// (plain, Balance, Balance 1, coupled resonators by capacitor or inductor, end coupled) and
// how losses are shown; the shown variant is drawn by the passive schematic painter with the
// reference variant it was derived from.

#include <memory>
#include <string>

#include "circuitwindows/circuitframe.h"
#include "records/circuit.h"

class CircuitTimeWorkspace;
class TFreqGraf;
class TTimeGraf;

class TCirDraw : public TCircuitWindow {
 public:
  // Filled at once as refill(filterNumber, reading) says.
  TCirDraw(TComponent* Owner, int filterNumber, SlotReading reading);
  ~TCirDraw() override;
  std::string ClassName() const override { return "TCirDraw"; }

  static constexpr int recordCount = 31;
  // Record 0 keeps variant 2 for the resonator-inductance rule; records 1..30 are five
  // groups of six: three shown forms (plain, Balance, Balance 1) and their references.
  circuit records[recordCount];
  int filterNumber = 1;
  bool filling = false;
  // Set while a fill that keeps its records sets the check boxes: their handlers store nothing
  // in the view states then.
  bool keepingRecords = false;

  TCheckBox* Balance = nullptr;
  TCheckBox* Balance2 = nullptr;
  TCheckBox* Reso = nullptr;
  TGroupBox* ResBox = nullptr;
  TEdit* ResCon = nullptr;
  TLabel* ResContxt = nullptr;
  TButton* ReRes = nullptr;
  TRadioGroup* ResCup = nullptr;
  TCheckBox* EndCup = nullptr;
  TCheckBox* Acomp = nullptr;
  TCheckBox* Acomps = nullptr;
  TRadioGroup* AmpEqu = nullptr;
  TRadioButton* Dispq = nullptr;
  TRadioButton* Dispr = nullptr;
  TButton* Ltune = nullptr;
  TListBox* Tune = nullptr;
  TButton* Reflect = nullptr;
  TButton* Impedance = nullptr;
  TButton* Sfil = nullptr;
  TButton* Zout = nullptr;
  TButton* Roout = nullptr;
  TButton* TSY = nullptr;

  // The response windows of the shown circuit, created on the first Freq or Time click and
  // owned by this window (released with it).
  TFreqGraf* frequencyWindow = nullptr;
  TTimeGraf* timeWindow = nullptr;
  // A design change clears their records (a frozen copy keeps them as they are); a re-run
  // of the Circuits command refills the ones on the screen after refilling this window.
  void refreshResponseWindows();

  // The window as filter `number` shows it: its records from the slots (or kept), the check
  // boxes, digits and fit from the number's view state. The Circuits command refills with it.
  void refill(int number, SlotReading reading);
  void FrequencyClick(TObject* Sender);
  void TimeClick(TObject* Sender);
  void BalanceClick(TObject* Sender);
  void Balance2Click(TObject* Sender);
  void RepaintClick(TObject* Sender);
  void DispClick(TObject* Sender);
  // The amplitude-equaliser choices: the two boxes and the group follow each other (item =
  // shunt + 2 x series); a choice whose network the shown record does not hold is refused.
  void AcompClick(TObject* Sender);
  void AcompsClick(TObject* Sender);
  void AmpEquClick(TObject* Sender);
  void storeBalance();

  // The variant rule: the shown record and its reference for the current check boxes.
  int shownIndex() const;
  int referenceIndex() const { return shownIndex() + 3; }

 protected:
  void drawCircuit(bool toPrinter, bool toClipboard) override;
  void storeAnnotation(const std::string& line1, const std::string& line2) override;
  void storeDigits(int value) override;
  void storeFit(bool fit) override;
  circuit* shownCircuit() override { return &records[shownIndex()]; }
  std::string printTitle() const override { return "Filter Circuit"; }
  TCircuitWindow* frozenCopy(TComponent* owner) override;
  void layoutBand() override;
  std::vector<BandRow> bandRows() override;
  void placeBelowBand() override;
  bool writeNetlist(NetlistSink& out) override;

 private:
  int frequencyMarks = -1;
  int timeMarks = -1;
  // The time window's working tables, kept from one record to the next (a record writes
  // each table before it reads it): a keystroke's refill then clears and frees none of
  // their 3 MB. Made on the first Time click.
  std::unique_ptr<CircuitTimeWorkspace> timeWork;
};
