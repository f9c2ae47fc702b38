#pragma once
// The rubber-band selection of a window region (the `copy` record of records/data.h): the
// dotted band that follows the pointer while the user drags over a drawing, and the copy of
// that region, or of the whole drawing below the button band, to the clipboard.
//
// The band's moving corner is the pointer's client position as the mouse event gives it, so
// the band's corner sits under the pointer whatever the window frame looks like.

#include "gui/gui.h"
#include "records/data.h"

// Size from the anchor to the pointer (x, y in client pixels), remembered as the band last
// drawn, drawn dotted on the form's canvas; sets `drawn`.
void DrawRubberBand(copy& band, TForm* form, int x, int y);
// Redraws the band last drawn in the window colour.
void EraseRubberBand(copy& band, TForm* form);
// Puts the selected region (without its dotted border) or, with no selection, the client area
// below the button band (as wide as the larger of the client width and the scroll position)
// on the clipboard as a picture. A selection is used once: it is cleared here.
void CopyRegionToClipboard(copy& band, TForm* form, int scrollPosition);
