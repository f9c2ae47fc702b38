/*
 * Adds, scales and shifts integer polynomials in place and widens them to polyl. The operators
 * return copies, so a chained second operator changes only the copy.
 */
#include "prototype/polyi.h"

#include "numeric/capacity.h"

polyi polyi::operator<<=(int k) {
  if (k <= 0) return *this;
  const int wanted = degree + k;
  const int top = static_cast<int>(morvane::clampToCapacity(wanted, capacity, "polyi shift"));
  // Runs downwards because each slot reads a lower one not yet overwritten. At degree 40, k = 5
  // stops at 43 and drops the old s^39 and s^40 terms.
  for (int i = top; i >= 0; --i) c[i] = i >= k ? c[i - k] : 0;
  degree = top;
  return *this;
}

polyi polyi::operator*=(std::int64_t k) {
  for (int i = 0; i <= degree; ++i) c[i] *= k;
  return *this;
}

polyi polyi::operator+=(const polyi& q) {
  const int top = degree > q.degree ? degree : q.degree;
  for (int i = 0; i <= top; ++i) {
    if (i > degree) {
      c[i] = q.c[i];
    } else if (i <= q.degree) {
      c[i] += q.c[i];
    }
  }
  const bool equal = degree == q.degree;
  degree = top;
  if (equal) {
    while (degree > 0 && c[degree] == 0) --degree;
  }
  return *this;
}

polyl ToPolyl(const polyi& p) {
  polyl out;
  out.degree = p.degree;
  for (int i = 0; i <= p.degree; ++i) out.c[i] = static_cast<long double>(p.c[i]);
  return out;
}
