#pragma once
// Pole-zero data: the roots of the designed functions into the graph records the s-plane
// and z-plane windows draw. Set 0 of a record holds the poles, set 1 the zeros, each from
// slot 1; slot 0 of both holds the origin, so that the ranges always contain it.
//
// Every record is a cache: a call while it is valid only restamps its date. Success is the
// record's valid mark; a source that cannot be built leaves it clear, after whatever box
// the builder showed. None of these runs the frequency-range check.

#include <memory>

#include "records/data.h"

// What the pole-zero records read of the main window: the Custom layout (0 "Poly", 1 "Biquad",
// 2 "Root") and definition (0 "Proto S", 1 "Act S", 2 "Act Z"), which say whether a custom
// design's roots are its typed sections' or its polynomials'. The command fills it.
struct DesignControlState;
class WorkingFunctionHandOn;
struct PoleZeroInputs {
  int customLayout = 0;
  int customDefinition = 0;
  // The controls as the command read them, which a stale working function is rebuilt from.
  // Null: a stale function is not rebuilt, and the record is left not valid.
  std::shared_ptr<const DesignControlState> designControls;
  // The hand-on that rebuild takes, whose root-list keep the prototype's roots are found
  // with too. Null: the one HandOnFor gives (synthesis/recompute.h).
  WorkingFunctionHandOn* handOn = nullptr;
};

// sPlaneGraph from the working continuous function and, in a run that rebuilds it,
// protoPlaneGraph from the normalised prototype; each live record is then copied whole into
// its base record (sPlaneBaseGraph, protoPlaneBaseGraph). In Hz mode the s-plane roots are
// divided by 2 pi, the prototype's never. sPlaneGraph.rootGain keeps the working function's
// leading numerator coefficient over its leading denominator coefficient.
void ComputeContinuousPoleZero(const PoleZeroInputs& inputs);

// The reflection coefficient's poles and zeros into the reflection pole-zero window's
// record (divided by 2 pi in Hz mode); the network functions are built for the controls
// the command read.
struct NetworkControls;
void ComputeReflectionPoleZero(data& record, const NetworkControls& controls);

// zPlaneGraph from the discrete transfer function, copied into zPlaneBaseGraph. An FIR
// design has its poles at the origin and its zeros from the factored taps; the factoring is
// kept in zfuncCascade2 and discreteCascade and reused until zfuncCascade2 is invalidated.
// An FIR filter of more than 204 taps is refused with a box. The discrete function is
// built for the main window's controls as `controls` holds them.
struct DesignControlState;
void ComputeDiscretePoleZero(const PoleZeroInputs& inputs, const DesignControlState& controls);

// The most FIR taps whose z-plane plot is made (the taps the discrete function holds).
inline constexpr int poleZeroTapLimit = 204;
