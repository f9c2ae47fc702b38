#pragma once
// Element values of the all-pole ladders (Butterworth, Chebyshev I, Bessel, Gaussian)
// carried in the multi-precision real.
//
// The continued fraction of a ladder function loses about two digits per order beyond
// order 10 when its coefficients are rounded to extended reals, whatever precision the
// expansion itself is carried in: the map from D's coefficients to the element values is
// that ill-conditioned. These designs have closed-form poles, so D (and F, the numerator
// of the reflection coefficient F/D) are formed here from their roots in `precise`:
//
//   Butterworth   poles R (-sin t_k + j cos t_k),     F's roots R' (-/+ sin t_k + j cos t_k)
//   Chebyshev I   poles -A sin t_k + j B cos t_k,     F's roots -/+ A' sin t_k + j B' cos t_k
//
// with t_k = (2k - 1) pi / 2n. The Bessel D is the reverse Bessel polynomial theta_n, exact
// in integers, at the frequency scale of the given D (D(0) = 1 as the prototype is built),
// and F one root of each mirror pair of D(s)D(-s) - 4 r/(1 + r)^2 D(0)^2 (the left one),
// from the multi-precision root finder; for an ideal source the function is D's even/odd
// split. The Gaussian D has no closed form: its extended coefficients are taken as exact,
// and F and the expansion follow as for the Bessel one, so that the ladder realises that D. For the two closed forms, R, A and B are read off D's coefficients; A' off
// |F(0)| = |rho(0)| D(0) where rho(0) is the terminations' (else off F's second
// coefficient); B' = sqrt(B^2 - A^2 + A'^2) keeps F(s)F(-s) - D(s)D(-s) a constant,
// so the pair is an exactly realisable design within an extended rounding of the given
// one. F's roots lie on one side of the axis, on it, or at the origin (the
// singly terminated split, F = (-1)^n D(-s), is the case A' = A on the right).
//
// The function is read as the synthesis gets it, N/D' = (D + F)/(D - F) divided by its
// constant term (the singly terminated split even(D)/odd(D) included): N + D' and N - D'
// give D and F back. The values come only when the precise function agrees with the
// given one coefficient by coefficient; otherwise the caller keeps its own path.

#include <vector>

#include "poly/poly2l.h"
#include "poly/recentresults.h"

// The last few answers of PreciseAllPoleValues with their inputs, held by a caller that asks
// for the same ladder again: the prototype's ladder does not move with the design's
// frequencies, so each keystroke in a band edit asks the passive and the line commands for
// the values they had, and the multi-precision work takes a millisecond. The main window
// holds the one its circuit commands share.
class AllPoleLadderKeep {
 public:
  // What one call found: its answer and, when it found them, the values of slots 1..n.
  struct Found {
    bool found = false;
    std::vector<long double> values;
  };
  const Found* find(const ValueKey& key) const { return recent_.find(key); }
  const Found& keep(ValueKey key, Found found) { return recent_.keep(std::move(key), std::move(found)); }

 private:
  RecentResults<Found, 4> recent_;
};

// values[i] for elements i = n .. 1 (the extraction's order: element n first), taken as
// the leading coefficients of the successive quotients. False when the design is not one
// of these closed forms or the function does not match them (values then as they were).
// responseType is the design's response type (0 Gaussian, 1 Bessel, 2 Butterworth,
// 3 Chebyshev I; any other has no such form), terminationRatio its Rs/RL (0 for an ideal
// source). With a keep, an answer it holds for these inputs is handed out again and a new
// one is put in it; without one (null), or with result keeping off, the values are computed.
bool PreciseAllPoleValues(const poly2l& function, int responseType, long double terminationRatio, long double* values,
                          int n, AllPoleLadderKeep* keep = nullptr);

struct circuit;
struct rootl;

// The ladder of a design with finite transmission zeros (all simple, on the axis), as the
// extended extraction left it in A (elements 1..n in prototype form: series and shunt L
// and C, kind-3 arms for the zeros), rebuilt in `precise` along the same steps: each
// division a pole at infinity, each arm a zero shift at its zero followed by the pole
// pair's removal. D is the left-half-plane factor of F(s)F(-s) + c N(s)N(-s) with F from
// the function, N from the zeros and c from s = 0, its roots the extended poles refined
// by Newton's method; F is s^n where the function leaves nothing but rounding below its
// top term. A singly terminated function (the even/odd split of D) is expanded as given,
// its extended coefficients taken as exact. On success A's values and arm reactances are
// replaced (`refined`); `failed` (A untouched) when the design or the ladder is not of this
// kind, the rebuilt function departs from the extended one, or a step of the rebuild
// leaves a remainder. The extended values are not the measure: at order 20 their last
// elements can be several times the exact ones. `negative` when the rebuild is exact but
// a value is not positive: this zero order needs a negative element, and the extended
// ladder, positive only by its rounding, realises another function. A is then untouched,
// unless `takeNegative`, which writes the exact values, the negative ones with them, so
// that the record says what the ladder needs.
// reflectionNumerator, when of degree n, is F as the function was formed from it.
enum class ZeroLadderRebuild { refined, negative, failed };
ZeroLadderRebuild RefineZeroLadder(const poly2l& function, const rootl& zeros, const polyl* reflectionNumerator,
                                   circuit& A, int n, bool takeNegative = false);
