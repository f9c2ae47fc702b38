/*
 * Decides whether the sections of a transfer function can be built, and turns section coefficients
 * or design equations into element values. CheckImplementable only reads the sections and reports
 * a refusal by a notice. SplitSectionCoefficients writes R and C straight into the circuit's
 * stage: a halving loop serves a first-degree denominator, a fixed list of trials the rest, and
 * those trials need the stage's R[7] set beforehand. SolveStageDesignPolynomial stands apart,
 * reducing three unknowns to the real root of one polynomial.
 */
#include "active/sections.h"

#include <cmath>

#include "app/notice.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"

// Returns true when the sections are refused, not when they pass; the first refused section ends
// the check with a single notice.
bool CheckImplementable(const polyml& sections, int code) {
  // "Neg SAB", "Leap Frog", "Parallel" and "GIC" need damped poles off the origin.
  const bool needsDamping = code == implementationCode(ImplementationCode::NegativeSab) ||
                            code == implementationCode(ImplementationCode::LeapFrog) ||
                            code == implementationCode(ImplementationCode::Parallel) ||
                            code == implementationCode(ImplementationCode::Gic);
  for (int k = 1; k <= sections.count; ++k) {
    const polysl& den = sections.section[k].denominator;
    const polysl& num = sections.section[k].numerator;
    // The cubic and first-order tests apply whatever the code. A first-order pole at the origin is
    // refused only with s in the numerator: (s + 1) / s fails, 1 / s passes.
    const bool refused = (needsDamping && den.degree == 2 && (den.c[1] == 0.0L || den.c[0] == 0.0L)) ||
                         (den.degree == 3 && (den.c[2] == 0.0L || den.c[1] == 0.0L || den.c[0] == 0.0L)) ||
                         (den.degree == 1 && den.c[0] == 0.0L && num.degree >= 1);
    if (refused) {
      morvane::ShowNotice("Error", "Transfer Function", "Is Not Implementable");
      return true;
    }
  }
  if (sections.repeatedPoles && sections.parallel) {
    morvane::ShowNotice("Error", "Transfer Function Contains Repeated Poles", "Parallel Form is not Implementable");
    return true;
  }
  return false;
}

polys2l MultiplySectionByPowerOfS(polys2l& section, int k) {
  section.numerator <<= k;
  section.denominator <<= k;
  return section;
}

namespace {

long double coefficient(const polysl& p, int i) { return i <= p.degree ? p.c[i] : 0.0L; }

// Halves the numerator, in the caller's section, until the four values pass the sign and size
// tests. With n0 = -2, n1 = 1, d0 = -0.5, d1 = 1 the third pass accepts r1 = -0.25, r2 = 0.75, c1
// = 0.25, c2 = 0. If no pass accepts, the numerator stays divided by 1024.
bool splitFirstOrder(polys2l& section, actstage& st) {
  const bool formA = coefficient(section.numerator, 1) <= -coefficient(section.numerator, 0);
  bool halved = false;
  for (int pass = 1; pass <= 10; ++pass) {
    const long double n0 = coefficient(section.numerator, 0), n1 = coefficient(section.numerator, 1);
    const long double d0 = coefficient(section.denominator, 0), d1 = coefficient(section.denominator, 1);
    long double& r1 = st.R[1];
    long double& r2 = st.R[2];
    long double& c1 = st.C[1];
    long double& c2 = st.C[2];
    c1 = formA ? n1 : -n0;
    r1 = n0 + n1;
    r2 = d0 + d1 - r1;
    const bool r2NonNegative = r2 >= 0.0L;
    c2 = r2NonNegative ? n0 - d0 : d1 - n1;
    // Rounding residue must become an exact zero here, since a capacitor between 0 and 0.1 is
    // rejected below while zero is accepted.
    for (long double* v : {&r1, &r2, &c1, &c2})
      if (AbsL(*v) < 1e-6L) *v = 0.0L;
    const bool accepted = (formA ? r1 <= 0.0L : r1 >= 0.0L) && (r2NonNegative ? r2 >= 0.0L : r2 <= 0.0L) &&
                          (c1 >= 0.1L || c1 == 0.0L) && (c2 >= 0.1L || c2 == 0.0L);
    if (accepted) return true;
    if (formA && c2 > 0.0L && c1 < 0.2L) return true;
    section.numerator *= 0.5L;
    if (!halved) {
      st.C[3] = st.C[4] = 1.0L;
      halved = true;
    } else {
      // Keeps C[3] + 1 equal to the total division of the numerator: 1, 3, 7 for 2, 4, 8.
      st.C[3] = 2.0L * (st.C[3] + 1.0L) - 1.0L;
    }
    if (!formA) r1 *= 0.5L;
  }
  return false;
}

// The first trial whose signs fit wins, and its values are already in the stage; some trials
// accept negative resistors. The denominator is not read. K divides, so it must not be zero.
bool splitSecondDegree(polys2l& section, actstage& st) {
  const long double K = st.R[7];
  const long double n0 = coefficient(section.numerator, 0), n1 = coefficient(section.numerator, 1),
                    n2 = coefficient(section.numerator, 2);
  const int nd = section.numerator.degree;
  long double& r1 = st.R[1];
  long double& r2 = st.R[2];
  long double& c1 = st.C[1];
  long double& c2 = st.C[2];
  r1 = r2 = c1 = c2 = 0.0L;
  st.hasR[1] = st.hasR[2] = st.hasC[1] = st.hasC[2] = true;
  const long double u = (n0 + n1 + n2) / K;
  if (nd == 0) {  // try 1
    r1 = n0 / K;
    if (r1 < 0.0L) return true;
  }
  if (nd <= 1) {
    if (n0 == 0.0L && u > 0.0L) {  // try 2
      r1 = u;
      return true;
    }
    if (AbsL(n0 + n1) < 1e-9L && n1 < 0.0L) {  // try 3
      c1 = n1 / K;
      if (c1 >= 0.0L) return true;
    }
    if (AbsL(n0 + n1) < 1e-9L && n1 >= 0.0L) {  // try 4
      r2 = -n1;
      if (r2 <= 0.0L) return true;
    }
  }
  if (nd > 2) return false;
  if (n0 == 0.0L && u >= 0.0L) {  // try 5
    r1 = u, r2 = -n2;
    if (r1 >= 0.0L && r2 >= 0.0L) return true;
  }
  if (std::fabs(static_cast<double>(n2) - static_cast<double>(n0)) < 1e-9) {  // try 6
    r2 = 0.0L, c1 = 0.0L, c2 = -n2, r1 = u;
    if (c2 >= 0.0L && r1 >= 0.0L) return true;
  }
  // Clearing matters for r2, which tries 7 and 8 leave alone. For K = 1 and n0 = -2, n1 = 4, n2 =
  // -1, try 7 gives c2 = 1, r1 = 1, c1 = 1.
  r1 = r2 = c1 = c2 = 0.0L;  // try 7
  c2 = -n2, r1 = u, c1 = (n2 - n0) / K;
  if (c1 >= 0.0L && c2 >= 0.0L && r1 >= 0.0L) return true;
  // Later tries reuse what earlier ones left: this one the c2 of try 7, try 10 the r2 of try 9,
  // try 13 the c2 of try 12. Reordering them changes the results.
  c1 = (n1 - 2.0L * c2) / K, r1 = (n0 + c2 + K * c1) / K;  // try 8
  if (c1 >= 0.0L && c2 >= 0.0L && r1 <= 0.0L) return true;
  c2 = 0.0L, r2 = -n2, c1 = -n0 / K, r1 = u;  // try 9
  if (c1 >= 0.0L && r1 >= 0.0L && r2 >= 0.0L) return true;
  c1 = (n1 - r2) / K, r1 = (K * c1 + n0) / K;  // try 10
  if (c1 >= 0.0L && r1 <= 0.0L && r2 >= 0.0L) return true;
  c1 = 0.0L, c2 = -n0, r2 = n0 - n2, r1 = u;  // try 11
  if (c2 >= 0.0L && r1 >= 0.0L && r2 >= 0.0L) return true;
  c2 = -n2, r2 = 2.0L * c2 - n1, r1 = (n0 + c2 - r2) / K;  // try 12
  if (c2 >= 0.0L && r1 <= 0.0L && r2 <= 0.0L) return true;
  r2 = n0 + c2, r1 = u;  // try 13
  if (c2 >= 0.0L && r1 >= 0.0L && r2 <= 0.0L) return true;
  c2 = n1 + n2, r2 = -n2 - c2, r1 = (n0 + c2) / K;  // try 14
  return c2 >= 0.0L && r1 <= 0.0L && r2 >= 0.0L;
}

}  // namespace

bool SplitSectionCoefficients(polys2l& section, Actcir& circuit, int k) {
  actstage& st = circuit.stage[k];
  return section.denominator.degree == 1 ? splitFirstOrder(section, st) : splitSecondDegree(section, st);
}

// For a trial x, P and Q solve dp P + c Q = x^2 + b x^3 and f P + gp Q = e + x; the wanted x also
// makes P Q = x^3. Then y = -Q(x) / x^2 and z = a / (x y). On failure all three outputs stay zero.
bool SolveStageDesignPolynomial(long double a, long double b, long double c, long double d, long double e,
                                long double f, long double g, long double& x, long double& y, long double& z,
                                bool largest) {
  x = y = z = 0.0L;
  const long double dp = a * d, gp = g / a;
  // Requirement: a zero divisor of the elimination (a, d', g', d' - c f/g', g' - c f/d')
  // gives no solution.
  if (a == 0.0L || dp == 0.0L || gp == 0.0L) return false;
  const long double pDiv = dp - c * f / gp, qDiv = gp - c * f / dp;
  if (pDiv == 0.0L || qDiv == 0.0L || !std::isfinite(pDiv) || !std::isfinite(qDiv)) return false;
  polyl P = b != 0.0L ? polyl::fromAscending({-e * c / gp, -c / gp, 1.0L, b})
                      : polyl::fromAscending({-e * c / gp, -c / gp, 1.0L});
  polyl Q;
  if (b != 0.0L) Q = polyl::fromAscending({e, 1.0L, -f / dp, -b * f / dp});
  else if (f != 0.0L) Q = polyl::fromAscending({e, 1.0L, -f / dp});
  else Q = polyl::fromAscending({e, 1.0L});
  P *= 1.0L / pDiv;
  Q *= 1.0L / qDiv;
  polyl F = P * Q;
  F -= polyl::monomial(1.0L, 3);
  const rootl roots = FindRootsScaled(F);
  bool chosen = false;
  long double best = 0.0L;
  // Real roots 2 and 5 give 2 here, or 5 with `largest`.
  if (!largest) {
    for (int i = 1; i <= roots.count; ++i) {
      const complexl& r = roots.root[i];
      if (r.im == 0.0L && r.re > 0.0L && (!chosen || r.re < best)) best = r.re, chosen = true;
    }
  }
  // Also the fallback when no root is positive, so x can be negative: roots -3 and -1 give -1.
  // Zero is skipped because y divides by x.
  if (!chosen) {
    for (int i = 1; i <= roots.count; ++i) {
      const complexl& r = roots.root[i];
      if (r.im == 0.0L && r.re != 0.0L && (!chosen || r.re > best)) best = r.re, chosen = true;
    }
  }
  if (!chosen) return false;
  const long double q0 = Q.c[0], q1 = Q.degree >= 1 ? Q.c[1] : 0.0L,
                    q2 = Q.degree >= 2 ? Q.c[2] : 0.0L, q3 = Q.degree >= 3 ? Q.c[3] : 0.0L;
  const long double yv = -(q3 * best + q2 + q1 / best + q0 / (best * best));
  if (yv == 0.0L) return false;
  x = best;
  y = yv;
  z = a / (x * y);
  return true;
}
