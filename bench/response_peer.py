#!/usr/bin/python3
"""Side by side with scipy.signal.freqs_zpk (run by hand, not by CI):

    /usr/bin/python3 bench/response_peer.py build/rel/bench/response_bench

Runs the benchmark's continuous record (Butterworth n 20 band pass, 1 to 2 kHz, 2501
log-spaced points from 100 Hz to 10 kHz) and times freqs_zpk on the same design and
points in the same run, then prints both and their ratio; and the reflection record of a
Chebyshev I band pass of order 20 beside freqs_zpk of as many zeros and poles at the
record's 5002 frequencies. The program's record also
holds the analytic group delay of every point, which freqs_zpk does not compute.
"""
import math

import numpy as np
from scipy import signal

import peer
from peer import best


def main():
    ours = peer.ours(__doc__, 1, "--benchmark_filter=BM_ContinuousRecord|BM_ReflectionRecord")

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

    # The reflection record: 40 zeros and 40 poles (the Chebyshev I band pass of order 20 and
    # the band-pass images of its reflection zeros on the axis) at the record's 5002
    # frequencies, each point with the partner 1.0001 w of its difference delay.
    zr, pr, kr = signal.cheb1ap(20, 0.5)
    zr = 1j * np.cos((2 * np.arange(1, 21) - 1) * np.pi / 40)
    zr, pr, kr = signal.lp2bp_zpk(zr, pr, kr, wo=1.0, bw=0.3)
    x = np.exp(math.log(0.1) + np.arange(2501) * (math.log(10) - math.log(0.1)) / 2500)
    pairs = np.empty(5002)
    pairs[0::2] = x
    pairs[1::2] = 1.0001 * x
    reflection = best(lambda: signal.freqs_zpk(zr, pr, kr, worN=pairs), 200)
    print(f"scipy freqs_zpk, 5002 points, 40 zeros and 40 poles: {reflection:.3f} ms")
    peer.row("reflection record, 2501 points, degree 40 (freqs_zpk at 5002)", ours["BM_ReflectionRecord"], reflection, 0.5)


if __name__ == "__main__":
    main()
