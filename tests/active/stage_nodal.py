#!/usr/bin/env python3
"""Reference values of single active stages at a frequency, from their networks alone.

Each stage type is written as a netlist: element position k (the parallel pair of
resistor k and capacitor k, admittance Yk = 1/Rk + s Ck, a zero resistor being the
conductance 1e10 / rcon) between two nodes, and its op-amps as (non-inverting input,
inverting input, output). The nodal equations are solved in 40-digit arithmetic (mpmath)
with the unit voltage source at node "in":

  (a) ideal op-amps: the two inputs at equal voltage, no input current, the output a
      source of unknown current;
  (b) the single-pole op-amp A(s) = A0 wa / (s + wa) (A0 = 1e5, wa = 2 pi 10 rad/s) as a
      controlled source on an internal node, the output resistance R Out = 100 ohm from
      it to the output, and the input admittance 1/R In + s C In (1 Mohm, 1 pF) between
      the two inputs.

The transfer value is the output node's voltage; the input impedance is 1 over the current
the source delivers (in the impedance the op-amp outputs are the short conductance
1e10 / rcon, as the analysis takes them). Element values are random (seeded) and written
into the table, so the C++ test rebuilds the same stages.

Writes data/stage_nodal.inc (single stages), data/cascade_nodal.inc (cascades of them, every
stage loaded by the next) and data/ladder_nodal.inc (the simulated
ladders of coupled stages, ideal op-amps, solved as one network). Needs python3-mpmath; reads nothing of the program.
"""
import os
import random

import mpmath as mp

mp.mp.dps = 40

RCON = 1000.0
K = 1e10 / RCON
A0 = mp.mpf(10) ** 5
BW = mp.mpf(10)          # Hz
GBW = A0 * BW            # Hz
RIN = mp.mpf(10) ** 6
CIN = mp.mpf(10) ** -12
ROUT = mp.mpf(100)


def solve(elements, opamps, Y, model, gout):
    """elements: (slot, a, b); opamps: (plus, minus, out); Y: slot -> admittance.
    model: None (ideal) or (A, Yin). Returns (node voltages, source current)."""
    nodes = []

    def add(n):
        if n not in ("0", "in") and n not in nodes:
            nodes.append(n)

    branches = [(Y[k], a, b) for (k, a, b) in elements if k in Y]
    for _, a, b in branches:
        add(a)
        add(b)
    for i, (p, m, o) in enumerate(opamps):
        add(p)
        add(m)
        add(o)
        if model is not None:
            add("int%d" % i)
    if model is not None:
        A, yin = model
        for i, (p, m, o) in enumerate(opamps):
            branches.append((yin, p, m))
            branches.append((gout, "int%d" % i, o))
    n = len(nodes)
    size = n + len(opamps)
    M = mp.matrix(size, size)
    rhs = mp.matrix(size, 1)
    index = {name: i for i, name in enumerate(nodes)}

    def stamp(y, a, b):
        for (x, other) in ((a, b), (b, a)):
            if x in index:
                M[index[x], index[x]] += y
                if other in index:
                    M[index[x], index[other]] -= y
                elif other == "in":
                    rhs[index[x]] += y

    for y, a, b in branches:
        stamp(y, a, b)
    for i, (p, m, o) in enumerate(opamps):
        col = n + i
        row = n + i
        driven = o if model is None else "int%d" % i
        M[index[driven], col] -= 1  # the source's current into its node

        def v(name, coef):
            if name in index:
                M[row, index[name]] += coef
            elif name == "in":
                rhs[row] -= coef

        if model is None:
            v(p, 1)
            v(m, -1)
        else:
            v(driven, 1)
            v(p, -A)
            v(m, A)
    x = mp.lu_solve(M, rhs)
    volt = {"0": mp.mpc(0), "in": mp.mpc(1)}
    for name, i in index.items():
        volt[name] = x[i]
    current = mp.mpc(0)
    for y, a, b in branches:
        if a == "in":
            current += y * (1 - volt[b])
        elif b == "in":
            current += y * (1 - volt[a])
    return volt, current


# ---- the networks ---------------------------------------------------------------------------

def thomas(full):
    src = "n1" if full else "in"
    e = [(1, src, "a1"), (2, src, "a2"), (3, src, "a3"), (4, "a1", "o1"), (7, "o1", "a2"),
         (5, "a2", "o2"), (8, "o2", "a3"), (6, "a3", "o3"), (9, "o3", "a1"), (23, src, "0")]
    if full:
        e.append((22, "in", "n1"))
    return e, [("0", "a1", "o1"), ("0", "a2", "o2"), ("0", "a3", "o3")]


def akerberg(full):
    src = "n1" if full else "in"
    e = [(1, src, "a1"), (2, src, "p2"), (3, src, "a3"), (4, "a1", "o1"), (7, "o1", "p2"),
         (5, "p2", "o3"), (9, "o2", "a1"), (8, "o2", "a3"), (6, "a3", "o3"), (23, src, "0")]
    if full:
        e.append((22, "in", "n1"))
    # op-amp 2 amplifies its node without inversion (its other input grounded)
    return e, [("0", "a1", "o1"), ("p2", "0", "o2"), ("0", "a3", "o3")]


def first_order(kind, divider=False):
    if kind == 3:
        return ([(1, "in", "p"), (2, "p", "0"), (3, "m", "0"), (4, "out", "m")],
                [("p", "m", "out")])
    if kind == 4:
        e = [(1, "in", "m"), (2, "out", "m")]
        if divider:
            e += [(7, "p", "0"), (8, "out", "p")]
            return e, [("p", "m", "out")]
        return e, [("0", "m", "out")]
    if kind == 5:
        return ([(1, "in", "p"), (2, "p", "0"), (3, "in", "m"), (4, "out", "m")],
                [("p", "m", "out")])
    return [(1, "in", "out"), (2, "out", "0")], []


def gic(attenuator):
    entry = "e" if attenuator else "in"
    e = [(1, entry, "op"), (2, "op", "0"), (3, "op", "io"), (4, "io", "sm"), (5, "sm", "out"),
         (6, "out", "ip"), (7, "ip", "0"), (8, entry, "ip"), (21, entry, "out")]
    if attenuator:
        e += [(9, "in", "e"), (10, "e", "0")]
    return e, [("op", "sm", "out"), ("ip", "sm", "io")]


def switched_biquad():
    e = [(1, "in", "a"), (2, "in", "b"), (4, "a", "oa"), (5, "b", "ob"), (7, "oa", "b"),
         (8, "oa", "b"), (9, "ob", "a")]
    return e, [("0", "a", "oa"), ("0", "b", "ob")]


# ---- fixtures -------------------------------------------------------------------------------

rng = random.Random(20261216)


def rand_r():
    return float("%.6g" % (10 ** rng.uniform(3, 5)))


def rand_c():
    return float("%.6g" % (10 ** rng.uniform(-9, -7)))


def admittances(parts, s):
    Y = {}
    for slot, kind, value in parts:
        y = Y.get(slot, mp.mpc(0))
        if kind == "R":
            y += mp.mpf(K) if value == 0 else 1 / mp.mpf(value)
        else:
            y += s * mp.mpf(value)
        Y[slot] = y
    return Y


FIXTURES = []


def fixture(name, stype, parts, network, output, polarity=0, lowpass=0):
    FIXTURES.append((name, stype, parts, network, output, polarity, lowpass))


def R(*slots):
    return [(k, "R", rand_r()) for k in slots]


def C(*slots):
    return [(k, "C", rand_c()) for k in slots]


for full in (False, True):
    tag = "full" if full else "reduced"
    extra = (R(22) + C(23)) if full else []
    for (stype, pol, lp, out) in ((1, 0, 0, "o2"), (1, 1, 0, "o1"), (2, 0, 0, "o1"), (2, 0, 1, "o2")):
        fixture("thomas%d_pol%d_lp%d_%s" % (stype, pol, lp, tag), stype,
                R(1, 2, 3, 4, 7, 9) + C(5, 6) + R(5) + extra, thomas(full), out, pol, lp)
    for pol, out in ((0, "o2"), (1, "o1"), (2, "o3")):
        fixture("akerberg_pol%d_%s" % (pol, tag), 10,
                R(1, 2, 3, 5, 6, 7, 8) + C(4, 9) + R(4) + extra, akerberg(full), out, pol)

fixture("nonInverting_rc", 3, R(1, 3, 4) + C(2, 4), first_order(3), "out")
fixture("nonInverting_c3", 3, R(1, 2, 4) + C(3), first_order(3), "out")
fixture("nonInverting_follower", 3, R(1) + C(2) + [(4, "R", 0.0)], first_order(3), "out")
fixture("inverting_rc", 4, R(1, 2) + C(2), first_order(4), "out")
fixture("inverting_integrator", 4, R(1) + C(2), first_order(4), "out")
fixture("inverting_divider", 4, R(1, 2, 7, 8) + C(2), first_order(4, True), "out")
fixture("oppositeZero", 5, R(1, 3, 4) + C(2), first_order(5), "out")
fixture("oppositeZero_rc", 5, R(1, 2, 3, 4) + C(2, 4), first_order(5), "out")
fixture("divider", 6, R(1, 2) + C(2), first_order(6), "out")
fixture("gic_plain", 7, R(1, 2, 3, 4, 5, 6, 7) + C(3, 6), gic(False), "out")
fixture("gic_feed8", 7, R(1, 2, 3, 4, 5, 7, 8) + C(2, 6), gic(False), "out")
fixture("gic_attenuator", 7, R(1, 2, 3, 4, 5, 6, 7, 8, 9, 10) + C(3, 6), gic(True), "out")
fixture("gic_attenuator21", 7, R(1, 2, 3, 4, 5, 7, 9, 10, 21) + C(2, 6), gic(True), "out")
fixture("switchedBiquad", 12, R(1, 2, 4, 5, 7, 9) + C(4, 5), switched_biquad(), "ob")
fixture("switchedBiquad_pair", 13, R(1, 4, 7, 8, 9) + C(5, 8), switched_biquad(), "ob")

FREQUENCIES = (1.0e3, 1.0e4, 1.0e5)


def cplx(z):
    return "{%sL, %sL}" % (mp.nstr(z.real, 22, strip_zeros=False), mp.nstr(z.imag, 22, strip_zeros=False))


# ---- simulated ladders: the coupled stages as one network (ideal op-amps) -------------------

def akerberg_in_ladder(k, drive1, drive2, coupling11=None):
    """Stage k of a ladder: element 1 from `drive1` into op-amp 1, element 2 from `drive2`
    into op-amp 2 (none when the stage has no slot 2), element 11 from `coupling11` into
    op-amp 1. Node names carry the stage number."""
    a1, o1, p2, o2, a3, o3 = ("%s%d" % (n, k) for n in ("a1_", "o1_", "p2_", "o2_", "a3_", "o3_"))
    e = [((k, 1), drive1, a1), ((k, 4), a1, o1), ((k, 7), o1, p2), ((k, 5), p2, o3),
         ((k, 9), o2, a1), ((k, 8), o2, a3), ((k, 6), a3, o3)]
    if drive2 is not None:
        e.append(((k, 2), drive2, p2))
    if coupling11 is not None:
        e.append(((k, 11), coupling11, a1))
    return e, [("0", a1, o1), (p2, "0", o2), ("0", a3, o3)]


def lowpass_ladder(m, last_inverting):
    """m stages; stage k is driven by stage k-1's op-amp 2 output (v) through element 1 and
    by stage k+1's op-amp 1 output (u) through element 2. A first-order last stage (an
    inverting integrator, elements 1 and 2) closes a ladder of odd order."""
    elements, opamps = [], []
    for k in range(1, m + 1):
        drive1 = "in" if k == 1 else "o2_%d" % (k - 1)
        if k == m and last_inverting:
            elements += [((k, 1), drive1, "m_%d" % k), ((k, 2), "u_%d" % k, "m_%d" % k)]
            opamps.append(("0", "m_%d" % k, "u_%d" % k))
            continue
        nxt = None
        if k < m:
            nxt = "u_%d" % (k + 1) if (k + 1 == m and last_inverting) else "o1_%d" % (k + 1)
        e, o = akerberg_in_ladder(k, drive1, nxt)
        elements += e
        opamps += o
    out = "u_%d" % m if last_inverting else "o2_%d" % m
    return elements, opamps, out


def bandpass_ladder(n, polarity):
    outs = {0: "o2_", 1: "o1_", 2: "o3_"}
    elements, opamps = [], []
    for k in range(1, n + 1):
        drive1 = "in" if k == 1 else outs[polarity] + str(k - 1)
        coupling = outs[polarity] + str(k + 1) if k < n else None
        e, o = akerberg_in_ladder(k, drive1, None, coupling)
        elements += e
        opamps += o
    return elements, opamps, outs[polarity] + str(n)


LADDERS = []


def ladder_fixture(name, kind, stages, network, polarity=0):
    LADDERS.append((name, kind, stages, network, polarity))


def ladder_stage_parts(last_inverting_stage=False, with2=True, with11=False):
    if last_inverting_stage:
        return R(1) + C(2)
    parts = R(1, 4, 6, 7, 8, 9) + C(4, 5) + R(5)
    if with2:
        parts += R(2)
    if with11:
        parts += R(11)
    return parts


for m, odd in ((2, False), (3, True), (3, False)):
    stages = [(4 if (odd and k == m) else 10, ladder_stage_parts(odd and k == m, k < m))
              for k in range(1, m + 1)]
    ladder_fixture("lowpass_%d%s" % (m, "_odd" if odd else ""), 1, stages, lowpass_ladder(m, odd))
for n, pol in ((2, 0), (3, 1), (3, 2)):
    stages = [(10, ladder_stage_parts(False, False, k < n)) for k in range(1, n + 1)]
    ladder_fixture("bandpass_%d_pol%d" % (n, pol), 2, stages, bandpass_ladder(n, pol), pol)


def ladder_lines():
    lines = []
    for (name, kind, stages, (elements, opamps, out), pol) in LADDERS:
        for w in FREQUENCIES:
            s = mp.mpc(0, w)
            Y = {}
            for k, (_, parts) in enumerate(stages, start=1):
                for slot, y in admittances(parts, s).items():
                    Y[(k, slot)] = y
            v, _ = solve(elements, opamps, Y, None, None)
            stage_text = ", ".join(
                "{%d, {%s}}" % (t, ", ".join("{%d, '%s', %sL}" % (k, kk, repr(val)) for k, kk, val in parts))
                for t, parts in stages)
            lines.append('{"%s", %d, %d, {%s}, %sL, %s},' % (name, kind, pol, stage_text, repr(w), cplx(v[out])))
    return lines


# ---- cascades: each stage's input node is the previous stage's output node ------------------

def chain(stages):
    """stages: (fixture name); returns elements keyed (stage, slot), op-amps, output node."""
    elements, opamps = [], []
    previous = "in"
    for k, name in enumerate(stages, start=1):
        f = next(f for f in FIXTURES if f[0] == name)
        (els, amps), output = f[3], f[4]

        def rename(node):
            if node == "0":
                return "0"
            if node == "in":
                return previous
            return "%s_%d" % (node, k)

        elements += [((k, slot), rename(a), rename(b)) for slot, a, b in els]
        opamps += [tuple(rename(n) for n in amp) for amp in amps]
        previous = rename(output)
    return elements, opamps, previous


CASCADES = [("inverting_rc", "switchedBiquad"), ("thomas1_pol0_lp0_reduced", "gic_plain"),
            ("nonInverting_rc", "akerberg_pol2_full"), ("oppositeZero", "inverting_integrator"),
            ("gic_attenuator", "nonInverting_c3", "divider")]


def cascade_lines():
    lines = []
    for names in CASCADES:
        elements, opamps, out = chain(names)
        fixtures = [next(f for f in FIXTURES if f[0] == n) for n in names]
        for w in FREQUENCIES:
            s = mp.mpc(0, w)
            Y = {}
            for k, f in enumerate(fixtures, start=1):
                for slot, y in admittances(f[2], s).items():
                    Y[(k, slot)] = y
            f_hz = mp.mpf(w) / (2 * mp.pi)
            model = (GBW / (BW + 1j * f_hz), 1 / RIN + s * CIN)
            v, ii = solve(elements, opamps, Y, None, None)
            vm, _ = solve(elements, opamps, Y, model, 1 / ROUT)
            stage_text = ", ".join(
                "{%d, %d, %d, {%s}}" % (f[1], f[5], f[6], ", ".join(
                    "{%d, '%s', %sL}" % (k, kk, repr(val)) for k, kk, val in f[2]))
                for f in fixtures)
            lines.append('{"%s", {%s}, %sL, %s, %s, %s},' % (
                "+".join(names), stage_text, repr(w), cplx(v[out]), cplx(vm[out]), cplx(1 / ii)))
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "ladder_nodal.inc"), "w") as out:
        out.write("\n".join(["// Written by stage_nodal.py; do not edit."] + ladder_lines()) + "\n")
    with open(os.path.join(here, "data", "cascade_nodal.inc"), "w") as out:
        out.write("\n".join(["// Written by stage_nodal.py; do not edit."] + cascade_lines()) + "\n")
    lines = ["// Written by stage_nodal.py; do not edit."]
    for (name, stype, parts, (elements, opamps), output, pol, lp) in FIXTURES:
        for w in FREQUENCIES:
            s = mp.mpc(0, w)
            Y = admittances(parts, s)
            f = mp.mpf(w) / (2 * mp.pi)
            A = GBW / (BW + 1j * f)
            yin = 1 / RIN + s * CIN
            v, ii = solve(elements, opamps, Y, None, None)
            vm, _ = solve(elements, opamps, Y, (A, yin), 1 / ROUT)
            _, im = solve(elements, opamps, Y, (A, yin), mp.mpf(K))
            part_text = ", ".join('{%d, \'%s\', %sL}' % (k, kind, repr(val)) for k, kind, val in parts)
            lines.append('{"%s", %d, %d, %d, {%s}, %sL, %s, %s, %s, %s},' % (
                name, stype, pol, lp, part_text, repr(w), cplx(v[output]), cplx(vm[output]),
                cplx(1 / ii), cplx(1 / im)))
    with open(os.path.join(here, "data", "stage_nodal.inc"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
