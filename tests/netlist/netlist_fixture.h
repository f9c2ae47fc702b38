#pragma once
// Hand-built passive circuit records for the netlist tests, the deck of a record as lines,
// and the deck run in ngspice.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "netlist/deck.h"
#include "netlist/passive.h"
#include "records/circuit.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace netlisttest {

inline constexpr long double twoPiL = 6.28318530717958647692528676655900577L;

// One ladder element: kind (0 C, 1 L, 2 R, 3 tank), arm (1 series, 0 shunt), value, Q.
struct Part {
  int kind;
  int position;
  long double value = 0.0L;
  long double q = 0.0L;
};

// A record of the given elements between Rs and RL (voltage source), `digits` digits, in
// rad/s units unless `hertz`. Loss resistances are those of the Q at 1 rad/s.
inline std::unique_ptr<circuit> Ladder(const std::vector<Part>& parts, long double rs, long double rl, int digits,
                                       bool hertz = false) {
  auto c = std::make_unique<circuit>();
  c->elementCount = static_cast<int>(parts.size());
  c->sourceOhms = rs;
  c->loadOhms = rl;
  c->design.digits = digits;
  c->design.hertzUnits = hertz;
  c->design.referenceFrequency = 1.0;
  c->design.lowPass = true;
  c->valid = 1;
  for (size_t k = 0; k < parts.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    c->kind[i] = static_cast<unsigned char>(parts[k].kind);
    c->position[i] = static_cast<unsigned char>(parts[k].position);
    c->value[i] = parts[k].value;
    c->q[i] = parts[k].q;
    if (parts[k].q != 0.0L)
      c->lossResistance[i] = parts[k].kind == 0 ? parts[k].q / parts[k].value : parts[k].value / parts[k].q;
  }
  return c;
}

// The graph ranges of most decks: 1 Hz to 10 kHz, 0 to 10 ms.
inline GraphRanges StandardRanges() {
  return GraphRanges{twoPiL * 1.0, twoPiL * 10000.0, 0.0, 0.01};
}

// The deck with the analysis lines; the plot ranges from responses that fill nothing.
inline NetlistLines DeckOf(const circuit& c, const GraphRanges& ranges = StandardRanges(), bool withAnalyses = true) {
  NetlistLines lines;
  WritePassiveDeck(c, lines, withAnalyses, ranges, nullptr, nullptr);
  return lines;
}

// The deck's lines without those that name its plotted node (the plots and their cards,
// ".SAVE", ".PRINT" and the balanced output's "Eout"): their ranges come from the
// responses, and ngspice's run of the deck checks them.
inline bool NamesThePlottedNode(const std::string& line) {
  for (const char* head : {".PLOT", "* .PLOT", ".SAVE", ".PRINT", "Eout ", "* The voltage across the load", "Vref ",
                           "* The reference of the plots"})
    if (line.rfind(head, 0) == 0) return true;
  return false;
}

inline std::vector<std::string> WithoutPlots(const NetlistLines& deck) {
  std::vector<std::string> kept;
  for (const std::string& line : deck.lines)
    if (!NamesThePlottedNode(line)) kept.push_back(line);
  return kept;
}

// The 5th-order Chebyshev of 1 dB between 50 ohm terminations at `hertz`, shunt capacitors
// first, the coils of Q `inductorQ` and the capacitors of Q `capacitorQ` (0: lossless).
inline std::unique_ptr<circuit> Chebyshev5Ladder(long double hertz, long double inductorQ = 0,
                                                 long double capacitorQ = 0) {
  const long double g[] = {2.1349L, 1.0911L, 3.0009L, 1.0911L, 2.1349L};
  std::vector<Part> parts;
  const long double w0 = twoPiL * hertz, r0 = 50;
  for (int k = 0; k < 5; ++k)
    parts.push_back(k % 2 == 0 ? Part{0, 0, g[k] / (r0 * w0), capacitorQ}
                               : Part{1, 1, g[k] * r0 / w0, inductorQ});
  auto c = Ladder(parts, 50, 50, 15);
  c->design.referenceFrequency = static_cast<double>(w0);
  return c;
}

// The node and the limits of a deck's plot that starts with `head` (the last such plot): the
// node from the live ".PLOT" card, the limits from the "* .PLOT ... (lo,hi)" comment above
// it.
struct PlotLine {
  std::string node;
  double low = 0, high = 0;
  bool found = false;
};

inline PlotLine PlotOf(const NetlistLines& deck, const std::string& head) {
  PlotLine p;
  for (size_t k = 0; k < deck.lines.size(); ++k) {
    const std::string& line = deck.lines[k];
    if (line.rfind(head, 0) != 0) continue;
    const size_t open = line.find('('), close = line.find(')');
    p.node = line.substr(open + 1, close - open - 1);
    p.found = true;
    if (k == 0) continue;
    const std::string& limits = deck.lines[k - 1];
    const size_t from = limits.rfind('('), comma = limits.rfind(',');
    const std::string card = line.substr(0, close + 1);
    if (limits.rfind("* " + card + " (", 0) != 0 || comma == std::string::npos) continue;
    p.low = std::strtod(limits.c_str() + from + 1, nullptr);
    p.high = std::strtod(limits.c_str() + comma + 1, nullptr);
  }
  return p;
}

}  // namespace netlisttest
