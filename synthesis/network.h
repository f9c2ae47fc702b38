#pragma once
// The network functions of the doubly terminated lossless realisation of the design: the
// reflection coefficient rho(s) = F(s)/D(s) on the prototype side (reflectionWork), after
// the class transformation (reflectionFunction, normalised frequency) and as a section set
// in rad/s (reflectionCascade), the zeros of asymmetric classical designs in rad/s
// (reflectionZeros), and the two driving-point functions the ladder synthesis realises
// (ladderFunction: (D + F)/(D - F), or the even/odd split of D for a singly terminated
// design; ladderFunction2: the even/odd split of D).
//
// A cache: reflectionFunction's valid mark is the mark of the whole set. A zero load is
// refused with a box, and then the continuous design is marked stale too. A ladder
// function that was not formed is marked not valid.

void BuildNetworkFunctions();

// The even-order equal-ripple designs cannot match equal terminations: their DC loss holds
// the source-to-load ratio of the realisation inside a bound. Whether the design is one of
// them, and the ratio its network is built for from the ratio r asked for (a ratio above 1
// is taken from the other end, as 1/r) and the pass-band ripple in dB.
struct DesignControlState;
bool HoldsTerminationBelowDcLoss(const DesignControlState& controls);
// The same with the state of "EvenPass" given (checked and shown).
bool HoldsTerminationBelowDcLoss(bool evenPassModification);
long double NetworkSourceRatio(long double r, long double rippleDb);

// The even/odd split of a polynomial of degree n: the coefficients of n's parity over
// those of the other parity (degree n - 1).
struct poly2l;
struct polyl;
poly2l EvenOddSplit(const polyl& d);
