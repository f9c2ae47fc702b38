#pragma once
// What the classical families (Butterworth, Chebyshev I and II, Hourglass, elliptic) and
// the classical conversion are functions of, and what they hand back.
//
// Each family is one function from ClassicalInputs to a ClassicalResult; it reads no
// process-wide value and writes none. Its Build…Prototype() wrapper takes the inputs from
// the design values, the caller's controls and classicalProto (CurrentClassicalInputs), calls it,
// and writes the result back (WriteClassicalResult): classicalProto, the values the build
// leaves behind for the tail and the conversion, and its refusals through the notices.

#include <optional>
#include <vector>

#include "app/notice.h"
#include "numeric/precise.h"
#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyp.h"

struct DesignControlState;

struct ClassicalInputs {
  int filterType = 2;      // the response-type code (the Chebyshev I start of the stop-band
                           // families places the user's zeros only for its own code, 3)
  int filterOrder = 0;     // n: the order, the larger one of an asymmetric band pass
  int filterOrderHi = 0;   // h: the other order of an asymmetric band pass, else 0
  // The pass band in rad/s: centre, width and edges.
  double passBandFrequency = 1.0;
  double passBandWidth = 0.0;
  double lowerBandEdge = 0.0;
  double upperBandEdge = 0.0;
  // The class; highPassClass also marks an asymmetric design built with its orders exchanged.
  bool lowPassClass = true;
  bool highPassClass = false;
  bool bandPassClass = false;
  bool bandStopClass = false;
  bool diplexerClass = false;  // either diplexer class
  long double passBandRipple = 0.0L;  // dB, negative
  double passBandAtten = -3.0102999566398125;  // the attenuation at the cut-off, dB, negative
  long double rippleFactor = 1.0L;    // epsilon of |H|^2 = 1/(1 + eps^2 |K|^2)
  bool standardCutOff = true;
  long double stopBandRatio = 1.1L;   // the ratio in use
  bool stopBandByAtten = false;
  double stopBandAtten = 60.0;        // dB, positive
  bool stopBandSearchActive = false;  // the attenuation search runs, the ratio is its trial
  int stopBandZeroCount = 0;
  polyl stopBandZeroRatios;           // the user's zeros as ratios, from index 1
  bool evenOrderModification = false;
  // "Zig Zag", "Mod Pass" and "Mod Stop", each checked and shown.
  bool zigZag = false;
  bool evenPass = false;
  bool evenStop = false;
  bool zigZagRetry = false;
  // Read by the conversion only: the cut-off scale and the square of the frequency the
  // even-order modification moved to DC.
  long double cutOffScale = 1.0L;
  long double evenOrderShift = 0.0L;
  // The characteristic function the build writes into, or none for a fresh one: its record
  // (the reference frequency in force, the texts) is carried, its coefficients are replaced
  // (and stay as they are where a build is refused before it writes them). It is read once,
  // at the start (a whole function is large to copy on every keystroke).
  const poly2l* start = nullptr;

  // passBandWidth / passBandFrequency.
  long double relativeBandwidth() const {
    return static_cast<long double>(passBandWidth) / static_cast<long double>(passBandFrequency);
  }
};

struct ClassicalResult {
  ClassicalResult() = default;
  explicit ClassicalResult(const poly2l& start) : function(start) {}

  poly2l function;  // the characteristic function K, valid unless refused
  std::vector<morvane::Notice> refusals;  // in the order they are shown
  // The values the build leaves behind, where it writes them.
  std::optional<long double> rippleFactor;
  std::optional<long double> cutOffScale;
  std::optional<long double> evenOrderMapConstant;
  std::optional<long double> evenOrderShift;
  std::optional<long double> stopBandRatio;
  std::optional<bool> stopBandRatioSolved;
  std::optional<long double> solvedRatio;           // also the entered and the found ratio
  std::optional<long double> stopBandFrequencyRatio;  // the ratio the stop-band frequency follows
  bool stopBandSearchEnded = false;                   // the search's mark cleared
  std::optional<poly2p> preciseFunction;               // the whole multi-precision copy
  std::optional<polyp> preciseNumerator;               // only its numerator
  std::optional<precise> preciseGain;

  // A refusal: the box's lines, and the function invalid.
  void refuse(const char* line1);
  void refuse(const char* line1, const char* line2);
  // What a nested build wrote, as if written here in its turn.
  void take(const ClassicalResult& nested);
};

// The result a build starts from: its function the inputs' start, nothing written yet.
ClassicalResult StartClassicalResult(const ClassicalInputs& in);

// The inputs as the design values, the controls and classicalProto give them. The
// families that read no control (Butterworth, Chebyshev I and the conversion) take the
// form without controls: their zig-zag and even-order boxes stay off.
ClassicalInputs CurrentClassicalInputs();
ClassicalInputs CurrentClassicalInputs(const DesignControlState& controls);
// Writes classicalProto and the values left behind, then shows the refusals.
void WriteClassicalResult(const ClassicalResult& r);

// The conversion's result: H (numerator, denominator and frequency scale) and K as the
// conversion leaves it (numerator monic or normalised, reference frequency moved).
struct ConversionResult {
  explicit ConversionResult(const poly2l& k) : function(k) {}

  poly2l prototype;
  poly2l function;
};
