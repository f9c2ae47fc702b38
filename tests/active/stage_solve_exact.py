#!/usr/bin/env python3
"""Exact solves of stage node tables, for the test of the small solve behind SolveStageIdeal and
SolveStageModelled (tests/active/stagesolve_test.cpp).

Each network is a node table as the program writes one: element slot k between two nodes
("i" the unit source, "0" ground, else node 1, 2, ...) and its op-amps as (non-inverting
input, inverting input, output). The element admittances are given directly (by slot), as
the program's analysis hands them to the solve, so the table holds exactly the binary values
the test passes; they are doubles, exact in long double and in mpmath.

The equations are written here in full and solved at 40 digits (mpmath):
  ideal op-amps: every node's current law, each op-amp's output current an unknown of the
    output node's law, and the constraint V+ = V-;
  modelled op-amps: Y[11 + 2j] between op-amp j's inputs, an internal node E driven by a
    source whose current is an unknown, E's own current law (the source current leaves
    through Y[12 + 2j] to the output), the source's law g V+ - g V- + pole V(E) = 0, and
    the load admittance from the stage output to ground (the passive divider too).
The current drawn from the source is the sum over the elements at it of (1 - V) Y.

The cases: random element values of the sizes a built stage has (conductances 1e-6 to
1e-2 S, capacitors 1e-10 to 1e-7 F, frequencies 1e2 to 1e6 rad/s), and the hard kinds the
analysis meets: an op-amp without R Out (1e6 S from E to its output beside milli-siemens), a
zero resistor (the short 1e10 / Rc, 1e7 S), direct current (capacitors open), a network
that has no solution (a node joined to nothing at direct current). Each case is marked with
its kind, from which the test takes its tolerance.

Writes data/stage_solve_exact.inc. Needs python3-mpmath; reads nothing of the program.
"""
import math
import os
import random

import mpmath as mp

mp.mp.dps = 40

# name: (nodes, elements (slot, a, b), op-amps [(plus, minus, output)], output node)
NETWORKS = [
    # the positive SAB core with its gain network: 1 to A, 2 A-B, 3 B to ground, 4 A-O,
    # 8 A to ground, 6 and 7 the gain divider on the inverting input M (A 1, B 2, O 3, M 4)
    ("positive_sab_gain", 4,
     [(1, "i", 1), (2, 1, 2), (3, 2, "0"), (4, 1, 3), (8, 1, "0"), (6, 4, "0"), (7, 4, 3)],
     [(2, 4, 3)], 3),
    # the same core as a follower: the inverting input is the output
    ("positive_sab_follower", 3,
     [(1, "i", 1), (2, 1, 2), (3, 2, "0"), (4, 1, 3), (8, 1, "0")],
     [(2, 3, 3)], 3),
    # the full core behind the divider 9, 10 (P 1), with the feeds 23 to B and 5 to M
    ("positive_sab_fed", 5,
     [(9, "i", 1), (10, 1, "0"), (23, 1, 3), (5, 1, 5), (1, 1, 2), (2, 2, 3), (3, 3, "0"), (4, 2, 4),
      (8, 2, "0"), (6, 5, "0"), (7, 5, 4)],
     [(3, 5, 4)], 4),
    # the negative SAB: 1 to the junction J, 2 J to ground, 3 J-N, 4 J-O, 5 N-O, the
    # positive feedback 6 from the input, 7 to ground and 8 from O on P (J 1, N 2, O 3, P 4)
    ("negative_sab", 4,
     [(1, "i", 1), (2, 1, "0"), (3, 1, 2), (4, 1, 3), (5, 2, 3), (6, "i", 4), (7, 4, "0"), (8, 3, 4)],
     [(4, 2, 3)], 3),
    # the negative SAB with its non-inverting input grounded
    ("negative_sab_grounded", 3,
     [(1, "i", 1), (2, 1, "0"), (3, 1, 2), (4, 1, 3), (5, 2, 3)],
     [("0", 2, 3)], 3),
    # the GIC biquad without the attenuator: the outer op-amp (1, 3, 4), the inner one
    # (5, 3, 2), the return 21 from the input to the output
    ("gic", 5,
     [(21, "i", 4), (1, "i", 1), (2, 1, "0"), (3, 1, 2), (4, 2, 3), (5, 3, 4), (6, 4, 5), (7, 5, "0"),
      (8, 5, "i")],
     [(1, 3, 4), (5, 3, 2)], 4),
    # the passive divider: no op-amp
    ("divider", 1, [(1, "i", 1), (2, 1, "0")], [], 1),
]

K = 1e7  # the short of a zero resistor, 1e10 / Rc at Rc = 1000
NO_ROUT = 1e6  # from E to the output of an op-amp without R Out


def log_uniform(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def admittances(rng, net, w, kind):
    """Y by slot (complex doubles), the op-amp slots included."""
    _, _, elements, amps, _ = net
    Y = {}
    slots = [e[0] for e in elements]
    short = rng.choice(slots) if kind == "short" else None
    for slot in slots:
        g = log_uniform(rng, 1e-6, 1e-2)
        c = log_uniform(rng, 1e-10, 1e-7)
        form = rng.choice(("R", "C", "RC"))
        if slot == short:
            Y[slot] = complex(K, 0.0)
            continue
        re = g if form in ("R", "RC") else 0.0
        im = w * c if form in ("C", "RC") else 0.0
        if kind == "open" and form == "C":
            im = 0.0  # direct current: the capacitor is open, the element nothing
        Y[slot] = complex(re, im)
    for j in range(len(amps)):
        Y[11 + 2 * j] = complex(1e-6, w * 1e-12)  # R In 1 Mohm, C In 1 pF
        Y[12 + 2 * j] = complex(NO_ROUT if kind == "no_rout" else 1e-2, 0.0)  # R Out 100 ohm
    return Y


def solve(net, Y, modelled, g, pole, load):
    """(output voltage, drawn current) at 40 digits, or None when the equations are singular."""
    _, nodes, elements, amps, output = net
    index = {}

    def unknown(name):
        index[name] = len(index)

    for k in range(1, nodes + 1):
        unknown(("v", k))
    for j in range(len(amps)):
        if modelled:
            unknown(("e", j))
        unknown(("i", j))  # the op-amp's output current, or its source's current into E
    n = len(index)
    A = mp.matrix(n, n)
    b = mp.matrix(n, 1)
    y = {slot: mp.mpc(v.real, v.imag) for slot, v in Y.items()}

    def branch(p, q, adm):  # admittance between named ends, into the node laws
        for here, there in ((p, q), (q, p)):
            if here in ("i", "0"):
                continue
            r = index[("v", here)]
            A[r, r] += adm
            if there == "i":
                b[r] += adm
            elif there != "0":
                A[r, index[("v", there)]] -= adm

    for slot, p, q in elements:
        branch(p, q, y[slot])
    constraint_rows = []
    for j, (plus, minus, out) in enumerate(amps):
        current = index[("i", j)]
        if modelled:
            e = index[("e", j)]
            branch(plus, minus, y[11 + 2 * j])
            # the source drives E; E's law: the source's current leaves through Y[12 + 2j]
            A[e, e] += y[12 + 2 * j]
            A[e, index[("v", out)]] -= y[12 + 2 * j]
            A[e, current] -= 1
            r = index[("v", out)]
            A[r, r] += y[12 + 2 * j]
            A[r, e] -= y[12 + 2 * j]
            constraint_rows.append((current, plus, minus, e))
        else:
            A[index[("v", out)], current] -= 1  # the output current enters the output node
            constraint_rows.append((current, plus, minus, None))
    if modelled:
        branch(output, "0", mp.mpc(load.real, load.imag))
    for current, plus, minus, e in constraint_rows:
        # the constraint takes the row of the current's index: V+ - V- = 0, or the source's law
        scale = g if e is not None else 1
        for node, sign in ((plus, 1), (minus, -1)):
            if node == "i":
                b[current] -= sign * scale
            elif node != "0":
                A[current, index[("v", node)]] += sign * scale
        if e is not None:
            A[current, e] += mp.mpc(pole.real, pole.imag)
    try:
        if mp.fabs(mp.det(A)) < mp.mpf(10) ** -300:
            return None
        x = mp.lu_solve(A, b)
    except ZeroDivisionError:
        return None

    def voltage(node):
        return mp.mpc(1) if node == "i" else mp.mpc(0) if node == "0" else x[index[("v", node)]]

    drawn = mp.mpc(0)
    for slot, p, q in elements:
        if p == "i" and q != "i":
            drawn += (1 - voltage(q)) * y[slot]
        elif q == "i" and p != "i":
            drawn += (1 - voltage(p)) * y[slot]
    return voltage(output), drawn


def hexed(v):
    return float(v).hex()


def exact(v):
    return mp.nstr(v, 30, min_fixed=1, max_fixed=0)


def main():
    rng = random.Random(20261218)
    lines = []
    kinds = ("plain", "plain", "plain", "no_rout", "short", "open")
    for number, net in enumerate(NETWORKS):
        for modelled in (False, True):
            for kind in kinds:
                for _ in range(3):
                    w = 0.0 if kind == "open" else log_uniform(rng, 1e2, 1e6)
                    Y = admittances(rng, net, w, kind)
                    g = 1e6
                    pole = complex(-10.0, -w / (2 * math.pi))
                    load = complex(log_uniform(rng, 1e-5, 1e-3), 0.0) if rng.random() < 0.5 else 0j
                    result = solve(net, Y, modelled, g, pole, load)
                    ys = ", ".join("{%d, {%s, %s}}" % (slot, hexed(v.real), hexed(v.imag)) for slot, v in sorted(Y.items()))
                    if result is None:
                        want = "false, {0, 0}, {0, 0}"
                    else:
                        out, drawn = result
                        want = "true, {%sL, %sL}, {%sL, %sL}" % (exact(out.real), exact(out.imag), exact(drawn.real),
                                                                 exact(drawn.imag))
                    lines.append('    {%d, %s, "%s", {%s}, %s, {%s, %s}, {%s, %s}, %s},' % (
                        number, "true" if modelled else "false", kind, ys, hexed(g), hexed(pole.real),
                        hexed(pole.imag), hexed(load.real), hexed(load.imag), want))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "stage_solve_exact.inc"), "w") as f:
        f.write("// Generated by tests/active/stage_solve_exact.py: node tables and their exact solves.\n")
        f.write("#ifdef STAGE_SOLVE_NETWORKS\n")
        for name, nodes, elements, amps, output in NETWORKS:
            def node(v):
                return {"i": "StageNetwork::input", "0": "StageNetwork::ground"}.get(v, str(v))
            els = ", ".join("{%d, %s, %s}" % (s, node(a), node(b)) for s, a, b in elements)
            ams = ", ".join("{%s, %s, %s}" % (node(p), node(m), node(o)) for p, m, o in amps)
            f.write('    {"%s", %d, {%s}, {%s}, %d},\n' % (name, nodes, els, ams, output))
        f.write("#else\n")
        f.write("\n".join(lines) + "\n")
        f.write("#endif\n")


if __name__ == "__main__":
    main()
