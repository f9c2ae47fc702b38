#pragma once
// How the circuit analyses read a ladder's element slots.
//
// The element count is kept within the record's capacity (a count outside 0..60 is a
// capacity overflow, clamped). Every slot outside 1..count, the slot past the last element
// included, reads as empty: a shunt arm (0) with no element (kind 24), no link, no bridge,
// no coupling and no twin. So the walks may look one position past either end without
// writing a sentinel into the caller's record, and no index leaves the arrays.

#include "numeric/capacity.h"
#include "records/circuit.h"

class LadderSlots {
 public:
  explicit LadderSlots(const circuit& c)
      : c_(c),
        n_(static_cast<int>(morvane::clampToCapacity(c.elementCount, circuit::maxElements,
                                                     "circuit elements"))) {}

  const circuit& record() const { return c_; }
  int count() const { return n_; }
  bool inside(int i) const { return i >= 1 && i <= n_; }

  int arm(int i) const { return inside(i) ? c_.position[i] : 0; }
  bool series(int i) const { return arm(i) == 1; }
  int kind(int i) const { return inside(i) ? c_.kind[i] : 24; }
  int link(int i) const { return inside(i) ? c_.group[i] : 0; }
  bool bridged(int i) const { return inside(i) && c_.equalizerMember[i] != 0; }
  int bridgeKind(int i) const { return inside(i) ? c_.sectionPart[i] : 24; }
  // +1 on the first coil of a coupled pair (or the first cross arm of a lattice), -1 on
  // the last, 0 elsewhere.
  int coupling(int i) const {
    if (!inside(i)) return 0;
    return c_.coupling[i] > 0 ? 1 : (c_.coupling[i] < 0 ? -1 : 0);
  }
  bool twin(int i) const { return inside(i) && c_.balancedPresent[i] != 0; }
  bool twinCoupled(int i) const { return inside(i) && c_.balancedAux[i] != 0; }

  // The coupling coefficient of the pair that element i belongs to, read at its first coil.
  long double couplingK(int i) const { return CouplingCoefficientAt(c_, i); }
  long double twinCouplingK(int i) const {
    if (!inside(i)) return 1.0L;
    if (c_.coupling[i] > 0) return c_.balancedCouplingCoefficient[i];
    if (c_.coupling[i] < 0 && i >= 3) return c_.balancedCouplingCoefficient[i - 2];
    return 1.0L;
  }

  unsigned char lossless() const { return c_.resistiveAnalysis; }

 private:
  const circuit& c_;
  int n_;
};
