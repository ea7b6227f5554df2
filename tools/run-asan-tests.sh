#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its
# own and runs every test outside tests/e2e under them, the leak check included: any report fails
# the test. Then two end-to-end scenes drive the sanitized game itself (a level switch and the
# level editor), which ends through its window's close: a report at its exit, leaks included,
# fails the scene through the game's exit status. Usage: tools/run-asan-tests.sh [build folder]
# ASAN_JOBS (default nproc) sets the build's and the run's parallelism.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-asan}")"
jobs="${ASAN_JOBS:-$(nproc)}"

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORINE_ASAN=ON \
  -DVORINE_BUILD_TESTS=ON -DVORINE_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
# The test binaries, and the game with the end-to-end binary for the two scenes.
targets=(vorine tests_e2e)
for dir in "$root"/tests/*/; do
  name="$(basename "$dir")"
  case "$name" in e2e|support|fixtures) continue ;; esac
  compgen -G "$dir*.cpp" > /dev/null && targets+=("tests_$name")
done
cmake --build "$build" --target "${targets[@]}" -- -j"$jobs"

# Leaks of third-party libraries that the game cannot free (the GL driver, the X client) are
# listed in tools/asan-third-party.supp; nothing of the game's own code is.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tools/asan-third-party.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# The end-to-end tests are left out of this run (the two scenes follow it on their own). Every
# other test runs: none is excused a leak.
log="$build/asan-ctest.log"
if ! xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE e2e \
  -E "^content_regenerate_check$|_NOT_BUILT$" --timeout 600 2>&1 | tee "$log"; then
  # LeakSanitizer's own tracer now and then crashes while it stops the threads at a test's exit
  # on a loaded machine ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
  # error"): the test passed and no leak check ran. Only then are the failed tests run once more;
  # a leak or any other failure fails again.
  grep -q "LeakSanitizer has encountered a fatal error" "$log" || exit 1
  echo "LeakSanitizer's tracer crashed: the failed tests run once more"
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build" --output-on-failure --rerun-failed --timeout 600
fi
# The sanitized game in two scenes, one after the other (each on an X server of its own); the
# game inherits the options above. The driver starts it through stdbuf, whose preloaded library
# comes before the sanitizer's runtime: harmless, so the runtime is told not to refuse it.
ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" "$build/tests/tests_e2e" \
  --gtest_filter='LevelSwitch.AFixtureLevelSwitchesToAnotherAndBack:EditorOpen.LeftControlF7OpensTheEditorOnParticleTest'
