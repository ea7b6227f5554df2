#!/usr/bin/env bash
# Runs the content generator twice into scratch folders and compares every file: the generator must
# give the same bytes on every run, and the archetypes it writes must be the committed ones.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$root/tools/generate_content.py" "$scratch/a" >/dev/null
/usr/bin/python3 "$root/tools/generate_content.py" "$scratch/b" >/dev/null
count=$(find "$scratch/a" -type f | wc -l)
if [ "$count" -lt 100 ]; then
    echo "the generator wrote only $count files" >&2
    exit 1
fi
if ! diff -r "$scratch/a" "$scratch/b"; then
    echo "two runs of the generator differ" >&2
    exit 1
fi
# The archetypes it writes are the committed ones (the images and sounds are checked by decoding).
for file in "$scratch/a/GameObjectArchetypes"/*.json; do
    if ! cmp -s "$file" "$root/data/GameObjectArchetypes/$(basename "$file")"; then
        echo "data/GameObjectArchetypes/$(basename "$file") is not what the generator writes" >&2
        exit 1
    fi
done
echo "identical: $count files"
