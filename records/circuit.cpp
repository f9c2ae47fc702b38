#include "records/circuit.h"

void circuit::reset() {
  const unsigned char reference = referenceCopy;
  *this = circuit{};
  referenceCopy = reference;
}
