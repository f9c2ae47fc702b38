#!/usr/bin/python3
"""Side by side with scipy's time responses (run by hand, not by CI):

    /usr/bin/python3 bench/timeresp_peer.py build/rel/bench/timeresp_bench

Runs the time-response benchmarks and times scipy on the same designs in the same run:
signal.step of the Butterworth n 20 at 1 rad/s at 2501 points to 100 s (one curve; the
program computes step, ramp and impulse); sosfilt of its bilinear image at 50 Hz over
10,000 samples of 10 kHz (one curve; the program three); lfilter of 10,000 windowed-sinc
taps on a step of 10,000 samples, and on 10,000 samples of a sine.
"""
import math

import numpy as np
from scipy import signal

import peer
from peer import best


def main():
    ours = peer.ours(__doc__, 0.5)

    z, p, k = signal.buttap(20)
    t = np.linspace(0, 100, 2501)
    step = best(lambda: signal.step((z, p, k), T=t), 20)

    two_pi = 2 * math.pi
    za, pa, ka = signal.butter(20, two_pi * 50, analog=True, output="zpk")
    sos = signal.zpk2sos(*signal.bilinear_zpk(za, pa, ka, fs=1e4))
    ones = np.ones(10000)
    sos_time = best(lambda: signal.sosfilt(sos, ones), 200)

    n = 9999
    i = np.arange(n + 1)
    x = two_pi * 50 * 1e-4 * (i - n / 2)
    taps = np.sinc(x / math.pi) * (0.54 - 0.46 * np.cos(two_pi * i / n))
    fir_step = best(lambda: signal.lfilter(taps, 1, ones), 3)
    sine = np.sin(two_pi * 7 * 1e-4 * np.arange(10000))
    fir_user = best(lambda: signal.lfilter(taps, 1, sine), 3)

    peers = {
        "BM_ContinuousTimeResponse": ("scipy step, one curve", step),
        "BM_DiscreteTimeResponse": ("scipy sosfilt, one curve", sos_time),
        "BM_FirTimeResponse": ("scipy lfilter of the step", fir_step),
        "BM_FirUserData": ("scipy lfilter of the sine", fir_user),
        "BM_FirUserDataPlansHeld": ("scipy lfilter of the sine", fir_user),
    }
    for name, t_ours in ours.items():
        if name not in peers:  # the tap-count sweeps around the block convolution's threshold
            print(f"{name}: {t_ours:.3f} ms")
            continue
        label, t_theirs = peers[name]
        print(f"{name}: {t_ours:.3f} ms; {label}: {t_theirs:.3f} ms ({t_ours / t_theirs:.2f} x)")
    # the program's three curves against the peer's one: per curve
    peer.row("discrete time response, 10,000 samples, order 20, per curve (sosfilt)",
             ours["BM_DiscreteTimeResponse"] / 3, sos_time, 1.0)
    peer.row("user data through 10,000 taps, plans held as the window holds them (lfilter)",
             ours["BM_FirUserDataPlansHeld"], fir_user, 1.0)


if __name__ == "__main__":
    main()
