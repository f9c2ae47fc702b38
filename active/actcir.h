#pragma once
// The record of one synthesised active (op-amp) or switched-capacitor circuit and of its
// stages. The build fills it from the design's section sets, the stage values give every
// element its value, the active circuit window keeps two of them (the circuit it shows and
// the copy its analyses use). Both records are plain values: fixed arrays inside, no heap,
// copied whole by assignment. A whole Actcir is about 200 kB, so working copies live on the
// heap.
//
// Each field has one name here. Other parts of the program call some of them by other
// names; those are not declared as aliases. Glossary, other name -> name here:
//
//   Actcir::stageCount                         -> Actcir::count
//   Actcir::trailingStages                     -> Actcir::ladderExtra
//   Actcir::switchedCap                        -> Actcir::switched
//   Actcir::lastStage                          -> Actcir::outputStage
//   Actcir::gicLowPass, Actcir::gicBandPass    -> Actcir::ladderLowPass, Actcir::ladderBandPass
//   Actcir::finalGainStage                     -> Actcir::finalGain (the other name is set
//                                                 only in the parallel form)
//   Actcir::nonIdealOpAmps                     -> Actcir::realOpAmps
//   Actcir::built                              -> Actcir::valid
//   Actcir::implementation                     -> Actcir::topology (codes of ImplementationCode)
//   Actcir::cascadeForm                        -> (not held: a circuit is parallel when its
//                                                 topology is Parallel or SwitchedParallel)
//   actstage::resistor, actstage::capacitor    -> actstage::R, actstage::C
//   actstage::hasResistor, hasCapacitor        -> actstage::hasR, actstage::hasC
//   actstage::switchMode                       -> actstage::swR
//   actstage::allPoleForm                      -> actstage::lowpassT2
//   actstage::poleFrequency                    -> actstage::wo
//   actstage::resistiveConstant                -> actstage::rcon
//   actstage::opAmpSet                         -> actstage::ampSet
//   actstage::opAmpGbw, opAmpBw, opAmpSlew,    -> actstage::gbw, bw, slew, clip, rout, rin, cin
//     opAmpClip, opAmpRout, opAmpRin, opAmpCin
//   actstage::hasOpAmpRout, hasOpAmpRin,       -> actstage::routSet, rinSet, cinSet
//     hasOpAmpCin
//
// Stage-type and implementation codes: the codes of ActiveStageType and ImplementationCode
// below hold; another numbering of the same stages (Leap Frog 7, Akerberg 8, Pos SAB 9, and
// an implementation list 0 Thomas 1 .. 7 GIC) names the same element layouts code by code.

#include <string>

#include "records/data.h"
#include "records/param.h"
#include "records/plot.h"
#include "synthesis/network.h"

// The topology of one stage.
enum class ActiveStageType : int {
  Unset = 0,
  Thomas1 = 1,
  Thomas2 = 2,
  FirstOrderNonInverting = 3,
  FirstOrderInverting = 4,
  FirstOrderOppositeZero = 5,  // a zero and a pole of opposite sign
  FirstOrderLast = 6,          // the first-order section left over after absorbing
  Gic = 7,
  PositiveSab = 8,
  NegativeSab = 9,
  AkerbergMossberg = 10,
  LeapFrog = 11,
  SwitchedCap = 12,
  SwitchedCapAlternative = 13,
};

// The implementation of a whole circuit, as the main window's mode refresh derives it.
enum class ImplementationCode : int {
  Thomas1 = 0,
  Thomas2 = 1,
  PositiveSab = 2,
  NegativeSab = 3,
  Parallel = 4,
  Gic = 5,
  AkerbergMossberg = 6,
  LeapFrog = 7,
  SwitchedCascade = 10,
  SwitchedParallel = 11,
  SwitchedLadder = 12,
};

// The codes of the "Active Implementation" items "Thomas 1", "Thomas 2", "Akerberg",
// "Pos SAB", "Neg SAB", "Leap Frog", "Parallel", "GIC" in list order.
inline constexpr int activeImplementationOfItem[8] = {0, 1, 6, 2, 3, 7, 4, 5};

// The implementation's name as the window captions it, without "Active Filter" or "Filter"
// ("Thomas 1", "Cascade Switched Capacitor"); empty for a code that names none.
std::string ImplementationName(int code);

inline constexpr int stageType(ActiveStageType t) { return static_cast<int>(t); }
inline constexpr int implementationCode(ImplementationCode c) { return static_cast<int>(c); }

struct actstage {
  static constexpr int slots = 26;  // element slots 0..25

  long double R[slots];   // ohms (switched capacitor: switched capacitances)
  long double C[slots];   // farads
  long double wo;         // pole frequency, rad/s
  long double wn;         // zero frequency, rad/s; drawn only when above 0
  long double Q;
  long double wsec;       // the section's pole frequency from its set
  long double qsec;       // the section's Q from its set
  long double xsec;       // nothing sets it
  long double sgain;      // gain magnitude carried by the stage
  long double comp;       // positive-feedback enhancement ratio
  long double gain;       // gain assigned by the build
  long double rcon;       // resistive constant (minimum capacitance for switched capacitor)
  bool alt;               // the alternate negative-SAB notch topology
  bool twinT;             // a twin-T positive-SAB notch
  int type;               // ActiveStageType code
  bool markR[slots], markC[slots], markR2[slots], markC2[slots];
  bool ampSet;            // the op-amp model values were set from the main window
  long double gbw;        // Hz
  long double bw;         // Hz; 0 read as 1
  long double slew;
  long double clip;
  long double rout;
  long double rin;
  long double cin;
  bool routSet, rinSet, cinSet;
  int polarity;
  int lowpassT2;          // Thomas 2 with a constant numerator over a second-order denominator
  bool canInvert;
  bool hasR[slots], hasC[slots];
  // Elements the stage computed and then left out as negligible (their values stay in R and
  // C): the comparison with the design puts them back to tell the approximation apart.
  bool leftOutR[slots], leftOutC[slots];
  int Rx[slots], Cx[slots], Ry[slots], Cy[slots];  // where the painter last drew them
  bool hiR[slots], hiC[slots];
  int swR[slots];         // +1 positive, -1 negative switched capacitor, 0 a resistor
  unsigned char Rdir[slots], Cdir[slots];
  int xform;              // discrete transformation of a switched-capacitor stage (1..6)
  int ampX[3], ampY[3];
  bool markS, markS2;
  long double kgain;      // gain correction: slot 0 of R is divided by it
  // What the stage realises over what it was given: its section times its gain times this
  // factor (signed). 1 for every closed form; a stage whose network fixes its own level
  // (a search that could meet the section's shape only at another gain) says by how much
  // it missed, and the build makes the difference up in its final gain stage.
  long double levelFactor;
  bool hiCaption, hiQ, hiWn, hiWsec, hiQsec, hiXsec;
  bool unstable;
  bool alt3;

  actstage();
  // Every field that has a reset value; Cx and Cy stay.
  void reset();
};

// The main window's controls that the Leap Frog ladder's passive prototype is synthesised
// with, as the active command read them once (the defaults are their start states).
class AllPoleLadderKeep;

struct LadderPrototypeControls {
  bool zigZagShown = false;           // "ZigZag" checked and shown
  bool evenPassModification = false;  // "EvenPass" checked and shown
  bool sPlanePrototypeShown = false;  // the s-plane window's "Display Prototype Poles and Zeros"
  bool typedActualFunction = false;   // "CusDef" reads "Act S"
  NetworkControls network;            // what the prototype's network functions are built for
  // The class choice ("HiLoPass") is shown: the prototype's class follows the class in force,
  // else the working function's shape.
  bool classChoiceShown = true;
  // The design's pass-band ripple (dB, entered negative): the lower source an even-order
  // equal-ripple ladder is realised with.
  long double passBandRippleDb = 0.0L;
  // Where the prototype ladder's multi-precision values are kept between builds (the main
  // window's); null: computed for each build.
  AllPoleLadderKeep* allPoleLadders = nullptr;
};

struct Actcir {
  static constexpr int stageSlots = 104;  // slot 0 unused as a stage; at most 103 stages
  static constexpr int dateLength = 24;
  static constexpr int annotationLength = 149;
  static constexpr int ladderValueCount = 53;

  actstage stage[stageSlots];
  int count = 0;
  int drawUnit = 0;
  int ladderExtra = 0;
  // Of ladderExtra, the stages the polarity fix added after the ladder (its final inverting
  // stage): they simulate no element of the prototype.
  int ladderAddedStages = 0;
  int selected[4] = {-1, -1, -1, -1};
  bool noFinalStage = false;
  bool valid = false;
  bool ladderLowPass = false;
  bool ladderBandPass = false;
  bool switched = false;
  int symbolUnit = 0;
  bool realOpAmps = false;
  int outputStage = 0;
  std::string date;         // at most 24 characters
  std::string annotation1;  // at most 149 characters each
  std::string annotation2;
  int annotationY = 0;
  plot plotState;
  copy region;
  param design;             // the design snapshot; its referenceFrequency is the frequency scale
  bool finalGain = false;
  int topology = 0;
  bool ladderPending = false;
  bool minSpread = false;
  bool flipAlt3 = false;
  // "Alternate Notch" was asked for and a negative-SAB notch stage was built with the
  // standard network instead (the alternate one realises no notch); the window says so.
  bool alternateNotchDropped = false;
  bool tCaps = true;
  double ladderValues[ladderValueCount] = {};
  LadderPrototypeControls ladderControls;
  double ladderScale = 1.0;
  int ladderIndex = 0;
  int ladderElements = 0;
  // Set while a re-run of the open windows builds this record; the commands read it.
  bool refreshing = false;

  Actcir();
  void clear();
  void clearMarks();
  // The annotation lines cut to their field width.
  void setAnnotations(const std::string& first, const std::string& second);
  long double freqScale() const;
};

// The parallel form (stage results summed through each stage's summing element R0 or C0)
// of the Parallel and the switched-capacitor parallel implementations; every other
// implementation multiplies its stages (the cascade form).
bool IsParallelForm(const Actcir& c);
