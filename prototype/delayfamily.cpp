/*
 * Picks the builder for a filter-type code and lets it fill protoFunction. Both Bessel builders
 * are followed by FinishBesselPrototype, which works on the denominator they leave behind and so
 * cannot run before them. The return value tells whether the code belongs to this family, while
 * proceed tells whether the build succeeded.
 */
#include "prototype/delayfamily.h"

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "numeric/mathl.h"
#include "prototype/bessel.h"
#include "prototype/customfit.h"
#include "prototype/equiripple.h"
#include "prototype/matched.h"
#include "prototype/objects.h"

void FinishBesselPrototype(const DesignControlState& controls) {
  if (controls.linearStopBand.checked) {
    // The target is a magnitude, not dB: the standard cut-off is 1/sqrt(2), and an entered -6
    // gives about 0.501.
    const long double target = standardCutOff ? 0.70710678118654752440L
                                              : Pow10L(0.05L * static_cast<long double>(enteredCutOffAtten));
    const poly2l h = BesselStopBandForm(protoFunction.denominator, target);
    protoFunction.numerator = h.numerator;
    protoFunction.denominator = h.denominator;
  }
  protoFunction.design.frequencyScale = classicalProto.design.frequencyScale;
}

bool BuildDelayFamilyPrototype(int type, bool& proceed, const DesignControlState& controls) {
  proceed = true;
  switch (type) {
    case filterTypeCode(FilterType::CustomMagnitude):
      FitCustomMagnitude(controls);
      // Only the custom fit can clear proceed; the other cases leave it true.
      proceed = protoFunction.valid != 0;
      return true;
    case filterTypeCode(FilterType::Gaussian):
      BuildGaussianPrototype(controls);
      return true;
    case filterTypeCode(FilterType::Bessel):
      if (controls.besselEquiripple.checked) {
        BuildBesselEquirippleDelay(controls);
      } else {
        BuildBesselPrototype(controls);
      }
      FinishBesselPrototype(controls);
      return true;
    case filterTypeCode(FilterType::Matched):
      BuildMatchedPrototype();
      return true;
    case filterTypeCode(FilterType::Delay):
      if (controls.optimizeTime.checked) {
        BuildDelayTimeResponse();
      } else {
        BuildDelayAllPass(controls);
      }
      return true;
    default:
      return false;
  }
}
