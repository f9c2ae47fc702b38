/*
 * Does exact algebra on sums of signed element products, then evaluates and differentiates those
 * sums numerically. The arithmetic methods change their own object and hand back a copy; keeping
 * factors sorted lets cancelTerms recognise opposite products by comparing slots. A sum or product
 * of expressions that had to be cut is marked not valid, and the mark passes on through later
 * arithmetic. Evaluation stores term values that the derivative reuses, so the expression and the
 * element values must not change between the two calls. The last part factors a sum of two or
 * three elements out of an expression by finding groups of terms.
 */
#include "active/symbolic.h"

#include "numeric/capacity.h"

// ---- iterm ----

iterm::iterm() : count(0), coefficient(1), factor{} {}

// The factors keep the order given, since only multiply sorts. List them ascending where the term
// is to be compared with sorted ones.
iterm::iterm(std::initializer_list<int> elements, int sign) : count(0), coefficient(sign < 0 ? -1 : 1), factor{} {
  for (int e : elements) {
    if (count == capacity) {
      morvane::capacityOverflow("iterm factors", static_cast<long>(elements.size()), capacity);
      break;
    }
    // Element numbers must fit a signed char, so 127 is the highest.
    factor[++count] = static_cast<signed char>(e);
  }
}

void iterm::clear() {
  coefficient = 1;
  for (int k = 1; k <= capacity; ++k) factor[k] = 0;
}

void iterm::sortFactors() {
  for (int i = 1; i <= count - 1; ++i)
    for (int j = i + 1; j <= count; ++j)
      if (factor[j] < factor[i]) {
        const signed char t = factor[i];
        factor[i] = factor[j];
        factor[j] = t;
      }
}

// The other term comes by value, so a term can be multiplied by itself. For example {2,5} times
// {3} first becomes {2,5,3} and is then sorted to {2,3,5}.
iterm iterm::multiply(iterm other) {
  const long total = morvane::clampToCapacity(static_cast<long>(count) + other.count, capacity, "iterm factors");
  for (int k = 1; count < total; ++k) factor[++count] = other.factor[k];
  coefficient = static_cast<signed char>(coefficient * other.coefficient);
  sortFactors();
  return *this;
}

namespace {
long double valueOf(const vectorl& values, int element) {
  // A rejected element number reads as 0, which makes the whole product 0.
  if (!morvane::withinCapacity(element, vectorl::capacity, "element number")) return 0.0L;
  return values.v[element];
}
}  // namespace

long double iterm::evaluate(const vectorl& values) const {
  long double v = coefficient;
  for (int k = 1; k <= count; ++k) v *= valueOf(values, factor[k]);
  return v;
}

long double iterm::derivative(const vectorl& values, int element, long double termValue) const {
  bool holds = false;
  for (int k = 1; k <= count; ++k)
    if (factor[k] == element) holds = true;
  if (!holds) return 0.0L;
  const long double x = valueOf(values, element);
  // Dividing the known value saves a product. An element whose value is 0 can't be divided out, so
  // the remaining factors are multiplied afresh below.
  if (x != 0.0L) return termValue / x;
  long double v = coefficient;
  for (int k = 1; k <= count; ++k)
    if (factor[k] != element) v *= valueOf(values, factor[k]);
  return v;
}

// Equal products match only if their factors stand in the same order, which is why multiply ends
// with a sort.
bool iterm::sameProduct(const iterm& other) const {
  if (count != other.count) return false;
  for (int k = 1; k <= count; ++k)
    if (factor[k] != other.factor[k]) return false;
  return true;
}

// ---- istring ----

istring::istring() : count(0), mark(0), valid(true) {}

istring::istring(std::initializer_list<iterm> terms) : count(0), mark(0), valid(true) {
  for (const iterm& t : terms) appendTerm(t);
}

void istring::clear() {
  count = 0;
  mark = 0;
  valid = true;
  for (iterm& t : term) t.clear();
}

void istring::appendTerm(const iterm& t) {
  if (count == capacity) {
    morvane::capacityOverflow("istring terms", static_cast<long>(count) + 1, capacity);
    valid = false;
    return;
  }
  term[++count] = t;
}

// Needs i in 1..count. The old last slot keeps its contents until cancelTerms clears the tail.
void istring::removeTermAt(int i) {
  for (int k = i; k < count; ++k) term[k] = term[k + 1];
  --count;
}

void istring::cancelTerms() {
  // The first opposite pair (i, j) in the order i outer, j inner over the whole list; it
  // always has j > i. Terms before i had no opposite partner before the removal and have
  // none after it, so the search goes on at i instead of starting from the top: the pairs
  // found, and so the list left, are the same.
  int i = 1;
  while (i <= count) {
    int found = 0;
    for (int j = 1; j <= count; ++j) {
      if (j == i) continue;
      if (term[j].coefficient != term[i].coefficient && term[j].sameProduct(term[i])) {
        found = j;
        break;
      }
    }
    if (found == 0) {
      ++i;
      continue;
    }
    // The later term goes first so that i still points at its own term. From A, B, -A, C with i =
    // 1 and found = 3 this leaves B, C, and i stays at 1 to examine B next.
    removeTermAt(found);
    removeTermAt(i);
  }
  for (int k = count + 1; k <= capacity; ++k) term[k].clear();
}

istring istring::add(const istring& other) {
  valid = valid && other.valid;
  for (int k = 1; k <= other.count; ++k) appendTerm(other.term[k]);
  cancelTerms();
  return *this;
}

istring istring::subtract(const istring& other) {
  valid = valid && other.valid;
  for (int k = 1; k <= other.count; ++k) {
    iterm t = other.term[k];
    t.coefficient = static_cast<signed char>(-t.coefficient);
    appendTerm(t);
  }
  cancelTerms();
  return *this;
}

istring istring::multiply(const istring& other) {
  // The left operand is copied because its slots are overwritten by the products.
  const istring copy = *this;
  clear();
  valid = copy.valid && other.valid;
  const int m = copy.count, n = other.count;
  const long wanted = static_cast<long>(m) * n;
  count = static_cast<int>(morvane::clampToCapacity(wanted, capacity, "istring terms"));
  if (count < wanted) valid = false;
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= m; ++k) {
      // The right operand's term selects a block of m slots and the left operand's term the place
      // in it: with m = 3, i = 2 and k = 1 the slot is 4. This fixes the order of the result.
      const long slot = k + static_cast<long>(m) * (i - 1);
      if (slot > count) continue;
      // A term has no validity flag of its own, so a product about to be clamped is recorded here.
      if (other.term[i].count + copy.term[k].count > iterm::capacity) valid = false;
      iterm t = other.term[i];
      term[slot] = t.multiply(copy.term[k]);
    }
  cancelTerms();
  return *this;
}

// The term is a copy, so it may be one of this expression's own terms without changing during the
// loop.
istring istring::multiplyByTerm(iterm t) {
  for (int i = 1; i <= count; ++i) {
    if (term[i].count + t.count > iterm::capacity) valid = false;
    term[i].multiply(t);
  }
  cancelTerms();
  return *this;
}

istring istring::multiplyByElement(int element) {
  multiplyByTerm(iterm{element});
  cancelTerms();
  return *this;
}

istring istring::divideByElement(int element) {
  int i = 1;
  while (i <= count) {
    iterm& t = term[i];
    int at = 0;
    for (int k = 1; k <= t.count; ++k)
      if (t.factor[k] == element) {
        at = k;
        break;
      }
    if (at == 0) {
      removeTermAt(i);
      continue;
    }
    // Closing the gap keeps the remaining factors in their order, so sorted terms stay sorted.
    for (int k = at; k < t.count; ++k) t.factor[k] = t.factor[k + 1];
    t.factor[t.count] = 0;
    --t.count;
    ++i;
  }
  cancelTerms();
  return *this;
}

istring istring::dropElement(int element) {
  int i = 1;
  while (i <= count) {
    bool holds = false;
    for (int k = 1; k <= term[i].count; ++k)
      if (term[i].factor[k] == element) holds = true;
    if (holds) removeTermAt(i);
    else ++i;
  }
  cancelTerms();
  return *this;
}

void istring::keepTermsOfOrder(const iterm& set, int k) {
  int i = 1;
  while (i <= count) {
    int n = 0;
    for (int a = 1; a <= term[i].count; ++a)
      for (int b = 1; b <= set.count; ++b)
        if (term[i].factor[a] == set.factor[b]) {
          // Each factor slot counts at most once, even if the set repeats an element; an element
          // repeated in the term counts once per slot.
          ++n;
          break;
        }
    if (n != k) removeTermAt(i);
    else ++i;
  }
}

long double istring::evaluate(const vectorl& values, vectorl& termValues) const {
  long double sum = 0.0L;
  if (count > vectorl::capacity) morvane::capacityOverflow("term values", count, vectorl::capacity);
  for (int i = 1; i <= count; ++i) {
    const long double v = term[i].evaluate(values);
    if (i <= vectorl::capacity) termValues.v[i] = v;
    sum += v;
  }
  return sum;
}

long double istring::derivative(const vectorl& values, int element, const vectorl& termValues) const {
  long double sum = 0.0L;
  for (int i = 1; i <= count; ++i) {
    // Values past the vector's capacity were not stored by evaluate, so they are computed again.
    const long double tv = i <= vectorl::capacity ? termValues.v[i] : term[i].evaluate(values);
    sum += term[i].derivative(values, element, tv);
  }
  return sum;
}

// ---- the quotient by a sum of elements ----

namespace {

bool inSet(const iterm& set, int element) {
  for (int k = 1; k <= set.count; ++k)
    if (set.factor[k] == element) return true;
  return false;
}

// The highest slot in 1..F left unmarked, or 0.
int unmatchedSlot(const bool* marked, int F) {
  for (int a = F; a >= 1; --a)
    if (!marked[a]) return a;
  return 0;
}

// Whether the terms given (two or three) form a group; the unmatched slot of the first.
bool isGroup(const iterm* const* t, int size, int F, const iterm& set, int& slotOfFirst) {
  for (int g = 1; g < size; ++g)
    if (t[g]->coefficient != t[0]->coefficient) return false;
  // Marks pair each factor slot with at most one slot of every other term, so repeated factors
  // aren't counted twice.
  bool marked[3][iterm::capacity + 1] = {};
  int common = 0;
  if (size == 3) {
    for (int a = 1; a <= F; ++a)
      for (int b = 1; b <= F; ++b)
        for (int c = 1; c <= F; ++c)
          if (t[0]->factor[a] == t[1]->factor[b] && t[1]->factor[b] == t[2]->factor[c] && !marked[0][a] &&
              !marked[1][b] && !marked[2][c]) {
            ++common;
            marked[0][a] = marked[1][b] = marked[2][c] = true;
          }
  } else {
    for (int a = 1; a <= F; ++a)
      for (int b = 1; b <= F; ++b)
        if (t[0]->factor[a] == t[1]->factor[b] && !marked[0][a] && !marked[1][b]) {
          ++common;
          marked[0][a] = marked[1][b] = true;
        }
  }
  // With five factors a term, four shared ones leave one open slot each. For the set {7,8}, the
  // terms {1,2,3,4,7} and {1,2,3,4,8} leave 7 and 8.
  if (common != 4) return false;
  int element[3] = {};
  for (int g = 0; g < size; ++g) {
    const int slot = unmatchedSlot(marked[g], F);
    if (slot == 0) return false;
    element[g] = t[g]->factor[slot];
    if (!inSet(set, element[g])) return false;
    if (g == 0) slotOfFirst = slot;
  }
  // Three terms with open elements 7, 7 and 8 would pass the tests above, yet don't contain the
  // whole sum of the set.
  for (int g = 0; g < size; ++g)
    for (int h = g + 1; h < size; ++h)
      if (element[g] == element[h]) return false;
  return true;
}

}  // namespace

bool ReduceSymbolicExpression(istring& expression, const iterm& set) {
  const int size = set.count;
  if (size != 2 && size != 3) return expression.count == 0;
  // Work proceeds on a copy, so a failure part way leaves the caller's expression untouched.
  istring W = expression;
  istring R;
  R.clear();
  const int F = W.count > 0 ? W.term[1].count : 0;
  if (F > iterm::capacity) return false;
  while (W.count > 0) {
    const int n = W.count;
    int found[3] = {};
    int slot = 0;
    if (size == 3) {
      for (int i = 1; i <= n - 2 && found[0] == 0; ++i)
        for (int j = i + 1; j <= n - 1 && found[0] == 0; ++j)
          for (int k = j + 1; k <= n; ++k) {
            const iterm* t[3] = {&W.term[i], &W.term[j], &W.term[k]};
            if (isGroup(t, 3, F, set, slot)) {
              found[0] = i, found[1] = j, found[2] = k;
              break;
            }
          }
    } else {
      for (int i = 1; i <= n - 1 && found[0] == 0; ++i)
        for (int j = i + 1; j <= n; ++j) {
          const iterm* t[2] = {&W.term[i], &W.term[j]};
          if (isGroup(t, 2, F, set, slot)) {
            found[0] = i, found[1] = j;
            break;
          }
        }
    }
    // Terms remain that fit no group, so the division isn't exact. Groups already taken are not
    // reconsidered.
    if (found[0] == 0) return false;  // the last candidate was no group either
    // The quotient term is the group's first term without its set element, with the sign the group
    // shares.
    iterm q = W.term[found[0]];
    for (int a = slot; a < q.count; ++a) q.factor[a] = q.factor[a + 1];
    q.factor[q.count] = 0;
    --q.count;
    R.appendTerm(q);
    // The indexes ascend, so removing from the highest down keeps the lower ones valid.
    for (int g = size - 1; g >= 0; --g) W.removeTermAt(found[g]);
  }
  R.mark = expression.mark;
  R.valid = expression.valid;
  expression = R;
  return true;
}
