#!/usr/bin/env python3
"""Times how long tanker-run takes from its start to its first frame.

In a window the first frame counts once it is on screen: the game traces `presented` when the first
frame's buffer swap has returned and writes the trace out at once (`--trace -`), so the time runs to
that line. Headless runs write the trace at their end, so they are run for a single frame and timed to
their exit.

    python3 tools/first_frame.py [--runs N] -- build/tanker-run --windowed [options]
    python3 tools/first_frame.py --headless -- build/tanker-run --headless --scene 1

Prints each run's milliseconds and their median (--json: the runs as a JSON list).
"""

import argparse
import json
import statistics
import subprocess
import sys
import time


def presented_ms(command):
    start = time.perf_counter()
    proc = subprocess.Popen(command + ["--trace", "-"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    elapsed = None
    for line in proc.stdout:
        if b'"kind":"presented"' in line:
            elapsed = (time.perf_counter() - start) * 1000
            break
    proc.kill()
    proc.wait()
    if elapsed is None:
        sys.exit("the game traced no presented frame: " + " ".join(command))
    return elapsed


def whole_run_ms(command):
    start = time.perf_counter()
    subprocess.run(command + ["--until", "0.017"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1000


def measure(command, headless, runs):
    """The milliseconds of `runs` starts, after one to warm the file and shader caches."""
    once = whole_run_ms if headless else presented_ms
    once(command)
    return [once(command) for _ in range(runs)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--headless", action="store_true",
                        help="time one headless frame to the process's exit")
    parser.add_argument("--json", action="store_true", help="print the runs as a JSON list")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("give the tanker-run command after --")
    runs = measure(command, args.headless, args.runs)
    if args.json:
        print(json.dumps(runs))
    else:
        print(" ".join(f"{r:.0f}" for r in runs), "ms; median", f"{statistics.median(runs):.0f} ms")


if __name__ == "__main__":
    main()
