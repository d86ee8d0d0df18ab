#!/usr/bin/env python3
"""Checks tools/road_graph.py: junctions where roads cross, meet end-on or close a loop, lanes on the
right of travel, one-way roads, and the same bytes for the same roads. Run by ctest."""

import json
import math
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from road_graph import build_road_graph, write_road_graph  # noqa: E402


def junctions(graph):
    return sorted((n["x"], n["z"]) for n in graph["nodes"] if n["junction"])


def degree(graph, node):
    ins = sum(1 for l in graph["lanes"] if l["to"] == node)
    outs = sum(1 for l in graph["lanes"] if l["from"] == node)
    return ins, outs


class RoadGraphTest(unittest.TestCase):
    def test_a_crossing_splits_both_roads_into_lanes_each_way(self):
        g = build_road_graph([{"points": [[-50, 0], [50, 0]], "width": 12},
                              {"points": [[0, -50], [0, 50]], "width": 12}])
        self.assertEqual(junctions(g), [(0.0, 0.0)])
        self.assertEqual(len(g["lanes"]), 8)
        centre = next(n["id"] for n in g["nodes"] if n["junction"])
        self.assertEqual(degree(g, centre), (4, 4))
        east = next(l for l in g["lanes"] if l["to"] == centre and l["points"][0][0] < 0)
        # Eastbound keeps right, which is south (-z); it stops half the road short of the crossing.
        self.assertEqual(east["points"], [[-50.0, -3.0], [-6.0, -3.0]])
        self.assertEqual(east["width"], 6.0)

    def test_a_road_that_ends_on_another_meets_it(self):
        g = build_road_graph([{"points": [[-50, 0], [50, 0]], "width": 10},
                              {"points": [[0, 0], [0, 40]], "width": 8}], junction_radius=4)
        self.assertEqual(junctions(g), [(0.0, 0.0)])
        centre = next(n["id"] for n in g["nodes"] if n["junction"])
        self.assertEqual(degree(g, centre), (3, 3))
        north = next(l for l in g["lanes"] if l["from"] == centre and l["points"][-1][1] == 40)
        self.assertEqual(north["points"][0], [2.0, 4.0], "a quarter of 8 to the right, 4 from the centre")

    def test_a_ring_closed_on_a_road_joins_it_once(self):
        ring = [[30 * math.cos(a * math.pi / 8), 30 * math.sin(a * math.pi / 8)] for a in range(17)]
        g = build_road_graph([{"points": [[-50, 0], [50, 0]], "width": 10},
                              {"points": ring, "width": 10}])
        self.assertEqual(junctions(g), [(-30.0, 0.0), (30.0, 0.0)])
        for n in g["nodes"]:
            if n["junction"]:
                self.assertEqual(degree(g, n["id"]), (4, 4))

    def test_a_one_way_road_has_one_lane_on_its_centre_line(self):
        g = build_road_graph([{"points": [[0, 0], [0, 20], [10, 30]], "width": 6, "two_way": False}])
        self.assertEqual(len(g["lanes"]), 1)
        self.assertEqual(g["lanes"][0]["points"], [[0.0, 0.0], [0.0, 20.0], [10.0, 30.0]])
        self.assertEqual(g["lanes"][0]["width"], 6.0)

    def test_bad_roads_are_refused_with_their_index(self):
        with self.assertRaisesRegex(ValueError, r"roads\[1\]: a road needs at least two points"):
            build_road_graph([{"points": [[0, 0], [1, 0]], "width": 6}, {"points": [[0, 0]], "width": 6}])
        with self.assertRaisesRegex(ValueError, r"roads\[0\]: width must be positive"):
            build_road_graph([{"points": [[0, 0], [1, 0]], "width": 0}])

    def test_who_gives_way_at_a_junction(self):
        ring = [[20 * math.cos(a * math.pi / 12), 20 * math.sin(a * math.pi / 12)] for a in range(25)]
        cases = [
            # (what, roads, the junction's kind and rule, the roads whose lanes into it give way)
            ("two equal roads cross", [{"points": [[-50, 0], [50, 0]], "width": 12},
                                       {"points": [[0, -50], [0, 50]], "width": 12}], "crossing", "right", set()),
            ("a main road crosses a side road", [{"points": [[-50, 0], [50, 0]], "width": 12, "priority": 1},
                                                 {"points": [[0, -50], [0, 50]], "width": 8}],
             "crossing", "priority", {1}),
            ("a road ends on another", [{"points": [[-50, 0], [50, 0]], "width": 12},
                                        {"points": [[0, 0], [0, 40]], "width": 12}], "tee", "priority", {1}),
            ("a side road ends on a main road of its own priority or more",
             [{"points": [[0, 0], [0, 40]], "width": 12, "priority": 2},
              {"points": [[-50, 0], [50, 0]], "width": 12, "priority": 1}], "tee", "priority", {1}),
            ("a radial meets a ring", [{"points": ring, "width": 8, "two_way": False, "roundabout": True},
                                       {"points": [[20, 0], [70, 0]], "width": 12}], "roundabout", "priority", {1}),
        ]
        for what, roads, kind, rule, yielding in cases:
            with self.subTest(what):
                g = build_road_graph(roads)
                node = next(n for n in g["nodes"] if n["junction"])
                self.assertEqual((node["kind"], node["rule"]), (kind, rule))
                into = [l for l in g["lanes"] if l["to"] == node["id"]]
                self.assertEqual({l["road"] for l in into if l.get("yield")}, yielding)
                self.assertTrue(all(n["kind"] == "end" and n["rule"] == "none" for n in g["nodes"] if not n["junction"]))

    def test_a_road_speed_goes_on_its_lanes(self):
        g = build_road_graph([{"points": [[0, 0], [0, 100]], "width": 12, "speed": 25}])
        self.assertEqual({l["speed"] for l in g["lanes"]}, {25.0})

    def test_the_file_is_the_same_bytes_every_time(self):
        roads = [{"points": [[-50, 0], [50, 0]], "width": 12}, {"points": [[0, -50], [0, 50]], "width": 12}]
        with tempfile.TemporaryDirectory() as d:
            a, b = os.path.join(d, "a.json"), os.path.join(d, "b.json")
            write_road_graph(a, roads)
            write_road_graph(b, roads)
            with open(a) as fa, open(b) as fb:
                text = fa.read()
                self.assertEqual(text, fb.read())
            self.assertEqual(json.loads(text)["version"], 1)


if __name__ == "__main__":
    unittest.main()
