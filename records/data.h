#pragma once
// A graph record: the curves or pole-zero points a result window draws, with their valid
// mark and the design they belong to. Holds what start-up and the pole-zero windows need so
// far; the response computations extend it.

#include "records/param.h"

// The most points a graph record holds along one curve.
inline constexpr int graphPointCapacity = 2500;

struct data {
  unsigned char valid = 0;  // the record's curves belong to the current design
  int pointCount = 0;       // points in use, 0..graphPointCapacity
  param snapshot;           // the design the curves were computed for

  data() = default;
};
