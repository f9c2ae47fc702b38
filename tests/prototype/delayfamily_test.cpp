// The Bessel, Gaussian, equiripple-delay, matched, delay and custom-magnitude prototypes
// against scipy's besselap, mpmath solutions (data/delayfamily.txt, data/prototypes.txt),
// the defining properties of the pole tables and closed forms.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "app/designvalues.h"
#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "prototype/bessel.h"
#include "prototype/besselpoly.h"
#include "prototype/customfit.h"
#include "prototype/delayfamily.h"
#include "prototype/delaymeasures.h"
#include "prototype/equiripple.h"
#include "prototype/matched.h"
#include "prototype/poletables.h"
#include "tests/prototype/fixture.h"

namespace {

using Values = std::vector<long double>;

// Parses the reference file once, on first use, into rows keyed by the first two words of a line,
// so a line starting "cutoff 3_1" is found as "cutoff 3_1". The rest of the line becomes the
// values, read through strtold to keep long double precision. A file that cannot be opened leaves
// the map empty.
const std::map<std::string, Values>& Data() {
  static const std::map<std::string, Values> table = [] {
    std::map<std::string, Values> t;
    std::ifstream file(MORVANE_TEST_DATA "/delayfamily.txt");
    std::string line;
    while (std::getline(file, line)) {
      std::istringstream in(line);
      std::string key, label, word;
      in >> key >> label;
      Values v;
      while (in >> word) v.push_back(std::strtold(word.c_str(), nullptr));
      // A repeated key replaces the earlier row, so a duplicate in the file shows up as a total
      // that is one short.
      t[key + " " + label] = v;
    }
    return t;
  }();
  return table;
}

// A missing name records a non-fatal failure and yields an empty vector, so the test goes on. A
// caller that indexes the result directly relies on the row being there.
const Values& Row(const std::string& name) {
  static const Values none;
  const auto it = Data().find(name);
  EXPECT_NE(it, Data().end()) << name;
  return it == Data().end() ? none : it->second;
}

// Evaluates at s = jw, so w is a frequency in rad/s on the normalised scale where the cut-off is
// 1.
long double MagnitudeAt(const poly2l& h, long double w) { return Abs(h.valueAt(complexl(0.0L, w))); }

constexpr long double halfPower = 0.70710678118654752440L;
const long double oneDb = powl(10.0L, -1.0L / 20.0L);

}  // namespace

// Also the guard for the loader: an absent file gives 0 rows and fails here, which explains the
// failed lookups in the other tests.
TEST(DelayFamilyReference, TableHoldsEveryCase) {
  // 20 + 20 pole lists, 5 orders x 5 attenuations, 3 stop-band forms.
  EXPECT_EQ(Data().size(), 68u);
}

// ---- Bessel and Gaussian ----------------------------------------------------------------

TEST(BesselPrototype, StandardAndMagnitudeNormalisedPolesAreScipys) {
  const protoref::Table& ref = protoref::Read(MORVANE_TEST_DATA);
  for (int n = 1; n <= 20; ++n) {
    const poly2l h = BesselPrototypeFunction(n, CutOffPlacement{});
    const Values want = protoref::One(ref, "bessel " + std::to_string(n));
    // Fatal on purpose, because the loop below indexes want up to n.
    ASSERT_EQ(static_cast<int>(want.size()), n + 1);
    // Relative tolerance, since the coefficients of one polynomial differ widely in size at high
    // order.
    for (int i = 0; i <= n; ++i) EXPECT_NEAR(h.denominator.c[i], want[i], 1e-12L * fabsl(want[i])) << n;
    EXPECT_EQ(h.numerator.degree, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(h.numerator.c[0]), static_cast<double>(h.denominator.c[0]));
    // |H(j)| = 1/sqrt 2 is besselap(n, 'mag').
    const poly2l m = BesselPrototypeFunction(n, {true, halfPower});
    // Looser than the coefficient check above because these poles pass through the iterative
    // cut-off solve, which is itself held to about 1e-10.
    EXPECT_TRUE(protoref::PolesMatch(m.denominator, protoref::Roots(Row("besselmag " + std::to_string(n))), 1e-9L))
        << n;
  }
  // By hand: s^3 + 6s^2 + 15s + 15 rescaled to a constant term of 1 is s^3 + 2.4329s^2 + 2.4662s +
  // 1. At s = j the real part is 1 - 2.4329 = -1.4329 and the imaginary part 2.4662 - 1 = 1.4662.
  // The squared modulus is 4.2029, and 10 log10 of that is 6.2355 dB.
  EXPECT_NEAR(-20.0L * log10l(MagnitudeAt(BesselPrototypeFunction(3, {}), 1.0L)), 6.2355166L, 1e-6L);
}

TEST(BesselPrototype, CutOffSolveMatchesMpmathAtEveryAttenuation) {
  // Includes 0.001 dB, where a damped fixed-point loop needs about 700000 passes, and
  // 300 dB, whose target lies below an absolute tolerance of 1e-10.
  for (int n : {1, 3, 5, 12, 20}) {
    // Kept as text because the same string is both parsed to a number and used in the row name, as
    // in "cutoff 3_0.001". A number formatted back to text might not match the key.
    for (const char* a : {"3", "3.0102999566398", "1", "0.001", "300"}) {
      const long double db = strtold(a, nullptr);
      poly2l h(1.0L, MakeBesselPolynomial(n));
      // Rescales h in place and returns the factor, so the magnitude check below sees the scaled
      // function.
      const CutOffScaling s = ScaleToCutOff(h, powl(10.0L, -db / 20.0L));
      const long double want = Row("cutoff " + std::to_string(n) + "_" + a)[0];
      EXPECT_TRUE(s.reached) << n << " " << a;
      EXPECT_LE(s.evaluations, 300);
      // The magnitude is met to 1e-10 relative; the factor to that over the slope of
      // ln |H| against ln x, which is about 2 ln |H| near DC.
      const long double slope = fminl(2.0L * fabsl(logl(powl(10.0L, -db / 20.0L))), n);
      EXPECT_NEAR(s.factor, want, 2e-10L / slope * want) << n << " " << a;
      // Compared as a ratio, because at 300 dB the target is 1e-15 and an absolute difference of
      // 1e-10 would accept nearly anything.
      EXPECT_NEAR(MagnitudeAt(h, 1.0L) / powl(10.0L, -db / 20.0L), 1.0L, 1e-10L) << n << " " << a;
    }
  }
}

TEST_F(PrototypeFixture, BesselAndGaussianBuildersFollowTheCutOffSettings) {
  struct Case {
    int type;
    bool stopBandChecked;
    bool expectScaled;
  };
  // Type 1 is Bessel and type 0 Gaussian. The stop-band box holds back the cut-off scaling for
  // Bessel only; the third case has it checked and still expects a scaled Gaussian.
  for (const Case c : {Case{1, false, true}, Case{1, true, false}, Case{0, true, true}}) {
    ResetDesignValues();
    filterType = c.type;
    filterOrder = 4;
    // With 0 here the entered attenuation applies. It is in dB, so -1.0 asks for a magnitude of
    // 10^(-1/20), about 0.8913, at w = 1.
    standardCutOff = 0;
    enteredCutOffAtten = -1.0;
    controls.linearStopBand.checked = c.stopBandChecked;
    // The builders are called directly, not through SynthesizePrototype, so the function examined
    // is their own result.
    if (c.type == 1) BuildBesselPrototype(controls); else BuildGaussianPrototype(controls);
    const long double m = MagnitudeAt(protoFunction, 1.0L);
    if (c.expectScaled) {
      EXPECT_NEAR(m, oneDb, 1e-10L) << c.type;
    } else {
      EXPECT_NEAR(protoFunction.denominator.c[0], 1.0L, 1e-15L);  // as generated
    }
    EXPECT_NEAR(protoFunction.valueAt(0.0L), 1.0L, 1e-15L);
  }
}

TEST_F(PrototypeFixture, BesselStopBandFormHasItsZerosAndTarget) {
  for (int n = 3; n <= 5; ++n) {
    ResetDesignValues();
    ResetPrototypeObjects();
    filterType = 1;
    filterOrder = n;
    controls.linearStopBand = {true, true};
    // Cut-off settings off: the builder must not scale when the stop-band form follows.
    standardCutOff = 1;
    SynthesizePrototype(controls);
    ASSERT_TRUE(protoFunction.valid);
    // The reference row holds the scale factor first and then the zero frequencies in ascending
    // order.
    const Values& want = Row("stopband " + std::to_string(n));
    EXPECT_NEAR(MagnitudeAt(protoFunction, 1.0L), halfPower, 1e-10L);
    EXPECT_NEAR(protoFunction.valueAt(0.0L), 1.0L, 1e-14L);
    // Zeros on the imaginary axis make the numerator even in s, so the odd coefficients must be
    // exactly 0, not merely small.
    for (int i = 1; i <= protoFunction.numerator.degree; i += 2) EXPECT_EQ(protoFunction.numerator.c[i], 0.0L);
    ASSERT_EQ(protoZeros.count, static_cast<int>(want.size()) - 1) << n;
    // Sequenced as "Right" for a low pass: descending modulus.
    for (int k = 1; k <= protoZeros.count; ++k) {
      EXPECT_EQ(protoZeros.root[k].re, 0.0L);
      // Reads the reference from its end: k = 1 takes the last and largest frequency, and k =
      // count takes want[1], just after the scale factor.
      EXPECT_NEAR(protoZeros.root[k].im, want[want.size() - k], 1e-9L) << n;
    }
    // SynthesizePrototype does not hand back the scale factor, so the form is computed once more
    // on its own to compare it with want[0].
    CutOffScaling s;
    BesselStopBandForm(MakeBesselPolynomial(n), halfPower, &s);
    EXPECT_NEAR(s.factor, want[0], 1e-10L);
  }
}

TEST(GaussianPrototype, SeriesAndTransitionalPaths) {
  const poly2l series = GaussianPrototypeFunction(3, 0, {});
  // By hand: the series 1 + x + x^2/2 + x^3/6 with x = a w^2 gets a leading coefficient of 1 when
  // a = 6^(1/3) = 1.8171. At w = 1 it sums to 1 + 1.8171 + 1.6510 + 1 = 5.4681, and 10 log10 of
  // that is 7.378 dB.
  EXPECT_NEAR(-20.0L * log10l(MagnitudeAt(series, 1.0L)), 7.3783519L, 1e-6L);
  EXPECT_NEAR(MagnitudeAt(GaussianPrototypeFunction(5, 0, {true, oneDb}), 1.0L), oneDb, 1e-10L);
  // A level below order 3 has no row: the series path.
  EXPECT_TRUE(GaussianPrototypeFunction(2, 3, {}).denominator == MakeGaussianPolynomial(2));
  // The "3 dB" row of order 3, whatever the cut-off says.
  const poly2l t = GaussianPrototypeFunction(3, 1, {true, 0.1L});
  // One real pole at -1.1214863885 and one conjugate pair, multiplied out to a monic cubic; the
  // constructor takes the highest power first, while c[i] belongs to s^i.
  const polyl want = polyl(1.0L, 1.1214863885L) * polyl(1.0L, 2.02977913396L, 2.2484761746L);
  for (int i = 0; i <= 3; ++i) EXPECT_NEAR(t.denominator.c[i], want.c[i], 1e-10L);
  EXPECT_NEAR(t.valueAt(0.0L), 1.0L, 1e-15L);
}

TEST(GaussianPrototype, EveryTransitionalRowHasTheLayoutAndLevel) {
  int rows = 0;
  for (int level = 1; level <= 5; ++level) {
    for (int n = 3; n <= 20; ++n) {
      // Levels count from 1 and orders from 3, hence the two offsets. A row stores one entry for
      // each conjugate pair, the member with positive imaginary part, and an odd order puts its
      // real pole first. Order 5 thus fills slots 0 to 2, with the real pole in slot 0, and leaves
      // slots 3 to 9 at zero.
      const TransitionalGaussianRow& row = transitionalGaussianRows[level - 1][n - 3];
      for (int k = 0; k < (n + 1) / 2; ++k) {
        EXPECT_LT(row.pole[k].re, 0.0);
        if (n % 2 == 1 && k == 0) {
          EXPECT_EQ(row.pole[k].im, 0.0) << level << " " << n;
        } else {
          EXPECT_GT(row.pole[k].im, 0.0) << level << " " << n;
        }
      }
      for (int k = (n + 1) / 2; k < 10; ++k) EXPECT_EQ(row.pole[k].re, 0.0);
      const poly2l h = GaussianPrototypeFunction(n, level, {});
      ASSERT_EQ(h.denominator.degree, n);
      const long double db = -20.0L * log10l(MagnitudeAt(h, 1.0L));
      // The rows of all five levels attenuate by roughly 3 dB at w = 1, which is why the builder
      // can use them without a cut-off solve.
      EXPECT_GE(db, 2.96L) << level << " " << n;
      EXPECT_LE(db, 3.29L) << level << " " << n;
      ++rows;
    }
  }
  // 5 levels times the 18 orders from 3 to 20.
  EXPECT_EQ(rows, 90);
}

// ---- equiripple delay ---------------------------------------------------------------------

namespace {

// The ripple index counts from 1, matching equirippleDelayRows[ripple - 1]. The edge argument is
// needed only for the call; the tests take the band edge from the table itself.
DelayFactors FactorsOfRow(int ripple, int n) {
  long double edge = 0.0L;
  return EquirippleDelayFactors({n, ripple, 0.0L}, edge);
}

// The extremes of the delay on (0, F] from the roots of d tau/dw, found by bisection on a
// fine grid (independent of the program's spread measure).
std::vector<long double> DelayExtremes(const DelayFactors& f, int n, long double F) {
  // A central difference left undivided, since only its sign is used. The step grows with w but
  // never drops below 1e-6, which keeps it meaningful near DC.
  auto slope = [&](long double w) {
    const long double h = 1e-6L * (1.0L + w);
    return DelayOfFactors(f, n, w + h) - DelayOfFactors(f, n, w - h);
  };
  std::vector<long double> out;
  // A row of order n has n - 1 extremes, so 400 n steps leave hundreds of grid points between
  // neighbours. Two extremes within one step would cancel their sign changes and both be missed.
  const int points = 400 * n;
  // Starts just above zero because the delay is even in w, so its slope vanishes at DC and has no
  // usable sign there. The first grid point at order 20 is F/8000 = 1.25e-4 F, still above this
  // start.
  long double a = F * 1e-4L, sa = slope(a);
  for (int i = 1; i <= points; ++i) {
    const long double b = F * i / points;
    const long double sb = slope(b);
    if ((sa > 0.0L) != (sb > 0.0L)) {
      long double lo = a, hi = b;
      // Eighty halvings go past long double resolution. The end whose slope has the sign of sa is
      // always the one moved up as lo, so the root stays bracketed.
      for (int k = 0; k < 80; ++k) {
        const long double mid = 0.5L * (lo + hi);
        ((slope(mid) > 0.0L) == (sa > 0.0L) ? lo : hi) = mid;
      }
      // Stores the delay at the extreme, not its frequency.
      out.push_back(DelayOfFactors(f, n, 0.5L * (lo + hi)));
    }
    a = b;
    sa = sb;
  }
  return out;
}

}  // namespace

TEST(EquirippleDelayTable, EveryRowIsEquiripple) {
  const long double ripples[5] = {0.5L, 1.0L, 2.0L, 5.0L, 10.0L};
  const double edges20[5] = {51.40, 52.38, 53.37, 54.71, 55.77};
  int rows = 0;
  for (int r = 1; r <= 5; ++r) {
    for (int n = 1; n <= 20; ++n) {
      const DelayFactors f = FactorsOfRow(r, n);
      const long double F = equirippleDelayRows[r - 1][n - 1].bandEdge;
      // The factors carry half of the unit delay: s + 2, the order 1 row, contributes 2/(4 + w^2),
      // which is 0.5 at DC. The all-pass built from them doubles this to 1.
      EXPECT_NEAR(DelayOfFactors(f, n, 0.0L), 0.5L, 1e-10L) << r << " " << n;
      ++rows;
      if (n == 1) {
        EXPECT_EQ(f.d, 2.0L);
        EXPECT_EQ(F, 0.0L);
        continue;
      }
      EXPECT_NEAR(DelayOfFactors(f, n, F), 0.5L, 1e-10L) << r << " " << n;
      // The band ends where the delay falls through its nominal value for good, not at some
      // earlier crossing.
      EXPECT_LT(DelayOfFactors(f, n, F * 1.01L), 0.5L);
      const std::vector<long double> ext = DelayExtremes(f, n, F);
      ASSERT_EQ(static_cast<int>(ext.size()), n - 1) << r << " " << n;
      // The ripple is a peak-to-peak percentage. For 1 % the amplitude is 0.5 * 1 / 200 = 0.0025,
      // so the delay swings between 0.4975 and 0.5025, a span of 1 % of 0.5.
      const long double amplitude = 0.5L * ripples[r - 1] / 200.0L;
      for (size_t i = 0; i < ext.size(); ++i) {
        // Counted from the end because the delay must come down from a maximum to reach the band
        // edge. Order 5 has four extremes, running minimum, maximum, minimum, maximum; order 4
        // starts with a maximum.
        const bool maximum = (ext.size() - 1 - i) % 2 == 0;  // the last one a maximum
        const long double want = 0.5L + (maximum ? amplitude : -amplitude);
        EXPECT_NEAR(ext[i], want, 2e-5L * amplitude)
            << r << " " << n << " extreme " << i;
      }
    }
    // The comparison edges have two decimals, so half a unit of the last one is the tightest fair
    // tolerance.
    EXPECT_NEAR(equirippleDelayRows[r - 1][19].bandEdge, edges20[r - 1], 0.005);
  }
  EXPECT_EQ(rows, 100);
}

TEST_F(PrototypeFixture, DelayAllPassFromTheTable) {
  filterType = 9;
  filterOrder = 3;
  controls.delayEquiripple2Checked = true;
  controls.delayRipple2Item = 2;  // 1 %
  SynthesizePrototype(controls);
  ASSERT_TRUE(protoFunction.valid);
  const std::vector<complexl> poles = {complexl(-0.50691543341958L, 0.63139306672870L),
                                       complexl(-0.50691543341958L, -0.63139306672870L),
                                       complexl(-0.62687117265396L, 0.0L)};
  EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, poles, 1e-12L));
  EXPECT_EQ(protoFunction.denominator.c[3], 1.0L);
  EXPECT_NEAR(protoFunction.valueAt(0.0L), 1.0L, 1e-15L);
  // Numerator and denominator of an all-pass have equal modulus on the whole imaginary axis, so
  // arbitrary frequencies inside and outside the band will do.
  for (long double w : {0.3L, 1.0L, 7.0L}) EXPECT_NEAR(MagnitudeAt(protoFunction, w), 1.0L, 1e-15L);
  // The zeros are the poles mirrored into the right half-plane. Two entries stand for three zeros:
  // the real one first, then the pair by its member with positive imaginary part.
  ASSERT_EQ(equalizerZeros.count, 2);
  EXPECT_NEAR(equalizerZeros.root[1].re, 0.62687117265396L, 1e-13L);
  EXPECT_EQ(equalizerZeros.root[1].im, 0.0L);
  EXPECT_NEAR(equalizerZeros.root[2].re, 0.50691543341958L, 1e-13L);
  EXPECT_NEAR(equalizerZeros.root[2].im, 0.63139306672870L, 1e-13L);
  // The band edge divided by 2 pi: 3.345 / 6.2832 = 0.5324.
  EXPECT_NEAR(groupDelayRollOff, 0.53238399688200, 1e-13);
  EXPECT_NEAR(protoFunction.groupDelay(0.0L), twoPi, 1e-12L);
  for (int i = 0; i <= 100; ++i) {
    const long double w = groupDelayRollOff * i / 100.0L;
    // A 1 % peak-to-peak ripple is 0.5 % to either side; the extra 1e-7 absorbs rounding at the
    // extremes themselves.
    EXPECT_NEAR(protoFunction.groupDelay(w) / twoPi, 1.0L, 0.005L + 1e-7L) << w;
  }
}

TEST_F(PrototypeFixture, DelayAllPassMaximallyFlatAndOrderOne) {
  filterType = 9;
  for (int n : {1, 3, 5}) {
    ResetPrototypeObjects();
    filterOrder = n;
    controls.delayEquiripple2Checked = false;
    SynthesizePrototype(controls);
    EXPECT_FALSE(busy.Busy());
    EXPECT_EQ(groupDelayRollOff, 0.0);
    // Order 1 has a closed form: the factor s + 2 with its frequency divided by 2 pi puts the pole
    // at -2/(2 pi) = -1/pi. The other orders come from the data file.
    const std::vector<complexl> want = n == 1 ? std::vector<complexl>{complexl(-1.0L / pi, 0.0L)}
                                              : protoref::Roots(Row("besseldelay " + std::to_string(n)));
    EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, want, n == 1 ? 1e-18L : 1e-9L)) << n;
  }
  // Order 1 on the table path: (1/pi - s)/(s + 1/pi), one equaliser zero at 1/pi.
  ResetPrototypeObjects();
  filterOrder = 1;
  controls.delayEquiripple2Checked = true;
  // Which ripple is picked does not matter at order 1, since all five tables hold d = 2 and a band
  // edge of 0 there; that is also why the roll-off below is 0.
  controls.delayRipple2Item = 4;
  SynthesizePrototype(controls);
  EXPECT_NEAR(protoFunction.numerator.c[0], 1.0L / pi, 1e-18L);
  EXPECT_NEAR(protoFunction.numerator.c[1], -1.0L, 1e-18L);
  ASSERT_EQ(equalizerZeros.count, 1);
  EXPECT_NEAR(equalizerZeros.root[1].re, 0.3183098861837907L, 1e-16L);
  EXPECT_EQ(groupDelayRollOff, 0.0);
}

TEST(DelayMeasures, RipplePeriodFitMatchesReferences) {
  struct Case {
    int n;
    std::vector<long double> T, b, c;
    long double d;
  };
  // The frequency lists count from 1: T[0] is a filler, T[1] = 0 is DC, and T[n] is the last
  // point. Order n has n unknowns, a b and c for each pair plus d when n is odd, matched by n
  // points at which the delay must equal its nominal value.
  const std::vector<Case> cases = {
      {3, {0, 0, 1.5, 3}, {6.6440476879319L}, {25.562045919693L}, 4.165251575426L},
      {4, {0, 0, 1.5, 3, 4.5}, {10.148724627256L, 7.4824007539296L}, {29.446816134322L, 48.163524785635L}, 0},
      {4, {0, 0, 3.542, 6.391, 8.4}, {5.0181834086406L, 4.288196975134L}, {11.622869677908L, 62.83147144847L}, 0},
      {5, {0, 0, 2.795, 4.73, 6.665, 8}, {9.5483576634602L, 7.0680838345828L}, {42.151964717547L, 89.203468144211L},
       5.1482111274081L},
      {6, {0, 0, 3.71, 6.095, 8.48, 10.865, 12.5}, {8.2444644080176L, 7.5925317067271L, 5.9424919214317L},
       {23.067369312418L, 71.600268524679L, 162.57921979123L}, 0}};
  for (const Case& k : cases) {
    std::vector<long double> T = k.T;
    DelayFactors f;
    MatchDelayAtFrequencies(f, T.data(), twoPi, k.n);
    const long double tol = k.n % 2 == 0 ? 1e-9L : 1e-5L;
    for (size_t j = 0; j < k.b.size(); ++j) {
      // The pairs may come in any order: match each reference pair to its nearest.
      long double best = 1e9L;
      for (int i = 1; i <= k.n / 2; ++i) {
        // Errors of b and c are summed for the same candidate, so a b from one pair and a c from
        // another cannot pass together. The sum is why the limit below is twice the tolerance.
        best = fminl(best, fabsl(f.b[i] / k.b[j] - 1.0L) + fabsl(f.c[i] / k.c[j] - 1.0L));
      }
      EXPECT_LT(best, 2 * tol) << k.n << " pair " << j;
    }
    if (k.n % 2 == 1) {
      EXPECT_NEAR(f.d, k.d, tol * k.d);
    }
    // Checks the defining property directly, without the reference factors: doubled to the
    // all-pass value, the delay is 1 at each target frequency.
    for (int i = 1; i <= k.n; ++i) EXPECT_NEAR(2.0L * DelayOfFactors(f, k.n, T[i]), 1.0L, k.n % 2 ? 1e-5L : 1e-9L);
  }
  // A mean spacing below 0.05: the Bessel factors with the delay 1/2 at DC.
  std::vector<long double> T = {0, 0, 0.01L, 0.02L, 0.03L};
  DelayFactors f;
  MatchDelayAtFrequencies(f, T.data(), twoPi, 4);
  EXPECT_NEAR(DelayOfFactors(f, 4, 0.0L), 0.5L, 1e-15L);
  // Order 1: the factor s + 2 (no spacing to divide by).
  std::vector<long double> one = {0, 0};
  MatchDelayAtFrequencies(f, one.data(), twoPi, 1);
  EXPECT_EQ(f.d, 2.0L);
}

TEST(DelayMeasures, SpreadOfTableRowsAndShortLists) {
  // The last argument is the mean spacing of the n target points, the band edge over n - 1, here
  // 8.3469 / 4.
  EXPECT_LT(DelayExtremaSpread(FactorsOfRow(2, 5), 5, 8.346883299682135L / 4.0L), 1e-12L);
  // Order 3 has one maximum and one minimum: no variance to divide, spread 0, not NaN.
  const long double three = DelayExtremaSpread(FactorsOfRow(2, 3), 3, 1.6725L);
  EXPECT_EQ(three, 0.0L);
  // Order 8 samples, order 9 takes the derivative's roots; both see equal extremes.
  for (int n : {8, 9}) {
    const long double R = equirippleDelayRows[1][n - 1].bandEdge / (n - 1);
    EXPECT_LT(DelayExtremaSpread(FactorsOfRow(2, n), n, R), 1e-9L) << n;
    // A crafted unequal set: the same row with one pair pulled away.
    DelayFactors f = FactorsOfRow(2, n);
    // A 5 % change to one pair upsets the equal extremes. The changed row must exceed 1e-8 while
    // the true row stays below 1e-9, so the measure has to tell them apart.
    f.c[1] *= 1.05L;
    EXPECT_GT(DelayExtremaSpread(f, n, R), 1e-8L) << n;
  }
}

TEST(DelayMeasures, RefinementKeepsTheBestSpreadWithinItsPasses) {
  for (int n : {5, 8, 20}) {
    const long double P = 2.8L;
    // Indices run from 1 to n, so 20 orders need at least 21 places.
    long double T[22] = {};
    // Equally spaced starting targets from DC to (n - 1) P, the arrangement that the refinement
    // then adjusts.
    for (int i = 1; i <= n; ++i) T[i] = (i - 1) * P;
    DelayFactors f;
    MatchDelayAtFrequencies(f, T, twoPi, n);
    const long double first = DelayExtremaSpread(f, n, P);
    int passes = 0;
    const long double best = RefineDelayTargets(f, T, n, P, &passes);
    EXPECT_LE(passes, 20);
    EXPECT_LE(best, first) << n;
    // Exact equality is intended: f must be left with the factors that gave the best spread, not
    // with those of the last pass.
    EXPECT_EQ(DelayExtremaSpread(f, n, P), best) << n;
  }
}

TEST(EquirippleDelay, EqualizerZerosOfARealPolePair) {
  DelayFactors f;
  f.b[1] = 5.0L;
  f.c[1] = 4.0L;  // (s + 1)(s + 4)
  // Real poles at -1 and -4 cannot share one entry as a conjugate pair does, so both are listed,
  // mirrored to the right, divided by 2 pi and with the larger first.
  const rootl z = EqualizerZerosOf(f, 2);
  ASSERT_EQ(z.count, 2);
  EXPECT_NEAR(z.root[1].re, 4.0L / twoPi, 1e-18L);
  EXPECT_NEAR(z.root[2].re, 1.0L / twoPi, 1e-18L);
  EXPECT_EQ(z.root[1].im, 0.0L);
  EXPECT_EQ(z.root[2].im, 0.0L);
}

TEST_F(PrototypeFixture, BesselEquirippleDelayAllPole) {
  filterType = 1;
  filterOrder = 5;
  controls.besselEquiripple.checked = true;
  controls.delayRippleItem = 2;
  SynthesizePrototype(controls);
  EXPECT_NEAR(protoFunction.denominator.c[0], 1.0L, 1e-15L);
  EXPECT_EQ(protoFunction.denominator.c[5], 1.0L);
  // An all-pole Bessel has no mirrored zeros, in contrast to the all-pass of type 9 built from the
  // same table.
  EXPECT_EQ(equalizerZeros.count, 0);
  const long double standardRollOff = groupDelayRollOff;
  // The roll-off is F/2 pi over the geometric mean of the poles (which D(0) = 1 removed).
  long double product = 1.0L;
  for (int k = 0; k < 3; ++k) {
    const PoleEntry e = equirippleDelayRows[1][4].entry[k];
    // The first two entries are conjugate pairs and count with their squared modulus; the third is
    // the real pole. This table puts the real pole last, whereas the transitional Gaussian rows
    // put it first.
    product *= k < 2 ? (e.re * e.re + e.im * e.im) : static_cast<long double>(e.re);
  }
  // The fifth root of the product of five pole moduli is their geometric mean. The 2 pi cancels,
  // leaving the band edge over that mean.
  EXPECT_NEAR(standardRollOff, 8.346883299682135L / twoPi / (powl(product, 0.2L) / twoPi), 1e-12L);
  // 6 dB: the magnitude met, the roll-off divided by the cut-off factor as well.
  ResetPrototypeObjects();
  standardCutOff = 0;
  enteredCutOffAtten = -6.0;
  SynthesizePrototype(controls);
  EXPECT_NEAR(MagnitudeAt(protoFunction, 1.0L), powl(10.0L, -0.3L), 1e-10L);
  EXPECT_LT(groupDelayRollOff, standardRollOff);
}

TEST_F(PrototypeFixture, RipplePeriodIsReadAsTheValidationReadsIt) {
  // "1,5" passes the validation as 1.5's plain prefix 1; the builder must use the same 1.
  filterType = 9;
  filterOrder = 4;
  controls.delayEquiripple2Checked = true;
  // Item 0 selects the typed ripple period in place of a table row.
  controls.delayRipple2Item = 0;
  controls.ripplePeriod2Text = "1,5";
  SynthesizePrototype(controls);
  // Order 4 spans three periods, so a period of 1 gives 3 / (2 pi) = 0.4775. Reading the text as
  // 1.5 would give 4.5 / (2 pi) = 0.7162.
  EXPECT_NEAR(groupDelayRollOff, 3.0 / static_cast<double>(twoPi), 1e-15);
}

// ---- matched and delay time -----------------------------------------------------------------

TEST(MatchedPrototype, EveryRowHasItsZerosGainAndDegrees) {
  const poly2l one = MatchedPrototypeFunction(1);
  EXPECT_NEAR(one.denominator.c[0], 0.22081028331220634L, 1e-18L);
  EXPECT_NEAR(one.numerator.c[0], 0.22081028331220634L, 1e-18L);
  const poly2l three = MatchedPrototypeFunction(3);
  // A zero pair at +/-jz gives a numerator proportional to s^2 + z^2, so c[0] / c[2] is z^2
  // whatever the gain.
  EXPECT_NEAR(three.numerator.c[0] / three.numerator.c[2], 0.9772656162592275L * 0.9772656162592275L, 1e-15L);
  for (int n = 1; n <= 20; ++n) {
    const poly2l h = MatchedPrototypeFunction(n);
    EXPECT_EQ(h.denominator.degree, n);
    // There are (n - 1) / 2 zero pairs in integer division: order 4 has one pair and degree 2,
    // order 5 two pairs and degree 4. MaxInt keeps order 2 at degree 0.
    EXPECT_EQ(h.numerator.degree, n % 2 ? n - 1 : MaxInt(0, n - 2));
    EXPECT_NEAR(h.valueAt(0.0L), 1.0L, 1e-14L);
    for (int k = 0; k < (n - 1) / 2; ++k) {
      const long double wk = matchedRows[n - 1].zero[k];
      // Zeros lie close to the whole numbers 1, 2, 3 and so on. The order 3 zero at 0.97727 is
      // 0.0227 away from 1, inside the 0.027 allowed.
      EXPECT_NEAR(wk, k + 1.0L, 0.027L * (k + 1)) << n;
      EXPECT_LT(MagnitudeAt(h, wk), 1e-12L) << n << " zero " << k;
    }
    for (const PoleEntry& e : matchedRows[n - 1].pole) EXPECT_LE(e.re, 0.0);
    // The time-response form: H(0) = 1 for every order.
    EXPECT_NEAR(DelayTimeResponseFunction(n).valueAt(0.0L), 1.0L, 1e-14L) << n;
  }
}

TEST_F(PrototypeFixture, DelayTimeResponseZeroOfOrderOne) {
  filterType = 9;
  filterOrder = 1;
  controls.optimizeTime.checked = true;
  SynthesizePrototype(controls);
  // The matched function of order 1 is a / (s + a). Here the numerator becomes (1 - 2 pi a) s + a;
  // 2 pi a is 1.38739, so the slope is -0.38739 and the zero lies at 0.22081 / 0.38739 = 0.56999,
  // in the right half-plane.
  const long double a = 0.22081028331220634L;
  EXPECT_NEAR(protoFunction.numerator.c[1], 1.0L - twoPi * a, 1e-15L);
  EXPECT_NEAR(protoFunction.numerator.c[0], a, 1e-16L);
  ASSERT_EQ(protoZeros.count, 1);
  EXPECT_NEAR(protoZeros.root[1].re, 0.5699919576971596L, 1e-15L);
  EXPECT_EQ(protoZeros.root[1].im, 0.0L);
}

// ---- custom magnitude fit ---------------------------------------------------------------------

namespace {

// Samples the Butterworth magnitude at 21 points, ten to the decade from 0.1 to 10, so their
// geometric mean is 1. The scale changes only the frequencies written out, not the dB values,
// which lets one design be expressed in another unit.
CustomFitInput ButterworthTable(int order, long double scale = 1.0L) {
  CustomFitInput in;
  in.order = order;
  for (int i = 0; i <= 20; ++i) {
    const long double w = powl(10.0L, -1.0L + i / 10.0L);
    const long double db = -10.0L * log10l(1.0L + powl(w, 2.0L * order));
    char f[64], m[64];
    snprintf(f, sizeof f, "%.18Lg", w * scale);
    snprintf(m, sizeof m, "%.18Lg", db);
    in.rows.push_back({f, m});
  }
  return in;
}

}  // namespace

TEST(CustomFit, ButterworthTableIsFittedAtOrdersThreeAndFour) {
  for (int order : {3, 4}) {
    const CustomFitResult r = FitCustomMagnitudeTable(ButterworthTable(order));
    EXPECT_LE(r.error, 1e-5L) << order;
    EXPECT_LE(r.iterations, 501) << order;
    EXPECT_FALSE(r.highPass);
    EXPECT_NEAR(r.function.valueAt(0.0L), 1.0L, 1e-12L);
    if (order == 3) {
      // (s^2 + s + 1)(s + 1) = s^3 + 2s^2 + 2s + 1, the Butterworth polynomial of order 3.
      const polyl want = polyl(1.0L, 1.0L, 1.0L) * polyl(1.0L, 1.0L);
      const poly2l h = Normalized(r.function);
      for (int i = 0; i <= 3; ++i) EXPECT_NEAR(h.denominator.c[i], want.c[i], 1e-4L);
    }
  }
  // Hz mode: the same table in Hz gives the same design.
  CustomFitInput hz = ButterworthTable(3, 1.0L / twoPi);
  hz.hertz = true;
  const CustomFitResult a = FitCustomMagnitudeTable(ButterworthTable(3));
  const CustomFitResult b = FitCustomMagnitudeTable(hz);
  EXPECT_NEAR(a.referenceFrequency, b.referenceFrequency, 1e-15L);
  EXPECT_NEAR(a.error, b.error, 1e-9L);
}

TEST(CustomFit, StartClassZerosAndQLimits) {
  // The Gaussian of the order at frequencies of geometric mean 1: no iteration.
  CustomFitInput g;
  g.order = 3;
  // The fit starts from this same function. The frequencies multiply to 0.25 * 1 * 4 = 1, so
  // normalising by their geometric mean moves nothing, and the start already meets the table.
  const poly2l start = GaussianPrototypeFunction(3, 0, {});
  for (long double w : {0.25L, 1.0L, 4.0L}) {
    char f[64], m[64];
    snprintf(f, sizeof f, "%.20Lg", w);
    snprintf(m, sizeof m, "%.20Lg", 20.0L * log10l(MagnitudeAt(start, w)));
    g.rows.push_back({f, m});
  }
  EXPECT_EQ(FitCustomMagnitudeTable(g).iterations, 0);
  // Rising: high pass, gain 1 at infinity; equal ends: low pass.
  CustomFitInput rising;
  rising.order = 2;
  rising.rows = {{"0.1", "-40"}, {"1", "-3"}, {"10", "0"}};
  const CustomFitResult hp = FitCustomMagnitudeTable(rising);
  EXPECT_TRUE(hp.highPass);
  EXPECT_NEAR(hp.function.valueAt(0.0L), 1.0L, 1e-12L);  // the low-pass prototype
  CustomFitInput level = rising;
  level.rows = {{"0.1", "0"}, {"1", "-3"}, {"10", "0"}};
  EXPECT_FALSE(FitCustomMagnitudeTable(level).highPass);
  // Two zeros between normalised limits 1 and 4 start at 16^(1/3) and 16^(2/3); more
  // zeros than second-order sections are clamped to the sections there are.
  CustomFitInput z = ButterworthTable(5);
  // Replaces the Butterworth rows, keeping only the order. The geometric mean of 0.5 and 2 is 1,
  // so the zero limits 1 and 4 stay as typed after normalisation.
  z.rows = {{"0.5", "0"}, {"2", "-20"}};
  z.transmissionZeros = true;
  // Order 5 has two second-order sections and one of first order, so seven requested zeros come
  // down to two.
  z.zeroCountText = "7";
  z.zeroMinText = "1";
  z.zeroMaxText = "4";
  const CustomFitResult zr = FitCustomMagnitudeTable(z);
  // num[0] holds the squared zero frequency, so the limits 1 and 4 become 1 and 16. Two starts
  // divide that range geometrically: 16^(1/3) = 2.52 and 16^(2/3) = 6.35, the latter written as
  // the cube root of 256.
  EXPECT_NEAR(zr.start.section[1].num[0], cbrtl(16.0L), 1e-15L);
  EXPECT_NEAR(zr.start.section[2].num[0], cbrtl(256.0L), 1e-15L);
  EXPECT_EQ(zr.start.section[3].numeratorDegree, 0);  // the first-order section
  for (int k = 1; k <= zr.best.count; ++k) {
    const FitSection& s = zr.best.section[k];
    if (s.order != 2) continue;
    // For s^2 + den[1] s + den[0], Q is the root of the constant term over the middle one.
    const long double q = sqrtl(s.den[0]) / s.den[1];
    EXPECT_GE(q, 0.25L - 1e-15L);
    EXPECT_LE(q, 2.0L + 1e-15L);
    EXPECT_GE(s.num[0], 1.0L);
    EXPECT_LE(s.num[0], 16.0L);
  }
}

TEST_F(PrototypeFixture, CustomFitRefusalsChangeNothing) {
  struct Case {
    std::vector<std::array<std::string, 2>> rows;
    std::string maxQ, minQ, zeroMin, zeroMax;
    const char* line;
  };
  const std::vector<std::array<std::string, 2>> table = {{"1", "0"}, {"10", "-20"}};
  // A row without a frequency counts as no row at all. A minimum Q above the maximum is refused
  // like a zero Q, and equal zero limits are refused like a limit of 0.
  const std::vector<Case> cases = {
      {{}, "2", "0.25", "1", "10", "Magnitude Table Is Empty"},
      {{{"", "3"}}, "2", "0.25", "1", "10", "Magnitude Table Is Empty"},
      {table, "0", "0.25", "1", "10", "Stage Q Limits Must Be Greater Than 0"},
      {table, "2", "3", "1", "10", "Stage Q Limits Must Be Greater Than 0"},
      {table, "2", "0.25", "0", "10", "Zero Frequencies Must Be Greater Than 0"},
      {table, "2", "0.25", "5", "5", "Zero Frequencies Must Be Greater Than 0"}};
  for (const Case& c : cases) {
    ResetDesignValues();
    ResetPrototypeObjects();
    // Reports accumulate otherwise, and the count of exactly one below has to belong to this case.
    morvane::ClearErrorBoxReports();
    filterType = 11;
    filterOrder = 4;
    // Marker values that differ from what a successful fit writes: it would set bandPassClass to
    // 0, lowPassClass to 1 and a new reference frequency. Finding them unchanged shows that the
    // refusal came before any write.
    bandPassClass = 1;
    lowPassClass = 0;
    passBandFrequency = 123.0;
    controls.magnitudeRows = c.rows;
    controls.maxQText = c.maxQ;
    controls.minQText = c.minQ;
    controls.transmissionZeros.checked = true;
    controls.zeroCountText = "1";
    controls.zeroMinText = c.zeroMin;
    controls.zeroMaxText = c.zeroMax;
    controls.gaussianTransitionItem = 2;
    SynthesizePrototype(controls);
    EXPECT_FALSE(protoFunction.valid) << c.line;
    EXPECT_EQ(bandPassClass, 1);
    EXPECT_EQ(passBandFrequency, 123.0);
    EXPECT_FALSE(busy.Busy());
    const auto reports = morvane::ErrorBoxReports();
    ASSERT_EQ(reports.size(), 1u) << c.line;
    EXPECT_EQ(reports[0].line1, c.line);
  }
  // A valid table sets the class and the reference frequency.
  ResetPrototypeObjects();
  controls.magnitudeRows = table;
  controls.maxQText = "2";
  controls.minQText = "0.25";
  // The last refused case left both zero limits at "5"; with the box off they must not block this
  // design.
  controls.transmissionZeros.checked = false;
  SynthesizePrototype(controls);
  EXPECT_TRUE(protoFunction.valid);
  EXPECT_EQ(lowPassClass, 1);
  EXPECT_EQ(bandPassClass, 0);
  // The geometric mean of the table's frequencies, sqrt(1 * 10) = 3.1623, takes the place of the
  // marker 123.
  EXPECT_NEAR(passBandFrequency, sqrt(10.0), 1e-15);
}
