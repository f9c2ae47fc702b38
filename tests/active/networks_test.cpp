// The two fixed symbolic stage networks: their term lists where they are fixed by the
// construction, and each, as a polynomial, equal to the ideal-op-amp transfer function of
// its circuit solved from the node equations (data/stage_networks.inc, stage_networks.py).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "active/networks.h"
#include "tests/active/active_fixture.h"

namespace {

using Polynomial = std::map<std::vector<int>, int>;

// Reduces a term list to a map from its sorted factors to the summed coefficient, so neither the
// order of terms nor of factors matters: e2e1 and e1e2 both land on the key {1, 2}.
Polynomial AsPolynomial(const istring& s) {
  Polynomial m;
  for (int i = 1; i <= s.count; ++i) {
    // Factors are stored from index 1, so the range starts one past the array's beginning.
    std::vector<int> f(s.term[i].factor + 1, s.term[i].factor + 1 + s.term[i].count);
    std::sort(f.begin(), f.end());
    m[f] += s.term[i].coefficient;
  }
  // A product whose coefficients cancel, +1 and -1, would leave a zero entry, and map equality
  // would count it as a difference.
  for (auto it = m.begin(); it != m.end();) it = it->second == 0 ? m.erase(it) : std::next(it);
  return m;
}

// Zero sums are not erased here, so a table holding cancelling terms would not compare equal to a
// built polynomial.
Polynomial AsPolynomial(const std::vector<active::Term>& terms, int sign) {
  Polynomial m;
  for (const active::Term& t : terms) {
    std::vector<int> f = t.positions;
    std::sort(f.begin(), f.end());
    m[f] += sign * t.coefficient;
  }
  return m;
}

// Only the sign of the coefficient is shown, and factors keep their stored order, so comparing
// these strings is stricter than comparing polynomials.
std::string Term(const iterm& t) {
  std::string out = t.coefficient < 0 ? "-" : "+";
  for (int k = 1; k <= t.count; ++k) out += "e" + std::to_string(t.factor[k]);
  return out;
}

// N / D equals the circuit's function as polynomials, up to one common sign.
void ExpectCircuitFunction(const istring& N, const istring& D, const char* network) {
  const active::Network& c = active::NetworkNamed(network);
  const Polynomial n = AsPolynomial(N), d = AsPolynomial(D);
  // The numerator alone picks the sign and the denominator must follow it: both negated passes,
  // one negated fails.
  const int sign = n == AsPolynomial(c.numerator, 1) ? 1 : -1;
  EXPECT_EQ(n, AsPolynomial(c.numerator, sign)) << network << " numerator";
  EXPECT_EQ(d, AsPolynomial(c.denominator, sign)) << network << " denominator";
}

int Positive(const istring& s) {
  int n = 0;
  for (int i = 1; i <= s.count; ++i) n += s.term[i].coefficient > 0;
  return n;
}

TEST(SymbolicNetworks, NetworkAPlainAndExtended) {
  istring N, D;
  BuildSymbolicNetworkA(N, D, 2, iterm(), false);
  ASSERT_EQ(N.count, 16);
  ASSERT_EQ(D.count, 12);
  EXPECT_EQ(Term(N.term[1]) + Term(N.term[2]) + Term(N.term[3]), "+e1e2e6+e1e6e23+e2e6e23");
  EXPECT_EQ(Term(D.term[1]) + Term(D.term[2]) + Term(D.term[3]), "+e1e2e7+e2e7e8+e1e3e7");
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(N.term[i].count, 3);
  ExpectCircuitFunction(N, D, "positive_sab_core");
  // Copied because N is rebuilt below for the extended form.
  const istring plainN = N;

  istring removed23N, removed23D;
  // Removing element 23 drops the terms that contain it: of the first three numerator terms above,
  // e1e2e6 stays and the two with e23 go.
  BuildSymbolicNetworkA(removed23N, removed23D, 2, iterm{23}, false);
  EXPECT_EQ(removed23N.count, 8);
  EXPECT_EQ(removed23D.count, 8);

  BuildSymbolicNetworkA(N, D, 2, iterm(), true);
  ASSERT_EQ(N.count, 16);
  for (int i = 1; i <= 16; ++i) {
    iterm t = plainN.term[i];
    t.multiply(iterm{9});
    EXPECT_EQ(Term(N.term[i]), Term(t)) << "term " << i << " of the extended numerator is e9 times the plain one";
  }
  ASSERT_EQ(D.count, 44);
  for (int i = 1; i <= 44; ++i) EXPECT_EQ(D.term[i].count, 4);
  EXPECT_EQ(Positive(D), 36);
  EXPECT_EQ(Term(D.term[43]), "-e2e4e6e9");
  EXPECT_EQ(Term(D.term[44]), "-e2e4e6e10");
  EXPECT_TRUE(D.valid && N.valid);
  ExpectCircuitFunction(N, D, "positive_sab_core_divider");
}

TEST(SymbolicNetworks, NetworkBAndTheRemovedSet) {
  istring N, D;
  BuildSymbolicNetworkB(N, D, 3, iterm());
  std::string n;
  for (int i = 1; i <= N.count; ++i) n += Term(N.term[i]);
  EXPECT_EQ(n, "+e1e9e13+e2e9e13+e3e9e13+e4e9e13+e1e3e9");
  ASSERT_EQ(D.count, 30);
  EXPECT_EQ(Positive(D), 0);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(D.term[i].count, 3);
  ExpectCircuitFunction(N, D, "negative_sab_third_order");

  // Counts the denominator factors equal to 23; with 10 of them in 30 terms, removing 23 must
  // leave 20, while the numerator has none and keeps its 5.
  int with23 = 0;
  for (int i = 1; i <= D.count; ++i)
    for (int k = 1; k <= D.term[i].count; ++k) with23 += D.term[i].factor[k] == 23;
  istring N23, D23;
  BuildSymbolicNetworkB(N23, D23, 3, iterm{23});
  EXPECT_EQ(with23, 10);
  EXPECT_EQ(D23.count, 20);
  EXPECT_EQ(N23.count, 5);
  // a removed set of count 0 or below removes nothing
  iterm none{23};
  // Factor 23 is still stored, so a removal that ignored the count would give 20 terms instead of
  // 30.
  none.count = -1;
  BuildSymbolicNetworkB(N23, D23, 3, none);
  EXPECT_EQ(D23.count, 30);
}

TEST(SymbolicNetworks, NumbersOutsideTheMapsPassUnchanged) {
  EXPECT_EQ(MapElementIndexA(0), 0);
  EXPECT_EQ(MapElementIndexA(16), 16);
  EXPECT_EQ(MapElementIndexB(23), 23);
  EXPECT_EQ(MapElementIndexB(-1), -1);
}

}  // namespace
