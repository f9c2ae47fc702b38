/*
 * Does complex multiplication, division, modulus and square root on two precise parts. The
 * operators try exact shortcuts before the general formula, and these also settle the results for
 * zero operands. General complex division is built from the complex product followed by division
 * by a real. The operators change the left operand and return a copy of it.
 */
#include "numeric/complexp.h"

namespace {

const precise& zero() { return preciseInt[0]; }
const precise& one() { return preciseInt[1]; }
bool isZeroPart(const precise& p) { return p == preciseInt[0]; }
bool isOnePart(const precise& p) { return p == preciseInt[1]; }
bool isMinusOnePart(const precise& p) { return p == preciseMinusOne; }

}  // namespace

complexp complexp::operator*=(const complexp& b) {
  complexp& a = *this;
  if (isOnePart(b.re) && isZeroPart(b.im)) return a;
  if (isZeroPart(a.re) && isZeroPart(a.im)) return a;
  // A zero operand gives zero even against an infinite part, where the product of precise values
  // would give infinity.
  if (isZeroPart(b.re) && isZeroPart(b.im)) {
    a = complexp(zero(), zero());
    return a;
  }
  if (isOnePart(a.re) && isZeroPart(a.im)) {
    a = b;
    return a;
  }
  if (isZeroPart(a.re) && isOnePart(a.im)) {
    a = complexp(-b.im, b.re);
    return a;
  }
  // Multiplying by j is a quarter turn: (3 + 4j) j = -4 + 3j, with no product formed.
  if (isZeroPart(b.re) && isOnePart(b.im)) {
    a = complexp(-a.im, a.re);
    return a;
  }
  const bool aRe0 = isZeroPart(a.re), aIm0 = isZeroPart(a.im);
  const bool bRe0 = isZeroPart(b.re), bIm0 = isZeroPart(b.im);
  if (aIm0 && bIm0) {
    a.re *= b.re;
  } else if (aRe0 && bRe0) {
    a = complexp(-(a.im * b.im), zero());
  } else if (aRe0 && bIm0) {
    a.im *= b.re;
  } else if (aIm0 && bRe0) {
    a = complexp(zero(), a.re * b.im);
  } else if (bIm0) {
    // In a *= a, b is a itself, and this write would change b.re before the next line reads it; a
    // real square has already gone to the first case.
    a.re *= b.re;
    a.im *= b.re;
  } else if (bRe0) {
    a = complexp(-(a.im * b.im), a.re * b.im);
  } else if (aIm0) {
    a = complexp(a.re * b.re, a.re * b.im);
  } else if (aRe0) {
    a = complexp(-(a.im * b.im), a.im * b.re);
  } else {
    a = complexp(a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im);
  }
  return a;
}

complexp complexp::operator/=(const complexp& b) {
  complexp& a = *this;
  if (isOnePart(b.re) && isZeroPart(b.im)) return a;
  if (isMinusOnePart(b.re) && isZeroPart(b.im)) return a.negate();
  // Tested before any division, so zero over zero stays zero; a nonzero a over zero reaches the
  // divisions below and saturates to infinity.
  if (isZeroPart(a.re) && isZeroPart(a.im)) return a;
  if (a.re == b.re && a.im == b.im) {
    a = complexp(one(), zero());
    return a;
  }
  if (isZeroPart(b.re) && isOnePart(b.im)) {
    a = complexp(a.im, -a.re);
    return a;
  }
  const bool aRe0 = isZeroPart(a.re), aIm0 = isZeroPart(a.im);
  const bool bRe0 = isZeroPart(b.re), bIm0 = isZeroPart(b.im);
  if (aIm0 && bIm0) {
    a.re /= b.re;
  } else if (aRe0 && bRe0) {
    a = complexp(a.im / b.im, zero());
  } else if (aRe0 && bIm0) {
    a.im /= b.re;
  } else if (aIm0 && bRe0) {
    a = complexp(zero(), -(a.re / b.im));
  } else if (bIm0) {
    a.re /= b.re;
    a.im /= b.re;
  } else if (bRe0) {
    a = complexp(a.im / b.im, -(a.re / b.im));
  } else {
    // Multiplies by the conjugate, then divides by |b|^2: (1 + 2j) / (3 + 4j) has den 25 and
    // product 11 + 2j, giving 0.44 + 0.08j.
    const precise den = b.re * b.re + b.im * b.im;
    a *= complexp(b.re, -b.im);
    a /= den;
  }
  return a;
}

complexp complexp::operator*=(const precise& x) {
  if (isZeroPart(x)) {
    *this = complexp(zero(), zero());
    return *this;
  }
  if (isOnePart(x)) return *this;
  if (isMinusOnePart(x)) return negate();
  if (isOnePart(re) && isZeroPart(im)) {
    *this = complexp(x, zero());
  } else if (isMinusOnePart(re) && isZeroPart(im)) {
    *this = complexp(-x, zero());
  } else if (isZeroPart(re) && isOnePart(im)) {
    *this = complexp(zero(), x);
  } else if (isZeroPart(re) && isMinusOnePart(im)) {
    *this = complexp(zero(), -x);
  } else {
    re *= x;
    im *= x;
  }
  return *this;
}

complexp complexp::operator/=(const precise& x) {
  if (isOnePart(x)) return *this;
  if (isMinusOnePart(x)) return negate();
  // A zero x makes both parts infinite, even a zero part, because precise division saturates.
  re /= x;
  im /= x;
  return *this;
}

precise Abs(const complexp& z) {
  if (isZeroPart(z.re) && isZeroPart(z.im)) return zero();
  if (isZeroPart(z.im)) return Abs(z.re);
  if (isZeroPart(z.re)) return Abs(z.im);
  return precise(Abs(complexl(ToLongDouble(z.re), ToLongDouble(z.im))));
}

complexp Sqrt(const complexp& z) {
  if (isZeroPart(z.re) && isZeroPart(z.im)) return z;
  if (isZeroPart(z.im) && z.re > zero()) return complexp(Sqrt(z.re), zero());
  if (isZeroPart(z.im) && z.re < zero()) return complexp(zero(), Sqrt(Abs(z.re)));
  if (isZeroPart(z.re)) {
    // For z = jy the root has parts of equal size, sqrt(|y| / 2): -8j gives r = sqrt(16) / 2 = 2
    // and the root 2 - 2j.
    const precise r = Sqrt(preciseInt[2] * Abs(z.im)) / preciseInt[2];
    return z.im > zero() ? complexp(r, r) : complexp(r, -r);
  }
  return complexp(Sqrt(complexl(ToLongDouble(z.re), ToLongDouble(z.im))));
}
