"""The interface: reticles, heads-up displays, menu and pause buttons with their 29-frame hover
sheets, the pause pages, the logo, menu, credits and win screens, and the level editor's icons."""

import math

import numpy as np
from PIL import Image

from .common import (OUTLINE, canvas, dither_mask, draw, font, hexc, mix, outline, paste, radial_glow, rng,
                     text_centered, tint_towards, upscale)
from .player import gem_shape
from .world import key_icon, portal

S = 4
BOLD = "DejaVuSans-Bold.ttf"
SANS = "DejaVuSans.ttf"

INK = hexc("#f4e8cc")
INK_DIM = hexc("#b8a88a")
PLATE_D, PLATE, PLATE_L = hexc("#16202c"), hexc("#22344a"), hexc("#34506c")
TRIM, TRIM_L = hexc("#9a6a32"), hexc("#e0b060")
GLOW = hexc("#7ff0ff")
NIGHT = [hexc("#0c0a18"), hexc("#161430"), hexc("#221e44"), hexc("#34305c")]

GEM_COLOURS = {"normal": hexc("#38b6e8"), "earth": hexc("#5fb83a"), "fire": hexc("#e8582a")}


# ---------------------------------------------------------------- small icons

def reticle(col, menu=False):
    img = canvas(16, 16)
    d = draw(img)
    if menu:
        d.ellipse([3, 3, 12, 12], outline=col)
        d.rectangle([7, 7, 8, 8], fill=col)
    else:
        d.ellipse([2, 2, 13, 13], outline=col)
        for (x0, y0, x1, y1) in ((7, 0, 8, 4), (7, 11, 8, 15), (0, 7, 4, 8), (11, 7, 15, 8)):
            d.rectangle([x0, y0, x1, y1], fill=col)
        d.point([(7, 7), (8, 8), (7, 8), (8, 7)], fill=(255, 255, 255, 255))
    return outline(img, OUTLINE, diagonal=False)


HEART = [
    "..XXX...XXX..",
    ".XXXXX.XXXXX.",
    "XXXXXXXXXXXXX",
    "XXXXXXXXXXXXX",
    "XXXXXXXXXXXXX",
    ".XXXXXXXXXXX.",
    "..XXXXXXXXX..",
    "...XXXXXXX...",
    "....XXXXX....",
    ".....XXX.....",
    "......X......",
]


def heart(state):
    """state 0 empty ... 4 full; quarters fill top-left, top-right, bottom-right, bottom-left."""
    img = canvas(16, 16)
    a = np.asarray(img).copy()
    full, full_l, empty = hexc("#e8344a"), hexc("#ff8a8a"), hexc("#3a2030")
    ox, oy = 1, 2
    for y, row in enumerate(HEART):
        for x, ch in enumerate(row):
            if ch != "X":
                continue
            left, top = x < 6.5, y < 4.5
            quarter = {(True, True): 0, (False, True): 1, (False, False): 2, (True, False): 3}[(left, top)]
            a[oy + y, ox + x] = full if quarter < state else empty
    img = Image.fromarray(a, "RGBA")
    d = draw(img)
    if state >= 1:
        d.point([(ox + 2, oy + 2), (ox + 3, oy + 1), (ox + 2, oy + 3)], fill=full_l)
    return outline(img)


def frag_icon(kind, lit):
    g = gem_shape(kind, 14)
    if not lit:
        a = np.asarray(g).copy()
        m = a[..., 3] > 0
        grey = a[..., :3].mean(axis=-1) * 0.45
        for i in range(3):
            a[..., i][m] = grey[m].astype(np.uint8)
        g = Image.fromarray(a, "RGBA")
    img = canvas(16, 16)
    return paste(img, g, 1, 1)


def gem_progress(kind, n):
    """The gem to be earned, drawn in three upright pieces of which n (left to right) are filled."""
    img = canvas(24, 24)
    if n == 3:
        img = Image.alpha_composite(img, radial_glow(24, with_a(GEM_COLOURS[kind], 120), 11, 1.4, 3))
    shape = canvas(24, 24)
    draw(shape).polygon([(3, 9), (7, 3), (16, 3), (20, 9), (11.5, 21)], fill=(255, 255, 255, 255))
    m = np.asarray(shape)[..., 3] > 0
    col = GEM_COLOURS[kind]
    light = mix(col, (255, 255, 255, 255), 0.45)
    dark, seam = hexc("#2a2838"), hexc("#141220")
    a = np.asarray(img).copy()
    yy, xx = np.mgrid[0:24, 0:24]
    piece = np.clip((xx - 3) // 6, 0, 2)
    for k in range(3):
        sel = m & (piece == k)
        a[sel] = col if k < n else dark
        a[sel & (yy <= 8) & (k < n)] = light
    a[m & ((xx == 9) | (xx == 15))] = seam
    img = outline(Image.fromarray(a, "RGBA"))
    return img


def with_a(c, a):
    return (c[0], c[1], c[2], a)


def weapon_icon(main, left, right, t):
    """The weapon display: the current gem large, the two others small (None = still locked).
    t in [0, 1) is the phase of the glow loop."""
    img = canvas(32, 32)
    pulse = 0.5 + 0.5 * math.sin(2 * math.pi * t)
    img = Image.alpha_composite(img, radial_glow(32, with_a(GEM_COLOURS[main], int(70 + 90 * pulse)),
                                                 11 + 2 * pulse, 1.3, 4))
    d = draw(img)
    d.ellipse([4, 2, 27, 25], outline=TRIM, width=1)
    d.arc([4, 2, 27, 25], 200, 320, fill=TRIM_L)
    img = paste(img, gem_shape(main, 18), 7, 4)
    for k, g in enumerate((left, right)):
        x = 2 if k == 0 else 20
        d = draw(img)
        d.ellipse([x, 20, x + 9, 29], fill=PLATE_D)
        if g is None:
            d.ellipse([x + 2, 22, x + 7, 27], outline=hexc("#4a4858"))
            d.point([(x + 4, 24), (x + 5, 25)], fill=hexc("#4a4858"))
        else:
            img = paste(img, gem_shape(g, 8), x + 1, 21)
        d = draw(img)
        d.ellipse([x, 20, x + 9, 29], outline=TRIM)
    # a glint travelling round the ring
    a = 2 * math.pi * t - math.pi / 2
    d.point([(round(15.5 + 11.5 * math.cos(a)), round(13.5 + 11.5 * math.sin(a)))], fill=(255, 255, 255, 255))
    return img


def bar(kind):
    img = canvas(64, 8)
    d = draw(img)
    if kind == "background":
        d.rectangle([0, 0, 63, 7], fill=hexc("#0e0c18"))
        d.rectangle([0, 0, 63, 7], outline=TRIM)
        d.line([(1, 1), (62, 1)], fill=hexc("#1e1a2a"))
        return img
    cols = {"health": (hexc("#8a1a2a"), hexc("#e8344a"), hexc("#ff9a9a")),
            "energy": (hexc("#1a4a8a"), hexc("#3a9aff"), hexc("#aee0ff")),
            "boss": (hexc("#4a1a6a"), hexc("#a04cff"), hexc("#e0b8ff"))}[kind]
    d.rectangle([0, 0, 63, 7], fill=cols[1])
    d.line([(0, 1), (63, 1)], fill=cols[2])
    d.rectangle([0, 5, 63, 7], fill=cols[0])
    return img


# ---------------------------------------------------------------- buttons

def plate(w, h, hover=0.0, sweep=None):
    img = canvas(w, h)
    d = draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], 3, fill=PLATE)
    d.rounded_rectangle([1, 1, w - 2, h // 2], 2, fill=mix(PLATE, PLATE_L, 0.6 + 0.4 * hover))
    d.rounded_rectangle([0, 0, w - 1, h - 1], 3, outline=mix(TRIM, GLOW, hover))
    d.line([(3, 1), (w - 4, 1)], fill=mix(TRIM_L, (255, 255, 255, 255), hover))
    if sweep is not None:
        a = np.asarray(img).copy()
        for y in range(2, h - 2):
            for dx in range(3):
                x = int(sweep) - y // 2 + dx
                if 2 <= x < w - 2:
                    a[y, x] = mix(tuple(a[y, x]), (255, 255, 255, 255), 0.35 if dx != 1 else 0.6)
        img = Image.fromarray(a, "RGBA")
    return img


def tracked(d, txt, fnt):
    """Each letter's ink box and width, and the gap between two letters, for text_tracked."""
    inks = [d.textbbox((0, 0), ch, font=fnt) for ch in txt]
    space = max(3, fnt.size // 3)
    return inks, [space if ch == " " else b[2] - b[0] for ch, b in zip(txt, inks)], 1


def tracked_width(txt, fnt, stroke=0):
    _, widths, gap = tracked(draw(canvas(1, 1)), txt, fnt)
    return sum(widths) + gap * (len(txt) - 1) + 2 * stroke


def text_tracked(d, cx, cy, txt, fnt, fill, stroke=0, stroke_fill=None):
    """Centred text drawn letter by letter, the same gap between the ink of each two letters: at
    this size the font's own spacing pulls "AY" into each other and leaves "PL AY" apart."""
    whole = d.textbbox((0, 0), txt, font=fnt, stroke_width=stroke)
    inks, widths, gap = tracked(d, txt, fnt)
    x = cx - (sum(widths) + gap * (len(txt) - 1)) // 2
    y = cy - (whole[3] - whole[1]) // 2 - whole[1]
    for ch, ink, width in zip(txt, inks, widths):
        if ch != " ":
            d.text((x - ink[0], y), ch, font=fnt, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill)
        x += width + gap


def button_frames(label, w=96, h=16):
    """29 frames: 1..28 the hover loop (glowing border, a shine sweeping across), 29 at rest."""
    size = 10
    while size > 7 and tracked_width(label, font(BOLD, size), 1) > w - 12:  # clear of the hover arrows
        size -= 1
    f = font(BOLD, size)
    frames = []
    for i in range(29):
        if i < 28:
            t = i / 28
            hover = 0.6 + 0.4 * math.sin(2 * math.pi * t)
            sweep = -10 + (w + 20) * t
            img = plate(w, h, hover, sweep)
            ink = mix(INK, (255, 255, 255, 255), 0.6)
        else:
            img = plate(w, h)
            ink = INK
        d = draw(img)
        text_tracked(d, w // 2, h // 2, label, f, ink, stroke=1, stroke_fill=PLATE_D)
        if i < 28:
            # little arrows either side of the label
            off = round(math.sin(2 * math.pi * i / 28))
            d.polygon([(3 + off, h // 2 - 2), (5 + off, h // 2), (3 + off, h // 2 - 2 + 4)], fill=GLOW)
            d.polygon([(w - 4 - off, h // 2 - 2), (w - 6 - off, h // 2), (w - 4 - off, h // 2 + 2)], fill=GLOW)
        frames.append(upscale(img, S))
    return frames


def hover_sheet(out, rel, label, what):
    frames = button_frames(label)
    out.grid(rel, frames, 5, what + "; hover sheet: frames 1-28 hover loop, 29 at rest", rows=6, frame_count=29)


# ---------------------------------------------------------------- full-screen pages (480 x 270)

W, H = 480, 270


def night_sky(seed):
    r = rng(seed)
    a = np.zeros((H, W, 4), np.uint8)
    for y in range(H):
        t = y / H
        k = min(3, int(t * 4))
        a[y] = NIGHT[k]
        if k < 3:
            m = dither_mask(1, W, (t * 4) % 1, 0, y)[0]
            a[y, m] = NIGHT[k + 1]
    for _ in range(160):
        x, y = int(r.integers(0, W)), int(r.integers(0, int(H * 0.7)))
        a[y, x] = (255, 250, 230, 255) if r.random() < 0.3 else hexc("#8a86b8")
    return Image.fromarray(a, "RGBA")


def hills(img, seed, base, amp, col, freq=(0.013, 0.031)):
    r = rng(seed)
    a = np.asarray(img).copy()
    p1, p2 = r.uniform(0, 6.28), r.uniform(0, 6.28)
    for x in range(W):
        y0 = int(base + amp * math.sin(x * freq[0] + p1) + amp * 0.4 * math.sin(x * freq[1] + p2))
        a[max(0, y0):, x] = col
    return Image.fromarray(a, "RGBA")


def ruins(img, seed, base, col):
    r = rng(seed)
    d = draw(img)
    x = 10
    while x < W:
        w = int(r.integers(6, 18))
        h = int(r.integers(10, 46))
        if r.random() < 0.55:
            d.rectangle([x, base - h, x + w, base + 40], fill=col)
            if r.random() < 0.5:
                d.polygon([(x, base - h), (x + w // 2, base - h - 6), (x + w, base - h)], fill=col)
        x += w + int(r.integers(8, 40))
    return img


def page_frame(img, title=None):
    d = draw(img)
    d.rectangle([6, 6, W - 7, H - 7], outline=TRIM)
    d.rectangle([8, 8, W - 9, H - 9], outline=hexc("#5a3c1e"))
    for (x, y) in ((6, 6), (W - 7, 6), (6, H - 7), (W - 7, H - 7)):
        d.rectangle([x - 2, y - 2, x + 2, y + 2], fill=TRIM_L)
    if title:
        f = font(BOLD, 22)
        text_centered(d, W // 2, 30, title, f, INK, stroke=2, stroke_fill=OUTLINE)
        d.line([(W // 2 - 90, 46), (W // 2 + 90, 46)], fill=TRIM)
    return img


def text_lines(d, x, y, lines, size=11, gap=4, fill=INK, center=False, bold=False):
    f = font(BOLD if bold else SANS, size)
    for ln in lines:
        if isinstance(ln, tuple):
            txt, col = ln
        else:
            txt, col = ln, fill
        if center:
            text_centered(d, x, y + size // 2, txt, f, col, stroke=1, stroke_fill=OUTLINE)
        else:
            d.text((x, y), txt, font=f, fill=col, stroke_width=1, stroke_fill=OUTLINE)
        y += size + gap
    return y


def emblem(size=64):
    """The Vorine emblem: three gems set round a ring."""
    img = canvas(size, size)
    img = Image.alpha_composite(img, radial_glow(size, (160, 120, 255, 120), size * 0.48, 1.4, 4))
    d = draw(img)
    c = size / 2
    d.ellipse([c - 22, c - 22, c + 21, c + 21], outline=TRIM, width=2)
    d.ellipse([c - 17, c - 17, c + 16, c + 16], outline=hexc("#5a3c1e"))
    for k, kind in enumerate(("normal", "earth", "fire")):
        a = -math.pi / 2 + k * 2 * math.pi / 3
        gx, gy = c + 14 * math.cos(a) - 7, c + 14 * math.sin(a) - 7
        img = paste(img, gem_shape(kind, 14), gx, gy)
    d = draw(img)
    d.ellipse([c - 4, c - 4, c + 3, c + 3], fill=hexc("#f4e8ff"))
    return img


def logo1():
    img = night_sky(1)
    img = hills(img, 2, 200, 10, NIGHT[1])
    img = paste(img, upscale(emblem(64), 2), W // 2 - 64, 30)
    d = draw(img)
    text_centered(d, W // 2, 180, "VORINE", font(BOLD, 40), INK, stroke=2, stroke_fill=OUTLINE)
    text_centered(d, W // 2, 212, "a small action-adventure", font(SANS, 11), INK_DIM, stroke=1,
                  stroke_fill=OUTLINE)
    return img


def logo2():
    img = canvas(W, H, NIGHT[0])
    d = draw(img)
    # a cog with a gem inside: the engine
    c = (W // 2, 92)
    for k in range(10):
        a = k * 2 * math.pi / 10
        x, y = c[0] + 42 * math.cos(a), c[1] + 42 * math.sin(a)
        d.rectangle([x - 6, y - 6, x + 6, y + 6], fill=hexc("#5c5866"))
    d.ellipse([c[0] - 40, c[1] - 40, c[0] + 40, c[1] + 40], fill=hexc("#7a7684"))
    d.ellipse([c[0] - 28, c[1] - 28, c[0] + 28, c[1] + 28], fill=NIGHT[1])
    d.ellipse([c[0] - 40, c[1] - 40, c[0] + 40, c[1] + 40], outline=hexc("#9a96a2"))
    img = paste(img, upscale(gem_shape("normal", 20), 2), c[0] - 20, c[1] - 20)
    d = draw(img)
    text_centered(d, W // 2, 165, "RUNS ON ITS OWN ENGINE", font(BOLD, 18), INK, stroke=2, stroke_fill=OUTLINE)
    text_centered(d, W // 2, 192, "C++17  |  OpenGL 4.4  |  OpenAL", font(SANS, 11), INK_DIM, stroke=1,
                  stroke_fill=OUTLINE)
    text_centered(d, W // 2, 210, "every image and sound made by the project's own generators",
                  font(SANS, 10), INK_DIM, stroke=1, stroke_fill=OUTLINE)
    return img


def landscape(seed, with_portal=True):
    img = night_sky(seed)
    pt = portal(0)
    if with_portal:
        glow = radial_glow(160, (180, 110, 255, 90), 78, 1.6, 5)
        img = paste(img, glow, W - 150, 40)
    img = hills(img, seed + 1, 170, 14, NIGHT[2])
    img = ruins(img, seed + 2, 190, NIGHT[1])
    img = hills(img, seed + 3, 215, 10, hexc("#0e1a14"))
    img = hills(img, seed + 4, 240, 6, hexc("#08100c"))
    if with_portal:
        img = paste(img, pt, W - 94, 96)
    return img


def main_menu():
    img = landscape(10)
    d = draw(img)
    text_centered(d, 150, 48, "VORINE", font(BOLD, 44), INK, stroke=2, stroke_fill=OUTLINE)
    d.line([(60, 76), (240, 76)], fill=TRIM)
    text_centered(d, 150, 88, "the three gems", font(SANS, 11), INK_DIM, stroke=1, stroke_fill=OUTLINE)
    return img


def credits(page):
    img = canvas(W, H, NIGHT[0])
    img = page_frame(img, "CREDITS" if page == 1 else "BUILT WITH")
    d = draw(img)
    if page == 1:
        y = text_lines(d, W // 2, 62, ["VORINE"], size=18, center=True, bold=True)
        y = text_lines(d, W // 2, y + 4, [
            ("Game, engine and level editor", INK_DIM),
            "written for the Vorine project",
            "",
            ("Art and sound", INK_DIM),
            "drawn and synthesised by the project's own generators",
            "(tools/generate_content.py)",
            "",
            ("Lettering", INK_DIM),
            "DejaVu fonts (fonts-dejavu-core, Bitstream Vera licence)",
        ], size=11, gap=3, center=True)
    else:
        y = text_lines(d, W // 2, 62, [
            ("Libraries", INK_DIM),
            "GLFW  -  Dear ImGui  -  RTTR  -  RapidJSON",
            "stb_image  -  GLM  -  glad  -  OpenAL Soft  -  libsndfile",
            "",
            ("Tests", INK_DIM),
            "GoogleTest  -  Google Benchmark  -  Mesa  -  Xvfb",
            "",
        ], size=11, gap=3, center=True)
        text_lines(d, W // 2, y + 10, ["THANK YOU FOR PLAYING!"], size=16, center=True, bold=True)
    return img


def win_screen():
    img = landscape(20, with_portal=False)
    glow = radial_glow(200, (220, 170, 255, 130), 98, 1.4, 6)
    img = paste(img, glow, W // 2 - 100, 10)
    img = paste(img, upscale(portal(3), 2), W // 2 - 48, 14)
    d = draw(img)
    text_centered(d, W // 2, 132, "THE PORTAL OPENS", font(BOLD, 28), INK, stroke=2, stroke_fill=OUTLINE)
    text_centered(d, W // 2, 158, "The three gems are whole again.", font(SANS, 11), INK_DIM, stroke=1,
                  stroke_fill=OUTLINE)
    text_centered(d, W // 2, 174, "Thank you for playing Vorine!", font(SANS, 11), INK_DIM, stroke=1,
                  stroke_fill=OUTLINE)
    return img


def key_cap(d, x, y, label, w=None):
    f = font(BOLD, 9)
    tw = int(d.textlength(label, font=f))
    w = w or max(14, tw + 8)
    d.rounded_rectangle([x, y, x + w, y + 14], 2, fill=PLATE_L)
    d.rounded_rectangle([x, y + 11, x + w, y + 14], 2, fill=PLATE_D)
    d.rounded_rectangle([x, y, x + w, y + 14], 2, outline=OUTLINE)
    text_centered(d, x + w // 2, y + 6, label, f, INK)
    return x + w + 3


def how_to():
    img = canvas(W, H, with_a(NIGHT[0], 240))
    img = page_frame(img, "HOW TO PLAY")
    d = draw(img)
    rows = [
        (["W", "A", "S", "D"], "move"),
        (["SPACE"], "dodge roll"),
        (["MOUSE"], "aim"),
        (["LEFT CLICK"], "shoot (hold for more)"),
        (["1", "2", "3"], "choose the gem: Normal, Earth, Fire"),
        (["ESC"], "pause"),
        (["F11"], "full screen or window"),
    ]
    y = 60
    f = font(SANS, 11)
    for keys, what in rows:
        x = 110
        for k in keys:
            x = key_cap(d, x, y, k)
        d.text((250, y + 1), what, font=f, fill=INK, stroke_width=1, stroke_fill=OUTLINE)
        y += 22
    text_centered(d, W // 2, y + 10, "Break pots, find keys, gather three fragments and bring them to a well.",
                  font(SANS, 10), INK_DIM, stroke=1, stroke_fill=OUTLINE)
    text_centered(d, W // 2, H - 22, "click to go back", font(SANS, 9), INK_DIM, stroke=1, stroke_fill=OUTLINE)
    return img


def pause_background():
    img = canvas(W, H, (8, 6, 16, 170))
    d = draw(img)
    d.rounded_rectangle([W // 2 - 70, 34, W // 2 + 70, 236], 6, fill=with_a(PLATE_D, 235))
    d.rounded_rectangle([W // 2 - 70, 34, W // 2 + 70, 236], 6, outline=TRIM)
    d.rounded_rectangle([W // 2 - 67, 37, W // 2 + 67, 233], 5, outline=hexc("#5a3c1e"))
    text_centered(d, W // 2, 50, "PAUSED", font(BOLD, 14), INK, stroke=1, stroke_fill=OUTLINE)
    d.line([(W // 2 - 40, 60), (W // 2 + 40, 60)], fill=TRIM)
    return img


def ask_panel():
    img = canvas(120, 48)
    d = draw(img)
    d.rounded_rectangle([0, 0, 119, 47], 5, fill=with_a(PLATE_D, 240))
    d.rounded_rectangle([0, 0, 119, 47], 5, outline=TRIM)
    # The same panel asks before quitting the game, leaving a game for the menu and opening the
    # credits, so it asks only that.
    text_tracked(d, 60, 24, "ARE YOU SURE?", font(BOLD, 11), INK, stroke=1, stroke_fill=OUTLINE)
    return img


# ---------------------------------------------------------------- level editor icons

def editor_icon(kind):
    img = canvas(16, 16)
    d = draw(img)
    if kind == "noTexture":
        for y in range(0, 16, 4):
            for x in range(0, 16, 4):
                d.rectangle([x, y, x + 3, y + 3], fill=(110, 110, 120, 255) if (x + y) // 4 % 2 else (70, 70, 80, 255))
        d.rectangle([0, 0, 15, 15], outline=(40, 40, 48, 255))
        d.line([(2, 13), (13, 2)], fill=(220, 60, 60, 255), width=2)
    elif kind == "missing":
        for y in range(0, 16, 4):
            for x in range(0, 16, 4):
                d.rectangle([x, y, x + 3, y + 3], fill=(255, 0, 255, 255) if (x + y) // 4 % 2 else (0, 0, 0, 255))
        d.rectangle([4, 2, 11, 13], fill=(0, 0, 0, 255))
        q = [".XXX.", "X...X", "....X", "..XX.", "..X..", ".....", "..X.."]
        for y, row in enumerate(q):
            for x, ch in enumerate(row):
                if ch == "X":
                    d.point([(5 + x, 4 + y)], fill=(255, 255, 255, 255))
    elif kind == "run":
        d.polygon([(4, 2), (13, 8), (4, 14)], fill=hexc("#4ad86a"))
        d.line([(5, 4), (5, 11)], fill=hexc("#b8ffc8"))
        img = outline(img)
    elif kind == "stop":
        d.rectangle([3, 3, 12, 12], fill=hexc("#e8344a"))
        d.line([(4, 4), (11, 4)], fill=hexc("#ff9a9a"))
        img = outline(img)
    elif kind == "map":
        d.rectangle([1, 2, 14, 13], fill=hexc("#3b7045"))
        for k in range(2, 14, 4):
            d.line([(k + 1, 2), (k + 1, 13)], fill=hexc("#2d5a3a"))
            d.line([(1, k + 1), (14, k + 1)], fill=hexc("#2d5a3a"))
        d.rectangle([6, 7, 9, 10], fill=hexc("#e8d06a"))
        img = outline(img)
    elif kind == "object":
        d.polygon([(8, 1), (14, 4), (8, 7), (2, 4)], fill=hexc("#e0b060"))
        d.polygon([(2, 4), (8, 7), (8, 14), (2, 11)], fill=hexc("#9a6a32"))
        d.polygon([(14, 4), (8, 7), (8, 14), (14, 11)], fill=hexc("#5a3c1e"))
        img = outline(img)
    elif kind == "gridTile":
        # one cell of the editor's paint grid: a thin frame, see-through inside
        d.rectangle([0, 0, 15, 15], outline=(200, 210, 230, 150))
        for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
            d.point([(x, y)], fill=(255, 255, 255, 220))
    elif kind == "selector":
        # the drag selector: four corner brackets around the selection
        c = hexc("#ffd24a")
        for x0, y0, dx, dy in ((0, 0, 1, 1), (15, 0, -1, 1), (0, 15, 1, -1), (15, 15, -1, -1)):
            d.line([(x0, y0), (x0 + 4 * dx, y0)], fill=c)
            d.line([(x0, y0), (x0, y0 + 4 * dy)], fill=c)
    elif kind == "objectSelector":
        # an object handle: a small diamond on the object's centre
        d.polygon([(8, 4), (12, 8), (8, 12), (4, 8)], fill=hexc("#4ac8ff", 200), outline=hexc("#d8f4ff"))
    elif kind == "wall":
        d.rectangle([1, 2, 14, 13], fill=hexc("#7a7684"))
        for i, y in enumerate((2, 6, 10)):
            d.line([(1, y), (14, y)], fill=hexc("#3c3a46"))
            for x in range(1 + (i % 2) * 3, 15, 6):
                d.line([(x, y), (x, y + 3)], fill=hexc("#3c3a46"))
        img = outline(img)
    return img


# ---------------------------------------------------------------- build

def build(out):
    out.single("ArtAssets/UI_MenusFonts/UI_reticle_01.png", upscale(reticle(INK, menu=True), S),
               "menu reticle (the cursor)")
    for n, kind in ((5, "normal"), (6, "earth"), (7, "fire")):
        out.single("ArtAssets/UI_MenusFonts/UI_reticle_%02d.png" % n,
                   upscale(reticle(mix(GEM_COLOURS[kind], (255, 255, 255, 255), 0.3)), S),
                   "%s gun reticle" % kind)

    # heads-up display
    out.grid("ArtAssets/UI_General/UI_hearts.png", [upscale(heart(s), S) for s in range(5)], 5,
             "heart: cell s = state s (0 empty, 1-3 quarters, 4 full); state s has "
             "U s = (s/5, 0), V s = ((s+1)/5, 1)")
    out.grid("ArtAssets/UI_General/UI_keyDisplay.png",
             [upscale(key_icon(16, grey=True), S), upscale(key_icon(16), S)], 2,
             "key display: frame 1 (Index 0) none held, frame 2 (Index 1) held")
    for kind in ("earth", "fire", "normal"):
        out.grid("ArtAssets/UI_General/UI_fragmentDisplay_%s.png" % kind,
                 [upscale(frag_icon(kind, False), S), upscale(frag_icon(kind, True), S)], 2,
                 "%s fragment display: frame 1 none held, frame 2 held" % kind)
    cells = []
    for kind in ("earth", "fire", "normal"):
        for n in range(4):
            cells.append(upscale(gem_progress(kind, n), S))
    out.grid("ArtAssets/UI_General/UI_gemDisplay.png", cells, 4,
             "gem display: row 1 Earth, row 2 Fire, row 3 Normal, column n+1 = n fragments; "
             "Indices for Num Indices 4: type 1 -> 1 2 3 4, type 2 -> 5 6 7 8, type 3 -> 9 10 11 12")
    icons = {
        "Main_Normal/UI_nefWeaponIconglow.png": ("normal", "earth", "fire"),
        "Main_Normal/UI_neuWeaponIconglow.png": ("normal", "earth", None),
        "Main_Normal/UI_nuuWeaponIconglow.png": ("normal", None, None),
        "Main_Earth/UI_enfWeaponIconglow.png": ("earth", "normal", "fire"),
        "Main_Earth/UI_enuWeaponIconglow.png": ("earth", "normal", None),
        "Main_Fire/UI_fneWeaponIconglow.png": ("fire", "normal", "earth"),
    }
    for rel, (m, l, r) in icons.items():
        frames = [upscale(weapon_icon(m, l, r, i / 8), S) for i in range(8)]
        out.grid("ArtAssets/UI_General/UI_weapon Icons/" + rel, frames, 8,
                 "weapon display (%s gem; small: %s, %s), glow loop" % (m, l or "locked", r or "locked"))
    for kind in ("health", "energy", "boss", "background"):
        out.single("ArtAssets/UI_General/UI_bar_%s.png" % kind, upscale(bar(kind), S),
                   "display bar %s (stretched by its transform)" % kind)

    # menus
    for name, label in (("Play", "PLAY"), ("Editor", "LEVEL EDITOR"), ("Controls", "CONTROLS"),
                        ("Options", "OPTIONS"), ("Credits", "CREDITS"), ("Quit", "QUIT"),
                        ("MainMenu", "MAIN MENU"), ("PlayAgain", "PLAY AGAIN"), ("Back", "BACK")):
        hover_sheet(out, "ArtAssets/UI_Menus/UI_button_%s.png" % name, label, "menu button \"%s\"" % label)
    pause = [("resumeGame", "RESUME"), ("options", "OPTIONS"), ("credits", "CREDITS"), ("controls", "CONTROLS"),
             ("quit", "QUIT"), ("yes", "YES"), ("yesCredits", "YES"), ("no", "NO"),
             ("fullScreen", "FULL SCREEN"), ("windowed", "WINDOWED"), ("mute", "MUTE"), ("unMute", "UNMUTE")]
    for name, label in pause:
        hover_sheet(out, "ArtAssets/UI_PauseMenu/UI_pause_%s.png" % name, label,
                    "pause button \"%s\"" % label)
    out.single("ArtAssets/UI_PauseMenu/UI_pause_background.png", upscale(pause_background(), S),
               "pause page background: dimmed screen with the panel, full screen")
    out.single("ArtAssets/UI_PauseMenu/UI_pause_ask.png", upscale(ask_panel(), S), "confirmation panel")
    out.single("ArtAssets/UI_PauseMenu/UI_pause_howTo.png", upscale(how_to(), S), "controls page, full screen")

    # screens
    out.single("ArtAssets/UI_Screens/UI_logo1.png", upscale(logo1(), S), "first logo screen, full screen")
    out.single("ArtAssets/UI_Screens/UI_logo2.png", upscale(logo2(), S), "second logo screen, full screen")
    out.single("ArtAssets/UI_Screens/UI_mainMenu.png", upscale(main_menu(), S),
               "main menu background (title top left, room for buttons on the right half), full screen")
    out.single("ArtAssets/UI_Screens/UI_credits1.png", upscale(credits(1), S), "credits page 1, full screen")
    out.single("ArtAssets/UI_Screens/UI_credits2.png", upscale(credits(2), S), "credits page 2, full screen")
    out.single("ArtAssets/UI_Screens/UI_winScreen.png", upscale(win_screen(), S),
               "win screen (room for buttons at the bottom), full screen")

    # level editor
    for rel, kind in (("UI_noTexture.png", "noTexture"), ("UI_missingTexture_01.png", "missing"),
                      ("run.png", "run"), ("stop.png", "stop"), ("mapButton.png", "map"),
                      ("objectButton.png", "object"), ("wallButton.png", "wall"),
                      ("UI_gridTile.png", "gridTile"), ("UI_selector.png", "selector"),
                      ("UI_objectSelector.png", "objectSelector")):
        out.single("ArtAssets/UI_LevelEditor/" + rel, upscale(editor_icon(kind), S), "level editor icon")
