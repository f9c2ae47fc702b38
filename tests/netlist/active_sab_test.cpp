// The single-amplifier biquad decks (stage codes 8 and 9) in ngspice against a nodal solve
// of each stage's circuit as the analysis defines it (which element lies between which
// named nodes, the op-amp ideal), built here from that node list alone. Hand-filled stages
// exercise the core, the input divider, the attenuator with its feedback to the output, the
// T network fed from the stage input, and the negative stage's variants.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/netlist/active_netlist_fixture.h"

using namespace actnet;

namespace {

using cd = std::complex<double>;

// A linear network of named nodes ("0" ground, "in" the unit source), admittances between
// them and ideal op-amps (non-inverting, inverting, output), solved by modified nodal
// analysis.
struct Network {
  struct Element {
    std::string a, b;
    const actstage* stage;
    int slot;
  };
  struct Amp {
    std::string plus, minus, out;
  };
  std::vector<Element> elements;
  std::vector<Amp> amps;
  void add(const actstage& s, int slot, const std::string& a, const std::string& b) {
    if (s.hasR[slot] || s.hasC[slot]) elements.push_back({a, b, &s, slot});
  }
  cd voltage(const std::string& node, double w) const {
    std::map<std::string, int> index;
    const auto id = [&](const std::string& n) {
      if (n == "0" || n == "in") return -1;
      auto [it, added] = index.emplace(n, static_cast<int>(index.size()));
      return it->second;
    };
    for (const Element& e : elements) id(e.a), id(e.b);
    for (const Amp& a : amps) id(a.plus), id(a.minus), id(a.out);
    const int n = static_cast<int>(index.size()), size = n + static_cast<int>(amps.size());
    std::vector<std::vector<cd>> m(static_cast<size_t>(size), std::vector<cd>(static_cast<size_t>(size) + 1));
    const auto at = [&](int r, int c) -> cd& { return m[static_cast<size_t>(r)][static_cast<size_t>(c)]; };
    for (const Element& e : elements) {
      cd y = 0.0;
      if (e.stage->hasR[e.slot]) y += e.stage->R[e.slot] == 0.0L ? 1e10 / static_cast<double>(e.stage->rcon)
                                                                 : 1.0 / static_cast<double>(e.stage->R[e.slot]);
      if (e.stage->hasC[e.slot]) y += cd(0.0, w * static_cast<double>(e.stage->C[e.slot]));
      const int a = id(e.a), b = id(e.b);
      if (a >= 0) at(a, a) += y;
      if (b >= 0) at(b, b) += y;
      if (a >= 0 && b >= 0) at(a, b) -= y, at(b, a) -= y;
      // the unit source on the right-hand side
      if (e.a == "in" && b >= 0) at(b, size) += y;
      if (e.b == "in" && a >= 0) at(a, size) += y;
    }
    for (size_t k = 0; k < amps.size(); ++k) {
      const int row = n + static_cast<int>(k);
      at(id(amps[k].out), row) += 1.0;  // the output current
      if (const int p = id(amps[k].plus); p >= 0) at(row, p) += 1.0;
      if (amps[k].plus == "in") at(row, size) -= 1.0;
      if (const int q = id(amps[k].minus); q >= 0) at(row, q) -= 1.0;
      if (amps[k].minus == "in") at(row, size) += 1.0;
    }
    for (int c = 0; c < size; ++c) {
      int pivot = c;
      for (int r = c + 1; r < size; ++r)
        if (std::abs(at(r, c)) > std::abs(at(pivot, c))) pivot = r;
      std::swap(m[static_cast<size_t>(c)], m[static_cast<size_t>(pivot)]);
      for (int r = 0; r < size; ++r) {
        if (r == c) continue;
        const cd f = at(r, c) / at(c, c);
        for (int k = c; k <= size; ++k) at(r, k) -= f * at(c, k);
      }
    }
    const int k = id(node);
    return at(k, size) / at(k, k);
  }
};

// The positive SAB's circuit: the core S-A (1), A-B (2), B-ground (3), A-O (4, Q-O with
// the T network), A-ground (8), S-M (5), M-ground (6), M-O (7), S-B (23); the divider
// (9 to P, 10 to ground; S is then P); the attenuator in front (18 to X, 22 to ground, 19 from
// X to O, 9 then from X); the T network (13 In-Q, 14 Q-A, 9 In-P, 1 P-A).
Network PositiveSabCircuit(const actstage& s) {
  Network n;
  const bool attenuator = s.hasR[18] || s.hasC[18], divider = s.hasR[9] || s.hasC[9], tee = s.hasR[14];
  std::string source = "in";
  if (attenuator) {
    n.add(s, 18, "in", "X");
    n.add(s, 22, "X", "0");
    n.add(s, 19, "X", "O");
    source = "X";
  }
  if (divider) {
    n.add(s, 9, source, "P");
    n.add(s, 10, "P", "0");
    if (tee && !attenuator) {
      n.add(s, 13, "in", "Q");
      n.add(s, 14, "Q", "A");
    }
    source = "P";
  }
  n.add(s, 1, source, "A");
  n.add(s, 2, "A", "B");
  n.add(s, 3, "B", "0");
  n.add(s, 4, tee && !attenuator ? "Q" : "A", "O");
  n.add(s, 8, "A", "0");
  n.add(s, 5, source, "M");
  n.add(s, 6, "M", "0");
  n.add(s, 7, "M", "O");
  n.add(s, 23, source, "B");
  // without the gain network a follower
  const bool gain = s.hasR[6] || s.hasC[6] || s.hasR[7] || s.hasC[7];
  n.amps.push_back({"B", gain ? "M" : "O", "O"});
  return n;
}

// The negative SAB's circuit: the first section (18 to F, 20 to ground, 19 F-O), the second
// (9 to E, 10 to ground, 21 and 23 E-O), the core from E (or the input): 1 E-J, 2 J-ground,
// 3 J-M, 4 J-O, 5 M-O, 13 E-M, 6 E-N, 7 N-ground, 8 O-N, the op-amp between N and M.
Network NegativeSabCircuit(const actstage& s) {
  Network n;
  std::string entry = "in";
  if (s.hasR[18] || s.hasC[18]) {
    n.add(s, 18, "in", "F");
    n.add(s, 20, "F", "0");
    n.add(s, 19, "F", "O");
    entry = "F";
  }
  if (s.hasR[9] || s.hasC[9]) {
    n.add(s, 9, entry, "E");
    n.add(s, 10, "E", "0");
    n.add(s, 21, "E", "O");
    entry = "E";
  }
  n.add(s, 23, entry, "O");
  n.add(s, 1, entry, "J");
  n.add(s, 2, "J", "0");
  n.add(s, 3, "J", "M");
  n.add(s, 4, "J", "O");
  n.add(s, 5, "M", "O");
  n.add(s, 13, entry, "M");
  const bool plus = (s.hasR[7] && s.R[7] != 0.0L) || s.hasC[7];
  if (plus) {
    n.add(s, 6, entry, "N");
    n.add(s, 7, "N", "0");
    n.add(s, 8, "O", "N");
  }
  n.amps.push_back({plus ? "N" : "0", "M", "O"});
  return n;
}

// An inverting first-order stage with its non-inverting divider before the biquad, so that
// the biquad's input is not the node just below its own.
void FirstOrderWithDivider(actstage& s) {
  s.reset();
  s.type = 4;
  s.rcon = 1e4L;
  s.hasR[1] = s.hasR[2] = s.hasR[7] = s.hasR[8] = true;
  s.R[1] = 10e3L;
  s.R[2] = 15e3L;
  s.R[7] = 10e3L;
  s.R[8] = 47e3L;
  s.hasC[2] = true;
  s.C[2] = 4.7e-9L;
}
cd FirstOrderWithDividerAt(const actstage& s, double w) {
  const cd y1 = 1.0 / static_cast<double>(s.R[1]), y2 = 1.0 / static_cast<double>(s.R[2]) + cd(0, w * static_cast<double>(s.C[2]));
  const cd y7 = 1.0 / static_cast<double>(s.R[7]), y8 = 1.0 / static_cast<double>(s.R[8]);
  // N = O y8 / (y7 + y8) = M; y1 (1 - M) = y2 (M - O)
  return y1 * (y7 + y8) / (y1 * y8 - y2 * y7);
}

struct Row {
  const char* label;
  int type;
  std::vector<int> resistors, capacitors;
  bool firstOrderBefore = false;
};

TEST(SabDecks, SimulatorFollowsTheStagesNodeLists) {
  const std::vector<Row> rows = {
      {"positive, core with gain network", 8, {1, 3, 6, 7, 8}, {2, 4}},
      {"positive, core with 5 and 23", 8, {1, 3, 5, 6, 7, 8, 23}, {2, 4}},
      {"positive, input divider", 8, {1, 3, 6, 7, 8, 9, 10}, {2, 4}},
      {"positive, attenuator and divider", 8, {1, 3, 6, 7, 8, 9, 10, 18, 19, 22}, {2, 4}},
      {"positive, T network after another stage", 8, {1, 3, 8, 9, 10, 13, 14}, {2, 4}, true},
      {"negative, both inputs fed", 9, {1, 2, 5, 6, 7, 8}, {3, 4}},
      {"negative, slot 13 beside slot 7", 9, {1, 2, 5, 7, 8, 13}, {3, 4}},
      {"negative, non-inverting input at ground", 9, {1, 2, 5}, {3, 4}},
      {"negative, second input section", 9, {1, 2, 5, 6, 7, 8, 9, 10, 23}, {3, 4}, true},
      {"negative, both input sections", 9, {1, 2, 5, 7, 8, 9, 10, 18, 19, 20, 21}, {3, 4}},
  };
  for (const Row& row : rows) {
    auto c = std::make_unique<Actcir>();
    c->clear();
    c->count = c->outputStage = row.firstOrderBefore ? 2 : 1;
    c->design.digits = 15;
    c->design.referenceFrequency = 6283.0;
    const int k = row.firstOrderBefore ? 2 : 1;
    if (row.firstOrderBefore) FirstOrderWithDivider(c->stage[1]);
    actstage& s = c->stage[k];
    s.reset();
    s.type = row.type;
    s.rcon = 1e4L;
    long double r = 10e3L;
    for (int slot : row.resistors) {
      s.hasR[slot] = true;
      s.R[slot] = r;
      r *= 1.37L;
    }
    long double cap = 10e-9L;
    for (int slot : row.capacitors) {
      s.hasC[slot] = true;
      s.C[slot] = cap;
      cap *= 1.9L;
    }
    const Network net = row.type == 8 ? PositiveSabCircuit(s) : NegativeSabCircuit(s);
    const NetlistLines deck = DeckOf(*c);
    ASSERT_TRUE(NamesAreUnique(deck)) << row.label;
    morvane::test::TempFolder scratch("actnet-sab");
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck.text(), scratch.path());
    ASSERT_TRUE(run.clean()) << row.label << "\n" << run.summary();
    const morvane::test::SpicePlot& ac = *run.plot("AC");
    std::string node;
    for (const std::string& line : deck.lines)
      if (line.rfind(".PLOT AC VDB(", 0) == 0) node = line.substr(13, line.find(')') - 13);
    const int v = ac.variable("v(" + node + ")"), f = ac.variable("frequency");
    ASSERT_GE(v, 0) << row.label;
    std::vector<cd> want;
    double peak = 0.0;
    for (const auto& point : ac.points) {
      const double w = static_cast<double>(turn) * point[static_cast<size_t>(f)].real();
      cd h = net.voltage("O", w);
      if (row.firstOrderBefore) h *= FirstOrderWithDividerAt(c->stage[1], w);
      want.push_back(h);
      peak = std::max(peak, std::abs(h));
    }
    double worstDb = 0.0, worstDegrees = 0.0;
    for (size_t p = 0; p < ac.points.size(); ++p) {
      const cd got = ac.points[p][static_cast<size_t>(v)];
      if (std::abs(want[p]) > 1e-3 * peak) {
        worstDb = std::max(worstDb, std::fabs(20.0 * std::log10(std::abs(got / want[p]))));
        worstDegrees = std::max(worstDegrees, std::fabs(std::arg(got / want[p])) * 57.29577951308232);
      } else {
        EXPECT_LE(std::abs(got - want[p]), 1e-6 * peak) << row.label;
      }
    }
    EXPECT_LE(worstDb, 0.001) << row.label << "\n" << deck.text();
    EXPECT_LE(worstDegrees, 0.01) << row.label;
  }
}

// The single-amplifier records of the independent stage solve (stage_nodal.py), several of
// which hold elements their variant leaves out (the positive T network with its gain on R6
// holds R2 and R23; negative variants hold R6, C7, C8, R13, R21 or R23 they do not use), and
// two hand-made positive records: a zero R2 without the T network, and the attenuator without
// the divider. Ideal and modelled, each deck in ngspice meets the program's response: the
// deck writes the variant's elements alone, as the analysis takes them. The hand-written
// decks wrote the left-out elements, left out the positive stage's pre-section 20, 21, and
// wrote R4 of the zero-R2 record from the stage's input; the attenuator record's analysis
// fed its core from a node nothing reached.
struct NodalPart {
  int slot;
  char kind;
  long double value;
};
struct NodalRecord {
  const char* name;
  int type, polarity, lowpassT2;
  std::vector<NodalPart> parts;
  long double w;
  complexl ideal, modelled, idealImpedance, modelledImpedance;
};

TEST(SabDecks, DecksOfRecordsWithElementsTheirVariantLeavesOutAreTheAnalysedCircuit) {
  const std::vector<NodalRecord> records = {
#include "tests/active/data/stage_nodal.inc"
  };
  std::vector<NodalRecord> rows;
  for (const NodalRecord& r : records)
    if ((r.type == 8 || r.type == 9) && (rows.empty() || std::string(rows.back().name) != r.name)) rows.push_back(r);
  // the records' Sallen-Key core with its gain network (stage_nodal.py's SK and GAIN)
  const std::vector<NodalPart> core = {{1, 'R', 10000.0L}, {3, 'C', 4.7e-9L}, {4, 'C', 2.2e-8L}, {8, 'R', 68000.0L},
                                       {6, 'R', 15000.0L}, {7, 'R', 8200.0L}};
  NodalRecord zeroR2{"positive, zero R2", 8, 0, 0, core, 0.0L, {}, {}, {}, {}};
  zeroR2.parts.push_back({2, 'R', 0.0L});
  NodalRecord attenuator{"positive, attenuator without divider", 8, 0, 0, core, 0.0L, {}, {}, {}, {}};
  attenuator.parts.insert(attenuator.parts.end(),
                          {{2, 'R', 12000.0L}, {18, 'R', 4700.0L}, {19, 'R', 100000.0L}, {22, 'R', 10000.0L}});
  rows.push_back(zeroR2);
  rows.push_back(attenuator);
  int negative = 0;
  for (const NodalRecord& row : rows) {
    negative += row.type == 9;
    for (bool modelled : {false, true}) {
      // With the op-amp's pole the zero-R2 record oscillates: its deck's transient runs away.
      if (modelled && &row == &rows.back() - 1) continue;
      SCOPED_TRACE(std::string(row.name) + (modelled ? ", modelled" : ", ideal"));
      auto c = std::make_unique<Actcir>();
      c->clear();
      c->count = c->outputStage = 1;
      c->topology = static_cast<int>(row.type == 8 ? ImplementationCode::PositiveSab : ImplementationCode::NegativeSab);
      c->design.digits = 15;
      c->design.referenceFrequency = 6283.0;
      actstage& s = c->stage[1];
      s.reset();
      s.type = row.type;
      s.rcon = 1000.0L;
      for (const NodalPart& p : row.parts) {
        if (p.kind == 'R') s.hasR[p.slot] = true, s.R[p.slot] = p.value;
        else s.hasC[p.slot] = true, s.C[p.slot] = p.value;
      }
      if (modelled) ModelOpAmps(*c);
      Agreement found;
      EXPECT_TRUE(AgreesWithSpice(*c, KiloHertzRanges(), found));
    }
  }
  EXPECT_EQ(rows.size(), 22u);
  EXPECT_EQ(negative, 10);
}

}  // namespace
