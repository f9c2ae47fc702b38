// Which controls of the main window apply to the design, and what their labels say.
//
// Fourteen rule groups, each one function, applied by the mode and layout refresh at its
// steps (mainwindow/refresh.cpp), after it has derived the design codes they read. Each rule
// sets one control's visibility, caption, place or size from the design values and from the
// state of other controls at that moment; none changes a design value. A rule sees what the
// rules before it in the same run have set; a control whose own rule runs later is seen as
// the previous run left it.
#pragma once

#include "mainwindow/main.h"

namespace morvane::mainwindow {

// What one refresh run derives for itself and hands to the rules.
struct RefreshRun {
  // "Asymmetric" checked and shown, as the previous run left its visibility.
  bool asymmetricOn = false;
  // A custom z-domain function: digital or switched-capacitor mode, Custom, "Act Z".
  bool customZDesign = false;
};

// Stacking and entry edits that leave an unchanged window untouched, so that a refresh that
// changes nothing tells the window system nothing.
void ToFront(TControl* c);
void ToBack(TControl* c);
void SetEntry(TRadioGroup* group, int index, const char* text);

void ApplyOrderRules(TMain& m, const RefreshRun& run);             // 1
void ApplyAttributeRules(TMain& m);                                // 2
void ApplyActivePanelRules(TMain& m);                              // 3
void ApplySwitchedCapRules(TMain& m, const RefreshRun& run);       // 4
void ApplyZeroSequenceAndLineRules(TMain& m);                      // 5
void ApplyPartsListRules(TMain& m);                                // 6
void ApplyTypeAndClassRules(TMain& m);                             // 7
void ApplyBandAndStopBandRules(TMain& m, const RefreshRun& run);   // 8
void ApplyResponseAndDiplexerRules(TMain& m);                      // 9
void ApplyCaptionRules(TMain& m);                                  // 10
void ApplyCircuitOptionRules(TMain& m, const RefreshRun& run);     // 11
void ApplyTerminationBoxRules(TMain& m);                           // 12
void ApplyDesignBoxRules(TMain& m);                                // 13
void ApplyHeightRules(TMain& m);                                   // 14

}  // namespace morvane::mainwindow
