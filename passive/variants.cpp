/*
 * Derives other forms of a ladder record: balanced, with series impedance shared between a main
 * and a twin leg; a second balanced form; mirrored end to end; scaled to a new load; or extended
 * with another record's tail. The three builders first copy a whole record to the output and then
 * overwrite what changes, so fields they don't touch carry over, and input and output must be
 * different records. BuildBalance2Circuit works on the result of BuildBalancedCircuit together
 * with the unbalanced record. The scaling and the merge change their records in place.
 */
#include "passive/variants.h"

#include <cmath>
#include <utility>

#include "numeric/mathl.h"

namespace {

// Series loss resistance w * l / q: w = 2, l = 5, q = 100 gives 0.1. A zero q gives 0 instead of a
// division by zero.
long double inductorLoss(long double w, long double l, long double q) { return q == 0.0L ? 0.0L : w * l / q; }
// Parallel loss resistance, so it grows with q: w = 1, c = 2, q = 100 gives 50. A zero in any of
// the three gives 0.
long double capacitorLoss(long double w, long double c, long double q) {
  return (q == 0.0L || c == 0.0L || w == 0.0L) ? 0.0L : q / (w * c);
}
// Angular frequency 1/sqrt(l * c): l = 4, c = 1 gives 0.5. A zero product gives 1, which avoids
// the division, and the absolute value keeps a negative product out of the root.
long double resonance(long double l, long double c) {
  const long double p = l * c;
  return p == 0.0L ? 1.0L : 1.0L / sqrtl(AbsL(p));
}

// Arm losses of element k of one leg by the rules.
void armLosses(circuit& c, int k) {
  // The frequency, L, C and Q values of k must be in place before this call, as the losses are
  // worked out from them.
  c.resonatorLLoss[k] = inductorLoss(c.qFrequency[k], c.resonatorL[k], c.resonatorLQ[k]);
  c.resonatorCLoss[k] = capacitorLoss(c.qFrequency[k], c.resonatorC[k], c.resonatorCQ[k]);
}
// The same rules for the twin leg, with its own Q frequency, balancedQFrequency, which callers set
// beforehand.
void twinArmLosses(circuit& c, int k) {
  c.twin.resonatorLLoss[k] = inductorLoss(c.balancedQFrequency[k], c.twin.resonatorL[k], c.twin.resonatorLQ[k]);
  c.twin.resonatorCLoss[k] = capacitorLoss(c.balancedQFrequency[k], c.twin.resonatorC[k], c.twin.resonatorCQ[k]);
}

// The marks of a section split over i .. i + 2: the middle one a series arm with its twin,
// all three LC arms, none an equaliser member.
void markSplitSection(circuit& out, int i) {
  out.equalizerMember[i] = 0;
  out.balancedPresent[i] = 0;
  out.balancedPresent[i + 1] = 1;
  out.balancedPresent[i + 2] = 0;
  // LC arms are the default. A caller that wants a plain coil or capacitor writes its kind after
  // this call, or it would be overwritten here.
  out.kind[i] = out.kind[i + 1] = out.kind[i + 2] = 3;
  out.position[i] = 0;
  out.position[i + 1] = 1;
  out.position[i + 2] = 0;
}

// A coupled series inductor at i before a capacitor: the capacitor halved at both ends,
// the inductor doubled in both legs between them.
void splitCoupledInductorBeforeCapacitor(const circuit& in, circuit& out, int i) {
  markSplitSection(out, i);
  out.kind[i] = 0;
  out.kind[i + 1] = 1;
  out.kind[i + 2] = 0;
  out.qFrequency[i] = out.qFrequency[i + 1] = out.qFrequency[i + 2] = out.balancedQFrequency[i + 1] = in.qFrequency[i];
  // With L = 1 and C = 2 the section becomes a shunt 1, a series 2 in each leg and a shunt 1. The
  // second coil of the pair, at i + 2, is not read; its position is taken by the second half of
  // the capacitor.
  out.value[i] = out.value[i + 2] = in.value[i + 1] / 2.0L;
  out.value[i + 1] = out.twin.value[i + 1] = 2.0L * in.value[i];
  out.q[i] = out.q[i + 2] = in.q[i + 1];
  out.q[i + 1] = out.twin.q[i + 1] = in.q[i];
  // The losses come from the new values, so value, q and qFrequency of each position have to be
  // written first.
  out.lossResistance[i] = capacitorLoss(out.qFrequency[i], out.value[i], out.q[i]);
  out.lossResistance[i + 2] = capacitorLoss(out.qFrequency[i + 2], out.value[i + 2], out.q[i + 2]);
  out.lossResistance[i + 1] = out.twin.lossResistance[i + 1] =
      inductorLoss(out.qFrequency[i + 1], out.value[i + 1], out.q[i + 1]);
}

// Another coupled series inductor at i: the middle arm a tank in both legs, the outer ones
// the doubled shunt element (an LC arm or an inductor).
void splitCoupledInductor(const circuit& in, circuit& out, int i) {
  markSplitSection(out, i);
  for (long double* l : {&out.resonatorL[i + 1], &out.twin.resonatorL[i + 1]}) *l = 2.0L * in.value[i];
  // pairValueA is used here as a capacitance across the coupled pair, and pairValueC below as that
  // capacitor's Q.
  for (long double* c : {&out.resonatorC[i + 1], &out.twin.resonatorC[i + 1]}) *c = 2.0L * in.pairValueA[i];
  out.resonatorLQ[i + 1] = out.twin.resonatorLQ[i + 1] = in.q[i];
  out.resonatorCQ[i + 1] = out.twin.resonatorCQ[i + 1] = in.pairValueC[i];
  // The tank's Q values are applied at its own resonance, so the frequency follows L and C and
  // precedes both loss calls.
  out.qFrequency[i + 1] = out.balancedQFrequency[i + 1] = resonance(out.resonatorL[i + 1], out.resonatorC[i + 1]);
  armLosses(out, i + 1);
  twinArmLosses(out, i + 1);
  for (int j : {i, i + 2}) {
    if (in.kind[i + 1] == 3) {
      // Twice the impedance of the original arm: L doubled, C halved. Their product is unchanged
      // and so is the resonance: 3 and 4 become 6 and 2, both giving 12.
      out.resonatorL[j] = 2.0L * in.resonatorL[i + 1];
      out.resonatorC[j] = in.resonatorC[i + 1] / 2.0L;
      out.qFrequency[j] = resonance(out.resonatorL[j], out.resonatorC[j]);
      out.resonatorLQ[j] = in.q[i];
      out.resonatorCQ[j] = in.resonatorCQ[i + 1];
      armLosses(out, j);
    } else {
      // A plain coil replaces the LC kind set by markSplitSection. It has no resonance of its own,
      // so its Q frequency is taken from pairValueD.
      out.kind[j] = 1;
      out.value[j] = 2.0L * in.value[i + 1];
      out.qFrequency[j] = in.pairValueD[i];
      out.q[j] = in.q[i];
      out.lossResistance[j] = inductorLoss(out.qFrequency[j], out.value[j], out.q[j]);
    }
  }
}

// An equaliser section whose sectionPart is 1 or 0, split into a coupled section.
void splitEqualizerSection(const circuit& in, circuit& out, int i) {
  // The part decides what the fields mean: for part 1 pairValueA is an inductance and value a
  // capacitance, for part 0 the other way round.
  const bool partOne = in.sectionPart[i] == 1;
  markSplitSection(out, i);
  if (partOne) {
    out.resonatorL[i + 1] = out.twin.resonatorL[i + 1] = in.pairValueA[i] / 2.0L;
    out.resonatorC[i + 1] = out.twin.resonatorC[i + 1] = in.value[i];
    for (int j : {i, i + 2}) {
      out.resonatorL[j] = 2.0L * in.resonatorL[i + 1];
      // The outer capacitor is tied to the middle coil by L / C = load squared, so the middle L
      // must be set first. With pairValueA = 100 and a load of 5, L is 50 and C is 50 / 25 = 2.
      out.resonatorC[j] = out.resonatorL[i + 1] / (in.loadOhms * in.loadOhms);
    }
  } else {
    out.resonatorL[i + 1] = out.twin.resonatorL[i + 1] = in.value[i];
    out.resonatorC[i + 1] = out.twin.resonatorC[i + 1] = 2.0L * in.pairValueA[i];
    for (int j : {i, i + 2}) {
      // The outer coil takes the series coil once and the shunt coil twice: value 1 and shunt L 3
      // give 7.
      out.resonatorL[j] = in.value[i] + 2.0L * in.resonatorL[i + 1];
      // The shunt capacitance sits in resonatorC for an LC arm, otherwise in value; the choice of
      // cq below follows the same test.
      out.resonatorC[j] = in.kind[i + 1] == 3 ? in.resonatorC[i + 1] / 2.0L : in.value[i + 1] / 2.0L;
    }
  }
  const long double lq = in.resonatorLQ[i + 1];
  const long double cq = (partOne || in.kind[i + 1] == 3) ? in.resonatorCQ[i + 1] : in.q[i + 1];
  for (int j = i; j <= i + 2; ++j) {
    out.qFrequency[j] = resonance(out.resonatorL[j], out.resonatorC[j]);
    out.resonatorLQ[j] = lq;
    out.resonatorCQ[j] = cq;
    armLosses(out, j);
  }
  out.balancedQFrequency[i + 1] = out.qFrequency[i + 1];
  out.twin.resonatorLQ[i + 1] = lq;
  out.twin.resonatorCQ[i + 1] = cq;
  twinArmLosses(out, i + 1);
  // The section did not have to be coupled in the input, so the pair is marked here: positive at
  // its first position, negative at its last. BuildBalancedCircuit counts sections by the positive
  // mark.
  out.coupling[i] = 1;
  out.coupling[i + 2] = -1;
}

// A plain series arm gets its twin: each leg half the impedance.
void twinSeriesArm(const circuit& in, circuit& out, int i) {
  out.balancedPresent[i] = 1;
  out.balancedQFrequency[i] = in.qFrequency[i];
  if (in.kind[i] == 0 || in.kind[i] == 1) {
    // Half the impedance means twice the capacitance but half the inductance: a capacitor of 3
    // becomes 6 in each leg, and two of 6 in series make 3 again.
    const long double v = in.kind[i] == 0 ? 2.0L * in.value[i] : in.value[i] / 2.0L;
    out.value[i] = out.twin.value[i] = v;
    // Both a coil's series loss and a capacitor's parallel loss halve with the arm's impedance, so
    // Q stays the same and is copied to the twin as it is.
    out.lossResistance[i] = out.twin.lossResistance[i] = in.lossResistance[i] / 2.0L;
    out.twin.q[i] = in.q[i];
  } else if (in.kind[i] == 3) {
    out.resonatorL[i] = out.twin.resonatorL[i] = in.resonatorL[i] / 2.0L;
    // L halves while C doubles, so the resonance, and with it the Q frequency copied above, still
    // holds.
    out.resonatorC[i] = out.twin.resonatorC[i] = 2.0L * in.resonatorC[i];
    out.resonatorLLoss[i] = out.twin.resonatorLLoss[i] = in.resonatorLLoss[i] / 2.0L;
    out.resonatorCLoss[i] = out.twin.resonatorCLoss[i] = in.resonatorCLoss[i] / 2.0L;
    out.twin.resonatorLQ[i] = in.resonatorLQ[i];
    out.twin.resonatorCQ[i] = in.resonatorCQ[i];
  }
}

// The amplitude-equaliser stages shared between the legs (stage value m is value[m - 1]),
// and the side resistances halved with them.
void balanceEqualizerStages(circuit& out) {
  equalizerstage* st = out.equalizerStages;
  // A zero first-branch mark in stage 0 leaves all the stages and the side resistances as they
  // were.
  if (st[0].value[12] == 0.0L) return;
  for (int s : {1, 4}) {
    // As SeriesEqualizer reads a stage, these are the first branch's coil, its two losses and the
    // resistor, all halved; the capacitor at value[2] is doubled instead.
    for (int m : {1, 5, 7, 15}) st[s].value[m - 1] /= 2.0L;
    st[s].value[2] *= 2.0L;
  }
  // The other leg's stages 2 and 5 copy stages 1 and 4, so this has to follow the halving.
  for (int m : {1, 3, 5, 7, 9, 11, 13, 15}) {
    st[2].value[m - 1] = st[1].value[m - 1];
    st[5].value[m - 1] = st[4].value[m - 1];
  }
  out.sourceSideResistance /= 2.0L;
  out.loadSideResistance /= 2.0L;
  out.balancedSourceSideResistance = out.sourceSideResistance;
  out.balancedLoadSideResistance = out.loadSideResistance;
  // The second branch uses the interleaved slots and is shared in the same way, only when its own
  // mark is set.
  if (st[0].value[13] != 0.0L) {
    for (int s : {1, 4}) {
      for (int m : {2, 6, 8}) st[s].value[m - 1] /= 2.0L;
      st[s].value[3] *= 2.0L;
    }
    for (int m : {2, 4, 6, 8, 10, 12, 14}) {
      st[2].value[m - 1] = st[1].value[m - 1];
      st[5].value[m - 1] = st[4].value[m - 1];
    }
  }
}

}  // namespace

// Walks the ladder once, reading from the input only: three-position sections are split or turned
// into coupled ones, and other series arms get a twin. The section count is then taken from the
// finished output.
void BuildBalancedCircuit(const circuit& in, circuit& out) {
  out = in;
  const int n = in.elementCount;
  out.balanced = 1;
  // A voltage source's resistance is in series and is shared between the legs, 50 becoming 25 and
  // 25, which AddSource adds up again. For a current source it lies across the circuit and stays
  // whole.
  if (in.sourceKind == 'V') out.sourceOhms = out.balancedSourceResistance = in.sourceOhms / 2.0L;
  for (int k = 0; k <= n && k < circuit::slotCount; ++k) out.balancedQFrequency[k] = in.qFrequency[k];
  for (int i = 1; i <= n; ++i) {
    out.marks2[i] = 0;
    // The split functions write i to i + 2, so all three must lie within the record's slots.
    const bool roomForSection = i + 2 < circuit::slotCount;
    // A positive coupling marks the first coil of a coupled pair; position 1 is a series arm and
    // kind 1 a coil.
    const bool coupledSeriesInductor = in.coupling[i] > 0 && in.position[i] == 1 && in.kind[i] == 1;
    if (roomForSection && coupledSeriesInductor && in.kind[i + 1] == 0 && in.equalizerMember[i] == 0) {
      splitCoupledInductorBeforeCapacitor(in, out, i);
      // Together with the loop's own step this passes the whole section: one at 4 covers 4 to 6,
      // and the walk goes on at 7.
      i += 2;
    } else if (roomForSection && coupledSeriesInductor && (in.equalizerMember[i] || in.kind[i + 1] != 0)) {
      splitCoupledInductor(in, out, i);
      i += 2;
    } else if (roomForSection && in.equalizerMember[i] && (in.sectionPart[i] == 1 || in.sectionPart[i] == 0)) {
      splitEqualizerSection(in, out, i);
      i += 2;
    } else if (in.equalizerMember[i] && in.sectionPart[i] == 2) {
      // Only the bridging value is shared between the legs here; the walk then moves on by one, so
      // the next two positions get their own turn.
      out.pairValueA[i] = out.twin.pairValueA[i] = in.pairValueA[i] / 2.0L;
    } else if (in.position[i] == 1) {
      twinSeriesArm(in, out, i);
    }
  }
  for (int k = 0; k <= n && k < circuit::slotCount; ++k) out.equalizerMember[k] = 0;
  int sections = 0;
  // A section counts when its first position has a positive coupling and its middle arm has a
  // twin. Stopping before n keeps k + 1 within the ladder.
  for (int k = 1; k < n; ++k)
    if (out.coupling[k] > 0 && out.balancedPresent[k + 1]) ++sections;
  out.sectionCount = sections;
  balanceEqualizerStages(out);
}

// Puts the sections back in the arrangement of p, with two series arms and one shunt arm, but with
// the series arms shared between the legs. Both records must number their elements alike, since
// the same index is used in each.
void BuildBalance2Circuit(const circuit& p, const circuit& balanced, circuit& out) {
  out = balanced;
  out.balancedAuxFlag = 1;
  const int n = balanced.elementCount;
  for (int i = 1; i <= n && i + 2 < circuit::slotCount; ++i) {
    if (!(p.equalizerMember[i] || p.coupling[i] > 0)) continue;
    // The outer arms have twins and the middle one has none, the reverse of what markSplitSection
    // set.
    out.balancedPresent[i] = out.balancedAux[i] = 1;
    out.balancedPresent[i + 1] = out.balancedAux[i + 1] = 0;
    out.balancedPresent[i + 2] = out.balancedAux[i + 2] = 1;
    out.equalizerMember[i] = p.equalizerMember[i];
    for (int j = i; j <= i + 2; ++j) {
      out.kind[j] = p.kind[j];
      out.position[j] = p.position[j];
      out.coupling[j] = p.coupling[j];
    }
    out.sectionPart[i] = p.sectionPart[i];
    for (int j : {i, i + 2}) {
      const long double v = p.kind[j] == 1 ? p.value[j] / 2.0L : 2.0L * p.value[j];
      out.value[j] = out.twin.value[j] = v;
      out.lossResistance[j] = out.twin.lossResistance[j] = p.lossResistance[j] / 2.0L;
      out.q[j] = out.twin.q[j] = p.q[j];
    }
    // The shunt arm joins the two legs, so it keeps its full values from p.
    out.value[i + 1] = p.value[i + 1];
    out.lossResistance[i + 1] = p.lossResistance[i + 1];
    out.q[i + 1] = p.q[i + 1];
    out.resonatorL[i + 1] = p.resonatorL[i + 1];
    out.resonatorC[i + 1] = p.resonatorC[i + 1];
    out.resonatorLQ[i + 1] = p.resonatorLQ[i + 1];
    out.resonatorCQ[i + 1] = p.resonatorCQ[i + 1];
    out.resonatorLLoss[i + 1] = p.resonatorLLoss[i + 1];
    out.resonatorCLoss[i + 1] = p.resonatorCLoss[i + 1];
    // The copied frequency belonged to the split section's middle arm, so a shunt LC arm gets its
    // own resonance again. The product is tested first to avoid dividing by zero.
    if (p.kind[i + 1] == 3 && p.position[i + 1] == 0 && out.resonatorL[i + 1] * out.resonatorC[i + 1] != 0.0L)
      out.qFrequency[i + 1] = 1.0L / sqrtl(AbsL(out.resonatorL[i + 1] * out.resonatorC[i + 1]));
    // For part 0 pairValueA is a capacitance, so half the impedance doubles it.
    out.pairValueA[i] = out.twin.pairValueA[i] = p.sectionPart[i] == 0 ? 2.0L * p.pairValueA[i] : p.pairValueA[i] / 2.0L;
    out.pairValueB[i] = out.twin.pairValueB[i] = p.pairValueB[i] / 2.0L;
    // As splitCoupledInductor uses them, C is a Q and D a frequency, and neither changes when an
    // impedance is shared.
    out.pairValueC[i] = out.twin.pairValueC[i] = p.pairValueC[i];
    out.pairValueD[i] = out.twin.pairValueD[i] = p.pairValueD[i];
  }
}

// Mirrors the ladder so that source and load change ends. Element i comes from n - i + 1: with n =
// 5, position 1 takes 5 and position 3 stays.
void ReverseCircuit(const circuit& in, circuit& out) {
  out = in;
  const int n = in.elementCount;
  for (int i = 1; i <= n; ++i) {
    const int p = n - i + 1;
    out.value[i] = in.value[p];
    out.lossResistance[i] = in.lossResistance[p];
    out.q[i] = in.q[p];
    out.resonatorL[i] = in.resonatorL[p];
    out.resonatorLLoss[i] = in.resonatorLLoss[p];
    out.resonatorLQ[i] = in.resonatorLQ[p];
    out.resonatorC[i] = in.resonatorC[p];
    out.resonatorCLoss[i] = in.resonatorCLoss[p];
    out.resonatorCQ[i] = in.resonatorCQ[p];
    out.resonatorR[i] = in.resonatorR[p];
    out.qFrequency[i] = in.qFrequency[p];
    out.stepFlag[i] = in.stepFlag[p];
    out.extraValue[i] = in.extraValue[p];
    out.couplingCoefficient[i] = in.couplingCoefficient[p];
    out.balancedCouplingCoefficient[i] = in.balancedCouplingCoefficient[p];
    out.twin.value[i] = in.twin.value[p];
    out.twin.lossResistance[i] = in.twin.lossResistance[p];
    out.twin.q[i] = in.twin.q[p];
    out.twin.resonatorL[i] = in.twin.resonatorL[p];
    out.twin.resonatorLLoss[i] = in.twin.resonatorLLoss[p];
    out.twin.resonatorLQ[i] = in.twin.resonatorLQ[p];
    out.twin.resonatorC[i] = in.twin.resonatorC[p];
    out.twin.resonatorCLoss[i] = in.twin.resonatorCLoss[p];
    out.twin.resonatorCQ[i] = in.twin.resonatorCQ[p];
    out.balancedQFrequency[i] = in.balancedQFrequency[p];
    out.marks1[i] = in.marks1[p];
    out.marks2[i] = in.marks2[p];
    out.marks3[i] = in.marks3[p];
    out.tunableL[i] = in.tunableL[p];
    out.tunableC[i] = in.tunableC[p];
    out.balancedTunableL[i] = in.balancedTunableL[p];
    out.balancedTunableC[i] = in.balancedTunableC[p];
    out.kind[i] = in.kind[p];
    out.position[i] = in.position[p];
    out.balancedPresent[i] = in.balancedPresent[p];
    out.balancedAux[i] = in.balancedAux[p];
    out.untunable[i] = in.untunable[p];
    // The sign tells the first member of a pair from the second, and mirroring swaps them. With n
    // = 5, +1 at 2 and -1 at 4 read +1 at 2 and -1 at 4 again; without the negation the pair would
    // start with its negative end.
    out.group[i] = -in.group[p];
    out.coupling[i] = -in.coupling[p];
  }
  // Section quantities at the first element k of k..k+2 move to n - k - 1.
  for (int i = 1; i <= n - 2; ++i) {
    // With n = 7, a section on 2 to 4 lands on 4 to 6, so its data moves from 2 to 4. Using the
    // element rule would put it at 6, the section's last position.
    const int p = n - i - 1;
    out.pairValueA[i] = in.pairValueA[p];
    out.pairValueB[i] = in.pairValueB[p];
    out.pairValueC[i] = in.pairValueC[p];
    out.pairValueD[i] = in.pairValueD[p];
    out.twin.pairValueA[i] = in.twin.pairValueA[p];
    out.twin.pairValueB[i] = in.twin.pairValueB[p];
    out.twin.pairValueC[i] = in.twin.pairValueC[p];
    out.twin.pairValueD[i] = in.twin.pairValueD[p];
    out.pairMarkA[i] = in.pairMarkA[p];
    out.pairMarkB[i] = in.pairMarkB[p];
    out.sectionPart[i] = in.sectionPart[p];
    out.equalizerMember[i] = in.equalizerMember[p];
    out.equalizerRole[i] = in.equalizerRole[p];
  }
  std::swap(out.sourceSideResistance, out.loadSideResistance);
  std::swap(out.sourceSideFlag, out.loadSideFlag);
  if (in.balanced) {
    std::swap(out.balancedSourceSideResistance, out.balancedLoadSideResistance);
    std::swap(out.balancedSourceSideFlag, out.balancedLoadSideFlag);
    // The two source halves become one load, and the old load is split into two source halves: 25
    // + 25 and a load of 100 become a load of 50 and sources of 50 + 50.
    out.loadOhms = in.sourceOhms + in.balancedSourceResistance;
    out.sourceOhms = out.balancedSourceResistance = in.loadOhms * 0.5L;
  } else {
    out.loadOhms = in.sourceOhms;
    out.sourceOhms = in.loadOhms;
  }
  // A negative last leaves the source and load definitions at their ends.
  if (in.load.last >= 0) {
    std::swap(out.source, out.load);
    std::swap(out.sourceZDefinition, out.loadZDefinition);
    std::swap(out.sourceJXDefinition, out.loadJXDefinition);
  }
  out.reversed = 1;
}

// Multiplies impedances by the ratio of new to old load. From 50 to 75 the ratio is 1.5: a coil of
// 2 becomes 3 and a capacitor of 3 becomes 2, so resonances and Q values don't move. A present
// load of 0 has no ratio and leaves the record unchanged.
void ScaleCircuitImpedance(circuit& c, long double load) {
  if (c.loadOhms == 0.0L) return;
  const long double a = load / c.loadOhms;
  for (int k = 1; k <= c.elementCount; ++k) {
    switch (c.kind[k]) {
      case 0:
        c.value[k] /= a;
        // A capacitor's loss is a resistance, so it is multiplied although the capacitance is
        // divided.
        c.lossResistance[k] *= a;
        break;
      case 1:
      case 2:
        c.value[k] *= a;
        c.lossResistance[k] *= a;
        break;
      case 3:
        c.resonatorL[k] *= a;
        c.resonatorR[k] *= a;
        c.resonatorLLoss[k] *= a;
        c.resonatorCLoss[k] *= a;
        c.resonatorC[k] /= a;
        break;
      default:
        break;
    }
  }
  c.sourceOhms *= a;
  c.loadOhms = load;
}

// Appends the elements of s from d to its end to each record that has room. Nothing happens when d
// is 0 or the first record is absent or not valid.
void MergeCircuits(const circuit& s, circuit* records[8], int d) {
  if (d == 0 || records[0] == nullptr || !records[0]->valid) return;
  // Both ends count: 7 elements and d = 5 give 3, namely 5, 6 and 7.
  const int m = s.elementCount - d + 1;
  for (int r = 0; r < 8; ++r) {
    circuit* c = records[r];
    // A record that would reach 62 elements is passed over whole, while the others are still
    // extended: 58 + 3 fits, 59 + 3 does not.
    if (c == nullptr || c->elementCount + m >= 62) continue;
    // The old count is kept before it grows, as the new elements start right after it.
    const int base = c->elementCount;
    c->elementCount += m;
    for (int j = 0; j < m; ++j) {
      const int to = base + 1 + j, from = d + j;
      c->kind[to] = s.kind[from];
      c->position[to] = s.position[from];
      c->sectionPart[to] = s.sectionPart[from];
      c->equalizerMember[to] = s.equalizerMember[from];
      c->value[to] = s.value[from];
      c->resonatorC[to] = s.resonatorC[from];
      c->resonatorL[to] = s.resonatorL[from];
      c->pairValueA[to] = s.pairValueA[from];
      c->pairValueB[to] = s.pairValueB[from];
      c->pairValueC[to] = s.pairValueC[from];
      c->pairValueD[to] = s.pairValueD[from];
      c->group[to] = s.group[from];
      c->coupling[to] = s.coupling[from];
      c->q[to] = s.q[from];
      c->resonatorCQ[to] = s.resonatorCQ[from];
      c->resonatorLQ[to] = s.resonatorLQ[from];
      c->qFrequency[to] = s.qFrequency[from];
      c->lossResistance[to] = s.lossResistance[from];
      c->resonatorCLoss[to] = s.resonatorCLoss[from];
      c->resonatorLLoss[to] = s.resonatorLLoss[from];
      c->resonatorR[to] = s.resonatorR[from];
    }
  }
}

void TuneCircuitElements(circuit&, circuit&) {}
