#include "app/designchange.h"

#include <utility>

#include "app/designvalues.h"

namespace {
std::function<void()>& observer() {
  static std::function<void()> f;
  return f;
}
}  // namespace

void SetDesignChangedObserver(std::function<void()> f) { observer() = std::move(f); }

// The marks each family clears are filled in as the results they belong to are built.
void InvalidateFrequencyResults() {}
void InvalidatePoleZeroResults() {}
void InvalidateDigitalResults() {}
void InvalidateTimeResults() {}
void InvalidatePassiveResults() {}
void InvalidateTxLineResults() {}
void InvalidateActiveResults() {}
void InvalidateSwitchedCapResults() {}
void InvalidateActiveFreqGraphs() {}
void InvalidateSwitchedCapFreqGraphs() {}
void InvalidateActiveTimeGraphs() {}
void InvalidateSwitchedCapTimeGraphs() {}
void InvalidatePassiveFreqGraphs() {}
void InvalidatePassiveTimeGraphs() {}
void InvalidateTxLineFreqGraphs() {}
void InvalidateTxLineTimeGraphs() {}

void DesignChanged() {
  if (suppressDesignChanged) return;
  if (observer()) observer()();
}
