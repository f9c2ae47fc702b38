#include "synthesis/pairing.h"

#include <cmath>
#include <utility>

#include "app/designobjects.h"
#include "numeric/mathl.h"

namespace {

int Nd(const polyml& m, int k) { return m.section[k].numerator.degree; }
int Dd(const polyml& m, int k) { return m.section[k].denominator.degree; }
long double N(const polyml& m, int k, int i) { return m.section[k].numerator.c[i]; }
long double D(const polyml& m, int k, int i) { return m.section[k].denominator.c[i]; }

// Pass 1: a second-order numerator goes to a second-order denominator.
void ExchangeNumeratorsBetweenOrders(polyml& m) {
  for (int k = 1; k < m.count; ++k)
    for (int l = k + 1; l <= m.count; ++l)
      if ((Dd(m, k) == 1 && Nd(m, k) == 2 && Dd(m, l) == 2 && Nd(m, l) <= 1) ||
          (Dd(m, l) == 1 && Nd(m, l) == 2 && Dd(m, k) == 2 && Nd(m, k) <= 1))
        SwapNumerators(m, k, l);
}

bool OrderedWrongly(const polyml& m, int g, int h, bool rule) {
  const long double qg = m.poleQ[g], qh = m.poleQ[h];
  const long double t = (qg > 0.0L && qh > 0.0L) ? 1.0L - qh / qg : 0.0L;
  const long double wg = m.poleFrequency[g], wh = m.poleFrequency[h];
  const int dg = Dd(m, g), dh = Dd(m, h), ng = Nd(m, g), nh = Nd(m, h);
  if (dg == 2 && dh == 2 && ng == nh && t > 1e-5L) return true;
  if (dg == 1 && dh == 1 && ng == nh && wh < wg) return true;
  if (dg == dh && ng == nh && AbsL(t) < 1e-5L && wh < wg) return true;
  if (rule) return dg == 2 && dh == 1;
  return (dg == 2 && dh == 1 && nh == 0) || (dg == 2 && ng == 2 && dh == 1 && nh == 1) ||
         (dg == dh && ng > nh) || (dg == ng && dh > nh);
}

// Pass 2: an exchange sort that starts again from the first pair after every exchange,
// bounded by N^4 comparisons in all (the rules are no strict order, so the bound ends any
// cycle). A fresh start meets no exchange before the row of the last one except in the
// two columns that exchange changed, so only those pairs are compared again; the count
// goes on as if every pair had been visited, and the outcome is that of the plain sort.
void SortByKindQAndFrequency(polyml& m, bool rule) {
  const long long n = m.count;
  const long long limit = n * n * n * n;
  // comparisons of one pass through the pairs up to (g, h)
  auto visits = [n](long long g, long long h) { return (g - 1) * n - (g - 1) * g / 2 + (h - g); };
  long long before = 0;      // comparisons made before the current start
  int row = 1, second = 0;   // the last exchange: rows row and second changed
  for (;;) {
    int g = 0, h = 0;        // the next exchange of this start, if any
    auto visit = [&](int i, int j) {
      const long long c = before + visits(i, j);
      if (c > limit) return -1;  // the count ran out at a pair known to stay
      if (OrderedWrongly(m, i, j, rule)) {
        g = i, h = j;
        return 1;
      }
      return c >= limit ? -1 : 0;
    };
    int outcome = 0;
    for (int i = 1; i < row && outcome == 0; ++i) {
      outcome = visit(i, row);
      if (outcome == 0 && second > row) outcome = visit(i, second);
    }
    for (int i = row; i < m.count && outcome == 0; ++i)
      for (int j = i + 1; j <= m.count && outcome == 0; ++j) outcome = visit(i, j);
    if (outcome <= 0) return;
    SwapSections(m, g, h);
    before += visits(g, h);
    if (before >= limit) return;
    row = g, second = h;
  }
}

long double LogDistance(long double zeroSquared, long double poleSquared) {
  return AbsL(logl(AbsL(zeroSquared / poleSquared)));
}

// Pass 3: each zero pair to the pole pair nearest to it in log frequency; between equal
// pole frequencies the larger numerator constant goes with the higher Q.
void AssignZeroPairs(polyml& m) {
  auto usable = [&](int k) {
    return Nd(m, k) == 2 && Dd(m, k) == 2 && N(m, k, 0) != 0.0L && N(m, k, 2) != 0.0L &&
           D(m, k, 0) != 0.0L;
  };
  for (int pass = 0; pass < m.count; ++pass) {
    for (int l = 1; l < m.count; ++l) {
      for (int k = l + 1; k <= m.count; ++k) {
        if (!usable(l) || !usable(k) || m.poleQ[l] == 0.0L) continue;
        const long double zl = N(m, l, 0) / N(m, l, 2), zk = N(m, k, 0) / N(m, k, 2);
        const long double pl = D(m, l, 0), pk = D(m, k, 0);
        if (AbsL(1.0L - AbsL(pl / pk)) > 1e-6L) {
          const long double a = LogDistance(zl, pl), b = LogDistance(zk, pk);
          const long double c = LogDistance(zl, pk), e = LogDistance(zk, pl);
          if (c * c + e * e < a * a + b * b) SwapNumerators(m, l, k);
        } else if (m.poleQ[l] < m.poleQ[k] && N(m, l, 0) > N(m, k, 0)) {
          SwapNumerators(m, l, k);
        }
      }
    }
  }
}

// Pass 4: a first-order zero that mirrors another section's first-order pole joins it;
// the completed all-pass pair ends in the later of the two sections.
void CompleteFirstOrderAllPass(polyml& m) {
  for (int k = 1; k <= m.count; ++k) {
    for (int l = 1; l <= m.count; ++l) {
      if (k == l || Dd(m, k) != 1 || Dd(m, l) != 1 || Nd(m, k) != 1) continue;
      const long double nk = N(m, k, 0), dl = D(m, l, 0);
      if (AbsL(nk + dl) < 1e-6L * (AbsL(nk) + AbsL(dl))) {
        if (k < l)
          SwapNumerators(m, k, l);
        else
          SwapDenominators(m, k, l);
      }
    }
  }
}

bool IsAllPass(const polyml& m, int i) {
  if (Nd(m, i) != Dd(m, i)) return false;
  const long double n0 = N(m, i, 0), d0 = D(m, i, 0);
  if (d0 == 0.0L || n0 == 0.0L) return false;
  return AbsL(N(m, i, 1)) > 1e-6L * AbsL(n0) / AbsL(d0) &&
         AbsL(AbsL(n0) - AbsL(d0)) < 1e-6L * (AbsL(n0) + AbsL(d0));
}

bool IsAttenuating(const polyml& m, int i) {
  if (Nd(m, i) != Dd(m, i)) return false;
  const long double n0 = AbsL(N(m, i, 0)), d0 = AbsL(D(m, i, 0));
  return n0 - d0 < -1e-6L * (n0 + d0);
}

template <class T>
void SwapEntry(T* array, int a, int b) {
  std::swap(array[a], array[b]);
}

}  // namespace

void SwapNumerators(polyml& m, int a, int b) {
  std::swap(m.section[a].numerator, m.section[b].numerator);
  SwapEntry(m.zeroFrequency, a, b);
}

void SwapDenominators(polyml& m, int a, int b) {
  std::swap(m.section[a].denominator, m.section[b].denominator);
  SwapEntry(m.poleQ, a, b);
  SwapEntry(m.poleFrequency, a, b);
  SwapEntry(m.secondPoleQ, a, b);
  SwapEntry(m.secondPoleFrequency, a, b);
  SwapEntry(m.reserved, a, b);
}

void SwapSections(polyml& m, int a, int b) {
  SwapNumerators(m, a, b);
  SwapDenominators(m, a, b);
}

void MoveSection(polyml& m, int a, int b) {
  if (a == b) return;
  const int step = a < b ? 1 : -1;
  for (int k = a; k != b; k += step) {
    std::swap(m.section[k], m.section[k + step]);
    for (long double* array : {m.poleQ, m.poleFrequency, m.zeroFrequency, m.secondPoleQ,
                               m.secondPoleFrequency, m.reserved})
      SwapEntry(array, k, k + step);
  }
}

void pairSections(polyml& m, bool rule) {
  ExchangeNumeratorsBetweenOrders(m);
  SortByKindQAndFrequency(m, rule);
  AssignZeroPairs(m);
  CompleteFirstOrderAllPass(m);
  // proper sections first
  for (int k = 1; k < m.count; ++k)
    for (int l = k + 1; l <= m.count; ++l)
      if (Nd(m, k) >= Dd(m, k) && Nd(m, l) < Dd(m, l)) SwapSections(m, k, l);
  // first-order sections by ascending pole magnitude
  for (int k = 1; k < m.count; ++k)
    for (int l = k + 1; l <= m.count; ++l)
      if (Dd(m, k) == 1 && Dd(m, l) == 1 && Nd(m, k) == Nd(m, l) && D(m, l, 0) < D(m, k, 0))
        SwapSections(m, k, l);
  // all-pass sections last, attenuating equal-degree sections just before them
  int j = m.count;
  for (int i = m.count; i >= 1; --i) {
    if (!IsAllPass(m, i)) continue;
    MoveSection(m, i, j);
    --j;
  }
  for (int i = j; i >= 1; --i) {
    if (!IsAttenuating(m, i)) continue;
    MoveSection(m, i, j);
    --j;
  }
}

void PairGlobalSections(bool rule) {
  // The set that is paired, and the set whose sections move to match the other's order.
  polyml& paired = rule ? discreteCascade : workingCascade;
  polyml& reference = rule ? discreteParallel : workingCascade;
  polyml& moved = rule ? discreteCascade : workingParallel;
  pairSections(paired, rule);
  // Each section goes straight to the position of its match, and the section it displaced
  // is placed in turn, so that no section is left behind at a position already passed.
  for (int i = 1; i <= reference.count; ++i) {
    for (int moves = 0; moves < moved.count; ++moves) {
      int j = 1;
      while (j <= moved.count && !(reference.section[j].denominator == moved.section[i].denominator)) ++j;
      if (j > moved.count || j == i) break;
      SwapSections(moved, i, j);
    }
  }
}

void splitBandPassZeros(polyml& m) {
  const long double r = m.factored.design.frequencyScale;
  bool changed[polyml::capacity + 1] = {};
  auto bandPassSection = [&](int k) { return Dd(m, k) == 2 && Nd(m, k) == 1 && !changed[k]; };
  for (int i = 1; i <= m.count; ++i) {
    if (!bandPassSection(i) || !(m.poleFrequency[i] < r)) continue;
    for (int j = 1; j <= m.count; ++j) {
      if (j == i || !bandPassSection(j) || !(m.poleFrequency[j] > r)) continue;
      const int lower = i < j ? i : j, upper = i < j ? j : i;
      m.section[lower].numerator >>= 1;
      m.section[upper].numerator <<= 1;
      changed[i] = changed[j] = 1;
      break;
    }
  }
}
