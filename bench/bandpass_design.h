#pragma once
// The design state the response benchmarks start from, and their Butterworth n 20 band
// pass between 1 and 2 kHz (centre sqrt(2) kHz) as the valid working function and cascade.

#include <cmath>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "gui/gui.h"
#include "numeric/constants.h"
#include "poly/rootl.h"
#include "prototype/objects.h"
#include "synthesis/assembly.h"

namespace benchdesign {

inline DesignControlState controls;

// Start-up values, the real prototype assembly, the controls read from `controls`.
inline void Fresh() {
  Application->OnModalLoop = nullptr;
  ResetDesignValues();
  ResetPrototypeObjects();
  controls = DesignControlState{};
  SetDesignControlReader([] { return controls; });
  InstallPrototypeAssembly();
  firstRecomputePending = 0;
}

// From a fresh state: the band values, the working function and its cascade; returns the
// low-pass prototype it was made from.
inline poly2l ButterworthBandPass20() {
  Fresh();
  const int n = 20;
  rootl poles;
  for (int k = 0; k < n; k += 2) {
    const long double a = pi * (2 * k + n + 1) / (2.0L * n);
    poles.root[++poles.count] = complexl(cosl(a), sinl(a));
    poles.root[++poles.count] = complexl(cosl(a), -sinl(a));
  }
  const long double w0 = twoPi * sqrtl(2e6L), b = twoPi * 1000 / w0;
  const poly2l prototype(polyl(1.0L), PolylOfRoots(poles));
  poly2l h = prototype;
  h.bandPass(b);
  h.numerator *= powl(b, n);
  h.scaleFrequency(1.0L / w0);
  filterType = 2;
  filterOrder = n;
  lowPassClass = 0;
  bandPassClass = 1;
  passBandFrequency = userPassBandFrequency = static_cast<double>(w0);
  lowerBandEdge = twoPi * 1000;
  upperBandEdge = twoPi * 2000;
  passBandWidth = upperBandEdge - lowerBandEdge;
  workingFunction = h;
  workingFunction.valid = 1;
  workingFunction.design.bandPass = true;
  workingCascade = polyml(h);
  workingCascade.valid = 1;
  return prototype;
}

}  // namespace benchdesign
