#include "app/designchange.h"

#include <utility>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"

namespace {

struct WindowMarks {
  int handle = 0;
  MarkFamily family = MarkFamily::Frequency;
  std::function<void()> clear;
};

// Process-wide on purpose, like the hooks below: the windows that hold marks register
// their clearing once, and a design change anywhere clears them all.
std::vector<WindowMarks>& windowMarks() {
  static std::vector<WindowMarks> marks;
  return marks;
}

std::function<void()>& observer() {
  static std::function<void()> f;
  return f;
}

DesignChangeReapply& reapply() {
  static DesignChangeReapply r;
  return r;
}

void run(const std::function<void()>& f) {
  if (f) f();
}

// The two edited marks, the compared-with-base flags and the two drag flags of a live
// pole-zero record.
void clearEditFlags(data& g) {
  g.polesEdited = g.zerosEdited = 0;
  g.setsChanged = g.rootsMoved = 0;
  g.rootGrabbed = g.editPending = 0;
}

void clearGraph(data& g) {
  g.valid = 0;
  clearEditFlags(g);
}

template <class... T>
void clearValid(T&... objects) {
  ((objects.valid = 0), ...);
}

// activeCircuitStates holds one record per implementation code: 0..7 active, then the three
// switched-capacitor codes 10..12.
constexpr int activeKinds = 8;

}  // namespace

int AddWindowMarks(MarkFamily family, std::function<void()> clear) {
  static int next = 0;
  windowMarks().push_back({++next, family, std::move(clear)});
  return next;
}

void RemoveWindowMarks(int handle) {
  auto& marks = windowMarks();
  std::erase_if(marks, [handle](const WindowMarks& m) { return m.handle == handle; });
}

void ClearWindowMarks(MarkFamily family) {
  // A clearer may add or remove others (a window closed by its own clearer); walk a copy.
  const std::vector<WindowMarks> marks = windowMarks();
  for (const WindowMarks& m : marks)
    if (m.family == family) run(m.clear);
}

void SetDesignChangeReapply(DesignChangeReapply r) { reapply() = std::move(r); }

void SetDesignChangedObserver(std::function<void()> f) { observer() = std::move(f); }

void InvalidateFrequencyResults() {
  if (suppressDesignChanged) return;
  ClearWindowMarks(MarkFamily::Frequency);
  InvalidateActiveFreqGraphs();
  InvalidatePassiveFreqGraphs();
  InvalidateTxLineFreqGraphs();
  InvalidateSwitchedCapFreqGraphs();
}

void InvalidateTimeResults() {
  if (suppressDesignChanged) return;
  ClearWindowMarks(MarkFamily::Time);
  InvalidatePassiveTimeGraphs();
  InvalidateTxLineTimeGraphs();
  InvalidateActiveTimeGraphs();
  InvalidateSwitchedCapTimeGraphs();
}

void InvalidatePoleZeroResults() {
  if (suppressDesignChanged) return;
  for (data* g : {&zPlaneGraph, &sPlaneGraph, &protoPlaneGraph}) clearGraph(*g);
  clearValid(zPlaneBaseGraph, sPlaneBaseGraph, protoPlaneBaseGraph, workingFunction);
  ClearWindowMarks(MarkFamily::PoleZero);
}

void InvalidateDigitalResults() {
  if (suppressDesignChanged) return;
  firTaps.flag = 0;
  ClearWindowMarks(MarkFamily::Digital);
  clearValid(discreteFunction, workingFunction, zfuncFunction, zfuncFunction2, zfuncStandard,
             zfuncCascade, zfuncParallel, zfuncCascade2, zfuncParallel2, discreteCascade,
             discreteParallel);
  clearGraph(zPlaneGraph);
}

void InvalidateActiveResults() {
  if (suppressDesignChanged) return;
  ClearWindowMarks(MarkFamily::Active);
  for (int k = 0; k < activeKinds; ++k) activeCircuitStates[k].valid = 0;
  InvalidateActiveFreqGraphs();
  InvalidateActiveTimeGraphs();
}

void InvalidateSwitchedCapResults() {
  if (suppressDesignChanged) return;
  ClearWindowMarks(MarkFamily::SwitchedCap);
  for (int k = activeKinds; k < activeCircuitKinds; ++k) activeCircuitStates[k].valid = 0;
  discreteFunction.valid = 0;
  InvalidateSwitchedCapFreqGraphs();
  InvalidateSwitchedCapTimeGraphs();
  InvalidateDigitalResults();
}

// No suppression test: the Circuits commands clear the circuit marks through it while
// design changes are suppressed.
void InvalidatePassiveResults() {
  InvalidatePassiveFreqGraphs();
  InvalidatePassiveTimeGraphs();
  circuitSlots.invalidateAll();  // the slots not made are not valid
  reflectionFunction.valid = 0;
  ladderSynthesisOk = 1;
  ClearWindowMarks(MarkFamily::Passive);
}

void InvalidateTxLineResults() {
  if (suppressDesignChanged) return;
  ClearWindowMarks(MarkFamily::TxLine);
  InvalidateTxLineFreqGraphs();
  InvalidateTxLineTimeGraphs();
}

// The families whose only marks are held by windows.
namespace {
void windowFamily(MarkFamily family) {
  if (suppressDesignChanged) return;
  ClearWindowMarks(family);
}
}  // namespace

void InvalidateActiveFreqGraphs() { windowFamily(MarkFamily::ActiveFreqGraphs); }
void InvalidateSwitchedCapFreqGraphs() { windowFamily(MarkFamily::SwitchedCapFreqGraphs); }
void InvalidateActiveTimeGraphs() { windowFamily(MarkFamily::ActiveTimeGraphs); }
void InvalidateSwitchedCapTimeGraphs() { windowFamily(MarkFamily::SwitchedCapTimeGraphs); }
void InvalidatePassiveFreqGraphs() { windowFamily(MarkFamily::PassiveFreqGraphs); }
void InvalidatePassiveTimeGraphs() { windowFamily(MarkFamily::PassiveTimeGraphs); }
void InvalidateTxLineFreqGraphs() { windowFamily(MarkFamily::TxLineFreqGraphs); }
void InvalidateTxLineTimeGraphs() { windowFamily(MarkFamily::TxLineTimeGraphs); }

void DesignChanged() {
  if (suppressDesignChanged) return;
  run(observer());
  // No handler run below re-runs the open windows.
  const designflag liveUpdates = realTimeUpdates;
  realTimeUpdates = 0;

  InvalidateFrequencyResults();
  InvalidatePoleZeroResults();
  InvalidateDigitalResults();
  InvalidateTimeResults();
  InvalidatePassiveResults();
  InvalidateTxLineResults();
  InvalidateActiveResults();
  InvalidateSwitchedCapResults();
  if (!skipFrequencyReapply) passBandFrequency = userPassBandFrequency;

  // The prototype and everything built on it.
  discreteCascade.repeatedPoles = discreteParallel.repeatedPoles = 0;
  workingCascade.repeatedPoles = workingParallel.repeatedPoles = 0;
  protoZeros.flag = 0;
  clearValid(classicalProto, protoFunction, workingFunction, sfuncFunction, protoCompanion,
             ladderFunction, reflectionWork, reflectionFunction, sfuncProtoStandard.factored);
  clearGraph(protoPlaneGraph);
  equalizerZeros.count = 0;

  if (!skipFrequencyReapply) {
    // The band edits re-read their texts; with both guards set their own design changes and
    // refreshes change nothing.
    const designflag savedSuppress = suppressDesignChanged;
    const designflag savedLayout = suppressLayoutRefresh;
    suppressDesignChanged = suppressLayoutRefresh = 1;
    run(reapply().bandEdits);
    suppressDesignChanged = savedSuppress;
    suppressLayoutRefresh = savedLayout;
    run(reapply().diplexerBands);
    run(reapply().layoutRefresh);
  }
  realTimeUpdates = liveUpdates;
}
