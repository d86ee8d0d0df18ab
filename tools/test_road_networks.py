#!/usr/bin/env python3
"""Checks tools/road_networks.py: the same network laid out otherwise has the same signatures, a
changed one does not, dead ends and bends leave the junction lattice alone, a one-way ring is not a
two-way road; and the committed maps have a junction lattice each. Run by ctest."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from road_graph import build_road_graph  # noqa: E402
import road_networks as rn  # noqa: E402


def lattice_roads(n=3, step=60, at=(0, 0), stubs=0):
    """An n x n lattice of straight two-way roads, `stubs` units beyond its outer junctions."""
    x0, z0 = at
    span = (n - 1) * step
    roads = []
    for i in range(n):
        roads.append({"points": [[x0 - stubs, z0 + i * step], [x0 + span + stubs, z0 + i * step]], "width": 12})
        roads.append({"points": [[x0 + i * step, z0 - stubs], [x0 + i * step, z0 + span + stubs]], "width": 12})
    return roads


def sig(roads, core=False):
    return rn.signature(build_road_graph(roads), core=core)


class RoadNetworksTest(unittest.TestCase):
    def test_the_same_lattice_moved_stretched_or_rotated_is_the_same_network(self):
        base = sig(lattice_roads())
        self.assertEqual(sig(lattice_roads(step=90, at=(300, -40))), base)
        turned = [{"points": [[-p[1], p[0]] for p in r["points"]], "width": 12} for r in lattice_roads()]
        self.assertEqual(sig(turned), base)

    def test_a_lattice_less_a_road_or_with_another_is_another_network(self):
        base = sig(lattice_roads(), core=True)
        less = lattice_roads()[1:]
        self.assertNotEqual(sig(less, core=True), base)
        more = lattice_roads() + [{"points": [[0, 0], [120, 120]], "width": 12}]
        self.assertNotEqual(sig(more, core=True), base)

    def test_dead_ends_and_bends_leave_the_junction_lattice_alone(self):
        base = lattice_roads()
        stubbed = lattice_roads(stubs=40)
        self.assertNotEqual(sig(stubbed), sig(base), "the whole networks differ by their dead ends")
        self.assertEqual(sig(stubbed, core=True), sig(base, core=True))
        # A road out of the lattice that bends (two roads joined end to end) and ends.
        bent = base + [{"points": [[120, 60], [170, 60]], "width": 12},
                       {"points": [[170, 60], [170, 110]], "width": 12}]
        self.assertEqual(sig(bent, core=True), sig(base, core=True))

    def test_a_one_way_road_differs_from_a_two_way_one_and_a_ring_is_two_one_way_links(self):
        square = [[0, 0], [100, 0], [100, 100], [0, 100], [0, 0]]
        two_way = [{"points": square, "width": 12}, {"points": [[50, -60], [50, 0]], "width": 12}]
        one_way = [dict(two_way[0], two_way=False), two_way[1]]
        self.assertNotEqual(sig(two_way), sig(one_way))
        kinds, links = rn.reduce(build_road_graph(one_way))
        self.assertEqual(sorted(l[2] == "both" for l in links), [False, True], "the loop's one-way link, the spur")

    def test_the_committed_maps_have_a_junction_lattice_each(self):
        self.assertEqual(rn.main(["--check"]), 0)
        self.assertEqual(len(rn.maps()), 9, "the town (levels 1 and 2) and the maps of levels 3 to 10")


if __name__ == "__main__":
    unittest.main()
