#include "gui/qt/painter.h"

#include "gui/types.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextLayout>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace morvane::qt {

namespace {

// Makes sure the stand-in faces are known to Qt even where fontconfig misses them.
void ensureStandInFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Liberation Sans", "Liberation Mono", "Liberation Serif"}) {
    if (families.contains(QString::fromLatin1(family))) continue;
    for (const char* folder : {"/usr/share/fonts/truetype/liberation",
                               "/usr/share/fonts/truetype/liberation2"}) {
      QDir dir(QString::fromLatin1(folder));
      for (const QString& file : dir.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(dir.filePath(file));
    }
    break;
  }
}

std::string fontKey(const FontSpec& s) {
  std::string key = s.name;
  key += '|';
  key += std::to_string(s.pixelHeight);
  key += s.bold ? 'b' : '-';
  key += s.italic ? 'i' : '-';
  key += s.underline ? 'u' : '-';
  key += s.strikeOut ? 's' : '-';
  return key;
}

// A non-negative box: Windows accepts the corners in either order.
void orderBox(int& x1, int& y1, int& x2, int& y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
}

// Qt's box for the curve through the pixel centres of the Windows box x1..x2-1: one pixel
// smaller, shifted half a pixel so the outline covers exactly the first and last column.
QRectF arcBox(int x1, int y1, int x2, int y2) {
  return QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1);
}

}  // namespace

QColor resolveColor(std::int32_t color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

std::int32_t toTColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

QString toQString(const std::string& text) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string fromQString(const QString& text) { return text.toStdString(); }

QString familyFor(const std::string& faceName) {
  std::string lower;
  for (char c : faceName) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("courier", 0) == 0 || lower == "liberation mono" || lower == "fixedsys" ||
      lower == "terminal")
    return QStringLiteral("Liberation Mono");
  if (lower.rfind("times", 0) == 0 || lower == "liberation serif")
    return QStringLiteral("Liberation Serif");
  // "Arial", "MS Sans Serif", misspellings and every unknown name.
  return QStringLiteral("Liberation Sans");
}

QFont makeFont(const FontSpec& style) {
  ensureStandInFonts();
  QFont font(familyFor(style.name));
  font.setPixelSize(std::max(1, style.pixelHeight));
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  font.setKerning(false);  // advances add up glyph by glyph
  static std::set<QString> checked;
  if (checked.insert(font.family()).second) {
    const QString got = QFontInfo(font).family();
    if (got != font.family())
      std::fprintf(stderr, "morvane: font \"%s\" not installed, drawing with \"%s\"\n",
                   font.family().toUtf8().constData(), got.toUtf8().constData());
  }
  return font;
}

FontMetricsCache::Entry& FontMetricsCache::entry(const FontSpec& style) {
  if (last_ && style == lastSpec_) return *last_;
  const std::string key = fontKey(style);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    QFont font = makeFont(style);
    auto e = device_ ? std::make_unique<Entry>(Entry{font, QFontMetrics(font, device_), {}, {}, {}, {}})
                     : std::make_unique<Entry>(Entry{font, QFontMetrics(font), {}, {}, {}, {}});
    it = entries_.emplace(key, std::move(e)).first;
  }
  lastSpec_ = style;
  last_ = it->second.get();
  return *last_;
}

const QFont& FontMetricsCache::font(const FontSpec& style) { return entry(style).font; }
int FontMetricsCache::textWidth(const FontSpec& style, const QString& text) {
  Entry& e = entry(style);
  if (auto it = e.widths.constFind(text); it != e.widths.constEnd()) return *it;
  // Bounded: a value typed digit by digit must not grow the table for ever.
  if (e.widths.size() >= 4096) e.widths.clear();
  const int width = e.metrics.horizontalAdvance(text);
  e.widths.insert(text, width);
  return width;
}
const QList<QGlyphRun>& FontMetricsCache::glyphRuns(const FontSpec& style, const QString& text) {
  Entry& e = entry(style);
  if (auto it = e.runs.constFind(text); it != e.runs.constEnd()) return *it;
  if (e.runs.size() >= 4096) e.runs.clear();
  QTextLayout layout(text, e.font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  QList<QGlyphRun> runs;
  if (line.isValid()) {
    line.setPosition(QPointF(0, 0));
    runs = layout.glyphRuns();
    const qreal baseline = line.ascent();
    for (QGlyphRun& run : runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& p : positions) p.ry() -= baseline;
      run.setPositions(positions);
    }
  }
  return *e.runs.insert(text, runs);
}

namespace {

// Draws a text's glyph runs on `pixels` with the cell's top-left corner at `corner`, as the
// painter of a surface draws them.
void drawRuns(QImage& pixels, const QFont& font, QRgb color, QPoint corner, int ascent,
              const QList<QGlyphRun>& runs) {
  QPainter p(&pixels);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setFont(font);
  p.setPen(QColor::fromRgba(color));
  p.setBackgroundMode(Qt::TransparentMode);
  for (const QGlyphRun& run : runs) p.drawGlyphRun(corner + QPoint(0, ascent), run);
}

// Whether every pixel of the outermost ring of `pixels` is `colour`.
bool ringIs(const QImage& pixels, QRgb colour) {
  const int w = pixels.width(), h = pixels.height();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    if (y == 0 || y == h - 1) {
      if (!std::all_of(row, row + w, [&](QRgb c) { return c == colour; })) return false;
    } else if (row[0] != colour || row[w - 1] != colour) {
      return false;
    }
  }
  return true;
}

}  // namespace

FontMetricsCache::TextBox FontMetricsCache::textBox(const FontSpec& style, const QString& text) {
  Entry& e = entry(style);
  auto it = e.boxes.find(text);
  if (it != e.boxes.end() && (it->known || !it->box.isNull())) return *it;
  if (it == e.boxes.end()) {
    if (e.boxes.size() >= 4096) e.boxes.clear();
    e.boxes.insert(text, TextBox{QRect(), false});  // seen once
    return TextBox{};
  }
  // Asked for again: black on white in generous room, where the pixels that are not white are
  // the ink.
  QRectF reach(0, 0, textWidth(style, text), textHeight(style));
  const int ascent = e.metrics.ascent();
  for (const QGlyphRun& run : glyphRuns(style, text)) reach |= run.boundingRect().translated(0, ascent);
  const QRect room = reach.toAlignedRect().adjusted(-8, -8, 8, 8);
  QImage pixels(room.size(), QImage::Format_RGB32);
  const QRgb white = qRgb(255, 255, 255);
  pixels.fill(white);
  drawRuns(pixels, e.font, qRgb(0, 0, 0), -room.topLeft(), ascent, glyphRuns(style, text));
  TextBox found{QRect(), ringIs(pixels, white)};
  if (found.known) {
    int left = room.width(), right = -1, top = room.height(), bottom = -1;
    const int width = pixels.width(), height = pixels.height();
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
      for (int x = 0; x < width; ++x)
        if (row[x] != white) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) {
      const QRect ink(QPoint(left, top), QPoint(right, bottom));
      found.box = ink.translated(room.topLeft()).adjusted(-1, -1, 1, 1);
    }
  }
  // A text without ink is known with an empty box: there is nothing to draw.
  // Not known (ink past the room): a null box asked for again would look for it again; a
  // one-pixel box it never fits keeps the answer.
  if (!found.known) found.box = QRect(0, 0, 1, 1);
  *it = found;
  return found;
}

const FontMetricsCache::TextPatch* FontMetricsCache::textPatch(const FontSpec& style, const QString& text,
                                                               const TextBox& where, QRgb color, QRgb background) {
  if (!where.known) return nullptr;
  Entry& e = entry(style);
  const PatchKey key{text, color, background};
  auto it = e.patches.constFind(key);
  if (it == e.patches.constEnd()) {
    // Bounded: some 1,000 labels of a few hundred pixels each.
    if (e.patches.size() >= 1024) e.patches.clear();
    e.patches.insert(key, TextPatch{where.box, QImage()});  // seen once
    return nullptr;
  }
  if (it->pixels.isNull() && !it->box.isNull()) {
    // Asked for again: drawn on the background in its box, and kept unless the ink reaches
    // the margin.
    QImage pixels(where.box.size(), QImage::Format_RGB32);
    pixels.fill(background);
    drawRuns(pixels, e.font, color, -where.box.topLeft(), e.metrics.ascent(), glyphRuns(style, text));
    TextPatch patch{where.box, ringIs(pixels, background) ? std::move(pixels) : QImage()};
    if (patch.pixels.isNull()) patch.box = QRect();  // not kept: asked for again, no drawing
    it = e.patches.insert(key, std::move(patch));
  }
  return it->pixels.isNull() ? nullptr : &*it;
}

int FontMetricsCache::textHeight(const FontSpec& style) {
  const QFontMetrics& m = entry(style).metrics;
  return m.ascent() + m.descent();
}
int FontMetricsCache::ascent(const FontSpec& style) { return entry(style).metrics.ascent(); }

FontMetricsCache& screenFonts() {
  static FontMetricsCache cache;
  return cache;
}

// ---------------------------------------------------------------------------------------

void GdiPainter::attach(QPaintDevice* device) {
  if (device == device_) return;
  detach();
  device_ = device;
  deviceFonts_.reset();
  if (device_ && device_->devType() != QInternal::Image && device_->devType() != QInternal::Widget &&
      device_->devType() != QInternal::Pixmap)
    deviceFonts_ = std::make_unique<FontMetricsCache>(device_);
}

void GdiPainter::detach() {
  suspend();
  device_ = nullptr;
}

void GdiPainter::suspend() {
  if (painter_.isActive()) painter_.end();
}

FontMetricsCache& GdiPainter::fonts() { return deviceFonts_ ? *deviceFonts_ : screenFonts(); }

QPainter* GdiPainter::begin() {
  if (beforeDraw) beforeDraw();
  if (painter_.isActive()) return &painter_;
  if (beforeBegin) beforeBegin();
  if (!device_ || device_->width() <= 0 || device_->height() <= 0) return nullptr;
  if (!painter_.begin(device_)) return nullptr;
  {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    penDirty_ = brushDirty_ = fontDirty_ = true;
  }
  return &painter_;
}

void GdiPainter::setPen(const PenSpec& pen) {
  pen_ = pen;
  penDirty_ = true;
}

void GdiPainter::setBrush(const BrushSpec& brush) {
  brush_ = brush;
  brushDirty_ = true;
}

void GdiPainter::setFont(const FontSpec& font, const QColor& color) {
  if (!(font == font_)) {
    font_ = font;
    fontDirty_ = true;
  }
  fontColor_ = color;
}

void GdiPainter::applyPen(QPainter& p) {
  if (!penDirty_) return;
  penDirty_ = false;
  if (pen_.clear) {
    p.setPen(Qt::NoPen);
    return;
  }
  if (pen_.width <= 1) {
    // Cosmetic one-pixel pen drawing both end points: lines are shortened by their last
    // pixel beforehand (Qt's flat cap drops the last pixel of its own drawing direction,
    // which is the first one for lines drawn right to left).
    QPen pen(pen_.color, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (!pen_.dashes.isEmpty()) pen.setDashPattern(pen_.dashes);
    p.setPen(pen);
    // The gaps of a patterned line in the background brush; text keeps its own background.
    p.setBackgroundMode(pen_.gapsFilled ? Qt::OpaqueMode : Qt::TransparentMode);
    if (pen_.gapsFilled) p.setBackground(QBrush(pen_.gapColor));
  } else {
    p.setPen(QPen(pen_.color, pen_.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
}

void GdiPainter::applyBrush(QPainter& p) {
  if (!brushDirty_) return;
  brushDirty_ = false;
  p.setBrush(brush_.clear ? QBrush(Qt::NoBrush) : QBrush(brush_.color, brush_.pattern));
}

// The last pixel a thin line from a to b draws: one step back from b along the major axis.
QPoint GdiPainter::lastPixel(QPoint a, QPoint b) {
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  if (std::abs(dx) >= std::abs(dy)) {
    const int x = b.x() - (dx > 0 ? 1 : -1);
    const double t = double(x - a.x()) / dx;
    return QPoint(x, a.y() + int(std::lround(t * dy)));
  }
  const int y = b.y() - (dy > 0 ? 1 : -1);
  const double t = double(y - a.y()) / dy;
  return QPoint(a.x() + int(std::lround(t * dx)), y);
}

void GdiPainter::line(int x1, int y1, int x2, int y2) {
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  if (x1 == x2 && y1 == y2) {
    // Windows draws nothing for an empty thin line, a round dot for a wide one.
    if (pen_.width > 1 && !pen_.clear) p.drawPoint(x1, y1);
  } else if (pen_.width > 1) {
    p.drawLine(x1, y1, x2, y2);
  } else {
    const QPoint end = lastPixel(QPoint(x1, y1), QPoint(x2, y2));
    if (end == QPoint(x1, y1))
      p.drawPoint(end);
    else
      p.drawLine(QPoint(x1, y1), end);
  }
  done();
}

void GdiPainter::polyline(const QPoint* points, int count) {
  if (count < 2) return;
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  if (pen_.width > 1) {
    p.drawPolyline(points, count);
  } else {
    // Every vertex is drawn but the last point, as Windows does.
    polyBuffer_.assign(points, points + count);
    int n = count;
    while (n >= 2 && polyBuffer_[std::size_t(n - 1)] == polyBuffer_[std::size_t(n - 2)]) --n;
    if (n >= 2) {
      polyBuffer_[std::size_t(n - 1)] =
          lastPixel(polyBuffer_[std::size_t(n - 2)], polyBuffer_[std::size_t(n - 1)]);
      if (n == 2 && polyBuffer_[0] == polyBuffer_[1])
        p.drawPoint(polyBuffer_[0]);
      else
        p.drawPolyline(polyBuffer_.data(), n);
    }
  }
  done();
}

void GdiPainter::polygon(const QPoint* points, int count) {
  if (count < 2) return;
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  applyBrush(p);
  p.drawPolygon(points, count, Qt::OddEvenFill);
  done();
}

void GdiPainter::arcAngles(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                           int& start16, int& span16) {
  orderBox(x1, y1, x2, y2);
  const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
  const double rx = std::max(0.5, (x2 - x1 - 1) / 2.0), ry = std::max(0.5, (y2 - y1 - 1) / 2.0);
  // Parametric angle of the point where the ray from the centre meets the ellipse.
  auto angle16 = [&](int x, int y) {
    const double t = std::atan2(rx * (cy - y), ry * (x - cx)) * 180.0 / M_PI;
    return static_cast<int>(std::lround(t * 16.0));
  };
  start16 = angle16(x3, y3);
  const int end16 = angle16(x4, y4);
  span16 = ((end16 - start16) % 5760 + 5760) % 5760;
  if (span16 == 0) span16 = 5760;  // coincident rays: the whole ellipse
}

void GdiPainter::arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  int start16, span16;
  arcAngles(x1, y1, x2, y2, x3, y3, x4, y4, start16, span16);
  orderBox(x1, y1, x2, y2);
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  p.drawArc(arcBox(x1, y1, x2, y2), start16, span16);
  done();
}

void GdiPainter::pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  int start16, span16;
  arcAngles(x1, y1, x2, y2, x3, y3, x4, y4, start16, span16);
  orderBox(x1, y1, x2, y2);
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  applyBrush(p);
  if (span16 == 5760)
    p.drawEllipse(arcBox(x1, y1, x2, y2));
  else
    p.drawPie(arcBox(x1, y1, x2, y2), start16, span16);
  done();
}

void GdiPainter::ellipse(int x1, int y1, int x2, int y2) {
  orderBox(x1, y1, x2, y2);
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  applyBrush(p);
  p.drawEllipse(arcBox(x1, y1, x2, y2));
  done();
}

void GdiPainter::rectangle(int x1, int y1, int x2, int y2) {
  orderBox(x1, y1, x2, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  applyPen(p);
  applyBrush(p);
  // The outline covers x1..x2-1; without a pen the fill is one pixel smaller, as on Windows.
  p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
  done();
}

void GdiPainter::fillRect(int x1, int y1, int x2, int y2) {
  if (brush_.clear) return;
  fillRect(x1, y1, x2, y2, QBrush(brush_.color, brush_.pattern));
}

void GdiPainter::fillRect(int x1, int y1, int x2, int y2, const QBrush& color) {
  orderBox(x1, y1, x2, y2);
  if (x2 == x1 || y2 == y1) return;
  QPainter* p = begin();
  if (!p) return;
  p->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), color);
  done();
}

int GdiPainter::textWidth(const QString& text) { return fonts().textWidth(font_, text); }

int GdiPainter::textHeight() { return fonts().textHeight(font_); }

int GdiPainter::textOut(int x, int y, const QString& text) {
  FontMetricsCache& cache = fonts();
  const int width = cache.textWidth(font_, text);
  const int height = cache.textHeight(font_);
  QPainter* pp = begin();
  if (!pp) return width;
  QPainter& p = *pp;
  if (!brush_.clear && width > 0) p.fillRect(QRect(x, y, width, height), brush_.color);
  if (fontDirty_) {
    p.setFont(cache.font(font_));
    fontDirty_ = false;
  }
  p.setPen(fontColor_);
  p.setBackgroundMode(Qt::TransparentMode);  // the cell was filled above, or stays clear
  penDirty_ = true;
  if (!deviceFonts_ && drawTextPatch(x, y, text, cache)) {
    done();
    return width;
  }
  const QPoint baseline(x, y + cache.ascent(font_));
  if (deviceFonts_) {
    p.drawText(baseline, text);  // a page keeps its text as text, in the page's metrics
  } else {
    for (const QGlyphRun& run : cache.glyphRuns(font_, text)) p.drawGlyphRun(baseline, run);
  }
  done();
  return width;
}

bool GdiPainter::drawTextPatch(int x, int y, const QString& text, FontMetricsCache& cache) {
  if (device_ == nullptr || device_->devType() != QInternal::Image || fontColor_.alpha() != 255) return false;
  auto* image = static_cast<QImage*>(device_);
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0 || painter_.hasClipping() ||
      !painter_.deviceTransform().isIdentity() || painter_.opacity() != 1.0 ||
      painter_.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const FontMetricsCache::TextBox where = cache.textBox(font_, text);
  if (!where.known) return false;
  const QRect box = where.box.translated(x, y);
  // No ink, or all of it off the surface: Qt would draw nothing.
  if (box.isEmpty() || !image->rect().intersects(box)) return true;
  if (!image->rect().contains(box)) return false;
  // The pixels are read and written in place, as the painter writes them (no detach).
  auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(image->constBits()));
  const qsizetype stride = image->bytesPerLine() / 4;
  QRgb* corner = pixels + box.top() * stride + box.left();
  const QRgb background = *corner;
  for (int row = 0; row < box.height(); ++row) {
    // Every pixel of the row is looked at (no early way out): the loop then goes by vectors.
    const QRgb* line = corner + row * stride;
    QRgb differs = 0;
    for (int column = 0, width = box.width(); column < width; ++column)
      differs |= line[column] ^ background;
    if (differs != 0) return false;
  }
  const FontMetricsCache::TextPatch* patch = cache.textPatch(font_, text, where, fontColor_.rgba(), background);
  if (patch == nullptr) return false;
  for (int row = 0; row < box.height(); ++row)
    std::memcpy(corner + row * stride, patch->pixels.constScanLine(row), std::size_t(box.width()) * 4);
  return true;
}

void GdiPainter::copyRect(const QRect& dest, const QImage& source, const QRect& src) {
  if (dest.isEmpty() || src.isEmpty()) return;
  QPainter* pp = begin();
  if (!pp) return;
  QPainter& p = *pp;
  if (static_cast<const QPaintDevice*>(&source) == device_) {
    // Copy within one surface: take the pixels first, the painter writes in place.
    const QImage part = source.copy(src);
    p.drawImage(dest, part, QRect(QPoint(0, 0), src.size()));
  } else {
    p.drawImage(dest, source, src);
  }
  done();
}

}  // namespace morvane::qt
