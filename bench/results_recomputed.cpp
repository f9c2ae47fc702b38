// Linked into every benchmark program: each pass of a benchmark computes what it names,
// instead of being handed a result an earlier pass found and kept. A benchmark of what a
// user meets (a keystroke) turns keeping back on for its run and says so in its label.
#include "poly/recentresults.h"

namespace {
const bool keepingOff = (SetResultKeeping(false), true);
}  // namespace
