#include "numeric/precise.h"

#include <cmath>
#include <limits>

#include "numeric/mathl.h"

namespace {

constexpr std::uint64_t kRadix = precise::radix;
constexpr int kDigits = precise::digitCount;

bool allWordsZero(const precise& p) {
  for (int k = 0; k <= kDigits; ++k)
    if (p.d[k] != 0) return false;
  return true;
}

// When the carry normalisation left a word above digit 1, shift it in as digit 1.
void topCarry(precise& p) {
  if (p.d[0] != 0) {
    const std::uint64_t top = p.d[0];
    p.d[0] = 0;
    p.shiftDigits(1);
    p.d[1] = top;
  }
}

// Zero gets exponent 0; otherwise leading zero digits are shifted out.
void normaliseLeading(precise& p) {
  if (allWordsZero(p)) {
    p.exponent = 0;
    return;
  }
  for (int guard = 0; p.d[1] == 0 && guard < kDigits; ++guard) p.shiftDigits(-1);
}

// Magnitude order of the digits 1..10 (operands already aligned): -1, 0 or 1.
int compareDigits(const precise& a, const precise& b) {
  for (int k = 1; k <= kDigits; ++k) {
    if (a.d[k] != b.d[k]) return a.d[k] < b.d[k] ? -1 : 1;
  }
  return 0;
}

// Shift the operand with the smaller exponent so both carry the larger one.
void align(precise& a, precise& b) {
  if (a.exponent > b.exponent) {
    b.shiftDigits(a.exponent - b.exponent);
  } else if (b.exponent > a.exponent) {
    a.shiftDigits(b.exponent - a.exponent);
  }
}

void setZero(precise& p) { p = precise(); }

// Keeps a finished result inside the exponent range: past the top it is infinity of
// its sign, past the bottom zero. Operand exponents lie within the range, so the sum or
// difference of two of them, formed before this check, stays far inside an int.
precise& saturate(precise& p) {
  if (p.exponent > precise::largestExponent) {
    p = precise::infinity(p.d[0] != 0);
  } else if (p.exponent < -precise::largestExponent) {
    setZero(p);
  }
  return p;
}

// Magnitude sum of two aligned operands with cleared sign words.
void addMagnitudes(precise& a, const precise& b) {
  for (int k = kDigits; k >= 1; --k) {
    a.d[k] += b.d[k];
    if (a.d[k] >= kRadix) {
      a.d[k] -= kRadix;
      a.d[k - 1] += 1;
    }
  }
  // The digits are normal now (the carry normalisation has nothing left to do).
  topCarry(a);
  normaliseLeading(a);
}

// |a| - |b| for aligned operands with cleared sign words and |a| > |b|.
void subtractMagnitudes(precise& a, const precise& b) {
  std::uint64_t borrow = 0;
  for (int k = kDigits; k >= 1; --k) {
    const std::uint64_t need = b.d[k] + borrow;
    if (a.d[k] >= need) {
      a.d[k] -= need;
      borrow = 0;
    } else {
      a.d[k] = a.d[k] + kRadix - need;
      borrow = 1;
    }
  }
  topCarry(a);
  for (int guard = 0; a.d[1] == 0 && guard < kDigits; ++guard) a.shiftDigits(-1);
}

// ---- long division ---------------------------------------------------------------------

// Running remainder of the long division: r[0] is a word above the ten digit positions.
struct Remainder {
  std::int64_t r[11];
};

// Carry-normalise every word into 0..2^30-1 except r[0], which takes the sign.
void normaliseRemainder(Remainder& x) {
  for (int k = kDigits; k >= 1; --k) {
    std::int64_t carry = x.r[k] >= 0 ? x.r[k] >> 30 : -((-x.r[k] + std::int64_t(kRadix) - 1) >> 30);
    x.r[k] -= carry * std::int64_t(kRadix);
    x.r[k - 1] += carry;
  }
}

// R - q B (B in positions 1..10), normalised.
void subtractMultiple(Remainder& x, const precise& b, std::int64_t q) {
  for (int k = 1; k <= kDigits; ++k) x.r[k] -= q * static_cast<std::int64_t>(b.d[k]);
  normaliseRemainder(x);
}

bool atLeast(const Remainder& x, const precise& b) {
  if (x.r[0] != 0) return x.r[0] > 0;
  for (int k = 1; k <= kDigits; ++k) {
    const std::uint64_t w = static_cast<std::uint64_t>(x.r[k]);
    if (w != b.d[k]) return w > b.d[k];
  }
  return true;
}

long double approximate(const std::int64_t* words, int first, int last) {
  long double v = 0.0L;
  for (int k = first; k <= last; ++k) v = v * 1073741824.0L + static_cast<long double>(words[k]);
  return v;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------

precise precise::infinity(bool negative) {
  precise p;
  for (int k = 1; k <= kDigits; ++k) p.d[k] = digitMask;
  p.exponent = infiniteExponent;
  p.d[0] = negative ? 1 : 0;
  return p;
}

precise::precise(long double x) : d{}, exponent(0), count(kDigits) {
  if (x == 0.0L) return;  // a negative zero too
  if (x == 1.0L) {
    d[1] = 1;
    exponent = 1;
    return;
  }
  if (x == -1.0L) {
    d[1] = 1;
    d[0] = 1;
    exponent = 1;
    return;
  }
  if (std::isnan(x)) {
    *this = infinity(false);
    return;
  }
  const bool negative = x < 0.0L;
  if (std::isinf(x)) {
    *this = infinity(negative);
    return;
  }
  long double a = negative ? -x : x;
  // a lies in [2^(bits-1), 2^bits); digit 1 must take the 30-bit block that holds the
  // leading bit, so the exponent E satisfies 30 (E - 1) <= bits - 1 < 30 E.
  int bits = 0;
  (void)std::frexp(a, &bits);
  int e1 = bits - 1;  // floor((bits - 1) / 30), toward minus infinity
  e1 = e1 >= 0 ? e1 / 30 : -((-e1 + 29) / 30);
  long double r = std::ldexp(a, -30 * e1);  // in [1, 2^30): exact power-of-two scaling
  for (int k = 1; k <= kDigits; ++k) {
    const long double digit = std::floor(r);
    d[k] = static_cast<std::uint64_t>(digit);
    r = (r - digit) * 1073741824.0L;  // exact: r - digit has fewer than 64 bits
  }
  exponent = e1 + 1;
  d[0] = negative ? 1 : 0;
}

precise::precise(double x) : precise(static_cast<long double>(x)) {}

long double ToLongDouble(const precise& p) {
  if (p.isInfinite())
    return p.d[0] ? -std::numeric_limits<long double>::infinity()
                  : std::numeric_limits<long double>::infinity();
  long double sum = 0.0L;
  int scaleExp = 30 * (p.exponent - 1);
  for (int k = 1; k <= kDigits; ++k, scaleExp -= 30)
    sum += std::ldexp(static_cast<long double>(p.d[k]), scaleExp);
  return p.d[0] ? -sum : sum;
}

double ToDouble(const precise& p) {
  if (p.isInfinite())
    return p.d[0] ? -std::numeric_limits<double>::infinity()
                  : std::numeric_limits<double>::infinity();
  double sum = 0.0;
  int scaleExp = 30 * (p.exponent - 1);
  for (int k = 1; k <= kDigits; ++k, scaleExp -= 30)
    sum += std::ldexp(static_cast<double>(p.d[k]), scaleExp);
  return p.d[0] ? -sum : sum;
}

// ---- digit operations ------------------------------------------------------------------

precise precise::propagateCarries() {
  for (int k = kDigits; k >= 1; --k) {
    if (d[k] >= kRadix) {
      d[k - 1] += d[k] / kRadix;
      d[k] %= kRadix;
    }
  }
  return *this;
}

precise precise::shiftDigits(int k) {
  if (k == 0) return *this;
  if (k >= kDigits || k <= -kDigits) {
    for (int m = 1; m <= kDigits; ++m) d[m] = 0;
  } else if (k > 0) {
    for (int m = kDigits; m > k; --m) d[m] = d[m - k];
    for (int m = 1; m <= k; ++m) d[m] = 0;
  } else {
    const int s = -k;
    for (int m = 1; m <= kDigits - s; ++m) d[m] = d[m + s];
    for (int m = kDigits - s + 1; m <= kDigits; ++m) d[m] = 0;
  }
  exponent += k;
  return *this;
}

bool precise::equals(const precise& b) const {
  if (exponent != b.exponent || count != b.count) return false;
  for (int k = 0; k <= kDigits; ++k)
    if (d[k] != b.d[k]) return false;
  return true;
}

bool precise::isNegationOf(const precise& b) const {
  if (exponent != b.exponent || count != b.count) return false;
  for (int k = 1; k <= kDigits; ++k)
    if (d[k] != b.d[k]) return false;
  return (d[0] != 0) != (b.d[0] != 0);
}

bool precise::isPlusOne() const {
  if (d[0] != 0 || d[1] != 1 || exponent != 1) return false;
  for (int k = 2; k <= kDigits; ++k)
    if (d[k] != 0) return false;
  return true;
}

bool precise::isMinusOne() const {
  if (d[0] != 1 || d[1] != 1 || exponent != 1) return false;
  for (int k = 2; k <= kDigits; ++k)
    if (d[k] != 0) return false;
  return true;
}

// ---- addition and subtraction ----------------------------------------------------------

precise precise::operator+=(const precise& other) {
  if (isInfinite()) return *this;  // infinity is sticky
  if (other.isInfinite()) {
    *this = other;
    return *this;
  }
  if (other.isZero()) return *this;
  if (isZero()) {
    *this = other;
    return *this;
  }
  if (isNegationOf(other)) {
    setZero(*this);
    return *this;
  }
  precise b = other;
  align(*this, b);
  if ((d[0] != 0) == (b.d[0] != 0)) {
    const std::uint64_t sign = d[0] ? 1 : 0;
    d[0] = 0;
    b.d[0] = 0;
    addMagnitudes(*this, b);
    d[0] = sign;
  } else {
    const bool wasNegative = d[0] != 0;
    d[0] = 0;
    b.d[0] = 0;
    *this -= b;
    if (wasNegative) d[0] = d[0] ? 0 : 1;
  }
  return saturate(*this);
}

precise precise::operator-=(const precise& other) {
  if (isInfinite()) return *this;
  if (other.isInfinite()) {
    *this = infinity(other.d[0] == 0);
    return *this;
  }
  if (other.isZero()) return *this;
  if (isZero()) {
    *this = other;
    d[0] = d[0] ? 0 : 1;
    return *this;
  }
  if (equals(other)) {
    setZero(*this);
    return *this;
  }
  precise b = other;
  align(*this, b);
  if ((d[0] != 0) == (b.d[0] != 0)) {
    const int order = compareDigits(*this, b);
    if (order == 0) {
      setZero(*this);
    } else if (order < 0) {
      // b - a with the operands exchanged (same signs, |b| > |a|), then negated.
      precise swapped = b;
      const std::uint64_t sign = swapped.d[0] ? 1 : 0;
      swapped.d[0] = 0;
      d[0] = 0;
      subtractMagnitudes(swapped, *this);
      swapped.d[0] = sign ? 0 : 1;
      *this = swapped;
    } else {
      const std::uint64_t sign = d[0] ? 1 : 0;
      d[0] = 0;
      b.d[0] = 0;
      subtractMagnitudes(*this, b);
      d[0] = sign;
    }
  } else {
    const bool wasNegative = d[0] != 0;
    d[0] = 0;
    b.d[0] = 0;
    addMagnitudes(*this, b);
    if (wasNegative) d[0] = d[0] ? 0 : 1;
  }
  if (allWordsZero(*this)) exponent = 0;
  return saturate(*this);
}

// ---- multiplication --------------------------------------------------------------------

precise precise::operator*=(const precise& other) {
  if (isInfinite() || other.isInfinite()) {
    *this = infinity((d[0] != 0) != (other.d[0] != 0));
    return *this;
  }
  if (other.isZero()) {
    *this = other;
    return *this;
  }
  if (isZero()) return *this;
  if (other.isPlusOne()) return *this;
  if (other.isMinusOne()) {
    d[0] = d[0] ? 0 : 1;
    return *this;
  }
  if (isPlusOne()) {
    *this = other;
    return *this;
  }
  if (isMinusOne()) {
    *this = other;
    d[0] = d[0] ? 0 : 1;
    return *this;
  }
  const bool negative = (d[0] != 0) != (other.d[0] != 0);
  // Column sums P(m), m = 2..11; the columns beyond digit 10 are not formed at all.
  // Trailing zero digits (values converted from extended reals use three or four) are
  // skipped; a column of ten digit products stays below 2^64.
  int na = kDigits, nb = kDigits;
  while (na > 1 && d[na] == 0) --na;
  while (nb > 1 && other.d[nb] == 0) --nb;
  std::uint64_t column[12] = {};
  for (int i = 1; i <= na; ++i) {
    const std::uint64_t ai = d[i];
    const int top = nb < kDigits + 1 - i ? nb : kDigits + 1 - i;
    for (int j = 1; j <= top; ++j) column[i + j] += ai * other.d[j];
  }
  const int e = exponent + other.exponent - 1;
  // Each column into its digit with the carries of the columns below: the same digits
  // as placing every column and normalising the carries afterwards.
  std::uint64_t carry = 0;
  for (int k = kDigits; k >= 1; --k) {
    const std::uint64_t v = column[k + 1] + carry;
    d[k] = v & digitMask;
    carry = v >> 30;
  }
  d[0] = carry;
  exponent = e;
  propagateCarries();
  topCarry(*this);
  normaliseLeading(*this);
  d[0] = negative ? 1 : 0;
  return saturate(*this);
}

// ---- division --------------------------------------------------------------------------

precise precise::operator/=(const precise& other) {
  if (isInfinite() || other.isInfinite() || other.isZero()) {
    // x / 0 and anything infinite saturate; the callers test isInfinite().
    if (other.isInfinite() && !isInfinite()) {
      setZero(*this);
      return *this;
    }
    if (isZero() && !isInfinite() && other.isZero()) {
      *this = infinity(false);
      return *this;
    }
    *this = infinity((d[0] != 0) != (other.d[0] != 0));
    return *this;
  }
  if (other.isPlusOne() || isZero()) return *this;
  if (other.isMinusOne()) {
    d[0] = d[0] ? 0 : 1;
    return *this;
  }
  if (equals(other)) {
    *this = precise(1);
    return *this;
  }
  if (isNegationOf(other)) {
    *this = precise(-1);
    return *this;
  }
  // Long division in base 2^30 with the whole divisor: quotient digit i is the
  // largest q with q B <= R, so the quotient is the exact one cut after digit 10 (its
  // first digit is 0 when the dividend's leading digit is the smaller). The divisor's
  // lower digits take part in every step; a trial product of the leading digits alone
  // would let the quotient come out above the exact value.
  const bool negative = (d[0] != 0) != (other.d[0] != 0);
  const int ea = exponent;
  const int eb = other.exponent;
  Remainder rem{};
  for (int k = 1; k <= kDigits; ++k) rem.r[k] = static_cast<std::int64_t>(d[k]);
  std::int64_t bw[11] = {};
  for (int k = 1; k <= kDigits; ++k) bw[k] = static_cast<std::int64_t>(other.d[k]);
  const long double bApprox = approximate(bw, 1, kDigits);
  std::uint64_t quotient[11] = {};
  for (int i = 1; i <= kDigits; ++i) {
    if (i > 1) {  // bring down the next (zero) digit: R = R 2^30
      for (int k = 0; k < kDigits; ++k) rem.r[k] = rem.r[k + 1];
      rem.r[kDigits] = 0;
    }
    // Estimate from the leading words (good to one unit), then correct exactly.
    const long double rApprox = approximate(rem.r, 0, kDigits);
    long double estimate = std::floor(rApprox / bApprox);
    if (estimate < 0.0L) estimate = 0.0L;
    if (estimate > static_cast<long double>(digitMask)) estimate = static_cast<long double>(digitMask);
    std::int64_t q = static_cast<std::int64_t>(estimate);
    subtractMultiple(rem, other, q);
    while (rem.r[0] < 0) {
      subtractMultiple(rem, other, -1);
      --q;
    }
    while (atLeast(rem, other)) {
      subtractMultiple(rem, other, 1);
      ++q;
    }
    quotient[i] = static_cast<std::uint64_t>(q);
    bool exact = true;
    for (int k = 0; k <= kDigits && exact; ++k) exact = rem.r[k] == 0;
    if (exact) break;  // nothing remains: the quotient is exact
  }

  for (int k = 0; k <= kDigits; ++k) d[k] = k == 0 ? 0 : quotient[k];
  exponent = ea - eb + 1;
  for (int guard = 0; d[1] == 0 && guard < kDigits; ++guard) shiftDigits(-1);
  propagateCarries();
  topCarry(*this);
  normaliseLeading(*this);
  d[0] = negative ? 1 : 0;
  return saturate(*this);
}

// ---- mixed operands --------------------------------------------------------------------

precise precise::operator-=(long double x) { return *this -= precise(x); }
precise precise::operator*=(long double x) { return *this *= precise(x); }
precise precise::operator-=(double x) { return *this -= precise(x); }
precise precise::operator*=(double x) { return *this *= precise(x); }

// ---- comparisons -----------------------------------------------------------------------


bool operator<(const precise& a, const precise& b) {
  const bool an = a.d[0] != 0;
  const bool bn = b.d[0] != 0;
  if (an != bn) return an;
  if (!a.isZero() && !b.isZero() && !a.isInfinite() && !b.isInfinite()) {
    // Non-zero normal forms: the sign of a - b is the order of the magnitudes, so it is
    // read off the exponents and digits without forming the difference.
    int order = 0;
    if (a.exponent != b.exponent) {
      order = a.exponent < b.exponent ? -1 : 1;
    } else {
      order = compareDigits(a, b);
    }
    return an ? order > 0 : order < 0;
  }
  precise diff = a;
  diff -= b;
  return diff.d[0] != 0;
}

bool operator==(const precise& p, long double x) {
  return ToLongDouble(precise(x)) == ToLongDouble(p);
}
bool operator==(long double x, const precise& p) { return x == ToLongDouble(p); }
bool operator<(const precise& p, long double x) { return ToLongDouble(p) < x; }
bool operator==(const precise& p, double x) { return ToDouble(p) == x; }
bool operator<(const precise& p, double x) { return ToDouble(p) < x; }

// ---- functions -------------------------------------------------------------------------

precise Max(const precise& a, const precise& b) { return a > b ? a : b; }
precise Min(const precise& a, const precise& b) { return a < b ? a : b; }

precise Sqrt(const precise& x) { return precise(SqrtL(ToLongDouble(x))); }

precise Pow(const precise& x, long double y) {
  if (x == preciseInt[1] || y == 0.0L) return preciseInt[1];
  if (y == 1.0L) return x;
  if (y == -1.0L) return preciseInt[1] / x;
  if (y == 2.0L) return x * x;
  if (y == -2.0L) return preciseInt[1] / (x * x);
  return precise(SignedPowLL(ToLongDouble(x), y));
}
