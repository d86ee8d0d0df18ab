#!/usr/bin/env python3
"""Writes levels 3 to 10: for each a map prefab of its own (scenes/prefabs/map-levelNN.json, with its
road graph beside it), its stations, pedestrians and guidance zones (prefabs), and the level scene
(scenes/levelNN.json) with the level's par; and the par of levels 1 and 2 into their hand-written
scenes.

Every map is laid by hand in the LEVELS table below as straight roads along x or z (12 wide, world
units, +z north) and districts; the generator paves the roads, lines them with pavements, fills the
districts with buildings of their kind (town, harbour, industrial, oil field, market) that keep clear
of every road, and puts the stations on road centre lines between junctions. A level's stations open
one after another: each station's AfterComplete switches on the next ones, and WhenSwitchedOff calls
it when the station has done its job, so the level can only be played in its order.

Run `python3 tools/make_levels.py` after editing; the output is the same on every run. It checks the
layout (stations clear of junctions and buildings, lots clear of roads) and stops on a fault.
"""

import json
import math
import pathlib
import random
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_town as town  # noqa: E402  (the shared building and prop shapes)

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"
PREFABS = SCENES / "prefabs"

ROAD_HALF = 6
PAVE_OFF = 7.5
PAVE_HALF = 1.5
CLEAR = 11  # buildings keep this far from a road's centre line
PAD_CLEAR = 10.5  # a pad's centre keeps this far from a crossing road's centre line

SAND = [0.76, 0.68, 0.5]
DIRT = [0.55, 0.47, 0.36]
CONCRETE = [0.62, 0.62, 0.6]
SEA = [0.2, 0.42, 0.6]
CONTAINERS = [[0.75, 0.2, 0.15], [0.15, 0.35, 0.65], [0.2, 0.55, 0.3], [0.85, 0.6, 0.1], [0.5, 0.5, 0.55]]
SHEDS = [[0.55, 0.6, 0.65], [0.7, 0.66, 0.58], [0.45, 0.5, 0.56], [0.62, 0.52, 0.45]]
CANOPIES = [[0.85, 0.2, 0.2], [0.95, 0.75, 0.2], [0.2, 0.55, 0.85], [0.3, 0.7, 0.35], [0.9, 0.5, 0.7]]
STEEL = [0.35, 0.36, 0.38]
CRANE = [0.9, 0.65, 0.1]

STATION_COLOURS = {"oilPickup": [0.95, 0.75, 0.1], "OilDelivery": [0.2, 0.8, 0.3], "oilempty": [0.3, 0.6, 1.0],
                   "Mechanics": [0.9, 0.3, 0.2], "driveThrough": [0.9, 0.4, 0.9]}
CULL = ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground"]


def r2(v):
    return round(v, 3)


def line(o):
    return "    " + json.dumps(o, separators=(",", ":"))


def write_json(path, name, objects, extra=None):
    head = '{\n  "name": "%s",\n' % name
    if extra:
        for k, v in extra.items():
            head += '  "%s": %s,\n' % (k, json.dumps(v, separators=(", ", ": ")))
    path.write_text(head + '  "objects": [\n' + ",\n".join(line(o) for o in objects) + "\n  ]\n}\n")


# --- roads ------------------------------------------------------------------------------------------


class Road:
    """A straight road: along "x" at z = at from a to b, or along "z" at x = at from a to b."""

    def __init__(self, axis, at, a, b):
        self.axis, self.at, self.a, self.b = axis, at, min(a, b), max(a, b)

    def point(self, along):
        return (along, self.at) if self.axis == "x" else (self.at, along)

    def rect(self, half):
        """(x0, x1, z0, z1) of the strip `half` to each side of the centre line."""
        if self.axis == "x":
            return (self.a - half, self.b + half, self.at - half, self.at + half)
        return (self.at - half, self.at + half, self.a - half, self.b + half)

    def crossings(self, roads):
        """Positions along this road where another road crosses or meets it."""
        out = []
        for r in roads:
            if r is self or r.axis == self.axis:
                continue
            if r.a - 0.01 <= self.at <= r.b + 0.01 and self.a - 0.01 <= r.at <= self.b + 0.01:
                out.append(r.at)
        return sorted(out)


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


def cut(a, b, holes):
    """The pieces of [a, b] outside the (lo, hi) holes."""
    pieces, at = [], a
    for lo, hi in sorted(holes):
        if hi <= at or lo >= b:
            continue
        if lo > at:
            pieces.append((at, lo))
        at = max(at, hi)
    if at < b:
        pieces.append((at, b))
    return [(p, q) for p, q in pieces if q - p > 0.5]


# --- a map --------------------------------------------------------------------------------------------


class Map(town.Town):
    def __init__(self, spec):
        super().__init__()
        self.spec = spec
        self.rng = random.Random(spec["seed"])
        self.half = spec["half"]
        self.roads = [Road(*r) for r in spec["roads"]]
        self.keep_clear = []  # rects where no building goes (station sites, water, zones)

    def ground(self):
        size = 2 * self.half
        self.add("ground", "Ground", "town", [0, 0, 0], [
            self.mesh("Plane", [size, 1, size], self.spec.get("ground", town.GRASS), False),
            {"type": "NavMeshSurface", "fields": {"size": [size, 0, size]}}], local_id="ground")
        for x0, x1, z0, z1 in self.spec.get("water", []):
            self.add("water", "Water", "town", [(x0 + x1) / 2, 0.03, (z0 + z1) / 2],
                     [self.mesh("Plane", [x1 - x0, 1, z1 - z0], SEA, False)])
            self.keep_clear.append((x0, x1, z0, z1))
            # The quay: a low wall along the water's edges that face land, which stops the truck.
            for qx0, qx1, qz0, qz1 in ((x0, x1, z0 - 0.5, z0 + 0.5), (x0 - 0.5, x0 + 0.5, z0, z1)):
                if abs(qx0) >= self.half - 1 or abs(qz0) >= self.half - 1:
                    continue
                size = [qx1 - qx0, 0.8, qz1 - qz0]
                self.add("quay", "QuayEdge", "town", [(qx0 + qx1) / 2, 0.4, (qz0 + qz1) / 2], [
                    self.mesh("Box", size, CONCRETE), {"type": "BoxCollider", "fields": {"size": size}}])

    def paved(self):
        self.add("group", "Roads", "town", [0, 0, 0], [], local_id="roads")
        self.add("group", "LaneMarkings", "town", [0, 0, 0], [], local_id="markings")
        self.add("group", "Pavements", "town", [0, 0, 0], [], local_id="pavements")
        asphalt = self.spec.get("asphalt", town.ASPHALT)
        for r in self.roads:
            xs = r.crossings(self.roads)
            # Roads along x own the crossings; those along z stop at their edges.
            holes = [] if r.axis == "x" else [(c - ROAD_HALF, c + ROAD_HALF) for c in xs
                                               if any(o.axis == "x" and o.at == c for o in self.roads)]
            for p, q in cut(r.a - (ROAD_HALF if r.axis == "x" else 0), r.b + (ROAD_HALF if r.axis == "x" else 0),
                            holes):
                cx, cz = r.point((p + q) / 2)
                size = [q - p, 1, 2 * ROAD_HALF] if r.axis == "x" else [2 * ROAD_HALF, 1, q - p]
                self.add("road", "Road", "roads", [cx, town.ROAD_Y, cz], [self.mesh("Plane", size, asphalt, False)])
            clear = [(c - ROAD_HALF - 2, c + ROAD_HALF + 2) for c in xs]
            for p, q in cut(r.a, r.b, clear):
                n = int((q - p + 6) // 9)
                for i in range(n):
                    along = p + (q - p - (n * 9 - 6)) / 2 + 1.5 + i * 9
                    cx, cz = r.point(along)
                    size = [3, 1, 0.3] if r.axis == "x" else [0.3, 1, 3]
                    self.add("dash", "LaneDash", "markings", [cx, town.MARK_Y, cz],
                             [self.mesh("Plane", size, town.MARKING, False)])
            if self.spec.get("pavements", True):
                holes = [(c - PAVE_OFF - PAVE_HALF, c + PAVE_OFF + PAVE_HALF) for c in xs]
                for side in (-PAVE_OFF, PAVE_OFF):
                    for p, q in cut(r.a, r.b, holes):
                        cx, cz = r.point((p + q) / 2)
                        if r.axis == "x":
                            pos, size = [cx, 0.075, cz + side], [q - p, 0.15, 2 * PAVE_HALF]
                        else:
                            pos, size = [cx + side, 0.075, cz], [2 * PAVE_HALF, 0.15, q - p]
                        if self.in_water(pos[0], pos[2]):
                            continue
                        self.add("pavement", "Pavement", "pavements", pos, [
                            self.mesh("Box", size, town.PAVEMENT, False),
                            {"type": "NavMeshSurface", "fields": {"size": [r2(v) for v in size]}}])

    def in_water(self, x, z):
        return any(x0 <= x <= x1 and z0 <= z <= z1 for x0, x1, z0, z1 in self.spec.get("water", []))

    def free(self, rect):
        if any(overlaps(rect, r.rect(CLEAR)) for r in self.roads):
            return False
        if any(overlaps(rect, k) for k in self.keep_clear):
            return False
        h = self.half - 3
        return -h <= rect[0] and rect[1] <= h and -h <= rect[2] and rect[3] <= h

    # --- districts ------------------------------------------------------------------------------------

    def districts(self):
        self.add("group", "Buildings", "town", [0, 0, 0], [], local_id="buildings")
        self.add("group", "Props", "town", [0, 0, 0], [], local_id="props")
        for kind, (x0, x1, z0, z1) in self.spec["districts"]:
            getattr(self, "district_" + kind)(x0, x1, z0, z1)

    def cells(self, x0, x1, z0, z1):
        """The district cut along the road strips that cross it: the blocks between the roads."""
        def cuts(lo, hi, axis):
            points = {lo, hi}
            for r in self.roads:
                if r.axis != axis and lo < r.at + CLEAR and r.at - CLEAR < hi:
                    points.update((max(lo, r.at - CLEAR), min(hi, r.at + CLEAR)))
            p = sorted(points)
            return list(zip(p, p[1:]))
        for a, b in cuts(x0, x1, "x"):
            for c, d in cuts(z0, z1, "z"):
                if b - a > 4 and d - c > 4:
                    yield a, b, c, d

    def lots_in(self, x0, x1, z0, z1, side, alley):
        for a, b, c, d in self.cells(x0, x1, z0, z1):
            inner = (a + 0.5, b - 0.5, c + 0.5, d - 0.5)
            yield from self.free_lots(inner, side, alley)

    def free_lots(self, area, side, alley):
        # A lot that reaches into a clear area is split again, down to small ones, before it is dropped.
        for lot in self.lots(*area, side, alley):
            if self.free(lot):
                yield lot
            elif side > 8:
                yield from self.free_lots(lot, side / 2, alley)

    def district_town(self, x0, x1, z0, z1):
        for lx0, lx1, lz0, lz1 in self.lots_in(x0, x1, z0, z1, 12, 3):
            wall = self.rng.choice(town.WALLS)
            if self.rng.random() < 0.5:
                self.building(lx0, lx1, lz0, lz1, self.rng.uniform(3.5, 6.5), wall, roof=self.rng.choice(town.ROOFS))
            else:
                # One band of windows: the installed game keeps to few objects per building.
                self.building(lx0, lx1, lz0, lz1, self.rng.uniform(7, 16), wall, bands=1)

    def district_harbour(self, x0, x1, z0, z1):
        for lx0, lx1, lz0, lz1 in self.lots_in(x0, x1, z0, z1, 16, 3):
            if self.rng.random() < 0.45:
                self.building(lx0, lx1, lz0, lz1, self.rng.uniform(6, 9), self.rng.choice(SHEDS))
            else:
                # A stack of containers: one box per column, its height the stack's.
                for cx in range(int((lx1 - lx0) // 3.2)):
                    x = lx0 + 1.6 + cx * 3.2
                    h = 2.6 * self.rng.randint(1, 3)
                    size = [2.6, h, lz1 - lz0 - 1]
                    self.add("container", "Containers", "buildings", [x, h / 2, (lz0 + lz1) / 2], [
                        self.mesh("Box", size, self.rng.choice(CONTAINERS)),
                        {"type": "BoxCollider", "fields": {"size": [r2(v) for v in size]}}])

    def district_industrial(self, x0, x1, z0, z1):
        for lx0, lx1, lz0, lz1 in self.lots_in(x0, x1, z0, z1, 15, 3):
            h = self.rng.uniform(5, 8)
            self.building(lx0, lx1, lz0, lz1, h, self.rng.choice(SHEDS))
            if self.rng.random() < 0.5:
                bid = self.objects[-1]["id"]
                self.add("chimney", "Chimney", bid, [(lx1 - lx0) * 0.3, h / 2 + 4, 0],
                         [self.mesh("Cylinder", [1.2, 8, 1.2], [0.6, 0.3, 0.25])])

    def district_oilfield(self, x0, x1, z0, z1):
        for lx0, lx1, lz0, lz1 in self.lots_in(x0, x1, z0, z1, 14, 6):
            cx, cz = (lx0 + lx1) / 2, (lz0 + lz1) / 2
            if self.rng.random() < 0.6 and min(lx1 - lx0, lz1 - lz0) > 5:
                # A pump jack: its base and walking beam, with a collider round the base.
                pid = self.add("pump", "PumpJack", "buildings", [cx, 1, cz], [
                    self.mesh("Box", [2.2, 2, 4], STEEL), {"type": "BoxCollider", "fields": {"size": [2.2, 2, 4]}}])
                self.add("beam", "PumpBeam", pid, [0, 2.4, 0], [self.mesh("Box", [0.6, 0.6, 6], [0.2, 0.2, 0.22])],
                         rotation=[self.rng.choice((-12, 8, 15)), 0, 0])
            else:
                d = min(lx1 - lx0, lz1 - lz0, 9)
                h = self.rng.uniform(4, 7)
                self.add("tank", "StorageTank", "buildings", [cx, h / 2, cz], [
                    self.mesh("Cylinder", [d, h, d], [0.82, 0.82, 0.8]),
                    {"type": "BoxCollider", "fields": {"size": [r2(d * 0.8), r2(h), r2(d * 0.8)]}}])

    def district_market(self, x0, x1, z0, z1):
        for lx0, lx1, lz0, lz1 in self.lots_in(x0, x1, z0, z1, 9, 2.5):
            cx, cz = (lx0 + lx1) / 2, (lz0 + lz1) / 2
            if self.rng.random() < 0.55:
                # A stall: a counter and its striped canopy.
                w, d = min(lx1 - lx0, 6), min(lz1 - lz0, 4)
                sid = self.add("stall", "MarketStall", "buildings", [cx, 0.5, cz], [
                    self.mesh("Box", [w, 1, d], [0.55, 0.4, 0.28]),
                    {"type": "BoxCollider", "fields": {"size": [r2(w), 1, r2(d)]}}])
                self.add("canopy", "Canopy", sid, [0, 2, 0], [self.mesh("Box", [w + 0.6, 0.2, d + 0.6],
                                                                          self.rng.choice(CANOPIES))])
            else:
                self.building(lx0, lx1, lz0, lz1, self.rng.uniform(4, 7), self.rng.choice(town.WALLS),
                              roof=self.rng.choice(town.ROOFS))

    def district_park(self, x0, x1, z0, z1):
        for lx0, lx1, lz0, lz1 in self.lots_in(x0, x1, z0, z1, 7, 1):
            self.tree((lx0 + lx1) / 2 + self.rng.uniform(-1, 1), (lz0 + lz1) / 2 + self.rng.uniform(-1, 1),
                      self.rng.uniform(0.9, 1.3))

    def cranes(self):
        for x, z, yaw in self.spec.get("cranes", []):
            cid = self.add("crane", "Crane", "buildings", [x, 9, z], [
                self.mesh("Box", [1.2, 18, 1.2], CRANE), {"type": "BoxCollider", "fields": {"size": [1.2, 18, 1.2]}}])
            self.add("jib", "CraneJib", cid, [0, 9, 5], [self.mesh("Box", [1, 1, 16], CRANE)], rotation=[0, yaw, 0])

    def lamps(self):
        every = self.spec.get("lamps", 0)
        if not every:
            return
        for r in self.roads:
            for along in range(int(r.a) + 10, int(r.b) - 9, every):
                if any(abs(along - c) < 12 for c in r.crossings(self.roads)):
                    continue
                x, z = r.point(along)
                k = ROAD_HALF + 0.4
                if r.axis == "z" and not self.in_water(x + k, z):
                    self.lamp(x + k, z, -1, 0)
                elif r.axis == "x" and not self.in_water(x, z + k):
                    self.lamp(x, z + k, 0, -1)

    def edge(self):
        self.add("group", "MapEdge", "town", [0, 0, 0], [], local_id="edge")
        h, at = 1.2, self.half - 0.5
        for x, z, sx, sz in ((0, at, 2 * self.half, 1), (0, -at, 2 * self.half, 1), (at, 0, 1, 2 * self.half),
                             (-at, 0, 1, 2 * self.half)):
            self.add("wall", "EdgeWall", "edge", [x, h / 2, z], [
                self.mesh("Box", [sx, h, sz], town.KERB_WALL), {"type": "BoxCollider", "fields": {"size": [sx, h, sz]}}])

    def minimap(self):
        self.add("group", "MiniMapRoads", "town", [0, 0, 0], [], local_id="minimap")
        for r in self.roads:
            x0, x1, z0, z1 = r.rect(ROAD_HALF)
            self.add("map", "MapRoad", "minimap", [(x0 + x1) / 2, 0.1, (z0 + z1) / 2], [{
                "type": "MeshRenderer", "fields": {"mesh": "Plane", "size": [x1 - x0, 1, z1 - z0],
                                                   "color": town.MAP_ROAD, "unlit": True, "castShadows": False}}])
            self.objects[-1]["layer"] = "Radar"

    def build_map(self, stations):
        for s in stations:
            # The pad's tank stands 11.5 to one side of the road, across from its pad.
            x, z = s["pos"]
            along_x = self.road_at(x, z).axis == "x"
            self.keep_clear.append((x - 5, x + 5, z - 14, z + 14) if along_x else (x - 14, x + 14, z - 5, z + 5))
        self.add("town", self.spec["title"], None, [0, 0, 0], [], local_id="town")
        self.ground()
        self.paved()
        self.districts()
        self.cranes()
        self.lamps()
        self.edge()
        self.minimap()
        return self.objects

    def road_list(self):
        return [{"points": [list(r.point(r.a)), list(r.point(r.b))], "width": 2.0 * ROAD_HALF, "two_way": True}
                for r in self.roads]

    def road_at(self, x, z):
        """The road whose centre line runs through (x, z) clear of its crossings, or None."""
        for r in self.roads:
            along, across = (x, z) if r.axis == "x" else (z, x)
            if abs(across - r.at) < 0.01 and r.a + 4 <= along <= r.b - 4:
                if all(abs(along - c) >= PAD_CLEAR for c in r.crossings(self.roads)):
                    return r
        return None


# --- stations ------------------------------------------------------------------------------------------

HUD_FIELDS = {"Ui": {"ref": "$hud", "component": "UIController"}, "g_manager": {"ref": "$gm", "component": "GameManager"},
              "OilButn": {"ref": "$hud/oilButton"}, "DeliveryButn": {"ref": "$hud/deliverButton"},
              "MechanicButton": {"ref": "$hud/mechanicButton"}, "oilEmptyButton": {"ref": "$hud/emptyButton"},
              "carcontroller": {"ref": "$hud/carController"}, "oilTanker": {"ref": "$truck"},
              "Maincmra": {"ref": "$camera"}, "F_img": {"ref": "$hud/fillBack"}, "Petr_img": {"ref": "$hud/deliveredBack"}}
INPUTS = {"hud": "the level's HUD instance (its station buttons, messages and driving controls)",
          "gm": "the level's GameManager object", "truck": "the player's truck", "camera": "the level's main camera"}
KIND_NAME = {"oilPickup": "PickupStation", "OilDelivery": "DeliveryStation", "oilempty": "EmptyStation",
             "Mechanics": "MechanicStation", "driveThrough": "DriveThroughStation"}


def obj(oid, name, parent, pos=None, rot=None, comps=None, active=True):
    o = {"id": oid, "name": name}
    if parent:
        o["parent"] = parent
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = [r2(v) for v in pos]
    if rot is not None:
        t["rotation"] = rot
    if t:
        o["transform"] = t
    o["components"] = comps or []
    return o


def mesh(kind, size, color, unlit=False, shadows=True):
    f = {"mesh": kind, "size": size, "color": color}
    if unlit:
        f["unlit"] = True
    if not shadows:
        f["castShadows"] = False
    return {"type": "MeshRenderer", "fields": f}


def station_objects(s, yaw, opens, first):
    """The objects of one station: its site, pad, marker, camera, flow and props."""
    sid, kind, name = s["id"], s["kind"], s["name"]
    colour = STATION_COLOURS[kind]
    x, z = s["pos"]
    out = [obj(sid + "Site", name + "Site", "stations", [x, 0, z], [0, yaw, 0])]
    fields = dict(HUD_FIELDS)
    fields.update({"TYpe": "oilPickup" if kind == "driveThrough" else kind, "pickupCylinder": {"ref": sid + "Marker"},
                   "cutscene": {"ref": sid + "Camera"}, "particle": {"ref": sid + "Flow"}})
    if "required" in s:
        fields["Required_Oil"] = s["required"]
    if s.get("leak"):
        fields["leakage_work" if s["leak"] == "tank" else "Mech_work"] = True
    if kind == "Mechanics":
        fields.update({"OilTruck": {"ref": sid + "PropTruck"}, "trailer": {"ref": sid + "PropTrailer"},
                       "truckfrnt": {"ref": sid + "PropCab", "component": "MeshRenderer"},
                       "truckback": {"ref": sid + "PropTank", "component": "MeshRenderer"},
                       "Explosion": {"ref": sid + "Explosion"}, "Welderman": {"ref": sid + "Workers"},
                       "Weld_anim": {"ref": sid + "Walker", "component": "Anim_Walk"},
                       "welding": {"ref": sid + "Welder", "component": "Anim_Welding"}})
    fields["AfterComplete"] = [{"object": o, "component": "GameObject", "op": "SetActive", "arg": True} for o in opens]
    comps = [{"type": "BoxCollider", "fields": {"size": [8, 4, 8], "center": [0, 2, 0], "isTrigger": True}},
             {"type": "oilfill1" if kind == "driveThrough" else "OilFill", "fields": fields},
             {"type": "WhenSwitchedOff", "fields": {"actions": [
                 {"object": sid, "component": "oilfill1" if kind == "driveThrough" else "OilFill", "op": "CompleteAfter"}]}}]
    if kind == "driveThrough":
        # Rolling onto the pad runs the fill and starts the pad's timer, which lets the fill go when a
        # tank is full (10 s from empty) and so gives the controls back; driving off lets it go too.
        # The pad then closes itself.
        comps.append({"type": "TriggerActionScript_Old", "fields": {
            "PointUI": {"ref": sid + "Marker"}, "PointText": [], "activatorTags": ["OilTruck"],
            "TriggerEnter_Events": [{"object": sid, "component": "oilfill1", "op": "OilHndButton", "arg": True},
                                    {"object": sid + "Timer", "component": "GameObject", "op": "SetActive", "arg": True}],
            "TriggerExit_Events": [{"object": sid, "component": "oilfill1", "op": "OilHndButton", "arg": False}]}})
    out.append(obj(sid, name, sid + "Site", [0, 0, 0], None, comps, active=first))
    out.append(obj(sid + "Marker", name + "Marker", sid, None, None,
                   [mesh("Cylinder", [7, 0.06, 7], colour, unlit=True, shadows=False)]))
    out.append(obj(sid + "Pole", name + "Pole", sid + "Marker", [4.5, 2.5, 4.5], None,
                   [mesh("Cylinder", [0.4, 5, 0.4], colour, unlit=True)]))
    out.append(obj(sid + "Camera", name + "Camera", sid + "Site", [6, 7, 14], [19.9, -156.8, 0],
                   [{"type": "Camera", "fields": {"cullingMask": CULL, "fieldOfView": 50, "depth": 2}}], active=False))
    out.append(obj(sid + "Flow", "OilFlow", sid + "Site", [2.6, 3, 0], None,
                   [mesh("Cylinder", [0.5, 3, 0.5], [0.12, 0.08, 0.04], unlit=True, shadows=False)], active=False))
    if kind == "driveThrough":
        out.append(obj(sid + "Timer", name + "Timer", sid + "Site", None, None, [
            {"type": "DisableMe", "fields": {"time": 10.5}},
            {"type": "WhenSwitchedOff", "fields": {"actions": [
                {"object": sid, "component": "oilfill1", "op": "OilHndButton", "arg": False}]}}], active=False))
    if kind in ("oilPickup", "driveThrough", "oilempty"):
        out.append(obj(sid + "Tank", name + "Tank", sid + "Site", [-11.5, 3, 0], None,
                       [mesh("Cylinder", [4, 6, 4], [0.7, 0.7, 0.72])]))
    if kind == "Mechanics":
        anim = {"defaultState": "Idle", "states": ["Idle", "Walk", "Weld", "Torch", "Dead"], "bools": ["welding", "death"],
                "transitions": [{"from": "Walk", "to": "Weld", "parameter": "welding", "value": True},
                                {"from": "Weld", "to": "Dead", "parameter": "death", "value": True}]}
        out += [
            obj(sid + "PropTruck", "CutsceneTruck", sid + "Site", [0, 0, 0], None,
                [{"type": "Rigidbody", "fields": {"mass": 10, "isKinematic": True}}], active=False),
            obj(sid + "PropCab", "CutsceneCab", sid + "PropTruck", [0, 1.6, 2], None,
                [mesh("Box", [2.5, 2.6, 2.6], [0.85, 0.15, 0.12])]),
            obj(sid + "PropTank", "CutsceneTank", sid + "PropTruck", [0, 1.7, -1.5], [90, 0, 0],
                [mesh("Cylinder", [2.4, 4.2, 2.4], [0.8, 0.8, 0.82])]),
            obj(sid + "PropTrailer", "CutsceneTrailer", sid + "PropTruck", [0, 1.6, -8], None,
                [{"type": "Rigidbody", "fields": {"mass": 8, "isKinematic": True}},
                 mesh("Box", [2.5, 2.8, 8.5], [0.75, 0.75, 0.78])]),
            obj(sid + "Explosion", "Explosion", sid + "Site", [0, 2, 0], None,
                [mesh("Sphere", [9, 9, 9], [1.0, 0.5, 0.1], unlit=True, shadows=False)], active=False),
            obj(sid + "Workers", "Welderman", sid + "Site", [-4.5, 0, 0], None, [{"type": "MechanicWork"}], active=False),
            obj(sid + "Walker", "Walker", sid + "Workers", [0, 0.9, -2], None,
                [mesh("Capsule", [0.7, 1.8, 0.7], [0.2, 0.3, 0.7]), {"type": "Animator", "fields": anim},
                 {"type": "Anim_Walk", "enabled": False, "fields": {"anim": "Walk"}}, {"type": "move"}]),
            obj(sid + "Welder", "Welder", sid + "Workers", [0, 0.9, 2], None,
                [mesh("Capsule", [0.7, 1.8, 0.7], [0.9, 0.6, 0.1]), {"type": "Animator", "fields": anim},
                 {"type": "Anim_Welding", "enabled": False, "fields": {"anim": "Weld", "anim2": "Torch"}}]),
        ]
    return out


# --- pedestrians -----------------------------------------------------------------------------------------


def walker(oid, name, marked, colour):
    return [obj(oid, name, "pedestrians", [0, 0, 0], None, [
        {"type": "NavMeshAgent", "fields": {"speed": 1.0, "stoppingDistance": 0.1}}, {"type": "AIWalker"},
        {"type": "CharacterMotion", "fields": {"turnSpeed": 360}},
        {"type": "PedestrianBehaviour", "fields": {"speed": 1.0 if marked else 1.2, "nma": {"ref": oid}, "aicc": {"ref": oid}}},
        {"type": "Death", "fields": {"levelFailIfKilled": marked, "getHitAudio": ["pedestrian_hit"], "nma": {"ref": oid}}},
        {"type": "Animator", "fields": {"states": ["Walk", "Hit", "Dead"], "defaultState": "Walk", "triggers": ["GetHit"],
                                        "bools": ["Dead"], "transitions": [
                                            {"from": "Walk", "to": "Hit", "parameter": "GetHit"},
                                            {"from": "Hit", "to": "Dead", "parameter": "Dead", "value": True}]}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "Rigidbody", "fields": {"mass": 60, "freezeRotation": True}}], active=False),
        obj(oid + "Body", "Body", oid, [0, 0.75, 0], None, [mesh("Capsule", [0.55, 1.3, 0.55], colour)]),
        obj(oid + "Head", "Head", oid, [0, 1.6, 0], None, [mesh("Sphere", [0.32, 0.32, 0.32], [0.85, 0.7, 0.55])])]


def pedestrian_objects(spec, m):
    ped = spec["pedestrians"]
    out = [obj("pedestrians", "Pedestrians", None, None, None, []),
           obj("manager", "PedestrianManager", "pedestrians", None, None, [{"type": "PedestrianManager", "fields": {
               "pedsToPool": [{"ref": "walker"}, {"ref": "marked"}], "noOfPeds": ped["pool"]}}])]
    out += walker("walker", "Walker", False, [0.2, 0.45, 0.8])
    out += walker("marked", "MarkedWalker", True, [0.9, 0.75, 0.1])
    chains = []
    for ci, (x0, z0, x1, z1) in enumerate(ped["walks"]):
        n = max(2, int(math.hypot(x1 - x0, z1 - z0) // 13) + 1)
        ids = [f"node_{ci}_{i}" for i in range(n)]
        for i, nid in enumerate(ids):
            t = i / (n - 1)
            links = [ids[j] for j in (i - 1, i + 1) if 0 <= j < n]
            out.append(obj(nid, f"Node_{ci}_{i}", "pedestrians", [x0 + (x1 - x0) * t, 0.15, z0 + (z1 - z0) * t], None, [
                {"type": "SphereCollider", "fields": {"radius": 0.6, "isTrigger": True}},
                {"type": "Nodes", "fields": {"connect_Nodes": [{"ref": j} for j in links]}}]))
        chains.append(ids)
    for ei, ci in enumerate(ped.get("enemies", [])):
        ids = chains[ci]
        first = next(o for o in out if o["id"] == ids[0])["transform"]["position"]
        eid = f"enemy{ei + 1}"
        out += [obj(eid, f"Enemy_{ei + 1}", "pedestrians", [first[0], 0.15, first[2]], None, [
            {"type": "Animator", "enabled": False, "fields": {"states": ["Walk"], "defaultState": "Walk"}},
            {"type": "NavMeshAgent", "enabled": False, "fields": {"speed": 1.4, "stoppingDistance": 0.3}},
            {"type": "CharacterMotion", "enabled": False},
            {"type": "AIWalker", "enabled": False, "fields": {"target": {"ref": ids[-1]}}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}},
            {"type": "Rigidbody", "fields": {"mass": 70, "isKinematic": True, "freezeRotation": True}}]),
            obj(eid + "Body", "Body", eid, [0, 0.8, 0], None, [mesh("Capsule", [0.6, 1.4, 0.6], [0.75, 0.15, 0.15])]),
            obj(eid + "Head", "Head", eid, [0, 1.65, 0], None, [mesh("Sphere", [0.34, 0.34, 0.34], [0.55, 0.4, 0.3])])]
        for o in out:
            if o["id"].startswith(eid):
                o["tag"] = "Enemy" if o["id"] == eid else o.get("tag", "Untagged")
    for o in out:
        if o["id"] in ("walker", "marked"):
            o["tag"] = "Pedestrian"
        if o["id"].startswith("node_"):
            o["tag"] = "PedestrianNode"
    return out


# --- guidance zones ------------------------------------------------------------------------------------------


def rect(anchor, pos, size):
    return {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": anchor,
                                                "anchoredPosition": pos, "sizeDelta": size}}


def zone_objects(zones):
    out = [obj("zones", "Zones", None, None, None, []),
           obj("canvas", "ZoneGuidance", "zones", None, None, [
               {"type": "Canvas", "fields": {"sortingOrder": -1}},
               {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                    "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}}])]
    for i, zn in enumerate(zones, 1):
        p, z = f"panel{i}", f"zone{i}"
        out += [
            obj(p, "GuidancePanel", "canvas", None, None, [
                rect([0.5, 0], [0, 108], [560, 84]),
                {"type": "Image", "fields": {"color": [0.08, 0.1, 0.16, 0.9], "sprite": "rounded"}},
                {"type": "UiTween", "fields": {"kind": "Scale", "duration": 0.3, "isOpen": False}}], active=False),
            obj(p + "Text", "PointText", p, None, None, [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                     "anchoredPosition": [16, 0], "sizeDelta": [410, 76]}},
                {"type": "Text", "fields": {"text": zn["texts"][0], "color": [1, 1, 1], "fontSize": 20, "alignment": "Left"}}]),
            obj(p + "Next", "Next", p, None, None, [
                rect([1, 0], [-10, 6], [104, 34]), {"type": "Image", "fields": {"color": [0.16, 0.45, 0.85], "sprite": "rounded"}},
                {"type": "Text", "fields": {"text": "Next", "color": [1, 1, 1], "fontSize": 20, "alignment": "Center"}},
                {"type": "Button", "fields": {"onClick": [{"object": z, "component": "TriggerActionScript", "op": "UpdatePointText"}]}}],
                active=len(zn["texts"]) > 1),
            obj(p + "Close", "GuidancePanelClose", p, None, None, [
                rect([1, 1], [-10, -6], [104, 34]), {"type": "Image", "fields": {"color": [0.4, 0.4, 0.45], "sprite": "rounded"}},
                {"type": "Text", "fields": {"text": "Close", "color": [1, 1, 1], "fontSize": 20, "alignment": "Center"}},
                {"type": "Button", "fields": {"onClick": [{"object": p, "component": "UiTween", "op": "Toggle"}]}}]),
            obj(z, zn["name"], "zones", [zn["at"][0], 0, zn["at"][1]], None, [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [12, 4, 4] if zn["axis"] == "z" else [4, 4, 12],
                                                   "center": [0, 1, 0]}},
                {"type": "TriggerActionScript", "fields": {
                    "PointUI": {"ref": p}, "PointText": zn["texts"], "activatorTags": ["OilTruck"],
                    "triggerEnterActionObjects": [{"ref": p}], "trtriggerEnterActionList": ["Enable"],
                    "disableOnTriggerEnter": False, "triggerExitActionObjects": [], "trtriggerExitActionList": [],
                    "disableOnTriggerExit": True, "gameManager": {"ref": "$gm", "component": "GameManager"}}}]),
        ]
    return out


# --- the level scene ------------------------------------------------------------------------------------------


def level_scene(n, spec, stations):
    sx, sz, yaw = spec["start"]
    rad = math.radians(yaw)
    back = (sx - 7.5 * math.sin(rad), sz - 7.5 * math.cos(rad))
    cam = (sx - 16 * math.sin(rad), sz - 16 * math.cos(rad))
    deliveries = sum(1 for s in stations if s["kind"] == "OilDelivery")
    light = spec.get("light", {"rotation": [50, -30, 0], "fields": {"type": "Directional", "shadows": "Soft", "intensity": 1}})
    camera_fields = {"fieldOfView": 60, "depth": 3, "cullingMask": CULL}
    if "sky" in spec:
        camera_fields["backgroundColor"] = spec["sky"]
    objs = [
        {"id": "ads", "prefab": "ads"},
        {"id": "exit", "prefab": "exit"},
        {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "fields": {
            "UI": {"ref": "hud"}, "Pause": {"ref": "hud/pause"}, "LvlCmp": {"ref": "hud/complete"},
            "Lvlfail": {"ref": "hud/failed"}, "CurrentPoint": {"ref": "deliveryPoint"},
            "Positionpoint": {"ref": "deliveryPoint"}, "PointComp": deliveries, "AllComplete": spec["goal"] == "deliver",
            "directional_Light": {"ref": "light"}, "Truck": {"ref": "truck"},
            "mb": {"ref": "hud/mobileInput", "component": "MobileInput"}}}]},
        {"id": "light", "name": "Directional Light", "transform": {"rotation": light["rotation"]},
         "components": [{"type": "Light", "fields": light["fields"]}]},
        {"id": "camera", "name": "Main Camera", "transform": {"position": [r2(cam[0]), 8, r2(cam[1])], "rotation": [20, yaw, 0]},
         "components": [{"type": "Camera", "fields": camera_fields},
                        {"type": "ChaseCamera", "fields": {"target": {"ref": "truck"}}}]},
        {"id": "map", "prefab": f"map-level{n:02d}"},
        {"id": "deliveryPoint", "name": "DeliveryPoint", "transform": {"position": [sx, 0, sz]}, "components": []},
        {"id": "truck", "prefab": "truck", "overrides": {
            "truck": {"transform": {"position": [sx, 0, sz], "rotation": [0, yaw, 0]},
                      "components": {"MobileInputGet": {"fields": {"steering": {"ref": "hud/steering"}}}}},
            "trailer": {"transform": {"position": [r2(back[0]), 0, r2(back[1])], "rotation": [0, yaw, 0]}}}},
        {"id": "truckBody", "prefab": "truck-body", "parent": "truck", "overrides": {"body": {"transform": {"position": [0, 0, -0.5]}}}},
        {"id": "trailerBody", "prefab": "trailer-body", "parent": "truck/trailer",
         "overrides": {"body": {"transform": {"position": [0, 0, 1.5]}}}},
        {"id": "sight", "prefab": "truck-sight", "parent": "truck"},
        {"id": "stations", "prefab": f"stations-level{n:02d}", "inputs": {"hud": "hud", "gm": "gm", "truck": "truck", "camera": "camera"}},
        {"id": "hud", "prefab": "hud", "overrides": {
            "hud": {"components": {"UIController": {"fields": {"gm": {"ref": "gm"}, "Mini_camera": {"ref": "camera"},
                                                               "CurrentCar": {"ref": "truck"}}},
                                   "LevelScore": {"fields": {"par": spec["par"]}}}},
            "deliveryText": {"components": {"Text": {"fields": {"text": f"0/{deliveries}"}}}},
            "tutorialText": {"components": {"Text": {"fields": {"text": spec["tutorial"]}}}}}},
        {"id": "radar", "prefab": "radar", "overrides": {"radar": {"components": {
            "Radar": {"fields": {"trackedObjects": [{"ref": "stations/" + s["id"]} for s in stations]}},
            "FollowCharacter": {"fields": {"MainTarget": {"ref": "truck"}}}}}}},
    ]
    if "clock" in spec:
        minutes, seconds = spec["clock"]
        objs.append({"id": "clock", "prefab": "clock", "overrides": {"clock": {"components": {"Clock": {"fields": {
            "ui": {"ref": "hud"}, "Minutes": minutes, "Seconds": seconds}}}}}})
    if "pedestrians" in spec:
        objs.append({"id": "pedestrians", "prefab": f"pedestrians-level{n:02d}"})
    if spec.get("zones"):
        objs.append({"id": "zones", "prefab": f"zones-level{n:02d}", "inputs": {"gm": "gm"}})
    if TRAFFIC.get(n):
        objs.append(traffic_object(TRAFFIC[n]))
    text = '{\n  "name": "level%02d",\n  "objects": [\n' % n + ",\n".join(line(o) for o in objs) + "\n  ]\n}\n"
    (SCENES / f"level{n:02d}.json").write_text(text)


def build_level(n, spec):
    m = Map(spec)
    stations = spec["stations"]
    # Each station opens the ones listed in its "opens"; those nobody opens are open from the start.
    opened = {o for s in stations for o in s.get("opens", [])}
    faults = []
    for s in stations:
        s["name"] = s.get("name", KIND_NAME[s["kind"]])
        if not m.road_at(*s["pos"]):
            faults.append(f"level {n}: station {s['id']} at {s['pos']} is not on a road clear of its crossings")
    objects = m.build_map(stations)
    for s in stations:
        x, z = s["pos"]
        pad = (x - 4, x + 4, z - 4, z + 4)
        for o in objects:
            if o.get("parent") == "buildings" and any(c["type"] == "BoxCollider" for c in o.get("components", [])):
                size = next(c for c in o["components"] if c["type"] == "BoxCollider")["fields"]["size"]
                px, _, pz = o["transform"]["position"]
                if overlaps(pad, (px - size[0] / 2, px + size[0] / 2, pz - size[2] / 2, pz + size[2] / 2)):
                    faults.append(f"level {n}: station {s['id']} overlaps {o['id']}")
    if faults:
        sys.exit("\n".join(faults))
    name = f"map-level{n:02d}"
    write_json(PREFABS / f"{name}.json", name, objects)
    try:
        from road_graph import write_road_graph
    except ImportError:
        write_road_graph = None
    if write_road_graph:
        write_road_graph(str(PREFABS / f"{name}.roads.json"), m.road_list())

    st = [obj("stations", "Stations", None, None, None, [])]
    for s in stations:
        r = m.road_at(*s["pos"])
        yaw = 90 if r.axis == "x" else 0
        if s.get("flip"):
            yaw += 180
        st += station_objects(s, yaw, s.get("opens", []), s["id"] not in opened)
    write_json(PREFABS / f"stations-level{n:02d}.json", f"stations-level{n:02d}", st, {"inputs": INPUTS})
    if "pedestrians" in spec:
        write_json(PREFABS / f"pedestrians-level{n:02d}.json", f"pedestrians-level{n:02d}", pedestrian_objects(spec, m))
    if spec.get("zones"):
        write_json(PREFABS / f"zones-level{n:02d}.json", f"zones-level{n:02d}", zone_objects(spec["zones"]),
                   {"inputs": {"gm": "the level's GameManager object"}})
    level_scene(n, spec, stations)
    size = sum((PREFABS / f).stat().st_size for f in (f"{name}.json", f"stations-level{n:02d}.json"))
    print(f"level {n}: {len(objects)} map objects, {len(stations)} stations, {size // 1024} KB")


from level_table import LEVELS, TOWN_LEVELS, TRAFFIC  # noqa: E402  (the levels' layouts, kept apart from the generator)

PAR_FIELD = re.compile(r'("LevelScore": \{"fields": \{"par": )[0-9.]+(\}\})')


def traffic_object(cars):
    """The level's traffic: the prefab with its count of cars."""
    return {"id": "traffic", "prefab": "traffic", "inputs": {"hud": "hud", "truck": "truck"},
            "overrides": {"traffic": {"components": {"Traffic": {"fields": {"cars": cars}}}}}}


TRAFFIC_FIELD = re.compile(r'("Traffic": \{"fields": \{"cars": )[0-9]+(\}\})')


def write_town_traffic(n, cars):
    """Levels 1 and 2 are written by hand: the count of their traffic comes from the table."""
    path = SCENES / f"level{n:02d}.json"
    text = path.read_text()
    new, count = TRAFFIC_FIELD.subn(lambda m: f"{m.group(1)}{cars}{m.group(2)}", text)
    if cars and count != 1:
        sys.exit(f"{path}: expected one traffic object to hold {cars} cars, found {count}; add the line\n    " +
                 json.dumps(traffic_object(cars), separators=(", ", ": ")))
    if not cars and count:
        sys.exit(f"{path}: level {n} has no traffic in the table: remove its traffic object")
    if new != text:
        path.write_text(new)
    print(f"level {n}: {cars} cars")


def write_town_par(n, par):
    """Levels 1 and 2 are written by hand: only the par in their HUD's LevelScore comes from the table."""
    path = SCENES / f"level{n:02d}.json"
    text = path.read_text()
    new, count = PAR_FIELD.subn(lambda m: f"{m.group(1)}{par}{m.group(2)}", text)
    if count != 1:
        sys.exit(f"{path}: expected one \"LevelScore\": {{\"fields\": {{\"par\": N}}}} in the hud's overrides, "
                 f"found {count}")
    if new != text:
        path.write_text(new)
    print(f"level {n}: par {par}")


def main():
    for n, spec in LEVELS.items():
        build_level(n, spec)
    for n, spec in TOWN_LEVELS.items():
        write_town_par(n, spec["par"])
        write_town_traffic(n, TRAFFIC.get(n, 0))


if __name__ == "__main__":
    main()
