// The drawing surface, layout metrics and colours as the program's start-up leaves them, a
// passive circuit window stand-in (a form with a horizontal scroll bar) and ladders filled
// by hand from prototype values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "records/circuit.h"
#include "records/recordtext.h"

namespace schematictest {

using Op = TRecordingDevice::Op;
using Record = TRecordingDevice::Record;

// Chebyshev I prototypes from data/chebyshev_g.txt (see gen_ladder_values.py).
inline std::vector<long double> ChebyshevG(int order, double rippleDb) {
  std::ifstream in(MORVANE_TEST_DATA "/chebyshev_g.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int n = 0;
    double r = 0;
    s >> n >> r;
    if (n != order || r != rippleDb) continue;
    std::vector<long double> g;
    std::string v;
    while (s >> v) g.push_back(std::stold(v));
    return g;
  }
  ADD_FAILURE() << "no ladder " << order << " " << rippleDb << " in the table";
  return {};
}

// Butterworth prototypes in closed form: g_k = 2 sin((2k - 1) pi / 2n).
inline std::vector<long double> ButterworthG(int order) {
  std::vector<long double> g;
  for (int k = 1; k <= order; ++k)
    g.push_back(2.0L * std::sin((2.0L * k - 1.0L) * 3.14159265358979323846264338L / (2.0L * order)));
  return g;
}

// A shunt-first (or series-first) ladder between equal terminations R, scaled to w rad/s:
// C = g / (w R), L = g R / w.
// The design the record realises, so that its caption tells the truth: a low pass of the
// ladder's order of type `type` (2 Butterworth, 3 Chebyshev I with `rippleDb`, 7 Custom for
// ladders whose values come from no closed form).
inline void FillLadder(circuit& c, const std::vector<long double>& g, long double R, long double w,
                       bool shuntFirst = true, int type = 7, double rippleDb = 0.0) {
  c.clear();
  c.design.filterType = type;
  c.design.filterOrder = int(g.size());
  c.design.lowPass = true;
  c.design.passBandRipple = -std::fabs(rippleDb);
  c.design.passBandAtten = -3.0102999566398125;
  c.design.standardCutOff = true;
  c.design.sourceResistance = c.design.loadResistance = double(R);
  c.elementCount = int(g.size());
  c.valid = 1;
  c.sourceOhms = c.loadOhms = R;
  c.sourceKind = 'V';
  c.design.digits = 4;
  c.design.referenceFrequency = double(w);
  for (int i = 1; i <= c.elementCount; ++i) {
    const bool shunt = ((i % 2) == 1) == shuntFirst;
    c.position[i] = shunt ? 0 : 1;
    c.kind[i] = shunt ? 0 : 1;
    c.value[i] = shunt ? g[i - 1] / (w * R) : g[i - 1] * R / w;
  }
  CopyRecordText(c.date, "Wed Dec 16 01:00:00 2026");
}

inline void SetUpSurface() {
  Application->Reset();
  Screen->setSize(1600, 1000);
  controlHeight = toolbarHeight = 26;
  colourScheme = colourscheme();
  paintingBusy = false;
  Application->CreateForm(graphics);
}

inline void TearDownSurface() {
  graphics = nullptr;  // the application owns it
  paintingBusy = false;
  Application->Reset();
}

// The window stand-in: a form of the given client size with its scroll bar.
struct Window {
  TForm* form = nullptr;
  TScrollBar* scrollBar = nullptr;
  Window(int w, int h) {
    form = new TForm(Application);
    form->setClientWidth(w);
    form->setClientHeight(h);
    scrollBar = new TScrollBar(form);
    scrollBar->setParent(form);
    scrollBar->setHeight(17);
  }
  TRecordingDevice& device() const { return *form->recording(); }
};

inline std::vector<const Record*> OfOp(const TRecordingDevice& d, Op op) {
  std::vector<const Record*> out;
  for (const Record& r : d.records())
    if (r.op == op) out.push_back(&r);
  return out;
}

inline const Record* TextRecord(const TRecordingDevice& d, const std::string& t) {
  for (const Record& r : d.records())
    if (r.op == Op::Text && r.text == t) return &r;
  return nullptr;
}

inline bool HasLine(const TRecordingDevice& d, TPoint a, TPoint b, int tolerance = 0) {
  for (const Record& r : d.records()) {
    if (r.op != Op::Line) continue;
    const auto near = [tolerance](TPoint p, TPoint q) {
      return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance;
    };
    if ((near(r.points[0], a) && near(r.points[1], b)) || (near(r.points[0], b) && near(r.points[1], a)))
      return true;
  }
  return false;
}

// A filled junction dot centred at (x, y) with radius r.
inline bool HasDot(const TRecordingDevice& d, int x, int y, int r) {
  for (const Record& rec : d.records())
    if (rec.op == Op::Pie && rec.rect == TRect(x - r, y - r, x + r, y + r) && rec.points[0] == rec.points[1])
      return true;
  return false;
}

}  // namespace schematictest
