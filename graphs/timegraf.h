#pragma once
// The time response window: the twin of TFreqGraf (graphs/freqgraf.h) with the Step, Ramp
// and Impulse boxes, drawn by the time wrapper of the plotter. While the user's own data is
// analysed the time command relabels Step and Ramp "Output" and "Input" and hides Impulse.

#include "graphs/freqgraf.h"

class TTimeGraf : public TGraphWindow {
 public:
  explicit TTimeGraf(TComponent* Owner);
  std::string ClassName() const override { return "TTimeGraf"; }

  TCheckBox* Step = nullptr;
  TCheckBox* Ramp = nullptr;
  TCheckBox* Impulse = nullptr;

  void StepClick(TObject* Sender);
  void RampClick(TObject* Sender);
  void ImpulseClick(TObject* Sender);

  // The boxes for a response to the user's data ("Output", "Input", no Impulse) or for the
  // step, ramp and impulse; returns whether Impulse is then checked and shown. The time
  // command calls it for each record it fills anew (mainwindow/commands.h).
  bool labelForResponse(bool withUserData);

 protected:
  void plot(bool toPrinter, bool toClipboard) override;
  std::vector<TCheckBox*> curveBoxes() const override;
  int firstBoxLeft() const override;
  void textColumns(int& a, int& b, int& c) const override;
  const char* textPanelTitle() const override { return "Time DataText"; }
  void setSwitchesFromDefaults() override;
  void syncBoxesWithSwitches() override;
  TGraphWindow* createSibling(TComponent* owner) const override;
};
