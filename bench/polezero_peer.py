#!/usr/bin/python3
"""Side by side with numpy.roots (run by hand, not by CI):

    /usr/bin/python3 bench/polezero_peer.py build/rel/bench/polezero_bench

Runs the benchmark, then times numpy.roots on the taps of its FIR case (the same
Hamming-windowed sinc of 204 taps, degree 203) in the same run, and prints both times with
their ratio, and the continuous pole-zero record's time.
"""
import json
import subprocess
import sys
import timeit

import numpy as np


def taps204():
    n = 204
    i = np.arange(n)
    x = i - (n - 1) / 2
    window = 0.54 - 0.46 * np.cos(2 * np.pi * i / (n - 1))
    return window * np.sin(0.3 * np.pi * x) / (np.pi * x)


def main():
    binary = sys.argv[1]
    out = subprocess.run([binary, "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    ours = {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}
    t = taps204()
    runs = 20
    numpy_ms = min(timeit.repeat(lambda: np.roots(t[::-1]), number=1, repeat=runs)) * 1e3
    fir = ours["BM_FirPoleZero204"]
    print("continuous pole-zero record, order 40: %.3f ms" % ours["BM_ContinuousPoleZero"])
    print("FIR pole-zero record, 204 taps: %.2f ms; numpy.roots degree 203: %.2f ms; ratio %.2f"
          % (fir, numpy_ms, fir / numpy_ms))


if __name__ == "__main__":
    main()
