// The digital-design, FIR-entry and custom-design handlers re-run only the digital windows
// (the discrete transfer function, its frequency and time windows, the z plane and the
// switched-capacitor circuits). Tests put a counting stand-in in place of that re-run.
#pragma once

#include <functional>

// Runs the digital re-run (RefreshDigitalWindows with the z plane) or, while one is set,
// the stand-in. Empty to go back.
void RerunDigitalWindows();
void SetDigitalWindowsRerun(std::function<void()> rerun);
