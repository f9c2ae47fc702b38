#pragma once
// The view-state records with which result and circuit windows start and into which they
// write their changes, and the state record of one circuit slot.

#include <cstdint>

#include "records/param.h"

// Check-box state of a result graph window.
struct data_init {
  unsigned char unused = 0;
  unsigned char base = 0;        // "Base": the base curve shown
  unsigned char magnitude = 0;   // "Mag"
  unsigned char phase = 0;       // "Phase"
  unsigned char groupDelay = 0;  // "Grp Delay"
  unsigned char decibels = 0;    // "dB"
  unsigned char degrees = 0;     // "Deg"
  unsigned char step = 0;        // "Step"
  unsigned char ramp = 0;        // "Ramp"
  unsigned char impulse = 0;     // "Impulse"

  constexpr data_init() = default;
  friend constexpr bool operator==(const data_init&, const data_init&) = default;
};

// View state of one passive circuit window.
struct cir_init {
  int sigDigits = 0;  // significant digits of the element values
  int coupling = 0;   // item of the "Coupling" group
  int spare = 0;
  unsigned char fit = 0;
  unsigned char balance = 0;
  unsigned char balance1 = 0;
  unsigned char resonator = 0;
  unsigned char resonatorOption = 0;
  unsigned char equaliserOption = 0;
  unsigned char compensate = 0;      // finite-Q compensation
  unsigned char showResistance = 0;  // losses shown as "Res" rather than "Q"
  unsigned char endCoupled = 0;

  constexpr cir_init() = default;
  friend constexpr bool operator==(const cir_init&, const cir_init&) = default;
};

// View state of one transmission-line circuit window.
struct trn_init {
  int sigDigits = 0;
  int coupling = 0;
  int spare = 0;
  unsigned char fit = 0;
  unsigned char balance = 0;
  unsigned char resonator = 0;
  unsigned char unused[3] = {0, 0, 0};
  unsigned char showResistance = 0;
  unsigned char endCoupled = 0;
  unsigned char ampEqualiser = 0;  // "Amp Equ Shunt"
  unsigned char compensate = 0;

  constexpr trn_init() = default;
  friend constexpr bool operator==(const trn_init&, const trn_init&) = default;
};

// View state of one active circuit window.
struct act_init {
  int sigDigits = 0;
  unsigned char fit = 0;

  constexpr act_init() = default;
  friend constexpr bool operator==(const act_init&, const act_init&) = default;
};

// State of one circuit slot: whether its results are current, and the design they belong to.
struct poly2_init {
  unsigned char valid = 0;
  param snapshot;

  poly2_init() = default;
};

// ---- the graph view state ----
// The six "Freeze Limits" marks of the result windows; start-up clears them. Process-wide
// because every graph of a kind, and the axis scaling of the response records, share them.
inline std::uint8_t holdLimits[6] = {};

// Per graph kind (frequency, impedance, reflection, time, s-plane, z-plane) the limits
// every graph of that kind is drawn with while its holdLimits mark is set: a minimum and a
// maximum per axis (0..4 vertical, 5 horizontal) and the vertical and horizontal division
// counts. The limits dialog writes them, and so does the axis scaling of an overlay drawing.
struct heldlimits {
  double minimum[6] = {};
  double maximum[6] = {};
  int divisions[2] = {};  // [0] vertical, [1] horizontal (pole-zero kinds)
};
inline heldlimits heldGraphLimits[6];
// The automatic range of the first vertical axis from the last scaling in which neither of
// its ends was fixed; square pole-zero axes fall back on it.
inline double lastAutoVerticalMin = 0.0;
inline double lastAutoVerticalMax = 0.0;
// Set while a painter draws or a window-placing handler moves windows: every paint handler
// returns at once while it is set.
inline bool paintingBusy = false;
