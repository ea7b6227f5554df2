#!/usr/bin/python3
"""Renders contact sheets of the generated images for a visual check (written to /tmp).

    /usr/bin/python3 tools/contact_sheet.py [manifest] [data folder] [--filter TEXT] [--scale N]

Every image of the manifest is shown over a checkerboard with its cell grid drawn in, its path
and layout printed above it. Large images are shrunk to fit. One PNG per group of images:
/tmp/vorine_contact_<n>.png.
"""

import argparse
import os

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def checker(w, h, s=8):
    img = Image.new("RGBA", (w, h), (70, 70, 80, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, s):
        for x in range((y // s % 2) * s, w, 2 * s):
            d.rectangle([x, y, x + s - 1, y + s - 1], fill=(95, 95, 108, 255))
    return img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("manifest", nargs="?", default=os.path.join(ROOT, "tools", "content_manifest.txt"))
    ap.add_argument("data", nargs="?", default=os.path.join(ROOT, "data"))
    ap.add_argument("--filter", default="")
    ap.add_argument("--maxw", type=int, default=1400)
    ap.add_argument("--thumb", type=int, default=640, help="largest width of one image")
    args = ap.parse_args()
    fnt = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)
    items = []
    with open(args.manifest) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            p = line.rstrip("\n").split("\t")
            if p[0] in ("sound", "music") or args.filter not in p[1]:
                continue
            items.append(p)
    tiles = []
    for kind, rel, w, h, rows, cols, frames in items:
        img = Image.open(os.path.join(args.data, rel)).convert("RGBA")
        s = min(1.0, args.thumb / img.width, 360 / img.height)
        tw, th = max(1, int(img.width * s)), max(1, int(img.height * s))
        t = checker(tw, th)
        t.alpha_composite(img.resize((tw, th), Image.NEAREST if s >= 0.5 else Image.BILINEAR))
        d = ImageDraw.Draw(t)
        r, c = int(rows), int(cols)
        for i in range(1, c):
            d.line([(tw * i // c, 0), (tw * i // c, th)], fill=(255, 0, 255, 120))
        for i in range(1, r):
            d.line([(0, th * i // r), (tw, th * i // r)], fill=(255, 0, 255, 120))
        label = "%s  [%s %sx%s %sx%s n=%s]" % (rel, kind, w, h, rows, cols, frames)
        lw = int(d.textlength(label, font=fnt)) + 8
        tile = Image.new("RGBA", (max(tw, lw) + 10, th + 24), (30, 30, 36, 255))
        ImageDraw.Draw(tile).text((4, 4), label, font=fnt, fill=(230, 230, 230, 255))
        tile.paste(t, (4, 20))
        tiles.append(tile)
    # shelf packing into pages
    pages, x, y, shelf, placed = [], 0, 0, 0, []
    page_h = 1800
    for t in tiles:
        if x + t.width > args.maxw:
            x, y, shelf = 0, y + shelf, 0
        if y + t.height > page_h and placed:
            pages.append(placed)
            placed, x, y, shelf = [], 0, 0, 0
        placed.append((t, x, y))
        x += t.width
        shelf = max(shelf, t.height)
    if placed:
        pages.append(placed)
    for n, page in enumerate(pages):
        w = max(px + t.width for t, px, py in page)
        h = max(py + t.height for t, px, py in page)
        img = Image.new("RGBA", (w, h), (20, 20, 24, 255))
        for t, px, py in page:
            img.paste(t, (px, py))
        p = "/tmp/vorine_contact_%d.png" % n
        img.save(p)
        print(p, img.size)


if __name__ == "__main__":
    main()
