// The Chebyshev II, elliptic and Hourglass prototypes through EnsurePrototype, against
// scipy's cheb2ap and ellipap and mpmath's elliptic nome (tests/prototype/data/stopband.txt,
// from tests/prototype/gen_stopband_reference.py), closed forms and the invariants of each
// response.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "numeric/mathl.h"
#include "poly/rootl.h"
#include "prototype/asymmetric.h"
#include "prototype/chebyshev2.h"
#include "prototype/elliptic.h"
#include "prototype/evenorder.h"
#include "prototype/hourglass.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/stopband_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;
using stopband::Db;
using stopband::K;
using stopband::Ref;

namespace {

using StopBandTest = stopband::Fixture;

std::vector<complexl> RootsOf(const std::string& name) { return protoref::Roots(protoref::One(Ref(), name)); }

std::string Label(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

// The roots by the scaled finder (no conditioning, closed forms or even reduction), for
// which the tables' tolerances are set.
::testing::AssertionResult RootsMatch(const polyl& p, const std::vector<complexl>& want, long double tolerance) {
  return protoref::RootsMatch(FindRootsScaled(p), want, tolerance);
}

// The poles and zeros of H against a reference.
::testing::AssertionResult ZerosAndPoles(const std::string& zeros, const std::string& poles, long double tolerance) {
  auto z = RootsMatch(protoFunction.numerator, RootsOf(zeros), tolerance);
  if (!z) return z << " (zeros of " << zeros << ")";
  auto p = RootsMatch(protoFunction.denominator, RootsOf(poles), tolerance);
  if (!p) return p << " (poles of " << poles << ")";
  return ::testing::AssertionSuccess();
}

TEST_F(StopBandTest, ChebyshevIIIsScipysPrototypeScaledToTheStopBandRatio) {
  int read = 0;
  for (int n = 1; n <= 20; ++n) {
    for (double rho : {1.2, 1.5, 2.0, 3.0}) {
      SetUp();
      Design(4, n, rho);
      Rebuild();
      ASSERT_TRUE(protoFunction.valid) << n;
      const std::string label = std::to_string(n) + "_" + Label(rho);
      // At order 20 the poles are limited to a few 1e-12 by the conditioning of the
      // squared magnitude in monomial form.
      EXPECT_TRUE(ZerosAndPoles("cheb2z " + label, "cheb2p " + label, n < 20 ? 1e-12L : 5e-12L)) << label;
      EXPECT_TRUE(RelL(Abs(protoFunction.valueAt(complexZero)), 1.0L, 1e-15L)) << label;
      EXPECT_TRUE(NearL(Db(1.0L), -3.0102999566398120L, 1e-9L)) << label;
      const long double rs = protoref::One(Ref(), "cheb2rs " + label)[0];
      EXPECT_TRUE(RelL(-Db(rho), rs, 1e-9L)) << label;
      EXPECT_TRUE(RelL(stopBandAttenReached, rs, 1e-9L)) << label;
      ++read;
    }
  }
  EXPECT_EQ(read, 80);
}


// The transmission zeros the prototype extracts at high orders, where the numerator's top
// coefficient falls to 1e-11 (n = 14) and 1e-16 (n = 20) of its constant: every pair,
// j rho / cos((2k - 1) pi / (2n)), on the axis.
TEST_F(StopBandTest, ChebyshevIITransmissionZerosOfHighOrdersAreTheClosedForm) {
  const long double pi = 3.14159265358979323846264338327950288L;
  for (int n : {14, 16, 20}) {
    SetUp();
    Design(4, n, 3.0L);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << n;
    ASSERT_EQ(protoZeros.count, n / 2) << n;
    std::vector<long double> found;
    for (int i = 1; i <= protoZeros.count; ++i) {
      EXPECT_EQ(protoZeros.root[i].re, 0.0L) << n << " zero " << i;
      found.push_back(protoZeros.root[i].im);
    }
    std::sort(found.begin(), found.end());
    for (int k = 1; k <= n / 2; ++k) {
      const long double want = 3.0L / cosl((2 * k - 1) * pi / (2 * n));
      EXPECT_TRUE(RelL(found[static_cast<std::size_t>(k - 1)], want, 1e-13L)) << n << " zero " << k;
    }
  }
}

TEST_F(StopBandTest, ChebyshevIIThirdOrderHasItsClosedFormZeroAndLevels) {
  Design(4, 3, 2.0L);
  Rebuild();
  const rootl zeros = FindRootsScaled(protoFunction.numerator);
  ASSERT_EQ(zeros.count, 2);
  EXPECT_TRUE(RelL(AbsL(zeros.root[1].im), 2.0L / cosl(3.14159265358979323846L / 6.0L), 1e-15L));
  EXPECT_TRUE(NearL(Db(1.0L), -3.010299957L, 1e-9L));
  EXPECT_TRUE(NearL(Db(2.0L), -28.30588669L, 1e-8L));
}

// The stop band by its attenuation: rho = cosh(acosh(a/eps)/n) goes into stopBandRatio,
// and the design is eps down at 1 rad/s and A down at rho, its least stop-band attenuation.
TEST_F(StopBandTest, ChebyshevIIByAttenuationWritesTheSolvedRatio) {
  struct Case {
    int n;
    double a, cut;
    const char* label;
  } cases[] = {{4, 40, 0.0, "4_40_3.010299956639812"}, {4, 40, -1.0, "4_40_1"}, {3, 30, -0.5, "3_30_0.5"},
               {7, 60, -0.1, "7_60_0.1"}};
  for (const Case& c : cases) {
    SetUp();
    Design(4, c.n, 1.5L);
    ByAttenuation(c.a);
    if (c.cut != 0.0) CutOff(c.cut);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << c.label;
    const std::vector<long double> want = protoref::One(Ref(), std::string("cheb2att ") + c.label);
    EXPECT_TRUE(RelL(stopBandRatio, want[0], 1e-15L)) << c.label;
    const long double cut = c.cut == 0.0 ? -3.0102999566398120L : c.cut;
    EXPECT_TRUE(NearL(Db(1.0L), cut, 1e-9L)) << c.label;
    EXPECT_TRUE(NearL(Db(stopBandRatio), -c.a, 1e-8L)) << c.label;
    EXPECT_TRUE(NearL(stopBandAttenReached, c.a, 1e-8L)) << c.label;
    // No stop-band level above -A anywhere beyond the edge.
    for (long double w = stopBandRatio; w < 20.0L * stopBandRatio; w *= 1.01L) {
      ASSERT_LE(Db(w), -c.a + 1e-8L) << c.label << " at " << static_cast<double>(w);
    }
  }
}

TEST_F(StopBandTest, EllipticFixedPointIsScipysEllipapWithTheDegreeEquationsAttenuation) {
  int read = 0;
  for (const auto& [name, values] : Ref()) {
    if (name.rfind("elliprs ", 0) != 0) continue;
    const std::string label = name.substr(8);
    int n = 0;
    double rho = 0.0, rp = 0.0;
    ASSERT_EQ(std::sscanf(label.c_str(), "%d_%lf_%lf", &n, &rho, &rp), 3);
    SetUp();
    Design(6, n, rho, rp);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << label;
    EXPECT_TRUE(ZerosAndPoles("ellipz " + label, "ellipp " + label, 1e-10L)) << label;
    const long double rs = values[0];
    const bool even = n % 2 == 0;
    EXPECT_TRUE(RelL(Abs(protoFunction.valueAt(complexZero)), 1.0L, 1e-15L)) << label;
    EXPECT_TRUE(NearL(Db(1.0L), even ? 0.0L : -rp, 1e-9L)) << label;
    EXPECT_TRUE(NearL(Db(rho), -(rs - (even ? rp : 0.0L)), 1e-7L)) << label;
    // Each transmission zero is rho divided by a reflection zero: the largest reflection
    // zero pairs with the lowest transmission zero.
    const rootl refl = FindRootsScaled(classicalProto.numerator);
    const rootl trans = FindRootsScaled(classicalProto.denominator);
    std::vector<long double> r, t;
    for (int i = 1; i <= refl.count; ++i) {
      if (refl.root[i].im > 1e-9L) r.push_back(refl.root[i].im);
    }
    for (int i = 1; i <= trans.count; ++i) {
      if (trans.root[i].im > 0.0L) t.push_back(trans.root[i].im);
    }
    std::sort(r.begin(), r.end());
    std::sort(t.begin(), t.end(), std::greater<>());
    ASSERT_EQ(r.size(), t.size()) << label;
    for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(RelL(r[i] * t[i], rho, 1e-10L)) << label << " pair " << i;
    // Equiripple: |K| stays within 1 on the pass band and reaches K(rho) at its least
    // beyond the edge.
    const long double floor = K(rho);
    for (long double w = 0.0L; w <= 1.0L; w += 1.0L / 4096.0L) ASSERT_LE(K(w), 1.0L + 1e-9L) << label;
    for (long double w = rho; w < 40.0L * rho; w *= 1.001L) ASSERT_GE(K(w), floor * (1.0L - 1e-9L)) << label;
    ++read;
  }
  EXPECT_EQ(read, 9);
}

TEST_F(StopBandTest, EllipticFifthOrderHasThePublishedPolesAndReflectionZeros) {
  Design(6, 5, 2.0L, 1.0L);
  Rebuild();
  const rootl poles = FindRootsScaled(protoFunction.denominator);
  const complexl want[] = {{-0.31259888258L, 0.0L},
                           {-0.23233810994L, 0.646439884722L},
                           {-0.23233810994L, -0.646439884722L},
                           {-0.077624597428L, 0.992913576112L},
                           {-0.077624597428L, -0.992913576112L}};
  for (const complexl& p : want) {
    long double best = 1.0L;
    for (int i = 1; i <= poles.count; ++i) best = MinLL(best, Abs(poles.root[i] - p));
    EXPECT_LT(best, 1e-11L) << static_cast<double>(p.re) << " " << static_cast<double>(p.im);
  }
  const rootl refl = FindRootsScaled(classicalProto.numerator);
  std::vector<long double> r;
  for (int i = 1; i <= refl.count; ++i) {
    if (refl.root[i].im >= 0.0L) r.push_back(refl.root[i].im);
  }
  std::sort(r.begin(), r.end());
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(NearL(r[0], 0.0L, 1e-15L));
  EXPECT_TRUE(RelL(r[1], 0.615232250793L, 1e-11L));
  EXPECT_TRUE(RelL(r[2], 0.957282923675L, 1e-11L));
}

TEST_F(StopBandTest, EllipticRatioFromTheAttenuationIsTheSeriesSolution) {
  int read = 0;
  for (const auto& [name, values] : Ref()) {
    if (name.rfind("ratio ", 0) != 0) continue;
    const std::string label = name.substr(6);
    int n = 0;
    double rp = 0.0, a = 0.0;
    ASSERT_EQ(std::sscanf(label.c_str(), "%d_%lf_%lf", &n, &rp, &a), 3);
    const long double asked = n % 2 == 0 ? a + rp : a;
    for (bool forceRoots : {false, true}) {
      long double ratio = 0.0L;
      ASSERT_TRUE(EllipticRatioFromAttenuation(n, rp, asked, ratio, forceRoots)) << label;
      EXPECT_TRUE(RelL(ratio, values[0], 1e-12L)) << label << (forceRoots ? " by the roots" : " by Newton");
      EXPECT_TRUE(RelL(ratio, values[1], MaxLL(1e-5L, values[2]))) << label;
    }
    // Through the builder: solved, written into every copy, and an exact design there
    // reaches the tabulated attenuation.
    SetUp();
    Design(6, n, 1.5L, rp);
    ByAttenuation(a);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << label;
    EXPECT_TRUE(stopBandRatioSolved) << label;
    EXPECT_TRUE(RelL(stopBandRatio, values[0], 1e-12L)) << label;
    EXPECT_EQ(stopBandRatioEntered, stopBandRatio) << label;
    EXPECT_EQ(stopBandRatioFound, stopBandRatio) << label;
    EXPECT_TRUE(RelL(stopBandFrequency, values[0], 1e-12L)) << label;
    const long double belowPeak = -Db(stopBandRatio) + (n % 2 == 0 ? rp : 0.0);
    EXPECT_TRUE(NearL(belowPeak, values[3], 2e-6L)) << label;
    ++read;
  }
  EXPECT_EQ(read, 6);
  // A ripple far above the attenuation has no nome in (0, 1): the ratio stays.
  long double ratio = 1.5L;
  EXPECT_FALSE(EllipticRatioFromAttenuation(3, 80.0L, 1.0L, ratio));
  EXPECT_EQ(ratio, 1.5L);
  ClassicalInputs in = Inputs(6, 3, 1.5L, 80.0L);
  in.stopBandByAtten = true;
  in.stopBandAtten = 1.0;
  const ClassicalResult unsolved = EllipticPrototypeFunction(in, param{});
  EXPECT_TRUE(unsolved.function.valid);
  ASSERT_TRUE(unsolved.stopBandRatioSolved.has_value());
  EXPECT_FALSE(*unsolved.stopBandRatioSolved);
  EXPECT_EQ(unsolved.stopBandRatio.value_or(in.stopBandRatio), 1.5L);
}

TEST_F(StopBandTest, HourglassIsAnEllipticOfSquaredSelectivityCentredOnOne) {
  int read = 0;
  for (const auto& [name, values] : Ref()) {
    if (name.rfind("hourrr ", 0) != 0) continue;
    const std::string label = name.substr(7);
    int n = 0;
    double rho = 0.0;
    ASSERT_EQ(std::sscanf(label.c_str(), "%d_%lf", &n, &rho), 2);
    SetUp();
    Design(5, n, rho);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << label;
    EXPECT_TRUE(ZerosAndPoles("hourz " + label, "hourp " + label, 1e-10L)) << label;
    const rootl poles = FindRootsScaled(protoFunction.denominator);
    for (int i = 1; i <= poles.count; ++i) EXPECT_TRUE(NearL(Abs(poles.root[i]), 1.0L, 1e-12L)) << label;
    for (long double w : {0.3L, 0.7L, 2.0L, 5.0L}) EXPECT_TRUE(NearL(K(w) * K(1.0L / w), 1.0L, 1e-12L)) << label;
    const long double rp = values[0];
    const long double rs = values[1];
    const bool even = n % 2 == 0;
    EXPECT_TRUE(NearL(Db(1.0L), -3.0102999566398120L + (even ? rp : 0.0L), 1e-8L)) << label;
    EXPECT_TRUE(NearL(-Db(rho), rs - (even ? rp : 0.0L), 1e-7L)) << label;
    const rootl refl = FindRootsScaled(classicalProto.numerator);
    std::vector<long double> r;
    for (int i = 1; i <= refl.count; ++i) {
      if (refl.root[i].im >= 0.0L) r.push_back(refl.root[i].im);
    }
    std::sort(r.begin(), r.end());
    ASSERT_EQ(r.size(), values.size() - 2) << label;
    for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(NearL(r[i], values[i + 2], 1e-10L)) << label << " zero " << i;
    ++read;
  }
  EXPECT_EQ(read, 8);
}

TEST_F(StopBandTest, HourglassWorksWithRatioOneTwoWhereTheRatioIsNotAboveOne) {
  const poly2l reference = HourglassPrototypeFunction(Inputs(5, 5, 1.2L)).function;
  for (long double ratio : {1.0L, 0.8L}) {
    const ClassicalResult symmetric = HourglassPrototypeFunction(Inputs(5, 5, ratio));
    EXPECT_TRUE(protoref::CoefficientsNear(symmetric.function.numerator, reference.numerator, 0.0L));
    EXPECT_TRUE(protoref::CoefficientsNear(symmetric.function.denominator, reference.denominator, 0.0L));
    EXPECT_FALSE(symmetric.stopBandRatio.has_value());
    ClassicalInputs in = Inputs(5, 4, ratio);
    in.filterOrderHi = 2;
    in.bandPassClass = true;
    in.lowPassClass = false;
    in.passBandWidth = 0.5;
    in.lowerBandEdge = (std::sqrt(4.25) - 0.5) / 2.0;
    in.upperBandEdge = in.lowerBandEdge + 0.5;
    const ClassicalResult asymmetric = HourglassPrototypeFunction(in);
    ASSERT_TRUE(asymmetric.stopBandRatio.has_value());
    EXPECT_EQ(*asymmetric.stopBandRatio, 1.2L);
  }
}

// The imaginary parts of the roots of p on the upper axis (the origin included), ascending.
std::vector<long double> AxisRoots(const polyl& p) {
  const rootl r = FindRootsScaled(p);
  std::vector<long double> out;
  for (int i = 1; i <= r.count; ++i) {
    if (r.root[i].im >= 0.0L && AbsL(r.root[i].re) < 1e-9L) out.push_back(r.root[i].im);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// |k(j W)| / |reference(j w(W))| is one constant over the axis.
template <class Map>
::testing::AssertionResult SubstitutionHolds(const poly2l& k, const poly2l& reference, Map w, long double tolerance) {
  long double ratio = 0.0L;
  for (long double big : {0.2L, 0.5L, 0.9L, 1.3L, 2.0L, 5.0L}) {
    const long double r = Abs(k.valueAt(complexl(0.0L, big))) / Abs(reference.valueAt(complexl(0.0L, w(big))));
    if (ratio == 0.0L) ratio = r;
    if (AbsL(r / ratio - 1.0L) > tolerance) {
      return ::testing::AssertionFailure() << "at " << static_cast<double>(big) << " the ratio is "
                                           << static_cast<double>(r) << ", not " << static_cast<double>(ratio);
    }
  }
  return ::testing::AssertionSuccess();
}

// The even-order modification of an elliptic design: each mapping is a substitution of
// the frequency axis, and the second pass pre-distorts the ratio so that the final edge
// lands near the asked one.
TEST_F(StopBandTest, EvenOrderModificationOfTheEllipticIsTwoSubstitutionsOfTheAxis) {
  const poly2l first = EllipticPrototypeFunction(Inputs(6, 4, 1.5L, 1.0L), param{}).function;
  poly2l k = first;
  EvenOrderMapping mapping;
  mapping.mapConstant = -2.25L;  // s^2 at the edge, as the builder hands it to the mappings
  const long double a = AxisRoots(first.numerator)[0];
  EXPECT_TRUE(RelL(a, 1.5L / AxisRoots(first.denominator).back(), 1e-12L));
  EXPECT_TRUE(RelL(a, 0.4312319852L, 1e-9L));
  rootl mapped;
  evenOrderPassBandTransform(k, mapped, mapping);
  const poly2l passMapped = k;
  EXPECT_TRUE(SubstitutionHolds(
      passMapped, first, [a](long double w) { return SqrtL(w * w * (1.0L - a * a) + a * a); }, 1e-12L));
  const long double b = AxisRoots(passMapped.denominator).back();
  EXPECT_TRUE(RelL(b, 3.825553885L, 1e-9L));
  long double r = 1.5L;
  evenOrderTransform(k, r, false, 0.0L, 0.0L, mapping);
  EXPECT_TRUE(SubstitutionHolds(
      k, passMapped, [b](long double w) { return w * b / SqrtL(b * b - 1.0L + w * w); }, 1e-12L));
  // The edge 1.5 through both mappings, and the factor of the second pass.
  const long double e2 = (2.25L - a * a) / (1.0L - a * a);
  EXPECT_TRUE(RelL(SqrtL(e2 * (b * b - 1.0L) / (b * b - e2)), 1.69036867482L, 1e-10L));
  EXPECT_TRUE(RelL(SqrtL(AbsL(mapping.mapConstant)), 1.69036867482L, 1e-10L));
  EXPECT_TRUE(RelL(r, 0.90461876986L, 1e-10L));

  // The whole design: two passes, the second with 1.5 r.
  SetUp();
  Design(6, 4, 1.5L, 1.0L);
  evenOrderModification = 1;
  controls.evenPass = {true, true};
  controls.evenStop = {true, true};
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  EXPECT_TRUE(RelL(evenOrderMapConstant, 1.51218376863L, 1e-10L));
  const std::vector<long double> refl = AxisRoots(classicalProto.numerator);
  ASSERT_EQ(refl.size(), 3u);
  EXPECT_EQ(refl[0], 0.0L);
  EXPECT_EQ(refl[1], 0.0L);
  const std::vector<long double> nulls = AxisRoots(protoFunction.numerator);
  ASSERT_EQ(nulls.size(), 1u);
  EXPECT_TRUE(RelL(nulls[0], 1.629840802L, 1e-9L));
  EXPECT_TRUE(RelL(Abs(protoFunction.valueAt(complexZero)), 1.0L, 1e-15L));
  EXPECT_TRUE(NearL(Db(1.0L), -1.0L, 1e-9L));
  for (long double w = 0.0L; w <= 1.0L; w += 1.0L / 1024.0L) {
    ASSERT_LE(Db(w), 1e-12L);
    ASSERT_GE(Db(w), -1.0L - 1e-9L);
  }
  EXPECT_TRUE(NearL(-Db(evenOrderMapConstant), 34.55494559L, 1e-7L));
  for (long double w = evenOrderMapConstant; w < 100.0L; w *= 1.002L) ASSERT_LE(Db(w), -34.55494559L + 1e-7L);
  EXPECT_TRUE(NearL(stopBandAttenReached, 34.55494559L, 1e-7L));

  // "Mod Pass" alone: the pass-band mapping only, one pass.
  SetUp();
  Design(6, 4, 1.5L, 1.0L);
  evenOrderModification = 1;
  controls.evenPass = {true, true};
  Rebuild();
  EXPECT_EQ(AxisRoots(protoFunction.numerator).size(), 2u);
  EXPECT_TRUE(RelL(evenOrderMapConstant, SqrtL(e2), 1e-12L));
}

TEST_F(StopBandTest, EvenOrderModificationByAttenuationRunsOnePass) {
  Design(6, 4, 1.5L, 1.0L);
  ByAttenuation(40.0);
  evenOrderModification = 1;
  controls.evenPass = {true, true};
  controls.evenStop = {true, true};
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  const long double solved = stopBandRatioFound;
  // The edge of one pass: the solved ratio through both mappings of its own first pass.
  const long double edge = evenOrderMapConstant;
  long double r = solved;
  poly2l k = EllipticPrototypeFunction(Inputs(6, 4, solved, 1.0L), param{}).function;
  EvenOrderMapping mapping;
  mapping.mapConstant = -solved * solved;
  rootl mapped;
  evenOrderPassBandTransform(k, mapped, mapping);
  evenOrderTransform(k, r, false, 0.0L, 0.0L, mapping);
  EXPECT_TRUE(RelL(edge, SqrtL(AbsL(mapping.mapConstant)), 1e-12L));
}

// Chebyshev II and Hourglass follow the same rules: the highest transmission pair goes to
// infinity, and the Chebyshev II edge starts its least stop-band attenuation. (The
// Hourglass maps the entered edge, not the one its pass-band mapping moved, so its
// reported edge is not where its least attenuation starts.)
TEST_F(StopBandTest, EvenOrderModificationOfChebyshevIIAndHourglass) {
  for (int type : {4, 5}) {
    SetUp();
    Design(type, 4, 1.5L);
    evenOrderModification = 1;
    controls.evenPass = {true, true};
    controls.evenStop = {true, true};
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << type;
    EXPECT_EQ(AxisRoots(protoFunction.numerator).size(), 1u) << type;
    EXPECT_EQ(AxisRoots(classicalProto.numerator)[0], 0.0L) << type;
    const long double edge = evenOrderMapConstant;
    EXPECT_GT(edge, 1.4L) << type;
    EXPECT_LT(edge, 1.7L) << type;
    if (type == 4) {
      for (long double w = edge; w < 100.0L; w *= 1.002L) ASSERT_LE(Db(w), Db(edge) + 1e-9L);
    }
    EXPECT_TRUE(NearL(Db(1.0L), -3.0102999566398120L, 1e-9L)) << type;
  }
}

// The local minima of |K| on a fine logarithmic grid over (from, to).
std::vector<long double> LocalMinima(long double from, long double to) {
  std::vector<long double> out;
  const long double step = 1.00002L;
  long double a = K(from), b = K(from * step);
  for (long double w = from * step * step; w < to; w *= step) {
    const long double c = K(w);
    if (b < a && b <= c) out.push_back(b);
    a = b;
    b = c;
  }
  return out;
}

::testing::AssertionResult AllEqual(const std::vector<long double>& v, long double tolerance) {
  if (v.empty()) return ::testing::AssertionFailure() << "no minimum";
  for (long double x : v) {
    if (AbsL(x / v[0] - 1.0L) > tolerance) {
      return ::testing::AssertionFailure() << static_cast<double>(x) << " against " << static_cast<double>(v[0]);
    }
  }
  return ::testing::AssertionSuccess();
}

// Asymmetric band passes (n = 4, h = 2, centre 1, width 0.5): |K| equiripple in the band,
// equal minima within each stop band, and the edges as each type places them.
TEST_F(StopBandTest, AsymmetricDesignsAreEquirippleInEveryBand) {
  for (int type : {4, 5, 6}) {
    SetUp();
    Design(type, 4, 1.5L, 1.0L);
    AsymmetricBand(4, 2, 0.5);
    BuildClassicalPrototype(CurrentDesignControls());
    ASSERT_TRUE(classicalProto.valid) << type;
    const long double lo = lowerBandEdge;
    const long double hi = upperBandEdge;
    if (type == 6) {
      EXPECT_TRUE(NearL(K(lo), 1.0L, 1e-12L));
      EXPECT_EQ(evenOrderMapConstant, stopBandRatio);
    }
    // The band's maxima at the edges are one level (the Chebyshev II within its fitting
    // tolerance, the Hourglass within its 2 per cent ripple steps), and nothing in the
    // band rises above them.
    const std::vector<long double> maxima{K(lo), K(hi)};
    EXPECT_TRUE(AllEqual(maxima, type == 4 ? 1e-4L : type == 5 ? 0.1L : 1e-6L)) << type;
    for (long double w = lo; w <= hi; w += (hi - lo) / 4096.0L) ASSERT_LE(K(w), MaxLL(K(lo), K(hi)) * (1.0L + 1e-9L)) << type;
    EXPECT_TRUE(AllEqual(LocalMinima(0.05L, lo * 0.999L), 1e-6L)) << type << " lower stop band";
    EXPECT_TRUE(AllEqual(LocalMinima(hi * 1.001L, 20.0L), 1e-6L)) << type << " upper stop band";
    SynthesizePrototype(controls);
    ASSERT_TRUE(protoFunction.valid) << type;
    long double largest = 0.0L;
    for (long double w = lo; w <= hi; w += (hi - lo) / 4096.0L) {
      largest = MaxLL(largest, Abs(protoFunction.valueAt(complexl(0.0L, w))));
    }
    EXPECT_TRUE(NearL(largest, 1.0L, 1e-6L)) << type;
    if (type == 4) {
      EXPECT_TRUE(NearL(Db(lo), -3.0102999566398120L, 1e-4L));
      EXPECT_TRUE(NearL(Db(hi), -3.0102999566398120L, 1e-4L));
    }
    if (type == 5) {
      EXPECT_TRUE(NearL(Db(hi), -3.0102999566398120L, 0.1L));
    }
  }
}

// The narrower band where the fitting of the first builders oscillated: both edges at
// half power.
TEST_F(StopBandTest, NarrowAsymmetricChebyshevIIMeetsHalfPowerAtBothEdges) {
  Design(4, 8, 1.5L);
  AsymmetricBand(8, 4, 0.3);
  Rebuild();
  ASSERT_TRUE(protoFunction.valid);
  EXPECT_TRUE(NearL(Db(lowerBandEdge), -3.0102999566398120L, 1e-4L));
  EXPECT_TRUE(NearL(Db(upperBandEdge), -3.0102999566398120L, 1e-4L));
}

// The same band and box among the inputs of a family.
void ZigZagBand(ClassicalInputs& in, double width) {
  in.bandPassClass = true;
  in.lowPassClass = false;
  in.passBandFrequency = 1.0;
  in.passBandWidth = width;
  in.lowerBandEdge = (std::sqrt(width * width + 4.0) - width) / 2.0;
  in.upperBandEdge = 1.0 / in.lowerBandEdge;
  in.zigZag = true;
}

void ZigZagBand(DesignControlState& controls, double width) {
  bandPassClass = 1;
  lowPassClass = 0;
  passBandFrequency = 1.0;
  passBandWidth = width;
  lowerBandEdge = (std::sqrt(width * width + 4.0) - width) / 2.0;  // centre 1: edges reciprocal
  upperBandEdge = 1.0 / lowerBandEdge;
  controls.zigZag = {true, true};
}

// The zig-zag numerator of odd Chebyshev II orders: s^(n-1) (s + 2/B), in extended
// precision at n = 5, B = 0.2 and in multi-precision at n = 9, B = 0.1.
TEST_F(StopBandTest, ChebyshevIIZigZagNumerator) {
  struct Case {
    int n;
    double b;
    bool precise;
  } cases[] = {{5, 0.2, false}, {9, 0.1, true}};
  for (const Case& c : cases) {
    ClassicalInputs in = Inputs(4, c.n, 2.0L);
    ZigZagBand(in, c.b);
    const ClassicalResult zigZag = ChebyshevIIPrototypeFunction(in);
    ASSERT_TRUE(zigZag.function.valid);
    const polyl want = polyl::monomial(1.0L, c.n - 1) * polyl(1.0L, 2.0L / static_cast<long double>(c.b));
    EXPECT_TRUE(protoref::CoefficientsNear(zigZag.function.numerator, want, 0.0L)) << c.n;
    EXPECT_EQ(zigZag.function.design.filterOrder, c.n);
    EXPECT_EQ(zigZag.preciseGain.has_value(), c.precise) << c.n;
    EXPECT_EQ(zigZag.preciseNumerator.has_value(), c.precise) << c.n;
    // The lowest transmission zero stays where the plain design has it; the others move up.
    const std::vector<long double> spread = AxisRoots(zigZag.function.denominator);
    const std::vector<long double> plain = AxisRoots(ChebyshevIIPrototypeFunction(Inputs(4, c.n, 2.0L)).function.denominator);
    ASSERT_EQ(spread.size(), plain.size());
    EXPECT_TRUE(RelL(spread[0], plain[0], 1e-12L)) << c.n;
    for (size_t i = 1; i < plain.size(); ++i) EXPECT_GT(spread[i], plain[i] * (1.0L + 1e-6L)) << c.n;
  }
}

// The odd-order Hourglass zig-zag rebuilt for the passive command's retry: the transmission
// zeros stay, the reflection zero at DC moves to -2/B and the others stay on the axis, so
// the function is another one than the first build's (not the same completion again).
TEST_F(StopBandTest, HourglassZigZagRetryMovesTheZeroAtDc) {
  for (int n : {5, 7}) {
    ClassicalInputs in = Inputs(5, n, 1.5L);
    ZigZagBand(in, 0.5);
    const ClassicalResult first = HourglassPrototypeFunction(in);
    in.zigZagRetry = true;
    const ClassicalResult retry = HourglassPrototypeFunction(in);
    ASSERT_TRUE(retry.function.valid);
    EXPECT_EQ(retry.function.design.filterOrder, n);
    const auto monic = [](polyl p) { return p / p.c[p.degree]; };
    EXPECT_TRUE(protoref::CoefficientsNear(monic(retry.function.denominator), monic(first.function.denominator), 1e-12L, true)) << n;
    const rootl zeros = FindRootsScaled(retry.function.numerator);
    ASSERT_EQ(zeros.count, n) << n;
    int real = 0;
    for (int i = 1; i <= zeros.count; ++i) {
      if (AbsL(zeros.root[i].im) < 1e-9L) {
        ++real;
        EXPECT_TRUE(RelL(zeros.root[i].re, -4.0L, 1e-9L)) << n;
      } else {
        EXPECT_LT(AbsL(zeros.root[i].re), 1e-9L * AbsL(zeros.root[i].im)) << n << " zero " << i;
      }
    }
    EXPECT_EQ(real, 1) << n;
    EXPECT_FALSE(protoref::CoefficientsNear(monic(retry.function.numerator), monic(first.function.numerator), 1e-6L, true)) << n;
  }
}

// The elliptic zig-zag numerator in multi-precision (n = 9, B = 0.1) is the extended
// precision composition of the same function, and the driver leaves the pass band's
// peak at 1.
TEST_F(StopBandTest, EllipticZigZagPrecisePathMatchesTheExtendedComposition) {
  ClassicalInputs in = Inputs(6, 9, 1.5L, 0.5L);
  ZigZagBand(in, 0.1);
  const ClassicalResult built = EllipticPrototypeFunction(in, param{});
  ASSERT_TRUE(built.function.valid);
  ASSERT_TRUE(built.preciseGain.has_value());
  EXPECT_EQ(ToLongDouble(*built.preciseGain), static_cast<long double>(0.1));
  const polyl precisePath = Normalized(built.function.numerator);
  polyl minusOne;
  minusOne.degree = 1;
  minusOne.c[1] = -1.0L;
  const poly2l t = EvenOddRatioFromRoots(built.function, minusOne, 0.0L, 1.0L);
  const polyl m = DividePolynomials(t.numerator, polyl(1.0L, 0.0L, -1.0L)).numerator;
  const polyl extended = Normalized(ComposeEvenPart(m, 0.0L, 1.0L) * polyl(1.0L, 20.0L));
  EXPECT_TRUE(protoref::CoefficientsNear(precisePath, extended, 1e-12L, true));
  for (int type : {6, 5}) {
    SetUp();
    Design(type, 5, 1.5L, 0.5L);
    ZigZagBand(controls, 0.2);
    Rebuild();
    ASSERT_TRUE(protoFunction.valid) << type;
    long double largest = 0.0L;
    for (long double w = 0.0L; w <= 1.0L; w += 0.001L) largest = MaxLL(largest, Abs(protoFunction.valueAt(complexl(0.0L, w))));
    EXPECT_TRUE(NearL(largest, 1.0L, 1e-15L)) << type;
  }
}

}  // namespace
