#!/usr/bin/env bash
# Build the packages and try them: the .deb is installed with apt-get on this machine, each program is
# started from /usr/bin and each manual page rendered, then the package is removed again (unless it was
# installed before); the Windows zip must hold the three programs, the README, the keys and the Z80
# decompressors.
# The packages land in build/packages/ and build/windows/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh dpkg-dev file groff-base man-db unzip g++-mingw-w64-i686

fail() {
    echo "FAIL: $*"
    exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

# ---- The .deb ----
cmake --preset default >/dev/null
cmake --build --preset default
(cd build && cpack -G DEB)
version=$(sed -n 's/^project(cpctiles VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$PWD/build/packages/cpctiles_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/gfxcut ./usr/bin/mapedit ./usr/bin/mapedit-headless ./usr/bin/maprender ./usr/bin/mapimport \
    ./usr/share/man/man1/gfxcut.1 ./usr/share/man/man1/mapedit.1 ./usr/share/man/man1/mapedit-headless.1 \
    ./usr/share/man/man1/maprender.1 ./usr/share/doc/cpctiles/README.md ./usr/share/doc/cpctiles/formats.md \
    ./usr/bin/mapexport ./usr/share/man/man1/mapexport.1 \
    ./usr/share/man/man1/mapimport.1 \
    ./usr/share/cpctiles/z80/zx0_decompress.asm ./usr/share/cpctiles/z80/zx0_decompress.s \
    ./usr/share/cpctiles/z80/zx0_decompress.h; do
    grep -qx -- "$path" <<<"$contents" || fail "$path is not in the package"
done
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the package does not depend on libsdl2-2.0-0"
dpkg-deb -f "$deb" Depends | grep -q 'libpng16-16' || fail "the package does not depend on libpng16-16"

installedBefore=0
if dpkg-query -W -f='${Status}' cpctiles 2>/dev/null | grep -q 'install ok installed'; then
    installedBefore=1
fi
removePackage() {
    if [ "$installedBefore" = 0 ]; then
        "${sudo[@]}" apt-get remove -y -qq cpctiles >/dev/null || true
    fi
}
trap removePackage EXIT
echo "== installing $deb with apt-get"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >/dev/null

# Each program started with no arguments: its usage line and status 1, even without a display.
for program in gfxcut mapedit mapedit-headless maprender mapexport mapimport; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    status=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" </dev/null) || status=$?
    [ "$status" = 1 ] || fail "$program without arguments: status $status, expected 1"
    grep -Eq '^(usage|syntax): ' <<<"$output" || fail "$program without arguments printed '$output'"
    echo "  $program: $output"
done

# The installed programs at work: the bundled tiles converted, the bundled map drawn.
work=$(mktemp -d)
trap 'removePackage; rm -rf "$work"' EXIT
/usr/bin/gfxcut -m 0 examples/tiles.bmp "$work/tiles.bin" <examples/tiles.cut || fail "gfxcut on the example"
[ "$(stat -c %s "$work/tiles.bin")" = 1056 ] || fail "gfxcut wrote $(stat -c %s "$work/tiles.bin") bytes"
/usr/bin/maprender - examples/forest.til - "$work/forest.png" || fail "maprender on the example"
[ -s "$work/forest.png" ] || fail "maprender wrote no picture"
/usr/bin/mapexport - examples/forest.til - "$work/forest.bin" || fail "mapexport on the example"
cmp -s examples/forest.map "$work/forest.bin" || fail "mapexport did not write the example's cells"
/usr/bin/mapimport - examples/forest.til "$work/forest.png" "$work/forest.map" || fail "mapimport on the picture"
cmp -s "$work/forest.map" examples/forest.map || fail "mapimport did not give the example map back"

# Each manual page rendered without a warning, by groff and by man.
for page in gfxcut mapedit mapedit-headless maprender mapexport mapimport; do
    file=/usr/share/man/man1/$page.1
    [ -f "$file" ] || fail "$file is not installed"
    warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || fail "$file: $warnings"
    man -l "$file" 2>&1 | grep -q "^NAME" || fail "man -l $file shows no NAME section"
done
echo "PASS: the .deb installs, its six programs run and its six manual pages render"

# ---- The Windows zip ----
cmake --preset windows >/dev/null
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)
zip=build/windows/packages/cpctiles-$version-win32.zip
[ -f "$zip" ] || fail "no package $zip"
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort | tr '\n' ' ')
expected="README.txt gfxcut.exe keys.txt mapedit.exe mapexport.exe mapimport.exe z80/zx0_decompress.asm z80/zx0_decompress.h z80/zx0_decompress.s "
[ "$listed" = "$expected" ] || fail "$zip holds $listed"
echo "PASS: $zip holds $listed"
