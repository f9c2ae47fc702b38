// The reader of the custom memos: what each layout reads into, what a person may type
// beside the writer's lines, every refusal with its memo, line and text, and the checks of
// a read function against its definition.
#include <gtest/gtest.h>

#include <string>

#include "numeric/complexl.h"
#include "synthesis/customdefinition.h"

namespace {

// Every copy ends in a newline, the last one too, so Repeat("-1", 21) is 21 complete lines and
// text appended to the result starts a line of its own.
std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

CustomReading Read(const std::string& num, const std::string& den, CustomLayout layout) {
  return ReadCustomDefinition(num, den, layout);
}

// Goes from c[degree] down to c[0], the order in which a memo lists its coefficients.
// std::to_string gives six decimals, so differences well below 1e-6 do not show. Adding 0.0 turns
// a negative zero into a plain one, which would otherwise print as -0.000000 and fail the
// comparison.
std::string Poly(const polyl& p) {
  std::string s;
  for (int k = p.degree; k >= 0; --k) s += std::to_string(static_cast<double>(p.c[k]) + 0.0) + (k ? " " : "");
  return s;
}

TEST(CustomDefinition, EachLayoutReadsTheWholeFunction) {
  struct Case {
    const char* what;
    CustomLayout layout;
    const char* num;
    const char* den;
    const char* numerator;  // highest power first, as std::to_string writes them
    const char* denominator;
  };
  const Case cases[] = {
      {"poly, engineering numbers, blank lines, CR LF", CustomLayout::Poly, "\n  2k \r\n\n", "1\r\n1.5m\r\n\t \r\n1",
       "2000.000000", "1.000000 0.001500 1.000000"},
      {"poly, leading zeros of the numerator dropped", CustomLayout::Poly, "0\n0\n3\n1", "1\n2\n1", "3.000000 1.000000",
       "1.000000 2.000000 1.000000"},
      {"biquad: constant, one numerator for two sections", CustomLayout::Biquad, "2\n1,0,4", "1,1,1\n1 , 2",
       "2.000000 0.000000 8.000000", "1.000000 3.000000 3.000000 2.000000"},
      {"biquad: all-pole", CustomLayout::Biquad, "0.5", "1,1.414,1", "0.500000", "1.000000 1.414000 1.000000"},
      {"root: a pair, a real root, |im| as written", CustomLayout::Root, "0,-2", "-1,1\n-3",
       "1.000000 0.000000 4.000000", "1.000000 5.000000 8.000000 6.000000"},
      {"root: empty numerator is all-pole, two real lines", CustomLayout::Root, "", "-1\n-1", "1.000000",
       "1.000000 2.000000 1.000000"},
      {"root: re,0 is a double root", CustomLayout::Root, "", "-2,0", "1.000000", "1.000000 4.000000 4.000000"},
  };
  for (const Case& c : cases) {
    const CustomReading r = Read(c.num, c.den, c.layout);
    // A refused reading ends the test here with the refusal in the message, since there would be
    // no function to compare below.
    ASSERT_TRUE(r.read) << c.what << ": " << r.refusal;
    EXPECT_EQ(Poly(r.function.numerator), c.numerator) << c.what;
    EXPECT_EQ(Poly(r.function.denominator), c.denominator) << c.what;
  }
}

TEST(CustomDefinition, BiquadNumeratorsGoToTheSectionsInOrder) {
  // The writer leaves out the line of an all-pole section: read back, the numerator of the
  // second section goes with the first denominator; the whole function is the same.
  const CustomReading r = Read("3\n1,0,9", "1,1,1\n1,2,5", CustomLayout::Biquad);
  ASSERT_TRUE(r.read) << r.refusal;
  // Asserted, because sections[1] is indexed below.
  ASSERT_EQ(r.function.sections.size(), 2u);
  EXPECT_EQ(r.function.sections[0].numerator.degree, 2);
  // c runs from the lowest power up, so c[0] is the last number of a memo line: 9 from "1,0,9"
  // here, and 1 from "1,1,1" on the next line.
  EXPECT_EQ(r.function.sections[0].numerator.c[0], 9.0L);
  EXPECT_EQ(r.function.sections[0].denominator.c[0], 1.0L);
  // Two denominators share one numerator line, so the second section is left with the numerator 1,
  // of degree 0.
  EXPECT_EQ(r.function.sections[1].numerator.degree, 0);
  EXPECT_EQ(r.function.sections[1].numerator.c[0], 1.0L);
  // The constant of the first line stays apart from the sections: the first section's numerator
  // still ends in 9, not 27.
  EXPECT_EQ(r.function.constant, 3.0L);
  const rootl poles = CustomPoles(r.function);
  EXPECT_EQ(poles.count, 4);
}

TEST(CustomDefinition, RefusalsNameTheMemoTheLineAndTheText) {
  struct Case {
    const char* what;
    CustomLayout layout;
    std::string num, den, refusal;
  };
  // Each line of digits is a valid number by itself, so the line count is the one thing to refuse.
  // The last line is no number: a reader that went on to it would report that line instead of the
  // limit.
  const std::string tenThousand = Repeat("1234567890", 10000) + "this line is past the limit and never read\n";
  const Case cases[] = {
      {"empty numerator", CustomLayout::Poly, " \n\n", "1\n1", "The Numerator Is Empty"},
      {"empty denominator", CustomLayout::Root, "-1", "\n", "The Denominator Is Empty"},
      {"biquad needs its constant line", CustomLayout::Biquad, "", "1,1", "The Numerator Is Empty"},
      {"a word", CustomLayout::Poly, "1", "1\n\nabc", "Denominator line 3: \"abc\" Is Not a Number"},
      {"a trailing comma", CustomLayout::Biquad, "1", "1,2,", "Denominator line 1: \"1,2,\" Is Not a Number"},
      {"a number past the range", CustomLayout::Poly, "1e99999", "1",
       "Numerator line 1: \"1e99999\" Is Not a Finite Number"},
      {"nan", CustomLayout::Root, "nan", "-1", "Numerator line 1: \"nan\" Is Not a Number"},
      {"two numbers on a poly line", CustomLayout::Poly, "1,2", "1",
       "Numerator line 1: \"1,2\" Holds More Than One Coefficient"},
      {"leading denominator coefficient 0", CustomLayout::Poly, "1", "0\n1\n1",
       "The Leading Denominator Coefficient Is 0"},
      {"biquad section leading 0", CustomLayout::Biquad, "1", "1,1\n0,1,1",
       "Denominator line 2: \"0,1,1\" Has a Leading Coefficient of 0"},
      {"biquad section of degree 3", CustomLayout::Biquad, "1", "1,2,3,4",
       "Denominator line 1: \"1,2,3,4\" Is a Section of Degree Above 2"},
      {"biquad numerator of degree 3", CustomLayout::Biquad, "1\n1,0,0,1", "1,1",
       "Numerator line 2: \"1,0,0,1\" Is a Section of Degree Above 2"},
      {"biquad constant line of two", CustomLayout::Biquad, "1,2", "1,1",
       "Numerator line 1: \"1,2\" Should Hold the One Overall Constant"},
      {"more section numerators than denominators", CustomLayout::Biquad, "1\n1,1\n1,2", "1,1",
       "Numerator line 3: \"1,2\" Has No Section Denominator to Go With"},
      {"root line of three", CustomLayout::Root, "", "-1,2,3",
       "Denominator line 1: \"-1,2,3\" Is Not a Root (re or re,im)"},
      {"zero numerator", CustomLayout::Poly, "0\n0", "1\n1", "The Numerator Is 0"},
      {"roots whose product leaves the range", CustomLayout::Root, "", "-1e3000,1",
       "The Numbers Make a Function Past the Range of Numbers"},
      {"a leading coefficient the others cannot be divided by", CustomLayout::Poly, "1", "1e-4000\n1e4000",
       "The Numbers Make a Function Past the Range of Numbers"},
      {"10,000 lines of digits", CustomLayout::Poly, "1", tenThousand,
       "The Denominator Holds More Than 21 Lines: the Order Limit Is 20"},
      {"21 root lines", CustomLayout::Root, Repeat("-1", 21), "-1",
       "The Numerator Holds More Than 20 Lines: the Order Limit Is 20"},
  };
  for (const Case& c : cases) {
    const CustomReading r = Read(c.num, c.den, c.layout);
    EXPECT_FALSE(r.read) << c.what;
    // The whole text is compared, so a change in the wording, the quotes or the line number of a
    // refusal fails here.
    EXPECT_EQ(r.refusal, c.refusal) << c.what;
  }
  // A long unreadable line is shown cut, not whole.
  const CustomReading r = Read(std::string(500, 'x'), "1", CustomLayout::Poly);
  EXPECT_EQ(r.refusal, "Numerator line 1: \"" + std::string(40, 'x') + "...\" Is Not a Number");
}

TEST(CustomDefinition, ChecksOfTheDefinition) {
  struct Case {
    const char* what;
    CustomLayout layout;
    std::string num, den;
    CustomDomain domain;
    // An empty line1 means that the function must pass the checks. An empty line2 belongs to a
    // refusal of one line.
    std::string heading, line1, line2;
  };
  // poly21 has 21 lines and stands for z^20 + 0.5, whose roots all have the magnitude 0.5^(1/20),
  // about 0.966, so it also passes the unit circle check. roots11 stays within the reader's limit
  // of 20 lines, but each line is a pair, which makes degree 22: the order has to be checked again
  // on the function itself.
  const std::string poly21 = "1\n" + Repeat("0", 19) + "0.5", roots11 = Repeat("-1,1", 11);
  const CustomDomain S = CustomDomain::ActualS, P = CustomDomain::PrototypeS, Z = CustomDomain::ActualZ;
  // Cases that aim at one check keep clear of the others: the 22 roots lie at -1 +/- j, left of
  // the axis. The right half plane pair comes from s^2 - s + 4, with roots 0.5 +/- j sqrt(3.75).
  // The pole -2 would pass in s but has a magnitude above 1 in z. The biquad that passes has a
  // complex pair of magnitude sqrt(0.4128), about 0.64. Zeros on the axis, as in the last case,
  // are no reason to refuse.
  const Case cases[] = {
      {"poly of degree 20 passes the limit", CustomLayout::Poly, "1", poly21, Z, "", "", ""},
      {"22 roots", CustomLayout::Root, "", roots11, S, "ERROR!",
       "The Denominator's Degree 22 Exceeds the Order Limit of 20", ""},
      {"more zeros than poles, s", CustomLayout::Poly, "1\n0\n1", "1\n1", P, "Error!", "Number of S Transform Zeros",
       "Exceed Number of S Transform Poles"},
      {"more zeros than poles, z", CustomLayout::Root, "0.5\n0.5", "0.1", Z, "Error!", "Number of Z Transform Zeros",
       "Exceed Number of Z Transform Poles"},
      {"pole on the axis", CustomLayout::Root, "", "0,2", S, "ERROR!", "Pole 0 +/- j2 Is On or Right of the jw Axis", ""},
      {"pole at the origin", CustomLayout::Poly, "1", "1\n0", P, "ERROR!", "Pole 0 Is On or Right of the jw Axis",
       ""},
      {"right half plane, biquad", CustomLayout::Biquad, "1", "1,1\n1,-1,4", S, "ERROR!",
       "Pole 0.5 +/- j1.93649 Is On or Right of the jw Axis", ""},
      {"s-plane poles pass in z only inside the circle", CustomLayout::Poly, "1", "1\n2", Z, "ERROR!",
       "Pole -2 Is On or Outside the Unit Circle", ""},
      {"on the unit circle", CustomLayout::Root, "", "0,1", Z, "ERROR!", "Pole 0 +/- j1 Is On or Outside the Unit Circle",
       ""},
      {"inside the circle", CustomLayout::Biquad, "1\n1,2,1", "1,-1.1429805025399011,0.41280159809618877", Z, "", "",
       ""},
      {"left half plane", CustomLayout::Root, "0,3", "-0.001,1\n-2", S, "", "", ""},
  };
  for (const Case& c : cases) {
    const CustomReading r = Read(c.num, c.den, c.layout);
    // Every function here must get through the reader, so that a refusal below comes from the
    // check of the definition and not from the memo.
    ASSERT_TRUE(r.read) << c.what << ": " << r.refusal;
    const CustomRefusal refusal = CustomFunctionRefusal(r.function, c.domain);
    EXPECT_EQ(refusal.refused(), !c.line1.empty()) << c.what;
    // A function that passes has no heading or lines to compare.
    if (!refusal.refused()) continue;
    EXPECT_EQ(refusal.heading, c.heading) << c.what;
    EXPECT_EQ(refusal.line1, c.line1) << c.what;
    EXPECT_EQ(refusal.line2, c.line2) << c.what;
  }
}

}  // namespace
