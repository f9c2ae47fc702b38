// One translation unit, so that the objects are constructed in the order written here and
// destroyed in the reverse order.
#include "app/designobjects.h"

poly2p preciseProto;
precise preciseProtoGain;
poly2l classicalProto;
poly2l protoFunction;
poly2l protoCompanion;
poly2l workingFunction;
poly2l reflectionFunction;
poly2l ladderFunction;
poly2l ladderFunction2;
poly2l reflectionWork;
poly2l sfuncFunction;
poly2l discreteFunction;
poly2l zfuncFunction2;
poly2l zfuncFunction;
polyml sfuncStandard, sfuncParallel, sfuncCascade;
polyml zfuncStandard, zfuncCascade2, zfuncParallel2;
poly2_init activeCircuitStates[activeCircuitKinds];
poly2_init passiveCircuitStates[passiveFilterNumbers];
polyml workingParallel, workingCascade;
polyml discreteParallel, discreteCascade;
polyml zfuncCascade, zfuncParallel;
polyml customCascade;
polyml reflectionCascade;
polyml sfuncProtoStandard, sfuncProtoCascade, sfuncProtoParallel;
rootl protoZeros;
rootl ladderRoots;
rootl equalizerZeros;
rootl ladderExtraRoots;
rootl reflectionZeros;
data sPlaneGraph, sPlaneBaseGraph;
data zPlaneGraph, zPlaneBaseGraph;
data protoPlaneGraph, protoPlaneBaseGraph;
data_init freqGraphDefaults, digFreqGraphDefaults;
data_init reflGraphDefaults;
data_init timeGraphDefaults, digTimeGraphDefaults;
data_init zinGraphDefaults[activeCircuitKinds];
data_init* nextGraphDefaults = nullptr;
cir_init cirViewStates[passiveFilterNumbers];
trn_init trnViewStates[passiveFilterNumbers];
act_init actViewStates[activeCircuitKinds];
circuit circuitSlots[circuitVariants][passiveFilterNumbers];
polyl stopBandZeroSaved;
polyl stopBandZeroInputs;
std::string stopBandZeroTexts[stopBandZeroTextCount];
polyL firTaps;
unsigned char classicalProtoBuilt = 0;
polyml wideBandHighPass;

namespace {
template <class... T>
bool noneValid(const T&... objects) {
  return ((objects.valid == 0) && ...);
}
}  // namespace

bool AllCachesInvalid() {
  bool slotsInvalid = true;
  for (const poly2_init& s : activeCircuitStates) slotsInvalid = slotsInvalid && s.valid == 0;
  for (const poly2_init& s : passiveCircuitStates) slotsInvalid = slotsInvalid && s.valid == 0;
  for (const data* g : {&sPlaneGraph, &sPlaneBaseGraph, &zPlaneGraph, &zPlaneBaseGraph,
                        &protoPlaneGraph, &protoPlaneBaseGraph})
    slotsInvalid = slotsInvalid && g->valid == 0;
  return slotsInvalid && firTaps.flag == 0 && preciseProto.valid == 0 &&
         noneValid(classicalProto, protoFunction, protoCompanion, workingFunction,
                   reflectionFunction, ladderFunction, ladderFunction2, sfuncFunction,
                   discreteFunction, zfuncFunction2, zfuncFunction, sfuncStandard,
                   sfuncParallel, sfuncCascade, zfuncStandard, zfuncCascade2, zfuncParallel2,
                   workingParallel, workingCascade, discreteParallel, discreteCascade,
                   zfuncCascade, zfuncParallel, customCascade, reflectionCascade,
                   sfuncProtoStandard, sfuncProtoCascade, sfuncProtoParallel);
}
