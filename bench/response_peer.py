#!/usr/bin/python3
"""Side by side with scipy.signal.freqs_zpk (run by hand, not by CI):

    /usr/bin/python3 bench/response_peer.py build/rel/bench/response_bench

Runs the benchmark's continuous record (Butterworth n 20 band pass, 1 to 2 kHz, 2501
log-spaced points from 100 Hz to 10 kHz) and times freqs_zpk on the same design and
points in the same run, then prints both and their ratio. The program's record also
holds the analytic group delay of every point, which freqs_zpk does not compute.
"""
import math

import numpy as np
from scipy import signal

import peer
from peer import best


def main():
    ours = peer.ours(__doc__, 1, "--benchmark_filter=BM_ContinuousRecord")

    two_pi = 2 * math.pi
    z, p, k = signal.buttap(20)
    z, p, k = signal.lp2bp_zpk(z, p, k, wo=two_pi * math.sqrt(2e6), bw=two_pi * 1000)
    a, b = math.log(two_pi * 100), math.log(two_pi * 10000)
    w = np.exp(a + np.arange(2501) * (b - a) / 2500)
    theirs = best(lambda: signal.freqs_zpk(z, p, k, worN=w), 200)

    print(f"scipy freqs_zpk, 2501 points, order 40: {theirs:.3f} ms")
    for name, t in ours.items():
        print(f"{name}: {t:.3f} ms, {t / theirs:.2f} x scipy")
    peer.row("continuous record, 2501 points, order 40 (freqs_zpk)", ours["BM_ContinuousRecord/0"], theirs, 0.5)


if __name__ == "__main__":
    main()
