#pragma once
// The long division of a polynomial by another, written once for every coefficient type.
//
// The quotient is eliminated from the top; what is left of the dividend is the
// remainder, of the dividend's degree, which becomes the constant 0 when the sum of its
// magnitudes is negligible and otherwise loses the top coefficients that are negligible
// against that sum. What "negligible" means, whether exact zero tops are stripped first
// and how a polynomial becomes the constant 0 are the family's own rules:
//
//   template <> struct DivisionRules<P> {
//     static constexpr bool stripsZeroTops;
//     static bool isZero(coefficient);                 // exactly zero
//     static M magnitude(coefficient);                 // M: the type of |coefficient|
//     static T tolerance(const P& dividend);           // whatever the two tests need
//     static bool negligibleSum(M sum, T tolerance);
//     static bool keepsTop(coefficient top, M sum, T tolerance);  // the trim stops here
//     static void setZero(P& p);                       // the constant 0
//   };

template <typename P>
struct DivisionRules;

// quotient = dividend / divisor, remainder = what is left; both are overwritten. With a
// dividend of lower degree than the divisor the quotient is the constant 0 and the
// remainder the dividend, trimmed.
template <typename P>
void LongDivide(P dividend, P divisor, P& quotient, P& remainder) {
  using Rules = DivisionRules<P>;
  if constexpr (Rules::stripsZeroTops) {
    while (divisor.degree > 0 && Rules::isZero(divisor.c[divisor.degree])) --divisor.degree;
    while (dividend.degree > 0 && Rules::isZero(dividend.c[dividend.degree])) --dividend.degree;
  }
  const int dn = dividend.degree, dd = divisor.degree;
  const auto tolerance = Rules::tolerance(dividend);
  P& r = remainder;
  r = dividend;
  r.flag = 0;
  if (dn >= dd) {
    quotient.degree = dn - dd;
    for (int i = dn - dd; i >= 0; --i) {
      quotient.c[i] = r.c[dd + i] / divisor.c[dd];
      for (int j = dd + i; j >= i; --j) r.c[j] -= quotient.c[i] * divisor.c[j - i];
    }
  } else {
    Rules::setZero(quotient);
  }
  r.degree = dn;
  auto sum = Rules::magnitude(r.c[dn]);
  for (int i = dn - 1; i >= 0; --i) sum += Rules::magnitude(r.c[i]);
  if (Rules::negligibleSum(sum, tolerance)) {
    Rules::setZero(r);
    return;
  }
  while (r.degree > 0 && !Rules::keepsTop(r.c[r.degree], sum, tolerance)) --r.degree;
}
