"""Road centre lines for the level tools: polylines in world x/z (+z north) with corners rounded into
arcs, rings for roundabouts, and the measures along them (length, point and heading at a distance,
offsets to either side, nearest point).

    rounded([(x, z), ...], radius)  # straight legs between the points, each corner an arc of `radius`
    ring(cx, cz, r)                 # a closed circle, anticlockwise seen from above (traffic keeps right)
    arc(cx, cz, r, a0, a1)          # from angle a0 to a1 (degrees from +x toward +z)

A corner's radius is cut down to what its legs leave room for (half the shorter leg); arcs are cut
into pieces of at most STEP units, so that a road strip and its lanes follow the curve.
"""

import math

STEP = 2.0  # units: the longest piece of an arc


def _unit(dx, dz):
    n = math.hypot(dx, dz)
    return (dx / n, dz / n) if n > 1e-9 else (0.0, 1.0)


def rounded(points, radius, step=STEP):
    """The polyline through `points` with each interior corner an arc of `radius`."""
    pts = [tuple(map(float, p)) for p in points]
    if len(pts) < 3 or radius <= 0:
        return pts
    out = [pts[0]]
    for i in range(1, len(pts) - 1):
        a, b, c = pts[i - 1], pts[i], pts[i + 1]
        d0 = _unit(b[0] - a[0], b[1] - a[1])
        d1 = _unit(c[0] - b[0], c[1] - b[1])
        turn = math.atan2(d0[0] * d1[1] - d0[1] * d1[0], d0[0] * d1[0] + d0[1] * d1[1])
        if abs(turn) < 1e-3:
            out.append(b)
            continue
        room = min(math.hypot(b[0] - a[0], b[1] - a[1]) / (1 if i == 1 else 2),
                   math.hypot(c[0] - b[0], c[1] - b[1]) / (1 if i == len(pts) - 2 else 2))
        r = min(radius, room / math.tan(abs(turn) / 2))
        t = r * math.tan(abs(turn) / 2)
        t0 = (b[0] - d0[0] * t, b[1] - d0[1] * t)
        # The centre: to the left of travel for an anticlockwise turn (turn > 0), else to the right.
        side = 1 if turn > 0 else -1
        cx, cz = t0[0] - side * d0[1] * r, t0[1] + side * d0[0] * r
        a0 = math.atan2(t0[1] - cz, t0[0] - cx)
        n = max(2, int(math.ceil(abs(turn) * r / step)))
        for k in range(n + 1):
            ang = a0 + turn * k / n
            out.append((cx + r * math.cos(ang), cz + r * math.sin(ang)))
    out.append(pts[-1])
    return _dedupe(out)


def arc(cx, cz, r, a0, a1, step=STEP):
    """From angle a0 to a1 in degrees (anticlockwise when a1 > a0)."""
    span = math.radians(a1 - a0)
    n = max(2, int(math.ceil(abs(span) * r / step)))
    return [(cx + r * math.cos(math.radians(a0) + span * k / n), cz + r * math.sin(math.radians(a0) + span * k / n))
            for k in range(n + 1)]


def ring(cx, cz, r, step=STEP, start=0.0):
    """A closed circle, anticlockwise from angle `start` (degrees)."""
    return arc(cx, cz, r, start, start + 360, step)


def _dedupe(pts):
    out = [pts[0]]
    for p in pts[1:]:
        if math.hypot(p[0] - out[-1][0], p[1] - out[-1][1]) > 1e-6:
            out.append(p)
    return out


def lengths(pts):
    out = [0.0]
    for p, q in zip(pts, pts[1:]):
        out.append(out[-1] + math.hypot(q[0] - p[0], q[1] - p[1]))
    return out


def point_at(pts, s, cum=None):
    cum = cum or lengths(pts)
    s = max(0.0, min(cum[-1], s))
    for i in range(1, len(pts)):
        if s <= cum[i] or i == len(pts) - 1:
            seg = cum[i] - cum[i - 1]
            t = 0.0 if seg <= 0 else (s - cum[i - 1]) / seg
            return (pts[i - 1][0] + (pts[i][0] - pts[i - 1][0]) * t, pts[i - 1][1] + (pts[i][1] - pts[i - 1][1]) * t)
    return pts[-1]


def heading_at(pts, s, cum=None):
    """The unit direction of travel at `s`."""
    cum = cum or lengths(pts)
    for i in range(1, len(pts)):
        if s <= cum[i] or i == len(pts) - 1:
            return _unit(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
    return (0.0, 1.0)


def yaw_at(pts, s, cum=None):
    """The heading at `s` in degrees (0 along +z, 90 along +x)."""
    d = heading_at(pts, s, cum)
    return math.degrees(math.atan2(d[0], d[1]))


def cut(pts, s0, s1, cum=None):
    """The piece of the polyline from s0 to s1."""
    cum = cum or lengths(pts)
    out = [point_at(pts, s0, cum)]
    for i in range(1, len(pts) - 1):
        if s0 + 1e-6 < cum[i] < s1 - 1e-6:
            out.append(pts[i])
    out.append(point_at(pts, s1, cum))
    return _dedupe(out)


def offset(pts, by):
    """The polyline moved `by` to the right of travel (negative: left), mitred at its bends."""
    closed = len(pts) > 3 and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) < 1e-6
    out = []
    n = len(pts)
    for i in range(n):
        if i == 0:
            d_in = _unit(pts[-1][0] - pts[-2][0], pts[-1][1] - pts[-2][1]) if closed else None
            d_out = _unit(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1])
            d_in = d_in or d_out
        elif i == n - 1:
            d_in = _unit(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
            d_out = _unit(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1]) if closed else d_in
        else:
            d_in = _unit(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
            d_out = _unit(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1])
        rx, rz = d_in[1] + d_out[1], -(d_in[0] + d_out[0])
        norm = math.hypot(rx, rz)
        if norm < 1e-9:
            rx, rz = d_in[1], -d_in[0]
        else:
            rx, rz = rx / norm, rz / norm
        cos_half = max(0.4, rx * d_in[1] - rz * d_in[0])
        out.append((pts[i][0] + rx * by / cos_half, pts[i][1] + rz * by / cos_half))
    return out


def nearest(pts, p, cum=None):
    """(distance, arc length) of the point of the polyline nearest to p."""
    cum = cum or lengths(pts)
    best = (float("inf"), 0.0)
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        seg2 = dx * dx + dz * dz
        t = 0.0 if seg2 <= 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / seg2))
        d = math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dz * t)
        if d < best[0]:
            best = (d, cum[i] + t * math.sqrt(seg2))
    return best


def straight_around(pts, s, reach, cum=None):
    """True when the polyline runs straight from s - reach to s + reach."""
    cum = cum or lengths(pts)
    if s - reach < -1e-6 or s + reach > cum[-1] + 1e-6:
        return False
    d = heading_at(pts, s, cum)
    for k in range(-4, 5):
        e = heading_at(pts, min(cum[-1] - 1e-6, max(1e-6, s + reach * k / 4)), cum)
        if d[0] * e[0] + d[1] * e[1] < 0.9995:
            return False
    return True
