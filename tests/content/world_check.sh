#!/usr/bin/env bash
# Runs the world generator over a copy of the data folder: the rooms, room pieces, variants, tile
# palette and world plan it writes must be the committed files, byte for byte.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/data/Levels" "$root/data/GameObjectArchetypes" "$scratch/"
mkdir -p "$scratch/Source"
/usr/bin/python3 "$root/tools/make_world.py" "$scratch" >/dev/null
status=0
diff -r "$root/data/Levels" "$scratch/Levels" || status=1
diff -r "$root/data/GameObjectArchetypes" "$scratch/GameObjectArchetypes" || status=1
diff "$root/data/Source/Tileset.txt" "$scratch/Source/Tileset.txt" || status=1
diff "$root/data/WORLD.md" "$scratch/WORLD.md" || status=1
if [ "$status" -ne 0 ]; then
    echo "the committed world differs from what tools/make_world.py writes" >&2
    exit 1
fi
echo "the world is the generator's"
