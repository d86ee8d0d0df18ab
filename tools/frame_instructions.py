#!/usr/bin/env python3
"""Counts the instructions of a headless run's frames and physics steps under callgrind.

Instruction counts do not move with the machine's load, so they show what a change saved even on a
busy machine. The run is any tanker-run command without --until (and best without --data-dir: each
run then starts from a fresh one); a build with debug info (-g) names the files too. It runs twice, to
the two times of --window, and counts only what the frames between them cost (the load, the starts
and the first frames fall away):

    python3 tools/frame_instructions.py [--window 20 60] [--top N] -- build-prof/tanker-run --headless \\
        --scene 1 --bot

Prints the frames and steps counted, the instructions of a frame (all of Engine::Tick), of a physics
step (PhysicsWorld::FixedStep) and of Box2D's step inside it (b2World::Step), the ratio of the whole
step to Box2D's, and the calls of dynamic_cast per frame; --top N adds the N costliest functions of the
frames, per frame.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

TICK = "tk::Engine::Tick(double)"
DYNAMIC_CAST = "__dynamic_cast"
STEP = "tk::PhysicsWorld::FixedStep()"
BOX2D = "b2World::Step(float, int, int)"

LINE = re.compile(r"\s*([\d,]+)\s+\([\s\d.]+%\)\s+([<>*])\s+(.*)$")
CALLS = re.compile(r"\(([\d,]+)x\)")


def number(text):
    return int(text.replace(",", ""))


def function_name(rest):
    """The function of an annotate line: 'file:function [object]', without the calls and the object."""
    rest = CALLS.sub("", rest)
    rest = re.sub(r"\s*\[[^\]]*\]\s*$", "", rest).strip()
    return rest.split(":", 1)[1] if ":" in rest else rest


def read_tree(path):
    """Inclusive cost and call count of every function, from callgrind_annotate's caller tree."""
    out = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=caller", "--threshold=100", path],
                         capture_output=True, text=True, check=True).stdout
    cost, calls, callers = {}, {}, {}
    pending = []  # the caller lines of the block being read
    for line in out.splitlines():
        m = LINE.match(line)
        if not m:
            pending = []
            continue
        value, mark, rest = number(m.group(1)), m.group(2), m.group(3)
        if mark == "<":
            pending.append((function_name(rest), value, CALLS.search(rest)))
            continue
        if mark == "*":
            # A function inlined elsewhere shows again under that file's name: the costliest block counts.
            name = function_name(rest)
            if value > cost.get(name, -1):
                cost[name] = value
                calls[name] = sum(number(c.group(1)) for _, _, c in pending if c)
                callers[name] = [caller for caller, _, _ in pending]
        pending = []
    return cost, calls, callers


def profile(command, until, keep):
    """Inclusive costs and calls of every function of one run to `until` seconds, from a fresh data
    directory unless the command names one (a store kept from an earlier run would change the play)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = keep or os.path.join(tmp, "callgrind.out")
        data = [] if "--data-dir" in command else ["--data-dir", os.path.join(tmp, "data")]
        run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + command + data +
                             ["--until", str(until)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True)
        if run.returncode not in (0, 4) or not os.path.exists(out):
            sys.exit("the run failed:\n" + run.stderr[-2000:])
        cost, calls, _ = read_tree(out)
    return cost, calls


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--window", nargs=2, type=float, default=[20.0, 60.0], metavar=("FROM", "TO"),
                        help="game seconds: the frames counted are those between (default 20 60)")
    parser.add_argument("--top", type=int, default=0, help="list the N costliest functions per frame")
    parser.add_argument("--keep", help="keep callgrind's output of the longer run in this file")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("give the tanker-run command after --")
    if "--until" in command:
        parser.error("leave --until out of the command: --window sets it")
    early, early_calls = profile(command, args.window[0], None)
    late, late_calls = profile(command, args.window[1], args.keep)
    cost = {n: late.get(n, 0) - early.get(n, 0) for n in late}
    calls = {n: late_calls.get(n, 0) - early_calls.get(n, 0) for n in late_calls}
    frames, steps = calls.get(TICK, 0), calls.get(STEP, 0)
    if not frames:
        sys.exit("no frame was counted (is the program built with -g?)")
    tick, step, box2d = cost.get(TICK, 0), cost.get(STEP, 0), cost.get(BOX2D, 0)
    print(f"frames {frames}, physics steps {steps} (from {args.window[0]:g} s to {args.window[1]:g} s)")
    print(f"a frame: {tick / frames:,.0f} instructions")
    if steps and box2d:
        print(f"a physics step: {step / steps:,.0f} (b2World::Step {box2d / steps:,.0f}, the world's own "
              f"{(step - box2d) / steps:,.0f}); ratio {step / box2d:.3f}")
        print(f"Box2D's step: {box2d / tick:.1%} of the frames")
    print(f"dynamic_cast: {calls.get(DYNAMIC_CAST, 0) / frames:.2f} calls a frame")
    if args.top:
        ranked = sorted(((c, n) for n, c in cost.items() if n != TICK and 0 < c < tick), reverse=True)
        skip = ("main", "RunHeadless", "libc_start", "below main", "0x")
        shown = 0
        for c, name in ranked:
            if any(s in name for s in skip):
                continue
            print(f"  {c / frames:10,.0f}  {name[:140]}")
            shown += 1
            if shown == args.top:
                break


if __name__ == "__main__":
    main()
