#!/usr/bin/env python3
"""Step, ramp and impulse responses of two switched-capacitor circuits, sample by sample,
written to data/switched_time.txt.

Each circuit's H(z) is solved here with sympy from its nodal equations in z, with ideal
op-amps (inputs at equal voltage, no input current): a capacitor C between two nodes
carries the charge C (z - 1) dV, a positive switched capacitor A the delay-free transfer
A z dV, a negative one the delayed transfer -A dV. The responses are scipy's lfilter of
that H(z): the step of unit samples, the ramp of samples k T and the impulse 1 / T at
k = 0, for k = 0..200 at T = 10 us.

  integrator: A1 = 0.1 pF positive into the inverting input, C2 = 1 pF feedback with
              A3 = 0.2 pF positive damping across it.
  biquad:     two integrators in a loop: A1 = 1 pF positive in, C4 = 10 pF with
              A4 = 0.5 pF positive damping on op-amp 1; C5 = 10 pF on op-amp 2; A7 = 1 pF
              positive from op-amp 1's output into op-amp 2; A9 = 1 pF negative from
              op-amp 2's output back into op-amp 1. Output: op-amp 2.
"""
import os

import numpy as np
import sympy as sp
from scipy import signal

z = sp.symbols("z")
T = 1e-5
N = 201
pF = sp.Rational(1, 10 ** 12)


def cap(c):
    return c * (z - 1)


def positive(a):
    return a * z


def negative(a):
    return -a


def integrator():
    vo = sp.symbols("vo")
    y1 = positive(sp.Rational(1, 10) * pF)
    y2 = cap(pF) + positive(sp.Rational(2, 10) * pF)
    # inverting input at 0: y1 (1 - 0) + y2 (vo - 0) = 0
    return sp.solve(sp.Eq(y1 + y2 * vo, 0), vo)[0]


def biquad():
    o1, o2 = sp.symbols("o1 o2")
    y1 = positive(pF)
    y4 = cap(10 * pF) + positive(sp.Rational(1, 2) * pF)
    y5 = cap(10 * pF)
    y7 = positive(pF)
    y9 = negative(pF)
    eqs = [sp.Eq(y1 * 1 + y4 * o1 + y9 * o2, 0),  # op-amp 1's inverting input at 0
           sp.Eq(y7 * o1 + y5 * o2, 0)]           # op-amp 2's inverting input at 0
    return sp.solve(eqs, [o1, o2])[o2]


def coefficients(h):
    num, den = sp.fraction(sp.together(sp.simplify(h)))
    pn, pd = sp.Poly(num, z), sp.Poly(den, z)
    n = max(pn.degree(), pd.degree())
    b = [float(c) for c in pn.all_coeffs()]
    a = [float(c) for c in pd.all_coeffs()]
    b = [0.0] * (n + 1 - len(b)) + b
    a = [0.0] * (n + 1 - len(a)) + a
    return np.array(b) / a[0], np.array(a) / a[0]


def main():
    lines = ["# Written by gen_switched_time.py: name k step ramp impulse, k = 0..200, T = 10 us."]
    k = np.arange(N)
    for name, h in (("integrator", integrator()), ("biquad", biquad())):
        b, a = coefficients(h)
        step = signal.lfilter(b, a, np.ones(N))
        ramp = signal.lfilter(b, a, k * T)
        impulse = signal.lfilter(b, a, np.where(k == 0, 1.0 / T, 0.0))
        for i in range(N):
            lines.append("%s %d %.17g %.17g %.17g" % (name, i, step[i], ramp[i], impulse[i]))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "switched_time.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
