// Evaluation, normalisation, frequency scaling and scalar scaling of section sets.
#include <cfloat>
#include <cmath>

#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/polyml.h"

long double polyml::valueAt(long double x) const {
  if (parallel) {
    long double v = 0.0L;
    for (int k = 0; k <= count; ++k) v += section[k].valueAt(x);
    return v;
  }
  long double v = 1.0L;
  for (int k = 0; k <= count; ++k) v *= section[k].valueAt(x);
  return v;
}

namespace {

// The general path: a real point by the real evaluation, any other through every
// section's rational evaluation at complex points, whose operations look for exact
// special operands. The kernels below give the same
// numbers and fall back on this for any point where they could not.
complexl GeneralValue(const polyml& m, complexl s) {
  if (s.im == 0.0L) return complexl(m.valueAt(s.re), 0.0L);
  if (m.parallel) {
    complexl v = complexZero;
    for (int k = 0; k <= m.count; ++k) v += m.section[k].valueAt(s);
    return v;
  }
  complexl v = complexOne;
  for (int k = 0; k <= m.count; ++k) v *= m.section[k].valueAt(s);
  return v;
}

// ---- section kernels -------------------------------------------------------------------
//
// The kernels run section by section over a block of points, with the coefficients of
// one section held while its loop runs, in real arithmetic without tests on the
// operands. Each keeps the general path's quotient per section and its order of
// operations, so that it rounds exactly as the general path does:
//
//   - the running powers of the point are those the general path forms (on the axis
//     s^2 = -w^2 is real, so s^k is w^k times a power of j: the even terms add up to
//     the real part, the odd ones to the imaginary part);
//   - the special operands of the complex type (exact 0, 1, -1, j, real, imaginary)
//     drop only terms that are exactly zero, so the plain formula gives the same number
//     wherever that number is not zero; the exception is a divisor that is exactly real
//     or exactly imaginary, which the complex quotient divides part by part: a section
//     whose denominator is even (on the axis, or constant on the circle) or odd takes
//     that quotient, and a point where any other denominator has a part below 1e-300
//     (exactly real or imaginary there, at a pole, or where the general path gives 0)
//     goes to the general path;
//   - zeros can differ only in their sign, so a point whose value has a part that is
//     zero (or is not finite, which covers every overflow) is taken from the general
//     path as well, as is a point outside the range where every power is a normal
//     finite number.

constexpr long double denominatorFloor = 1e-300L;  // the rational evaluation's zero bound

enum class Divisor : unsigned char { even, odd, complete };

// One section's coefficients, padded with zeros to degree 5, and the quotient its
// denominator takes at the points of the kernel. For the delay on the axis, nw and dw
// hold the coefficients of the w-derivatives of the parts (see AxisSlopes), and
// numeratorTurns is clear for a monomial numerator, whose phase is constant.
struct PackedSection {
  long double n[polysl::capacity + 1];
  long double d[polysl::capacity + 1];
  long double nw[polysl::capacity + 1];
  long double dw[polysl::capacity + 1];
  Divisor divisor;
  bool numeratorTurns;
};

// A run of consecutive sections whose denominators take the same quotient.
struct Run {
  Divisor divisor;
  int first, end;  // sections first..end - 1
};

// The sections 0..count of a set, packed next to each other, in runs of one divisor.
struct PackedSet {
  int sections = 0;
  int degree = 2;  // the kernel's degree: 2, 4 or 5
  bool parallel = false;
  int runs = 0;
  Run run[polyml::capacity + 1];
  PackedSection s[polyml::capacity + 1];
};

int UsableDegree(const polysl& p) { return MinInt(MaxInt(p.degree, 0), polysl::capacity); }

bool ZeroFrom(const long double* c, int from, int step) {
  for (int i = from; i <= polysl::capacity; i += step)
    if (c[i] != 0.0L) return false;
  return true;
}

// d/dw of the parts of c_k (jw)^k: k c_k w^(k-1) with the sign of the part (see AxisSlopes).
void DerivativeCoefficients(const long double* c, long double* e) {
  e[0] = 0.0L;
  for (int k = 1; k <= polysl::capacity; ++k) e[k] = (k & 1) == 0 ? -(k * c[k]) : k * c[k];
}

bool Monomial(const long double* c, int degree) {
  int low = 0;
  while (low < degree && c[low] == 0.0L) ++low;
  return low == degree;
}

// On the axis an even denominator is real at every point and an odd one imaginary; on
// the circle only a constant one is real. The delay's coefficients only with slopes.
// One section packed; returns the higher of its two degrees.
int PackSection(const polys2l& s, bool axis, PackedSection& c, bool slopes) {
  const int dn = UsableDegree(s.numerator), dd = UsableDegree(s.denominator);
  for (int i = 0; i <= polysl::capacity; ++i) {
    c.n[i] = i <= dn ? s.numerator.c[i] : 0.0L;
    c.d[i] = i <= dd ? s.denominator.c[i] : 0.0L;
  }
  if (slopes) {
    DerivativeCoefficients(c.n, c.nw);
    DerivativeCoefficients(c.d, c.dw);
    c.numeratorTurns = !Monomial(c.n, dn);
  }
  if (axis) {
    c.divisor = ZeroFrom(c.d, 1, 2) ? Divisor::even : (ZeroFrom(c.d, 0, 2) ? Divisor::odd : Divisor::complete);
  } else {
    c.divisor = ZeroFrom(c.d, 1, 1) ? Divisor::even : Divisor::complete;
  }
  return MaxInt(dn, dd);
}

// The kernel's degree for a highest degree of top.
int KernelDegree(int top) { return top <= 2 ? 2 : (top <= 4 ? 4 : 5); }

void Pack(const polyml& m, bool axis, PackedSet& t, bool slopes = false) {
  t.runs = 0;
  t.sections = MinInt(MaxInt(m.count, 0), polyml::capacity) + 1;
  t.parallel = m.parallel != 0;
  int top = 0;
  for (int k = 0; k < t.sections; ++k) {
    PackedSection& c = t.s[k];
    top = MaxInt(top, PackSection(m.section[k], axis, c, slopes));
    if (t.runs > 0 && t.run[t.runs - 1].divisor == c.divisor) {
      ++t.run[t.runs - 1].end;
    } else {
      t.run[t.runs++] = Run{c.divisor, k, k + 1};
    }
  }
  t.degree = KernelDegree(top);
}

// The quotient of one section at one point from the parts of its numerator and
// denominator; a denominator with a part below the floor marks the point. (The complete
// quotient is the general path's (n conj(d)) / |d|^2: nr dr - ni (-di) is nr dr + ni di
// and nr (-di) + ni dr is ni dr - nr di, bit for bit.)
template <Divisor K>
inline void Quotient(long double nr, long double ni, long double dr, long double di, long double& qr,
                     long double& qi, int& general) {
  if constexpr (K == Divisor::even) {
    qr = nr / dr;
    qi = ni / dr;
    general |= !(std::fabs(dr) >= denominatorFloor);
  } else if constexpr (K == Divisor::odd) {
    qr = ni / di;
    qi = -nr / di;
    general |= !(std::fabs(di) >= denominatorFloor);
  } else {
    general |= static_cast<int>(!(std::fabs(dr) >= denominatorFloor)) | static_cast<int>(!(std::fabs(di) >= denominatorFloor));
    const long double den = dr * dr + di * di;
    const long double x = nr * dr + ni * di;
    const long double y = ni * dr - nr * di;
    qr = x / den;
    qi = y / den;
  }
}

template <bool Parallel>
inline void Accumulate(long double& vr, long double& vi, long double qr, long double qi) {
  if constexpr (Parallel) {
    vr = vr + qr;
    vi = vi + qi;
  } else {
    const long double a = vr, b = vi;
    vr = a * qr - b * qi;
    vi = a * qi + b * qr;
  }
}

bool Usable(long double v) { return v != 0.0L && std::fabs(v) <= LDBL_MAX; }

// Powers of a point on the axis s = j w: s^k is w^k times j^k, so the even terms make
// the real parts and the odd terms the imaginary parts (p2 = -w^2, p3 = -w^3, p4 = w^4,
// p5 = w^5, each rounded as the running product of the general path).
struct AxisPowers {
  long double w, p2, p3, p4, p5;
};

// The powers of j x that a kernel of degree D reads; true where one of them would not be
// a normal finite number (x = 0 is a real point), and the general path must give the value.
template <int D>
inline int AxisPoint(long double x, AxisPowers& p) {
  const long double size = std::fabs(x);
  p = AxisPowers{x, -x * x, 0.0L, 0.0L, 0.0L};
  if constexpr (D >= 4) {
    p.p3 = p.p2 * x;
    p.p4 = -p.p3 * x;
  }
  if constexpr (D >= 5) p.p5 = p.p4 * x;
  return !(size >= 1e-900L && size <= 1e900L);
}

// Real and imaginary parts of a polynomial at s = j w, in the general path's order.
template <int D>
inline void AxisParts(const long double* c, const AxisPowers& p, long double& re, long double& im) {
  re = c[0] + c[2] * p.p2;
  im = c[1] * p.w;
  if constexpr (D >= 4) {
    im = im + c[3] * p.p3;
    re = re + c[4] * p.p4;
  }
  if constexpr (D >= 5) im = im + c[5] * p.p5;
}

// The w-derivatives of those parts from the derivative coefficients e of Pack:
// d re/dw = -2 c2 w + 4 c4 w^3 = e2 w + e4 p3 and d im/dw = c1 - 3 c3 w^2 + 5 c5 w^4 =
// e1 + e3 p2 + e5 p4.
template <int D>
inline void AxisSlopes(const long double* e, const AxisPowers& p, long double& dre, long double& dim) {
  dre = e[2] * p.w;
  dim = e[1];
  if constexpr (D >= 4) {
    dre = dre + e[4] * p.p3;
    dim = dim + e[3] * p.p2;
  }
  if constexpr (D >= 5) dim = dim + e[5] * p.p4;
}

// d/dw arg P(jw) = (re dim - im dre) / (re^2 + im^2) from the parts re, im of P(jw).
// Of degree 2 the rise re dim - im dre is c1 (c0 + c2 w^2) in closed form.
template <int D>
inline long double AxisSlope(const long double* c, const long double* e, const AxisPowers& p, long double re,
                             long double im) {
  const long double size = re * re + im * im;
  if constexpr (D == 2) {
    return c[1] * (c[0] - c[2] * p.p2) / size;
  } else {
    long double dre, dim;
    AxisSlopes<D>(e, p, dre, dim);
    return (re * dim - im * dre) / size;
  }
}

// The axis kernel works on blocks of points: the values point by point, then the delays
// section by section over the block, where the points are independent (the processor
// overlaps their divisions) and each pass holds few values in the few registers of the
// extended-precision unit.
constexpr int axisBlock = 64;

struct AxisBlock {
  AxisPowers p[axisBlock];
  long double vr[axisBlock], vi[axisBlock], tau[axisBlock];
  int general[axisBlock];
};

// One section's phase slope (denominator less numerator) adds into each point's tau. A
// point the kernel leaves to the general path may hold any delay: the caller replaces it.
// (A pass of its own: the parts are formed again, which costs less than holding them.)
template <int D>
inline void AxisSectionDelay(const PackedSection& c, AxisBlock& b, int n) {
  for (int i = 0; i < n; ++i) {
    const AxisPowers& p = b.p[i];
    long double re, im;
    AxisParts<D>(c.d, p, re, im);
    b.tau[i] = b.tau[i] + AxisSlope<D>(c.d, c.dw, p, re, im);
  }
  if (!c.numeratorTurns) return;
  for (int i = 0; i < n; ++i) {
    const AxisPowers& p = b.p[i];
    long double re, im;
    AxisParts<D>(c.n, p, re, im);
    b.tau[i] = b.tau[i] - AxisSlope<D>(c.n, c.nw, p, re, im);
  }
}

// The sections of a run multiply (or add) into the value v of one point.
template <int D, Divisor K, bool Parallel>
inline void AxisRun(const PackedSet& t, const Run& r, const AxisPowers& p, long double& vr, long double& vi,
                    int& general) {
  for (int k = r.first; k < r.end; ++k) {
    const PackedSection& c = t.s[k];
    long double dr, di, nr, ni;
    AxisParts<D>(c.d, p, dr, di);  // the denominator first: fewer values held at once
    AxisParts<D>(c.n, p, nr, ni);
    long double qr, qi;
    Quotient<K>(nr, ni, dr, di, qr, qi, general);
    Accumulate<Parallel>(vr, vi, qr, qi);
  }
}

// The values at s = j w[i] of n <= axisBlock points (and with Delay the cascade's delays
// there); general[i] marks where the general path must give them.
template <int D, bool Parallel, bool Delay>
void AxisValues(const PackedSet& t, const long double* w, int n, AxisBlock& b) {
  for (int i = 0; i < n; ++i) {
    b.general[i] = AxisPoint<D>(w[i], b.p[i]);
    b.tau[i] = 0.0L;
  }
  // The values point by point: a point's value stays in registers from section to section.
  for (int i = 0; i < n; ++i) {
    long double vr = Parallel ? 0.0L : 1.0L, vi = 0.0L;
    for (int r = 0; r < t.runs; ++r) {
      const Run& run = t.run[r];
      switch (run.divisor) {
        case Divisor::even: AxisRun<D, Divisor::even, Parallel>(t, run, b.p[i], vr, vi, b.general[i]); break;
        case Divisor::odd: AxisRun<D, Divisor::odd, Parallel>(t, run, b.p[i], vr, vi, b.general[i]); break;
        case Divisor::complete: AxisRun<D, Divisor::complete, Parallel>(t, run, b.p[i], vr, vi, b.general[i]); break;
      }
    }
    b.vr[i] = vr;
    b.vi[i] = vi;
  }
  // The delays section by section over the block.
  if constexpr (Delay)
    for (int k = 0; k < t.sections; ++k) AxisSectionDelay<D>(t.s[k], b, n);
}

// The quotient of one section at a point of the circle from its running powers pr, pi.
template <int D, Divisor K>
inline void CircleQuotient(const PackedSection& c, const long double* pr, const long double* pi, long double& qr,
                           long double& qi, int& general) {
  long double nr = c.n[0], ni = 0.0L, dr = c.d[0], di = 0.0L;
  for (int i = 1; i <= D; ++i) {
    nr = nr + c.n[i] * pr[i];
    ni = ni + c.n[i] * pi[i];
    dr = dr + c.d[i] * pr[i];
    di = di + c.d[i] * pi[i];
  }
  Quotient<K>(nr, ni, dr, di, qr, qi, general);
}

template <int D, Divisor K, bool Parallel>
inline void CircleRun(const PackedSet& t, const Run& r, const long double* pr, const long double* pi,
                      long double& vr, long double& vi, int& general) {
  for (int k = r.first; k < r.end; ++k) {
    long double qr, qi;
    CircleQuotient<D, K>(t.s[k], pr, pi, qr, qi, general);
    Accumulate<Parallel>(vr, vi, qr, qi);
  }
}

// The general path's running powers of a point z = x + j y of the unit circle (any
// complex point in fact); true where the general path must give the value there.
template <int D>
inline int CirclePoint(long double x, long double y, long double* pr, long double* pi) {
  pr[0] = 1.0L;
  pi[0] = 0.0L;
  pr[1] = x;
  pi[1] = y;
  for (int k = 2; k <= D; ++k) {
    pr[k] = pr[k - 1] * x - pi[k - 1] * y;
    pi[k] = pr[k - 1] * y + pi[k - 1] * x;
  }
  return !(y != 0.0L && std::fabs(x) <= 1.0L && std::fabs(y) <= 1.0L);
}

// The value at a point z = x + j y of the unit circle; false where the general path
// must give it.
template <int D, bool Parallel>
bool CircleValue(const PackedSet& t, long double x, long double y, long double& vr, long double& vi) {
  long double pr[D + 1], pi[D + 1];
  int general = CirclePoint<D>(x, y, pr, pi);
  vr = Parallel ? 0.0L : 1.0L;
  vi = 0.0L;
  for (int r = 0; r < t.runs; ++r) {
    if (t.run[r].divisor == Divisor::even) {
      CircleRun<D, Divisor::even, Parallel>(t, t.run[r], pr, pi, vr, vi, general);
    } else {
      CircleRun<D, Divisor::complete, Parallel>(t, t.run[r], pr, pi, vr, vi, general);
    }
  }
  return !general && Usable(vr) && Usable(vi);
}

// The delay of a cascade at one point, section by section from the polynomials.
long double CascadeDelay(const polyml& m, long double w) {
  long double tau = 0.0L;
  for (int i = 1; i <= m.count; ++i)
    tau += PhaseSlope(m.section[i].denominator, w) - PhaseSlope(m.section[i].numerator, w);
  return tau;
}

// Values at n points given by their parts (axis: 0 and first[i]; circle: first[i] and
// second[i]), and with Delay (a cascade on the axis) the delays there. Returns the number
// of points the general path gave.
template <bool Axis, int D, bool Parallel, bool Delay>
int PointLoop(const polyml& m, const PackedSet& t, const long double* first, const long double* second,
              complexl* out, long double* delay, int n) {
  int general = 0;
  if constexpr (Axis) {
    constexpr bool delays = !Parallel && Delay;
    AxisBlock b;
    for (int start = 0; start < n; start += axisBlock) {
      const int points = MinInt(axisBlock, n - start);
      AxisValues<D, Parallel, delays>(t, first + start, points, b);
      for (int i = 0; i < points; ++i) {
        const long double w = first[start + i];
        if (!b.general[i] && Usable(b.vr[i]) && Usable(b.vi[i])) {
          out[start + i] = complexl(b.vr[i], b.vi[i]);
          if constexpr (delays) delay[start + i] = b.tau[i];
        } else {
          out[start + i] = GeneralValue(m, complexl(0.0L, w));
          if constexpr (delays) delay[start + i] = CascadeDelay(m, w);
          ++general;
        }
      }
    }
  } else {
    for (int i = 0; i < n; ++i) {
      long double vr, vi;
      if (CircleValue<D, Parallel>(t, first[i], second[i], vr, vi)) {
        out[i] = complexl(vr, vi);
      } else {
        out[i] = GeneralValue(m, complexl(first[i], second[i]));
        ++general;
      }
    }
  }
  return general;
}

// With Delay (axis only) delay[i] receives a cascade's delay at point i.
template <bool Axis, bool Delay = false>
int KernelValues(const polyml& m, const PackedSet& t, const long double* first, const long double* second,
                 complexl* out, int n, long double* delay = nullptr) {
  switch (t.degree * 2 + (t.parallel ? 1 : 0)) {
    case 4: return PointLoop<Axis, 2, false, Delay>(m, t, first, second, out, delay, n);
    case 5: return PointLoop<Axis, 2, true, Delay>(m, t, first, second, out, delay, n);
    case 8: return PointLoop<Axis, 4, false, Delay>(m, t, first, second, out, delay, n);
    case 9: return PointLoop<Axis, 4, true, Delay>(m, t, first, second, out, delay, n);
    case 10: return PointLoop<Axis, 5, false, Delay>(m, t, first, second, out, delay, n);
    default: return PointLoop<Axis, 5, true, Delay>(m, t, first, second, out, delay, n);
  }
}

// The one rational function of a parallel set: its constant plus every section.
poly2l SumOfSections(const polyml& m) {
  poly2l sum(m.overallConstant);
  for (int i = 1; i <= m.count; ++i) sum += poly2l(m.section[i]);
  return sum;
}

// The number of points both spans hold; a shorter output is a capacity the call must not
// pass, and is reported.
int PointCount(std::size_t points, std::size_t room, const char* what) {
  if (room < points) morvane::capacityOverflow(what, static_cast<long>(points), static_cast<long>(room));
  return static_cast<int>(points < room ? points : room);
}

// ---- one section into a running product --------------------------------------------------
//
// The running product v of a sweep times one section's quotient q at each point, by that
// section's kernel. The plain product (a c - b d, a d + b c) is the complex type's product
// wherever both of its parts are non-zero and finite: each special operand the type looks
// for only drops terms that are exactly zero, and a quotient that differs from the general
// path's only in the sign of a zero part gives such a number unchanged. Every other point
// (and any the quotient marked) takes the general path's product instead.

// v times (qr, qi) where the plain product may stand; false leaves v for the general path.
inline bool MultiplyInto(complexl& v, long double qr, long double qi, int general) {
  long double vr = v.re, vi = v.im;
  Accumulate<false>(vr, vi, qr, qi);
  if (general || !Usable(vr) || !Usable(vi)) return false;
  v = complexl(vr, vi);
  return true;
}

template <int D, Divisor K>
int MultiplyOnAxis(const polys2l& s, const PackedSection& c, const long double* w, complexl* product, int n) {
  int general = 0;
  for (int i = 0; i < n; ++i) {
    AxisPowers p;
    int marked = AxisPoint<D>(w[i], p);
    long double dr, di, nr, ni, qr, qi;
    AxisParts<D>(c.d, p, dr, di);
    AxisParts<D>(c.n, p, nr, ni);
    Quotient<K>(nr, ni, dr, di, qr, qi, marked);
    if (!MultiplyInto(product[i], qr, qi, marked)) {
      product[i] *= s.valueAt(complexl(0.0L, w[i]));
      ++general;
    }
  }
  return general;
}

template <int D, Divisor K>
int MultiplyAtPoints(const polys2l& s, const PackedSection& c, const complexl* z, complexl* product, int n) {
  int general = 0;
  for (int i = 0; i < n; ++i) {
    long double pr[D + 1], pi[D + 1], qr, qi;
    int marked = CirclePoint<D>(z[i].re, z[i].im, pr, pi);
    CircleQuotient<D, K>(c, pr, pi, qr, qi, marked);
    if (!MultiplyInto(product[i], qr, qi, marked)) {
      product[i] *= s.valueAt(z[i]);
      ++general;
    }
  }
  return general;
}

template <int D>
int AxisProduct(const polys2l& s, const PackedSection& c, const long double* w, complexl* product, int n) {
  switch (c.divisor) {
    case Divisor::even: return MultiplyOnAxis<D, Divisor::even>(s, c, w, product, n);
    case Divisor::odd: return MultiplyOnAxis<D, Divisor::odd>(s, c, w, product, n);
    default: return MultiplyOnAxis<D, Divisor::complete>(s, c, w, product, n);
  }
}

template <int D>
int PointsProduct(const polys2l& s, const PackedSection& c, const complexl* z, complexl* product, int n) {
  if (c.divisor == Divisor::even) return MultiplyAtPoints<D, Divisor::even>(s, c, z, product, n);
  return MultiplyAtPoints<D, Divisor::complete>(s, c, z, product, n);
}

}  // namespace

complexl polyml::valueAt(complexl s) const {
  if (s.re == 0.0L && s.im != 0.0L) {
    PackedSet t;
    Pack(*this, true, t);
    complexl v;
    KernelValues<true>(*this, t, &s.im, nullptr, &v, 1);
    return v;
  }
  return GeneralValue(*this, s);
}

int polyml::valuesOnAxis(std::span<const long double> w, std::span<complexl> out) const {
  const int n = PointCount(w.size(), out.size(), "polyml::valuesOnAxis");
  PackedSet t;
  Pack(*this, true, t);
  return KernelValues<true>(*this, t, w.data(), nullptr, out.data(), n);
}

int polyml::valuesOnAxis(std::span<const long double> w, std::span<complexl> out,
                         std::span<long double> delay) const {
  const int n = PointCount(w.size(), out.size() < delay.size() ? out.size() : delay.size(), "polyml::valuesOnAxis");
  PackedSet t;
  Pack(*this, true, t, !parallel);
  const int general = KernelValues<true, true>(*this, t, w.data(), nullptr, out.data(), n, delay.data());
  if (parallel) {
    const poly2l sum = SumOfSections(*this);
    for (int i = 0; i < n; ++i) delay[i] = sum.groupDelay(w[i]);
  }
  return general;
}

int polyml::multiplySectionOnAxis(int k, std::span<const long double> w, std::span<complexl> product) const {
  const int n = PointCount(w.size(), product.size(), "polyml::multiplySectionOnAxis");
  const polys2l& s = section[k];
  PackedSection c;
  switch (KernelDegree(PackSection(s, true, c, false))) {
    case 2: return AxisProduct<2>(s, c, w.data(), product.data(), n);
    case 4: return AxisProduct<4>(s, c, w.data(), product.data(), n);
    default: return AxisProduct<5>(s, c, w.data(), product.data(), n);
  }
}

int polyml::multiplySectionAt(int k, std::span<const complexl> z, std::span<complexl> product) const {
  const int n = PointCount(z.size(), product.size(), "polyml::multiplySectionAt");
  const polys2l& s = section[k];
  PackedSection c;
  switch (KernelDegree(PackSection(s, false, c, false))) {
    case 2: return PointsProduct<2>(s, c, z.data(), product.data(), n);
    case 4: return PointsProduct<4>(s, c, z.data(), product.data(), n);
    default: return PointsProduct<5>(s, c, z.data(), product.data(), n);
  }
}

long double polyml::groupDelay(long double w) const {
  return parallel ? SumOfSections(*this).groupDelay(w) : CascadeDelay(*this, w);
}

int polyml::valuesOnCircle(std::span<const long double> theta, std::span<complexl> out) const {
  const int n = PointCount(theta.size(), out.size(), "polyml::valuesOnCircle");
  PackedSet t;
  Pack(*this, false, t);
  constexpr int block = 256;
  long double x[block], y[block];
  int general = 0;
  for (int start = 0; start < n; start += block) {
    const int points = MinInt(block, n - start);
    for (int i = 0; i < points; ++i) UnitPoint(theta[start + i], x[i], y[i]);
    general += KernelValues<false>(*this, t, x, y, out.data() + start, points);
  }
  return general;
}

void UnitPoint(long double theta, long double& x, long double& y) {
  x = cosl(theta);
  y = sinl(theta);
}

void polyml::normalize() {
  for (int k = 1; k <= count; ++k) {
    polys2l& s = section[k];
    if (parallel) {
      if (s.numerator.degree == s.denominator.degree) {
        const polys2l q = DividePolynomials(s.numerator, s.denominator);
        overallConstant += q.numerator.c[0];
        s.numerator = q.denominator;
      }
      s.normalize();
    } else {
      overallConstant *= s.numerator.c[s.numerator.degree] / s.denominator.c[s.denominator.degree];
      ::normalize(s.numerator);
      ::normalize(s.denominator);
    }
  }
  section[0] = overallConstant;
}

namespace {

// Sign of the lowest non-zero coefficient: +1, -1, or 0 for the zero polynomial.
int LowSign(const polysl& p) {
  for (int i = 0; i <= p.degree; ++i) {
    if (p.c[i] > 0.0L) return 1;
    if (p.c[i] < 0.0L) return -1;
  }
  return 0;
}

}  // namespace

void polyml::scaleFrequency(long double x) {
  if (count == 0) return;
  for (int k = 1; k <= count; ++k) {
    polys2l& s = section[k];
    s.scaleFrequency(x);
    if (!parallel) {
      const long double dtop = s.denominator.c[s.denominator.degree];
      if (dtop != 0.0L) overallConstant *= AbsL(s.numerator.c[s.numerator.degree] / dtop);
    }
    section[0] = overallConstant;
    if (!parallel) {
      // monic numerator that keeps the sign of its lowest term: the sign of a numerator
      // such as -s, whose constant is 0, must survive as well as that of -s - 1
      const int before = LowSign(s.numerator);
      ::normalize(s.numerator);
      if (LowSign(s.numerator) != before) s.numerator.negate();
    }
    poleFrequency[k] /= x;
  }
  factored.scaleFrequency(x);
}

polyml polyml::operator*=(long double x) {
  if (parallel) {
    for (int k = 0; k <= count; ++k) section[k].numerator *= x;
  } else {
    section[0].numerator *= x;
  }
  factored *= x;
  overallConstant = section[0].numerator.c[0];
  return *this;
}

polyml polyml::operator*=(const poly2l& f) {
  const polys2l term(f);
  if (parallel) {
    for (int k = 1; k <= count; ++k) section[k] *= f;
    if (overallConstant != 0.0L && count < capacity) {
      section[++count] = term;
      section[count] *= overallConstant;
      overallConstant = 0.0L;
      section[0] = 0.0L;
    } else if (overallConstant != 0.0L) {
      morvane::capacityOverflow("polyml::operator*=", count + 1, capacity);
      valid = 0;
    }
  } else if (count < capacity) {
    section[++count] = term;
    // The figures of the new denominator, which the parallel form reads to tell a band-pass
    // numerator a s from a s + b.
    const polysl& d = term.denominator;
    poleQ[count] = secondPoleQ[count] = secondPoleFrequency[count] = zeroFrequency[count] = reserved[count] = 0.0L;
    poleFrequency[count] = d.degree >= 2 && d.c[2] != 0.0L ? sqrtl(fabsl(d.c[0] / d.c[2]))
                           : d.degree == 1 && d.c[1] != 0.0L ? fabsl(d.c[0] / d.c[1])
                                                             : 0.0L;
  } else {
    morvane::capacityOverflow("polyml::operator*=", count + 1, capacity);
    valid = 0;
  }
  factored *= f;
  return *this;
}

polyml polyml::operator/=(long double x) {
  if (x == 0.0L) {
    valid = 0;
    return *this;
  }
  const long double r = 1.0L / x;
  if (parallel) {
    for (int k = 0; k <= count; ++k) section[k].numerator *= r;
  } else {
    section[0].numerator *= r;
  }
  factored /= x;
  overallConstant = section[0].numerator.c[0];
  return *this;
}
