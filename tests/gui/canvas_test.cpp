// The canvas: calls recorded on their device, text placement, re-pointing, image canvases,
// font sizes and text metrics from the font files.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "gui/fontmetrics.h"
#include "tests/gui/fixture.h"

using Op = TRecordingDevice::Op;

namespace {
// Returns a reference to the newest record and needs at least one, because back() on an empty list
// is undefined. The tests read what they need from it before drawing again, or call last() afresh
// after the next draw.
const TRecordingDevice::Record& last(const TRecordingDevice& d) { return d.records().back(); }
}  // namespace

TEST_F(Toolkit, ColoursAreRawUntilDrawn) {
  // TColor keeps red in the low byte: 255, 51 and 50 are 0xFF, 0x33 and 0x32, and read from the
  // top byte down they give 0x3233FF, not 0xFF3332.
  EXPECT_EQ(RGB(255, 51, 50), TColor(0x3233FF));
  EXPECT_EQ(clRed, RGB(255, 0, 0));
  EXPECT_EQ(clAqua, RGB(0, 255, 255));
  EXPECT_LT(clWindow, 0) << "system colours are negative as signed values";
  // System colours resolve to fixed values here, so the expectations don't depend on a desktop
  // scheme. The last pair is a plain RGB value, which must come back unchanged.
  const std::pair<TColor, TColor> resolved[] = {
      {clWindow, 0xFFFFFF}, {clWindowText, 0x000000}, {clBtnFace, 0xF0F0F0}, {clFuchsia, 0xFF00FF}, {0xFFFF96, 0xFFFF96}};
  for (auto [c, rgb] : resolved) EXPECT_EQ(ColorToRGB(c), rgb) << std::hex << c;
  TCanvas canvas;
  canvas.Pen()->setColor(clWindow);
  EXPECT_EQ(canvas.Pen()->Color(), clWindow) << "read back raw, for comparisons with the scheme";
}

TEST_F(Toolkit, FontSizeBecomesPixelsAtNinetySixDpi) {
  // Pixels are points * 96 / 72, rounded to the nearest whole: 7 pt is 9.33 and gives 9, 8 pt is
  // 10.67 and gives 11, 50 pt is 66.67 and gives 67.
  const std::pair<int, int> sizes[] = {{7, 9}, {8, 11}, {9, 12}, {10, 13}, {12, 16}, {15, 20}, {18, 24}, {50, 67}, {200, 267}};
  for (auto [pt, px] : sizes) {
    TFont f;
    f.setSize(pt);
    EXPECT_EQ(f.Height(), px) << pt << " pt";
  }
  // The printer's own canvas converts at the printer's dpi: size 11 stays 11 true points,
  // also for a font assigned from a memo.
  TFont memoFont;
  memoFont.setName("Courier");
  memoFont.setHeight(12);
  TFont* pf = Printer()->Canvas()->Font();
  // Assign comes first, so the later setSize replaces the memo's 12 pixel height. The conversion
  // must still use the printer's resolution after the copy, not that of the font assigned from.
  pf->Assign(&memoFont);
  pf->setSize(11);
  EXPECT_EQ(pf->Name(), "Courier");
  // Adding 36, half of the divisor 72, before the integer division rounds to the nearest pixel
  // instead of down.
  EXPECT_EQ(pf->Height(), (11 * Printer()->PixelsPerInch() + 36) / 72);
}

TEST_F(Toolkit, TextMetricsComeFromTheFontFiles) {
  // Liberation Sans carries the advance widths of Arial (units of 1/2048 em): '-' 682,
  // '.' 569, digits 1139, 'E' 1366; ascent 1854 and descent 434. Liberation Mono advances
  // every glyph 1229, as Courier New.
  const morvane::FontFile* sans = morvane::FontFor("Arial", false);
  const morvane::FontFile* mono = morvane::FontFor("Courier", false);
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(sans->unitsPerEm(), 2048);
  const std::pair<char, int> arial[] = {{'-', 682}, {'.', 569}, {'0', 1139}, {'5', 1139}, {'E', 1366}};
  for (auto [c, w] : arial) EXPECT_EQ(sans->advance(std::uint8_t(c)), w) << c;
  EXPECT_EQ(sans->ascent(), 1854);
  EXPECT_EQ(sans->descent(), 434);
  for (char c : std::string("iW0 .")) EXPECT_EQ(mono->advance(std::uint8_t(c)), 1229) << c;

  // Arial 8 pt = 11 px: each advance in whole pixels (4, 6, 3, 7), summed: the graph's margin.
  TCanvas canvas;
  canvas.Font()->setName("Arial");
  canvas.Font()->setSize(8);
  // At 11 px '-' is 682*11/2048 = 3.66 and gives 4, a digit is 6.12 and gives 6, '.' is 3.06 and
  // gives 3, 'E' is 7.34 and gives 7. The nine rounded advances add up to 48.
  EXPECT_EQ(canvas.TextWidth("-5.55E-05"), 4 + 6 + 3 + 6 + 6 + 7 + 4 + 6 + 6);
  EXPECT_EQ(canvas.TextHeight("x"), 10 + 3) << "ceil(11*1854/2048) + ceil(11*434/2048)";
  // The height depends on the font alone, so an empty string still measures a full line of 13
  // pixels.
  EXPECT_EQ(canvas.TextHeight("-5.55E-05"), canvas.TextHeight(""));
  // Form fonts and unknown names measure as Liberation Sans at the same pixel height.
  for (const char* name : {"MS Sans Serif", "MS Sans Sarif"}) {
    canvas.Font()->setName(name);
    EXPECT_EQ(canvas.TextWidth("-5.55E-05"), 48) << name;
  }
  canvas.Font()->setName("Courier");
  canvas.Font()->setHeight(12);
  // This case tells rounding per glyph from rounding the total: nine glyphs of 7 make 63, while 9
  // * 7.2 = 64.8 would round to 65.
  EXPECT_EQ(canvas.TextWidth("C1 = 1.5p"), 9 * 7) << "1229*12/2048 = 7.2 -> 7 px a glyph";
  // Bold reads the bold file: Arial Bold's digits are also 1139, its 'E' 1366; 'a' differs.
  canvas.Font()->setName("Arial");
  // The size has to be set again because the Courier case left the height at 12 pixels. Both "abc"
  // widths must be taken at 11 pixels, so that the style is the one difference between them.
  canvas.Font()->setSize(8);
  int plain = canvas.TextWidth("abc");
  canvas.Font()->setStyle(fsBold);
  EXPECT_GT(canvas.TextWidth("abc"), plain);
}

TEST_F(Toolkit, MalformedFontFilesAreRejectedSafely) {
  std::string good = morvane::FontFileFor("Arial", false);
  std::ifstream in(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The cuts and the patch below need a file of real length: with fewer than 2000 bytes, substr(0,
  // 2000) would return the whole font and truncate nothing.
  ASSERT_GT(bytes.size(), 4096u);
  std::string path = ::testing::TempDir() + "morvane_font_probe.ttf";
  auto probe = [&](const std::string& content) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before FontFile opens it; a named stream could still hold unwritten bytes at that
    // point.
    std::ofstream(path, std::ios::binary) << content;
    morvane::FontFile f(path);
    // A glyph is looked up only in a file that was accepted, so a parser that accepts damaged data
    // also gets its tables read here.
    if (f.ok()) (void)f.advance('A');
    return f.ok();
  };
  EXPECT_TRUE(probe(bytes)) << "the copy itself reads";
  // Twelve bytes hold just the font header, which announces tables whose directory entries are all
  // cut off.
  EXPECT_FALSE(probe(bytes.substr(0, 12)));
  EXPECT_FALSE(probe(bytes.substr(0, 2000))) << "tables past the end";
  std::string garbage(5000, '\xff');
  EXPECT_FALSE(probe(garbage));
  std::string hugeTables = bytes;
  // The table count is a big-endian 16-bit number at offset 4, so this sets its high byte. The
  // count becomes at least 0x7F00 = 32512, and at 16 bytes an entry the directory would need more
  // than 520,000 bytes.
  hugeTables[4] = '\x7f';  // numTables far beyond the table directory
  EXPECT_FALSE(probe(hugeTables));
  // A path that can't be opened is reported through ok(), like bad content, and not by an
  // exception.
  EXPECT_FALSE(morvane::FontFile("/nonexistent/font.ttf").ok());
  std::remove(path.c_str());
}

TEST_F(Toolkit, TextOutPlacesTheCellByItsTopLeftAndMovesThePen) {
  TRecordingDevice dev(200, 100);
  TCanvas c(&dev);
  c.Font()->setName("Arial");
  c.Font()->setSize(8);
  c.Brush()->setColor(clYellow);
  c.TextOut(10, 20, "-5.55E-05");
  const auto& t = last(dev);
  EXPECT_EQ(t.op, Op::Text);
  // The right edge is 10 + 48 and the bottom edge 20 + 13, the width and height that Arial 8 pt
  // gives for this string.
  EXPECT_EQ(t.rect, TRect(10, 20, 58, 33)) << "the cell: TextWidth x TextHeight from (x, y)";
  EXPECT_TRUE(t.opaque);
  EXPECT_EQ(t.background, clYellow);
  // The pen lands at the right end of the cell but stays at its top, y = 20, not at the baseline
  // or the bottom.
  EXPECT_EQ(c.PenPos(), TPoint(58, 20));
  c.LineTo(58, 40);
  EXPECT_EQ(last(dev).points, (std::vector<TPoint>{{58, 20}, {58, 40}})) << "lines go on from the text";

  c.Brush()->setStyle(bsClear);
  // Only the style has changed since the yellow text, so whether the background is painted follows
  // from the brush style and not from its colour.
  c.TextOut(0, 0, "x");
  EXPECT_FALSE(last(dev).opaque) << "a clear brush writes transparent text";
}

TEST_F(Toolkit, CanvasCallsReachTheDeviceAsGiven) {
  TRecordingDevice dev(100, 100);
  TCanvas c(&dev);
  c.Pen()->setColor(clBlue);
  c.Pen()->setWidth(3);
  c.Pen()->setStyle(psDot);
  c.Brush()->setColor(clRed);
  c.MoveTo(5, 5);
  std::vector<TPoint> pts = {{0, 0}, {10, 0}, {10, 10}};
  c.Polyline(pts);
  EXPECT_EQ(c.PenPos(), TPoint(5, 5)) << "Polyline neither uses nor moves the pen position";
  c.Polygon(pts);
  // The first four numbers are the bounding box, the last four the start and end points. Here both
  // points are (20, 5), and the device must receive the pair as it is, without dropping or merging
  // the equal points.
  c.Arc(0, 0, 20, 10, 20, 5, 20, 5);
  c.Pie(1, 2, 3, 4, 5, 6, 7, 8);
  c.Rectangle(1, 1, 9, 9);
  c.FillRect(TRect(2, 2, 4, 4));
  EXPECT_EQ(c.PenPos(), TPoint(5, 5)) << "nor do arcs, pies and rectangles";
  const auto& r = dev.records();
  // Six drawing calls make six records. MoveTo and the pen and brush setters add none; their
  // effect shows in the state stored with each later record.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].op, Op::Polyline);
  EXPECT_EQ(r[0].points, pts);
  // A dotted line's gaps take the brush.
  EXPECT_EQ(r[0].pen, (TPenState{clBlue, 3, psDot, true, clRed}));
  EXPECT_EQ(r[1].op, Op::Polygon);
  EXPECT_EQ(r[1].brush, (TBrushState{clRed, bsSolid}));
  EXPECT_EQ(r[2].op, Op::Arc);
  EXPECT_EQ(r[2].rect, TRect(0, 0, 20, 10));
  EXPECT_EQ(r[2].points, (std::vector<TPoint>{{20, 5}, {20, 5}}));
  EXPECT_EQ(r[3].op, Op::Pie);
  EXPECT_EQ(r[3].points, (std::vector<TPoint>{{5, 6}, {7, 8}}));
  EXPECT_EQ(r[4].op, Op::Rectangle);
  EXPECT_EQ(r[5].op, Op::FillRect);
  EXPECT_EQ(r[5].rect, TRect(2, 2, 4, 4));
}

TEST_F(Toolkit, RePointingTheHandleKeepsTheCanvasAttributes) {
  auto* f = new TForm(Application);
  auto* graphics = new TForm(Application);  // a hidden form whose canvas is only re-pointed
  auto* image = new TImage(f);
  image->setBounds(0, 0, 40, 30);
  TCanvas* surface = graphics->Canvas();
  surface->Pen()->setColor(clLime);
  surface->MoveTo(3, 4);

  struct Target {
    const char* what;
    HDC handle;
  };
  Printer()->BeginDoc();
  // The handles are collected before the loop. Asking for the image's canvas creates its bitmap
  // and records a white fill, which must not happen between the two record counts below. The
  // printer's handle is taken after BeginDoc and used before EndDoc.
  const Target targets[] = {
      {"window", f->Canvas()->Handle()},
      {"bitmap", image->Canvas()->Handle()},
      {"printer page", Printer()->Canvas()->Handle()},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    // The cast gives null when the handle isn't a recording device, and the assertion then stops
    // the test before the pointer is used.
    auto* dev = dynamic_cast<TRecordingDevice*>(t.handle);
    ASSERT_NE(dev, nullptr);
    std::size_t before = dev->records().size();
    // The position runs on from target to target: the first line goes from (3, 4) to (13, 4), the
    // second starts at (13, 4) on the bitmap, the third at (23, 4) on the printer page. A
    // setHandle that reset the pen would fail on the first pass already.
    TPoint from = surface->PenPos();
    surface->setHandle(t.handle);
    surface->LineTo(from.x + 10, from.y);
    ASSERT_EQ(dev->records().size(), before + 1);
    EXPECT_EQ(last(*dev).pen.color, clLime) << "the surface canvas's own pen";
    EXPECT_EQ(last(*dev).points[0], from) << "the pen position is carried along";
  }
  Printer()->EndDoc();
  surface->setHandle(nullptr);
  surface->LineTo(0, 0);  // detached: draws nothing, but the pen moves
  EXPECT_EQ(surface->PenPos(), TPoint(0, 0));
  EXPECT_EQ(image->Canvas()->Pen()->Color(), clBlack) << "the target's own canvas is untouched";
}

TEST_F(Toolkit, ImageCanvasIsCreatedAtTheCurrentSizeFilledWhite) {
  auto* f = new TForm(Application);
  auto* img = new TImage(f);
  img->setParent(f);
  img->setBounds(0, 0, 50, 30);
  EXPECT_FALSE(img->Picture()->HasGraphic());
  // The first request for the canvas creates the bitmap, so the bounds have to be set before it.
  // Setting the bounds alone creates nothing, as the check above shows.
  TCanvas* c = img->Canvas();
  TBitmap* bmp = img->Picture()->Bitmap();
  EXPECT_EQ(bmp->Width(), 50);
  EXPECT_EQ(bmp->Height(), 30);
  const auto& first = bmp->recording()->records().front();
  EXPECT_EQ(first.op, Op::FillRect);
  EXPECT_EQ(first.rect, TRect(0, 0, 50, 30));
  EXPECT_EQ(ColorToRGB(first.brush.color), clWhite);
  c->MoveTo(0, 0);
  c->LineTo(5, 5);

  img->setBounds(0, 0, 80, 40);
  img->Canvas();
  EXPECT_EQ(img->Picture()->Bitmap()->Width(), 50) << "a later resize leaves the bitmap";
  // The two records are the initial white fill and the one line. A bitmap made anew by the second
  // Canvas() call would hold just its fill.
  EXPECT_EQ(img->Picture()->Bitmap()->recording()->records().size(), 2u) << "what was drawn stays";

  img->Picture()->Assign(static_cast<TPicture*>(nullptr));  // clear, resize, draw
  EXPECT_FALSE(img->Picture()->HasGraphic());
  img->setVisible(false);  // hidden images are valid drawing targets
  // The canvas is requested again instead of reusing c, since the picture was cleared. This
  // request creates the new bitmap, now at the current 80 x 40.
  img->Canvas()->TextOut(0, 0, "x");
  EXPECT_EQ(img->Picture()->Bitmap()->Width(), 80);
  EXPECT_EQ(img->Picture()->Bitmap()->Height(), 40);
}

TEST_F(Toolkit, LabelsSizeThemselvesToTheirCaption) {
  auto* f = new TForm(Application);
  auto* label = new TLabel(f);
  label->setParent(f);
  label->setCaption("-5.55E-05");
  // The caption was set before the font, so the label has to measure itself again on a font change
  // as well as on a caption change.
  label->Font()->setName("Arial");
  EXPECT_EQ(label->Width(), 48) << "Arial 8 pt";
  EXPECT_EQ(label->Height(), 13);
  label->Font()->setHeight(16);
  EXPECT_GT(label->Width(), 48);
  label->setAutoSize(false);
  label->setCaption("a much longer caption than before");
  // This is the height from the 16 pixel font: ceil(16*1854/2048) = 15 plus ceil(16*434/2048) = 4.
  EXPECT_EQ(label->Height(), 19) << "fixed once AutoSize is off";
}

TEST_F(Toolkit, ACanvasOnADestroyedSurfaceIsDetached) {
  auto* graphics = new TForm(Application);
  auto* f = new TForm(Application);
  auto* img = new TImage(f);
  // The form's canvas borrows the bitmap's device without owning it. When the device goes away the
  // handle must become null by itself, since nothing in this test resets it.
  graphics->Canvas()->setHandle(img->Canvas()->Handle());
  delete f;  // takes the image and its bitmap with it
  EXPECT_EQ(graphics->Canvas()->Handle(), nullptr);
  graphics->Canvas()->LineTo(5, 5);  // harmless
  EXPECT_EQ(graphics->Canvas()->PenPos(), TPoint(5, 5));
}

TEST_F(Toolkit, AWholeSurfaceEraseDropsWhatItHides) {
  TRecordingDevice dev(100, 50);
  TCanvas c(&dev);
  // Each LineTo adds a record, even the first one to (0, 0), which makes 1000. The partial fill
  // brings the count to 1001.
  for (int i = 0; i < 1000; ++i) c.LineTo(i % 100, i % 50);
  c.FillRect(TRect(0, 0, 50, 50));  // a partial fill hides nothing entirely
  EXPECT_EQ(dev.records().size(), 1001u);
  c.Brush()->setColor(clBtnFace);
  // The fill covers the full 100 x 50 surface with a solid brush, so the 1001 earlier records
  // can't be seen any more and are dropped, leaving the fill alone. This keeps the list of a
  // surface that is erased and redrawn from growing without end.
  c.FillRect(TRect(0, 0, 100, 50));
  ASSERT_EQ(dev.records().size(), 1u);
  EXPECT_EQ(dev.records()[0].brush.color, clBtnFace);
  c.Brush()->setStyle(bsClear);
  c.FillRect(TRect(0, 0, 100, 50));
  EXPECT_EQ(dev.records().size(), 2u) << "a clear brush hides nothing";
}
