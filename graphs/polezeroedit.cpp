/*
 * Compares, moves and restores the roots of a pole-zero record, and builds a function from them.
 * MovePoleZeroRoot changes coordinates through place(), which sets the axis marks with them, and
 * then renews the coincident-poles mark. EditedPlotRoots, once installed as a hook, overwrites
 * workingFunction from the roots sPlaneGraph holds at that moment. Partners and tags are indices
 * from 1, and one outside the set's count means there is none.
 */
#include "graphs/polezeroedit.h"

#include <algorithm>
#include <cmath>

#include "app/designobjects.h"
#include "numeric/capacity.h"
#include "synthesis/editedplot.h"

namespace {

// The tolerances the pole-zero data marks its roots with.
constexpr double kAxisTolerance = 1e-5;
constexpr double kCoincidence = 1e-5;

int countOf(const data& rec, int set) {
  return int(morvane::clampToCapacity(rec.rootCount[set], graphMaxRootIndex, "pole-zero roots"));
}

bool isRoot(const data& rec, int set, int i) { return i >= 1 && i <= countOf(rec, set); }

void place(data& rec, int set, int i, double re, double im) {
  rec.rootReal[set][i] = re;
  rec.curve[set][i] = im;
  const bool real = std::fabs(im) < kAxisTolerance;
  rec.onRealAxis[set][i] = real ? 1 : 0;
  // A root at (0, 2) is marked as on the boundary, but one at (0, 0) only as real: the two marks
  // exclude each other.
  rec.onStabilityBoundary[set][i] = !real && std::fabs(re) < kAxisTolerance ? 1 : 0;
}

// The all-pass partner of root i of `set` in the other set follows to the mirror image
// across the imaginary axis.
void mirrorTag(data& rec, int set, int i, double re, double im) {
  const int tag = rec.rootTag[set][i];
  if (isRoot(rec, 1 - set, tag)) place(rec, 1 - set, tag, -re, im);
}

void markCoincidentPoles(data& rec) {
  const int n = countOf(rec, 0);
  rec.repeatedPoles = 0;
  for (int i = 1; i <= n && !rec.repeatedPoles; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const double di = std::hypot(rec.rootReal[0][i], rec.curve[0][i]);
      const double dj = std::hypot(rec.rootReal[0][j], rec.curve[0][j]);
      const double gap = std::hypot(rec.rootReal[0][i] - rec.rootReal[0][j], rec.curve[0][i] - rec.curve[0][j]);
      // The tolerance is relative: near magnitude 1000 poles up to 0.01 apart coincide. The
      // comparison includes equality so that two poles at the origin, with gap and bound both 0,
      // are found.
      if (gap <= kCoincidence * std::max(di, dj)) {
        rec.repeatedPoles = 1;
        break;
      }
    }
  }
}

}  // namespace

void PoleZeroSetsDiffer(data& L, const data& B) {
  L.rootsMoved = 0;
  L.setsChanged = 0;
  L.setsChanged = (B.rootCount[0] > L.rootCount[0] || B.rootCount[1] > L.rootCount[1]) ? 1 : 0;
  // Returning here also keeps the loops below within L's roots, since they run to the base's
  // count.
  if (L.setsChanged) return;
  for (int s = 0; s < 2; ++s) {
    const int n = countOf(B, s);
    for (int j = 1; j <= n; ++j) {
      // Exact comparison works because RestorePoleZeroRoots copies the values unchanged, so a
      // restored root compares equal.
      if (L.rootTag[s][j] == 0 && (L.rootReal[s][j] != B.rootReal[s][j] || L.curve[s][j] != B.curve[s][j]))
        L.rootsMoved = 1;
      L.setsChanged = L.setsChanged || L.rootsMoved;
    }
  }
}

bool MovePoleZeroRoot(data& rec, int set, int index, double re, double im, double minImag) {
  if (set < 0 || set > 1 || !isRoot(rec, set, index) || !std::isfinite(re) || !std::isfinite(im)) return false;
  const int partner = rec.rootPartner[set][index];
  if (!isRoot(rec, set, partner) || partner == index) {
    place(rec, set, index, re, 0.0);
    mirrorTag(rec, set, index, re, 0.0);
  } else {
    // Each root of a pair keeps to its own side of the real axis.
    const double side = rec.curve[set][index] > rec.curve[set][partner] ? 1.0 : -1.0;
    // The side is read before place() overwrites the pair. With minImag 0.1, dragging the upper
    // root to -0.3 gives max(0.1, -0.3) = 0.1, and dragging the lower one to -2 gives -1 *
    // max(0.1, 2) = -2.
    const double y = side * std::max(std::fabs(minImag), side * im);
    place(rec, set, index, re, y);
    place(rec, set, partner, re, -y);
    mirrorTag(rec, set, index, re, y);
    mirrorTag(rec, set, partner, re, -y);
  }
  // Needed after moving a zero as well, because its all-pass partner is a pole.
  markCoincidentPoles(rec);
  return true;
}

void RestorePoleZeroRoots(data& rec, const data& base) {
  for (int s = 0; s < 2; ++s) {
    rec.rootCount[s] = countOf(base, s);
    std::copy(std::begin(base.rootReal[s]), std::end(base.rootReal[s]), std::begin(rec.rootReal[s]));
    std::copy(base.curve[s], base.curve[s] + graphRootSlots, rec.curve[s]);
    std::copy(std::begin(base.onRealAxis[s]), std::end(base.onRealAxis[s]), std::begin(rec.onRealAxis[s]));
    std::copy(std::begin(base.onStabilityBoundary[s]), std::end(base.onStabilityBoundary[s]),
              std::begin(rec.onStabilityBoundary[s]));
    std::copy(std::begin(base.rootPartner[s]), std::end(base.rootPartner[s]), std::begin(rec.rootPartner[s]));
    std::copy(std::begin(base.rootTag[s]), std::end(base.rootTag[s]), std::begin(rec.rootTag[s]));
  }
  rec.repeatedPoles = base.repeatedPoles;
}

long double KeptPoleZeroGain(const data& rec) { return rec.rootGain; }

void EditedPlotRoots(rootl& zeros, rootl& poles) {
  const data& rec = sPlaneGraph;
  // The pole-zero data divided the roots by 2 pi for a Hz display.
  const long double scale = rec.snapshot.hertzUnits ? 2.0L * 3.14159265358979323846264338327950288L : 1.0L;
  auto fill = [&](rootl& list, int set) {
    list.count = countOf(rec, set);
    for (int i = 1; i <= list.count; ++i)
      list.root[i] = complexl(static_cast<long double>(rec.rootReal[set][i]) * scale,
                              static_cast<long double>(rec.curve[set][i]) * scale);
  };
  fill(zeros, 1);
  fill(poles, 0);
  workingFunction.numerator = PolylOfRoots(zeros);
  // The product over the roots has leading coefficient 1, so the kept gain must be multiplied back
  // in.
  workingFunction.numerator *= KeptPoleZeroGain(rec);
  workingFunction.denominator = PolylOfRoots(poles);
  workingFunction.valid = 1;
}

void InstallEditedPlotRoots() { SetEditedRootsHook(EditedPlotRoots); }
