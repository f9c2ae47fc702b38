/*
 * Works on root lists in place and uses them on rational functions. Lists are joined, scaled,
 * gathered from the sections of a cascade, or compared to cancel coinciding zeros and poles. Roots
 * sit in slots 1 to count. The cascade functions join one list per section through +=, so its
 * capacity check covers them too. Cancellation finds the roots of both polynomials, pairs them off
 * and divides the paired factors out.
 */
#include "poly/rootops.h"

#include "numeric/capacity.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"

rootl operator+=(rootl& a, const rootl& b) {
  for (int j = 1; j <= b.count; ++j) {
    if (a.count >= rootl::capacity) {
      // The reported size is the length the joined list would have needed: what a holds plus the
      // roots of b from j on.
      morvane::capacityOverflow("rootl append", a.count + b.count - j + 1, rootl::capacity);
      break;
    }
    ++a.count;
    a.root[a.count] = b.root[j];
    // A root keeps its tag when it moves to another list, as it does in highPass.
    a.tag[a.count] = b.tag[j];
  }
  return a;
}

rootl operator/=(rootl& r, long double x) {
  if (x == 1.0L) return r;
  for (int i = 1; i <= r.count; ++i) {
    if (x == -1.0L) {
      r.root[i] = complexl(-r.root[i].re, -r.root[i].im);
    } else {
      r.root[i] = complexl(r.root[i].re / x, r.root[i].im / x);
    }
  }
  return r;
}

rootl operator/=(rootl& r, double x) {
  const long double lx = x;
  for (int i = 1; i <= r.count; ++i) r.root[i] = complexl(r.root[i].re / lx, r.root[i].im / lx);
  return r;
}

rootl operator*=(rootl& r, double x) {
  const long double lx = x;
  for (int i = 1; i <= r.count; ++i) r.root[i] = complexl(r.root[i].re * lx, r.root[i].im * lx);
  return r;
}

void ScaleFrequency(rootl& r, long double x) {
  if (r.count == 0 || x == 1.0L) return;
  for (int i = 0; i <= r.count; ++i) {
    if (x == -1.0L) {
      r.root[i] = complexl(-r.root[i].re, -r.root[i].im);
    } else {
      r.root[i] = complexl(r.root[i].re / x, r.root[i].im / x);
    }
  }
}

namespace {

template <bool Zeros>
rootl cascadeRoots(const polyml& c) {
  rootl all(0);
  for (int k = 1; k <= c.count; ++k) {
    const rootl r(Zeros ? c.section[k].numerator : c.section[k].denominator);
    all += r;
  }
  for (int i = 0; i <= rootl::capacity; ++i) all.tag[i] = 0;
  return all;
}

void removeAt(rootl& r, int i) {
  for (int k = i; k < r.count; ++k) {
    r.root[k] = r.root[k + 1];
    r.tag[k] = r.tag[k + 1];
  }
  --r.count;
}

}  // namespace

rootl CascadeZeros(const polyml& c) { return cascadeRoots<true>(c); }
rootl CascadePoles(const polyml& c) { return cascadeRoots<false>(c); }

void poly2l::cancelCommonRoots(long double t, RootListKeep* keep) { cancelCommonRoots(static_cast<double>(t), keep); }

void poly2l::cancelCommonRoots(double t, RootListKeep* keep) {
  if (numerator.degree == 0 || denominator.degree == 0) return;
  rootl z(numerator, keep);
  rootl p(denominator, keep);
  rootl rz(0), rp(0);
  const long double tol = t;
  int i = 1;
  while (i <= z.count) {
    int match = 0;
    for (int j = 1; j <= p.count; ++j) {
      // The comparison is strict, so t = 0 cancels nothing, not even equal roots.
      if (AbsL(z.root[i].re - p.root[j].re) < tol && AbsL(z.root[i].im - p.root[j].im) < tol) {
        match = j;
        break;
      }
    }
    // i advances only without a match, since removeAt moves the next zero into slot i. A matched
    // pole leaves p, so it cancels one zero: zeros -1, -1 against a single pole -1 leave one zero.
    if (match == 0) {
      ++i;
      continue;
    }
    ++rz.count;
    rz.root[rz.count] = z.root[i];
    ++rp.count;
    rp.root[rp.count] = p.root[match];
    removeAt(z, i);
    removeAt(p, match);
  }
  if (rz.count == 0) return;
  normalize();
  numerator = DividePolynomials(numerator, PolylOfRoots(rz)).numerator;
  denominator = DividePolynomials(denominator, PolylOfRoots(rp)).numerator;
}
