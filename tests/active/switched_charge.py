#!/usr/bin/env python3
"""H(z) of the switched-capacitor stages from their two-phase charge equations.

Each stage is written as the deck wires it: its nodes, its ideal op-amps, and per element
slot k a capacitor Ck between two nodes and a switched capacitor Rk between the same two
nodes. A switched capacitor is one of the deck's two sub-circuits:
  positive: phase 1 joins its plates to the two nodes, phase 2 grounds both plates;
  negative: phase 2 joins its first plate to the first node and grounds the second,
            phase 1 grounds the first plate and joins the second to the second node.
A period n is phase 1 then phase 2, the input u_n held through both; the output is read at
the end of phase 1. In each phase, for every node that no op-amp output and no source
drives, the charge on the plates joined to it at the end of the phase equals the charge
the same plates held at the end of the phase before (a node that no plate reaches keeps its
voltage); each ideal op-amp holds its two inputs at one voltage. The period's shift is z.

Writes data/switched_charge.inc: one entry per stage network and choice of signs of its
switched capacitors,
    {"name", {numerator terms}, {denominator terms}},
a term being {integer coefficient, power of z, {elements}}, element k for capacitor Ck and
100 + k for switched capacitor Rk. Reads nothing of the program. Needs python3-sympy.
"""
import itertools
import os

import sympy as sp

z = sp.Symbol("z")
U = sp.Symbol("U")


def C(k):
    return sp.Symbol("C%d" % k)


def R(k):
    return sp.Symbol("R%d" % k)


def plates(kind, a, b, phase):
    """The two plates' nodes of one capacitor in a phase ('0' ground), or None when the
    capacitor is not in the network."""
    if kind == "C":
        return a, b
    if kind == "P":
        return (a, b) if phase == 1 else ("0", "0")
    if kind == "N":
        return ("0", b) if phase == 1 else (a, "0")
    raise ValueError(kind)


def solve(nodes, opamps, elements, out):
    """nodes: the stage's own nodes; opamps: (plus, minus, output); elements: (kind, value,
    a, b), 'in' the held input and '0' ground. Returns H(z) at the end of phase 1."""
    X = {(n, ph): sp.Symbol("x_%s_%d" % (n, ph)) for n in nodes for ph in (1, 2)}

    def volt(node, phase, previous=False):
        """The voltage at the end of `phase` of period n; with `previous`, at the end of the
        phase before it (phase 2 of period n - 1 before phase 1, phase 1 before phase 2)."""
        if node == "0":
            return 0
        if node == "in":
            return U / z if previous and phase == 1 else U
        if not previous:
            return X[(node, phase)]
        return X[(node, 2)] / z if phase == 1 else X[(node, 1)]

    outputs = {o for (_, _, o) in opamps}
    eqs = []
    for phase in (1, 2):
        before = 2 if phase == 1 else 1
        for node in nodes:
            if node in outputs:
                continue
            total = 0
            reached = False
            for kind, value, a, b in elements:
                p, q = plates(kind, a, b, phase)
                pb, qb = plates(kind, a, b, before)
                # plate 1 joined to the node in this phase, and plate 2
                if p == node:
                    reached = True
                    now = value * (volt(p, phase) - volt(q, phase))
                    was = value * (volt(pb, phase, True) - volt(qb, phase, True))
                    total += now - was
                if q == node:
                    reached = True
                    now = value * (volt(q, phase) - volt(p, phase))
                    was = value * (volt(qb, phase, True) - volt(pb, phase, True))
                    total += now - was
            eqs.append(sp.Eq(total, 0) if reached else sp.Eq(volt(node, phase), volt(node, phase, True)))
        for plus, minus, _ in opamps:
            eqs.append(sp.Eq(volt(plus, phase), volt(minus, phase)))
    sol = sp.solve(eqs, list(X.values()), dict=True)[0]
    return sp.together(sol[X[(out, 1)]] / U)


def elements(where, kinds):
    """Slot k between the nodes where[k]: capacitor Ck, and switched capacitor Rk of the
    sense kinds[k] where the slot has one."""
    els = []
    for k, (a, b) in where.items():
        els.append(("C", C(k), a, b))
        if k in kinds:
            els.append((kinds[k], R(k), a, b))
    return els


def first_order_3(kinds):
    # the deck's non-inverting stage: 1 in -> p, 2 p -> 0, 3 m -> 0, 4 m -> out; + at p
    els = elements({1: ("in", "p"), 2: ("p", "0"), 3: ("m", "0"), 4: ("m", "out")}, kinds)
    return solve(["p", "m", "out"], [("p", "m", "out")], els, "out")


def first_order_3_follower(kinds):
    # the same stage with its feedback element 4 a short and nothing in slot 3: the output
    # is the inverting input
    els = elements({1: ("in", "p"), 2: ("p", "0")}, kinds)
    return solve(["p", "out"], [("p", "out", "out")], els, "out")


def first_order_4(kinds):
    # the inverting stage: 1 in -> n, 2 n -> out; + grounded
    els = elements({1: ("in", "n"), 2: ("n", "out")}, kinds)
    return solve(["n", "out"], [("0", "n", "out")], els, "out")


def switched_biquad(kinds):
    # two inverting integrators: 1 in -> n1, 2 in -> n2, 4 o1 -> n1, 5 n2 -> o2, 7 and 8
    # o1 -> n2, 9 o2 -> n1; the stage output is o2
    where = {1: ("in", "n1"), 2: ("in", "n2"), 4: ("o1", "n1"), 5: ("n2", "o2"), 7: ("o1", "n2"), 9: ("o2", "n1")}
    els = elements(where, kinds)
    return solve(["n1", "o1", "n2", "o2"], [("0", "n1", "o1"), ("0", "n2", "o2")], els, "o2")


ELEMENTS = {}
for k in range(1, 26):
    ELEMENTS[C(k)] = k
    ELEMENTS[R(k)] = 100 + k


def terms(expr):
    gens = [z] + sorted(expr.free_symbols - {z}, key=lambda s: ELEMENTS[s])
    poly = sp.Poly(sp.expand(expr), *gens)
    out = []
    for monom, coef in sorted(poly.terms()):
        if coef != int(coef):
            raise ValueError("non-integer coefficient %s" % coef)
        ids = []
        for g, power in zip(gens[1:], monom[1:]):
            ids += [ELEMENTS[g]] * power
        out.append("{%d, %d, {%s}}" % (int(coef), monom[0], ", ".join(str(i) for i in ids)))
    return "{" + ", ".join(out) + "}"


def entry(name, h):
    n, d = sp.fraction(sp.together(h))
    # no negative powers of z: both sides times the largest one
    n, d = sp.expand(n), sp.expand(d)
    return '    {"%s", %s, %s},' % (name, terms(n), terms(d))


def signs(kinds):
    return "".join("p" if kinds[k] == "P" else "n" for k in sorted(kinds))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = []
    for combo in itertools.product("PN", repeat=4):
        kinds = dict(zip((1, 2, 3, 4), combo))
        lines.append(entry("first_order_3_" + signs(kinds), first_order_3(kinds)))
    for combo in itertools.product("PN", repeat=2):
        kinds = dict(zip((1, 2), combo))
        lines.append(entry("first_order_3_follower_" + signs(kinds), first_order_3_follower(kinds)))
    for combo in itertools.product("PN", repeat=2):
        kinds = dict(zip((1, 2), combo))
        lines.append(entry("first_order_4_" + signs(kinds), first_order_4(kinds)))
    # the biquads' loop elements keep their signs (7 negative, 9 positive, 4 and 5 none
    # switched but 5 of the alternative form, positive); the inputs 1 and 2 take either
    for combo in itertools.product("PN", repeat=3):
        kinds = {1: combo[0], 2: combo[1], 5: combo[2], 7: "N", 9: "P"}
        lines.append(entry("switched_biquad_" + signs(kinds), switched_biquad(kinds)))
    path = os.path.join(here, "data", "switched_charge.inc")
    with open(path, "w") as f:
        f.write("// Generated by tests/active/switched_charge.py (python3 tests/active/switched_charge.py):\n")
        f.write("// the switched-capacitor stages' H(z) from their two-phase charge equations.\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
