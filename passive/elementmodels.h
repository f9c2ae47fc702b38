#pragma once
// The impedance of one capacitor or inductor at one angular frequency, as every numeric
// analysis of lumped and line circuits takes it.
//
// An open element is the finite value 1e300 + j0, and any value whose modulus is above
// 1e299 counts as open. A Q of 0 means no Q loss, a series resistance of 0 adds nothing and
// a parallel resistance of 0 is not applied (it is no short). A non-zero `lossless` byte
// makes the element ideal: Q and both resistances are then ignored. Every comparison with
// zero is exact; negative values are taken as they come.

#include "numeric/complexl.h"

inline constexpr long double openImpedance = 1e300L;
// Above this modulus an impedance is open.
inline constexpr double openThreshold = 1e299;

inline bool IsOpen(const complexl& z) { return z > openThreshold; }

// ((1/(jwC) parallel Q/(wC)) + rs) parallel rp; open at wC = 0 (then rs, or rp alone).
complexl CapacitorImpedance(long double c, long double q, long double rs, long double rp,
                            long double w, unsigned char lossless);
// ((wL/Q + jwL) parallel rp) + rs: here the parallel resistance spans the coil only.
complexl InductorImpedance(long double l, long double q, long double rs, long double rp,
                           long double w, unsigned char lossless);
// 1/(j a b), the product kept at least 1e-300 from zero (its sign kept).
complexl IdealCapacitorImpedance(long double a, long double b);
// j a b.
complexl IdealInductorImpedance(long double a, long double b);
