#pragma once
// The frequency and time response windows. Both show a graph record on screen with the same
// button band (Print, Copy, Limits, Text, Freeze, Exit), the same text panel, the same mouse
// read-out and markers and the same Freeze; they differ in their curve check boxes, in the
// plotter wrapper they draw with and in a few constants. TGraphWindow holds what they share,
// TFreqGraf (here) and TTimeGraf (graphs/timegraf.h) the differences.
//
// A window computes nothing: the commands create it (after pointing nextGraphDefaults at the
// kind's view-state record), have the response code fill `graph`, re-evaluate its markers and
// show it. The window keeps the user's view choices between refills and writes every toggle
// into the view-state record, so the next window of the kind starts with them.

#include <string>
#include <vector>

#include "gui/gui.h"
#include "records/data.h"
#include "records/viewstates.h"

// Set by a command before it calls an open window's TextClick, so that the panel is refilled
// instead of hidden; TextClick clears it.
inline unsigned char dataTextRefresh = 0;

// Frozen copies of every result window belong to the main window (the application without
// one), so they outlive the live window they were copied from.
TComponent* FrozenCopyOwner();

class TGraphWindow : public TForm {
 public:
  TBitBtn* print = nullptr;
  TBitBtn* copy = nullptr;
  TBitBtn* limits = nullptr;
  TButton* Text = nullptr;
  TButton* Save = nullptr;  // "Freeze"
  TBitBtn* Exit = nullptr;
  TCheckBox* Base = nullptr;
  TGroupBox* DataBox = nullptr;
  TMemo* DataText = nullptr;
  TButton* PrintDat = nullptr;
  TButton* CopyDat = nullptr;
  TButton* SaveDat = nullptr;
  TButton* Close1 = nullptr;
  TImage* Note = nullptr;
  TImage* Line = nullptr;
  TImage* Monte = nullptr;

  // The shown record and the reference drawn under it; both exist before any event fires.
  data graph;
  data baseGraph;
  // The view-state record of the window's kind (nextGraphDefaults at creation).
  data_init* defaults = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void BaseClick(TObject* Sender);
  void limitsClick(TObject* Sender);
  void printClick(TObject* Sender);
  void copyClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void TextClick(TObject* Sender);
  void PrintDatClick(TObject* Sender);
  void CopyDatClick(TObject* Sender);
  void SaveDatClick(TObject* Sender);
  void Close1Click(TObject* Sender);
  void SaveClick(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  explicit TGraphWindow(TComponent* Owner);

  // ---- what the twins differ in ----
  // Draws the records with the kind's plotter wrapper.
  virtual void plot(bool toPrinter, bool toClipboard) = 0;
  // The curve check boxes in form order.
  virtual std::vector<TCheckBox*> curveBoxes() const = 0;
  // Left edge of the first curve box.
  virtual int firstBoxLeft() const = 0;
  // Curve indices of the text panel's three columns, -1 for none.
  virtual void textColumns(int& a, int& b, int& c) const = 0;
  virtual const char* textPanelTitle() const = 0;
  // The record switches and view-state bytes from the boxes' states.
  virtual void setSwitchesFromDefaults() = 0;
  virtual void syncBoxesWithSwitches() = 0;
  // A new window of the same class owned by `owner`.
  virtual TGraphWindow* createSibling(TComponent* owner) const = 0;

  // The common end of a curve toggle: repaint, and refill an open text panel.
  void afterToggle();
  // Builds the shared controls; the twin then builds its boxes and calls finishConstruction.
  void finishConstruction();

  // While set, box clicks change nothing (the boxes are being brought in line with records).
  bool syncingBoxes_ = false;

 private:
  void removeMarker(int k);
  void addMarker(int x, int y);
  data_init ownDefaults_;  // used when no view-state record was designated
  TSaveDialog* ownSaveDialog_ = nullptr;
};

class TFreqGraf : public TGraphWindow {
 public:
  explicit TFreqGraf(TComponent* Owner);
  std::string ClassName() const override { return "TFreqGraf"; }

  TCheckBox* mag = nullptr;
  TCheckBox* phase = nullptr;
  TCheckBox* delay = nullptr;
  TCheckBox* dB = nullptr;
  TCheckBox* Deg = nullptr;

  void magClick(TObject* Sender);
  void phaseClick(TObject* Sender);
  void delayClick(TObject* Sender);
  void dBClick(TObject* Sender);
  void DegClick(TObject* Sender);

 protected:
  void plot(bool toPrinter, bool toClipboard) override;
  std::vector<TCheckBox*> curveBoxes() const override;
  int firstBoxLeft() const override;
  void textColumns(int& a, int& b, int& c) const override;
  const char* textPanelTitle() const override { return "Frequency Data"; }
  void setSwitchesFromDefaults() override;
  void syncBoxesWithSwitches() override;
  TGraphWindow* createSibling(TComponent* owner) const override;
};
