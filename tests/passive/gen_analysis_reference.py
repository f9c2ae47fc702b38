#!/usr/bin/env python3
"""Reference responses of passive circuits at single frequencies, written to
data/analysis.txt.

Every circuit is a netlist of nodes (0 is ground) solved by a modified nodal analysis in
numpy: node voltages plus one branch current per inductor and per voltage source, so that
mutual inductance enters exactly as jw M between the coils' branch equations. Finite Q is
the constant-Q model: a coil of Q has the series resistance wL/Q, a capacitor of Q the
parallel conductance wC/Q.

Lines:
  "response <case> w re im ..."    V_load/E (voltage source) or I_load/I_source (current)
  "impedance <case> w re im ..."   the input impedance seen from the source (source removed)
  "bridgedt <i> ya.re ya.im yb.. yc.. p.. g.. ratio.. zin.."   random admittance sets
  "lattice <i> ya yb y1 y3 g ratio zin"   (complex pairs, as above)
  "balancedt <i> ya yc yla ylc ys pu pl g ratio zin"
  "balancedcomp <i> ra rb rc rd z4 z5 z6 zl ratio zin"  (resistances real, the rest complex)
"""
import math
import os

import numpy as np


def solve(elements, nodes, w, source, load):
    """elements: (kind, a, b, value, q) with kind R, C, L; ('K', name1, name2, k) couples
    two coils named by their index in the list. source: ('V', node, rs) or ('I', node, rs).
    load: (node, rl), rl complex for a tabulated load. Returns (H, Zin)."""
    s = 1j * w
    coils = [i for i, e in enumerate(elements) if e[0] == 'L']
    nv = nodes  # nodes 1..nodes
    size = nv + len(coils) + 1
    A = np.zeros((size, size), dtype=complex)
    rhs = np.zeros(size, dtype=complex)

    def stamp(a, b, y):
        for p, q, sign in ((a, a, 1), (b, b, 1), (a, b, -1), (b, a, -1)):
            if p and q:
                A[p - 1, q - 1] += sign * y

    col = {c: nv + j for j, c in enumerate(coils)}
    for i, e in enumerate(elements):
        kind = e[0]
        if kind == 'R':
            stamp(e[1], e[2], 1.0 / e[3])
        elif kind == 'C':
            y = s * e[3] + (w * e[3] / e[4] if e[4] else 0.0)
            stamp(e[1], e[2], y)
        elif kind == 'L':
            a, b, L, q = e[1], e[2], e[3], e[4]
            k = col[i]
            if a:
                A[a - 1, k] += 1
                A[k, a - 1] += 1
            if b:
                A[b - 1, k] -= 1
                A[k, b - 1] -= 1
            A[k, k] -= s * L + (w * L / q if q else 0.0)
    for e in elements:
        if e[0] == 'K':
            i, j, kk = e[1], e[2], e[3]
            m = kk * math.sqrt(elements[i][3] * elements[j][3])
            A[col[i], col[j]] -= s * m
            A[col[j], col[i]] -= s * m
    kind, node, rs = source
    ln, rl = load
    stamp(ln, 0, 1.0 / rl)
    e = size - 1
    if kind == 'V':
        # E = 1 behind rs: a source node nv + ... is avoided by a Norton equivalent when rs
        # is not 0, an ideal source row otherwise.
        if rs:
            stamp(node, 0, 1.0 / rs)
            rhs[node - 1] += 1.0 / rs
            A[e, e] = 1
        else:
            A[node - 1, e] += 1
            A[e, node - 1] += 1
            rhs[e] = 1
    else:
        if rs:
            stamp(node, 0, 1.0 / rs)
        rhs[node - 1] += 1
        A[e, e] = 1
    x = np.linalg.solve(A, rhs)
    vl = x[ln - 1]
    h = vl if kind == 'V' else vl / rl
    # Input impedance: a unit current into the source node with the source removed.
    A2 = A.copy()
    rhs2 = np.zeros(size, dtype=complex)
    if rs:
        A2[node - 1, node - 1] -= 1.0 / rs
    if kind == 'V' and not rs:
        A2[node - 1, e] = 0
        A2[e, node - 1] = 0
        A2[e, e] = 1
    rhs2[node - 1] = 1
    x2 = np.linalg.solve(A2, rhs2)
    return h, x2[node - 1]


def butterworth(n):
    return [2 * math.sin((2 * k - 1) * math.pi / (2 * n)) for k in range(1, n + 1)]


def ladder(values, series_first, q=0.0, r_scale=1.0, w0=1.0):
    """A plain LC ladder from the source node 1: series coils and shunt capacitors (series
    first) or shunt capacitors and series coils; denormalised to r_scale ohms and w0 rad/s."""
    els = []
    node = 1
    series = series_first
    for g in values:
        if series:
            els.append(('L', node, node + 1, g * r_scale / w0, q))
            node += 1
        else:
            els.append(('C', node, 0, g / (r_scale * w0), q))
        series = not series
    return els, node


OUT = []


def emit(kind, name, values):
    OUT.append(kind + ' ' + name + ' ' + ' '.join('%.17g' % v for v in values))


def sweep(name, build, ws, source, rl):
    hs, zs = [], []
    for w in ws:
        els, nodes, ln = build(w)
        h, z = solve(els, nodes, w, source, (ln, rl))
        hs += [w, h.real, h.imag]
        zs += [w, z.real, z.imag]
    emit('response', name, hs)
    emit('impedance', name, zs)


WS = [0.05, 0.3, 0.5, 0.8, 1.0, 1.2, 2.0, 3.5]
b5 = butterworth(5)
for name, series_first, q in (('bw5series', True, 0.0), ('bw5shunt', False, 0.0),
                              ('bw5q100', True, 100.0), ('bw5q10', True, 10.0),
                              ('bw5shuntq100', False, 100.0)):
    def build(w, sf=series_first, qq=q):
        els, last = ladder(b5, sf, qq)
        return els, last, last
    sweep(name, build, WS, ('V', 1, 1.0), 1.0)


def build_current(w):
    els, last = ladder(b5, True)
    return els, last, last


sweep('bw5current', build_current, WS, ('I', 1, 1.0), 1.0)
# Unequal terminations: a current source with 2 ohms across, a 0.5 ohm load.
sweep('bw5current2', build_current, WS, ('I', 1, 2.0), 0.5)


def build_coupled(w):
    # coils 1 (node 1-2) and 1 (2-3) with k 0.5, a shunt 1 F at node 2: coil 0 and coil 2.
    els = [('L', 1, 2, 1.0, 0.0), ('C', 2, 0, 1.0, 0.0), ('L', 2, 3, 1.0, 0.0), ('K', 0, 2, 0.5)]
    return els, 3, 3


sweep('coupled', build_coupled, [0.5, 1.0, 1.7], ('V', 1, 1.0), 1.0)


def build_elliptic(w):
    els = [('L', 1, 2, 1.303862, 0.0), ('L', 2, 3, 0.452172, 0.0), ('C', 3, 0, 0.788146, 0.0),
           ('L', 2, 4, 1.303862, 0.0)]
    return els, 4, 4


WZ = 1.0 / math.sqrt(0.452172 * 0.788146)
sweep('elliptic3', build_elliptic, [0.5, 1.0, WZ, 2.0, 3.0], ('V', 1, 1.0), 1.0)

# The Butterworth n 3 ladder of 1 kHz, 50 ohms, in front of a tabulated load.
LOAD = [(1000.0, 50.0, 10.0), (3000.0, 60.0, -20.0), (6000.0, 80.0, 0.0)]


def table_load(w):
    if w <= LOAD[0][0]:
        return complex(LOAD[0][1], LOAD[0][2])
    if w >= LOAD[-1][0]:
        return complex(LOAD[-1][1], LOAD[-1][2])
    for (f0, r0, x0), (f1, r1, x1) in zip(LOAD, LOAD[1:]):
        if f0 <= w <= f1:
            t = (w - f0) / (f1 - f0)
            return complex(r0 + (r1 - r0) * t, x0 + (x1 - x0) * t)


W0 = 2 * math.pi * 1000.0
for form, sf in (('series', True), ('shunt', False)):
    hs = []
    for w in (500.0, 2000.0, 4500.0, 7000.0):
        els, last = ladder(butterworth(3), sf, 0.0, 50.0, W0)
        h, z = solve(els, last, w, ('V', 1, 50.0), (last, table_load(w)))
        hs += [w, h.real, h.imag]
    emit('response', 'tableload' + form, hs)

# The Butterworth n 3 ladder (Rs = RL = 1) with an amplitude equaliser at its load, the
# equaliser's coils of Q 30 and capacitors of Q 50.
QL, QC = 30.0, 50.0


def equalized(form):
    els, last = ladder(butterworth(3), True)  # ends at node 3
    if form == 'series':
        # R 0.5 across two series LC branches, between the ladder and the load at node 4.
        els += [('R', 3, 4, 0.5, 0), ('L', 3, 5, 0.3, QL), ('C', 5, 4, 2.0, QC),
                ('L', 3, 6, 0.7, QL), ('C', 6, 4, 0.4, QC)]
        return els, 6, 4
    if form == 'shunt':
        # R 0.2 and two tanks in series across the load.
        els += [('R', 3, 4, 0.2, 0), ('L', 4, 5, 0.3, QL), ('C', 4, 5, 2.0, QC),
                ('L', 5, 0, 0.7, QL), ('C', 5, 0, 0.4, QC)]
        return els, 5, 3
    # Bridged T: Ra 0.3, Rb 0.4, the shunt R 0.2 with a tank, the bridge R 1.5 across a
    # series LC; the load at node 5.
    els += [('R', 3, 4, 0.3, 0), ('R', 4, 5, 0.4, 0), ('R', 4, 6, 0.2, 0), ('L', 6, 0, 0.3, QL),
            ('C', 6, 0, 2.0, QC), ('R', 3, 5, 1.5, 0), ('L', 3, 7, 0.6, QL), ('C', 7, 5, 0.9, QC)]
    return els, 7, 5


for form in ('series', 'shunt', 'bridged'):
    sweep('equalizer' + form, lambda w, f=form: equalized(f), WS, ('V', 1, 1.0), 1.0)

# Closed forms of the sections against the nodal analysis of the same networks.
rng = np.random.default_rng(20261216)


def rc():
    return complex(rng.uniform(0.05, 3.0), rng.uniform(-3.0, 3.0))


def nodal(n, branches, vin_nodes, load, out):
    """Nodes 1..n; branches (a, b, y); vin: node held at 1 (and one at 0); returns the
    voltages and the current drawn from the driven node."""
    drive, low = vin_nodes
    A = np.zeros((n, n), dtype=complex)
    for a, b, y in branches:
        for p, q, sg in ((a, a, 1), (b, b, 1), (a, b, -1), (b, a, -1)):
            A[p - 1, q - 1] += sg * y
    M = A.copy()
    rhs = np.zeros(n, dtype=complex)
    for node, v in ((drive, 1.0), (low, 0.0)):
        M[node - 1, :] = 0
        M[node - 1, node - 1] = 1
        rhs[node - 1] = v
    x = np.linalg.solve(M, rhs)
    current = (A @ x)[drive - 1]
    return x, current


def flat(zs):
    out = []
    for z in zs:
        out += [z.real, z.imag]
    return out


for i in range(200):
    ya, yb, yc, p, g = rc(), rc(), rc(), rc(), rc()
    # Bridged T: 1 input, 2 middle, 3 output, 4 ground.
    x, cur = nodal(4, [(1, 2, ya), (2, 4, yb), (2, 3, yc), (1, 3, p), (3, 4, g)], (1, 4), g, 3)
    emit('bridgedt', str(i), flat([ya, yb, yc, p, g, x[2], 1 / cur]))
    ya, yb, y1, y3, g = rc(), rc(), rc(), rc(), rc()
    # Lattice: 1 upper input, 2 lower input, 3 upper output, 4 lower output; the cross arm
    # y1 from the lower input to the upper output, y3 from the upper input to the lower one.
    x, cur = nodal(4, [(1, 3, ya), (2, 4, yb), (2, 3, y1), (1, 4, y3), (3, 4, g)], (1, 2), g, 3)
    emit('lattice', str(i), flat([ya, yb, y1, y3, g, x[2] - x[3], 1 / cur]))
    ya, yc, yla, ylc, ys, pu, pl, g = (rc() for _ in range(8))
    # Balanced bridged T: 1 upper input, 2 lower input, 3 upper middle, 4 lower middle,
    # 5 upper output, 6 lower output.
    x, cur = nodal(6, [(1, 3, ya), (3, 5, yc), (2, 4, yla), (4, 6, ylc), (3, 4, ys), (1, 5, pu),
                       (2, 6, pl), (5, 6, g)], (1, 2), g, 5)
    emit('balancedt', str(i), flat([ya, yc, yla, ylc, ys, pu, pl, g, x[4] - x[5], 1 / cur]))
    ra, rb, rcc, rd = (rng.uniform(0.1, 3.0) for _ in range(4))
    z4, z5, z6, zl = rc(), rc(), rc(), rc()
    # Balanced compensation: 1 upper input, 2 lower input, 3 upper arm node, 4 lower arm
    # node, 5 upper output, 6 lower output; z4 between the arm nodes, z5 and z6 bridging.
    x, cur = nodal(6, [(1, 3, 1 / ra), (3, 5, 1 / rb), (2, 4, 1 / rcc), (4, 6, 1 / rd),
                       (3, 4, 1 / z4), (1, 5, 1 / z5), (2, 6, 1 / z6), (5, 6, 1 / zl)], (1, 2), zl, 5)
    emit('balancedcomp', str(i), [ra, rb, rcc, rd] + flat([z4, z5, z6, zl, x[4] - x[5], 1 / cur]))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'data', 'analysis.txt'), 'w') as f:
    f.write('# Written by gen_analysis_reference.py: nodal analyses of passive circuits.\n')
    f.write('\n'.join(OUT) + '\n')
