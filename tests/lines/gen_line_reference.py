#!/usr/bin/env python3
"""Reference values for the transmission-line tests, written to data/lines.txt.

Everything here is computed independently of the program's code: telegrapher closed forms in
mpmath at 30 digits, published microstrip forms (Hammerstad and Jensen 1980), Cohn's exact
zero-thickness stripline impedance (scipy's complete elliptic integral), the stub-pair
resonances by scipy's brentq on the exact resonance conditions, and the line with a capacitor
across it as a numpy ABCD model. Run with the system python3 (mpmath, numpy, scipy):
    /usr/bin/python3 tests/lines/gen_line_reference.py

Lines (values in the order written):
  eeff <i> er u tr value          sqrt|eeff| of the effective-permittivity rule as written
  hj <i> er u eeff z0             Hammerstad-Jensen 1980 zero-thickness microstrip
  cohn <i> er w_over_b z0         Cohn's exact zero-thickness stripline
  lossless <i> z0 n l zl.re zl.im w zin.re zin.im vt.re vt.im
  lossy <i> r l g c len zl w zin.re zin.im vt.re vt.im
  bridged <i> r l g c len cap zl.re zl.im w zin.re zin.im vt.re vt.im
  pairline <i> tau_s tau_o z_s z_o w        first root of tan(w tau_o) tan(w tau_s) = z_o/z_s
  pairlumped <i> tau r w                    first root of w r tan(w tau) = 1
"""
import os

import mpmath as mp
import numpy as np
from scipy import optimize, special

mp.mp.dps = 30
C = mp.mpf(299792458)
out = []


def f(x, digits=25):
    return mp.nstr(mp.mpf(x), digits)


def put(kind, i, *values):
    out.append(" ".join([kind, str(i)] + [f(v) for v in values]))


# ---- effective permittivity as the program's rule states it ---------------------------
i = 0
for er in ("2.2", "4.4", "9.8"):
    for u in ("0.1", "0.5", "1", "2", "5", "10"):
        for tr in ("0", "5e-7", "1e-6", "0.01"):
            er_, u_, tr_ = mp.mpf(er), mp.mpf(u), mp.mpf(tr)
            F = 1 / mp.sqrt(1 + 12 / u_)
            if u_ < 1:
                F += mp.mpf("0.04") * (1 - u_) ** 2
            e = (er_ + 1) / 2 + (er_ - 1) * F / 2
            if tr_ >= mp.mpf("1e-6"):
                e -= (er_ - 1) * tr_ / (mp.mpf("4.6") * mp.sqrt(u_))
            put("eeff", i, er_, u_, tr_, mp.sqrt(abs(e)))
            i += 1

# ---- Hammerstad and Jensen 1980, zero thickness ---------------------------------------
eta0 = mp.mpf("376.73031346177")
i = 0
for er in ("2.2", "4.4", "9.8"):
    for u in ("0.1", "0.5", "1", "2", "5", "10"):
        er_, u_ = mp.mpf(er), mp.mpf(u)
        a = 1 + mp.log((u_ ** 4 + (u_ / 52) ** 2) / (u_ ** 4 + mp.mpf("0.432"))) / 49 \
            + mp.log(1 + (u_ / mp.mpf("18.1")) ** 3) / mp.mpf("18.7")
        b = mp.mpf("0.564") * ((er_ - mp.mpf("0.9")) / (er_ + 3)) ** mp.mpf("0.053")
        e = (er_ + 1) / 2 + (er_ - 1) / 2 * (1 + 10 / u_) ** (-a * b)
        fu = 6 + (2 * mp.pi - 6) * mp.exp(-(mp.mpf("30.666") / u_) ** mp.mpf("0.7528"))
        z01 = eta0 / (2 * mp.pi) * mp.log(fu / u_ + mp.sqrt(1 + 4 / u_ ** 2))
        put("hj", i, er_, u_, e, z01 / mp.sqrt(e))
        i += 1

# ---- Cohn's stripline -------------------------------------------------------------------
i = 0
for er in ("1", "2.2", "9.8"):
    for wb in ("0.1", "0.2", "0.35", "0.5", "0.75", "1", "1.5", "2", "3", "4"):
        x = np.pi * float(wb) / 2
        k = 1 / np.cosh(x)
        kp = np.tanh(x)
        z = 30 * np.pi / np.sqrt(float(er)) * special.ellipk(k * k) / special.ellipk(kp * kp)
        put("cohn", i, mp.mpf(er), mp.mpf(wb), z)
        i += 1

# ---- lossless lines ---------------------------------------------------------------------
def lossless(z0, n, l, zl, w):
    t = mp.tan(w * n * l / C)
    zin = z0 * (zl + 1j * z0 * t) / (z0 + 1j * zl * t)
    bl = w * n * l / C
    vt = 1 / (mp.cos(bl) + 1j * (z0 / zl) * mp.sin(bl))
    return zin, vt


cases = [
    ("50", "1", "0.1", ("75", "0"), "1e9"),
    ("50", "1.5", "0.03", ("20", "35"), "3e9"),
    ("35", "2.2", "0.2", ("50", "-40"), "7e8"),
    ("120", "1", "0.5", ("10", "0"), "2.5e8"),
    ("70.7", "3.13", "0.012", ("50", "0"), "6.2e9"),
]
i = 0
for z0, n, l, zl, w in cases:
    z0_, n_, l_, w_ = map(mp.mpf, (z0, n, l, w))
    zl_ = mp.mpc(mp.mpf(zl[0]), mp.mpf(zl[1]))
    zin, vt = lossless(z0_, n_, l_, zl_, w_)
    put("lossless", i, z0_, n_, l_, zl_.real, zl_.imag, w_, zin.real, zin.imag, vt.real, vt.imag)
    i += 1
# The quarter-wave inverter, beta l = pi/2 - 1e-9: the frequency is written as read back.
for z0, zl in (("50", ("75", "0")), ("35", ("20", "10"))):
    z0_, n_, l_ = mp.mpf(z0), mp.mpf(1), mp.mpf("0.25")
    w_ = mp.mpf(f((mp.pi / 2 - mp.mpf("1e-9")) * C / l_))
    zl_ = mp.mpc(mp.mpf(zl[0]), mp.mpf(zl[1]))
    zin, vt = lossless(z0_, n_, l_, zl_, w_)
    put("lossless", i, z0_, n_, l_, zl_.real, zl_.imag, w_, zin.real, zin.imag, vt.real, vt.imag)
    i += 1

# ---- lossy lines --------------------------------------------------------------------------
i = 0
for g in ("0", "1e-3"):
    for fr in ("100e6", "200e6", "300e6"):
        r, L, G, Cp, ln, zl = mp.mpf(5), mp.mpf("250e-9"), mp.mpf(g), mp.mpf("100e-12"), mp.mpf("0.3"), mp.mpf(75)
        w = 2 * mp.pi * mp.mpf(fr)
        w = mp.mpf(f(w))
        A = r + 1j * w * L
        B = G + 1j * w * Cp
        zc = mp.sqrt(A / B)
        gl = mp.sqrt(A * B) * ln
        zin = zc * (zl + zc * mp.tanh(gl)) / (zc + zl * mp.tanh(gl))
        vt = 1 / (mp.cosh(gl) + (zc / zl) * mp.sinh(gl))
        put("lossy", i, r, L, G, Cp, ln, zl, w, zin.real, zin.imag, vt.real, vt.imag)
        i += 1

# ---- a line with a capacitor across it (numpy ABCD, double precision) ---------------------
i = 0
for r, L, G, Cp, ln, cap, zl, w in (
        (0.0, 250e-9, 0.0, 100e-12, 0.05, 2e-12, 50 + 0j, 2e9),
        (5.0, 250e-9, 1e-3, 100e-12, 0.3, 1e-12, 75 - 20j, 6.28e8),
        (0.0, 400e-9, 0.0, 60e-12, 0.1, 5e-12, 30 + 15j, 1.5e9)):
    A = r + 1j * w * L
    B = G + 1j * w * Cp
    zc = np.sqrt(A / B)
    gl = np.sqrt(A * B) * ln
    abcd = np.array([[np.cosh(gl), zc * np.sinh(gl)], [np.sinh(gl) / zc, np.cosh(gl)]])
    # ABCD -> Y of the line, plus the capacitor between the two ends.
    a, b, c, d = abcd[0, 0], abcd[0, 1], abcd[1, 0], abcd[1, 1]
    y = np.array([[d / b, -(a * d - b * c) / b], [-1 / b, a / b]])
    yc = 1j * w * cap
    y = y + np.array([[yc, -yc], [-yc, yc]])
    yl = 1 / zl
    zin = 1 / (y[0, 0] - y[0, 1] * y[1, 0] / (y[1, 1] + yl))
    vt = -y[1, 0] / (y[1, 1] + yl)
    put("bridged", i, r, L, G, Cp, ln, cap, zl.real, zl.imag, w, zin.real, zin.imag, vt.real, vt.imag)
    i += 1

# ---- stub-pair resonances (brentq on the exact conditions) --------------------------------
i = 0
tau = 1e-9
for ratio in (1.0, 2.0, 0.5):
    for rho in (0.5, 1.0, 2.0):
        ts, to = tau, tau * ratio
        # first branch: below the quarter wave of the longer line
        top = np.pi / (2 * max(ts, to)) * (1 - 1e-12)
        fn = lambda x: np.tan(x * to) * np.tan(x * ts) - rho
        root = optimize.brentq(fn, 1e-3 / tau, top, xtol=1e-30, rtol=1e-15, maxiter=500)
        put("pairline", i, ts, to, 50.0, 50.0 * rho, root)
        i += 1
i = 0
for r in (0.5e-9, 1e-9, 2e-9):
    fn = lambda x: x * r * np.tan(x * tau) - 1
    root = optimize.brentq(fn, 1e-3 / tau, np.pi / (2 * tau) * (1 - 1e-12), xtol=1e-30, rtol=1e-15, maxiter=500)
    put("pairlumped", i, tau, r, root)
    i += 1

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "data", "lines.txt"), "w") as fh:
    fh.write("# Written by gen_line_reference.py; do not edit.\n")
    fh.write("\n".join(out) + "\n")
