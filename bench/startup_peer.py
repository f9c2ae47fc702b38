#!/usr/bin/python3
"""Start-up beside a bare Qt program (scripts/bench runs it):

    /usr/bin/python3 bench/startup_peer.py build/rel/bench/startup_bench

Both run from the spawn to the end of the process after their first paint: offscreen, and
on the xcb platform under a virtual X server (xvfb-run) where one is installed. The aim is
absolute, 300 ms for the program: each row's aim is that figure over the bare program's
time, so that the ratio meets it exactly when the program starts within 300 ms.
"""
import json
import os
import shutil
import subprocess
import sys

import peer

AIM_MS = 300.0
OURS = "BM_StartToFirstPaint/iterations:10/manual_time"
BARE = "BM_BareQtWindowToFirstPaint/iterations:10/manual_time"


def report(platform, times):
    ours, bare = times[OURS], times[BARE]
    print(f"{platform}: start-up to the first paint {ours:.1f} ms; a bare Qt window {bare:.1f} ms")
    peer.row(f"start-up to the main window's first paint, {platform} (aim 300 ms; peer: a bare Qt window)",
             ours, bare, AIM_MS / bare)


def main():
    report("offscreen", peer.ours("usage: startup_peer.py <startup_bench>", 0.5))
    if shutil.which("xvfb-run") is None:
        print("xcb: xvfb-run is not installed (scripts/deps bench), no row")
        return
    env = dict(os.environ, MORVANE_STARTUP_PLATFORM="xcb")
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", sys.argv[1], "--benchmark_format=json"],
                         env=env, check=True, capture_output=True, text=True).stdout
    times = {b["name"]: b["real_time"] * peer.UNITS[b.get("time_unit", "ms")] for b in json.loads(out)["benchmarks"]}
    report("xcb under Xvfb", times)


if __name__ == "__main__":
    main()
