#pragma once
// Design-change invalidation: every result is a cache with a valid mark, and this is where a
// change of the design turns the marks off. Nothing is recomputed here; the next command or
// the re-run of an open window rebuilds what it needs.
//
// DesignChanged marks every result stale and re-applies the main window's frequency edits;
// each invalidator marks one family stale. The windows that hold results of their own live
// above this layer and add their marks through hooks they install.
//
// While suppressDesignChanged is set, DesignChanged and every invalidator return at once,
// except InvalidatePassiveResults, which still clears the circuit marks (the Circuits
// commands rely on it inside their own suppressed runs).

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

// The families whose windows hold marks of their own. An invalidator runs the clearers added
// for its family (after its process-wide marks, before the invalidators it chains to); a
// window that is not open simply has no clearer added. ClassChange is the set a class change
// clears without a whole design change (the reflection pole-zero window's record).
enum class MarkFamily {
  Frequency,
  PoleZero,
  Digital,
  Time,
  Passive,
  TxLine,
  Active,
  SwitchedCap,
  ActiveFreqGraphs,
  SwitchedCapFreqGraphs,
  ActiveTimeGraphs,
  SwitchedCapTimeGraphs,
  PassiveFreqGraphs,
  PassiveTimeGraphs,
  TxLineFreqGraphs,
  TxLineTimeGraphs,
  ClassChange,
};
inline constexpr int markFamilyCount = 17;

// Adds a clearer; the number returned removes it again.
int AddWindowMarks(MarkFamily family, std::function<void()> clear);
void RemoveWindowMarks(int handle);
// Runs the clearers of one family (the invalidators do; so does a class change).
void ClearWindowMarks(MarkFamily family);

// What a design change re-applies of the main window, which lives above this layer: its
// band edits (F1, and F2 while shown), its diplexer band edits (only while they are shown)
// and its mode and layout refresh. DesignChanged sets and restores the guards around them;
// an empty member is skipped.
struct DesignChangeReapply {
  std::function<void()> bandEdits;
  std::function<void()> diplexerBands;
  std::function<void()> layoutRefresh;
};
void SetDesignChangeReapply(DesignChangeReapply reapply);

// Called at the end of every DesignChanged that ran (not while suppressed); tests count
// design changes with it. Empty to remove.
void SetDesignChangedObserver(std::function<void()> observer);
