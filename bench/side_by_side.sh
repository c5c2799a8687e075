#!/usr/bin/env bash
# mapedit and maprender side by side with Tiled and tmxrasterizer (Debian's tiled package) on the same map,
# in one run: installs what it needs, builds Release programs in build/side-by-side, starts its own Xvfb
# and runs bench/side_by_side.py. Not part of CI (Tiled is large). RUNS sets the runs of each (9).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build-essential cmake python3 libsdl2-dev libstb-dev libx11-dev libpng-dev \
    xvfb imagemagick tiled

build=build/side-by-side
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCPCTILES_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target mapedit maprender
c++ -O2 -o "$build/window_mapped" bench/window_mapped.cpp -lX11

# An X display of our own: Xvfb picks a free number and writes it once it accepts connections.
exec {numberPipe}<> <(:)
Xvfb -displayfd "$numberPipe" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
read -r -t 30 number <&"$numberPipe"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

python3 bench/side_by_side.py "$build/side-by-side-data" "$build/bin/mapedit" "$build/bin/maprender" \
    "$build/window_mapped" "${RUNS:-9}"
