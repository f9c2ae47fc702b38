#pragma once
// Guarded elementary functions over extended reals (and a few over doubles and ints).
//
// The rest of the program calls these instead of the C library directly. Each gives an
// exact result at its trivial points (logarithms at 1, exponentials at 0, zero bases of
// the powers, sinc and I0 at 0), tested by exact comparison before any library call;
// every other argument goes to the library function unchanged.

#include "numeric/extended.h"

// Rounding to the nearest integral value; an exact half goes toward minus infinity
// (2.5 -> 2, -2.5 -> -3). The int forms saturate outside the int range and give 0 for NaN.
long double RoundNearestD(double x);  // computed in double, returned widened
int RoundNearestIntD(double x);
long double RoundNearestL(long double x);
int RoundNearestIntL(long double x);

// Absolute value, minimum and maximum. The letters after Min/Max give the argument
// types (L extended, D double); of two equal arguments the second is returned.
long double AbsL(long double x);  // either signed zero gives +0
long double AbsD(double x);
long double MinLL(long double a, long double b);
long double MinDL(double a, long double b);
long double MinLD(long double a, double b);
long double MinDD(double a, double b);
long double MaxLL(long double a, long double b);
long double MaxDL(double a, long double b);
long double MaxLD(long double a, double b);
long double MaxDD(double a, double b);
int MinInt(int a, int b);
int MaxInt(int a, int b);

// Powers.
long double PowIntL(long double x, int n);  // 0 for x == 0 whatever n
long double PowIntD(double x, int n);       // the same in double steps
int IntPow(int a, int n);                   // 32-bit product, wrapping; 1 for n <= 0
long double SignedPowLL(long double x, long double p);  // sign(x) |x|^p
long double SignedPowLD(long double x, double p);
long double Pow10L(long double x);
double Pow10D(double x);
long double Pow10Int(int n);  // exact through 10^20

// Roots, logarithms, exponentials.
long double SqrtL(long double x);
long double SignedSqrt(long double x);
long double LnL(long double x);
long double Log10L(long double x);
long double ExpL(long double x);
long double LogBase(long double x, int base);

// Trigonometric and hyperbolic.
long double SinL(long double x);
long double CosL(long double x);
long double TanL(long double x);
long double SinhL(long double x);
long double CoshL(long double x);
long double SecL(long double x);
long double AsinhL(long double x);
long double AcoshL(long double x);

// sin(x)/x, unnormalised (no factor pi); 1 at 0.
long double Sinc(long double x);

// Modified Bessel function of the first kind, order zero. Always returns: NaN for NaN,
// +inf where the value leaves the extended range (|x| above about 11362).
long double BesselI0(long double x);
