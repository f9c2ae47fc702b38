// The process-wide design objects as the program finds them before start-up touches them.
#include "app/designobjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs first in its own program, so it sees the objects as constructed.
TEST(DesignObjects, StartEmptyAndInvalid) {
  EXPECT_TRUE(AllCachesInvalid());
  EXPECT_EQ(nextGraphDefaults, nullptr);
  EXPECT_EQ(protoZeros.count, 0);
  EXPECT_EQ(ladderExtraRoots.count, 0);
  EXPECT_EQ(workingCascade.count, 0);
  EXPECT_EQ(firTaps.flag, 0);
  EXPECT_EQ(circuitSlots.madeCount(), 0);  // nothing has used a slot yet
  for (const auto& variants : circuitSlots)
    for (const circuit& c : variants) EXPECT_EQ(c.elementCount, 0);
  for (const data_init& d : zinGraphDefaults) EXPECT_EQ(d, data_init{});
  EXPECT_EQ(cirViewStates[8], cir_init{});
  EXPECT_EQ(trnViewStates[8], trn_init{});
  EXPECT_EQ(actViewStates[10], act_init{});
  EXPECT_EQ(classicalProtoBuilt, 0);
  for (const std::string& t : stopBandZeroTexts) EXPECT_TRUE(t.empty());
}

TEST(DesignObjects, AnyValidCacheIsSeen) {
  for (unsigned char* mark : {&discreteFunction.valid, &zfuncParallel2.valid, &sPlaneGraph.valid,
                              &passiveCircuitStates[8].valid, &firTaps.flag}) {
    *mark = 1;
    EXPECT_FALSE(AllCachesInvalid());
    *mark = 0;
  }
  EXPECT_TRUE(AllCachesInvalid());
}

TEST(CircuitSlots, AreMadeAtTheResetRecordOnFirstUseAndResetInPlace) {
  const int madeBefore = circuitSlots.madeCount();
  circuit& slot = circuitSlots[30][8];
  const circuit reset;
  EXPECT_EQ(circuitSlots.madeCount(), madeBefore + (madeBefore < 279 ? 1 : 0));
  for (const circuit* c : {static_cast<const circuit*>(&slot), &reset}) {
    EXPECT_EQ(c->elementCount, 0);
    EXPECT_EQ(c->kind[61], 24);
    EXPECT_EQ(c->position[0], 4);
    EXPECT_EQ(c->qFrequency[7], 1.0L);
    EXPECT_EQ(c->twin.pairValueD[3], 1.0L);
    EXPECT_EQ(c->couplingCoefficient[60], 1.0);
    EXPECT_EQ(c->sourceKind, 'V');
    EXPECT_EQ(c->discretes.switches[10], 1);
  }
  slot.elementCount = 5;
  slot.kind[1] = 1;
  EXPECT_EQ(&circuitSlots[30][8], &slot);
  EXPECT_EQ(circuitSlots[30][8].elementCount, 5);
  int visited = 0;
  circuitSlots.forEachMade([&visited](const circuit&) { ++visited; });
  EXPECT_EQ(visited, circuitSlots.madeCount());
  // A reset reaches the record through a reference kept from before it.
  circuitSlots.resetAll();
  EXPECT_EQ(slot.elementCount, 0);
  EXPECT_EQ(slot.kind[1], 24);
  EXPECT_EQ(&circuitSlots[30][8], &slot);
}

// The start-up digits and zoom of a row reach the slots made before and after they are
// set, make none of its slots, leave the other rows and fields at the reset record, and
// are forgotten by a reset.
TEST(CircuitSlots, DisplayDefaultsReachEverySlotOfTheirRowOnlyUntilAReset) {
  circuitSlots.resetAll();
  circuit& before = circuitSlots[29][2];
  before.elementCount = 3;
  const int made = circuitSlots.madeCount();
  circuitSlots.setDisplayDefaults(29, 7, true);
  EXPECT_EQ(circuitSlots.madeCount(), made);
  const circuit reset;
  for (int k : {2, 5}) {
    const circuit& slot = circuitSlots[29][k];
    EXPECT_EQ(slot.design.digits, 7) << k;
    EXPECT_TRUE(slot.design.zoom) << k;
    EXPECT_EQ(slot.design.continuousForm, reset.design.continuousForm) << k;
    EXPECT_EQ(slot.kind[61], 24) << k;
  }
  EXPECT_EQ(before.elementCount, 3);  // only the two display fields are written
  EXPECT_EQ(circuitSlots[28][5].design.digits, reset.design.digits);
  EXPECT_FALSE(circuitSlots[28][5].design.zoom);
  circuitSlots.resetAll();
  for (int k : {2, 5, 6}) {
    EXPECT_EQ(circuitSlots[29][k].design.digits, reset.design.digits) << k;
    EXPECT_FALSE(circuitSlots[29][k].design.zoom) << k;
  }
}

TEST(SharedConstants, HoldTheirValues) {
  EXPECT_EQ(lnTwo, std::log(2.0L));
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(preciseInt[i], precise(static_cast<long double>(i))) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(preciseTens[i], precise(40.0L + 10.0L * i)) << i;
  EXPECT_EQ(polyclOne.c[0].re, 1.0L);
  EXPECT_EQ(polyclZero.c[0].re, 0.0L);
}

}  // namespace
