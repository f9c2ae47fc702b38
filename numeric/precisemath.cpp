#include "numeric/precisemath.h"

#include <cmath>

#include "numeric/mathl.h"

namespace {

// A term below this fraction of the sum no longer changes the cut digits.
const precise& negligible() {
  static const precise e = [] {
    precise x(1);
    for (int k = 0; k < 10; ++k) x /= precise(1073741824.0L);  // 2^-300
    return x;
  }();
  return e;
}

bool belowNegligible(const precise& term, const precise& sum) {
  return term.isZero() || Abs(term) <= Abs(sum) * negligible();
}

// atan(1/m) for an integer m >= 2 by its alternating series.
precise atanOfReciprocal(int m) {
  const precise mm(m * m);
  precise power = precise(1) / precise(m);  // 1/m^(2k+1)
  precise sum = power;
  for (int k = 1; k < 400; ++k) {
    power /= mm;
    const precise term = power / precise(2 * k + 1);
    if (k % 2 == 1) sum -= term;
    else sum += term;
    if (belowNegligible(term, sum)) break;
  }
  return sum;
}

// 2^k exactly.
precise powerOfTwo(int k) { return precise(ldexpl(1.0L, k)); }

// Nearest integer of a precise value of moderate size.
long double nearestInteger(const precise& x) { return RoundNearestL(ToLongDouble(x)); }

// sin and cos of |r| <= pi/4 by their series.
void sinCosSeries(const precise& r, precise& s, precise& c) {
  const precise r2 = r * r;
  precise term = r;
  s = r;
  for (int k = 1; k < 200; ++k) {
    term = -(term * r2) / precise((2 * k) * (2 * k + 1));
    s += term;
    if (belowNegligible(term, s)) break;
  }
  term = precise(1);
  c = precise(1);
  for (int k = 1; k < 200; ++k) {
    term = -(term * r2) / precise((2 * k - 1) * (2 * k));
    c += term;
    if (belowNegligible(term, c)) break;
  }
}

// sin and cos of x: x = q pi/2 + r with |r| <= pi/4, the quadrant q choosing the pair.
void sinCos(const precise& x, precise& s, precise& c) {
  const precise half = PiP() / precise(2);
  const long double q = nearestInteger(x / half);
  const precise r = x - half * q;
  precise sr, cr;
  sinCosSeries(r, sr, cr);
  long long quadrant = static_cast<long long>(fmodl(q, 4.0L));
  if (quadrant < 0) quadrant += 4;
  switch (quadrant) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

}  // namespace

precise PiP() {
  // Machin: pi = 16 atan(1/5) - 4 atan(1/239).
  static const precise pi = atanOfReciprocal(5) * precise(16) - atanOfReciprocal(239) * precise(4);
  return pi;
}

precise Ln2P() {
  // ln 2 = 2 atanh(1/3) = 2 sum 3^-(2k+1) / (2k + 1).
  static const precise ln2 = [] {
    precise power = precise(1) / precise(3);
    precise sum = power;
    for (int k = 1; k < 400; ++k) {
      power /= precise(9);
      const precise term = power / precise(2 * k + 1);
      sum += term;
      if (belowNegligible(term, sum)) break;
    }
    return sum * precise(2);
  }();
  return ln2;
}

precise SqrtP(const precise& x) {
  if (x.isInfinite()) return x;
  if (x.isZero()) return precise();
  if (x.isNegative()) return precise::infinity(false);
  // Newton from the extended root: each step doubles the correct digits (19, 38, 76, ...).
  precise y = Sqrt(x);
  for (int k = 0; k < 4; ++k) y = (y + x / y) / precise(2);
  return y;
}

precise ExpP(const precise& x) {
  if (x.isInfinite()) return x.isNegative() ? precise() : x;
  if (x.isZero()) return precise(1);
  const long double xl = ToLongDouble(x);
  // Beyond the exponent range of the type the result saturates.
  if (xl > 1e7L) return precise::infinity(false);
  if (xl < -1e7L) return precise();
  // x = k ln 2 + r with |r| <= ln 2 / 2, then r / 2^4 by the series and four squarings
  // (each squaring doubles the error of the cut products, so there are few).
  const long double k = nearestInteger(x / Ln2P());
  constexpr int squarings = 4;
  const precise r = (x - Ln2P() * k) / powerOfTwo(squarings);
  precise term(1), sum(1);
  for (int j = 1; j < 100; ++j) {
    term = term * r / precise(j);
    sum += term;
    if (belowNegligible(term, sum)) break;
  }
  for (int j = 0; j < squarings; ++j) sum *= sum;
  // 2^k in steps the extended real holds exactly.
  long long left = static_cast<long long>(k);
  while (left != 0) {
    const int step = left > 16000 ? 16000 : (left < -16000 ? -16000 : static_cast<int>(left));
    sum *= powerOfTwo(step);
    left -= step;
  }
  return sum;
}

precise LogP(const precise& x) {
  if (x.isInfinite() || x.isZero() || x.isNegative()) return precise::infinity(false);
  // Halley's step on e^y = x from the extended logarithm: y += 2 (x - e^y) / (x + e^y).
  precise y(logl(ToLongDouble(x)));
  for (int k = 0; k < 3; ++k) {
    const precise e = ExpP(y);
    y += precise(2) * (x - e) / (x + e);
  }
  return y;
}

precise SinP(const precise& x) {
  precise s, c;
  sinCos(x, s, c);
  return s;
}

precise CosP(const precise& x) {
  precise s, c;
  sinCos(x, s, c);
  return c;
}

precise AtanP(const precise& x) {
  if (x.isZero()) return precise();
  if (x.isInfinite()) return x.isNegative() ? -(PiP() / precise(2)) : PiP() / precise(2);
  // Newton on sin y - x cos y = 0 from the extended arc tangent.
  precise y(atanl(ToLongDouble(x)));
  for (int k = 0; k < 4; ++k) {
    precise s, c;
    sinCos(y, s, c);
    y -= (s - x * c) / (c + x * s);
  }
  return y;
}

precise SinhP(const precise& x) {
  // Near 0 the difference of the exponentials cancels: the series keeps the digits.
  if (Abs(x) < 0.5L) {
    const precise x2 = x * x;
    precise term = x, sum = x;
    for (int k = 1; k < 200; ++k) {
      term = term * x2 / precise((2 * k) * (2 * k + 1));
      sum += term;
      if (belowNegligible(term, sum)) break;
    }
    return sum;
  }
  const precise e = ExpP(x);
  return (e - precise(1) / e) / precise(2);
}

precise CoshP(const precise& x) {
  const precise e = ExpP(x);
  return (e + precise(1) / e) / precise(2);
}

precise AsinhP(const precise& x) {
  if (x.isZero()) return precise();
  // ln(|x| + sqrt(x^2 + 1)) with the sign of x; near 0 Newton on sinh y = x keeps the digits.
  if (Abs(x) < 0.5L) {
    precise y(asinhl(ToLongDouble(x)));
    for (int k = 0; k < 4; ++k) y -= (SinhP(y) - x) / CoshP(y);
    return y;
  }
  const precise a = Abs(x);
  const precise y = LogP(a + SqrtP(a * a + precise(1)));
  return x.isNegative() ? -y : y;
}
