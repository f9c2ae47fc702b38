#!/usr/bin/python3
"""Reference table of the discrete designs: tests/synthesis/data/discrete.txt.

T = 1e-4 s (fs = 10 kHz), frequencies of the designs in Hz as scipy's digital designs take
them. The bilinear images are scipy's bilinear_zpk of the analog design (fs = 1/T), or
scipy's own prewarped digital design; the invariant images are cont2discrete's 'impulse'
and 'zoh' methods; the matched-Z image maps poles by e^(pT), puts the zeros at infinity to
z = 0 and sets the gain to 1 at z = 1. Gains are those of the continuous design (even-order
Chebyshev I raised by 10^(rp/20)).

Lines (label = the case name):
  zeros <label> re im ...     poles <label> re im ...  (no zeros for the invariant images)
  circle <label> re im ...    H(e^(j theta)) at theta = pi (k + 0.5)/1000, k = 0..999

Run: /usr/bin/python3 tests/synthesis/gen_discrete_reference.py > tests/synthesis/data/discrete.txt
"""
import math

import numpy as np
from scipy import signal

T = 1e-4
FS = 1 / T
TWO_PI = 2 * math.pi
THETA = np.pi * (np.arange(1000) + 0.5) / 1000


def emit(key, label, values):
    print(key, label, " ".join(repr(float(v)) for v in values))


def flat(values):
    out = []
    for r in sorted(np.atleast_1d(values), key=lambda c: (round(c.real, 9), c.imag)):
        out += [r.real, r.imag]
    return out


def zpk_case(label, z, p, k):
    emit("zeros", label, flat(np.asarray(z, complex)))
    emit("poles", label, flat(np.asarray(p, complex)))
    _, h = signal.freqz_zpk(z, p, k, worN=THETA)
    emit("circle", label, flat_pairs(h))


def flat_pairs(h):
    out = []
    for v in h:
        out += [v.real, v.imag]
    return out


def ba_case(label, b, a):
    b = np.atleast_1d(np.squeeze(b))
    a = np.atleast_1d(np.squeeze(a))
    emit("poles", label, flat(np.roots(a[::-1][::-1])))
    _, h = signal.freqz(b, a, worN=THETA)
    emit("circle", label, flat_pairs(h))


def main():
    za, pa, ka = signal.butter(4, TWO_PI * 1000, analog=True, output="zpk")
    zpk_case("bilinear_lp4", *signal.bilinear_zpk(za, pa, ka, fs=FS))
    zpk_case("prewarped_lp4", *signal.butter(4, 1000, fs=FS, output="zpk"))
    zpk_case("prewarped_bp3", *signal.butter(3, [1000, 2000], "bandpass", fs=FS, output="zpk"))
    z, p, k = signal.cheby1(4, 1, [1000, 2000], "bandpass", fs=FS, output="zpk")
    zpk_case("prewarped_cheb1_bp4", z, p, k * 10 ** (1 / 20))
    b, a = signal.zpk2tf(za, pa, ka)
    bd, ad, _ = signal.cont2discrete((b, a), T, method="impulse")
    ba_case("impulse_lp4", bd, ad)
    bd, ad, _ = signal.cont2discrete((b, a), T, method="zoh")
    ba_case("step_lp4", bd, ad)
    pd = np.exp(pa * T)
    zd = np.zeros(4)
    kd = np.real(np.prod(1 - pd))
    zpk_case("matched_lp4", zd, pd, kd)


main()
