/*
 * Draws, erases and copies a drag selection of a form. Drawing and erasing borrow the shared
 * surface's canvas, pointed at the form's device for the call and at nothing afterwards. A draw
 * records its anchor and size as the previous band and an erase retraces that record, so a moving
 * band has to be erased before the next draw overwrites it.
 */
#include "app/rubberband.h"

#include <algorithm>
#include <cstdlib>

#include "app/graphicsform.h"
#include "app/startup.h"

namespace {

void outline(TCanvas* c, int x, int y, int w, int h) {
  c->MoveTo(x, y);
  c->LineTo(x + w, y);
  c->LineTo(x + w, y + h);
  c->LineTo(x, y + h);
  c->LineTo(x, y);
}

}  // namespace

void DrawRubberBand(copy& band, TForm* form, int x, int y) {
  if (graphics == nullptr || form == nullptr) return;
  TCanvas* c = graphics->Canvas();
  c->setHandle(form->Canvas()->Handle());
  // The size is signed: a drag up or to the left makes it negative, which outline draws as it
  // stands.
  band.width = x - band.anchorX;
  band.height = y - band.anchorY;
  band.previousWidth = band.width;
  band.previousHeight = band.height;
  band.previousAnchorX = band.anchorX;
  band.previousAnchorY = band.anchorY;
  c->Pen()->setStyle(psDot);
  outline(c, band.anchorX, band.anchorY, band.width, band.height);
  c->Pen()->setStyle(psSolid);
  band.drawn = 1;
  c->setHandle(nullptr);
}

void EraseRubberBand(copy& band, TForm* form) {
  if (graphics == nullptr || form == nullptr) return;
  TCanvas* c = graphics->Canvas();
  c->setHandle(form->Canvas()->Handle());
  // The pen is solid here, as DrawRubberBand left it, so the line covers the dots wherever they
  // fell.
  c->Pen()->setColor(clWindow);
  outline(c, band.previousAnchorX, band.previousAnchorY, band.previousWidth, band.previousHeight);
  c->Pen()->setColor(clWindowText);
  c->setHandle(nullptr);
}

void CopyRegionToClipboard(copy& band, TForm* form, int scrollPosition) {
  if (form == nullptr) return;
  TImage image(form);
  const int clientW = form->ClientWidth();
  const int clientH = form->ClientHeight();
  if (band.selected) {
    band.dragging = 0;
    band.selected = 0;
    // Turns a signed band into a corner and a size: anchor 100 with width -30 gives left 70 and w
    // 30.
    const int left = std::min(band.anchorX, band.anchorX + band.width);
    const int top = std::min(band.anchorY, band.anchorY + band.height);
    // Cut at the client edge, and at least 1 for a band without width.
    const int w = std::max(1, std::min(clientW - left, std::abs(band.width)));
    const int h = std::max(1, std::min(clientH - top, std::abs(band.height)));
    image.setBounds(left, top, w, h);
    // One pixel in on every side, so that the dotted border stays out of the picture.
    image.Canvas()->CopyRect(TRect(1, 1, w - 1, h - 1), form->Canvas(),
                             TRect(left + 1, top + 1, left + w - 1, top + h - 1));
  } else {
    const int w = std::max(clientW, scrollPosition);
    const int h = std::max(1, clientH - toolbarHeight);
    image.setBounds(0, 0, w, h);
    image.Canvas()->CopyRect(TRect(0, 0, clientW, clientH), form->Canvas(),
                             TRect(0, toolbarHeight, clientW, clientH + toolbarHeight));
  }
  Clipboard()->Assign(image.Picture());
}
