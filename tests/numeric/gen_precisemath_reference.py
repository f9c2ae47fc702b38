#!/usr/bin/python3
"""Reference values of the multi-precision elementary functions, from mpmath at 120 digits.

Writes data/precisemath_reference.txt. Each line is

  <function> <case> x0 x1 x2 x3  y0 y1 y2 y3

where x = x0 + x1 + x2 + x3 is the argument and y the function's value, each split into
four extended reals (64-bit significands, C99 hexadecimal), so that the sum holds about
256 bits: the reader adds the parts in the multi-precision type. The argument's parts
are exact (the function is evaluated at the sum itself).
"""
import os
import mpmath

mpmath.mp.dps = 120
HERE = os.path.dirname(os.path.abspath(__file__))


def hex80(v):
    """v (an mpf) rounded to a 64-bit significand, as C99 hex, and the rounded value."""
    if v == 0:
        return "0x0p+0", mpmath.mpf(0)
    m, e = mpmath.frexp(v)  # v = m 2^e, 0.5 <= |m| < 1
    mant = int(mpmath.nint(m * 2 ** 64))
    if abs(mant) == 2 ** 64:
        mant //= 2
        e += 1
    r = mpmath.mpf(mant) * mpmath.mpf(2) ** (e - 64)
    sign = "-" if mant < 0 else ""
    return "%s0x%xp%+d" % (sign, abs(mant), e - 64), r


def split(v):
    parts = []
    rest = mpmath.mpf(v)
    for _ in range(4):
        text, r = hex80(rest)
        parts.append(text)
        rest -= r
    return parts


def arguments():
    # Arguments with more digits than an extended real holds.
    third = mpmath.mpf(1) / 3
    return {
        "third": third,
        "tenth": mpmath.mpf(1) / 10,
        "minus_seven_fifths": -mpmath.mpf(7) / 5,
        "sqrt2": mpmath.sqrt(2),
        "pi_over_40": mpmath.pi / 40,  # a Butterworth angle of order 20
        "thirty_one_pi_over_40": 31 * mpmath.pi / 40,
        "twelve_and_a_bit": 12 + third,
        "minus_hundred": -mpmath.mpf(100) - third,
        "tiny": mpmath.mpf(10) ** -30 * 7,
    }


FUNCTIONS = {
    "sqrt": (mpmath.sqrt, lambda x: x > 0),
    "exp": (mpmath.exp, lambda x: True),
    "log": (mpmath.log, lambda x: x > 0),
    "sin": (mpmath.sin, lambda x: True),
    "cos": (mpmath.cos, lambda x: True),
    "atan": (mpmath.atan, lambda x: True),
    "sinh": (mpmath.sinh, lambda x: abs(x) < 50),
    "cosh": (mpmath.cosh, lambda x: abs(x) < 50),
    "asinh": (mpmath.asinh, lambda x: True),
}


def main():
    lines = [
        "# Multi-precision elementary functions, mpmath at 120 digits:",
        "# <function> <case> argument (4 parts) value (4 parts). Written by gen_precisemath_reference.py.",
    ]
    pi_parts = split(mpmath.pi)
    lines.append("constant pi 0x0p+0 0x0p+0 0x0p+0 0x0p+0 " + " ".join(pi_parts))
    lines.append("constant ln2 0x0p+0 0x0p+0 0x0p+0 0x0p+0 " + " ".join(split(mpmath.log(2))))
    for name, x in arguments().items():
        xs = split(x)
        # The argument as the reader will hold it: the sum of its parts.
        held = mpmath.mpf(0)
        for p in xs:
            sign = -1 if p.startswith("-") else 1
            body = p.lstrip("-")
            mant_text, exp_text = body[2:].split("p")
            held += sign * mpmath.mpf(int(mant_text, 16)) * mpmath.mpf(2) ** int(exp_text)
        for fname, (f, ok) in FUNCTIONS.items():
            if not ok(held):
                continue
            lines.append("%s %s %s %s" % (fname, name, " ".join(xs), " ".join(split(f(held)))))
    os.makedirs(os.path.join(HERE, "data"), exist_ok=True)
    with open(os.path.join(HERE, "data", "precisemath_reference.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
