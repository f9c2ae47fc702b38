#include "synthesis/firequiripple.h"

#include <cmath>
#include <limits>

#include "app/notice.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "synthesis/equiripplekernel.h"
#include "synthesis/firsampling.h"
#include "synthesis/firtransform.h"

namespace {

constexpr int maxTaps = 10005;
// Only a point on an abscissa (to within 1e-300, where the quotient would overflow) takes
// its value directly: the barycentric form is stable arbitrarily close to an abscissa,
// while the abscissae near f = 0 and f = 0.5 of a long filter lie closer together than
// any coarser snap (1e-7 put errors of 1e-6 into the samples of a 4001-tap design).
constexpr long double snapDistance = 1e-300L;
// The error at a candidate extremum may fall short of the ripple by rounding alone.
constexpr long double rippleTolerance = 1e-9L;

// The value of the interpolant at c = cos 2 pi f: sum t_k y_k / sum t_k with
// t_k = beta_k/(c - x_k), or y_k where c lies within the snap distance of x_k.
long double Interpolate(const EquirippleLowpassDesign& d, long double c) {
  long double numerator = 0.0L, denominator = 0.0L;
  const long double* x = d.x.data();
  const long double* beta = d.beta.data();
  const long double* y = d.y.data();
  // Without a test in the loop: a point on an abscissa makes the sums infinite or NaN,
  // and only then are the abscissae searched.
  for (int k = 0; k < d.r; ++k) {
    const long double t = beta[k] / (c - x[k]);
    numerator += t * y[k];
    denominator += t;
  }
  const long double value = numerator / denominator;
  if (std::isfinite(value)) return value;
  for (int j = 0; j < d.r; ++j) {
    const long double gap = c - x[j];
    if (gap < snapDistance && gap > -snapDistance) return y[j];
  }
  return value;
}

// 1/prod over j != k of (x_k - x_j), for every k, scaled by one common power of two so
// that the largest is of order 1: a product of thousands of factors below 1 would leave
// the extended range, but the common factor cancels in every formula the weights enter.
std::vector<long double> BarycentricWeights(const std::vector<long double>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<long double> mantissa(static_cast<std::size_t>(n));
  std::vector<long> exponent(static_cast<std::size_t>(n));
  long smallest = 0;
  const long double* abscissa = x.data();
  for (int k = 0; k < n; ++k) {
    const long double xk = abscissa[k];
    long e = 0;
    // Four products, each over every fourth factor, so that the multiplications of one
    // overlap those of the others instead of waiting for each other's results; 64 factors
    // of magnitude 1e-30..2 cannot leave the range, so each is renormalised then.
    long double p0 = 1.0L, p1 = 1.0L, p2 = 1.0L, p3 = 1.0L;
    for (int half = 0; half < 2; ++half) {
      const int last = half == 0 ? k : n;
      int j = half == 0 ? 0 : k + 1;
      while (j < last) {
        const int stop = j + 256 < last ? j + 256 : last;
        for (; j + 4 <= stop; j += 4) {
          p0 *= xk - abscissa[j];
          p1 *= xk - abscissa[j + 1];
          p2 *= xk - abscissa[j + 2];
          p3 *= xk - abscissa[j + 3];
        }
        for (; j < stop; ++j) p0 *= xk - abscissa[j];
        int step = 0;
        p0 = frexpl(p0, &step);
        e += step;
        p1 = frexpl(p1, &step);
        e += step;
        p2 = frexpl(p2, &step);
        e += step;
        p3 = frexpl(p3, &step);
        e += step;
      }
    }
    int step = 0;
    const long double product = frexpl((p0 * p1) * (p2 * p3), &step);
    e += step;
    mantissa[static_cast<std::size_t>(k)] = product;
    exponent[static_cast<std::size_t>(k)] = e;
    if (k == 0 || e < smallest) smallest = e;
  }
  std::vector<long double> w(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const long shift = exponent[static_cast<std::size_t>(k)] - smallest;
    const int clamped = shift > 20000 ? 20000 : static_cast<int>(shift);
    w[static_cast<std::size_t>(k)] = ldexpl(1.0L / mantissa[static_cast<std::size_t>(k)], -clamped);
  }
  return w;
}

bool IsPositive(long double e) { return e > 0.0L; }

}  // namespace

bool EquirippleEdgesUsable(long double passEdge, long double stopEdge) {
  return passEdge > 0.0L && passEdge < stopEdge && stopEdge < 0.5L;
}

void BuildDenseGrid(EquirippleLowpassDesign& d) {
  const long double fp = d.passEdge, fs = d.stopEdge;
  d.bandStep = (fp + 0.5L - fs) / static_cast<long double>(d.r);
  d.nPass = MaxInt(1, static_cast<int>(floorl(fp / d.bandStep + 0.5L)));
  // At least two stop-band points, so that the set stays r + 1 long.
  if (d.nPass > d.r - 1) d.nPass = MaxInt(1, d.r - 1);
  d.passEnd = d.nPass * d.density;
  d.nStop = MaxInt(2, d.r + 1 - d.nPass);
  d.passStep = fp / static_cast<long double>(d.passEnd);
  d.stopStep = (0.5L - fs) / static_cast<long double>((d.nStop - 1) * d.density);
  // The decision edge moves half a pass-band step up; the grid keeps the unmoved spacing.
  d.passEdge = fp + fp / (2.0L * static_cast<long double>(d.passEnd));
  d.gridMax = (d.nPass + d.nStop - 1) * d.density + 1;
  d.err.assign(static_cast<std::size_t>(d.gridMax) + 1, 0.0L);
  d.ext.assign(static_cast<std::size_t>(d.r) + 1, 0);
  for (int i = 0; i < d.nPass; ++i) d.ext[static_cast<std::size_t>(i)] = d.density * (i + 1);
  for (int i = 0; i < d.nStop && d.nPass + i <= d.r; ++i) {
    d.ext[static_cast<std::size_t>(d.nPass + i)] = d.passEnd + 1 + d.density * i;
  }
  // Both forms of every grid point, from the exact frequency: sin^2 pi f and
  // -sin^2 pi (1/2 - f), each rounded once from an angle of a few units in the last place.
  const int block = equiripplekernel::blockPoints;
  const std::size_t padded = static_cast<std::size_t>((d.gridMax + block) / block * block);
  d.gridLow.resize(padded);
  d.gridHigh.resize(padded);
  d.gridSplit = d.gridMax + 1;
  for (std::size_t i = 0; i < padded; ++i) {
    const int index = static_cast<int>(i) <= d.gridMax ? static_cast<int>(i) : d.gridMax;
    const long double f = GridPointFrequency(d, index);
    const double low = std::sin(static_cast<double>(pi * f));
    const double high = std::sin(static_cast<double>(pi * (0.5L - f)));
    d.gridLow[i] = low * low;
    d.gridHigh[i] = -(high * high);
    if (f > 0.25L && index < d.gridSplit) d.gridSplit = index;
  }
}

long double GridPointFrequency(const EquirippleLowpassDesign& d, int index) {
  if (index <= d.passEnd) return static_cast<long double>(index) * d.passStep;
  return d.stopEdge + static_cast<long double>(index - d.passEnd - 1) * d.stopStep;
}

long double DesiredResponse(const EquirippleLowpassDesign& d, long double f) { return f <= d.passEdge ? 1.0L : 0.0L; }

long double ErrorWeight(const EquirippleLowpassDesign& d, long double f) {
  return f <= d.passEdge ? 1.0L / MaxLL(1e-100L, d.ratio) : 1.0L;
}

void SetUpBarycentric(EquirippleLowpassDesign& d) {
  const int r = d.r;
  std::vector<long double> all(static_cast<std::size_t>(r) + 1);
  std::vector<long double> desired(static_cast<std::size_t>(r) + 1), weight(static_cast<std::size_t>(r) + 1);
  for (int k = 0; k <= r; ++k) {
    const long double f = GridPointFrequency(d, d.ext[static_cast<std::size_t>(k)]);
    all[static_cast<std::size_t>(k)] = CosOfAngle(twoPi * f);
    desired[static_cast<std::size_t>(k)] = DesiredResponse(d, f);
    weight[static_cast<std::size_t>(k)] = ErrorWeight(d, f);
  }
  const std::vector<long double> b = BarycentricWeights(all);
  long double top = 0.0L, bottom = 0.0L;
  for (int k = 0; k <= r; ++k) {
    const long double sign = k % 2 == 0 ? 1.0L : -1.0L;
    top += b[static_cast<std::size_t>(k)] * desired[static_cast<std::size_t>(k)];
    bottom += sign * b[static_cast<std::size_t>(k)] / weight[static_cast<std::size_t>(k)];
  }
  d.delta = top / bottom;
  d.x.assign(all.begin(), all.begin() + r);
  d.beta.resize(static_cast<std::size_t>(r));
  d.y.resize(static_cast<std::size_t>(r));
  for (int k = 0; k < r; ++k) {
    const long double sign = k % 2 == 0 ? 1.0L : -1.0L;
    // The weight of the first r points alone: the factor of x_r taken out again.
    // A weight below the normal range is flushed to zero: its term lies thousands of
    // orders below the others, and arithmetic on subnormals costs a hundred times more.
    // A point exactly on its abscissa still gives 0/0 and finds its value by the search.
    const long double scaled = b[static_cast<std::size_t>(k)] * (all[static_cast<std::size_t>(k)] - all[static_cast<std::size_t>(r)]);
    d.beta[static_cast<std::size_t>(k)] = AbsL(scaled) < std::numeric_limits<long double>::min() ? 0.0L : scaled;
    d.y[static_cast<std::size_t>(k)] = desired[static_cast<std::size_t>(k)] - sign * d.delta / weight[static_cast<std::size_t>(k)];
  }
}

long double BarycentricResponse(const EquirippleLowpassDesign& d, long double f) { return Interpolate(d, CosOfAngle(twoPi * f)); }

// The interpolant through the first r members of the set on the whole grid in double, by
// the vector kernel. The gaps to the abscissae are taken in the form that keeps them
// apart (sin^2 below f = 1/4, cos^2 above), so that the double values stay within a few
// units in the last place of the long-double form even where a long filter's abscissae
// crowd next to f = 0 and 1/2. The set's own points take their values y_k exactly, the
// last member (not an abscissa) and any point the kernel leaves non-finite the long-double
// form.
void EvaluateGridError(EquirippleLowpassDesign& d) {
  SetUpBarycentric(d);
  const std::size_t r = static_cast<std::size_t>(d.r);
  d.node.resize(r);
  d.nodeWeight.resize(r);
  d.nodeWeightedValue.resize(r);
  int split = 0;
  for (std::size_t k = 0; k < r; ++k) {
    const int index = d.ext[k];
    const bool low = index < d.gridSplit;
    if (low) split = static_cast<int>(k) + 1;
    d.node[k] = low ? d.gridLow[static_cast<std::size_t>(index)] : d.gridHigh[static_cast<std::size_t>(index)];
    d.nodeWeight[k] = static_cast<double>(d.beta[k]);
    d.nodeWeightedValue[k] = static_cast<double>(d.beta[k] * d.y[k]);
  }
  d.gridValue.resize(d.gridLow.size());
  equiripplekernel::GridValues(d.gridLow.data(), d.gridHigh.data(), static_cast<int>(d.gridLow.size()), d.node.data(),
                               d.nodeWeight.data(), d.nodeWeightedValue.data(), split, d.r, d.gridValue.data());
  std::size_t next = 0;  // the first member of the set not yet passed
  for (int i = 0; i <= d.gridMax; ++i) {
    const long double f = GridPointFrequency(d, i);
    long double value = 0.0L;
    if (next < r && d.ext[next] == i) {
      value = d.y[next++];
    } else {
      const double fast = d.gridValue[static_cast<std::size_t>(i)];
      const bool last = next == r && d.ext[r] == i;
      if (!last && !std::isfinite(fast)) ++d.fallbacks;
      value = last || !std::isfinite(fast) ? BarycentricResponse(d, f) : static_cast<long double>(fast);
    }
    d.err[static_cast<std::size_t>(i)] = ErrorWeight(d, f) * (DesiredResponse(d, f) - value);
  }
}

void LocateExtrema(EquirippleLowpassDesign& d) {
  const std::vector<long double>& e = d.err;
  const auto size = [&](int i) { return AbsL(e[static_cast<std::size_t>(i)]); };
  const long double floor = AbsL(d.delta) * (1.0L - rippleTolerance);
  const int edges[2] = {d.passEnd, d.passEnd + 1};
  const auto isEdge = [&](int i) { return i == edges[0] || i == edges[1]; };

  // One candidate for each run of one sign inside a band: its largest error, or the band
  // edge when the run reaches it. A run holding a point of the current set is a lobe of
  // the alternation (the error there is the ripple, up to the rounding of the
  // interpolation); any other run must reach the ripple, within a relative 1e-9, to count.
  std::vector<int> found;
  std::size_t next = 0;  // the first member of the current set not yet passed
  const auto scanBand = [&](int lo, int hi) {
    int i = lo;
    while (i <= hi) {
      const bool positive = IsPositive(e[static_cast<std::size_t>(i)]);
      int best = i, j = i, edge = -1;
      bool member = false;
      while (j <= hi && (IsPositive(e[static_cast<std::size_t>(j)]) == positive || e[static_cast<std::size_t>(j)] == 0.0L)) {
        if (size(j) > size(best)) best = j;
        if (isEdge(j)) edge = j;
        while (next < d.ext.size() && d.ext[next] <= j) {
          if (d.ext[next] >= i) member = true;
          ++next;
        }
        ++j;
      }
      if (edge >= 0) best = edge;
      if (edge >= 0 || member || size(best) >= floor) found.push_back(best);
      i = j;
    }
  };
  scanBand(0, d.passEnd);
  scanBand(d.passEnd + 1, d.gridMax);

  // Alternation: of two neighbours of one sign the larger stays, an edge before any other.
  std::vector<int> set;
  for (int i : found) {
    if (!set.empty() && IsPositive(e[static_cast<std::size_t>(set.back())]) == IsPositive(e[static_cast<std::size_t>(i)])) {
      const int last = set.back();
      const bool keepNew = isEdge(i) != isEdge(last) ? isEdge(i) : size(i) > size(last);
      if (keepNew) set.back() = i;
      continue;
    }
    set.push_back(i);
  }
  // Too many: the smaller end goes, until r + 1 remain.
  const std::size_t want = static_cast<std::size_t>(d.r) + 1;
  std::size_t first = 0, last = set.size();
  while (last - first > want) {
    if (size(set[first]) <= size(set[last - 1])) {
      ++first;
    } else {
      --last;
    }
  }
  if (last - first < want) return;  // short: the current set stays
  for (std::size_t k = 0; k < want; ++k) d.ext[k] = set[first + k];
}

bool ExtremaSetStable(EquirippleLowpassDesign& d) {
  const bool same = d.previousExt == d.ext;
  d.previousExt = d.ext;
  return same;
}

void SampledImpulseResponse(const EquirippleLowpassDesign& d, long double* tapsOut) {
  std::vector<long double> samples(static_cast<std::size_t>(d.taps), 0.0L);
  for (int i = 0; i < d.r; ++i) {
    samples[static_cast<std::size_t>(i)] = BarycentricResponse(d, static_cast<long double>(i) / static_cast<long double>(d.taps));
  }
  const FreqSampFilterSpec request(1, 1, d.taps, samples.data());
  FreqSampFilterDesign design(request);
  design.design(request);
  design.copyCoefficients(tapsOut);
}

bool DesignEquirippleLowpass(EquirippleLowpassDesign& d, int taps, int density, long double ratio,
                             long double passEdge, long double stopEdge, long double* extremalOut,
                             long double* tapsOut) {
  if (taps < 3 || taps > maxTaps || taps % 2 == 0 || density < 1) return false;
  if (!EquirippleEdgesUsable(passEdge, stopEdge)) return false;
  d = EquirippleLowpassDesign{};
  d.taps = taps;
  d.r = (taps + 1) / 2;
  d.density = density;
  d.ratio = ratio;
  d.passEdge = passEdge;
  d.stopEdge = stopEdge;
  BuildDenseGrid(d);
  // Each design compares its first pass with its own start, never with another design.
  d.previousExt = d.ext;
  for (d.passes = 1; d.passes <= equirippleMaxPasses; ++d.passes) {
    EvaluateGridError(d);
    LocateExtrema(d);
    if (ExtremaSetStable(d)) {
      d.converged = true;
      break;
    }
  }
  if (d.passes > equirippleMaxPasses) d.passes = equirippleMaxPasses;
  if (!d.converged) morvane::ShowNotice("Warning!", "Equiripple Design Did Not Converge", std::string("in 20 Passes"));
  for (int k = 0; k <= d.r; ++k) extremalOut[k] = GridPointFrequency(d, d.ext[static_cast<std::size_t>(k)]);
  SampledImpulseResponse(d, tapsOut);
  return true;
}
