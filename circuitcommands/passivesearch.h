#pragma once
// The "Set Src Res" search of the passive and line commands.

#include "passive/build.h"

// The synthesis of an asymmetric design with "Set Src Res": the generator resistance is
// stepped until the ladder's own source resistance is the one asked for (a secant search,
// then the same from the load's side for the second ladder); the user's resistance and
// class flags are back afterwards. A search that does not get there says so and keeps the
// plain build. False when the synthesis refused. `inputs`: the panel's, read before the
// search starts.
bool RunSourceResistanceSearch(const LadderInputs& inputs);
