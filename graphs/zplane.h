#pragma once
// The z-plane pole-zero window (form "GZplane", "Discrete Complex Plane"): the poles and
// zeros of the discrete transfer function with the unit circle. The twin of the s-plane
// window with one pair of records, no prototype view and no polar grid; its gesture marks and
// invalidates but moves no root (no design is built from an edited z-plane plot).

#include "graphs/polezerowindow.h"

class TGZplane : public TPlaneWindow {
 public:
  explicit TGZplane(TComponent* Owner);
  std::string ClassName() const override { return "TGZplane"; }

  data graph;
  data baseGraph;

  data& shownRecord() override;
  data& shownBase() override;

  void BaseClick(TObject* Sender) override;
  void SquareClick(TObject* Sender) override;

  static unsigned char hintDrawnFlag;
  static unsigned char hintWasDrawnFlag;

 protected:
  bool isSPlane() const override { return false; }
  void colourRecords() override;
  std::vector<data*> liveRecords() override;
  int heldKind() const override;
  double squareTolerance() override { return 0.0001; }
  void layoutBoxes() override;
  void editStep() override;
  unsigned char& hintDrawn() override { return hintDrawnFlag; }
  unsigned char& hintWasDrawn() override { return hintWasDrawnFlag; }
  void showRecordSwitches() override;
  void takeBoxStates() override;
  TPlaneWindow* newCopy(TComponent* owner) override;
  void copyRecordsInto(TPlaneWindow& copyWindow) override;
};
