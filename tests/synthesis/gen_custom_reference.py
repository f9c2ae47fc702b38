#!/usr/bin/python3
"""Reference table of the typed custom functions: tests/synthesis/data/custom.txt.

  The 4th-order polynomial 1/(s^4 + 2.6131 s^3 + 3.4142 s^2 + 2.6131 s + 1), taken as a
  prototype and moved to a 1 kHz low pass by scipy's lp2lp (wo = 2 pi 1000):
    probe bw4 w dB ...           (pairs: rad/s, 20 log10 |H(jw)| from scipy's freqs)
    roots bw4 re im re im        (the upper-half-plane poles of the typed polynomial, by
                                  mpmath at 40 digits: the "Root" layout's two lines)
    biquads bw4 a1 a0 b1 b0      (its two quadratic factors s^2 + a1 s + a0, s^2 + b1 s + b0)
  scipy's butter(2, 0.2) as H(z), and freqz of it:
    zcoef butter2 b0 b1 b2 a0 a1 a2
    zprobe butter2 theta dB ...  (pairs: rad/sample, 20 log10 |H(e^j theta)|)
    zroots butter2 re im         (the upper pole, by mpmath, for the "Root" layout; the
                                  zeros are the double zero at z = -1)

Run: /usr/bin/python3 tests/synthesis/gen_custom_reference.py > tests/synthesis/data/custom.txt
"""
import math

import mpmath as mp
import numpy as np
from scipy import signal

mp.mp.dps = 40


def row(kind, name, values):
    print(kind, name, " ".join(mp.nstr(mp.mpf(v), 25) if not isinstance(v, float) else repr(v) for v in values))


a = [1, 2.6131, 3.4142, 2.6131, 1]
w0 = 2 * math.pi * 1000
bs, as_ = signal.lp2lp([1.0], a, wo=w0)
ws = [w0 * f for f in (0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0)]
_, h = signal.freqs(bs, as_, worN=ws)
probe = []
for w, v in zip(ws, h):
    probe += [float(w), float(20 * np.log10(abs(v)))]
print("# 4th-order polynomial typed at 5 digits, its 1 kHz low pass")
row("probe", "bw4", probe)
roots = [r for r in mp.polyroots([mp.mpf(str(c)) for c in a], maxsteps=200, extraprec=200) if mp.im(r) > 0]
roots.sort(key=lambda r: mp.re(r))
row("roots", "bw4", [x for r in roots for x in (mp.re(r), mp.im(r))])
quads = []
for r in roots:
    quads += [-2 * mp.re(r), abs(r) ** 2]
row("biquads", "bw4", quads)

b, az = signal.butter(2, 0.2)
print("# scipy butter(2, 0.2), digital")
row("zcoef", "butter2", [float(x) for x in list(b) + list(az)])
thetas = [0.05, 0.2 * math.pi, 0.5, 1.0, 2.0, 3.0]
_, hz = signal.freqz(b, az, worN=thetas)
zprobe = []
for t, v in zip(thetas, hz):
    zprobe += [float(t), float(20 * np.log10(abs(v)))]
row("zprobe", "butter2", zprobe)
zp = mp.polyroots([mp.mpf(repr(float(x))) for x in az], extraprec=200)
upper = [r for r in zp if mp.im(r) > 0][0]
row("zroots", "butter2", [mp.re(upper), mp.im(upper)])
