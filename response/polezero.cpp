#include "response/polezero.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "os/host.h"
#include "poly/resultkeeps.h"
#include "poly/rootops.h"
#include "records/viewstates.h"
#include "response/rebuild.h"
#include "response/recordtext.h"
#include "synthesis/customdefinition.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"

namespace {

void StampDate(data& record) { SetText(record.dateText, graphDateCapacity, morvane::os::dateStampNow().c_str()); }

// Which axis tests a set of roots gets when it is stored.
enum class Flags {
  none,        // no axis flags (the reflection record)
  continuous,  // s plane: near the real axis, near the imaginary axis
  discrete,    // z plane: exactly real, near the unit circle
};

// The roots of one set from slot 1, slot 0 the origin; the record's ranges widened over all
// of them (the origin included).
void StoreSet(data& record, int set, const rootl& roots, long double scale, Flags flags) {
  const int count = roots.count;
  record.rootCount[set] = count;
  for (int k = 0; k <= count; ++k) {
    const complexl r = k == 0 ? complexl(0.0L, 0.0L) : roots.root[k];
    const double re = static_cast<double>(r.re * scale);
    const double im = static_cast<double>(r.im * scale);
    record.rootReal[set][k] = re;
    record.curve[set][k] = im;
    bool real = false, boundary = false;
    switch (flags) {
      case Flags::none:
        break;
      case Flags::continuous:
        // A zero exactly 1e-5 off the axis still counts as on it; a pole does not.
        real = set == 0 ? std::fabs(im) < 1e-5 : std::fabs(im) <= 1e-5;
        boundary = !real && std::fabs(re) < 1e-5;
        break;
      case Flags::discrete:
        real = im == 0.0;
        boundary = !real && std::fabs(std::hypot(re, im) - 1.0) < 1e-8;
        break;
    }
    record.onRealAxis[set][k] = real ? 1 : 0;
    record.onStabilityBoundary[set][k] = boundary ? 1 : 0;
    record.rootPartner[set][k] = 0;
    record.rootTag[set][k] = 0;
    record.xStart = std::min(record.xStart, re);
    record.xStop = std::max(record.xStop, re);
    record.curveMin[set] = std::min(record.curveMin[set], im);
    record.curveMax[set] = std::max(record.curveMax[set], im);
  }
}

void StoreRoots(data& record, const rootl& poles, const rootl& zeros, long double scale, Flags flags) {
  record.xStart = 1e300;
  record.xStop = -1e300;
  for (int s = 0; s < 2; ++s) {
    record.curveMin[s] = 1e300;
    record.curveMax[s] = -1e300;
  }
  StoreSet(record, 0, poles, scale, flags);
  StoreSet(record, 1, zeros, scale, flags);
}

double Re(const data& r, int set, int k) { return r.rootReal[set][k]; }
double Im(const data& r, int set, int k) { return r.curve[set][k]; }

// s plane: a zero q and a pole p with q = -conj(p); a later match overrides an earlier one.
void LinkMirrorPartners(data& r) {
  for (int j = 1; j <= r.rootCount[1]; ++j)
    for (int k = 1; k <= r.rootCount[0]; ++k)
      if (std::fabs(Im(r, 1, j) - Im(r, 0, k)) < 1e-5 && std::fabs(Re(r, 1, j) + Re(r, 0, k)) < 1e-5) {
        r.rootTag[1][j] = k;
        r.rootTag[0][k] = j;
      }
}

// z plane: a zero q and the first free pole at conj(1/q), the zero away from the origin.
void LinkInversePartners(data& r) {
  for (int j = 1; j <= r.rootCount[1]; ++j) {
    const complexl q(Re(r, 1, j), Im(r, 1, j));
    if (Abs(q) <= 1e-5L) continue;
    const complexl m = Conj(complexl(1.0L, 0.0L) / q);
    for (int k = 1; k <= r.rootCount[0]; ++k) {
      if (fabsl(m.re - Re(r, 0, k)) <= 1e-5L && fabsl(m.im - Im(r, 0, k)) <= 1e-5L && r.rootTag[1][j] == 0 &&
          r.rootTag[0][k] == 0) {
        r.rootTag[1][j] = k;
        r.rootTag[0][k] = j;
        break;
      }
    }
  }
}

// Each complex root with the first free root of its set that is exactly its conjugate.
void LinkConjugates(data& r) {
  for (int s = 0; s < 2; ++s) {
    const int n = r.rootCount[s];
    for (int k = 1; k <= n; ++k) {
      if (r.rootPartner[s][k] != 0 || Im(r, s, k) == 0.0) continue;
      for (int m = 1; m <= n; ++m) {
        if (m == k || r.rootPartner[s][m] != 0) continue;
        if (Im(r, s, m) == -Im(r, s, k) && Re(r, s, m) == Re(r, s, k)) {
          r.rootPartner[s][k] = m;
          r.rootPartner[s][m] = k;
          break;
        }
      }
    }
  }
}

void SetVerticalRange(data& r, double lo, double hi) {
  for (int c = 0; c < 3; ++c) {
    r.curveMin[c] = lo;
    r.curveMax[c] = hi;
  }
}

// The s-plane view: the imaginary axis always inside, a tenth of the width to spare on both
// sides, the vertical range 1.1 times the roots'.
void SPlaneRanges(data& r) {
  const double w = 0.1 * std::max(1e-100, r.xStop - r.xStart);
  r.xStop = std::max(r.xStop, -0.1 * r.xStart) + w;
  r.xStart = std::min(r.xStart, -0.1 * r.xStop) - w;
  r.curveMin[graphHorizontalAxis] = r.xStart;
  r.curveMax[graphHorizontalAxis] = r.xStop;
  SetVerticalRange(r, 1.1 * std::min(r.curveMin[0], r.curveMin[1]), 1.1 * std::max(r.curveMax[0], r.curveMax[1]));
}

// The z-plane view: the roots' own ranges; the window adds the unit circle.
void ZPlaneRanges(data& r) {
  SetVerticalRange(r, std::min(r.curveMin[0], r.curveMin[1]), std::max(r.curveMax[0], r.curveMax[1]));
  r.curveMin[graphHorizontalAxis] = r.xStart;
  r.curveMax[graphHorizontalAxis] = r.xStop;
}

// What every pole-zero record shares once its roots and ranges are in: layout, titles, the
// design snapshot, the held limits of its kind (heldAxes minimum and maximum flags) and the
// valid mark.
void FinishRecord(data& r, const char* title, unsigned char kind, int heldAxes) {
  r.curveCount = 2;
  r.curveEngLabels[0] = r.curveEngLabels[1] = 0;
  r.logX = 0;
  r.sampledCurve = 0;
  r.hasRoots = 1;
  r.isTimeGraph = 0;
  r.isFreqGraph = 0;
  r.isPoleZeroGraph = 1;
  SetText(r.title[0], graphTitleCapacity, "Real");
  SetText(r.title[1], graphTitleCapacity, "Imaginary");
  SetText(r.title[7], graphTitleCapacity, title);
  r.snapshot.discrete = kind == graphZPlane;
  CaptureDesignParam(r.snapshot);
  r.graphKind = kind;
  const unsigned char held = holdLimits[kind];
  for (int a = 0; a < heldAxes; ++a) r.minFixed[a] = r.maxFixed[a] = held;
  r.divsFixed[0] = r.divsFixed[1] = held;
  r.isBaseCopy = 0;
  r.valid = 1;
}

// The drag of the s-plane window starts afresh on new roots.
void ClearDrag(data& r) {
  for (int s = 0; s < 2; ++s) r.selectedRoot[s] = r.selectedPartner[s] = r.selectedTag[s] = r.selectedPartnerTag[s] = 0;
  r.rootGrabbed = 0;
  r.editPending = 0;
}

// Fills an s-plane kind record from its two root lists (the counts are the roots found).
void FillContinuous(data& r, const rootl& poles, const rootl& zeros, long double scale, const char* title) {
  StoreRoots(r, poles, zeros, scale, Flags::continuous);
  LinkMirrorPartners(r);
  LinkConjugates(r);
  SPlaneRanges(r);
  FinishRecord(r, title, graphSPlane, graphAxes);
  ClearDrag(r);
}

long double HertzScale() { return hertzUnits ? 1.0L / twoPi : 1.0L; }

void FillPrototype(const PoleZeroInputs& inputs, RootListKeep* keep) {
  StampDate(protoPlaneGraph);
  // A custom prototype given as biquads or roots ("Proto S") has its sections in
  // customCascade, whose roots are the typed ones (repeated roots kept exactly); every
  // other prototype, a custom one in actual frequencies included, is its polynomial.
  const bool typedPrototype = filterType == filterTypeCode(FilterType::Custom) && inputs.customLayout != static_cast<int>(CustomLayout::Poly) &&
                              inputs.customDefinition == 0 && customCascade.valid;
  // A re-run finds the prototype's roots of the design before in the keep of its hand-on.
  const rootl poles = typedPrototype ? CascadePoles(customCascade) : rootl(protoFunction.denominator, keep);
  const rootl zeros = typedPrototype ? CascadeZeros(customCascade) : rootl(protoFunction.numerator, keep);
  FillContinuous(protoPlaneGraph, poles, zeros, 1.0L, "Prototype Pole Zero Plot");
  protoPlaneBaseGraph = protoPlaneGraph;
  protoPlaneGraph.isBaseCopy = 0;
  protoPlaneBaseGraph.isBaseCopy = 1;
  protoPlaneGraph.baseCaptured = 1;
}

long double Leading(const polyl& p) { return p.c[std::clamp(p.degree, 0, polyl::capacity)]; }

// The cascade the FIR taps factor into, kept until zfuncCascade2 is invalidated: the
// costly step of a long filter, done once with the conditioning pass skipped.
void FactorTaps() {
  {
    const morvane::BusyCursor busy;
    const ConditioningOff skip;
    zfuncCascade2.factor(discreteFunction);
  }
  discreteCascade = zfuncCascade2;
  zfuncCascade2.valid = 1;
  discreteCascade.valid = 1;
  poly2l& whole = zfuncCascade2.factored;
  const poly2l& shown = zfuncStandard.factored;
  SetText(whole.name, poly2l::nameLength, shown.name);
  SetText(whole.note1, poly2l::noteLength, shown.note1);
  SetText(whole.note2, poly2l::noteLength, shown.note2);
  whole.design = shown.design;
}

}  // namespace

void ComputeContinuousPoleZero(const PoleZeroInputs& inputs) {
  if (sPlaneGraph.valid) return;
  StampDate(sPlaneGraph);
  WorkingFunctionHandOn* const handOn = HandOnFor(inputs.handOn);
  if (!RebuildWorkingFunctionFor(sPlaneGraph, inputs.designControls.get(), handOn)) return;
  const rootl poles = CascadePoles(workingCascade);
  const rootl zeros = CascadeZeros(workingCascade);
  FillContinuous(sPlaneGraph, poles, zeros, HertzScale(), "Continuous Pole Zero Plot");
  const long double d = Leading(workingFunction.denominator);
  sPlaneGraph.rootGain = d != 0.0L ? static_cast<double>(Leading(workingFunction.numerator) / d) : 0.0;
  sPlaneBaseGraph = sPlaneGraph;
  if (!protoPlaneGraph.valid) FillPrototype(inputs, KeepsOf(handOn).rootLists);
}

void ComputeReflectionPoleZero(data& record, const NetworkControls& controls) {
  StampDate(record);
  if (record.valid) return;
  if (!RebuildNetworkFunctionsFor(record, controls)) return;
  const rootl zeros = filterOrderHi != 0 && classicalProtoBuilt ? reflectionZeros : CascadeZeros(reflectionCascade);
  const rootl poles = CascadePoles(reflectionCascade);
  StoreRoots(record, poles, zeros, HertzScale(), Flags::none);
  SPlaneRanges(record);
  FinishRecord(record, "Reflection Coeficient Pole Zero Plot", graphSPlane, 2);
  record.baseCaptured = 0;
}

void ComputeDiscretePoleZero(const PoleZeroInputs& inputs, const DesignControlState& controls) {
  data& r = zPlaneGraph;
  StampDate(r);
  if (r.valid) return;
  sfuncRefreshRequested = 0;
  zfuncRefreshRequested = 0;
  BuildDiscreteTransferFunction(controls);
  if (!discreteFunction.valid) {
    r.valid = 0;
    return;
  }
  const param& design = discreteFunction.design;
  // discreteFunction holds at most 204 taps; a longer filter's would be an earlier design's.
  if (design.fir && firTaps.degree + 1 > poleZeroTapLimit) {
    r.valid = 0;
    morvane::ShowNotice("Error!", "Pole Zero Plots of FIR Filters", std::string("Are Limited to 204 Taps"));
    return;
  }
  const bool customPoly = design.filterType == filterTypeCode(FilterType::Custom) && inputs.customLayout == static_cast<int>(CustomLayout::Poly);
  // The root lists of this build, 6 kB each: small enough for the stack.
  rootl poles, zeros;
  if (design.fir) {
    poles = rootl(std::clamp(discreteFunction.denominator.degree, 0, rootl::capacity));
  } else if (customPoly) {
    poles = rootl(discreteFunction.denominator);
  } else {
    // The set the design was made in: the partial fractions for the plain invariants, the
    // cascade for every other transformation (a modified invariant may have no parallel set)
    // and for a custom design.
    const bool onParallel = (design.impulseInvariant || design.stepInvariant) && design.filterType != filterTypeCode(FilterType::Custom);
    poles = CascadePoles(onParallel ? discreteParallel : discreteCascade);
  }
  if (design.fir && !zfuncCascade2.valid) FactorTaps();
  if ((design.impulseInvariant || design.stepInvariant || customPoly) && !design.fir)
    zeros = rootl(discreteFunction.numerator);
  else
    zeros = CascadeZeros(discreteCascade);
  StoreRoots(r, poles, zeros, 1.0L, Flags::discrete);
  LinkInversePartners(r);
  LinkConjugates(r);
  ZPlaneRanges(r);
  FinishRecord(r, "Discrete Pole Zero Plot", graphZPlane, graphAxes);
  r.baseCaptured = 0;
  zPlaneBaseGraph = r;
}
