#!/usr/bin/env bash
# Builds everything and runs every test (under a virtual X server, as the GL and end-to-end
# tests need a display).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORINE_BUILD_TESTS=ON -DVORINE_BUILD_BENCH=ON
cmake --build build
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j4 --timeout 600
# A steady frame of a busy room (sprites, lights, animations, colliders) allocates nothing.
xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_FrameAllocations
# The level tests once more under ThreadSanitizer, for the locks that level preloading shares
# with the main thread: a build of its own that makes only that test binary.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORINE_TSAN=ON -DVORINE_BUILD_BENCH=OFF
cmake --build build/tsan --target tests_levels
# The software renderer runs without threads of its own (its internal ones are not built with
# the sanitizer, which would report their work).
export LP_NUM_THREADS=0
TSAN_OPTIONS="halt_on_error=1" xvfb-run -a -s "-screen 0 1920x1080x24" build/tsan/tests/tests_levels
# The loader-thread tests depend on how the threads interleave: a few more runs of them.
TSAN_OPTIONS="halt_on_error=1" xvfb-run -a -s "-screen 0 1920x1080x24" build/tsan/tests/tests_levels \
  --gtest_filter='LoaderThreadsTest.*' --gtest_repeat=5
# A level preloaded with both kinds of emitter: their pools are built on the loading thread.
cmake --build build/tsan --target tests_particles
TSAN_OPTIONS="halt_on_error=1" ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" \
  build/tsan/tests/tests_particles --gtest_filter='ParticleLevels.*'
unset LP_NUM_THREADS
# VORINE_DROP_EXTRA_BUILDS=1 (CI) removes each extra build once its step is done, so the disk
# holds at most the main build and one more.
drop_build() { [ "${VORINE_DROP_EXTRA_BUILDS:-0}" = 1 ] && rm -rf "$1" || true; }
drop_build build/tsan
# Every test outside tests/e2e once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# leaks included: a build of its own with only the test binaries.
tools/run-asan-tests.sh build/asan
drop_build build/asan
# The readers' libFuzzer targets (archetype, level, atlas files): one clang build of their own,
# a bounded run of each.
for reader in archetype level atlas; do
  tools/fuzz-reader.sh "$reader" build/fuzz-clang
done
drop_build build/fuzz-clang
