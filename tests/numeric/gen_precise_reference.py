#!/usr/bin/python3
"""Exact reference values for the multi-precision real, from Python's fractions.

Writes data/precise_reference.txt. Every number is given in base 2^30 normal form:
sign (0/1), exponent E (position of digit 1) and digits, most significant first, so that
value = (-1)^sign * sum d_k 2^(30 (E - k)).

  conv  sign mantissa binexp  E d1..d10          exact digits of (-1)^sign m 2^binexp
  OP    operand-a operand-b   E-and-12-digits    exact a OP b cut after 12 digits
        (OP is add, sub, mul or div; each operand is sign E d1..d10; the result line
        gives sign E r1..r12 and a flag 1 when anything non-zero lies below digit 12)
"""
import os
import random
from fractions import Fraction

# The table goes beside this script, whatever the working folder.
HERE = os.path.dirname(os.path.abspath(__file__))

R = 1 << 30


def normal_form(x, ndigits):
    """Sign, exponent and the first ndigits digits (cut) of the rational x, and
    whether a non-zero remainder is left."""
    if x == 0:
        return 0, 0, [0] * ndigits, 0
    sign = 1 if x < 0 else 0
    a = -x if x < 0 else x
    e = 0
    while a >= Fraction(R) ** e:
        e += 1
    while a < Fraction(R) ** (e - 1):
        e -= 1
    digits = []
    r = a / Fraction(R) ** (e - 1)
    for _ in range(ndigits):
        d = r.numerator // r.denominator
        digits.append(d)
        r = (r - d) * R
    return sign, e, digits, 1 if r != 0 else 0


def value(sign, e, digits):
    v = Fraction(0)
    for k, d in enumerate(digits, start=1):
        v += Fraction(d) * Fraction(R) ** (e - k) if e - k >= 0 else Fraction(d, R ** (k - e))
    return -v if sign else v


def random_operand(rng, lead=None, span=6):
    e = rng.randint(-span, span)
    digits = [rng.randrange(1, R) if lead is None else lead]
    digits += [rng.randrange(R) for _ in range(9)]
    return rng.randint(0, 1), e, digits


def fmt(sign, e, digits):
    return " ".join(str(v) for v in [sign, e] + digits)


def main():
    rng = random.Random(20261215)
    lines = []
    # Extended reals from 2^-600 to 2^600: 64-bit significands, every 30-bit alignment.
    cases = [(0, 1 << 63, -663), (0, 1 << 63, 536), (0, 1 << 63, -63), (0, 1 << 63, -64),
             (0, 1 << 63, -33), (1, (1 << 64) - 1, -64), (0, (1 << 64) - 1, 536),
             (1, (1 << 64) - 1, -663)]
    for _ in range(300):
        m = rng.randrange(1 << 63, 1 << 64)
        e = rng.randint(-663, 536)
        cases.append((rng.randint(0, 1), m, e))
    for sign, m, e in cases:
        x = Fraction(m) * (Fraction(2) ** e)
        s, E, d, rest = normal_form(-x if sign else x, 10)
        assert rest == 0
        lines.append("conv %d %d %d %s" % (sign, m, e, fmt(s, E, d)))
    # Random arithmetic. Sums with equal signs, differences of mixed signs, products and
    # quotients, with full random digits and with small and large leading digits.
    for op in ("add", "sub", "mul", "div"):
        for i in range(250):
            lead_a = lead_b = None
            if op == "div" and i % 3 == 1:
                lead_b = rng.choice([1, 2, 3])
            if op == "div" and i % 3 == 2:
                lead_b = rng.randrange(R - 1000, R)
            if op == "mul" and i % 4 == 1:
                lead_a, lead_b = R - 1, R - 1
            if op == "mul" and i % 4 == 2:  # small leading digits: no top carry
                lead_a, lead_b = 1, rng.choice([1, 2, 3])
            a = random_operand(rng, lead_a)
            b = random_operand(rng, lead_b)
            if op == "add":  # same signs: a magnitude sum
                b = (a[0], b[1], b[2])
            if op == "sub" and i % 2 == 0:  # some differences that cancel leading digits
                b = (a[0], a[1], a[2][:3] + [rng.randrange(R) for _ in range(7)])
            va, vb = value(*a), value(*b)
            exact = {"add": va + vb, "sub": va - vb, "mul": va * vb, "div": va / vb}[op]
            s, E, d, rest = normal_form(exact, 12)
            lines.append("%s %s %s %s %d" % (op, fmt(*a), fmt(*b), fmt(s, E, d), rest))
    with open(os.path.join(HERE, "data", "precise_reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
