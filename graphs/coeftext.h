#pragma once
// The coefficient texts of the transfer-function windows: the listing of the "Vectors"
// panel and the "Copy Num / Den" text, and the lines "Send to Custom" writes into the main
// window's custom design. Users paste and save these texts, so their characters, order and
// line ends are fixed: vectors run from the highest power down to the constant, every
// coefficient is written by FormatCoefficient, the copy text ends its lines with CR LF and
// closes with "%Hit Enter Key: ".

#include <string>
#include <vector>

#include "poly/poly2l.h"
#include "poly/polyl.h"
#include "poly/polyml.h"

// The process-wide flags the termination gain depends on.
struct TerminationContext {
  bool includeSourceBias = false;
  bool passiveMode = false;
  bool txLineMode = false;
};

struct VariableNames {
  std::string numerator = "NUM";
  std::string denominator = "DEN";
  std::string constant = "CON";
};

// The gain RL / (RS + RL) of the snapshot's pair for the mode in force, or 1 when the
// source bias is not included, neither mode is in force, or RS is 0.
double TerminationGain(const param& snapshot, const TerminationContext& context);

// The continuous listing of function r (form from its snapshot) with the sets of that form;
// digits from `digits`. The gain applies when r is a passive or line design that is neither
// discrete nor a prototype.
std::vector<std::string> ContinuousListing(const poly2l& r, const polyml& cascade,
                                           const polyml& parallel, int digits,
                                           const TerminationContext& context);
// The discrete listing (form, format, digits and scales from f's snapshot).
std::vector<std::string> DiscreteListing(const poly2l& f, const polyml& cascade,
                                         const polyml& parallel, const polyL& taps);

// The continuous copy text: r the listed function, sets of the shown (or prototype) forms;
// the gain applies unless the prototype is shown.
std::string ContinuousCopyText(const poly2l& r, const polyml& cascade, const polyml& parallel,
                               const VariableNames& names, bool prototypeShown,
                               const TerminationContext& context);
std::string DiscreteCopyText(const poly2l& f, const polyml& cascade, const polyml& parallel,
                             const polyL& taps, const VariableNames& names);

// The lines "Send to Custom" appends for the custom-definition type (0 "Poly", 1 "Biquad",
// 2 "Root"): `function` and `cascade` are the shown ones (the prototype's while it is
// checked), `gainSnapshot` the working function's snapshot.
struct CustomDesignLines {
  std::vector<std::string> numerator;
  std::vector<std::string> denominator;
};
CustomDesignLines BuildCustomDesignLines(const poly2l& function, const polyml& cascade,
                                         const param& gainSnapshot, int customType,
                                         const TerminationContext& context);
