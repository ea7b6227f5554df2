"""Enemies, their projectiles and death shards, as grid sheets (looping unless said otherwise)."""

import math

from PIL import Image

from .common import (OUTLINE, canvas, draw, hexc, mix, outline, paste, radial_glow, rng, shadow_ellipse,
                     tint_towards, upscale)

S = 4


def _with_shadow(fig, size, cy, rx, ry=2):
    base = canvas(size, size)
    shadow_ellipse(base, size / 2 - 0.5, cy, rx, ry)
    return Image.alpha_composite(base, fig)


# ---------------------------------------------------------------- walking and shooting enemy

SP_D, SP, SP_L = hexc("#4e2260"), hexc("#7a3b8f"), hexc("#b565c9")
SP_LEAF, SP_LEAF_D = hexc("#3f8a4a"), hexc("#26583a")
EYE_W, PUPIL, SP_GLOW = hexc("#f4efe0"), hexc("#1a1424"), hexc("#ff5fa8")


def spitter(t, shoot=0.0, cracks=0, look=0):
    """The spitter: a walking bulb with one eye and a snout that spits. t in [0, 1) is the gait."""
    fig = canvas(32, 32)
    d = draw(fig)
    s = math.sin(2 * math.pi * t)
    squash = round(1.5 * s)
    # leaf feet
    fl = round(2 * math.sin(2 * math.pi * t))
    d.polygon([(8, 28), (12 + fl, 23), (15, 28)], fill=SP_LEAF)
    d.polygon([(17, 28), (20 - fl, 23), (24, 28)], fill=SP_LEAF)
    d.line([(8, 28), (15, 28)], fill=SP_LEAF_D)
    d.line([(17, 28), (24, 28)], fill=SP_LEAF_D)
    top = 7 + squash + round(shoot * 2)
    d.ellipse([6 - squash, top, 26 + squash, 27], fill=SP)
    d.ellipse([8 - squash, top + 2, 16, top + 10], fill=SP_L)
    d.chord([6 - squash, top, 26 + squash, 27], 20, 160, fill=SP_D)
    # sprout on top
    d.line([(16, top), (16, top - 3)], fill=SP_LEAF_D)
    d.ellipse([16, top - 5, 20, top - 2], fill=SP_LEAF)
    # the eye
    ey = top + 6
    d.ellipse([11, ey, 21, ey + 8], fill=EYE_W)
    d.ellipse([14 + look, ey + 2, 18 + look, ey + 7], fill=PUPIL)
    d.point([(15 + look, ey + 3)], fill=EYE_W)
    # the snout
    sn = round(shoot * 2)
    d.ellipse([13 - sn, 22, 19 + sn, 26 + sn // 2], fill=SP_D)
    d.ellipse([14 - sn // 2, 23, 18 + sn // 2, 25], fill=SP_GLOW if shoot > 0 else PUPIL)
    fig = outline(fig)
    if cracks:
        d = draw(fig)
        r = rng(100 + cracks)
        light = (255, 245, 250, 255)
        paths = [[(16, 12), (13, 16), (14, 20)], [(20, 14), (23, 18), (21, 23)], [(10, 18), (8, 21)],
                 [(17, 24), (19, 27)], [(12, 11), (9, 14)], [(22, 11), (24, 15)]]
        for p in paths[: cracks + 1 + cracks // 2]:
            d.line(p, fill=light, width=1)
        if cracks >= 3:
            fig = tint_towards(fig, (255, 255, 255, 255), 0.55)
            glow = radial_glow(32, (255, 220, 240, 160), 15, power=1.5, levels=3)
            fig = Image.alpha_composite(glow, fig)
        for _ in range(cracks * 2):
            x, y = int(r.integers(7, 25)), int(r.integers(9, 26))
            d.point([(x, y)], fill=light)
    return _with_shadow(fig, 32, 29, 10)


# ---------------------------------------------------------------- dashing enemy

DA_D, DA, DA_L = hexc("#6e1f16"), hexc("#c4462a"), hexc("#f08a4a")
DA_HORN, DA_LEG = hexc("#f2e2b8"), hexc("#2a1a18")


def dasher(t, charge=0.0, shake=0):
    fig = canvas(32, 32)
    d = draw(fig)
    s = math.sin(2 * math.pi * t)
    for k, y in enumerate((15, 19, 23)):
        o = round(1.5 * s) * (1 if k % 2 == 0 else -1)
        d.line([(9, y), (4, y + 2 + o)], fill=DA_LEG)
        d.line([(23, y), (28, y + 2 - o)], fill=DA_LEG)
    d.ellipse([8, 9, 24, 28], fill=DA)
    d.ellipse([10, 11, 16, 20], fill=DA_L)
    d.line([(16, 11), (16, 27)], fill=DA_D)
    d.chord([8, 9, 24, 28], 30, 150, fill=DA_D)
    # head with a horn
    d.ellipse([11, 5, 21, 13], fill=DA_D)
    d.polygon([(14, 6), (16, 0), (18, 6)], fill=DA_HORN)
    eye = mix(hexc("#ffd84a"), hexc("#ff2a2a"), charge)
    d.point([(13, 9), (19, 9)], fill=eye)
    if charge > 0.5:
        d.point([(14, 9), (18, 9)], fill=eye)
    fig = outline(fig)
    if charge > 0:
        glow = radial_glow(32, (255, 60, 30, int(150 * charge)), 15, power=1.4, levels=3)
        fig = Image.alpha_composite(glow, fig)
    out = canvas(32, 32)
    out.paste(fig, (shake, 0), fig)
    return _with_shadow(out, 32, 29, 9)


# ---------------------------------------------------------------- module and turret

MO_D, MO, MO_L, MO_CORE = hexc("#24405e"), hexc("#3f6f9a"), hexc("#8fc4e6"), hexc("#ffef8a")


def module(t):
    fig = canvas(32, 32)
    d = draw(fig)
    bob = round(1.5 * math.sin(2 * math.pi * t))
    cy = 14 + bob
    d.polygon([(16, cy - 10), (24, cy), (16, cy + 10), (8, cy)], fill=MO)
    d.polygon([(16, cy - 10), (8, cy), (16, cy)], fill=MO_L)
    d.polygon([(16, cy + 10), (24, cy), (16, cy)], fill=MO_D)
    # side fins
    d.polygon([(5, cy - 3), (8, cy), (5, cy + 3)], fill=MO_D)
    d.polygon([(27, cy - 3), (24, cy), (27, cy + 3)], fill=MO_D)
    core = mix(MO_CORE, hexc("#ff9a3a"), 0.5 + 0.5 * math.sin(2 * math.pi * t))
    d.ellipse([14, cy - 2, 18, cy + 2], fill=core)
    fig = outline(fig)
    glow = radial_glow(32, (255, 230, 120, 70), 9, power=1.5, levels=2)
    glow2 = canvas(32, 32)
    glow2.paste(glow, (0, cy - 16), glow)
    fig = Image.alpha_composite(glow2, fig)
    base = canvas(32, 32)
    shadow_ellipse(base, 15.5, 29, 6 - bob, 1.5)
    return Image.alpha_composite(base, fig)


TU_D, TU, TU_L = hexc("#3e3a48"), hexc("#6c6878"), hexc("#a8a4b4")
TU_GLYPH = hexc("#5ff0c8")


def turret(angle):
    fig = canvas(32, 32)
    d = draw(fig)
    d.polygon([(7, 27), (9, 19), (23, 19), (25, 27)], fill=TU_D)
    d.rectangle([9, 19, 23, 21], fill=TU)
    d.ellipse([8, 8, 24, 24], fill=TU)
    d.ellipse([9, 9, 18, 17], fill=TU_L)
    d.chord([8, 8, 24, 24], 20, 160, fill=TU_D)
    # swirl glyph turning with the head
    for k in range(3):
        a = angle + k * 2 * math.pi / 3
        d.arc([11, 11, 21, 21], math.degrees(a), math.degrees(a) + 70, fill=TU_GLYPH)
    # the nozzle points along the angle
    nx, ny = 16 + 12 * math.cos(angle), 16 + 12 * math.sin(angle)
    d.line([(16 + 6 * math.cos(angle), 16 + 6 * math.sin(angle)), (nx, ny)], fill=TU_L, width=3)
    d.ellipse([round(nx) - 1, round(ny) - 1, round(nx) + 1, round(ny) + 1], fill=TU_GLYPH)
    d.point([(16, 16)], fill=(255, 255, 255, 255))
    fig = outline(fig)
    return _with_shadow(fig, 32, 28, 10)


# ---------------------------------------------------------------- boss

BO_D, BO, BO_L = hexc("#2a2140"), hexc("#4b3c6e"), hexc("#7d6aa8")
BO_GOLD, BO_CORE = hexc("#d9a441"), hexc("#ff5a3c")


def boss(t, stage=0):
    fig = canvas(64, 64)
    d = draw(fig)
    s = math.sin(2 * math.pi * t)
    bob = round(1.5 * s)
    # floating stone hands
    for side in (-1, 1):
        hx = 32 + side * 24
        hy = 36 - bob * side
        d.ellipse([hx - 6, hy - 6, hx + 6, hy + 6], fill=BO)
        d.ellipse([hx - 5, hy - 5, hx, hy], fill=BO_L)
        d.rectangle([hx - 1, hy - 2, hx + 1, hy + 2], fill=BO_GOLD)
    # body
    top = 10 + bob
    d.polygon([(32, top), (48, top + 12), (46, 52), (32, 58), (18, 52), (16, top + 12)], fill=BO)
    d.polygon([(32, top), (16, top + 12), (18, 52), (26, 50), (28, top + 8)], fill=BO_L)
    d.polygon([(32, top), (48, top + 12), (46, 52), (40, 50), (38, top + 8)], fill=BO_D)
    # crown of horns
    for x in (22, 32, 42):
        h = 8 if x == 32 else 6
        d.polygon([(x - 3, top + 6 - (x == 32) * 4), (x, top - h + 2), (x + 3, top + 6 - (x == 32) * 4)], fill=BO_GOLD)
    # gold trim and the core
    d.line([(18, 40), (32, 46), (46, 40)], fill=BO_GOLD)
    pulse = 0.5 + 0.5 * math.sin(2 * math.pi * t)
    cr = 5 + round(pulse)
    core = mix(BO_CORE, hexc("#ffd36a"), pulse)
    d.ellipse([32 - cr, 30 - cr + bob, 32 + cr, 30 + cr + bob], fill=core)
    d.ellipse([30, 28 + bob, 33, 31 + bob], fill=(255, 250, 220, 255))
    # eyes
    d.rectangle([25, 20 + bob, 28, 21 + bob], fill=core)
    d.rectangle([36, 20 + bob, 39, 21 + bob], fill=core)
    fig = outline(fig)
    if stage:
        d = draw(fig)
        r = rng(300 + stage)
        for _ in range(stage * 5):
            x0, y0 = int(r.integers(18, 46)), int(r.integers(14, 54))
            x1, y1 = x0 + int(r.integers(-5, 6)), y0 + int(r.integers(-5, 6))
            d.line([(x0, y0), (x1, y1)], fill=(255, 240, 220, 255))
        fig = tint_towards(fig, (255, 255, 255, 255), 0.15 * stage)
    glow = radial_glow(64, (255, 110, 60, 60 + 20 * stage), 22, power=1.6, levels=3)
    fig = Image.alpha_composite(glow, fig)
    base = canvas(64, 64)
    shadow_ellipse(base, 31.5, 60, 18, 3)
    return Image.alpha_composite(base, fig)


# ---------------------------------------------------------------- projectiles and shards

def orb_bullet(size, c_out, c_in, i, spikes=0):
    img = radial_glow(size, (c_out[0], c_out[1], c_out[2], 140), size / 2 - 0.5, power=1.3, levels=3)
    d = draw(img)
    c = (size - 1) / 2
    r = size * 0.22 + (i % 2) * 0.6
    if spikes:
        pts = []
        for k in range(spikes * 2):
            a = k * math.pi / spikes + i * math.pi / (spikes * 2)
            rr = r * (1.6 if k % 2 == 0 else 0.9)
            pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
        d.polygon(pts, fill=c_out)
    d.ellipse([c - r, c - r, c + r, c + r], fill=c_out)
    d.ellipse([c - r * 0.5, c - r * 0.5, c + r * 0.3, c + r * 0.3], fill=c_in)
    return img


def shard(i):
    img = canvas(16, 16)
    d = draw(img)
    shapes = [
        [(4, 3), (11, 6), (7, 13)],
        [(3, 8), (8, 2), (13, 7), (9, 12)],
        [(6, 2), (10, 4), (9, 13), (5, 11)],
        [(2, 10), (12, 4), (10, 10)],
    ]
    d.polygon(shapes[i], fill=(236, 232, 248, 255))
    d.line(shapes[i][:2], fill=(255, 255, 255, 255))
    return outline(img, hexc("#6a6088"))


def build(out):
    walk = [upscale(spitter(i / 6, look=(i // 3) - 1 if i % 3 == 0 else 0), S) for i in range(6)]
    out.grid("ArtAssets/Enemies/EN_spitter_walk.png", walk, 6, "walking and shooting enemy, walk loop")
    shoot = [upscale(spitter(0, shoot=v), S) for v in (0.3, 0.7, 1.0, 0.4)]
    out.grid("ArtAssets/Enemies/EN_spitter_shoot.png", shoot, 4, "the same enemy spitting, 4 frames")
    death = [upscale(spitter(0, cracks=k), S) for k in (1, 2, 3, 4)]
    out.grid("ArtAssets/Enemies/EN_spitter_death.png", death, 4,
             "the same enemy's four death stages (frame n = after stage n), not looping")

    move = [upscale(dasher(i / 6), S) for i in range(6)]
    out.grid("ArtAssets/Enemies/EN_dasher.png", move, 6, "dashing enemy, crawl loop")
    charge = [upscale(dasher(0, charge=v, shake=sh), S) for v, sh in ((0.3, 0), (0.6, 1), (0.85, -1), (1.0, 1))]
    out.grid("ArtAssets/Enemies/EN_dasher_charge.png", charge, 4, "dashing enemy charging up, looping")

    out.grid("ArtAssets/Enemies/EN_module.png", [upscale(module(i / 4), S) for i in range(4)], 4,
             "enemy module, hovering loop")
    out.grid("ArtAssets/Enemies/EN_turret.png",
             [upscale(turret(i * 2 * math.pi / 8), S) for i in range(8)], 8,
             "swirl turret, head turning a full circle in 8 frames")

    idle = [upscale(boss(i / 8), S) for i in range(8)]
    out.grid("ArtAssets/Enemies/EN_boss.png", idle, 4, "the large boss, 256-pixel cells, floating loop")
    bd = [upscale(boss(0, stage=k), S) for k in (1, 2, 3, 4)]
    out.grid("ArtAssets/Enemies/EN_boss_death.png", bd, 4, "the boss cracking apart, 4 stages, not looping")

    # projectiles
    looks = [
        ("EN_bullet.png", 16, hexc("#ff4f9a"), hexc("#ffe0f0"), 0, "the spitter's and turret's shot"),
        ("EN_bullet_dash.png", 16, hexc("#ff7a2a"), hexc("#fff0b0"), 4, "the dashing enemy's dropped ember"),
        ("EN_bullet_wall.png", 16, hexc("#5ff0c8"), hexc("#e8fff8"), 3, "shot of walls and modules"),
        ("EN_bullet_boss.png", 32, hexc("#b04cff"), hexc("#ffe8ff"), 6, "the boss's large shot"),
    ]
    for name, size, c1, c2, sp, what in looks:
        frames = [upscale(orb_bullet(size, c1, c2, i, sp), S) for i in range(4)]
        out.grid("ArtAssets/Enemies/" + name, frames, 4, what + ", looping")
    out.grid("ArtAssets/Enemies/EN_shards.png", [upscale(shard(i), S) for i in range(4)], 4,
             "death shards: 4 shapes for a random cell each (white, tint them)")
