/*
 * Builds rational functions of s for ladder elements and folds three coupled positions, with the
 * load behind them, into one input impedance and one voltage ratio. The section reducer takes
 * position impedances from the element builder, adds middle arms or a bridge scaled by load
 * resistance and reference frequency, and solves the node equations in admittances. Which network
 * it solves depends on the arm, twin and coupling marks of the record. Both results then pass the
 * same clean-up, which lowers their degree and enforces the degree limit.
 */
#include "passive/reduction.h"

#include "numeric/mathl.h"
#include "passive/elements.h"
#include "passive/ladderslots.h"

poly2l ElementRationalPair(long double inductance, long double inductorLoss, long double capacitance,
                           long double capacitorLoss, long double resistance, int lossless,
                           unsigned char arm) {
  const bool useLoss = (lossless & 0xff) == 0;
  poly2l parts[3];
  int count = 0;
  if (inductance != 0.0L) parts[count++] = ElementRationalLinear(inductance, inductorLoss, useLoss);
  if (capacitance != 0.0L) parts[count++] = ElementRationalInverse(capacitance, capacitorLoss, useLoss);
  if (resistance != 0.0L && useLoss) parts[count++] = poly2l(resistance);
  if (count == 0) return arm == 1 ? ElementRationalInverse(0.0L, 0.0L, false) : poly2l(0.0L);
  // At least one part exists here and the parts are packed from index 0, so the fold can start
  // from the first. With L = 1, C = 1 and no losses, arm 1 gives s/(s^2 + 1) and a shunt branch
  // (s^2 + 1)/s.
  poly2l z = parts[0];
  for (int k = 1; k < count; ++k) {
    if (arm == 1) z.parallel(parts[k]);
    else z += parts[k];
  }
  return z;
}

poly2l ElementRationalImpedance(const circuit& c, int i) {
  const LadderSlots s(c);
  // Tested ahead of the range check, which could otherwise answer 0 for the load position.
  if (i == s.count() + 1) return poly2l(c.loadOhms);
  if (!s.inside(i)) return poly2l(0.0L);
  const bool useLoss = !s.lossless();
  const bool lower = s.twin(i) && s.series(i);
  poly2l z(0.0L);
  switch (s.kind(i)) {
    case 0:
      z = ElementRationalInverse(c.value[i], c.lossResistance[i], useLoss);
      if (lower) z += ElementRationalInverse(c.twin.value[i], c.twin.lossResistance[i], useLoss);
      break;
    case 1:
      z = ElementRationalLinear(c.value[i], c.lossResistance[i], useLoss);
      if (lower) z += ElementRationalLinear(c.twin.value[i], c.twin.lossResistance[i], useLoss);
      break;
    case 2:
      z = c.value[i];
      if (lower) z += c.twin.value[i];
      break;
    case 3:
      z = ElementRationalPair(c.resonatorL[i], c.resonatorLLoss[i], c.resonatorC[i], c.resonatorCLoss[i],
                              c.resonatorR[i], s.lossless(), static_cast<unsigned char>(s.arm(i)));
      // The twin pair's resistor comes from extraValue, not from the twin record like its other
      // parts.
      if (lower)
        z += ElementRationalPair(c.twin.resonatorL[i], c.twin.resonatorLLoss[i], c.twin.resonatorC[i],
                                 c.twin.resonatorCLoss[i], c.extraValue[i], s.lossless(),
                                 static_cast<unsigned char>(s.arm(i)));
      break;
    default:
      break;
  }
  return z;
}

namespace {

struct Normalising {
  long double r, w0;
  bool useLoss;
};

// 1/((l w0/R) s + r/R): a coil with its series loss as an admittance.
poly2l CoilAdmittance(const Normalising& n, long double l, long double q, long double loss) {
  poly2l y = MakePoly2l(1.0L, polyl::monomial(l * n.w0 / n.r, 1));
  // The parallel rule applied to two admittances puts the elements in series: 1/(x s) with 1/y
  // gives 1/(x s + y).
  if (q != 0.0L && n.useLoss && loss != 0.0L) y.parallel(n.r / loss);
  return y;
}

// (c w0 R) s + R/r: a capacitor with its parallel loss as an admittance.
poly2l CapacitorAdmittance(const Normalising& n, long double cap, long double q, long double loss) {
  poly2l y(polyl::monomial(cap * n.w0 * n.r, 1));
  if (q != 0.0L && n.useLoss && cap != 0.0L && loss != 0.0L) y += n.r / loss;
  return y;
}

// The Q fields are only compared with zero, to switch a loss on; its size comes from the loss
// resistances.
struct ArmValues {
  long double value, loss, q, resonatorL, resonatorLLoss, resonatorLQ, resonatorC, resonatorCLoss,
      resonatorCQ;
};

poly2l LatticeArm(const Normalising& n, int kind, const ArmValues& v) {
  switch (kind) {
    case 0: return CapacitorAdmittance(n, v.value, v.q, v.loss);
    case 1: return CoilAdmittance(n, v.value, v.q, v.loss);
    case 2: return MakePoly2l(1.0L, polyl(v.value));
    case 3:
      return CoilAdmittance(n, v.resonatorL, v.resonatorLQ, v.resonatorLLoss) +
             CapacitorAdmittance(n, v.resonatorC, v.resonatorCQ, v.resonatorCLoss);
    default: return poly2l(1.0L);
  }
}

// k sqrt|a_i b_i| term by term, negated where the product is negative, up to the lower
// degree.
polyl MutualPolynomial(const polyl& a, const polyl& b, long double k) {
  // Coefficients 2 and 8 with k = 0.5 give 2, and -2 and 8 give -2. The absolute value keeps the
  // root real, and the sign is put back afterwards.
  polyl m;
  m.degree = a.degree < b.degree ? a.degree : b.degree;
  for (int i = 0; i <= m.degree; ++i) {
    const long double p = a.c[i] * b.c[i];
    const long double v = k * SqrtL(AbsL(p));
    m.c[i] = p < 0.0L ? -v : v;
  }
  return m;
}

// Divides out common powers of s while both constants are below 1e-10; false when a degree
// then exceeds the limit.
bool Clean(poly2l& h) {
  while (AbsL(h.numerator.c[0]) < 1e-10L && AbsL(h.denominator.c[0]) < 1e-10L && h.numerator.degree > 0 &&
         h.denominator.degree > 0) {
    h.numerator >>= 1;
    h.denominator >>= 1;
  }
  // The limit is tested before the root cancellation, so a degree of 31 is refused even if common
  // roots would have lowered it.
  if (h.numerator.degree > maxRationalDegree || h.denominator.degree > maxRationalDegree) return false;
  h.cancelCommonRoots(0.01L);
  return true;
}

}  // namespace

poly2l ReduceCoupledSection(const circuit& c, int a, poly2l& load, poly2l& transfer) {
  const LadderSlots s(c);
  poly2l failed;
  // On this exit neither load nor transfer has been touched.
  if (a < 1 || a + 2 > s.count()) return failed;  // no three positions there
  const Normalising n{c.loadOhms, c.design.referenceFrequency, !s.lossless()};
  load.cancelCommonRoots(1e-7L);
  const poly2l g = 1.0L / load;
  poly2l z;
  if (s.arm(a) == 0 && s.series(a + 1) && s.twin(a + 1) && s.coupling(a) > 0) {
    const poly2l ya = 1.0L / ElementRationalImpedance(c, a);
    const poly2l yc = 1.0L / ElementRationalImpedance(c, a + 2);
    const int m = a + 1;
    const ArmValues upper{c.value[m],      c.lossResistance[m], c.q[m],           c.resonatorL[m],
                          c.resonatorLLoss[m], c.resonatorLQ[m], c.resonatorC[m], c.resonatorCLoss[m],
                          c.resonatorCQ[m]};
    const ArmValues lower{c.twin.value[m],      c.twin.lossResistance[m], c.twin.q[m],
                          c.twin.resonatorL[m], c.twin.resonatorLLoss[m], c.twin.resonatorLQ[m],
                          c.twin.resonatorC[m], c.twin.resonatorCLoss[m], c.twin.resonatorCQ[m]};
    const poly2l y1 = LatticeArm(n, s.kind(m), upper), y2 = LatticeArm(n, s.kind(m), lower);
    // Equal legs leave the factor y2 + yc in every numerator and denominator; it is divided out by
    // hand, which keeps the degree down. With y1 = y2 = 3, ya = yc = 1 and g = 1, the general form
    // gives 8/24 and 24/40, the short one 2/6 and 6/10.
    if (y1 == y2 && ya == yc) {
      const poly2l two = poly2l(1.0L) + poly2l(1.0L);
      const poly2l d = yc + y2 + two * g;
      transfer = (y2 - yc) / d;
      z = d / (two * yc * y2 + g * (yc + y2));
    } else {
      const poly2l d = (y1 + ya) * (yc + y2) + g * (y1 + ya + yc + y2);
      transfer = (y1 * y2 - ya * yc) / d;
      z = d / (y1 * (ya * (yc + y2) + g * (ya + y2)) + yc * (y2 * (y1 + ya) + g * (ya + y2)));
    }
  } else {
    poly2l za = ElementRationalImpedance(c, a);
    poly2l zb = ElementRationalImpedance(c, a + 1);
    poly2l zc = ElementRationalImpedance(c, a + 2);
    // Coupled outer arms become their T equivalent: the mutual term is added to both and taken
    // from the middle arm. With 2 s, 8 s and k = 0.5 it is 2 s, so the arms become 4 s and 10 s.
    // This must precede the inversion below, since it holds for impedances.
    if (s.coupling(a) > 0 && s.coupling(a + 2) < 0) {
      const long double k = s.couplingK(a);
      const poly2l mutual = MakePoly2l(MutualPolynomial(za.numerator, zc.numerator, k),
                                       MutualPolynomial(za.denominator, zc.denominator, 1.0L));
      za += mutual;
      zc += mutual;
      zb -= mutual;
    }
    za.invert();
    zb.invert();
    zc.invert();
    const poly2l &ya = za, &yb = zb, &yc = zc;
    const long double v = c.pairValueA[a], r = c.pairValueB[a], q = c.pairValueC[a];
    poly2l p(0.0L);
    // A bridge of another kind leaves p at 0, an open bridge, and the section reduces to a plain
    // T.
    switch (s.bridgeKind(a)) {
      case 0:
        p = poly2l(polyl::monomial(v * n.w0 * n.r, 1));
        if (q != 0.0L && n.useLoss && v != 0.0L && r != 0.0L) p += n.r / r;
        break;
      case 1:
        p = MakePoly2l(1.0L, polyl(v * n.w0 / n.r, q != 0.0L && n.useLoss ? r / n.r : 0.0L));
        break;
      case 2: p = MakePoly2l(1.0L, polyl(v)); break;
      default: break;
    }
    const poly2l sum = ya + yb + yc;
    const poly2l num = ya * yc + p * sum;
    transfer = num / ((ya + yb) * (yc + p + g) + yc * (p + g));
    // The input current at unit input voltage, with the middle node eliminated; the output voltage
    // enters through transfer, so this must come before transfer is cleaned up.
    z = sum / ((ya + p) * (yb + yc) + ya * p - transfer * num);
  }
  if (!Clean(transfer)) {
    transfer.valid = 0;
    return failed;
  }
  // A failure here marks only the impedance; the voltage ratio already written stays valid.
  z.valid = Clean(z) ? 1 : 0;
  return z;
}
