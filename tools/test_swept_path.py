#!/usr/bin/env python3
"""Checks tools/swept_path.py: its path model covers the truck's measured sweep, and the map check
passes a crossing that leaves the truck room, refuses one narrowed by a building, a lamp post or a bend
too tight, and says where. Run by ctest."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from road_graph import build_road_graph  # noqa: E402
from swept_path import check_map, load_figures, sweep  # noqa: E402

FIGURES = load_figures()


def box(oid, x, z, sx, sz, name="Building"):
    return {"id": oid, "name": name, "transform": {"position": [x, 1, z]},
            "components": [{"type": "BoxCollider", "fields": {"size": [sx, 2, sz]}}]}


def crossing(objects, roads=None):
    roads = roads or [{"points": [[-80, 0], [80, 0]], "width": 12}, {"points": [[0, -80], [0, 80]], "width": 12}]
    return check_map(objects, build_road_graph(roads), [], FIGURES, label="fixture")


def corner_blocks(inset):
    """A block in each corner of the crossing, its near corner `inset` from both centre lines."""
    return [box(f"b{i}", sx * (inset + 20), sz * (inset + 20), 40, 40) for i, (sx, sz) in
            enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1)))]


class SweptPathTest(unittest.TestCase):
    def test_the_model_covers_the_measured_circle(self):
        r = FIGURES["centreRadius"]
        circle = [(r * math.cos(a / 90 * math.pi), r * math.sin(a / 90 * math.pi)) for a in range(0, 361)]
        rects = sweep(circle, FIGURES, skip=2 * math.pi * r)
        self.assertTrue(rects)
        outer = max(math.hypot(x, z) for rc in rects for x, z in rc.corners())
        self.assertGreaterEqual(outer, FIGURES["outerRadius"])
        # The nearest the boxes come to the centre: a box's nearest point.
        def nearest(rc):
            rx, rz = rc.fz, -rc.fx
            a = max(-rc.hw, min(rc.hw, -rc.cx * rx - rc.cz * rz))
            b = max(-rc.hl, min(rc.hl, -rc.cx * rc.fx - rc.cz * rc.fz))
            return math.hypot(rc.cx + a * rx + b * rc.fx, rc.cz + a * rz + b * rc.fz)
        self.assertLessEqual(min(nearest(rc) for rc in rects), FIGURES["innerRadius"])

    def test_a_crossing_with_its_corners_set_back_fits(self):
        self.assertEqual(crossing(corner_blocks(11)), [])

    def test_what_narrows_a_junction_is_refused_and_named_with_where(self):
        cases = [
            ("a corner building pushed in", corner_blocks(11)[1:] + [box("near", 28, 28, 40, 40)],
             "junction at (0.0, 0.0)", "Building (near) at (28.0, 28.0)"),
            ("a lamp post at a corner's exit", corner_blocks(11) + [box("lamp", 6.4, 12, 0.3, 0.3, "LampPost")],
             "junction at (0.0, 0.0)", "LampPost (lamp) at (6.4, 12.0)"),
            ("a bin on the lane", corner_blocks(11) + [box("bin", 3, -40, 0.6, 0.6, "Bin")],
             "lane from (3.0, -80.0) to (3.0, -6.0)", "Bin (bin)"),
        ]
        for what, objects, where, blocker in cases:
            with self.subTest(what):
                faults = crossing(objects)
                self.assertTrue(faults, what)
                self.assertTrue(any(where in f and blocker in f for f in faults), faults)

    def test_a_bend_tighter_than_the_truck_turns_is_refused(self):
        r = FIGURES["centreRadius"] * 0.6
        bend = [[0, -40], [0, 0]] + [[r - r * math.cos(a * math.pi / 16), r * math.sin(a * math.pi / 16)]
                                     for a in range(1, 9)] + [[r + 40, r]]
        faults = crossing([], [{"points": bend, "width": 12}])
        self.assertTrue(any("a bend of radius" in f and "tighter than the truck's" in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
