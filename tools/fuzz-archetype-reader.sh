#!/usr/bin/env bash
# Builds the archetype reader's libFuzzer target with clang (the reader instrumented with
# AddressSanitizer) in a build folder of its own and runs it for a bounded number of inputs,
# starting from the game's own archetype files. Usage: tools/fuzz-archetype-reader.sh [build folder]
# FUZZ_RUNS (default 20000) and FUZZ_SECONDS (default 120) bound the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-fuzz}")"
runs="${FUZZ_RUNS:-20000}"
seconds="${FUZZ_SECONDS:-120}"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DVORINE_FUZZ=ON -DVORINE_BUILD_BENCH=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target fuzz_archetype_reader -- -j"$(nproc)" > "$build.build.log" 2>&1 \
  || { tail -50 "$build.build.log"; exit 1; }

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
work="$build/fuzz-work"
rm -rf "$seeds" "$corpus" "$work"
mkdir -p "$seeds" "$corpus" "$work" "$build/fuzz-artifacts"
cp "$root"/data/GameObjectArchetypes/*.json "$root"/tests/serialization/fixtures/*.json "$seeds"/

# The target reads and writes its inputs as archetype files below its working folder.
cd "$work"
"$build/tests/fuzz_archetype_reader" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/" "$corpus" "$seeds"
