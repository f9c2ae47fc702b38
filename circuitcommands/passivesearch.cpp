#include "circuitcommands/passivesearch.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "circuitcommands/passiverealises.h"
#include "passive/variants.h"
#include "synthesis/recompute.h"

// The "Set Src Res" search of the passive command.

namespace {

circuit& slot(int array, int n) { return circuitSlots[array][n]; }

// The balanced and "Balance 1" forms of a base record into the four arrays after it.
void deriveBalanced(const circuit& plain, circuit& balanced, circuit& balance1) {
  BuildBalancedCircuit(plain, balanced);
  BuildBalance2Circuit(plain, balanced, balance1);
}

}  // namespace

namespace {

// The source resistance the command works with and its setter (the line panel's in line
// mode).
long double commandSource() {
  return lineRequest ? lineSourceResistance : static_cast<long double>(sourceResistance);
}
void setCommandSource(long double r) {
  if (lineRequest) lineSourceResistance = r;
  else sourceResistance = static_cast<double>(r);
}

// B seen from its other end: its elements in reverse order with their pair marks turned,
// the impedances rescaled so that its source becomes load^2 / source.
void mirrorLadder(const circuit& b, circuit& out) {
  out = b;
  const int n = std::clamp(b.elementCount - 3 * b.sectionCount, 0, circuit::maxElements);
  const long double q = b.loadOhms == 0.0L ? 1.0L : b.sourceOhms / b.loadOhms;
  const auto turned = [](int v) { return v > 0 ? -1 : v < 0 ? 1 : 0; };
  for (int i = 1; i <= n; ++i) {
    const int k = n + 1 - i;
    out.position[i] = b.position[k];
    out.kind[i] = b.kind[k];
    out.qFrequency[i] = b.qFrequency[k];
    out.value[i] = b.value[k];
    out.lossResistance[i] = b.lossResistance[k];
    out.q[i] = b.q[k];
    out.resonatorL[i] = b.resonatorL[k];
    out.resonatorLLoss[i] = b.resonatorLLoss[k];
    out.resonatorLQ[i] = b.resonatorLQ[k];
    out.resonatorC[i] = b.resonatorC[k];
    out.resonatorCLoss[i] = b.resonatorCLoss[k];
    out.resonatorCQ[i] = b.resonatorCQ[k];
    out.resonatorR[i] = b.resonatorR[k];
    out.group[i] = turned(b.group[k]);
    out.coupling[i] = turned(b.coupling[k]);
    if (out.kind[i] == 0) out.value[i] *= q;
    if (out.kind[i] == 1) out.value[i] /= q;
    if (out.kind[i] == 3) {
      out.resonatorL[i] /= q;
      out.resonatorC[i] *= q;
    }
  }
  if (b.sourceOhms != 0.0L) out.sourceOhms = b.loadOhms * b.loadOhms / b.sourceOhms;
}

}  // namespace

namespace {

// The search of "Set Src Res": the user's source and class flags kept aside, the low or high
// pass of the asymmetric design forced around each build (the working function's and the
// network functions' builds read the class from the design values), and the ladders it
// keeps.
class SourceSearch {
 public:
  explicit SourceSearch(const LadderInputs& inputs)
      : inputs_(inputs),
        userSource_(commandSource()),
        userLow_(lowPassClass),
        userHigh_(highPassClass),
        forcedLow_(filterOrderHi < filterOrder ? 1 : 0),
        load_(lineRequest ? lineLoadResistance : static_cast<long double>(loadResistance)) {}

  bool run();

 private:
  void force() {
    lowPassClass = forcedLow_;
    highPassClass = forcedLow_ ? 0 : 1;
  }
  void restoreClasses() {
    lowPassClass = userLow_;
    highPassClass = userHigh_;
  }
  // The ladders at the source in force. A band pass that ran as a high pass has given the
  // class back: the rebuilds after it find the band pass alone.
  void buildWithClassesInForce() { last_ = BuildDesignCircuits(inputs_); }
  // One build at the source resistance in force, the prototype kept when asked.
  void build(bool prototypeKept) {
    force();
    slot(0, 1).valid = slot(0, 2).valid = 0;
    workingFunction.valid = 0;
    reflectionFunction.valid = 0;
    if (prototypeKept) protoCompanion.valid = protoFunction.valid = classicalProto.valid = 1;
    buildWithClassesInForce();
  }
  // Secant steps from the source in force towards `target_` for ladder f (chosen on the
  // first pass); false when the first build refused.
  bool secantSteps(int pass, int& f, long double delta, int& count, long double& err, long double& bestError);
  void settle(int pass, int f);

  const LadderInputs inputs_;
  const long double userSource_;
  const designflag userLow_, userHigh_;
  const designflag forcedLow_;
  const long double load_;
  long double target_ = 0.0L;
  LadderResult last_;
  const std::unique_ptr<circuit> best_ = std::make_unique<circuit>();
  const std::unique_ptr<circuit> legA_ = std::make_unique<circuit>();
  const std::unique_ptr<circuit> legB_ = std::make_unique<circuit>();
};

bool SourceSearch::secantSteps(int pass, int& f, long double delta, int& count, long double& err, long double& bestError) {
  // The first step is always taken: a large or tiny load would otherwise pass the
  // convergence test before any ladder was built at a moved source.
  for (;;) {
    if (count > 0 && (std::fabs(err) <= load_ * 0.00009L || std::fabs(err) >= load_ * 1000.0L)) return true;
    count += 1;
    if (count > 8) return true;
    const long double rk = commandSource();
    setCommandSource(rk - delta);
    build(count > 1);
    setCommandSource(rk);
    if (pass == 1) f = (rk < load_) == (slot(0, 1).loadOhms > slot(0, 1).sourceOhms) ? 1 : 2;
    const long double x1 = slot(0, f).sourceOhms;
    if (count == 1 && !last_.ok) return false;
    setCommandSource(rk + delta);
    build(true);
    setCommandSource(rk);
    const long double x2 = slot(0, f).sourceOhms;
    const long double slope = (x2 - x1) / (2.0L * delta);
    err = (x1 + x2) / 2.0L - target_;
    if (std::fabs(err) < bestError) {
      bestError = std::fabs(err);
      *best_ = slot(0, f);
    }
    long double step = slope == 0.0L ? 0.0L : err / slope;
    step = std::clamp(step, -2.0L * rk, 0.8L * rk);
    setCommandSource(rk - step);
    if (commandSource() < 0.0L) count = 108;
  }
}

bool SourceSearch::run() {
  target_ = userSource_;
  long double delta = load_ * 0.00005L;
  long double factor = 6.0L;
  if (filterOrder + filterOrderHi > 14) {
    factor = 15.0L;
    delta *= 100.0L;
  }
  terminationSearchActive = 1;
  int pass = 1;
  int f = 1;
  for (;;) {
    long double err = 1.0L;
    setCommandSource(commandSource() >= load_ ? commandSource() * factor : commandSource() / factor);
    int count = 0;
    long double bestError = 1e300L;
    if (!secantSteps(pass, f, delta, count, err, bestError)) {
      terminationSearchActive = 0;
      restoreClasses();
      setCommandSource(userSource_);
      return false;
    }
    terminationSearchActive = 0;
    build(count > 1);
    if (std::fabs(slot(0, f).sourceOhms - target_) < bestError) *best_ = slot(0, f);
    slot(0, f) = *best_;
    setCommandSource(target_);
    if (count >= 8 && std::fabs(err) > load_ * 0.01L) {
      if (pass == 2) {
        slot(0, 1) = *legA_;
        slot(0, 2).clear();
      } else {
        ShowErrorBox("WARNING", "Unable to Compute Desired Termination Resistance");
        restoreClasses();
        setCommandSource(userSource_);
        slot(0, 1).valid = slot(0, 2).valid = 0;
        workingFunction.valid = 0;
        reflectionFunction.valid = 0;
        buildWithClassesInForce();
      }
      break;
    }
    if (std::fabs(load_ - target_) > 0.0001L && pass == 1) {
      *legA_ = slot(0, f);
      *legB_ = slot(0, 3 - f);
      target_ = load_ * load_ / target_;
      setCommandSource(target_);
      pass = 2;
      continue;
    }
    break;
  }
  settle(pass, f);
  return last_.ok;
}

// The user's source again, and the records the command goes on with.
void SourceSearch::settle(int pass, int f) {
  setCommandSource(userSource_);
  workingFunction.valid = 0;
  RecomputeTransferFunction(LadderControlsOf(inputs_));
  if (pass == 2) {
    slot(0, f) = *legA_;
    if (slot(0, 2).position[1] == slot(0, 1).position[1] || slot(0, 2).position[1] == 4)
      mirrorLadder(*legB_, slot(0, 2));
  }
  for (int j = 1; j <= 2; ++j) {
    circuit& c = slot(0, j);
    if (userSource_ != 0.0L && std::fabs(c.sourceOhms - userSource_) <= 1e-6L * std::fabs(userSource_))
      c.sourceOhms = userSource_;
  }
  for (int j = 1; j <= 2; ++j) {
    slot(1, j) = slot(2, j) = slot(0, j);
    deriveBalanced(slot(0, j), slot(3, j), slot(5, j));
    slot(4, j) = slot(3, j);
    slot(6, j) = slot(5, j);
  }
  restoreClasses();
  // Filters 3 and 4 are the searched ladders with a current source; their reference copies
  // (array 2) are what the checks analyse, so neither keeps a trial's ladder.
  for (int a : {0, 1, 2}) slot(a, 3) = slot(0, 1);
  for (int a : {0, 1, 2}) slot(a, 4) = slot(0, 2);
  for (int a : {3, 4}) {
    slot(a, 3) = slot(3, 1);
    slot(a, 4) = slot(3, 2);
  }
  for (int a : {5, 6}) {
    slot(a, 3) = slot(5, 1);
    slot(a, 4) = slot(5, 2);
  }
  for (int a = 0; a <= 4; ++a) slot(a, 3).sourceKind = slot(a, 4).sourceKind = 'I';
  if (userSource_ == load_) {
    for (int j = 1; j <= 4; ++j) {
      ReverseCircuit(slot(0, j), slot(0, 4 + j));
      if (filterOrderHi != 0) ScaleCircuitImpedance(slot(0, 4 + j), slot(0, j).loadOhms);
      slot(2, 4 + j) = slot(1, 4 + j) = slot(0, 4 + j);
    }
  } else {
    // The singly terminated ladders (their design states no source) come from a trial's
    // build, which gave them the first trial's source: they are offered at the user's.
    for (int j = 5; j <= 8; ++j)
      if (slot(0, j).valid && slot(0, j).design.sourceResistance == 0.0)
        for (int a : {0, 1, 2}) slot(a, j).sourceOhms = userSource_;
  }
}

}  // namespace

bool RunSourceResistanceSearch(const LadderInputs& inputs) { return SourceSearch(inputs).run(); }
