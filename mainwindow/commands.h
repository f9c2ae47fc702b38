#pragma once
// The frequency and time response commands and the re-runs of the open windows after a
// design change, with the links that let the parts not built yet plug in: the time and
// discrete frequency responses, and the circuit commands that a re-run calls. The
// reflection, pole-zero and transfer-function commands are in mainwindow/commandsplots.cpp
// and mainwindow/commandsfunc.cpp.

#include <functional>
#include <string>
#include <vector>

#include "records/data.h"

// A response computation that fills a window's shown record (it checks its range, reports
// through the error box and sets the record's valid mark on success).
using GraphFill = std::function<void(data& record)>;
struct ResponseRoutines {
  GraphFill discreteFrequency;
  GraphFill continuousTime;
  GraphFill discreteTime;
};
// While a routine is missing its command opens no window.
void SetResponseRoutines(ResponseRoutines routines);

// The time command's fills: each reads its inputs once when it runs, and a record filled
// anew has the time window of its kind label its boxes for it.
void ComputeContinuousTimeResponseOfMainWindow(data& record);
void ComputeDiscreteTimeResponseOfMainWindow(data& record);
// The discrete frequency response's fill, likewise (its window labels no box).
void ComputeDiscreteFreqResponseOfMainWindow(data& record);

// The circuit commands a re-run calls; an empty member calls the main window's own handler
// (tests put stand-ins here that record their calls).
struct RerunCommands {
  std::function<void()> activeCircuit;   // DrawActiveClick
  std::function<void()> passiveCircuit;  // DrawCircuitClick
  std::function<void()> lineCircuit;     // DrawTransClick
};
void SetRerunCommands(RerunCommands commands);

// Which command ran, for which window, in which mode (tests read what a run did).
struct CommandRun {
  std::string command;
  std::string window;
  std::string mode;
};
const std::vector<CommandRun>& CommandLog();
void ClearCommandLog();

// The re-run dispatchers. Only one dispatch runs at a time: a command run inside a re-run
// (a pole-zero window with real-time updates of its own) re-runs its own window only.
void RefreshOpenWindowsNow(bool fromDigitalRefresh);
// The same, started by the s-plane window itself, which takes the focus back at its end.
void RefreshOpenWindowsFromSPlane();
void RefreshDigitalWindows(bool includeZPlane);
void RedrawPassiveCircuits();
void RedrawTxLineCircuits();
void RedrawActiveCircuits();
void RedrawSwitchedCapCircuits();

// Installs the dispatcher as the main window's re-run and the windows' marks (the main
// window does this when it is built).
void InstallWindowCommands();
