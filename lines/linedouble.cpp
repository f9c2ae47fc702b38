#include "lines/linedouble.h"

#include <algorithm>
#include <cmath>

#include "lines/lineanalysis.h"

namespace {

constexpr double lightSpeed = static_cast<double>(speedOfLight);
constexpr double openEnd = static_cast<double>(lineOpenImpedance);
// A sum whose size falls below this fraction of its terms' sizes has lost more than three
// digits: the point is computed again in extended precision.
constexpr double cancellationLimit = 1.0 / 1024.0;

struct cd {
  double re = 0.0, im = 0.0;
};
cd operator+(cd a, cd b) { return {a.re + b.re, a.im + b.im}; }
cd operator-(cd a, cd b) { return {a.re - b.re, a.im - b.im}; }
cd operator*(cd a, cd b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
cd operator*(cd a, double x) { return {a.re * x, a.im * x}; }
bool IsZero(cd a) { return a.re == 0.0 && a.im == 0.0; }
double Size(cd a) { return std::fabs(a.re) + std::fabs(a.im); }

// One point's evaluation: `sure` falls once the double arithmetic cannot vouch for it.
struct Point {
  double w;
  bool sure = true;

  cd add(cd a, cd b) {
    const cd s = a + b;
    if (Size(s) < cancellationLimit * (Size(a) + Size(b))) sure = false;
    return s;
  }
  cd div(cd a, cd b) {
    const double den = b.re * b.re + b.im * b.im;
    if (!(den > 0.0) || !std::isfinite(den)) {
      sure = false;  // a zero divisor, or one beyond the double range
      return {};
    }
    return {(a.re * b.re + a.im * b.im) / den, (a.im * b.re - a.re * b.im) / den};
  }
  // z w / (z + w), zero when either is zero.
  cd parallel(cd z, cd v) {
    if (IsZero(z) || IsZero(v)) return {};
    return div(z * v, add(z, v));
  }

  // The principal root (a purely real negative z gives +j sqrt|z|, as Sqrt does).
  static cd root(cd z) {
    if (z.im == 0.0) return z.re >= 0.0 ? cd{std::sqrt(z.re), 0.0} : cd{0.0, std::sqrt(-z.re)};
    const double m = std::sqrt(z.re * z.re + z.im * z.im);
    const double t = std::sqrt((std::fabs(z.re) + m) / 2.0);
    if (z.re > 0.0) return {t, z.im / (2.0 * t)};
    return {std::fabs(z.im) / (2.0 * t), z.im < 0.0 ? -t : t};
  }
  static cd expOf(cd z) {
    const double e = std::exp(z.re);
    return {e * std::cos(z.im), e * std::sin(z.im)};
  }
  // tanh z with 1 - e^(-2z) formed without cancellation for small z (tanh is odd); with
  // `e` e^(-z) from the same sine and cosine.
  cd tanhOf(cd z, cd* e = nullptr) {
    if (z.re > 50.0 || z.re < -50.0 || (e != nullptr && z.re < 0.0)) {
      if (e != nullptr) *e = expOf(cd{-z.re, -z.im});
      if (z.re > 50.0) return {1.0, 0.0};
      if (z.re < -50.0) return {-1.0, 0.0};
    }
    const bool negative = z.re < 0.0;
    const double x = negative ? -z.re : z.re, y = negative ? -z.im : z.im;
    const double s = std::sin(y), c = std::cos(y);
    const double s2 = 2.0 * s * c, c2 = (c - s) * (c + s);
    const double em = std::expm1(-2.0 * x), e2 = 1.0 + em;
    const cd oneMinus{-em * c2 + 2.0 * s * s, e2 * s2};
    const cd onePlus{1.0 + e2 * c2, -e2 * s2};
    if (Size(onePlus) < cancellationLimit * (1.0 + e2)) sure = false;
    if (e != nullptr && !negative) {
      const double ex = std::exp(-x);
      *e = {ex * c, -ex * s};
    }
    const cd t = div(oneMinus, onePlus);
    return negative ? cd{-t.re, -t.im} : t;
  }

  // The characteristic impedance and the propagation of a line with a = R + jwL, b = G + jwC.
  void constants(cd a, cd b, cd& zc, cd& gamma) {
    if (a.re >= 0.0 && b.re >= 0.0 && (a.re > 0.0 || b.re > 0.0) && !IsZero(a) && !IsZero(b)) {
      const cd sa = root(a), sb = root(b);
      zc = div(sa, sb);
      gamma = sa * sb;
      return;
    }
    zc = root(div(a, b));
    gamma = root(a * b);
  }

  cd losslessInput(double z0, double n, double l, cd zl, bool open) {
    const double t = std::tan(w * l / (lightSpeed / n));
    if (open) {
      if (t == 0.0) sure = false;
      return {0.0, -z0 / t};
    }
    return div(add(zl, cd{0.0, z0 * t}) * z0, add(cd{z0, 0.0}, cd{-zl.im * t, zl.re * t}));
  }
  // LossyLineInputImpedance at a frequency above 0.
  cd lineInput(double z0, double n, double c, double l_, double r, double g, double l, cd zl, bool open) {
    if (open && l == 0.0) return {openEnd, 0.0};
    if (l == 0.0) return zl;
    if (r == 0.0 && g == 0.0) return losslessInput(z0, n, l, zl, open);
    cd zc, gamma;
    constants({r, w * l_}, {g, w * c}, zc, gamma);
    const cd th = tanhOf(gamma * l);
    if (open) return div(zc, th);
    return div(zc * add(zl, zc * th), add(zc, zl * th));
  }
  // A segment's input impedance and voltage transfer into zl.
  void segment(const tseg& s, cd zl, cd& zin, cd& transfer) {
    const double l = static_cast<double>(s.length);
    if (l == 0.0) {
      zin = zl;
      transfer = {1.0, 0.0};
      return;
    }
    const double r = static_cast<double>(s.rPerMetre), g = static_cast<double>(s.gPerMetre);
    if (r == 0.0 && g == 0.0) {
      const double z0 = static_cast<double>(s.z0), n = static_cast<double>(s.velocityRatio);
      zin = losslessInput(z0, n, l, zl, false);
      const cd gammaL = div(zl - cd{z0, 0.0}, add(zl, cd{z0, 0.0}));
      const double u = w / (lightSpeed / n);
      const cd g2 = gammaL * cd{std::cos(2.0 * l * u), -std::sin(2.0 * l * u)};
      transfer = div((cd{1.0, 0.0} + gammaL) * cd{std::cos(l * u), -std::sin(l * u)}, add(cd{1.0, 0.0}, g2));
      return;
    }
    cd zc, gamma;
    constants({r, w * static_cast<double>(s.lPerMetre)}, {g, w * static_cast<double>(s.cPerMetre)}, zc, gamma);
    const cd gl = gamma * l;
    cd e;
    const cd th = tanhOf(gl, &e);
    zin = div(zc * add(zl, zc * th), add(zc, zl * th));
    const cd gammaL = div(zl - zc, add(zl, zc));
    transfer = div((cd{1.0, 0.0} + gammaL) * e, add(cd{1.0, 0.0}, gammaL * (e * e)));
  }
  cd stub(const tstub& s, cd zl, bool open) {
    return lineInput(static_cast<double>(s.z0), static_cast<double>(s.velocityRatio),
                     static_cast<double>(s.cPerMetre), static_cast<double>(s.lPerMetre),
                     static_cast<double>(s.rPerMetre), static_cast<double>(s.gPerMetre),
                     static_cast<double>(s.length), zl, open);
  }
  // LinePositionImpedance with stubs 1 and 2 only.
  cd position(const transline& t, int i) {
    const tstub& s1 = t.stubs[1][i];
    const tstub& s2 = t.stubs[2][i];
    cd z = stub(s1, {}, !s1.shorted);
    if (s2.present) {
      if (s2.lineSection)
        z = stub(s2, z, false);
      else if (s1.position == s2.position)
        z = parallel(z, stub(s2, {}, !s2.shorted));
      else
        z = add(z, stub(s2, {}, !s2.shorted));
    }
    return z;
  }

  // The plain walk and product of LineCircuitResponseAt.
  cd response(const transline& t) {
    const int n = std::clamp(t.positionCount, 0, transline::slotCount - 2);
    const cd zl{t.loadOhms, 0.0};
    const double rs = t.sourceOhms + (t.balanced ? t.balancedSourceOhms : 0.0);
    cd z[transline::slotCount], zb[transline::slotCount], transfer[transline::slotCount];
    segment(t.segments[n], zl, z[n], transfer[n]);
    for (int i = n; i >= 1; --i) {
      zb[i] = z[i];
      const tstub& s1 = t.stubs[1][i];
      if (s1.present) {
        const cd p = position(t, i);
        z[i] = s1.position == 1 ? add(z[i], p) : parallel(z[i], p);
      }
      segment(t.segments[i - 1], z[i], z[i - 1], transfer[i - 1]);
    }
    cd h{1.0, 0.0};
    if (t.sourceKind == 'I') {
      const cd z0 = rs != 0.0 ? parallel(z[0], cd{rs, 0.0}) : z[0];
      h = div(z0, zl);
    } else if (rs != 0.0) {
      h = div(z[0], add(z[0], cd{rs, 0.0}));
    }
    for (int i = 1; i <= n; ++i) {
      h = h * transfer[i - 1];
      const tstub& s1 = t.stubs[1][i];
      if (s1.present && s1.position == 1) h = h * div(zb[i], z[i]);
    }
    return h * transfer[n];
  }
};

}  // namespace

bool LineWalkIsPlain(const transline& t) {
  if (t.design.diplexer1 || t.design.diplexer2 || t.source.last >= 0 || t.load.last >= 0) return false;
  for (int k = 0; k < transline::slotCount; ++k)
    if (t.equalizerMember[k] != 0 || t.coupling[k] != 0 || t.pairMerged[k] != 0 || t.segments[k].seriesElement != 0)
      return false;
  const int n = std::clamp(t.positionCount, 0, transline::slotCount - 2);
  for (int k = 0; k <= n; ++k)
    if (t.segments[k].value != 0.0L) return false;
  for (int i = 1; i <= n; ++i) {
    for (int v = 3; v < transline::variantCount; ++v)
      if (t.stubs[v][i].present) return false;
    for (int v : {1, 2})
      if (t.stubs[v][i].present && t.stubs[v][i].lumped) return false;
  }
  return true;
}

bool LineCircuitResponsesDouble(const transline& t, std::span<const long double> w, std::span<complexl> out,
                                int* redone) {
  if (!LineWalkIsPlain(t) || out.size() < w.size()) return false;
  int again = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    Point p{static_cast<double>(w[i])};
    if (p.w > 0.0 && std::isfinite(p.w)) {
      const cd h = p.response(t);
      if (p.sure && std::isfinite(h.re) && std::isfinite(h.im)) {
        out[i] = complexl(h.re, h.im);
        continue;
      }
    }
    out[i] = LineCircuitResponseAt(t, t, t, w[i]);
    ++again;
  }
  if (redone != nullptr) *redone = again;
  return true;
}
