// Fuzz target of the reader of the custom design's memos.
//
// Byte 0 picks the layout (its value mod 3) and the definition the checks judge by (its
// value / 3 mod 3); the rest is split at its first form feed into the numerator memo and the
// denominator memo (no form feed: all of it is the denominator, the numerator "1"). The
// reader must end, give a refusal whenever it reads nothing, and, when it reads, a function
// whose coefficients and roots are all finite, whose degrees stay within what the lines
// allow, and whose Biquad sections are of degree 2 at most; the checks must then end too.
//
// Seeds in fuzz/corpus/customdefinition: the writer's lines of each layout, typed lines
// with engineering numbers and blank lines, and malformed ones.
#include "synthesis/customdefinition.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void finite(const polyl& p, int most) {
  if (p.degree < 0 || p.degree > most) fail("degree out of range");
  for (int k = 0; k <= p.degree; ++k)
    if (!std::isfinite(p.c[k])) fail("non-finite coefficient");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const CustomLayout layout = static_cast<CustomLayout>(data[0] % 3);
  const CustomDomain domain = static_cast<CustomDomain>((data[0] / 3) % 3);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = text.find('\f');
  const std::string_view num = split == std::string_view::npos ? std::string_view("1") : text.substr(0, split);
  const std::string_view den = split == std::string_view::npos ? text : text.substr(split + 1);
  const CustomReading r = ReadCustomDefinition(num, den, layout);
  if (!r.read) {
    if (r.refusal.empty()) fail("nothing read and nothing said");
    return 0;
  }
  if (!r.refusal.empty()) fail("read with a refusal");
  // Each line adds at most two roots or one coefficient; a section at most degree 2.
  const int most = 2 * (customOrderLimit + 1);
  finite(r.function.numerator, most);
  finite(r.function.denominator, most);
  if (r.function.denominator.c[r.function.denominator.degree] == 0.0L) fail("leading denominator coefficient 0");
  for (const CustomSection& s : r.function.sections) {
    if (s.numerator.degree > 2 || s.denominator.degree > 2) fail("section of degree above 2");
  }
  for (const rootl* roots : {&r.function.zeros, &r.function.poles}) {
    if (roots->count > 2 * customOrderLimit) fail("more roots than lines allow");
    for (int i = 1; i <= roots->count; ++i)
      if (!std::isfinite(roots->root[i].re) || !std::isfinite(roots->root[i].im)) fail("non-finite root");
  }
  (void)CustomFunctionRefusal(r.function, domain);
  return 0;
}
