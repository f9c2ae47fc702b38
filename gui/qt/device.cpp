/*
 * Draws the model's canvas calls with Qt, into memory images or onto a printer. QtDevice turns
 * pen, brush and font states into painter settings and hands each shape to the shared painter_.
 * QImageDevice adds the pixel memory: it is made only when needed, comes from a pool of released
 * buffers, and can be exchanged for memory lent by someone else. It also delays fills of the whole
 * surface and writes some lines straight into the pixels. Whatever replaces image_ must first
 * suspend or detach the painter, which may still be drawing on it.
 */
#include "gui/qt/device.h"
#include "gui/qt/widestroke.h"

#include <QPainter>
#include <QPrinter>

#include <cstring>
#include <vector>

namespace morvane::qt {

namespace {

// The on and off lengths in pixels of a one-pixel pen's pattern; none for a solid pen.
struct ThinDashes {
  int lengths[6] = {};
  int count = 0;
};
// Lengths alternate between on and off, starting with on, so psDashDot repeats every 9 + 6 + 3 + 6
// = 24 pixels. Styles not listed have a count of 0 and are drawn without a pattern.
ThinDashes thinDashes(TPenStyle style) {
  switch (style) {
    case psDot: return {{3, 3}, 2};
    case psDash: return {{18, 6}, 2};
    case psDashDot: return {{9, 6, 3, 6}, 4};
    case psDashDotDot: return {{9, 3, 3, 3, 3, 3}, 6};
    default: return {};
  }
}

}  // namespace

PenSpec penSpec(const TPenState& pen) {
  PenSpec style;
  style.color = resolveColor(pen.color);
  style.width = pen.width;
  style.clear = pen.style == psClear;
  // Styled pens are cosmetic patterns; wider pens always draw solid.
  if (pen.width <= 1) {
    const ThinDashes dashes = thinDashes(pen.style);
    for (int i = 0; i < dashes.count; ++i) style.dashes.append(dashes.lengths[i]);
    // A pen without dashes has no gaps, so its gapsFilled flag is dropped.
    style.gapsFilled = pen.gapsFilled && !style.dashes.isEmpty();
    style.gapColor = resolveColor(pen.gapColor);
  }
  return style;
}

BrushSpec brushSpec(const TBrushState& brush) {
  BrushSpec style;
  style.color = resolveColor(brush.color);
  style.clear = brush.style == bsClear;
  // Styles other than the two line patterns become solid; a clear brush is recognised by its flag,
  // not by its pattern.
  style.pattern = brush.style == bsHorizontal ? Qt::HorPattern
                 : brush.style == bsVertical ? Qt::VerPattern
                                             : Qt::SolidPattern;
  return style;
}

// The colour is not part of the result; callers resolve it and pass it to setFont separately.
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
  // penSet_ matters for the first call: a pen equal to the initial pen_ would otherwise never
  // reach the painter.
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
  // points_ is a member so that its memory is reused from call to call.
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
  // The background travels as a brush, solid for opaque text and clear otherwise. Going through
  // useBrush keeps the remembered brush in step with the painter, so the next shape sets its own
  // again.
  useBrush(TBrushState{background, opaque ? bsSolid : bsClear});
  painter_.setFont(fontSpec(font), resolveColor(font.color));
  // The width that drawing yields is kept with its text and font, which lets textWidth answer the
  // same question without measuring.
  drawnWidth_ = painter_.textOut(p.x, p.y, toQString(s));
  drawnText_ = s;
  drawnFont_ = font;
}

void QtDevice::copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) {
  auto* source = dynamic_cast<QtDevice*>(src);
  // A source that is missing, of another kind or without pixels draws nothing.
  if (!source || !source->pixels()) return;
  // Puts reversed edges in order: Left 50 and Right 10 become x = 10 with a width of 40. Reversed
  // rectangles therefore do not mirror the picture.
  auto rect = [](const TRect& r) {
    return QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                 QSize(std::abs(r.Width()), std::abs(r.Height())));
  };
  painter_.copyRect(rect(dest), *source->pixels(), rect(srcRect));
}

int QtDevice::textWidth(const TFontState& font, const std::string& s) {
  // Measured by the drawing of that text in that font (each call sets the font it needs).
  if (drawnWidth_ >= 0 && s == drawnText_ && font == drawnFont_) return drawnWidth_;
  painter_.setFont(fontSpec(font), resolveColor(font.color));
  return painter_.textWidth(toQString(s));
}

int QtDevice::textHeight(const TFontState& font) {
  painter_.setFont(fontSpec(font), resolveColor(font.color));
  return painter_.textHeight();
}

// ---------------------------------------------------------------------------------------

namespace {

// Pixel buffers of released surfaces, kept for the next ones: a fresh buffer costs a page
// fault per 4 KiB on first touch, which dominates opening and resizing windows.
class BufferPool {
 public:
  // give() drops the oldest buffers once this number is held or the pixel total would pass the
  // limit below.
  static constexpr std::size_t kMaxBuffers = 8;
  static constexpr std::size_t kMaxPixels = std::size_t(16) << 20;  // 64 MiB in all

  // Picks the smallest kept buffer that fits without being far too large: for 10000 pixels it
  // accepts capacities from 10000 to 24096. The contents are undefined, with old pixels in a
  // reused buffer, so the caller must fill them.
  std::unique_ptr<QRgb[]> take(std::size_t pixels, std::size_t& capacity) {
    // The list's size serves as "none found", here and in the comparisons below.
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
    // At least one element is allocated, so an empty surface also gets a buffer that is not null.
    return std::unique_ptr<QRgb[]>(new QRgb[std::max<std::size_t>(pixels, 1)]);
  }
  void give(std::unique_ptr<QRgb[]> data, std::size_t capacity) {
    // Buffers over half the limit are freed at once; 4096 x 2048 pixels is the largest that is
    // kept. Because of this bound the loop below can make enough room by emptying the list.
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

// The pool has no lock, so image devices must be made, resized and destroyed on one thread.
BufferPool& pool() {
  static BufferPool p;
  return p;
}

}  // namespace

QImageDevice::QImageDevice(int w, int h, const QColor& fill) {
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  painter_.attach(&image_);
  // Drawing is what makes the pixels: until the painter first begins, a white surface is only a
  // size.
  painter_.beforeBegin = [this] { makePixels(); };
  // Runs ahead of drawing. Whoever lent the pixels is told first, then the waiting fill is painted
  // so that the new drawing lands on top of it. fillingOver_ holds that fill back while fillRect
  // draws a box already cut out of it.
  painter_.beforeDraw = [this] {
    if (lent_ && beforeTouch) beforeTouch();
    if (erase_.pending && !fillingOver_) applyPendingErase();
  };
  if (fill != QColor(Qt::white)) {
    makePixels();
    if (!image_.isNull()) image_.fill(fill);
  }
}

// The order matters: lent memory is given back while the device is still whole, then the painter
// lets go of the image, and the image lets go of the buffer, which the pool may free at once.
QImageDevice::~QImageDevice() {
  returnLent();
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
  // The buffer arrives with undefined contents, and an untouched surface counts as white.
  if (!image_.isNull()) image_.fill(qRgb(255, 255, 255));
}

// Makes image_ a view of buffer_ without owning it. Rows lie stride_ pixels apart, which can be
// more than w after the surface has shrunk.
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
  // This second reference keeps the detached pixels alive while wrap() points image_ back at the
  // buffer. Without the copy back, buffer_ would miss everything drawn since the image detached.
  const QImage own = image_;
  wrap(own.width(), own.height());
  for (int y = 0; y < own.height(); ++y)
    std::memcpy(image_.scanLine(y), own.constScanLine(y), std::size_t(own.width()) * 4);
}

// onReturn may already take the pixels back itself, so lent_ is tested again; if it did not, they
// are copied back here.
void QImageDevice::returnLent() {
  if (lent_ && onReturn) onReturn();
  if (lent_) takePixelsBack(true);
}

// Moves the drawing into the caller's memory, which must stay valid while lent and hold height_
// rows of bytesPerLine bytes. Nothing happens if pixels are already lent, not yet made, or the
// surface is empty.
void QImageDevice::lendPixels(uchar* bits, qsizetype bytesPerLine) {
  if (lent_ || !made_ || width_ <= 0 || height_ <= 0) return;
  painter_.suspend();
  adoptDetached();
  for (int y = 0; y < height_; ++y)
    std::memcpy(bits + y * bytesPerLine, image_.constScanLine(y), std::size_t(width_) * 4);
  image_ = QImage(bits, width_, height_, bytesPerLine, QImage::Format_RGB32);
  lent_ = true;
}

// Makes buffer_ the drawing target again. Without copy the surface returns to its state at the
// time of lending, because buffer_ was not written to in between.
void QImageDevice::takePixelsBack(bool copy) {
  if (!lent_) return;
  painter_.suspend();
  const QImage shown = image_;
  lent_ = false;
  wrap(width_, height_);
  if (copy)
    for (int y = 0; y < height_; ++y)
      std::memcpy(image_.scanLine(y), shown.constScanLine(y), std::size_t(width_) * 4);
}

// Moves a running loan to another block of memory, or back to the same block if the image has
// detached from it. The old block must still be readable during the copy.
void QImageDevice::keepLentIn(uchar* bits, qsizetype bytesPerLine) {
  if (!lent_ || image_.constBits() == bits) return;
  painter_.suspend();
  const QImage drawn = image_;
  for (int y = 0; y < height_; ++y)
    std::memcpy(bits + y * bytesPerLine, drawn.constScanLine(y), std::size_t(width_) * 4);
  image_ = QImage(bits, width_, height_, bytesPerLine, QImage::Format_RGB32);
}

void QImageDevice::resize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  const int ow = width_, oh = height_;
  if (w == ow && h == oh) return;
  returnLent();
  // The waiting fill covers the old size only. A blue fill of 100 x 100 followed by a resize to
  // 150 x 100 must leave 100 blue columns and 50 white ones.
  if (erase_.pending) applyPendingErase();
  width_ = w;
  height_ = h;
  if (!made_) return;  // still all white: the new size is white too
  painter_.suspend();
  adoptDetached();
  // A buffer made for 300 x 200 holds 60000 pixels. Shrinking to 200 x 150 and growing back both
  // stay in it, while 200 x 300 needs 300 * 300 = 90000 at the old stride and moves to a new one.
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
    // The old image is dropped before its buffer goes to the pool, which may free it immediately.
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
    // Old rows are whitened from the old right edge, new rows from column 0. After growing in
    // place, these columns may still hold pixels from an earlier, larger size.
    const int from = y < oh ? std::min(ow, w) : 0;
    std::fill(line + from, line + w, white);
  }
}

void QImageDevice::strokeWide(const TPenState& pen, const TPoint* points, int n) {
  // Through the painter's own image: begun, it has made the pixels and its own copy of
  // them, so these writes land where its drawing does.
  if (painter_.begin() == nullptr) return;
  // constBits() is used because bits() would make a shared image copy itself, and the writes would
  // then go to a different buffer.
  auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_.constBits()));
  // Taken from the image, not from stride_, because lent memory has its own row length.
  const int stride = int(image_.bytesPerLine() / 4);
  thickPoints_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) thickPoints_[std::size_t(i)] = QPoint(points[i].x, points[i].y);
  StrokeWidePolyline(pixels, stride, image_.width(), image_.height(), thickPoints_.data(), n,
                     pen.width, resolveColor(pen.color).rgb());
}

// Writes a thin horizontal or vertical line straight into the pixels. False means nothing was
// drawn and the caller must use the painter.
bool QImageDevice::lineAlongAxis(const TPenState& pen, TPoint a, TPoint b) {
  if ((a.x != b.x && a.y != b.y) || (a.x == b.x && a.y == b.y)) return false;
  const QPoint from(a.x, a.y);
  const QPoint to = GdiPainter::lastPixel(from, QPoint(b.x, b.y));
  // A line that leaves the surface is Qt's to clip (its pattern then starts where it enters).
  const QRect inside(0, 0, width_, height_);
  if (to == from || !inside.contains(from) || !inside.contains(to)) return false;
  const QColor color = resolveColor(pen.color);
  const ThinDashes dashes = thinDashes(pen.style);
  const bool gapsFilled = pen.gapsFilled && dashes.count > 0;
  // Without filled gaps, white merely passes the opacity test below, which then depends on the
  // line's colour alone.
  const QColor gap = gapsFilled ? resolveColor(pen.gapColor) : QColor(Qt::white);
  // Direct writing replaces pixels and cannot blend, so translucent colours are left to the
  // painter.
  if (color.alpha() != 255 || gap.alpha() != 255) return false;
  // Begun, the painter has made the pixels and put the waiting erase into them.
  if (painter_.begin() == nullptr) return false;
  auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_.constBits()));
  DrawThinAxisLine(pixels, int(image_.bytesPerLine() / 4), from, to, dashes.lengths, dashes.count,
                   color.rgb(), gapsFilled, gap.rgb());
  return true;
}

void QImageDevice::line(const TPenState& pen, TPoint a, TPoint b) {
  if (pen.style == psClear) {
    QtDevice::line(pen, a, b);
    return;
  }
  // Thin lines try the direct way first and fall back to the painter for slanted, clipped or
  // translucent ones. Wider ones are stroked directly, whatever their dash style.
  if (pen.width <= 1) {
    if (!lineAlongAxis(pen, a, b)) QtDevice::line(pen, a, b);
    return;
  }
  const TPoint points[] = {a, b};
  strokeWide(pen, points, 2);
}

void QImageDevice::fillRect(const TBrushState& brush, TRect r) {
  const QColor color = resolveColor(brush.color);
  // Patterned, clear or translucent fills let earlier drawing show through, so they cannot take
  // its place and are drawn at once.
  if (brush.style != bsSolid || color.alpha() != 255 || width_ <= 0 || height_ <= 0) {
    QtDevice::fillRect(brush, r);
    return;
  }
  const QRect whole(0, 0, width_, height_);
  // Right and Bottom are exclusive while a QRect built from two points includes both, hence the -
  // 1: Left 10 and Right 20 cover columns 10 to 19.
  const QRect box = QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                          QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1)) &
                    whole;
  if (box == whole) {
    // Everything drawn so far is covered: the fill waits.
    erase_.pending = true;
    erase_.color = color;
    // Replaces any earlier waiting fill, so repeated clearing of the surface paints only the last
    // colour.
    erase_.left = QRegion(whole);
    return;
  }
  if (!erase_.pending) {
    QtDevice::fillRect(brush, r);
    return;
  }
  // Drawn over the waiting fill, which then leaves this box alone.
  erase_.left -= box;
  // Without this flag beforeDraw would paint the waiting fill now and end the delay.
  fillingOver_ = true;
  QtDevice::fillRect(brush, r);
  fillingOver_ = false;
  // Once boxes have covered the whole surface, nothing of the waiting fill would show and it is
  // never painted.
  if (erase_.left.isEmpty()) erase_.pending = false;
}

void QImageDevice::applyPendingErase() {
  // Cleared before the painter begins, because its beforeDraw hook tests this flag and would
  // otherwise enter here again.
  erase_.pending = false;
  const QRegion left = std::move(erase_.left);
  erase_.left = QRegion();
  if (left.isEmpty()) return;
  QPainter* p = painter_.begin();
  if (p == nullptr) return;
  for (const QRect& box : left) p->fillRect(box, erase_.color);
}

void QImageDevice::polyline(const TPenState& pen, const TPoint* points, int n) {
  // Thin or clear polylines go to the painter; unlike in line(), horizontal and vertical segments
  // get no direct path.
  if (n < 2 || pen.width <= 1 || pen.style == psClear) {
    QtDevice::polyline(pen, points, n);
    return;
  }
  strokeWide(pen, points, n);
}

void QImageDevice::erase(const QColor& color) {
  if (QPainter* p = painter_.begin()) p->fillRect(image_.rect(), color);
}

void QImageDevice::setImage(const QImage& image) {
  returnLent();
  erase_ = PendingErase{};  // every pixel is replaced
  painter_.suspend();
  // Brings the picture to the surface's own 4-byte format, so that the rows can be copied as they
  // are.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  // Needed before resize(), which returns early, without a buffer to copy into, as long as no
  // pixels have been made.
  makePixels();
  // With image_ empty and both sizes at 0, resize() has no old rows to rescue and still reuses the
  // buffer if the picture fits.
  image_ = QImage();
  width_ = height_ = 0;  // nothing of the old pixels is kept
  resize(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(image_.scanLine(y), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
}

// ---------------------------------------------------------------------------------------

PrinterDevice::PrinterDevice(QPrinter* printer) : printer_(printer) {}

PrinterDevice::~PrinterDevice() { end(); }

int PrinterDevice::width() const { return printer_->width(); }
int PrinterDevice::height() const { return printer_->height(); }

bool PrinterDevice::begin() {
  painter_.attach(printer_);
  // A null painter means that the output could not be opened; printerBeginDoc then gives up the
  // job.
  return painter_.begin() != nullptr;
}

void PrinterDevice::newPage() {
  // A page break is possible only while a painter is active on the printer, so none is made if
  // painting cannot begin.
  if (painter_.begin()) printer_->newPage();
}

// Letting go of the printer ends the job. The destructor calls this again, also after
// printerEndDoc has done so.
void PrinterDevice::end() { painter_.detach(); }

}  // namespace morvane::qt
