#!/usr/bin/python3
"""Side by side with ngspice (run by hand or by scripts/bench, not by CI):

    /usr/bin/python3 bench/activeresponse_peer.py build/release/bench/activeresponse_bench

Runs the benchmark's 20th-order cascades (ten Tow-Thomas stages, ten Akerberg-Mossberg
stages, and the built elliptic band passes of ten positive and of ten negative
single-amplifier stages) with modelled op-amps at 2501 frequencies, lets it write their
decks into a scratch folder, runs each deck's AC analysis in ngspice at the same points (batch mode, a raw file,
started from an argument vector) and prints the times, one row per job: ours the double
sweep (and the extended one, and the point-by-point analysis, a row of its own for the
cascades and the single-amplifier band passes), the peer ngspice with its start and the
deck's reading, as a user's run does. The aim: ten times faster than ngspice.
Then the frequency record (2501 points, each with its delay's second frequency) of every
implementation, band pass and band stop, against ngspice's AC analysis of its deck at the
record's points; the record's aim besides: 5 ms. A switched deck's AC analysis is that of
its switches' operating point, so its row only weighs the times.
"""
import os
import subprocess
import tempfile
import time

import peer


def ngspice_ms(deck, folder):
    raw = os.path.join(folder, "out.raw")
    runs = 1 if peer.QUICK else 10
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(["ngspice", "-b", "-o", os.path.join(folder, "log"), "-r", raw, deck], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    return best * 1e3


def main():
    with tempfile.TemporaryDirectory() as folder:
        os.environ["MORVANE_BENCH_DECKS"] = folder
        ours = peer.ours(__doc__, 0.5, "--benchmark_filter=ResponseAt|ResponseSweep|SabResponse|ImplementationRecord")
        version = subprocess.run(["ngspice", "-v"], capture_output=True, text=True).stdout.split("\n")
        print(next((l.strip("* ") for l in version if "ngspice-" in l), "ngspice"))
        for type_, name, deck in ((1, "Tow-Thomas", "thomas20.cir"), (10, "Akerberg-Mossberg", "akerberg20.cir")):
            theirs = ngspice_ms(os.path.join(folder, deck), folder)
            double = ours[f"ResponseSweep/type:{type_}/modelled:1/double:1/impedance:0"]
            extended = ours[f"ResponseSweep/type:{type_}/modelled:1/double:0/impedance:0"]
            at = ours[f"ResponseAt/type:{type_}/modelled:1"]
            print(f"{name} order 20, modelled, 2501 points: ngspice {theirs:.2f} ms; ours double sweep "
                  f"{double:.3f} ms, extended sweep {extended:.2f} ms, point by point {at:.2f} ms")
            peer.row(f"active {name} order 20 modelled, 2501 points: double sweep vs ngspice AC", double, theirs, 0.1)
            peer.row(f"active {name} order 20 modelled, 2501 points: point by point vs ngspice AC", at, theirs, 0.1)
        for type_, name, deck in ((8, "positive SAB", "possab20.cir"), (9, "negative SAB", "negsab20.cir")):
            theirs = ngspice_ms(os.path.join(folder, deck), folder)
            double = ours[f"SabResponse/type:{type_}/modelled:1/sweep:2/impedance:0"]
            extended = ours[f"SabResponse/type:{type_}/modelled:1/sweep:1/impedance:0"]
            at = ours[f"SabResponse/type:{type_}/modelled:1/sweep:0/impedance:0"]
            print(f"{name} elliptic band pass order 20, modelled, 2501 points: ngspice {theirs:.2f} ms; ours double "
                  f"sweep {double:.3f} ms, extended sweep {extended:.2f} ms, point by point {at:.2f} ms")
            peer.row(f"active {name} order 20 modelled, 2501 points: double sweep vs ngspice AC", double, theirs, 0.1)
            # each point one small nodal solve a stage in extended precision: what a user's
            # single-point analysis and the sweeps' unsure points cost
            peer.row(f"active {name} order 20 modelled, 2501 points: point by point vs ngspice AC", at, theirs, 0.1)
        names = {0: "Thomas 1", 1: "Thomas 2", 2: "positive SAB", 3: "negative SAB", 4: "parallel", 5: "GIC",
                 6: "Akerberg-Mossberg", 7: "leap frog", 10: "switched cascade", 11: "switched parallel",
                 12: "switched ladder"}
        for code, name in names.items():
            for band, short in (("band pass", "bp"), ("band stop", "bs")):
                key = f"ImplementationRecord/code:{code}/bandstop:{int(band == 'band stop')}"
                deck = os.path.join(folder, f"record{code}{short}.cir")
                if code == 7:
                    # the leap frog realises all-pole low and band passes only: the Circuits
                    # command refuses both designs ("Select an Active Implementation.")
                    print(f"{name} elliptic {band}: refused by the Circuits command (all-pole low and band "
                          f"passes only; LadderResponseAt times the Butterworth band-pass ladder)")
                    continue
                if not ours.get(key) or not os.path.exists(deck):
                    print(f"{name} {band}: not built")
                    continue
                theirs = ngspice_ms(deck, folder)
                print(f"{name} elliptic {band} order 20, modelled, 2501 points: frequency record {ours[key]:.2f} ms "
                      f"(aim 5 ms), ngspice {theirs:.2f} ms")
                peer.row(f"active {name} {band} order 20, 2501 points: frequency record vs ngspice AC", ours[key],
                         theirs, 0.1)


if __name__ == "__main__":
    main()
