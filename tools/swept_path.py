#!/usr/bin/env python3
"""The truck's swept path over a map: what the level tools check every junction, lane and pad approach
against, and what keeps street furniture set back.

The figures come from a measurement of the truck itself (tools/swept_path.json, written by
tools/measure_swept_path.py): the radius its origin turns on at 15 km/h with the wheel at full lock,
and the cab's and trailer's boxes and hitch. A path model here drives those boxes along a path (the
cab's origin on the path, the trailer's axle trailing its hitch) and gives the boxes it covers, a
little wider than the boxes themselves; at the measured radius its sweep covers the measured one.

    check_map(objects, graph, stations) -> list of faults ("junction at (x, z): ...")
    (stations: (name, (x, z)) of each pad, approached along the lane it lies on, both ways)
    python3 tools/swept_path.py MAP.json MAP.roads.json [STATIONS.json]   # prints the faults, exit 1 on any

A turn through a junction may be taken on any radius from the truck's tightest up to three times it,
from the lane it comes on into the lane it leaves on; it fits when one of them clears every solid
collider of the map (buildings, lamp posts, walls, props). Kerbs and pavements are ridden over.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIGURES = ROOT / "tools" / "swept_path.json"
MARGIN = 0.3  # units each side the model's boxes are widened by
STEP = 0.5  # units between the model's samples along a path
RADII = (1.0, 1.15, 1.35, 1.6, 2.0, 2.5, 3.0)  # the turn radii tried, times the tightest
LEAD = 22.0  # units of lane before and after a junction that a turn's path takes in
_EPS = 1e-9


def load_figures(path=FIGURES):
    return json.loads(pathlib.Path(path).read_text())


# --- the path model --------------------------------------------------------------------------------------


def _unit(dx, dz):
    n = math.hypot(dx, dz)
    return (dx / n, dz / n) if n > _EPS else (0.0, 1.0)


def resample(points, step=STEP):
    """Points every `step` along the polyline (its ends kept)."""
    out = [tuple(points[0])]
    for p, q in zip(points, points[1:]):
        seg = math.hypot(q[0] - p[0], q[1] - p[1])
        n = max(1, int(math.ceil(seg / step)))
        for i in range(1, n + 1):
            t = i / n
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


class Rect:
    """An oriented box in the ground plane: centre, unit forward, half width and half length."""

    __slots__ = ("cx", "cz", "fx", "fz", "hw", "hl", "r")

    def __init__(self, cx, cz, fx, fz, hw, hl):
        self.cx, self.cz, self.fx, self.fz, self.hw, self.hl = cx, cz, fx, fz, hw, hl
        self.r = math.hypot(hw, hl)

    def corners(self):
        rx, rz = self.fz, -self.fx
        return [(self.cx + sx * self.hw * rx + sl * self.hl * self.fx, self.cz + sx * self.hw * rz + sl * self.hl * self.fz)
                for sx, sl in ((-1, -1), (1, -1), (1, 1), (-1, 1))]


def tail_length(figures):
    """From the cab's origin to the trailer's back, units."""
    trailer, hitch = figures["trailer"], figures["hitch"]
    return -hitch["truckAnchor"] + hitch["anchor"] + trailer["size"][1] / 2 - trailer["centre"][1]


def rig_length(figures):
    """From the cab's front to the trailer's back, units."""
    cab, trailer, hitch = figures["cab"], figures["trailer"], figures["hitch"]
    return (cab["size"][1] / 2 + cab["centre"][1] - hitch["truckAnchor"] + hitch["anchor"] + trailer["size"][1] / 2
            - trailer["centre"][1])


def sweep(path, figures, margin=MARGIN, skip=0.0):
    """The cab's and trailer's boxes at every sample along `path` (the cab's origin on it), the trailer
    starting straight behind; the samples of the first `skip` units (while the trailer is still where
    the model put it, not where it would have come from) are left out. Returns a list of Rect."""
    pts = resample(path)
    if len(pts) < 2:
        return []
    cab, trailer, hitch = figures["cab"], figures["trailer"], figures["hitch"]
    tow = hitch["anchor"] - hitch["axle"]  # hitch to the trailer's axle, along the trailer
    d0 = _unit(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1])
    hx, hz = pts[0][0] + d0[0] * hitch["truckAnchor"], pts[0][1] + d0[1] * hitch["truckAnchor"]
    ax, az = hx - d0[0] * tow, hz - d0[1] * tow
    out = []
    travelled = 0.0
    for i, (x, z) in enumerate(pts):
        if i:
            travelled += math.hypot(x - pts[i - 1][0], z - pts[i - 1][1])
        a = pts[max(0, i - 1)]
        b = pts[min(len(pts) - 1, i + 1)]
        fx, fz = _unit(b[0] - a[0], b[1] - a[1])
        hx, hz = x + fx * hitch["truckAnchor"], z + fz * hitch["truckAnchor"]
        tx, tz = _unit(hx - ax, hz - az)
        ax, az = hx - tx * tow, hz - tz * tow
        ox, oz = hx - tx * hitch["anchor"], hz - tz * hitch["anchor"]  # the trailer's origin
        if travelled < skip:
            continue
        for (px, pz, ux, uz), part in (((x, z, fx, fz), cab), ((ox, oz, tx, tz), trailer)):
            c = part["centre"]
            cx = px + uz * c[0] + ux * c[1]
            cz = pz - ux * c[0] + uz * c[1]
            out.append(Rect(cx, cz, ux, uz, part["size"][0] / 2 + margin, part["size"][1] / 2 + margin))
    return out


# --- obstacles ----------------------------------------------------------------------------------------------


class Obstacle:
    """A solid collider of the map in the ground plane: an oriented box, or a circle (`hl` 0)."""

    __slots__ = ("name", "cx", "cz", "fx", "fz", "hw", "hl", "r", "circle")

    def __init__(self, name, cx, cz, yaw_deg, hw, hl, circle=False):
        self.name, self.cx, self.cz = name, cx, cz
        y = math.radians(yaw_deg)
        self.fx, self.fz = math.sin(y), math.cos(y)
        self.hw, self.hl, self.circle = hw, hl, circle
        self.r = hw if circle else math.hypot(hw, hl)


def _world_poses(objects):
    by_id = {o["id"]: o for o in objects}
    cache = {}

    def pose(oid):
        if oid in cache:
            return cache[oid]
        o = by_id[oid]
        t = o.get("transform", {})
        px, _, pz = t.get("position", [0, 0, 0])
        yaw = (t.get("rotation") or [0, 0, 0])[1]
        parent = o.get("parent")
        if parent in by_id:
            bx, bz, byaw = pose(parent)
            r = math.radians(byaw)
            px, pz = bx + px * math.cos(r) + pz * math.sin(r), bz - px * math.sin(r) + pz * math.cos(r)
            yaw += byaw
        cache[oid] = (px, pz, yaw)
        return cache[oid]

    return pose


def obstacles_of(objects):
    """Every solid (non-trigger) box, sphere and capsule collider among scene `objects`."""
    pose = _world_poses(objects)
    out = []
    for o in objects:
        for c in o.get("components", []):
            f = c.get("fields", {})
            if c["type"] not in ("BoxCollider", "SphereCollider", "CapsuleCollider") or f.get("isTrigger"):
                continue
            x, z, yaw = pose(o["id"])
            centre = f.get("center", [0, 0, 0])
            r = math.radians(yaw)
            x += centre[0] * math.cos(r) + centre[2] * math.sin(r)
            z += -centre[0] * math.sin(r) + centre[2] * math.cos(r)
            name = f"{o.get('name', o['id'])} ({o['id']})"
            if c["type"] == "BoxCollider":
                s = f.get("size", [1, 1, 1])
                out.append(Obstacle(name, x, z, yaw, s[0] / 2, s[2] / 2))
            else:
                out.append(Obstacle(name, x, z, 0, f.get("radius", 0.5), 0, circle=True))
    return out


class Grid:
    """Obstacles by cell, for the boxes near a point."""

    def __init__(self, obstacles, cell=8.0):
        self.cell, self.cells = cell, {}
        for ob in obstacles:
            for i in range(int(math.floor((ob.cx - ob.r) / cell)), int(math.floor((ob.cx + ob.r) / cell)) + 1):
                for j in range(int(math.floor((ob.cz - ob.r) / cell)), int(math.floor((ob.cz + ob.r) / cell)) + 1):
                    self.cells.setdefault((i, j), []).append(ob)

    def near(self, x, z, r):
        seen = []
        for i in range(int(math.floor((x - r) / self.cell)), int(math.floor((x + r) / self.cell)) + 1):
            for j in range(int(math.floor((z - r) / self.cell)), int(math.floor((z + r) / self.cell)) + 1):
                for ob in self.cells.get((i, j), ()):
                    if ob not in seen:
                        seen.append(ob)
        return seen


def _axes_overlap(a_corners, b_corners, axes):
    for ax, az in axes:
        pa = [x * ax + z * az for x, z in a_corners]
        pb = [x * ax + z * az for x, z in b_corners]
        if max(pa) < min(pb) or max(pb) < min(pa):
            return False
    return True


def hits(rect, ob):
    """True when the swept box `rect` and the obstacle overlap."""
    if math.hypot(rect.cx - ob.cx, rect.cz - ob.cz) > rect.r + ob.r:
        return False
    if ob.circle:
        dx, dz = ob.cx - rect.cx, ob.cz - rect.cz
        rx, rz = rect.fz, -rect.fx
        a = max(-rect.hw, min(rect.hw, dx * rx + dz * rz))
        b = max(-rect.hl, min(rect.hl, dx * rect.fx + dz * rect.fz))
        px, pz = rect.cx + a * rx + b * rect.fx, rect.cz + a * rz + b * rect.fz
        return math.hypot(ob.cx - px, ob.cz - pz) < ob.r
    oc = Rect(ob.cx, ob.cz, ob.fx, ob.fz, ob.hw, ob.hl).corners()
    axes = [(rect.fx, rect.fz), (rect.fz, -rect.fx), (ob.fx, ob.fz), (ob.fz, -ob.fx)]
    return _axes_overlap(rect.corners(), oc, axes)


def first_hit(rects, grid):
    for rect in rects:
        for ob in grid.near(rect.cx, rect.cz, rect.r):
            if hits(rect, ob):
                return ob, rect
    return None


# --- the turns of a junction -----------------------------------------------------------------------------


def _turn_angle(a, b):
    """From direction a to b, radians, positive to the right (+z ahead, +x right)."""
    return math.atan2(a[1] * b[0] - a[0] * b[1], a[0] * b[0] + a[1] * b[1])


def _walk_back(points, length):
    """The last `length` units of a polyline (in its direction)."""
    out = [tuple(points[-1])]
    left = length
    for i in range(len(points) - 1, 0, -1):
        p, q = points[i - 1], points[i]
        seg = math.hypot(q[0] - p[0], q[1] - p[1])
        if seg >= left:
            t = left / seg if seg > 0 else 0
            out.append((q[0] + (p[0] - q[0]) * t, q[1] + (p[1] - q[1]) * t))
            break
        out.append(tuple(p))
        left -= seg
    return list(reversed(out))


def _walk_on(points, length):
    return list(reversed(_walk_back(list(reversed(points)), length)))


def _length(points):
    return sum(math.hypot(q[0] - p[0], q[1] - p[1]) for p, q in zip(points, points[1:]))


def turn_path(lane_in, lane_out, radius, rig, free_start=False, tail=0.0):
    """The path from the end of `lane_in` to the start of `lane_out` on an arc of `radius` tangent to
    both lanes' lines, with LEAD units of each lane around it (and the rig's length more before it, to
    bring the trailer in), and how much of its start to leave out of the sweep; None when the arc's
    tangent points fall beyond what the lanes give. A lane from a free road end (`free_start`) has the
    whole rig on it: the cab's origin no nearer that end than `tail`."""
    a_pts, b_pts = lane_in["points"], lane_out["points"]
    a, b = a_pts[-1], b_pts[0]
    da = _unit(a[0] - a_pts[-2][0], a[1] - a_pts[-2][1])
    db = _unit(b_pts[1][0] - b[0], b_pts[1][1] - b[1])
    theta = _turn_angle(da, db)
    lead = LEAD + rig
    room = _length(a_pts) - (tail if free_start else 0)  # of the lane, before its end, the cab may use
    if room < 1:
        return None
    if abs(theta) < math.radians(8):
        before = _walk_back(a_pts, min(lead, room))
        return before + _walk_on(b_pts, LEAD), max(0.0, min(rig, _length(before) - LEAD)) if free_start else min(
            rig, _length(before))
    # The corner: where the two lines meet.
    den = da[0] * db[1] - da[1] * db[0]
    qx, qz = b[0] - a[0], b[1] - a[1]
    s = (qx * db[1] - qz * db[0]) / den  # the corner, along da from a
    u = (qx * da[1] - qz * da[0]) / den  # and along db from b
    cx, cz = a[0] + da[0] * s, a[1] + da[1] * s
    t = radius * math.tan(abs(theta) / 2)
    back_in = t - s  # how far back from a's end along the lane the arc starts
    on_out = t + u  # how far past b's start along the lane the arc ends
    if back_in > room - 1 or on_out > _length(b_pts) - 1:
        return None
    t0 = (cx - da[0] * t, cz - da[1] * t)
    t1 = (cx + db[0] * t, cz + db[1] * t)
    # The arc's centre lies to the side the truck turns to.
    side = 1 if theta > 0 else -1
    ox, oz = t0[0] + side * da[1] * radius, t0[1] - side * da[0] * radius
    a0 = math.atan2(t0[1] - oz, t0[0] - ox)
    n = max(2, int(abs(theta) * radius / STEP))
    arc = [(ox + radius * math.cos(a0 - theta * i / n), oz + radius * math.sin(a0 - theta * i / n))
           for i in range(n + 1)]
    before = _walk_back(a_pts, min(max(0.0, back_in) + lead, room))
    if back_in > 0:
        before = _cut_end(before, back_in)
    after = _walk_on(b_pts, max(0.0, on_out) + LEAD)
    if on_out > 0:
        after = _cut_start(after, on_out)
    run_in = max(0.0, min(rig, _length(before) - LEAD)) if free_start else min(rig, _length(before))
    return before + arc + after, run_in


def _cut_end(points, length):
    total = sum(math.hypot(q[0] - p[0], q[1] - p[1]) for p, q in zip(points, points[1:]))
    return _walk_on(points, max(0.5, total - length))


def _cut_start(points, length):
    total = sum(math.hypot(q[0] - p[0], q[1] - p[1]) for p, q in zip(points, points[1:]))
    return _walk_back(points, max(0.5, total - length))


def _same_road_back(lane_in, lane_out):
    """True for a U-turn: lane_out runs back beside lane_in."""
    if lane_out["to"] != lane_in["from"]:
        return False
    da = _unit(lane_in["points"][-1][0] - lane_in["points"][-2][0], lane_in["points"][-1][1] - lane_in["points"][-2][1])
    db = _unit(lane_out["points"][1][0] - lane_out["points"][0][0], lane_out["points"][1][1] - lane_out["points"][0][1])
    return da[0] * db[0] + da[1] * db[1] < -0.7


def movements(graph):
    """(junction node, lane in, lane out, whether lane in starts at a free road end) for every way
    through every junction but back."""
    for node in graph["nodes"]:
        if not node["junction"]:
            continue
        ins = [l for l in graph["lanes"] if l["to"] == node["id"]]
        outs = [l for l in graph["lanes"] if l["from"] == node["id"]]
        for a in ins:
            free = not graph["nodes"][a["from"]]["junction"]
            for b in outs:
                if not _same_road_back(a, b):
                    yield node, a, b, free


def turn_sweep(lane_in, lane_out, figures, grid, free_start=False):
    """(radius, rects) of the tightest turn that clears the grid's obstacles, or (None, the fault)."""
    tight = figures["centreRadius"]
    hit = None
    for k in RADII:
        made = turn_path(lane_in, lane_out, tight * k, rig_length(figures), free_start, tail_length(figures))
        if made is None:
            continue
        rects = sweep(made[0], figures, skip=made[1])
        found = first_hit(rects, grid)
        if not found:
            return tight * k, rects
        hit = hit or found
    return None, hit


def _where(p):
    return f"({p[0]:.1f}, {p[1]:.1f})"


def _kind_of_turn(lane_in, lane_out):
    da = _unit(lane_in["points"][-1][0] - lane_in["points"][-2][0], lane_in["points"][-1][1] - lane_in["points"][-2][1])
    db = _unit(lane_out["points"][1][0] - lane_out["points"][0][0], lane_out["points"][1][1] - lane_out["points"][0][1])
    deg = math.degrees(_turn_angle(da, db))
    if abs(deg) < 20:
        return "straight on"
    return f"a {'right' if deg > 0 else 'left'} turn of {abs(deg):.0f} degrees"


def lane_bends(lane, figures):
    """The first bend of `lane` tighter than the truck turns, as (point, radius), or None."""
    pts = lane["points"]
    tight = figures["centreRadius"]
    for i in range(1, len(pts) - 1):
        a, b, c = pts[i - 1], pts[i], pts[i + 1]
        # The circle through the three points.
        la = math.hypot(b[0] - a[0], b[1] - a[1])
        lc = math.hypot(c[0] - b[0], c[1] - b[1])
        lac = math.hypot(c[0] - a[0], c[1] - a[1])
        area2 = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
        if area2 < 1e-9:
            continue
        radius = la * lc * lac / (2 * area2)
        if radius < tight * 0.98:
            return b, radius
    return None


def lane_heading(graph, pos):
    """The heading (degrees, 0 along +z) of the lane nearest to `pos`."""
    best = (float("inf"), 0.0)
    for lane in graph["lanes"]:
        for p, q in zip(lane["points"], lane["points"][1:]):
            dx, dz = q[0] - p[0], q[1] - p[1]
            seg2 = dx * dx + dz * dz
            t = 0.0 if seg2 <= 0 else max(0.0, min(1.0, ((pos[0] - p[0]) * dx + (pos[1] - p[1]) * dz) / seg2))
            d = math.hypot(pos[0] - p[0] - dx * t, pos[1] - p[1] - dz * t)
            if d < best[0]:
                best = (d, math.degrees(math.atan2(dx, dz)))
    return best[1]


def station_approach(pos, yaw_deg):
    """The truck's path onto a pad and off it, along the pad's heading."""
    y = math.radians(yaw_deg)
    fx, fz = math.sin(y), math.cos(y)
    return [(pos[0] - fx * 30, pos[1] - fz * 30), (pos[0] + fx * 15, pos[1] + fz * 15)]


def check_map(objects, graph, stations=(), figures=None, label="map"):
    """Every junction turn, lane and pad approach of a map against the truck's swept path; a list of
    faults, each saying where and what is in the way (empty when the map passes)."""
    figures = figures or load_figures()
    grid = Grid(obstacles_of(objects))
    faults = []
    for node, a, b, free in movements(graph):
        radius, found = turn_sweep(a, b, figures, grid, free)
        if radius is None:
            where = _where((node["x"], node["z"]))
            if found:
                ob, rect = found
                what = f"meets {ob.name} at {_where((ob.cx, ob.cz))}"
            else:
                what = "has no room on its lanes for the truck's turn"
            faults.append(f"{label}: junction at {where}: {_kind_of_turn(a, b)} from the lane from "
                          f"{_where(a['points'][0])} into the lane to {_where(b['points'][-1])} {what} "
                          f"on every radius from {figures['centreRadius']:.1f} to {figures['centreRadius'] * RADII[-1]:.1f}")
    for lane in graph["lanes"]:
        bend = lane_bends(lane, figures)
        if bend:
            faults.append(f"{label}: lane from {_where(lane['points'][0])} to {_where(lane['points'][-1])}: a bend of "
                          f"radius {bend[1]:.1f} at {_where(bend[0])}, tighter than the truck's "
                          f"{figures['centreRadius']:.1f}")
            continue
        found = first_hit(sweep(_lane_driven(graph, lane, figures), figures, skip=rig_length(figures)), grid)
        if found:
            ob, rect = found
            faults.append(f"{label}: lane from {_where(lane['points'][0])} to {_where(lane['points'][-1])} meets "
                          f"{ob.name} at {_where((ob.cx, ob.cz))} (the truck there at {_where((rect.cx, rect.cz))})")
    for name, pos in stations:
        yaw = lane_heading(graph, pos)
        for heading in (yaw, yaw + 180):
            found = first_hit(sweep(station_approach(pos, heading), figures, skip=rig_length(figures)), grid)
            if found:
                ob, _ = found
                faults.append(f"{label}: the approach to {name} at {_where(pos)} (heading {heading % 360:.0f}) meets "
                              f"{ob.name} at {_where((ob.cx, ob.cz))}")
                break
    return faults


def swept_rects(graph, objects, figures=None):
    """Every box the truck covers on the turns it takes (each the tightest clear of `objects`) and
    along every lane: where street furniture must not stand."""
    figures = figures or load_figures()
    grid = Grid(obstacles_of(objects))
    out = []
    for _, a, b, free in movements(graph):
        radius, rects = turn_sweep(a, b, figures, grid, free)
        if radius is not None:
            out += rects
    for lane in graph["lanes"]:
        out += sweep(_lane_driven(graph, lane, figures), figures, skip=rig_length(figures))
    return out


def _lane_driven(graph, lane, figures):
    """The lane as far as a truck drives it: short of a free road end by its cab's front."""
    pts = lane["points"]
    if graph["nodes"][lane["to"]]["junction"]:
        return pts
    front = figures["cab"]["size"][1] / 2 + figures["cab"]["centre"][1] + 1
    return _walk_on(pts, max(0.5, _length(pts) - front))


class SweptArea:
    """The union of swept boxes, for asking whether a point stands clear of it."""

    def __init__(self, rects, cell=8.0):
        self.cell, self.cells = cell, {}
        for r in rects:
            for i in range(int(math.floor((r.cx - r.r) / cell)), int(math.floor((r.cx + r.r) / cell)) + 1):
                for j in range(int(math.floor((r.cz - r.r) / cell)), int(math.floor((r.cz + r.r) / cell)) + 1):
                    self.cells.setdefault((i, j), []).append(r)

    def clear(self, x, z, radius):
        ob = Obstacle("", x, z, 0, radius, 0, circle=True)
        i, j = int(math.floor(x / self.cell)), int(math.floor(z / self.cell))
        for di in (-1, 0, 1):
            for dj in (-1, 0, 1):
                for r in self.cells.get((i + di, j + dj), ()):
                    if hits(r, ob):
                        return False
        return True


def main(argv):
    if len(argv) < 2:
        sys.exit("usage: swept_path.py MAP.json MAP.roads.json [STATIONS.json]")
    objects = json.loads(pathlib.Path(argv[0]).read_text())["objects"]
    graph = json.loads(pathlib.Path(argv[1]).read_text())
    stations = []
    if len(argv) > 2:
        st = json.loads(pathlib.Path(argv[2]).read_text())["objects"]
        for o in st:
            if o["id"].endswith("Site"):
                t = o["transform"]
                stations.append((o["name"][:-4], (t["position"][0], t["position"][2])))
    faults = check_map(objects, graph, stations, label=pathlib.Path(argv[0]).stem)
    for f in faults:
        print(f)
    if faults:
        sys.exit(1)
    print(f"{argv[0]}: every junction, lane and pad approach fits the truck's swept path")


if __name__ == "__main__":
    main(sys.argv[1:])
