#!/usr/bin/env python3
"""Transfer functions of the stage networks, from their node tables, for the active tests.

Each stage is written as its nodal equations with ideal op-amps (the two inputs of an op-amp
at equal voltage, no current into them, the output a voltage source) and solved with sympy.
Element position k is the parallel pair of resistor k and capacitor k, with admittance
Yk = Gk + s Ck; the result is H = N / D with N and D polynomials in the Yk.

Writes data/stage_networks.inc: one entry per network and output,
    {"name", {numerator terms}, {denominator terms}},
a term being {integer coefficient, {element positions}}. The C++ test evaluates the products
at the element values of a built circuit. Needs python3-sympy (scripts/deps refs); reads
nothing of the program. The GIC biquad's equations are those of tools/gic_network.py, which
writes the program's own table of that network.
"""
import os
import sys

import sympy as sp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from gic_network import gic_equations  # noqa: E402

Y = {k: sp.Symbol("Y%d" % k) for k in range(0, 26)}


def thomas(full, output):
    """The three-op-amp biquad. Op-amp 1: inverting input a1, output o1 (feedback 4 from o1
    to a1); op-amp 2: a2, o2 (feedback 5); op-amp 3: a3, o3 (feedback 6). 7 joins o1 to a2,
    8 joins o2 to a3, 9 joins o3 back to a1. The inputs 1, 2, 3 reach a1, a2, a3 from node
    v1, which is the source itself, or (full form) sits behind the series element 22 with
    23 to ground. Non-inverting inputs grounded, so a1 = a2 = a3 = 0 V."""
    v1, o1, o2, o3 = sp.symbols("v1 o1 o2 o3")
    src = 1
    eqs = []
    if full:
        # node v1: current in through 22 leaves through 23 and the three inputs (to 0 V)
        eqs.append(sp.Eq((src - v1) * Y[22], v1 * (Y[23] + Y[1] + Y[2] + Y[3])))
        vin = v1
    else:
        vin = src
    # virtual grounds: the currents into each inverting input sum to zero
    eqs.append(sp.Eq(vin * Y[1] + o1 * Y[4] + o3 * Y[9], 0))
    eqs.append(sp.Eq(vin * Y[2] + o2 * Y[5] + o1 * Y[7], 0))
    eqs.append(sp.Eq(vin * Y[3] + o3 * Y[6] + o2 * Y[8], 0))
    unknowns = [o1, o2, o3] + ([v1] if full else [])
    sol = sp.solve(eqs, unknowns, dict=True)[0]
    return sp.together(sol[o1 if output == 1 else o2])


def first_order(kind):
    v1, v2, vo = sp.symbols("v1 v2 vo")
    if kind == 3:
        # 1 input->n1, 2 n1->0, 3 n2->0, 4 out->n2; op-amp + at n1, - at n2 (v2 = v1)
        e1 = sp.Eq((1 - v1) * Y[1], v1 * Y[2])
        e2 = sp.Eq((vo - v1) * Y[4], v1 * Y[3])
        sol = sp.solve([e1, e2], [v1, vo], dict=True)[0]
        return sp.together(sol[vo])
    if kind == 4:
        # 1 input->n1, 2 out->n1; n1 a virtual ground
        sol = sp.solve([sp.Eq(Y[1] + vo * Y[2], 0)], [vo], dict=True)[0]
        return sp.together(sol[vo])
    if kind == 5:
        # 1 input->n1, 2 n1->0, 3 input->n2, 4 out->n2; + at n1, - at n2 (v2 = v1)
        e1 = sp.Eq((1 - v1) * Y[1], v1 * Y[2])
        e2 = sp.Eq((1 - v1) * Y[3] + (vo - v1) * Y[4], 0)
        sol = sp.solve([e1, e2], [v1, vo], dict=True)[0]
        return sp.together(sol[vo])
    if kind == 6:
        # a divider: 1 input->out, 2 out->0
        sol = sp.solve([sp.Eq((1 - vo) * Y[1], vo * Y[2])], [vo], dict=True)[0]
        return sp.together(sol[vo])
    raise ValueError(kind)


def positive_sab_core(divider):
    """The single-amplifier stage with positive feedback: the source S feeds A through 1, the
    inverting input M through 5 and the non-inverting input B through 23; A has 4 to the
    output O, 8 to ground and 2 to B; B has 3 to ground; M has 6 to ground and 7 to O; the
    op-amp holds B and M at one voltage. With the divider, S is a node fed from the input
    through 9, with 10 to ground; without it S is the input."""
    a, b, o, p = sp.symbols("a b o p")
    src = 1
    s_node = p if divider else src
    eqs = [
        sp.Eq((s_node - a) * Y[1] + (o - a) * Y[4] - a * Y[8] + (b - a) * Y[2], 0),
        sp.Eq((a - b) * Y[2] + (s_node - b) * Y[23] - b * Y[3], 0),
        # M is at the voltage of B
        sp.Eq((s_node - b) * Y[5] - b * Y[6] + (o - b) * Y[7], 0),
    ]
    unknowns = [a, b, o]
    if divider:
        eqs.append(sp.Eq((src - p) * Y[9] - p * Y[10] + (a - p) * Y[1] + (b - p) * Y[23] + (b - p) * Y[5], 0))
        unknowns.append(p)
    sol = sp.solve(eqs, unknowns, dict=True)[0]
    return sp.together(sol[o])


def negative_sab_third_order():
    """The single-amplifier stage with multiple feedback and a front section: the input feeds
    N2 through 9, N2 has 10 to ground; N2 feeds the inner node A through 1, the inverting
    input B through 13 and the output O through 23; A has 2 to ground, 3 to B and 4 to O; B
    has 5 to O. The non-inverting input is grounded, so B is at 0 V."""
    n2, a, o = sp.symbols("n2 a o")
    src = 1
    eqs = [
        sp.Eq((src - n2) * Y[9] - n2 * Y[10] + (a - n2) * Y[1] + (0 - n2) * Y[13] + (o - n2) * Y[23], 0),
        sp.Eq((n2 - a) * Y[1] - a * Y[2] + (0 - a) * Y[3] + (o - a) * Y[4], 0),
        sp.Eq(a * Y[3] + n2 * Y[13] + o * Y[5], 0),
    ]
    sol = sp.solve(eqs, [n2, a, o], dict=True)[0]
    return sp.together(sol[o])


def akerberg_mossberg(full, polarity):
    """The three-op-amp loop with op-amp 2 in the middle: inverting inputs a1, a2, a3 at 0 V,
    outputs o1, o2, o3. 4 is o1 -> a1, 7 o1 -> a2, 9 o2 -> a1, 8 o2 -> a3, 6 o3 -> a3 and
    5 o3 -> a2; the inputs 1, 2, 3 reach a1, a2, a3 from v1, the source itself or (full
    form) the node behind the series element 22 with 23 to ground. The output is o2 for
    polarity 0, o1 for 1 and o3 for 2. (Op-amp 2 amplifies without inversion; with ideal
    op-amps its input is a virtual ground all the same.)"""
    v1, o1, o2, o3 = sp.symbols("v1 o1 o2 o3")
    eqs = []
    if full:
        eqs.append(sp.Eq((1 - v1) * Y[22], v1 * (Y[23] + Y[1] + Y[2] + Y[3])))
        vin = v1
    else:
        vin = 1
    eqs.append(sp.Eq(vin * Y[1] + o1 * Y[4] + o2 * Y[9], 0))
    eqs.append(sp.Eq(vin * Y[2] + o1 * Y[7] + o3 * Y[5], 0))
    eqs.append(sp.Eq(vin * Y[3] + o2 * Y[8] + o3 * Y[6], 0))
    unknowns = [o1, o2, o3] + ([v1] if full else [])
    sol = sp.solve(eqs, unknowns, dict=True)[0]
    return sp.together(sol[{0: o2, 1: o1, 2: o3}[polarity]])


def switched_biquad():
    """Two inverting integrators in a loop, inverting inputs n1 and n4 at 0 V: 1 from the
    input to n1, 2 from the input to n4, 4 from op-amp A's output n3 back to n1, 5 from the
    stage output n6 back to n4, 7 and 8 side by side from n3 to n4, 9 from n6 to n1. With the
    z-domain admittances of its elements this is the stage's H(z)."""
    n3, n6 = sp.symbols("n3 n6")
    eqs = [sp.Eq(Y[1] + n3 * Y[4] + n6 * Y[9], 0), sp.Eq(Y[2] + n3 * (Y[7] + Y[8]) + n6 * Y[5], 0)]
    sol = sp.solve(eqs, [n3, n6], dict=True)[0]
    return sp.together(sol[n6])


def follower():
    """Type 3 with its feedback element 4 a short: the limit of Y4 without bound."""
    h = first_order(3)
    return sp.together(sp.limit(h, Y[4], sp.oo))


def terms(expr):
    poly = sp.Poly(sp.expand(expr), *[Y[k] for k in range(26)])
    out = []
    for monom, coef in sorted(poly.terms()):
        if coef != int(coef):
            raise ValueError("non-integer coefficient %s" % coef)
        idx = []
        for k, power in enumerate(monom):
            idx += [k] * power
        out.append("{%d, {%s}}" % (int(coef), ", ".join(str(i) for i in idx)))
    return "{" + ", ".join(out) + "}"


def entry(name, h):
    n, d = sp.fraction(sp.factor(h))
    # sign kept in the numerator; a common sign of the denominator moves over
    dp = sp.Poly(sp.expand(d), *[Y[k] for k in range(26)])
    if dp.LC() < 0:
        n, d = -n, -d
    return '    {"%s", %s, %s},' % (name, terms(n), terms(d))


def main():
    rows = []
    for full in (False, True):
        for output in (1, 2):
            rows.append(entry("thomas_out%d%s" % (output, "_input_rc" if full else ""), thomas(full, output)))
    for kind in (3, 4, 5, 6):
        rows.append(entry("first_order_%d" % kind, first_order(kind)))
    rows.append(entry("first_order_3_follower", follower()))
    rows.append(entry("positive_sab_core", positive_sab_core(False)))
    rows.append(entry("positive_sab_core_divider", positive_sab_core(True)))
    rows.append(entry("negative_sab_third_order", negative_sab_third_order()))
    for full in (False, True):
        for polarity in (0, 1, 2):
            rows.append(entry("akerberg_mossberg_out%d%s" % (polarity, "_input_rc" if full else ""),
                              akerberg_mossberg(full, polarity)))
    rows.append(entry("gic", gic_equations(False)))
    rows.append(entry("gic_divider", gic_equations(True)))
    rows.append(entry("switched_biquad", switched_biquad()))
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "data", "stage_networks.inc")
    with open(path, "w") as f:
        f.write("// Generated by tests/active/stage_networks.py: the ideal transfer functions of the\n")
        f.write("// stage networks as sums of products of element-position admittances.\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
