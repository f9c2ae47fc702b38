// The symbolic sum-of-products algebra: its small cases with their exact term lists, the
// faster normalisation against a direct transcription of the scan, a property test against
// sympy's polynomials (data/algebra_cases.txt, from algebra_cases.py), and the capacities.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "active/symbolic.h"
#include "numeric/capacity.h"

namespace {

// "c:f,f,f c:f ..." or "-" for the empty expression.
istring ParseTerms(const std::string& text) {
  istring s;
  if (text == "-" || text.empty()) return s;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    const size_t colon = word.find(':');
    // Factors fill slots from 1 up, since count is raised before each store. A word with nothing
    // after its colon gives a term without factors, a constant.
    iterm t;
    t.coefficient = static_cast<signed char>(std::stoi(word.substr(0, colon)));
    std::istringstream fs(word.substr(colon + 1));
    std::string f;
    while (std::getline(fs, f, ',')) t.factor[++t.count] = static_cast<signed char>(std::stoi(f));
    s.appendTerm(t);
  }
  return s;
}

// Writes the list as it stands, with term order, factor order and duplicates kept, so equal text
// means equal lists. Only the sign of a coefficient is shown, not its size: e1e3 followed by a
// negative e1 reads "+e1e3 -e1".
std::string TermsText(const istring& s) {
  std::string out;
  for (int i = 1; i <= s.count; ++i) {
    if (i > 1) out += " ";
    out += s.term[i].coefficient < 0 ? "-" : "+";
    for (int k = 1; k <= s.term[i].count; ++k) out += "e" + std::to_string(s.term[i].factor[k]);
  }
  return out.empty() ? "0" : out;
}

// Like terms merged: the expression as a polynomial.
std::map<std::vector<int>, int> Merged(const istring& s) {
  std::map<std::vector<int>, int> m;
  for (int i = 1; i <= s.count; ++i) {
    // The factors start at slot 1, hence the + 1 on both ends. Sorting gives e2e1 and e1e2 the
    // same key.
    std::vector<int> f(s.term[i].factor + 1, s.term[i].factor + 1 + s.term[i].count);
    std::sort(f.begin(), f.end());
    m[f] += s.term[i].coefficient;
  }
  // Products that sum to zero are erased, so x - x compares equal to the empty expression. erase
  // returns the next iterator, which keeps the walk valid.
  for (auto it = m.begin(); it != m.end();)
    it = it->second == 0 ? m.erase(it) : std::next(it);
  return m;
}

// Unlike Merged, this neither sorts factors nor drops zero sums, so the expected text must list
// each term's factors in ascending order and have no product that sums to zero, or the maps
// differ.
std::map<std::vector<int>, int> MergedText(const std::string& text) {
  std::map<std::vector<int>, int> m;
  if (text == "-") return m;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    const size_t colon = word.find(':');
    std::vector<int> f;
    std::istringstream fs(word.substr(colon + 1));
    std::string x;
    while (std::getline(fs, x, ',')) f.push_back(std::stoi(x));
    m[f] += std::stoi(word.substr(0, colon));
  }
  return m;
}

iterm T(std::initializer_list<int> f, int sign = 1) { return iterm(f, sign); }

vectorl Values(std::initializer_list<std::pair<int, long double>> v) {
  vectorl x(30);
  for (auto [k, value] : v) x.v[k] = value;
  return x;
}

// The normalisation as the scan reads: the first opposite pair, i outer and j inner over
// the whole list, removed, and the scan started again from the top.
void CancelByRestartingScan(istring& s) {
  for (;;) {
    int fi = 0, fj = 0;
    for (int i = 1; i <= s.count && fi == 0; ++i)
      for (int j = 1; j <= s.count; ++j)
        if (j != i && s.term[i].coefficient != s.term[j].coefficient && s.term[i].sameProduct(s.term[j])) {
          // The break leaves only the inner loop; the outer one stops because fi is no longer
          // zero.
          fi = i, fj = j;
          break;
        }
    if (fi == 0) return;
    // The later term goes first so that fi still points at its own term. fj is the later one,
    // because a partner before i would have been found when the outer loop stood there. In e1 + e2
    // - e3 - e2 + e1 the pair is 2 and 4, and e1 - e3 + e1 remains.
    s.removeTermAt(fj);
    s.removeTermAt(fi);
  }
}

TEST(SymbolicAlgebra, SmallCasesGiveTheirExactTermLists) {
  const istring x{T({1})}, y{T({2})};
  struct Case {
    const char* what;
    istring got;
    const char* want;
  };
  // The lists pin order as well as value. Like terms stay separate (x + x is two terms), and in a
  // product the second operand's terms form the outer loop: e3 times e1 and e2, then -e1 times e1
  // and e2, with each term's factors sorted.
  const Case cases[] = {
      {"empty", istring(), "0"},
      {"x + (-x)", istring(x).subtract(x), "0"},
      {"x + x", istring(x).add(x), "+e1 +e1"},
      {"(e1 + e2)(e3 - e1)", istring{T({1}), T({2})}.multiply(istring{T({3}), T({1}, -1)}), "+e1e3 +e2e3 -e1e1 -e1e2"},
      {"(e1 + e2) - (e3 - e1)", istring{T({1}), T({2})}.subtract(istring{T({3}), T({1}, -1)}), "+e1 +e2 -e3 +e1"},
      {"cofactor of e3", istring{T({1, 3}), T({2, 3}), T({4})}.divideByElement(3), "+e1 +e2"},
      {"e3 dropped", istring{T({1, 3}), T({2, 3}), T({4})}.dropElement(3), "+e4"},
      {"product with the empty expression", istring{T({1})}.multiply(istring()), "0"},
      {"times e4", istring{T({5, 6}), T({1}, -1)}.multiplyByElement(4), "+e4e5e6 -e1e4"},
      {"an opposite pair from the second term on",
       istring{T({1}), T({2}), T({3}, -1), T({2}, -1), T({1})}.add(istring()), "+e1 -e3 +e1"},
  };
  for (const Case& c : cases) EXPECT_EQ(TermsText(c.got), c.want) << c.what;

  // the orders of s over the set {5, 6}: a repeated element counts once per slot
  const istring s{T({1, 5}), T({5, 6}), T({6, 6}), T({1, 2})};
  const char* kept[] = {"+e1e2", "+e1e5", "+e5e6 +e6e6"};
  for (int k = 0; k <= 2; ++k) {
    // A fresh copy for each order, because keepTermsOfOrder discards the other terms in place.
    istring t = s;
    t.keepTermsOfOrder(T({5, 6}), k);
    EXPECT_EQ(TermsText(t), kept[k]) << "order " << k;
  }

  // evaluation and derivatives
  vectorl tv(30);
  EXPECT_EQ(istring().evaluate(Values({}), tv), 0.0L);
  const istring xy{T({1}), T({2})};
  EXPECT_EQ(xy.evaluate(Values({{1, 2.0L}, {2, 3.0L}}), tv), 5.0L);
  // evaluate also leaves the value of term i in tv.v[i], which the polynomial test below relies on
  // for its error bound.
  EXPECT_EQ(tv.v[1], 2.0L);
  EXPECT_EQ(tv.v[2], 3.0L);
  EXPECT_EQ(istring(x).add(x).evaluate(Values({{1, 2.5L}}), tv), 5.0L);
  const iterm e2e5 = T({2, 5});
  // At e5 = 4 the term is 28 and 28 / 4 gives the slope 7, but at e5 = 0 that quotient would be 0
  // / 0, so the slope has to come from the other factors.
  for (long double v5 : {4.0L, 0.0L}) {
    const vectorl v = Values({{2, 7.0L}, {5, v5}});
    EXPECT_EQ(e2e5.derivative(v, 5, e2e5.evaluate(v)), 7.0L) << "e5 = " << static_cast<double>(v5);
    EXPECT_EQ(e2e5.derivative(v, 3, e2e5.evaluate(v)), 0.0L);
  }

  // the quotient by a sum of elements
  istring g{T({1, 2, 3, 4, 5}), T({1, 2, 3, 4, 6}), T({1, 2, 3, 4, 7})};
  // All three terms share e1e2e3e4, once with each of e5, e6 and e7, so the sum divides out and g
  // is replaced by the quotient.
  EXPECT_TRUE(ReduceSymbolicExpression(g, T({5, 6, 7})));
  EXPECT_EQ(TermsText(g), "+e1e2e3e4");
  istring h{T({1, 2, 3, 4, 5}), T({1, 2, 3, 4, 7})};
  // The term with e6 is absent, so the division is not exact; the call returns false and must
  // leave h as it was.
  EXPECT_FALSE(ReduceSymbolicExpression(h, T({5, 6, 7})));
  EXPECT_EQ(TermsText(h), "+e1e2e3e4e5 +e1e2e3e4e7");
  istring pairs{T({1, 2, 3, 4, 5}), T({1, 2, 3, 4, 6}), T({2, 3, 4, 8, 6}, -1), T({2, 3, 4, 5, 8}, -1)};
  // Two of the literals have factors out of order, such as 2, 3, 4, 8, 6; they are sorted before
  // the reduction. Each half then holds a common product times e5 + e6, one positive and one
  // negative.
  for (int i = 1; i <= pairs.count; ++i) pairs.term[i].sortFactors();
  EXPECT_TRUE(ReduceSymbolicExpression(pairs, T({5, 6})));
  EXPECT_EQ(TermsText(pairs), "+e1e2e3e4 -e2e3e4e8");
  istring one{T({1, 5})};
  // A single term is not reduced even though e5 divides it, while the empty expression below
  // counts as reduced.
  EXPECT_FALSE(ReduceSymbolicExpression(one, T({5})));
  istring none;
  EXPECT_TRUE(ReduceSymbolicExpression(none, T({5})));
}

TEST(SymbolicAlgebra, NormalisationKeepsTheTermListOfTheRestartingScan) {
  std::mt19937 rng(35);
  for (int n = 0; n < 3000; ++n) {
    istring s;
    // From 0 to 59 terms over just nine distinct products (three single elements and six sorted
    // pairs), so long lists are full of duplicates and opposite pairs.
    const int terms = static_cast<int>(rng() % 60);
    for (int i = 0; i < terms; ++i) {
      iterm t;
      t.count = 1 + static_cast<int>(rng() % 2);
      for (int k = 1; k <= t.count; ++k) t.factor[k] = static_cast<signed char>(1 + rng() % 3);
      t.sortFactors();
      t.coefficient = rng() % 2 ? 1 : -1;
      s.appendTerm(t);
    }
    istring fast = s, slow = s;
    fast.cancelTerms();
    CancelByRestartingScan(slow);
    // Which duplicate survives matters, not only the sum: e1 + e2 - e1 + e1 must become e2 + e1,
    // because the first e1 is the one cancelled.
    ASSERT_EQ(TermsText(fast), TermsText(slow)) << "from " << TermsText(s);
  }
}

TEST(SymbolicAlgebra, OperationsEqualSympysPolynomials) {
  std::ifstream in(MORVANE_TEST_DATA "/algebra_cases.txt");
  ASSERT_TRUE(in) << "algebra_cases.txt";
  std::string line;
  int cases = 0;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string word, op;
    int arg = 0;
    head >> word >> op >> arg;
    ASSERT_EQ(word, "case");
    std::string a, b, r, v;
    // A case takes five lines: the head just read, operands a and b, the result r, and the numeric
    // values v. Each of these four has a two-character prefix, which substr(2) removes.
    std::getline(in, a), std::getline(in, b), std::getline(in, r), std::getline(in, v);
    const istring A = ParseTerms(a.substr(2)), B = ParseTerms(b.substr(2));
    // The operations change their object, so they run on a copy; A itself is evaluated and
    // differentiated further down.
    istring got = A;
    if (op == "add") got.add(B);
    else if (op == "subtract") got.subtract(B);
    else if (op == "multiply") got.multiply(B);
    else if (op == "multiplyByElement") got.multiplyByElement(arg);
    else if (op == "divideByElement") got.divideByElement(arg);
    else if (op == "dropElement") got.dropElement(arg);
    else if (op == "keepTermsOfOrder") got.keepTermsOfOrder(B.term[1], arg);
    else FAIL() << op;
    // Compared as polynomials, so neither term order nor unmerged like terms can fail a case.
    ASSERT_EQ(Merged(got), MergedText(r.substr(2))) << op << " " << arg << " of " << a << " / " << b;
    if (op != "keepTermsOfOrder") {
      // normalised: no opposite pair is left
      istring again = got;
      // The slow scan removes terms only in opposite pairs, so an unchanged count means it found
      // none.
      CancelByRestartingScan(again);
      ASSERT_EQ(again.count, got.count) << op;
    }

    std::istringstream vs(v.substr(2));
    vectorl x(30);
    // The values line holds e1 to e9, then the value of A, the element to differentiate by, and
    // the expected derivative.
    for (int k = 1; k <= 9; ++k) {
      std::string t;
      vs >> t;
      x.v[k] = std::strtold(t.c_str(), nullptr);
    }
    std::string value, slope;
    int element = 0;
    vs >> value >> element >> slope;
    vectorl tv(61);
    const long double want = std::strtold(value.c_str(), nullptr), dwant = std::strtold(slope.c_str(), nullptr);
    // The order matters: evaluate fills tv with the term values before derivative is given it.
    const long double got1 = A.evaluate(x, tv), got2 = A.derivative(x, element, tv);
    // sums of terms of mixed sign: the bound is relative to the largest term
    long double scale = 1.0L;
    // Starting from 1 makes the bound absolute for small terms; with a largest term of 5000 the
    // allowed error is 5e-12.
    for (int i = 1; i <= A.count; ++i) scale = std::max(scale, std::fabs(tv.v[i]));
    ASSERT_LE(std::fabs(got1 - want), 1e-15L * scale) << "value of " << a;
    ASSERT_LE(std::fabs(got2 - dwant), 1e-15L * scale) << "derivative by e" << element << " of " << a;
    ++cases;
  }
  // A data file cut short would otherwise pass on the cases it still had.
  EXPECT_EQ(cases, 2000);
}

TEST(SymbolicAlgebra, ResultsPastACapacityAreMarkedNotValid) {
  morvane::CapacityTrapOff off;
  // Only the growth of the count is tested, so overflows counted earlier do not matter.
  const long before = morvane::capacityOverflowCount();
  istring many;
  for (int i = 1; i <= 30; ++i) many.appendTerm(T({i}));
  istring product = many;
  product.multiply(many);  // 900 terms wanted
  EXPECT_FALSE(product.valid);
  EXPECT_LE(product.count, istring::capacity);
  istring longTerms{T({1, 2, 3, 4})};
  longTerms.multiply(istring{T({5, 6, 7, 8})});
  // Four factors times four need eight slots, so the term is cut at its capacity and the result
  // marked. The seven factors of the next product still fit.
  EXPECT_FALSE(longTerms.valid);
  EXPECT_EQ(longTerms.term[1].count, iterm::capacity);
  istring fine{T({1, 2, 3})};
  fine.multiply(istring{T({4, 5, 6, 7})});
  EXPECT_TRUE(fine.valid);
  EXPECT_TRUE(fine.searchable());
  istring wide;
  // The second factor runs from e10 to e71, so all 62 terms are different products.
  for (int i = 0; i < 62; ++i) wide.appendTerm(T({1 + i % 9, 10 + i}));
  EXPECT_FALSE(wide.searchable()) << "more terms than a search can hold values of";
  // fine is valid by itself, so the mark on the sum can only stem from product.
  istring sum = istring(product).add(fine);
  EXPECT_FALSE(sum.valid) << "a sum with an invalid operand";
  EXPECT_GE(morvane::capacityOverflowCount() - before, 2);
}

}  // namespace
