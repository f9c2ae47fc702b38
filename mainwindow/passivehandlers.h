#pragma once
// The passive and transmission-line panels' handlers: what runs besides the main window's
// own methods.

#include <functional>

class TMain;

// The transmission-line Circuits command as the line source-resistance edit runs it; empty
// (the default): the main window's own command. Tests count the runs through it.
void SetLineCircuitsCommand(std::function<void()> command);

// Orders the prototype's transmission zeros (the complex values of slots 1..count; the
// per-root integers stay at their slots) by magnitude: ascending, or descending; equal
// magnitudes never change places.
void OrderProtoZerosByMagnitude(bool ascending);
