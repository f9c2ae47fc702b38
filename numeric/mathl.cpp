#include "numeric/mathl.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "numeric/constants.h"

namespace {

// Saturating conversion of an integral value to int (NaN gives 0).
int ToIntSaturated(long double v) {
  if (v != v) return 0;
  if (v >= static_cast<long double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<long double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

// ---- rounding ----------------------------------------------------------------------------

long double RoundNearestD(double x) {
  const double c = std::ceil(x);
  const double f = std::floor(x);
  if (c == f) return x;
  return std::fabs(c - x) < std::fabs(f - x) ? c : f;
}

int RoundNearestIntD(double x) { return ToIntSaturated(RoundNearestD(x)); }

long double RoundNearestL(long double x) {
  const long double c = ceill(x);
  const long double f = floorl(x);
  if (c == f) return x;
  return fabsl(c - x) < fabsl(f - x) ? c : f;
}

int RoundNearestIntL(long double x) { return ToIntSaturated(RoundNearestL(x)); }

// ---- absolute value, minimum, maximum -----------------------------------------------

long double AbsL(long double x) {
  if (x == 0.0L) return 0.0L;
  if (x < 0.0L) return -x;
  return x;
}

long double AbsD(double x) { return x < 0.0 ? static_cast<long double>(-x) : x; }

long double MinLL(long double a, long double b) { return a < b ? a : b; }
long double MinDL(double a, long double b) { return a < b ? a : b; }
long double MinLD(long double a, double b) { return a < b ? a : b; }
long double MinDD(double a, double b) { return a < b ? a : b; }
long double MaxLL(long double a, long double b) { return a > b ? a : b; }
long double MaxDL(double a, long double b) { return a > b ? a : b; }
long double MaxLD(long double a, double b) { return a > b ? a : b; }
long double MaxDD(double a, double b) { return a > b ? a : b; }
int MinInt(int a, int b) { return a < b ? a : b; }
int MaxInt(int a, int b) { return a > b ? a : b; }

// ---- powers --------------------------------------------------------------------------

long double PowIntL(long double x, int n) {
  if (x == 0.0L) return 0.0L;
  if (n == 0) return 1.0L;
  if (n == 1) return x;
  if (n == -1) return 1.0L / x;
  const long long count = n < 0 ? -static_cast<long long>(n) : n;
  if (count <= 20) {
    long double p = 1.0L;
    for (long long i = 0; i < count; ++i) p = x * p;
    return n > 0 ? p : 1.0L / p;
  }
  const long double e = ExpL(static_cast<long double>(n) * logl(fabsl(x)));
  return (x < 0.0L && (count & 1) != 0) ? -e : e;
}

long double PowIntD(double x, int n) {
  if (x == 0.0) return 0.0L;
  if (n == 0) return 1.0L;
  if (n == 1) return x;
  if (n == -1) return 1.0L / static_cast<long double>(x);
  const long long count = n < 0 ? -static_cast<long long>(n) : n;
  if (count <= 20) {
    double p = 1.0;
    for (long long i = 0; i < count; ++i) p = x * p;
    return n > 0 ? static_cast<long double>(p) : 1.0L / static_cast<long double>(p);
  }
  const double lg = static_cast<double>(n) * std::log(std::fabs(x));
  const double e = std::exp(lg);
  return (x < 0.0 && (count & 1) != 0) ? -static_cast<long double>(e) : e;
}

int IntPow(int a, int n) {
  if (a == 0) return 0;
  if (n <= 0) return 1;
  // The product of n factors in wrapping 32-bit arithmetic, by squaring so that a large
  // exponent costs no more than a few dozen steps.
  std::uint32_t result = 1u;
  std::uint32_t base = static_cast<std::uint32_t>(a);
  unsigned e = static_cast<unsigned>(n);
  while (e != 0u) {
    if ((e & 1u) != 0u) result *= base;
    base *= base;
    e >>= 1u;
  }
  return static_cast<int>(result);
}

long double SignedPowLL(long double x, long double p) {
  if (x == 0.0L) return 0.0L;
  if (x < 0.0L) return -powl(-x, p);
  return powl(x, p);
}

long double SignedPowLD(long double x, double p) {
  return SignedPowLL(x, static_cast<long double>(p));
}

long double Pow10L(long double x) {
  if (x == 0.0L) return 1.0L;
  return SignedPowLL(10.0L, x);
}

double Pow10D(double x) {
  if (x == 0.0) return 1.0;
  return std::pow(10.0, x);
}

long double Pow10Int(int n) {
  if (n == 0) return 1.0L;
  if (n == 1) return 10.0L;
  if (n == 2) return 100.0L;
  if (n >= 3 && n <= 10) {
    long long v = 100;
    for (int i = 2; i < n; ++i) v *= 10;
    return static_cast<long double>(v);
  }
  if (n > 10) return PowIntL(10.0L, n);
  if (n == INT_MIN) return 1.0L / PowIntL(10.0L, INT_MAX) / 10.0L;
  return 1.0L / Pow10Int(-n);
}

// ---- roots, logarithms, exponentials ------------------------------------------------

long double SqrtL(long double x) { return sqrtl(x); }

long double SignedSqrt(long double x) {
  if (x == 0.0L) return 0.0L;
  if (x < 0.0L) return -SqrtL(-x);
  return SqrtL(x);
}

long double LnL(long double x) { return x == 1.0L ? 0.0L : logl(x); }
long double Log10L(long double x) { return x == 1.0L ? 0.0L : log10l(x); }
long double ExpL(long double x) { return x == 0.0L ? 1.0L : expl(x); }

long double LogBase(long double x, int base) {
  if (base == 1) return 0.0L;
  return LnL(x) / LnL(static_cast<long double>(base));
}

// ---- trigonometric and hyperbolic ---------------------------------------------------

long double SinL(long double x) { return sinl(x); }
long double CosL(long double x) { return cosl(x); }
long double TanL(long double x) { return tanl(x); }
long double SinhL(long double x) { return sinhl(x); }
long double CoshL(long double x) { return coshl(x); }
long double SecL(long double x) { return 1.0L / cosl(x); }
long double AsinhL(long double x) { return LnL(x + SqrtL(x * x + 1.0L)); }
long double AcoshL(long double x) { return LnL(x + SqrtL(x * x - 1.0L)); }

long double Sinc(long double x) { return x == 0.0L ? 1.0L : SinL(x) / x; }

// ---- I0 ------------------------------------------------------------------------------

namespace {

// Above this argument the power series gives way to the asymptotic expansion. The series
// terms are all positive, so it is accurate wherever it runs; it only costs about x/2
// terms and its separately kept x^2k and (k!)^2 overflow from x of about 1100 on. The
// asymptotic expansion has reached full precision long before: its smallest term is
// about e^(-2x).
constexpr long double besselSeriesLimit = 60.0L;

// The power series sum (x^2/4)^k / (k!)^2, each of x^2k, 4^k and k! kept by one
// multiplication a step, stopped once a term falls below 1e-25 of the sum.
long double BesselI0Series(long double x) {
  const long double x2 = x * x;
  long double sum = 1.0L + x2 / 4.0L;
  long double power = x2;
  long double four = 4.0L;
  long double factorial = 1.0L;
  // The limit on x keeps the count well below this cap; it only guards the loop.
  for (int k = 2; k < 4000; ++k) {
    power *= x2;
    four *= 4.0L;
    factorial *= static_cast<long double>(k);
    const long double term = power / (four * factorial * factorial);
    sum += term;
    if (AbsL(term) < 1e-25L * AbsL(sum)) break;
  }
  return sum;
}

// e^x / sqrt(2 pi x) times the sum of ((2k-1)!!)^2 / (k! (8x)^k). The exponential is
// taken as two halves so that the result stays finite as far as I0 itself does.
long double BesselI0Asymptotic(long double x) {
  long double sum = 1.0L;
  long double term = 1.0L;
  const long double eightX = 8.0L * x;
  for (int k = 1; k < 200; ++k) {
    const long double odd = static_cast<long double>(2 * k - 1);
    const long double next = term * odd * odd / (static_cast<long double>(k) * eightX);
    if (next >= term) break;  // the expansion has started to diverge
    term = next;
    sum += term;
    if (term < 1e-22L * sum) break;
  }
  const long double halfPower = expl(x / 2.0L);
  return halfPower * (halfPower / sqrtl(twoPi * x)) * sum;
}

}  // namespace

long double BesselI0(long double x) {
  if (x == 0.0L) return 1.0L;
  if (x != x) return x;
  const long double a = fabsl(x);  // I0 is even
  if (a == HUGE_VALL) return a;
  if (a <= besselSeriesLimit) return BesselI0Series(x);
  return BesselI0Asymptotic(a);
}
