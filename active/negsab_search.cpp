// The element search of the negative single-amplifier stage for third-order sections with
// zeros: Newton iterations on the coefficient equations of the stage's symbolic network,
// repeated over a list of attempts (start values, removed elements, gain variants) and,
// within each attempt, over a list of unknown sets; the best solution is kept.
//
// Element k is slot k of the stage. The value vector holds for a resistor the normalised
// conductance Rc/Rk and for a capacitor the normalised capacitance Ck Rc F; 0 is an absent
// element. A solution is taken only when every matched coefficient equation holds at it to
// 1e-9 of its target, not merely when the Newton steps have become small.
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

#include "active/negsab.h"
#include "active/networks.h"
#include "numeric/mathl.h"

namespace stagework {
namespace {

#include "active/generated_negsab_network.inc"

iterm list(std::initializer_list<int> elements) { return iterm(elements); }

// The settings of one attempt.
struct Attempt {
  long double x23 = 0.0L, x10 = 0.0L;  // start values
  iterm removed;
  int gain = 0;  // 0 none, 1..3 the gain variants
  bool last = false;
};

Attempt standardAttempt(int number, bool memberB, bool enhanced) {
  Attempt a;
  static constexpr long double steps[] = {1.0L, 2.0L, 5.0L, 10.0L, 20.0L, 20.0L};
  a.last = number == (memberB ? 25 : 27);
  if (number == 20) number = 19;  // attempt 20 repeats attempt 19
  int step = 0;
  if (number <= 6) {
    step = number - 1;
  } else if (number <= 12) {
    a.gain = 1, step = number - 7;
  } else if (!memberB) {  // 13..19 the second variant, 21..27 the third
    if (number <= 19) a.gain = 2, step = number - 13;
    else a.gain = 3, step = number - 21;
  } else {  // 13..18 the third variant, 19 and 21..25 the second
    if (number <= 18) a.gain = 3, step = number - 13;
    else a.gain = 2, step = number == 19 ? 0 : number - 20;
  }
  a.x23 = step == 0 ? 0.0L : steps[step - 1];
  if (a.x23 == 0.0L) a.removed = enhanced ? list({23}) : list({8, 23});
  else a.removed = enhanced ? iterm() : list({8});
  return a;
}

Attempt alternateAttempt(int number) {
  Attempt a;
  switch (number) {
    case 100: a.removed = list({6, 7, 8, 10, 23}); break;
    case 101: a.removed = list({6, 7, 8, 23}), a.x10 = 1.0L; break;
    case 102: a.removed = list({6, 7, 8, 10}), a.x23 = 1.0L; break;
    case 103: a.removed = list({6, 7, 8}), a.x10 = 5.0L; break;
    case 104: a.removed = list({6, 7, 8}), a.x23 = 5.0L; break;
    case 105: a.removed = list({6, 7, 8}), a.x10 = 10.0L, a.x23 = 1.0L; break;
    default: a.removed = list({6, 7, 8}), a.x23 = 10.0L, a.last = true; break;
  }
  return a;
}

// The unknown set and the start value of x7 of a standard index.
bool standardIndex(int index, iterm& unknowns, long double& x7) {
  static constexpr int order[] = {1, 2, 3, 4, 9, 10, 11, 16, 17, 18, 23, 24, 25};
  bool listed = false;
  for (int i : order) listed = listed || i == index;
  if (!listed) return false;
  const int base = index <= 4 ? index : (index - 9) % 7 + 2;
  x7 = index <= 4 ? 1.0L : index <= 11 ? 0.5L : index <= 18 ? 0.2L : 0.1L;
  switch (base) {
    case 3: unknowns = list({1, 2, 4, 5, 6, 9, 10}); break;
    case 4: unknowns = list({1, 5, 3, 4, 6, 9, 10}); break;
    default: unknowns = list({1, 2, 3, 5, 6, 9, 10}); break;
  }
  return true;
}

iterm alternateIndex(int index, bool memberB) {
  if (!memberB) {
    switch (index) {
      case 2: return list({1, 2, 4, 5, 9, 13});
      case 3: return list({1, 4, 3, 5, 9, 13});
      case 4: return list({4, 2, 3, 5, 9, 13});
      case 6: return list({1, 2, 3, 5, 4, 13});
      case 7: return list({1, 2, 3, 4, 9, 13});
      default: return list({1, 2, 3, 5, 9, 13});
    }
  }
  switch (index) {
    case 2: return list({1, 2, 4, 5, 9, 13});
    case 3: return list({1, 3, 4, 5, 9, 13});
    case 4: return list({2, 3, 4, 5, 9, 13});
    case 5: return list({1, 2, 3, 4, 5, 13});
    case 6: return list({1, 2, 3, 4, 9, 13});
    default: return list({1, 2, 3, 5, 9, 13});
  }
}

long double valueOf(const istring& e, const vectorl& x, long double* size = nullptr) {
  long double sum = 0.0L, magnitude = 0.0L;
  for (int i = 1; i <= e.count; ++i) {
    const long double t = e.term[i].evaluate(x);
    sum += t;
    magnitude += AbsL(t);
  }
  if (size) *size = magnitude;
  return sum;
}

long double derivativeOf(const istring& e, const vectorl& x, int element) {
  long double sum = 0.0L;
  for (int i = 1; i <= e.count; ++i) sum += e.term[i].derivative(x, element, e.term[i].evaluate(x));
  return sum;
}

// The section as the search takes it: s scaled by F, the denominator monic, then the
// leading numerator coefficient 1; G its gain at the end the variants scale.
struct NormalisedSection {
  long double b[4], a[4];
  long double G;
};

NormalisedSection normaliseSection(const NegSabSearchInput& in) {
  const bool B = in.degreeThree;
  NormalisedSection n;
  long double* b = n.b;
  long double* a = n.a;
  for (int k = 0; k < 4; ++k) b[k] = in.b[k], a[k] = in.a[k];
  const long double a3 = a[3];
  for (int k = 0; k <= 2; ++k) {
    const long double P = powl(in.F, 3 - k);
    b[k] /= P * a3;
    a[k] /= P * a3;
  }
  if (B) b[3] /= a3;
  a[3] = 1.0L;
  const long double lead = B ? b[3] : b[2];
  for (int k = 0; k < 4; ++k) b[k] /= lead, a[k] /= lead;
  n.G = B ? b[3] / a[3] : b[0] / a[0];
  return n;
}

// The capacitors of the stage's network, whose powers of s order its terms.
iterm searchCapacitors(const NegSabSearchInput& in) {
  const bool B = in.degreeThree;
  if (in.alternate) return B ? list({1, 3, 4, 9}) : list({2, 5, 13, 10, 23});
  if (in.alt3) return B ? list({2, 1, 5, 9}) : list({10, 23, 2, 3, 4});
  return B ? list({2, 3, 4, 9}) : list({10, 23, 13, 1, 5});
}

// The targets of gain variant `variant` (0 keeps the last ones): the stage's gain and level
// and the coefficients, from the normalised section.
void applyGainVariant(int variant, const NormalisedSection& start, long double b[4], long double a[4],
                      long double& sgain, long double& level) {
  const long double G = start.G;
  switch (variant) {
    case 1:
      sgain = 1.0L, level = 1.0L / G;
      for (int k = 0; k < 4; ++k) b[k] = start.b[k], a[k] = start.a[k] * G;
      break;
    case 2:
      sgain = 1.1L, level = 1.1L / G;
      for (int k = 0; k < 4; ++k) b[k] = 1.1L * start.b[k], a[k] = start.a[k] * G;
      break;
    case 3:
      sgain = 1.1L, level = 1.1L / G;
      for (int k = 0; k < 4; ++k) b[k] = 1.1L * start.b[k] / G, a[k] = start.a[k];
      break;
    default: break;
  }
}

// The equations of one attempt, E[1..] = T[1..]: the denominator's coefficients of
// s^0..s^3 and three of the numerator's. Returns how many are checked at a candidate:
// network B leaves the middle numerator coefficient out of its equations, but the section
// needs it as well.
int fillEquations(istring* E, long double* T, const istring& numerator, const istring& denominator,
                  const iterm& caps, const long double b[4], const long double a[4], bool B, bool alt, int n) {
  for (int k = 0; k <= 3; ++k) {
    E[k + 1] = denominator;
    E[k + 1].keepTermsOfOrder(caps, k);
    T[k + 1] = a[k];
  }
  for (int j = 0; j < 3; ++j) {
    const int power = B ? j + 1 : j;
    E[5 + j] = numerator;
    E[5 + j].keepTermsOfOrder(caps, power);
    T[5 + j] = b[power];
  }
  if (!alt) return n;
  for (int i = 1; i <= 4; ++i) T[i] = -T[i];
  std::swap(E[6], E[7]);
  std::swap(T[6], T[7]);
  return 7;
}

// The equations of an attempt with what a candidate is checked against.
struct Equations {
  const istring* E;
  const long double* T;
  int n;        // the unknowns solved for
  int checked;  // the equations a candidate must meet
};

// The Newton passes on one unknown set from the start values in x; a candidate better
// than the best so far is kept in result (its values in bestX). Returns the smallest
// residual of this set's candidates.
long double newtonPasses(const NegSabSearchInput& in, const NegSabSearchHooks& hooks, const Equations& eq,
                         const iterm& unknowns, vectorl& x, int number, int index, long double sgain,
                         long double level, NegSabSearchResult& result, vectorl& bestX) {
  const int n = eq.n;
  const bool B = in.degreeThree, enhanced = in.Ke != 0.0L;
  vectorl s(n), bestS(n);
  for (int i = 1; i <= n; ++i) s.v[i] = x.v[unknowns.factor[i]];
  long double residual = 1e5L;
  bool lastFailed = false;
  long double bestHere = 1e300L;
  for (int pass = 1; pass <= 99 && (residual > 1e-10L || lastFailed); ++pass) {
    for (int i = 1; i <= n; ++i) x.v[unknowns.factor[i]] = s.v[i];
    if (enhanced) x.v[8] = x.v[7] / in.Ke;
    matrixl J(n);
    vectorl F(n);
    for (int i = 1; i <= n; ++i) {
      F.v[i] = valueOf(eq.E[i], x) - eq.T[i];
      for (int j = 1; j <= n; ++j) J.a[i][j] = derivativeOf(eq.E[i], x, unknowns.factor[j]);
    }
    const vectorl dx = SolveLinearSystem(J, F);
    s -= dx;
    bool usable = dx.count > 0;
    for (int i = 1; i <= n; ++i)
      if (!(s.v[i] > 0.0L)) s.v[i] = 1.0L, usable = false;
    lastFailed = !usable;
    if (usable) {
      residual = 0.0L;
      for (int i = 1; i <= n; ++i) residual += AbsL(dx.v[i]);
      for (int i = 1; i <= n; ++i) x.v[unknowns.factor[i]] = s.v[i];
      if (enhanced) x.v[8] = x.v[7] / in.Ke;
      const long double low = B ? 0.19L : 0.04L;
      bool window = x.v[23] > 15.0L || (low < x.v[9] && x.v[9] < 26.0L);
      // every matched equation holds at the candidate (a target of 0 against the size
      // of its terms)
      for (int i = 1; i <= eq.checked && window; ++i) {
        long double size = 0.0L;
        const long double e = valueOf(eq.E[i], x, &size);
        if (!(AbsL(e - eq.T[i]) <= 1e-9L * MaxLL(AbsL(eq.T[i]), size))) window = false;
      }
      if (residual < result.residual && window) {
        result.residual = residual;
        result.found = true;
        result.sgain = sgain;
        result.level = level;
        bestX = x;
        bestHere = residual;
        bestS = s;
      }
    }
    if (hooks.pass) hooks.pass(number, index, pass, residual);
    if ((pass == 25 && residual > 500.0L) || (pass == 8 && residual > 9999.0L)) break;
  }
  return bestHere;
}

// The start values of an attempt's unknown set.
void startValues(vectorl& x, const Attempt& at, bool alt, long double x7) {
  for (int k = 0; k <= 23; ++k) x.v[k] = k <= 10 ? 1.0L : 0.0L;
  x.v[23] = at.x23;
  if (alt) x.v[13] = 1.0L, x.v[10] = at.x10;
  for (int k = 1; k <= at.removed.count; ++k) x.v[at.removed.factor[k]] = 0.0L;
  if (!alt) x.v[7] = x7;
}

}  // namespace

void NegativeSabStandardNetwork(istring& N, istring& D, const iterm& removed) {
  FillFromGeneratedTerms(N, kNegSabNumerator);
  FillFromGeneratedTerms(D, kNegSabDenominator);
  for (int k = 1; k <= removed.count; ++k) {
    N.dropElement(removed.factor[k]);
    D.dropElement(removed.factor[k]);
  }
}

NegSabSearchResult NegativeSabSearch(const NegSabSearchInput& in, const NegSabSearchHooks& hooks) {
  NegSabSearchResult result;
  const bool B = in.degreeThree, alt = in.alternate;
  const NormalisedSection start = normaliseSection(in);
  long double b[4], a[4];
  for (int k = 0; k < 4; ++k) b[k] = start.b[k], a[k] = start.a[k];
  const long double G = start.G;
  result.capacitors = searchCapacitors(in);
  const iterm& caps = result.capacitors;

  auto network = hooks.network ? hooks.network : [alt](istring& N, istring& D, const iterm& removed) {
    if (alt) BuildSymbolicNetworkB(N, D, 3, removed);
    else NegativeSabStandardNetwork(N, D, removed);
  };
  auto whole = std::make_unique<istring[]>(2);
  auto E = std::make_unique<istring[]>(8);
  const bool enhanced = in.Ke != 0.0L;
  const int n = alt ? 6 : 7;
  long double T[8] = {};
  long double sgain = in.sgain;
  long double level = 1.0L;
  vectorl x(24), bestX(24);
  bool done = false;
  for (int number = 1; number <= 106 && !done; ++number) {
    if (number == 7 && G == 1.0L) number = 13;
    if (alt && number == 1) number = 100;
    const Attempt at = alt ? alternateAttempt(number) : standardAttempt(number, B, enhanced);
    applyGainVariant(at.gain, start, b, a, sgain, level);
    if (hooks.attempt) hooks.attempt(number, sgain);
    network(whole[0], whole[1], at.removed);
    const Equations eq{E.get(), T, n, fillEquations(E.get(), T, whole[0], whole[1], caps, b, a, B, alt, n)};
    const int lastIndex = alt ? (B ? 6 : 7) : 25;
    for (int index = 1; index <= lastIndex && !done; ++index) {
      iterm unknowns = list({1, 2, 3, 5, 6, 9, 10});
      long double x7 = 1.0L;
      if (alt) {
        unknowns = alternateIndex(index, B);
      } else if (!standardIndex(index, unknowns, x7)) {
        continue;
      }
      startValues(x, at, alt, x7);
      if (newtonPasses(in, hooks, eq, unknowns, x, number, index, sgain, level, result, bestX) < 1e-10L) done = true;
    }
    if (at.last) break;
    if (!alt && number == 6 && in.argument > 0) break;
  }
  result.x = bestX;
  for (int k = 15; k <= 22; ++k) result.x.v[k] = 0.0L;
  if (!(result.residual <= 1e-6L)) result.found = false;
  return result;
}

StageOutcome NegativeSabThirdOrderWithZeros(Actcir& c, Work& w, int argument, bool degreeThree) {
  actstage& st = c.stage[w.k];
  const long double r = st.wo != 0.0L ? AbsL(st.wn / st.wo) : 0.0L;
  st.alt3 = degreeThree ? r > 0.98L : r < 0.98L;
  if (c.flipAlt3) st.alt3 = !st.alt3;
  NegSabSearchInput in;
  in.degreeThree = degreeThree;
  in.alternate = st.alt;
  in.alt3 = st.alt3;
  for (int k = 0; k < 4; ++k) in.b[k] = w.b[k], in.a[k] = w.a[k];
  in.Rc = w.Rc;
  in.Ke = w.Ke;
  in.F = c.freqScale();
  in.argument = argument;
  in.sgain = st.sgain;
  const NegSabSearchResult found = NegativeSabSearch(in, {});
  if (!found.found) return StageOutcome::Failure(w.k, "third-order section with zeros: the search found no solution");
  st.sgain = found.sgain;
  // A gain variant meets the section's shape at the variant's level, not at the gain the
  // build gave the stage: the build's final gain stage makes up the difference.
  st.levelFactor = found.level;
  for (int k = 1; k <= 23; ++k) {
    const long double v = found.x.v[k];
    st.hasR[k] = st.hasC[k] = false;
    if (v == 0.0L) continue;
    bool capacitor = false;
    for (int i = 1; i <= found.capacitors.count; ++i) capacitor = capacitor || found.capacitors.factor[i] == k;
    if (capacitor) st.C[k] = v / (w.Rc * in.F), st.hasC[k] = true;
    else st.R[k] = w.Rc / v, st.hasR[k] = true;
  }
  return {};
}

}  // namespace stagework
