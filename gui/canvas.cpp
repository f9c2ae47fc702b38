// The canvas, the recording device, bitmaps and pictures.
#include "gui/canvas.h"

#include <algorithm>

#include "gui/backend.h"
#include "gui/fontmetrics.h"
#include "gui/picture.h"

// ---- devices ---------------------------------------------------------------------------------

TCanvasDevice::~TCanvasDevice() {
  // The handle is cleared directly, not through setHandle, which would flush this half-destroyed
  // device and erase from attached_ while the loop walks it.
  for (TCanvas* c : attached_) c->handle_ = nullptr;
}

int TCanvasDevice::textWidth(const TFontState& font, const std::string& s) {
  return morvane::TextWidth(font, s);
}
int TCanvasDevice::textHeight(const TFontState& font) { return morvane::TextHeight(font); }

void TRecordingDevice::push(Record r) {
  // On a 100 x 50 surface a solid fill of (0, 0, 100, 50) covers everything, since right and
  // bottom are exclusive; one ending at 99 leaves a column visible, so the older records must
  // stay.
  bool coversAll = r.op == Op::FillRect && r.brush.style == bsSolid && r.rect.Left <= 0 && r.rect.Top <= 0 &&
                   r.rect.Right >= w_ && r.rect.Bottom >= h_;
  if (coversAll)
    records_.clear();
  else if (records_.size() >= kMaxRecords)
    records_.erase(records_.begin(), records_.begin() + kMaxRecords / 4);
  records_.push_back(std::move(r));
  // The backend is told after the record is stored, so it can already find it in records().
  if (TBackend* b = morvane::Backend()) b->deviceChanged(this);
}

void TRecordingDevice::resize(int w, int h) {
  // Negative sizes become 0. The new size is stored before push, and earlier records are kept, so
  // a replay meets the Resize at its place in the order.
  w_ = std::max(0, w);
  h_ = std::max(0, h);
  Record r;
  r.op = Op::Resize;
  r.rect = TRect(0, 0, w_, h_);
  push(std::move(r));
}

void TRecordingDevice::line(const TPenState& pen, TPoint a, TPoint b) {
  Record r;
  r.op = Op::Line;
  r.pen = pen;
  r.points = {a, b};
  push(std::move(r));
}

void TRecordingDevice::polyline(const TPenState& pen, const TPoint* points, int n) {
  Record r;
  r.op = Op::Polyline;
  r.pen = pen;
  // A null or empty point list still leaves a record, with no points in it.
  if (points && n > 0) r.points.assign(points, points + n);
  push(std::move(r));
}

void TRecordingDevice::arc(const TPenState& pen, TRect box, TPoint start, TPoint end) {
  Record r;
  r.op = Op::Arc;
  r.pen = pen;
  r.rect = box;
  r.points = {start, end};
  push(std::move(r));
}

void TRecordingDevice::pie(const TPenState& pen, const TBrushState& brush, TRect box, TPoint start,
                           TPoint end) {
  Record r;
  r.op = Op::Pie;
  r.pen = pen;
  r.brush = brush;
  r.rect = box;
  r.points = {start, end};
  push(std::move(r));
}

void TRecordingDevice::polygon(const TPenState& pen, const TBrushState& brush, const TPoint* points,
                               int n) {
  Record r;
  r.op = Op::Polygon;
  r.pen = pen;
  r.brush = brush;
  if (points && n > 0) r.points.assign(points, points + n);
  push(std::move(r));
}

void TRecordingDevice::rectangle(const TPenState& pen, const TBrushState& brush, TRect rc) {
  Record r;
  r.op = Op::Rectangle;
  r.pen = pen;
  r.brush = brush;
  r.rect = rc;
  push(std::move(r));
}

void TRecordingDevice::fillRect(const TBrushState& brush, TRect rc) {
  Record r;
  r.op = Op::FillRect;
  r.brush = brush;
  r.rect = rc;
  push(std::move(r));
}

void TRecordingDevice::text(const TFontState& font, TPoint p, const std::string& s, bool opaque,
                            TColor background) {
  Record r;
  r.op = Op::Text;
  r.font = font;
  r.points = {p};
  // The cell is measured with the same functions a caller uses for layout, so the recorded
  // rectangle matches the extent that the canvas reports.
  r.rect = TRect(p.x, p.y, p.x + textWidth(font, s), p.y + textHeight(font));
  r.text = s;
  r.opaque = opaque;
  r.background = background;
  push(std::move(r));
}

void TRecordingDevice::copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) {
  Record r;
  r.op = Op::CopyRect;
  r.rect = dest;
  r.srcRect = srcRect;
  // Only the source's address is kept, not its image, so the record does not show what the source
  // held at the time of the copy.
  r.source = src;
  push(std::move(r));
}

// ---- canvas ------------------------------------------------------------------------------------

TCanvas::TCanvas() = default;
TCanvas::TCanvas(HDC handle) { setHandle(handle); }
// Detaching takes this canvas out of the device's list; otherwise the device's destructor would
// later write to a dead canvas.
TCanvas::~TCanvas() { setHandle(nullptr); }

void TCanvas::setHandle(HDC h) {
  // Returning here also keeps a canvas from being listed twice in attached_ when the same handle
  // is set again.
  if (h == handle_) return;
  if (handle_) {
    handle_->flush();
    auto& v = handle_->attached_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  handle_ = h;
  if (h) h->attached_.push_back(this);
}

void TCanvas::done() {
  if (handle_) handle_->flush();
}

void TCanvas::MoveTo(int x, int y) { penPos_ = TPoint(x, y); }

namespace {

// A patterned pen's gaps take the canvas's brush, unless the brush is clear.
TPenState LinePen(const TPenState& pen, const TBrushState& brush) {
  // The change is made on a copy, so the canvas's own pen keeps its state. LineTo and Polyline use
  // this; the other shapes pass the pen as it is.
  TPenState p = pen;
  if (pen.style != psSolid && pen.style != psClear && brush.style != bsClear) {
    p.gapsFilled = true;
    p.gapColor = brush.color;
  }
  return p;
}

}  // namespace

void TCanvas::LineTo(int x, int y) {
  TPoint to(x, y);
  if (handle_) {
    handle_->line(LinePen(pen_.state(), brush_.state()), penPos_, to);
    done();
  }
  // The position moves even without a device, so a canvas pointed at one later goes on from the
  // right place. MoveTo(0, 0), LineTo(10, 0), LineTo(10, 5) gives two joined segments, the second
  // starting at the pixel the first left out.
  penPos_ = to;
}

void TCanvas::Polyline(const TPoint* points, int count) {
  // Unlike LineTo, this neither reads nor moves PenPos.
  if (!handle_ || !points || count < 1) return;
  handle_->polyline(LinePen(pen_.state(), brush_.state()), points, count);
  done();
}

void TCanvas::Polygon(const TPoint* points, int count) {
  if (!handle_ || !points || count < 1) return;
  handle_->polygon(pen_.state(), brush_.state(), points, count);
  done();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!handle_) return;
  handle_->arc(pen_.state(), TRect(x1, y1, x2, y2), TPoint(x3, y3), TPoint(x4, y4));
  done();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!handle_) return;
  handle_->pie(pen_.state(), brush_.state(), TRect(x1, y1, x2, y2), TPoint(x3, y3), TPoint(x4, y4));
  done();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  // A pie whose rays coincide is the whole filled ellipse.
  Pie(x1, y1, x2, y2, x2, (y1 + y2) / 2, x2, (y1 + y2) / 2);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!handle_) return;
  handle_->rectangle(pen_.state(), brush_.state(), TRect(x1, y1, x2, y2));
  done();
}

void TCanvas::FillRect(const TRect& r) {
  if (!handle_) return;
  handle_->fillRect(brush_.state(), r);
  done();
}

void TCanvas::TextOut(int x, int y, const std::string& s) {
  if (handle_) {
    // The brush decides the background: any style but bsClear fills the text cell with the brush
    // colour first.
    handle_->text(font_.state(), TPoint(x, y), s, brush_.Style() != bsClear, brush_.Color());
    done();
  }
  // The pen ends at the right edge of the text, at its top: 40 pixels of text drawn at x = 10
  // leave it at x = 50. This also holds with no device, as TextWidth then measures by itself.
  penPos_ = TPoint(x + TextWidth(s), y);
}

int TCanvas::TextWidth(const std::string& s) const {
  // The device measures when there is one, so that widths agree with the surface drawn on.
  return handle_ ? handle_->textWidth(font_.state(), s) : morvane::TextWidth(font_.state(), s);
}

int TCanvas::TextHeight(const std::string&) const {
  return handle_ ? handle_->textHeight(font_.state()) : morvane::TextHeight(font_.state());
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
  if (!handle_ || !source || !source->Handle()) return;
  handle_->copyRect(dest, source->Handle(), src);
  done();
}

// ---- bitmaps and pictures ------------------------------------------------------------------------

namespace {
std::unique_ptr<TCanvasDevice> makeSurface(TBackend::Surface kind, TComponent* holder, int w, int h) {
  if (TBackend* b = morvane::Backend())
    if (TCanvasDevice* d = b->createDevice(kind, holder, w, h)) return std::unique_ptr<TCanvasDevice>(d);
  return std::make_unique<TRecordingDevice>(w, h);
}
}  // namespace

namespace morvane {
std::unique_ptr<TCanvasDevice> MakeSurface(TBackend::Surface kind, TComponent* holder, int w, int h) {
  // Sizes are clamped here, so neither a backend nor the recording device is asked for a negative
  // size.
  return makeSurface(kind, holder, std::max(0, w), std::max(0, h));
}
}  // namespace morvane

TBitmap::TBitmap() : TBitmap(0, 0) {}

TBitmap::TBitmap(int w, int h) : TBitmap(w, h, nullptr) {}

TBitmap::TBitmap(int w, int h, TComponent* holder)
    : device_(morvane::MakeSurface(TBackend::Surface::Bitmap, holder, w, h)) {
  canvas_.setHandle(device_.get());
}

// The canvas lets go in the destructor body, while device_ still exists, because setHandle flushes
// the device and edits its list.
TBitmap::~TBitmap() { canvas_.setHandle(nullptr); }

int TBitmap::Width() const { return device_->width(); }
int TBitmap::Height() const { return device_->height(); }

void TBitmap::setSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  // An unchanged size returns early, which spares a recording device a needless Resize record.
  if (w == Width() && h == Height()) return;
  device_->resize(w, h);
}

// Null when a backend supplied the surface, so callers must test the result.
TRecordingDevice* TBitmap::recording() const { return dynamic_cast<TRecordingDevice*>(device_.get()); }

void TBitmap::Assign(const TBitmap* other) {
  if (!other || other == this) return;
  // Taking the source's size first makes both rectangles equal, so the copy is not stretched.
  setSize(other->Width(), other->Height());
  TRect all(0, 0, other->Width(), other->Height());
  device_->copyRect(all, other->device(), all);
  // The copy went straight to the device and not through the canvas, so the flush that done()
  // would give is called by hand.
  device_->flush();
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TBitmap* TPicture::Bitmap() {
  // The first call creates an empty 0 x 0 bitmap and reports a change, so callers get a bitmap
  // even from an empty picture.
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(0, 0, holder_);
    changed();
  }
  return bitmap_.get();
}

TBitmap* TPicture::createBlank(int w, int h) {
  // This destroys the previous bitmap, so pointers obtained earlier from Bitmap() end here. The
  // white fill comes before changed(), so whoever reacts finds the finished surface.
  bitmap_ = std::make_unique<TBitmap>(w, h, holder_);
  bitmap_->device()->fillRect(TBrushState{clWhite, bsSolid}, TRect(0, 0, bitmap_->Width(), bitmap_->Height()));
  bitmap_->device()->flush();
  changed();
  return bitmap_.get();
}

void TPicture::Assign(const TPicture* other) {
  // Without this test, self-assignment would replace bitmap_ with an empty one and then copy that
  // onto itself, losing the image.
  if (other == this) return;
  if (!other || !other->bitmap_) {
    bitmap_.reset();
  } else {
    bitmap_ = std::make_unique<TBitmap>(0, 0, holder_);
    bitmap_->Assign(other->bitmap_.get());
  }
  changed();
}

void TPicture::Assign(const TBitmap* bitmap) {
  if (!bitmap) {
    bitmap_.reset();
  } else if (bitmap != bitmap_.get()) {
    // The copy is completed before the old bitmap is released. Passing the picture's own bitmap
    // skips the copy but still reports a change, which suits a caller that has drawn on it.
    auto copy = std::make_unique<TBitmap>(0, 0, holder_);
    copy->Assign(bitmap);
    bitmap_ = std::move(copy);
  }
  changed();
}
