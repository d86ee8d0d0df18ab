#!/usr/bin/env python3
"""Tells the levels' road networks apart: each map's road graph (scenes/prefabs/<map>.roads.json)
reduced to its junctions, road ends and the links between them, and signatures of that network that
two maps share only when their networks could be the same one laid out differently.

    tools/road_networks.py            a table: per map its junctions, links, one-way links, dead ends,
                                      the network's signature and its junction lattice's
    tools/road_networks.py --check    the same, and exit code 1 when two maps share a junction lattice

The reduction: a node where two roads only join end to end (a bend, kind "join") is no junction and
its two links become one; the lanes of one road between two nodes become one link, two-way or one-way
(and which way). The junction lattice is that network without its dead ends (each road end and its
link taken away, again until none is left). A signature is a Weisfeiler-Lehman hash, each node
labelled by its kind (crossing, tee, roundabout, end) and each link by its direction: equal networks
(the same lattice moved, stretched, rotated or numbered otherwise) get equal signatures, and maps
whose signatures differ certainly have different networks. Levels 1 and 2 are both played in the town
(tools/make_town.py): the town is one map here.
"""

import collections
import hashlib
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"
ROUNDS = 5  # label refinements: enough to see round a ring of five roundabout nodes


def map_of_level(n):
    """The map prefab a level's scene plays on (the town for levels written over it)."""
    level = json.loads((SCENES / f"level{n:02d}.json").read_text())
    for o in level["objects"]:
        if o.get("id") in ("map", "town"):
            return o["prefab"]
    raise ValueError(f"level {n}: no map or town object in its scene")


def load(map_name):
    return json.loads((SCENES / "prefabs" / f"{map_name}.roads.json").read_text())


def _middle(lane):
    pts = lane["points"]
    total = sum(_dist(p, q) for p, q in zip(pts, pts[1:]))
    run = 0.0
    for p, q in zip(pts, pts[1:]):
        d = _dist(p, q)
        if run + d >= total / 2 and d > 0:
            t = (total / 2 - run) / d
            return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)
        run += d
    return tuple(pts[0])


def _dist(p, q):
    return ((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2) ** 0.5


def reduce(graph):
    """The network of junctions and ends: {node: kind}, and links {(a, b): direction} with a < b and
    direction "both", "ab" (one-way a to b) or "ba"; parallel links between the same two nodes are
    kept as a count in the direction's key (("ab", 2))."""
    # Older graphs say only whether a node is a junction.
    kinds = {n["id"]: n.get("kind", "crossing" if n.get("junction") else "end") for n in graph["nodes"]}
    groups = collections.defaultdict(list)
    for lane in graph["lanes"]:
        a, b = lane["from"], lane["to"]
        groups[(min(a, b), max(a, b), lane.get("road", -1))].append(lane)
    # A lane and one the other way beside it (their middles less than a road's width apart) are one
    # two-way link; any other lane is a one-way link of its own (the halves of a ring between the
    # same two nodes are two).
    links = []
    for (a, b, _), lanes in groups.items():
        if a == b:
            links += [[a, a, "loop"] for _ in lanes]
            continue
        left = list(lanes)
        while left:
            lane = left.pop()
            mate = next((o for o in left if o["from"] == lane["to"] and
                         _dist(_middle(o), _middle(lane)) < max(o.get("width", 6), lane.get("width", 6)) * 2), None)
            if mate:
                left.remove(mate)
                links.append([a, b, "both"])
            else:
                links.append([a, b, "ab" if lane["from"] == a else "ba"])
    # A join is only a bend: its two links become one.
    for node, kind in list(kinds.items()):
        if kind == "join":
            _smooth(node, kinds, links)
    return kinds, links


def _smooth(node, kinds, links):
    """Takes away `node` when it has two links to other nodes, joining them into one (one-way when
    either is, in its way); returns whether it did."""
    mine = [l for l in links if node in (l[0], l[1])]
    if len(mine) != 2 or any(l[0] == l[1] for l in mine):
        return False
    ends, dirs = [], []
    for l in mine:
        other = l[1] if l[0] == node else l[0]
        # the direction seen from the node: "out" (away from it), "in" or "both"
        d = l[2] if l[2] == "both" else ("out" if (l[2] == "ab") == (l[0] == node) else "in")
        ends.append(other)
        dirs.append(d)
    if "both" not in dirs and dirs[0] == dirs[1]:
        return False  # two one-way links that both leave (or both enter) it: no way through
    for l in mine:
        links.remove(l)
    a, b = ends
    if dirs == ["both", "both"]:
        d = "both"
    else:  # from ends[0] to ends[1] when the way runs in from the first or out to the second
        d = "ab" if "in" == dirs[0] or "out" == dirs[1] else "ba"
    if a > b:
        a, b = b, a
        d = {"ab": "ba", "ba": "ab"}.get(d, d)
    links.append([a, b, d])
    del kinds[node]
    return True


def lattice(graph):
    """The junctions and the links between them: the reduced network without its dead ends (each end
    and its link taken away, again until none is left), a junction left with two links a bend."""
    kinds, links = reduce(graph)
    while True:
        degree = collections.Counter()
        for a, b, _ in links:
            degree[a] += 1
            degree[b] += 1
        leaves = {v for v in kinds if degree[v] <= 1}
        if not leaves:
            break
        links = [l for l in links if l[0] not in leaves and l[1] not in leaves]
        kinds = {v: k for v, k in kinds.items() if v not in leaves}
    # What is left with two links is a bend now; a roundabout's node stays one. The lattice knows its
    # nodes only as roundabouts or junctions, its shape is in the links.
    while any(k != "roundabout" and _smooth(v, kinds, links) for v, k in list(kinds.items())):
        pass
    return {v: "roundabout" if k == "roundabout" else "junction" for v, k in kinds.items()}, links


def signature(graph, core=False):
    kinds, links = lattice(graph) if core else reduce(graph)
    near = collections.defaultdict(list)  # node: [(direction seen from it, neighbour)]
    for a, b, d in links:
        seen_a = {"both": "both", "ab": "out", "ba": "in", "loop": "loop"}[d]
        seen_b = {"both": "both", "ab": "in", "ba": "out", "loop": "loop"}[d]
        near[a].append((seen_a, b))
        near[b].append((seen_b, a))
    label = dict(kinds)
    for _ in range(ROUNDS):
        label = {v: hashlib.sha1(repr((label[v], sorted((d, label[u]) for d, u in near[v]))).encode()).hexdigest()
                 for v in kinds}
    whole = hashlib.sha1(repr(sorted(label.values())).encode()).hexdigest()
    return whole[:12]


def summary(graph):
    kinds, links = reduce(graph)
    return {"junctions": sum(1 for k in kinds.values() if k != "end"),
            "ends": sum(1 for k in kinds.values() if k == "end"),
            "links": len(links),
            "one-way": sum(1 for l in links if l[2] not in ("both", "loop")),
            "signature": signature(graph),
            "lattice": signature(graph, core=True)}


def maps():
    """{map name: [levels played on it]} for the ten levels."""
    out = collections.defaultdict(list)
    for n in range(1, 11):
        out[map_of_level(n)].append(n)
    return out


def main(argv):
    check = "--check" in argv
    rows = []
    for name, levels in maps().items():
        rows.append((name, levels, summary(load(name))))
    print(f"{'map':<12} {'levels':<7} {'junctions':>9} {'ends':>5} {'links':>6} {'one-way':>8}  {'network':<12}  lattice")
    for name, levels, s in rows:
        print(f"{name:<12} {','.join(map(str, levels)):<7} {s['junctions']:>9} {s['ends']:>5} {s['links']:>6} "
              f"{s['one-way']:>8}  {s['signature']:<12}  {s['lattice']}")
    by_lattice = collections.defaultdict(list)
    for name, _, s in rows:
        by_lattice[s["lattice"]].append(name)
    same = [names for names in by_lattice.values() if len(names) > 1]
    for names in same:
        print(f"one junction lattice: {', '.join(names)}", file=sys.stderr)
    return 1 if check and same else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
