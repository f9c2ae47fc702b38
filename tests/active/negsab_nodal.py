#!/usr/bin/env python3
"""Transfer functions of the negative single-amplifier stage, from its node table alone.

The network of every variant (tools/negsab_network.py, which also writes the program's own
table of the standard variant), with or without each front section and the divider: H = N / D
with N and D polynomials in the position admittances Yk.

Writes data/negsab_networks.inc: one entry per variant,
    {"name", {numerator terms}, {denominator terms}},
a term being {integer coefficient, {element positions}}, the format of the other stage
tables, so the C++ test evaluates the products at the element values of a built stage.
Needs python3-sympy; reads nothing of the program.
"""
import os
import sys

import sympy as sp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from negsab_network import network  # noqa: E402

Y = {k: sp.Symbol("Y%d" % k) for k in range(0, 26)}


def terms(expr):
    out = []
    poly = sp.Poly(expr, *[Y[k] for k in range(26)])
    for monom, coef in sorted(poly.terms()):
        positions = []
        for k, e in enumerate(monom):
            positions += [k] * e
        out.append("{%d, {%s}}" % (int(coef), ", ".join(str(p) for p in positions)))
    return out


VARIANTS = [(f1, f2, p) for f1 in (False, True) for f2 in (False, True) for p in (False, True)]


def name(f1, f2, p):
    return "negsab%s%s%s" % ("_front1" if f1 else "", "_front2" if f2 else "", "_divider" if p else "")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = ["// Written by negsab_nodal.py; do not edit."]
    for f1, f2, p in VARIANTS:
        num, den = network(f1, f2, p)
        lines.append('{"%s", {%s}, {%s}},' % (name(f1, f2, p), ", ".join(terms(num)), ", ".join(terms(den))))
    with open(os.path.join(here, "data", "negsab_networks.inc"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
