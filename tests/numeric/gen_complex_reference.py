#!/usr/bin/python3
"""Reference values of the complex elementary functions for the complexl tests.

Writes data/complex_reference.txt: one line per case,
    function  re  im  expected_re  expected_im
with the operand as hexadecimal floats (exact in the extended format) and the value of
the function at that exact operand to 30 digits, computed by mpmath at 30 digits.
Real-valued functions (Abs, Arg) carry 0 as the imaginary part.

The truth is mpmath's own function, with one deliberate exception: the program's Acosh
is log(z + sqrt(z*z - 1)) with the principal logarithm and square root. On the right
half plane that is the principal acosh; on the left half plane it is its negative, so
there the formula itself (at 30 digits) is the reference. Every such case is listed on
stderr when the table is made.

Run with /usr/bin/python3 from this folder; the output is committed, so the tests need
no Python.
"""
import os
import sys

import mpmath

mpmath.mp.dps = 30

# Operands with both parts non-zero (the general formulas), chosen away from the points
# where a formula cancels (Tanh and Coth near 0, Acos near +-1, Log near |z| = 1).
GENERAL = [
    (0.75, 0.5), (-1.25, 2.5), (3.0, -4.0), (-0.3, -0.7), (2.5, 0.125), (-5.5, 1.5),
    (0.1, 3.0), (1.5, -2.0), (-2.0, -0.5), (7.25, 11.5), (-0.625, 0.0625), (12.0, -0.75),
    (0.25, -9.0), (-40.0, 30.0),
]
# Purely real and purely imaginary operands (the shortcut cases).
REAL = [0.5, -0.5, 2.0, -2.0, 1.5, -3.25, 10.0, 0.1, -0.9]
IMAG = [0.5, -0.5, 2.0, -2.0, 1.5, -3.25, 10.0, 0.1]

FUNCTIONS = {
    "Sqrt": mpmath.sqrt,
    "Exp": mpmath.exp,
    "Log": mpmath.log,
    "Cos": mpmath.cos,
    "Cosh": mpmath.cosh,
    "Tanh": mpmath.tanh,
    "Csch": mpmath.csch,
    "Coth": mpmath.coth,
    "Acos": mpmath.acos,
    "Acosh": mpmath.acosh,
    "Abs": lambda z: mpmath.fabs(z),
    "Arg": lambda z: mpmath.arg(z),
}


def acosh_as_built(z):
    return mpmath.log(z + mpmath.sqrt(z * z - 1))


def operands():
    for re, im in GENERAL:
        yield re, im
    for re in REAL:
        yield re, 0.0
    for im in IMAG:
        yield 0.0, im


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "data", "complex_reference.txt")
    with open(path, "w") as out:
        out.write("# function re im expected_re expected_im (operands as hex floats)\n")
        for name, function in FUNCTIONS.items():
            for re, im in operands():
                z = mpmath.mpc(re, im)
                value = mpmath.mpc(function(z))
                if name == "Acosh":
                    built = acosh_as_built(z)
                    if abs(built - value) > mpmath.mpf(10) ** -25 * abs(value):
                        sys.stderr.write("Acosh(%r, %r): %s instead of %s\n" %
                                         (re, im, mpmath.nstr(built, 12), mpmath.nstr(value, 12)))
                        value = built
                out.write("%s %s %s %s %s\n" % (name, float(re).hex(), float(im).hex(),
                                                mpmath.nstr(value.real, 30),
                                                mpmath.nstr(value.imag, 30)))


if __name__ == "__main__":
    main()
