#!/usr/bin/env python3
"""Element values of elliptic (Cauer) ladders at 50 digits, written to data/ladders.txt.

The design is built from its definition alone: |H(jw)|^2 = 1 / (1 + e^2 R(w)^2) with R the
elliptic rational function of order n and selectivity k = 1/ratio (zeros cd((2i-1)K/n, k) in
the pass band, poles 1/(k cd(...)) in the stop band, |R(1)| = 1). With equal terminations
(Rs = RL = 1) Feldtkeller's identity gives the reflection coefficient rho = e F / D, F the
numerator of R in s; D holds the left-half-plane roots of P(s)P(-s) + e^2 F(s)F(-s). The
driving-point function Z = (D + e F)/(D - e F) (numerator of higher degree) is expanded by
zero shifting: a partial removal of the pole at infinity that makes the rest vanish at the
zero, the resonant pole pair of the reciprocal, and the full removal at the last element.

Lines: "elliptic <name> g_n g_(n-1) ... g_1": element n (next to the load) first, a
resonant arm as its L and C; also "attenuation <name> dB" at the stop-band edge.

For the designs of high order, whose ladders depend on the order in which the search takes
the zeros, the table holds what any order must realise: "gain <name> ..." the transducer
gain at the 50 frequencies w_i = 10^(-1.5 + 3 i / 49), i = 0..49, and "zeros <name> ..."
the transmission zeros. The elliptic gain is 1 / (1 + e^2 R(w)^2); the inverse Chebyshev
one (stop-band edge `ratio`, 3 dB at w = 1) is t / (1 + t) with
t = T_n(ratio / w)^2 / T_n(ratio)^2 and zeros ratio / cos((2i - 1) pi / 2n).

Bessel ladders ("bessel <name> g_n ... g_1", from the load end): D(s) = theta_n(u s) / u^n
with theta_n the reverse Bessel polynomial from its factorial closed form
(2n - k)! / (2^(n-k) k! (n-k)!) and u^n = theta_n(0) (unit constant term); the transducer
gain is K D(0)^2 / |D(jw)|^2 with K = 4 r / (1 + r)^2, r = Rs/RL; F holds the left roots of
D(s)D(-s) - K D(0)^2 (one of the double root at the origin for equal terminations), and
Z = (D + F)/(D - F) is expanded at infinity. "gain bessel_<name>" rows hold that gain at the
50 frequencies above.
"""
from math import factorial
import mpmath as mp

mp.mp.dps = 50


def pmul(a, b):
    out = [mp.mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def padd(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def pscale(a, x):
    return [c * x for c in a]


def mirror(a):  # p(-s)
    return [c * (-1) ** i for i, c in enumerate(a)]


def trim(a):
    while len(a) > 1 and abs(a[-1]) < mp.mpf(10) ** (-40) * max(abs(c) for c in a):
        a = a[:-1]
    return a


def peval(a, s):
    return sum(c * s ** i for i, c in enumerate(a))


def from_roots(roots):
    p = [mp.mpf(1)]
    for r in roots:
        p = pmul(p, [-r, 1])
    return [mp.re(c) for c in p]


def pdiv(a, b):
    a = list(a)
    q = [mp.mpf(0)] * max(1, len(a) - len(b) + 1)
    while len(a) >= len(b):
        f = a[-1] / b[-1]
        k = len(a) - len(b)
        q[k] = f
        for i, c in enumerate(b):
            a[i + k] -= f * c
        a = a[:-1]
    return q, (a if a else [mp.mpf(0)])


def elliptic(n, ripple_db, ratio):
    k = 1 / mp.mpf(ratio)
    K = mp.ellipk(k ** 2)
    e = mp.sqrt(mp.power(10, mp.mpf(ripple_db) / 10) - 1)
    zs = [mp.ellipfun('cd', (2 * i - 1) * K / n, m=k ** 2) for i in range(1, n // 2 + 1)]
    ps = [1 / (k * z) for z in zs]
    # F(s) = s * prod(s^2 + z^2), P(s) = prod(s^2 + p^2) (odd n), scaled so that |R(1)| = 1.
    F, P = [mp.mpf(0), mp.mpf(1)], [mp.mpf(1)]
    for z, p in zip(zs, ps):
        F = pmul(F, [z ** 2, 0, 1])
        P = pmul(P, [p ** 2, 0, 1])
    c = abs(peval(P, 1j)) / abs(peval(F, 1j))
    F = pscale(F, c)
    M = padd(pmul(P, mirror(P)), pscale(pmul(F, mirror(F)), e ** 2))
    roots = mp.polyroots(list(reversed(M)), maxsteps=400, extraprec=400)
    D = from_roots([r for r in roots if mp.re(r) < 0])
    # Scale D so that |H(0)| = 1: H = P(0)/D(0) for the odd orders here.
    D = pscale(D, P[0] / D[0])
    rho_num = pscale(F, e)
    atten = 10 * mp.log10(abs(peval(D, 1j * ratio)) ** 2 / abs(peval(P, 1j * ratio)) ** 2)
    return D, rho_num, zs, ps, atten


def cauer(D, Fe, order_of_zeros):
    num, den = trim(padd(D, Fe)), trim(padd(D, pscale(Fe, -1)))
    if len(den) > len(num):
        num, den = den, num
    values = []
    zeros = list(order_of_zeros)
    while len(num) > 1:
        if zeros:
            w = zeros.pop(0)
            s = 1j * w
            v = mp.re(peval(num, s) / peval(den, s) / s)
            values.append(v)
            num = trim(padd(num, pscale(pmul([0, v], den), -1)))
            # Y = den/num has poles at +-jw: Y = K s/(s^2 + w^2) + Y2 with num = q (s^2 + w^2).
            q, _ = pdiv(num, [w ** 2, 0, 1])
            K = mp.re(peval(den, s) / (peval(q, s) * s))
            values.append((1 / K, K / w ** 2))  # series L and C of the shunt branch
            # Y2 = (den - K s q)/num = rest/(s^2 + w^2) over q: Z of the rest = q / rest'.
            rest = trim(padd(den, pscale(pmul([0, K], q), -1)))
            rest_q, _ = pdiv(rest, [w ** 2, 0, 1])
            num, den = q, rest_q
        else:
            qt, r = pdiv(num, den)
            values.append(qt[1] if len(qt) > 1 else qt[0])
            num, den = den, trim(r)
            if len(num) == 1:
                break
    return values


def grid():
    return [mp.power(10, mp.mpf(-1.5) + 3 * mp.mpf(i) / 49) for i in range(50)]


def chebyshev_poly(n, x):
    return mp.cosh(n * mp.acosh(x)) if x >= 1 else mp.cos(n * mp.acos(x))


def inverse_chebyshev_gain(n, ratio):
    rho = mp.mpf(ratio)
    out = []
    for w in grid():
        t = chebyshev_poly(n, rho / w) ** 2 / chebyshev_poly(n, rho) ** 2
        out.append(t / (1 + t))
    zeros = [rho / mp.cos((2 * i - 1) * mp.pi / (2 * n)) for i in range(1, n // 2 + 1)]
    return out, zeros


def elliptic_gain(n, ripple_db, ratio):
    D, Fe, zs, ps, atten = elliptic(n, ripple_db, ratio)
    k = 1 / mp.mpf(ratio)
    P = [mp.mpf(1)]
    for p in ps:
        P = pmul(P, [p ** 2, 0, 1])
    out = []
    for w in grid():
        r2 = abs(peval(Fe, 1j * w)) ** 2 / abs(peval(P, 1j * w)) ** 2
        out.append(1 / (1 + r2))
    return out, ps


def bessel_denominator(n):
    theta = [mp.mpf(factorial(2 * n - k)) / (2 ** (n - k) * factorial(k) * factorial(n - k)) for k in range(n + 1)]
    u = theta[0] ** (mp.mpf(1) / n)
    return [c * u ** k / u ** n for k, c in enumerate(theta)]


def bessel(n, r):
    D = bessel_denominator(n)
    K = 4 * r / (1 + r) ** 2
    M = padd(pmul(D, mirror(D)), [-K * D[0] ** 2])
    w_roots = mp.polyroots(list(reversed([M[2 * k] for k in range(n + 1)])), maxsteps=500, extraprec=500)
    F = [mp.mpf(1)]
    for x in w_roots:
        s = mp.sqrt(x)
        F = pmul(F, [s if mp.re(s) > 0 else -s, 1])  # the factor (s - root), root on the left
    F = [mp.re(c) for c in F]
    num, den = padd(D, F), padd(D, pscale(F, -1))[:n]
    values = []
    while len(num) > 1:
        q, rest = pdiv(num, den)
        values.append(q[-1])
        num, den = den, trim(rest)
    gain = [K * D[0] ** 2 / abs(peval(D, 1j * w)) ** 2 for w in grid()]
    return values, gain


def fmt(v):
    if isinstance(v, tuple):
        return " ".join(mp.nstr(x, 30) for x in v)
    return mp.nstr(v, 30)


def main():
    lines = [__doc__.strip().replace("\n", "\n# ").join(["# ", ""])]
    cases = [("n3", 3, 0.5, 1.5), ("n5", 5, 1.0, 1.5)]
    for name, n, rp, ratio in cases:
        D, Fe, zs, ps, atten = elliptic(n, rp, ratio)
        lines.append("attenuation %s %s" % (name, mp.nstr(atten, 30)))
        lines.append("zeros %s %s" % (name, " ".join(mp.nstr(p, 30) for p in ps)))
        orders = [list(ps)] if len(ps) == 1 else [list(ps), list(reversed(ps))]
        for j, order in enumerate(orders):
            vals = cauer(D, Fe, order)
            lines.append("elliptic %s_%d %s" % (name, j, " ".join(fmt(v) for v in vals)))
    for name, (gain, zeros) in (("cheby2_n15", inverse_chebyshev_gain(15, 1.5)),
                                ("cheby2_n17", inverse_chebyshev_gain(17, 1.5)),
                                ("cheby2_n19", inverse_chebyshev_gain(19, 1.5)),
                                ("elliptic_n15", elliptic_gain(15, 0.5, 1.5))):
        lines.append("gain %s %s" % (name, " ".join(mp.nstr(g, 30) for g in gain)))
        lines.append("zeros %s %s" % (name, " ".join(mp.nstr(z, 30) for z in zeros)))
    for name, n, r in (("n3", 3, 1), ("n5", 5, 1), ("n10", 10, 1), ("n15", 15, 1), ("n20", 20, 1),
                       ("n15_half", 15, mp.mpf(1) / 2), ("n20_half", 20, mp.mpf(1) / 2)):
        values, gain = bessel(n, mp.mpf(r))
        lines.append("bessel %s %s" % (name, " ".join(fmt(v) for v in values)))
        if n >= 15:
            lines.append("gain bessel_%s %s" % (name, " ".join(mp.nstr(g, 30) for g in gain)))
    with open(__file__.rsplit("/", 1)[0] + "/data/ladders.txt", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
