#!/usr/bin/python3
"""Reads the data table that the frequency window's Save wrote (graphs_saved_table.dat, left
in the test's output folder, which MORVANE_TEST_OUTPUT keeps) with numpy.loadtxt and compares
its columns with the closed forms of the fixture, H(s) = 1/(s^2 + sqrt2 s + 1) at 501
log-spaced points over 0.1..10 rad/s, to the 5 significant digits of "%.5g". Run once by
hand; CI reads the same columns in C++.

    MORVANE_TEST_OUTPUT=/tmp/out build/test/tests/graphs_tests --gtest_filter='*TextPanel*'
    /usr/bin/python3 tests/graphs/check_saved_table.py /tmp/out/graphs_saved_table.dat
"""
import sys

import numpy as np


def is_row(line):
    fields = line.split()
    try:
        return bool(fields) and all(float(v) == float(v) for v in fields)
    except ValueError:
        return False


def main(path):
    with open(path) as f:
        lines = f.readlines()
    head = next(i for i, line in enumerate(lines) if is_row(line))
    table = np.loadtxt(path, skiprows=head)
    w = np.exp(np.linspace(np.log(0.1), np.log(10.0), 501))
    expected = np.column_stack([
        w,
        -10 * np.log10(1 + w**4),
        np.degrees(-np.arctan2(np.sqrt(2) * w, 1 - w**2)),
        np.sqrt(2) * (1 + w**2) / (1 + w**4),
    ])
    assert table.shape == expected.shape, (table.shape, expected.shape)
    worst = np.max(np.abs(table - expected) / np.maximum(np.abs(expected), 1e-300))
    print(f"{head} head lines, {table.shape[0]} rows, worst relative difference {worst:.2e}")
    return 0 if worst <= 5e-5 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
