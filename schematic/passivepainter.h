#pragma once
// The parts of one passive ladder drawing and the state they pass on to each other: the
// frame's metrics, the ladder's reads and the running column. The source, the ladder
// positions, the load and the texts are drawn in passive.cpp, the load equalisers (the
// shunt and the series networks and their bridged T) in passiveequalisers.cpp.

#include "gui/gui.h"
#include "records/circuit.h"
#include "schematic/frame.h"
#include "schematic/symbols.h"

namespace morvane::schematic::passivedrawing {

inline constexpr double kTwoPi = 6.28318530717958647692;

inline void Segment(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// Reads of the ladder positions; positions outside 1..n read as absent.
struct Ladder {
  const circuit& c;
  int n;
  bool in(int i) const { return i >= 1 && i <= n; }
  bool series(int i) const { return in(i) && c.position[i] == 1; }
  bool shunt(int i) const { return in(i) && c.position[i] == 0; }
  bool pair(int i) const { return in(i) && c.kind[i] == 3; }
  bool twin(int i) const { return in(i) && c.balancedPresent[i] != 0; }
  bool three(int i) const { return IsThreePartBranch(c, i); }
  bool voltageSource() const { return c.sourceKind != 'I'; }
  bool equalisers() const {
    return c.equalizerShown != 0 && (c.ampEquShunt != 0 || c.ampEquSeries != 0);
  }
  bool shuntEqualiser() const { return c.equalizerShown != 0 && c.ampEquShunt != 0; }
  bool seriesEqualiser() const { return c.equalizerShown != 0 && c.ampEquSeries != 0; }
  bool bothEqualisers() const { return shuntEqualiser() && seriesEqualiser(); }
  // The shunt network's second branch, asked of the shunt-alone record whichever is drawn.
  bool secondBranch() const { return c.equalizerStages[0].value[13] != 0.0L; }
  // The second branch of the shunt network of the bridged-T form (both types present).
  bool bridgedSecondBranch() const { return c.equalizerStages[3].value[13] != 0.0L; }
  bool balanced() const { return c.balanced != 0; }
  // The shunt arm at i closes a lattice over the balanced series arm at i - 1 (the analysis
  // reads the group so), its partner standing at i - 2.
  bool latticeEnd(int i) const {
    return i > 2 && shunt(i) && series(i - 1) && twin(i - 1) && c.coupling[i] < 0 && shunt(i - 2) &&
           c.coupling[i - 2] > 0 && c.kind[i] == c.kind[i - 2] && !(pair(i) && (three(i) || three(i - 2)));
  }
  // One extra column before a series element after a shunt LC pair.
  bool extraBeforeSeries(int i) const {
    return i > 1 && series(i) && pair(i - 1) && shunt(i - 1) && (twin(i) || three(i - 1));
  }
  // One extra column before a shunt LC pair after a series LC pair with a twin.
  bool extraBeforeShuntPair(int i) const {
    return i > 1 && pair(i) && shunt(i) && pair(i - 1) && series(i - 1) && twin(i - 1);
  }
  // One extra column before a three-part shunt branch that follows a series arm or the
  // voltage source's resistance.
  bool extraBeforeThree(int i) const {
    return pair(i) && shunt(i) && three(i) &&
           ((i == 1 && voltageSource() && c.sourceOhms != 0.0L) || (i > 1 && series(i - 1)));
  }
};

class Painter {
 public:
  Painter(circuit& shown, const circuit& reference, SchematicFrame& frame);

  // Sizes the drawing (unit, origin, rails), writes the scale back into the record and
  // opens the frame's target; nothing is drawn before it.
  void Layout();
  void SetLabelFont();
  void DrawSource();
  // One ladder position with its rails, dots, tank and stage texts, and the columns it takes.
  void DrawPosition(int i);
  void DrawShuntEqualiser();
  void DrawSeriesEqualiser();
  void DrawLoad();
  void DrawCaptionAndBanner();
  void DrawBottomTexts();

  int columns() const { return N; }
  int gridUnit() const { return unit; }
  int rowCount() const { return rows; }
  int originX() const { return x0; }
  int topRail() const { return y0; }
  int returnRail() const { return yB; }

 private:
  void dot(int x, int y) const { DrawJunctionDot(x, y, dotR, dotR); }
  void complexText(int xc, int y) const;
  void railsAcross(int x, bool lifted, bool upper = true, bool lower = true) const;
  void tankText(long double a, long double b, int xFrom, int xTo, int y) const;
  void frequencyText(long double w, int xc, int y) const;
  long double qOf(const equalizerstage& st, int slot) const;
  void stageTexts(int i, int x, int span) const;
  void coupledStageTexts(int i, int x) const;
  // The element itself (and its second leg's twin); false for no element of a known kind.
  bool drawElement(int i, int x, int y, int orientation, int span, bool parallelPartner) const;
  void drawTankTexts(int i, int x, int y, bool series, int span) const;
  void drawBridge(int i, int x, int span) const;
  void drawSeriesNetwork(equalizerstage& S, int rail, int mirror, int base, int lift, int left, int right) const;

  circuit& shown;
  const circuit& reference;
  SchematicFrame& frame;
  const int n;
  const Ladder l;
  const int digits;
  const bool qAsResistance;
  const int W;
  const int H;
  int N = 0;      // columns
  int rows = 1;
  int unit = 70;
  int x0 = 0;
  int y0 = 0;     // top rail
  int yB = 0;     // return rail
  int band = 0;   // the clipboard's button band
  int dotR = 0;
  TCanvas* c = nullptr;
  TColor ink = clBlack;
  int f = 0;      // the next free column
  // The load's column when an equaliser sets it, and the bridged T's outer nodes.
  int equaliserLoadX = 0;
  int shuntLeft = 0, shuntRight = 0, shuntTop = 0, shuntBottom = 0;
};

}  // namespace morvane::schematic::passivedrawing
