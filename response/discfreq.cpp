#include "response/discfreq.h"

#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "poly/evaluate.h"
#include "response/freqkernel.h"
#include "response/freqrecord.h"
#include "synthesis/discrete.h"

namespace {

enum class Drawn { taps, function, cascade, parallel };

// Which form of the discrete function the snapshot says to draw.
Drawn DrawnForm(const param& p) {
  if (p.fir) return Drawn::taps;
  if (p.filterType == filterTypeCode(FilterType::Custom) && p.customType == 0) return Drawn::function;
  if (p.bilinear || p.matchedZ || p.impulseModified || p.stepModified || p.filterType == filterTypeCode(FilterType::Custom)) return Drawn::cascade;
  return Drawn::parallel;
}

// The form is part of the build's result: an emptied set or taps that were not made
// would draw a constant, not the design.
bool Present(Drawn form) {
  switch (form) {
    case Drawn::taps: return firTaps.flag != 0;
    case Drawn::function: return true;
    case Drawn::cascade: return discreteCascade.valid != 0 && discreteCascade.count > 0;
    case Drawn::parallel: return discreteParallel.valid != 0 && discreteParallel.count > 0;
  }
  return false;
}

}  // namespace

void ComputeDiscreteFreqResponse(data& record, const DesignControlState& controls) {
  if (FrequencyResponseUpToDate(record)) return;
  // This build is not for the transfer-function window's copies.
  zfuncRefreshRequested = 0;
  BuildDiscreteTransferFunction(controls);
  const Drawn form = DrawnForm(discreteFunction.design);
  if (!discreteFunction.valid || !Present(form)) {
    record.valid = 0;
    return;
  }
  SetUpFrequencyRecord(record, graphFrequency, "Discrete Frequency Response");

  // The sample period in extended precision, so that w T is formed once per point. A
  // cascade goes through the double kernel; the other forms are summed in extended precision.
  const long double t = samplePeriod;
  if (form == Drawn::cascade) {
    SweepCascadeOnCircle(record, 1.001L, discreteCascade, t);
  } else {
    SweepWithDifferenceDelay(record, 1.001L, [&](std::span<const long double> w, std::span<complexl> out) {
      std::vector<long double> theta(w.size());
      for (std::size_t i = 0; i < w.size(); ++i) theta[i] = w[i] * t;
      const std::span<const long double> angles(theta);
      switch (form) {
        case Drawn::taps:
          for (std::size_t i = 0; i < w.size(); ++i) out[i] = valueAt(firTaps, Exp(complexl(0.0L, theta[i])));
          break;
        case Drawn::function:
          for (std::size_t i = 0; i < w.size(); ++i) out[i] = discreteFunction.valueAt(Exp(complexl(0.0L, theta[i])));
          break;
        case Drawn::cascade: discreteCascade.valuesOnCircle(angles, out); break;
        case Drawn::parallel: discreteParallel.valuesOnCircle(angles, out); break;
      }
    });
  }

  record.snapshot.discrete = true;
  CaptureDesignParam(record.snapshot);
  record.graphKind = graphFrequency;
  record.isBaseCopy = 0;
  record.valid = 1;
}
