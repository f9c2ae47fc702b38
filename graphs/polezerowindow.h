#pragma once
// What the s-plane and z-plane pole-zero windows share: the button band (Print, Copy,
// Limits, Zoom, Drag, Freeze, Exit, Rest.), the Base, Square, RTU, Zeros and Poles boxes,
// zoom about a point, drag of the view, square axes with their correction passes, the mouse
// read-out and the editing gesture (selection within 6 pixels, the hover hint, the edit step,
// Rest.), creation, Freeze and the close-time reset. TGSplane (graphs/splane.h) adds the prototype view
// and the polar grid and moves roots; TGZplane (graphs/zplane.h) is the twin with one pair of
// records.
//
// A window computes nothing: the pole-zero command fills the process-wide records and shows
// the live window. A frozen copy (and the reflection pole-zero window) draws its own copies
// of the records and is read-only: no hint, no selection, no edit.

#include <string>
#include <vector>

#include "gui/gui.h"
#include "records/data.h"

class TPlaneWindow : public TForm {
 public:
  TBitBtn* print = nullptr;
  TBitBtn* copy = nullptr;
  TBitBtn* limits = nullptr;
  TButton* Zoom = nullptr;
  TButton* Drag = nullptr;
  TButton* Save = nullptr;  // "Freeze"
  TBitBtn* Exit = nullptr;
  TButton* Restore = nullptr;  // "Rest."
  TCheckBox* Base = nullptr;
  TCheckBox* Square = nullptr;
  TCheckBox* RTU = nullptr;
  TCheckBox* Zeros = nullptr;
  TCheckBox* Poles = nullptr;
  TImage* Note = nullptr;

  // State of the window, in the order the class keeps it.
  unsigned char frozen = 0;        // draws its own records
  unsigned char readOnlyView = 0;  // frozen copy or reflection window: no editing
  unsigned char zoomArmed = 0;
  unsigned char dragArmed = 0;
  unsigned char dragging = 0;
  unsigned char firstSquarePress = 1;
  double dragStartX = 0.0, dragStartY = 0.0;
  double dragYMin = 0.0, dragYMax = 0.0;
  double dragXMin = 0.0, dragXMax = 0.0;
  double dragSquareOffset = 0.0;

  // The record shown now and its base (chosen anew at every access).
  virtual data& shownRecord() = 0;
  virtual data& shownBase() = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void printClick(TObject* Sender);
  void copyClick(TObject* Sender);
  void limitsClick(TObject* Sender);
  void ZoomClick(TObject* Sender);
  void DragClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void RestoreClick(TObject* Sender);
  void RTUClick(TObject* Sender);
  void SaveClick(TObject* Sender);  // Freeze
  virtual void BaseClick(TObject* Sender) = 0;
  virtual void SquareClick(TObject* Sender) = 0;
  void ZerosClick(TObject* Sender);
  void PolesClick(TObject* Sender);

 protected:
  explicit TPlaneWindow(TComponent* Owner);

  // ---- what the twins differ in ----
  virtual bool isSPlane() const = 0;
  // The s-plane's "Proto" box is checked (false in the z-plane).
  virtual bool prototypeShown() const { return false; }
  // The records the painters colour before each drawing.
  virtual void colourRecords() = 0;
  // The process-wide records the live window draws (not its base records).
  virtual std::vector<data*> liveRecords() = 0;
  // The kind's held-limits block.
  virtual int heldKind() const = 0;
  // The square correction's tolerance.
  virtual double squareTolerance() = 0;
  // Right-hand boxes from Square on (the s-plane's Polar and Proto among them).
  virtual void layoutBoxes() = 0;
  // The edit step on the process-wide records.
  virtual void editStep() = 0;
  // A move with the left button held, after the edit decision (the s-plane moves roots).
  virtual void moveStep(int x, int y) { (void)x; (void)y; }
  // The pair of hint flags the class shares.
  virtual unsigned char& hintDrawn() = 0;
  virtual unsigned char& hintWasDrawn() = 0;
  // The live window's holder is cleared of its RTU box when the window closes.
  virtual void afterClose() {}
  // Creation: the records' Zeros and Poles switches, then the boxes taken from the records
  // ("Rest." and "Base" shown for an edited record, the check boxes' states).
  virtual void showRecordSwitches() = 0;
  virtual void takeBoxStates() = 0;
  // The boxes whose hints follow the hint setting.
  virtual std::vector<TControl*> hintBoxes();
  // Freeze: a new window of the class, the records copied into it (from this window's own
  // when this one is read-only), and the boxes only one twin has brought in line.
  virtual TPlaneWindow* newCopy(TComponent* owner) = 0;
  virtual void copyRecordsInto(TPlaneWindow& copyWindow) = 0;
  virtual void copyOwnBoxesTo(TPlaneWindow& copyWindow) { (void)copyWindow; }

  void finishConstruction();
  // The armed-mode mapping of a press to values (and the square origin rule).
  void mapPress(data& R, int x, int y);
  void zoomPress(TMouseButton button, int x, int y);
  void dragPress(int x, int y);
  void dragMove(int x, int y);
  void hoverHint(int x, int y);
  void showRestoreFor(const data& R);
  // Freeze's last steps: the copy's caption, placement and show.
  void placeFrozenCopy(TPlaneWindow* copyWindow);
  void redrawNow();
  // Set while Freeze brings a copy's "Square" box in line: the copy keeps its zoom.
  bool quietSquare_ = false;
};

// The hint line, as written under the plot while the pointer is near a root.
inline constexpr const char* kPoleZeroHint =
    "Left Click: Move;  Right Click: Add/Delete;  Left+Right Click: All Pass";
