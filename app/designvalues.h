#pragma once
// The process-wide design values: the codes, orders, band values and flags that the main
// window's input handlers and its mode and layout refresh keep, and the few values that
// the prototype synthesis and the Circuits command leave behind for the design snapshot.
// They live here, in one place, until the main window that owns them is built; every
// computing part reads them by these names.
//
// Units: frequencies in rad/s, times in seconds, resistances in ohms, attenuations and
// ripple in dB (entered attenuations and ripple negative), Q values 0 for infinite.
// Flags are bytes holding 0 or 1.
//
// Each value has one name here. Other parts of the program call some of these by other
// names; those are not declared as aliases, so that no value is read or written under two
// spellings. Glossary, other name -> name here:
//
//   alphaRatio                              -> rolloffAlpha
//   aliasFrequency                          -> lineAliasFrequency
//   aliasRatio                              -> lineAliasRatio
//   bandCentreCurrent, centreGiven          -> bandEntryMarks[0]
//   bandCentreDefinition                    -> bandByCentre
//   bandWidthCurrent, widthGiven            -> bandEntryMarks[1]
//   classicalProtoPrecise                   -> preciseProto (prototype/objects.h)
//   cutOffAttenuation, prototypeCutOffAtten -> enteredCutOffAtten
//   designStopBandAtten                     -> stopBandAttenReached
//   effectiveStopBandFrequency              -> stopBandFrequencyFound
//   effectiveStopBandRatio                  -> stopBandRatioFound
//   equirippleDelayConstant                 -> groupDelayRollOff
//   evenOrderModified, evenOrderModActive   -> evenOrderModification
//   firOptimizeOption                       -> firOption
//   implIndex                               -> activeImplementation
//   includeCurrentSource                    -> currentSourceFilters
//   includeVoltageSource                    -> voltageSourceFilters
//   kaiserBeta, kaiserConstant              -> kaiserParameter
//   lengthUnits                             -> lineUnits
//   lineConductance                         -> lineConductancePerLength
//   lineLoadResistanceEntered               -> lineLoadResistanceCopy
//   linePropagationSpeed                    -> lineVelocity
//   lineResistance                          -> lineResistancePerLength
//   lowerEdgeCurrent, lowerEdgeGiven        -> bandEntryMarks[2]
//   param::prototypeFrequencyScale          -> param::frequencyScale
//   prewarpSelected                         -> prewarpOn
//   prototypeCutOffScale                    -> cutOffScale
//   savedSamplePeriod                       -> samplePeriodCopy
//   segmentLengthRatio                      -> segmentLengthNormalised
//   stopBandZeroEntries                     -> stopBandZerosEntered
//   sfuncForm                               -> continuousDisplayForm
//   upperEdgeCurrent, upperEdgeGiven        -> bandEntryMarks[3]
//   userDataPeriod                          -> userDataInterval
//   userStopBandRatio                       -> stopBandRatioEntered
//   userTimeData (the sample record)        -> userDataLast (its last index), userData
//   widthTableReady                         -> WidthTableValid() (lines/medium.h: the table's own)
//   zfuncForm                               -> discreteDisplayForm

#include <cstdint>

#include "poly/polyl.h"

using designflag = std::uint8_t;

// Sets a flag for the rest of a scope and gives it back its value when the scope ends, also
// when a handler run inside throws.
class HeldFlag {
 public:
  HeldFlag(designflag& flag, designflag value) : flag_(flag), saved_(flag) { flag = value; }
  ~HeldFlag() { flag_ = saved_; }
  HeldFlag(const HeldFlag&) = delete;
  HeldFlag& operator=(const HeldFlag&) = delete;

 private:
  designflag& flag_;
  designflag saved_;
};

// The values with their start values. One record, so that a fresh design state is one
// assignment; the names below refer into it.
struct DesignValues {
  // Codes and orders.
  int filterType = 0;          // response type 0..11: a FilterType code (app/filtertype.h)
  int firType = 0;             // FIR type 0..14
  int filterOrder = 0;         // the order; in a FIR design the number of taps less one
  int filterOrderHi = 0;       // high-side order of asymmetric designs, else 0
  int digitalTransform = 0;    // 0 bilinear, 1 matched Z, 2/3 impulse/step invariant,
                               // 4 FIR approximation, 5/6 modified invariants

  // Class (exactly one set) and implementation mode flags.
  designflag lowPassClass = 1;
  designflag highPassClass = 0;
  designflag bandPassClass = 0;
  designflag bandStopClass = 0;
  designflag diplexer1Class = 0;
  designflag diplexer2Class = 0;
  designflag digitalMode = 0;
  designflag passiveMode = 1;
  designflag activeMode = 0;
  designflag switchedCapMode = 0;
  designflag txLineMode = 0;
  designflag firDesign = 0;

  // Options kept by the refresh and the option handlers.
  designflag hertzUnits = 0;            // frequencies entered in Hz
  designflag stopBandByAtten = 0;
  designflag stopBandByFreq = 0;
  designflag stopBandByRatio = 1;
  designflag standardCutOff = 1;        // "Standard Pass Band Atten" checked or hidden
  designflag bandByCentre = 1;          // pass band by centre and width ("Center Freq")
  designflag evenOrderModification = 0; // the even-order modification is in force
  designflag logFrequencyAxis = 0;
  designflag prewarpOn = 0;       // "Prewarp" checked and shown in its mode
  designflag includeSourceBias = 0;
  designflag bandEntryMarks[4] = {1, 1, 1, 1};  // which band values F1/F2 took directly

  // Band values (rad/s) and the sample period (s).
  double passBandFrequency = 1.0;
  double userPassBandFrequency = 1.0;
  double passBandWidth = 0.0;
  double lowerBandEdge = 0.0;
  double upperBandEdge = 0.0;
  double secondBandWidth = 0.0;
  double secondLowerEdge = 0.0;
  double secondUpperEdge = 0.0;
  double stopBandFrequency = 1.1;
  double samplePeriod = 0.0;

  // Attenuations (dB) and ratios.
  double passBandAtten = -3.0102999566398125;   // 20 log10(1/sqrt 2)
  long double passBandRipple = 0.0L;
  double rippleRatio = 0.0;
  double stopBandAtten = 60.0;                   // held positive
  long double stopBandRatio = 1.1L;              // the ratio in use
  long double stopBandRatioEntered = 1.1L;       // the ratio as entered
  double enteredCutOffAtten = -3.0102999566398125;
  double groupDelayRollOff = 0.0;                // normalised band edge of equiripple delay

  // Terminations, element defaults and transmission-line values.
  double sourceResistance = 0.0;
  double loadResistance = 1.0;
  double defaultInductorQ = 0.0;
  double defaultCapacitorQ = 0.0;
  long double lineSourceResistance = 0.0L;
  long double lineLoadResistance = 0.0L;
  long double lineLoadResistanceCopy = 0.0L;
  long double lineResistancePerLength = 0.0L;
  long double lineConductancePerLength = 0.0L;
  long double lineVelocity = 0.0L;               // m/s
  long double lineVelocityPercent = 0.0L;        // per cent of the speed of light
  long double segmentLength = 0.0L;              // metres
  long double segmentLengthNormalised = 0.0L;    // converted by the layout refresh
  long double lineAliasFrequency = 0.0L;
  long double lineAliasRatio = 0.0L;
  designflag combineStubs = 0;
  designflag ratioGeometry = 0;
  int lineUnits = 0;                             // 0 metres, 1 feet, 2 inches

  // Digital and raised-cosine values, display forms.
  double kaiserParameter = 0.0;
  double rolloffAlpha = 0.5;
  int continuousDisplayForm = 1;   // 1 standard, 2 cascade, 3 parallel
  int discreteDisplayForm = 1;

  // Stop-band zeros: how many the dialog stored (the ratios themselves live with the list).
  int stopBandZeroCount = 0;

  // Left behind by the prototype synthesis and the continuous build.
  long double stopBandRatioFound = 1.1L;
  double stopBandAttenReached = 60.0;
  long double cutOffScale = 1.0L;
  double stopBandFrequencyFound = 60.0;
  designflag bandEdgesPrewarped = 0;   // the function was rebuilt with prewarped edges

  // Kept by the passive Circuits command: the leg flags (first, second, third) it raises
  // while it builds the legs of a diplexer, and, while it holds band edges mapped for a
  // transmission-line design, that mark and the pass-band frequency the user entered.
  designflag diplexerLegFlags[3] = {0, 0, 0};
  designflag lineEdgesMapped = 0;
  double userCentre = 0.0;

  // Graph ranges and point counts.
  double minFrequency = 0.0;          // rad/s
  double maxFrequency = 0.0;
  double minTime = 0.0;               // s
  double maxTime = 0.0;
  int frequencyPointCount = 500;      // 1..2500
  int timePointCount = 500;

  // User time-analysis data: samples from index 0 to userDataLast (-1: none).
  int userDataLast = -1;
  long double userData[2505] = {};
  double userDataInterval = 0.0;      // s between samples

  // Further codes and flags of the mode and layout refresh and the option handlers.
  int firOption = -1;                 // item of the FIR optimize choice, -1 without FIR
  int activeImplementation = 0;       // active or switched-capacitor topology code
  designflag voltageSourceFilters = 0;  // include the voltage-source circuit variants
  designflag currentSourceFilters = 0;  // include the current-source circuit variants
  designflag qCompensation = 0;
  designflag lineRequest = 0;         // a line-panel command is running
  designflag passiveCircuitsStale = 1;

  // The entries as typed (F1, F2 in rad/s; F3, F4 unscaled) and the sample period's copy.
  double enteredF1 = 0.0;
  double enteredF2 = 0.0;
  double enteredF3 = 0.0;
  double enteredF4Raw = 0.0;
  double samplePeriodCopy = 0.0;

  // Guards: while set, the handlers they name return at once.
  designflag startupInProgress = 0;
  designflag suppressControlEvents = 0;
  designflag suppressLayoutRefresh = 0;
  designflag suppressDesignChanged = 0;
  designflag realTimeUpdates = 0;     // re-run open windows after each change ("allrts")

  // The prototype synthesis: the ripple factor of the characteristic function, the values
  // the even-order mappings carry, the marks of the stop-band searches, and the stop-band
  // zero lists of the stop-band zeros dialog (a polyl used as a list: the count in its
  // degree, ratios from index 1; a negative ratio is a zero pair on the real axis) with
  // the "Position" typed for each entered zero (0 with "Auto Sequence").
  long double rippleFactor = 1.0L;          // epsilon of |H|^2 = 1/(1 + eps^2 |K|^2)
  long double evenOrderMapConstant = 0.0L;  // s^2 at the stop-band edge, through the mappings
  long double evenOrderShift = 0.0L;        // a^2: the square of the frequency moved to DC
  designflag stopBandSearchActive = 0;
  designflag stopBandRatioSolved = 0;
  designflag zigZagRetry = 0;
  polyl stopBandZeroRatios;
  polyl stopBandZerosEntered;
  int stopBandZeroPositions[11] = {};       // from index 1, room for the 10 zeros

  // The working-function build: set by the passive Circuits command while it steps the
  // source resistance (only the prototype moved to the pass-band frequency is built).
  designflag terminationSearchActive = 0;

  // The mode and layout refresh: its own running guard, whether F1 holds a time (rise or
  // delay) rather than a frequency, now and at the previous run, and the mark of a ladder
  // synthesis that only the passive and line modes keep.
  designflag layoutRefreshBusy = 0;
  designflag timeSpecActive = 0;
  designflag timeSpecPrevious = 0;
  designflag ladderSynthesisMark = 0;

  // Design-change invalidation and the band entries: a design change that keeps the band
  // edits as they are (the pole-zero editing), the ladder synthesis' success mark that the
  // passive invalidation re-arms, the mark that keeps F1..F3 from storing while the band
  // definition rewrites them, and the request that the next Transfer Function command
  // rebuild its copies.
  designflag skipFrequencyReapply = 0;
  designflag ladderSynthesisOk = 1;
  designflag bandEditsUpdating = 0;
  designflag transferFunctionRebuildPending = 0;

  // The continuous build and the design validation: the one-time clean rebuild after
  // start-up, the requests and runs of the commands around their rebuilds, and the upper
  // band edge the user entered while the Circuits command holds mapped line edges.
  designflag firstRecomputePending = 1;  // until the first recompute outside digital mode
  designflag sfuncRefreshRequested = 0;  // the transfer-function window wants its copies
  designflag prewarpInProgress = 0;      // the band edges are being replaced by prewarped ones
  designflag bandPassZerosSplit = 0;     // the working cascade carries split band-pass zeros
  long double savedUpperBandEdge = 0.0L;

  // Result-window commands and their re-runs: whether a command may take the focus for its
  // window (cleared while open windows are re-run), and the refresh that a focus change
  // inside a re-run sets off and that must then do nothing.
  designflag focusResultWindows = 1;
  designflag skipNextRefresh = 0;

  // The discrete build: the discrete transfer-function window wants its copies.
  designflag zfuncRefreshRequested = 0;

  // Passive, line and termination handlers: the default losses of line circuit elements
  // (Q 0 and parallel resistance 0 mean infinite), the mark that keeps a termination's
  // button from closing the box while a definition change shows it again, and whether the
  // one warning about the unused switched-capacitor op-amp entries was shown in this run.
  double lineInductorQ = 0.0;
  double lineCapacitorQ = 0.0;
  double lineInductorSeriesR = 0.0;      // ohms
  double lineCapacitorSeriesR = 0.0;
  double lineInductorParallelR = 0.0;    // ohms
  double lineCapacitorParallelR = 0.0;
  designflag terminationBoxReshow = 0;
  designflag switchedCapOpAmpWarned = 0;
  // Attribute and option handlers: set while one raised-cosine option box unchecks the
  // other three. Stop-band zeros dialog: its list is stopBandZeroRatios, the stored copy
  // stopBandZerosEntered, its start format configValues.ZeroFormat; the period a matched or
  // delay FIR type gives back is samplePeriodCopy.
  designflag dataTransInterlock = 0;

  constexpr DesignValues() = default;
};

inline DesignValues designValues;

// Back to the start values (tests, and a fresh design state).
inline void ResetDesignValues() { designValues = DesignValues{}; }

// The names by which the program reads and writes the values.
inline int& filterType = designValues.filterType;
inline int& firType = designValues.firType;
inline int& filterOrder = designValues.filterOrder;
inline int& filterOrderHi = designValues.filterOrderHi;
inline int& digitalTransform = designValues.digitalTransform;
inline designflag& lowPassClass = designValues.lowPassClass;
inline designflag& highPassClass = designValues.highPassClass;
inline designflag& bandPassClass = designValues.bandPassClass;
inline designflag& bandStopClass = designValues.bandStopClass;
inline designflag& diplexer1Class = designValues.diplexer1Class;
inline designflag& diplexer2Class = designValues.diplexer2Class;
inline designflag& digitalMode = designValues.digitalMode;
inline designflag& passiveMode = designValues.passiveMode;
inline designflag& activeMode = designValues.activeMode;
inline designflag& switchedCapMode = designValues.switchedCapMode;
inline designflag& txLineMode = designValues.txLineMode;
inline designflag& firDesign = designValues.firDesign;
inline designflag& hertzUnits = designValues.hertzUnits;
inline designflag& stopBandByAtten = designValues.stopBandByAtten;
inline designflag& stopBandByFreq = designValues.stopBandByFreq;
inline designflag& stopBandByRatio = designValues.stopBandByRatio;
inline designflag& standardCutOff = designValues.standardCutOff;
inline designflag& bandByCentre = designValues.bandByCentre;
inline designflag& evenOrderModification = designValues.evenOrderModification;
inline designflag& logFrequencyAxis = designValues.logFrequencyAxis;
inline designflag& prewarpOn = designValues.prewarpOn;
inline designflag& includeSourceBias = designValues.includeSourceBias;
inline designflag (&bandEntryMarks)[4] = designValues.bandEntryMarks;
inline double& passBandFrequency = designValues.passBandFrequency;
inline double& userPassBandFrequency = designValues.userPassBandFrequency;
inline double& passBandWidth = designValues.passBandWidth;
inline double& lowerBandEdge = designValues.lowerBandEdge;
inline double& upperBandEdge = designValues.upperBandEdge;
inline double& secondBandWidth = designValues.secondBandWidth;
inline double& secondLowerEdge = designValues.secondLowerEdge;
inline double& secondUpperEdge = designValues.secondUpperEdge;
inline double& stopBandFrequency = designValues.stopBandFrequency;
inline double& samplePeriod = designValues.samplePeriod;
inline double& passBandAtten = designValues.passBandAtten;
inline long double& passBandRipple = designValues.passBandRipple;
inline double& rippleRatio = designValues.rippleRatio;
inline double& stopBandAtten = designValues.stopBandAtten;
inline long double& stopBandRatio = designValues.stopBandRatio;
inline long double& stopBandRatioEntered = designValues.stopBandRatioEntered;
inline double& enteredCutOffAtten = designValues.enteredCutOffAtten;
inline double& groupDelayRollOff = designValues.groupDelayRollOff;
inline double& sourceResistance = designValues.sourceResistance;
inline double& loadResistance = designValues.loadResistance;
inline double& defaultInductorQ = designValues.defaultInductorQ;
inline double& defaultCapacitorQ = designValues.defaultCapacitorQ;
inline long double& lineSourceResistance = designValues.lineSourceResistance;
inline long double& lineLoadResistance = designValues.lineLoadResistance;
inline long double& lineLoadResistanceCopy = designValues.lineLoadResistanceCopy;
inline long double& lineResistancePerLength = designValues.lineResistancePerLength;
inline long double& lineConductancePerLength = designValues.lineConductancePerLength;
inline long double& lineVelocity = designValues.lineVelocity;
inline long double& lineVelocityPercent = designValues.lineVelocityPercent;
inline long double& segmentLength = designValues.segmentLength;
inline long double& segmentLengthNormalised = designValues.segmentLengthNormalised;
inline long double& lineAliasFrequency = designValues.lineAliasFrequency;
inline long double& lineAliasRatio = designValues.lineAliasRatio;
inline designflag& combineStubs = designValues.combineStubs;
inline designflag& ratioGeometry = designValues.ratioGeometry;
inline int& lineUnits = designValues.lineUnits;
inline double& kaiserParameter = designValues.kaiserParameter;
inline double& rolloffAlpha = designValues.rolloffAlpha;
inline int& continuousDisplayForm = designValues.continuousDisplayForm;
inline int& discreteDisplayForm = designValues.discreteDisplayForm;
inline int& stopBandZeroCount = designValues.stopBandZeroCount;
inline long double& stopBandRatioFound = designValues.stopBandRatioFound;
inline double& stopBandAttenReached = designValues.stopBandAttenReached;
inline long double& cutOffScale = designValues.cutOffScale;
inline double& stopBandFrequencyFound = designValues.stopBandFrequencyFound;
inline designflag& bandEdgesPrewarped = designValues.bandEdgesPrewarped;
inline designflag (&diplexerLegFlags)[3] = designValues.diplexerLegFlags;
inline designflag& lineEdgesMapped = designValues.lineEdgesMapped;
inline double& userCentre = designValues.userCentre;
inline double& minFrequency = designValues.minFrequency;
inline double& maxFrequency = designValues.maxFrequency;
inline double& minTime = designValues.minTime;
inline double& maxTime = designValues.maxTime;
inline int& frequencyPointCount = designValues.frequencyPointCount;
inline int& timePointCount = designValues.timePointCount;
inline int& userDataLast = designValues.userDataLast;
inline long double (&userData)[2505] = designValues.userData;
inline double& userDataInterval = designValues.userDataInterval;
inline int& firOption = designValues.firOption;
inline int& activeImplementation = designValues.activeImplementation;
inline designflag& voltageSourceFilters = designValues.voltageSourceFilters;
inline designflag& currentSourceFilters = designValues.currentSourceFilters;
inline designflag& qCompensation = designValues.qCompensation;
inline designflag& lineRequest = designValues.lineRequest;
inline designflag& passiveCircuitsStale = designValues.passiveCircuitsStale;
inline double& enteredF1 = designValues.enteredF1;
inline double& enteredF2 = designValues.enteredF2;
inline double& enteredF3 = designValues.enteredF3;
inline double& enteredF4Raw = designValues.enteredF4Raw;
inline double& samplePeriodCopy = designValues.samplePeriodCopy;
inline designflag& startupInProgress = designValues.startupInProgress;
inline designflag& suppressControlEvents = designValues.suppressControlEvents;
inline designflag& suppressLayoutRefresh = designValues.suppressLayoutRefresh;
inline designflag& suppressDesignChanged = designValues.suppressDesignChanged;
inline designflag& realTimeUpdates = designValues.realTimeUpdates;
inline long double& rippleFactor = designValues.rippleFactor;
inline long double& evenOrderMapConstant = designValues.evenOrderMapConstant;
inline long double& evenOrderShift = designValues.evenOrderShift;
inline designflag& stopBandSearchActive = designValues.stopBandSearchActive;
inline designflag& stopBandRatioSolved = designValues.stopBandRatioSolved;
inline designflag& zigZagRetry = designValues.zigZagRetry;
inline polyl& stopBandZeroRatios = designValues.stopBandZeroRatios;
inline polyl& stopBandZerosEntered = designValues.stopBandZerosEntered;
inline int (&stopBandZeroPositions)[11] = designValues.stopBandZeroPositions;
inline designflag& terminationSearchActive = designValues.terminationSearchActive;

inline designflag& layoutRefreshBusy = designValues.layoutRefreshBusy;
inline designflag& timeSpecActive = designValues.timeSpecActive;
inline designflag& timeSpecPrevious = designValues.timeSpecPrevious;
inline designflag& ladderSynthesisMark = designValues.ladderSynthesisMark;

inline designflag& skipFrequencyReapply = designValues.skipFrequencyReapply;
inline designflag& ladderSynthesisOk = designValues.ladderSynthesisOk;
inline designflag& bandEditsUpdating = designValues.bandEditsUpdating;
inline designflag& transferFunctionRebuildPending = designValues.transferFunctionRebuildPending;

inline designflag& firstRecomputePending = designValues.firstRecomputePending;
inline designflag& sfuncRefreshRequested = designValues.sfuncRefreshRequested;
inline designflag& prewarpInProgress = designValues.prewarpInProgress;
inline designflag& bandPassZerosSplit = designValues.bandPassZerosSplit;
inline long double& savedUpperBandEdge = designValues.savedUpperBandEdge;

inline designflag& focusResultWindows = designValues.focusResultWindows;
inline designflag& skipNextRefresh = designValues.skipNextRefresh;

inline designflag& zfuncRefreshRequested = designValues.zfuncRefreshRequested;

// Passive, line and termination handlers.
inline double& lineInductorQ = designValues.lineInductorQ;
inline double& lineCapacitorQ = designValues.lineCapacitorQ;
inline double& lineInductorSeriesR = designValues.lineInductorSeriesR;
inline double& lineCapacitorSeriesR = designValues.lineCapacitorSeriesR;
inline double& lineInductorParallelR = designValues.lineInductorParallelR;
inline double& lineCapacitorParallelR = designValues.lineCapacitorParallelR;
inline designflag& terminationBoxReshow = designValues.terminationBoxReshow;
inline designflag& switchedCapOpAmpWarned = designValues.switchedCapOpAmpWarned;
// Attribute and option handlers.
inline designflag& dataTransInterlock = designValues.dataTransInterlock;
