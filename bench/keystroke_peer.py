#!/usr/bin/python3
"""The keystroke with every window open, typed by a user, beside the offscreen benchmark
(scripts/bench runs it):

    /usr/bin/python3 bench/keystroke_peer.py build/rel/bench/mainwindow_commands_bench

Offscreen, BM_KeystrokeWithEveryWindowAUserCanHave with results kept (a keystroke in "Pass
Band Freq", 1.01 and 1.02, and one in "Order", 19 and 20), the median of seven repetitions.
On the xcb platform under a virtual X server, keystroke_window (beside the benchmark) opens
the same windows and xdotool types into the edit through the X server: the last digit of
"Pass Band Freq" retyped as 1.02 and 1.01, the first of "Order" as 10 and 20 (the largest
order being 20); each key's time is the program's own, from the key to its last paint taken
in by the server (MORVANE_KEY_PAINT_LOG), the median of seven keys after two unmeasured.
The row's peer is the offscreen figure and its aim a ratio of 1.5: the platform's way to the
screen should add at most half of it. Without xvfb-run or xdotool, or when the run under
the virtual server fails, the xcb figure is "not measured" and the offscreen one printed.
"""
import json
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

import peer

BENCH = "BM_KeystrokeWithEveryWindowAUserCanHave"
# each edit: its name and the digits typed in turn
EDITS = {"passband": ("Pass Band Freq", "21"), "order": ("Order", "12")}
MEASURED, UNMEASURED = 7, 2
AIM = 1.5
LINE = re.compile(r"key-to-paint (\d+): ([0-9.]+) ms, (\d+) paints, (\d+) windows")


def offscreen(bench):
    """The benchmark's median wall time in ms for each edit's keystroke, results kept."""
    repeats = 1 if peer.QUICK else MEASURED
    out = subprocess.run([bench, "--benchmark_format=json", f"--benchmark_filter={BENCH}/[01]/1$",
                          f"--benchmark_repetitions={repeats}", f"--benchmark_min_time={0.001 if peer.QUICK else 0.3}"],
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), check=True, capture_output=True,
                         text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        edit = "order" if b["name"].startswith(f"{BENCH}/1/") else "passband"
        times.setdefault(edit, []).append(b["real_time"] * peer.UNITS[b.get("time_unit", "ms")])
    return {edit: statistics.median(t) for edit, t in times.items()}


def quiet(lines, seconds):
    """The log lines that arrive until none has for `seconds`."""
    got = []
    while True:
        try:
            got.append(lines.get(timeout=seconds))
        except queue.Empty:
            return got


def typed_keys(program, edit):
    """Under X: the times in ms from each typed digit to its last paint (the program's log)."""
    proc = subprocess.Popen([program, edit], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=dict(os.environ, QT_QPA_PLATFORM="xcb", MORVANE_KEY_PAINT_LOG="1"))
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(m.groups()) for m in map(LINE.match, proc.stderr) if m],
                     daemon=True).start()
    try:
        ready = proc.stdout.readline().split()
        if len(ready) != 2 or ready[0] != "ready":
            sys.exit(f"{program} did not open its windows")
        subprocess.run(["xdotool", "windowfocus", "--sync", ready[1]], check=True)
        quiet(lines, 1.0)
        digits = EDITS[edit][1]
        times = []
        keys = 1 + UNMEASURED if peer.QUICK else MEASURED + UNMEASURED
        for n in range(keys):
            # select the character the digit types over, then type it
            subprocess.run(["xdotool", "key", "shift+Left"], check=True)
            quiet(lines, 0.3)
            subprocess.run(["xdotool", "key", digits[n % 2]], check=True)
            got = quiet(lines, 0.5)
            if not got:
                sys.exit(f"{edit}: a typed key painted nothing")
            last_key = got[-1][0]
            mine = [g for g in got if g[0] == last_key]
            if int(mine[-1][3]) < 2:
                sys.exit(f"{edit}: a typed key repainted only {mine[-1][3]} window")
            if n >= UNMEASURED:
                times.append(float(mine[-1][1]))
        return times
    finally:
        proc.stdin.close()
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()


def under_x(program):
    """Run by this script under xvfb-run: prints each edit's key times as JSON."""
    print(json.dumps({edit: typed_keys(program, edit) for edit in EDITS}))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--under-x":
        under_x(sys.argv[2])
        return
    if len(sys.argv) != 2:
        sys.exit("usage: keystroke_peer.py <mainwindow_commands_bench>")
    ours = offscreen(sys.argv[1])
    program = os.path.join(os.path.dirname(sys.argv[1]), "keystroke_window")
    missing = [tool for tool in ("xvfb-run", "xdotool") if shutil.which(tool) is None]
    if not os.access(program, os.X_OK):
        missing.append(program)
    typed = {}
    why = ", ".join(missing) + " missing"
    if not missing:
        # The virtual server, the program or the typing may fail on this machine: the xcb
        # figure is then not measured, and the offscreen one still printed.
        run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", sys.executable,
                              os.path.abspath(__file__), "--under-x", program], capture_output=True, text=True)
        lines = run.stdout.splitlines()
        if run.returncode == 0 and lines:
            typed = json.loads(lines[-1])
        else:
            why = "the run under xvfb-run failed: " + (run.stderr.strip().splitlines() or ["no message"])[-1]
    for edit, (name, _) in EDITS.items():
        if edit not in typed:
            print(f"keystroke in {name}: offscreen {ours[edit]:.1f} ms; xcb under Xvfb not measured ({why})")
            continue
        xcb = statistics.median(typed[edit])
        print(f"keystroke in {name}: offscreen {ours[edit]:.1f} ms; typed on xcb under Xvfb, key to last paint "
              f"{xcb:.1f} ms (median of {len(typed[edit])}: {', '.join(f'{t:.1f}' for t in typed[edit])})")
        peer.row(f"keystroke in {name} with every window, typed on xcb (aim 1.5; peer: offscreen benchmark)",
                 xcb, ours[edit], AIM)


if __name__ == "__main__":
    main()
