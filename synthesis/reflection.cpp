#include "synthesis/reflection.h"

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/chebyshev.h"
#include "poly/rootops.h"
#include "prototype/halfplane.h"
#include "synthesis/editedplot.h"

namespace {

bool Edited(const data& record) { return record.polesEdited || record.zerosEdited; }

bool EqualTerminations() {
  if (lineRequest) return lineSourceResistance == lineLoadResistance;
  return sourceResistance == loadResistance;
}

}  // namespace

bool PoleZeroEditing() {
  const DesignControlState controls = CurrentDesignControls();
  if (!controls.sPlaneWindowExists) return false;
  return controls.sPlaneProto.checked ? Edited(protoPlaneGraph) : Edited(sPlaneGraph);
}

polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, long double zeroFrequency,
                            rootl& roots) {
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
  const bool equal = EqualTerminations();
  if (classicalEqual && equal) q.c[0] = 0.0L;

  rootl& r = roots;
  r = rootl(q);
  const int n = r.count;
  const bool shifted = zeroFrequency != 0.0L && zeroFrequency != 1.0L;
  const bool flat = filterType == 2 || filterType == 4;  // Butterworth, Chebyshev II
  const bool ripple = filterType == 3 || filterType == 5 || filterType == 6;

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
    const bool repair = filterType == 7 || filterType == 10 || filterType == 11 || shifted || zigZagOdd ||
                        PoleZeroEditing();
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

  if (!(filterOrderHi != 0 && filterType == 3)) {
    if (zeroFrequency != 0.0L)
      for (int i = 1; i <= n; ++i) r.root[i].re = 0.0L;
    if (shifted && n % 2 == 1) r.root[n] = complexl(-r.root[n].im, 0.0L);
  }

  reflectionZeros = r;
  if (filterOrderHi != 0 && classicalProtoBuilt) displaceNarrowBand(reflectionZeros);
  return PolylOfRoots(reflectionZeros);
}

polyl SelectReflectionZeros(polyl p, bool classicalEqual, bool zigZagOdd, long double zeroFrequency) {
  rootl discarded;
  return SelectReflectionZeros(p, classicalEqual, zigZagOdd, zeroFrequency, discarded);
}

void RebuildEditedReflection(long double f, long double rho, long double gain) {
  const poly2l h = workingFunction.scaledFrequency(f);
  polyl n = h.numerator * gain;
  polyl d = h.denominator;
  mirrorProduct(n);
  mirrorProduct(d);
  rootl zeros;
  const polyl numerator = SelectReflectionZeros(d - 4.0L * rho * n, false, false, 0.0L, zeros);
  rootl poles = CascadePoles(workingCascade);
  ScaleFrequency(poles, f);
  reflectionCascade = PairIntoSections(zeros, poles, poly2l(numerator, h.denominator));
  reflectionCascade.scaleFrequency(1.0L / f);
  reflectionFunction.valid = 0;
}

void InstallEditedReflectionRebuild() { SetEditedReflectionRebuild(RebuildEditedReflection); }
