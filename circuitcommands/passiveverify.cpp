/*
 * Judges a synthesised ladder by its response at three frequencies and warps the band edges of
 * line designs. PassiveCheckPoints turns the global design values and functions into points,
 * levels and tolerances, and PassiveCircuitPasses measures a circuit against them, so the points
 * must belong to the design that circuit was built for. MappedEdges writes warped edges into the
 * same globals by the tangent formula the check applies to its points. Mapping and restoring both
 * clear the functions' valid flags, so these need rebuilding before they are read again.
 */
#include "circuitcommands/passiveverify.h"

#include <algorithm>
#include <cmath>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "passive/analysis.h"

namespace {

circuit& slot(int array, int n) { return circuitSlots[array][n]; }

// The floor turns a zero magnitude into -6000 dB instead of minus infinity. A NaN also comes out
// as -6000, because std::max keeps its first argument when the comparison fails, so callers must
// test finiteness separately.
long double db(long double magnitude) { return 20.0L * std::log10(std::max(1e-300L, magnitude)); }

// The level of a plain divider a/(a + b) in dB; 0 when the sum is 0.
long double dividerDb(long double a, long double b) { return a + b == 0.0L ? 0.0L : 20.0L * std::log10(a / (a + b)); }

// Whether the design record is of a diplexer class.
bool diplexerDesign(const param& p) { return p.diplexer1 || p.diplexer2; }

}  // namespace

CircuitCheckPoints PassiveCheckPoints(const CheckPointChoices& choices) {
  CircuitCheckPoints p;
  const bool line = lineRequest != 0;
  const long double rs = line ? lineSourceResistance : static_cast<long double>(sourceResistance);
  const long double rl = line ? lineLoadResistance : static_cast<long double>(loadResistance);
  p.g0 = dividerDb(rl, rs);
  // With rs = 0 the current-source divider would take the logarithm of 0, so the voltage level
  // stands in.
  p.g1 = rs == 0.0L ? p.g0 : dividerDb(rs, rl);

  // r places the point on the stop-band side, as a multiple of the edge or of its distance from
  // the centre.
  long double r = 2.0L;
  if (!allPoleType(filterType)) {
    r = stopBandRatio;
  } else if (stopBandZeroCount > 0) {
    // Starting from 2 keeps r at 1 or less. Zero ratios of 1.6 and 3 give r = 0.8, which puts a
    // low pass's high point inside the edge. Entries of zero or below are skipped.
    long double smallest = 2.0L;
    for (int k = 1; k <= std::min(stopBandZeroCount, designValues.stopBandZeroRatios.degree); ++k)
      if (designValues.stopBandZeroRatios.c[k] > 0.0L) smallest = std::min(smallest, designValues.stopBandZeroRatios.c[k]);
    r = 0.5L * smallest;
  }

  const long double s = protoFunction.design.frequencyScale;
  const long double c = passBandFrequency, b = passBandWidth;
  // Upper edge of a band of the given width whose edges have c as geometric mean: c = 10 and width
  // 15 give (15 + 25) / 2 = 20, the lower edge being 5.
  const auto bandEdge = [c](long double width) {
    return (width + std::sqrt(width * width + 4.0L * c * c)) / 2.0L;
  };
  if (lowPassClass) {
    p.edge = c / s;
    p.high = p.edge * r;
    p.low = p.edge * 0.5L;
  } else if (highPassClass) {
    p.edge = c * s;
    p.high = p.edge * 2.0L;
    p.low = p.edge / r;
  } else if (bandPassClass) {
    // Band points are spaced by their distance from the centre. With c = 10, an edge at 20 and r =
    // 2, high is 30 and low is 15.
    p.edge = bandEdge(b / s);
    p.high = c + (p.edge - c) * r;
    p.low = c + (p.edge - c) * 0.5L;
  } else if (bandStopClass) {
    p.edge = bandEdge(b * s);
    p.high = c + 2.0L * (p.edge - c);
    p.low = c + (p.edge - c) / r;
  } else {
    p.edge = c;
    p.high = 2.0L * c;
    p.low = c / 2.0L;
  }

  // The designed magnitudes with the plain divider of the terminations.
  const long double k = rl + rs == 0.0L ? 1.0L : rl / (rl + rs);
  const auto e = [&](long double f) {
    return std::max(1e-300L, Abs(workingCascade.valueAt(complexl(0.0L, f)))) * k;
  };
  long double eE = e(p.edge);
  long double eH = e(p.high);
  long double eL = e(p.low);
  if (filterType == filterTypeCode(FilterType::Custom) && choices.customTyped) {
    // The class in force, not the function's snapshot: a typed function is built only as a
    // low pass, and its snapshot may still carry the class of the design before it.
    const long double g = lowPassClass || workingFunction.design.lowPass
                              ? Abs(workingFunction.valueAt(complexl(0.0L, 0.0L)))
                              : Abs(workingFunction.valueAt(complexl(1000.0L * passBandFrequency, 0.0L)));
    // A typed function can have any gain, so its levels are taken relative to the value at zero,
    // or at a large real s standing for infinity. A zero reference leaves them as they are.
    if (g != 0.0L) {
      eE /= g;
      eH /= g;
      eL /= g;
    }
  }
  p.expectedHigh = db(eH);
  p.expectedLow = db(eL);
  const bool edited = sPlaneGraph.polesEdited || sPlaneGraph.zerosEdited || protoPlaneGraph.polesEdited ||
                      protoPlaneGraph.zerosEdited;
  // Held relative to the divider, like the fixed levels below, because g0 is added back to
  // whichever is chosen.
  const long double measuredEdge = db(eE) - p.g0;
  const bool even = filterOrder % 2 == 0;
  long double edge = 0.0L;
  if (filterType >= filterTypeCode(FilterType::Custom) || edited) edge = measuredEdge;
  else switch (filterType) {
      case filterTypeCode(FilterType::Gaussian):
        edge = choices.gaussianTransitional ? -3.01L : !standardCutOff ? passBandAtten : measuredEdge;
        break;
      case filterTypeCode(FilterType::Bessel): edge = !standardCutOff ? passBandAtten : measuredEdge; break;
      case filterTypeCode(FilterType::Butterworth):
      case filterTypeCode(FilterType::ChebyshevII): edge = passBandAtten; break;
      // An unmodified even order has the same level at zero frequency as at the edge, hence 0 dB
      // between them.
      case filterTypeCode(FilterType::ChebyshevI): edge = (!evenOrderModification && even && filterOrderHi == 0) ? 0.0L : passBandRipple; break;
      case filterTypeCode(FilterType::Hourglass): edge = 20.0L * std::log10(1.0L / std::sqrt(2.0L)); break;
      default:
        edge = (evenOrderModification || !even) ? passBandRipple : 0.0L;
        if (choices.evenOrderShown && !choices.evenPassShown && even && filterOrderHi == 0)
          edge -= passBandRipple;
        break;
    }
  p.expectedEdge = edge + p.g0;

  // Tolerances.
  long double factor = 1.0L;
  // Integer division: orders up to 13 keep factor 1, order 14 gives 2 and order 16 gives 3.
  if (filterType >= filterTypeCode(FilterType::ChebyshevII) && filterType <= filterTypeCode(FilterType::Custom)) factor *= std::max(1, (filterOrder - 10) / 2);
  if (filterType == filterTypeCode(FilterType::Custom) || edited) factor *= 3.0L;
  // Narrow bands of high order get more room: centre 10 and width 3 give q = 1.67, cubed about
  // 4.6. The cap is 5.
  if ((bandPassClass || bandStopClass) && filterOrder > 10 && passBandWidth != 0.0) {
    const long double q = passBandFrequency / (2.0L * passBandWidth);
    factor *= std::min(std::max(q * q * q, 1.0L), 5.0L);
  }
  if (diplexerDesign(slot(0, 1).design)) factor *= 10.0L;
  p.edgeTolerance *= factor;
  p.outerTolerance *= factor;
  // These allowances are added after the scaling, so factor does not multiply them. Orders 11 to
  // 14 need a ratio below 1.02, higher ones below 1.04.
  if (filterType == filterTypeCode(FilterType::Elliptic) && filterOrder + filterOrderHi > 10 &&
      slot(0, 1).design.stopBandRatio < (filterOrder + filterOrderHi >= 15 ? 1.04 : 1.02)) {
    p.edgeTolerance += 20.0L;
    p.outerTolerance += 10.0L;
  }
  if (filterType == filterTypeCode(FilterType::Elliptic) && filterOrderHi != 0) {
    p.edgeTolerance += 5.0L;
    p.outerTolerance += 20.0L;
  }
  // Diplexer classes are also decided by the edge alone, not just lines.
  p.edgeOnly = line || diplexer1Class || diplexer2Class;
  // The ladder of a line band design whose band the synthesis warped (the mapped edges of an
  // asymmetric design, or the band warped inside the synthesis of a symmetric one without
  // segments) has its edges where the warp put them, not at the user's.
  const bool bandClass = bandPassClass || bandStopClass;
  const bool warped = line && bandClass && !choices.combineStubs && !diplexer1Class && !diplexer2Class &&
                      (filterOrderHi != 0 || !choices.segments);
  // The check divides by the alias and by the tangent of the lower edge, so a zero in either
  // leaves warpAlias at 0, meaning no warp.
  if (warped && lineAliasFrequency != 0.0L && lowerBandEdge > 0.0) {
    p.warpLowerEdge = lowerBandEdge;
    p.warpAlias = lineAliasFrequency;
  }
  p.evenOrderWithoutModPass = choices.evenOrderShown && !choices.evenPassShown;
  p.evenOrderModification = evenOrderModification != 0;
  return p;
}

// Measures first, then adjusts the expected levels to the circuit's source and terminations. The
// circuit is taken non-const because its resistiveAnalysis flag is raised for the measurements and
// left at 0.
bool PassiveCircuitPasses(circuit& reference, const circuit& plain, const CircuitCheckPoints& p) {
  reference.resistiveAnalysis = 1;
  long double measured[3];
  long double at[3] = {p.edge, p.high, p.low};
  if (p.warpAlias != 0.0L) {
    constexpr long double k = 1.57079632679489661923132169163975144L;
    // The lower edge maps to itself. With lower edge 1 and alias 4, a point at 2 moves to tan(45°)
    // / tan(22.5°) = 2.41.
    for (long double& f : at) f = p.warpLowerEdge * std::tan(k * f / p.warpAlias) / std::tan(k * p.warpLowerEdge / p.warpAlias);
  }
  // Kept apart from the levels because db() would hide a NaN behind its floor.
  bool finite = true;
  for (int i = 0; i < 3; ++i) {
    const long double magnitude = Abs(CircuitResponseAt(reference, reference, reference, at[i]));
    finite = finite && std::isfinite(magnitude);
    measured[i] = db(magnitude);
  }
  // Asymmetric designs are measured relative to their own level at the reference frequency, which
  // is set to the plain divider. A level of -8 dB there with equal terminations (-6.02 dB) shifts
  // all three by +1.98. This response also needs resistiveAnalysis, so it comes before the reset.
  if (reference.design.filterOrderHi != 0) {
    const long double p0 = db(Abs(CircuitResponseAt(reference, reference, reference,
                                                        reference.design.referenceFrequency)));
    const long double rs = plain.design.sourceResistance, rl = plain.design.loadResistance;
    const long double k = rl + rs == 0.0L ? 1.0L : rl / (rl + rs);
    for (long double& v : measured) v += 20.0L * std::log10(k) - p0;
  }
  reference.resistiveAnalysis = 0;
  long double expected[3] = {p.expectedEdge, p.expectedHigh, p.expectedLow};
  const param& d = reference.design;
  const bool even = d.filterOrder % 2 == 0;
  // Swaps the voltage divider for the current one: rs = 50 and rl = 100 turn -3.52 dB into -9.54
  // dB.
  if (reference.sourceKind != 'V' && d.filterOrderHi == 0)
    for (long double& x : expected) x = x - p.g0 + p.g1;
  // Here the divider comes from the ohms of the plain circuit instead of the requested
  // terminations. For a source other than 'V' it is g1 that is taken out, since the step above has
  // already put it in.
  if (d.filterOrderHi == 0 && ((d.filterType == filterTypeCode(FilterType::Elliptic) && even && p.evenOrderWithoutModPass) ||
                               (d.filterType == filterTypeCode(FilterType::ChebyshevI) && !p.evenOrderModification))) {
    const long double rs = plain.sourceOhms, rl = plain.loadOhms;
    for (long double& x : expected) {
      if (reference.sourceKind != 'V') x = (rs == 0.0L ? 0.0L : dividerDb(rs, rl)) + x - p.g1;
      else x = dividerDb(rl, rs) + x - p.g0;
    }
  }
  const bool edgeOk = std::fabs(measured[0] - expected[0]) <= p.edgeTolerance;
  const bool outerOk = std::fabs(measured[1] - expected[1]) <= p.outerTolerance &&
                       std::fabs(measured[2] - expected[2]) <= p.outerTolerance;
  // edgeOnly waives the outer levels, but a non-finite response at an outer point still fails the
  // ladder.
  return finite && edgeOk && (p.edgeOnly || outerOk);
}

// Needs lower above 0 and upper below alias, where the tangent has its pole. Lower 1, upper 2 and
// alias 4 give upper 2.41, width 1.41 and centre 1.55.
MappedBandEdges MapLineBandEdges(long double lower, long double upper, long double alias) {
  constexpr long double k = 1.57079632679489661923132169163975144L;
  MappedBandEdges e;
  e.upper = lower * std::tan(k * upper / alias) / std::tan(k * lower / alias);
  e.bandWidth = e.upper - lower;
  e.centre = std::sqrt(lower * e.upper);
  return e;
}

// Must be constructed while the user's edges are in force, as these are the values restore()
// writes back. The centre is kept in the global userCentre, not in a member.
MappedEdges::MappedEdges() {
  userWidth_ = passBandWidth;
  userUpper_ = upperBandEdge;
  userCentre = passBandFrequency;
  savedUpperBandEdge = upperBandEdge;
  lineEdgesMapped = 0;
}

// Works from the current upper edge, so a second call without restore() would warp an already
// warped band. The lower edge is the fixed point and needs no saving.
void MappedEdges::map(long double alias) {
  const MappedBandEdges e = MapLineBandEdges(lowerBandEdge, upperBandEdge, alias);
  upperBandEdge = static_cast<double>(e.upper);
  passBandWidth = static_cast<double>(e.bandWidth);
  passBandFrequency = static_cast<double>(e.centre);
  classicalProto.valid = workingFunction.valid = protoFunction.valid = 0;
  lineEdgesMapped = 1;
  mapped_ = true;
}

// Clearing mapped_ first makes a later call, such as the destructor's after an explicit restore,
// leave the globals alone.
void MappedEdges::restore() {
  if (!mapped_) return;
  mapped_ = false;
  passBandWidth = userWidth_;
  upperBandEdge = userUpper_;
  passBandFrequency = userCentre;
  lineEdgesMapped = 0;
  classicalProto.valid = workingFunction.valid = protoFunction.valid = 0;
}
