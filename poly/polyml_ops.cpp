// Evaluation, normalisation, frequency scaling and scalar scaling of section sets.
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/polyml.h"

long double polyml::valueAt(long double x) const {
  if (parallel) {
    long double v = 0.0L;
    for (int k = 0; k <= count; ++k) v += section[k].valueAt(x);
    return v;
  }
  long double v = 1.0L;
  for (int k = 0; k <= count; ++k) v *= section[k].valueAt(x);
  return v;
}

complexl polyml::valueAt(complexl s) const {
  if (s.im == 0.0L) return complexl(valueAt(s.re), 0.0L);
  if (parallel) {
    complexl v = complexZero;
    for (int k = 0; k <= count; ++k) v += section[k].valueAt(s);
    return v;
  }
  complexl v = complexOne;
  for (int k = 0; k <= count; ++k) v *= section[k].valueAt(s);
  return v;
}

void polyml::normalize() {
  for (int k = 1; k <= count; ++k) {
    polys2l& s = section[k];
    if (parallel) {
      if (s.numerator.degree == s.denominator.degree) {
        const polys2l q = DividePolynomials(s.numerator, s.denominator);
        overallConstant += q.numerator.c[0];
        s.numerator = q.denominator;
      }
      s.normalize();
    } else {
      overallConstant *= s.numerator.c[s.numerator.degree] / s.denominator.c[s.denominator.degree];
      ::normalize(s.numerator);
      ::normalize(s.denominator);
    }
  }
  section[0] = overallConstant;
}

namespace {

// Sign of the lowest non-zero coefficient: +1, -1, or 0 for the zero polynomial.
int LowSign(const polysl& p) {
  for (int i = 0; i <= p.degree; ++i) {
    if (p.c[i] > 0.0L) return 1;
    if (p.c[i] < 0.0L) return -1;
  }
  return 0;
}

}  // namespace

void polyml::scaleFrequency(long double x) {
  if (count == 0) return;
  for (int k = 1; k <= count; ++k) {
    polys2l& s = section[k];
    s.scaleFrequency(x);
    if (!parallel) {
      const long double dtop = s.denominator.c[s.denominator.degree];
      if (dtop != 0.0L) overallConstant *= AbsL(s.numerator.c[s.numerator.degree] / dtop);
    }
    section[0] = overallConstant;
    if (!parallel) {
      // monic numerator that keeps the sign of its lowest term: the sign of a numerator
      // such as -s, whose constant is 0, must survive as well as that of -s - 1
      const int before = LowSign(s.numerator);
      ::normalize(s.numerator);
      if (LowSign(s.numerator) != before) s.numerator.negate();
    }
    poleFrequency[k] /= x;
  }
  factored.scaleFrequency(x);
}

polyml polyml::operator*=(long double x) {
  if (parallel) {
    for (int k = 0; k <= count; ++k) section[k].numerator *= x;
  } else {
    section[0].numerator *= x;
  }
  factored *= x;
  overallConstant = section[0].numerator.c[0];
  return *this;
}

polyml polyml::operator*=(double x) {
  if (parallel) {
    for (int k = 0; k <= count; ++k) section[k].numerator *= x;
  } else {
    section[0].numerator *= x;
  }
  factored *= x;
  overallConstant = section[0].numerator.c[0];
  return *this;
}

polyml polyml::operator/=(long double x) {
  if (x == 0.0L) {
    valid = 0;
    return *this;
  }
  const long double r = 1.0L / x;
  if (parallel) {
    for (int k = 0; k <= count; ++k) section[k].numerator *= r;
  } else {
    section[0].numerator *= r;
  }
  factored /= x;
  overallConstant = section[0].numerator.c[0];
  return *this;
}
