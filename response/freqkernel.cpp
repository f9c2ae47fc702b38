// The double-precision sweeps of the frequency records (see response/freqkernel.h). The
// file is compiled once per instruction set: Highway's foreach_target includes it again for
// each, and the dispatch picks the best the processor runs on the first call.

#ifndef RESPONSE_FREQKERNEL_SHARED
#define RESPONSE_FREQKERNEL_SHARED

#include "response/freqkernel.h"

#include <cmath>
#include <cstddef>

#include "numeric/constants.h"
#include "response/freqrecord.h"

namespace freqkernel {

// The points of one call of a block kernel: a multiple of every vector length.
constexpr int blockPoints = 256;

// A second-order section polynomial c0 + c1 x + c2 x^2 in double.
struct Quadratic {
  double c0, c1, c2;
};

// The non-constant polynomials of a cascade, in section order; the constant ones (section
// 0's overall constant, constant numerators and denominators) are gathered into the gain,
// kept as a mantissa and a power of two so that no product of constants leaves the range.
struct AxisSet {
  int numerators = 0, denominators = 0;
  Quadratic numerator[polyml::capacity + 1];
  bool numeratorTurns[polyml::capacity + 1];  // clear where the phase slope is 0 at every w
  Quadratic denominator[polyml::capacity + 1];
  double gainMantissa = 1.0;
  long long gainExponent = 0;
};

}  // namespace freqkernel

#endif  // RESPONSE_FREQKERNEL_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "response/freqkernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace freqkernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using DU = hn::RebindToUnsigned<D>;
using DI = hn::RebindToSigned<D>;
using V = hn::Vec<D>;
using VU = hn::Vec<DU>;
using VI = hn::Vec<DI>;
using M = hn::Mask<D>;

// A term may cancel against the others of its polynomial down to this fraction of their
// size: the double rounding then stays below 1e-13 of the section's value.
constexpr double cancellationLimit = 1024.0;
// The parts' range: four sections multiply without leaving the normal doubles, and the
// delay's products of two sizes stay finite.
constexpr double partCeiling = 1e75, partFloor = 1e-75;
constexpr int sectionsPerRescale = 4;

// re + j im scaled by the power of two that brings max(|re|, |im|) into [1, 2), its
// exponent added to e. (A lane outside the normal range gives garbage, never a trap; such
// a lane is marked and recomputed.)
HWY_INLINE void Rescale(V& re, V& im, VI& e) {
  const D d;
  const DU du;
  const DI di;
  const V size = hn::Max(hn::Abs(re), hn::Abs(im));
  const VU biased = hn::ShiftRight<52>(hn::BitCast(du, size));
  const V scale = hn::BitCast(d, hn::ShiftLeft<52>(hn::Sub(hn::Set(du, 2046), biased)));
  re = hn::Mul(re, scale);
  im = hn::Mul(im, scale);
  e = hn::Add(e, hn::Sub(hn::BitCast(di, biased), hn::Set(di, 1023)));
}

// 2^k for k clamped into the normal exponents.
HWY_INLINE V PowerOfTwo(VI k) {
  const D d;
  const DI di;
  const VI clamped = hn::Min(hn::Max(k, hn::Set(di, -1022)), hn::Set(di, 1023));
  return hn::BitCast(d, hn::ShiftLeft<52>(hn::Add(clamped, hn::Set(di, 1023))));
}

// The parts of q at s = j w (re = c0 - c2 w^2, im = c1 w, in the long-double kernel's
// order), and whether they are sure: no cancellation beyond the limit, inside the range.
HWY_INLINE M AxisParts(const Quadratic& q, V w, V p2, V& re, V& im) {
  const D d;
  const V c0 = hn::Set(d, q.c0), c2 = hn::Set(d, q.c2);
  re = hn::Add(c0, hn::Mul(c2, p2));
  im = hn::Mul(hn::Set(d, q.c1), w);
  const V terms = hn::Add(hn::Add(hn::Abs(c0), hn::Abs(hn::Mul(c2, p2))), hn::Abs(im));
  const V size = hn::Add(hn::Abs(re), hn::Abs(im));
  const M cancelled = hn::Le(terms, hn::Mul(hn::Set(d, cancellationLimit), size));
  const M ranged = hn::And(hn::Le(terms, hn::Set(d, partCeiling)), hn::Ge(size, hn::Set(d, partFloor)));
  return hn::And(cancelled, ranged);
}

// The rise of d/dw arg q(jw) over |q|^2: c1 (c0 + c2 w^2).
HWY_INLINE V AxisRise(const Quadratic& q, V p2) {
  const D d;
  return hn::Mul(hn::Set(d, q.c1), hn::Sub(hn::Set(d, q.c0), hn::Mul(hn::Set(d, q.c2), p2)));
}

// atan2(y, x) from the vector arc tangent of a ratio at most 1, with the quadrant fixed.
HWY_INLINE V Angle(V y, V x) {
  const D d;
  const V ax = hn::Abs(x), ay = hn::Abs(y);
  const V t = hn::Div(hn::Min(ax, ay), hn::Max(ax, ay));
  V a = hn::Atan(d, t);
  a = hn::IfThenElse(hn::Gt(ay, ax), hn::Sub(hn::Set(d, 1.5707963267948966), a), a);
  a = hn::IfThenElse(hn::Lt(x, hn::Zero(d)), hn::Sub(hn::Set(d, 3.141592653589793), a), a);
  return hn::IfThenElse(hn::Lt(y, hn::Zero(d)), hn::Neg(a), a);
}

// The five curves and the sure mark (1 sure, 0 not) of n points; every buffer holds
// blockPoints (the points past n are read and written as whole vectors).
void AxisBlock(const AxisSet& s, const double* HWY_RESTRICT w, int n, double* HWY_RESTRICT db,
               double* HWY_RESTRICT degrees, double* HWY_RESTRICT delay, double* HWY_RESTRICT magnitude,
               double* HWY_RESTRICT radians, double* HWY_RESTRICT sure) {
  const D d;
  const DI di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int sections = s.numerators > s.denominators ? s.numerators : s.denominators;
  for (int i = 0; i < n; i += lanes) {
    const V x = hn::LoadU(d, w + i);
    const V p2 = hn::Neg(hn::Mul(x, x));
    V nr = hn::Set(d, s.gainMantissa), ni = hn::Zero(d), dr = hn::Set(d, 1.0), dj = hn::Zero(d);
    VI ne = hn::Set(di, s.gainExponent), de = hn::Zero(di);
    V tau = hn::Zero(d);
    M ok = hn::FirstN(d, static_cast<std::size_t>(lanes));
    for (int k = 0; k < sections; ++k) {
      if (k < s.denominators) {
        const Quadratic& q = s.denominator[k];
        V re, im;
        ok = hn::And(ok, AxisParts(q, x, p2, re, im));
        const V size = hn::Add(hn::Mul(re, re), hn::Mul(im, im));
        const V a = dr;
        dr = hn::Sub(hn::Mul(a, re), hn::Mul(dj, im));
        dj = hn::Add(hn::Mul(a, im), hn::Mul(dj, re));
        if (k < s.numerators && s.numeratorTurns[k]) {
          const Quadratic& z = s.numerator[k];
          V zr, zi;
          ok = hn::And(ok, AxisParts(z, x, p2, zr, zi));
          const V zsize = hn::Add(hn::Mul(zr, zr), hn::Mul(zi, zi));
          // one quotient for both slopes: the sizes are bounded, so is their product
          const V rise = hn::Sub(hn::Mul(AxisRise(q, p2), zsize), hn::Mul(AxisRise(z, p2), size));
          tau = hn::Add(tau, hn::Div(rise, hn::Mul(size, zsize)));
          const V b = nr;
          nr = hn::Sub(hn::Mul(b, zr), hn::Mul(ni, zi));
          ni = hn::Add(hn::Mul(b, zi), hn::Mul(ni, zr));
        } else {
          tau = hn::Add(tau, hn::Div(AxisRise(q, p2), size));
        }
      }
      if (k < s.numerators && !(k < s.denominators && s.numeratorTurns[k])) {
        V zr, zi;
        ok = hn::And(ok, AxisParts(s.numerator[k], x, p2, zr, zi));
        const V b = nr;
        nr = hn::Sub(hn::Mul(b, zr), hn::Mul(ni, zi));
        ni = hn::Add(hn::Mul(b, zi), hn::Mul(ni, zr));
        if (s.numeratorTurns[k]) {
          const V zsize = hn::Add(hn::Mul(zr, zr), hn::Mul(zi, zi));
          tau = hn::Sub(tau, hn::Div(AxisRise(s.numerator[k], p2), zsize));
        }
      }
      if (k % sectionsPerRescale == sectionsPerRescale - 1) {
        Rescale(nr, ni, ne);
        Rescale(dr, dj, de);
      }
    }
    Rescale(nr, ni, ne);
    Rescale(dr, dj, de);
    // H = N / D: the angle from N conj(D), |H|^2 from the two sizes and the exponents
    const V hr = hn::Add(hn::Mul(nr, dr), hn::Mul(ni, dj));
    const V hi = hn::Sub(hn::Mul(ni, dr), hn::Mul(nr, dj));
    const V ratio = hn::Div(hn::Add(hn::Mul(nr, nr), hn::Mul(ni, ni)), hn::Add(hn::Mul(dr, dr), hn::Mul(dj, dj)));
    const V e = hn::ConvertTo(d, hn::Sub(ne, de));
    // 20 log10 |H| = 10 log10 ratio + 20 log10(2) e
    V level = hn::Add(hn::Mul(hn::Set(d, 10.0), hn::Log10(d, ratio)), hn::Mul(hn::Set(d, 6.020599913279624), e));
    level = hn::Max(level, hn::Set(d, -6000.0));
    // |H| = sqrt(ratio) 2^e, the power in two halves that are both normal numbers
    const VI half = hn::ShiftRight<1>(hn::Sub(ne, de));
    const VI rest = hn::Sub(hn::Sub(ne, de), half);
    const V size = hn::Mul(hn::Mul(hn::Sqrt(ratio), PowerOfTwo(half)), PowerOfTwo(rest));
    const V angle = Angle(hi, hr);
    // an angle within 1e-11 of +-pi may lie on the other side of the cut in long double
    const M nearCut = hn::And(hn::Lt(hr, hn::Zero(d)), hn::Le(hn::Abs(hi), hn::Mul(hn::Set(d, 1e-11), hn::Abs(hr))));
    ok = hn::AndNot(nearCut, ok);
    hn::StoreU(level, d, db + i);
    hn::StoreU(hn::Mul(angle, hn::Set(d, 57.29577951308232)), d, degrees + i);
    hn::StoreU(tau, d, delay + i);
    hn::StoreU(size, d, magnitude + i);
    hn::StoreU(angle, d, radians + i);
    hn::StoreU(hn::IfThenElseZero(ok, hn::Set(d, 1.0)), d, sure + i);
  }
}

// x[i] = e^x[i] for i < n (the buffer holds whole vectors past n).
void ExpBlock(double* HWY_RESTRICT x, int n) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  for (int i = 0; i < n; i += lanes) hn::StoreU(hn::Exp(d, hn::LoadU(d, x + i)), d, x + i);
}

std::int64_t Target() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace freqkernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace freqkernel {

HWY_EXPORT(AxisBlock);
HWY_EXPORT(Target);
HWY_EXPORT(ExpBlock);

namespace {

bool Representable(long double c) {
  const long double a = fabsl(c);
  return a == 0.0L || (a >= 1e-290L && a <= 1e290L);
}

// The gain times a constant, the exponent kept apart.
void Gather(long double c, long double& mantissa, long long& exponent) {
  int e = 0;
  mantissa = frexpl(mantissa * c, &e);
  exponent += e;
}

// The cascade in the double kernel's form; false where the kernel cannot hold it.
bool PackAxis(const polyml& m, AxisSet& t) {
  if (m.parallel || m.count < 0 || m.count > polyml::capacity) return false;
  t.numerators = t.denominators = 0;
  long double mantissa = 1.0L;
  long long exponent = 0;
  for (int k = 0; k <= m.count; ++k) {
    const polysl* parts[2] = {&m.section[k].numerator, &m.section[k].denominator};
    for (int side = 0; side < 2; ++side) {
      const polysl& p = *parts[side];
      if (p.degree < 0 || p.degree > 2) return false;
      for (int i = 0; i <= p.degree; ++i)
        if (!Representable(p.c[i])) return false;
      const long double c0 = p.c[0], c1 = p.degree >= 1 ? p.c[1] : 0.0L, c2 = p.degree >= 2 ? p.c[2] : 0.0L;
      if (c1 == 0.0L && c2 == 0.0L) {
        if (c0 == 0.0L && side == 1) return false;  // a zero denominator: the reference's value
        Gather(side == 0 ? c0 : 1.0L / c0, mantissa, exponent);
        continue;
      }
      const Quadratic q{static_cast<double>(c0), static_cast<double>(c1), static_cast<double>(c2)};
      if (side == 0) {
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

// The long-double path at the points listed, its values rounded into the curves.
void LongDoublePoints(const polyml& m, const double* w, const int* index, int n, const FrequencyCurves& out) {
  constexpr int chunk = 64;
  long double x[chunk], tau[chunk];
  complexl h[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < points; ++i) x[i] = w[index[start + i]];
    m.valuesOnAxis(std::span<const long double>(x, points), std::span<complexl>(h, points),
                   std::span<long double>(tau, points));
    for (int i = 0; i < points; ++i) {
      const int j = index[start + i];
      const polarl p(h[i]);
      out.db[j] = static_cast<double>(MagnitudeDb(p.magnitude));
      out.degrees[j] = static_cast<double>(p.angle * radToDeg);
      out.delay[j] = static_cast<double>(tau[i]);
      out.magnitude[j] = static_cast<double>(p.magnitude);
      out.radians[j] = static_cast<double>(p.angle);
    }
  }
}

}  // namespace
}  // namespace freqkernel

void AxisCurvesLongDouble(const polyml& set, const double* w, int n, const FrequencyCurves& out) {
  constexpr int chunk = freqkernel::blockPoints;
  int index[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < points; ++i) index[i] = start + i;
    freqkernel::LongDoublePoints(set, w, index, points, out);
  }
}

int AxisCurvesDouble(const polyml& set, const double* w, int n, const FrequencyCurves& out) {
  static freqkernel::AxisSet packed;  // 10 kB: static scratch, as the sweeps are not re-entrant
  if (!freqkernel::PackAxis(set, packed)) {
    AxisCurvesLongDouble(set, w, n, out);
    return n;
  }
  constexpr int chunk = freqkernel::blockPoints;
  alignas(64) double x[chunk], c[5][chunk], sure[chunk];
  int index[chunk];
  int fallBacks = 0;
  for (int start = 0; start < n; start += chunk) {
    const int points = n - start < chunk ? n - start : chunk;
    for (int i = 0; i < chunk; ++i) x[i] = i < points ? w[start + i] : 1.0;
    HWY_DYNAMIC_DISPATCH(freqkernel::AxisBlock)(packed, x, points, c[0], c[1], c[2], c[3], c[4], sure);
    double* curves[5] = {out.db, out.degrees, out.delay, out.magnitude, out.radians};
    for (int k = 0; k < 5; ++k)
      for (int i = 0; i < points; ++i) curves[k][start + i] = c[k][i];
    int flagged = 0;
    for (int i = 0; i < points; ++i)
      if (sure[i] == 0.0) index[flagged++] = start + i;
    freqkernel::LongDoublePoints(set, w, index, flagged, out);
    fallBacks += flagged;
  }
  return fallBacks;
}

void SweepFrequenciesDouble(const data& record, double* w) {
  const int n = record.pointCount;
  if (!record.logX) {
    for (int i = 0; i <= n; ++i) w[i] = static_cast<double>(SweepFrequency(record, i));
    return;
  }
  // the exponent in extended precision, rounded once; the power in double
  constexpr int chunk = freqkernel::blockPoints;
  alignas(64) double x[chunk];
  const long double a = record.lnXStart, b = record.lnXStop;
  for (int start = 0; start <= n; start += chunk) {
    const int points = n + 1 - start < chunk ? n + 1 - start : chunk;
    for (int i = 0; i < chunk; ++i) x[i] = i < points ? static_cast<double>(a + (start + i) * (b - a) / n) : 0.0;
    HWY_DYNAMIC_DISPATCH(freqkernel::ExpBlock)(x, points);
    for (int i = 0; i < points; ++i) w[start + i] = x[i];
  }
}

const char* FrequencyKernelTarget() { return hwy::TargetName(HWY_DYNAMIC_DISPATCH(freqkernel::Target)()); }

std::vector<std::int64_t> FrequencyKernelTargets() { return hwy::SupportedAndGeneratedTargets(); }

void ChooseFrequencyKernelTarget(std::int64_t target) { hwy::SetSupportedTargetsForTest(target); }

#endif  // HWY_ONCE
