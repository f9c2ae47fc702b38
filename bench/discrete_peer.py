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
import json
import math
import subprocess
import sys
import timeit

import numpy as np
from scipy import signal

T = 1e-4
FS = 1 / T
TWO_PI = 2 * math.pi


def best(f, runs):
    return min(timeit.repeat(f, number=runs, repeat=5)) / runs * 1e3


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_min_time=1"], check=True,
                         capture_output=True, text=True).stdout
    ours = {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}

    za, pa, ka = signal.butter(20, [TWO_PI * 1000, TWO_PI * 2000], "bandpass", analog=True, output="zpk")
    b, a = signal.zpk2tf(za, pa, ka)
    zd, pd, kd = signal.bilinear_zpk(za, pa, ka, fs=FS)
    sos = signal.zpk2sos(zd, pd, kd)
    w = np.arange(2501) * (TWO_PI * 5000 / 2500) * T

    theirs = {
        "BM_BilinearOrder20": ("bilinear_zpk, 40 roots", best(lambda: signal.bilinear_zpk(za, pa, ka, fs=FS), 2000)),
        "BM_ImpulseInvarianceOrder20": ("cont2discrete impulse, degree 40",
                                        best(lambda: signal.cont2discrete((b, a), T, method="impulse"), 20)),
        "BM_MatchedZOrder20": ("exp(p T) of 40 poles and 20 zeros", best(lambda: (np.exp(pa * T), np.exp(za * T)), 2000)),
        "BM_DiscreteRecord": ("sosfreqz, 20 sections, 2501 points", best(lambda: signal.sosfreqz(sos, worN=w), 200)),
        "BM_DigitalDesignCommand": ("butter(sos, fs) + sosfreqz 2501 points",
                                    best(lambda: signal.sosfreqz(signal.butter(20, [1000, 2000], "bandpass", fs=FS,
                                                                               output="sos"), worN=w), 50)),
    }
    for name, t in ours.items():
        what, peer = theirs.get(name, ("", float("nan")))
        print(f"{name}: {t:.4f} ms; scipy {what}: {peer:.4f} ms; ratio {t / peer:.2f}")


if __name__ == "__main__":
    main()
