"""The term lists of the program's generated network tables (active/generated_*.inc).

A table is a C++ array of GeneratedTerm {sign, factor count, {element numbers}}: every term a
product of at most seven element admittances with coefficient +1 or -1, a larger integer
coefficient written as that many repeated terms.
"""
import sympy as sp


def signed_terms(expr, symbols, first=1, descending=True):
    """An expanded polynomial in `symbols` as (sign, factors) pairs, symbol k numbered
    first + k, the factors of a term ascending; the terms in sympy's monomial order,
    descending or ascending."""
    poly = sp.Poly(sp.expand(expr), *symbols)
    out = []
    for monom, coef in sorted(poly.terms(), reverse=descending):
        if coef != int(coef):
            raise ValueError("non-integer coefficient %s" % coef)
        factors = []
        for k, power in enumerate(monom):
            factors += [k + first] * power
        if len(factors) > 7:
            raise ValueError("a term of more than seven factors")
        out += [(1 if coef > 0 else -1, factors)] * abs(int(coef))
    return out


def table_lines(name, terms, inline=True):
    """The C++ array of one term list."""
    lines = ["%sconstexpr GeneratedTerm %s[] = {" % ("inline " if inline else "", name)]
    for sign, factors in terms:
        lines.append("    {%d, %d, {%s}}," % (sign, len(factors), ", ".join(str(k) for k in factors)))
    return lines + ["};"]


def positive_denominator(n, d, symbols):
    """n / d with the sign moved so that the denominator's leading coefficient is positive."""
    if sp.Poly(sp.expand(d), *symbols).LC() < 0:
        return -n, -d
    return n, d
