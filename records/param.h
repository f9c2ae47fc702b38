#pragma once
// The design-parameter snapshot: a plain record that remembers the design a result was
// computed for. Every rational function, graph record, circuit and FIR tap set embeds
// one; the application frame fills it from the current design, the prototype builders
// set its frequency scale and the windows keep their display settings in it.
//
// Integers are 32-bit, flags are single bytes, reals are doubles (values the design keeps
// in extended precision are rounded when they are captured). A fresh record is all zero
// except frequencyScale 1, equalizeTo 3.01 and passBandHigh 1.

struct param {
  int digits = 0;            // significant digits for display
  int digitalFormat = 0;     // number format of the discrete transfer-function window
  int filterType = 0;        // response-type code (FilterType of app/filtertype.h)
  int firType = 0;           // FIR type code
  int filterOrder = 0;
  int continuousForm = 0;    // 1 standard, 2 cascade, 3 parallel; 0 before any choice
  int discreteForm = 0;      // same codes
  int customDefinition = 0;
  int customType = 0;
  int lineUnits = 0;         // 0 metres, 1 feet, 2 inches
  int displayKind = 0;       // 2 passive, 3 transmission line, 0 otherwise
  int sincCorrectionOrder = 0;
  int equalizerOrder = 0;
  int gaussianTransition = 0;
  int filterOrderHi = 0;
  int diplexerType = 0;
  int firDegree = 0;         // degree of the FIR tap set at capture time

  bool zoom = false;
  bool sincCorrection = false;
  bool lowPass = false;
  bool highPass = false;
  bool bandPass = false;
  bool bandStop = false;
  bool diplexer1 = false;
  bool diplexer2 = false;
  bool diplexerLegFlags[3] = {false, false, false};  // first, third, second leg
  bool hertzUnits = false;
  bool stopBandByAtten = false;
  bool standardCutOff = false;
  bool centreDefined = false;
  bool discrete = false;     // the z-domain mark: the result is a function of z
  bool bilinear = false;
  bool matchedZ = false;
  bool impulseInvariant = false;
  bool stepInvariant = false;
  bool prewarped = false;
  bool stopBandZeros = false;
  bool evenOrderModification = false;
  bool fir = false;
  bool normalised = false;
  bool logFrequencyAxis = false;
  bool combineStubs = false;
  bool ratioGeometry = false;
  bool delayType = false;
  bool linearStopBand = false;
  bool besselEquiripple = false;
  bool delayEqualize = false;
  bool rootRaised = false;
  bool dataTransmission1 = false;
  bool dataTransmission2 = false;
  bool dataTransmission3 = false;
  bool firApproximation = false;
  bool optimizeTime = false;
  bool impulseModified = false;
  bool stepModified = false;
  bool diplexerBands = false;
  bool transmissionLine = false;
  bool equalizeStopBand = false;
  bool lineSegments = false;
  // ---- transfer-function windows ----
  bool fit = false;        // "Fit" of the window showing the function
  bool prototype = false;  // the snapshot belongs to the normalised prototype's sets

  double numeratorScale = 0.0;
  double denominatorScale = 0.0;
  double referenceFrequency = 0.0;  // 1 in a normalised record, else f0 in rad/s
  double passBandAtten = 0.0;       // dB
  double passBandRipple = 0.0;      // dB
  double rippleRatio = 0.0;
  double bandWidth = 0.0;           // band edges in rad/s (divided by f0 when normalised)
  double lowerEdge = 0.0;
  double upperEdge = 0.0;
  double secondBandWidth = 0.0;
  double secondLowerEdge = 0.0;
  double secondUpperEdge = 0.0;
  double stopBandRatio = 0.0;
  double stopBandAtten = 0.0;       // dB
  double stopBandFrequency = 0.0;
  double stopBandFrequencyFound = 0.0;
  double stopBandRatioFound = 0.0;
  double stopBandAttenReached = 0.0;
  double cutOffScale = 0.0;
  double samplePeriod = 0.0;
  double loadResistance = 0.0;      // ohms
  double sourceResistance = 0.0;    // ohms
  double kaiserParameter = 0.0;
  double rolloffAlpha = 0.0;
  double capacitorQ = 0.0;          // 0 stands for infinite
  double inductorQ = 0.0;
  double lineSourceResistance = 0.0;
  double lineLoadResistance = 0.0;
  double lineResistancePerLength = 0.0;
  double lineVelocity = 0.0;        // m/s
  double lineVelocityPercent = 0.0;
  double lineLoadResistanceCopy = 0.0;
  double lineConductancePerLength = 0.0;
  double segmentLength = 0.0;
  double segmentLengthNormalised = 0.0;
  double lineAliasFrequency = 0.0;
  double lineAliasRatio = 0.0;
  double lineInductorQ = 0.0;
  double lineCapacitorQ = 0.0;
  double lineInductorRs = 0.0;
  double lineCapacitorRs = 0.0;
  double lineInductorRp = 0.0;
  double lineCapacitorRp = 0.0;
  double ripplePeriod = 0.0;
  double ripplePeriod2 = 0.0;
  double delayRipple = 0.0;         // per cent
  double delayRipple2 = 0.0;
  double groupDelayRollOff = 0.0;
  double cosineAlpha = 0.0;
  double frequencyScale = 1.0;      // function's frequency axis over the design's
  double equalizeTo = 3.01;         // dB
  double passBandLow = 0.0;         // group-delay band, fractions of f0
  double passBandHigh = 1.0;

  constexpr param() = default;

  // Back to the defaults of a fresh record.
  void reset();
};
