#include "synthesis/assembly.h"

#include <cmath>
#include <string>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/capacity.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "prototype/butterworth.h"
#include "prototype/chebyshev1.h"
#include "prototype/chebyshev2.h"
#include "prototype/driver.h"
#include "prototype/elliptic.h"
#include "prototype/evenorder.h"
#include "prototype/halfplane.h"
#include "prototype/hourglass.h"
#include "prototype/objects.h"
#include "synthesis/raisedcosineopt.h"
#include "synthesis/validate.h"

namespace {

struct BandValues {
  double frequency, width, lower, upper;
};

BandValues keepBand() { return {passBandFrequency, passBandWidth, lowerBandEdge, upperBandEdge}; }

void restoreBand(const BandValues& b) {
  passBandFrequency = b.frequency;
  passBandWidth = b.width;
  lowerBandEdge = b.lower;
  upperBandEdge = b.upper;
}

const char* const classClauses[4] = {
    "is less than or equal to the pass band frequeNcy",
    "is greater than or equal to the pass band frequency",
    "is less than or equal to the pass band width",
    "is greater than or equal to the pass band width",
};

// A zero entered as a frequency must lie on the stop-band side of the pass band.
bool enteredOnPassBandSide(long double v) {
  if (v <= 0.0L) return false;
  const long double unit = hertzUnits ? twoPi : 1.0L;
  const long double fp = passBandFrequency / unit;
  const long double bw = passBandWidth / unit;
  if (highPassClass) return v >= fp;
  if (bandPassClass) return v <= bw;
  if (bandStopClass) return v >= bw;
  return v <= fp;
}

// True when the user's stop-band zeros are acceptable; shows the box otherwise.
bool stopBandZerosAccepted(const DesignControlState& controls) {
  if (filterType != filterTypeCode(FilterType::Butterworth) && filterType != filterTypeCode(FilterType::ChebyshevI)) return true;
  if (filterOrderHi != 0) return true;
  const bool byFrequency = controls.zeroFormatItem == 1;
  const int count = static_cast<int>(morvane::clampToCapacity(stopBandZeroCount, polyl::capacity, "stop-band zeros"));
  bool wrong = false;
  for (int k = 1; k <= count; ++k) {
    const long double r = stopBandZeroRatios.c[k];
    if (r > 0.0L && r <= 1.0L) wrong = true;
    if (byFrequency && enteredOnPassBandSide(stopBandZerosEntered.c[k])) wrong = true;
  }
  if (!wrong) return true;
  std::string third = "has a ratio of less than or equal to 1.";
  if (byFrequency) {
    int which = 0;
    if (highPassClass) which = 1;
    if (bandPassClass) which = 2;
    if (bandStopClass) which = 3;
    third = classClauses[which];
  }
  morvane::ShowNotice("Error!", "At least one of your Stop Band Zeros", third);
  return false;
}

void buildOfType(const DesignControlState& controls, const GeneratorPair& pair) {
  switch (filterType) {
    case filterTypeCode(FilterType::Butterworth):
      BuildButterworthPrototype();
      return;
    case filterTypeCode(FilterType::ChebyshevI):
      BuildChebyshevIPrototype();
      return;
    case filterTypeCode(FilterType::ChebyshevII):
      BuildChebyshevIIPrototype(controls);
      return;
    case filterTypeCode(FilterType::Hourglass):
      BuildHourglassPrototype(controls);
      return;
    default:
      BuildEllipticPrototype(controls, pair);
  }
}

bool bothOrdersEven() { return filterOrder % 2 == 0 && filterOrderHi % 2 == 0; }
bool stopBandFamily() { return stopBandZerosType(filterType); }

// The mapping of the remap step: a root j y on the axis moves to j m(y).
rootl remapped(const rootl& roots, long double k) {
  rootl out;
  for (int i = 1; i <= roots.count && out.count + 2 <= rootl::capacity; ++i) {
    const complexl z = roots.root[i];
    if (z == complexZero) {
      out.root[++out.count] = z;
    } else if (z.im > 0.0L) {
      const long double t = (SqrtL(z.im) - 1.0L) / k + 1.0L;
      out.root[++out.count] = complexl(0.0L, t * t);
      out.root[++out.count] = complexl(0.0L, -t * t);
    }
  }
  return out;
}

long double remapOf(long double y, long double k) {
  const long double t = (SqrtL(y) - 1.0L) / k + 1.0L;
  return t * t;
}

long double edgeMean(long double u, long double v) {
  return (Abs(classicalProto.valueAt(complexl(0.0L, v))) + Abs(classicalProto.valueAt(complexl(0.0L, u)))) / 2.0L;
}

// The remap that follows the build on the normalised band of step "second copy".
void remapEvenOrderBand(const BandValues& second) {
  rootl zeros(classicalProto.numerator);
  rootl poles(classicalProto.denominator);
  long double x = 1.0L;
  if (evenOrderModification && filterOrderHi % 2 == 0) {
    evenOrderTransformRoots(classicalProto, zeros, poles, x, true);
  }
  long double u = (SqrtL(x * x + 4.0L) - x) / 2.0L;
  long double v = 1.0L / u;
  long double k = x * static_cast<long double>(second.frequency) / static_cast<long double>(second.width);
  if (filterType == filterTypeCode(FilterType::Elliptic)) {
    if (filterOrderHi == 2) k *= 1.0L - 0.1L * filterOrder / 6.0L;
    if (filterOrder + filterOrderHi > 8) k *= 1.0L - 0.0025L * (filterOrder + filterOrderHi);
  }
  classicalProto.numerator = PolylOfRoots(remapped(zeros, k));
  classicalProto.denominator = PolylOfRoots(remapped(poles, k));
  u = remapOf(u, k);
  v = remapOf(v, k);
  classicalProto.design.frequencyScale = static_cast<double>(remapOf(classicalProto.design.frequencyScale, k));
  long double mean = edgeMean(u, v);
  if (mean != 0.0L) classicalProto.numerator /= mean;
  const long double g = SqrtL(u * v);
  u /= g;
  v /= g;
  classicalProto.scaleFrequency(g);
  mean = edgeMean(u, v);
  if (mean != 0.0L) classicalProto.numerator /= mean;
}

// Wide asymmetric even-order designs of the stop-band families: build and map until the
// mapped ratio meets the band, at most 30 passes.
void wideEvenOrderIteration(const DesignControlState& controls, const GeneratorPair& pair) {
  const BandValues kept = keepBand();
  const long double centre = passBandFrequency;
  const long double r0 = static_cast<long double>(passBandWidth) / centre;
  long double e = 1.0L;
  if (r0 < 1.31L) {
    e = 2.0L;
  } else if (r0 < 1.61L) {
    e = 1.6L;
  } else if (r0 < 1.81L) {
    e = 1.35L;
  } else if (r0 < 2.01L) {
    e = 1.25L;
  } else if (r0 < 3.01L) {
    e = 1.1L;
  }
  long double x = 1e300L;
  bool built = true;
  for (int pass = 0; pass < 30 && x > 1.0001L * r0; ++pass) {
    classicalProto.valid = 0;
    buildOfType(controls, pair);
    if (!classicalProto.valid) {
      built = false;
      break;
    }
    evenOrderTransform(classicalProto, x, true);
    passBandWidth = static_cast<double>(passBandWidth * SignedPowLL(r0 / x, e));
    const long double w = passBandWidth;
    const long double lower = (SqrtL(4.0L * centre * centre + w * w) - w) / 2.0L;
    lowerBandEdge = static_cast<double>(lower);
    upperBandEdge = static_cast<double>(centre * centre / lower);
  }
  restoreBand(kept);
  // The last pass is kept; the user is told that its band is not the one entered.
  if (built && x > 1.0001L * r0) morvane::ShowNotice("Warning!", "Asymmetric Band Width", std::string("Did Not Converge"));
}

// A plotted root as the plot means it: on the imaginary axis, on the real axis, or free.
complexl plottedRoot(int set, int j) {
  const double im = protoPlaneGraph.curve[set][j];
  if (protoPlaneGraph.onStabilityBoundary[set][j]) return complexl(0.0L, im);
  if (protoPlaneGraph.onRealAxis[set][j]) return complexl(protoPlaneGraph.rootReal[set][j], 0.0L);
  return complexl(protoPlaneGraph.rootReal[set][j], im);
}

void append(rootl& list, const complexl& z) {
  if (morvane::withinCapacity(list.count + 1, rootl::capacity, "plotted roots")) list.root[++list.count] = z;
}

// The full list of a plotted set and its companion part (the roots that are no
// equaliser's); the zeros also feed protoZeros and equalizerZeros.
void readPlottedSet(int set, rootl& full, rootl& companion) {
  const int count = static_cast<int>(morvane::clampToCapacity(protoPlaneGraph.rootCount[set], graphMaxRootIndex, "plotted roots"));
  for (int j = 1; j <= count; ++j) {
    const complexl z = plottedRoot(set, j);
    const bool tagged = protoPlaneGraph.rootTag[set][j] != 0;
    append(full, z);
    if (!tagged) append(companion, z);
    if (set != 1) continue;
    if (!tagged && AbsL(z.re) <= 1e-8L && z.im >= 1e-8L) append(protoZeros, z);
    if (tagged && z.im >= 0.0L) append(equalizerZeros, z);
  }
}

// Scales the numerator so that the function is 1 at s = 0, where its constant term allows.
void unitDcGain(poly2l& h) {
  if (h.numerator.c[0] != 0.0L) h.numerator *= h.denominator.c[0] / h.numerator.c[0];
}

// The prototype from the edited plot of its poles and zeros.
// Out of line: its lists must not widen EnsurePrototype, which the prototype searches nest.
[[gnu::noinline]] void RebuildPrototypeFromPlot(const DesignControlState& controls) {
  rootl poles, companionPoles, zeros, companionZeros;
  if (protoPlaneGraph.polesEdited) {
    readPlottedSet(0, poles, companionPoles);
    protoFunction.denominator = PolylOfRoots(poles);
    protoFunction.denominator /= protoFunction.denominator.c[protoFunction.denominator.degree];
    unitDcGain(protoFunction);
    protoCompanion.denominator = PolylOfRoots(companionPoles);
    protoCompanion.denominator /= protoCompanion.denominator.c[protoCompanion.denominator.degree];
    unitDcGain(protoCompanion);
  }
  if (protoPlaneGraph.zerosEdited) {
    readPlottedSet(1, zeros, companionZeros);
    protoFunction.numerator = PolylOfRoots(zeros);
    unitDcGain(protoFunction);
    protoCompanion.numerator = PolylOfRoots(companionZeros);
    unitDcGain(protoCompanion);
  }
  // An odd-order zig-zag ladder needs a pass band that peaks at exactly 1.
  if (controls.zigZag.on() && filterOrder % 2 != 0) {
    long double peak = 0.0L;
    for (int k = 0; k <= 1000; ++k) peak = MaxLL(peak, Abs(protoFunction.valueAt(complexl(0.0L, k * 0.001L))));
    if (peak != 0.0L) {
      protoCompanion /= peak;
      protoFunction /= peak;
    }
  }
  // A band design rebuilds from the plot on every call.
  if (bandPassClass || bandStopClass) protoCompanion.valid = 0;
  protoFunction.valid = 1;
}

}  // namespace

void BuildClassicalPrototype(const DesignControlState& controls) {
  BuildClassicalPrototype(controls, GeneratorPair{sourceResistance, loadResistance});
}

void BuildClassicalPrototype(const DesignControlState& controls, const GeneratorPair& pair) {
  classicalProtoBuilt = 0;
  if (ValidateDesign(controls, pair)) {
    protoFunction.valid = 0;
    classicalProto.valid = 0;
    return;
  }
  if (!stopBandZerosAccepted(controls)) {
    protoFunction.valid = 0;
    classicalProto.valid = 0;
    return;
  }
  if (!classicalType(filterType)) {
    classicalProto.valid = 1;
    classicalProto.design.frequencyScale = 1.0;
    return;
  }
  if (classicalProto.valid) {
    // Kept: so is the mark of the band it was built on.
    classicalProtoBuilt = classicalProtoAsBuilt.builtOnReference;
    return;
  }
  classicalProto.design.frequencyScale = 1.0;
  const bool rippleTypes = filterType == filterTypeCode(FilterType::ChebyshevI) || filterType == filterTypeCode(FilterType::Elliptic);
  if (standardCutOff) {
    rippleFactor = rippleTypes ? SqrtL(Pow10L(AbsL(passBandRipple) / 10.0L) - 1.0L) : 1.0L;
  } else {
    const long double a = rippleTypes ? AbsL(passBandRipple) : AbsL(static_cast<long double>(enteredCutOffAtten));
    rippleFactor = SqrtL(Pow10L(a / 10.0L) - 1.0L);
  }
  // The builders rely on the low order being the larger: a design whose high order is
  // larger is built exchanged, marked by highPassClass, and exchanged back below.
  const bool exchanged = filterOrder < filterOrderHi;
  if (exchanged) {
    const int t = filterOrder;
    filterOrder = filterOrderHi;
    filterOrderHi = t;
    highPassClass = 1;
  }
  double threshold = 1.5;
  if (filterOrderHi == 2) {
    threshold = filterOrder == 4 ? 1.9 : filterOrder == 6 ? 2.2 : filterOrder == 8 ? 2.5 : 5.0;
  }
  const bool wide = passBandWidth / passBandFrequency >= threshold && filterOrderHi != 0 && bothOrdersEven() &&
                    stopBandFamily() && evenOrderModification;
  if (wide) {
    wideEvenOrderIteration(controls, pair);
  } else {
    const BandValues first = keepBand();
    const int total = filterOrder + filterOrderHi;
    const double c = static_cast<double>(NarrowBandReference(total));
    if (passBandWidth / passBandFrequency < c && filterOrderHi != 0) {
      classicalProtoBuilt = 1;
      passBandFrequency = 1.0;
      passBandWidth = c;
      // |roots| of s^2 + c s - 1: the lower edge times the upper is 1, their difference c.
      const double root = std::sqrt(c * c + 4.0);
      lowerBandEdge = (root - c) / 2.0;
      upperBandEdge = (root + c) / 2.0;
    }
    const BandValues second = keepBand();
    const bool remap = filterOrderHi != 0 && bothOrdersEven() && stopBandFamily() && evenOrderModification;
    if (remap) {
      passBandWidth = 0.5;
      upperBandEdge = (std::sqrt(0.25 + 4.0) + 0.5) / 2.0;
      lowerBandEdge = 1.0 / upperBandEdge;
      passBandFrequency = 1.0;
    }
    buildOfType(controls, pair);
    if (remap && classicalProto.valid) remapEvenOrderBand(second);
    restoreBand(classicalProtoBuilt ? first : second);
  }
  if (exchanged) {
    const int t = filterOrder;
    filterOrder = filterOrderHi;
    filterOrderHi = t;
  }
  classicalProtoAsBuilt = {classicalProto, cutOffScale, rippleFactor, evenOrderShift, classicalProtoBuilt};
  if (!classicalProto.valid) protoFunction.valid = 0;
}

void EnsurePrototype(const DesignControlState& controls) {
  EnsurePrototype(controls, GeneratorPair{sourceResistance, loadResistance});
}

void EnsurePrototype(const DesignControlState& controls, const GeneratorPair& pair, PrototypeSearchContext* search) {
  cutOffScale = 1.0L;
  if (protoFunction.valid && protoCompanion.valid) return;
  // A kept prototype keeps its reference frequency while its companion is taken again.
  if (!protoFunction.valid) protoFunction.design.frequencyScale = 1.0;
  equalizerZeros = rootl{};
  if (protoPlaneGraph.zerosEdited) protoZeros = rootl{};
  if (!protoPlaneGraph.polesEdited && !protoPlaneGraph.zerosEdited) {
    // The driver converts the kept classical prototype again only for a stale prototype.
    const bool classicalKept = classicalProto.valid && !protoFunction.valid && classicalType(filterType);
    BuildClassicalPrototype(controls, pair);
    if (!classicalProto.valid) {
      protoFunction.valid = 0;
      return;
    }
    // The kept prototype's build did not run: the conversion starts from what it left, not
    // from the function an earlier conversion rewrote and the cut-off scale of 1 set above.
    if (classicalKept) {
      const auto kept = classicalProto.valid;
      classicalProto = classicalProtoAsBuilt.function;
      classicalProto.valid = kept;
      cutOffScale = classicalProtoAsBuilt.cutOffScale;
      rippleFactor = classicalProtoAsBuilt.rippleFactor;
      evenOrderShift = classicalProtoAsBuilt.evenOrderShift;
    }
    SynthesizePrototype(controls, pair, search);
    // The data-transmission forms of the raised cosine move the tabulated poles.
    if (filterType == filterTypeCode(FilterType::RaisedCosine) && protoFunction.valid) OptimizeRaisedCosinePrototype(controls);
    return;
  }
  RebuildPrototypeFromPlot(controls);
}

void InstallPrototypeAssembly() {
  SetPrototypeAssembly({[](const DesignControlState& controls, const GeneratorPair& pair, PrototypeSearchContext* search) {
                          EnsurePrototype(controls, pair, search);
                        },
                        [](const DesignControlState& controls, const GeneratorPair& pair) {
                          BuildClassicalPrototype(controls, pair);
                        }});
}
