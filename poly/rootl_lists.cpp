// Root lists: construction, the monic polynomial of a list and the high-pass image.
#include "numeric/capacity.h"
#include "poly/rootl.h"

// ---- construction -------------------------------------------------------------------

rootl::rootl(int n) {
  count = static_cast<int>(morvane::clampToCapacity(n, capacity, "rootl"));
}

rootl::rootl(complexl a, complexl b) : count(2) {
  root[1] = a;
  root[2] = b;
}

// ---- products -----------------------------------------------------------------------

namespace {

// Coefficients above the resulting degree are not written, so a reused p keeps its old values
// there; an empty list gives the constant 1.
template <typename P>
void MultiplyOutInto(const rootl& r, P& p) {
  p.degree = 0;
  p.c[0] = 1.0L;
  if (r.count == 0) return;
  if (r.count == 1) {
    p.degree = 1;
    p.c[1] = 1.0L;
    p.c[0] = -r.root[1].re;
    return;
  }
  if (r.count == 2) {
    p.degree = 2;
    p.c[2] = 1.0L;
    p.c[1] = -(r.root[1].re + r.root[2].re);
    // For the pair -1 + 2i, -1 - 2i this gives s^2 + 2s + 5.
    p.c[0] = (r.root[1] * r.root[2]).re;
    return;
  }
  const int n = static_cast<int>(morvane::clampToCapacity(r.count, P::capacity, "polynomial"));
  complexl a[rootl::capacity + 1];
  a[0] = complexOne;
  for (int k = 1; k <= n; ++k) {
    a[k] = complexZero;
    const complexl minusR = -r.root[k];
    // Multiplies by (s - root[k]) in place: with roots 1, 2, 3 the coefficients 2, -3, 1 after k =
    // 2 become -6, 11, -6, 1.
    for (int i = k; i >= 0; --i) {
      // descending, so a[i - 1] still holds its old value
      complexl v = i < k ? a[i] * minusR : complexZero;
      if (i > 0) v += a[i - 1];
      a[i] = v;
    }
  }
  p.degree = n;
  // Imaginary parts go only now, because partial products that hold half a conjugate pair are
  // truly complex.
  for (int i = 0; i <= n; ++i) p.c[i] = a[i].re;
}

}  // namespace

void rootl::multiplyOut(polyl& p) const { MultiplyOutInto(*this, p); }
void rootl::multiplyOut(polysl& p) const { MultiplyOutInto(*this, p); }

polyl PolylOfRoots(const rootl& r) {
  polyl p;
  r.multiplyOut(p);
  return p;
}

void rootl::highPass(long double x) {
  int k = 1;
  while (k <= count) {
    const complexl r = root[k];
    if (r.re == 0.0L && r.im == 0.0L) {
      // Shifting down keeps the order, so conjugate pairs stay adjacent.
      for (int i = k; i < count; ++i) {
        root[i] = root[i + 1];
        tag[i] = tag[i + 1];
      }
      tag[count] = 0;
      --count;
      // k stays put, since the slot now holds the next root, which may be zero too.
      continue;
    }
    root[k] = x / r;
    ++k;
  }
}
