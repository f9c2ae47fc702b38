#pragma once
// The ladder synthesis after its extraction (passive/ladder.cpp runs it): the coupled-
// resonator records, the all-pass equaliser sections, the class transformation and
// frequency scaling, the impedance level, the dual B, each ladder at its own terminations,
// the coupled-coil tees and the element losses.

#include "passive/ladder.h"

namespace ladderfinish {

// The extracted ladder A of n elements, normalised, between rs and rl. `highPass`: the
// synthesis runs as a high pass (the class in force, or a band pass whose high-pass order
// is the larger). `sourceFixed`: the asymmetric extraction has found A's source. False
// after a refusal (shown).
bool FinishLadder(const LadderSpec& request, circuit& A, circuit& B, int n, long double rs, long double rl, bool highPass,
                  bool sourceFixed);

}  // namespace ladderfinish
