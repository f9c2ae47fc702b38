#pragma once
// The transfer-function windows: the continuous TGSfunc (H(s) of the working design, or of
// its normalised prototype while "Prototype" is checked) and the discrete TGZfunc (H(z), and
// the FIR taps). Each shows one of three forms (standard, cascade, parallel) through the
// painter (graphs/tfpainter.h), lists the coefficients in its "Vectors" panel and copies
// them as text (graphs/coeftext.h); the continuous window also sends its function to the
// main window's custom design.
//
// A window computes nothing about the design: the Transfer Function command creates the
// live instance (application form creation while suppressControlEvents is set, so that
// FormCreate returns at once), copies the process-wide function records into the members
// below, runs FormCreate and shows it; each later run copies again and reruns FormCreate.
// The live window writes the user's view choices (form, digits, Fit) into its own records
// and into the process-wide ones, so the next refresh shows the same view; a frozen copy
// writes only its own.

#include <string>

#include "gui/gui.h"
#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyml.h"
#include "records/data.h"

// Set by a command (or a view handler) before it calls the continuous window's "Vec"
// handler while the panel is open, so that the listing is refilled instead of hidden.
inline unsigned char sfuncTextRefresh = 0;

// What both windows share: the button band, the form buttons, the digits entry, Fit, the
// Vectors panel, the rubber-band selection, Copy, Print and the key "C".
class TFunctionWindow : public TForm {
 public:
  // ---- published controls ----
  TBitBtn* print = nullptr;
  TBitBtn* Copy = nullptr;
  TButton* vector = nullptr;  // "Vec"
  TButton* Save = nullptr;    // "Freeze"
  TBitBtn* Exit = nullptr;
  TRadioButton* Stan = nullptr;
  TRadioButton* Casc = nullptr;
  TRadioButton* Para = nullptr;
  TEdit* SigDig = nullptr;
  TLabel* Label1 = nullptr;
  TCheckBox* Zoom = nullptr;  // "Fit"
  TScrollBar* ScrollBar = nullptr;
  TGroupBox* Vectors = nullptr;
  TMemo* Data = nullptr;
  TButton* NumDen = nullptr;  // "Copy Num / Den"
  TButton* Cust = nullptr;    // "Send to Custom"
  TEdit* NumVar = nullptr;
  TEdit* DenVar = nullptr;
  TEdit* ConVar = nullptr;
  TLabel* NumVartxt = nullptr;
  TLabel* DenVartxt = nullptr;
  TLabel* ConVartxt = nullptr;
  TButton* PrintVec = nullptr;
  TButton* CopyVec = nullptr;
  TButton* SaveVec = nullptr;
  TButton* Close1 = nullptr;

  // ---- records ----
  unsigned char frozen = 0;  // a frozen copy writes no process-wide record
  poly2l transferFunction;   // the function; its snapshot holds the view state
  polyml standardSet;
  polyml cascadeSet;
  polyml parallelSet;
  copy copyRegion;

  // The digits in force: the leading integer of the digits entry clamped to 1..digitLimit().
  int DigitsInForce() const;
  virtual int digitLimit() const = 0;
  // The set drawn, copied and printed for the form of transferFunction.
  virtual const polyml& shownSet() const = 0;

  // ---- handlers ----
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void printClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void StanClick(TObject* Sender);
  void CascClick(TObject* Sender);
  void ParaClick(TObject* Sender);
  void ZoomClick(TObject* Sender);
  void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void PrintVecClick(TObject* Sender);
  void CopyVecClick(TObject* Sender);
  void SaveVecClick(TObject* Sender);
  void Close1Click(TObject* Sender);
  void NumDenClick(TObject* Sender);
  void SaveClick(TObject* Sender);  // Freeze
  virtual void vectorClick(TObject* Sender) = 0;

 protected:
  explicit TFunctionWindow(TComponent* Owner);
  // Builds the shared controls; the twin builds its own and calls finishConstruction.
  void finishConstruction();
  void clearSelection();
  // The form choice n (1 standard, 2 cascade, 3 parallel).
  virtual void chooseForm(int n) = 0;
  virtual void storeFit() = 0;
  // The view state into the records before a paint, copy or print.
  virtual void stampViewState() = 0;
  virtual std::string copyText() const = 0;
  virtual TFunctionWindow* createSibling(TComponent* owner) const = 0;
  // Copies every record into the copy and sets what the twin keeps of its controls.
  virtual void copyInto(TFunctionWindow* other) const = 0;
  virtual unsigned char& textRefreshFlag() const = 0;
  void refillListingIfShown();
  void drawShown(bool toPrinter, bool toClipboard);
  // Every top-row control in layout order; the right-hand group.
  virtual std::vector<TControl*> topRow() const = 0;
  virtual std::vector<TControl*> rightGroup() const = 0;
  virtual int rightGroupSlack() const = 0;
  virtual void layoutExtra() {}
  virtual int panelWidth() const = 0;

  // While set, the controls are being loaded from the records: their handlers change nothing.
  bool loading_ = false;
};

class TGSfunc : public TFunctionWindow {
 public:
  explicit TGSfunc(TComponent* Owner);
  std::string ClassName() const override { return "TGSfunc"; }

  TCheckBox* Proto = nullptr;  // "Prototype"

  poly2l workingFunctionCopy;
  poly2l prototypeCopy;
  polyml protoStandardSet;
  polyml protoCascadeSet;
  polyml protoParallelSet;

  // The design's current records, copied in as the Transfer Function command hands them over
  // (graphs/tfwindow.cpp lists which process-wide record each member copies).
  void takeDesignRecords();

  int digitLimit() const override { return 20; }
  const polyml& shownSet() const override;

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void SigDigChange(TObject* Sender);
  void SigDigClick(TObject* Sender);
  void SigDigExit(TObject* Sender);
  void SigDigKeyPress(TObject* Sender, char& Key);
  void ProtoClick(TObject* Sender);
  void CustClick(TObject* Sender);  // Send to Custom
  void vectorClick(TObject* Sender) override;

 protected:
  void chooseForm(int n) override;
  void storeFit() override;
  void stampViewState() override;
  std::string copyText() const override;
  TFunctionWindow* createSibling(TComponent* owner) const override;
  void copyInto(TFunctionWindow* other) const override;
  unsigned char& textRefreshFlag() const override;
  std::vector<TControl*> topRow() const override;
  std::vector<TControl*> rightGroup() const override;
  int rightGroupSlack() const override { return 28; }
  int panelWidth() const override;

 private:
  void digitsEntered(bool store);
};

class TGZfunc : public TFunctionWindow {
 public:
  explicit TGZfunc(TComponent* Owner);
  std::string ClassName() const override { return "TGZfunc"; }

  TButton* Ccode = nullptr;  // "Code"
  TButton* Test = nullptr;
  TRadioGroup* Signed = nullptr;  // "Digital Format"
  TEdit* Range = nullptr;         // "Num Scale" / "Gain Scale"
  TEdit* RangeD = nullptr;        // "Den Scale" / "Coef Scale"
  TLabel* Rangetxt = nullptr;
  TLabel* RangeDtxt = nullptr;
  TListBox* TestSel = nullptr;
  TSaveDialog* SaveC = nullptr;

  poly2l discreteFunctionCopy;
  poly2l transferFunction2;
  polyml spareCascadeSet;  // written by the FIR factoring
  polyml spareParallelSet;
  polyL taps;

  // The design's current records, copied in as the Transfer Function command hands them over
  // (graphs/tfwindow.cpp lists which process-wide record each member copies).
  void takeDesignRecords();

  int digitLimit() const override;
  const polyml& shownSet() const override;

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void SigDigChange(TObject* Sender);
  void vectorClick(TObject* Sender) override;
  // "Code", "Test" and "Send to Custom" have no command behind them: they say so.
  void CcodeClick(TObject* Sender);
  void TestClick(TObject* Sender);
  void CustClick(TObject* Sender);
  // Factors the FIR function of the standard set into the cascade sets, once (the "Casc"
  // choice and the command both use it); a valid cascade set is kept.
  void FactorFirCascade();

 protected:
  void chooseForm(int n) override;
  void storeFit() override;
  void stampViewState() override;
  std::string copyText() const override;
  TFunctionWindow* createSibling(TComponent* owner) const override;
  void copyInto(TFunctionWindow* other) const override;
  unsigned char& textRefreshFlag() const override;
  std::vector<TControl*> topRow() const override;
  std::vector<TControl*> rightGroup() const override;
  int rightGroupSlack() const override { return 20; }
  void layoutExtra() override;
  int panelWidth() const override;
  void applyVisibilityRules();
};

// The live windows (null until the Transfer Function command creates them).
inline TGSfunc* GSfunc = nullptr;
inline TGZfunc* GZfunc = nullptr;
