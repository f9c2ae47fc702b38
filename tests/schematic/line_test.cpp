// The transmission-line schematic on the recording device: a fifth-order Butterworth stub
// filter (layout figures, stub geometry, the values in its labels against Richards' closed
// forms, unbroken conductors from the source to the load), the placement cases (no
// positions, more digits, a current source without resistance, Fit, a negative impedance,
// feet), the drawn stub lengths, the width labels and the text rectangles of a microstrip
// band pass, which overlap neither each other nor the conductors.
#include "circuitresponse/timeresponse.h"
#include "schematic/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "lines/realise.h"
#include "netlist/deck.h"
#include "netlist/line.h"
#include "schematic/frame.h"
#include "schematic_fixture.h"
#include "tests/lines/line_fixture.h"
#include "tests/support/netlistinputs.h"

namespace {

using namespace schematictest;

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kWr = 2.0L * kPi * 1e9L;  // 1 GHz
constexpr long double kWa = 4.0L * kWr;          // a quarter wave at 4 GHz: theta = pi/8

std::vector<long double> Butterworth5() { return analysis::Butterworth(5); }

// The fifth-order Butterworth low pass as open stubs (shunt capacitors) and shorted stubs
// (series coils) between 50 ohms.
std::unique_ptr<transline> ButterworthLine(const LineRealisation& o) {
  circuit c = lines::LowPassLadder(Butterworth5(), false, 50.0L, kWr);
  c.sourceKind = 'V';
  c.design.filterType = 2;
  c.design.digits = 4;
  c.design.referenceFrequency = static_cast<double>(kWr);
  auto t = lines::Realised(c, o);
  CopyRecordText(t->date, "Wed Dec 16 01:00:00 2026");
  return t;
}

// A third-order Butterworth band pass (10 % wide at 1 GHz) of shunt and series resonators,
// each realised as an open and a shorted stub, on alumina microstrip.
std::unique_ptr<transline> MicrostripBandPass() {
  const std::vector<long double> g = analysis::Butterworth(3);
  const long double w0 = kWr, d = 0.1L, r = 50.0L;
  circuit c;
  for (int k = 1; k <= 3; ++k) {
    const bool shunt = k % 2 == 1;
    c.position[k] = shunt ? 0 : 1;
    c.kind[k] = 3;
    c.resonatorC[k] = shunt ? g[k - 1] / (r * w0 * d) : d / (g[k - 1] * r * w0);
    c.resonatorL[k] = shunt ? r * d / (g[k - 1] * w0) : g[k - 1] * r / (w0 * d);
    c.qFrequency[k] = w0;
  }
  c.elementCount = 3;
  c.valid = 1;
  c.sourceOhms = c.loadOhms = r;
  c.sourceKind = 'V';
  c.design.bandPass = true;
  c.design.filterType = 2;
  c.design.filterOrder = 3;
  c.design.digits = 4;
  c.design.referenceFrequency = static_cast<double>(w0);
  c.design.lowerEdge = static_cast<double>(w0 * (1.0L - d / 2));
  c.design.upperEdge = static_cast<double>(w0 * (1.0L + d / 2));
  LineRealisation o = lines::Ideal(3.0L * w0);
  const long double er = 9.8L;
  o.velocity = speedOfLight / std::sqrt(er);
  o.velocityPercent = 100.0L / std::sqrt(er);
  o.medium.lineKind = lineKindMicrostrip;
  o.medium.relPermittivity = 9.8;
  o.medium.height = 0.635e-3;
  o.medium.thickness = 5e-6;
  auto t = lines::Realised(c, o);
  CopyRecordText(t->date, "Wed Dec 16 01:00:00 2026");
  return t;
}

class LinePainter : public ::testing::Test {
 protected:
  void SetUp() override { SetUpSurface(); }
  void TearDown() override { TearDownSurface(); }
  linelayout paint(Window& w, transline& t) {
    w.device().clearRecords();
    return DrawTransLineCircuit(t, w.form, w.scrollBar, false, false);
  }
  static std::string F(long double v, const char* unit, bool keep = true) { return FormatEngValue(v, 4, keep, unit); }
};

// The horizontal segments on the line y join up over [from, to].
bool Covers(const TRecordingDevice& d, int y, int from, int to, std::vector<std::pair<int, int>> pieces = {}) {
  for (const Record& r : d.records())
    if (r.op == Op::Line && r.points[0].y == y && r.points[1].y == y)
      pieces.emplace_back(std::min(r.points[0].x, r.points[1].x), std::max(r.points[0].x, r.points[1].x));
  std::sort(pieces.begin(), pieces.end());
  int reach = from;
  for (const auto& [a, b] : pieces)
    if (a <= reach) reach = std::max(reach, b);
  return reach >= to;
}

int CountText(const TRecordingDevice& d, const std::string& text) {
  return static_cast<int>(std::count_if(d.records().begin(), d.records().end(),
                                        [&](const Record& r) { return r.op == Op::Text && r.text == text; }));
}

TEST_F(LinePainter, ButterworthStubsLayoutLabelsAndConnectivity) {
  auto t = ButterworthLine(lines::Ideal(kWa));
  ASSERT_EQ(t->positionCount, 5);
  Window w(870, 640);
  const linelayout l = paint(w, *t);
  ASSERT_TRUE(l.drawn);
  const int u = 70;
  EXPECT_EQ(l.columns, 7);
  EXPECT_EQ(l.unit, u);
  EXPECT_EQ(l.drawingWidth, 7 * 70 * 7 / 5 + 35);
  EXPECT_EQ(l.x0, std::max(70, 435 - l.drawingWidth / 2));
  EXPECT_FALSE(w.scrollBar->Visible());
  const int H = t->upperRailY, L = t->lowerRailY;
  EXPECT_EQ(H, l.y0 + u / 2);
  EXPECT_EQ(L - H, u / 10);
  const TRecordingDevice& d = w.device();

  // Richards: a capacitor g/(w R) is an open stub of R tan(theta)/g, a coil g R/w a shorted
  // stub of g R/tan(theta), all a quarter wave at the alias frequency.
  const long double tanTheta = std::tan(kPi / 8.0L);
  const long double quarterWave = kPi * speedOfLight / (2.0L * kWa);
  const std::vector<long double> g = Butterworth5();
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const int x = t->positionX[k];
    EXPECT_EQ(x, t->positionX[0] + k * 14 * u / 10);
    const bool shunt = k % 2 == 1;
    const long double z0 = shunt ? 50.0L * tanTheta / g[k - 1] : g[k - 1] * 50.0L / tanTheta;
    EXPECT_GE(CountText(d, "Zo = " + F(z0, "")), 1);
    // Equal lengths: every stub is one unit long, at 60 degrees.
    EXPECT_TRUE(HasLine(d, {x, H}, {x + u / 2, H - 866 * u / 1000}));
    if (shunt) {
      // Its return conductor reaches the lower conductor, and a dot joins it to the line.
      EXPECT_TRUE(HasLine(d, {x + u / 2 + u / 10, H - 866 * u / 1000}, {x + u / 20, L}));
      EXPECT_TRUE(HasDot(d, x, H, u / 30));
    } else {
      // A shorted series stub: the far end closed, the return to the line beside its base.
      EXPECT_TRUE(HasLine(d, {x + u / 2, H - 866 * u / 1000}, {x + u / 2 + u / 10, H - 866 * u / 1000}));
      EXPECT_TRUE(HasLine(d, {x + u / 2 + u / 10, H - 866 * u / 1000}, {x + u / 10, H}));
    }
  }
  EXPECT_EQ(CountText(d, "Len = " + F(quarterWave, "Mr")), 5);
  EXPECT_EQ(CountText(d, "Wo = " + F(kWa, "R/S", false)), 5);
  // The input segment shows its impedance and permittivity although nothing differs.
  EXPECT_EQ(CountText(d, "Zo = " + F(50.0L, "")), 1);
  EXPECT_EQ(CountText(d, "Er = " + F(1.0L, "")), 1);
  // Both conductors run unbroken from the source's leads to the load's corner; on the
  // upper one a series stub stands between its base and its return a tenth of a unit on.
  const int turn = t->positionX[5] + 7 * u / 5 + u / 10;
  EXPECT_FALSE(Covers(d, H, l.x0 + 11 * u / 10, turn));
  std::vector<std::pair<int, int>> seriesArms;
  for (int k : {2, 4}) seriesArms.emplace_back(t->positionX[k], t->positionX[k] + u / 10);
  EXPECT_TRUE(Covers(d, H, l.x0 + 11 * u / 10, turn, seriesArms));
  EXPECT_TRUE(Covers(d, L, l.x0 + 11 * u / 10, turn));
  EXPECT_EQ(t->positionX[6], t->positionX[5] + 2 * u - u / 2);
  EXPECT_NE(TextRecord(d, "Wed Dec 16 01:00:00 2026"), nullptr);
  EXPECT_EQ(TextRecord(d, "WARNING: Contains Negative Impedances"), nullptr);
}

// The nets of a drawing: its horizontal and vertical lines joined wherever an end of one
// lies on another (stub conductors slant, so they are elements, not wire).
struct DrawnNets {
  std::vector<std::pair<TPoint, TPoint>> wires;
  std::vector<int> parent;
  explicit DrawnNets(const TRecordingDevice& d) {
    for (const Record& r : d.records())
      if (r.op == Op::Line && r.pen.style == psSolid &&
          (r.points[0].x == r.points[1].x || r.points[0].y == r.points[1].y))
        wires.emplace_back(r.points[0], r.points[1]);
    parent.resize(wires.size());
    for (std::size_t i = 0; i < wires.size(); ++i) parent[i] = int(i);
    for (std::size_t i = 0; i < wires.size(); ++i)
      for (std::size_t j = 0; j < wires.size(); ++j)
        if (i != j && (on(j, wires[i].first) || on(j, wires[i].second))) join(int(i), int(j));
  }
  static bool onSegment(TPoint p, TPoint a, TPoint b) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y) && (a.x == b.x ? p.x == a.x : p.y == a.y);
  }
  bool on(std::size_t i, TPoint p) const { return onSegment(p, wires[i].first, wires[i].second); }
  int find(int i) { return parent[i] == i ? i : parent[i] = find(parent[i]); }
  void join(int a, int b) { parent[find(a)] = find(b); }
  // The net a point lies on; a point on no wire is a net of its own, shared by the stub
  // ends that meet there.
  int at(TPoint p) {
    for (std::size_t i = 0; i < wires.size(); ++i)
      if (on(i, p)) return find(int(i));
    return -1000000 - (p.x * 4096 + p.y);
  }
};

TEST_F(LinePainter, StubTerminalsShareNetsExactlyWhereTheNetlistSharesNodes) {
  struct Case {
    const char* name;
    std::unique_ptr<transline> line;
  };
  Case cases[] = {{"Butterworth stubs", ButterworthLine(lines::Ideal(kWa))}, {"band pass", MicrostripBandPass()}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    transline& t = *c.line;
    Window w(1400, 700);
    const linelayout l = paint(w, t);
    ASSERT_TRUE(l.drawn);
    ASSERT_FALSE(w.scrollBar->Visible());
    NetlistLines deck;
    const double saved[3] = {minFrequency, maxFrequency, maxTime};
    minFrequency = double(kWr / 10);
    maxFrequency = double(3 * kWr);
    maxTime = 1e-8;
    WriteLineNetlist(t, deck, true, morvane::test::NetlistInputsOfDesignValues());
    minFrequency = saved[0];
    maxFrequency = saved[1];
    maxTime = saved[2];
    ASSERT_FALSE(deck.lines.empty());
    DrawnNets nets(w.device());
    const int u = l.unit;
    // Each placed stub's two terminals: drawn (its base, and its return on the same
    // conductor a tenth on for a series arm, on the other conductor for a shunt arm) and
    // written (the deck's first two nodes of the stub).
    struct Terminal {
      int net, node;
      std::string where;
    };
    std::vector<Terminal> ends;
    for (int k = 1; k <= t.positionCount; ++k)
      for (int j = 1; j <= 8; ++j) {
        const tstub& s = t.stubs[j][k];
        if (!s.present || s.length == 0.0L || s.lumped) continue;
        const bool up = s.drawMark1 != 0;
        const int rail = up ? t.upperRailY : t.lowerRailY;
        // The two stubs of a resonator on different arms meet beside the rail, off it.
        const bool left = s.drawMark2 != 0, offset = s.positionsDiffer != 0;
        const TPoint beside{s.drawX + u / 20, up ? rail - 866 * u / 10000 : rail + 866 * u / 10000};
        const TPoint base = offset && !left ? beside : TPoint{s.drawX, rail};
        const TPoint back = s.position == 1 ? (offset && left ? beside : TPoint{s.drawX + u / 10, rail})
                                            : TPoint{s.drawX + u / 20, up ? t.lowerRailY : t.upperRailY};
        const std::string where = std::to_string(j) + "/" + std::to_string(k);
        ends.push_back({nets.at(base), s.nodes[0], where + " base"});
        ends.push_back({nets.at(back), s.nodes[1], where + " return"});
      }
    ASSERT_GT(ends.size(), 4u);
    for (std::size_t i = 0; i < ends.size(); ++i)
      for (std::size_t j = i + 1; j < ends.size(); ++j)
        EXPECT_EQ(ends[i].net == ends[j].net, ends[i].node == ends[j].node)
            << ends[i].where << " (node " << ends[i].node << ") and " << ends[j].where << " (node " << ends[j].node
            << ")";
  }
}

TEST_F(LinePainter, PlacementCases) {
  Window w(870, 640);
  const int u = 70;
  {
    SCOPED_TRACE("no positions");
    auto t = ButterworthLine(lines::Ideal(kWa));
    t->positionCount = 0;
    const linelayout l = paint(w, *t);
    EXPECT_EQ(l.columns, 2);
    EXPECT_EQ(CountText(w.device(), "Zo = " + F(50.0L, "")), 1);
    EXPECT_EQ(CountText(w.device(), F(50.0L, "")), 2);  // source and load resistors
    EXPECT_EQ(t->positionX[1], t->positionX[0] + 2 * u - u / 2);
    EXPECT_TRUE(Covers(w.device(), t->upperRailY, l.x0 + 11 * u / 10, t->positionX[0] + 15 * u / 10));
  }
  {
    SCOPED_TRACE("six digits widen every column");
    auto t = ButterworthLine(lines::Ideal(kWa));
    t->design.digits = 6;
    const linelayout l = paint(w, *t);
    EXPECT_EQ(l.pitch, 70 + 2 * 70 / 12);
    EXPECT_EQ(l.drawingWidth, 7 * l.pitch * 7 / 5 + 35);
    EXPECT_EQ(t->positionX[2] - t->positionX[1], 14 * u / 10 + 2 * u / 8);
  }
  {
    SCOPED_TRACE("a current source without resistance");
    auto t = ButterworthLine(lines::Ideal(kWa));
    t->sourceKind = 'I';
    t->sourceOhms = 0.0;
    t->medium.lineKind = lineKindMicrostrip;
    const linelayout l = paint(w, *t);
    EXPECT_EQ(l.columns, 7);
    EXPECT_EQ(CountText(w.device(), F(50.0L, "")), 1);  // the load only
    EXPECT_EQ(TextRecord(w.device(), "Microstrip Filter"), nullptr);
    t->sourceOhms = 50.0;
    EXPECT_EQ(paint(w, *t).columns, 8);
    EXPECT_NE(TextRecord(w.device(), "Microstrip Filter"), nullptr);
  }
  {
    SCOPED_TRACE("Fit takes the client width and keeps the scroll bar hidden");
    Window narrow(500, 640);
    auto t = ButterworthLine(lines::Ideal(kWa));
    paint(narrow, *t);
    EXPECT_TRUE(narrow.scrollBar->Visible());
    t->design.zoom = true;
    const linelayout l = paint(narrow, *t);
    EXPECT_FALSE(narrow.scrollBar->Visible());
    EXPECT_EQ(l.baseStep, std::min(500 / 6, (500 / 9) / 10 * 10));
    EXPECT_EQ(l.unit, (l.baseStep * 5 / 7) * l.baseStep / l.pitch);
  }
  {
    SCOPED_TRACE("a negative impedance warns and lifts the annotations by 15");
    auto t = ButterworthLine(lines::Ideal(kWa));
    CopyRecordText(t->annotation1, "first note");
    paint(w, *t);
    const Record* plain = TextRecord(w.device(), "first note");
    ASSERT_NE(plain, nullptr);
    const int yPlain = plain->rect.Top;
    t->stubs[1][3].z0 = -5.0L;
    paint(w, *t);
    EXPECT_NE(TextRecord(w.device(), "WARNING: Contains Negative Impedances"), nullptr);
    const Record* lifted = TextRecord(w.device(), "first note");
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->rect.Top, yPlain - 15);
  }
  {
    SCOPED_TRACE("the clipboard picture is shifted up by the button band; paper scales the unit");
    auto t = ButterworthLine(lines::Ideal(kWa));
    const int onScreen = paint(w, *t).y0;
    const linelayout clip = DrawTransLineCircuit(*t, w.form, w.scrollBar, false, true);
    EXPECT_EQ(clip.y0, onScreen - 2 * toolbarHeight);
    TBitmap picture;
    ASSERT_TRUE(Clipboard()->GetPicture(picture));
    EXPECT_EQ(picture.Height(), 640 - 2 * toolbarHeight);
    Printer()->setOrientation(poLandscape);
    Printer()->BeginDoc();
    const linelayout paper = DrawTransLineCircuit(*t, w.form, w.scrollBar, true, false);
    Printer()->EndDoc();
    const int P = Printer()->PageWidth();
    const int A = std::min(P / 6, (P / 9) / 10 * 10);
    EXPECT_EQ(paper.baseStep, A);
    EXPECT_EQ(paper.unit, (A * A / paper.pitch) * 5 / 8);
    EXPECT_EQ(paper.x0, P / 2 - paper.drawingWidth / 2);
  }
  {
    SCOPED_TRACE("a balanced line's Other Info copy makes the window and the picture half a unit taller");
    Window tall(870, 640);
    auto t = ButterworthLine(lines::Ideal(kWa));
    struct Case {
      bool balanced, otherInfo;
      int growth;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, u / 2}};
    for (const Case& k : cases) {
      t->balanced = k.balanced ? 1 : 0;
      t->otherInfo = k.otherInfo ? 1 : 0;
      const int before = tall.form->ClientHeight();
      DrawTransLineCircuit(*t, tall.form, tall.scrollBar, false, false);
      EXPECT_EQ(tall.form->ClientHeight(), before) << "a paint on the window keeps its size";
      const linelayout clip = DrawTransLineCircuit(*t, tall.form, tall.scrollBar, false, true);
      EXPECT_EQ(tall.form->ClientHeight(), before + k.growth) << k.balanced << k.otherInfo;
      TBitmap picture;
      ASSERT_TRUE(Clipboard()->GetPicture(picture));
      EXPECT_EQ(picture.Height(), before + k.growth - 2 * toolbarHeight);
      // The layout is that of the taller window: the balanced source top at H/2.
      if (k.balanced) {
        EXPECT_EQ(clip.y0, (before + k.growth) / 2 - 2 * toolbarHeight);
      }
    }
  }
  {
    SCOPED_TRACE("feet");
    auto t = ButterworthLine(lines::Ideal(kWa));
    t->design.lineUnits = 1;
    paint(w, *t);
    const long double quarterWave = kPi * speedOfLight / (2.0L * kWa);
    EXPECT_EQ(CountText(w.device(), "Len = " + F(quarterWave * 3.2808398950131231941L, "Ft")), 5);
    t->otherInfo = 1;
    paint(w, *t);
    const tstub& s = t->stubs[1][1];
    EXPECT_EQ(CountText(w.device(), "Lo = " + F(s.lPerMetre * 0.3048L, "H/Ft")), 2);  // stubs 1 and 5: g1 = g5
    EXPECT_EQ(CountText(w.device(), "Lo = " + F(t->segments[0].lPerMetre * 0.3048L, "H/Ft")), 1);
  }
}

TEST(LineStubLength, RatioToTheMeanClampedAndCapped) {
  const int u = 70;
  struct Case {
    long double length;
    bool lumped, hasLength;
    double rMax;
    int expected;
  } cases[] = {
      {2.0L, false, true, 1.8, 126},          // twice the mean: 1.8 u
      {2.0L, false, true, 0.9, 63},           // with a lower twin: 0.9 u
      {0.1L, false, true, 1.8, 17},           // a tenth: a quarter unit
      {1.0L, false, true, 1.8, 70},
      {1e12L, false, true, 1.8, 126},         // far past 2^31 millionths: still the cap
      {-1e12L, false, true, 1.8, 17},         // and not wrapped round to a long one
      {5.0L, true, true, 1.8, 14},            // lumped: 0.2 u
      {5.0L, false, false, 1.8, 0},           // no length: a bare base
  };
  for (const Case& c : cases) EXPECT_EQ(StubDrawnLength(c.length, 1.0L, c.lumped, c.hasLength, c.rMax, u), c.expected) << double(c.length);
}

TEST_F(LinePainter, WidthLabelsShowInvalidOutsideTheStripRange) {
  Window w(870, 640);
  auto t = ButterworthLine(lines::Ideal(kWa));
  const double thick = 5e-6;
  struct Case {
    double thickness;
    long double width;
    bool invalid;
  } cases[] = {
      {thick, thick / 2, true},           {thick, thick / 2 * 1.001L, false}, {thick, 1e6L * thick, true},
      {thick, 0.999e6L * thick, false},   {0.0, 1.0L, true},                  {0.0, 0.5L, false},
      {thick, -1.0L, true},
  };
  for (const Case& c : cases) {
    t->medium.thickness = c.thickness;
    t->segments[0].width = c.width;
    paint(w, *t);
    EXPECT_EQ(TextRecord(w.device(), "Wid = Invalid") != nullptr, c.invalid) << double(c.width);
    if (!c.invalid) {
      EXPECT_NE(TextRecord(w.device(), "Wid = " + F(c.width, "Mr")), nullptr);
    }
  }
}

TEST_F(LinePainter, MicrostripBandPassLabelsStayApart) {
  auto t = MicrostripBandPass();
  ASSERT_EQ(t->positionCount, 3);
  Window w(1100, 700);
  const linelayout l = paint(w, *t);
  ASSERT_TRUE(l.drawn);
  const TRecordingDevice& d = w.device();
  EXPECT_NE(TextRecord(d, "Microstrip Filter"), nullptr);
  EXPECT_NE(TextRecord(d, "Dialectric Height = " + F(0.635e-3L, "Mr")), nullptr);
  // The schematic's own labels (the caption above and the bottom line are left out).
  const int H = t->upperRailY, L = t->lowerRailY;
  std::vector<const Record*> labels;
  for (const Record& r : d.records())
    if (r.op == Op::Text && r.rect.Top > 2 * toolbarHeight + 150 && r.rect.Bottom < 700 - 40) labels.push_back(&r);
  ASSERT_GT(labels.size(), 10u);
  const auto overlap = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right - 1 && b.Left < a.Right - 1 && a.Top < b.Bottom - 1 && b.Top < a.Bottom - 1;
  };
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(overlap(labels[i]->rect, labels[j]->rect)) << labels[i]->text << " / " << labels[j]->text;
  const int xFrom = t->positionX[0], xTo = t->positionX[3] + 15 * l.unit / 10;
  for (const Record* r : labels)
    for (int y : {H, L}) {
      EXPECT_FALSE(r->rect.Top < y && y < r->rect.Bottom - 1 && r->rect.Left < xTo && r->rect.Right > xFrom)
          << r->text << " crosses the conductor at " << y;
    }
}

}  // namespace
