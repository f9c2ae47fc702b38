#pragma once
// The element search of the positive single-amplifier stage: it walks the shape's tables
// (active/possab_tables.h) alternative by alternative and attempt by attempt, and leaves
// each attempt's Newton iteration to a solver. The stage uses the solver on the symbolic
// network; the tests put a recording one in its place to see the walk. Used only inside
// active/ and by its tests.

#include "active/actcir.h"
#include "active/possab_tables.h"
#include "numeric/vectorl.h"

namespace possab {

// The smallest accepted step sum of the stage's search so far, with the element vector
// (x[1..24], normalised values) that gave it; shared by every alternative of the stage.
struct Best {
  long double sum = 1e300L;
  vectorl x;
};

class AttemptSolver {
 public:
  virtual ~AttemptSolver() = default;
  // Alternative a of the shape is about to run its attempts with n solved elements: the
  // network and the equations that belong to it. False when they cannot be searched (the
  // alternative then runs no attempt).
  virtual bool setUp(const ShapeTable& shape, int a, int n) = 0;
  // Attempt k of alternative a: the Newton iteration from x over the elements of `solve`,
  // recording into best each step that improves it.
  virtual void attempt(int a, int k, const ElementList& solve, vectorl x, Best& best) = 0;
  // True when every matched coefficient holds at x (the residual test of a small step).
  virtual bool matches(const vectorl& x) = 0;
};

enum class SearchEnd { Accepted, Exhausted };

struct SearchResult {
  SearchEnd end = SearchEnd::Exhausted;
  int alternative = -1;  // the alternative whose capacitor set the accepted vector uses
  vectorl x;
};

// The walk over the alternatives of shape 1..6 with the comparison of its coefficient pair.
SearchResult RunShapeSearch(int shape, Comparison comparison, AttemptSolver& solver);

// ---- the fourth-order spread searches of the low pass and the high pass ----

// One accepted scale step: the four normalised capacitances (low pass) or conductances
// (high pass) y, the four normalised conductances (capacitances) g, the feedback ratio k,
// the gain defect d, the step sum and the spread max(y)/min(y).
struct SpreadCandidate {
  long double y[5] = {};
  long double g[5] = {};
  long double k = 0.0L, d = 0.0L, error = 0.0L, spread = 0.0L;
};

struct SpreadSearchResult {
  static constexpr int candidateCapacity = 80;  // patterns x scale steps
  bool found = false;
  SpreadCandidate best;
  int candidateCount = 0;
  SpreadCandidate candidates[candidateCapacity];
};

// The search for the smallest spread over the patterns of RC ratios and scale steps of the
// feedback ratio: targets T[1..4], `lead` the gain coefficient (b0, or b4 of the high pass),
// c0 the coefficient the conductances are scaled from (a0, or a4 = 1).
SpreadSearchResult SpreadSearch(bool highPass, long double lead, long double c0, const long double* T);

// The elements whose values make them negligible taken out of a computed stage: R8 above
// 1000 Rc, C8 below 1e-4 C2 in a second-order stage (both marked left out, their values
// kept), R6 when R7 is next to nothing.
void RemoveNegligibleElements(actstage& s, long double Rc, int dd);

}  // namespace possab
