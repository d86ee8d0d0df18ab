#!/usr/bin/env python3
"""Writes levels 3 to 10: for each a map prefab of its own (scenes/prefabs/map-levelNN.json, with its
road graph beside it), its stations, pedestrians and guidance zones (prefabs), and the level scene
(scenes/levelNN.json) with the level's par; and the par of levels 1 and 2 into their hand-written
scenes.

Every map is laid in the LEVELS table (tools/level_table.py) as named roads: polylines whose corners
are arcs of a given radius (tools/road_shapes.py), rings for roundabouts, one-way lanes and slip
roads, at any angle, and districts. The generator paves each road as one strip along its centre line
(the strip mesh), dashes its middle, lines it with kerbed pavements that round each junction's
corners on the kerb radius the truck's swept path asks for (tools/swept_path.json), fills the
districts with buildings of their kind (town, harbour, industrial, oil field, market) that keep clear
of every road and junction, sets lamp posts back from the truck's swept path, and puts the stations
on straight stretches of road between junctions. A level's stations open one after another: each
station's AfterComplete switches on the next ones, and WhenSwitchedOff calls it when the station has
done its job, so the level can only be played in its order.

Run `python3 tools/make_levels.py` after editing (then `make bake-nav`); the output is the same on
every run. It checks the layout (stations on straight road clear of junctions and buildings, every
junction turn, lane and pad approach against the truck's swept path) and stops on a fault, saying where.
"""

import json
import math
import pathlib
import random
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_town as town  # noqa: E402  (the shared building and prop shapes)
import road_shapes as rs  # noqa: E402
from road_graph import build_road_graph, write_road_graph  # noqa: E402
from swept_path import SweptArea, check_map, load_figures, swept_rects  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"
PREFABS = SCENES / "prefabs"

PAVE_WIDTH = 3  # a pavement beside each kerb
KERB_HEIGHT = 0.15
SET_BACK = 5  # buildings keep this far from a road's edge
PAD_CLEAR = 16  # a pad's centre keeps this far along its road from a junction
LAMP_CLEAR = 0.5  # a lamp post keeps this far from the truck's swept path
WALK_AREA_MOST = 300  # units across the pedestrians' walkable ground may span (the navigation mesh's limit)
FIGURES = load_figures()

SAND = [0.76, 0.68, 0.5]
DIRT = [0.55, 0.47, 0.36]
CONCRETE = [0.62, 0.62, 0.6]
SEA = [0.2, 0.42, 0.6]
CONTAINERS = [[0.75, 0.2, 0.15], [0.15, 0.35, 0.65], [0.2, 0.55, 0.3], [0.85, 0.6, 0.1], [0.5, 0.5, 0.55]]
SHEDS = [[0.55, 0.6, 0.65], [0.7, 0.66, 0.58], [0.45, 0.5, 0.56], [0.62, 0.52, 0.45]]
CANOPIES = [[0.85, 0.2, 0.2], [0.95, 0.75, 0.2], [0.2, 0.55, 0.85], [0.3, 0.7, 0.35], [0.9, 0.5, 0.7]]
STEEL = [0.35, 0.36, 0.38]
CRANE = [0.9, 0.65, 0.1]
ISLAND = [0.36, 0.55, 0.3]

# One colour per station kind: the pad and its pole here, the radar blip, the legend and the goal line
# in the game (game/hud/StationKind.cpp, KindColour) use the same.
STATION_COLOURS = {"oilPickup": [1.0, 0.78, 0.1], "OilDelivery": [0.25, 0.9, 0.3], "oilempty": [0.75, 0.45, 1.0],
                   "Mechanics": [1.0, 0.25, 0.2], "driveThrough": [1.0, 0.45, 0.8]}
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


def kerb_radius(half_width):
    """The kerb's corner radius at a junction: the truck turning on its tightest circle from the
    right-hand lane sweeps round it (its inner side riding the kerb, which it may)."""
    return max(4.0, FIGURES["centreRadius"] - half_width / 2)


# --- roads ------------------------------------------------------------------------------------------


class Road:
    """A named road: its centre line, width and how traffic uses it."""

    def __init__(self, spec):
        self.name = spec["name"]
        self.points = [tuple(p) for p in spec["points"]]
        self.cum = rs.lengths(self.points)
        self.width = spec.get("width", 12)
        self.half = self.width / 2
        self.two_way = not spec.get("one_way", False)
        self.priority = spec.get("priority", 0)
        self.roundabout = spec.get("roundabout", False)
        self.speed = spec.get("speed")
        self.closed = len(self.points) > 3 and math.hypot(self.points[0][0] - self.points[-1][0],
                                                          self.points[0][1] - self.points[-1][1]) < 1e-6

    @property
    def length(self):
        return self.cum[-1]

    def point(self, s):
        return rs.point_at(self.points, s, self.cum)

    def heading(self, s):
        return rs.heading_at(self.points, s, self.cum)

    def yaw(self, s):
        return rs.yaw_at(self.points, s, self.cum)

    def distance(self, p):
        return rs.nearest(self.points, p, self.cum)

    def graph_spec(self):
        g = {"points": [[r2(x), r2(z)] for x, z in self.points], "width": self.width, "two_way": self.two_way}
        if self.priority:
            g["priority"] = self.priority
        if self.roundabout:
            g["roundabout"] = True
        if self.speed:
            g["speed"] = self.speed
        return g


class SegmentGrid:
    """The roads' centre-line pieces by cell, for the distance from a point or box to the nearest road."""

    def __init__(self, roads, cell=16.0):
        self.cell, self.cells = cell, {}
        for r in roads:
            for a, b in zip(r.points, r.points[1:]):
                x0, x1 = sorted((a[0], b[0]))
                z0, z1 = sorted((a[1], b[1]))
                for i in range(int(math.floor(x0 / cell)), int(math.floor(x1 / cell)) + 1):
                    for j in range(int(math.floor(z0 / cell)), int(math.floor(z1 / cell)) + 1):
                        self.cells.setdefault((i, j), []).append((a, b, r))

    def clear_of_roads(self, rect, margin):
        """True when the box (x0, x1, z0, z1) keeps `margin` beyond every road's edge."""
        x0, x1, z0, z1 = rect
        reach = margin + 10
        seen = set()
        for i in range(int(math.floor((x0 - reach) / self.cell)), int(math.floor((x1 + reach) / self.cell)) + 1):
            for j in range(int(math.floor((z0 - reach) / self.cell)), int(math.floor((z1 + reach) / self.cell)) + 1):
                for a, b, r in self.cells.get((i, j), ()):
                    key = (a, b)
                    if key in seen:
                        continue
                    seen.add(key)
                    if _segment_box_distance(a, b, rect) < r.half + margin:
                        return False
        return True


def _segment_box_distance(a, b, rect):
    x0, x1, z0, z1 = rect
    # Inside: the segment crosses or ends in the box.
    for p in (a, b):
        if x0 <= p[0] <= x1 and z0 <= p[1] <= z1:
            return 0.0
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    best = min(_point_segment(c, a, b) for c in corners)
    for c, d in zip(corners, corners[1:] + corners[:1]):
        best = min(best, _point_segment(a, c, d), _point_segment(b, c, d))
        if _segments_cross(a, b, c, d):
            return 0.0
    return best


def _point_segment(p, a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    seg2 = dx * dx + dz * dz
    t = 0.0 if seg2 <= 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / seg2))
    return math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dz * t)


def _segments_cross(a, b, c, d):
    def orient(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    return (orient(a, b, c) > 0) != (orient(a, b, d) > 0) and (orient(c, d, a) > 0) != (orient(c, d, b) > 0)


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


# --- junction corners -------------------------------------------------------------------------------------


class Arm:
    """A road leaving a junction: which road, which way along it, its direction at the junction."""

    def __init__(self, road, s, sign):
        self.road, self.s, self.sign = road, s, sign
        probe = min(road.length, max(0.0, s + sign * 3))
        d = road.heading(min(road.length - 1e-6, max(1e-6, (s + probe) / 2)))
        self.dir = (d[0] * sign, d[1] * sign)
        self.angle = math.atan2(self.dir[1], self.dir[0])
        self.cut_left = 0.0  # how far from the junction its left and right kerbs stop
        self.cut_right = 0.0


def _lines_meet(p, d, q, e):
    den = d[0] * e[1] - d[1] * e[0]
    if abs(den) < 1e-9:
        return None
    t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / den
    return t


class Corner:
    """The kerb's arc between two arms next to each other round a junction."""

    def __init__(self, centre, a, b):
        # a's left edge and b's right edge (b lies anticlockwise of a).
        na = (-a.dir[1], a.dir[0])
        nb = (b.dir[1], -b.dir[0])
        pa = (centre[0] + na[0] * a.road.half, centre[1] + na[1] * a.road.half)
        pb = (centre[0] + nb[0] * b.road.half, centre[1] + nb[1] * b.road.half)
        between = (b.angle - a.angle) % (2 * math.pi)
        self.arc = None
        if between > math.radians(165):
            return  # nearly straight on (or wider): the kerb runs on
        r = kerb_radius(min(a.road.half, b.road.half))
        # The arc's centre lies inside the corner, r from both edges.
        ca = (pa[0] + na[0] * r, pa[1] + na[1] * r)
        cb = (pb[0] + nb[0] * r, pb[1] + nb[1] * r)
        t = _lines_meet(ca, a.dir, cb, b.dir)
        if t is None:
            return
        cx, cz = ca[0] + a.dir[0] * t, ca[1] + a.dir[1] * t
        ta = (cx - na[0] * r, cz - na[1] * r)  # where the arc meets a's edge
        tb = (cx - nb[0] * r, cz - nb[1] * r)
        a.cut_left = max(a.cut_left, (ta[0] - centre[0]) * a.dir[0] + (ta[1] - centre[1]) * a.dir[1])
        b.cut_right = max(b.cut_right, (tb[0] - centre[0]) * b.dir[0] + (tb[1] - centre[1]) * b.dir[1])
        a0 = math.degrees(math.atan2(ta[1] - cz, ta[0] - cx))
        a1 = math.degrees(math.atan2(tb[1] - cz, tb[0] - cx))
        # Round the outside of the corner: the short way from ta to tb.
        span = (a1 - a0 + 540) % 360 - 180
        self.centre, self.radius = (cx, cz), r
        self.arc = rs.arc(cx, cz, r, a0, a0 + span)
        # The asphalt between the arc and the corner of the two edges: a strip along the arc as wide as
        # the gap at the arc's middle, r (1 / sin(between / 2) - 1), but no wider than the narrower
        # road (at the arc's ends it lies over the roads, and wider it would stick out beyond them);
        # what a sharp corner leaves beyond that, towards the edges' corner, a strip of its own.
        half = between / 2
        gap = r * (1 / max(0.05, math.sin(half)) - 1)
        cap = min(a.road.width, b.road.width)
        self.fill = max(0.5, min(gap, cap) + 0.5)
        self.apex = None
        if gap > cap:
            ux, uz = math.cos(math.radians(a0 + span / 2)), math.sin(math.radians(a0 + span / 2))
            far = r / math.sin(half)  # the arc's centre to the edges' corner
            start = r + cap
            width = 2 * (far - start) * math.tan(half) + 1
            self.apex = ([(cx + ux * start, cz + uz * start), (cx + ux * (far + 1), cz + uz * (far + 1))], width)


# --- a map --------------------------------------------------------------------------------------------


class Map(town.Town):
    def __init__(self, spec):
        super().__init__()
        self.spec = spec
        self.rng = random.Random(spec["seed"])
        self.hx, self.hz = spec["size"][0] / 2, spec["size"][1] / 2
        self.roads = [Road(r) for r in spec["roads"]]
        self.by_name = {r.name: r for r in self.roads}
        self.grid = SegmentGrid(self.roads)
        self.graph = build_road_graph([r.graph_spec() for r in self.roads])
        self.junctions = [(n["x"], n["z"]) for n in self.graph["nodes"] if n["junction"]]
        self.corners = []
        self.arms = {}  # road name -> [Arm] at its junctions
        self.lay_corners()
        # Buildings keep out of a circle round each junction that holds its rounded corners.
        self.junction_reach = []
        for j in self.junctions:
            widest = max((r.half for r in self.roads if r.distance(j)[0] < 0.5), default=6)
            self.junction_reach.append((j, widest + kerb_radius(widest) + PAVE_WIDTH + 2))
        self.keep_clear = []  # rects where no building goes (station sites, water, zones)

    def road(self, name):
        if name not in self.by_name:
            sys.exit(f"{self.spec['title']}: no road named {name!r}")
        return self.by_name[name]

    def on_road(self, name, s, side=0.0):
        """The point `side` to the right of road `name`'s centre line, `s` along it, and the yaw there."""
        r = self.road(name)
        s = s if s >= 0 else r.length + s
        p = r.point(s)
        d = r.heading(s)
        return (p[0] + d[1] * side, p[1] - d[0] * side), r.yaw(s)

    def lay_corners(self):
        for jx, jz in self.junctions:
            arms = []
            for r in self.roads:
                for s in _passes(r, (jx, jz)):
                    if s > 0.5 or r.closed:
                        arms.append(Arm(r, s, -1))
                    if s < r.length - 0.5 or r.closed:
                        arms.append(Arm(r, s, 1))
            arms.sort(key=lambda a: a.angle)
            for i, a in enumerate(arms):
                b = arms[(i + 1) % len(arms)]
                if len(arms) > 1:
                    c = Corner((jx, jz), a, b)
                    if c.arc:
                        self.corners.append(c)
            for a in arms:
                self.arms.setdefault(a.road.name, []).append(a)

    def kerb_pieces(self, road):
        """(s0, s1) pieces of each side of `road` ("left", "right" of travel) that have a kerb."""
        holes = {"left": [], "right": []}
        for a in self.arms.get(road.name, []):
            # An arm going the road's way: its left is the road's left; one going back: its left is
            # the road's right.
            if a.sign > 0:
                holes["left"].append((a.s - 0.01, a.s + a.cut_left))
                holes["right"].append((a.s - 0.01, a.s + a.cut_right))
            else:
                holes["right"].append((a.s - a.cut_left, a.s + 0.01))
                holes["left"].append((a.s - a.cut_right, a.s + 0.01))
        out = {}
        for side, hs in holes.items():
            out[side] = _cut_span(0, road.length, hs)
        return out

    # --- ground, roads, kerbs -----------------------------------------------------------------------

    def walk_area(self):
        """The box (x0, x1, z0, z1) the pedestrians walk in: round their walks, or the map's middle."""
        pts = []
        for w in self.spec.get("pedestrians", {}).get("walks", []):
            r = self.road(w["road"])
            for s in (w["from"], w["to"], (w["from"] + w["to"]) / 2):
                pts.append(self.on_road(r.name, s)[0])
        if not pts:
            return (-30, 30, -30, 30)
        m = 25
        box = (min(p[0] for p in pts) - m, max(p[0] for p in pts) + m, min(p[1] for p in pts) - m,
               max(p[1] for p in pts) + m)
        box = (max(box[0], -self.hx), min(box[1], self.hx), max(box[2], -self.hz), min(box[3], self.hz))
        if max(box[1] - box[0], box[3] - box[2]) > WALK_AREA_MOST:
            sys.exit(f"{self.spec['title']}: the pedestrians' walks span {box[1] - box[0]:.0f} x {box[3] - box[2]:.0f}; "
                     f"the navigation mesh takes at most {WALK_AREA_MOST} across")
        return box

    def ground(self):
        sx, sz = 2 * self.hx, 2 * self.hz
        self.add("ground", "Ground", "town", [0, 0, 0], [
            self.mesh("Plane", [sx, 1, sz], self.spec.get("ground", town.GRASS), False)], local_id="ground")
        # The pedestrians' walkable ground: the part of the map they walk in (a navigation mesh has a
        # size limit, and the open country needs none).
        x0, x1, z0, z1 = self.walk_area()
        self.add("walkArea", "WalkArea", "town", [(x0 + x1) / 2, 0, (z0 + z1) / 2], [
            {"type": "NavMeshSurface", "fields": {"size": [r2(x1 - x0), 0, r2(z1 - z0)]}}], local_id="walkArea")
        for x0, x1, z0, z1 in self.spec.get("water", []):
            self.add("water", "Water", "town", [(x0 + x1) / 2, 0.03, (z0 + z1) / 2],
                     [self.mesh("Plane", [x1 - x0, 1, z1 - z0], SEA, False)])
            self.keep_clear.append((x0, x1, z0, z1))
            # The quay: a low kerb wall along each edge of the water that faces land, which the
            # truck slides along instead of driving into the sea.
            for qx0, qx1, qz0, qz1 in ((x0, x1, z0 - 0.5, z0 + 0.5), (x0, x1, z1 - 0.5, z1 + 0.5),
                                       (x0 - 0.5, x0 + 0.5, z0, z1), (x1 - 0.5, x1 + 0.5, z0, z1)):
                cx, cz = (qx0 + qx1) / 2, (qz0 + qz1) / 2
                if abs(cx) >= self.hx - 1 or abs(cz) >= self.hz - 1 or self.all_water(qx0, qx1, qz0, qz1):
                    continue
                for p, q in self.dry_spans(qx0, qx1, qz0, qz1):
                    size = [r2(q[0] - p[0]) or 1, 0.8, r2(q[1] - p[1]) or 1]
                    self.add("quay", "QuayEdge", "town", [(p[0] + q[0]) / 2, 0.4, (p[1] + q[1]) / 2], [
                        self.mesh("Box", size, CONCRETE),
                        {"type": "BoxCollider", "fields": {"size": size, "friction": 0}}])

    def all_water(self, x0, x1, z0, z1):
        """True when the strip lies inside another body of water (an inner edge)."""
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        w = self.spec.get("water", [])
        for dx, dz in ((0, 1.2), (0, -1.2), (1.2, 0), (-1.2, 0)):
            if not any(a0 <= cx + dx <= a1 and b0 <= cz + dz <= b1 for a0, a1, b0, b1 in w):
                return False
        return True

    def dry_spans(self, x0, x1, z0, z1):
        """The pieces of a quay edge that a road does not cross (the roads out onto piers pass)."""
        along_x = x1 - x0 > z1 - z0
        lo, hi = (x0, x1) if along_x else (z0, z1)
        at = (z0 + z1) / 2 if along_x else (x0 + x1) / 2
        holes = []
        for r in self.roads:
            for a, b in zip(r.points, r.points[1:]):
                p0, p1 = (a[1], b[1]) if along_x else (a[0], b[0])
                if (p0 - at) * (p1 - at) > 0 or p0 == p1:
                    continue
                t = (at - p0) / (p1 - p0)
                c = (a[0] + (b[0] - a[0]) * t) if along_x else (a[1] + (b[1] - a[1]) * t)
                holes.append((c - r.half - 1, c + r.half + 1))
        out = []
        for p, q in _cut_span(lo, hi, holes):
            out.append(((p, at - 0.5), (q, at + 0.5)) if along_x else ((at - 0.5, p), (at + 0.5, q)))
        return out

    def strip(self, kind, name, parent, path, width, color, y, height=0.0, dash=None, layer=None, unlit=False):
        fields = {"mesh": "Strip", "size": [r2(width), r2(height), 1], "color": color,
                  "path": [[r2(x), r2(z)] for x, z in path], "castShadows": False}
        if dash:
            fields["dash"] = list(dash)
        if unlit:
            fields["unlit"] = True
        oid = self.add(kind, name, parent, [0, y, 0], [{"type": "MeshRenderer", "fields": fields}])
        if layer:
            self.objects[-1]["layer"] = layer
        return oid

    def paved(self):
        self.add("group", "Roads", "town", [0, 0, 0], [], local_id="roads")
        self.add("group", "LaneMarkings", "town", [0, 0, 0], [], local_id="markings")
        self.add("group", "Pavements", "town", [0, 0, 0], [], local_id="pavements")
        asphalt = self.spec.get("asphalt", town.ASPHALT)
        for r in self.roads:
            self.strip("road", "Road", "roads", r.points, r.width, asphalt, town.ROAD_Y)
            # Dashes down the middle of a two-way road, between its junctions; the edges of a one-way one.
            pieces = _cut_span(0, r.length, [(a.s - a.road.half - 3, a.s + a.road.half + 3)
                                             for a in self.arms.get(r.name, [])])
            for s0, s1 in pieces:
                if s1 - s0 < 8:
                    continue
                path = rs.cut(r.points, s0, s1, r.cum)
                if r.two_way:
                    self.strip("dash", "LaneDashes", "markings", path, 0.3, town.MARKING, town.MARK_Y, dash=(3, 6))
        for c in self.corners:
            # The asphalt that rounds the corner, and its kerb.
            outward = _toward(c.arc, c.centre, c.fill / 2)
            self.strip("road", "JunctionCorner", "roads", outward, c.fill, asphalt, town.ROAD_Y)
            if c.apex:
                self.strip("road", "JunctionCorner", "roads", c.apex[0], c.apex[1], asphalt, town.ROAD_Y)
        if not self.spec.get("pavements", True):
            return
        for r in self.roads:
            for side, pieces in self.kerb_pieces(r).items():
                sign = 1 if side == "right" else -1
                for s0, s1 in pieces:
                    if s1 - s0 < 1:
                        continue
                    path = rs.offset(rs.cut(r.points, s0, s1, r.cum), sign * (r.half + PAVE_WIDTH / 2))
                    for piece in self.dry_pieces(path):
                        self.strip("pavement", "Pavement", "pavements", piece, PAVE_WIDTH, town.PAVEMENT, 0,
                                   height=KERB_HEIGHT)
        for c in self.corners:
            # On the block's side of the kerb line, as along the roads.
            path = _toward(c.arc, c.centre, -PAVE_WIDTH / 2)
            for piece in self.dry_pieces(path):
                self.strip("pavement", "Pavement", "pavements", piece, PAVE_WIDTH, town.PAVEMENT, 0, height=KERB_HEIGHT)

    def dry_pieces(self, path):
        """The runs of `path` that are not over water."""
        out, run = [], []
        for p in path:
            if self.in_water(*p):
                if len(run) > 1:
                    out.append(run)
                run = []
            else:
                run.append(p)
        if len(run) > 1:
            out.append(run)
        return out

    def in_water(self, x, z):
        return any(x0 <= x <= x1 and z0 <= z <= z1 for x0, x1, z0, z1 in self.spec.get("water", []))

    def near_junction(self, p, reach):
        return any(math.hypot(p[0] - jx, p[1] - jz) < reach for jx, jz in self.junctions)

    def free(self, rect):
        if not self.grid.clear_of_roads(rect, SET_BACK + PAVE_WIDTH):
            return False
        if any(overlaps(rect, k) for k in self.keep_clear):
            return False
        for (jx, jz), reach in self.junction_reach:
            if _rect_point_distance(rect, (jx, jz)) < reach:
                return False
        for island in self.spec.get("islands", []):
            if _rect_point_distance(rect, island[:2]) < island[2] + 2:
                return False
        hx, hz = self.hx - 3, self.hz - 3
        return -hx <= rect[0] and rect[1] <= hx and -hz <= rect[2] and rect[3] <= hz

    # --- districts ------------------------------------------------------------------------------------

    def districts(self):
        self.add("group", "Buildings", "town", [0, 0, 0], [], local_id="buildings")
        self.add("group", "Props", "town", [0, 0, 0], [], local_id="props")
        for kind, (x0, x1, z0, z1) in self.spec["districts"]:
            getattr(self, "district_" + kind)(x0, x1, z0, z1)

    def lots_in(self, x0, x1, z0, z1, side, alley):
        yield from self.free_lots((x0 + 0.5, x1 - 0.5, z0 + 0.5, z1 - 0.5), side, alley)

    def free_lots(self, area, side, alley, depth=0):
        # A lot that reaches into a clear area is split again, down to small ones, before it is dropped.
        for lot in self.lots(*area, side, alley):
            if self.free(lot):
                yield lot
            elif min(lot[1] - lot[0], lot[3] - lot[2]) > 10 and depth < 5:
                yield from self.free_lots(lot, max(6, min(lot[1] - lot[0], lot[3] - lot[2]) / 2), alley, depth + 1)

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

    def islands(self):
        # The middle of a roundabout: a raised green disc the truck may ride over the edge of.
        for x, z, radius in self.spec.get("islands", []):
            self.add("island", "RoundaboutIsland", "props", [x, 0.08, z],
                     [self.mesh("Cylinder", [2 * radius, 0.16, 2 * radius], ISLAND, False)])
            if radius > 6:
                self.tree(x, z, 1.2)

    def lamps(self, swept):
        every = self.spec.get("lamps", 0)
        if not every:
            return
        for r in self.roads:
            if r.roundabout:
                continue
            for k, along in enumerate(range(6, int(r.length) - 5, every)):
                side = 1 if k % 2 == 0 else -1
                (x, z), _ = self.on_road(r.name, along, side * (r.half + 0.5))
                if self.in_water(x, z) or self.near_junction((x, z), r.half + 10):
                    continue
                d = r.heading(along)
                arm = (-d[1] * side, d[0] * side)  # its head leans over the road
                # Set back from the truck's swept path: moved on along its kerb until clear, or left out.
                for step in range(0, 12, 2):
                    (px, pz), _ = self.on_road(r.name, min(r.length - 1, along + step), side * (r.half + 0.5))
                    if swept.clear(px, pz, LAMP_CLEAR) and not self.near_junction((px, pz), r.half + 10):
                        self.lamp(px, pz, arm[0], arm[1])
                        break

    def edge(self):
        self.add("group", "MapEdge", "town", [0, 0, 0], [], local_id="edge")
        h = 1.2
        for x, z, sx, sz in ((0, self.hz - 0.5, 2 * self.hx, 1), (0, -self.hz + 0.5, 2 * self.hx, 1),
                             (self.hx - 0.5, 0, 1, 2 * self.hz), (-self.hx + 0.5, 0, 1, 2 * self.hz)):
            self.add("wall", "EdgeWall", "edge", [x, h / 2, z], [
                self.mesh("Box", [sx, h, sz], town.KERB_WALL),
                {"type": "BoxCollider", "fields": {"size": [sx, h, sz], "friction": 0}}])

    def minimap(self):
        self.add("group", "MiniMapRoads", "town", [0, 0, 0], [], local_id="minimap")
        for r in self.roads:
            self.strip("map", "MapRoad", "minimap", r.points, r.width, town.MAP_ROAD, 0.1, layer="Radar", unlit=True)

    def site_clear(self, pos, yaw):
        """The box round a station's site (its pad and its tank 11.5 to the side) where no building goes."""
        y = math.radians(yaw)
        fx, fz = math.sin(y), math.cos(y)
        rx, rz = fz, -fx
        pts = [(pos[0] + rx * a + fx * b, pos[1] + rz * a + fz * b) for a in (-15, 15) for b in (-6, 6)]
        xs, zs = [p[0] for p in pts], [p[1] for p in pts]
        return (min(xs), max(xs), min(zs), max(zs))

    def build_map(self, stations):
        for s in stations:
            self.keep_clear.append(self.site_clear(s["pos"], s["yaw"]))
        self.add("town", self.spec["title"], None, [0, 0, 0], [], local_id="town")
        self.ground()
        self.paved()
        self.districts()
        self.cranes()
        self.islands()
        self.edge()
        self.lamps(SweptArea(swept_rects(self.graph, self.objects, FIGURES)))
        self.minimap()
        return self.objects

    def place(self, where, label):
        """A point on a road from {"road": name, "at": metres (negative: from its end), "side": metres
        right of its centre line, "back": True to face against its direction}: (x, z) and the yaw."""
        r = self.road(where["road"])
        s = where["at"] if where["at"] >= 0 else r.length + where["at"]
        if not 0 <= s <= r.length:
            sys.exit(f"{self.spec['title']}: {label}: {where['at']} is off road {r.name} ({r.length:.0f} long)")
        p, yaw = self.on_road(r.name, s, where.get("side", 0))
        if where.get("back"):
            yaw += 180
        return (r2(p[0]), r2(p[1])), yaw, r, s


def _passes(road, p):
    """Arc lengths where `road` comes within half a unit of p."""
    out = []
    for i in range(len(road.points) - 1):
        a, b = road.points[i], road.points[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        seg2 = dx * dx + dz * dz
        t = 0.0 if seg2 <= 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / seg2))
        if math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dz * t) >= 0.5:
            continue
        s = road.cum[i] + t * math.sqrt(seg2)
        if road.closed and (s < 0.5 or s > road.length - 0.5):
            s = 0.0
        if all(abs(s - o) > 1.0 for o in out):
            out.append(s)
    return out


def _cut_span(a, b, holes):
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


def _toward(path, centre, by):
    """`path` moved `by` away from `centre` (toward it when negative), point by point."""
    out = []
    for x, z in path:
        d = math.hypot(x - centre[0], z - centre[1]) or 1
        out.append((x + (x - centre[0]) / d * by, z + (z - centre[1]) / d * by))
    return out


def _rect_point_distance(rect, p):
    dx = max(rect[0] - p[0], 0, p[0] - rect[1])
    dz = max(rect[2] - p[1], 0, p[1] - rect[3])
    return math.hypot(dx, dz)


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
    for ci, walk in enumerate(ped["walks"]):
        # Along a pavement: from `from` to `to` metres along the road, on its `side` (1 right, -1 left).
        r = m.road(walk["road"])
        s0, s1 = sorted((walk["from"], walk["to"]))
        path = rs.offset(rs.cut(r.points, s0, s1, r.cum), walk.get("side", 1) * (r.half + PAVE_WIDTH / 2))
        cum = rs.lengths(path)
        n = max(2, int(cum[-1] // 13) + 1)
        ids = [f"node_{ci}_{i}" for i in range(n)]
        for i, nid in enumerate(ids):
            x, z = rs.point_at(path, cum[-1] * i / (n - 1), cum)
            links = [ids[j] for j in (i - 1, i + 1) if 0 <= j < n]
            out.append(obj(nid, f"Node_{ci}_{i}", "pedestrians", [x, 0.15, z], None, [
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
            # In the left column under the status, where level 1 has its own: clear of the goal line,
            # the legend and the driving controls on a 16:9 screen and on a phone.
            obj(p, "GuidancePanel", "canvas", None, None, [
                rect([0, 0], [8, 102], [360, 98]),
                {"type": "Image", "fields": {"color": [0.08, 0.1, 0.16, 0.9], "sprite": "rounded"}},
                {"type": "UiTween", "fields": {"kind": "Scale", "duration": 0.3, "isOpen": False}}], active=False),
            obj(p + "Text", "PointText", p, None, None, [
                rect([0, 0], [14, 6], [332, 52]),
                {"type": "Text", "fields": {"text": zn["texts"][0], "color": [1, 1, 1], "fontSize": 17, "alignment": "Left"}}]),
            obj(p + "Next", "Next", p, None, None, [
                rect([1, 1], [-10, -6], [100, 32]), {"type": "Image", "fields": {"color": [0.16, 0.45, 0.85], "sprite": "rounded"}},
                {"type": "Text", "fields": {"text": "Next", "color": [1, 1, 1], "fontSize": 20, "alignment": "Center"}},
                {"type": "Button", "fields": {"onClick": [{"object": z, "component": "TriggerActionScript", "op": "UpdatePointText"}]}}],
                active=len(zn["texts"]) > 1),
            obj(p + "Close", "GuidancePanelClose", p, None, None, [
                rect([1, 1], [-118, -6], [100, 32]), {"type": "Image", "fields": {"color": [0.4, 0.4, 0.45], "sprite": "rounded"}},
                {"type": "Text", "fields": {"text": "Close", "color": [1, 1, 1], "fontSize": 20, "alignment": "Center"}},
                {"type": "Button", "fields": {"onClick": [{"object": p, "component": "UiTween", "op": "Toggle"}]}}]),
            obj(z, zn["name"], "zones", [zn["pos"][0], 0, zn["pos"][1]], [0, r2(zn["yaw"]), 0], [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [zn["width"] + 2, 4, 4], "center": [0, 1, 0]}},
                {"type": "TriggerActionScript", "fields": {
                    "PointUI": {"ref": p}, "PointText": zn["texts"], "activatorTags": ["OilTruck"],
                    "triggerEnterActionObjects": [{"ref": p}], "trtriggerEnterActionList": ["Enable"],
                    "disableOnTriggerEnter": False, "triggerExitActionObjects": [], "trtriggerExitActionList": [],
                    "disableOnTriggerExit": True, "gameManager": {"ref": "$gm", "component": "GameManager"}}}]),
        ]
    return out


# --- the level scene ------------------------------------------------------------------------------------------


def level_scene(n, spec, stations, start):
    (sx, sz), yaw = start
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
        {"id": "camera", "name": "Main Camera", "transform": {"position": [r2(cam[0]), 8, r2(cam[1])], "rotation": [20, r2(yaw), 0]},
         "components": [{"type": "Camera", "fields": camera_fields},
                        {"type": "ChaseCamera", "fields": {"target": {"ref": "truck"}}}]},
        {"id": "map", "prefab": f"map-level{n:02d}"},
        {"id": "deliveryPoint", "name": "DeliveryPoint", "transform": {"position": [sx, 0, sz]}, "components": []},
        {"id": "truck", "prefab": "truck", "overrides": {
            "truck": {"transform": {"position": [sx, 0, sz], "rotation": [0, r2(yaw), 0]},
                      "components": {"MobileInputGet": {"fields": {"steering": {"ref": "hud/steering"}}}}},
            "trailer": {"transform": {"position": [r2(back[0]), 0, r2(back[1])], "rotation": [0, r2(yaw), 0]}}}},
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
        s["pos"], s["yaw"], r, at = m.place(s, f"station {s['id']}")
        # A pad lies on a straight stretch of its road, clear of the junctions along it.
        if not rs.straight_around(r.points, at, 10, r.cum):
            faults.append(f"level {n}: station {s['id']} {at} along {r.name} is not on a straight stretch of it")
        for a in m.arms.get(r.name, []):
            if abs(a.s - at) < PAD_CLEAR:
                faults.append(f"level {n}: station {s['id']} {at} along {r.name} is {abs(a.s - at):.1f} from a junction "
                              f"(at least {PAD_CLEAR})")
                break
    for zn in spec.get("zones", []):
        zn["pos"], zn["yaw"], r, _ = m.place(zn, f"zone {zn['name']}")
        zn["width"] = r.width
    # The truck starts on the right-hand lane of its road, facing the way it is placed.
    first = m.road(spec["start"]["road"])
    lane = (first.width / 4 if first.two_way else 0) * (-1 if spec["start"].get("back") else 1)
    start = m.place(dict(spec["start"], side=lane), "start")[:2]
    if faults:
        sys.exit("\n".join(faults))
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
    name = f"map-level{n:02d}"
    faults += check_map(objects, m.graph, [(s["id"], s["pos"]) for s in stations], FIGURES, label=f"level {n}")
    if faults:
        sys.exit("\n".join(faults))
    write_json(PREFABS / f"{name}.json", name, objects)
    write_road_graph(str(PREFABS / f"{name}.roads.json"), [r.graph_spec() for r in m.roads])

    st = [obj("stations", "Stations", None, None, None, [])]
    for s in stations:
        yaw = r2(s["yaw"] + (180 if s.get("flip") else 0))
        st += station_objects(s, yaw, s.get("opens", []), s["id"] not in opened)
    write_json(PREFABS / f"stations-level{n:02d}.json", f"stations-level{n:02d}", st, {"inputs": INPUTS})
    if "pedestrians" in spec:
        write_json(PREFABS / f"pedestrians-level{n:02d}.json", f"pedestrians-level{n:02d}", pedestrian_objects(spec, m))
    if spec.get("zones"):
        write_json(PREFABS / f"zones-level{n:02d}.json", f"zones-level{n:02d}", zone_objects(spec["zones"]),
                   {"inputs": {"gm": "the level's GameManager object"}})
    level_scene(n, spec, stations, start)
    size = sum((PREFABS / f).stat().st_size for f in (f"{name}.json", f"stations-level{n:02d}.json"))
    total = sum(r.length for r in m.roads)
    print(f"level {n}: {len(m.roads)} roads ({total:.0f} units), {len(m.junctions)} junctions, {len(objects)} map "
          f"objects, {len(stations)} stations, {size // 1024} KB")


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


def describe(n, spec):
    """Prints each road's length, its junctions and its straight stretches (where pads may go)."""
    m = Map(spec)
    for r in m.roads:
        js = sorted(round(a.s) for a in m.arms.get(r.name, []))
        runs, start = [], None
        for s in range(0, int(r.length) + 1):
            ok = rs.straight_around(r.points, s, 10, r.cum) and all(abs(s - j) >= PAD_CLEAR for j in js)
            if ok and start is None:
                start = s
            if not ok and start is not None:
                runs.append((start, s - 1))
                start = None
        if start is not None:
            runs.append((start, int(r.length)))
        print(f"level {n} {r.name}: {r.length:.0f} long, junctions at {sorted(set(js))}, pads fit at {runs}")


def main(argv):
    if argv[:1] == ["--roads"]:
        for n, spec in LEVELS.items():
            if str(n) in argv[1:]:
                describe(n, spec)
        return
    for n, spec in LEVELS.items():
        if not argv or str(n) in argv:
            build_level(n, spec)
    for n, spec in TOWN_LEVELS.items():
        if not argv or str(n) in argv:
            write_town_par(n, spec["par"])
            write_town_traffic(n, TRAFFIC.get(n, 0))


if __name__ == "__main__":
    main(sys.argv[1:])
