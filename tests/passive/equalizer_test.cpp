// All-pass equaliser sections: each section of a ladder, cut out with its bridge and
// terminated in 1 ohm at both ends, has the all-pass response of its root and an input
// impedance of 1 ohm, by a nodal analysis of the bridged tee written here.
#include <gtest/gtest.h>

#include <cmath>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "tests/passive/ladder_fixture.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;

namespace {

using Fixture = ladder::Fixture;

complexl Impedance(const circuit& c, int k, complexl s) {
  const complexl one(1.0L, 0.0L);
  if (c.kind[k] == 1) return s * c.value[k];
  if (c.kind[k] == 0) return one / (s * c.value[k]);
  return s * c.resonatorL[k] + one / (s * c.resonatorC[k]);  // a shunt arm: L and C in series
}

// The section at k - 2 .. k between 1-ohm terminations: 2 V_out/E and the input impedance.
void Section(const circuit& c, int k, long double w, complexl& h, complexl& zin) {
  const complexl s(0.0L, w), one(1.0L, 0.0L), zero(0.0L, 0.0L);
  complexl z1 = Impedance(c, k - 2, s), z3 = Impedance(c, k - 1, s), z2 = Impedance(c, k, s);
  if (c.coupling[k - 2] > 0) {
    // Coupled halves L' with the mutual inductance -L': the tee 2L' / -L' / 2L'.
    z1 = s * (2.0L * c.value[k - 2]);
    z2 = s * (2.0L * c.value[k]);
    z3 = z3 - s * c.value[k - 2];
  }
  complexl yb = zero;
  if (c.equalizerMember[k - 2])
    yb = c.sectionPart[k - 2] == 0 ? s * c.pairValueA[k - 2] : one / (s * c.pairValueA[k - 2]);
  const complexl y1 = one / z1, y2 = one / z2, y3 = one / z3;
  // Nodes: input, middle, output; E = 1 behind 1 ohm, a 1-ohm load.
  const complexl a[3][3] = {{one + y1 + yb, -y1, -yb}, {-y1, y1 + y2 + y3, -y2}, {-yb, -y2, yb + y2 + one}};
  const complexl rhs[3] = {one, zero, zero};
  auto det = [](const complexl m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const complexl d = det(a);
  complexl v[3];
  for (int col = 0; col < 3; ++col) {
    complexl m[3][3];
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) m[r][q] = q == col ? rhs[r] : a[r][q];
    v[col] = det(m) / d;
  }
  h = v[2] * 2.0L;
  zin = v[0] / (one - v[0]);
}

TEST_F(Fixture, EverySectionIsAnAllPassOfItsRoot) {
  const complexl roots[] = {complexl(1.0L, 0.0L), complexl(0.8L, 0.3L), complexl(0.4L, 0.9L), complexl(0.2L, 1.5L)};
  Build(butterworth, 3, 0.0L, 1.0, 1.0);
  equalizerZeros = rootl(4);
  for (int i = 0; i < 4; ++i) equalizerZeros.root[i + 1] = roots[i];
  Synthesize();
  ASSERT_EQ(ladderSynthesisOk, 1);
  ASSERT_EQ(A().elementCount, 3 + 12);
  // The real root: coupled inductors 1/(2 sigma), a shunt capacitor 2/sigma.
  EXPECT_EQ(A().coupling[4], 6);
  EXPECT_EQ(A().coupling[6], -4);
  EXPECT_PRED3(NearL, A().value[4], 0.5L, 1e-18L);
  EXPECT_PRED3(NearL, A().value[5], 2.0L, 1e-18L);
  EXPECT_EQ(A().kind[5], 0);
  // Q 0.534: the inductor form, coupled; the other two: the capacitor form.
  EXPECT_EQ(A().sectionPart[7], 0);
  EXPECT_GT(A().coupling[7], 0);
  EXPECT_EQ(A().sectionPart[10], 1);
  EXPECT_EQ(A().sectionPart[13], 1);
  for (int i = 0; i < 4; ++i) {
    const int k = 6 + 3 * i;
    const long double sigma = roots[i].re, w2 = roots[i].re * roots[i].re + roots[i].im * roots[i].im;
    for (long double w : {0.1L, 0.7L, 1.0L, 1.6L, 4.0L}) {
      complexl h, zin;
      Section(A(), k, w, h, zin);
      const complexl s(0.0L, w);
      const complexl want = i == 0 ? (s - complexl(sigma, 0)) / (s + complexl(sigma, 0))
                                   : (s * s - s * (2 * sigma) + complexl(w2, 0)) / (s * s + s * (2 * sigma) + complexl(w2, 0));
      // The sign of a section's transmission is its own; the all-pass is its magnitude
      // and phase up to that sign.
      const long double sign = (h.re * want.re + h.im * want.im) < 0.0L ? -1.0L : 1.0L;
      EXPECT_PRED3(NearL, h.re * sign, want.re, 1e-12L) << "section " << i << " at " << double(w);
      EXPECT_PRED3(NearL, h.im * sign, want.im, 1e-12L) << "section " << i << " at " << double(w);
      EXPECT_PRED3(NearL, zin.re, 1.0L, 1e-12L) << "section " << i << " at " << double(w);
      EXPECT_PRED3(NearL, zin.im, 0.0L, 1e-12L) << "section " << i << " at " << double(w);
    }
    if (i > 0) {
      EXPECT_EQ(A().qFrequency[k - 1], 1.0L / sqrtl(AbsL(A().resonatorL[k - 1] * A().resonatorC[k - 1])));
    }
  }
  equalizerZeros = rootl{};
}

TEST_F(Fixture, ASectionThatWouldPassSixtyElementsIsRefused) {
  Build(butterworth, 3, 0.0L, 1.0, 1.0);
  // A ladder function of degree 58 (its values do not matter here).
  ladderFunction.numerator = polyl::monomial(1.0L, 58) + 1.0L;
  ladderFunction.denominator = polyl::monomial(1.0L, 57) + 1.0L;
  equalizerZeros = rootl(1);
  equalizerZeros.root[1] = complexl(0.5L, 0.5L);
  morvane::ClearErrorBoxReports();
  Synthesize();
  EXPECT_EQ(ladderSynthesisOk, 0);
  ASSERT_FALSE(morvane::ErrorBoxReports().empty());
  EXPECT_EQ(morvane::ErrorBoxReports().back().line1, "Filter Circuit");
  EXPECT_EQ(morvane::ErrorBoxReports().back().line2.value_or(""), "Is Too Large to Synthesize");
  equalizerZeros = rootl{};
}


// The form of a section by its Q: up to 1.01 in the band classes (the root after the band
// transformation), up to 1.05 otherwise, the inductor form with its capacitor bridge; above,
// the capacitor form. Each is the all-pass of its root. A real root sigma of a band pass at
// centre 1 and relative width b becomes the unit root of Q 1 / (sigma b).
TEST_F(Fixture, TheSectionsFormFollowsItsQAndItsClassesThreshold) {
  struct Case {
    char cls;
    long double q;
    int sectionPart;  // 0 inductor form, 1 capacitor form
  };
  const Case cases[] = {{'p', 1.0099L, 0}, {'p', 1.0101L, 1}, {'p', 1.03L, 1}, {'p', 0.9L, 0},
                        {'l', 1.03L, 0},   {'l', 1.0499L, 0}, {'l', 1.0501L, 1}};
  const long double b = 0.3L;
  for (const Case& c : cases) {
    Build(butterworth, 3, 0.0L, 1.0, 1.0, c.cls, static_cast<double>(b));
    equalizerZeros = rootl(1);
    // The unit root of Q q, as listed for a low pass; for the band pass, the real root
    // whose transformed root it is.
    const long double sigma = 1.0L / (2.0L * c.q);
    equalizerZeros.root[1] = c.cls == 'p' ? complexl(1.0L / (c.q * b), 0.0L) : complexl(sigma, sqrtl(1.0L - sigma * sigma));
    Synthesize();
    ASSERT_EQ(ladderSynthesisOk, 1);
    const int k = c.cls == 'p' ? 2 * 3 + 3 : 3 + 3;
    ASSERT_EQ(A().elementCount, k) << c.cls << " Q " << double(c.q);
    EXPECT_EQ(A().sectionPart[k - 2], c.sectionPart) << c.cls << " Q " << double(c.q);
    EXPECT_PRED3(NearL, A().pairValueD[k - 2], 1.0L, 1e-15L);
    for (long double w : {0.2L, 0.8L, 1.0L, 1.3L, 5.0L}) {
      complexl h, zin;
      Section(A(), k, w, h, zin);
      const complexl s(0.0L, w), one(1.0L, 0.0L);
      const complexl want = (s * s - s / c.q + one) / (s * s + s / c.q + one);
      const long double sign = (h.re * want.re + h.im * want.im) < 0.0L ? -1.0L : 1.0L;
      EXPECT_PRED3(NearL, h.re * sign, want.re, 1e-12L) << c.cls << " Q " << double(c.q) << " at " << double(w);
      EXPECT_PRED3(NearL, h.im * sign, want.im, 1e-12L) << c.cls << " Q " << double(c.q) << " at " << double(w);
      EXPECT_PRED3(NearL, zin.re, 1.0L, 1e-12L) << c.cls << " Q " << double(c.q) << " at " << double(w);
    }
  }
  equalizerZeros = rootl{};
}

}  // namespace
