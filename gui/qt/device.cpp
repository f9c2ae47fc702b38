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
  resetTiles(fill == QColor(Qt::white) ? qRgb(255, 255, 255) : fill.alpha() == 255 ? fill.rgb() : kMixedTile);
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
  if (erase_.pending) applyPendingErase();
  width_ = w;
  height_ = h;
  if (!made_) {
    resetTiles(qRgb(255, 255, 255));
    return;  // still all white: the new size is white too
  }
  resetTiles(kMixedTile);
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
  const QColor gap = gapsFilled ? resolveColor(pen.gapColor) : QColor(Qt::white);
  if (color.alpha() != 255 || gap.alpha() != 255) return false;
  // Begun, the painter has made the pixels and put the waiting erase into them.
  if (painter_.begin() == nullptr) return false;
  auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_.constBits()));
  DrawThinAxisLine(pixels, int(image_.bytesPerLine() / 4), from, to, dashes.lengths, dashes.count,
                   color.rgb(), gapsFilled, gap.rgb());
  return true;
}

namespace {

// The box a drawing call may write in: that of its points grown by `grow` on every side.
QRect grown(TPoint a, TPoint b, int grow) {
  return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)))
      .adjusted(-grow, -grow, grow, grow);
}

// A shape Qt strokes: its pen's joins and caps may reach a whole width past the points
// (a mitre at a sharp corner), and a pixel more of rasterising.
QRect reach(TPoint a, TPoint b, int penWidth) { return grown(a, b, std::max(penWidth, 1) + 2); }

// A line or polyline segment drawn thin, or wide with round ends (strokeWide): half the
// width past the points, and a pixel.
QRect strokeReach(TPoint a, TPoint b, int penWidth) { return grown(a, b, (std::max(penWidth, 1) + 1) / 2 + 1); }

QRect reach(const TPoint* points, int n, int penWidth) {
  if (n <= 0) return QRect();
  TPoint low = points[0], high = points[0];
  for (int i = 1; i < n; ++i) {
    low = TPoint(std::min(low.x, points[i].x), std::min(low.y, points[i].y));
    high = TPoint(std::max(high.x, points[i].x), std::max(high.y, points[i].y));
  }
  return reach(low, high, penWidth);
}

}  // namespace

void QImageDevice::resetTiles(QRgb colour) {
  tiles_.columns = (width_ + kTileColumns - 1) / kTileColumns;
  tiles_.rows = (height_ + kTileRows - 1) / kTileRows;
  const std::size_t count = std::size_t(tiles_.columns) * std::size_t(tiles_.rows);
  tiles_.drawn.assign(count, colour);
  tiles_.shown.assign(count, kMixedTile);
}

void QImageDevice::tilesFilled(const QRect& box, QRgb colour) {
  // In whole numbers: the box's pixel columns [left, right] and rows [top, bottom] on the
  // surface; a tile wholly inside takes the colour, one in part becomes mixed.
  const int left = std::max(box.left(), 0), right = std::min(box.right(), width_ - 1);
  const int top = std::max(box.top(), 0), bottom = std::min(box.bottom(), height_ - 1);
  if (left > right || top > bottom) return;
  for (int row = top / kTileRows; row <= bottom / kTileRows; ++row) {
    const int y0 = row * kTileRows, y1 = std::min(y0 + kTileRows, height_) - 1;
    const bool rowsInside = top <= y0 && y1 <= bottom;
    QRgb* tile = tiles_.drawn.data() + std::size_t(row) * std::size_t(tiles_.columns);
    for (int column = left / kTileColumns; column <= right / kTileColumns; ++column) {
      const int x0 = column * kTileColumns, x1 = std::min(x0 + kTileColumns, width_) - 1;
      tile[column] = rowsInside && left <= x0 && x1 <= right ? colour : kMixedTile;
    }
  }
}

void QImageDevice::tilesTouched(const QRect& box) {
  const int left = std::max(box.left(), 0), right = std::min(box.right(), width_ - 1);
  const int top = std::max(box.top(), 0), bottom = std::min(box.bottom(), height_ - 1);
  if (left > right || top > bottom) return;
  for (int row = top / kTileRows; row <= bottom / kTileRows; ++row) {
    QRgb* tile = tiles_.drawn.data() + std::size_t(row) * std::size_t(tiles_.columns);
    std::fill(tile + left / kTileColumns, tile + right / kTileColumns + 1, kMixedTile);
  }
}

QRegion QImageDevice::unshownRegion() const {
  std::vector<QRect> rects;
  for (int row = 0; row < tiles_.rows; ++row) {
    const std::size_t first = std::size_t(row) * std::size_t(tiles_.columns);
    const auto unshown = [&](int column) {
      const QRgb drawn = tiles_.drawn[first + std::size_t(column)];
      return drawn == kMixedTile || drawn != tiles_.shown[first + std::size_t(column)];
    };
    for (int column = 0; column < tiles_.columns;) {
      if (!unshown(column)) {
        ++column;
        continue;
      }
      const int from = column;
      while (column < tiles_.columns && unshown(column)) ++column;
      rects.push_back(QRect(QPoint(from * kTileColumns, row * kTileRows),
                            QPoint(std::min(column * kTileColumns, width_) - 1,
                                   std::min((row + 1) * kTileRows, height_) - 1)));
    }
  }
  QRegion region;
  region.setRects(rects.data(), int(rects.size()));
  return region;
}

void QImageDevice::markShown(const QRegion& region) {
  // A tile copied in part shows its new colour only if its old one was the same; one copied
  // whole shows what it is drawn as.
  const auto eachTile = [&](const QRect& box, auto&& f) {
    const int left = std::max(box.left(), 0), right = std::min(box.right(), width_ - 1);
    const int top = std::max(box.top(), 0), bottom = std::min(box.bottom(), height_ - 1);
    if (left > right || top > bottom) return;
    for (int row = top / kTileRows; row <= bottom / kTileRows; ++row) {
      const int y0 = row * kTileRows, y1 = std::min(y0 + kTileRows, height_) - 1;
      const bool rowsInside = top <= y0 && y1 <= bottom;
      for (int column = left / kTileColumns; column <= right / kTileColumns; ++column) {
        const int x0 = column * kTileColumns, x1 = std::min(x0 + kTileColumns, width_) - 1;
        f(std::size_t(row) * std::size_t(tiles_.columns) + std::size_t(column), rowsInside && left <= x0 && x1 <= right);
      }
    }
  };
  for (const QRect& box : region)
    eachTile(box, [&](std::size_t t, bool) {
      if (tiles_.shown[t] != tiles_.drawn[t]) tiles_.shown[t] = kMixedTile;
    });
  for (const QRect& box : region)
    eachTile(box, [&](std::size_t t, bool wholly) {
      if (wholly) tiles_.shown[t] = tiles_.drawn[t];
    });
}

void QImageDevice::line(const TPenState& pen, TPoint a, TPoint b) {
  tilesTouched(strokeReach(a, b, pen.width));
  if (pen.style == psClear) {
    QtDevice::line(pen, a, b);
    return;
  }
  if (pen.width <= 1) {
    if (!lineAlongAxis(pen, a, b)) QtDevice::line(pen, a, b);
    return;
  }
  const TPoint points[] = {a, b};
  strokeWide(pen, points, 2);
}

void QImageDevice::fillRect(const TBrushState& brush, TRect r) {
  const QColor color = resolveColor(brush.color);
  const QRect whole(0, 0, width_, height_);
  const QRect box = QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                          QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1)) &
                    whole;
  if (brush.style != bsSolid || color.alpha() != 255 || width_ <= 0 || height_ <= 0) {
    tilesTouched(box.adjusted(-1, -1, 1, 1));
    QtDevice::fillRect(brush, r);
    return;
  }
  tilesFilled(box, color.rgb());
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

void QImageDevice::polyline(const TPenState& pen, const TPoint* points, int n) {
  // Segment by segment: a curve's box would be most of its window.
  if (n == 1) tilesTouched(reach(points[0], points[0], pen.width));
  for (int i = 0; i + 1 < n; ++i) tilesTouched(strokeReach(points[i], points[i + 1], pen.width));
  if (n < 2 || pen.width <= 1 || pen.style == psClear) {
    QtDevice::polyline(pen, points, n);
    return;
  }
  strokeWide(pen, points, n);
}

void QImageDevice::erase(const QColor& color) {
  if (QPainter* p = painter_.begin()) {
    p->fillRect(image_.rect(), color);
    tilesFilled(QRect(0, 0, width_, height_), color.alpha() == 255 ? color.rgb() : kMixedTile);
  }
}

void QImageDevice::arc(const TPenState& pen, TRect box, TPoint start, TPoint end) {
  tilesTouched(reach(TPoint(box.Left, box.Top), TPoint(box.Right, box.Bottom), pen.width));
  QtDevice::arc(pen, box, start, end);
}

void QImageDevice::pie(const TPenState& pen, const TBrushState& brush, TRect box, TPoint start, TPoint end) {
  tilesTouched(reach(TPoint(box.Left, box.Top), TPoint(box.Right, box.Bottom), pen.width));
  QtDevice::pie(pen, brush, box, start, end);
}

void QImageDevice::polygon(const TPenState& pen, const TBrushState& brush, const TPoint* points, int n) {
  tilesTouched(reach(points, n, pen.width));
  QtDevice::polygon(pen, brush, points, n);
}

void QImageDevice::rectangle(const TPenState& pen, const TBrushState& brush, TRect r) {
  tilesTouched(reach(TPoint(r.Left, r.Top), TPoint(r.Right, r.Bottom), pen.width));
  QtDevice::rectangle(pen, brush, r);
}

void QImageDevice::text(const TFontState& font, TPoint p, const std::string& s, bool opaque, TColor background) {
  // The cell of the text and, around it, room for any glyph's ink past its advance and
  // line height (an italic's overhang, accents): the text's height on every side.
  const int w = textWidth(font, s), h = textHeight(font);
  tilesTouched(QRect(p.x, p.y, std::max(w, 0), std::max(h, 0)).adjusted(-h - 2, -h - 2, h + 2, h + 2));
  QtDevice::text(font, p, s, opaque, background);
}

void QImageDevice::copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) {
  tilesTouched(reach(TPoint(dest.Left, dest.Top), TPoint(dest.Right, dest.Bottom), 1));
  QtDevice::copyRect(dest, src, srcRect);
}

void QImageDevice::setImage(const QImage& image) {
  erase_ = PendingErase{};  // every pixel is replaced
  painter_.suspend();
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  makePixels();
  image_ = QImage();
  width_ = height_ = 0;  // nothing of the old pixels is kept
  resize(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(image_.scanLine(y), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
  resetTiles(kMixedTile);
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
