#include "netlist/line.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "circuitresponse/lineresponse.h"
#include "netlist/termination.h"

namespace {

constexpr double radiansPerTurn = 6.283185307179586;

// The element names of one stub family.
struct StubNames {
  const char* line;
  const char* capacitor;
  const char* inductor;
  const char* capacitorQ;
  const char* inductorQ;
  const char* parallel;
  const char* series;
  const char* resistor;
};

constexpr StubNames variant1{"T1S", "C1S", "L1S", "R1Sq", "R1Sq", "R1Sp", "R1Ss", "R1S"};
constexpr StubNames variant2BeforeShunt{"T2S", "C2S", "L2S", "R2Sq", "R2Q", "R2Sp", "R2Ss", "R2S"};
constexpr StubNames variant2{"T2S", "C2S", "L2S", "R2Sq", "R2Sq", "R2Sp", "R2Ss", "R2S"};
constexpr StubNames variant5{"T5S", "C5Sq", "L5Sq", "R5Sq", "R5Sq", "R5Sp", "R5Ss", "R5S"};
constexpr StubNames variant6{"T6S", "C6Sq", "L6Sq", "R6Sq", "R6Sq", "R6Sp", "R6Ss", "R6S"};

bool HasQOrSeriesLoss(const tstub& s) { return s.q != 0 || s.seriesLoss != 0; }

// The pre-advance of a stub that needs a node of its own before its far end.
bool TakesNode(const tstub& s) { return !s.lumped || (s.shorted && HasQOrSeriesLoss(s)); }

class LineDeck {
 public:
  LineDeck(transline& t, NetlistSink& out, int digits, double topHertz)
      : t_(t), out_(out), digits_(digits), topHertz_(topHertz) {
    const int unit = t.design.lineUnits;
    lf_ = unit >= 1 ? 0.3048 : 1.0;
    if (unit == 2) lf_ *= 1.0 / 12.0;
  }

  // Sources, elements, load and dummies; returns the node the plots name.
  std::string Write();

 private:
  std::string Num(long double x) const { return FormatValue(static_cast<double>(x), digits_); }
  void Add(const std::string& line) { out_.add(line); }

  bool SegmentHasLength(int j) const { return t_.segments[j].length != 0; }
  bool SegmentReturns(int j) const {
    const tseg& s = t_.segments[j];
    return t_.balanced || (s.length != 0 && (s.segmentReturn != 0 || s.value2 != 0));
  }
  void Number();
  void Source();
  void Segment(int j, int a, int b, int c, int d);
  void LineElement(const std::string& name, int a, int b, int c, int d, long double z0, long double velocityRatio,
                   long double length, long double r, long double l, long double g, long double cap);
  std::string LumpedLine(const std::string& name, int a, int b, int c, int d, long double r, long double l,
                         long double g, long double cap, long double length);
  void Position(int p);
  void Stub(tstub& s, const StubNames& names, int e, bool capacitorSeriesRule);
  void Rearrange(tstub& s);
  std::string QText(const tstub& s, bool capacitor) const;
  void Dummies();

  transline& t_;
  NetlistSink& out_;
  int digits_;
  double topHertz_;
  double lf_ = 1.0;
  int uIn_[transline::slotCount] = {}, uAt_[transline::slotCount] = {};
  int lIn_[transline::slotCount] = {}, lAt_[transline::slotCount] = {};
  int v_ = 0, segNo_ = 0, e0_ = 0, first_ = 1, n_ = 0;
  std::map<std::string, int> models_;
  std::vector<std::string> modelLines_;
};

void LineDeck::Number() {
  const bool voltage = t_.sourceKind != 'I';
  const int P = first_;
  lIn_[P] = (voltage && t_.balanced && t_.balancedSourceOhms != 0) ? 1 : 0;
  lAt_[P] = lIn_[P] + (SegmentReturns(P - 1) ? 1 : 0);
  for (int p = P; p <= n_; ++p) {
    const tstub& s5 = t_.stubs[5][p];
    const bool split = t_.stubs[1][p].crossed != 0 || (s5.present && s5.position == 1);
    lIn_[p + 1] = lAt_[p] + (split ? 1 : 0);
    lAt_[p + 1] = lIn_[p + 1] + (SegmentReturns(p) ? 1 : 0);
  }
  uIn_[P] = lAt_[n_ + 1] + 1 + ((voltage && t_.sourceOhms != 0) ? 1 : 0);
  uAt_[P] = uIn_[P] + (SegmentHasLength(P - 1) ? 1 : 0);
  for (int p = P; p <= n_; ++p) {
    const tstub& s1 = t_.stubs[1][p];
    const bool split = s1.crossed != 0 || (s1.present && s1.position == 1);
    uIn_[p + 1] = uAt_[p] + (split ? 1 : 0);
    uAt_[p + 1] = uIn_[p + 1] + (SegmentHasLength(p) ? 1 : 0);
  }
  v_ = std::max(lAt_[n_ + 1], uAt_[n_ + 1]) + 1;
}

void LineDeck::Source() {
  const int P = first_;
  const std::string rise = PulseRiseText(t_.design.referenceFrequency);
  const bool fast = t_.design.referenceFrequency >= 10000.0;
  if (t_.sourceKind != 'I') {
    const int node = t_.sourceOhms != 0 ? uIn_[P] - 1 : uIn_[P];
    Add(FormatText("V1 %d 0 PULSE 0 1 0 %s 0 AC 1", node, rise.c_str()));
    Add(FormatText("*V1 %d 0 PULSE 0 1 0 %s 0", node, rise.c_str()));
    if (t_.sourceOhms != 0) Add(FormatText("Rg %d %d ", node, uIn_[P]) + Num(t_.sourceOhms));
    if (t_.balanced && t_.balancedSourceOhms != 0) Add(FormatText("Rbg 0 %d ", lIn_[P]) + Num(t_.balancedSourceOhms));
    return;
  }
  const double rs = t_.sourceOhms + (t_.balanced ? t_.balancedSourceOhms : 0.0);
  const double rl = t_.loadOhms;
  // A zero load would ask for an infinite current: the source is written at 1 A instead.
  double amplitude = 1.0;
  if (rl == 0) Add("* Load resistance is zero");
  else amplitude = rs != 0 ? (rs + rl) / (rs * rl) : 1.0 / rl;
  const std::string a = Num(amplitude);
  const int node = uIn_[P];
  // The current flows into the node (SPICE drives a current source's current out of its
  // first node): "I1 <node> 0" would write the negated response.
  Add(FormatText("I1 0 %d PULSE 0 %s 0 %s 0 AC %s", node, a.c_str(), rise.c_str(), a.c_str()));
  if (fast) Add(FormatText("*I1 %d 0 PULSE 0 %s 0 %s 0", node, a.c_str(), rise.c_str()));
  else Add(FormatText("*I1 %d 0 PULSE 0 %s", node, a.c_str()));
  if (t_.sourceOhms != 0) Add(FormatText("Rg %d 0 ", node) + Num(t_.sourceOhms));
}

std::string LineDeck::LumpedLine(const std::string& name, int a, int b, int c, int d, long double r, long double l,
                                 long double g, long double cap, long double length) {
  const long double beta = radiansPerTurn * topHertz_ * std::sqrt(static_cast<double>(l * cap));
  const int cells = std::clamp(static_cast<int>(std::ceil(static_cast<double>(40 * beta * length))), 10, 400);
  const bool threeTerminal = b == 0 && d == 0;
  const long double step = length / cells;
  const std::string key = FormatText("S%d %d ", threeTerminal ? 3 : 4, cells) + Num(r) + " " + Num(l) + " " + Num(g) +
                          " " + Num(cap) + " " + Num(length);
  auto found = models_.find(key);
  int id;
  if (found != models_.end()) {
    id = found->second;
  } else {
    id = static_cast<int>(models_.size()) + 1;
    models_[key] = id;
    modelLines_.push_back(FormatText("* Lossy line with shunt conductance: %d-cell lumped model", cells));
    modelLines_.push_back(threeTerminal ? FormatText(".SUBCKT LINE%d a b r", id)
                                        : FormatText(".SUBCKT LINE%d a b c d", id));
    // Between two rails the cells stand behind two ideal 1:1 couplings (a voltage copy of
    // the port and a current copy back), so that, as in a line element, the current into
    // each port's first terminal leaves by its second.
    const char* ret = threeTerminal ? "r" : "0";
    const std::string out = threeTerminal ? "b" : "q";
    std::string from = threeTerminal ? "a" : "p";
    if (!threeTerminal) {
      modelLines_.push_back("E1 x 0 a b 1");
      modelLines_.push_back("V1 x p 0");
      modelLines_.push_back("F1 a b V1 1");
      modelLines_.push_back("E2 y 0 c d 1");
      modelLines_.push_back("V2 y q 0");
      modelLines_.push_back("F2 c d V2 1");
    }
    for (int k = 1; k <= cells; ++k) {
      const std::string mid = FormatText("m%d", k);
      const std::string to = k == cells ? out : FormatText("n%d", k);
      const auto half = [&](const char* tag, const std::string& x, const std::string& y) {
        if (r != 0) {
          modelLines_.push_back(FormatText("R%s%d %s %s%s ", tag, k, x.c_str(), tag, x.c_str()) +
                                Num(r * step / 2));
          modelLines_.push_back(FormatText("L%s%d %s%s %s ", tag, k, tag, x.c_str(), y.c_str()) +
                                Num(l * step / 2));
        } else {
          modelLines_.push_back(FormatText("L%s%d %s %s ", tag, k, x.c_str(), y.c_str()) + Num(l * step / 2));
        }
      };
      half("a", from, mid);
      // The shunt conductance as a resistor: a G line would be read as a controlled source.
      modelLines_.push_back(FormatText("RG%d %s %s ", k, mid.c_str(), ret) + Num(1.0L / (g * step)));
      modelLines_.push_back(FormatText("C%d %s %s ", k, mid.c_str(), ret) + Num(cap * step));
      half("b", mid, to);
      from = to;
    }
    modelLines_.push_back(".ENDS");
  }
  if (threeTerminal) return FormatText("X%s %d %d %d LINE%d", name.c_str(), a, c, b, id);
  return FormatText("X%s %d %d %d %d LINE%d", name.c_str(), a, b, c, d, id);
}

void LineDeck::LineElement(const std::string& name, int a, int b, int c, int d, long double z0, long double velocityRatio,
                           long double length, long double r, long double l, long double g, long double cap) {
  if (r == 0 && g == 0) {
    // The quarter-wave frequency of the electrical length the line response uses, n l / c.
    // (On microstrip the realisation shortens a line by its effective permittivity and
    // keeps the ideal line's velocity in `velocity`: velocity / 4l would be the frequency of
    // a line that is not there.) Lines of zero length never come here (see Stub).
    const long double f = speedOfLight / (4 * velocityRatio * length);
    Add(name + FormatText(" %d %d %d %d Z0=", a, b, c, d) + Num(z0) + " F=" + Num(f) + " NL=0.25 ABS=" +
        FormatShort(static_cast<double>(f / 1000)));
    return;
  }
  if (g == 0) {
    const std::string parameters =
        "R=" + Num(r * lf_) + " L=" + Num(l * lf_) + " G=0 C=" + Num(cap * lf_) + " LEN=" + Num(length / lf_);
    auto found = models_.find(parameters);
    int id;
    if (found != models_.end()) {
      id = found->second;
    } else {
      id = static_cast<int>(models_.size()) + 1;
      models_[parameters] = id;
      modelLines_.push_back(FormatText(".MODEL LTRA%d LTRA ", id) + parameters);
    }
    Add("O" + name + FormatText(" %d %d %d %d LTRA%d", a, b, c, d, id));
    return;
  }
  Add(LumpedLine(name, a, b, c, d, r, l, g, cap, length));
}

void LineDeck::Segment(int j, int a, int b, int c, int d) {
  const tseg& s = t_.segments[j];
  if (s.length == 0) return;
  LineElement(FormatText("Tseg%d", segNo_), a, b, c, d, s.z0, s.velocityRatio, s.length, s.rPerMetre, s.lPerMetre,
              s.gPerMetre, s.cPerMetre);
  if (s.value != 0) Add(FormatText("C%d %d %d ", segNo_, a, c) + Num(s.value));
  if (s.value2 != 0) Add(FormatText("Cb%d %d %d ", segNo_, b, d) + Num(s.value2));
  ++segNo_;
}

// The Q resistor's value: the fixed resistance with the loss shown as a resistance, else a
// resistor of the simulator's frequency that is Q/(wC) or wL/Q at every point of the sweep
// and the fixed resistance at DC.
std::string LineDeck::QText(const tstub& s, bool capacitor) const {
  const long double fixed = capacitor ? s.q / (s.qFrequency * s.value) : s.qFrequency * s.value / s.q;
  if (t_.qDisplayOption != 0) return Num(fixed);
  const bool hz = t_.design.hertzUnits;
  const long double twoPiL = 6.283185307179586476925L;
  if (capacitor) {
    const long double x = hz ? s.q / (twoPiL * s.value) : s.q / s.value;
    return "R={hertz > 0 ? " + Num(x) + (hz ? "/hertz" : "/(6.283185307179586*hertz)") + " : " + Num(fixed) + "}";
  }
  const long double x = hz ? twoPiL * s.value / s.q : s.value / s.q;
  return "R={hertz > 0 ? " + Num(x) + (hz ? "*hertz" : "*6.283185307179586*hertz") + " : " + Num(fixed) + "}";
}

// The nodes of a short-circuited lumped stub, its inductor followed by its loss resistors.
void LineDeck::Rearrange(tstub& s) {
  const int f = s.nodes[2], u = s.nodes[1];
  if (s.q != 0 && s.seriesLoss != 0) {
    s.nodes[1] = f;
    s.nodes[2] = f + 1;
    s.nodes[3] = u;
    ++v_;
  } else if (s.q != 0 || s.seriesLoss != 0) {
    s.nodes[1] = f;
    s.nodes[2] = u;
  }
}

void LineDeck::Stub(tstub& s, const StubNames& names, int e, bool capacitorSeriesRule) {
  int* n = s.nodes;
  const auto element = [&](const char* name, int a, int b, const std::string& value) {
    Add(FormatText("%s%d %d %d ", name, e, a, b) + value);
  };
  if (!s.lumped && s.length == 0) {
    // A stub of zero length is its far end at its port. As a line element of F=1E+50 the
    // simulator's transient stops at once ("timestep too small": it cannot step a delay of
    // nearly nothing), and a lossy model of no length has nothing to build. An open one is
    // an open port and writes a comment line; a shorted one shorts its port with a 0 V
    // source named after it (a 0 ohm resistor would be read as 1 milliohm).
    const std::string where = FormatText("%s%d %d %d %d %d", names.line, e, n[0], n[1], n[2], n[3]);
    if (!s.shorted) {
      Add("* " + where + " has zero length: an open end");
    } else {
      Add("* " + where + " has zero length: a short across its port");
      Add(FormatText("V%s%d %d %d 0", names.line, e, n[0], n[1]));
    }
    return;
  }
  if (!s.lumped) {
    LineElement(FormatText("%s%d", names.line, e), n[0], n[1], n[2], n[3], s.z0, s.velocityRatio, s.length, s.rPerMetre,
                s.lPerMetre, s.gPerMetre, s.cPerMetre);
    return;
  }
  if (s.length < 0) {
    element(names.resistor, n[0], n[1], Num(s.value));
    return;
  }
  if (s.shorted) {
    element(names.inductor, n[0], n[1], Num(s.value));
    if (s.q == 0 && s.seriesLoss != 0) element(names.series, n[1], n[2], Num(s.seriesLoss));
    if (s.q != 0) {
      element(names.inductorQ, n[1], n[2], QText(s, false));
      if (s.seriesLoss != 0) element(names.series, n[2], n[3], Num(s.seriesLoss));
    }
    if (s.parallelLoss != 0) element(names.parallel, n[0], s.q == 0 ? n[1] : n[2], Num(s.parallelLoss));
    return;
  }
  const int u = n[1];
  if (s.seriesLoss != 0 && capacitorSeriesRule) {
    ++v_;
    n[1] = v_;
    n[2] = u;
  }
  element(names.capacitor, n[0], n[1], Num(s.value));
  if (s.q != 0) element(names.capacitorQ, n[0], n[1], QText(s, true));
  if (s.parallelLoss != 0) element(names.parallel, n[0], u, Num(s.parallelLoss));
  if (s.seriesLoss != 0) element(names.series, n[1], n[2], Num(s.seriesLoss));
}

void LineDeck::Position(int p) {
  tstub& s1 = t_.stubs[1][p];
  tstub& s2 = t_.stubs[2][p];
  const int e = p + e0_;
  const bool crossed = s1.crossed != 0;
  const auto openLine = [](const tstub& s) { return !s.lumped && !s.shorted; };

  s1.nodes[0] = uAt_[p];
  s1.nodes[1] = s1.position == 1 ? uIn_[p + 1] : lAt_[p];
  s1.nodes[2] = v_;
  if (!s1.shorted) {
    if (s1.lumped && s1.seriesLoss == 0) --v_;
    else ++v_;
  } else if (s1.lumped) {
    if (HasQOrSeriesLoss(s1)) Rearrange(s1);
    else --v_;
  }
  if (!s1.lumped) s1.nodes[3] = v_;

  if (s2.present && s1.position == 0) {
    // The second stub in series between the rail and the first, which moves to a new node.
    s2.nodes[0] = uAt_[p];
    s1.nodes[0] = v_ + 1;
    v_ += TakesNode(s2) ? 2 : 1;
    if (s2.lumped && s2.shorted && s2.q != 0 && s2.seriesLoss != 0) ++v_;
    s2.nodes[1] = s1.nodes[0];
    s2.nodes[2] = v_;
    if (openLine(s2)) ++v_;
    s2.nodes[3] = v_;
    if (!s2.lumped && s2.lineSection) {
      s2.nodes[2] = s2.nodes[1];
      s2.nodes[1] = s2.nodes[3] = s1.nodes[1];
    }
    if (s2.lumped && s2.shorted) Rearrange(s2);
    Stub(s2, variant2BeforeShunt, e, true);
  }
  if (s1.present) Stub(s1, variant1, e, true);
  if (s2.present && s1.position == 1) {
    if (TakesNode(s2)) ++v_;
    s2.nodes[0] = crossed ? lAt_[p] : s1.nodes[0];
    s2.nodes[1] = s1.seriesLoss == 0 ? s1.nodes[1] : s1.nodes[2];
    s2.nodes[2] = v_;
    if (openLine(s2)) ++v_;
    s2.nodes[3] = v_;
    if (s2.lumped && s2.shorted) Rearrange(s2);
    Stub(s2, variant2, e, true);
  }
  tstub& s5 = t_.stubs[5][p];
  tstub& s6 = t_.stubs[6][p];
  if (s5.present) {
    if (TakesNode(s5)) ++v_;
    s5.nodes[0] = lAt_[p];
    s5.nodes[1] = lIn_[p + 1];
    s5.nodes[2] = v_;
    if (openLine(s5)) ++v_;
    s5.nodes[3] = v_;
    if (s5.lumped && s5.shorted) Rearrange(s5);
    Stub(s5, variant5, e, true);
  }
  if (s6.present && s5.position == 1) {
    if (TakesNode(s6)) ++v_;
    s6.nodes[0] = crossed ? uAt_[p] : s5.nodes[0];
    s6.nodes[1] = s5.seriesLoss == 0 ? s5.nodes[1] : s5.nodes[2];
    s6.nodes[2] = v_;
    if (openLine(s6)) ++v_;
    s6.nodes[3] = v_;
    if (s6.lumped && s6.shorted) Rearrange(s6);
    Stub(s6, variant6, e, true);
  }
}

void LineDeck::Dummies() {
  const std::string rd = Num(1e8 * t_.design.lineLoadResistance);
  // A node on ground needs none (the lower rail of an unbalanced line); its number is taken
  // all the same, so that every other dummy keeps its name.
  const auto dummy = [&](const char* kind, int node) {
    const int number = segNo_++;
    if (node != 0) Add(FormatText("R%s%d %d 0 ", kind, number, node) + rd);
  };
  Add("*");
  Add("* The Following Dummy Resistors Are Required For Spice.");
  Add("*");
  const int P = first_;
  if (SegmentHasLength(P - 1)) {
    dummy("seg", uAt_[P]);
    dummy("seg", lAt_[P]);
  }
  for (int p = P; p <= n_; ++p) {
    for (int k = 1; k <= 8; ++k) {
      const tstub& s = t_.stubs[k][p];
      if (!s.present) continue;
      if (!s.lumped) {
        dummy("stb", s.nodes[2]);
        if (!s.shorted) {
          dummy("stb", s.nodes[3]);
          if (s.position == 1 && SegmentHasLength(p)) dummy("stb", s.nodes[0]);
        }
        // ngspice finds no operating point for the node after a lossy series stub (LTRA
        // or cells) without a resistor of its own there; a lossless line needs none.
        if (s.position == 1 && (s.rPerMetre != 0 || s.gPerMetre != 0)) dummy("stb", s.nodes[1]);
      } else if (!s.shorted && s.q == 0) {
        dummy("stb", s.nodes[1]);
      }
    }
    if (SegmentHasLength(p)) {
      dummy("seg", uAt_[p + 1]);
      dummy("seg", lAt_[p + 1]);
    }
  }
  Add("*");
  Add("* End Dummy Resistors");
  Add("*");
}

std::string LineDeck::Write() {
  n_ = t_.positionCount;
  const param& d = t_.design;
  first_ = (d.diplexer1 && !t_.junctionIncluded && t_.skipFirstPosition) ? 2 : 1;
  if ((d.diplexer1 || d.diplexer2) && t_.junctionIncluded) {
    const auto lumpedAt = [&](int k) { return t_.junctionStubs[k / 3][k % 3].present && t_.junctionStubs[k / 3][k % 3].lumped; };
    if (lumpedAt(4) || lumpedAt(5)) ++e0_;
    if (lumpedAt(7) || lumpedAt(8)) ++e0_;
  }
  Number();
  Source();
  const int P = first_;
  Segment(P - 1, uIn_[P], lIn_[P], uAt_[P], lAt_[P]);
  for (int p = P; p <= n_; ++p) {
    Position(p);
    Segment(p, uIn_[p + 1], lIn_[p + 1], uAt_[p + 1], lAt_[p + 1]);
    ++v_;
  }
  const int a = uAt_[n_ + 1], b = lAt_[n_ + 1];
  if (t_.load.last < 0) {
    Add(FormatText("Rl %d %d ", a, b) + Num(t_.loadOhms));
  } else {
    for (const std::string& line :
         TerminationTableLines("Rl", std::to_string(a), std::to_string(b), t_.load, false, digits_, d.hertzUnits))
      Add(line);
  }
  Dummies();
  for (const std::string& line : modelLines_) Add(line);
  return b == 0 ? std::to_string(a) : FormatText("%d,%d", a, b);
}

}  // namespace

void WriteLineNetlist(transline& t, NetlistSink& out, bool useRecordDigits, const NetlistInputs& inputs) {
  CircuitTimeWorkspace timeWork;
  WriteLineNetlist(t, out, useRecordDigits, inputs, timeWork);
}

void WriteLineNetlist(transline& t, NetlistSink& out, bool useRecordDigits, const NetlistInputs& inputs,
                      CircuitTimeWorkspace& timeWork) {
  if (t.positionCount > transline::maxPositions) {
    // The node tables hold 60 positions; a longer line is refused rather than overrun.
    out.clear();
    out.beginUpdate();
    out.add("* Netlist not written:");
    out.add("* the line has more than 60 positions");
    out.endUpdate();
    return;
  }
  NetlistFamily family;
  family.digits = useRecordDigits ? std::clamp(t.design.digits, 1, 20) : 20;
  family.writeCircuit = [&t, &out, &family, &inputs](NetlistSink&) {
    LineDeck deck(t, out, family.digits, inputs.axis.maxFrequency / radiansPerTurn);
    return deck.Write();
  };
  family.frequencyResponse = [&t, &inputs](data& record) { ComputeLineFreqResponse(t, t, t, record, true, inputs.axis); };
  family.timeResponse = [&t, &inputs, &timeWork](data& record) {
    // the record gives the transient's span and its plot's range, nothing else
    ComputeLineTimeResponse(t, t, t, record, true, inputs.time, timeWork, true);
  };
  const GraphRanges ranges = inputs.ranges();
  WriteNetlistDeck(out, family, true, ranges.minFrequency, ranges.maxFrequency, ranges.minTime, ranges.maxTime);
}
