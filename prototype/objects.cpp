/*
 * Resets the shared prototype objects and forwards rebuild requests to callbacks installed from
 * above. The reset leaves the installed callbacks in place.
 */
#include "prototype/objects.h"

#include <utility>

namespace {
// Installed once by the program (or a test) at start-up: the hook by which this folder
// reaches the assembly above it.
PrototypeAssembly& assembly() {
  // A function-local static is constructed on first use, so installing does not depend on the
  // initialisation order of other files.
  static PrototypeAssembly installed;
  return installed;
}
}  // namespace

void ResetPrototypeObjects() {
  protoFunction = poly2l{};
  protoCompanion = poly2l{};
  classicalProto = poly2l{};
  protoZeros = rootl{};
  equalizerZeros = rootl{};
  classicalProtoBuilt = 0;
  classicalProtoAsBuilt = ClassicalBuildKept{};
  preciseProto = poly2p{};
  preciseProtoGain = precise{};
}

void SetPrototypeAssembly(PrototypeAssembly installed) { assembly() = std::move(installed); }

void EnsurePrototypeThroughAssembly(const DesignControlState& controls, const GeneratorPair& pair,
                                    PrototypeSearchContext* search) {
  // Calling an empty std::function would throw; the test turns a call before installation into a
  // no-op.
  if (assembly().ensurePrototype) assembly().ensurePrototype(controls, pair, search);
}

void BuildClassicalPrototypeThroughAssembly(const DesignControlState& controls, const GeneratorPair& pair) {
  if (assembly().buildClassicalPrototype) assembly().buildClassicalPrototype(controls, pair);
}

poly2l MakeUnityRational() {
  poly2l unity;
  unity.numerator = polyl(1.0L);
  unity.denominator = polyl(1.0L);
  unity.valid = 0;
  return unity;
}
