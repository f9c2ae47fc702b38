/*
 * Turns each stage's resistors and capacitors into admittance polynomials, puts them through the
 * closed form for the stage's type and tidies the resulting quotient. The stage's pole figures are
 * then read from that quotient, so the tidying has to come first. For a parallel circuit the
 * finished sections are last weighted by their summing elements and the gain of the final stage. A
 * product that would outgrow a polynomial does not stop the work: it clears a flag in the shared
 * Builder, which is looked at once the stage's formula has run.
 */
#include "active/transferpolys.h"

#include <cmath>
#include <limits>
#include <utility>

#include "active/stagenetwork.h"
#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"

namespace {

bool Present(const actstage& st, int k) { return st.hasR[k] || st.hasC[k]; }
// A resistor of value zero does not count here, whereas Present accepts it; a capacitor counts in
// both.
bool PresentNonZero(const actstage& st, int k) {
  return (st.hasR[k] && st.R[k] != 0.0L) || st.hasC[k];
}

polysl Constant(long double x) {
  polysl p;
  p.c[0] = x;
  return p;
}

// A product that stays inside the section polynomial: false when it would not.
bool Fits(const polysl& a, const polysl& b) { return a.degree + b.degree <= polysl::capacity; }

// ok only ever goes from true to false. After a failed product the formulas run on with a default
// polynomial, so their result means nothing until ok has been tested.
struct Builder {
  bool ok = true;
  polysl mul(const polysl& a, const polysl& b) {
    if (!Fits(a, b)) {
      ok = false;
      return polysl();
    }
    polysl p = a;
    p *= b;
    return p;
  }
  polysl mul(const polysl& a, const polysl& b, const polysl& c) { return mul(mul(a, b), c); }
};

// Looks at the coefficients and not the degree, since a polynomial of degree 1 may still hold
// nothing but zeros.
bool IsZeroPoly(const polysl& p) {
  for (int i = 0; i <= p.degree; ++i)
    if (p.c[i] != 0.0L) return false;
  return true;
}

// When both polynomials are c (s - 1) (an unswitched capacitor in the z domain), the
// section loses one factor s - 1 above and below.
void CancelUnitRoot(polys2l& h, const polysl& a, const polysl& b) {
  // The comparison is exact because a capacitor is stored as the pair C and -C: 2z - 2 has c[1] =
  // 2 and c[0] = -2. A resistor in the same slot spoils the match, and then nothing is cancelled.
  auto unitForm = [](const polysl& p) { return p.degree == 1 && p.c[1] == -p.c[0]; };
  if (!unitForm(a) || !unitForm(b)) return;
  const polysl root(1.0L, -1.0L);
  h.numerator = DividePolynomials(h.numerator, root).numerator;
  h.denominator = DividePolynomials(h.denominator, root).numerator;
}

polys2l Section(const polysl& n, const polysl& d) { return polys2l(n, d); }

// Both outputs share the denominator D; the polarity, or a type 2 stage with lowpassT2 equal to 0,
// chooses which numerator goes over it.
polys2l ThomasSection(const actstage& st, const polysl* Y, Builder& b) {
  const bool outputAtOne = st.polarity == 1 || (st.type == stageType(ActiveStageType::Thomas2) && st.lowpassT2 == 0);
  const polysl D = b.mul(Y[4], Y[5], Y[6]) + b.mul(Y[7], Y[8], Y[9]);
  const polysl N = outputAtOne ? b.mul(Y[3], Y[5], Y[9]) - b.mul(Y[1], Y[5], Y[6]) - b.mul(Y[2], Y[8], Y[9])
                               : b.mul(Y[1], Y[6], Y[7]) - b.mul(Y[2], Y[4], Y[6]) - b.mul(Y[3], Y[7], Y[9]);
  if (!Present(st, 22)) return Section(N, D);
  // Elements 1, 2 and 3 end on op-amp inputs held at ground, so the entry node is a plain divider:
  // Y22 over the sum of the admittances meeting there. With Y22 = Y1 = 1 and the others zero, the
  // stage sees half the input.
  return Section(b.mul(N, Y[22]), b.mul(D, Y[22] + Y[23] + Y[1] + Y[2] + Y[3]));
}

// Polarity picks the output and with it the numerator; a value other than 0 or 1 takes the last
// form. Element 22 acts as the same input divider as in ThomasSection.
polys2l AkerbergSection(const actstage& st, const polysl* Y, Builder& b) {
  const polysl D = b.mul(Y[4], Y[5], Y[8]) + b.mul(Y[6], Y[7], Y[9]);
  polysl N;
  if (st.polarity == 0)
    N = b.mul(Y[2], Y[4], Y[6]) - b.mul(Y[3], Y[4], Y[5]) - b.mul(Y[1], Y[6], Y[7]);
  else if (st.polarity == 1)
    N = b.mul(Y[3], Y[5], Y[9]) - b.mul(Y[1], Y[5], Y[8]) - b.mul(Y[2], Y[6], Y[9]);
  else
    N = b.mul(Y[1], Y[7], Y[8]) - b.mul(Y[2], Y[4], Y[8]) - b.mul(Y[3], Y[7], Y[9]);
  if (!Present(st, 22)) return Section(N, D);
  return Section(b.mul(N, Y[22]), b.mul(D, Y[22] + Y[23] + Y[1] + Y[2] + Y[3]));
}

polys2l GicSection(const actstage& st, const polysl* Y, Builder& b) {
  const polysl S = Y[6] + Y[7] + Y[8];
  polysl A = b.mul(b.mul(Y[1], Y[4]), Y[6] + Y[7]);
  if (Present(st, 8)) A += b.mul(Y[8], b.mul(Y[3], Y[5]) - b.mul(Y[2], Y[4]));
  const polysl Pd = b.mul(b.mul(Y[4], Y[6]), Y[1] + Y[2]) + b.mul(b.mul(Y[3], Y[5]), Y[7] + Y[8]);
  // Without element 9 the section is simply A / Pd, and neither Q nor the division by S is needed.
  if (!Present(st, 9)) return Section(A, Pd);
  const polysl Q = b.mul(Y[1] + Y[8], Y[6] + Y[7]) + b.mul(Y[9] + Y[10] + Y[21], S);
  polysl R = b.mul(Y[6], Y[1] + Y[8]);
  if (Present(st, 21)) R += b.mul(Y[21], S);
  if (IsZeroPoly(S)) {  // elements 6, 7 and 8 all absent: nothing to divide by
    b.ok = false;
    return polys2l();
  }
  // S divides this difference exactly, apart from rounding. Modulo S, Y6 + Y7 is -Y8 and Y7 + Y8
  // is -Y6, so both products reduce to -Y6 Y8 (Y1 + Y8)(Y1 Y4 + Y2 Y4 - Y3 Y5) and cancel. That is
  // why the quotient alone is kept; a change to A, Pd, Q or R must preserve this.
  const polysl dividend = b.mul(Pd, Q) - b.mul(A, R);
  return Section(b.mul(Y[9], A), DividePolynomials(dividend, S).numerator);
}

polys2l FirstOrderSection(const Actcir& c, const actstage& st, polysl* Y, long double K, Builder& b) {
  switch (st.type) {
    case stageType(ActiveStageType::FirstOrderNonInverting): {
      if (!PresentNonZero(st, 4)) Y[4] = Constant(K);  // no feedback element: a follower
      if (c.switched && Y[4].c[0] == 0.0L) Y[4].c[0] = K;
      // A feedback admittance of K or more counts as a short: the gain (Y3 + Y4) / Y4 is taken as
      // 1 and the input divider remains.
      if (Y[4].c[0] >= K) return Section(Y[1], Y[1] + Y[2]);
      // The input divider times the non-inverting gain. With Y3 = 1 and Y4 = 0.5 the gain is 1.5 /
      // 0.5 = 3.
      polys2l h = Section(b.mul(Y[1], Y[3] + Y[4]), b.mul(Y[4], Y[1] + Y[2]));
      CancelUnitRoot(h, Y[3], Y[4]);
      CancelUnitRoot(h, Y[1], Y[2]);
      return h;
    }
    case stageType(ActiveStageType::FirstOrderInverting): {
      // Slots 7 and 8 return part of the output to the non-inverting input. If Y8 is zero the
      // quotient falls back to -Y1 / Y2, the form used below.
      if (st.hasR[7]) {
        polys2l h = Section(b.mul(Y[1], Y[7] + Y[8]), b.mul(Y[1], Y[8]) - b.mul(Y[2], Y[7]));
        CancelUnitRoot(h, Y[7], Y[8]);
        CancelUnitRoot(h, Y[1], Y[2]);
        return h;
      }
      polys2l h = Section(0.0L - Y[1], Y[2]);
      CancelUnitRoot(h, Y[1], Y[2]);
      return h;
    }
    case stageType(ActiveStageType::FirstOrderOppositeZero): {
      // Equal Y3 and Y4 give (Y1 - Y2) / (Y1 + Y2): with Y1 = 1 and Y2 = s that is (1 - s) / (1 +
      // s), a zero at +1 opposite the pole at -1.
      polys2l h = Section(b.mul(Y[1], Y[4]) - b.mul(Y[2], Y[3]), b.mul(Y[1], Y[4]) + b.mul(Y[2], Y[4]));
      CancelUnitRoot(h, Y[3], Y[4]);
      CancelUnitRoot(h, Y[1], Y[2]);
      return h;
    }
    // FirstOrderLast arrives here: a bare divider with no gain.
    default:
      return Section(Y[1], Y[1] + Y[2]);
  }
}

polys2l SwitchedBiquadSection(const polysl* Y, Builder& b) {
  const polysl Y78 = Y[7] + Y[8];
  return Section(b.mul(Y[1], Y78) - b.mul(Y[2], Y[4]), b.mul(Y[4], Y[5]) - b.mul(Y78, Y[9]));
}

// Divides by the variable, so 0 + 3s + 2s^2 becomes 3 + 2s. The constant term is lost, so it must
// be zero or negligible, and the degree must be at least 1.
void DropLowest(polysl& p) {
  for (int i = 0; i < p.degree; ++i) p.c[i] = p.c[i + 1];
  p.c[p.degree] = 0.0L;
  --p.degree;
}

// The steps build on each other: the denominator loses its empty top terms before the scaling, and
// the numerator is then judged against the scaled denominator. Characterise reads frequencies
// straight from d.c[0], so it relies on a leading coefficient of one.
void Clean(const Actcir& c, const actstage& st, polys2l& h) {
  polysl& n = h.numerator;
  polysl& d = h.denominator;
  while (d.degree > 0 && d.c[d.degree] == 0.0L) --d.degree;
  h.normalize();
  // Zero beyond the denominator's degree makes the limit below zero, so a numerator of higher
  // degree keeps its top term.
  auto dAt = [&](int k) { return k <= d.degree ? d.c[k] : 0.0L; };
  while (n.degree > 0 && AbsL(n.c[n.degree]) < 1e-12L * AbsL(dAt(n.degree))) --n.degree;
  // A tiny middle term is taken as rounding and removed, which puts the zeros exactly on the axis:
  // in s^2 + 1e-13 s + 4 the limit is 2e-12, so the zeros become +-2j.
  if (n.degree == 2 && n.c[0] != 0.0L && n.c[2] != 0.0L &&
      AbsL(n.c[1]) < 1e-12L * std::sqrt(AbsL(n.c[0] / n.c[2])))
    n.c[1] = 0.0L;
  // A shared root at the origin is removed from both sides together, which leaves the quotient
  // unchanged.
  while (n.degree >= 1 && d.degree >= 1 && n.c[0] == 0.0L && d.c[0] == 0.0L) {
    DropLowest(n);
    DropLowest(d);
  }
  // In z the shared factor may survive with a small rounding error in its constant, so a tolerance
  // replaces the exact test. Both constants must be small; one alone is a real root near the
  // origin and stays.
  if (c.switched) {
    while (n.degree >= 1 && d.degree >= 1 && AbsL(n.c[0]) <= 1e-8L && AbsL(d.c[0]) < 1e-8L) {
      DropLowest(n);
      DropLowest(d);
    }
  }
  // The limit follows the stage's frequency times the sample period: wo = 1000 and a period of
  // 1e-4 give t = 0.1 and a limit of 1e-9. The leading coefficient is outside the loop and cannot
  // be zeroed.
  const long double t = st.wo * static_cast<long double>(c.design.samplePeriod);
  for (int i = 0; i < n.degree; ++i)
    if (AbsL(n.c[i]) < 1e-8L * t) n.c[i] = 0.0L;
}

// Q and frequency of one pole: a real pole has both |Re p|, a complex one |p| and
// |p| / (2 |Re p|) (0 at the origin).
struct PoleFigures {
  complexl p;
  // For a real pole q is no quality factor but its magnitude, which lets byQ order real poles by
  // size.
  long double q, w;
};
PoleFigures Figures(const complexl& p) {
  if (p.im == 0.0L) return {p, AbsL(p.re), AbsL(p.re)};
  const long double w = Abs(p);
  // The pole -3 + 4j gives w = 5 and Q = 5 / 6. The tests for zero keep a pole at the origin or on
  // the imaginary axis from dividing by zero.
  return {p, w == 0.0L ? 0.0L : (p.re == 0.0L ? std::numeric_limits<long double>::infinity() : w / (2.0L * AbsL(p.re))), w};
}

// Two real poles as one pair: frequency sqrt(|a b|), Q = frequency / |a + b|.
void RealPair(const PoleFigures& a, const PoleFigures& b, long double& q, long double& w) {
  // Poles at -1 and -4 give frequency 2 and Q = 2 / 5. Poles that sum to zero have no Q and get
  // the -1 that marks an unset figure.
  w = std::sqrt(AbsL(a.p.re * b.p.re));
  const long double sum = AbsL(a.p.re + b.p.re);
  q = sum == 0.0L ? -1.0L : w / sum;
}

// The poles and zeros of a section of degree 3 or 4: a pole and a zero within 1e-6 of
// each other (relative) cancel and leave the section; the remaining poles give the main
// pair (Q and frequency), and the second pair or the real pole.
void CharacteriseHigher(polyml& set, int e) {
  polys2l& h = set.section[e];
  rootl poles(h.denominator);
  rootl zeros;
  if (h.numerator.degree >= 1) zeros = rootl(h.numerator);
  rootl cancelled;
  // Removing a match shifts both root lists, so the search starts again from the first pair after
  // each one.
  for (bool again = true; again;) {
    again = false;
    for (int i = 1; i <= poles.count && !again; ++i)
      for (int j = 1; j <= zeros.count && !again; ++j) {
        const complexl p = poles.root[i], z = zeros.root[j];
        // |p + z| is about twice the root's size, so a pole at -1000 and a zero at -1000.001
        // cancel: 0.001 is below 0.002. Two roots at exactly zero fail the strict comparison.
        if (Abs(p - z) < 1e-6L * Abs(p + z)) {
          if (cancelled.count < rootl::capacity) cancelled.root[++cancelled.count] = p;
          for (int k = i; k < poles.count; ++k) poles.root[k] = poles.root[k + 1];
          for (int k = j; k < zeros.count; ++k) zeros.root[k] = zeros.root[k + 1];
          --poles.count;
          --zeros.count;
          again = true;
        }
      }
  }
  if (cancelled.count > 0) {
    // Dividing both polynomials by the same factor preserves the section's gain, and the quotients
    // stay consistent with the shortened root lists.
    polysl common;
    cancelled.multiplyOut(common);
    h.denominator = DividePolynomials(h.denominator, common).numerator;
    h.numerator = DividePolynomials(h.numerator, common).numerator;
  }
  const int n = poles.count;
  if (n < 3) {  // what is left is of first or second order
    const polysl& d = h.denominator;
    // These cases divide by the leading coefficient. If a zero has cancelled the pole at -1 of (s
    // + 1)(s^2 + s + 4), the rest gives frequency 2 and Q = 2. Figures not assigned here keep the
    // -1 from Characterise.
    if (d.degree == 1 && d.c[1] != 0.0L) {
      set.poleFrequency[e] = AbsL(d.c[0] / d.c[1]);
    } else if (d.degree == 2 && d.c[2] != 0.0L) {
      set.poleFrequency[e] = std::sqrt(AbsL(d.c[0] / d.c[2]));
      if (d.c[1] != 0.0L) set.poleQ[e] = set.poleFrequency[e] / AbsL(d.c[1] / d.c[2]);
    }
    return;
  }
  PoleFigures f[5];
  bool allReal = true;
  for (int i = 0; i < n && i < 4; ++i) {
    f[i] = Figures(poles.root[i + 1]);
    allReal = allReal && f[i].p.im == 0.0L;
  }
  // Ascending order, so the main pair is found at the end of f.
  auto byQ = [&](int count) {
    for (int i = 1; i < count; ++i)
      for (int j = i; j > 0 && AbsL(f[j].q) < AbsL(f[j - 1].q); --j) std::swap(f[j], f[j - 1]);
  };
  auto realFirst = [&](int count) {  // the real poles ahead of the complex pairs
    for (int i = 1; i < count; ++i)
      for (int j = i; j > 0 && f[j].p.im == 0.0L && f[j - 1].p.im != 0.0L; --j) std::swap(f[j], f[j - 1]);
  };
  if (n == 3) {
    if (allReal) {
      // The two largest real poles form the main pair and the smallest stands alone: -1, -2 and -8
      // give frequency 4, Q = 0.4 and a second frequency of 1.
      byQ(3);
      RealPair(f[1], f[2], set.poleQ[e], set.poleFrequency[e]);
    } else {
      realFirst(3);
      set.poleQ[e] = f[2].q;
      set.poleFrequency[e] = f[2].w;
    }
    // f[0] is the single real pole in both cases; secondPoleQ stays at -1 because one pole has no
    // Q.
    set.secondPoleFrequency[e] = AbsL(f[0].p.re);
  } else {
    int complexCount = 0;
    for (int i = 0; i < 4; ++i) complexCount += f[i].p.im != 0.0L ? 1 : 0;
    if (complexCount == 2) {
      realFirst(4);  // the pair last, the two real poles first
      set.poleQ[e] = f[3].q;
      set.poleFrequency[e] = f[3].w;
      RealPair(f[0], f[1], set.secondPoleQ[e], set.secondPoleFrequency[e]);
    } else {
      byQ(4);
      if (allReal) {
        RealPair(f[2], f[3], set.poleQ[e], set.poleFrequency[e]);
        RealPair(f[0], f[1], set.secondPoleQ[e], set.secondPoleFrequency[e]);
      } else {
        // Conjugate poles have the same Q, so after sorting two pairs of different Q the last
        // entry belongs to the sharper pair and the first to the other.
        set.poleQ[e] = f[3].q;
        set.poleFrequency[e] = f[3].w;
        set.secondPoleQ[e] = f[0].q;
        set.secondPoleFrequency[e] = f[0].w;
        // two pairs of one Q: the higher frequency is the main pair
        if (AbsL(set.poleQ[e] - set.secondPoleQ[e]) < 1e-6L && set.poleFrequency[e] < set.secondPoleFrequency[e])
          std::swap(set.poleFrequency[e], set.secondPoleFrequency[e]);
      }
    }
  }
}

void Characterise(polyml& set, int e) {
  // -1 marks a figure the section does not have, and the branches below overwrite just those they
  // can work out.
  set.poleQ[e] = set.poleFrequency[e] = set.zeroFrequency[e] = -1.0L;
  set.secondPoleQ[e] = set.secondPoleFrequency[e] = -1.0L;
  const polysl& d = set.section[e].denominator;
  const polysl& n = set.section[e].numerator;
  if (d.degree == 1) {
    set.poleFrequency[e] = AbsL(d.c[0]);
  } else if (d.degree == 2) {
    set.poleFrequency[e] = std::sqrt(AbsL(d.c[0]));
    // For s^2 + 2s + 100 the frequency is 10 and Q is 10 / 2 = 5. Without a middle term Q stays at
    // -1.
    if (d.c[1] != 0.0L) set.poleQ[e] = set.poleFrequency[e] / AbsL(d.c[1]);
  } else if (d.degree == 3 || d.degree == 4) {
    CharacteriseHigher(set, e);
  }
  if (d.degree >= 2 && d.degree <= 4 && n.degree == 2 && n.c[0] != 0.0L)
    set.zeroFrequency[e] = std::sqrt(AbsL(d.c[0]));
}

// Every section of the set times x (its numerator).
void ScaleSet(polyml& set, long double x) {
  // Leaves overallConstant alone, so the caller must compute that after its last scaling.
  for (int i = 0; i <= set.count; ++i) set.section[i].numerator *= x;
}

polys2l ConstantSection(long double x) { return polys2l(Constant(x)); }

}  // namespace

// Clears complete on failure but never sets it, so one flag can gather the outcome of several
// stages; the caller must start it at true. A failed or out-of-range stage returns the constant 1.
polys2l StageTransferPolys(const Actcir& c, const polysl (&elements)[actstage::slots], int k,
                           StageNetworkWorkspace& work, bool* complete) {
  polys2l h = polys2l(Constant(1.0L));
  if (k < 0 || k >= Actcir::stageSlots) {
    if (complete) *complete = false;
    return h;
  }
  const actstage& st = c.stage[k];
  // The large admittance that stands for a short circuit, scaled to the stage: rcon = 1e4 gives K
  // = 1e6.
  const long double K = 1e10L / st.rcon;
  // A working copy, because FirstOrderSection may rewrite Y[4].
  polysl Y[actstage::slots];
  for (int i = 0; i < actstage::slots; ++i) Y[i] = elements[i];
  Builder b;
  switch (st.type) {
    case stageType(ActiveStageType::Thomas1):
    case stageType(ActiveStageType::Thomas2):
      h = ThomasSection(st, Y, b);
      break;
    case stageType(ActiveStageType::FirstOrderNonInverting):
    case stageType(ActiveStageType::FirstOrderInverting):
    case stageType(ActiveStageType::FirstOrderOppositeZero):
    case stageType(ActiveStageType::FirstOrderLast):
      h = FirstOrderSection(c, st, Y, K, b);
      break;
    case stageType(ActiveStageType::Gic):
      h = GicSection(st, Y, b);
      break;
    case stageType(ActiveStageType::AkerbergMossberg):
      h = AkerbergSection(st, Y, b);
      break;
    case stageType(ActiveStageType::SwitchedCap):
    case stageType(ActiveStageType::SwitchedCapAlternative):
      h = SwitchedBiquadSection(Y, b);
      break;
    case stageType(ActiveStageType::PositiveSab):
    case stageType(ActiveStageType::NegativeSab): {
      polysl N, D;
      if (StageNetworkPolys(SingleAmplifierNetwork(st), Y, N, D, work))
        h = Section(N, D);
      else
        b.ok = false;
      break;
    }
    // An unlisted type passes its input on unchanged, with gain 1, and is not counted as a
    // failure.
    default:
      break;
  }
  if (!b.ok) {
    if (complete) *complete = false;
    return polys2l(Constant(1.0L));
  }
  Clean(c, st, h);
  return h;
}

polys2l StageTransferPolys(const Actcir& c, const polysl (&elements)[actstage::slots], int k,
                           bool* complete) {
  StageNetworkWorkspace work;
  return StageTransferPolys(c, elements, k, work, complete);
}

polyml ActiveTransferPolys(const Actcir& c, bool* complete) {
  bool whole = true;
  polyml set;
  const bool parallel = IsParallelForm(c);
  const int count = c.count, last = c.outputStage;
  // count stops two below the number of slots so that stage count + 1, the final amplifier of a
  // parallel circuit, is still a valid index.
  if (count < 0 || count > Actcir::stageSlots - 2 || last < 0 || last > Actcir::stageSlots - 1) {
    morvane::capacityOverflow("active circuit stages", count, Actcir::stageSlots - 2);
    if (complete) *complete = false;
    return set;
  }
  set.count = !parallel ? last : last > count ? count : 1;
  set.overallConstant = 1.0L;
  set.section[0] = ConstantSection(1.0L);
  set.parallel = parallel ? 1 : 0;
  // A cascade runs from stage 1 to last. With three parallel branches, last = 4 covers stages 1 to
  // 3, while last = 2 builds that branch alone.
  const int from = (!parallel || last == count + 1) ? 1 : last;
  const int to = (!parallel || last <= count) ? last : count;
  const long double T = static_cast<long double>(c.design.samplePeriod);
  StageNetworkWorkspace work;  // for every single-amplifier stage of the set
  for (int e = from; e <= to; ++e) {
    const actstage& st = c.stage[e];
    const long double K = 1e10L / st.rcon;
    polysl Y[actstage::slots];
    // Slot 0 is left out because it holds the branch's summing element, which is applied as a
    // weight further down.
    for (int k = 1; k < actstage::slots; ++k) {
      polysl y;
      if (c.switched) {
        if (st.hasC[k]) y = polysl(st.C[k], -st.C[k]);
        if (st.hasR[k]) {
          // With a switch sign the R entry multiplies directly; without one it is a resistance and
          // is inverted. A zero resistance replaces what the slot had gathered, its capacitor
          // included, since a short bypasses it.
          if (st.swR[k] > 0)
            y += polysl(st.R[k], 0.0L);
          else if (st.swR[k] < 0)
            y += Constant(-st.R[k]);
          else if (st.R[k] == 0.0L)
            y = Constant(K);
          else
            y += polysl(1.0L / st.R[k], 0.0L);
        }
      } else {
        if (st.hasC[k]) y = polysl(st.C[k], 0.0L);
        // C = 2 and R = 4 make 2s + 0.25; a zero resistance adds K in place of a division by zero.
        if (st.hasR[k]) y += Constant(st.R[k] != 0.0L ? 1.0L / st.R[k] : K);
      }
      Y[k] = y;
    }
    (void)T;
    set.section[e] = StageTransferPolys(c, Y, e, work, &whole);
    Characterise(set, e);
  }
  // The output is taken from a single branch, so it moves to section 1 and the constant path
  // becomes zero, leaving nothing else in the sum.
  if (parallel && last <= count) {
    set.count = 1;
    set.section[0] = ConstantSection(0.0L);
    set.section[1] = set.section[last];
    set.poleQ[1] = set.poleQ[last];
    set.poleFrequency[1] = set.poleFrequency[last];
    set.overallConstant = 0.0L;
  } else if (parallel && !c.switched) {
    // Branches feed one node through their resistors, so each is weighted by its conductance 1 /
    // R[0]; a branch without that resistor contributes zero.
    for (int i = 0; i <= set.count; ++i) {
      const actstage& st = c.stage[i];
      if (i == 0)
        set.section[0] = ConstantSection(st.hasR[0] ? 1.0L / st.R[0] : 0.0L);
      else if (st.hasR[0])
        set.section[i] /= st.R[0];
      else
        set.section[i] = ConstantSection(0.0L);
    }
    const actstage& F = c.stage[count + 1];
    long double sumG = 0.0L;
    for (int i = 0; i <= count; ++i)
      if (c.stage[i].hasR[0]) sumG += 1.0L / c.stage[i].R[0];
    if (c.finalGain && F.type == stageType(ActiveStageType::FirstOrderNonInverting)) {
      // The node's voltage is the weighted sum over its total conductance, R[2] to ground
      // included. Two equal branches without R[2] count one half each, and R[4] = R[3] then
      // doubles them.
      const long double g = (F.hasR[2] ? 1.0L / F.R[2] : 0.0L) + sumG;
      if (g != 0.0L) ScaleSet(set, 1.0L / g);
      if (F.hasR[4] && F.R[4] != 0.0L) ScaleSet(set, F.R[4] / F.R[3] + 1.0L);
    } else if (c.finalGain) {
      // q is the share of the output returned to the non-inverting input. Balancing the currents
      // at the summing node gives d; with q = 0 it is -1 / R[2], so R[2] = 2000 and a branch of
      // 1000 yield a gain of -2.
      const long double q = F.hasR[8] ? F.R[7] / (F.R[7] + F.R[8]) : 0.0L;
      long double d = (q - 1.0L) / F.R[2];
      for (int i = 0; i <= count; ++i)
        if (c.stage[i].hasR[0]) d += q / c.stage[i].R[0];
      if (d != 0.0L) ScaleSet(set, 1.0L / d);
    } else if (sumG != 0.0L) {
      ScaleSet(set, 1.0L / sumG);
    }
    // Taken after the scaling, so it is the final gain of the constant path.
    set.overallConstant = set.section[0].numerator.c[0] / set.section[0].denominator.c[0];
  } else if (parallel) {
    set.section[0] = ConstantSection(1.0L);
    // Here capacitors do the weighting: without a final amplifier, branches of 1 and 3 count one
    // quarter and three quarters.
    long double sumC = 0.0L;
    for (int i = 0; i <= set.count; ++i) {
      const actstage& st = c.stage[i];
      // a stage without a summing capacitor takes no part in the sum
      set.section[i].numerator *= st.hasC[0] ? st.C[0] : 0.0L;
      if (st.hasC[0]) sumC += st.C[0];
    }
    const actstage& F = c.stage[count + 1];
    if (c.finalGain && F.type == stageType(ActiveStageType::FirstOrderInverting)) {
      ScaleSet(set, -1.0L / F.C[2]);
    } else if (c.finalGain && F.type == stageType(ActiveStageType::FirstOrderNonInverting)) {
      // This capacitor loads the summing node without bringing in a signal, so it enlarges the
      // divisor only.
      if (F.hasC[2]) sumC += F.C[2];
      if (sumC != 0.0L) ScaleSet(set, 1.0L / sumC);
      if (F.hasC[4]) ScaleSet(set, (F.C[3] + F.C[4]) / F.C[4]);
    } else if (sumC != 0.0L) {
      ScaleSet(set, 1.0L / sumC);
    }
    set.overallConstant = set.section[0].numerator.c[0] / set.section[0].denominator.c[0];
  }
  set.standard.design = c.design;
  // The circuit decides whether the set is discrete, overriding what the copied design says.
  set.standard.design.discrete = c.switched;
  set.factored.design = c.design;
  set.valid = 0;
  if (complete) *complete = whole;
  return set;
}
