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

// What a circuit that misses its design does wrong, as far as the comparison tells.
enum class RealisationMiss {
  None,
  StageSection,     // `stage` does not realise its section
  Inverted,         // the circuit is the design's function with the other sign
  Level,            // the circuit is the design's function times `levelRatio`
  NotFinite,        // the circuit's response is infinite or not a number
  NegativeElement,  // `stage` holds a negative element
  InfiniteElement,  // `stage` holds an element that is infinite or not a number
  Combined,         // every stage realises its section, their product misses the design
  Response,         // the response misses the design, no stage can be held on its own
};

struct RealisationCheck {
  bool realised = true;
  long double worst = 0.0L;  // the largest relative miss over the frequencies
  int stage = 0;             // the first stage that does not realise its section (1 when none is found)
  bool badElement = false;   // that stage holds a negative or infinite element
  RealisationMiss miss = RealisationMiss::None;
  long double levelRatio = 1.0L;  // the circuit over the design, for a miss of the level
  // A positive-SAB circuit accepted with what its stages do on purpose (both empty when it
  // meets the design outright): the stages whose zero, within 1 % of the pole frequency, was
  // put on it (the window says so), and the stages whose left-out elements are not
  // negligible after all: the circuit realises its design with them put back
  // (PutBackLeftOutElements), and is to be shown so.
  std::vector<int> notchAtPole;
  std::vector<int> putBack;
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
//
// The positive-SAB stage approximates its section on purpose in two ways: a zero whose
// squared frequency lies within 1 % of the pole's is put on the pole frequency (the stage
// realises b2 s^2 + b1 s + b2 a0/a2 over its denominator: its numerator constant moves by
// under 1 %, nothing else changes), and an element whose value makes it negligible is left
// out (R8 above 1000 Rc, C8 below 1e-4 C2). A circuit that misses its design is held again
// with the left-out elements put back, against the design whose near-notch sections have
// their zero on their pole frequency (from `stages`), within `tolerance`: when that meets
// it, the notch is the one approximation left (its move bounded by its own test), and the
// left-out elements, which made the miss (0.5 % at the check points and up to 4 % between
// them in the builds seen), are to be put back.
RealisationCheck CheckRealisation(const Actcir& c, const polyml& design, long double gain, const polyml* stages,
                                  long double tolerance = 1e-6L);

// The elements the positive-SAB stages left out as negligible made present again.
void PutBackLeftOutElements(Actcir& c);
