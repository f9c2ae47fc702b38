#include "synthesis/recompute.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "os/host.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/polyml.h"
#include "poly/resultkeeps.h"
#include "prototype/objects.h"
#include "records/changedbytes.h"
#include "synthesis/assembly.h"
#include "synthesis/customroads.h"
#include "synthesis/editedplot.h"
#include "synthesis/pairing.h"
#include "synthesis/validate.h"
#include "synthesis/working.h"

namespace {

// The s-plane window's four records, kept aside across the clean rebuild after start-up.
// Whole records are large: the rebuild holds them on the heap for its call.
struct KeptPlaneRecords {
  data sPlane, protoPlane, sPlaneBase, protoPlaneBase;
};

constexpr const char* functionName = "Continuous Transfer Function";

void stampDate(poly2l& h) { morvane::os::copyBounded(h.date, poly2l::dateLength, morvane::os::dateStampNow().c_str()); }
void setName(poly2l& h, const char* name) { morvane::os::copyBounded(h.name, poly2l::nameLength, name); }
void clearNotes(poly2l& h) {
  h.note1[0] = '\0';
  h.note2[0] = '\0';
}

bool customDefinitionRoad(const DesignControlState& controls) {
  return filterType == filterTypeCode(FilterType::Custom) && controls.customDefinitionItem == 1;
}

bool bandClass() { return bandPassClass || bandStopClass; }

// Centre, width and edges made consistent with whichever pair the user entered last.
void deriveBandValues(const DesignControlState& controls) {
  if (!bandEntryMarks[0]) {
    const double c = std::sqrt(std::fabs(lowerBandEdge * upperBandEdge));
    userPassBandFrequency = c;
    if (!customDefinitionRoad(controls)) passBandFrequency = c;
  }
  if (!bandEntryMarks[1]) passBandWidth = std::fabs(lowerBandEdge - upperBandEdge);
  if (!bandEntryMarks[2] || !bandEntryMarks[3]) {
    // |roots| of s^2 + w s - c^2.
    const long double c = passBandFrequency;
    const long double w = passBandWidth;
    const long double root = std::sqrt(w * w + 4.0L * c * c);
    lowerBandEdge = static_cast<double>((root - w) / 2.0L);
    upperBandEdge = static_cast<double>((root + w) / 2.0L);
  }
}

// The band-width limits of band designs (the margin below 1e-5 and above 1e5 is meant).
bool bandWidthRefused() {
  if (prewarpInProgress) return false;
  const double c = passBandFrequency;
  const bool narrow = (bandClass() && passBandWidth < 9.9e-6 * c) || (diplexer2Class && secondBandWidth < 9.9e-6 * c);
  const bool wide = (bandClass() && passBandWidth > 110000.0 * c) || (diplexer2Class && secondBandWidth > 110000.0 * c);
  if (!narrow && !wide) return false;
  const std::string what = diplexer2Class ? "Stop Band Width" : "Bandwidth";
  if (narrow) {
    morvane::ShowNotice("Error!", what + " may not be less than", std::string("1e-05 times the Center Frequency"));
  } else {
    morvane::ShowNotice("Error!", what + " may not exceed", std::string("1e+05 times the Center Frequency"));
  }
  return true;
}

// The generator pair a build reads, the design's where the request gives none; read when
// it is used, as the build may have lowered the design's source by then.
GeneratorPair generatorPairOf(const ContinuousBuildRequest& request) {
  if (request.designPair == nullptr) return GeneratorPair{sourceResistance, loadResistance};
  return GeneratorPair{static_cast<double>(request.designPair->source), static_cast<double>(request.designPair->load)};
}

void captureInto(poly2l& h, const ContinuousBuildRequest& request) {
  h.design.discrete = false;
  CaptureDesignParam(h.design, generatorPairOf(request).load);
}

// The copies the continuous transfer-function window shows of the working function.
void refreshWindowCopies() {
  sfuncFunction = workingFunction;
  sfuncStandard.count = 1;
  sfuncStandard.factored = workingFunction;
  sfuncCascade = workingCascade;
  if (workingParallel.repeatedPoles) {
    sfuncParallel.repeatedPoles = 1;  // no parallel form to show: the old sections stay
  } else {
    sfuncParallel = workingParallel;
  }
  clearNotes(workingFunction);
  clearNotes(sfuncFunction);
  for (polyml* set : {&sfuncCascade, &sfuncParallel}) {
    poly2l& h = set->factored;
    clearNotes(h);
    std::memcpy(h.name, workingFunction.name, poly2l::nameLength);
    std::memcpy(h.date, workingFunction.date, poly2l::dateLength);
    h.design = workingFunction.design;
    h.valid = workingFunction.valid;
  }
  sfuncFunction.valid = workingFunction.valid;
  sfuncFunction.design = workingFunction.design;
}

// The normalised prototype in the window's three forms, once per design.
void refreshPrototypeCopies(const ContinuousBuildRequest& request) {
  const poly2l normalised = Normalized(protoFunction);
  sfuncProtoStandard.count = 1;
  sfuncProtoStandard.factored = normalised;
  const ResultKeeps keeps = KeepsOf(request.handOn);
  sfuncProtoCascade.factor(normalised, keeps.rootLists);
  sfuncProtoCascade.normalize();
  if (!sfuncProtoCascade.repeatedPoles) sfuncProtoParallel = MakeParallelForm(sfuncProtoCascade, normalised, keeps.parallelForms);
  for (polyml* set : {&sfuncProtoStandard, &sfuncProtoCascade, &sfuncProtoParallel}) {
    poly2l& h = set->factored;
    h.design.normalised = true;
    h.design.discrete = false;
    CaptureDesignParam(h.design, generatorPairOf(request).load);
    setName(h, functionName);
    std::memcpy(h.date, workingFunction.date, poly2l::dateLength);
  }
  sfuncProtoStandard.factored.valid = 1;
}

void refreshRequestedCopies(const DesignControlState& controls, const ContinuousBuildRequest& request) {
  if (!sfuncRefreshRequested) return;
  refreshWindowCopies();
  if (!customDefinitionRoad(controls) && !sfuncProtoStandard.factored.valid) refreshPrototypeCopies(request);
}

// The stop-band edge that the prototype reached, in the design's frequencies.
void placeStopBandFrequency() {
  const long double r = stopBandRatioFound;
  if (lowPassClass) stopBandFrequencyFound = static_cast<double>(r * passBandFrequency);
  if (highPassClass) stopBandFrequencyFound = static_cast<double>(passBandFrequency / std::fmax(1e-100L, r));
  if (bandPassClass) stopBandFrequencyFound = static_cast<double>(r * passBandWidth);
  if (bandStopClass) stopBandFrequencyFound = static_cast<double>(passBandWidth / std::fmax(1e-100L, r));
}

// The display settings of the function that survive a rebuild.
struct DisplayFields {
  int digits;
  unsigned char fit, reservedByte;
};

void finalise(const DisplayFields& kept, const DesignControlState& controls, const ContinuousBuildRequest& request) {
  if (!workingFunction.valid) return;
  if (controls.sPlaneWindowExists && controls.sPlaneProto.shown && protoPlaneGraph.polesEdited) {
    const unsigned char coincident = workingCascade.repeatedPoles || protoPlaneGraph.repeatedPoles ? 1 : 0;
    workingCascade.repeatedPoles = workingParallel.repeatedPoles = coincident;
  }
  workingFunction.digits = kept.digits;
  workingFunction.fit = kept.fit;
  workingFunction.reservedByte = kept.reservedByte;
  setName(workingFunction, functionName);
  placeStopBandFrequency();
  workingFunction.valid = 1;
  workingFunction.design.normalised = false;
  workingFunction.design.discrete = false;
  if (!customDefinitionRoad(controls)) CaptureDesignParam(workingFunction.design, generatorPairOf(request).load);
  stampDate(workingFunction);
  workingCascade.factored.design = workingFunction.design;
  workingParallel.factored.design = workingFunction.design;
  refreshRequestedCopies(controls, request);
  // A rebuild for the switched-capacitor build of split band-pass zeros splits them again.
  if (request.splitBandPassZeros || bandPassZerosSplit) splitBandPassZeros(workingCascade);
  PairGlobalSections(false);
}

bool editedPlotRoad(const DesignControlState& controls) {
  const bool protoShown = controls.sPlaneWindowExists && controls.sPlaneProto.checked;
  return (sPlaneGraph.polesEdited || sPlaneGraph.zerosEdited) && !protoShown;
}

std::unique_ptr<WorkingFunctionHandOn::Inputs> roadInputs(const DesignControlState& c,
                                                          const WorkingTerminations* terminations);

// Whether the working build is a function of the inputs a hand-on compares: not for a
// custom design (its definition memos), a termination search (which stamps its own
// snapshot) or an FIR design (no function). A prototype built anew (a design change, or a
// window that asks for it again) is compared as it came out: its stop-band zero lists and
// plot edits are read by its own build, which always runs, and not by the working build.
bool roadMayBeHandedOn() {
  return filterType != filterTypeCode(FilterType::Custom) && !terminationSearchActive && !firDesign && protoFunction.valid && protoCompanion.valid;
}

void prototypeRoad(const DesignControlState& controls, const ContinuousBuildRequest& request) {
  WorkingTerminations* const terminations = request.terminations;
  const int definition = controls.customDefinitionItem;
  if (filterType == filterTypeCode(FilterType::Custom) && definition == 0 && !(protoFunction.valid && protoCompanion.valid) &&
      !DefineCustomPrototype(controls, generatorPairOf(request).load)) {
    workingFunction.valid = 0;
    return;
  }
  EnsurePrototype(controls, generatorPairOf(request));
  if (!protoFunction.valid) {
    workingFunction.valid = 0;
    // A z-domain definition has no continuous function: say so instead of nothing.
    if (filterType == filterTypeCode(FilterType::Custom))
      ReportCustomOnce(generatorPairOf(request).load, "Error!", "A Custom \"Act Z\" Design", "Has No Continuous Transfer Function");
    return;
  }
  if (firDesign) return;
  WorkingFunctionHandOn* const handOn = request.handOn;
  std::unique_ptr<WorkingFunctionHandOn::Inputs> before;
  if (handOn != nullptr && roadMayBeHandedOn()) {
    before = roadInputs(controls, terminations);
    if (handOn->handOn(*before, terminations)) return;
  }
  if (terminations != nullptr)
    BuildWorkingFunction(controls, *terminations, KeepsOf(handOn));
  else
    BuildWorkingFunction(controls, KeepsOf(handOn));
  if (before && workingFunction.valid) handOn->keep(std::move(before), terminations);
}

// ---- the hand-on of one keystroke's builds ----

// The design values as the road sees them: those it never reads cleared, so that the
// re-runs of one keystroke, which differ in them, share a build. Of the modes it reads the
// line request (the terminations); the passive and active ones only tell the zig-zag and
// wide-band rules whether they apply, and the road's controls hold those answers instead
// (a passive and an active re-run of a design neither rule touches share a build); the rest
// are the dispatcher's and the windows' marks. Results other steps
// leave between two re-runs are cleared too: the stop-band edge the build's end places
// after every road (the first re-run of a keystroke would see the last keystroke's), and
// the centre and upper edge the passive circuits' check saves. The user's time samples, some
// 40 kB of the 47, are left out of the record altogether: no road reads or writes them.
static_assert(std::is_standard_layout_v<DesignValues>, "the road's bytes are found by their offsets");
constexpr std::size_t kSamplesAt = offsetof(DesignValues, userData);
constexpr std::size_t kSamplesSize = sizeof(DesignValues::userData);
constexpr std::size_t kRoadBytes = sizeof(DesignValues) - kSamplesSize;
static_assert(kSamplesAt % sizeof(std::uint64_t) == 0 && kSamplesSize % sizeof(std::uint64_t) == 0,
              "the bytes after the samples keep the words they have in the design values");

// The design values' bytes without the samples; index i is the design values' byte
// DesignByteAt(i).
struct RoadValueBytes {
  unsigned char byte[kRoadBytes];
};
constexpr std::size_t DesignByteAt(std::size_t i) { return i < kSamplesAt ? i : i + kSamplesSize; }

RoadValueBytes roadValues() {
  RoadValueBytes v;
  const auto* design = reinterpret_cast<const unsigned char*>(&designValues);
  std::memcpy(v.byte, design, kSamplesAt);
  std::memcpy(v.byte + kSamplesAt, design + kSamplesAt + kSamplesSize, kRoadBytes - kSamplesAt);
  // Each unread value cleared in every byte it takes (a long double's padding too), as 0.
  const auto clear = [&v, design](const auto& field) {
    const auto at = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&field) - design);
    std::memset(v.byte + (at < kSamplesAt ? at : at - kSamplesSize), 0, sizeof field);
  };
  const DesignValues& d = designValues;
  for (const designflag* unread : {&d.digitalMode, &d.passiveMode, &d.activeMode, &d.switchedCapMode, &d.txLineMode,
                                   &d.realTimeUpdates, &d.sfuncRefreshRequested, &d.zfuncRefreshRequested,
                                   &d.ladderSynthesisMark, &d.focusResultWindows, &d.skipNextRefresh,
                                   &d.suppressControlEvents, &d.suppressLayoutRefresh, &d.suppressDesignChanged,
                                   &d.layoutRefreshBusy})
    clear(*unread);
  clear(d.activeImplementation);
  clear(d.stopBandFrequencyFound);
  clear(d.userCentre);
  clear(d.savedUpperBandEdge);
  return v;
}

}  // namespace

// The controls the road reads (synthesis/working.h), with the modes that decide whether
// two of them apply.
struct WorkingFunctionHandOn::RoadControls {
  ControlBox zigZag, evenPass, hiLoApprox, sPlaneProto;
  int customDefinitionItem = 0, customTypeItem = 0;
  bool sPlaneWindowExists = false;
  bool passiveZigZag = false;   // the ZigZag box on in the passive mode
  bool activeWideBand = false;  // the HiLoApprox box on in the active mode
  bool operator==(const RoadControls&) const = default;
};

namespace {

// Given terminations, equal to the bit: the same values with the same signs (a NaN equals
// nothing, and builds again).
bool SameTerminations(const std::optional<WorkingTerminations>& a, const std::optional<WorkingTerminations>& b) {
  if (!a || !b) return !a && !b;
  const auto same = [](long double x, long double y) { return x == y && std::signbit(x) == std::signbit(y); };
  return a->line == b->line && same(a->source, b->source) && same(a->load, b->load);
}

}  // namespace

struct WorkingFunctionHandOn::Inputs {
  RoadValueBytes values;
  RoadControls controls;
  poly2l prototype, companion;
  std::optional<WorkingTerminations> terminations;  // unset: the design's

  // Equal to the bit: a value that differs in any byte (a padding byte too) is another
  // input, which at worst builds once more.
  bool operator==(const Inputs& o) const {
    return controls == o.controls && SameTerminations(terminations, o.terminations) &&
           std::memcmp(&values, &o.values, sizeof values) == 0 &&
           std::memcmp(&prototype, &o.prototype, sizeof prototype) == 0 &&
           std::memcmp(&companion, &o.companion, sizeof companion) == 0;
  }
};
static_assert(std::is_trivially_copyable_v<DesignValues> && std::is_trivially_copyable_v<poly2l>,
              "the hand-on compares these records byte by byte");

// What the road left: the bytes of the design values it changed, the function (its design
// snapshot stays the build's own), the cascade and parallel sets, and the wide-band
// split's high-pass set.
struct WorkingFunctionHandOn::Kept {
  std::unique_ptr<Inputs> before;
  std::vector<std::pair<std::size_t, unsigned char>> valuesChanged;
  poly2l function;
  polyml cascade, parallel, wideBandHigh;
  std::optional<WorkingTerminations> terminationsLeft;  // the given ones, as the road left them
};

namespace {

// The most roads one hand-on keeps: one keystroke's re-runs run in a handful of states.
constexpr std::size_t kKeptRoads = 16;

// The spares hold as many records as one hand-on keeps at most.
void giveBack(std::vector<std::unique_ptr<WorkingFunctionHandOn::Kept>>& spares,
              std::unique_ptr<WorkingFunctionHandOn::Kept> k) {
  if (spares.size() >= kKeptRoads) return;
  k->before.reset();
  spares.push_back(std::move(k));
}

std::unique_ptr<WorkingFunctionHandOn::Inputs> roadInputs(const DesignControlState& c,
                                                          const WorkingTerminations* terminations) {
  using Inputs = WorkingFunctionHandOn::Inputs;
  const WorkingFunctionHandOn::RoadControls controls{c.zigZag,
                                                     c.evenPass,
                                                     c.hiLoApprox,
                                                     c.sPlaneProto,
                                                     c.customDefinitionItem,
                                                     c.customTypeItem,
                                                     c.sPlaneWindowExists,
                                                     passiveMode && c.zigZag.on(),
                                                     c.hiLoApprox.on() && activeMode != 0};
  std::optional<WorkingTerminations> given;
  if (terminations != nullptr) given = *terminations;
  // Every record copied straight into its place: a value-initialised one would first clear
  // it whole and build its functions' empty snapshots, for each re-run of a keystroke.
  return std::unique_ptr<Inputs>(new Inputs{roadValues(), controls, protoFunction, protoCompanion, given});
}

unsigned char* valueBytes() { return reinterpret_cast<unsigned char*>(&designValues); }

}  // namespace

HandOnSpares::HandOnSpares()
    : rootLists_(std::make_unique<RootListKeep>()), parallelForms_(std::make_unique<ParallelFormKeep>()) {}
HandOnSpares::~HandOnSpares() = default;

ResultKeeps WorkingFunctionHandOn::keeps() const {
  if (spares_ == nullptr) return {};
  return {spares_->rootLists_.get(), spares_->parallelForms_.get()};
}

WorkingFunctionHandOn* HandOnFor(WorkingFunctionHandOn* given) {
  return given != nullptr ? given : WorkingFunctionHandOn::inForce_;
}

ResultKeeps KeepsOf(const WorkingFunctionHandOn* handOn) { return handOn != nullptr ? handOn->keeps() : ResultKeeps{}; }

WorkingFunctionHandOn::WorkingFunctionHandOn(HandOnSpares* spares) : spares_(spares) {
  if (inForce_ != nullptr) return;
  inForce_ = this;
  outer_ = true;
}

WorkingFunctionHandOn::~WorkingFunctionHandOn() {
  if (outer_) inForce_ = nullptr;
  if (spares_ != nullptr)
    for (std::unique_ptr<Kept>& k : kept_) giveBack(spares_->records_, std::move(k));
}

bool WorkingFunctionHandOn::handOn(const Inputs& now, WorkingTerminations* terminations) {
  for (const std::unique_ptr<Kept>& k : kept_) {
    if (!(*k->before == now)) continue;
    for (const auto& [at, byte] : k->valuesChanged) valueBytes()[at] = byte;
    const param design = workingFunction.design;
    // The re-runs of one keystroke come back to states alike: only the bytes that differ are written.
    morvane::AssignChangedBytes(workingFunction, k->function);
    workingFunction.design = design;
    morvane::AssignChangedBytes(workingCascade, k->cascade);
    morvane::AssignChangedBytes(workingParallel, k->parallel);
    morvane::AssignChangedBytes(wideBandHighPass, k->wideBandHigh);
    if (terminations != nullptr && k->terminationsLeft) *terminations = *k->terminationsLeft;
    ++handedOn_;
    return true;
  }
  return false;
}

void WorkingFunctionHandOn::keep(std::unique_ptr<Inputs> before, const WorkingTerminations* terminations) {
  ++built_;
  if (kept_.size() >= kKeptRoads) {
    if (spares_ != nullptr) giveBack(spares_->records_, std::move(kept_.front()));
    kept_.erase(kept_.begin());
  }
  const RoadValueBytes after = roadValues();
  const auto* was = reinterpret_cast<const unsigned char*>(&before->values);
  const auto* is = reinterpret_cast<const unsigned char*>(&after);
  std::vector<std::pair<std::size_t, unsigned char>> changed;
  // Word by word, and byte by byte only within a word that differs: the same bytes in the
  // same order as a walk over every byte finds, a few of some 7 kB, each written down at its
  // place in the design values.
  constexpr std::size_t word = sizeof(std::uint64_t);
  std::size_t at = 0;
  for (; at + word <= sizeof after; at += word) {
    std::uint64_t a, b;
    std::memcpy(&a, was + at, word);
    std::memcpy(&b, is + at, word);
    if (a == b) continue;
    for (std::size_t k = at; k < at + word; ++k)
      if (was[k] != is[k]) changed.emplace_back(DesignByteAt(k), is[k]);
  }
  for (; at < sizeof after; ++at)
    if (was[at] != is[at]) changed.emplace_back(DesignByteAt(at), is[at]);
  std::optional<WorkingTerminations> left;
  if (terminations != nullptr) left = *terminations;
  if (spares_ != nullptr && !spares_->records_.empty()) {
    std::unique_ptr<Kept> k = std::move(spares_->records_.back());
    spares_->records_.pop_back();
    k->before = std::move(before);
    k->valuesChanged = std::move(changed);
    morvane::AssignChangedBytes(k->function, workingFunction);
    morvane::AssignChangedBytes(k->cascade, workingCascade);
    morvane::AssignChangedBytes(k->parallel, workingParallel);
    morvane::AssignChangedBytes(k->wideBandHigh, wideBandHighPass);
    k->terminationsLeft = left;
    kept_.push_back(std::move(k));
    return;
  }
  // Each set copied straight into its place: a value-initialised record would first clear
  // its 750 kB of sets only to overwrite them.
  kept_.push_back(std::unique_ptr<Kept>(new Kept{std::move(before), std::move(changed), workingFunction,
                                                 workingCascade, workingParallel, wideBandHighPass, left}));
}

void ResetContinuousBuildReports() {
  ResetCustomReports();
  ResetEditedPlotReports();
}

namespace {

// The request with the hand-on its build takes (HandOnFor).
ContinuousBuildRequest withHandOn(const ContinuousBuildRequest& request) {
  ContinuousBuildRequest given = request;
  given.handOn = HandOnFor(request.handOn);
  return given;
}

// One build from the controls as they stood when it began: the band values, the road and
// its hand-on, the prototype with its searches, and the window copies all read this one state.
void buildContinuousFrom(const DesignControlState& controls, const ContinuousBuildRequest& request) {
  deriveBandValues(controls);
  if (ValidateDesign(controls, generatorPairOf(request)) || bandWidthRefused()) {
    workingFunction.valid = 0;
    return;
  }
  captureInto(workingFunction, request);
  stampDate(workingFunction);
  if (workingFunction.valid) {
    if (!sfuncFunction.valid) refreshRequestedCopies(controls, request);
    return;
  }
  if (ValidateDesign(controls, generatorPairOf(request))) {
    workingFunction.valid = 0;
    return;
  }
  const DisplayFields kept{workingFunction.digits, workingFunction.fit, workingFunction.reservedByte};
  for (int i = 0; i < 104; ++i) {
    workingCascade.poleQ[i] = workingCascade.poleFrequency[i] = 1.0L;
    workingParallel.poleQ[i] = workingParallel.poleFrequency[i] = 1.0L;
  }
  if (editedPlotRoad(controls)) {
    BuildFromEditedPlot(controls, request.designPair);
  } else if (customDefinitionRoad(controls)) {
    BuildCustomActualS(controls, generatorPairOf(request).load);
  } else {
    prototypeRoad(controls, request);
  }
  finalise(kept, controls, request);
}

}  // namespace

void BuildContinuousTransferFunction(const DesignControlState& controls, const ContinuousBuildRequest& request) {
  buildContinuousFrom(controls, withHandOn(request));
}

void RecomputeTransferFunction() { RecomputeTransferFunction(CurrentDesignControls); }

void RecomputeTransferFunction(const ContinuousBuildRequest& request) {
  RecomputeTransferFunction(CurrentDesignControls, request);
}

void RecomputeTransferFunction(const std::function<DesignControlState()>& readControls,
                               const ContinuousBuildRequest& asked) {
  const ContinuousBuildRequest request = withHandOn(asked);
  const DesignControlState before = readControls();
  buildContinuousFrom(before, request);
  if (!firstRecomputePending || digitalMode) return;
  // A refused design would be refused again by the rebuild, in a second box: the first
  // rebuild waits for a design that builds.
  if (!workingFunction.valid) return;
  skipFrequencyReapply = 1;
  if (before.sPlaneWindowExists && before.sPlaneWindowVisible) {
    const auto kept = std::make_unique<KeptPlaneRecords>();
    kept->sPlane = sPlaneGraph;
    kept->protoPlane = protoPlaneGraph;
    kept->sPlaneBase = sPlaneBaseGraph;
    kept->protoPlaneBase = protoPlaneBaseGraph;
    DesignChanged();
    // Read again: DesignChanged re-applies the window's edits and may have closed the
    // s-plane window, whose records go back only while it still stands.
    const DesignControlState after = readControls();
    if (after.sPlaneWindowExists && after.sPlaneWindowVisible) {
      sPlaneGraph = kept->sPlane;
      protoPlaneGraph = kept->protoPlane;
      sPlaneBaseGraph = kept->sPlaneBase;
      protoPlaneBaseGraph = kept->protoPlaneBase;
    }
  } else {
    DesignChanged();
  }
  firstRecomputePending = 0;
  skipFrequencyReapply = 0;
  // The clean rebuild sees the controls as DesignChanged left them, not as they were.
  BuildContinuousTransferFunction(readControls(), request);
}

void RecomputeTransferFunction(const DesignControlState& controls, const ContinuousBuildRequest& request) {
  RecomputeTransferFunction([&controls] { return controls; }, request);
}
