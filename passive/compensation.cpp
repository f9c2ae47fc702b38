#include "passive/compensation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/notice.h"
#include "numeric/mathl.h"

namespace {

const terminationtable& tableOf(const circuit& c, bool load) { return load ? c.load : c.source; }
long double resistanceOf(const circuit& c, bool load) { return load ? c.loadOhms : c.sourceOhms; }

// The first row with a frequency above 0, or -1.
int firstPositiveRow(const terminationtable& t, int last) {
  for (int r = 0; r <= last; ++r)
    if (t.frequency[r] > 0.0L) return r;
  return -1;
}

// The fit changes only the values, Q, kinds and positions of the network's elements: once
// two working records have been copied whole, these are all that tells them apart, and
// copying them in place of the whole record (about 40 KB) keeps the search cheap.
void copyNetwork(circuit& to, const circuit& from, int order) {
  to.elementCount = from.elementCount;
  for (int j = 1; j <= order; ++j) {
    to.value[j] = from.value[j];
    to.q[j] = from.q[j];
    to.kind[j] = from.kind[j];
    to.position[j] = from.position[j];
  }
}

void setQ(circuit& c, int j) {
  if (c.value[j] > 0.0L) c.q[j] = c.design.inductorQ;
  else if (c.value[j] < 0.0L) c.q[j] = c.design.capacitorQ;
}

// The impedance seen through the network of `c` (elements 1..elementCount, element 1 next
// to the filter) with z behind it, at x = w / w0.
complexl throughNetwork(const circuit& c, complexl z, long double x) {
  for (int i = c.elementCount; i >= 1; --i) {
    const long double v = c.value[i];
    const long double X = v > 0.0L ? v * x : v / x;
    if (c.q[i] == 0.0L && X != 0.0L) {
      // A lossless element, jX: in series it adds to the reactance; in shunt with
      // z = a + jb it gives (a X^2 + j X (a^2 + b^2 + b X)) / (a^2 + (b + X)^2).
      if (c.position[i] == 1) {
        z.im += X;
      } else if (z.re != 0.0L || z.im != 0.0L) {
        const long double a = z.re, b = z.im, d = a * a + (b + X) * (b + X);
        z = complexl(a * X * X / d, X * (a * a + b * b + b * X) / d);
      }
      continue;
    }
    complexl e(0.0L, X);
    if (c.q[i] != 0.0L) {
      if (v <= 0.0L) e = Parallel(-X * c.q[i], e);
      else e = complexl(X / c.q[i], X);
    }
    if (c.position[i] == 1) {
      z += e;
    } else {
      z = (z.re == 0.0L && z.im == 0.0L) || (e.re == 0.0L && e.im == 0.0L) ? complexl(0.0L, 0.0L) : z * e / (z + e);
    }
  }
  return z;
}

// The fit's 101 frequencies with the termination's impedance at each: the table does not
// change while a network is fitted, so it is interpolated once per fit.
struct FitGrid {
  static constexpr int points = 101;
  long double x[points];
  complexl termination[points];
  long double resistance = 0.0L;
  // The same in double for the search (below).
  double xd[points], xInverse[points], re[points], im[points];
  double resistanceD = 0.0;
};

void makeGrid(const circuit& c, bool load, int last, FitGrid& g) {
  const terminationtable& t = tableOf(c, load);
  const int first = firstPositiveRow(t, last);
  const long double lo = logl(t.frequency[first]), hi = logl(t.frequency[last]);
  const long double step = (hi - lo) / 100.0L, w0 = c.design.referenceFrequency;
  for (int i = 0; i < FitGrid::points; ++i) {
    const long double w = expl(lo + i * step);
    g.x[i] = w / w0;
    g.termination[i] = TerminationImpedanceAt(t, w);
    g.xd[i] = static_cast<double>(g.x[i]);
    g.xInverse[i] = 1.0 / g.xd[i];
    g.re[i] = static_cast<double>(g.termination[i].re);
    g.im[i] = static_cast<double>(g.termination[i].im);
  }
  g.resistance = resistanceOf(c, load);
  g.resistanceD = static_cast<double>(g.resistance);
}

// The search for a network evaluates the error some thousands of times: it runs in double,
// which holds the error's few significant digits with room to spare and is several times
// faster than the extended arithmetic; what the search settles on is judged by the extended
// error. The network as the search reads it: reactance at w0, Q and position per element.
struct FitNetwork {
  int n = 0;
  double v[circuit::slotCount], q[circuit::slotCount];
  bool series[circuit::slotCount];
};

void networkOf(const circuit& c, FitNetwork& net) {
  net.n = c.elementCount;
  for (int i = 1; i <= net.n; ++i) {
    net.v[i] = static_cast<double>(c.value[i]);
    net.q[i] = static_cast<double>(c.q[i]);
    net.series[i] = c.position[i] == 1;
  }
}

// The residuals of the fit error in double: throughNetwork element by element over all
// the grid's frequencies at once (the element's kind fixed, the loops over the frequencies
// have no branches).
void residualsD(const FitNetwork& net, const FitGrid& g, double* r) {
  constexpr int points = FitGrid::points;
  double a[points], b[points];
  std::copy(g.re, g.re + points, a);
  std::copy(g.im, g.im + points, b);
  for (int i = net.n; i >= 1; --i) {
    const double v = net.v[i], q = net.q[i];
    // X = v x for an inductor, v / x for a capacitor.
    const double* scale = v > 0.0 ? g.xd : g.xInverse;
    if (v == 0.0) {
      // No reactance: a short in shunt, nothing in series.
      if (!net.series[i]) {
        std::fill(a, a + points, 0.0);
        std::fill(b, b + points, 0.0);
      }
      continue;
    }
    if (q == 0.0) {
      if (net.series[i]) {
        for (int k = 0; k < points; ++k) b[k] += v * scale[k];
      } else {
        // z = a + jb in parallel with jX: (a X^2 + j X (a^2 + b^2 + b X)) / (a^2 + (b + X)^2).
        for (int k = 0; k < points; ++k) {
          const double X = v * scale[k], ak = a[k], bk = b[k];
          const double inverse = 1.0 / (ak * ak + (bk + X) * (bk + X));
          a[k] = ak * X * X * inverse;
          b[k] = X * (ak * ak + bk * bk + bk * X) * inverse;
        }
      }
      continue;
    }
    for (int k = 0; k < points; ++k) {
      const double X = v * scale[k];
      double er, ei;
      if (v < 0.0) {
        // (-X q) in parallel with jX.
        const double p = -X * q, inverse = 1.0 / (p * p + X * X);
        er = p * X * X * inverse;
        ei = p * p * X * inverse;
      } else {
        er = X / q;
        ei = X;
      }
      if (net.series[i]) {
        a[k] += er;
        b[k] += ei;
      } else {
        // z e / (z + e)
        const double ak = a[k], bk = b[k];
        const double nr = ak * er - bk * ei, ni = ak * ei + bk * er;
        const double sr = ak + er, si = bk + ei, inverse = 1.0 / (sr * sr + si * si);
        a[k] = (nr * sr + ni * si) * inverse;
        b[k] = (ni * sr - nr * si) * inverse;
      }
    }
  }
  const double norm = 1.0 / std::sqrt(101.0);
  for (int k = 0; k < points; ++k) {
    r[2 * k] = (a[k] - g.resistanceD) * norm;
    r[2 * k + 1] = b[k] * norm;
  }
}

double fastError(const circuit& c, const FitGrid& g) {
  FitNetwork net;
  networkOf(c, net);
  double r[2 * FitGrid::points];
  residualsD(net, g, r);
  double s = 0.0;
  for (double x : r) s += x * x;
  return s;
}

// The residuals (Re Z - R, Im Z) / sqrt(101) of the fit error at the grid's frequencies.
void residuals(const circuit& c, const FitGrid& g, long double* r) {
  const long double scale = 1.0L / sqrtl(101.0L);
  for (int i = 0; i < FitGrid::points; ++i) {
    const complexl z = throughNetwork(c, g.termination[i], g.x[i]);
    r[2 * i] = (z.re - g.resistance) * scale;
    r[2 * i + 1] = z.im * scale;
  }
}

long double fitError(const circuit& c, const FitGrid& g) {
  long double r[2 * FitGrid::points];
  residuals(c, g, r);
  long double s = 0.0L;
  for (long double x : r) s += x * x;
  return s;
}

// Solves a x = b (n unknowns, a row-major) by elimination with partial pivoting; false
// when singular.
template <typename T>
bool solve(std::vector<T>& a, std::vector<T>& b, int n) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
    if (a[pivot * n + col] == T(0)) return false;
    if (pivot != col) {
      for (int k = 0; k < n; ++k) std::swap(a[col * n + k], a[pivot * n + k]);
      std::swap(b[col], b[pivot]);
    }
    for (int r = col + 1; r < n; ++r) {
      const T f = a[r * n + col] / a[col * n + col];
      for (int k = col; k < n; ++k) a[r * n + k] -= f * a[col * n + k];
      b[r] -= f * b[col];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    T sum = b[r];
    for (int k = r + 1; k < n; ++k) sum -= a[r * n + k] * b[k];
    b[r] = sum / a[r * n + r];
  }
  return true;
}

// Levenberg-Marquardt on the fit error from the network in `c`, in double: the Jacobian
// by forward differences, its normal matrix from the upper triangle.
void refine(circuit& c, const FitGrid& g) {
  constexpr int m = 2 * FitGrid::points;
  const int n = c.elementCount;
  FitNetwork net;
  networkOf(c, net);
  double r[m], trial[m];
  std::vector<double> jac(static_cast<size_t>(m) * n);  // column j - 1 holds d r / d v_j
  residualsD(net, g, r);
  auto squares = [](const double* v) {
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += v[i] * v[i];
    return s;
  };
  // The Q of an element follows the sign of its reactance.
  auto setValue = [&](int j, double v) {
    net.v[j] = v;
    if (v > 0.0) net.q[j] = static_cast<double>(c.design.inductorQ);
    else if (v < 0.0) net.q[j] = static_cast<double>(c.design.capacitorQ);
  };
  double error = squares(r), lambda = 1e-3;
  std::vector<double> kept(n), jtj(static_cast<size_t>(n) * n), jtr(n), mat, d;
  for (int iteration = 0; iteration < 100 && lambda < 1e12; ++iteration) {
    for (int j = 1; j <= n; ++j) {
      const double v = net.v[j], h = 1e-7 * std::max(1.0, std::fabs(v));
      const double q = net.q[j];
      setValue(j, v + h);
      residualsD(net, g, trial);
      net.v[j] = v;
      net.q[j] = q;
      double* column = &jac[static_cast<size_t>(j - 1) * m];
      for (int i = 0; i < m; ++i) column[i] = (trial[i] - r[i]) / h;
    }
    for (int a = 0; a < n; ++a) {
      const double* ca = &jac[static_cast<size_t>(a) * m];
      double t = 0.0;
      for (int i = 0; i < m; ++i) t -= ca[i] * r[i];
      jtr[a] = t;
      for (int b = a; b < n; ++b) {
        const double* cb = &jac[static_cast<size_t>(b) * m];
        double sum = 0.0;
        for (int i = 0; i < m; ++i) sum += ca[i] * cb[i];
        jtj[static_cast<size_t>(a) * n + b] = jtj[static_cast<size_t>(b) * n + a] = sum;
      }
    }
    bool improved = false;
    while (!improved && lambda < 1e12) {
      mat = jtj;
      d = jtr;
      for (int a = 0; a < n; ++a) mat[static_cast<size_t>(a) * n + a] *= 1.0 + lambda;
      if (!solve(mat, d, n)) {
        lambda *= 10.0;
        continue;
      }
      for (int j = 1; j <= n; ++j) {
        kept[j - 1] = net.v[j];
        setValue(j, net.v[j] + d[j - 1]);
      }
      residualsD(net, g, trial);
      const double e = squares(trial);
      if (e < error) {
        const double gain = (error - e) / error;
        error = e;
        std::copy(trial, trial + m, r);
        lambda = std::max(lambda / 10.0, 1e-12);
        improved = true;
        if (gain < 1e-12) iteration = 100;
      } else {
        for (int j = 1; j <= n; ++j) setValue(j, kept[j - 1]);
        lambda *= 10.0;
      }
    }
  }
  for (int j = 1; j <= n; ++j) {
    c.value[j] = net.v[j];
    setQ(c, j);
  }
}

}  // namespace

complexl CompensatedImpedanceAt(const circuit& c, bool load, long double w) {
  return throughNetwork(c, TerminationImpedanceAt(tableOf(c, load), w), w / c.design.referenceFrequency);
}

long double TerminationFitError(const circuit& c, bool load, int last) {
  const int first = firstPositiveRow(tableOf(c, load), last);
  if (first < 0 || first == last) return 0.0L;
  FitGrid g;
  makeGrid(c, load, last, g);
  return fitError(c, g);
}

void CompensateTermination(circuit& c, bool load, int order) {
  if (order <= 0) return;
  if (order > circuit::maxElements - c.elementCount) {
    morvane::ShowNotice("Error!", "Filter Circuit", std::string("Is Too Large to Synthesize"));
    return;
  }
  const int last = tableOf(c, load).last;
  const int first = firstPositiveRow(tableOf(c, load), last);
  if (last < 0 || first < 0 || first == last) return;  // no span to fit over
  const long double R = resistanceOf(c, load);
  const long double h = 1e-6L;
  FitGrid grid;
  makeGrid(c, load, last, grid);

  // The fit's two working networks, the call's own (some 40 kB each: off the stack).
  const auto networks = std::make_unique<circuit[]>(2);
  circuit& candidate = networks[0];
  circuit& best = networks[1];
  candidate = c;
  candidate.elementCount = 0;
  const long double uncompensated = fitError(candidate, grid);
  candidate.elementCount = order;
  const int end = load ? c.elementCount : 1;
  const bool shuntEnd = c.elementCount >= 1 && c.position[end] == 0;
  for (int j = 1; j <= order; ++j) {
    candidate.value[j] = -R;
    candidate.q[j] = c.design.capacitorQ;
    candidate.kind[j] = 0;
    candidate.position[j] = static_cast<unsigned char>(shuntEnd ? (j % 2 == 1 ? 1 : 0) : (j % 2 == 1 ? 0 : 1));
  }
  best = candidate;
  long double bestError = 1e300L, error = 1e300L;
  auto visit = [&] {
    error = fastError(candidate, grid);
    if (error < bestError) {
      bestError = error;
      copyNetwork(best, candidate, order);
    }
  };
  // Newton steps towards a zero of the error.
  for (int pass = 0; pass < 16 && error > 1e-4L; ++pass) {
    for (int j = 1; j <= order; ++j) {
      visit();
      candidate.value[j] += h;
      setQ(candidate, j);
      const long double e1 = fastError(candidate, grid);
      candidate.value[j] -= h;
      setQ(candidate, j);
      const long double g = (e1 - error) / h;
      if (g == 0.0L) break;
      candidate.value[j] -= std::clamp(error / g, -2.0L, 2.0L);
      setQ(candidate, j);
    }
  }
  // Newton steps towards a minimum.
  copyNetwork(candidate, best, order);
  for (int pass = 0, stalls = 0; pass < 100 && stalls < 10 && error > 1e-9L; ++pass) {
    const long double start = error;
    for (int j = 1; j <= order; ++j) {
      visit();
      const long double v = candidate.value[j];
      candidate.value[j] = v + h;
      setQ(candidate, j);
      const long double ePlus = fastError(candidate, grid);
      candidate.value[j] = v - h;
      setQ(candidate, j);
      const long double eMinus = fastError(candidate, grid);
      candidate.value[j] = v;
      setQ(candidate, j);
      const long double gPlus = (ePlus - error) / h, gMinus = (error - eMinus) / h;
      const long double slope = (gPlus + gMinus) / 2.0L, curvature = (gPlus - gMinus) / h;
      if (curvature == 0.0L) break;
      candidate.value[j] -= std::clamp(slope / curvature, -0.5L, 0.5L);
      setQ(candidate, j);
      candidate.kind[j] = candidate.value[j] > 0.0L ? 1 : 0;
    }
    if (AbsL(error) > AbsL(start)) ++stalls;
  }
  // The best network refined, and networks refined from further starts (the fit settles
  // in a local minimum often enough); kept only when it beats no network.
  refine(best, grid);
  double bestRefined = fastError(best, grid);
  const auto startCopy = std::make_unique<circuit>();  // some 40 kB: off the stack
  circuit& start = *startCopy;
  const long double magnitudes[4] = {-R, -R / 4.0L, R / 4.0L, R};
  int starts = 1;
  for (int j = 0; j < std::min(order, 3); ++j) starts *= 4;
  for (int code = 0; code < starts; ++code) {
    if (code == 0) start = best;
    else copyNetwork(start, best, order);
    for (int j = 1, rest = code; j <= std::min(order, 3); ++j, rest /= 4) {
      start.value[j] = magnitudes[rest % 4];
      setQ(start, j);
    }
    refine(start, grid);
    const double e = fastError(start, grid);
    if (e < bestRefined) {
      bestRefined = e;
      copyNetwork(best, start, order);
    }
  }
  if (!(fitError(best, grid) < uncompensated)) return;

  const long double w0 = c.design.referenceFrequency;
  const int old = c.elementCount;
  if (!load) {
    for (int k = old; k >= 1; --k) {
      const int to = k + order;
      c.value[to] = c.value[k];
      c.lossResistance[to] = c.lossResistance[k];
      c.q[to] = c.q[k];
      c.resonatorL[to] = c.resonatorL[k];
      c.resonatorLLoss[to] = c.resonatorLLoss[k];
      c.resonatorLQ[to] = c.resonatorLQ[k];
      c.resonatorC[to] = c.resonatorC[k];
      c.resonatorCLoss[to] = c.resonatorCLoss[k];
      c.resonatorCQ[to] = c.resonatorCQ[k];
      c.resonatorR[to] = c.resonatorR[k];
      c.pairValueA[to] = c.pairValueA[k];
      c.pairValueB[to] = c.pairValueB[k];
      c.pairValueC[to] = c.pairValueC[k];
      c.pairValueD[to] = c.pairValueD[k];
      c.qFrequency[to] = c.qFrequency[k];
      c.stepFlag[to] = c.stepFlag[k];
      c.position[to] = c.position[k];
      c.kind[to] = c.kind[k];
      c.coupling[to] = c.coupling[k];
      c.group[to] = c.group[k];
      c.equalizerMember[to] = c.equalizerMember[k];
      c.sectionPart[to] = c.sectionPart[k];
    }
  }
  c.elementCount = old + order;
  for (int j = 1; j <= order; ++j) {
    const int k = load ? old + j : order + 1 - j;
    const long double v = best.value[j];
    const long double q = best.q[j];
    c.kind[k] = v > 0.0L ? 1 : 0;
    c.value[k] = v > 0.0L ? v / w0 : (v < 0.0L ? -1.0L / (v * w0) : 0.0L);
    c.q[k] = q;
    c.qFrequency[k] = w0;
    c.lossResistance[k] =
        q == 0.0L || c.value[k] == 0.0L ? 0.0L : (c.kind[k] == 1 ? w0 * c.value[k] / q : q / (w0 * c.value[k]));
    c.position[k] = best.position[j];
    c.coupling[k] = c.group[k] = 0;
    c.equalizerMember[k] = 0;
  }
}
