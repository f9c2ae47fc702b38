#!/usr/bin/python3
"""References for the transform and interpolation tests, from numpy and scipy.

Writes data/transform_reference.txt, one case a line "<kind> <name> v_0 v_1 ...":
    fft    input   a seeded complex sequence of 1024 points (numpy default_rng(7)), re and
                   im interleaved, as hexadecimal floats (read exactly)
    fft    output  numpy.fft.ifft(input) * 1024, the transform with e^(+j 2 pi i k / N)
    spline knots   the abscissae 0, 0.5, 1.3, 2, 3.1, 4 and their sines, as hexadecimal
    spline points  the query abscissae, hexadecimal
    spline cubic   CubicSpline(x, y, bc_type='natural') at the points
    spline linear  numpy.interp at the points
    spline cosines CubicSpline of the cosines at the knots (the imaginary part of the
                   complex case), at the points

Run with /usr/bin/python3 from this folder; the output is committed.
"""
import os

import numpy as np
from scipy.interpolate import CubicSpline


def hexes(values):
    return " ".join(float(v).hex() for v in values)


def decimals(values):
    return " ".join(repr(float(v)) for v in values)


def main():
    rng = np.random.default_rng(7)
    n = 1024
    x = rng.standard_normal(n) + 1j * rng.standard_normal(n)
    X = np.fft.ifft(x) * n
    lines = ["fft input " + hexes(np.column_stack([x.real, x.imag]).ravel()),
             "fft output " + decimals(np.column_stack([X.real, X.imag]).ravel())]

    knots = np.array([0.0, 0.5, 1.3, 2.0, 3.1, 4.0])
    sines = np.sin(knots)
    cosines = np.cos(knots)
    points = np.array([0.0, 0.2, 0.5, 0.9, 1.3, 1.7, 2.0, 2.5, 3.0, 3.1, 3.6, 4.0])
    lines += ["spline knots " + hexes(knots),
              "spline sines " + hexes(sines),
              "spline cosinesat " + hexes(cosines),
              "spline points " + hexes(points),
              "spline cubic " + decimals(CubicSpline(knots, sines, bc_type="natural")(points)),
              "spline linear " + decimals(np.interp(points, knots, sines)),
              "spline cosines " + decimals(CubicSpline(knots, cosines, bc_type="natural")(points))]

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "transform_reference.txt"), "w") as f:
        f.write("# made by gen_transform_reference.py\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
