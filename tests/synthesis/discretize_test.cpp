// The section transformations of digital designs: bilinear (with prewarping and the
// rebuild for prewarped band edges), its inverse, impulse and step invariance, matched Z
// and the multiplication of a set by a correction function; closed forms, scipy's images
// of the same designs, and the round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "poly/evaluate.h"
#include "poly/polyml.h"
#include "poly/rootops.h"
#include "synthesis/bilinear.h"
#include "synthesis/invariance.h"
#include "synthesis/matchedz.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/discrete_fixture.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

polysl Asc(std::initializer_list<long double> c) { return MakePolysl(polyl::fromAscending(c)); }

// Both lists run from the constant term up, so Section({1, 1}, {-1, 3}) is (z + 1)/(3z - 1).
polys2l Section(std::initializer_list<long double> n, std::initializer_list<long double> d) {
  return polys2l(Asc(n), Asc(d));
}

// A set of the given sections (constant 1 in a cascade, c in parallel form) with its
// whole function.
polyml Set(std::initializer_list<polys2l> sections, bool parallel, long double c = 1.0L) {
  polyml m;
  m.parallel = parallel ? 1 : 0;
  m.overallConstant = c;
  // The constant is kept in two places, overallConstant and section 0, and the two must agree.
  m.section[0] = c;
  // The count goes up before it is used as the index, so the sections start at 1 and section 0
  // stays the constant.
  for (const polys2l& s : sections) m.section[++m.count] = s;
  // The whole function starts as the constant, then takes in the sections by sum or by product.
  // This is why the parallel sets below that should have no constant pass 0 and do not rely on the
  // default of 1.
  m.factored = c;
  for (int k = 1; k <= m.count; ++k) {
    if (parallel)
      m.factored += poly2l(m.section[k]);
    else
      m.factored *= poly2l(m.section[k]);
  }
  return m;
}

::testing::AssertionResult SameSection(const polys2l& got, const polys2l& want, long double tolerance) {
  // Comparing values and not coefficients lets sections agree that differ by a common scale: (z/3
  // + 1/3)/(z - 1/3) equals (z + 1)/(3z - 1). The test is relative and strict, so a tolerance of 0
  // accepts exactly equal values.
  for (const complexl z : {complexl(2.0L, 0.0L), complexl(0.3L, 1.7L), complexl(-3.0L, -0.5L)}) {
    const complexl a = got.valueAt(z), b = want.valueAt(z);
    if (Abs(a - b) > tolerance * Abs(b))
      return ::testing::AssertionFailure() << "differs at (" << static_cast<double>(z.re) << ", "
                                           << static_cast<double>(z.im) << ")";
  }
  return ::testing::AssertionSuccess();
}

// The images e^(-T) of the pole s = -1 for T = 1 and T = 0.5.
const long double e1 = expl(-1.0L);
const long double eHalf = expl(-0.5L);

TEST(DiscretizeClosedForms, SectionImages) {
  const polys2l oneOver = Section({1}, {1, 1});
  struct Case {
    const char* what;
    polys2l got;
    polys2l want;
  };
  // AnalogSectionBilinear has no period argument, so the sections passed to it carry the period in
  // their design.
  polys2l withPeriod = Section({1, 1}, {-1, 3});
  withPeriod.design.samplePeriod = 1.0;
  polys2l fewerZeros = Section({1}, {-1, 3});
  fewerZeros.design.samplePeriod = 1.0;
  polys2l tinyCoefficient = Section({0, 1}, {1, 1});
  // Carries (s + 5e-9)/(s + 1) to z. The way back must give s/(s + 1), with the small constant
  // gone.
  const polys2l digitalTiny = DiscretizeSectionBilinearAtPeriod(Section({5e-9L, 1}, {1, 1}), 1.0, false);
  polys2l tinyBack = digitalTiny;
  tinyBack.design.samplePeriod = 1.0;
  // With T = 1 the bilinear substitution is s = 2(z - 1)/(z + 1), which turns 1/(s + 1) into (z +
  // 1)/(3z - 1). Backwards z = (2 + s)/(2 - s), so 1/(3z - 1) becomes (2 - s)/(4 + 4s), with a new
  // zero at s = 2, that is 2/T. Impulse invariance gives z/(z - e^-1). Matched Z puts the zero at
  // infinity at z = 0 and scales by 1 - e^-1 for a gain of 1 at z = 1.
  const Case cases[] = {
      {"bilinear of 1/(s + 1)", DiscretizeSectionBilinearAtPeriod(oneOver, 1.0, false),
       Section({1.0L / 3, 1.0L / 3}, {-1.0L / 3, 1})},
      {"continuous equivalent of (z + 1)/(3z - 1)", AnalogSectionBilinear(withPeriod, false), oneOver},
      {"fewer zeros gain zeros at 2/T", AnalogSectionBilinear(fewerZeros, false), Section({0.5L, -0.25L}, {1, 1})},
      {"a coefficient of 5e-9 becomes 0", AnalogSectionBilinear(tinyBack, false), tinyCoefficient},
      {"impulse invariance of 1/(s + 1), x = 1", DiscretizeSectionInvariant(oneOver, 1.0), Section({0, 1}, {-e1, 1})},
      {"matched Z of a low pass", DiscretizeSectionMatchedZ([&] {
         // The low pass mark goes on a copy, so the other cases keep the plain section.
         polys2l s = oneOver;
         s.design.lowPass = true;
         return s;
       }(), 1.0), Section({0, 1 - e1}, {-e1, 1})},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameSection(c.got, c.want, 1e-15L)) << c.what;
  // The value test above has a tolerance. Here the coefficient must be exactly 0, not merely
  // small.
  EXPECT_EQ(AnalogSectionBilinear(tinyBack, false).numerator.c[0], 0.0L);
  const polys2l b = DiscretizeSectionBilinearAtPeriod(oneOver, 1.0, false);
  // s = 0 goes to z = 1, so the gain of 1 at zero frequency carries over.
  EXPECT_TRUE(NearL(b.valueAt(1.0L), 1.0L, 1e-18L));
  // A high pass vanishes at z = 1: nothing there to measure residue against, all terms kept.
  const polys2l h = DiscretizeSectionBilinearAtPeriod(Section({0, 1}, {1, 1}), 1.0, false);
  // s/(s + 1) becomes 2(z - 1)/(3z - 1), or (2z/3 - 2/3)/(z - 1/3) with a monic denominator. The
  // degree is asserted before c[1] is read.
  ASSERT_EQ(h.numerator.degree, 1);
  EXPECT_TRUE(RelL(h.numerator.c[0], -2.0L / 3, 1e-18L));
  EXPECT_TRUE(RelL(h.numerator.c[1], 2.0L / 3, 1e-18L));
  // A matched-Z numerator with a negative leading term keeps its sign.
  polys2l negative = Section({-1}, {1, 1});
  negative.design.lowPass = true;
  EXPECT_TRUE(NearL(DiscretizeSectionMatchedZ(negative, 1.0).valueAt(1.0L), -1.0L, 1e-18L));
  // A zero at s = 0 maps to z = 1 and survives the removal of common factors of z.
  polys2l zeroAtOrigin = Section({0, 1}, {1, 1});
  // The reference moves away from zero frequency, where this section is 0 and could not be scaled
  // to a given gain.
  zeroAtOrigin.design.highPass = true;
  zeroAtOrigin.design.referenceFrequency = 1.0;
  const polys2l mz = DiscretizeSectionMatchedZ(zeroAtOrigin, 1.0);
  // e^0 = 1 puts the zero at z = 1, so the numerator is a multiple of z - 1 and keeps degree 1.
  EXPECT_EQ(mz.numerator.degree, 1);
  EXPECT_TRUE(NearL(mz.valueAt(1.0L), 0.0L, 1e-18L));
}

TEST(DiscretizeClosedForms, PrewarpedLowPassMatchesTheAnalogMagnitudeAtItsEdge) {
  const long double wp = working::twoPi * 1000.0L;
  polys2l s = Section({wp}, {wp, 1});
  // The frequency at which prewarping makes the digital and the analog response agree.
  s.design.referenceFrequency = static_cast<double>(wp);
  const polys2l d = DiscretizeSectionBilinearAtPeriod(s, 1e-4, true);
  // At its own corner wp/(s + wp) has the magnitude 1/sqrt(2), about 0.7071.
  const long double want = Abs(s.valueAt(complexl(0.0L, wp)));
  EXPECT_TRUE(RelL(Abs(d.valueAt(complexl(cosl(wp * 1e-4L), sinl(wp * 1e-4L)))), want, 1e-15L));
  // without prewarping the edge lands elsewhere
  const polys2l plain = DiscretizeSectionBilinearAtPeriod(s, 1e-4, false);
  // Without prewarping the angle 0.6283 corresponds to 20000 tan(0.3142), about 6498 rad/s in
  // place of 6283. The magnitude there is about 0.695, some 0.012 below the wanted value and well
  // past the limit of 1e-3.
  EXPECT_GT(fabsl(Abs(plain.valueAt(complexl(cosl(wp * 1e-4L), sinl(wp * 1e-4L)))) - want), 1e-3L);
}

TEST(DiscretizeClosedForms, InvariantSets) {
  const polys2l oneOver = Section({1}, {1, 1});
  struct Case {
    const char* what;
    bool step;
    polyml source;
    double t;
    polys2l want;
  };
  // The sources are parallel sets without a constant. The impulse image is T z/(z - e^-T), with
  // the factor T that keeps the gain comparable, so T = 0.5 gives a numerator of 0.5z. The step
  // image of 1/(s + 1) is (1 - e^-T)/(z - e^-T), and that of 2/s is 2T/(z - 1).
  const Case cases[] = {
      {"impulse, T = 1", false, Set({oneOver}, true, 0.0L), 1.0, Section({0, 1}, {-e1, 1})},
      {"impulse, T = 0.5", false, Set({oneOver}, true, 0.0L), 0.5, Section({0, 0.5L}, {-eHalf, 1})},
      {"step, T = 1", true, Set({oneOver}, true, 0.0L), 1.0, Section({1 - e1}, {-e1, 1})},
      {"step, T = 0.5", true, Set({oneOver}, true, 0.0L), 0.5, Section({1 - eHalf}, {-eHalf, 1})},
      {"step of 2/s", true, Set({Section({2}, {0, 1})}, true, 0.0L), 1.0, Section({2}, {-1, 1})},
  };
  for (const Case& c : cases) {
    polyml d;
    if (c.step)
      DiscretizeStepInvariantInto(c.source, d, c.t);
    else
      DiscretizeImpulseInvariantInto(c.source, d, c.t);
    ASSERT_EQ(d.count, 1) << c.what;
    // The whole function and the sum of the sections are built separately, so both are compared
    // with the closed form.
    EXPECT_TRUE(SameSection(polys2l(d.factored), c.want, 1e-15L)) << c.what;
    const complexl z(0.3L, 1.7L);
    EXPECT_LT(Abs(d.valueAt(z) - c.want.valueAt(z)), 1e-15L * Abs(c.want.valueAt(z))) << c.what;
  }
  polyml empty;
  // (s + 2)/(s^2 + s) has its pole at 0 inside a section of degree 2, which the step
  // transformation does not handle. It returns an empty set, not a partial one.
  DiscretizeStepInvariantInto(Set({Section({2, 1}, {0, 1, 1})}, true, 0.0L), empty, 1.0);
  EXPECT_EQ(empty.count, 0);
  // A constant of rounding size is removed exactly: the terms of 1/((s + 1)(s + 2)) add
  // no constant of their own.
  polyml d;
  DiscretizeImpulseInvariantInto(Set({Section({1}, {2, 3, 1})}, true, 1e-12L), d, 1.0);
  // Both places that hold the constant must be cleared, here and in section 0.
  EXPECT_EQ(d.overallConstant, 0.0L);
  EXPECT_EQ(d.section[0].numerator.c[0], 0.0L);
}

TEST(DiscretizeClosedForms, DoubleRealPoleIsSplitInsideTheSection) {
  // 1/(s + 1)^2 with poles pulled to -1.0001 and -0.9999: residues +-1/0.0002.
  const polys2l d = DiscretizeSectionInvariant(Section({1}, {1, 2, 1}), 1.0);
  const long double p1 = -1.0001L, p2 = -0.9999L;
  // The residues are 1/(-0.0002) = -5000 and +5000.
  const long double r1 = 1.0L / (p1 - p2), r2 = -r1;
  for (const complexl z : {complexl(2.0L, 0.0L), complexl(0.2L, 1.1L)}) {
    const complexl want = r1 * z / (z - complexl(expl(p1), 0.0L)) + r2 * z / (z - complexl(expl(p2), 0.0L));
    // Two terms of size 5000 nearly cancel and take several digits with them, hence a tolerance of
    // 1e-12 where other closed forms use 1e-15.
    EXPECT_LT(Abs(d.valueAt(z) - want), 1e-12L * Abs(want));
  }
}

TEST(DiscretizeClosedForms, ParallelConstantBelowThresholdIsZero) {
  // (2 - s)/(s + 1) vanishes at z = infinity (s = 2/T): its image adds no constant.
  polyml source = Set({Section({2, -1}, {1, 1})}, true, 5e-11L);
  polyml d;
  // With T = 1, 2 - s is 4/(z + 1) and s + 1 is (3z - 1)/(z + 1), so the image is 4/(3z - 1). What
  // is left of the constant is the 5e-11 given to the source, which must go to exactly 0.
  DiscretizeBilinearInto(source, d, 1.0, false);
  EXPECT_EQ(d.overallConstant, 0.0L);
  EXPECT_EQ(d.section[0].numerator.c[0], 0.0L);
}

TEST(CorrectionOfSets, CascadeGainsTheCorrectionAsItsLastSection) {
  // 1.16z/(z + 0.16) has gain 1 at z = 1.
  const poly2l c(polyl::fromAscending({0, 1.16L}), polyl::fromAscending({0.16L, 1}));
  polyml m = Set({Section({1}, {-0.5L, 1}), Section({1}, {-0.2L, 1}), Section({1, 1}, {0.1L, 1}),
                  Section({2}, {0.3L, 0, 1})},
                 false, 0.7L);
  m *= c;
  ASSERT_EQ(m.count, 5);
  // Tolerance 0: the correction must be added unchanged, with its gain neither split off nor
  // spread over the other sections.
  EXPECT_TRUE(SameSection(m.section[5], polys2l(c), 0.0L));
  const complexl z(0.4L, 0.8L);
  // The whole function must be multiplied along with the sections, or the two would no longer
  // agree.
  EXPECT_LT(Abs(m.valueAt(z) - m.factored.valueAt(z)), 1e-15L * Abs(m.valueAt(z)));
}

// A product cannot simply be added to a sum as one more section: the correction acts on all terms,
// so the parallel form has to be worked out anew.
TEST(CorrectionOfSets, ParallelSumStaysTheWholeFunction) {
  const poly2l c(polyl::fromAscending({0, 1.16L}), polyl::fromAscending({0.16L, 1}));
  polyml m = Set({Section({0.3L}, {-0.5L, 1}), Section({0.2L, 1}, {0.1L, 0.2L, 1})}, true, 2.0L);
  const complexl z(0.4L, 0.8L);
  // Taken before the multiplication, which changes m.factored.
  const complexl want = m.factored.valueAt(z) * c.valueAt(z);
  m *= c;
  EXPECT_LT(Abs(m.factored.valueAt(z) - want), 1e-15L * Abs(want));
  EXPECT_LT(Abs(m.valueAt(z) - want), 1e-15L * Abs(want));
  // At large z the product tends to 2 * 1.16 = 2.32, yet overallConstant must be 0, so that part
  // has to be carried elsewhere in the set.
  EXPECT_EQ(m.overallConstant, 0.0L);
}

class DiscretizeDesigns : public discrete::Fixture {};

TEST_F(DiscretizeDesigns, BilinearImagesMatchScipy) {
  struct Case {
    const char* label;
    void (*set)();
    bool prewarp;
  };
  // The band pass appears twice with one label: entered by its edges or by centre and width, it
  // must give the same digital filter.
  const Case cases[] = {
      {"bilinear_lp4", ButterworthLowPass4, false},
      {"prewarped_lp4", ButterworthLowPass4, true},
      {"prewarped_bp3", [] { ButterworthBandPass3(false); }, true},
      {"prewarped_bp3", [] { ButterworthBandPass3(true); }, true},
      {"prewarped_cheb1_bp4", [] {
         working::Type(3, 4, 1.0L);
         working::Class(0, 0, 1, 0);
         working::Band(working::twoPi * 1000, working::twoPi * 2000);
         userPassBandFrequency = passBandFrequency;
       }, true},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    Rebuild();
    // Prewarping a band pass rebuilds the design for shifted edges. The values the user entered
    // are saved here and must come back as exactly the same doubles, hence EXPECT_EQ and no
    // tolerance below.
    const double user[5] = {passBandFrequency, passBandWidth, lowerBandEdge, upperBandEdge, userPassBandFrequency};
    DiscretizeBilinearInto(workingCascade, discreteCascade, discrete::period, c.prewarp, &controls);
    EXPECT_LT(discrete::WorstOnCircle(discreteCascade, c.label), 1e-9L) << c.label;
    const std::string label = c.label;
    // Poles and zeros are compared besides the response, which ties a difference on the circle to
    // the roots that cause it.
    EXPECT_TRUE(working::RootsNear(CascadePoles(discreteCascade), protoref::Roots(protoref::One(discrete::Ref(), "poles " + label)),
                                   1e-9L, 1.0L))
        << c.label;
    EXPECT_TRUE(working::RootsNear(CascadeZeros(discreteCascade), protoref::Roots(protoref::One(discrete::Ref(), "zeros " + label)),
                                   1e-9L, 1.0L))
        << c.label;
    const double after[5] = {passBandFrequency, passBandWidth, lowerBandEdge, upperBandEdge, userPassBandFrequency};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], user[i]) << c.label << " band value " << i;
    // The rebuild replaced the working function by one for the shifted edges, so it must be left
    // marked as not valid. Otherwise later code would take it for the function of the user's band.
    if (c.prewarp && bandPassClass) {
      EXPECT_FALSE(workingFunction.valid) << c.label;
    }
  }
}

TEST_F(DiscretizeDesigns, PrewarpedBandEdgesLandAtMinusThreeDecibels) {
  for (const bool byCentre : {false, true}) {
    SetUp();
    ButterworthBandPass3(byCentre);
    Rebuild();
    DiscretizeBilinearInto(workingCascade, discreteCascade, discrete::period, true, &controls);
    // One frequency scale can match the analog response at a single frequency only. The edges need
    // different shifts: 20000 tan(0.3142) is 1.034 times the 1 kHz edge, while 20000 tan(0.6283)
    // is 1.156 times the 2 kHz edge. So both have to be checked.
    for (const long double f : {1000.0L, 2000.0L}) {
      const long double theta = working::twoPi * f * discrete::period;
      // -3.0103 dB is 10 log10(1/2), the half-power point of a Butterworth edge.
      EXPECT_TRUE(NearL(working::Db(discreteCascade.valueAt(complexl(cosl(theta), sinl(theta)))), -3.0102999566398L, 1e-9L))
          << (byCentre ? "centre and width, " : "edges, ") << static_cast<double>(f) << " Hz";
    }
  }
}

TEST_F(DiscretizeDesigns, InvariantAndMatchedImagesMatchTheirReferences) {
  ButterworthLowPass4();
  Rebuild();
  polyml d;
  // The invariant transformations work on the parallel form, a sum whose terms can be sampled one
  // by one, while matched Z maps the roots of the cascade. All three write into the same d, so
  // each call must replace what the last one left.
  DiscretizeImpulseInvariantInto(workingParallel, d, discrete::period);
  EXPECT_LT(discrete::WorstOnCircle(d, "impulse_lp4"), 1e-10L);
  DiscretizeStepInvariantInto(workingParallel, d, discrete::period);
  EXPECT_LT(discrete::WorstOnCircle(d, "step_lp4"), 1e-10L);
  DiscretizeMatchedZ(workingCascade, d, discrete::period);
  EXPECT_LT(discrete::WorstOnCircle(d, "matched_lp4"), 1e-9L);
  EXPECT_TRUE(NearL(Abs(d.valueAt(complexl(1.0L, 0.0L))), 1.0L, 1e-18L));
}

TEST_F(DiscretizeDesigns, MatchedZeroesOfAnEllipticLowPassStayOnTheCircle) {
  working::Type(6, 5, 1.0L, 1.5L);
  working::Class(1, 0, 0, 0);
  passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
  Rebuild();
  polyml d;
  DiscretizeMatchedZ(workingCascade, d, discrete::period);
  // four finite zeros on the circle, the zero at infinity of the odd order at z = 0
  const rootl z = CascadeZeros(d);
  // Roots are numbered from 1, as in the loop below.
  ASSERT_EQ(z.count, 5);
  int onCircle = 0;
  for (int i = 1; i <= z.count; ++i) {
    // The zero at infinity is placed exactly at z = 0, so an exact comparison picks it out.
    if (Abs(z.root[i]) == 0.0L) continue;
    ++onCircle;
    // A zero at jw goes to e^(jwT), whose magnitude is 1 at any frequency. A drift off the circle
    // would fill in the notches of the stop band.
    EXPECT_TRUE(NearL(Abs(z.root[i]), 1.0L, 1e-15L)) << i;
  }
  EXPECT_EQ(onCircle, 4);
}

TEST_F(DiscretizeDesigns, ContinuousEquivalentOfEveryBilinearSectionIsTheSectionAgain) {
  for (const bool elliptic : {false, true}) {
    for (const bool prewarp : {false, true}) {
      SetUp();
      if (elliptic) {
        working::Type(6, 5, 1.0L, 1.5L);
        working::Class(1, 0, 0, 0);
        passBandFrequency = userPassBandFrequency = static_cast<double>(working::twoPi * 1000);
      } else {
        ButterworthLowPass4();
      }
      Rebuild();
      // The same prewarp value is used here and on the way back, since it sets the frequency scale
      // of both mappings.
      DiscretizeBilinearInto(workingCascade, discreteCascade, discrete::period, prewarp, &controls);
      for (int i = 1; i <= workingCascade.count; ++i) {
        // the sets keep their gains in section 0: a section comes back up to a constant
        const polys2l back = AnalogSectionBilinear(discreteCascade.section[i], prewarp);
        const polys2l& section = workingCascade.section[i];
        // One frequency, 100 rad/s, fixes the free constant. The three others then test the shape
        // alone, the highest of them at 2/T = 20000.
        const complexl ratio = back.valueAt(complexl(0.0L, 100.0L)) / section.valueAt(complexl(0.0L, 100.0L));
        for (const long double w : {300.0L, 6283.0L, 20000.0L}) {
          const complexl s(0.0L, w);
          const complexl want = section.valueAt(s) * ratio;
          EXPECT_LT(Abs(back.valueAt(s) - want), 1e-12L * Abs(want))
              << (elliptic ? "elliptic" : "Butterworth") << (prewarp ? " prewarped" : "") << " section " << i;
        }
      }
    }
  }
}

}  // namespace
