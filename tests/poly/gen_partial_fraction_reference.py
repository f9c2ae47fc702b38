#!/usr/bin/python3
"""References for partial fractions and common-root cancellation, from sympy.

Writes data/partial_fractions.txt. Polynomials have integer coefficients, ascending.

  split NAME              H = N/D split over the listed roots of D (simple poles)
  num c0 c1 ...
  den c0 c1 ...
  roots re im re im ...   the given roots, 30 digits
  at re im  Tre Tim  Rre Rim   values of the partial fraction T and of the rest H - T
                              at a test point; T is the sum of the sympy.apart terms
                              whose denominators hold the given poles (checked against
                              the residues), the rest is H - T
  parallel NAME           H = N/D and its sympy.apart terms, one per real factor of D
  num ... / den ...
  constant C              the polynomial (constant) part
  term d0 d1 ...          monic denominator of a term (decimal), then
  at re im  Vre Vim       the term's value at each test point
  cancel NAME             H = N/D reduced by sympy.cancel
  num ... / den ...
  degrees dn dd           degrees of the reduced numerator and denominator
  at re im  Hre Him       value of the reduced function at a test point
  end
"""
import os
import sympy as sp

# The table goes beside this script, whatever the working folder.
HERE = os.path.dirname(os.path.abspath(__file__))

s = sp.symbols("s")
POINTS = [sp.Rational(3, 10) + sp.Rational(7, 10) * sp.I, sp.Rational(19, 10),
          -sp.Rational(11, 5) + sp.Rational(1, 10) * sp.I]


def coeffs(p):
    return [int(c) for c in reversed(sp.Poly(sp.expand(p), s).all_coeffs())]


def num(x):
    x = sp.N(x, 30)
    return "%s %s" % (sp.re(x), sp.im(x))


def apart_terms(h):
    """The proper terms of sympy.apart and the polynomial part."""
    terms, poly = [], sp.Integer(0)
    for t in sp.Add.make_args(sp.apart(sp.together(h), s)):
        tn, td = sp.fraction(sp.together(t))
        if sp.degree(td, s) == 0:
            poly += t
        else:
            terms.append((t, td))
    return terms, poly


def split_case(out, name, n, d, given):
    h = n / d
    dd = sp.diff(d, s)
    terms, _ = apart_terms(h)
    chosen = [t for t, td in terms
              if all(any(sp.simplify(r - g) == 0 for g in given) for r in sp.roots(td, s))]
    out.append("split " + name)
    out.append("num " + " ".join(map(str, coeffs(n))))
    out.append("den " + " ".join(map(str, coeffs(d))))
    out.append("roots " + " ".join(num(r) for r in given))
    for p in POINTS:
        t = sum(c.subs(s, p) for c in chosen)
        residues = sum((n.subs(s, r) / dd.subs(s, r)) / (p - r) for r in given)
        assert abs(sp.N(t - residues, 40)) < 1e-30
        out.append("at %s %s %s" % (num(p), num(t), num(h.subs(s, p) - t)))
    out.append("end")


def parallel_case(out, name, n, d):
    h = n / d
    terms, poly = apart_terms(h)
    out.append("parallel " + name)
    out.append("num " + " ".join(map(str, coeffs(n))))
    out.append("den " + " ".join(map(str, coeffs(d))))
    out.append("constant %s" % sp.N(poly, 30))
    for t, td in terms:
        monic = sp.Poly(td, s).monic()
        out.append("term " + " ".join(str(sp.N(c, 30)) for c in reversed(monic.all_coeffs())))
        for p in POINTS:
            out.append("at %s %s" % (num(p), num(t.subs(s, p))))
    out.append("end")


def cancel_case(out, name, n, d):
    reduced = sp.cancel(n / d)
    rn, rd = sp.fraction(reduced)
    out.append("cancel " + name)
    out.append("num " + " ".join(map(str, coeffs(n))))
    out.append("den " + " ".join(map(str, coeffs(d))))
    out.append("degrees %d %d" % (sp.degree(rn, s), sp.degree(rd, s)))
    for p in POINTS:
        out.append("at %s %s" % (num(p), num(reduced.subs(s, p))))
    out.append("end")


def main():
    out = []
    I = sp.I
    split_case(out, "two_real", sp.Integer(1), (s + 1) * (s + 2), [-1])
    split_case(out, "improper_part", s**2 + 1, (s + 1) * (s + 2), [-1])
    split_case(out, "equal_degrees", 3 * s**2 + 1, (s + 1) * (s + 2), [-2])
    split_case(out, "all_poles_improper", s + 3, s + 1, [-1])
    split_case(out, "all_poles_proper", sp.Integer(1), s + 1, [-1])
    split_case(out, "complex_pair", 2 * s**3 + s + 5, (s + 1) * (s**2 + 2 * s + 5) * (s + 4),
               [-1 + 2 * I, -1 - 2 * I])
    split_case(out, "two_of_five", s**4 + 3, (2 * s + 1) * (s + 2) * (s**2 + s + 1) * (s + 3),
               [-2, -3])
    d7 = (s + 1) * (s + 2) * (s + 3) * (s**2 + 2 * s + 2) * (4 * s**2 + 4 * s + 37)
    split_case(out, "degree7", 3 * s**5 - 2 * s**3 + s**2 + 7, d7,
               [-sp.Rational(1, 2) + 3 * I, -sp.Rational(1, 2) - 3 * I, -2])
    split_case(out, "leading_coefficient", 5 * s + 1, 3 * (s + 1) * (s + 5) * (s**2 + 9),
               [3 * I, -3 * I])
    parallel_case(out, "proper6", s**3 + 2 * s + 7,
                  (s + 1) * (s + 2) * (s**2 + s + 4) * (s**2 + 3 * s + 5))
    parallel_case(out, "equal_degrees4", 6 * s**4 - s + 2, 2 * (s + 3) * (s**2 + 2 * s + 10) * (s + 1))
    cancel_case(out, "one_common", (s + 1) * (s + 2), (s + 1) * (s + 3))
    cancel_case(out, "double_zero_single_pole", (s + 1)**2, (s + 1) * (s + 5))
    cancel_case(out, "imaginary_pairs", (s**2 + 1) * (s + 4), (s**2 + 1) * (s + 2) * (s + 3))
    cancel_case(out, "nothing_common", s + 1, s + 2)
    cancel_case(out, "mixed", 2 * (s + 1) * (s + 2) * (s**2 + s + 1) * (s - 3),
                (s + 2) * (s**2 + s + 1) * (s + 7) * (2 * s + 1))
    with open(os.path.join(HERE, "data", "partial_fractions.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
