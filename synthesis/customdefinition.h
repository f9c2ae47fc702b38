#pragma once
// The custom transfer function as the user gives it: the text of the numerator and
// denominator memos, in one of three layouts (the ones "Send to Custom" writes):
//
//   Poly    one coefficient a line, highest power first; the numerator memo holds the
//           numerator, the denominator memo the denominator.
//   Biquad  numerator memo: first line the overall constant, then one line per section
//           numerator, its coefficients highest power first joined by ","; denominator
//           memo: one such line per section denominator. Numerator lines go to the
//           sections in order, first line to first section; the sections after the last
//           numerator line are all-pole (numerator 1), as the writer leaves their lines out.
//   Root    numerator memo the zeros, denominator memo the poles: "re" is one real root,
//           "re,im" the pair re +/- j|im|. No constant: the function is the product of the
//           factors, gain 1. An empty numerator memo is an all-pole function.
//
// Numbers are engineering numbers ("1k", "2.2u"); blank lines are skipped; any other
// line that does not read is refused, naming its memo, its line number and its text. A
// memo with more lines than the order limit can use is refused before any number is read.
//
// Pure functions: they read no control and no design value.

#include <string>
#include <string_view>
#include <vector>

#include "poly/polyl.h"
#include "poly/rootl.h"

enum class CustomLayout { Poly = 0, Biquad = 1, Root = 2 };

// What the function means: a normalised prototype, the actual H(s) in rad/s, or H(z) in
// powers of z (highest first, as the discrete functions hold them).
enum class CustomDomain { PrototypeS, ActualS, ActualZ };

// The highest denominator degree a custom function may have.
inline constexpr int customOrderLimit = 20;

struct CustomSection {
  polysl numerator;    // ascending powers
  polysl denominator;
};

struct CustomFunction {
  CustomLayout layout = CustomLayout::Poly;
  polyl numerator;                       // the whole function, ascending powers
  polyl denominator;
  long double constant = 1.0L;           // Biquad: the overall constant
  std::vector<CustomSection> sections;   // Biquad: the sections in memo order
  rootl zeros, poles;                    // Root: conjugate pairs adjacent
};

struct CustomReading {
  bool read = false;
  CustomFunction function;
  std::string refusal;  // the line of the box when not read
};

// The two memos' text (lines ended by "\n"; a "\r" before it is ignored).
CustomReading ReadCustomDefinition(std::string_view numeratorText, std::string_view denominatorText,
                                   CustomLayout layout);

// Why a read function cannot be designed in the domain: its degree over the order limit,
// more zeros than poles, or a pole on or right of the j-omega axis (s) or on or outside
// the unit circle (z), naming the pole. Not refused when it can. The zeros-over-poles case
// keeps the continuous build's own two-line box ("Error!").
struct CustomRefusal {
  std::string heading;
  std::string line1;
  std::string line2;
  bool refused() const { return !line1.empty(); }
};
CustomRefusal CustomFunctionRefusal(const CustomFunction& f, CustomDomain domain);

// The roots of the function's denominator (the sections' poles for Biquad, the typed ones
// for Root), conjugate pairs adjacent.
rootl CustomPoles(const CustomFunction& f);
