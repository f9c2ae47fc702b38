// The double kernel's nodal stage on a system whose conditioning is set by hand: its sure
// marks hold the value to its digits, and a system the double elimination cannot resolve
// is handed on, with the second correction measured from a double residual (the
// single-amplifier, GIC and switched biquad stages) and from a third residual in double-double
// (the rest).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "active/responsekernel.h"
#include "numeric/complexl.h"

namespace {

// At w = 2^k (its products with the entries exact):
// [a (1 + j)     q    ] x = [  1  ]    a = fl(1/3), b = fl(1/7), q = fl(2 a b + d)
// [   1       b (1 - j)]     [j w c]
// The pivot is the second row (|1| > 2 a), and its elimination leaves q - a (1 + j) b (1 - j),
// whose real part q - a b - a b the kernel forms in two fused steps: the first one's
// rounding (u a b) against a difference of about d, so that the double elimination keeps
// about u / d of x. The output x1 = (b (1 - j) - j w c q) / det, det = 2 a b - q real, the
// product a b exact as value and remainder (fmal).
struct Conditioned {
  double d;
  double c = 1e-3;
  double a = 1.0 / 3.0, b = 1.0 / 7.0;
  double q = 2.0 * a * b + d;

  activekernel::Cascade At(double w, bool checkInDouble) const {
    activekernel::Cascade cascade;
    activekernel::NodalStage ns;
    ns.n = 2;
    ns.output = 0;
    ns.secondCheckInDouble = checkInDouble;
    ns.a[0][0] = a;
    ns.b[0][0] = a / w;
    ns.a[0][1] = q;
    ns.a[1][0] = 1.0;
    ns.a[1][1] = b;
    ns.b[1][1] = -b / w;
    ns.a[0][2] = 1.0;
    ns.b[1][2] = c;
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col <= 2; ++col) {
        ns.sizeA[r][col] = std::fabs(ns.a[r][col]);
        ns.sizeB[r][col] = std::fabs(ns.b[r][col]);
      }
    cascade.nodal.push_back(ns);
    cascade.stage[0].type = 9;
    cascade.stage[0].nodal = 0;
    cascade.count = 1;
    return cascade;
  }

  complexl Exact(double w) const {
    const long double product = static_cast<long double>(a) * b, remainder = fmal(a, b, -product);
    const long double det = (2.0L * product - q) + 2.0L * remainder;
    return {b / det, (-b - static_cast<long double>(q) * w * c) / det};
  }
};

TEST(NodalStageKernel, SurePointsKeepTheirDigitsAndAnUnresolvedSystemIsHandedOn) {
  // d = 2^-4: well conditioned; 2^-36: the elimination keeps about six digits, the first
  // correction all, and every point is sure, within 1e-13 of x1 as every sure point must
  // be; 2^-40: the elimination keeps about five digits, once corrected x is some 3e-11 off
  // (past the tolerance of the values taken in double), and no point is sure.
  struct Row {
    double d;
    bool allSure, noneSure;
  };
  const Row rows[] = {{0.0625, true, false}, {std::ldexp(1.0, -36), true, false}, {std::ldexp(1.0, -40), false, true}};
  for (const Row& row : rows) {
    for (bool checkInDouble : {true, false}) {
      SCOPED_TRACE("d = 2^" + std::to_string(std::ilogb(row.d)) + (checkInDouble ? ", measured in double" : ", third residual"));
      const Conditioned system{row.d};
      int unsure = 0, points = 0;
      for (int k = -4; k <= 12; ++k) {
        const double w = std::ldexp(1.0, k), wLow = 0.0;
        double re, im;
        unsigned char sure;
        unsure += activekernel::CascadeResponseDouble(system.At(w, checkInDouble), &w, &wLow, 1, &re, &im, &sure);
        ++points;
        if (!sure) continue;
        const complexl exact = system.Exact(w);
        EXPECT_LT(Abs(complexl(re, im) - exact), 1e-13L * Abs(exact)) << w;
      }
      if (row.allSure) {
        EXPECT_EQ(unsure, 0);
      }
      if (row.noneSure) {
        EXPECT_EQ(unsure, points);
      }
    }
  }
}

}  // namespace
