/*
 * Maps analogue sections to discrete ones by sampling the impulse or step response of each
 * section. The sampling period is absorbed first by scaling the frequencies, so the images are
 * then taken at a period of 1. Sections 1 to count are mapped through their partial fractions,
 * after which the constant section and the combined function are renewed. The step variant reuses
 * the impulse mapping on H(s)/s and cancels the added integrator in z.
 */
#include "synthesis/invariance.h"

#include <cmath>

#include "numeric/complexl.h"
#include "poly/polycl.h"
#include "poly/rootl.h"

namespace {


// Section 0 from the constant, the set normalised, a parallel constant that is rounding
// residue removed, the snapshot taken from the source and the whole function rebuilt.
void FinishInvariantSet(const polyml& source, polyml& d) {
  d.section[0] = d.overallConstant;
  d.normalize();
  if (d.parallel && fabsl(d.overallConstant) < 1e-10L) {
    d.overallConstant = 0.0L;
    // Section 0 is cleared too, since the rebuild below reads it and would bring the residue back.
    d.section[0].numerator.c[0] = 0.0L;
  }
  d.section[1].design = source.factored.design;
  d.factored.design = source.factored.design;
  // The neutral start of the loop below: 0 for a sum, 1 for a product.
  d.factored = d.parallel ? 0.0L : 1.0L;
  for (int i = 0; i <= d.count; ++i) {
    if (d.parallel)
      d.factored += poly2l(d.section[i]);
    else
      d.factored *= poly2l(d.section[i]);
  }
}

// destination = source with s -> s/T: poles and zeros times T.
void ScaledCopy(const polyml& source, polyml& destination, double t) {
  if (&destination != &source) destination = source;
  destination.scaleFrequency(1.0L / t);
}

}  // namespace

polysl RealParts(const polycl& p) {
  polysl r;
  r.degree = p.degree < polysl::capacity ? p.degree : polysl::capacity;
  if (p.degree > polysl::capacity) morvane::capacityOverflow("polysl", p.degree, polysl::capacity);
  for (int i = 0; i <= r.degree; ++i) r.c[i] = p.c[i].re;
  return r;
}

polys2l DiscretizeSectionInvariant(const polys2l& section, double x, RootListKeep* keep) {
  rootl p(section.denominator, keep);
  for (int i = 1; i < p.count; ++i) {
    for (int j = i + 1; j <= p.count; ++j) {
      // The expansion below takes one simple pole at a time, so exactly equal roots are moved
      // apart: a double pole at -2 becomes -2.0002 and -1.9998, its sum unchanged.
      if (p.root[j].re == p.root[i].re && p.root[j].im == p.root[i].im) {
        p.root[i] = complexl(p.root[i].re * 1.0001L, p.root[i].im * 1.0001L);
        p.root[j] = complexl(p.root[j].re * 0.9999L, p.root[j].im * 0.9999L);
      }
    }
  }
  poly2cl h{poly2l(section)};
  poly2cl sum{complexZero};
  for (int k = 1; k <= p.count; ++k) {
    rootl single;
    single.count = 1;
    single.root[1] = p.root[k];
    poly2cl term = h.extractPartialFraction(single);
    // A/(s - p) becomes x A z/(z - e^(p x)); the shift of the numerator supplies the z.
    term.denominator = polycl(complexOne, complexZero - Exp(p.root[k] * static_cast<long double>(x)));
    term.numerator <<= 1;
    term *= x;
    sum += term;
  }
  // The remainder belongs to no pole, so it gets neither the factor x nor the shift.
  if (h.numerator.degree >= 0) sum += h;
  polys2l d = section;
  d.numerator = RealParts(sum.numerator);
  d.denominator = RealParts(sum.denominator);
  long double a = 0.0L;
  for (int i = 0; i <= d.numerator.degree; ++i) a += fabsl(d.numerator.c[i]);
  // Rounding residue would keep the degree too high: for 1, 2, 1e-13 the limit is about 3e-12, so
  // the last goes and the degree falls to 1.
  for (int i = 0; i <= d.numerator.degree; ++i)
    if (fabsl(d.numerator.c[i]) < 1e-12L * a) d.numerator.c[i] = 0.0L;
  while (d.numerator.degree > 0 && d.numerator.c[d.numerator.degree] == 0.0L) --d.numerator.degree;
  d.valid = 1;
  return d;
}

namespace {

// The images of the sections of destination, the scaled copy of source.
void ImpulseInvariantOfScaledCopy(const polyml& source, polyml& destination) {
  for (int i = 1; i <= destination.count; ++i)
    destination.section[i] = DiscretizeSectionInvariant(destination.section[i], 1.0);
  FinishInvariantSet(source, destination);
}

void StepInvariantOfScaledCopy(const polyml& source, polyml& destination, RootListKeep* keep = nullptr) {
  static const polysl zMinusOne(1.0L, -1.0L);
  for (int i = 1; i <= destination.count; ++i) {
    polys2l& s = destination.section[i];
    if (s.denominator.c[0] != 0.0L) {
      // The extra factor s makes H(s)/s, the step response; its pole at 0 maps to z = 1. Dividing
      // by z - 1 and shifting the numerator down then multiplies by (z - 1)/z, undoing the step.
      s.denominator <<= 1;
      s = DiscretizeSectionInvariant(s, 1.0, keep);
      s.denominator = DividePolynomials(s.denominator, zMinusOne).numerator;
      s.numerator >>= 1;
    } else if (s.denominator.degree == 1) {
      // An integrator b/s gives b z/(z - 1), and the shift leaves b/(z - 1), whose step response
      // is the sampled ramp.
      s = DiscretizeSectionInvariant(s, 1.0);
      s.numerator >>= 1;
    } else {
      // A higher-order section with a pole at 0 abandons the whole set: count 0 marks it, and the
      // finishing step is skipped.
      destination.count = 0;
      return;
    }
  }
  FinishInvariantSet(source, destination);
}

}  // namespace

void DiscretizeImpulseInvariantInto(const polyml& source, polyml& destination, double t) {
  ScaledCopy(source, destination, t);
  ImpulseInvariantOfScaledCopy(source, destination);
}

void DiscretizeStepInvariantInto(const polyml& source, polyml& destination, double t, RootListKeep* keep) {
  ScaledCopy(source, destination, t);
  StepInvariantOfScaledCopy(source, destination, keep);
}

// The set is built where the caller receives it (the named return), copied once from the
// source, not in a set of this file's kept between calls and copied out.
polyml DiscretizeImpulseInvariant(const polyml& source, double t) {
  polyml discrete(source);
  // With t = 0.01 a pole at -100 becomes -1, and its image is e^-1, about 0.368.
  discrete.scaleFrequency(1.0L / t);
  ImpulseInvariantOfScaledCopy(source, discrete);
  return discrete;
}

polyml DiscretizeStepInvariant(const polyml& source, double t) {
  polyml discrete(source);
  discrete.scaleFrequency(1.0L / t);
  StepInvariantOfScaledCopy(source, discrete);
  return discrete;
}
