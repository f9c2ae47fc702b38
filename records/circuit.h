#pragma once
// A synthesised passive or transmission-line circuit: its element list, valid mark and the
// design it realises. Holds what start-up touches so far; the circuit synthesis extends it.

#include "records/param.h"

struct circuit {
  unsigned char valid = 0;          // a circuit was synthesised into this record
  unsigned char referenceCopy = 0;  // the record is the reference copy of its filter number
  unsigned char lineFlag = 0;       // a re-run asks for this filter number's window
  int elementCount = 0;             // elements in the list (none after a reset)
  param snapshot;                   // the design the circuit realises

  circuit() = default;
  // Back to an empty circuit.
  void reset();
};
