#!/usr/bin/python3
"""Side by side with numpy (run by hand or by scripts/bench, not by CI):

    /usr/bin/python3 bench/circuitanalysis_peer.py build/release/bench/circuitanalysis_bench

Runs the benchmark's 40-element ladder at 2501 frequencies and times, in the same run,
numpy's batched nodal solve (linalg.solve on 2501 systems of 21 x 21, the coils taken as
admittances between the nodes) and a vectorised chain-matrix product of the same ladder;
and for the frequency record (2501 points, each with the partner of its difference delay:
5002 values, then dB, degrees and the delay), the chain product at the 5002 frequencies
with numpy's log10, angle and difference. Prints the times and one row per job.
"""
import math

import numpy as np

import peer
from peer import best


def main():
    ours = peer.ours(__doc__, 0.5, "--benchmark_filter=2501|FrequencyRecord")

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

    def chain(p=s):
        v = np.ones(p.size, dtype=complex)
        i = np.ones(p.size, dtype=complex)
        for k in range(n, 0, -1):
            if k % 2 == 1:
                v = v + i * p * g[k - 1]
            else:
                i = i + v * p * g[k - 1]
        return 1.0 / (v + i)

    # the record's frequencies in the record's order: 0.01..3 on a log axis, each with 1.0001 w
    pairs = np.empty(5002)
    pairs[0::2] = 0.01 * 300.0 ** (np.arange(2501) / 2500.0)
    pairs[1::2] = 1.0001 * pairs[0::2]
    sp = 1j * pairs

    def record():
        h = chain(sp)
        db = 20 * np.log10(np.abs(h[0::2]))
        phase = np.angle(h)
        degrees = np.degrees(phase[0::2])
        delay = (phase[0::2] - phase[1::2]) / (pairs[1::2] - pairs[0::2])
        return db, degrees, delay

    t_nodal = best(nodal, 5)
    t_chain = best(chain, 20)
    t_record = best(record, 20)
    print("CircuitResponseAt, 2501 points one by one:     %.3f ms" % ours["ResponsePoints2501"])
    print("CircuitResponseSweep (long double), 2501:      %.3f ms" % ours["ResponseSweep2501"])
    print("CircuitResponseSweepDouble, 2501:              %.3f ms" % ours["ResponseSweepDouble2501"])
    print("passive frequency record, 2501 points:         %.3f ms" % ours["FrequencyRecord"])
    print("numpy nodal solve, 2501:                       %.3f ms" % t_nodal)
    print("numpy chain matrices, 2501:                    %.3f ms" % t_chain)
    print("numpy chain, dB, angle and delay at 5002:      %.3f ms" % t_record)
    peer.row("passive response, 40-element ladder, 2501 points, double (numpy chain)",
             ours["ResponseSweepDouble2501"], t_chain, 1.0)
    peer.row("passive frequency record, 40-element ladder, 2501 points (numpy chain + curves)",
             ours["FrequencyRecord"], t_record, 0.5)


if __name__ == "__main__":
    main()
