// The stage solves' complex product, reciprocal and quotient against complexl's operators,
// whose bits the point-by-point analysis is held to: every operand pair whose parts are drawn
// from the values where the operators' branches part (signed zeros, +-1, ordinary, tiny and
// huge values, infinities, NaN).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "active/eliminationproduct.h"

namespace {

// The 80 bits of an extended real (the padding of its storage left out).
bool SameBits(long double x, long double y) {
  return std::memcmp(&x, &y, 10) == 0;
}

using limits = std::numeric_limits<long double>;
const long double parts[] = {0.0L, -0.0L, 1.0L, -1.0L, 2.5L, -0.375L, 1.0e-3L, limits::denorm_min(),
                             limits::max(), limits::infinity(), -limits::infinity(), limits::quiet_NaN()};

struct Operation {
  const char* name;
  complexl (*fast)(const complexl&, const complexl&);
  complexl (*plain)(const complexl&, const complexl&);
};

const Operation operations[] = {
    {"product", activeresponse::EliminationProduct, [](const complexl& z, const complexl& w) { return z * w; }},
    {"quotient", activeresponse::EliminationQuotient, [](const complexl& z, const complexl& w) { return z / w; }},
    // z stands for the unit numerator: only w is taken
    {"reciprocal", [](const complexl&, const complexl& w) { return activeresponse::EliminationReciprocal(w); },
     [](const complexl&, const complexl& w) { return complexOne / w; }},
};

TEST(EliminationProduct, GivesTheOperatorsBitsForEveryKindOfOperand) {
  for (const Operation& op : operations) {
    int differing = 0, checked = 0;
    for (long double a : parts)
      for (long double b : parts)
        for (long double c : parts)
          for (long double d : parts) {
            const complexl z(a, b), w(c, d);
            const complexl fast = op.fast(z, w), plain = op.plain(z, w);
            ++checked;
            if (SameBits(fast.re, plain.re) && SameBits(fast.im, plain.im)) continue;
            if (++differing <= 5)
              ADD_FAILURE() << op.name << " (" << a << ", " << b << ") (" << c << ", " << d << "): (" << fast.re
                            << ", " << fast.im << ") instead of (" << plain.re << ", " << plain.im << ")";
          }
    EXPECT_EQ(differing, 0) << op.name << ": of " << checked << " pairs";
  }
}

}  // namespace
