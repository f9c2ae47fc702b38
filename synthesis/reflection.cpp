#include "synthesis/reflection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "numeric/complexp.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "numeric/precise.h"
#include "poly/polyp.h"
#include "poly/evaluate.h"
#include "prototype/chebyshev.h"
#include "poly/rootops.h"
#include "prototype/halfplane.h"

namespace {

bool Edited(const data& record) { return record.polesEdited || record.zerosEdited; }

bool EqualTerminations() {
  if (lineRequest) return lineSourceResistance == lineLoadResistance;
  return sourceResistance == loadResistance;
}

complexp ValueAt(const polyp& q, const complexp& w) {
  complexp v{q.c[q.degree]};
  for (int i = q.degree - 1; i >= 0; --i) v = v * w + complexp(q.c[i]);
  return v;
}

complexp SlopeAt(const polyp& q, const complexp& w) {
  complexp v{q.c[q.degree] * precise(q.degree)};
  for (int i = q.degree - 1; i >= 1; --i) v = v * w + complexp(q.c[i] * precise(i));
  return v;
}

// The roots of a high-order q found in extended reals can be far from q's own: between
// unequal terminations the equal-ripple q has clusters of close roots, and the root
// finder's deflation loses them (a Chebyshev I ladder of order 19 then missed its gain by
// orders of magnitude). The whole set is refined together on q (in w), evaluated in
// multi-precision arithmetic (simultaneous Newton with the others' repulsion, which keeps
// close roots from falling onto one). A refined set replaces the found one only when it
// leaves q smaller at every root; a set with a repeated root is left as found.
void PolishRoots(const polyp& q, rootl& r) {
  const int n = r.count;
  if (n < 2 || n != q.degree) return;
  // Indexed 1..n as the root list is.
  std::vector<complexp> z(static_cast<std::size_t>(n) + 1);
  std::vector<precise> before(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    z[i] = complexp(r.root[i]);
    before[i] = Abs(ValueAt(q, z[i]));
    // A cluster the root finder returned as one repeated root is split apart first: the
    // refinement needs distinct points to separate the cluster's members again.
    for (int j = 1; j < i; ++j)
      if (r.root[i] == r.root[j]) z[i] = z[i] * complexp(precise(1), precise(1e-9L * i));
  }
  for (int pass = 0; pass < 60; ++pass) {
    long double largest = 0.0L;
    for (int i = 1; i <= n; ++i) {
      const complexp value = ValueAt(q, z[i]);
      if (value.re == precise() && value.im == precise()) continue;
      const complexp ratio = value / SlopeAt(q, z[i]);
      complexp repulsion;
      for (int j = 1; j <= n; ++j)
        if (j != i) repulsion += complexp(precise(1)) / (z[i] - z[j]);
      const complexp step = ratio / (complexp(precise(1)) - ratio * repulsion);
      z[i] -= step;
      const long double size = ToLongDouble(Abs(step)) / std::max(ToLongDouble(Abs(z[i])), 1e-300L);
      largest = std::max(largest, size);
    }
    if (!(largest > 1e-30L)) break;
  }
  std::vector<complexl> refined(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    complexl w = static_cast<complexl>(z[i]);
    if (!(std::isfinite(w.re) && std::isfinite(w.im))) return;
    // q is real: a root that is real to far below the extended rounding is real.
    if (AbsL(w.im) <= 1e-30L * AbsL(w.re)) w.im = 0.0L;
    // The refined root rounded to extended reals may leave q a rounding larger than a
    // found root that happened to round well; a root that moved to a worse place does not.
    const precise now = Abs(ValueAt(q, complexp(w)));
    if (!(now <= before[i] * precise(16) || ToLongDouble(now) <= 1e-300L)) return;
    refined[i] = w;
  }
  for (int i = 1; i <= n; ++i) r.root[i] = refined[i];
}

// How far a root list is from satisfying q: the largest |q(r)| / sum |c_i| |r|^i.
long double RelativeResidual(const polyp& q, const rootl& r) {
  if (r.count != q.degree) return 1.0L;
  long double worst = 0.0L;
  for (int i = 1; i <= r.count; ++i) {
    const complexp z(r.root[i]);
    const precise size = Abs(z);
    precise scale, power(1);
    for (int k = 0; k <= q.degree; ++k) {
      scale += Abs(q.c[k]) * power;
      power *= size;
    }
    if (scale.isZero()) continue;
    const long double part = ToLongDouble(Abs(ValueAt(q, z)) / scale);
    if (!std::isfinite(part)) return 1.0L;
    worst = std::max(worst, part);
  }
  return worst;
}

// Whether the root finder's conditioning pass would drop a coefficient of q that stands
// above the rounding of its largest: the pass takes a coefficient below 1e-9 of the monic
// top for rounding noise, but q is exact, and between unequal terminations its constant
// term (rho0^2 against the top of a long equal-ripple K, 2e-11 of it for a Chebyshev I of
// order 20 with "Even Order Mod" at 10:1) can be that small and still place the lowest
// zeros. A noise coefficient of a cancelling product stays below 1e-16 of the largest.
bool ConditioningDropsATerm(const polyl& pw, const polyp& q) {
  if (pw.degree != q.degree) return false;
  polyl conditioned = pw;
  conditionForRoots(conditioned);
  precise largest;
  for (int k = 0; k <= q.degree; ++k)
    if (largest < Abs(q.c[k])) largest = Abs(q.c[k]);
  const precise noise = largest * precise(1e-16L);
  for (int k = 0; k <= q.degree; ++k) {
    const bool dropped = k > conditioned.degree || (conditioned.c[k] == 0.0L && pw.c[k] != 0.0L);
    if (dropped && noise < Abs(q.c[k])) return true;
  }
  return false;
}

// The roots of q (exact) from the extended pw, refined on q; found again without the
// conditioning pass where it would drop a term of q that counts.
rootl ExactRoots(const polyl& pw, const polyp& q) {
  rootl r(pw);
  PolishRoots(q, r);
  if (!ConditioningDropsATerm(pw, q)) return r;
  rootl whole;
  {
    const ConditioningOff off;
    whole = rootl(pw);
  }
  PolishRoots(q, whole);
  return RelativeResidual(q, whole) < RelativeResidual(q, r) ? whole : r;
}

}  // namespace

bool PoleZeroEditing(bool sPlaneWindowExists, bool sPlanePrototype) {
  if (!sPlaneWindowExists) return false;
  return sPlanePrototype ? Edited(protoPlaneGraph) : Edited(sPlaneGraph);
}

polyp EvenPartInW(const polyp& p) {
  polyp q;
  q.degree = p.degree / 2;
  for (int k = 0; k <= q.degree; ++k) q.c[k] = p.c[2 * k];
  return q;
}

polyp MirrorProductPrecise(const polyl& a) {
  polyp x, y;
  x.degree = y.degree = a.degree;
  for (int i = 0; i <= a.degree; ++i) {
    x.c[i] = precise(a.c[i]);
    y.c[i] = i % 2 == 0 ? x.c[i] : -x.c[i];
  }
  return x * y;
}

polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, bool poleZeroEditing,
                            long double zeroFrequency, rootl& roots) {
  return SelectReflectionZeros(p, classicalEqual, zigZagOdd, poleZeroEditing, zeroFrequency, roots, nullptr);
}

polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, bool poleZeroEditing,
                            long double zeroFrequency, rootl& roots, const polyp* exact,
                            std::optional<bool> equalTerminations) {
  bool allZero = true;
  for (int i = 0; i <= p.degree; ++i) allZero = allZero && p.c[i] == 0.0L;
  if (allZero) {
    p.degree = 0;
    return p;
  }

  // The polynomial in w = s^2.
  polyl q;
  q.degree = p.degree / 2;
  for (int k = 0; k <= q.degree; ++k) q.c[k] = p.c[2 * k];
  const bool equal = equalTerminations ? *equalTerminations : EqualTerminations();
  if (classicalEqual && equal) q.c[0] = 0.0L;

  rootl& r = roots;
  if (classicalEqual && equal) {
    r = rootl(q);
  } else {
    polyp target;
    if (exact != nullptr && exact->degree == p.degree) {
      target = EvenPartInW(*exact);
    } else {
      target.degree = q.degree;
      for (int k = 0; k <= q.degree; ++k) target.c[k] = precise(q.c[k]);
    }
    r = ExactRoots(q, target);
  }
  const int n = r.count;
  const bool shifted = zeroFrequency != 0.0L && zeroFrequency != 1.0L;
  const bool flat = filterType == filterTypeCode(FilterType::Butterworth) || filterType == filterTypeCode(FilterType::ChebyshevII);  // Butterworth, Chebyshev II
  const bool ripple = filterType == filterTypeCode(FilterType::ChebyshevI) || filterType == filterTypeCode(FilterType::Hourglass) || filterType == filterTypeCode(FilterType::Elliptic);

  if (classicalEqual || shifted)
    for (int i = 1; i <= n; ++i) r.root[i].im = 0.0L;
  if (shifted && equal && flat)
    for (int i = 1; i <= n; ++i) r.root[i] = complexl(-zeroFrequency * zeroFrequency, 0.0L);
  if (classicalEqual && equal && flat)
    for (int i = 1; i <= n; ++i) r.root[i].re = 0.0L;

  if (equal && ripple && classicalEqual) {
    // Largest first; the near-double roots on the negative w axis then lie side by side
    // and each pair becomes one conjugate pair on the s axis.
    for (int i = 1; i < n; ++i)
      for (int j = i + 1; j <= n; ++j)
        if (r.root[j].re > r.root[i].re) {
          std::swap(r.root[i], r.root[j]);
          std::swap(r.tag[i], r.tag[j]);
        }
    for (int i = n % 2 == 1 ? 2 : 3; i <= n - 1; i += 2) {
      const long double m = (r.root[i].re + r.root[i + 1].re) / 2.0L;
      r.root[i] = Sqrt(complexl(m, 0.0L));
      r.root[i + 1] = Conj(r.root[i]);
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      r.root[i] = Sqrt(r.root[i]);
      r.root[i].re = -AbsL(r.root[i].re);
    }
    // Both square roots of a double root on the negative w axis land on +jw: every later
    // partner becomes the conjugate.
    const bool repair = filterType == filterTypeCode(FilterType::Custom) || filterType == filterTypeCode(FilterType::RaisedCosine) || filterType == filterTypeCode(FilterType::CustomMagnitude) || shifted || zigZagOdd ||
                        poleZeroEditing;
    if (repair) {
      auto onAxis = [&](int i) { return AbsL(r.root[i].re) < 1e-5L * AbsL(r.root[i].im); };
      for (int i = 1; i < n; ++i) {
        if (!onAxis(i)) continue;
        for (int j = i + 1; j <= n; ++j) {
          if (!onAxis(j)) continue;
          const long double a = r.root[i].im, b = r.root[j].im;
          if (AbsL(a - b) < 0.025L * AbsL(a + b)) r.root[j].im = -b;
        }
      }
    }
  }

  if (!(filterOrderHi != 0 && filterType == filterTypeCode(FilterType::ChebyshevI))) {
    if (zeroFrequency != 0.0L)
      for (int i = 1; i <= n; ++i) r.root[i].re = 0.0L;
    if (shifted && n % 2 == 1) r.root[n] = complexl(-r.root[n].im, 0.0L);
  }

  reflectionZeros = r;
  if (filterOrderHi != 0 && classicalProtoBuilt) displaceNarrowBand(reflectionZeros);
  return PolylOfRoots(reflectionZeros);
}

polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, bool poleZeroEditing,
                            long double zeroFrequency) {
  rootl discarded;
  return SelectReflectionZeros(p, classicalEqual, zigZagOdd, poleZeroEditing, zeroFrequency, discarded);
}

void RebuildEditedReflection(long double f, long double rho, long double gain, bool poleZeroEditing) {
  const poly2l h = workingFunction.scaledFrequency(f);
  polyl n = h.numerator * gain;
  polyl d = h.denominator;
  mirrorProduct(n);
  mirrorProduct(d);
  rootl zeros;
  const polyl numerator = SelectReflectionZeros(d - 4.0L * rho * n, false, false, poleZeroEditing, 0.0L, zeros);
  rootl poles = CascadePoles(workingCascade);
  ScaleFrequency(poles, f);
  reflectionCascade = PairIntoSections(zeros, poles, poly2l(numerator, h.denominator));
  reflectionCascade.scaleFrequency(1.0L / f);
  reflectionFunction.valid = 0;
}
