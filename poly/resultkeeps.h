#pragma once
// The root lists and parallel forms a caller found before, held by that caller and handed
// to the root finder and the partial-fraction split, which give back what they found for
// inputs equal to the bit instead of finding it again.
//
// One design hands the finder and the split the same polynomials many times over: each
// open window's re-run rebuilds the transfer function, its cascade and its parallel form
// from the same coefficients, and typing back and forth comes back to the designs before.
// Whoever runs often (a window's workspace, the main window's dispatcher of the re-runs)
// holds a keep and passes it down; a call without one computes. Two keeps never share
// what they hold.

#include <vector>

#include "poly/poly2l.h"
#include "poly/polyml.h"
#include "poly/recentresults.h"
#include "poly/rootl.h"

// The lists the finder found for the last polynomials of degree three and above. A
// keystroke of the design with every window open finds more than 32 lists through one
// holder; 128 hold those of the design before it too, so that typing back and forth finds
// none again.
class RootListKeep {
 public:
  // The key of p's list: its coefficients in use and the conditioning switch (poly/rootl.cpp).
  static ValueKey KeyOf(const polyl& p);
  const rootl* find(const ValueKey& key) const { return recent_.find(key); }
  const rootl& keep(ValueKey key, const rootl& found) { return recent_.keep(std::move(key), found); }

 private:
  RecentResults<rootl, 128> recent_;
};

// The terms of a parallel form and its constant: what MakeParallelForm computes, a function
// of the function's coefficients and of the cascade's denominators and pole frequencies
// alone (a term keeps nothing of the function's trailer).
struct ParallelTerms {
  std::vector<polys2l> term;  // sections 1..count
  long double constant = 0.0L;
};

// The last few parallel forms split.
class ParallelFormKeep {
 public:
  // The key of the terms of h over c's sections (poly/partialfractions.cpp).
  static ValueKey KeyOf(const polyml& c, const poly2l& h);
  const ParallelTerms* find(const ValueKey& key) const { return recent_.find(key); }
  const ParallelTerms& keep(ValueKey key, ParallelTerms found) { return recent_.keep(std::move(key), std::move(found)); }

 private:
  RecentResults<ParallelTerms, 8> recent_;
};

// The keeps a caller hands a build, which passes each to the finder or the split it calls;
// a null one: those calls compute.
struct ResultKeeps {
  RootListKeep* rootLists = nullptr;
  ParallelFormKeep* parallelForms = nullptr;
};
