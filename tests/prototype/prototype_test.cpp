// The prototype builders, the conversion and the driver against independent references
// (scipy's prototypes, numpy's Chebyshev coefficients and mpmath closed forms).
#include <cmath>
#include <vector>

#include "numeric/constants.h"
#include "poly/evaluate.h"
#include "prototype/asymmetric.h"
#include "prototype/besselpoly.h"
#include "prototype/chebyshev.h"
#include "prototype/conversion.h"
#include "prototype/evenorder.h"
#include "prototype/halfplane.h"
#include "tests/prototype/fixture.h"
#include "tests/prototype/reference.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

// The reference table, read from the test data location given at build time. Some tests look up a
// single row by name and others walk a range of rows that share one name, so a name may occur more
// than once.
const protoref::Table& Ref() { return protoref::Read(MORVANE_TEST_DATA); }

// The reference rows list coefficients from s^0 upward, while the polyl constructor used below
// takes the highest power first: polyl(1, 0, 2.25) is s^2 + 2.25. Mixing the two orders would
// reverse a polynomial.
polyl Ascending(const std::vector<long double>& c) { return polyl::fromAscending(std::span<const long double>(c)); }

using protoref::CoefficientsNear;
using protoref::PolyOf;

using PrototypeTest = PrototypeFixture;

// Two independent routes must give the same C_n: the direct builder and the equiripple numerator
// mapped from n unit values. Chebyshev coefficients are integers small enough to be held exactly
// up to order 20, so the comparison is for equality and not within a tolerance.
TEST(ChebyshevPolynomials, EqualNumpysCoefficientsAndTheEquirippleNumeratorOfUnitValues) {
  int read = 0;
  for (int n = 0; n <= 20; ++n) {
    const polyl want = Ascending(protoref::One(Ref(), "chebpoly " + std::to_string(n)));
    const polyl c = ChebyshevPolynomial(n);
    ASSERT_EQ(c.degree, n);
    for (int i = 0; i <= n; ++i) EXPECT_EQ(c.c[i], want.c[i]) << "C_" << n << " s^" << i;
    // Coefficients above the degree must be exact zeros up to the capacity, because a later
    // operation that raises the degree would otherwise pick up stale terms.
    for (int i = n + 1; i <= polyl::capacity; ++i) ASSERT_EQ(c.c[i], 0.0L);
    if (n >= 1) {
      polyl ones;
      ones.degree = n;
      // The values are stored from index 1, as in the zero ratio lists; c[0] is not one of them.
      for (int i = 1; i <= n; ++i) ones.c[i] = 1.0L;
      polyl work, out;
      MapEvenPartToNumerator(ones, work, out);
      ASSERT_EQ(out.degree, n);
      for (int i = 0; i <= n; ++i) EXPECT_EQ(out.c[i], want.c[i]) << "mapped C_" << n << " s^" << i;
    }
    ++read;
  }
  EXPECT_EQ(read, 21);
  // The leading coefficient of C_n is 2^(n-1), so for n = 20 it is 2^19 = 524288.
  EXPECT_EQ(ChebyshevPolynomial(20).c[20], 524288.0L);
}

// Each reference denominator e(s) is multiplied by its mirror e(-s), which hides which roots
// belonged to e. The extraction has to pick the left half-plane roots again and so return e
// itself. The test walks the whole table and selects rows by name, so one loop covers all the
// families.
TEST(LeftHalfPlaneFactor, RecoversEveryReferenceDenominatorFromItsMirrorProduct) {
  int read = 0;
  for (const auto& [name, values] : Ref()) {
    // The space that ends each prefix matters: "gauss " must not also take the "gaussatten" rows,
    // nor "butter " the "butterzpoles" ones. These four families are stored as root lists, the
    // next two as coefficients.
    const bool roots = name.rfind("butter ", 0) == 0 || name.rfind("cheb1 ", 0) == 0 ||
                       name.rfind("gchebpoles ", 0) == 0 || name.rfind("butterzpoles ", 0) == 0;
    const bool poly = name.rfind("bessel ", 0) == 0 || name.rfind("gauss ", 0) == 0;
    if (!roots && !poly) continue;
    const polyl e = roots ? PolyOf(protoref::Roots(values)) : Ascending(values);
    polyl p = e;
    mirrorProduct(p);
    // e(s) e(-s) is even in s, so its odd coefficients have to cancel exactly. A remainder here
    // would mean that the input of the extraction is already wrong.
    for (int i = 1; i <= p.degree; i += 2) ASSERT_EQ(p.c[i], 0.0L) << name;
    // Above order 14 the factor's roots are limited by the conditioning of the degree-n
    // polynomial in s^2 in monomial form (Chebyshev I of order 20 with 3 dB ripple: 3e-8,
    // whether the mirror product is formed in long double or in multi-precision); the
    // closed forms keep the plain designs away from this road.
    long double tolerance = e.degree > 14 ? 1e-7L : 1e-12L;
    if (name.rfind("gauss ", 0) == 0 && e.degree > 10) tolerance = 1e-9L;
    const polyl factor = ExtractHurwitzFactor(p);
    if (roots) {
      // Root families are compared pole by pole, which avoids forming the reference coefficients
      // again; the coefficient families are first brought to a common scale by Normalized.
      EXPECT_TRUE(protoref::PolesMatch(factor, protoref::Roots(values), tolerance)) << name;
    } else {
      EXPECT_TRUE(CoefficientsNear(factor, Normalized(e), tolerance)) << name;
    }
    ++read;
  }
  // The number of rows expected from each family, 124 in all. Without it a renamed or absent
  // family would be skipped by the prefix filter and the test would still pass.
  EXPECT_EQ(read, 20 + 60 + 3 + 1 + 20 + 20);
  // Roots on the axis move just inside the left half plane; 1 - s^2 = (1 + s)(1 - s).
  const polyl axis = ExtractHurwitzFactor(polyl(1.0L, 0.0L, 1.0L));
  // A mirror product of degree 2n gives a factor of degree n, here 2 to 1.
  ASSERT_EQ(axis.degree, 1);
  EXPECT_EQ(axis.c[0], 1e-10L);
  const polyl real = ExtractHurwitzFactor(polyl(-1.0L, 0.0L, 1.0L));
  EXPECT_EQ(real.degree, 1);
  EXPECT_TRUE(NearL(real.c[0], 1.0L, 1e-18L));
}

// Three sources check each other: the stored references for orders 1 to 20, the factorial formula
// for Bessel up to order 10, and a closed form for the Gaussian of order 2.
TEST(BesselAndGaussian, MatchScipyAndMpmathAndTheFactorialFormula) {
  int read = 0;
  for (int n = 1; n <= 20; ++n) {
    const polyl bessel = MakeBesselPolynomial(n);
    EXPECT_TRUE(CoefficientsNear(bessel, Ascending(protoref::One(Ref(), "bessel " + std::to_string(n))), 1e-13L))
        << "Bessel " << n;
    if (n <= 10) {
      // theta_n's coefficient j is (2n - j)! / (2^(n - j) j! (n - j)!), normalised to c0 = 1.
      polyl theta;
      theta.degree = n;
      for (int j = 0; j <= n; ++j) {
        // tgammal(k + 1) is k!. For n = 2 this gives 4!/(4*1*2) = 3, 3!/(2*1*1) = 3 and 2!/(1*2*1)
        // = 1, that is s^2 + 3s + 3 before the normalisation.
        theta.c[j] = tgammal(2 * n - j + 1) / (ldexpl(1.0L, n - j) * tgammal(j + 1) * tgammal(n - j + 1));
      }
      long double w = 1.0L;
      normalizeFrequency(theta, w);
      EXPECT_TRUE(CoefficientsNear(bessel, theta, 1e-17L)) << "theta " << n;
    }
    const polyl gauss = MakeGaussianPolynomial(n);
    const std::string label = std::to_string(n);
    EXPECT_TRUE(CoefficientsNear(gauss, Ascending(protoref::One(Ref(), "gauss " + label)), n <= 10 ? 1e-12L : 1e-9L))
        << "Gaussian " << n;
    // The attenuation at 1 rad/s in dB, taken from the all-pole function 1/G(s) at s = j. It
    // checks the frequency scale of the polynomial as a whole, not single coefficients.
    const long double atten = -20.0L * log10l(Abs(poly2l(polyl(1.0L), gauss).valueAt(complexJ)));
    EXPECT_TRUE(RelL(atten, protoref::One(Ref(), "gaussatten " + label)[0], 1e-9L)) << "Gaussian " << n;
    ++read;
  }
  EXPECT_EQ(read, 20);
  // The Gaussian series cut after two terms, 1 + w^2 + w^4/2, has its poles where s^2 = 1 + j or 1
  // - j, so they lie pi/8 off the real axis. A pair of unit radius then has the middle coefficient
  // 2 cos(pi/8), about 1.848.
  EXPECT_TRUE(RelL(MakeGaussianPolynomial(2).c[1], 2.0L * cosl(pi / 8.0L), 1e-15L));
}

// Generalised Chebyshev designs: numerator of K, |K| against the acosh closed form, and
// the poles of H.
TEST_F(PrototypeTest, ChebyshevIWithStopBandZerosMatchesTheClosedForm) {
  // The label is the common tail of the reference row names, such as "gchebden n5z32", so it has
  // to agree with the order and the zeros beside it.
  struct Case {
    const char* label;
    int n;
    long double rp;
    std::initializer_list<long double> entered;
  };
  const Case cases[] = {{"n5z32", 5, 1.0L, {3.0L, 2.0L}}, {"n6z15", 6, 0.5L, {1.5L}}, {"n7z125", 7, 0.1L, {4.0L, 1.25L}}};
  int values = 0;
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, but each case writes the global design values and
    // prototype objects through Synthesize. The explicit call gives every case the same fresh
    // start.
    SetUp();
    ClassicalInputs in = LowPassInputs(3, c.n, c.rp);
    ZerosOf(in, c.entered);
    const ClassicalResult built = ChebyshevIPrototypeFunction(in);
    ASSERT_TRUE(built.function.valid) << c.label;
    EXPECT_TRUE(CoefficientsNear(built.function.denominator, Ascending(protoref::One(Ref(), std::string("gchebden ") + c.label)), 1e-18L));
    // The conversion first sets |K(j)| = 1, which is the reference's normalisation.
    poly2l k = built.function;
    k.numerator /= Abs(k.valueAt(complexJ));
    EXPECT_TRUE(CoefficientsNear(k.numerator, Ascending(protoref::One(Ref(), std::string("gchebnum ") + c.label)), 1e-12L))
        << c.label;
    // The rows under one name are pairs of a frequency and the expected |K| there.
    const auto range = Ref().equal_range(std::string("gchebk ") + c.label);
    for (auto it = range.first; it != range.second; ++it) {
      // The tolerance is absolute while |K| is below 1, as it passes through zero in the pass
      // band, and relative above, where it grows without bound towards a stop-band zero. At |K| =
      // 1000 it is 1e-9.
      EXPECT_TRUE(NearL(Abs(k.valueAt(complexl(0.0L, it->second[0]))), it->second[1], 1e-12L * std::fmax(1.0L, it->second[1])))
          << c.label << " at w = " << static_cast<double>(it->second[0]);
      ++values;
    }
    Synthesize(in, built);
    ASSERT_TRUE(protoFunction.valid);
    EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator,
                                     protoref::Roots(protoref::One(Ref(), std::string("gchebpoles ") + c.label)), 1e-12L))
        << c.label;
    EXPECT_TRUE(RelL(protoFunction.valueAt(0.0L), 1.0L, 1e-15L)) << c.label;
    // H(0) = 1: an odd order has the ripple's loss at the edge, an even one none (its DC
    // is a ripple peak too).
    EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), c.n % 2 == 1 ? -c.rp : 0.0L, 1e-10L)) << c.label;
    // An entered ratio z is a transmission zero at s = jz, so H has to vanish there. This shows
    // that the driver carried the zeros of K's denominator into H's numerator.
    for (long double z : c.entered) {
      EXPECT_LT(Abs(protoFunction.valueAt(complexl(0.0L, z))), 1e-18L) << c.label << " null at " << static_cast<double>(z);
    }
  }
  // The sample counts of the three cases; equal_range on a name that is not in the table is empty
  // and would pass without comparing anything.
  EXPECT_EQ(values, 79 + 80 + 79);
}

// Order 5 has room for 5/2 = 2 zero pairs. Of {4, 3, 2} the ratios 2 and 3 remain, so the result
// must equal that of {2, 3}. The lists also run in opposite directions, which shows that the order
// of entry has no effect. Numerator and denominator are both compared, since the ripple parameters
// and the factors must use the same two zeros.
TEST_F(PrototypeTest, ChebyshevIUsesOnlyTheLowestHalfOrderOfZerosForParametersAndFactorsAlike) {
  ClassicalInputs in = LowPassInputs(3, 5, 1.0L);
  ZerosOf(in, {2.0L, 3.0L});
  const poly2l two = ChebyshevIPrototypeFunction(in).function;
  ZerosOf(in, {4.0L, 3.0L, 2.0L});
  const poly2l three = ChebyshevIPrototypeFunction(in).function;
  ASSERT_TRUE(three.valid);
  EXPECT_TRUE(CoefficientsNear(three.numerator, two.numerator, 1e-18L));
  EXPECT_TRUE(CoefficientsNear(three.denominator, two.denominator, 1e-18L));
}

TEST_F(PrototypeTest, EvenOrderModificationMapsTheLowestReflectionZeroToDc) {
  struct Case {
    int n;
    long double rp;
  };
  // The copy of each case is enough as it holds only two numbers; the ripple values are limited to
  // those that the label below can spell.
  for (const Case c : {Case{4, 1.0L}, Case{6, 0.5L}, Case{8, 2.0L}}) {
    SetUp();
    ClassicalInputs in = LowPassInputs(3, c.n, c.rp);
    in.evenOrderModification = true;
    const ClassicalResult built = ChebyshevIPrototypeFunction(in);
    // The square of the lowest reflection zero a of T_n. For n = 4 it is cos^2(3 pi/8), about
    // 0.146.
    const long double a2 = protoref::One(Ref(), "evenshift " + std::to_string(c.n))[0];
    ASSERT_TRUE(built.evenOrderShift.has_value());
    EXPECT_TRUE(RelL(*built.evenOrderShift, a2, 1e-15L)) << c.n;
    Synthesize(in, built);
    ASSERT_TRUE(protoFunction.valid);
    // The builder returns the shift in its result; here it is read from the design state, where it
    // has to arrive unchanged after the result is written and the driver has run.
    EXPECT_TRUE(RelL(evenOrderShift, a2, 1e-15L)) << c.n;
    // The ripple is spelled as in the reference names: "4_1", "6_0.5", "8_2". A new ripple value
    // needs its own branch, as anything else becomes "2".
    const std::string label = std::to_string(c.n) + "_" + (c.rp == 1.0L ? "1" : c.rp == 0.5L ? "0.5" : "2");
    EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, protoref::Roots(protoref::One(Ref(), "evenpoles " + label)), 1e-12L)) << label;
    // |H(jW)|^2 = 1 / (1 + eps^2 T_n^2(sqrt(W^2 (1 - a^2) + a^2))), with H(0) = 1.
    const long double eps2 = powl(10.0L, c.rp / 10.0L) - 1.0L;
    for (int i = 0; i <= 300; ++i) {
      const long double w = i / 100.0L;
      // w = 0 goes to x = a, where T_n is zero, so there is no loss at DC. w = 1 goes to x = 1, so
      // the pass-band edge stays in place.
      const long double x = sqrtl(w * w * (1.0L - a2) + a2);
      // T_n is cos(n acos x) up to 1 and cosh(n acosh x) beyond; each form is undefined in real
      // numbers on the other side.
      const long double t = x <= 1.0L ? cosl(c.n * acosl(x)) : coshl(c.n * acoshl(x));
      const long double m = Abs(protoFunction.valueAt(complexl(0.0L, w)));
      EXPECT_TRUE(NearL(m * m, 1.0L / (1.0L + eps2 * t * t), 1e-15L)) << c.n << " at " << static_cast<double>(w);
    }
    EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), -c.rp, 1e-12L));
  }
}

// The mapping may change the gain of K but not its shape: mapped K at w has to be proportional to
// the original at x = sqrt(w^2 (1 - a^2) + a^2), for the numerator and the stop-band zeros
// together.
TEST_F(PrototypeTest, PassBandMappingIsASubstitutionOfTheFrequencyAxisWithZerosToo) {
  ClassicalInputs in = LowPassInputs(3, 6, 0.5L);
  ZerosOf(in, {1.5L});
  const poly2l original = ChebyshevIPrototypeFunction(in).function;
  poly2l mapped = original;
  rootl transmission;
  EvenOrderMapping mapping;
  evenOrderPassBandTransform(mapped, transmission, mapping);
  ASSERT_TRUE(mapping.shift.has_value());
  const long double a2 = *mapping.shift;
  ASSERT_GT(a2, 0.0L);
  // The single entered ratio gives two entries in the list of transmission zeros.
  ASSERT_EQ(transmission.count, 2);
  // The first sample sets the constant gain between the two functions, and the other samples must
  // repeat it.
  long double ratio = 0.0L;
  for (int i = 0; i <= 40; ++i) {
    const long double w = 0.05L + i / 10.0L;
    const long double x = sqrtl(w * w * (1.0L - a2) + a2);
    // K has a pole at x = 1.5, the entered zero. Close to it a tiny difference in x changes |K|
    // greatly, so these samples say nothing about the mapping.
    if (fabsl(x - 1.5L) < 0.05L) continue;
    const long double r = Abs(mapped.valueAt(complexl(0.0L, w))) / Abs(original.valueAt(complexl(0.0L, x)));
    if (ratio == 0.0L) ratio = r;
    EXPECT_TRUE(RelL(r, ratio, 1e-11L)) << static_cast<double>(w);
  }
  // A reflection zero at the edge (a = 1) would divide by 1 - a^2 = 0: left as it was.
  poly2l edge(polyl(1.0L, 0.0L, 1.0L) * polyl(1.0L, 0.0L, 4.0L), polyl(1.0L, 0.0L, 9.0L));
  const poly2l before = edge;
  rootl none;
  EvenOrderMapping untouched;
  // An arbitrary value that a mapping would overwrite, used to show that the refused one leaves
  // the record alone.
  untouched.mapConstant = -2.25L;
  evenOrderPassBandTransform(edge, none, untouched);
  EXPECT_EQ(edge.numerator, before.numerator);
  EXPECT_EQ(edge.denominator, before.denominator);
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(untouched.shift.has_value());
  EXPECT_EQ(untouched.mapConstant, -2.25L);
}

TEST_F(PrototypeTest, ButterworthWithStopBandZeros) {
  ClassicalInputs in = LowPassInputs(2, 4);
  // Order 4 takes two pairs, so the ratio 3 is dropped and the denominator is (s^2 + 1.5^2)(s^2 +
  // 2^2).
  ZerosOf(in, {1.5L, 2.0L, 3.0L});
  const ClassicalResult built = ButterworthPrototypeFunction(in);
  const poly2l& k = built.function;
  ASSERT_TRUE(k.valid);
  EXPECT_TRUE(CoefficientsNear(k.denominator, polyl(1.0L, 0.0L, 2.25L) * polyl(1.0L, 0.0L, 4.0L), 0.0L));
  EXPECT_TRUE(RelL(Abs(k.valueAt(complexJ)), protoref::One(Ref(), "butterzk n4")[0], 1e-18L));
  Synthesize(in, built);
  EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, protoref::Roots(protoref::One(Ref(), "butterzpoles n4")), 1e-12L));
  // |K| = 1 at the edge gives |H|^2 = 1/2, which is -3.01 dB, with or without stop-band zeros.
  EXPECT_TRUE(NearL(protoref::Db(protoFunction, 1.0L), -10.0L * log10l(2.0L), 1e-12L));
  EXPECT_TRUE(RelL(protoFunction.valueAt(0.0L), 1.0L, 1e-15L));
  EXPECT_LT(Abs(protoFunction.valueAt(complexl(0.0L, 1.5L))), 1e-18L);
  EXPECT_LT(Abs(protoFunction.valueAt(complexl(0.0L, 2.0L))), 1e-18L);
  // A negative ratio is a zero pair on the real axis.
  ZerosOf(in, {-2.0L});
  EXPECT_TRUE(CoefficientsNear(ButterworthPrototypeFunction(in).function.denominator, polyl(1.0L, 0.0L, -4.0L), 0.0L));
}

// A pass band whose edges are mirror images about 1 rad/s: lo() solves lo (lo + width) = 1. A
// width of 0.5 gives 0.7808 and 1.2808, with the product 1. SetBand passes n as filterOrder
// through the caller's inputs and h as filterOrderHi.
struct AsymmetricBand {
  int n, h;
  long double width;
  long double lo() const { return (sqrtl(4.0L + width * width) - width) / 2.0L; }
  long double hi() const { return lo() + width; }
};

// |H|^2 = 1/(1 + |K|^2) in dB at w.
long double HalfPowerDb(const poly2l& k, long double w) {
  const long double m = Abs(k.valueAt(complexl(0.0L, w)));
  return -10.0L * log10l(1.0L + m * m);
}

// Turns inputs made by LowPassInputs into a band-pass of centre 1 and leaves type, order and
// ripple alone. The edges are narrowed to double, so tests that need the edge the builder sees
// read it back from the inputs.
void SetBand(ClassicalInputs& in, const AsymmetricBand& b) {
  in.bandPassClass = true;
  in.lowPassClass = false;
  in.filterOrderHi = b.h;
  in.passBandFrequency = 1.0;
  in.passBandWidth = static_cast<double>(b.width);
  in.lowerBandEdge = static_cast<double>(b.lo());
  in.upperBandEdge = static_cast<double>(b.hi());
}

TEST_F(PrototypeTest, AsymmetricFittingPutsBothEdgesAtHalfPower) {
  // The first four oscillated between two points with a fixed-gain loop and ended with
  // their edges far from half power.
  const AsymmetricBand cases[] = {{8, 4, 0.3L}, {6, 2, 0.2L}, {12, 8, 0.5L}, {16, 4, 0.5L},
                                  {4, 2, 0.5L}, {5, 3, 1.0L}, {10, 2, 0.8L}, {3, 2, 0.4L}};
  for (const AsymmetricBand& b : cases) {
    ClassicalInputs in = LowPassInputs(2, b.n);
    SetBand(in, b);
    const poly2l k = ButterworthPrototypeFunction(in).function;
    ASSERT_TRUE(k.valid);
    // The fit is judged on K alone, before the driver. The tolerance of 1e-4 dB is that of an
    // iterative fit, much wider than for the closed forms.
    EXPECT_TRUE(NearL(HalfPowerDb(k, b.lo()), -10.0L * log10l(2.0L), 1e-4L)) << b.n << " " << b.h << " " << static_cast<double>(b.width);
    EXPECT_TRUE(NearL(HalfPowerDb(k, b.hi()), -10.0L * log10l(2.0L), 1e-4L)) << b.n << " " << b.h << " " << static_cast<double>(b.width);
  }
  // n = 4, h = 2, B = 0.5: the fitted c and f of mpmath, and the recorded frequency scale.
  ClassicalInputs in = LowPassInputs(2, 4);
  SetBand(in, {4, 2, 0.5L});
  const ClassicalResult built = ButterworthPrototypeFunction(in);
  // The row holds c, f, the frequency scale, the lower edge and the upper edge, in this order. The
  // coefficient of s^6 is c f^6, so it ties the two fitted values together.
  const auto cf = protoref::One(Ref(), "asymbutter cf");
  EXPECT_TRUE(RelL(built.function.design.frequencyScale, cf[2], 1e-4L));
  EXPECT_TRUE(RelL(built.function.numerator.c[6], cf[0] * powl(cf[1], 6), 1e-4L));
  EXPECT_TRUE(RelL(in.lowerBandEdge, cf[3], 1e-15L));
  Synthesize(in, built);
  EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, protoref::Roots(protoref::One(Ref(), "asymbutterpoles n4h2")), 1e-4L));
  EXPECT_TRUE(NearL(protoref::Db(protoFunction, cf[3]), -10.0L * log10l(2.0L), 1e-4L));
  EXPECT_TRUE(NearL(protoref::Db(protoFunction, cf[4]), -10.0L * log10l(2.0L), 1e-4L));
}

TEST_F(PrototypeTest, AsymmetricChebyshevIMatchesTheArctangentClosedForm) {
  ClassicalInputs in = LowPassInputs(3, 4, 1.0L);
  const AsymmetricBand band{4, 2, 0.5L};
  SetBand(in, band);
  const ClassicalResult built = ChebyshevIPrototypeFunction(in);
  const poly2l& k = built.function;
  ASSERT_TRUE(k.valid);
  EXPECT_TRUE(CoefficientsNear(k.numerator, Ascending(protoref::One(Ref(), "asymchebnum n4h2")), 1e-12L));
  // The denominator is exactly s^2, hence the tolerance of zero.
  EXPECT_TRUE(CoefficientsNear(k.denominator, polyl::monomial(1.0L, 2), 0.0L));
  int read = 0;
  const auto range = Ref().equal_range("asymchebk n4h2");
  for (auto it = range.first; it != range.second; ++it, ++read) {
    EXPECT_TRUE(NearL(Abs(k.valueAt(complexl(0.0L, it->second[0]))), it->second[1], 1e-15L));
  }
  EXPECT_EQ(read, 39);
  Synthesize(in, built);
  EXPECT_TRUE(protoref::PolesMatch(protoFunction.denominator, protoref::Roots(protoref::One(Ref(), "asymchebpoles n4h2")), 1e-12L));
  // Both orders even: the edges at 0 dB, the ripple peaks at +1 dB.
  EXPECT_TRUE(NearL(protoref::Db(protoFunction, band.lo()), 0.0L, 1e-5L));
  EXPECT_TRUE(NearL(protoref::Db(protoFunction, band.hi()), 0.0L, 1e-5L));
  long double peak = -1e9L;
  // The peaks lie between the edges, so the band is sampled in 20000 steps; the largest sample
  // stands for the ripple peak.
  for (int i = 0; i <= 20000; ++i) peak = std::fmax(peak, protoref::Db(protoFunction, band.lo() + (band.hi() - band.lo()) * i / 20000.0L));
  EXPECT_TRUE(NearL(peak, 1.0L, 1e-5L));
}

TEST_F(PrototypeTest, ZeroExtractionKeepsOnlyUpperAxisRealAndFirstQuadrantRoots) {
  rootl r;
  // In turn: an axis pair and a real pair, each off by 1e-9 as computed roots would be, a left
  // half-plane pair, the origin, and a right half-plane pair. Expected are 2j, 3 twice and 1 + 2j.
  const complexl roots[] = {{1e-9L, 2.0L}, {1e-9L, -2.0L}, {3.0L, 1e-9L}, {3.0L, -1e-9L}, {-0.5L, 2.0L},
                            {-0.5L, -2.0L}, {0.0L, 0.0L}, {1.0L, -2.0L}, {1.0L, 2.0L}};
  for (const complexl& z : roots) r.root[++r.count] = z;
  const rootl zeros = TransmissionZerosOf(PolylOfRoots(r));
  // Each member of the near-real pair at 3 counts as a real zero of its own.
  ASSERT_EQ(zeros.count, 4);
  // The list counts from 1, so entries 1 to 4 are copied; the assertion on the count must come
  // first.
  std::vector<complexl> got(zeros.root + 1, zeros.root + 5);
  // Being close is not enough: a part that should be zero has to be exactly zero, so 1e-9 + 2j
  // would not count as an axis zero.
  auto has = [&](complexl w, long double tol) {
    for (const complexl& z : got) {
      if (Abs(z - w) <= tol && ((w.re == 0.0L) == (z.re == 0.0L)) && ((w.im == 0.0L) == (z.im == 0.0L))) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(complexl(0.0L, 2.0L), 1e-8L));
  EXPECT_TRUE(has(complexl(3.0L, 0.0L), 1e-8L));
  EXPECT_TRUE(has(complexl(1.0L, 2.0L), 1e-12L));
}

TEST_F(PrototypeTest, HourglassRippleWalksStopAtTheirCapWhereTheEdgeHasNoLoss) {
  // |K(j r)| = 0 at the upper edge: no factor reaches the target, and each walk is capped.
  ClassicalInputs in = LowPassInputs(5, 4);
  SetBand(in, {4, 2, 0.5L});
  in.passBandAtten = -1.0;
  const long double up = static_cast<long double>(in.upperBandEdge);
  // The first factor uses the rounded upper edge from the inputs, so K is zero just where the
  // conversion evaluates it, not merely near it.
  const poly2l k(polyl(1.0L, 0.0L, up * up) * polyl(1.0L, 0.0L, 1.0L) * polyl(1.0L, 0.0L, 0.5L),
                 polyl::monomial(1.0L, 2));
  const poly2l h = ClassicalConversionFunction(k, in).prototype;
  EXPECT_GT(h.denominator.degree, 0);
  // The test is that the conversion returns at all and leaves finite coefficients; no reference
  // design is claimed.
  for (int i = 0; i <= h.denominator.degree; ++i) EXPECT_TRUE(std::isfinite(h.denominator.c[i]));
}

TEST_F(PrototypeTest, ChebyshevIEvenOrderLoopEndsAtItsCap) {
  // Zeros on the real axis never come back as mapped axis zeros: the pre-distortion of
  // the others must still end.
  ClassicalInputs in = LowPassInputs(3, 6, 1.0L);
  ZerosOf(in, {-1.5L, 2.5L, 4.0L});
  in.evenOrderModification = true;
  // Reaching this line with a valid function is the whole check, as a loop without its cap would
  // hang here.
  EXPECT_TRUE(ChebyshevIPrototypeFunction(in).function.valid);
}

}  // namespace
