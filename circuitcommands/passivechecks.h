#pragma once
// The tests the passive and line "Circuits" commands run before anything is synthesised,
// and the hint of the box that says no circuit was found. Each test reads a plain record of
// the design and panel state, so the whole series can be run without a window; the readers
// of mainwindow/passivecheckreaders.h fill that record from the main window.

#include <optional>
#include <string>

// The lines of one error box: heading, first line and an optional second line.
struct CommandBox {
  std::string heading;
  std::string line1;
  std::optional<std::string> line2;
  bool operator==(const CommandBox&) const = default;
};

// What the passive command's tests read. "On" for a box means ticked and shown, "hidden" or
// "unticked" as named.
struct PassiveCheckState {
  bool lineMode = false;
  bool diplexer1 = false, diplexer2 = false;
  int dipTypeItem = 0;
  bool lowPass = true, highPass = false, bandPass = false, bandStop = false;
  bool passiveMode = true;
  bool hertzUnits = false;
  int filterType = 2;
  int filterOrder = 3;
  int filterOrderHi = 0;
  bool evenOrderModification = false;
  // The source kind and first-element boxes of the panel in use (line or lumped).
  bool voltage = true, current = false, shunt = true, series = false;
  bool zigZagOn = false;           // ticked and shown
  bool evenStopShownUnticked = false;
  bool evenPassShownUnticked = false;
  bool sourceCompOn = false;       // "Comp Src" ticked and shown
  bool sourceCompShownUnticked = false;
  bool asymmetricOn = false;
  // The lumped pair (C4, C6 of the lumped terminations) and the pair of the mode in use.
  double lumpedSource = 50.0, lumpedLoad = 50.0;
  long double source = 50.0L, load = 50.0L;
  long double aliasFrequency = 0.0L;
  double passBandFrequency = 1.0;
  double upperBandEdge = 0.0;      // as the user entered it
  double secondUpperEdge = 0.0;
};

// The first failing test of the passive command's series, or none.
std::optional<CommandBox> CheckPassiveCommand(const PassiveCheckState& s);

// The first failing test of the line command, run before anything else.
// `edge` is the pass-band (cut-off or centre) frequency.
std::optional<CommandBox> CheckLineCommand(long double alias, double edge, long double propagationSpeed);

// The third line of "No Circuits Found" (and of its line twin), empty for none.
struct NoCircuitsState {
  int filterType = 2;
  bool sourceZero = false;
  bool series = false, shunt = false;   // the first-element boxes ticked
  bool evenOrderModification = false;
  int filterOrder = 3;
  bool evenOrderShownUnticked = false;  // "Even Order Mod"
};
std::string NoCircuitsHint(const NoCircuitsState& s);
