#!/usr/bin/python3
"""Reference table for the Bessel, delay and matched prototype tests:
tests/prototype/data/delayfamily.txt.

Run with Debian's python3 (scipy, mpmath): /usr/bin/python3 gen_delay_reference.py
Values come from scipy's besselap and from mpmath at 40 digits; none from the program.

Line formats (roots as re im pairs):
  besselmag n : poles of besselap(n, 'mag')
  besseldelay n : poles of besselap(n, 'delay') / pi
  cutoff n_A : x with |theta_n(0)/theta_n(j x)| = 10^(-A/20), theta_n phase-normalised
  stopband n : x with |H(j x)| = 1/sqrt 2 for H = (D(s) - D(-s))/(s D(s)) / H(0), then the
               positive zero frequencies of H(s/x)
"""
import os

import mpmath as mp
from scipy import signal

mp.mp.dps = 40
here = os.path.dirname(os.path.abspath(__file__))
out = open(os.path.join(here, "data", "delayfamily.txt"), "w")


def emit(key, label, values):
    out.write("%s %s %s\n" % (key, label, " ".join(mp.nstr(mp.mpf(v), 30) for v in values)))


def flat(roots):
    v = []
    for r in sorted(roots, key=lambda z: (z.real, z.imag)):
        v += [r.real, r.imag]
    return v


def bessel_theta(n):
    # reverse Bessel polynomial, ascending coefficients, then phase normalised
    c = [mp.factorial(2 * n - k) / (2 ** (n - k) * mp.factorial(k) * mp.factorial(n - k)) for k in range(n + 1)]
    w = c[0] ** (mp.mpf(1) / n)
    return [ck * w ** (k - n) for k, ck in enumerate(c)]  # monic, constant 1


def peval(c, s):
    return sum(ck * s ** k for k, ck in enumerate(c))


def bisect(f, a, b):
    """The sign change of f on [a, b] (f(a) > 0 > f(b)) to the working precision."""
    for _ in range(200):
        m = (a + b) / 2
        if f(m) > 0:
            a = m
        else:
            b = m
    return (a + b) / 2


for n in range(1, 21):
    emit("besselmag", str(n), flat(signal.besselap(n, norm="mag")[1]))
    emit("besseldelay", str(n), flat(signal.besselap(n, norm="delay")[1] / mp.pi))

for n in (1, 3, 5, 12, 20):
    theta = bessel_theta(n)
    for A in ("3", "3.0102999566398", "1", "0.001", "300"):
        t = mp.power(10, -mp.mpf(A) / 20)
        f = lambda u: mp.log(abs(theta[0] / peval(theta, mp.mpc(0, mp.exp(u))))) - mp.log(t)
        u = bisect(f, mp.mpf(-40), mp.mpf(40))
        emit("cutoff", "%d_%s" % (n, A), [mp.exp(u)])

for n in (3, 4, 5):
    d = bessel_theta(n)
    num = [2 * d[k + 1] if (k + 1) % 2 == 1 else mp.mpf(0) for k in range(n)]
    while num[-1] == 0:
        num.pop()
    h0 = num[0] / d[0]
    H = lambda s: peval(num, s) / peval(d, s) / h0
    u = bisect(lambda u: abs(H(mp.mpc(0, mp.exp(u)))) - 1 / mp.sqrt(2), mp.mpf(-3), mp.mpf(0.9))
    x = mp.exp(u)
    zs = [r for r in mp.polyroots(list(reversed(num)), maxsteps=200, extraprec=200) if mp.im(r) > 0]
    emit("stopband", str(n), [x] + sorted(mp.im(z) / x for z in zs))
out.close()
