#include "circuitcommands/activecommand.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/build.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/startup.h"
#include "circuitwindows/circuitframe.h"
#include "gui/buttons.h"

namespace {

// The caption's note when "Alternate Notch" was asked for: the alternate negative-SAB
// network realises no notch, so the notch stages have the standard one.
const char kStandardNotchNote[] = " - Standard Notch Stages (Alternate Notch Realises No Notch)";

// "Stage 2" or "Stages 1, 3".
std::string StageList(const std::vector<int>& stages) {
  std::string text = stages.size() == 1 ? "Stage " : "Stages ";
  for (size_t i = 0; i < stages.size(); ++i) text += (i ? ", " : "") + std::to_string(stages[i]);
  return text;
}

// What the caption adds for a positive-SAB circuit whose near-notch zeros were put on their
// pole frequencies.
std::string ApproximationNote(const RealisationCheck& check) {
  if (check.notchAtPole.empty()) return {};
  return " - " + StageList(check.notchAtPole) + (check.notchAtPole.size() == 1 ? ": Notch" : ": Notches") +
         " Placed At The Pole Frequency";
}

// Copies of the design's section sets as a build starts from them, for the comparison
// after it. A switched-capacitor circuit is held against the set that is the design's own
// function: the discrete cascade, from which the bilinear, matched and modified images
// derive their parallel sets (a circuit that realised a wrong derived set exactly would
// pass a comparison with that set), except the impulse- and step-invariant images, which
// are their parallel set: both forms are held to the set itself, the cascade form too,
// whose sections are factored from the set's sum (a cascade that lost the sum's digits
// would pass a comparison with itself).
struct DesignSets {
  std::unique_ptr<polyml> continuous = std::make_unique<polyml>(workingCascade);
  std::unique_ptr<polyml> cascade = std::make_unique<polyml>(discreteCascade);
  std::unique_ptr<polyml> parallel = std::make_unique<polyml>(discreteParallel);
  bool parallelIsTheDesign = digitalTransform == 2 || digitalTransform == 3;  // "Imp Invar", "Step Invar"
  const polyml& of(const Actcir& c) const {
    if (!c.switched) return *continuous;
    return parallelIsTheDesign && parallel->count > 0 ? *parallel : *cascade;
  }
};

}  // namespace

std::string RealisationMissLine(const RealisationCheck& check) {
  char line[128];
  const int stage = check.stage;
  switch (check.miss) {
    case RealisationMiss::Inverted: return "Its Output Has The Sign Opposite To The Design's";
    case RealisationMiss::Level:
      std::snprintf(line, sizeof line, "Its Level Is %.6Lg Times The Design's", check.levelRatio);
      return line;
    case RealisationMiss::NotFinite: return "Its Response Is Not Finite";
    case RealisationMiss::NegativeElement:
      std::snprintf(line, sizeof line, "Stage %d Has A Negative Element", stage);
      return line;
    case RealisationMiss::InfiniteElement:
      std::snprintf(line, sizeof line, "Stage %d Has An Infinite Element", stage);
      return line;
    case RealisationMiss::Combined:
      std::snprintf(line, sizeof line, "Each Stage Realises Its Section, Their Product Misses By %.2Lg", check.worst);
      return line;
    case RealisationMiss::Response:
      std::snprintf(line, sizeof line, "Its Response Misses The Design By %.2Lg", check.worst);
      return line;
    case RealisationMiss::StageSection:
    case RealisationMiss::None: break;
  }
  std::snprintf(line, sizeof line, "Stage %d Does Not Realise Its Section", stage);
  return line;
}

int ActiveBuildResultCode(const StageOutcome& o) {
  switch (o.result) {
    case StageResult::Built: return 1;
    case StageResult::GicShapeRefused: return 3;
    case StageResult::GicThirdOrderRefused: return 6;
    case StageResult::Failed: break;
  }
  return 0;
}

ActiveWindowBuild BuildIntoActiveWindow(TCirAct*& w, int code, long double scale, long double gain,
                                        const ActiveBuildOptions& options) {
  w->shownCircuit.minSpread = options.minCapSpread;
  const bool refreshing = w->shownCircuit.refreshing;

  // The design as the build starts from it: a switched-capacitor cascade build rescales the
  // discrete cascade in place.
  const bool searched = w->shownCircuit.minSpread;
  const DesignSets design;
  const StageOutcome outcome = BuildActiveCircuit(w->shownCircuit, scale, gain, code, options);
  paintingBusy = false;
  int result = ActiveBuildResultCode(outcome);
  std::optional<RealisationCheck> missed;
  std::string approximations;
  if (result == 1 && !searched) {
    const RealisationCheck check = CheckRealisation(w->shownCircuit, design.of(w->shownCircuit), gain,
                                                    outcome.sections.get());
    if (!check.realised) missed = check, result = 0;
    else approximations = ApproximationNote(check);
    if (check.realised && !check.putBack.empty()) PutBackLeftOutElements(w->shownCircuit);
  }
  if (result == 1) {
    if (w->shownCircuit.alternateNotchDropped) w->setCaption(ActiveWindowCaption(code) + kStandardNotchNote);
    if (!approximations.empty()) w->setCaption(ActiveWindowCaption(code) + approximations);
    w->analysisCircuit = w->shownCircuit;
    w->analysisCircuit.realOpAmps = false;
    // The ideal-op-amp base curves belong to the copy just replaced.
    w->analysisReplaced();
    // An open netlist panel is refilled with the new circuit's deck (the request is set).
    if (w->NetBox != nullptr && w->NetBox->Visible()) w->NetListClick(w);
    focusResultWindows = refreshing ? 0 : 1;
    if (w->Visible()) {
      if (focusResultWindows) w->SetFocus();
      w->Invalidate();
      if (focusResultWindows && w->WindowState() == wsMinimized) w->setWindowState(wsNormal);
    } else {
      w->fitToDrawing();
      w->Show();
    }
  } else {
    ReleaseUnlessPermanent(w);
  }
  focusResultWindows = 0;
  ActiveWindowBuild built;
  built.result = result;
  built.missed = missed;
  return built;
}
