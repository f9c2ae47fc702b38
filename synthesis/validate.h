#pragma once

#include <string>

#include "app/generatorpair.h"
// The design validation: the limits that the prototype builders rely on, checked in a
// fixed order before anything is computed. The first check that fails shows its error
// box and ends the validation, so the user sees exactly one message. Nothing is written.

struct DesignControlState;

// True when a check failed (its box has been shown), false when the design may be built.
// The controls are the snapshot of the computation that asks.
bool ValidateDesign(const DesignControlState& controls);
// The same with the generator pair a passive design's terminations are checked in: the
// form above checks the design's.
bool ValidateDesign(const DesignControlState& controls, const GeneratorPair& pair);

// The first shown number edit whose text no typing can make a number, as "label \"text\""
// ("" when every edit reads): a re-run while typing refuses such a text once, not once per
// open window and keystroke.
std::string UnreadableEntryText(const DesignControlState& controls);
