#!/usr/bin/env python3
"""Plays every level with the novice bot (a new player's driving) from a number of seeds and prints
how many runs completed the level, and within how many times its par.

Usage: tools/novice_table.py [--build DIR] [--seeds N] [--levels 1-10] [--jobs N] [--markdown]
                             [--need N] [--limit X]

Each run is `tanker-run --headless --scene L --bot-skill novice --seed S` in a fresh data directory;
its trace's `score` event gives the completion time (game seconds). A level passes when at least
--need of its --seeds runs complete within --limit x par (defaults: 18 of 20 within 2.5 x par). The
table goes to stdout; the exit code is 1 when any level fails, 2 on a broken run of the game.
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def level_par(level):
    """The par the level's scene states (the HUD's LevelScore override), game seconds."""
    scene = json.loads((ROOT / "scenes" / f"level{level:02d}.json").read_text())
    for o in scene["objects"]:
        if o.get("prefab") != "hud":
            continue
        par = o.get("overrides", {}).get("hud", {}).get("components", {}).get("LevelScore", {})
        par = par.get("fields", {}).get("par")
        if par:
            return float(par)
    raise SystemExit(f"level {level}: its scene states no par")


def play(game, level, seed, par, limit):
    """One run; (level, seed, time or None, outcome)."""
    with tempfile.TemporaryDirectory(prefix="novice-") as data:
        trace = os.path.join(data, "trace.jsonl")
        cmd = [game, "--headless", "--scene", str(level), "--bot-skill", "novice", "--seed", str(seed),
               "--data-dir", data, "--trace", trace, "--until", str(round(par * limit + 30))]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        if run.returncode not in (0, 4):
            raise RuntimeError(f"level {level} seed {seed}: exit {run.returncode}: {run.stderr.strip()}")
        time, outcome = None, "timeout"
        with open(trace) as f:
            for line in f:
                if '"score"' not in line and '"finished"' not in line:
                    continue
                e = json.loads(line)
                if e.get("kind") == "score":
                    time = float(e["time"])
                elif e.get("kind") == "bot" and e.get("event") == "finished":
                    outcome = e.get("result", outcome)
        return level, seed, time, outcome


def parse_levels(text):
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not m:
        raise argparse.ArgumentTypeError("expected N or N-M")
    a = int(m.group(1))
    b = int(m.group(2) or a)
    return list(range(a, b + 1))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--levels", type=parse_levels, default=list(range(1, 11)))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--need", type=int, default=18)
    ap.add_argument("--limit", type=float, default=2.5)
    ap.add_argument("--markdown", action="store_true", help="print a Markdown table")
    args = ap.parse_args()
    game = os.path.join(args.build, "tanker-run")
    pars = {level: level_par(level) for level in args.levels}

    results = {level: [] for level in args.levels}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = [pool.submit(play, game, level, seed, pars[level], args.limit)
                for level in args.levels for seed in range(1, args.seeds + 1)]
        try:
            for r in concurrent.futures.as_completed(runs):
                level, seed, time, outcome = r.result()
                results[level].append((seed, time, outcome))
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            print(f"novice_table: {e}", file=sys.stderr)
            return 2

    bar = "|" if args.markdown else " "
    head = ["level", "par s", "completed", f"within {args.limit:g} x par", "median s", "slowest s", "misses"]
    rows = []
    failed = False
    for level in args.levels:
        par = pars[level]
        runs = sorted(results[level])
        times = [t for _, t, _ in runs if t is not None]
        within = [t for t in times if t <= args.limit * par]
        misses = [f"{s}:{o if t is None else f'{t / par:.1f}x'}" for s, t, o in runs
                  if t is None or t > args.limit * par]
        ok = len(within) >= args.need
        failed |= not ok
        rows.append([str(level), f"{par:g}", f"{len(times)}/{len(runs)}", f"{len(within)}/{len(runs)}",
                     f"{statistics.median(times):.0f}" if times else "-",
                     f"{max(times):.0f}" if times else "-", " ".join(misses) or "-"])
    if args.markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in rows:
            print("| " + " | ".join(r) + " |")
    else:
        widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(head)]
        print("  ".join(h.ljust(w) for h, w in zip(head, widths)))
        for r in rows:
            print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
    print(f"{'every level' if not failed else 'NOT every level'}: at least {args.need} of {args.seeds} "
          f"within {args.limit:g} x par", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
