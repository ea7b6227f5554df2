"""Effects as grid sheets: impacts, explosions, dust, heal and dash particles, light rays, flame."""

import math

import numpy as np
from PIL import Image

from .common import canvas, draw, hexc, mix, radial_glow, rng, upscale

S = 4


def burst(size, t, c_hot, c_cool, seed, sparks=8, ring=True):
    """An impact at time t in [0, 1]: a flash, an expanding ring and flying sparks."""
    img = canvas(size, size)
    c = (size - 1) / 2
    if t < 0.35:
        g = radial_glow(size, with_a(c_hot, int(255 * (1 - t / 0.35))), size * (0.2 + t), power=1.0, levels=3)
        img = Image.alpha_composite(img, g)
    d = draw(img)
    col = mix(c_hot, c_cool, min(1, t * 1.4))
    if t < 0.3:
        k = size * (0.18 + 0.5 * t)
        d.polygon([(c, c - k), (c + k * 0.25, c), (c, c + k), (c - k * 0.25, c)], fill=c_hot)
        d.polygon([(c - k, c), (c, c - k * 0.25), (c + k, c), (c, c + k * 0.25)], fill=c_hot)
    rr = size * (0.12 + 0.34 * t)
    if ring and t < 0.8:
        w = max(1, round(2 * (1 - t)))
        d.ellipse([c - rr, c - rr, c + rr, c + rr], outline=with_a(col, int(255 * (1 - t))), width=w)
    r0 = rng(seed)
    for k in range(sparks):
        a = 2 * math.pi * k / sparks + r0.uniform(-0.3, 0.3)
        sp = r0.uniform(0.8, 1.15)
        dist = rr * 1.15 * sp + 1
        ln = max(1.0, size * 0.16 * (1 - t))
        x, y = c + dist * math.cos(a), c + dist * math.sin(a)
        if t < 0.95 and dist < size / 2:
            d.line([(x, y), (x + ln * math.cos(a), y + ln * math.sin(a))],
                   fill=with_a(mix(c_hot, col, 0.5), int(255 * (1 - t * 0.7))))
    return img


def with_a(c, a):
    return (c[0], c[1], c[2], max(0, min(255, a)))


def explosion(size, t, seed):
    """A fireball that swells, darkens into smoke and thins out."""
    img = canvas(size, size)
    d = draw(img)
    r0 = rng(seed)
    c = (size - 1) / 2
    hot, mid, dark, smoke = hexc("#fff3b0"), hexc("#ff9a2a"), hexc("#c23a1a"), hexc("#4a3a44")
    n = 9
    balls = []
    for k in range(n):
        a = 2 * math.pi * k / n + r0.uniform(-0.4, 0.4)
        dist = size * 0.22 * (0.3 + t) * r0.uniform(0.5, 1.1)
        rr = size * (0.12 + 0.16 * math.sin(math.pi * min(1, t * 1.2))) * r0.uniform(0.7, 1.2)
        balls.append((c + dist * math.cos(a), c + dist * math.sin(a) - t * size * 0.1, rr))
    if t < 0.35:
        col, rim = mix(hot, mid, t / 0.35), mid
    elif t < 0.65:
        col, rim = mix(mid, dark, (t - 0.35) / 0.3), dark
    else:
        fa = int(255 * max(0.0, 1 - (t - 0.65) / 0.4))
        col, rim = with_a(mix(dark, smoke, (t - 0.65) / 0.35), fa), with_a(smoke, fa)
    for x, y, rr in balls:
        d.ellipse([x - rr - 1, y - rr - 1, x + rr + 1, y + rr + 1], fill=rim)
    for x, y, rr in balls:
        d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=col)
    hl = mix(col, hot, 0.45) if t < 0.65 else mix(col, (150, 130, 140, col[3]), 0.4)
    for x, y, rr in balls[::2]:
        d.ellipse([x - rr * 0.6, y - rr * 0.7, x + rr * 0.1, y], fill=hl)
    if t < 0.5:
        rr = size * 0.18 * (1 - t * 1.5)
        d.ellipse([c - rr, c - rr, c + rr, c + rr], fill=hot)
    return img


def puff(size, i, col):
    img = canvas(size, size)
    d = draw(img)
    r0 = rng(40 + i)
    c = (size - 1) / 2
    for k in range(3 + i % 2):
        x, y = c + r0.uniform(-2.5, 2.5), c + r0.uniform(-2, 2)
        rr = r0.uniform(2, 4)
        d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=col)
        d.ellipse([x - rr * 0.6, y - rr * 0.8, x, y - rr * 0.1], fill=mix(col, (255, 255, 255, col[3]), 0.3))
    return img


def flame(i, n=8):
    """A looping flame, 16 x 32, flickering with two sine waves."""
    img = canvas(16, 32)
    a = np.zeros((32, 16, 4), np.uint8)
    t = i / n
    cols = [hexc("#fff6c0"), hexc("#ffd24a"), hexc("#ff8a1e"), hexc("#d8401a"), hexc("#7a1a10")]
    for y in range(32):
        h = (31 - y) / 31.0  # 0 at the base, 1 at the tip
        width = 6.5 * (1 - h) ** 0.8 * (1 + 0.15 * math.sin(2 * math.pi * (t * 2 + h * 1.5)))
        sway = 1.6 * h * math.sin(2 * math.pi * (t + h * 0.7))
        for x in range(16):
            dx = abs(x - 7.5 - sway)
            if dx < width:
                q = dx / max(width, 0.01) * 0.6 + h * 0.7
                k = min(4, int(q * 4))
                a[y, x] = cols[k]
    # a tongue that breaks off at the top
    ty = int(6 + 6 * ((t * 3) % 1))
    tx = int(7 + 2 * math.sin(2 * math.pi * t))
    a[max(0, ty - 1):ty + 1, tx:tx + 2] = cols[2]
    return Image.fromarray(a, "RGBA")


def light_ray():
    """A long soft beam, brightest in the middle, for the death-stage light rays."""
    w, h = 16, 64
    a = np.zeros((h, w, 4), np.uint8)
    for y in range(h):
        v = 1 - abs(y - (h - 1) / 2) / (h / 2)
        half = 1 + 6 * v
        for x in range(w):
            dx = abs(x - (w - 1) / 2)
            if dx <= half:
                alpha = (1 - dx / (half + 1)) * v
                alpha = math.ceil(alpha * 4) / 4
                a[y, x] = (255, 248, 225, int(230 * alpha))
    return Image.fromarray(a, "RGBA")


def cross(size, i, col):
    img = canvas(size, size)
    d = draw(img)
    c = size // 2
    k = [3, 4, 3, 2][i]
    d.rectangle([c - 1, c - k, c, c + k - 1], fill=col)
    d.rectangle([c - k, c - 1, c + k - 1, c], fill=col)
    d.point([(c - 1, c - 1)], fill=(255, 255, 255, 255))
    return img


def sparkle(size, i, col):
    img = canvas(size, size)
    d = draw(img)
    c = size // 2
    k = [2, 4, 6, 3][i]
    d.line([(c, c - k), (c, c + k)], fill=col)
    d.line([(c - k, c), (c + k, c)], fill=col)
    if k > 3:
        d.point([(c - 1, c - 1), (c + 1, c + 1), (c - 1, c + 1), (c + 1, c - 1)], fill=with_a(col, 160))
    d.point([(c, c)], fill=(255, 255, 255, 255))
    return img


def build(out):
    cyan, blue = hexc("#e8fbff"), hexc("#3ab0ff")
    fire_hot, fire = hexc("#fff2a0"), hexc("#ff5a1a")
    earth_hot, earth = hexc("#e8ffb8"), hexc("#6a9a3a")
    out.grid("ArtAssets/FX/FX_impact.png", [upscale(burst(32, i / 8, cyan, blue, 11), S) for i in range(8)], 4,
             "impact of a normal bullet (ImpactFX), 8 frames, not looping")
    out.grid("ArtAssets/FX/FX_impactFire.png",
             [upscale(burst(32, i / 8, fire_hot, fire, 12, sparks=10), S) for i in range(8)], 4,
             "fire impact (ImpactFireFX), 8 frames, not looping")
    out.grid("ArtAssets/FX/FX_impactEarth.png",
             [upscale(burst(32, i / 8, earth_hot, earth, 13, sparks=6), S) for i in range(8)], 4,
             "earth impact, 8 frames, not looping")
    out.grid("ArtAssets/FX/FX_explosion.png", [upscale(explosion(48, i / 12, 21), S) for i in range(12)], 4,
             "explosion, 192-pixel cells, 12 frames, not looping")
    out.grid("ArtAssets/FX/FX_bulletExplosion.png",
             [upscale(burst(32, i / 8, hexc("#ffffff"), hexc("#7ad8ff"), 14, sparks=12), S) for i in range(8)], 4,
             "player bullet explosion (Player_Bullet_Explosion), 8 frames, not looping")
    out.grid("ArtAssets/FX/FX_dust.png", [upscale(puff(16, i, hexc("#b8a890", 200)), S) for i in range(4)], 4,
             "dust puffs (footsteps): 4 cells for a random cell each")
    out.grid("ArtAssets/FX/FX_heal.png", [upscale(cross(16, i, hexc("#6aff8a")), S) for i in range(4)], 4,
             "heal particles: 4 cells (plus signs)")
    out.grid("ArtAssets/FX/FX_dash.png", [upscale(sparkle(16, i, hexc("#9ff3ff")), S) for i in range(4)], 4,
             "dash particles: 4 cells (sparkles)")
    out.grid("ArtAssets/FX/FX_spark.png", [upscale(sparkle(16, i, hexc("#ffd080")), S) for i in range(4)], 4,
             "sparks of a shot (EnemySpark): 4 cells")
    out.grid("ArtAssets/FX/FX_shotFlash.png",
             [upscale(burst(16, i / 4, hexc("#ffffff"), hexc("#ff6ab0"), 15, sparks=5, ring=False), S)
              for i in range(4)], 4, "muzzle flash (EnemyShotFlash), 4 frames, not looping")
    out.grid("ArtAssets/FX/FX_lightRays.png", [upscale(light_ray(), S)], 1,
             "one light ray (LightRays, LeftLightRays), 1 x 1")
    out.grid("ArtAssets/FX/FX_flame.png", [upscale(flame(i), S) for i in range(8)], 4,
             "brazier flame, 64 x 128 cells, looping")
    out.grid("ArtAssets/FX/FX_particle.png", [upscale(radial_glow(16, (255, 255, 255, 255), 7.5, 1.4, 4), S)], 1,
             "plain soft particle (TestParticle and tinted particles), 1 x 1")
