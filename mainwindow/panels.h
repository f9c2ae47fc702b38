#pragma once
// The tables of the main window's controls, one per panel (mainwindow/panel_*.cpp), which
// the window's constructor builds.

#include <vector>

#include "gui/formbuilder.h"

namespace morvane::mainwindow {
// The tables of the window, one per panel, in the order the constructor builds them.
std::vector<ControlRow> FrameRows();
std::vector<ControlRow> SelectionRows();
std::vector<ControlRow> FilterAttributeRows();
std::vector<ControlRow> DigitalRows();
std::vector<ControlRow> ActiveRows();
std::vector<ControlRow> SwitchedCapRows();
std::vector<ControlRow> PassiveRows();
std::vector<ControlRow> TransmissionLineRows();
std::vector<ControlRow> TerminationRows();
std::vector<ControlRow> DataBoxRows();
std::vector<ControlRow> CustomRows();
}  // namespace morvane::mainwindow
