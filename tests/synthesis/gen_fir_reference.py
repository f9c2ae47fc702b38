#!/usr/bin/python3
"""Reference taps for the FIR design tests, from scipy.signal and numpy.

Writes data/fir_reference.txt, one case a line:
    <kind> <name> v_0 v_1 ...
kinds:
    window     firwin designs, 51 taps, fs 10 kHz (low pass at 1 kHz unless the name says)
    chebwin    scipy.signal.windows.chebwin(M, at), scaled to 1 at its largest value
    remez      remez(N, [0, fp, fs, 0.5], [1, 0], weight=[1/K, 1], grid_density=20)
               divided by its sum (the taps a low pass keeps)
    remezpeak  for the long designs: N fp fs K, scipy's stop-band peak in dB and the ratio
               of its pass-band to its stop-band ripple, measured on a grid of 400001
               points (the taps as remez gives them, not divided by their sum)
    remezlong  the taps of the long designs of remezpeak, as remez gives them
    remezband  high pass, band pass and band stop built from scipy low passes as the
               program combines them, with their reference gains made 1
    pulse      root-raised-cosine taps from the closed form in 40-digit arithmetic (mpmath),
               alpha 0.5, 8 samples a symbol, 161 taps, divided by their sum; the points
               where the formula is 0/0 take its limit
    freqsamp   the inverse FFT of symmetric amplitude samples with the linear phase of
               11 taps: N, the (N+1)/2 samples, then the N taps
Tap lists are in the program's order t_0..t_N (scipy's b reversed; every design here is
symmetric, so the order is the same).

Run with /usr/bin/python3 from this folder; the output is committed.
"""
import os

import mpmath
import numpy as np
import scipy
from scipy import signal

FS = 10000.0
FP = 1000.0
TAPS = 51


def line(kind, name, values):
    return kind + " " + name + " " + " ".join(repr(float(v)) for v in values)


def amplitude_at(h, f):
    """|H| at f cycles per sample."""
    n = np.arange(len(h))
    return abs(np.sum(h * np.exp(-2j * np.pi * f * n)))


def remez_lowpass(n, fp, fs, k):
    return signal.remez(n, [0, fp, fs, 0.5], [1, 0], weight=[1.0 / k, 1.0], grid_density=20)


def ripples(h, fp, fs):
    f = np.linspace(0, 0.5, 400001)
    _, resp = signal.freqz(h, 1, worN=f, fs=1.0)
    a = np.abs(resp)
    passband = a[f <= fp]
    stopband = a[f >= fs]
    return np.max(np.abs(passband - 1.0)), np.max(stopband)


def main():
    out = []
    windows = [("rectangular", "boxcar"), ("bartlett", "triang"), ("hanning", "hann"),
               ("hamming", "hamming"), ("blackman", "blackman"),
               ("blackmanharris", "blackmanharris"), ("kaiser5", ("kaiser", 5.0))]
    for name, w in windows:
        out.append(line("window", name, signal.firwin(TAPS, FP, window=w, fs=FS)))
    out.append(line("window", "hamming_highpass",
                    signal.firwin(TAPS, FP, window="hamming", pass_zero="highpass", fs=FS)))
    band = signal.firwin(TAPS, [1000.0, 2000.0], window="hamming", pass_zero=False, scale=False, fs=FS)
    centre = np.sqrt(1000.0 * 2000.0) / FS
    out.append(line("window", "hamming_bandpass", band / amplitude_at(band, centre)))
    out.append(line("window", "hamming_bandstop",
                    signal.firwin(TAPS, [1000.0, 2000.0], window="hamming", pass_zero=True, fs=FS)))

    for m, at in [(21, 60.0), (51, 60.0), (101, 80.0), (64, 50.0)]:
        w = signal.windows.chebwin(m, at)
        out.append(line("chebwin", "%d_%g" % (m, at), w / np.max(w)))

    for n, fp, fs, k in [(31, 0.1, 0.15, 1.0), (31, 0.1, 0.15, 15.0), (101, 0.1, 0.13, 1.0),
                         (151, 0.3, 0.32, 15.0), (301, 0.1, 0.12, 15.0)]:
        h = remez_lowpass(n, fp, fs, k)
        out.append(line("remez", "%d_%g_%g_%g" % (n, fp, fs, k), h / np.sum(h)))

    for n, fp, fs, k in [(1001, 0.1, 0.104, 15.0), (4001, 0.1, 0.101, 15.0)]:
        h = remez_lowpass(n, fp, fs, k)
        dp, ds = ripples(h, fp, fs)
        out.append(line("remezpeak", "%d" % n, [n, fp, fs, k, 20 * np.log10(ds), dp / ds]))
        out.append(line("remezlong", "%d" % n, h))

    # The band classes at T = 1 s: band values in rad/s, X the stop-band ratio.
    n, x, k = 101, 2.0, 15.0
    fp = 0.2
    g = remez_lowpass(n, fp / x, fp, k)
    hp = -g
    hp[n // 2] += 1.0
    out.append(line("remezband", "highpass", hp / abs(np.sum(hp * (-1.0) ** np.arange(n)))))
    fl, fu = 0.1, 0.2
    wl, wu = 2 * np.pi * fl, 2 * np.pi * fu
    b = wu - wl
    rho = (x * b + np.sqrt(x * x * b * b + 4 * wl * wu)) / (2 * wu)
    bp = remez_lowpass(n, fu, rho * fu, k) - remez_lowpass(n, fl / rho, fl, k)
    out.append(line("remezband", "bandpass", bp / amplitude_at(bp, np.sqrt(wl * wu) / (2 * np.pi))))
    sigma = (np.sqrt(b * b / (x * x) + 4 * wl * wu) - b / x) / (2 * wl)
    bs = remez_lowpass(n, fl, sigma * fl, k) - remez_lowpass(n, fu / sigma, fu, k)
    bs[n // 2] += 1.0
    out.append(line("remezband", "bandstop", bs / np.sum(bs)))

    n = 11
    a = np.array([1.0, 0.9, 0.7, 0.35, 0.1, 0.02])
    full = np.concatenate([a, a[:0:-1]])
    alpha = (n - 1) / 2
    k = np.arange(n)
    h = np.fft.ifft(full * np.exp(-2j * np.pi * k * alpha / n))
    assert np.max(np.abs(h.imag)) < 1e-15
    out.append(line("freqsamp", "type1_11", [n] + list(a) + list(h.real)))

    mpmath.mp.dps = 40
    alpha = mpmath.mpf("0.5")

    def rrc(t):
        x = 4 * alpha * t / mpmath.pi
        if t == 0:
            return 1 + (1 - alpha) * mpmath.pi / (4 * alpha)
        return (mpmath.cos((1 + alpha) * t) + mpmath.sin((1 - alpha) * t) / x) / (1 - x * x)

    taps = []
    for i in range(161):
        t = (i - 80) * mpmath.pi / 8
        x = 4 * alpha * t / mpmath.pi
        if t != 0 and abs(abs(x) - 1) < mpmath.mpf("1e-30"):
            taps.append((rrc(t + mpmath.mpf("1e-25")) + rrc(t - mpmath.mpf("1e-25"))) / 2)
        else:
            taps.append(rrc(t))
    total = sum(taps)
    out.append(line("pulse", "rrc_0.5_161", [v / total for v in taps]))

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "fir_reference.txt"), "w") as f:
        f.write("# made by gen_fir_reference.py (scipy %s, numpy %s)\n" % (scipy.__version__, np.__version__))
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
