"""The player: a hooded wanderer drawn at 32 x 32 and stored at 128 x 128 per frame, one atlas
sheet per animation; the gun gem and the player's bullets."""

import math

from PIL import Image

from .common import (OUTLINE, canvas, draw, hexc, mix, outline, paste, radial_glow, rng, shadow_ellipse,
                     tint_towards, fade, upscale)

S = 4  # storage scale of the low-resolution drawings

CLOAK_D = hexc("#1f4e5f")
CLOAK = hexc("#2f7d8c")
CLOAK_L = hexc("#5bbcc4")
SCARF = hexc("#e07a3a")
SCARF_L = hexc("#f6b064")
SKIN = hexc("#f0c8a0")
SKIN_D = hexc("#c8906a")
BOOT = hexc("#4a3428")
BOOT_L = hexc("#6e4c38")
EYE = hexc("#1a1424")
GEM = hexc("#9ff3ff")


def _legs(d, direction, phase):
    s = math.sin(phase)
    if direction in ("down", "up"):
        l_up = max(0, round(2 * s))
        r_up = max(0, round(-2 * s))
        d.rectangle([12, 23, 14, 28 - l_up], fill=BOOT)
        d.rectangle([17, 23, 19, 28 - r_up], fill=BOOT)
        d.point([(12, 28 - l_up), (17, 28 - r_up)], fill=BOOT_L)
    else:  # profile, facing left
        off = round(2.5 * s)
        d.rectangle([14 + off, 23, 16 + off, 28], fill=BOOT)
        d.rectangle([15 - off, 23, 17 - off, 28], fill=BOOT_L)
        d.point([(13 + off, 28)], fill=BOOT)


def _body(d, direction, bob, arm):
    y = 14 + bob
    if direction in ("down", "up"):
        d.polygon([(11, y), (21, y), (23, 25), (9, 25)], fill=CLOAK)
        d.polygon([(11, y), (13, y), (11, 25), (9, 25)], fill=CLOAK_L)
        d.polygon([(19, y), (21, y), (23, 25), (21, 25)], fill=CLOAK_D)
        # arms swing up and down
        a = round(1.5 * arm)
        d.rectangle([8, y + 3 + a, 9, y + 7 + a], fill=CLOAK_D)
        d.rectangle([23, y + 3 - a, 24, y + 7 - a], fill=CLOAK_D)
        d.point([(8, y + 8 + a), (24, y + 8 - a)], fill=SKIN if direction == "down" else SKIN_D)
        if direction == "down":
            d.rectangle([11, y, 21, y + 1], fill=SCARF)
            d.rectangle([12, y, 15, y], fill=SCARF_L)
            d.rectangle([18, y + 2, 19, y + 5], fill=SCARF)
            d.point([(16, y + 6)], fill=GEM)  # belt gem
        else:
            d.rectangle([11, y, 21, y + 1], fill=SCARF)
            d.rectangle([15, y + 2, 17, y + 7 + abs(a)], fill=SCARF)
            d.line([(16, y + 2), (16, y + 7 + abs(a))], fill=SCARF_L)
            d.line([(16, y + 9), (16, 24)], fill=CLOAK_D)
    else:
        d.polygon([(12, y), (20, y), (21, 25), (10, 25)], fill=CLOAK)
        d.polygon([(12, y), (14, y), (12, 25), (10, 25)], fill=CLOAK_L)
        d.polygon([(19, y), (20, y), (21, 25), (20, 25)], fill=CLOAK_D)
        d.rectangle([12, y, 20, y + 1], fill=SCARF)
        # scarf tail flutters behind (to the right when facing left)
        d.polygon([(20, y), (23 + abs(round(arm)), y + 1 + bob), (22, y + 3), (20, y + 2)], fill=SCARF)
        a = round(2 * arm)
        d.rectangle([15 + a, y + 3, 17 + a, y + 8], fill=CLOAK_D)
        d.point([(15 + a, y + 9)], fill=SKIN)


def _head(d, direction, bob, blink):
    y = bob
    if direction == "down":
        d.ellipse([10, 3 + y, 22, 16 + y], fill=CLOAK)
        d.polygon([(14, 4 + y), (16, 0 + y), (18, 4 + y)], fill=CLOAK)
        d.ellipse([10, 3 + y, 14, 14 + y], fill=CLOAK_L)
        d.ellipse([12, 7 + y, 20, 15 + y], fill=SKIN)
        d.rectangle([12, 7 + y, 20, 8 + y], fill=CLOAK_D)  # hood brim shadow
        d.point([(19, 12 + y), (19, 13 + y)], fill=SKIN_D)
        if blink:
            d.line([(14, 11 + y), (15, 11 + y)], fill=EYE)
            d.line([(17, 11 + y), (18, 11 + y)], fill=EYE)
        else:
            d.rectangle([14, 10 + y, 14, 11 + y], fill=EYE)
            d.rectangle([18, 10 + y, 18, 11 + y], fill=EYE)
    elif direction == "up":
        d.ellipse([10, 3 + y, 22, 16 + y], fill=CLOAK)
        d.polygon([(14, 4 + y), (16, 0 + y), (18, 4 + y)], fill=CLOAK)
        d.ellipse([10, 3 + y, 14, 14 + y], fill=CLOAK_L)
        d.ellipse([18, 5 + y, 22, 15 + y], fill=CLOAK_D)
        d.line([(16, 2 + y), (16, 14 + y)], fill=CLOAK_D)
    else:  # facing left
        d.ellipse([10, 3 + y, 21, 16 + y], fill=CLOAK)
        d.polygon([(16, 4 + y), (19, 0 + y), (20, 5 + y)], fill=CLOAK)
        d.ellipse([17, 5 + y, 21, 15 + y], fill=CLOAK_D)
        d.ellipse([9, 7 + y, 16, 15 + y], fill=SKIN)
        d.rectangle([9, 7 + y, 16, 8 + y], fill=CLOAK_D)
        d.point([(9, 12 + y)], fill=SKIN_D)
        if blink:
            d.line([(11, 11 + y), (12, 11 + y)], fill=EYE)
        else:
            d.rectangle([11, 10 + y, 11, 11 + y], fill=EYE)


def figure(direction, phase=0.0, bob=0, arm=0.0, blink=False, shadow=True):
    """One 32 x 32 frame of the standing or walking figure; direction down, up, left or right."""
    mirror = direction == "right"
    dirn = "left" if mirror else direction
    fig = canvas(32, 32)
    d = draw(fig)
    _legs(d, dirn, phase)
    if dirn == "up":
        _head(d, dirn, bob, blink)
        _body(d, dirn, bob, arm)
    else:
        _body(d, dirn, bob, arm)
        _head(d, dirn, bob, blink)
    fig = outline(fig)
    if mirror:
        fig = fig.transpose(Image.FLIP_LEFT_RIGHT)
    base = canvas(32, 32)
    if shadow:
        shadow_ellipse(base, 15.5, 29, 7, 2)
    return Image.alpha_composite(base, fig)


def ball(direction, angle, squash=0):
    """The curled-up figure of a dodge roll, the scarf stripe turned by `angle`."""
    fig = canvas(32, 32)
    d = draw(fig)
    cx, cy, r = 16, 20, 7
    d.ellipse([cx - r, cy - r + squash, cx + r, cy + r], fill=CLOAK)
    d.ellipse([cx - r + 1, cy - r + 1 + squash, cx, cy], fill=CLOAK_L)
    d.pieslice([cx - r, cy - r + squash, cx + r, cy + r], 20, 110, fill=CLOAK_D)
    for k in (-1, 0, 1):
        a = math.radians(angle) + k * 0.12
        d.line([(cx - r * math.cos(a), cy - r * math.sin(a)), (cx + r * math.cos(a), cy + r * math.sin(a))],
               fill=SCARF)
    a = math.radians(angle + 90)
    d.point([(round(cx + 4 * math.cos(a)), round(cy + 4 * math.sin(a)))], fill=SKIN)
    fig = outline(fig)
    base = canvas(32, 32)
    shadow_ellipse(base, 15.5, 28, 7, 2)
    out = Image.alpha_composite(base, fig)
    # speed lines trail behind the roll
    d = draw(out)
    trail = {"left": (1, 0), "right": (-1, 0), "up": (0, 1), "down": (0, -1)}[direction]
    for i, off in enumerate((-4, 0, 4)):
        length = 4 + (i % 2) * 2
        if trail[1] == 0:
            x0 = cx + trail[0] * (r + 2)
            d.line([(x0, cy + off), (x0 + trail[0] * length, cy + off)], fill=(220, 250, 255, 150))
        else:
            y0 = cy + trail[1] * (r + 2)
            d.line([(cx + off, y0), (cx + off, y0 + trail[1] * length)], fill=(220, 250, 255, 150))
    return out


def squash_frame(img, amount):
    """Crouch: the figure compressed vertically towards its feet."""
    h = 32 - amount
    small = img.resize((32, h), Image.NEAREST)
    out = canvas(32, 32)
    out.paste(small, (0, amount))
    return out


def transform(img, scale, angle, dy=0, dark=0.0):
    w = max(1, round(32 * scale))
    small = img.resize((w, w), Image.NEAREST).rotate(angle, resample=Image.NEAREST, expand=False)
    out = canvas(32, 32)
    out.paste(small, ((32 - w) // 2, (32 - w) // 2 + dy), small)
    if dark:
        out = tint_towards(out, (10, 6, 20, 255), dark)
    return out


def big(frames):
    return [upscale(f, S) for f in frames]


def build(out):
    dirs = ["Down", "Up", "Left", "Right"]
    for dname in dirs:
        dl = dname.lower()
        walk = []
        for i in range(8):
            ph = 2 * math.pi * i / 8
            walk.append(figure(dl, phase=ph, bob=-abs(round(math.sin(ph))), arm=math.sin(ph)))
        out.atlas("ArtAssets/Player/PL_%s_Walk.png" % dname, big(walk), "%s_Walk" % dname,
                  "walk cycle, looping")
        idle = [figure(dl, bob=b, blink=bl) for b, bl in ((0, False), (0, False), (1, False), (1, True))]
        out.atlas("ArtAssets/Player/PL_%s_Idle.png" % dname, big(idle), "%s_Idle" % dname,
                  "breathing idle, looping")
        stand = figure(dl)
        dash = [squash_frame(stand, 3)]
        step = {"Down": 90, "Up": -90, "Left": 90, "Right": -90}[dname]
        for k in range(4):
            dash.append(ball(dl, k * step / 2 + 10, squash=0))
        dash.append(squash_frame(stand, 2))
        out.atlas("ArtAssets/Player/PL_%s_Dash.png" % dname, big(dash), "%s_Dash" % dname,
                  "dodge roll, 6 frames")
    stand = figure("down")
    bare = figure("down", shadow=False)
    falling = [transform(bare, 1 - i * 0.11, i * 40, dy=i // 2, dark=i * 0.1) for i in range(8)]
    out.atlas("ArtAssets/Player/PL_Falling.png", big(falling), "Falling",
              "spinning fall into a pit, not looping (ends almost invisible)")
    out.atlas("ArtAssets/Player/PL_Death.png", big(death_frames(stand, bare)), "Death",
              "death, not looping (ends in fading sparks)")
    gun_and_bullets(out)
    build_extras(out)


def death_frames(stand, bare):
    r = rng(7)
    frames = []
    frames.append(tint_towards(stand, (255, 255, 255, 255), 0.85))
    frames.append(tint_towards(squash_frame(stand, 1), (255, 120, 120, 255), 0.4))
    frames.append(squash_frame(stand, 3))
    frames.append(squash_frame(stand, 6))
    lying = bare.rotate(90, resample=Image.NEAREST)
    lying_c = canvas(32, 32)
    lying_c.paste(lying, (0, 6), lying)
    frames.append(lying_c)
    frames.append(lying_c)
    base = lying_c
    for k in range(4):
        f = fade(base, 1 - 0.25 * (k + 1))
        d = draw(f)
        for _ in range(10 - k * 2):
            x = int(r.integers(6, 26))
            y = int(r.integers(4, 26)) - k * 3
            c = GEM if r.random() < 0.5 else (255, 255, 255, 255)
            d.point([(x, y)], fill=c)
        frames.append(f)
    return frames


def gem_shape(kind, size=16):
    """A faceted gem of one kind, drawn in a size x size cell."""
    cols = {
        "normal": (hexc("#1c6f9a"), hexc("#38b6e8"), hexc("#b8f2ff")),
        "earth": (hexc("#2f6b25"), hexc("#5fb83a"), hexc("#c8f59a")),
        "fire": (hexc("#8f2414"), hexc("#e8582a"), hexc("#ffd37a")),
    }[kind]
    img = canvas(size, size)
    d = draw(img)
    c = size / 2
    top, mid, bot = c - size * 0.38, c - size * 0.08, c + size * 0.40
    lft, rgt = c - size * 0.36, c + size * 0.36
    d.polygon([(lft, mid), (c - size * 0.18, top), (c + size * 0.18, top), (rgt, mid), (c, bot)], fill=cols[1])
    d.polygon([(lft, mid), (c, bot), (c - size * 0.1, mid)], fill=cols[0])
    d.polygon([(c - size * 0.18, top), (c + size * 0.02, top), (c - size * 0.1, mid), (lft, mid)], fill=cols[2])
    d.line([(lft, mid), (rgt, mid)], fill=cols[2])
    d.polygon([(rgt, mid), (c, bot), (c + size * 0.12, mid)], fill=cols[0])
    return outline(img)


def gun_and_bullets(out):
    # The gun: a floating gem in a bronze setting, one cell per gem (frame 1 Normal, 2 Earth, 3 Fire).
    cells = []
    for kind in ("normal", "earth", "fire"):
        img = canvas(32, 32)
        glow_c = {"normal": (120, 220, 255, 110), "earth": (140, 230, 90, 110), "fire": (255, 150, 60, 120)}[kind]
        img = Image.alpha_composite(img, radial_glow(32, glow_c, 15, power=1.5, levels=3))
        d = draw(img)
        d.polygon([(6, 18), (10, 12), (22, 12), (26, 18), (22, 22), (10, 22)], fill=hexc("#7a5a2e"))
        d.line([(10, 12), (22, 12)], fill=hexc("#c89a52"))
        d.rectangle([23, 15, 29, 18], fill=hexc("#5a4022"))
        d.line([(23, 15), (29, 15)], fill=hexc("#c89a52"))
        g = gem_shape(kind, 16)
        img = paste(img, g, 8, 8)
        cells.append(upscale(img, S))
    out.grid("ArtAssets/Player/PL_gunGem.png", cells, 3,
             "the gun: frame 1 Normal, 2 Earth, 3 Fire (View Single Frame)")

    looks = {
        "normal": ((90, 210, 255, 255), (220, 250, 255, 255)),
        "earth": ((110, 200, 70, 255), (230, 255, 170, 255)),
        "fire": ((255, 110, 40, 255), (255, 230, 130, 255)),
    }
    for kind, (c1, c2) in looks.items():
        frames = []
        for i in range(4):
            img = radial_glow(16, (c1[0], c1[1], c1[2], 150), 7.5, power=1.2, levels=3)
            d = draw(img)
            if kind == "earth":
                pts = []
                for k in range(6):
                    a = k * math.pi / 3 + i * math.pi / 8
                    rr = 4.5 if k % 2 == 0 else 3.5
                    pts.append((8 + rr * math.cos(a), 8 + rr * math.sin(a)))
                d.polygon(pts, fill=hexc("#6b4e2a"))
                d.polygon(pts[:3] + [(8, 8)], fill=hexc("#9a7a44"))
                d.point([(7, 7)], fill=c2)
            elif kind == "fire":
                fl = 1 if i % 2 else 0
                d.ellipse([4, 4 + fl, 12, 12], fill=c1)
                d.ellipse([6, 6, 10, 10 - fl], fill=c2)
                d.point([(8, 2 + fl), (5 + i % 3, 3)], fill=c1)
            else:
                rr = 3 + (i % 2)
                d.ellipse([8 - rr, 8 - rr, 8 + rr, 8 + rr], fill=c1)
                d.ellipse([6, 6, 9, 9], fill=c2)
            frames.append(upscale(img, S))
        out.grid("ArtAssets/Player/PL_bullet_%s.png" % kind, frames, 4, "%s bullet, looping" % kind)


def gun_bot(i):
    """The gun bot: a floating bronze drone with a teal eye and a barrel, thrusters flickering."""
    img = canvas(32, 32)
    d = draw(img)
    bob = round(math.sin(2 * math.pi * i / 4))
    cy = 14 + bob
    flame = [hexc("#9ff3ff"), hexc("#5bbcc4"), hexc("#ffffff"), hexc("#5bbcc4")][i]
    for x in (11, 20):
        d.polygon([(x - 1, cy + 7), (x + 1, cy + 7), (x, cy + 10 + (i % 2))], fill=flame)
    d.ellipse([7, cy - 7, 24, cy + 8], fill=hexc("#9a6a32"))
    d.ellipse([8, cy - 6, 16, cy], fill=hexc("#e0b060"))
    d.chord([7, cy - 7, 24, cy + 8], 20, 160, fill=hexc("#5a3c1e"))
    d.rectangle([22, cy - 1, 29, cy + 2], fill=hexc("#3e3a48"))
    d.line([(22, cy - 1), (29, cy - 1)], fill=hexc("#a8a4b4"))
    d.ellipse([11, cy - 3, 18, cy + 4], fill=CLOAK_D)
    d.ellipse([13, cy - 1, 16, cy + 2], fill=GEM)
    img = outline(img)
    base = canvas(32, 32)
    shadow_ellipse(base, 15.5, 29, 6 - bob, 1.5)
    return Image.alpha_composite(base, img)


def fireball(i):
    img = radial_glow(16, (255, 120, 40, 140), 7.5, 1.2, 3)
    d = draw(img)
    for k in range(3):
        x = 3 + k * 2 - (i % 2)
        d.ellipse([x - 1, 7 - k % 2, x + 1, 9 - k % 2], fill=hexc("#d8401a"))
    d.ellipse([6, 4, 13, 11], fill=hexc("#ff8a1e"))
    d.ellipse([8, 5 + i % 2, 12, 9], fill=hexc("#fff0a0"))
    return img


def build_extras(out):
    out.grid("ArtAssets/Player/PL_gunBot.png", [upscale(gun_bot(i), S) for i in range(4)], 4,
             "the gun bot (floats beside the player and shoots), looping; the barrel points right")
    out.grid("ArtAssets/Player/PL_fireball.png", [upscale(fireball(i), S) for i in range(4)], 4,
             "fireball, flying to the right, looping")
