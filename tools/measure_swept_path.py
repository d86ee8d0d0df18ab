#!/usr/bin/env python3
"""Measures the truck's swept path and writes tools/swept_path.json, which the level tools check every
junction and pad approach against (tools/swept_path.py).

    python3 tools/measure_swept_path.py [BUILD_DIR]          # writes tools/swept_path.json
    python3 tools/measure_swept_path.py [BUILD_DIR] --check  # exit 1 when the file is not what the truck does

The truck prefab (scenes/prefabs/truck.json) is placed alone in a scratch scene with a SweptPathProbe
that holds it at 15 km/h with the wheel at full lock; a headless run of tanker-run traces the circle
its origin runs on and how near to and far from that circle's centre the cab and trailer come. A change
of the truck (its colliders, hitch, steering or speed-dependent lock) changes these figures, and so
what the streets must leave room for.
"""

import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "tools" / "swept_path.json"
SPEED_KMH = 15.0
TOLERANCE = 0.05  # units: a fresh measurement within this of the file's figures matches it


def truck_outline():
    """The cab's and trailer's boxes and the hitch, as the truck prefab has them (for the path model)."""
    prefab = json.loads((ROOT / "scenes" / "prefabs" / "truck.json").read_text())
    parts = {}
    for o in prefab["objects"]:
        for c in o.get("components", []):
            if c["type"] == "BoxCollider" and not c.get("fields", {}).get("isTrigger"):
                f = c["fields"]
                centre = f.get("center", [0, 0, 0])
                parts[o["id"]] = {"size": [f["size"][0], f["size"][2]], "centre": [centre[0], centre[2]]}
            if c["type"] == "TrailerHitch":
                f = c["fields"]
                hitch = {"truckAnchor": f["truckAnchor"][2], "anchor": f["anchor"][2], "axle": f["axle"][2]}
    return parts, hitch


def measure(build):
    exe = pathlib.Path(build) / "tanker-run"
    with tempfile.TemporaryDirectory() as d:
        d = pathlib.Path(d)
        (d / "prefabs").mkdir()
        (d / "prefabs" / "truck.json").write_text((ROOT / "scenes" / "prefabs" / "truck.json").read_text())
        (d / "build.json").write_text('{"scenes": [{"index": 0, "name": "measure", "file": "measure.json"}]}\n')
        scene = {"name": "measure", "objects": [
            {"id": "truck", "prefab": "truck", "overrides": {
                "truck": {"transform": {"position": [0, 0, 0], "rotation": [0, 0, 0]}},
                "trailer": {"transform": {"position": [0, 0, -7.5], "rotation": [0, 0, 0]}}}},
            {"id": "probe", "name": "SweptPathProbe", "components": [{"type": "SweptPathProbe", "fields": {
                "vehicle": {"ref": "truck"}, "parts": [{"ref": "truck"}, {"ref": "truck/trailer"}],
                "speed": SPEED_KMH / 3.6}}]}]}
        (d / "measure.json").write_text(json.dumps(scene))
        run = subprocess.run([str(exe), "--headless", "--scenes", str(d), "--scene", "0", "--trace", "-",
                              "--until", "60", "--data-dir", str(d / "data")],
                             capture_output=True, text=True, check=False)
        if run.returncode != 0:
            sys.exit(f"measure_swept_path: tanker-run failed ({run.returncode}): {run.stderr.strip()}")
        for line in run.stdout.splitlines():
            e = json.loads(line)
            if e.get("kind") == "sweptPath":
                return e
    sys.exit("measure_swept_path: the run traced no sweptPath figures")


def figures(e):
    parts, hitch = truck_outline()
    return {
        "speedKmh": SPEED_KMH,
        "centreRadius": round(e["centreRadius"], 2),
        "innerRadius": round(e["innerRadius"], 2),
        "outerRadius": round(e["outerRadius"], 2),
        "cab": parts["truck"],
        "trailer": parts["trailer"],
        "hitch": hitch,
    }


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    build = args[0] if args else str(ROOT / "build")
    new = figures(measure(build))
    if "--check" in argv:
        old = json.loads(OUT.read_text())
        bad = [k for k in ("centreRadius", "innerRadius", "outerRadius") if abs(old[k] - new[k]) > TOLERANCE]
        bad += [k for k in ("cab", "trailer", "hitch") if old[k] != new[k]]
        if bad:
            sys.exit(f"{OUT}: {', '.join(bad)} no longer what the truck does ({new}); "
                     "run tools/measure_swept_path.py, then tools/make_levels.py and tools/make_town.py")
        print(f"{OUT}: fresh")
        return
    OUT.write_text(json.dumps(new, indent=2) + "\n")
    print(f"{OUT}: {new}")


if __name__ == "__main__":
    main(sys.argv[1:])
