// The passive schematic draws the circuit that is analysed and written to the deck, section
// forms included: ladders with all-pass sections (the real root's coupled coils, the coil
// form with and without coupling, the capacitor form) and a coupled-coil tee, each plain, in
// its "Balance" form (lattices) and its "Balance 1" form (bridged tees on both legs), with a
// voltage and a current source. The nets are rebuilt from the recorded lines alone: wires
// join where the end of one lies on another, a line in the background colour erases what it
// covers, an element's two terminals are read at its symbol (plates, winding ends, zigzag
// ends), and the result must equal the deck's nodes up to their numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engnumbers.h"
#include "netlist/deck.h"
#include "netlist/passive.h"
#include "passive/ladder.h"
#include "passive/variants.h"
#include "schematic/passive.h"
#include "schematic/symbols.h"
#include "tests/passive/ladder_fixture.h"
#include "active_fixture.h"

namespace {

using activetest::Edge;
using activetest::Graph;
using activetest::OnSegment;
using activetest::UnionFind;
using morvane::schematic::Nearest;
using schematictest::Op;
using schematictest::Record;

// The wires of a recording: straight lines and polyline legs in the ink, a line in the
// window's or the paper's colour erasing the open stretch it covers of the wires drawn before it; the short slanted strokes
// of a resistor's zigzag and the source's sine are symbol bodies, not wire.
std::vector<std::pair<TPoint, TPoint>> Wires(const TRecordingDevice& d, int unit) {
  std::vector<std::pair<TPoint, TPoint>> wires;
  const auto add = [&](TPoint p, TPoint q) {
    if (p == q) return;
    const bool straight = p.x == q.x || p.y == q.y;
    const long dx = q.x - p.x, dy = q.y - p.y;
    if (!straight && 4 * (dx * dx + dy * dy) < long(unit) * unit) return;
    wires.emplace_back(p, q);
  };
  const auto erase = [&](TPoint p, TPoint q) {
    std::vector<std::pair<TPoint, TPoint>> kept;
    for (auto [a, b] : wires) {
      const bool vertical = a.x == b.x && p.x == q.x && p.x == a.x;
      const bool horizontal = a.y == b.y && p.y == q.y && p.y == a.y;
      if (!vertical && !horizontal) {
        kept.emplace_back(a, b);
        continue;
      }
      const auto along = [vertical](TPoint t) { return vertical ? t.y : t.x; };
      const auto at = [&](int s) { return vertical ? TPoint{a.x, s} : TPoint{s, a.y}; };
      const int lo = std::min(along(a), along(b)), hi = std::max(along(a), along(b));
      const int elo = std::min(along(p), along(q)), ehi = std::max(along(p), along(q));
      if (ehi <= lo || elo >= hi) {
        kept.emplace_back(a, b);
        continue;
      }
      if (elo > lo) kept.emplace_back(at(lo), at(elo));
      if (ehi < hi) kept.emplace_back(at(ehi), at(hi));
    }
    wires.swap(kept);
  };
  for (const Record& r : d.records()) {
    if (r.op == Op::Line) {
      if (r.pen.color == clWindow || r.pen.color == clWhite) erase(r.points[0], r.points[1]);
      else add(r.points[0], r.points[1]);
    } else if (r.op == Op::Polyline && r.points.size() <= 3) {
      for (std::size_t k = 1; k < r.points.size(); ++k) add(r.points[k - 1], r.points[k]);
    }
  }
  return wires;
}

// Each drawn element by its deck name with its two terminals, from the positions the painter
// wrote and the symbols' own geometry.
struct Drawn {
  std::string name;
  TPoint a, b;
};

std::vector<Drawn> DrawnElements(circuit& c, const passivelayout& l) {
  const int u = l.unit, h = u / 10, s = u / 5;
  const int p9 = Nearest(9.0 * u / 20.0), p11 = Nearest(11.0 * u / 20.0);
  const int n = c.elementCount;
  std::vector<Drawn> out;
  const auto top = [u](int y, int span) { return y + u * (span - 1) / 2; };
  // A vertical two-terminal element of `kind` from y spanning `span` units.
  const auto vertical = [&](const std::string& name, int kind, int x, int y, int span) {
    const int t = top(y, span);
    if (kind == 0) out.push_back({name, {x, t + p9}, {x, t + p11}});
    if (kind == 1) out.push_back({name, {x, t + s}, {x, t + 4 * s}});
    if (kind == 2) out.push_back({name, {x, t + u / 5}, {x, t + 4 * u / 5}});
  };
  const auto horizontal = [&](const std::string& name, int kind, int x, int y) {
    if (kind == 0) out.push_back({name, {x + p9, y}, {x + p11, y}});
    if (kind == 1) out.push_back({name, {x + s, y}, {x + 4 * s, y}});
    if (kind == 2) out.push_back({name, {x + u / 5, y}, {x + 4 * u / 5, y}});
  };
  const char* letter[] = {"C", "L", "R"};
  const auto named = [](const char* kind, const char* leg, int i, const char* tail = "") {
    return std::string(kind) + leg + std::to_string(i) + tail;
  };
  // Source and its resistance.
  const int srcTop = top(l.y0, l.rows);
  const TPoint up{l.x0, srcTop + u / 5}, down{l.x0, srcTop + 4 * u / 5};
  if (c.sourceKind == 'I') out.push_back({"I1", down, up});
  else out.push_back({"V1", up, down});
  if (c.sourceOhms != 0.0L) {
    if (c.sourceKind == 'I') {
      vertical("R0", 2, l.x0 + u, l.y0, l.rows);
    } else {
      horizontal("R0", 2, l.x0, l.y0);
      if (c.balanced) horizontal("Rb0", 2, l.x0, l.yB);
    }
  }
  for (int i = 1; i <= n; ++i) {
    const int x = ElementX(c, i), y = ElementY(c, i), kind = c.kind[i];
    const bool twin = c.balancedPresent[i] != 0;
    if (c.position[i] == 1) {
      if (kind <= 2) {
        horizontal(named(letter[kind], "", i), kind, x, y);
        if (twin) horizontal(named(letter[kind], "b", i), kind, x, l.yB);
      } else if (kind == 3) {
        for (const bool lower : {false, true}) {
          if (lower && !twin) continue;
          const int yy = lower ? l.yB : y;
          const char* leg = lower ? "b" : "";
          out.push_back({named("L", leg, i), {x + 5 * h + s, yy - 3 * h}, {x + 5 * h + 4 * s, yy - 3 * h}});
          out.push_back({named("C", leg, i), {x + 5 * h + p9, yy + 3 * h}, {x + 5 * h + p11, yy + 3 * h}});
        }
      }
    } else {
      const bool partner = c.group[i] < 0 && i > 1 && c.kind[i - 1] == 3;
      int span = l.rows;
      if (partner && kind == 0) span = 1;
      if (kind <= 2) vertical(named(letter[kind], "", i), kind, x, y, span);
      if (kind == 3) {
        out.push_back({named("L", "", i), {x, y + s}, {x, y + 4 * s}});
        out.push_back({named("C", "", i), {x, y + u + p9}, {x, y + u + p11}});
      }
    }
    // A bridge from this position's column, written with the section's last element.
    if (c.equalizerMember[i] != 0 && c.sectionPart[i] <= 1) {
      const int shift = c.balancedAux[i] != 0 && i + 1 <= n && c.kind[i + 1] == 3 ? u / 2 : 0;
      const int xs = x + shift + u / 2;
      const int part = c.sectionPart[i];
      horizontal(named(part == 0 ? "C" : "L", "", i + 2, "p"), part == 0 ? 0 : 1, xs, l.y0 - 26 * u / 50);
      if (twin) horizontal(named(part == 0 ? "C" : "L", "b", i + 2, "p"), part == 0 ? 0 : 1, xs, l.yB + u / 2);
    }
  }
  vertical("R" + std::to_string(n + 1), 2, ElementX(c, loadSlot), l.y0, l.rows);
  return out;
}

// The drawing as a graph: node 0 is the net of the source's return terminal.
Graph ReadNets(const TRecordingDevice& d, circuit& c, const passivelayout& l) {
  const auto wires = Wires(d, l.unit);
  UnionFind uf;
  std::vector<int> id;
  for (std::size_t k = 0; k < wires.size(); ++k) id.push_back(uf.add());
  for (std::size_t i = 0; i < wires.size(); ++i)
    for (std::size_t j = 0; j < wires.size(); ++j)
      if (i != j && (OnSegment(wires[i].first, wires[j].first, wires[j].second, false) ||
                     OnSegment(wires[i].second, wires[j].first, wires[j].second, false)))
        uf.join(id[i], id[j]);
  Graph g;
  std::map<int, int> number;
  const std::vector<Drawn> elements = DrawnElements(c, l);
  const auto node = [&](TPoint p, const std::string& where) {
    for (std::size_t k = 0; k < wires.size(); ++k)
      if (OnSegment(p, wires[k].first, wires[k].second, false)) {
        const auto [it, added] = number.try_emplace(uf.find(id[k]), int(number.size()));
        return it->second;
      }
    g.problems.push_back(where + " touches no wire at " + std::to_string(p.x) + "," + std::to_string(p.y));
    return -1000 - int(g.problems.size());
  };
  // The source's return first, so that it is node 0.
  const Drawn& source = elements.front();
  const TPoint ret = source.name == "I1" ? source.a : source.b;
  node(ret, "the source");
  for (const Drawn& e : elements) g.edges.push_back({e.name, node(e.a, e.name), node(e.b, e.name)});
  return g;
}

// The deck's elements: every resistor, capacitor, coil and source line; the resistor a
// capacitor's DC path gives it (its name, across its two nodes; not drawn) is left out.
std::vector<Edge> DeckElements(const circuit& c) {
  NetlistLines deck;
  PassiveNodes nodes;
  WritePassiveSources(c, deck, 8, nodes);
  WritePassiveElements(c, deck, 8, nodes);
  std::vector<Edge> edges;
  for (const std::string& line : deck.lines) {
    if (line.empty() || std::string("RCLVI").find(line[0]) == std::string::npos) continue;
    char name[32] = {};
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%31s %d %d", name, &a, &b) == 3) edges.push_back({name, a, b});
  }
  // The names a capacitor's own resistor takes: R3 for C3, R3c for an arm's C3, Rbc3 for Cb3.
  const auto ownResistor = [](const std::string& r, const std::string& cap) {
    const std::string rest = cap.substr(1);
    return r == "R" + rest || r == "R" + rest + "c" || (rest[0] == 'b' && r == "Rbc" + rest.substr(1));
  };
  std::vector<Edge> kept;
  for (const Edge& e : edges) {
    bool acrossCapacitor = false;
    for (const Edge& f : edges)
      acrossCapacitor = acrossCapacitor || (e.name[0] == 'R' && f.name[0] == 'C' && ownResistor(e.name, f.name) &&
                                            std::minmax(e.a, e.b) == std::minmax(f.a, f.b));
    if (!acrossCapacitor) kept.push_back(e);
  }
  return kept;
}

std::string Describe(const std::vector<Edge>& edges) {
  std::string out;
  for (const Edge& e : edges) out += e.name + "(" + std::to_string(e.a) + "," + std::to_string(e.b) + ") ";
  return out;
}

// Lossless records: the deck then writes no loss resistors, which the drawing shows as text.
void Lossless(circuit& c) {
  for (int k = 0; k < circuit::slotCount; ++k) {
    c.q[k] = c.resonatorLQ[k] = c.resonatorCQ[k] = c.pairValueC[k] = 0.0L;
    c.lossResistance[k] = c.resonatorLLoss[k] = c.resonatorCLoss[k] = c.pairValueB[k] = 0.0L;
  }
  c.design.digits = 4;
}

class PassiveSections : public ladder::Fixture {
 protected:
  void SetUp() override {
    ladder::Fixture::SetUp();
    schematictest::SetUpSurface();
  }
  void TearDown() override {
    schematictest::TearDownSurface();
    ladder::Fixture::TearDown();
  }

  // The plain ladders: a Butterworth low pass of order 3 with one all-pass section of each
  // form (the real root's coupled coils, the coil form coupled (Q 0.53) and not (Q 1.02), the
  // capacitor form), the same turned end for end so that the sections stand at the source,
  // a high pass, a band pass with two sections, and a coupled-coil tee inside a ladder.
  std::vector<std::pair<std::string, circuit>> PlainLadders() {
    std::vector<std::pair<std::string, circuit>> out;
    Build(butterworth, 3, 0.0L, 1.0, 1.0);
    const complexl roots[] = {complexl(1.0L, 0.0L), complexl(0.8L, 0.3L), complexl(0.5L, 0.889L),
                              complexl(0.4L, 0.9L)};
    equalizerZeros = rootl(4);
    for (int k = 0; k < 4; ++k) equalizerZeros.root[k + 1] = roots[k];
    Synthesize();
    EXPECT_EQ(ladderSynthesisOk, 1);
    EXPECT_EQ(A().elementCount, 15);
    circuit sections = A();
    Lossless(sections);
    EXPECT_EQ(sections.coupling[4], 6);                                      // real root
    EXPECT_TRUE(sections.sectionPart[7] == 0 && sections.coupling[7] > 0);   // coil form, coupled
    EXPECT_TRUE(sections.sectionPart[10] == 0 && sections.coupling[10] == 0);  // coil form
    EXPECT_EQ(sections.sectionPart[13], 1);                                  // capacitor form
    out.emplace_back("sections at the load", sections);
    circuit turned;
    ReverseCircuit(sections, turned);
    out.emplace_back("sections at the source", turned);
    // Series capacitors (a high pass) and series and shunt LC pairs (a band pass with a
    // section of its own).
    Build(butterworth, 3, 0.0L, 1.0, 1.0, 'h');
    equalizerZeros = rootl{};
    Synthesize();
    EXPECT_EQ(ladderSynthesisOk, 1);
    out.emplace_back("high pass", A());
    Lossless(out.back().second);
    Build(butterworth, 3, 0.0L, 1.0, 1.0, 'p');
    equalizerZeros = rootl(1);
    equalizerZeros.root[1] = complexl(0.8L, 0.3L);
    Synthesize();
    EXPECT_EQ(ladderSynthesisOk, 1);
    out.emplace_back("band pass with sections", A());
    Lossless(out.back().second);
    // Coils 1, 1 coupled around 0.5, 0.5, between 1 ohm: the tee of a negative shunt coil.
    circuit tee;
    tee.clear();
    tee.sourceOhms = tee.loadOhms = 1.0L;
    tee.sourceKind = 'V';
    tee.source.last = tee.load.last = -1;
    const int kind[] = {1, 1, 0, 1, 1, 0}, position[] = {1, 1, 0, 1, 1, 0};
    const long double value[] = {1.0L, 1.0L, 0.5L, 1.0L, 0.5L, 1.0L};
    tee.elementCount = 6;
    for (int k = 1; k <= 6; ++k) {
      tee.kind[k] = kind[k - 1];
      tee.position[k] = position[k - 1];
      tee.value[k] = value[k - 1];
      tee.qFrequency[k] = 1.0L;
    }
    tee.coupling[2] = 4;
    tee.coupling[4] = -2;
    tee.couplingCoefficient[2] = tee.couplingCoefficient[4] = 0.9;
    tee.balancedCouplingCoefficient[2] = tee.balancedCouplingCoefficient[4] = 0.8;
    tee.valid = 1;
    tee.design = sections.design;
    Lossless(tee);
    out.emplace_back("coupled-coil tee", tee);
    return out;
  }
};

TEST_F(PassiveSections, TheDrawingHoldsTheNetsOfTheDeckInEveryForm) {
  auto plain = std::make_unique<circuit>(), balanced = std::make_unique<circuit>(),
       balance1 = std::make_unique<circuit>();
  // Each drawing at the unit of 70 and fitted into 1300 pixels (units of 50 to 210 here).
  const auto check = [](circuit& c, bool fit) {
    c.fitToWindow = fit;
    schematictest::Window w(fit ? 1300 : 3600, 900);
    w.device().clearRecords();
    const passivelayout l = DrawPassiveCircuit(c, c, w.form, w.scrollBar, false, false);
    ASSERT_TRUE(l.drawn);
    ASSERT_FALSE(w.scrollBar->Visible());
    const Graph drawn = ReadNets(w.device(), c, l);
    for (const std::string& p : drawn.problems) ADD_FAILURE() << p;
    const std::vector<Edge> deck = DeckElements(c);
    std::string why;
    EXPECT_TRUE(activetest::SameCircuit(drawn, deck, why))
        << why << "\ndrawn: " << activetest::Describe(drawn) << "\ndeck:  " << Describe(deck);
  };
  for (auto& [what, ladder] : PlainLadders()) {
    for (const char source : {'V', 'I', '0'}) {
      *plain = ladder;
      plain->sourceKind = source == 'I' ? 'I' : 'V';
      if (source == '0') plain->sourceOhms = 0.0L;  // an ideal voltage source
      BuildBalancedCircuit(*plain, *balanced);
      BuildBalance2Circuit(*plain, *balanced, *balance1);
      // The deck and the drawing join each LC cross arm's coil to the other arm's capacitor;
      // the analysis takes each arm whole. The same circuit while the two arms are equal.
      for (int k = 3; k <= balanced->elementCount; ++k)
        if (balanced->kind[k] == 3 && balanced->position[k] == 0 && balanced->coupling[k] < 0) {
          EXPECT_EQ(balanced->resonatorL[k], balanced->resonatorL[k - 2]) << what << " " << k;
          EXPECT_EQ(balanced->resonatorC[k], balanced->resonatorC[k - 2]) << what << " " << k;
        }
      const std::pair<const char*, circuit*> forms[] = {
          {"plain", plain.get()}, {"Balance", balanced.get()}, {"Balance 1", balance1.get()}};
      for (const auto& [form, c] : forms)
        for (const bool fit : {false, true}) {
          SCOPED_TRACE(what + ", " + form + ", source " + source + (fit ? ", fitted" : ""));
          check(*c, fit);
        }
    }
  }
}

}  // namespace

namespace {

// A text of exactly this string whose cell starts at (x, y), within a pixel.
bool TextAt(const TRecordingDevice& d, const std::string& text, int x, int y) {
  for (const Record& r : d.records())
    if (r.op == Op::Text && r.text == text && std::abs(r.rect.Left - x) <= 1 && std::abs(r.rect.Top - y) <= 1)
      return true;
  return false;
}

bool LineBetween(const TRecordingDevice& d, TPoint a, TPoint b) {
  for (const Record& r : d.records())
    if (r.op == Op::Line && ((r.points[0] == a && r.points[1] == b) || (r.points[0] == b && r.points[1] == a)))
      return true;
  return false;
}

// The second leg's texts and marks: its coupling coefficient, its tank frequency, the bars of
// the coupled coils of a bridged tee (only where the coils are coupled), and the room the
// second leg's coil bars keep from the texts under the return rail.
TEST_F(PassiveSections, TheSecondLegCarriesItsOwnTexts) {
  auto plain = std::make_unique<circuit>(), balanced = std::make_unique<circuit>(),
       balance1 = std::make_unique<circuit>();
  const auto ladders = PlainLadders();
  const circuit& tee = ladders.back().second;
  const int u = 70;
  schematictest::Window w(3600, 900);
  {
    SCOPED_TRACE("coupled coils on both legs");
    *plain = tee;
    BuildBalancedCircuit(*plain, *balanced);
    BuildBalance2Circuit(*plain, *balanced, *balance1);
    w.device().clearRecords();
    const passivelayout l = DrawPassiveCircuit(*balance1, *balance1, w.form, w.scrollBar, false, false);
    const int x = ElementX(*balance1, 4), dx = u / 4 + 1;
    EXPECT_TRUE(TextAt(w.device(), "K = 0.90", x + dx, l.y0 + u / 8));
    EXPECT_TRUE(TextAt(w.device(), "K = 0.80", x + dx, l.yB + u / 8)) << "the second leg's own coefficient";
  }
  {
    SCOPED_TRACE("bridged tees on both legs");
    *plain = ladders[0].second;
    BuildBalancedCircuit(*plain, *balanced);
    BuildBalance2Circuit(*plain, *balanced, *balance1);
    w.device().clearRecords();
    const passivelayout l = DrawPassiveCircuit(*balance1, *balance1, w.form, w.scrollBar, false, false);
    // The coupled coil form at 7..9 has its bars; the uncoupled one at 10..12 has none.
    for (const auto& [i, coupled] : {std::pair{9, true}, std::pair{12, false}}) {
      const int x = ElementX(*balance1, i);
      for (const int dy : {3 * u / 40, u / 10})
        EXPECT_EQ(LineBetween(w.device(), {x + u / 10, l.y0 + dy}, {x - u, l.y0 + dy}), coupled) << i << " " << dy;
    }
    // The second leg's coupled coils have their bars just under the return rail: no text
    // (the shunt arms' resonance texts between them) lies on one.
    for (const Record& bar : w.device().records()) {
      const int y = bar.points.empty() ? 0 : bar.points[0].y;
      if (bar.op != Op::Line || bar.points[1].y != y || (y != l.yB + 3 * u / 40 && y != l.yB + u / 10)) continue;
      const int from = std::min(bar.points[0].x, bar.points[1].x), to = std::max(bar.points[0].x, bar.points[1].x);
      for (const Record& t : w.device().records()) {
        if (t.op != Op::Text) continue;
        EXPECT_FALSE(t.rect.Left < to && t.rect.Right > from && t.rect.Top <= y && t.rect.Bottom >= y)
            << t.text << " on the bar at " << from << "," << y;
      }
    }
  }
  {
    SCOPED_TRACE("a series coil and capacitor in parallel on both legs");
    circuit& c = *plain;
    c = tee;
    c.elementCount = 4;
    const int kind[] = {0, 1, 0, 0}, position[] = {0, 1, 1, 0};
    const long double value[] = {1e-6L, 1e-3L, 2e-6L, 1e-6L};
    for (int k = 1; k <= 4; ++k) {
      c.kind[k] = kind[k - 1];
      c.position[k] = position[k - 1];
      c.value[k] = value[k - 1];
      c.coupling[k] = c.group[k] = 0;
    }
    c.group[2] = 1;
    c.group[3] = -1;
    c.design.hertzUnits = false;
    BuildBalancedCircuit(c, *balanced);
    balanced->twin.value[3] = 8e-6L;  // the second leg's tank differs, to tell the two apart
    w.device().clearRecords();
    const passivelayout l = DrawPassiveCircuit(*balanced, *balanced, w.form, w.scrollBar, false, false);
    const auto centred = [&](long double lc, int y) {
      const std::string t = FormatEngValue(1.0L / std::sqrt(lc), 4, true, "R/S");
      const int mid = (ElementX(*balanced, 2) + ElementX(*balanced, 3) + u) / 2;
      for (const Record& r : w.device().records())
        if (r.op == Op::Text && r.text == t && std::abs((r.rect.Left + r.rect.Right) / 2 - mid) <= 1 &&
            std::abs(r.rect.Top - y) <= 1)
          return true;
      return false;
    };
    EXPECT_TRUE(centred(balanced->value[2] * balanced->value[3], l.y0 + 3 * u / 20));
    EXPECT_TRUE(centred(balanced->twin.value[2] * balanced->twin.value[3], l.y0 + 43 * u / 20));
  }
}

}  // namespace
