/*
 * Maps the roots of K, not its coefficients: roots are squared, sent through a rational map of s^2
 * and brought back by a square root, reflection zeros to the left half plane and transmission
 * zeros to the axis. The polynomials are then rebuilt from the new lists. The stop-band map tests
 * its divisors before it writes K or the mapping state; a band pass then gets a second map and a
 * re-centring. The overloads without a mapping argument load the global state, run the same code
 * and store the state back.
 */
#include "prototype/evenorder.h"

#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootops.h"

namespace {

// Slots count from 1, hence the pre-increment. A full list stays as it is and the root is dropped.
void append(rootl& list, complexl z) {
  if (list.count >= rootl::capacity) return;
  list.root[++list.count] = z;
}

// The root of w in the left half plane (real part -|re|), and its conjugate unless it is
// real.
void appendLeftPair(rootl& list, complexl w, bool withConjugate) {
  complexl z = Sqrt(w);
  // Forcing the sign makes the result independent of which of the two square roots Sqrt returns.
  z.re = -AbsL(z.re);
  append(list, z);
  if (withConjugate) append(list, Conj(z));
}

// The root of w on the imaginary axis, and its conjugate.
void appendAxisPair(rootl& list, complexl w) {
  complexl z = Sqrt(w);
  // Clears the small real part that rounding in w would leave, so that the pair lies exactly on
  // the axis.
  z.re = 0.0L;
  append(list, z);
  append(list, Conj(z));
}

}  // namespace

void evenOrderPassBandTransform(poly2l& k, rootl& r, EvenOrderMapping& m) {
  const rootl z(k.numerator);
  const rootl p(k.denominator);
  r = rootl{};
  long double a = 1e300L;
  for (int j = 1; j <= z.count; ++j) {
    const long double modulus = Abs(z.root[j]);
    // A zero already at the origin must not count: it would make a = 0 and turn the map into the
    // identity.
    if (modulus != 0.0L && modulus < a) a = modulus;
  }
  const long double a2 = a * a;
  const long double divisor = 1.0L - a2;
  // On this return r is already empty, while k and m are unchanged.
  if (divisor == 0.0L) return;
  m.shift = a2;
  // The constant is a value of s^2 and goes through the same map: with a^2 = 0.25, an edge at w =
  // 2 (constant -4) becomes -3.75/0.75 = -5, that is w = 2.236.
  m.mapConstant = (a2 + m.mapConstant) / divisor;
  rootl mappedZeros;
  for (int j = 1; j <= k.numerator.degree && j <= z.count; ++j) {
    const complexl zj = z.root[j];
    if (zj.im >= 0.0L) {
      complexl image = complexZero;
      // The zero that supplied a is set to 0 outright, since a rounding residue of the difference
      // would grow under the square root. Its conjugate follows below, so the origin gets a double
      // zero.
      if (zj.im != a) {
        image = Sqrt((zj * zj + a2) / divisor);
        image.re = -AbsL(image.re);
      }
      append(mappedZeros, image);
      if (zj.im > 0.0L) append(mappedZeros, Conj(image));
    }
    // The poles share the loop over the zeros, so this relies on D having no higher degree than N.
    if (j <= k.denominator.degree && j <= p.count && p.root[j].im > 0.0L) {
      appendAxisPair(r, (p.root[j] * p.root[j] + a2) / divisor);
    }
  }
  k.numerator = PolylOfRoots(mappedZeros);
  if (k.denominator.degree != 0) k.denominator = PolylOfRoots(r);
}

void evenOrderTransformRoots(poly2l& k, rootl& zeros, rootl& poles, long double& r, bool bandPass, long double lo,
                             long double hi, EvenOrderMapping& m) {
  // The assignment k = 1 near the end replaces the whole record, so the design parameters are
  // saved here and put back after it.
  const param kept = k.design;
  long double f = k.design.frequencyScale;
  if (bandPass) {
    zeros /= static_cast<double>(f);
    poles /= static_cast<double>(f);
    lo /= f;
    hi /= f;
    f = 1.0L;
  }
  // Sort the poles by increasing |Im| (values only) to find the highest pair.
  rootl sorted = poles;
  // Conjugates have equal |Im| and end up side by side, so the last two slots hold the highest
  // pair, which the loops to degree - 2 leave out.
  for (int i = 1; i < sorted.count; ++i) {
    for (int j = i + 1; j <= sorted.count; ++j) {
      if (AbsL(sorted.root[i].im) > AbsL(sorted.root[j].im)) {
        const complexl t = sorted.root[i];
        sorted.root[i] = sorted.root[j];
        sorted.root[j] = t;
      }
    }
  }
  if (sorted.count < 1) return;
  const long double b = AbsL(sorted.root[sorted.count].im);
  const long double bb = b * b;
  const long double oldK = m.mapConstant;
  if (bb + oldK == 0.0L) return;
  // Every divisor of the first stage, B + z^2, must be non-zero before anything changes.
  for (int j = 1; j <= zeros.count; ++j) {
    if (zeros.root[j].im > 0.0L && (zeros.root[j] * zeros.root[j] + bb) == complexZero) return;
  }
  // The highest pair itself goes to infinity and is not mapped: its divisor is 0 by design.
  for (int j = 1; j <= sorted.count && j <= k.denominator.degree - 2; ++j) {
    if (sorted.root[j].im > 0.0L && (sorted.root[j] * sorted.root[j] + bb) == complexZero) return;
  }
  // Example: b = 3 and a constant of -4 give 8 * (-4)/(9 - 4) = -6.4; the point s^2 = -1 gives 8 *
  // (-1)/8 = -1 and stays.
  const long double newK = (bb - 1.0L) * oldK / (bb + oldK);
  auto first = [bb](complexl x) { return (bb - 1.0L) * x * x / (x * x + bb); };
  rootl zc;
  rootl pc;
  const int dd = k.denominator.degree;
  for (int j = 1; j <= k.numerator.degree; ++j) {
    if (j <= zeros.count) {
      const complexl zj = zeros.root[j];
      if (zj.im > 0.0L) {
        appendLeftPair(zc, first(zj), true);
      } else if (zj.im == 0.0L) {
        append(zc, complexZero);
      }
    }
    if (j <= dd - 2 && j <= sorted.count && sorted.root[j].im > 0.0L) appendAxisPair(pc, first(sorted.root[j]));
  }
  if (bandPass && pc.count > 0) {
    // The first map keeps the sorted order, so slot 1 holds the lowest remaining transmission
    // zero. The second map's divisor is tested here, while k and m are still unchanged.
    const long double c = AbsL(pc.root[1].im);
    const long double cc = c * c;
    if (1.0L - cc == 0.0L) return;
  }
  // Example: r = 2 with newK = -6.4 gives sqrt(1 + 9/5.4)/2 = 0.816. With bandPass the result is
  // overwritten by the bandwidth below.
  if (pc.count > 0 && r != 0.0L && AbsL(newK) != 1.0L) {
    const long double r2 = r * r - 1.0L;
    r = SqrtL(AbsL(1.0L + r2 * r2 / (AbsL(newK) - 1.0L))) / r;
  }
  m.mapConstant = newK;
  if (bandPass) {
    auto g = [bb](long double x) { return (bb - 1.0L) * x / (bb + x); };
    // The map acts on s^2 = -w^2, hence the two minus signs. For b = 3 an edge at 1.1 moves to
    // sqrt(9.68/7.79) = 1.115.
    hi = SqrtL(-g(-hi * hi));
    lo = SqrtL(-g(-lo * lo));
    zeros = zc;
    poles = pc;
    const long double c = pc.count > 0 ? AbsL(pc.root[1].im) : 0.0L;
    const long double cc = c * c;
    zc = rootl{};
    pc = rootl{};
    auto second = [cc](complexl x) { return (x * x + cc) / (1.0L - cc); };
    for (int j = 1; j <= k.numerator.degree; ++j) {
      if (j <= zeros.count) {
        const complexl zj = zeros.root[j];
        if (zj.im > 0.0L) {
          appendLeftPair(zc, second(zj), true);
        } else if (zj.im == 0.0L) {
          append(zc, complexZero);
        }
      }
      if (j <= dd - 2 && j <= poles.count && poles.root[j].im > 0.0L) appendAxisPair(pc, second(poles.root[j]));
    }
    hi = SqrtL((hi * hi - cc) / (1.0L - cc));
    lo = SqrtL((lo * lo - cc) / (1.0L - cc));
    // Dividing by the geometric mean makes lo * hi = 1. The roots and the frequency scale must
    // take the same divisor, and hi - lo is then the relative bandwidth.
    const long double g0 = SqrtL(lo * hi);
    zc /= g0;
    pc /= g0;
    lo /= g0;
    hi /= g0;
    f /= g0;
    r = hi - lo;
  }
  k = 1.0L;
  if (zc.count != 0) k.numerator = PolylOfRoots(zc);
  if (pc.count != 0) k.denominator = PolylOfRoots(pc);
  k.design = kept;
  k.design.frequencyScale = static_cast<double>(f);
  if (bandPass) {
    // Scales K so that its magnitudes at the two edges average 1: values of 3 and 5 are divided by
    // 4 and become 0.75 and 1.25.
    const long double sum = Abs(k.valueAt(complexl(0.0L, lo))) + Abs(k.valueAt(complexl(0.0L, hi)));
    if (sum != 0.0L) k.numerator /= sum / 2.0L;
  }
  zeros = zc;
  poles = pc;
}

void evenOrderTransform(poly2l& k, long double& r, bool bandPass, long double lo, long double hi, EvenOrderMapping& m) {
  rootl zeros(k.numerator);
  rootl poles(k.denominator);
  evenOrderTransformRoots(k, zeros, poles, r, bandPass, lo, hi, m);
}

namespace {

EvenOrderMapping designMapping() {
  EvenOrderMapping m;
  m.mapConstant = evenOrderMapConstant;
  return m;
}

void keep(const EvenOrderMapping& m) {
  evenOrderMapConstant = m.mapConstant;
  // Without a pass-band mapping there is no new shift, and the global one keeps its value.
  if (m.shift) evenOrderShift = *m.shift;
}

long double designEdge(double edge) {
  return static_cast<long double>(edge) / static_cast<long double>(passBandFrequency);
}

}  // namespace

void evenOrderPassBandTransform(poly2l& k, rootl& r) {
  EvenOrderMapping m = designMapping();
  evenOrderPassBandTransform(k, r, m);
  keep(m);
}

void evenOrderTransformRoots(poly2l& k, rootl& zeros, rootl& poles, long double& r, bool bandPass) {
  EvenOrderMapping m = designMapping();
  evenOrderTransformRoots(k, zeros, poles, r, bandPass, designEdge(lowerBandEdge), designEdge(upperBandEdge), m);
  keep(m);
}

void evenOrderTransform(poly2l& k, long double& r, bool bandPass) {
  EvenOrderMapping m = designMapping();
  evenOrderTransform(k, r, bandPass, designEdge(lowerBandEdge), designEdge(upperBandEdge), m);
  keep(m);
}
