#pragma once
// The stage synthesis: the section sets of the current design become the stages of an
// Actcir (types, gains, resistive constants, enhancement ratios), then every stage gets its
// element values. Three realisations: the parallel active circuit, the parallel
// switched-capacitor circuit and the cascade of every other implementation, with the
// polarity fix, the final stage, the gain scaling and the negative-SAB notch gain.
//
// The build realises the section sets its options give (ActiveSections), or else the
// design's process-wide sets, rebuilt first as they stand; it never writes one: it works
// on copies. The design's mode and transformation are fields of the options too.

#include <memory>
#include <vector>

#include "active/actcir.h"
#include "active/buildoptions.h"
#include "active/stagevalues.h"
#include "numeric/complexl.h"
#include "poly/polyml.h"

// The flags of one section that the cascade keeps while it builds (not stored in the
// circuit).
struct SectionFlags {
  bool standardNotch = false;
  bool equalNotch = false;
  bool gicNotch = false;
  bool symmetricNotch = false;
  bool equalPartsPositive = false;
  bool equalPartsNegative = false;
  int notchGainFixed = 0;  // the notch gain of the stage is fixed at its limit
};

struct CascadeFlags {
  SectionFlags section[polyml::capacity + 2];
};

// The scratch of a cascade's gain scaling: the points of its sweep, on the axis or (switched
// capacitor) on the unit circle, and the running product of the sections there (some 32 kB,
// too much for a stack). Made as a build first needs it and kept by its holder for the
// builds that follow (BuildActiveCircuit's transformation search); the points are written
// whole by each build.
struct GainScalingWorkspace {
  static constexpr int points = 1000;
  static constexpr int size = points + 2;  // s = 0 (z = -1) and a point far above (z = 1) first
  std::unique_ptr<long double[]> axis;     // size entries once made: s = j w
  std::vector<complexl> circle;            // switched capacitor: the points z
  std::vector<complexl> product;
};

// The circuit rebuilt in place from the design's section sets; a refusal shows its notice
// (the circuit stays cleared), a stage that fails is reported in the outcome. The form
// without a workspace takes one of its own for the call.
StageOutcome SynthesizeActiveStages(Actcir& circuit, long double resistiveConstant, long double gain, int code,
                                    const ActiveBuildOptions& options, GainScalingWorkspace& work);
StageOutcome SynthesizeActiveStages(Actcir& circuit, long double resistiveConstant, long double gain, int code,
                                    const ActiveBuildOptions& options);

// The polarity fix, the final stage and the gain scaling of a cascade, on the circuit and
// its working section set; ac is the filter gain still to be realised.
void FixStagePolarity(Actcir& circuit, polyml& sections, long double& ac, int code, CascadeFlags& flags,
                      const ActiveBuildOptions& options, GainScalingWorkspace& work);

// The amplifier gain of a negative-SAB notch stage for the proposed gain g and the
// enhancement ratio c; `fixed` is set when g reaches the limit 0.9. False in `found` when
// the feedback polynomial has no real root (the stage cannot be realised).
long double NegativeSabNotchGain(long double g, long double c, const polys2l& section, int& fixed, bool symmetric,
                                 bool& found);
