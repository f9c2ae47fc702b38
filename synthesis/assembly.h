#pragma once
// Prototype assembly: the one entry through which the rest of the program obtains a valid
// normalised prototype (protoFunction with its companion), and the classical builder that
// validates the design, checks the stop-band zeros, prepares the asymmetric and narrow-band
// cases and runs the builder of the response type into classicalProto.
//
// Every refusal shows one box and leaves protoFunction and classicalProto invalid; the
// band values and the orders are those at entry afterwards, whatever path ran (only
// highPassClass stays set after an exchange of the orders, as the driver reads it).

#include "app/generatorpair.h"

struct DesignControlState;
struct PrototypeSearchContext;

// cutOffScale back to 1; nothing more while the prototype and its companion are valid;
// otherwise the classical builder and, when it succeeded, the driver. Both read the main
// window's controls from `controls` alone, the snapshot their caller took when its
// computation began, and the generator pair from `pair` alone: the pair the design is
// validated for and the elliptic function's record captures the load of, in every nested
// rebuild of the searches too (a build between other ends than the design's states them).
// The forms without a pair take the design's, as the build begins. `search` is the context
// of the searches that a nested rebuild goes on with, or one a caller holds to set their
// limits or read their progress (null: the build makes its own, prototype/searches.h).
void EnsurePrototype(const DesignControlState& controls, const GeneratorPair& pair,
                     PrototypeSearchContext* search = nullptr);
void BuildClassicalPrototype(const DesignControlState& controls, const GeneratorPair& pair);
void EnsurePrototype(const DesignControlState& controls);
void BuildClassicalPrototype(const DesignControlState& controls);

// Installs the two entry points above for the prototype code that re-enters them.
void InstallPrototypeAssembly();
