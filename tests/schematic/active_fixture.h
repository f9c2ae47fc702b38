// Active circuits filled by hand, and the circuit that a recorded schematic shows: each
// element symbol's two terminals (from the placements the painter wrote), the wires merged
// into nodes where their ends meet or where an end lands on another wire, ground symbols as
// node 0 and the op-amp pins. Two graphs are compared up to a renaming of the nodes; the
// element names are unique, so the renaming follows from them.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "active/actcir.h"
#include "schematic_fixture.h"

namespace activetest {

using namespace schematictest;

// A stage of the given code with the named elements present ("R1", "C4", ...); resistors
// 10 kOhm, capacitors 10 nF, stage values of a 1 kHz section with Q 0.7071.
inline void FillStage(Actcir& a, int i, int type, const std::vector<std::string>& elements) {
  actstage& s = a.stage[i];
  s.reset();
  for (int k = 0; k < actstage::slots; ++k) s.Cx[k] = s.Cy[k] = -1000000;
  s.type = type;
  s.wo = 6283.185307179586L;
  s.Q = 0.70710678L;
  for (const std::string& e : elements) {
    const int k = std::atoi(e.c_str() + 1);
    if (e[0] == 'R') {
      s.hasR[k] = true;
      s.R[k] = 1e4L;
    } else {
      s.hasC[k] = true;
      s.C[k] = 1e-8L;
    }
  }
}

inline void BaseCircuit(Actcir& a, int count, bool cascade) {
  a.clear();
  a.count = count;
  a.noFinalStage = cascade;
  a.outputStage = cascade ? count : count + 1;
  a.valid = true;
  a.design.digits = 4;
  a.design.hertzUnits = true;
  a.date = "Wed Dec 16 04:00:00 2026";
}

// One element of a circuit graph: its name and its two nodes.
struct Edge {
  std::string name;
  int a = 0;
  int b = 0;
};

struct Graph {
  std::vector<Edge> edges;
  std::vector<std::string> problems;  // junctions without a dot, loose wire ends
};

class UnionFind {
 public:
  int add() {
    parent_.push_back(int(parent_.size()));
    return parent_.back();
  }
  int find(int i) { return parent_[i] == i ? i : parent_[i] = find(parent_[i]); }
  void join(int i, int j) { parent_[find(i)] = find(j); }

 private:
  std::vector<int> parent_;
};

inline bool OnSegment(TPoint p, TPoint a, TPoint b, bool interiorOnly) {
  const long cross = long(b.x - a.x) * (p.y - a.y) - long(b.y - a.y) * (p.x - a.x);
  if (cross != 0) return false;
  if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x)) return false;
  if (p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y)) return false;
  if (interiorOnly && (p == a || p == b)) return false;
  return true;
}

// The circuit the recording shows. Element symbols are recognised by the placements the
// painter wrote into `a` (present elements of stages 0..count+1, slot 0 of stage 0), op-amps by
// their recorded corners. Lines entirely inside a symbol's box belong to the symbol.
inline Graph ReadDrawing(const TRecordingDevice& d, const Actcir& a, int c) {
  struct Sym {
    std::string name;
    TPoint t1, t2;
    TRect box;
    bool horizontal = false;
  };
  std::vector<Sym> syms;
  struct Amp {
    std::string name;
    TRect box;
    std::vector<std::pair<std::string, TPoint>> pins;
  };
  std::vector<Amp> amps;
  const int last = a.noFinalStage ? a.count : a.count + 1;
  for (int i = 0; i <= last; ++i) {
    const actstage& s = a.stage[i];
    for (int k = 0; k < actstage::slots; ++k) {
      if (i == 0 && k != 0) break;
      for (int kind = 0; kind < 2; ++kind) {
        const bool present = kind == 0 ? s.hasR[k] : s.hasC[k];
        if (!present) continue;
        const int x = kind == 0 ? s.Rx[k] : s.Cx[k];
        const int y = kind == 0 ? s.Ry[k] : s.Cy[k];
        const bool h = (kind == 0 ? s.Rdir[k] : s.Cdir[k]) == 1;
        if (x < -100000) continue;  // never placed: not drawn
        Sym sym;
        sym.name = std::string(kind == 0 ? "R" : "C") + std::to_string(k) + "." + std::to_string(i);
        sym.t1 = {x, y};
        sym.t2 = h ? TPoint{x + 5 * c, y} : TPoint{x, y + 5 * c};
        // The body's reach across the element: the zigzag and the plates stay within c/2,
        // a switched capacitor's switches and their grounds within 3c/2.
        const int m = (kind == 0 && s.swR[k] != 0) ? 3 * c / 2 : c - 1;
        sym.box = h ? TRect(x, y - m, x + 5 * c, y + m) : TRect(x - m, y, x + m, y + 5 * c);
        sym.horizontal = h;
        syms.push_back(sym);
      }
    }
    if (i == 0) continue;
    for (int k = 0; k < 3; ++k) {
      if (s.ampX[k] < -100000) continue;
      const int x = s.ampX[k], y = s.ampY[k];
      Amp amp;
      amp.name = "U" + std::to_string(k) + "." + std::to_string(i);
      amp.box = TRect(x, y, x + 4 * c, y + 4 * c);
      amps.push_back(amp);
    }
  }
  // Op-amp pins from the recorded triangles: the corner whose recorded op-amp this is.
  for (const Record& r : d.records()) {
    if (r.op != Op::Polyline || r.points.size() != 4) continue;
    const TPoint p0 = r.points[0], p1 = r.points[1], p2 = r.points[2];
    for (Amp& amp : amps) {
      if (!amp.pins.empty()) continue;
      const TRect b = amp.box;
      if (p0.x == b.Left && p0.y == b.Top && p1.x == b.Left && p1.y == b.Bottom) {
        // Pointing right: the minus mark's row decides the variant.
        int minusY = b.Top + c;
        for (const Record& m : d.records())
          if (m.op == Op::Line && m.points[0].x == b.Left + c / 2 && m.points[1].x == b.Left + c &&
              m.points[0].y == b.Top + 3 * c && m.points[0].y == m.points[1].y) {
            // A plus sign also has its bar here; the minus has no vertical stroke.
            bool vertical = false;
            for (const Record& v : d.records())
              if (v.op == Op::Line && v.points[0].x == b.Left + 3 * c / 4 && v.points[1].x == b.Left + 3 * c / 4 &&
                  std::min(v.points[0].y, v.points[1].y) < b.Top + 3 * c &&
                  std::max(v.points[0].y, v.points[1].y) > b.Top + 3 * c)
                vertical = true;
            if (!vertical) minusY = b.Top + 3 * c;
          }
        amp.pins = {{"-", {b.Left, minusY}},
                    {"+", {b.Left, minusY == b.Top + c ? b.Top + 3 * c : b.Top + c}},
                    {"o", p2}};
      } else if (p0.x == b.Right && p0.y == b.Top) {  // pointing left
        amp.pins = {{"-", {b.Right, b.Top + c}}, {"+", {b.Right, b.Top + 3 * c}}, {"o", p2}};
      } else if (p0.x == b.Left && p0.y == b.Bottom && p2.y == b.Top) {  // pointing up
        amp.pins = {{"+", {b.Left + c, b.Bottom}}, {"-", {b.Left + 3 * c, b.Bottom}}, {"o", p2}};
      } else if (p0.x == b.Left && p0.y == b.Top && p2.y == b.Bottom) {  // pointing down
        amp.pins = {{"-", {b.Left + c, b.Top}}, {"+", {b.Left + 3 * c, b.Top}}, {"o", p2}};
      }
    }
  }
  const auto inside = [](TPoint p, const TRect& r) {
    return p.x >= r.Left && p.x <= r.Right && p.y >= r.Top && p.y <= r.Bottom;
  };
  // Wires, grounds, dots, terminals.
  std::vector<std::pair<TPoint, TPoint>> wires;
  std::vector<TPoint> grounds;
  std::set<std::pair<int, int>> dots;
  std::vector<TPoint> terminals;  // terminal circles: their lead's end
  for (const Record& r : d.records()) {
    if (r.op == Op::Line) {
      const TPoint p = r.points[0], q = r.points[1];
      if (p == q || r.pen.color == clWhite) continue;
      bool part = false;
      for (const Sym& s : syms) {
        if (!inside(p, s.box) || !inside(q, s.box)) continue;
        // A lead leaving a terminal across the element is a wire.
        const bool across = s.horizontal ? p.x == q.x : p.y == q.y;
        const bool atTerminal = p == s.t1 || p == s.t2 || q == s.t1 || q == s.t2;
        if (!(across && atTerminal)) part = true;
      }
      for (const Amp& m : amps)
        if (inside(p, m.box) && inside(q, m.box)) part = true;
      if (!part) wires.push_back({p, q});
    } else if (r.op == Op::Polyline && r.points.size() == 4) {
      const TPoint p0 = r.points[0], p1 = r.points[1], p2 = r.points[2];
      // A ground: the triangle under a lead c long; the lead's top is the node.
      if (p0.y == p1.y && p1.x - p0.x == c / 2 * 2 && p2.y > p0.y) grounds.push_back({p2.x, p0.y - c});
    } else if (r.op == Op::Pie && r.points[0] == r.points[1]) {
      const TPoint ctr{(r.rect.Left + r.rect.Right) / 2, (r.rect.Top + r.rect.Bottom) / 2};
      dots.insert({ctr.x, ctr.y});
    }
  }
  // Points: wire ends, symbol terminals, pins, ground tops.
  UnionFind uf;
  std::map<std::pair<int, int>, int> pointId;
  std::map<std::pair<int, int>, int> degree;
  const auto id = [&](TPoint p) {
    auto [it, added] = pointId.try_emplace({p.x, p.y}, 0);
    if (added) it->second = uf.add();
    return it->second;
  };
  for (auto& [p, q] : wires) {
    uf.join(id(p), id(q));
    ++degree[{p.x, p.y}];
    ++degree[{q.x, q.y}];
  }
  const int groundNode = uf.add();
  for (TPoint g : grounds) uf.join(id(g), groundNode);
  for (const Sym& s : syms) {
    id(s.t1), id(s.t2);
    ++degree[{s.t1.x, s.t1.y}];
    ++degree[{s.t2.x, s.t2.y}];
  }
  for (const Amp& m : amps)
    for (const auto& pin : m.pins) {
      id(pin.second);
      ++degree[{pin.second.x, pin.second.y}];
    }
  // An end that lands inside another wire joins it (a T): it must carry a dot.
  Graph g;
  for (const auto& [key, pid] : pointId) {
    const TPoint p{key.first, key.second};
    int through = 0;
    for (auto& [a1, b1] : wires)
      if (OnSegment(p, a1, b1, true)) {
        uf.join(pid, id(a1));
        ++through;
      }
    const int meet = degree[key] + 2 * through;
    if (meet >= 3 && !dots.count(key))
      g.problems.push_back("junction without a dot at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  // Node numbers: the ground node is 0.
  std::map<int, int> number;
  number[uf.find(groundNode)] = 0;
  const auto node = [&](TPoint p) {
    const int root = uf.find(id(p));
    auto [it, added] = number.try_emplace(root, int(number.size()));
    return it->second;
  };
  for (const Sym& s : syms) g.edges.push_back({s.name, node(s.t1), node(s.t2)});
  // The terminals: "Vin" stands 3c/2 above and c/2 left of its lead's end (a ladder's circle
  // touches its input resistor, 3c/4 right of the text); a final "Vout"
  // c/2 below and c/2 left of the circuit's end; an intermediate one under its lead.
  const auto nearest = [&](int x, int y, TPoint& found) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (pointId.count({x + dx, y + dy})) {
          found = {x + dx, y + dy};
          return true;
        }
    return false;
  };
  for (const Record& r : d.records()) {
    if (r.op != Op::Text || (r.text != "Vin" && r.text != "Vout")) continue;
    const int cx = (r.rect.Left + r.rect.Right) / 2;
    const int cy = (r.rect.Top + r.rect.Bottom) / 2;
    TPoint p;
    bool ok = false;
    if (r.text == "Vin")  // its lead's end, or for a ladder the circle's right edge
      ok = nearest(cx + c / 2, cy + 3 * c / 2, p) || nearest(cx + 3 * c / 4, cy + 3 * c / 2, p);
    else
      ok = nearest(cx + c / 2, r.rect.Top - c / 2, p) || nearest(cx, r.rect.Top - c / 2, p);
    if (ok)
      g.edges.push_back({r.text, node(p), -1});
    else
      g.problems.push_back(r.text + " joins nothing");
  }
  for (const Amp& m : amps) {
    if (m.pins.empty()) g.problems.push_back("op-amp " + m.name + " not recognised");
    for (const auto& pin : m.pins) g.edges.push_back({m.name + pin.first, node(pin.second), -1});
  }
  return g;
}

// Where the texts of a recorded active schematic are unreadable: a text cell that overlaps
// another, a symbol's body, an op-amp or a ground symbol. Empty when every text stands clear.
inline std::vector<std::string> Unreadable(const TRecordingDevice& d, const Actcir& a, int c) {
  std::vector<std::string> problems;
  std::vector<TRect> texts;
  std::vector<std::string> words;
  for (const Record& r : d.records())
    if (r.op == Op::Text && !r.text.empty() && r.rect.Top > 60) {
      texts.push_back(r.rect);
      words.push_back(r.text);
    }
  const auto meets = [](const TRect& p, const TRect& q) {
    return p.Left < q.Right && q.Left < p.Right && p.Top < q.Bottom && q.Top < p.Bottom;
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (meets(texts[i], texts[j]))
        problems.push_back("\"" + words[i] + "\" and \"" + words[j] + "\" overlap at " + std::to_string(texts[i].Left) +
                           "," + std::to_string(texts[i].Top));
  std::vector<TRect> bodies;
  std::vector<std::string> names;  // of the bodies
  const int last = a.noFinalStage ? a.count : a.count + 1;
  for (int i = 0; i <= last; ++i) {
    const actstage& s = a.stage[i];
    for (int k = 0; k < actstage::slots; ++k) {
      for (int kind = 0; kind < 2; ++kind) {
        if (!(kind == 0 ? s.hasR[k] : s.hasC[k])) continue;
        const int x = kind == 0 ? s.Rx[k] : s.Cx[k];
        const int y = kind == 0 ? s.Ry[k] : s.Cy[k];
        if (x < -100000) continue;
        const bool h = (kind == 0 ? s.Rdir[k] : s.Cdir[k]) == 1;
        // The symbol's body: the middle unit of its 5c length; a switched capacitor's
        // switches, phase marks and grounds reach a unit and a half to either side.
        const bool sw = kind == 0 && s.swR[k] != 0;
        const int m = sw ? 3 * c / 2 : c / 2;
        const int a0 = sw ? c / 2 : c, a1 = sw ? 9 * c / 2 : 4 * c;
        bodies.push_back(h ? TRect(x + a0, y - m, x + a1, y + m) : TRect(x - m, y + a0, x + m, y + a1));
        names.push_back(std::string(kind == 0 ? "R" : "C") + std::to_string(k) + "." + std::to_string(i));
      }
    }
    for (int k = 0; k < 3; ++k)
      if (i > 0 && s.ampX[k] > -100000) {
        bodies.push_back(TRect(s.ampX[k], s.ampY[k], s.ampX[k] + 4 * c, s.ampY[k] + 4 * c));
        names.push_back("U" + std::to_string(k) + "." + std::to_string(i));
      }
  }
  // Ground symbols: the lead and the triangle under it.
  for (const Record& r : d.records())
    if (r.op == Op::Polyline && r.points.size() == 4 && r.points[0].y == r.points[1].y &&
        r.points[1].x - r.points[0].x == c / 2 * 2 && r.points[2].y > r.points[0].y) {
      bodies.push_back(TRect(r.points[0].x, r.points[0].y - c, r.points[1].x, r.points[2].y));
      names.push_back("a ground");
    }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = 0; j < bodies.size(); ++j)
      if (meets(texts[i], bodies[j]))
        problems.push_back("\"" + words[i] + "\" at " + std::to_string(texts[i].Left) + "," +
                           std::to_string(texts[i].Top) + " on " + names[j] + " at " + std::to_string(bodies[j].Left) +
                           "," + std::to_string(bodies[j].Top));
  return problems;
}

inline std::string Describe(const Graph& g) {
  std::string out;
  for (const Edge& e : g.edges)
    out += e.name + "(" + std::to_string(e.a) + (e.b >= 0 ? "," + std::to_string(e.b) : "") + ") ";
  return out;
}

// True when `drawn` equals `expected` up to a renaming of the nodes (node 0 stays 0). An
// op-amp pin is an edge with b = -1. Symmetric two-terminal elements may be drawn either
// way round. On failure `why` says what differs.
inline bool SameCircuit(const Graph& drawn, const std::vector<Edge>& expected, std::string& why) {
  std::map<std::string, Edge> byName;
  for (const Edge& e : drawn.edges) byName[e.name] = e;
  std::set<std::string> names;
  for (const Edge& e : expected) {
    names.insert(e.name);
    if (!byName.count(e.name)) {
      why = "not drawn: " + e.name;
      return false;
    }
  }
  for (const Edge& e : drawn.edges)
    if (!names.count(e.name)) {
      why = "drawn but not in the circuit: " + e.name;
      return false;
    }
  std::map<int, int> fwd{{0, 0}}, back{{0, 0}};
  const auto bind = [&](int from, int to) {
    auto f = fwd.find(from);
    auto b = back.find(to);
    if (f != fwd.end() || b != back.end())
      return f != fwd.end() && b != back.end() && f->second == to && b->second == from;
    fwd[from] = to;
    back[to] = from;
    return true;
  };
  std::vector<const Edge*> pending;
  for (const Edge& e : expected) pending.push_back(&e);
  // Pins first (they are oriented), then elements whose one end is already named.
  bool progress = true;
  while (!pending.empty() && progress) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const Edge& e = **it;
      const Edge& d = byName[e.name];
      bool done = false;
      if (e.b == -1) {
        if (!bind(d.a, e.a)) {
          why = "pin " + e.name + " on the wrong node";
          return false;
        }
        done = true;
      } else {
        const bool aKnown = fwd.count(d.a) || back.count(e.a) || back.count(e.b);
        if (fwd.count(d.a) || fwd.count(d.b) || !aKnown) {
          const bool straight = (!fwd.count(d.a) || fwd[d.a] == e.a) && (!fwd.count(d.b) || fwd[d.b] == e.b) &&
                                (!back.count(e.a) || back[e.a] == d.a) && (!back.count(e.b) || back[e.b] == d.b);
          const bool crossed = (!fwd.count(d.a) || fwd[d.a] == e.b) && (!fwd.count(d.b) || fwd[d.b] == e.a) &&
                               (!back.count(e.b) || back[e.b] == d.a) && (!back.count(e.a) || back[e.a] == d.b);
          if (fwd.count(d.a) || fwd.count(d.b) || back.count(e.a) || back.count(e.b)) {
            if (straight) {
              done = bind(d.a, e.a) && bind(d.b, e.b);
            } else if (crossed) {
              done = bind(d.a, e.b) && bind(d.b, e.a);
            }
            if (!done) {
              why = "element " + e.name + " joins the wrong nodes";
              return false;
            }
          }
        }
      }
      if (done) {
        it = pending.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
    if (!progress && !pending.empty()) {
      // Nothing named yet on the remaining elements: name the first one straight.
      const Edge& e = *pending.front();
      const Edge& d = byName[e.name];
      if (!(bind(d.a, e.a) && bind(d.b, e.b))) {
        why = "element " + e.name + " joins the wrong nodes";
        return false;
      }
      pending.erase(pending.begin());
      progress = true;
    }
  }
  return true;
}

}  // namespace activetest

namespace activetest {

// The circuit a deck of the active netlist writer describes, named as the drawing names it:
// element R<100 i + k> (C likewise, a switched capacitor XR<100 i + k>) is "Rk.i", op-amp
// X<100 i + k> gives the pins "U<k-1>.i+", "-" and "o"; "Vin" is the source's node, "Vout"
// the node the deck plots. `renamed` maps a deck name
// whose number is not its stage's (a ladder link written with the stage it feeds) to the
// drawing's name.
inline std::vector<Edge> DeckCircuit(const std::vector<std::string>& lines,
                                     const std::map<std::string, std::string>& renamed = {}) {
  std::vector<Edge> edges;
  std::string out;
  int input = 1;  // the source's node: 1, or 3 after a switched deck's two clocks
  for (const std::string& line : lines) {
    if (line == ".END") break;
    if (line.rfind("V1 ", 0) == 0) input = std::atoi(line.c_str() + 3);
    if (line.rfind(".PLOT AC VDB(", 0) == 0) out = line.substr(13, line.find(')') - 13);
    if (line.rfind(".PLOT TRAN V(", 0) == 0) out = line.substr(13, line.find(')') - 13);
    if (line.empty() || (line[0] != 'R' && line[0] != 'C' && line[0] != 'X')) continue;
    if (line.rfind("Rdum", 0) == 0) continue;  // the simulator's path to ground, not drawn
    char name[32] = {};
    int n1 = 0, n2 = 0, n3 = 0;
    char model[32] = {};
    if (line.rfind("XR", 0) == 0) {  // a switched capacitor, drawn as its resistor slot
      if (std::sscanf(line.c_str(), "X%31s %d %d", name, &n1, &n2) != 3) continue;
    } else if (line[0] == 'X') {
      if (std::sscanf(line.c_str(), "%31s %d %d %d %31s", name, &n1, &n2, &n3, model) != 5) continue;
      const int number = std::atoi(name + 1);
      const std::string u = "U" + std::to_string(number % 100 - 1) + "." + std::to_string(number / 100);
      edges.push_back({u + "+", n1, -1});
      edges.push_back({u + "-", n2, -1});
      edges.push_back({u + "o", n3, -1});
      continue;
    } else if (std::sscanf(line.c_str(), "%31s %d %d", name, &n1, &n2) != 3) {
      continue;
    }
    std::string key = name;
    const auto r = renamed.find(key);
    if (r != renamed.end()) {
      if (r->second.empty()) continue;  // the simulator's path to ground, not drawn
      key = r->second;
    } else {
      const int number = std::atoi(name + 1);
      key = std::string(1, name[0]) + std::to_string(number % 100) + "." + std::to_string(number / 100);
    }
    edges.push_back({key, n1, n2});
  }
  edges.push_back({"Vin", input, -1});
  if (!out.empty()) edges.push_back({"Vout", std::atoi(out.c_str()), -1});
  return edges;
}

// The deck's names that are not "R<100 i + slot>" of the element's own slot (an empty name:
// a line the drawing does not show): the front section
// of a three-amplifier stage (slots 22 and 23 numbered 16 and 17), the divider of an inverting
// first-order stage (7 and 8 numbered 3 and 4), the GIC's return (21 as 11, 8 as 7 without a
// 7), the positive SAB's input blocks (18, 19, 22 as 11, 12, 13 without the second block; 13,
// 14 as 11, 12 with it) and the band-pass ladder's R11 and R12, written with the stage they
// feed back from.
inline std::map<std::string, std::string> DeckNumbering(const Actcir& c) {
  std::map<std::string, std::string> names;
  const auto as = [&](int i, int number, int slot) {
    const actstage& s = c.stage[i];
    const std::string drawn = std::to_string(slot) + "." + std::to_string(i);
    const std::string deck = std::to_string(100 * i + number);
    if (s.hasR[slot]) names["R" + deck] = "R" + drawn;
    if (s.hasC[slot]) names["C" + deck] = "C" + drawn;
  };
  const auto present = [](const actstage& s, int k) { return s.hasR[k] || s.hasC[k]; };
  const int last = std::min(c.count + (c.noFinalStage ? 0 : 1), Actcir::stageSlots - 1);
  for (int i = 1; i <= last; ++i) {
    const actstage& s = c.stage[i];
    switch (s.type) {
      case 0: case 1: case 2: case 10:
        as(i, 16, 22);
        as(i, 17, 23);
        break;
      case 4:
        as(i, 3, 7);
        as(i, 4, 8);
        // A capacitor input with no resistor on either side of the inverting input: the
        // deck's 1e15 ohm R1 is the simulator's path to the node, no element of the stage.
        if (i <= c.count && s.hasC[1] && !s.hasR[1] && !s.hasR[2]) names["R" + std::to_string(100 * i + 1)] = "";
        break;
      case 7:
        as(i, 11, 21);
        if (!present(s, 7)) as(i, 7, 8);
        break;
      case 8:
        if (present(s, 18) && !present(s, 9)) {
          as(i, 11, 18);
          as(i, 12, 19);
          as(i, 13, 22);
        }
        if (present(s, 9) && present(s, 14)) {
          as(i, 11, 13);
          as(i, 12, 14);
        }
        break;
      default:
        break;
    }
  }
  if (c.ladderBandPass)
    for (int i = 2; i <= c.count; ++i)
      for (int k : {11, 12}) names["R" + std::to_string(100 * i + k)] = "R" + std::to_string(k) + "." + std::to_string(i - 1);
  return names;
}

}  // namespace activetest
