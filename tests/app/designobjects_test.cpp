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

TEST(SharedConstants, HoldTheirValues) {
  EXPECT_EQ(lnTwo, std::log(2.0L));
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(preciseInt[i], precise(static_cast<long double>(i))) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(preciseTens[i], precise(40.0L + 10.0L * i)) << i;
  EXPECT_EQ(polyclOne.c[0].re, 1.0L);
  EXPECT_EQ(polyclZero.c[0].re, 0.0L);
}

}  // namespace
