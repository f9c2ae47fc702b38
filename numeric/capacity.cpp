/*
 * Counts each reported overflow and, while the trap is on, prints it to stderr and aborts.
 */
#include "numeric/capacity.h"

#include <cstdio>
#include <cstdlib>

namespace morvane {
namespace {
long overflowCount = 0;
#if defined(MORVANE_TRAP_CAPACITY)
bool trapOn = true;
#else
bool trapOn = false;
#endif
}  // namespace

void capacityOverflow(const char* what, long wanted, long capacity) {
  // Counted before the trap test, so overflows clamped with the trap off still show in the count.
  ++overflowCount;
  if (trapOn) {
    std::fprintf(stderr, "morvane: capacity of %s exceeded (%ld, capacity %ld)\n", what, wanted,
                 capacity);
    std::abort();
  }
}

long capacityOverflowCount() { return overflowCount; }
void setCapacityTrap(bool on) { trapOn = on; }
bool capacityTrapOn() { return trapOn; }

}  // namespace morvane
