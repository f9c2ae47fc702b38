#!/usr/bin/python3
"""Reference table of the working transfer function: tests/synthesis/data/working.txt.

Each design is scipy's analog zpk design (rad/s) brought to this program's reference gain:
low pass |H(0)| = 1, high pass |H(inf)| = 1, band pass |H(j w0)| = 1 at w0 = sqrt(wl wu),
band stop |H(0)| = 1. scipy's even-order Chebyshev I and elliptic designs sit at
10^(-rp/20) there, so their gain is raised by 10^(rp/20). Chebyshev II and elliptic designs
given by a stop-band ratio take scipy's rs from the ratio: Chebyshev II
rs = 10 log10(1 + T_N(rho)^2), elliptic by the degree equation.

Lines, one value list each (label = the case name):
  zeros <label> re im ...      poles <label> re im ...
  probe <label> w dB ...       (pairs: frequency in rad/s, 20 log10 |H(jw)|)
  delay <label> tau            (group delay at DC, s)
  rs <label> dB                (the stop-band attenuation the ratio gives)

Run: /usr/bin/python3 tests/synthesis/gen_working_reference.py > tests/synthesis/data/working.txt
"""
import math

import mpmath as mp
import numpy as np
from scipy import signal

mp.mp.dps = 40
TWO_PI = 2 * math.pi


def cheb2_rs(n, rho):
    t = mp.cosh(n * mp.acosh(rho))
    return float(10 * mp.log10(1 + t * t))


def ellip_rs(n, rp, rho):
    k = 1 / mp.mpf(rho)
    q = mp.exp(-mp.pi * mp.ellipk(1 - k * k) / mp.ellipk(k * k))
    k1 = mp.kfrom(q=q ** n)
    e2 = mp.power(10, mp.mpf(rp) / 10) - 1
    return float(10 * mp.log10(1 + e2 / (k1 * k1)))


def db(z, p, k, w):
    s = mp.mpc(0, w)
    h = mp.mpf(k)
    for r in z:
        h *= s - mp.mpc(r)
    for r in p:
        h /= s - mp.mpc(r)
    return float(20 * mp.log10(max(abs(h), mp.mpf(10) ** -300)))


def emit(key, label, values):
    print(key, label, " ".join(repr(float(v)) for v in values))


def flat(roots):
    out = []
    for r in sorted(roots, key=lambda c: (round(c.real, 9), c.imag)):
        out += [r.real, r.imag]
    return out


def case(label, zpk, probes, rs=None):
    z, p, k = zpk
    emit("zeros", label, flat(z))
    emit("poles", label, flat(p))
    pairs = []
    for w in probes:
        pairs += [w, db(z, p, k, w)]
    emit("probe", label, pairs)
    if rs is not None:
        emit("rs", label, [rs])
    return z, p, k


def lifted(zpk, rp):
    z, p, k = zpk
    return z, p, k * 10 ** (rp / 20)


def spread(lo, hi, n=12):
    return list(np.geomspace(lo, hi, n))


def main():
    w1k = TWO_PI * 1000
    case("butter_lp5", signal.butter(5, w1k, analog=True, output="zpk"),
         [w1k, 2 * w1k] + spread(w1k / 10, w1k * 10))

    wl, wu = TWO_PI * 1000, TWO_PI * 2000
    w0 = math.sqrt(wl * wu)
    case("cheb1_bp4", lifted(signal.cheby1(4, 1, [wl, wu], "bandpass", analog=True, output="zpk"), 1),
         [wl, wu, w0, TWO_PI * 500, TWO_PI * 4000] + spread(w0 / 10, w0 * 10))
    case("cheb1_bp20", lifted(signal.cheby1(20, 0.5, [wl, wu], "bandpass", analog=True, output="zpk"), 0.5),
         [wl, wu, w0, TWO_PI * 500, TWO_PI * 4000] + spread(w0 / 3, w0 * 3))

    rs = ellip_rs(4, 0.5, 2)
    wl, wu = TWO_PI * 800, TWO_PI * 1250
    case("ellip_bs4", lifted(signal.ellip(4, 0.5, rs, [wl, wu], "bandstop", analog=True, output="zpk"), 0.5),
         [1e-3, wl, wu, TWO_PI * 1000] + spread(TWO_PI * 100, TWO_PI * 10000), rs)

    rs = cheb2_rs(5, 2)
    wp = TWO_PI * 10000
    case("cheby2_hp5", signal.cheby2(5, rs, wp / 2, "highpass", analog=True, output="zpk"),
         [wp, wp / 2, wp * 1e4] + spread(wp / 10, wp * 10), rs)

    z, p, k = case("bessel_lp6", signal.bessel(6, w1k, norm="phase", analog=True, output="zpk"),
                   [w1k] + spread(w1k / 10, w1k * 10))
    emit("delay", "bessel_lp6", [float(sum(-1 / mp.mpc(r) for r in p).real)])

    rs = ellip_rs(5, 1, 1.5)
    case("ellip_lp5", signal.ellip(5, 1, rs, 1, analog=True, output="zpk"),
         [1.0, 1.5] + spread(0.1, 10), rs)

    case("butter_hp3", signal.butter(3, 1, "highpass", analog=True, output="zpk"),
         [1.0, 1e4] + spread(0.1, 10))

    wl, wu = TWO_PI * 100, TWO_PI * 10000
    zl, pl, kl = signal.butter(3, wu, analog=True, output="zpk")
    zh, ph, kh = signal.butter(3, wl, "highpass", analog=True, output="zpk")
    case("wideband3", (np.concatenate([zl, zh]), np.concatenate([pl, ph]), kl * kh),
         [wl, wu, TWO_PI * 1000] + spread(TWO_PI * 10, TWO_PI * 100000))


if __name__ == "__main__":
    main()
