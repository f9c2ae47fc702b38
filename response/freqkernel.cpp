// The double-precision sweeps of the frequency records (see response/freqkernel.h): each
// cascade packed into a double kernel's form, its points through the vector kernels in
// blocks (response/freqkernelblocks.cpp), and the points they do not vouch for through the
// long-double path.

#include "response/freqkernel.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <span>

#include "app/designvalues.h"
#include "numeric/constants.h"
#include "numeric/doubletrust.h"
#include "response/freqkernelsets.h"
#include "response/freqrecord.h"

namespace freqkernel {

namespace {

// Zero is accepted apart from the range, since absent terms are common. A NaN fails every
// comparison here and is refused, which sends the whole set to the long-double path.
bool Representable(long double c) {
  const long double a = fabsl(c);
  return a == 0.0L || (a >= doubletrust::packedValueFloor && a <= doubletrust::packedValueCeiling);
}

// The gain times a constant, the exponent kept apart.
void Gather(long double c, long double& mantissa, long long& exponent) {
  // frexpl brings the product back to a mantissa of 0.5 up to 1, so a long cascade's gain cannot
  // overflow or vanish on the way: 0.5 times 12 is 6, kept as 0.75 with 3 added to the exponent. A
  // zero constant makes the mantissa zero for good, which the packers test at the end.
  int e = 0;
  mantissa = frexpl(mantissa * c, &e);
  exponent += e;
}

// The cascade in the double kernel's form; false where the kernel cannot hold it.
bool PackSections(const polyml& m, AxisSet& t) {
  if (m.parallel || m.count < 0 || m.count > polyml::capacity) return false;
  t.numerators = t.denominators = 0;
  long double mantissa = 1.0L;
  long long exponent = 0;
  // Section 0 is packed like the others, so a set with a count of 0 still contributes its
  // numerator and denominator.
  for (int k = 0; k <= m.count; ++k) {
    const polysl* parts[2] = {&m.section[k].numerator, &m.section[k].denominator};
    for (int side = 0; side < 2; ++side) {
      const polysl& p = *parts[side];
      if (p.degree < 0 || p.degree > 2) return false;
      for (int i = 0; i <= p.degree; ++i)
        if (!Representable(p.c[i])) return false;
      const long double c0 = p.c[0], c1 = p.degree >= 1 ? p.c[1] : 0.0L, c2 = p.degree >= 2 ? p.c[2] : 0.0L;
      // The coefficients decide here, not the degree: a second-order polynomial whose upper terms
      // are zero is a constant and goes into the gain. A numerator 3 over a denominator 4 leaves
      // mantissa 0.75 and exponent 0, and takes no place in either array.
      if (c1 == 0.0L && c2 == 0.0L) {
        if (c0 == 0.0L && side == 1) return false;  // a zero denominator: the reference's value
        Gather(side == 0 ? c0 : 1.0L / c0, mantissa, exponent);
        continue;
      }
      const Quadratic q{static_cast<double>(c0), static_cast<double>(c1), static_cast<double>(c2)};
      if (side == 0) {
        // At s = jw the value is (c0 - c2 w^2) + j c1 w. Without c1 it stays on the real axis and
        // with c1 alone on the imaginary one, so its phase varies smoothly with w only when c1
        // stands beside another term.
        t.numeratorTurns[t.numerators] = c1 != 0.0L && (c0 != 0.0L || c2 != 0.0L);
        t.numerator[t.numerators++] = q;
      } else {
        t.denominator[t.denominators++] = q;
      }
    }
  }
  if (mantissa == 0.0L) return false;  // a zero constant: every value 0, as the reference gives it
  t.gainMantissa = static_cast<double>(mantissa);
  t.gainExponent = exponent;
  return true;
}

// The cascade's polynomials (of degree 4 at most) in the pair kernel's form; false where
// the kernel cannot hold it.
bool PackQuartics(const polyml& m, QuarticSet& t) {
  if (m.parallel || m.count < 0 || m.count > polyml::capacity) return false;
  t.numerators = t.denominators = 0;
  long double mantissa = 1.0L;
  long long exponent = 0;
  for (int k = 0; k <= m.count; ++k) {
    const polysl* parts[2] = {&m.section[k].numerator, &m.section[k].denominator};
    for (int side = 0; side < 2; ++side) {
      const polysl& p = *parts[side];
      if (p.degree < 0 || p.degree > 4) return false;
      for (int i = 0; i <= p.degree; ++i)
        if (!Representable(p.c[i])) return false;
      // Only degree 0 goes into the gain here. A polynomial of higher degree with zero upper
      // coefficients stays a quartic, unlike in PackSections, which looks at the coefficients.
      if (p.degree == 0) {
        if (p.c[0] == 0.0L && side == 1) return false;
        Gather(side == 0 ? p.c[0] : 1.0L / p.c[0], mantissa, exponent);
        continue;
      }
      Quartic q{};
      // Places above the degree are set to zero, not read from the polynomial: degree 1 with
      // coefficients 3 and 2 becomes 3, 2, 0, 0, 0.
      for (int i = 0; i <= 4; ++i) q.c[i] = i <= p.degree ? static_cast<double>(p.c[i]) : 0.0;
      if (side == 0) t.numerator[t.numerators++] = q;
      else t.denominator[t.denominators++] = q;
    }
  }
  if (mantissa == 0.0L) return false;
  t.gainMantissa = static_cast<double>(mantissa);
  t.gainExponent = exponent;
  return true;
}

// The roots of the cascade's polynomials (of degree 2 at most) in long double, rounded;
// false where the kernel cannot hold the set.
bool PackRoots(const polyml& m, CircleSet& t) {
  if (m.parallel || m.count < 0 || m.count > polyml::capacity) return false;
  t.zeros = t.poles = t.circleTurns = 0;
  long double mantissa = 1.0L;
  long long exponent = 0;
  // Adds one entry to the zeros or the poles. A conjugate pair takes a single entry, with its
  // positive imaginary part and the pair mark. A false return leaves the set half filled, so it
  // must not be used once PackRoots has failed.
  auto add = [&](bool zero, long double re, long double im, bool pair) {
    if (fabsl(re) > doubletrust::rootPartCeiling || fabsl(im) > doubletrust::rootPartCeiling) return false;
    const bool onCircle = fabsl(re * re + im * im - 1.0L) <= doubletrust::onCircleTolerance;
    // A net count: zeros on the circle add, poles on it subtract, and a pair counts twice, so a
    // single zero and a single pole both on the circle cancel.
    if (onCircle) t.circleTurns += (zero ? 1 : -1) * (pair ? 2 : 1);
    Root& r = zero ? t.zero[t.zeros++] : t.pole[t.poles++];
    r = Root{static_cast<double>(re), static_cast<double>(im), pair, onCircle};
    return true;
  };
  for (int k = 0; k <= m.count; ++k) {
    const polysl* parts[2] = {&m.section[k].numerator, &m.section[k].denominator};
    for (int side = 0; side < 2; ++side) {
      const polysl& p = *parts[side];
      if (p.degree < 0 || p.degree > 2) return false;
      for (int i = 0; i <= p.degree; ++i)
        if (!Representable(p.c[i])) return false;
      const long double c0 = p.c[0], c1 = p.degree >= 1 ? p.c[1] : 0.0L, c2 = p.degree >= 2 ? p.c[2] : 0.0L;
      const bool zero = side == 0;
      long double lead;
      if (c2 != 0.0L) {
        lead = c2;
        // Dividing by c2 leaves z^2 + b z + c. For z^2 - z + 1, disc is -3, which gives one pair
        // entry at 0.5 + j 0.866; its squared magnitude is 1, so it is also marked as on the
        // circle.
        const long double b = c1 / c2, c = c0 / c2, disc = b * b - 4.0L * c;
        if (disc < 0.0L) {
          if (!add(zero, -b / 2.0L, sqrtl(-disc) / 2.0L, true)) return false;
        } else {
          // the larger root first, the other from the product: neither cancels
          const long double big = -(b + (b < 0.0L ? -sqrtl(disc) : sqrtl(disc))) / 2.0L;
          // big is zero only when b and disc both are, and then c is zero too: a double root at
          // the origin, where the division would be 0/0. Otherwise z^2 - 3z + 2 gives big = 2 and
          // small = 2/2 = 1.
          const long double small = big != 0.0L ? c / big : 0.0L;
          if (!add(zero, big, 0.0L, false) || !add(zero, small, 0.0L, false)) return false;
        }
      } else if (c1 != 0.0L) {
        lead = c1;
        if (!add(zero, -c0 / c1, 0.0L, false)) return false;
      } else {
        if (c0 == 0.0L && side == 1) return false;  // a zero denominator: the reference's value
        lead = c0;
      }
      // The roots carry everything but the leading coefficient, so only that goes into the gain:
      // 2z^2 - 6z + 4 is stored as roots 2 and 1 with a factor of 2.
      Gather(side == 0 ? lead : 1.0L / lead, mantissa, exponent);
    }
  }
  if (mantissa == 0.0L) return false;
  t.gainMantissa = static_cast<double>(mantissa);
  t.gainExponent = exponent;
  return true;
}

// The long-double path's five values of one point from its value and delay.
void StoreLongDouble(complexl h, long double tau, int j, const FrequencyCurves& out) {
  const polarl p(h);
  out.db[j] = static_cast<double>(MagnitudeDb(p.magnitude));
  out.degrees[j] = static_cast<double>(p.angle * radToDeg);
  // The delay array is optional. LongDoubleCirclePoints has no delay to give and passes 0, so an
  // array supplied on that path receives zeros.
  if (out.delay != nullptr) out.delay[j] = static_cast<double>(tau);
  out.magnitude[j] = static_cast<double>(p.magnitude);
  out.radians[j] = static_cast<double>(p.angle);
}

// The long-double path on the circle at the points listed.
void LongDoubleCirclePoints(const polyml& m, const double* theta, const int* index, int n, const FrequencyCurves& out,
                            const ExactPoints& exact) {
  constexpr int chunk = 64;
  long double x[chunk];
  complexl h[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    // The list may skip points, so each value is read and written back at its own index in the
    // sweep. exact also takes that index, not the place in the list, and replaces the rounded
    // angle where it is given.
    for (int i = 0; i < points; ++i) x[i] = exact ? exact(index[start + i]) : theta[index[start + i]];
    m.valuesOnCircle(std::span<const long double>(x, points), std::span<complexl>(h, points));
    for (int i = 0; i < points; ++i) StoreLongDouble(h[i], 0.0L, index[start + i], out);
  }
}

// The long-double path at the points listed, its values rounded into the curves.
void LongDoublePoints(const polyml& m, const double* w, const int* index, int n, const FrequencyCurves& out,
                      const ExactPoints& exact) {
  constexpr int chunk = 64;
  long double x[chunk], tau[chunk];
  complexl h[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < points; ++i) x[i] = exact ? exact(index[start + i]) : w[index[start + i]];
    // Value and delay come from the same call, at the same unrounded frequency, so the two stay
    // consistent at each redone point.
    m.valuesOnAxis(std::span<const long double>(x, points), std::span<complexl>(h, points),
                   std::span<long double>(tau, points));
    for (int i = 0; i < points; ++i) StoreLongDouble(h[i], tau[i], index[start + i], out);
  }
}

}  // namespace
}  // namespace freqkernel

// Lists every point of each block, so the whole sweep takes the long-double path. The empty
// ExactPoints means the frequencies are used as the doubles they are.
void AxisCurvesLongDouble(const polyml& set, const double* w, int n, const FrequencyCurves& out) {
  constexpr int chunk = freqkernel::blockPoints;
  int index[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < points; ++i) index[i] = start + i;
    freqkernel::LongDoublePoints(set, w, index, points, out, ExactPoints());
  }
}

// Returns how many points took the long-double path: n when the set cannot be packed, otherwise
// those the kernel did not vouch for. The packed path writes all five curves, so the delay array
// must be present.
int AxisCurvesDouble(const polyml& set, const double* w, int n, const FrequencyCurves& out, const ExactPoints& exact) {
  freqkernel::AxisSet packed;  // 10 kB, on the stack: PackSections fills what the kernel reads
  if (!freqkernel::PackSections(set, packed)) {
    constexpr int chunk = freqkernel::blockPoints;
    int index[chunk];
    for (int start = 0; start < n; start += chunk) {
      const int points = n - start < chunk ? n - start : chunk;
      for (int i = 0; i < points; ++i) index[i] = start + i;
      freqkernel::LongDoublePoints(set, w, index, points, out, exact);
    }
    return n;
  }
  constexpr int chunk = freqkernel::blockPoints;
  alignas(64) double x[chunk], c[5][chunk], sure[chunk];
  int index[chunk];
  int fallBacks = 0;
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    // The last block may be short. Its tail is filled with 1.0 so that the kernel finds defined
    // values in a whole block; results past `points` are not copied out.
    for (int i = 0; i < chunk; ++i) x[i] = i < points ? w[start + i] : 1.0;
    freqkernel::RunAxisBlock(packed, x, points, c[0], c[1], c[2], c[3], c[4], sure);
    double* curves[5] = {out.db, out.degrees, out.delay, out.magnitude, out.radians};
    for (int k = 0; k < 5; ++k)
      for (int i = 0; i < points; ++i) curves[k][start + i] = c[k][i];
    // The kernel's values, doubtful ones included, are already in the curves, and the long-double
    // path then overwrites the flagged points. The order matters: copying afterwards would bring
    // the doubtful values back.
    int flagged = 0;
    for (int i = 0; i < points; ++i)
      if (sure[i] == 0.0) index[flagged++] = start + i;
    freqkernel::LongDoublePoints(set, w, index, flagged, out, exact);
    fallBacks += flagged;
  }
  return fallBacks;
}

void CircleCurvesLongDouble(const polyml& set, const double* theta, int n, const FrequencyCurves& out,
                            const ExactPoints& exact) {
  constexpr int chunk = freqkernel::blockPoints;
  int index[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < points; ++i) index[i] = start + i;
    freqkernel::LongDoubleCirclePoints(set, theta, index, points, out, exact);
  }
}

// As AxisCurvesDouble, but for angles on the unit circle and without a delay: four curves are
// filled, and out.delay is not touched by the packed blocks themselves.
int CircleCurvesDouble(const polyml& set, const double* theta, int n, const FrequencyCurves& out,
                       const ExactPoints& exact) {
  freqkernel::CircleSet packed;
  constexpr int chunk = freqkernel::blockPoints;
  int index[chunk];
  if (!freqkernel::PackRoots(set, packed)) {
    CircleCurvesLongDouble(set, theta, n, out, exact);
    return n;
  }
  alignas(64) double x[chunk], u[chunk], c[4][chunk], sure[chunk];
  int fallBacks = 0;
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < chunk; ++i) {
      x[i] = i < points ? theta[start + i] : 1.0;
      // What rounding took from the angle, passed beside it so that x + u keeps the extended
      // value. Doubles near 1000 lie about 1.1e-13 apart, so the angle there can be off by half of
      // that. Without exact there is no remainder to pass.
      u[i] = i < points && exact ? static_cast<double>(exact(start + i) - theta[start + i]) : 0.0;
    }
    freqkernel::RunCircleBlock(packed, x, u, points, c[0], c[1], c[2], c[3], sure);
    double* curves[4] = {out.db, out.degrees, out.magnitude, out.radians};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < points; ++i) curves[k][start + i] = c[k][i];
    int flagged = 0;
    for (int i = 0; i < points; ++i)
      if (sure[i] == 0.0) index[flagged++] = start + i;
    freqkernel::LongDoubleCirclePoints(set, theta, index, flagged, out, exact);
    fallBacks += flagged;
  }
  return fallBacks;
}

// Fills all five curves in one pass, the delay from the phase at two nearby angles per point. The
// kernel yields that phase difference directly; a point it does not vouch for gets both values in
// long double. Returns the number of such points.
int SweepCascadeOnCircle(data& record, long double stepFactor, const polyml& set, long double period) {
  const int n = record.pointCount;
  DifferenceDelay delay(stepFactor, record);
  freqkernel::CircleSet packed;
  const bool fast = freqkernel::PackRoots(set, packed);
  constexpr int chunk = freqkernel::blockPoints;
  alignas(64) double x[chunk], u[chunk], h[chunk], c[4][chunk], turn[chunk], sure[chunk];
  // each point's two angles in extended precision, as the long-double sweep forms them,
  // for the points of one block
  long double first[chunk], second[chunk];
  int fallBacks = 0;
  for (int start = 0; start <= n; start += chunk) {
    const int points = n + 1 - start < chunk ? n + 1 - start : chunk;
    for (int i = 0; i < points; ++i) {
      const long double wi = SweepFrequency(record, start + i);
      first[i] = delay.first(wi) * period;
      second[i] = delay.second(wi) * period;
    }
    for (int i = 0; i < chunk; ++i) {
      x[i] = i < points ? static_cast<double>(first[i]) : 1.0;
      u[i] = i < points ? static_cast<double>(first[i] - x[i]) : 0.0;
      // The step between the two angles is subtracted before any rounding. For angles 1 and 1.001,
      // rounding each first would cost the difference about three decimal digits, and the delay
      // rests on that difference.
      h[i] = i < points ? static_cast<double>(second[i] - first[i]) : 0.0;
      // Cleared for every block, so when the set could not be packed and no kernel runs, each
      // point falls through to the long-double branch.
      sure[i] = 0.0;
    }
    if (fast)
      freqkernel::RunCirclePairBlock(packed, x, u, h, points, c[0], c[1], c[2], c[3], turn, sure);
    for (int i = 0; i < points; ++i) {
      const int j = start + i;
      const long double wi = SweepFrequency(record, j);
      long double tau;
      // Both branches call delay.next once per point, in rising order, since the delay is worked
      // out along the sweep; a point must not be skipped or postponed.
      if (sure[i] != 0.0) {
        // arg H(z1) - arg H(z2) as the delay's difference takes it
        tau = delay.next(wi, -static_cast<long double>(turn[i]), 0.0L);
        record.curve[curveMagnitudeDb][j] = c[0][i];
        record.curve[curvePhaseDeg][j] = c[1][i];
        record.curve[curveMagnitude][j] = c[2][i];
        record.curve[curvePhaseRad][j] = c[3][i];
      } else {
        const long double angles[2] = {first[i], second[i]};
        complexl v[2];
        set.valuesOnCircle(std::span<const long double>(angles, 2), std::span<complexl>(v, 2));
        tau = delay.next(wi, Arg(v[0]), Arg(v[1]));
        const polarl p(v[0]);
        record.curve[curveMagnitudeDb][j] = static_cast<double>(MagnitudeDb(p.magnitude));
        record.curve[curvePhaseDeg][j] = static_cast<double>(p.angle * radToDeg);
        record.curve[curveMagnitude][j] = static_cast<double>(p.magnitude);
        record.curve[curvePhaseRad][j] = static_cast<double>(p.angle);
        ++fallBacks;
      }
      record.curve[curveGroupDelay][j] = static_cast<double>(tau);
    }
  }
  FinishFrequencyCurves(record);
  return fallBacks;
}

// Makes the work arrays for one call, on the heap and without asking for zeros: the sweep writes
// each entry before it reads it, and reads turns only where vouched is set.
int SweepCascadeOnAxis(data& record, long double stepFactor, const polyml& set) {
  const auto work = std::make_unique_for_overwrite<AxisPairWorkspace>();
  return SweepCascadeOnAxis(record, stepFactor, set, *work);
}

// The form for callers that keep a workspace between sweeps; nothing in it is carried from one
// call to the next. The first pass runs the kernel and collects the doubtful points, one call
// evaluates those, and the last pass takes the delays in order.
int SweepCascadeOnAxis(data& record, long double stepFactor, const polyml& set, AxisPairWorkspace& work) {
  const int n = record.pointCount;
  DifferenceDelay delay(stepFactor, record);
  long double* const frequency = work.frequency;
  long double* const first = work.first;
  long double* const second = work.second;
  SweepFrequencies(record, frequency);
  for (int i = 0; i <= n; ++i) {
    first[i] = delay.first(frequency[i]);
    second[i] = delay.second(frequency[i]);
  }
  freqkernel::QuarticSet packed;
  const bool fast = freqkernel::PackQuartics(set, packed);
  constexpr int chunk = freqkernel::blockPoints;
  alignas(64) double x[chunk], h[chunk], c[4][chunk], turn[chunk], sure[chunk];
  // The points the kernel cannot vouch for go to the long-double path in one call (its set
  // is packed once, not once a point), each as its pair of frequencies; the delay, which
  // runs through the points in order, is taken afterwards.
  double* const turns = work.turns;
  bool* const vouched = work.vouched;
  std::vector<long double> pairs;
  int fallBacks = 0;
  for (int start = 0; start <= n; start += chunk) {
    const int points = n + 1 - start < chunk ? n + 1 - start : chunk;
    for (int i = 0; i < chunk; ++i) {
      // The frequency is rounded without a remainder, unlike on the circle; only the distance to
      // the second frequency is formed in extended precision.
      x[i] = i < points ? static_cast<double>(first[start + i]) : 1.0;
      h[i] = i < points ? static_cast<double>(second[start + i] - first[start + i]) : 0.0;
      sure[i] = 0.0;
    }
    if (fast) freqkernel::RunAxisPairBlock(packed, x, h, points, c[0], c[1], c[2], c[3], turn, sure);
    for (int i = 0; i < points; ++i) {
      const int j = start + i;
      vouched[j] = sure[i] != 0.0;
      if (vouched[j]) {
        turns[j] = turn[i];
        record.curve[curveMagnitudeDb][j] = c[0][i];
        record.curve[curvePhaseDeg][j] = c[1][i];
        record.curve[curveMagnitude][j] = c[2][i];
        record.curve[curvePhaseRad][j] = c[3][i];
      } else {
        // Two entries per doubtful point, in sweep order; the last pass relies on this layout to
        // find them again.
        pairs.push_back(first[j]);
        pairs.push_back(second[j]);
        ++fallBacks;
      }
    }
  }
  std::vector<complexl> pairValues(pairs.size());
  if (fallBacks > 0) set.valuesOnAxis(std::span<const long double>(pairs), std::span<complexl>(pairValues));
  int next = 0;
  for (int j = 0; j <= n; ++j) {
    long double tau;
    if (vouched[j]) {
      // The turn is the phase at the second frequency less that at the first. Negated and set
      // against zero, it gives the same difference as the two arguments in the other branch.
      tau = delay.next(frequency[j], -static_cast<long double>(turns[j]), 0.0L);
    } else {
      // next counts the doubtful points met so far, not the sweep index: the third one reads
      // entries 4 and 5. It must advance exactly once for each point that is not vouched for.
      const complexl& v0 = pairValues[2 * next];
      const complexl& v1 = pairValues[2 * next + 1];
      ++next;
      tau = delay.next(frequency[j], Arg(v0), Arg(v1));
      const polarl p(v0);
      record.curve[curveMagnitudeDb][j] = static_cast<double>(MagnitudeDb(p.magnitude));
      record.curve[curvePhaseDeg][j] = static_cast<double>(p.angle * radToDeg);
      record.curve[curveMagnitude][j] = static_cast<double>(p.magnitude);
      record.curve[curvePhaseRad][j] = static_cast<double>(p.angle);
    }
    record.curve[curveGroupDelay][j] = static_cast<double>(tau);
  }
  FinishFrequencyCurves(record);
  return fallBacks;
}

// Takes the unit from the global setting; the form with inHertz lets a caller choose it instead.
void SweepFrequenciesDouble(const data& record, double* w) { SweepFrequenciesDouble(record, w, hertzUnits != 0); }

void SweepFrequenciesDouble(const data& record, double* w, bool inHertz) {
  const int n = record.pointCount;
  if (!record.logX) {
    for (int i = 0; i <= n; ++i) w[i] = static_cast<double>(SweepFrequency(record, i, inHertz));
    return;
  }
  // the exponent in extended precision, rounded once; the power in double
  constexpr int chunk = freqkernel::blockPoints;
  alignas(64) double x[chunk];
  const long double a = record.lnXStart, b = record.lnXStop;
  for (int start = 0; start <= n; start += chunk) {
    const int points = n + 1 - start < chunk ? n + 1 - start : chunk;
    // Equal steps between the logarithms of the limits: from 1 to 100 with n = 2, the middle
    // exponent is 2.303 and the point is 10. n divides here, so a logarithmic sweep needs a
    // pointCount of at least 1.
    for (int i = 0; i < chunk; ++i) x[i] = i < points ? static_cast<double>(a + (start + i) * (b - a) / n) : 0.0;
    freqkernel::RunExpBlock(x, points);
    for (int i = 0; i < points; ++i) w[start + i] = x[i];
  }
}
