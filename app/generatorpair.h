#pragma once
// The generator's source and load as a build reads them in place of the design's pair: a
// build between other ends than the design's (a prototype between 1-ohm terminations)
// states the pair its snapshots capture and its rules compare, and reads no design value
// for it.
struct GeneratorPair {
  double source = 0.0;  // ohms
  double load = 1.0;    // ohms
};
