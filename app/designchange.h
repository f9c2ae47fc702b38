#pragma once
// Design-change invalidation: every result is a cache with a valid mark, and this is where a
// change of the design turns the marks off. Nothing is recomputed here; the next command or
// the re-run of an open window rebuilds what it needs.
//
// DesignChanged marks every result stale and re-applies the main window's frequency edits;
// each invalidator marks one family stale. The windows that hold results of their own live
// above this layer and add their marks through hooks they install.

#include <functional>

void DesignChanged();

void InvalidateFrequencyResults();
void InvalidatePoleZeroResults();
void InvalidateDigitalResults();
void InvalidateTimeResults();
void InvalidatePassiveResults();
void InvalidateTxLineResults();
void InvalidateActiveResults();
void InvalidateSwitchedCapResults();
void InvalidateActiveFreqGraphs();
void InvalidateSwitchedCapFreqGraphs();
void InvalidateActiveTimeGraphs();
void InvalidateSwitchedCapTimeGraphs();
void InvalidatePassiveFreqGraphs();
void InvalidatePassiveTimeGraphs();
void InvalidateTxLineFreqGraphs();
void InvalidateTxLineTimeGraphs();

// Called at the end of every DesignChanged that ran (not while suppressed); tests count
// design changes with it. Empty to remove.
void SetDesignChangedObserver(std::function<void()> observer);
