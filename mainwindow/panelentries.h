#pragma once
// The number edits of the circuit panels (passive, line, active, switched-capacitor) as a
// circuit command reads them. Their texts may carry a unit after the number ("1 pF",
// "2.54 uM") and "Inf" stands for an element that is not there (an infinite Q or input
// resistance, an ideal gain-bandwidth), which the circuits store as 0. Any other text that
// does not read as a finite number is refused by the command, naming its edit, before
// anything is built: it is never taken as 0.

#include <string_view>

class TMain;

enum class PanelEntryReading { Number, NotANumber, NotFinite };
// `takesInf`: the edit is one of those whose "Inf" means no element (the Qs, the parallel
// losses and the op-amp's input resistance, gain-bandwidth, band width, slew rate and
// clipping); in a resistance or a length "Inf" is not a number.
PanelEntryReading ReadingOfPanelEntry(std::string_view text, bool takesInf);

// Whether a handler may store the text's value: a finite number (or "Inf" where it is
// taken). While the user types ("", "-", "1e") or after a slip ("abc") the stored value
// stays as it was.
bool PanelEntryStorable(std::string_view text, bool takesInf);

enum class CircuitPanel { Passive, Line, Active, Switched };

// The first shown edit of the panel whose text is not a finite number gets its box
// ("Not a Number:" or "Not a Finite Number:" with the edit's label and text in quotes);
// then the first that holds a number it cannot take: a negative size of a part, a gain or
// resistive constant of 0. True when a box was shown.
bool RefuseUnreadablePanelEntry(TMain& m, CircuitPanel panel);
