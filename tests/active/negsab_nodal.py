#!/usr/bin/env python3
"""Transfer functions of the negative single-amplifier stage, from its node table alone.

The stage: one op-amp (non-inverting input P, inverting input B, output OUT), a
multiple-feedback network at B, an optional divider from OUT to P, and up to two RC
sections in front. Element position k is the parallel pair of resistor k and capacitor k
(admittance Yk = Gk + s Ck) between two nodes:

    18 IN-N1, 20 N1-0, 19 N1-OUT         first front section
     9 IN'-N2, 10 N2-0, 21 N2-OUT        second front section
     1 IN''-A, 2 A-0, 3 A-B, 4 A-OUT, 5 B-OUT, 6 IN''-P, 13 IN''-B,
     7 P-0, 8 OUT-P, 23 IN''-OUT

IN' is N1 when the first front section is there, else IN; IN'' is N2 when the second is
there, else IN'. Without its own node P is ground (the elements to P then go to ground).
The op-amp is ideal: V(B) = V(P), no input current, OUT a source of unknown current. The
nodal equations are solved with sympy; H = N / D with N and D polynomials in the Yk.

Writes data/negsab_networks.inc: one entry per variant,
    {"name", {numerator terms}, {denominator terms}},
a term being {integer coefficient, {element positions}}, the format of the other stage
tables, so the C++ test evaluates the products at the element values of a built stage.
Needs python3-sympy; reads nothing of the program.
"""
import os

import sympy as sp

Y = {k: sp.Symbol("Y%d" % k) for k in range(0, 26)}


def network(front1, front2, pnode):
    src = "IN"
    elements = []
    if front1:
        elements += [(18, "IN", "N1"), (20, "N1", "0"), (19, "N1", "OUT")]
        src = "N1"
    if front2:
        elements += [(9, src, "N2"), (10, "N2", "0"), (21, "N2", "OUT")]
        src = "N2"
    p = "P" if pnode else "0"
    elements += [(1, src, "A"), (2, "A", "0"), (3, "A", "B"), (4, "A", "OUT"), (5, "B", "OUT"),
                 (6, src, p), (13, src, "B"), (7, p, "0"), (8, "OUT", p), (23, src, "OUT")]
    nodes = ["A", "B", "OUT"] + (["N1"] if front1 else []) + (["N2"] if front2 else []) + (["P"] if pnode else [])
    V = {n: sp.Symbol("V" + n) for n in nodes}
    V["IN"] = sp.Integer(1)
    V["0"] = sp.Integer(0)
    eqs = []
    for n in nodes:
        if n == "OUT":
            continue
        current = 0
        for k, a, b in elements:
            if a == n:
                current += (V[a] - V[b]) * Y[k]
            elif b == n:
                current += (V[b] - V[a]) * Y[k]
        eqs.append(sp.Eq(current, 0))
    eqs.append(sp.Eq(V["B"], V[p] if pnode else 0))
    unknowns = [V[n] for n in nodes]
    M, rhs = sp.linear_eq_to_matrix(eqs, unknowns)
    out = nodes.index("OUT")
    Mo = M.copy()
    Mo[:, out] = rhs
    num = sp.expand(Mo.det(method="berkowitz"))
    den = sp.expand(M.det(method="berkowitz"))
    g = sp.gcd(num, den)
    num, den = sp.cancel(num / g), sp.cancel(den / g)
    return sp.expand(num), sp.expand(den)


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
