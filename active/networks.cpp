#include "active/networks.h"

#include <cstddef>

namespace {

// eK: the one-term expression of element K.
istring e(int k) { return istring{iterm{k}}; }

// A sum of single elements, in the order given.
istring sum(std::initializer_list<int> elements) {
  istring s;
  for (int k : elements) s.appendTerm(iterm{k});
  return s;
}

void removeSet(istring& N, istring& D, const iterm& removed) {
  for (int k = 1; k <= removed.count; ++k) {
    N.dropElement(removed.factor[k]);
    D.dropElement(removed.factor[k]);
  }
}

}  // namespace

// Every product is the left expression times the right one (by element when the right one
// is a single element), every sum left to right as written: the order of the terms follows.
void BuildSymbolicNetworkA(istring& N, istring& D, int /*degree*/, const iterm& removed, bool extended) {
  const istring S1 = sum({1, 2, 4, 8});
  istring a = e(1).multiplyByElement(2).add(e(23).multiply(S1));
  a.multiply(sum({6, 7}));
  istring b = sum({4, 8}).multiplyByElement(2).add(istring(S1).multiplyByElement(3));
  b.multiplyByElement(5);
  const istring N0 = istring(a).subtract(b);

  istring c = sum({1, 8}).multiplyByElement(2).add(sum({3, 23}).multiply(S1));
  c.multiplyByElement(7);
  istring d = sum({5, 6}).multiplyByElement(2).multiplyByElement(4);
  const istring D0 = istring(c).subtract(d);

  if (!extended) {
    N = N0;
    D = D0;
  } else {
    istring p = sum({1, 5, 9, 10, 23}).multiplyByElement(2).add(e(1).multiplyByElement(23));
    p.multiply(sum({5, 6, 7}));
    p.subtract(sum({5, 23}).multiplyByElement(5).multiplyByElement(2));
    p.subtract(sum({2, 3, 23}).multiplyByElement(1).multiplyByElement(5));
    istring q = sum({2, 3, 23}).multiplyByElement(1).add(sum({5, 23}).multiplyByElement(2));
    N = e(9).multiply(N0);
    istring x = istring(p).multiply(D0);
    x.subtract(istring(q).multiplyByElement(7).multiply(N0));
    x.divideByElement(2);
    // X is divisible by e5 + e6 + e7 for every value of the elements: the quotient is exact.
    ReduceSymbolicExpression(x, iterm{5, 6, 7});
    D = x;
  }
  removeSet(N, D, removed);
}

void BuildSymbolicNetworkB(istring& N, istring& D, int /*degree*/, const iterm& removed) {
  const istring S1 = sum({1, 2, 3, 4});
  const istring S2 = sum({1, 9, 10, 13, 23});
  const istring common = e(13).multiply(S1).add(e(1).multiplyByElement(3));
  N = istring(common).multiplyByElement(9);
  istring left = istring(e(3)).multiply(S2).add(e(1).multiplyByElement(13));
  left.multiply(e(1).multiplyByElement(5).subtract(e(4).multiplyByElement(13)));
  istring right = istring(common).multiply(e(5).multiply(S2).add(e(13).multiplyByElement(23)));
  left.subtract(right);
  left.divideByElement(13);
  D = left;
  removeSet(N, D, removed);
}

int MapElementIndexA(int element) {
  static constexpr int slot[16] = {0, 20, 21, 18, 22, 9, 10, 1, 8, 2, 3, 19, 4, 6, 7, 5};
  return element >= 1 && element <= 15 ? slot[element] : element;
}

int MapElementIndexB(int element) {
  static constexpr int slot[18] = {0, 22, 14, 15, 18, 19, 20, 9, 21, 10, 1, 4, 2, 3, 5, 7, 8, 6};
  return element >= 1 && element <= 17 ? slot[element] : element;
}

namespace {

#include "active/generated_networks.inc"

}  // namespace

void SymbolicNoOpA(istring& N, istring& D, int /*degree*/, const iterm& removed, const iterm& removedToo) {
  FillFromGeneratedTerms(N, kGicNumerator);
  FillFromGeneratedTerms(D, kGicDenominator);
  removeSet(N, D, removed);
  removeSet(N, D, removedToo);
}
