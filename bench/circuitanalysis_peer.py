#!/usr/bin/python3
"""Side by side with numpy (run by hand, not by CI):

    /usr/bin/python3 bench/circuitanalysis_peer.py build/rel/bench/circuitanalysis_bench

Runs the benchmark's 40-element ladder at 2501 frequencies and times, in the same run,
numpy's batched nodal solve (linalg.solve on 2501 systems of 21 x 21, the coils taken as
admittances between the nodes) and a vectorised chain-matrix product of the same ladder,
then prints the three times.
An ngspice AC analysis of the ladder's deck belongs here too once ngspice is installed.
"""
import json
import math
import subprocess
import sys
import timeit

import numpy as np


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = subprocess.run([sys.argv[1], "--benchmark_filter=ResponseAt2501", "--benchmark_format=json",
                          "--benchmark_min_time=1"], check=True, capture_output=True, text=True).stdout
    ours = {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}

    n = 40
    g = [2 * math.sin((2 * k - 1) * math.pi / (2 * n)) for k in range(1, n + 1)]
    w = 0.01 * 300.0 ** (np.arange(2501) / 2500.0)
    s = 1j * w

    def nodal():
        # Nodes 1..21: node k+1 after coil k; the source (1 ohm, E = 1) at node 1.
        size = n // 2 + 1
        a = np.zeros((w.size, size, size), dtype=complex)
        a[:, 0, 0] += 1.0
        for j in range(n // 2):
            y = 1.0 / (s * g[2 * j])
            a[:, j, j] += y
            a[:, j + 1, j + 1] += y
            a[:, j, j + 1] -= y
            a[:, j + 1, j] -= y
            if 2 * j + 1 < n:
                a[:, j + 1, j + 1] += s * g[2 * j + 1]
        a[:, size - 1, size - 1] += 1.0
        b = np.zeros((w.size, size, 1), dtype=complex)
        b[:, 0, 0] = 1.0
        return np.linalg.solve(a, b)[:, size - 1, 0]

    def chain():
        v = np.ones(w.size, dtype=complex)
        i = np.ones(w.size, dtype=complex)
        for k in range(n, 0, -1):
            if k % 2 == 1:
                v = v + i * s * g[k - 1]
            else:
                i = i + v * s * g[k - 1]
        return 1.0 / (v + i)

    t_nodal = min(timeit.repeat(nodal, number=5, repeat=5)) / 5 * 1e3
    t_chain = min(timeit.repeat(chain, number=20, repeat=5)) / 20 * 1e3
    print("CircuitResponseAt, 2501 points: %.3f ms" % ours["ResponseAt2501"])
    print("numpy nodal solve:              %.3f ms" % t_nodal)
    print("numpy chain matrices:           %.3f ms" % t_chain)


if __name__ == "__main__":
    main()
