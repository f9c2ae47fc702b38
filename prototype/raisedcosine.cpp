#include "prototype/raisedcosine.h"

#include <string>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "poly/poly2l.h"
#include "prototype/objects.h"

namespace {

// The items stand in the group's column order, two rows of five: 15 20 25 30 35 over
// 40 45 50 75 100.
constexpr int itemPercent[10] = {15, 40, 20, 45, 25, 50, 30, 75, 35, 100};
constexpr int itemIndex[10] = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9};

// Every root of a pair entry gets its conjugate appended after the stored ones; real
// entries stay single.
void completePairs(rootl& list) {
  const int stored = list.count;
  for (int i = 1; i <= stored; ++i) {
    if (list.root[i].im != 0.0L) list.root[++list.count] = Conj(list.root[i]);
  }
}

}  // namespace

int RaisedCosineRolloffPercent(int alphaItem) {
  return alphaItem >= 0 && alphaItem < 10 ? itemPercent[alphaItem] : 0;
}

int RaisedCosineRolloffIndex(int alphaItem) { return alphaItem >= 0 && alphaItem < 10 ? itemIndex[alphaItem] : -1; }

RaisedCosineLists LookUpRaisedCosine(bool rootTable, int alphaItem, int order) {
  RaisedCosineLists lists;
  const int rolloff = RaisedCosineRolloffIndex(alphaItem);
  if (rolloff < 0 || order < 1 || order > 20) return lists;
  const RaisedCosineEntry& entry = raisedCosineTables[rootTable ? 1 : 0][rolloff][order - 1];
  lists.found = true;
  lists.poles.count = entry.poleCount;
  for (int i = 0; i < entry.poleCount; ++i) lists.poles.root[i + 1] = complexl(entry.poles[i].re, entry.poles[i].im);
  lists.zeros.count = entry.zeroCount;
  for (int i = 0; i < entry.zeroCount; ++i) lists.zeros.root[i + 1] = complexl(entry.zeros[i].re, entry.zeros[i].im);
  return lists;
}

int DataTransmissionMode(bool box1, bool box2, bool box3) {
  int mode = 0;
  if (box1) mode = 1;
  if (box2) mode = 2;
  if (box3) mode = 3;
  return mode;
}

RaisedCosineAssembly AssembleRaisedCosine(const RaisedCosineLists& lists, int mode) {
  RaisedCosineAssembly out;
  rootl poles = lists.poles;
  rootl zeros = lists.zeros;
  // The data-transmission modes work on the pole part alone.
  if (mode != 0) zeros.count = 0;
  completePairs(poles);
  // The companion takes the table poles before the mirrored ones join them.
  out.companionDenominator = PolylOfRoots(poles);
  out.companionNumerator.clear();
  out.companionNumerator.c[0] = out.companionDenominator.c[0];
  out.equalizer = zeros;
  completePairs(zeros);
  // Each zero a + jb (a > 0) adds its mirror -a + jb: together an all-pass factor.
  for (int k = 1; k <= zeros.count; ++k) poles.root[++poles.count] = complexl(-zeros.root[k].re, zeros.root[k].im);
  poly2l h;
  h.denominator = PolylOfRoots(poles);
  h.numerator = PolylOfRoots(zeros);
  h.normalize();
  // No table zero lies at the origin, so the numerator's constant term is never 0.
  h.numerator *= h.denominator.c[0] / h.numerator.c[0];
  out.functionNumerator = h.numerator;
  out.functionDenominator = h.denominator;
  return out;
}

// Kept out of line: its lists and products must not widen the driver's frame, which the
// prototype searches nest.
[[gnu::noinline]] bool BuildRaisedCosinePrototype(const DesignControlState& controls) {
  const RaisedCosineLists lists = LookUpRaisedCosine(controls.rootRaised.checked, controls.cosineAlphaItem, filterOrder);
  if (!lists.found) {
    // A configuration file can leave "Alpha(%)" without an item; the design validation
    // keeps the order within 1..20.
    protoFunction.valid = 0;
    protoCompanion.valid = 0;
    morvane::ShowNotice("Error", "Select an Alpha(%) Value", std::string("for the Raised Cosine Filter"));
    return false;
  }
  const int mode = DataTransmissionMode(controls.dataTransmission1.checked, controls.dataTransmission2.checked,
                                        controls.dataTransmission3.checked);
  const RaisedCosineAssembly a = AssembleRaisedCosine(lists, mode);
  protoCompanion.numerator = a.companionNumerator;
  protoCompanion.denominator = a.companionDenominator;
  protoCompanion.valid = 1;
  equalizerZeros = a.equalizer;
  protoFunction.numerator = a.functionNumerator;
  protoFunction.denominator = a.functionDenominator;
  return true;
}
