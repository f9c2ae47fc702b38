// The double-precision transform of synthesis/firtransform.h.
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <array>
#include <utility>
#include <vector>

#include "numeric/constants.h"
#include "synthesis/fftstage.h"
#include "synthesis/firtransform.h"

namespace {

// e^(+j 2 pi k / n) in extended precision (the quarter turns taken off exactly), rounded.
void Twiddle(long long k, long long n, double& re, double& im) {
  const complexl t = UnitTurn(twoPi * static_cast<long double>(k % n) / static_cast<long double>(n));
  re = static_cast<double>(t.re);
  im = static_cast<double>(t.im);
}

// Twiddle(m, n) for every m < n, the extended sines and cosines taken only over the part
// of the circle that the symmetries of n leave (an eighth of it where 4 divides n, a
// quarter where 2 does, a half otherwise): taken point by point, a plan's twiddles cost
// as much as fifty transforms. The rest follows by swapping and negating, exact in any
// precision: e^(j(pi/2 - x)) is e^(jx) with its parts swapped, e^(j(pi - x)) its negated
// conjugate, e^(j(2 pi - x)) its conjugate. A point may differ from Twiddle's own in its
// last bit, where the extended value of the angle it is folded from rounds the other way.
struct UnitCircle {
  std::vector<double> re, im;
  explicit UnitCircle(int n) : re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n)) {
    const auto at = [](int m) { return static_cast<std::size_t>(m); };
    const int quarters = n % 4 == 0 ? 1 : n % 2 == 0 ? 2 : 4;  // the part taken, in eighths
    int m = 0;
    for (; 8LL * m <= static_cast<long long>(quarters) * n && m < n; ++m) Twiddle(m, n, re[at(m)], im[at(m)]);
    if (quarters == 1)
      for (; 4 * m <= n; ++m) re[at(m)] = im[at(n / 4 - m)], im[at(m)] = re[at(n / 4 - m)];
    if (quarters <= 2)
      for (; 2 * m <= n; ++m) re[at(m)] = -re[at(n / 2 - m)], im[at(m)] = im[at(n / 2 - m)];
    for (; m < n; ++m) re[at(m)] = re[at(n - m)], im[at(m)] = -im[at(n - m)];
  }
};

// A power-of-two transform: per radix-4 stage of sub-length l, the twiddles w^p, w^2p,
// w^3p (w = e^(j 2 pi / l)) for p < l/4, in split parts.
using PowerPlan = FftDoublePowerPlan;

void BuildPowerPlan(int n, PowerPlan& p) {
  p.n = n;
  int stages = 0;
  while ((1 << stages) < n) ++stages;
  p.radix2First = stages % 2 == 1;
  p.wr.clear();
  p.wi.clear();
  // the stages' twiddles number the sum of l - l/4 over the radix-4 lengths l: fewer than n
  p.wr.reserve(static_cast<std::size_t>(n));
  p.wi.reserve(static_cast<std::size_t>(n));
  const UnitCircle circle(n);
  p.hr.assign(circle.re.begin(), circle.re.begin() + (p.radix2First ? n / 2 : 0));
  p.hi.assign(circle.im.begin(), circle.im.begin() + static_cast<std::ptrdiff_t>(p.hr.size()));
  for (int l = p.radix2First ? n / 2 : n; l >= 4; l /= 4) {
    const int quarter = l / 4;
    for (int j = 1; j <= 3; ++j) {
      for (int q = 0; q < quarter; ++q) {
        // e^(j 2 pi jq / l) is the circle's point jq n / l of n
        const auto m = static_cast<std::size_t>(j * q % l) * static_cast<std::size_t>(n / l);
        p.wr.push_back(circle.re[m]);
        p.wi.push_back(circle.im[m]);
      }
    }
  }
  const std::size_t size = static_cast<std::size_t>(n);
  p.ar.assign(size, 0.0);
  p.ai.assign(size, 0.0);
  p.br.assign(size, 0.0);
  p.bi.assign(size, 0.0);
}

// One self-sorting stage of radix 4: x holds `s` interleaved transforms of length l (the
// index of an element is q + s t, q < s, t < l); y gets them after one decimation in
// frequency: y[q + s (4p + j)] = w^(j p) times the j-th output of the 4-point
// butterfly of x[q + s (p + k l/4)], k < 4.
// Fixed is the stride where it is known when compiling (the first stages, whose inner loop
// is too short to run in vectors: unrolled, the loop over p runs in them instead); the
// wider strides run in Radix4StageInVectors, the same operations over the loop over q.
template <int Fixed>
void Radix4Stage(int l, int stride, const double* wr, const double* wi, const double* xr, const double* xi, double* yr,
                 double* yi) {
  const int s = Fixed > 0 ? Fixed : stride;
  const int quarter = l / 4;
  const double* w1r = wr;
  const double* w1i = wi;
  const double* w2r = wr + quarter;
  const double* w2i = wi + quarter;
  const double* w3r = wr + 2 * quarter;
  const double* w3i = wi + 2 * quarter;
  for (int p = 0; p < quarter; ++p) {
    const double c1 = w1r[p], s1 = w1i[p], c2 = w2r[p], s2 = w2i[p], c3 = w3r[p], s3 = w3i[p];
    const double* x0r = xr + s * p;
    const double* x0i = xi + s * p;
    const double* x1r = x0r + s * quarter;
    const double* x1i = x0i + s * quarter;
    const double* x2r = x1r + s * quarter;
    const double* x2i = x1i + s * quarter;
    const double* x3r = x2r + s * quarter;
    const double* x3i = x2i + s * quarter;
    double* y0r = yr + s * 4 * p;
    double* y0i = yi + s * 4 * p;
    for (int q = 0; q < s; ++q) {
      const double ar = x0r[q] + x2r[q], ai = x0i[q] + x2i[q];
      const double br = x0r[q] - x2r[q], bi = x0i[q] - x2i[q];
      const double cr = x1r[q] + x3r[q], ci = x1i[q] + x3i[q];
      // (x1 - x3) times +j: the positive exponent
      const double dr = -(x1i[q] - x3i[q]), di = x1r[q] - x3r[q];
      y0r[q] = ar + cr;
      y0i[q] = ai + ci;
      const double e1r = br + dr, e1i = bi + di;
      const double e2r = ar - cr, e2i = ai - ci;
      const double e3r = br - dr, e3i = bi - di;
      y0r[s + q] = e1r * c1 - e1i * s1;
      y0i[s + q] = e1r * s1 + e1i * c1;
      y0r[2 * s + q] = e2r * c2 - e2i * s2;
      y0i[2 * s + q] = e2r * s2 + e2i * c2;
      y0r[3 * s + q] = e3r * c3 - e3i * s3;
      y0i[3 * s + q] = e3r * s3 + e3i * c3;
    }
  }
}

// The first stage of radix 2 (l = n, s = 1) of an odd power: y[2p + j] from x[p], x[p + n/2].
void Radix2Stage(int n, const double* wr, const double* wi, const double* xr, const double* xi, double* yr,
                 double* yi) {
  const int half = n / 2;
  for (int p = 0; p < half; ++p) {
    const double c = wr[p], s = wi[p];
    const double ar = xr[p], ai = xi[p], br = xr[p + half], bi = xi[p + half];
    yr[2 * p] = ar + br;
    yi[2 * p] = ai + bi;
    const double dr = ar - br, di = ai - bi;
    yr[2 * p + 1] = dr * c - di * s;
    yi[2 * p + 1] = dr * s + di * c;
  }
}

// The transform of the plan's length from split parts xr, xi (the plan's a buffers) into
// the parts it returns (one of the plan's buffers).
void PowerTransform(PowerPlan& p, double*& outR, double*& outI) {
  const int n = p.n;
  double* xr = p.ar.data();
  double* xi = p.ai.data();
  double* yr = p.br.data();
  double* yi = p.bi.data();
  int l = n, s = 1;
  if (p.radix2First) {
    Radix2Stage(n, p.hr.data(), p.hi.data(), xr, xi, yr, yi);
    std::swap(xr, yr);
    std::swap(xi, yi);
    l = n / 2;
    s = 2;
  }
  const double* wr = p.wr.data();
  const double* wi = p.wi.data();
  for (; l >= 4; l /= 4, s *= 4) {
    if (s == 1) {
      Radix4Stage<1>(l, s, wr, wi, xr, xi, yr, yi);
    } else if (s == 2) {
      Radix4Stage<2>(l, s, wr, wi, xr, xi, yr, yi);
    } else {
      Radix4StageInVectors(l, s, wr, wi, xr, xi, yr, yi);
    }
    wr += 3 * (l / 4);
    wi += 3 * (l / 4);
    std::swap(xr, yr);
    std::swap(xi, yi);
  }
  outR = xr;
  outI = xi;
}

// The plan of length n among the held ones, built in the next slot in turn where none is.
template <typename Plan>
Plan* HeldPlan(std::array<Plan, FftDoublePlans::lengthsHeld>& held, int Plan::*length, int n) {
  for (Plan& plan : held)
    if (plan.*length == n) return &plan;
  return nullptr;
}

template <typename Plan>
Plan& NextSlot(std::array<Plan, FftDoublePlans::lengthsHeld>& held, int& next) {
  Plan& slot = held[static_cast<std::size_t>(next)];
  next = (next + 1) % FftDoublePlans::lengthsHeld;
  slot = Plan{};
  return slot;
}

PowerPlan& PowerPlanOf(int n, FftDoublePlans& plans) {
  if (PowerPlan* held = HeldPlan(plans.power, &PowerPlan::n, n)) return *held;
  PowerPlan& slot = NextSlot(plans.power, plans.nextPower);
  BuildPowerPlan(n, slot);
  return slot;
}

// A transform of a length with no prime factor above 5: self-sorting stages of radix 4
// (while 4 divides what is left), 2, 3 and 5, each stage's twiddles w^(j p) for j < r,
// p < l/r (w = e^(j 2 pi / l)) one after the other, in split parts.
using MixedPlan = FftDoubleMixedPlan;

bool SmallFactors(int n) {
  for (int f : {2, 3, 5})
    while (n % f == 0) n /= f;
  return n == 1;
}

void BuildMixedPlan(int n, MixedPlan& p) {
  p.n = n;
  p.radices.clear();
  p.wr.clear();
  p.wi.clear();
  // the stages' twiddles number the sum of l - l/r over the stages: n - 1
  p.wr.reserve(static_cast<std::size_t>(n));
  p.wi.reserve(static_cast<std::size_t>(n));
  int rest = n;
  while (rest % 5 == 0) p.radices.push_back(5), rest /= 5;
  while (rest % 3 == 0) p.radices.push_back(3), rest /= 3;
  while (rest % 4 == 0) p.radices.push_back(4), rest /= 4;
  while (rest % 2 == 0) p.radices.push_back(2), rest /= 2;
  const UnitCircle circle(n);
  int l = n;
  for (int r : p.radices) {
    const int part = l / r;
    for (int j = 1; j < r; ++j) {
      for (int q = 0; q < part; ++q) {
        const auto m = static_cast<std::size_t>(j * q % l) * static_cast<std::size_t>(n / l);
        p.wr.push_back(circle.re[m]);
        p.wi.push_back(circle.im[m]);
      }
    }
    l = part;
  }
  const std::size_t size = static_cast<std::size_t>(n);
  p.ar.assign(size, 0.0);
  p.ai.assign(size, 0.0);
  p.br.assign(size, 0.0);
  p.bi.assign(size, 0.0);
}

void MixedTransform(MixedPlan& p, double*& outR, double*& outI) {
  double* xr = p.ar.data();
  double* xi = p.ai.data();
  double* yr = p.br.data();
  double* yi = p.bi.data();
  const double* wr = p.wr.data();
  const double* wi = p.wi.data();
  int l = p.n, s = 1;
  for (int r : p.radices) {
    switch (r) {
      case 4:
        if (s == 1) Radix4Stage<1>(l, s, wr, wi, xr, xi, yr, yi);
        else Radix4StageInVectors(l, s, wr, wi, xr, xi, yr, yi);
        break;
      default: MixedStageInVectors(r, l, s, wr, wi, xr, xi, yr, yi); break;
    }
    wr += (r - 1) * (l / r);
    wi += (r - 1) * (l / r);
    l /= r;
    s *= r;
    std::swap(xr, yr);
    std::swap(xi, yi);
  }
  outR = xr;
  outI = xi;
}

MixedPlan& MixedPlanOf(int n, FftDoublePlans& plans) {
  if (MixedPlan* held = HeldPlan(plans.mixed, &MixedPlan::n, n)) return *held;
  MixedPlan& slot = NextSlot(plans.mixed, plans.nextMixed);
  BuildMixedPlan(n, slot);
  return slot;
}

// A chirp transform of length m on a power-of-two plan: the chirp e^(j pi k^2 / m) (k^2
// reduced modulo 2m in integers) and the transformed kernel of e^(-j pi q^2 / m).
using ChirpPlan = FftDoubleChirpPlan;

void BuildChirpPlan(int m, ChirpPlan& c, FftDoublePlans& plans) {
  c.m = m;
  c.length = PowerOfTwoAtLeast(2 * m - 1);
  const std::size_t size = static_cast<std::size_t>(m);
  c.cr.resize(size);
  c.ci.resize(size);
  {
    const UnitCircle circle(2 * m);
    for (int k = 0; k < m; ++k) {
      const auto k2 = static_cast<std::size_t>(static_cast<long long>(k) * k % (2LL * m));
      c.cr[static_cast<std::size_t>(k)] = circle.re[k2];
      c.ci[static_cast<std::size_t>(k)] = circle.im[k2];
    }
  }
  PowerPlan& p = PowerPlanOf(c.length, plans);
  std::fill(p.ar.begin(), p.ar.end(), 0.0);
  std::fill(p.ai.begin(), p.ai.end(), 0.0);
  for (int q = 0; q < m; ++q) {
    p.ar[static_cast<std::size_t>(q)] = c.cr[static_cast<std::size_t>(q)];
    p.ai[static_cast<std::size_t>(q)] = -c.ci[static_cast<std::size_t>(q)];
    if (q > 0) {
      p.ar[static_cast<std::size_t>(c.length - q)] = c.cr[static_cast<std::size_t>(q)];
      p.ai[static_cast<std::size_t>(c.length - q)] = -c.ci[static_cast<std::size_t>(q)];
    }
  }
  double *r, *i;
  PowerTransform(p, r, i);
  const double scale = 1.0 / c.length;
  c.kr.assign(r, r + c.length);
  c.ki.assign(i, i + c.length);
  for (int k = 0; k < c.length; ++k) {
    c.kr[static_cast<std::size_t>(k)] *= scale;
    c.ki[static_cast<std::size_t>(k)] *= scale;
  }
}

ChirpPlan& ChirpPlanOf(int m, FftDoublePlans& plans) {
  if (ChirpPlan* held = HeldPlan(plans.chirp, &ChirpPlan::m, m)) return *held;
  ChirpPlan& slot = NextSlot(plans.chirp, plans.nextChirp);
  BuildChirpPlan(m, slot, plans);
  return slot;
}

}  // namespace

void FftDouble(int n, double* data, FftDoublePlans& plans) {
  if (n <= 1) return;
  if (IsPowerOfTwo(n)) {
    PowerPlan& p = PowerPlanOf(n, plans);
    for (int i = 0; i < n; ++i) {
      p.ar[static_cast<std::size_t>(i)] = data[2 * i];
      p.ai[static_cast<std::size_t>(i)] = data[2 * i + 1];
    }
    double *r, *im;
    PowerTransform(p, r, im);
    for (int i = 0; i < n; ++i) {
      data[2 * i] = r[i];
      data[2 * i + 1] = im[i];
    }
    return;
  }
  if (SmallFactors(n)) {
    MixedPlan& p = MixedPlanOf(n, plans);
    for (int i = 0; i < n; ++i) {
      p.ar[static_cast<std::size_t>(i)] = data[2 * i];
      p.ai[static_cast<std::size_t>(i)] = data[2 * i + 1];
    }
    double *r, *im;
    MixedTransform(p, r, im);
    for (int i = 0; i < n; ++i) {
      data[2 * i] = r[i];
      data[2 * i + 1] = im[i];
    }
    return;
  }
  // i k = (i^2 + k^2 - (i - k)^2) / 2: X_i = c_i sum_k (x_k c_k) conj(c_(i-k)) with the
  // chirp c_k = e^(j pi k^2 / n), a circular convolution on the plan's length.
  ChirpPlan& c = ChirpPlanOf(n, plans);
  PowerPlan& p = PowerPlanOf(c.length, plans);
  std::fill(p.ar.begin(), p.ar.end(), 0.0);
  std::fill(p.ai.begin(), p.ai.end(), 0.0);
  for (int k = 0; k < n; ++k) {
    const double xr = data[2 * k], xi = data[2 * k + 1];
    const double wr = c.cr[static_cast<std::size_t>(k)], wi = c.ci[static_cast<std::size_t>(k)];
    p.ar[static_cast<std::size_t>(k)] = xr * wr - xi * wi;
    p.ai[static_cast<std::size_t>(k)] = xr * wi + xi * wr;
  }
  double *r, *im;
  PowerTransform(p, r, im);
  // the product with the kernel's transform, conjugated: the forward transform of the
  // conjugate is the conjugate of the inverse
  for (int k = 0; k < c.length; ++k) {
    const double ar = r[k], ai = im[k];
    const double br = c.kr[static_cast<std::size_t>(k)], bi = c.ki[static_cast<std::size_t>(k)];
    p.ar[static_cast<std::size_t>(k)] = ar * br - ai * bi;
    p.ai[static_cast<std::size_t>(k)] = -(ar * bi + ai * br);
  }
  PowerTransform(p, r, im);
  for (int k = 0; k < n; ++k) {
    const double yr = r[k], yi = -im[k];
    const double wr = c.cr[static_cast<std::size_t>(k)], wi = c.ci[static_cast<std::size_t>(k)];
    data[2 * k] = yr * wr - yi * wi;
    data[2 * k + 1] = yr * wi + yi * wr;
  }
}
