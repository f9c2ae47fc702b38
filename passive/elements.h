#pragma once
// An element as a rational function of s: a s (plus a constant when asked) and 1/(a s)
// (in parallel with a constant when asked). The ladder synthesis builds the transformed
// arms of band designs from them; the circuit analysis builds whole circuits from them.

#include "poly/poly2l.h"

// (a s + b)/1 with useB set (b added whether it is 0 or not), (a s)/1 otherwise.
poly2l ElementRationalLinear(long double a, long double b, bool useB);
// 1/(a s); with useB set and b not 0, that in parallel with b: b/(a b s + 1). a = 0 gives
// the denominator 0 s, an open element.
poly2l ElementRationalInverse(long double a, long double b, bool useB);
