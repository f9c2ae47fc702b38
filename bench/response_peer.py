#!/usr/bin/python3
"""Side by side with scipy.signal.freqs_zpk (run by hand, not by CI):

    /usr/bin/python3 bench/response_peer.py build/rel/bench/response_bench

Runs the benchmark's continuous record (Butterworth n 20 band pass, 1 to 2 kHz, 2501
log-spaced points from 100 Hz to 10 kHz) and times freqs_zpk on the same design and
points in the same run, then prints both and their ratio. The program's record also
holds the analytic group delay of every point, which freqs_zpk does not compute.
"""
import json
import math
import subprocess
import sys
import timeit

import numpy as np
from scipy import signal


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = subprocess.run([sys.argv[1], "--benchmark_filter=BM_ContinuousRecord", "--benchmark_format=json",
                          "--benchmark_min_time=1"], check=True, capture_output=True, text=True).stdout
    ours = {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}

    two_pi = 2 * math.pi
    z, p, k = signal.buttap(20)
    z, p, k = signal.lp2bp_zpk(z, p, k, wo=two_pi * math.sqrt(2e6), bw=two_pi * 1000)
    a, b = math.log(two_pi * 100), math.log(two_pi * 10000)
    w = np.exp(a + np.arange(2501) * (b - a) / 2500)
    runs = 200
    theirs = min(timeit.repeat(lambda: signal.freqs_zpk(z, p, k, worN=w), number=runs, repeat=5)) / runs * 1e3

    print(f"scipy freqs_zpk, 2501 points, order 40: {theirs:.3f} ms")
    for name, t in ours.items():
        print(f"{name}: {t:.3f} ms, {t / theirs:.2f} x scipy")


if __name__ == "__main__":
    main()
