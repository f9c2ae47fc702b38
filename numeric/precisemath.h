#pragma once
// Elementary functions of the multi-precision real at its full working precision (about
// 80 decimal digits), for the computations whose inputs must be held wider than an
// extended real: closed-form poles and zeros of high-order prototypes.
//
// `Sqrt(precise)` and `Pow(precise, y)` of numeric/precise.h go through the extended real
// and keep only its 64 bits; the functions here do not. Each starts from the extended
// result and refines it, or sums a series after an exact argument reduction, so that the
// relative error stays near the last digit (cut arithmetic: a few units of 2^-270).
//
// Domain: SqrtP of a negative value and LogP of a value at or below zero give precise
// infinity (the type's stand-in for not-a-number); ExpP saturates to infinity above the
// exponent range and gives zero below it. The trigonometric functions take arguments of
// moderate size (|x| below 2^60); larger arguments lose the reduction's accuracy.

#include "numeric/precise.h"

precise PiP();               // pi
precise Ln2P();              // ln 2
precise SqrtP(const precise& x);
precise ExpP(const precise& x);
precise LogP(const precise& x);  // natural logarithm
precise SinP(const precise& x);
precise CosP(const precise& x);
precise AtanP(const precise& x);  // in (-pi/2, pi/2)
precise SinhP(const precise& x);
precise CoshP(const precise& x);
precise AsinhP(const precise& x);
