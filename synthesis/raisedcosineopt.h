#pragma once
// The data-transmission forms of the raised-cosine prototype: the poles are moved, one
// section coefficient at a time, until the impulse response nearly crosses zero at the
// neighbouring symbol instants (symbol period pi s at the Nyquist frequency of 1 rad/s).
//
// ComputeIntersymbolError scores a continuous section set: its impulse response, taken
// by impulse invariance at T = 0.01 s for 5142 samples (about 51.4 s), and the energy
// that the response leaves at whole symbol spacings from its peak. The spacing is
// 314 samples: pi/T rounded, so 3.14 s, which is what the optimiser is tuned to.
// It runs the samples through channel 1 of the process-wide sample state, which it clears
// first, so equal sets give equal values; it is not re-entrant.

#include <functional>
#include <map>
#include <span>
#include <tuple>

#include "poly/poly2l.h"
#include "poly/polyml.h"

struct DesignControlState;

// Samples of the simulated response, sample period and symbol spacing.
inline constexpr double intersymbolSamplePeriod = 0.01;
inline constexpr int intersymbolLastSample = 5141;  // (10 pi + 20)/T truncated
inline constexpr int intersymbolSpacing = 314;

// The energy of y at whole multiples of `spacing` samples from its peak, the peak left
// out: the peak is the first sample of the largest positive value (sample 0 when none is
// positive). Mode 2 counts only the samples after the peak; any other mode both sides.
// Sample 0 is never counted.
long double SymbolSpacedEnergy(std::span<const long double> y, int spacing, int mode);

// The measure of a continuous section set (left unchanged); mode as above.
long double ComputeIntersymbolError(const polyml& sections, int mode);

// Told the objective (2 or 3 for mode 3's two phases, else the mode) and the pass number
// at the start of every pass.
using IntersymbolPassObserver = std::function<void(int objective, int pass)>;

// The optimised form of the all-pole prototype `start` for data-transmission mode 1, 2
// or 3 (mode 1 first moves every pole twice as far out and doubles the frequency scale of
// the design snapshot). Factored into sections of gain 1 at s = 0, d0 and d1 of every
// section move by Newton steps on the measure, each limited to 1/30 of the coordinate
// (1/100 in the second phase of mode 3), at most 20 passes a phase; the best set found is
// multiplied back, gain 1 at s = 0, every other field of `start` kept. Shows the
// hourglass while it runs.
poly2l OptimizeIntersymbolPoles(poly2l start, int mode, const IntersymbolPassObserver& observer = {});

// The optimised prototypes found, by what the optimiser starts from: the root-raised box,
// the roll-off item, the order, the mode and the incoming frequency scale. Held by a caller
// that builds the same design again: every keystroke of a data-transmission design
// rebuilds its prototype, and one optimisation takes hundreds of impulse responses. The
// main window holds the one its builds share and hands it to them in the snapshot of its
// controls.
class RaisedCosineOptimiserKeep {
 public:
  using Key = std::tuple<bool, int, int, int, double>;
  struct Found {
    polyl numerator, denominator;
    double frequencyScale = 1.0;
  };
  // Null when nothing is kept for `key`, or while result keeping is off.
  const Found* find(const Key& key) const;
  void keep(const Key& key, Found found) { found_[key] = std::move(found); }
  void clear() { found_.clear(); }

 private:
  std::map<Key, Found> found_;
};

// Reads the data-transmission boxes and the roll-off item of `controls` (the snapshot of
// the build that asks) and the order; in a data-transmission mode and from order 2,
// replaces protoFunction by its optimised form and protoCompanion by a whole copy of it.
// With the keep the snapshot carries, a result it holds for these inputs is taken again
// (the same bits, at the cost of a lookup) and a new one is put in it; without one (null),
// the optimiser runs.
void OptimizeRaisedCosinePrototype(const DesignControlState& controls);
