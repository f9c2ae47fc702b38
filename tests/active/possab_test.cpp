// The positive single-amplifier stage values: every computed stage, evaluated on its
// circuit variant's network (solved from the node tables by possab_networks.py), against the
// section it was to realise; the search walk over the tables with a recording solver; the
// spread searches; the negligible elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/possab.h"
#include "active/possab_tables.h"
#include "active/realisation.h"
#include "active/symbolic.h"
#include "active/stagevalues.h"
#include "app/notice.h"
#include "tests/active/active_fixture.h"

namespace {

using active::Rel;

const std::vector<active::Network>& PosSabNetworks() {
  static const std::vector<active::Network> networks = {
#include "tests/active/data/possab_networks.inc"
  };
  return networks;
}

const active::Network& PosSabNetwork(const std::string& name) {
  for (const active::Network& n : PosSabNetworks())
    if (name == n.name) return n;
  ADD_FAILURE() << "no network " << name;
  return PosSabNetworks().front();
}

// The circuit variant a stage's present elements make, and its transfer function. An
// amplifier without either gain element is a follower.
active::StageFunction PosSabStageOf(const actstage& stage) {
  actstage s = stage;
  std::string name;
  if (s.hasR[18] || s.hasC[18]) {
    name = s.hasR[20] || s.hasC[20] ? "possab_front_pre" : "possab_front";
  } else if (s.hasR[14]) {
    name = s.hasR[6] ? "possab_twint_gain" : "possab_twint_follower";
  } else {
    name = s.hasR[9] || s.hasC[9] ? "possab_core_divider" : "possab_core";
  }
  if (!s.hasR[6] && !s.hasC[6] && !s.hasR[7] && !s.hasC[7]) {
    // The output joined to the inverting input: a follower.
    s.hasR[7] = true;
    s.R[7] = 0.0L;
  }
  const active::Network& n = PosSabNetwork(name);
  return {active::Evaluate(n.numerator, s), active::Evaluate(n.denominator, s), name};
}

using active::Section;

std::unique_ptr<Actcir> Stage(long double rc = 1e4L, long double w = 1000.0L) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->noFinalStage = true;
  c->design.referenceFrequency = static_cast<double>(w);
  c->stage[1].type = stageType(ActiveStageType::PositiveSab);
  c->stage[1].rcon = rc;
  c->stage[1].gain = 1.0L;
  return c;
}

// The stage's network equals `gain` times the section at two frequencies.
void ExpectRealises(const actstage& s, const polys2l& section, long double gain, complexl s1, complexl s2,
                    const std::string& label) {
  const active::StageFunction h = PosSabStageOf(s);
  for (const complexl& p : {s1, s2}) {
    const complexl r = h.at(p) / section.valueAt(p);
    EXPECT_LT(Abs(r - complexl(gain, 0.0L)) / std::fabs(gain), 1e-9L)
        << label << " (" << h.network << ") at " << static_cast<double>(p.im) << ": " << static_cast<double>(r.re)
        << " " << static_cast<double>(r.im);
  }
}

class PosSab : public ::testing::Test {
 protected:
  void SetUp() override { morvane::ClearErrorBoxReports(); }
};

struct SectionCase {
  const char* label;
  std::vector<long double> numerator, denominator;
  long double w0, q;
  std::vector<int> resistors, capacitors;  // elements the shape must have
  std::vector<int> absentR, absentC;       // and must not
  bool twinT = false;
  bool inverting = false;  // the notch on the pole frequency comes out inverted
};

TEST_F(PosSab, EveryClosedFormShapeRealisesItsSection) {
  const long double w2 = 1e6L;
  const SectionCase cases[] = {
      // second-order low pass: the three gain cases
      {"low pass, unity gain", {1e6L}, {1.0L, 1414.2L, w2}, 1000, 0.7071L, {1, 2, 7}, {3, 4}, {6, 8}, {}},
      {"low pass, gain 0.5", {5e5L}, {1.0L, 1414.2L, w2}, 1000, 0.7071L, {1, 2, 7, 8}, {3, 4}, {6}, {}},
      {"low pass, gain 4", {4e6L}, {1.0L, 1414.2L, w2}, 1000, 0.7071L, {1, 2, 6, 7}, {3, 4}, {8}, {}},
      {"low pass, gain 4, high Q", {4e6L}, {1.0L, 200.0L, w2}, 1000, 5.0L, {1, 2, 6, 7}, {3, 4}, {8}, {}},
      // second-order high pass: the three gain cases
      {"high pass, unity gain", {1.0L, 0.0L, 0.0L}, {1.0L, 1414.2L, w2}, 1000, 0.7071L, {3, 4, 7}, {1, 2}, {6}, {8}},
      {"high pass, gain 0.5", {0.5L, 0.0L, 0.0L}, {1.0L, 1414.2L, w2}, 1000, 0.7071L, {3, 4, 7}, {1, 2, 8}, {6}, {}},
      {"high pass, gain 4", {4.0L, 0.0L, 0.0L}, {1.0L, 1414.2L, w2}, 1000, 0.7071L, {3, 4, 6, 7}, {1, 2}, {}, {8}},
      // second-order band pass: the closed form and the two root forms
      {"band pass, closed form", {100.0L, 0.0L}, {1.0L, 200.0L, w2}, 1000, 5.0L, {1, 3, 4, 7}, {2, 8}, {6}, {}},
      {"band pass, root form r > 0", {2000.0L, 0.0L}, {1.0L, 2000.0L, w2}, 1000, 0.5L, {1, 3, 4, 7}, {2, 8}, {}, {}},
      {"band pass, root form r <= 0", {3500.0L, 0.0L}, {1.0L, 3500.0L, w2}, 1000, 0.2857L, {1, 3, 4, 7}, {2, 8}, {}, {}},
      // third-order low pass and high pass
      {"third-order low pass, unity gain", {1e9L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1000, 1.0L, {1, 2, 9}, {3, 4, 10}, {6, 8}, {}},
      {"third-order low pass, gain 0.5", {5e8L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1000, 1.0L, {1, 2, 8, 9}, {3, 4, 10}, {6}, {}},
      {"third-order low pass, gain 2", {2e9L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1000, 1.0L, {1, 2, 6, 7, 9}, {3, 4, 10}, {8}, {}},
      {"third-order high pass, unity gain", {1.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1000, 1.0L, {3, 4, 10}, {1, 2, 9}, {6}, {8}},
      {"third-order high pass, gain 0.5", {0.5L, 0.0L, 0.0L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1000, 1.0L, {3, 4, 10}, {1, 2, 8, 9}, {6}, {}},
      {"third-order high pass, gain 2", {2.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 1000, 1.0L, {3, 4, 6, 7, 10}, {1, 2, 9}, {}, {8}},
      // notches on the pole frequency
      {"notch, Q above 1", {1.0L, 0.0L, w2}, {1.0L, 200.0L, w2}, 1000, 5.0L, {1, 3, 4, 5, 7}, {2, 8}, {}, {}, false, true},
      {"notch, Q between 0.5 and 1", {1.0L, 0.0L, w2}, {1.0L, 1400.0L, w2}, 1000, 1.0L / 1.4L, {1, 3, 4, 5, 7}, {2, 8}, {}, {}, false, true},
      {"notch, Q 0.5 exactly", {1.0L, 0.0L, w2}, {1.0L, 2000.0L, w2}, 1000, 0.5L, {1, 3, 4, 5, 7}, {2, 8}, {}, {}, false, true},
      {"notch, Q 0.4", {1.0L, 0.0L, w2}, {1.0L, 2500.0L, w2}, 1000, 0.4L, {1, 3, 4, 5, 7}, {2, 8}, {}, {}, false, true},
      // the twin-T notch, zeros above and below the poles
      {"twin-T notch, zeros above", {1.0L, 0.0L, 1.5e6L}, {1.0L, 200.0L, w2}, 1000, 5.0L, {2, 3, 7, 10, 13, 14}, {1, 4, 8, 9}, {}, {}, true},
      {"twin-T notch, zeros below", {1.0L, 0.0L, 0.7e6L}, {1.0L, 200.0L, w2}, 1000, 5.0L, {2, 3, 7, 10, 13, 14}, {1, 4, 8, 9}, {}, {}, true},
  };
  for (const SectionCase& g : cases) {
    auto c = Stage();
    c->stage[1].twinT = g.twinT;
    auto m = Section(g.numerator, g.denominator, g.w0, g.q);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << g.label << ": " << r.reason;
    const actstage& s = c->stage[1];
    for (int k : g.resistors) EXPECT_TRUE(s.hasR[k]) << g.label << " R" << k;
    for (int k : g.capacitors) EXPECT_TRUE(s.hasC[k]) << g.label << " C" << k;
    for (int k : g.absentR) EXPECT_FALSE(s.hasR[k]) << g.label << " R" << k;
    for (int k : g.absentC) EXPECT_FALSE(s.hasC[k]) << g.label << " C" << k;
    ExpectRealises(s, m->section[1], g.inverting ? -1.0L : 1.0L, complexl(0, 370), complexl(0, 2700), g.label);
  }
}

}  // namespace

namespace {

struct SearchCase {
  const char* label;
  std::vector<long double> numerator, denominator;
  bool flip;  // the other network variant first
  long double w0 = 1000.0L;  // the pole frequency the variant is chosen by
  const char* network = "possab_core_divider";  // the circuit variant the values make
};

TEST_F(PosSab, ElementSearchRealisesItsSection) {
  const SearchCase cases[] = {
      {"shape 5: DC gain above the high-frequency gain", {0.5L, 0.0L, 2e6L}, {1.0L, 200.0L, 1e6L}, false, 1000.0L, "possab_core"},
      {"shape 5 with an s term", {0.5L, 150.0L, 2e6L}, {1.0L, 300.0L, 1e6L}, false, 1000.0L, "possab_core"},
      {"shape 6: high-frequency gain above the DC gain", {1.0L, 0.0L, 0.5e6L}, {1.0L, 200.0L, 1e6L}, false, 1000.0L, "possab_core"},
      {"shape 3: third order, zeros above the poles", {0.1L, 0.0L, 3e5L}, {1.0L, 1500.0L, 1.5e6L, 3e8L}, false},
      {"shape 1: the same, first variant", {0.1L, 0.0L, 3e5L}, {1.0L, 1500.0L, 1.5e6L, 3e8L}, true},
      {"shape 4: third order, zeros below the poles", {1.0L, 0.0L, 3e5L, 0.0L}, {1.0L, 1500.0L, 1.5e6L, 3e8L}, false},
      {"shape 2: zeros above the poles", {1.0L, 0.0L, 2e6L, 0.0L}, {1.0L, 1500.0L, 1.5e6L, 3e8L}, false},
      {"shape 2: zeros above the poles, smaller high-frequency gain", {0.5L, 0.0L, 2e6L, 0.0L}, {1.0L, 1500.0L, 1.5e6L, 3e8L}, false},
      // band pass sections of third and fourth degree, on the band-pass networks
      {"band pass 3/1", {1000.0L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L}, false},
      {"band pass 3/2", {2.0L, 0.0L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L}, false},
      {"band pass 4/1", {2e8L, 0.0L}, {1.0L, 450.0L, 2.1e6L, 4.5e8L, 1e12L}, false, 1000.0L, "possab_front"},
      {"band pass 4/2", {2e5L, 0.0L, 0.0L}, {1.0L, 450.0L, 2.1e6L, 4.5e8L, 1e12L}, false, 1000.0L, "possab_front"},
      {"band pass 4/3", {200.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 450.0L, 2.1e6L, 4.5e8L, 1e12L}, false, 1000.0L, "possab_front"},
      // shape 2 finds nothing for this section: the stage is computed again as shape 4
      {"shape 2 retried as shape 4", {1.0L, 0.0L, 3e5L, 0.0L}, {1.0L, 1500.0L, 1.5e6L, 3e8L}, false, 500.0L},
  };
  for (const SearchCase& g : cases) {
    auto c = Stage();
    c->flipAlt3 = g.flip;
    auto m = Section(g.numerator, g.denominator, g.w0, 2.0L);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << g.label << ": " << r.reason;
    EXPECT_FALSE(c->flipAlt3) << g.label;
    const actstage& s = c->stage[1];
    if (std::string(g.label).rfind("band pass", 0) != 0) {
      for (int k = 11; k <= 22; ++k) EXPECT_FALSE(s.hasR[k] || s.hasC[k]) << g.label << " element " << k;
    }
    EXPECT_EQ(PosSabStageOf(s).network, g.network) << g.label;
    ExpectRealises(s, m->section[1], 1.0L, complexl(0, 370), complexl(0, 2700), g.label);
  }
}

}  // namespace

namespace {

long double SpreadOf(const long double* v) {
  long double lo = v[0], hi = v[0];
  for (int i = 1; i < 4; ++i) lo = std::fmin(lo, v[i]), hi = std::fmax(hi, v[i]);
  return hi / lo;
}

// The fourth-order low pass and high pass: the stage realises its section on the circuit
// with the attenuator in front, and keeps the smallest spread of every scale step the
// search accepted (each candidate's spread recomputed here from its values).
TEST_F(PosSab, FourthOrderSpreadSearchesKeepTheSmallestSpread) {
  // a Chebyshev-like pair of pole pairs at 1000 rad/s
  const std::vector<long double> den = {1.0L, 1800.0L, 3.1e6L, 2.2e9L, 0.9e12L};
  struct Case {
    const char* label;
    std::vector<long double> numerator;
    bool highPass;
  };
  const Case cases[] = {{"low pass", {0.9e12L}, false},
                        {"low pass, gain 0.7", {0.63e12L}, false},
                        {"high pass", {1.0L, 0.0L, 0.0L, 0.0L, 0.0L}, true}};
  for (const Case& g : cases) {
    auto c = Stage();
    auto m = Section(g.numerator, den, 1000.0L, 1.5L);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(r.built()) << g.label << ": " << r.reason;
    const actstage& s = c->stage[1];
    EXPECT_TRUE(s.hasR[18] || s.hasC[18]) << g.label;
    ExpectRealises(s, m->section[1], 1.0L, complexl(0, 370), complexl(0, 2700), g.label);

    // the same search on the normalised coefficients
    long double a[5], lead;
    for (int i = 0; i <= 4; ++i) a[i] = den[4 - i] / (std::pow(1000.0L, 4 - i) * den[0]);
    lead = g.highPass ? 1.0L : g.numerator[0] / 1e12L;
    const long double T[5] = {0.0L, g.highPass ? a[3] : a[1], a[2], g.highPass ? a[1] : a[3],
                              g.highPass ? a[0] : 1.0L};
    const possab::SpreadSearchResult sr = possab::SpreadSearch(g.highPass, lead, g.highPass ? 1.0L : a[0], T);
    ASSERT_TRUE(sr.found) << g.label;
    ASSERT_GT(sr.candidateCount, 0) << g.label;
    long double smallest = 1e300L;
    for (int i = 0; i < sr.candidateCount; ++i)
      smallest = std::fmin(smallest, SpreadOf(&sr.candidates[i].y[1]));
    const long double kept = g.highPass ? SpreadOf(std::vector<long double>{1 / s.R[3], 1 / s.R[4], 1 / s.R[10],
                                                                            1 / s.R[19]}.data())
                                        : SpreadOf(std::vector<long double>{s.C[3], s.C[4], s.C[10], s.C[19]}.data());
    EXPECT_LT(Rel(kept, smallest), 1e-12L) << g.label;
  }
}

}  // namespace

namespace {

using possab::Comparison;

// A solver that runs no network: it records every attempt the walk asks for and converges
// where it is told to.
class RecordingSolver final : public possab::AttemptSolver {
 public:
  struct Attempt {
    int alternative, attempt;
    std::vector<int> list;
    vectorl x;
  };
  std::vector<Attempt> attempts;
  std::vector<int> alternatives;
  std::vector<std::pair<int, int>> converges;  // (alternative, attempt)
  int refusals = 0;                            // residual tests to fail first

  bool setUp(const possab::ShapeTable&, int a, int) override {
    alternatives.push_back(a);
    return true;
  }
  void attempt(int a, int k, const possab::ElementList& solve, vectorl x, possab::Best& best) override {
    attempts.push_back({a, k, std::vector<int>(solve.e, solve.e + solve.count), x});
    for (const auto& [ca, ck] : converges)
      if (ca == a && ck == k) {
        best.sum = 1e-12L;
        best.x = x;
      }
  }
  bool matches(const vectorl&) override { return refusals-- <= 0; }

  std::vector<const Attempt*> of(int a) const {
    std::vector<const Attempt*> out;
    for (const Attempt& t : attempts)
      if (t.alternative == a) out.push_back(&t);
    return out;
  }
};

TEST_F(PosSab, SkipRulesChooseTheAlternatives) {
  struct Case {
    int shape;
    Comparison comparison;
    std::vector<int> alternatives;
  };
  const Case cases[] = {
      {1, Comparison::Flag, {1, 4, 5}},          {1, Comparison::Below, {0, 1, 2, 3, 4, 5}},
      {2, Comparison::Flag, {1, 2, 3, 4, 5}},    {3, Comparison::Equal, {0, 3, 4}},
      {3, Comparison::Above, {1, 4, 5}},         {3, Comparison::Below, {2, 4}},
      {4, Comparison::Below, {3, 4, 5}},         {4, Comparison::Equal, {0, 2, 5}},
      {4, Comparison::Above, {1, 4, 5}},         {5, Comparison::Below, {2, 4}},
      {6, Comparison::Below, {3, 5}},            {6, Comparison::Equal, {0, 2, 5}},
  };
  for (const Case& g : cases) {
    RecordingSolver rec;
    const possab::SearchResult r = possab::RunShapeSearch(g.shape, g.comparison, rec);
    EXPECT_EQ(r.end, possab::SearchEnd::Exhausted);
    EXPECT_EQ(rec.alternatives, g.alternatives) << "shape " << g.shape << " comparison " << static_cast<int>(g.comparison);
  }
}

// The set-up copies an alternative's removed elements and capacitors into one symbolic term:
// a row naming more elements than a term holds would write past it.
TEST_F(PosSab, EveryAlternativeFitsOneSymbolicTerm) {
  for (int shape = 1; shape <= 6; ++shape)
    for (const possab::Alternative& a : possab::PositiveSabShape(shape).alternatives) {
      EXPECT_LE(a.removed.count, iterm::capacity) << "shape " << shape;
      EXPECT_LE(a.capacitors.count, iterm::capacity) << "shape " << shape;
    }
}

TEST_F(PosSab, AttemptSchedulesChangeListsAndStartValues) {
  RecordingSolver rec;
  possab::RunShapeSearch(1, Comparison::Below, rec);
  // one attempt for alternative 0, the four ratio steps after the first for 1 and 2
  EXPECT_EQ(rec.of(0).size(), 1u);
  ASSERT_EQ(rec.of(1).size(), 5u);
  const long double ratios[] = {1.0L, 1.5L, 2.0L, 5.0L, 7.5L};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(rec.of(1)[k]->x.v[10], ratios[k]);
    EXPECT_EQ(rec.of(1)[k]->x.v[7], 1.0L / ratios[k]);
  }
  // alternative 4: the list of attempt 4 stays in force for attempts 5 to 7, which only
  // step x10 (and x7 with it); the first attempts keep x7 at 1
  const auto alt4 = rec.of(4);
  ASSERT_EQ(alt4.size(), 8u);
  const std::vector<int> list4 = {3, 4, 5, 6, 9, 23};
  for (int k = 4; k <= 7; ++k) {
    EXPECT_EQ(alt4[k]->list, list4) << k;
    EXPECT_EQ(alt4[k]->x.v[10], ratios[k - 3]) << k;
    EXPECT_EQ(alt4[k]->x.v[7], 1.0L / ratios[k - 3]) << k;
  }
  EXPECT_EQ(alt4[2]->list, (std::vector<int>{3, 4, 6, 8, 9, 23}));
  EXPECT_EQ(alt4[3]->x.v[7], 1.0L);
  // a preset holds for its own attempt only; the removed elements stay 0
  for (const auto* t : rec.of(2)) EXPECT_EQ(t->x.v[6], 0.0L);
  EXPECT_EQ(rec.of(5).size(), 8u);

  // shape 3, alternative 5: element 23 is never solved and starts at 1
  RecordingSolver r3;
  possab::RunShapeSearch(3, Comparison::Above, r3);
  ASSERT_EQ(r3.of(5).size(), 5u);
  for (const auto* t : r3.of(5)) {
    EXPECT_EQ(std::count(t->list.begin(), t->list.end(), 23), 0);
    EXPECT_EQ(t->x.v[23], 1.0L);
  }
  EXPECT_EQ(r3.of(5)[3]->x.v[7], 2.0L);
  EXPECT_EQ(r3.of(5)[4]->x.v[7], 0.5L);

  // shape 6, alternative 5: attempts 4 to 8 step x1 over the ratios with x7 = 1 / x1 on
  // the list of attempt 3; x9 and x10 are 0 in every attempt
  RecordingSolver r6;
  possab::RunShapeSearch(6, Comparison::Below, r6);
  const auto alt5 = r6.of(5);
  ASSERT_EQ(alt5.size(), 9u);
  for (int k = 4; k <= 8; ++k) {
    EXPECT_EQ(alt5[k]->x.v[1], ratios[k - 4]) << k;
    EXPECT_EQ(alt5[k]->x.v[7], 1.0L / ratios[k - 4]) << k;
    EXPECT_EQ(alt5[k]->list, (std::vector<int>{3, 4, 5, 7, 6, 23})) << k;
  }
  for (const auto& t : r6.attempts) EXPECT_TRUE(t.x.v[9] == 0.0L && t.x.v[10] == 0.0L);
}

TEST_F(PosSab, AcceptanceNeedsTheResidualsToHold) {
  // The first small step fails the residual test: the walk goes on and the next one is
  // taken, with the capacitor set of its own alternative.
  RecordingSolver rec;
  rec.converges = {{1, 2}, {4, 1}};
  rec.refusals = 1;
  const possab::SearchResult r = possab::RunShapeSearch(1, Comparison::Flag, rec);
  EXPECT_EQ(r.end, possab::SearchEnd::Accepted);
  EXPECT_EQ(r.alternative, 4);
  EXPECT_EQ(rec.attempts.back().alternative, 4);
  EXPECT_EQ(rec.attempts.back().attempt, 1);
  // a step found in the first attempt ends the search there
  RecordingSolver first;
  first.converges = {{0, 0}};
  EXPECT_EQ(possab::RunShapeSearch(5, Comparison::Equal, first).alternative, 0);
  EXPECT_EQ(first.attempts.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PosSab, NegligibleElementsLeaveTheCircuit) {
  const long double Rc = 1e4L;
  struct Case {
    const char* label;
    int dd;
    long double R8, C8, C2, R6, R7;
    bool hasR8, hasC8, hasR6;  // after
    long double R7after;
  };
  const Case cases[] = {
      {"R8 of exactly 1000 Rc stays", 2, 1000.0L * Rc, 1.0L, 1.0L, Rc, Rc, true, true, true, Rc},
      {"R8 just above 1000 Rc goes", 2, 1000.0001L * Rc, 1.0L, 1.0L, Rc, Rc, false, true, true, Rc},
      {"a small C8 of a second-order stage goes", 2, Rc, 0.99e-4L, 1.0L, Rc, Rc, true, false, true, Rc},
      {"C8 stays in a third-order stage", 3, Rc, 1e-9L, 1.0L, Rc, Rc, true, true, true, Rc},
      {"C2 is compared with its sign", 2, Rc, 1e-9L, -1.0L, Rc, Rc, true, true, true, Rc},
      {"R7 of 0 takes R6 out and stays", 2, Rc, 1.0L, 1.0L, Rc, 0.0L, true, true, false, 0.0L},
      {"R7 next to nothing becomes 0", 2, Rc, 1.0L, 1.0L, Rc, 0.9e-7L * Rc, true, true, false, 0.0L},
  };
  for (const Case& g : cases) {
    actstage s;
    s.R[8] = g.R8, s.C[8] = g.C8, s.C[2] = g.C2, s.R[6] = g.R6, s.R[7] = g.R7;
    s.hasR[8] = s.hasC[8] = s.hasC[2] = s.hasR[6] = s.hasR[7] = true;
    possab::RemoveNegligibleElements(s, Rc, g.dd);
    EXPECT_EQ(s.hasR[8], g.hasR8) << g.label;
    EXPECT_EQ(s.hasC[8], g.hasC8) << g.label;
    EXPECT_EQ(s.hasR[6], g.hasR6) << g.label;
    EXPECT_TRUE(s.hasR[7]) << g.label;
    EXPECT_EQ(s.R[7], g.R7after) << g.label;
  }
}

// A stage of a circuit with a final stage hands its gain to its summing resistor R0: a low
// pass is built for unity gain at DC, a band pass for half the gain at its centre; a band
// pass of higher degree has no values in that form.
TEST_F(PosSab, GainMovesToTheSummingResistor) {
  struct Case {
    const char* label;
    std::vector<long double> numerator, denominator;
    long double kgain, sgain;  // the stage realises sgain / kgain times its section
  };
  const Case cases[] = {
      {"low pass, gain 4", {4e6L}, {1.0L, 1414.2L, 1e6L}, 4.0L, 1.0L},
      {"low pass, gain 0.5", {5e5L}, {1.0L, 1414.2L, 1e6L}, 0.5L, 1.0L},
      {"third-order low pass, gain 2", {2e9L}, {1.0L, 2000.0L, 2e6L, 1e9L}, 2.0L, 1.0L},
      {"band pass, centre gain 3", {600.0L, 0.0L}, {1.0L, 200.0L, 1e6L}, 3.0L, 0.5L},
  };
  for (const Case& g : cases) {
    auto c = Stage();
    c->noFinalStage = false;
    auto m = Section(g.numerator, g.denominator, 1000.0L, 2.0L);
    const StageOutcome r = ComputeStageComponents(*c, *m, 1);
    ASSERT_TRUE(r.built()) << g.label << ": " << r.reason;
    const actstage& s = c->stage[1];
    EXPECT_LT(Rel(s.kgain, g.kgain), 1e-15L) << g.label;
    EXPECT_EQ(s.sgain, g.sgain) << g.label;
    EXPECT_LT(Rel(s.R[0], 1e4L * g.sgain / g.kgain), 1e-15L) << g.label;
    EXPECT_FALSE(s.hasR[6]) << g.label << ": no gain network";
    ExpectRealises(s, m->section[1], g.sgain / g.kgain, complexl(0, 370), complexl(0, 2700), g.label);
  }
  auto c = Stage();
  c->noFinalStage = false;
  auto m = Section({1000.0L, 0.0L}, {1.0L, 2000.0L, 2e6L, 1e9L});
  EXPECT_FALSE(ComputeStageComponents(*c, *m, 1).built()) << "third-order band pass";
}

// The unity-gain low pass against the textbook equal-resistor Sallen-Key design:
// C(feedback) = 2 Q / (w0 R), C(ground) = 1 / (2 Q w0 R).
TEST_F(PosSab, UnityGainLowPassIsTheEqualResistorDesign) {
  for (const long double q : {0.5412L, 1.3066L, 4.0L}) {
    const long double w0 = 2.0L * 3.14159265358979323846L * 1000.0L;
    auto c = Stage(1e4L, static_cast<long double>(w0));
    auto m = Section({w0 * w0}, {1.0L, w0 / q, w0 * w0}, w0, q);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    const actstage& s = c->stage[1];
    EXPECT_EQ(s.R[1], 1e4L);
    EXPECT_EQ(s.R[2], 1e4L);
    EXPECT_LT(Rel(s.C[4], 2.0L * q / (w0 * 1e4L)), 1e-12L) << static_cast<double>(q);
    EXPECT_LT(Rel(s.C[3], 1.0L / (2.0L * q * w0 * 1e4L)), 1e-12L) << static_cast<double>(q);
    EXPECT_FALSE(s.hasR[6] || s.hasR[8]);
  }
}

// Sections no shape can realise, and bounded loops that reach their bound, fail the stage
// (the build then names it); no values are handed out.
TEST_F(PosSab, UnrealisableSectionsFail) {
  struct Case {
    const char* label;
    std::vector<long double> numerator, denominator;
    long double q;
  };
  const Case cases[] = {
      {"fifth-order low pass", {1e15L}, {1.0L, 3000.0L, 5e6L, 5e9L, 3e12L, 1e15L}, 1.0L},
      {"fifth-order high pass", {1.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 3000.0L, 5e6L, 5e9L, 3e12L, 1e15L}, 1.0L},
      // (g - b2) (g + 1)^2 + ... with g a1 - b1 < 0 keeps both roots negative for every g
      {"notch whose root search never ends", {1.0L, 5000.0L, 1e6L}, {1.0L, 200.0L, 1e6L}, 5.0L},
      {"notch, Q 0.4, no positive root", {1.0L, 3000.0L, 1e6L}, {1.0L, 2500.0L, 1e6L}, 0.4L},
      {"numerator above the denominator", {1.0L, 0.0L, 0.0L, 1.0L}, {1.0L, 200.0L, 1e6L}, 5.0L},
  };
  for (const Case& g : cases) {
    auto c = Stage();
    auto m = Section(g.numerator, g.denominator, 1000.0L, g.q);
    const StageOutcome r = ComputeStageComponents(*c, *m, -1);
    EXPECT_FALSE(r.built()) << g.label;
    EXPECT_EQ(r.stage, 1) << g.label;
  }
}

}  // namespace

namespace {

class PosSabBuild : public active::Fixture {
 protected:
  // max |H| of the design over the band the gain scaling sweeps, and at s = 0: the build
  // sets the circuit's peak there to |gain|.
  static long double DesignPeak(const Actcir& c) {
    const long double W = c.design.referenceFrequency;
    long double lo = 0.05L * W, hi = 20.0L * W;
    if (c.design.lowPass) lo = 0.025L * W, hi = 2.0L * W;
    if (c.design.bandPass) lo = 0.5L * c.design.lowerEdge, hi = 2.0L * c.design.upperEdge;
    long double peak = Abs(workingFunction.valueAt(complexl(0.0L, 0.0L)));
    for (int k = 0; k <= 20000; ++k)
      peak = std::fmax(peak, Abs(workingFunction.valueAt(complexl(0.0L, lo * powl(hi / lo, k / 20000.0L)))));
    return peak;
  }
};

// The cascade's stages multiplied together, each from its circuit's node tables.
complexl CascadeAt(const Actcir& c, complexl p) {
  complexl h(1.0L, 0.0L);
  for (int k = 1; k <= c.count; ++k) {
    const actstage& s = c.stage[k];
    const active::StageFunction f =
        s.type == stageType(ActiveStageType::PositiveSab) ? PosSabStageOf(s) : active::StageOf(s);
    h = h * f.at(p);
  }
  return h;
}

void HighPassWithRipple(int type, int order, long double ripple, long double ratio) {
  working::Type(type, order, ripple, ratio);
  working::Class(0, 1, 0, 0);
  passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
}

// Every circuit of the implementation has the design's shape (the ratio of the two is one
// real constant within 1e-9 at two frequencies) and the level the gain scaling sets; each
// case reaches the stage form it is named after (one element that only that form has).
TEST_F(PosSabBuild, EveryBuiltCircuitRealisesItsDesign) {
  struct Case {
    const char* label;
    void (*design)();
    bool absorb, twinT;
    long double gain;
    char kind;  // R or C
    int marker;
    bool absorbSecond = false;
  };
  const Case cases[] = {
      {"4th-order Butterworth low pass", [] { LowPass(2, 4); }, false, false, 1.0L, 'C', 3},
      {"4th-order Butterworth low pass, gain 3", [] { LowPass(2, 4); }, false, false, 3.0L, 'R', 6},
      {"3rd-order Butterworth low pass absorbed", [] { LowPass(2, 3); }, true, false, 1.0L, 'C', 10},
      {"3rd-order Butterworth high pass absorbed", [] { HighPass(2, 3); }, true, false, 1.0L, 'R', 10},
      {"4th-order Butterworth band pass", [] { BandPass(2, 2); }, false, false, 1.0L, 'C', 8},
      {"4th-order elliptic low pass", [] { LowPass(6, 4, 1.0L, 1.5L); }, false, false, 1.0L, 'C', 23},
      {"4th-order elliptic low pass, twin-T", [] { LowPass(6, 4, 1.0L, 1.5L); }, false, true, 1.0L, 'R', 14},
      {"3rd-order elliptic low pass absorbed", [] { LowPass(6, 3, 1.0L, 1.5L); }, true, false, 1.0L, 'C', 10},
      {"3rd-order elliptic high pass absorbed", [] { HighPassWithRipple(6, 3, 1.0L, 1.5L); }, true, false, 1.0L, 'R', 10},
      {"4th-order elliptic high pass", [] { HighPassWithRipple(6, 4, 1.0L, 1.5L); }, false, false, 1.0L, 'R', 23},
      // "Absorb 2nd Orders": one fourth-order stage, the attenuator in front
      {"4th-order Butterworth low pass in one stage", [] { LowPass(2, 4); }, false, false, 1.0L, 'R', 18, true},
  };
  for (const Case& g : cases) {
    SetUp();
    g.design();
    ActiveBuildOptions o = active::PlainOptions(g.gain);
    o.absorbFirstActive = g.absorb;
    o.twinTNotch = g.twinT;
    o.absorbSecond = g.absorbSecond;
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = Build(*c, 2, o);
    ASSERT_TRUE(r.built()) << g.label << ": " << r.reason << " stage " << r.stage;
    bool marked = false;
    for (int k = 1; k <= c->count; ++k)
      marked = marked || (g.kind == 'R' ? c->stage[k].hasR[g.marker] : c->stage[k].hasC[g.marker]);
    EXPECT_TRUE(marked) << g.label << " " << g.kind << g.marker;
    const long double W = c->design.referenceFrequency, P = DesignPeak(*c);
    complexl ratio[2];
    for (int i = 0; i < 2; ++i) {
      const complexl p(0.0L, (i == 0 ? 0.37L : 1.9L) * W);
      ratio[i] = CascadeAt(*c, p) / workingFunction.valueAt(p);
    }
    EXPECT_LT(Abs(ratio[0] - ratio[1]) / Abs(ratio[0]), 1e-9L) << g.label;
    EXPECT_LT(std::fabs(ratio[0].im) / Abs(ratio[0]), 1e-9L) << g.label;
    EXPECT_LT(Rel(ratio[0].re, g.gain / P), std::fabs(P - 1.0L) < 1e-12L ? 1e-9L : 1e-3L) << g.label;
  }
}

}  // namespace
// What the positive-SAB stage does on purpose, and how the comparison with the design tells
// it apart from a miss: a zero within 1 % of the pole frequency is put on it (the stage is
// then exactly b2 s^2 + b1 s + b2 a0/a2 over its denominator, and the circuit is accepted
// with the stage named), and an R8 above 1000 Rc is left out with its value kept (in the
// sixth-order elliptic low pass's first section that moves the stage by 0.5 %: the circuit
// is accepted only with it put back, and then realises its section exactly).
TEST_F(PosSab, ApproximationsAreToldApartFromMisses) {
  struct Case {
    const char* label;
    std::vector<long double> numerator, denominator;
    long double w0, Q;
    bool notch, leftOut;
  };
  // the elliptic section as the normalised design gives it, with its stage's gain
  const long double a0 = 0.266762295057L, a1 = 0.630178986729L, k = 0.214355495432L;
  const Case cases[] = {
      {"zero 0.5 % below the pole frequency", {1.0L, 0.0L, 0.995e6L}, {1.0L, 100.0L, 1e6L}, 1000.0L, 10.0L, true, false},
      {"zero 0.5 % above", {1.0L, 0.0L, 1.005e6L}, {1.0L, 100.0L, 1e6L}, 1000.0L, 10.0L, true, false},
      {"zero on the pole frequency", {1.0L, 0.0L, 1e6L}, {1.0L, 100.0L, 1e6L}, 1000.0L, 10.0L, false, false},
      {"elliptic section, R8 of 1400 Rc", {k, 0.0L, k * 1.24336197732L}, {1.0L, a1, a0}, std::sqrt(a0),
       std::sqrt(a0) / a1, false, true},
  };
  for (const Case& g : cases) {
    const long double W = g.leftOut ? 1.0L : 1000.0L;
    const complexl s1(0, 0.37L * W), s2(0, 2.7L * W);
    auto c = Stage(1e4L, W);
    c->design.lowPass = true;
    c->valid = true;
    c->outputStage = 1;
    auto m = Section(g.numerator, g.denominator, g.w0, g.Q);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built()) << g.label;
    const actstage& s = c->stage[1];
    EXPECT_EQ(s.leftOutR[8], g.leftOut) << g.label;
    EXPECT_EQ(s.hasR[8], !g.leftOut && s.hasR[8]) << g.label;
    // the section the stage realises: its zero on the pole frequency
    polys2l atPole = m->section[1];
    atPole.numerator.c[0] = atPole.numerator.c[2] * atPole.denominator.c[0] / atPole.denominator.c[2];
    // (the notch network inverts)
    if (!g.leftOut) ExpectRealises(s, atPole, -1.0L, s1, s2, g.label);
    const RealisationCheck r = CheckRealisation(*c, *m, 1.0L, m.get());
    EXPECT_TRUE(r.realised) << g.label << ": worst " << double(r.worst);
    EXPECT_EQ(r.notchAtPole, g.notch ? std::vector<int>{1} : std::vector<int>{}) << g.label;
    EXPECT_EQ(r.putBack, g.leftOut ? std::vector<int>{1} : std::vector<int>{}) << g.label;
    if (g.notch) {
      EXPECT_GT(r.worst, 1e-3L) << g.label << ": the notch moved is no rounding";
    }
    if (g.leftOut) {
      EXPECT_GT(r.worst, 1e-3L) << g.label;
      PutBackLeftOutElements(*c);
      EXPECT_TRUE(c->stage[1].hasR[8]);
      EXPECT_GT(c->stage[1].R[8], 1000.0L * 1e4L);
      ExpectRealises(c->stage[1], m->section[1], 1.0L, s1, s2, g.label);
      const RealisationCheck again = CheckRealisation(*c, *m, 1.0L, m.get());
      EXPECT_TRUE(again.realised && again.putBack.empty() && again.worst < 1e-12L) << g.label;
    }
  }
  // A section the notch test does not take is no approximation: moved 2 %, the stage is
  // searched and realises it as it is.
  auto c = Stage();
  c->design.lowPass = true;
  c->valid = true;
  c->outputStage = 1;
  auto m = Section({1.0L, 0.0L, 1.02e6L}, {1.0L, 100.0L, 1e6L}, 1000.0L, 10.0L);
  ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
  const RealisationCheck r = CheckRealisation(*c, *m, 1.0L, m.get());
  EXPECT_TRUE(r.realised && r.notchAtPole.empty() && r.worst < 1e-9L) << double(r.worst);
}
