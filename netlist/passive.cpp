/*
 * Turns a passive ladder circuit into the element lines of a SPICE deck, by walking its elements
 * from source to load and numbering nodes on the way. One PassiveNodes record carries the
 * numbering: the source writer resets it, the element writer advances it, and the plot node is
 * read from it at the end, so the three must run in that order. A series element moves the current
 * node on, while a shunt element hangs from it and leaves it in place. The deck function wraps
 * these steps in a callback and hands them, with the two response callbacks that go with them, to
 * WriteNetlistDeck.
 */
#include "netlist/passive.h"

#include <algorithm>
#include <vector>

#include "circuitresponse/freqresponse.h"
#include "circuitresponse/timeresponse.h"
#include "netlist/termination.h"

namespace {

constexpr long double twoPiL = 6.28318530717958647692528676655900577L;

// The element loop's state and its line helpers.
class ElementWriter {
 public:
  // The element count is clamped because it bounds the loops over the circuit's fixed arrays.
  // Circuit, sink and nodes are held by reference, so they must outlive the writer, and the caller
  // sees the final node numbers.
  ElementWriter(const circuit& c, NetlistSink& out, int digits, PassiveNodes& nodes, int offset)
      : c_(c), out_(out), d_(digits), n_(std::clamp(c.elementCount, 0, circuit::maxElements)), nodes_(nodes),
        offset_(offset) {}

  void run();

 private:
  enum class Loss { Capacitor, Inductor };

  std::string num(long double v) const { return FormatValue(static_cast<double>(v), d_); }
  std::string name(const char* format, int e) const { return FormatText(format, e); }
  void element(const std::string& name, int a, int b, long double value) {
    out_.add(FormatText("%s %d %d ", name.c_str(), a, b) + num(value));
  }
  // A loss line: a resistor across a capacitor of value x or in series with an inductor,
  // from its Q (0: no loss) and its fixed loss resistance. With `dummy` a lossless
  // capacitor gets the DC-path resistor RL x dcPathResistanceRatio (netlist/deck.h).
  void loss(const std::string& name, int a, int b, Loss type, long double value, long double q, long double fixed,
            bool dummy);
  // Takes the next number above both M and P. The return leg numbers its nodes through P, so
  // counting from M alone would give one number to two nodes: with M = 4 and P = 5 the next node
  // is 6.
  int fresh() {
    nodes_.M = std::max(nodes_.P, nodes_.M) + 1;
    return nodes_.M;
  }
  bool series(int i) const { return c_.position[i] == 1; }
  // The range test lets callers ask about a neighbour such as i - 1 or i + 2 at either end of the
  // ladder, where the answer is simply no.
  bool twin(int i) const { return i >= 0 && i < circuit::slotCount && c_.balancedPresent[i] != 0; }
  long double at(const long double* array, int i) const {
    return i >= 0 && i < circuit::slotCount ? array[i] : 0.0L;
  }

  bool needsDummies(int first) const;
  void seriesElement(int i, int e);
  void seriesTank(int e, long double l, long double lq, long double lLoss, long double cap, long double cq,
                  long double cLoss, long double r, int from, int to, const char* lName, const char* lLossName,
                  const char* rName, const char* cName, const char* cLossName, int& lossNode);
  void bridges(int i, int e);
  void shuntElement(int i, int e);
  void equalizers();
  void load();

  const circuit& c_;
  NetlistSink& out_;
  int d_;
  int n_;
  // N is the node the upper leg has reached and B the one the return leg has reached. M and P hold
  // numbers already handed out, which fresh() must pass.
  PassiveNodes& nodes_;
  int offset_;
  // The upper and return nodes just before the latest series element that belongs to an equaliser
  // section. The bridging element, written after a later series element, starts from them.
  int sN_ = 0, sB_ = 0;
  // The upper node where the first capacitor of a coupled pair stands in the ladder. The second
  // capacitor connects here, and pairNodeSet_ tells whether a first one has been met.
  int pairNode_ = 0;
  bool pairNodeSet_ = false;
  // The node from which the latest shunt tank's capacitor hangs; -1 until a shunt tank has been
  // written.
  int lastTankNode_ = -1;
};

void ElementWriter::loss(const std::string& lossName, int a, int b, Loss type, long double value, long double q,
                         long double fixed, bool dummy) {
  std::string text;
  if (q == 0.0L) {
    if (type != Loss::Capacitor || !dummy) return;
    text = num(c_.loadOhms * dcPathResistanceRatio);
  } else if (c_.lossAsResistor != 0) {
    text = num(fixed);
  } else {
    // The fixed resistance stands in at DC, where the Q form has no value; a record without
    // one takes the Q form's value at 1 rad/s.
    const long double r = fixed != 0.0L ? fixed : (type == Loss::Capacitor ? q / value : value / q);
    const bool hz = c_.design.hertzUnits;
    if (type == Loss::Capacitor) {
      // Both forms give R = Q / (2 pi f C) and differ only in where 2 pi is applied: folded into
      // the coefficient, or written into the expression. With Q = 100 and C = 1 nF at 1 MHz the
      // resistor is about 15.9 kOhm.
      const long double x = hz ? q / (twoPiL * value) : q / value;
      text = "R={hertz > 0 ? " + num(x) + (hz ? "/hertz" : "/(6.283185307179586*hertz)") + " : " + num(r) + "}";
    } else {
      // The series counterpart, R = 2 pi f L / Q: an inductor of 1 uH with Q = 100 has about 0.063
      // Ohm at 1 MHz.
      const long double x = hz ? twoPiL * value / q : value / q;
      text = "R={hertz > 0 ? " + num(x) + (hz ? "*hertz" : "*6.283185307179586*hertz") + " : " + num(r) + "}";
    }
  }
  out_.add(FormatText("%s %d %d ", lossName.c_str(), a, b) + text);
}

// The equalisers the analysis counts (and the painter draws): shown, of the form the
// options select, and holding a network (a section without inductance or capacitance has
// not been designed, and the analysis takes it for none).
bool EqualizersCounted(const circuit& c) {
  const auto designed = [&](int stage) {
    const long double* v = c.equalizerStages[stage].value;
    return v[0] != 0.0L || v[1] != 0.0L || v[2] != 0.0L || v[3] != 0.0L;
  };
  if (c.equalizerShown == 0) return false;
  // Stages 3 and 4 are the shunt and series parts of the combined form, stages 1 and 0 the series
  // and shunt parts used alone. These indices must match the stages equalizers() reads. The
  // return-leg stages 2 and 5 are not tested.
  if (c.ampEquSeries != 0 && c.ampEquShunt != 0) return designed(3) && designed(4);
  if (c.ampEquSeries != 0) return designed(1);
  if (c.ampEquShunt != 0) return designed(0);
  return false;
}

// Decides from element kinds and zero Q values whether the deck gets its note on dummy resistors.
// The note stands before the elements, so the answer is needed before they are written; the tests
// have to follow changes to the dummy arguments passed to loss().
bool ElementWriter::needsDummies(int first) const {
  for (int i = first; i <= n_; ++i) {
    const int kind = c_.kind[i];
    if (!series(i) && kind == 1 && c_.q[i] == 0.0L) return true;
    if (kind == 0 && c_.q[i] == 0.0L) return true;
    if (!series(i) && kind == 3 && c_.resonatorCQ[i] == 0.0L) return true;
    if (c_.equalizerMember[i] != 0 && c_.sectionPart[i] == 0 && c_.pairValueC[i] == 0.0L) return true;
    if (twin(i) && kind == 0 && c_.twin.q[i] == 0.0L) return true;
  }
  return false;
}

void ElementWriter::run() {
  // A first element that is absorbed and not to be included is skipped. The numbering of names
  // does not close up: the deck then starts with element 2 under its own number.
  const int first = c_.firstElementAbsorbed != 0 && c_.sourceElementIncluded == 0 ? 2 : 1;
  if (needsDummies(first)) {
    out_.add("*");
    out_.add("* Dummy Resistors Required For Spice");
    out_.add("* Have Been Added to Net List.");
    out_.add("*");
  }
  for (int i = first; i <= n_; ++i) {
    // The offset goes into element names only; the circuit's arrays are still read with i.
    const int e = i + offset_;
    if (series(i)) {
      if (c_.equalizerMember[i] != 0) {
        // Saved before seriesElement() moves N and B, since the bridge has to start on the near
        // side of this element.
        sN_ = nodes_.N;
        sB_ = nodes_.B;
      }
      seriesElement(i, e);
      // Comes after the series element because the bridge ends on the node that element has just
      // reached.
      bridges(i, e);
    } else {
      shuntElement(i, e);
    }
  }
  // The equalisers come before the load because a series section moves N and B to its output,
  // where the load must connect.
  if (EqualizersCounted(c_)) equalizers();
  load();
}

// Writes a parallel tank between two nodes. On entry lossNode equals `to`; a lossy inductor runs
// from..to and its resistor to..to+1, so the capacitor and resistor must end on the moved node to
// span the whole arm. From node 4 to 5 with a lossy inductor, L is 4-5, its loss 5-6 and C 4-6,
// and the caller continues from 6.
void ElementWriter::seriesTank(int e, long double l, long double lq, long double lLoss, long double cap,
                               long double cq, long double cLoss, long double r, int from, int to, const char* lName,
                               const char* lLossName, const char* rName, const char* cName, const char* cLossName,
                               int& lossNode) {
  // lossNode is the arm's far node; an inductor loss moves it one further.
  if (l == 0.0L && cap == 0.0L) {
    // Neither part: one resistor (the analysis takes an empty tank as open, hence the
    // dummy's size when there is no resistor either).
    element(name(rName, e), from, to, r != 0.0L ? r : c_.loadOhms * dcPathResistanceRatio);
    return;
  }
  if (l != 0.0L) {
    element(name(lName, e), from, to, l);
    if (lq != 0.0L) {
      ++lossNode;
      loss(name(lLossName, e), lossNode - 1, lossNode, Loss::Inductor, l, lq, lLoss, false);
    }
  } else {
    // Without an inductor the resistor takes its place, and without a capacitor it takes the
    // capacitor's place below. The last line covers the full tank, so the resistor appears no more
    // than once.
    element(name(rName, e), from, to, r);
  }
  const int far = lossNode;
  if (cap != 0.0L) {
    element(name(cName, e), from, far, cap);
    if (cq != 0.0L) loss(name(cLossName, e), from, far, Loss::Capacitor, cap, cq, cLoss, false);
  } else {
    element(name(rName, e), from, far, r);
  }
  if (r != 0.0L && l != 0.0L && cap != 0.0L) element(name(rName, e), from, far, r);
}

// Writes one series element and moves N to its far end; with a twin in the return leg, B moves
// likewise. Starting from N = M = 2 and B = P = 3, a resistor with a twin gives R 2-4 and Rb 3-5,
// leaving N = 4 and B = 5, and the next fresh node is 6.
void ElementWriter::seriesElement(int i, int e) {
  int& N = nodes_.N;
  int& M = nodes_.M;
  int& P = nodes_.P;
  int& B = nodes_.B;
  switch (c_.kind[i]) {
    case 2:
      fresh();
      element(name("R%d", e), N, M, c_.value[i]);
      N = M;
      if (twin(i)) {
        P = M + 1;
        element(name("Rb%d", e), B, P, c_.twin.value[i]);
        B = P;
      }
      break;
    case 0:
      fresh();
      element(name("C%d", e), N, M, c_.value[i]);
      loss(name("R%d", e), N, M, Loss::Capacitor, c_.value[i], c_.q[i], c_.lossResistance[i], true);
      N = M;
      if (twin(i)) {
        P = M + 1;
        element(name("Cb%d", e), B, P, c_.twin.value[i]);
        loss(name("Rb%d", e), B, P, Loss::Capacitor, c_.twin.value[i], c_.twin.q[i], c_.twin.lossResistance[i], true);
        B = P;
      }
      break;
    case 1:
      fresh();
      element(name("L%d", e), N, M, c_.value[i]);
      N = M;
      if (c_.q[i] != 0.0L) {
        // fresh() has just put M above P, so M + 1 is free for the far side of the loss resistor.
        M = M + 1;
        loss(name("R%d", e), N, M, Loss::Inductor, c_.value[i], c_.q[i], c_.lossResistance[i], false);
        N = M;
      }
      // A negative coupling makes this inductor write the coupling line, which names the inductor
      // two elements before it: e = 5 gives K5 L5 L3.
      if (c_.coupling[i] < 0)
        out_.add(FormatText("K%d L%d L%d ", e, e, e - 2) + num(c_.couplingCoefficient[i]));
      if (twin(i)) {
        P = M + 1;
        element(name("Lb%d", e), B, P, c_.twin.value[i]);
        if (c_.twin.q[i] != 0.0L) {
          loss(name("Rb%d", e), P, P + 1, Loss::Inductor, c_.twin.value[i], c_.twin.q[i], c_.twin.lossResistance[i],
               false);
          // P has to follow the loss resistor to its far node, because B is taken from it and the
          // next fresh() counts from it.
          P = P + 1;
        }
        if (c_.coupling[i] < 0)
          out_.add(FormatText("Kb%d Lb%d Lb%d ", e, e, e - 2) + num(c_.balancedCouplingCoefficient[i]));
        B = P;
      }
      break;
    case 3: {
      fresh();
      // seriesTank() moves this node past the inductor's loss resistor when there is one, so M and
      // N are set from it only after the call.
      int far = M;
      seriesTank(e, c_.resonatorL[i], c_.resonatorLQ[i], c_.resonatorLLoss[i], c_.resonatorC[i], c_.resonatorCQ[i],
                 c_.resonatorCLoss[i], c_.resonatorR[i], N, M, "L%d", "R%dl", "R%d", "C%d", "R%dc", far);
      M = far;
      N = M;
      if (twin(i)) {
        P = M + 1;
        int twinFar = P;
        // The twin's tank takes its resistance from extraValue of the main record, unlike its
        // other parts, which come from the twin record.
        seriesTank(e, c_.twin.resonatorL[i], c_.twin.resonatorLQ[i], c_.twin.resonatorLLoss[i], c_.twin.resonatorC[i],
                   c_.twin.resonatorCQ[i], c_.twin.resonatorCLoss[i], c_.extraValue[i], B, P, "Lb%d", "Rbl%d", "Rb%d",
                   "Cb%d", "Rbc%d", twinFar);
        P = twinFar;
        B = P;
      }
      break;
    }
    default:
      break;
  }
}

// Writes the element that spans an equaliser section, from the saved nodes to those just reached.
// The first branch looks two elements back, so it closes a section of three elements; the second
// closes with a single resistor when the element before is a member and this one has a negative
// group.
void ElementWriter::bridges(int i, int e) {
  int& M = nodes_.M;
  int& P = nodes_.P;
  int& B = nodes_.B;
  if (i > 2 && c_.equalizerMember[i - 2] != 0 && c_.group[i - 2] == 0) {
    const int s = i - 2;
    const long double value = c_.pairValueA[s], lossR = c_.pairValueB[s], q = c_.pairValueC[s];
    const long double twinValue = c_.twin.pairValueA[s], twinLoss = c_.twin.pairValueB[s], twinQ = c_.twin.pairValueC[s];
    const bool withTwin = twin(i);
    switch (c_.sectionPart[s]) {
      case 1: {
        // The loss nodes of both legs are chosen above M and P before either is written, so they
        // cannot meet. With M = 6 and P = 7 the upper leg gets 8 and the return leg 9.
        const int top = std::max(M, P);
        const int x = top + 1, y = top + 2;
        int highest = M;
        if (q != 0.0L) {
          element(name("L%dp", e), sN_, x, value);
          loss(name("R%dp", e), x, M, Loss::Inductor, value, q, lossR, false);
          highest = std::max(highest, x);
        } else {
          element(name("L%dp", e), sN_, M, value);
        }
        if (withTwin) {
          if (twinQ != 0.0L) {
            element(name("Lb%dp", e), sB_, y, twinValue);
            loss(name("Rb%dp", e), y, B, Loss::Inductor, twinValue, twinQ, twinLoss, false);
            highest = std::max(highest, y);
          } else {
            element(name("Lb%dp", e), sB_, B, twinValue);
          }
        }
        // M rises past the loss nodes used here so that fresh() does not give them out again. N
        // stays on the ladder's junction, where the next element connects.
        M = highest;
        break;
      }
      case 0:
        element(name("C%dp", e), sN_, M, value);
        loss(name("R%dp", e), sN_, M, Loss::Capacitor, value, q, lossR, true);
        if (withTwin) {
          element(name("Cb%dp", e), sB_, B, twinValue);
          loss(name("Rb%dp", e), sB_, B, Loss::Capacitor, twinValue, twinQ, twinLoss, true);
        }
        break;
      default:
        break;
    }
  } else if (i > 1 && c_.equalizerMember[i - 1] != 0 && c_.group[i] < 0) {
    element(name("R%dp", e), sN_, M, c_.pairValueA[i - 1]);
    if (twin(i - 1)) element(name("Rb%dp", e), sB_, P, c_.twin.pairValueA[i - 1]);
  }
}

// Writes one shunt element from the current node towards the return. N and B stay where they are;
// M moves on when the branch takes nodes of its own.
void ElementWriter::shuntElement(int i, int e) {
  int& N = nodes_.N;
  int& M = nodes_.M;
  int& P = nodes_.P;
  const int B = nodes_.B;
  const bool nextTwin = i + 1 <= n_ && twin(i + 1);
  const bool previousTwin = i != 1 && twin(i - 1);
  switch (c_.kind[i]) {
    case 2:
      element(name("R%d", e), N, P, c_.value[i]);
      break;
    case 0:
      if (nextTwin && c_.coupling[i] > 0) {
        // The first capacitor of a coupled pair hangs on the far end of the next series
        // inductor (and of its loss resistor).
        const bool lossyNext = c_.kind[i + 1] == 1 ? c_.q[i + 1] != 0.0L : c_.resonatorLQ[i + 1] != 0.0L;
        // Foretells the node the next series element will end on, so it must match the numbering
        // in seriesElement(). With M = 4 and P = 5 the inductor will end on 6, or on 7 after its
        // loss resistor. This capacitor joins that far upper node to the near return node, and its
        // partner joins the near upper node to the far return node, which makes the two the
        // crossed arms of a lattice.
        const int node = std::max(P, M) + 1 + (lossyNext ? 1 : 0);
        pairNode_ = N;
        pairNodeSet_ = true;
        element(name("C%d", e), node, B, c_.value[i]);
        loss(name("R%d", e), node, B, Loss::Capacitor, c_.value[i], c_.q[i], c_.lossResistance[i], true);
      } else if (previousTwin && c_.coupling[i] < 0 && pairNodeSet_) {
        element(name("C%d", e), pairNode_, B, c_.value[i]);
        loss(name("R%d", e), pairNode_, B, Loss::Capacitor, c_.value[i], c_.q[i], c_.lossResistance[i], false);
      } else {
        // A second capacitor without a first is a plain shunt capacitor; one that hangs on
        // a shunt tank before it takes the tank's last node, on the return when there was
        // none (node 1 is the source).
        int r = B;
        if (c_.group[i] < 0 && i > 1 && c_.kind[i - 1] == 3 && lastTankNode_ >= 0) r = lastTankNode_;
        element(name("C%d", e), N, r, c_.value[i]);
        loss(name("R%d", e), N, r, Loss::Capacitor, c_.value[i], c_.q[i], c_.lossResistance[i], true);
      }
      break;
    case 1:
      // The number is taken even when the inductor is lossless and goes straight to the return.
      // The gap does no harm, since a SPICE node number is only a label.
      fresh();
      if (c_.q[i] == 0.0L) {
        element(name("L%d", e), N, B, c_.value[i]);
      } else {
        element(name("L%d", e), N, M, c_.value[i]);
        loss(name("R%d", e), M, B, Loss::Inductor, c_.value[i], c_.q[i], c_.lossResistance[i], false);
      }
      break;
    // Writes a series chain from the node down to the return: resistor, inductor, inductor loss,
    // capacitor. With N = 4 and a fresh node 7, a full lossy tank is R 4-7, L 7-8, loss 8-9 and C
    // from 9 to the return. Without a capacitor the resistor closes the chain instead.
    case 3: {
      fresh();
      const long double l = c_.resonatorL[i], cap = c_.resonatorC[i], r = c_.resonatorR[i], lq = c_.resonatorLQ[i];
      if (l == 0.0L && cap == 0.0L) {
        // Neither part: the resistor alone, once, from the node to the return.
        element(name("R%d", e), N, B, r);
        lastTankNode_ = M;
        break;
      }
      if (r != 0.0L && l != 0.0L && cap != 0.0L) {
        element(name("R%d", e), N, M, r);
        M = M + 1;
        element(name("L%d", e), M - 1, M, l);
        if (lq != 0.0L) {
          M = M + 1;
          loss(name("R%dl", e), M - 1, M, Loss::Inductor, l, lq, c_.resonatorLLoss[i], false);
        }
      } else if (l == 0.0L) {
        element(name("R%d", e), N, M, r);
      } else {
        element(name("L%d", e), N, M, l);
        if (lq != 0.0L) {
          M = M + 1;
          loss(name("R%dl", e), M - 1, M, Loss::Inductor, l, lq, c_.resonatorLLoss[i], false);
        }
      }
      // Coupled tanks exchange the nodes their capacitors hang from. The distance between the
      // chain ends is three fresh nodes, for the series tank, its twin and the second shunt tank,
      // plus one for each lossy inductor among them. With no losses, a first tank ending on 7 puts
      // its capacitor on 10, and the second, ending on 10, puts its own on 7.
      int t = M;
      const auto lossy = [&](const long double* array, int k) { return at(array, k) != 0.0L ? 1 : 0; };
      if (nextTwin && c_.coupling[i] > 0)
        t += 3 + lossy(c_.resonatorLQ, i + 1) + lossy(c_.twin.resonatorLQ, i + 1) + lossy(c_.resonatorLQ, i + 2);
      else if (previousTwin && c_.coupling[i] < 0)
        t -= 3 + lossy(c_.resonatorLQ, i - 1) + lossy(c_.twin.resonatorLQ, i - 1) + lossy(c_.resonatorLQ, i);
      lastTankNode_ = t;
      if (cap == 0.0L) {
        element(name("R%d", e), t, B, r);
      } else {
        element(name("C%d", e), t, B, cap);
        loss(name("R%dc", e), t, B, Loss::Capacitor, cap, c_.resonatorCQ[i], c_.resonatorCLoss[i], true);
      }
      break;
    }
    default:
      break;
  }
}

// Appends the equaliser sections between the last element and the load, named with the number
// after the last element. In each stage's table, as read here, slots 0 and 1 are inductors, 2 and
// 3 capacitors, 4 to 7 their fixed loss resistances in the same order, 8 to 11 their Qs and 14 the
// resistor; a nonzero slot 13 asks for the second inductor and capacitor.
void ElementWriter::equalizers() {
  int& N = nodes_.N;
  int& M = nodes_.M;
  int& B = nodes_.B;
  const int e = n_ + 1 + offset_;
  const bool both = c_.ampEquSeries != 0 && c_.ampEquShunt != 0;
  const bool balanced = c_.balanced != 0;
  const auto capLoss = [&](const char* format, int a, int b, const long double* s, int cSlot, int qSlot,
                           int lossSlot) {
    if (s[qSlot] != 0.0L) loss(name(format, e), a, b, Loss::Capacitor, s[cSlot], s[qSlot], s[lossSlot], false);
  };
  // Unlike capLoss this has no test of its own: an inductor's loss needs an extra node, so the
  // callers test the Q and count the node together.
  const auto indLoss = [&](const char* format, int a, int b, const long double* s, int lSlot, int qSlot,
                           int lossSlot) {
    loss(name(format, e), a, b, Loss::Inductor, s[lSlot], s[qSlot], s[lossSlot], false);
  };
  // A series section's second branch, C2 (with its loss) then L2 (after its loss) from
  // `from` to `to` through fresh nodes.
  const auto secondBranch = [&](const char* cName, const char* cLossName, const char* lLossName, const char* lName,
                                int from, int to, const long double* section) {
    M = M + 1;
    element(name(cName, e), from, M, section[3]);
    capLoss(cLossName, from, M, section, 3, 11, 7);
    if (section[9] != 0.0L) {
      indLoss(lLossName, M, M + 1, section, 1, 9, 5);
      M = M + 1;
    }
    element(name(lName, e), M, to, section[1]);
  };
  // The input side of the section. N and B move to the output side below, and the combined form
  // still needs the input nodes for its tee resistors.
  int N0 = N, B0 = B;
  if (c_.ampEquSeries != 0) {
    const long double* S = c_.equalizerStages[both ? 4 : 1].value;
    const long double* T = c_.equalizerStages[both ? 5 : 2].value;
    // The output nodes are numbered before the inner ones. From N = M = 6 and B = 7 a balanced
    // section gets outputs 8 and 9 and its first inner node is 10.
    N = std::max({M, B, N}) + 1;
    if (balanced) B = std::max(N, B) + 1;
    element(name("R%da1", e), N0, N, S[14]);
    M = std::max(N, B) + 1;
    element(name("C%da1", e), N0, M, S[2]);
    capLoss("R%dca1", N0, M, S, 2, 10, 6);
    if (S[8] != 0.0L) {
      indLoss("R%dla1", M, M + 1, S, 0, 8, 4);
      M = M + 1;
    }
    element(name("L%da1", e), M, N, S[0]);
    if (S[13] != 0.0L) secondBranch("C%da2", "R%dca2", "R%dla2", "L%da2", N0, N, S);
    if (balanced) {
      element(name("R%da1b", e), B0, B, T[14]);
      M = M + 1;
      element(name("C%da1b", e), B0, M, T[2]);
      capLoss("R%dca1b", B0, M, T, 2, 10, 6);
      if (T[8] != 0.0L) {
        indLoss("R%dla1b", M, M + 1, T, 0, 8, 4);
        M = M + 1;
      }
      element(name("L%da1b", e), M, B, T[0]);
      // The return leg's second section belongs to the return leg: an unbalanced deck has
      // neither.
      if (T[13] != 0.0L) secondBranch("C%da2b", "R%dca2b", "R%dla2b", "L%da2b", B0, B, T);
    }
  }
  if (both) {
    const long double* H = c_.equalizerStages[3].value;
    M = M + 1;
    // The foot of the shunt leg. Unbalanced, it is the return node itself; balanced, it is a new
    // node where the two return-leg resistors meet.
    int t = B;
    if (balanced) {
      t = M;
      M = M + 1;
    }
    // The node between the tanks and the leg's resistor. Without a second tank, w below comes out
    // as the same number, so the first tank sits directly on the resistor.
    const int u = M + 1;
    element(name("R%da01", e), N0, M, c_.sourceSideResistance);
    element(name("R%da02", e), M, N, c_.loadSideResistance);
    element(name("R%da1p", e), u, t, H[14]);
    if (balanced) {
      element(name("R%da01b", e), B0, t, c_.balancedSourceSideResistance);
      element(name("R%da02b", e), t, B, c_.balancedLoadSideResistance);
    }
    const bool second = H[13] != 0.0L, lossyL1 = H[8] != 0.0L, lossyL2 = H[9] != 0.0L;
    // The node between the first and second tank, leaving room below it for the second tank's end
    // and loss node. With M = 10 and both inductors lossy, the resistor's top is 11, the second
    // loss node 12, w is 13 and the first loss node 14.
    const int w = M + 1 + (second ? 1 : 0) + (second && lossyL2 ? 1 : 0);
    element(name("C%da1p", e), M, w, H[2]);
    capLoss("R%dca1p", M, w, H, 2, 10, 6);
    element(name("L%da1p", e), M, w + (lossyL1 ? 1 : 0), H[0]);
    if (lossyL1) indLoss("R%dla1p", w + 1, w, H, 0, 8, 4);
    if (second) {
      element(name("C%da2p", e), w, M + 1, H[3]);
      capLoss("R%dca2p", w, M + 1, H, 3, 11, 7);
      element(name("L%da2p", e), w, M + 1 + (lossyL2 ? 1 : 0), H[1]);
      if (lossyL2) indLoss("R%dla2p", M + 2, M + 1, H, 1, 9, 5);
    }
    // Brings M up to the highest number used in the leg, 14 in the example above.
    M = M + (second && lossyL2 ? 1 : 0) + (second ? 1 : 0) + (lossyL1 ? 1 : 0) + 1;
  } else if (c_.ampEquShunt != 0) {
    const long double* H = c_.equalizerStages[0].value;
    // Here M is the top of the leg's resistor, not the junction, since the leg hangs directly on
    // N. With M = 8, a second tank and both inductors lossy, x is 10, the loss nodes are 9 and 11,
    // and M ends at 11.
    M = std::max({M, B, N}) + 1;
    element(name("R%da1p", e), M, B, H[14]);
    const bool second = H[13] != 0.0L, lossyL1 = H[8] != 0.0L, lossyL2 = H[9] != 0.0L;
    const int x = M + (second ? 1 : 0) + (second && lossyL2 ? 1 : 0);
    element(name("C%da1", e), N, x, H[2]);
    capLoss("R%dca1", N, x, H, 2, 10, 6);
    element(name("L%da1", e), N, x + (lossyL1 ? 1 : 0), H[0]);
    if (lossyL1) indLoss("R%dla1", x + 1, x, H, 0, 8, 4);
    if (second) {
      element(name("C%da2", e), x, M, H[3]);
      capLoss("R%dca2", x, M, H, 3, 11, 7);
      element(name("L%da2", e), x, M + (lossyL2 ? 1 : 0), H[1]);
      if (lossyL2) indLoss("R%dla2", M + 1, M, H, 1, 9, 5);
    }
    M = M + (second && lossyL2 ? 1 : 0) + (second ? 1 : 0) + (lossyL1 ? 1 : 0);
  }
}

// Closes the ladder across N and B. The load takes the number after the last element, so five
// elements with no offset give R6; the equalisers share that number but carry a suffix, as in
// R6a1. A load table replaces the single resistor when it has entries.
void ElementWriter::load() {
  const int e = n_ + 1 + offset_;
  const std::string loadName = name("R%d", e);
  if (c_.load.last < 0) {
    element(loadName, nodes_.N, nodes_.B, c_.loadOhms);
    return;
  }
  for (const std::string& line :
       FormatTerminationTable(c_, 1, loadName, std::to_string(nodes_.N), std::to_string(nodes_.B)))
    out_.add(line);
}

}  // namespace

// Writes the source and sets the node record to the point where the ladder begins. It has to run
// before the elements, which continue from these numbers.
void WritePassiveSources(const circuit& c, NetlistSink& out, int digits, PassiveNodes& nodes) {
  const auto num = [&](long double v) { return FormatValue(static_cast<double>(v), digits); };
  const std::string rise = PulseRiseText(c.design.referenceFrequency);
  const long double rs = c.sourceOhms, rl = c.loadOhms;
  nodes = PassiveNodes{};
  if (c.sourceKind == 'I') {
    // Scaled so that source and load resistance in parallel carry 1 V: two 50 Ohm ends need 0.04 A
    // into 25 Ohm. With a source resistance of zero, which here means no source resistor, the load
    // alone sets it, 0.02 A for 50 Ohm.
    const long double current = rs != 0.0L ? (rs + rl) / (rs * rl) : 1.0L / rl;
    // The current flows into node 1 (SPICE drives a current source's current out of its
    // first node); the live source carries the pulse of the transient.
    out.add("I1 0 1 PULSE 0 " + num(current) + " 0 " + rise + " 0 AC " + num(current));
    out.add("*I1 1 0 PULSE 0 " + num(current) + " 0 " + rise + " 0");
    if (rs != 0.0L) out.add("R0 1 0 " + num(rs));
    return;
  }
  out.add("V1 1 0 PULSE 0 1 0 " + rise + " 0 AC 1");
  out.add("*V1 1 0 PULSE 0 1 0 " + rise + " 0");
  // Without a generator resistance the ladder starts on the source node itself, and the return leg
  // gets no generator resistor either.
  if (rs == 0.0L) return;
  if (c.source.last < 0)
    out.add("R0 1 2 " + num(rs));
  else
    for (const std::string& line : FormatTerminationTable(c, 0, "R0", "1", "2")) out.add(line);
  // The ladder starts behind the generator resistor. M is set with N so that the first fresh node
  // is 3, or 4 when the return leg takes 3 below.
  nodes.N = 2;
  nodes.M = 2;
  if (c.balanced != 0 && c.balancedSourceResistance != 0.0L) {
    if (c.source.last < 0)
      out.add("Rb0 0 3 " + num(c.balancedSourceResistance));
    else
      for (const std::string& line : FormatTerminationTable(c, 0, "Rb0", "0", "3")) out.add(line);
    nodes.P = 3;
    // The return leg starts at the far end of its generator resistor.
    nodes.B = 3;
  }
}

// Continues from the numbers in `nodes` and leaves the final ones there. The offset shifts element
// names but not nodes.
void WritePassiveElements(const circuit& c, NetlistSink& out, int digits, PassiveNodes& nodes, int offset) {
  ElementWriter(c, out, digits, nodes, offset).run();
}

// Reads the output node after the elements have been written. When the circuit is balanced, or a
// series element has a twin in the return leg, the output is the pair "N,B", such as "8,9",
// because the return end is then not taken to be ground.
std::string PassivePlotNode(const circuit& c, const PassiveNodes& nodes) {
  bool balanced = c.balanced != 0;
  const int n = std::clamp(c.elementCount, 0, circuit::maxElements);
  for (int i = 1; i <= n && !balanced; ++i) balanced = c.position[i] == 1 && c.balancedPresent[i] != 0;
  if (balanced) return std::to_string(nodes.N) + "," + std::to_string(nodes.B);
  return std::to_string(nodes.N);
}

void WritePassiveDeck(const circuit& c, NetlistSink& out, bool withAnalyses, const GraphRanges& ranges,
                      const std::function<void(data&)>& timeResponse,
                      const std::function<void(data&)>& frequencyResponse) {
  NetlistFamily family;
  family.digits = DeckDigits(c.design.digits, withAnalyses);
  family.diplexerChannel = c.design.diplexer1 || c.design.diplexer2;
  // The digit count is copied into the callback, so it does not depend on where the family record
  // lives. The circuit is captured by reference and must stay alive while the deck is written.
  family.writeCircuit = [&c, digits = family.digits](NetlistSink& sink) {
    // A new record for each call, so a repeated call numbers the nodes from the start again.
    PassiveNodes nodes;
    WritePassiveSources(c, sink, digits, nodes);
    WritePassiveElements(c, sink, digits, nodes, 0);
    return PassivePlotNode(c, nodes);
  };
  family.timeResponse = timeResponse;
  family.frequencyResponse = frequencyResponse;
  WriteNetlistDeck(out, family, withAnalyses, ranges.minFrequency, ranges.maxFrequency, ranges.minTime,
                   ranges.maxTime);
}

// The two callbacks compute the responses only when the deck writer calls them, each filling the
// record it is given. They refer to the circuit and the inputs without copying them, so both must
// last until the deck is finished.
void WritePassiveNetlist(const circuit& c, NetlistSink& out, bool withAnalyses, const NetlistInputs& inputs) {
  WritePassiveDeck(
      c, out, withAnalyses, inputs.ranges(),
      [&c, &inputs](data& record) { ComputePassiveTimeResponse(c, c, c, record, true, inputs.time); },
      [&c, &inputs](data& record) { ComputePassiveFreqResponse(c, c, c, record, true, inputs.axis); });
}
