/*
 * Takes a snapshot of the current design into a param record and turns such a record into a short
 * descriptive phrase. The snapshot combines the global design values with the state of the
 * controls and the shape of the results, the last two fetched through reader functions installed
 * from outside. One pass of helpers fills the record, and their order matters: fields written
 * early, such as diplexerType and fir, are read by later helpers. The normalised and discrete
 * flags are inputs, read as the caller left them and not set here. The description works from the
 * record alone, so it can be made long after the capture.
 */
#include "app/designparam.h"

#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/plainnumbers.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Installed once by the main window (or a test): every computation folder reads the
// controls and the results through these, whoever called it.
std::function<DesignControlState()>& controlReader() {
  // A function-local static is constructed on the first call, so a reader can be installed even
  // while other translation units are still initialising.
  static std::function<DesignControlState()> reader;
  return reader;
}

std::function<DesignResultShape()>& resultReader() {
  static std::function<DesignResultShape()> reader;
  return reader;
}

// With no reader installed the state is a default-constructed one, so a capture works without a
// main window.
DesignControlState readControls() {
  return controlReader() ? controlReader()() : DesignControlState{};
}

DesignResultShape readResults() {
  return resultReader() ? resultReader()() : DesignResultShape{};
}

// The result is cut at 63 characters by the buffer; the format must take exactly one int.
std::string printedInt(const char* format, int a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

std::string printedInts(const char* format, int a, int b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

const char* ordinalEnding(int order) {
  switch (order) {
    case 1: return "st Order";
    case 2: return "nd Order";
    case 3: return "rd Order";
    default: return "th Order";
  }
}

}  // namespace

void SetDesignControlReader(std::function<DesignControlState()> reader) {
  controlReader() = std::move(reader);
}

void SetDesignResultReader(std::function<DesignResultShape()> reader) {
  resultReader() = std::move(reader);
}

DesignControlState CurrentDesignControls() { return readControls(); }

// Empties both readers, after which a capture sees default controls and results again.
void ResetDesignReaders() {
  controlReader() = nullptr;
  resultReader() = nullptr;
}

namespace {

// The class flags: as chosen while the class choice is shown, else read off the working
// function's shape.
void captureClass(param& p, const DesignControlState& controls, const DesignResultShape& results) {
  // Exactly one way fills the class flags. The chosen classes are copied as they are, and several
  // may be set at once (a diplexer leg is also a band pass); the reading from the shape sets a
  // single flag and no diplexer.
  if (controls.classChoiceShown) {
    p.lowPass = lowPassClass;
    p.highPass = highPassClass;
    p.bandPass = bandPassClass;
    p.bandStop = bandStopClass;
    p.diplexer1 = diplexer1Class;
    p.diplexer2 = diplexer2Class;
    p.delayType = filterType == filterTypeCode(FilterType::Delay);
  } else {
    // Without the class choice the class is read off the working function's shape.
    const int m = results.numeratorDegree;
    const int n = results.denominatorDegree;
    const bool zeroConstant = results.numeratorConstant == 0.0L;
    p.lowPass = p.highPass = p.bandPass = p.bandStop = p.diplexer1 = p.diplexer2 = false;
    // The equal-degree case must come before the band-pass test, whose m <= n would take it too.
    // With a zero constant, s^2 over a quadratic (m = n = 2) gives high pass and s over a
    // quadratic (m = 1, n = 2) band pass. With a non-zero constant, s^2 + 1 over a quadratic gives
    // band stop, and a plain constant over it low pass.
    if (m == n && zeroConstant) {
      p.highPass = true;
    } else if (m <= n && zeroConstant) {
      p.bandPass = true;
    } else if (m == n) {
      p.bandStop = true;
    } else {
      p.lowPass = true;
    }
  }
}

// The pass and stop bands, divided by `scale` (the reference frequency of a normalised
// record, else 1).
void captureBand(param& p, double scale) {
  // Reads p.diplexerType, so captureWith must have set that field before calling this.
  if (diplexer1Class && p.diplexerType == 2 && bandPassClass) {
    // One band-pass leg of a "BP 2" diplexer: the leg's own band.
    const bool firstLeg = diplexerLegFlags[0];
    const bool thirdLeg = diplexerLegFlags[2];
    if (firstLeg || thirdLeg) {
      // The outer pair of edges encloses both legs and the inner pair separates them. With second
      // edges 1 and 8, band edges 2 and 4 and scale 1, the first leg runs from 1 to 2 and the
      // third from 4 to 8, while the second band is 1 to 8, width 7. If both leg flags are set,
      // the first decides.
      p.bandWidth = passBandWidth / scale;
      p.lowerEdge = (firstLeg ? secondLowerEdge : upperBandEdge) / scale;
      p.upperEdge = (firstLeg ? lowerBandEdge : secondUpperEdge) / scale;
      p.secondBandWidth = (secondUpperEdge - secondLowerEdge) / scale;
      p.secondLowerEdge = secondLowerEdge / scale;
      p.secondUpperEdge = secondUpperEdge / scale;
    }
  } else {
    p.bandWidth = passBandWidth / scale;
    p.lowerEdge = lowerBandEdge / scale;
    p.upperEdge = upperBandEdge / scale;
    p.secondBandWidth = secondBandWidth / scale;
    p.secondLowerEdge = secondLowerEdge / scale;
    p.secondUpperEdge = secondUpperEdge / scale;
  }

  // Ratios and attenuations carry no frequency unit, so normalising leaves them undivided.
  p.stopBandRatio = static_cast<double>(stopBandRatio);
  p.stopBandAtten = stopBandAtten;
  p.stopBandFrequency = stopBandFrequency / scale;
  p.stopBandFrequencyFound = stopBandFrequencyFound;
  p.stopBandRatioFound = static_cast<double>(stopBandRatioFound);
  p.stopBandAttenReached = stopBandAttenReached;
  p.cutOffScale = static_cast<double>(cutOffScale);
}

void captureTransformation(param& p, const DesignControlState& controls) {
  // The discrete transformation: codes 0, 1, 2, 3, 5, 6 in digital mode, items 0..5 of
  // the switched-capacitor choice. The analog modes leave the flags as they were.
  if (digitalMode) {
    // Needs p.fir already settled. Code 4 is missing from the tests below because it selects the
    // FIR path, which captureWith has folded into p.fir.
    const bool applies = !p.fir && p.discrete;
    p.bilinear = applies && digitalTransform == 0;
    p.matchedZ = applies && digitalTransform == 1;
    p.impulseInvariant = applies && digitalTransform == 2;
    p.stepInvariant = applies && digitalTransform == 3;
    p.impulseModified = applies && digitalTransform == 5;
    p.stepModified = applies && digitalTransform == 6;
    p.prewarped = p.bilinear && prewarpOn;
  } else if (switchedCapMode) {
    // The items run without a gap where the codes skip 4, so the modified impulse and step
    // transformations are items 4 and 5 here but codes 5 and 6 above.
    const bool applies = !p.fir && !controls.analogEquivalentChecked;
    const int item = controls.switchedDigitalItem;
    p.bilinear = applies && item == 0;
    p.matchedZ = applies && item == 1;
    p.impulseInvariant = applies && item == 2;
    p.stepInvariant = applies && item == 3;
    p.impulseModified = applies && item == 4;
    p.stepModified = applies && item == 5;
    p.prewarped = p.bilinear && controls.switchedPrewarpChecked;
  }
  // Stands outside the mode branches, so it is written on every capture and becomes false in the
  // analog and switched-capacitor modes.
  p.firApproximation = digitalMode && p.fir && digitalTransform == 4 && p.discrete &&
                       controls.iirFirItem == 0;
}

// The transmission line's terminations, medium and element losses.
void captureLine(param& p, const DesignControlState& controls) {
  // The terminating source resistance and the element losses are parsed from their edit texts at
  // each capture; the other line values come from the globals, narrowed to double where they are
  // kept in extended precision.
  p.lineSourceResistance = static_cast<double>(ParseEngValue(controls.lineSourceResistorText));
  p.lineLoadResistance = static_cast<double>(lineLoadResistance);
  p.lineResistancePerLength = static_cast<double>(lineResistancePerLength);
  p.lineVelocity = static_cast<double>(lineVelocity);
  p.lineVelocityPercent = static_cast<double>(lineVelocityPercent);
  p.lineLoadResistanceCopy = static_cast<double>(lineLoadResistanceCopy);
  p.lineConductancePerLength = static_cast<double>(lineConductancePerLength);
  p.segmentLength = static_cast<double>(segmentLength);
  p.segmentLengthNormalised = static_cast<double>(segmentLengthNormalised);
  p.lineAliasFrequency = static_cast<double>(lineAliasFrequency);
  p.lineAliasRatio = static_cast<double>(lineAliasRatio);
  p.lineInductorQ = static_cast<double>(ParseEngValue(controls.lineInductorQText));
  p.lineCapacitorQ = static_cast<double>(ParseEngValue(controls.lineCapacitorQText));
  p.lineInductorRs = static_cast<double>(ParseEngValue(controls.lineInductorRsText));
  p.lineCapacitorRs = static_cast<double>(ParseEngValue(controls.lineCapacitorRsText));
  p.lineInductorRp = static_cast<double>(ParseEngValue(controls.lineInductorRpText));
  p.lineCapacitorRp = static_cast<double>(ParseEngValue(controls.lineCapacitorRpText));
  p.combineStubs = combineStubs;
  p.ratioGeometry = ratioGeometry;
  p.lineUnits = lineUnits;
}

// The delay and equal-ripple options of the Bessel, Gaussian and raised-cosine types.
void captureDelayOptions(param& p, const DesignControlState& controls) {
  p.linearStopBand = controls.linearStopBand.on();
  p.besselEquiripple = controls.besselEquiripple.on();
  p.delayEqualize = controls.delayEqualize.on();
  p.equalizerOrder = ReadPlainInteger(controls.equalizerOrderText);
  p.ripplePeriod = ReadPlainReal(controls.ripplePeriodText);
  // The second period counts only while its box is checked; otherwise it is stored as zero,
  // whatever text the edit still holds.
  p.ripplePeriod2 = controls.delayEquiripple2Checked ? ReadPlainReal(controls.ripplePeriod2Text) : 0.0;

  static constexpr double rippleByItem[] = {0.0, 0.5, 1.0, 2.0, 5.0, 10.0};
  // Indexed by the item's position in its list, so both tables must keep the order of the choices,
  // which for alpha is not ascending: item 3 is 0.45 and item 4 is 0.25.
  static constexpr double alphaByItem[] = {0.15, 0.40, 0.20, 0.45, 0.25, 0.50, 0.30, 0.75, 0.35, 1.00};
  // An item outside the table leaves the record's former value, here and in the two tests below.
  if (controls.delayRippleItem >= 0 && controls.delayRippleItem < 6) {
    p.delayRipple = rippleByItem[controls.delayRippleItem];
  }
  if (controls.delayRipple2Item >= 0 && controls.delayRipple2Item < 6) {
    p.delayRipple2 = rippleByItem[controls.delayRipple2Item];
  }
  if (controls.cosineAlphaItem >= 0 && controls.cosineAlphaItem < 10) {
    p.cosineAlpha = alphaByItem[controls.cosineAlphaItem];
  }
  p.groupDelayRollOff = groupDelayRollOff;
}

// The capture from the controls and results as the readers gave them, with `load` for the
// design's load.
void captureWith(param& p, const DesignControlState& controls, const DesignResultShape& results, double load) {
  // While the Circuits command holds band edges mapped for a transmission-line design,
  // the pass-band frequency the user entered is the reference.
  const double f0 = lineEdgesMapped ? userCentre : passBandFrequency;
  // A normalised record has its bands divided by f0, which must therefore not be zero: with f0 =
  // 1000 an edge at 900 is stored as 0.9 and the reference frequency as 1. Otherwise the scale of
  // 1 keeps actual frequencies.
  const double scale = p.normalised ? f0 : 1.0;

  p.filterOrder = filterOrder;
  p.filterOrderHi = filterOrderHi;
  p.filterType = filterType;
  p.firType = firType;
  // Tests the global class flags, because the record's own are filled only by the next call.
  p.diplexerType = (diplexer1Class || diplexer2Class) ? controls.dipTypeItem : 0;

  captureClass(p, controls, results);

  p.transmissionLine = txLineMode;
  p.hertzUnits = hertzUnits;
  p.stopBandByAtten = stopBandByAtten;
  p.standardCutOff = standardCutOff;
  p.centreDefined = p.normalised || bandByCentre;
  p.referenceFrequency = p.normalised ? 1.0 : f0;
  p.passBandAtten = passBandAtten;
  p.passBandRipple = static_cast<double>(passBandRipple);
  p.rippleRatio = rippleRatio;

  captureBand(p, scale);

  if (switchedCapMode) {
    // An empty or zero clock edit must not give an infinite period.
    const long double clock = ParseEngValue(controls.clockRateText);
    // A clock of zero or below is raised to 1e-50, giving a period of 1e50, which still fits a
    // double. A clock of 50000 gives 2e-5.
    p.samplePeriod = static_cast<double>(1.0L / std::max(1e-50L, clock));
  } else {
    p.samplePeriod = samplePeriod;
  }

  p.evenOrderModification = evenOrderModification;
  p.loadResistance = load;
  p.sourceResistance = static_cast<double>(ParseEngValue(controls.sourceResistorText));
  p.continuousForm = continuousDisplayForm;
  p.discreteForm = discreteDisplayForm;
  // Entered stop-band zeros are reported only for the two types named here, even if the list still
  // holds some from another type.
  p.stopBandZeros = stopBandZeroCount != 0 && (filterType == filterTypeCode(FilterType::Butterworth) || filterType == filterTypeCode(FilterType::ChebyshevI));
  p.kaiserParameter = kaiserParameter;
  p.rolloffAlpha = rolloffAlpha;

  // Must precede captureTransformation, which uses it to switch the transformation flags off and
  // to recognise a FIR approximation.
  p.fir = firDesign || (digitalMode && digitalTransform == 4);
  p.logFrequencyAxis = logFrequencyAxis;
  p.customDefinition = controls.customDefinitionItem;
  p.customType = controls.customTypeItem;
  p.sincCorrection = controls.sincDroop.on();
  // The list counts from zero and the order from one: item 0 is order 1.
  p.sincCorrectionOrder = controls.sincOrderItem + 1;

  captureTransformation(p, controls);

  p.capacitorQ = defaultCapacitorQ;
  p.inductorQ = defaultInductorQ;
  captureLine(p, controls);
  p.gaussianTransition = controls.gaussianTransitionItem;

  captureDelayOptions(p, controls);

  p.rootRaised = controls.rootRaised.on();
  p.dataTransmission1 = controls.dataTransmission1.on();
  p.dataTransmission2 = controls.dataTransmission2.on();
  p.dataTransmission3 = controls.dataTransmission3.on();
  p.optimizeTime = controls.optimizeTime.on();
  p.diplexerBands = diplexer2Class && controls.dipTypeItem >= 1 && controls.dipTypeShown;
  // The control states the opposite of the field, hence the negation.
  p.equalizeStopBand = !controls.equalizePassBandChecked;
  p.equalizeTo = ReadPlainReal(controls.equalizeToText);
  p.lineSegments = controls.lineSegments.on();
  p.firDegree = results.firTapDegree;
}

}  // namespace

void CaptureDesignParam(param& p) { CaptureDesignParam(p, loadResistance); }

// Each reader is called once, so all fields of the record come from the same state of the
// controls. The given load replaces the global loadResistance; the other overload passes that
// global.
void CaptureDesignParam(param& p, double load) {
  const DesignControlState controls = readControls();
  const DesignResultShape results = readResults();
  captureWith(p, controls, results, load);
}

// One reading of the controls and results serves the whole list, so the records agree with each
// other and differ only by what their callers preset, such as a normalised and an actual version
// of one design. An empty list returns before a reader is called.
void CaptureDesignParams(std::span<param* const> records) {
  if (records.empty()) return;
  const DesignControlState controls = readControls();
  const DesignResultShape results = readResults();
  for (param* p : records) captureWith(*p, controls, results, loadResistance);
}

// Builds the phrase from left to right: tap count or order, then "Prototype" or the class, then
// the type or window. Order 4 with lowPass set and the Butterworth type gives "4th Order Low Pass
// Butterworth".
std::string DescribeDesign(const param& p) {
  std::string text;
  if (p.firApproximation) {
    // Ends with the bare order, whose ending is added further down: degree 63 and order 5 first
    // give "64 Tap 5", then "64 Tap 5th Order".
    text = printedInts("%d Tap %d", p.firDegree + 1, p.filterOrder);
  } else if (p.fir) {
    // For a plain FIR design filterOrder is the degree, one less than the number of taps: 30 gives
    // "31 Tap".
    text = printedInt("%d Tap", p.filterOrder + 1);
  }

  if (p.bandPass && p.filterOrderHi != 0 && !p.fir) {
    text = printedInts("%d Low, %d High Order", p.filterOrder, p.filterOrderHi);
  } else if (p.fir && !p.firApproximation) {
    // The tap count stands for the order.
  } else {
    // A FIR approximation already ends with its order after the tap count.
    if (!p.firApproximation) text = printedInt("%d", p.filterOrder);
    text += ordinalEnding(p.filterOrder);
  }

  // A custom function given in actual frequencies ("Act S", "Act Z") is the user's own,
  // made with the class choice hidden: no class was designed, whatever the flags still say.
  const bool customActual = !p.fir && p.filterType == filterTypeCode(FilterType::Custom) && p.customDefinition >= 1;
  // A normalised record is called a prototype instead of being given its class. The class is also
  // left out for FIR types 13 and 14, the matched and delay filters, and for the other designs
  // whose type code is Matched or above, unless they are FIR approximations.
  if (p.normalised) {
    text += " Prototype";
  } else if (!customActual && ((p.fir && p.firType < 13) || (!p.fir && p.filterType < filterTypeCode(FilterType::Matched)) || p.firApproximation)) {
    // Diplexers are tested first because such a record can have bandPass set too and would
    // otherwise be named after that one leg.
    if (p.diplexer1) {
      text += p.diplexerType > 0 ? " BP/BP Diplexer" : " Lo/Hi Diplexer";
    } else if (p.diplexer2) {
      text += p.diplexerType > 0 ? " Triplexer" : " BP/BS Diplexer";
    } else if (p.bandPass && p.filterOrderHi != 0) {
      text += " Band Pass";
    } else if (p.lowPass) {
      text += " Low Pass";
    } else if (p.highPass) {
      text += " High Pass";
    } else if (p.bandPass) {
      text += " Band Pass";
    } else if (p.bandStop) {
      text += " Band Stop";
    }
  }

  // A plain FIR design is named by its window and ends here. A FIR approximation goes on to the
  // switch, since its name comes from the type it approximates.
  if (p.fir && !p.firApproximation) {
    static const char* const windows[] = {
        " Rectangular", " Bartlett", " Hanning", " Hamming", " Blackman",
        " Blackman-Harris", " Kaiser", " Dolph-Chebyshev", " Remez", " Raised Cosine",
        " Root Raised Cosine", " Cosine Filter", " Sine Filter", " Matched Filter", " Delay Filter"};
    if (p.firType >= 0 && p.firType < 15) text += windows[p.firType];
    return text;
  }
  switch (p.filterType) {
    case filterTypeCode(FilterType::Gaussian): text += " Gaussian"; break;
    case filterTypeCode(FilterType::Bessel): text += p.besselEquiripple ? " Linear Phase" : " Bessel"; break;
    case filterTypeCode(FilterType::Butterworth): text += " Butterworth"; break;
    case filterTypeCode(FilterType::ChebyshevI): text += " Chebyshev I"; break;
    case filterTypeCode(FilterType::ChebyshevII): text += " Chebyshev II"; break;
    case filterTypeCode(FilterType::Hourglass): text += " Hourglass"; break;
    case filterTypeCode(FilterType::Elliptic): text += " Elliptic"; break;
    case filterTypeCode(FilterType::Custom): text += " Custom"; break;
    case filterTypeCode(FilterType::Matched): text += " Matched"; break;
    case filterTypeCode(FilterType::Delay): text += " Delay"; break;
    case filterTypeCode(FilterType::RaisedCosine):
      // The first flag set decides, so a root-raised design is named as such even with a
      // data-transmission flag set; plain raised cosine is what remains.
      if (p.rootRaised) {
        text += " Root Raised Cosine";
      } else if (p.dataTransmission1) {
        text += " Data Transmission 1";
      } else if (p.dataTransmission2) {
        text += " Data Transmission";
      } else if (p.dataTransmission3) {
        text += " Data Transmission 3";
      } else {
        text += " Raised Cosine";
      }
      break;
    case filterTypeCode(FilterType::CustomMagnitude): text += " Custom"; break;
    // An unlisted type code adds no name, and the phrase ends with the order and class.
    default: break;
  }
  return text;
}
