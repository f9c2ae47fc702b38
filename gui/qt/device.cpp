#include "gui/qt/device.h"
#include "gui/qt/widestroke.h"

#include <QPainter>
#include <QPrinter>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace morvane::qt {

PenSpec penSpec(const TPenState& pen) {
  PenSpec style;
  style.color = resolveColor(pen.color);
  style.width = pen.width;
  style.clear = pen.style == psClear;
  // Styled pens are cosmetic patterns; wider pens always draw solid.
  if (pen.width <= 1) {
    switch (pen.style) {
      case psDot: style.dashes = {3, 3}; break;
      case psDash: style.dashes = {18, 6}; break;
      case psDashDot: style.dashes = {9, 6, 3, 6}; break;
      case psDashDotDot: style.dashes = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
    style.gapsFilled = pen.gapsFilled && !style.dashes.isEmpty();
    style.gapColor = resolveColor(pen.gapColor);
  }
  return style;
}

BrushSpec brushSpec(const TBrushState& brush) {
  BrushSpec style;
  style.color = resolveColor(brush.color);
  style.clear = brush.style == bsClear;
  style.pattern = brush.style == bsHorizontal ? Qt::HorPattern
                 : brush.style == bsVertical ? Qt::VerPattern
                                             : Qt::SolidPattern;
  return style;
}

FontSpec fontSpec(const TFontState& font) {
  FontSpec style;
  style.name = font.name;
  style.pixelHeight = font.pixelHeight;
  style.bold = (font.style & fsBold) != 0;
  style.italic = (font.style & fsItalic) != 0;
  style.underline = (font.style & fsUnderline) != 0;
  style.strikeOut = (font.style & fsStrikeOut) != 0;
  return style;
}

void QtDevice::usePen(const TPenState& pen) {
  if (penSet_ && pen == pen_) return;
  pen_ = pen;
  penSet_ = true;
  painter_.setPen(penSpec(pen));
}

void QtDevice::useBrush(const TBrushState& brush) {
  if (brushSet_ && brush == brush_) return;
  brush_ = brush;
  brushSet_ = true;
  painter_.setBrush(brushSpec(brush));
}

void QtDevice::line(const TPenState& pen, TPoint a, TPoint b) {
  usePen(pen);
  painter_.line(a.x, a.y, b.x, b.y);
}

void QtDevice::polyline(const TPenState& pen, const TPoint* points, int n) {
  if (n < 2) return;
  usePen(pen);
  points_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) points_[std::size_t(i)] = QPoint(points[i].x, points[i].y);
  painter_.polyline(points_.data(), n);
}

void QtDevice::arc(const TPenState& pen, TRect box, TPoint start, TPoint end) {
  usePen(pen);
  painter_.arc(box.Left, box.Top, box.Right, box.Bottom, start.x, start.y, end.x, end.y);
}

void QtDevice::pie(const TPenState& pen, const TBrushState& brush, TRect box, TPoint start,
                   TPoint end) {
  usePen(pen);
  useBrush(brush);
  painter_.pie(box.Left, box.Top, box.Right, box.Bottom, start.x, start.y, end.x, end.y);
}

void QtDevice::polygon(const TPenState& pen, const TBrushState& brush, const TPoint* points, int n) {
  if (n < 2) return;
  usePen(pen);
  useBrush(brush);
  points_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) points_[std::size_t(i)] = QPoint(points[i].x, points[i].y);
  painter_.polygon(points_.data(), n);
}

void QtDevice::rectangle(const TPenState& pen, const TBrushState& brush, TRect r) {
  usePen(pen);
  useBrush(brush);
  painter_.rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void QtDevice::fillRect(const TBrushState& brush, TRect r) {
  useBrush(brush);
  painter_.fillRect(r.Left, r.Top, r.Right, r.Bottom);
}

void QtDevice::text(const TFontState& font, TPoint p, const std::string& s, bool opaque,
                    TColor background) {
  useBrush(TBrushState{background, opaque ? bsSolid : bsClear});
  painter_.setFont(fontSpec(font), resolveColor(font.color));
  painter_.textOut(p.x, p.y, toQString(s));
}

void QtDevice::copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) {
  auto* source = dynamic_cast<QtDevice*>(src);
  if (!source || !source->pixels()) return;
  auto rect = [](const TRect& r) {
    return QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                 QSize(std::abs(r.Width()), std::abs(r.Height())));
  };
  painter_.copyRect(rect(dest), *source->pixels(), rect(srcRect));
}

int QtDevice::textWidth(const TFontState& font, const std::string& s) {
  painter_.setFont(fontSpec(font), resolveColor(font.color));
  return painter_.textWidth(toQString(s));
}

int QtDevice::textHeight(const TFontState& font) {
  painter_.setFont(fontSpec(font), resolveColor(font.color));
  return painter_.textHeight();
}

// ---------------------------------------------------------------------------------------

namespace {

// The pixels of a fill or a box (rectangles exclude their right column and bottom row).
QRect fillBox(TRect r) {
  return QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
               QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1));
}

// Pixels an outline may reach beyond its points or box.
int penMargin(const TPenState& pen) { return std::max(1, pen.width) + 2; }

// Pixel buffers of released surfaces, kept for the next ones: a fresh buffer costs a page
// fault per 4 KiB on first touch, which dominates opening and resizing windows.
class BufferPool {
 public:
  static constexpr std::size_t kMaxBuffers = 8;
  static constexpr std::size_t kMaxPixels = std::size_t(16) << 20;  // 64 MiB in all

  std::unique_ptr<QRgb[]> take(std::size_t pixels, std::size_t& capacity) {
    std::size_t best = free_.size();
    for (std::size_t i = 0; i < free_.size(); ++i)
      if (free_[i].capacity >= pixels && free_[i].capacity <= 2 * pixels + 4096 &&
          (best == free_.size() || free_[i].capacity < free_[best].capacity))
        best = i;
    if (best < free_.size()) {
      capacity = free_[best].capacity;
      std::unique_ptr<QRgb[]> data = std::move(free_[best].data);
      held_ -= capacity;
      free_.erase(free_.begin() + std::ptrdiff_t(best));
      return data;
    }
    capacity = pixels;
    return std::unique_ptr<QRgb[]>(new QRgb[std::max<std::size_t>(pixels, 1)]);
  }
  void give(std::unique_ptr<QRgb[]> data, std::size_t capacity) {
    if (!data || capacity > kMaxPixels / 2) return;
    while (!free_.empty() && (free_.size() >= kMaxBuffers || held_ + capacity > kMaxPixels)) {
      held_ -= free_.front().capacity;
      free_.erase(free_.begin());
    }
    free_.push_back({std::move(data), capacity});
    held_ += capacity;
  }

 private:
  struct Entry {
    std::unique_ptr<QRgb[]> data;
    std::size_t capacity;
  };
  std::vector<Entry> free_;
  std::size_t held_ = 0;
};

BufferPool& pool() {
  static BufferPool p;
  return p;
}

}  // namespace

QImageDevice::QImageDevice(int w, int h, const QColor& fill) {
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  painter_.attach(&image_);
  painter_.beforeBegin = [this] { makePixels(); };
  painter_.beforeDraw = [this] {
    if (erase_.pending && !fillingOver_) applyPendingErase();
  };
  if (fill != QColor(Qt::white)) {
    makePixels();
    if (!image_.isNull()) image_.fill(fill);
  }
}

QImageDevice::~QImageDevice() {
  painter_.detach();
  image_ = QImage();
  pool().give(std::move(buffer_), capacity_);
}

void QImageDevice::makePixels() const {
  if (made_) return;
  made_ = true;
  stride_ = width_;
  buffer_ = pool().take(std::size_t(width_) * std::size_t(height_), capacity_);
  const_cast<QImageDevice*>(this)->wrap(width_, height_);
  if (!image_.isNull()) image_.fill(qRgb(255, 255, 255));
}

void QImageDevice::wrap(int w, int h) {
  if (w == 0 || h == 0)
    image_ = QImage();
  else
    image_ = QImage(reinterpret_cast<uchar*>(buffer_.get()), w, h, qsizetype(stride_) * 4,
                    QImage::Format_RGB32);
}

void QImageDevice::adoptDetached() {
  // Something made the image its own copy (copy-on-write): take its pixels back.
  if (image_.isNull() || image_.constBits() == reinterpret_cast<const uchar*>(buffer_.get())) return;
  const QImage own = image_;
  wrap(own.width(), own.height());
  for (int y = 0; y < own.height(); ++y)
    std::memcpy(image_.scanLine(y), own.constScanLine(y), std::size_t(own.width()) * 4);
}

void QImageDevice::resize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  const int ow = width_, oh = height_;
  if (w == ow && h == oh) return;
  settle();
  drawnAtOnce(QRect(0, 0, std::max(w, ow), std::max(h, oh)));
  if (erase_.pending) applyPendingErase();
  width_ = w;
  height_ = h;
  if (!made_) return;  // still all white: the new size is white too
  painter_.suspend();
  adoptDetached();
  if (w <= stride_ && std::size_t(h) * std::size_t(stride_) <= capacity_ && w > 0) {
    // In place: the rows keep their stride, so the pixels inside both sizes stay put.
    wrap(w, h);
  } else {
    std::size_t capacity = 0;
    std::unique_ptr<QRgb[]> grown = pool().take(std::size_t(w) * std::size_t(h), capacity);
    const int keepW = std::min(w, ow), keepH = std::min(h, oh);
    for (int y = 0; y < keepH; ++y)
      std::memcpy(grown.get() + std::size_t(y) * std::size_t(w), image_.constScanLine(y),
                  std::size_t(keepW) * 4);
    image_ = QImage();
    pool().give(std::move(buffer_), capacity_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    stride_ = w;
    wrap(w, h);
  }
  // What was not inside the old size is new: white.
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    const int from = y < oh ? std::min(ow, w) : 0;
    std::fill(line + from, line + w, white);
  }
}

void QImageDevice::strokeWide(const TPenState& pen, const TPoint* points, int n) {
  // Through the painter's own image: begun, it has made the pixels and its own copy of
  // them, so these writes land where its drawing does.
  if (painter_.begin() == nullptr) return;
  auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_.constBits()));
  const int stride = int(image_.bytesPerLine() / 4);
  thickPoints_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) thickPoints_[std::size_t(i)] = QPoint(points[i].x, points[i].y);
  StrokeWidePolyline(pixels, stride, image_.width(), image_.height(), thickPoints_.data(), n,
                     pen.width, resolveColor(pen.color).rgb());
}

void QImageDevice::drawLine(const TPenState& pen, TPoint a, TPoint b) {
  if (pen.width <= 1 || pen.style == psClear) {
    QtDevice::line(pen, a, b);
    return;
  }
  const TPoint points[] = {a, b};
  strokeWide(pen, points, 2);
}

void QImageDevice::drawFill(const TBrushState& brush, TRect r) {
  const QColor color = resolveColor(brush.color);
  if (brush.style != bsSolid || color.alpha() != 255 || width_ <= 0 || height_ <= 0) {
    QtDevice::fillRect(brush, r);
    return;
  }
  const QRect whole(0, 0, width_, height_);
  const QRect box = fillBox(r) & whole;
  if (box == whole) {
    // Everything drawn so far is covered: the fill waits.
    erase_.pending = true;
    erase_.color = color;
    erase_.left = QRegion(whole);
    return;
  }
  if (!erase_.pending) {
    QtDevice::fillRect(brush, r);
    return;
  }
  // Drawn over the waiting fill, which then leaves this box alone.
  erase_.left -= box;
  fillingOver_ = true;
  QtDevice::fillRect(brush, r);
  fillingOver_ = false;
  if (erase_.left.isEmpty()) erase_.pending = false;
}

void QImageDevice::applyPendingErase() {
  erase_.pending = false;
  const QRegion left = std::move(erase_.left);
  erase_.left = QRegion();
  if (left.isEmpty()) return;
  QPainter* p = painter_.begin();
  if (p == nullptr) return;
  for (const QRect& box : left) p->fillRect(box, erase_.color);
}

void QImageDevice::drawPolyline(const TPenState& pen, const TPoint* points, int n) {
  if (n < 2 || pen.width <= 1 || pen.style == psClear) {
    QtDevice::polyline(pen, points, n);
    return;
  }
  strokeWide(pen, points, n);
}

void QImageDevice::erase(const QColor& color) {
  settle();
  if (QPainter* p = painter_.begin()) p->fillRect(image_.rect(), color);
  drawnAtOnce(QRect(0, 0, width_, height_));
}

void QImageDevice::setImage(const QImage& image) {
  recording_ = false;  // every pixel is replaced
  drawnAtOnce(QRect(0, 0, std::max(width_, image.width()), std::max(height_, image.height())));
  erase_ = PendingErase{};
  painter_.suspend();
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  makePixels();
  image_ = QImage();
  width_ = height_ = 0;  // nothing of the old pixels is kept
  resize(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(image_.scanLine(y), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
}

// ---- the paint's record ------------------------------------------------------------------

namespace {

// More calls than any window's paint: a surface drawn on for ever without an erase or a
// read draws what it has instead of keeping more.
constexpr std::size_t kMaxRecordedCalls = std::size_t(1) << 18;

// Beyond this many boxes, the changes are taken as the whole surface.
constexpr int kMaxChangedBoxes = 256;

}  // namespace

DrawCall* QImageDevice::recordCall(DrawCall::Kind kind) {
  if (!recording_) return nullptr;
  if (now_.size() >= kMaxRecordedCalls) {
    settle();
    return nullptr;
  }
  return &now_.add(kind);
}

void QImageDevice::drawnAtOnce(const QRect& bounds) {
  keptValid_ = false;
  changed_ += bounds & QRect(0, 0, width_, height_);
  if (changed_.rectCount() > kMaxChangedBoxes) changed_ = QRegion(changed_.boundingRect());
}

void QImageDevice::line(const TPenState& pen, TPoint a, TPoint b) {
  const TPoint ends[] = {a, b};
  const QRect bounds = PointsBounds(ends, 2, penMargin(pen));
  if (DrawCall* call = recordCall(DrawCall::Kind::Line)) {
    call->pen = pen;
    call->a = a;
    call->b = b;
    call->bounds = bounds;
    return;
  }
  drawLine(pen, a, b);
  drawnAtOnce(bounds);
}

void QImageDevice::polyline(const TPenState& pen, const TPoint* points, int n) {
  if (n < 1) return;
  const QRect bounds = PointsBounds(points, std::size_t(n), penMargin(pen));
  if (DrawCall* call = recordCall(DrawCall::Kind::Polyline)) {
    call->pen = pen;
    now_.addPoints(*call, points, n);
    call->bounds = bounds;
    return;
  }
  drawPolyline(pen, points, n);
  drawnAtOnce(bounds);
}

void QImageDevice::arc(const TPenState& pen, TRect box, TPoint start, TPoint end) {
  const int m = penMargin(pen);
  const QRect bounds = fillBox(box).adjusted(-m, -m, m, m);
  if (DrawCall* call = recordCall(DrawCall::Kind::Arc)) {
    call->pen = pen;
    call->rect = box;
    call->a = start;
    call->b = end;
    call->bounds = bounds;
    return;
  }
  QtDevice::arc(pen, box, start, end);
  drawnAtOnce(bounds);
}

void QImageDevice::pie(const TPenState& pen, const TBrushState& brush, TRect box, TPoint start,
                       TPoint end) {
  const int m = penMargin(pen);
  const QRect bounds = fillBox(box).adjusted(-m, -m, m, m);
  if (DrawCall* call = recordCall(DrawCall::Kind::Pie)) {
    call->pen = pen;
    call->brush = brush;
    call->rect = box;
    call->a = start;
    call->b = end;
    call->bounds = bounds;
    return;
  }
  QtDevice::pie(pen, brush, box, start, end);
  drawnAtOnce(bounds);
}

void QImageDevice::polygon(const TPenState& pen, const TBrushState& brush, const TPoint* points, int n) {
  if (n < 1) return;
  const QRect bounds = PointsBounds(points, std::size_t(n), penMargin(pen));
  if (DrawCall* call = recordCall(DrawCall::Kind::Polygon)) {
    call->pen = pen;
    call->brush = brush;
    now_.addPoints(*call, points, n);
    call->bounds = bounds;
    return;
  }
  QtDevice::polygon(pen, brush, points, n);
  drawnAtOnce(bounds);
}

void QImageDevice::rectangle(const TPenState& pen, const TBrushState& brush, TRect r) {
  const int m = penMargin(pen);
  const QRect bounds = fillBox(r).adjusted(-m, -m, m, m);
  if (DrawCall* call = recordCall(DrawCall::Kind::Rectangle)) {
    call->pen = pen;
    call->brush = brush;
    call->rect = r;
    call->bounds = bounds;
    return;
  }
  QtDevice::rectangle(pen, brush, r);
  drawnAtOnce(bounds);
}

void QImageDevice::fillRect(const TBrushState& brush, TRect r) {
  const QRect whole(0, 0, width_, height_);
  const QColor color = resolveColor(brush.color);
  if (brush.style == bsSolid && color.alpha() == 255 && !whole.isEmpty() && (fillBox(r) & whole) == whole) {
    // The erase of a paint: what was recorded before it is covered.
    recording_ = true;
    now_.restart(color);
    return;
  }
  const QRect bounds = fillBox(r).adjusted(-1, -1, 1, 1);
  if (DrawCall* call = recordCall(DrawCall::Kind::FillRect)) {
    call->brush = brush;
    call->rect = r;
    call->bounds = bounds;
    return;
  }
  drawFill(brush, r);
  drawnAtOnce(bounds);
}

void QImageDevice::text(const TFontState& font, TPoint p, const std::string& s, bool opaque,
                        TColor background) {
  // The cell, and as much again around it for glyphs that reach out of it.
  const int h = textHeight(font);
  const QRect bounds = QRect(p.x, p.y, textWidth(font, s), h).adjusted(-h - 2, -h - 2, h + 2, h + 2);
  if (DrawCall* call = recordCall(DrawCall::Kind::Text)) {
    call->font = font;
    call->a = p;
    call->text = s;
    call->opaque = opaque;
    call->background = background;
    call->bounds = bounds;
    return;
  }
  QtDevice::text(font, p, s, opaque, background);
  drawnAtOnce(bounds);
}

void QImageDevice::copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) {
  // The source's pixels are read now, as the call is made: the paint so far is drawn first.
  settle();
  QtDevice::copyRect(dest, src, srcRect);
  drawnAtOnce(fillBox(dest));
}

void QImageDevice::draw(const DrawingRecord& record, const DrawCall& call) {
  switch (call.kind) {
    case DrawCall::Kind::Line: drawLine(call.pen, call.a, call.b); break;
    case DrawCall::Kind::Polyline:
      drawPolyline(call.pen, record.points(call), int(call.count));
      break;
    case DrawCall::Kind::Arc: QtDevice::arc(call.pen, call.rect, call.a, call.b); break;
    case DrawCall::Kind::Pie: QtDevice::pie(call.pen, call.brush, call.rect, call.a, call.b); break;
    case DrawCall::Kind::Polygon:
      QtDevice::polygon(call.pen, call.brush, record.points(call), int(call.count));
      break;
    case DrawCall::Kind::Rectangle: QtDevice::rectangle(call.pen, call.brush, call.rect); break;
    case DrawCall::Kind::FillRect: drawFill(call.brush, call.rect); break;
    case DrawCall::Kind::Text:
      QtDevice::text(call.font, call.a, call.text, call.opaque, call.background);
      break;
  }
}

void QImageDevice::drawWhole(const DrawingRecord& record) {
  erase_.pending = true;
  erase_.color = record.erase();
  erase_.left = QRegion(QRect(0, 0, width_, height_));
  for (std::size_t i = 0; i < record.size(); ++i) draw(record, record[i]);
}

void QImageDevice::drawInside(const DrawingRecord& record, const QRegion& region) {
  QPainter* p = painter_.begin();
  if (p == nullptr) return;
  // A fill is drawn where it meets the region only. The other calls that may reach into it
  // are drawn whole, as a paint from scratch draws them, and the pixels they may reach
  // outside it are put back after: clipping could place a clipped line's pixels otherwise.
  const QRect whole = image_.rect();
  std::vector<std::size_t> reaching;
  std::vector<QRect> reach;
  for (std::size_t i = 0; i < record.size(); ++i)
    if (region.intersects(record[i].bounds)) {
      reaching.push_back(i);
      AddReach(record, record[i], reach);
    }
  const QRegion outside = (RegionOf(reach) & whole) - region;
  uchar* bits = const_cast<uchar*>(image_.constBits());
  const std::size_t stride = std::size_t(image_.bytesPerLine());
  std::size_t kept = 0;
  for (const QRect& r : outside) kept += std::size_t(r.width()) * std::size_t(r.height());
  outside_.resize(kept);
  QRgb* to = outside_.data();
  for (const QRect& r : outside)
    for (int y = r.top(); y <= r.bottom(); ++y, to += r.width())
      std::memcpy(to, bits + std::size_t(y) * stride + std::size_t(r.left()) * 4, std::size_t(r.width()) * 4);
  for (const QRect& r : region) p->fillRect(r, record.erase());
  for (std::size_t i : reaching) {
    const DrawCall& call = record[i];
    if (call.kind != DrawCall::Kind::FillRect) {
      draw(record, call);
      continue;
    }
    for (const QRect& r : region)
      if (const QRect box = fillBox(call.rect) & r; !box.isEmpty())
        QtDevice::fillRect(call.brush, TRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1));
  }
  const QRgb* from = outside_.data();
  for (const QRect& r : outside)
    for (int y = r.top(); y <= r.bottom(); ++y, from += r.width())
      std::memcpy(bits + std::size_t(y) * stride + std::size_t(r.left()) * 4, from, std::size_t(r.width()) * 4);
}

void QImageDevice::settle() {
  if (!recording_) return;
  recording_ = false;
  const QRect whole(0, 0, width_, height_);
  if (!keptValid_ || kept_.erase() != now_.erase()) {
    drawWhole(now_);
    changed_ = QRegion(whole);
  } else if (const QRegion region = ChangedRegion(kept_, now_) & whole; !region.isEmpty()) {
    // Most of the surface changed: drawing it all costs less than keeping what stays.
    std::int64_t area = 0;
    for (const QRect& r : region) area += std::int64_t(r.width()) * r.height();
    if (2 * area > std::int64_t(width_) * height_)
      drawWhole(now_);
    else
      drawInside(now_, region);
    changed_ += region;
    if (changed_.rectCount() > kMaxChangedBoxes) changed_ = QRegion(changed_.boundingRect());
  }
  std::swap(kept_, now_);
  keptValid_ = true;
}

QRegion QImageDevice::takeChanged() {
  settle();
  return std::exchange(changed_, QRegion());
}

// ---------------------------------------------------------------------------------------

PrinterDevice::PrinterDevice(QPrinter* printer) : printer_(printer) {}

PrinterDevice::~PrinterDevice() { end(); }

int PrinterDevice::width() const { return printer_->width(); }
int PrinterDevice::height() const { return printer_->height(); }

bool PrinterDevice::begin() {
  painter_.attach(printer_);
  return painter_.begin() != nullptr;
}

void PrinterDevice::newPage() {
  if (painter_.begin()) printer_->newPage();
}

void PrinterDevice::end() { painter_.detach(); }

}  // namespace morvane::qt
