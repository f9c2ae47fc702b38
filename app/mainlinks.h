#pragma once
// What the result windows (built below the main window) need of it: the re-runs of the open
// windows, the refresh of its form, and its custom-design memos. The main window installs
// these when it is built; until then (and in tests without it) each does nothing.

#include <functional>

class TEdit;
class TMemo;

struct MainWindowLinks {
  std::function<void(bool fromDigitalRefresh)> refreshOpenWindows;
  // A re-run started by the s-plane window itself (its drag or its real-time box).
  std::function<void()> refreshOpenWindowsFromSPlane;
  std::function<void()> refreshMainForm;
  std::function<TMemo*()> customNumerator;    // CusNum
  std::function<TMemo*()> customDenominator;  // CusDen
  std::function<TEdit*()> opAmpGainBandwidth;  // Ogain, "Gain*BW"
};

void SetMainWindowLinks(MainWindowLinks links);
void ResetMainWindowLinks();

void RefreshOpenWindowsFromWindow(bool fromDigitalRefresh);
void RefreshOpenWindowsFromSPlaneWindow();
void RefreshMainFormFromWindow();
TMemo* CustomNumeratorMemo();    // null without a main window
TMemo* CustomDenominatorMemo();  // null without a main window
TEdit* OpAmpGainBandwidthEdit();  // null without a main window
