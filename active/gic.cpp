// GIC biquad stage values. Most section shapes have closed forms; the third-order shapes
// with a numerator of one power of s are found by a Newton search on the stage's symbolic
// network. Two shapes the stage cannot take are refused with their own results.
#include <cmath>

#include "active/networks.h"
#include "active/stagework.h"
#include "numeric/mathl.h"
#include "numeric/vectorl.h"

namespace stagework {
namespace {

constexpr int kElements = 21;

struct Normalised {
  long double x[kElements + 1] = {};
  bool capacitor[kElements + 1] = {};
};

void present(actstage& s, std::initializer_list<int> r, std::initializer_list<int> c) {
  for (int i : r) s.hasR[i] = true;
  for (int i : c) s.hasC[i] = true;
}

StageOutcome refused(const Work& w, StageResult r, const char* why) {
  StageOutcome o = StageOutcome::Failure(w.k, why);
  o.result = r;
  return o;
}

// Element k of the normalised vector: a conductance (R = Rc / x) or, in the capacitor set, a
// capacitance (C = x / (Rc F)); slots 11..20 of the set stand for C1..C10.
void assign(actstage& s, const Normalised& n, long double Rc, long double F) {
  for (int k = 1; k <= kElements; ++k) {
    const long double x = n.x[k];
    if (x == 0.0L) {
      s.hasR[k] = s.hasC[k] = false;
    } else if (n.capacitor[k]) {
      const int m = k >= 11 && k <= 20 ? k - 10 : k;
      s.C[m] = x / (Rc * F);
      s.hasC[m] = true;
      if (k <= 10) s.hasR[k] = false;
    } else {
      s.R[k] = Rc / x;
      s.hasR[k] = true;
      s.hasC[k] = false;
    }
  }
}

void startVector(Normalised& n) {
  for (int k = 0; k <= kElements; ++k) n.x[k] = k <= 10 || k == 21 ? 1.0L : 0.0L;
}

void lowPass(actstage& s, const Work& w) {
  const long double Rc = w.Rc, a0 = w.a[0], a1 = w.a[1];
  s.R[5] = s.Q * Rc;
  s.C[5] = s.C[3] = 1.0L / (s.R[5] * a1);
  const long double k = w.b[0] / a0;
  if (k < 2.0L) {
    s.R[2] = Rc * k / (2.0L - k);
    s.R[4] = (1.0L / Rc + 1.0L / s.R[2]) / (a0 * s.C[3] * s.C[5]);
    s.hasR[2] = true;
  } else if (k > 2.0L) {
    s.R[6] = 1.0L / (a0 * Rc * s.C[5] * s.C[3]);
    s.R[7] = s.R[1] = s.R[6] / (k - 1.0L);
  }
  present(s, {7, 6, 5, 4, 1}, {5, 3});
}

void highPass(actstage& s, Work& w) {
  const long double Rc = w.Rc;
  const long double k = w.b[2] / w.a[2];
  if (k <= 1.000001L) {
    w.a[1] *= 2.0L / w.b[2];
    w.a[0] *= 2.0L / w.b[2];
  }
  s.R[2] = s.Q * Rc;
  s.C[4] = s.C[1] = 1.0L / (s.R[2] * w.a[1]);
  if (k > 1.000001L) {
    s.R[6] = (k - 1.0L) * Rc;
  } else {
    s.C[2] = (2.0L - k) * s.C[1] / k;
    s.hasC[2] = true;
  }
  s.R[5] = s.R[6] / (s.C[1] * s.C[4] * Rc * Rc * w.a[0]);
  present(s, {7, 6, 5, 3, 2}, {4, 1});
}

void bandPass(actstage& s, const Work& w) {
  const long double Rc = w.Rc, a0 = w.a[0], a1 = w.a[1];
  const long double r = w.b[1] / a1;
  s.R[1] = s.Q * Rc;
  s.hasR[2] = true;
  bool final = true;
  if (r > 1.2L) {
    s.C[4] = s.C[2] = 1.0L / (s.R[1] * a1);
    s.hasR[2] = false;
    s.R[6] = (r - 1.0L) * Rc;
  } else if (r > 0.6L) {
    s.R[1] = 2.0L * s.R[1];
    s.R[7] = s.R[3] = Rc;
    s.R[2] = s.R[1];
    s.C[4] = s.C[2] = 1.0L / (std::sqrt(a0) * Rc);
    s.R[6] = s.R[5] = (2.0L * r - 1.0L) * Rc;
    final = false;
  } else {
    s.R[2] = r * s.R[1] / (2.0L - r);
    s.C[4] = s.C[2] = (1.0L / s.R[1] + 1.0L / s.R[2]) / a1;
  }
  if (final) {
    const long double t = s.R[6] / (s.C[2] * s.C[4] * Rc * Rc * s.R[7] * a0);
    s.R[3] = s.R[5] = Rc * std::sqrt(AbsL(t));
  }
  present(s, {7, 6, 5, 3, 1}, {4, 2});
}

void notch(actstage& s, Work& w) {
  const long double Rc = w.Rc, a0 = w.a[0], a1 = w.a[1];
  w.b[1] /= w.b[2];
  w.b[0] /= w.b[2];
  const long double b0 = w.b[0], b1 = w.b[1];
  present(s, {8, 6, 5, 3, 2}, {4, 1});
  if (AbsL(b0 / a0 - 1.0L) >= 0.01L) return;
  if (AbsL(b1 / a1 + 1.0L) < 0.01L) {
    s.R[2] = s.Q * Rc;
    s.C[4] = s.C[1] = 1.0L / (s.R[2] * a1);
    s.R[5] = 1.0L / (Rc * s.C[1] * s.C[4] * a0);
  } else {
    s.hasR[1] = true;
    const long double wz = std::sqrt(a0);
    const long double m = (b1 / wz + a1 / wz) / 2.0L;
    s.R[2] = Rc / (m - b1 / 2.0L);
    s.R[1] = Rc / m;
    s.C[4] = s.C[1] = 1.0L / (Rc * wz);
  }
}

void highPassNotch(actstage& s, Work& w) {
  const long double Rc = w.Rc, a0 = w.a[0], a1 = w.a[1];
  w.b[0] /= w.b[2];
  s.R[2] = s.Q * Rc;
  s.C[6] = s.C[1] = 1.0L / (s.R[2] * a1);
  s.R[8] = 1.0L / ((a0 - w.b[0]) * s.R[2] * s.C[1] * s.C[6]);
  s.R[3] = 1.0L / (s.R[8] * a0 * s.C[1] * s.C[6]);
  present(s, {8, 5, 4, 3, 2}, {6, 1});
}

void lowPassNotch(actstage& s, Work& w) {
  const long double Rc = w.Rc, a0 = w.a[0], a1 = w.a[1];
  w.b[0] /= w.b[2];
  s.C[8] = s.C[3] = a1 / ((w.b[0] - a0) * Rc);
  s.R[7] = 1.0L / (a1 * s.C[3]);
  s.R[6] = 1.0L / (a0 * s.R[1] * s.C[3] * s.C[8]);
  present(s, {7, 6, 5, 4, 1}, {8, 3});
}

// The third-order coefficients referred to the circuit's frequency scale.
void normaliseThirdOrder(Work& w, long double F, int numeratorTop) {
  const long double scale[4] = {F * F * F, F * F, F, 1.0L};
  for (int i = 0; i <= 3; ++i) w.a[i] /= scale[i];
  for (int i = 0; i <= numeratorTop; ++i) w.b[i] /= scale[i];
}

StageOutcome thirdOrder(actstage& s, Work& w, long double F) {
  normaliseThirdOrder(w, F, 2);
  long double& b2 = w.b[2];
  long double& b0 = w.b[0];
  if (b2 == 0.0L || b0 == w.a[0] || b2 == w.a[2])
    return refused(w, StageResult::GicThirdOrderRefused, "third-order shape the stage cannot take");
  const long double a3 = w.a[3];
  b2 /= a3, b0 /= a3, w.a[0] /= a3, w.a[2] /= a3, w.a[1] /= a3;
  const long double a0 = w.a[0], a1 = w.a[1], a2 = w.a[2];
  const long double y4 = b2, y3 = (a2 - b2) / 2.0L, y2 = y3 * a0 / (b0 - a0);
  const long double y5 = (a1 - a0 / y4 - y3 * y4) / y3, y1 = a0 / (y5 * y2 * y4);
  Normalised n;
  startVector(n);
  n.x[2] = n.x[21] = 0.0L;
  n.x[4] = y1, n.x[6] = y2, n.x[7] = y3, n.x[9] = y4, n.x[1] = y5;
  for (int k : {3, 8, 10}) n.capacitor[k] = true;
  assign(s, n, w.Rc, F);
  if (s.hasR[10] && n.x[10] < 0.02L) s.hasR[10] = false;
  if (s.hasR[21] && n.x[21] < 0.02L) s.hasR[21] = false;
  return {};
}

// ---- the searches of the third-order shapes ----

struct SearchCase {
  long double target[5];     // 1..n
  int freeElement[5];        // 1..n
  int capacitors[5];         // the capacitor set
  int capacitorCount;
  int numeratorOrder;        // the power of s of the numerator coefficient matched
  int starts;
  int guard;                 // the element whose start value must exceed 0.21, or 0
};

// Residuals of the matched coefficients at x: each within 1e-9 of its target (relative, or
// absolute for a target 0).
bool matches(const istring* E, const SearchCase& sc, const vectorl& x, int n) {
  for (int k = 1; k <= n; ++k) {
    vectorl tv(vectorl::capacity);
    const long double v = E[k].evaluate(x, tv);
    const long double t = sc.target[k];
    const long double err = t == 0.0L ? AbsL(v) : AbsL(v - t) / AbsL(t);
    if (!(err <= 1e-9L)) return false;
  }
  return true;
}

StageOutcome search(actstage& s, Work& w, long double F, const SearchCase& sc, const Normalised& first,
                    void (*rescale)(Normalised&, long double)) {
  const int n = 4;
  istring N, E[5];
  // The elements that stay 0 through every start leave the network: the expressions the
  // search evaluates are those of the elements it can change.
  iterm zero[2];
  for (int k = 1; k <= kElements; ++k) {
    bool free = false;
    for (int j = 1; j <= n; ++j) free = free || sc.freeElement[j] == k;
    if (free || first.x[k] != 0.0L) continue;
    iterm& z = zero[zero[0].count < iterm::capacity ? 0 : 1];
    if (z.count < iterm::capacity) z.factor[++z.count] = static_cast<signed char>(k);
  }
  SymbolicNoOpA(N, E[0], w.dd, zero[0], zero[1]);
  iterm caps;
  caps.count = sc.capacitorCount;
  for (int i = 1; i <= sc.capacitorCount; ++i) caps.factor[i] = static_cast<signed char>(sc.capacitors[i]);
  E[1] = N;
  E[1].keepTermsOfOrder(caps, sc.numeratorOrder);
  for (int k = 2; k <= 4; ++k) {
    E[k] = E[0];
    E[k].keepTermsOfOrder(caps, k - 2);
  }
  for (int k = 1; k <= n; ++k)
    if (!E[k].searchable() || E[k].count == 0) return StageOutcome::Failure(w.k, "no network to search");

  Normalised best;
  long double bestError = 1e300L;
  long double scale = 1.0L;
  for (int start = 1; start <= sc.starts; ++start, scale *= 2.0L) {
    Normalised trial = first;
    if (start > 1 && rescale) rescale(trial, scale);
    vectorl y(n);
    for (int j = 1; j <= n; ++j) y.v[j] = trial.x[sc.freeElement[j]];
    long double error = 100000.0L;
    bool accepted = false;
    vectorl d;
    for (int count = 1;; ++count) {
      vectorl x(vectorl::capacity);
      for (int k = 0; k <= kElements; ++k) x.v[k] = trial.x[k];
      for (int j = 1; j <= n; ++j) x.v[sc.freeElement[j]] = y.v[j];
      matrixl J(n);
      vectorl r(n);
      for (int k = 1; k <= n; ++k) {
        vectorl tv(vectorl::capacity);
        r.v[k] = E[k].evaluate(x, tv) - sc.target[k];
        for (int j = 1; j <= n; ++j) J.a[k][j] = E[k].derivative(x, sc.freeElement[j], tv);
      }
      d = SolveLinearSystem(J, r);
      y -= d;
      bool usable = d.count > 0;
      for (int j = 1; j <= n; ++j)
        if (y.v[j] <= 0.0L) {
          if (usable) usable = false;
          y.v[j] = 1.0L;
        }
      const bool guardHolds = sc.guard == 0 || trial.x[sc.guard] > 0.21L;
      if (usable && guardHolds) {
        error = 0.0L;
        for (int j = 1; j <= n; ++j) error += AbsL(d.v[j]);
        for (int j = 1; j <= n; ++j) trial.x[sc.freeElement[j]] = y.v[j];
        vectorl xs(vectorl::capacity);
        for (int k = 0; k <= kElements; ++k) xs.v[k] = trial.x[k];
        // A small step is a solution only where the matched coefficients are met.
        if (error < bestError && matches(E, sc, xs, n)) {
          bestError = error;
          best = trial;
          accepted = true;
        }
      }
      if (!((error > 1e-10L || d.count == 0) && count < 100)) break;
    }
    if (accepted && AbsL(bestError) < 1e-6L) break;
  }
  if (!(AbsL(bestError) < 1e-6L)) return StageOutcome::Failure(w.k, "search found no values");
  assign(s, best, w.Rc, F);
  return {};
}

// The first start of a search: every position 1..10 and 21 at 1, the case's changes.
Normalised firstStart(const SearchCase& sc) {
  Normalised n;
  startVector(n);
  for (int i = 1; i <= sc.capacitorCount; ++i) n.capacitor[sc.capacitors[i]] = true;
  return n;
}

StageOutcome thirdOrderSearch(actstage& s, Work& w, long double F, char shape) {
  long double* a = w.a;
  long double* b = w.b;
  if (shape == 'B') {
    normaliseThirdOrder(w, F, 2);
    const long double a3 = a[3];
    b[0] /= a3, a[0] /= a3, a[2] /= a3, a[1] /= a3;
    const SearchCase sc = {{0, b[0], a[0], a[1], a[2]}, {0, 6, 4, 5, 9}, {0, 3, 15, 10, 21}, 4, 0, 6, 9};
    Normalised n = firstStart(sc);
    n.x[8] = n.x[21] = 0.0L;
    n.x[15] = 1.0L;
    n.x[2] = a[0] / b[0] < 0.499L ? 0.0L : a[0] / b[0];
    return search(s, w, F, sc, n, [](Normalised& t, long double k) {
      t.x[10] *= k, t.x[21] *= k;
      t.x[3] /= k;
    });
  }
  if (shape == 'D') {
    normaliseThirdOrder(w, F, 2);
    const long double a3 = a[3];
    b[3] /= a3, a[0] /= a3, a[2] /= a3, a[1] /= a3;
    a[3] = 1.0L;
    for (long double* v : {&b[3], &a[2], &a[1], &a[0]}) *v *= 3.0L;
    const SearchCase sc = {{0, b[3], a[0], a[1], a[2]}, {0, 2, 5, 7, 10}, {0, 1, 12, 4, 9}, 4, 3, 2, 10};
    Normalised n = firstStart(sc);
    n.x[8] = n.x[21] = 0.0L;
    n.x[12] = 1.0L;
    return search(s, w, F, sc, n, [](Normalised& t, long double k) { t.x[6] *= k, t.x[4] /= k; });
  }
  normaliseThirdOrder(w, F, 3);
  // The network of this shape has no s^0 and no s^2 term in its numerator and the same s^3
  // coefficient as its denominator: it realises s^3 + b1 s over the denominator, at a
  // high-frequency gain of 1. A numerator with a constant or an s^2 term it would take for
  // another; the gain the section asks for it leaves to the final gain stage.
  const long double size = MaxLL(AbsL(b[3]), AbsL(b[1]));
  if (AbsL(b[0]) > 1e-12L * size || AbsL(b[2]) > 1e-12L * size)
    return StageOutcome::Failure(w.k, "third-order notch section with a term the network has not");
  s.levelFactor = a[3] / b[3];
  b[0] /= b[3], b[2] /= b[3], b[1] /= b[3];
  b[3] = 1.0L;
  a[0] /= a[3], a[2] /= a[3], a[1] /= a[3];
  a[3] = 1.0L;
  s.kgain = s.sgain = 1.0L;
  const SearchCase sc = {{0, b[1], a[0], a[1], a[2]}, {0, 8, 2, 5, 10}, {0, 1, 6, 9, 0}, 3, 1, 1, 0};
  Normalised n = firstStart(sc);
  n.x[7] = n.x[21] = 0.0L;
  const StageOutcome o = search(s, w, F, sc, n, nullptr);
  if (!o.built()) return o;
  if (s.hasC[10] && s.C[10] * w.Rc * F < 0.02L) s.hasR[10] = false;
  if (s.hasC[21] && s.C[21] * w.Rc * F < 0.02L) s.hasR[21] = false;
  return o;
}

}  // namespace

StageOutcome GicStage(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  s.levelFactor = 1.0L;
  const long double F = c.freqScale();
  const int nd = w.nd, dd = w.dd;
  const long double* a = w.a;
  const long double* b = w.b;
  if (nd == 0 && dd == 2) return lowPass(s, w), StageOutcome{};
  if (nd == 0 && dd == 3) return thirdOrderSearch(s, w, F, 'B');
  if (nd == 2 && b[1] == 0.0L && b[0] == 0.0L) return highPass(s, w), StageOutcome{};
  if (nd == 3 && dd == 3 && w.singlePower) return thirdOrderSearch(s, w, F, 'D');
  if (nd == 1 && b[0] == 0.0L) return bandPass(s, w), StageOutcome{};
  if (nd == 2 && AbsL(b[0] / a[0] - b[2] / a[2]) < 0.01L) return notch(s, w), StageOutcome{};
  if ((nd == 2 && AbsL(b[1] / F) > 0.0001L) || (nd == 3 && AbsL(b[2] / (F * F)) > 0.0001L))
    return refused(w, StageResult::GicShapeRefused, "section shape the stage cannot take");
  if (b[2] / a[2] > b[0] / a[0] && dd == 2) return highPassNotch(s, w), StageOutcome{};
  if (nd == 3 && dd == 3) return thirdOrderSearch(s, w, F, 'H');
  if (dd == 2) return lowPassNotch(s, w), StageOutcome{};
  return thirdOrder(s, w, F);
}

}  // namespace stagework
