#!/usr/bin/env python3
"""Measures the game and writes the figures into the docs, so that they cannot go stale.

    make bench-report           # a Release build of everything, then this
    python3 tools/bench_report.py [--build build] [--cpu N] [--repetitions 3] [--runs 5]
                                  [--display :N] [--no-window] [--no-callgrind] [--dry-run]

It runs every Google Benchmark (bench/) pinned to one core (`taskset`), several times, and takes the
medians; times whole processes (the first frame in a window under Xvfb, to the first swap's return;
headless starts; level 1 for 300 game seconds; the bot's level); reads the memory peak, the installed
size and the test time; and counts the instructions of level-1 frames under callgrind (steady whatever
the machine's load). Then it rewrites every block between `<!-- bench-report:NAME -->` and
`<!-- /bench-report -->` in README.md and docs/*.md with the tables of that name: goals, readme,
benchmarks, instructions, process, bot, run. Text outside the blocks is left as it is.

Other builds on the machine move the times: the run's line says the load average before and after.
"""

import argparse
import datetime
import json
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))

import first_frame  # noqa: E402  (the tools folder)
import frame_instructions  # noqa: E402

CLOSE_TUTORIAL = '{"t": 2.5, "tap": "CloseTutorialButton"}\n'
BLOCK = re.compile(r"(<!-- bench-report:([a-z]+) -->\n)(.*?)(<!-- /bench-report -->)", re.S)

# What each benchmark measures, by the start of its name (the longest start that fits).
WHAT = {
    "BM_BotPlaysLevel1": "the bot playing level 1 from its load to the level-complete panel, in process",
    "BM_BotFrameWhileDriving": "one frame of the bot's own driving, up the avenue",
    "BM_BotLook": "the game's look at the level for the bot (truck, stations, walkers)",
    "BM_PlanRouteAcrossTown": "a route across the town's road graph, avoiding three points",
    "BM_TickActiveObjects/1000": "a frame of 1,000 objects with an Update",
    "BM_TickActiveObjects/10000": "a frame of 10,000 objects with an Update",
    "BM_PlainLoop": "the same work as a plain loop",
    "BM_TickEmpty": "an empty frame",
    "BM_TickWaitingSequences": "a frame with 1,000 sequences waiting",
    "BM_LevelLoad/": "a level load in process: the file read and checked, objects built, the mesh from its bake",
    "BM_LevelReload": "the level loaded again in the same engine (the checked file and the mesh kept)",
    "BM_LevelLoadUnbaked": "a level load that builds its navigation mesh (no bake)",
    "BM_Level1Frame": "a real level-1 frame, the tutorial closed, the truck standing while walkers walk",
    "BM_PhysicsOverBox2D": "a level-1 frame while the bot plays the level (drives, fills, delivers, empties)",
    "BM_NavMeshBuild/1": "a navigation mesh, 40 x 40 ground and one building",
    "BM_NavMeshBuild/6": "a navigation mesh, 160 x 160 town of 36 buildings",
    "BM_NavPathAcrossTown": "one path across that town",
    "BM_NavPedestriansFrame": "a frame of 200 pedestrians walking in that town",
    "BM_LevelFrameWithPedestrians": "a level frame: pedestrians / nodes / radar objects / stations",
    "BM_LevelFrameWithTraffic": "the same level frame with its traffic: pedestrians / nodes / radar objects / stations / cars",
    "BM_TrafficOwnUpdate": "traffic's own physics-step update in that frame, with that many cars",
    "BM_TrafficStep": "a step of the cars alone on the town's roads: cars / walkers",
    "BM_PhysicsStep_TruckTrailer20Stations200Bodies": "a physics step: truck and trailer, 20 stations, 200 walking bodies",
    "BM_RenderCpuDrawList": "drawing 2,000 objects: the draw list on the CPU",
    "BM_RenderCpuSubmission": "the same: the GL calls (software GL does vertex work in them)",
    "BM_RenderWholeFrameSoftwareGl": "the same: a whole frame on Mesa's software GL (shadows 2 soft, 1 hard, 0 none)",
    "BM_LevelFrameCpu": "a level frame with the HUD: the CPU side (town 1, or the interface alone 0)",
    "BM_LevelFrameSubmission": "a level frame with the HUD: its GL calls",
    "BM_LevelFrameWholeSoftwareGl": "a level frame with the HUD: whole, on software GL",
    "BM_LevelInterfacePhone": "the HUD alone at a phone's size in landscape (against town:0 at the desktop's)",
    "BM_SceneCheckChains": "the scene check of a file of that many objects in parent chains that deep",
    "BM_SceneLoadChains": "a scene load of that many objects in parent chains that deep",
}

# Counters that say what a benchmark saw, not how fast it was (counts that grow with its iterations are
# left out).
SHOWN_COUNTERS = ["ratio", "box2dShare", "physicsShare", "xRealTime", "simulated_s", "walking", "colliders",
                  "triggerPairs", "bodies", "cars", "moving", "withBodies", "perCar"]


def idlest_cpu():
    """The core that was idlest over the last half second (/proc/stat), or the last one."""
    def idle():
        found = {}
        for line in pathlib.Path("/proc/stat").read_text().splitlines():
            parts = line.split()
            if parts and parts[0].startswith("cpu") and parts[0] != "cpu":
                found[int(parts[0][3:])] = int(parts[4]) + int(parts[5])
        return found
    try:
        before = idle()
        time.sleep(0.5)
        after = idle()
        return max(after, key=lambda c: after[c] - before.get(c, 0))
    except (OSError, ValueError, IndexError):
        return (os.cpu_count() or 1) - 1


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def pinned(cpu, cmd):
    return ["taskset", "-c", str(cpu)] + cmd if shutil.which("taskset") else cmd


def median_of(values):
    return statistics.median(values) if values else float("nan")


# --- Measuring -----------------------------------------------------------------------------------------


def benchmarks(build, cpu, repetitions):
    """Median time (in the benchmark's own unit) and counters of every benchmark, by name."""
    exe = build / "bench" / "benchmarks"
    out = run(pinned(cpu, [str(exe), f"--benchmark_repetitions={repetitions}",
                           "--benchmark_report_aggregates_only=true", "--benchmark_format=json",
                           "--benchmark_min_time=0.2"])).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median" and repetitions > 1:
            continue
        name = b["run_name"]
        found[name] = {"time": b["real_time"], "unit": b["time_unit"],
                       "counters": {k: v for k, v in b.items() if k in SHOWN_COUNTERS}}
    return found


def timed_process(cmd, cwd=None):
    """Wall seconds, CPU seconds and the peak resident size (bytes) of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 4):
        sys.exit("failed: " + " ".join(cmd))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def level_300(game, cpu, runs, tmp):
    script = tmp / "close-tutorial.jsonl"
    script.write_text(CLOSE_TUTORIAL)
    walls, cpus, peaks = [], [], []
    for i in range(runs + 1):
        data = tmp / f"level300-{i}"
        wall, used, peak = timed_process(pinned(cpu, [str(game), "--headless", "--scene", "1", "--script",
                                                      str(script), "--until", "300", "--data-dir", str(data)]))
        if i:  # the first warms the file cache
            walls.append(wall)
            cpus.append(used)
            peaks.append(peak)
    return {"wall": median_of(walls), "cpu": median_of(cpus), "peak": max(peaks)}


def bot_process(game, cpu, runs, tmp):
    """Whole bot runs of level 1: wall seconds and the game seconds they played."""
    walls, played = [], 0.0
    for i in range(runs + 1):
        trace = tmp / f"bot-{i}.jsonl"
        wall, _, _ = timed_process(pinned(cpu, [str(game), "--headless", "--scene", "1", "--bot", "--trace",
                                                str(trace), "--data-dir", str(tmp / f"bot-{i}")]))
        last = trace.read_text().strip().splitlines()[-1]
        played = json.loads(last)["frame"] / 60  # the runner's frames are 1/60 s of game time
        if i:
            walls.append(wall)
    wall = median_of(walls)
    return {"wall": wall, "played": played, "speed": played / wall}


def headless_starts(game, cpu, runs, tmp):
    starts = {}
    for scene in (0, 1):
        cmd = pinned(cpu, [str(game), "--headless", "--scene", str(scene), "--data-dir",
                           str(tmp / f"start-{scene}")])
        starts[scene] = median_of(first_frame.measure(cmd, True, runs))
    return starts


def free_display():
    for n in range(90, 200):
        if not pathlib.Path(f"/tmp/.X{n}-lock").exists() and not pathlib.Path(f"/tmp/.X11-unix/X{n}").exists():
            return f":{n}"
    sys.exit("no free X display number")


def window_runs(game, runs, display, tmp):
    """Under Xvfb (started here unless DISPLAY is set and no --display given): the first frame in a
    window, to the first swap's return; and level 1 played for 10 s in the window, its frames a second
    and its memory peak."""
    old = os.environ.get("DISPLAY")
    xvfb = None
    if display or not old:
        if not shutil.which("Xvfb"):
            return None
        display = display or free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        os.environ["DISPLAY"] = display
    try:
        first = median_of(first_frame.measure([str(game), "--windowed", "--data-dir", str(tmp / "window")],
                                              False, runs))
        script = tmp / "close-tutorial.jsonl"
        script.write_text(CLOSE_TUTORIAL)
        trace = tmp / "window-level.jsonl"
        wall, _, peak = timed_process([str(game), "--windowed", "--scene", "1", "--script", str(script),
                                       "--until", "10", "--trace", str(trace), "--data-dir",
                                       str(tmp / "window-level")])
        frames = json.loads(trace.read_text().strip().splitlines()[-1])["frame"]
        return {"first": first, "fps": frames / 10, "frames": frames, "peak": peak}
    finally:
        if old is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = old
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


def drawn_headless_peak(game, cpu, tmp):
    """The memory peak of a headless run that draws one offscreen frame (Mesa's software GL)."""
    _, _, peak = timed_process(pinned(cpu, [str(game), "--headless", "--scene", "1", "--screenshot-at", "3",
                                            str(tmp / "shot.png"), "--until", "3", "--data-dir",
                                            str(tmp / "shot")]))
    return peak


def install_budget():
    """The installed game's budget in bytes, as the install test keeps it (tests/tools/install_test.py)."""
    text = (ROOT / "tests" / "tools" / "install_test.py").read_text()
    m = re.search(r"^BUDGET = ([\d_]+)", text, re.M)
    return int(m.group(1).replace("_", "")) if m else 0


def installed_size(build, tmp):
    prefix = tmp / "prefix"
    run(["cmake", "--install", str(build), "--prefix", str(prefix), "--strip"])
    total = sum(p.stat().st_size for p in prefix.rglob("*") if p.is_file())
    binary = (prefix / "bin" / "tanker-run").stat().st_size
    return {"total": total, "binary": binary, "budget": install_budget()}


def test_time(build, jobs):
    out = subprocess.run(["ctest", "--test-dir", str(build), "-j", str(jobs)], capture_output=True, text=True)
    m = re.search(r"Total Test time \(real\) =\s*([\d.]+) sec", out.stdout)
    n = re.search(r"tests passed, (\d+) tests failed out of (\d+)", out.stdout)
    return {"seconds": float(m.group(1)) if m else float("nan"), "tests": int(n.group(2)) if n else 0,
            "failed": int(n.group(1)) if n else -1}


def instructions(game, tmp):
    """Per frame and per step, from the frames between two times of a run, idle and with the bot."""
    script = tmp / "close-tutorial.jsonl"
    script.write_text(CLOSE_TUTORIAL)
    runs = {
        "idle": ([str(game), "--headless", "--scene", "1", "--script", str(script)], (20, 60)),
        "bot": ([str(game), "--headless", "--scene", "1", "--bot"], (5, 55)),
    }
    found = {}
    for key, (cmd, (t0, t1)) in runs.items():
        early, early_calls = frame_instructions.profile(cmd, t0, None)
        late, late_calls = frame_instructions.profile(cmd, t1, None)
        cost = lambda n: late.get(n, 0) - early.get(n, 0)  # noqa: E731
        calls = lambda n: late_calls.get(n, 0) - early_calls.get(n, 0)  # noqa: E731
        frames, steps = calls(frame_instructions.TICK), calls(frame_instructions.STEP)
        box2d = cost(frame_instructions.BOX2D)
        found[key] = {
            "frames": frames, "window": (t0, t1),
            "frame": cost(frame_instructions.TICK) / frames,
            "step": cost(frame_instructions.STEP) / steps,
            "box2d": box2d / steps,
            "ratio": cost(frame_instructions.STEP) / box2d,
            "box2dShare": box2d / cost(frame_instructions.TICK),
            "dynamicCast": calls(frame_instructions.DYNAMIC_CAST) / frames,
        }
    return found


# --- Writing ---------------------------------------------------------------------------------------------


def fmt_time(value, unit):
    if unit == "ns" and value >= 1000:
        value, unit = value / 1000, "us"
    if unit == "us" and value >= 1000:
        value, unit = value / 1000, "ms"
    shown = f"{value:,.0f}" if value >= 100 else f"{value:.3g}"
    return f"{shown} {'µs' if unit == 'us' else unit}"


def ms_of(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1000}[b["unit"]]
    return b["time"] * scale


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


def verdict(ok):
    return "met" if ok else "**not met**"


def goals(m, bench_cmd, game_cmd):
    b = m["bench"]
    rows = []

    def add(figure, goal, now, ok, command):
        rows.append((figure, goal, now, verdict(ok) if ok is not None else "", command))

    frame = b.get("BM_Level1Frame/iterations:6000")
    drive = b.get("BM_PhysicsOverBox2D/iterations:3280")
    if frame:
        c = frame["counters"]
        add("physics step over Box2D's own step, real level-1 frame, truck standing (`ratio`)", "≤ 1.10",
            f"{c['ratio']:.2f}", c["ratio"] <= 1.10, f"`{bench_cmd} --benchmark_filter=BM_Level1Frame`")
    if drive:
        c = drive["counters"]
        add("the same while the bot drives level 1 (`BM_PhysicsOverBox2D`, `ratio`)", "≤ 1.10",
            f"{c['ratio']:.2f}", c["ratio"] <= 1.10, f"`{bench_cmd} --benchmark_filter=BM_PhysicsOverBox2D`")
    if frame:
        c = frame["counters"]
        add("level-1 frames against the in-frame Box2D limit (`box2dShare`)", "≥ 0.6", f"{c['box2dShare']:.2f}",
            c["box2dShare"] >= 0.6, f"`{bench_cmd} --benchmark_filter=BM_Level1Frame`")
        add("level-1 frames against real time (`BM_Level1Frame`, `xRealTime`)", "≥ 2,600 x",
            f"{c['xRealTime']:,.0f} x ({fmt_time(frame['time'], frame['unit'])} a frame)", c["xRealTime"] >= 2600,
            f"`{bench_cmd} --benchmark_filter=BM_Level1Frame`")
    lv = m.get("level300")
    if lv:
        speed = 300 / lv["wall"]
        add("headless level 1 for 300 game seconds, from process start", "≥ 2,000 x",
            f"{speed:,.0f} x ({lv['wall']:.3f} s, {lv['cpu']:.3f} s CPU)", speed >= 2000,
            f"`{game_cmd} --headless --scene 1 --script close-tutorial.jsonl --until 300`")
    p200 = b.get("BM_LevelFrameWithPedestrians/200/500/50/20")
    p800 = b.get("BM_LevelFrameWithPedestrians/800/2000/200/20")
    if p200:
        add("level frame, 200 pedestrians / 500 nodes / 50 radar objects / 20 stations", "≤ 0.12 ms",
            f"{ms_of(p200):.3f} ms", ms_of(p200) <= 0.12,
            f"`{bench_cmd} --benchmark_filter=BM_LevelFrameWithPedestrians`")
    if p200 and p800:
        growth = (ms_of(p800) / ms_of(p200)) ** 0.5
        add("its growth to 800 / 2,000 / 200 / 20, per doubling", "≤ 2.1", f"{growth:.2f}", growth <= 2.1,
            f"`{bench_cmd} --benchmark_filter=BM_LevelFrameWithPedestrians`")
    traffic = b.get("BM_LevelFrameWithTraffic/200/500/50/20/40")
    if traffic:
        add("the same level frame with 40 traffic cars", "≤ 0.3 ms", f"{ms_of(traffic):.3f} ms", ms_of(traffic) <= 0.3,
            f"`{bench_cmd} --benchmark_filter=BM_LevelFrameWithTraffic`")
    own = b.get("BM_TrafficOwnUpdate/40")
    if own:
        per = own["counters"]["perCar"] * 1e6
        add("traffic's own update, per car (`BM_TrafficOwnUpdate`, `perCar`)", "≤ 2 µs", f"{per:.2f} µs", per <= 2,
            f"`{bench_cmd} --benchmark_filter=BM_TrafficOwnUpdate`")
    l1, l2 = b.get("BM_LevelLoad/scene:1"), b.get("BM_LevelLoad/scene:2")
    if l1 and l2:
        add("level load, scene 1 / 2 (`BM_LevelLoad`)", "≤ 0.1 s", f"{ms_of(l1):.1f} / {ms_of(l2):.1f} ms",
            max(ms_of(l1), ms_of(l2)) <= 100, f"`{bench_cmd} --benchmark_filter=BM_LevelLoad`")
    l7 = b.get("BM_LevelLoad/scene:7")
    if l7:
        add("the largest map's load from its bake, level 7 (`BM_LevelLoad/scene:7`)", "≤ 50 ms",
            f"{ms_of(l7):.1f} ms", ms_of(l7) <= 50, f"`{bench_cmd} --benchmark_filter=BM_LevelLoad`")
    if m.get("window"):
        first = m["window"]["first"]
        add("first frame in a window (Xvfb, Mesa's software GL), menu, process start to the first swap's return",
            "≤ 0.2 s", f"{first / 1000:.3f} s", first <= 200, f"`python3 tools/first_frame.py -- {game_cmd} --windowed`")
    hs = m.get("starts")
    if hs:
        add("headless first frame, process start to exit, menu / level 1", "≤ 0.05 s",
            f"{hs[0] / 1000:.3f} / {hs[1] / 1000:.3f} s", max(hs.values()) <= 50,
            f"`python3 tools/first_frame.py --headless -- {game_cmd} --headless --scene 0` (and `--scene 1`)")
    bot = b.get("BM_BotPlaysLevel1")
    if bot:
        add("the bot playing level 1: simulated seconds per wall second (`BM_BotPlaysLevel1`)", "",
            f"{bot['counters']['simulated_s']:,.0f}", None, f"`{bench_cmd} --benchmark_filter=BM_BotPlaysLevel1`")
    if lv:
        add("headless memory peak, level 1 for 300 s", "≤ 70 MB", f"{lv['peak'] / 1e6:.0f} MB", lv["peak"] <= 70e6,
            "the 300-second run above (its maximum resident size)")
    size = m.get("size")
    if size:
        budget = size["budget"]
        add("installed game (`make install`)", f"≤ {budget / 1e6:g} MB",
            f"{size['total'] / 1e6:.2f} MB (binary {size['binary'] / 1e6:.2f} MB)",
            size["total"] <= budget if budget else None, "`cmake --install build --prefix DIR --strip`")
    tests = m.get("tests")
    if tests:
        add("`make test`, test time", "< 20 s", f"{tests['seconds']:.1f} s for {tests['tests']} tests",
            tests["seconds"] < 20, f"`ctest -j {m['jobs']}` in the build")
    return rows


def block_goals(m, bench_cmd, game_cmd):
    rows = goals(m, bench_cmd, game_cmd)
    return table(["figure", "goal", "now", "", "made by"], rows)


def block_readme(m, bench_cmd, game_cmd):
    rows = [(f, g, n, v) for f, g, n, v, _ in goals(m, bench_cmd, game_cmd)]
    return (f"{m['when']}, {m['machine']}; every figure's command is in "
            "[docs/benchmarks.md](docs/benchmarks.md).\n\n" + table(["figure", "goal", "now", ""], rows))


def block_benchmarks(m, bench_cmd, _):
    rows = []
    for name, b in m["bench"].items():
        what = max((k for k in WHAT if name.startswith(k)), key=len, default="")
        counters = ", ".join(f"{k} {v:,.3g}" if abs(v) < 1000 else f"{k} {v:,.0f}" for k, v in b["counters"].items())
        rows.append((f"`{name}`", WHAT.get(what, ""), fmt_time(b["time"], b["unit"]), counters))
    return (f"`{bench_cmd}` (medians of {m['repetitions']} runs):\n\n" +
            table(["benchmark", "what", "time", "counters"], rows))


def block_instructions(m, _, game_cmd):
    ins = m.get("instructions")
    if not ins:
        return "(not measured: callgrind was not run)\n"
    rows = []
    for key, what in (("idle", "level 1, the tutorial closed, the truck standing"),
                      ("bot", "level 1 played by the bot")):
        i = ins[key]
        rows.append((what, f"{i['window'][0]}–{i['window'][1]} s ({i['frames']:,} frames)", f"{i['frame']:,.0f}",
                     f"{i['step']:,.0f}", f"{i['box2d']:,.0f}", f"{i['ratio']:.3f}", f"{i['box2dShare']:.2f}",
                     f"{i['dynamicCast']:.2f}"))
    return ("`python3 tools/frame_instructions.py --window FROM TO -- " + game_cmd +
            " --headless --scene 1 --script close-tutorial.jsonl` (and `--bot`): instructions counted by "
            "callgrind over the frames between the two times, so that the load and the first frames fall "
            "away.\n\n" +
            table(["run", "frames counted", "a frame", "a physics step", "of it b2World::Step", "step / Box2D",
                   "Box2D / frame", "dynamic_cast a frame"], rows))


def block_process(m, _, game_cmd):
    rows = []
    lv = m.get("level300")
    if lv:
        rows.append(("level 1 headless for 300 game seconds, from process start",
                     f"{lv['wall']:.3f} s wall, {lv['cpu']:.3f} s CPU, {lv['peak'] / 1e6:.0f} MB peak",
                     f"`{game_cmd} --headless --scene 1 --script close-tutorial.jsonl --until 300`"))
    bot = m.get("botProcess")
    if bot:
        rows.append(("the bot playing level 1 to its panel and a second more, from process start",
                     f"{bot['wall']:.3f} s for {bot['played']:.1f} game s: {bot['speed']:,.0f} x",
                     f"`{game_cmd} --headless --scene 1 --bot`"))
    hs = m.get("starts")
    if hs:
        rows.append(("headless first frame, process start to exit (menu, level 1)",
                     f"{hs[0]:.0f} ms, {hs[1]:.0f} ms",
                     f"`python3 tools/first_frame.py --headless -- {game_cmd} --headless --scene N`"))
    w = m.get("window")
    if w:
        rows.append(("first frame in a window under Xvfb (Mesa's software GL), to the first swap's return",
                     f"{w['first']:.0f} ms", f"`python3 tools/first_frame.py -- {game_cmd} --windowed`"))
        rows.append(("level 1 in a window under Xvfb for 10 s, every frame drawn on software GL",
                     f"{w['fps']:.1f} frames a second, {w['peak'] / 1e6:.0f} MB peak",
                     f"`{game_cmd} --windowed --scene 1 --script close-tutorial.jsonl --until 10`"))
    if m.get("drawnPeak"):
        rows.append(("headless, drawing one offscreen frame (Mesa's software GL and its LLVM)",
                     f"{m['drawnPeak'] / 1e6:.0f} MB peak",
                     f"`{game_cmd} --headless --scene 1 --screenshot-at 3 shot.png --until 3`"))
    size = m.get("size")
    if size:
        rows.append(("installed game: binary, scenes, navigation, font, sounds, settings",
                     f"{size['total'] / 1e6:.2f} MB (binary {size['binary'] / 1e6:.2f} MB)",
                     "`cmake --install build --prefix DIR --strip`"))
    tests = m.get("tests")
    if tests:
        failed = "" if tests["failed"] == 0 else f", {tests['failed']} failed"
        rows.append(("the test suite", f"{tests['seconds']:.1f} s for {tests['tests']} tests{failed}",
                     f"`ctest -j {m['jobs']}` in the build"))
    return (f"Each the median of {m['runs']} runs after one to warm the caches, pinned to the benchmarks' core "
            "(the window's run is not pinned: Mesa draws on threads of its own).\n\n" +
            table(["what", "figure", "made by"], rows))


def block_bot(m, bench_cmd, game_cmd):
    b = m["bench"]
    rows = []
    if "BM_BotPlaysLevel1" in b:
        rows.append(("level 1 from load to its level-complete panel, in process",
                     f"{b['BM_BotPlaysLevel1']['counters']['simulated_s']:,.0f} simulated s per wall s",
                     f"`{bench_cmd} --benchmark_filter=BM_BotPlaysLevel1`"))
    bot = m.get("botProcess")
    if bot:
        rows.append(("the same as a whole headless run (start, load, the level and a second more)",
                     f"{bot['speed']:,.0f} simulated s per wall s", f"`{game_cmd} --headless --scene 1 --bot`"))
    for name, what in (("BM_BotFrameWhileDriving", "a frame of the bot's own driving"),
                       ("BM_BotLook", "the game's look at the level for the bot"),
                       ("BM_PlanRouteAcrossTown", "planning a route across the town")):
        if name in b:
            rows.append((what, fmt_time(b[name]["time"], b[name]["unit"]), f"`{bench_cmd} --benchmark_filter={name}`"))
    if "BM_LevelLoad/scene:1" in b:
        rows.append(("beside it, a level load", fmt_time(b["BM_LevelLoad/scene:1"]["time"],
                                                         b["BM_LevelLoad/scene:1"]["unit"]),
                     f"`{bench_cmd} --benchmark_filter=BM_LevelLoad`"))
    return f"{m['when']}, {m['machine']}:\n\n" + table(["what", "figure", "made by"], rows)


def block_run(m, *_):
    return (f"Made by `make bench-report` at {m['commit']}, {m['when']}: {m['machine']}; benchmarks pinned to core "
            f"{m['cpu']}, medians of {m['repetitions']} runs; load average {m['loadBefore']:.1f} before and "
            f"{m['loadAfter']:.1f} after (of {os.cpu_count()} cores).\n")


BLOCKS = {"goals": block_goals, "readme": block_readme, "benchmarks": block_benchmarks,
          "instructions": block_instructions, "process": block_process, "bot": block_bot, "run": block_run}


def write_blocks(m, dry_run):
    bench_cmd = f"taskset -c {m['cpu']} build/bench/benchmarks"
    game_cmd = "build/tanker-run"
    files = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))
    for path in files:
        text = path.read_text()

        def fill(match):
            name = match.group(2)
            if name not in BLOCKS:
                sys.exit(f"{path}: unknown block bench-report:{name} (known: {', '.join(BLOCKS)})")
            return match.group(1) + BLOCKS[name](m, bench_cmd, game_cmd) + match.group(4)

        new = BLOCK.sub(fill, text)
        if new == text:
            continue
        if dry_run:
            print(f"--- {path.relative_to(ROOT)}")
            for match in BLOCK.finditer(new):
                print(match.group(0))
        else:
            path.write_text(new)
            print(f"wrote {path.relative_to(ROOT)}")


def machine():
    model = "unknown CPU"
    try:
        for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} cores"


def commit():
    try:
        head = run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"]).stdout.strip()
        dirty = run(["git", "-C", str(ROOT), "status", "--porcelain", "--untracked-files=no"]).stdout.strip()
        return f"commit {head}" + (" with changes not yet committed" if dirty else "")
    except (subprocess.CalledProcessError, FileNotFoundError):
        return "a tree outside git"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the Release build folder (default build)")
    parser.add_argument("--cpu", type=int, default=int(os.environ["BENCH_CPU"]) if "BENCH_CPU" in os.environ else None,
                        help="the core the benchmarks are pinned to (default: the idlest at the start; BENCH_CPU)")
    parser.add_argument("--repetitions", type=int, default=int(os.environ.get("BENCH_REPETITIONS", 3)))
    parser.add_argument("--runs", type=int, default=5, help="runs of each whole-process timing")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", 4)), help="ctest's jobs")
    parser.add_argument("--display", help="an X display for the window's run (default: Xvfb on a free one)")
    parser.add_argument("--no-window", action="store_true", help="leave out the window's first frame")
    parser.add_argument("--no-callgrind", action="store_true", help="leave out the instruction counts")
    parser.add_argument("--dry-run", action="store_true", help="print the blocks instead of writing them")
    args = parser.parse_args()

    if args.cpu is None:
        args.cpu = idlest_cpu()
    build = (ROOT / args.build).resolve() if not pathlib.Path(args.build).is_absolute() else pathlib.Path(args.build)
    game = build / "tanker-run"
    for needed in (game, build / "bench" / "benchmarks"):
        if not needed.exists():
            sys.exit(f"{needed}: not built (make bench-report builds it)")
    m = {"cpu": args.cpu, "repetitions": args.repetitions, "runs": args.runs, "jobs": args.jobs,
         "machine": machine(), "commit": commit(), "loadBefore": os.getloadavg()[0],
         "when": datetime.date.today().isoformat()}
    with tempfile.TemporaryDirectory(prefix="tanker-bench-report-") as t:
        tmp = pathlib.Path(t)
        steps = [
            ("benchmarks", lambda: benchmarks(build, args.cpu, args.repetitions), "bench"),
            ("level 1 for 300 s", lambda: level_300(game, args.cpu, args.runs, tmp), "level300"),
            ("the bot's run", lambda: bot_process(game, args.cpu, args.runs, tmp), "botProcess"),
            ("headless starts", lambda: headless_starts(game, args.cpu, args.runs, tmp), "starts"),
            ("installed size", lambda: installed_size(build, tmp), "size"),
            ("the tests", lambda: test_time(build, args.jobs), "tests"),
        ]
        steps.append(("a drawn headless frame", lambda: drawn_headless_peak(game, args.cpu, tmp), "drawnPeak"))
        if not args.no_window:
            steps.append(("the window", lambda: window_runs(game, args.runs, args.display, tmp), "window"))
        if not args.no_callgrind and shutil.which("valgrind"):
            steps.append(("instructions (callgrind)", lambda: instructions(game, tmp), "instructions"))
        for what, step, key in steps:
            began = time.perf_counter()
            print(f"{what}...", end="", flush=True)
            m[key] = step()
            print(f" {time.perf_counter() - began:.0f} s")
    m["loadAfter"] = os.getloadavg()[0]
    write_blocks(m, args.dry_run)


if __name__ == "__main__":
    main()
