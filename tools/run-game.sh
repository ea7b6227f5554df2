#!/usr/bin/env bash
# Builds the game and starts it in its data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vorine
cd data
exec ../build/vorine
