#!/usr/bin/env python3
"""Pole figures of third- and fourth-order single-amplifier sections, from numpy's roots.

Each fixture is a positive single-amplifier stage (type 8) with its input divider and gain
network, several positions holding a capacitor. Its denominator is formed here from the
closed form of that network (the core 1, 2, 3, 4, 8 around a non-inverting amplifier set
by 6 and 7, fed through the divider 9, 10 that only position 1 loads):

  D0 = Y2 (Y1 + Y3 + Y8) + Y3 (Y1 + Y4 + Y8)
  D  = (D0 Y7 - Y2 Y4 Y6) (Y9 + Y10) + Y1 (Y7 Y3 (Y2 + Y4) - Y4 Y6 Y2) + Y1 Y7 Y8 (Y2 + Y3)

and its poles are numpy's roots of D. The figures written per fixture: the main pair's Q
and frequency, and the second pair's Q and frequency or the real pole's frequency (-1 where
none applies), by these rules: a real pole has Q = w = |p|, a complex pole w = |p| and
Q = w / (2 |Re p|); two real poles taken as a pair have w = sqrt(|a b|), Q = w / |a + b|.
Third order: all real, the two of larger Q form the main pair and the first the real pole;
with a complex pair, the pair is the main one and the real pole the second figure.
Fourth order: all real, the two of larger Q are the main pair, the others the second;
one complex pair, it is the main pair and the two real poles the second; two pairs, the
pair of higher Q is the main one.

Writes data/characterise.inc. Needs python3-numpy; reads nothing of the program.
"""
import os

import numpy as np
from numpy.polynomial import Polynomial as P

FIXTURES = [
    # name, {slot: (R or None, C or None)}
    ("third_pair_and_real", {1: (10000.0, None), 2: (12000.0, 1e-9), 3: (None, 4.7e-9), 4: (None, 2.2e-8),
                             8: (68000.0, None), 6: (15000.0, None), 7: (8200.0, None), 9: (3300.0, 2e-9),
                             10: (27000.0, None)}),
    ("third_all_real", {1: (22000.0, 1e-09), 2: (10000.0, 1e-08), 3: (100000.0, 1e-08), 4: (100000.0, None),
                        8: (6800.0, None), 6: (100000.0, None), 7: (100.0, None), 9: (1000.0, 2e-09),
                        10: (27000.0, None)}),
    ("fourth_all_real", {1: (47000.0, 1e-09), 2: (4700.0, 1e-09), 3: (10000.0, 1e-08), 8: (6800.0, None),
                         6: (100000.0, None), 7: (10000.0, 3e-10), 9: (1000.0, 2e-08), 10: (27000.0, 5e-09)}),
    ("fourth_two_pairs", {1: (1000.0, 1e-08), 2: (4700.0, 1e-09), 3: (None, 1e-09), 4: (10000.0, 2.2e-09),
                          8: (6800.0, None), 6: (1000.0, None), 7: (1000.0, 3e-09), 9: (1000.0, 2e-09),
                          10: (27000.0, None)}),
    ("fourth_pair_and_reals", {1: (10000.0, None), 2: (12000.0, 1e-9), 3: (None, 4.7e-9), 4: (None, 2.2e-8),
                               8: (68000.0, None), 6: (15000.0, None), 7: (8200.0, 3e-10), 9: (3300.0, 2e-9),
                               10: (27000.0, None)}),
]


def admittance(slot, parts):
    r, c = parts.get(slot, (None, None))
    return P([0.0 if r is None else 1.0 / r, 0.0 if c is None else c])


def denominator(parts):
    Y = {k: admittance(k, parts) for k in range(1, 11)}
    d0 = Y[2] * (Y[1] + Y[3] + Y[8]) + Y[3] * (Y[1] + Y[4] + Y[8])
    return ((d0 * Y[7] - Y[2] * Y[4] * Y[6]) * (Y[9] + Y[10]) + Y[1] * (Y[7] * Y[3] * (Y[2] + Y[4]) - Y[4] * Y[6] * Y[2])
            + Y[1] * Y[7] * Y[8] * (Y[2] + Y[3]))


def figures(p):
    if p.imag == 0:
        return abs(p.real), abs(p.real)
    w = abs(p)
    return w / (2 * abs(p.real)), w


def pair(a, b):
    w = np.sqrt(abs(a.real * b.real))
    return w / abs(a.real + b.real), w


def characterise(roots):
    roots = [complex(r.real, 0.0) if abs(r.imag) <= 1e-12 * abs(r) else r for r in roots]
    real = sorted([r for r in roots if r.imag == 0], key=lambda r: abs(r.real))
    pairs = sorted([r for r in roots if r.imag > 0], key=lambda r: figures(r)[0])
    if len(roots) == 3:
        if not pairs:
            q, w = pair(real[1], real[2])
            return "all real", (q, w, -1.0, abs(real[0].real))
        q, w = figures(pairs[0])
        return "pair and real", (q, w, -1.0, abs(real[0].real))
    if not pairs:
        q, w = pair(real[2], real[3])
        q2, w2 = pair(real[0], real[1])
        return "all real", (q, w, q2, w2)
    if len(pairs) == 1:
        q, w = figures(pairs[0])
        q2, w2 = pair(real[0], real[1])
        return "pair and reals", (q, w, q2, w2)
    q, w = figures(pairs[1])
    q2, w2 = figures(pairs[0])
    return "two pairs", (q, w, q2, w2)


def main():
    lines = ["// Written by characterise.py; do not edit."]
    for name, parts in FIXTURES:
        d = denominator(parts)
        kind, (q, w, q2, w2) = characterise(np.roots(d.coef[::-1]))
        print(name, d.degree(), kind)
        part_text = ", ".join(
            "{%d, 'R', %rL}" % (k, r) for k, (r, c) in parts.items() if r is not None)
        cap_text = ", ".join(
            "{%d, 'C', %rL}" % (k, c) for k, (r, c) in parts.items() if c is not None)
        lines.append('{"%s", %d, {%s, %s}, %.17gL, %.17gL, %.17gL, %.17gL},' % (
            name, d.degree(), part_text, cap_text, q, w, q2, w2))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "characterise.inc"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
