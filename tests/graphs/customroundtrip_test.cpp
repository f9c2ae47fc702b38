// "Send to Custom" and back: a designed function written into the custom memos in each
// layout and designed again as a Custom "Act S" function has the response it had, within
// what the digits of the memos carry (a coefficient, root part or section coefficient
// written with d significant digits is off by at most half a unit of its last digit,
// 0.5 10^(1-d) of itself, and the response moves by the sum of those parts' weights at the
// frequency); with 20 digits within 1e-15. The "Root" layout carries no constant: there the
// responses agree up to one constant factor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/notice.h"
#include "graphs/coeftext.h"
#include "synthesis/customdefinition.h"
#include "tests/synthesis/custom_fixture.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Sum over the coefficients of |c_k| |w|^k / |p(jw)|: how far p(jw) moves, relative, when
// every coefficient moves by one part in its own size.
template <typename P>
long double Weight(const P& p, long double w) {
  long double sum = 0.0L, power = 1.0L;
  for (int k = 0; k <= p.degree; ++k) {
    sum += AbsL(p.c[k]) * power;
    power *= w;
  }
  complexl v(0.0L, 0.0L), s(0.0L, w), sk(1.0L, 0.0L);
  for (int k = 0; k <= p.degree; ++k) {
    v = v + sk * p.c[k];
    sk = sk * s;
  }
  return sum / Abs(v);
}

// The same for the roots of a section polynomial written as "re" or "re,|im|".
long double RootWeight(const polysl& p, long double w) {
  if (p.degree < 1) return 0.0L;
  const rootl r(p);
  long double sum = 0.0L;
  for (int i = 1; i <= r.count; ++i)
    sum += (AbsL(r.root[i].re) + AbsL(r.root[i].im)) / Abs(complexl(0.0L, w) - r.root[i]);
  return sum;
}

struct Original {
  poly2l function;
  std::unique_ptr<polyml> cascade = std::make_unique<polyml>();
};

class CustomRoundTrip : public CustomFixture {
 protected:
  // The design of the case, built, kept.
  void Design(const std::string& name, Original& out) {
    if (name == "elliptic 5 low pass") {
      filterType = 6;
      filterOrder = 5;
      passBandRipple = -0.5L;
      stopBandRatio = stopBandRatioEntered = 1.5L;
    } else if (name == "Chebyshev I 4 band pass") {
      filterType = 3;
      filterOrder = 4;
      passBandRipple = -1.0L;
      lowPassClass = 0;
      bandPassClass = 1;
      passBandWidth = static_cast<double>(twoPi * 300.0L);
      bandEntryMarks[2] = bandEntryMarks[3] = 0;
    } else {
      filterType = 1;
      filterOrder = 6;
    }
    RecomputeTransferFunction();
    ASSERT_TRUE(workingFunction.valid) << name;
    out.function = workingFunction;
    *out.cascade = workingCascade;
  }
  // The memos Send to Custom writes at the digits, designed again as "Act S".
  void SendAndDesign(const Original& o, int layout, int digits) {
    poly2l shown = o.function;
    shown.design.digits = digits;
    const CustomDesignLines lines = BuildCustomDesignLines(shown, *o.cascade, o.function.design, layout, {});
    Define(1, layout, Joined(lines.numerator), Joined(lines.denominator));
    RecomputeTransferFunction();
  }
};

TEST_F(CustomRoundTrip, EveryLayoutGivesBackTheResponseWithinItsDigits) {
  const char* const designs[] = {"elliptic 5 low pass", "Chebyshev I 4 band pass", "Bessel 6 low pass"};
  const long double at[] = {0.05L, 0.3L, 0.7L, 0.93L, 1.0L, 1.07L, 1.3L, 1.9L, 3.7L, 8.0L};
  const char* const layoutNames[] = {"Poly", "Biquad", "Root"};
  for (const char* name : designs) {
    for (int layout = 0; layout <= 2; ++layout) {
      for (int digits : {6, 20}) {
        SetUp();
        Original o;
        Design(name, o);
        SendAndDesign(o, layout, digits);
        const std::string what = std::string(name) + ", " + layoutNames[layout] + ", " + std::to_string(digits);
        ASSERT_TRUE(workingFunction.valid) << what << " " << num << "|" << den;
        EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << what;
        const long double e = 0.5L * powl(10.0L, 1 - digits);
        const long double w0 = passBandFrequency;
        // The part of the bound each written number contributes at w.
        auto bound = [&](long double w) {
          if (digits == 20) return 1e-15L;
          long double b = 0.0L;
          if (layout == 0) {
            b = Weight(o.function.numerator, w) + Weight(o.function.denominator, w);
          } else {
            b = layout == 1 ? 1.0L : 0.0L;
            for (int k = 1; k <= o.cascade->count; ++k) {
              const polys2l& s = o.cascade->section[k];
              b += layout == 1 ? Weight(s.numerator, w) + Weight(s.denominator, w)
                               : RootWeight(s.numerator, w) + RootWeight(s.denominator, w);
            }
          }
          return 1.01L * e * b + 1e-15L;
        };
        // "Root": the constant of the comparison is the one at the pass-band frequency.
        const complexl s0(0.0L, w0);
        const complexl k = layout == 2 ? o.function.valueAt(s0) / workingFunction.valueAt(s0) : complexl(1.0L, 0.0L);
        const long double kBound = layout == 2 ? bound(w0) : 0.0L;
        for (long double x : at) {
          const long double w = x * w0;
          const complexl s(0.0L, w);
          const complexl want = o.function.valueAt(s);
          const long double tolerance = bound(w) + kBound;
          for (const complexl got : {workingFunction.valueAt(s) * k, workingCascade.valueAt(s) * k}) {
            const long double rel = Abs(got - want) / Abs(want);
            EXPECT_LE(rel, tolerance) << what << " at " << x << " w0";
          }
          // A sum of partial fractions keeps its error relative to its terms, not to
          // the sum, which is small where they cancel (far in a stop band).
          if (!workingParallel.repeatedPoles) {
            long double terms = 0.0L;
            for (int i = 0; i <= workingParallel.count; ++i) terms += Abs(workingParallel.section[i].valueAt(s));
            const long double error = Abs(workingParallel.valueAt(s) * k - want);
            EXPECT_LE(error, tolerance * Abs(want) + 1e-15L * terms * Abs(k)) << what << " parallel at " << x << " w0";
          }
        }
      }
    }
  }
}

// The writer leaves out the numerator line of an all-pole section: with one before a section
// with zeros, the reader gives those zeros to the first section. The function is the same;
// the split into sections is the reader's, first numerator line to first section.
TEST_F(CustomRoundTrip, AnAllPoleSectionBeforeOneWithZerosRoundTripsAsAWhole) {
  Original o;
  polyml& c = *o.cascade;
  c.count = 2;
  c.overallConstant = 0.5L;
  c.section[0] = 0.5L;
  c.section[1].numerator = polyslOne;
  c.section[1].denominator = polysl(1.0L, 1.0L, 1.0L);
  c.section[2].numerator = polysl(1.0L, 0.0L, 4.0L);
  c.section[2].denominator = polysl(1.0L, 0.5L, 2.0L);
  o.function = MakeUnityRational();
  o.function.numerator = polyl(0.5L, 0.0L, 2.0L);
  o.function.denominator = polyl(1.0L, 1.0L, 1.0L) * polyl(1.0L, 0.5L, 2.0L);
  o.function.design.digits = 20;
  const CustomDesignLines lines = BuildCustomDesignLines(o.function, c, o.function.design, 1, {});
  ASSERT_EQ(lines.numerator, (std::vector<std::string>{"0.5", "1,0.0,4"}));
  const CustomReading r = ReadCustomDefinition(Joined(lines.numerator), Joined(lines.denominator), CustomLayout::Biquad);
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.function.sections[0].numerator.degree, 2);  // the zeros now sit with s^2 + s + 1
  EXPECT_EQ(r.function.sections[1].numerator.degree, 0);

  SendAndDesign(o, 1, 20);
  ASSERT_TRUE(workingFunction.valid);
  for (long double w : {0.1L, 1.0L, 1.9L, 2.1L, 30.0L}) {
    const complexl s(0.0L, w), want = o.function.valueAt(s);
    EXPECT_LE(Abs(workingFunction.valueAt(s) - want), 1e-15L * Abs(want)) << w;
    EXPECT_LE(Abs(workingCascade.valueAt(s) - want), 1e-15L * Abs(want)) << w;
  }
}

}  // namespace
