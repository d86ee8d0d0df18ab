#!/usr/bin/env bash
# Renders the README screenshots headless with the game's own screenshot command (SDL's offscreen
# driver and Mesa's software GL: no display needed) into docs/screenshots/.
#
#   tools/screenshots.sh [BUILD_DIR]      (make screenshots)
#   ONLY=maps MAPS="03 04" tools/screenshots.sh   (only those maps from above)
#
# Each shot is one headless run: a scenes folder, a build index, a script of taps and the time of the
# screenshot. Add a shot with another `shot` line below.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game=$build/tanker-run
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$game" ] || { echo "screenshots: $game is missing; build first (make build)" >&2; exit 2; }
mkdir -p "$out"

# shot NAME SCENES_DIR BUILD_INDEX SECONDS [SCRIPT_LINES...]
shot() {
    local name=$1 scenes=$2 index=$3 at=$4
    shift 4
    local script=$work/$name.jsonl
    : >"$script"
    for line in "$@"; do printf '%s\n' "$line" >>"$script"; done
    printf '{"t": %s, "screenshot": "%s"}\n' "$at" "$out/$name.png" >>"$script"
    if ! "$game" --headless --scenes "$scenes" --scene "$index" --script "$script" --output-dir "$out" \
        --data-dir "$work/data-$name" >"$work/$name.log" 2>&1; then
        echo "screenshots: $name failed:" >&2
        cat "$work/$name.log" >&2
        exit 1
    fi
    echo "$out/$name.png"
}

# The town seen from high above its south-west corner: a scene of its own over the shipped prefabs.
overview=$work/overview
mkdir -p "$overview"
ln -s "$root/scenes/prefabs" "$overview/prefabs"
cat >"$overview/build.json" <<'END'
{"scenes": [{"index": 0, "name": "overview", "file": "overview.json"}]}
END
cat >"$overview/overview.json" <<'END'
{
  "name": "overview",
  "objects": [
    {"id": "light", "name": "Directional Light", "transform": {"rotation": [50, -30, 0]},
     "components": [{"type": "Light", "fields": {"type": "Directional", "shadows": "Soft"}}]},
    {"id": "camera", "name": "Main Camera", "transform": {"position": [-105, 95, -125], "rotation": [38, 40, 0]},
     "components": [{"type": "Camera", "fields": {"fieldOfView": 50,
        "cullingMask": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground"]}}]},
    {"id": "town", "prefab": "town"},
    {"id": "truck", "name": "Truck", "transform": {"position": [0, 0, -80]}},
    {"id": "truckBody", "prefab": "truck-body", "parent": "truck"},
    {"id": "trailerBody", "prefab": "trailer-body", "parent": "truck",
     "overrides": {"body": {"transform": {"position": [0, 0, -5.5]}}}}
  ]
}
END

[ "${ONLY:-}" = maps ] || shot town-overview "$overview" 0 0.5

# The main menu on a fresh data directory: the consent answer, the start-up video skipped, the splash,
# then the menu's elements open one by one (all there from about 6 s of game time).
[ "${ONLY:-}" = maps ] || shot menu "$root/scenes" 0 10 '{"t": 0.5, "tap": "ConsentAccept"}' '{"t": 2.5, "tap": "VideoSkip"}'

# Level 1 driving up the avenue with the HUD (and the mini-map), the start zone's guidance open.
[ "${ONLY:-}" = maps ] || shot driving "$root/scenes" 1 6.5 '{"t": 2.0, "tap": "CloseTutorialButton"}' \
    '{"t": 2.6, "key": "W", "down": true}'

# The pickup station's cut-scene camera while its fill button is held: the oil gauge fills.
[ "${ONLY:-}" = maps ] || shot station "$root/scenes" 1 14 '{"t": 2.0, "tap": "CloseTutorialButton"}' \
    '{"t": 2.6, "key": "W", "down": true}' '{"t": 6.0, "tap": "GuidancePanelClose"}' \
    '{"t": 7.5, "key": "W", "down": false}' '{"t": 9.5, "tap": "StationGuidancePanelClose"}' \
    '{"t": 10.5, "pointer": "OilButton", "down": true}'

# Level 1 behind the truck, the tutorial closed.
[ "${ONLY:-}" = maps ] || shot level1-chase "$root/scenes" 1 4 '{"t": 3.5, "tap": "CloseTutorialButton"}'

# The pause panel's settings: the music turned down a step and the camera on the close chase.
shot settings "$root/scenes" 1 4.6 '{"t": 2.0, "tap": "CloseTutorialButton"}' '{"t": 2.5, "tap": "PauseButton"}' \
    '{"t": 3.2, "tap": "PauseSettingsButton"}' '{"t": 3.8, "tap": "MusicDownButton"}' \
    '{"t": 4.0, "tap": "CameraViewButton"}'

# Level 1 in the high top-down view (the C key twice), driving up the avenue.
shot view-top-down "$root/scenes" 1 6 '{"t": 2.0, "tap": "CloseTutorialButton"}' '{"t": 2.2, "key": "C", "down": true}' \
    '{"t": 2.3, "key": "C", "down": false}' '{"t": 2.4, "key": "C", "down": true}' '{"t": 2.5, "key": "C", "down": false}' \
    '{"t": 2.6, "key": "W", "down": true}'

# Every level's map from straight above (docs/levels.md), all its stations shown open: one scene per
# map over the shipped prefabs, with the level's HUD and level state only as the stations' inputs.
for n in ${MAPS:-01 02 03 04 05 06 07 08 09 10}; do
    maps=$work/map$n
    mkdir -p "$maps"
    ln -s "$root/scenes/prefabs" "$maps/prefabs"
    echo '{"scenes": [{"index": 0, "name": "map", "file": "map.json"}]}' >"$maps/build.json"
    python3 - "$root/scenes" "$n" >"$maps/map.json" <<'END'
import json, sys
scenes, n = sys.argv[1], sys.argv[2]
level = json.load(open(f"{scenes}/level{n}.json"))
ids = {o["id"]: o.get("prefab") for o in level["objects"]}
town = ids["map"] if "map" in ids else ids["town"]
stations = json.load(open(f"{scenes}/prefabs/{ids['stations']}.json"))
pads = {o["id"]: {"active": True} for o in stations["objects"]
        if any(c["type"] in ("OilFill", "oilfill1") for c in o.get("components", []))}
walls = [o["transform"]["position"] for o in json.load(open(f"{scenes}/prefabs/{town}.json"))["objects"]
         if o.get("name") == "EdgeWall"]
# The whole map in the 16:9 picture: its half height, or its half width over the aspect.
half = max(max(abs(p[2]) for p in walls), max(abs(p[0]) for p in walls) * 576 / 1024)
cull = ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground"]
print(json.dumps({"name": "map", "objects": [
    {"id": "light", "name": "Directional Light", "transform": {"rotation": [60, -30, 0]},
     "components": [{"type": "Light", "fields": {"type": "Directional", "shadows": "Soft"}}]},
    {"id": "camera", "name": "Main Camera", "transform": {"position": [0, 200, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "fields": {"orthographic": True, "orthographicSize": half + 2,
                                                  "farClip": 400, "cullingMask": cull}}]},
    {"id": "map", "prefab": town},
    {"id": "stations", "prefab": ids["stations"], "overrides": pads,
     "inputs": {"hud": "hud", "gm": "gm", "truck": "truck", "camera": "camera"}},
    {"id": "hud", "prefab": "hud", "active": False},
    {"id": "gm", "name": "GameManager", "active": False, "components": [{"type": "GameManager"}]},
    {"id": "truck", "name": "Truck"}]}))
END
    shot "map-level$n" "$maps" 0 0.5
done
