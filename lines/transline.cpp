/*
 * Puts a transmission-line record and its parts back to their start values and gives the impedance
 * at either end of the line. The constructor and a later reset share one path, and the plain
 * members of `transline` have no initialisers of their own, so a field added there stays
 * indeterminate until clear() sets it too.
 */
#include "lines/transline.h"

#include <cstring>

namespace {

// The reset records, copied whole: building a fresh one for every slot cost the clear of a
// realisation most of its time.
constexpr tstub blankStub{};
constexpr tseg blankSegment{};

}  // namespace

void tstub::clear() {
  const long double kept = idealLength;
  // The byte copy is valid only while `tstub` stays trivially copyable; a member such as a
  // std::string would break it. It overwrites idealLength as well, hence the copy taken before: a
  // stub with length 0.03 and idealLength 0.02 comes back with 1.0 and 0.02.
  std::memcpy(static_cast<void*>(this), &blankStub, sizeof blankStub);
  idealLength = kept;
}

// Unlike a stub, a segment keeps nothing: its idealLength returns to 0 as well.
void tseg::clear() { std::memcpy(static_cast<void*>(this), &blankSegment, sizeof blankSegment); }

transline::transline() { clear(); }

void transline::clear() {
  positionCount = 0;
  gridUnit = 0;
  labelFontSize = 0;
  for (int k = 0; k < slotCount; ++k) {
    coupling[k] = 0;
    equalizerMember[k] = 0;
    group[k] = 0;
    balancedPresent[k] = 0;
    pairMerged[k] = 0;
    positionX[k] = 0;
  }
  for (auto& row : stubs)
    for (tstub& s : row) s.clear();
  for (tseg& s : segments) s.clear();
  for (tseg& s : balancedSegments) s.clear();
  for (auto& row : junctionStubs)
    for (tstub& s : row) s.clear();
  for (tseg& s : junctionSegments) s.clear();
  spareInts[0] = -1;
  spareInts[1] = 0;
  sourceKind = 'V';
  sourceOhms = balancedSourceOhms = loadOhms = 1.0;
  firstPosition = 4;
  lengthScale = 0.0;
  balanced = 0;
  upperRailY = lowerRailY = -1;
  for (int& v : painterValues) v = 0;
  filterNumber = 0;
  transmissionZeroCount = 0;
  windowValues[0] = windowValues[1] = -1;
  mousePoint = plot{};
  selection = copy{};
  design = param{};
  std::memset(date, 0, sizeof date);
  std::memset(annotation1, 0, sizeof annotation1);
  std::memset(annotation2, 0, sizeof annotation2);
  valid = 0;
  lineFlag = 0;
  compensateOption = 0;
  referenceFrequency = 1.0;
  qDisplayOption = 0;
  firstElementAbsorbed = 0;
  otherInfo = errorMark = junctionIncluded = skipFirstPosition = 0;
  source = terminationtable{};
  load = terminationtable{};
  loadZDefinition = sourceZDefinition = loadJXDefinition = sourceJXDefinition = 0;
  discretes = tsy_discretes{};
  medium = substrate{};
}

complexl LineSourceImpedanceAt(const transline& t, long double w) { return TerminationImpedanceAt(t.source, w); }
complexl LineLoadImpedanceAt(const transline& t, long double w) { return TerminationImpedanceAt(t.load, w); }
