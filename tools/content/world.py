"""The world: three zone tilesets and the props (doors, keys, fragments, pots, rocks, braziers,
health packs, energy orbs, the well, its orbs and the final portal)."""

import math

import numpy as np
from PIL import Image

from .common import (OUTLINE, canvas, dither_mask, draw, hexc, mix, outline, paste, radial_glow, rng,
                     shadow_ellipse, tint_towards, upscale)
from .player import gem_shape

S = 4
T = 32  # low-resolution tile size (stored at 128)

ZONES = {
    "organic": dict(
        floor=[hexc("#2d5a3a"), hexc("#3b7045"), hexc("#4f8a4f"), hexc("#6aa85a")],
        dirt=[hexc("#4a3a2a"), hexc("#5e4a34"), hexc("#7a6244")],
        wall=[hexc("#2a3430"), hexc("#3e4c44"), hexc("#56685a"), hexc("#7a8c72")],
        top=[hexc("#2f6a3a"), hexc("#4f8a4f"), hexc("#7ab85e")],
        accent=[hexc("#e8d06a"), hexc("#d86aa0"), hexc("#f4f0d8")],
        pit=[hexc("#060a08"), hexc("#0e1812"), hexc("#1a2a20")],
    ),
    "ruin": dict(
        floor=[hexc("#6e6150"), hexc("#8a7a62"), hexc("#a08e70"), hexc("#b8a684")],
        dirt=[hexc("#4e4438"), hexc("#5e5244"), hexc("#6e6150")],
        wall=[hexc("#34323e"), hexc("#5c5866"), hexc("#7a7684"), hexc("#9a96a2")],
        top=[hexc("#6a6676"), hexc("#8a8696"), hexc("#aaa6b4")],
        accent=[hexc("#6a8040"), hexc("#8aa050"), hexc("#c8b890")],
        pit=[hexc("#08070a"), hexc("#121016"), hexc("#1e1a22")],
    ),
    "ancient": dict(
        floor=[hexc("#22223c"), hexc("#2e2e52"), hexc("#3c3c68"), hexc("#50508a")],
        dirt=[hexc("#1a1a30"), hexc("#22223c"), hexc("#2e2e52")],
        wall=[hexc("#1e1630"), hexc("#34284a"), hexc("#4a3a66"), hexc("#6a588c")],
        top=[hexc("#3a2e58"), hexc("#54467a"), hexc("#7a6aa2")],
        accent=[hexc("#d9a441"), hexc("#5ff0c8"), hexc("#f4e4b0")],
        pit=[hexc("#04030a"), hexc("#0a0818"), hexc("#181430")],
    ),
}

TILE_NAMES = [
    "floor_1", "floor_2", "floor_3", "floor_4", "floor_detail_1", "floor_detail_2", "floor_cracked", "floor_path",
    "wall_top", "wall_face", "wall_face_2", "wall_left", "wall_right", "wall_corner_left", "wall_corner_right",
    "wall_foot",
    "edge_N", "edge_S", "edge_W", "edge_E", "edge_NW", "edge_NE", "edge_SW", "edge_SE",
    "pit", "pit_N", "pit_S", "pit_W", "pit_E", "pit_NW", "pit_NE", "floor_rune",
]


def _arr(img):
    return np.asarray(img).copy()


def _img(a):
    return Image.fromarray(a, "RGBA")


def pnoise(r, size=T, cells=(4, 8), weights=(0.65, 0.35)):
    """Periodic value noise in [0, 1] that wraps around the tile, so tiles join without seams."""
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64)
    total = np.zeros((size, size))
    for c, wgt in zip(cells, weights):
        g = r.random((c, c))
        u, v = xx * c / size, yy * c / size
        i0, j0 = np.floor(u).astype(int), np.floor(v).astype(int)
        fu, fv = u - i0, v - j0
        fu, fv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
        i1, j1 = (i0 + 1) % c, (j0 + 1) % c
        i0, j0 = i0 % c, j0 % c
        top = g[j0, i0] * (1 - fu) + g[j0, i1] * fu
        bot = g[j1, i0] * (1 - fu) + g[j1, i1] * fu
        total += wgt * (top * (1 - fv) + bot * fv)
    return (total - total.min()) / (total.max() - total.min() + 1e-9)


def noise_floor(z, seed, variant, zone="ruin"):
    """A floor tile: base colour with dithered mottling and flecks; features never cross edges,
    so every floor tile fits next to every other."""
    r = rng(seed)
    f = z["floor"]
    a = np.zeros((T, T, 4), np.uint8)
    a[:] = f[1]
    n = pnoise(r)
    a[(n > 0.72) | ((n > 0.55) & dither_mask(T, T, 0.5))] = f[2]
    a[(n < 0.22) | ((n < 0.35) & dither_mask(T, T, 0.5, 1, 2))] = f[0]
    if zone == "organic":
        for _ in range(14 + variant * 2):
            x, y = int(r.integers(0, T)), int(r.integers(1, T))
            c = f[3] if n[y, x] > 0.5 else f[2]
            a[y, x] = c
            a[y - 1, (x + int(r.integers(-1, 2))) % T] = c
    for _ in range(8 + variant * 3):
        x, y = r.integers(0, T), r.integers(0, T)
        a[y, x] = f[3] if r.random() < 0.5 else f[0]
    return _img(a)


def decorate(z, zone, img, seed, kind):
    r = rng(seed)
    d = draw(img)
    if zone == "organic":
        if kind in ("detail_1", "detail_2"):
            for _ in range(6 if kind == "detail_1" else 3):
                x, y = int(r.integers(3, T - 4)), int(r.integers(4, T - 3))
                d.line([(x, y), (x - 1, y - 2)], fill=z["top"][2])
                d.line([(x + 1, y), (x + 2, y - 3)], fill=z["top"][1])
                d.line([(x + 2, y), (x + 3, y - 1)], fill=z["top"][2])
            if kind == "detail_2":
                for _ in range(4):
                    x, y = int(r.integers(4, T - 4)), int(r.integers(4, T - 4))
                    c = z["accent"][int(r.integers(0, 2))]
                    d.point([(x, y - 1), (x - 1, y), (x + 1, y), (x, y + 1)], fill=c)
                    d.point([(x, y)], fill=z["accent"][2])
        elif kind == "cracked":
            for _ in range(3):
                x, y = int(r.integers(6, T - 6)), int(r.integers(6, T - 6))
                d.ellipse([x - 3, y - 2, x + 3, y + 2], fill=z["dirt"][1])
                d.point([(x - 1, y - 1)], fill=z["dirt"][2])
        elif kind == "path":
            d.rectangle([0, 9, T - 1, 22], fill=z["dirt"][1])
            for x in range(0, T, 1):
                if r.random() < 0.5:
                    d.point([(x, 9)], fill=z["floor"][2])
                if r.random() < 0.5:
                    d.point([(x, 22)], fill=z["floor"][2])
            for _ in range(12):
                d.point([(int(r.integers(0, T)), int(r.integers(11, 21)))], fill=z["dirt"][2])
            for _ in range(8):
                d.point([(int(r.integers(0, T)), int(r.integers(11, 21)))], fill=z["dirt"][0])
        elif kind == "rune":
            d.ellipse([8, 8, 23, 23], outline=z["top"][2])
            d.ellipse([12, 12, 19, 19], fill=z["accent"][0])
            d.ellipse([13, 13, 18, 18], fill=z["accent"][2])
    else:
        # paved zones: slabs with joints along the tile edges (always the same, so tiles join)
        j = z["dirt"][0] if zone == "ruin" else z["floor"][0]
        d.line([(0, 0), (T - 1, 0)], fill=j)
        d.line([(0, 0), (0, T - 1)], fill=j)
        d.line([(0, 16), (T - 1, 16)], fill=j)
        d.line([(16, 0), (16, 15)], fill=j)
        d.line([(8, 17), (8, T - 1)], fill=j)
        d.line([(24, 17), (24, T - 1)], fill=j)
        hl = z["floor"][3]
        d.line([(1, 1), (15, 1)], fill=hl)
        d.line([(17, 1), (T - 1, 1)], fill=hl)
        if zone == "ruin":
            if kind in ("detail_1", "detail_2"):
                for _ in range(3 if kind == "detail_1" else 6):
                    x, y = int(r.integers(2, T - 3)), int(r.integers(2, T - 3))
                    d.point([(x, y), (x + 1, y), (x, y + 1)], fill=z["accent"][int(r.integers(0, 2))])
            if kind == "cracked":
                d.line([(4, 4), (9, 9), (8, 14), (13, 20), (12, 27)], fill=z["dirt"][0])
                d.line([(9, 9), (14, 8)], fill=z["dirt"][0])
                d.line([(20, 18), (26, 25)], fill=z["dirt"][0])
            if kind == "path":
                d.rectangle([2, 2, T - 3, T - 3], outline=z["floor"][0])
                d.rectangle([4, 4, T - 5, T - 5], fill=z["floor"][2])
            if kind == "rune":
                d.rectangle([6, 6, 25, 25], outline=z["dirt"][0])
                d.line([(10, 10), (21, 21)], fill=z["dirt"][0])
                d.line([(21, 10), (10, 21)], fill=z["dirt"][0])
                d.ellipse([13, 13, 18, 18], fill=z["accent"][0])
        else:
            gold, glow = z["accent"][0], z["accent"][1]
            if kind in ("detail_1", "detail_2"):
                d.point([(16, 16), (0, 16), (16, 0), (0, 0)], fill=gold)
                if kind == "detail_2":
                    d.polygon([(16, 20), (20, 24), (16, 28), (12, 24)], outline=gold)
            if kind == "cracked":
                d.line([(3, 5), (9, 11), (7, 18), (14, 26)], fill=z["dirt"][0])
                d.point([(9, 11), (7, 18)], fill=glow)
            if kind == "path":
                d.rectangle([0, 12, T - 1, 19], fill=z["floor"][0])
                d.line([(0, 12), (T - 1, 12)], fill=gold)
                d.line([(0, 19), (T - 1, 19)], fill=gold)
            if kind == "rune":
                d.ellipse([6, 6, 25, 25], outline=gold)
                d.ellipse([9, 9, 22, 22], outline=glow)
                for k in range(4):
                    a = k * math.pi / 2 + math.pi / 4
                    d.point([(round(15.5 + 8 * math.cos(a)), round(15.5 + 8 * math.sin(a)))], fill=glow)
                d.ellipse([14, 14, 17, 17], fill=glow)
    return img


def wall_face(z, zone, seed, variant=0):
    """The front of a wall, seen from the room: courses of blocks, light at the top."""
    r = rng(seed)
    w = z["wall"]
    img = canvas(T, T, w[1])
    d = draw(img)
    rows = 4
    h = T // rows
    for i in range(rows):
        y0 = i * h
        off = (i % 2) * 8 + variant * 4
        d.line([(0, y0), (T - 1, y0)], fill=w[0])
        for x in range(-16 + off, T, 16):
            d.line([(x, y0), (x, y0 + h - 1)], fill=w[0])
            d.line([(x + 1, y0 + 1), (x + 14, y0 + 1)], fill=w[2])
        for _ in range(5):
            d.point([(int(r.integers(0, T)), int(r.integers(y0 + 2, y0 + h)))], fill=w[0] if r.random() < 0.5 else w[2])
    if zone == "organic":
        # moss and roots hanging over the face
        for x in range(T):
            k = int(2 + 2 * math.sin(x * 0.7 + seed) + r.integers(0, 2))
            d.line([(x, 0), (x, k)], fill=z["top"][0])
        for _ in range(3 + variant * 2):
            x = int(r.integers(1, T - 1))
            ln = int(r.integers(5, 14))
            d.line([(x, 2), (x, ln)], fill=z["top"][1])
            d.point([(x, ln)], fill=z["accent"][0] if variant else z["top"][2])
    elif zone == "ancient":
        d.line([(0, 15), (T - 1, 15)], fill=z["accent"][0])
        if variant:
            d.rectangle([12, 4, 19, 12], outline=z["accent"][0])
            d.point([(15, 8), (16, 8)], fill=z["accent"][1])
    else:
        if variant:
            d.polygon([(20, 9), (26, 14), (22, 22), (18, 16)], fill=w[0])
            d.line([(20, 9), (18, 16)], fill=w[3])
    # darker foot where the wall meets the floor
    d.line([(0, T - 1), (T - 1, T - 1)], fill=w[0])
    return img


def wall_top(z, zone, seed):
    r = rng(seed)
    t = z["top"]
    a = np.zeros((T, T, 4), np.uint8)
    a[:] = t[1]
    n = pnoise(r, cells=(4, 16), weights=(0.5, 0.5))
    a[(n > 0.7) | ((n > 0.55) & dither_mask(T, T, 0.4))] = t[2]
    a[(n < 0.25) | ((n < 0.4) & dither_mask(T, T, 0.4, 2, 1))] = t[0]
    img = _img(a)
    d = draw(img)
    if zone == "organic":
        for _ in range(8):
            x, y = int(r.integers(1, T - 2)), int(r.integers(1, T - 2))
            d.point([(x, y), (x + 1, y)], fill=t[2])
    elif zone == "ruin":
        d.line([(0, 15), (T - 1, 15)], fill=t[0])
        d.line([(10, 0), (10, 15)], fill=t[0])
        d.line([(24, 16), (24, T - 1)], fill=t[0])
    else:
        d.rectangle([3, 3, T - 4, T - 4], outline=z["accent"][0])
        d.point([(15, 15), (16, 16)], fill=z["accent"][1])
    return img


def wall_side(z, zone, seed, side):
    """The left or right end of a wall run: top surface with the face turning away."""
    img = wall_top(z, zone, seed)
    d = draw(img)
    w = z["wall"]
    if side == "left":
        d.rectangle([0, 0, 5, T - 1], fill=w[1])
        d.line([(5, 0), (5, T - 1)], fill=w[0])
        d.line([(0, 0), (0, T - 1)], fill=w[2])
    else:
        d.rectangle([T - 6, 0, T - 1, T - 1], fill=w[1])
        d.line([(T - 6, 0), (T - 6, T - 1)], fill=w[0])
        d.line([(T - 1, 0), (T - 1, T - 1)], fill=w[2])
    return img


def wall_corner(z, zone, seed, side):
    face = wall_face(z, zone, seed)
    top = wall_top(z, zone, seed + 1)
    img = canvas(T, T)
    img.paste(top.crop((0, 0, T, 14)), (0, 0))
    img.paste(face.crop((0, 0, T, T - 14)), (0, 14))
    d = draw(img)
    d.line([(0, 14), (T - 1, 14)], fill=z["wall"][0])
    if side == "left":
        d.rectangle([0, 0, 4, T - 1], fill=z["wall"][1])
        d.line([(4, 0), (4, T - 1)], fill=z["wall"][0])
    else:
        d.rectangle([T - 5, 0, T - 1, T - 1], fill=z["wall"][1])
        d.line([(T - 5, 0), (T - 5, T - 1)], fill=z["wall"][0])
    return img


def wall_foot(z, zone, seed):
    """Floor right below a wall, in the wall's shadow."""
    img = noise_floor(z, seed, 0, zone)
    if zone != "organic":
        img = decorate(z, zone, img, seed, "plain")
    a = _arr(img)
    dark = np.array(z["pit"][1], np.float32)
    for y in range(10):
        t = (1 - y / 10.0) * 0.55
        m = dither_mask(1, T, 1 - y / 10.0, 0, y)[0]
        row = a[y].astype(np.float32)
        row[:, :3] = row[:, :3] * (1 - t) + dark[:3] * t
        a[y] = row.astype(np.uint8)
        if y < 3:
            a[y, m] = z["wall"][0]
    return _img(a)


def edge(z, zone, seed, sides):
    """Floor whose named sides end in a raised rim (the border of a room or ledge)."""
    img = noise_floor(z, seed, 0, zone)
    if zone != "organic":
        img = decorate(z, zone, img, seed, "plain")
    d = draw(img)
    w = z["wall"][:3] + [z["wall"][3]]
    w = [w[0], w[2], w[3]]
    rim = 4
    for s in sides:
        if s == "N":
            d.rectangle([0, 0, T - 1, rim - 1], fill=w[1])
            d.line([(0, rim), (T - 1, rim)], fill=w[0])
            d.line([(0, 0), (T - 1, 0)], fill=w[2])
        if s == "S":
            d.rectangle([0, T - rim, T - 1, T - 1], fill=w[1])
            d.line([(0, T - rim - 1), (T - 1, T - rim - 1)], fill=w[2])
            d.line([(0, T - 1), (T - 1, T - 1)], fill=w[0])
        if s == "W":
            d.rectangle([0, 0, rim - 1, T - 1], fill=w[1])
            d.line([(rim, 0), (rim, T - 1)], fill=w[0])
            d.line([(0, 0), (0, T - 1)], fill=w[2])
        if s == "E":
            d.rectangle([T - rim, 0, T - 1, T - 1], fill=w[1])
            d.line([(T - rim - 1, 0), (T - rim - 1, T - 1)], fill=w[0])
            d.line([(T - 1, 0), (T - 1, T - 1)], fill=w[2])
    if zone == "organic":
        r = rng(seed + 5)
        for _ in range(10 * len(sides)):
            x, y = int(r.integers(0, T)), int(r.integers(0, T))
            near = (("N" in sides and y < rim) or ("S" in sides and y >= T - rim) or
                    ("W" in sides and x < rim) or ("E" in sides and x >= T - rim))
            if near:
                d.point([(x, y)], fill=z["top"][int(r.integers(1, 3))])
    return img


def pit(z, zone, seed, sides=""):
    """A pit: darkness with faint depth specks; the named sides show the cliff face of the floor."""
    r = rng(seed)
    p = z["pit"]
    a = np.zeros((T, T, 4), np.uint8)
    a[:] = p[0]
    a[dither_mask(T, T, 0.12)] = p[1]
    img = _img(a)
    d = draw(img)
    for _ in range(5):
        d.point([(int(r.integers(0, T)), int(r.integers(0, T)))], fill=p[2] if zone != "ancient" else z["accent"][2])
    w = z["wall"]
    depth = 9
    for s in sides:
        if s == "N":
            d.rectangle([0, 0, T - 1, depth], fill=w[1])
            d.line([(0, 0), (T - 1, 0)], fill=w[3])
            for x in range(0, T, 6):
                d.line([(x, 1), (x, depth)], fill=w[0])
            for y in range(depth + 1, depth + 5):
                m = dither_mask(1, T, 1 - (y - depth) / 5.0, 0, y)[0]
                a2 = np.asarray(img).copy()
                a2[y, m] = w[0]
                img = _img(a2)
                d = draw(img)
        if s == "S":
            d.line([(0, T - 1), (T - 1, T - 1)], fill=w[2])
            d.line([(0, T - 2), (T - 1, T - 2)], fill=w[0])
        if s == "W":
            d.rectangle([0, 0, 3, T - 1], fill=w[1])
            d.line([(0, 0), (0, T - 1)], fill=w[3])
            d.line([(4, 0), (4, T - 1)], fill=w[0])
        if s == "E":
            d.rectangle([T - 4, 0, T - 1, T - 1], fill=w[1])
            d.line([(T - 1, 0), (T - 1, T - 1)], fill=w[3])
            d.line([(T - 5, 0), (T - 5, T - 1)], fill=w[0])
    return img


def tileset(zone, seed):
    z = ZONES[zone]
    tiles = []
    for i in range(4):
        f = noise_floor(z, seed + i, i, zone)
        if zone != "organic":
            f = decorate(z, zone, f, seed + i, "plain")
        tiles.append(f)
    for k, kind in enumerate(("detail_1", "detail_2", "cracked", "path")):
        tiles.append(decorate(z, zone, noise_floor(z, seed + 10 + k, 1, zone), seed + 10 + k, kind))
    tiles += [wall_top(z, zone, seed + 20), wall_face(z, zone, seed + 21), wall_face(z, zone, seed + 22, 1),
              wall_side(z, zone, seed + 23, "left"), wall_side(z, zone, seed + 24, "right"),
              wall_corner(z, zone, seed + 25, "left"), wall_corner(z, zone, seed + 26, "right"),
              wall_foot(z, zone, seed + 27)]
    for k, sides in enumerate(("N", "S", "W", "E", "NW", "NE", "SW", "SE")):
        tiles.append(edge(z, zone, seed + 30 + k, sides))
    for k, sides in enumerate(("", "N", "S", "W", "E", "NW", "NE")):
        tiles.append(pit(z, zone, seed + 40 + k, sides))
    tiles.append(decorate(z, zone, noise_floor(z, seed + 50, 0, zone), seed + 50, "rune"))
    sheet = canvas(8 * T, 4 * T)
    for i, t in enumerate(tiles):
        sheet.paste(t.convert("RGBA"), ((i % 8) * T, (i // 8) * T))
    return upscale(sheet, S)


# ---------------------------------------------------------------- props

STONE_D, STONE, STONE_L = hexc("#3c3a46"), hexc("#6c6878"), hexc("#a8a4b4")
BRONZE_D, BRONZE, BRONZE_L = hexc("#5a3c1e"), hexc("#9a6a32"), hexc("#e0b060")
GOLD_D, GOLD, GOLD_L = hexc("#8a5a12"), hexc("#e0a830"), hexc("#fff0a0")


def door(direction):
    """A sliding stone gate with bronze bands and a glowing lock rune."""
    horizontal = direction in ("up", "down")
    w, h = (48, 32) if horizontal else (32, 48)
    img = canvas(w, h)
    d = draw(img)
    if horizontal:
        d.rectangle([1, 4, w - 2, h - 3], fill=STONE)
        d.rectangle([1, 4, w - 2, 7], fill=STONE_L)
        d.rectangle([1, h - 7, w - 2, h - 3], fill=STONE_D)
        for x in (8, 24, 40):
            d.rectangle([x - 2, 4, x + 1, h - 3], fill=BRONZE)
            d.line([(x - 2, 4), (x - 2, h - 3)], fill=BRONZE_L)
            d.point([(x - 1, 9), (x - 1, h - 9)], fill=BRONZE_D)
        d.ellipse([19, 10, 29, 20], fill=STONE_D)
        d.ellipse([21, 12, 27, 18], fill=hexc("#5ff0c8"))
        d.point([(24, 15)], fill=(255, 255, 255, 255))
    else:
        d.rectangle([4, 1, w - 5, h - 2], fill=STONE)
        d.rectangle([4, 1, 7, h - 2], fill=STONE_L)
        d.rectangle([w - 8, 1, w - 5, h - 2], fill=STONE_D)
        for y in (8, 24, 40):
            d.rectangle([4, y - 2, w - 5, y + 1], fill=BRONZE)
            d.line([(4, y - 2), (w - 5, y - 2)], fill=BRONZE_L)
        d.ellipse([11, 19, 21, 29], fill=STONE_D)
        d.ellipse([13, 21, 19, 27], fill=hexc("#5ff0c8"))
        d.point([(16, 24)], fill=(255, 255, 255, 255))
    img = outline(img)
    if direction == "down":
        img = img.transpose(Image.FLIP_TOP_BOTTOM)
    if direction == "right":
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    return img


def glint(img, i, n=4, size=16):
    """Adds a small moving glint to a pickup: frame i of n."""
    img = img.copy()
    d = draw(img)
    if i == 1:
        c = (size // 2 + 2, size // 2 - 3)
        d.point([c], fill=(255, 255, 255, 255))
        d.point([(c[0] - 1, c[1]), (c[0] + 1, c[1]), (c[0], c[1] - 1), (c[0], c[1] + 1)], fill=(255, 255, 255, 200))
    elif i == 2:
        d.point([(size // 2 - 2, size // 2 + 1)], fill=(255, 255, 255, 255))
    return img


def bobbing(img, i, n, size):
    out = canvas(size, size)
    dy = round(math.sin(2 * math.pi * i / n))
    out.paste(img, (0, dy), img)
    base = canvas(size, size)
    shadow_ellipse(base, size / 2 - 0.5, size - 2, size * 0.22 - dy * 0.5, 1)
    return Image.alpha_composite(base, out)


def key_icon(size=16, grey=False):
    img = canvas(size, size)
    d = draw(img)
    g_d, g, g_l = (hexc("#3a3a44"), hexc("#5a5a66"), hexc("#7a7a88")) if grey else (GOLD_D, GOLD, GOLD_L)
    d.ellipse([2, 2, 8, 8], fill=g)
    d.ellipse([4, 4, 6, 6], fill=CLEARC)
    d.line([(7, 7), (13, 13)], fill=g, width=2)
    d.line([(10, 12), (8, 14)], fill=g, width=1)
    d.line([(12, 10), (14, 8)], fill=g, width=1)
    d.point([(3, 3), (4, 2)], fill=g_l)
    d.line([(8, 9), (13, 14)], fill=g_d)
    return outline(img)


CLEARC = (0, 0, 0, 0)


def pot(broken=False):
    img = canvas(24, 24)
    d = draw(img)
    clay_d, clay, clay_l = hexc("#7a3a22"), hexc("#b8623a"), hexc("#e8945a")
    if not broken:
        d.ellipse([4, 7, 20, 22], fill=clay)
        d.rectangle([8, 3, 16, 8], fill=clay)
        d.rectangle([7, 2, 17, 4], fill=clay_l)
        d.ellipse([6, 9, 11, 17], fill=clay_l)
        d.chord([4, 7, 20, 22], 10, 170, fill=clay_d)
        d.line([(5, 13), (19, 13)], fill=clay_d)
        d.line([(9, 3), (15, 3)], fill=hexc("#3a1a10"))
    else:
        d.chord([4, 12, 20, 22], 0, 180, fill=clay)
        d.chord([4, 12, 20, 22], 20, 160, fill=clay_d)
        d.polygon([(4, 17), (7, 12), (10, 16), (13, 11), (16, 15), (20, 17)], fill=clay)
        d.polygon([(2, 21), (5, 18), (7, 21)], fill=clay_l)
        d.polygon([(18, 21), (21, 19), (22, 22)], fill=clay)
        d.polygon([(9, 8), (12, 6), (13, 9)], fill=clay_l)
    img = outline(img)
    base = canvas(24, 24)
    shadow_ellipse(base, 11.5, 21, 8, 2)
    return Image.alpha_composite(base, img)


def rock():
    img = canvas(24, 24)
    d = draw(img)
    d.polygon([(3, 19), (4, 11), (9, 5), (16, 5), (21, 10), (21, 19), (15, 22), (8, 22)], fill=STONE)
    d.polygon([(4, 11), (9, 5), (14, 5), (11, 11), (6, 14)], fill=STONE_L)
    d.polygon([(21, 10), (21, 19), (15, 22), (14, 15)], fill=STONE_D)
    d.line([(11, 11), (14, 15), (13, 20)], fill=STONE_D)
    d.point([(8, 16), (17, 13)], fill=hexc("#6a8040"))
    img = outline(img)
    base = canvas(24, 24)
    shadow_ellipse(base, 11.5, 21, 9, 2)
    return Image.alpha_composite(base, img)


def brazier(lit):
    img = canvas(24, 32)
    d = draw(img)
    d.polygon([(8, 30), (10, 18), (14, 18), (16, 30)], fill=STONE_D)
    d.rectangle([6, 29, 18, 31], fill=STONE)
    d.line([(10, 19), (9, 29)], fill=STONE)
    d.chord([2, 8, 22, 22], 0, 180, fill=BRONZE)
    d.rectangle([2, 13, 21, 15], fill=BRONZE_L)
    d.line([(3, 18), (21, 18)], fill=BRONZE_D)
    d.ellipse([4, 12, 20, 16], fill=hexc("#2a1a12"))
    if lit:
        d.ellipse([6, 12, 18, 15], fill=hexc("#ff8a1e"))
        d.ellipse([9, 12, 15, 14], fill=hexc("#fff0a0"))
    img = outline(img)
    if lit:
        glow = radial_glow(32, (255, 150, 60, 90), 14, 1.4, 3).crop((4, 0, 28, 32))
        img = Image.alpha_composite(glow, img)
    return img


def health_pack(i):
    img = canvas(16, 16)
    d = draw(img)
    d.rounded_rectangle([2, 4, 13, 14], 2, fill=hexc("#f4efe0"))
    d.rectangle([4, 2, 11, 4], fill=hexc("#c8c0b0"))
    pulse = [hexc("#e83a4a"), hexc("#ff5a6a"), hexc("#ff8a8a"), hexc("#ff5a6a")][i]
    d.rectangle([7, 6, 8, 12], fill=pulse)
    d.rectangle([5, 8, 10, 9], fill=pulse)
    img = outline(img)
    return bobbing(img, i, 4, 16)


def energy_orb(i):
    img = radial_glow(16, (120, 200, 255, 150), 7.5, 1.3, 3)
    d = draw(img)
    r = 3 + (i % 2)
    d.ellipse([8 - r, 8 - r, 7 + r, 7 + r], fill=hexc("#5ab8ff"))
    d.ellipse([6, 5, 8, 7], fill=hexc("#e8f8ff"))
    a = i * math.pi / 2
    d.point([(round(7.5 + 6 * math.cos(a)), round(7.5 + 6 * math.sin(a)))], fill=(255, 255, 255, 255))
    return img


def well(i, active):
    img = canvas(48, 48)
    d = draw(img)
    # stone ring
    d.ellipse([4, 14, 43, 44], fill=STONE_D)
    d.ellipse([4, 12, 43, 40], fill=STONE)
    for k in range(10):
        a = k * 2 * math.pi / 10
        x, y = 23.5 + 19 * math.cos(a), 26 + 13 * math.sin(a)
        d.point([(round(x), round(y))], fill=STONE_D)
    d.arc([4, 12, 43, 40], 180, 360, fill=STONE_L)
    # water
    water = [hexc("#1a4a7a"), hexc("#2a7ab8"), hexc("#6ac8f0")] if not active else \
        [hexc("#2a6a8a"), hexc("#5ff0e8"), hexc("#e8fff8")]
    d.ellipse([10, 17, 37, 35], fill=water[0])
    d.ellipse([12, 19, 35, 33], fill=water[1])
    for k in range(3):
        a = (i / 4 + k / 3) * 2 * math.pi
        x, y = 23.5 + 8 * math.cos(a), 26 + 4 * math.sin(a)
        d.line([(round(x) - 1, round(y)), (round(x) + 1, round(y))], fill=water[2])
    # gem sockets on the rim: earth, fire, normal
    for k, c in enumerate((hexc("#5fb83a"), hexc("#e8582a"), hexc("#38b6e8"))):
        x = 14 + k * 10
        d.ellipse([x - 2, 38, x + 2, 42], fill=c if active else STONE_D)
    img = outline(img)
    if active:
        beam = canvas(48, 48)
        bd = draw(beam)
        h = 22 + (i % 2) * 2
        for x in range(16, 32):
            alpha = int(160 * (1 - abs(x - 23.5) / 8))
            bd.line([(x, 26 - h), (x, 26)], fill=(200, 255, 250, max(0, alpha)))
        glow = radial_glow(48, (150, 255, 240, 110), 22, 1.5, 3)
        img = Image.alpha_composite(Image.alpha_composite(glow, img), beam)
    return img


def portal(i, n=8):
    img = canvas(48, 48)
    d = draw(img)
    c = 23.5
    img = Image.alpha_composite(img, radial_glow(48, (200, 120, 255, 140), 23, 1.2, 4))
    d = draw(img)
    cols = [hexc("#3a1a6a"), hexc("#7a3ac8"), hexc("#c08aff"), hexc("#f4e8ff")]
    d.ellipse([8, 6, 39, 41], fill=cols[0])
    for k in range(4):
        for arm in range(3):
            pts = []
            for s in range(14):
                tt = s / 13
                a = 2 * math.pi * (arm / 3 + i / n) + tt * 3.2 + k * 0.2
                rr = 15 * (1 - tt) + 1
                pts.append((c + rr * math.cos(a), 23.5 + rr * math.sin(a) * 1.1))
            d.line(pts, fill=cols[min(3, 1 + k // 2)] if k < 3 else cols[3])
    d.ellipse([20, 20, 27, 27], fill=cols[3])
    d.ellipse([7, 5, 40, 42], outline=GOLD, width=2)
    for k in range(8):
        a = k * math.pi / 4
        d.point([(round(c + 17 * math.cos(a)), round(23.5 + 18.5 * math.sin(a)))], fill=GOLD_L)
    return img


def orb(kind):
    col = {"earth": (110, 220, 80, 255), "fire": (255, 120, 40, 255), "normal": (80, 190, 255, 255)}[kind]
    img = radial_glow(16, (col[0], col[1], col[2], 170), 7.5, 1.2, 3)
    d = draw(img)
    d.ellipse([4, 4, 11, 11], fill=col)
    d.ellipse([5, 5, 8, 8], fill=mix(col, (255, 255, 255, 255), 0.7))
    return img


def fragment(kind, i):
    g = gem_shape(kind, 12)
    img = canvas(16, 16)
    img = paste(img, g, 2, 1)
    img = glint(img, i)
    return bobbing(img, i, 4, 16)


def build(out):
    for n, (zone, what) in enumerate((("organic", "organic zone: grass, moss, roots"),
                                      ("ruin", "ruin zone: sandstone slabs, grey bricks"),
                                      ("ancient", "ancient zone: dark marble, gold inlay, glowing runes")), 1):
        out.tileset("ArtAssets/EV_TileSets/EV_tileSet_%02d.png" % n, tileset(zone, 1000 * n), 8, 4,
                    TILE_NAMES)
    for dname in ("up", "down", "left", "right"):
        out.single("ArtAssets/EV_Props/PR_door_%s.png" % dname, upscale(door(dname), S),
                   "room door in the %s wall (slides open)" % dname)
    out.grid("ArtAssets/EV_Props/PR_key.png",
             [upscale(bobbing(glint(key_icon(), i), i, 4, 16), S) for i in range(4)], 4,
             "standard key pickup, looping")
    for kind in ("earth", "fire", "normal"):
        out.grid("ArtAssets/EV_Props/PR_fragment_%s.png" % kind, [upscale(fragment(kind, i), S) for i in range(4)],
                 4, "%s gem fragment pickup, looping" % kind)
    out.single("ArtAssets/EV_Props/PR_pot.png", upscale(pot(), S), "breakable pot")
    out.single("ArtAssets/EV_Props/PR_potBroken.png", upscale(pot(True), S), "broken pot")
    out.single("ArtAssets/EV_Props/PR_rock.png", upscale(rock(), S), "rock (breaks to Earth bullets)")
    out.grid("ArtAssets/EV_Props/PR_brazier.png", [upscale(brazier(False), S), upscale(brazier(True), S)], 2,
             "brazier: frame 1 unlit, frame 2 lit (the flame is FX/FX_flame.png)")
    out.grid("ArtAssets/EV_Props/PR_healthPack.png", [upscale(health_pack(i), S) for i in range(4)], 4,
             "health pack, pulsing loop")
    out.grid("ArtAssets/EV_Props/PR_energyOrb.png", [upscale(energy_orb(i), S) for i in range(4)], 4,
             "energy orb, looping")
    out.grid("ArtAssets/EV_Props/PR_well_idle.png", [upscale(well(i, False), S) for i in range(4)], 4,
             "the well, idle, rippling loop")
    out.grid("ArtAssets/EV_Props/PR_well_active.png", [upscale(well(i, True), S) for i in range(4)], 4,
             "the well, active (glowing), looping")
    for kind in ("earth", "fire", "normal"):
        out.single("ArtAssets/EV_Props/PR_orb_%s.png" % kind, upscale(orb(kind), S),
                   "%s orb of the well sequence" % kind)
    out.single("ArtAssets/EV_Props/PR_finalPortal.png", upscale(portal(0), S), "the final portal (still image)")
    out.grid("ArtAssets/EV_Props/PR_finalPortal_anim.png", [upscale(portal(i), S) for i in range(8)], 4,
             "the final portal swirling, looping")
