#pragma once
// The custom magnitude fit: a cascade of second-order sections (one first-order section
// for odd orders) fitted to a table of frequencies and dB magnitudes. It starts from the
// Gaussian prototype of the order, optionally gives sections transmission zeros spread
// geometrically between two limits, and improves one coefficient at a time by
// finite-difference Newton steps (towards zero error during the first 100 iterations,
// then towards the minimum) until the RMS error is below 1e-5 dB or 500 iterations have
// run. A table that rises from its lowest to its highest frequency is fitted as a high
// pass. Frequencies are normalised to F0, the geometric mean of the table's extremes.

#include <array>
#include <string>
#include <vector>

#include "poly/poly2l.h"
#include "prototype/bessel.h"

struct DesignControlState;

struct CustomFitInput {
  int order = 1;
  std::vector<std::array<std::string, 2>> rows;  // frequency, dB; ends at a frequency of 0
  bool hertz = false;
  bool transmissionZeros = false;
  std::string zeroCountText = "0";
  std::string zeroMinText = "1", zeroMaxText = "10";
  std::string maxQText = "2.0", minQText = "0.25";
  CutOffPlacement gaussianCutOff;  // the start's cut-off, as the Gaussian builder has it
};

enum class CustomFitRefusal { none, emptyTable, qLimits, zeroLimits };

// One section of the fit: numerator of degree 0 or 2 (num[0] + num[2] s^2, num[1] 0),
// monic denominator s + den[0] or s^2 + den[1] s + den[0].
struct FitSection {
  int order = 2;
  int numeratorDegree = 0;
  long double num[3] = {1.0L, 0.0L, 0.0L};
  long double den[3] = {0.0L, 0.0L, 1.0L};
};

struct FitCascade {
  static constexpr int capacity = 10;
  int count = 0;
  long double gain = 1.0L;
  FitSection section[capacity + 1];  // 1..count
};

struct CustomFitResult {
  CustomFitRefusal refusal = CustomFitRefusal::none;
  poly2l function;            // the low-pass prototype, gain 1 at DC
  bool highPass = false;
  long double referenceFrequency = 0.0L;  // F0 in rad/s
  long double error = 0.0L;   // RMS dB of the best set
  int iterations = 0;
  FitCascade start;           // the cascade the iteration started from (after the zeros)
  FitCascade best;            // the fitted cascade in the fitted class's form
};

CustomFitResult FitCustomMagnitudeTable(const CustomFitInput& input);

// The RMS dB error of a cascade against points w[i], m[i].
long double MagnitudeFitError(const FitCascade& g, const std::vector<long double>& w,
                              const std::vector<long double>& m);
// The gain set so that the cascade is x at DC (at infinity for a high pass).
void NormalizeFitGain(FitCascade& g, long double x, bool highPass);

// The fit as the driver runs it: controls and design values in; protoFunction, the
// class flags and passBandFrequency out, or one error box and nothing changed. The
// hourglass cursor is shown while it runs.
void FitCustomMagnitude(const DesignControlState& controls);
