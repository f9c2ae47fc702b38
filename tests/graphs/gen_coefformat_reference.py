#!/usr/bin/python3
"""Exact reference texts of the binary coefficient formats (Python fractions).

Each value is rounded to the nearest step of its word, an exact half toward zero, and the
word written as the formats say; nothing here follows the program's bit loop. Values are
long doubles written as sign, 64-bit integer mantissa and binary exponent, so that the
test rebuilds them exactly with ldexpl.

Output: tests/graphs/data/coefformat.txt, lines "format n R sign mantissa exponent text".
Run: /usr/bin/python3 tests/graphs/gen_coefformat_reference.py
"""
from fractions import Fraction
import os
import random


def round_half_down(q):
    """Nearest integer of a non-negative fraction, an exact half down."""
    f = q.numerator // q.denominator
    rest = q - f
    return f + 1 if rest > Fraction(1, 2) else f


def floor_log2(v):
    e = v.numerator.bit_length() - v.denominator.bit_length()
    while Fraction(2) ** e > v:
        e -= 1
    while Fraction(2) ** (e + 1) <= v:
        e += 1
    return e


def hexword(word, n):
    g = (n + 3) // 4
    word <<= 4 * g - n
    return format(word, "0%dX" % g)


def exponent(positive, mag):
    return ("e+" if positive else "e-") + format(mag, "02X")


def text(fmt, n, R, v):
    if v == 0:
        return "0"
    neg = v < 0
    a = abs(v)
    if fmt == 1:
        e = floor_log2(a)
        if n == 1:
            m = 0  # only the sign position: no magnitude bit
        else:
            m = round_half_down(a / Fraction(2) ** (e - (n - 2)))
            if m == 2 ** (n - 1):
                m, e = 2 ** (n - 2), e + 1
        w = (2 ** n - m) % 2 ** n if neg else m
        return "." + hexword(w, n) + exponent(e + 2 >= 1, abs(e + 2))
    if fmt == 2:
        e = floor_log2(a)
        m = round_half_down(a / Fraction(2) ** (e - n + 1))
        if m == 2 ** n:
            m, e = 2 ** (n - 1), e + 1
        return ("-" if neg else "") + "." + hexword(m, n) + exponent(e >= 0, abs(e + 1))
    if fmt == 3:
        step = R / Fraction(2) ** (n - 1)
        if v <= -R:
            return hexword(2 ** (n - 1), n)
        if v > R - step:
            a = R - step
        m = round_half_down(a / step)
        w = (2 ** n - m) % 2 ** n if neg else m
        return hexword(w, n)
    if fmt == 4:
        step = R / Fraction(2) ** n
        a = min(a, R - step)
        m = round_half_down(a / step)
        return ("-" if neg else "") + hexword(m, n)
    raise ValueError(fmt)


def long_double(sign, mant, exp):
    return sign * Fraction(mant) * Fraction(2) ** exp


def values(rng, R):
    """(sign, mantissa, exponent) triples: powers of two, their neighbours, random values."""
    out = []
    top = 1 << 63
    for k in (0, 7, 14, 25, -31, -1, 3):
        out.append((1, top, k - 63))            # 2^k
        out.append((1, 2 * top - 1, k - 64))     # just below 2^k
        out.append((1, top + 1, k - 63))         # just above 2^k
        out.append((-1, top, k - 63))
    # Around the fixed-format scale and halves of a step.
    rexp = floor_log2(R)
    out.append((1, top, rexp - 63))
    out.append((-1, top, rexp - 63))
    out.append((1, 2 * top - 1, rexp - 64))
    out.append((-1, 2 * top - 1, rexp - 64))
    for _ in range(6):
        mant = rng.getrandbits(64) | top
        exp = rng.randint(-70, -62) + rexp
        out.append((rng.choice((1, -1)), mant, exp))
    return out


def main():
    rng = random.Random(20261215)
    here = os.path.dirname(os.path.abspath(__file__))
    lines = []
    for fmt in (1, 2, 3, 4):
        for n in range(1, 65):
            scales = (Fraction(1),) if fmt in (1, 2) else (Fraction(1, 2), Fraction(1), Fraction(2))
            for R in scales:
                for sign, mant, exp in values(rng, R):
                    v = long_double(sign, mant, exp)
                    lines.append("%d %d %s %d %d %d %s" % (fmt, n, float(R), sign, mant, exp,
                                                           text(fmt, n, R, v)))
    # Worked cases quoted for the program's texts.
    assert text(2, 64, Fraction(1), long_double(1, (1 << 64) - 1, 7 - 64)) == ".FFFFFFFFFFFFFFFFe+07"
    assert text(2, 4, Fraction(1), Fraction(63, 64)) == ".8e+01"
    assert text(2, 4, Fraction(1), Fraction(31, 32)) == ".Fe-00"
    assert text(1, 16, Fraction(1), Fraction(3, 4)) == ".6000e+01"
    assert text(1, 16, Fraction(1), Fraction(1, 10)) == ".6666e-02"
    with open(os.path.join(here, "data", "coefformat.txt"), "w") as f:
        f.write("# format n R sign mantissa exponent text (gen_coefformat_reference.py)\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
