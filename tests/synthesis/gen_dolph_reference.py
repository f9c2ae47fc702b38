#!/usr/bin/python3
"""The Dolph-Chebyshev windows of data/dolph_reference.txt, to about 1e-18 of their largest
value: the first half (the window is symmetric), scaled to 1 at the largest sample.

    dolph  <points>_<dB>  w_0 .. w_((points + 1) / 2 - 1)

The window is sum over k = 0..m-1 of A_k cos(pi k (2i - order) / m) with the sample
A_k = T_order(x0 cos(pi k / m)), x0 = cosh(acosh(10^(dB / 20)) / order): each A_k and
each cosine (its argument reduced in integers to pi j / m, j < 2m) in 40-digit arithmetic
(mpmath), the products summed in extended precision (numpy's longdouble). scipy's chebwin
takes the same sum in double precision with the arc cosine of a rounded x, which next to
x = 1 costs it about 5e-10 at 10,000 points; this table checks the program well below that.

Run with /usr/bin/python3 from this folder; the output is committed.
"""
import os

import mpmath as mp
import numpy as np

mp.mp.dps = 40


def window(m, attenuation):
    order = m - 1
    x0 = mp.cosh(mp.acosh(mp.mpf(10) ** (mp.mpf(attenuation) / 20)) / order)
    samples = []
    for k in range(m):
        x = x0 * mp.cos(mp.pi * k / m)
        if abs(x) <= 1:
            a = mp.cos(order * mp.acos(x))
        else:
            a = (1 if x > 0 or order % 2 == 0 else -1) * mp.cosh(order * mp.acosh(abs(x)))
        samples.append(np.longdouble(mp.nstr(a, 30)))
    samples = np.array(samples)
    cosines = np.array([np.longdouble(mp.nstr(mp.cos(mp.pi * j / m), 30)) for j in range(2 * m)])
    k = np.arange(m, dtype=np.int64)
    half = np.array([np.sum(samples * cosines[(k * (2 * i - order)) % (2 * m)]) for i in range((m + 1) // 2)])
    return half / np.max(np.abs(half))


def main():
    lines = []
    for m, attenuation in [(10000, 60), (1501, 80)]:
        w = window(m, attenuation)
        lines.append("dolph %d_%d " % (m, attenuation) + " ".join(np.format_float_scientific(v, precision=20) for v in w))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "dolph_reference.txt"), "w") as f:
        f.write("# made by gen_dolph_reference.py (mpmath %s, numpy %s)\n" % (mp.__version__, np.__version__))
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
