/*
 * Finds the roots of a real multi-precision polynomial and multiplies root lists back into
 * polynomials. The constructor from a polyp drives the search: it splits off roots at the origin,
 * conditions what is left, solves degrees one and two in closed form, and scales and halves higher
 * ones before handing them to IterateRoots. That function finds a real root or a conjugate pair,
 * divides it out and goes on with the smaller polynomial, with squareSearch as the last resort.
 * The residual is measured on a copy taken before these changes.
 */
#include "poly/rootp.h"

#include <cmath>
#include <limits>

#include "numeric/capacity.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/rootl_internal.h"

namespace {

const precise& zeroP() { return preciseInt[0]; }
const precise& oneP() { return preciseInt[1]; }

// Tolerances from the digit count n of a coefficient (always 10): 10^(e(n)).
int closedFormExponent(int n) { return (390 * n - 780) / 64; }  // 48
int rootPartExponent(int n) { return (300 * n - 600) / 64; }    // 37
int productExponent(int n) { return (600 - 300 * n) / 64; }     // -37

double pow10(int e) { return static_cast<double>(Pow10Int(e)); }

precise partsSumP(const complexp& z) { return Abs(z.re) + Abs(z.im); }

// A root part negligible against the other part, or tiny, becomes zero.
void cleanRoot(complexp& r, double ratio, bool tinyTest) {
  const long double re = ToLongDouble(r.re);
  const long double im = ToLongDouble(r.im);
  if (tinyTest) {
    if ((AbsL(im) > 1e-100L && AbsL(re / im) >= ratio) || AbsL(im) <= 1e-100L) r.im = zeroP();
    // The imaginary part is read again because the line above may have cleared it. It then gives a
    // ratio of 0, so a root whose im was dropped against re keeps its re.
    const long double im2 = ToLongDouble(r.im);
    if ((AbsL(re) > 1e-100L && AbsL(im2 / re) >= ratio) || AbsL(re) <= 1e-100L) r.re = zeroP();
  } else {
    if (!r.im.isZero() && AbsL(re / im) >= ratio) r.im = zeroP();
    const long double im2 = ToLongDouble(r.im);
    if (!r.re.isZero() && AbsL(im2 / re) >= ratio) r.re = zeroP();
  }
}

// The square root of z to the working precision: the complex square root is taken in
// extended precision, and Newton steps on r^2 = z (r <- (r + z / r) / 2) carry its 64
// bits to the full precision, two or three steps. A real or imaginary root stays so.
complexp fullSqrt(const complexp& z) {
  complexp r = Sqrt(z);
  const bool real = r.im.isZero(), imaginary = r.re.isZero();
  if (real && imaginary) return r;
  for (int step = 0; step < 5; ++step) {
    complexp next = (r + z / r) / preciseInt[2];
    if (real) next.im = zeroP();
    if (imaginary) next.re = zeroP();
    const precise change = Abs(next - r);
    r = next;
    // below 2^-290 of the root the step is lost in the rounding of the working precision
    if (change <= Abs(r) * precise(0x1p-290L)) break;
  }
  return r;
}

// Roots of the monic quadratic s^2 + c1 s + c0 into slots 1 and 2.
void monicQuadratic(const polyp& p, rootp& roots, double ratio) {
  const precise& c0 = p.c[0];
  const precise& c1 = p.c[1];
  const precise d = c1 * c1 - preciseInt[4] * c0;
  const complexp q = fullSqrt(MakeComplexp(d));
  const complexp two = MakeComplexp(preciseInt[2]);
  roots.root[1] = (MakeComplexp(-c1) + q) / two;
  roots.root[2] = (MakeComplexp(-c1) - q) / two;
  cleanRoot(roots.root[1], ratio, false);
  cleanRoot(roots.root[2], ratio, false);
}

constexpr long double infiniteResidual = std::numeric_limits<long double>::infinity();

// Relative residual |P(r)| / sum |c_i| |r|^i at one root; +inf for a root or value that
// is not finite.
long double relativeResidual(const polyp& p, const complexp& r) {
  if (r.re.isInfinite() || r.im.isInfinite()) return infiniteResidual;
  const long double value = ToLongDouble(Abs(p.valueAt(r)));
  if (!std::isfinite(value)) return infiniteResidual;
  if (value == 0.0L) return 0.0L;
  const long double m = ToLongDouble(Abs(r));
  // scale adds up |c_i| |r|^i, the size of the terms before they cancel, so the overall gain of p
  // has no effect. For s^2 + 3 s + 2 at r = -1.001 the value is about 0.001 and scale about 6.0,
  // which gives about 1.7e-4.
  long double scale = 0.0L, power = 1.0L;
  for (int i = 0; i <= p.degree; ++i) {
    scale += AbsL(ToLongDouble(p.c[i])) * power;
    power *= m;
  }
  const long double e = scale > 0.0L ? value / scale : value;
  return std::isfinite(e) ? e : infiniteResidual;
}

// Newton steps in multi-precision on a root of p found through deflation, until the
// step is lost in the rounding of the working precision (at most four). A real root
// stays real and a root on the imaginary axis stays there.
void polishRoot(const polyp& p, complexp& r) {
  const bool real = r.im.isZero(), imaginary = r.re.isZero();
  if (real && imaginary) return;
  for (int step = 0; step < 4; ++step) {
    complexp value = MakeComplexp(p.c[p.degree]), slope;
    for (int i = p.degree - 1; i >= 0; --i) {
      // Horner's rule for the derivative: slope needs the value of the previous round, so this
      // line must stay ahead of the next one.
      slope = slope * r + value;
      value = value * r + MakeComplexp(p.c[i]);
    }
    if (slope.re.isZero() && slope.im.isZero()) return;
    complexp delta = value / slope;
    if (real) delta.im = zeroP();
    if (imaginary) delta.re = zeroP();
    if (delta.re.isInfinite() || delta.im.isInfinite()) return;
    r -= delta;
    if (Abs(delta) <= Abs(r) * precise(0x1p-290L)) return;
  }
}

// polishRoot on every root of the list, once per conjugate pair.
void polishRoots(const polyp& p, rootp& roots) {
  for (int i = 1; i <= roots.count; ++i) {
    // Tested before polishing, since polishRoot changes slot i and the exact comparison with slot
    // i + 1 could then fail. The partner is set as the conjugate rather than polished itself,
    // which keeps the pair exact.
    const bool paired = i < roots.count && !roots.root[i].im.isZero() &&
                        (roots.root[i + 1].re - roots.root[i].re).isZero() &&
                        (roots.root[i + 1].im + roots.root[i].im).isZero();
    polishRoot(p, roots.root[i]);
    if (paired) {
      roots.root[i + 1] = Conj(roots.root[i]);
      ++i;
    }
  }
}

enum class StartState { A, B, C };

// The first two points lie on the real axis, where Newton steps on a real polynomial stay real.
// The third lies off the axis and can reach complex roots.
complexp startPoint(StartState s) {
  switch (s) {
    case StartState::A:
      return complexp(precise(-1.0L), zeroP());
    case StartState::B:
      return complexp(precise(-1.1234), zeroP());
    default:
      return complexp(precise(-0.5), precise(0.5));
  }
}

// Shrinking-square search for one root of p; returns the candidate and its residual.
complexp squareSearch(const polyp& p, const complexp& best, const precise& bestErr) {
  precise scale = oneP();
  const polyp w2 = FrequencyNormalized(p, scale);
  precise h(1.65);
  precise sBest[20];
  complexp cand[20];
  int a = 0;
  int chosen = 0;
  precise sMin(1e300);
  const float numerator = 18.0f;
  for (;;) {
    // A pass divides the side of the square by h, so 18 / log10(h) passes shrink it by about
    // 10^18. For h = 1.65 that is 18 / 0.2175 = 82.8, cut to 82.
    const int passes = static_cast<int>(numerator / Log10L(ToLongDouble(h)));
    complexp z[5] = {complexp(),
                     complexp(precise(-0.3), precise(-0.3)),
                     complexp(precise(0.3), precise(-0.3)),
                     complexp(precise(0.3), precise(0.3)),
                     complexp(precise(-0.3), precise(0.3))};
    for (int m = 0; m <= passes; ++m) {
      sMin = precise(1e300);
      int jBest = 1;
      complexp power[5], value[5];
      for (int j = 1; j <= 4; ++j) {
        power[j] = complexpOne;
        value[j] = MakeComplexp(w2.c[0]);
      }
      for (int i = 1; i <= w2.degree; ++i) {
        for (int j = 1; j <= 4; ++j) {
          power[j] *= z[j];
          value[j] += MakeComplexp(w2.c[i]) * power[j];
        }
      }
      for (int j = 1; j <= 4; ++j) {
        const precise e = partsSumP(value[j]);
        if (e < sMin) {
          sMin = e;
          jBest = j;
        }
      }
      StepSearchSquare(jBest, z, h);
    }
    sBest[a] = sMin;
    cand[a] = z[1];
    chosen = a;
    // A round that ends above 1e-64 is repeated from the same starting square with h lower by
    // 0.15: 1.65, 1.50, 1.35, 1.20, 1.05. A smaller h shrinks the square more slowly, so it can
    // travel farther. That makes at most five rounds, which fit the arrays of 20.
    if (ToDouble(sMin) > 1e-64) {
      h -= 0.15;
      if (ToDouble(h) > 1.01) {
        ++a;
        continue;
      }
    }
    break;
  }
  if (ToDouble(h) < 1.0) {
    precise least(1e300);
    for (int i = 0; i <= a; ++i) {
      if (sBest[i] < least) {
        least = sBest[i];
        chosen = i;
      }
    }
  }
  if (sMin < bestErr) return cand[chosen] * scale;
  return best;
}

}  // namespace

// ---- root lists ------------------------------------------------------------------------

rootp::rootp() : count(0), flag(0), root{}, tag{}, residual(0.0L) {}

rootp::rootp(const complexp& a, const complexp& b) : rootp() {
  count = 2;
  root[1] = a;
  root[2] = b;
}

void rootp::multiplyOut(polyp& p) const {
  const int n = static_cast<int>(morvane::clampToCapacity(count, capacity, "rootp multiplyOut"));
  p = oneP();
  if (n == 0) return;
  if (n == 1) {
    p.degree = 1;
    p.c[1] = oneP();
    p.c[0] = -root[1].re;
    return;
  }
  if (n == 2) {
    p.degree = 2;
    p.c[2] = oneP();
    p.c[1] = -(root[1].re + root[2].re);
    p.c[0] = (root[1] * root[2]).re;
    return;
  }
  complexp w[capacity + 1];
  w[0] = complexpOne;
  int d = 0;
  for (int k = 1; k <= n; ++k) {
    ++d;
    w[d] = complexpZero;
    const complexp minusRoot = -root[k];
    complexp previous;
    // Multiplies w by (s - r_k) in place: the new w[i] is the old w[i] times -r_k plus the old w[i
    // - 1], which previous carries because that slot is already overwritten. With 1 and 2 as the
    // first two roots, w goes from {-1, 1} to {2, -3, 1}.
    for (int i = 0; i <= d; ++i) {
      const complexp old = w[i];
      if (i < d) w[i] *= minusRoot;
      if (i > 0) w[i] += previous;
      previous = old;
    }
  }
  const double tiny = pow10(productExponent(p.c[0].count));
  p.degree = n;
  for (int i = 0; i <= n; ++i) p.c[i] = std::fabs(ToDouble(w[i].re)) < tiny ? zeroP() : w[i].re;
}

polyp::polyp(const rootp& roots) : polyp() {
  polyp t;
  roots.multiplyOut(t);
  *this = t;
}

// ---- conditioning ----------------------------------------------------------------------

void polyp::conditionForRoots() {
  if (skipConditioning) return;
  polyp& q = *this;
  while (q.degree > 0 && q.c[q.degree].isZero()) --q.degree;
  // Coefficients negligible against the monic top go.
  const polyp t = Normalized(q);
  for (int i = q.degree - 1; i >= 0; --i)
    if (std::fabs(ToDouble(Abs(t.c[i]))) < 1e-9) q.c[i] = zeroP();
  // Top terms only where they are negligible against the rest's value (the test of the
  // extended finder, on the coefficients' magnitudes).
  long double a[polyp::capacity + 1];
  for (int i = 0; i <= q.degree; ++i) a[i] = ToLongDouble(Abs(q.c[i]));
  while (q.degree > 0 && rootfinding::TopTermNegligible(a, q.degree)) --q.degree;
  // Low terms that are zero or tiny against the next one are shifted out and counted in k, and the
  // shift back at the end leaves exact zeros in their place. This is why the constructor splits
  // off the origin again after this call. When c[1] is zero and c[0] is not, the loop stops, so
  // s^2 + 1 keeps its constant.
  int k = 0;
  while (q.degree > 0 &&
         (q.c[0].isZero() || Abs(q.c[0]) < precise(1e-8) * Abs(q.c[1]))) {
    q >>= 1;
    ++k;
  }
  precise unusedScale = oneP();
  const polyp u = FrequencyNormalized(q, unusedScale);
  precise sum(zeroL);
  for (int i = 0; i <= q.degree; ++i) sum += Sqrt(Abs(u.c[i]));
  sum *= 1e-8;
  for (int i = 0; i < q.degree; ++i)
    if (Abs(u.c[i]) <= sum && ToDouble(Abs(u.c[i])) < 1.0) q.c[i] = zeroP();
  while (q.degree > 0 && ToDouble(q.c[q.degree]) == 0.0) --q.degree;
  q <<= k;
}

// ---- square search step ----------------------------------------------------------------

void StepSearchSquare(int best, complexp* z, precise h) {
  // Corners must come in as lower left, lower right, upper right, upper left in slots 1 to 4, and
  // they are written back in that order. An index outside 1..4 leaves the square unchanged.
  if (best < 1 || best > 4) return;
  const complexp b = z[best];
  // The corner on b's horizontal edge and the one on its vertical edge.
  static constexpr int sameIm[5] = {0, 2, 1, 4, 3};
  static constexpr int sameRe[5] = {0, 4, 3, 2, 1};
  const precise xOther = z[sameIm[best]].re;
  const precise yOther = z[sameRe[best]].im;
  // The new square starts at the best corner and points away from the old one, with its side
  // divided by h. With best = 3 at (0.3, 0.3), a side of 0.6 and h = 1.5, c is (0.7, 0.7), so b
  // becomes the lower left corner of a square of side 0.4.
  const complexp c(b.re + (b.re - xOther) / h, b.im + (b.im - yOther) / h);
  const bool cLeft = c.re < b.re;
  const bool cLow = c.im < b.im;
  const precise reLo = cLeft ? c.re : b.re, reHi = cLeft ? b.re : c.re;
  const precise imLo = cLow ? c.im : b.im, imHi = cLow ? b.im : c.im;
  z[1] = complexp(reLo, imLo);
  z[2] = complexp(reHi, imLo);
  z[3] = complexp(reHi, imHi);
  z[4] = complexp(reLo, imHi);
}

// ---- iteration -------------------------------------------------------------------------

void IterateRoots(polyp& p, rootp& roots) {
  // From degree three on, p is used up by deflation, so a caller that still needs the polynomial
  // must copy it first. Roots fill the slots from the top: with n = 5 and two pairs, slots 5 and
  // 4, then 3 and 2, and the last linear factor gives slot 1.
  roots.count = p.degree;
  p.normalize();
  const int n = p.degree;
  const double partRatio = pow10(rootPartExponent(p.c[0].count));
  if (n <= 0) {
    roots.count = 0;
    return;
  }
  if (n == 1) {
    roots.root[1] = complexp(zeroP() - p.c[0], zeroP());
    return;
  }
  if (n == 2) {
    monicQuadratic(p, roots, partRatio);
    return;
  }
  StartState state = StartState::A;
  int remaining = n;
  polyp factor;
  polyp derivative;
  while (remaining > 2) {
    derivative.degree = p.degree - 1;
    for (int i = 0; i <= derivative.degree; ++i)
      derivative.c[i] = p.c[i + 1] * precise(i + 1);
    complexp value = complexpOne;
    // The best point is kept outside the retry loop, so it is the best over all start points tried
    // for this root.
    precise bestErr(1e300);
    bool firstBest = true;
    complexp best;
    complexp x;
    complexp slope;
    for (;;) {
      int iter = 0;
      x = startPoint(state);
      while ((AbsL(ToLongDouble(value.re)) > 1e-76L || AbsL(ToLongDouble(value.im)) > 1e-76L) &&
             iter < 40) {
        const complexp previous = value;
        ++iter;
        complexp w = complexpOne;
        slope = MakeComplexp(derivative.c[0]);
        value = MakeComplexp(p.c[0]);
        for (int i = 1; i <= p.degree; ++i) {
          w *= x;
          if (i <= derivative.degree) slope += MakeComplexp(derivative.c[i]) * w;
          value += MakeComplexp(p.c[i]) * w;
        }
        const precise err = partsSumP(value);
        if (err < bestErr || firstBest) {
          bestErr = err;
          best = x;
          firstBest = false;
        }
        if (value == previous) {
          // A stalled step: jump away unless the value is already negligible.
          if (AbsL(ToLongDouble(value.re)) > 1e-60L || AbsL(ToLongDouble(value.im)) > 1e-60L) {
            x *= preciseInt[2];
          } else {
            break;
          }
        }
        // A zero slope would make the step a division by zero. The substitute 1 + i can also move
        // a real iterate off the real axis, where it would otherwise stay.
        if (slope.re.isZero() && slope.im.isZero()) slope = complexp(oneP(), oneP());
        x -= value / slope;
      }
      // The last Newton step moved x after the evaluation, so the final point has not been
      // measured yet.
      const complexp v = p.valueAt(x);
      const precise vErr = partsSumP(v);
      if (vErr < bestErr) {
        bestErr = vErr;
        best = x;
      }
      // A start point is accepted if the loop ended early or the best value is below 1e-60, and if
      // the slope has not vanished as well. A slope near zero marks a multiple root, where Newton
      // loses its fast convergence. Otherwise the next start point is tried, and after the third
      // the square search.
      if ((iter < 40 || ToLongDouble(bestErr) < 1e-60L) && ToDouble(Abs(slope)) > 1e-52) {
        x = best;
        break;
      }
      if (state == StartState::A) {
        state = StartState::B;
      } else if (state == StartState::B) {
        state = StartState::C;
      } else {
        x = squareSearch(p, best, bestErr);
        break;
      }
    }

    const int k = remaining;
    roots.root[k] = x;
    cleanRoot(roots.root[k], partRatio, true);
    const complexp r = roots.root[k];
    const long double re = ToLongDouble(r.re);
    const long double im = ToLongDouble(r.im);
    // An imaginary part below 1e-15 of the real part counts as rounding, and the root as real. The
    // zero test comes first, so a root on the imaginary axis is taken as a pair without dividing
    // by zero.
    const bool pair = r.re.isZero() || AbsL(im / re) >= 1e-15L;
    --remaining;
    if (pair) {
      roots.root[k - 1] = Conj(roots.root[k]);
      factor.degree = 2;
      factor.c[2] = oneP();
      factor.c[0] = (roots.root[k] * roots.root[k - 1]).re;
      factor.c[1] = -(roots.root[k] + roots.root[k - 1]).re;
      if (state == StartState::A) state = StartState::C;
      --remaining;
    } else {
      // Deflated as real: the slot must say so too.
      roots.root[k].im = zeroP();
      factor.degree = 1;
      factor.c[1] = oneP();
      factor.c[0] = zeroP() - r.re;
    }

    // Synthetic division by the monic factor; the remainder is dropped.
    if (factor.degree == 1) {
      const precise q0 = factor.c[0];
      const int m = p.degree - 1;
      // t keeps the old coefficient i + 1, which the quotient has already overwritten. Dividing
      // s^3 + 6 s^2 + 11 s + 6 by s + 1 writes 1, then 6 - 1 = 5, then 11 - 5 = 6, that is s^2 + 5
      // s + 6.
      precise t = p.c[m];
      p.c[m] = oneP();
      for (int i = m - 1; i >= 0; --i) {
        const precise u = p.c[i];
        p.c[i] = t - q0 * p.c[i + 1];
        t = u;
      }
      p.degree = m;
    } else {
      const precise q0 = factor.c[0];
      const precise q1 = factor.c[1];
      const int m = p.degree - 2;
      // t1 and t2 hold the old coefficients i + 2 and i + 1. Dividing s^4 + 5 s^3 + 13 s^2 + 19 s
      // + 10 by s^2 + 2 s + 5 writes 1, then 5 - 2 = 3, then 13 - 5 - 6 = 2.
      precise t1 = p.c[m];
      precise t2 = m >= 1 ? p.c[m - 1] : zeroP();
      const precise top = p.c[m + 1];
      p.c[m] = oneP();
      if (m >= 1) p.c[m - 1] = top - q1;
      for (int i = m - 2; i >= 0; --i) {
        const precise u = p.c[i];
        p.c[i] = t1 - q0 * p.c[i + 2] - q1 * p.c[i + 1];
        t1 = t2;
        t2 = u;
      }
      p.degree = m;
    }
  }
  p.degree = remaining;
  p.normalize();
  if (remaining == 1) {
    roots.root[1] = complexp(-p.c[0], zeroP());
  } else if (remaining == 2) {
    monicQuadratic(p, roots, partRatio);
  }
}

// ---- driver ----------------------------------------------------------------------------

rootp::rootp(polyp p) : rootp() {
  int n = p.degree;
  // a degree outside the coefficient array, or an infinite coefficient (which also
  // stands for a NaN): no roots, and a residual that says so
  bool unusable = n < 0 || n > polyp::capacity;
  for (int i = 0; !unusable && i <= n; ++i) unusable = p.c[i].isInfinite();
  if (unusable) {
    residual = infiniteResidual;
    return;
  }
  if (n <= 0) return;
  while (n > 0 && p.c[n].isZero()) --n;
  if (n == 0) return;
  p.degree = n;
  // Copied before the origin is split off and the polynomial conditioned, so the residual also
  // shows what the conditioning changed.
  const polyp original = p;

  int z = 0;
  auto splitOrigin = [&]() {
    while (p.degree > 0 && p.c[0].isZero()) {
      for (int i = 0; i < p.degree; ++i) p.c[i] = p.c[i + 1];
      --p.degree;
      ++z;
    }
  };
  splitOrigin();
  if (!skipConditioning) {
    p.conditionForRoots();
    splitOrigin();
  }
  n = p.degree;
  rootp& s = *this;
  if (n == 0) {
    s.count = z;
    for (int i = 1; i <= z; ++i) s.root[i] = complexpZero;
  } else if (n == 1) {
    s.count = z + 1;
    s.root[1] = complexp(-(p.c[0] / p.c[1]), zeroP());
    for (int i = 2; i <= s.count; ++i) s.root[i] = complexpZero;
  } else if (n == 2) {
    s.count = z + 2;
    const precise& c0 = p.c[0];
    const precise& c1 = p.c[1];
    const precise& c2 = p.c[2];
    const precise d = c1 * c1 - (c2 * 4.0L) * c0;
    const complexp q = fullSqrt(MakeComplexp(d));
    const complexp twoC2 = MakeComplexp(c2 * preciseInt[2]);
    s.root[1] = (MakeComplexp(-c1) + q) / twoC2;
    s.root[2] = (MakeComplexp(-c1) - q) / twoC2;
    const double ratio = pow10(closedFormExponent(c0.count));
    cleanRoot(s.root[1], ratio, false);
    cleanRoot(s.root[2], ratio, false);
    for (int i = 3; i <= s.count; ++i) s.root[i] = complexp(complexZero);
  } else {
    polyp w = Normalized(p);
    precise scale = oneP();
    w.normalizeFrequency(scale);
    precise sSum = Abs(w.valueAt(complexp(complexOne)));
    if (ToDouble(sSum) == 0.0) sSum = oneP();
    const precise evenTolerance = precise(pow10(-closedFormExponent(w.c[0].count))) * sSum;
    int h = 0;
    for (;;) {
      if (w.degree <= 0 || w.degree % 2 != 0) break;
      bool even = true;
      for (int k = 1; k <= w.degree - 1; k += 2) {
        if (!(Abs(w.c[k]) < evenTolerance)) {
          even = false;
          break;
        }
      }
      if (!even) break;
      // Substitutes t = s^2: s^4 + 5 s^2 + 4 becomes t^2 + 5 t + 4. In ascending order, writing
      // slot k / 2 never destroys a coefficient still to be read.
      for (int k = 0; k <= w.degree; k += 2) w.c[k / 2] = w.c[k];
      w.degree /= 2;
      ++h;
    }
    const polyp halved = w;
    IterateRoots(w, s);
    // the roots of a halved polynomial carry the deflation's errors into every root of
    // the whole: Newton on the halved polynomial before undoing the halvings
    if (h > 0) polishRoots(halved, s);
    for (int pass = 0; pass < h; ++pass) {
      s.count *= 2;
      // Runs from the top slot down, so the squares in the lower half are read before their slots
      // are overwritten. With -1 and -4 in slots 1 and 2, slots 4 and 3 get 2i and -2i, then slots
      // 2 and 1 get i and -i.
      for (int m = s.count; m >= 2; m -= 2) {
        const complexp squared = s.root[m / 2];
        complexp r = fullSqrt(squared);
        // Choosing the root in the upper half plane keeps neighbours conjugate without losing a
        // root. The squares 2i and -2i give 1 + i with 1 - i, and -1 + i with -1 - i; without the
        // sign change the second square could repeat the first pair.
        if (ToDouble(r.im) < 0.0) r.negate();
        s.root[m] = r;
        s.root[m - 1] = squared.im.isZero() ? -r : Conj(r);
      }
    }
    for (int i = 1; i <= z; ++i) s.root[s.count + i] = complexpZero;
    s.count += z;
    // The scale belongs to s, not to s^2, so it is applied only after the halvings are undone.
    for (int i = 1; i <= s.count; ++i) s.root[i] *= scale;
  }

  long double worst = 0.0L;
  for (int i = 1; i <= s.count; ++i) {
    worst = std::fmax(worst, relativeResidual(original, s.root[i]));
  }
  s.residual = worst;
}
