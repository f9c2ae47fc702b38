#!/usr/bin/python3
"""Reference table for the stop-band prototype tests: tests/prototype/data/stopband.txt.

Run with Debian's python3 (scipy, mpmath): /usr/bin/python3 gen_stopband_reference.py
Every value comes from scipy's analog prototypes (cheb2ap, ellipap), from mpmath's
elliptic nome functions at 40 digits, or from root finding on closed forms; none comes
from the program.

Line formats (roots as re im pairs, sorted by real then imaginary part):
  cheb2z n_rho : zeros of cheb2ap(n, rs) times rho      cheb2p n_rho : its poles
  cheb2rs n_rho : rs = 10 log10(1 + T_n(rho)^2)
  cheb2att n_A_c : the ratio for attenuation A and cut-off attenuation c, a, eps
  ellipz n_rho_rp / ellipp n_rho_rp : zeros and poles of ellipap(n, rp, rs),
      rs = 10 log10(1 + (10^(rp/10) - 1)/k1^2), k1 = kfrom(q = qfrom(k = 1/rho)^n)
  elliprs n_rho_rp : rs
  ratio n_rp_A : closed-form series ratio, exact degree-equation ratio, k1^2, and the
      least stop-band attenuation below the pass-band peak of the exact design at the
      closed-form ratio
  hourz n_rho / hourp n_rho : ellipap(n, rp, rs) roots divided by rho, k1 of selectivity
      rho^2, rp = 10 log10(1 + k1), rs = 10 log10(1 + 1/k1)
  hourrr n_rho : rp, rs, and the reflection zeros (ascending, imaginary parts)
  place n_rp_A : closed-form ratio, F with |H(jF)| = -3 dB, ratio / F, attenuation at
      the ratio of the exact design below its pass-band peak
  factor label : F of the factor search reference
  hatten n_A : the Hourglass ratio whose attenuation at it is A
"""
import os

import mpmath as mp
import numpy as np
from scipy import optimize, signal

mp.mp.dps = 40
here = os.path.dirname(os.path.abspath(__file__))
out = open(os.path.join(here, "data", "stopband.txt"), "w")


def fmt(x):
    return repr(float(x)) if isinstance(x, (float, np.floating)) else mp.nstr(mp.mpf(x), 25)


def emit(key, label, values):
    out.write("%s %s %s\n" % (key, label, " ".join(fmt(v) for v in values)))


def emit_roots(key, label, roots):
    flat = []
    for r in sorted(roots, key=lambda z: (round(z.real, 12), z.imag)):
        flat += [float(r.real), float(r.imag)]
    emit(key, label, flat)


def cheb_t(n, x):
    x = mp.mpf(x)
    return mp.cosh(n * mp.acosh(x)) if x >= 1 else mp.cos(n * mp.acos(x))


def k1_of(rho, n):
    return mp.kfrom(q=mp.qfrom(k=1 / mp.mpf(rho)) ** n)


def ellip_rs(n, rho, rp):
    k1 = k1_of(rho, n)
    return 10 * mp.log10(1 + (mp.mpf(10) ** (mp.mpf(rp) / 10) - 1) / k1**2)


def mag(z, p, k, w):
    s = 1j * w
    return abs(k * np.prod([s - x for x in z]) / np.prod([s - x for x in p]))


# Chebyshev II: the stop band at rho with the standard cut-off.
for n in range(1, 21):
    for rho in (1.2, 1.5, 2, 3):
        rs = 10 * mp.log10(1 + cheb_t(n, rho) ** 2)
        z, p, k = signal.cheb2ap(n, float(rs))
        label = "%d_%s" % (n, rho)
        emit("cheb2rs", label, [rs])
        emit_roots("cheb2z", label, z * rho)
        emit_roots("cheb2p", label, p * rho)

# Chebyshev II with the stop band given by its attenuation A and the cut-off attenuation c:
# rho = cosh(acosh(a/eps)/n), a = sqrt(10^(A/10) - 1), eps = sqrt(10^(c/10) - 1).
for n, a, c in [(4, 40, 3.010299956639812), (4, 40, 1), (3, 30, 0.5), (7, 60, 0.1)]:
    eps = mp.sqrt(mp.mpf(10) ** (mp.mpf(c) / 10) - 1)
    aa = mp.sqrt(mp.mpf(10) ** (mp.mpf(a) / 10) - 1)
    emit("cheb2att", "%d_%s_%s" % (n, a, c), [mp.cosh(mp.acosh(aa / eps) / n), aa, eps])

# Elliptic with the stop band at rho.
for n, rho, rp in [(4, 1.5, 1), (5, 2, 1), (8, 1.2, 0.5), (2, 1.5, 1), (3, 2, 1), (6, 1.3, 0.1), (7, 1.5, 0.5),
                   (10, 1.5, 1), (12, 1.2, 0.2)]:
    rs = ellip_rs(n, rho, rp)
    z, p, k = signal.ellipap(n, rp, float(rs))
    label = "%d_%s_%s" % (n, rho, rp)
    emit("elliprs", label, [rs])
    emit_roots("ellipz", label, z)
    emit_roots("ellipp", label, p)


def series_ratio(n, rp, a):
    ep = mp.mpf(10) ** (mp.mpf(rp) / 10) - 1
    es = mp.mpf(10) ** (mp.mpf(a) / 10) - 1
    q = (ep / (16 * es)) ** (mp.mpf(1) / n)
    q0 = mp.findroot(lambda x: x + 2 * x**5 + 15 * x**9 + 150 * x**13 - q, q)
    t = 2 * q0
    u = (1 - t) / (1 + t)
    return 1 / mp.sqrt(1 - u**4)


def exact_ratio(n, rp, a):
    ep = mp.mpf(10) ** (mp.mpf(rp) / 10) - 1
    es = mp.mpf(10) ** (mp.mpf(a) / 10) - 1
    k1 = mp.sqrt(ep / es)
    return 1 / mp.kfrom(q=mp.qfrom(k=k1) ** (mp.mpf(1) / n)), ep / es


def design_a(n, rp, a):
    # The attenuation the closed form is asked for: even orders add the ripple.
    return a + rp if n % 2 == 0 else a


for n, rp, a in [(3, 1, 40), (4, 1, 40), (5, 0.5, 60), (2, 3, 10), (7, 0.1, 80), (9, 1, 100)]:
    aa = design_a(n, rp, a)
    closed = series_ratio(n, rp, aa)
    exact, k1sq = exact_ratio(n, rp, aa)
    rs = ellip_rs(n, closed, rp)
    emit("ratio", "%d_%s_%s" % (n, rp, a), [closed, exact, k1sq, rs])

# Hourglass: selectivity rho^2 centred on 1, power-complementary ripples.
for n, rho in [(5, 2), (4, 1.5), (7, 1.3), (6, 1.1), (3, 2), (9, 1.5), (12, 1.3), (20, 1.1)]:
    k1 = k1_of(mp.mpf(rho) ** 2, n)
    rp = 10 * mp.log10(1 + k1)
    rs = 10 * mp.log10(1 + 1 / k1)
    z, p, k = signal.ellipap(n, float(rp), float(rs))
    label = "%d_%s" % (n, rho)
    emit_roots("hourz", label, z / rho)
    emit_roots("hourp", label, p / rho)
    # Reflection zeros: rho divided by the transmission zeros (one of each pair), and 0
    # for odd orders.
    refl = sorted(rho / abs(x.imag) for x in z if x.imag > 0)
    emit("hourrr", label, [rp, rs] + ([0.0] if n % 2 else []) + refl)

# Cut-off placement of elliptic designs by attenuation, cut-off -3 dB.
for n, rp, a in [(5, 0.5, 60), (3, 1, 40), (4, 1, 40), (7, 0.5, 70)]:
    aa = design_a(n, rp, a)
    closed = float(series_ratio(n, rp, aa))
    rs = float(ellip_rs(n, closed, rp))
    z, p, k = signal.ellipap(n, rp, rs)
    g0 = mag(z, p, k, 0.0)
    f = optimize.brentq(lambda w: 20 * np.log10(mag(z, p, k, w) / g0) + 3.0, 1.0, closed, xtol=1e-15)
    emit("place", "%d_%s_%s" % (n, rp, a), [closed, f, closed / f, mp.mpf(rs) - (rp if n % 2 == 0 else 0)])


# Factor search references: the prototype whose stop band starts at the entered ratio and
# whose cut-off attenuation falls at 1 rad/s, computed directly.
def ellip_factor(n, rp, rho, a):
    def level(f):
        rs = float(ellip_rs(n, rho * f, rp))
        z, p, k = signal.ellipap(n, rp, rs)
        return 20 * np.log10(mag(z, p, k, f) / mag(z, p, k, 0.0)) - a
    return optimize.brentq(level, 1.0 + 1e-9, 1.5, xtol=1e-15)


def gcheb_level(n, rp, zeros, w):
    # The generalised Chebyshev function with finite zero pairs at +-j z, the rest at
    # infinity; |H|^2 = 1/(1 + eps^2 C^2), taken relative to H(0) (|C(0)| is 0 for odd
    # n and 1 for even n, where the prototype peaks at +ripple over H(0) = 1).
    eps2 = mp.mpf(10) ** (mp.mpf(rp) / 10) - 1
    w = mp.mpf(w)
    acc = mp.mpf(0)
    terms = []
    for zk in zeros:
        terms += [mp.mpf(zk), -mp.mpf(zk)]
    terms += [mp.inf] * (n - len(terms))
    for zk in terms:
        x = w if zk == mp.inf else (w - 1 / zk) / (1 - w / zk)
        acc += mp.acosh(x)
    c = mp.cosh(acc)
    dc = 0 if n % 2 else 1
    return 10 * mp.log10((1 + eps2 * dc) / abs(1 + eps2 * c * mp.conj(c)).real)


def gcheb_factor(n, rp, zeros, a):
    def level(f):
        return gcheb_level(n, rp, [zk * f for zk in zeros], f) - a
    return mp.findroot(level, (mp.mpf(1), mp.mpf("1.2")), solver="anderson")


for label, f in [
    ("ellip_5_1_1.5_-3", ellip_factor(5, 1, 1.5, -3)),
    ("ellip_4_0.5_2_-3", ellip_factor(4, 0.5, 2, -3)),
    ("ellip_7_0.1_1.2_-1", ellip_factor(7, 0.1, 1.2, -1)),
    ("cheb1_5_1_2,3_-3", gcheb_factor(5, 1, [2, 3], -3)),
    ("cheb1_6_0.5_1.5,2.5,4_-3", gcheb_factor(6, 0.5, [1.5, 2.5, 4], -3)),
]:
    emit("factor", label, [f])


# Hourglass attenuation at its ratio: 10 log10(1 + 1/k1) less 10 log10(1 + k1) for even n.
def hour_atten(n, rho):
    k1 = k1_of(mp.mpf(rho) ** 2, n)
    a = 10 * mp.log10(1 + 1 / k1)
    return a - 10 * mp.log10(1 + k1) if n % 2 == 0 else a


for n, a in [(5, 60), (4, 40), (9, 80), (20, 80), (6, 50)]:
    rho = mp.findroot(lambda r: hour_atten(n, r) - a, (mp.mpf("1.0001"), mp.mpf(4)), solver="anderson")
    emit("hatten", "%d_%s" % (n, a), [rho])

out.close()
