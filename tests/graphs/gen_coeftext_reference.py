#!/usr/bin/python3
"""Writes tests/graphs/data/coeftext_butter.txt: scipy's coefficients of the two
sixth-order Butterworth designs the coefficient-text parse-back checks against.

Each line: name, count, then the coefficients from the highest power down (repr of the
double, so the text reads back to the same double).

Run: /usr/bin/python3 tests/graphs/gen_coeftext_reference.py
"""
import os

import numpy as np
import scipy
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "coeftext_butter.txt")


def line(name, values):
    values = np.atleast_1d(np.asarray(values, dtype=float))
    return name + " " + str(len(values)) + " " + " ".join(repr(float(v)) for v in values)


def main():
    rows = ["# scipy " + scipy.__version__ + ", numpy " + np.__version__,
            "# butter(6, 1, analog=True) and butter(6, 0.25): b then a, highest power first"]
    b, a = signal.butter(6, 1, analog=True)
    rows.append(line("analog_b", b))
    rows.append(line("analog_a", a))
    b, a = signal.butter(6, 0.25)
    rows.append(line("digital_b", b))
    rows.append(line("digital_a", a))
    with open(OUT, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
