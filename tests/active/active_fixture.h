#pragma once
// Designs for the active-circuit tests (the discrete tests' fresh design state and their
// continuous rebuild), the build options of a plain panel, and each stage's transfer
// function from the node tables of the stage networks (data/stage_networks.inc, written by
// stage_networks.py from the networks alone), evaluated at the element values of a circuit.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/build.h"
#include "active/buildoptions.h"
#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "poly/polyl.h"
#include "poly/polyml.h"
#include "synthesis/discrete.h"
#include "tests/synthesis/discrete_fixture.h"

namespace active {

struct Term {
  int coefficient;
  std::vector<int> positions;
};
struct Network {
  const char* name;
  std::vector<Term> numerator;
  std::vector<Term> denominator;
};

inline const std::vector<Network>& Networks() {
  static const std::vector<Network> networks = {
#include "tests/active/data/stage_networks.inc"
  };
  return networks;
}

inline const Network& NetworkNamed(const std::string& name) {
  for (const Network& n : Networks())
    if (name == n.name) return n;
  ADD_FAILURE() << "no network " << name;
  return Networks().front();
}

// Yk = Gk + s Ck of element position k: a present resistor of value 0 is a short (the
// conductance 1e10 / Rc), an absent element adds nothing.
inline polyl Admittance(const actstage& s, int k) {
  polyl y;
  if (s.hasR[k]) y.c[0] = s.R[k] == 0.0L ? 1e10L / s.rcon : 1.0L / s.R[k];
  if (s.hasC[k]) {
    y.degree = 1;
    y.c[1] = s.C[k];
  }
  return y;
}

inline polyl Evaluate(const std::vector<Term>& terms, const actstage& s) {
  polyl sum;
  for (const Term& t : terms) {
    polyl p(static_cast<long double>(t.coefficient));
    for (int k : t.positions) p = p * Admittance(s, k);
    sum = sum + p;
  }
  // the top terms that cancel exactly
  while (sum.degree > 0 && sum.c[sum.degree] == 0.0L) --sum.degree;
  return sum;
}

// Yk(z) of a switched-capacitor stage's element position k: a capacitor C gives C (z - 1),
// a positive switched capacitor x in a resistor slot x z, a negative one -x.
inline polyl AdmittanceZ(const actstage& s, int k) {
  polyl y;
  if (s.hasC[k]) {
    y.degree = 1;
    y.c[1] = s.C[k];
    y.c[0] = -s.C[k];
  }
  if (s.hasR[k] && s.swR[k] > 0) {
    y.degree = 1;
    y.c[1] += s.R[k];
  }
  if (s.hasR[k] && s.swR[k] < 0) y.c[0] -= s.R[k];
  return y;
}

inline polyl EvaluateZ(const std::vector<Term>& terms, const actstage& s) {
  polyl sum;
  for (const Term& t : terms) {
    polyl p(static_cast<long double>(t.coefficient));
    for (int k : t.positions) p = p * AdmittanceZ(s, k);
    sum = sum + p;
  }
  while (sum.degree > 0 && sum.c[sum.degree] == 0.0L) --sum.degree;
  return sum;
}

struct StageFunction {
  polyl numerator;
  polyl denominator;
  std::string network;
  complexl at(complexl s) const {
    complexl n(0.0L, 0.0L), d(0.0L, 0.0L);
    for (int i = numerator.degree; i >= 0; --i) n = n * s + complexl(numerator.c[i], 0.0L);
    for (int i = denominator.degree; i >= 0; --i) d = d * s + complexl(denominator.c[i], 0.0L);
    return n / d;
  }
};

// The network a stage of these types is, by the output and input rules of its circuit.
inline StageFunction StageOf(const actstage& s) {
  std::string name;
  switch (s.type) {
    case 1:
    case 2: {
      const bool opAmp1 = s.polarity == 1 || (s.type == 2 && s.lowpassT2 == 0);
      const bool inputRc = s.hasR[22] || s.hasC[22];
      name = std::string("thomas_out") + (opAmp1 ? "1" : "2") + (inputRc ? "_input_rc" : "");
      break;
    }
    case 3: {
      const bool shortFeedback = !(s.hasR[4] && s.R[4] != 0.0L) && !s.hasC[4];
      name = shortFeedback ? "first_order_3_follower" : "first_order_3";
      break;
    }
    case 7: name = s.hasR[9] || s.hasC[9] ? "gic_divider" : "gic"; break;
    case 10: {
      const int output = s.polarity == 1 ? 1 : (s.polarity == 2 ? 2 : 0);
      name = "akerberg_mossberg_out" + std::to_string(output) + (s.hasR[22] || s.hasC[22] ? "_input_rc" : "");
      break;
    }
    case 4: name = "first_order_4"; break;
    case 5: name = "first_order_5"; break;
    case 6: name = "first_order_6"; break;
    default: ADD_FAILURE() << "no network for type " << s.type; return {};
  }
  const Network& n = NetworkNamed(name);
  return {Evaluate(n.numerator, s), Evaluate(n.denominator, s), name};
}

// A switched-capacitor stage's H(z) from its network with the z-domain element forms.
inline StageFunction SwitchedStageOf(const actstage& s) {
  std::string name;
  switch (s.type) {
    case 12:
    case 13: name = "switched_biquad"; break;
    case 4: name = "first_order_4"; break;
    default: ADD_FAILURE() << "no switched network for type " << s.type; return {};
  }
  const Network& n = NetworkNamed(name);
  return {EvaluateZ(n.numerator, s), EvaluateZ(n.denominator, s), name};
}

// A set of one section num/den (coefficients from the highest power down) with its pole
// frequency and Q, and an overall constant of 1.
inline std::unique_ptr<polyml> Section(const std::vector<long double>& num, const std::vector<long double>& den,
                                       long double w = 1000.0L, long double q = 1.0L) {
  auto m = std::make_unique<polyml>();
  m->count = 1;
  polyl n, d;
  n.degree = static_cast<int>(num.size()) - 1;
  d.degree = static_cast<int>(den.size()) - 1;
  for (size_t i = 0; i < num.size(); ++i) n.c[n.degree - static_cast<int>(i)] = num[i];
  for (size_t i = 0; i < den.size(); ++i) d.c[d.degree - static_cast<int>(i)] = den[i];
  m->section[1].numerator = polysl(n);
  m->section[1].denominator = polysl(d);
  m->poleFrequency[1] = w;
  m->poleQ[1] = q;
  m->overallConstant = 1.0L;
  return m;
}

inline long double Rel(long double got, long double want) {
  return want == 0.0L ? std::fabs(got) : std::fabs(got - want) / std::fabs(want);
}

// The transformation the design values hold now, as the Circuits command reads it.
inline DiscreteTransformation TransformationInDesignValues() {
  DiscreteTransformation t;
  t.code = digitalTransform;
  t.prewarp = prewarpOn != 0;
  t.samplePeriodSeconds = samplePeriod;
  return t;
}

// Item i of "Digital Transformation" ("Bilinear", "Matched Z", "Imp Invar", "Step Invar",
// "Imp Mod", "Step Mod") selected in the design values as the window's click would: its
// code set and the digital and switched-capacitor results marked stale; the controls are
// the fixture's, which a selection in the design values leaves alone.
inline SelectedTransformation SelectTransformationInDesignValues(int item) {
  static constexpr int codes[6] = {0, 1, 2, 3, 5, 6};
  if (item >= 0 && item < 6) digitalTransform = codes[item];
  InvalidateDigitalResults();
  InvalidateSwitchedCapResults();
  return {TransformationInDesignValues(), CurrentDesignControls()};
}

// The panel of a plain build: R Constant 10k, gain 1, every option off; the mode and the
// transformation as the design values hold them when it is made, and the controls of the
// discrete build as the fixture's reader gives them then.
inline ActiveBuildOptions PlainOptions(long double gain = 1.0L) {
  ActiveBuildOptions o;
  o.panelGain = gain;
  o.resistiveConstant = 1e4L;
  o.switchedDesign = switchedCapMode != 0;
  o.firTapDesign = firDesign != 0;
  o.transformation = TransformationInDesignValues();
  o.ladderControls.passBandRippleDb = passBandRipple;
  o.designControls = CurrentDesignControls();
  o.ladderControls.network.designControls = std::make_shared<const DesignControlState>(o.designControls);
  return o;
}

class Fixture : public discrete::Fixture {
 protected:
  void SetUp() override {
    discrete::Fixture::SetUp();
    activeMode = 1;
    passiveMode = 0;
  }
  static void LowPass(int type, int order, long double rippleDb = 0.0L, long double ratio = 1.1L) {
    working::Type(type, order, rippleDb, ratio);
    working::Class(1, 0, 0, 0);
    passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
  }
  static void HighPass(int type, int order) {
    working::Type(type, order);
    working::Class(0, 1, 0, 0);
    passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
  }
  // Centre 1 kHz and width 200 Hz: the edges f (sqrt(1 + (b/2)^2) -+ b/2) with b = 0.2.
  static void BandPass(int type, int order, long double rippleDb = 0.0L) {
    working::Type(type, order, rippleDb);
    working::Class(0, 0, 1, 0);
    const long double w0 = working::twoPi * 1000.0L, half = 0.1L;
    working::Band(w0 * (sqrtl(1.0L + half * half) - half), w0 * (sqrtl(1.0L + half * half) + half));
  }
  // The design made a switched-capacitor one sampled at 50 kHz (transform 0 bilinear, 1
  // matched z), its continuous and discrete functions rebuilt.
  void SwitchedDesign(int transform) {
    switchedCapMode = 1;
    digitalMode = 0;
    activeMode = 0;
    digitalTransform = transform;
    samplePeriod = 1.0 / 50000.0;
    // The circuit's record takes its period from the clock edit, as the window's build
    // does: without one it is 1e50, and its analyses evaluate z = exp(j w 1e50), a point
    // that rounding places anywhere on the unit circle.
    controls.clockRateText = "50K";
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(controls);
  }
  // The design's prototype and function rebuilt, as a change of the design does, then the
  // circuit.
  StageOutcome Build(Actcir& c, int code, const ActiveBuildOptions& o) {
    classicalProto.valid = protoFunction.valid = protoCompanion.valid = 0;
    workingFunction.valid = 0;
    return BuildActiveCircuit(c, o.resistiveConstant, o.panelGain, code, o);
  }
};

}  // namespace active
