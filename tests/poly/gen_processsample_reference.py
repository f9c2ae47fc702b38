#!/usr/bin/python3
"""References for the one-sample filters, from scipy.signal.lfilter and sosfilt.

Writes data/processsample_reference.txt, one case a line "<kind> <name> v_0 v_1 ...":
    input  noise   numpy.random.default_rng(1).standard_normal(50), as hexadecimal floats
           (the tests read them exactly)
    output <case>  the filter's response to that noise: the exact rational run (fractions)
           of the recursion over the double coefficients and inputs, to 25 digits, after
           checking that scipy's run agrees with it to 1e-15 of the largest value
Cases (coefficients in ascending powers of z, as the program holds them):
    section   (0.2 + 0.5 z + 0.3 z^2) / (0.5 - 1.2 z + z^2): lfilter(b[::-1], a[::-1], x)
    cascade   two sections after the constant 0.5, both monic: sosfilt
    parallel  the constant 0.25 plus two sections: the sum of lfilter runs
The section coefficients are short decimals, also written as hexadecimal floats of the
doubles scipy used, so both sides run the same numbers.

Run with /usr/bin/python3 from this folder; the output is committed.
"""
import os
from fractions import Fraction

import numpy as np
from mpmath import mp, mpf
from scipy import signal

SECTION = ([0.2, 0.5, 0.3], [0.5, -1.2, 1.0])
CASCADE = (0.5, [([0.1, -0.3, 1.0], [0.64, -1.2, 1.0]), ([0.5, 1.0, 0.0], [-0.5, 1.0, 0.0])])
PARALLEL = (0.25, [([0.3, 0.0, 0.0], [-0.7, 1.0, 0.0]), ([-0.2, 0.4, 0.0], [0.81, -1.1, 1.0])])


def trimmed(b, a):
    """The coefficient lists cut to their degrees (a top coefficient 0 is no term)."""
    while len(a) > 1 and a[-1] == 0.0:
        a = a[:-1]
    while len(b) > 1 and b[-1] == 0.0:
        b = b[:-1]
    return b, a


def lfilter_ascending(b, a, x):
    b, a = trimmed(b, a)
    n = max(len(b), len(a)) - 1
    b = b + [0.0] * (n + 1 - len(b))
    a = a + [0.0] * (n + 1 - len(a))
    return signal.lfilter(b[::-1], a[::-1], x)


def exact_run(b, a, x):
    """Direct form II in exact rationals over the double coefficients and the inputs
    (doubles or fractions)."""
    b, a = trimmed(b, a)
    n = max(len(b), len(a)) - 1
    bf = [Fraction(v) for v in b] + [Fraction(0)] * (n + 1 - len(b))
    af = [Fraction(v) for v in a] + [Fraction(0)] * (n + 1 - len(a))
    w = [Fraction(0)] * (n + 1)
    out = []
    for v in x:
        w = w[1:] + [Fraction(0)]
        w[n] = (Fraction(v) - sum(af[r] * w[r] for r in range(n))) / af[n]
        out.append(sum(bf[r] * w[r] for r in range(n + 1)))
    return out


def hexes(values):
    return " ".join(float(v).hex() for v in values)


def main():
    mp.dps = 40
    x = np.random.default_rng(1).standard_normal(50)
    lines = ["input noise " + hexes(x)]

    y = lfilter_ascending(*SECTION, x)
    exact = exact_run(*SECTION, x)
    cases = {"section": (y, exact)}

    g, sections = CASCADE
    sos = []
    for b, a in sections:
        bt, at = trimmed(b, a)
        n = max(len(bt), len(at)) - 1
        bb = (bt + [0.0] * 3)[: n + 1][::-1] + [0.0] * (2 - n)
        aa = (at + [0.0] * 3)[: n + 1][::-1] + [0.0] * (2 - n)
        sos.append(bb + aa)
    y = signal.sosfilt(np.array(sos), g * x)
    # exact cascade: each section fed the exact output of the one before
    v = [Fraction(g) * Fraction(t) for t in x]
    for b, a in sections:
        v = exact_run(b, a, v)
    cases["cascade"] = (y, v)

    g, sections = PARALLEL
    y = g * x
    exact = [Fraction(g) * Fraction(t) for t in x]
    for b, a in sections:
        y = y + lfilter_ascending(b, a, x)
        exact = [e + r for e, r in zip(exact, exact_run(b, a, x))]
    cases["parallel"] = (y, exact)

    for name, (ref, exact) in cases.items():
        scale = max(abs(float(e)) for e in exact)
        worst = max(abs(float(r) - float(e)) for r, e in zip(ref, exact))
        assert worst <= 1e-15 * scale, (name, worst, scale)
        lines.append("output " + name + " " + " ".join(mp.nstr(mpf(e.numerator) / e.denominator, 25, min_fixed=1, max_fixed=0)
                                                     for e in exact))

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "processsample_reference.txt"), "w") as f:
        f.write("# made by gen_processsample_reference.py\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
