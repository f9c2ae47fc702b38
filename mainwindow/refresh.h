// The codes the mode and layout refresh derives from the main window's choices, as tables.
// Each lookup takes the selected entry (by text where the entries change at run time, by
// index where they are fixed) and gives the code; an entry outside its table gives nothing,
// and the refresh then keeps the value it had.
#pragma once

#include <optional>
#include <string_view>

#include "app/designvalues.h"

namespace morvane::mainwindow {

// The implementation entries and the mode flag each one sets.
struct ImplementationEntry {
  const char* text;
  designflag* flag;
};
inline constexpr int kImplementationCount = 5;
extern const ImplementationEntry kImplementations[kImplementationCount];
// Clears the five mode flags and sets the one whose entry text equals `selected`.
void SetImplementationMode(std::string_view selected);

// The response type from the selected "Filter Type" entry; the custom entry with "Act S" and
// "Mag Freq" is the custom magnitude design.
std::optional<int> ResponseTypeCode(int filterTypeItem, int customDefinitionItem,
                                    int customTypeItem);

// The discrete transformation of the digital panel (its five entries, the modified invariants
// when "Modified Invariant" is on) and of the switched-capacitor panel (six entries).
std::optional<int> DigitalTransformCode(int digitalItem, bool modifiedInvariantOn);
std::optional<int> SwitchedCapTransformCode(int swDigitalItem);

// The topology code of the active panel's entries, and of the switched-capacitor panel
// (every FIR design is a cascade).
std::optional<int> ActiveImplementationCode(int actTypeItem);
std::optional<int> SwitchedCapImplementationCode(bool fir, int switchTypeItem);

}  // namespace morvane::mainwindow
