/*
 * Turns transfer-function coefficients into text: line lists for display, one string for copying,
 * and the lines for a custom design. The listing and copy functions read the form from the design
 * snapshot carried by the function. Form 1 takes the function's own polynomials or, for a discrete
 * FIR design, the taps; form 2 takes the cascade set and other forms the parallel set. The
 * snapshot also says how a number is written, so a different format or scale is obtained by
 * passing an altered copy of it. Nothing is kept between calls.
 */
#include "graphs/coeftext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/engnumbers.h"
#include "graphs/coefformat.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kClosing = "%Hit Enter Key: ";

// The snapshot a coefficient of the second scale is written with.
param SecondScale(param p) {
  // p is a by-value copy, so the design's own numerator scale stays as it was.
  p.numeratorScale = p.denominatorScale;
  return p;
}

// Coefficients from the highest power down, joined by ", ".
template <class Poly>
std::string Joined(const Poly& p, const param& snapshot) {
  std::string s;
  // Comparing with the degree puts separators only between entries; a degree below 0 gives an
  // empty string.
  for (int k = p.degree; k >= 0; --k) {
    if (k != p.degree) s += ", ";
    s += FormatCoefficient(p.c[k], snapshot);
  }
  return s;
}

// Filled with spaces, or cut, to exactly `width` characters.
std::string Fitted(std::string s, int width) {
  // A negative width cast to size_t would become a huge length, hence the floor at 0. "abc"
  // becomes "abc  " at width 5 and "ab" at width 2.
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

std::string IndexField(int k, int width) { return Fitted(" " + std::to_string(k), width); }

// One line a power of the denominator: index, numerator column filled to F, denominator.
void StandardLines(std::vector<std::string>& out, const polyl& num, const polyl& den,
                   const param& first, const param& second, int columnWidth, long double gain) {
  for (int k = den.degree; k >= 0; --k) {
    std::string line = IndexField(k, 5);
    // Powers the numerator lacks leave the column blank, and the padding below keeps the
    // denominators aligned. The gain goes on the numerator alone, which scales the whole quotient
    // once.
    if (k <= num.degree) line += FormatCoefficient(num.c[k] * gain, first);
    out.push_back(Fitted(line, columnWidth) + FormatCoefficient(den.c[k], second));
  }
}

// "K = ..." and one block per section.
void SectionLines(std::vector<std::string>& out, const polyml& set, const param& first,
                  const param& numeratorScale, const param& second, long double constantGain,
                  long double sectionGain, bool withDenominators) {
  out.push_back("K = " + FormatCoefficient(set.overallConstant * constantGain, first));
  // Sections count from 1, and the capacity check stops a larger count from reading past the
  // stored ones.
  for (int i = 1; i <= set.count && i <= polyml::capacity; ++i) {
    out.emplace_back();
    out.push_back("Term " + std::to_string(i) + ":");
    // The set is const, so the gain is applied to a copy.
    polysl num = set.section[i].numerator;
    num *= sectionGain;
    out.push_back(Joined(num, numeratorScale));
    if (withDenominators) out.push_back(Joined(set.section[i].denominator, second));
  }
}

param Decimal(param p, int digits) {
  // Format 0 replaces whatever digital format the design has selected.
  p.digitalFormat = 0;
  p.digits = digits;
  return p;
}

// The set the copy text works on: form 1 a one-section set holding r, marked parallel.
polyml WorkingCopy(const poly2l& r, const polyml& cascade, const polyml& parallel, int form) {
  // Wrapping r in a set lets the copy functions read l.factored and scale with a single *=
  // whatever the form. The result is a copy, so the caller's sets stay unscaled.
  if (form == 1) {
    polyml l;
    l.factored = r;
    l.standard = r;
    l.parallel = 1;
    l.count = 1;
    return l;
  }
  return form == 2 ? cascade : parallel;
}

// Trims a vector pair in falling powers of z: the numerator widened to the denominator's
// degree, then each loses its constant coefficients while they vanish against its sum.
template <class Poly>
void TrimConstant(Poly& p) {
  // The sum is taken once, before any shift, so the threshold stays fixed while coefficients drop
  // out. The degree test keeps at least one coefficient, even when all are zero.
  long double sum = 0.0L;
  for (int k = 0; k <= p.degree; ++k) sum += std::fabs(p.c[k]);
  while (p.degree > 0 && std::fabs(p.c[0]) <= 1e-18L * sum) p >>= 1;
}

// Widening has to come first: entries are read by their place from the left, so both vectors must
// start at the same power. For z over z^2 - 0.5 the numerator becomes 0, 1, 0 and is trimmed to 0,
// 1, while the denominator stays 1, 0, -0.5. Trimming each by itself keeps that left alignment.
// Both arguments are changed in place.
template <class Poly>
void InFallingPowers(Poly& num, Poly& den) {
  while (num.degree < den.degree) num.c[++num.degree] = 0.0L;
  TrimConstant(num);
  TrimConstant(den);
}

std::string Vector(const std::string& name, const std::string& index, const std::string& body) {
  return name + index + " = [" + body + "]" + kLineEnd;
}

}  // namespace

// Passive mode is tested first and wins when both flags are set. A source of 50 with a load of 150
// gives 0.75.
double TerminationGain(const param& p, const TerminationContext& c) {
  if (!c.includeSourceBias) return 1.0;
  if (c.passiveMode) {
    // The quotient would be 1 here anyway, except that a load of 0 as well would make it 0 / 0.
    if (p.sourceResistance == 0.0) return 1.0;
    return p.loadResistance / (p.sourceResistance + p.loadResistance);
  }
  if (c.txLineMode) {
    if (p.lineSourceResistance == 0.0) return 1.0;
    return p.lineLoadResistance / (p.lineSourceResistance + p.lineLoadResistance);
  }
  return 1.0;
}

std::vector<std::string> ContinuousListing(const poly2l& r, const polyml& cascade,
                                           const polyml& parallel, int digits,
                                           const TerminationContext& context) {
  std::vector<std::string> out;
  const param snapshot = Decimal(r.design, digits);
  const int columnWidth = digits + 12;
  // The pair follows the listed design's implementation.
  long double g = 1.0L;
  const param& d = r.design;
  // Unlike in TerminationGain, the flags only switch the gain on. The pair is picked by
  // displayKind: 2 takes the source and load resistances, 3 and above the line ones, and lower
  // kinds leave g at 1.
  if (context.includeSourceBias && (context.passiveMode || context.txLineMode) && !d.discrete &&
      !d.prototype) {
    if (d.displayKind == 2 && d.sourceResistance != 0.0)
      g = d.loadResistance / (d.sourceResistance + d.loadResistance);
    else if (d.displayKind >= 3 && d.lineSourceResistance != 0.0)
      g = d.lineLoadResistance / (d.lineSourceResistance + d.lineLoadResistance);
  }
  const int form = d.continuousForm;
  if (form == 1) {
    StandardLines(out, r.numerator, r.denominator, snapshot, snapshot, columnWidth, g);
  } else {
    const polyml& set = form == 2 ? cascade : parallel;
    // A cascade is a product, so the gain on K alone scales it. A parallel form is a sum, so in
    // form 3 each section's numerator needs the gain too.
    SectionLines(out, set, snapshot, snapshot, snapshot, g, form == 3 ? g : 1.0L, true);
  }
  return out;
}

std::vector<std::string> DiscreteListing(const poly2l& f, const polyml& cascade,
                                         const polyml& parallel, const polyL& taps) {
  std::vector<std::string> out;
  const param& first = f.design;
  const param second = SecondScale(first);
  const int n = std::clamp(first.digits, 1, 64);
  // Formats other than 0 reserve one character for four digits: 16 digits give w = 4 and a column
  // of 17.
  const int w = first.digitalFormat == 0 ? n : n / 4;
  const int columnWidth = w + 13;
  const int form = first.discreteForm;
  if (form == 1 && first.fir) {
    out.reserve(static_cast<std::size_t>(std::max(taps.degree + 1, 0)));
    // The degree is capped so that the loop stays within the stored taps.
    for (int k = std::min(taps.degree, polyL::capacity); k >= 0; --k)
      out.push_back(Fitted(IndexField(k, 6) + FormatCoefficient(taps.c[k], first), columnWidth));
    return out;
  }
  if (form == 1) {
    StandardLines(out, f.numerator, f.denominator, first, second, columnWidth, 1.0L);
    return out;
  }
  const polyml& set = form == 2 ? cascade : parallel;
  // Cascade numerators use the second scale, parallel ones the first, and K the first in both. FIR
  // sections are listed without denominators.
  SectionLines(out, set, first, form == 2 ? second : first, second, 1.0L, 1.0L, !first.fir);
  return out;
}

std::string ContinuousCopyText(const poly2l& r, const polyml& cascade, const polyml& parallel,
                               const VariableNames& names, bool prototypeShown,
                               const TerminationContext& context) {
  const int form = r.design.continuousForm;
  polyml l = WorkingCopy(r, cascade, parallel, form);
  // The gain is worked out from the set's own snapshot, while the number format below comes from
  // r.
  if (!prototypeShown) l *= TerminationGain(l.factored.design, context);
  const param snapshot = Decimal(r.design, r.design.digits);
  std::string text;
  if (form >= 2) {
    for (int i = 1; i <= l.count && i <= polyml::capacity; ++i) {
      const std::string index = std::to_string(i);
      text += Vector(names.numerator, index, Joined(l.section[i].numerator, snapshot));
      text += Vector(names.denominator, index, Joined(l.section[i].denominator, snapshot));
    }
    text += names.constant + " = " + FormatCoefficient(l.overallConstant, snapshot);
  } else {
    text += Vector(names.numerator, "", Joined(l.factored.numerator, snapshot));
    text += Vector(names.denominator, "", Joined(l.factored.denominator, snapshot));
  }
  // The constant line has no line end of its own, so this one finishes it. In form 1 the last
  // vector is already ended, so a blank line precedes the closing text.
  return text + kLineEnd + kClosing;
}

std::string DiscreteCopyText(const poly2l& f, const polyml& cascade, const polyml& parallel,
                             const polyL& taps, const VariableNames& names) {
  const param& first = f.design;
  const param second = SecondScale(first);
  const int form = first.discreteForm;
  if (first.fir && form == 1) {
    std::string body;
    const int top = std::min(taps.degree, polyL::capacity);
    for (int k = top; k >= 0; --k) {
      // Compared with the capped top, not the degree, so a shortened list still starts without a
      // comma.
      if (k != top) body += ", ";
      body += FormatCoefficient(taps.c[k], first);
    }
    return Vector(names.numerator, "", body);
  }
  polyml l = WorkingCopy(f, cascade, parallel, form);
  const bool trim = l.factored.design.discrete || (form == 1 && first.discrete);
  std::string text;
  if (form >= 2) {
    // Either snapshot being FIR is enough to leave the denominators out.
    const bool fir = l.factored.design.fir || first.fir;
    for (int i = 1; i <= l.count && i <= polyml::capacity; ++i) {
      polysl num = l.section[i].numerator;
      polysl den = l.section[i].denominator;
      if (trim) InFallingPowers(num, den);
      const std::string index = std::to_string(i);
      // The scales match those in DiscreteListing, so both texts show the same section numerators
      // on the same scale.
      text += Vector(names.numerator, index, Joined(num, form == 2 ? second : first));
      if (!fir) text += Vector(names.denominator, index, Joined(den, second));
    }
    text += names.constant + " = " + FormatCoefficient(l.overallConstant, first);
  } else {
    polyl num = l.factored.numerator;
    polyl den = l.factored.denominator;
    if (trim) InFallingPowers(num, den);
    text += Vector(names.numerator, "", Joined(num, first));
    text += Vector(names.denominator, "", Joined(den, second));
  }
  return text + kLineEnd + kClosing;
}

CustomDesignLines BuildCustomDesignLines(const poly2l& function, const polyml& cascade,
                                         const param& gainSnapshot, int customType,
                                         const TerminationContext& context) {
  CustomDesignLines out;
  const int digits = function.design.digits;
  const auto number = [digits](long double v) { return FormatSignificant(v, digits); };
  double g = 1.0;
  if (!gainSnapshot.prototype) g = TerminationGain(gainSnapshot, context);
  // Separated by a bare comma, unlike Joined, which adds a space.
  const auto joined = [&](const polysl& p) {
    std::string s;
    for (int k = p.degree; k >= 0; --k) {
      if (k != p.degree) s += ",";
      s += number(p.c[k]);
    }
    return s;
  };
  // Roots count from 1. Roots -1 and -2 give two lines, a double root at -1 gives the same line
  // twice, and the pair -1 ± 2i gives one line holding -1 and 2.
  const auto rootLines = [&](const polysl& p, std::vector<std::string>& lines) {
    const rootl roots(p);
    // Two real roots (distinct, or a double one) are two lines; a conjugate pair is one.
    if (roots.count == 2 && (roots.root[1].re != roots.root[2].re ||
                             roots.root[1].im == roots.root[2].im)) {
      lines.push_back(number(roots.root[1].re));
      lines.push_back(number(roots.root[2].re));
      return;
    }
    if (roots.count < 1) return;
    std::string line = number(roots.root[1].re);
    // The absolute value makes the line independent of which root of the pair comes first.
    if (roots.root[1].im != 0.0L) line += "," + number(std::fabs(roots.root[1].im));
    lines.push_back(line);
  };
  const int count = std::min(cascade.count, polyml::capacity);
  switch (customType) {
    case 0:
      for (int k = function.numerator.degree; k >= 0; --k)
        out.numerator.push_back(number(function.numerator.c[k] * g));
      for (int k = function.denominator.degree; k >= 0; --k)
        out.denominator.push_back(number(function.denominator.c[k]));
      break;
    case 1:
      // The constant carries the gain and always takes the first numerator line, ahead of the
      // sections.
      out.numerator.push_back(number(cascade.overallConstant * g));
      for (int i = 1; i <= count; ++i) {
        const polysl& num = cascade.section[i].numerator;
        // A numerator of exactly 1 changes nothing in the product and is skipped, so numerator and
        // denominator lines need not match up by position.
        if (num.degree < 0 || (num.degree == 0 && num.c[0] == 1.0L)) continue;
        out.numerator.push_back(joined(num));
      }
      for (int i = 1; i <= count; ++i)
        if (cascade.section[i].denominator.degree >= 0)
          out.denominator.push_back(joined(cascade.section[i].denominator));
      break;
    case 2:
      // Sections of degree 0 have no roots and add no line; neither the overall constant nor g
      // enters this type.
      for (int i = 1; i <= count; ++i)
        if (cascade.section[i].numerator.degree > 0) rootLines(cascade.section[i].numerator, out.numerator);
      for (int i = 1; i <= count; ++i)
        if (cascade.section[i].denominator.degree > 0)
          rootLines(cascade.section[i].denominator, out.denominator);
      break;
    // Any other type returns both lists empty.
    default:
      break;
  }
  return out;
}
