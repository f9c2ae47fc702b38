#pragma once
// Keystroke benchmarks run either as the program runs, with results kept between calls and
// handed out again, or with every pass computing afresh (the benchmark programs' default):
// the argument chooses, the label says which, and the default is put back afterwards.
#include <benchmark/benchmark.h>

#include <string>

#include "poly/recentresults.h"

class ResultKeepingFor {
 public:
  explicit ResultKeepingFor(bool on) { SetResultKeeping(on); }
  ~ResultKeepingFor() { SetResultKeeping(false); }
  ResultKeepingFor(const ResultKeepingFor&) = delete;
  ResultKeepingFor& operator=(const ResultKeepingFor&) = delete;
};

inline std::string KeepingLabel(bool on) { return on ? "results kept, as in the program" : "every result recomputed"; }
