#include "synthesis/network.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/polyml.h"
#include "poly/resultkeeps.h"
#include "prototype/chebyshev.h"
#include "prototype/halfplane.h"
#include "synthesis/recompute.h"
#include "synthesis/reflection.h"
#include "numeric/precise.h"
#include "poly/polyp.h"
#include "synthesis/reflectionzigzag.h"

namespace {

bool Edited(const data& record) { return record.polesEdited || record.zerosEdited; }

// A doubly terminated ladder passes at most the power the source offers: |rho|^2 >= 0 on
// the whole axis, checked at w = 0, at 4001 points from 1e-4 to 1e4 (the prototype side,
// pass band at 1) and at infinity, to rounding of D(jw)D(-jw).
bool PassiveGainAllowed(const polyl& p, const polyl& dd) {
  const auto onAxis = [](const polyl& q, long double w) {
    long double v = 0.0L, power = 1.0L;
    for (int k = 0; k <= q.degree; k += 2) {
      v += ((k / 2) % 2 == 0 ? 1.0L : -1.0L) * q.c[k] * power;
      power *= w * w;
    }
    return v;
  };
  for (int i = -1; i <= 4000; ++i) {
    const long double w = i < 0 ? 0.0L : powl(10.0L, -4.0L + i * 0.002L);
    if (onAxis(p, w) < -1e-9L * AbsL(onAxis(dd, w))) return false;
  }
  return ((p.degree / 2) % 2 == 0 ? 1.0L : -1.0L) * p.c[p.degree] >= 0.0L;
}

}  // namespace

bool HoldsTerminationBelowDcLoss(const DesignControlState& controls) {
  return HoldsTerminationBelowDcLoss(controls.evenPass.on());
}

bool HoldsTerminationBelowDcLoss(bool evenPassModification) {
  return filterOrder % 2 == 0 && filterOrderHi == 0 &&
         ((filterType == filterTypeCode(FilterType::ChebyshevI) && !evenOrderModification) || (filterType == filterTypeCode(FilterType::Elliptic) && !evenPassModification));
}

long double NetworkSourceRatio(long double r, long double rippleDb) {
  const long double e2 = powl(10.0L, AbsL(rippleDb) / 10.0L) - 1.0L;
  const long double bound = (1.0L + 2.0L * e2 + 2.0L * sqrtl(e2 * e2 + e2)) * 1.000001L;
  if (r > 1.0L) r = 1.0L / r;
  return std::min(r, 1.0L / bound);
}

poly2l EvenOddSplit(const polyl& d) {
  poly2l split;
  const int n = d.degree;
  split.numerator.degree = n;
  split.denominator.degree = std::max(n - 1, 0);
  for (int i = 0; i <= n; ++i) {
    if ((n - i) % 2 == 0) {
      split.numerator.c[i] = d.c[i];
      if (i <= split.denominator.degree) split.denominator.c[i] = 0.0L;
    } else {
      split.denominator.c[i] = d.c[i];
      split.numerator.c[i] = 0.0L;
    }
  }
  return split;
}

NetworkControls NetworkControlsOf(const DesignControlState& controls) {
  return {.sPlaneWindowExists = controls.sPlaneWindowExists,
          .sPlaneWindowVisible = controls.sPlaneWindowVisible,
          .sPlanePrototype = controls.sPlaneProto.checked,
          .typedActualFunction = controls.customDefinitionItem == 1,
          .zigZagShown = controls.zigZag.on(),
          .evenPassModification = controls.evenPass.on(),
          .sourceResistorText = controls.sourceResistorText,
          .designControls = std::make_shared<const DesignControlState>(controls)};
}

NetworkTerminations DesignTerminations(const NetworkControls& controls) {
  NetworkTerminations t;
  t.line = lineRequest != 0;
  t.source = t.line ? lineSourceResistance : static_cast<long double>(sourceResistance);
  t.load = t.line ? lineLoadResistance : static_cast<long double>(loadResistance);
  t.statedSource = t.line ? lineSourceResistance : ParseEngValue(controls.sourceResistorText);
  return t;
}

void BuildNetworkFunctions(const NetworkControls& controls, WorkingFunctionHandOn* asked) {
  if (reflectionFunction.valid) return;
  WorkingFunctionHandOn* const handOn = HandOnFor(asked);
  if (!workingFunction.valid) {
    if (controls.designControls == nullptr) return;
    RecomputeTransferFunction(*controls.designControls, {.handOn = handOn});
    if (!workingFunction.valid) return;
  }
  BuildNetworkFunctions(DesignTerminations(controls), controls, handOn);
}

namespace {

// What this design asks of its network: the edits and the road it came by, its type and
// terminations, and the source-to-load ratio r the network is built for (the even-order rule
// lowers the source: rs then holds the lowered one).
struct NetworkConditions {
  bool transferEdit = false;   // the function is a typed "Act S" one or an edited s-plane plot
  bool prototypeEdit = false;  // the s-plane window shows an edited prototype
  bool customActual = false;   // a typed "Act S" function as it stands
  bool classical = false;
  bool classicalEqual = false;  // classical, with the terminations equal as stated
  bool zigZagShown = false;
  bool diplexer = false;
  bool delayType = false;
  long double rs = 0.0L, rl = 0.0L, r = 0.0L;
};

NetworkConditions conditionsOf(const NetworkTerminations& terminations, const NetworkControls& controls) {
  NetworkConditions c;
  const bool planeShown = controls.sPlaneWindowExists && controls.sPlaneWindowVisible;
  c.transferEdit = (filterType == filterTypeCode(FilterType::Custom) && controls.typedActualFunction) ||
                   (planeShown && !controls.sPlanePrototype && Edited(sPlaneGraph));
  c.prototypeEdit = planeShown && controls.sPlanePrototype && Edited(protoPlaneGraph);
  c.customActual = filterType == filterTypeCode(FilterType::Custom) && controls.typedActualFunction && !c.prototypeEdit &&
                   !(planeShown && !controls.sPlanePrototype && Edited(sPlaneGraph));
  c.rs = terminations.source;
  c.rl = terminations.load;
  c.classical = classicalType(filterType);
  c.classicalEqual = c.classical && c.rs == c.rl && !sPlaneGraph.setsChanged && !protoPlaneGraph.setsChanged;
  c.zigZagShown = controls.zigZagShown;
  c.diplexer = diplexer1Class || diplexer2Class;
  c.delayType = filterType == filterTypeCode(FilterType::Delay);
  c.r = c.diplexer || c.rl == 0.0L ? 0.0L : c.rs / c.rl;
  if (!c.diplexer && HoldsTerminationBelowDcLoss(controls.evenPassModification)) {
    c.r = NetworkSourceRatio(c.r, passBandRipple);
    c.rs = c.r * c.rl;
  }
  return c;
}

// The transfer function on the prototype side, scaled by the terminations' divider and
// made monic in its denominator (rho = F/D with a monic F needs a monic D).
poly2l prototypeSideTransfer(const NetworkConditions& c) {
  const polyl& cn = protoCompanion.numerator;
  const polyl& cd = protoCompanion.denominator;
  long double g = 1.0L;
  if (filterOrderHi == 0) {
    g = cn.c[0] != 0.0L ? cd.c[0] / cn.c[0] : cd.c[cd.degree] / cn.c[cn.degree];
  } else if (filterType == filterTypeCode(FilterType::ChebyshevI) && bandPassClass && filterOrder % 2 == 0 && filterOrderHi % 2 == 0) {
    g = powl(10.0L, 0.05L * passBandRipple);
  }
  const long double k = c.rl / (c.rs + c.rl);
  poly2l t = protoCompanion;
  t.numerator *= g * k;
  t.normalize();
  return t;
}

// The Butterworth clean-up gives D(s)D(-s) its exact form.
bool butterworthCleaned() {
  return filterType == filterTypeCode(FilterType::Butterworth) && filterOrderHi == 0 && !sPlaneGraph.setsChanged && !protoPlaneGraph.setsChanged;
}

struct ZeroChoice {
  bool equalTerminations = false;  // the terminations the network is built for, as given
  bool classicalArg = false;
  bool zigZagOdd = false;
  bool editing = false;
  long double zeroFrequency = 0.0L;
};

// F of a classical design from its characteristic function: as it stands for equal
// terminations, else from |K|^2 + rho0^2 (|K|^2 + 1) at the level its terminations allow.
polyl classicalReflectionNumerator(const NetworkConditions& c, const NetworkTerminations& terminations,
                                   const ZeroChoice& choice, bool& fromCharacteristic) {
  const param& snap = workingFunction.design;
  const bool snapEqual = terminations.statedEqual.value_or(
      terminations.line ? snap.lineSourceResistance == snap.lineLoadResistance
                        : snap.sourceResistance == snap.loadResistance);
  const long double r = c.r;
  if (!terminationSearchActive &&
      (r == 1.0L || ((filterType == filterTypeCode(FilterType::ChebyshevI) || filterType == filterTypeCode(FilterType::Hourglass) || filterType == filterTypeCode(FilterType::Elliptic)) && snapEqual))) {
    fromCharacteristic = true;
    return Normalized(classicalProto.numerator);
  }
  // K scaled to the ripple at the pass-band edge, in a copy: the kept prototype is the next
  // build's input, and scaling it again would round it again.
  const long double w = filterOrderHi != 0 ? upperBandEdge / passBandFrequency : 1.0L;
  poly2l characteristic = classicalProto;
  const long double level = Abs(characteristic.valueAt(complexl(0.0L, w)));
  characteristic.numerator /= level;
  characteristic.numerator *= rippleFactor;
  poly2l cc = characteristic;
  mirrorProduct(cc);
  const long double rho0 = (1.0L - r) / (1.0L + r);
  // At the zeros of K the reflection is rho0 only where |T| peaks at its DC value;
  // with T normalised to DC and |K(0)| > 0 the level there is lower. An asymmetric
  // band pass is not normalised to DC (its DC lies in a stop band): rho0 holds.
  const polyl& kd = characteristic.denominator;
  const long double k0 = kd.c[0] != 0.0L ? AbsL(characteristic.numerator.c[0] / kd.c[0]) : 0.0L;
  const long double effective = std::max(0.0L, rho0 * rho0 - (1.0L - rho0 * rho0) * k0 * k0);
  auto numeratorFor = [&](long double rho2) {
    const polyp exact = MirrorProductPrecise(characteristic.numerator) +
                        MirrorProductPrecise(characteristic.denominator) * precise(rho2);
    rootl found;
    return SelectReflectionZeros(cc.numerator + cc.denominator * rho2, choice.classicalArg, choice.zigZagOdd,
                                 choice.editing, choice.zeroFrequency, found, &exact, choice.equalTerminations);
  };
  return numeratorFor(filterOrderHi == 0 ? effective : rho0 * rho0);
}

// F from D(s)D(-s) - 4 r N(s)N(-s); false after the refusal of a typed function whose gain
// no passive ladder passes.
bool generalReflectionNumerator(const NetworkConditions& c, const poly2l& t, const poly2l& m,
                                const ZeroChoice& choice, polyl& f) {
  const polyl p = m.denominator - m.numerator * (4.0L * c.r);
  // A typed function may ask for more than the source offers: no ladder passes it.
  if (c.customActual && !PassiveGainAllowed(p, m.denominator)) {
    morvane::ShowNotice("ERROR!", "The Custom Function's Gain Exceeds",
                        std::string("What a Passive Ladder Between Its Terminations Passes"));
    ladderFunction.valid = ladderFunction2.valid = 0;
    return false;
  }
  // The Butterworth clean-up already gives D(s)D(-s) its exact form.
  const bool cleaned = butterworthCleaned();
  const polyp exact = MirrorProductPrecise(t.denominator) + MirrorProductPrecise(t.numerator) * precise(-4.0L * c.r);
  rootl found;
  f = SelectReflectionZeros(p, choice.classicalArg, choice.zigZagOdd, choice.editing, choice.zeroFrequency, found,
                            cleaned ? nullptr : &exact, choice.equalTerminations);
  return true;
}

// rho = F/D into reflectionWork and, unless the function is an edited one, its sections
// into reflectionCascade; an asymmetric classical band keeps its zeros displaced, in rad/s.
void formReflection(const polyl& f, const polyl& d, bool transferEdit, const ResultKeeps& keeps) {
  reflectionWork.numerator = f;
  reflectionWork.denominator = d;
  if (filterOrderHi != 0 && classicalProtoBuilt) {
    rootl zeros(f), poles(d);
    displaceNarrowBand(zeros);
    displaceNarrowBand(poles);
    reflectionZeros = zeros;
    reflectionWork.numerator = PolylOfRoots(zeros);
    reflectionWork.denominator = PolylOfRoots(poles);
    if (!transferEdit) reflectionCascade = PairIntoSections(zeros, poles, reflectionWork);
    for (int i = 1; i <= reflectionZeros.count; ++i) reflectionZeros.root[i] = reflectionZeros.root[i] * passBandFrequency;
  } else if (!transferEdit) {
    reflectionCascade.factor(reflectionWork, keeps.rootLists);
  }
}

// The ladder's driving-point function (D + F)/(D - F), its higher degree on top, scaled to
// a unit constant term.
void formLadderFunction() {
  const polyl& rf = reflectionWork.numerator;
  const polyl& rd = reflectionWork.denominator;
  ladderFunction.numerator = rd + rf;
  ladderFunction.denominator = rd - rf;
  if (ladderFunction.denominator.degree > ladderFunction.numerator.degree) ladderFunction.invert();
  ladderFunction.denominator.degree = std::max(ladderFunction.numerator.degree - 1, 0);
  const long double c0 = ladderFunction.numerator.c[0];
  if (c0 != 0.0L) {
    ladderFunction.denominator /= c0;
    ladderFunction.numerator /= c0;
  }
  if (filterOrderHi != 0) ladderFunction.denominator.c[0] = 0.0L;
}

// The doubly terminated network: rho from the prototype-side T and the ladder functions.
// False after a refusal, which has shown its box.
bool formDoublyTerminated(const NetworkConditions& c, const NetworkTerminations& terminations,
                          const NetworkControls& controls, const poly2l& t, const poly2l& m, bool& ladderFormed,
                          bool& fromCharacteristic, const ResultKeeps& keeps) {
  const polyl& d = t.denominator;
  if (m.denominator.degree <= 0) {
    ladderFunction = 1.0L;
    ladderFormed = true;
    reflectionWork = 1.0L;
    reflectionCascade = MakeSingleSectionSet(reflectionWork);
    return true;
  }
  ZeroChoice choice;
  choice.equalTerminations = terminations.source == terminations.load;
  choice.classicalArg = c.classicalEqual && filterOrderHi == 0;
  choice.zigZagOdd = c.zigZagShown && filterOrder % 2 == 1;
  choice.editing = PoleZeroEditing(controls.sPlaneWindowExists, controls.sPlanePrototype);
  choice.zeroFrequency =
      c.classicalEqual && filterOrderHi != 0 && !c.zigZagShown ? protoFunction.design.frequencyScale : 0.0L;
  polyl f;
  if (c.classical && !c.transferEdit && !c.prototypeEdit) {
    f = classicalReflectionNumerator(c, terminations, choice, fromCharacteristic);
  } else if (!generalReflectionNumerator(c, t, m, choice, f)) {
    return false;
  }
  // F comes monic, which is its scale only while T vanishes at infinity. Where N and
  // D share their degree, |rho(inf)|^2 = 1 - 4 r |T(inf)|^2 sets F's top coefficient.
  // (The delay type's all-pass gives F = D; its level is set below.)
  if (t.numerator.degree == d.degree && !c.delayType) {
    const long double top = t.numerator.c[t.numerator.degree];
    f *= sqrtl(std::max(0.0L, 1.0L - 4.0L * c.r * top * top));
  }
  formReflection(f, d, c.transferEdit, keeps);
  if (!c.delayType) {
    formLadderFunction();
    ladderFormed = true;
  }
  return true;
}

GeneratorPair generatorPairOf(const NetworkTerminations& terminations) {
  return terminations.generatorPair ? *terminations.generatorPair : GeneratorPair{sourceResistance, loadResistance};
}

// reflectionFunction from reflectionWork with the design's snapshot, carried to the class
// (a termination search keeps it on the prototype side, and the working function with it).
void finishReflection(const NetworkConditions& c, const NetworkTerminations& terminations, bool fromCharacteristic) {
  reflectionFunction.numerator = reflectionWork.numerator;
  reflectionFunction.denominator = reflectionWork.denominator;
  std::copy(std::begin(reflectionWork.name), std::end(reflectionWork.name), std::begin(reflectionFunction.name));
  reflectionFunction.digits = reflectionWork.digits;
  reflectionFunction.design = reflectionWork.design;
  if (c.delayType) reflectionFunction.numerator *= (c.rs - c.rl) / (c.rs + c.rl);

  for (poly2l* h : {&ladderFunction, &reflectionFunction, &reflectionWork}) {
    CaptureDesignParam(h->design, generatorPairOf(terminations).load);
    h->design.frequencyScale = protoFunction.design.frequencyScale;
  }

  if (terminationSearchActive) {
    CaptureDesignParam(workingFunction.design, generatorPairOf(terminations).load);
    workingFunction.design.frequencyScale = protoFunction.design.frequencyScale;
    workingFunction = Normalized(workingFunction.scaledFrequency(1.0L / passBandFrequency));
    reflectionCascade.scaleFrequency(1.0L / passBandFrequency);
    reflectionWork.valid = 1;
    reflectionFunction.valid = 1;
    return;
  }

  const long double b = passBandWidth / passBandFrequency;
  const long double r = c.r;
  if (highPassClass && r != 0.0L) {
    reflectionFunction = reflectionFunction.highPass();
    reflectionCascade.highPass();
  } else if (bandPassClass) {
    if (r != 0.0L && filterOrderHi == 0) {
      reflectionFunction.bandPass(b);
      reflectionCascade.bandPass(b);
    }
    if (c.zigZagShown && passiveMode) {
      const GeneratorPair pair = generatorPairOf(terminations);
      ApplyZigZag(fromCharacteristic, pair.source == pair.load);
    }
  } else if (bandStopClass && r != 0.0L && filterOrderHi == 0) {
    reflectionFunction.bandStop(b);
    reflectionCascade.bandStop(b);
  }
  reflectionCascade.scaleFrequency(1.0L / passBandFrequency);
  reflectionFunction.valid = 1;
}

}  // namespace

void BuildNetworkFunctions(const NetworkTerminations& terminations, const NetworkControls& controls,
                           WorkingFunctionHandOn* asked) {
  if (reflectionFunction.valid) return;
  WorkingFunctionHandOn* const handOn = HandOnFor(asked);
  if (!workingFunction.valid) {
    if (controls.designControls == nullptr) return;
    RecomputeTransferFunction(*controls.designControls, {.handOn = handOn});
    if (!workingFunction.valid) return;
  }

  const NetworkConditions c = conditionsOf(terminations, controls);
  reflectionWork = 1.0L;

  // A typed "Act S" function is realised as it stands: the ladder's class transformation
  // would turn it into another filter. The class list is hidden for it, so a class chosen
  // for an earlier design may still be in force.
  if (c.customActual && (highPassClass || bandPassClass || bandStopClass || c.diplexer)) {
    morvane::ShowNotice("ERROR!", "A Custom \"Act S\" Function Builds Passive Circuits",
                        std::string("Only With the Low Pass Class in Force"));
    return;
  }

  if (c.rl == 0.0L) {
    morvane::ShowNotice("ERROR!", "Load Resistance Is zero", std::string("Load Resistance Must be non-zero"));
    workingFunction.valid = 0;
    return;
  }

  const poly2l t = prototypeSideTransfer(c);
  const polyl& d = t.denominator;
  poly2l m = t;
  mirrorProduct(m);
  if (butterworthCleaned())
    for (int i = 4 * protoZeros.count + 1; i < m.denominator.degree; ++i) m.denominator.c[i] = 0.0L;

  ladderFunction.numerator.degree = ladderFunction.denominator.degree = 0;
  ladderFunction2.numerator.degree = ladderFunction2.denominator.degree = 0;
  bool ladderFormed = false, ladder2Formed = false;
  bool fromCharacteristic = false;

  const bool singly = c.r == 0.0L || c.diplexer || m.denominator.c[0] == 0.0L;
  if (singly) {
    if (!c.delayType && m.denominator.c[0] != 0.0L) {
      ladderFunction.numerator = EvenOddSplit(d).numerator;
      ladderFunction.denominator = EvenOddSplit(d).denominator;
      ladderFormed = true;
    }
    // rho is the constant 1: the set holds it, not an earlier design's sections.
    reflectionCascade = MakeSingleSectionSet(poly2l(1.0L));
  } else {
    if (!formDoublyTerminated(c, terminations, controls, t, m, ladderFormed, fromCharacteristic, KeepsOf(handOn))) return;
    if (!c.delayType) {
      const poly2l split = EvenOddSplit(d);
      ladderFunction2.numerator = split.numerator;
      ladderFunction2.denominator = split.denominator;
      ladder2Formed = true;
    }
  }
  ladderFunction.valid = ladderFormed ? 1 : 0;
  ladderFunction2.valid = ladder2Formed ? 1 : 0;

  if (c.transferEdit) {
    reflectionFunction.valid = 1;
    return;
  }
  finishReflection(c, terminations, fromCharacteristic);
}
