// The discrete sections a switched-capacitor build starts from: the merging of first-order
// FIR sections, the section gains, the values read back from sections given in z, and the
// whole preparation on the real main window against scipy's Chebyshev poles.
#include "circuitcommands/scsections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "active/responseat.h"
#include "app/designobjects.h"
#include "app/notice.h"
#include "circuitwindows/activewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "synthesis/bilinear.h"
#include "synthesis/recompute.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

polysl Poly(std::initializer_list<long double> ascending) {
  polysl p;
  p.degree = static_cast<int>(ascending.size()) - 1;
  int i = 0;
  for (long double c : ascending) p.c[i++] = c;
  return p;
}

// A set of `first` first-order sections (z - a)/z followed by `second` second-order ones.
std::unique_ptr<polyml> FirLikeSet(int first, int second) {
  auto set = std::make_unique<polyml>();
  set->count = first + second;
  set->section[0] = polys2l(Poly({1.0L}));
  for (int k = 1; k <= set->count; ++k) {
    const long double a = 0.01L * k;
    if (k <= first)
      set->section[k] = polys2l(Poly({-a, 1.0L}), Poly({0.0L, 1.0L}));
    else
      set->section[k] = polys2l(Poly({a, -0.5L, 1.0L}), Poly({0.0L, 0.0L, 1.0L}));
  }
  return set;
}

TEST(SwitchedCapSections, FirstOrderSectionsMergeDownToTheLimitAndNoFurther) {
  struct Case {
    const char* label;
    int first, second, count;
  };
  const Case cases[] = {
      {"at the limit: untouched", 40, 60, 100},
      {"over it: merged to exactly 100", 60, 60, 100},
      {"too few first orders: stays over", 1, 104, 105},
      {"just enough pairs", 10, 95, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    auto set = FirLikeSet(k.first, k.second);
    auto before = std::make_unique<polyml>(*set);
    MergeFirstOrderSections(*set);
    EXPECT_EQ(set->count, k.count);
    // Merging changes no value of the whole function.
    for (long double x : {0.3L, -1.7L, 2.5L}) {
      const complexl z(x, 0.4L);
      const complexl a = set->valueAt(z), b = before->valueAt(z);
      EXPECT_NEAR(double(std::hypot(a.re - b.re, a.im - b.im) / std::hypot(b.re, b.im)), 0.0, 1e-15);
    }
    for (int i = 1; i <= set->count; ++i) EXPECT_LE(set->section[i].denominator.degree, 2) << i;
  }
}

TEST(SwitchedCapSections, EqualGainsAreTheSignedCountThRoot) {
  struct Case {
    long double gain;
    int count;
    long double each;
  };
  for (const Case k : {Case{8.0L, 3, 2.0L}, Case{-8.0L, 3, -2.0L}, Case{16.0L, 4, 2.0L}, Case{0.0L, 4, 0.0L},
                       Case{5.0L, 1, 5.0L}}) {
    auto set = FirLikeSet(k.count, 0);
    set->poleQ[1] = set->poleFrequency[1] = set->zeroFrequency[1] = 3.0L;
    SetEqualSectionGains(*set, k.gain);
    for (int i = 1; i <= k.count; ++i) {
      EXPECT_NEAR(double(set->section[i].reservedValue), double(k.each), 1e-15) << double(k.gain);
      EXPECT_EQ(set->poleQ[i], -1.0L);
      EXPECT_EQ(set->poleFrequency[i], -1.0L);
      EXPECT_EQ(set->zeroFrequency[i], -1.0L);
    }
  }
}

TEST(SwitchedCapSections, GainsFromTheContinuousSections) {
  // n / d, reference 2: the ratio of the leading terms, times 2^(dd - nd) except for the
  // parallel switched-capacitor code 11.
  struct Case {
    const char* label;
    polysl n, d;
    long double cascade, parallel;
  };
  const Case cases[] = {
      {"numerator above: sign kept", Poly({1, 0, -3}), Poly({1, 2}), -0.75L, -1.5L},
      {"low pass", Poly({5}), Poly({4, 2, 1}), 5.0L, 1.25L},
      {"band pass, d1 = 0", Poly({0, -3}), Poly({4, 0, 1}), 6.0L, 3.0L},
      {"band pass", Poly({0, 3}), Poly({4, 2, 1}), 3.0L, 1.5L},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    auto w = std::make_unique<polyml>();
    w->count = 1;
    w->section[1] = polys2l(k.n, k.d);
    auto d = std::make_unique<polyml>();
    d->count = 1;
    SetSectionGainsFromContinuous(*w, *d, 10, 2.0);
    EXPECT_NEAR(double(d->section[1].reservedValue), double(k.cascade), 1e-15);
    SetSectionGainsFromContinuous(*w, *d, 11, 2.0);
    EXPECT_NEAR(double(d->section[1].reservedValue), double(k.parallel), 1e-15);
  }
}

TEST(SwitchedCapSections, ValuesOfSectionsGivenInZComeFromTheirBackTransform) {
  // Analog sections of known pole frequency, Q and zero frequency, mapped by the bilinear
  // transformation at T = 0.05 s: their values come back from the discrete sections.
  constexpr double T = 0.05;
  struct Case {
    const char* label;
    long double w, q, zero;  // zero -1: a low pass
  };
  const Case cases[] = {
      {"low pass", 3.0L, 0.8L, -1.0L},
      {"notch", 2.0L, 5.0L, 2.6L},
      {"zero beyond ten times w", 1.5L, 1.2L, 16.0L},
      {"first order", 4.0L, -1.0L, -1.0L},
  };
  auto shown = std::make_unique<polyml>();
  auto other = std::make_unique<polyml>();
  shown->count = other->count = static_cast<int>(std::size(cases)) + 1;
  for (int k = 1; k <= static_cast<int>(std::size(cases)); ++k) {
    const Case& c = cases[k - 1];
    polys2l s;
    if (c.q < 0)
      s = polys2l(Poly({c.w}), Poly({c.w, 1}));
    else if (c.zero < 0)
      s = polys2l(Poly({c.w * c.w}), Poly({c.w * c.w, c.w / c.q, 1}));
    else
      s = polys2l(Poly({c.zero * c.zero, 0, 1}), Poly({c.w * c.w, c.w / c.q, 1}));
    shown->section[k] = DiscretizeSectionBilinearAtPeriod(s, T, false);
    shown->section[k].design.samplePeriod = 0.0;  // read from the design's period
  }
  // A section with a pole at z = 0 has no analog values.
  const int last = shown->count;
  shown->section[last] = polys2l(Poly({1.0L}), Poly({0.0L, 1.0L}));
  SectionValuesFromDiscrete(*shown, *other, false, T);
  // The ordering moves first-order sections first: find each case by its pole frequency.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int found = 0;
    for (int k = 1; k <= shown->count; ++k)
      if (std::fabs(double(shown->poleFrequency[k] - c.w)) < 1e-9) found = k;
    ASSERT_GT(found, 0);
    EXPECT_NEAR(double(shown->poleQ[found]), double(c.q), 1e-10);
    const long double zero = c.zero > 10 * c.w ? -1.0L : c.zero;
    EXPECT_NEAR(double(shown->zeroFrequency[found]), double(zero), 1e-10);
  }
  // The other set takes the values at the positions the sections had before the ordering.
  for (int k = 1; k <= static_cast<int>(std::size(cases)); ++k)
    EXPECT_NEAR(double(other->poleFrequency[k]), double(cases[k - 1].w), 1e-10) << k;
  EXPECT_EQ(other->poleFrequency[last], -1.0L);
  EXPECT_EQ(other->poleQ[last], -1.0L);
  EXPECT_EQ(other->zeroFrequency[last], -1.0L);
}

class SwitchedSectionsOnTheWindow : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
    ASSERT_TRUE(switchedCapMode);
  }
};

TEST_F(SwitchedSectionsOnTheWindow, TheStagesCarryTheContinuousSectionValues) {
  // The sixth-order 1 dB Chebyshev low pass at 1 rad/s, switched at 16 Hz (about 100 rad/s).
  m->FilType->userClickItem(m->FilType->Items()->IndexOf("Chebyshev I"));
  type(m->Order, "6");
  type(m->Ripple, "1");
  type(m->Srate, "16");
  m->SwitchType->userClickItem(0);
  std::ifstream in(MORVANE_TEST_DATA "/scsections_chebyshev6.txt");
  ASSERT_TRUE(in.good());
  std::vector<std::pair<double, double>> poles;
  for (double w, q; in >> w >> q;) poles.emplace_back(w, q);
  ASSERT_EQ(poles.size(), 3u);

  m->DrawSwitchClick->userClick();
  TCirAct* w = *ActiveWindowHolder(*m, 10);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(discreteCascade.count, 3);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    for (const polyml* set : {&discreteCascade, &discreteParallel}) {
      EXPECT_NEAR(double(set->poleFrequency[k]) / poles[k - 1].first, 1.0, 1e-12);
      EXPECT_NEAR(double(set->poleQ[k]) / poles[k - 1].second, 1.0, 1e-12);
      EXPECT_EQ(set->zeroFrequency[k], -1.0L);
    }
    // The drawn stage values are the continuous ones.
    EXPECT_NEAR(double(w->shownCircuit.stage[k].wo) / poles[k - 1].first, 1.0, 1e-12);
    EXPECT_NEAR(double(w->shownCircuit.stage[k].Q) / poles[k - 1].second, 1.0, 1e-12);
  }
  // The discrete design is left to be built anew by its next consumer.
  EXPECT_FALSE(discreteFunction.valid);
  EXPECT_FALSE(discreteCascade.valid);
}

TEST_F(SwitchedSectionsOnTheWindow, AHighLowSplitServesTheBuildAlone) {
  // A fourth-order Butterworth band pass built with "High/Low Stages": the working cascade
  // keeps its band-pass sections for the continuous windows.
  m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf("Band Pass"));
  type(m->Order, "4");
  m->SwitchType->userClickItem(0);
  // Without prewarping the discrete build keeps the working cascade it was handed.
  if (m->SwAlias->Checked()) m->SwAlias->userClick();
  ASSERT_TRUE(m->SHiLoStages->Visible());
  if (!m->SHiLoStages->Checked()) m->SHiLoStages->userClick();
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  auto before = std::make_unique<polyml>(workingCascade);
  int bandSections = 0;
  for (int k = 1; k <= before->count; ++k)
    bandSections += before->section[k].numerator.degree == 1 && before->section[k].numerator.c[0] == 0.0L;
  ASSERT_GE(bandSections, 2);

  m->DrawSwitchClick->userClick();
  ASSERT_NE(*ActiveWindowHolder(*m, 10), nullptr);
  ASSERT_EQ(workingCascade.count, before->count);
  for (int k = 1; k <= before->count; ++k) {
    EXPECT_EQ(workingCascade.section[k].numerator.degree, before->section[k].numerator.degree) << k;
    for (int i = 0; i <= before->section[k].numerator.degree; ++i)
      EXPECT_EQ(workingCascade.section[k].numerator.c[i], before->section[k].numerator.c[i]) << k << " " << i;
  }
}

TEST_F(SwitchedSectionsOnTheWindow, AnFirDesignsSectionsShareTheGain) {
  m->SwFir->userClick();
  ASSERT_TRUE(firDesign);
  type(m->Sgain, "8");
  morvane::ClearErrorBoxReports();
  m->DrawSwitchClick->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  EXPECT_NE(*ActiveWindowHolder(*m, 10), nullptr);
  ASSERT_TRUE(firTaps.flag);
  const int n = discreteCascade.count;
  ASSERT_GE(n, 2);
  ASSERT_LE(n, firSectionLimit);
  const double each = std::pow(8.0, 1.0 / n);
  for (int k = 1; k <= n; ++k) {
    EXPECT_NEAR(double(discreteCascade.section[k].reservedValue), each, 1e-15) << k;
    EXPECT_EQ(discreteCascade.poleQ[k], -1.0L);
  }
  // The sections multiply back to the taps: sum h_i z^(i - N).
  const complexl z(0.6L, 0.3L);
  complexl taps{}, zn{1.0L, 0.0L};
  for (int i = 0; i <= firTaps.degree; ++i) {
    taps = taps + zn * firTaps.c[i];
    zn = zn * z;
  }
  complexl zN{1.0L, 0.0L};
  for (int i = 0; i < firTaps.degree; ++i) zN = zN * z;
  const complexl want = taps / zN, got = discreteCascade.valueAt(z);
  EXPECT_NEAR(double(std::hypot(got.re - want.re, got.im - want.im) / std::hypot(want.re, want.im)), 0.0, 1e-9);

  // The built circuit is the taps times the gain on the unit circle.
  TCirAct* w = *ActiveWindowHolder(*m, 10);
  ASSERT_NE(w, nullptr);
  const Actcir& c = w->shownCircuit;
  const long double T = c.design.samplePeriod;
  ASSERT_GT(T, 0.0L);
  for (long double x : {0.1L, 1.0L, 5.0L}) {
    const complexl u(std::cos(x * T), std::sin(x * T));
    complexl h{}, un{1.0L, 0.0L}, uN{1.0L, 0.0L};
    for (int i = 0; i <= firTaps.degree; ++i) {
      h = h + un * firTaps.c[i];
      un = un * u;
    }
    for (int i = 0; i < firTaps.degree; ++i) uN = uN * u;
    const complexl expect = h / uN * 8.0L, circuit = ActiveResponseAt(c, x, false);
    EXPECT_NEAR(double(std::hypot(circuit.re - expect.re, circuit.im - expect.im) / std::hypot(expect.re, expect.im)),
                0.0, 1e-6)
        << double(x);
  }
}

}  // namespace
