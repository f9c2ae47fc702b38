#!/usr/bin/python3
"""Side by side with scipy and numpy (run by hand, not by CI):

    /usr/bin/python3 bench/fir_peer.py build/rel/bench/fir_bench

Runs the FIR benchmark, then times its peers in the same run on the same sizes:
scipy.signal.remez (1001 taps 0.1/0.104 and 4001 taps 0.1/0.101, weight 1/15 in the pass
band, grid density 20), scipy.signal.freqz of 10,000 taps at 8192 points,
scipy.signal.windows.chebwin(10000, 60) and numpy.fft.fft of 16384, 10000 and 10007 points, and prints
both columns in milliseconds.
"""
import numpy as np
from scipy import signal

import peer
from peer import best


def main():
    ours = peer.ours(__doc__, 0.5)

    taps = np.sin(0.001 * np.arange(10000)) * np.exp(-1e-4 * np.arange(10000))
    x = np.sin(0.1 * np.arange(16384)) + 1j * np.cos(0.37 * np.arange(16384))
    peers = [
        ("BM_EquirippleLowpass/1001", "remez 1001",
         lambda: signal.remez(1001, [0, 0.1, 0.104, 0.5], [1, 0], weight=[1 / 15, 1], grid_density=20), 1),
        ("BM_EquirippleLowpass/4001", "remez 4001",
         lambda: signal.remez(4001, [0, 0.1, 0.101, 0.5], [1, 0], weight=[1 / 15, 1], grid_density=20), 1),
        ("BM_TapsOnCircleTransform", "freqz 10000 taps, 8192 points", lambda: signal.freqz(taps, 1, worN=8192), 3),
        ("BM_DolphChebyshevWindow/0", "chebwin 10000", lambda: signal.windows.chebwin(10000, 60), 20),
        ("BM_Fft16384", "numpy fft 16384", lambda: np.fft.fft(x), 100),
        ("BM_FftDouble/16384", "numpy fft 16384", lambda: np.fft.fft(x), 100),
        ("BM_FftDouble/10000", "numpy fft 10000", lambda: np.fft.fft(x[:10000]), 100),
        ("BM_FftDouble/10007", "numpy fft 10007", lambda: np.fft.fft(x[:10007]), 100),
    ]
    print("%-34s %12s   %-32s %12s" % ("benchmark", "ms", "peer", "ms"))
    aims = {"BM_FftDouble/16384": "FFT, 16,384 points, double", "BM_FftDouble/10000": "FFT, 10,000 points, double",
            "BM_FftDouble/10007": "FFT, 10,007 points (prime), double",
            "BM_DolphChebyshevWindow/0": "Dolph-Chebyshev window, 10,000 taps, plans built per design as the program builds them",
            "BM_EquirippleLowpass/1001": "equiripple FIR, 1001 taps", "BM_EquirippleLowpass/4001": "equiripple FIR, 4001 taps"}
    for name, label, call, number in peers:
        theirs = best(call, number)
        print("%-34s %12.3f   %-32s %12.3f" % (name, ours.get(name, float("nan")), label, theirs))
        if name in aims and name in ours:
            peer.row(f"{aims[name]} ({label})", ours[name], theirs, 1.0)
        elif name in aims:
            print(f"row missing: the benchmark program printed no {name}")
    if "BM_TapsOnCirclePointByPoint" in ours:
        print("%-34s %12.3f" % ("BM_TapsOnCirclePointByPoint", ours["BM_TapsOnCirclePointByPoint"]))


if __name__ == "__main__":
    main()
