#!/usr/bin/env python3
"""Times how long tanker-run takes from its start to its first frame.

The game writes its trace to standard output with `--trace -`, and the window flushes the trace after
every frame; the first line to arrive therefore marks the end of the first frame. Headless runs write
the trace at their end, so they are run for a single frame and timed to their exit.

    python3 tools/first_frame.py [--runs N] -- build/tanker-run --windowed [options]
    python3 tools/first_frame.py --headless -- build/tanker-run --headless --scene 1

Prints each run's milliseconds and their median.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time


def first_line_ms(command):
    start = time.perf_counter()
    proc = subprocess.Popen(command + ["--trace", "-"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    line = proc.stdout.readline()
    elapsed = (time.perf_counter() - start) * 1000
    proc.kill()
    proc.wait()
    if not line:
        sys.exit("the game wrote no trace line: " + " ".join(command))
    return elapsed


def whole_run_ms(command):
    start = time.perf_counter()
    subprocess.run(command + ["--until", "0.017"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--headless", action="store_true",
                        help="time one headless frame to the process's exit")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("give the tanker-run command after --")
    measure = whole_run_ms if args.headless else first_line_ms
    measure(command)  # warm-up: file cache, shader cache
    runs = [measure(command) for _ in range(args.runs)]
    print(" ".join(f"{r:.0f}" for r in runs), "ms; median", f"{statistics.median(runs):.0f} ms")


if __name__ == "__main__":
    main()
