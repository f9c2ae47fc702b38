#include "passive/compensation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/notice.h"
#include "numeric/mathl.h"

namespace {

// The two working networks of the fit, process-wide (a circuit is about 40 KB).
circuit candidate;
circuit best;

const terminationtable& tableOf(const circuit& c, bool load) { return load ? c.load : c.source; }
long double resistanceOf(const circuit& c, bool load) { return load ? c.loadOhms : c.sourceOhms; }

// The first row with a frequency above 0, or -1.
int firstPositiveRow(const terminationtable& t, int last) {
  for (int r = 0; r <= last; ++r)
    if (t.frequency[r] > 0.0L) return r;
  return -1;
}

void setQ(circuit& c, int j) {
  if (c.value[j] > 0.0L) c.q[j] = c.design.inductorQ;
  else if (c.value[j] < 0.0L) c.q[j] = c.design.capacitorQ;
}

// Solves a x = b (n unknowns, a row-major) by elimination with partial pivoting; false
// when singular.
bool solve(std::vector<long double>& a, std::vector<long double>& b, int n) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (AbsL(a[r * n + col]) > AbsL(a[pivot * n + col])) pivot = r;
    if (a[pivot * n + col] == 0.0L) return false;
    if (pivot != col) {
      for (int k = 0; k < n; ++k) std::swap(a[col * n + k], a[pivot * n + k]);
      std::swap(b[col], b[pivot]);
    }
    for (int r = col + 1; r < n; ++r) {
      const long double f = a[r * n + col] / a[col * n + col];
      for (int k = col; k < n; ++k) a[r * n + k] -= f * a[col * n + k];
      b[r] -= f * b[col];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    long double sum = b[r];
    for (int k = r + 1; k < n; ++k) sum -= a[r * n + k] * b[k];
    b[r] = sum / a[r * n + r];
  }
  return true;
}

// The residuals (Re Z - R, Im Z) / sqrt(101) of the fit error at its 101 frequencies.
void residuals(const circuit& c, bool load, int last, std::vector<long double>& r) {
  const terminationtable& t = tableOf(c, load);
  const int first = firstPositiveRow(t, last);
  const long double R = resistanceOf(c, load);
  const long double lo = logl(t.frequency[first]), hi = logl(t.frequency[last]);
  const long double step = (hi - lo) / 100.0L, scale = 1.0L / sqrtl(101.0L);
  r.assign(202, 0.0L);
  for (int i = 0; i <= 100; ++i) {
    const complexl z = CompensatedImpedanceAt(c, load, expl(lo + i * step));
    r[2 * i] = (z.re - R) * scale;
    r[2 * i + 1] = z.im * scale;
  }
}

long double sumOfSquares(const std::vector<long double>& r) {
  long double s = 0.0L;
  for (long double x : r) s += x * x;
  return s;
}

// Levenberg-Marquardt on the fit error from the network in `c`.
void refine(circuit& c, bool load, int last) {
  const int n = c.elementCount;
  std::vector<long double> r, trial, jac(202 * static_cast<size_t>(n));
  residuals(c, load, last, r);
  long double error = sumOfSquares(r), lambda = 1e-3L;
  for (int iteration = 0; iteration < 100 && lambda < 1e12L; ++iteration) {
    for (int j = 1; j <= n; ++j) {
      const long double v = c.value[j], h = 1e-7L * std::max(1.0L, AbsL(v));
      c.value[j] = v + h;
      setQ(c, j);
      residuals(c, load, last, trial);
      c.value[j] = v;
      setQ(c, j);
      for (int i = 0; i < 202; ++i) jac[static_cast<size_t>(i) * n + (j - 1)] = (trial[i] - r[i]) / h;
    }
    std::vector<long double> jtj(static_cast<size_t>(n) * n, 0.0L), jtr(n, 0.0L);
    for (int a = 0; a < n; ++a) {
      for (int i = 0; i < 202; ++i) jtr[a] -= jac[static_cast<size_t>(i) * n + a] * r[i];
      for (int b = 0; b < n; ++b)
        for (int i = 0; i < 202; ++i)
          jtj[static_cast<size_t>(a) * n + b] += jac[static_cast<size_t>(i) * n + a] * jac[static_cast<size_t>(i) * n + b];
    }
    bool improved = false;
    while (!improved && lambda < 1e12L) {
      std::vector<long double> m = jtj, d = jtr;
      for (int a = 0; a < n; ++a) m[static_cast<size_t>(a) * n + a] *= 1.0L + lambda;
      if (!solve(m, d, n)) {
        lambda *= 10.0L;
        continue;
      }
      for (int j = 1; j <= n; ++j) {
        candidate.value[j] = c.value[j];
        c.value[j] += d[j - 1];
        setQ(c, j);
      }
      residuals(c, load, last, trial);
      const long double e = sumOfSquares(trial);
      if (e < error) {
        const long double gain = (error - e) / error;
        error = e;
        r = trial;
        lambda = std::max(lambda / 10.0L, 1e-12L);
        improved = true;
        if (gain < 1e-14L) return;
      } else {
        for (int j = 1; j <= n; ++j) {
          c.value[j] = candidate.value[j];
          setQ(c, j);
        }
        lambda *= 10.0L;
      }
    }
  }
}

}  // namespace

complexl CompensatedImpedanceAt(const circuit& c, bool load, long double w) {
  const long double w0 = c.design.referenceFrequency;
  const long double x = w / w0;
  complexl z = TerminationImpedanceAt(tableOf(c, load), w);
  for (int i = c.elementCount; i >= 1; --i) {
    const long double v = c.value[i];
    const long double X = v > 0.0L ? v * x : v / x;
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

long double TerminationFitError(const circuit& c, bool load, int last) {
  const int first = firstPositiveRow(tableOf(c, load), last);
  if (first < 0 || first == last) return 0.0L;
  std::vector<long double> r;
  residuals(c, load, last, r);
  return sumOfSquares(r);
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

  candidate = c;
  candidate.elementCount = 0;
  const long double uncompensated = TerminationFitError(candidate, load, last);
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
    error = TerminationFitError(candidate, load, last);
    if (error < bestError) {
      bestError = error;
      best = candidate;
    }
  };
  // Newton steps towards a zero of the error.
  for (int pass = 0; pass < 16 && error > 1e-4L; ++pass) {
    for (int j = 1; j <= order; ++j) {
      visit();
      candidate.value[j] += h;
      setQ(candidate, j);
      const long double e1 = TerminationFitError(candidate, load, last);
      candidate.value[j] -= h;
      setQ(candidate, j);
      const long double g = (e1 - error) / h;
      if (g == 0.0L) break;
      candidate.value[j] -= std::clamp(error / g, -2.0L, 2.0L);
      setQ(candidate, j);
    }
  }
  // Newton steps towards a minimum.
  candidate = best;
  for (int pass = 0, stalls = 0; pass < 100 && stalls < 10 && error > 1e-9L; ++pass) {
    const long double start = error;
    for (int j = 1; j <= order; ++j) {
      visit();
      const long double v = candidate.value[j];
      candidate.value[j] = v + h;
      setQ(candidate, j);
      const long double ePlus = TerminationFitError(candidate, load, last);
      candidate.value[j] = v - h;
      setQ(candidate, j);
      const long double eMinus = TerminationFitError(candidate, load, last);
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
  refine(best, load, last);
  long double bestRefined = TerminationFitError(best, load, last);
  static circuit start;
  const long double magnitudes[4] = {-R, -R / 4.0L, R / 4.0L, R};
  int starts = 1;
  for (int j = 0; j < std::min(order, 3); ++j) starts *= 4;
  for (int code = 0; code < starts; ++code) {
    start = best;
    for (int j = 1, rest = code; j <= std::min(order, 3); ++j, rest /= 4) {
      start.value[j] = magnitudes[rest % 4];
      setQ(start, j);
    }
    refine(start, load, last);
    const long double e = TerminationFitError(start, load, last);
    if (e < bestRefined) {
      bestRefined = e;
      best = start;
    }
  }
  if (!(bestRefined < uncompensated)) return;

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
