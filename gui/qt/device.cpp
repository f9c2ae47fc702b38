#include "gui/qt/device.h"

#include <QPainter>
#include <QPrinter>

namespace morvane::qt {

PenSpec penSpec(const TPenState& pen) {
  PenSpec spec;
  spec.color = resolveColor(pen.color);
  spec.width = pen.width;
  spec.clear = pen.style == psClear;
  // Styled pens are cosmetic patterns; wider pens always draw solid.
  if (pen.width <= 1) {
    switch (pen.style) {
      case psDot: spec.dashes = {3, 3}; break;
      case psDash: spec.dashes = {18, 6}; break;
      case psDashDot: spec.dashes = {9, 6, 3, 6}; break;
      case psDashDotDot: spec.dashes = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
  }
  return spec;
}

BrushSpec brushSpec(const TBrushState& brush) {
  BrushSpec spec;
  spec.color = resolveColor(brush.color);
  spec.clear = brush.style == bsClear;
  spec.pattern = brush.style == bsHorizontal ? Qt::HorPattern
                 : brush.style == bsVertical ? Qt::VerPattern
                                             : Qt::SolidPattern;
  return spec;
}

FontSpec fontSpec(const TFontState& font) {
  FontSpec spec;
  spec.name = font.name;
  spec.pixelHeight = font.pixelHeight;
  spec.bold = (font.style & fsBold) != 0;
  spec.italic = (font.style & fsItalic) != 0;
  spec.underline = (font.style & fsUnderline) != 0;
  spec.strikeOut = (font.style & fsStrikeOut) != 0;
  return spec;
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

QImageDevice::QImageDevice(int w, int h, const QColor& fill)
    : image_(std::max(0, w), std::max(0, h), QImage::Format_RGB32) {
  if (!image_.isNull()) image_.fill(fill);
  painter_.attach(&image_);
}

QImageDevice::~QImageDevice() { painter_.detach(); }

void QImageDevice::resize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == image_.width() && h == image_.height()) return;
  painter_.suspend();
  QImage grown(w, h, QImage::Format_RGB32);
  if (!grown.isNull()) {
    grown.fill(Qt::white);
    if (!image_.isNull()) {
      QPainter p(&grown);
      p.drawImage(0, 0, image_);
    }
  }
  image_ = std::move(grown);
}

void QImageDevice::erase(const QColor& color) {
  if (QPainter* p = painter_.begin()) p->fillRect(image_.rect(), color);
}

void QImageDevice::setImage(const QImage& image) {
  painter_.suspend();
  image_ = image.convertToFormat(QImage::Format_RGB32);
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
