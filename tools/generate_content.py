#!/usr/bin/python3
"""Regenerates every image, atlas, sound effect and the music of the game, and the level editor's
own archetypes (its tools and plain tiles, tools/content/editor.py), and gives the sprites of the
animated archetypes in the output folder the region of the frame their animation starts on.

    /usr/bin/python3 tools/generate_content.py [output folder]

The output folder defaults to the repository's data/ folder. The output is the same on every run
(fixed seeds, no time stamps). The list of files with their sizes and sheet layouts goes to
tools/content_manifest.txt when writing into data/, else to <output folder>/content_manifest.txt;
data/ASSETS.md lists them for content authors.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from content import audio, common, editor, enemies, first_frames, fx, player, ui, world  # noqa: E402

MODULES = {"player": player, "enemies": enemies, "fx": fx, "world": world, "ui": ui, "audio": audio,
           "editor": editor}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", nargs="?", default=os.path.join(os.path.dirname(HERE), "data"))
    ap.add_argument("--only", nargs="*", choices=sorted(MODULES), help="generate only these groups")
    args = ap.parse_args()
    out_dir = os.path.abspath(args.out)
    default_dir = os.path.abspath(os.path.join(os.path.dirname(HERE), "data"))
    out = common.Output(out_dir)
    for name in ("player", "enemies", "fx", "world", "ui", "audio", "editor"):
        if args.only and name not in args.only:
            continue
        MODULES[name].build(out)
    if args.only:
        out.write_manifest(os.path.join(out_dir, "content_manifest.partial.txt"))
        return
    if out_dir == default_dir:
        out.write_manifest(os.path.join(HERE, "content_manifest.txt"))
    else:
        out.write_manifest(os.path.join(out_dir, "content_manifest.txt"))
    out.write_asset_list(os.path.join(out_dir, "ASSETS.md"))
    first_frames.build(out_dir)


if __name__ == "__main__":
    main()
