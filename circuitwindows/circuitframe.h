#pragma once
// The frame the circuit windows share: the two-row button band, the schematic below it with
// a horizontal scroll bar, the digits box and Fit, printing, clipboard copy of the whole
// drawing or of a dragged region, the annotation panel, Freeze and the closing rules. A
// window derived from it draws its shown circuit (drawCircuit) and says where its digits,
// Fit and annotation lines are kept.

#include <string>
#include <vector>

#include "circuitresponse/timeresponse.h"
#include "gui/gui.h"
#include "records/data.h"
#include "schematic/frame.h"

struct circuit;
class NetlistSink;

// Set by a caller that wants an open netlist panel regenerated instead of toggled.
inline unsigned char netlistRefreshRequested = 0;
// Set while a Circuits command refills its windows: a digits change then only stores.
inline unsigned char circuitWindowsFilling = 0;
// How a passive or line window is filled, when it is made or refilled: from its filter
// number's circuit slots, or keeping the records it holds (a frozen copy, which takes its
// original's records next, or a window whose records the caller puts in).
enum class SlotReading { fromSlots, keepRecords };

class TCircuitWindow : public TForm, public morvane::schematic::SchematicBand {
 public:
  explicit TCircuitWindow(TComponent* Owner);
  std::string ClassName() const override { return "TCircuitWindow"; }

  // Frame controls.
  TBitBtn* print = nullptr;
  TBitBtn* Copy = nullptr;
  TButton* Frequency = nullptr;
  TButton* Time = nullptr;
  TButton* Exit = nullptr;
  TButton* ResDef1 = nullptr;
  TButton* Annotate = nullptr;
  TButton* NetList = nullptr;
  TButton* Save = nullptr;
  TEdit* SigDig = nullptr;
  TLabel* Label1 = nullptr;
  TCheckBox* Zoom = nullptr;
  TScrollBar* ScrollBar = nullptr;
  TGroupBox* NetBox = nullptr;
  TMemo* DataNet = nullptr;
  TButton* PrintNet = nullptr;
  TButton* CopyNet = nullptr;
  TButton* SaveNet = nullptr;
  TButton* CloseNet = nullptr;
  TGroupBox* AnnoteBox = nullptr;
  TEdit* Annote1 = nullptr;
  TEdit* Annote2 = nullptr;
  TBitBtn* OKannote = nullptr;
  TBitBtn* ClearAnnote = nullptr;
  TBitBtn* CancelAnnotate = nullptr;

  copy copyRegion;  // the rubber-band selection
  bool frozen = false;
  // The time response's tables and transform twiddles, made at the window's first time
  // response and kept for its redraws.
  CircuitTimeWorkspace timeWork;

  void FormResize(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void printClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void ZoomClick(TObject* Sender);
  void SigDigChange(TObject* Sender);
  void ScrollBarScroll(TObject* Sender, TScrollCode Code, int& Pos);
  void AnnotateClick(TObject* Sender);
  void OKannoteClick(TObject* Sender);
  void ClearAnnoteClick(TObject* Sender);
  void CancelAnnotateClick(TObject* Sender);
  void AnnoteKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void SaveClick(TObject* Sender);
  // The netlist panel: toggled (or refilled while `netlistRefreshRequested` is set) with the
  // shown circuit's deck; printed, copied as text and saved through the main window's
  // circuit dialog.
  void NetListClick(TObject* Sender);
  void PrintNetClick(TObject* Sender);
  void CopyNetClick(TObject* Sender);
  void SaveNetClick(TObject* Sender);
  void CloseNetClick(TObject* Sender);
  // Writes the deck into an open panel again (a change of what the deck shows).
  void refreshNetlist();
  // A button whose command this program does not offer: the error box with its caption.
  void NotAvailableClick(TObject* Sender);

  // The digits box read as a plain integer and clamped to 1..20.
  int digits() const;
  void clearSelection();

  // The height of the button band: two rows, or more where the width runs out.
  int bandHeight() const override;
  // Lays the band out for the present width (the buttons from the left of each row, the
  // options from its right end) and places what stands below it.
  void arrangeBand();
  // Makes a window that is not yet shown as large as its whole drawing needs, up to the
  // screen's work area, keeping it on the screen; never smaller than it is.
  void fitToDrawing();

 protected:
  // Draws the shown circuit on the window, the printer page or the clipboard picture.
  virtual void drawCircuit(bool toPrinter, bool toClipboard) = 0;
  // The records the annotation lines, digits and Fit are written into.
  virtual void storeAnnotation(const std::string& line1, const std::string& line2) = 0;
  virtual void storeDigits(int value) = 0;
  virtual void storeFit(bool fit) = 0;
  virtual circuit* shownCircuit() = 0;
  virtual std::string printTitle() const = 0;
  // A new window of the same class with this one's records and control states.
  virtual TCircuitWindow* frozenCopy(TComponent* owner) = 0;
  // Places the window's own buttons in the band (called at every paint).
  virtual void layoutBand();
  // One row of the band: its buttons, placed from the left by layoutBand, and its options,
  // groups of controls that stand together, placed from the right end of the row. A group
  // with no room beside the buttons moves to the next row, to the left of that row's own.
  struct BandRow {
    std::vector<TControl*> buttons;
    std::vector<std::vector<TControl*>> options;
  };
  virtual std::vector<BandRow> bandRows();
  // What the window places below the band once the band is laid out.
  virtual void placeBelowBand() {}
  // The shown circuit's deck; false for a window that has none yet (the panel is then not
  // offered).
  virtual bool writeNetlist(NetlistSink&) { return false; }

 private:
  int bandBottom_ = 0;
  void layoutNetlistPanel();
  TSaveDialog* saveDialog();
  TSaveDialog* ownSaveDialog = nullptr;
};
