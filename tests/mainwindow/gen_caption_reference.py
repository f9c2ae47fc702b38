#!/usr/bin/python3
"""Writes the stop-band attenuation a fifth-order elliptic low pass with 0.5 dB ripple
reaches at the stop-band ratio 1.5, from the degree equation of elliptic filters (the
modulus k1 from the nome q1 = q^n of k = 1/1.5, A = 10 log10(1 + eps^2 / k1^2)), checked
against scipy's ellipap design for that attenuation, whose gain at 1.5 must be -A. Run from
the repository root:
    /usr/bin/python3 tests/mainwindow/gen_caption_reference.py
"""
import mpmath as mp
import numpy as np
from scipy import signal

ORDER, RIPPLE, RATIO = 5, "0.5", "1.5"


def reached_attenuation():
    mp.mp.dps = 40
    k = 1 / mp.mpf(RATIO)
    kp = mp.sqrt(1 - k * k)
    q = mp.exp(-mp.pi * mp.ellipk(kp ** 2) / mp.ellipk(k ** 2))
    q1 = q ** ORDER
    k1 = (mp.jtheta(2, 0, q1) / mp.jtheta(3, 0, q1)) ** 2
    eps2 = mp.power(10, mp.mpf(RIPPLE) / 10) - 1
    return 10 * mp.log10(1 + eps2 / k1 ** 2)


def main():
    a = reached_attenuation()
    z, p, g = signal.ellipap(ORDER, float(RIPPLE), float(a))
    w = float(RATIO)
    gain = 20 * np.log10(abs(g * np.prod(1j * w - z) / np.prod(1j * w - p)))
    assert abs(gain + float(a)) < 1e-9, gain
    with open("tests/mainwindow/data/elliptic_stopband.txt", "w") as f:
        f.write("# Stop-band attenuation (dB) of the order %d elliptic low pass, ripple %s dB,\n"
                % (ORDER, RIPPLE))
        f.write("# stop-band ratio %s; written by tests/mainwindow/gen_caption_reference.py.\n" % RATIO)
        f.write(mp.nstr(a, 15) + "\n")


if __name__ == "__main__":
    main()
