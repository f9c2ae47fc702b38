#!/usr/bin/python3
"""Reads the "Copy Num / Den" texts the coefficient parse-back tests leave in their output
folder (kept when MORVANE_TEST_OUTPUT names one) with numpy.loadtxt and compares the decimal
vectors with scipy's butter(6, 1, analog=True) and butter(6, 0.25).

Run: MORVANE_TEST_OUTPUT=/tmp/out build/test/tests/graphs_tests --gtest_filter='*ParseBack*'
     /usr/bin/python3 tests/graphs/parse_coeftext.py [folder, default $MORVANE_TEST_OUTPUT]
"""
import io
import os
import re
import sys

import numpy as np
from scipy import signal

VECTOR = re.compile(r"^(\w+) = \[(.*)\]$")


def vectors(path):
    """NAME -> coefficients (highest power first) of every bracketed line."""
    out = {}
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    for line in text.split("\r\n"):
        m = VECTOR.match(line)
        if m:
            out[m.group(1)] = np.atleast_1d(np.loadtxt(io.StringIO(m.group(2)), delimiter=",", ndmin=1))
    return out


def worst(got, want):
    return float(np.max(np.abs(got - want) / np.abs(want)))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("MORVANE_TEST_OUTPUT")
    if not folder:
        sys.exit("name the folder the tests left their texts in")
    refs = {
        "analog_standard.txt": signal.butter(6, 1, analog=True),
        "digital_standard_decimal15.txt": signal.butter(6, 0.25),
    }
    failed = False
    for name, (b, a) in refs.items():
        v = vectors(os.path.join(folder, name))
        eb, ea = worst(v["NUM"], b), worst(v["DEN"], a)
        ok = eb <= 1e-12 and ea <= 1e-12
        failed |= not ok
        print(f"{name}: NUM {len(v['NUM'])} coefs, max rel err {eb:.2e}; "
              f"DEN {len(v['DEN'])} coefs, max rel err {ea:.2e}; {'ok' if ok else 'FAIL'}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
