// The searches behind the positive single-amplifier stages: the walk of a shape's search
// tables, the fourth-order spread searches of the low pass and the high pass, and the
// removal of the elements a solution leaves negligible. The stage values themselves are
// formed in active/possab.cpp.
#include "active/possab.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numeric/mathl.h"
#include "poly/polyl.h"
#include "poly/rootl.h"

namespace possab {

namespace {

bool holds(const SkipRule& r, Comparison c) { return r.when == c; }

}  // namespace

// One Best is carried through the whole walk, so a later alternative only records a step that
// beats those of the earlier ones. The search ends at the first sum below 1e-6 that also passes
// matches().
SearchResult RunShapeSearch(int shape, Comparison comparison, AttemptSolver& solver) {
  const ShapeTable& t = PositiveSabShape(shape);
  Best best;
  SearchResult result;
  for (int a = 0; a <= 6; ++a) {
    // The rules are tried in table order against the already changed a, so the target of one rule
    // can be the start of a later one.
    for (const SkipRule& r : t.skips)
      if (holds(r, comparison) && a == r.from) a = r.to;
    // Checked after the rules because they can change a; only indices 0 to 5 reach the table.
    if (a > 5) break;
    const Alternative& alt = t.alternatives[a];
    // The order of the writes matters: x6 and x8 override the zeroing before them, and the removed
    // list overrides both.
    vectorl S(24);
    for (int e = 1; e <= 24; ++e) S.v[e] = 1.0L;
    for (int i = 0; i < t.zeroedBeforeSetUp.count; ++i) S.v[t.zeroedBeforeSetUp.e[i]] = 0.0L;
    S.v[6] = alt.x6;
    S.v[8] = alt.x8;
    for (int i = 0; i < alt.removed.count; ++i) S.v[alt.removed.e[i]] = 0.0L;
    if (!solver.setUp(t, a, alt.n)) continue;
    // The list lives outside the attempt loop: a schedule row without a list keeps the one last
    // set. Presets do not carry over, since each attempt starts from S again.
    ElementList list = alt.solve;
    for (int k = 0; k <= 500; ++k) {
      vectorl x = S;
      bool last = false;
      for (const ScheduleRow& row : alt.schedule) {
        if (row.attempt != k) continue;
        if (row.list.count > 0) list = row.list;
        for (int p = 0; p < row.presetCount; ++p) x.v[row.presets[p].element] = row.presets[p].value;
        last = row.last;
      }
      // Follows the presets so that it inverts the value this attempt really starts with. The
      // comparison is strict: with after = 2, attempt 3 is the first to use it.
      if (alt.reciprocal.from != 0 && k > alt.reciprocal.after)
        x.v[alt.reciprocal.to] = 1.0L / x.v[alt.reciprocal.from];
      // Kept so that a rejected solution can be undone. Otherwise its small sum would stay in best
      // and keep later, larger but genuine steps from being recorded.
      const Best before = best;
      solver.attempt(a, k, list, x, best);
      if (best.sum < 1e-6L) {
        // A small step is a solution only where the matched coefficients hold.
        if (solver.matches(best.x)) {
          result.end = SearchEnd::Accepted;
          result.alternative = a;
          result.x = best.x;
          return result;
        }
        best = before;
      }
      if (last) break;
    }
  }
  // Best may hold a vector here, but the result stays Exhausted with alternative -1.
  return result;
}

namespace {

// ---- the fourth-order spread searches of the low pass and the high pass ----

struct SpreadSolution {
  long double y[5] = {1, 1, 1, 1, 1};
  long double g[5] = {1, 1, 1, 1, 1};
  long double k = 1.0L, d = 0.0L, error = 1e300L, spread = 1e300L;
};

// The residuals of the four coefficient equations of the cascade of four RC sections with
// the feedback ratio k and the gain defect d, and their partial derivatives.
void spreadResiduals(const long double* g, long double k, long double d, const long double* x, const long double* T,
                     long double* r, long double J[5][5]) {
  // Each equation is linear in each single x, so a derivative is the sum of the terms holding that
  // x with the factor dropped: p14 * x[1] * x[4] gives p14 * x[4] in J[2][1]. The digits in the p
  // and q names are the indices of the unknowns they multiply.
  const long double g1 = g[1], g2 = g[2], g3 = g[3], g4 = g[4];
  const long double c11 = (g2 + k) * g1 * (g3 + g4) + (g1 + g2 + k) * g3 * g4;
  const long double c12 = ((g1 + g3) * g4 + g1 * g3) * d * g2;
  const long double c13 = (g1 + k) * g2 * (g3 + g4);
  const long double c14 = ((g1 + g3) * k + d * g1 * g3) * g2;
  r[1] = c11 * x[1] + c12 * x[2] + c13 * x[3] + c14 * x[4] - T[1];
  J[1][1] = c11, J[1][2] = c12, J[1][3] = c13, J[1][4] = c14;
  const long double p34 = (g1 + k) * g2, p23 = (g3 + g4) * d * g2, p24 = (g1 + g3) * d * g2;
  const long double p14 = (g1 + g3) * (g2 + k) + g1 * g3, p13 = (g1 + g2 + k) * (g3 + g4);
  const long double p12 = (g3 + g4) * g1 + g3 * g4;
  r[2] = p34 * x[3] * x[4] + p23 * x[2] * x[3] + p24 * x[2] * x[4] + p14 * x[1] * x[4] + p13 * x[1] * x[3] +
         p12 * x[1] * x[2] - T[2];
  J[2][1] = p14 * x[4] + p13 * x[3] + p12 * x[2];
  J[2][2] = p23 * x[3] + p24 * x[4] + p12 * x[1];
  J[2][3] = p34 * x[4] + p23 * x[2] + p13 * x[1];
  J[2][4] = p34 * x[3] + p24 * x[2] + p14 * x[1];
  const long double q234 = d * g2, q134 = g1 + g2 + k, q124 = g1 + g3, q123 = g3 + g4;
  r[3] = q234 * x[2] * x[3] * x[4] + q134 * x[1] * x[3] * x[4] + q124 * x[1] * x[2] * x[4] +
         q123 * x[1] * x[2] * x[3] - T[3];
  J[3][1] = q134 * x[3] * x[4] + q124 * x[2] * x[4] + q123 * x[2] * x[3];
  J[3][2] = q234 * x[3] * x[4] + q124 * x[1] * x[4] + q123 * x[1] * x[3];
  J[3][3] = q234 * x[2] * x[4] + q134 * x[1] * x[4] + q123 * x[1] * x[2];
  J[3][4] = q234 * x[2] * x[3] + q134 * x[1] * x[3] + q124 * x[1] * x[2];
  r[4] = x[1] * x[2] * x[3] * x[4] - T[4];
  J[4][1] = x[2] * x[3] * x[4], J[4][2] = x[1] * x[3] * x[4], J[4][3] = x[1] * x[2] * x[4], J[4][4] = x[1] * x[2] * x[3];
}

// A negative lowest value gives a negative ratio that would beat any real spread, so the caller
// must test positive before comparing.
long double spreadOf(const long double* y, bool& positive) {
  long double lo = y[1], hi = y[1];
  for (int i = 2; i <= 4; ++i) lo = MinLL(lo, y[i]), hi = MaxLL(hi, y[i]);
  positive = lo > 0.0L;
  return lo == 0.0L ? 1e300L : hi / lo;
}

// The search for the four normalised capacitances (low pass) or conductances (high pass)
// of the smallest spread; `lead` is the gain coefficient (b0 or b4), `c0` the coefficient
// the section values are scaled from, T the targets. The low-pass form keeps each run's
// last step, the high-pass form each run's smallest.
}  // namespace

SpreadSearchResult SpreadSearch(bool highPass, long double lead, long double c0, const long double* T) {
  SpreadSearchResult out;
  SpreadSolution best;
  // With nine scale steps each this makes at most 63 or 72 candidates, within the capacity of 80.
  const int patterns = highPass ? 8 : 7;
  // These live outside both loops and carry over between patterns; k is assigned in the first
  // pattern only. There, k0 runs 0, 1/64, 1/32 and so on up to 2, unless the pattern ends early.
  long double h = 1.0L / 64.0L, k0 = 0.0L, k = 1.0L;
  bool done = false;
  for (int p = 1; p <= patterns && !done; ++p) {
    for (int j = 0; j <= 8; ++j) {
      long double y[5] = {1, 1, 1, 1, 1};
      long double g[5] = {};
      if (j > 0) k0 = h, h *= 2.0L;
      // Solves w^4 * (1 + 3 * k0) = c0 for four equal values with k = k0 * w. For c0 = 4 and k0 =
      // 1 this gives w = 1 and k = 1.
      const long double w = SignedPowLL(c0 / (3.0L * k0 + 1.0L), 0.25L);
      if (p == 1) {
        g[1] = g[2] = g[3] = g[4] = w;
        k = k0 * w;
      } else {
        g[4] = w / p;
        // The same condition with g[4] fixed and the other three equal to x: (g4 + k) * x^3 + 2 *
        // g4 * k * x^2 = c0. The first positive real root is taken, or w if there is none.
        const rootl r = FindRootsScaled(polyl::fromAscending({-c0, 0.0L, 2.0L * g[4] * k, g[4] + k}));
        long double first = w;
        for (int i = 1; i <= r.count; ++i)
          if (r.root[i].im == 0.0L && r.root[i].re > 0.0L) {
            first = r.root[i].re;
            break;
          }
        g[1] = g[2] = g[3] = first;
      }
      const long double ratio = lead / (g[1] * g[2] * g[3] * g[4]);
      // Keeps d from exceeding about 1e-9; a ratio of 2 gives d = -1.
      if (ratio < 0.999999999L) continue;
      const long double d = 1.0L - ratio;
      long double error = 1.0L, runBest = 1e300L;
      long double runY[5] = {1, 1, 1, 1, 1};
      for (int count = 0; count < 50; ++count) {
        long double r[5], J[5][5];
        spreadResiduals(g, k, d, y, T, r, J);
        matrixl M(4);
        vectorl rhs(4);
        for (int i = 1; i <= 4; ++i) {
          rhs.v[i] = r[i];
          for (int c = 1; c <= 4; ++c) M.a[i][c] = J[i][c];
        }
        // Newton step: J * dx = r, with dx subtracted from y.
        const vectorl dx = SolveLinearSystem(M, rhs);
        const bool empty = dx.count == 0;
        if (!empty) {
          error = 0.0L;
          for (int i = 1; i <= 4; ++i) {
            y[i] -= dx.v[i];
            // Restarts an element that left the positive range; error still counts the full step.
            if (y[i] <= 0.0L) y[i] = 1.0L;
            error += AbsL(dx.v[i]);
          }
        } else if (!highPass) {
          // A zero error makes the kept > 0 test below reject the run.
          error = 0.0L;
        }
        if (highPass) {
          if (!empty && error < runBest) {
            runBest = error;
            for (int i = 1; i <= 4; ++i) runY[i] = y[i];
          }
          if (!(AbsL(error) > 1e-18L || empty)) break;
        } else if (error >= 1e30L || (error >= 1e-30L && error <= 1e-18L)) {
          break;
        }
      }
      const long double kept = highPass ? runBest : error;
      const long double* ky = highPass ? runY : y;
      if (!(kept > 0.0L && kept < 1e-6L)) continue;
      bool positive = false;
      const long double spread = spreadOf(ky, positive);
      if (!positive) continue;
      SpreadCandidate cand;
      for (int i = 1; i <= 4; ++i) cand.y[i] = ky[i], cand.g[i] = g[i];
      cand.k = k, cand.d = d, cand.error = kept, cand.spread = spread;
      if (out.candidateCount < SpreadSearchResult::candidateCapacity) out.candidates[out.candidateCount++] = cand;
      // Strict, so the earlier candidate wins a tie.
      if (spread < best.spread) {
        best.spread = spread;
        for (int i = 1; i <= 4; ++i) best.y[i] = ky[i], best.g[i] = g[i];
        best.error = kept, best.d = d, best.k = k;
        // A spread of 5 or less ends the pattern; only the high pass ends the whole search with
        // it.
        if (spread <= 5.0L) {
          if (highPass) done = true;
          break;
        }
      }
    }
  }
  // Without a candidate, best.error is still 1e300 and found is false.
  out.found = best.error <= 1e-6L;
  for (int i = 1; i <= 4; ++i) out.best.y[i] = best.y[i], out.best.g[i] = best.g[i];
  out.best.k = best.k, out.best.d = best.d, out.best.error = best.error, out.best.spread = best.spread;
  return out;
}


void RemoveNegligibleElements(actstage& s, long double Rc, int dd) {
  if (s.hasR[8] && AbsL(s.R[8]) > 1000.0L * Rc) s.hasR[8] = false, s.leftOutR[8] = true;
  // With C2 = 100 nF, a C8 below 10 pF is dropped.
  if (s.hasC[8] && s.hasC[2] && dd == 2 && AbsL(s.C[8]) < 0.0001L * s.C[2]) s.hasC[8] = false, s.leftOutC[8] = true;
  // With R6 = 100 kOhm, this applies when R7 is below 0.01 Ohm. R7 becomes exactly zero, while the
  // value of R6 stays.
  if (s.hasR[6] && AbsL(s.R[7]) < 1e-7L * AbsL(s.R[6])) {
    s.hasR[6] = false;
    s.R[7] = 0.0L;
  }
}

}  // namespace possab
