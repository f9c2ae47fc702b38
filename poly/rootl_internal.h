#pragma once
// What the parts of the extended-precision root finder share: rootl.cpp (the finder, its
// closed forms, the root-by-root iteration and the conditioning), rootl_companion.cpp (the
// starting points), rootl_sweeps.cpp (the Aberth sweeps) and rootl_refinement.cpp (the
// refinement with its real splits and cluster collapses). Only poly/ and its tests include
// it.

#include <limits>

#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"

namespace rootfinding {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// |z| without the complex type's special-operand tests; the estimates are finite.
inline long double Modulus(complexl z) { return SqrtL(z.re * z.re + z.im * z.im); }

// ---- rootl_companion.cpp ----
// The roots of the monic polynomial w as eigenvalues of its companion matrix, into
// r.root[1..n] with every pair adjacent and exactly conjugate; false when a coefficient
// does not fit a double or the iteration does not settle.
bool CompanionRoots(const polyl& w, rootl& r);
// The same for a monic w of even degree whose coefficients are palindromic (its roots
// come in pairs r, 1/r), from the eigenvalues of a matrix of half the size; false when w
// is not such a polynomial or the iteration does not settle.
bool ReciprocalRoots(const polyl& w, rootl& r);

// ---- rootl_sweeps.cpp ----
// p(z)/p'(z), p(z) in double-extended arithmetic; residual receives
// |p(z)| / sum |c_i| |z|^i.
complexl DoubledNewtonQuotient(const polyl& p, complexl z, long double& residual);
// Marks each real root and the first of each conjugate pair, whose partner in slot
// k + 1 follows it; returns how many there are.
int MarkLeaders(const complexl* z, int n, bool* leader);
// The joint sweeps over z[1..n]; residual[k] receives each leader's relative residual
// (+inf where it did not settle), the result the largest of them.
long double AberthSweeps(const polyl& p, complexl* z, int n, long double* residual);

// ---- rootl_refinement.cpp ----
// The iteration's cleaning of a refined set; false when a value is not finite.
bool CleanRefined(complexl* z, int n);
// A residual as small as the coefficients of a degree-n polynomial allow.
long double AcceptableResidual(int n);
// The sweeps from z[1..n] with the real splits and cluster collapses; the residual of z as
// left, settled whether every estimate settled.
long double SettleRoots(const polyl& p, complexl* z, int n, bool& settled);

// ---- rootl.cpp (the conditioning, shared with the multi-precision finder) ----
// Whether the top term of a polynomial with coefficient magnitudes a[0..n] is negligible
// against the value of the rest (see conditionForRoots).
bool TopTermNegligible(const long double* a, int n);

}  // namespace rootfinding
