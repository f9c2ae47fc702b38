// One translation unit, so that the objects are constructed in the order written here and
// destroyed in the reverse order.
#include "app/designobjects.h"

#include <cstring>
#include <memory>
#include <type_traits>

#include "records/changedbytes.h"

poly2p preciseProto;
precise preciseProtoGain;
poly2l classicalProto;
poly2l protoFunction;
poly2l protoCompanion;
poly2l workingFunction;
poly2l reflectionFunction;
poly2l ladderFunction;
poly2l ladderFunction2;
poly2l reflectionWork;
poly2l sfuncFunction;
poly2l discreteFunction;
poly2l zfuncFunction2;
poly2l zfuncFunction;
constinit polyml sfuncStandard, sfuncParallel, sfuncCascade;
constinit polyml zfuncStandard, zfuncCascade2, zfuncParallel2;
poly2_init activeCircuitStates[activeCircuitKinds];
poly2_init passiveCircuitStates[passiveFilterNumbers];
constinit polyml workingParallel, workingCascade;
constinit polyml discreteParallel, discreteCascade;
constinit polyml zfuncCascade, zfuncParallel;
constinit polyml customCascade;
constinit polyml reflectionCascade;
constinit polyml sfuncProtoStandard, sfuncProtoCascade, sfuncProtoParallel;
rootl protoZeros;
rootl ladderRoots;
rootl equalizerZeros;
rootl ladderExtraRoots;
rootl reflectionZeros;
data sPlaneGraph, sPlaneBaseGraph;
data zPlaneGraph, zPlaneBaseGraph;
data protoPlaneGraph, protoPlaneBaseGraph;
data_init freqGraphDefaults, digFreqGraphDefaults;
data_init reflGraphDefaults;
data_init timeGraphDefaults, digTimeGraphDefaults;
data_init zinGraphDefaults[activeCircuitKinds];
data_init* nextGraphDefaults = nullptr;
cir_init cirViewStates[passiveFilterNumbers];
trn_init trnViewStates[passiveFilterNumbers];
act_init actViewStates[activeCircuitKinds];
constinit CircuitSlots circuitSlots;
polyl stopBandZeroSaved;
polyl stopBandZeroInputs;
std::string stopBandZeroTexts[stopBandZeroTextCount];
polyL firTaps;
constinit polyL firTapsAsDesigned;
unsigned char classicalProtoBuilt = 0;
ClassicalBuildKept classicalProtoAsBuilt;
constinit polyml wideBandHighPass;

static_assert(std::is_trivially_destructible_v<circuit>, "the circuit slots never destroy their records");

static_assert(std::is_trivially_copyable_v<circuit>, "a keep copies the circuit slots' bytes");

// Constructs the record in the slot's raw storage and lays the row's display defaults over it. It
// may run again on a slot already made, as a keep's end does for one it found not made; the old
// record is simply overwritten, which its trivial destructor permits. Under a keep the new slot is
// not yet ready, so its first writer still passes through prepare.
void CircuitSlots::Row::make(int number) const {
  circuit& record = *std::construct_at(&store_[number].record);
  if (displayDefaults_.set) {
    record.design.digits = displayDefaults_.digits;
    record.design.zoom = displayDefaults_.zoom;
  }
  made_[number] = true;
  ready_[number] = keep_ == nullptr;
}

// The keep must look before the slot is made: made first, a new slot would be filed as copied and
// its whole record saved for nothing. Ready is set last because make leaves it false while a keep
// is in force.
void CircuitSlots::Row::prepare(int number) const {
  if (keep_ != nullptr) keep_->copyAside(*this, number);
  if (!made_[number]) make(number);
  ready_[number] = true;
}

CircuitSlots::Keep::Keep(const CircuitSlots& slots, std::initializer_list<int> variants) : slots_(slots) {
  // Default-initialised: the records' pages are met only as copies go into them.
  saved_ = slots_.spareStore_ ? std::move(slots_.spareStore_) : std::unique_ptr<SavedStore>(new SavedStore);
  for (int v : variants) {
    // A variant listed twice must be taken once: a second pass would store this keep as its own
    // outer one, and the row would still point to it after its end.
    if (kept_[v]) continue;
    kept_[v] = true;
    const Row& row = slots_.rows_[v];
    outer_[v] = row.keep_;
    row.keep_ = this;
    // Clearing ready sends the next write to each slot through prepare, and so to copyAside.
    for (bool& ready : row.ready_) ready = false;
  }
}

void CircuitSlots::Keep::copyAside(const Row& row, int number) {
  const int v = static_cast<int>(&row - slots_.rows_);
  if (!row.made_[number]) {
    found_[v][number] = Found::notMade;
    return;
  }
  found_[v][number] = Found::copied;
  // Records lie row by row, nine to a variant: variant 2, number 3 is at 2 * 9 + 3 = 21.
  const int at = v * passiveFilterNumbers + number;
  // A record that held an earlier keep's copy of the slot mostly holds these bytes already.
  if (saved_->held[at])
    morvane::AssignChangedBytes(saved_->records[at].record, row.store_[number].record);
  else
    std::memcpy(static_cast<void*>(&saved_->records[at].record), &row.store_[number].record, sizeof(circuit));
  // The mark travels with the storage when that becomes the spare, so a later keep can compare
  // against the old bytes; while it is false the record is uninitialised and must be written
  // whole.
  saved_->held[at] = true;
}

// Keeps over the same row have to end in the reverse order of their start, since each puts its own
// predecessor back as the row's keep.
CircuitSlots::Keep::~Keep() {
  for (int v = 0; v < circuitVariants; ++v) {
    if (!kept_[v]) continue;
    const Row& row = slots_.rows_[v];
    Keep* outer = outer_[v];
    row.keep_ = outer;
    for (int k = 0; k < passiveFilterNumbers; ++k) {
      if (found_[v][k] == Found::copied)
        morvane::AssignChangedBytes(row.store_[k].record, saved_->records[v * passiveFilterNumbers + k].record);
      else if (found_[v][k] == Found::notMade)
        row.make(k);
      // A slot the outer keep has not yet recorded must stay unready, even if it was written under
      // this one: its bytes are again what the outer keep would have found, and its next writing
      // has to copy them aside.
      row.ready_[k] = row.made_[k] && (outer == nullptr || outer->found_[v][k] != Found::untouched);
    }
  }
  // The first keep to end supplies the spare; when one is already there, this keep's storage is
  // freed with it.
  if (!slots_.spareStore_) slots_.spareStore_ = std::move(saved_);
}

int CircuitSlots::Keep::copiedCount() const {
  int copied = 0;
  for (const auto& row : found_)
    for (Found f : row) copied += f == Found::copied ? 1 : 0;
  return copied;
}

void CircuitSlots::invalidateAll() const {
  for (const Row& row : rows_)
    for (int k = 0; k < passiveFilterNumbers; ++k)
      if (row.made_[k] && row.read(k).valid) row[k].valid = 0;
}

void CircuitSlots::resetAll() const {
  forEachMade([](circuit& c) { c.clear(); });
  for (const Row& row : rows_) row.displayDefaults_ = Row::DisplayDefaults{};
}

void CircuitSlots::setDisplayDefaults(int variant, int digits, bool zoom) const {
  const Row& row = rows_[variant];
  row.displayDefaults_ = Row::DisplayDefaults{true, digits, zoom};
  for (int k = 0; k < passiveFilterNumbers; ++k) {
    if (!row.made_[k]) continue;
    row[k].design.digits = digits;
    row[k].design.zoom = zoom;
  }
}

int CircuitSlots::madeCount() const {
  int made = 0;
  for (const Row& row : rows_)
    for (bool m : row.made_) made += m ? 1 : 0;
  return made;
}

namespace {
// Every valid mark of the caches above, in one list for the test and the reset.
template <class F>
void forEachCacheMark(F&& f) {
  // A cache left out of this list would escape both AllCachesInvalid and ResetDesignCaches, so a
  // new one has to be entered here.
  for (poly2_init& s : activeCircuitStates) f(s.valid);
  for (poly2_init& s : passiveCircuitStates) f(s.valid);
  for (data* g : {&sPlaneGraph, &sPlaneBaseGraph, &zPlaneGraph, &zPlaneBaseGraph, &protoPlaneGraph,
                  &protoPlaneBaseGraph})
    f(g->valid);
  f(firTaps.flag);
  f(firTapsAsDesigned.flag);
  f(preciseProto.valid);
  auto each = [&f](auto&... objects) { (f(objects.valid), ...); };
  each(classicalProto, protoFunction, protoCompanion, workingFunction, reflectionFunction, ladderFunction,
       ladderFunction2, sfuncFunction, discreteFunction, zfuncFunction2, zfuncFunction, sfuncStandard,
       sfuncParallel, sfuncCascade, zfuncStandard, zfuncCascade2, zfuncParallel2, workingParallel,
       workingCascade, discreteParallel, discreteCascade, zfuncCascade, zfuncParallel, customCascade,
       reflectionCascade, sfuncProtoStandard, sfuncProtoCascade, sfuncProtoParallel);
}
}  // namespace

bool AllCachesInvalid() {
  bool invalid = true;
  forEachCacheMark([&invalid](const auto& mark) { invalid = invalid && mark == 0; });
  return invalid;
}

// Only marks and edit flags are cleared; the old contents stay in place. The circuit slots are not
// covered and have invalidateAll and resetAll of their own.
void ResetDesignCaches() {
  forEachCacheMark([](auto& mark) { mark = 0; });
  for (data* g : {&sPlaneGraph, &sPlaneBaseGraph, &zPlaneGraph, &zPlaneBaseGraph, &protoPlaneGraph,
                  &protoPlaneBaseGraph})
    g->polesEdited = g->zerosEdited = g->setsChanged = g->rootsMoved = 0;
}
