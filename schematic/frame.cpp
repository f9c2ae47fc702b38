/*
 * Opens and closes one painting of a schematic on the window, a printer page or the clipboard
 * picture. The constructor claims the global paintingBusy flag and reads the target's size;
 * begin() then sets up the scroll bar, points the shared `graphics` canvas at the target, sets its
 * attributes and returns the left origin. The destructor hands a clipboard picture over, detaches
 * the canvas and frees the flag. The painter must size its drawing between construction and
 * begin(), because the origin and the scroll range depend on that size.
 */
#include "schematic/frame.h"

#include <algorithm>

#include "app/graphicsform.h"
#include "app/startup.h"

void DrawJunctionDot(int x, int y, int rx, int ry) {
  if (graphics == nullptr) return;
  TCanvas* c = graphics->Canvas();
  const TColor brush = c->Brush()->Color();
  const TBrushStyle style = c->Brush()->Style();
  c->Brush()->setColor(c->Pen()->Color());
  c->Brush()->setStyle(bsSolid);
  // Two pies from the same corner: the whole ellipse, filled.
  c->Pie(x - rx, y - ry, x + rx, y + ry, x + rx, y + ry, x + rx, y + ry);
  c->Brush()->setColor(brush);
  c->Brush()->setStyle(style);
}

void ClearPassiveMarks() {}

namespace morvane::schematic {

SchematicFrame::SchematicFrame(TForm* window, TScrollBar* scrollBar, bool toPrinter,
                               bool toClipboard)
    : window_(window), scrollBar_(scrollBar) {
  // An inactive frame leaves the flag alone: it may belong to the painting already under way, and
  // the destructor skips its cleanup when active_ is false.
  if (paintingBusy || graphics == nullptr || window == nullptr) return;
  paintingBusy = true;
  active_ = true;
  target_ = toPrinter ? Target::Printer : toClipboard ? Target::Clipboard : Target::Screen;
  if (onPaper()) {
    width_ = Printer()->PageWidth();
    height_ = Printer()->PageHeight();
  } else {
    width_ = window->ClientWidth();
    height_ = window->ClientHeight();
  }
  ink_ = onPaper() ? clBlack : clWindowText;
}

SchematicFrame::~SchematicFrame() {
  if (!active_) return;
  // A painter that returned before begin() has drawn no picture, so the clipboard keeps what it
  // holds.
  if (begun_ && onClipboard()) {
    TImage* clip = graphics->MonClip;
    graphics->Canvas()->setHandle(window_->Canvas()->Handle());
    Clipboard()->Assign(clip->Picture());
    clip->Picture()->Assign(static_cast<const TPicture*>(nullptr));
  }
  // Let go of the target: a shared canvas left on this window's surface would flush it
  // again when the next painter points it elsewhere, and that flush repaints the whole
  // window a second time.
  if (begun_) graphics->Canvas()->setHandle(nullptr);
  paintingBusy = false;
}

int SchematicFrame::across(int k) const {
  return onPaper() ? k * width_ / 1024 : k;
}

int SchematicFrame::down(int k) const {
  return onPaper() ? k * height_ / 721 : k;
}

int SchematicFrame::topBand() const {
  if (const auto* band = dynamic_cast<const SchematicBand*>(window_)) return band->bandHeight();
  return 2 * toolbarHeight;
}

void SchematicFrame::growClientHeight(int extra) {
  // begin() sizes the clipboard picture from height_, so growth after it would come too late and
  // is ignored.
  if (!onClipboard() || begun_ || extra <= 0) return;
  window_->setClientHeight(window_->ClientHeight() + extra);
  height_ = window_->ClientHeight();
}

int SchematicFrame::scrollBarHeight() const {
  return scrollBar_ != nullptr && scrollShown_ ? scrollBar_->Height() : 0;
}

TCanvas* SchematicFrame::canvas() const { return graphics->Canvas(); }

int SchematicFrame::begin(int unit, int columns, int drawingWidth) {
  begun_ = true;
  int x0 = 0;
  if (onPaper()) {
    // Centred on the page: width 2048 with 10 columns of 100 gives 1024 - 500 = 524.
    x0 = width_ / 2 - columns * unit / 2;
  } else {
    scrollShown_ = onScreen() && width_ < drawingWidth;
    if (onScreen() && scrollBar_ != nullptr) {
      scrollBar_->setMax(500);
      scrollBar_->setLargeChange(100);
      scrollBar_->setSmallChange(2);
      scrollBar_->setPosition(std::min(scrollBar_->Position(), 500));
      scrollBar_->setTabStop(false);
      scrollBar_->setPageSize(std::clamp(scrollBar_->PageSize(), 1, 499));
      // The thumb shows the visible share of the drawing: 700 of 1000 pixels gives 500 * 700 /
      // 1000 = 350. The clamp keeps it from 1 to 499, below the maximum of 500.
      scrollBar_->setPageSize(std::clamp(500 * width_ / std::max(1, drawingWidth), 1, 499));
      scrollBar_->setBounds(0, height_ - scrollBar_->Height(), width_, scrollBar_->Height());
      scrollBar_->setVisible(scrollShown_);
    }
    if (scrollShown_ && scrollBar_ != nullptr) {
      // Continuing those numbers, position 150 shifts by 700 * 150 / 350 = 300, which brings the
      // drawing's right edge to the window's. Positions beyond that are capped at drawingWidth -
      // width_.
      shift_ = std::min(std::max(0, width_ * scrollBar_->Position() / std::max(1, scrollBar_->PageSize())),
                        std::max(0, drawingWidth - width_));
    }
    x0 = std::max(unit, width_ / 2 - columns * unit / 2) - shift_;
  }

  TCanvas* c = graphics->Canvas();
  TImage* clip = graphics->MonClip;
  if (onClipboard()) {
    clip->Picture()->Assign(static_cast<const TPicture*>(nullptr));
    clip->setBounds(0, 0, std::max(width_, 2 * x0 + columns * unit),
                    std::max(1, height_ - topBand()));
  }
  c->setHandle(nullptr);
  TCanvas* target = onPaper() ? Printer()->Canvas() : onClipboard() ? clip->Canvas() : window_->Canvas();
  // The measuring device replaces the window for screen paintings only; paper and clipboard go to
  // their own canvas.
  c->setHandle(onScreen() && schematicMeasuringDevice != nullptr ? schematicMeasuringDevice : target->Handle());
  c->Brush()->setColor(onPaper() ? clWhite : clWindow);
  c->Brush()->setStyle(bsSolid);
  c->Pen()->setColor(ink_);
  c->Pen()->setWidth(onPaper() ? std::max(1, width_ / 1024) : 1);
  c->Pen()->setStyle(psSolid);
  c->Font()->setName("Arial");
  c->Font()->setColor(ink_);
  // The fill starts below the button band so that the buttons are not painted over; a printer page
  // is not filled.
  if (onScreen())
    c->FillRect(TRect(0, topBand(), width_, height_));
  else if (onClipboard())
    c->FillRect(TRect(0, 0, clip->Width(), clip->Height()));
  return x0;
}

}  // namespace morvane::schematic
