/*
 * Puts a circuit record into its empty state, on construction and on every later clear alike, and
 * answers read-only lookups on a filled one.
 */
#include "records/circuit.h"

#include <cstring>

circuit::circuit() { clear(); }

param circuit::clear() {
  // Everything zero, then the fields whose reset value is not zero, then the embedded
  // records by their own constructors.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  // The memset also wiped the embedded records' non-zero defaults, such as a branch's qFrequency
  // of 1, so each is assigned afresh.
  branch1 = diplexerbranch{};
  branch2 = diplexerbranch{};
  source = terminationtable{};
  load = terminationtable{};
  for (equalizerstage& s : equalizerStages) s = equalizerstage{};
  for (int k = 0; k < slotCount; ++k) {
    qFrequency[k] = 1.0L;
    pairValueD[k] = 1.0L;
    twin.pairValueD[k] = 1.0L;
    balancedQFrequency[k] = 1.0L;
    // Zero would read as a shunt capacitor, so an empty slot needs 4 and 24.
    position[k] = 4;
    kind[k] = 24;
    sectionPart[k] = 24;
    couplingCoefficient[k] = 1.0;
    balancedCouplingCoefficient[k] = 1.0;
  }
  firstPosition = 4;
  sourceKind = 'V';
  mousePoint = plot{};
  selection = copy{};
  design = param{};
  discretes = tsy_discretes{};
  return design;
}

double CouplingCoefficientAt(const circuit& c, int k) {
  if (k < 0 || k >= circuit::slotCount) return 1.0;
  if (c.coupling[k] > 0) return c.couplingCoefficient[k];
  // A second coil at k = 5 reads slot 3; k >= 2 keeps the index from going negative.
  if (c.coupling[k] < 0 && k >= 2) return c.couplingCoefficient[k - 2];
  return 1.0;
}

complexl SourceImpedanceAt(const circuit& c, long double w) { return TerminationImpedanceAt(c.source, w); }
complexl LoadImpedanceAt(const circuit& c, long double w) { return TerminationImpedanceAt(c.load, w); }
