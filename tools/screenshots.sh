#!/usr/bin/env bash
# Renders the README screenshots headless with the game's own screenshot command (SDL's offscreen
# driver and Mesa's software GL: no display needed) into docs/screenshots/.
#
#   tools/screenshots.sh [BUILD_DIR]      (make screenshots)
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
    if ! "$game" --headless --scenes "$scenes" --scene "$index" --script "$script" \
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

shot town-overview "$overview" 0 0.5
# To come once the interface is drawn: the menu (build index 0 after {"tap": "ConsentAccept"}), driving
# with the HUD and the mini-map, and a station close-up with its gauge.
# Level 1 behind the truck, the tutorial closed.
shot level1-chase "$root/scenes" 1 4 '{"t": 3.5, "tap": "CloseTutorialButton"}'
