#include "passive/ladder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <limits>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "os/host.h"
#include "passive/elements.h"
#include "passive/ladderpass.h"
#include "passive/preciseladder.h"
#include "passive/variants.h"
#include "passive/zeroextraction.h"
#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/rootl.h"
#include "synthesis/network.h"

namespace {

// Working records of the synthesis, process-wide: a circuit is about 40 KB.
circuit privateA;
circuit bestA;
LadderSearchCounts searchCounts;

using ladderpass::kindArm;
using ladderpass::kindC;
using ladderpass::kindL;
using ladderpass::series;
using ladderpass::shunt;
using ladderpass::Window;

void refuse(const char* line1, const char* line2) {
  morvane::ShowNotice("Error!", line1, std::string(line2));
  ladderSynthesisOk = 0;
}

void refuseTooLarge() { refuse("Filter Circuit", "Is Too Large to Synthesize"); }


bool diplexer(const param& p) { return p.diplexer1 || p.diplexer2; }

// A kind-3 arm of a band class split into two arms: the rest goes to `upper`, the part
// over the first two poles to `lower`.
void splitArm(circuit& A, int k, int upper, int lower, bool bandPass, long double w0, long double b) {
  const long double L = A.resonatorL[k], C = A.resonatorC[k];
  const unsigned char pos = A.position[k];
  const long double lw = bandPass ? L * w0 / b : w0 / (L * b);
  const long double cw = bandPass ? C * w0 / b : w0 / (C * b);
  poly2l inductor, capacitor;
  if (bandPass) {
    inductor = ElementRationalLinear(lw, 0.0L, false) + ElementRationalInverse(1.0L / lw, 0.0L, false);
    capacitor = Parallel(ElementRationalInverse(cw, 0.0L, false), ElementRationalLinear(1.0L / cw, 0.0L, false));
  } else {
    inductor = Parallel(ElementRationalInverse(lw, 0.0L, false), ElementRationalLinear(1.0L / lw, 0.0L, false));
    capacitor = ElementRationalLinear(cw, 0.0L, false) + ElementRationalInverse(1.0L / cw, 0.0L, false);
  }
  poly2l f;
  if (pos == series) {
    f = Parallel(inductor, capacitor);
  } else {
    f = inductor + capacitor;
    f.invert();
  }
  f.normalize();
  const rootl poles(f.denominator);
  const poly2l part = ExtractPartialFraction(f, rootl(poles.root[1], poles.root[2]));
  auto write = [&](int slot, const poly2l& e) {
    const long double K = e.numerator.degree >= 1 ? e.numerator.c[1] : 0.0L;
    const long double w2 = e.denominator.c[0];
    A.kind[slot] = kindArm;
    A.position[slot] = pos;
    if (pos == series) {
      A.resonatorC[slot] = 1.0L / (K * w0);
      A.resonatorL[slot] = K / (w2 * w0);
    } else {
      A.resonatorL[slot] = 1.0L / (K * w0);
      A.resonatorC[slot] = K / (w2 * w0);
    }
    A.value[slot] = 0.0L;
  };
  poly2l rest = f;
  write(upper, rest);
  write(lower, part);
}

// Reverses elements 1..n of a ladder and scales its impedance level by `factor`
// (capacitors divided, inductors multiplied).
void reverseAndScale(circuit& c, int n, long double factor) {
  static circuit in;
  in = c;
  for (int k = 1; k <= n; ++k) {
    const int p = n + 1 - k;
    c.position[k] = in.position[p];
    c.kind[k] = in.kind[p];
    c.value[k] = in.value[p];
    c.resonatorL[k] = in.resonatorL[p];
    c.resonatorC[k] = in.resonatorC[p];
    c.resonatorR[k] = in.resonatorR[p];
    c.qFrequency[k] = in.qFrequency[p];
    c.group[k] = in.group[p] > 0 ? -1 : (in.group[p] < 0 ? 1 : 0);
    c.coupling[k] = in.coupling[p] > 0 ? -1 : (in.coupling[p] < 0 ? 1 : 0);
    if (c.kind[k] == kindC) c.value[k] /= factor;
    if (c.kind[k] == kindL) c.value[k] *= factor;
    if (c.kind[k] == kindArm) {
      c.resonatorL[k] *= factor;
      c.resonatorC[k] /= factor;
    }
  }
}

// The all-pass section of the root sigma + j omega at elements k - 2, k - 1, k (series,
// shunt arm, series) with its bridge at slot k - 2: the inductor form with a capacitor
// bridge up to Q = threshold, the capacitor form with an inductor bridge above. A negative
// arm inductance is taken up by coupling the two inductors (each halved, the arm raised by
// the halved value): a coupled pair acts with the mutual inductance -L of its halves.
void writeSection(circuit& A, int k, long double sigma, long double omega, long double threshold) {
  const long double w = sqrtl(sigma * sigma + omega * omega);
  const long double Q = w / (2.0L * sigma);
  const long double a = (1.0L - Q * Q) / (1.0L + Q * Q);
  const long double b = (1.0L + Q * Q) / (2.0L * w * Q);
  A.pairValueD[k - 2] = w;
  A.position[k - 2] = A.position[k] = series;
  A.position[k - 1] = shunt;
  A.kind[k - 1] = kindArm;
  A.equalizerMember[k - 2] = 1;
  if (Q <= threshold) {
    const long double L = b * (a + 1.0L);
    A.kind[k - 2] = A.kind[k] = kindL;
    A.value[k - 2] = A.value[k] = L;
    A.resonatorC[k - 1] = 2.0L / (w * Q);
    A.resonatorL[k - 1] = (b * (1.0L - a) - L) / 2.0L;
    if (A.resonatorL[k - 1] < 0.0L) {
      A.coupling[k - 2] = k;
      A.coupling[k] = -(k - 2);
      A.value[k - 2] = A.value[k] = L / 2.0L;
      A.resonatorL[k - 1] += L / 2.0L;
    }
    A.sectionPart[k - 2] = 0;
    A.pairValueA[k - 2] = Q / (2.0L * w);
  } else {
    A.kind[k - 2] = A.kind[k] = kindC;
    A.value[k - 2] = A.value[k] = Q / w;
    A.resonatorL[k - 1] = Q / (2.0L * w);
    A.resonatorC[k - 1] = 2.0L * Q / (w * (Q * Q - 1.0L));
    A.sectionPart[k - 2] = 1;
    A.pairValueA[k - 2] = 2.0L / (w * Q);
  }
}

// The first-order all-pass section of a real root sigma: coupled inductors 1/(2 sigma)
// with a shunt capacitor 2/sigma.
void writeRealSection(circuit& A, int k, long double sigma) {
  A.pairValueD[k - 2] = AbsL(sigma);
  A.position[k - 2] = A.position[k] = series;
  A.position[k - 1] = shunt;
  A.kind[k - 2] = A.kind[k] = kindL;
  A.kind[k - 1] = kindC;
  A.coupling[k - 2] = k;
  A.coupling[k] = -(k - 2);
  A.value[k - 2] = A.value[k] = 1.0L / (2.0L * sigma);
  A.value[k - 1] = 2.0L / sigma;
}

}  // namespace

LadderSearchCounts LastLadderSearchCounts() { return searchCounts; }

bool FormCoupledCoilTees(circuit& A) {
  // The arm's own coil decides (its `value` slot is unused by a kind-3 arm).
  for (int k = 2; k <= A.elementCount - 1; ++k) {
    const long double ln = A.resonatorL[k];
    if (!(A.kind[k] == kindArm && A.position[k] == shunt && ln < 0.0L && A.kind[k - 1] == kindL &&
          A.kind[k + 1] == kindL && A.value[k - 1] > -ln && A.value[k + 1] > -ln))
      continue;
    if (A.elementCount + 2 > circuit::maxElements) {
      refuseTooLarge();
      return false;
    }
    const long double c = A.resonatorC[k], wq = A.qFrequency[k];
    for (int j = A.elementCount; j >= k + 1; --j) {
      A.kind[j + 2] = A.kind[j];
      A.position[j + 2] = A.position[j];
      A.value[j + 2] = A.value[j];
      A.resonatorL[j + 2] = A.resonatorL[j];
      A.resonatorC[j + 2] = A.resonatorC[j];
      A.qFrequency[j + 2] = A.qFrequency[j];
    }
    A.elementCount += 2;
    A.kind[k] = kindL;
    A.position[k] = series;
    A.value[k] = -ln;
    A.resonatorL[k] = A.resonatorC[k] = 0.0L;
    A.coupling[k] = k + 2;
    A.value[k - 1] -= 2.0L * -ln;
    A.kind[k + 1] = kindC;
    A.position[k + 1] = shunt;
    A.value[k + 1] = c;
    A.qFrequency[k + 1] = wq;
    A.kind[k + 2] = kindL;
    A.position[k + 2] = series;
    A.value[k + 2] = -ln;
    A.coupling[k + 2] = -k;
    A.qFrequency[k + 2] = wq;
    A.value[k + 3] -= 2.0L * -ln;
  }
  return true;
}

void SetLadderPanelOptions(LadderInputs& in, const DesignControlState& controls) {
  in.zigZagShown = controls.zigZag.on();
  in.evenPassModification = controls.evenPass.on();
  in.lineSegments = controls.lineSegments.on();
  in.sPlanePrototypeShown = controls.sPlaneWindowExists && controls.sPlaneProto.checked;
  in.typedActualFunction = controls.customDefinitionItem == 1;
  in.network = NetworkControlsOf(controls);
  in.capacitorQ = defaultCapacitorQ;
  in.inductorQ = defaultInductorQ;
}

namespace {

// The design's snapshot into a record, with the terminations of the synthesis in place of
// the design's: the line pair (unless the asymmetric extraction has fixed the source), or
// the stated source and the load in force.
void captureWithTerminations(circuit& A, const NetworkTerminations& t, const LadderInputs& inputs, bool sourceFixed) {
  CaptureDesignParam(A.design);
  for (int j = 0; j < 3; ++j) A.design.diplexerLegFlags[j] = diplexerLegFlags[j] != 0;
  if (!t.line || !sourceFixed) {
    A.design.sourceResistance = static_cast<double>(t.statedSource);
    A.design.loadResistance = static_cast<double>(t.load);
  }
  if (inputs.withoutSource) A.design.sourceResistance = 0.0;
}

}  // namespace

void SynthesizeLadder(poly2l& function, const LadderRecords& records, const LadderInputs& inputs,
                      const NetworkTerminations* given) {
  circuit& A = *records.a;
  circuit& B = *records.b;
  ladderSynthesisOk = 1;
  ladderSynthesisMark = 1;
  sfuncRefreshRequested = 0;
  // The high-pass flag the synthesis may set holds for its run only, on every way out,
  // unless the finished band pass clears it (the end of the run).
  struct HighPassScope {
    designflag saved = highPassClass;
    bool settled = false;
    ~HighPassScope() {
      if (!settled) highPassClass = saved;
    }
  } highPassScope;
  Window window;
  int restarts = 0;
  long double bestSpread = 0.0L;
  searchCounts = LadderSearchCounts{};
  privateA = A;
  if (given != nullptr)
    BuildNetworkFunctions(*given, inputs.network);
  else
    BuildNetworkFunctions(inputs.network);
  if (!reflectionFunction.valid) {
    ladderSynthesisOk = 0;
    return;
  }
  const NetworkTerminations terminations = given != nullptr ? *given : DesignTerminations(inputs.network);
  const int m = protoZeros.count;
  if (m < 2) {
    window.low = 0.0;
    window.high = 1e9;
    restarts = 1000;
  } else if (function.design.filterType == 8) {
    window.low = 1e-50;
    window.high = std::numeric_limits<double>::infinity();
  }
  const bool zigZag = inputs.zigZagShown;
  long double rs = 0.0L, rl = 0.0L;
  int n = 0;
  bool sourceFixed = false;

  for (;;) {
    A.clear();
    captureWithTerminations(A, terminations, inputs, false);
    rs = A.design.sourceResistance;
    rl = A.design.loadResistance;
    morvane::os::copyBounded(A.date, circuit::dateLength, morvane::os::dateStampWithSecondsNow().c_str());
    if (filterOrderHi > filterOrder) highPassClass = 1;
    A.zigZagResonators = inputs.zigZagResonators;
    A.sourceOhms = rs;
    A.loadOhms = rl;

    // Refusals.
    if (workingFunction.denominator.degree >= 61) return refuseTooLarge();
    if ((bandPassClass || bandStopClass) && (!zigZag || filterOrderHi == 0) &&
        !inputs.sPlanePrototypeShown &&
        (sPlaneGraph.snapshot.diplexer1 || sPlaneGraph.snapshot.diplexer2) && sPlaneGraph.snapshot.diplexerLegFlags[0])
      return refuse("Use Pole/Zero Prototypes to Build", "Band Pass or Band Stop Filters.");
    const polyl& wn = workingFunction.numerator;
    const polyl& wd = workingFunction.denominator;
    if (filterType == 7 && inputs.typedActualFunction && !workingFunction.design.delayType &&
        ((wn.degree < wd.degree && wn.c[0] == 0.0L) ||
         (wn.degree == wd.degree && wd.c[0] != 0.0L && wd.c[wd.degree] != 0.0L &&
          wn.c[0] / wd.c[0] == wn.c[wn.degree] / wd.c[wd.degree])))
      return refuse("Use Custom Prototypes to Build", "Band Pass or Band Stop Filters.");
    if (filterType == 7 && wd.c[0] == 0.0L)
      return refuse("Lowest Order Denominator Term", "Cannot be Zero to Build Passive Circuits.");
    for (const rootl* list : {&equalizerZeros, &ladderExtraRoots})
      for (int i = 1; i <= list->count; ++i)
        if (list->root[i].re < -1e-8L)
          return refuse("Passive Circuits Require all All Pass Poles", "To Be Left of The Imaginary Axis.");
    if (workingFunction.design.optimizeTime)
      return refuse("Delay Filters Optimized for Time Response",
                    terminations.line ? "May not be Synthesised With Tx Line Filters"
                                : "May not be Synthesised With Passive Filters");

    if (inputs.complexTerminations) {
      A.source = inputs.sourceTable;
      A.load = inputs.loadTable;
      A.sourceZDefinition = inputs.sourceZDefinition;
      A.loadZDefinition = inputs.loadZDefinition;
      A.sourceJXDefinition = inputs.sourceJXDefinition;
      A.loadJXDefinition = inputs.loadJXDefinition;
    }
    A.finiteQ = B.finiteQ = A.finiteQCopy = (inputs.capacitorQ != 0.0 || inputs.inductorQ != 0.0);
    A.resistiveAnalysis = 0;
    A.loadOhms = rl;
    A.sourceOhms = rs;

    n = function.numerator.degree;
    if (n > circuit::maxElements) return refuseTooLarge();
    A.elementCount = B.elementCount = n;
    A.transmissionZeroCount = m;

    // The search over zero orders, on a working copy of the zeros: the design's list keeps
    // the prototype's order.
    rootl base = protoZeros;
    ladderRoots = base;
    // All-pole designs of closed form take their values from the multi-precision path.
    static long double exactValues[circuit::slotCount];
    const bool exact = m == 0 && function.design.filterOrderHi == 0 &&
                       PreciseAllPoleValues(function, function.design.filterType, rl != 0.0L ? rs / rl : 0.0L, exactValues, n);
    {
      morvane::BusyCursor busy(m >= 2);
      int passes = 0, rotation = 0, a = 1, b = 1;
      bool sorted = false;
      ++searchCounts.windows;
      for (;;) {
        ++passes;
        ++searchCounts.passes;
        bool outOfWindow = false;
        // A pass that may be followed by another runs as a probe; the search's last pass
        // (in the window, or the last one allowed) always runs whole. The asymmetric
        // designs run whole: their passes write the source resistance and may refuse.
        const bool probe = !zigZag && rotation < m - 1 && passes < 200 && function.design.filterOrderHi == 0;
        if (!ladderpass::ExtractPass(A, function, n, window, outOfWindow, exact ? exactValues : nullptr, probe)) return;
        if (zigZag || !outOfWindow || rotation >= m - 1 || passes >= 200) break;
        if (passes == 199 && !sorted) {
          for (int i = 1; i < base.count; ++i)
            for (int j = i + 1; j <= base.count; ++j)
              if (Abs(base.root[i]) < Abs(base.root[j])) {
                std::swap(base.root[i], base.root[j]);
                std::swap(base.tag[i], base.tag[j]);
              }
          ladderRoots = base;
          sorted = true;
          passes = 0;
          rotation = 0;
          a = b = 1;
          continue;
        }
        if (a < m) {
          ++b;
          ladderpass::PlaceOrder(base, rotation, a, b);
          if (b >= m) {
            b = a + 2;
            ++a;
          }
        } else {
          ++rotation;
          if (rotation < m - 1) {
            a = b = 1;
            ++b;
            ladderpass::PlaceOrder(base, rotation, a, b);
          } else {
            ladderRoots = base;
            for (int k = 1; k <= m; ++k) {
              ladderRoots.root[k] = base.root[m + 1 - k];
              ladderRoots.tag[k] = base.tag[m + 1 - k];
            }
            rotation = 0;
            a = b = 1;
          }
        }
      }
    }

    // The search keeps the order of its last pass; when that ladder needs a negative
    // element, every order of the zeros is taken whole and the one of the smallest spread
    // kept, a ladder of positive elements before any other.
    if (!zigZag && m >= 2 && m <= ladderpass::kWholeOrderZeros && function.design.filterOrderHi == 0) {
      bool outside = false;
      if (ladderpass::SpreadOf(A, window, outside) >= 1e9L && !ladderpass::TakeBestWholeOrder(A, function, n, window, base)) return;
    }

    // Restarts with a wider window while a value lies outside it.
    if (m >= 3) {
      bool outside = false;
      const long double spread = ladderpass::SpreadOf(A, window, outside);
      if (spread < bestSpread || restarts == 0) {
        bestSpread = spread;
        bestA = A;
      }
      if (outside && restarts < 3) {
        ++restarts;
        if (restarts < 3) {
          window.low /= 2.0;
          window.high *= 2.0;
        } else {
          window.low = 0.0;
          window.high = 1e9;
        }
        continue;
      }
      if (restarts > 0) A = bestA;
    }
    break;
  }
  // The zero order kept, the values again in multi-precision arithmetic. Where the exact
  // ladder of that order needs a negative element, the record takes its exact values: the
  // extended ones, positive by their rounding alone, realise another function.
  if (m >= 1 && function.design.filterOrderHi == 0 && !diplexer(A.design)) {
    using enum ZeroLadderRebuild;
    const ZeroLadderRebuild withF = RefineZeroLadder(function, protoZeros, &reflectionWork.numerator, A, n);
    const ZeroLadderRebuild withoutF = withF == refined ? refined : RefineZeroLadder(function, protoZeros, nullptr, A, n);
    if (withF == negative && withoutF != refined)
      (void)RefineZeroLadder(function, protoZeros, &reflectionWork.numerator, A, n, true);
    else if (withoutF == negative && withF != refined)
      (void)RefineZeroLadder(function, protoZeros, nullptr, A, n, true);
  }
  sourceFixed = function.design.filterOrderHi != 0;

  // ---- the finished extraction: prototype, class, scale, the dual ----
  A.prototypeCount = n;
  for (int k = 0; k <= n; ++k)
    A.prototypeValue[k] = (A.kind[k] == kindC || A.kind[k] == kindL) ? static_cast<double>(A.value[k]) : -1.0;
  const long double savedSource = A.sourceOhms;
  captureWithTerminations(A, terminations, inputs, sourceFixed);
  if (sourceFixed) A.sourceOhms = savedSource;
  A.firstPosition = A.position[n + 1];

  if (!BuildResonatorVariants(A, *records.resonators[0], *records.resonators[1], *records.resonators[2],
                              *records.resonators[3], -1.0, 0) ||
      !BuildResonatorVariants(A, *records.resonators[4], *records.resonators[5], *records.resonators[6],
                              *records.resonators[7], -1.0, 1))
    for (circuit* r : records.resonators)
      if (r != nullptr) r->valid = 0;

  const int type = function.design.filterType;
  const int z = type >= 4 ? protoZeros.count : (type == 2 || type == 3 ? stopBandZeroCount : 0);
  A.bandSplit = 0;

  // The band of the band classes (warped for line designs).
  const long double f0 = passBandFrequency;
  long double bw = passBandWidth, w0 = passBandFrequency;
  if (inputs.transmissionLine && !inputs.combineStubs && filterOrderHi == 0 && (bandPassClass || bandStopClass) &&
      !inputs.lineSegments) {
    const long double wa = A.design.lineAliasFrequency;
    const long double wl = A.design.lowerEdge, wu = A.design.upperEdge;
    const long double tu = tanl(1.5707963267948966192L * wu / wa), tl = tanl(1.5707963267948966192L * wl / wa);
    const long double wu2 = wl * tu / tl;
    bw = wu2 - wl;
    w0 = sqrtl(wu2 * wl);
  }
  const bool bandPass = bandPassClass && filterOrderHi == 0;
  const bool bandStop = bandStopClass && filterOrderHi == 0;
  const bool bandClass = bandPassClass || bandStopClass;
  const bool dip = diplexer1Class || diplexer2Class;

  // All-pass equaliser sections of the equaliser zeros: at the end of the ladder for the
  // low- and high-pass classes, after the slots the band transformation fills for the
  // band classes. sectionStart marks every slot of a section with its first slot.
  int sectionStart[circuit::slotCount] = {};
  bool realSection[circuit::slotCount] = {};
  int s = 0;
  auto mark = [&](int k, bool real) {
    for (int j = k - 2; j <= k; ++j) {
      sectionStart[j] = k - 2;
      realSection[j] = real;
    }
  };
  if (!dip) {
    for (int r = 1; r <= equalizerZeros.count; ++r) {
      const long double sigma = equalizerZeros.root[r].re, omega = equalizerZeros.root[r].im;
      if (bandClass) {
        const complexl zr(sigma, omega);
        const complexl p = bandPassClass ? zr * static_cast<long double>(bw / w0)
                                         : complexl(bw / w0, 0.0L) / zr;
        const complexl root = Sqrt(p * p - complexl(4.0L, 0.0L));
        const complexl x[2] = {(p + root) / 2.0L, (p - root) / 2.0L};
        for (int j = 0; j < (omega != 0.0L ? 2 : 1); ++j) {
          if (2 * n + 3 * (s + 1) > circuit::maxElements) return refuseTooLarge();
          ++s;
          const int k = 2 * n + 3 * s;
          writeSection(A, k, AbsL(x[j].re), AbsL(x[j].im), 1.01L);
          mark(k, false);
        }
      } else {
        if (A.elementCount + 3 > circuit::maxElements) return refuseTooLarge();
        A.elementCount += 3;
        ++s;
        const int k = A.elementCount;
        if (omega == 0.0L) {
          // The high-pass section is the low-pass one of the reciprocal root, kept as it
          // is by the class transformation.
          writeRealSection(A, k, highPassClass ? 1.0L / sigma : sigma);
          if (highPassClass) A.pairValueD[k - 2] = 1.0L / AbsL(sigma);
          mark(k, true);
        } else {
          complexl zr(sigma, omega);
          if (highPassClass) zr = complexl(1.0L, 0.0L) / zr;
          writeSection(A, k, zr.re, AbsL(zr.im), 1.05L);
          mark(k, false);
        }
      }
    }
  }

  // Class transformation and frequency scaling.
  int count = A.elementCount;
  // A band stop turns each arm into two slots: the shift is the ladder's own count of arms
  // (a typed function's zeros need not be the prototype's zero count).
  int arms = 0;
  for (int k = 1; k <= count; ++k) arms += A.kind[k] == kindArm ? 1 : 0;
  if (bandPass && 2 * count > circuit::maxElements) return refuseTooLarge();
  if (bandStop && count + arms > circuit::maxElements) return refuseTooLarge();
  int zShift = arms;
  for (int k = count; k >= 1; --k) {
    const unsigned char kind = A.kind[k];
    if (A.equalizerMember[k] && !bandPass && !bandStop) A.pairValueA[k] /= f0;
    const bool inSection = sectionStart[k] != 0;
    if ((lowPassClass && !bandPass && !bandStop && !highPassClass) || (highPassClass && inSection && !bandClass)) {
      if (kind == kindArm) {
        A.resonatorL[k] /= f0;
        A.resonatorC[k] /= f0;
      } else {
        A.value[k] /= f0;
      }
    } else if (highPassClass && !bandPass && !bandStop && !diplexer(A.design)) {
      if (kind == kindL) {
        if (A.value[k] != 0.0L) A.value[k] = 1.0L / (A.value[k] * f0);
        A.kind[k] = kindC;
      } else if (kind == kindC) {
        A.value[k] = 1.0L / (A.value[k] * f0);
        A.kind[k] = kindL;
      } else if (kind == kindArm) {
        const long double L = A.resonatorL[k], C = A.resonatorC[k];
        A.resonatorL[k] = 1.0L / (C * f0);
        A.resonatorC[k] = 1.0L / (L * f0);
      }
    } else if (bandPass) {
      const unsigned char pos = A.position[k];
      if (kind == kindL) {
        const long double L = A.value[k];
        A.kind[2 * k] = kindL;
        A.value[2 * k] = L / bw;
        A.kind[2 * k - 1] = kindC;
        A.value[2 * k - 1] = bw / (w0 * w0 * L);
        A.position[2 * k] = A.position[2 * k - 1] = series;
      } else if (kind == kindC) {
        const long double C = A.value[k];
        A.kind[2 * k] = kindC;
        A.value[2 * k] = C / bw;
        A.kind[2 * k - 1] = kindL;
        A.value[2 * k - 1] = bw / (w0 * w0 * C);
        A.position[2 * k] = A.position[2 * k - 1] = shunt;
      } else if (kind == kindArm) {
        A.position[2 * k] = pos;
        splitArm(A, k, 2 * k, 2 * k - 1, true, w0, bw);
      }
    } else if (bandStop) {
      const int slot = k + zShift;
      if (kind == kindL) {
        const long double C = 1.0L / (A.value[k] * bw);
        A.kind[slot] = kindArm;
        A.position[slot] = series;
        A.resonatorC[slot] = C;
        A.resonatorL[slot] = 1.0L / (w0 * w0 * C);
        A.value[slot] = 0.0L;
      } else if (kind == kindC) {
        const long double L = 1.0L / (A.value[k] * bw);
        A.kind[slot] = kindArm;
        A.position[slot] = shunt;
        A.resonatorL[slot] = L;
        A.resonatorC[slot] = 1.0L / (w0 * w0 * L);
        A.value[slot] = 0.0L;
      } else if (kind == kindArm) {
        splitArm(A, k, slot, slot - 1, false, w0, bw);
        --zShift;
      }
    } else {
      if (kind == kindArm) {
        A.resonatorL[k] /= f0;
        A.resonatorC[k] /= f0;
      } else {
        A.value[k] /= f0;
      }
    }
  }
  if (bandPass || bandStop) {
    for (int k = 2 * n + 1; k <= 2 * n + 3 * s; ++k) {
      if (A.equalizerMember[k]) A.pairValueA[k] /= f0;
      if (A.kind[k] == kindArm) {
        A.resonatorL[k] /= f0;
        A.resonatorC[k] /= f0;
      } else {
        A.value[k] /= f0;
      }
    }
  }
  if (bandPass) {
    if (2 * n + 3 * s > circuit::maxElements) return refuseTooLarge();
    A.elementCount = 2 * n + 3 * s;
  }
  if (bandStop) {
    if (n + z > circuit::maxElements || n + z + 3 * s > circuit::maxElements) return refuseTooLarge();
    const int shift = 2 * n - (n + z);
    for (int k = 2 * n + 1; k <= 2 * n + 3 * s; ++k) {
      const int to = k - shift;
      A.kind[to] = A.kind[k];
      A.position[to] = A.position[k];
      A.value[to] = A.value[k];
      A.resonatorL[to] = A.resonatorL[k];
      A.resonatorC[to] = A.resonatorC[k];
      A.equalizerMember[to] = A.equalizerMember[k];
      A.sectionPart[to] = A.sectionPart[k];
      A.pairValueA[to] = A.pairValueA[k];
      A.pairValueD[to] = A.pairValueD[k];
      A.coupling[to] = A.coupling[k] > 0 ? A.coupling[k] - shift : (A.coupling[k] < 0 ? A.coupling[k] + shift : 0);
      sectionStart[to] = sectionStart[k] != 0 ? sectionStart[k] - shift : 0;
      realSection[to] = realSection[k];
    }
    A.elementCount = n + z + 3 * s;
  }
  count = n = A.elementCount;
  for (int k = 1; k <= n; ++k)
    if (A.equalizerMember[k]) A.pairValueD[k] *= f0;
  // The second list of all-pass zeros, unscaled (the builds of the working function leave
  // it empty).
  for (int r = 1; r <= ladderExtraRoots.count; ++r) {
    if (ladderExtraRoots.root[r].im == 0.0L) continue;
    if (A.elementCount + 3 > circuit::maxElements) return refuseTooLarge();
    A.elementCount += 3;
    writeSection(A, A.elementCount, ladderExtraRoots.root[r].re, AbsL(ladderExtraRoots.root[r].im), 1.05L);
    mark(A.elementCount, false);
  }
  s += ladderExtraRoots.count;
  count = n = A.elementCount;

  // Impedance level and Q frequencies.
  for (int k = 1; k <= n; ++k) {
    A.qFrequency[k] = sectionStart[k] != 0 ? A.pairValueD[sectionStart[k]] : w0;
    if (A.equalizerMember[k]) {
      if (A.sectionPart[k] == 1) A.pairValueA[k] *= rl;
      else A.pairValueA[k] /= rl;
    }
    if (A.kind[k] == kindL) A.value[k] *= rl;
    if (A.kind[k] == kindC) A.value[k] /= rl;
    if (A.kind[k] == kindArm) {
      if (A.resonatorL[k] == 0.0L) {
        A.kind[k] = kindC;
        A.value[k] = A.resonatorC[k] / rl;
      } else {
        A.resonatorL[k] *= rl;
        A.resonatorC[k] /= rl;
        A.qFrequency[k] = 1.0L / sqrtl(AbsL(A.resonatorL[k] * A.resonatorC[k]));
      }
    }
  }
  for (int k = 1; k < n; ++k) {
    const bool pairLC = (A.kind[k] == kindL && A.kind[k + 1] == kindC) || (A.kind[k] == kindC && A.kind[k + 1] == kindL);
    if (pairLC && A.position[k] == A.position[k + 1] && A.group[k] == 0 && A.coupling[k] == 0 &&
        A.coupling[k + 1] == 0 && sectionStart[k] == 0 && sectionStart[k + 1] == 0) {
      A.group[k] = 1;
      A.group[k + 1] = -1;
      const long double product = A.value[k + 1] * A.value[k];
      A.qFrequency[k] = A.qFrequency[k + 1] = product != 0.0L ? 1.0L / sqrtl(AbsL(product)) : f0;
      ++k;
    }
  }

  // Terminations of A, then the dual B.
  if (!sourceFixed) A.sourceOhms = rs;
  A.loadOhms = rl;
  A.valid = 1;
  // The leading elements before the first equaliser member or coupling mark: the tail the
  // merge appends to the coupled-resonator records.
  int leading = 0;
  while (leading < n && !A.equalizerMember[leading + 1] && A.coupling[leading + 1] == 0) ++leading;
  B = A;
  const int ladderEnd = n - 3 * s;  // the sections stay at the load end as they are
  for (int k = 1; k <= ladderEnd; ++k) {
    B.position[k] = static_cast<unsigned char>(A.position[k] == series ? shunt : series);
    if (A.kind[k] == kindC) {
      B.kind[k] = kindL;
      B.value[k] = A.value[k] * rl * rl;
    } else if (A.kind[k] == kindL) {
      B.kind[k] = kindC;
      B.value[k] = A.value[k] / (rl * rl);
    } else if (A.kind[k] == kindArm) {
      B.resonatorC[k] = A.resonatorL[k] / (rl * rl);
      B.resonatorL[k] = A.resonatorC[k] * rl * rl;
    }
  }
  // An asymmetric ladder ends at the source its extraction found; the dual ends at its dual.
  if (function.design.filterOrderHi != 0 && A.sourceOhms != 0.0L) B.sourceOhms = rl * rl / A.sourceOhms;
  // Each ladder at its own terminations. A's far end realises RL Z(0) and B's RL / Z(0),
  // one of them the user's source and the other RL^2 over it. The one already at the
  // source is right as extracted; the other is turned end for end and scaled by 1/Z(0) (A)
  // or Z(0) (B), which brings its far end to RL and its source end to the same source. The
  // even-order equal-ripple designs whose network holds the source below RL end at that
  // working source, below RL whichever side the user's source is on.
  if (rs != 0.0L && rl != 0.0L && function.design.filterOrderHi == 0 && !diplexer(A.design)) {
    const long double z0 = function.numerator.c[0] / function.denominator.c[0];
    if (std::isfinite(static_cast<double>(z0)) && z0 > 0.0L && z0 != 1.0L) {
      const bool sourceAbove = rs > rl && !HoldsTerminationBelowDcLoss(inputs.evenPassModification);
      const bool keepA = (z0 > 1.0L) == sourceAbove;
      reverseAndScale(keepA ? B : A, ladderEnd, keepA ? z0 : 1.0L / z0);
      A.sourceOhms = B.sourceOhms = keepA ? rl * z0 : rl / z0;
    }
  }

  if (!FormCoupledCoilTees(A)) return;
  n = A.elementCount;

  // Losses.
  const long double cq = inputs.capacitorQ, lq = inputs.inductorQ;
  for (circuit* r : {&A, &B}) {
    r->resistiveAnalysis = 0;
    for (int k = 1; k <= r->elementCount; ++k) {
      const long double w = r->qFrequency[k];
      if (r->kind[k] == kindC) {
        r->lossResistance[k] = cq != 0.0L ? cq / (w * r->value[k]) : 0.0L;
        r->q[k] = cq;
      } else if (r->kind[k] == kindL) {
        r->lossResistance[k] = lq != 0.0L ? w * r->value[k] / lq : 0.0L;
        r->q[k] = lq;
      } else if (r->kind[k] == kindArm) {
        r->resonatorLLoss[k] = lq != 0.0L ? w * r->resonatorL[k] / lq : 0.0L;
        r->resonatorLQ[k] = lq;
        r->resonatorCLoss[k] = cq != 0.0L ? cq / (w * r->resonatorC[k]) : 0.0L;
        r->resonatorCQ[k] = cq;
      }
      if (r->equalizerMember[k]) {
        if (r->sectionPart[k] == 0) {
          r->pairValueB[k] = cq != 0.0L ? cq / (r->pairValueD[k] * r->pairValueA[k]) : 0.0L;
          r->pairValueC[k] = cq;
        } else if (r->sectionPart[k] == 1) {
          r->pairValueB[k] = lq != 0.0L ? r->pairValueD[k] * r->pairValueA[k] / lq : 0.0L;
          r->pairValueC[k] = lq;
        }
      }
    }
  }
  int sections = 0;
  for (int k = 1; k < A.elementCount; ++k)
    if ((A.coupling[k] > 0 && A.balancedPresent[k + 1]) || (A.equalizerMember[k] && A.group[k] == 0)) ++sections;
  A.sectionCount = B.sectionCount = sections;
  // The coupled-resonator records take the ladder's tail; with none of them built (they are
  // marked invalid above) the merge leaves them as they are.
  circuit* resonators[8];
  for (int j = 0; j < 8; ++j) resonators[j] = records.resonators[j];
  if (resonators[0] != nullptr) MergeCircuits(A, resonators, leading);

  // A band pass whose high-pass order is the larger ran as a high pass (step one's flag):
  // the function's snapshot takes the orders exchanged, the flag goes back.
  if (highPassClass && bandPassClass) {
    std::swap(function.design.filterOrder, function.design.filterOrderHi);
    highPassClass = 0;
    highPassScope.settled = true;
  }
}
