// The circuit's rational transfer function against sympy's exact reduction of the same
// nodal equations (gen_transfer_reference.py), the section reduction's closed cases, the
// element functions, and the normalised copy against the record it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "passive/analysis.h"
#include "passive/elements.h"
#include "passive/normalize.h"
#include "passive/reduction.h"
#include "passive/transfer.h"
#include "tests/passive/analysis_fixture.h"
#include "tests/support/near_l.h"
#include "tests/support/reference_table.h"

using analysis::Butterworth;
using analysis::Ladder;
using analysis::Put;
using morvane::test::NearL;

namespace {

const morvane::test::ReferenceTable& Exact() {
  return morvane::test::ReferenceTableAt(MORVANE_TEST_DATA "/transfer.txt");
}

// Ascending coefficients within a relative tolerance (1e-12 absolute for zeros).
::testing::AssertionResult SamePolynomial(const polyl& got, const long double* want, int degree,
                                          long double relative) {
  if (got.degree != degree)
    return ::testing::AssertionFailure() << "degree " << got.degree << ", want " << degree;
  for (int i = 0; i <= degree; ++i) {
    const long double tolerance = std::max(relative * fabsl(want[i]), 1e-12L);
    if (!(fabsl(got.c[i] - want[i]) <= tolerance))
      return ::testing::AssertionFailure() << "coefficient " << i << ": " << morvane::test::ShowL(got.c[i])
                                           << " against " << morvane::test::ShowL(want[i]);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameFunction(const poly2l& h, const std::string& name,
                                        long double relative = 1e-9L) {
  const auto& row = Exact().row("transfer", name);
  if (row.empty()) return ::testing::AssertionFailure() << "no row " << name;
  const int nd = static_cast<int>(row[0]);
  const int dd = static_cast<int>(row[nd + 2]);
  if (!h.valid) return ::testing::AssertionFailure() << "invalid";
  const auto n = SamePolynomial(h.numerator, &row[1], nd, relative);
  if (!n) return ::testing::AssertionFailure() << "numerator " << n.message();
  const auto d = SamePolynomial(h.denominator, &row[nd + 3], dd, relative);
  if (!d) return ::testing::AssertionFailure() << "denominator " << d.message();
  return ::testing::AssertionSuccess();
}

circuit Normalised(circuit c) {
  c.design.referenceFrequency = 1;
  return c;
}

circuit Elliptic5() {
  const long double v[7] = {1.97686686791090256713446391861L, 0.188244495079210867033181797007L,
                            0.976937757376589106701452627442L, 2.49160618877035763777172680716L,
                            0.519498926963115681194517554423L, 0.793617873361190499289787847981L,
                            1.71889081248071997649215717852L};
  circuit c;
  Put(c, 1, 1, 1, v[0]);
  Put(c, 2, 0, 3, 0);
  c.resonatorL[2] = v[1];
  c.resonatorC[2] = v[2];
  Put(c, 3, 1, 1, v[3]);
  Put(c, 4, 0, 3, 0);
  c.resonatorL[4] = v[4];
  c.resonatorC[4] = v[5];
  Put(c, 5, 1, 1, v[6]);
  c.sourceOhms = c.loadOhms = 1;
  return Normalised(c);
}

circuit BandPass3() {
  circuit c;
  Put(c, 1, 1, 1, 2);
  Put(c, 2, 1, 0, 0.5L);
  Put(c, 3, 0, 0, 4);
  Put(c, 4, 0, 1, 0.25L);
  Put(c, 5, 1, 1, 2);
  Put(c, 6, 1, 0, 0.5L);
  c.sourceOhms = c.loadOhms = 1;
  return Normalised(c);
}

circuit One(int position, int kind, long double value, char source, long double rs) {
  circuit c;
  Put(c, 1, position, kind, value);
  c.sourceKind = source;
  c.sourceOhms = rs;
  c.loadOhms = 1;
  return Normalised(c);
}

TEST(TransferPolys, AgreeWithTheExactNodalReduction) {
  struct Case {
    const char* name;
    circuit c;
    long double tolerance = 1e-9L;
  };
  const Case cases[] = {
      {"seriesL", One(1, 1, 2, 'V', 1)},
      {"shuntC", One(0, 0, 1, 'V', 1)},
      {"shuntCcurrent", One(0, 0, 1, 'I', 0)},
      {"bw5", Ladder(Butterworth(5), true)},
      {"elliptic5", Elliptic5()},
      {"bandpass3", BandPass3()},
      {"allpassC", analysis::AllPassCapacitorForm(0.4L, 0.9L)},
      // The coupled form's reduction leaves a double pole to cancel against the zeros, which
      // the root cancellation resolves to 2e-9.
      {"allpassL", analysis::AllPassInductorForm(0.8L, 0.3L), 1e-8L},
      {"lattice", analysis::ConstantResistanceLattice(1.3L)},
  };
  for (const Case& t : cases) EXPECT_TRUE(SameFunction(CircuitTransferPolys(t.c), t.name, t.tolerance)) << t.name;
}

TEST(TransferPolys, SmallCircuits) {
  // Neighbouring series arms are one stage: coils 1 and 1 act as one of 2.
  circuit two;
  Put(two, 1, 1, 1, 1);
  Put(two, 2, 1, 1, 1);
  two.sourceOhms = two.loadOhms = 1;
  EXPECT_TRUE(SameFunction(CircuitTransferPolys(Normalised(two)), "seriesL"));
  // An ideal voltage source feeding shunt arms only: the constant 1.
  const poly2l flat = CircuitTransferPolys(One(0, 0, 1, 'V', 0));
  EXPECT_TRUE(flat.valid);
  EXPECT_EQ(flat.numerator.degree, 0);
  EXPECT_EQ(flat.denominator.degree, 0);
  EXPECT_TRUE(NearL(flat.numerator.c[0] / flat.denominator.c[0], 1, 1e-15L));
  // An empty position on a series arm adds nothing. On a shunt arm the numeric analysis
  // takes it as a short across the node, so a function that ignores it is refused.
  circuit empty = One(1, 1, 2, 'V', 1);
  Put(empty, 2, 1, 24, 5);
  EXPECT_TRUE(SameFunction(CircuitTransferPolys(empty), "seriesL"));
  empty.position[2] = 0;
  EXPECT_FALSE(CircuitTransferPolys(empty).valid);
  // The record is only read.
  const circuit before = Ladder(Butterworth(3), true);
  circuit after = before;
  CircuitTransferPolys(after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// What the numeric analysis evaluates, the function must be: the cases where the two
// reductions used to differ.
TEST(TransferPolys, AgreeWithTheNumericAnalysis) {
  struct Case {
    const char* what;
    circuit c;
  };
  std::vector<Case> cases;
  {
    // A shunt LC pair with its resistor in a lossy circuit: L, C and R in series.
    circuit c = Ladder(Butterworth(3), true);
    c.kind[2] = 3;
    c.resonatorL[2] = 0.3L;
    c.resonatorC[2] = 2;
    c.resonatorR[2] = 0.2L;
    cases.push_back({"shunt pair with resistor", c});
    // And a series tank with its resistor.
    circuit t = Ladder(Butterworth(3), true);
    t.kind[1] = 3;
    t.resonatorL[1] = 1;
    t.resonatorC[1] = 0.7L;
    t.resonatorR[1] = 3;
    cases.push_back({"series tank with resistor", t});
  }
  {
    // A shunt coil between coupled coils carries -M as a capacitor does.
    circuit c;
    Put(c, 1, 1, 1, 1);
    Put(c, 2, 0, 1, 2);
    Put(c, 3, 1, 1, 1.5L);
    c.coupling[1] = 3;
    c.coupling[3] = -1;
    c.couplingCoefficient[1] = c.couplingCoefficient[3] = 0.5;
    c.sourceOhms = c.loadOhms = 1;
    c.resistiveAnalysis = 1;
    cases.push_back({"shunt coil between coupled coils", Normalised(c)});
  }
  {
    // A current source of a balanced circuit has both legs' source resistances across it.
    circuit c = Ladder(Butterworth(3), true);
    c.sourceKind = 'I';
    c.balanced = 1;
    c.sourceOhms = 0.5L;
    c.balancedSourceResistance = 0.7L;
    cases.push_back({"balanced current source", c});
  }
  for (const Case& t : cases) {
    const poly2l p = CircuitTransferPolys(t.c);
    ASSERT_TRUE(p.valid) << t.what;
    for (long double w : {0.2L, 0.9L, 1.6L, 2.7L}) {
      const complexl want = CircuitResponseAt(t.c, t.c, t.c, w);
      EXPECT_LE(Abs(p.valueAt(complexl(0, w)) - want), 1e-12L * Abs(want)) << t.what << " at " << double(w);
    }
  }
}

TEST(TransferPolys, AFunctionThatIsNotTheCircuitsIsRefused) {
  // A Q the numeric analysis counts but no loss resistance for the symbolic one: the two
  // disagree, and the function is not offered.
  circuit c = Ladder(Butterworth(3), true, 20);
  EXPECT_FALSE(CircuitTransferPolys(c).valid);
  // A section that cannot be reduced ends the walk: a bridged T at the source end behind
  // 31 ladder positions (degree 31 at the section).
  circuit big;
  Put(big, 1, 1, 2, 1);
  Put(big, 2, 0, 2, 1);
  Put(big, 3, 1, 2, 1);
  big.equalizerMember[1] = 1;
  big.sectionPart[1] = 2;
  big.pairValueA[1] = 1;
  const auto g = Butterworth(31);
  for (int k = 0; k < 31; ++k) Put(big, 4 + k, k % 2 == 0 ? 0 : 1, k % 2 == 0 ? 0 : 1, g[k]);
  big.sourceOhms = big.loadOhms = 1;
  EXPECT_FALSE(CircuitTransferPolys(Normalised(big)).valid);
  // Empty equaliser networks stand for none here too.
  circuit e = Ladder(Butterworth(3), true);
  e.equalizerShown = e.ampEquShunt = e.ampEquSeries = 1;
  for (equalizerstage& s : e.equalizerStages) s.value[12] = 1;
  const poly2l pe = CircuitTransferPolys(e);
  const poly2l plain = CircuitTransferPolys(Ladder(Butterworth(3), true));
  ASSERT_TRUE(pe.valid);
  EXPECT_TRUE(pe == plain);
}

// Each call reduces in lists of its own: threads reducing other circuits at the same
// time leave every call its function, to the bit.
TEST(TransferPolys, ConcurrentCallsKeepTheirOwnStages) {
  const std::vector<circuit> circuits = {Elliptic5(), BandPass3(), Ladder(Butterworth(7), true)};
  std::vector<poly2l> alone;
  for (const circuit& c : circuits) {
    alone.push_back(CircuitTransferPolys(c));
    ASSERT_TRUE(alone.back().valid);
  }
  const auto same = [](const poly2l& a, const poly2l& b) {
    if (a.valid != b.valid || a.numerator.degree != b.numerator.degree || a.denominator.degree != b.denominator.degree)
      return false;
    for (int i = 0; i <= a.numerator.degree; ++i)
      if (a.numerator.c[i] != b.numerator.c[i]) return false;
    for (int i = 0; i <= a.denominator.degree; ++i)
      if (a.denominator.c[i] != b.denominator.c[i]) return false;
    return true;
  };
  constexpr int threadCount = 4, calls = 40;
  std::vector<int> misses(threadCount, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < calls; ++k) {
        const std::size_t which = std::size_t(t + k) % circuits.size();
        if (!same(CircuitTransferPolys(circuits[which]), alone[which])) ++misses[t];
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < threadCount; ++t) EXPECT_EQ(misses[t], 0) << "thread " << t;
}

// ---- the section reduction ----

circuit UnitT(int bridgeKind) {
  circuit c;
  Put(c, 1, 1, 2, 1);
  Put(c, 2, 0, 2, 1);
  Put(c, 3, 1, 2, 1);
  c.equalizerMember[1] = 1;
  c.sectionPart[1] = static_cast<unsigned char>(bridgeKind);
  c.pairValueA[1] = 1;
  c.loadOhms = 1;
  return Normalised(c);
}

long double Constant(const poly2l& h) {
  EXPECT_EQ(h.numerator.degree, 0);
  EXPECT_EQ(h.denominator.degree, 0);
  return h.numerator.c[0] / h.denominator.c[0];
}

TEST(ReduceSection, UnitAdmittances) {
  poly2l load(1.0L), transfer;
  poly2l z = ReduceCoupledSection(UnitT(24), 1, load, transfer);
  EXPECT_TRUE(z.valid);
  EXPECT_TRUE(NearL(Constant(transfer), 0.2L, 1e-15L));
  EXPECT_TRUE(NearL(Constant(z), 5.0L / 3, 1e-15L));
  load = poly2l(1.0L);
  z = ReduceCoupledSection(UnitT(2), 1, load, transfer);
  EXPECT_TRUE(NearL(Constant(transfer), 0.5L, 1e-15L));
  EXPECT_TRUE(NearL(Constant(z), 1.0L, 1e-15L));
  // A lattice of unit series arms and open diagonals (capacitors of 0).
  circuit l;
  Put(l, 1, 0, 0, 0);
  Put(l, 2, 1, 2, 1);
  Put(l, 3, 0, 0, 0);
  l.twin.value[2] = 1;
  l.balancedPresent[2] = 1;
  l.coupling[1] = 3;
  l.coupling[3] = -1;
  l.loadOhms = 1;
  load = poly2l(1.0L);
  z = ReduceCoupledSection(Normalised(l), 1, load, transfer);
  EXPECT_TRUE(NearL(Constant(transfer), 1.0L / 3, 1e-15L));
  EXPECT_TRUE(NearL(Constant(z), 3.0L, 1e-15L));
}

TEST(ReduceSection, DegreeLimit) {
  // A load of degree n behind a resistive bridged T: degree n at the section.
  for (int n : {30, 31}) {
    polyl p(1.0L);
    for (int k = 1; k <= n; ++k) p *= polyl(1.0L, k / 10.0L);
    poly2l load(p), transfer;
    const poly2l z = ReduceCoupledSection(UnitT(2), 1, load, transfer);
    EXPECT_EQ(z.valid != 0, n == 30) << n;
  }
}

// ---- element functions ----

TEST(ElementRational, Cases) {
  const auto same = [](const poly2l& h, std::initializer_list<long double> n, std::initializer_list<long double> d) {
    return h.numerator == polyl::fromAscending(n) && h.denominator == polyl::fromAscending(d);
  };
  EXPECT_TRUE(same(ElementRationalInverse(2, 0, true), {1}, {0, 2}));
  EXPECT_TRUE(same(ElementRationalInverse(2, 5, false), {1}, {0, 2}));
  EXPECT_TRUE(same(ElementRationalInverse(2, 5, true), {5}, {1, 10}));
  EXPECT_TRUE(same(ElementRationalLinear(3, 0.5L, false), {0, 3}, {1}));
  EXPECT_TRUE(same(ElementRationalLinear(3, 0.5L, true), {0.5L, 3}, {1}));
  // A pair with its resistor as the numeric analysis takes it: L + C + R on a shunt arm,
  // L || C || R on a series arm; the resistor only with losses.
  const complexl s(0, 0.7L);
  const complexl zl = s * 2.0L, zc = 1.0L / (s * 0.5L);
  const poly2l branch = ElementRationalPair(2, 0, 0.5L, 0, 3, 0, 0);
  EXPECT_LE(Abs(branch.valueAt(s) - (zl + zc + 3.0L)), 1e-17L);
  const poly2l tank = ElementRationalPair(2, 0, 0.5L, 0, 3, 0, 1);
  EXPECT_LE(Abs(tank.valueAt(s) - Parallel(Parallel(zl, zc), complexl(3, 0))), 1e-17L);
  EXPECT_LE(Abs(ElementRationalPair(2, 0, 0.5L, 0, 3, 1, 0).valueAt(s) - (zl + zc)), 1e-17L);
  EXPECT_TRUE(same(ElementRationalPair(0, 0, 0, 0, 4, 0, 1), {4}, {1}));
  // Position impedances.
  circuit c = Ladder(Butterworth(3), true);
  EXPECT_TRUE(same(ElementRationalImpedance(c, 4), {1}, {1}));
  c.kind[2] = 24;
  EXPECT_TRUE(same(ElementRationalImpedance(c, 2), {0}, {1}));
  c.kind[2] = 0;
  c.balancedPresent[2] = 1;  // a twin on a shunt arm does not count
  c.twin.value[2] = 9;
  c.lossResistance[2] = 7;
  EXPECT_TRUE(same(ElementRationalImpedance(c, 2), {7}, {1, 14}));
  c.resistiveAnalysis = 1;
  EXPECT_TRUE(same(ElementRationalImpedance(c, 2), {1}, {0, 2}));
}

// ---- the normalised copy ----

TEST(NormalizedCopy, ScalesByNature) {
  circuit c;
  Put(c, 1, 0, 0, 1e-6L, 50);
  c.lossResistance[1] = 123;
  Put(c, 2, 1, 1, 0.05L);
  Put(c, 3, 1, 2, 100);
  Put(c, 4, 0, 0, 2e-6L);
  c.balancedPresent[4] = 1;  // a twin on a shunt arm is scaled too
  c.twin.value[4] = 3e-6L;
  c.loadOhms = c.sourceOhms = 50;
  c.design.referenceFrequency = 1000;
  c.design.bandWidth = 500;
  c.load.last = 0;
  c.load.frequency[0] = 2000;
  c.load.realPart[0] = 100;
  c.load.frequency[1] = 7;
  c.equalizerStages[1].value[1] = 0.1L;  // the second branch, its mark clear
  c.equalizerStages[0].value[13] = 1;    // another network's mark does not count
  const circuit n = NormalizeCircuit(c);
  EXPECT_TRUE(NearL(n.value[1], 0.05L, 1e-18L));
  EXPECT_TRUE(NearL(n.value[2], 1, 1e-18L));
  EXPECT_TRUE(NearL(n.value[3], 2, 1e-18L));
  EXPECT_TRUE(NearL(n.twin.value[4], 0.15L, 1e-18L));
  EXPECT_EQ(n.sourceOhms, 1);
  EXPECT_EQ(n.loadOhms, 1);
  EXPECT_EQ(n.q[1], 50);
  EXPECT_EQ(n.lossResistance[1], 123);
  EXPECT_EQ(n.design.referenceFrequency, 1);
  EXPECT_EQ(n.design.bandWidth, 0.5);
  EXPECT_EQ(n.load.frequency[0], 2);
  EXPECT_EQ(n.load.realPart[0], 2);
  EXPECT_EQ(n.load.frequency[1], 7);  // past the last row
  EXPECT_EQ(n.source.frequency[0], 0);
  EXPECT_EQ(n.equalizerStages[1].value[1], 0.1L);
  // An already normalised record comes back unchanged.
  const circuit again = NormalizeCircuit(Ladder(Butterworth(3), true, 30));
  const circuit plain = Ladder(Butterworth(3), true, 30);
  EXPECT_EQ(std::memcmp(&again, &plain, sizeof plain), 0);
}

TEST(NormalizedCopy, RespondsAtTheScaledFrequency) {
  const long double w0 = 2000.0L * 3.14159265358979323846L;
  std::vector<circuit> records;
  records.push_back(Ladder(Butterworth(5), true, 0, 50, w0));
  records.push_back(Ladder(Butterworth(5), false, 100, 50, w0));
  {
    circuit b = Ladder(Butterworth(5), true, 40, 50, w0);
    b.balanced = 1;
    b.sourceOhms = b.balancedSourceResistance = 25;
    for (int k = 1; k <= 5; k += 2) {
      b.value[k] = b.twin.value[k] = b.value[k] / 2;
      b.twin.q[k] = b.q[k];
      b.balancedPresent[k] = 1;
    }
    records.push_back(b);
  }
  {
    circuit t = Ladder(Butterworth(3), true, 0, 50, w0);
    t.load.last = 1;
    t.load.frequency[0] = 1000;
    t.load.realPart[0] = 50;
    t.load.imaginaryPart[0] = 10;
    t.load.frequency[1] = 9000;
    t.load.realPart[1] = 70;
    records.push_back(t);
  }
  {
    circuit a = analysis::AllPassCapacitorForm(0.4L, 0.9L);
    a.balanced = 0;
    records.push_back(NormalizeCircuit(a));  // a normalised record is its own copy
  }
  for (const circuit& c : records) {
    const circuit n = NormalizeCircuit(c);
    const long double w = c.design.referenceFrequency;
    for (long double x : {0.1L, 0.5L, 0.9L, 1.0L, 1.4L, 3.0L}) {
      const complexl want = CircuitResponseAt(c, c, c, x * w);
      EXPECT_LE(Abs(CircuitResponseAt(n, n, n, x) - want), 1e-12L * Abs(want)) << double(x);
    }
  }
}

}  // namespace
