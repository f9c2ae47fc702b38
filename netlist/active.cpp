#include "netlist/active.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "active/stagenetwork.h"
#include "active/threeampnetwork.h"
#include "app/engnumbers.h"
#include "circuitresponse/activeresponse.h"
#include "circuitresponse/activetime.h"
#include "numeric/capacity.h"

LadderCoupling LadderCouplingOf(const Actcir& c) {
  LadderCoupling k;
  k.next = c.ladderLowPass;
  k.previous = c.ladderBandPass && !c.ladderLowPass;
  return k;
}

namespace {

bool PresentNonZeroR(const actstage& s, int slot) { return s.hasR[slot] && s.R[slot] != 0.0L; }

// The text of a model's R In, C In and R Out lines (empty: no line); stages with the same
// texts share a model.
struct ModelValues {
  std::string rin, cin, rout;
  bool operator==(const ModelValues&) const = default;
};

// Without an output resistance of its own a modelled op-amp has the one the analysis gives
// it, Rc / 1e10 (its output conductance is 1e10 / Rc, Rc the stage's resistive constant):
// without it the deck missed the analysis by 1.1e-10 dB.
ModelValues ModelValuesOf(const actstage& s, int digits) {
  ModelValues m;
  if (s.rinSet && s.rin != 0.0L) m.rin = FormatSignificant(s.rin, digits);
  if (s.cinSet && s.cin != 0.0L) m.cin = FormatSignificant(s.cin, digits);
  if (s.routSet && s.rout != 0.0L) m.rout = FormatSignificant(s.rout, digits);
  else if (s.rcon > 0.0L && std::isfinite(s.rcon)) m.rout = FormatSignificant(s.rcon * 1e-10L, digits);
  return m;
}

// The last stage slot a deck writes: the summing stage of the parallel form follows the
// stages, except where the record has none (a single section with no constant term: the
// stage is the whole circuit and carries the gain, its summing element weighs nothing).
// A count past the record's slots is reported and the deck holds the slots there are.
int LastWrittenStage(const Actcir& c) {
  const int last = IsParallelForm(c) && !c.noFinalStage ? c.count + 1 : c.count;
  return static_cast<int>(morvane::clampToCapacity(last, Actcir::stageSlots - 1, "active netlist stages"));
}

// The distinct model value sets, stage 1's first; `of[k]` the set of stage k.
struct ModelTable {
  std::vector<ModelValues> sets;
  std::vector<int> of;
};

ModelTable ModelsOf(const Actcir& c, int digits) {
  ModelTable t;
  const int last = LastWrittenStage(c);
  t.of.assign(static_cast<size_t>(last < 1 ? 2 : last + 1), 0);
  t.sets.push_back(ModelValuesOf(c.stage[1], digits));
  // Ideal op-amps are one model whatever the stages' R In, C In and R Out hold.
  if (!c.realOpAmps) return t;
  for (int k = 2; k <= last; ++k) {
    const ModelValues m = ModelValuesOf(c.stage[k], digits);
    size_t found = 0;
    while (found < t.sets.size() && !(t.sets[found] == m)) ++found;
    if (found == t.sets.size()) t.sets.push_back(m);
    t.of[static_cast<size_t>(k)] = static_cast<int>(found);
  }
  return t;
}

// The deck's nodes of a three-amplifier stage: its input, ground, and the network's nodes
// counted on from the running counter as the stage began.
struct ThreeAmpNodes {
  int input, base;
  int operator()(int node) const {
    return node == ThreeAmpNetwork::input ? input : node == ThreeAmpNetwork::ground ? 0 : base + node;
  }
};

// Likewise for a stage of a StageNetwork table.
struct StageNodes {
  int input, base;
  int operator()(int node) const {
    return node == StageNetwork::input ? input : node == StageNetwork::ground ? 0 : base + node;
  }
};

std::string ModelName(int index) { return index == 0 ? "OPAMP" : "OPAMP" + std::to_string(index + 1); }

class ActiveWriter {
 public:
  ActiveWriter(const Actcir& c, NetlistSink& out, int digits)
      : c_(c), out_(out), digits_(digits), coupling_(LadderCouplingOf(c)), models_(ModelsOf(c, digits)) {}

  // The sources and every stage; gives the deck's output node.
  std::string run();

 private:
  std::string num(long double v) const { return FormatValue(static_cast<double>(v), digits_); }

  // One element line; a value that is not finite comments it out.
  void line(const std::string& text, long double value) {
    if (std::isfinite(value))
      out_.add(text);
    else
      out_.add("*" + text + " non-finite value");
  }
  void resistor(const actstage& s, int slot, int number, int a, int b, bool switchedForm = false) {
    if (!s.hasR[slot]) return;
    const long double v = s.R[slot];
    if (switchedForm && c_.switched) {
      switch (s.swR[slot]) {
        case -1:
          line(FormatText("XR%d %d %d 1 2 NEGSWITCHCAP PARAMS: A=%s", number, a, b, num(v).c_str()), v);
          return;
        case 1:
          line(FormatText("XR%d %d %d 1 2 POSSWITCHCAP PARAMS: A=%s", number, a, b, num(v).c_str()), v);
          return;
        case 0:
          break;
        default:
          return;  // no realisation for another sign
      }
    }
    line(FormatText("R%d %d %d %s", number, a, b, num(v).c_str()), v);
  }
  void capacitor(const actstage& s, int slot, int number, int a, int b) {
    if (!s.hasC[slot]) return;
    line(FormatText("C%d %d %d %s", number, a, b, num(s.C[slot]).c_str()), s.C[slot]);
  }
  // R then C of one slot, numbered N + position.
  void pair(const actstage& s, int slot, int position, int a, int b, bool switchedForm = false) {
    resistor(s, slot, n_ + position, a, b, switchedForm);
    capacitor(s, slot, n_ + position, a, b);
  }
  void dummy(int number, int a, int b, long double value) {
    line(FormatText("Rdum%d %d %d %s", number, a, b, num(value).c_str()), value);
  }
  void amplifier(int position, int plus, int minus, int output) {
    const actstage& s = c_.stage[stage_];
    const std::string model = ModelName(models_.of[static_cast<size_t>(stage_)]);
    if (!c_.realOpAmps) {
      out_.add(FormatText("X%d %d %d %d %s", n_ + position, plus, minus, output, model.c_str()));
      return;
    }
    // The analysis reads a zero bandwidth as 1 Hz; the deck's pole needs a finite one.
    const long double bw = s.bw == 0.0L ? 1.0L : s.bw;
    line(FormatText("X%d %d %d %d %s PARAMS: A=%s B=%s", n_ + position, plus, minus, output, model.c_str(),
                    num(s.gbw).c_str(), num(bw).c_str()),
         s.gbw + bw);
  }

  void sources();
  void stage(int i);
  void summingInputs();
  // The element lines of a stage's network table, R then C of each element; `after(slot)`
  // writes what the deck adds behind an element's lines.
  template <class After>
  void stageElements(const actstage& s, const StageNetwork& net, const StageNodes& at, const After& after) {
    for (int k = 0; k < net.elements; ++k) {
      const StageNetwork::Element& el = net.element[k];
      const int a = at(el.a), b = at(el.b), number = n_ + (el.position > 0 ? el.position : el.slot);
      if (!el.nonZeroOnly || PresentNonZeroR(s, el.slot)) resistor(s, el.slot, number, a, b, el.switchable);
      capacitor(s, el.slot, number, a, b);
      after(el.slot);
    }
  }
  void threeAmpElements(const actstage& s, const ThreeAmpNetwork& net, const ThreeAmpNodes& at, int r2From);
  void threeAmpAmplifiers(const actstage& s, const ThreeAmpNetwork& net, const ThreeAmpNodes& at);
  void thomas(const actstage& s);
  void akerberg(const actstage& s);
  void switchedBiquad(const actstage& s);
  void gic(const actstage& s);
  void singleAmplifier(const actstage& s);
  void firstOrderNonInverting(const actstage& s);
  void firstOrderInverting(const actstage& s);
  void firstOrderPlain(const actstage& s);
  void finish(int output, int counter) {
    I_ = output;
    stageOutput_[static_cast<size_t>(stage_)] = output;
    B_ = counter;
  }

  const Actcir& c_;
  NetlistSink& out_;
  const int digits_;
  const LadderCoupling coupling_;
  const ModelTable models_;
  int input_ = 1;
  int B_ = 1;
  int I_ = 1;
  int P_ = 0;       // the base of the last three-amplifier ladder-capable stage written
  int stage_ = 0;
  int n_ = 0;       // 100 x the stage index
  std::vector<int> stageOutput_;
};

void ActiveWriter::sources() {
  const double f = c_.design.referenceFrequency;
  const std::string rise = PulseRiseText(f);
  if (!c_.switched) {
    out_.add("V1 1 0 PULSE 0 1 0 " + rise + " 0 AC 1");
    out_.add("*V1 1 0 PULSE 0 1 0 " + rise + " 0");
    return;
  }
  // Two clocks that never overlap and are both off at t = 0 and across their edges: a
  // charge transfer then ends before the next begins, as the z-domain equations assume.
  const double tc = c_.design.samplePeriod;
  const double gap = tc / 100.0, edge = tc / 1000.0, width = tc / 2.0 - 2.0 * gap - edge;
  // The step rises in the gap between the first negative phase and the first positive
  // one (Tc / 2 - gap / 2, clear of both clocks' edges): the equations hold sample n from
  // just before positive phase n through the negative phase after it, so a capacitor that
  // samples on the negative phase first sees the step one period after the others. A step
  // at 0 reached those capacitors a period early.
  out_.add("V1 3 0 PULSE 0 1 " + FormatText("%.4G", tc / 2.0 - gap / 2.0) + " " + FormatText("%.4G", edge) + " 0");
  out_.add("");
  out_.add("*Positive Clock and Negative Clocks");
  out_.add(FormatText("VCP 1 0 PULSE 0 1 %.4G %.4G %.4G %.4G %.4G", tc / 2.0 + gap, edge, edge, width, tc));
  out_.add(FormatText("VCN 2 0 PULSE 0 1 %.4G %.4G %.4G %.4G %.4G", gap, edge, edge, width, tc));
  out_.add("");
}

std::string ActiveWriter::run() {
  input_ = c_.switched ? 3 : 1;
  sources();
  B_ = I_ = input_;
  P_ = 0;
  const bool parallel = IsParallelForm(c_);
  const int last = LastWrittenStage(c_);
  // A stage that writes nothing hands on the input node.
  stageOutput_.assign(static_cast<size_t>(last + 2), input_);
  for (int i = 1; i <= last; ++i) {
    if (parallel) I_ = input_;
    stage(i);
  }
  return std::to_string(I_);
}

void ActiveWriter::stage(int i) {
  stage_ = i;
  n_ = 100 * i;
  const actstage& s = c_.stage[i];
  switch (s.type) {
    case stageType(ActiveStageType::Thomas1):
    case stageType(ActiveStageType::Thomas2): thomas(s); break;
    case stageType(ActiveStageType::FirstOrderNonInverting): firstOrderNonInverting(s); break;
    case stageType(ActiveStageType::FirstOrderInverting): firstOrderInverting(s); break;
    case stageType(ActiveStageType::FirstOrderOppositeZero):
    case stageType(ActiveStageType::FirstOrderLast): firstOrderPlain(s); break;
    case stageType(ActiveStageType::Gic): gic(s); break;
    case stageType(ActiveStageType::PositiveSab):
    case stageType(ActiveStageType::NegativeSab): singleAmplifier(s); break;
    case stageType(ActiveStageType::AkerbergMossberg): akerberg(s); break;
    case stageType(ActiveStageType::SwitchedCap):
    case stageType(ActiveStageType::SwitchedCapAlternative): switchedBiquad(s); break;
    default: break;  // no element of its own: the counters stay
  }
}

// The summing elements of the parallel form into node B+1: each stage's R0 (or C0) from
// its output, the direct path of slot 0 from the input; a dummy keeps the node tied to
// ground when no resistor reaches it.
void ActiveWriter::summingInputs() {
  stageOutput_[0] = input_;
  bool anyResistor = false;
  for (int j = 0; j <= c_.count && j < Actcir::stageSlots; ++j) {
    const actstage& s = c_.stage[j];
    const int from = stageOutput_[static_cast<size_t>(j)];
    if (s.hasR[0]) {
      line(FormatText("R%d %d %d %s", 100 * j, from, B_ + 1, num(s.R[0]).c_str()), s.R[0]);
      anyResistor = true;
    } else if (s.hasC[0]) {
      line(FormatText("C%d %d %d %s", 100 * j, from, B_ + 1, num(s.C[0]).c_str()), s.C[0]);
    }
  }
  if (!anyResistor) dummy(0, 0, B_ + 1, 1e15L);
}

// The element lines of a three-amplifier stage from its network: the input section (22
// behind the stage's input, 23 to ground) first, then the loop's positions in turn. `r2From`
// (when not negative) is the node R2 leaves instead of the entry node.
void ActiveWriter::threeAmpElements(const actstage& s, const ThreeAmpNetwork& net, const ThreeAmpNodes& at,
                                    int r2From) {
  auto write = [&](const ThreeAmpNetwork::Element& el) {
    const int a = at(el.a), b = at(el.b);
    resistor(s, el.slot, n_ + el.position, el.slot == 2 && r2From >= 0 ? r2From : a, b);
    capacitor(s, el.slot, n_ + el.position, a, b);
  };
  for (int k = 0; k < net.elements; ++k)
    if (net.element[k].slot >= 22) write(net.element[k]);
  for (int k = 0; k < net.elements; ++k)
    if (net.element[k].slot < 22) write(net.element[k]);
}

// The op-amp lines, each after the divider resistors of its non-inverting input: the one to
// ground only where it has a node to end on (without it a feedback resistor ends at the
// grounded input).
void ActiveWriter::threeAmpAmplifiers(const actstage& s, const ThreeAmpNetwork& net, const ThreeAmpNodes& at) {
  for (const ThreeAmpNetwork::Amplifier& a : net.amplifier) {
    if (a.groundSlot > 0) {
      if (a.plus != ThreeAmpNetwork::ground) resistor(s, a.groundSlot, n_ + a.groundSlot, 0, at(a.plus));
      resistor(s, a.feedbackSlot, n_ + a.feedbackSlot, at(a.output), at(a.plus));
    }
    amplifier(a.position, at(a.plus), at(a.minus), at(a.output));
  }
}

// Tow-Thomas (codes 1 and 2): amplifier 1 (inverting input B+6, output B+1), amplifier 2
// (B+2, B+3) and amplifier 3 (B+4, B+5), B the counter after the input section; an
// optional divider on each non-inverting input.
void ActiveWriter::thomas(const actstage& s) {
  const ThreeAmpNetwork net = ThreeAmpNetworkOf(s);
  const ThreeAmpNodes at{I_, B_};
  threeAmpElements(s, net, at, -1);
  threeAmpAmplifiers(s, net, at);
  finish(at(net.output), B_ + net.nodes);
}

// Akerberg-Mossberg and Leap Frog (code 10): amplifier 1 (inverting input B+6, output
// B+1), amplifier 2 non-inverting (B+2, output B+3), amplifier 3 (B+4, B+5).
void ActiveWriter::akerberg(const actstage& s) {
  const ThreeAmpNetwork net = ThreeAmpNetworkOf(s);
  const ThreeAmpNodes at{I_, B_};
  const int B = B_ + net.loop, i = stage_;
  const int ladderEnd = c_.count - c_.ladderExtra;
  // In a low-pass ladder R2 takes the next stage's first amplifier output: B+7, or the
  // output B+8 of a closing first-order stage.
  int r2From = -1;
  if (coupling_.next && i < ladderEnd && i + 1 < Actcir::stageSlots)
    r2From = c_.stage[i + 1].type == stageType(ActiveStageType::FirstOrderInverting) ? B + 8 : B + 7;
  threeAmpElements(s, net, at, r2From);
  const int out = at(net.output);
  // In a band-pass ladder this stage's output feeds back into the previous stage.
  if (coupling_.previous && i <= ladderEnd && i > 1) {
    const actstage& before = c_.stage[i - 1];
    resistor(before, 11, n_ + 11, P_ + 6, out);
    resistor(before, 12, n_ + 12, P_ + 2, out);
  }
  threeAmpAmplifiers(s, net, at);
  P_ = B;
  finish(out, B_ + net.nodes);
}

// The switched-capacitor biquad (codes 12 and 13): two inverting integrators; slots 7 and
// 8 both join the first output to the second input.
void ActiveWriter::switchedBiquad(const actstage& s) {
  const int B = B_, I = I_;
  pair(s, 1, 1, I, B + 6, true);
  pair(s, 2, 2, I, B + 2, true);
  pair(s, 4, 4, B + 6, B + 1, true);
  pair(s, 5, 5, B + 2, B + 3, true);
  pair(s, 7, 7, B + 1, B + 2, true);
  pair(s, 8, 8, B + 1, B + 2, true);
  pair(s, 9, 9, B + 3, B + 6, true);
  amplifier(1, 0, B + 6, B + 1);
  amplifier(2, 0, B + 2, B + 3);
  finish(B + 3, B + 6);
}

// The two-amplifier GIC biquad, with its optional input attenuator (R/C9, R/C10). The
// counter passes one number more than the stage's nodes, as it always has.
void ActiveWriter::gic(const actstage& s) {
  const StageNetwork net = GicNetwork(s);
  const StageNodes at{I_, B_};
  stageElements(s, net, at, [](int) {});
  amplifier(1, at(net.plus), at(net.minus), at(net.output));
  amplifier(2, at(net.second.plus), at(net.second.minus), at(net.second.output));
  finish(at(net.output), B_ + net.nodes + 1);
}

// The single-amplifier biquads (codes 8 and 9), positive and negative, with their optional
// input sections: the lines of the table the analysis solves.
void ActiveWriter::singleAmplifier(const actstage& s) {
  const StageNetwork net = SingleAmplifierDeckNetwork(s);
  const StageNodes at{I_, B_};
  stageElements(s, net, at, [](int) {});
  amplifier(1, at(net.plus), at(net.minus), at(net.output));
  finish(at(net.output), B_ + net.nodes);
}

// First-order stage with a non-inverting amplifier (code 3), also the summer of the
// parallel form.
void ActiveWriter::firstOrderNonInverting(const actstage& s) {
  const bool summing = stage_ > c_.count;
  if (summing) {
    summingInputs();
    if (!c_.finalGain) {
      finish(B_ + 1, B_);
      return;
    }
  }
  const StageNetwork net = FirstOrderNetwork(s, summing);
  const StageNodes at{I_, B_};
  // A node that only capacitors reach has no DC path; 1e15 ohm gives the simulator one.
  stageElements(s, net, at, [&](int slot) {
    if (slot == 2 && s.hasC[1] && s.hasC[2] && !s.hasR[2] && !s.hasR[1]) dummy(n_ + 2, at(1), 0, 1e15L);
    if (slot == 3 && s.hasC[3] && !s.hasR[3]) dummy(n_ + 3, at(2), 0, 1e15L);
  });
  const int out = at(net.output);
  // The closing follower's DC path to ground is a load the analysis leaves out: 1e15 ohm,
  // as the other DC paths, weighs nothing beside the output (Rc squared, 1e8 ohm at Rc =
  // 10k, was 2.5e-9 dB off the analysis with modelled op-amps, and a switched stage's Rc of
  // a picofarad made it 1e-24 ohm).
  if (net.output == net.minus && stage_ == c_.count) dummy(n_ + 1, out, 0, 1e15L);
  amplifier(1, at(net.plus), at(net.minus), out);
  finish(out, out);
}

// First-order stage with an inverting amplifier (code 4), also the summer of the parallel
// form; R/C7 and R/C8 divide the output onto the non-inverting input.
void ActiveWriter::firstOrderInverting(const actstage& s) {
  const bool summing = stage_ > c_.count;
  if (summing) {
    summingInputs();
    if (!c_.finalGain) {
      finish(B_ + 1, B_);
      return;
    }
  }
  const StageNetwork net = FirstOrderNetwork(s, summing);
  const StageNodes at{I_, B_};
  // A capacitor input with no resistor on either side of the inverting input: 1e15 ohm
  // beside it for the simulator's DC path.
  stageElements(s, net, at, [&](int slot) {
    if (slot == 1 && s.hasC[1] && !s.hasR[1] && !s.hasR[2])
      line(FormatText("R%d %d %d %s", n_ + 1, I_, at(1), num(1e15L).c_str()), 1e15L);
  });
  amplifier(1, at(net.plus), at(net.minus), at(net.output));
  finish(at(net.output), B_ + net.nodes);
}

// The first-order stage of a zero and a pole of opposite sign (code 5), and the passive
// first-order section (code 6): a divider, no amplifier.
void ActiveWriter::firstOrderPlain(const actstage& s) {
  const StageNetwork net = FirstOrderNetwork(s, false);
  const StageNodes at{I_, B_};
  stageElements(s, net, at, [](int) {});
  if (net.amplified) amplifier(1, at(net.plus), at(net.minus), at(net.output));
  finish(at(net.output), B_ + net.nodes);
}

}  // namespace

void WriteOpAmpModels(const Actcir& c, NetlistSink& out, int digits) {
  out.add("");
  out.add("");
  const ModelTable models = ModelsOf(c, digits);
  if (!c.realOpAmps) {
    out.add("*OpAmp Simple Model   1=+in   2=-in   3=Vo");
    out.add(".SUBCKT OPAMP 1 2 3");
    // The difference of the inputs on a node of its own, then the gain of 1e10 from that
    // node through the analysis's output resistance Rc / 1e10 (Rc stage 1's resistive
    // constant). With the gain across the two inputs (one source "E0 3 0 1 2 1.E+10")
    // ngspice's solution of a GIC stage lost digits (0.003 dB from the analysis's ideal
    // response); this way it meets it within 3e-7 dB (the rest is the gain's own 1e-10), and
    // the output resistance lets the transient of an ideal leap-frog ladder step (without
    // it: "Timestep too small").
    const long double rc = c.stage[1].rcon;
    out.add("E1 4 0 1 2 1");
    out.add("E0 5 0 4 0 1.E+10");
    out.add("Rout 5 3 " + FormatSignificant(rc > 0.0L && std::isfinite(rc) ? rc * 1e-10L : 1e-6L, digits));
    out.add(".ENDS OPAMP");
  } else {
    for (size_t k = 0; k < models.sets.size(); ++k) {
      const ModelValues& m = models.sets[k];
      const std::string name = ModelName(static_cast<int>(k));
      if (k > 0) out.add("");
      out.add("*OpAmp Complex Model   1=+in   2=-in   10=Vo   A=G*Bw Product(Hz)   B=Bw(Hz)");
      out.add(".SUBCKT " + name + " 1 2 10");
      out.add("+PARAMS: A=1.E+12 B=1.E+06");
      if (!m.rin.empty()) out.add("Rin 1 2 " + m.rin);
      if (!m.cin.empty()) out.add("Cin 1 2 " + m.cin);
      out.add("E1 3 0 1 2 1.0");
      out.add("Rp 3 4 1.0");
      out.add("Cp 4 0 {1/(6.283185307179586*B)}");
      if (!m.rout.empty()) {
        out.add("E2 5 0 4 0 {A/B}");
        out.add("Rout 5 10 " + m.rout);
      } else {
        out.add("E2 10 0 4 0 {A/B}");
      }
      out.add(".ENDS " + name);
    }
  }
  if (!c.switched) {
    // ngspice takes as pivot any entry of at least 1e-3 of its column's largest, for
    // sparsity; beside op-amp gains of 1e6 and output conductances of 1e6 S that lost up to
    // seven digits (a modelled positive SAB deck 4.6e-7 dB off an exact solve of itself,
    // within 2e-12 dB with the largest entry as pivot).
    out.add("");
    out.add("*Pivots by size, for all the digits of the solution");
    out.add(".OPTIONS PIVREL=1");
    return;
  }
  for (const char* text :
       {"", "", "*Switched Capacitor Models", "*  1=+in   2=-in   3=+CLOCK   4=-CLOCK   A=Capacitance", "",
        "*Positive Switched Capacitors:", ".SUBCKT POSSWITCHCAP 1 2 3 4", "+PARAMS: A=1.E-12", "S1 1 5 3 0 SGEN",
        "S2 5 0 4 0 SGEN", "S3 6 0 4 0 SGEN", "S4 6 2 3 0 SGEN", "C1 5 6 {A}", ".ENDS POSSWITCHCAP", "",
        "*Negative Switched Capacitors:", ".SUBCKT NEGSWITCHCAP 1 2 3 4", "+PARAMS: A=1.E-12", "S1 1 5 4 0 SGEN",
        "S2 5 0 3 0 SGEN", "S3 6 0 4 0 SGEN", "S4 6 2 3 0 SGEN", "C1 5 6 {A}", ".ENDS NEGSWITCHCAP"})
    out.add(text);
  // On above 0.9 V, off below 0.1 V. An open switch of more than 1e12 ohms (1.6e14 for a
  // 1 pF minimum at 1 kHz) leaves the plates between two open switches so loosely tied
  // that ngspice's transient of a built circuit stops ("Timestep too small"); 1e12 ohms
  // still holds a 1 pF charge for a second, 1e5 clock periods of 10 us.
  long double roff = 1e6L / (c.stage[1].rcon * static_cast<long double>(c.design.referenceFrequency));
  if (roff > 1e12L) roff = 1e12L;
  const long double ron = roff * 1e-15L;
  out.add(FormatText(".MODEL SGEN SW (VT=0.5 VH=0.4 RON=%.4E ROFF=%.4E)", static_cast<double>(ron),
                     static_cast<double>(roff)));
}

void WriteActiveDeck(const Actcir& c, NetlistSink& out, bool withAnalyses, const GraphRanges& ranges,
                     const std::function<void(data&)>& timeResponse,
                     const std::function<void(data&)>& frequencyResponse) {
  NetlistFamily family;
  family.digits = DeckDigits(c.design.digits, withAnalyses);
  family.starBeforeSweep = false;
  family.acAnalysis = !c.switched;
  family.endWithoutAnalyses = false;
  // A quarter clock period: two points in each phase at least (the clocks' edges are the
  // simulator's breakpoints besides). A fiftieth cost 10.7 s of ngspice over the 8,000
  // periods of a 1 kHz filter's Time window at a 100 kHz switch rate; this 6.8 s, the
  // charge equations met as closely (6.7e-7 of the peak).
  if (c.switched) family.transientMaxStep = c.design.samplePeriod / 4.0;
  family.writeCircuit = [&c, digits = family.digits](NetlistSink& sink) {
    return ActiveWriter(c, sink, digits).run();
  };
  family.timeResponse = timeResponse;
  if (!c.switched) family.frequencyResponse = frequencyResponse;
  family.writeTrailer = [&c, digits = family.digits](NetlistSink& sink) { WriteOpAmpModels(c, sink, digits); };
  WriteNetlistDeck(out, family, withAnalyses, ranges.minFrequency, ranges.maxFrequency, ranges.minTime,
                   ranges.maxTime);
}

void WriteActiveNetlist(const Actcir& c, NetlistSink& out, bool withAnalyses, const NetlistInputs& inputs) {
  const GraphRanges ranges = inputs.ranges();
  if (!withAnalyses) {
    WriteActiveDeck(c, out, false, ranges, nullptr, nullptr);
    return;
  }
  // The plot ranges are those of ideal amplifiers, whatever the circuit models: the
  // responses run on a copy, so the record is never changed.
  auto ideal = std::make_unique<Actcir>(c);
  ideal->realOpAmps = false;
  const Actcir& model = *ideal;
  WriteActiveDeck(
      c, out, true, ranges, [&model, &inputs](data& record) { ComputeActiveTimeResponse(model, record, inputs.time); },
      [&model, &inputs](data& record) { ComputeActiveFreqResponse(model, record, inputs.axis); });
}
