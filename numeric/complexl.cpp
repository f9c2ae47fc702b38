/*
 * Computes the elementary complex functions by taking zero, purely real and purely imaginary
 * arguments first, then running a general formula on the rest. Exp, Log and Arg carry the general
 * cases: Sqrt halves a logarithm, while Cos and the hyperbolic functions combine an exponential
 * with its reciprocal. Acos and Acosh go through Sqrt and Log, so the branch they return is
 * settled there.
 */
#include "numeric/complexl.h"

#include <cmath>

polarl::polarl(const complexl& z) : magnitude(Abs(z)), angle(Arg(z)) {}

long double Arg(complexl z) {
  // Also catches a zero with a negative real part, where atan2l would return plus or minus pi.
  if (z.re == 0.0L && z.im == 0.0L) return 0.0L;
  return atan2l(z.im, z.re);
}

complexl Polar(long double r, long double a) { return complexl(r * cosl(a), r * sinl(a)); }

complexl Sqrt(complexl z) {
  if ((z.re == 0.0L && z.im == 0.0L) || (z.re == 1.0L && z.im == 0.0L)) return z;
  if (z.im == 0.0L && z.re > 0.0L) return complexl(SqrtL(z.re), 0.0L);
  if (z.im == 0.0L && z.re < 0.0L) return complexl(0.0L, SqrtL(AbsL(z.re)));
  if (z.re == 0.0L) {
    // The root of jb has two parts of size sqrt(b/2): for b = 8, sqrt(16)/2 = 2 and (2 + 2j)^2 =
    // 8j.
    const long double r = SqrtL(2.0L * AbsL(z.im)) / 2.0L;
    return z.im > 0.0L ? complexl(r, r) : complexl(r, -r);
  }
  return Exp(Log(z) / 2.0L);
}

complexl Exp(complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return complexl(1.0L, 0.0L);
  if (z.im == 0.0L) return complexl(expl(z.re), 0.0L);
  if (z.re == 0.0L) return complexl(cosl(z.im), sinl(z.im));
  const long double e = expl(z.re);
  return complexl(e * cosl(z.im), e * sinl(z.im));
}

complexl Log(complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return complexl(0.0L, 0.0L);
  if (z.im == 0.0L && z.re > 0.0L) return complexl(logl(z.re), 0.0L);
  // The angle is +pi even for a negative zero imaginary part, where Arg would give -pi.
  if (z.im == 0.0L && z.re < 0.0L) return complexl(logl(-z.re), pi);
  if (z.re == 0.0L && z.im > 0.0L) return complexl(logl(z.im), halfPi);
  if (z.re == 0.0L && z.im < 0.0L) return complexl(logl(-z.im), -halfPi);
  return complexl(logl(z.re * z.re + z.im * z.im) / 2.0L, Arg(z));
}

namespace {
// e and 1/e of the general cases of the hyperbolic and trigonometric functions.
struct ExpPair {
  complexl e;
  complexl inverse;
};

ExpPair ExpAndInverse(complexl argument) {
  ExpPair p;
  p.e = Exp(argument);
  p.inverse = complexOne;
  p.inverse /= p.e;
  return p;
}
}  // namespace

complexl Cos(complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return complexl(1.0L, 0.0L);
  if (z.im == 0.0L) return complexl(cosl(z.re), 0.0L);
  if (z.re == 0.0L) return complexl(CoshL(z.im), 0.0L);
  // The argument is jz, so the pair holds e^(jz) and e^(-jz), whose mean is cos z.
  const ExpPair p = ExpAndInverse(complexl(-z.im, z.re));
  return (p.e + p.inverse) / 2.0L;
}

complexl Cosh(complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return complexl(1.0L, 0.0L);
  if (z.im == 0.0L) return complexl(coshl(z.re), 0.0L);
  if (z.re == 0.0L) return complexl(cosl(z.im), 0.0L);
  const ExpPair p = ExpAndInverse(z);
  return (p.e + p.inverse) / 2.0L;
}

complexl Tanh(complexl z) {
  if (z.re == 0.0L && z.im == 0.0L) return complexl(0.0L, 0.0L);
  if (z.im == 0.0L) return complexl(tanhl(z.re), 0.0L);
  if (z.re == 0.0L) return complexl(0.0L, tanl(z.im));
  // From here on tanh differs from -1 by less than about 2e^-100, far below the precision, and the
  // cut keeps huge arguments from ending in infinity over infinity.
  if (z.re < -50.0L) return complexl(-1.0L, 0.0L);
  if (z.re > 50.0L) return complexl(1.0L, 0.0L);
  const ExpPair p = ExpAndInverse(z);
  return (p.e - p.inverse) / (p.e + p.inverse);
}

complexl Csch(complexl z) {
  if (z.im == 0.0L) return complexl(1.0L / sinhl(z.re), 0.0L);
  if (z.re == 0.0L) return complexl(0.0L, -1.0L / sinl(z.im));
  const ExpPair p = ExpAndInverse(z);
  return 2.0L / (p.e - p.inverse);
}

complexl Coth(complexl z) {
  if (z.im == 0.0L) return complexl(1.0L / tanhl(z.re), 0.0L);
  if (z.re == 0.0L) return complexl(0.0L, -1.0L / tanl(z.im));
  if (z.re < -50.0L) return complexl(-1.0L, 0.0L);
  if (z.re > 50.0L) return complexl(1.0L, 0.0L);
  const ExpPair p = ExpAndInverse(z);
  return (p.e + p.inverse) / (p.e - p.inverse);
}

complexl Acos(complexl z) {
  if (z.re == 1.0L && z.im == 0.0L) return complexl(0.0L, 0.0L);
  if (z.im == 0.0L && z.re >= -1.0L && z.re <= 1.0L) return complexl(acosl(z.re), 0.0L);
  // Evaluates -j log(z + j sqrt(1 - z^2)): z = 2 gives the root 1.732j, the sum 0.268 and the
  // result 1.317j.
  complexl root = Sqrt(1.0L - z * z);
  complexl jRoot = complexJ;
  jRoot *= root;
  complexl result = Log(z + jRoot);
  result /= complexJ;
  return result;
}

complexl Acosh(complexl z) {
  if (z.re == 1.0L && z.im == 0.0L) return complexl(0.0L, 0.0L);
  if (z.im == 0.0L && z.re >= 1.0L) return complexl(AcoshL(z.re), 0.0L);
  // Reals below 1 come here too: z = 0 gives Log(j) = j pi/2.
  return Log(z + Sqrt(z * z - 1.0L));
}
