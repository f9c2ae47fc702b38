// The response of a stub filter over a sweep (LineCircuitResponsesAt): the tests of the
// line's record and the stubs' constants taken once a sweep, and each point in its general
// case where the walk's values allow it.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "lines/lineanalysis.h"
#include "lines/lineoperations.h"
#include "lines/lineresponseparts.h"

using namespace lineoperations;
using namespace lineresponseparts;

namespace {

// A stub filter as a sweep takes it: an unmarked line, no diplexer channel, segments of no
// length and every branch one lossless line stub (no second, fifth or sixth stub). The
// tests of the line's record and the stubs' constants are taken once a sweep; a point then
// takes the arithmetic of lines/lineanalysis.cpp's UnmarkedResponse alone, the same
// operations in the same order (the same bits), with one tangent for each distinct length
// and velocity among the stubs.
struct SweepStub {
  long double z0 = 0.0L;
  int tangent = -1;  // its entry among the sweep's tangents; -1 for a stub of no length
  bool open = false, series = false;
  bool z0Usable = false;  // open: z0 not zero; shorted: a finite z0 > 0 other than 1
};
struct StubSweep {
  SweepStub stubs[transline::slotCount];  // in the walk's order, from the load
  int stubCount = 0;
  // the distinct lengths and velocities c / n of the stubs (equal bits, equal tangents)
  long double tangentLength[transline::slotCount], tangentSpeed[transline::slotCount];
  int tangentCount = 0;
  bool everyStubGeneral = true;  // every stub of some length and of a usable z0
};

bool StubSweepOf(const transline& t, StubSweep& sweep) {
  if (t.design.diplexer1 || t.design.diplexer2 || !Unmarked(t)) return false;
  const int n = PositionsOf(t);
  for (int i = 0; i <= n; ++i)
    if (!IsZeroBits(t.segments[i].length)) return false;
  for (int i = n; i >= 1; --i) {
    const tstub& s1 = t.stubs[1][i];
    if (!s1.present) continue;
    if (s1.lumped || !BothZero(s1.rPerMetre, s1.gPerMetre) || t.stubs[2][i].present || t.stubs[5][i].present)
      return false;
    SweepStub& s = sweep.stubs[sweep.stubCount++];
    s.z0 = s1.z0;
    s.open = !s1.shorted;
    s.series = s1.position == 1;
    s.z0Usable = s.open ? !IsZeroBits(s.z0) : s.z0 > 0.0L && s.z0 <= LDBL_MAX && s.z0 != 1.0L;
    sweep.everyStubGeneral = sweep.everyStubGeneral && s.z0Usable && !IsZeroBits(s1.length);
    if (IsZeroBits(s1.length)) continue;
    const long double speed = speedOfLight / s1.velocityRatio;
    int k = 0;
    while (k < sweep.tangentCount &&
           !(Same(sweep.tangentLength[k], s1.length) && Same(sweep.tangentSpeed[k], speed)))
      ++k;
    if (k == sweep.tangentCount) {
      sweep.tangentLength[k] = s1.length;
      sweep.tangentSpeed[k] = speed;
      ++sweep.tangentCount;
    }
    s.tangent = k;
  }
  return true;
}

// LosslessStubInput of the stub at a point of frequency w with its tangent t.
complexl SweepStubImpedance(const SweepStub& s, long double w, long double t) {
  if (s.tangent < 0) return s.open ? openEnd : complexZero;
  if (s.open && w == 0.0L) return openEnd;
  if (s.open) {
    if (t != 0.0L && s.z0Usable) return complexl(0.0L, -s.z0 / t);
  } else if (s.z0Usable && t != 0.0L && fabsl(t) <= LDBL_MAX) {
    const long double p = s.z0 * t;
    if (p != 0.0L && p != 1.0L && p != -1.0L) {
      const long double b = p * s.z0;
      if (b != 0.0L) return complexl(0.0L, b / s.z0);
    }
  }
  return LosslessQuotient(s.z0, complexZero, s.open, t);
}

// One stub of the walk at a point of frequency w: z taken past it, a series stub's ratio
// stacked.
[[gnu::always_inline]] inline void StubStep(const SweepStub& s, long double w, const long double* tangents,
                                            complexl& z, WalkFactor* ratios, int& series) {
  const complexl p = SweepStubImpedance(s, w, s.tangent < 0 ? 0.0L : tangents[s.tangent]);
  if (s.series) {
    const complexl without = z;
    z += p;
    const complexl r = Ratio(without, z);
    ratios[series++] = {r.re, r.im};
  } else {
    z = Par(z, p);
  }
}

// The response at one point of frequency w.
complexl StubSweepPoint(const transline& t, const StubSweep& sweep, long double w) {
  long double tangents[transline::slotCount];
  for (int k = 0; k < sweep.tangentCount; ++k) tangents[k] = Tan(w * sweep.tangentLength[k] / sweep.tangentSpeed[k]);
  const complexl zl = LoadOf(t, w);
  complexl z = zl;
  WalkFactor ratios[transline::slotCount];  // left unset beyond what the walk stores
  int series = 0;
  for (int i = 0; i < sweep.stubCount; ++i) StubStep(sweep.stubs[i], w, tangents, z, ratios, series);
  return ResponseFromInput(t, z, zl, SourceOf(t, w), ratios, series);
}

// A value neither zero nor infinite (nor NaN).
bool FiniteNonZero(long double x) { return x != 0.0L && fabsl(x) <= LDBL_MAX; }

// StubSweepPoint where every test its operations make takes the general case, which is
// where a point spends its time: the same formulas in the same order, so the same bits,
// with the tests' values multiplied together in place of a compare and branch each. A
// product of values is zero or NaN wherever one of them is zero (the test that value makes
// would leave the general case), so a finite non-zero product vouches for every test;
// otherwise (or where it overflows or underflows) false, and the caller takes the point by
// StubSweepPoint. The tests the products stand for: the tangents finite and non-zero (with
// w not zero, a stub's impedance is then (0, q)); a shorted stub's z0 t not +-1 and
// (z0 t) z0 not zero; the walk's impedance (a, b) with neither part zero, and past each
// stub a + 0 = a and s = b + q, s not zero; a shunt stub's numerator (-b q, a q) with
// neither part zero; each quotient's |divisor|^2 finite and non-zero, which also makes the
// quotient's formula give (1, 0) for equal operands as the operator's own case does; a
// series ratio and every product but the last with neither part zero, and the source's
// divider too where a product follows. Until the walk's impedance is general (a real load)
// the stubs take StubStep, their ratios tested as the products take them.
bool StubSweepPointGeneral(const transline& t, const StubSweep& sweep, long double w, complexl& h) {
  if (w == 0.0L) return false;
  long double tangents[transline::slotCount];
  long double tangentTests = 1.0L;
  for (int k = 0; k < sweep.tangentCount; ++k) {
    tangents[k] = Tan(w * sweep.tangentLength[k] / sweep.tangentSpeed[k]);
    tangentTests *= tangents[k];
  }
  const complexl zl = LoadOf(t, w);
  complexl z = zl;
  WalkFactor ratios[transline::slotCount];  // left unset beyond what the walk stores
  // Each stub's tests as products, multiplied together after the walk: a product carried
  // through the walk would go through memory (the x87's eight registers are taken) and wait
  // a stub on its own store. They are kept in double (an extended store costs several
  // times a double's): a rounding to double leaves a zero zero, an infinity infinite and
  // NaN NaN, and takes a finite non-zero product out of range only beyond some 1e308.
  double stubTests[transline::slotCount], shortedTests[transline::slotCount];
  int series = 0;
  int i = 0;
  for (; i < sweep.stubCount && !General(z); ++i) {
    StubStep(sweep.stubs[i], w, tangents, z, ratios, series);
    stubTests[i] = static_cast<double>(sweep.stubs[i].series ? ratios[series - 1].re * ratios[series - 1].im : 1.0L);
    shortedTests[i] = 1.0;
  }
  if (i == sweep.stubCount) {  // a walk never general (a reactive load): StubSweepPoint's end
    h = ResponseFromInput(t, z, zl, SourceOf(t, w), ratios, series);
    return true;
  }
  long double a = z.re, b = z.im;
  for (; i < sweep.stubCount; ++i) {
    const SweepStub& s = sweep.stubs[i];
    const long double tangent = tangents[s.tangent];
    long double q;
    if (s.open) {
      q = -s.z0 / tangent;
      shortedTests[i] = 1.0;
    } else {
      const long double p = s.z0 * tangent;
      const long double pz = p * s.z0;
      q = pz / s.z0;
      shortedTests[i] = static_cast<double>((fabsl(p) - 1.0L) * pz);
    }
    const long double sum = b + q;
    const long double den = a * a + sum * sum;
    if (s.series) {
      const long double re = (a * a - b * -sum) / den, im = (a * -sum + b * a) / den;
      ratios[series++] = {re, im};
      stubTests[i] = static_cast<double>((sum * den) * (re * im));
      b = sum;
    } else {
      const long double nr = -b * q, ni = a * q;
      const long double re = (nr * a - ni * -sum) / den, im = (nr * -sum + ni * a) / den;
      // (the last stub's impedance goes to the divider, whose tests are its own)
      stubTests[i] = static_cast<double>(((sum * den) * (nr * ni)) * (i + 1 < sweep.stubCount ? re * im : 1.0L));
      a = re;
      b = im;
    }
  }
  const complexl divided = SourceDivider(t, complexl(a, b), zl, SourceOf(t, w));
  long double hr = divided.re, hi = divided.im;
  long double productTests = series > 0 ? hr * hi : 1.0L;
  while (series > 0) {
    const WalkFactor& x = ratios[--series];
    const long double re = hr * x.re - hi * x.im, im = hr * x.im + hi * x.re;
    hr = re;
    hi = im;
    if (series > 0) productTests *= re * im;
  }
  h = complexl(hr, hi);
  long double walkTests = 1.0L;
  for (int k = 0; k < sweep.stubCount; ++k) walkTests *= static_cast<long double>(stubTests[k]) * shortedTests[k];
  return FiniteNonZero(tangentTests) && FiniteNonZero(walkTests) && FiniteNonZero(productTests);
}

}  // namespace

void LineCircuitResponsesAt(const transline& t, const transline& t2, const transline& t3,
                            std::span<const long double> w, std::span<complexl> out) {
  const std::size_t count = std::min(w.size(), out.size());
  StubSweep sweep;
  if (!StubSweepOf(t, sweep)) {
    for (std::size_t i = 0; i < count; ++i) out[i] = LineCircuitResponseAt(t, t2, t3, w[i]);
    return;
  }
  for (std::size_t i = 0; i < count; ++i)
    if (!sweep.everyStubGeneral || !StubSweepPointGeneral(t, sweep, w[i], out[i]))
      out[i] = StubSweepPoint(t, sweep, w[i]);
}
