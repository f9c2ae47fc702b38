// TCanvas and the drawing devices it draws on.
//
// A canvas holds its own Pen, Brush, Font and PenPos and forwards every call to the device its
// Handle points at. Re-pointing the handle (setHandle) makes later calls draw on another
// target with this canvas's attributes; the pen position is carried along. A null handle
// draws nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/graphics.h"

// A drawing surface. Coordinates are integer device pixels, y down; rectangles exclude their
// right column and bottom row. Colours arrive raw (resolve them with ColorToRGB).
class TCanvas;

class TCanvasDevice {
 public:
  TCanvasDevice() = default;
  TCanvasDevice(const TCanvasDevice&) = delete;
  TCanvasDevice& operator=(const TCanvasDevice&) = delete;
  // Detaches every canvas still pointed at this device, so none draws on a dead surface.
  virtual ~TCanvasDevice();
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Changes the surface size; what lies inside both sizes stays.
  virtual void resize(int w, int h) = 0;

  // A segment from a to b with the pen; the end pixel is not drawn.
  virtual void line(const TPenState& pen, TPoint a, TPoint b) = 0;
  // An open polyline through n points.
  virtual void polyline(const TPenState& pen, const TPoint* points, int n) = 0;
  // The ellipse inscribed in box, counter-clockwise on screen from the ray through start to
  // the ray through end; coincident rays give the whole ellipse.
  virtual void arc(const TPenState& pen, TRect box, TPoint start, TPoint end) = 0;
  // The same sweep closed by two radii, filled with the brush, outlined with the pen.
  virtual void pie(const TPenState& pen, const TBrushState& brush, TRect box, TPoint start,
                   TPoint end) = 0;
  // Closed, filled with the brush (alternate rule), outlined with the pen.
  virtual void polygon(const TPenState& pen, const TBrushState& brush, const TPoint* points,
                       int n) = 0;
  // Pen outline and, unless the brush is clear, a filled interior.
  virtual void rectangle(const TPenState& pen, const TBrushState& brush, TRect r) = 0;
  // The brush only, no outline.
  virtual void fillRect(const TBrushState& brush, TRect r) = 0;
  // Text with the top-left corner of its cell at p, in font.color; with opaque set the cell
  // (textWidth x textHeight) is first filled with background.
  virtual void text(const TFontState& font, TPoint p, const std::string& s, bool opaque,
                    TColor background) = 0;
  // Copies src's srcRect into dest here, stretching when the sizes differ.
  virtual void copyRect(TRect dest, TCanvasDevice* src, TRect srcRect) = 0;
  // Sum of the glyph advances in whole pixels; ascent + descent.
  virtual int textWidth(const TFontState& font, const std::string& s);
  virtual int textHeight(const TFontState& font);
  // Called after a run of drawing calls ends (a canvas call returns, or the canvas is
  // re-pointed away): a real surface puts its image on screen here.
  virtual void flush() {}

 private:
  friend class TCanvas;
  std::vector<TCanvas*> attached_;
};
using HDC = TCanvasDevice*;

// The headless device: keeps a surface size and records every operation in order, so that
// tests read what a canvas drew.
class TRecordingDevice : public TCanvasDevice {
 public:
  enum class Op { Line, Polyline, Arc, Pie, Polygon, Rectangle, FillRect, Text, CopyRect, Resize };
  struct Record {
    Op op = Op::Line;
    TPenState pen;
    TBrushState brush;
    TFontState font;
    std::vector<TPoint> points;  // Line: a, b; Arc/Pie: start, end; Polygon/Polyline: all
    TRect rect;                  // box, filled rectangle, text cell, copy destination
    TRect srcRect;               // CopyRect source
    const TCanvasDevice* source = nullptr;
    std::string text;
    bool opaque = false;
    TColor background = clWhite;
  };

  TRecordingDevice(int w = 0, int h = 0) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  void resize(int w, int h) override;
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

  const std::vector<Record>& records() const { return records_; }
  void clearRecords() { records_.clear(); }
  // An opaque fill of the whole surface hides everything before it, so those records are
  // dropped; beyond kMaxRecords the oldest go too. A window drawn for hours stays bounded.
  static constexpr std::size_t kMaxRecords = 1u << 18;

 private:
  void push(Record r);
  int w_, h_;
  std::vector<Record> records_;
};

enum TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcPaint, cmSrcInvert, cmBlackness, cmWhiteness };

class TCanvas : public TPersistent {
 public:
  TCanvas();
  explicit TCanvas(HDC handle);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  ~TCanvas() override;
  std::string ClassName() const override { return "TCanvas"; }

  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }
  TPoint PenPos() const { return penPos_; }
  void setPenPos(TPoint p) { penPos_ = p; }
  HDC Handle() const { return handle_; }
  // Re-points the canvas (0 detaches); the previous device is flushed. A device that is
  // destroyed detaches the canvases pointed at it.
  void setHandle(HDC h);
  TCopyMode CopyMode() const { return copyMode_; }
  void setCopyMode(TCopyMode m) { copyMode_ = m; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const TPoint* points, int count);  // count = number of points
  void Polyline(const std::vector<TPoint>& points) { Polyline(points.data(), int(points.size())); }
  void Polygon(const TPoint* points, int count);
  void Polygon(const std::vector<TPoint>& points) { Polygon(points.data(), int(points.size())); }
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void FillRect(const TRect& r);
  void TextOut(int x, int y, const std::string& s);
  int TextWidth(const std::string& s) const;
  int TextHeight(const std::string& s) const;
  TPoint TextExtent(const std::string& s) const { return TPoint(TextWidth(s), TextHeight(s)); }
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);

 private:
  friend class TCanvasDevice;
  void done();
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
  HDC handle_ = nullptr;
  TCopyMode copyMode_ = cmSrcCopy;
};

namespace morvane {

// Text metrics of a font state, from the backend when it supplies them, else from the
// Liberation font files (see fontmetrics.h).
int TextWidth(const TFontState& font, const std::string& s);
int TextHeight(const TFontState& font);

}  // namespace morvane
