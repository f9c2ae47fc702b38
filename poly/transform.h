#pragma once
// Class transformations of the normalised low-pass: high-pass (s -> x/s for polynomials
// and root lists, s -> 1/s for rational functions, sections and section sets),
// band-pass with relative bandwidth b (s -> (s^2 + 1)/(b s)) and band-stop
// (s -> b s/(s^2 + 1)), all about the centre frequency 1.
//
// The rational-function and section forms are members (poly/poly2l.h, poly/polyml.h);
// rootl::highPass is in poly/rootl.h. A band transformation doubles the degree: a polyl
// above degree 101 or a polysl above degree 2 cannot hold the result.

#include "poly/poly2l.h"
#include "poly/polyl.h"

// s^n p(x/s) with the terms of p's roots at the origin trimmed (each trimmed term
// leaves the result divided by one further power of x); a constant is unchanged.
polyl highPass(const polyl& p, long double x);
// The same into out, whose flag is left as it was (a constant is copied whole).
void highPassInto(const polyl& p, long double x, polyl& out);

// (b s)^n p((s^2 + 1)/(b s)) and (s^2 + 1)^n p(b s/(s^2 + 1)); a constant is unchanged.
polyl bandPass(const polyl& p, long double b);
polysl bandPass(const polysl& p, long double b);
polyl bandStop(const polyl& p, long double b);
polysl bandStop(const polysl& p, long double b);
