#pragma once
// The process-wide prototype objects that every later stage starts from (defined with the
// other design objects in app/designobjects.h), and the entry through which the prototype
// code re-enters the assembly above it.
//
//   protoFunction       the normalised prototype H(s); its pass band ends at 1 rad/s
//   protoCompanion      a copy of protoFunction with a monic denominator (the all-pole part
//                       for raised cosine)
//   classicalProto      the characteristic function K(s) = N(s)/D(s) of the classical types:
//                       |H(jw)|^2 = 1/(1 + eps^2 |K(jw)|^2); the frequencyScale of its
//                       param is the pass band's reference frequency
//   protoZeros          the transmission zeros of H, one per conjugate pair, from slot 1,
//                       each tagged with the "Position" the user typed for it (0: automatic)
//   equalizerZeros      the all-pass zeros of an equalised prototype
//   classicalProtoBuilt set when an asymmetric narrow band was built on a wider reference
//                       band and must be displaced back
//   classicalProtoAsBuilt
//                       classicalProto as its build left it, with the cut-off scale, ripple
//                       factor, even-order shift and reference mark: the conversion rewrites
//                       classicalProto, and a rebuild from the kept one starts from these
//   preciseProto, preciseProtoGain
//                       multi-precision copies of the characteristic function and of the
//                       relative bandwidth, for the network functions

#include <functional>

#include "app/designobjects.h"
#include "app/generatorpair.h"

struct DesignControlState;

// Every prototype object back to its constructed state (tests, a fresh design state).
void ResetPrototypeObjects();

// The assembly (synthesis/) lies above this folder, yet the searches of the driver rebuild
// the prototype through it. It installs its two entry points here at start-up; until then
// the calls do nothing. A nested rebuild gets the controls and the generator pair of the
// build that started the search: one build reads the main window once, however deep its
// searches nest, and validates every trial for the ends it was asked for; and it gets the
// context of that build's searches (prototype/searches.h), to go on with them.
struct PrototypeSearchContext;
struct PrototypeAssembly {
  std::function<void(const DesignControlState&, const GeneratorPair&, PrototypeSearchContext*)> ensurePrototype;
  std::function<void(const DesignControlState&, const GeneratorPair&)> buildClassicalPrototype;
};
void SetPrototypeAssembly(PrototypeAssembly assembly);
void EnsurePrototypeThroughAssembly(const DesignControlState& controls, const GeneratorPair& pair,
                                    PrototypeSearchContext* search);
void BuildClassicalPrototypeThroughAssembly(const DesignControlState& controls, const GeneratorPair& pair);

// The neutral rational function 1/1: display digits 4, a default param, not valid.
poly2l MakeUnityRational();
