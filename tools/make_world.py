#!/usr/bin/python3
"""Writes the game world into data/: every room of the three zones as a level file, the room
pieces and room variants as archetypes, the editor's tile palette and the world plan.

    tools/make_world.py [data folder]

Everything is written in the game's own writer form (the bytes the game writes when it reads a
file and saves it again): four-space pretty JSON, members in the writer's order, floats with a
fraction. New floats are all exact in single precision and short, so their decimal form is the
one the game's writer gives; floats copied from existing archetypes keep their text.
Running it twice gives the same bytes.
"""
import json
import math
import os
import struct
import sys

DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
ARCH = os.path.join(DATA, "GameObjectArchetypes")
LEVELS = os.path.join(DATA, "Levels")


# ---------------------------------------------------------------------------------------------
# The writer form


class Raw(float):
    """A float read from a file: written back with the text it was read with."""

    def __new__(cls, text):
        value = super().__new__(cls, text)
        value.text = text
        return value


def number(value):
    if isinstance(value, Raw):
        return value.text
    text = repr(float(value))
    if struct.unpack("f", struct.pack("f", value))[0] != value or len(text) > 12 or "e" in text:
        raise ValueError("float %r has no short single-precision form" % value)
    return text


def dump(value, indent=0):
    pad = " " * (indent + 4)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 4) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        return "[\n" + ",\n".join(pad + dump(v, indent + 4) for v in value) + "\n" + " " * indent + "]"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return number(value)
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    raise TypeError(value)


def write(path, document):
    text = dump(document)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def read_archetype(name):
    with open(os.path.join(ARCH, name + ".json"), encoding="utf-8") as f:
        return json.load(f, parse_float=Raw)


def component(archetype, class_name):
    for c in archetype["Components"]:
        if c["componentName"] == class_name:
            return c
    raise KeyError(class_name)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------------------------------------
# Room pieces: floor tiles of the three tilesets, on the editor grid

ZONES = {
    "OrganicZone": ("Organic", "ArtAssets/EV_TileSets/EV_tileSet_01.png"),
    "RuinZone": ("Ruin", "ArtAssets/EV_TileSets/EV_tileSet_02.png"),
    "AncientZone": ("Ancient", "ArtAssets/EV_TileSets/EV_tileSet_03.png"),
}

# piece name -> tile number in the tileset (1-based, reading order of the 8 x 4 sheet)
PIECES = {
    "Floor": 1,
    "FloorB": 2,
    "FloorDetail": 5,
    "FloorPath": 8,
    "EdgeN": 17,
    "EdgeS": 18,
    "EdgeW": 19,
    "EdgeE": 20,
    "EdgeNW": 21,
    "EdgeNE": 22,
    "EdgeSW": 23,
    "EdgeSE": 24,
    "PitTile": 25,
    "Rune": 32,
}

GRID_ROWS, GRID_COLUMNS = 10, 19
PIECE_SCALE = 0.75  # 80.25 pixels: the 77-pixel grid overlaps by a little, without seams


def grid_position(tile):
    r, c = divmod(tile, GRID_COLUMNS)
    return -694 + 77 * c, 355 - 77 * r


def grid_tile(x, y):
    c = round((x + 694) / 77)
    r = round((355 - y) / 77)
    return GRID_COLUMNS * r + c


def piece_archetype(prefix, piece, tileset):
    n = PIECES[piece] - 1
    row, column = divmod(n, 8)
    return {
        "name": prefix + "_" + piece,
        "locked": False,
        "tile": -1,
        "Components": [
            {
                "componentName": "TransformComponent",
                "name": "Transform",
                "rotation": 0.0,
                "scale": [PIECE_SCALE, PIECE_SCALE],
                "translation": [0.0, 0.0],
                "Z": 1000,
                "Dynamic Z": False,
            },
            {
                "componentName": "SpriteComponent",
                "name": "Sprite",
                "Current Sprite Path": tileset.replace("/", "\\"),
                "u": [column / 8, (3 - row) / 4],
                "v": [(column + 1) / 8, (4 - row) / 4],
                "Tint": [1.0, 1.0, 1.0, 1.0],
                "Shader": "LightReceiver",
            },
        ],
    }


# ---------------------------------------------------------------------------------------------
# Room variants: archetypes of their own, made from the base archetypes


def variant(base, name, changes):
    a = read_archetype(base)
    a["name"] = name
    for class_name, values in changes.items():
        c = component(a, class_name)
        for k, v in values.items():
            if k not in c:
                raise KeyError("%s has no %s in %s" % (class_name, k, base))
            c[k] = v
    return a


VARIANTS = [
    ("DoorRight", "DoorRight_EarthKey",
     {"MainDoorBehaviorComponent": {"Key Required": True, "Key Type": 1, "Number needed": 3}}),
    ("DoorDown", "DoorDown_FireKey",
     {"MainDoorBehaviorComponent": {"Key Required": True, "Key Type": 2, "Number needed": 3}}),
    ("DoorDown", "DoorDown_NormalKey",
     {"MainDoorBehaviorComponent": {"Key Required": True, "Key Type": 3, "Number needed": 3}}),
    # Not "Pot_EnergyOrb": the tracker would count the pot itself as an enemy.
    ("Pot", "Pot_Orb", {"BreakableBehaviorComponent": {"Names and Chances": [["EnergyOrb", 1]]}}),
    ("GemSpawner", "GemSpawner_Fire", {"GemSpawnerComponent": {"Object to Spawn": "Key_FireFragment"}}),
    ("GemSpawner", "GemSpawner_Normal", {"GemSpawnerComponent": {"Object to Spawn": "Key_NormalFragment"}}),
    ("Enemy_Dash", "Enemy_Dash_Tough", {"EnemyDashBehaviorComponent": {"Health": 8.0, "Dash Acceleration": 1200.0}}),
    ("Enemy_Spitter", "Enemy_Spitter_Sentry", {"EnemyBehaviorComponent": {"WalkSpeed": 0.0, "ChaseSpeed": 0.0}}),
    ("Enemy_Spitter", "Enemy_Spitter_Fast",
     {"EnemyBehaviorComponent": {"WalkSpeed": 90.0, "ChaseSpeed": 180.0, "AttackTimerMin": 0.75, "AttackTimerMax": 1.5}}),
]

# ---------------------------------------------------------------------------------------------
# The rooms

SIDE_NAMES = {"W": "Left", "E": "Right", "N": "Up", "S": "Down"}
OPPOSITE = {"W": "E", "E": "W", "N": "S", "S": "N"}
EXIT_AT = {"W": (-800, 0), "E": (800, 0), "N": (0, 490), "S": (0, -490)}
# Doors stand open where they are placed and close over the gap at the side's centre.
DOOR_AT = {"W": (-720, 200), "E": (720, 200), "N": (200, 410), "S": (200, -410)}

# A room: zone, exits {side: target}, door archetypes other than the plain ones {side: archetype},
# things [(archetype, x, y)], pits [(column, row)] of the editor grid.
ROOMS = {}


def room(name, exits, things=(), doors=None, pits=(), note=""):
    zone = name.split("_")[0]
    pits = [grid_position(GRID_COLUMNS * r + c) for c, r in pits]
    ROOMS[name] = dict(zone=zone, exits=exits, doors=doors or {}, things=list(things), pits=pits, note=note)


# Organic zone: the start, five rooms, the Earth well.
room("OrganicZone_A1", {"E": "OrganicZone_B1"},
     [("Pot", -300, -300), ("Key_Standard", 200, -100)],
     note="start: the pot holds a health pack, the key opens the door of C1")
room("OrganicZone_B1", {"W": "OrganicZone_A1", "E": "OrganicZone_C1"},
     [("Enemy_Spitter_Sentry", -250, 150), ("Enemy_Spitter", 250, 150), ("GemSpawner", 0, 0)],
     note="the spawner gives an Earth fragment once the spitters are dead; the sentry stands still")
room("OrganicZone_C1", {"W": "OrganicZone_B1", "E": "OrganicZone_D1"},
     [("Enemy_Dash", 300, 200), ("Key_EarthFragment", 450, -200), ("Pot", -450, -200)],
     doors={"E": "DoorRight_Key"}, pits=[(5, 3)],
     note="the east door needs the standard key of A1")
room("OrganicZone_D1", {"W": "OrganicZone_C1", "E": "OrganicZone_E1"},
     [("Enemy_Spitter_Burst", 0, 200), ("Swirl_Turret", -400, 250), ("HealthPack", 450, -250),
      ("EnergyOrb", -690, -370)],
     note="the energy orb hovers in a corner, outside the tracker's circle")
room("OrganicZone_E1", {"W": "OrganicZone_D1", "S": "OrganicZone_E2"},
     [("Enemy_Spitter_Fast", -200, 200), ("Key_EarthFragment", 450, 250), ("Pot_Orb", -690, -370)],
     pits=[(11, 2), (12, 2)])
room("OrganicZone_E2", {"N": "OrganicZone_E1", "E": "OrganicZone_F2_WELL"},
     [("Enemy_Dash", -300, 150), ("Enemy_Spitter", 300, 200), ("Pot", -450, -250)],
     doors={"E": "DoorRight_EarthKey"}, note="the east door opens with three Earth fragments")
room("OrganicZone_F2_WELL", {"W": "OrganicZone_E2", "E": "RuinZone_G2"},
     [("Well", 0, 100)] + [("Rock", 640, y) for y in (-90, -30, 30, 90)],
     note="the Earth well; rocks, broken only by Earth shots, close the way east")

# Ruin zone: four rooms in a loop around G2, the Fire well south of it.
room("RuinZone_G2", {"W": "OrganicZone_F2_WELL", "N": "RuinZone_G1", "E": "RuinZone_H2", "S": "RuinZone_G3_WELL"},
     [("Enemy_Spitter", -300, 200), ("Brazier", -500, -250), ("Brazier", 500, -250), ("PlacedFire", 0, 150)],
     doors={"S": "DoorDown_FireKey"}, note="the south door opens with three Fire fragments")
room("RuinZone_G1", {"S": "RuinZone_G2", "E": "RuinZone_H1"},
     [("Enemy_Dash", -300, 150), ("Enemy_Dash", 300, 150), ("Key_FireFragment", -450, 250),
      ("Key_Standard", 450, -250), ("Brazier", 0, 250)],
     note="the key opens the west door of H2")
room("RuinZone_H1", {"W": "RuinZone_G1", "S": "RuinZone_H2"},
     [("Enemy_Spitter_Burst", 250, 200), ("Swirl_Turret", -300, 250), ("GemSpawner_Fire", 0, 100),
      ("Pot_Orb", 690, 370)],
     pits=[(2, 6), (3, 6)], note="the spawner gives a Fire fragment once the room is clear")
room("RuinZone_H2", {"N": "RuinZone_H1", "W": "RuinZone_G2"},
     [("Enemy_Spitter_Fast", 250, 150), ("Key_FireFragment", 450, 200), ("Pot", -450, 250), ("Rock", 300, -150)],
     doors={"W": "DoorLeft_Key"}, note="the west door back to G2 needs the key of G1")
room("RuinZone_G3_WELL", {"N": "RuinZone_G2", "E": "AncientZone_H3"},
     [("Well", 0, 50), ("PlacedFire", -300, 200), ("PlacedFire", 300, 200)],
     note="the Fire well")

# Ancient zone: three rooms, the final well south of H3.
room("AncientZone_H3", {"W": "RuinZone_G3_WELL", "E": "AncientZone_I3", "S": "AncientZone_H4"},
     [("Enemy_Spitter", -250, 200), ("Enemy_Spitter_Fast", 250, 200), ("GemSpawner_Normal", 0, 100),
      ("Brazier", -500, -250)],
     doors={"S": "DoorDown_NormalKey"}, note="the south door opens with three Normal fragments")
room("AncientZone_I3", {"W": "AncientZone_H3", "E": "AncientZone_J3"},
     [("Enemy_Dash_Tough", 200, 200), ("Swirl_Turret", -350, 250), ("Key_NormalFragment", 450, -200),
      ("HealthPack", -450, -200)],
     pits=[(8, 3), (9, 3)])
room("AncientZone_J3", {"W": "AncientZone_I3"},
     [("DesTesting_BigBossEnemy", 200, 150), ("Boss_Module", 350, 150), ("Boss_Module", 50, 150),
      ("Key_NormalFragment", 450, -250), ("HealthPack", -450, -250), ("Enemy_Spitter_Burst", -300, 250)],
     note="the boss with two modules")
room("AncientZone_H4", {"N": "AncientZone_H3"}, [("Well", 0, 100)], note="the final well: its portal ends the game")

HUD = ["HUD_Heart_0", "HUD_Heart_1", "HUD_Heart_2", "HUD_Heart_3", "HUD_Heart_4", "HUD_Key",
       "HUD_Fragment_Earth", "HUD_Fragment_Fire", "HUD_Fragment_Normal", "HUD_Gems", "HUD_Weapon",
       "HUD_EnergyBarBackground", "HUD_EnergyBar"]

_archetypes = {}


def archetype(name):
    if name not in _archetypes:
        _archetypes[name] = read_archetype(name)
    return _archetypes[name]


def element(arch, obj_name, x, y, tile=-1, level_name=None):
    a = archetype(arch)
    t = component(a, "TransformComponent")
    scale = t.get("scale", [1.0, 1.0])
    dynamic = t.get("Dynamic Z", True)
    has_sprite = any(c["componentName"] == "SpriteComponent" for c in a["Components"])
    if dynamic and has_sprite:
        # The depth the game gives a drawn object: the y of its sprite's lower edge.
        z = math.trunc(f32(f32(y) - f32(0.5 * f32(107.0 * f32(scale[1])))))
    else:
        z = t.get("Z", 0)
    e = {
        "object": arch,
        "objName": obj_name,
        "locked": False,
        "tile": tile,
        "TransformComponent": {
            "rotation": t.get("rotation", 0.0),
            "scale": list(scale),
            "translation": [float(x), float(y)],
            "z": z,
            "DynamicZ": dynamic,
        },
    }
    if level_name is not None:
        e["TileLevelSwitchBehaviorComponent"] = {"Level Name": level_name}
    for c in a["Components"]:
        if c["componentName"] == "LightSourceComponent":
            # The writer gives each light its instance values: the archetype's, here.
            e["LightSourceComponent"] = {k: c[k] for k in ("Radius", "Luminosity", "Color", "Flicker", "On")}
            break
    return e


def floor_pieces(name, r):
    prefix = ZONES[r["zone"]][0]
    pit_tiles = {grid_tile(x, y) for x, y in r["pits"]}
    out = []
    for tile in range(GRID_ROWS * GRID_COLUMNS):
        row, col = divmod(tile, GRID_COLUMNS)
        north, south, west, east = row == 0, row == GRID_ROWS - 1, col == 0, col == GRID_COLUMNS - 1
        if tile in pit_tiles:
            piece = "PitTile"
        elif north and west:
            piece = "EdgeNW"
        elif north and east:
            piece = "EdgeNE"
        elif south and west:
            piece = "EdgeSW"
        elif south and east:
            piece = "EdgeSE"
        elif north:
            piece = "EdgeN"
        elif south:
            piece = "EdgeS"
        elif west:
            piece = "EdgeW"
        elif east:
            piece = "EdgeE"
        elif row == 4 and 2 <= col <= 16:
            piece = "FloorPath"  # a path across the room between the side doors
        elif (row * 7 + col * 3 + len(name)) % 11 == 0:
            piece = "FloorDetail"
        elif (row * 5 + col * 2 + len(name)) % 13 == 0:
            piece = "Rune" if r["zone"] == "AncientZone" else "FloorB"
        else:
            piece = "Floor"
        x, y = grid_position(tile)
        arch = prefix + "_" + piece
        out.append(element(arch, "%s_%d" % (arch, tile), x, y, tile))
    return out


def level(name, r):
    objects = [{"object": "CameraMain", "objName": "CameraMain", "locked": False, "tile": -1,
                "TransformComponent": camera_transform()}]
    objects += floor_pieces(name, r)
    for x, y in r["pits"]:
        objects.append(element("Pit", "Pit_%d" % grid_tile(x, y), x, y))
    objects.append(element("Tracker", "Tracker", 0, 0))
    for side, target in r["exits"].items():
        door = r["doors"].get(side, "Door" + SIDE_NAMES[side])
        dx, dy = DOOR_AT[side]
        objects.append(element(door, "Door" + SIDE_NAMES[side], dx, dy))
        ex, ey = EXIT_AT[side]
        objects.append(element("SwitchLevelTile", "NextLevelTrigger_" + SIDE_NAMES[side], ex, ey,
                               level_name=target))
    counts = {}
    for arch, x, y in r["things"]:
        counts[arch] = counts.get(arch, 0) + 1
        obj_name = arch if arch in ("DesTesting_BigBossEnemy",) else "%s_%d" % (arch, counts[arch])
        objects.append(element(arch, obj_name, x, y))
    objects.append(element("Player", "Player", 0, -300))
    objects.append(element("GunGem", "GunGem", 0, -300))
    for h in HUD:
        objects.append(element(h, h, 0, 0))
    return {
        "name": name,
        "map": ZONES[r["zone"]][1],
        "mapWidth": 0,
        "mapHeight": 0,
        "tileWidth": 128,
        "tileHeight": 128,
        "tiles": [],
        "objects": objects,
    }


# ---------------------------------------------------------------------------------------------
# The doors' tracker: a room's doors open only once nothing holding the counted word is left in
# the tracker's circle. Enemies die and enemy shots run out; anything else holding the word (an
# energy orb, which stays when touched) must never come into the circle, neither placed nor
# dropped by a pot, given by a spawner or dropped by an enemy (anywhere the enemy goes).

COUNTED = "Enemy"  # the word the doors ask the tracker for
# The keys naming the objects another one brings into its room.
BRINGS = ("Object to Spawn", "Projectile Type", "ProjectileToFire", "Bullet Object", "Fire Bullet", "Earth Bullet")


def components(name):
    return {c["componentName"]: c for c in archetype(name)["Components"]}


def counted(name):
    """True when the tracker's count of the counted word includes objects of this archetype."""
    return COUNTED[:-2] in name[:-1]


def leaves(name):
    """True when an object of this archetype goes away by itself or by the player's shots."""
    cs = components(name)
    enemy = any(k in cs for k in ("EnemyBehaviorComponent", "EnemyDashBehaviorComponent",
                                  "EnemyModuleBehaviorComponent", "EnemySwirlTurretBehaviorComponent"))
    return enemy or "ProjectileBehaviorComponent" in cs  # a shot's flight time runs out


def brought(name, seen=()):
    """The archetypes an object of this archetype can bring into the room, itself first."""
    out = [name]
    for c in archetype(name)["Components"]:
        names = [c[k] for k in BRINGS if isinstance(c.get(k), str) and c[k]]
        names += [drop[0] for drop in c.get("Names and Chances", [])]
        for n in names:
            if n not in seen and n != name:
                out += brought(n, seen + (name,))
    return out


def reach(name):
    """How far from its place an object of this archetype can be counted: its collider and its hover."""
    cs = components(name)
    radius = float(cs["CircleColliderComponent"]["radius"]) if "CircleColliderComponent" in cs else None
    if radius is None:
        return None  # no collider, never counted
    hover = float(cs["EnergyOrbBehaviorComponent"]["HoverAmount"]) / 2 if "EnergyOrbBehaviorComponent" in cs else 0.0
    return radius + hover


def check_tracker(name, r):
    circle = float(components("Tracker")["CircleColliderComponent"]["radius"])
    for arch, x, y in r["things"]:
        for b in brought(arch):
            extent = reach(b)
            carried = b != arch and leaves(arch)  # by a walking enemy
            if counted(b) and not leaves(b) and extent is not None and (carried or math.hypot(x, y) <= circle + extent):
                raise SystemExit("%s: %s at (%d, %d) brings %s, which the tracker counts and which never leaves"
                                 % (name, arch, x, y, b))


def camera_transform():
    return {"rotation": 0.0, "scale": [1.0, 1.0], "translation": [0.0, 0.0], "z": 0, "DynamicZ": True}


# ---------------------------------------------------------------------------------------------
# The plan


def window_point(x, y):
    """A world point as a pixel of the 640 x 360 window the end-to-end tests use."""
    return round((x + 960) / 3), round((540 - y) / 3)


def plan():
    lines = [
        "# The world plan",
        "",
        "Written by `tools/make_world.py` together with the level files; edit the generator, not this",
        "file. Rooms are named `<Zone>_<column><row>[_WELL]` and read as one grid map: east is the next",
        "column letter, south the next row number. Each exit sits beyond its side's entry point, past",
        "the side-centre gap of the room's door of that side: west (-800, 0), east (800, 0), north",
        "(0, 490), south (0, -490). The player enters a room at (690, 0), (-690, 0), (0, -370) or",
        "(0, 370), from the menus, the selector and a death at (0, -370), and respawns at (0, -300).",
        "",
        "Fragments: three Earth in the Organic rooms, three Fire in the Ruin rooms, three Normal in the",
        "Ancient rooms, placed or given by a gem spawner once its room is clear, none in a well room",
        "and none from a pot. Each well room is entered only through a door locked on its kind in the",
        "room before it (three fragments needed).",
        "",
        "| level | zone | exits | enemies | pickups | doors and keys | well | notes |",
        "|---|---|---|---|---|---|---|---|",
    ]
    enemy_words = ("Enemy", "Turret", "Boss_Module", "BigBoss")
    pickup_words = ("Key_", "HealthPack", "EnergyOrb", "GemSpawner", "Pot")
    for name, r in ROOMS.items():
        exits = ", ".join("%s: %s" % (side, t) for side, t in r["exits"].items())
        enemies = ", ".join("%s (%d, %d)" % (a, x, y) for a, x, y in r["things"] if any(w in a for w in enemy_words))
        pickups = ", ".join("%s (%d, %d)" % (a, x, y) for a, x, y in r["things"]
                            if any(w in a for w in pickup_words))
        doors = ", ".join("%s: %s" % (side, r["doors"].get(side, "Door" + SIDE_NAMES[side])) for side in r["exits"])
        well = "yes" if any(a == "Well" for a, _, _ in r["things"]) else ""
        notes = r["note"]
        if r["pits"]:
            notes += ("; " if notes else "") + "pits at " + ", ".join("(%d, %d)" % p for p in r["pits"])
        props = [a for a, _, _ in r["things"] if a in ("Rock", "Brazier", "PlacedFire")]
        if props:
            notes += ("; " if notes else "") + "props: " + ", ".join(sorted(set(props)))
        lines.append("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, r["zone"], exits, enemies or "none", pickups or "none", doors, well, notes))
    lines += [
        "",
        "Other levels (from the menus and particle work):",
        "",
        "| level | what | leads to |",
        "|---|---|---|",
        "| Logo1 | first logo screen, shown first | Logo2 by itself or on Space |",
        "| Logo2 | second logo screen | MainMenu |",
        "| MainMenu | PLAY, EDITOR, CREDITS, QUIT | PLAY: OrganicZone_A1; EDITOR: ParticleTest in the editor; CREDITS: Credits1 |",
        "| Credits1, Credits2 | credits pages | Credits2, then MainMenu |",
        "| WinScreen | after the final portal | PLAY AGAIN: OrganicZone_A1; MAIN MENU: MainMenu |",
        "| ParticleTest | particle showcase, the editor's first level | none |",
        "",
        "The way through: A1 (key, pot) - B1 (Earth fragment from the spawner) - C1 (Earth fragment;",
        "the key opens the east door) - D1 - E1 (Earth fragment) - E2 - F2_WELL (Earth well; the Earth",
        "gun breaks the rocks) - G2 - G1 (Fire fragment, key) - H1 (Fire fragment from the spawner) -",
        "H2 (Fire fragment; the key opens the west door) - G2 - G3_WELL (Fire well) - H3 (Normal",
        "fragment from the spawner) - I3 (Normal fragment) - J3 (boss, Normal fragment) - H3 - H4",
        "(final well, portal, WinScreen).",
        "",
        "## Playthrough points",
        "",
        "World points and the pixels of the 640 x 360 window the end-to-end playthrough runs in",
        "(window x = (x + 960) / 3, y = (540 - y) / 3).",
        "",
        "| what | level | world point | window pixel |",
        "|---|---|---|---|",
    ]
    points = [
        ("player start", "OrganicZone_A1", (0, -300)),
        ("pot (a health pack inside)", "OrganicZone_A1", (-300, -300)),
        ("standard key, on the line up right from the start", "OrganicZone_A1", (200, -100)),
        ("east exit, past the door gap", "OrganicZone_A1", (800, 0)),
        ("key display", "HUD", (-890, 400)),
        ("Earth fragment display", "HUD", (-818, 400)),
        ("weapon display (the gun's gem)", "HUD", (850, -440)),
        ("sentry spitter", "OrganicZone_B1", (-250, 150)),
        ("west door, closed", "OrganicZone_B1", (-720, 0)),
        ("gem spawner (Earth fragment), on the line right from the west entry", "OrganicZone_B1", (0, 0)),
        ("Earth well", "OrganicZone_F2_WELL", (0, 100)),
        ("rocks before the east exit", "OrganicZone_F2_WELL", (640, 0)),
        ("final well", "AncientZone_H4", (0, 100)),
    ]
    for what, lvl, (x, y) in points:
        wx, wy = window_point(x, y)
        lines.append("| %s | %s | (%d, %d) | (%d, %d) |" % (what, lvl, x, y, wx, wy))
    lines.append("")
    return "\n".join(lines)


def main():
    written = 0
    palette = []
    for zone, (prefix, tileset) in ZONES.items():
        for piece in PIECES:
            a = piece_archetype(prefix, piece, tileset)
            write(os.path.join(ARCH, a["name"] + ".json"), a)
            palette.append(a["name"])
            written += 1
    for base, name, changes in VARIANTS:
        write(os.path.join(ARCH, name + ".json"), variant(base, name, changes))
        written += 1
    for name, r in ROOMS.items():
        for side, target in r["exits"].items():
            back = ROOMS.get(target)
            if back is not None and back["exits"].get(OPPOSITE[side]) != name:
                raise SystemExit("%s: the %s exit leads to %s, which has no way back" % (name, side, target))
        check_tracker(name, r)
        write(os.path.join(LEVELS, name + ".json"), level(name, r))
        written += 1
    with open(os.path.join(DATA, "Source", "Tileset.txt"), "w", newline="\n") as f:
        f.write("".join(p + "\n" for p in palette))
    with open(os.path.join(DATA, "WORLD.md"), "w", newline="\n") as f:
        f.write(plan())
    print("wrote %d files" % written)


if __name__ == "__main__":
    main()
