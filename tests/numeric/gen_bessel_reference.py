#!/usr/bin/python3
"""Reference values of the modified Bessel function I0 for the math-helper tests.

Writes data/bessel_i0_reference.txt: one line per point, the argument as a hexadecimal
float (exact in the extended format) and I0 of that exact argument to 30 digits
(mpmath.besseli at 40 digits of working precision). Values beyond the extended range
are written as "inf".

Run with /usr/bin/python3 from this folder; the output is committed, so the tests need
no Python.
"""
import os

import mpmath

mpmath.mp.dps = 40
LONG_DOUBLE_MAX = mpmath.mpf(2) ** 16384 * (1 - mpmath.mpf(2) ** -64)

POINTS = [
    1e-10, 1e-3, 0.125, 0.5, 1.0, 2.5, 3.75, 5.0, 8.0, 10.0, 15.0, 20.0, 30.0, 45.0,
    59.5, 60.0, 60.5, 75.0, 100.0, 250.0, 500.0, 700.0, 1000.0, 1219.0, 1220.0, 1221.5,
    2000.0, 5000.0, 8000.0, 11000.0, 11356.0, 11362.0, 11363.0, 20000.0, -3.5, -1300.0,
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "data", "bessel_i0_reference.txt")
    with open(path, "w") as out:
        out.write("# x (hex float)  I0(x)\n")
        for x in POINTS:
            value = mpmath.besseli(0, mpmath.mpf(x))
            text = "inf" if value > LONG_DOUBLE_MAX else mpmath.nstr(value, 30)
            out.write("%s %s\n" % (float(x).hex(), text))


if __name__ == "__main__":
    main()
