#!/usr/bin/env python3
"""Transfer functions of small passive circuits, exact, written to data/transfer.txt.

Each circuit is a netlist (nodes, 0 the return line) whose modified nodal equations, with
one branch current per coil and mutual inductance between coupled coils, sympy solves
exactly in s with the element values as exact rationals. The load voltage over the source
voltage (or over the source current) is cancelled and its denominator made monic.

Lines: "transfer <case> <numerator degree> n0 n1 ... <denominator degree> d0 d1 ..."
(ascending powers of s).
"""
import math
import os

import sympy as sp

S = sp.symbols('s')


def exact(x):
    if isinstance(x, sp.Basic):
        return x
    return sp.Rational(repr(float(x))) if not isinstance(x, str) else sp.Rational(x)


def transfer(elements, nodes, source, load):
    """elements: (kind, a, b, value) with kind R, C, L; ('K', i, j, k) couples coils i and
    j (indices into the list). source: ('V', node, rs) or ('I', node, rs); load: (p, q, rl)
    across nodes p and q. Returns V(p) - V(q) over E or I."""
    coils = [i for i, e in enumerate(elements) if e[0] == 'L']
    size = nodes + len(coils) + 1
    A = sp.zeros(size, size)
    b = sp.zeros(size, 1)

    def stamp(p, q, y):
        for u, v, sg in ((p, p, 1), (q, q, 1), (p, q, -1), (q, p, -1)):
            if u and v:
                A[u - 1, v - 1] += sg * y

    col = {c: nodes + j for j, c in enumerate(coils)}
    for i, e in enumerate(elements):
        if e[0] == 'R':
            stamp(e[1], e[2], 1 / exact(e[3]))
        elif e[0] == 'C':
            stamp(e[1], e[2], S * exact(e[3]))
        elif e[0] == 'L':
            k = col[i]
            if e[1]:
                A[e[1] - 1, k] += 1
                A[k, e[1] - 1] += 1
            if e[2]:
                A[e[2] - 1, k] -= 1
                A[k, e[2] - 1] -= 1
            A[k, k] -= S * exact(e[3])
    for e in elements:
        if e[0] == 'K':
            i, j = e[1], e[2]
            m = exact(e[3]) * sp.sqrt(exact(elements[i][3]) * exact(elements[j][3]))
            A[col[i], col[j]] -= S * m
            A[col[j], col[i]] -= S * m
    kind, node, rs = source
    p, q, rl = load
    stamp(p, q, 1 / exact(rl))
    e = size - 1
    if kind == 'V' and rs:
        stamp(node, 0, 1 / exact(rs))
        b[node - 1] = 1 / exact(rs)
        A[e, e] = 1
    elif kind == 'V':
        A[node - 1, e] += 1
        A[e, node - 1] += 1
        b[e] = 1
    else:
        if rs:
            stamp(node, 0, 1 / exact(rs))
        b[node - 1] = 1
        A[e, e] = 1
    x = A.LUsolve(b)
    v = (x[p - 1] if p else 0) - (x[q - 1] if q else 0)
    num, den = sp.fraction(sp.cancel(sp.radsimp(sp.together(v))))
    num, den = sp.Poly(num, S), sp.Poly(den, S)
    lead = den.LC()
    return [c / lead for c in reversed(num.all_coeffs())], [c / lead for c in reversed(den.all_coeffs())]


def butterworth(n):
    return [2 * math.sin((2 * k - 1) * math.pi / (2 * n)) for k in range(1, n + 1)]


CASES = {}
CASES['seriesL'] = ([('L', 1, 2, 2)], 2, ('V', 1, 1), (2, 0, 1))
CASES['shuntC'] = ([('C', 1, 0, 1)], 1, ('V', 1, 1), (1, 0, 1))
CASES['shuntCcurrent'] = ([('C', 1, 0, 1)], 1, ('I', 1, 0), (1, 0, 1))
g = butterworth(5)
CASES['bw5'] = ([('L', 1, 2, g[0]), ('C', 2, 0, g[1]), ('L', 2, 3, g[2]), ('C', 3, 0, g[3]), ('L', 3, 4, g[4])],
                4, ('V', 1, 1), (4, 0, 1))
# The elliptic n 5 ladder (1 dB, ratio 1.5) from the source: coil, series-resonant arm,
# coil, arm, coil.
E5 = ['1.97686686791090256713446391861', '0.188244495079210867033181797007', '0.976937757376589106701452627442',
      '2.49160618877035763777172680716', '0.519498926963115681194517554423', '0.793617873361190499289787847981',
      '1.71889081248071997649215717852']
CASES['elliptic5'] = ([('L', 1, 2, E5[0]), ('L', 2, 5, E5[1]), ('C', 5, 0, E5[2]), ('L', 2, 3, E5[3]),
                       ('L', 3, 6, E5[4]), ('C', 6, 0, E5[5]), ('L', 3, 4, E5[6])], 6, ('V', 1, 1), (4, 0, 1))
# The Butterworth n 3 band pass at centre 1, width 0.5: series LC, parallel tank, series LC.
CASES['bandpass3'] = ([('L', 1, 2, 2), ('C', 2, 3, '0.5'), ('C', 3, 0, 4), ('L', 3, 0, '0.25'), ('L', 3, 4, 2),
                       ('C', 4, 5, '0.5')], 5, ('V', 1, 1), (5, 0, 1))
# The capacitor-form all-pass section of 0.4 + j0.9: series C Q/w, a shunt series branch
# L Q/(2w), C 2Q/(w(Q^2 - 1)), an inductor bridge 2/(w Q).
sig, om = sp.Rational(4, 10), sp.Rational(9, 10)
w0 = sp.sqrt(sig * sig + om * om)
Q = w0 / (2 * sig)
CASES['allpassC'] = ([('C', 1, 2, Q / w0), ('L', 2, 4, Q / (2 * w0)), ('C', 4, 0, 2 * Q / (w0 * (Q * Q - 1))),
                      ('C', 2, 3, Q / w0), ('L', 1, 3, 2 / (w0 * Q))], 4, ('V', 1, 1), (3, 0, 1))
# The inductor form of 0.8 + j0.3: halved coils coupled with k 1, the arm raised by the
# half, a capacitor bridge Q/(2w).
sig, om = sp.Rational(8, 10), sp.Rational(3, 10)
w0 = sp.sqrt(sig * sig + om * om)
Q = w0 / (2 * sig)
a = (1 - Q * Q) / (1 + Q * Q)
bb = (1 + Q * Q) / (2 * w0 * Q)
Lh = bb * (a + 1) / 2
arm = (bb * (1 - a) - 2 * Lh) / 2 + Lh
CASES['allpassL'] = ([('L', 1, 2, Lh), ('L', 2, 4, arm), ('C', 4, 0, 2 / (w0 * Q)), ('L', 2, 3, Lh),
                      ('C', 1, 3, Q / (2 * w0)), ('K', 0, 3, 1)], 4, ('V', 1, 1), (3, 0, 1))
# A constant-resistance lattice, series coils 1.3 and cross capacitors 1.3 (the upper
# input 1 behind the source, the lower input the return line), outputs 2 and 3.
CASES['lattice'] = ([('L', 1, 2, '1.3'), ('L', 0, 3, '1.3'), ('C', 0, 2, '1.3'), ('C', 1, 3, '1.3')], 3,
                    ('V', 1, 1), (2, 3, 1))

lines = ['# Written by gen_transfer_reference.py: exact nodal transfer functions.']
for name, (els, nodes, src, ld) in CASES.items():
    num, den = transfer(els, nodes, src, ld)
    fmt = lambda cs: ' '.join(sp.N(c, 30).__str__() for c in cs)
    lines.append('transfer %s %d %s %d %s' % (name, len(num) - 1, fmt(num), len(den) - 1, fmt(den)))
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'data', 'transfer.txt'), 'w') as f:
    f.write('\n'.join(lines) + '\n')
