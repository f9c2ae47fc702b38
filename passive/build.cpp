#include "passive/build.h"

#include <algorithm>
#include <utility>

#include "app/designobjects.h"
#include "app/filtertype.h"
#include "passive/variants.h"
#include "synthesis/network.h"

namespace {

constexpr int arraysOfANumber[6] = {0, 2, 7, 13, 19, 25};
constexpr int resonatorArrays[4] = {7, 13, 19, 25};

circuit& slot(int array, int number) { return circuitSlots[array][number]; }
const circuit& slotRead(int array, int number) { return circuitSlots[array].read(number); }

void exchange(int array, int a, int b) {
  slot(array, 0) = slot(array, a);
  slot(array, a) = slot(array, b);
  slot(array, b) = slot(array, 0);
}

void exchangeInEveryArray(int a, int b) {
  for (int array : arraysOfANumber) exchange(array, a, b);
}

// The ladders of `function` into filter numbers first and first + 1; a band pass that ran
// as a high pass leaves the function's snapshot with its orders exchanged.
LadderResult synthesize(poly2l& function, int first, const LadderSpec& base) {
  LadderSpec request = base;
  request.function = &function;
  request.records.a = &slot(0, first);
  request.records.b = &slot(0, first + 1);
  for (int j = 0; j < 4; ++j) {
    request.records.resonators[2 * j] = &slot(resonatorArrays[j], first);
    request.records.resonators[2 * j + 1] = &slot(resonatorArrays[j], first + 1);
  }
  const LadderResult result = SynthesizeLadder(request);
  if (result.ok && result.ordersExchanged) std::swap(function.design.filterOrder, function.design.filterOrderHi);
  return result;
}

bool diplexer(const param& p) { return p.diplexer1 || p.diplexer2; }

// Inductors and arms, and whether an arm has a capacitance that is not at least 0.
void countReactances(const circuit& c, int n, int& inductors, bool& negative) {
  inductors = 0;
  negative = false;
  for (int k = 1; k <= n; ++k) {
    if (c.kind[k] == 1 || c.kind[k] == 3) ++inductors;
    if (c.kind[k] == 3 && !(c.resonatorC[k] >= 0.0L)) negative = true;
  }
}

}  // namespace

void ElementQHook(circuit&) {}

namespace {

// A Delay design: 1 with a voltage source, 2 with a current source, both analysed with
// plain resistances in their reference copies.
void delaySources() {
  slot(0, 1).sourceKind = 'V';
  slot(0, 2).sourceKind = 'I';
  slot(0, 1).design.optimizeTime = slot(0, 2).design.optimizeTime = true;
  slot(2, 1) = slot(0, 1);
  slot(2, 2) = slot(0, 2);
  slot(2, 1).resistiveAnalysis = slot(2, 2).resistiveAnalysis = 1;
}

// A zero source: each ladder takes the source its first element needs, the user's choice
// of source first.
void idealSources(const LadderDesign& design, bool dip, bool previouslyValid) {
  for (int j = 1; j <= 2; ++j) {
    const char kind = dip ? 'V' : (slot(0, j).position[1] == 0 ? 'I' : 'V');
    for (int array : {0, 7, 13}) slot(array, j).sourceKind = kind;
    slot(2, j).sourceKind = kind;
  }
  if (!previouslyValid) {
    slot(2, 1) = slot(0, 1);
    slot(2, 2) = slot(0, 2);
  }
  if (!workingFunction.valid)
    for (int array : {0, 2})
      for (int j = 1; j <= 2; ++j) slot(array, j).valid = 0;
  const char first = slot(0, 1).sourceKind;
  if ((first == 'V' && !design.voltageSourceFilters) || (first == 'I' && !design.currentSourceFilters))
    exchangeInEveryArray(1, 2);
}

// 5..8 as the reversed ladders of 1..4, for the designs whose ladders read alike from
// both ends.
void reversedLadders(const LadderSpec& request, long double source) {
  const LadderDesign& d = request.design;
  const long double load = request.terminations.load;
  const bool reversals = ((d.filterType < filterTypeCode(FilterType::Butterworth) || d.filterOrderHi != 0) && source == load) ||
                         (d.filterType == filterTypeCode(FilterType::ChebyshevI) && d.filterOrder % 2 == 0 && !d.evenOrderModification) ||
                         (d.filterType == filterTypeCode(FilterType::Elliptic) && d.filterOrder % 2 == 0 && !request.inputs.evenPassModification);
  if (!reversals) return;
  for (int j = 1; j <= 4; ++j) {
    ReverseCircuit(slot(0, j), slot(0, 4 + j));
    if (slot(0, j).sourceOhms != slot(0, 1).loadOhms) ScaleCircuitImpedance(slot(0, 4 + j), slot(0, j).loadOhms);
    slot(2, 4 + j) = slot(0, 4 + j);
    slot(1, 4 + j) = slot(0, 4 + j);
  }
}

// The second synthesis, singly terminated, into 5..8: it runs without source inside; the
// kept source resistances are written back afterwards. `first` is what the first
// synthesis gave.
void singlyTerminatedLadders(const LadderSpec& request, const LadderResult& first, long double source) {
  long double kept[4];
  for (int j = 5; j <= 8; ++j) kept[j - 5] = slot(0, j).valid ? slot(0, j).sourceOhms : source;
  slot(0, 5).sourceOhms = slot(2, 5).sourceOhms = 0.0L;
  std::copy(std::begin(slot(0, 1).date), std::end(slot(0, 1).date), slot(0, 5).date);
  const bool fiveSixValid = slot(0, 5).valid && slot(0, 6).valid;
  LadderSpec single = request;
  single.inputs.withoutSource = true;
  // A band pass that ran as a high pass has given its class back.
  if (first.ordersExchanged) single.design.highPass = false;
  if (!synthesize(ladderFunction2, 5, single).ok) {
    // The first ladders stand; the failed second ones are not offered.
    for (int array : arraysOfANumber)
      for (int j = 5; j <= 8; ++j) slot(array, j).valid = 0;
  }
  for (int array : arraysOfANumber)
    for (int j = 5; j <= 6; ++j) slot(array, j).sourceKind = 'V';
  if (!fiveSixValid) {
    slot(2, 5) = slot(0, 5);
    slot(2, 6) = slot(0, 6);
  }
  for (int array : arraysOfANumber) {
    slot(array, 7) = slot(array, 5);
    slot(array, 8) = slot(array, 6);
    slot(array, 7).sourceKind = slot(array, 8).sourceKind = 'I';
  }
  for (int j = 5; j <= 8; ++j) slot(0, j).sourceOhms = slot(2, j).sourceOhms = kept[j - 5];
}

// A source resistance: 1 and 2 by fewer inductors, 3 and 4 the same with a current source,
// 5..8 reversed or singly terminated, and the user's choice of source first.
void resistiveSources(const LadderSpec& request, const LadderResult& first, bool dip, bool previouslyValid) {
  const long double source = request.terminations.source;
  for (int array : {0, 7, 13, 19, 25})
    for (int j = 1; j <= 2; ++j) slot(array, j).sourceKind = 'V';
  if (!previouslyValid) {
    slot(2, 1) = slot(0, 1);
    slot(2, 2) = slot(0, 2);
  }
  const int n = slot(0, 1).elementCount;
  int inductors1, inductors2;
  bool negative1, negative2;
  countReactances(slot(0, 1), n, inductors1, negative1);
  countReactances(slot(0, 2), n, inductors2, negative2);
  if (!dip && !negative2 && (negative1 || inductors1 > inductors2)) exchangeInEveryArray(1, 2);
  if (!dip) {
    for (int array : arraysOfANumber) {
      slot(array, 3) = slot(array, 1);
      slot(array, 4) = slot(array, 2);
      slot(array, 3).sourceKind = slot(array, 4).sourceKind = 'I';
    }
  }
  reversedLadders(request, source);
  if (0.05 * slot(0, 1).design.loadResistance > slot(0, 1).design.sourceResistance)
    singlyTerminatedLadders(request, first, source);
  if (!dip && slot(0, 1).sourceKind == 'V' && !request.design.voltageSourceFilters) {
    exchangeInEveryArray(1, 3);
    exchangeInEveryArray(2, 4);
  }
}

// Element Q values, or the equaliser band. Stage value m is value[m - 1].
void elementQOrEqualizerBand(const LadderSpec& request, bool dip) {
  const LadderInputs& inputs = request.inputs;
  const bool delayDesign = slot(0, 1).design.filterType == filterTypeCode(FilterType::Delay);
  if ((inputs.inductorQ != 0.0 || inputs.capacitorQ != 0.0) && !request.terminations.line && !delayDesign) {
    const int last = dip ? 2 : 8;
    for (int j = 1; j <= last; ++j) {
      for (int array : {0, 7, 13, 19, 25})
        for (int st = 0; st < 2; ++st) {
          equalizerstage& e = slot(array, j).equalizerStages[st];
          e.value[8] = e.value[9] = inputs.inductorQ;
          e.value[10] = e.value[11] = inputs.capacitorQ;
        }
      if (slot(0, j).valid)
        for (int array : {0, 7, 13, 19, 25}) {
          slot(array, j).filterNumber = j;
          ElementQHook(slot(array, j));
        }
      slot(2, j).equalizerShown = 0;
      slot(2, j).equalizerStages[0].lastFlag = 0;
    }
    return;
  }
  for (int j = 0; j <= 8; ++j) {
    for (int array : {0, 2}) {
      slot(array, j).equalizerShown = 0;
      slot(array, j).equalizerStages[0].lastFlag = 0;
    }
    circuit& c = slot(0, j);
    const param& p = c.design;
    long double low, high;
    if (p.lowPass || p.highPass || p.diplexer1) {
      low = p.referenceFrequency;
      high = 0.0L;
    } else if (p.bandPass || (p.diplexer2 && c.filterNumber == 1) || (p.bandStop && !p.diplexer2)) {
      low = std::min(p.lowerEdge, p.upperEdge);
      high = std::max(p.lowerEdge, p.upperEdge);
    } else {
      low = std::min(p.secondLowerEdge, p.secondUpperEdge);
      high = std::max(p.secondLowerEdge, p.secondUpperEdge);
    }
    for (equalizerstage& e : c.equalizerStages) {
      e.value[12] = low;
      e.value[13] = high;
    }
  }
}

// The end marks, the restore copies (array 1), and the resonator records in the order of
// the base ladders' first elements.
void finishSlots() {
  for (int j = 0; j <= 8; ++j) {
    const int end = slot(0, j).elementCount + 1;
    for (int array : {0, 2}) {
      if (end < circuit::slotCount) slot(array, j).position[end] = 0;
      slot(array, j).filterNumber = j;
    }
    slot(1, j) = slot(0, j);
    slot(7, j).equalizerShown = 0;
    slot(7, j).equalizerStages[0].lastFlag = 0;
  }
  for (int array : {7, 19, 13, 25})
    for (int j : {1, 3, 5, 7})
      if (slotRead(array, j).position[1] != slotRead(0, j).position[1] && slotRead(array, j).valid)
        exchange(array, j, j + 1);
}

}  // namespace

LadderResult BuildPassiveCircuits(const LadderSpec& request) {
  for (int k = 0; k <= 8; ++k) slot(0, k).design.optimizeTime = false;
  const bool previouslyValid = slot(0, 1).valid && slot(0, 2).valid;
  const LadderResult first = synthesize(ladderFunction, 1, request);
  if (!first.ok) return first;

  const bool dip = diplexer(slot(0, 1).design);
  if (slot(0, 1).design.filterType == filterTypeCode(FilterType::Delay))
    delaySources();
  else if (request.terminations.source == 0.0L)
    idealSources(request.design, dip, previouslyValid);
  else
    resistiveSources(request, first, dip, previouslyValid);
  elementQOrEqualizerBand(request, dip);
  finishSlots();
  return first;
}
