#!/usr/bin/env python3
"""Measures each level's par: the driving bot's game seconds from the level's start to its
level-complete panel, beside the par the level's scene states (tools/level_table.py writes it) and
the clock, where the level has one.

    tools/measure_pars.py [--build DIR] [LEVEL...]      (all ten when none is given)

Each level is one headless run (`tanker-run --headless --scene N --bot`), deterministic for its seed;
the runs go side by side. A level the bot does not complete is reported and the exit code is 1.
Set a changed par in tools/level_table.py, then run tools/make_levels.py.
"""

import argparse
import concurrent.futures
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def scene_facts(n):
    """The par and the clock (seconds, or None) that level n's scene states."""
    level = json.loads((ROOT / "scenes" / f"level{n:02d}.json").read_text())
    par, clock = None, None
    for o in level["objects"]:
        if o.get("prefab") == "hud":
            par = o.get("overrides", {}).get("hud", {}).get("components", {}).get("LevelScore", {}) \
                .get("fields", {}).get("par")
    for o in level["objects"]:
        if o.get("prefab") == "clock":
            prefab = json.loads((ROOT / "scenes" / "prefabs" / "clock.json").read_text())
            fields = next(c["fields"] for p in prefab["objects"] for c in p.get("components", [])
                          if c["type"] == "Clock")
            fields = dict(fields, **o.get("overrides", {}).get("clock", {}).get("components", {})
                          .get("Clock", {}).get("fields", {}))
            clock = fields.get("Minutes", 0) * 60 + fields.get("Seconds", 0)
    return par, clock


def bot_time(game, n, until):
    with tempfile.TemporaryDirectory() as data:
        run = subprocess.run([str(game), "--headless", "--scene", str(n), "--bot", "--until", str(until),
                              "--data-dir", data, "--trace", "-"], capture_output=True, text=True)
    for line in run.stdout.splitlines():
        e = json.loads(line)
        if e.get("kind") == "tween" and e.get("object") == "LevelCompletePanel":
            return e["t"]
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("levels", nargs="*", type=int)
    args = ap.parse_args()
    game = pathlib.Path(args.build) / "tanker-run"
    if not game.exists():
        sys.exit(f"measure_pars: {game} is missing; build first (make build)")
    levels = args.levels or list(range(1, 11))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        times = dict(zip(levels, pool.map(lambda n: bot_time(game, n, 900), levels)))
    failed = False
    print("level  bot time  scene par  clock")
    for n in levels:
        par, clock = scene_facts(n)
        t = times[n]
        clock_text = f"{clock // 60}:{clock % 60:02d}" if clock else "-"
        if t is None:
            failed = True
            print(f"{n:5}  not completed  {par}  {clock_text}")
            continue
        note = "  (clock under twice the bot's time)" if clock and clock < 2 * t else ""
        print(f"{n:5}  {t:8.1f}  {par!s:>9}  {clock_text:>5}{note}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
