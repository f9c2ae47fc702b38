#pragma once
// The transfer-function painter: a section set drawn as typeset mathematics (standard,
// cascade or parallel form) with its title, design caption, date and notes, on a window, a
// printer page or the clipboard picture. One routine measures and draws: the layout is
// walked up to three times (measure at scale 1, measure at the fitted scale, draw), each
// pass through DrawPolynomialLine with its draw flag.

#include "poly/polyl.h"
#include "poly/polyml.h"
#include "records/param.h"

class TForm;
class TScrollBar;

// The width of the content last drawn; the clipboard picture takes its width from it.
// 0 until the first paint, which sets it to the target width.
inline int transferContentWidth = 0;

// Draws the set for its window (the window's scroll bar is configured on screen). At most
// one of the two flags is set; with toPrinter the caller has begun the print job.
void DrawTransferFunction(const polyml& set, TForm* window, TScrollBar* scrollBar, bool toPrinter,
                          bool toClipboard);

// Writes (draw) or measures one polynomial on one line. x: left edge in, advanced by the
// width out; y: top of the line in, the text height of "H" in the line font out. scale is the
// font scale (on the printer limited to 2 and written back). leading false leaves out the
// highest coefficient and formats with the snapshot's second scale.
void DrawPolynomialLine(int& x, int& y, const polyl& p, TForm* window, const param& snapshot,
                        bool scaledFonts, double& scale, const char* letter, bool draw,
                        bool parentheses, bool toPrinter, bool toClipboard, bool leading);
