// The circuit record: its reset values, whole copies, and the coupling coefficient read at
// a pair's first coil.
#include <gtest/gtest.h>

#include <cstring>

#include "records/circuit.h"

namespace {

TEST(CircuitRecord, StartsClearedWithTheResetValues) {
  static circuit c;  // static: a record is about 40 KB
  EXPECT_EQ(c.elementCount, 0);
  EXPECT_EQ(c.valid, 0);
  EXPECT_EQ(c.sourceKind, 'V');
  EXPECT_EQ(c.source.last, -1);
  EXPECT_EQ(c.load.last, -1);
  EXPECT_EQ(c.firstPosition, 4);
  EXPECT_EQ(c.branch1.qFrequency, 1.0L);
  EXPECT_EQ(c.branch2.qFrequency, 1.0L);
  EXPECT_EQ(c.design.frequencyScale, 1.0);
  EXPECT_EQ(c.discretes.countA, 2);
  EXPECT_EQ(c.discretes.switches[10], 1);
  EXPECT_EQ(c.discretes.switches[9], 0);
  EXPECT_EQ(c.discretes.switches[13], 1);
  EXPECT_EQ(c.discretes.switches[14], 1);
  EXPECT_EQ(c.date[0], '\0');
  for (int k = 0; k < circuit::slotCount; ++k) {
    EXPECT_EQ(c.kind[k], 24) << k;
    EXPECT_EQ(c.position[k], 4) << k;
    EXPECT_EQ(c.sectionPart[k], 24) << k;
    EXPECT_EQ(c.qFrequency[k], 1.0L) << k;
    EXPECT_EQ(c.pairValueD[k], 1.0L) << k;
    EXPECT_EQ(c.twin.pairValueD[k], 1.0L) << k;
    EXPECT_EQ(c.balancedQFrequency[k], 1.0L) << k;
    EXPECT_EQ(c.couplingCoefficient[k], 1.0) << k;
    EXPECT_EQ(c.value[k], 0.0L) << k;
    EXPECT_EQ(c.coupling[k], 0) << k;
  }
  for (const equalizerstage& s : c.equalizerStages)
    for (long double v : s.value) EXPECT_EQ(v, 0.0L);
}

TEST(CircuitRecord, ClearUndoesEveryChangeAndCopiesAreIndependent) {
  static circuit fresh, c, copy;
  c.elementCount = 5;
  c.valid = 1;
  c.kind[3] = 1;
  c.value[3] = 2.5L;
  c.load.last = 3;
  c.sourceKind = 'I';
  c.design.filterType = 6;
  c.equalizerStages[4].value[12] = 7.0L;
  std::strcpy(c.annotation1, "note");
  c.discretes.code = 9;
  copy = c;
  EXPECT_EQ(copy.value[3], 2.5L);
  c.value[3] = 1.0L;
  EXPECT_EQ(copy.value[3], 2.5L);
  const param p = c.clear();
  EXPECT_EQ(p.filterType, 0);
  EXPECT_EQ(std::memcmp(&c, &fresh, sizeof c), 0) << "clear gives the constructed record byte for byte";
}

TEST(CircuitRecord, CouplingCoefficientIsReadAtThePairsFirstCoil) {
  static circuit c;
  c.elementCount = 5;
  // A pair on elements 2 and 4 with the coefficient at both coils.
  c.coupling[2] = 4;
  c.coupling[4] = -2;
  c.couplingCoefficient[2] = c.couplingCoefficient[4] = 0.5;
  EXPECT_EQ(CouplingCoefficientAt(c, 2), 0.5);
  EXPECT_EQ(CouplingCoefficientAt(c, 4), 0.5);
  EXPECT_EQ(CouplingCoefficientAt(c, 3), 1.0);
  // The same ladder reversed: slot k takes slot n + 1 - k with the marks negated, so the
  // pair sits on 2 and 4 again with its first coil where the second was.
  static circuit r;
  r = c;
  for (int i = 1; i <= 5; ++i) {
    r.coupling[i] = -c.coupling[6 - i];
    r.couplingCoefficient[i] = c.couplingCoefficient[6 - i];
  }
  EXPECT_GT(r.coupling[2], 0);
  EXPECT_EQ(CouplingCoefficientAt(r, 2), 0.5);
  EXPECT_EQ(CouplingCoefficientAt(r, 4), 0.5);
  EXPECT_EQ(CouplingCoefficientAt(r, -1), 1.0);
  EXPECT_EQ(CouplingCoefficientAt(r, circuit::slotCount), 1.0);
}

}  // namespace
