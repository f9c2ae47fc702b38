"""What the peer scripts share: our benchmark program's times and a peer's, each the best
of five repeats of a mean over many calls, and the rows scripts/bench gathers.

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


# Ours and the peer's are timed alike: the best of REPEATS repeats, each the mean of many
# calls, so that a ratio compares one statistic with the same statistic.
REPEATS = 5


def best(f, runs):
    """The best of REPEATS repeats of `runs` calls of f, in ms a call."""
    if QUICK:
        runs = 1
    return min(timeit.repeat(f, number=runs, repeat=1 if QUICK else REPEATS)) / runs * 1e3


def run(program, min_time, *arguments, key="name"):
    """Runs a benchmark program; its real times in ms by benchmark name (or by label, with
    key="label"): the best of REPEATS repetitions, each the mean of the calls that fill
    min_time / REPEATS seconds. Prints the vector instruction set the program's kernels ran
    on as a line "target<TAB>name", which scripts/bench gathers."""
    repeats = 1 if QUICK else REPEATS
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_min_time={0.001 if QUICK else min_time / repeats}",
                          f"--benchmark_repetitions={repeats}", *arguments], check=True, capture_output=True,
                         text=True).stdout
    report = json.loads(out)
    target = report.get("context", {}).get("simd_target")
    if target:
        print(f"target\t{target}")
    times = {}
    for b in report["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue  # the repetitions' mean, median and spread
        t = b["real_time"] * UNITS[b.get("time_unit", "ms")]
        times[b[key]] = min(times.get(b[key], float("inf")), t)
    return times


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
