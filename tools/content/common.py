"""Shared helpers of the content generator: drawing on small pixel canvases, deterministic PNG,
atlas and WAV writers, and the manifest that lists every generated file."""

import math
import os
import wave

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def mix(c1, c2, t):
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(4))


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


OUTLINE = hexc("#1a1424")
WHITE = hexc("#ffffff")
CLEAR = (0, 0, 0, 0)


# ---------------------------------------------------------------- canvases

def canvas(w, h, fill=CLEAR):
    return Image.new("RGBA", (w, h), fill)


def draw(img):
    d = ImageDraw.Draw(img)
    d.fontmode = "1"  # pixel text: no anti-aliasing
    return d


def upscale(img, s):
    if s == 1:
        return img
    return img.resize((img.width * s, img.height * s), Image.NEAREST)


def outline(img, color=OUTLINE, diagonal=False):
    """Adds a one-pixel outline around every opaque shape."""
    a = np.asarray(img).copy()
    m = a[..., 3] > 0
    g = np.zeros_like(m)
    g[1:, :] |= m[:-1, :]
    g[:-1, :] |= m[1:, :]
    g[:, 1:] |= m[:, :-1]
    g[:, :-1] |= m[:, 1:]
    if diagonal:
        g[1:, 1:] |= m[:-1, :-1]
        g[:-1, :-1] |= m[1:, 1:]
        g[1:, :-1] |= m[:-1, 1:]
        g[:-1, 1:] |= m[1:, :-1]
    edge = g & ~m
    a[edge] = color
    return Image.fromarray(a, "RGBA")


def paste(dst, src, x, y):
    """Alpha-composites src onto dst at (x, y)."""
    layer = canvas(dst.width, dst.height)
    layer.paste(src, (int(x), int(y)))
    return Image.alpha_composite(dst, layer)


def shadow_ellipse(img, cx, cy, rx, ry, alpha=90):
    d = draw(img)
    d.ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=(10, 8, 20, alpha))


BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0


def dither_mask(h, w, level, ox=0, oy=0):
    """Boolean mask that is True on roughly `level` (0..1) of the pixels in an ordered pattern."""
    yy, xx = np.mgrid[0:h, 0:w]
    return BAYER4[(yy + oy) % 4, (xx + ox) % 4] < level


def recolor(img, mapping):
    a = np.asarray(img).copy()
    for src, dst in mapping.items():
        m = np.all(a == np.array(src, dtype=np.uint8), axis=-1)
        a[m] = dst
    return Image.fromarray(a, "RGBA")


def tint_towards(img, color, t):
    a = np.asarray(img).astype(np.float32).copy()
    m = a[..., 3] > 0
    for i in range(3):
        a[..., i][m] = a[..., i][m] * (1 - t) + color[i] * t
    return Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "RGBA")


def fade(img, t):
    a = np.asarray(img).copy()
    a[..., 3] = (a[..., 3].astype(np.float32) * t + 0.5).astype(np.uint8)
    return Image.fromarray(a, "RGBA")


def radial_glow(size, color, radius, power=2.0, levels=0):
    """Soft round glow, alpha falling from the centre; `levels` > 0 posterises it into bands."""
    yy, xx = np.mgrid[0:size, 0:size]
    c = (size - 1) / 2.0
    r = np.sqrt((xx - c) ** 2 + (yy - c) ** 2) / radius
    a = np.clip(1 - r, 0, 1) ** power
    if levels:
        a = np.ceil(a * levels) / levels
    out = np.zeros((size, size, 4), np.uint8)
    out[..., 0], out[..., 1], out[..., 2] = color[0], color[1], color[2]
    out[..., 3] = (a * color[3]).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def text_centered(d, cx, cy, txt, fnt, fill, stroke=0, stroke_fill=None):
    box = d.textbbox((0, 0), txt, font=fnt, stroke_width=stroke)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text((cx - w // 2 - box[0], cy - h // 2 - box[1]), txt, font=fnt, fill=fill,
           stroke_width=stroke, stroke_fill=stroke_fill)


# ---------------------------------------------------------------- output

class Output:
    """Writes the files below one data folder and records each in the manifest."""

    def __init__(self, root):
        self.root = root
        self.entries = []  # manifest lines (tab separated)
        self.assets = []   # (path, description) for the asset list

    def path(self, rel):
        p = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p

    # -- images
    def save_png(self, rel, img):
        a = np.asarray(img.convert("RGBA")).copy()
        a[a[..., 3] == 0] = 0
        flat = np.ascontiguousarray(a).view(np.uint32).reshape(-1)
        uniq, inv = np.unique(flat, return_inverse=True)
        p = self.path(rel)
        if len(uniq) <= 256:
            pal = uniq.view(np.uint8).reshape(-1, 4)
            im = Image.fromarray(inv.reshape(a.shape[:2]).astype(np.uint8), "P")
            im.putpalette(pal[:, :3].reshape(-1).tolist())
            if np.all(pal[:, 3] == 255):
                im.save(p, optimize=True)
            else:
                im.save(p, optimize=True, transparency=bytes(pal[:, 3].tolist()))
        else:
            Image.fromarray(a, "RGBA").save(p, optimize=True)

    def single(self, rel, img, what):
        self.save_png(rel, img)
        self.entries.append("\t".join(["single", rel, str(img.width), str(img.height), "1", "1", "1"]))
        self.assets.append((rel, "image %dx%d; %s" % (img.width, img.height, what)))

    def grid(self, rel, frames, cols, what, rows=None, frame_count=None):
        """Lays equal cells out left to right, top row first (frame 1 is the top-left cell)."""
        cw, ch = frames[0].size
        n = len(frames)
        if rows is None:
            rows = (n + cols - 1) // cols
        sheet = canvas(cw * cols, ch * rows)
        for i, f in enumerate(frames):
            sheet.paste(f, ((i % cols) * cw, (i // cols) * ch))
        self.save_png(rel, sheet)
        fc = frame_count if frame_count is not None else n
        self.entries.append("\t".join(["grid", rel, str(sheet.width), str(sheet.height),
                                       str(rows), str(cols), str(fc)]))
        self.assets.append((rel, "grid sheet %dx%d, %d rows x %d columns, cell %dx%d, %d frames; %s"
                            % (sheet.width, sheet.height, rows, cols, cw, ch, fc, what)))

    def tileset(self, rel, img, cols, rows, names):
        self.save_png(rel, img)
        self.entries.append("\t".join(["tileset", rel, str(img.width), str(img.height),
                                       str(rows), str(cols), str(rows * cols)]))
        lines = ", ".join("%d %s" % (i + 1, n) for i, n in enumerate(names))
        self.assets.append((rel, "tileset %dx%d, 128-pixel tiles, %d rows x %d columns; tiles in reading order: %s"
                            % (img.width, img.height, rows, cols, lines)))

    def atlas(self, rel, frames, region, what, cols=None):
        """Writes the sheet and its .atlas file: one region per frame, all named `region`,
        index lines counting from 1, so the last index equals the frame count."""
        cw, ch = frames[0].size
        n = len(frames)
        cols = cols or n
        rows = (n + cols - 1) // cols
        sheet = canvas(cw * cols, ch * rows)
        for i, f in enumerate(frames):
            sheet.paste(f, ((i % cols) * cw, (i // cols) * ch))
        self.save_png(rel, sheet)
        name = os.path.basename(rel)
        assert len(name) < 49 and len(region) < 49
        lines = ["", name, "size: %d,%d" % sheet.size, "format: RGBA8888",
                 "filter: Nearest,Nearest", "repeat: none"]
        for i in range(n):
            x, y = (i % cols) * cw, (i // cols) * ch
            lines += [region, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (cw, ch),
                      "  orig: %d, %d" % (cw, ch), "  offset: 0, 0", "  index: %d" % (i + 1)]
        with open(self.path(rel[:-4] + ".atlas"), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
        self.entries.append("\t".join(["atlas", rel, str(sheet.width), str(sheet.height),
                                       str(rows), str(cols), str(n)]))
        self.assets.append((rel, "atlas sheet %dx%d + .atlas, region \"%s\", %d frames of %dx%d (index 1..%d); %s"
                            % (sheet.width, sheet.height, region, n, cw, ch, n, what)))

    # -- sound
    def wav(self, rel, samples, what, rate=44100, kind="sound", extra=None):
        s = np.asarray(samples, dtype=np.float64)
        if s.ndim == 1:
            s = s[:, None]
        pcm = np.clip(np.round(s * 32767.0), -32768, 32767).astype("<i2")
        p = self.path(rel)
        with wave.open(p, "wb") as w:
            w.setnchannels(pcm.shape[1])
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(pcm.tobytes())
        fields = [kind, rel, str(pcm.shape[0]), str(rate), str(pcm.shape[1])]
        if extra is not None:
            fields.append(str(extra))
        self.entries.append("\t".join(fields))
        self.assets.append((rel, "%s, %.3f s, %d Hz, %d channel(s); %s"
                            % ("music" if kind == "music" else "sound", pcm.shape[0] / rate, rate, pcm.shape[1], what)))

    def write_manifest(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write("# Generated by tools/generate_content.py; read by tests/content/ContentTest.cpp.\n")
            f.write("# image lines: kind<TAB>path<TAB>width<TAB>height<TAB>rows<TAB>columns<TAB>frames\n")
            f.write("# sound lines: sound|music<TAB>path<TAB>frames<TAB>rate<TAB>channels[<TAB>loop start ms]\n")
            for e in self.entries:
                f.write(e + "\n")

    def write_asset_list(self, path):
        with open(path, "w", newline="\n") as f:
            f.write("# Asset list\n\n")
            f.write("Generated by `tools/generate_content.py`; every path is below `data/`. Grid sheets are read\n")
            f.write("by `SimpleAnimationComponent` (\"Number of Rows\", \"Number of Column\", frames numbered from 1,\n")
            f.write("left to right, top row first); atlas sheets by `AnimationComponent` through the `.atlas` file\n")
            f.write("beside them.\n\n")
            cur = None
            for rel, what in self.assets:
                top = "/".join(rel.split("/")[:2])
                if top != cur:
                    f.write("\n## %s\n\n" % top)
                    cur = top
                f.write("- `%s`: %s\n" % (rel, what))


def rng(seed):
    return np.random.default_rng(seed)
