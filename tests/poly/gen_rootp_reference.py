#!/usr/bin/python3
"""Reference roots for the multi-precision root finder, from mpmath.polyroots at 100
digits. Writes data/rootp_reference.txt:

  poly NAME DEGREE c0 c1 ... cn       coefficients, ascending, as exact hex floats
  polyeven NAME DEGREE c0 ... cn      the polynomial is p(s) p(-s) of the listed p(s)
  root SIGN E d1..d10 SIGN E d1..d10  one root: real and imaginary part in base 2^30
                                      normal form (cut after digit 10)
  end

The elliptic prototype's denominator comes from scipy.signal.ellipap(20, 1, 60),
multiplied out in double; those doubles are the test polynomial p(s). p(s) p(-s) is
formed exactly from them with fractions.
"""
import os
import random
from fractions import Fraction

import mpmath
import numpy as np
from scipy import signal

# The table goes beside this script, whatever the working folder.
HERE = os.path.dirname(os.path.abspath(__file__))

mpmath.mp.dps = 100
R = 1 << 30


def normal_form(x):
    if x == 0:
        return [0, 0] + [0] * 10
    sign = 1 if x < 0 else 0
    a = -x if x < 0 else x
    e = 0
    while a >= Fraction(R) ** e:
        e += 1
    while a < Fraction(R) ** (e - 1):
        e -= 1
    digits = []
    r = a / Fraction(R) ** (e - 1)
    for _ in range(10):
        d = r.numerator // r.denominator
        digits.append(d)
        r = (r - d) * R
    return [sign, e] + digits


def mpf_fraction(x):
    x = mpmath.mpf(x)
    m, e = x.man_exp
    m = abs(int(m))
    return (-1 if x < 0 else 1) * Fraction(m) * Fraction(2) ** int(e)


def product(a, b):
    out = [Fraction(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def write_case(lines, name, coeffs, even_of=None):
    """coeffs ascending, exact Fractions representable as extended reals. With even_of,
    the polynomial is p(s) p(-s) of the listed p, which the test multiplies out."""
    given = even_of if even_of is not None else coeffs
    lines.append("%s %s %d %s" % ("polyeven" if even_of is not None else "poly", name,
                                  len(given) - 1,
                                  " ".join(float(c).hex() if Fraction(float(c)) == c
                                           else exact_hex(c) for c in given)))
    desc = [mpmath.mpf(c.numerator) / c.denominator for c in reversed(coeffs)]
    roots = mpmath.polyroots(desc, maxsteps=400, extraprec=600)
    for r in roots:
        r = mpmath.mpc(r)
        im = r.imag if abs(r.imag) > mpmath.mpf(10) ** -90 * abs(r) else mpmath.mpf(0)
        lines.append("root %s %s" % (" ".join(map(str, normal_form(mpf_fraction(r.real)))),
                                      " ".join(map(str, normal_form(mpf_fraction(im))))))
    lines.append("end")


def exact_hex(c):
    """Hex of a dyadic rational with at most 64 significant bits (an extended real)."""
    num, den = c.numerator, c.denominator
    assert den & (den - 1) == 0
    sign = "-" if num < 0 else ""
    num = abs(num)
    assert num.bit_length() <= 64
    return "%s0x%xp-%d" % (sign, num, den.bit_length() - 1)


def main():
    rng = random.Random(1215)
    lines = []
    # A real root and a complex pair: (s + 3)(s^2 + 2 s + 5).
    write_case(lines, "cubic", [Fraction(v) for v in (15, 11, 5, 1)])
    # Random integer polynomials of several degrees (no symmetry, no tiny coefficients).
    for degree in (5, 8, 11, 15, 20, 27):
        coeffs = [Fraction(rng.choice([-1, 1]) * rng.randint(1, 999)) for _ in range(degree)]
        coeffs.append(Fraction(rng.randint(1, 9)))
        write_case(lines, "random%d" % degree, coeffs)
    # Real roots 1/2, 1, 3/2, ..., 4: a product of (2 s - k).
    p = [Fraction(1)]
    for k in range(1, 9):
        p = product(p, [Fraction(-k), Fraction(2)])
    write_case(lines, "realroots8", p)
    # The elliptic prototype's denominator and its even product p(s) p(-s).
    _, poles, _ = signal.ellipap(20, 1, 60)
    den = np.real(np.poly(poles))[::-1]  # ascending
    pd = [Fraction(float(c)) for c in den]
    write_case(lines, "elliptic20", pd)
    pm = [c if i % 2 == 0 else -c for i, c in enumerate(pd)]
    write_case(lines, "elliptic20even", product(pd, pm), even_of=pd)
    with open(os.path.join(HERE, "data", "rootp_reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
