#!/usr/bin/env python3
"""Writes scenes/prefabs/town.json, the low-poly town both levels are played in.

The layout (world units, y up, +z north): a 200 x 200 ground; roads 12 wide along x and z = -60, 0, 60,
each from -90 to 90; pavements 3 wide whose centre lines sit 7.5 from a road's centre line; building
blocks between the pavements (e.g. x, z in 9..51) and an outer ring beyond +-69 up to +-95, with
buildings at least 2 from a pavement edge; low walls on the map edge.

The town is generated so that its blocks stay consistent with the roads; edit the tables below and
run `python3 tools/make_town.py` (the output is the same on every run).
"""

import json
import pathlib
import random

import sys

from road_graph import write_road_graph
from swept_path import SweptArea, check_map, swept_rects

OUT = pathlib.Path(__file__).resolve().parent.parent / "scenes" / "prefabs" / "town.json"
ROADS_OUT = OUT.with_name("town.roads.json")

ROAD_LINES = (-60, 0, 60)
ROAD_HALF = 6
ROAD_END = 90
PAVEMENT_OFFSET = 7.5
PAVEMENT_HALF = 1.5
PAVEMENT_HEIGHT = 0.15
ROAD_Y = 0.02
MARK_Y = 0.035
MAP_HALF = 100
WALL_AT = 99.5
INSET = 2  # buildings keep this far from a pavement edge
# Block cells between the pavements, along either axis: the outer ring and the inner blocks.
CELLS = ((-95, -69), (-51, -9), (9, 51), (69, 95))

GRASS = [0.43, 0.6, 0.33]
ASPHALT = [0.24, 0.25, 0.27]
MARKING = [0.93, 0.92, 0.85]
PAVEMENT = [0.72, 0.69, 0.64]
KERB_WALL = [0.6, 0.58, 0.55]
GLASS = [0.27, 0.35, 0.45]
WALLS = [
    [0.93, 0.86, 0.7], [0.86, 0.55, 0.4], [0.58, 0.72, 0.86], [0.62, 0.8, 0.68], [0.87, 0.76, 0.54],
    [0.72, 0.64, 0.82], [0.74, 0.75, 0.78], [0.95, 0.68, 0.58], [0.9, 0.9, 0.87], [0.8, 0.62, 0.5],
]
ROOFS = [[0.64, 0.3, 0.24], [0.47, 0.32, 0.26], [0.36, 0.4, 0.48], [0.55, 0.22, 0.2]]
TRUNK = [0.45, 0.32, 0.22]
LEAVES = [[0.28, 0.52, 0.25], [0.34, 0.6, 0.28], [0.24, 0.46, 0.27]]
LAMP_POLE = [0.3, 0.31, 0.33]
LAMP_GLOW = [1.0, 0.93, 0.7]
WATER = [0.35, 0.58, 0.75]
MAP_ROAD = [0.88, 0.88, 0.86]
LAMP_CLEAR = 0.5  # a lamp post keeps this far from the truck's swept path

# The inner block (x cell, z cell) that is a park instead of buildings.
PARK = (1, 2)
# Segment ranges along a road, between the intersections, and those of the pavements running along
# z, which stop where the pavements along x (which own the corners) begin.
ROAD_SEGMENTS = ((-90, -66), (-54, -6), (6, 54), (66, 90))
NS_PAVEMENT_SEGMENTS = ((-90, -69), (-51, -9), (9, 51), (69, 90))


def r2(v):
    return round(v, 3)


class Town:
    def __init__(self):
        self.objects = []
        self.count = {}
        self.rng = random.Random(7)

    def next_id(self, kind):
        n = self.count.get(kind, 0) + 1
        self.count[kind] = n
        return f"{kind}{n}"

    def add(self, kind, name, parent, position, components, rotation=None, local_id=None):
        oid = local_id or self.next_id(kind)
        o = {"id": oid, "name": name}
        if parent:
            o["parent"] = parent
        transform = {"position": [r2(v) for v in position]}
        if rotation:
            transform["rotation"] = rotation
        o["transform"] = transform
        if components:
            o["components"] = components
        self.objects.append(o)
        return oid

    @staticmethod
    def mesh(kind, size, color, shadows=True):
        fields = {"mesh": kind, "size": [r2(v) for v in size], "color": color}
        if not shadows:
            fields["castShadows"] = False
        return {"type": "MeshRenderer", "fields": fields}

    # --- ground, roads, markings, pavements ---------------------------------------------------------

    def ground(self):
        self.add("ground", "Ground", "town", [0, 0, 0], [
            self.mesh("Plane", [2 * MAP_HALF, 1, 2 * MAP_HALF], GRASS, False),
            {"type": "NavMeshSurface", "fields": {"size": [2 * MAP_HALF, 0, 2 * MAP_HALF]}}], local_id="ground")

    def roads(self):
        self.add("group", "Roads", "town", [0, 0, 0], [], local_id="roads")
        length = 2 * ROAD_END
        # Roads along x run the whole length and own the intersections; roads along z are cut into
        # the segments between them so that no two surfaces overlap.
        for z in ROAD_LINES:
            self.add("road", "Road", "roads", [0, ROAD_Y, z],
                     [self.mesh("Plane", [length, 1, 2 * ROAD_HALF], ASPHALT, False)])
        for x in ROAD_LINES:
            for a, b in ROAD_SEGMENTS:
                self.add("road", "Road", "roads", [x, ROAD_Y, (a + b) / 2],
                         [self.mesh("Plane", [2 * ROAD_HALF, 1, b - a], ASPHALT, False)])

    def markings(self):
        self.add("group", "LaneMarkings", "town", [0, 0, 0], [], local_id="markings")
        dash, gap = 3, 6
        for line in ROAD_LINES:
            for a, b in ROAD_SEGMENTS:
                # Dashes centred in the segment, keeping clear of the intersections.
                n = int((b - a - 4 + gap) // (dash + gap))
                span = n * dash + (n - 1) * gap
                start = (a + b) / 2 - span / 2 + dash / 2
                for i in range(n):
                    along = start + i * (dash + gap)
                    self.add("dash", "LaneDash", "markings", [along, MARK_Y, line],
                             [self.mesh("Plane", [dash, 1, 0.3], MARKING, False)])
                    self.add("dash", "LaneDash", "markings", [line, MARK_Y, along],
                             [self.mesh("Plane", [0.3, 1, dash], MARKING, False)])
        # Zebra crossings on the avenue the truck starts on, where pedestrians cross most.
        for z in (-51.5, -8.5, 8.5, 51.5):
            for i in range(5):
                x = -4 + i * 2
                self.add("zebra", "Crossing", "markings", [x, MARK_Y, z],
                         [self.mesh("Plane", [1, 1, 2.6], MARKING, False)])

    def pavement(self, center_x, center_z, size_x, size_z):
        size = [size_x, PAVEMENT_HEIGHT, size_z]
        self.add("pavement", "Pavement", "pavements", [center_x, PAVEMENT_HEIGHT / 2, center_z], [
            self.mesh("Box", size, PAVEMENT, False),
            {"type": "NavMeshSurface", "fields": {"size": [r2(v) for v in size]}}])

    def pavements(self):
        self.add("group", "Pavements", "town", [0, 0, 0], [], local_id="pavements")
        width = 2 * PAVEMENT_HALF
        for line in ROAD_LINES:
            for side in (-PAVEMENT_OFFSET, PAVEMENT_OFFSET):
                # Along x (beside the roads z = line): full segments, corners included.
                for a, b in ROAD_SEGMENTS:
                    self.pavement((a + b) / 2, line + side, b - a, width)
                # Along z (beside the roads x = line): between the pavements along x.
                for a, b in NS_PAVEMENT_SEGMENTS:
                    self.pavement(line + side, (a + b) / 2, width, b - a)

    # --- buildings ------------------------------------------------------------------------------------

    def lots(self, x0, x1, z0, z1, max_side, alley):
        """Splits a rectangle into building lots with alleys between them."""
        w, d = x1 - x0, z1 - z0
        if max(w, d) <= max_side:
            return [(x0, x1, z0, z1)]
        t = self.rng.uniform(0.4, 0.6)
        if w >= d:
            cut = x0 + w * t
            return (self.lots(x0, cut - alley / 2, z0, z1, max_side, alley)
                    + self.lots(cut + alley / 2, x1, z0, z1, max_side, alley))
        cut = z0 + d * t
        return (self.lots(x0, x1, z0, cut - alley / 2, max_side, alley)
                + self.lots(x0, x1, cut + alley / 2, z1, max_side, alley))

    def building(self, x0, x1, z0, z1, height, wall, roof=None, bands=0):
        w, d = x1 - x0, z1 - z0
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        size = [r2(w), r2(height), r2(d)]
        bid = self.add("building", "Building", "buildings", [cx, height / 2, cz], [
            self.mesh("Box", size, wall),
            {"type": "BoxCollider", "fields": {"size": size}},
            {"type": "NavMeshObstacle", "fields": {"size": size}}])
        if roof:
            # A gable roof of two wedges meeting at a ridge along the longer side.
            rh = min(3.2, min(w, d) * 0.3)
            y = height / 2 + rh / 2
            if w >= d:
                self.add("roof", "Roof", bid, [0, y, d / 4], [self.mesh("Wedge", [w + 0.4, rh, d / 2 + 0.2], roof)])
                self.add("roof", "Roof", bid, [0, y, -d / 4], [self.mesh("Wedge", [w + 0.4, rh, d / 2 + 0.2], roof)],
                         rotation=[0, 180, 0])
            else:
                self.add("roof", "Roof", bid, [w / 4, y, 0], [self.mesh("Wedge", [d + 0.4, rh, w / 2 + 0.2], roof)],
                         rotation=[0, 90, 0])
                self.add("roof", "Roof", bid, [-w / 4, y, 0], [self.mesh("Wedge", [d + 0.4, rh, w / 2 + 0.2], roof)],
                         rotation=[0, -90, 0])
        elif height > 9 and self.rng.random() < 0.5:
            # A plant room on a flat roof.
            self.add("roof", "RoofUnit", bid, [w * 0.15, height / 2 + 0.8, -d * 0.1],
                     [self.mesh("Box", [w * 0.35, 1.6, d * 0.3], WALLS[6])])
        for i in range(bands):
            y = -height / 2 + 2.2 + i * 3.2
            self.add("window", "Windows", bid, [0, y, 0],
                     [self.mesh("Box", [w + 0.12, 1.1, d + 0.12], GLASS, False)])

    def block(self, x0, x1, z0, z1, outer):
        x0, x1, z0, z1 = x0 + INSET, x1 - INSET, z0 + INSET, z1 - INSET
        for lx0, lx1, lz0, lz1 in self.lots(x0, x1, z0, z1, 19 if outer else 18, 3):
            # Leave a little yard on some sides so the frontages do not line up like a wall.
            lx0 += self.rng.choice((0, 0, 1))
            lx1 -= self.rng.choice((0, 0, 1))
            lz0 += self.rng.choice((0, 0, 1))
            lz1 -= self.rng.choice((0, 0, 1))
            wall = self.rng.choice(WALLS)
            kind = self.rng.random()
            if outer and kind < 0.25:
                # A low shop or workshop with a flat roof.
                self.building(lx0, lx1, lz0, lz1, self.rng.uniform(3, 5), wall, bands=1)
            elif outer or kind < 0.3:
                height = self.rng.uniform(3.5, 7)
                self.building(lx0, lx1, lz0, lz1, height, wall, roof=self.rng.choice(ROOFS))
            else:
                height = self.rng.uniform(8, 22)
                bands = min(4, int((height - 2) // 3.2))
                self.building(lx0, lx1, lz0, lz1, height, wall, bands=bands)

    def buildings(self):
        self.add("group", "Buildings", "town", [0, 0, 0], [], local_id="buildings")
        for ix, (x0, x1) in enumerate(CELLS):
            for iz, (z0, z1) in enumerate(CELLS):
                if (ix, iz) == PARK:
                    continue
                outer = ix in (0, 3) or iz in (0, 3)
                self.block(x0, x1, z0, z1, outer)

    # --- props ----------------------------------------------------------------------------------------

    def tree(self, x, z, scale=1.0):
        tid = self.add("tree", "Tree", "props", [x, 1.1 * scale, z], [
            self.mesh("Cylinder", [0.45 * scale, 2.2 * scale, 0.45 * scale], TRUNK),
            {"type": "SphereCollider", "fields": {"radius": 0.3, "friction": 0}}])
        crown = self.rng.choice(LEAVES)
        self.add("crown", "Crown", tid, [0, 1.9 * scale, 0],
                 [self.mesh("Sphere", [2.8 * scale, 3 * scale, 2.8 * scale], crown)])

    def lamp(self, x, z, arm_dx, arm_dz):
        lid = self.add("lamp", "LampPost", "props", [x, 2.25, z], [
            self.mesh("Cylinder", [0.18, 4.5, 0.18], LAMP_POLE),
            # Round and without friction: a truck that clips it slides past instead of catching on it.
            {"type": "SphereCollider", "fields": {"radius": 0.15, "friction": 0}}])
        self.add("lamphead", "LampHead", lid, [arm_dx * 0.6, 2.2, arm_dz * 0.6], [
            {"type": "MeshRenderer",
             "fields": {"mesh": "Box", "size": [0.5 + 0.6 * abs(arm_dx), 0.22, 0.5 + 0.6 * abs(arm_dz)],
                        "color": LAMP_GLOW, "unlit": True}}])

    def props(self):
        self.add("group", "Props", "town", [0, 0, 0], [], local_id="props")
        # The park: rows of trees around a pond.
        (px0, px1), (pz0, pz1) = CELLS[PARK[0]], CELLS[PARK[1]]
        cx, cz = (px0 + px1) / 2, (pz0 + pz1) / 2
        self.add("pond", "Pond", "props", [cx, 0.03, cz], [self.mesh("Cylinder", [16, 0.06, 11], WATER, False)])
        for i in range(5):
            for j in range(5):
                x = px0 + 5 + i * (px1 - px0 - 10) / 4
                z = pz0 + 5 + j * (pz1 - pz0 - 10) / 4
                if abs(x - cx) < 10 and abs(z - cz) < 8:
                    continue
                self.tree(x + self.rng.uniform(-1.2, 1.2), z + self.rng.uniform(-1.2, 1.2), self.rng.uniform(0.9, 1.3))
    def lamps(self, swept):
        # Lamp posts on the kerbs of the two avenues through the middle (x = 0 and z = 0), heads over
        # the road; those on the far kerb stand 8 nearer the middle of their segment. One that the
        # truck's swept path reaches moves along its kerb toward the middle of its segment until clear.
        kerb = ROAD_HALF + 0.4
        for a, b in ROAD_SEGMENTS:
            mid = (a + b) / 2
            for along in (a + 6, b - 6) if b - a > 30 else (mid,):
                staggered = along + 8 if along < mid else along - 8
                for x, z, dx, dz, slide in ((kerb, along, -1, 0, (0, 1)), (-kerb, staggered, 1, 0, (0, 1)),
                                            (along, kerb, 0, -1, (1, 0)), (staggered, -kerb, 0, 1, (1, 0))):
                    toward = 1 if (z if slide[1] else x) < mid else -1
                    for step in range(0, 16):
                        px, pz = x + slide[0] * toward * step, z + slide[1] * toward * step
                        if swept.clear(px, pz, LAMP_CLEAR):
                            self.lamp(px, pz, dx, dz)
                            break

    def minimap(self):
        # The roads once more, flat and light on the "Radar" layer, which only the mini-map camera
        # draws: the radar's blips then sit on a street map. Overlaps do not show (one unlit colour).
        self.add("group", "MiniMapRoads", "town", [0, 0, 0], [], local_id="minimap")
        for line in ROAD_LINES:
            for x, z, sx, sz in ((0, line, 2 * ROAD_END, 2 * ROAD_HALF), (line, 0, 2 * ROAD_HALF, 2 * ROAD_END)):
                self.add("map", "MapRoad", "minimap", [x, 0.1, z], [{
                    "type": "MeshRenderer",
                    "fields": {"mesh": "Plane", "size": [sx, 1, sz], "color": MAP_ROAD, "unlit": True,
                               "castShadows": False}}])
                self.objects[-1]["layer"] = "Radar"

    def walls(self):
        self.add("group", "MapEdge", "town", [0, 0, 0], [], local_id="edge")
        height, thick, length = 1.2, 1, 2 * MAP_HALF
        for x, z, sx, sz in ((0, WALL_AT, length, thick), (0, -WALL_AT, length, thick),
                             (WALL_AT, 0, thick, length), (-WALL_AT, 0, thick, length)):
            size = [sx, height, sz]
            self.add("wall", "EdgeWall", "edge", [x, height / 2, z], [
                self.mesh("Box", size, KERB_WALL),
                {"type": "BoxCollider", "fields": {"size": size, "friction": 0}}])

    def build(self, graph):
        self.add("town", "Town", None, [0, 0, 0], [], local_id="town")
        self.ground()
        self.roads()
        self.markings()
        self.pavements()
        self.buildings()
        self.props()
        self.walls()
        self.lamps(SweptArea(swept_rects(graph, self.objects)))
        self.minimap()
        return {"name": "town", "objects": self.objects}


def main():
    # The bot's road graph: every road line from end to end, two-way.
    roads = [{"points": [[-ROAD_END, line], [ROAD_END, line]], "width": 2 * ROAD_HALF, "two_way": True}
             for line in ROAD_LINES]
    roads += [{"points": [[line, -ROAD_END], [line, ROAD_END]], "width": 2 * ROAD_HALF, "two_way": True}
              for line in ROAD_LINES]
    graph = write_road_graph(ROADS_OUT, roads)
    print(f"{ROADS_OUT}: {len(graph['nodes'])} nodes, {len(graph['lanes'])} lanes")
    town = Town().build(graph)
    # The pads of both levels played in the town, as their station prefabs place them.
    pads = []
    for level in ("stations-level01.json", "stations-level02.json"):
        for o in json.loads((OUT.parent / level).read_text())["objects"]:
            if o["id"].endswith("Site"):
                p = o["transform"]["position"]
                pads.append((f"{level[:-5]}: {o['name'][:-4]}", (p[0], p[2])))
    faults = check_map(town["objects"], graph, pads, label="town")
    if faults:
        sys.exit("\n".join(faults))
    lines = ",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in town["objects"])
    OUT.write_text('{\n  "name": "town",\n  "objects": [\n' + lines + "\n  ]\n}\n")
    print(f"{OUT}: {len(town['objects'])} objects")


if __name__ == "__main__":
    main()
