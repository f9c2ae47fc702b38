#include "prototype/stopbandtools.h"

#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "prototype/objects.h"

long double RelativeBandwidth() {
  return static_cast<long double>(passBandWidth) / static_cast<long double>(passBandFrequency);
}

long double ZigZagSpread(long double b, long double ratio) {
  return b * SqrtL(MaxLL(0.1L, RelativeBandwidth())) * PowIntL(ratio * 0.9090909090909091L, 3);
}

void SpreadZeros(rootl& r, long double v, bool keyIsRealPart) {
  if (r.count == 0 || v == 0.0L) return;
  auto key = [keyIsRealPart](complexl z) { return AbsL(keyIsRealPart ? z.re : z.im); };
  long double m = key(r.root[1]);
  for (int i = 2; i <= r.count; ++i) m = MinLL(m, key(r.root[i]));
  for (int i = 1; i <= r.count; ++i) r.root[i] = r.root[i] * (1.0L + (key(r.root[i]) - m) / v);
}

bool ZigZagNeedsPrecise(int n, long double b) {
  return (n >= 6 && b < 0.04999L) || (n >= 8 && b < 0.14999L) || (n >= 10 && b < 0.29999L) ||
         (n >= 12 && b < 0.99999L) || n >= 14;
}

void SetStopBandFrequencyFromRatio(long double ratio) {
  const long double f = passBandFrequency;
  const long double w = passBandWidth;
  if (lowPassClass) {
    stopBandFrequency = static_cast<double>(ratio * f);
  } else if (highPassClass) {
    stopBandFrequency = static_cast<double>(f / MaxLL(1e-100L, ratio));
  } else if (bandPassClass) {
    stopBandFrequency = static_cast<double>(ratio * w);
  } else if (bandStopClass) {
    stopBandFrequency = static_cast<double>(w / MaxLL(1e-100L, ratio));
  }
}

void PlaceAsymmetricParameters(polyl& w, const rootl& r, long double lo, long double x) {
  const int t = w.degree;
  int bottom = 1;
  int top = t - 1;
  for (int i = 1; i <= r.count; i += 2) {
    const long double tau = AbsL(r.root[i].im) / lo;
    const long double nu = SqrtL(AbsL((tau * tau - x * x) / (1.0L - tau * tau)));
    if (nu < 1.0L && bottom + 1 <= t) {
      w.c[bottom] = w.c[bottom + 1] = nu;
      bottom += 2;
    } else if (nu > x && top >= 1) {
      w.c[top] = w.c[top + 1] = nu;
      top -= 2;
    }
  }
}

void BuildSymmetricOrAsymmetric(void (*symmetric)(const DesignControlState&), void (*asymmetric)()) {
  if (filterOrderHi == 0) {
    symmetric(CurrentDesignControls());
  } else {
    asymmetric();
  }
  classicalProto.valid = 1;
}
