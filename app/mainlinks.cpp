/*
 * Forwards calls from the result windows to callbacks held in one process-wide record, testing
 * each callback before use, so that an empty one makes a refresh do nothing and a control lookup
 * give null.
 */
#include "app/mainlinks.h"

#include <utility>

namespace {
// Installed once by the main window, which exists once: the windows below it reach it here.
MainWindowLinks& links() {
  static MainWindowLinks l;
  return l;
}
}  // namespace

void SetMainWindowLinks(MainWindowLinks l) { links() = std::move(l); }
// Drops the callbacks and whatever they captured; call it before an object they refer to is
// destroyed.
void ResetMainWindowLinks() { links() = MainWindowLinks{}; }

void RefreshOpenWindowsFromWindow(bool fromDigitalRefresh) {
  if (links().refreshOpenWindows) links().refreshOpenWindows(fromDigitalRefresh);
}
void RefreshOpenWindowsFromSPlaneWindow() {
  if (links().refreshOpenWindowsFromSPlane) links().refreshOpenWindowsFromSPlane();
}
void RefreshMainFormFromWindow() {
  if (links().refreshMainForm) links().refreshMainForm();
}
TMemo* CustomNumeratorMemo() {
  return links().customNumerator ? links().customNumerator() : nullptr;
}
TMemo* CustomDenominatorMemo() {
  return links().customDenominator ? links().customDenominator() : nullptr;
}
TEdit* OpAmpGainBandwidthEdit() {
  return links().opAmpGainBandwidth ? links().opAmpGainBandwidth() : nullptr;
}
