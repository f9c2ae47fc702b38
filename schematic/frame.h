#pragma once
// What every schematic painter shares: the target (window, printer page or the clipboard
// picture of the drawing surface), the drawing attributes, paper scaling, the grid unit,
// the button band at the top, the horizontal scroll bar and origin, and the hand-over of the
// clipboard picture. A painter opens a SchematicFrame, draws through `graphics`' canvas and
// lets the frame close; the frame clears paintingBusy on every way out.

#include "gui/gui.h"

class TForm;
class TScrollBar;

// The grid unit of the schematic being drawn (pixels); set at the start of every painting.
inline int schematicUnit = 70;

// A filled ellipse centred at (x, y) with radii rx, ry in the current pen colour (the brush
// colour is restored).
void DrawJunctionDot(int x, int y, int rx, int ry);

// The passive circuit's marks of an earlier drawing; nothing is kept between paintings, so
// there is nothing to clear.
void ClearPassiveMarks();

namespace morvane::schematic {

// A window that lays out its own button band says how tall it is: the drawing starts below
// it. Other windows have the two rows of toolbarHeight.
class SchematicBand {
 public:
  virtual int bandHeight() const = 0;

 protected:
  ~SchematicBand() = default;
};

// While set, a painting for the screen draws onto this device instead of the window (with
// the window's size and scroll bar): the window measures what its painter draws.
inline TCanvasDevice* schematicMeasuringDevice = nullptr;

enum class Target { Screen, Printer, Clipboard };

class SchematicFrame {
 public:
  // Sets paintingBusy; active() is false when a painting is already under way or there is
  // no drawing surface (the painter then returns at once).
  SchematicFrame(TForm* window, TScrollBar* scrollBar, bool toPrinter, bool toClipboard);
  ~SchematicFrame();
  SchematicFrame(const SchematicFrame&) = delete;
  SchematicFrame& operator=(const SchematicFrame&) = delete;

  bool active() const { return active_; }
  Target target() const { return target_; }
  bool onPaper() const { return target_ == Target::Printer; }
  bool onClipboard() const { return target_ == Target::Clipboard; }
  bool onScreen() const { return target_ == Target::Screen; }

  // Client or page size.
  int width() const { return width_; }
  int height() const { return height_; }
  // Lengths of the screen layout on the target: k * PageWidth / 1024 across and
  // k * PageHeight / 721 down on paper, k elsewhere.
  int across(int k) const;
  int down(int k) const;
  // The top band of button rows (2 * toolbarHeight).
  int topBand() const;
  // Before begin(), on the clipboard only: makes the window's client area `extra` pixels
  // taller, and height() with it, so that the picture (client height less the top band)
  // gains the room.
  void growClientHeight(int extra);

  // After the painter has sized its drawing: configures the scroll bar (screen only),
  // returns the origin x0 for `columns` columns of `unit`, and prepares the target (points
  // the surface at it, sets the attributes, clears it). drawingWidth is the width the
  // scroll bar compares with the client width.
  int begin(int unit, int columns, int drawingWidth);
  // The scroll shift applied to x0 (0 off screen or without a scroll bar).
  int shift() const { return shift_; }
  bool scrollBarShown() const { return scrollShown_; }
  int scrollBarHeight() const;
  TCanvas* canvas() const;
  // The normal pen and font colour of this target.
  TColor ink() const { return ink_; }

 private:
  TForm* window_;
  TScrollBar* scrollBar_;
  Target target_ = Target::Screen;
  bool active_ = false;
  int width_ = 0;
  int height_ = 0;
  int shift_ = 0;
  bool scrollShown_ = false;
  bool begun_ = false;
  TColor ink_ = clWindowText;
};

}  // namespace morvane::schematic
