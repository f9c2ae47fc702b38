#!/usr/bin/python3
"""References for the time-response and FIR-approximation tests, from scipy.

Writes data/timeresp_reference.txt, one case a line "<kind> <name> v_0 v_1 ...":
    cont   step|impulse   Butterworth n 5 at 1 rad/s at t = 10 k/500, k = 0..500: the
                          closed forms from the residues (scipy residue) of H(s)/s and H(s)
    cont   ramp           lsim of the same function with the input t (exact for a ramp)
    cont   userramp       lsim with the input 5 t at t = 9.9 k/500 (user data 0.5 i at 10 Hz)
    disc   step|ramp|impulse
                          the bilinear image (no prewarping, fs 10 kHz) of the analog
                          Butterworth n 4 at 1 kHz, sosfilt of the step, of k T and of 1/T
                          times the unit impulse, k = 0..100
    approx lp4            the 300 taps of the FIR approximation: dimpulse of cont2discrete
                          (method 'impulse') of that Butterworth, divided by their sum, in
                          time order (the newest input's weight first)
    fir    step|ramp|impulse
                          lfilter of those taps on the step, k T and 1/T times the unit
                          impulse, k = 0..500

Run with /usr/bin/python3 from any folder; the output is committed.
"""
import math
import os

import numpy as np
from scipy import signal

T = 1e-4
FS = 1 / T


def decimals(values):
    return " ".join(repr(float(v)) for v in values)


def closed_form(b, a, t):
    r, p, k = signal.residue(b, a)
    y = np.zeros_like(t, dtype=complex)
    for ri, pi in zip(r, p):
        y += ri * np.exp(pi * t)
    return y.real


def main():
    lines = []
    b, a = signal.butter(5, 1.0, analog=True)
    t = 10.0 * np.arange(501) / 500
    lines.append("cont step " + decimals(closed_form(b, np.append(a, 0.0), t)))
    lines.append("cont impulse " + decimals(closed_form(b, a, t)))
    _, ramp, _ = signal.lsim((b, a), t, t)
    lines.append("cont ramp " + decimals(ramp))
    tu = 9.9 * np.arange(501) / 500
    _, user, _ = signal.lsim((b, a), 5 * tu, tu)
    lines.append("cont userramp " + decimals(user))

    za, pa, ka = signal.butter(4, 2 * math.pi * 1000, analog=True, output="zpk")
    sos = signal.zpk2sos(*signal.bilinear_zpk(za, pa, ka, fs=FS))
    k = np.arange(101)
    impulse = np.zeros(101)
    impulse[0] = 1 / T
    lines.append("disc step " + decimals(signal.sosfilt(sos, np.ones(101))))
    lines.append("disc ramp " + decimals(signal.sosfilt(sos, k * T)))
    lines.append("disc impulse " + decimals(signal.sosfilt(sos, impulse)))

    bc, ac = signal.zpk2tf(za, pa, ka)
    bd, ad, _ = signal.cont2discrete((bc, ac), T, method="impulse")
    _, (y,) = signal.dimpulse((np.squeeze(bd), ad, T), n=300)
    taps = np.squeeze(y)
    taps = taps / abs(np.sum(taps))
    lines.append("approx lp4 " + decimals(taps))
    k = np.arange(501)
    impulse = np.zeros(501)
    impulse[0] = 1 / T
    lines.append("fir step " + decimals(signal.lfilter(taps, 1, np.ones(501))))
    lines.append("fir ramp " + decimals(signal.lfilter(taps, 1, k * T)))
    lines.append("fir impulse " + decimals(signal.lfilter(taps, 1, impulse)))

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "timeresp_reference.txt"), "w") as f:
        f.write("# made by gen_timeresp_reference.py\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
