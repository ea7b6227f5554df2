#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang (the readers instrumented with
# AddressSanitizer) in a build folder of its own and runs one of them for a bounded number of
# inputs, starting from the game's own files of that kind.
# Usage: tools/fuzz-reader.sh archetype|level|atlas [build folder]
# FUZZ_RUNS (default 20000) and FUZZ_SECONDS (default 120) bound the run; FUZZ_JOBS (default
# nproc) the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reader="${1:?usage: $0 archetype|level|atlas [build folder]}"
build="$(realpath -m "${2:-$root/build-fuzz}")"
runs="${FUZZ_RUNS:-20000}"
seconds="${FUZZ_SECONDS:-120}"
jobs="${FUZZ_JOBS:-$(nproc)}"
target="fuzz_${reader}_reader"
case "$reader" in archetype|level|atlas) ;; *) echo "unknown reader $reader" >&2; exit 2 ;; esac

mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DVORINE_FUZZ=ON -DVORINE_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" --target fuzz_archetype_reader fuzz_level_reader fuzz_atlas_reader -- -j"$jobs" > "$build/fuzz-build.log" 2>&1 \
  || { tail -50 "$build/fuzz-build.log"; exit 1; }

seeds="$build/fuzz-$reader-seeds"
corpus="$build/fuzz-$reader-corpus"
work="$build/fuzz-$reader-work"
artifacts="$build/fuzz-$reader-artifacts"
rm -rf "$seeds" "$corpus" "$work"
mkdir -p "$seeds" "$corpus" "$work" "$artifacts"
# Seeds from several folders, each file prefixed with its folder's tag: the game and the tests
# may hold files of the same name.
seed_from() {
  local tag="$1"; shift
  local file
  for file in "$@"; do
    [ -f "$file" ] && cp "$file" "$seeds/$tag-$(basename "$file")"
  done
  return 0
}
case "$reader" in
  archetype)
    seed_from data "$root"/data/GameObjectArchetypes/*.json
    seed_from tests "$root"/tests/serialization/fixtures/*.json
    max_len=16384 ;;
  level)
    # The levels name the level tests' archetypes and art, which the working folder holds.
    seed_from data "$root"/data/Levels/*.json
    seed_from tests "$root"/tests/levels/fixtures/Levels/*.json
    cp -r "$root"/tests/levels/fixtures/GameObjectArchetypes "$root"/tests/levels/fixtures/ArtAssets "$work"/
    max_len=16384 ;;
  atlas)
    n=0
    while IFS= read -r -d '' file; do
      n=$((n + 1))
      cp "$file" "$seeds/$n-$(basename "$file")"
    done < <(find "$root/data" "$root/tests" -name '*.atlas' -print0 | sort -z)
    max_len=4096 ;;
esac

# The target reads and writes its inputs below its working folder. The readers report each bad
# input on standard output as well, which the target's runs leave closed (-close_fd_mask=1).
cd "$work"
"$build/tests/$target" -close_fd_mask=1 -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds"
