"""The layouts of levels 3 to 10, read by make_levels.py.

A map is `size` [x, z] units across, centred on the origin (+z north). Roads are named polylines
(world x/z) made with the helpers below: `road` rounds each corner of its points into an arc of
`radius`; `ring` is a one-way roundabout (anticlockwise, traffic keeps right); `width` defaults to 12,
`one_way` lanes run in the order of the points, `priority` ranks roads at a junction (the others give
way), `speed` is the road's limit (units/s). A road that ends on another (within half a unit of its
centre line) meets it there: `meet` finds such a point. Districts: (kind, (x0, x1, z0, z1)); buildings
fill them and keep clear of every road and junction. Water: rectangles (x0, x1, z0, z1), edged with
quay walls where they face land. Islands: (x, z, radius) of the roundabouts' middles.

Stations stand on a road: {"road": name, "at": metres along it (negative: from its end)}, on a
straight stretch clear of its junctions; `kind` is an OilFill kind or "driveThrough" (the second
station variant, which fills while the truck stands on it); `opens` lists the stations its completion
opens, and a station nobody opens is open from the start. `leak`: "tank" (fast, until the truck reaches
this station) or "slow" (until its button is pressed). `required`: the gallons a delivery point takes
(300 when not given). `goal`: "deliver" (the last delivery completes the level) or "repair" (the
mechanic does). `start`: where the truck starts, on its road's right-hand lane ("back": facing against
the road's direction). Zones and pedestrian walks are placed on roads the same way (a walk runs along
the pavement on `side` 1, the right, or -1 from `from` to `to` metres).

`par`: the level's par in game seconds, the driving bot's time from the level's start to its
level-complete panel (docs/levels.md); the stars are measured against it (3 within 1.25 x par, 2 within
2 x par) and the bot's test checks it. `clock`: the level's time limit (minutes, seconds), where it
has one, set so that a new player at twice the bot's time finishes.

TOWN_LEVELS holds what the table gives levels 1 and 2, which are written by hand over the town: only
their par, which make_levels.py writes into their scenes.
"""

import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import road_shapes as rs  # noqa: E402

SAND = [0.74, 0.66, 0.48]
NIGHT_GROUND = [0.22, 0.3, 0.2]
FIELD_ASPHALT = [0.3, 0.29, 0.28]


def road(name, points, radius=0, **kw):
    pts = rs.rounded(points, radius) if radius else [tuple(map(float, p)) for p in points]
    return dict(name=name, points=pts, **kw)


def ring(name, cx, cz, r, width=9, start=0.0):
    return dict(name=name, points=rs.ring(cx, cz, r, start=start), width=width, one_way=True, roundabout=True,
                priority=1)


def on_circle(cx, cz, r, deg):
    a = math.radians(deg)
    return (round(cx + r * math.cos(a), 3), round(cz + r * math.sin(a), 3))


def meet(points, x=None, z=None, radius=0):
    """The point of the polyline (rounded by `radius` first) where it crosses x (or z)."""
    pts = rs.rounded(points, radius) if radius else points
    for a, b in zip(pts, pts[1:]):
        i = 0 if x is not None else 1
        v = x if x is not None else z
        if (a[i] - v) * (b[i] - v) <= 0 and a[i] != b[i]:
            t = (v - a[i]) / (b[i] - a[i])
            return (round(a[0] + (b[0] - a[0]) * t, 3), round(a[1] + (b[1] - a[1]) * t, 3))
    raise ValueError(f"the line never reaches x={x} z={z}")


def at(road_name, s, **kw):
    return dict(road=road_name, at=s, **kw)


def walk(road_name, s0, s1, side=1):
    return {"road": road_name, "from": s0, "to": s1, "side": side}


# --- level 3: the harbour -------------------------------------------------------------------------------
# A coast road swings along the shore; two quays run out into the harbour, each with a turning circle at
# its end; an avenue climbs from the town with a bend onto a diagonal, and a cross street meets the coast
# road at its east end. The oil terminal is on the west quay.

COAST3 = [(-185, 5), (-120, 32), (-40, 26), (30, 38), (100, 24), (185, 4)]
AVENUE3 = [(-20, None), (-20, -40), (35, -95), (35, -140)]
AVENUE3[0] = meet(COAST3, x=-20, radius=70)
CROSS3 = [(-150, -20), (120, -20), (150, None)]
CROSS3[2] = meet(COAST3, x=150, radius=70)
TOWN_LEVELS = {
    1: {"par": 55},
    2: {"par": 107},
}

L3 = {
    "par": 159,
    "title": "Harbour", "seed": 31, "size": [380, 300], "goal": "deliver",
    "roads": [
        road("coast", COAST3, 70, priority=1),
        road("westQuay", [meet(COAST3, x=-60, radius=70), (-60, 100)]),
        ring("westTurn", -60, 114, 14, start=-90),
        road("eastQuay", [meet(COAST3, x=70, radius=70), (70, 100)]),
        ring("eastTurn", 70, 114, 14, start=-90),
        road("avenue", AVENUE3, 30),
        road("cross", CROSS3, 30),
        road("yard", [(-100, -20), (-100, -95), (-60, -125)], 25),
    ],
    "water": [(-190, -90, 55, 150), (-30, 40, 55, 150), (100, 190, 55, 150)],
    "islands": [(-60, 114, 9), (70, 114, 9)],
    "districts": [("harbour", (-90, -30, 40, 140)), ("harbour", (40, 100, 40, 140)), ("industrial", (50, 185, -140, -30)),
                  ("town", (50, 185, -30, 20)),
                  ("town", (-185, 45, -145, 18)), ("park", (-185, -95, 20, 55))],
    "cranes": [(-75, 95, 0), (85, 90, 0)],
    "stations": [
        {"id": "pickup", "kind": "oilPickup", **at("westQuay", 45), "opens": ["deliveryA"], "name": "PickupStation"},
        {"id": "deliveryA", "kind": "OilDelivery", **at("eastQuay", 40), "opens": ["deliveryB"], "leak": "tank",
         "name": "DeliveryStationDocks"},
        {"id": "deliveryB", "kind": "OilDelivery", **at("cross", 293), "name": "DeliveryStationTown"},
    ],
    "zones": [{"name": "LeakZone", **at("westQuay", 18), "texts": [
        "Your tank was hit at the terminal: it leaks until you reach the docks!",
        "Drive to the green delivery point on the east quay first, and fast.",
        "The docks open the second delivery point in town."]}],
    "start": at("coast", 95),
    "tutorial": "The harbour: fill up at the oil terminal on the west quay, then deliver to the docks on the east "
                "quay and to the town. A leaking tank runs dry: hurry!",
}

# --- level 4: the night market ----------------------------------------------------------------------------
# Narrow one-way lanes: a loop round the market (anticlockwise), Market Row across it eastward, Lantern
# Lane up into it just past the gate, bending onto it, and Temple Lane down into it from the north-west; a two-way gate
# road comes in from the south. The stations follow the lanes' own way round.

LOOP4 = [(0, -80), (80, -80), (80, 80), (-80, 80), (-80, -80), (0, -80)]
L4 = {
    "par": 130,
    "title": "NightMarket", "seed": 41, "size": [250, 250], "goal": "deliver",
    "ground": NIGHT_GROUND, "asphalt": [0.16, 0.16, 0.19], "lamps": 16,
    "light": {"rotation": [35, -30, 0],
              "fields": {"type": "Directional", "shadows": "None", "intensity": 0.35, "color": [0.5, 0.56, 0.9]}},
    "sky": [0.02, 0.03, 0.09],
    "roads": [
        road("loop", LOOP4, 26, width=8, one_way=True, priority=1),
        road("marketRow", [(-80, 0), (80, 0)], width=8, one_way=True),
        road("lanternLane", [(30, -80), (30, -22), (50, 0)], 20, width=8, one_way=True),
        road("templeLane", [(-40, 80), (-40, 0)], width=8, one_way=True),
        road("gate", [(0, -122), (0, -80)], width=10),
    ],
    "districts": [("market", (-76, 76, -76, 76)), ("town", (-122, 122, 86, 122)), ("town", (-122, 122, -122, -86)),
                  ("town", (-122, -86, -86, 86)), ("town", (86, 122, -86, 86))],
    "stations": [
        {"id": "pickup", "kind": "oilPickup", **at("lanternLane", 40), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("loop", 172), "opens": ["delivery2"], "name": "DeliveryStationEast"},
        {"id": "delivery2", "kind": "OilDelivery", **at("templeLane", 40), "opens": ["delivery3"], "name": "DeliveryStationNorth"},
        {"id": "delivery3", "kind": "OilDelivery", **at("marketRow", 70), "name": "DeliveryStationMarket"},
    ],
    "pedestrians": {"pool": 8, "walks": [walk("marketRow", 45, 95, 1), walk("marketRow", 110, 150, -1),
                                         walk("lanternLane", 20, 60, 1), walk("templeLane", 20, 60, -1),
                                         walk("loop", 250, 330, -1)],
                    "enemies": [1, 3]},
    "zones": [{"name": "MarketZone", **at("gate", 22), "texts": [
        "The night market is busy: people cross the lanes everywhere.",
        "Some walkers wear yellow: running one over fails the level.",
        "The lanes are one-way: follow the loop round the market."]}],
    "start": at("gate", 16),
    "tutorial": "Night shift at the market: fill up on Lantern Lane, then serve the east, the north and the market "
                "row, one after another. The lanes are one-way and narrow: mind the people in the dark.",
}

# --- level 5: the ring road -------------------------------------------------------------------------------
# A two-way ring road of radius 130 with a roundabout where each of four radials crosses it; the radials
# run in to a roundabout in the middle of town.

R5, RB5 = 130, 18
DELTA5 = math.degrees(2 * math.asin(RB5 / 2 / R5))
L5 = {
    "par": 155,
    "title": "RingRoad", "seed": 51, "size": [330, 330], "goal": "deliver", "clock": (6, 30),
    "roads": [ring(f"roundabout{k}", *on_circle(0, 0, R5, 90 * k), RB5) for k in range(4)]
    + [ring("centre", 0, 0, 22)]
    + [road(f"ring{k}", rs.arc(0, 0, R5, 90 * k + DELTA5, 90 * (k + 1) - DELTA5), speed=16) for k in range(4)]
    + [road(f"radial{k}", [on_circle(0, 0, 22, 90 * k), on_circle(0, 0, R5 - RB5, 90 * k)]) for k in range(4)],
    "islands": [(*on_circle(0, 0, R5, 90 * k), 11) for k in range(4)] + [(0, 0, 15)],
    "districts": [("town", (-105, 105, -105, 105)), ("park", (-160, -150, -160, 160)), ("town", (150, 162, -160, 160)),
                  ("town", (-162, 162, 150, 162)), ("town", (-162, 162, -162, -150))],
    "stations": [
        {"id": "pickup", "kind": "oilPickup", **at("radial3", 45), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("radial1", 74), "opens": ["delivery2"], "name": "DeliveryStationNorth"},
        {"id": "delivery2", "kind": "OilDelivery", **at("radial0", 74), "opens": ["delivery3"], "name": "DeliveryStationEast"},
        {"id": "delivery3", "kind": "OilDelivery", **at("radial2", 45), "name": "DeliveryStationWest"},
    ],
    "pedestrians": {"pool": 6, "walks": [walk("radial3", 20, 80, 1), walk("radial0", 20, 80, -1),
                                         walk("radial2", 20, 80, 1)],
                    "enemies": [1]},
    "start": at("ring3", 20, back=True),
    "tutorial": "The ring road: fill up on the south radial, then serve the north, east and west delivery points in "
                "that order before the clock runs out. Give way on the roundabouts.",
}

# --- level 6: the oil field ---------------------------------------------------------------------------------
# A winding country road climbs from a village roundabout in the south to a roundabout in the field; a
# spur runs west to the west pumps' roundabout, and a field track joins the two roundabouts, so that the
# field is a loop; a street runs east out of the village.

COUNTRY6 = [(0, -215), (0, -160), (-55, -105), (-25, -30), (55, 20), (30, 110), (-35, 150), (-35, 199)]
L6 = {
    "par": 143,
    "title": "OilField", "seed": 61, "size": [320, 520], "goal": "deliver", "clock": (5, 59),
    "ground": SAND, "asphalt": FIELD_ASPHALT,
    "roads": [
        ring("village", 0, -229, 14, start=90),
        road("country", COUNTRY6, 45, speed=18),
        ring("fieldEnd", -35, 213, 14, start=-90),
        road("westSpur", [meet(COUNTRY6, z=-60, radius=45), (-110, -60), (-110, 60)], 30),
        ring("westEnd", -110, 74, 14, start=-90),
        road("fieldTrack", [(-110, 88), (-110, 175), (-80, 213), (-49, 213)], 25),
        road("villageStreet", [(14, -229), (120, -229)]),
    ],
    "islands": [(0, -229, 9), (-35, 213, 9), (-110, 74, 9)],
    "districts": [("oilfield", (-155, 155, -20, 235)), ("town", (-155, 155, -235, -170)),
                  ("oilfield", (-155, -40, -170, -20)), ("industrial", (60, 155, -170, -20))],
    "stations": [
        {"id": "drive", "kind": "driveThrough", **at("country", 240), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("country", 410), "opens": ["delivery2"], "name": "DeliveryStationField"},
        {"id": "delivery2", "kind": "OilDelivery", **at("westSpur", -40), "name": "DeliveryStationWest"},
    ],
    "pedestrians": {"pool": 4, "walks": [walk("country", 280, 340, 1), walk("fieldTrack", 30, 90, 1),
                                         walk("westSpur", 100, 160, -1)],
                    "enemies": [1, 2]},
    "zones": [{"name": "DriveThroughZone", **at("country", 200), "texts": [
        "A drive-through pickup ahead: roll onto the pink pad and stop.",
        "It fills the tank by itself; drive off when it is full.",
        "Red figures are oil-field workers: steer round them."]}],
    "start": at("country", 25),
    "tutorial": "Out on the oil field: up the country road to the drive-through pad, deliver at the top of the "
                "field, then round by the field track to the west pumps before the clock runs out.",
}

# --- level 7: the highway --------------------------------------------------------------------------------------
# A highway of 1,000 units between two towns, each round a roundabout at its end with a street north and
# a street south of it; at each town an off-ramp leaves the highway on its right into one street and an
# on-ramp joins it from the other, and a service loop lies half way. The truck crosses once: fill up in
# the west, deliver at the services, empty and repair in the east.

X7 = 520  # the towns' roundabouts, at either end of the highway
HW7 = [(-X7 + 20, 0), (X7 - 20, 0)]
L7 = {
    "par": 202,
    "title": "Highway", "seed": 71, "size": [2 * X7 + 130, 300], "goal": "repair",
    "roads": [
        road("highway", HW7, width=14, priority=2, speed=25),
        ring("westRound", -X7, 0, 20),
        ring("eastRound", X7, 0, 20),
        road("westStreet", [(-X7, 20), (-X7, 110), (-X7 + 80, 110)], 30),
        road("westExit", [(-X7 + 130, 0), (-X7 + 95, 30), (-X7 + 80, 110)], 40, one_way=True),
        road("westSouth", [(-X7, -20), (-X7, -110), (-X7 + 80, -110)], 30),
        road("westEntry", [(-X7 + 80, -110), (-X7 + 95, -30), (-X7 + 130, 0)], 40, one_way=True),
        road("eastSouth", [(X7, -20), (X7, -110), (X7 - 80, -110)], 30),
        road("eastExit", [(X7 - 130, 0), (X7 - 95, -30), (X7 - 80, -110)], 40, one_way=True),
        road("eastNorth", [(X7, 20), (X7, 110), (X7 - 80, 110)], 30),
        road("eastEntry", [(X7 - 80, 110), (X7 - 95, 30), (X7 - 130, 0)], 40, one_way=True),
        road("services", [(-60, 0), (-40, 50), (40, 50), (60, 0)], 25, one_way=True, width=10),
    ],
    "islands": [(-X7, 0, 13), (X7, 0, 13)],
    "districts": [("town", (-X7 - 60, -X7 + 130, -140, 140)), ("town", (X7 - 130, X7 + 60, -140, 140)),
                  ("industrial", (-30, 30, 62, 120)), ("park", (-X7 + 160, -X7 + 220, 25, 140)),
                  ("park", (X7 - 220, X7 - 160, -140, -25)), ("park", (-120, -70, 20, 100)), ("park", (70, 120, 20, 100))],
    "stations": [
        {"id": "pickup", "kind": "oilPickup", **at("westSouth", 45), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("services", 90), "opens": ["empty"]},
        {"id": "empty", "kind": "oilempty", **at("eastExit", 90), "opens": ["mechanic"], "leak": "slow"},
        {"id": "mechanic", "kind": "Mechanics", **at("eastSouth", 130)},
    ],
    "zones": [{"name": "MechanicZone", **at("eastExit", 20), "texts": [
        "Your truck needs a repair at the red mechanic in the east town.",
        "Empty the tank at the violet station first: it is leaking too.",
        "The mechanic opens once the tank is empty."]}],
    "start": at("westStreet", 30, back=True),
    "tutorial": "Along the highway: fill up in the west town, deliver at the services half way, then empty the "
                "tank on the off-ramp to the east town and take the truck to its mechanic.",
}

# --- level 8: the industrial harbour -------------------------------------------------------------------------
# Streets at 45 degrees: a diagonal avenue from the south-west gate to the north-east works, a quay road
# along the water that bends onto it, and two cross streets square to the avenue; a dead-end yard.

QUAY8 = [(-110, -150), (-110, 60), (-40, 130), (60, 130)]
L8 = {
    "par": 170,
    "title": "IndustrialHarbour", "seed": 81, "size": [340, 340], "goal": "repair", "clock": (7, 15),
    "roads": [
        road("avenue", [(-150, -150), (150, 150)], priority=1),
        road("quay", QUAY8, 40),
        road("crossSouth", [(-110, 20), (40, -130)]),
        road("crossNorth", [(-65, 105), (125, -85)]),
        road("yard", [(75, 75), (130, 20)]),
        ring("yardTurn", 130 + 14 / math.sqrt(2), 20 - 14 / math.sqrt(2), 14, start=135),
    ],
    "water": [(-170, -135, -170, 170), (-135, 170, 150, 170)],
    "districts": [("harbour", (-130, -20, -150, 110)), ("industrial", (-20, 150, -150, 100)),
                  ("industrial", (20, 150, 100, 148))],
    "cranes": [(-128, 40, -90), (-128, -60, -90)],
    "stations": [
        {"id": "pickup", "kind": "oilPickup", **at("quay", 60), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("crossSouth", 40), "opens": ["delivery2"], "leak": "tank",
         "name": "DeliveryStationWorks"},
        {"id": "delivery2", "kind": "OilDelivery", **at("quay", 245), "opens": ["empty"], "name": "DeliveryStationQuay"},
        {"id": "empty", "kind": "oilempty", **at("avenue", 200), "opens": ["mechanic"]},
        {"id": "mechanic", "kind": "Mechanics", **at("crossNorth", 150)},
    ],
    "pedestrians": {"pool": 6, "walks": [walk("crossSouth", 30, 100, 1), walk("quay", 120, 200, -1),
                                         walk("avenue", 200, 280, 1)],
                    "enemies": [0]},
    "start": at("avenue", 25),
    "tutorial": "The industrial harbour: oil from the quay terminal to the works and the quay, then empty the tank "
                "and bring the truck to the mechanic, all before the clock runs out.",
}

# --- level 9: the oil field and the highway -----------------------------------------------------------------
# A highway along the south edge; a slip road climbs off it into the field to a roundabout with three
# field roads, and a farm lane joins the highway to the west field road; the town sits at the highway's
# west end.

HW9 = [(-500, -150), (500, -150)]
L9 = {
    "par": 169,
    "title": "FieldHighway", "seed": 91, "size": [1080, 400], "goal": "deliver", "clock": (7, 15),
    "ground": SAND, "asphalt": FIELD_ASPHALT,
    "roads": [
        road("highway", HW9, width=14, priority=2, speed=25),
        road("fieldRamp", [(140, -150), (140, -60), (80, 0), (20, 0)], 40, one_way=True),
        ring("fieldRound", 0, 0, 20),
        road("fieldNorth", [(0, 20), (0, 90), (-60, 150)], 40),
        road("fieldWest", [(-20, 0), (-200, 0), (-260, 60), (-330, 60)], 45),
        road("farmLane", [(-120, -150), (-120, 0)]),
        road("townRoad", [(-420, -150), (-420, -60)]),
        road("townWest", [(-420, -60), (-480, -60)]),
        road("townLoop", [(-330, 60), (-330, -60), (-420, -60)], 30),
    ],
    "islands": [(0, 0, 13)],
    "districts": [("oilfield", (-260, 60, -60, 190)), ("oilfield", (60, 330, -130, 60)), ("town", (-530, -300, -190, 190))],
    "stations": [
        {"id": "drive", "kind": "driveThrough", **at("fieldRamp", -26), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("fieldWest", 40), "opens": ["delivery2"], "name": "DeliveryStationField"},
        {"id": "delivery2", "kind": "OilDelivery", **at("fieldWest", 300), "opens": ["delivery3"], "leak": "tank",
         "name": "DeliveryStationWest"},
        {"id": "delivery3", "kind": "OilDelivery", **at("townLoop", 60), "name": "DeliveryStationTown"},
    ],
    "pedestrians": {"pool": 6, "walks": [walk("townLoop", 30, 100, 1), walk("townRoad", 20, 80, -1),
                                         walk("fieldWest", 270, 320, 1)],
                    "enemies": [0, 2]},
    "start": at("highway", 340),
    "tutorial": "Off the highway into the oil field: fill up at the drive-through pad on the slip road, serve the "
                "field, the west (its tank leaks) and the town, in that order, before the clock runs out.",
}

# --- level 10: the grand tour -----------------------------------------------------------------------------------
# A roundabout in the middle with five radials at odd angles; a market square's loop joins three of them,
# a diagonal avenue crosses the east, and the works sit on a dead end.

SPOKES10 = [90, 18, -54, -126, 162]
L10 = {
    "par": 188,
    "title": "GrandTour", "seed": 101, "size": [420, 420], "goal": "repair", "clock": (7, 59),
    "roads": [ring("centre", 0, 0, 24, start=90)]
    + [road(f"spoke{k}", [on_circle(0, 0, 24, a), on_circle(0, 0, 185, a)]) for k, a in enumerate(SPOKES10)]
    + [road("outerNorth", rs.arc(0, 0, 120, SPOKES10[1], SPOKES10[0]), speed=16),
       road("outerWest", rs.arc(0, 0, 120, SPOKES10[0], SPOKES10[4]), speed=16),
       road("avenue", [on_circle(0, 0, 120, SPOKES10[1]), on_circle(0, 0, 120, SPOKES10[2])])],
    "islands": [(0, 0, 17)],
    "districts": [("market", (-110, 110, -110, 110)), ("industrial", (110, 205, -205, 205)), ("town", (-205, -110, -205, 205)),
                  ("town", (-110, 110, 110, 205)), ("town", (-110, 110, -205, -110))],
    "stations": [
        {"id": "pickup", "kind": "oilPickup", **at("spoke4", 60), "opens": ["delivery1"]},
        {"id": "delivery1", "kind": "OilDelivery", **at("spoke0", 60), "opens": ["delivery2"], "required": 200,
         "name": "DeliveryStationNorth"},
        {"id": "delivery2", "kind": "OilDelivery", **at("avenue", 60), "opens": ["delivery3"], "leak": "tank", "required": 200,
         "name": "DeliveryStationEast"},
        {"id": "delivery3", "kind": "OilDelivery", **at("spoke2", 60), "opens": ["empty"], "required": 200,
         "name": "DeliveryStationSouth"},
        {"id": "empty", "kind": "oilempty", **at("spoke1", 60), "opens": ["mechanic"]},
        {"id": "mechanic", "kind": "Mechanics", **at("spoke1", 130)},
    ],
    "pedestrians": {"pool": 10, "walks": [walk("spoke0", 20, 80, 1), walk("spoke3", 20, 80, -1),
                                          walk("spoke4", 20, 80, 1), walk("outerNorth", 20, 80, 1)],
                    "enemies": [0, 2]},
    "start": at("spoke4", -25, back=True),
    "tutorial": "The grand tour: fill up on the west spoke, serve the north, east and south points, empty the tank "
                "and bring the truck to the mechanic before the clock runs out. The tank leaks on the way to the east!",
}

LEVELS = {3: L3, 4: L4, 5: L5, 6: L6, 7: L7, 8: L8, 9: L9, 10: L10}

# --- traffic ------------------------------------------------------------------------------------------
# The cars (and vans) of each level's traffic (game/traffic): none in level 1, more as the levels go on.
# make_levels.py puts the traffic prefab in the scenes of levels 3 to 10 with their count, and writes the
# count into the hand-written scene of level 2 (level 1 has none).
TRAFFIC = {1: 0, 2: 3, 3: 6, 4: 4, 5: 8, 6: 6, 7: 12, 8: 8, 9: 10, 10: 10}
