#pragma once
// The network functions of the doubly terminated lossless realisation of the design: the
// reflection coefficient rho(s) = F(s)/D(s) on the prototype side (reflectionWork), after
// the class transformation (reflectionFunction, normalised frequency) and as a section set
// in rad/s (reflectionCascade), the zeros of asymmetric classical designs in rad/s
// (reflectionZeros), and the two driving-point functions the ladder synthesis realises
// (ladderFunction: (D + F)/(D - F), or the even/odd split of D for a singly terminated
// design; ladderFunction2: the even/odd split of D).
//
// A cache: reflectionFunction's valid mark is the mark of the whole set. A zero load is
// refused with a box, and then the continuous design is marked stale too. A ladder
// function that was not formed is marked not valid.

#include <memory>
#include <optional>
#include <string>

#include "app/generatorpair.h"

// The terminations a network-function build and the ladder realising it are made for, as
// one value the caller fills: a synthesis for other terminations than the design's (a
// prototype between 1-ohm ends, a trial of a source search) reads and rewrites no design
// value for them.
struct NetworkTerminations {
  // In force: the network functions are built for them.
  long double source = 0.0L;
  long double load = 0.0L;
  // The source the design states, which the ladder's record keeps; the one in force is
  // another after the even-order rule has lowered it.
  long double statedSource = 0.0L;
  // The line pair of a transmission-line design.
  bool line = false;
  // The stated terminations are equal: a classical design then takes its reflection zeros
  // from its characteristic function. Unset: as the working function's snapshot holds them.
  std::optional<bool> statedEqual;
  // The generator's pair the build reads beyond the ends in force: the load the functions'
  // snapshots capture, and whether source and load are equal (the zig-zag rule of a passive
  // band pass then makes its numerator even). Unset: the design's pair as it then stands
  // (its source the one the even-order rule left).
  std::optional<GeneratorPair> generatorPair;
};

// What the network build reads of the main window's controls. The command that asks for the
// network functions reads them once (NetworkControlsOf) and hands them down, so that the
// build reads no control of its own.
struct DesignControlState;
struct NetworkControls {
  bool sPlaneWindowExists = false;
  bool sPlaneWindowVisible = false;
  bool sPlanePrototype = false;       // the s-plane window's "Proto" box checked
  bool typedActualFunction = false;   // "CusDef" reads "Act S"
  bool zigZagShown = false;           // "ZigZag" checked and shown
  bool evenPassModification = false;  // "EvenPass" checked and shown
  std::string sourceResistorText;     // the generator edit's source, as typed
  // All of the controls as the command read them, for the working function's rebuild when
  // it is stale: the build then reads none of its own halfway through. Null (a record
  // filled by hand): a stale working function is not rebuilt, and no network is built.
  std::shared_ptr<const DesignControlState> designControls;
};
NetworkControls NetworkControlsOf(const DesignControlState& controls);

// The design's terminations: the line pair while a line command works, the generator edit's
// source as stated.
NetworkTerminations DesignTerminations(const NetworkControls& controls);

// For the design's terminations, which are read once the working function is built. A stale
// working function is rebuilt with `handOn`, whose keeps the reflection's root finder takes
// too (null: the one HandOnFor gives, synthesis/recompute.h).
class WorkingFunctionHandOn;
void BuildNetworkFunctions(const NetworkControls& controls, WorkingFunctionHandOn* handOn = nullptr);
// For the terminations given; the working function must be built (or buildable) already.
void BuildNetworkFunctions(const NetworkTerminations& terminations, const NetworkControls& controls,
                           WorkingFunctionHandOn* handOn = nullptr);

// The even-order equal-ripple designs cannot match equal terminations: their DC loss holds
// the source-to-load ratio of the realisation inside a bound. Whether the design is one of
// them, and the ratio its network is built for from the ratio r asked for (a ratio above 1
// is taken from the other end, as 1/r) and the pass-band ripple in dB.
bool HoldsTerminationBelowDcLoss(const DesignControlState& controls);
// The same with the state of "EvenPass" given (checked and shown).
bool HoldsTerminationBelowDcLoss(bool evenPassModification);
long double NetworkSourceRatio(long double r, long double rippleDb);

// The even/odd split of a polynomial of degree n: the coefficients of n's parity over
// those of the other parity (degree n - 1).
struct poly2l;
struct polyl;
poly2l EvenOddSplit(const polyl& d);
