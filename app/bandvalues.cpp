#include "app/bandvalues.h"

#include <algorithm>
#include <cmath>

#include "app/designvalues.h"

namespace {
constexpr long double tinyDivisor = 1e-100L;
long double atLeastTiny(long double x) { return std::max(tinyDivisor, x); }
}  // namespace

BandEdges EdgesAroundCentre(long double centre, long double width) {
  const long double w = std::fabs(width);
  // The larger root's magnitude has no cancellation; the smaller comes from the product.
  // hypot keeps huge typed values from overflowing on the way; an infinite centre has both
  // edges at infinity rather than an undefined lower one.
  const long double above = (w + std::hypot(w, 2.0L * centre)) / 2.0L;
  if (std::isinf(centre)) return {above, above};
  const long double below = above > 0.0L ? centre * (centre / above) : 0.0L;
  return {below, above};
}

bool CentreGiven() { return bandEntryMarks[0] != 0; }
bool WidthGiven() { return bandEntryMarks[1] != 0; }
bool EdgesGiven() { return bandEntryMarks[2] != 0; }

void CompleteBandCentreAndWidth() {
  const long double lower = lowerBandEdge;
  const long double upper = upperBandEdge;
  // A negative corner typed as "r1" must not make the centre NaN.
  if (!CentreGiven()) passBandFrequency = userPassBandFrequency = double(std::sqrt(std::fabs(lower * upper)));
  if (!WidthGiven()) passBandWidth = double(std::fabs(lower - upper));
}

void CompleteBand() {
  CompleteBandCentreAndWidth();
  if (!EdgesGiven()) {
    const BandEdges e = EdgesAroundCentre(passBandFrequency, passBandWidth);
    lowerBandEdge = double(e.below);
    upperBandEdge = double(e.above);
  }
}

// In extended precision throughout: the ratio is an extended real, and the frequency is
// rounded to its double once, from the extended product or quotient.
void StopBandRatioFromFrequency() {
  const long double fp = passBandFrequency, w = passBandWidth, fs = stopBandFrequency;
  if (lowPassClass) stopBandRatio = fs / atLeastTiny(fp);
  else if (highPassClass) stopBandRatio = fp / atLeastTiny(fs);
  else if (bandPassClass) stopBandRatio = fs / atLeastTiny(w);
  else if (bandStopClass) stopBandRatio = w / atLeastTiny(fs);
  else return;
  stopBandRatioEntered = stopBandRatio;
}

void StopBandFrequencyFromRatio() {
  const long double fp = passBandFrequency, w = passBandWidth, r = stopBandRatio;
  if (lowPassClass) stopBandFrequency = double(r * fp);
  else if (highPassClass) stopBandFrequency = double(fp / atLeastTiny(r));
  else if (bandPassClass) stopBandFrequency = double(r * w);
  else if (bandStopClass) stopBandFrequency = double(w / atLeastTiny(r));
}
