#!/usr/bin/python3
"""Exact expansions of products of known factors for the real-polynomial tests.

Writes data/polyl_products.txt. Each case is one line
    name  k  factor_1 ... factor_k  n  c_0 ... c_{n}
where a factor is "e:a_m,...,a_0" (the polynomial a_m s^m + ... + a_0, highest power
first, raised to the power e) and c_i is the coefficient of s^i of the product, expanded
exactly by sympy and written to 30 digits. The factor coefficients are written as Python
float literals whose nearest extended value the tests use; the cases pick binary
fractions or short decimals, and the tests allow for the rounding of the latter.

Run with /usr/bin/python3 from this folder; the output is committed.
"""
import os

import sympy

s = sympy.Symbol("s")

CASES = [
    ("dyadic", [(4, ["1.5", "-0.75", "2"]), (3, ["1", "-0.5"]), (1, ["0.25", "3"])]),
    ("decimal", [(2, ["0.3", "-1.7", "2.2"]), (1, ["1", "0", "0", "-0.1"]), (5, ["1", "0.9"])]),
    ("butterworth5", [(1, ["1", "1"]), (1, ["1", "0.618033988749894848204586834366", "1"]),
                      (1, ["1", "1.61803398874989484820458683437", "1"])]),
    ("alternating", [(9, ["1", "-1"]), (9, ["1", "1"])]),
]


def factor_poly(coefficients):
    values = [sympy.Rational(c) for c in coefficients]
    degree = len(values) - 1
    return sum(v * s ** (degree - i) for i, v in enumerate(values))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "polyl_products.txt"), "w") as out:
        out.write("# name k factors(e:coefficients high first) n coefficients(ascending)\n")
        for name, factors in CASES:
            product = sympy.Integer(1)
            fields = [name, str(len(factors))]
            for exponent, coefficients in factors:
                product *= factor_poly(coefficients) ** exponent
                fields.append("%d:%s" % (exponent, ",".join(coefficients)))
            expanded = sympy.Poly(sympy.expand(product), s)
            ascending = list(reversed(expanded.all_coeffs()))
            fields.append(str(len(ascending) - 1))
            fields.extend(sympy.N(c, 30).__str__() for c in ascending)
            out.write(" ".join(fields) + "\n")


if __name__ == "__main__":
    main()
