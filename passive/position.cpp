#include "passive/position.h"

#include "numeric/mathl.h"
#include "passive/elementmodels.h"
#include "passive/ladderslots.h"

namespace {

// The per-position values of one leg: the main leg's or the twin's.
struct LegValues {
  const long double* value;
  const long double* q;
  const long double* resonatorL;
  const long double* resonatorLQ;
  const long double* resonatorC;
  const long double* resonatorCQ;
  const long double* resonatorR;
  const long double* bridgeValue;
};

LegValues MainLeg(const circuit& c) {
  return {c.value, c.q, c.resonatorL, c.resonatorLQ, c.resonatorC, c.resonatorCQ, c.resonatorR,
          c.pairValueA};
}

// The twin's resonator resistance lives in the main block (`extraValue`).
LegValues TwinLeg(const circuit& c) {
  return {c.twin.value,       c.twin.q,           c.twin.resonatorL, c.twin.resonatorLQ,
          c.twin.resonatorC, c.twin.resonatorCQ, c.extraValue,      c.twin.pairValueA};
}

complexl Coil(const LegValues& leg, int i, long double w, unsigned char lossless) {
  return InductorImpedance(leg.value[i], leg.q[i], 0.0L, 0.0L, w, lossless);
}

// k (sqrt(a.re b.re) + j sqrt(a.im b.im)), the square roots signed: the mutual term built
// part by part, so that the coils' loss resistances couple too.
complexl MutualTerm(long double k, const complexl& a, const complexl& b) {
  return complexl(k * SignedSqrt(a.re * b.re), k * SignedSqrt(a.im * b.im));
}

// A series-arm coil at i with the mutual term of its partner, when it has one.
complexl CoupledCoil(const LadderSlots& s, const LegValues& leg, long double k, int i,
                     long double w) {
  const unsigned char lossless = s.lossless();
  const complexl z = Coil(leg, i, w, lossless);
  int partner = 0;
  if (i <= s.count() - 2 && s.coupling(i) > 0 && s.coupling(i + 2) < 0) partner = i + 2;
  else if (i >= 3 && s.coupling(i) < 0 && s.coupling(i - 2) > 0) partner = i - 2;
  if (partner == 0) return z;
  return z + MutualTerm(k, z, Coil(leg, partner, w, lossless));
}

// A capacitor at i; on a series arm with a resistor-bridged group it takes the next
// position's coil in series and the bridge across both.
complexl BridgedCapacitor(const LadderSlots& s, const LegValues& leg, int i, long double w) {
  const unsigned char lossless = s.lossless();
  complexl z = CapacitorImpedance(leg.value[i], leg.q[i], 0.0L, 0.0L, w, lossless);
  if (s.bridged(i) && s.link(i) > 0 && s.series(i) && s.bridgeKind(i) == 2 && s.inside(i + 1)) {
    z += Coil(leg, i + 1, w, lossless);
    if (!lossless) z.parallel(leg.bridgeValue[i]);
  }
  return z;
}

// A tank in the line: the LC pair's parts in parallel, open when it has none or when its
// lossless parts cancel (at its resonance, where their sum is exactly zero).
complexl Tank(const LegValues& leg, int i, long double w, unsigned char lossless) {
  complexl z(openImpedance, 0.0L);
  const auto join = [&z](const complexl& part) {
    if (IsOpen(z)) z = part;
    else if (z + part == 0.0L) z = complexl(openImpedance, 0.0L);
    else z.parallel(part);
  };
  if (leg.resonatorL[i] != 0.0L)
    join(InductorImpedance(leg.resonatorL[i], leg.resonatorLQ[i], 0.0L, 0.0L, w, lossless));
  if (leg.resonatorC[i] != 0.0L)
    join(CapacitorImpedance(leg.resonatorC[i], leg.resonatorCQ[i], 0.0L, 0.0L, w, lossless));
  if (leg.resonatorR[i] != 0.0L && !lossless) join(complexl(leg.resonatorR[i], 0.0L));
  return z;
}

complexl JunctionResonator(const diplexerbranch& b, long double w, unsigned char lossless) {
  complexl z = CapacitorImpedance(b.capacitance, b.capacitorQ, 0.0L, 0.0L, w, lossless) +
               InductorImpedance(b.inductance, b.inductorQ, 0.0L, 0.0L, w, lossless);
  if (!lossless) z.re += b.resistance;
  return z;
}

complexl ElementImpedance(const LadderSlots& s, int i, long double w) {
  const circuit& c = s.record();
  const unsigned char lossless = s.lossless();
  const LegValues main = MainLeg(c), twin = TwinLeg(c);
  const bool series = s.series(i);
  complexl z;
  switch (s.kind(i)) {
    case 2:  // resistor: nothing couples to it
      z = complexl(c.value[i], 0.0L);
      if (series && s.twin(i)) z.re += c.twin.value[i];
      return z;
    case 1:
      if (!series) {
        z = Coil(main, i, w, lossless);
        break;
      }
      z = CoupledCoil(s, main, s.couplingK(i), i, w);
      if (s.twin(i)) z += CoupledCoil(s, twin, s.twinCouplingK(i), i, w);
      break;
    case 0:
      z = BridgedCapacitor(s, main, i, w);
      if (series && s.twin(i)) z += BridgedCapacitor(s, twin, i, w);
      break;
    case 3:
      if (series) {
        z = Tank(main, i, w, lossless);
        if (s.twin(i)) z += Tank(twin, i, w, lossless);
      } else {
        if (c.resonatorL[i] != 0.0L)
          z += InductorImpedance(c.resonatorL[i], c.resonatorLQ[i], 0.0L, 0.0L, w, lossless);
        if (c.resonatorC[i] != 0.0L)
          z += CapacitorImpedance(c.resonatorC[i], c.resonatorCQ[i], 0.0L, 0.0L, w, lossless);
        // The linked next position lies in parallel (a chain of links by recursion, each
        // step one position on, so at most count deep).
        if (s.link(i) > 0 && s.inside(i + 1)) z.parallel(ElementImpedance(s, i + 1, w));
        if (c.resonatorR[i] != 0.0L && !lossless) z.re += c.resonatorR[i];
      }
      break;
    default:
      break;
  }
  // A shunt arm between coupled coils carries the -M of the T equivalent.
  if (!series && i > 1 && i < s.count() && s.coupling(i - 1) > 0 && s.coupling(i + 1) < 0) {
    z -= MutualTerm(s.couplingK(i - 1), Coil(main, i - 1, w, lossless),
                    Coil(main, i + 1, w, lossless));
    if (s.twinCoupled(i + 1))
      z -= MutualTerm(s.twinCouplingK(i - 1), Coil(twin, i - 1, w, lossless),
                      Coil(twin, i + 1, w, lossless));
  }
  return z;
}

}  // namespace

complexl PositionImpedanceAt(const circuit& c, int position, long double w) {
  const LadderSlots s(c);
  if (position == -1) return JunctionResonator(c.branch1, w, s.lossless());
  if (position == -2) return JunctionResonator(c.branch2, w, s.lossless());
  if (position == s.count() + 1) return complexl(c.loadOhms, 0.0L);
  if (!s.inside(position)) return complexZero;
  return ElementImpedance(s, position, w);
}
