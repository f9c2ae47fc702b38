/*
 * Turns the chosen response type into protoFunction, its companion and its transmission zeros, all
 * held in globals. SynthesizePrototype leaves a function already marked valid alone; otherwise it
 * builds one from the delay family, the raised-cosine tables or the classical function, lets the
 * common tail run, and calls finish. The tail can end the job early, and finish is then skipped.
 * In finish the order counts: the zeros are read first, the companion is copied before the
 * narrow-band displacement, and the valid marks come last.
 */
#include "prototype/driver.h"

#include <string>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/conversion.h"
#include "prototype/delayfamily.h"
#include "prototype/halfplane.h"
#include "prototype/objects.h"
#include "prototype/raisedcosine.h"
#include "prototype/searches.h"

namespace {

// An absolute distance in normalised frequency: a root nearer to an axis than this counts as lying
// on it, and one this near to both axes is dropped as being at the origin.
constexpr long double axisTolerance = 1e-8L;

// Takes 1001 samples, so both ends of a span of 1000 steps are included. A peak between two
// samples is missed, which makes the result a lower bound on the true maximum.
long double largestOnAxis(const poly2l& h, long double from, long double step) {
  long double largest = 0.0L;
  long double w = from;
  for (int k = 0; k <= 1000; ++k) {
    largest = MaxLL(largest, Abs(h.valueAt(complexl(0.0L, w))));
    w += step;
  }
  return largest;
}

bool zerosExtracted(const DesignControlState& controls) {
  if (filterType == filterTypeCode(FilterType::Gaussian) || filterType == filterTypeCode(FilterType::RaisedCosine)) return false;
  if (filterType == filterTypeCode(FilterType::Bessel) && !controls.linearStopBand.checked) return false;
  if ((filterType == filterTypeCode(FilterType::Butterworth) || filterType == filterTypeCode(FilterType::ChebyshevI)) && stopBandZeroCount == 0) return false;
  return true;
}

// Clears protoZeros before the test, so that a type without extracted zeros does not keep those of
// an earlier design.
void extractZeros(const DesignControlState& controls) {
  protoZeros = rootl{};
  if (!zerosExtracted(controls)) return;
  protoFunction.normalize();
  protoZeros = TransmissionZerosOf(protoFunction.numerator);
  if (allPoleType(filterType)) {
    TagZeroPositions(protoZeros, bandPassClass && highPassClass && filterOrderHi != 0);
  }
}

[[gnu::noinline]] void finish(const DesignControlState& controls) {
  extractZeros(controls);
  SequenceProtoZeros(controls);
  if (filterType != filterTypeCode(FilterType::RaisedCosine)) protoCompanion = Normalized(protoFunction);
  // The companion was copied above and keeps the undisplaced function. The zeros must follow
  // protoFunction, so their distance from j shrinks by d: with d = 10 a zero at 1.5j moves to
  // 1.05j. Zeros on the real axis have no positive imaginary part and stay where they are.
  if (filterOrderHi != 0 && classicalProtoBuilt) {
    displaceNarrowBand(protoFunction);
    const long double d = NarrowBandReference(filterOrder + filterOrderHi) *
                          static_cast<long double>(passBandFrequency) / static_cast<long double>(passBandWidth);
    for (int i = 1; i <= protoZeros.count; ++i) {
      if (protoZeros.root[i].im > 0.0L) protoZeros.root[i] = complexJ + (protoZeros.root[i] - complexJ) / d;
    }
  }
  // One maximum, measured on protoFunction between 0 and 1, divides both functions, so their
  // relative level is unchanged.
  if (controls.zigZag.on() && filterOrder % 2 == 1) {
    const long double m = largestOnAxis(protoFunction, 0.0L, 0.001L);
    if (m != 0.0L) {
      protoCompanion.numerator /= m;
      protoFunction.numerator /= m;
    }
  }
  if (filterOrderHi != 0) {
    const long double lo = static_cast<long double>(lowerBandEdge) / static_cast<long double>(passBandFrequency);
    const long double up = static_cast<long double>(upperBandEdge) / static_cast<long double>(passBandFrequency);
    // A thousandth of the pass band, so the 1001 samples run from edge to edge. Each function is
    // measured by itself, since the displacement can make them differ.
    const long double step = (up - lo) * 0.001L;
    long double mh = largestOnAxis(protoFunction, lo, step);
    long double mc = largestOnAxis(protoCompanion, lo, step);
    // Scaling the measured maxima makes the largest sampled magnitude 1/peak instead of 1. A
    // passBandRipple of 0.5 gives a peak factor of about 1.059 and so a maximum of about 0.944.
    if (filterType == filterTypeCode(FilterType::ChebyshevI) && filterOrder % 2 == 0 && filterOrderHi % 2 == 0) {
      const long double peak = Pow10L(passBandRipple / 20.0L);
      mh *= peak;
      mc *= peak;
    }
    if (mc != 0.0L) protoCompanion.numerator /= mc;
    if (mh != 0.0L) protoFunction.numerator /= mh;
  }
  // SynthesizePrototype returns early on this mark, so it is set only once the scaling is done.
  protoCompanion.valid = 1;
  protoFunction.valid = 1;
}

// The raised cosine from its tables, then the common tail and final steps. Out of line, so
// that the rest of the driver, which the prototype searches nest, keeps its frame.
[[gnu::noinline]] void synthesizeRaisedCosine(const DesignControlState& controls, const GeneratorPair& pair,
                                              PrototypeSearchContext* search) {
  if (!BuildRaisedCosinePrototype(controls)) return;
  if (RunPrototypeTail(controls, pair, search) == TailEnd::returnNow) return;
  finish(controls);
}

}  // namespace

rootl TransmissionZerosOf(const polyl& numerator) {
  const rootl r(numerator);
  rootl zeros;
  for (int i = 1; i <= r.count; ++i) {
    const complexl z = r.root[i];
    complexl entry;
    // The axis cases come first and set the negligible part to exactly 0; the quadrant case then
    // takes what lies clear of both axes. For s^2 + 4 the roots 2j and -2j give the single entry
    // 2j.
    if (AbsL(z.re) < axisTolerance && z.im > axisTolerance) {
      entry = complexl(0.0L, z.im);
    } else if (AbsL(z.im) < axisTolerance && z.re > axisTolerance) {
      entry = complexl(z.re, 0.0L);
    } else if (z.re > axisTolerance && z.im > axisTolerance) {
      entry = z;
    } else {
      continue;  // left or lower half plane, negative real axis, or at the origin
    }
    zeros.root[++zeros.count] = entry;
  }
  return zeros;
}

long double StopBandSearchTolerance(int denominatorDegree) {
  if (denominatorDegree < 8) return 1e-4L;
  if (denominatorDegree < 12) return 1e-3L;
  return 1e-2L;
}

// The matching is greedy in the order of the zeros: an earlier zero takes its nearest entry even
// if a later one lies nearer to it. With exchanged orders an entered ratio of 2 is compared as
// 0.5; a ratio of 0 is left as it is.
void TagZeroPositions(rootl& zeros, bool exchanged) {
  bool used[polyl::capacity + 1] = {};
  const int entered = MinInt(stopBandZerosEntered.degree, 10);
  for (int i = 1; i <= zeros.count; ++i) {
    const long double modulus = Abs(zeros.root[i]);
    int best = 0;
    long double bestDistance = 0.0L;
    for (int k = 1; k <= entered; ++k) {
      if (used[k]) continue;
      long double ratio = AbsL(stopBandZerosEntered.c[k]);
      if (exchanged && ratio != 0.0L) ratio = 1.0L / ratio;
      const long double distance = AbsL(ratio - modulus);
      if (best == 0 || distance < bestDistance) {
        best = k;
        bestDistance = distance;
      }
    }
    zeros.tag[i] = best == 0 ? 0 : stopBandZeroPositions[best];
    if (best != 0) used[best] = true;
  }
}

void SequenceProtoZeros(const DesignControlState& controls) {
  int mode = 0;
  if (controls.linearStopBand.on()) {
    mode = 1;
  } else {
    mode = txLineMode ? controls.lineZeroSequencingItem : controls.zeroSequencingItem;
  }
  // The two modes are mirror images: mode 0 sorts low and band passes upwards, mode 1 high passes
  // and band stops. Every other combination sorts downwards.
  const bool ascending = (mode == 0 && (lowPassClass || bandPassClass)) || (mode == 1 && (highPassClass || bandStopClass));
  for (int k = 1; k < protoZeros.count; ++k) {
    for (int i = k + 1; i <= protoZeros.count; ++i) {
      const long double zk = Abs(protoZeros.root[k]);
      const long double zi = Abs(protoZeros.root[i]);
      // The comparison is strict, so zeros of equal modulus are not exchanged.
      if (ascending ? zk > zi : zk < zi) {
        const complexl value = protoZeros.root[k];
        protoZeros.root[k] = protoZeros.root[i];
        protoZeros.root[i] = value;
        const int tag = protoZeros.tag[k];
        protoZeros.tag[k] = protoZeros.tag[i];
        protoZeros.tag[i] = tag;
      }
    }
  }
}

void SynthesizePrototype(const DesignControlState& controls) {
  SynthesizePrototype(controls, GeneratorPair{sourceResistance, loadResistance});
}

void SynthesizePrototype(const DesignControlState& controls, const GeneratorPair& pair, PrototypeSearchContext* search) {
  // A nonzero mark means there is nothing to rebuild; clear it to force a new synthesis.
  if (protoFunction.valid) {
    protoCompanion.valid = 1;
    return;
  }
  if (filterType == filterTypeCode(FilterType::Custom)) {
    // Custom designs are defined by the continuous build, never from classicalProto.
    protoFunction = MakeUnityRational();
    return;
  }
  if (filterType == filterTypeCode(FilterType::RaisedCosine)) {
    synthesizeRaisedCosine(controls, pair, search);
    return;
  }
  // Starts true because ConvertClassicalPrototype is not given it and must be followed by the
  // tail.
  bool proceed = true;
  if (!BuildDelayFamilyPrototype(filterType, proceed, controls)) ConvertClassicalPrototype();
  if (!proceed) return;
  if (RunPrototypeTail(controls, pair, search) == TailEnd::returnNow) return;
  finish(controls);
}
