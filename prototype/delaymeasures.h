#pragma once
// The ripple-period measures of the equiripple group delay: the factors of an all-pole
// function whose delay is 1/2 at chosen frequencies, and how unequal its delay ripples are.
//
// The factors are D(s) = (s + d)^(n mod 2) prod_k (s^2 + b_k s + c_k), k = 1 .. n div 2,
// and the delay of 1/D is tau(w) = sum_k b_k (w^2 + c_k)/((c_k - w^2)^2 + b_k^2 w^2)
// (+ d/(d^2 + w^2)).
//
// MatchDelayAtFrequencies moves the matching frequencies from 1, 3, 5, ... to the targets
// in continuation passes, one Newton solve (SolveDelayMatch) per pass. Below a spacing
// threshold it blends towards the Bessel factors of the same DC delay instead, and below
// a mean spacing of 0.05 it returns them. Order 1 has no spacing: it is the factor s + 2,
// whose delay at DC is 1/2.
//
// The Newton Jacobian's entry for d is 2(D1 - 4 d^2)/D1^2 (D1 = d^2 + w^2), where the
// derivative has 2 d^2: the program's ripple-period designs are defined by this iteration,
// so the entry is kept. Odd orders then stop about 1e-6 short of the matching equations.

struct DelayFactors {
  static constexpr int capacity = 11;  // entries 1 .. ceil(n/2); 0 unused
  long double b[capacity + 1] = {};
  long double c[capacity + 1] = {};
  long double d = 0.0L;
};

// Targets T[0..n], T[0] = 0 (and T[1] = 0); x = 2 pi gives the delay 1/2 at every target.
// May replace T[1..n] (spacings below the threshold). n from 1 to 20. Returns the Newton
// solves (SolveDelayMatch) it ran.
int MatchDelayAtFrequencies(DelayFactors& f, long double* T, long double x, int n);

// One Newton solve for 2 tau(A[i]) = x/(2 pi), i = 1..n, from the factors in f; f receives
// the best iterate (smallest step sum). Returns the iterations run.
int SolveDelayMatch(DelayFactors& f, const long double* A, long double x, int n);

// The sample variance of the delay maxima plus that of the minima (0 for a list of fewer
// than two values). Orders up to 7, 9 and 11 find the extremes from the roots of the
// delay's derivative, the others by sampling 101 points up to 1.01 n R (R the ripple
// period).
long double DelayExtremaSpread(const DelayFactors& f, int n, long double R);

// The delay of 1/D at w.
long double DelayOfFactors(const DelayFactors& f, int n, long double w);
