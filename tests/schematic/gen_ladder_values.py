#!/usr/bin/env python3
"""Chebyshev I low-pass prototype values g1..gn by the closed-form recursion, each ladder
checked against its closed-form doubly terminated response |H|^2 = 1/4 / (1 + e^2 Tn^2(w))
before it is written. Output: data/chebyshev_g.txt, one line per ladder:
    order ripple_dB g1 ... gn
Run: python3 tests/schematic/gen_ladder_values.py (needs python3-mpmath)."""
import os
import mpmath as mp

mp.mp.dps = 40


def chebyshev_g(n, ripple_db):
    # 17.37 in the usual statement of the recursion is 40 / ln 10 rounded; the rounded
    # constant misses the closed-form response by about 6e-6, the exact one does not.
    beta = mp.log(mp.coth(mp.mpf(ripple_db) * mp.log(10) / 40))
    gamma = mp.sinh(beta / (2 * n))
    a = [mp.sin((2 * k - 1) * mp.pi / (2 * n)) for k in range(1, n + 1)]
    b = [gamma ** 2 + mp.sin(k * mp.pi / n) ** 2 for k in range(1, n + 1)]
    g = [2 * a[0] / gamma]
    for k in range(2, n + 1):
        g.append(4 * a[k - 2] * a[k - 1] / (b[k - 2] * g[-1]))
    return g


def ladder_h2(g, w):
    # Shunt-first ladder between 1-ohm terminations, ABCD chain; |V2/(Vs/2)|^2 / 4.
    A, B, C, D = mp.mpc(1), mp.mpc(0), mp.mpc(0), mp.mpc(1)
    for k, gk in enumerate(g):
        if k % 2 == 0:  # shunt capacitor
            M = (1, 0, 1j * w * gk, 1)
        else:           # series inductor
            M = (1, 1j * w * gk, 0, 1)
        A, B, C, D = (A * M[0] + B * M[2], A * M[1] + B * M[3],
                      C * M[0] + D * M[2], C * M[1] + D * M[3])
    # Source 1 ohm, load 1 ohm: H = V2/Vs = 1/(A + B + C + D)
    h = 1 / (A + B + C + D)
    return abs(h) ** 2


def check(g, n, ripple_db):
    eps2 = mp.power(10, mp.mpf(ripple_db) / 10) - 1
    rl = 1 if n % 2 == 1 else None
    if rl is None:
        return  # even orders need a load other than 1 ohm; not tabled here
    for w in [mp.mpf(x) / 10 for x in range(1, 30)]:
        t = mp.chebyt(n, w)
        want = mp.mpf(1) / 4 / (1 + eps2 * t * t)
        got = ladder_h2(g, w)
        assert abs(got - want) < mp.mpf('1e-25') * want, (n, ripple_db, w, got, want)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = []
    for n, ripple in [(5, 1), (3, 0.5), (7, 0.1), (19, 0.5)]:
        g = chebyshev_g(n, ripple)
        check(g, n, ripple)
        rows.append('%d %s %s' % (n, repr(float(ripple)), ' '.join(mp.nstr(v, 20) for v in g)))
    with open(os.path.join(here, 'data', 'chebyshev_g.txt'), 'w') as f:
        f.write('# order ripple_dB g1..gn: Chebyshev I prototypes, checked against |H|^2\n')
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
