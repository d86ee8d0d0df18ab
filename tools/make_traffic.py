#!/usr/bin/env python3
"""Writes scenes/prefabs/traffic.json: the level's traffic (game/traffic's Traffic component) and the
vehicles it copies, built from boxes and cylinders like the rest of the town: three cars and a van,
each a body, a glazed cabin under a painted roof, two axles of wheels and a row of head- and tail-lights, with a switched-off
body and box collider that the traffic switches on near the truck.

A level places the prefab with its count of cars (tools/level_table.py, TRAFFIC):

    {"id": "traffic", "prefab": "traffic", "inputs": {"hud": "hud", "truck": "truck"},
     "overrides": {"traffic": {"components": {"Traffic": {"fields": {"cars": 6}}}}}}

Run `python3 tools/make_traffic.py` after editing; the output is the same on every run.
"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "scenes" / "prefabs" / "traffic.json"

GLASS = [0.28, 0.36, 0.46]
TYRE = [0.1, 0.1, 0.11]
HEADLIGHT = [1, 0.96, 0.8]
TAILLIGHT = [0.85, 0.08, 0.06]
RIDE = 0.3  # the body's underside above the road

# id, name, length, width, height, mass, paint, cabin (offset along, length, height)
VEHICLES = [
    ("car1", "Car", 4.2, 1.8, 1.4, 1300, [0.78, 0.12, 0.1], (-0.2, 2.2, 0.5)),
    ("car2", "Car", 4.2, 1.8, 1.4, 1300, [0.15, 0.35, 0.75], (-0.2, 2.2, 0.5)),
    ("van", "Van", 5.2, 2.0, 2.0, 2400, [0.92, 0.92, 0.9], (1.3, 1.4, 0.9)),
    ("car3", "Car", 4.2, 1.8, 1.4, 1300, [0.2, 0.55, 0.3], (-0.2, 2.2, 0.5)),
]


def r3(v):
    return round(v, 3)


def mesh(kind, size, color, unlit=False, shadows=True):
    fields = {"mesh": kind, "size": [r3(s) for s in size], "color": color}
    if unlit:
        fields["unlit"] = True
    if not shadows:
        fields["castShadows"] = False
    return {"type": "MeshRenderer", "fields": fields}


def vehicle(oid, name, length, width, height, mass, paint, cabin):
    # Tagged so that the truck's ImpactKnock leaves a car's contact to the traffic, which cues a hit.
    out = [{"id": oid, "name": name, "tag": "Traffic", "active": False, "parent": "traffic", "components": [
        {"type": "Rigidbody", "enabled": False, "fields": {"mass": mass, "angularDrag": 0.05}},
        {"type": "BoxCollider", "enabled": False,
         "fields": {"size": [width, height, length], "center": [0, r3(height / 2), 0]}},
        {"type": "TrafficCar"}]}]
    look = oid + "Look"
    # The traffic rocks this child when the car is knocked.
    out.append({"id": look, "name": "Look", "parent": oid})
    lower = height * 0.45
    along, cabin_length, cabin_height = cabin
    wheelbase = length * 0.62
    parts = [
        ("Body", [0, RIDE + lower / 2, 0], None, mesh("Box", [width, lower, length], paint)),
        ("Cabin", [0, RIDE + lower + cabin_height / 2, along], None,
         mesh("Box", [width * 0.9, cabin_height, cabin_length], GLASS)),
        ("Roof", [0, RIDE + lower + cabin_height + 0.04, along], None,
         mesh("Box", [width * 0.92, 0.08, cabin_length * 1.02], paint)),
        ("Wheels", [0, 0.31, r3(wheelbase / 2)], [0, 0, 90], mesh("Cylinder", [0.62, width + 0.08, 0.62], TYRE, shadows=False)),
        ("Wheels", [0, 0.31, r3(-wheelbase / 2)], [0, 0, 90], mesh("Cylinder", [0.62, width + 0.08, 0.62], TYRE, shadows=False)),
        ("Lights", [0, r3(RIDE + lower * 0.66), r3(length / 2 + 0.01)], None,
         mesh("Box", [width * 0.8, 0.14, 0.05], HEADLIGHT, unlit=True, shadows=False)),
        ("Lights", [0, r3(RIDE + lower * 0.66), r3(-length / 2 - 0.01)], None,
         mesh("Box", [width * 0.8, 0.12, 0.05], TAILLIGHT, unlit=True, shadows=False)),
    ]
    for i, (part, pos, rot, component) in enumerate(parts):
        transform = {"position": [r3(p) for p in pos]}
        if rot:
            transform["rotation"] = rot
        out.append({"id": f"{oid}Part{i}", "name": part, "parent": look, "transform": transform,
                    "components": [component]})
    return out


def main():
    objects = [{"id": "traffic", "name": "Traffic", "components": [
        {"type": "Traffic", "fields": {
            "cars": 0, "templates": [{"ref": v[0]} for v in VEHICLES], "truck": {"ref": "$truck"},
            "score": {"ref": "$hud", "component": "LevelScore"}, "controls": {"ref": "$hud/carController"},
            "hitSound": "impact_knock"}},
        {"type": "AudioSource", "fields": {"volume": 0.9}}]}]
    for v in VEHICLES:
        objects += vehicle(*v)
    inputs = {"hud": "the level's HUD instance (its LevelScore and driving controls)", "truck": "the player's truck"}
    text = '{\n  "name": "traffic",\n  "inputs": ' + json.dumps(inputs) + ',\n  "objects": [\n'
    text += ",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in objects) + "\n  ]\n}\n"
    OUT.write_text(text)
    print(f"traffic: {len(VEHICLES)} vehicles, {len(objects)} objects")


if __name__ == "__main__":
    main()
