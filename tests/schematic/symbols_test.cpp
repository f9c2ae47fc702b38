// The symbol primitives on a recording device: the strokes of each symbol worked from its
// geometry (leads, zigzag points, plates, coil arcs, source circle and sine, op-amp
// triangles), the label stack, the colour rule and the glyph sizes.
#include "schematic/symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/engnumbers.h"
#include "schematic/frame.h"
#include "schematic_fixture.h"

namespace {

using namespace schematictest;

// Puts a recording device behind the canvas of the global graphics form. The Draw functions take
// no canvas argument, so their strokes go there and the tests read them back from device. Records
// pile up from call to call, so a count for a second drawing holds only after clearRecords.
class Symbols : public ::testing::Test {
 protected:
  // SetUpSurface must come first, because it creates the form that c() dereferences. Black pen and
  // font are the starting state that the colour checks compare against.
  void SetUp() override {
    SetUpSurface();
    c()->setHandle(&device);
    c()->Pen()->setColor(clBlack);
    c()->Font()->setColor(clBlack);
    c()->Font()->setSize(8);
  }
  void TearDown() override {
    // Detach while graphics still exists: TearDownSurface sets it to null, and c() would then
    // dereference a null pointer.
    c()->setHandle(nullptr);
    TearDownSurface();
  }
  TCanvas* c() { return graphics->Canvas(); }
  // Copies the strings, so the result outlives clearRecords, unlike the record pointers that OfOp
  // returns.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Record* r : OfOp(device, Op::Text)) out.push_back(r->text);
    return out;
  }
  TRecordingDevice device{800, 600};
};

// A tie goes to the lower integer, whatever the sign. 31.5 -> 31 rules out rounding halves to
// even, and -2.5 -> -3 rules out rounding them towards zero.
TEST(SymbolRounding, HalvesGoDown) {
  using morvane::schematic::Nearest;
  EXPECT_EQ(Nearest(31.5), 31);
  EXPECT_EQ(Nearest(38.5), 38);
  EXPECT_EQ(Nearest(-2.5), -3);
  EXPECT_EQ(Nearest(2.51), 3);
  EXPECT_EQ(Nearest(-2.49), -2);
}

TEST_F(Symbols, ResistorLeadsZigzagAndZeroValue) {
  // Vertical, u = 70, span 2: body top = 100 + 35 = 135.
  DrawResistor(200, 100, 70, 0, 1000.0L, false, 0, 4, 2);
  // The length is 2 * 70 = 140 and the body keeps 70 of it, so (140 - 70) / 2 = 35 is left at each
  // end. Inside the body a stub of u/5 = 14 leads to the zigzag on either side.
  EXPECT_TRUE(HasLine(device, {200, 100}, {200, 135}));
  EXPECT_TRUE(HasLine(device, {200, 135}, {200, 149}));
  EXPECT_TRUE(HasLine(device, {200, 191}, {200, 205}));
  EXPECT_TRUE(HasLine(device, {200, 205}, {200, 240})) << "the lead reaches y + n*u";
  // The periods start at 149, 163 and 177, and the last ends at 191, where the lower stub begins.
  // The peaks lie u/10 = 7 to each side, at a quarter and three quarters of the 14 pixel period:
  // 3.5 and 10.5 come out as 3 and 10.
  for (int k = 1; k <= 3; ++k) {
    const int y = 135 + 70 * k / 5;
    EXPECT_TRUE(HasLine(device, {200, y}, {193, y + 3}));
    EXPECT_TRUE(HasLine(device, {193, y + 3}, {207, y + 10}));
    EXPECT_TRUE(HasLine(device, {207, y + 10}, {200, y + 14}));
  }
  const Record* label = TextRecord(device, FormatEngValue(1000.0L, 4, true, ""));
  ASSERT_NE(label, nullptr);
  // The label starts level with the right-hand peaks, x + 7.
  EXPECT_EQ(label->rect.Left, 207);
  EXPECT_EQ(label->rect.Top, 100 + 70 + 56 - 35 - 1 - 1);
  EXPECT_EQ(OfOp(device, Op::Arc).size(), 1u) << "the ohm glyph follows the value";

  device.clearRecords();
  // The single record also proves that no value is printed. The wire stops at 100 + 35 + 70 = 205,
  // not at the 240 a non-zero resistor reaches; with span 1 below, the body fills the whole length
  // and the two ends coincide.
  DrawResistor(200, 100, 70, 0, 0.0L, false, 0, 4, 2);
  ASSERT_EQ(device.records().size(), 1u) << "a zero resistor is one wire";
  EXPECT_TRUE(HasLine(device, {200, 100}, {200, 205})) << "to the body's end only";

  device.clearRecords();
  DrawResistor(200, 100, 70, 1, 0.0L, false, 0, 4, 1);
  ASSERT_EQ(device.records().size(), 1u);
  EXPECT_TRUE(HasLine(device, {200, 100}, {270, 100}));

  // Horizontal: zigzag periods across, label above; a negative span puts it below.
  device.clearRecords();
  DrawResistor(200, 100, 70, 1, 50.0L, false, 0, 4, 1);
  EXPECT_TRUE(HasLine(device, {200, 100}, {214, 100}));
  EXPECT_TRUE(HasLine(device, {256, 100}, {270, 100}));
  EXPECT_TRUE(HasLine(device, {214, 100}, {217, 93}));
  const Record* above = TextRecord(device, FormatEngValue(50.0L, 4, true, ""));
  ASSERT_NE(above, nullptr);
  EXPECT_LT(above->rect.Bottom, 100);
  device.clearRecords();
  DrawResistor(200, 100, 70, 1, 50.0L, false, 0, 4, -1);
  const Record* below = TextRecord(device, FormatEngValue(50.0L, 4, true, ""));
  ASSERT_NE(below, nullptr);
  EXPECT_GT(below->rect.Top, 100);
}

TEST_F(Symbols, CapacitorPlatesRoundHalvesDown) {
  // u = 70: p = 3.5, 9p = 31.5 -> 31, 11p = 38.5 -> 38, trunc(x -+ 8.75) gives 291 and 308.
  DrawCapacitor(300, 100, 70, 0, 1e-6L, false, 0, false, 0, 0, 4, 1);
  EXPECT_TRUE(HasLine(device, {291, 131}, {308, 131}));
  EXPECT_TRUE(HasLine(device, {291, 138}, {308, 138}));
  EXPECT_TRUE(HasLine(device, {300, 100}, {300, 131}));
  EXPECT_TRUE(HasLine(device, {300, 138}, {300, 170}));
  device.clearRecords();
  // Across, the half plate is rounded before it is added, giving 100 - 9 and 100 + 9. The vertical
  // symbol truncates each finished end instead, so its plates reach 9 to the left but only 8 to
  // the right.
  DrawCapacitor(300, 100, 70, 1, 1e-6L, false, 0, false, 0, 0, 4, 1);
  EXPECT_TRUE(HasLine(device, {300, 100}, {331, 100}));
  EXPECT_TRUE(HasLine(device, {338, 100}, {370, 100}));
  EXPECT_TRUE(HasLine(device, {331, 91}, {331, 109}));  // nearest(8.75) = 9
  device.clearRecords();
  DrawCapacitor(300, 100, 70, 0, 0.0L, false, 0, false, 0, 0, 4, 1);
  EXPECT_EQ(device.records().size(), 1u) << "a zero capacitor is one wire";
}

TEST_F(Symbols, InductorCoilsAndCouplingDot) {
  // Filling the dot changes the brush, so the old colour is kept here to show that the symbol puts
  // it back.
  const TColor brushBefore = c()->Brush()->Color();
  // The third argument, 1 here and 0 in the other calls, is the case checked for core lines and a
  // coupling dot.
  DrawInductor(300, 100, 1, 70, 0, 1e-3L, false, 0, false, 0, 0, 4, 1);
  const auto arcs = OfOp(device, Op::Arc);
  ASSERT_EQ(arcs.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(arcs[k - 1]->rect, TRect(293, 100 + 14 * k, 307, 100 + 14 * k + 14));
    // Start point below, end point above: an arc runs in one fixed sense, so swapping the two
    // would show the opposite half of the loop.
    EXPECT_EQ(arcs[k - 1]->points[0], TPoint(300, 100 + 14 * k + 14));
    EXPECT_EQ(arcs[k - 1]->points[1], TPoint(300, 100 + 14 * k));
  }
  // The coils fill 114 to 156, and both core lines run 7 pixels past them at each end.
  EXPECT_TRUE(HasLine(device, {295, 107}, {295, 163})) << "core line at x - 3u/40";
  EXPECT_TRUE(HasLine(device, {293, 107}, {293, 163})) << "core line at x - u/10";
  const auto pies = OfOp(device, Op::Pie);
  ASSERT_EQ(pies.size(), 1u);
  // The dot sits u/5 = 14 left of the axis, level with the top of the first coil, with radius 2.
  EXPECT_EQ(pies[0]->rect, TRect(286 - 2, 114 - 2, 286 + 2, 114 + 2));
  EXPECT_EQ(pies[0]->brush.color, clBlack) << "the dot is filled in the pen colour";
  EXPECT_EQ(pies[0]->brush.style, bsSolid);
  EXPECT_EQ(c()->Brush()->Color(), brushBefore) << "brush restored";
  device.clearRecords();
  DrawInductor(300, 100, 0, 70, 1, 1e-3L, false, 0, false, 0, 0, 4, 1);
  const auto across = OfOp(device, Op::Arc);
  ASSERT_EQ(across.size(), 3u);
  EXPECT_EQ(across[0]->rect, TRect(314, 93, 328, 107));
  EXPECT_EQ(across[0]->points[0], TPoint(328, 100));
}

TEST_F(Symbols, LabelStackPitchAndQAsResistance) {
  // Value, Q, Rs, Rp: pitch 70*15/100 + 1 = 11, the last line on the base line, the Q line
  // u/50 = 1 lower than its slot.
  DrawInductor(300, 100, 0, 70, 0, 1e-3L, false, 50.0L, false, 2.0L, 3000.0L, 4, 1);
  const std::vector<std::string> t = texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0], FormatEngValue(1e-3L, 4, true, "H"));
  EXPECT_EQ(t[1], "Q = " + FormatEngValue(50.0L, 4, true, ""));
  EXPECT_EQ(t[2], "Rs = " + FormatEngValue(2.0L, 4, true, ""));
  EXPECT_EQ(t[3], "Rp = " + FormatEngValue(3000.0L, 4, true, ""));
  const auto rows = OfOp(device, Op::Text);
  // The second term is half the symbol's length, 35 for this single span against 70 for the
  // resistor of span 2. The base is 157, so the four rows start at 124, 136, 146 and 157.
  const int base = 100 + 35 + 56 - 35 - 1 - 1 + 3;  // + u/20 with extra lines
  EXPECT_EQ(rows[3]->rect.Top, base);
  EXPECT_EQ(rows[2]->rect.Top, base - 11);
  EXPECT_EQ(rows[1]->rect.Top, base - 22 + 1);
  EXPECT_EQ(rows[0]->rect.Top, base - 33);
  for (const Record* r : rows) EXPECT_EQ(r->rect.Left, 307);
  EXPECT_EQ(OfOp(device, Op::Arc).size(), 3u + 2u) << "Rs and Rp carry the ohm sign";

  device.clearRecords();
  // With the flag after it set, the Q figure is shown as a resistance: the text loses "Q = " and
  // gains an ohm sign, the fourth arc. The zero Rs and Rp add no rows.
  DrawInductor(300, 100, 0, 70, 0, 1e-3L, false, 12.5L, true, 0, 0, 4, 1);
  ASSERT_EQ(texts().size(), 2u);
  EXPECT_EQ(texts()[1], FormatEngValue(12.5L, 4, true, "")) << "a loss resistance has no prefix";
  EXPECT_EQ(OfOp(device, Op::Arc).size(), 3u + 1u);

  // A negative length puts a vertical label on the left.
  device.clearRecords();
  DrawCapacitor(300, 100, -70, 0, 1e-6L, false, 0, false, 0, 0, 4, 1);
  const auto left = OfOp(device, Op::Text);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_LT(left[0]->rect.Right, 300);
}

TEST_F(Symbols, ColourRuleAndCapturedElements) {
  const TColor changed = TColor(colourScheme.changecolor);
  const TColor captured = TColor(colourScheme.capturecolor);
  // The sixth argument marks the element as changed. Pen and font take the change colour for the
  // drawing and must return to black afterwards, or the next symbol would inherit it.
  DrawCapacitor(300, 100, 70, 0, 1e-6L, true, 0, false, 0, 0, 4, 1);
  for (const Record& r : device.records()) {
    if (r.op == Op::Line) {
      EXPECT_EQ(r.pen.color, changed);
    }
    if (r.op == Op::Text) {
      EXPECT_EQ(r.font.color, changed);
    }
  }
  EXPECT_EQ(c()->Pen()->Color(), clBlack);
  EXPECT_EQ(c()->Font()->Color(), clBlack);

  device.clearRecords();
  // The pen's colour at the time of the call decides the case, so it is set first. A pen already
  // in the capture colour wins over the changed flag.
  c()->Pen()->setColor(captured);
  DrawInductor(300, 100, 0, 70, 0, 1e-3L, true, 0, false, 0, 0, 4, 1);
  for (const Record& r : device.records()) {
    if (r.op == Op::Line || r.op == Op::Arc) {
      EXPECT_EQ(r.pen.color, captured);
    }
    if (r.op == Op::Text) {
      EXPECT_EQ(r.font.color, clBlack) << "the captured rule leaves the font";
    }
  }
  EXPECT_EQ(c()->Pen()->Color(), captured);
}

TEST_F(Symbols, GlyphsTakeTheirSizeFromTheFont) {
  // s = 10: r(1) = 10, r(1/4) = nearest(2.5) = 2, r(3/8) = 4, r(5/8) = 6.
  c()->Font()->setSize(10);
  DrawOhmGlyph(100, 50);
  auto arcs = OfOp(device, Op::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0]->rect, TRect(100, 52, 110, 62));
  // The arc leaves a gap from x + 4 to x + 6 at the bottom, and the two feet join it there. The
  // mho sign has its gap at the top, so its start and end points change sides.
  EXPECT_EQ(arcs[0]->points[0], TPoint(106, 62));
  EXPECT_EQ(arcs[0]->points[1], TPoint(104, 62));
  EXPECT_TRUE(HasLine(device, {100, 62}, {104, 62}));
  EXPECT_TRUE(HasLine(device, {106, 62}, {110, 62}));
  device.clearRecords();
  // Mho: r(1.4) = 14; box (x, y + 4)-(x + 10, y + 14); bar at y + 14 - 11.
  DrawMhoGlyph(100, 50);
  // Fetched again because the earlier pointers referred to records that clearRecords has removed.
  arcs = OfOp(device, Op::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0]->rect, TRect(100, 54, 110, 64));
  EXPECT_EQ(arcs[0]->points[0], TPoint(104, 54));
  EXPECT_EQ(arcs[0]->points[1], TPoint(106, 54));
  EXPECT_TRUE(HasLine(device, {100, 53}, {104, 53}));
  EXPECT_TRUE(HasLine(device, {106, 53}, {110, 53}));
}

TEST_F(Symbols, OpAmpTrianglesAndMarks) {
  struct Case {
    int variant;
    std::vector<TPoint> triangle;
    TPoint minusFrom, minusTo;
  };
  const int u = 10;
  // Each triangle spans 4u = 40 and repeats its first point to close the outline. Variants 0 and 3
  // share one shape pointing right and differ in the minus mark, upper at y = 10 or lower at y =
  // 30. Variants 1, 2 and 4 point up, down and left.
  const std::vector<Case> cases = {
      {0, {{0, 0}, {0, 40}, {40, 20}, {0, 0}}, {5, 10}, {10, 10}},
      {1, {{0, 40}, {40, 40}, {20, 0}, {0, 40}}, {27, 35}, {32, 35}},
      {2, {{0, 0}, {40, 0}, {20, 40}, {0, 0}}, {7, 5}, {12, 5}},
      {3, {{0, 0}, {0, 40}, {40, 20}, {0, 0}}, {5, 30}, {10, 30}},
      {4, {{40, 0}, {40, 40}, {0, 20}, {40, 0}}, {30, 10}, {35, 10}},
  };
  for (const Case& k : cases) {
    device.clearRecords();
    DrawOpAmp(0, 0, u, k.variant);
    const auto polys = OfOp(device, Op::Polyline);
    ASSERT_EQ(polys.size(), 1u) << k.variant;
    EXPECT_EQ(polys[0]->points, k.triangle) << k.variant;
    EXPECT_TRUE(HasLine(device, k.minusFrom, k.minusTo)) << k.variant;
  }
  device.clearRecords();
  // 5 and -1 lie just outside the variants 0 to 4.
  DrawOpAmp(0, 0, u, 5);
  DrawOpAmp(0, 0, u, -1);
  EXPECT_TRUE(device.records().empty());
}

TEST_F(Symbols, SourcesStrokesAndGrounds) {
  DrawVoltageSource(100, 100, 70, 1);
  const auto sine = OfOp(device, Op::Polyline);
  ASSERT_EQ(sine.size(), 1u);
  ASSERT_EQ(sine[0]->points.size(), 101u);
  // The wave is 0.4u = 28 wide around x = 100 and swings 7 about y = 135. The sine is subtracted
  // because y grows downwards: i = 25 gives y = 128. Truncating the offset, not the sum, pulls
  // both half waves towards the centre line. Keep the order of the factors, since a product that
  // should be whole may otherwise truncate one pixel off.
  for (int i = 0; i <= 100; ++i) {
    const int x = 100 - 14 + int(std::trunc(0.01 * i * 0.4 * 70));
    const int y = 100 + 35 - int(std::trunc(std::sin(2 * 3.14159265358979323846 * 0.01 * i) * 7));
    EXPECT_EQ(sine[0]->points[i], TPoint(x, y)) << i;
  }
  const auto circle = OfOp(device, Op::Pie);
  ASSERT_EQ(circle.size(), 1u);
  // Radius 0.3u = 21 about (100, 135). The clear brush matters, as a filled circle would cover
  // anything already drawn inside it.
  EXPECT_EQ(circle[0]->rect, TRect(79, 114, 121, 156));
  EXPECT_EQ(circle[0]->brush.style, bsClear);
  EXPECT_TRUE(HasLine(device, {97, 149}, {103, 149})) << "the minus bar";

  device.clearRecords();
  DrawZigzagPeriod(0, 0, 20, 7);
  DrawCoilLoop(0, 0, 20, 7);
  EXPECT_TRUE(device.records().empty()) << "other directions draw nothing";

  device.clearRecords();
  DrawGroundSymbol(50, 50, 10);
  const auto tri = OfOp(device, Op::Polyline);
  ASSERT_EQ(tri.size(), 1u);
  // The base lies u below the given point and is u wide, with the tip 7 pixels further down.
  EXPECT_EQ(tri[0]->points, (std::vector<TPoint>{{45, 60}, {55, 60}, {50, 67}, {45, 60}}));
}

TEST_F(Symbols, ResonatorTerminationWithoutValuesDrawsNothing) {
  circuit rec;
  rec.clear();
  rec.design.digits = 4;
  DrawResonator(100, 100, 70, rec, false, -1);
  DrawResonator(100, 100, 70, rec, false, -2);
  EXPECT_TRUE(device.records().empty());
  // Only branch2 is filled, which is enough for variant -2 to draw. L * C = 1e-9, so the label
  // shows 1 / sqrt(1e-9), about 31623 radians per second.
  rec.branch2.inductance = 1e-3L;
  rec.branch2.capacitance = 1e-6L;
  DrawResonator(100, 100, 70, rec, false, -2);
  EXPECT_NE(TextRecord(device, FormatEngValue(1.0L / std::sqrt(1e-9L), 4, true, "R/S")), nullptr)
      << "the junction resonator shows its resonance";
}

}  // namespace
