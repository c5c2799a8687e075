#!/bin/bash
# The CPC example end to end: examples/cpc/build.sh with the build's programs, maprender's picture and
# mapexport's rooms of the forest, then the program run on the emulated Z80 and its screen compared.
# run_example.sh BIN SOURCE WORK CHECK
set -euo pipefail
bin=$1
source=$2
work=$3
check=$4
rm -rf "$work"
mkdir -p "$work"
if ! sh "$source/examples/cpc/build.sh" "$bin" "$work/build" > "$work/build.log" 2>&1; then
    cat "$work/build.log"
    exit 1
fi
"$bin/maprender" -s 1 - "$source/examples/forest.til" - "$work/forest.png"
"$bin/mapexport" -r view - "$source/examples/forest.til" - "$work/rooms.bin"
"$check" "$work/build/game.bin" "$work/build/game.map" "$source/examples/cpc/title.png" "$work/forest.png" \
    "$work/rooms.bin" "$source/examples/cpc/hero.png"
