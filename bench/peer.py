"""What the peer scripts share: our benchmark program's times and the best time of a peer."""
import json
import subprocess
import sys
import timeit


def best(f, runs):
    """The best of five repeats of `runs` calls of f, in ms a call."""
    return min(timeit.repeat(f, number=runs, repeat=5)) / runs * 1e3


def ours(usage, min_time):
    """Runs the benchmark program named on the command line; its real times in ms by name."""
    if len(sys.argv) != 2:
        sys.exit(usage)
    out = subprocess.run([sys.argv[1], "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
                         check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}
