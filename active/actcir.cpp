/*
 * Puts the circuit record and its stages into a known start state and answers small questions
 * about a filled record. Constructing an Actcir first constructs its stages, then runs clear(),
 * which resets every stage again before the circuit-wide fields. The query functions read only the
 * topology or the design snapshot, so they also work on a cleared record.
 */
#include "active/actcir.h"

#include <algorithm>

// The codes have a gap: 8 and 9 match no case and give the empty string, as does a negative code.
std::string ImplementationName(int code) {
  switch (code) {
    case implementationCode(ImplementationCode::Thomas1): return "Thomas 1";
    case implementationCode(ImplementationCode::Thomas2): return "Thomas 2";
    case implementationCode(ImplementationCode::PositiveSab): return "Positive SAB";
    case implementationCode(ImplementationCode::NegativeSab): return "Negative SAB";
    case implementationCode(ImplementationCode::Parallel): return "Parallel Biquads";
    case implementationCode(ImplementationCode::Gic): return "GIC Biquad";
    case implementationCode(ImplementationCode::AkerbergMossberg): return "Akerberg-Mossberg";
    case implementationCode(ImplementationCode::LeapFrog): return "Leap Frog";
    case implementationCode(ImplementationCode::SwitchedCascade): return "Cascade Switched Capacitor";
    case implementationCode(ImplementationCode::SwitchedParallel): return "Parallel Switched Capacitor";
    case implementationCode(ImplementationCode::SwitchedLadder): return "Ladder Switched Capacitor";
    default: return "";
  }
}

actstage::actstage() {
  // Zeroed here because reset() leaves Cx and Cy alone; without this a new stage would hold
  // indeterminate positions.
  std::fill(std::begin(Cx), std::end(Cx), 0);
  std::fill(std::begin(Cy), std::end(Cy), 0);
  reset();
}

void actstage::reset() {
  std::fill(std::begin(ampX), std::end(ampX), -1000000);
  std::fill(std::begin(ampY), std::end(ampY), -1000000);
  for (int k = 0; k < slots; ++k) {
    Rx[k] = Ry[k] = -1000000;
    markR[k] = markC[k] = markR2[k] = markC2[k] = false;
    hiR[k] = hiC[k] = hasR[k] = hasC[k] = leftOutR[k] = leftOutC[k] = false;
    // The value 1 does not mean an element is present; hasR and hasC tell that.
    R[k] = C[k] = 1.0L;
    Rdir[k] = Cdir[k] = 4;
    swR[k] = 0;
  }
  wo = Q = gain = rcon = sgain = kgain = levelFactor = 1.0L;
  wn = -1.0L;
  wsec = qsec = xsec = comp = 0.0L;
  gbw = bw = slew = clip = rout = rin = cin = 0.0L;
  polarity = lowpassT2 = xform = 0;
  type = 0;
  alt = twinT = ampSet = routSet = rinSet = cinSet = canInvert = markS = markS2 = false;
  hiCaption = hiQ = hiWn = hiWsec = hiQsec = hiXsec = unstable = alt3 = false;
}

Actcir::Actcir() { clear(); }

// Leaves drawUnit, plotState, region and refreshing as they are, so clearing a record is not the
// same as constructing one.
void Actcir::clear() {
  count = 0;
  for (actstage& s : stage) s.reset();
  std::fill(std::begin(ladderValues), std::end(ladderValues), 0.0);
  ladderScale = 1.0;
  ladderIndex = ladderElements = 0;
  topology = outputStage = symbolUnit = ladderExtra = ladderAddedStages = annotationY = 0;
  std::fill(std::begin(selected), std::end(selected), -1);
  noFinalStage = valid = ladderLowPass = ladderBandPass = switched = realOpAmps = false;
  finalGain = ladderPending = minSpread = flipAlt3 = alternateNotchDropped = false;
  tCaps = true;
  // This also nulls allPoleLadders, so the controls have to be assigned after a clear, not before.
  ladderControls = LadderPrototypeControls{};
  date.clear();
  annotation1.clear();
  annotation2.clear();
  design = param{};
}

void Actcir::clearMarks() {
  for (actstage& s : stage) {
    for (int k = 0; k < actstage::slots; ++k) s.markR[k] = s.markC[k] = s.markR2[k] = s.markC2[k] = false;
    s.markS = s.markS2 = false;
  }
  std::fill(std::begin(selected), std::end(selected), -1);
}

void Actcir::setAnnotations(const std::string& first, const std::string& second) {
  annotation1 = first.substr(0, annotationLength);
  annotation2 = second.substr(0, annotationLength);
}

// A zero, negative or NaN reference frequency gives 1, so the ladder stages can divide their
// capacitances by the result.
long double Actcir::freqScale() const {
  return design.referenceFrequency > 0.0 ? static_cast<long double>(design.referenceFrequency) : 1.0L;
}

bool IsParallelForm(const Actcir& c) {
  return c.topology == static_cast<int>(ImplementationCode::Parallel) ||
         c.topology == static_cast<int>(ImplementationCode::SwitchedParallel);
}
