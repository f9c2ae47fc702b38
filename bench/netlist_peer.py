#!/usr/bin/python3
"""Side by side with ngspice (run by hand, not by CI):

    /usr/bin/python3 bench/netlist_peer.py build/rel/bench/netlist_bench

Runs the benchmark's circuit responses (the 5th-order Chebyshev of 1 dB at 1 kHz with Q 50
and 200, and a 40-element ladder, at the 401 points of a 100 Hz to 10 kHz sweep of 200
points a decade), lets it write the two decks into a scratch folder, runs each deck's AC
analysis in ngspice at the same points (batch mode, a raw file, started from an argument
vector) and prints both times and their ratio. ngspice's time includes its start and the
deck's reading, as a user's run does.
"""
import os
import subprocess
import sys
import tempfile
import time

import peer


def ngspice_ms(deck, folder, runs=20):
    # The AC analysis alone: the deck without its transient lines.
    lines = [l for l in open(deck).read().splitlines() if not l.startswith((".TRAN", ".PLOT"))]
    ac_only = os.path.join(folder, "ac_" + os.path.basename(deck))
    with open(ac_only, "w") as out:
        out.write("\n".join(lines) + "\n")
    raw = os.path.join(folder, "out.raw")
    best = float("inf")
    for _ in range(1 if peer.QUICK else runs):
        start = time.perf_counter()
        subprocess.run(["ngspice", "-b", "-o", os.path.join(folder, "log"), "-r", raw, ac_only], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    return best * 1e3


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        os.environ["MORVANE_BENCH_DECKS"] = folder
        ours = peer.run(sys.argv[1], 0.5, "--benchmark_filter=BM_CircuitResponse")
        version = subprocess.run(["ngspice", "-v"], capture_output=True, text=True).stdout.split("\n")
        print(next((l.strip("* ") for l in version if "ngspice-" in l), "ngspice"))
        for name, deck in (("BM_CircuitResponseChebyshev5", "chebyshev5.cir"),
                           ("BM_CircuitResponseLadder40", "ladder40.cir")):
            theirs = ngspice_ms(os.path.join(folder, deck), folder)
            print(f"{deck}: ngspice {theirs:.2f} ms a run, ours {ours[name]:.3f} ms, {theirs / ours[name]:.0f} x faster")
            peer.row(f"passive circuit response point by point, {deck[:-4]}, 401 points (ngspice AC)", ours[name],
                     theirs, 0.1)


if __name__ == "__main__":
    main()
