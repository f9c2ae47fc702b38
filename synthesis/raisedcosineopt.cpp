/*
 * Reshapes an all-pole prototype so that its impulse response leaves little energy at whole symbol
 * spacings from its peak. OptimizeRaisedCosinePrototype decides whether the design asks for this
 * and looks for a kept result; failing that, OptimizeIntersymbolPoles factors the prototype, lets
 * Optimiser move the section coefficients and multiplies the best set back together. Each trial is
 * scored by ComputeIntersymbolError, which simulates the response and passes it to
 * SymbolSpacedEnergy. The optimiser changes one set in place and copies it to a second whenever
 * the score improves, and the result is read from that second set.
 */
#include "synthesis/raisedcosineopt.h"

#include <array>
#include <cmath>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "poly/recentresults.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "prototype/objects.h"
#include "prototype/raisedcosine.h"
#include "synthesis/invariance.h"

namespace {

constexpr int measureChannel = 1;
constexpr long double probeStep = 0.001L;
constexpr long double stopMeasure = 1e-5L;
constexpr int passLimit = 20;

// A Newton step towards a zero of the measure, limited to [-|r|, |r|].
long double limitedStep(long double a, long double r) { return MinLL(MaxLL(-r, MinLL(a, r)), MaxLL(a, r)); }

struct Phase {
  int objective;
  long double divisor;
};

class Optimiser {
 public:
  Optimiser(polyml& w, polyml& b, int degree, const IntersymbolPassObserver& observer)
      : w_(w), b_(b), worseLimit_(2 * degree), observer_(observer) {}

  // One phase from the current state of W; false when a measure was not finite.
  bool run(const Phase& phase) {
    objective_ = phase.objective;
    divisor_ = phase.divisor;
    passes_ = 0;
    worse_ = 0;
    if (!measure(cur_)) return false;
    // Scores of different objectives cannot be compared, so each phase starts its own best. b_
    // keeps the set it has until a measure falls below this starting value.
    best_ = cur_;
    // These limits are tested between passes only: a pass once begun visits every section unless a
    // measure is not finite.
    while (!(best_ <= stopMeasure) && passes_ < passLimit && worse_ < worseLimit_) {
      ++passes_;
      if (observer_) observer_(objective_, passes_);
      for (int s = 1; s <= w_.count; ++s) {
        if (!visit(s)) return false;
      }
    }
    return true;
  }

 private:
  bool measure(long double& into) {
    into = ComputeIntersymbolError(w_, objective_);
    return std::isfinite(into);
  }
  void keepIfBest() {
    if (cur_ < best_) {
      best_ = cur_;
      b_ = w_;
    }
  }

  bool visit(int s) {
    polys2l& section = w_.section[s];
    const long double prev = cur_;
    if (!measure(cur_)) return false;
    // After a second-order section, prev is the measure taken between its two steps, so a rise
    // caused by its d0 step is not counted here, only one that follows its d1 step.
    if (cur_ > prev) ++worse_;
    keepIfBest();

    long double& d0 = section.denominator.c[0];
    long double& c0 = section.numerator.c[0];
    d0 = d0 + probeStep;
    // The numerator constant follows d0, which holds the section's gain at s = 0 at 1 while the
    // pole moves.
    c0 = d0;
    long double plus = 0.0L;
    if (!measure(plus)) return false;
    // The probe is undone by subtracting again, as the step was taken.
    d0 = d0 - probeStep;
    c0 = d0;
    long double g = (plus - cur_) / probeStep;
    if (g != 0.0L) {
      // With cur_ 0.02 and plus 0.0201, g is 0.1 and the full step 0.201; for d0 = 1 and divisor
      // 30 it is cut to 0.0333, so d0 becomes 0.9667.
      d0 = d0 - limitedStep(plus / g, d0 / divisor_);
      c0 = d0;
    }

    if (section.denominator.degree != 2) return true;
    // d0 has just moved, so the slope for d1 needs a new base value.
    if (!measure(cur_)) return false;
    keepIfBest();
    long double& d1 = section.denominator.c[1];
    d1 = d1 + probeStep;
    if (!measure(plus)) return false;
    d1 = d1 - probeStep;
    g = (plus - cur_) / probeStep;
    // This step is scored only by the next measure, at the following visit or phase start.
    if (g != 0.0L) d1 = d1 - limitedStep(plus / g, d1 / divisor_);
    return true;
  }

  polyml& w_;
  polyml& b_;
  const int worseLimit_;
  const IntersymbolPassObserver& observer_;
  int objective_ = 0;
  long double divisor_ = 30.0L;
  int passes_ = 0;
  int worse_ = 0;
  long double cur_ = 0.0L;
  long double best_ = 0.0L;
};

}  // namespace

const RaisedCosineOptimiserKeep::Found* RaisedCosineOptimiserKeep::find(const Key& key) const {
  if (!ResultKeepingOn()) return nullptr;
  const auto found = found_.find(key);
  return found == found_.end() ? nullptr : &found->second;
}

long double SymbolSpacedEnergy(std::span<const long double> y, int spacing, int mode) {
  const int last = static_cast<int>(y.size()) - 1;
  int peak = 0;
  long double largest = 0.0L;
  for (int i = 0; i <= last; ++i) {
    if (y[i] > largest) {
      largest = y[i];
      peak = i;
    }
  }
  const int first = mode == 2 ? peak + 1 : 1;
  long double sum = 0.0L;
  for (int i = first; i <= last; ++i) {
    // The remainder is zero on both sides of the peak: with the peak at 500 and spacing 314,
    // samples 186, 814 and 1128 count, and mode 2 leaves out 186.
    if (i != peak && (i - peak) % spacing == 0) sum += y[i] * y[i];
  }
  return sum;
}

long double ComputeIntersymbolError(const polyml& sections, int mode) {
  const polyml discrete = DiscretizeImpulseInvariant(sections, intersymbolSamplePeriod);
  discrete.processSample(0.0L, measureChannel, true);
  // The impulse of area 1 and the response to it, run through the set as one block.
  std::array<long double, intersymbolLastSample + 1> y{};
  y[0] = 1.0L / intersymbolSamplePeriod;
  discrete.processSamples(y, y, measureChannel, false);
  const int spacing = static_cast<int>(RoundNearestD(static_cast<double>(pi) / intersymbolSamplePeriod));
  return SymbolSpacedEnergy(y, spacing, mode);
}

[[gnu::noinline]] poly2l OptimizeIntersymbolPoles(poly2l start, int mode, const IntersymbolPassObserver& observer) {
  if (mode == 1) start.scaleFrequency(0.5L);
  polyml w(start);
  for (int s = 1; s <= w.count; ++s) w.section[s].numerator.c[0] = w.section[s].denominator.c[0];
  const long double v = Abs(w.valueAt(complexZero));
  w.overallConstant /= v;
  w.section[0] = w.overallConstant;
  polyml b = w;
  {
    morvane::BusyCursor busy;
    Optimiser optimiser(w, b, start.denominator.degree, observer);
    const bool finite = optimiser.run({mode == 3 ? 2 : mode, 30.0L});
    // Mode 3 goes on from where the after-peak phase stopped, counting both sides.
    if (finite && mode == 3) optimiser.run({3, 100.0L});
  }
  poly2l result = start;
  result = b.overallConstant;
  for (int i = 1; i <= b.count; ++i) result *= poly2l(b.section[i]);
  // Brings the gain at s = 0 back to 1 after the rounding of the products.
  result.numerator *= result.denominator.c[0] / result.numerator.c[0];
  return result;
}

// Kept out of line: the assembly re-enters itself through the prototype searches, and the
// optimiser's two section sets must not widen every level of that nesting.
[[gnu::noinline]] void OptimizeRaisedCosinePrototype(const DesignControlState& controls) {
  const int mode = DataTransmissionMode(controls.dataTransmission1.checked, controls.dataTransmission2.checked,
                                        controls.dataTransmission3.checked);
  if (mode == 0 || filterOrder <= 1) return;
  RaisedCosineOptimiserKeep* const keep = controls.raisedCosineResults;
  // Built before the optimiser runs, because mode 1 changes the frequency scale. Anything else
  // that comes to shape the incoming poles must join the key, or a result for another prototype
  // would be taken.
  const RaisedCosineOptimiserKeep::Key key{controls.rootRaised.checked, controls.cosineAlphaItem, filterOrder, mode,
                                           protoFunction.design.frequencyScale};
  // A hit replaces only the three values a run changes; the other fields of protoFunction stay.
  if (const auto* found = keep != nullptr ? keep->find(key) : nullptr) {
    protoFunction.numerator = found->numerator;
    protoFunction.denominator = found->denominator;
    protoFunction.design.frequencyScale = found->frequencyScale;
  } else {
    protoFunction = OptimizeIntersymbolPoles(protoFunction, mode);
    if (keep != nullptr)
      keep->keep(key, {protoFunction.numerator, protoFunction.denominator, protoFunction.design.frequencyScale});
  }
  protoCompanion = protoFunction;
}
