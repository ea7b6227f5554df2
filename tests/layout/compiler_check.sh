#!/usr/bin/env bash
# The compiler holds the house: a file compiled with core's include tree may include platform
# but not graphics, in either include form, and the compiler names the file that reached up.
# Arguments: the C++ compiler, the build's layers/ folder, the fixtures folder.
set -u
compiler=$1 layers=$2 fixtures=$3
status=0
compile() { "$compiler" -std=c++17 -fsyntax-only -I"$layers/core" "$fixtures/$1" 2>&1; }
if ! out=$(compile DownwardInclude.cpp); then
  echo "core's include tree does not reach platform:"; echo "$out"; status=1
fi
for upward in UpwardInclude.cpp AngledUpwardInclude.cpp; do
  if out=$(compile "$upward"); then
    echo "$upward compiled: core's include tree lets it reach graphics"; status=1
  elif ! grep -q "$upward.*graphics/Texture.h" <<<"$out"; then
    echo "$upward failed, but not on its upward include:"; echo "$out"; status=1
  fi
done
exit $status
