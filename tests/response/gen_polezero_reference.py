#!/usr/bin/python3
"""Reference table of the pole-zero data: tests/response/data/polezero.txt.

Lines "<key> <label> values...", roots as re im pairs:
  szeros/spoles <label>   the working function's roots (rad/s), scipy's analog zpk design
  pzeros/ppoles <label>   the normalised prototype's roots (buttap, cheb1ap, ellipap)
  zzeros/zpoles <label>   the discrete function's roots: butter(..., fs=...) for the
                          prewarped bilinear design, bilinear_zpk of the analog design without
                          prewarping, tf2zpk of cont2discrete for the invariant designs
  taps <label>            FIR taps t_0..t_n (firwin), the value being sum t_i z^i / z^n
  tapzeros <label>        numpy.roots of those taps

Run: /usr/bin/python3 tests/response/gen_polezero_reference.py > tests/response/data/polezero.txt
"""
import math
import warnings

import mpmath as mp
import numpy as np
from scipy import signal

TWO_PI = 2 * math.pi


def ellip_rs(n, rp, rho):
    mp.mp.dps = 40
    k = 1 / mp.mpf(rho)
    q = mp.exp(-mp.pi * mp.ellipk(1 - k * k) / mp.ellipk(k * k))
    k1 = mp.kfrom(q=q ** n)
    e2 = mp.power(10, mp.mpf(rp) / 10) - 1
    return float(10 * mp.log10(1 + e2 / (k1 * k1)))


def emit(key, label, values):
    print(key, label, " ".join(repr(float(v)) for v in values))


def flat(roots):
    out = []
    for r in sorted(np.atleast_1d(roots), key=lambda c: (round(complex(c).real, 9), complex(c).imag)):
        out += [complex(r).real, complex(r).imag]
    return out


def roots(prefix, label, z, p):
    emit(prefix + "zeros", label, flat(z))
    emit(prefix + "poles", label, flat(p))


def main():
    warnings.simplefilter("ignore", signal.BadCoefficients)
    w1k = TWO_PI * 1000
    # Butterworth low pass n 4 at 1 kHz.
    z, p, _ = signal.butter(4, w1k, analog=True, output="zpk")
    roots("s", "butter_lp4", z, p)
    z, p, _ = signal.buttap(4)
    roots("p", "butter_lp4", z, p)

    # Chebyshev I band pass n 4, 1 dB, 1 to 2 kHz.
    wl, wu = TWO_PI * 1000, TWO_PI * 2000
    z, p, _ = signal.cheby1(4, 1, [wl, wu], "bandpass", analog=True, output="zpk")
    roots("s", "cheb1_bp4", z, p)
    z, p, _ = signal.cheb1ap(4, 1)
    roots("p", "cheb1_bp4", z, p)

    # Elliptic low pass n 5, 1 dB, stop-band ratio 1.5, at 1 rad/s: zeros on the axis.
    rs = ellip_rs(5, 1, 1.5)
    z, p, _ = signal.ellip(5, 1, rs, 1, analog=True, output="zpk")
    roots("s", "ellip_lp5", z, p)
    z, p, _ = signal.ellipap(5, 1, rs)
    roots("p", "ellip_lp5", z, p)

    # The digital Butterworth low pass n 4, 1 kHz, fs 10 kHz.
    fs = 10000.0
    z, p, _ = signal.butter(4, 1000, fs=fs, output="zpk")
    roots("z", "bilinear_prewarped", z, p)
    za, pa, ka = signal.butter(4, w1k, analog=True, output="zpk")
    z, p, _ = signal.bilinear_zpk(za, pa, ka, fs=fs)
    roots("z", "bilinear", z, p)
    b, a = signal.zpk2tf(za, pa, ka)
    for method, label in (("impulse", "impulse"), ("zoh", "step")):
        bd, ad, _ = signal.cont2discrete((b, a), 1 / fs, method=method)
        z, p, _ = signal.tf2zpk(np.atleast_1d(np.squeeze(bd)), ad)
        roots("z", label, z, p)

    # A 31-tap low pass by window.
    taps = signal.firwin(31, 0.3)
    emit("taps", "fir31", taps)
    emit("tapzeros", "fir31", flat(np.roots(taps[::-1])))


if __name__ == "__main__":
    main()
