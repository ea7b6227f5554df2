#!/usr/bin/env bash
# The archetype reader's libFuzzer run (see tools/fuzz-reader.sh).
# Usage: tools/fuzz-archetype-reader.sh [build folder]
exec "$(dirname "$0")/fuzz-reader.sh" archetype "$@"
