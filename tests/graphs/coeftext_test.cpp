// Coefficient texts of the transfer-function windows: every worked example exactly, the
// trimming of discrete vectors, the termination gain, and the custom-design lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphs/coeftext.h"

namespace {

using Lines = std::vector<std::string>;

// Sets only c[0] and leaves the degree as default construction made it. The expected one-number
// texts such as NUM2 = [1] rely on that default being degree 0.
polysl Constant(long double c) {
  polysl p;
  p.c[0] = c;
  return p;
}

// One form value goes into both the continuous and the discrete field, so the same helper serves
// both kinds of listing. In the expected texts 1 gives a single fraction, 2 the cascade and 3 the
// parallel sections. Tests that assign a whole new design afterwards discard the form and digits
// passed here.
poly2l Function(const polyl& n, const polyl& d, int form, int digits = 4) {
  poly2l f;
  f.numerator = n;
  f.denominator = d;
  f.design.continuousForm = form;
  f.design.discreteForm = form;
  f.design.digits = digits;
  return f;
}

// K, then sections (numerator, denominator) in order.
polyml Set(long double k, std::vector<std::pair<polysl, polysl>> sections, bool parallel, const poly2l& whole) {
  // K is stored twice, as overallConstant and as the numerator of section 0, so the two must stay
  // equal. The real sections start at index 1 and count leaves section 0 out. The number of
  // sections is not checked against the size of the section array.
  polyml s;
  s.parallel = parallel ? 1 : 0;
  s.overallConstant = k;
  s.section[0].numerator = Constant(k);
  s.count = static_cast<int>(sections.size());
  for (int i = 0; i < s.count; ++i) {
    s.section[i + 1].numerator = sections[i].first;
    s.section[i + 1].denominator = sections[i].second;
  }
  s.factored = whole;
  return s;
}

// Value initialisation leaves both flags false, so coefficients are expected exactly as stored.
const TerminationContext kNoGain{};

TEST(CoefficientText, ContinuousStandardListingAndCopy) {
  // Coefficients are passed highest power first, and the listing rows follow the same order. A
  // power the numerator lacks leaves its column blank, as in the rows for 2 and 1.
  const poly2l h = Function(polyl(2.5L), polyl(1.0L, 1.414L, 1.0L), 1);
  const polyml none;
  EXPECT_EQ(ContinuousListing(h, none, none, 4, kNoGain),
            (Lines{" 2              1", " 1              1.414", " 0   2.5        1"}));
  EXPECT_EQ(ContinuousCopyText(h, none, none, {}, false, kNoGain),
            "NUM = [2.5]\r\nDEN = [1, 1.414, 1]\r\n\r\n%Hit Enter Key: ");
  // Width follows the digits: 6 digits fill the first column to 18 characters.
  const Lines six = ContinuousListing(Function(polyl(2.5L), polyl(1.0L), 1, 6), none, none, 6, kNoGain);
  // " 0   2.5" is 8 characters, so 10 spaces bring the denominator to offset 18. At 4 digits the
  // same text takes 8 spaces and the offset is 16.
  EXPECT_EQ(six, Lines{" 0   2.5" + std::string(10, ' ') + "1"});
}

TEST(CoefficientText, ContinuousCascadeAndParallel) {
  // The whole function is just 1/1, so the expected section values can only have come from the
  // section set, not from the polynomials.
  const poly2l whole = Function(polyl(1.0L), polyl(1.0L), 2);
  const polyml cascade = Set(2.5L, {{polysl(1.0L, 0.0L, 1.21L), polysl(1.0L, 1.414L, 1.0L)},
                                    {Constant(1.0L), polysl(1.0L, 1.5L)}},
                             false, whole);
  const polyml none;
  EXPECT_EQ(ContinuousListing(whole, cascade, none, 4, kNoGain),
            (Lines{"K = 2.5", "", "Term 1:", "1, 0, 1.21", "1, 1.414, 1", "", "Term 2:", "1", "1, 1.5"}));
  // With {} for the names the text uses NUM, DEN and CON, and each section adds its number,
  // counted from 1. K is written once as CON and is not multiplied into a section.
  EXPECT_EQ(ContinuousCopyText(whole, cascade, none, {}, false, kNoGain),
            "NUM1 = [1, 0, 1.21]\r\nDEN1 = [1, 1.414, 1]\r\nNUM2 = [1]\r\nDEN2 = [1, 1.5]\r\n"
            "CON = 2.5\r\n%Hit Enter Key: ");

  const poly2l wholeP = Function(polyl(1.0L), polyl(1.0L), 3);
  const polyml par = Set(1.2L, {{polysl(2.5L, 1.5L), polysl(1.0L, 1.414L, 1.0L)}}, true, wholeP);
  EXPECT_EQ(ContinuousListing(wholeP, none, par, 4, kNoGain),
            (Lines{"K = 1.2", "", "Term 1:", "2.5, 1.5", "1, 1.414, 1"}));
  EXPECT_EQ(ContinuousCopyText(wholeP, none, par, {}, false, kNoGain),
            "NUM1 = [2.5, 1.5]\r\nDEN1 = [1, 1.414, 1]\r\nCON = 1.2\r\n%Hit Enter Key: ");
  // Names are copied as typed, format characters included; empty names stay empty.
  EXPECT_EQ(ContinuousCopyText(wholeP, none, par, {"%s%n", "", "c"}, false, kNoGain),
            "%s%n1 = [2.5, 1.5]\r\n1 = [1, 1.414, 1]\r\nc = 1.2\r\n%Hit Enter Key: ");
}

TEST(CoefficientText, SourceBiasHalvesNumeratorsButNotThePrototype) {
  // Equal resistances of 50 give the divider 50 / (50 + 50) = 0.5, so the numerator 2 is expected
  // as 1 while the denominator keeps its values.
  const TerminationContext bias{.includeSourceBias = true, .passiveMode = true};
  poly2l h = Function(polyl(2.0L), polyl(1.0L, 1.0L), 1);
  h.design.sourceResistance = 50;
  h.design.loadResistance = 50;
  h.design.displayKind = 2;
  const polyml none;
  EXPECT_EQ(ContinuousListing(h, none, none, 4, bias), (Lines{" 1              1", " 0   1          1"}));
  EXPECT_EQ(ContinuousCopyText(h, none, none, {}, false, bias),
            "NUM = [1]\r\nDEN = [1, 1]\r\n\r\n%Hit Enter Key: ");
  // The same call with the flag set to true expects the unscaled numerator 2, even though the bias
  // context is still passed.
  EXPECT_EQ(ContinuousCopyText(h, none, none, {}, true, bias),
            "NUM = [2]\r\nDEN = [1, 1]\r\n\r\n%Hit Enter Key: ");
  poly2l proto = h;
  proto.design.prototype = true;
  // Index 1 is the row of the constant term, the only row here with a numerator entry.
  EXPECT_EQ(ContinuousListing(proto, none, none, 4, bias)[1], " 0   2          1");

  // Cascade: K only; parallel: K and every section numerator.
  poly2l c = h;
  c.design.continuousForm = 2;
  const polyml cascade = Set(3.0L, {{polysl(1.0L, 2.0L), polysl(1.0L, 1.0L)}}, false, c);
  // A cascade is a product, so halving K from 3 to 1.5 already halves the response. Scaling the
  // section numerators as well would apply the gain more than once.
  EXPECT_EQ(ContinuousListing(c, cascade, none, 4, bias), (Lines{"K = 1.5", "", "Term 1:", "1, 2", "1, 1"}));
  EXPECT_EQ(ContinuousCopyText(c, cascade, none, {}, false, bias),
            "NUM1 = [1, 2]\r\nDEN1 = [1, 1]\r\nCON = 1.5\r\n%Hit Enter Key: ");
  poly2l p = h;
  p.design.continuousForm = 3;
  const polyml par = Set(3.0L, {{polysl(1.0L, 2.0L), polysl(1.0L, 1.0L)}}, true, p);
  // A parallel form is a sum, so K and every term must be scaled for the total to halve: 3 becomes
  // 1.5 and 1, 2 becomes 0.5, 1.
  EXPECT_EQ(ContinuousListing(p, none, par, 4, bias), (Lines{"K = 1.5", "", "Term 1:", "0.5, 1", "1, 1"}));
  EXPECT_EQ(ContinuousCopyText(p, none, par, {}, false, bias),
            "NUM1 = [0.5, 1]\r\nDEN1 = [1, 1]\r\nCON = 1.5\r\n%Hit Enter Key: ");
}

param SignFix(int form, double num, double den) {
  param p;
  p.digitalFormat = 3;
  p.digits = 16;
  p.numeratorScale = num;
  p.denominatorScale = den;
  p.discreteForm = form;
  p.discrete = true;
  return p;
}

TEST(CoefficientText, DiscreteFixedPointExamples) {
  poly2l h = Function(polyl(0.25L, 0.5L, 0.25L), polyl(1.0L, -0.5L, 0.25L), 1);
  // Replaces the design that Function filled in, so the form now comes from SignFix.
  h.design = SignFix(1, 1, 2);
  const polyml none;
  const polyL noTaps;
  // Each word is the value divided by its scale, times 32768, in 16-bit two's complement hex.
  // Numerator 0.25 / 1 gives 8192 = 2000; denominator -0.5 / 2 gives -8192 = E000.
  EXPECT_EQ(DiscreteListing(h, none, none, noTaps),
            (Lines{" 2   2000        4000", " 1   4000        E000", " 0   2000        1000"}));
  EXPECT_EQ(DiscreteCopyText(h, none, none, noTaps, {}),
            "NUM = [2000, 4000, 2000]\r\nDEN = [4000, E000, 1000]\r\n\r\n%Hit Enter Key: ");

  poly2l c = h;
  c.design = SignFix(2, 1, 2);
  polyml cascade = Set(0.25L, {{polysl(1.0L, 1.5L, 1.0L), polysl(1.0L, -0.5L, 0.25L)}}, false, c);
  // K is divided by 1, but section coefficients are divided by 2, numerators included: 1.5 / 2 *
  // 32768 = 24576 = 6000. At scale 1 a coefficient of 1.0 would need 32768, one more than a signed
  // 16-bit word holds.
  EXPECT_EQ(DiscreteListing(c, cascade, none, noTaps),
            (Lines{"K = 2000", "", "Term 1:", "4000, 6000, 4000", "4000, E000, 1000"}));
  EXPECT_EQ(DiscreteCopyText(c, cascade, none, noTaps, {}),
            "NUM1 = [4000, 6000, 4000]\r\nDEN1 = [4000, E000, 1000]\r\nCON = 2000\r\n%Hit Enter Key: ");

  // FIR taps: one line a tap from the highest index; the copy is the NUM line alone.
  poly2l f = h;
  f.design = SignFix(1, 1, 2);
  f.design.fir = true;
  polyL taps;
  taps.degree = 2;
  taps.c[0] = 0.25L;
  taps.c[1] = 0.5L;
  // Differs from the 0.25 in the numerator of f, so 1000 in the top row shows that the taps are
  // listed and not the polynomial.
  taps.c[2] = 0.125L;
  EXPECT_EQ(DiscreteListing(f, none, none, taps),
            (Lines{" 2    1000       ", " 1    4000       ", " 0    2000       "}));
  EXPECT_EQ(DiscreteCopyText(f, none, none, taps, {}), "NUM = [1000, 4000, 2000]\r\n");
  // FIR cascade sections have no denominator lines.
  poly2l fc = f;
  fc.design.discreteForm = 2;
  cascade.factored = fc;
  // The set still holds its denominators; the fir flag alone is what removes them from the text.
  const Lines firCascade = DiscreteListing(fc, cascade, none, taps);
  EXPECT_EQ(firCascade, (Lines{"K = 2000", "", "Term 1:", "4000, 6000, 4000"}));
  EXPECT_EQ(DiscreteCopyText(fc, cascade, none, taps, {}),
            "NUM1 = [4000, 6000, 4000]\r\nCON = 2000\r\n%Hit Enter Key: ");
}

TEST(CoefficientText, DiscreteVectorsInFallingPowers) {
  param dec;
  dec.digits = 4;
  dec.discreteForm = 1;
  dec.discrete = true;
  poly2l h = Function(polyl(1.0L, 0.0L), polyl(1.0L, 1.5L, 0.0L), 1);
  h.design = dec;
  const polyml none;
  const polyL noTaps;
  // The numerator is padded to the denominator's degree, 0, 1, 0 against 1, 1.5, 0, and the
  // trailing zeros are then dropped, leaving [0, 1] and [1, 1.5].
  EXPECT_EQ(DiscreteCopyText(h, none, none, noTaps, {}), "NUM = [0, 1]\r\nDEN = [1, 1.5]\r\n\r\n%Hit Enter Key: ");
  // A constant of 1e-20 against coefficients of order 1 is dropped from the copy only.
  poly2l t = Function(polyl(1.0L, 2.0L, 1e-20L), polyl(1.0L, 0.5L, 0.25L), 1);
  t.design = dec;
  EXPECT_EQ(DiscreteCopyText(t, none, none, noTaps, {}), "NUM = [1, 2]\r\nDEN = [1, 0.5, 0.25]\r\n\r\n%Hit Enter Key: ");
  EXPECT_EQ(DiscreteListing(t, none, none, noTaps)[2], " 0   1e-20       0.25");
  // Listing widths: decimal 6 digits fill to 19, binary 16 bits to 17.
  t.design.digits = 6;
  // 19 characters of fill plus the single character of the leading denominator coefficient 1.
  EXPECT_EQ(DiscreteListing(t, none, none, noTaps)[0].size(), 19u + 1u);
}

TEST(CustomDesign, LinesOfEachLayout) {
  const poly2l h = Function(polyl(2.0L), polyl(1.0L, 1.414L, 1.0L), 1);
  const polyml cascade = Set(1.0L, {{Constant(1.0L), polysl(1.0L, 1.0L, 1.0L)},
                                    {Constant(1.0L), polysl(1.0L, 3.0L, 2.0L)}},
                             false, h);
  param none;
  const CustomDesignLines poly = BuildCustomDesignLines(h, cascade, none, 0, kNoGain);
  EXPECT_EQ(poly.numerator, Lines{"2"});
  EXPECT_EQ(poly.denominator, (Lines{"1", "1.414", "1"}));

  param bias;
  bias.sourceResistance = 50;
  bias.loadResistance = 50;
  const TerminationContext on{.includeSourceBias = true, .passiveMode = true};
  // The resistances come from the separate design argument, since h.design sets none here. The
  // gain also needs the context: the next call passes kNoGain and gets 2 back.
  EXPECT_EQ(BuildCustomDesignLines(h, cascade, bias, 0, on).numerator, Lines{"1"});
  EXPECT_EQ(BuildCustomDesignLines(h, cascade, bias, 0, kNoGain).numerator, Lines{"2"});
  bias.sourceResistance = 0;
  // With no source resistance the divider is 50 / (0 + 50) = 1, so nothing changes.
  EXPECT_EQ(BuildCustomDesignLines(h, cascade, bias, 0, on).numerator, Lines{"2"});
  bias.sourceResistance = 50;
  bias.prototype = true;
  EXPECT_EQ(BuildCustomDesignLines(h, cascade, bias, 0, on).numerator, Lines{"2"});
  // Must be cleared again, because the biquad check below uses the same object and expects the
  // constant 1 to be halved to 0.5.
  bias.prototype = false;

  // Biquad of an all-pole cascade: the constant line only, one denominator line a section.
  const CustomDesignLines biquad = BuildCustomDesignLines(h, cascade, bias, 1, on);
  EXPECT_EQ(biquad.numerator, Lines{"0.5"});
  EXPECT_EQ(biquad.denominator, (Lines{"1,1,1", "1,3,2"}));

  // Roots: a conjugate pair one line, two real roots two, a double root two equal lines.
  const polyml roots = Set(1.0L, {{polysl(1.0L, 3.0L, 2.0L), polysl(1.0L, 1.0L, 1.0L)},
                                  {polysl(1.0L, 2.0L, 1.0L), polysl(1.0L, 3.0L, 2.0L)}},
                           false, h);
  const CustomDesignLines r = BuildCustomDesignLines(h, roots, bias, 2, on);
  // s^2 + s + 1 gives one line for its pair, -0.5 with imaginary part sqrt(3)/2 = 0.866, and s^2 +
  // 3s + 2 gives two, for -1 and -2.
  EXPECT_EQ(r.denominator.size(), 3u);
  EXPECT_EQ(r.denominator[0], "-0.5,0.866");
  EXPECT_EQ(r.numerator.size(), 4u);
  EXPECT_EQ(r.numerator[2], "-1");
  EXPECT_EQ(r.numerator[3], "-1");
  // Checks only that the two real roots differ, so the order in which -1 and -2 are written stays
  // free.
  EXPECT_NE(r.numerator[0], r.numerator[1]);
  // A layout number outside 0 to 2 yields no numerator lines.
  EXPECT_TRUE(BuildCustomDesignLines(h, cascade, bias, 7, on).numerator.empty());
}

}  // namespace
