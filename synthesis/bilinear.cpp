#include "synthesis/bilinear.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "poly/evaluate.h"
#include "synthesis/recompute.h"

namespace {

// p = t * q on bare coefficient arrays, the same sums in the same order as polysl's
// product, so that the coefficients are the same bit for bit.
void ProductOf(const long double* t, int dt, const long double* q, int dq, long double* p) {
  for (int m = 0; m <= dt + dq; ++m) p[m] = 0.0L;
  for (int j = 0; j <= dt; ++j)
    for (int i = 0; i <= dq; ++i) p[i + j] += t[j] * q[i];
}

// The products u^i v^(n - i), i = 0..n, of a variable change x = u/v over the common
// denominator v^n, shared by a section's numerator and denominator. The powers are built
// once, each from the one below exactly as u ^ i builds it, so every product is that of
// the power-by-power form bit for bit.
struct SubstitutionBasis {
  static constexpr int top = polysl::capacity;
  int n = 0;
  bool general = false;  // operands the closed loops below do not cover
  const polysl& u;
  const polysl& v;
  long double term[top + 1][top + 1];  // term[i][0..n]

  SubstitutionBasis(int degree, const polysl& x, const polysl& y) : n(degree), u(x), v(y) {
    general = n < 0 || n > top || u.degree < 0 || u.degree > 1 || v.degree < 0 || v.degree > 1;
    if (general) return;
    long double uPower[top + 1][top + 1];  // uPower[i][0..i u.degree]
    long double vPower[top + 1][top + 1];
    uPower[0][0] = vPower[0][0] = 1.0L;
    for (int i = 1; i <= n; ++i) {
      ProductOf(uPower[i - 1], (i - 1) * u.degree, u.c, u.degree, uPower[i]);
      ProductOf(vPower[i - 1], (i - 1) * v.degree, v.c, v.degree, vPower[i]);
    }
    for (int i = 0; i <= n; ++i) {
      ProductOf(uPower[i], i * u.degree, vPower[n - i], (n - i) * v.degree, term[i]);
      // A degree-0 u or v leaves the top slots of a product of degree below n: they hold 0,
      // as polysl's fresh product holds them.
      for (int m = i * u.degree + (n - i) * v.degree + 1; m <= n; ++m) term[i][m] = 0.0L;
    }
  }
  int termDegree(int i) const { return i * u.degree + (n - i) * v.degree; }
};

// sum += the polynomial q[0..dq] (dq within polysl's capacity), as polysl's sum adds it:
// the same additions, and a top term that cancels to a trace of its operands dropped.
void AddTerm(polysl& sum, const long double* q, int dq) {
  int dp = sum.degree;
  const int top = dp > dq ? dp : dq;
  for (int i = 0; i <= top; ++i) {
    if (i > dp) {
      sum.c[i] = q[i];
    } else if (i <= dq) {
      sum.c[i] = sum.c[i] + q[i];
    }
  }
  if (dp == dq) {
    while (dp > 0 && dq > 0 && fabsl(sum.c[dp]) < 1e-10L * (fabsl(sum.c[dp]) + fabsl(q[dp]))) {
      --dp;
      --dq;
    }
  }
  sum.degree = dp > dq ? dp : dq;
}

// Sum over i of a_i u^i v^(n - i): a polynomial's image under the variable change.
polysl Substituted(const polysl& a, const SubstitutionBasis& basis) {
  polysl sum;
  if (basis.general || a.degree > basis.n) {
    for (int i = 0; i <= a.degree; ++i) {
      polysl term = (basis.u ^ i) * (basis.v ^ (basis.n - i));
      term *= a.c[i];
      sum += term;
    }
    return sum;
  }
  long double term[polysl::capacity + 1];
  for (int i = 0; i <= a.degree; ++i) {
    const int dq = basis.termDegree(i);
    for (int j = 0; j <= dq; ++j) term[j] = basis.term[i][j] * a.c[i];
    AddTerm(sum, term, dq);
  }
  return sum;
}

// Both polynomials divided by the denominator's coefficient at its degree (1 if that is 0).
void DivideByDenominatorTop(polys2l& s) {
  long double d = s.denominator.c[s.denominator.degree];
  if (d == 0.0L) d = 1.0L;
  const long double r = 1.0L / d;
  s.numerator *= r;
  s.denominator *= r;
}

void StripNumerator(polysl& p) {
  while (p.degree > 0 && p.c[p.degree] == 0.0L) --p.degree;
}

// d = the discrete section of a continuous one at sample period t, built in d itself: a set's
// sections are 1 kB each, and the copies of a by-value result cost more than the algebra.
// d must not be the source section.
void DiscretizeSectionInto(const polys2l& section, double t, bool prewarp, polys2l& d) {
  long double k = 2.0L / t;
  if (prewarp) {
    const long double wp = section.design.referenceFrequency;
    k = wp / tanl(wp * static_cast<long double>(t) / 2.0L);
  }
  const polysl zMinusOne(k, -k);  // K (z - 1)
  const polysl zPlusOne(1.0L, 1.0L);
  const int n = section.numerator.degree > section.denominator.degree ? section.numerator.degree
                                                                       : section.denominator.degree;
  std::construct_at(&d);  // a fresh section, without a zeroed temporary to copy
  const SubstitutionBasis basis(n, zMinusOne, zPlusOne);
  d.numerator = Substituted(section.numerator, basis);
  d.denominator = Substituted(section.denominator, basis);
  // Terms far below the gain at z = 1 are rounding residue; a numerator that vanishes
  // there (a high pass) has no such scale and keeps every term.
  const long double m = Abs(valueAt(d.numerator, complexl(1.0L, 0.0L)));
  if (m != 0.0L) {
    for (int i = 0; i <= d.numerator.degree; ++i)
      if (fabsl(d.numerator.c[i]) < 1e-18L * m) d.numerator.c[i] = 0.0L;
  }
  DivideByDenominatorTop(d);
  d.normalize();
  d.design = section.design;
  d.digits = 4;
  d.reservedByte1 = d.reservedByte2 = 0;
  d.reservedValue = 0.0L;
  // Normalised once more (a no-op on the monic section the line above leaves).
  d.normalize();
}

// destination = source except sections 1..replaced, which the caller builds anew: every
// other field as the whole copy leaves it. The sections past the set's count are mostly
// those of the last image already (a set is mapped again after each change of design):
// where a block of them already agrees it is read, not written again.
void CopyAllButSections(const polyml& source, polyml& destination, int replaced) {
  static_assert(std::is_trivially_copyable_v<polyml>);
  const int last = std::clamp(replaced, 0, polyml::capacity);
  const auto* from = reinterpret_cast<const unsigned char*>(&source);
  auto* to = reinterpret_cast<unsigned char*>(&destination);
  const std::size_t gapStart = offsetof(polyml, section) + sizeof(polys2l);
  const std::size_t gapEnd = offsetof(polyml, section) + (static_cast<std::size_t>(last) + 1) * sizeof(polys2l);
  std::memcpy(to, from, gapStart);
  constexpr std::size_t chunk = 4096;
  for (std::size_t at = gapEnd; at < sizeof(polyml); at += chunk) {
    const std::size_t len = std::min(chunk, sizeof(polyml) - at);
    if (std::memcmp(to + at, from + at, len) != 0) std::memcpy(to + at, from + at, len);
  }
}

}  // namespace

polys2l DiscretizeSectionBilinearAtPeriod(const polys2l& section, double t, bool prewarp) {
  polys2l d;
  DiscretizeSectionInto(section, t, prewarp, d);
  return d;
}

void DiscretizeBilinearInto(polyml& source, polyml& destination, double t, bool prewarp,
                            const DesignControlState* controls, WorkingFunctionHandOn* handOn) {
  const param& snapshot = source.factored.design;
  if (prewarp && (snapshot.bandPass || snapshot.bandStop)) {
    if (controls == nullptr) {
      destination.valid = 0;
      return;
    }
    PrewarpBandEdges(source, *controls, handOn);
  }
  // Copied after the rebuild, which may replace every section of the source. Sections
  // 1..count are built afresh below: all but those are copied (300 kB of a set's bytes,
  // a tenth of them in the sections replaced).
  if (&destination != &source) CopyAllButSections(source, destination, source.count);
  const bool sectionPrewarp = prewarp && (source.factored.design.lowPass || source.factored.design.highPass);
  for (int i = 1; i <= source.count; ++i) {
    source.section[i].design = source.factored.design;
    if (&destination == &source)
      destination.section[i] = DiscretizeSectionBilinearAtPeriod(source.section[i], t, sectionPrewarp);
    else
      DiscretizeSectionInto(source.section[i], t, sectionPrewarp, destination.section[i]);
  }
  destination.overallConstant = source.overallConstant;
  destination.section[0] = source.overallConstant;
  destination.normalize();
  if (destination.parallel && fabsl(destination.overallConstant) < 1e-10L) {
    destination.overallConstant = 0.0L;
    destination.section[0].numerator.c[0] = 0.0L;
  }
  destination.factored = 1.0L;
  for (int i = 0; i <= destination.count; ++i) destination.factored.multiplyBySection(destination.section[i]);
}

void PrewarpBandEdges(const polyml& set, const DesignControlState& controls, WorkingFunctionHandOn* handOn) {
  const param snapshot = set.factored.design;
  const long double t = snapshot.samplePeriod;
  const double saved[5] = {passBandFrequency, passBandWidth, lowerBandEdge, upperBandEdge, userPassBandFrequency};
  const auto warp = [t](double w) { return static_cast<double>(2.0L / t * tanl(t * w / 2.0L)); };
  lowerBandEdge = warp(snapshot.lowerEdge);
  upperBandEdge = warp(snapshot.upperEdge);
  passBandWidth = std::fabs(upperBandEdge - lowerBandEdge);
  // The centre is the geometric mean of the warped edges, not the warped centre: a band
  // given as centre and width is rebuilt from these two, and only this centre gives back
  // the warped edges themselves.
  passBandFrequency = std::sqrt(lowerBandEdge * upperBandEdge);
  workingFunction.valid = 0;
  discreteFunction.valid = 0;
  prewarpInProgress = 1;
  prewarpOn = 0;
  // The rebuild splits the band-pass zeros again itself when they were split.
  RecomputeTransferFunction(controls, {.handOn = handOn});
  passBandFrequency = saved[0];
  passBandWidth = saved[1];
  lowerBandEdge = saved[2];
  upperBandEdge = saved[3];
  userPassBandFrequency = saved[4];
  workingFunction.valid = 0;
  prewarpOn = 1;
  prewarpInProgress = 0;
}

polys2l AnalogSectionBilinear(const polys2l& section, bool prewarp) {
  const long double t = section.design.samplePeriod;
  long double c = 0.5L;
  if (prewarp) {
    const long double w = section.design.referenceFrequency;
    c = tanl(w * t / 2.0L) / (w * t);
  }
  // z = (1 + c x)/(1 - c x) with x = s T.
  const polysl up(c, 1.0L);
  const polysl down(-c, 1.0L);
  const int n = section.numerator.degree > section.denominator.degree ? section.numerator.degree
                                                                       : section.denominator.degree;
  polys2l a = section;
  const SubstitutionBasis basis(n, up, down);
  a.numerator = Substituted(section.numerator, basis);
  a.denominator = Substituted(section.denominator, basis);
  DivideByDenominatorTop(a);
  a.normalize();
  StripNumerator(a.numerator);
  for (int i = 0; i <= a.numerator.degree; ++i)
    if (fabsl(a.numerator.c[i]) <= 1e-8L) a.numerator.c[i] = 0.0L;
  while (a.numerator.c[0] == 0.0L && a.denominator.c[0] == 0.0L && a.numerator.degree > 0 && a.denominator.degree > 0) {
    a.numerator >>= 1;
    a.denominator >>= 1;
  }
  a.scaleFrequency(t);
  return a;
}
