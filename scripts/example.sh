#!/usr/bin/env bash
# Build the tools and run them on the bundled example: convert the tile sheet, then open the map editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target gfxcut mapedit mapedit-headless maprender mapexport mapimport

echo "== gfxcut: examples/tiles.bmp cut by examples/tiles.cut into build/tiles.bin"
build/bin/gfxcut -m 0 examples/tiles.bmp build/tiles.bin < examples/tiles.cut
echo "wrote $(stat -c %s build/tiles.bin) bytes; the first of them:"
od -A d -t x1 build/tiles.bin | head -n 4

echo "== maprender: the whole of examples/forest.map drawn into build/forest.png"
build/bin/maprender - examples/forest.til - build/forest.png

echo "== mapedit: examples/forest.til on a copy of its map, build/forest.map (close the window to save)"
cp examples/forest.map build/forest.map
if build/bin/mapedit examples/forest.dib examples/forest.til build/forest.map; then
    echo "mapedit closed; the map is in build/forest.map"
elif [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # Without a display, the same editor runs on key presses read from standard input.
    cat <<'HINT'
(mapedit needs a display; without one, mapedit-headless takes the keys from standard input:)
printf 'Ctrl+Right\nCtrl+Right\nSpace\n' | MAPEDIT_CANVAS=build/forest-window.png \
    build/bin/mapedit-headless examples/forest.dib examples/forest.til build/forest.map
HINT
    printf 'Ctrl+Right\nCtrl+Right\nSpace\n' | MAPEDIT_CANVAS=build/forest-window.png \
        build/bin/mapedit-headless examples/forest.dib examples/forest.til build/forest.map
    echo "mapedit-headless planted a tree (metatile 2) in the top-left cell: the map is in"
    echo "build/forest.map, the window it would have shown in build/forest-window.png"
else
    exit 1
fi
