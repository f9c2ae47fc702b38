// Linked into every benchmark program: each pass of a benchmark computes what it names,
// instead of being handed a result an earlier pass found and kept. A benchmark of what a
// user meets (a keystroke) turns keeping back on for its run and says so in its label.
// It also names, in the report's context ("simd_target"), the vector instruction set the
// double kernels run on, as the dispatch chose it for this processor.
#include <benchmark/benchmark.h>

#include "poly/recentresults.h"
#include "response/freqkernel.h"

namespace {
const bool keepingOff = (SetResultKeeping(false), true);
const bool targetNamed = (benchmark::AddCustomContext("simd_target", FrequencyKernelTarget()), true);
}  // namespace
