#include "synthesis/editedplot.h"

#include <utility>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "synthesis/reflection.h"
#include "synthesis/working.h"

namespace {

struct Hooks {
  EditedRootsHook roots;
  std::function<void()> uncheckZPlane;
  // The edit last reported as not available: its marks and roots.
  std::vector<double> reported;
};

// Process-wide on purpose: the hooks are installed once at start-up, and an edit is
// reported as not available once for the session, whichever plot reads it.
Hooks& hooks() {
  static Hooks h;
  return h;
}

// What identifies one edit of the plot: its marks and every root it holds.
std::vector<double> editOf(const data& g) {
  std::vector<double> e = {static_cast<double>(g.polesEdited), static_cast<double>(g.zerosEdited)};
  for (int set = 0; set < 2; ++set) {
    const int n = static_cast<int>(morvane::clampToCapacity(g.rootCount[set], graphMaxRootIndex, "edited roots"));
    e.push_back(n);
    for (int j = 1; j <= n; ++j) {
      e.push_back(g.rootReal[set][j]);
      e.push_back(g.curve[set][j]);
    }
  }
  return e;
}

void reportOncePerEdit() {
  std::vector<double> edit = editOf(sPlaneGraph);
  if (edit == hooks().reported) return;
  hooks().reported = std::move(edit);
  morvane::ShowNotice("Error!", "Editing the Continuous Poles and Zeros", std::string("Is Not Available: Check Proto"));
}

void divideRoots(rootl& r, long double f) {
  for (int i = 1; i <= r.count; ++i) r.root[i] = r.root[i] / f;
}

}  // namespace

void SetEditedRootsHook(EditedRootsHook hook) { hooks().roots = std::move(hook); }
void SetZPlaneRealTimeUncheck(std::function<void()> uncheck) { hooks().uncheckZPlane = std::move(uncheck); }
void ResetEditedPlotReports() { hooks().reported.clear(); }

void BuildFromEditedPlot(const DesignControlState& controls, WorkingTerminations* designPair) {
  // First: taking the box off changes the design (editedplot.h), which must not clear what
  // this road builds.
  if (controls.zPlaneWindowExists && hooks().uncheckZPlane) hooks().uncheckZPlane();

  // The terminations the edited function is matched to.
  const bool leapFrog = activeMode && controls.activeTypeText == "Leap Frog";
  long double rs = 0.0L;
  long double rl = 1.0L;
  if (txLineMode) {
    rs = lineSourceResistance;
    rl = lineLoadResistance;
  } else if (passiveMode || leapFrog) {
    rs = designPair != nullptr ? designPair->source : sourceResistance;
    rl = designPair != nullptr ? designPair->load : loadResistance;
  }
  const long double rho = rl != 0.0L ? rs / rl : 0.0L;
  sPlaneGraph.snapshot.discrete = false;
  CaptureDesignParam(sPlaneGraph.snapshot,
                     designPair != nullptr ? static_cast<double>(designPair->load) : loadResistance);

  rootl zeros, poles;
  if (!hooks().roots) {
    workingFunction.valid = 0;
    reportOncePerEdit();
    return;
  }
  hooks().roots(zeros, poles);
  if (!workingFunction.valid) return;
  if (workingFunction.numerator.degree > workingFunction.denominator.degree) {
    morvane::ShowNotice("Error!", "Number of S Transform Zeros", std::string("Exceed Number of S Transform Poles"));
    workingFunction.valid = 0;
    return;
  }

  // Factor at a unit frequency scale, where the root finder and the partial fractions
  // work best, and scale the sets back.
  long double f = 1.0L;
  polyl unit = workingFunction.denominator;
  normalizeFrequency(unit, f);
  divideRoots(zeros, f);
  divideRoots(poles, f);
  const poly2l scaled = workingFunction.scaledFrequency(f);
  workingCascade = PairIntoSections(zeros, poles, scaled);
  const unsigned char coincident = workingCascade.repeatedPoles || sPlaneGraph.repeatedPoles ? 1 : 0;
  workingCascade.repeatedPoles = workingParallel.repeatedPoles = coincident;
  if (!coincident) workingParallel = MakeParallelForm(workingCascade, scaled);
  workingCascade.scaleFrequency(1.0L / f);
  if (!coincident) workingParallel.scaleFrequency(1.0L / f);
  if (!firDesign) {
    if (designPair == nullptr) {
      BuildWorkingFunction(controls);
    } else {
      BuildWorkingFunction(controls, *designPair);
      if (!designPair->line) designPair->source = static_cast<double>(designPair->source);
    }
  }

  const param& design = sPlaneGraph.snapshot;
  if (rs != 0.0L && !design.diplexer1 && !design.diplexer2 && !controls.zigZag.on()) {
    const bool editing = PoleZeroEditing(controls.sPlaneWindowExists, controls.sPlaneProto.checked);
    RebuildEditedReflection(f, rho, rl / (rs + rl), editing);
    reflectionFunction.valid = 0;
  }
}
