#pragma once
// The continuous transfer function: every consumer of the s-domain design calls
// RecomputeTransferFunction, which builds workingFunction with its cascade and parallel
// sets (and, on request, the copies the continuous transfer-function window shows), and
// after start-up rebuilds once more from a clean state.
//
// Success is workingFunction's valid mark; a failure leaves it clear after one box (shown
// here or by the routine that failed). While the function is valid a call only restamps
// its date and refreshes stale window copies on request.
//
// Three roads lead to a new function: the prototype (the usual one, which a custom
// "Proto S" definition joins), a custom "Act S" definition (synthesis/customroads.h), and
// the edited s-plane plot (synthesis/editedplot.h).

#include <functional>
#include <memory>
#include <vector>

struct DesignControlState;
struct WorkingTerminations;
struct ResultKeeps;  // poly/resultkeeps.h
class WorkingFunctionHandOn;

// What one build is asked for beyond the design, stated by its caller so that the build
// reads no design value for it.
struct ContinuousBuildRequest {
  // The band-pass zeros of the cascade split (the switched-capacitor "High/Low Stages"),
  // for the discrete build that follows; a function still valid is left as it is.
  bool splitBandPassZeros = false;
  // The terminations the prototype road builds the working function for (synthesis/
  // working.h), which take the source its even-order rule lowers: the rebuild after
  // start-up starts from that source again, as it would from the design's. Null: the
  // design's pair in force, the lowered source written back to it. Given ones serve that
  // road's rule, refusal and hand-on alone: the snapshots capture the load of the generator
  // pair below (a termination search keeps them on the design's), and the edited road's
  // working build is made for that pair.
  WorkingTerminations* terminations = nullptr;
  // The generator pair the rest of the build reads in place of the design's (in and out, as
  // the design's pair would be): the load the snapshots it takes capture (the elliptic
  // prototype's record and the custom roads' reports of a refusal among them), the pair a
  // passive design's validation checks (the prototype's too, in every rebuild its searches
  // nest), and the ends the edited plot's road is matched to and builds its working
  // function for, whose lowered source it keeps (as the design's double field would hold
  // it). Null: the design's pair as it then stands.
  WorkingTerminations* designPair = nullptr;
  // The hand-on the caller holds over its builds (below), whose roads the build keeps and
  // takes, and whose keeps its root finder and partial-fraction split are handed. Null: the
  // one the dispatcher of the re-runs holds while it runs, if any, as the window commands it
  // re-runs do not pass theirs down yet (HandOnFor).
  WorkingFunctionHandOn* handOn = nullptr;
};

// The build reads the main window's controls through `readControls`: once as it begins,
// and, in the rebuild after start-up, again after DesignChanged, which may change them (it
// re-applies the window's edits, and the s-plane window may close). Without a reader it
// reads them as the installed reader gives them.
void RecomputeTransferFunction();
void RecomputeTransferFunction(const ContinuousBuildRequest& request);
void RecomputeTransferFunction(const std::function<DesignControlState()>& readControls,
                               const ContinuousBuildRequest& request = {});
// The build from `controls`, the snapshot its caller took once, for the rebuild after
// start-up too (a caller that must see the controls as DesignChanged leaves them hands in a
// reader instead).
void RecomputeTransferFunction(const DesignControlState& controls, const ContinuousBuildRequest& request = {});
// One build from `controls` alone, without the rebuild after start-up.
void BuildContinuousTransferFunction(const DesignControlState& controls, const ContinuousBuildRequest& request = {});

// Forgets which design and which plot edit were told of a refusal.
void ResetContinuousBuildReports();

// One keystroke re-runs every open window's command, and each re-run marks the working
// function stale so that its command rebuilds it for the mode it runs in. In a build given
// a WorkingFunctionHandOn (by its request, or the dispatcher of the re-runs' while it
// lives), the prototype road (BuildWorkingFunction from a built prototype) keeps what it
// built with what it was built from: the design values it may read, the controls it reads
// (synthesis/working.h), the prototype and its companion. A later road from inputs equal to
// the bit takes the kept result (the design values the road changed, the function, its
// cascade and parallel sets, and the terminations it was asked for as the road left them)
// instead of building again; a road for given terminations and one for the design's are
// different inputs. The rest of the build runs as always. So the windows of one keystroke
// share one build for each state that tells the road something, and each still gets what
// its own rebuild would have made. A failed road, a custom definition, an edited plot and a
// termination search always build; a prototype still to build is built first, and the
// working function from it is handed on like any other.
// A hand-on made while another lives leaves the outer one in force.
class HandOnSpares;
class WorkingFunctionHandOn {
 public:
  // `spares`: the records an earlier hand-on left, which this one keeps its roads in and
  // leaves its own to (null: each road kept in a record of its own, freed at the end).
  explicit WorkingFunctionHandOn(HandOnSpares* spares = nullptr);
  ~WorkingFunctionHandOn();
  WorkingFunctionHandOn(const WorkingFunctionHandOn&) = delete;
  WorkingFunctionHandOn& operator=(const WorkingFunctionHandOn&) = delete;

  // Roads built and kept, and roads handed on, by the builds given this one.
  int built() const { return built_; }
  int handedOn() const { return handedOn_; }

  // The keeps of the root lists and parallel forms the builds given this one find, its
  // spares' holder's (none without spares), so that the next keystroke's builds find those
  // of the design before again.
  ResultKeeps keeps() const;

  struct RoadControls;
  struct Inputs;
  struct Kept;
  // Makes the road kept from inputs equal to `now` current, the given terminations (null:
  // the design's) as it left them; false when none is kept.
  bool handOn(const Inputs& now, WorkingTerminations* terminations);
  // Keeps the road just built from `before`, with the given terminations as it left them.
  void keep(std::unique_ptr<Inputs> before, const WorkingTerminations* terminations);

 private:
  friend WorkingFunctionHandOn* HandOnFor(WorkingFunctionHandOn* given);
  static inline WorkingFunctionHandOn* inForce_ = nullptr;
  bool outer_ = false;
  int built_ = 0, handedOn_ = 0;
  HandOnSpares* spares_ = nullptr;
  std::vector<std::unique_ptr<Kept>> kept_;
};

// The hand-on a build's caller gave it, or where it gave none, the outermost one living (the
// dispatcher's): read once as a build begins, and handed down from there. The builds whose
// callers name none are those of the window commands the dispatcher re-runs.
WorkingFunctionHandOn* HandOnFor(WorkingFunctionHandOn* given);
// The keeps of a hand-on, none without one.
ResultKeeps KeepsOf(const WorkingFunctionHandOn* handOn);

// The records of roads a finished hand-on kept, for the next keystroke's hand-on to keep its
// roads in: they hold sets of the same design, mostly the same bytes, so that only the blocks
// that differ are written instead of some 750 kB a road; and the keeps of the root lists and
// parallel forms its builds found. Held by whoever makes one hand-on after another (the main
// window's dispatcher of the re-runs).
class RootListKeep;      // poly/resultkeeps.h
class ParallelFormKeep;  // poly/resultkeeps.h
class HandOnSpares {
 public:
  HandOnSpares();
  ~HandOnSpares();
  HandOnSpares(const HandOnSpares&) = delete;
  HandOnSpares& operator=(const HandOnSpares&) = delete;

 private:
  friend class WorkingFunctionHandOn;
  std::vector<std::unique_ptr<WorkingFunctionHandOn::Kept>> records_;
  std::unique_ptr<RootListKeep> rootLists_;
  std::unique_ptr<ParallelFormKeep> parallelForms_;
};
