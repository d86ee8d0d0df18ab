"""The layouts of levels 3 to 10, read by make_levels.py.

Roads: ("x", z, x_from, x_to) runs along x at that z; ("z", x, z_from, z_to) along z at that x.
Districts: (kind, (x0, x1, z0, z1)); buildings fill them and keep clear of every road. Stations:
`kind` is an OilFill kind or "driveThrough" (the second station variant, which fills while the truck
stands on it); `opens` lists the stations its completion opens; a station nobody opens is open from the
start. `leak`: "tank" (fast, until the truck reaches this station) or "slow" (until its button is
pressed). `required`: the gallons a delivery point takes (300 when not given). `goal`: "deliver" (the last delivery completes the level) or "repair" (the mechanic does).
`start`: the truck's x, z and heading in degrees (0 faces +z). `par`: the level's par in game seconds,
the driving bot's time from the level's start to its level-complete panel (docs/levels.md); the stars
are measured against it (3 within 1.25 x par, 2 within 2 x par) and the bot's test checks it.

TOWN_LEVELS holds what the table gives levels 1 and 2, which are written by hand over the town: only
their par, which make_levels.py writes into their scenes.
"""

SAND = [0.74, 0.66, 0.48]
NIGHT_GROUND = [0.22, 0.3, 0.2]


def X(z, a, b):
    return ("x", z, a, b)


def Z(x, a, b):
    return ("z", x, a, b)


TOWN_LEVELS = {
    1: {"par": 57},
    2: {"par": 116},
}

LEVELS = {
    3: {
        "par": 98,
        "title": "Harbour", "seed": 31, "half": 70, "goal": "deliver", "start": (0, -55, 0),
        "roads": [X(-45, -45, 45), X(5, -45, 45), X(40, -45, 0), Z(-45, -45, 40), Z(0, -62, 40), Z(45, -45, 5)],
        "water": [(10, 70, 25, 70), (-70, 70, 56, 70)],
        "districts": [("harbour", (-62, 8, 10, 56)), ("industrial", (10, 62, -62, 25)), ("town", (-62, 8, -62, 5))],
        "cranes": [(-12, 52, 0), (-32, 52, 0)],
        "stations": [
            {"id": "pickup", "kind": "oilPickup", "pos": (-22.5, 40), "opens": ["deliveryA"], "name": "PickupStation"},
            {"id": "deliveryA", "kind": "OilDelivery", "pos": (45, -20), "opens": ["deliveryB"], "leak": "tank",
             "name": "DeliveryStationDocks"},
            {"id": "deliveryB", "kind": "OilDelivery", "pos": (-22.5, -45), "name": "DeliveryStationTown"},
        ],
        "zones": [{"name": "LeakZone", "at": (-45, 25), "axis": "z", "texts": [
            "Your tank was hit at the terminal: it leaks until you reach the docks!",
            "Drive to the green delivery point by the docks first, and fast.",
            "The docks open the second delivery point in town."]}],
        "tutorial": "The harbour: fill up at the oil terminal on the quay, then deliver to the docks and to the town. "
                    "A leaking tank runs dry: hurry!",
    },
    4: {
        "par": 137,
        "title": "NightMarket", "seed": 41, "half": 65, "goal": "deliver", "start": (0, -50, 0),
        "ground": NIGHT_GROUND, "asphalt": [0.16, 0.16, 0.19], "lamps": 14,
        "light": {"rotation": [35, -30, 0],
                  "fields": {"type": "Directional", "shadows": "None", "intensity": 0.35, "color": [0.5, 0.56, 0.9]}},
        "sky": [0.02, 0.03, 0.09],
        "roads": [X(-40, -40, 40), X(0, -57, 57), X(40, -40, 40), Z(-40, -40, 40), Z(0, -57, 57), Z(40, -40, 40)],
        "districts": [("market", (-40, 40, -40, 40)), ("town", (-62, 62, 40, 62)), ("town", (-62, 62, -62, -40)),
                      ("town", (-62, -40, -40, 40)), ("town", (40, 62, -40, 40))],
        "stations": [
            {"id": "pickup", "kind": "oilPickup", "pos": (-40, -20), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (20, 40), "opens": ["delivery2"], "name": "DeliveryStationNorth"},
            {"id": "delivery2", "kind": "OilDelivery", "pos": (40, -20), "opens": ["delivery3"], "name": "DeliveryStationEast"},
            {"id": "delivery3", "kind": "OilDelivery", "pos": (-20, 0), "name": "DeliveryStationMarket"},
        ],
        "pedestrians": {"pool": 8, "walks": [(7.5, -30, 7.5, -10), (-7.5, 10, -7.5, 30), (10, -7.5, 30, -7.5),
                                             (-30, 7.5, -10, 7.5), (-7.5, -30, -7.5, -10)],
                        "enemies": [1, 3]},
        "zones": [{"name": "MarketZone", "at": (0, -30), "axis": "z", "texts": [
            "The night market is busy: people cross the street everywhere.",
            "Some walkers wear yellow: running one over fails the level.",
            "Drive slowly through the market street."]}],
        "tutorial": "Night shift at the market: fill up in the west, then serve three delivery points, one after another. "
                    "Mind the people in the dark streets.",
    },
    5: {
        "par": 128,
        "title": "RingRoad", "seed": 51, "half": 75, "goal": "deliver", "start": (0, -62, 0), "clock": (4, 59),
        "roads": [X(-50, -50, 50), X(50, -50, 50), Z(-50, -50, 50), Z(50, -50, 50), X(0, -67, 67), Z(0, -67, 67)],
        "districts": [("town", (-50, 50, -50, 50)), ("town", (-70, 70, 50, 70)), ("town", (-70, 70, -70, -50)),
                      ("park", (-70, -50, -50, 50)), ("town", (50, 70, -50, 50))],
        "stations": [
            {"id": "pickup", "kind": "oilPickup", "pos": (-25, -50), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (50, 25), "opens": ["delivery2"], "name": "DeliveryStationEast"},
            {"id": "delivery2", "kind": "OilDelivery", "pos": (-25, 50), "opens": ["delivery3"], "name": "DeliveryStationNorth"},
            {"id": "delivery3", "kind": "OilDelivery", "pos": (-50, -25), "name": "DeliveryStationWest"},
        ],
        "pedestrians": {"pool": 6, "walks": [(-40, -42.5, -10, -42.5), (42.5, 10, 42.5, 40), (-42.5, -40, -42.5, -10)],
                        "enemies": [1]},
        "tutorial": "The ring road: fill up on the south ring, then serve the east, north and west delivery points in "
                    "that order before the clock runs out.",
    },
    6: {
        "par": 111,
        "title": "OilField", "seed": 61, "half": 75, "goal": "deliver", "start": (-35, -60, 0), "clock": (4, 59),
        "ground": SAND, "asphalt": [0.3, 0.29, 0.28],
        "roads": [X(-35, -67, 67), X(40, -35, 35), Z(-35, -67, 40), Z(35, -35, 40)],
        "districts": [("oilfield", (-30, 70, -30, 70)), ("town", (-70, 70, -70, -40)), ("industrial", (-70, -30, -30, 70))],
        "stations": [
            {"id": "drive", "kind": "driveThrough", "pos": (35, 2.5), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (-35, 2.5), "opens": ["delivery2"], "name": "DeliveryStationWest"},
            {"id": "delivery2", "kind": "OilDelivery", "pos": (0, -35), "name": "DeliveryStationSouth"},
        ],
        "pedestrians": {"pool": 4, "walks": [(-25, -42.5, -5, -42.5), (42.5, -25, 42.5, -5), (-27.5, 10, -27.5, 30)],
                        "enemies": [1, 2]},
        "zones": [{"name": "DriveThroughZone", "at": (35, -22), "axis": "z", "texts": [
            "A drive-through pickup ahead: roll onto the purple pad and stop.",
            "It fills the tank by itself; drive off when it is full.",
            "Red figures are oil-field workers: steer round them."]}],
        "tutorial": "Out on the oil field: fill up at the drive-through pad, then deliver to the west and south points "
                    "before the clock runs out.",
    },
    7: {
        "par": 136,
        "title": "Highway", "seed": 71, "half": 75, "goal": "repair", "start": (-60, 0, 90),
        "roads": [X(0, -67, 67), Z(-45, -45, 45), Z(10, -45, 45), Z(50, -45, 45), X(-45, -45, 50), X(45, -45, 50)],
        "districts": [("industrial", (-70, 70, -70, -5)), ("town", (-70, 70, 5, 70))],
        "stations": [
            {"id": "pickup", "kind": "oilPickup", "pos": (-17.5, -45), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (30, 45), "opens": ["empty"]},
            {"id": "empty", "kind": "oilempty", "pos": (-45, 22.5), "opens": ["mechanic"], "leak": "slow"},
            {"id": "mechanic", "kind": "Mechanics", "pos": (50, -22.5)},
        ],
        "zones": [{"name": "MechanicZone", "at": (-20, 45), "axis": "x", "texts": [
            "Your truck needs a repair at the red mechanic.",
            "Empty the tank at the blue station first: it is leaking too.",
            "A truck with oil on board blows up at the mechanic!"]}],
        "tutorial": "Along the highway: fill up south of it, deliver north of it, empty the tank at the blue station "
                    "and only then take the truck to the mechanic.",
    },
    8: {
        "par": 219,
        "title": "IndustrialHarbour", "seed": 81, "half": 75, "goal": "repair", "start": (25, -60, 90), "clock": (5, 59),
        "roads": [Z(-40, -60, 60), Z(10, -60, 60), Z(55, -60, 60), X(-60, -40, 55), X(0, -40, 55), X(55, -40, 55)],
        "water": [(-75, -55, -75, 75)],
        "districts": [("harbour", (-55, 10, -70, 70)), ("industrial", (10, 70, -70, 70))],
        "cranes": [(-52, 30, -90), (-52, -20, -90)],
        "stations": [
            {"id": "pickup", "kind": "oilPickup", "pos": (-40, -30), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (32.5, 0), "opens": ["delivery2"], "leak": "tank",
             "name": "DeliveryStationWorks"},
            {"id": "delivery2", "kind": "OilDelivery", "pos": (-15, 55), "opens": ["empty"], "name": "DeliveryStationQuay"},
            {"id": "empty", "kind": "oilempty", "pos": (55, 27.5), "opens": ["mechanic"]},
            {"id": "mechanic", "kind": "Mechanics", "pos": (10, -30)},
        ],
        "pedestrians": {"pool": 6, "walks": [(17.5, -50, 17.5, -10), (-32.5, 10, -32.5, 45), (20, 7.5, 45, 7.5)],
                        "enemies": [0]},
        "tutorial": "The industrial harbour: oil from the quay terminal to the works and the quay, then empty the tank "
                    "and bring the truck to the mechanic, all before the clock runs out.",
    },
    9: {
        "par": 126,
        "title": "FieldHighway", "seed": 91, "half": 75, "goal": "deliver", "start": (-60, -10, 90), "clock": (4, 59),
        "ground": SAND, "asphalt": [0.3, 0.29, 0.28],
        "roads": [X(-10, -67, 67), Z(-40, -67, 50), Z(40, -10, 50), X(50, -40, 40), Z(0, -50, -10), X(-50, -40, 0)],
        "districts": [("oilfield", (-70, 70, -5, 70)), ("town", (-70, 70, -70, -15))],
        "stations": [
            {"id": "drive", "kind": "driveThrough", "pos": (40, 20), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (0, 50), "opens": ["delivery2"], "name": "DeliveryStationField"},
            {"id": "delivery2", "kind": "OilDelivery", "pos": (-40, 20), "opens": ["delivery3"], "leak": "tank",
             "name": "DeliveryStationWest"},
            {"id": "delivery3", "kind": "OilDelivery", "pos": (-20, -50), "name": "DeliveryStationTown"},
        ],
        "pedestrians": {"pool": 6, "walks": [(-32.5, -45, -32.5, -20), (-30, -42.5, -10, -42.5), (7.5, -40, 7.5, -20)],
                        "enemies": [0, 2]},
        "tutorial": "Off the highway into the oil field: fill up at the drive-through pad, serve the field, the west "
                    "(its tank leaks) and the town, in that order, before the clock runs out.",
    },
    10: {
        "par": 170,
        "title": "GrandTour", "seed": 101, "half": 75, "goal": "repair", "start": (0, -60, 0), "clock": (6, 59),
        "roads": [X(-45, -45, 45), X(45, -45, 45), Z(-45, -45, 45), Z(45, -45, 45), Z(0, -67, 45), X(0, -67, 67)],
        "districts": [("market", (-45, 45, -45, 45)), ("industrial", (45, 70, -45, 45)), ("town", (-70, 70, -70, -45)),
                      ("town", (-70, -45, -45, 45)), ("town", (-70, 70, 45, 70))],
        "stations": [
            {"id": "pickup", "kind": "oilPickup", "pos": (-45, -22.5), "opens": ["delivery1"]},
            {"id": "delivery1", "kind": "OilDelivery", "pos": (22.5, 45), "opens": ["delivery2"], "required": 200,
             "name": "DeliveryStationNorth"},
            {"id": "delivery2", "kind": "OilDelivery", "pos": (45, -22.5), "opens": ["delivery3"], "leak": "tank", "required": 200,
             "name": "DeliveryStationEast"},
            {"id": "delivery3", "kind": "OilDelivery", "pos": (-22.5, -45), "opens": ["empty"], "required": 200,
             "name": "DeliveryStationSouth"},
            {"id": "empty", "kind": "oilempty", "pos": (-45, 22.5), "opens": ["mechanic"]},
            {"id": "mechanic", "kind": "Mechanics", "pos": (22.5, -45)},
        ],
        "pedestrians": {"pool": 10, "walks": [(7.5, -35, 7.5, -10), (-7.5, 10, -7.5, 35), (-35, 7.5, -10, 7.5),
                                              (10, -7.5, 35, -7.5)],
                        "enemies": [0, 2]},
        "tutorial": "The grand tour: fill up, serve the north, east and south points, empty the tank and bring the "
                    "truck to the mechanic before the clock runs out. The tank leaks on the way to the east!",
    },
}


# --- traffic ------------------------------------------------------------------------------------------
# The cars (and vans) of each level's traffic (game/traffic): none in level 1, more as the levels go on.
# make_levels.py puts the traffic prefab in the scenes of levels 3 to 10 with their count, and writes the
# count into the hand-written scene of level 2 (level 1 has none).
TRAFFIC = {1: 0, 2: 3, 3: 3, 4: 4, 5: 4, 6: 3, 7: 5, 8: 5, 9: 4, 10: 6}
