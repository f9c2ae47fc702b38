#pragma once
// The negative single-amplifier biquad stage (stage type 9), computed outside the frame's
// own file. Used only inside active/.

#include "active/stagework.h"

namespace stagework {

// Stage w.k of the circuit from its working values; `argument` is the stage argument of
// the computation (-1 for a whole run, the stage number when the stage is computed again
// on its own). A shape the stage cannot realise, or a road that comes to no usable value,
// fails the stage.
StageOutcome NegativeSabStage(Actcir& c, Work& w, int argument);

// The third-order sections with zeros (numerator of degree 2 over degree 3, or of degree 3
// with no constant term when `degreeThree`), by the element search on the stage network.
StageOutcome NegativeSabThirdOrderWithZeros(Actcir& c, Work& w, int argument, bool degreeThree);

}  // namespace stagework

#include <functional>

#include "active/symbolic.h"
#include "numeric/vectorl.h"

namespace stagework {

// The working values of the element search: the section's coefficients (ascending powers
// of s, the numerator times the stage's gain factor), the stage's constants, and which
// member, network and capacitor set the search uses.
struct NegSabSearchInput {
  bool degreeThree = false;  // numerator s^3 + s^2 + s (no constant term); else degree 2
  bool alternate = false;    // "Alternate Notch": network B and its attempts
  bool alt3 = false;         // the third-order form flag (selects the capacitor set)
  long double b[4] = {}, a[4] = {};
  long double Rc = 1.0L, Ke = 0.0L, F = 1.0L;
  int argument = -1;         // > 0: the stage is computed again on its own
  long double sgain = 1.0L;  // the stage's gain magnitude before the search
};

// What the search calls: the network for a removed set (tests give a stub), and observers
// of the attempts and of the Newton passes.
struct NegSabSearchHooks {
  std::function<void(istring& N, istring& D, const iterm& removed)> network;
  std::function<void(int attempt, long double sgain)> attempt;
  std::function<void(int attempt, int index, int pass, long double residual)> pass;
};

struct NegSabSearchResult {
  bool found = false;
  long double residual = 1e300L;  // the best step residual
  vectorl x;                      // normalised element values 0..23 of the best solution
  long double sgain = 1.0L;       // the stage's gain magnitude at the best solution
  // The function the best solution realises over the section it was given: 1, or for a
  // solution of a gain variant that variant's gain over the section's gain ratio.
  long double level = 1.0L;
  iterm capacitors;               // which elements are capacitors
};

// The search itself, on normalised coefficients (as the stage gives them) and the hooks'
// network. The stage's own networks are the default when `hooks.network` is empty.
NegSabSearchResult NegativeSabSearch(const NegSabSearchInput& in, const NegSabSearchHooks& hooks);

// The standard third-order network (second front section and divider) over element numbers.
void NegativeSabStandardNetwork(istring& N, istring& D, const iterm& removed);

}  // namespace stagework
