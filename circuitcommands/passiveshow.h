#pragma once
// The passive and transmission-line circuit windows of the Circuits command: one window per
// kept filter filled from the circuit slots, placed in the cascade, captioned and shown, and
// the check of a realised line against what its medium can give.

#include <optional>
#include <string>

#include "app/designvalues.h"
#include "circuitwindows/linewindow.h"
#include "circuitwindows/passivewindow.h"
#include "lines/transline.h"

// Fills, places, captions and shows one passive circuit window for filter number n.
// The slots are read unless the main window is setting its controls from code.
inline SlotReading SlotReadingInForce() {
  return suppressControlEvents ? SlotReading::keepRecords : SlotReading::fromSlots;
}

void ShowPassiveCircuitWindow(TCirDraw* w, bool previousValid, int position, int n);
// The same for a transmission-line window: realised again from the circuit slots, its own
// refresh mark kept across that, Balance hidden and unticked on stripline and microstrip.
void ShowTxLineCircuitWindow(TCirTline* w, bool previousValid, int position, int n);

// The first line of a realised filter whose impedance the medium cannot give a strip width
// for ("Wid = Invalid" on the schematic): which filter (its caption number), which segment
// or stub, its impedance, and why. The line command says so once per build.
struct LineWidthBox {
  std::string heading, line1, line2;
};
std::optional<LineWidthBox> InvalidLineWidth(const transline& t, int position);

