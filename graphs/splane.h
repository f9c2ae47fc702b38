#pragma once
// The s-plane pole-zero window (form "GSplane", "Continuous Complex Plane"): the poles and
// zeros of the continuous transfer function, or with "Proto" checked those of the normalised
// prototype, on a rectangular or polar grid. The live window moves a grabbed root with the
// pointer: the design is then built from the moved points, and with "RTU" checked the other
// open windows follow the drag. The same class serves as the reflection pole-zero window and
// as the class of frozen copies.

#include <functional>

#include "graphs/polezerowindow.h"

// Refills the process-wide s-plane and prototype records that are not valid (the continuous
// pole-zero data); installed by whoever sets up the windows. Empty: nothing is refilled.
void SetContinuousPoleZeroFill(std::function<void()> fill);

class TGSplane : public TPlaneWindow {
 public:
  explicit TGSplane(TComponent* Owner);
  std::string ClassName() const override { return "TGSplane"; }

  TCheckBox* Polar = nullptr;
  TCheckBox* Proto = nullptr;

  // The window's own copies, drawn while `frozen` is set.
  data graph;
  data baseGraph;
  data protoGraph;
  data protoBaseGraph;

  data& shownRecord() override;
  data& shownBase() override;

  void BaseClick(TObject* Sender) override;
  void SquareClick(TObject* Sender) override;
  void PolarClick(TObject* Sender);
  void ProtoClick(TObject* Sender);

  // Shared by every s-plane window: the hint was written on this move, on the previous one.
  static unsigned char hintDrawnFlag;
  static unsigned char hintWasDrawnFlag;

 protected:
  bool isSPlane() const override { return true; }
  bool prototypeShown() const override;
  void colourRecords() override;
  std::vector<data*> liveRecords() override;
  int heldKind() const override;
  double squareTolerance() override;
  void layoutBoxes() override;
  void editStep() override;
  void moveStep(int x, int y) override;
  unsigned char& hintDrawn() override { return hintDrawnFlag; }
  unsigned char& hintWasDrawn() override { return hintWasDrawnFlag; }
  void showRecordSwitches() override;
  void takeBoxStates() override;
  std::vector<TControl*> hintBoxes() override;
  TPlaneWindow* newCopy(TComponent* owner) override;
  void copyRecordsInto(TPlaneWindow& copyWindow) override;
  void copyOwnBoxesTo(TPlaneWindow& copyWindow) override;

 private:
  // The s-plane record (own copy when frozen) and the prototype record.
  data& sRecord();
  data& pRecord();
};
