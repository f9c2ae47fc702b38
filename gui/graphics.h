// Pen, brush and font: the drawing attributes a canvas or a control holds.
#pragma once

#include <functional>
#include <string>

#include "gui/object.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TPenMode { pmCopy, pmNot, pmXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical };
using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1u << 0;
inline constexpr TFontStyles fsItalic = 1u << 1;
inline constexpr TFontStyles fsUnderline = 1u << 2;
inline constexpr TFontStyles fsStrikeOut = 1u << 3;

// Plain snapshots handed to a drawing device.
struct TPenState {
  TColor color = clBlack;
  int width = 1;
  TPenStyle style = psSolid;
  // A dotted or dashed pen fills its gaps with this colour when set (the canvas sets it from
  // its brush for each line it draws, as on an opaque background); else they stay as they are.
  bool gapsFilled = false;
  TColor gapColor = clWhite;
  friend bool operator==(const TPenState&, const TPenState&) = default;
};
struct TBrushState {
  TColor color = clWhite;
  TBrushStyle style = bsSolid;
  friend bool operator==(const TBrushState&, const TBrushState&) = default;
};
struct TFontState {
  std::string name = "MS Sans Serif";
  int pixelHeight = 11;  // em height in device pixels
  TColor color = clWindowText;
  TFontStyles style = 0;
  friend bool operator==(const TFontState&, const TFontState&) = default;
};

// Base of the attribute objects: a change calls the owner's watcher (no event of its own).
class TGraphicsObject : public TPersistent {
 public:
  void setWatcher(std::function<void()> w) { watcher_ = std::move(w); }

 protected:
  void changed() {
    if (watcher_) watcher_();
  }

 private:
  std::function<void()> watcher_;
};

class TPen : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TPen"; }
  TColor Color() const { return s_.color; }
  void setColor(TColor c);
  // Device pixels; 0 draws one pixel.
  int Width() const { return s_.width; }
  void setWidth(int w);
  TPenStyle Style() const { return s_.style; }
  void setStyle(TPenStyle st);
  TPenMode Mode() const { return mode_; }
  void setMode(TPenMode m) { mode_ = m; }
  void Assign(const TPen* other);
  const TPenState& state() const { return s_; }

 private:
  TPenState s_;
  TPenMode mode_ = pmCopy;
};

class TBrush : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TBrush"; }
  TColor Color() const { return s_.color; }
  void setColor(TColor c);
  TBrushStyle Style() const { return s_.style; }
  void setStyle(TBrushStyle st);
  void Assign(const TBrush* other);
  const TBrushState& state() const { return s_; }

 private:
  TBrushState s_;
};

// Size is in points and Height in pixels at the font's PixelsPerInch (96 except on the
// printer's own canvas): Height = round(Size * PixelsPerInch / 72).
class TFont : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TFont"; }
  const std::string& Name() const { return s_.name; }
  void setName(const std::string& n);
  int Size() const { return size_; }
  void setSize(int points);
  int Height() const { return s_.pixelHeight; }
  void setHeight(int pixels);  // a negative height counts as its magnitude
  TColor Color() const { return s_.color; }
  void setColor(TColor c);
  TFontStyles Style() const { return s_.style; }
  void setStyle(TFontStyles st);
  int PixelsPerInch() const { return ppi_; }
  void setPixelsPerInch(int ppi);  // keeps Size, recomputes Height
  // Copies name, size, height, colour and style (the PixelsPerInch of this font stays, so a
  // font assigned to the printer canvas keeps its points).
  void Assign(const TFont* other);
  const TFontState& state() const { return s_; }
  // Sets everything without calling the watcher (used to follow a parent font).
  void assignQuietly(const TFont* other);

 private:
  TFontState s_;
  int size_ = 8;
  int ppi_ = 96;
};

// round(points * ppi / 72), halves away from zero.
int FontPixelHeight(int points, int ppi = 96);
