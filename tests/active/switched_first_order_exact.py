#!/usr/bin/python3
"""The modelled first-order stages of the sweep fixtures in the z domain (T = 10 us, every
resistor slot k a switched capacitance R z (k % 3 == 2), -R (k % 3 == 0) or plain z / R,
the switched ones 1e-12 (1 + k % 4)), their four node equations solved by mpmath at 40
digits: the values the double sweep is held to in responseat_test.cpp, where the extended
elimination (the gain 1e6 beside admittances of 1e-4 and less) keeps only about nine digits.

    python3 tests/active/switched_first_order_exact.py
"""
from mpmath import mp, mpf, mpc, matrix, lu_solve, exp

mp.dps = 40
T = mpf("1e-5")
G, BW, CIN, K = mpf(10) ** 6, mpf(10), mpf("1e-12"), mpf(10) ** 7  # K = 1e10 / rcon, rcon 1000


def admittance(slot, r, c, w):
    z = exp(mpc(0, w * T))
    y = mpc(0)
    if c is not None:
        y += c * (z - 1)
    if r is not None:
        mode = slot % 3 - 1
        if mode != 0:
            r = mpf("1e-12") * (1 + slot % 4)
        y += r * z if mode > 0 else (-r if mode < 0 else z / r)
    return y


def solve(parts, opposite, w):
    Y = {k: admittance(k, parts.get((k, "R")), parts.get((k, "C")), w) for k in range(1, 5)}
    z = exp(mpc(0, w * T))
    Y11, Y12, P = CIN * (z - 1), K, mpc(-BW, -w / (2 * mp.pi))
    M = matrix([[-(Y[1] + Y[2] + Y11), Y11, 0, 0], [Y11, -(Y[3] + Y[4] + Y11), 0, Y[4]], [G, -G, P, 0],
                [0, Y[4], Y12, -(Y[4] + Y12)]])
    b = matrix([-Y[1], -Y[3] if opposite else 0, 0, 0])
    return lu_solve(M, b)[3]


cases = {
    "nonInverting_rc": ({(1, "R"): mpf("8778.88"), (3, "R"): mpf("44886.5"), (4, "R"): mpf("6149.63"),
                         (2, "C"): mpf("8.19637e-09"), (4, "C"): mpf("3.7968e-09")}, False),
    "oppositeZero_rc": ({(1, "R"): mpf("26096.2"), (2, "R"): mpf("2209.76"), (3, "R"): mpf("66543.5"),
                         (4, "R"): mpf("15914.4"), (2, "C"): mpf("2.29601e-09"), (4, "C"): mpf("9.55675e-08")}, True),
}
for name, (parts, opposite) in cases.items():
    for w in (0, 10000):
        h = solve(parts, opposite, mpf(w))
        print(f'{{"{name}", {w}.0L, {{{mp.nstr(h.real, 25)}L, {mp.nstr(h.imag, 25)}L}}}},')
