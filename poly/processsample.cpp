// One-sample filters: FIR taps, one section, a whole rational function and a section set.
//
// The delay lines are not kept in the filter objects but in the process-wide tables below,
// addressed by small channel numbers, so that one filter can carry several signals side by
// side (the step, ramp and impulse of a time response advance through one set together).
// The tables are zero at start-up and touched by nothing else; the routines are therefore
// not re-entrant, and each signal of a run needs its own channel, reset on its first sample.

#include <cmath>

#include "numeric/capacity.h"
#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyml.h"

namespace {

constexpr int firChannels = 6;
constexpr int firLength = polyL::capacity + 1;  // inputs a tap set of full degree remembers

// The FIR delay line as a ring: every input is written twice, at head and head + length,
// so the last `length` inputs always lie side by side at head + 1 .. head + length, oldest
// first, and a sample costs one pass over the taps instead of a shift of the whole line.
struct FirLine {
  int length = 0;  // n + 1 of the taps the line was last reset for
  int head = 0;
  long double v[2 * firLength] = {};
};
FirLine firState[firChannels];

constexpr int sectionRows = polysl::capacity + 1;
constexpr int sectionIndices = polyml::capacity + 1;
constexpr int sectionChannels = 15;
long double sectionState[sectionChannels][sectionIndices][sectionRows] = {};

constexpr int directRows = polyl::capacity + 1;
constexpr int directIndex1 = 6;
constexpr int directIndex2 = 5;
long double directFormState[directIndex1][directIndex2][directRows] = {};

constexpr long double stateBound = 1e300L;

// Coefficient i of p, 0 above its degree.
template <typename P>
long double Coefficient(const P& p, int i) {
  return i <= p.degree ? p.c[i] : 0.0L;
}

// Direct form II on the state w[0..N], N the larger degree: w[N] is the newest value, and
// b_i and a_i weight the value N - i samples back. The new state value is held within
// +-1e300, so a diverging filter saturates instead of overflowing; the output is not held.
template <typename P>
long double DirectFormSample(const P& b, const P& a, long double* w, long double x, bool reset) {
  const int m = b.degree;
  const int top = m > a.degree ? m : a.degree;
  if (reset) {
    for (int r = 0; r <= top; ++r) w[r] = 0.0L;
  }
  const long double lead = Coefficient(a, top);
  if (lead == 0.0L) return 0.0L;  // a numerator above the denominator: no causal filter
  long double feedback = 0.0L, out = 0.0L;
  for (int r = 0; r < top; ++r) {
    w[r] = w[r + 1];
    feedback += Coefficient(a, r) * w[r];
    if (r <= m) out += b.c[r] * w[r];
  }
  long double v = (x - feedback) / lead;
  if (v > stateBound) v = stateBound;
  if (v < -stateBound) v = -stateBound;
  w[top] = v;
  if (m == top) out += b.c[top] * v;
  return out;
}

// DirectFormSample for a block of samples of a section whose larger degree is Top and
// whose numerator degree is M, with a leading coefficient of 1 (Monic: x / 1 is x exactly,
// so the division goes) or not: the same operations in the same order, the coefficients and
// the state held in locals for the block and the state written back at its end. y may be x.
template <int Top, int M, bool Monic>
void RunBlock(const polys2l& section, long double* state, const long double* x, long double* y, int n) {
  const long double lead = Coefficient(section.denominator, Top);
  long double a[Top], b[Top + 1], w[Top + 1];
  for (int r = 0; r <= Top; ++r) {
    if (r < Top) a[r] = Coefficient(section.denominator, r);
    b[r] = r <= M ? section.numerator.c[r] : 0.0L;
    w[r] = state[r];
  }
  const long double bound = stateBound;
  for (int i = 0; i < n; ++i) {
    long double feedback = 0.0L, out = 0.0L;
    for (int r = 0; r < Top; ++r) {
      w[r] = w[r + 1];
      feedback += a[r] * w[r];
      if (r <= M) out += b[r] * w[r];
    }
    long double v = Monic ? x[i] - feedback : (x[i] - feedback) / lead;
    // One test on the usual path; the two clamps as DirectFormSample makes them.
    if (!(fabsl(v) <= bound)) {
      if (v > bound) v = bound;
      if (v < -bound) v = -bound;
    }
    w[Top] = v;
    if constexpr (M == Top) out += b[Top] * v;
    y[i] = out;
  }
  for (int r = 0; r <= Top; ++r) state[r] = w[r];
}

template <int Top, int M>
void RunBlockOf(const polys2l& section, long double* state, const long double* x, long double* y, int n) {
  if (Coefficient(section.denominator, Top) == 1.0L) return RunBlock<Top, M, true>(section, state, x, y, n);
  RunBlock<Top, M, false>(section, state, x, y, n);
}

// One section over a block, as DirectFormSample sample by sample.
void RunSection(const polys2l& section, long double* state, const long double* x, long double* y, int n, bool reset) {
  const int m = section.numerator.degree;
  const int top = m > section.denominator.degree ? m : section.denominator.degree;
  if (n > 0 && (top == 1 || top == 2) && m >= 0 && Coefficient(section.denominator, top) != 0.0L) {
    if (reset) {
      for (int r = 0; r <= top; ++r) state[r] = 0.0L;
    }
    if (top == 1) return m == 0 ? RunBlockOf<1, 0>(section, state, x, y, n) : RunBlockOf<1, 1>(section, state, x, y, n);
    if (m == 0) return RunBlockOf<2, 0>(section, state, x, y, n);
    if (m == 1) return RunBlockOf<2, 1>(section, state, x, y, n);
    return RunBlockOf<2, 2>(section, state, x, y, n);
  }
  for (int i = 0; i < n; ++i)
    y[i] = DirectFormSample(section.numerator, section.denominator, state, x[i], reset && i == 0);
}

}  // namespace

long double polyL::processSample(long double x, int channel, bool reset) const {
  if (!morvane::withinCapacity(channel, firChannels - 1, "polyL::processSample channel")) return 0.0L;
  FirLine& line = firState[channel];
  const int length = degree + 1;
  // A line last used for a tap set of another length holds nothing this one can use.
  if (reset || line.length != length) {
    for (int r = 0; r < 2 * length; ++r) line.v[r] = 0.0L;
    line.length = length;
    line.head = 0;
  }
  line.head = line.head + 1 == length ? 0 : line.head + 1;
  line.v[line.head] = x;
  line.v[line.head + length] = x;
  const long double* window = line.v + line.head + 1;
  long double sum = 0.0L;
  for (int r = 0; r < length; ++r) sum += c[r] * window[r];
  return sum;
}

long double polys2l::processSample(long double x, int sectionIndex, int channel, bool reset) const {
  if (!morvane::withinCapacity(sectionIndex, sectionIndices - 1, "polys2l::processSample section") ||
      !morvane::withinCapacity(channel, sectionChannels - 1, "polys2l::processSample channel")) {
    return 0.0L;
  }
  return DirectFormSample(numerator, denominator, sectionState[channel][sectionIndex], x, reset);
}

long double poly2l::processSample(long double x, int index1, int index2, bool reset) const {
  if (!morvane::withinCapacity(index1, directIndex1 - 1, "poly2l::processSample index") ||
      !morvane::withinCapacity(index2, directIndex2 - 1, "poly2l::processSample index")) {
    return 0.0L;
  }
  return DirectFormSample(numerator, denominator, directFormState[index1][index2], x, reset);
}

long double polyml::processSample(long double x, int channel, bool reset) const {
  const int sections = count < capacity ? count : capacity;
  if (parallel) {
    long double y = overallConstant * x;
    for (int k = 1; k <= sections; ++k) y += section[k].processSample(x, k, channel, reset);
    return y;
  }
  long double v = overallConstant * x;
  for (int k = 1; k <= sections; ++k) v = section[k].processSample(v, k, channel, reset);
  return v;
}

void polyml::processSamples(std::span<const long double> x, std::span<long double> y, int channel, bool reset) const {
  const int n = static_cast<int>(x.size());
  if (!morvane::withinCapacity(n, static_cast<int>(y.size()), "polyml::processSamples outputs")) return;
  const int sections = count < capacity ? count : capacity;
  if (!morvane::withinCapacity(channel, sectionChannels - 1, "polyml::processSamples channel")) {
    // As processSample: every section gives 0.
    for (int i = 0; i < n; ++i) y[i] = sections >= 1 && !parallel ? 0.0L : overallConstant * x[i];
    return;
  }
  long double* out = y.data();
  if (!parallel) {
    // Section by section over the whole block: each one's outputs depend on its inputs alone.
    for (int i = 0; i < n; ++i) out[i] = overallConstant * x[i];
    for (int k = 1; k <= sections; ++k) RunSection(section[k], sectionState[channel][k], out, out, n, reset);
    return;
  }
  // Side by side: the terms added in section order, as processSample adds them, a chunk at a
  // time so the inputs stay unread until every section has had them (y may be x).
  constexpr int chunk = 256;
  long double sum[chunk], term[chunk];
  for (int start = 0; start < n; start += chunk) {
    const int len = n - start < chunk ? n - start : chunk;
    const bool first = reset && start == 0;
    const long double* in = x.data() + start;
    for (int i = 0; i < len; ++i) sum[i] = overallConstant * in[i];
    for (int k = 1; k <= sections; ++k) {
      RunSection(section[k], sectionState[channel][k], in, term, len, first);
      for (int i = 0; i < len; ++i) sum[i] += term[i];
    }
    for (int i = 0; i < len; ++i) out[start + i] = sum[i];
  }
}
