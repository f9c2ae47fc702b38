#!/usr/bin/python3
"""Side by side with scipy (run by hand, not by CI):

    /usr/bin/python3 bench/discrete_peer.py build/rel/bench/discrete_bench

Runs the discrete benchmarks (Butterworth band pass of order 20, 1 to 2 kHz, fs 10 kHz)
and times scipy on the same design in the same run, then prints both:
  - bilinear_zpk of the analog design (roots only; the program maps 20 sections);
  - cont2discrete(..., method='impulse') of the analog design as one polynomial pair;
  - the matched-Z map of the roots, exp(p T), with numpy;
  - sosfreqz of the bilinear sections at the record's 2501 points (the program's record
    takes two points per frequency for its finite-difference delay);
  - butter(20, [1000, 2000], 'bandpass', fs=10000, output='sos') with sosfreqz at 2501
    points, the whole digital design.
"""
import math

import numpy as np
from scipy import signal

import peer
from peer import best

T = 1e-4
FS = 1 / T
TWO_PI = 2 * math.pi


def main():
    ours = peer.ours(__doc__, 1)

    za, pa, ka = signal.butter(20, [TWO_PI * 1000, TWO_PI * 2000], "bandpass", analog=True, output="zpk")
    lowpass = signal.butter(10, 1.0, analog=True)
    zd, pd, kd = signal.bilinear_zpk(za, pa, ka, fs=FS)
    sos = signal.zpk2sos(zd, pd, kd)
    w = np.arange(2501) * (TWO_PI * 5000 / 2500) * T

    theirs = {
        "BM_BilinearOrder20": ("bilinear_zpk, 40 roots", best(lambda: signal.bilinear_zpk(za, pa, ka, fs=FS), 2000)),
        # cont2discrete fails on the degree-40 polynomial pair (its residues overflow):
        # a normalised Butterworth low pass of order 10 stands in (order 20 fails too).
        "BM_ImpulseInvarianceOrder20": ("cont2discrete impulse, normalised low pass of degree 10",
                                        best(lambda: signal.cont2discrete(lowpass, T, method="impulse"), 20)),
        "BM_MatchedZOrder20": ("exp(p T) of 40 poles and 20 zeros", best(lambda: (np.exp(pa * T), np.exp(za * T)), 2000)),
        "BM_DiscreteRecord": ("sosfreqz, 20 sections, 2501 points", best(lambda: signal.sosfreqz(sos, worN=w), 200)),
        "BM_DigitalDesignCommand": ("butter(sos, fs) + sosfreqz 2501 points",
                                    best(lambda: signal.sosfreqz(signal.butter(20, [1000, 2000], "bandpass", fs=FS,
                                                                               output="sos"), worN=w), 50)),
    }
    # the jobs scripts/bench weighs, with their aims
    jobs = {"BM_BilinearOrder20": ("bilinear transformation, order 20", 1.0),
            "BM_DiscreteRecord": ("discrete record, 2501 points", 0.5)}
    for name, t in ours.items():
        what, theirs_ms = theirs.get(name, ("", float("nan")))
        print(f"{name}: {t:.4f} ms; scipy {what}: {theirs_ms:.4f} ms; ratio {t / theirs_ms:.2f}")
        if name in jobs:
            peer.row(f"{jobs[name][0]} ({what})", t, theirs_ms, jobs[name][1])


if __name__ == "__main__":
    main()
