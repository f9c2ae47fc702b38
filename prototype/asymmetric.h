#pragma once
// Characteristic-function routines of asymmetric band-pass designs (unequal low order n
// and high order h, band centre 1) and of the zig-zag arrangement of odd orders.
//
// BuildAsymmetricNumerator: from one value per transmission zero (1 for a zero at
// infinity, x for a zero at the origin) and the edge ratio x = upper/lower edge, the
// equiripple numerator (s^2 + 1)^m E(y), y^2 = (s^2 + x^2)/(s^2 + 1), E the even part of
// prod (s - w_i) scaled to E(0) = 1, then s -> sqrt(x) s. Only the target's numerator is
// written.
//
// MapAsymmetricZeros: the transmission zeros that belong to the reflection zeros of N by
// the reciprocal relation t + 1/t = (stop-band ratio / z) D in each half of the band; it
// returns their polynomial, lists them in R, and writes the centre of N's reflection
// zeros into `scale`.
//
// EvenOddRatioFromRoots, ComposeEvenPart: the zig-zag numerator's even/odd ratio and the
// composition (s^2 + a^2)^m E(y), y^2 = (s^2 + b^2)/(s^2 + a^2).

#include "numeric/precise.h"
#include "numeric/vectorl.h"
#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyp.h"
#include "poly/rootl.h"

void BuildAsymmetricNumerator(const polyl& w, long double x, poly2l& target);
polyl MapAsymmetricZeros(const polyl& n, long double relativeWidth, int highOrder, double lowerRatio,
                         double upperRatio, double& scale, rootl& r);
poly2l EvenOddRatioFromRoots(const poly2l& p, const polyl& values, long double a, long double b);
// The same in multi-precision arithmetic: the values are v.v[1..v.count].
poly2p EvenOddRatioFromRootsPrecise(const poly2p& p, const vectorp& values, const precise& a, const precise& b);
polyl ComposeEvenPart(const polyl& p, long double a, long double b);
polyp ComposeEvenPartPrecise(const polyp& p, const precise& a, const precise& b);
