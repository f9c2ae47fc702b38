#!/usr/bin/python3
"""Reference reflection zeros of a long even-order-modified Chebyshev I between unequal
terminations: tests/synthesis/data/reflection_evenmod.txt.

The characteristic function of an even-order Chebyshev I of ripple r dB with the lowest
reflection zero moved to DC is |K(j W)|^2 = eps^2 T_n(x)^2 with x^2 = a^2 + (1 - a^2) W^2,
a = sin(pi / 2n) the lowest zero of T_n and eps^2 = 10^(r/10) - 1. Between terminations of
ratio Rs/RL the zeros of the reflection coefficient are those of
F(s) F(-s) = K(s) K(-s) + rho0^2, rho0 = (1 - Rs/RL)/(1 + Rs/RL), a polynomial in w = s^2.
Its coefficients are rounded to 64-bit significands (the extended reals the program holds)
and written to 30 digits (read back exactly); mpmath then finds the roots of that polynomial to 60 digits, and one
zero of each mirror pair is kept: -|Re sqrt(w)| + j Im sqrt(w).

Lines:
  case <n> <ripple dB> <Rs/RL>
  c <k> <coefficient of s^(2k)>     (k = 0 .. n)
  z <re> <im>                       (n zeros)

Run: /usr/bin/python3 tests/synthesis/gen_reflection_evenmod.py > tests/synthesis/data/reflection_evenmod.txt
"""
import mpmath as mp

CASES = [(20, 0.5, 10.0), (16, 0.5, 2.0)]


def extended(x):
    """x rounded to a 64-bit significand, as an exact mpf."""
    with mp.workprec(64):
        return +mp.mpf(x)


def text(x):
    """30 digits: more than a 64-bit significand needs to be read back exactly."""
    return mp.nstr(x, 30) if x != 0 else "0"


def case(n, ripple, ratio):
    mp.mp.dps = 80
    eps2 = mp.mpf(10) ** (mp.mpf(ripple) / 10) - 1
    a = mp.sin(mp.pi / (2 * n))
    rho0 = (1 - mp.mpf(ratio)) / (1 + mp.mpf(ratio))
    # T_n(x) as a polynomial in x; its square is a polynomial in x^2 = a^2 - (1 - a^2) w.
    t = [mp.mpf(0)] * (n + 1)
    t_prev, t_cur = [mp.mpf(1)], [mp.mpf(0), mp.mpf(1)]
    for _ in range(2, n + 1):
        nxt = [mp.mpf(0)] * (len(t_cur) + 1)
        for i, c in enumerate(t_cur):
            nxt[i + 1] += 2 * c
        for i, c in enumerate(t_prev):
            nxt[i] -= c
        t_prev, t_cur = t_cur, nxt
    t = t_cur
    square = [mp.mpf(0)] * (2 * n + 1)
    for i, ci in enumerate(t):
        for j, cj in enumerate(t):
            square[i + j] += ci * cj
    # square has even powers of x only: sum_m square[2m] (x^2)^m, x^2 = a^2 - (1 - a^2) w.
    q = [mp.mpf(0)] * (n + 1)
    for m in range(n + 1):
        coefficient = square[2 * m]
        for k in range(m + 1):
            q[k] += coefficient * mp.binomial(m, k) * (a * a) ** (m - k) * (-(1 - a * a)) ** k
    q = [eps2 * c for c in q]
    # T_n(a) = 0: K(s) K(-s) has a double zero at w = 0, so its w term is exactly 0.
    q[1] = mp.mpf(0)
    q[0] += rho0 * rho0
    q = [extended(c) for c in q]
    roots = mp.polyroots(q[::-1], maxsteps=800, extraprec=800)
    zeros = []
    for w in roots:
        s = mp.sqrt(w)
        zeros.append(mp.mpc(-abs(s.real), s.imag))
    zeros.sort(key=lambda z: (z.imag, z.real))
    lines = ["case %d %g %g" % (n, ripple, ratio)]
    lines += ["c %d %s" % (k, text(c)) for k, c in enumerate(q)]
    lines += ["z %s %s" % (text(z.real), text(z.imag)) for z in zeros]
    return lines


def main():
    print("# reflection zeros of even-order-modified Chebyshev I between unequal terminations")
    for n, ripple, ratio in CASES:
        print("\n".join(case(n, ripple, ratio)))


if __name__ == "__main__":
    main()
