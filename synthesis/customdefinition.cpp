/*
 * Turns the text of two memos into a rational function and decides whether that function can be
 * designed in a given domain. ReadCustomDefinition splits each memo into numbered lines, hands
 * them to the reader of the layout, then checks the result for range and a zero numerator; the
 * first failure becomes the refusal text. Each layout reader fills the same whole numerator and
 * denominator, and Biquad and Root also keep their sections or roots as typed.
 * CustomFunctionRefusal is a separate later step that needs a function already read, because it
 * trusts the degrees and takes its poles from CustomPoles.
 */
#include "synthesis/customdefinition.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/engnumbers.h"
#include "numeric/mathl.h"

namespace {

constexpr std::size_t shownTextLength = 40;

// The text is a view into the memo, so a Line is usable only while the caller's string lives.
struct Line {
  int number;             // from 1, counting blank lines
  std::string_view text;  // without its line end, trimmed
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The memo's non-blank lines, or nothing when it holds more than `limit` of them: the
// scan stops at the first line past the limit, so a memo of any length costs one pass over
// the lines the limit allows.
std::optional<std::vector<Line>> linesOf(std::string_view text, std::size_t limit) {
  std::vector<Line> lines;
  int number = 0;
  while (!text.empty()) {
    // A last line without "\n" gives npos: substr then takes all that is left and the loop ends. A
    // final "\n" adds no extra line.
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    const std::string_view t = trimmed(raw);
    if (t.empty()) continue;
    // Tested before the push, so exactly `limit` non-blank lines pass. Blank lines cost nothing
    // here but still advance the number, which keeps refusals in step with what the user sees.
    if (lines.size() == limit) return std::nullopt;
    lines.push_back({number, t});
  }
  return lines;
}

std::string shown(std::string_view text) {
  if (text.size() <= shownTextLength) return std::string(text);
  return std::string(text.substr(0, shownTextLength)) + "...";
}

// Parses the lines of one memo and keeps the refusal text. Every failure goes through refuse,
// whose constant false lets a caller record the reason and return in one expression.
struct Reader {
  const char* memo;  // "Numerator" or "Denominator"
  std::string refusal;

  bool refuse(const Line& line, const std::string& what) {
    refusal = std::string(memo) + " line " + std::to_string(line.number) + ": \"" + shown(line.text) + "\" " + what;
    return false;
  }

  bool number(const Line& line, std::string_view field, long double& value) {
    const std::string_view t = trimmed(field);
    if (ReadingOfEngText(t) != EngTextReading::Number) return refuse(line, "Is Not a Number");
    value = ParseEngValue(t);
    // Text can be a well-formed number and still give a value that is not finite, so the value is
    // tested as well.
    if (!std::isfinite(value)) return refuse(line, "Is Not a Finite Number");
    return true;
  }

  // Up to `most` comma-separated numbers; more is refused with `tooMany`.
  bool numbers(const Line& line, std::size_t most, const char* tooMany, std::vector<long double>& out) {
    // On success `out` holds at least one value, since the loop pushes before it can return true;
    // callers index its front without a check.
    out.clear();
    std::string_view rest = line.text;
    for (;;) {
      const std::size_t comma = rest.find(',');
      // Counted before the field is parsed: with a limit of 2, "1,2,x" is refused for its count,
      // not for the "x".
      if (out.size() == most) return refuse(line, tooMany);
      long double v = 0.0L;
      if (!number(line, rest.substr(0, comma), v)) return false;
      out.push_back(v);
      if (comma == std::string_view::npos) return true;
      rest.remove_prefix(comma + 1);
    }
  }
};

// Ascending coefficients from the highest-first values, leading exact zeros dropped.
template <typename P>
P fromHighestFirst(const std::vector<long double>& v) {
  P p;
  // For {0, 2, 3}, first becomes 1, the degree 1, and c is {3, 2}. The last value is never
  // dropped, so all zeros end as degree 0 with c[0] = 0, the form isZero looks for.
  std::size_t first = 0;
  while (first + 1 < v.size() && v[first] == 0.0L) ++first;
  p.degree = static_cast<int>(v.size() - first) - 1;
  for (int k = 0; k <= p.degree; ++k) p.c[k] = v[v.size() - 1 - static_cast<std::size_t>(k)];
  return p;
}

bool isZero(const polyl& p) { return p.degree == 0 && p.c[0] == 0.0L; }

// Finite numbers can still make a function past the range: a product of large roots or
// sections, or a tiny leading coefficient the others are divided by.
bool withinRange(const CustomFunction& f) {
  // The builds divide by this coefficient, so the quotients are tested as well as the
  // coefficients. Section leads are each nonzero, yet their product can underflow to 0.
  const long double lead = f.denominator.c[f.denominator.degree];
  if (lead == 0.0L || !std::isfinite(lead)) return false;
  for (const polyl* p : {&f.numerator, &f.denominator})
    for (int k = 0; k <= p->degree; ++k)
      if (!std::isfinite(p->c[k]) || !std::isfinite(p->c[k] / lead)) return false;
  return true;
}

// Most lines a memo may hold in a layout: enough for the order limit, no more.
std::size_t lineLimit(CustomLayout layout, bool numeratorMemo) {
  // Order 20 needs 21 coefficients in Poly. Biquad has the constant plus one numerator line for
  // each of up to 20 sections. Lines bound the degree only loosely: 20 quadratic sections or 20
  // root pairs reach degree 40, which CustomFunctionRefusal turns down.
  const std::size_t n = customOrderLimit;
  switch (layout) {
    case CustomLayout::Poly:
      return n + 1;
    case CustomLayout::Biquad:
      return numeratorMemo ? n + 1 : n;
    case CustomLayout::Root:
      return n;
  }
  return n;
}

bool readPoly(const std::vector<Line>& num, const std::vector<Line>& den, CustomFunction& f, std::string& refusal) {
  std::vector<long double> nv, dv, one;
  Reader rn{"Numerator", {}}, rd{"Denominator", {}};
  for (const Line& l : num) {
    if (!rn.numbers(l, 1, "Holds More Than One Coefficient", one)) return refusal = rn.refusal, false;
    nv.push_back(one[0]);
  }
  for (const Line& l : den) {
    if (!rd.numbers(l, 1, "Holds More Than One Coefficient", one)) return refusal = rd.refusal, false;
    dv.push_back(one[0]);
  }
  // Only the denominator is held to a nonzero first line; leading zeros in the numerator are
  // simply dropped. Taking front() relies on the caller having refused an empty denominator.
  if (dv.front() == 0.0L) return refusal = "The Leading Denominator Coefficient Is 0", false;
  f.numerator = fromHighestFirst<polyl>(nv);
  f.denominator = fromHighestFirst<polyl>(dv);
  return true;
}

bool readBiquad(const std::vector<Line>& num, const std::vector<Line>& den, CustomFunction& f,
                std::string& refusal) {
  Reader rn{"Numerator", {}}, rd{"Denominator", {}};
  std::vector<long double> v;
  const char* const tooMany = "Is a Section of Degree Above 2";
  if (!rn.numbers(num.front(), 1, "Should Hold the One Overall Constant", v)) return refusal = rn.refusal, false;
  f.constant = v[0];
  // Denominators come first because they create the sections that the numerator lines are then
  // attached to.
  for (const Line& l : den) {
    if (!rd.numbers(l, 3, tooMany, v)) return refusal = rd.refusal, false;
    // With a nonzero lead nothing is trimmed, so the section's degree is the number of values less
    // one. A single nonzero value is accepted as degree 0.
    if (v.front() == 0.0L) return rd.refuse(l, "Has a Leading Coefficient of 0"), refusal = rd.refusal, false;
    CustomSection s;
    s.numerator = polyslOne;
    s.denominator = fromHighestFirst<polysl>(v);
    f.sections.push_back(s);
  }
  for (std::size_t i = 1; i < num.size(); ++i) {
    if (!rn.numbers(num[i], 3, tooMany, v)) return refusal = rn.refusal, false;
    if (i > f.sections.size()) {
      rn.refuse(num[i], "Has No Section Denominator to Go With");
      return refusal = rn.refusal, false;
    }
    f.sections[i - 1].numerator = fromHighestFirst<polysl>(v);
  }
  // The whole function is the constant times the product of the sections, which themselves stay
  // free of the constant. Constant 2 with 1/(s+1) and 3/(s+2) gives 6/(s^2+3s+2).
  f.numerator = polyl(f.constant);
  f.denominator = polylOne;
  for (const CustomSection& s : f.sections) {
    polyl n, d;
    n.degree = s.numerator.degree;
    d.degree = s.denominator.degree;
    for (int k = 0; k <= n.degree; ++k) n.c[k] = s.numerator.c[k];
    for (int k = 0; k <= d.degree; ++k) d.c[k] = s.denominator.c[k];
    f.numerator *= n;
    f.denominator *= d;
  }
  return true;
}

// Appends to `roots`, which is indexed from 1: the count is raised before each write.
bool readRoots(const std::vector<Line>& lines, Reader& r, rootl& roots) {
  std::vector<long double> v;
  for (const Line& l : lines) {
    if (!r.numbers(l, 2, "Is Not a Root (re or re,im)", v)) return false;
    if (v.size() == 1) {
      roots.root[++roots.count] = complexl(v[0], 0.0L);
    } else {
      // The typed sign is ignored, so "-1,2" and "-1,-2" give the same pair. "-1,0" gives two real
      // roots at -1, not one.
      const long double im = AbsL(v[1]);
      roots.root[++roots.count] = complexl(v[0], im);
      roots.root[++roots.count] = complexl(v[0], -im);
    }
  }
  return true;
}

bool readRoot(const std::vector<Line>& num, const std::vector<Line>& den, CustomFunction& f, std::string& refusal) {
  Reader rn{"Numerator", {}}, rd{"Denominator", {}};
  if (!readRoots(num, rn, f.zeros)) return refusal = rn.refusal, false;
  if (!readRoots(den, rd, f.poles)) return refusal = rd.refusal, false;
  f.numerator = PolylOfRoots(f.zeros);
  f.denominator = PolylOfRoots(f.poles);
  return true;
}

// "re" for a real root, "re +/- j|im|" for a pair.
std::string rootText(complexl z) {
  char text[96];
  if (z.im == 0.0L)
    std::snprintf(text, sizeof text, "%.6Lg", z.re);
  else
    std::snprintf(text, sizeof text, "%.6Lg +/- j%.6Lg", z.re, AbsL(z.im));
  return text;
}

}  // namespace

CustomReading ReadCustomDefinition(std::string_view numeratorText, std::string_view denominatorText,
                                   CustomLayout layout) {
  CustomReading out;
  out.function.layout = layout;
  const auto num = linesOf(numeratorText, lineLimit(layout, true));
  const auto den = linesOf(denominatorText, lineLimit(layout, false));
  const std::string limit = " Lines: the Order Limit Is " + std::to_string(customOrderLimit);
  if (!num) {
    out.refusal = "The Numerator Holds More Than " + std::to_string(lineLimit(layout, true)) + limit;
    return out;
  }
  if (!den) {
    out.refusal = "The Denominator Holds More Than " + std::to_string(lineLimit(layout, false)) + limit;
    return out;
  }
  // Without zeros a Root function is still defined, while Poly needs a coefficient and Biquad its
  // constant.
  if (num->empty() && layout != CustomLayout::Root) {
    out.refusal = "The Numerator Is Empty";
    return out;
  }
  if (den->empty()) {
    out.refusal = "The Denominator Is Empty";
    return out;
  }
  bool read = false;
  switch (layout) {
    case CustomLayout::Poly:
      read = readPoly(*num, *den, out.function, out.refusal);
      break;
    case CustomLayout::Biquad:
      read = readBiquad(*num, *den, out.function, out.refusal);
      break;
    case CustomLayout::Root:
      read = readRoot(*num, *den, out.function, out.refusal);
      break;
  }
  // Runs only after a successful read, so a reader's own refusal is not overwritten.
  if (read && !withinRange(out.function)) {
    out.refusal = "The Numbers Make a Function Past the Range of Numbers";
    read = false;
  }
  if (read && isZero(out.function.numerator)) {
    out.refusal = "The Numerator Is 0";
    read = false;
  }
  // When this is false the function may be partly filled and must not be used.
  out.read = read;
  return out;
}

// Typed or per-section poles are preferred to rooting the expanded denominator, so Root gives back
// the values as entered and Biquad solves nothing above degree 2.
rootl CustomPoles(const CustomFunction& f) {
  switch (f.layout) {
    case CustomLayout::Root:
      return f.poles;
    case CustomLayout::Biquad: {
      rootl all;
      for (const CustomSection& s : f.sections) {
        // A constant section has no poles.
        if (s.denominator.degree < 1) continue;
        const rootl r(s.denominator);
        for (int i = 1; i <= r.count && all.count < rootl::capacity; ++i) all.root[++all.count] = r.root[i];
      }
      return all;
    }
    case CustomLayout::Poly:
      break;
  }
  return rootl(f.denominator);
}

CustomRefusal CustomFunctionRefusal(const CustomFunction& f, CustomDomain domain) {
  CustomRefusal out;
  out.heading = "ERROR!";
  const int dd = f.denominator.degree, nd = f.numerator.degree;
  // Comes before any root finding, so poles are sought only within the order limit.
  if (dd > customOrderLimit) {
    out.line1 = "The Denominator's Degree " + std::to_string(dd) + " Exceeds the Order Limit of " +
                std::to_string(customOrderLimit);
    return out;
  }
  // Equal degrees pass; only an excess of zeros is refused.
  if (nd > dd) {
    const char* const t = domain == CustomDomain::ActualZ ? "Z" : "S";
    out.heading = "Error!";
    out.line1 = std::string("Number of ") + t + " Transform Zeros";
    out.line2 = std::string("Exceed Number of ") + t + " Transform Poles";
    return out;
  }
  const rootl poles = CustomPoles(f);
  for (int i = 1; i <= poles.count; ++i) {
    const complexl p = poles.root[i];
    // Besides the circle test, this scales the s-plane tolerance. At -1e-10 +/- j1000 the bound is
    // -1e-9, so the pole counts as on the axis, while a real pole at -1e-10 has the bound -1e-22
    // and passes. A pole at 0 is refused.
    const long double size = Abs(p);
    if (domain == CustomDomain::ActualZ) {
      // A pole within rounding of the circle counts as on it.
      if (size >= 1.0L - 1e-12L) {
        out.line1 = "Pole " + rootText(p) + " Is On or Outside the Unit Circle";
        return out;
      }
    } else if (p.re >= -1e-12L * size) {
      out.line1 = "Pole " + rootText(p) + " Is On or Right of the jw Axis";
      return out;
    }
  }
  // The heading is set even here; an empty line1 is what marks the function as accepted.
  return out;
}
