// Drawing with the pixel rules of the Windows device context on a Qt paint device.
//
// Coordinates are integer device pixels; rectangles exclude their right column and bottom
// row; a line leaves its end pixel undrawn; arcs and pies are given by their box and two
// radial points and run counter-clockwise; text is placed by the top-left corner of its cell.
// One QPainter lives per surface and stays open between calls, so drawing outside a paint
// event costs no painter set-up.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvane::qt {

// 0x00BBGGRR colour or a system colour (0x80000000 | index) to the RGB it is drawn with.
// System colours resolve to the model's fixed values so pictures repeat on every machine.
QColor resolveColor(std::int32_t color);
// The model's colour (0x00BBGGRR) of a Qt colour.
std::int32_t toTColor(const QColor& color);

// Model text (UTF-8, or Latin-1 where the bytes are not valid UTF-8) to QString and back.
QString toQString(const std::string& text);
std::string fromQString(const QString& text);

// The font a face name stands for: metric-compatible Liberation faces, chosen exactly.
struct FontSpec {
  std::string name = "MS Sans Serif";
  int pixelHeight = 11;  // device pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontSpec&) const = default;
};
QString familyFor(const std::string& faceName);
QFont makeFont(const FontSpec& style);

struct PenSpec {
  QColor color = Qt::black;
  int width = 1;               // 0 draws one pixel
  QList<qreal> dashes;         // on/off lengths in pixels; empty is solid (only at width <= 1)
  bool gapsFilled = false;     // the dashes' gaps drawn in gapColor (an opaque background)
  QColor gapColor = Qt::white;
  bool clear = false;          // no outline
};

struct BrushSpec {
  QColor color = Qt::white;
  bool clear = false;          // no fill, transparent text background
  Qt::BrushStyle pattern = Qt::SolidPattern;
};

// Text metrics of one font: whole-pixel advances and the cell height (ascent + descent).
class FontMetricsCache {
 public:
  // Metrics for a paint device other than the screen (a printer page), or the screen.
  explicit FontMetricsCache(QPaintDevice* device = nullptr) : device_(device) {}
  const QFont& font(const FontSpec& style);
  int textWidth(const FontSpec& style, const QString& text);
  int textHeight(const FontSpec& style);
  int ascent(const FontSpec& style);
  // The text's glyphs as drawText would place them with its baseline through the origin:
  // drawn again, a label costs no shaping.
  const QList<QGlyphRun>& glyphRuns(const FontSpec& style, const QString& text);

  // A text drawn over a box of one colour, as drawGlyphRun draws it with the cell's top-left
  // corner at the origin: `box` (about the cell's top-left corner) holds all of its ink with
  // a margin of one pixel of that colour, and `pixels` are the box's pixels. Antialiased
  // glyphs blend into what lies under them, so the pixels stand for the text on that colour.
  struct TextPatch {
    QRect box;
    QImage pixels;
  };
  // Where a text's ink lies about the cell's top-left corner, with a margin of one pixel:
  // `known` is false the first time a text is asked for (a text drawn once, as a value being
  // typed, is not worth finding it) and for ink that reaches past the room it is drawn in;
  // the box is empty for a text without ink.
  struct TextBox {
    QRect box;
    bool known = false;
  };
  TextBox textBox(const FontSpec& style, const QString& text);
  // The patch of a text in an opaque colour over an opaque background, `where` its known box
  // (textBox's answer); null the first time it is asked for, and when the ink reaches the margin.
  const TextPatch* textPatch(const FontSpec& style, const QString& text, const TextBox& where, QRgb color,
                             QRgb background);

 private:
  struct PatchKey {
    QString text;
    QRgb color;
    QRgb background;
    bool operator==(const PatchKey&) const = default;
  };
  friend std::size_t qHash(const PatchKey& key, std::size_t seed) {
    return qHashMulti(seed, key.text, key.color, key.background);
  }
  struct Entry {
    QFont font;
    QFontMetrics metrics;
    // Widths already measured: the graphs and schematics measure the same labels and
    // values again at every paint, and shaping is most of a label's cost.
    QHash<QString, int> widths;
    // The shaped glyphs of texts drawn, placed about the baseline at the origin.
    QHash<QString, QList<QGlyphRun>> runs;
    // The boxes of texts drawn, and their pixels over the backgrounds they were drawn on:
    // a graph draws the same labels on the same background at every paint, and the glyphs'
    // blending is most of a text's cost (an empty image: asked for once, or the ink reaches
    // the margin).
    QHash<QString, TextBox> boxes;
    QHash<PatchKey, TextPatch> patches;
  };
  Entry& entry(const FontSpec& style);
  QPaintDevice* device_;
  FontSpec lastSpec_;
  Entry* last_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
};

// The one metrics cache of the process, for screen and image targets.
FontMetricsCache& screenFonts();

class GdiPainter {
 public:
  GdiPainter() = default;
  explicit GdiPainter(QPaintDevice* device) { attach(device); }
  ~GdiPainter() { detach(); }
  GdiPainter(const GdiPainter&) = delete;
  GdiPainter& operator=(const GdiPainter&) = delete;

  // Points the painter at a device (or at none). The painter is begun on first use.
  void attach(QPaintDevice* device);
  void detach();
  QPaintDevice* device() const { return device_; }
  bool active() const { return painter_.isActive(); }
  // Ends the open QPainter, as needed before the device is resized or handed to Qt.
  void suspend();
  // The open painter, begun on first use; null while there is no device or it is empty.
  QPainter* begin();
  // Runs at the start of every drawing call, before the painter is used.
  std::function<void()> beforeDraw;

  // Called after every drawing call, e.g. to schedule the widget update.
  std::function<void()> changed;
  // Called before a painter is begun on the device: a surface that makes its pixels on
  // first use makes them here.
  std::function<void()> beforeBegin;

  void setPen(const PenSpec& pen);
  void setBrush(const BrushSpec& brush);
  void setFont(const FontSpec& font, const QColor& color);

  void line(int x1, int y1, int x2, int y2);
  void polyline(const QPoint* points, int count);
  void polygon(const QPoint* points, int count);
  void arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void ellipse(int x1, int y1, int x2, int y2);
  void rectangle(int x1, int y1, int x2, int y2);
  void fillRect(int x1, int y1, int x2, int y2);
  void fillRect(int x1, int y1, int x2, int y2, const QBrush& brush);
  // Draws text with the cell's top-left at (x, y); returns the advance (TextWidth).
  int textOut(int x, int y, const QString& text);
  int textWidth(const QString& text);
  int textHeight();
  // Copies src (a rectangle of `source`) onto dest, stretching when the sizes differ.
  void copyRect(const QRect& dest, const QImage& source, const QRect& src);

  // The Qt angles (1/16 degree) of a box-and-radial-points arc: start and positive span.
  // Coincident rays give the whole ellipse (span 5760, never 0).
  // The last pixel a one-pixel line from a to b draws (b itself is left out).
  static QPoint lastPixel(QPoint a, QPoint b);
  static void arcAngles(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                        int& start16, int& span16);

 private:
  // Puts a text's kept patch (FontMetricsCache::textPatch) into an image of 32-bit pixels
  // where the box at the cell's corner (x, y) is of one colour; false (nothing drawn) when
  // it is not, or the image, the painter's state or the text does not allow it.
  bool drawTextPatch(int x, int y, const QString& text, FontMetricsCache& cache);
  void applyPen(QPainter& p);
  void applyBrush(QPainter& p);
  void done() {
    if (changed) changed();
  }
  FontMetricsCache& fonts();

  QPaintDevice* device_ = nullptr;
  QPainter painter_;
  PenSpec pen_;
  BrushSpec brush_;
  FontSpec font_;
  QColor fontColor_ = Qt::black;
  bool penDirty_ = true;
  bool brushDirty_ = true;
  bool fontDirty_ = true;
  std::unique_ptr<FontMetricsCache> deviceFonts_;
  std::vector<QPoint> polyBuffer_;  // for devices other than screen images
};

}  // namespace morvane::qt
