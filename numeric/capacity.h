#pragma once
// Fixed-capacity storage: what happens when an operation would go past a capacity.
//
// Every type of the numeric core keeps its values in arrays of a fixed size. The
// design limits keep callers inside them, but a result that would not fit must never
// read or write outside an array. The one behaviour used everywhere:
//   - the operation keeps the capacity (the index or degree is clamped, the excess
//     is dropped) and, where the type has a valid mark, the result is marked invalid;
//   - the event is counted (capacityOverflowCount), so tests can see it;
//   - in builds other than Release it traps (aborts with a message), unless a test has
//     switched the trap off with setCapacityTrap(false) to check the clamping itself.

#include <cstddef>

namespace morvane {

// Report an overflow of `what` (index wanted, capacity available). Returns normally
// only when the trap is off or in Release builds.
void capacityOverflow(const char* what, long wanted, long capacity);

// Clamp `wanted` into 0..capacity, reporting an overflow when it was outside.
inline long clampToCapacity(long wanted, long capacity, const char* what) {
  if (wanted > capacity) {
    capacityOverflow(what, wanted, capacity);
    return capacity;
  }
  if (wanted < 0) {
    capacityOverflow(what, wanted, capacity);
    return 0;
  }
  return wanted;
}

// True when 0 <= index <= capacity; otherwise reports and returns false.
inline bool withinCapacity(long index, long capacity, const char* what) {
  if (index < 0 || index > capacity) {
    capacityOverflow(what, index, capacity);
    return false;
  }
  return true;
}

long capacityOverflowCount();
void setCapacityTrap(bool on);  // returns the previous setting through capacityTrapOn()
bool capacityTrapOn();

// Switches the trap off for a scope (tests of the clamping behaviour).
class CapacityTrapOff {
 public:
  CapacityTrapOff() : previous_(capacityTrapOn()) { setCapacityTrap(false); }
  ~CapacityTrapOff() { setCapacityTrap(previous_); }
  CapacityTrapOff(const CapacityTrapOff&) = delete;
  CapacityTrapOff& operator=(const CapacityTrapOff&) = delete;

 private:
  bool previous_;
};

}  // namespace morvane
