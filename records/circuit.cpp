#include "records/circuit.h"

void circuit::reset() { *this = circuit{}; }
