#!/usr/bin/env python3
"""Checks every map the levels are played on against the truck's swept path (tools/swept_path.py):
the town of levels 1 and 2 with both levels' pads, and each map-levelNN with its level's pads. Prints
each fault with the map and where, and exits 1 on any. Run by ctest and by the map generators.

    python3 tools/check_maps.py [NAME ...]   # town, map-level03, ...; all of them by default
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from swept_path import check_map  # noqa: E402

PREFABS = pathlib.Path(__file__).resolve().parent.parent / "scenes" / "prefabs"


def pads(*station_prefabs):
    out = []
    for name in station_prefabs:
        for o in json.loads((PREFABS / f"{name}.json").read_text())["objects"]:
            if o["id"].endswith("Site"):
                p = o["transform"]["position"]
                out.append((f"{name}: {o['name'][:-4]}", (p[0], p[2])))
    return out


def maps():
    """(map name, its station prefabs): the town's levels, then the levels with maps of their own."""
    out = {"town": ["stations-level01", "stations-level02"]}
    for f in sorted(PREFABS.glob("map-level*.roads.json")):
        name = f.name[: -len(".roads.json")]
        out[name] = [f"stations-level{name[-2:]}"]
    return out


def main(argv):
    todo = maps()
    names = argv or list(todo)
    faults = []
    for name in names:
        if name not in todo:
            sys.exit(f"check_maps: no map {name!r} (maps: {', '.join(todo)})")
        objects = json.loads((PREFABS / f"{name}.json").read_text())["objects"]
        graph = json.loads((PREFABS / f"{name}.roads.json").read_text())
        found = check_map(objects, graph, pads(*todo[name]), label=name)
        faults += found
        print(f"{name}: {'fits' if not found else f'{len(found)} faults'}")
    for f in faults:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
