"""What the peer scripts share: our benchmark program's times, the best time of a peer,
and the rows scripts/bench gathers.

With MORVANE_PEER_QUICK=1 in the environment every time is taken once, as briefly as the
benchmark library allows: the tests run each script so, to keep a broken script from
going unnoticed (the times mean nothing then).
"""
import json
import os
import subprocess
import sys
import timeit

QUICK = os.environ.get("MORVANE_PEER_QUICK") == "1"
UNITS = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}


def best(f, runs):
    """The best of five repeats of `runs` calls of f, in ms a call."""
    if QUICK:
        runs = 1
    return min(timeit.repeat(f, number=runs, repeat=1 if QUICK else 5)) / runs * 1e3


def run(program, min_time, *arguments):
    """Runs a benchmark program; its real times in ms by benchmark name."""
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_min_time={0.001 if QUICK else min_time}",
                          *arguments], check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] * UNITS[b.get("time_unit", "ms")] for b in json.loads(out)["benchmarks"]}


def ours(usage, min_time, *arguments):
    """Runs the benchmark program named on the command line; its real times in ms by name."""
    if len(sys.argv) != 2:
        sys.exit(usage)
    return run(sys.argv[1], min_time, *arguments)


def row(job, ours_ms, peer_ms, aim, ours_error=None, peer_error=None):
    """One job for scripts/bench: our time and the peer's in ms, the aim as the largest
    ratio, and the worst error of each where the script measures one."""
    error = lambda e: "-" if e is None else f"{e:.3g}"
    print(f"row\t{job}\t{ours_ms:.6g}\t{peer_ms:.6g}\t{aim:g}\t{error(ours_error)}\t{error(peer_error)}")
