// The process-wide design objects as the program finds them before start-up touches them.
#include "app/designobjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "os/host.h"

namespace {

// The objects as constructed: checked in a new run of this program that runs this test
// alone, so that no earlier test of this run has touched them.
TEST(DesignObjects, StartEmptyAndInvalid) {
  if (std::getenv("MORVANE_FRESH_DESIGN_OBJECTS") == nullptr) {
    ::setenv("MORVANE_FRESH_DESIGN_OBJECTS", "1", 1);
    const int status = morvane::os::runProcess(
        {"/proc/self/exe", "--gtest_filter=DesignObjects.StartEmptyAndInvalid", "--gtest_brief=1"});
    ::unsetenv("MORVANE_FRESH_DESIGN_OBJECTS");
    EXPECT_EQ(status, 0) << "the objects of a fresh run are not empty and invalid (its output above)";
    return;
  }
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
  ResetDesignCaches();  // whatever an earlier test left valid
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

// A keep puts its rows back byte for byte, copying only the slots handed out for writing;
// the rows it was not given keep what was written; keeps nest.
TEST(CircuitSlots, AKeepPutsBackWhatItsRowsHeldAndCopiesOnlyTheSlotsWritten) {
  circuitSlots.resetAll();
  for (int k = 0; k < passiveFilterNumbers; ++k) {
    circuitSlots[26][k].elementCount = 10 + k;
    circuitSlots[26][k].value[3] = 0.5L * k;
  }
  circuitSlots[27][4].elementCount = 4;
  auto image = std::make_unique<circuit[]>(passiveFilterNumbers);
  for (int k = 0; k < passiveFilterNumbers; ++k)
    std::memcpy(static_cast<void*>(&image[k]), &circuitSlots[26][k], sizeof(circuit));
  const circuit reset;
  {
    const CircuitSlots::Keep keep(circuitSlots, {26, 25});
    EXPECT_EQ(circuitSlots[26].read(1).elementCount, 11);
    EXPECT_EQ(circuitSlots[25].read(7).elementCount, 0);  // made by the read, at the reset record
    EXPECT_EQ(keep.copiedCount(), 0);
    circuitSlots[26][2].elementCount = 40;
    circuitSlots[26][2].kind[30] = 1;
    circuitSlots[26][5] = circuitSlots[26][2];
    circuitSlots[27][4].elementCount = 5;  // not kept
    EXPECT_EQ(keep.copiedCount(), 2);
    {
      const CircuitSlots::Keep inner(circuitSlots, {26});
      circuitSlots[26][2].elementCount = 41;
      circuitSlots[26][8].q[9] = 3.0L;
      EXPECT_EQ(inner.copiedCount(), 2);
    }
    EXPECT_EQ(circuitSlots[26][2].elementCount, 40);  // as the inner keep found it
    EXPECT_EQ(circuitSlots[26][8].q[9], image[8].q[9]);
    circuitSlots[26][8].q[9] = 4.0L;  // not copied yet by the outer keep: copied now
    EXPECT_EQ(keep.copiedCount(), 3);
    // A slot first made for writing under the keep is made anew at its end.
    circuitSlots[25][3].elementCount = 9;
    circuitSlots.invalidateAll();
  }
  for (int k = 0; k < passiveFilterNumbers; ++k)
    EXPECT_EQ(std::memcmp(&circuitSlots[26][k], &image[k], sizeof(circuit)), 0) << k;
  for (int k : {3, 7}) EXPECT_EQ(circuitSlots[25][k].elementCount, reset.elementCount) << k;
  EXPECT_EQ(circuitSlots[25][3].kind[1], reset.kind[1]);
  EXPECT_EQ(circuitSlots[27][4].elementCount, 5);
  // With no keep in force a write goes straight to the slot.
  circuitSlots[26][2].elementCount = 7;
  EXPECT_EQ(circuitSlots[26][2].elementCount, 7);
  circuitSlots.resetAll();
}

TEST(SharedConstants, HoldTheirValues) {
  EXPECT_EQ(lnTwo, std::log(2.0L));
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(preciseInt[i], precise(static_cast<long double>(i))) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(preciseTens[i], precise(40.0L + 10.0L * i)) << i;
  EXPECT_EQ(polyclOne.c[0].re, 1.0L);
  EXPECT_EQ(polyclZero.c[0].re, 0.0L);
}

}  // namespace
