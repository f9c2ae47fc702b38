#pragma once
// The modelled Leap Frog ladder as one nodal system. With modelled op-amps no stage output
// is a source: each output drives the resistors it feeds through the op-amp's output
// resistance, so a stage's outputs depend on the stages either side of it as much as on its
// own input. Solving the stages one by one, each output taken as a source, left the ladder
// up to 5.9e-4 dB off its deck at an R Out of 100 ohms; here every node of every ladder
// stage is an unknown of a single system, stamped element by element as the deck joins them.

#include <utility>
#include <vector>

#include "active/actcir.h"
#include "numeric/complexl.h"

namespace activeresponse {

// A ladder stage as the analysis sees it at one frequency: its record, the admittances of
// its slots (the op-amp slots filled), s, and its op-amps' gain-bandwidth G and pole P.
struct LadderStageAtFrequency {
  const actstage* st = nullptr;
  const complexl* Y = nullptr;
  complexl s;
  long double G = 0.0L;
  complexl P;
  complexl K;  // the conductance of a zero resistor
};

class ModelledLadder {
 public:
  // A low-pass ladder (each stage's R2 from the next stage's first output) or a band-pass
  // one (each stage's R11 and R12 from the next stage's output).
  explicit ModelledLadder(bool lowPass) : lowPass_(lowPass) {}

  // Stage k, added in turn from 1; false where the stage is of no type the ladder holds
  // (three-op-amp stages, and a closing inverting first-order stage of a low-pass ladder).
  bool add(int k, bool last, const LadderStageAtFrequency& stage);
  // The admittance across the last stage's output: the input of the stage that follows.
  void loadLastOutput(const complexl& y);
  // The output voltage of each stage for a unit source; false where the system is singular
  // (the outputs are then zero) or holds a value that is not finite (the outputs NaN).
  bool solve();
  complexl output(int k) const;
  // The current the solved ladder draws from its unit source: the input impedance is its
  // inverse.
  complexl sourceCurrent() const;

 private:
  static constexpr int source = -1;  // the unit source; 0 is ground
  int node();
  void entry(int row, int column, const complexl& value);
  void admittance(int a, int b, const complexl& y);
  void amplifier(int plus, int minus, int output, const complexl& inputAdmittance, const complexl& outputAdmittance,
                 long double G, const complexl& P);
  bool addThreeAmplifier(int k, bool last, const LadderStageAtFrequency& f);
  bool addInverting(int k, const LadderStageAtFrequency& f);
  int reserved(int k);

  struct Entry {
    int row, column;
    complexl value;
  };
  bool lowPass_;
  int unknowns_ = 0;
  std::vector<Entry> entries_;
  std::vector<complexl> rhs_{complexZero};  // from index 1
  std::vector<complexl> x_;
  std::vector<int> output_{0};     // by stage
  std::vector<int> coupling_{0};   // a stage's first output, numbered before the stage is added
  // The elements on the source: the node at their other end and their admittance.
  std::vector<std::pair<int, complexl>> onSource_;
  // The previous stage's nodes and admittances that the band-pass coupling joins to this
  // stage's output.
  int previousMinus_ = 0, previousPlus_ = 0;
  complexl previousY11, previousY12;
  // The solve's working matrix, its real and imaginary parts row by row with the right-hand
  // side as the last column, and each row's last non-zero column: the ladder's own, so that
  // solving it again reuses them.
  std::vector<long double> eliminationRe_, eliminationIm_;
  std::vector<int> reach_;
};

}  // namespace activeresponse
