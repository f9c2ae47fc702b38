#!/usr/bin/env python3
"""Transfer functions of the positive single-amplifier stage's circuit variants, from their
node tables, for the stage-value tests.

Element position k is the parallel pair of resistor k and capacitor k (admittance Yk). The
op-amp is ideal: its two inputs at one voltage, no current into them, its output a voltage
source. Node names: In the input (unit source), P the divider node, A the junction fed by
position 1, B the non-inverting input, M the inverting input, O the output, Q the junction
of the T network, X the attenuator node, W the node in front of position 18.

  core          In feeds A (1), M (5), B (23); A: 4 to O, 8 to ground, 2 to B; B: 3 to
                ground; M: 6 to ground, 7 to O.
  core_divider  the core fed from P: 9 from In, 10 to ground.
  front         In feeds X through 18; X: 19 to O, 22 to ground, 9 to P; P: 10 to ground,
                1 to A; A: 4 to O, 8 to ground, 2 to B; B: 3 to ground; gain network 6, 7.
  front_pre     the same with In feeding W through 20, W: 21 to ground, 18 to X.
  twint_gain    In feeds Q (13) and P (9); P: 10 to ground, 1 to A; Q: 14 to A, 4 to O;
                A: 8 and 3 to ground and is the non-inverting input; gain network 6, 7.
  twint_follower the same T networks, A: 8 to ground, 2 to B; B: 3 to ground; O = B.

Writes data/possab_networks.inc, one entry per variant {"name", {numerator terms},
{denominator terms}}, a term being {integer coefficient, {positions}}, and
active/generated_possab_bandpass.inc: the networks the band-pass search of third- and
fourth-order sections solves, over the element numbers of that search (element e is slot
MapElementIndexA(e): 3 = 18, 4 = 22, 5 = 9, 6 = 10, 7 = 1, 8 = 8, 9 = 2, 10 = 3, 11 = 19,
12 = 4, 13 = 6, 14 = 7). Third order: the core with its divider (In -5- P, P -6- ground,
P -7- A, A -8- ground, A -12- O, A -9- B, B -10- ground, gain network 13, 14); fourth order:
the attenuator in front (In -3- X, X -4- ground, X -11- O, X -5- P, then as before). Needs
python3-sympy; reads nothing of the program.
"""
import os

import sympy as sp

Y = {k: sp.Symbol("Y%d" % k) for k in range(0, 26)}
In = 1


def solve(eqs, unknowns, out):
    sol = sp.solve(eqs, unknowns, dict=True)[0]
    return sp.together(sol[out])


def core(divider):
    a, b, o, p = sp.symbols("a b o p")
    s = p if divider else In
    eqs = [
        (s - a) * Y[1] + (o - a) * Y[4] - a * Y[8] + (b - a) * Y[2],
        (a - b) * Y[2] + (s - b) * Y[23] - b * Y[3],
        (s - b) * Y[5] - b * Y[6] + (o - b) * Y[7],  # M at the voltage of B
    ]
    unknowns = [a, b, o]
    if divider:
        eqs.append((In - p) * Y[9] - p * Y[10] + (a - p) * Y[1] + (b - p) * Y[23] + (b - p) * Y[5])
        unknowns.append(p)
    return solve(eqs, unknowns, o)


def front(pre):
    x, p, a, b, o, w = sp.symbols("x p a b o w")
    feed = w if pre else In
    eqs = [
        (feed - x) * Y[18] + (o - x) * Y[19] - x * Y[22] + (p - x) * Y[9],
        (x - p) * Y[9] - p * Y[10] + (a - p) * Y[1],
        (p - a) * Y[1] + (o - a) * Y[4] - a * Y[8] + (b - a) * Y[2],
        (a - b) * Y[2] - b * Y[3],
        -b * Y[6] + (o - b) * Y[7],
    ]
    unknowns = [x, p, a, b, o]
    if pre:
        eqs.append((In - w) * Y[20] - w * Y[21] + (x - w) * Y[18])
        unknowns.append(w)
    return solve(eqs, unknowns, o)


def twin_t(gain):
    q, p, a, b, o = sp.symbols("q p a b o")
    eqs = [
        (In - q) * Y[13] + (o - q) * Y[4] + (a - q) * Y[14],
        (In - p) * Y[9] - p * Y[10] + (a - p) * Y[1],
    ]
    if gain:
        eqs += [(p - a) * Y[1] + (q - a) * Y[14] - a * Y[8] - a * Y[3], -a * Y[6] + (o - a) * Y[7]]
        return solve(eqs, [q, p, a, o], o)
    eqs += [(p - a) * Y[1] + (q - a) * Y[14] - a * Y[8] + (b - a) * Y[2], (a - b) * Y[2] - b * Y[3], o - b]
    return solve(eqs, [q, p, a, b, o], o)


def band_pass(order):
    e = {k: sp.Symbol("e%d" % k) for k in range(1, 17)}
    x, p, a, b, o = sp.symbols("x p a b o")
    feed = x if order == 4 else In
    eqs = [
        (feed - p) * e[5] - p * e[6] + (a - p) * e[7],
        (p - a) * e[7] - a * e[8] + (o - a) * e[12] + (b - a) * e[9],
        (a - b) * e[9] - b * e[10],
        -b * e[13] + (o - b) * e[14],
    ]
    unknowns = [p, a, b, o]
    if order == 4:
        eqs.append((In - x) * e[3] - x * e[4] + (o - x) * e[11] + (p - x) * e[5])
        unknowns.append(x)
    h = solve(eqs, unknowns, o)
    n, d = sp.fraction(sp.factor(h))
    symbols = [e[k] for k in range(1, 17)]
    if sp.Poly(sp.expand(d), *symbols).LC() < 0:
        n, d = -n, -d
    return element_terms(n, symbols), element_terms(d, symbols)


def element_terms(expr, symbols):
    """An expanded polynomial as the algebra's term list: coefficient +1 or -1 (a larger
    integer becomes as many repeated terms), factors ascending."""
    poly = sp.Poly(sp.expand(expr), *symbols)
    out = []
    for monom, coef in sorted(poly.terms(), reverse=True):
        if coef != int(coef):
            raise ValueError("non-integer coefficient %s" % coef)
        factors = []
        for k, power in enumerate(monom):
            factors += [k + 1] * power
        if len(factors) > 7:
            raise ValueError("a term of more than seven factors")
        out += [(1 if coef > 0 else -1, factors)] * abs(int(coef))
    return out


def write_band_pass(here):
    path = os.path.join(here, "..", "..", "active", "generated_possab_bandpass.inc")
    with open(path, "w") as f:
        f.write("// Generated by tests/active/possab_networks.py (python3 tests/active/possab_networks.py):\n")
        f.write("// the positive single-amplifier band-pass networks of third and fourth order over the\n")
        f.write("// element numbers of their search, solved from the node equations with an ideal op-amp.\n")
        for order in (3, 4):
            n, d = band_pass(order)
            for name, ts in (("kBandPass%dNumerator" % order, n), ("kBandPass%dDenominator" % order, d)):
                f.write("inline constexpr GeneratedTerm %s[] = {\n" % name)
                for sign, factors in ts:
                    f.write("    {%d, %d, {%s}},\n" % (sign, len(factors), ", ".join(str(k) for k in factors)))
                f.write("};\n")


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
    dp = sp.Poly(sp.expand(d), *[Y[k] for k in range(26)])
    if dp.LC() < 0:
        n, d = -n, -d
    return '    {"%s", %s, %s},' % (name, terms(n), terms(d))


def main():
    rows = [
        entry("possab_core", core(False)),
        entry("possab_core_divider", core(True)),
        entry("possab_front", front(False)),
        entry("possab_front_pre", front(True)),
        entry("possab_twint_gain", twin_t(True)),
        entry("possab_twint_follower", twin_t(False)),
    ]
    here = os.path.dirname(os.path.abspath(__file__))
    write_band_pass(here)
    with open(os.path.join(here, "data", "possab_networks.inc"), "w") as f:
        f.write("// Generated by tests/active/possab_networks.py: the ideal transfer functions of the\n")
        f.write("// positive single-amplifier stage's circuit variants over element-position admittances.\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
