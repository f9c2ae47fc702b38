/*
 * Folds three ladder positions into one and finds the frequency at which two stubs resonate. The
 * resonance starts from a root of a polynomial, the tangents replaced by their series, and
 * Newton's method refines it on the true tangents. RealiseTransline merges first, because the
 * merged layout decides which stubs are paired, and sets the resonances after the medium pass,
 * because the delays read the velocity ratio.
 */
#include "lines/stubpairs.h"

#include <cmath>

#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/polyl.h"
#include "poly/rootl.h"

namespace {

constexpr int lastSlot = transline::slotCount - 1;

int UsedCount(const transline& t) { return std::min(std::max(t.positionCount, 0), transline::maxPositions); }

// One-way travel time: 0.15 m at a velocity ratio of 2 takes about 1 ns.
long double Delay(const tstub& s) { return s.velocityRatio * s.length / speedOfLight; }

// The Taylor polynomial of tan(w tau) to the ninth power of w.
polyl TanSeries(long double tau) {
  const long double t3 = PowIntL(tau, 3), t5 = PowIntL(tau, 5), t7 = PowIntL(tau, 7), t9 = PowIntL(tau, 9);
  return polyl::fromAscending({0.0L, tau, 0.0L, t3 / 3.0L, 0.0L, 2.0L * t5 / 15.0L, 0.0L, 17.0L * t7 / 315.0L,
                               0.0L, 62.0L * t9 / 2835.0L});
}

// The first positive real root of p, else the smallest positive imaginary part of a root on
// the imaginary axis, else e^5000; in the scale of p.
long double FirstRoot(const polyl& p) {
  long double scale = 1.0L;
  // Roots are sought in the normalised variable; the factor `scale` brings the chosen one back at
  // the return.
  const polyl q = FrequencyNormalized(p, scale);
  const rootl r(q);
  long double best = 0.0L;
  bool found = false;
  for (int i = 1; i <= r.count; ++i)
    if (r.root[i].im == 0.0L && r.root[i].re > 0.0L && (!found || r.root[i].re < best)) {
      best = r.root[i].re;
      found = true;
    }
  if (!found)
    for (int i = 1; i <= r.count; ++i)
      if (r.root[i].re == 0.0L && r.root[i].im > 0.0L && (!found || r.root[i].im < best)) {
        best = r.root[i].im;
        found = true;
      }
  // About 10^2171, finite only in an extended long double; for two line stubs the cap in Resonance
  // replaces it.
  if (!found) best = ExpL(5000.0L);
  return best * scale;
}

// The starting f and previous differ by 1, so at least one evaluation is made. A zero derivative
// leaves w in place, and the unchanged f then ends the loop. After 20 evaluations without
// convergence, or with NaN throughout, the starting value is returned.
template <typename F>
long double Newton(long double w0, const F& fAndDerivative) {
  long double w = w0, f = 1.0L, previous = 0.0L;
  int iterations = 0;
  for (;;) {
    if (AbsL(f) <= 1e-10L || AbsL(f - previous) <= 1e-10L) break;
    if (++iterations > 20) return w0;
    previous = f;
    long double d = 0.0L;
    fAndDerivative(w, f, d);
    if (AbsL(f - previous) >= 1e-13L && d != 0.0L) w = w - f / d;
  }
  return w;
}

long double Resonance(const tstub& a, const tseg& segment, const tstub& b) {
  const bool segmentCase = segment.seriesElement && !b.present;
  if (segmentCase) return a.lumped ? 1.0L / SqrtL(AbsL(segment.value * a.value)) : 1.0L;
  // Values 1 and 0.25 give w = 2; a negative product gives NaN, which PairResonance turns into 1.
  if (a.lumped && b.lumped) return 1.0L / SqrtL(a.value * b.value);
  if (a.lumped != b.lumped) {
    const tstub& lumped = a.lumped ? a : b;
    const tstub& line = a.lumped ? b : a;
    const long double x = lumped.value, z = line.z0, tau = Delay(line);
    // A coil x against an open stub resonates where w x = z / tan(w tau), a capacitor x against a
    // shorted one where 1 / (w x) = z tan(w tau); both become w r tan(w tau) = 1.
    const long double r = lumped.shorted ? x / z : x * z;
    // w tan(w tau) - 1/|r|, the tangent by its series.
    polyl p = TanSeries(tau);
    // The shift multiplies the series by w, which frees the constant term for -1/|r|.
    p <<= 1;
    p.c[0] = -1.0L / AbsL(r);
    const long double w0 = FirstRoot(p);
    if (x < 0.0L || z < 0.0L) return w0;
    return Newton(w0, [&](long double w, long double& f, long double& d) {
      const long double t = TanL(w * tau), s = SecL(w * tau);
      f = w * r * t - 1.0L;
      d = r * (t + w * tau * s * s);
    });
  }
  // Only a's mark is read, so the two stubs must be of opposite kinds.
  const tstub& sh = a.shorted ? a : b;
  const tstub& op = a.shorted ? b : a;
  const long double ts = Delay(sh), to = Delay(op), zs = sh.z0, zo = op.z0;
  // Resonance needs zs tan(w ts) = zo / tan(w to), so the tangents' product equals rho. With equal
  // delays tau, rho = 1 gives w tau = pi/4 and rho = 3 gives pi/3.
  const long double rho = zo / zs;
  polyl q = TanSeries(ts);
  q *= TanSeries(to);
  q.c[0] -= AbsL(rho);
  // The cap keeps w times the longer delay just below pi/2, the tangent's first pole, so Newton
  // starts on the first branch.
  const long double w0 = MinLL(FirstRoot(q), 0.49751243781094534L * pi / MaxLL(ts, to));
  if (zs < 0.0L || zo < 0.0L) return w0;
  return Newton(w0, [&](long double w, long double& f, long double& d) {
    const long double tO = TanL(w * to), tS = TanL(w * ts), sO = SecL(w * to), sS = SecL(w * ts);
    f = tO * tS - rho;
    d = ts * tO * sS * sS + to * tS * sO * sO;
  });
}

void CopyPosition(transline& t, int to, const transline& s, int from) {
  for (int j = 0; j < transline::variantCount; ++j) t.stubs[j][to] = s.stubs[j][from];
  t.segments[to] = s.segments[from];
  t.balancedSegments[to] = s.balancedSegments[from];
  t.coupling[to] = s.coupling[from];
  t.equalizerMember[to] = s.equalizerMember[from];
  t.group[to] = s.group[from];
  t.balancedPresent[to] = s.balancedPresent[from];
  t.pairMerged[to] = s.pairMerged[from];
  t.positionX[to] = s.positionX[from];
}

}  // namespace

long double PairResonance(const tstub& a, const tseg& segment, const tstub& b) {
  const long double w = Resonance(a, segment, b);
  return std::isfinite(w) ? w : 1.0L;
}

void MergeBalancedPairs(transline& t, bool combine) {
  if (!t.balanced) return;
  // The bound is read again on each pass because a merge lowers positionCount by two.
  for (int k = 1; k <= UsedCount(t); ++k) {
    if (t.coupling[k] <= 0 || k + 2 > t.positionCount) continue;
    auto& st = t.stubs;
    t.pairMerged[k] = 1;
    if (!combine && st[2][k].present) {
      // Stubs move out before their slots are overwritten: 2 to 4, then 1 to 2, then k+1's first
      // stub into 1. Odd slots end up with position k+1's stubs, even ones with those of k and
      // k+2.
      st[4][k] = st[2][k];
      st[2][k] = st[1][k];
      st[6][k] = st[1][k + 2];
      st[8][k] = st[2][k + 2];
      st[1][k] = st[1][k + 1];
      st[3][k] = st[2][k + 1];
      st[5][k] = st[5][k + 1];
      st[7][k] = st[6][k + 1];
      for (int j = 1; j <= 8; ++j) {
        // Odd stubs become series (1), even ones shunt (0).
        st[j][k].position = j % 2;
        st[j][k].drawMark1 = j <= 4;
        st[j][k].drawMark2 = j == 3 || j == 4 || j == 7 || j == 8;
        st[j][k].positionsDiffer = j % 2 == 0;
      }
      st[3][k].present = st[4][k].present = st[7][k].present = st[8][k].present = 1;
    } else {
      st[2][k] = st[1][k];
      st[1][k] = st[1][k + 1];
      st[5][k] = st[5][k + 1];
      st[6][k] = st[1][k + 2];
      st[2][k].drawMark2 = st[6][k].drawMark2 = 1;
      st[1][k].drawMark2 = st[5][k].drawMark2 = 0;
      st[1][k].drawMark1 = st[2][k].drawMark1 = 1;
      st[5][k].drawMark1 = st[6][k].drawMark1 = 0;
    }
    st[1][k].present = st[2][k].present = st[5][k].present = st[6][k].present = 1;
    t.balancedPresent[k] = 1;
    for (int j = 1; j <= 8; ++j) st[j][k].merged = 1;
    // Lowered first, so that p + 2 ends at the old last position: with 7 positions and k = 2,
    // positions 3 to 5 take 5 to 7.
    t.positionCount -= 2;
    for (int p = k + 1; p <= t.positionCount; ++p) {
      for (int j = 1; j <= 8; ++j) st[j][p] = st[j][p + 2];
      t.segments[p] = t.segments[p + 2];
      t.balancedPresent[p] = t.balancedPresent[p + 2];
      t.coupling[p] = t.coupling[p + 2];
    }
  }
}

void SetPairResonances(transline& t) {
  const int n = UsedCount(t);
  const auto pair = [&](tstub& a, const tseg& segment, tstub& b) {
    // A whole resonator holds both elements in one stub, so it keeps the frequency it already has.
    if (!a.present || !b.present || a.wholeResonator || b.wholeResonator) return;
    const long double w = PairResonance(a, segment, b);
    a.qFrequency = b.qFrequency = w;
  };
  for (int k = 1; k <= n; ++k) {
    auto& st = t.stubs;
    const tseg& segment = t.segments[k];
    if (!t.pairMerged[k] || st[1][k].wholeResonator) {
      if (t.group[k] == 0) {
        pair(st[1][k], segment, st[2][k]);
        pair(st[5][k], segment, st[6][k]);
      } else if (t.group[k] < 0 && k > 1) {
        pair(st[1][k], segment, st[1][k - 1]);
        pair(st[5][k], segment, st[5][k - 1]);
      }
    } else {
      // These pairs follow the merge's layout: 1 and 3 came from position k+1, 2 and 4 from k, 6
      // and 8 from k+2.
      pair(st[1][k], segment, st[3][k]);
      pair(st[5][k], segment, st[7][k]);
      pair(st[2][k], segment, st[4][k]);
      pair(st[6][k], segment, st[8][k]);
    }
  }
}

// Index i serves both records: each replacement shortens t by two, so s must already hold its
// triples as single positions for the two to stay aligned.
void CombineStubs(transline& t, const transline& s) {
  for (int i = 1; i <= UsedCount(t); ++i) {
    if (t.equalizerMember[i] == 0 && t.coupling[i] <= 0) continue;
    if (i + 2 > t.positionCount || i + 2 > lastSlot) continue;
    for (int j = 1; j <= 8; ++j)
      if (s.stubs[j][i].present) t.stubs[j][i] = s.stubs[j][i];
    t.segments[i] = s.segments[i];
    t.balancedSegments[i] = s.balancedSegments[i];
    t.balancedPresent[i] = s.balancedPresent[i];
    t.pairMerged[i] = s.pairMerged[i];
    t.coupling[i] = s.coupling[i];
    t.equalizerMember[i] = s.equalizerMember[i];
    t.group[i] = s.group[i];
    t.positionCount -= 2;
    // Ascending order matters, as the copy is within t: each source position is read before it is
    // overwritten.
    for (int p = i + 1; p <= t.positionCount; ++p) CopyPosition(t, p, t, p + 2);
  }
}
