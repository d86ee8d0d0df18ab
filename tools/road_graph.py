"""Writes the road graph of a map: directed lanes along the roads' centre lines, joined at junctions.

    write_road_graph(path, roads, junction_radius=None)

`roads` is a list of {"points": [[x, z], ...], "width": 12.0, "two_way": True}: a centre line in world
x/z and the road's width, and optionally "priority" (a number: at a junction the roads of the highest
priority there go first), "roundabout": True (a ring whose traffic goes first and that the others
give way to) and "speed" (the limit on it, units/s). The file holds

    {"version": 1,
     "nodes": [{"id": 0, "x": .., "z": .., "junction": true|false, "kind": "crossing", "rule": "priority"}, ...],
     "lanes": [{"from": 0, "to": 1, "points": [[x, z], ...], "width": 6.0, "road": 0, "yield": true,
                "speed": 13.9}, ...]}

A node's "kind" says what meets there: "end" (a free road end), "tee" (a road ends on one that goes
on), "crossing" (roads cross), "roundabout" (a road meets a ring), "join" (two roads meet end to end or
a slip road joins). Its "rule": "priority" when some lanes into it give way ("yield": true on the lane,
which stops at its end for the traffic on the others), "right" when none has priority (every lane gives
way to traffic coming from its right), "none" at a free end. A lane's "road" is the index of the road it
runs on; "speed" its road's limit, where given.

Traffic keeps to the right: a two-way road gives one lane each way, a quarter of the road's width to
the right of the centre line (a one-way road one lane on it, in the order of its points). Nodes sit
where roads cross or meet (junctions) and at the free ends of roads; a lane runs from node to node and
stops `junction_radius` short of a junction (by default half the widest road there), so the turns
through a junction are left to the driver. The same roads always give the same bytes.
"""

import json
import math

_EPS = 1e-6
_MEET = 0.5  # a road end this close to another road meets it


def _seg_intersection(a, b, c, d):
    """Parameters (t along ab, u along cd) where the two segments cross, or None."""
    rx, rz = b[0] - a[0], b[1] - a[1]
    sx, sz = d[0] - c[0], d[1] - c[1]
    den = rx * sz - rz * sx
    if abs(den) < _EPS:
        return None
    qx, qz = c[0] - a[0], c[1] - a[1]
    t = (qx * sz - qz * sx) / den
    u = (qx * rz - qz * rx) / den
    if -_EPS <= t <= 1 + _EPS and -_EPS <= u <= 1 + _EPS:
        return t, u
    return None


def _lengths(points):
    out = [0.0]
    for p, q in zip(points, points[1:]):
        out.append(out[-1] + math.hypot(q[0] - p[0], q[1] - p[1]))
    return out


def _point_at(points, cum, s):
    for i in range(len(points) - 1):
        if s <= cum[i + 1] or i == len(points) - 2:
            seg = cum[i + 1] - cum[i]
            t = 0.0 if seg <= 0 else min(1.0, max(0.0, (s - cum[i]) / seg))
            p, q = points[i], points[i + 1]
            return [p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t]
    return list(points[-1])


def _sub_polyline(points, cum, s0, s1):
    out = [_point_at(points, cum, s0)]
    for i in range(1, len(points) - 1):
        if s0 + _EPS < cum[i] < s1 - _EPS:
            out.append(list(points[i]))
    out.append(_point_at(points, cum, s1))
    return out


def _project(points, cum, p):
    """(distance, arc length) of the point of the polyline nearest to p."""
    best = (float("inf"), 0.0)
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        seg2 = dx * dx + dz * dz
        t = 0.0 if seg2 <= 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / seg2))
        x, z = a[0] + dx * t, a[1] + dz * t
        d = math.hypot(p[0] - x, p[1] - z)
        if d < best[0]:
            best = (d, cum[i] + t * math.sqrt(seg2))
    return best


def _passes(points, cum, p):
    """Arc lengths where the polyline comes within _MEET of p (a loop may pass twice)."""
    out = []
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        seg2 = dx * dx + dz * dz
        t = 0.0 if seg2 <= 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / seg2))
        if math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dz * t) >= _MEET:
            continue
        s = cum[i] + t * math.sqrt(seg2)
        if all(abs(s - o) > 1.0 for o in out):
            out.append(s)
    return out


def _offset_right(points, by):
    """The polyline moved `by` to the right of its direction of travel (mitred corners)."""
    if by == 0:
        return [list(p) for p in points]
    normals = []
    for p, q in zip(points, points[1:]):
        dx, dz = q[0] - p[0], q[1] - p[1]
        n = math.hypot(dx, dz) or 1.0
        normals.append((dz / n, -dx / n))  # right of (dx, dz) with +z ahead is +x
    out = []
    for i, p in enumerate(points):
        if i == 0:
            nx, nz = normals[0]
        elif i == len(points) - 1:
            nx, nz = normals[-1]
        else:
            ax, az = normals[i - 1]
            bx, bz = normals[i]
            nx, nz = ax + bx, az + bz
            n = math.hypot(nx, nz) or 1.0
            nx, nz = nx / n, nz / n
            cos_half = max(0.3, nx * ax + nz * az)
            nx, nz = nx / cos_half, nz / cos_half
        out.append([p[0] + nx * by, p[1] + nz * by])
    return out


def _r(v):
    v = round(v, 3)
    return 0.0 if v == 0 else v


def build_road_graph(roads, junction_radius=None):
    """The graph as a dict (what write_road_graph writes)."""
    lines = []
    for k, road in enumerate(roads):
        pts = [[float(p[0]), float(p[1])] for p in road["points"]]
        if len(pts) < 2:
            raise ValueError(f"roads[{k}]: a road needs at least two points")
        width = float(road["width"])
        if width <= 0:
            raise ValueError(f"roads[{k}]: width must be positive")
        lines.append({"points": pts, "cum": _lengths(pts), "width": width, "two_way": bool(road.get("two_way", True)),
                      "priority": float(road.get("priority", 0)), "roundabout": bool(road.get("roundabout", False)),
                      "speed": road.get("speed")})

    # Junction points: where two roads cross, or where one road's end lies on another.
    junctions = []  # [x, z, widest]

    def junction_at(x, z, width):
        for j in junctions:
            if math.hypot(j[0] - x, j[1] - z) < 1.0:
                j[2] = max(j[2], width)
                return j
        j = [x, z, width]
        junctions.append(j)
        return j

    stops = [[] for _ in lines]  # per road: (arc length, junction or None)
    for i, a in enumerate(lines):
        for j in range(i + 1, len(lines)):
            b = lines[j]
            width = max(a["width"], b["width"])
            for m in range(len(a["points"]) - 1):
                for n in range(len(b["points"]) - 1):
                    hit = _seg_intersection(a["points"][m], a["points"][m + 1], b["points"][n], b["points"][n + 1])
                    if not hit:
                        continue
                    t, u = hit
                    x = a["points"][m][0] + (a["points"][m + 1][0] - a["points"][m][0]) * t
                    z = a["points"][m][1] + (a["points"][m + 1][1] - a["points"][m][1]) * t
                    junction_at(x, z, width)
            # Ends that meet the other road without crossing it.
            for one, other in ((a, b), (b, a)):
                for end in (one["points"][0], one["points"][-1]):
                    d, _ = _project(other["points"], other["cum"], end)
                    if d < _MEET:
                        junction_at(end[0], end[1], width)
    for k, line in enumerate(lines):
        # A ring starts at its first junction, so that its lanes run from junction to junction.
        if _closed(line):
            firsts = [(s, jn) for jn in junctions for s in _passes(line["points"], line["cum"], jn[:2])]
            if firsts:
                line["points"] = _rotated(line["points"], line["cum"], min(firsts, key=lambda e: e[0])[0])
                line["cum"] = _lengths(line["points"])
        for jn in junctions:
            for s in _passes(line["points"], line["cum"], jn[:2]):
                stops[k].append((s, jn))

    nodes = []
    node_of = {}

    def node_for(key, x, z, junction):
        if key not in node_of:
            node_of[key] = len(nodes)
            nodes.append({"id": len(nodes), "x": _r(x), "z": _r(z), "junction": junction})
        return node_of[key]

    lanes = []
    meets = {}  # junction node -> {road index: True when the road goes on through it}
    for k, line in enumerate(lines):
        total = line["cum"][-1]
        at = sorted(stops[k], key=lambda e: e[0])
        if not at or at[0][0] > _MEET:
            at.insert(0, (0.0, None))
        if at[-1][0] < total - _MEET:
            at.append((total, None))
        for (s0, j0), (s1, j1) in zip(at, at[1:]):
            if s1 - s0 < _MEET:
                continue
            def end(s, jn):
                if jn is not None:
                    r = junction_radius if junction_radius is not None else jn[2] / 2
                    return node_for(("j", id(jn)), jn[0], jn[1], True), r
                p = _point_at(line["points"], line["cum"], s)
                return node_for(("e", round(p[0], 2), round(p[1], 2)), p[0], p[1], False), 0.0
            n0, r0 = end(s0, j0)
            n1, r1 = end(s1, j1)
            a, b = s0 + r0, s1 - r1
            if b - a < _MEET:
                continue
            centre = _sub_polyline(line["points"], line["cum"], a, b)
            # How the road meets each end's junction: passing through it, or ending on it.
            for n, s in ((n0, s0), (n1, s1)):
                if nodes[n]["junction"]:
                    through = s > _MEET and s < total - _MEET or _closed(line)
                    meets.setdefault(n, {})[k] = meets.get(n, {}).get(k, False) or through
            if line["two_way"]:
                shift, width = line["width"] / 4, line["width"] / 2
                forward = _offset_right(centre, shift)
                backward = _offset_right(list(reversed(centre)), shift)
                lanes.append((n0, n1, forward, width, k))
                lanes.append((n1, n0, backward, width, k))
            else:
                lanes.append((n0, n1, centre, line["width"], k))
    yields = _right_of_way(nodes, lines, meets)
    out_lanes = []
    for f, t, pts, w, k in lanes:
        lane = {"from": f, "to": t, "points": [[_r(p[0]), _r(p[1])] for p in pts], "width": _r(w), "road": k}
        if (t, k) in yields:
            lane["yield"] = True
        if lines[k]["speed"] is not None:
            lane["speed"] = _r(float(lines[k]["speed"]))
        out_lanes.append(lane)
    return {"version": 1, "nodes": nodes, "lanes": out_lanes}


def _rotated(points, cum, s):
    """A closed polyline begun again at arc length `s`."""
    if s <= _EPS or s >= cum[-1] - _EPS:
        return points
    start = _point_at(points, cum, s)
    after = [list(p) for p, c in zip(points, cum) if c > s + _EPS]
    before = [list(p) for p, c in zip(points[1:], cum[1:]) if c < s - _EPS]
    return [start] + after + before + [start]


def _closed(line):
    p, q = line["points"][0], line["points"][-1]
    return len(line["points"]) > 3 and math.hypot(p[0] - q[0], p[1] - q[1]) < _MEET


def _right_of_way(nodes, lines, meets):
    """Sets each node's kind and rule; returns the (junction node, road) pairs whose lanes into the node
    give way there."""
    yields = set()
    for n in nodes:
        if not n["junction"]:
            n["kind"], n["rule"] = "end", "none"
            continue
        roads = meets.get(n["id"], {})
        rings = [k for k in roads if lines[k]["roundabout"]]
        through = [k for k, t in roads.items() if t]
        if rings:
            n["kind"] = "roundabout"
            first = set(rings)
        else:
            top = max(lines[k]["priority"] for k in roads) if roads else 0
            first = {k for k in roads if lines[k]["priority"] == top}
            if len(first) > 1 and through and len(through) < len(roads):
                # Equal roads: the one that goes on has priority over one that ends on it.
                first = {k for k in first if k in through} or first
            n["kind"] = ("crossing" if len(through) > 1 else "tee" if len(through) == 1 and len(roads) > 1
                         else "join")
        if len(first) == len(roads) and len(roads) > 1:
            # No road goes first: everyone gives way to traffic from the right.
            n["rule"] = "right"
            continue
        n["rule"] = "priority"
        for k in roads:
            if k not in first:
                yields.add((n["id"], k))
    return yields


def write_road_graph(path, roads, junction_radius=None):
    """Writes the road graph of `roads` to `path` (JSON, one node or lane a line)."""
    graph = build_road_graph(roads, junction_radius)
    node_lines = ",\n".join("    " + json.dumps(n, separators=(", ", ": ")) for n in graph["nodes"])
    lane_lines = ",\n".join("    " + json.dumps(l, separators=(", ", ": ")) for l in graph["lanes"])
    text = ('{\n  "version": 1,\n  "nodes": [\n' + node_lines + '\n  ],\n  "lanes": [\n' + lane_lines + "\n  ]\n}\n")
    with open(path, "w") as f:
        f.write(text)
    return graph
