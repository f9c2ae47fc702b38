#pragma once
// The element values of every stage of a built active or switched-capacitor circuit: the
// checks on entry, the overall-constant element of a parallel circuit, the ladder
// prototype of a Leap Frog ladder circuit, the preparation of each stage, the dispatch on
// the stage type, the common end of every stage and the end of the run. Thomas 1 and 2 and
// the first-order stages are computed here; the stage types whose values are not built yet
// fail the stage, and the build tells the user which stage could not be realised.

#include <memory>
#include <string>

#include "active/actcir.h"
#include "poly/polyml.h"

enum class StageResult { Built, Failed, GicShapeRefused, GicThirdOrderRefused };

// What a stage computation, and a whole build, came to.
struct StageOutcome {
  StageResult result = StageResult::Built;
  int stage = 0;             // the stage that failed
  bool told = false;         // the user has already been shown why
  bool zeroResponse = false; // a switched-capacitor design with no response at its test point
  std::string reason;
  // The sections the build gave its stages (a cascade's, each stage realising its gain
  // times its section), for the comparison that names a stage missing its section.
  std::shared_ptr<const polyml> sections;
  bool built() const { return result == StageResult::Built; }
  static StageOutcome Failure(int stage, std::string reason, bool told = false) {
    StageOutcome o;
    o.result = StageResult::Failed;
    o.stage = stage;
    o.reason = std::move(reason);
    o.told = told;
    return o;
  }
};

// Every stage (only < 0: stages 1..count, and count + 1 when the circuit keeps a final
// stage and "Final Gain Stage" was set), or stage `only` alone; the end of the run runs in
// both cases. The section set's per-section pole frequencies of sections without poles are
// set to the design's reference frequency.
StageOutcome ComputeStageComponents(Actcir& circuit, polyml& sections, int only);

// Stage k prepared and computed again on its own, for a stage type that recomputes its own
// stage; the caller carries on with the next stage, and the end of the run is not run.
StageOutcome RecomputeStage(Actcir& circuit, polyml& sections, int k);
