/*
 * Turns element values and an angular frequency into one complex impedance, folding losses in
 * stepwise for the lossy pair and none for the ideal pair; no state is shared.
 */
#include "passive/elementmodels.h"

#include <algorithm>

complexl CapacitorImpedance(long double c, long double q, long double rs, long double rp,
                            long double w, unsigned char lossless) {
  const long double x = w * c;
  complexl z(openImpedance, 0.0L);
  if (x != 0.0L) {
    z = complexl(0.0L, 1.0L / -x);
    if (!lossless && q != 0.0L) {
      const long double qr = q / x;  // the Q loss across the capacitor
      // An open z carries no current, so the resistance replaces it outright instead of being
      // combined with 1e300.
      if (IsOpen(z)) z = complexl(qr, 0.0L);
      else z.parallel(qr);
    }
  }
  if (!lossless) {
    z.re += rs;
    if (rp != 0.0L) {
      if (IsOpen(z)) z = complexl(rp, 0.0L);
      else z.parallel(rp);
    }
  }
  return z;
}

complexl InductorImpedance(long double l, long double q, long double rs, long double rp,
                           long double w, unsigned char lossless) {
  const long double x = w * l;
  const long double r = !lossless && q != 0.0L ? x / q : 0.0L;
  complexl z(r, x);
  if (!lossless) {
    if (rp != 0.0L) z.parallel(rp);
    z.re += rs;
  }
  return z;
}

complexl IdealCapacitorImpedance(long double a, long double b) {
  long double x = a * b;
  // A zero product becomes 1e-300, so the result is -j1e300: finite, yet still open to IsOpen.
  x = x < 0.0L ? std::min(-1e-300L, x) : std::max(1e-300L, x);
  return 1.0L / complexl(0.0L, x);
}

complexl IdealInductorImpedance(long double a, long double b) { return complexl(0.0L, a * b); }
