// The passive ladder schematic on the recording device: the layout of a fifth-order
// Chebyshev ladder (columns, unit, origin, rails, labels at their symbol positions, the
// caption and date), its connectivity, the layout cases (short ladders, a series first
// element, Fit, paper, coupled coils, negative values, the Res option) and the frame's
// scroll bar, print and busy rules.
#include "schematic/passive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/engnumbers.h"
#include "schematic/frame.h"
#include "schematic_fixture.h"

namespace {

using namespace schematictest;

constexpr long double kOhms = 50.0L;
constexpr long double kW = 1000.0L;

class PassivePainter : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpSurface();
    FillLadder(*rec, ChebyshevG(5, 1.0), kOhms, kW, true, 3, 1.0);
  }
  void TearDown() override { TearDownSurface(); }
  passivelayout paint(Window& w, circuit& c) {
    w.device().clearRecords();
    return DrawPassiveCircuit(c, c, w.form, w.scrollBar, false, false);
  }
  std::unique_ptr<circuit> rec = std::make_unique<circuit>();
  std::unique_ptr<circuit> other = std::make_unique<circuit>();
};

// A text record with this text whose left edge is at x and whose bottom (or top, when
// bottom is -1) is at y, within 1 pixel.
bool TextNear(const TRecordingDevice& d, const std::string& text, int x, int bottom, int top) {
  for (const Record& r : d.records()) {
    if (r.op != Op::Text || r.text != text || std::abs(r.rect.Left - x) > 1) continue;
    if (bottom >= 0 && std::abs(r.rect.Bottom - bottom) <= 1) return true;
    if (top >= 0 && std::abs(r.rect.Top - top) <= 1) return true;
  }
  return false;
}

// The union of horizontal line segments on the line y covers [from, to] without a gap,
// counting [x, x + u] for every series element whose two end leads lie on the line.
bool RailCovers(const TRecordingDevice& d, int y, int from, int to,
                const std::vector<std::pair<int, int>>& bodies) {
  std::vector<std::pair<int, int>> pieces = bodies;
  for (const Record& r : d.records())
    if (r.op == Op::Line && r.points[0].y == y && r.points[1].y == y)
      pieces.emplace_back(std::min(r.points[0].x, r.points[1].x), std::max(r.points[0].x, r.points[1].x));
  std::sort(pieces.begin(), pieces.end());
  int reach = from;
  for (const auto& [a, b] : pieces) {
    if (a > reach + 1) continue;
    reach = std::max(reach, b);
  }
  return reach >= to - 1;
}

TEST_F(PassivePainter, FifthOrderLadderLayoutLabelsAndConnectivity) {
  Window w(870, 640);
  const passivelayout l = paint(w, *rec);
  const int u = 70;
  ASSERT_TRUE(l.drawn);
  EXPECT_EQ(l.columns, 4);
  EXPECT_EQ(l.unit, u);
  EXPECT_EQ(l.rows, 1);
  EXPECT_EQ(l.x0, std::max(70, 870 / 2 - 140));
  EXPECT_EQ(l.y0, 640 / 2 + 55 - 35);
  EXPECT_EQ(rec->drawScale, u);
  EXPECT_EQ(schematicUnit, u);
  EXPECT_FALSE(w.scrollBar->Visible());
  EXPECT_FALSE(paintingBusy);
  const int x0 = l.x0, y0 = l.y0, yB = l.yB;
  const std::vector<long double> g = ChebyshevG(5, 1.0);

  // Capacitors at x0 + u, + 2u, + 3u; inductors from x0 + u and x0 + 2u; the load at x0 + 4u.
  const int capX[3] = {x0 + u, x0 + 2 * u, x0 + 3 * u};
  const int indX[2] = {x0 + u, x0 + 2 * u};
  EXPECT_EQ(ElementX(*rec, 1), capX[0]);
  EXPECT_EQ(ElementX(*rec, 2), indX[0]);
  EXPECT_EQ(ElementX(*rec, 3), capX[1]);
  EXPECT_EQ(ElementX(*rec, 4), indX[1]);
  EXPECT_EQ(ElementX(*rec, 5), capX[2]);
  EXPECT_EQ(ElementX(*rec, loadSlot), x0 + 4 * u);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(ElementY(*rec, i), y0);

  // Element values against the prototype, and each label at its symbol's label position.
  const TRecordingDevice& d = w.device();
  for (int k = 0; k < 3; ++k) {
    const long double C = g[2 * k] / (kW * kOhms);
    EXPECT_NEAR(double(rec->value[2 * k + 1] / C - 1), 0.0, 1e-9);
    EXPECT_TRUE(TextNear(d, FormatEngValue(C, 4, true, "F"), capX[k] + 7, -1,
                         int(std::lround(y0 + 35 + 56 - 35 - 1.75 - 1))))
        << k;
  }
  for (int k = 0; k < 2; ++k) {
    const long double L = g[2 * k + 1] * kOhms / kW;
    EXPECT_NEAR(double(rec->value[2 * k + 2] / L - 1), 0.0, 1e-9);
    const std::string text = FormatEngValue(L, 4, true, "H");
    const int width = graphics->Canvas()->TextWidth(text);
    EXPECT_TRUE(TextNear(d, text, indX[k] + 35 - width / 2, y0 - 14, -1))
        << k << ": centred, above the rail by u/5";
  }

  // Shunt capacitors: top on the top rail at a dot of radius u/20, bottom on the return rail.
  for (const int x : capX) {
    EXPECT_TRUE(HasDot(d, x, y0, u / 20)) << x;
    EXPECT_TRUE(HasDot(d, x, yB, u / 20)) << x;
    EXPECT_TRUE(HasLine(d, {x, y0}, {x, y0}, 0) || HasLine(d, {x, y0}, {x, y0 + 31}, 1)) << x;
    EXPECT_TRUE(HasLine(d, {x, y0 + 38}, {x, yB}, 1)) << x;
  }
  // Series path from the source over its resistance and the inductors to the load; the
  // return rail under the source resistance, the inductors and the last column.
  std::vector<std::pair<int, int>> bodies;
  EXPECT_TRUE(HasLine(d, {x0, y0}, {x0 + 14, y0}, 1)) << "source resistance starts at the source";
  bodies.emplace_back(x0, x0 + u);
  for (const int x : indX) {
    EXPECT_TRUE(HasLine(d, {x, y0}, {x + 14, y0}, 1));
    EXPECT_TRUE(HasLine(d, {x + 56, y0}, {x + u, y0}, 1));
    bodies.emplace_back(x, x + u);
  }
  EXPECT_TRUE(RailCovers(d, y0, x0, x0 + 4 * u, bodies));
  EXPECT_TRUE(RailCovers(d, yB, x0, x0 + 4 * u, {}));
  // Source and load join both rails.
  EXPECT_TRUE(HasLine(d, {x0, y0}, {x0, y0}, 0) || HasLine(d, {x0, y0}, {x0, y0 + 14}, 1));
  EXPECT_TRUE(HasLine(d, {x0, y0 + 56}, {x0, yB}, 1));
  EXPECT_TRUE(HasLine(d, {x0 + 4 * u, y0}, {x0 + 4 * u, y0 + 14}, 1));
  EXPECT_TRUE(HasLine(d, {x0 + 4 * u, y0 + 56}, {x0 + 4 * u, yB}, 1)) << "load reaches the return rail";

  // Caption, date, no warning, no error banner.
  EXPECT_NE(TextRecord(d, "Wed Dec 16 01:00:00 2026"), nullptr);
  EXPECT_EQ(TextRecord(d, "WARNING: Contains Negative Elements"), nullptr);
  EXPECT_EQ(TextRecord(d, "ERROR"), nullptr);
  rec->responseCheckFailed = 1;
  paint(w, *rec);
  EXPECT_NE(TextRecord(d, "ERROR"), nullptr);
}

TEST_F(PassivePainter, LayoutCases) {
  Window w(870, 640);
  const int u = 70;
  // A single shunt capacitor: N = 2, the capacitor at x0 + u, the load at x0 + 2u.
  FillLadder(*other, {1.0L}, kOhms, kW);
  passivelayout l = paint(w, *other);
  EXPECT_EQ(l.columns, 2);
  EXPECT_EQ(ElementX(*other, 1), l.x0 + u);
  EXPECT_EQ(ElementX(*other, loadSlot), l.x0 + 2 * u);

  // Series first with no source resistance: the inductor starts at the source.
  FillLadder(*other, ChebyshevG(3, 0.5), kOhms, kW, false, 3, 0.5);
  other->sourceOhms = 0;
  l = paint(w, *other);
  EXPECT_EQ(ElementX(*other, 1), l.x0);
  EXPECT_TRUE(HasLine(w.device(), {l.x0, l.y0}, {l.x0 + 14, l.y0}, 1));

  // Coupled coils: K = 1 writes nothing, 0.25 with two decimals at the second coil.
  FillLadder(*other, ChebyshevG(5, 1.0), kOhms, kW, false, 3, 1.0);
  other->coupling[1] = 3;
  other->coupling[3] = -1;
  other->couplingCoefficient[1] = other->couplingCoefficient[3] = 1.0;
  paint(w, *other);
  for (const Record* r : OfOp(w.device(), Op::Text)) EXPECT_EQ(r->text.rfind("K =", 0), std::string::npos);
  other->couplingCoefficient[1] = other->couplingCoefficient[3] = 0.25;
  paint(w, *other);
  const Record* k = TextRecord(w.device(), "K = 0.25");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->rect.Left, ElementX(*other, 3) + u / 4 + 1);

  // A negative element: the warning at the bottom left, annotations moved up.
  CopyRecordText(other->annotation1, "first note");
  paint(w, *other);
  const Record* noteBefore = TextRecord(w.device(), "first note");
  ASSERT_NE(noteBefore, nullptr);
  const int before = noteBefore->rect.Top;
  EXPECT_EQ(before, 640 - (47 - 12 - 15));
  other->value[2] = -other->value[2];
  paint(w, *other);
  const Record* warning = TextRecord(w.device(), "WARNING: Contains Negative Elements");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->rect.Left, 10);
  const Record* noteAfter = TextRecord(w.device(), "first note");
  ASSERT_NE(noteAfter, nullptr);
  EXPECT_EQ(noteAfter->rect.Top, 640 - (47 - 12));
  EXPECT_LT(noteAfter->rect.Top, before);

  // The Res option shows loss resistances in place of Q.
  FillLadder(*other, ChebyshevG(3, 0.5), kOhms, kW, true, 3, 0.5);
  other->q[2] = 80.0L;
  other->lossResistance[2] = 3.25L;
  paint(w, *other);
  EXPECT_NE(TextRecord(w.device(), "Q = " + FormatEngValue(80.0L, 4, true, "")), nullptr);
  other->lossAsResistor = 1;
  paint(w, *other);
  EXPECT_EQ(TextRecord(w.device(), "Q = " + FormatEngValue(80.0L, 4, true, "")), nullptr);
  EXPECT_NE(TextRecord(w.device(), FormatEngValue(3.25L, 4, true, "")), nullptr);

  // An element count outside 0..60 draws nothing.
  other->elementCount = 61;
  EXPECT_FALSE(paint(w, *other).drawn);
  other->elementCount = -1;
  EXPECT_FALSE(paint(w, *other).drawn);
  EXPECT_FALSE(paintingBusy);
}

TEST_F(PassivePainter, FitScrollBarAndPaper) {
  // Fit: the unit grows in steps of 10 with the width and no scroll bar shows.
  FillLadder(*other, ButterworthG(20), kOhms, kW, true, 2);
  other->fitToWindow = 1;
  int last = 0;
  for (const int width : {300, 500, 870, 1200, 1900}) {
    Window w(width, 640);
    const passivelayout l = paint(w, *other);
    EXPECT_EQ(l.unit % 10, 0) << width;
    EXPECT_EQ(l.unit, std::min(width / 6, width / (l.columns + 2)) / 10 * 10) << width;
    EXPECT_GE(l.unit, last) << width;
    EXPECT_FALSE(w.scrollBar->Visible()) << width;
    last = l.unit;
  }
  // Without Fit the unit stays 70; the scroll bar shows exactly when the drawing is wider,
  // and at its end the drawing's right edge stands one unit inside the window.
  other->fitToWindow = 0;
  {
    Window w(870, 640);
    passivelayout l = paint(w, *other);
    EXPECT_EQ(l.unit, 70);
    EXPECT_TRUE(w.scrollBar->Visible());
    const int drawing = 2 * 70 + l.columns * 70;
    EXPECT_EQ(w.scrollBar->PageSize(), std::clamp(500 * 870 / drawing, 1, 499));
    w.scrollBar->setPosition(500);
    l = paint(w, *other);
    EXPECT_EQ(l.x0 + l.columns * 70, 870 - 70);
  }
  {
    Window w(870, 640);
    FillLadder(*other, ButterworthG(5), kOhms, kW, true, 2);
    paint(w, *other);
    EXPECT_FALSE(w.scrollBar->Visible());
  }
  // Paper: a short ladder takes a unit above 70 * PageWidth / 1024, at most PageWidth / 6.
  FillLadder(*other, {1.0L, 1.0L}, kOhms, kW);
  Window w(870, 640);
  Printer()->setOrientation(poLandscape);
  Printer()->setTitle("Filter Circuit");
  Printer()->BeginDoc();
  const passivelayout l = DrawPassiveCircuit(*other, *other, w.form, w.scrollBar, true, false);
  Printer()->EndDoc();
  const int pw = Printer()->PageWidth();
  EXPECT_GT(l.unit, 70 * pw / 1024);
  EXPECT_LE(l.unit, pw / 6);
  EXPECT_EQ(l.x0, pw / 2 - l.columns * l.unit / 2);
}

TEST_F(PassivePainter, FrameRules) {
  Window w(870, 640);
  // A paint while another is under way is ignored.
  paintingBusy = true;
  EXPECT_FALSE(paint(w, *rec).drawn);
  EXPECT_TRUE(w.device().records().empty());
  EXPECT_TRUE(paintingBusy);
  paintingBusy = false;

  // Two prints of the same schematic record the same pages.
  Printer()->clearPages();
  for (int k = 0; k < 2; ++k) {
    Printer()->setOrientation(poLandscape);
    Printer()->BeginDoc();
    DrawPassiveCircuit(*rec, *rec, w.form, w.scrollBar, true, false);
    Printer()->EndDoc();
  }
  const auto& pages = Printer()->Pages();
  ASSERT_EQ(pages.size(), 2u);
  const auto& a = pages[0].surface->records();
  const auto& b = pages[1].surface->records();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].op, b[i].op) << i;
    EXPECT_EQ(a[i].points, b[i].points) << i;
    EXPECT_EQ(a[i].rect, b[i].rect) << i;
    EXPECT_EQ(a[i].text, b[i].text) << i;
  }

  // Large fonts shrink the labels to 9/10.
  paint(w, *rec);
  const int normal = rec->labelFontSize;
  graphics->fontScaleCode = 6;
  paint(w, *rec);
  EXPECT_EQ(rec->labelFontSize, normal * 9 / 10);
  graphics->fontScaleCode = 7;

  // The clipboard picture: as wide as the larger of client and drawing, cut below the band.
  DrawPassiveCircuit(*rec, *rec, w.form, w.scrollBar, false, true);
  TBitmap picture;
  ASSERT_TRUE(Clipboard()->GetPicture(picture));
  EXPECT_EQ(picture.Width(), std::max(870, 2 * 295 + 4 * 70));
  EXPECT_EQ(picture.Height(), 640 - 2 * toolbarHeight);
  EXPECT_FALSE(graphics->MonClip->Picture()->HasGraphic()) << "empty between uses";
}

// Three shunt resonators coupled by a bridge from the first to the third.
void FillBridged(circuit& c, int bridgeKind) {
  c.clear();
  c.elementCount = 3;
  c.valid = 1;
  c.sourceOhms = c.loadOhms = 50;
  c.sourceKind = 'V';
  c.design.digits = 4;
  c.design.referenceFrequency = 1000;
  const long double L[4] = {0, 2e-3L, 1.5e-3L, 2e-3L};
  const long double C[4] = {0, 4e-7L, 6e-7L, 4e-7L};
  for (int i = 1; i <= 3; ++i) {
    c.position[i] = 0;
    c.kind[i] = 3;
    c.resonatorL[i] = L[i];
    c.resonatorC[i] = C[i];
  }
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = static_cast<unsigned char>(bridgeKind);
  c.pairValueA[1] = bridgeKind == 2 ? 470.0L : 3.3e-8L;
}

TEST_F(PassivePainter, BridgesCarryTheirStageTexts) {
  Window w(870, 640);
  FillBridged(*other, 0);
  const passivelayout l = paint(w, *other);
  const int u = l.unit;
  const int x = ElementX(*other, 1);
  const TRecordingDevice& d = w.device();
  // Q = 2 sqrt(Cc / Cr) and Wo = 1 / sqrt(Lr Cr) of the resonator after the bridge.
  const double q = 2.0 * std::sqrt(3.3e-8 / 6e-7);
  const double wo = 1.0 / std::sqrt(1.5e-3 * 6e-7);
  char qText[32];
  std::snprintf(qText, sizeof qText, "%2.4f", q);
  const Record* stageQ = TextRecord(d, "Stage Q =");
  ASSERT_NE(stageQ, nullptr);
  EXPECT_EQ(stageQ->rect.Left, x + u / 8);
  const Record* qValue = TextRecord(d, qText);
  ASSERT_NE(qValue, nullptr);
  EXPECT_GT(qValue->rect.Top, stageQ->rect.Top);
  const Record* stageWo = TextRecord(d, "Stage Wo =");
  ASSERT_NE(stageWo, nullptr);
  const Record* woValue = TextRecord(d, FormatEngValueDouble(wo, 4, false, "R/S"));
  ASSERT_NE(woValue, nullptr);
  EXPECT_GT(woValue->rect.Top, stageWo->rect.Top);
  // The bridge leaves the rail at the first column and returns two columns on.
  const int yc = l.y0 - 26 * u / 50;
  EXPECT_TRUE(HasLine(d, {x, l.y0}, {x, yc}));
  EXPECT_TRUE(HasLine(d, {x + 2 * u, yc}, {x + 2 * u, l.y0}));
  EXPECT_NE(TextRecord(d, FormatEngValue(3.3e-8L, 4, true, "F")), nullptr);

  // In Hertz the frequency is divided by 2 pi.
  other->design.hertzUnits = true;
  paint(w, *other);
  EXPECT_NE(TextRecord(w.device(), FormatEngValueDouble(wo / (2 * std::numbers::pi), 4, false, "Hz")), nullptr);

  // A resistive bridge has no stage texts.
  FillBridged(*other, 2);
  paint(w, *other);
  EXPECT_EQ(TextRecord(w.device(), "Stage Q ="), nullptr);
  EXPECT_EQ(TextRecord(w.device(), "Stage Wo ="), nullptr);
  EXPECT_NE(TextRecord(w.device(), FormatEngValue(470.0L, 4, true, "")), nullptr);
}

TEST_F(PassivePainter, ShuntEqualiserWithOneBranch) {
  Window w(1000, 640);
  FillLadder(*other, ChebyshevG(3, 0.5), kOhms, kW, true, 3, 0.5);
  const int plainColumns = paint(w, *other).columns;
  other->equalizerShown = 1;
  other->ampEquShunt = 1;
  equalizerstage& P = other->equalizerStages[0];
  P.value[0] = 2.2e-3L;   // L1
  P.value[2] = 4.7e-7L;   // C1
  P.value[12] = 1.0L / std::sqrt(2.2e-3L * 4.7e-7L);
  P.value[14] = 33.0L;    // R
  const passivelayout l = paint(w, *other);
  const int u = l.unit;
  EXPECT_EQ(l.columns, plainColumns + 2);
  EXPECT_EQ(l.rows, 2);
  const TRecordingDevice& d = w.device();
  const int xL = P.counts[0], xC = P.counts[2], xR = P.counts[4];
  EXPECT_EQ(xC, xL + u);
  EXPECT_EQ(xR, xC - u / 2);
  EXPECT_EQ(P.counts[5], l.y0) << "its top at the rail";
  EXPECT_EQ(P.counts[7], l.y0);
  EXPECT_TRUE(HasDot(d, xL, l.y0, u / 20));
  EXPECT_TRUE(HasDot(d, xC, l.y0, u / 20));
  EXPECT_NE(TextRecord(d, FormatEngValue(2.2e-3L, 4, true, "H")), nullptr);
  EXPECT_NE(TextRecord(d, FormatEngValue(4.7e-7L, 4, true, "F")), nullptr);
  EXPECT_NE(TextRecord(d, FormatEngValue(33.0L, 4, true, "")), nullptr);
  EXPECT_NE(TextRecord(d, FormatEngValue(P.value[12], 4, true, "R/S")), nullptr);
  // L and C in parallel, in series with R down to the return rail; the load one unit on.
  EXPECT_TRUE(HasLine(d, {xL, l.y0 + u}, {xC, l.y0 + u}));
  EXPECT_TRUE(HasLine(d, {xR, l.y0 + u + 56}, {xR, l.yB}, 1));
  EXPECT_EQ(ElementX(*other, loadSlot), xC + u);
  EXPECT_TRUE(RailCovers(d, l.yB, l.x0, xC + u, {}));
  EXPECT_EQ(ElementX(*other, loadSlot), l.x0 + l.columns * u);
}

// An equaliser network of one branch (or two) resonant at its own frequencies.
void FillNetwork(equalizerstage& st, long double l1, long double c1, long double r, bool second) {
  st = equalizerstage{};
  st.value[0] = l1;
  st.value[2] = c1;
  st.value[12] = 1.0L / std::sqrt(l1 * c1);
  st.value[14] = r;
  if (second) {
    st.value[1] = 2 * l1;
    st.value[3] = c1 / 3;
    st.value[13] = 1.0L / std::sqrt(st.value[1] * st.value[3]);
  }
}

// Every value label, frequency and stage text between the caption and the bottom texts
// keeps apart from every other.
void ExpectTextsApart(const TRecordingDevice& d, int below) {
  std::vector<const Record*> texts;
  for (const Record* r : OfOp(d, Op::Text))
    if (r->rect.Top > 120 && r->rect.Top < below) texts.push_back(r);
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const TRect& p = texts[i]->rect;
      const TRect& q = texts[j]->rect;
      EXPECT_FALSE(p.Left < q.Right && q.Left < p.Right && p.Top < q.Bottom && q.Top < p.Bottom)
          << texts[i]->text << " " << p.Left << "," << p.Top << "," << p.Right << "," << p.Bottom << " | "
          << texts[j]->text << " " << q.Left << "," << q.Top << "," << q.Right << "," << q.Bottom;
    }
}

// The columns each equaliser takes, and the load at the drawing's last column whatever
// the last position and the networks present.
TEST_F(PassivePainter, EqualiserColumns) {
  struct Case {
    const char* name;
    bool seriesFirst;  // the third-order ladder ends on a series arm
    bool lastPair;     // its last position becomes an LC pair
    bool shunt, series, balanced, second;
    int added;
  };
  const Case cases[] = {
      {"shunt, last shunt", false, false, true, false, false, false, 2},
      {"shunt two branches, last shunt", false, false, true, false, false, true, 2},
      {"shunt, last series", true, false, true, false, false, false, 2},
      {"shunt two branches, last series", true, false, true, false, false, true, 3},
      {"shunt two branches, last series pair", true, true, true, false, false, true, 2},
      {"series, last shunt", false, false, false, true, false, false, 1},
      {"series, last series", true, false, false, true, false, false, 2},
      {"both, last shunt", false, false, true, true, false, false, 2},
      {"both, last series", true, false, true, true, false, false, 3},
      {"series, last shunt pair, balanced", false, true, false, true, true, false, 2},
      {"series, last shunt pair", false, true, false, true, false, false, 1},
      {"both, last shunt pair, balanced", false, true, true, true, true, false, 3},
  };
  Window w(1400, 800);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FillLadder(*other, ChebyshevG(3, 0.5), kOhms, kW, !k.seriesFirst, 3, 0.5);
    if (k.lastPair) {
      other->kind[3] = 3;
      other->resonatorL[3] = 1e-3L;
      other->resonatorC[3] = 1e-6L;
    }
    other->balanced = k.balanced;
    const int plain = paint(w, *other).columns;
    other->equalizerShown = 1;
    other->ampEquShunt = k.shunt;
    other->ampEquSeries = k.series;
    FillNetwork(other->equalizerStages[0], 2.2e-3L, 4.7e-7L, 33.0L, k.second);
    FillNetwork(other->equalizerStages[3], 2.2e-3L, 4.7e-7L, 33.0L, k.second);
    for (int st : {1, 2, 4, 5}) FillNetwork(other->equalizerStages[st], 1e-3L, 1e-6L, 47.0L, false);
    const passivelayout l = paint(w, *other);
    EXPECT_EQ(l.columns - plain, k.added);
    // The load one unit right of the shunt network's C whatever follows; only a balanced
    // circuit ending in a shunt pair with both networks leaves its last column free.
    const int spare = k.shunt && k.series && k.balanced && k.lastPair ? 1 : 0;
    EXPECT_EQ(ElementX(*other, loadSlot), l.x0 + (l.columns - spare) * l.unit);
  }
}

// The series equaliser alone: C then L in the top rail from the last shunt element, R across
// them above, the frequency below; the rails run unbroken from the source to the load.
TEST_F(PassivePainter, SeriesEqualiserInTheTopRail) {
  Window w(1000, 640);
  FillLadder(*other, ChebyshevG(3, 0.5), kOhms, kW, true, 3, 0.5);
  other->equalizerShown = 1;
  other->ampEquSeries = 1;
  equalizerstage& S = other->equalizerStages[1];
  FillNetwork(S, 1.5e-3L, 6.8e-7L, 82.0L, false);
  const passivelayout l = paint(w, *other);
  const int u = l.unit;
  const TRecordingDevice& d = w.device();
  const int base = ElementX(*other, 3);
  EXPECT_EQ(S.counts[2], base) << "C1";
  EXPECT_EQ(S.counts[0], base + u) << "L1";
  EXPECT_EQ(S.counts[7], l.y0);
  EXPECT_EQ(S.counts[5], l.y0);
  EXPECT_EQ(S.counts[4], base + u / 2) << "R";
  EXPECT_EQ(S.counts[9], l.y0 - 5 * u / 8);
  EXPECT_TRUE(HasLine(d, {base, l.y0}, {base, l.y0 - 5 * u / 8}));
  EXPECT_TRUE(HasLine(d, {base + 2 * u, l.y0 - 5 * u / 8}, {base + 2 * u, l.y0}));
  EXPECT_NE(TextRecord(d, FormatEngValue(1.5e-3L, 4, true, "H")), nullptr);
  EXPECT_NE(TextRecord(d, FormatEngValue(6.8e-7L, 4, true, "F")), nullptr);
  EXPECT_NE(TextRecord(d, FormatEngValue(82.0L, 4, true, "")), nullptr);
  const Record* fr = TextRecord(d, FormatEngValue(1.0L / std::sqrt(1.5e-3L * 6.8e-7L), 4, true, "R/S"));
  ASSERT_NE(fr, nullptr);
  EXPECT_EQ(fr->rect.Top, l.y0 + 3 * u / 20);
  EXPECT_NEAR((fr->rect.Left + fr->rect.Right) / 2, base + u, 1);
  const int load = ElementX(*other, loadSlot);
  EXPECT_EQ(load, base + 2 * u);
  const std::vector<std::pair<int, int>> bodies = {
      {l.x0, l.x0 + u}, {ElementX(*other, 2), ElementX(*other, 2) + u}, {base, base + u}, {base + u, base + 2 * u}};
  EXPECT_TRUE(RailCovers(d, l.y0, l.x0, load, bodies));
  EXPECT_TRUE(RailCovers(d, l.yB, l.x0, load, {}));
  // Nothing shorts the capacitor: no rail line across its column.
  for (const Record* r : OfOp(d, Op::Line)) {
    if (r->points[0].y != l.y0 || r->points[1].y != l.y0) continue;
    EXPECT_FALSE(std::min(r->points[0].x, r->points[1].x) <= base &&
                 std::max(r->points[0].x, r->points[1].x) >= base + u / 2);
  }
  ExpectTextsApart(d, l.yB + u);

  // A second branch beside the first, further up, with R above both.
  FillNetwork(S, 1.5e-3L, 6.8e-7L, 82.0L, true);
  const passivelayout l2 = paint(w, *other);
  EXPECT_EQ(S.counts[3], base);
  EXPECT_EQ(S.counts[8], l2.y0 - 4 * u / 5);
  EXPECT_EQ(S.counts[9], l2.y0 - 5 * u / 8 - 4 * u / 5);
  EXPECT_NE(TextRecord(w.device(), FormatEngValue(S.value[13], 4, true, "R/S")), nullptr);
  EXPECT_NE(TextRecord(w.device(), FormatEngValue(S.value[1], 4, true, "H")), nullptr);
}

// Both equalisers on a balanced circuit: the bridged T with two arm resistors in each rail
// around the shunt network and the series networks bridging them above and below.
TEST_F(PassivePainter, BothEqualisersOnABalancedCircuit) {
  Window w(1200, 700);
  FillLadder(*other, ChebyshevG(3, 0.5), kOhms, kW, true, 3, 0.5);
  other->balanced = 1;
  other->balancedSourceResistance = kOhms;
  other->balancedPresent[2] = 1;
  other->twin.value[2] = other->value[2];
  other->equalizerShown = 1;
  other->ampEquShunt = other->ampEquSeries = 1;
  FillNetwork(other->equalizerStages[3], 2.2e-3L, 4.7e-7L, 33.0L, false);
  FillNetwork(other->equalizerStages[4], 1e-3L, 1e-6L, 47.0L, false);
  FillNetwork(other->equalizerStages[5], 1.2e-3L, 1.1e-6L, 56.0L, false);
  other->sourceSideResistance = 11.0L;
  other->loadSideResistance = 12.0L;
  other->balancedSourceSideResistance = 13.0L;
  other->balancedLoadSideResistance = 14.0L;
  const passivelayout l = paint(w, *other);
  const int u = l.unit;
  const TRecordingDevice& d = w.device();
  for (long double r : {11.0L, 12.0L, 13.0L, 14.0L, 33.0L, 47.0L, 56.0L})
    EXPECT_NE(TextRecord(d, FormatEngValue(r, 4, true, "")), nullptr) << double(r);
  const int xL = other->equalizerStages[3].counts[0];
  const int xC = other->equalizerStages[3].counts[2];
  EXPECT_EQ(xC, xL + u);
  const int* at = other->sideValues;
  EXPECT_EQ(at[0], xL - u);  // R1 into L1's column, R2 out of C1's
  EXPECT_EQ(at[2], xC);
  EXPECT_EQ(at[1], l.y0);
  EXPECT_EQ(at[3], l.y0);
  EXPECT_EQ(at[4], xL - u);  // R3, R4 in the return rail
  EXPECT_EQ(at[6], xC);
  EXPECT_EQ(at[5], l.yB);
  EXPECT_EQ(at[7], l.yB);
  // The series networks bridge the arm resistors' outer ends, above and below.
  const int yq = l.y0 - 26 * u / 50;
  const int yqB = l.yB + 26 * u / 50;
  EXPECT_TRUE(HasLine(d, {xL - u, yq}, {xL - u, l.y0}));
  EXPECT_TRUE(HasLine(d, {xC + u, yq}, {xC + u, l.y0}));
  EXPECT_TRUE(HasLine(d, {xL - u, yqB}, {xL - u, l.yB}));
  EXPECT_TRUE(HasLine(d, {xC + u, yqB}, {xC + u, l.yB}));
  EXPECT_EQ(other->equalizerStages[4].counts[2], xL - u / 2);
  EXPECT_EQ(other->equalizerStages[5].counts[7], yqB);
  EXPECT_TRUE(HasDot(d, xL - u, l.y0, u / 20));
  EXPECT_TRUE(HasDot(d, xC + u, l.yB, u / 20));
  EXPECT_EQ(ElementX(*other, loadSlot), xC + u);
  // The shunt R reaches the return rail between R3 and R4.
  EXPECT_TRUE(HasLine(d, {xL, l.yB}, {xC, l.yB}));
  ExpectTextsApart(d, 640);

  // With Fit on a low window the unit is limited by the height, the rail kept in the room.
  other->fitToWindow = 1;
  Window low(1200, 420);
  const passivelayout f = paint(low, *other);
  const int bound = (420 - 2 * 70) / 5 / 10 * 10;
  EXPECT_EQ(f.unit, std::min(bound, std::min(1200 / 6, 1200 / (f.columns + 2)) / 10 * 10));
  EXPECT_LE(f.y0, 420 - 9 * f.unit / 2);
}

// A bridge in a balanced variant has its second leg's twin below the return rail.
TEST_F(PassivePainter, LowerLegBridgeMirrorsTheUpperOne) {
  Window w(870, 640);
  FillBridged(*other, 0);
  other->balanced = 1;
  for (int i = 1; i <= 3; ++i) {
    other->balancedPresent[i] = 1;
    other->twin.resonatorL[i] = other->resonatorL[i];
    other->twin.resonatorC[i] = other->resonatorC[i];
  }
  other->twin.pairValueA[1] = 2.7e-8L;
  const passivelayout l = paint(w, *other);
  const int u = l.unit;
  const int x = ElementX(*other, 1);
  const TRecordingDevice& d = w.device();
  const int ycB = l.yB + u / 2;
  EXPECT_TRUE(HasLine(d, {x, l.yB}, {x, ycB}));
  EXPECT_TRUE(HasLine(d, {x + 2 * u, ycB}, {x + 2 * u, l.yB}));
  EXPECT_TRUE(HasDot(d, x, l.yB, u / 20));
  EXPECT_TRUE(HasDot(d, x + 2 * u, l.yB, u / 20));
  const Record* lower = TextRecord(d, FormatEngValue(2.7e-8L, 4, true, "F"));
  ASSERT_NE(lower, nullptr);
  EXPECT_GT(lower->rect.Top, ycB) << "its text below the bridge";
  EXPECT_NE(TextRecord(d, FormatEngValue(3.3e-8L, 4, true, "F")), nullptr) << "the upper bridge kept";
}

// The stage texts of coupled-coil sections, with Q and Wo from the reference ladder.
TEST_F(PassivePainter, CoupledCoilStageTexts) {
  Window w(1200, 640);
  struct Case {
    const char* name;
    int kinds[3], positions[3];
    bool twin;
  };
  const Case cases[] = {
      {"series L, shunt C", {1, 0, 1}, {1, 0, 1}, false},
      {"series L with twin, shunt C", {1, 0, 1}, {1, 0, 1}, true},
      {"shunt pair, series pair", {3, 3, 3}, {0, 1, 0}, false},
      {"shunt C, series L", {0, 1, 0}, {0, 1, 0}, false},
  };
  const long double values[4] = {0, 2e-3L, 5e-7L, 3e-3L};
  const long double L[4] = {0, 1e-3L, 4e-3L, 1e-3L}, C[4] = {0, 1e-6L, 2e-7L, 1e-6L};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    other->clear();
    other->elementCount = 3;
    other->valid = 1;
    other->sourceOhms = other->loadOhms = kOhms;
    other->sourceKind = 'V';
    other->design.digits = 4;
    other->design.referenceFrequency = 1000;
    for (int i = 1; i <= 3; ++i) {
      other->kind[i] = static_cast<unsigned char>(k.kinds[i - 1]);
      other->position[i] = static_cast<unsigned char>(k.positions[i - 1]);
      other->value[i] = values[i];
      other->resonatorL[i] = L[i];
      other->resonatorC[i] = C[i];
    }
    other->coupling[1] = 1;
    other->coupling[3] = -1;
    if (k.twin) {
      other->balanced = 1;
      other->balancedPresent[1] = 1;
      other->twin.value[1] = values[1];
    }
    const passivelayout l = paint(w, *other);
    const int u = l.unit;
    const int x = ElementX(*other, 1);
    const TRecordingDevice& d = w.device();
    const Record* wo = TextRecord(d, "Stage Wo =");
    ASSERT_NE(wo, nullptr);
    if (k.kinds[0] == 3) {
      char qText[32];
      std::snprintf(qText, sizeof qText, "%2.4f", std::sqrt(1e-3 / 4e-3));
      const int xq = x + 2 * u + 8 * u / 10;
      const Record* q = TextRecord(d, "Stage Q =");
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(q->rect.Left, xq);
      EXPECT_EQ(q->rect.Top, l.y0 + u / 20);
      const Record* qv = TextRecord(d, qText);
      ASSERT_NE(qv, nullptr);
      EXPECT_EQ(qv->rect.Top, l.y0 + 5 * u / 20);
      EXPECT_EQ(wo->rect.Top, l.y0 + 10 * u / 20);
      EXPECT_TRUE(TextNear(d, FormatEngValueDouble(1.0 / std::sqrt(1e-3 * 1e-6), 4, false, "R/S"), xq, -1,
                           l.y0 + 14 * u / 20));
    } else {
      // Wo = 1 / sqrt(|X V|): X the first element's value (doubled with a twin), V the next.
      const double lc = 2e-3 * (k.twin ? 2 : 1) * 5e-7;
      EXPECT_EQ(TextRecord(d, "Stage Q ="), nullptr);
      EXPECT_EQ(wo->rect.Left, x + u / 8);
      EXPECT_EQ(wo->rect.Top, l.y0 + (k.kinds[0] == 1 ? 5 * u / 20 : u / 2));
      const Record* wv = TextRecord(d, FormatEngValueDouble(1.0 / std::sqrt(lc), 4, false, "R/S"));
      ASSERT_NE(wv, nullptr);
      EXPECT_EQ(wv->rect.Top, l.y0 + (k.kinds[0] == 1 ? 9 : 14) * u / 20);
    }
  }
}

TEST_F(PassivePainter, LongLaddersKeepTheirLabelsApart) {
  struct Ladder {
    std::vector<long double> g;
    int type;
    double ripple;
  };
  for (const Ladder& ladder : {Ladder{ButterworthG(20), 2, 0.0}, Ladder{ChebyshevG(19, 0.5), 3, 0.5}}) {
    const std::vector<long double>& g = ladder.g;
    for (const bool shuntFirst : {true, false}) {
      FillLadder(*other, g, kOhms, kW, shuntFirst, ladder.type, ladder.ripple);
      Window w(1900, 900);
      paint(w, *other);
      std::vector<TRect> labels;
      for (const Record* r : OfOp(w.device(), Op::Text))
        // The value labels end in their unit; the caption's lines do not.
        if (!r->text.empty() && (r->text.back() == 'F' || r->text.back() == 'H')) labels.push_back(r->rect);
      ASSERT_EQ(int(labels.size()), int(g.size()));
      for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
          const TRect& p = labels[i];
          const TRect& q = labels[j];
          const bool overlap = p.Left < q.Right && q.Left < p.Right && p.Top < q.Bottom && q.Top < p.Bottom;
          EXPECT_FALSE(overlap) << g.size() << " " << i << " " << j;
        }
    }
  }
}

}  // namespace
