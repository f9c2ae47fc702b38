#include "synthesis/firtransform.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "numeric/constants.h"
#include "poly/polyl.h"

namespace {

// The angle less its nearest whole number of quarter turns, and that number modulo 4.
struct QuarterTurns {
  long double rest = 0.0L;
  unsigned quadrant = 0;
  explicit QuarterTurns(long double angle) {
    constexpr long double head = 0x1.921fb54442000p+0L;
    constexpr long double tail = 7.44354748048662312358863973585e-13L;
    constexpr long double twoOverPi = 0.63661977236758134307553505349L;
    // Adding 1.5 2^63 rounds to an integer held in the low bits of the 64-bit mantissa
    // (the offset is a multiple of 4, so those bits give the count modulo 4 for either
    // sign); taking it off again leaves the count itself.
    constexpr long double shifter = 0x1.8p63L;
    const long double shifted = angle * twoOverPi + shifter;
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, &shifted, sizeof mantissa);
    quadrant = static_cast<unsigned>(mantissa & 3u);
    const long double turns = shifted - shifter;
    rest = (angle - turns * head) - turns * tail;
  }
};

constexpr long double reducedRange = 16777216.0L;  // 2^24

}  // namespace

complexl UnitTurn(long double angle) {
  if (!(angle < reducedRange && angle > -reducedRange)) return complexl(cosl(angle), sinl(angle));
  const QuarterTurns t(angle);
  const long double c = cosl(t.rest), s = sinl(t.rest);
  switch (t.quadrant) {
    case 0: return complexl(c, s);
    case 1: return complexl(-s, c);
    case 2: return complexl(-c, -s);
    default: return complexl(s, -c);
  }
}

long double CosOfAngle(long double angle) {
  if (!(angle < reducedRange && angle > -reducedRange)) return cosl(angle);
  const QuarterTurns t(angle);
  switch (t.quadrant) {
    case 0: return cosl(t.rest);
    case 1: return -sinl(t.rest);
    case 2: return -cosl(t.rest);
    default: return sinl(t.rest);
  }
}

namespace {

// e^(j 2 pi q / n) for q = 0..n - 1, made anew only for another length.
const std::vector<complexl>& Twiddles(int n, Radix2Twiddles& kept) {
  std::vector<complexl>& table = kept.table;
  if (table.size() == static_cast<std::size_t>(n)) return table;
  table.resize(static_cast<std::size_t>(n));
  for (int q = 0; q < n; ++q) {
    const long double angle = twoPi * static_cast<long double>(q) / static_cast<long double>(n);
    table[static_cast<std::size_t>(q)] = UnitTurn(angle);
  }
  return table;
}

// e^(-j pi q^2 / m), the square reduced modulo 2m in integers so that the angle keeps
// every bit however large q grows.
complexl Chirp(std::int64_t q, int m) {
  const std::int64_t period = 2 * static_cast<std::int64_t>(m);
  const std::int64_t r = (q % period) * (q % period) % period;
  return Conj(UnitTurn(pi * static_cast<long double>(r) / static_cast<long double>(m)));
}

}  // namespace

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int PowerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

namespace {

// One stage of radix-2 butterflies over blocks of `span` points: the upper half of each
// block turned by e^(j 2 pi k / span) after the difference is formed.
void Radix2Stage(int n, complexl* data, int span, const std::vector<complexl>& w) {
  const int halfSpan = span / 2, stride = n / span;
  for (int start = 0; start < n; start += span) {
    complexl* lo = data + start;
    complexl* hi = lo + halfSpan;
    for (int k = 0; k < halfSpan; ++k) {
      const long double ar = lo[k].re, ai = lo[k].im, br = hi[k].re, bi = hi[k].im;
      const complexl& u = w[static_cast<std::size_t>(k * stride)];
      const long double dr = ar - br, di = ai - bi;
      lo[k].re = ar + br;
      lo[k].im = ai + bi;
      hi[k].re = dr * u.re - di * u.im;
      hi[k].im = dr * u.im + di * u.re;
    }
  }
}

// Two radix-2 stages (spans `span` and span/2) in one sweep: the four points k, k + q,
// k + 2q, k + 3q of a block (q = span/4) are read and written once. With w = e^(j 2 pi/span)
// the outputs are (x0 + x2) + (x1 + x3), ((x0 + x2) - (x1 + x3)) w^2k,
// ((x0 - x2) + j (x1 - x3)) w^k and ((x0 - x2) - j (x1 - x3)) w^3k.
void Radix4Stage(int n, complexl* data, int span, const std::vector<complexl>& w) {
  const int q = span / 4, stride = n / span;
  for (int start = 0; start < n; start += span) {
    complexl* p0 = data + start;
    complexl* p1 = p0 + q;
    complexl* p2 = p1 + q;
    complexl* p3 = p2 + q;
    for (int k = 0; k < q; ++k) {
      const long double s02r = p0[k].re + p2[k].re, s02i = p0[k].im + p2[k].im;
      const long double d02r = p0[k].re - p2[k].re, d02i = p0[k].im - p2[k].im;
      const long double s13r = p1[k].re + p3[k].re, s13i = p1[k].im + p3[k].im;
      const long double d13r = p1[k].re - p3[k].re, d13i = p1[k].im - p3[k].im;
      const complexl& u1 = w[static_cast<std::size_t>(k * stride)];
      const complexl& u2 = w[static_cast<std::size_t>(2 * k * stride)];
      const complexl& u3 = w[static_cast<std::size_t>(3 * k * stride)];
      p0[k].re = s02r + s13r;
      p0[k].im = s02i + s13i;
      const long double er = s02r - s13r, ei = s02i - s13i;
      p1[k].re = er * u2.re - ei * u2.im;
      p1[k].im = er * u2.im + ei * u2.re;
      const long double fr = d02r - d13i, fi = d02i + d13r;  // (x0 - x2) + j (x1 - x3)
      p2[k].re = fr * u1.re - fi * u1.im;
      p2[k].im = fr * u1.im + fi * u1.re;
      const long double gr = d02r + d13i, gi = d02i - d13r;  // (x0 - x2) - j (x1 - x3)
      p3[k].re = gr * u3.re - gi * u3.im;
      p3[k].im = gr * u3.im + gi * u3.re;
    }
  }
}

}  // namespace

void Radix2Transform(int n, complexl* data) {
  Radix2Twiddles twiddles;
  Radix2Transform(n, data, twiddles);
}

void Radix2Transform(int n, complexl* data, Radix2Twiddles& twiddles) {
  if (!IsPowerOfTwo(n) || n == 1) return;
  const std::vector<complexl>& w = Twiddles(n, twiddles);
  // The radix-2 stages of decimation in frequency, taken two at a time (one sweep of the
  // data for two stages), with a single one first for an odd number of stages.
  int span = n, stages = 0;
  while ((1 << stages) < n) ++stages;
  if (stages % 2 == 1) {
    Radix2Stage(n, data, span, w);
    span /= 2;
  }
  for (; span >= 4; span /= 4) Radix4Stage(n, data, span, w);
  // Bit-reversed order back to natural order.
  for (int i = 0, j = 0; i < n - 1; ++i) {
    if (i < j) {
      const complexl t = data[i];
      data[i] = data[j];
      data[j] = t;
    }
    int d = n / 2;
    while (d > 0 && j >= d) {
      j -= d;
      d /= 2;
    }
    j += d;
  }
}

namespace {

// work becomes the circular convolution of work with the sequence whose transform is
// `kernel` (both of `length` points): forward transforms, and the inverse taken as the
// conjugate of the forward transform of the conjugate, over length.
void ConvolveWithTransformed(int length, complexl* work, const complexl* kernel, Radix2Twiddles& twiddles) {
  Radix2Transform(length, work, twiddles);
  for (int k = 0; k < length; ++k) work[k] = Conj(work[k] * kernel[k]);
  Radix2Transform(length, work, twiddles);
  const long double scale = 1.0L / static_cast<long double>(length);
  for (int k = 0; k < length; ++k) work[k] = Conj(work[k]) * scale;
}

}  // namespace

void ChirpTransform(int m, const complexl* in, complexl* out, int outputs) {
  if (m < 1 || outputs < 1) return;
  if (outputs > m) outputs = m;
  // i k = (i^2 + k^2 - (i - k)^2) / 2 turns the sum into a convolution of
  // a_k = in_k e^(j pi k^2/m) with c_q = e^(-j pi q^2/m), q = i - k from -(m-1) to
  // outputs - 1; a circular convolution of length L >= m + outputs - 1 holds every
  // needed q without overlap.
  const int length = PowerOfTwoAtLeast(m + outputs - 1);
  std::vector<complexl> c(static_cast<std::size_t>(length), complexZero);
  const int reach = m > outputs ? m : outputs;
  std::vector<complexl> chirp(static_cast<std::size_t>(reach));
  for (int q = 0; q < reach; ++q) chirp[static_cast<std::size_t>(q)] = Chirp(q, m);
  for (int q = 0; q < outputs; ++q) c[static_cast<std::size_t>(q)] = chirp[static_cast<std::size_t>(q)];
  for (int q = 1; q < m; ++q) c[static_cast<std::size_t>(length - q)] = chirp[static_cast<std::size_t>(q)];
  Radix2Twiddles twiddles;  // the three transforms are of one length
  Radix2Transform(length, c.data(), twiddles);
  std::vector<complexl> a(static_cast<std::size_t>(length), complexZero);
  for (int k = 0; k < m; ++k) {
    a[static_cast<std::size_t>(k)] = in[k] * Conj(chirp[static_cast<std::size_t>(k)]);
  }
  ConvolveWithTransformed(length, a.data(), c.data(), twiddles);
  for (int i = 0; i < outputs; ++i) out[i] = a[static_cast<std::size_t>(i)] * Conj(chirp[static_cast<std::size_t>(i)]);
}

void TapValuesOnHalfCircle(const polyL& taps, int points, complexl* out) {
  Radix2Twiddles twiddles;
  TapValuesOnHalfCircle(taps, points, out, twiddles);
}

void TapValuesOnHalfCircle(const polyL& taps, int points, complexl* out, Radix2Twiddles& twiddles) {
  if (!IsPowerOfTwo(points)) return;
  const int length = 2 * points;
  std::vector<complexl> work(static_cast<std::size_t>(length), complexZero);
  for (int i = 0; i <= taps.degree; ++i) work[static_cast<std::size_t>(i % length)] += complexl(taps.c[i], 0.0L);
  Radix2Transform(length, work.data(), twiddles);
  // Divided by z^n: the angle pi k n / points reduced in integers.
  const std::int64_t period = length;
  for (int k = 0; k < points; ++k) {
    const std::int64_t q = static_cast<std::int64_t>(k) * taps.degree % period;
    out[k] = work[static_cast<std::size_t>(k)] * Conj(UnitTurn(pi * static_cast<long double>(q) / static_cast<long double>(points)));
  }
}
