#pragma once
// The fixture of the ladder tests: a design's prototype and network functions through the
// network-function tests' set-up, fresh circuit slots, and the ladder's own response.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "passive/build.h"
#include "passive/ladder.h"
#include "records/circuit.h"
#include "tests/synthesis/network_fixture.h"

namespace ladder {

// V_load/E of a lumped ladder of plain kinds (series and shunt L, C and LC arms) between a
// source resistance rs (0: an ideal source) and a load rl, at s = jw; evaluated from the
// load back to the source by the ABCD chain, independent of the circuit analysis.
inline complexl VoltageRatio(const circuit& c, long double w, long double rs, long double rl) {
  const complexl s(0.0L, w);
  // Chain from the load: V and I at the load end are (1, 1/rl); walk to the source.
  complexl v(1.0L, 0.0L), i(1.0L / rl, 0.0L);
  for (int k = c.elementCount; k >= 1; --k) {
    complexl z;  // the arm's impedance (series) or admittance (shunt)
    const unsigned char kind = c.kind[k];
    const bool series = c.position[k] == 1;
    if (kind == 0) z = series ? complexl(1.0L, 0.0L) / (s * c.value[k]) : s * c.value[k];
    else if (kind == 1) z = series ? s * c.value[k] : complexl(1.0L, 0.0L) / (s * c.value[k]);
    else if (kind == 3) {
      const complexl zl = s * c.resonatorL[k], zc = complexl(1.0L, 0.0L) / (s * c.resonatorC[k]);
      // A series arm holds L and C in parallel; a shunt arm holds them in series. At its
      // resonance a shunt arm shorts the line: nothing reaches the load.
      if (!series && (zl + zc).re == 0.0L && (zl + zc).im == 0.0L) return complexl(0.0L, 0.0L);
      z = series ? zl * zc / (zl + zc) : complexl(1.0L, 0.0L) / (zl + zc);
    } else if (kind == 2) z = series ? complexl(c.value[k], 0.0L) : complexl(1.0L / c.value[k], 0.0L);
    if (series) v = v + i * z;
    else i = i + v * z;
  }
  const complexl e = v + i * rs;
  return complexl(1.0L, 0.0L) / e;
}

// The transducer gain 4 (Rs/RL) |V_L/E|^2 of a record at its own terminations.
inline long double TransducerGain(const circuit& c, long double w) {
  const long double rs = c.sourceOhms, rl = c.loadOhms;
  const long double h = Abs(VoltageRatio(c, w, rs, rl));
  return rs == 0.0L ? h * h : 4.0L * rs / rl * h * h;
}

// The request the passive command reads for a synthesis with `inputs`: the network functions
// built first (for `terminations` when given, else for the design's), then the
// terminations and the design values read once.
inline LadderSpec CommandSpec(const LadderInputs& inputs, const NetworkTerminations* terminations = nullptr) {
  ladderSynthesisMark = 1;
  sfuncRefreshRequested = 0;
  if (terminations != nullptr)
    BuildNetworkFunctions(*terminations, inputs.network);
  else
    BuildNetworkFunctions(inputs.network);
  LadderSpec request;
  request.inputs = inputs;
  request.terminations = terminations != nullptr ? *terminations : DesignTerminations(inputs.network);
  param snapshot;
  CaptureDesignParam(snapshot);
  request.design = LadderDesignOf(designValues, snapshot, CurrentDesignControls().classChoiceShown);
  request.design.sourceBelowDcLoss = HoldsTerminationBelowDcLoss(inputs.evenPassModification);
  return request;
}

// The passive build as the command runs it, its success in the mark the command keeps.
inline void BuildCircuits(const LadderInputs& inputs = {}) {
  ladderSynthesisOk = BuildPassiveCircuits(CommandSpec(inputs)).ok ? 1 : 0;
}

class Fixture : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    passBandFrequency = 1.0;
    workingFunction = poly2l{};
    equalizerZeros = rootl{};
    ladderExtraRoots = rootl{};
  }
  // The inputs the passive command gathers: the controls the fixture holds and the
  // design's element Q values.
  LadderInputs CommandInputs() const {
    LadderInputs in;
    SetLadderPanelOptions(in, controls, designValues);
    return in;
  }
  // The start-state panel options, with what the network build reads of the fixture's
  // controls (the generator's source, the s-plane window, the type's boxes).
  LadderInputs NetworkInputs() const {
    LadderInputs in;
    in.network = NetworkControlsOf(controls);
    return in;
  }
  // The ladder of the built network functions into slots 1 and 2 of array 0.
  void Synthesize() { Synthesize(CommandInputs()); }
  // Its success goes to the mark the command keeps.
  void Synthesize(const LadderInputs& inputs, const NetworkTerminations* terminations = nullptr) {
    LadderSpec request = CommandSpec(inputs, terminations);
    request.function = &ladderFunction;
    request.records = SlotRecords();
    lastResult = SynthesizeLadder(request);
    if (lastResult.ok && lastResult.ordersExchanged)
      std::swap(ladderFunction.design.filterOrder, ladderFunction.design.filterOrderHi);
    ladderSynthesisOk = lastResult.ok ? 1 : 0;
  }
  LadderResult lastResult;
  // Slots 1 and 2 of array 0 and of the resonator arrays.
  static LadderRecords SlotRecords() {
    LadderRecords r;
    r.a = &circuitSlots[0][1];
    r.b = &circuitSlots[0][2];
    const int arrays[4] = {7, 13, 19, 25};
    for (int j = 0; j < 4; ++j) {
      r.resonators[2 * j] = &circuitSlots[arrays[j]][1];
      r.resonators[2 * j + 1] = &circuitSlots[arrays[j]][2];
    }
    return r;
  }
  circuit& A() { return circuitSlots[0][1]; }
  circuit& B() { return circuitSlots[0][2]; }
};

}  // namespace ladder
