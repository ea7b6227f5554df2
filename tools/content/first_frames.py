"""The sprite region of every animated archetype: an object's sprite shows the frame its animation
starts on, so that where no animation runs (the level editor, a prototype's preview) it shows one
frame and not the whole sheet squashed into the sprite.

The frame is the one the game shows first: for a grid sheet ("SimpleAnimationComponent") the cell
of its "Current Frame"; for atlas animations the first region of the animation the
"AnimationManagerComponent" starts with ("Current Animation"), read from its ".atlas" file. Only
the sprite's "u" and "v" change in a file, and only their numbers: every other byte stays as it is.
"""

import json
import os
import re
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def number(x):
    """A float as the game's writer writes it: widened to double, shortest round-trip digits."""
    return repr(f32(x))


def components(archetype, class_name):
    return [c for c in archetype["Components"] if c.get("componentName") == class_name]


def atlas_region(data_dir, sheet):
    """The first region of a sheet's atlas as (u min, v min, u max, v max), or None."""
    path = os.path.join(data_dir, sheet.replace("\\", "/"))
    atlas = os.path.splitext(path)[0] + ".atlas"
    if not os.path.exists(atlas):
        return None
    with open(atlas, encoding="utf-8") as f:
        lines = f.read().split("\n")
    width, height = (int(n) for n in lines[2].split(":")[1].split(","))
    x, y = (int(n) for n in lines[8].split(":")[1].split(","))
    w, h = (int(n) for n in lines[9].split(":")[1].split(","))
    return (f32(x / width), f32((height - y - h) / height), f32((x + w) / width), f32((height - y) / height))


def grid_cell(simple):
    rows, columns = simple.get("Number of Rows", 1), simple.get("Number of Column", 1)
    if rows < 1 or columns < 1:
        return (0.0, 0.0, 1.0, 1.0)
    frame = simple.get("Current Frame", 1)
    if frame < 1 or frame > rows * columns:
        frame = 1
    r, c = divmod(frame - 1, columns)
    row = rows - r - 1
    return (f32(c / columns), f32(row / rows), f32((c + 1) / columns), f32((row + 1) / rows))


def first_frame(data_dir, archetype):
    """The region the archetype's animation starts on, or None when it has no animation."""
    for manager in components(archetype, "AnimationManagerComponent"):
        for animation in components(archetype, "AnimationComponent"):
            if animation.get("name") == manager.get("Current Animation") and animation.get("Animation Filepath"):
                region = atlas_region(data_dir, animation["Animation Filepath"])
                if region:
                    return region
    for simple in components(archetype, "SimpleAnimationComponent"):
        return grid_cell(simple)
    return None


VECTOR = r'("%s": \[\s*)([-0-9.e]+)(,\s*)([-0-9.e]+)(\s*\])'


def with_region(text, region):
    """The file's text with its sprite's "u" and "v" numbers replaced."""
    start = text.index('"componentName": "SpriteComponent"')
    end = text.find('"componentName"', start + 1)
    end = len(text) if end < 0 else end
    sprite = text[start:end]
    for key, (a, b) in (("u", region[0:2]), ("v", region[2:4])):
        sprite, n = re.subn(VECTOR % key, lambda m: m.group(1) + number(a) + m.group(3) + number(b) + m.group(5),
                            sprite, count=1)
        if n != 1:
            raise ValueError("the sprite has no \"%s\"" % key)
    return text[:start] + sprite + text[end:]


def build(data_dir):
    """Rewrites the sprite regions of the animated archetypes below data_dir; returns how many
    files changed. Nothing when the folder holds no archetypes."""
    folder = os.path.join(data_dir, "GameObjectArchetypes")
    if not os.path.isdir(folder):
        return 0
    changed = 0
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        archetype = json.loads(text)
        if not components(archetype, "SpriteComponent"):
            continue
        region = first_frame(data_dir, archetype)
        if region is None:
            continue
        new = with_region(text, region)
        if new != text:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(new)
            changed += 1
    return changed
