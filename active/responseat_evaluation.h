#pragma once
// What the stage handlers of the extended analysis share: the record of one frequency's
// analysis, the small complex helpers and the solve of a stage system. active/responseat.cpp
// runs the stages and combines their results; the handlers lie by kind of stage in
// active/responseat_biquads.cpp and active/responseat_firstorder.cpp.

#include <limits>
#include <new>

#include "active/actcir.h"
#include "active/responseat_internal.h"
#include "numeric/capacity.h"
#include "numeric/complexl.h"

namespace activeresponse::stages {

constexpr int ladderEntries = 24;  // stage numbers 0..23

inline const complexl notFinite{std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::quiet_NaN()};

inline bool IsZero(const complexl& z) { return z.re == 0.0L && z.im == 0.0L; }

// a / b, with a zero divisor giving a non-finite value (the complex quotient alone reads
// 0 / 0 as 0).
inline complexl Div(const complexl& a, const complexl& b) { return IsZero(b) ? notFinite : a / b; }
inline complexl Div(const complexl& a, long double b) {
  return b == 0.0L ? notFinite : a / complexl(b, 0.0L);
}
inline complexl Inverse(const complexl& b) { return Div(complexOne, b); }

// Ladder coefficients by stage number, read and written only inside 0..23. Only a ladder's
// stages and its system touch them, so the storage is given its values (`fill`) for a ladder
// alone: clearing five of these at every point of every other circuit cost more than a
// first-order stage's whole evaluation.
struct LadderArray {
  union {
    complexl v[ladderEntries];
  };
  LadderArray() {}
  void fill(const complexl& x) {
    for (complexl& entry : v) new (&entry) complexl(x);
  }
  complexl get(int k) const {
    return morvane::withinCapacity(k, ladderEntries - 1, "active ladder") ? v[k] : notFinite;
  }
  void set(int k, const complexl& x) {
    if (morvane::withinCapacity(k, ladderEntries - 1, "active ladder")) v[k] = x;
  }
};

struct Evaluation {
  const Actcir& c;
  long double w;
  bool impedance;
  bool cascade;
  complexl s;
  long double T = 0.0L;
  long double frequencyHz = 0.0L;

  // of the current stage
  int k = 0;
  const actstage* st = nullptr;
  complexl K;
  complexl Y[actstage::slots];
  complexl P;
  long double G = 0.0L;
  complexl L;
  bool inLowPassLadder = false;
  bool inBandPassLadder = false;
  const StageConstants* constants = nullptr;  // by stage number, when a sweep found them

  complexl stageResult;
  complexl inputAdmittance;
  complexl totalInputAdmittance;
  complexl response;
  complexl ladderLoad = complexZero;  // the input of the stage after a ladder, across its last output
  complexl summingConductance = complexZero;
  bool nonIdealParallel = false;
  LadderArray ladder1, ladder2, ladder3, ladder4;
  // The weight of a band-pass ladder stage's own variable in its row of the ladder system:
  // an ideal stage keeps its coefficients over the common divisor D and puts D here, so a
  // lossless resonator at its own frequency (D exactly 0) leaves its row finite.
  LadderArray bandRowWeight;

  bool finished = false;  // a handler ended the evaluation with `result`
  complexl result;

  Evaluation(const Actcir& circuit, long double frequency, bool inputImpedanceMode)
      : c(circuit), w(frequency), impedance(inputImpedanceMode), cascade(!IsParallelForm(circuit)) {
    if (circuit.ladderLowPass || circuit.ladderBandPass) {
      for (LadderArray* a : {&ladder1, &ladder2, &ladder3, &ladder4}) a->fill(complexZero);
      // read by the band-pass ladder's system alone
      bandRowWeight.fill(circuit.ladderBandPass ? complexOne : complexZero);
    }
  }

  void finish(const complexl& value) {
    finished = true;
    result = value;
  }
  bool present(int slot) const { return st->hasR[slot] || st->hasC[slot]; }
  // A resistor of a non-zero value or a capacitor in the slot.
  bool presentNonZero(int slot) const {
    return (st->hasR[slot] && st->R[slot] != 0.0L) || st->hasC[slot];
  }
};

// The solution of a stage system (see its definition for the choice of pivots).
StageVector SolveStage(const StageMatrix& M, const StageVector& b, bool weighRows = false);

// Whether the stage's output carries the load e.L.
bool Loaded(const Evaluation& e);

// The handlers by stage type: each solves the current stage into the record.
void ThomasStage(Evaluation& e);
void AkerbergStage(Evaluation& e);
void NonInvertingStage(Evaluation& e);
void InvertingStage(Evaluation& e);
void OppositeZeroStage(Evaluation& e);
void DividerStage(Evaluation& e);
void SwitchedBiquadStage(Evaluation& e);
void GicStage(Evaluation& e);
void SingleAmplifierStage(Evaluation& e);

}  // namespace activeresponse::stages
