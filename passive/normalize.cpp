/*
 * Builds a dimensionless copy of a circuit by passing every impedance-bearing value through one
 * shared pair of factors, the load resistance and the reference frequency. The factors are taken
 * from the untouched source before anything is overwritten, so the order of the scaling steps does
 * not affect the result. Small helpers convert one group of fields each, and the main loop picks
 * the conversion for each ladder position from its kind code.
 */
#include "passive/normalize.h"

#include <cmath>
#include <initializer_list>

#include "passive/ladderslots.h"

namespace {

// Keeps every reactance ratio intact: with r = 50 and w = 1e6, 5e-5 of inductance becomes 1, and
// 2e-8 of capacitance becomes 1 as well.
struct Scaling {
  long double r, w;
  long double capacitance(long double x) const { return x * r * w; }
  long double inductance(long double x) const { return x * w / r; }
  long double resistance(long double x) const { return x / r; }
};

void ScaleNetwork(equalizerstage& e, const Scaling& s) {
  long double* v = e.value;
  v[0] = s.inductance(v[0]);
  v[2] = s.capacitance(v[2]);
  v[14] = s.resistance(v[14]);
  if (v[13] != 0.0L) {
    v[1] = s.inductance(v[1]);
    v[3] = s.capacitance(v[3]);
  }
}

void ScaleBranch(diplexerbranch& b, const Scaling& s) {
  b.resistance = s.resistance(b.resistance);
  b.inductance = s.inductance(b.inductance);
  b.capacitance = s.capacitance(b.capacitance);
}

void ScaleTable(terminationtable& t, const Scaling& s) {
  // `last` is an inclusive row index, so it is capped at capacity - 1; a negative one leaves the
  // table untouched.
  const int last = t.last < terminationtable::capacity ? t.last : terminationtable::capacity - 1;
  for (int row = 0; row <= last; ++row) {
    t.frequency[row] /= s.w;
    t.realPart[row] = s.resistance(t.realPart[row]);
    t.imaginaryPart[row] = s.resistance(t.imaginaryPart[row]);
  }
}

// Kind codes are 0 capacitor, 1 inductor, 2 resistor; a value of another kind passes through
// unchanged.
long double ScaleByKind(int kind, long double x, const Scaling& s) {
  switch (kind) {
    case 0: return s.capacitance(x);
    case 1: return s.inductance(x);
    case 2: return s.resistance(x);
    default: return x;
  }
}

}  // namespace

circuit NormalizeCircuit(const circuit& source) {
  circuit c = source;
  const Scaling s{source.loadOhms, source.design.referenceFrequency};
  // Both factors end up as divisors, so a zero, infinite or NaN one returns the plain copy before
  // any field has changed.
  if (!(s.r != 0.0L && s.w != 0.0L && std::isfinite(s.r) && std::isfinite(s.w))) return c;
  c.sourceOhms = s.resistance(c.sourceOhms);
  if (c.balanced) c.balancedSourceResistance = s.resistance(c.balancedSourceResistance);
  c.loadOhms = 1.0L;
  // The second flag implies both branches, the first only branch1.
  if (c.design.diplexer1 || c.design.diplexer2) ScaleBranch(c.branch1, s);
  if (c.design.diplexer2) ScaleBranch(c.branch2, s);
  c.sourceSideResistance = s.resistance(c.sourceSideResistance);
  c.loadSideResistance = s.resistance(c.loadSideResistance);
  c.balancedSourceSideResistance = s.resistance(c.balancedSourceSideResistance);
  c.balancedLoadSideResistance = s.resistance(c.balancedLoadSideResistance);
  for (int stage : {0, 1, 3, 4}) ScaleNetwork(c.equalizerStages[stage], s);
  if (c.balanced)
    for (int stage : {2, 5}) ScaleNetwork(c.equalizerStages[stage], s);
  const LadderSlots slots(source);
  for (int i = 1; i <= slots.count(); ++i) {
    const bool twin = c.balancedPresent[i] != 0;
    switch (c.kind[i]) {
      case 0:
      case 1:
      case 2:
        c.value[i] = ScaleByKind(c.kind[i], c.value[i], s);
        if (twin) c.twin.value[i] = ScaleByKind(c.kind[i], c.twin.value[i], s);
        break;
      case 3:
        c.resonatorR[i] = s.resistance(c.resonatorR[i]);
        c.resonatorL[i] = s.inductance(c.resonatorL[i]);
        c.resonatorC[i] = s.capacitance(c.resonatorC[i]);
        if (twin) {
          // The twin's resonator resistance is held in the main block's `extraValue`, not under
          // `twin`.
          c.extraValue[i] = s.resistance(c.extraValue[i]);
          c.twin.resonatorL[i] = s.inductance(c.twin.resonatorL[i]);
          c.twin.resonatorC[i] = s.capacitance(c.twin.resonatorC[i]);
        }
        break;
      default:
        break;
    }
    // The paired value has its own kind in `sectionPart`, which may differ from the position's
    // kind, so it is scaled separately from the switch above.
    if (c.equalizerMember[i]) {
      c.pairValueA[i] = ScaleByKind(c.sectionPart[i], c.pairValueA[i], s);
      if (twin) c.twin.pairValueA[i] = ScaleByKind(c.sectionPart[i], c.twin.pairValueA[i], s);
    }
  }
  ScaleTable(c.source, s);
  ScaleTable(c.load, s);
  c.design.referenceFrequency = 1.0;
  c.design.bandWidth /= static_cast<double>(s.w);
  c.design.lowerEdge /= static_cast<double>(s.w);
  c.design.upperEdge /= static_cast<double>(s.w);
  return c;
}
