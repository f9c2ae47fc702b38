#pragma once
// The graph record: every result graph of the program, whatever its kind, is one of these.
// The response computations fill it with curves or pole-zero sets, titles and a design
// snapshot; the owning window sets its display switches; the axis scaling and the limits
// dialog keep the axis limits in it; the plotter writes back the pixel geometry of its last
// drawing; the read-out, the markers and the pole-zero editing keep their state in it.
//
// A plain value of about 150 KB: fixed arrays, no heap storage, copied whole by assignment
// (a frozen window copies its records; the pole-zero computations copy a live record into
// its base record). Never a local variable in a deep call chain: process-wide records live
// in static storage, windows hold theirs as members.
//
// Axis i: 0..4 the vertical axis of curve i, 5 the horizontal axis. Set s of a pole-zero
// record: 0 the poles, 1 the zeros; roots are stored from index 1, slot 0 holds none.

#include <cstdint>

#include "records/param.h"
#include "records/plot.h"

class TImage;

// The most points a design asks of one curve (frequency or time point count).
inline constexpr int graphPointCapacity = 2500;
// A record's curves hold points 0..pointCount, pointCount at most graphMaxPointIndex.
inline constexpr int graphMaxPointIndex = 2504;
inline constexpr int graphCurveSlots = graphMaxPointIndex + 1;
// Root sets hold roots 1..rootCount[s], rootCount[s] at most graphMaxRootIndex.
inline constexpr int graphMaxRootIndex = 203;
inline constexpr int graphRootSlots = graphMaxRootIndex + 1;
inline constexpr int graphAxes = 6;
inline constexpr int graphHorizontalAxis = 5;
inline constexpr int graphTitleCapacity = 200;
inline constexpr int graphAnnotationCapacity = 150;
inline constexpr int graphDateCapacity = 40;
// Markers are numbered 1..graphMaxMarkers.
inline constexpr int graphMaxMarkers = 20;
inline constexpr int graphMarkerTextCapacity = 80;

// The kinds of graph a record holds.
enum : unsigned char {
  graphFrequency = 0,
  graphInputImpedance = 1,
  graphReflection = 2,
  graphTime = 3,
  graphSPlane = 4,
  graphZPlane = 5,
};

// The rubber-band selection of a window: the region a Copy puts on the clipboard.
struct copy {
  unsigned char dragging = 0;  // the left button went down on the window
  unsigned char selected = 0;  // a band has been dragged; a copy uses it and clears it
  unsigned char drawn = 0;     // the band is on the screen
  int anchorX = 0;
  int previousAnchorX = 0;
  int anchorY = 0;
  int previousAnchorY = 0;
  int width = 0;
  int previousWidth = 0;
  int height = 0;
  int previousHeight = 0;
  int pressX = 0;
  int pressY = 0;

  constexpr copy() = default;
};

struct data {
  // Header and x range. Point j lies at xStart + j (xStop - xStart) / N on a linear axis
  // and at exp(lnXStart + j (lnXStop - lnXStart) / N) on a log axis. Pole-zero records:
  // xStart/xStop the smallest and largest real part.
  int pointCount = 0;                // N: curves hold points 0..N
  int rootCount[6] = {};             // roots of each set
  unsigned char valid = 0;           // the record holds results of the current design
  unsigned char useRecordParam = 0;  // the time response takes its scales from snapshot
  double xStart = 0.0;
  double lnXStop = 0.0;
  double xStop = 0.0;
  double lnXStart = 0.0;
  double curveMin[graphAxes] = {};
  double curveMax[graphAxes] = {};

  // Axis limits.
  double userMin[graphAxes] = {};   // the user's (or held) limits, where fixed
  double userMax[graphAxes] = {};
  double drawnMin[graphAxes] = {};  // after the last scaling pass
  double drawnMax[graphAxes] = {};
  double limitMin[graphAxes] = {};  // in force for drawing
  double limitMax[graphAxes] = {};

  // Sampled time responses and the base record.
  double firstSampleTime = 0.0;
  double lastSampleTime = 0.0;
  unsigned char userDataInput = 0;  // response to the user's data: "output" and "input"
  unsigned char isBaseCopy = 0;     // drawn in the base colour with the thin pen
  unsigned char baseCaptured = 0;   // pole-zero record: earlier points kept in the base
  unsigned char showBase = 0;       // the window's "Base" box
  unsigned char baseAvailable = 0;  // a base record exists

  // Divisions and fixed ends.
  int divs[graphAxes] = {};
  int userDivs[2] = {};  // [0] vertical, [1] horizontal
  int autoDivs[2] = {};
  int samplesPerPoint = 0;  // sampled time response: a power of two
  double autoMin[graphAxes] = {};
  double autoMax[graphAxes] = {};
  unsigned char maxFixed[graphAxes] = {};
  unsigned char minFixed[graphAxes] = {};
  unsigned char divsFixed[2] = {};

  // Curves, roots and texts. Pole-zero record: curve[s][i] is the imaginary part of root i.
  double curve[6][graphCurveSlots] = {};
  double rootReal[2][graphRootSlots] = {};
  // [0] x-axis title, [1..6] titles of curves 0..5, [7] graph title.
  char title[8][graphTitleCapacity] = {};
  int curveCount = 0;          // 5 frequency, 3 time, 2 pole-zero
  int curveAxis[6] = {};       // 0 not drawn, 1 left, 2 right
  std::uint32_t curveColour[6] = {};
  unsigned char curveEngLabels[6] = {};

  // Display switches, set from the owning window's check boxes.
  unsigned char showMag = 0;
  unsigned char showPhase = 0;
  unsigned char showDelay = 0;
  unsigned char showStep = 0;
  unsigned char showImpulse = 1;
  unsigned char showRamp = 0;
  unsigned char showZeros = 0;
  unsigned char showPoles = 0;
  unsigned char magInDb = 0;     // curve 0 rather than curve 3
  unsigned char phaseInDeg = 0;  // curve 1 rather than curve 4
  unsigned char logX = 0;
  unsigned char sampledCurve = 0;  // discrete time: staircases at one sample per point

  // Design snapshot and plot geometry.
  param snapshot;  // the design the record was filled for
  unsigned char graphKind = graphFrequency;
  plot plotOrigin;  // x left edge, y top edge of the last drawing's plot area
  plot plotSize;    // x width, y height
  plot rootPixel[2][graphRootSlots];
  int rootMultiplicity[graphRootSlots] = {};  // plotter scratch
  int rootGroup[graphRootSlots] = {};         // plotter scratch
  unsigned char leftDown = 0;
  unsigned char rightDown = 0;
  plot mousePoint;
  copy copyRegion;
  unsigned char isTimeGraph = 0;
  unsigned char isFreqGraph = 0;  // includes impedance and reflection
  unsigned char isPoleZeroGraph = 0;
  unsigned char hasRoots = 0;  // root markers instead of curves

  // Pole-zero editing state.
  int selectedRoot[2] = {};  // 0 for none
  int selectedPartner[2] = {};
  int selectedTag[2] = {};
  int selectedPartnerTag[2] = {};
  int originY = 0;  // pixel y of imaginary part 0 in the last drawing
  int originX = 0;  // pixel x of real part 0
  int rootPartner[2][graphRootSlots] = {};  // conjugate partner, 0 for a real root
  int rootTag[2][graphRootSlots] = {};      // all-pass partner in the other set, 0 for none
  unsigned char polesEdited = 0;
  unsigned char zerosEdited = 0;
  unsigned char setsChanged = 0;  // differs from the base record
  unsigned char rootsMoved = 0;   // an untagged root differs from the base
  unsigned char rootGrabbed = 0;
  unsigned char editPending = 0;
  unsigned char onRealAxis[2][graphRootSlots] = {};
  unsigned char onStabilityBoundary[2][graphRootSlots] = {};
  unsigned char repeatedPoles = 0;  // two poles of the set coincide

  // Texts, options and markers.
  unsigned char readoutOnly = 0;
  char annotation1[graphAnnotationCapacity] = {};
  char annotation2[graphAnnotationCapacity] = {};
  char dateText[graphDateCapacity] = {};
  unsigned char showPrototype = 0;
  unsigned char lineCircuitGraph = 0;
  unsigned char passiveCircuitGraph = 0;
  unsigned char showDelayStdDev = 0;
  unsigned char overlayMode = 0;
  unsigned char overlayStarted = 0;
  int channel = 0;  // the diplexer channel of an analysed circuit (1 Lo, 2 Hi, 3 Mid); 0 else
  TImage* overlayImage = nullptr;  // the owning window's overlay image, not owned
  unsigned char polarGrid = 0;
  unsigned char squareAxes = 0;
  double aspectFactor = 1.0;
  double markerXFrac[graphMaxMarkers + 1] = {};
  double markerYFrac[graphMaxMarkers + 1] = {};
  double clickXFrac[graphMaxMarkers + 1] = {};
  double clickYFrac[graphMaxMarkers + 1] = {};
  int markerCount = 0;
  int markerLabelDx[graphMaxMarkers + 1] = {};
  plot markerPoint[graphMaxMarkers + 1];
  // markerText[line][k]: line 0 the x value, line v the value of curve curveCount - v.
  char markerText[6][graphMaxMarkers + 1][graphMarkerTextCapacity] = {};
  double delayStdDev = 0.0;

  // ---- pole-zero data ----
  // s-plane record: the leading numerator coefficient over the leading denominator
  // coefficient of the function the roots came from, so that the function can be rebuilt
  // from its (edited) roots.
  double rootGain = 0.0;

  data() = default;
};
