// The model's drawing devices on Qt: a QImage surface (forms' backing stores, bitmaps) and
// the base shared with the printer page.
#pragma once

#include <QImage>
#include <QRegion>

class QPrinter;

#include <functional>
#include <memory>
#include <optional>

#include "gui/canvas.h"
#include "gui/qt/painter.h"

namespace morvane::qt {

PenSpec penSpec(const TPenState& pen);
BrushSpec brushSpec(const TBrushState& brush);
FontSpec fontSpec(const TFontState& font);

// A drawing device that paints through one GdiPainter on a Qt paint device.
class QtDevice : public TCanvasDevice {
 public:
  void line(const TPenState& pen, TPoint a, TPoint b) override;
  void polyline(const TPenState& pen, const TPoint* points, int n) override;
  void arc(const TPenState& pen, TRect box, TPoint start, TPoint end) override;
  void pie(const TPenState& pen, const TBrushState& brush, TRect box, TPoint start,
           TPoint end) override;
  void polygon(const TPenState& pen, const TBrushState& brush, const TPoint* points, int n) override;
  void rectangle(const TPenState& pen, const TBrushState& brush, TRect r) override;
  void fillRect(const TBrushState& brush, TRect r) override;
  void text(const TFontState& font, TPoint p, const std::string& s, bool opaque,
            TColor background) override;
  void copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) override;
  int textWidth(const TFontState& font, const std::string& s) override;
  int textHeight(const TFontState& font) override;

  // The pixels of this surface when it has any (a copy source), else null.
  virtual const QImage* pixels() const { return nullptr; }
  GdiPainter& painter() { return painter_; }

 protected:
  void usePen(const TPenState& pen);
  void useBrush(const TBrushState& brush);
  GdiPainter painter_;

 private:
  TPenState pen_;
  TBrushState brush_;
  bool penSet_ = false;
  bool brushSet_ = false;
  std::vector<QPoint> points_;
  // The last text drawn and the width its drawing measured: the canvas asks for that width
  // straight after (its pen moves past the text), and measuring it again took a quarter of
  // a text's cost.
  std::string drawnText_;
  TFontState drawnFont_;
  int drawnWidth_ = -1;
};

// A surface of pixels. Resizing keeps what lies inside both sizes and fills the rest white.
// A white surface makes its pixels only when they are first drawn on or read: until then
// it is a size, so that the hidden forms and the sizes a window passes through while it is
// built cost neither memory nor time.
class QImageDevice : public QtDevice {
 public:
  QImageDevice(int w, int h, const QColor& fill = Qt::white);
  ~QImageDevice() override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  void resize(int w, int h) override;
  // Wide pens are drawn straight into the pixels (widestroke.h), and so are thin lines
  // along a row or a column that stay on the surface; other thin ones by Qt.
  void line(const TPenState& pen, TPoint a, TPoint b) override;
  void polyline(const TPenState& pen, const TPoint* points, int n) override;
  // A solid fill of the whole surface (each paint's erase) waits for the next drawing
  // call; the solid fills that come first take their boxes out of it.
  void fillRect(const TBrushState& brush, TRect r) override;
  void flush() override {
    if (onFlush) onFlush();
  }
  const QImage* pixels() const override { return &image(); }
  // The image as it stands (the painter keeps writing into it in place).
  const QImage& image() const {
    makePixels();
    if (erase_.pending) const_cast<QImageDevice*>(this)->applyPendingErase();
    if (lent_ && readLent) return readLent();
    return image_;
  }
  // True once the pixels exist.
  bool hasPixels() const { return made_; }
  // The one colour of every pixel while none has been drawn (white, or that of the erase
  // that waits), so that a window can show the surface without its pixels being made;
  // nothing once they are, or for an empty surface.
  std::optional<QColor> plainColour() const {
    if (made_ || width_ <= 0 || height_ <= 0) return std::nullopt;
    return erase_.pending ? erase_.color : QColor(Qt::white);
  }
  // Fills the whole surface.
  void erase(const QColor& color);

  // The pixels can live in memory of the surface's size that a window shows (its backing
  // store), so that what is drawn is shown without being copied there: lending copies the
  // pixels there once and draws there from then on; taking them back copies them home
  // (none when `copy` is false: the memory is gone, and home holds what it held when lent).
  // `bits` holds height() rows of width() 32-bit pixels, `bytesPerLine` apart.
  void lendPixels(uchar* bits, qsizetype bytesPerLine);
  void takePixelsBack(bool copy);
  // Something made the lent image its own copy (copy-on-write) and drew there: the
  // drawing goes back into the lent memory, which the image views again.
  void keepLentIn(uchar* bits, qsizetype bytesPerLine);
  // Puts a waiting fill of the whole surface into the pixels.
  void applyWaitingErase() {
    if (erase_.pending) applyPendingErase();
  }
  bool lent() const { return lent_; }
  // While lent: runs before the pixels are drawn on (the window puts the surface's own
  // pixels back under its children), gives the pixels to read (the lent ones with the
  // surface's own under the children), and runs when the lending has to end (a resize, new
  // pixels, the surface going away) so that the window can take the pixels back first.
  std::function<void()> beforeTouch;
  std::function<const QImage&()> readLent;
  std::function<void()> onReturn;
  // Replaces the pixels (e.g. a picture taken from the clipboard).
  void setImage(const QImage& image);

  // Runs when a run of drawing calls ends: the widget showing the surface updates.
  std::function<void()> onFlush;

 private:
  void wrap(int w, int h);
  // The waiting fill, on what no later solid fill has covered.
  void applyPendingErase();
  // A graph draws its whole window over the erase that starts every paint: the erase waits,
  // and the parts of it that the first solid fills cover are never written, some 2 MB a
  // window and a paint.
  struct PendingErase {
    bool pending = false;
    QColor color;
    QRegion left;  // the pixels it still has to fill
  } erase_;
  bool fillingOver_ = false;  // a solid fill over the waiting erase is under way
  bool lent_ = false;         // image_ is a view of a window's memory, not of buffer_
  // Ends a lending before the pixels change size or are replaced.
  void returnLent();
  void adoptDetached();
  // The white pixels of the surface's size, when they are not made yet.
  void makePixels() const;
  // The pixels live in a buffer of our own (reused across resizes and surfaces); image_
  // is a view of it with a fixed row stride.
  mutable std::unique_ptr<QRgb[]> buffer_;
  mutable std::size_t capacity_ = 0;  // pixels
  mutable int stride_ = 0;    // pixels per row
  int width_ = 0;
  int height_ = 0;
  // Making the pixels changes nothing that can be seen, so the readers above may do it.
  mutable bool made_ = false;
  mutable QImage image_;
  // Draws a wide pen's polyline into the pixels (none when the surface is empty).
  void strokeWide(const TPenState& pen, const TPoint* points, int n);
  // Draws a thin line along a row or a column into the pixels as Qt would; false (nothing
  // drawn) for any other line, one that leaves the surface or a colour that is not opaque.
  bool lineAlongAxis(const TPenState& pen, TPoint a, TPoint b);
  std::vector<QPoint> thickPoints_;
};

// A printer page: the printable area in device pixels; one QPainter from begin to end.
class PrinterDevice : public QtDevice {
 public:
  explicit PrinterDevice(QPrinter* printer);
  ~PrinterDevice() override;
  int width() const override;
  int height() const override;
  void resize(int, int) override {}
  // Starts the job (false when the printer cannot be opened).
  bool begin();
  void newPage();
  void end();

 private:
  QPrinter* printer_;
};

}  // namespace morvane::qt
