#pragma once
// The common tail of the prototype driver after the conversion: the cut-off placement,
// the stop-band factor search, the measurement of the stop-band attenuation reached, the
// stop-band attenuation search and the Hourglass type's final cut-off placement.
//
// The two searches need a fresh characteristic function for every trial value. They mark
// the prototype invalid and rebuild it through the assembly's EnsurePrototype, which runs
// the builder and this driver again, nested inside the running call; their progress lives
// in the search context below, which the outermost call owns and hands to every nested
// one, so that it survives from one nested call to the next. A search of k
// secant steps nests about 2k + 1 calls; its pass limit of 62 bounds the depth at about
// forty. No large temporary of the tail stays open across a nested call (they live in
// helpers that have returned), so the depth needs little stack.
//
// Where the driver resumes after a nested rebuild whose prototype came back invalid (a
// refused trial, a failed cut-off placement), it returns without the final steps and puts
// the search back at rest: the failure has been shown once and the result stays invalid.

#include "app/generatorpair.h"
#include "poly/poly2l.h"

struct DesignControlState;

// How the tail ends for the running call of the driver.
enum class TailEnd {
  finalSteps,  // run the final steps of the driver
  returnNow,   // return from the driver at once (failure, or nested calls finished)
};

struct PrototypeSearchContext;

// The nested rebuilds are given `controls` and `pair`, the generator pair the running build
// validates its design for, and the search context: `search` as given, or, when it is null
// (the outermost call of a build), one of the call's own.
TailEnd RunPrototypeTail(const DesignControlState& controls, const GeneratorPair& pair,
                         PrototypeSearchContext* search);

// The stop-band attenuation reached, from |H| at the stop-band edge.
void MeasureStopBandAttenuation();

// The progress of the searches; when a build ends it is at rest (stage 0, counts and
// levels 0).
struct PrototypeSearchState {
  int searchStage = 0;
  double stopBandFactor = 0.0;
  bool stopBandFactorSet = false;
  double cutOffLevel = 0.0;
  double cutOffLevelStepped = 0.0;
  int factorSearchCount = 0;
  long double ratioExponent = 0.0L;
  long double ratioExponentStepped = 0.0L;
  long double stopLevel = 0.0L;
  long double stopLevelStepped = 0.0L;
  int ratioSearchCount = 0;
  // The deepest nesting of the driver inside one search, and the running depth.
  int depth = 0;
  int deepest = 0;
  // The factor search's copy of its latest trial prototype, taken at each pass (and at the
  // search's start, so that a search that finishes at once takes this design's own);
  // left as the last search had it when the build ends.
  poly2l factorTrial;
};

// The pass limits of the searches and the cut-off placements (tests lower them to force
// the failure paths).
struct SearchLimits {
  int searchPasses = 62;
  int placementPasses = 10000;
  int placementBound = 20000;
};

// What the nested calls of one build share: the searches' progress and their limits. A
// caller that gives one to the build (a test that sets the limits or reads the progress)
// holds it; otherwise the build's outermost tail makes one.
struct PrototypeSearchContext {
  PrototypeSearchState state;
  SearchLimits limits;
};
