#!/usr/bin/python3
"""Writes polezero_refs.txt: the roots the pole-zero tests draw and edit.

One case a line, "roots <name> re_1 im_1 re_2 im_2 ..." (%.17g), read by
tests/support/reference_table.h:
  buttap4_poles   scipy.signal.buttap(4), the 4th-order Butterworth prototype at 1 rad/s
  butter4z_poles  scipy.signal.butter(4, 0.3, output='zpk'), digital (z-plane)
  butter4z_zeros  the same design's zeros (four at z = -1)
  butter4z_gain   the gain k
Run: /usr/bin/python3 tests/graphs/data/polezero_refs.py
"""
import os
import numpy as np
from scipy import signal

here = os.path.dirname(os.path.abspath(__file__))
lines = ["# Written by polezero_refs.py (scipy %s)." % __import__("scipy").__version__]


def section(name, values):
    values = sorted(values, key=lambda v: (round(v.real, 12), round(v.imag, 12)))
    lines.append("roots %s %s" % (name, " ".join("%.17g %.17g" % (v.real, v.imag) for v in values)))


z, p, k = signal.buttap(4)
section("buttap4_poles", p)
z, p, k = signal.butter(4, 0.3, output="zpk")
section("butter4z_poles", p)
section("butter4z_zeros", z)
lines.append("roots butter4z_gain %.17g 0" % k)
with open(os.path.join(here, "polezero_refs.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
