#include "response/cascaderun.h"

#include <cmath>
#include <cstddef>

#include "numeric/doubletrust.h"
#include "poly/rootl.h"

namespace {

// One section's direct form (processSample's): v_n = (x_n - a1 v_(n-1) - a0 v_(n-2)) / a2,
// y_n = b2 v_n + b1 v_(n-1) + b0 v_(n-2). With unitLead (a2 = 1, inverse = 1) the product
// by the inverse, which leaves every value as it is, is left out of the recursion's chain.
using Section = CascadeTimeRun::Section;

template <bool unitLead>
double Step(Section& s, double x) {
  const double sum = x - s.a1 * s.p - s.a0 * s.q;
  const double v = unitLead ? sum : sum * s.inverse;
  const double y = s.b2 * v + s.b1 * s.p + s.b0 * s.q;
  s.q = s.p;
  s.p = v;
  const double size = std::fabs(v);
  s.largest = size > s.largest ? size : s.largest;  // a NaN passes: the finite check of the outputs finds it
  return y;
}

double Next(Section& s, double x) { return Step<false>(s, x); }

// The coefficients of a polynomial of degree top <= 2 placed for the second-order form:
// coefficient r weights the value top - r samples back, as processSample's state does.
bool Place(const polysl& p, int top, double (&c)[3]) {
  c[0] = c[1] = c[2] = 0.0;
  for (int r = 0; r <= p.degree; ++r) {
    const long double v = p.c[r];
    if (!(fabsl(v) <= doubletrust::timeRunCeilingExtended)) return false;
    c[2 - top + r] = static_cast<double>(v);
  }
  return true;
}

// Whether the poles of a section's denominator keep away from z = 1 and the unit circle.
bool PolesWellPlaced(const polysl& d) {
  if (d.degree < 1) return true;
  const rootl r(d);
  for (int i = 1; i <= r.count; ++i) {
    const complexl p = r.root[i];
    if (Abs(complexl(1.0L, 0.0L) - p) < doubletrust::poleDistanceFromOne ||
        fabsl(Abs(p) - 1.0L) < doubletrust::poleDistanceFromCircle)
      return false;
  }
  return true;
}

// x[0..count-1] through sections s[0..n-1] in turn, in place; section j runs j samples
// behind section 0, so the n recursions of one pass are independent of each other.
void RunGroup(Section* s, int n, long long count, double* x) {
  for (long long k = 0; k < count + n - 1; ++k) {
    for (int j = 0; j < n; ++j) {
      const long long i = k - j;
      if (i >= 0 && i < count) x[i] = Next(s[j], x[i]);
    }
  }
}

// The same for a group of N sections, over a run at least as long as the group: the steps
// where every section has a sample (k from N - 1 to count - 1) hand each section's output
// to the next one in a register instead of through x, with no test of the ends; the steps
// before and after are RunGroup's. Every section takes the same operations on the same
// values as in RunGroup, so the samples are the same bits.
template <int N, bool unitLead>
void RunFullGroup(Section* s, long long count, double* x) {
  if constexpr (N == 1) {
    Section f = s[0];
    for (long long k = 0; k < count; ++k) x[k] = Step<unitLead>(f, x[k]);
    s[0] = f;
  } else {
    // steps 0..N - 2: the sections not yet reached wait
    for (long long k = 0; k < N - 1; ++k)
      for (int j = 0; j <= k; ++j) x[k - j] = Next(s[j], x[k - j]);
    Section f[N];
    for (int j = 0; j < N; ++j) f[j] = s[j];
    // carry[j]: the output of section j at the step before, the input of section j + 1
    double carry[N - 1];
    for (int j = 0; j + 1 < N; ++j) carry[j] = x[N - 2 - j];
    for (long long k = N - 1; k < count; ++k) {
      const double last = Step<unitLead>(f[N - 1], carry[N - 2]);
      for (int j = N - 2; j > 0; --j) carry[j] = Step<unitLead>(f[j], carry[j - 1]);
      carry[0] = Step<unitLead>(f[0], x[k]);
      x[k - (N - 1)] = last;
    }
    for (int j = 0; j + 1 < N; ++j) x[count - 1 - j] = carry[j];
    for (int j = 0; j < N; ++j) s[j] = f[j];
    // steps count..count + N - 2: the sections that have run out of samples wait
    for (long long k = count; k < count + N - 1; ++k)
      for (int j = static_cast<int>(k - count) + 1; j < N; ++j) x[k - j] = Next(s[j], x[k - j]);
  }
}

template <bool unitLead>
void RunFullGroupOf(Section* s, int n, long long count, double* x) {
  switch (n) {
    case 4: RunFullGroup<4, unitLead>(s, count, x); break;
    case 3: RunFullGroup<3, unitLead>(s, count, x); break;
    case 2: RunFullGroup<2, unitLead>(s, count, x); break;
    default: RunFullGroup<1, unitLead>(s, count, x); break;
  }
}

}  // namespace

bool CascadeTimeRun::start(const polyml& set, long double t) {
  if (set.parallel || set.count < 0 || set.count > polyml::capacity || !(t > 0.0L)) return false;
  if (!(fabsl(set.overallConstant) <= doubletrust::timeRunCeilingExtended)) return false;
  for (int k = 1; k <= set.count; ++k) {
    const polys2l& s = set.section[k];
    const int top = s.denominator.degree;
    if (top > 2 || top < 0 || s.numerator.degree > top || s.numerator.degree < 0) return false;
    if (s.denominator.c[top] == 0.0L || !PolesWellPlaced(s.denominator)) return false;
    double a[3], b[3];
    if (!Place(s.denominator, top, a) || !Place(s.numerator, top, b)) return false;
    Section& f = sections_[k - 1];
    f = Section{};
    f.a0 = a[0];
    f.a1 = a[1];
    f.inverse = 1.0 / a[2];
    f.b0 = b[0];
    f.b1 = b[1];
    f.b2 = b[2];
  }
  count_ = set.count;
  constant_ = static_cast<double>(set.overallConstant);
  period_ = static_cast<double>(t);
  inverse_ = static_cast<double>(1.0L / t);
  done_ = 0;
  s1_ = c1_ = s2_ = c2_ = 0.0;
  return true;
}

bool CascadeTimeRun::next(long long count, double* step, double* ramp, double* impulse) {
  if (count <= 0) return true;
  // the impulse response h of the whole cascade, the overall constant at the input
  for (long long k = 0; k < count; ++k) impulse[k] = 0.0;
  if (done_ == 0) impulse[0] = constant_;
  done_ += count;
  constexpr int group = 4;
  Section* const all = sections_;
  for (int k = 0; k < count_; k += group) {
    const int n = count_ - k < group ? count_ - k : group;
    Section* const g = all + k;
    bool unitLead = true;  // a2 = 1 in every section of the group, as the bilinear sections have it
    for (int j = 0; j < n; ++j) unitLead = unitLead && g[j].inverse == 1.0;
    if (count < n) {
      RunGroup(g, n, count, impulse);
    } else if (unitLead) {
      RunFullGroupOf<true>(g, n, count, impulse);
    } else {
      RunFullGroupOf<false>(g, n, count, impulse);
    }
  }
  for (int k = 0; k < count_; ++k)
    if (!(all[k].largest <= doubletrust::timeRunCeiling)) return false;
  // step_k = sum of h_j for j <= k; ramp_k = t times the sum of step_j for j < k; both
  // with the running compensation of their rounding (Neumaier)
  double s1 = s1_, c1 = c1_, s2 = s2_, c2 = c2_;
  for (long long k = 0; k < count; ++k) {
    ramp[k] = (s2 + c2) * period_;
    const double h = impulse[k];
    const double n1 = s1 + h;
    c1 += std::fabs(s1) >= std::fabs(h) ? (s1 - n1) + h : (h - n1) + s1;
    s1 = n1;
    step[k] = s1 + c1;
    const double u = step[k];
    const double n2 = s2 + u;
    c2 += std::fabs(s2) >= std::fabs(u) ? (s2 - n2) + u : (u - n2) + s2;
    s2 = n2;
    impulse[k] = h * inverse_;
    if (!std::isfinite(step[k]) || !std::isfinite(ramp[k]) || !std::isfinite(impulse[k])) return false;
  }
  s1_ = s1;
  c1_ = c1;
  s2_ = s2;
  c2_ = c2;
  return true;
}

bool CascadeTimeResponsesDouble(const polyml& set, long long count, long double t, double* step, double* ramp,
                                double* impulse) {
  if (count <= 0) return false;
  CascadeTimeRun run;
  return run.start(set, t) && run.next(count, step, ramp, impulse);
}
