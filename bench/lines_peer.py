#!/usr/bin/python3
"""Side by side with ngspice (run by hand or by scripts/bench, not by CI):

    /usr/bin/python3 bench/lines_peer.py build/release/bench/lines_bench

Runs the benchmark's line responses and its line netlist, lets it write the three decks
into a scratch folder (MORVANE_BENCH_DECKS), and times in the same run ngspice's AC
analysis of each deck at the benchmark's own points: ".AC DEC 1000" from 10 MHz, 2,500
points for the two responses (the benchmark's sweep 10 MHz x 10^(k/1000), k < 2500) and
the frequency record's 2,501 points for the netlist. Our responses are timed as the graph
curves take them (the double path) and in extended precision at every point. The decks
are the program's own netlists (WriteLineNetlist) with the transient lines left out:
lossless lines as T elements, lossy lines without shunt conductance as LTRA lines, lossy
lines with it as the subcircuits of lumped cells. ngspice runs in batch mode with a raw file, started from an
argument vector; its time includes its start and the deck's reading, as a user's run
does. Prints the times and one row per job (the aim: ours at most a tenth of ngspice's).
"""
import os
import re
import subprocess
import sys
import tempfile
import time

import peer

# deck, our benchmark, the points ngspice computes, the job
JOBS = (
    ("lossy60.cir", "LossyBalanced60At2500WithDelay", 2500,
     "line response, 60-element balanced lossy line (30 positions, bridged, G>0), 2500 points with delay"),
    ("lossy60.cir", "LossyBalanced60ExtendedAt2500WithDelay", 2500,
     "the same in extended precision at every point"),
    ("stubs20.cir", "LosslessStubs20At2500WithDelay", 2500,
     "line response, 20-position lossless stub filter, 2500 points with delay"),
    ("stubs20.cir", "LosslessStubs20ExtendedAt2500WithDelay", 2500,
     "the same in extended precision at every point"),
    ("netlist60.cir", "FreqRecord60", 2501,
     "line frequency record, 60-position lossy line (LTRA), 2501 points with delay"),
    ("netlist60.cir", "Netlist60", 2501,
     "line netlist, 60-position lossy line (LTRA), deck with its two responses"),
)


def ac_deck(deck, folder, stop):
    """The deck with its AC line at 1000 points a decade from 10 MHz to `stop` and without
    the transient and the printer plots."""
    lines = []
    for line in open(deck).read().splitlines():
        if line.startswith((".TRAN", ".PLOT")):
            continue
        if line.startswith(".AC"):
            line = ".AC DEC 1000 1E7 %.12g" % stop
        lines.append(line)
    path = os.path.join(folder, "ac_" + os.path.basename(deck))
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def ngspice(deck, folder, runs):
    """The best time in ms of `runs` batch runs, and the number of points of the raw file."""
    raw = os.path.join(folder, "out.raw")
    best = float("inf")
    for _ in range(1 if peer.QUICK else runs):
        start = time.perf_counter()
        subprocess.run(["ngspice", "-b", "-o", os.path.join(folder, "log"), "-r", raw, deck], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    with open(raw, "rb") as f:
        header = f.read(4096).decode("latin-1")
    points = re.search(r"No\. Points:\s*(\d+)", header)
    return best * 1e3, int(points.group(1)) if points else -1


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        os.environ["MORVANE_BENCH_DECKS"] = folder
        ours = peer.ours(__doc__, 1.0, "--benchmark_filter=At2500|Netlist60|FreqRecord60")
        version = subprocess.run(["ngspice", "-v"], capture_output=True, text=True).stdout.split("\n")
        print(next((l.strip("* ") for l in version if "ngspice-" in l), "ngspice"))
        timed = {}
        for deck, name, points, job in JOBS:
            if deck not in timed:
                # half a step past the last point: the sweep stops there, whatever its rounding
                path = ac_deck(os.path.join(folder, deck), folder, 1e7 * 10 ** ((points - 0.5) / 1000))
                size = sum(1 for _ in open(path))
                timed[deck] = (*ngspice(path, folder, 5 if size < 1000 else 2), size)
            theirs, counted, size = timed[deck]
            if counted != points:
                sys.exit(f"{deck}: ngspice computed {counted} points, not {points}")
            print(f"{deck} ({size} lines): ngspice {theirs:.1f} ms at {counted} points, ours ({name}) "
                  f"{ours[name]:.2f} ms, {theirs / ours[name]:.1f} x faster")
            peer.row(job + " (ngspice AC)", ours[name], theirs, 0.1)


if __name__ == "__main__":
    main()
