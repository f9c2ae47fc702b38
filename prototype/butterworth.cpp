/*
 * Forms the maximally flat characteristic function K = N/D, adds the user's stop-band zeros to D
 * and, for unequal orders, refits N to the band edges. ButterworthPrototypeFunction first sets up
 * N and D from the orders, then PlaceStopBandZeroFactors edits D, and PlaceStopBandZeros fits N
 * against that finished D. The degree returned by the second step later decides whether the design
 * is refused.
 */
#include "prototype/butterworth.h"

#include <cmath>

#include "numeric/complexl.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"

namespace {

constexpr long double halfPower = 0.5L;
constexpr long double edgeTolerance = 1e-5L;

// |H(jw)|^2 - 1/2 for K = c N(f s)/D, with c chosen so that the first edge is at half
// power; N and D are evaluated directly (the mirror products are |N|^2 and |D|^2 there).
struct EdgeFit {
  const polyl& n;
  const polyl& d;
  long double first;
  long double second;
  int evaluations = 0;

  long double levelFor(long double f) {
    ++evaluations;
    const long double nv = Abs(valueAt(n, complexl(0.0L, f * first)));
    const long double dv = Abs(valueAt(d, complexl(0.0L, first)));
    // Makes c |N| equal to |D| at the first edge, hence |K| = 1 and |H|^2 = 1/2 there. A numerator
    // that vanishes at the edge leaves the level at 1.
    return nv == 0.0L ? 1.0L : dv / nv;
  }
  // Error at the second edge once the level has been set at the first.
  long double error(long double f) {
    const long double c = levelFor(f);
    const long double nv = c * Abs(valueAt(n, complexl(0.0L, f * second)));
    const long double dv = Abs(valueAt(d, complexl(0.0L, second)));
    const long double sum = nv * nv + dv * dv;
    // If c |N| is twice |D| at the second edge, |H|^2 is 1/5 and the error -0.3; a negative error
    // means too much loss there.
    return (sum == 0.0L ? 0.0L : dv * dv / sum) - halfPower;
  }
};

}  // namespace

int PlaceStopBandZeros(poly2l& k, long double a, long double b, int n, int h, long double& scale) {
  // Here scale is an input that gets inverted; in the fit below it is purely an output.
  if (h == 0) {
    scale = 1.0L / scale;
    return 0;
  }
  const long double first = h <= n ? a : b;
  const long double second = h <= n ? b : a;
  // The trial factors are all applied to this unscaled copy, so they do not accumulate.
  const polyl original = k.numerator;
  EdgeFit fit{original, k.denominator, first, second};
  auto negative = [](long double e) { return e < 0.0L; };
  long double f = 1.0L;
  const long double e0 = fit.error(f);
  if (AbsL(e0) > edgeTolerance) {
    // Bracket the frequency factor, widening by 2 per cent a side at a time from 1.
    long double lowF = f, highF = f, eLowF = e0, eHighF = e0;
    long double left = 0.0L, right = 0.0L, eLeft = 0.0L;
    bool found = false;
    // Alternates one step up and one down, so the sign change nearest to 1 is found first to
    // within a step. After 400 steps the search spans factors of about 2750 each way.
    for (int step = 1; step <= 400 && !found; ++step) {
      const long double up = highF * 1.02L;
      const long double eUp = fit.error(up);
      if (negative(eUp) != negative(eHighF)) {
        left = highF, eLeft = eHighF, right = up, found = true;
        break;
      }
      highF = up, eHighF = eUp;
      const long double down = lowF / 1.02L;
      const long double eDown = fit.error(down);
      if (negative(eDown) != negative(eLowF)) {
        left = down, eLeft = eDown, right = lowF, found = true;
        break;
      }
      lowF = down, eLowF = eDown;
    }
    if (found) {
      // Bisection in log f until the second edge is within the tolerance.
      for (int pass = 0; pass < 200; ++pass) {
        // The geometric mean halves the interval in log f: between 1.02 and 1.0404 it tries about
        // 1.0301. The sign at left alone tells which end to move.
        f = SqrtL(left * right);
        const long double e = fit.error(f);
        if (AbsL(e) <= edgeTolerance) break;
        if (negative(e) == negative(eLeft)) {
          left = f, eLeft = e;
        } else {
          right = f;
        }
      }
    } else {
      // With no sign change in range, the outer end with the smaller error is taken.
      f = AbsL(eLowF) < AbsL(eHighF) ? lowF : highF;
    }
  }
  // The level depends on f, so it is computed again for the final factor, which adds one to the
  // evaluation count.
  const long double c = fit.levelFor(f);
  k.numerator = original;
  scaleFrequency(k.numerator, f);
  k.numerator *= c;
  scale = 1.0L / f;
  return fit.evaluations;
}

int PlaceStopBandZeroFactors(polyl& d, const polyl& zeros, int m, bool asymmetric, bool exchanged,
                             bool highPassClass) {
  int degree = d.degree;
  if (asymmetric) {
    for (int k = 1; k <= m; ++k) {
      const long double z = AbsL(zeros.c[k]);
      if ((z < 1.0L && !highPassClass) || (z > 1.0L && highPassClass)) {
        // The count goes on below zero while D is no longer divided, so the result shows that
        // there were too many zeros. With D = s^3, one such zero leaves s, and two give -1. A zero
        // exactly at 1 cancels nothing.
        degree -= 2;
        if (degree >= 0) d >>= 2;
      }
    }
  }
  // D is then only partly edited, and the caller has to discard the design.
  if (degree < 0) return degree;
  for (int k = 1; k <= m; ++k) {
    const long double z = zeros.c[k];
    long double w = z * z;
    // A zero at ratio 0 is kept out of the inversion and adds a plain factor s^2.
    if (exchanged && w != 0.0L) w = 1.0L / w;
    // The sign carries the kind of pair: z = -2 gives s^2 - 4, with zeros on the real axis, while
    // z = 2 gives s^2 + 4.
    if (z < 0.0L) w = -w;
    d *= polyl(1.0L, 0.0L, w);
  }
  return d.degree;
}

ClassicalResult ButterworthPrototypeFunction(const ClassicalInputs& in) {
  ClassicalResult r = StartClassicalResult(in);
  poly2l& k = r.function;
  const int n = in.filterOrder;
  const int h = in.filterOrderHi;
  const int c = in.stopBandZeroCount;
  // Extra zeros beyond half the total order are ignored, not refused.
  const int m = MinInt(c, (n + h) / 2);
  if (n < 1) {
    r.refuse("Buttorworth Filter Minimum Order Is 1.");
    return r;
  }
  polyl& num = k.numerator;
  polyl& den = k.denominator;
  if (h == 0) {
    num = polyl::monomial(1.0L, n);
    den = polyl(1.0L);
  } else {
    const double width = in.passBandWidth / in.passBandFrequency;
    // With equal orders and no stop-band zeros, |K| = (|1 - w^2| / (B w))^n, which is 1 where |1 -
    // w^2| = B w. The level B^h thus already puts both edges at half power.
    den = polyl::monomial(static_cast<long double>(std::pow(width, h)), h);
    num = polyl(1.0L, 0.0L, 1.0L) ^ ((n + h) / 2);
    if ((n + h) % 2 == 1) num *= polyl(1.0L, 1.0L);
  }
  // Must precede the edge fit, which evaluates D at the band edges.
  const int denDegree = PlaceStopBandZeroFactors(den, in.stopBandZeroRatios, m, h != 0 && c > 0,
                                                 h != 0 && in.bandPassClass && in.highPassClass, in.highPassClass);
  if (denDegree >= 0) {
    // Unequal orders make the two skirts differ, so one level cannot serve both edges and the fit
    // is needed.
    if (h != 0 && h != n) {
      long double scale = 1.0L;
      PlaceStopBandZeros(k, static_cast<long double>(in.lowerBandEdge) / in.passBandFrequency,
                         static_cast<long double>(in.upperBandEdge) / in.passBandFrequency, n, h, scale);
      k.design.frequencyScale = static_cast<double>(scale);
    }
  }
  if (h != 0 && c > 0) {
    // A negative degree means more zeros on the cancelling side than D had pairs at the origin; a
    // degree above the numerator's means too many on the other side. With h = 4 and n = 2, three
    // zeros above the centre give 4 + 6 = 10 against 6. The exchange marked by highPassClass swaps
    // which message applies.
    const bool tooLow = (denDegree < 0 && !in.highPassClass) || (denDegree > num.degree && in.highPassClass);
    const bool tooHigh = (denDegree < 0 && in.highPassClass) || (denDegree > num.degree && !in.highPassClass);
    if (tooLow) {
      r.refuse("Number of Zeros Less Than Center Frequency", "Cannot Exceed Half the High Order.");
      return r;
    }
    if (tooHigh) {
      r.refuse("Number of Zeros Greater Than Center Frequency", "Cannot Exceed Half the Low Order.");
      return r;
    }
  }
  // Set after the last refusal, so a refused result does not get the mark here.
  k.valid = 1;
  return r;
}

void BuildButterworthPrototype() { WriteClassicalResult(ButterworthPrototypeFunction(CurrentClassicalInputs())); }
