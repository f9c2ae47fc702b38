#!/usr/bin/python3
"""The modelled switched-capacitor parallel form of the double-sweep tests (the 20th-order
elliptic band pass, 50 kHz clock, the single-pole op-amp of gain-bandwidth 1 MHz, pole
10 Hz, input capacitance 1 pF) in the z domain: each branch's six node equations and the
summer's four, as the analyses form them (a capacitor C (z - 1), a switched capacitance
R z or -R, the op-amp's output conductance K = 1e10 / rcon), solved by mpmath at 80
digits (near z = 1 the systems need more than 40). The element values are the build's
(data/switched_parallel_bp20.txt: each stage's type, rcon, op-amp and elements as the
fixture's record holds them, at 25 digits; a change of the build's values asks for them
anew); the values are the table of responsedouble_test.cpp.

    python3 tests/active/switched_parallel_exact.py
"""
import os
from mpmath import mp, mpf, mpc, exp, pi, lu_solve, matrix, nstr

mp.dps = 80
here = os.path.dirname(os.path.abspath(__file__))
circuit = {}
exec(open(os.path.join(here, "data", "switched_parallel_bp20.txt")).read(), circuit)
T, count, stages = mpf(circuit["T"]), circuit["count"], circuit["stages"]


def present(st, k):
    return k in st["R"] or k in st["C"]


def admittances(st, z, w, three_amp):
    K = mpf(10) ** 10 / mpf(st["rcon"])
    Y = [mpc(0)] * 26
    for k in range(1, 26):
        y = mpc(0)
        if k in st["C"]:
            y += mpf(st["C"][k]) * (z - 1)
        if k in st["R"]:
            R, sw = st["R"][k]
            R = mpf(R)
            if sw > 0:
                y += R * z
            elif sw < 0:
                y -= R
            elif R == 0:
                y = mpc(K)
            else:
                y += z / R
        Y[k] = y
    a = 16 if three_amp else 11
    Y[a] = mpf(st["cin"]) * (z - 1) if st["cin"] is not None else mpc(0)
    Y[a + 1] = mpc(K)
    if three_amp:
        Y[18] = Y[20] = Y[16]
        Y[19] = Y[21] = Y[17]
        if not present(st, 22):
            Y[22] = mpc(K)
    P = mpc(-mpf(st["bw"]), -w / (2 * pi))
    return Y, K, mpf(st["gbw"]), P


def solved(rows, rhs):
    return lu_solve(matrix(rows), matrix(rhs))


def biquad(st, z, w):
    Y, K, G, P = admittances(st, z, w, True)
    M = [[mpc(0)] * 6 for _ in range(6)]
    b = [mpc(0)] * 6
    Y78 = Y[7] + Y[8]
    b[0], b[3] = -Y[1], -Y[2]
    M[0][0], M[0][2], M[0][5] = -(Y[1] + Y[4] + Y[9] + Y[16]), Y[4], Y[9]
    M[1][0], M[1][1] = -G, P
    M[2][0], M[2][1], M[2][2], M[2][3] = Y[4], Y[17], -(Y[4] + Y78 + Y[17]), Y78
    M[3][2], M[3][3], M[3][5] = Y78, -(Y[2] + Y[5] + Y78 + Y[18]), Y[5]
    M[4][3], M[4][4] = -G, P
    M[5][0], M[5][3], M[5][4], M[5][5] = Y[9], Y[5], Y[19], -(Y[5] + Y[9] + Y[19])
    return solved(M, b)[5]


def summer(st, z, w, current, summing):
    """The non-inverting summer: element 1 the summing conductance, driven by the summed
    branches' current."""
    assert st["type"] == 3
    Y, K, G, P = admittances(st, z, w, False)
    Y[1] = summing
    F = -current / summing
    if not ((4 in st["R"] and mpf(st["R"][4][0]) != 0) or 4 in st["C"]):
        Y[4] = mpc(K)
    M = [[mpc(0)] * 4 for _ in range(4)]
    b = [F * Y[1], 0, 0, 0]
    M[0][0], M[0][1] = -(Y[1] + Y[2] + Y[11]), Y[11]
    M[1][0], M[1][1], M[1][3] = Y[11], -(Y[3] + Y[4] + Y[11]), Y[4]
    M[2][0], M[2][1], M[2][2] = G, -G, P
    M[3][1], M[3][2], M[3][3] = Y[4], Y[12], -(Y[4] + Y[12])
    return solved(M, b)[3]


def response(f):
    w = 2 * pi * f
    z = exp(mpc(0, w * T))
    s0 = stages[0]
    current = mpc(mpf(s0["C"][0])) if 0 in s0["C"] else mpc(0)
    summing = current
    for k in range(1, count + 1):
        st = stages[k]
        assert st["type"] in (12, 13)
        current += biquad(st, z, w) * mpf(st["C"][0])
        summing += mpf(st["C"][0])
    return summer(stages[count + 1], z, w, current, summing)


for f in ["1000", "10000", "1000000", "1000000.001", "1000100", "1000190", "1730000"]:
    h = response(mpf(f))
    print("      {%sL, {%sL, %sL}}," % (f, nstr(h.real, 25), nstr(h.imag, 25)))
