#!/usr/bin/env python3
"""Peer of active_symbolic_bench's NetworkAExtended: sympy expands the same network (the
positive single-amplifier stage with its divider, as products of the element sums) and
takes its cofactor and the exact quotient. Run outside CI: python3 bench/peers/active_networks.py"""
import time

import sympy as sp

e = {k: sp.Symbol("e%d" % k) for k in range(1, 24)}


def network():
    S1 = e[1] + e[2] + e[4] + e[8]
    N0 = (e[1] * e[2] + e[23] * S1) * (e[6] + e[7]) - ((e[4] + e[8]) * e[2] + S1 * e[3]) * e[5]
    D0 = ((e[1] + e[8]) * e[2] + (e[3] + e[23]) * S1) * e[7] - (e[5] + e[6]) * e[2] * e[4]
    P = ((e[1] + e[5] + e[9] + e[10] + e[23]) * e[2] + e[1] * e[23]) * (e[5] + e[6] + e[7]) \
        - (e[5] + e[23]) * e[5] * e[2] - (e[2] + e[3] + e[23]) * e[1] * e[5]
    Q = (e[2] + e[3] + e[23]) * e[1] + (e[5] + e[23]) * e[2]
    X = sp.expand(P * D0 - Q * e[7] * N0)
    cof = sp.expand(X / e[2])
    q, r = sp.div(cof, e[5] + e[6] + e[7], *e.values())
    return sp.expand(e[9] * N0), q


def main():
    runs = 20
    t = time.perf_counter()
    for _ in range(runs):
        network()
    print("sympy network A extended: %.3f ms per build" % ((time.perf_counter() - t) / runs * 1e3))


if __name__ == "__main__":
    main()
