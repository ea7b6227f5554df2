"""The level editor's own archetypes: the drag selector, the object handle, the grid tile, and the
four plain tiles of the first tileset that the editor's tests paint with.

They are written in the game's writer form, the bytes the game's archetype writer gives for them
(the content check reads every archetype and writes it again through the game to compare):
four-space pretty JSON, every property of every component in registration order, no line break
at the end. A float is written as the double of its single-precision value: a value without a
short binary form is given with the text the writer gives it (Written), every other float must
be short and exact.
"""

import os

# The writer form of the world's files (tools/make_world.py): its dump, and its float that keeps
# the text it was given.
from make_world import Raw as Written, dump

ARCHETYPES = "GameObjectArchetypes"


# The single-precision scales of the tools, as the writer writes them.
SCALE_TILE = Written("0.7200000286102295")
SCALE_HANDLE = Written("0.30000001192092898")


def floats(*values):
    return [v if isinstance(v, Written) else float(v) for v in values]


def transform(scale, z):
    return {"componentName": "TransformComponent", "name": "Transform", "rotation": 0.0,
            "scale": floats(scale, scale), "translation": floats(0.0, 0.0), "Z": z, "Dynamic Z": False}


def sprite(path, u=(0.0, 0.0), v=(1.0, 1.0)):
    return {"componentName": "SpriteComponent", "name": "Sprite", "Current Sprite Path": path,
            "u": floats(*u), "v": floats(*v), "Tint": floats(1.0, 1.0, 1.0, 1.0), "Shader": "LightReceiver"}


def menu(half):
    return {"componentName": "MenuComponent", "name": "Menu", "HalfSize": floats(half, half),
            "Left Click": "", "Right Click": ""}


def archetype(name, components):
    return {"name": name, "locked": False, "tile": -1, "Components": components}


def editor_tool(name, scale, z, image, behaviour):
    return archetype(name, [transform(scale, z), sprite("ArtAssets\\UI_LevelEditor\\" + image), menu(38.5),
                            behaviour])


def plain_tile(name, u, v):
    return archetype(name, [transform(SCALE_TILE, 1000), sprite("ArtAssets\\EV_TileSets\\EV_tileSet_01.png", u, v)])


def archetypes():
    yield editor_tool("Selector", SCALE_TILE, 1100, "UI_selector.png",
                      {"componentName": "SelectorBehaviorComponent", "name": "SelectorBehavior"})
    yield editor_tool("LevelEditorObjectSelector", SCALE_HANDLE, 1090, "UI_objectSelector.png",
                      {"componentName": "LevelEditorObjectSelectorBehavior",
                       "name": "LevelEditorObjectSelectorBehavior"})
    yield editor_tool("MapEditorTile", SCALE_TILE, 1080, "UI_gridTile.png",
                      {"componentName": "MapEditorTileBehavior", "name": "MapEditorTileBehavior",
                       "TilesetFilepath": "", "hasWall": False})
    # Cells of the first tileset's eight by four grid, by their u/v corners.
    yield plain_tile("Tile_Floor", (0.0, 0.75), (0.125, 1.0))
    yield plain_tile("Tile_FloorCracked", (0.75, 0.75), (0.875, 1.0))
    yield plain_tile("Tile_Wall", (0.125, 0.5), (0.25, 0.75))
    yield plain_tile("Tile_Pit", (0.0, 0.0), (0.125, 0.25))


def build(out):
    for item in archetypes():
        path = out.path(os.path.join(ARCHETYPES, item["name"] + ".json"))
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(dump(item))
