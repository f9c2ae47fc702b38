// Pairing and ordering of section sets: small sets that show each rule, the band-pass
// split, and the properties that pairing keeps on the designs of the reference table.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "synthesis/classforms.h"
#include "synthesis/pairing.h"
#include "tests/support/near_l.h"
#include "tests/synthesis/working_fixture.h"

using morvane::test::NearL;

namespace {

using Section = std::pair<polysl, polysl>;

// A cascade of the given sections, overall constant 1, with the pole data the working
// build gives: second order w and Q, first order the pole's magnitude.
polyml& Set(std::initializer_list<Section> sections) {
  static polyml m;
  m.clear();
  for (const Section& s : sections) {
    const int k = ++m.count;
    m.section[k].numerator = s.first;
    m.section[k].denominator = s.second;
    if (s.second.degree == 2) {
      SecondOrderPoleData(s.second, m.poleFrequency[k], m.poleQ[k]);
    } else {
      m.poleFrequency[k] = AbsL(s.second.c[0]);
    }
    m.zeroFrequency[k] = k;  // a tag that must travel with the numerator
  }
  return m;
}

polysl One() { return polysl(polyl(1.0L)); }
// s^2 + (w/q) s + w^2
polysl Pole(long double w, long double q) { return polysl(1.0L, w / q, w * w); }

TEST(Pairing, SmallSetsShowEachRule) {
  {  // one section stays as it is
    polyml& m = Set({{polysl(1.0L, 2.0L), Pole(1.0L, 0.9L)}});
    pairSections(m, false);
    EXPECT_EQ(m.section[1].numerator.c[0], 2.0L);
    EXPECT_EQ(m.section[1].denominator.c[1], 1.0L / 0.9L);
  }
  {  // ascending Q; equal Q (within 1e-5) by ascending pole frequency
    polyml& m = Set({{One(), Pole(1.0L, 0.7L)}, {One(), Pole(1.0L, 0.5L)}, {One(), Pole(2.0L, 0.7L)},
                     {One(), Pole(1.0L, 0.7L * (1.0L + 1e-6L))}});
    pairSections(m, false);
    const long double q[] = {0.5L, 0.7L, 0.7L, 0.7L}, w[] = {1.0L, 1.0L, 1.0L, 2.0L};
    for (int k = 1; k <= 4; ++k) {
      EXPECT_TRUE(NearL(m.poleQ[k], q[k - 1], 1e-6L)) << k;
      EXPECT_EQ(m.poleFrequency[k], w[k - 1]) << k;
      EXPECT_TRUE(NearL(m.section[k].denominator.c[0], w[k - 1] * w[k - 1], 1e-18L)) << k;
    }
  }
  {  // each zero pair beside the pole pair nearest to it in log frequency
    polyml& m = Set({{polysl(1.0L, 0.0L, 1.1L), Pole(sqrtl(3.0L), 5.0L)}, {polysl(1.0L, 0.0L, 3.0L), Pole(1.0L, 6.0L)}});
    pairSections(m, false);
    for (int k = 1; k <= 2; ++k) {
      const long double zero = m.section[k].numerator.c[0], pole = m.section[k].denominator.c[0];
      EXPECT_EQ(zero, pole < 2.0L ? 1.1L : 3.0L) << k;
      EXPECT_EQ(m.zeroFrequency[k], zero == 1.1L ? 1.0L : 2.0L) << "the zero frequency moves with its numerator";
    }
  }
  {  // (s - a)/(s + b) and (s + c)/(s + a): the all-pass pair completes in the later section
    polyml& m = Set({{polysl(1.0L, -2.0L), polysl(1.0L, 3.0L)}, {polysl(1.0L, 5.0L), polysl(1.0L, 2.0L)}});
    pairSections(m, false);
    EXPECT_EQ(m.section[2].numerator.c[0], -2.0L);
    EXPECT_EQ(m.section[2].denominator.c[0], 2.0L);
    EXPECT_EQ(m.section[1].numerator.c[0], 5.0L);
    EXPECT_EQ(m.section[1].denominator.c[0], 3.0L);
    EXPECT_EQ(m.poleFrequency[2], 2.0L);
  }
  {  // an all-pass section ends last, an attenuating notch just before it
    polyml& m = Set({{polysl(1.0L, -1.0L, 2.0L), polysl(1.0L, 1.0L, 2.0L)},
                     {polysl(1.0L, 0.0L, 40.0L), Pole(sqrtl(50.0L), 3.0L)},
                     {One(), Pole(0.8L, 0.6L)},
                     {polysl(1.0L, 0.0L, 60.0L), Pole(sqrtl(50.0L), 4.0L)},
                     {One(), polysl(1.0L, 0.5L)}});
    pairSections(m, false);
    EXPECT_EQ(m.section[5].numerator.c[1], -1.0L);
    EXPECT_EQ(m.section[5].denominator.c[1], 1.0L);
    EXPECT_EQ(m.section[4].numerator.c[0], 40.0L);
    EXPECT_EQ(m.section[4].numerator.degree, 2);
    for (int k = 1; k <= 2; ++k) EXPECT_LT(m.section[k].numerator.degree, m.section[k].denominator.degree) << k;
    EXPECT_EQ(m.section[3].numerator.c[0], 60.0L) << "the notch that does not attenuate stays with the others";
  }
}

TEST(Pairing, BandPassZerosSplitIntoLowAndHighPassSections) {
  auto bandPass = [](std::initializer_list<long double> w) {
    static polyml m;
    m.clear();
    for (long double f : w) {
      const int k = ++m.count;
      m.section[k].numerator = polysl(1.0L, 0.0L);
      m.section[k].denominator = Pole(f, 8.0L);
      SecondOrderPoleData(m.section[k].denominator, m.poleFrequency[k], m.poleQ[k]);
    }
    m.factored.design.frequencyScale = 1.0;
    return &m;
  };
  polyml* m = bandPass({0.5L, 0.8L, 1.25L, 2.0L});
  splitBandPassZeros(*m);
  for (int k = 1; k <= 4; ++k) {
    const polysl& n = m->section[k].numerator;
    EXPECT_EQ(n.degree, k <= 2 ? 0 : 2) << k;
    EXPECT_EQ(n.c[n.degree], 1.0L) << k;
    EXPECT_EQ(n.c[0], k <= 2 ? 1.0L : 0.0L) << k;
  }
  m = bandPass({0.5L, 0.8L, 0.9L, 0.95L});
  splitBandPassZeros(*m);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(m->section[k].numerator.degree, 1) << k;
}

class PairingDesigns : public working::Fixture {};

// On every design of the reference table: pairing keeps the product, puts the proper
// sections first, and orders the second-order proper sections by ascending Q.
TEST_F(PairingDesigns, PairingKeepsTheProductAndOrdersTheSections) {
  static polyml before;
  for (const working::Design& d : working::Designs()) {
    Build(d, d.order);
    before = workingCascade;
    pairSections(workingCascade, false);
    const long double w0 = passBandFrequency;
    EXPECT_LE(working::WorstRelative([](complexl s) { return workingCascade.valueAt(s); },
                                     [](complexl s) { return before.valueAt(s); }, w0 * 1e-2L, w0 * 1e2L, 200),
              1e-12L)
        << d.label;
    bool improperSeen = false;
    long double lastQ = 0.0L;
    for (int k = 1; k <= workingCascade.count; ++k) {
      const polys2l& s = workingCascade.section[k];
      const bool proper = s.numerator.degree < s.denominator.degree;
      EXPECT_FALSE(proper && improperSeen) << d.label << " section " << k;
      improperSeen = improperSeen || !proper;
      if (proper && s.denominator.degree == 2) {
        EXPECT_GE(workingCascade.poleQ[k], lastQ * (1.0L - 1e-5L)) << d.label << " section " << k;
        lastQ = workingCascade.poleQ[k];
      }
    }
  }
}

}  // namespace
