#pragma once
// Whether a built active or switched-capacitor circuit realises the design it was built
// for: its ideal response against the design's function, at a handful of frequencies from
// a decade below the pass band into the stop band, with the level each implementation
// gives the design.
//
// The level: a cascade of two sections or more has its output peak scaled to |Gain| (the
// gain scaling's own sweep gives the design's peak M, and the circuit is Gain H / M); a
// single section, the parallel forms and the Leap Frog ladders carry Gain H. The sign is
// that of the gain; without "Final Gain Stage", and for an odd delay design, an inverted
// output is taken as the design's.
//
// The comparison is cheap next to the build (a few hundred evaluations of the design's
// sections); the Circuits command runs it after every build so that no window shows a
// circuit that realises another filter.

#include <vector>

#include "active/actcir.h"
#include "poly/polyml.h"

struct RealisationCheck {
  bool realised = true;
  long double worst = 0.0L;  // the largest relative miss over the frequencies
  int stage = 0;             // the first stage that does not realise its section (1 when none is found)
  bool badElement = false;   // that stage holds a negative or infinite element
};

// The frequencies (rad/s) the comparison uses for the circuit's design: around the pass
// band's edge (low and high pass) or the centre and edges (band pass and band stop), a
// decade either side, below the switch rate's half for a switched-capacitor circuit.
std::vector<long double> RealisationFrequencies(const Actcir& c);

// The design's peak over the gain scaling's points (s = 0, a point far above and 1000
// points over the band; in z for a switched-capacitor circuit).
long double DesignPeak(const Actcir& c, const polyml& design);

// `design`: the section set the circuit was built from (continuous, or discrete for a
// switched circuit), as it was before the build; `gain`: the panel's "Gain"; `stages`: the
// sections the build gave its stages (each stage realising its gain times its section),
// when known, to name the first stage that misses. A miss above `tolerance` (relative to
// the larger of the design's value and 1e-5 of its peak) fails, and so does a present
// element that is negative or not finite (a resistor of 0 is a short and stands).
RealisationCheck CheckRealisation(const Actcir& c, const polyml& design, long double gain, const polyml* stages,
                                  long double tolerance = 1e-6L);
