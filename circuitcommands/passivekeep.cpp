#include "circuitcommands/passivekeep.h"

#include <algorithm>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/filtertype.h"
#include "passive/compensation.h"
#include "passive/variants.h"

namespace {

circuit& slot(int array, int n) { return circuitSlots[array][n]; }

// Inductors of a ladder as "Min Inductors" counts them: inductors, LC arms and the
// inductive parts of equaliser sections.
int inductorCount(const circuit& c) {
  int count = 0;
  for (int i = 1; i <= std::min(c.elementCount, circuit::maxElements); ++i)
    if (c.kind[i] == 3 || c.kind[i] == 1 || (c.equalizerMember[i] != 0 && c.sectionPart[i] == 1)) ++count;
  return count;
}

// One side's compensation of a record, when the side has a table, is not yet compensated
// and its box is ticked (`ticked`). `tables` is the record whose tables decide.
void compensateSide(circuit& c, const circuit& tables, bool load, bool ticked, int order) {
  const int last = load ? tables.load.last : tables.source.last;
  unsigned char& done = load ? c.loadCompensated : c.sourceCompensated;
  if (last < 0 || done || !ticked) return;
  CompensateTermination(c, load, order);
  done = 1;
}

// The balanced and "Balance 1" forms of a base record into the four arrays after it.
void deriveBalanced(const circuit& plain, circuit& balanced, circuit& balance1) {
  BuildBalancedCircuit(plain, balanced);
  BuildBalance2Circuit(plain, balanced, balance1);
}

}  // namespace

LadderMiss CheckLadders(const CircuitCheckPoints& points, int checked, bool* pass, const DesignControlState& controls) {
  const bool realisation = RealisationCheckApplies(controls);
  const long double agreement = RealisationTolerance(filterType, filterOrder);
  LadderMiss ladderMiss = LadderMiss::none;
  bool missedBandEdges = false;
  for (int n = checked; n >= 1; --n) {
    pass[n] = slot(0, n).valid && PassiveCircuitPasses(slot(2, n), slot(0, n), points);
    missedBandEdges = missedBandEdges || (slot(0, n).valid && !pass[n]);
    if (pass[n] && realisation) {
      const LadderMiss miss = RealisesWorkingFunction(slot(2, n), agreement, controls);
      if (miss != LadderMiss::none) ladderMiss = miss;
      pass[n] = miss == LadderMiss::none;
    }
    slot(0, n).resistiveAnalysis = 0;
    for (int a : {0, 1, 3, 4, 5, 6}) slot(a, n).responseCheckFailed = pass[n] ? 0 : 1;
  }
  // A refusal says why: the comparison's miss first, else a built ladder that missed the
  // band edges before it.
  if (ladderMiss == LadderMiss::none && missedBandEdges) ladderMiss = LadderMiss::bandEdges;
  return ladderMiss;
}

void KeptFilters(const KeptFilterChoices& choices, bool line, const bool* pass, const bool* refresh, bool anyRefresh,
                 bool* show) {
  for (int n = 1; n <= 8; ++n) {
    const circuit& c = slot(0, n);
    bool keep = pass[n] && ((c.sourceKind == 'V' && voltageSourceFilters) || (c.sourceKind == 'I' && currentSourceFilters));
    keep = keep && (filterType == filterTypeCode(FilterType::Delay) || (c.position[1] == 0 && choices.shuntFirst) || (c.position[1] == 1 && choices.seriesFirst));
    if (slot(2, n).design.filterOrderHi != 0) {
      const long double rs = line ? c.design.lineSourceResistance : c.design.sourceResistance;
      const long double rl = line ? c.design.lineLoadResistance : c.design.loadResistance;
      if (rs < rl) keep = keep && c.sourceOhms < c.loadOhms;
      if (rs > rl) keep = keep && c.sourceOhms > c.loadOhms;
    }
    show[n] = (keep && !anyRefresh) || refresh[n];
  }
  if (choices.minInductors) {
    int fewest = -1;
    for (int n = 1; n <= 8; ++n)
      if (show[n]) fewest = fewest < 0 ? inductorCount(slot(0, n)) : std::min(fewest, inductorCount(slot(0, n)));
    for (int n = 1; n <= 8; ++n)
      if (show[n] && inductorCount(slot(0, n)) != fewest) show[n] = false;
  }
}

void CompensateKeptFilter(int n, const CompensationChoices& choices, bool& tuneRefused) {
  circuit& compensated = slot(1, n);
  const bool tables = compensated.source.last >= 0 || compensated.load.last >= 0;
  if (compensated.source.last >= 0 && !compensated.sourceCompensated && choices.source) {
    compensateSide(compensated, compensated, false, choices.source, choices.sourceOrder);
    slot(0, n) = compensated;
  }
  if (compensated.load.last >= 0 && !compensated.loadCompensated && choices.load) {
    compensateSide(compensated, compensated, true, choices.load, choices.loadOrder);
    slot(0, n) = compensated;
  }
  // Element tuning is not offered: say so once, and mark nothing as compensated.
  if (tables && choices.tune && !tuneRefused) {
    tuneRefused = true;
    ShowErrorBox("Warning!", "This command is not available", "\"Element Tune\"");
  }
  if (slot(0, n).valid) {
    deriveBalanced(slot(0, n), slot(3, n), slot(5, n));
    deriveBalanced(slot(1, n), slot(4, n), slot(6, n));
  }
  for (int g : {7, 13, 19, 25}) {
    circuit& base = slot(g, n);
    if (!base.valid) continue;
    base.sourceKind = slot(0, n).sourceKind;
    compensateSide(base, compensated, false, choices.source, choices.sourceOrder);
    compensateSide(base, compensated, true, choices.load, choices.loadOrder);
    slot(g + 1, n) = base;
    deriveBalanced(base, slot(g + 2, n), slot(g + 4, n));
    slot(g + 3, n) = slot(g + 2, n);
    slot(g + 5, n) = slot(g + 4, n);
    for (int a = g; a <= g + 5; ++a) slot(a, n).filterNumber = n;
  }
}
