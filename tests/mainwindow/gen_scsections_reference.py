#!/usr/bin/env python3
"""Pole frequencies and Qs of the sixth-order 1 dB Chebyshev low pass at 1 rad/s.

Writes data/scsections_chebyshev6.txt, one pole pair a line in ascending Q (the order in
which the section sets hold second-order sections): <pole frequency> <pole Q>, from scipy's
analog cheby1 zpk (w = |p|, Q = |p| / (2 |Re p|)).
Run: /usr/bin/python3 tests/mainwindow/gen_scsections_reference.py
"""
import os
from scipy import signal

_, poles, _ = signal.cheby1(6, 1, 1, analog=True, output="zpk")
pairs = sorted((abs(p) / (2 * abs(p.real)), abs(p)) for p in poles if p.imag > 0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "scsections_chebyshev6.txt")
with open(out, "w") as f:
    for q, w in pairs:
        f.write("%.17g %.17g\n" % (w, q))
