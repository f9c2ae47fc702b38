#include "passive/preciseladder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numeric/mathl.h"
#include "numeric/precisemath.h"
#include "poly/polyp.h"
#include "poly/recentresults.h"
#include "poly/rootl.h"
#include "poly/rootp.h"

namespace {

polyp mirrored(polyp p) {
  for (int i = 1; i <= p.degree; i += 2) p.c[i] = -p.c[i];
  return p;
}

polyp minus(const polyp& a, polyp b) {
  b.negate();
  return a + b;
}

// The monic polynomial of the root pairs -/+ a sin t_k + j b cos t_k (leftHalf[k]: the
// left half plane), and for odd orders the real root -/+ a (leftHalf[0]).
polyp closedFormPolynomial(int n, const precise& a, const precise& b, const bool* leftHalf,
                           const precise* sines, const precise* cosines) {
  polyp p = polypOne;
  for (int k = 1; k <= n / 2; ++k) {
    precise sigma = a * sines[k];
    if (!leftHalf[k]) sigma = -sigma;
    const precise omega = b * cosines[k];
    p *= polyp(precise(1), sigma * precise(2), sigma * sigma + omega * omega);
  }
  if (n % 2 == 1) p *= polyp(precise(1), leftHalf[0] ? a : -a);
  return p;
}

// The extended function of a long ladder is itself only a rounding of a realisable one: at
// order 19 to 20 its coefficients depart from the nearest realisable function by about 1e-8
// of the largest, so the precise rebuild is taken within 1e-7 (the command still holds the
// finished ladder against the design). With transmission zeros between far terminations
// (an elliptic of order 19 or 20 at 10:1) the departure reaches 2e-7: those rebuilds are
// taken within 1e-6, still far below what a rebuild from a wrong F or D departs by.
constexpr long double kAllPoleAgreement = 1e-7L, kZeroLadderAgreement = 1e-6L;
bool agrees(const polyl& want, const polyp& got, long double tolerance = kAllPoleAgreement) {
  if (got.degree != want.degree) return false;
  long double largest = 0.0L;
  for (int i = 0; i <= want.degree; ++i) largest = std::max(largest, AbsL(want.c[i]));
  for (int i = 0; i <= want.degree; ++i)
    if (!(AbsL(ToLongDouble(got.c[i]) - want.c[i]) <= tolerance * largest)) return false;
  return true;
}

// The continued fraction of P/Q (degrees n and n - 1): each quotient a s + b gives one
// element, values[n] first.
bool continuedFraction(polyp P, polyp Q, long double* values, int n) {
  for (int i = n; i >= 1; --i) {
    if (Q.degree != P.degree - 1) return false;
    const poly2p step = DividePolynomials(P, Q);
    const long double v = ToLongDouble(step.numerator.c[step.numerator.degree]);
    if (!std::isfinite(static_cast<double>(v)) || v == 0.0L) return false;
    values[i] = v;
    P = Q;
    Q = step.denominator;
    if (i > 1 && Q.degree == 0 && Q.c[0].isZero()) return false;
  }
  return true;
}

// The reverse Bessel polynomial theta_n by theta_k = (2k - 1) theta_(k-1) + s^2 theta_(k-2):
// integers of at most 160 bits through order 20, exact in the 300 of `precise`.
polyp besselPolynomial(int n) {
  polyp a = polypOne, b(precise(1), precise(1));
  if (n == 0) return a;
  for (int k = 2; k <= n; ++k) {
    polyp next = a;
    next <<= 2;
    polyp t = b;
    t *= precise(2 * k - 1);
    next += t;
    a = b;
    b = next;
  }
  return b;
}

// The Bessel ladder: D is theta_n at the frequency scale of the given (monic) d, so that
// D(0) = d(0) (1 for the prototype as built, which divides theta_n(u s) by u^n with
// u^n = theta_n(0)); F holds one root of each mirror pair of
// D(s)D(-s) - 4 r/(1 + r)^2 D(0)^2 (the left one; one of the pair at the origin for
// equal terminations), found by the multi-precision root finder; for an ideal source the
// function is the even/odd split of D.
bool valuesOfDenominator(const poly2l& function, const polyp& D, long double terminationRatio, long double* values,
                         int n);

bool preciseBesselValues(const poly2l& function, const polyl& d, long double terminationRatio, long double* values,
                         int n) {
  const polyp theta = besselPolynomial(n);
  if (!(d.c[0] > 0.0L)) return false;
  const precise d0 = AbsL(d.c[0] - 1.0L) <= 1e-15L ? precise(1) : precise(d.c[0]);
  const precise u = ExpP(LogP(theta.c[0] / d0) / precise(n));
  polyp D = theta;
  precise scale = precise(1);
  for (int k = n - 1; k >= 0; --k) {
    scale /= u;
    D.c[k] *= scale;
  }
  return valuesOfDenominator(function, D, terminationRatio, values, n);
}

// A D known only as the extended coefficients the prototype gives it (the Gaussian): its
// ladder realises that D to the last digit when F and the expansion are carried further.
bool preciseGivenValues(const poly2l& function, const polyl& d, long double terminationRatio, long double* values,
                        int n) {
  if (!(d.c[0] > 0.0L)) return false;
  polyp D;
  D.degree = n;
  for (int i = 0; i <= n; ++i) D.c[i] = precise(d.c[i]);
  return valuesOfDenominator(function, D, terminationRatio, values, n);
}

// The values of the ladder of D: F one root of each mirror pair of D(s)D(-s) - 4 r/(1 + r)^2
// D(0)^2 (the left one), or the even/odd split of D for an ideal source.
bool valuesOfDenominator(const poly2l& function, const polyp& D, long double terminationRatio, long double* values,
                         int n) {
  polyp P, Q;
  if (terminationRatio == 0.0L) {
    P.degree = n;
    Q.degree = n - 1;
    for (int i = 0; i <= n; ++i) {
      if ((n - i) % 2 == 0) {
        P.c[i] = D.c[i];
        if (i < n) Q.c[i] = precise();
      } else {
        Q.c[i] = D.c[i];
        P.c[i] = precise();
      }
    }
  } else {
    const precise r(terminationRatio);
    const precise k = precise(4) * r / ((precise(1) + r) * (precise(1) + r));
    polyp product = D * mirrored(D);
    product.c[0] -= k * D.c[0] * D.c[0];
    const rootp roots(product);
    if (roots.count != 2 * n || !(roots.residual <= 1e-40L)) return false;
    // One of each mirror pair: the left half plane, half of the roots at the origin.
    rootp chosen;
    int origin = 0;
    for (int j = 1; j <= roots.count; ++j) {
      const complexp& z = roots.root[j];
      if (z.re.isZero() && z.im.isZero()) {
        if (origin++ % 2 == 0) chosen.root[++chosen.count] = z;
      } else if (z.re < precise()) {
        chosen.root[++chosen.count] = z;
      } else if (z.re.isZero()) {
        return false;
      }
      if (chosen.count > n) return false;
    }
    if (chosen.count != n) return false;
    const polyp F(chosen);
    P = D + F;
    Q = minus(D, F);
    Q.degree = n - 1;
  }
  // The function as given, up to a common factor (divided by P(0), or the plain split).
  if (P.c[n].isZero()) return false;
  const precise toGiven = precise(function.numerator.c[n]) / P.c[n];
  polyp Pn = P, Qn = Q;
  Pn *= toGiven;
  Qn *= toGiven;
  if (!agrees(function.numerator, Pn) || !agrees(function.denominator, Qn)) return false;
  return continuedFraction(P, Q, values, n);
}

}  // namespace

namespace {

// The families with a closed-form or given D, by the response type of their design.
enum class AllPoleFamily { gaussian = 0, bessel = 1, butterworth = 2, chebyshev = 3 };

bool allPoleValues(const poly2l& function, AllPoleFamily family, long double terminationRatio, long double* values,
                   int n);

}  // namespace

bool PreciseAllPoleValues(const poly2l& function, int responseType, long double terminationRatio, long double* values,
                          int n, AllPoleLadderKeep* keep) {
  if (responseType < 0 || responseType > 3) return false;
  const auto family = static_cast<AllPoleFamily>(responseType);
  if (n < 0 || n > polyp::capacity) return allPoleValues(function, family, terminationRatio, values, n);
  // Into a list of its own, so that a refusal part way leaves the caller's values as they were.
  const auto compute = [&] {
    AllPoleLadderKeep::Found now;
    now.values.assign(std::size_t(n) + 1, 0.0L);
    now.found = allPoleValues(function, family, terminationRatio, now.values.data(), n);
    return now;
  };
  if (keep == nullptr || !ResultKeepingOn()) {
    const AllPoleLadderKeep::Found now = compute();
    if (now.found) std::copy(now.values.begin() + 1, now.values.end(), values + 1);
    return now.found;
  }
  ValueKey key;
  key.add(responseType);
  key.add(terminationRatio);
  key.add(n);
  key.addPolynomial(function.numerator);
  key.addPolynomial(function.denominator);
  const AllPoleLadderKeep::Found* found = keep->find(key);
  if (found == nullptr) found = &keep->keep(std::move(key), compute());
  if (found->found) std::copy(found->values.begin() + 1, found->values.end(), values + 1);
  return found->found;
}

namespace {

constexpr long double halfTurn = 3.14159265358979323846264338327950288L;

// t_k = (2k - 1) pi / 2n in extended reals.
long double angleOf(int k, int n) { return (2 * k - 1) * halfTurn / (2 * n); }

// The parameters of the closed form as the extended function gives them.
struct ClosedFormParameters {
  long double a = 0.0L, b = 0.0L;  // D's roots -a sin t_k + j b cos t_k
  long double aF = 0.0L;           // F's roots -/+ aF sin t_k + j bF cos t_k
  // The side of F's root pair k (1 .. n/2), and of its real root (0) for odd orders: true
  // for the left half plane.
  bool leftHalf[polyp::capacity + 1] = {};
};

// a and b of D's roots: the roots only place the poles; the coefficients fix the
// parameters to the last digit (D's second coefficient is a sum sin t_k, its constant
// term the product of |p_k|). False when D is not of the closed form's shape.
bool poleParameters(const polyl& d, AllPoleFamily family, int n, long double sumSin, long double sumCos,
                    ClosedFormParameters& form) {
  const rootl poles(d);
  if (poles.count != n) return false;
  long double re = 0.0L, im = 0.0L;
  for (int k = 1; k <= n; ++k) {
    if (!(poles.root[k].re < 0.0L)) return false;
    re -= poles.root[k].re;
    im += AbsL(poles.root[k].im);
  }
  long double a = re / sumSin, b = sumCos > 0.0L ? im / sumCos : a;
  a = d.c[n - 1] / sumSin;
  if (!(d.c[0] > 0.0L)) return false;
  const long double logD0 = logl(d.c[0]);
  if (family == AllPoleFamily::butterworth) {
    a = b = expl(logD0 / n);
  } else {
    for (int pass = 0; pass < 30 && b > 0.0L; ++pass) {
      long double g = n % 2 == 1 ? logl(a) : 0.0L, dg = 0.0L;
      for (int k = 1; k <= n / 2; ++k) {
        const long double t = angleOf(k, n);
        const long double s2 = sinl(t) * sinl(t), c2 = cosl(t) * cosl(t);
        const long double q = a * a * s2 + b * b * c2;
        g += logl(q);
        dg += 2.0L * b * c2 / q;
      }
      const long double step = (g - logD0) / dg;
      b -= step;
      if (AbsL(step) <= 1e-19L * b) break;
    }
  }
  if (!(a > 0.0L && b >= a)) return false;
  form.a = a;
  form.b = b;
  return true;
}

// The side of each of F's root pairs from the extended roots, and aF from F's second
// coefficient (the signed sum of the real parts), or from the roots where it cancels.
bool reflectionSides(const polyl& f, AllPoleFamily family, int n, long double sumSin, ClosedFormParameters& form) {
  const rootl zeros(f);
  if (zeros.count != n) return false;
  long double absRe = 0.0L;
  for (int k = 1; k <= n; ++k) absRe += AbsL(zeros.root[k].re);
  long double aF = absRe / sumSin;
  const long double a = form.a, b = form.b;
  const long double bF0 = family == AllPoleFamily::butterworth ? aF : sqrtl(std::max(0.0L, b * b - a * a + aF * aF));
  long double signedSin = 0.0L;
  for (int k = 1; k <= n / 2; ++k) {
    const long double t = angleOf(k, n);
    const long double want = bF0 * cosl(t);
    int nearest = 1;
    for (int j = 2; j <= n; ++j)
      if (AbsL(AbsL(zeros.root[j].im) - want) < AbsL(AbsL(zeros.root[nearest].im) - want)) nearest = j;
    form.leftHalf[k] = zeros.root[nearest].re <= 0.0L;
    signedSin += (form.leftHalf[k] ? 2.0L : -2.0L) * sinl(t);
  }
  if (n % 2 == 1) {
    int nearest = 1;
    for (int j = 2; j <= n; ++j)
      if (AbsL(zeros.root[j].im) < AbsL(zeros.root[nearest].im)) nearest = j;
    form.leftHalf[0] = zeros.root[nearest].re <= 0.0L;
    signedSin += form.leftHalf[0] ? 1.0L : -1.0L;
  }
  if (AbsL(signedSin) > 0.5L) aF = std::max(0.0L, f.c[n - 1] / signedSin);
  form.aF = aF;
  return true;
}

// The reflection at s = 0 by the terminations' definition where the extended one is
// that value to within its own rounding: 0 for equal terminations, 1 for the singly
// terminated split, |1 - r|/(1 + r) otherwise (the all-pole designs whose gain peaks at
// DC). |F(0)| = rho0 D(0) then fixes aF to the last digit.
void reflectionAtZero(const polyl& d, const polyl& f, AllPoleFamily family, long double terminationRatio, int n,
                      ClosedFormParameters& form) {
  const long double a = form.a, b = form.b;
  long double aF = form.aF;
  const long double rho0 = AbsL(f.c[0] / d.c[0]);
  long double target = -1.0L;
  for (long double candidate : {0.0L, 1.0L, AbsL(1.0L - terminationRatio) / (1.0L + terminationRatio)})
    if (AbsL(rho0 - candidate) <= 1e-6L) target = candidate;
  if (target == 0.0L) {
    aF = 0.0L;
  } else if (target > 0.0L && family == AllPoleFamily::butterworth) {
    aF = b * powl(target, 1.0L / n);
  } else if (target > 0.0L && n % 2 == 1) {
    const long double r2 = b * b - a * a, goal = logl(target * d.c[0]);
    for (int pass = 0; pass < 40 && aF > 0.0L; ++pass) {
      long double h = logl(aF), dh = 1.0L / aF;
      for (int k = 1; k <= n / 2; ++k) {
        const long double t = angleOf(k, n);
        const long double s2 = sinl(t) * sinl(t), c2 = cosl(t) * cosl(t);
        const long double q = aF * aF * s2 + (r2 + aF * aF) * c2;
        h += logl(q);
        dh += 2.0L * aF / q;
      }
      const long double step = (h - goal) / dh;
      aF -= step;
      if (AbsL(step) <= 1e-19L * aF) break;
    }
  }
  // What rounding leaves of roots on the axis or at the origin.
  if (aF < 1e-9L * b) aF = 0.0L;
  form.aF = aF;
}

// sin t_k and cos t_k in `precise` for k = 1 .. n/2.
struct PreciseAngles {
  precise sine[polyp::capacity + 1];
  precise cosine[polyp::capacity + 1];
};

// Made afresh each call: a band edit's keystroke leaves the prototype as it was, so the
// ladder's values come from the caller's keep before they get here, and an order edit's
// keystroke asks for another order; the angles of the last call would serve neither.
void preciseAngles(int n, PreciseAngles& angles) {
  const precise piP = PiP();
  for (int k = 1; k <= n / 2; ++k) {
    const precise t = piP * precise(2 * k - 1) / precise(2 * n);
    angles.sine[k] = SinP(t);
    angles.cosine[k] = CosP(t);
  }
}

// The ladder function (D + F)/(D - F) of the closed form in `precise`, its top term
// cancelled, against the given one, and its continued fraction.
bool closedFormValues(const poly2l& function, AllPoleFamily family, const ClosedFormParameters& form,
                      long double* values, int n) {
  PreciseAngles angles;
  preciseAngles(n, angles);
  const precise A(form.a), B(form.b), AF(form.aF);
  const bool butterworth = family == AllPoleFamily::butterworth;
  const precise BF = butterworth ? AF : SqrtP(B * B - A * A + AF * AF);
  bool left[polyp::capacity + 1];
  std::fill(left, left + polyp::capacity + 1, true);
  const polyp D = closedFormPolynomial(n, A, B, left, angles.sine, angles.cosine);
  polyp F = closedFormPolynomial(n, AF, BF, form.leftHalf, angles.sine, angles.cosine);
  if (form.aF == 0.0L && butterworth) {  // F = s^n
    F = polypOne;
    F <<= n;
  }

  polyp P = D + F;
  polyp minusF = F;
  minusF.negate();
  polyp Q = D + minusF;
  Q.degree = n - 1;
  if (P.c[0].isZero()) return false;
  const precise c0 = P.c[0];
  polyp Pn = P, Qn = Q;
  Pn /= c0;
  Qn /= c0;
  if (!agrees(function.numerator, Pn) || !agrees(function.denominator, Qn)) return false;

  return continuedFraction(P, Q, values, n);
}

bool allPoleValues(const poly2l& function, AllPoleFamily family, long double terminationRatio, long double* values,
                   int n) {
  const polyl& num = function.numerator;
  const polyl& den = function.denominator;
  if (n < 2 || n > polyp::capacity || num.degree != n || den.degree != n - 1 || num.c[n] == 0.0L) return false;

  // D and F in extended reals, monic: N + D' and N - D' over N's top coefficient (the
  // even/odd split: N + D' itself).
  polyl d, f;
  d.degree = f.degree = n;
  for (int i = 0; i <= n; ++i) {
    const long double a = num.c[i], b = i <= den.degree ? den.c[i] : 0.0L;
    d.c[i] = (a + b) / num.c[n];
    f.c[i] = (a - b) / num.c[n];
  }
  if (family == AllPoleFamily::bessel)
    return 2 * n <= rootp::capacity && preciseBesselValues(function, d, terminationRatio, values, n);
  if (family == AllPoleFamily::gaussian)
    return 2 * n <= rootp::capacity && preciseGivenValues(function, d, terminationRatio, values, n);

  long double sumSin = 0.0L, sumCos = 0.0L;
  for (int k = 1; k <= n; ++k) {
    const long double t = angleOf(k, n);
    sumSin += sinl(t);
    sumCos += AbsL(cosl(t));
  }
  ClosedFormParameters form;
  if (!poleParameters(d, family, n, sumSin, sumCos, form)) return false;
  if (!reflectionSides(f, family, n, sumSin, form)) return false;
  reflectionAtZero(d, f, family, terminationRatio, n, form);
  return closedFormValues(function, family, form, values, n);
}

}  // namespace

#include "records/circuit.h"

namespace {

complexp valueOf(const polyp& p, const complexp& z) {
  complexp v(p.c[p.degree]);
  for (int i = p.degree - 1; i >= 0; --i) v = v * z + complexp(p.c[i]);
  return v;
}

polyp derivativeOf(const polyp& p) {
  polyp d;
  d.degree = std::max(p.degree - 1, 0);
  for (int i = 1; i <= p.degree; ++i) d.c[i - 1] = p.c[i] * precise(i);
  if (p.degree == 0) d.c[0] = precise();
  return d;
}

// The real polynomial of a root list given by its real roots and the upper members of
// its conjugate pairs; false when the pairs do not balance.
bool realFactors(const complexl* roots, int count, polyp& p) {
  p = polypOne;
  int upper = 0, lower = 0;
  for (int k = 1; k <= count; ++k) {
    const complexl r = roots[k];
    if (r.im == 0.0L) {
      p *= polyp(precise(1), precise(-r.re));
    } else if (r.im > 0.0L) {
      ++upper;
      p *= polyp(precise(1), precise(-2.0L * r.re), precise(r.re) * precise(r.re) + precise(r.im) * precise(r.im));
    } else {
      ++lower;
    }
  }
  return upper == lower;
}

bool closeTo(long double a, long double b, long double tolerance) {
  return AbsL(a - b) <= tolerance * std::max(AbsL(a), AbsL(b));
}

precise largestOf(const polyp& p) {
  precise m;
  for (int i = 0; i <= p.degree; ++i)
    if (m < Abs(p.c[i])) m = Abs(p.c[i]);
  return m;
}

// The quotient of p by q when it leaves no remainder beyond the rounding of the steps
// before it: a zero shift at a frequency where the function is not a pure reactance, or a
// pole pair that is not one, leaves one (1e-55 of p and less on the ladders of order 20).
bool dividesExactly(const polyp& p, const polyp& q, polyp& quotient) {
  const poly2p division = DividePolynomials(p, q);
  quotient = division.numerator;
  return !(precise(1e-30L) * largestOf(p) < largestOf(division.denominator));
}

// Whether the function is the even/odd split of a polynomial (the singly terminated
// ladder): the numerator holds only the powers of n's parity, the denominator the others.
bool evenOddSplit(const polyl& num, const polyl& den, int n) {
  for (int i = 0; i <= n; ++i)
    if ((n - i) % 2 == 1 && num.c[i] != 0.0L) return false;
  for (int i = 0; i <= den.degree; ++i)
    if ((n - i) % 2 == 0 && den.c[i] != 0.0L) return false;
  return true;
}

// The rebuilt values of elements 1..n: `value` for a plain element, the arm's coil and
// capacitor for a kind-3 one.
struct RebuiltLadder {
  explicit RebuiltLadder(int n) : value(std::size_t(n) + 1), armL(std::size_t(n) + 1), armC(std::size_t(n) + 1) {}
  std::vector<long double> value, armL, armC;
  bool negative = false;  // a value is not positive
};

// P/Q = (D + F)/(D - F) of a doubly terminated zero ladder in `precise`: D the
// left-half-plane factor of F(s)F(-s) + c N(s)N(-s), its roots the extended ones refined
// by Newton's method; false when the function or its roots are not of that kind or the
// rebuilt function departs from the given one.
bool doublyTerminatedFunction(const poly2l& function, const polyp& N, const polyl* reflectionNumerator, int n,
                              polyp& P, polyp& Q) {
  const polyl& num = function.numerator;
  const polyl& den = function.denominator;
  polyl d, f;
  d.degree = f.degree = n;
  long double largest = 0.0L;
  for (int i = 0; i <= n; ++i) {
    const long double a = num.c[i], b = i <= den.degree ? den.c[i] : 0.0L;
    d.c[i] = (a + b) / num.c[n];
    f.c[i] = (a - b) / num.c[n];
    largest = std::max(largest, AbsL(d.c[i]));
  }

  // F: s^n when only rounding lies below its top term, else from its roots, those on
  // the axis put on it.
  polyp F;
  bool onlyTop = true;
  for (int i = 0; i < n; ++i) onlyTop = onlyTop && AbsL(f.c[i]) <= 1e-15L * largest;
  if (onlyTop) {
    F = polypOne;
    F <<= n;
  } else {
    // The reflection numerator the function was formed from holds F's roots better than
    // the difference N - D' (which cancels where F is small against D).
    const bool given = reflectionNumerator != nullptr && reflectionNumerator->degree == n;
    rootl fr(given ? *reflectionNumerator : f);
    if (fr.count != n) return false;
    for (int k = 1; k <= n; ++k)
      if (AbsL(fr.root[k].re) <= 1e-12L * Abs(fr.root[k])) fr.root[k].re = 0.0L;
    if (!realFactors(fr.root, n, F)) return false;
  }
  // c from s = 0: D(0)^2 = F(0)^2 + c N(0)^2.
  const precise D0(d.c[0]);
  const precise c = (D0 * D0 - F.c[0] * F.c[0]) / (N.c[0] * N.c[0]);
  const polyp product = F * mirrored(F) + N * mirrored(N) * c;
  const polyp slope = derivativeOf(product);

  rootl dr(d);
  if (dr.count != n) return false;
  // D's roots: the extended ones refined on D(s)D(-s), the pairs from their upper
  // members, real roots kept real.
  polyp D = polypOne;
  int upper = 0, lower = 0;
  for (int k = 1; k <= n; ++k) {
    if (!(dr.root[k].re < 0.0L)) return false;
    complexp z(dr.root[k]);
    if (dr.root[k].im == 0.0L) {
      z.im = precise();
      for (int pass = 0; pass < 4; ++pass) z.re = z.re - valueOf(product, z).re / valueOf(slope, z).re;
      D *= polyp(precise(1), -z.re);
    } else if (dr.root[k].im > 0.0L) {
      ++upper;
      for (int pass = 0; pass < 4; ++pass) z = z - valueOf(product, z) / valueOf(slope, z);
      D *= polyp(precise(1), z.re * precise(-2), z.re * z.re + z.im * z.im);
    } else {
      ++lower;
    }
    // The extended poles of a long ladder sit up to about 1e-8 from the exact ones.
    if (!closeTo(Abs(ToComplexl(z)), Abs(dr.root[k]), 1e-6L)) return false;
  }
  if (upper != lower || D.degree != n) return false;

  // The function (D + F)/(D - F) against the given one.
  P = D + F;
  Q = minus(D, F);
  Q.degree = n - 1;
  if (P.c[0].isZero()) return false;
  polyp pn = P, qn = Q;
  pn /= P.c[0];
  qn /= P.c[0];
  return agrees(num, pn, kZeroLadderAgreement) && agrees(den, qn, kZeroLadderAgreement);
}

// The extended ladder's steps again on P/Q, elements n .. 1: each division a pole at
// infinity, each arm a zero shift at its zero followed by the pole pair's removal. The
// arm's two reactances are 1/K and K/w^2: after a series coil (P/Q an impedance) the arm
// is a shunt series-resonant pair, coil 1/K; after a shunt capacitor a series tank,
// capacitor 1/K. False where a step leaves a remainder; `negative` tells a value that is
// not positive (the rebuild goes on, so the values say what this order needs).
bool rebuildSteps(const circuit& A, const std::vector<long double>& zeroValue, int n, polyp P, polyp Q,
                  RebuiltLadder& rebuilt) {
  long double* value = rebuilt.value.data();
  long double* armL = rebuilt.armL.data();
  long double* armC = rebuilt.armC.data();
  bool& negative = rebuilt.negative;
  negative = false;
  constexpr unsigned char kindL = 1, kindArm = 3;
  int i = n;
  while (i >= 1) {
    if (i >= 2 && A.kind[i] <= 1 && A.kind[i - 1] == kindArm) {
      const long double lw = A.resonatorL[i - 1] * A.resonatorC[i - 1];
      if (!(lw > 0.0L)) return false;
      const long double wArm = 1.0L / sqrtl(lw);
      int nearest = 1;
      for (int k = 2; k < int(zeroValue.size()); ++k)
        if (AbsL(zeroValue[k] - wArm) < AbsL(zeroValue[nearest] - wArm)) nearest = k;
      if (!closeTo(zeroValue[nearest], wArm, 1e-6L)) return false;
      const precise w(zeroValue[nearest]);
      const complexp z(precise(), w);
      // The part of the pole at infinity that leaves a zero at jw, then the pole pair.
      const precise v = (valueOf(P, z) / valueOf(Q, z)).im / w;
      const polyp quadratic(precise(1), precise(), w * w);
      polyp sQ = Q;
      sQ <<= 1;
      polyp pq, q2;
      if (!dividesExactly(minus(P, sQ * v), quadratic, pq)) return false;
      const precise K = (valueOf(Q, z) / (z * valueOf(pq, z))).re;
      polyp sPq = pq;
      sPq <<= 1;
      if (!dividesExactly(minus(Q, sPq * K), quadratic, q2)) return false;
      if (!(precise() < v) || !(precise() < K)) negative = true;
      value[i] = ToLongDouble(v);
      const long double x = ToLongDouble(precise(1) / K), y = ToLongDouble(K / (w * w));
      armL[i - 1] = A.kind[i] == kindL ? x : y;
      armC[i - 1] = A.kind[i] == kindL ? y : x;
      P = pq;
      Q = q2;
      i -= 2;
    } else if (A.kind[i] <= 1) {
      if (Q.degree != P.degree - 1) return false;
      const poly2p step = DividePolynomials(P, Q);
      value[i] = ToLongDouble(step.numerator.c[step.numerator.degree]);
      if (!(value[i] > 0.0L)) negative = true;
      P = Q;
      Q = step.denominator;
      --i;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

ZeroLadderRebuild RefineZeroLadder(const poly2l& function, const rootl& zeros, const polyl* reflectionNumerator,
                                   circuit& A, int n, bool takeNegative) {
  constexpr ZeroLadderRebuild failed = ZeroLadderRebuild::failed;
  const polyl& num = function.numerator;
  const polyl& den = function.denominator;
  if (zeros.count < 1 || n < 3 || n > polyp::capacity || num.degree != n || den.degree != n - 1 || num.c[n] == 0.0L)
    return failed;
  // N from the zeros.
  polyp N = polypOne;
  std::vector<long double> zeroValue(std::size_t(zeros.count) + 1);
  for (int k = 1; k <= zeros.count; ++k) {
    const long double w = AbsL(zeros.root[k].im);
    if (zeros.root[k].re != 0.0L || w == 0.0L) return failed;
    zeroValue[k] = w;
    N *= polyp(precise(1), precise(), precise(w) * precise(w));
  }
  if (2 * N.degree >= 2 * n) return failed;

  // The singly terminated function is the split of the working denominator itself: its
  // extended coefficients are taken as exact, so that the ladder realises that D.
  polyp P, Q;
  if (evenOddSplit(num, den, n)) {
    P = num;
    Q = den;
  } else if (!doublyTerminatedFunction(function, N, reflectionNumerator, n, P, Q)) {
    return failed;
  }

  // The last divisions of a long extended extraction carry the rounding of all before
  // them: at order 20 the extended values can be several times the exact ones, so the
  // rebuild is taken on its own exactness, not on its nearness to them.
  RebuiltLadder rebuilt(n);
  if (!rebuildSteps(A, zeroValue, n, P, Q, rebuilt)) return failed;
  const bool negative = rebuilt.negative;
  const std::vector<long double>& value = rebuilt.value;
  const std::vector<long double>& armL = rebuilt.armL;
  const std::vector<long double>& armC = rebuilt.armC;
  for (int k = 1; k <= n; ++k) {
    const bool finite = A.kind[k] == 3 ? std::isfinite(static_cast<double>(armL[k])) && std::isfinite(static_cast<double>(armC[k]))
                                       : std::isfinite(static_cast<double>(value[k]));
    if (!finite) return failed;
  }
  if (negative && !takeNegative) return ZeroLadderRebuild::negative;
  for (int k = 1; k <= n; ++k) {
    if (A.kind[k] == 3) {
      A.resonatorL[k] = armL[k];
      A.resonatorC[k] = armC[k];
    } else {
      A.value[k] = value[k];
    }
  }
  return negative ? ZeroLadderRebuild::negative : ZeroLadderRebuild::refined;
}
