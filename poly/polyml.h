#pragma once
// Section sets: a transfer function held as low-order sections and an overall constant,
// as a cascade (the value is the product of the sections) or in parallel form (their
// sum).
//
// Section 0 holds the overall constant G as a constant section (G over 1); sections
// 1..count are the factors (cascade) or the terms (parallel form). The cascade factoring
// makes every section monic, puts the sign of the function into G (general path) or into
// section 1's numerator (closed forms), and matches G to the function at a test point:
// 1.5, or, where the function vanishes at 1.5 (or comes close), the first of a few other
// real points where it does not.
//
// The per-section arrays have an entry for every section index; entry 0 has no meaning
// and serves the reordering as scratch. A set is a plain value (about 300 kB): no heap,
// copied whole.

#include <span>

#include "numeric/complexl.h"
#include "poly/poly2l.h"
#include "poly/rootl.h"

struct polyml {
  static constexpr int capacity = 203;  // sections

  int count = 0;                         // sections in use, 1..count
  polys2l section[capacity + 1];
  unsigned char valid = 0;               // valid mark of a demand-driven result
  unsigned char repeatedPoles = 0;       // two poles of the factored function coincide
  unsigned char parallel = 0;            // set: sum of the sections; clear: product
  long double overallConstant = 1.0L;    // G; equal to section 0's numerator constant
  long double poleQ[capacity + 1] = {};
  long double poleFrequency[capacity + 1] = {};
  long double zeroFrequency[capacity + 1] = {};        // set by the active circuit build
  long double secondPoleQ[capacity + 1] = {};
  long double secondPoleFrequency[capacity + 1] = {};
  long double reserved[capacity + 1] = {};
  poly2l standard;                       // the whole function, for one-section sets
  poly2l factored;                       // the function the set was factored from

  // The empty set: section 0 the constant 1, every other entry cleared. A constant
  // expression, so that the process-wide sets are laid out in the program image and not
  // written page by page before the main window can show.
  constexpr polyml() {
    section[0].numerator.c[0] = 1.0L;
    section[0].denominator.c[0] = 1.0L;
  }
  // The cascade of h: one section in closed form for a denominator of degree 0 or 1, or
  // of degree 2 without real roots, under a numerator of degree at most 5; else by roots
  // (no term of a longer numerator is lost).
  explicit polyml(const poly2l& h);
  // The cascade of one section (several sections where its denominator splits).
  explicit polyml(const polys2l& s);

  // This set becomes the cascade of h, as polyml(h) makes it, without a second set of
  // 250 KB to build and copy; h's roots come from `keep` where it holds them
  // (rootl(polyl, RootListKeep*)).
  void factor(const poly2l& h, RootListKeep* keep = nullptr);
  void clear();
  // Reorders numerators and denominators among the sections (pole Q and frequency move
  // with their denominator); rule adds the move of a real zero from a second-order to a
  // first-order section.
  void sortSections(bool rule);

  // ---- evaluation, normalisation and scaling (poly/polyml_ops.cpp) ----
  long double valueAt(long double x) const;
  // A point on the imaginary axis goes through the axis kernel of valuesOnAxis, any
  // other through the general path; both give the same numbers, bit for bit.
  complexl valueAt(complexl s) const;
  // out[i] = the value at s = j w[i], exactly as valueAt(complexl(0, w[i])) gives it.
  // Writes min(w.size(), out.size()) values (a shorter out is reported) and returns how
  // many of them the general path gave: points where the kernel could not be sure of
  // every bit (a section denominator with a part below 1e-300 there, as at a pole, a
  // part of the value exactly 0 or not finite, |w| beyond 1e900 or below 1e-900).
  int valuesOnAxis(std::span<const long double> w, std::span<complexl> out) const;
  // The same values with delay[i] = groupDelay(w[i]) to rounding, a cascade's from the
  // parts the values are made of. Writes as many points as the shorter output holds.
  int valuesOnAxis(std::span<const long double> w, std::span<complexl> out, std::span<long double> delay) const;
  // Group delay (s) at w rad/s: a cascade adds its sections' phase slopes (section 0 adds
  // nothing); a parallel set is summed into one rational function first.
  long double groupDelay(long double w) const;
  // out[i] = the value at z = e^(j theta[i]), exactly as valueAt(complexl(x, y)) gives
  // it for the point (x, y) of UnitPoint(theta[i]). Sizes as valuesOnAxis.
  int valuesOnCircle(std::span<const long double> theta, std::span<complexl> out) const;
  // product[i] *= the value of section k at s = j w[i], exactly as
  // product[i] * section[k].valueAt(complexl(0, w[i])) gives it, by the axis kernel of that
  // one section; the points where the product would have a part exactly 0 or not finite,
  // and those valuesOnAxis leaves to the general path, take that product itself. Sizes as
  // valuesOnAxis; returns how many points the general path gave.
  int multiplySectionOnAxis(int k, std::span<const long double> w, std::span<complexl> product) const;
  // The same at the points z[i] (the kernel takes those with a non-zero imaginary part and
  // both parts within [-1, 1], as on the unit circle), exactly as
  // product[i] * section[k].valueAt(z[i]) gives it.
  int multiplySectionAt(int k, std::span<const complexl> z, std::span<complexl> product) const;
  // Every section normalised, leading constants gathered into the overall constant.
  void normalize();
  // s -> x s in every section and in the factored function.
  void scaleFrequency(long double x);
  polyml operator*=(long double x);
  polyml operator/=(long double x);  // 0 only clears the valid mark
  // By a correction function f (at most degree 5 over degree 5): a cascade gains f as one
  // more section; in parallel form every term is multiplied, and a non-zero overall
  // constant c becomes the further term c f, so that the sum stays the whole function.
  polyml operator*=(const poly2l& f);

  // ---- class transformations (poly/transform.cpp) ----
  void highPass();
  void bandPass(long double b);
  void bandStop(long double b);

  // ---- poly/processsample.cpp ----
  // One sample through the set: the overall constant at the input, then the sections in
  // turn (cascade) or side by side (parallel form), each on its own index and the channel.
  long double processSample(long double x, int channel, bool reset) const;
  // A block of samples on one channel: y[i] is what the i-th of as many processSample calls
  // would return, bit for bit, and the channel is left as they would leave it (reset
  // applies before the first sample). y may be x; it holds at least x.size() values.
  void processSamples(std::span<const long double> x, std::span<long double> y, int channel, bool reset) const;

 private:
  void factorCleared(const poly2l& h, RootListKeep* keep = nullptr);  // polyml(h) from a cleared set
};

// The cascade of h from its zero list z and pole list p (complex roots as adjacent
// conjugate pairs). Zeros and poles exactly at the origin cancel in pairs; the lists
// are shortened accordingly.
polyml PairIntoSections(rootl& z, rootl& p, const poly2l& h);
// The same into m, which must be as clear() leaves it.
void PairIntoClearedSet(rootl& z, rootl& p, const poly2l& h, polyml& m);
// The cascade of h whose poles are those of the reference set c and whose sections
// follow c's section order.
polyml FactorLikeCascade(const poly2l& h, const polyml& c);
// The same with h's zeros given (found where they are better conditioned than among h's
// own coefficients).
polyml FactorLikeCascade(rootl zeros, const poly2l& h, const polyml& c);
// A set of one section holding h (the whole of h in the standard and factored functions).
polyml MakeSingleSectionSet(poly2l h);

// The point of the unit circle at angle theta: x = cos theta, y = sin theta.
void UnitPoint(long double theta, long double& x, long double& y);

// The point where a cascade's constant is matched to h: 1.5 unless h (numerator or
// denominator) nearly vanishes there.
long double GainMatchPoint(const poly2l& h);
