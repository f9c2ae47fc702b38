// The negative single-amplifier stage: its network (solved from its node table by
// negsab_nodal.py), evaluated at the values each road gave it, against the section it was
// to realise; the published numbers of its closed forms; whole circuits against their
// design; the shapes it refuses and the bounds of its loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "active/build.h"
#include "active/negsab.h"
#include "active/stagevalues.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"
#include "tests/active/active_fixture.h"

namespace {

using active::Rel;

const std::vector<active::Network>& NegSabNetworks() {
  static const std::vector<active::Network> networks = {
#include "tests/active/data/negsab_networks.inc"
  };
  return networks;
}

// The stage's network by the presence rules of its circuit: a front section exists when
// its series element does, the non-inverting input is a node of its own when R7 or C7 is
// present with a value.
active::StageFunction NegSabOf(const actstage& s) {
  std::string name = "negsab";
  if (s.hasR[18] || s.hasC[18]) name += "_front1";
  if (s.hasR[9] || s.hasC[9]) name += "_front2";
  if ((s.hasR[7] && s.R[7] != 0.0L) || (s.hasC[7] && s.C[7] != 0.0L)) name += "_divider";
  for (const active::Network& n : NegSabNetworks())
    if (name == n.name) return {active::Evaluate(n.numerator, s), active::Evaluate(n.denominator, s), name};
  ADD_FAILURE() << "no network " << name;
  return {};
}

active::StageFunction FunctionOf(const actstage& s) { return s.type == 9 ? NegSabOf(s) : active::StageOf(s); }

using active::Section;

std::unique_ptr<Actcir> Stage(long double rc, long double w, long double ke, bool tCaps = false, bool alt = false) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->noFinalStage = true;
  c->topology = 3;
  c->tCaps = tCaps;
  c->design.referenceFrequency = static_cast<double>(w);
  actstage& s = c->stage[1];
  s.type = 9;
  s.rcon = rc;
  s.gain = 1.0L;
  s.comp = ke;
  s.alt = alt;
  return c;
}

// The stage's network over the section is `sign` at two points (the stage inverts, except
// on the notch roads), and its denominator is the section's once both are made monic.
void ExpectRealises(const actstage& s, const polys2l& section, long double w, const std::string& label,
                    long double sign = -1.0L) {
  const active::StageFunction h = NegSabOf(s);
  ASSERT_GE(h.denominator.degree, 0) << label;
  ASSERT_EQ(h.denominator.degree, section.denominator.degree) << label << " (" << h.network << ")";
  const polysl& d = section.denominator;
  for (int i = 0; i <= d.degree; ++i) {
    const long double want = d.c[i] / d.c[d.degree], got = h.denominator.c[i] / h.denominator.c[d.degree];
    EXPECT_LT(Rel(got, want), 1e-9L) << label << " (" << h.network << ") denominator s^" << i;
  }
  for (long double x : {0.37L, 1.9L}) {
    const complexl p(0.0L, x * w);
    const complexl r = h.at(p) / section.valueAt(p);
    EXPECT_LT(Abs(r - complexl(sign, 0.0L)), 1e-9L) << label << " (" << h.network << ") at " << static_cast<double>(x);
  }
}

class NegSab : public ::testing::Test {
 protected:
  void SetUp() override { morvane::ClearErrorBoxReports(); }
};

// The numbers the closed forms are known by, to the digits they are published with.
TEST_F(NegSab, ClosedFormsGiveTheirPublishedValues) {
  struct Value {
    char kind;
    int slot;
    long double value;
  };
  struct Row {
    const char* label;
    std::vector<long double> num, den;
    long double rc, ke;
    std::vector<Value> values;
    std::vector<int> resistors, capacitors;  // the elements present
  };
  const std::vector<Row> rows = {
      {"second-order low pass",
       {1e6L},
       {1.0L, 1414.2136L, 1e6L},
       1e4L,
       0.0L,
       {{'R', 1, 1e4L}, {'R', 3, 1e4L}, {'R', 4, 1e4L}, {'C', 2, 2.1213e-7L}, {'C', 5, 4.7140e-8L}},
       {1, 3, 4},
       {2, 5}},
      {"second-order high pass",
       {1.0L, 0.0L, 0.0L},
       {1.0L, 1414.2136L, 1e6L},
       1e4L,
       0.0L,
       {{'C', 1, 2.1213e-7L}, {'C', 3, 2.1213e-7L}, {'C', 4, 2.1213e-7L}, {'R', 2, 2222.2L}, {'R', 5, 1e4L}},
       {2, 5},
       {1, 3, 4}},
      {"second-order low pass, enhanced",
       {1.3L},
       {1.0L, 0.4L, 1.7L},
       1.0L,
       3.0L,
       {{'R', 1, 2.0769L}, {'C', 2, 1.6438L}, {'C', 5, 0.30041L}, {'R', 3, 1}, {'R', 4, 1}, {'R', 7, 1}, {'R', 8, 3}},
       {1, 3, 4, 7, 8},
       {2, 5}},
      {"second-order high pass, enhanced",
       {1.3L, 0.0L, 0.0L},
       {1.0L, 0.4L, 1.7L},
       1.0L,
       3.0L,
       {{'C', 1, 1.6195L}, {'R', 2, 0.16092L}, {'C', 3, 2.2008L}, {'C', 4, 2.2008L}, {'R', 5, 1}, {'R', 8, 3}},
       {2, 5, 7, 8},
       {1, 3, 4}},
      {"third-order low pass",
       {1.0L},
       {1.0L, 2.0L, 2.0L, 1.0L},
       1.0L,
       0.0L,
       {{'R', 9, 0.5L},
        {'R', 1, 0.5L},
        {'R', 3, 1},
        {'R', 4, 1},
        {'C', 2, 3.2700L},
        {'C', 5, 0.23754L},
        {'C', 10, 5.1495L}},
       {9, 1, 3, 4},
       {10, 2, 5}},
      {"third-order low pass, enhanced",
       {1.0L},
       {1.0L, 2.0L, 2.0L, 1.0L},
       1.0L,
       5.0L,
       {{'R', 9, 0.5L}, {'R', 1, 0.9L}, {'C', 2, 1.7129L}, {'C', 5, 0.36565L}, {'C', 10, 4.2576L}, {'R', 8, 5}},
       {9, 1, 3, 4, 7, 8},
       {10, 2, 5}},
      {"third-order high pass",
       {1.0L, 0.0L, 0.0L, 0.0L},
       {1.0L, 2.0L, 2.0L, 1.0L},
       1.0L,
       0.0L,
       {{'C', 9, 8.4195L},
        {'C', 1, 8.4195L},
        {'R', 10, 0.046129L},
        {'R', 2, 0.072642L},
        {'C', 3, 4.2098L},
        {'C', 4, 4.2098L},
        {'R', 5, 1}},
       {10, 2, 5},
       {9, 1, 3, 4}},
  };
  for (const Row& r : rows) {
    const long double w = r.rc == 1.0L ? 1.0L : 1000.0L;
    auto c = Stage(r.rc, w, r.ke);
    auto m = Section(r.num, r.den, w);
    const StageOutcome o = ComputeStageComponents(*c, *m, -1);
    ASSERT_TRUE(o.built()) << r.label << ": " << o.reason;
    const actstage& s = c->stage[1];
    for (const Value& v : r.values) {
      const long double got = v.kind == 'R' ? s.R[v.slot] : s.C[v.slot];
      EXPECT_LT(Rel(got, v.value), 5e-5L) << r.label << " " << v.kind << v.slot << " = " << static_cast<double>(got);
    }
    for (int k = 1; k < actstage::slots; ++k) {
      const bool wantR = std::find(r.resistors.begin(), r.resistors.end(), k) != r.resistors.end();
      const bool wantC = std::find(r.capacitors.begin(), r.capacitors.end(), k) != r.capacitors.end();
      EXPECT_EQ(s.hasR[k], wantR) << r.label << " R" << k;
      EXPECT_EQ(s.hasC[k], wantC) << r.label << " C" << k;
    }
    ExpectRealises(s, m->section[1], w, r.label);
  }
}

// The unity-gain second-order low pass against the textbook equal-resistor design of the
// multiple-feedback low pass: R1 = R3 = R4 = R, C2 = 3/(R a1), C5 = a1/(3 R a0).
TEST_F(NegSab, UnityGainLowPassIsTheEqualResistorDesign) {
  for (const long double q : {0.5L, 0.7071L, 2.0L, 8.0L}) {
    const long double w0 = 6283.185307179586L, a0 = w0 * w0, a1 = w0 / q, R = 1e4L;
    auto c = Stage(R, w0, 0.0L);
    auto m = Section({a0}, {1.0L, a1, a0}, w0);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    const actstage& s = c->stage[1];
    EXPECT_LT(Rel(s.R[1], R), 1e-15L);
    EXPECT_LT(Rel(s.C[2], 3.0L / (R * a1)), 1e-12L) << static_cast<double>(q);
    EXPECT_LT(Rel(s.C[5], a1 / (3.0L * R * a0)), 1e-12L) << static_cast<double>(q);
  }
}

// Every closed-form road realises its section, with and without enhancement.
TEST_F(NegSab, ClosedFormsRealiseTheirSections) {
  const long double w0 = 6283.185307179586L, W2 = w0 * w0;
  struct Row {
    const char* label;
    std::vector<long double> num, den;
    bool tCaps, alt;
  };
  const std::vector<Row> rows = {
      {"low pass", {2.0L * W2}, {1.0L, w0 / 1.3L, W2}, false, false},
      {"high pass", {1.7L, 0.0L, 0.0L}, {1.0L, w0 / 0.9L, W2}, false, false},
      {"third-order low pass", {W2 * w0}, {1.0L, 2.0L * w0, 2.0L * W2, W2 * w0}, false, false},
      {"third-order high pass", {1.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 2.0L * w0, 2.0L * W2, W2 * w0}, false, false},
      {"band pass, high Q", {w0 / 5.0L, 0.0L}, {1.0L, w0 / 5.0L, W2}, false, false},
      {"band pass, gain 4", {4.0L * w0 / 5.0L, 0.0L}, {1.0L, w0 / 5.0L, W2}, false, false},
      {"band pass, low Q", {w0 / 0.3L, 0.0L}, {1.0L, w0 / 0.3L, W2}, false, false},
      {"band pass, T Caps", {w0 / 5.0L, 0.0L}, {1.0L, w0 / 5.0L, W2}, true, false},
      {"band pass, T Caps, gain 0.2", {0.2L * w0 / 5.0L, 0.0L}, {1.0L, w0 / 5.0L, W2}, true, false},
      {"band pass, T Caps, gain 3", {3.0L * w0 / 5.0L, 0.0L}, {1.0L, w0 / 5.0L, W2}, true, false},
      {"symmetric notch, gain 0.5", {0.5L, 0.0L, 0.5L * W2}, {1.0L, w0 / 4.0L, W2}, false, false},
      {"symmetric notch, T Caps", {0.5L, 0.0L, 0.5L * W2}, {1.0L, w0 / 4.0L, W2}, true, false},
      {"low-pass notch", {0.6L, 0.0L, 2.0L * W2}, {1.0L, w0 / 3.0L, W2}, false, false},
      {"high-pass notch", {0.8L, 0.0L, 0.4L * W2}, {1.0L, w0 / 3.0L, W2}, false, false},
  };
  for (const Row& r : rows)
    for (const long double ke : {0.0L, 3.0L}) {
      const std::string label = std::string(r.label) + (ke != 0.0L ? ", Ke 3" : "");
      auto c = Stage(1e4L, w0, ke, r.tCaps, r.alt);
      auto m = Section(r.num, r.den, w0);
      const StageOutcome o = ComputeStageComponents(*c, *m, -1);
      ASSERT_TRUE(o.built()) << label << ": " << o.reason;
      const bool notch = r.num.size() == 3 && r.num[2] != 0.0L;
      ExpectRealises(c->stage[1], m->section[1], w0, label, notch ? 1.0L : -1.0L);
      EXPECT_EQ(c->stage[1].hasR[8], ke != 0.0L) << label << ": R8 is there exactly with enhancement";
    }
}

// With a final stage the low pass and the T Caps band pass leave their gain to it: the
// stage realises the section at unit gain (low pass) or at its centre gain moved out.
TEST_F(NegSab, GainMovesToTheFinalStage) {
  const long double w0 = 6283.185307179586L, W2 = w0 * w0;
  for (const long double ke : {0.0L, 3.0L}) {
    auto c = Stage(1e4L, w0, ke);
    c->noFinalStage = false;
    auto m = Section({2.0L * W2}, {1.0L, w0 / 1.3L, W2}, w0);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    const actstage& s = c->stage[1];
    EXPECT_LT(Rel(s.kgain, 2.0L), 1e-15L);
    EXPECT_EQ(s.sgain, 1.0L);
    EXPECT_LT(Rel(s.R[0], 1e4L / 2.0L), 1e-15L);
    if (ke == 0.0L) {
      EXPECT_LT(Rel(s.R[1], 1e4L), 1e-15L) << "unit gain: R1 = Rc";
    }
    polys2l unit = m->section[1];
    unit.numerator.c[0] = W2;
    ExpectRealises(s, unit, w0, ke == 0.0L ? "low pass, unit gain" : "low pass, unit gain, Ke 3");

    c = Stage(1e4L, w0, ke, true);
    c->noFinalStage = false;
    m = Section({3.0L * w0 / 5.0L, 0.0L}, {1.0L, w0 / 5.0L, W2}, w0);
    ASSERT_TRUE(ComputeStageComponents(*c, *m, -1).built());
    EXPECT_LT(Rel(c->stage[1].kgain, 3.0L), 1e-15L);
    const active::StageFunction h = NegSabOf(c->stage[1]);
    const complexl centre(0.0L, w0);
    // the stage keeps the centre gain its network fixes, and carries it as sgain
    EXPECT_LT(Rel(Abs(h.at(centre)), c->stage[1].sgain), 1e-9L) << static_cast<double>(ke);
    polys2l scaled = m->section[1];
    scaled.numerator.c[1] *= c->stage[1].sgain / 3.0L;
    ExpectRealises(c->stage[1], scaled, w0, ke == 0.0L ? "T Caps band pass, gain moved" : "T Caps band pass, gain moved, Ke 3");
  }
}

// The shapes the stage does not realise, the closed forms that come to no usable value and
// the loops that reach their bounds: each fails the stage, and a build shows the box once.
TEST_F(NegSab, RefusalsAndBounds) {
  const long double w0 = 6283.185307179586L, W2 = w0 * w0;
  struct Row {
    const char* label;
    std::vector<long double> num, den;
    long double ke;
    bool tCaps, alt;
    const char* why;  // what the stage reports (the build shows the box)
    long double rc = 1e4L;
  };
  const std::vector<Row> rows = {
      {"fourth-order low pass", {W2 * W2}, {1.0L, 2.6L * w0, 3.4L * W2, 2.6L * W2 * w0, W2 * W2}, 0.0L, false, false, "fourth-order low pass"},
      {"fourth-order high pass", {1.0L, 0.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 2.6L * w0, 3.4L * W2, 2.6L * W2 * w0, W2 * W2},
       0.0L, false, false, "fourth-order high pass"},
      {"third-order band pass", {W2, 0.0L}, {1.0L, 2.0L * w0, 2.0L * W2, W2 * w0}, 0.0L, false, false, "band pass of third or fourth order"},
      {"fourth-order band pass", {W2, 0.0L, 0.0L}, {1.0L, 2.6L * w0, 3.4L * W2, 2.6L * W2 * w0, W2 * W2}, 0.0L, false,
       false, "band pass of third or fourth order"},
      // R1 = rho Rc: halving the ratio never lifts R1 (from Rc / 8) above its threshold
      {"third-order low pass, b0 = -a0 (1 + Ke)", {-4.0L * W2 * w0}, {1.0L, 2.0L * w0, 2.0L * W2, W2 * w0}, 3.0L,
       false, false, "no usable R1", 1e-5L},
      // v = a3 (1 + Ke) / beta: doubling the ratio never lifts v above its threshold
      {"third-order high pass, b3 = -a3 (1 + Ke)", {-4.0L, 0.0L, 0.0L, 0.0L}, {1.0L, 2.0L * w0, 2.0L * W2, W2 * w0},
       3.0L, false, false, "no usable C1"},
      // C5 tends to a1 / Rc < 0 however large C2 grows
      {"band pass with a1 < 0", {w0 / 5.0L, 0.0L}, {1.0L, -w0 / 5.0L, W2}, 0.0L, false, false, "no positive C5"},
      // q = 1 without enhancement leaves the symmetric notch's capacitor at 0 / 0
      {"symmetric notch of unit gain", {1.0L, 0.0L, W2}, {1.0L, w0 / 4.0L, W2}, 0.0L, false, false, "value not finite"},
      {"low-pass notch, alternate", {0.6L, 0.0L, 2.0L * W2}, {1.0L, w0 / 3.0L, W2}, 0.0L, false, true, "does not realise a notch"},
      {"high-pass notch, alternate", {0.8L, 0.0L, 0.4L * W2}, {1.0L, w0 / 3.0L, W2}, 3.0L, false, true, "does not realise a notch"},
  };
  for (const Row& r : rows) {
    auto c = Stage(r.rc, w0, r.ke, r.tCaps, r.alt);
    auto m = Section(r.num, r.den, w0);
    const StageOutcome o = ComputeStageComponents(*c, *m, -1);
    EXPECT_NE(o.reason.find(r.why), std::string::npos) << r.label << ": " << o.reason;
    EXPECT_FALSE(o.built()) << r.label;
    EXPECT_EQ(o.stage, 1) << r.label;
    EXPECT_FALSE(o.told) << r.label << ": the build tells the user";
  }
  // The alternate notch's network: the numerator it realises has the s term b2 a1.
  auto c = Stage(1e4L, w0, 0.0L, false, true);
  auto m = Section({0.6L, 0.0L, 2.0L * W2}, {1.0L, w0 / 3.0L, W2}, w0);
  ASSERT_FALSE(ComputeStageComponents(*c, *m, -1).built());
  const active::StageFunction h = NegSabOf(c->stage[1]);
  ASSERT_EQ(h.numerator.degree, 2);
  ASSERT_EQ(h.denominator.degree, 2);
  const long double n2 = h.numerator.c[2] / h.denominator.c[2];
  EXPECT_LT(Rel(-n2, 0.6L), 1e-12L);
  EXPECT_LT(Rel(-h.numerator.c[1] / h.denominator.c[2], 0.6L * w0 / 3.0L), 1e-12L);
}

// Third-order sections with zeros: the element search on the standard network (second
// front section and divider) and, with "Alternate Notch", on network B.
TEST_F(NegSab, SearchRealisesThirdOrderSectionsWithZeros) {
  const long double w0 = 6283.185307179586L;
  // (s^2 + wz^2) / ((s + p)(s^2 + w0/q s + w0^2)), and s (s^2 + wz^2) over the same
  auto cubic = [&](long double p, long double q) {
    const long double a = w0 / q, c = w0 * w0;
    return std::vector<long double>{1.0L, p + a, p * a + c, p * c};
  };
  struct Row {
    const char* label;
    std::vector<long double> num, den;
    bool alt;
    long double ke;
  };
  const long double wz = 1.8L * w0, wh = 0.55L * w0;
  const std::vector<Row> rows = {
      {"degree 2 over 3", {0.7L, 0.0L, 0.7L * wz * wz}, cubic(0.8L * w0, 1.2L), false, 0.0L},
      {"degree 2 over 3, Ke 3", {0.7L, 0.0L, 0.7L * wz * wz}, cubic(0.8L * w0, 1.2L), false, 3.0L},
      {"degree 2 over 3, alternate", {0.7L, 0.0L, 0.7L * wz * wz}, cubic(0.8L * w0, 1.2L), true, 0.0L},
      {"degree 3 over 3", {0.9L, 0.0L, 0.9L * wh * wh, 0.0L}, cubic(1.3L * w0, 1.2L), false, 0.0L},
      {"degree 3 over 3, alternate", {0.9L, 0.0L, 0.9L * wh * wh, 0.0L}, cubic(1.3L * w0, 1.2L), true, 0.0L},
  };
  for (const Row& r : rows) {
    auto c = Stage(1e4L, w0, r.ke, false, r.alt);
    auto m = Section(r.num, r.den, w0);
    const StageOutcome o = ComputeStageComponents(*c, *m, -1);
    if (r.alt) {
      // network B does not match the middle numerator coefficient, and its solutions
      // leave it wrong: refused
      EXPECT_FALSE(o.built()) << r.label;
      EXPECT_NE(o.reason.find("no solution"), std::string::npos) << r.label << ": " << o.reason;
      continue;
    }
    ASSERT_TRUE(o.built()) << r.label << ": " << o.reason;
    // The stage carries its gain magnitude (at zero frequency for a numerator of degree 2,
    // at infinity for degree 3) in sgain.
    const actstage& s = c->stage[1];
    const long double g = r.num.size() == 4 ? r.num[0] / r.den[0] : r.num.back() / r.den.back();
    polys2l want = m->section[1];
    want.numerator *= s.sgain / g;
    ExpectRealises(s, want, w0, r.label, 1.0L);
    for (int k = 15; k <= 22; ++k) EXPECT_FALSE(s.hasR[k] || s.hasC[k]) << r.label << " " << k;
  }
}

// ---- the search's schedule, on stub networks ----

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A network with no terms: every Jacobian is singular, so no pass is usable, every unknown
// set gives up at pass 8 (its residual stays at 1e5) and every attempt is run.
TEST(NegSabSearch, AttemptScheduleOnANetworkThatCannotSolve) {
  struct Row {
    const char* label;
    bool memberB, alternate;
    long double g;  // b0/a0 (member A) or b3/a3 (member B)
    int argument;
    std::vector<int> attempts;
    int setsPerAttempt;
  };
  const std::vector<Row> rows = {
      {"member A", false, false, 0.5L, -1, Range(1, 27), 13},
      {"member A, G = 1", false, false, 1.0L, -1, Join(Range(1, 6), Range(13, 27)), 13},
      {"member A, computed again", false, false, 0.5L, 3, Range(1, 6), 13},
      {"member B", true, false, 0.5L, -1, Range(1, 25), 13},
      {"member B, G = 1", true, false, 1.0L, -1, Join(Range(1, 6), Range(13, 25)), 13},
      {"member A, alternate", false, true, 0.5L, -1, Range(100, 106), 7},
      {"member B, alternate", true, true, 0.5L, 2, Range(100, 106), 6},
  };
  for (const Row& r : rows) {
    stagework::NegSabSearchInput in;
    in.degreeThree = r.memberB;
    in.alternate = r.alternate;
    in.a[0] = 2.0L, in.a[1] = 3.0L, in.a[2] = 2.5L, in.a[3] = 1.0L;
    if (r.memberB) in.b[3] = r.g, in.b[1] = 0.8L;
    else in.b[2] = 1.0L, in.b[0] = r.g * in.a[0];
    in.sgain = 0.37L;
    in.argument = r.argument;
    std::vector<int> attempts;
    std::vector<long double> gains;
    std::map<std::pair<int, int>, int> passes;
    stagework::NegSabSearchHooks h;
    h.network = [](istring& N, istring& D, const iterm&) { N.clear(), D.clear(); };
    h.attempt = [&](int a, long double g) { attempts.push_back(a), gains.push_back(g); };
    h.pass = [&](int a, int index, int pass, long double residual) {
      passes[{a, index}] = pass;
      EXPECT_EQ(residual, 1e5L) << r.label;
    };
    const stagework::NegSabSearchResult out = stagework::NegativeSabSearch(in, h);
    EXPECT_FALSE(out.found) << r.label;
    EXPECT_EQ(attempts, r.attempts) << r.label;
    EXPECT_EQ(passes.size(), r.attempts.size() * r.setsPerAttempt) << r.label;
    for (const auto& [key, last] : passes) EXPECT_EQ(last, 8) << r.label << " attempt " << key.first;
    // the gain each attempt's targets carry: the stage's own up to attempt 6, then 1 (the
    // first variant) and 1.1 (the second and third)
    for (size_t i = 0; i < attempts.size(); ++i) {
      const int a = attempts[i];
      const long double want = r.alternate || a <= 6 ? 0.37L : a <= 12 ? 1.0L : 1.1L;
      EXPECT_EQ(gains[i], want) << r.label << " attempt " << a;
    }
  }
}

// A stub whose equations have one solution with x9 = t: the solution counts only inside
// the window lb < x9 < 26 (lb 0.04 for member A, 0.19 for member B, both bounds excluded)
// or once x23 is above 15, which the attempts with x23 = 20 give; a solution stops the
// search at once.
TEST(NegSabSearch, WindowOfElementNine) {
  struct Row {
    bool memberB;
    long double x9;
    int lastAttempt;
  };
  const Row rows[] = {{false, 10.0L, 1}, {false, 30.0L, 6},  {false, 26.0L, 6}, {false, 0.04L, 6},
                      {false, 0.05L, 1}, {true, 0.19L, 6},   {true, 0.2L, 1},   {true, 25.9L, 1}};
  for (const Row& r : rows) {
    stagework::NegSabSearchInput in;
    in.degreeThree = r.memberB;
    std::vector<int> attempts;
    std::vector<std::pair<int, int>> sets;  // (attempt, index) of every unknown set run
    stagework::NegSabSearchHooks h;
    h.attempt = [&](int a, long double) { attempts.push_back(a); };
    h.pass = [&](int a, int index, int, long double) {
      if (sets.empty() || sets.back() != std::make_pair(a, index)) sets.emplace_back(a, index);
    };
    if (!r.memberB) {
      // capacitors 10, 23, 13, 1, 5; equations x9 = a0, x10 = a1, x5 x10 = a2, x1 x5 x10 = a3,
      // x2 = b0, x1 x3 = b1, x1 x5 x6 = b2
      h.network = [](istring& N, istring& D, const iterm&) {
        D = istring{iterm{9}, iterm{10}, iterm{5, 10}, iterm{1, 5, 10}};
        N = istring{iterm{2}, iterm{1, 3}, iterm{1, 5, 6}};
      };
      in.a[0] = r.x9, in.a[1] = 1.5L, in.a[2] = 1.2L, in.a[3] = 1.0L;
      in.b[0] = 0.7L, in.b[1] = 0.9L, in.b[2] = 1.0L;
    } else {
      // capacitors 2, 3, 4, 9; equations x10 = a0, x9 = a1, x2 x9 = a2, x2 x3 x9 = a3,
      // x3 x5 = b1, x2 x3 x6 = b2, x1 x2 x3 x9 = b3
      h.network = [](istring& N, istring& D, const iterm&) {
        D = istring{iterm{10}, iterm{9}, iterm{2, 9}, iterm{2, 3, 9}};
        N = istring{iterm{3, 5}, iterm{2, 3, 6}, iterm{1, 2, 3, 9}};
      };
      in.a[0] = 0.8L, in.a[1] = r.x9, in.a[2] = 1.3L, in.a[3] = 1.0L;
      in.b[1] = 0.6L, in.b[2] = 0.5L, in.b[3] = 1.0L;
    }
    const stagework::NegSabSearchResult out = stagework::NegativeSabSearch(in, h);
    const std::string label = std::string(r.memberB ? "B" : "A") + " x9 " + std::to_string(static_cast<double>(r.x9));
    ASSERT_TRUE(out.found) << label;
    EXPECT_LT(Rel(out.x.v[9], r.x9), 1e-12L) << label;
    ASSERT_FALSE(attempts.empty()) << label;
    EXPECT_EQ(attempts.back(), r.lastAttempt) << label;
    EXPECT_EQ(out.x.v[23], r.lastAttempt == 6 ? 20.0L : 0.0L) << label;
    // the solving set is the last one run: the first set of its attempt
    ASSERT_FALSE(sets.empty()) << label;
    EXPECT_EQ(sets.back(), std::make_pair(r.lastAttempt, 1)) << label;
  }
}

// The give-up rules on the real standard network, over every unknown set of sections
// that do and do not solve: a set whose residual is above 9999 after pass 8, or above 500
// after pass 25, runs no further pass; otherwise a set runs until it converges or to pass 99.
TEST(NegSabSearch, GiveUpRules) {
  struct Row {
    std::vector<long double> b, a;  // ascending
    bool memberB;
  };
  const Row rows[] = {
      {{2.268L, 0.0L, 0.7L}, {1.0L, 1.933L, 2.467L, 1.0L}, false},
      {{-2.268L, 0.0L, 0.7L}, {0.8L, 1.633L, 1.667L, 1.0L}, false},
      {{0.0L, 0.27L, 0.0L, 0.9L}, {1.3L, 1.733L, 2.133L, 1.0L}, true},
      {{0.0L, -0.27L, 0.4L, 0.9L}, {1.3L, 1.733L, 2.133L, 1.0L}, true},
  };
  int atEight = 0, atTwentyFive = 0;
  for (const Row& r : rows) {
    stagework::NegSabSearchInput in;
    in.degreeThree = r.memberB;
    for (size_t k = 0; k < r.b.size(); ++k) in.b[k] = r.b[k];
    for (size_t k = 0; k < r.a.size(); ++k) in.a[k] = r.a[k];
    std::map<std::pair<int, int>, std::vector<long double>> runs;
    stagework::NegSabSearchHooks h;
    h.pass = [&](int a, int index, int pass, long double residual) {
      std::vector<long double>& v = runs[{a, index}];
      EXPECT_EQ(static_cast<int>(v.size()) + 1, pass);
      v.push_back(residual);
    };
    stagework::NegativeSabSearch(in, h);
    for (const auto& [key, v] : runs) {
      const int last = static_cast<int>(v.size());
      if (last >= 8 && v[7] > 9999.0L) {
        EXPECT_EQ(last, 8) << key.first << "/" << key.second;
        ++atEight;
      } else if (last >= 25 && v[24] > 500.0L) {
        EXPECT_EQ(last, 25) << key.first << "/" << key.second;
        ++atTwentyFive;
      } else {
        EXPECT_TRUE(last == 99 || v.back() <= 1e-10L) << key.first << "/" << key.second << " ends at " << last;
      }
    }
  }
  EXPECT_GT(atEight, 0);
  EXPECT_GT(atTwentyFive, 0);
}

// ---- whole circuits ----

class NegSabBuild : public active::Fixture {
 protected:
  // max |H| of the design over the gain scaling's band (20000 points) and at s = 0.
  static long double DesignPeak(const Actcir& c) {
    const long double W = c.design.referenceFrequency;
    long double lo = 0.05L * W, hi = 20.0L * W;
    if (c.design.lowPass) lo = 0.025L * W, hi = 2.0L * W;
    if (c.design.bandPass) lo = 0.5L * c.design.lowerEdge, hi = 2.0L * c.design.upperEdge;
    long double peak = Abs(workingFunction.valueAt(complexl(0.0L, 0.0L)));
    for (int k = 0; k <= 20000; ++k)
      peak = MaxLL(peak, Abs(workingFunction.valueAt(complexl(0.0L, lo * powl(hi / lo, k / 20000.0L)))));
    return peak;
  }

  // The product of the stages' networks is the design times the gain (the gain scaling
  // sets the peak to |gain|) at two frequencies, and has the design's shape.
  static void ExpectRealisesDesign(const Actcir& c, long double gain, const std::string& label) {
    const long double W = c.design.referenceFrequency;
    ASSERT_GT(c.count, 0) << label;
    const int last = c.count + (!c.noFinalStage && c.finalGain ? 1 : 0);
    const long double P = DesignPeak(c);
    const long double tolerance = std::fabs(P - 1.0L) < 1e-12L ? 1e-9L : 1e-3L;
    complexl ratio[2];
    int i = 0;
    for (long double x : {0.37L, 1.9L}) {
      const complexl s(0.0L, x * W);
      complexl h(1.0L, 0.0L);
      for (int k = 1; k <= last; ++k) h = h * FunctionOf(c.stage[k]).at(s);
      const complexl want = workingFunction.valueAt(s) * complexl(gain / P, 0.0L);
      ratio[i++] = h / want;
      EXPECT_LT(Abs(h - want) / Abs(want), tolerance) << label << " at " << static_cast<double>(x) << " W";
    }
    EXPECT_LT(Abs(ratio[0] - ratio[1]), 1e-9L) << label << ": the stages' product has the design's shape";
  }
};

TEST_F(NegSabBuild, CircuitsRealiseTheirDesigns) {
  struct Row {
    const char* label;
    void (*design)();
    long double ke;
    bool tCaps, alternateNotch, absorbFirst;
    bool refused = false;  // a stage the circuit cannot realise: the box, and no circuit
  };
  const Row rows[] = {
      {"butterworth 4 lp", [] { LowPass(2, 4); }, 0.0L, false, false, false},
      {"butterworth 4 hp", [] { HighPass(2, 4); }, 0.0L, false, false, false},
      {"butterworth 3 lp, absorb 1st orders", [] { LowPass(2, 3); }, 0.0L, false, false, true},
      {"butterworth 3 hp, absorb 1st orders", [] { HighPass(2, 3); }, 0.0L, false, false, true},
      {"butterworth 4 bp", [] { BandPass(2, 4); }, 0.0L, false, false, false},
      {"butterworth 4 bp, T Caps", [] { BandPass(2, 4); }, 0.0L, true, false, false},
      {"elliptic 4 lp", [] { LowPass(6, 4, 0.5L, 1.5L); }, 0.0L, false, false, false},
      // the alternate network realises no notch: the stages take the standard one
      {"elliptic 4 lp, alternate notch", [] { LowPass(6, 4, 0.5L, 1.5L); }, 0.0L, false, true, false},
      {"elliptic 4 hp", [] { HighPass(6, 4); working::Type(6, 4, 0.5L, 1.5L); }, 0.0L, false, false, false},
      {"elliptic 4 hp, alternate notch", [] { HighPass(6, 4); working::Type(6, 4, 0.5L, 1.5L); }, 0.0L, false, true, false},
      {"elliptic 5 lp, alternate notch, absorb 1st orders", [] { LowPass(6, 5, 0.5L, 1.5L); }, 0.0L, false, true, true},
  };
  for (const Row& r : rows)
    for (const long double ke : {0.0L, 3.0L}) {
      SetUp();
      r.design();
      ActiveBuildOptions o = active::PlainOptions();
      o.posEnhance = ke != 0.0L;
      o.enhanceRatio = ke;
      o.tCaps = r.tCaps;
      o.alternateNotch = r.alternateNotch;
      o.absorbFirstActive = r.absorbFirst;
      auto c = std::make_unique<Actcir>();
      const std::string label = std::string(r.label) + (ke != 0.0L ? ", Ke 3" : "");
      morvane::ClearErrorBoxReports();
      const StageOutcome out = Build(*c, 3, o);
      if (r.refused) {
        EXPECT_FALSE(out.built()) << label;
        const auto& boxes = morvane::ErrorBoxReports();
        ASSERT_EQ(boxes.size(), 1u) << label;
        EXPECT_EQ(boxes[0].heading, "Error");
        EXPECT_EQ(boxes[0].line1, "Stage " + std::to_string(out.stage) + " Cannot Be Realised");
        EXPECT_EQ(boxes[0].line2.value_or(""), "Negative SAB");
        continue;
      }
      ASSERT_TRUE(out.built()) << label << ": stage " << out.stage << " " << out.reason;
      int negSab = 0;
      for (int k = 1; k <= c->count; ++k) negSab += c->stage[k].type == 9;
      EXPECT_GT(negSab, 0) << label;
      EXPECT_EQ(c->alternateNotchDropped, r.alternateNotch) << label;
      for (int k = 1; k <= c->count; ++k) EXPECT_FALSE(c->stage[k].alt) << label << " stage " << k;
      ExpectRealisesDesign(*c, 1.0L, label);
    }
}

}  // namespace
