#!/usr/bin/python3
"""Peer of raisedcosine_bench's MeasureTenSections: the impulse-invariant sections of the
raised-cosine entry at 40 %, order 20 (one section per pole pair or real pole, T = 0.01 s),
run over 5142 samples by scipy.signal.sosfilt, with the symbol-spaced sum. Outside CI:
    /usr/bin/python3 bench/raisedcosine_peer.py [path of raisedcosine_bench]
Given the bench program, it runs that program's two measures (the block run and the one
sample a call run) right after its own, so the three figures come from one run.
"""
import os
import re
import sys

import numpy as np
from scipy import signal

import peer

HERE = os.path.dirname(os.path.abspath(__file__))
CPP = os.path.join(HERE, "..", "prototype", "raisedcosinetables.cpp")
T = 0.01


def entry(rolloff_index, order):
    rows = [line.strip() for line in open(CPP) if re.match(r"\s*\{\d+, \{", line)]
    body = re.match(r"\{(\d+), \{(.*?)\}, (\d+),", rows[rolloff_index * 20 + order - 1]).group(2)
    return [complex(float(a), float(b)) for a, b in re.findall(r"\{(-?[0-9.e-]+), (-?[0-9.e-]+)\}", body)]


def sections(values):
    sos = []
    for p in values:
        poles = [p] if p.imag == 0 else [p, p.conjugate()]
        gain = np.prod([-q for q in poles]).real
        b, a = signal.cont2discrete((np.array([gain]), np.poly(poles).real), T, method="impulse")[:2]
        b = np.atleast_1d(np.squeeze(b))[-len(a):]
        sos.append(np.concatenate([np.pad(b, (0, 3 - len(b))), np.pad(a, (0, 3 - len(a)))]))
    return np.array(sos)


def measure(sos):
    x = np.zeros(5142)
    x[0] = 1.0 / T
    y = signal.sosfilt(sos, x)
    p = int(np.argmax(y))
    idx = np.arange(1, 5142)
    keep = (idx != p) & ((idx - p) % 314 == 0)
    return float(np.sum(y[idx[keep]] ** 2))


def main():
    sos = sections(entry(5, 20))
    t = peer.best(lambda: measure(sos), 200)
    print("peer sosfilt: sections %d, measure %.3e, %.3f ms a call" % (len(sos), measure(sos), t))
    if len(sys.argv) > 1:
        ours = peer.run(sys.argv[1], 0.5, "--benchmark_filter=MeasureTenSections")
        for name, ms in ours.items():
            print("%s: %.3f ms a call" % (name, ms))


if __name__ == "__main__":
    main()
