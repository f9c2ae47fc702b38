#!/usr/bin/python3
"""Section-set evaluation beside scipy, in one run (by hand, not by CI).

Runs the poly_bench section benchmarks (the cascade of the band-pass image of Butterworth
order 10 or 20 over s^n, 10,000 points w = 0.5 + 1e-4 i on the axis, and as many angles
pi (i + 0.5) / 10000 of the unit circle, there also through the discrete record's double
kernel) and scipy.signal.freqs_zpk / freqz_zpk on the
same zeros, poles and points, and prints the times, their ratios and the ratio to the
x87 floor (3.7 Mflop for 20 sections at 10,000 points, 1.85 for 10, at the measured cost
of one long-double operation).

    /usr/bin/python3 bench/sections_peer.py build/dev/bench/poly_bench
"""
import json
import subprocess
import sys
import timeit

import numpy as np
from scipy import signal

import peer


def band_pass_poles(n):
    # the poles of the benchmark's ButterworthBandPass(n): centre 1, relative bandwidth 0.3
    poles = []
    for k in range(n):
        a = np.pi * (2 * k + n + 1) / (2.0 * n)
        p = complex(np.cos(a), np.sin(a)) * 0.3
        q = np.sqrt(p * p - 4.0)
        poles += [(p + q) / 2.0, (p - q) / 2.0]
    return np.array(poles)


def best_ms(f, repeat=7):
    number = 1 if peer.QUICK else 20
    return min(timeit.repeat(f, number=number, repeat=1 if peer.QUICK else repeat)) / number * 1e3


def ours(bench):
    out = subprocess.run([bench, "--benchmark_filter=SectionsOnAxis/|SectionsOnCircle/|CircleCurvesDouble/|SectionsGeneralPath/|X87Floor",
                          "--benchmark_format=json", f"--benchmark_repetitions={2 if peer.QUICK else 5}",
                          *(["--benchmark_min_time=0.001"] if peer.QUICK else []),
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "min" and b.get("aggregate_name") != "mean":
            continue
        name = b["run_name"]
        if b["aggregate_name"] == "mean" and name in rows:
            continue
        rows[name] = b
    return rows


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/dev/bench/poly_bench"
    rows = ours(bench)
    w = 0.5 + 1e-4 * np.arange(10000)
    theta = np.pi * (np.arange(10000) + 0.5) / 10000
    ns_per_op = rows["BM_X87Floor"]["ns_per_op"] * 1e9
    print(f"x87 floor: {ns_per_op:.3f} ns per long-double operation")
    print(f"{'sections':>8} {'where':>7} {'ours ms':>8} {'scipy ms':>9} {'ours/scipy':>10} "
          f"{'floor ms':>8} {'ours/floor':>10} {'general ms':>10}")
    for n in (10, 20):
        poles = band_pass_poles(n)
        zeros = np.zeros(n)
        gain = 1e-10 if n == 20 else 1e-5
        peers = {
            "axis": best_ms(lambda: signal.freqs_zpk(zeros, poles, gain, worN=w)),
            "circle": best_ms(lambda: signal.freqz_zpk(zeros, poles, gain, worN=theta)),
        }
        floor = 3.7e6 * n / 20 * ns_per_op * 1e-6
        general = rows[f"BM_SectionsGeneralPath/{n}"]["real_time"]
        for where, name in (("axis", "BM_SectionsOnAxis"), ("circle", "BM_SectionsOnCircle")):
            t = rows[f"{name}/{n}"]["real_time"]
            print(f"{n:>8} {where:>7} {t:8.2f} {peers[where]:9.2f} {t / peers[where]:10.2f} "
                  f"{floor:8.2f} {t / floor:10.2f} {general if where == 'axis' else float('nan'):10.2f}")
        t = rows[f"BM_CircleCurvesDouble/{n}"]["real_time"]
        print(f"{n:>8} {'circle, double kernel':>7} {t:8.2f} {peers['circle']:9.2f} {t / peers['circle']:10.2f}")
        if n == 20:
            peer.row("20 sections on the unit circle, 10k points, double (freqz_zpk)", t, peers["circle"], 1.0)


if __name__ == "__main__":
    main()
