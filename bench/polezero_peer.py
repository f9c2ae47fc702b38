#!/usr/bin/python3
"""Side by side with numpy.roots (run by hand, not by CI):

    /usr/bin/python3 bench/polezero_peer.py build/rel/bench/polezero_bench

Runs the benchmark, then times numpy.roots on the taps of its FIR case (the same
Hamming-windowed sinc of 204 taps, degree 203) in the same run, and prints both times with
their ratio, and the continuous pole-zero record's time; one row for scripts/bench.
"""
import numpy as np

import peer


def taps204():
    n = 204
    i = np.arange(n)
    x = i - (n - 1) / 2
    window = 0.54 - 0.46 * np.cos(2 * np.pi * i / (n - 1))
    return window * np.sin(0.3 * np.pi * x) / (np.pi * x)


def main():
    ours = peer.ours(__doc__, 1.0)
    t = taps204()
    numpy_ms = peer.best(lambda: np.roots(t[::-1]), 4)
    fir = ours["BM_FirPoleZero204"]
    print("continuous pole-zero record, order 40: %.3f ms" % ours["BM_ContinuousPoleZero"])
    print("FIR pole-zero record, 204 taps: %.2f ms; numpy.roots degree 203: %.2f ms; ratio %.2f"
          % (fir, numpy_ms, fir / numpy_ms))
    # the record finds the 203 zeros and lays them out: the roots rows' aim beyond degree 40
    peer.row("FIR pole-zero record, 204 taps (numpy.roots of degree 203)", fir, numpy_ms, 1.5)


if __name__ == "__main__":
    main()
