#include "passive/transfer.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "numeric/mathl.h"
#include "passive/analysis.h"
#include "passive/elements.h"
#include "passive/ladderslots.h"
#include "passive/reduction.h"

namespace {

struct Scale {
  long double r, w;
  bool useLoss;
};

// A capacitor (with its parallel loss) and a coil (with its series loss), normalised.
poly2l C(const Scale& s, long double x, long double loss) {
  return ElementRationalInverse(x * s.w * s.r, loss / s.r, s.useLoss);
}
poly2l L(const Scale& s, long double x, long double loss) {
  return ElementRationalLinear(x * s.w / s.r, loss / s.r, s.useLoss);
}

long double G(long double x, long double y) { return SqrtL(AbsL(x * y)); }

bool EmptyNetwork(const long double* v) {
  return v[0] == 0.0L && v[1] == 0.0L && v[2] == 0.0L && v[3] == 0.0L;
}

poly2l SeriesEqualizer(const Scale& s, const long double* n) {
  poly2l z(n[14] / s.r);
  if (n[12] != 0.0L) z.parallel(C(s, n[2], n[6]) + L(s, n[0], n[4]));
  if (n[13] != 0.0L) z.parallel(C(s, n[3], n[7]) + L(s, n[1], n[5]));
  return z;
}

// An LC pair of position i (main leg, or the twin with `twin` set), normalised.
poly2l Pair(const Scale& s, const circuit& c, int i, bool twin, unsigned char arm) {
  const circuit::leg& t = c.twin;
  const long double l = twin ? t.resonatorL[i] : c.resonatorL[i];
  const long double lLoss = twin ? t.resonatorLLoss[i] : c.resonatorLLoss[i];
  const long double cap = twin ? t.resonatorC[i] : c.resonatorC[i];
  const long double cLoss = twin ? t.resonatorCLoss[i] : c.resonatorCLoss[i];
  const long double r = twin ? c.extraValue[i] : c.resonatorR[i];
  return ElementRationalPair(l * s.w / s.r, lLoss / s.r, cap * s.w * s.r, cLoss / s.r, r / s.r,
                             s.useLoss ? 0 : 1, arm);
}

// The impedance of a shunt position as the numeric analysis takes it (the linked next
// position in parallel with an LC branch, by recursion one position on).
poly2l ShuntElement(const Scale& s, const LadderSlots& slots, int i) {
  const circuit& c = slots.record();
  switch (slots.kind(i)) {
    case 0: return C(s, c.value[i], c.lossResistance[i]);
    case 1: return L(s, c.value[i], c.lossResistance[i]);
    case 2: return poly2l(c.value[i] / s.r);
    case 3: {
      poly2l y = Pair(s, c, i, false, 0);
      if (slots.link(i) > 0 && slots.inside(i + 1)) {
        // The pair's resistor goes after the parallel step.
        y = ElementRationalPair(c.resonatorL[i] * s.w / s.r, c.resonatorLLoss[i] / s.r,
                                c.resonatorC[i] * s.w * s.r, c.resonatorCLoss[i] / s.r, 0.0L, 1, 0);
        y.parallel(ShuntElement(s, slots, i + 1));
        if (s.useLoss && c.resonatorR[i] != 0.0L) y += c.resonatorR[i] / s.r;
      }
      return y;
    }
    default: return poly2l(0.0L);
  }
}

// The coil at i with the mutual terms of its coupled partner (and of the twins' pair).
poly2l SeriesCoil(const Scale& s, const LadderSlots& slots, int i, bool lower) {
  const circuit& c = slots.record();
  long double l = c.value[i], r = c.lossResistance[i];
  int partner = 0;
  if (slots.coupling(i) > 0 && slots.coupling(i + 2) < 0) partner = i + 2;
  else if (slots.coupling(i) < 0 && i > 2 && slots.coupling(i - 2) > 0) partner = i - 2;
  if (partner != 0) {
    const long double k = slots.couplingK(i);
    l += k * G(c.value[i], c.value[partner]);
    r += k * G(c.lossResistance[i], c.lossResistance[partner]);
    if (slots.twinCoupled(i)) {
      const long double kl = slots.twinCouplingK(i);
      l += kl * G(c.twin.value[i], c.twin.value[partner]);
      r += kl * G(c.twin.lossResistance[i], c.twin.lossResistance[partner]);
    }
  }
  poly2l q = L(s, l, r);
  if (lower) q += L(s, c.twin.value[i], c.twin.lossResistance[i]);
  return q;
}

// Whether P(jw) is the circuit's response at a few frequencies across the band.
bool AgreesWithTheNumericAnalysis(const poly2l& p, const circuit& c, const Scale& s) {
  for (long double x : {0.31L, 0.77L, 1.13L, 1.9L, 4.3L}) {
    const long double w = x * s.w;
    const complexl want = CircuitResponseAt(c, c, c, w);
    const complexl got = p.valueAt(complexl(0.0L, x));
    const long double scale = Abs(want);
    if (!(Abs(got - want) <= 1e-6L * scale + 1e-12L)) return false;
  }
  return true;
}

// One divider stage of the reduction from the load end: the impedance looking into the
// stage from its source side (set when the next stage starts), and the series impedance
// it adds; a coupled section reduced as a whole (`reduced`) holds its voltage ratio in
// `series` instead.
struct DividerStage {
  poly2l impedance;
  poly2l series = poly2l(0.0L);
  bool reduced = false;
};

// The amplitude equalisers at the load, in h; the series equaliser's impedance (both legs)
// in series, true when there is one.
bool AddLoadEqualizers(const circuit& c, const Scale& s, poly2l& h, poly2l& series) {
  if (!c.equalizerShown) return false;
  const long double* shunt = c.equalizerStages[0].value;
  if (c.ampEquShunt && !EmptyNetwork(shunt)) {
    const poly2l x = shunt[13] != 0.0L ? Parallel(C(s, shunt[3], shunt[7]), L(s, shunt[1], shunt[5])) : poly2l(0.0L);
    const poly2l y = shunt[12] != 0.0L ? Parallel(C(s, shunt[2], shunt[6]), L(s, shunt[0], shunt[4])) : poly2l(0.0L);
    h.parallel(x + (shunt[14] / s.r + y));
  }
  const long double* stage = c.equalizerStages[1].value;
  if (!c.ampEquSeries || EmptyNetwork(stage)) return false;
  series = SeriesEqualizer(s, stage);
  if (c.balanced) {
    const long double* m = c.equalizerStages[2].value;
    const bool same = m[14] == stage[14] && m[0] == stage[0] && m[2] == stage[2] &&
                      ((stage[13] == 0.0L && m[13] == 0.0L) || (m[1] == stage[1] && m[3] == stage[3]));
    if (same) series *= 2.0L;
    else series += SeriesEqualizer(s, m);
  }
  h += series;
  return true;
}

// The series impedance of position i (both legs where it has a twin). A resistor-bridged
// pair takes position i - 1 with it, and i moves there.
poly2l SeriesArm(const Scale& s, const LadderSlots& slots, int& i) {
  const circuit& c = slots.record();
  const bool lower = slots.twin(i) && slots.series(i);
  poly2l q(0.0L);
  switch (slots.kind(i)) {
    case 2: q = poly2l((c.value[i] + (lower ? c.twin.value[i] : 0.0L)) / s.r); break;
    case 0:
      q = C(s, c.value[i], c.lossResistance[i]);
      if (lower) q += C(s, c.twin.value[i], c.twin.lossResistance[i]);
      break;
    case 3:
      q = Pair(s, c, i, false, 1);
      if (lower) q += Pair(s, c, i, true, 1);
      break;
    case 1:
      if (i > 1 && slots.bridged(i - 1) && slots.link(i) < 0 && s.useLoss) {
        // The series C and L of a resistor-bridged pair, shunted by the resistor.
        --i;
        q = Parallel(C(s, c.value[i], c.lossResistance[i]) + L(s, c.value[i + 1], c.lossResistance[i + 1]),
                     poly2l(c.pairValueA[i] / s.r));
        if (lower)
          q += Parallel(C(s, c.twin.value[i], c.twin.lossResistance[i]) +
                            L(s, c.twin.value[i + 1], c.twin.lossResistance[i + 1]),
                        poly2l(c.twin.pairValueA[i] / s.r));
      } else {
        q = SeriesCoil(s, slots, i, lower);
      }
      break;
    default: break;
  }
  return q;
}

// The shunt arm of position i put in parallel with h: between coupled coils it carries
// the -M of their T equivalent.
void AddShuntArm(const Scale& s, const LadderSlots& slots, int i, poly2l& h) {
  const circuit& c = slots.record();
  bool mutual = false;
  poly2l mt;
  if (i > 1 && slots.coupling(i - 1) > 0 && slots.coupling(i + 1) < 0) {
    const long double kk = slots.couplingK(i - 1);
    long double lm = -kk * G(c.value[i - 1], c.value[i + 1]);
    long double rm = -kk * G(c.lossResistance[i - 1], c.lossResistance[i + 1]);
    if (slots.twinCoupled(i - 1)) {
      const long double kl = slots.twinCouplingK(i - 1);
      lm -= kl * G(c.twin.value[i - 1], c.twin.value[i + 1]);
      rm -= kl * G(c.twin.lossResistance[i - 1], c.twin.lossResistance[i + 1]);
    }
    mt = L(s, lm, rm);
    mutual = true;
  }
  const int kind = slots.kind(i);
  if (kind == 2) {
    h.parallel(c.value[i] / s.r);
  } else if (kind == 0 || kind == 1 || kind == 3) {
    poly2l y = ShuntElement(s, slots, i);
    if (mutual && !(kind == 3 && slots.link(i) != 0)) y += mt;
    h.parallel(y);
  }
}

// The positions from the load end to the source, h the impedance looking into what is
// reduced so far, each series run a divider stage. False (h invalid) where a coupled
// section does not reduce.
bool ReducePositions(const Scale& s, const LadderSlots& slots, poly2l& h, std::vector<DividerStage>& stages) {
  const int n = slots.count();
  const auto startStage = [&] {
    stages.back().impedance = h;
    stages.emplace_back();
  };
  for (int i = n; i >= 1; --i) {
    if (i > 1 && slots.link(i) < 0 && slots.kind(i - 1) == 3 && slots.arm(i - 1) == 0) --i;
    const bool lattice = i > 2 && slots.arm(i) == 0 && slots.series(i - 1) && slots.twin(i - 1) && slots.coupling(i) < 0;
    const bool bridgedT = i > 2 && slots.bridged(i - 2) && slots.link(i - 2) == 0;
    if (slots.series(i) || lattice) {
      if (slots.arm(i + 1) == 0 || (slots.bridged(i + 1) && slots.link(i + 1) == 0) || lattice || bridgedT) startStage();
      if (lattice || bridgedT) {
        poly2l ratio;
        h = ReduceCoupledSection(slots.record(), i - 2, h, ratio);
        if (!h.valid) return false;
        stages.back().reduced = true;
        stages.back().series += ratio;
        i -= 2;
        continue;
      }
      const poly2l q = SeriesArm(s, slots, i);
      h += q;
      stages.back().series += q;
      continue;
    }
    AddShuntArm(s, slots, i, h);
  }
  return true;
}

// The source's resistance (both legs): in series with the last stage when that ends in a
// series arm, else a stage of its own; across h for a current source.
void AddSource(const circuit& c, const Scale& s, const LadderSlots& slots, poly2l& h,
               std::vector<DividerStage>& stages) {
  const long double rt = c.sourceOhms + (c.balanced ? c.balancedSourceResistance : 0.0L);
  if (c.sourceKind == 'V') {
    if (slots.series(1) && !stages.back().reduced) {
      stages.back().series += rt / s.r;
      h += rt / s.r;
      stages.back().impedance = h;
    } else {
      stages.back().impedance = h;
      if (rt != 0.0L) {
        stages.emplace_back();
        stages.back().series = poly2l(rt / s.r);
        h += stages.back().series;
        stages.back().impedance = h;
      }
    }
  } else if (rt != 0.0L) {
    h.parallel(rt / s.r);
  }
}

// The product p of the stage ratios from the source end, h the impedance the source sees
// (the current source's response starts from it). False (p invalid) when both degrees
// outgrow maxRationalDegree.
bool StageProduct(const std::vector<DividerStage>& stages, const poly2l& h, bool voltage, poly2l& p,
                  RootListKeep* keep) {
  bool seen = false;
  const int top = int(stages.size()) - 1;
  int k = top;
  for (int j = top; j >= MinInt(1, top); --j) {
    seen = seen || stages[j].reduced;
    polyl wn(1.0L), wd(1.0L);
    if (top > 0) {
      if (stages[j].reduced) {
        wn = stages[j].series.numerator;
        wd = stages[j].series.denominator;
      } else {
        const poly2l& a = stages[j - 1].impedance;
        const poly2l& b = stages[j].series;
        wn = a.numerator * b.denominator;
        wd = wn + a.denominator * b.numerator;
      }
    }
    if (!voltage && j == top) {
      p = h;
      ++k;
    }
    p.numerator *= wn;
    p.denominator *= wd;
    if (!stages[j].reduced && !seen && j > 0 && j != k && wd.degree < p.numerator.degree &&
        wd.degree < p.denominator.degree) {
      // The stage's divider denominator is the next stage's known factor.
      p.numerator = DividePolynomials(p.numerator, wd).numerator;
      p.denominator = DividePolynomials(p.denominator, wd).numerator;
    }
    p.normalize();
    while (AbsL(p.numerator.c[0]) <= 1e-5L && AbsL(p.denominator.c[0]) <= 1e-5L && p.numerator.degree > 0 &&
           p.denominator.degree > 0) {
      p.numerator >>= 1;
      p.denominator >>= 1;
    }
    if (p.numerator.degree > maxRationalDegree && p.denominator.degree > maxRationalDegree) {
      p.valid = 0;
      return false;
    }
    if (j < k - 3 && p.numerator.degree <= maxRationalDegree && p.denominator.degree <= maxRationalDegree)
      p.cancelCommonRoots(1e-7L, keep);
  }
  return true;
}

}  // namespace

poly2l CircuitTransferPolys(const circuit& c, RootListKeep* keep) {
  const LadderSlots slots(c);
  const int n = slots.count();
  const Scale s{c.loadOhms, c.design.referenceFrequency, !slots.lossless()};
  poly2l h(1.0L);
  poly2l zl(0.0L);
  const bool seriesEqualizer = AddLoadEqualizers(c, s, h, zl);

  // At most one stage a position, and the source's.
  std::vector<DividerStage> stages;
  stages.reserve(std::size_t(std::max(n, 0)) + 2);
  stages.emplace_back();
  if (!ReducePositions(s, slots, h, stages)) return h;
  AddSource(c, s, slots, h, stages);

  poly2l p(1.0L);
  if (!StageProduct(stages, h, c.sourceKind == 'V', p, keep)) return p;

  p.normalize();
  for (int i = 0; i <= p.numerator.degree; ++i)
    if (AbsL(p.numerator.c[i]) < 1e-12L) p.numerator.c[i] = 0.0L;
  if (seriesEqualizer) {
    // The load's share of the voltage across load and series equaliser.
    const poly2l v = 1.0L / (1.0L + zl);
    p.numerator = DividePolynomials(p.numerator, v.denominator).numerator * v.numerator;
  }
  if (p.numerator.degree <= maxRationalDegree && p.denominator.degree <= maxRationalDegree)
    p.cancelCommonRoots(1e-4L, keep);
  p.valid = AgreesWithTheNumericAnalysis(p, c, s) ? 1 : 0;
  return p;
}
