#!/usr/bin/python3
"""Reference table for the prototype tests: tests/prototype/data/prototypes.txt.

Run with Debian's python3 (scipy, mpmath, sympy): /usr/bin/python3 gen_prototype_reference.py
Every value comes from scipy's analog prototypes, numpy's Chebyshev conversion or an
independent closed form evaluated with mpmath at 40 digits; none comes from the program.

Line formats (coefficients ascending, roots as re im pairs):
  butter n : poles               cheb1 n rp : poles
  chebpoly n : coefficients      bessel n : monic besselap(n, 'phase') denominator
  gauss n : normalised Gaussian denominator (left-half-plane roots of sum (-s^2)^i/i!)
  gcheb label : num/den of K (|K(j)| = 1), poles of H, then kmag w |K(jw)| lines
  design label : poles of H for a characteristic function given in the label's comment
"""
import math
import os

import mpmath as mp
import numpy as np
from numpy.polynomial import chebyshev as C
from scipy import signal

mp.mp.dps = 40
here = os.path.dirname(os.path.abspath(__file__))
out = open(os.path.join(here, "data", "prototypes.txt"), "w")


def fmt(x):
    return mp.nstr(mp.mpf(x), 30, min_fixed=-5, max_fixed=5) if not isinstance(x, float) else repr(x)


def emit(key, label, values):
    out.write("%s %s %s\n" % (key, label, " ".join(fmt(v) for v in values)))


def emit_roots(key, label, roots):
    flat = []
    for r in sorted(roots, key=lambda z: (float(mp.re(z)), float(mp.im(z)))):
        flat += [mp.re(r), mp.im(r)]
    emit(key, label, flat)


def pmul(a, b):
    r = [mp.mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            r[i + j] += x * y
    return r


def padd(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def pscale(a, k):
    return [k * x for x in a]


def mirror(a):
    return pmul(a, [x if i % 2 == 0 else -x for i, x in enumerate(a)])


def peval(a, s):
    return sum(c * s ** i for i, c in enumerate(a))


def lhp_poles(num, den, eps):
    """Left-half-plane roots of D(s)D(-s) + eps^2 N(s)N(-s)."""
    p = padd(mirror(den), pscale(mirror(num), mp.mpf(eps) ** 2))
    while abs(p[-1]) == 0:
        p.pop()
    roots = mp.polyroots(list(reversed(p)), maxsteps=400, extraprec=400)
    return [r for r in roots if mp.re(r) < 0]


# 1. Closed forms against scipy.
for n in range(1, 21):
    z, p, k = signal.buttap(n)
    emit_roots("butter", str(n), [mp.mpc(complex(x)) for x in p])
    for rp in (0.1, 1, 3):
        z, p, k = signal.cheb1ap(n, rp)
        emit_roots("cheb1", "%d_%s" % (n, rp), [mp.mpc(complex(x)) for x in p])

# 2. C_n = |cheb2poly(T_n)|.
for n in range(0, 21):
    coef = C.cheb2poly([0] * n + [1])
    emit("chebpoly", str(n), [int(abs(round(c))) for c in coef])

# 8. Bessel (phase normalised, monic) and Gaussian polynomials.
for n in range(1, 21):
    b, a = signal.besselap(n, norm="phase")[1], None
    poles = signal.besselap(n, norm="phase")[1]
    poly = [mp.mpf(1)]
    for r in poles:
        poly = pmul(poly, [-mp.mpc(complex(r)), 1])
    emit("bessel", str(n), [mp.re(c) for c in poly])
for n in range(1, 21):
    series = []
    for i in range(n + 1):
        series += [mp.mpf((-1) ** i) / mp.factorial(i), 0]
    series.pop()
    roots = mp.polyroots(list(reversed(series)), maxsteps=800, extraprec=800)
    poly = [mp.mpf(1)]
    for r in roots:
        if mp.re(r) < 0:
            poly = pmul(poly, [-r, 1])
    poly = [mp.re(c) for c in poly]
    w = abs(poly[0]) ** (mp.mpf(1) / n)
    poly = [c / w ** (n - j) for j, c in enumerate(poly)]
    emit("gauss", str(n), poly)
    emit("gaussatten", str(n), [-20 * mp.log10(abs(1 / peval(poly, mp.mpc(0, 1)) * poly[0]))])


# 3. Generalised Chebyshev: K(w) = cosh(sum acosh x_k(w)), as a polynomial in w built from
# (1/2)[prod(c_k + d_k w') + prod(c_k - d_k w')], w'^2 = w^2 - 1.
def generalised_chebyshev(n, zeros):
    # factors: (c, d) polynomials in w with x = c + d w' ; zero pair at wk gives two factors
    # (w -+ 1/wk) + sqrt(1 - 1/wk^2) w' over (1 -+ w/wk); a zero at infinity w + w'.
    facs = []
    den = [mp.mpf(1)]
    for wk in zeros:
        wk = mp.mpf(wk)
        d = mp.sqrt(1 - 1 / wk ** 2)
        facs.append(([-1 / wk, 1], d))
        facs.append(([1 / wk, 1], d))
        den = pmul(den, [1, 0, 1 / wk ** 2])  # (1 - w^2/wk^2) at w = s/j: 1 + s^2/wk^2
    for _ in range(n - 2 * len(zeros)):
        facs.append(([0, 1], mp.mpf(1)))
    # expand prod (c + d q) as a polynomial in q with polynomial coefficients in w
    terms = {0: [mp.mpf(1)]}
    for c, d in facs:
        new = {}
        for k, v in terms.items():
            new[k] = padd(new.get(k, [0]), pmul(v, c))
            new[k + 1] = padd(new.get(k + 1, [0]), pscale(v, d))
        terms = new
    # keep even powers of q, q^2 = w^2 - 1
    poly = [mp.mpf(0)]
    q2 = [-1, 0, 1]
    for k, v in terms.items():
        if k % 2 == 0:
            t = v
            for _ in range(k // 2):
                t = pmul(t, q2)
            poly = padd(poly, t)
    # polynomial in w -> in s (w = s/j): coefficient i times j^-i; the result is real up to
    # a common factor j^-n, so take |.| with the sign of the leading term positive.
    num_s = []
    for i, c in enumerate(poly):
        num_s.append(c * mp.mpc(0, -1) ** i)
    phase = mp.mpc(0, -1) ** n
    num_s = [mp.re(c / phase) for c in num_s]
    # D = prod(s^2 + wk^2): rescale so K = N/D keeps |K| values
    scale = mp.mpf(1)
    for wk in zeros:
        scale *= mp.mpf(wk) ** 2
    num_s = [c * scale for c in num_s]
    dpoly = [mp.mpf(1)]
    for wk in zeros:
        dpoly = pmul(dpoly, [mp.mpf(wk) ** 2, 0, 1])
    kj = abs(peval(num_s, mp.mpc(0, 1)) / peval(dpoly, mp.mpc(0, 1)))
    num_s = [c / kj for c in num_s]
    return num_s, dpoly, facs


def kmag_closed(w, n, zeros):
    w = mp.mpf(w)
    total = mp.acosh(w) if n > 2 * len(zeros) else 0
    total = (n - 2 * len(zeros)) * mp.acosh(mp.mpc(w))
    for wk in zeros:
        wk = mp.mpf(wk)
        total += mp.acosh(mp.mpc((w - 1 / wk) / (1 - w / wk))) + mp.acosh(mp.mpc((w + 1 / wk) / (1 + w / wk)))
    return abs(mp.cosh(total))


def eps_of(rp):
    return mp.sqrt(mp.power(10, mp.mpf(rp) / 10) - 1)


for label, n, zeros, rp in (("n5z32", 5, [2, 3], 1), ("n6z15", 6, [1.5], 0.5), ("n7z125", 7, [1.25, 4], 0.1)):
    num, den, _ = generalised_chebyshev(n, zeros)
    emit("gchebnum", label, num)
    emit("gchebden", label, den)
    emit_roots("gchebpoles", label, lhp_poles(num, den, eps_of(rp)))
    for i in range(81):
        w = mp.mpf(i) / 20
        if any(abs(w - z) < 0.02 for z in zeros):
            continue
        emit("gchebk", label, [w, kmag_closed(w, n, zeros)])

# 4. Even-order Chebyshev I: T_n(sqrt(W^2 (1 - a^2) + a^2)), a = cos((n-1) pi / (2n)).
for n, rp in ((4, 1), (6, 0.5), (8, 2)):
    a = mp.cos((n - 1) * mp.pi / (2 * n))
    tn = [mp.mpf(c) for c in C.cheb2poly([0] * n + [1])]  # in x, even
    # x^2 = (1 - a^2) W^2 + a^2 with W^2 = -s^2: x^2 = a^2 - (1 - a^2) s^2
    x2 = [a ** 2, 0, -(1 - a ** 2)]
    poly = [mp.mpf(0)]
    for k in range(0, n + 1, 2):
        t = [tn[k]]
        for _ in range(k // 2):
            t = pmul(t, x2)
        poly = padd(poly, t)
    emit("evenshift", str(n), [a ** 2])
    emit_roots("evenpoles", "%d_%s" % (n, rp), lhp_poles(poly, [1], eps_of(rp)))

# 5. Butterworth with zeros 1.5 and 2 (a third ratio 3 is not used at order 4).
num = [0, 0, 0, 0, 1]
den = pmul([2.25, 0, 1], [4, 0, 1])
kj = abs(peval(num, mp.mpc(0, 1)) / peval(den, mp.mpc(0, 1)))
emit("butterzk", "n4", [kj])
emit_roots("butterzpoles", "n4", lhp_poles([c / kj for c in num], den, 1))

# 6. Asymmetric Butterworth n = 4, h = 2, B = 0.5: K = c ((f s)^2 + 1)^3 / (B^2 s^2) with
# both edges at half power (|K| = 1).
B = mp.mpf("0.5")
lo = (mp.sqrt(4 + B ** 2) - B) / 2
hi = lo + B


def asym_k(c, f, w):
    s = mp.mpc(0, w)
    return c * ((f * s) ** 2 + 1) ** 3 / (B ** 2 * s ** 2)


c, f = mp.findroot(lambda c, f: [abs(asym_k(c, f, lo)) - 1, abs(asym_k(c, f, hi)) - 1], (2, 1))
emit("asymbutter", "cf", [c, f, 1 / f, lo, hi])
num = [c]
for _ in range(3):
    num = pmul(num, [1, 0, f ** 2])
emit_roots("asymbutterpoles", "n4h2", lhp_poles(num, [0, 0, B ** 2], 1))

# 7. Asymmetric Chebyshev I n = 4, h = 2, rp = 1: K(jw) = cos(4 atan eta + 2 atan(eta/x)),
# eta = sqrt((x^2 - x w^2)/(x w^2 - 1)), x = hi/lo. K = N/s^2, N of degree 6 and even:
# N(jw) = -w^2 K(jw) is a cubic in w^2, fitted through four points of the closed form.
x = hi / lo


def asym_cheb_k(w):
    w = mp.mpf(w)
    eta = mp.sqrt((x ** 2 - x * w ** 2) / (x * w ** 2 - 1))
    return mp.cos(4 * mp.atan(eta) + 2 * mp.atan(eta / x))


pts = [lo + (hi - lo) * mp.mpf(k) / 5 for k in (1, 2, 3, 4)]
A = mp.matrix([[(pt ** 2) ** j for j in range(4)] for pt in pts])
rhs = mp.matrix([-(pt ** 2) * asym_cheb_k(pt) for pt in pts])
sol = mp.lu_solve(A, rhs)
# N(jw) = sum sol_j w^(2j) -> in s: coefficient of s^(2j) is sol_j (-1)^j
num = []
for j in range(4):
    num += [sol[j] * (-1) ** j, 0]
num.pop()
scale = abs(peval(num, mp.mpc(0, hi)) / peval([0, 0, 1], mp.mpc(0, hi)))
num = [v / scale for v in num]
emit("asymchebnum", "n4h2", num)
emit_roots("asymchebpoles", "n4h2", lhp_poles(num, [0, 0, 1], eps_of(1)))
for i in range(1, 40):
    w = lo + (hi - lo) * mp.mpf(i) / 40
    emit("asymchebk", "n4h2", [w, abs(asym_cheb_k(w))])
out.close()
